// The preferences command: the tasks whose class has a preferences method
// are listed as they are made and leave the list when they go, and the
// command runs the preferences method of the task its menu item chooses.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/prefsmenu.h"
#include "app/tests/rootfixture.h"
#include "engine/method/gnum.h"
#include "ide/propinsp.h"
#include "menus/qmenu.h"
#include "platform/tqwnd.h"

namespace {

class PrefsMenu : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    ASSERT_EQ(classdir(host.get()).insert(str255("Offers", kCsetNative), kFmtTask, offers), 0);
    storetext(host.get(), offers, 0, 0, "$prefs", "set #S1 to concat(#S1,$thisinst.$name,';')");
    ASSERT_EQ(classdir(host.get()).insert(str255("Plain", kCsetNative), kFmtTask, plain), 0);
    storetext(host.get(), plain, 0, 0, "$other", "set #S1 to concat(#S1,'plain;')");
    run("set #S1 to ''");
  }
  void addtask(const char* cls, const char* name) {
    run(std::string("make r refer to $root.$tasks.$add('") + cls + "','" + name + "')");
    ASSERT_NE(taskof(name), nullptr) << name;
  }
  static appinst* taskof(const char* name) {
    return appinst::find(kInstTask, locptype{}, str255(name, kCsetNative), 0);
  }
  // The names of the listed tasks of the host library, oldest first.
  std::string listed() {
    std::string names;
    for (appinst* t : prefsTasks()) {
      str255 name;
      t->getname(name);
      names += std::string(name.view()) + ";";
    }
    return names;
  }
  // Runs command 4000 for menu and item; what the preferences methods
  // logged.
  std::string choose(int32_t menu, int32_t item, int16_t expected = 0) {
    run("set #S1 to ''");
    tqcGnum cmd(4000);
    cmd.setparms(4000, menu, item);
    EXPECT_EQ(cmd.run(), expected) << menu << "/" << item;
    return run("set s to #S1").s;
  }

  int32_t offers = 0;
  int32_t plain = 0;
};

TEST_F(PrefsMenu, OnlyTasksWithAPreferencesMethodAreListedWhileTheyLive) {
  addtask("Offers", "a1");
  addtask("Plain", "p1");
  addtask("Offers", "a2");
  EXPECT_EQ(listed(), "a1;a2;");
  run("set n to $root.$tasks.$remove($root.$tasks.a1)");
  EXPECT_EQ(taskof("a1"), nullptr);
  EXPECT_EQ(listed(), "a2;");
}

// At runtime the application menu's own item chooses the oldest task and
// submenu item n the n-th; an item beyond the list does nothing.
TEST_F(PrefsMenu, TheCommandRunsThePreferencesOfTheChosenTask) {
  addtask("Offers", "a1");
  addtask("Plain", "p1");
  addtask("Offers", "a2");
  const struct {
    int32_t menu;
    int32_t item;
    std::string ran;
  } cases[] = {
      {0, 0, "a1;"},
      {kPrefsSubmenu, 1, "a1;"},
      {kPrefsSubmenu, 2, "a2;"},
      {kPrefsSubmenu, 3, ""},
      {kPrefsSubmenu, 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(choose(c.menu, c.item), c.ran) << c.menu << "/" << c.item;
  // With no task listed the command does nothing.
  run("set n to $root.$tasks.$remove($root.$tasks.a1)\nset n to $root.$tasks.$remove($root.$tasks.a2)");
  EXPECT_EQ(choose(0, 0), "");
}

// In the development environment the application menu's own item and the
// submenu's first one open the environment's options: the inspector shows
// the program's preferences and comes to the front. Submenu item n chooses
// task n - 1.
TEST_F(PrefsMenu, TheEnvironmentsOptionsComeFirstInTheDevelopmentEnvironment) {
  addtask("Offers", "a1");
  addtask("Offers", "a2");
  app->rtonly = 0;
  const struct {
    int32_t menu;
    int32_t item;
    std::string ran;
    bool options;
  } cases[] = {
      {0, 0, "", true},
      {kPrefsSubmenu, 1, "", true},
      {kPrefsSubmenu, 2, "a1;", false},
      {kPrefsSubmenu, 3, "a2;", false},
      {kPrefsSubmenu, 4, "", false},
  };
  for (const auto& c : cases) {
    delete gPropInspector;
    EXPECT_EQ(choose(c.menu, c.item), c.ran) << c.menu << "/" << c.item;
    ASSERT_EQ(gPropInspector != nullptr, c.options) << c.menu << "/" << c.item;
    if (!c.options) continue;
    ASSERT_EQ(gPropInspector->objects().size(), 1u);
    EXPECT_EQ(std::string(gPropInspector->objects()[0].name.view()), "$root.$prefs");
    EXPECT_EQ(tqwnd::topWindow(), gPropInspector->getwnd());
  }
  delete gPropInspector;
  app->rtonly = 1;
}

// The application menu's preferences line: at runtime enabled once a task
// is listed, with a submenu of the tasks once two are; in the development
// environment always enabled, with a submenu once one is, headed by the
// environment's options. The submenu's items, named after their task's
// library, run the command for their place; the line follows tasks that
// come and go.
TEST_F(PrefsMenu, ThePreferencesLineAndItsSubmenuFollowTheTasks) {
  mhanreset();
  qmenu appmenu;
  ASSERT_TRUE(appmenu.open(kMenuApplication, static_cast<int32_t>(0)));
  // The submenu's items, as "text>command parameter 3" (none: "").
  auto submenu = [&] {
    qmenu sub;
    if (!appmenu.gethier(4000, sub)) return std::string();
    std::string out;
    mhantype* r = qmenu::record(sub.index());
    for (int16_t i = 1; i <= r->linecount(); ++i) {
      str255 text;
      sub.gettext(r->lines[i].id, text);
      std::unique_ptr<tqcmd> cmd(mbarcmd(r, i, qkey{}, 0));
      auto* gnum = dynamic_cast<tqcGnum*>(cmd.get());
      out += std::string(text.view()) + ">" +
             (gnum && gnum->number == 4000 && gnum->parm2 == kPrefsSubmenu ? std::to_string(gnum->parm3) : "?") + " ";
    }
    return out;
  };
  str255 line;
  appmenu.gettext(4000, line);
  EXPECT_EQ(std::string(line.view()), "Preferences...");
  EXPECT_FALSE(appmenu.isenabled(4000));
  EXPECT_EQ(submenu(), "");
  addtask("Offers", "a1");
  EXPECT_TRUE(appmenu.isenabled(4000));
  EXPECT_EQ(submenu(), "") << "one task: the line chooses it";
  addtask("Offers", "a2");
  EXPECT_EQ(submenu(), "host.lbs>1 host.lbs>2 ");
  // A task names its own line by its method $prefstext.
  int32_t named = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Named", kCsetNative), kFmtTask, named), 0);
  storetext(host.get(), named, 0, 0, "$prefs", "set #S1 to concat(#S1,'named;')");
  storetext(host.get(), named, 0, 1, "$prefstext", "Return 'Mine'");
  addtask("Named", "n1");
  EXPECT_EQ(submenu(), "host.lbs>1 host.lbs>2 Mine>3 ");
  run("set n to $root.$tasks.$remove($root.$tasks.n1)");
  EXPECT_EQ(submenu(), "host.lbs>1 host.lbs>2 ");
  app->rtonly = 0;
  appmenu.rebuild();
  EXPECT_EQ(submenu(), "zemra>1 host.lbs>2 host.lbs>3 ");
  EXPECT_EQ(choose(kPrefsSubmenu, 3), "a2;");
  run("set n to $root.$tasks.$remove($root.$tasks.a1)\nset n to $root.$tasks.$remove($root.$tasks.a2)");
  EXPECT_EQ(submenu(), "");
  EXPECT_TRUE(appmenu.isenabled(4000));
  app->rtonly = 1;
  appmenu.rebuild();
  EXPECT_FALSE(appmenu.isenabled(4000));
  delete gPropInspector;
  appmenu.close();
  mhanreset();
}

}  // namespace
