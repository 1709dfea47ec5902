#pragma once
// Device contexts and what they draw with: the context record over a Cairo
// image surface (a window's back buffer, an off-screen bitmap, a print
// page: only the surface differs), its clip and origin, pens, brushes, the
// 8x8 patterns and transfer modes, the stock objects, and the primitives
// (lines, frames and fills of rectangles, rounded rectangles, ellipses,
// polygons and regions, inversion, highlight, focus rectangles, pixels and
// flood fill). Shapes are drawn by Cairo without antialiasing, so that
// their pixels are exact; patterns, the or, exclusive-or and bit-clear
// modes are Cairo sources and operators; lines follow the pen rule of this
// layer (the pen hangs below and to the right of its path).
//
// Coordinates are local to the context: a pixel's device position is its
// local one less the origin. Rectangles are qrect (right and bottom
// inclusive). Everything here runs on the main thread.

#include <cstdint>
#include <vector>

#include "platform/gdiregion.h"
#include "platform/pixmap.h"
#include "platform/screen.h"

struct _cairo_surface;
struct _cairo;
struct HFONTstruct;
struct HWNDstruct;

enum eHDCtype : int32_t { kHDCwindow = 0, kHDCport = 1, kHDCprint = 2 };

inline constexpr uint32_t kHDCtag = 0x48444353;   // HDCS
inline constexpr uint32_t kHPENtag = 0x4850454E;  // HPEN
inline constexpr uint32_t kHBSHtag = 0x48425348;  // HBSH

// Pending flags: parts of the state the port does not hold yet.
inline constexpr uint16_t kPendFontFace = 0x01, kPendFontSize = 0x02, kPendFontStyle = 0x04;
inline constexpr uint16_t kPendTextColour = 0x08, kPendPenSize = 0x10, kPendPenPattern = 0x20;
inline constexpr uint16_t kPendPenColour = 0x40, kPendBrush = 0x80;
inline constexpr uint16_t kPendFont = 0x07;

// Transfer modes of the pen: pattern copy, or, exclusive-or and bit clear,
// and the same with the pattern inverted (12 to 15). Copies of pixels take
// 0 (copy) or 36 (transparent: pixels of the background colour are kept).
inline constexpr int32_t kModeSrcCopy = 0, kModeSrcXor = 2, kModeTransparent = 36;
inline constexpr int32_t kModePatCopy = 8, kModePatOr = 9, kModePatXor = 10, kModePatBic = 11;

using qpattern = uint8_t[8];

struct HPENstruct {
  uint32_t tag = kHPENtag;
  int16_t sizev = 1, sizeh = 1;  // both the pen's width
  int16_t pattype = 0;
  uint8_t pattern[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  uint32_t colour = 0;  // resolved 0x00BBGGRR
};

struct HBRUSHstruct {
  uint32_t tag = kHBSHtag;
  int16_t pattype = 0;
  uint8_t pattern[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
};

// A pen as stored: its width in pixels (its low 16 bits used; 0 draws
// nothing), its pattern (0 solid, 15 none, 20 to 26 the dotted and dashed
// patterns), its colour, and the flag of the hairline, the thinnest line a
// device can draw. The one pen record of the program: the line styles of
// the fields and reports convert to and from it.
struct qpen {
  int32_t width = 1;
  uint16_t pattern = 0;
  uint32_t colour = 0;
  uint8_t flag = 0;
};

// What a print page gives its context: the surface of the page (an image
// surface at the printer's resolution). The print engine fills it.
class GDIprintport {
 public:
  virtual ~GDIprintport() = default;
  virtual _cairo_surface* pagesurface() = 0;
};

class HDCstruct {
 public:
  HDCstruct(eHDCtype kind, _cairo_surface* surface);
  ~HDCstruct();
  HDCstruct(const HDCstruct&) = delete;
  HDCstruct& operator=(const HDCstruct&) = delete;

  void construct();
  void destruct();
  // Background white, foreground and text colour black, the pen pattern
  // and brush pending, the clip back to the base clip, pen normal.
  void setDefaults();
  HPENstruct* setCurPen(HPENstruct* pen);
  HBRUSHstruct* setCurBrush(HBRUSHstruct* brush);
  HFONTstruct* setCurFont(HFONTstruct* font);
  void setCurTextColor(uint32_t colour);
  // Apply the pending state a drawing call needs (the protocol of the
  // pending flags).
  void selectCurPen();
  void selectCurBrush();
  void selectCurTextColor();
  // The Cairo context's clip and origin brought in step with the port's
  // (a drawing follows: its clip counts as changed).
  void doCheckCGContext();
  // The port's clip, as device pixels, is added to the changed area when
  // one is kept (once for each clip drawn through).
  void noteChange();
  // Draws into a bitmap from now on; the previous one is the result.
  HBITMAP selectBitmap(HBITMAP b);
  // The pixels of a bitmap drawn into through a 32-bit copy, written back.
  void syncBitmap();
  // The 32-bit copy made again from the bitmap after it was changed
  // directly (call syncBitmap before changing it).
  void reloadBitmap();

  // The port: the surface, its Cairo context, origin, clip and colours.
  _cairo_surface* surface = nullptr;
  _cairo* cr = nullptr;
  HWNDstruct* window = nullptr;
  uint32_t owner = 0;
  int16_t originv = 0, originh = 0;       // the origin last set for the context
  int32_t portoriginv = 0, portoriginh = 0;  // the port's (with the viewport's offset)
  qrgn baseclip{kWideOpen};
  qrgn clip{kWideOpen};      // the requested clip within the base clip
  qrgn portclip{kWideOpen};  // what the port is clipped to
  int32_t themefontid = 0;
  int32_t thememode = 0;
  HBITMAP bitmap = nullptr;         // selected into a port context
  HBITMAP initialbitmap = nullptr;  // the one when it was made (none)
  bool shadowed = false;            // bitmap drawn through a 32-bit copy
  HBRUSHstruct* brush = nullptr;
  HPENstruct* pen = nullptr;
  HFONTstruct* font = nullptr;
  HBRUSHstruct* ownbrush = nullptr;
  HPENstruct* ownpen = nullptr;
  uint32_t textcolour = 0;
  eHDCtype kind;
  uint16_t pending = 0;
  int32_t hres = 72, vres = 72;
  uint32_t tag = kHDCtag;
  bool cgclipstale = true;
  // The port's clip as device rectangles within the surface, kept until
  // the clip, the origin or the surface changes.
  std::vector<qrect> devclip;
  bool devclipstale = true;
  // What drawing may have changed, as device pixels (a window's back
  // buffer keeps it, so that only that is shown again); null for none.
  // Whoever takes the area clears changenoted, so that the clip then in
  // use counts again at the next drawing.
  qrgn* changed = nullptr;
  bool changenoted = false;

  // The port's own state.
  uint32_t fore = 0x000000, back = 0xFFFFFF;
  int16_t pensizeh = 1, pensizev = 1;
  uint8_t penpattern[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  int32_t mode = kModePatCopy;
  int32_t textmode = 1;
  qpoint penpos;

  // Flushing the port's buffer to the screen: the window layer's hook.
  void (*flushproc)(HDCstruct*, void*) = nullptr;
  void* flushdata = nullptr;
};

// The context last made current (drawing: main thread only).
extern HDCstruct* gCurHDC;

// The layer's start-up and shut-down (the machine object calls them); the
// scratch contexts and stock objects exist from the first use on.
void GDI_init();
void GDI_term();
HDCstruct* GDIport();           // general scratch, measuring and masks
HDCstruct* GDIgport();          // off-screen bitmap work
HDCstruct* GDIfontwidthport();  // theme text measuring
// The 3D face shade: system colour 51 halved.
uint32_t GDIfaceShade();

// A context over a surface (a window's back buffer, a print page); the
// context holds its own reference to the surface.
HDCstruct* GDIcreateSurfaceDC(eHDCtype kind, _cairo_surface* surface);
void GDIdeleteSurfaceDC(HDCstruct* dc);
// A port context of its own (off-screen bitmaps, measuring).
void GDIcreateScreenDC(HDCstruct** out, void* unused = nullptr);
void GDIdeleteScreenDC(HDCstruct* dc, void* unused = nullptr);
// A print context over a page, at the printer's resolution.
HDCstruct* GDIprOpenDoc(double hres, double vres, GDIprintport* port);
void GDIprCloseDoc(HDCstruct* dc);
// A live context: made here and not yet released.
bool GDIisValidDC(const HDCstruct* dc);

void GDIcheckPort(HDCstruct* dc);
void GDIgetDeviceDPI(HDCstruct* dc, int32_t* h, int32_t* v);
void GDIsetDeviceDPI(HDCstruct* dc, int32_t h, int32_t v);
// The pen's transfer mode; with a null context the switch that draws text
// in the port's transfer mode (gUseQuickDraw) instead.
int32_t GDIsetDrawingMode(HDCstruct* dc, int32_t mode);
HBITMAP GDIselectBitmap(HDCstruct* dc, HBITMAP b);
extern bool gUseQuickDraw;  // main thread only, as all drawing

// Origin: the window layer sets the context's origin; a viewport offset
// adds to it.
void GDIsetPortOrigin(HDCstruct* dc, int32_t h, int32_t v);
void GDIsetViewportOrg(HDCstruct* dc, int32_t x, int32_t y);

// Clipping.
_cairo* GDIsetPortClipRegion(HDCstruct* dc, const qrgn& rgn);
void GDIsetClipRect(HDCstruct* dc, const qrect* r);
void GDIsetClipRgn(HDCstruct* dc, const qrgn* rgn);
void GDIgetClipRect(HDCstruct* dc, qrect* r);
void GDIclearClip(HDCstruct* dc);
// These change the port's clip only: GDIgetClipRect still answers the
// clip before them, and GDIclearClip undoes them.
void GDIexcludeClipRect(HDCstruct* dc, const qrect* r);
void GDIunionClipRect(HDCstruct* dc, const qrect* r);
void GDIintersectClipRect(HDCstruct* dc, const qrect* r);

// Screen updates suppressed around bursts of drawing (a count).
void GDIsetFlush(bool allow);
int32_t GDIflushSuppressed();
void GDIflushDC(HDCstruct* dc);
void GDIcgContextFlush(HDCstruct* dc);

// Option-click mode: primitives draw nothing, text runs go to the callback.
using GDIoptionClickProc = void (*)(HDCstruct* dc, int32_t h, int32_t v, const uchar* text, int32_t length);
void GDIsetOptionClick(GDIoptionClickProc proc, bool on);
void GDIgetOptionClick(GDIoptionClickProc* proc, bool* on);
bool GDIisOptionClick();

// Geometry conversions. A platform rectangle has exclusive right and
// bottom; Cairo's rectangle counts upward from the port's bottom edge.
struct GDIplatformRect {
  int16_t top, left, bottom, right;
};
struct GDIcgRect {
  double x, y, width, height;
};
GDIplatformRect GDIconv(const qrect& r);
qrect GDIconv(const GDIplatformRect& r);
GDIcgRect GDIconv(const HDCstruct* dc, const qrect& r);
qrect GDIconv(const HDCstruct* dc, const GDIcgRect& r);
// Colour values as 16-bit components and back.
struct GDIrgb16 {
  uint16_t red, green, blue;
};
GDIrgb16 GDIconvColour(uint32_t colour);
uint32_t GDIconvColour(const GDIrgb16& c);

// Patterns, pens, brushes and stock objects.
inline constexpr int kPatternCount = 33;
const uint8_t* GDIpattern(int index);  // null outside 0 to 32
HPENstruct* GDIcreatePen(int32_t width, uint32_t colour, uint16_t pattern);
HPENstruct* GDIcreatePen(const qpen* pen);
HBRUSHstruct* GDIcreateBrush(uint16_t pattern);
void GDIdeleteObject(HPENstruct* pen);
void GDIdeleteObject(HBRUSHstruct* brush);
HBRUSHstruct* GDIgetStockBrush(int32_t index);
HPENstruct* GDIgetStockPen(int32_t index);
HPENstruct* GDIselectObject(HDCstruct* dc, HPENstruct* pen);
HBRUSHstruct* GDIselectObject(HDCstruct* dc, HBRUSHstruct* brush);
HFONTstruct* GDIselectObject(HDCstruct* dc, HFONTstruct* font);
void GDIsetTextColor(HDCstruct* dc, uint32_t colour);
uint32_t GDIgetTextColor(HDCstruct* dc);
void GDIsetBkColor(HDCstruct* dc, uint32_t colour);
uint32_t GDIgetBkColor(HDCstruct* dc);
// The port's foreground colour (what frames and patterns paint).
void GDIsetForeColor(HDCstruct* dc, uint32_t colour);

// Regions of shapes.
qrgn* GDIcreateRoundRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ow, int32_t oh);
void doCreateRoundRectRgn(qrgn* rgn, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ow,
                          int32_t oh);
qrgn* GDIcreatePolyRgn(const qpoint* points, int16_t count);
void doCreatePolyRgn(qrgn* rgn, const qpoint* points, int16_t count);

// Primitives.
void GDImoveTo(HDCstruct* dc, int32_t x, int32_t y);
void GDIlineTo(HDCstruct* dc, int32_t x, int32_t y);
void GDIframeRect(HDCstruct* dc, const qrect* r);
void GDIframeRoundRect(HDCstruct* dc, const qrect* r, int32_t ow, int32_t oh);
void GDIframeEllipse(HDCstruct* dc, const qrect* r);
void GDIframePoly(HDCstruct* dc, const qpoint* points, int16_t count);
void GDIframeRgn(HDCstruct* dc, const qrgn* rgn, HBRUSHstruct* brush);
int32_t GDIfillRect(HDCstruct* dc, const qrect* r, HBRUSHstruct* brush);
void GDIfillRoundRect(HDCstruct* dc, const qrect* r, int32_t ow, int32_t oh, HBRUSHstruct* brush);
void GDIfillEllipse(HDCstruct* dc, const qrect* r, HBRUSHstruct* brush);
void GDIfillRgn(HDCstruct* dc, const qrgn* rgn, HBRUSHstruct* brush);
void GDIfillPoly(HDCstruct* dc, const qpoint* points, int16_t count);
void GDIinvertRect(HDCstruct* dc, const qrect* r);
void GDIhiliteRect(HDCstruct* dc, const qrect* r);
void GDIhiliteRgn(HDCstruct* dc, const qrgn* rgn);
void GDIdrawFocusRect(HDCstruct* dc, const qrect* r);
void GDIsetPixel(HDCstruct* dc, int32_t x, int32_t y, uint32_t colour);
uint32_t GDIgetPixel(HDCstruct* dc, int32_t x, int32_t y);
void GDIfloodFill(HDCstruct* dc, int32_t x, int32_t y, uint32_t unused);
// The colour the highlight exchanges with the background, and the colour
// of text on it; system colours 13 and 14 take them at start-up.
inline constexpr uint32_t kGDIhiliteColour = 0xFFD9B5, kGDIhiliteTextColour = 0x000000;
inline constexpr int kSysHighlight = 13, kSysHighlightText = 14;

// The pixels of a context's surface for the layer's own pixel work: rows
// of native 32-bit words (device coordinates). Every write marks the
// surface changed.
struct GDIpixels {
  uint32_t* data = nullptr;
  int32_t stride = 0;  // in words
  int32_t width = 0, height = 0;
  uint32_t* row(int32_t y) const { return data + static_cast<ptrdiff_t>(y) * stride; }
};
// A context over a surface that holds no pixels (a PDF or PostScript page)
// has none to give: width and height 0. Its drawing goes through Cairo.
GDIpixels GDIbeginPixels(HDCstruct* dc);
// The size in device units of a surface without pixels, given before a
// context is made over it; whether a context's surface is one of those.
void GDIsetSurfaceExtent(_cairo_surface* s, int32_t width, int32_t height);
bool GDIisVectorSurface(const HDCstruct* dc);
void GDIendPixels(HDCstruct* dc);
// The device rectangles of the port's clip within the surface.
const std::vector<qrect>& GDIdeviceClip(HDCstruct* dc);
