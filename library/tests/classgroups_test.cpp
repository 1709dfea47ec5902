// The content groups of window and report classes that their stored headers
// keep: a window class's menus (added, found, inserted, walked, removed,
// kept in the library) and a report class's nine sort field slots.

#include <memory>
#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/iface/gmvars.h"
#include "core/util/fldfnxn.h"
#include "core/iface/dmc.h"
#include "library/appfmt.h"
#include "library/filefmt.h"
#include "library/tests/instfixture.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmthooks.h"
#include "library/tqiappfmtinfo.h"
#include "library/tqiappfmtmember.h"
#include "library/wrhead.h"

namespace libtest {
namespace {

class ClassGroups : public InstFixture {
 protected:
  void TearDown() override {
    kept.clear();
    for (tqitemref* i : items) delete i;
    items.clear();
    InstFixture::TearDown();
  }
  tqiAppfmt* item(const fmtref& cls, fmtty type) {
    tqiAppfmt* it = tqiAppfmt::make(classloc(cls), cls, type, nullptr, 0);
    items.push_back(it);
    return it;
  }
  fldval ask(tqitemref* it, short a, short b, short c, std::vector<fldval> parms = {}) {
    locptype loc;
    loc.set(fmtref{lib.get(), 0});
    return askitem(it, loc, a, b, c, std::move(parms), false, nullptr);
  }
  tqitemref* keep(fldval v) { return kept.keep(std::move(v)); }
  static fldval text(const std::string& s) { return textparm(s); }
  static fldval number(int32_t n) { return numparm(n); }
  static fldval ref(tqitemref* it) { return refparm(it); }
  // The lines of a window class's menu list as the library keeps them.
  std::vector<std::string> menulines(const fmtref& window) {
    std::vector<std::string> out;
    clsitem::loadedrow row(lib.get(), window.cls);
    lsttype* list = row.fmt() ? wrhead::getwmenus(*row.fmt()) : nullptr;
    for (int32_t n = 1; list && n <= list->linecnt(); ++n) {
      str255 line;
      wrhead::menuline(list, n, line);
      out.emplace_back(line.view());
    }
    return out;
  }
  // The names of the fields in a report class's nine sort slots ("" for
  // an empty slot).
  std::vector<std::string> sortnames(const fmtref& report) {
    std::vector<std::string> out;
    clsitem::loadedrow row(lib.get(), report.cls);
    for (short n = 1; n <= wrhead::kSortSlots && row.fmt(); ++n) {
      fldfnxn field;
      wrhead::getsort(*row.fmt(), classloc(report), n, field);
      str255 name;
      if (!field.isempty1()) dmcGetname(field, 0, name);
      out.emplace_back(name.view());
    }
    return out;
  }
  std::string name(tqitemref* it) {
    fldval v = ask(it, 1, 0, 0);
    return textval(v);
  }

  std::vector<tqitemref*> items;
  itemkeeper kept;
};

constexpr short kMenusGroup = 111;
constexpr short kSortsGroup = 532;

TEST_F(ClassGroups, MenusOfAWindowClassAreKeptInItsRecord) {
  const fmtref entry = addclass("entry", kFmtWindow);
  const fmtref file = addclass("mfile", kFmtMenu);
  addclass("medit", kFmtMenu);
  addclass("mview", kFmtMenu);
  addclass("notamenu", kFmtCode);
  tqiAppfmt* it = item(entry, kFmtWindow);
  EXPECT_EQ(ask(it, kMenusGroup, 44, 11).getlong(), 1);
  // No list yet: no first member.
  EXPECT_EQ(tqiWndFmtMenus::of(keep(ask(it, kMenusGroup, 42, 0))), nullptr);
  // Only menu classes of the library are taken, each once.
  const struct {
    const char* name;
    bool stored;
  } adds[] = {{"mfile", true}, {"MFILE", false}, {"notamenu", false}, {"nosuch", false},
              {"medit", true}, {"", false}};
  for (const auto& c : adds) EXPECT_EQ(ask(it, kMenusGroup, 44, 0, {text(c.name)}).getlong(), c.stored) << c.name;
  // "*" and a class number stays a number; "*" and a name becomes one.
  EXPECT_EQ(ask(it, kMenusGroup, 44, 0, {text("*mview")}).getlong(), 1);
  EXPECT_EQ(ask(it, kMenusGroup, 44, 0, {text("*" + std::to_string(file.cls))}).getlong(), 0);
  const std::string mview = "*" + std::to_string(file.cls + 2);
  EXPECT_EQ(menulines(entry), (std::vector<std::string>{"mfile", "medit", mview}));

  tqitemref* first = keep(ask(it, kMenusGroup, 42, 0));
  ASSERT_NE(tqiWndFmtMenus::of(first), nullptr);
  EXPECT_EQ(name(first), "mfile");
  // A line "*" and a number is found and named by the class's name.
  tqiWndFmtMenus* third = tqiWndFmtMenus::of(keep(ask(it, kMenusGroup, 40, 0, {text("MView")})));
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->number(), 3);
  EXPECT_EQ(name(third), "mview");
  tqiWndFmtMenus* second = tqiWndFmtMenus::of(keep(ask(it, kMenusGroup, 47, 0, {ref(first)})));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(name(second), "medit");
  EXPECT_EQ(tqiWndFmtMenus::of(keep(ask(it, kMenusGroup, 47, 0, {ref(third)}))), nullptr);
  EXPECT_EQ(tqiWndFmtMenus::of(keep(ask(it, kMenusGroup, 41, 0, {number(4)}))), nullptr);

  // Removing the second line; a member of another window is refused.
  EXPECT_EQ(ask(it, kMenusGroup, 49, 0, {ref(second)}).getlong(), 1);
  tqiAppfmt* other = item(addclass("other", kFmtWindow), kFmtWindow);
  EXPECT_EQ(ask(other, kMenusGroup, 49, 0, {ref(first)}).getlong(), 0);
  EXPECT_EQ(menulines(entry), (std::vector<std::string>{"mfile", mview}));
}

TEST_F(ClassGroups, InsertingAWindowMenuTakesALineAndAName) {
  const fmtref entry = addclass("entry", kFmtWindow);
  for (const char* m : {"ma", "mb", "mc"}) addclass(m, kFmtMenu);
  tqiAppfmt* it = item(entry, kFmtWindow);
  ASSERT_EQ(ask(it, kMenusGroup, 44, 0, {text("ma")}).getlong(), 1);
  tqitemref* line1 = keep(ask(it, kMenusGroup, 41, 0, {number(1)}));
  ASSERT_NE(line1, nullptr);
  EXPECT_EQ(ask(it, kMenusGroup, 45, 0, {ref(line1), text("mb")}).getlong(), 1);
  EXPECT_EQ(ask(it, kMenusGroup, 46, 0, {ref(line1), text("mc")}).getlong(), 1);
  EXPECT_EQ(menulines(entry), (std::vector<std::string>{"mb", "mc", "ma"}));
  // Without a name the insert has no menu to store: no line is made.
  EXPECT_NE(ask(it, kMenusGroup, 45, 0, {ref(line1)}).getlong(), 1);
  EXPECT_EQ(menulines(entry).size(), 3U);
}

TEST_F(ClassGroups, AWindowTakesTwentyFourMenus) {
  const fmtref entry = addclass("entry", kFmtWindow);
  tqiAppfmt* it = item(entry, kFmtWindow);
  for (int i = 1; i <= 25; ++i) {
    addclass("m" + std::to_string(i), kFmtMenu);
    EXPECT_EQ(ask(it, kMenusGroup, 44, 0, {text("m" + std::to_string(i))}).getlong(), i <= 24) << i;
  }
  EXPECT_EQ(menulines(entry).size(), 24U);
}

TEST_F(ClassGroups, SortFieldsOfAReportClassFillNineSlots) {
  const fmtref rep = addclass("sales", kFmtReport);
  for (const char* v : {"s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9", "s10"}) addvar(rep, 121, v);
  tqiAppfmt* it = item(rep, kFmtReport);
  // Members by number are the slots, empty ones included.
  tqiRepfmtsort* nine = tqiRepfmtsort::of(keep(ask(it, kSortsGroup, 41, 0, {number(9)})));
  ASSERT_NE(nine, nullptr);
  EXPECT_EQ(tqiRepfmtsort::of(keep(ask(it, kSortsGroup, 41, 0, {number(10)}))), nullptr);
  EXPECT_EQ(tqiRepfmtsort::of(keep(ask(it, kSortsGroup, 47, 0, {ref(nine)}))), nullptr);
  // A name that is no field gives no member.
  EXPECT_EQ(tqiRepfmtsort::of(keep(ask(it, kSortsGroup, 44, 0, {text("nosuch")}))), nullptr);

  // Added fields take the first empty slots.
  for (const char* v : {"s1", "s2", "s3"}) {
    tqiRepfmtsort* m = tqiRepfmtsort::of(keep(ask(it, kSortsGroup, 44, 0, {text(v)})));
    ASSERT_NE(m, nullptr) << v;
    EXPECT_EQ(m->number(), v[1] - '0');
  }
  // Insert before slot 2 and after slot 3: the slots after move up.
  tqitemref* two = keep(ask(it, kSortsGroup, 41, 0, {number(2)}));
  tqiRepfmtsort* at = tqiRepfmtsort::of(keep(ask(it, kSortsGroup, 45, 0, {ref(two), text("s4")})));
  ASSERT_NE(at, nullptr);
  EXPECT_EQ(at->number(), 2);
  tqitemref* three = keep(ask(it, kSortsGroup, 41, 0, {number(3)}));
  at = tqiRepfmtsort::of(keep(ask(it, kSortsGroup, 46, 0, {ref(three), text("s5")})));
  ASSERT_NE(at, nullptr);
  EXPECT_EQ(at->number(), 4);
  EXPECT_EQ(sortnames(rep), (std::vector<std::string>{"s1", "s4", "s2", "s5", "s3", "", "", "", ""}));

  // Removing slot 1 moves the rest down.
  tqitemref* one = keep(ask(it, kSortsGroup, 42, 0));
  EXPECT_EQ(ask(it, kSortsGroup, 49, 0, {ref(one)}).getlong(), 1);
  EXPECT_EQ(sortnames(rep), (std::vector<std::string>{"s4", "s2", "s5", "s3", "", "", "", "", ""}));
}

TEST_F(ClassGroups, ASortFieldInsertNeverPushesOutTheNinth) {
  const fmtref rep = addclass("sales", kFmtReport);
  std::vector<std::string> all;
  for (int i = 1; i <= 10; ++i) addvar(rep, 121, ("s" + std::to_string(i)).c_str());
  tqiAppfmt* it = item(rep, kFmtReport);
  for (int i = 1; i <= 9; ++i) {
    all.push_back("s" + std::to_string(i));
    ASSERT_NE(tqiRepfmtsort::of(keep(ask(it, kSortsGroup, 44, 0, {text(all.back())}))), nullptr) << i;
  }
  // All nine slots hold a field: neither an add nor an insert before slot
  // 3 takes the tenth, and the ninth stays.
  EXPECT_EQ(tqiRepfmtsort::of(keep(ask(it, kSortsGroup, 44, 0, {text("s10")}))), nullptr);
  tqitemref* three = keep(ask(it, kSortsGroup, 41, 0, {number(3)}));
  EXPECT_EQ(tqiRepfmtsort::of(keep(ask(it, kSortsGroup, 45, 0, {ref(three), text("s10")}))), nullptr);
  EXPECT_EQ(sortnames(rep), all);
  // A removal makes room again.
  EXPECT_EQ(ask(it, kSortsGroup, 49, 0, {ref(three)}).getlong(), 1);
  EXPECT_NE(tqiRepfmtsort::of(keep(ask(it, kSortsGroup, 45, 0, {ref(three), text("s10")}))), nullptr);
  EXPECT_EQ(sortnames(rep)[2], "s10");
  EXPECT_EQ(sortnames(rep)[8], "s9");
}

TEST_F(ClassGroups, MenusAndSortFieldsStayInTheLibraryFile) {
  fmtref entry = addclass("entry", kFmtWindow);
  fmtref rep = addclass("sales", kFmtReport);
  addclass("mfile", kFmtMenu);
  addclass("medit", kFmtMenu);
  for (const char* v : {"s1", "s2"}) addvar(rep, 121, v);
  tqiAppfmt* window = item(entry, kFmtWindow);
  ASSERT_EQ(ask(window, kMenusGroup, 44, 0, {text("mfile")}).getlong(), 1);
  ASSERT_EQ(ask(window, kMenusGroup, 44, 0, {text("*medit")}).getlong(), 1);
  tqiAppfmt* report = item(rep, kFmtReport);
  ASSERT_NE(keep(ask(report, kSortsGroup, 44, 0, {text("s2")})), nullptr);
  tqitemref* one = keep(ask(report, kSortsGroup, 41, 0, {number(1)}));
  ASSERT_NE(keep(ask(report, kSortsGroup, 46, 0, {ref(one), text("s1")})), nullptr);
  const std::vector<std::string> menus = menulines(entry);
  ASSERT_EQ(menus.size(), 2U);

  // Closed and opened again: the stored headers hold the same.
  kept.clear();
  for (tqitemref* i : items) delete i;
  items.clear();
  lib->close();
  lib = std::make_unique<tqappfileStd>();
  ASSERT_EQ(openlib(*lib, "shop.lib"), 0);
  entry.app = lib.get();
  rep.app = lib.get();
  EXPECT_EQ(menulines(entry), menus);
  clsitem::loadedrow row(lib.get(), rep.cls);
  ASSERT_NE(row.fmt(), nullptr);
  std::vector<int16_t> slots;
  for (short n = 1; n <= wrhead::kSortSlots; ++n) {
    fldfnxn field;
    wrhead::getsort(*row.fmt(), classloc(rep), n, field);
    slots.push_back(field.isempty1() ? 0 : field.xn);
  }
  EXPECT_EQ(slots, (std::vector<int16_t>{2, 1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ClassGroups, VariableGroupsOfAClass) {
  const fmtref shop = addclass("shop", kFmtObject);
  addvar(shop, 121, "cv1");
  addvar(shop, 121, "cv2");
  addvar(shop, 126, "iv1");
  const fmtref chores = addclass("chores", kFmtTask);
  addvar(chores, 125, "tv1");
  const fmtref orders = addclass("orders", kFmtFile);
  {
    short err = 0;
    filefmt fmt(orders, &err);
    ASSERT_EQ(err, 0);
    fmt.setnum(1);
    fmt.setname(str255("ORD_NUM", kCsetNative));
    ASSERT_EQ(fmt.save(1), 0);
  }
  tqiAppfmt* it = item(shop, kFmtObject);
  tqiAppfmt* file = item(orders, kFmtFile);
  const struct {
    tqiAppfmt* item;
    short group;
    const char* name;
    bool found;
  } cases[] = {
      {it, 157, "cv2", true},  {it, 157, "iv1", false}, {it, 147, "iv1", true},
      {it, 147, "cv1", false}, {item(chores, kFmtTask), 107, "tv1", true},
      // The fields of a file class, where the call runs and as the class's.
      {file, 149, "ORD_NUM", true}, {file, 151, "ORD_NUM", true}, {file, 149, "cv1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.group) + " " + c.name);
    tqitemref* member = keep(ask(c.item, c.group, 40, 0, {text(c.name)}));
    EXPECT_EQ(member != nullptr, c.found);
    // (A file field's item is named through the file's data, which these
    // libraries have none of.)
    if (member != nullptr && c.group != 149 && c.group != 151) {
      EXPECT_EQ(name(member), c.name);
    }
  }
  // Walking the class variables in their order.
  tqitemref* first = keep(ask(it, 157, 42, 0));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(name(first), "cv1");
  tqitemref* second = keep(ask(it, 157, 47, 0, {ref(first)}));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(name(second), "cv2");
  EXPECT_EQ(keep(ask(it, 157, 47, 0, {ref(second)})), nullptr);
  // An instance variable does not lead on among the class variables.
  EXPECT_EQ(keep(ask(it, 157, 47, 0, {ref(keep(ask(it, 147, 42, 0)))})), nullptr);
  // Task variables belong to task classes only.
  EXPECT_EQ(keep(ask(it, 107, 40, 0, {text("tv1")})), nullptr);
  // A running method's view of the class variables: only inside the class.
  fldval mine = askitem(it, classloc(shop), 156, 40, 0, {text("cv1")}, false, nullptr);
  EXPECT_NE(keep(mine), nullptr);
  fldval other = askitem(it, classloc(chores), 156, 40, 0, {text("cv1")}, false, nullptr);
  EXPECT_EQ(keep(other), nullptr);
}

// The runtime's error code as a method run would keep it.
class errorkeeper : public appservice {
 public:
  void seterrcode(int32_t code) override { mCode = code; }
  int32_t geterrcode() override { return mCode; }

 private:
  int32_t mCode = 0;
};

TEST_F(ClassGroups, OpeningATaskClassAndAWindowClass) {
  const fmtref chores = addclass("chores", kFmtTask);
  tqiAppfmt* task = item(chores, kFmtTask);
  // Find-or-open without a task open yet opens one; after that it finds it.
  EXPECT_EQ(keep(askitem(task, classloc(chores), 922, 0, 0, {}, false, nullptr)), nullptr);
  tqitemref* opened = keep(askitem(task, classloc(chores), 820, 0, 0, {text("daily")}, true, nullptr));
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->kind(), tqitemref::kTaskopenItem);
  appinst* daily = nullptr;
  ASSERT_TRUE(appinst::next(daily, static_cast<fmtty>(kInstTask), 0));
  EXPECT_EQ(nameof(daily), "daily");
  tqitemref* found = keep(askitem(task, classloc(chores), 922, 0, 0, {}, true, nullptr));
  ASSERT_NE(found, nullptr);
  superinst* level = nullptr;
  ASSERT_TRUE(found->hascustomatt(&level, nullptr, 0));
  EXPECT_EQ(level, daily);

  // A window opens through the window layer's open command: its window
  // item; a second one of the same name is refused with the open command's
  // error, and a parameter 2 that names no window position opens nothing
  // and leaves the error as it was.
  const fmtref entry = addclass("entry", kFmtWindow);
  tqiAppfmt* window = item(entry, kFmtWindow);
  fldval position;
  position.setconstant(704);
  const struct {
    int second;  // 0 none, 1 a position, 2 a number that is none
    bool opens;
    int32_t error;
  } cases[] = {{0, true, 0}, {1, false, 1579}, {2, false, 0}};
  errorkeeper errors;
  appservice* previous = setappservice(&errors);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    setrterror(0);
    // The parameters are made in the call: they live while it reads them.
    auto open = [&](std::vector<fldval> parms) {
      return keep(askitem(window, classloc(entry), 820, 0, 0, std::move(parms), true, nullptr));
    };
    tqitemref* made = c.second == 0   ? open({text("w1")})
                      : c.second == 1 ? open({text("w1"), position})
                                      : open({text("w1"), number(99)});
    EXPECT_EQ(made != nullptr, c.opens);
    if (made) {
      EXPECT_EQ(made->kind(), tqitemref::kWndopenItem);
    }
    EXPECT_EQ(getrterror(), c.error);
  }
  setappservice(previous);
  appinst::closeall(entry, 1, 0);
}

// The instances of a class: counted, walked from the first, found by name,
// and only those of this very class.
TEST_F(ClassGroups, TheInstancesOfAClass) {
  const fmtref chores = addclass("chores", kFmtTask);
  const fmtref other = addclass("other", kFmtTask);
  tqiAppfmt* task = item(chores, kFmtTask);
  tqiAppfmt* otheritem = item(other, kFmtTask);
  for (const char* name : {"daily", "weekly"})
    ASSERT_NE(keep(askitem(task, classloc(chores), 820, 0, 0, {text(name)}, true, nullptr)), nullptr) << name;
  ASSERT_NE(keep(askitem(otheritem, classloc(other), 820, 0, 0, {text("spare")}, true, nullptr)), nullptr);
  constexpr short kInstsGroup = 159;
  const auto levelof = [](tqitemref* it) {
    superinst* level = nullptr;
    return it != nullptr && it->hascustomatt(&level, nullptr, 0) ? level : nullptr;
  };

  // $count of the group, which walks it from its first member.
  const auto count = [&](tqiAppfmt* cls) {
    tqitemref* group = keep(ask(cls, kInstsGroup, 0, 0));
    if (group == nullptr) return -1;
    std::unique_ptr<tqitemref> counter(new tqitemref(tqitemref::kPlainItem, group->dup(nullptr), 53));
    return static_cast<int>(ask(counter.get(), 0, 0, 0).getlong());
  };
  EXPECT_EQ(count(task), 2);
  EXPECT_EQ(count(otheritem), 1);
  tqitemref* first = keep(ask(task, kInstsGroup, 42, 0));
  ASSERT_NE(levelof(first), nullptr);
  EXPECT_EQ(nameof(levelof(first)->gettop()), "daily");
  tqitemref* second = keep(ask(task, kInstsGroup, 47, 0, {ref(first)}));
  ASSERT_NE(levelof(second), nullptr);
  EXPECT_EQ(nameof(levelof(second)->gettop()), "weekly");
  EXPECT_EQ(keep(ask(task, kInstsGroup, 47, 0, {ref(second)})), nullptr);
  // The next after an instance of another class is none of this one's.
  tqitemref* spare = keep(ask(otheritem, kInstsGroup, 42, 0));
  EXPECT_EQ(keep(ask(task, kInstsGroup, 47, 0, {ref(spare)})), nullptr);

  tqitemref* weekly = keep(ask(task, kInstsGroup, 40, 0, {text("weekly")}));
  EXPECT_EQ(levelof(weekly), levelof(second));
  EXPECT_EQ(keep(ask(task, kInstsGroup, 40, 0, {text("spare")})), nullptr);
  EXPECT_EQ(keep(ask(task, kInstsGroup, 40, 0, {text("")})), nullptr);
}

}  // namespace
}  // namespace libtest
