// The help bar on the offscreen display: opened by its preference along the
// bottom of the screen, reserving its height there once however often it
// opens, swapping in a new height when the help font changes, showing a
// carriage return as a space, taking the current field's help text, and
// giving the screen back when it closes.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/help.h"
#include "app/helpbar.h"
#include "app/prefs.h"
#include "app/qmain.h"
#include "core/util/config.h"
#include "platform/oswindow.h"
#include "platform/screen.h"
#include "platform/tests/golden.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"

namespace {

constexpr short kBottom = 2;

class HelpBar : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OSvideo());
    app = std::make_unique<qmain>();
    before = GDIgetScreenRestriction(kBottom);
  }
  void TearDown() override {
    helpbar::terminate();
    EXPECT_EQ(GDIgetScreenRestriction(kBottom), before) << "the bar gave its strip back";
    app.reset();
  }
  void preference(bool on) {
    const int32_t flags = app->prefs.getLong(cfgPrefOptionFlags);
    app->prefs.setLong(cfgPrefOptionFlags, on ? (flags | prefHelpBar) : (flags & ~prefHelpBar));
  }
  static HLPfont font(const char* text) {
    HLPfont f;
    tqhelp::extractFontAndSize(str255(text, kCsetNative), f);
    return f;
  }

  std::unique_ptr<qmain> app;
  int32_t before = 0;
};

TEST_F(HelpBar, ThePreferenceOpensItAlongTheBottomReservingItsHeightOnce) {
  preference(false);
  helpbar::checkHelpBarStatus();
  EXPECT_FALSE(helpbar::isopen());
  preference(true);
  gHLPdata().setHelpFont(font("DejaVu Sans;10"));
  helpbar::checkHelpBarStatus();
  ASSERT_TRUE(helpbar::isopen());
  machelpclass* bar = helpbar::bar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->visible());
  const int16_t height = bar->getbarheight();
  EXPECT_GT(height, 10);
  EXPECT_EQ(GDIgetScreenRestriction(kBottom), before + height + 1);
  qrect screen{};
  GDIgetScreenRect(0, &screen);
  qrect at{};
  bar->window()->getwrect(at);
  EXPECT_EQ(at.bottom, screen.bottom);
  EXPECT_EQ(at.bottom - at.top + 1, height);
  // Opened again: still reserved once.
  helpbar::closeMainHelpBar();
  EXPECT_EQ(GDIgetScreenRestriction(kBottom), before);
  helpbar::openMainHelpBar();
  helpbar::openMainHelpBar();
  EXPECT_EQ(GDIgetScreenRestriction(kBottom), before + height + 1);
  // A larger font: the new height in place of the old.
  gHLPdata().setHelpFont(font("DejaVu Sans;20"));
  const int16_t taller = bar->getbarheight();
  EXPECT_GT(taller, height);
  EXPECT_EQ(GDIgetScreenRestriction(kBottom), before + taller + 1);
  // The program goes into the background and comes back.
  helpbar::deactivateAllHelp();
  EXPECT_FALSE(helpbar::isopen());
  helpbar::activateAllHelp();
  EXPECT_TRUE(helpbar::isopen());
  EXPECT_EQ(GDIgetScreenRestriction(kBottom), before + taller + 1);
  preference(false);
  helpbar::checkHelpBarStatus();
  EXPECT_FALSE(helpbar::isopen());
  EXPECT_EQ(GDIgetScreenRestriction(kBottom), before);
}

TEST_F(HelpBar, HelpStringsAreShownWithReturnsAsSpaces) {
  preference(true);
  gHLPdata().setHelpFont(font("DejaVu Sans;10"));
  helpbar::checkHelpBarStatus();
  machelpclass* bar = helpbar::bar();
  ASSERT_NE(bar, nullptr);
  helpbar::writeHelpString(str255("Type the customer's name\rthen press Tab", kCsetNative));
  EXPECT_EQ(bar->text(), "Type the customer's name then press Tab");
  wndevents::updateWindows();
  // The bar's picture: the lines along its top and the text at the left.
  EXPECT_TRUE(golden::matches(bar->window()->window()->backbuffer(), "helpbar", golden::tolerance{8, 80}));
  helpbar::clearHelpString();
  EXPECT_EQ(bar->text(), "");
  // Closed, a help string is kept out of the bar.
  helpbar::closeMainHelpBar();
  helpbar::writeHelpString(str255("unseen", kCsetNative));
  EXPECT_EQ(bar->text(), "");
}

TEST(HelpFont, TextWithoutASemicolonIsANameOfSize8) {
  HLPfont f;
  tqhelp::extractFontAndSize(str255("Helvetica", kCsetNative), f);
  EXPECT_EQ(std::string(f.name.view()), "Helvetica");
  EXPECT_EQ(f.size, 8);
  tqhelp::extractFontAndSize(str255("Helvetica;12", kCsetNative), f);
  EXPECT_EQ(std::string(f.name.view()), "Helvetica");
  EXPECT_EQ(f.size, 12);
}

}  // namespace
