// The calls of the IDE browser tool: without the tool each call does
// nothing; with a task of the host library installed as the browser (kinds
// 8 and 9), its methods get the items and numbers in order and their
// answers decide a design drop and give the picked item, also the item a
// pick of the notation inspector finds over the browser's own window.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/qappn.h"
#include "app/qbase.h"
#include "app/tests/rootfixture.h"
#include "ide/tests/browserfx.h"
#include "ide/propinsp.h"
#include "core/value/fldval.h"
#include "engine/notation/tqirootprefs.h"
#include "ide/ebrowser.h"
#include "ide/classbrowser.h"
#include "core/util/config.h"
#include "menus/qmenu.h"
#include "menus/wndbars.h"
#include "ide/idetrees.h"
#include "library/classdir.h"
#include "platform/hwnd.h"
#include "platform/screen.h"
#include "platform/tqwnd.h"
#include "windows/wndopen.h"

namespace {

class IdeBrowserTool : public browsertest::ClassBrowser {
 protected:
  void SetUp() override {
    ClassBrowser::SetUp();
    // Only the IDE's libraries install tools; the kind 8 tool is the
    // edition's.
    host->setidelibrary(1);
    wasEdition = qappn::quorvel;
    qappn::setquorvel(1);
    ASSERT_EQ(classdir(host.get()).insert(str255("Browser", kCsetNative), kFmtTask, browser), 0);
    addvar(host.get(), browser, 121, "log", kCharacter);
    storetext(host.get(), browser, 0, 0, "$construct",
              "Do $root.$modes.$installtool(kIdeBrowser)\nDo $root.$modes.$installtool(kIdeTool8)");
    // Allows a drop of an item onto one of the same name.
    storetext(host.get(), browser, 0, 1, "$eb_candropondesign",
              "set log to concat(log,'can ',t.$name,'<',s.$name,';')\nReturn t.$name=s.$name",
              {{"t", kItemref}, {"s", kItemref}}, 2);
    storetext(host.get(), browser, 0, 2, "$eb_dropondesign",
              "set log to concat(log,'drop ',t.$name,' at ',v,',',h,';')",
              {{"t", kItemref}, {"s", kItemref}, {"v", kInteger}, {"h", kInteger}}, 4);
    short line = 3;
    for (const char* m : {"$eb_proppopupdataname", "$eb_proppopupevents", "$eb_proppopuplistname"})
      storetext(host.get(), browser, 0, line++, m,
                std::string("set log to concat(log,'") + m + " ',f.$name,' ',b,' ',l,' ',r,';')",
                {{"f", kItemref}, {"b", kInteger}, {"l", kInteger}, {"r", kInteger}}, 4);
    storetext(host.get(), browser, 0, 6, "$v4_getref", "set log to concat(log,'ref ',x,',',y,';')\nReturn u",
              {{"u", kItemref}, {"x", kInteger}, {"y", kInteger}, {"w", kItemref}}, 4);
  }
  void TearDown() override {
    qbase::cleanUpTools();
    qappn::setquorvel(wasEdition);
    ClassBrowser::TearDown();
  }
  void openbrowser() {
    run("make r refer to $root.$tasks.$add('Browser','b1')");
    ASSERT_TRUE(ebrowser::present(ebrowser::kKindBrowser));
    ASSERT_TRUE(ebrowser::present(ebrowser::kKindEdition));
  }
  std::string log() {
    fldval v = classvalue(browser, 1);
    return libtest::textval(v);
  }
  int32_t browser = 0;
  uchar wasEdition = 0;
};

TEST_F(IdeBrowserTool, WithoutTheToolEveryCallDoesNothing) {
  std::unique_ptr<tqitemref> prefs(tqiRootprefs::makegroup());
  EXPECT_FALSE(ebrowser::present(ebrowser::kKindEdition));
  EXPECT_FALSE(ebrowser::candropondesign(prefs.get(), prefs.get()));
  ebrowser::dropondesign(prefs.get(), prefs.get(), 1, 2);
  EXPECT_FALSE(ebrowser::proppopup(443, str255("$dataname", kCsetNative), prefs.get(), 1, 2, 3));
  EXPECT_EQ(ebrowser::getref(prefs.get(), 1, 2, nullptr), nullptr);
  EXPECT_EQ(log(), "");
}

// The edition's browser tool: a class browser with no stored place stands
// right of it by the width it gives (asked once; not outside the
// edition), and the library menu's deploy line hands it the current
// library (the line only in the edition; enabled for the edition's
// libraries, which without their mark's text are none).
TEST_F(IdeBrowserTool, AClassBrowserStandsBesideTheEditionsAndDeploysThroughIt) {
  storetext(host.get(), browser, 0, 7, "$eb_width", "set log to concat(log,'width;')\nReturn 120");
  storetext(host.get(), browser, 0, 8, "$eb_deploy", "set log to concat(log,'deploy ',l.$name,';')",
            {{"l", kItemref}}, 1);
  openbrowser();
  CFGsetConfigRect(cfgClassBrowser, qrect{0, 0, 0, 0});
  tqfClassBrowser::sEbWidth = -1;
  const auto leftof = [](tqfClassBrowser* b) {
    qrect r{};
    WNDgetWindowRect(b->hwnd(), &r);
    return r.left;
  };
  auto* beside = new tqfClassBrowser(lib);
  auto* again = new tqfClassBrowser(lib);
  qappn::setquorvel(0);
  auto* plain = new tqfClassBrowser(lib);
  qmenu outside;
  ASSERT_TRUE(outside.open(plain->menuBar()->getMenuIdForBar(tqfClassBrowser::kMenuLibrary)));
  plain->setLibraryMenuStatus(outside);
  qappn::setquorvel(1);
  EXPECT_EQ(leftof(beside) - leftof(plain), 120);
  EXPECT_EQ(leftof(again), leftof(beside));
  EXPECT_EQ(log(), "width;") << "asked once";
  const auto hasline = [](const qmenu& menu, int32_t command) {
    for (int16_t line = 1; line <= menu.countlines(0); ++line)
      if (menu.getid(line) == command) return true;
    return false;
  };
  EXPECT_FALSE(hasline(outside, tqfClassBrowser::kCmdDeploy));
  qmenu menu;
  ASSERT_TRUE(menu.open(beside->menuBar()->getMenuIdForBar(tqfClassBrowser::kMenuLibrary)));
  beside->setLibraryMenuStatus(menu);
  EXPECT_TRUE(hasline(menu, tqfClassBrowser::kCmdDeploy));
  EXPECT_FALSE(menu.isenabled(tqfClassBrowser::kCmdDeploy)) << "no edition mark, no edition library";
  beside->runcommand(tqfClassBrowser::kCmdDeploy);
  EXPECT_EQ(log(), "width;deploy " + std::string(lib->getinternalname().view()) + ";");
  for (tqfClassBrowser* b : {beside, again, plain}) b->getwnd()->wclose(0, 0);
}

TEST_F(IdeBrowserTool, TheBrowserDecidesTheDropAndGetsTheCallsInOrder) {
  openbrowser();
  std::unique_ptr<tqitemref> prefs(tqiRootprefs::makegroup());
  std::unique_ptr<tqitemref> other(tqiRootprefs::makegroup());
  EXPECT_TRUE(ebrowser::candropondesign(prefs.get(), other.get())) << "the same name: allowed";
  ebrowser::dropondesign(prefs.get(), other.get(), 40, 70);
  EXPECT_EQ(log(), "can $prefs<$prefs;drop $prefs at 40,70;");
}

// The property inspector's pop-ups by attribute (and the list name by a
// component property's name); any other property has none.
TEST_F(IdeBrowserTool, ThePropertyPopupsGoToTheirMethods) {
  struct row {
    short attribute;
    const char* name;
    const char* method;
  };
  const row rows[] = {{443, "$dataname", "$eb_proppopupdataname"},
                      {956, "$events", "$eb_proppopupevents"},
                      {435, "$listname", "$eb_proppopuplistname"},
                      {2000, "$LISTNAME", "$eb_proppopuplistname"},
                      {2000, "$listnames", nullptr},
                      {400, "$title", nullptr}};
  for (const row& r : rows) {
    const char* got = ebrowser::proppopupmethod(r.attribute, str255(r.name, kCsetNative));
    EXPECT_EQ(got == nullptr ? std::string() : std::string(got), r.method == nullptr ? std::string() : r.method)
        << r.name;
  }
  openbrowser();
  std::unique_ptr<tqitemref> prefs(tqiRootprefs::makegroup());
  EXPECT_TRUE(ebrowser::proppopup(956, str255("$events", kCsetNative), prefs.get(), 120, 110, 18));
  EXPECT_FALSE(ebrowser::proppopup(400, str255("$title", kCsetNative), prefs.get(), 120, 110, 18));
  EXPECT_EQ(log(), "$eb_proppopupevents $prefs 120 110 18;");
}

// In the edition, picking the data name of a field in the inspector asks
// the browser for its pop-up: the field's item (its name logged), the line's bottom from the
// top of the usable screen, the value column's left and the row height.
TEST_F(IdeBrowserTool, TheInspectorsDataNameLineAsksTheBrowser) {
  newclass("Win", kFmtWindow);
  ASSERT_EQ(run("set n to isnull($clib.$classes.Win.$objs.$add(kEntry,10,20,22,120))").n, 0);
  openbrowser();
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.1.$ref,0,1)");
  ASSERT_NE(gPropInspector, nullptr);
  auto* list = dynamic_cast<tqfPropertyList*>(gPropInspector->findChild(tqfPropertyInspector::kList, 0, tqfld::kAnyLevel));
  ASSERT_NE(list, nullptr);
  const int32_t at = gPropInspector->lineof(443);
  ASSERT_GT(at, 0) << "a field's data name is a property";
  list->setcurrent(at);
  qrect cell = list->valuecell(at);
  WNDmapWindowRect(list->hwnd(), kHWNDscreen, &cell);
  qrect screen{};
  GDIgetScreenRect(kScreenLessTop | kScreenLessBottom | kScreenLessLeft | kScreenLessRight, &screen);
  gPropInspector->editcurrent();
  EXPECT_EQ(log(), "$eb_proppopupdataname win_kentry_1001 " + std::to_string(cell.bottom - screen.top) + " " +
                       std::to_string(cell.left) + " " + std::to_string(cell.bottom - cell.top + 1) + ";");
  delete gPropInspector;
}

TEST_F(IdeBrowserTool, ThePickFromTheBrowsersWindowIsItsAnswer) {
  openbrowser();
  std::unique_ptr<tqitemref> prefs(tqiRootprefs::makegroup());
  std::unique_ptr<tqitemref> got(ebrowser::getref(prefs.get(), 15, 25, nullptr));
  ASSERT_NE(got, nullptr);
  fldval name;
  got->fullname(classloc(host.get(), browser), name, 0, 0, 1);
  EXPECT_EQ(libtest::textval(name), "$root.$prefs");
  EXPECT_EQ(log(), "ref 15,25;");
}

// The browser's task (named V40) shows its own window, wBrowser: a pick of
// the notation inspector over it asks the browser for the item it shows
// at the point (in the window's own place, with the window instance) and
// starts the tree at the answer. Another window of that task gives no
// item; a window of another task gives its own field's.
TEST_F(IdeBrowserTool, TheNotationInspectorPicksWhatTheBrowsersWindowShows) {
  for (const char* name : {"wBrowser", "wOther"}) {
    newclass(name, kFmtWindow);
    run(std::string("Do $clib.$classes.") + name + ".$objs.$add(kEntry,13,27,20,100)");
  }
  storetext(host.get(), browser, 0, 6, "$v4_getref",
            "set log to concat(log,'ref ',x,',',y,' ',w.$name,';')\nReturn $root.$prefs.$ref",
            {{"u", kItemref}, {"x", kInteger}, {"y", kInteger}, {"w", kItemref}}, 4);
  storetext(host.get(), browser, 0, 7, "$openwindows",
            "Do $clib.$classes.wBrowser.$open('wb')\nDo $clib.$classes.wOther.$open('wo')");
  run("make r refer to $root.$tasks.$add('Browser','V40')");
  ASSERT_TRUE(ebrowser::present(ebrowser::kKindBrowser));
  run("Do $root.$tasks.V40.$openwindows()");
  run("Do $clib.$classes.wOther.$open('mine')");
  // A point inside the entry field of an open window (brought to the
  // front: the three open at one place), on the screen and in the
  // window's top field.
  const auto pointin = [](const char* title, qpoint& local) {
    tqwnd* w = nullptr;
    for (tqwnd* at = tqwnd::topWindow(); at != nullptr && w == nullptr; tqwnd::nextWindow(at)) {
      auto* open = dynamic_cast<tqfWndopen*>(at->wfld);
      if (open == nullptr || open->getinst() == nullptr) continue;
      str255 name;
      open->getinst()->getname(name);
      if (std::string(name.view()) == title) w = at;
    }
    EXPECT_NE(w, nullptr) << title;
    if (w == nullptr) return qpoint{};
    w->tofront(1, 1);
    tqfld* entry = w->wfld->firstchild();
    qrect r{};
    entry->getHwndRect(&r);
    qpoint over{static_cast<int16_t>(r.top + 5), static_cast<int16_t>(r.left + 5)};
    WNDmapWindowPoint(WNDgetParent(entry->hwnd()), kHWNDscreen, &over);
    local = over;
    WNDmapWindowPoint(kHWNDscreen, w->wfld->hwnd(), &local);
    return over;
  };
  const auto pickedname = [&](const qpoint& over) {
    std::unique_ptr<tqitemref> got(tqfNotationInspector::getItemFromMouseOverPt(over));
    if (!got) return std::string("none");
    fldval name;
    got->fullname(classloc(host.get(), browser), name, 0, 0, 1);
    return libtest::textval(name);
  };
  qpoint inbrowser{}, local{};
  EXPECT_EQ(pickedname(pointin("wb", inbrowser)), "$root.$prefs") << "the browser's answer";
  EXPECT_EQ(log(), "ref " + std::to_string(inbrowser.h) + "," + std::to_string(inbrowser.v) + " wb;");
  EXPECT_EQ(pickedname(pointin("wo", local)), "none") << "another window of the browser's task";
  EXPECT_NE(pickedname(pointin("mine", local)).find("mine"), std::string::npos) << "a window of another task";
  EXPECT_EQ(log(), "ref " + std::to_string(inbrowser.h) + "," + std::to_string(inbrowser.v) + " wb;")
      << "asked only over its own window";
  // The inspector's pick over the browser's window starts the tree there.
  ASSERT_EQ(doNotationInspector(nullptr), 0);
  auto* inspector = static_cast<tqfNotationInspector*>(tqwnd::findWindowOfgnum(tqfNotationInspector::kKind)->wfld);
  const qpoint browserpoint = pointin("wb", local);
  ASSERT_TRUE(inspector->doLocMenu(tqfNotationInspector::kCmdPick));
  local = browserpoint;
  WNDmapWindowPoint(kHWNDscreen, inspector->hwnd(), &local);
  qkey none = makekey(static_cast<uchar>(0), 0, 0, 0);
  EXPECT_TRUE(inspector->mouse(inspector->hwnd(), kWMlButtonUp, &none, &local, 1));
  ASSERT_NE(inspector->root(), nullptr);
  fldval root;
  inspector->root()->fullname(classloc(host.get(), browser), root, 0, 0, 1);
  EXPECT_EQ(libtest::textval(root), "$root.$prefs");
  run("Do $root.$windows.wb.$close()");
  run("Do $root.$windows.wo.$close()");
  run("Do $root.$windows.mine.$close()");
}

}  // namespace
