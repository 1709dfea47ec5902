// The display's clipboard: without a display (the offscreen driver the
// test suite runs with) the program keeps its own; with one (run under
// xvfb-run) text goes to the display and comes back from it, and the
// program's own flavours last while the display still shows their text.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/clipboard.h"

namespace {

constexpr clipflavour kOwn = clipcode('Q', '2', '$', 'R');

bool displayrun() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return std::getenv("DISPLAY") != nullptr && (driver == nullptr || std::strcmp(driver, "offscreen") != 0);
}

TEST(SystemClipboard, WithoutADisplayTheProgramKeepsItsOwn) {
  if (displayrun()) GTEST_SKIP() << "a display is there";
  EXPECT_FALSE(startsystemclipboard());
  ASSERT_TRUE(clipboardclear());
  ASSERT_TRUE(clipboardput(kClipText, "caf\xc3\xa9"));
  ASSERT_TRUE(clipboardfinish());
  std::string got;
  ASSERT_TRUE(clipboardget(kClipText, got));
  EXPECT_EQ(got, "caf\xc3\xa9");
}

TEST(SystemClipboard, TextGoesToTheDisplay) {
  if (!displayrun()) GTEST_SKIP() << "no display: run under xvfb-run";
  ASSERT_TRUE(startsystemclipboard());
  ASSERT_TRUE(clipboardclear());
  ASSERT_TRUE(clipboardput(kClipText, "caf\xc3\xa9 au lait"));
  ASSERT_TRUE(clipboardput(kOwn, std::string("\x01\x02", 2)));
  ASSERT_TRUE(clipboardfinish());
  char* shown = SDL_GetClipboardText();
  ASSERT_NE(shown, nullptr);
  EXPECT_STREQ(shown, "caf\xc3\xa9 au lait");
  SDL_free(shown);
  std::string got;
  EXPECT_TRUE(clipboardget(kOwn, got));
  EXPECT_EQ(got, std::string("\x01\x02", 2));

  // Another program's text replaces the program's own flavours.
  ASSERT_EQ(SDL_SetClipboardText("from elsewhere"), 0);
  EXPECT_TRUE(clipboardget(kClipText, got));
  EXPECT_EQ(got, "from elsewhere");
  EXPECT_FALSE(clipboardhas(kOwn));
  setclipboardsystem(nullptr);
}

}  // namespace
