// The native tab control as a field of an open window: its tabs from the
// names and codes properties, the current and assigned tabs, the row it
// paints (found again in the painted pixels), and the click event that a
// press and release on an enabled tab sends.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tests/golden.h"
#include "platform/hwnd.h"
#include "plugins/tests/compfieldfx.h"

namespace {

constexpr int32_t kWidth = 240, kHeight = 80;
// The faces of the tabs: plain, current, pressed.
constexpr uint32_t kFace = 0xFAFAFA, kCurrentFace = 0xB4B4B4, kPressedFace = 0x9A9A9A;
// A row above the tabs' texts, crossing every separator.
constexpr int32_t kFaceRow = 3;

class NativeTabs : public plugintest::compfieldfx {
 protected:
  NativeTabs() : compfieldfx("nativetabs.comp") {}
  void SetUp() override {
    compfieldfx::SetUp();
    place("NativeTabs", "TabControl", kWidth, kHeight, "set w to w*10+eval('pTabNumber')");
  }
  int32_t clicks() { return classvalue(win, 2).getlong(); }
  // The tabs as painted: the columns of each drawn tab's face, left to
  // right (a tab is a run of face pixels between edges).
  std::vector<std::pair<int32_t, int32_t>> tabsPainted() {
    std::vector<std::pair<int32_t, int32_t>> runs;
    for (int32_t x = 0; x < kWidth; ++x) {
      const uint32_t p = pixel(x, kFaceRow);
      const bool face = p == kFace || p == kCurrentFace || p == kPressedFace;
      if (!face) continue;
      if (!runs.empty() && runs.back().second == x - 1)
        runs.back().second = x;
      else
        runs.emplace_back(x, x);
    }
    return runs;
  }
  intptr_t mouse(unsigned message, int32_t h, int32_t v = 10) { return compfieldfx::mouse(message, h, v); }
  void click(int32_t h) {
    mouse(kWMlButtonDown, h);
    mouse(kWMlButtonUp, h);
  }
};

// The default names make three tabs centred in the field, the first
// current; the codes hide and disable tabs by position, read back with one
// semicolon a tab; a rename keeps them.
TEST_F(NativeTabs, NamesAndCodesMakeTheTabs) {
  EXPECT_EQ(get("$tabnames"), "One,Two,Three");
  EXPECT_EQ(get("$selectedtab"), "1");
  paint();
  auto tabs = tabsPainted();
  ASSERT_EQ(tabs.size(), 3u);
  EXPECT_EQ(pixel((tabs[0].first + tabs[0].second) / 2, kFaceRow), kCurrentFace);
  EXPECT_NEAR(tabs.front().first + tabs.back().second, kWidth - 1, 4) << "centred";
  EXPECT_TRUE(golden::matches(field->paintdc(), "nativetabs", golden::tolerance{8, 40}));
  // Codes set now wait for the next change of the names.
  set("$tabprops", "'D;H;'");
  EXPECT_EQ(get("$tabprops"), ";;;");
  set("$tabnames", "'Alpha,Beta,Gamma'");
  EXPECT_EQ(get("$tabprops"), "D;H;;");
}

// The codes stored before the names take effect with them; reading them
// gives the four characters and one more semicolon; hidden and disabled
// tabs keep their flags through a rename.
TEST_F(NativeTabs, CodesStoredBeforeTheNamesApplyWithThem) {
  set("$tabnames", "''");
  set("$tabprops", "'D;H;'");
  set("$tabnames", "'A,B,C'");
  EXPECT_EQ(get("$tabprops"), "D;H;;");
  set("$assigntab", "2");
  EXPECT_EQ(get("$tabvisible"), "no");
  set("$tabnames", "'North,South,East'");
  EXPECT_EQ(get("$tabprops"), "D;H;;");
  paint();
  EXPECT_EQ(tabsPainted().size(), 2u) << "the hidden tab is not drawn";
}

// A click on an enabled tab sends its number; a disabled tab takes no
// press; a press moved off its tab before the release sends nothing.
TEST_F(NativeTabs, AClickOnAnEnabledTabSendsItsNumber) {
  set("$tabnames", "'Red,Green,Blue'");
  set("$assigntab", "2");
  set("$tabenabled", "kFalse");
  paint();
  const auto tabs = tabsPainted();
  ASSERT_EQ(tabs.size(), 3u);
  auto middle = [&](size_t i) { return (tabs[i].first + tabs[i].second) / 2; };
  const int32_t before = clicks();
  click(middle(2));
  EXPECT_EQ(clicks(), before * 10 + 3);
  click(middle(0));
  EXPECT_EQ(clicks(), (before * 10 + 3) * 10 + 1);
  const int32_t after = clicks();
  EXPECT_EQ(mouse(kWMlButtonDown, middle(1)), 0) << "disabled";
  mouse(kWMlButtonUp, middle(1));
  mouse(kWMlButtonDown, middle(2));
  EXPECT_TRUE(WNDhasCapture(field->window(), kCaptureMouse));
  paint();
  EXPECT_EQ(pixel(middle(2), kFaceRow), kPressedFace);
  mouse(kWMmouseMove, middle(2), 60);
  paint();
  EXPECT_EQ(pixel(middle(2), kFaceRow), kFace);
  mouse(kWMlButtonUp, middle(2), 60);
  EXPECT_FALSE(WNDhasCapture(field->window(), kCaptureMouse));
  EXPECT_EQ(clicks(), after);
  // The methods choose the current tab; a number outside the tabs is
  // refused and changes nothing.
  set("$selectedtab", "3");
  EXPECT_EQ(get("$selectedtab") + "/" + get("$assigntab"), "3/3");
  EXPECT_EQ(run("set n to " + path + ".$selectedtab.$assign(9)").n, 0);
  EXPECT_EQ(get("$selectedtab"), "3");
  paint();
  EXPECT_EQ(pixel(middle(2), kFaceRow), kCurrentFace);
}

// Two commas in a row give an empty tab twice the margin wide; no names
// give no tabs, and a click then answers 0.
TEST_F(NativeTabs, EmptyNamesGiveEmptyTabsOrNone) {
  set("$tabnames", "'A,,B'");
  paint();
  const auto tabs = tabsPainted();
  ASSERT_EQ(tabs.size(), 3u);
  EXPECT_NEAR(tabs[1].second - tabs[1].first + 1, 24, 2);
  set("$tabnames", "''");
  paint();
  EXPECT_TRUE(tabsPainted().empty());
  EXPECT_EQ(mouse(kWMlButtonDown, kWidth / 2), 0);
  EXPECT_EQ(get("$tabprops"), "");
}

// The pane can adopt another window of the form, by the number methods
// know it by: it becomes a child of the tab control, and each of its own
// children gets a pane procedure in front of its own, which still answers
// the messages the pane does not take.
TEST_F(NativeTabs, ThePaneAdoptsAWindow) {
  struct quiet final : WNDprocClass {
    uint32_t WndProc(HWNDstruct*, unsigned, unsigned long, unsigned long, unsigned long) override {
      ++calls;
      return 7;
    }
    int calls = 0;
  } outer, inner;
  qrect r{0, 0, 29, 39};
  HWNDstruct* pane = doCreateWindow(field->window(), nullptr, kWSfield, 0, &outer, &r, nullptr);
  ASSERT_NE(pane, nullptr);
  HWNDstruct* child = doCreateWindow(pane, nullptr, kWSfield, 0, &inner, &r, nullptr);
  ASSERT_NE(child, nullptr);
  const uint32_t number = WNDserialOf(pane);
  EXPECT_EQ(get("$panewindow"), "0");
  set("$panewindow", std::to_string(number));
  EXPECT_EQ(get("$panewindow"), std::to_string(number));
  EXPECT_EQ(WNDgetParent(pane), field->window());
  EXPECT_NE(WNDgetProcInst(child), &inner) << "a pane in front";
  const int before = inner.calls;
  EXPECT_EQ(WNDsendMessage(child, 1000, 0, 0), 7u);
  EXPECT_EQ(inner.calls, before + 1);
  EXPECT_NE(WNDgetProcInst(child), &inner) << "the pane back in front after the message";
  EXPECT_EQ(run("set n to " + path + ".$panewindow.$assign(123456789)").n, 0) << "no window has that number";
  WNDdestroyWindow(pane);
}

}  // namespace
