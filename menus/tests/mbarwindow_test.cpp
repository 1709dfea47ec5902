// The main window's menu bar (offscreen driver, clicks and keys pushed as
// SDL events): its titles and an open menu compared with golden pictures,
// a menu opened by a click on its title and by F10 or Alt with its letter,
// the line picked running its method, Left and Right going to the
// neighbouring titles, and a bar too wide losing the menus at its right.

#include "menus/mbarwindow.h"

#include <SDL2/SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fields/tqfld.h"
#include "menus/menutrack.h"
#include "menus/qmenu.h"
#include "menus/tests/sdlevents.h"
#include "menus/tests/menufixture.h"
#include "platform/gdi.h"
#include "platform/oswindow.h"
#include "platform/screen.h"
#include "platform/tests/golden.h"
#include "platform/wndevents.h"

namespace {

using menutest::button;
using menutest::key;
using menutest::push;

class MenuBar : public menutest::MenuInstances {
 protected:
  void SetUp() override {
    MenuInstances::SetUp();
    WND_init();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    wasAtOnce = tqfld::smSendEventsAtOnce;
    tqfld::smSendEventsAtOnce = 1;
    // The built-in Edit menu, then two user menus whose lines set order.
    qmenu edit;
    ASSERT_TRUE(edit.open(kMenuEdit, static_cast<int32_t>(0)));
    edit.install(kMenuEdit);
    edit.close();
    classes = ordermenus();
    ASSERT_EQ(classes.size(), 2u);
    bar = menubarwindow::open();
    ASSERT_NE(bar, nullptr);
    wndevents::updateWindows();
    // The new window's own events are not the test's.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    menubarwindow::close();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    tqfld::smSendEventsAtOnce = wasAtOnce;
    MenuInstances::TearDown();
  }
  std::vector<std::string> titletexts() {
    std::vector<std::string> out;
    for (const auto& t : bar->titles()) out.push_back(t.text);
    return out;
  }
  int64_t order(size_t n) { return classnum(classes[n], "order"); }
  // A point on title i, in the bar window.
  qpoint ontitle(size_t i) {
    const qrect r = bar->titles()[i].r;
    return qpoint{menubarwindow::kHeight / 2, r.left + 10};
  }
  // A point on line n of a user menu (New, Print, a separator, Archive)
  // under title i, in the bar window's coordinates (below the bar).
  qpoint online(size_t i, int32_t n) {
    // The menu is three lines, a separator of 7 and a frame of 1 each side.
    const int32_t height = (paintmenu(nullptr, bar->titles()[i].record, -1).v - 9) / 3;
    const int32_t top = 1 + (n - 1) * height + (n > 2 ? 7 - height : 0);
    const qrect r = bar->titles()[i].r;
    return qpoint{menubarwindow::kHeight + top + height / 2, r.left + 20};
  }
  void click(const qpoint& p) {
    push(button(SDL_MOUSEBUTTONDOWN, bar->oswindow()->id(), p.h, p.v));
    push(button(SDL_MOUSEBUTTONUP, bar->oswindow()->id(), p.h, p.v));
  }
  // Hands the first waiting event to the platform layer as the event loop
  // would.
  void dispatchone() {
    SDL_Event e;
    ASSERT_EQ(SDL_PollEvent(&e), 1);
    wndevents::dispatch(e);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  menubarwindow* bar = nullptr;
  std::vector<fmtref> classes;
  uchar wasAtOnce = 0;
};

TEST_F(MenuBar, TitlesAndAMenuAreDrawn) {
  EXPECT_EQ(titletexts(), (std::vector<std::string>{"Edit", "Orders", "Reports"}));
  // The document windows' working area starts below the bar.
  qrect area;
  GDIgetScreenRect(0, &area);
  EXPECT_EQ(area.top, menubarwindow::kHeight);
  EXPECT_TRUE(golden::matches(bar->oswindow()->dc(), "menubar", {40, 60}));
  // The Edit menu's lines with their shortcuts, and a user menu with a
  // checked and a disabled line, the second line marked.
  for (const auto& [n, marked, name] : std::vector<std::tuple<size_t, int32_t, std::string>>{
           {0, -1, "menu_edit"}, {1, 1, "menu_orders"}}) {
    const qpoint size = paintmenu(nullptr, bar->titles()[n].record, marked);
    ASSERT_GT(size.v, 0);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.h, size.v);
    HDCstruct* dc = GDIcreateSurfaceDC(kHDCwindow, s);
    paintmenu(dc, bar->titles()[n].record, marked);
    EXPECT_TRUE(golden::matches(dc, name, {40, 60})) << name;
    GDIdeleteSurfaceDC(dc);
    cairo_surface_destroy(s);
  }
}

TEST_F(MenuBar, AClickOnATitleAndOnALineRunsItsMethod) {
  // The click that opens Reports is the platform's event; the click on its
  // second line waits in the queue for the menu.
  click(ontitle(2));
  SDL_Event first;
  ASSERT_EQ(SDL_PollEvent(&first), 1);
  click(online(2, 2));
  wndevents::dispatch(first);
  EXPECT_EQ(order(1), 2);
  EXPECT_EQ(order(0), 0);
  EXPECT_EQ(bar->opentitle(), -1);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  // A click on a disabled line picks nothing; Escape closes the menu.
  push(button(SDL_MOUSEBUTTONDOWN, bar->oswindow()->id(), ontitle(1).h, ontitle(1).v));
  SDL_Event again;
  ASSERT_EQ(SDL_PollEvent(&again), 1);
  click(online(1, 4));
  push(key(SDLK_ESCAPE));
  wndevents::dispatch(again);
  EXPECT_EQ(order(0), 0);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST_F(MenuBar, KeysOpenTheBarAndPickALine) {
  struct play {
    const char* what;
    std::vector<SDL_Event> events;  // the first opens the bar
    int64_t orders, reports;
  };
  const std::vector<play> plays = {
      {"F10, Right to Orders, Return on its first line", {key(SDLK_F10), key(SDLK_RIGHT), key(SDLK_RETURN)}, 1, 0},
      {"Alt and R, Down to the second line", {key(SDLK_r, KMOD_LALT), key(SDLK_DOWN), key(SDLK_RETURN)}, 1, 2},
      {"Alt and O, Left goes round to Reports", {key(SDLK_o, KMOD_LALT), key(SDLK_LEFT), key(SDLK_LEFT), key(SDLK_RETURN)}, 1, 21},
      {"Alt and R, the letter P of Print", {key(SDLK_r, KMOD_LALT), key(SDLK_p)}, 1, 212},
      {"F10 and Escape", {key(SDLK_F10), key(SDLK_ESCAPE), key(SDLK_RETURN)}, 1, 212},
  };
  for (const play& p : plays) {
    for (const SDL_Event& e : p.events) push(e);
    dispatchone();
    EXPECT_EQ(order(0), p.orders) << p.what;
    EXPECT_EQ(order(1), p.reports) << p.what;
  }
  // Alt with a letter no title has is left to the windows.
  EXPECT_FALSE(bar->take(key(SDLK_q, KMOD_LALT)));
  // Ctrl keys are the shortcuts', not the bar's.
  EXPECT_FALSE(bar->take(key(SDLK_r, KMOD_LCTRL)));
}

TEST_F(MenuBar, ShortcutTextsAndLetters) {
  EXPECT_EQ(shortcuttext(makekey(static_cast<uchar>('z'), 0, 0, 1)), "Ctrl+Z");
  EXPECT_EQ(shortcuttext(makekey(static_cast<uchar>('n'), 1, 1, 1)), "Ctrl+Alt+Shift+N");
  EXPECT_EQ(shortcuttext(makekey(static_cast<vchar>(5), 0, 0, 0)), "F5");
  EXPECT_EQ(shortcuttext(qkey{}), "");
  std::string taken;
  EXPECT_EQ(mnemonicof("File", taken), 0u);
  EXPECT_EQ(mnemonicof("Format", taken), 1u);
  EXPECT_EQ(mnemonicof("--", taken), std::string::npos);
  EXPECT_EQ(taken, "FO");
}

TEST_F(MenuBar, ABarTooWideLosesItsLastMenus) {
  // Many user menus: the bar keeps what fits in the screen's width less
  // 40 pixels, from the left.
  for (int i = 0; i < 60; i++) {
    fmtref cls = menuclass("Wide" + std::to_string(i), "Wide title " + std::to_string(i), {{"a"}});
    ASSERT_EQ(cls.dofcmd(50, nullptr), 0);
  }
  qmenu::mbardraw(1);
  const auto& titles = bar->titles();
  ASSERT_FALSE(titles.empty());
  qrect screen;
  doGetMainScreen(&screen);
  EXPECT_LE(titles.back().r.right + 1, screen.right - screen.left + 1 - 40);
  EXPECT_LT(titles.size(), qmenu::installed().size());
  EXPECT_EQ(titles.front().text, "Edit");
}

}  // namespace
