// The menu-line command: choosing a line runs its method on the main stack
// (or has the installed menu handle the click), shift held alone in the
// development environment opens the method for editing instead, a disabled
// command does nothing, and a line whose method only calls a built-in
// command number is recognised as that command when it is available.

#include <string>
#include <vector>

#include "core/iface/appsvc.h"
#include "core/util/keys.h"
#include "engine/method/handlers.h"
#include "engine/tests/flowfixture.h"
#include "engine/tqcudmenu.h"

namespace {

using namespace flowtest;

char gMenuStore;
menuinst* const kMenu = reinterpret_cast<menuinst*>(&gMenuStore);

// A menu layer and method editor that record what they are asked.
class fakemenus : public menulineservice {
 public:
  classref menuclass(menuinst*) override { return cls; }
  int16_t doclick(menuinst* menu, int32_t, short line) override {
    calls.push_back("click " + std::to_string(line) + (menu == kMenu ? "" : " ?") + " running " +
                    std::to_string(gInUserMenuMethod.load()));
    return 0;
  }
  bool eventmethod(menuinst*, int32_t, short line, classref& c, short& owner, short& method) override {
    if (line != eventline) return false;
    c = cls;
    owner = 0;
    method = 5;
    return true;
  }
  int16_t editmethod(const classref& c, short owner, short method, menuinst*, int32_t) override {
    calls.push_back("edit " + std::to_string(c.cls) + "/" + std::to_string(owner) + "/" + std::to_string(method));
    return 0;
  }
  bool commandavailable(int32_t number) override { return number != 9; }

  fmtref cls;
  short eventline = -1;
  std::vector<std::string> calls;
};

class developing : public appservice {
 public:
  bool isdevelopment() override { return true; }
};

class MenuLines : public FlowFixture {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    menus.cls = ref;
    previousmenus = setmenulineservice(&menus);
    EXPECT_EQ(storetext(2, "set a to a+1"), "");
  }
  void TearDown() override {
    setmenulineservice(previousmenus);
    // Only a test that installed its own service puts the one before back:
    // the service the binary runs with stays for the tests after this one.
    if (developed) setappservice(previousapp);
    FlowFixture::TearDown();
  }
  void develop() {
    previousapp = setappservice(&ide);
    developed = true;
  }

  // Executes a menu-line command for line 2 chosen with a key, then runs
  // the main stack; the value of a afterwards.
  double choose(const qkey& key, bool disabled = false, short line = 2) {
    resetvars();
    auto* c = new tqcUdmenu(ref, line);
    c->setkey(key);
    if (disabled) {
      EXPECT_EQ(c->setdisable(), 1);
    }
    c->exec();
    int32_t code = 0;
    str255 text;
    mainStack->exec1(nullptr, nullptr, code, text);
    return num("a");
  }

  fakemenus menus;
  menulineservice* previousmenus = nullptr;
  developing ide;
  appservice* previousapp = nullptr;
  bool developed = false;
};

TEST_F(MenuLines, ChoosingALineRunsItsMethodUnlessShiftAloneOrDisabled) {
  struct testcase {
    const char* what;
    qkey key;
    bool disabled;
    short line;
    double a;
  };
  const testcase cases[] = {
      {"plain", makekey(uchar{0}, 0, 0, 0), false, 2, 1},
      {"shift with a function key", makekey(vkF1, 1, 0, 0), false, 2, 1},
      {"shift with control", makekey(uchar{0}, 1, 0, 1), false, 2, 1},
      {"shift alone outside the development environment", makekey(uchar{0}, 1, 0, 0), false, 2, 0},
      {"disabled", makekey(uchar{0}, 0, 0, 0), true, 2, 0},
      {"no line", makekey(uchar{0}, 0, 0, 0), false, -1, 0},
  };
  for (const testcase& c : cases) EXPECT_EQ(choose(c.key, c.disabled, c.line), c.a) << c.what;
  EXPECT_TRUE(menus.calls.empty());
}

TEST_F(MenuLines, ShiftAloneInTheDevelopmentEnvironmentOpensTheMethodInstead) {
  develop();
  EXPECT_EQ(choose(makekey(uchar{0}, 1, 0, 0)), 0);
  EXPECT_EQ(menus.calls, (std::vector<std::string>{"edit 7/2/0"}));
  // A function key with shift runs the line.
  EXPECT_EQ(choose(makekey(vkF16, 1, 0, 0)), 1);
  EXPECT_EQ(menus.calls.size(), 1u);

  // Without a method editor the request is not dropped silently.
  setmenulineservice(nullptr);
  threadGMvars::current().errcode = 0;
  EXPECT_EQ(choose(makekey(uchar{0}, 1, 0, 0)), 0);
  EXPECT_EQ(threadGMvars::current().errcode, 100000 + kErrCmdUnavailable);
}

TEST_F(MenuLines, AnInstalledMenuHandlesTheClickAndADuplicateKeepsTheState) {
  auto* c = new tqcUdmenu(kMenu, 3);
  EXPECT_EQ(c->cref.cls, ref.cls);
  c->setkey(makekey(vkF16, 1, 0, 0));
  tqcmd* d = c->dup();
  c->exec();
  EXPECT_EQ(menus.calls, (std::vector<std::string>{"click 3 running 1"}));
  EXPECT_EQ(gInUserMenuMethod.load(), 0);
  auto* u = static_cast<tqcUdmenu*>(d);
  EXPECT_EQ(u->kind, kCmdUdmenu);
  EXPECT_EQ(u->menu, kMenu);
  EXPECT_EQ(u->line, 3);
  EXPECT_EQ(u->key.getvchar(), vkF16);
  u->setparms(4, 0, 0);
  EXPECT_EQ(u->setdisable(), 1);
  tqcmd* e = u->dup();
  EXPECT_EQ(static_cast<tqcUdmenu*>(e)->line, 4);
  EXPECT_EQ(static_cast<tqcUdmenu*>(e)->disabled, 1);
  delete u;
  e->exec();  // disabled: nothing
  EXPECT_EQ(menus.calls.size(), 1u);
}

TEST_F(MenuLines, ALineThatOnlyCallsABuiltInCommandIsThatCommand) {
  // The line's own method: owner identifier = line, method 0.
  auto storeline = [&](short owner, const std::string& text) {
    EXPECT_EQ(storetext(9, text), "");
    instfmt cls(ref);
    seqnrec1 rec;
    ASSERT_TRUE(cls.getseqnrec1(0, 9, rec));
    while (cls.getscnt(owner) <= 0) ASSERT_GE(cls.insert(owner, 0), 0);
    cls.setsqnum(owner, 0);
    ASSERT_EQ(cls.setseqnrec(rec, 1), 0);
  };
  storeline(3, "call 11005");
  storeline(4, "call 11009");
  storeline(6, "call 11005\nset a to 1");
  struct testcase {
    short line;
    qkey key;
    bool yes;
    int32_t number;
  };
  const testcase cases[] = {
      {3, qkey{}, true, 5},
      {3, makekey(vkF1, 1, 0, 0), true, 5},
      {3, makekey(uchar{0}, 1, 0, 0), false, 0},  // shift without a function key
      {4, qkey{}, false, 0},                      // command 9 is not available now
      {6, qkey{}, false, 0},                      // the method does more
      {8, qkey{}, false, 0},                      // no method
  };
  for (const testcase& c : cases) {
    tqcUdmenu m(ref, c.line);
    m.setkey(c.key);
    int32_t number = -1;
    EXPECT_EQ(m.isgnum(number), c.yes) << c.line;
    EXPECT_EQ(number, c.number) << c.line;
  }
  // The menu's event method for the line is the method point when it has one.
  menus.eventline = 3;
  EXPECT_EQ(storetext(5, "call 11007"), "");
  tqcUdmenu viamenu(kMenu, 3);
  int32_t number = 0;
  EXPECT_TRUE(viamenu.isgnum(number));
  EXPECT_EQ(number, 7);
  // Without the command-number test every command counts as unavailable.
  setmenulineservice(nullptr);
  tqcUdmenu plain(ref, 3);
  EXPECT_FALSE(plain.isgnum(number));
  EXPECT_EQ(number, 0);
}

}  // namespace
