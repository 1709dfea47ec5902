// A window's menu bar field: its titles enabled and disabled through the
// menus' notation, a disabled title keeping its state as titles before it
// go, and the shortcut keys of its menus (not of a disabled title's).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/classdir.h"
#include "menus/menuinst.h"
#include "menus/wndbars.h"
#include "windows/tests/windowsfx.h"
#include "windows/wndopen.h"
#include "library/wrhead.h"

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

}  // namespace
