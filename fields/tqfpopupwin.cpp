// The pop-up list's place and width.

#include "fields/tqfpopupwin.h"

#include <algorithm>

#include "platform/gdi.h"
#include "platform/textdraw.h"

namespace {
// All screens less the menu bar and the reserved strips on every side.
constexpr uint32_t kScreenUsable = kScreenAll | kScreenLessTop | kScreenLessBottom | kScreenLessLeft | kScreenLessRight;

// Takes its own copy of the text so the blanks can be trimmed. The length is capped at 32767
// because the measuring call takes a 16-bit count.
int32_t textwidth(const GDItextSpecStruct& spec, std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text.empty() ? 0
                      : GDItextWidth(reinterpret_cast<const uchar*>(text.data()),
                                     static_cast<int16_t>(std::min<size_t>(text.size(), 32767)), &spec);
}
}  // namespace

tqfPopupWindow::place tqfPopupWindow::getPopupWindowPosition(const qrect& field, int32_t width, int32_t height,
                                                            const qrect& screen) {
  place p;
  // Field edges are inclusive, hence the + 1: left 10 and right 109 make 100, so a list asking for
  // 60 opens 100 wide.
  p.width = std::max(width, field.right - field.left + 1);
  const qrect below{field.bottom, field.left, field.bottom + height, field.left + p.width};
  p.left = below.left;
  p.top = below.top;
  const bool inside = below.left >= screen.left && below.top >= screen.top && below.right <= screen.right &&
                      below.bottom <= screen.bottom;
  if (inside) return p;
  // With the screen's right at 1000, a list 200 wide for a field at 900 would end at 1100, so it
  // moves to 800.
  if (below.left < screen.left) p.left = screen.left;
  else if (below.right > screen.right) p.left = screen.right - p.width;
  // Above the field when there is no room below and there is above.
  if (below.bottom > screen.bottom) {
    // A field top of 500 and a height of 200 give 299. If that is above the screen's top, the
    // place below stays.
    const int32_t above = field.top - 1 - height;
    if (above >= screen.top) p.top = above;
  }
  return p;
}

tqfPopupWindow::place tqfPopupWindow::getPopupWindowPosition(const qrect& field, int32_t width, int32_t height) {
  qrect screen{};
  GDIgetScreenRect(kScreenUsable, &screen);
  return getPopupWindowPosition(field, width, height, screen);
}

int32_t tqfPopupWindow::calcWidth(const GDItextSpecStruct& spec, const std::vector<std::string>& lines) {
  if (lines.empty()) return 0;
  int32_t widest = 0;
  for (const std::string& l : lines) widest = std::max(widest, textwidth(spec, l));
  return widest + kExtraWidth;
}

int32_t tqfPopupWindow::calcColumnWidths(const GDItextSpecStruct& spec,
                                         const std::vector<std::vector<std::string>>& rows,
                                         std::vector<int32_t>& widths) {
  widths.clear();
  if (rows.empty()) return 0;
  for (const auto& row : rows) {
    // Rows may differ in length; the longest one sets the number of columns.
    if (widths.size() < row.size()) widths.resize(row.size(), 0);
    for (size_t i = 0; i < row.size(); i++)
      widths[i] = std::max(widths[i], GDItextWidth(reinterpret_cast<const uchar*>(row[i].data()),
                                                   static_cast<int16_t>(row[i].size()), &spec) +
                                          kCellPadding);
  }
  int32_t total = 0;
  for (int32_t w : widths) total += w;
  // A total above the limit means there is at least one column, so widths[0] exists.
  if (total > kMostColumnsWidth) {
    const auto n = static_cast<int32_t>(widths.size());
    // The measured widths are dropped here. Eight columns get 200 and seven times 600 / 7 = 85,
    // which adds up to 795, while the total returned still counts 800. A single column takes all
    // 800.
    widths[0] = n < 2 ? kMostColumnsWidth : kFirstColumnShare;
    for (int32_t j = 1; j < n; j++) widths[static_cast<size_t>(j)] = (kMostColumnsWidth - kFirstColumnShare) / (n - 1);
    total = kMostColumnsWidth;
  }
  return total + kExtraWidth;
}
