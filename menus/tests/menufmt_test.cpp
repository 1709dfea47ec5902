// The properties of menu lines beyond text and states, as methods reach
// them through a menu class and through an installed menu: access levels,
// shortcut slots and their rules, styles, help, cascades, lines added and
// removed; and the conversions of shortcut keys.

#include "menus/menufmt.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/text/strxxx.h"
#include "engine/method/instfmt.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "library/appfmt.h"
#include "library/classobjs.h"
#include "library/classdir.h"
#include "app/qappn.h"
#include "core/util/resources.h"
#include "library/tqiappfmt.h"
#include "library/inherit.h"
#include "menus/menuinst.h"
#include "menus/qmenu.h"
#include "menus/tests/menufixture.h"

namespace {

// A shell whose user level the test sets.
class levelshell : public menutest::shellsvc {
 public:
  int16_t userlevel(const classref&) override { return level; }
  int16_t level = 0;
};

class MenuLines : public menutest::withprobe<menutest::MenuInstances> {
 protected:
  void SetUp() override {
    MenuInstances::SetUp();
    setmenushellservice(&levels);
    menu = menuclass("Orders", "Orders", {{"New"}, {"Save"}, {"Print"}});
    sub = menuclass("More", "More", {{"One"}, {"Two"}});
    name(menu, {"New", "Save", "Print"});
    name(sub, {"One", "Two"});
    makeprobe();
  }
  void TearDown() override {
    if (inst != nullptr) inst->forceclose(0);
    MenuInstances::TearDown();
  }
  // Names the lines of a class.
  void name(const fmtref& cls, const std::vector<std::string>& names) { menutest::namelines(lib.get(), cls, names); }
  // The line of an instance's record with that id.
  static const mhanline* recordline(const menuinst* m, int32_t id) {
    const mhantype* r = qmenu::record(m->platformmenu().index());
    if (r == nullptr) return nullptr;
    const int16_t n = r->findline(id);
    return n != 0 ? &r->lines[static_cast<size_t>(n)] : nullptr;
  }

  levelshell levels;
  fmtref menu, sub;
};

const std::string kLine = "$clib.$classes.Orders.$objs.Save";

TEST_F(MenuLines, AClassLinesPropertiesAreKeptByTheLibrary) {
  const struct {
    std::string assign, expect;
  } cases[] = {
      {".$access.$assign('25')", "1"},
      {".$cascade.$assign('More')", "1"},
      {".$helptext.$assign('Saves the order')", "1"},
      {".$helpid.$assign(77)", "1"},
      {".$fontstyle.$assign(3)", "1"},
      {".$paneicon.$assign(2147483647)", "1"},
  };
  for (const auto& c : cases) EXPECT_EQ(value("Return " + kLine + c.assign), c.expect) << c.assign;
  const struct {
    std::string read, expect;
  } reads[] = {
      {".$access", "25"},         {".$cascade", "More"}, {".$helptext", "Saves the order"},
      {".$helpid", "77"},         {".$fontstyle", "3"},  {".$paneicon", std::to_string(0x0FFFFFFF)},
  };
  for (const auto& r : reads) EXPECT_EQ(value("Return " + kLine + r.read), r.expect) << r.read;
  // A line with a cascade takes no shortcut.
  EXPECT_EQ(value("Return " + kLine + ".$commandkey.$canassign"), "0");
  EXPECT_EQ(value("Return $clib.$classes.Orders.$objs.New.$commandkey.$canassign"), "1");
  // The menu's own head.
  EXPECT_EQ(value("Return $clib.$classes.Orders.$access.$assign('1')"), "1");
  EXPECT_EQ(value("Return $clib.$classes.Orders.$access"), "1");
}

TEST_F(MenuLines, ShortcutSlotsFollowTheirModifierRules) {
  const std::string line = "$clib.$classes.Orders.$objs.New";
  const int32_t p = 'P';
  const struct {
    const char* slot;
    int32_t number;
    const char* answer;
  } cases[] = {
      // Shift alone with a character: slot 0 needs control, the others
      // take control, alt or control and shift.
      {"$shortcut", 0x20000 + p, "0"},
      {"$shortcut2", 0x20000 + p, "0"},
      {"$shortcut", 0x10000 + p, "1"},
      {"$shortcut2", 0x40000 + p, "1"},
      {"$shortcut", 0x40000 + p, "0"},
      {"$shortcut", 0x10000 + 0x40000 + p, "1"},
      {"$shortcut2", 0x10000 + 0x40000 + p, "0"},
      // Control with a function key: not on slot 0.
      {"$shortcut", 0x10000 + 5, "0"},
      {"$shortcut3", 0x10000 + 5, "1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(value("Return " + line + "." + c.slot + ".$assign(" + std::to_string(c.number) + ")"), c.answer)
        << c.slot << " " << std::hex << c.number;
  EXPECT_EQ(value("Return " + line + ".$shortcut"), std::to_string(0x10000 + 0x40000 + p));
  EXPECT_EQ(value("Return " + line + ".$shortcut2"), std::to_string(0x40000 + p));
  EXPECT_EQ(value("Return " + line + ".$shortcut3"), std::to_string(0x10000 + 5));
  // The key named goes into every slot that takes it, with slot 0's
  // modifiers; then the modifiers change.
  EXPECT_EQ(value("Return " + line + ".$commandkey.$assign('n')"), "1");
  EXPECT_EQ(value("Return " + line + ".$commandkey"), "N");
  EXPECT_EQ(value("Return " + line + ".$commandmodifiers"), std::to_string(0x10000 + 0x40000));
  EXPECT_EQ(value("Return " + line + ".$commandmodifiers.$assign(" + std::to_string(0x10000 + 0x20000) + ")"), "1");
  EXPECT_EQ(value("Return " + line + ".$shortcut"), std::to_string(0x10000 + 0x20000 + 'N'));
}

TEST_F(MenuLines, AnInstalledMenusLinesChangeInItsOwnCopy) {
  menuinst* m = openat(menu, menuinst::kFirstUser);
  ASSERT_NE(m, nullptr);
  const std::string objs = "$root.$menus.Orders.$objs";
  EXPECT_EQ(value("Return " + objs + ".Save.$text.$assign('Saveas [k]')"), "1");
  EXPECT_EQ(value("Return " + objs + ".2.$name"), "Saveas");
  EXPECT_EQ(value("Return " + objs + ".Saveas.$commandkey.$assign('K')"), "1");
  ASSERT_NE(recordline(m, 2), nullptr);
  EXPECT_EQ(std::string(recordline(m, 2)->text.view()), "Saveas [k]");
  EXPECT_EQ(recordline(m, 2)->key.character, 'K');
  EXPECT_TRUE(recordline(m, 2)->key.iscontrol());
  // The class keeps its own line.
  EXPECT_EQ(value("Return $clib.$classes.Orders.$objs.2.$text"), "Save");
  // A line added with its text only is disabled and unchecked; one added
  // after a line goes there; removing takes the line out of the menu.
  EXPECT_EQ(value("Return " + objs + ".$add('Quit').$name"), "Quit");
  EXPECT_EQ(value("Return " + objs + ".Quit.$enabled"), "0");
  EXPECT_EQ(value("Return " + objs + ".$addafter(" + objs + ".New,'Open',1,1).$name"), "Open");
  EXPECT_EQ(lines(m), (std::vector<std::string>{"1:New", "2:Open*", "3:Saveas [k]", "4:Print", "5:Quit!"}));
  EXPECT_EQ(value("Return " + objs + ".$remove(" + objs + ".Open)"), "1");
  EXPECT_EQ(lines(m), (std::vector<std::string>{"1:New", "2:Saveas [k]", "3:Print", "4:Quit!"}));
  // While rebuilding is deferred the record stays as it is.
  EXPECT_EQ(value("Return $root.$menus.Orders.$deferbuild.$assign(1)"), "1");
  EXPECT_EQ(value("Return " + objs + ".$remove(" + objs + ".Quit)"), "1");
  EXPECT_EQ(lines(m).size(), 4u);
  EXPECT_EQ(value("Return $root.$menus.Orders.$deferbuild.$assign(0)"), "1");
  EXPECT_EQ(lines(m).size(), 3u);
}

TEST_F(MenuLines, AccessLevelsAndCascadesShapeTheMenu) {
  EXPECT_EQ(value("Return " + kLine + ".$access.$assign('25')"), "1");
  EXPECT_EQ(value("Return $clib.$classes.Orders.$objs.Print.$cascade.$assign('More')"), "1");
  levels.level = 3;
  menuinst* m = openat(menu, menuinst::kFirstUser);
  ASSERT_NE(m, nullptr);
  // Level 3 may not use Save: it shows disabled though enabled itself.
  ASSERT_NE(recordline(m, 2), nullptr);
  EXPECT_TRUE(recordline(m, 2)->noaccess);
  EXPECT_FALSE(recordline(m, 2)->disabled);
  EXPECT_FALSE(recordline(m, 1)->noaccess);
  // Print cascades to an instance of More, which the line item names.
  const mhanline* print = recordline(m, 3);
  ASSERT_NE(print, nullptr);
  ASSERT_NE(print->submenu, 0);
  const mhantype* more = qmenu::record(print->submenu);
  ASSERT_NE(more, nullptr);
  ASSERT_NE(more->inst, nullptr);
  EXPECT_EQ(more->inst->getfref().cls, sub.cls);
  // Level 2 may; through the instance, access and cascade change at once.
  EXPECT_EQ(value("Return $root.$menus.Orders.$objs.Save.$access.$assign('3')"), "1");
  EXPECT_FALSE(recordline(m, 2)->noaccess);
  EXPECT_EQ(value("Return $root.$menus.Orders.$objs.Print.$cascade.$assign('')"), "1");
  EXPECT_EQ(recordline(m, 3)->submenu, 0);
  // A level below 0 may use nothing.
  levels.level = -1;
  qmenu rebuilt(m->platformmenu());
  rebuilt.rebuild();
  EXPECT_TRUE(recordline(m, 1)->noaccess);
}

// A whole line copied onto another, in the class and in an open menu's
// own copy: its text, states, keys and methods with it.
TEST_F(MenuLines, AWholeLineIsCopiedOntoAnother) {
  EXPECT_EQ(value("Return $clib.$classes.More.$objs.One.$access.$assign('3')"), "1");
  EXPECT_EQ(value("Return $clib.$classes.More.$objs.One.$shortcut.$assign(65536+79)"), "1");
  fieldmethod(sub, 1, "$event", "on event 5\nset #S1 to 'one'");
  EXPECT_EQ(value("Return $clib.$classes.Orders.$objs.Print.$assign($clib.$classes.More.$objs.One)"), "1");
  EXPECT_EQ(value("Return $clib.$classes.Orders.$objs.3.$text"), "One");
  EXPECT_EQ(value("Return $clib.$classes.Orders.$objs.3.$name"), "One");
  EXPECT_EQ(value("Return $clib.$classes.Orders.$objs.3.$access"), "3");
  EXPECT_EQ(value("Return $clib.$classes.Orders.$objs.3.$shortcut"), std::to_string(0x10000 + 'O'));
  EXPECT_GT(instfmt(menu).getscnt(3), 0) << "its methods with it";
  // In an open menu: the class keeps its line.
  menuinst* m = openat(menu, menuinst::kFirstUser);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(value("Return $root.$menus.Orders.$objs.New.$assign($clib.$classes.More.$objs.Two)"), "0");
  EXPECT_EQ(value("Return $root.$menus.Orders.$objs.1.$text"), "Two");
  EXPECT_EQ(value("Return $clib.$classes.Orders.$objs.1.$text"), "New");
}

// A line keeps user information of any value with the library, and lists
// the events it sends its methods with their details.
TEST_F(MenuLines, ALineKeepsUserInformationAndListsItsEvents) {
  EXPECT_EQ(value("Return " + kLine + ".$userinfo.$assign('kept')"), "1");
  EXPECT_EQ(value("Return " + kLine + ".$userinfo"), "kept");
  EXPECT_EQ(value("Return " + kLine + ".$userinfo.$assign(42)"), "1");
  EXPECT_EQ(value("Return " + kLine + ".$userinfo+1"), "43");
  EXPECT_EQ(value("Return $clib.$classes.Orders.$objs.New.$userinfo"), "") << "another line's is its own";
  // Kept when the line is copied onto another.
  EXPECT_EQ(value("Return $clib.$classes.Orders.$objs.Print.$assign(" + kLine + ")"), "1");
  EXPECT_EQ(value("Return $clib.$classes.Orders.$objs.3.$userinfo"), "42");

  const fmtref ref = menu;
  const locptype loc;
  std::unique_ptr<tqitemref> item(tqiAppfmt::make(loc, ref, kFmtMenu, nullptr, 0));
  valpasstype vp(item.get(), loc, nullptr, valpasstype::kEmptyList);
  fldval events;
  ASSERT_TRUE(getclassobjects(kFmtMenu)->objattrib(item.get(), ref, 2, 956, 50, 0, vp, events));
  ASSERT_EQ(events.gettype(), kList);
  lsttype* list = events.getlist(0, 1, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_GT(list->linecnt(), 0) << "a line is chosen (the click)";
  EXPECT_GT(list->getrdef()->fldcnt(), 1) << "with details";
}

// A line's designer property (1035) is kept only by the lines of a class
// of the designer kind (a menu class under the designer's base class, in
// the designer's mode).
TEST_F(MenuLines, OnlyADesignerClassesLinesKeepTheDesignerProperty) {
  const fmtref ref = menu;
  const locptype loc;
  std::unique_ptr<tqitemref> item(tqiAppfmt::make(loc, ref, kFmtMenu, nullptr, 0));
  auto ask = [&](short line, short op, fldval* value = nullptr) {
    std::vector<fldval*> array{value};
    valpasstype vp(item.get(), loc, value ? reinterpret_cast<uchar*>(array.data()) : nullptr,
                   value ? -1 : valpasstype::kEmptyList);
    fldval result;
    EXPECT_TRUE(getclassobjects(kFmtMenu)->objattrib(item.get(), ref, line, 1035, op, 0, vp, result));
    return result;
  };
  fldval value;
  value.setlong(42);
  EXPECT_EQ(ask(2, 9, &value).getlong(), 0) << "not a class of the designer kind";
  EXPECT_EQ(ask(2, 10).getlong(), 0);

  str255 basename;
  rstr(22505, basename);
  int32_t base = 0;
  ASSERT_EQ(classdir(lib.get()).insert(basename, kFmtMenu, base), 0);
  fldval super;
  super.setchar(basename, 0);
  ASSERT_EQ(classdir(lib.get()).setinfo(menu.cls, 9, super), 0);
  qappn::setquorvel(1);
  EXPECT_EQ(ask(2, 0).gettype(), kList) << "nothing kept yet";
  EXPECT_EQ(ask(2, 10).getlong(), 1);
  EXPECT_EQ(ask(2, 9, &value).getlong(), 1);
  EXPECT_EQ(ask(2, 0).getlong(), 42);
  EXPECT_EQ(ask(1, 0).gettype(), kList) << "another line keeps its own";
  qappn::setquorvel(0);
  EXPECT_EQ(ask(2, 0).getlong(), 0) << "out of the designer's mode nothing reads";
}

// A menu whose construction runs constructs the cascades it opens, before
// its own; one opened without constructs none.
TEST_F(MenuLines, CascadesAreConstructedWithTheirMenu) {
  fieldmethod(sub, 0, "$construct", "set #S1 to concat(#S1,'c')");
  fieldmethod(menu, 0, "$construct", "set #S1 to concat(#S1,'m')");
  value("set #S1 to ''");
  EXPECT_EQ(value("Return $clib.$classes.Orders.$objs.Print.$cascade.$assign('More')"), "1");
  menuinst* plain = openat(menu, menuinst::kListed);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(value("Return #S1"), "");
  plain->close(1, 1, 0);
  // The cascade instance stays open; one of another name is made anew.
  EXPECT_EQ(value("Return $clib.$classes.Orders.$objs.Print.$cascade.$assign('More/m2')"), "1");
  menuinst* made = nullptr;
  ASSERT_EQ(menuinst::open(menu, nullptr, menuinst::kFirstUser, 1, nullptr, nullptr, 0, &made), 0);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(value("Return #S1"), "cm") << "the cascade first";
  value("set #S1 to ''");
}

TEST_F(MenuLines, AMenuCascadingToItselfStops) {
  EXPECT_EQ(value("Return $clib.$classes.Orders.$objs.Print.$cascade.$assign('Orders')"), "1");
  menuinst* m = openat(menu, menuinst::kFirstUser);
  ASSERT_NE(m, nullptr);
  ASSERT_NE(recordline(m, 3), nullptr);
  EXPECT_EQ(recordline(m, 3)->submenu, 0);
}

TEST(MenuKeys, KeyValuesTextsAndTheOldForm) {
  qkey key;
  uchar style = 0;
  // Shift, N and the bold pair: shift, control and N, bold.
  menufmt::convshortcut(str255("SN<B", kCsetNative), key, style);
  EXPECT_EQ(key.character, 'N');
  EXPECT_TRUE(key.isshift() && key.iscontrol());
  EXPECT_EQ(style, 1);
  // F12: a function key without control.
  menufmt::convshortcut(str255("F12", kCsetNative), key, style);
  EXPECT_EQ(key.getvchar(), static_cast<vchar>(12));
  EXPECT_FALSE(key.iscontrol());
  // F16 shows as F16 but parses as the letter F; so does F0.
  str255 text;
  menufmt::getKeyString(makekey(static_cast<vchar>(16), 0, 0, 0), text);
  EXPECT_EQ(std::string(text.view()), "F16");
  for (const char* t : {"F16", "F0"}) {
    menufmt::textValueToQkey(str255(t, kCsetNative), key, 0, 0, 1);
    EXPECT_EQ(key.getpchar(), 'F') << t;
  }
  menufmt::textValueToQkey(str255("F5", kCsetNative), key, 0, 0, 0);
  EXPECT_EQ(key.getvchar(), static_cast<vchar>(5));
  // Modifiers alone make a value meaning no key.
  int32_t value = 0;
  ASSERT_TRUE(menufmt::qkeyToKeyValue(makekey(vkNone, 1, 0, 1), value, true));
  EXPECT_EQ(static_cast<uint32_t>(value), 0x88000000u | menufmt::kKeyShift | menufmt::kKeyControl);
  menufmt::keyValueToQkey(value, key);
  EXPECT_EQ(key.character, 0);
  // A display text round trip, both platforms' names accepted.
  text.clear();
  menufmt::qkeyToTextValue(makekey(static_cast<uchar>('Q'), 1, 0, 1), text, true);
  EXPECT_EQ(std::string(text.view()), "Ctrl+Shift+Q");
}

}  // namespace

namespace {

// An installed menu's order among the user menus: 3 for the third (at
// 203); assigning 3 moves another one there, one past the last puts it
// at the end.
TEST_F(MenuLines, AMenusOrderIsItsPlaceAmongTheUserMenus) {
  const fmtref third = menuclass("Third", "Third", {{"Go"}});
  menuinst* orders = openat(menu, menuinst::kFirstUser);
  menuinst* more = openat(sub, menuinst::kBarEnd);
  menuinst* last = openat(third, menuinst::kBarEnd);
  ASSERT_TRUE(orders != nullptr && more != nullptr && last != nullptr);
  ASSERT_EQ(last->getposn(), menuinst::kFirstUser + 2);
  EXPECT_EQ(value("Return $root.$menus.Third.$order"), "3");
  EXPECT_EQ(value("Return $root.$menus.Orders.$order.$assign(3)"), "1");
  EXPECT_EQ(orders->getposn(), menuinst::kFirstUser + 2);
  EXPECT_EQ(value("Return $root.$menus.Third.$order"), "2");
  EXPECT_EQ(value("Return $root.$menus.Third.$order.$assign(150)"), "1");
  EXPECT_EQ(last->getposn(), menuinst::kFirstUser + 2) << "past the last user menu: the end";
  EXPECT_EQ(value("Return $root.$menus.Orders.$order"), "2");
}

}  // namespace

namespace {

// A line of an installed menu found by its number keeps to that number
// when a line above it goes; one found by its ident or name follows its
// line.
TEST_F(MenuLines, ALineFoundByNumberKeepsItsNumberOneByIdentItsLine) {
  ASSERT_NE(openat(menu, menuinst::kFirstUser), nullptr);
  const std::string objs = "$root.$menus.Orders.$objs";
  // Lines New, Save, Print: line 2 is Save until New goes.
  EXPECT_EQ(value("make ref refer to " + objs + ".2\n"
                  "set ok to " + objs + ".$remove(" + objs + ".New)\n"
                  "Return concat(ok,'/',ref.$name)"),
            "1/Print");
  EXPECT_EQ(value("Return " + objs + ".$add('Quit').$name"), "Quit");
  // Lines Save, Print, Quit: Quit's ident stays with it.
  EXPECT_EQ(value("make ref refer to " + objs + ".1004\n"
                  "set ok to " + objs + ".$remove(" + objs + ".Save)\n"
                  "Return concat(ok,'/',ref.$name)"),
            "1/Quit");
}

}  // namespace
