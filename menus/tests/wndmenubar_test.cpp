// A window's menu bar field: its titles enabled and disabled through the
// menus' notation, a disabled title keeping its state as titles before it
// go, and the shortcut keys of its menus (not of a disabled title's).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/classdir.h"
#include "menus/menuinst.h"
#include "menus/tests/sdlevents.h"
#include "menus/wndbars.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/wndfx.h"
#include "platform/wndevents.h"
#include "windows/tests/windowsfx.h"
#include "windows/wndopen.h"
#include "library/wrhead.h"
#include "platform/gdicolor.h"
#include "windows/wrprops.h"

namespace {

using windowstest::fieldsfx;

class WindowMenubar : public fieldsfx {
 protected:
  void SetUp() override {
    fieldsfx::SetUp();
    for (const char* name : {"Alpha", "Beta", "Gamma"}) {
      int32_t cls = 0;
      ASSERT_EQ(classdir(host.get()).insert(str255(name, kCsetNative), kFmtMenu, cls), 0);
      const std::string c = std::string("$clib.$classes.") + name;
      run("do " + c + ".$title.$assign('" + name + "')\ndo " + c + ".$objs.$add('Go " + name + "')");
      method(cls, 1, "$event", std::string("on event 5\nset #S1 to '") + name + "'");
    }
    // Beta's line has Ctrl+B, Gamma's Ctrl+G.
    run("do $clib.$classes.Beta.$objs.1.$shortcut.$assign(65536+66)\n"
        "do $clib.$classes.Gamma.$objs.1.$shortcut.$assign(65536+71)");
    classholder cls(fmtref{host.get(), win});
    lsttype* list = wrhead::makewmenus(*cls.get());
    ASSERT_NE(list, nullptr);
    for (const char* name : {"Alpha", "Beta", "Gamma"}) {
      int32_t line = 0;
      ASSERT_EQ(list->insline(line), 0);
      fldval v;
      v.setchar(str255(name, kCsetNative), 0);
      list->putcval(line, 1, v);
    }
    wrhead::menuschanged(*cls.get());
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
};

TEST_F(WindowMenubar, TitlesAreEnabledThroughTheMenusAndTheirKeysRunTheirLines) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  auto* bar = dynamic_cast<tqfWndMenubar*>(w->getmenubarfield());
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->count(), 3);
  const std::string gamma = "$root.$windows.w1.$menuclasses.Gamma";
  EXPECT_EQ(run("set n to " + gamma + ".$enabled").n, 1);
  EXPECT_EQ(run("set n to " + gamma + ".$enabled.$assign(0)").n, 1);
  EXPECT_FALSE(bar->isMenuEnabled(3));
  EXPECT_EQ(run("set n to " + gamma + ".$enabled").n, 0);
  log();
  // A disabled title's keys do nothing; an enabled one's run its line.
  EXPECT_EQ(bar->shortcut(makekey(static_cast<uchar>('g'), 0, 0, 1)), nullptr);
  tqcmd* beta = bar->shortcut(makekey(static_cast<uchar>('b'), 0, 0, 1));
  ASSERT_NE(beta, nullptr);
  beta->exec();
  EXPECT_EQ(log(), "Beta");
  EXPECT_TRUE(bar->needsKey(makekey(static_cast<uchar>('b'), 0, 0, 1)));
  EXPECT_FALSE(bar->needsKey(makekey(static_cast<uchar>('b'), 0, 0, 0)));
  // The second title goes: the third keeps its disabled state at 2.
  menuinst* second = bar->menus()[1];
  ASSERT_TRUE(bar->delMenu(second));
  ASSERT_EQ(bar->count(), 2);
  EXPECT_TRUE(bar->isMenuEnabled(1));
  EXPECT_FALSE(bar->isMenuEnabled(2));
  EXPECT_EQ(run("set n to " + gamma + ".$enabled.$assign(1)").n, 1);
  EXPECT_TRUE(bar->isMenuEnabled(2));
}

// While a title's menu is open, Right opens the next title's and the mouse
// on another title opens that one's; a disabled title opens nothing, and
// a press on it holds the mouse until it moves on to an enabled title.
TEST_F(WindowMenubar, TheMenusOpenFromTitleToTitle) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  auto* bar = dynamic_cast<tqfWndMenubar*>(w->getmenubarfield());
  ASSERT_NE(bar, nullptr);
  OSwindow* os = w->getwnd()->window();
  ASSERT_NE(os, nullptr);
  // A point of title n of the bar (dv, dh into it) in the platform window.
  const auto intitle = [&](int16_t n, int32_t dv, int32_t dh) {
    int32_t h = 0;
    while (bar->ptToMenu(qpoint{4, h}) != n) ++h;
    qpoint p{dv, h + dh};
    WNDmapWindowPoint(bar->hwnd(), kHWNDscreen, &p);
    const qrect b = os->bounds();
    return qpoint{p.v - b.top, p.h - b.left};
  };
  const auto over = [&](int16_t n) {
    const qpoint p = intitle(n, 6, 6);
    return menutest::motion(os->id(), p.h, p.v);
  };
  EXPECT_EQ(bar->titleat(qpoint{-100, -100}), -1);
  // The title whose menu shows is drawn selected, the others not.
  const auto shade = [&](int16_t n) {
    const qpoint p = intitle(n, 2, 1);
    return wndfx::pixel(os, p.h, p.v);
  };
  wndevents::updateWindows();
  const uint32_t plain = shade(2);
  bar->setopentitle(2);
  EXPECT_NE(shade(2), plain);
  EXPECT_EQ(shade(3), plain);
  log();
  for (SDL_Keycode k : {SDLK_RIGHT, SDLK_RETURN}) menutest::push(menutest::key(k));
  EXPECT_TRUE(bar->popmenu(1));
  EXPECT_EQ(log(), "Beta") << "Right, and Return on its first line";
  EXPECT_EQ(bar->opentitle(), 0) << "no title stays selected";
  EXPECT_EQ(shade(2), plain);
  menutest::push(over(3));
  for (SDL_Keycode k : {SDLK_DOWN, SDLK_RETURN}) menutest::push(menutest::key(k));
  EXPECT_TRUE(bar->popmenu(1));
  EXPECT_EQ(log(), "Gamma") << "the mouse on Gamma's title";
  bar->enable(2, 0);
  menutest::push(menutest::key(SDLK_RIGHT));
  EXPECT_FALSE(bar->popmenu(1)) << "a disabled title ends it";
  EXPECT_EQ(log(), "");
  // A press on the disabled title opens nothing; moved on to Gamma, its
  // menu opens.
  qpoint press{6, 0};
  while (bar->ptToMenu(press) != 2) ++press.h;
  press.h += 4;
  qkey k = makekey();
  EXPECT_TRUE(bar->mouse(bar->hwnd(), kWMlButtonDown, &k, &press, 1));
  EXPECT_EQ(log(), "");
  EXPECT_TRUE(WNDhasCapture(bar->hwnd(), kCaptureMouse));
  qpoint gamma{6, 0};
  while (bar->ptToMenu(gamma) != 3) ++gamma.h;
  for (SDL_Keycode k : {SDLK_DOWN, SDLK_RETURN}) menutest::push(menutest::key(k));
  gamma.h += 4;
  EXPECT_TRUE(bar->mouse(bar->hwnd(), kWMmouseMove, &k, &gamma, 1));
  EXPECT_EQ(log(), "Gamma");
  EXPECT_FALSE(WNDhasCapture(bar->hwnd(), kCaptureMouse));
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// The window's menus read and set through the window: names of the
// window's library's menu classes and "*" and a program menu's number
// mixed, names that find nothing and names already on the bar left out;
// the list reads as it was given, and the same text again changes
// nothing.
TEST_F(WindowMenubar, TheWindowsMenusAreReadAndSetThroughItsBar) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  auto* bar = dynamic_cast<tqfWndMenubar*>(w->getmenubarfield());
  ASSERT_NE(bar, nullptr);
  const std::string menus = "$root.$windows.w1.$windowmenus";
  EXPECT_EQ(run("set s to " + menus).s, "Alpha,Beta,Gamma");
  EXPECT_EQ(run("set n to " + menus + ".$assign('Gamma,*103,Alpha,Gamma,Nothing')").n, 1);
  ASSERT_EQ(bar->count(), 3);
  EXPECT_EQ(bar->titletext(1), "Gamma");
  EXPECT_EQ(bar->programposition(103), 2);
  EXPECT_EQ(bar->titletext(3), "Alpha");
  EXPECT_EQ(run("set s to " + menus).s, "Gamma,*103,Alpha,Gamma,Nothing") << "read as it was given";
  const std::vector<menuinst*> before = bar->menus();
  EXPECT_EQ(run("set n to " + menus + ".$assign('Gamma,*103,Alpha,Gamma,Nothing')").n, 1);
  EXPECT_EQ(bar->menus(), before) << "the same text changes nothing";
  EXPECT_EQ(run("set n to " + menus + ".$assign('')").n, 1);
  EXPECT_EQ(bar->count(), 0);
}

// The window's edge style of its menu bar takes room at the bar's bottom
// and draws its lines there: style 3 one line in system colour 21 along
// the bottom and one in 52 above it.
TEST_F(WindowMenubar, TheEdgeStyleDrawsItsLinesAlongTheBarsBottom) {
  struct edgecase {
    int32_t style, width;
    uint32_t bottom, above;
  };
  for (const edgecase& c : {edgecase{3, 2, 0x80000015, 0x80000034}, edgecase{6, 2, 0x80000036, 0x80000034},
                            edgecase{1, 1, 0x80000034, 0}}) {
    SCOPED_TRACE(c.style);
    {
      classholder cls(fmtref{host.get(), win});
      wrprops::setheadlong(*cls.get(), wrprops::kColMenuBarEdge, c.style);
      ASSERT_EQ(host->save(win, nullptr), 0);
    }
    tqfWndopen* w = open("w1");
    ASSERT_NE(w, nullptr);
    auto* bar = dynamic_cast<tqfWndMenubar*>(w->getmenubarfield());
    ASSERT_NE(bar, nullptr);
    qrect outer, client;
    bar->getHwndRect(&outer);
    WNDgetClientRect(bar->hwnd(), &client);
    EXPECT_EQ((outer.bottom - outer.top) - (client.bottom - client.top), c.width) << "the edge's room";
    wndevents::updateWindows();
    OSwindow* os = w->getwnd()->window();
    ASSERT_NE(os, nullptr);
    qpoint at{outer.bottom - outer.top, 40};
    WNDmapWindowPoint(bar->hwnd(), kHWNDscreen, &at);
    const qrect b = os->bounds();
    const auto shade = [&](int32_t up) { return wndfx::pixel(os, at.h - b.left, at.v - b.top - up); };
    EXPECT_EQ(shade(0), GDIresolveColor(c.bottom) & 0xFFFFFF);
    if (c.above != 0) {
      EXPECT_EQ(shade(1), GDIresolveColor(c.above) & 0xFFFFFF);
    }
    run("close window w1");
  }
}

}  // namespace
