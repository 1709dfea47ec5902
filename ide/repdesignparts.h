#pragma once
// What the files of the report design fields share: the lines of the
// paper and their heights, the object types more than one of them knows,
// an object's height and a length as pixels of the paper, and the pen
// the paper and the strip draw their lines with.

#include <cstdint>

#include "platform/gdi.h"
#include "platform/gdicolor.h"

class crbtype;
struct HWNDstruct;
class tqfRepModClient;
class tqappfile;

namespace repdesignparts {

// A design field's creation flag: made in design mode.
constexpr unsigned char kDesignMode = 0x01;
// An object's selection knobs.
constexpr int32_t kKnobSize = 4;

// The lines of the paper: an empty line's height, and a section marker's.
// A narrow marker's line is as high as a click needs.
constexpr int32_t kEmptyLineHeight = 12, kMarkerHeight = 16, kNarrowMarkerHeight = 4;
// The last line an object may stand on.
constexpr int32_t kLastLine = 1000;
// An object's offset below the top of its line, kept for objects other
// than text and for floating text.
constexpr short kColOffset = 8;
// Picture fields, text objects, and text objects that wrap.
constexpr int32_t kPictureField = 6, kTextObject = 64, kTextBlockObject = 74;

// Stored thousandths of an inch as pixels of the paper.
int32_t topixels(int32_t thousandths);
// The pixel height of an object record: its points, or for text a
// negative number of lines of its report font.
int32_t heightof(crbtype& record, const tqappfile* lib);

// The mouse a design field's window hears (or the paper's), and its
// cursor, are the designer's, whose paper the window stands on: the
// message goes on to the designer with its point in the designer's
// window. False for other messages.
bool todesigner(tqfRepModClient* d, HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                unsigned long extra, uint32_t& result);

// The design area around the page; the edges of the page, its margins
// and the strip; the ink of the strip's brackets and names and the grid.
constexpr uint32_t kDesignAreaColour = 0x80000033, kPaperEdgeColour = 0x80000034, kFrameColour = 0x000000;
// The area without the paper.
constexpr uint32_t kNoPaperColour = 0x80000036;

// Draws with a pen of a colour and pattern selected.
template <typename F>
void penline(HDCstruct* dc, uint32_t colour, uint16_t pattern, F draw) {
  HPENstruct* pen = GDIcreatePen(1, GDIresolveColor(colour), pattern);
  HPENstruct* old = GDIselectObject(dc, pen);
  draw(dc);
  GDIselectObject(dc, old);
  GDIdeleteObject(pen);
}

}  // namespace repdesignparts
