#pragma once
// Drag images: small borderless overlay windows that follow the mouse
// while something is dragged inside the program, holding a picture of what
// is dragged (translucent unless asked otherwise) or the dotted outline of
// a region, and sliding back to where the drag began when it is refused;
// and the rubber band of a selection rectangle. The overlay's pixels
// carry alpha (the back buffer of an OSwindow of the overlay class).

#include <cstdint>

#include "platform/gdi.h"

class OSwindow;

struct GDIdragStruct {
  OSwindow* window = nullptr;  // null when none could be made
  HDCstruct* cg = nullptr;     // its context
  int16_t mousev = 0, mouseh = 0;
  int16_t top = 0, left = 0, bottom = 0, right = 0;  // bounds at the start, global, right and bottom exclusive
};

// The window kind of drag windows.
inline constexpr int32_t kDragWindowKind = 1001;
// The alpha of a translucent drag's pixels.
inline constexpr uint8_t kDragAlpha = 0x60;

// An image drag: the image's rectangle placed at mouse + offset (mask a
// mask bitmap, null for all of it, or HBITMAP_ISALPHA for an RGBA image).
GDIdragStruct* GDIdragStart(HPIXMAP image, HBITMAP mask, const qrect* rect, const qpoint* mouse, const qpoint* offset,
                            uchar opaque);
// An outline drag of a region's bounding box (global coordinates).
GDIdragStruct* GDIdragStart(const qrgn* rgn, const qpoint* mouse, const qpoint* unused);
void GDIdragMove(GDIdragStruct* drag, const qpoint* mouse);
void GDIdragEnd(GDIdragStruct* drag, uchar noAnimation);
bool doCreateDragWind(GDIdragStruct* drag);
// The drag pixels: per pixel in memory order alpha, red, green, blue; null
// when they cannot be made. Freed with doDisposeARGBbits.
uint8_t* doCreateARGBbits(HPIXMAP image, HBITMAP mask, const qrect* rect, uchar opaque, int32_t* rowbytes,
                          int32_t* width, int32_t* height);
void doDisposeARGBbits(uint8_t* bits);
void doDrawARGBbits(GDIdragStruct* drag, const uint8_t* bits, int32_t rowbytes, int32_t width, int32_t height);
// Where the window stands after each move of the slide back from (left,
// top) to (startleft, starttop): 16 moves, the last on the start.
struct GDIdragStep {
  int32_t left, top;
};
int32_t GDIdragSlide(int32_t startleft, int32_t starttop, int32_t left, int32_t top, GDIdragStep steps[16]);
// The rubber band: shown, moved or resized to rect within limit; erase
// removes it.
void GDIdrawDragSelectRect(const qrect* limit, const qrect* rect, uchar erase);
// The rubber band's window while one is shown (null: none).
OSwindow* GDIdragSelectWindow();
// How often its picture was drawn: when it is new or its size changed.
int32_t GDIdragSelectDrawings();
using GDIbmpCallback = void* (*)(void* data);
GDIbmpCallback GDImakeBmpCallback(GDIbmpCallback callback, void* data);
