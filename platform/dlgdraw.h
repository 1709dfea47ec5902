#pragma once
// What the program's own drawn dialogs (the file dialog, the export and
// import windows) draw with: a line of text in the dialog font, a push
// button with its label, and a list box of rows with one selected.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "platform/types.h"

class HDCstruct;

namespace dlgdraw {

inline constexpr int16_t kFontSize = 10;
inline constexpr int32_t kRowHeight = 18;
inline constexpr uint32_t kBackground = 0xECECEC, kListBack = 0xFFFFFF, kSelection = 0xD6A35A, kText = 0x000000;

// A line of text whose top is at top, in the platform set (utf8: the file
// system's names, converted).
void text(HDCstruct* dc, int32_t x, int32_t top, const std::string& t, int16_t size = kFontSize,
          uint32_t colour = kText, uchar style = 0, bool utf8 = false);
// A text in the platform set cut into lines no wider than width in the
// dialog font of that size and style: at the spaces between words, a word
// wider than the width alone on its line and cut where it must be.
std::vector<std::string> wraplines(const std::string& t, int32_t width, int16_t size = kFontSize, uchar style = 0);
// The width of a text in the platform set in the dialog font of that size
// and style.
int32_t textwidth(const std::string& t, int16_t size = kFontSize, uchar style = 0);
// The height of a line of the dialog font of that size and style.
int32_t lineheight(int16_t size = kFontSize, uchar style = 0);
// A push button with its label centred (isdefault: the default button's
// ring; pressed: drawn pushed in).
void button(HDCstruct* dc, const qrect& r, const std::string& label, bool isdefault, bool pressed = false);
// A list box at box: rows from first on, row selected filled (-1: none),
// each row's colour given (empty: all in the text colour).
void listbox(HDCstruct* dc, const qrect& box, const std::vector<std::string>& rows, int32_t first, int32_t selected,
             bool utf8, const std::vector<uint32_t>& colours = {});
// The rectangle of row n of a list box whose first row shown is first.
qrect listrow(const qrect& box, int32_t n, int32_t first);
// The row of a list box under a point; -1 for none.
int32_t listhit(const qrect& box, int32_t count, int32_t first, int32_t x, int32_t y);
bool inside(const qrect& r, int32_t x, int32_t y);

}  // namespace dlgdraw
