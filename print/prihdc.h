#pragma once
// The drawing device: draws a page's objects into a drawing context (a
// print page, a window, an off-screen bitmap, the context a plug-in's
// device hands over), each converted from print units to the context's
// pixels. It opens no device of its own: whoever makes it gives the
// context, and without one it draws nothing.

#include <cstdint>
#include <vector>

#include "platform/gdi.h"
#include "platform/hwnd.h"
#include "print/prioutput.h"

struct PRIplacedRun;

class PRIoutputHDC : public PRIoutput {
 public:
  // The clip becomes the context's clip (it stays set after the object);
  // then the object is drawn by its kind. Nothing without a live context.
  uint32_t drawObject(PRIobjectStruct* object, qprirect* clip) override;
  uint32_t drawLine(PRIobjectStruct* object) override;
  uint32_t drawRect(PRIobjectStruct* object) override;
  uint32_t drawRoundRect(PRIobjectStruct* object) override;
  uint32_t drawOval(PRIobjectStruct* object) override;
  uint32_t drawBorder(PRIobjectStruct* object) override;
  uint32_t drawPicture(PRIobjectStruct* object) override;
  // A bitmap whose value holds its pixels as a stored picture (a printed
  // window's) is drawn as that picture.
  uint32_t drawBitmap(PRIobjectStruct* object) override;
  uint32_t drawText(PRIobjectStruct* object) override;
  // The job's callback draws the object (message 33, the context its
  // first word); its answer.
  uint32_t drawExternal(PRIobjectStruct* object) override;

  // The object's pen in device units: a width in print units when the
  // border says so, else in points; at least one unit wide.
  qpen initPenSize(const PRIobjectStruct* object) const;

  HDCstruct* mHdc = nullptr;  // not owned

 private:
  // An icon at the start of a text's line, as high as the text; where the
  // text then starts (the line's left when there is no such icon).
  int32_t drawLineIcon(int32_t icon, const qrect& line, int32_t height);
  // A text's runs between its position escapes, each from its place in
  // the line (its icon first, when it starts with one).
  void drawPlacedRuns(const std::vector<PRIplacedRun>& runs, const qrect& line);
  // Rectangles, rounded rectangles and ovals: the fill, then the frame.
  uint32_t drawShape(PRIobjectStruct* object, int32_t kind);
};

// Print units to the context's pixels, horizontally or vertically, and a
// rectangle (its sizes converted, so that adjacent rectangles stay so).
int32_t PRIconvToDC(const HDCstruct* dc, int32_t value, bool vertical);
qrect PRIconvRectToDC(const HDCstruct* dc, const qprirect& from);
// The way back: the context's pixels to print units (a pixel's unit range
// starts one past its left edge), and a rectangle by its left and sizes.
int32_t PRIconvFromDC(const HDCstruct* dc, int32_t value, bool vertical);
void PRIconvRectFromDC(const HDCstruct* dc, const qrect& from, qprirect& to);
// A border as the window layer paints it on the context: its pen in the
// context's pixels (see initPenSize), its insets and their colour.
WNDborderStruct PRIwindowBorder(const HDCstruct* dc, const PRIborder& border);
