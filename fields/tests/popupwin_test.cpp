// The pop-up list's place (below its field, above when there is no room,
// kept on the screen) and its width (the widest line and its room, the
// columns shared out when too wide together).

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/text/csetclass.h"
#include "fields/tqfpopupwin.h"
#include "platform/fonts.h"
#include "platform/textdraw.h"

namespace {

TEST(PopupList, OpensBelowItsFieldOrAboveWhenThereIsNoRoom) {
  const qrect screen{22, 0, 767, 1023};
  struct row {
    const char* what;
    qrect field;
    int32_t width, height;
    int32_t left, top, w;
  } rows[] = {
      {"below, as wide as the field when the lines are narrower", {100, 200, 119, 349}, 100, 80, 200, 119, 150},
      {"below, as wide as its lines", {100, 200, 119, 349}, 300, 80, 200, 119, 300},
      {"moved in from the right edge", {100, 900, 119, 999}, 300, 80, 723, 119, 300},
      {"moved in from the left edge", {100, -20, 119, 79}, 200, 80, 0, 119, 200},
      {"above when it does not fit below", {700, 200, 719, 349}, 100, 120, 200, 579, 150},
      {"below when it fits neither", {400, 200, 419, 349}, 100, 500, 200, 419, 150},
  };
  for (const row& r : rows) {
    const tqfPopupWindow::place p = tqfPopupWindow::getPopupWindowPosition(r.field, r.width, r.height, screen);
    EXPECT_EQ((std::vector<int32_t>{p.left, p.top, p.width}), (std::vector<int32_t>{r.left, r.top, r.w})) << r.what;
  }
}

TEST(PopupList, IsAsWideAsItsWidestLineAndSharesOutWideColumns) {
  ASSERT_EQ(csetclass::initialise(), 0);
  const GDItextSpecStruct spec{qfnt{11, xFONTgetFontNumber("DejaVu Sans"), 0, 0, 0}, 0, 0, 0};
  const auto width = [&](const char* t) {
    return GDItextWidth(reinterpret_cast<const uchar*>(t), static_cast<int16_t>(std::strlen(t)), &spec);
  };
  EXPECT_EQ(tqfPopupWindow::calcWidth(spec, {}), 0);
  // Trailing blanks do not count.
  EXPECT_EQ(tqfPopupWindow::calcWidth(spec, {"Red", "Green      ", "Blue"}), width("Green") + 21);
  std::vector<int32_t> widths;
  EXPECT_EQ(tqfPopupWindow::calcColumnWidths(spec, {{"a", "bb"}, {"ccc", "d"}}, widths),
            width("ccc") + 10 + width("bb") + 10 + 21);
  EXPECT_EQ(widths, (std::vector<int32_t>{width("ccc") + 10, width("bb") + 10}));
  // Together too wide: 200 for the first, the rest shared.
  const std::string wide(200, 'W');
  EXPECT_EQ(tqfPopupWindow::calcColumnWidths(spec, {{wide, wide, wide, wide}}, widths), 800 + 21);
  EXPECT_EQ(widths, (std::vector<int32_t>{200, 200, 200, 200}));
  EXPECT_EQ(tqfPopupWindow::calcColumnWidths(spec, {{wide}}, widths), 800 + 21);
  EXPECT_EQ(widths, (std::vector<int32_t>{800}));
}

}  // namespace
