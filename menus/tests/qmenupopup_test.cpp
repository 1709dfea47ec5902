// A menu popped up over a window (offscreen driver, clicks and keys pushed
// as SDL events before the menu's loop runs): a click picks a line, the
// keys move over separators and disabled lines, Escape and a press
// outside pick nothing, a letter that picks is not typed after, and
// nothing waits when no event is left.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fields/fldhelps.h"
#include "menus/qmenu.h"
#include "menus/tests/popupfx.h"
#include "menus/tests/sdlevents.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/wndevents.h"

namespace {

using menutest::button;
using menutest::key;
using menutest::push;

class MenuPopup : public menutest::popupfx {};

TEST_F(MenuPopup, ClicksAndKeysPickALine) {
  menu.enable(30, 0);
  const uint32_t w = os->id();
  struct play {
    const char* what;
    std::vector<SDL_Event> events;
    int32_t picked;
  };
  const std::vector<play> plays = {
      {"a click on the first line", {button(SDL_MOUSEBUTTONDOWN, w, kAt.h + 10, kAt.v + 4),
                                     button(SDL_MOUSEBUTTONUP, w, kAt.h + 10, kAt.v + 4)}, 10},
      {"down past the separator", {key(SDLK_DOWN), key(SDLK_DOWN), key(SDLK_RETURN)}, 20},
      {"down past the disabled line", {key(SDLK_DOWN), key(SDLK_DOWN), key(SDLK_DOWN), key(SDLK_RETURN)}, 40},
      {"end, then up past the disabled line", {key(SDLK_END), key(SDLK_UP), key(SDLK_KP_ENTER)}, 20},
      {"Return with no line marked", {key(SDLK_RETURN)}, 0},
      {"Escape", {key(SDLK_DOWN), key(SDLK_ESCAPE), key(SDLK_RETURN)}, 0},
      {"a press outside the menu", {key(SDLK_DOWN), button(SDL_MOUSEBUTTONDOWN, w, 290, 190), key(SDLK_RETURN)}, 0},
      {"no event at all", {}, 0},
      // The release of the press that opened the menu leaves it open.
      {"the opening press's release over a line", {button(SDL_MOUSEBUTTONUP, w, kAt.h + 10, kAt.v + 4),
                                                  key(SDLK_DOWN), key(SDLK_DOWN), key(SDLK_RETURN)}, 20},
  };
  for (const play& p : plays) {
    for (const SDL_Event& e : p.events) push(e);
    EXPECT_EQ(menu.popup(root, kAt), p.picked) << p.what;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  EXPECT_EQ(WNDgetWindow(root, 1), nullptr) << "the menu's window went with it";
}

TEST_F(MenuPopup, ALetterThatPicksALineIsNotTypedAfterIt) {
  // A key comes with its text: the letter's text goes with the menu, the
  // next key's stays for the window the pick leaves current.
  auto text = [](const char* t) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, t, sizeof e.text.text);
    return e;
  };
  for (const SDL_Event& e : {key(SDLK_s), text("s"), key(SDLK_x), text("x")}) push(e);
  EXPECT_EQ(menu.popup(root, kAt), 20);
  std::string left;
  SDL_Event e;
  while (SDL_PollEvent(&e))
    if (e.type == SDL_KEYDOWN) left += "key ";
    else if (e.type == SDL_TEXTINPUT) left += std::string(e.text.text) + " ";
  EXPECT_EQ(left, "key x ");
}

// A submenu may have lines of its parent's ids: the pick says which menu
// the line was picked in, and nothing for no pick. A submenu opens with its
// first line marked.
TEST_F(MenuPopup, APickSaysWhichMenuItsLineCameFrom) {
  qmenu sub;
  ASSERT_TRUE(sub.open(kMenu + 50, str255("sub", kCsetNative)));
  sub.addline(10, str255("inner first", kCsetNative), qkey{}, 1, 0, 0, 0);
  sub.addline(20, str255("inner second", kCsetNative), qkey{}, 1, 0, 0, 0);
  menu.sethier(40, sub);
  struct play {
    const char* what;
    std::vector<SDL_Event> events;
    int32_t picked;
    int16_t from;
  };
  const std::vector<play> plays = {
      {"the parent's line", {key(SDLK_DOWN), key(SDLK_RETURN)}, 10, menu.index()},
      {"the submenu's line of the same id",
       {key(SDLK_END), key(SDLK_RIGHT), key(SDLK_RETURN)}, 10, sub.index()},
      {"the submenu's second line", {key(SDLK_END), key(SDLK_RETURN), key(SDLK_DOWN), key(SDLK_RETURN)}, 20,
       sub.index()},
      {"the submenu left without a pick", {key(SDLK_END), key(SDLK_RIGHT), key(SDLK_ESCAPE), key(SDLK_ESCAPE)},
       0, 0},
  };
  ASSERT_NE(sub.index(), menu.index());
  for (const play& p : plays) {
    for (const SDL_Event& e : p.events) push(e);
    int16_t from = -1;
    EXPECT_EQ(menu.popup(root, kAt, &from), p.picked) << p.what;
    EXPECT_EQ(from, p.from) << p.what;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  sub.close(0, 0);
}

TEST_F(MenuPopup, AMenuWithoutLinesOrWindowShowsNothing) {
  push(key(SDLK_DOWN));
  push(key(SDLK_RETURN));
  EXPECT_EQ(menu.popup(nullptr, kAt), 0);
  qmenu empty;
  ASSERT_TRUE(empty.open(kMenu + 100, kMenu + 100));
  EXPECT_EQ(empty.popup(root, kAt), 0);
  empty.close(0, 0);
}

// A menu of lines given by the field asking (a headed list's columns):
// the keys pass over the disabled line, the line chosen answers its id;
// with no lines no menu opens.
TEST_F(MenuPopup, AFieldsOwnLinesPopUpUnderTheTitleOfTheirMenu) {
  const std::vector<fldmenuservice::menuline> lines{
      {1, "Name", true, true}, {2, "Town", false, true}, {4, "Phone", true, false}};
  // A menu that is only a title in the resources.
  constexpr int32_t kTitleOnly = kMenu + 50;
  texts[kTitleOnly] = "columns";
  bool opened = false;
  push(key(SDLK_DOWN));
  push(key(SDLK_DOWN));
  push(key(SDLK_RETURN));
  EXPECT_EQ(fldmenusvc().popuplines(kTitleOnly, root, kAt, lines, opened), 4);
  EXPECT_TRUE(opened);
  EXPECT_EQ(fldmenusvc().popuplines(kTitleOnly, root, kAt, {}, opened), 0);
  EXPECT_FALSE(opened);
}

}  // namespace
