// The drawing of the program's own dialogs: text, buttons and list boxes.

#include "platform/dlgdraw.h"

#include <algorithm>
#include <string_view>

#include "platform/fontcache.h"
#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/ostext.h"
#include "platform/pixmap.h"
#include "platform/textdraw.h"
#include "platform/wndtheme.h"

namespace dlgdraw {

namespace {

// Draws dialog text, buttons and list boxes into a device context, and measures text to lay them
// out. What is drawn goes through draw, which takes a font from the font cache, selects it for one
// call and gives it back. Measuring goes through measurer, which does the same on a scratch
// context, so it needs none from the caller. listrow is the one source of row geometry: listbox
// paints by it and listhit tests points against it, so a click lands on the row seen there.
constexpr int32_t kTextInset = 4;
constexpr const char* kFamily = "DejaVu Sans";

// Draws platform-set text at a point, placed as jst says.
void draw(HDCstruct* dc, int32_t x, int32_t top, const std::string& t, int16_t size, uint32_t colour, uchar style,
          qjst jst) {
  if (t.empty()) return;
  const qfnt spec{size, xFONTgetFontNumber(kFamily), 0, 0, 0};
  // The font is made for this context, so its size follows the context's vertical resolution.
  HFONTstruct* f = GDIcreateDcFont(&spec, style, dc);
  HFONTstruct* old = GDIselectObject(dc, f);
  GDIsetTextColor(dc, colour);
  GDIdrawText(dc, x, top, reinterpret_cast<const uchar*>(t.data()),
              static_cast<int16_t>(std::min<size_t>(t.size(), INT16_MAX)), jst);
  // The old font goes back before the use is given up: a released font may be deleted, and the
  // context must not still hold it.
  GDIselectObject(dc, old);
  xFONTdeleteObject(f);
}

// A scratch context with the dialog font of that size and style selected,
// for measuring.
class measurer {
 public:
  measurer(int16_t size, uchar style) : mBitmap(GDIcreateBitmap(1, 1, 32)), mDc(GDIcreateSurfaceDC(kHDCport, nullptr)) {
    mDc->selectBitmap(mBitmap);
    const qfnt spec{size, xFONTgetFontNumber(kFamily), 0, 0, 0};
    // The font is made for mDc, so the context has to exist first.
    mFont = GDIcreateDcFont(&spec, style, mDc);
    mOld = GDIselectObject(mDc, mFont);
  }
  ~measurer() {
    // Undone in reverse: the font leaves the context before it is released, and the bitmap before
    // it is deleted.
    GDIselectObject(mDc, mOld);
    xFONTdeleteObject(mFont);
    mDc->selectBitmap(nullptr);
    GDIdeleteSurfaceDC(mDc);
    GDIdeleteBitmap(mBitmap);
  }
  measurer(const measurer&) = delete;
  measurer& operator=(const measurer&) = delete;
  int32_t width(std::string_view t) const {
    return xFONTtextWidth(mDc, reinterpret_cast<const uchar*>(t.data()),
                          static_cast<int16_t>(std::min<size_t>(t.size(), INT16_MAX)));
  }
  int32_t height() const { return GDIfontPart(mDc, kFontPartHeight); }

 private:
  HBITMAP mBitmap;
  HDCstruct* mDc;
  HFONTstruct* mFont = nullptr;
  HFONTstruct* mOld = nullptr;
};

// A name that cannot be converted is used as it came, so something is still drawn.
std::string platformof(const std::string& utf8) {
  std::string out;
  if (!ostext::utf8ToMacRoman(utf8, out, '?')) out = utf8;
  return out;
}

}  // namespace

void text(HDCstruct* dc, int32_t x, int32_t top, const std::string& t, int16_t size, uint32_t colour, uchar style,
          bool utf8) {
  draw(dc, x, top, utf8 ? platformof(t) : t, size, colour, style, kJstLeft);
}

// Fills each line greedily. With room for five letters of equal width, "ab cdefgh" gives "ab",
// "cdefg" and "h".
std::vector<std::string> wraplines(const std::string& t, int32_t width, int16_t size, uchar style) {
  // One measurer serves the whole text, as each makes a bitmap, a context and a font use.
  const measurer m(size, style);
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < t.size()) {
    const size_t space = t.find(' ', at);
    const std::string word = t.substr(at, space == std::string::npos ? std::string::npos : space - at);
    at = space == std::string::npos ? t.size() : space + 1;
    const std::string joined = line.empty() ? word : line + " " + word;
    if (m.width(joined) <= width) {
      line = joined;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    line = word;
    // A word wider than the line is cut where it must be.
    while (line.size() > 1 && m.width(line) > width) {
      // At least one character is cut off each time, so the loop ends even when a single one is
      // wider than the line.
      size_t fits = 1;
      while (fits < line.size() && m.width(std::string_view(line).substr(0, fits + 1)) <= width) fits++;
      lines.push_back(line.substr(0, fits));
      // The rest stays in line, and the next word may still join it.
      line.erase(0, fits);
    }
  }
  // An empty text gives one empty line, never an empty list.
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

int32_t textwidth(const std::string& t, int16_t size, uchar style) { return measurer(size, style).width(t); }

int32_t lineheight(int16_t size, uchar style) { return measurer(size, style).height(); }

void button(HDCstruct* dc, const qrect& r, const std::string& label, bool isdefault, bool pressed) {
  theme::button b;
  if (isdefault) b.adornment = theme::kAdornDefault;
  if (pressed) b.state = theme::kPressed;
  theme::drawButton(dc, r, b);
  draw(dc, (r.left + r.right) / 2, r.top + (r.bottom - r.top - kFontSize - 4) / 2, label, kFontSize, kText, 0,
       kJstCentre);
}

qrect listrow(const qrect& box, int32_t n, int32_t first) {
  // Edges count as inside, so a row ends one short of the next: with the box's top at 0, the first
  // row shown covers 1 to 18 and the second 19 to 36.
  const int32_t top = box.top + 1 + (n - first) * kRowHeight;
  return qrect{top, box.left + 1, top + kRowHeight - 1, box.right - 1};
}

void listbox(HDCstruct* dc, const qrect& box, const std::vector<std::string>& rows, int32_t first, int32_t selected,
             bool utf8, const std::vector<uint32_t>& colours) {
  theme::fill(dc, box, kListBack);
  theme::frame(dc, box, theme::kEdge);
  for (int32_t i = std::max(0, first); i < static_cast<int32_t>(rows.size()); ++i) {
    const qrect r = listrow(box, i, first);
    // A row that would reach the bottom edge is left out whole.
    if (r.bottom >= box.bottom) break;
    if (i == selected) theme::fill(dc, r, kSelection);
    // Rows beyond the end of colours get the text colour.
    const uint32_t colour = static_cast<size_t>(i) < colours.size() ? colours[static_cast<size_t>(i)] : kText;
    text(dc, r.left + kTextInset, r.top + 2, rows[static_cast<size_t>(i)], kFontSize, colour, 0, utf8);
  }
}

// Stops at the same row as listbox, so the blank strip under the last whole row answers -1.
int32_t listhit(const qrect& box, int32_t count, int32_t first, int32_t x, int32_t y) {
  for (int32_t i = std::max(0, first); i < count; ++i) {
    const qrect r = listrow(box, i, first);
    if (r.bottom >= box.bottom) break;
    if (inside(r, x, y)) return i;
  }
  return -1;
}

bool inside(const qrect& r, int32_t x, int32_t y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }

}  // namespace dlgdraw
