// The inspector's small editor windows (the multi-line text and the
// shortcut) where they open: below the inspector's line, and held on the
// screen near its right and bottom edges as the inspector's pop-ups are.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fields/tqwfld.h"
#include "ide/multilinebox.h"
#include "ide/shortcutedit.h"
#include "ide/tests/browserfx.h"
#include "platform/hwnd.h"
#include "platform/screen.h"
#include "platform/tqwnd.h"

namespace {

using browsertest::ClassBrowser;

// The usable screen, which the editors keep to.
qrect usablescreen() {
  qrect screen{};
  GDIgetScreenRect(kScreenLessTop | kScreenLessBottom | kScreenLessLeft | kScreenLessRight, &screen);
  return screen;
}

qrect placeof(tqwfld* editor) {
  qrect r{};
  WNDgetWindowRect(editor->hwnd(), &r);
  return r;
}

TEST_F(ClassBrowser, TheValueEditorsOpenBelowTheLineAndStayOnTheScreen) {
  const qrect screen = usablescreen();
  ASSERT_GT(screen.right - screen.left, 400);
  ASSERT_GT(screen.bottom - screen.top, 300);
  const struct {
    const char* name;
    std::function<tqwfld*(const qpoint&)> open;
  } editors[] = {
      {"multi-line", [](const qpoint& at) { return new tqfMultilineBox(743, "one", at); }},
      {"shortcut", [](const qpoint& at) { return new tqfShortcut(tqfShortcut::kAnumMenuShortcut, "", at); }},
  };
  for (const auto& e : editors) {
    // Well inside the screen: at the point asked for.
    const qpoint inside{static_cast<int16_t>(screen.top + 100), static_cast<int16_t>(screen.left + 100)};
    tqwfld* w = e.open(inside);
    const qrect there = placeof(w);
    const int32_t width = there.right - there.left, height = there.bottom - there.top;
    EXPECT_EQ(there.left, inside.h) << e.name;
    w->getwnd()->wclose(1, 0);
    // Near the bottom right corner: moved left and up onto the screen,
    // its size kept.
    const qpoint corner{static_cast<int16_t>(screen.bottom - 10), static_cast<int16_t>(screen.right - 10)};
    w = e.open(corner);
    const qrect held = placeof(w);
    EXPECT_LE(held.right, screen.right) << e.name;
    EXPECT_LE(held.bottom, screen.bottom) << e.name;
    EXPECT_GE(held.top, screen.top) << e.name;
    EXPECT_LT(held.left, corner.h) << e.name;
    EXPECT_EQ(held.right - held.left, width) << e.name;
    EXPECT_EQ(held.bottom - held.top, height) << e.name;
    w->getwnd()->wclose(1, 0);
  }
}

}  // namespace
