// The class browser offscreen: its library list and class list, the filter
// keys and their stored mask, making, renaming, duplicating, copying and
// deleting classes from the browser (every browser hearing of it), the
// property inspector showing and assigning a class's properties, the
// component store's entries with their drag value, and the browser's
// picture.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/datadialog.h"
#include "app/prefs.h"
#include "app/qbase.h"
#include "app/tests/rootfixture.h"
#include "ide/tests/browserfx.h"
#include "core/iface/appsvc.h"
#include "core/util/config.h"
#include "core/util/helpcontext.h"
#include "core/util/keys.h"
#include "core/text/dates.h"
#include "core/value/fldval.h"
#include "engine/notation/attnums.h"
#include "engine/notation/tqiappfile.h"
#include "engine/stacks.h"
#include "engine/tqcmd.h"
#include "fields/editcmds.h"
#include "fields/fldhelps.h"
#include "fields/tqfld.h"
#include "ide/classbrowser.h"
#include "ide/compstore.h"
#include "ide/checkboxlist.h"
#include "ide/classbrowseropts.h"
#include "ide/compstoretype.h"
#include "ide/tqcfmtref.h"
#include "ide/wndmod.h"
#include "ide/cstlibrary.h"
#include "engine/tests/progfolder.h"
#include "ide/propinsp.h"
#include "ide/proppickers.h"
#include "library/appfile.h"
#include "library/applist.h"
#include "library/classdir.h"
#include "library/ideops.h"
#include "library/instance.h"
#include "library/tqiappfmt.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"
#include "menus/menumsg.h"
#include "menus/qmenu.h"
#include "menus/tests/sdlevents.h"
#include "menus/wndbars.h"
#include "print/pagesetup.h"
#include "print/pricurdest.h"
#include "print/prioutput.h"
#include "print/tqprint.h"

namespace {

using browsertest::ClassBrowser;

// New library from the browser's toolbar: the library chosen in the file
// dialog is made and the browser shows its classes.
std::string gNewLibrary;
TEST_F(ClassBrowser, NewLibraryMakesOneAndShowsItsClasses) {
  gNewLibrary = path("fresh.lbs");
  setfileanswer([](const fileshown&, std::string& chosen) {
    chosen = gNewLibrary;
    return true;
  });
  tqfClassBrowser* b = new tqfClassBrowser();
  b->runcommand(tqfClassBrowser::kCmdNewLibrary);
  runstacks();
  setfileanswer(nullptr);
  tqappfile* fresh = app->findapp(str255("fresh", kCsetNative));
  ASSERT_NE(fresh, nullptr) << "the library was made and opened";
  EXPECT_EQ(b->level(), 1) << "the browser that asked shows its classes";
  EXPECT_EQ(b->getCurrentLib()->library(), fresh);
  EXPECT_EQ(b->getwnd()->gettitle(), "Class browser: fresh");
  b->createNewClass(kFmtWindow);
  b->endname(false);
  int32_t n = 0;
  fmtty t = 0;
  EXPECT_TRUE(fresh->find(str255("new window", kCsetNative), n, t, 1, 1));
}

TEST_F(ClassBrowser, ListsLibrariesThenTheClassesOfOne) {
  tqfClassBrowser* b = new tqfClassBrowser();
  EXPECT_EQ(b->level(), 0);
  EXPECT_EQ(b->libraries(), std::vector<tqappfile*>{lib});
  EXPECT_EQ(status(b), "1 library");
  EXPECT_EQ(b->getwnd()->gettitle(), "Class browser");
  // A double click opens the library's classes in a browser of their own,
  // at the next place with this browser's view and bars; a second one
  // brings that browser forward again.
  b->runcommand(tqfClassBrowser::kCmdDetails);
  b->runcommand(tqfClassBrowser::kCmdStatusShown);
  b->processDoubleClick(nullptr);
  tqfClassBrowser* opened = tqfClassBrowser::smBrowserList;
  ASSERT_NE(opened, b);
  EXPECT_EQ(b->level(), 0);
  EXPECT_EQ(opened->level(), 1);
  EXPECT_EQ(opened->view(), 3);
  EXPECT_EQ(opened->flags(), tqfClassBrowser::kDefaultFlags & ~tqfClassBrowser::kFlagStatusBar);
  EXPECT_EQ(opened->getwnd()->gettitle(), "Class browser: shop");
  qrect here, there;
  b->getwnd()->getwrect(here);
  opened->getwnd()->getwrect(there);
  EXPECT_NE(there.top, here.top) << "the new browser stands at the next cascade place";
  EXPECT_EQ(there.bottom - there.top, here.bottom - here.top);
  b->processDoubleClick(nullptr);
  EXPECT_EQ(tqfClassBrowser::smBrowserList, opened) << "no third browser";
  delete opened;
  // With control held the choice turns: this window goes down.
  const qkey control = makekey(static_cast<vchar>(vkReturn), 0, 0, 1);
  ASSERT_TRUE(control.iscontrol());
  b->processDoubleClick(&control);
  EXPECT_EQ(tqfClassBrowser::smBrowserList, b);
  EXPECT_EQ(b->level(), 1);
  EXPECT_EQ(b->getwnd()->gettitle(), "Class browser: shop");
  // A new library hides the system tables: the users line is counted as
  // hidden.
  EXPECT_EQ(names(b), std::vector<std::string>{});
  EXPECT_EQ(status(b).rfind("0 classes (", 0), 0u) << status(b);
  EXPECT_NE(status(b).find("hidden by the filter"), std::string::npos) << status(b);
  b->runcommand(tqfClassBrowser::kCmdUpLevel);
  EXPECT_EQ(b->level(), 0);
}

TEST_F(ClassBrowser, MakesRenamesDuplicatesCopiesAndDeletesClasses) {
  tqfClassBrowser* b = classlist();
  tqfClassBrowser* other = classlist();
  ASSERT_EQ(b->createNewClass(kFmtWindow), 0);
  ASSERT_EQ(b->createNewClass(kFmtWindow), 0);
  EXPECT_TRUE(b->editing());
  b->endname(false);
  ASSERT_EQ(b->createNewClass(kFmtCode), 0);
  b->endname(false);
  // Grouped by the types' names: code classes before window classes.
  EXPECT_EQ(names(b), (std::vector<std::string>{"new code", "new window", "new window 1"}));
  EXPECT_EQ(names(other), names(b)) << "every browser hears of a new class";
  EXPECT_EQ(status(b).rfind("3 classes (", 0), 0u) << status(b);

  b->selectclass(classnamed("new window"));
  EXPECT_EQ(b->renameClass(str255("Orders", kCsetNative)), 0);
  EXPECT_NE(classnamed("Orders"), 0);
  // A name in use in any case, and an empty name, are refused.
  EXPECT_EQ(b->renameClass(str255("NEW CODE", kCsetNative)), 15108);
  EXPECT_EQ(b->renameClass(str255("", kCsetNative)), 15109);
  EXPECT_NE(classnamed("Orders"), 0);

  EXPECT_EQ(b->duplicateClass(), 0);
  b->endname(false);
  EXPECT_NE(classnamed("copy of Orders"), 0);
  EXPECT_EQ(b->currentclass().cls, classnamed("copy of Orders")) << "the copy is current";
  b->selectclass(classnamed("Orders"));
  EXPECT_EQ(b->copyclasses(), 0);
  EXPECT_EQ(b->pasteclasses(), 0);
  // The paste of a name in use is a copy of it, under a name of its own.
  EXPECT_NE(classnamed("copy of Orders 1"), 0) << ::testing::PrintToString(names(b));
  EXPECT_EQ(names(other), names(b));

  b->selectclass(classnamed("copy of Orders 1"));
  sYes = false;
  EXPECT_EQ(b->deleteSelectedClasses(true), 1) << "no keeps the class";
  EXPECT_NE(classnamed("copy of Orders 1"), 0);
  sYes = true;
  EXPECT_EQ(b->deleteSelectedClasses(true), 0);
  EXPECT_EQ(classnamed("copy of Orders 1"), 0);
  EXPECT_EQ(names(other), (std::vector<std::string>{"new code", "copy of Orders", "new window 1", "Orders"}));
}

// What the browser and the inspector change is in the library's file: the
// library closed (the browser hearing of it) and opened again has it.
TEST_F(ClassBrowser, ChangesAreWrittenToTheLibraryFile) {
  // In single-window mode a browser of the classes goes back to the
  // libraries as its library closes.
  tqfClassBrowser::smSingleWindowMode = 1;
  tqfClassBrowser* b = classlist();
  b->createNewClass(kFmtCode);
  b->endname(false);
  ASSERT_EQ(b->renameClass(str255("Ledger", kCsetNative)), 0);
  b->updateProperties(true);
  fldval v;
  v.setchar(str255("the books", kCsetNative), 0);
  ASSERT_TRUE(gPropInspector->assign(attnums::kDesc, v));
  app->closeapp(lib, 0);
  app->sweepclosed(1);
  EXPECT_EQ(b->level(), 0) << "the browser left the closed library";
  EXPECT_TRUE(b->libraries().empty());
  run("make r refer to $root.$libs.$add('" + path("shop.lbs") + "',0,'','',code)");
  lib = app->findapp(str255("shop", kCsetNative));
  ASSERT_NE(lib, nullptr);
  ASSERT_NE(classnamed("Ledger"), 0);
  str255 desc;
  lib->getdesc(classnamed("Ledger"), desc);
  EXPECT_EQ(std::string(desc.view()), "the books");
  EXPECT_EQ(b->libraries(), std::vector<tqappfile*>{lib}) << "the browser lists the library opened again";
  tqfClassBrowser::smSingleWindowMode = 0;
}

// A subclass of a window class is named from its superclass and shown
// with it; a code class has none. A locked class shows its marker and
// cannot be renamed.
TEST_F(ClassBrowser, SubclassesAndLockedClasses) {
  tqfClassBrowser* b = classlist();
  b->createNewClass(kFmtWindow);
  b->endname(false);
  b->selectclass(classnamed("new window"));
  ASSERT_EQ(b->makeSubclass(), 0);
  b->endname(false);
  const int32_t sub = classnamed("new new window");
  ASSERT_NE(sub, 0);
  bool hidden = false;
  const int32_t line = b->getCurrentLib()->findClass(sub, hidden);
  ASSERT_GT(line, 0);
  EXPECT_EQ(std::string(b->getCurrentLib()->visible()[static_cast<size_t>(line - 1)].super.view()), "new window");
  b->createNewClass(kFmtCode);
  b->endname(false);
  b->selectclass(classnamed("new code"));
  EXPECT_EQ(b->makeSubclass(), 15012);
  b->selectclass(classnamed("new window"));
  EXPECT_EQ(b->lockSelectedClasses(true), 0);
  EXPECT_EQ(lib->getflag(classnamed("new window")) & 1, 1);
  const int32_t locked = b->getCurrentLib()->findClass(classnamed("new window"), hidden);
  EXPECT_EQ(b->getCurrentLib()->visible()[static_cast<size_t>(locked - 1)].marker, 1);
}

// A class dragged from one browser and let go over another's class list
// is copied into that browser's library; let go over a library line at
// the library list, into that library.
TEST_F(ClassBrowser, AClassDraggedOntoAnotherBrowserIsCopiedThere) {
  const twolibraries two = stockandshop();
  ASSERT_NE(two.stock, nullptr);
  tqfClassBrowser* from = two.from;
  tqfClassBrowser* to = two.to;
  // The two windows side by side.
  from->getwnd()->setwrect(qrect{40, 10, 40 + 379, 10 + 579}, 1);
  to->getwnd()->setwrect(qrect{40, 620, 40 + 379, 620 + 579}, 1);
  to->getwnd()->tofront(1, 1);
  from->getwnd()->tofront(1, 1);
  wndevents::updateWindows();
  const uint32_t fromid = from->getwnd()->window()->id();
  // The class's line: below the toolbar and the headings.
  const int32_t lineY = tqfExptoolbar::kHeight + CBRheadingList::kHeadingHeight + 9;
  dragfrom(fromid, 60, lineY, 700, lineY + 20);
  EXPECT_EQ(names(to), std::vector<std::string>{"new code"}) << "the class is copied";
  EXPECT_NE(classnamed("new code"), 0) << "and stays where it was";
}

// Keys alone: Return goes down to the classes, control-D copies the class
// and its name is typed in place, F2 renames, Delete deletes, left goes up.
TEST_F(ClassBrowser, KeysAloneWorkTheBrowser) {
  // In single-window mode Return goes down in the same window.
  tqfClassBrowser::smSingleWindowMode = 1;
  tqfClassBrowser* b = classlist();
  b->createNewClass(kFmtWindow);
  b->endname(false);
  b->uplevel();
  b->getwnd()->tofront(1, 1);
  tqfld::setCurField(b->headingList());
  tqfld::setFocusField(b->headingList());
  press(vkReturn);
  ASSERT_EQ(b->level(), 1);
  b->selectclass(classnamed("new window"));
  press(makekey(static_cast<uchar>('d'), 0, 0, 1));
  ASSERT_TRUE(b->editing()) << "the copy is named in place";
  press(vkEnd);
  for (int i = 0; i < 20; ++i) press(vkBackspace);
  typed("Invoices");
  press(vkReturn);
  EXPECT_FALSE(b->editing());
  EXPECT_NE(classnamed("Invoices"), 0);
  EXPECT_EQ(names(b), (std::vector<std::string>{"Invoices", "new window"}));
  EXPECT_EQ(tqfld::smFocusField, b->headingList()) << "the list has the keys again";
  b->selectclass(classnamed("new window"));
  press(static_cast<vchar>(vkF1 + 1));
  ASSERT_TRUE(b->editing());
  typed("Customers");
  press(vkReturn);
  EXPECT_NE(classnamed("Customers"), 0);
  b->selectclass(classnamed("Invoices"));
  press(vkDelete);
  EXPECT_EQ(classnamed("Invoices"), 0);
  EXPECT_EQ(names(b), std::vector<std::string>{"Customers"});
  press(vkLeft);
  EXPECT_EQ(b->level(), 0);
  tqfClassBrowser::smSingleWindowMode = 0;
}

// The bars are shown and hidden from the view menu, the list taking their
// room; the setup command keeps them with single-window mode, and the next
// browser reads them.
TEST_F(ClassBrowser, TheBarsAndSingleWindowModeAreKeptWithTheSetup) {
  tqfClassBrowser* b = classlist();
  const auto listtop = [](tqfClassBrowser* browser) {
    qrect r;
    WNDgetWindowRect(browser->headingList()->frameHwnd(), &r);
    qrect w;
    WNDgetWindowRect(browser->hwnd(), &w);
    return std::pair<int32_t, int32_t>{r.top - w.top, w.bottom - r.bottom};
  };
  const auto [top, foot] = listtop(b);
  tqfld* toolbar = b->findChild(tqfClassBrowser::kToolbar, 0, tqfld::kAnyLevel);
  ASSERT_NE(toolbar, nullptr);
  b->runcommand(tqfClassBrowser::kCmdToolbarShown);
  EXPECT_FALSE(toolbar->isVisible(0));
  EXPECT_EQ(b->flags(), tqfClassBrowser::kDefaultFlags & ~tqfClassBrowser::kFlagToolbar);
  EXPECT_LT(listtop(b).first, top) << "the list takes the toolbar's room";
  b->runcommand(tqfClassBrowser::kCmdStatusShown);
  EXPECT_FALSE(b->status()->isVisible(0));
  EXPECT_LT(listtop(b).second, foot) << "the list takes the status bar's room";
  b->runcommand(tqfClassBrowser::kCmdToolbarShown);
  EXPECT_TRUE(toolbar->isVisible(0));
  EXPECT_EQ(listtop(b).first, top);
  b->runcommand(tqfClassBrowser::kCmdSingleWindow);
  EXPECT_EQ(tqfClassBrowser::smSingleWindowMode, 1);
  b->runcommand(tqfClassBrowser::kCmdSaveSetup);
  int32_t stored = 0;
  CFGgetConfigLong(cfgClassBrowser, 1002, stored, 0);
  EXPECT_EQ(stored, 1);
  tqfClassBrowser* next = classlist();
  EXPECT_EQ(next->flags(), tqfClassBrowser::kDefaultFlags & ~tqfClassBrowser::kFlagStatusBar);
  EXPECT_FALSE(next->status()->isVisible(0));
  EXPECT_EQ(listtop(next).second, listtop(b).second);
  b->runcommand(tqfClassBrowser::kCmdSingleWindow);
  EXPECT_EQ(tqfClassBrowser::smSingleWindowMode, 0);
  b->runcommand(tqfClassBrowser::kCmdStatusShown);
  b->runcommand(tqfClassBrowser::kCmdSaveSetup);
}

// Checking the library closes its class editors first and walks the
// library when the user says yes; no leaves everything as it was. The
// conversion asks first too.
TEST_F(ClassBrowser, CheckingAndConvertingTheLibraryAskFirst) {
  tqfClassBrowser* b = classlist();
  b->createNewClass(kFmtWindow);
  b->endname(false);
  b->processDoubleClick(nullptr);
  runstacks();
  ASSERT_NE(tqwnd::findWindowOfgnum(400), nullptr);
  static std::vector<int32_t> asked;
  asked.clear();
  setnoyesanswer([](int32_t message) {
    asked.push_back(message);
    return false;
  });
  EXPECT_EQ(b->checkLibrary(true), 1);
  EXPECT_NE(tqwnd::findWindowOfgnum(400), nullptr) << "no closes nothing";
  EXPECT_EQ(b->retokenizeLibrary(false, true), 1);
  EXPECT_EQ(asked, (std::vector<int32_t>{15117, 15006}));
  setnoyesanswer([](int32_t) { return sYes; });
  EXPECT_EQ(b->checkLibrary(true), 0) << "a sound library checks clean";
  EXPECT_EQ(tqwnd::findWindowOfgnum(400), nullptr) << "the class editor closed first";
  // The library can be had alone again afterwards.
  EXPECT_EQ(lib->setoneuser(), 0);
  lib->clearoneuser(0);
  EXPECT_EQ(b->retokenizeLibrary(true, true), 0);
  EXPECT_NE(classnamed("new window"), 0);
  EXPECT_FALSE(lib->isalt()) << "every class saved";
}

// The IDE browser tool hears of the classes the browser makes, renames
// and deletes, after the browsers; a class is still there to read when its
// deletion is told. Without the tool nothing is called.
TEST_F(ClassBrowser, TheBrowserToolHearsOfTheClassesChanged) {
  const int32_t tool = browsertool({"$v4_newclass", "$v4_renameclass", "$v4_deleteclass"});
  short line = 4;
  tqfClassBrowser* b = classlist();
  b->createNewClass(kFmtCode);
  b->endname(false);
  const auto told = [&] {
    fldval v = classvalue(tool, 1);
    return libtest::textval(v);
  };
  EXPECT_EQ(told(), "") << "no tool yet";
  run("make r refer to $root.$tasks.$add('Tool','t1')");
  b->createNewClass(kFmtCode);
  b->endname(false);
  ASSERT_EQ(b->renameClass(str255("Sums", kCsetNative)), 0);
  ASSERT_EQ(b->deleteSelectedClasses(false), 0);
  EXPECT_EQ(classnamed("Sums"), 0);
  EXPECT_EQ(told(),
            "$v4_newclass new code 1;$v4_renameclass Sums;$v4_deleteclass Sums;");
  // A library opened and closed: its internal name, and for the opening
  // whether the opener runs in the tool's task.
  storetext(host.get(), tool, 0, line++, "$v4_openlibrary", "set log to concat(log,'open ',n,' ',t,';')",
            {{"n", kCharacter}, {"t", kInteger}}, 2);
  storetext(host.get(), tool, 0, line++, "$v4_closelibrary", "set log to concat(log,'close ',n,';')",
            {{"n", kCharacter}}, 1);
  const std::string before = told();
  const std::string other = newlib("other.lbs");
  tqappfile* opened = nullptr;
  ASSERT_EQ(app->openapp(opened, str255(other.c_str(), kCsetNative), filevref_struct{}, 0, 0, 0, nullptr, nullptr,
                         0, 0, 0),
            0);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(app->closeapp(opened, 0), 1);
  EXPECT_EQ(told(), before + "open other 0;close other;");
  qbase::cleanUpTools();
}

// The tool hears of a lock, of a superclass given by notation, of a
// class made checked out in a library
// under version control (its line marked so), and of a library made
// private, which the browsers drop, and public again, which they list.
TEST_F(ClassBrowser, TheBrowserToolHearsOfLocksSuperclassesCheckOutsAndPrivacy) {
  const int32_t tool = browsertool({"$v4_classlocked", "$v4_checkedout", "$v4_infochange"});
  short line = 4;
  storetext(host.get(), tool, 0, line++, "$v4_openlibrary", "set log to concat(log,'open ',n,';')",
            {{"n", kCharacter}, {"t", kInteger}}, 2);
  storetext(host.get(), tool, 0, line++, "$v4_closelibrary", "set log to concat(log,'close ',n,';')",
            {{"n", kCharacter}}, 1);
  tqfClassBrowser* b = classlist();
  // A superclass given by notation in the host library (the method's
  // $clib).
  addclass(host.get(), "Base", kFmtCode);
  addclass(host.get(), "Sub", kFmtCode);
  const auto told = [&] {
    fldval v = classvalue(tool, 1);
    return libtest::textval(v);
  };
  run("make r refer to $root.$tasks.$add('Tool','t1')");
  const auto lineof = [](tqfClassBrowser* browser, const char* name) -> const cbrclass* {
    for (const cbrclass& c : browser->getCurrentLib()->visible())
      if (c.name.view() == name) return &c;
    return nullptr;
  };
  run("Do $clib.$classes.Sub.$superclass.$assign('Base')");
  EXPECT_NE(told().find("$v4_infochange Sub;"), std::string::npos) << told();
  b->createNewClass(kFmtCode);
  b->endname(false);
  ASSERT_EQ(b->renameClass(str255("Sub", kCsetNative)), 0);
  b->selectclass(classnamed("Sub"));
  ASSERT_EQ(b->lockSelectedClasses(false), 0);
  EXPECT_EQ(lineof(b, "Sub")->marker, 1);
  EXPECT_NE(told().find("$v4_classlocked Sub;"), std::string::npos) << told();
  // Under version control a new class is checked out to its maker.
  fldval vcs;
  vcs.setchar(str255("repository", kCsetNative), 0);
  ASSERT_EQ(lib->setmisc(40, vcs, 1), 0);
  b->createNewClass(kFmtCode);
  b->endname(false);
  ASSERT_NE(lineof(b, "new code"), nullptr);
  EXPECT_EQ(lineof(b, "new code")->marker, 2) << "checked out";
  EXPECT_NE(told().find("$v4_checkedout new code;"), std::string::npos) << told();
  // A library made private is dropped by the browsers of the libraries,
  // and listed again once public.
  tqfClassBrowser* top = classlist();
  top->uplevel();
  const auto listed = [&] {
    const std::vector<tqappfile*> libs = top->libraries();
    return std::find(libs.begin(), libs.end(), lib) != libs.end();
  };
  ASSERT_TRUE(listed());
  const std::string before = told();
  lib->setprivate(appinst::builtintask);
  tqfClassBrowser::privateAttributeChanged(lib);
  EXPECT_FALSE(listed());
  lib->setprivate(nullptr);
  tqfClassBrowser::privateAttributeChanged(lib);
  EXPECT_TRUE(listed());
  EXPECT_EQ(told(), before + "close shop;open shop;");
  qbase::cleanUpTools();
}

// The window's messages: a help text goes to the status line, or to the
// program's help line while the status bar is hidden, and the counts come
// back when a context menu ends; the item under the last mouse point is
// the class of the line there (none for a locked class), or the library
// at the top level; the mouse over the window itself gives the library.
TEST_F(ClassBrowser, TheWindowAnswersHelpTextsAndTheItemsUnderTheMouse) {
  tqfClassBrowser* b = classlist();
  b->createNewClass(kFmtCode);
  b->endname(false);
  runstacks();
  const std::string counts = b->status()->text();
  ASSERT_FALSE(counts.empty());
  struct helpline : appservice {
    void helpstring(const strxxx& text) override { said = std::string(text.view()); }
    std::string said;
  } svc;
  appservice* before = setappservice(&svc);
  hlpContextInfo info;
  info.text[0] = str255("Opens the class", kCsetNative);
  EXPECT_EQ(b->helpRequest(b->hwnd(), tqfld::kHelpShowText, &info), 1);
  EXPECT_EQ(b->status()->text(), "Opens the class");
  EXPECT_EQ(svc.said, "");
  EXPECT_EQ(b->helpRequest(b->hwnd(), tqfld::kHelpMenuEnded, nullptr), 1);
  EXPECT_EQ(b->status()->text(), counts);
  b->runcommand(tqfClassBrowser::kCmdStatusShown);
  EXPECT_EQ(b->helpRequest(b->hwnd(), tqfld::kHelpShowText, &info), 1);
  EXPECT_EQ(svc.said, "Opens the class") << "no status bar: the help line";
  b->runcommand(tqfClassBrowser::kCmdStatusShown);
  setappservice(before);

  // The item under the last mouse point of the list.
  CBRheadingList* l = b->headingList();
  const auto itemat = [&](int32_t line, tqfld* field) {
    const qrect r = l->namecell(line);
    qpoint at{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)};
    WNDmapWindowPoint(l->hwnd(), kHWNDdesktop, &at);
    tqfld::smLastMouseEventPoint = at;
    tqitemref* made = nullptr;
    EXPECT_EQ(b->WndProc(b->hwnd(), tqfld::kMsgFieldItem, 0, reinterpret_cast<unsigned long>(field),
                         reinterpret_cast<unsigned long>(&made)),
              1u);
    return std::unique_ptr<tqitemref>(made);
  };
  const int32_t cls = classnamed("new code");
  ASSERT_NE(cls, 0);
  const fmtref shown = b->getCurrentLib()->getFref(1);
  ASSERT_EQ(shown.cls, cls);
  std::unique_ptr<tqitemref> item = itemat(1, l);
  tqiAppfmt* found = tqiAppfmt::classof(item.get());
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->fref().cls, cls);
  EXPECT_EQ(itemat(1, b->status()), nullptr) << "another field has no item";
  lib->setflag(cls, lib->getflag(cls) | 1);
  EXPECT_EQ(itemat(1, l), nullptr) << "a locked class gives none";
  lib->setflag(cls, lib->getflag(cls) & ~1);
  // The mouse over the window: the library, at either level.
  fldval over;
  FLDmouseOverStruct ask{qpoint{0, 0}, &over};
  EXPECT_EQ(b->WndProc(1041, 51, reinterpret_cast<intptr_t>(&ask)), 1);
  EXPECT_EQ(over.gettype(), kItemref);
  b->uplevel();
  item = itemat(1, l);
  ASSERT_NE(item, nullptr) << "the library of the top level's line";
  auto* library = dynamic_cast<tqiAppfile*>(item.get());
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(library->library(), lib);
}

// A line of a menu that sends its lines to the browser (a menu of its
// own) runs the line's command.
TEST_F(ClassBrowser, ALineOfTheBrowsersOwnMenusRunsItsCommand) {
  tqfClassBrowser* b = classlist();
  ASSERT_NE(b->view(), 3);
  (new tqcLocmenu(b, tqfClassBrowser::kCmdDetails, 0, 0))->exec();
  EXPECT_EQ(b->view(), 3);
  (new tqcLocmenu(b, tqfClassBrowser::kCmdUpLevel, 0, 0))->exec();
  EXPECT_EQ(b->level(), 0);
}

// While the web-services server runs it hears of remote task classes
// renamed (kind 9, as schema classes) and deleted (2), and of a remote task
// class's description (1); other classes' renames it does not hear of.
TEST_F(ClassBrowser, TheWebServicesServerHearsOfItsClasses) {
  static std::vector<std::pair<int32_t, std::string>> heard;
  heard.clear();
  const uchar wasrunning = tqcWSSnotif::smServerFlag;
  const auto wasrun = tqcWSSnotif::smRunOnServer;
  tqcWSSnotif::smServerFlag = 1;
  tqcWSSnotif::smRunOnServer = [](tqcWSSnotif& notice) {
    str255 name;
    if (fmtref::isvalid(notice.ref)) notice.ref.app->getname(notice.ref.cls, name);
    heard.emplace_back(notice.notif, std::string(name.view()));
  };
  tqfClassBrowser* b = classlist();
  for (fmtty type : {kFmtRemoteTask, kFmtSchema, kFmtWindow}) {
    b->createNewClass(type);
    b->endname(false);
    ASSERT_EQ(b->renameClass(str255(type == kFmtRemoteTask ? "Task" : type == kFmtSchema ? "Rows" : "Win", kCsetNative)), 0);
  }
  informChangedClassDescription(fmtref{lib, classnamed("Task")});
  b->selectclass(classnamed("Task"));
  ASSERT_EQ(b->deleteSelectedClasses(false), 0);
  tqcWSSnotif::smServerFlag = wasrunning;
  tqcWSSnotif::smRunOnServer = wasrun;
  const std::vector<std::pair<int32_t, std::string>> expected{{9, "Task"}, {9, "Rows"}, {1, "Task"}, {2, "Task"}};
  EXPECT_EQ(heard, expected);
}

// Save as: the library menu's line reaches the shell's save-as with the
// current library; without a save-as installed the menu has no such line.
TEST_F(ClassBrowser, SaveAsReachesTheShellsSaveAsOfTheCurrentLibrary) {
  using B = tqfClassBrowser;
  tqfClassBrowser* b = classlist();
  ASSERT_NE(b->getCurrentLib(), nullptr);
  static tqappfile* saved = nullptr;
  saved = nullptr;
  const librarysaveas installed = setlibrarysaveas([](tqappfile* library) -> int16_t {
    saved = library;
    return 0;
  });
  EXPECT_NE(installed, nullptr) << "the program installs the shell's";
  const auto hasline = [](const qmenu& menu, int32_t command) {
    for (int16_t line = 1; line <= menu.countlines(0); ++line)
      if (menu.getid(line) == command) return true;
    return false;
  };
  ASSERT_NE(b->menuBar(), nullptr);
  const int32_t librarymenu = b->menuBar()->getMenuIdForBar(B::kMenuLibrary);
  qmenu menu;
  ASSERT_TRUE(menu.open(librarymenu));
  b->setLibraryMenuStatus(menu);
  EXPECT_TRUE(hasline(menu, B::kCmdSaveLibraryAs));
  EXPECT_TRUE(menu.isenabled(B::kCmdSaveLibraryAs));
  b->runcommand(B::kCmdSaveLibraryAs);
  EXPECT_EQ(saved, b->getCurrentLib()->library());
  setlibrarysaveas(nullptr);
  qmenu without;
  ASSERT_TRUE(without.open(librarymenu));
  b->setLibraryMenuStatus(without);
  EXPECT_FALSE(hasline(without, B::kCmdSaveLibraryAs));
  setlibrarysaveas(installed);
}

// The window's own menu bar: library, class and view menus. A menu
// gets its lines as it opens, enabled and checked as the level and the
// class allow (the class menu's rules are its own: rename ignores the
// lock, the inheritance tree needs it off); its title is enabled at level
// 1 only; a line chosen runs its command; the bar hides and shows from the
// bars menu, the toolbar and list moving up into its room.
TEST_F(ClassBrowser, TheMenuBarsMenusGetTheirLinesAsTheyOpen) {
  tqfClassBrowser* b = classlist();
  tqfWndMenubar* bar = b->menuBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->count(), 3);
  EXPECT_EQ(bar->titletext(1), "Library");
  EXPECT_EQ(bar->titletext(2), "Class");
  EXPECT_EQ(bar->titletext(3), "View");
  EXPECT_TRUE(bar->isMenuEnabled(2)) << "the class menu at level 1";
  b->createNewClass(kFmtWindow);
  b->endname(false);
  const int32_t cls = classnamed("new window");
  b->selectclass(cls);
  // The menu of title n as it opened (Escape closes it unchosen).
  const auto opened = [&](int16_t n, int32_t number) {
    menutest::push(menutest::key(SDLK_ESCAPE));
    EXPECT_FALSE(bar->popmenu(n));
    qmenu menu;
    EXPECT_TRUE(menu.open(bar->getMenuIdForBar(number)));
    return menu;
  };
  using B = tqfClassBrowser;
  {
    qmenu view = opened(3, B::kMenuView);
    EXPECT_TRUE(view.ischecked(B::kCmdLargeIcons));
    EXPECT_FALSE(view.ischecked(B::kCmdDetails));
    EXPECT_TRUE(view.isenabled(B::kCmdUpLevel));
    EXPECT_FALSE(view.isenabled(B::cCBRcmdDownOneLevel)) << "down a level from the library list only";
    qmenu bars;
    ASSERT_TRUE(bars.open(bar->getMenuIdForBar(B::kMenuBars)));
    EXPECT_TRUE(bars.ischecked(B::kCmdMenuBarShown));
    EXPECT_TRUE(bars.ischecked(B::kCmdToolbarShown));
  }
  {
    qmenu classes = opened(2, B::kMenuClass);
    for (int32_t command : {B::cCBRcmdModifyClass, B::kCmdRenameClass, B::kCmdDuplicateClass, B::kCmdSubclass,
                            B::kCmdClassInheritance, B::kCmdLockClass, B::kCmdDeleteClass})
      EXPECT_TRUE(classes.isenabled(command)) << command;
    bool storetype = false;
    for (int16_t line = 1; line <= classes.countlines(0); ++line) storetype |= classes.getid(line) == B::kCmdCompStoreType;
    EXPECT_FALSE(storetype) << "only in the store's own library";
  }
  // A locked class: rename stays (the class menu's rule), modify,
  // duplicate, subclass and the inheritance tree go; its context menu
  // keeps rename off.
  tqappfile* lib = b->getCurrentLib()->library();
  lib->setflag(cls, lib->getflag(cls) | 1);
  {
    qmenu classes = opened(2, B::kMenuClass);
    EXPECT_TRUE(classes.isenabled(B::kCmdRenameClass));
    for (int32_t command : {B::cCBRcmdModifyClass, B::kCmdDuplicateClass, B::kCmdSubclass, B::kCmdClassInheritance})
      EXPECT_FALSE(classes.isenabled(command)) << command;
    EXPECT_FALSE(b->classcommandenabled(B::kCmdRenameClass));
  }
  lib->setflag(cls, lib->getflag(cls) & ~1);
  {
    qmenu library = opened(1, B::kMenuLibrary);
    EXPECT_TRUE(library.isenabled(B::kCmdCloseLibrary));
    EXPECT_EQ(library.isenabled(B::kCmdSaveLibrary), lib->isalt());
  }
  // Down and Return on the view menu: its first line, large icons; from
  // details that changes the view.
  b->runcommand(B::kCmdDetails);
  for (SDL_Keycode k : {SDLK_DOWN, SDLK_RETURN}) menutest::push(menutest::key(k));
  EXPECT_TRUE(bar->popmenu(3));
  EXPECT_EQ(b->view(), 1);
  // Up a level: the class menu's title is disabled.
  b->runcommand(B::kCmdUpLevel);
  ASSERT_EQ(b->level(), 0);
  EXPECT_FALSE(bar->isMenuEnabled(2));
  {
    qmenu view = opened(3, B::kMenuView);
    EXPECT_FALSE(view.isenabled(B::kCmdUpLevel));
    EXPECT_TRUE(view.isenabled(B::cCBRcmdDownOneLevel));
  }
  // The bar hidden: the toolbar and the list move up by its height.
  const auto top = [&](tqfld* f) {
    qrect r, w;
    WNDgetWindowRect(f->frameHwnd(), &r);
    WNDgetWindowRect(b->hwnd(), &w);
    return r.top - w.top;
  };
  tqfld* toolbar = b->findChild(B::kToolbar, 0, tqfld::kAnyLevel);
  const int32_t toolbartop = top(toolbar), listtop = top(b->headingList());
  b->runcommand(B::kCmdMenuBarShown);
  EXPECT_FALSE(bar->isVisible(0));
  EXPECT_EQ(top(toolbar), toolbartop - B::kMenuBarHeight);
  EXPECT_EQ(top(b->headingList()), listtop - B::kMenuBarHeight);
  b->runcommand(B::kCmdMenuBarShown);
  EXPECT_TRUE(bar->isVisible(0));
  EXPECT_EQ(top(b->headingList()), listtop);
}

// Only a sound free-block chain lets the check say the library was
// checked: a small code is a check that failed on its way, shown as a
// damaged library; a larger code is shown as it stands. The code itself is
// the answer either way.
TEST_F(ClassBrowser, OnlyASoundFreeBlockChainCallsTheLibraryChecked) {
  struct failing : tqappfile {
    short checkfreeblocks(int32_t& count) override {
      count = 0;
      return code;
    }
    short code = 0;
  } bad;
  bad.setinternalname(str255("BAD", kCsetNative));
  struct shown : appservice {
    void oktext(int32_t message, const strxxx&) override { said.push_back(message); }
    std::vector<int32_t> said;
  } svc;
  appservice* before = setappservice(&svc);
  const struct {
    short code;
    int32_t said;
  } cases[] = {{1, 1056}, {2, 1056}, {99, 1056}, {1277, 1277}, {1056, 1056}};
  for (const auto& c : cases) {
    svc.said.clear();
    bad.code = c.code;
    EXPECT_EQ(ideCheckLibrary(&bad), c.code);
    EXPECT_EQ(svc.said, std::vector<int32_t>{c.said}) << "code " << c.code;
  }
  setappservice(before);
}

// The File menu prints the selected classes that print, or with none of
// them the class list itself; its print line says which. The Edit menu
// copies and pastes classes.
TEST_F(ClassBrowser, TheFileMenuPrintsTheClassesOrTheirList) {
  tqfClassBrowser* b = classlist();
  b->createNewClass(kFmtCode);
  b->endname(false);
  ASSERT_EQ(b->renameClass(str255("Sums", kCsetNative)), 0);
  b->createNewClass(kFmtWindow);
  b->endname(false);
  PRIopen();
  const std::string out = path("printed.txt");
  const PRIdestParmStruct saved = gPriCurDest();
  PRIdestParmStruct& d = gPriCurDest();
  PRIinitDestinationParms(&d);
  d.mDevice = kDevTextFile;
  d.mTextFile.set(out.c_str(), kCsetNative);
  const auto printed = [&]() {
    if (PRIisDeviceOpen(kDevTextFile)) PRIcloseDevice(kDevTextFile);
    std::ifstream in(out, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::remove(out.c_str());
    return all.str();
  };
  const auto fileline = [&]() {
    FLDfileState state;
    EXPECT_EQ(b->WndProc(kMsgEditState, 1, reinterpret_cast<intptr_t>(&state)), 1);
    EXPECT_NE(state.flags & FLDfileState::kPrint, 0);
    return std::string(state.print.view());
  };
  // With no class selected the list prints.
  b->setcurrentline(0);
  EXPECT_EQ(fileline(), "Print the class list");
  EXPECT_EQ(b->WndProc(tqfld::kMsgEditCommand, 1, 2), 1);
  std::string text = printed();
  EXPECT_NE(text.find("Classes of the library"), std::string::npos) << text;
  EXPECT_NE(text.find("Sums"), std::string::npos) << text;
  EXPECT_NE(text.find("new window"), std::string::npos) << text;
  b->selectclass(classnamed("Sums"));
  EXPECT_EQ(fileline(), "Print class Sums");
  EXPECT_TRUE(b->doPrint());
  text = printed();
  EXPECT_NE(text.find("Sums"), std::string::npos) << text;
  EXPECT_EQ(text.find("new window"), std::string::npos) << "only the selected class: " << text;
  gPriCurDest() = saved;
  PRIclose();
  // Copy and paste through the Edit menu: a copy under a unique name.
  FLDeditFlags flags;
  ASSERT_EQ(b->WndProc(kMsgEditState, kEditStateOfEditMenu, reinterpret_cast<intptr_t>(&flags)), 1);
  EXPECT_EQ(flags.on[FLDeditFlags::kCopy], 1);
  EXPECT_EQ(flags.on[FLDeditFlags::kUndo], 0);
  EXPECT_EQ(b->WndProc(tqfld::kMsgEditCommand, kEditStateOfEditMenu, 4), 1);
  flags = FLDeditFlags{};
  b->WndProc(kMsgEditState, kEditStateOfEditMenu, reinterpret_cast<intptr_t>(&flags));
  EXPECT_EQ(flags.on[FLDeditFlags::kPaste], 1);
  EXPECT_EQ(b->WndProc(tqfld::kMsgEditCommand, kEditStateOfEditMenu, 3), 1);
  b->endname(false);
  EXPECT_NE(classnamed("copy of Sums"), 0);
}

// The Delete key on a library line closes the library after a question;
// no keeps it open.
TEST_F(ClassBrowser, TheDeleteKeyClosesALibraryAfterAsking) {
  auto* b = new tqfClassBrowser();
  ASSERT_EQ(b->level(), 0);
  b->getwnd()->tofront(1, 1);
  tqfld::setCurField(b->headingList());
  tqfld::setFocusField(b->headingList());
  setnoyesanswer([](int32_t) { return false; });
  press(vkDelete);
  runstacks();
  EXPECT_EQ(b->libraries(), std::vector<tqappfile*>{lib});
  // A browser of the library's classes closes with it.
  const int32_t classes = classlist()->uniqueid();
  b->getwnd()->tofront(1, 1);
  tqfld::setCurField(b->headingList());
  tqfld::setFocusField(b->headingList());
  setnoyesanswer([](int32_t message) { return message == 15105; });
  press(vkDelete);
  runstacks();
  tqwnd::checkwclosed();
  EXPECT_EQ(app->findapp(str255("shop", kCsetNative)), nullptr);
  EXPECT_TRUE(b->libraries().empty());
  EXPECT_EQ(tqfClassBrowser::smBrowserList, b);
  EXPECT_NE(b->uniqueid(), classes);
  EXPECT_EQ(b->nextBrowser(), nullptr) << "the browser of the classes closed";
}

// The class context menu: its first line opens the class or closes its
// open instances; the class lines follow the class's lock and type.
TEST_F(ClassBrowser, TheContextMenuFollowsTheClassAndItsInstances) {
  tqfClassBrowser* b = classlist();
  const auto line = [&](int32_t command) {
    for (const expformfields::menuline& m : b->contextlines())
      if (m.item == command) return std::pair<bool, std::string>{m.enabled, m.text};
    return std::pair<bool, std::string>{false, "(absent)"};
  };
  b->createNewClass(kFmtWindow);
  b->endname(false);
  b->createNewClass(kFmtCode);
  b->endname(false);
  b->selectclass(classnamed("new window"));
  EXPECT_EQ(line(tqfClassBrowser::kCmdOpenContextClass), (std::pair<bool, std::string>{true, "Open the window"}));
  b->runcommand(tqfClassBrowser::kCmdOpenContextClass);
  runstacks();
  ASSERT_NE(tqfClassBrowser::isInstanceOpen(fmtref{lib, classnamed("new window")}), 0);
  EXPECT_EQ(line(tqfClassBrowser::kCmdCloseContextClass),
            (std::pair<bool, std::string>{true, "Close the open windows"}));
  b->runcommand(tqfClassBrowser::kCmdCloseContextClass);
  runstacks();
  EXPECT_EQ(tqfClassBrowser::isInstanceOpen(fmtref{lib, classnamed("new window")}), 0);
  struct rule {
    int32_t command;
    bool window, code, locked;
  };
  const std::vector<rule> rules{
      {tqfClassBrowser::cCBRcmdModifyClass, true, true, false},
      {tqfClassBrowser::kCmdRenameClass, true, true, false},
      {tqfClassBrowser::kCmdDeleteClass, true, true, false},
      {tqfClassBrowser::kCmdSubclass, true, false, false},
      {tqfClassBrowser::kCmdMethodEditor, true, true, false},
      {tqfClassBrowser::kCmdMethodManager, true, false, true},
      {tqfClassBrowser::kCmdProperties, true, true, false},
  };
  for (const rule& r : rules) {
    b->selectclass(classnamed("new window"));
    EXPECT_EQ(line(r.command).first, r.window) << r.command;
    b->selectclass(classnamed("new code"));
    EXPECT_EQ(line(r.command).first, r.code) << r.command;
  }
  EXPECT_FALSE(line(tqfClassBrowser::kCmdOpenContextClass).first) << "a code class opens nothing";
  b->selectclass(classnamed("new window"));
  ASSERT_EQ(b->lockSelectedClasses(false), 0);
  for (const rule& r : rules) EXPECT_EQ(line(r.command).first, r.locked) << "locked: " << r.command;
  EXPECT_EQ(line(tqfClassBrowser::kCmdCompStoreType).second, "(absent)") << "the store's library only";
}

// A class dropped on a library that has a class of its name asks whether
// to replace it: no keeps that class, yes overwrites it (or, of another
// type, replaces it); a locked class of the name is never replaced.
TEST_F(ClassBrowser, ADroppedClassReplacesTheOneOfItsNameOnlyWhenAsked) {
  const twolibraries two = stockandshop();
  ASSERT_NE(two.stock, nullptr);
  const fmtref source{lib, classnamed("new code")};
  lib->setdesc(source.cls, str255("from the shop", kCsetNative));
  const int32_t kept = addclass(two.stock, "new code", kFmtCode);
  ASSERT_NE(kept, 0);
  refreshClasses(two.stock);
  static std::vector<int32_t> asked;
  asked.clear();
  setnoyesanswer([](int32_t message) {
    asked.push_back(message);
    return false;
  });
  EXPECT_EQ(two.to->dropclass(source, false), 1) << "passed over";
  str255 desc;
  two.stock->getdesc(kept, desc);
  EXPECT_EQ(std::string(desc.view()), "") << "no keeps the class of that name";
  EXPECT_EQ(asked, std::vector<int32_t>{15305});
  setnoyesanswer([](int32_t message) {
    asked.push_back(message);
    return true;
  });
  EXPECT_EQ(two.to->dropclass(source, false), 0);
  two.stock->getdesc(kept, desc);
  EXPECT_EQ(std::string(desc.view()), "from the shop") << "yes overwrites the class of that name";
  EXPECT_EQ(names(two.to), std::vector<std::string>{"new code"});
  // Another type under the name: the class there is replaced by the copy.
  fmtref{two.stock, kept}.dofcmd(75, nullptr);
  ASSERT_NE(addclass(two.stock, "new code", kFmtWindow), 0);
  refreshClasses(two.stock);
  EXPECT_EQ(two.to->dropclass(source, false), 0);
  int32_t n = 0;
  fmtty t = 0;
  ASSERT_TRUE(two.stock->find(str255("new code", kCsetNative), n, t, 1, 1));
  EXPECT_EQ(t, kFmtCode);
  EXPECT_EQ(names(two.to), std::vector<std::string>{"new code"}) << "one class of the name";
  // A locked class of the name stays as it is.
  two.stock->setflag(n, two.stock->getflag(n) | 1);
  lib->setdesc(source.cls, str255("again", kCsetNative));
  asked.clear();
  EXPECT_EQ(two.to->dropclass(source, false), 1);
  EXPECT_EQ(asked, std::vector<int32_t>{15307});
  two.stock->getdesc(n, desc);
  EXPECT_EQ(std::string(desc.view()), "from the shop");
}

// After a drop, the browser that took it selects the classes named after
// the library's name and shows the last of them; a browser that took no
// drop, an unknown library or a class not listed changes nothing.
TEST_F(ClassBrowser, RefreshingAfterADropSelectsTheNamedClasses) {
  const twolibraries two = stockandshop();
  ASSERT_NE(two.stock, nullptr);
  tqfClassBrowser::smDropBrowser = nullptr;
  int32_t beta = 0;
  for (const char* name : {"Alpha", "Beta", "Gamma"}) {
    const int32_t cls = addclass(two.stock, name, kFmtCode);
    ASSERT_NE(cls, 0);
    if (std::string(name) == "Beta") beta = cls;
  }
  refreshClasses(two.stock);
  auto selected = [&] {
    std::vector<std::string> out;
    for (const cbrclass& c : two.to->getCurrentLib()->visible())
      if (c.selected) out.emplace_back(c.name.view());
    return out;
  };
  two.to->selectclass(beta);
  const std::vector<std::string> before = selected();
  ASSERT_EQ(before, std::vector<std::string>{"Beta"});
  refreshClasses({"STOCK", "Alpha"});
  EXPECT_EQ(selected(), before) << "no browser took a drop";
  EXPECT_EQ(two.to->dropclass(fmtref{nullptr, 0}, false), 0);
  ASSERT_EQ(tqfClassBrowser::smDropBrowser, two.to);
  refreshClasses({"nowhere", "Alpha"});
  EXPECT_EQ(selected(), before) << "no library of that name";
  refreshClasses({"STOCK", "alpha", "nothing", "Gamma"});
  EXPECT_EQ(selected(), (std::vector<std::string>{"Alpha", "Gamma"}));
  const std::vector<std::string> shown = names(two.to);
  const int32_t gamma = static_cast<int32_t>(std::find(shown.begin(), shown.end(), "Gamma") - shown.begin()) + 1;
  EXPECT_EQ(two.to->currentline(), gamma) << "the list shows the last class named";
  refreshClasses({"stock"});
  EXPECT_TRUE(selected().empty()) << "the library alone clears the selection";
  EXPECT_EQ(two.to->currentline(), gamma) << "nothing named: the list stays where it is";
}

// A type the filter hides is not made at all.
TEST_F(ClassBrowser, NewClassesFollowTheFilter) {
  tqfClassBrowser* b = classlist();
  ASSERT_EQ(b->createNewClass(kFmtMenu), 0);
  b->endname(false);
  EXPECT_NE(classnamed("new menu"), 0);
  // Only window classes shown: a new menu class is not made.
  b->setVisibleClassMask(1u << 2);
  EXPECT_EQ(b->createNewClass(kFmtMenu), 0);
  EXPECT_EQ(classnamed("new menu 1"), 0);
  EXPECT_FALSE(b->editing());
}

// The arrange commands sort the classes on a column and keep the current
// class current with its selection; a heading click sorts too, descending
// for a negative column.
TEST_F(ClassBrowser, TheArrangeCommandsSortAndKeepTheCurrentClass) {
  tqfClassBrowser* b = classlist();
  b->runcommand(tqfClassBrowser::kCmdDetails);
  for (const auto& [type, name] : std::vector<std::pair<fmtty, const char*>>{
           {kFmtWindow, "Beta"}, {kFmtMenu, "Alpha"}, {kFmtWindow, "Gamma"}}) {
    ASSERT_EQ(b->createNewClass(type), 0);
    ASSERT_EQ(b->renameClass(str255(name, kCsetNative)), 0);
    b->endname(false);
  }
  fmtref gamma{lib, classnamed("Gamma")};
  lib->setdesc(classnamed("Beta"), str255("a", kCsetNative));
  lib->setdesc(classnamed("Alpha"), str255("c", kCsetNative));
  lib->setdesc(gamma.cls, str255("b", kCsetNative));
  refreshClasses(lib);
  b->selectclass(gamma.cls);
  struct arrangecase {
    int32_t command;
    std::vector<std::string> order;
  };
  for (const arrangecase& c : std::vector<arrangecase>{
           {tqfClassBrowser::kCmdArrangeByName, {"Alpha", "Beta", "Gamma"}},
           {tqfClassBrowser::kCmdArrangeByDescription, {"Beta", "Gamma", "Alpha"}},
           // The type names put the menu class before the window classes.
           {tqfClassBrowser::kCmdArrangeByType, {"Alpha", "Beta", "Gamma"}},
       }) {
    b->runcommand(c.command);
    EXPECT_EQ(names(b), c.order) << c.command;
    EXPECT_EQ(b->currentclass().cls, gamma.cls) << c.command;
    EXPECT_TRUE(b->getCurrentLib()->visible()[static_cast<size_t>(b->currentline() - 1)].selected) << c.command;
  }
  // From a heading a negative column sorts descending.
  b->doArrange(-1, true, false);
  EXPECT_EQ(names(b), (std::vector<std::string>{"Gamma", "Beta", "Alpha"}));
  EXPECT_EQ(b->currentclass().cls, gamma.cls);
  // A click on the name heading sorts on names again, ascending.
  qpoint heading{4, 10};
  qkey none{};
  b->headingList()->mouse(b->headingList()->hwnd(), kWMlButtonDown, &none, &heading, 0);
  EXPECT_EQ(names(b), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  EXPECT_EQ(b->currentclass().cls, gamma.cls);
}

// Gives a class a date of November at 14:05 as its record item (6 created,
// 7 modified): the pictures and sorts then do not follow the clock.
short setdate(tqappfile* lib, int32_t number, short item, int16_t year, int8_t day) {
  datestamptype d{};
  d.year = year;
  d.month = 11;
  d.day = day;
  d.hour = 14;
  d.minute = 5;
  d.hasdate = d.hastime = 1;
  fldval v;
  v.setdate(d, kDateDefault);
  return lib->setinfo(number, item, v);
}

// The details view shows each class's created and modified dates in the
// browser's date format and its size; the arrange commands and the date
// and size headings sort on them.
TEST_F(ClassBrowser, TheDetailsShowTheDatesAndSizeAndSortOnThem) {
  tqfClassBrowser* b = classlist();
  b->runcommand(tqfClassBrowser::kCmdDetails);
  struct dated {
    const char* name;
    int16_t year;
    int8_t createdDay, modifiedDay;
    int32_t size;
  };
  const std::vector<dated> classes{{"Beta", 2024, 3, 9, 700}, {"Alpha", 2025, 1, 2, 90}, {"Gamma", 2023, 7, 5, 4000}};
  for (const dated& c : classes) {
    ASSERT_EQ(b->createNewClass(kFmtWindow), 0);
    ASSERT_EQ(b->renameClass(str255(c.name, kCsetNative)), 0);
    b->endname(false);
    const int32_t n = classnamed(c.name);
    for (const auto& [item, day] : {std::pair<short, int8_t>{6, c.createdDay}, {7, c.modifiedDay}})
      ASSERT_EQ(setdate(lib, n, item, c.year, day), 0) << c.name << " " << item;
    fldval size;
    size.setlong(c.size);
    ASSERT_EQ(lib->setinfo(n, 12, size), 0) << c.name;
  }
  // The browser hears of each changed item: nothing rebuilds its lists.
  b->runcommand(tqfClassBrowser::kCmdArrangeByName);
  CBRheadingList* l = b->headingList();
  EXPECT_EQ(l->titles(), (std::vector<std::string>{"Name", "Type", "Superclass", "Description", "Created", "Modified", "Size"}));
  ASSERT_EQ(l->cells().size(), 3u);
  EXPECT_EQ(l->cells()[0], (std::vector<std::string>{"Alpha", "Window class", "", "", "01/11/25 14:05", "02/11/25 14:05", "90"}));
  EXPECT_EQ(l->cells()[2][4], "07/11/23 14:05");
  EXPECT_EQ(l->cells()[2][6], "4000");
  struct arrangecase {
    int32_t command;
    std::vector<std::string> order;
  };
  for (const arrangecase& c : std::vector<arrangecase>{
           {tqfClassBrowser::kCmdArrangeByCreated, {"Gamma", "Beta", "Alpha"}},
           {tqfClassBrowser::kCmdArrangeByModified, {"Gamma", "Beta", "Alpha"}},
           {tqfClassBrowser::kCmdArrangeBySize, {"Alpha", "Beta", "Gamma"}},
       }) {
    b->runcommand(c.command);
    EXPECT_EQ(names(b), c.order) << c.command;
  }
  // A click on a heading sorts on its column: created, then size.
  qkey none{};
  b->runcommand(tqfClassBrowser::kCmdArrangeByName);
  qpoint created{4, l->columnleft(4) + 4};
  l->mouse(l->hwnd(), kWMlButtonDown, &none, &created, 0);
  EXPECT_EQ(names(b), (std::vector<std::string>{"Gamma", "Beta", "Alpha"}));
  qpoint size{4, l->columnleft(6) + 4};
  l->mouse(l->hwnd(), kWMlButtonDown, &none, &size, 0);
  EXPECT_EQ(names(b), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
}

// A boundary of the headings dragged widens the column before it; each
// level keeps its own boundaries while the browser goes up and down.
TEST_F(ClassBrowser, EachLevelKeepsTheColumnsItsHeadingsWereDraggedTo) {
  tqfClassBrowser* b = classlist();
  b->runcommand(tqfClassBrowser::kCmdDetails);
  CBRheadingList* l = b->headingList();
  ASSERT_NE(l, nullptr);
  qkey none{};
  auto drag = [&](int32_t boundary, int32_t by) {
    const int32_t from = l->columnleft(boundary);
    qpoint press{4, from + 1}, over{4, from + by / 2}, release{4, from + by};
    l->mouse(l->hwnd(), kWMlButtonDown, &none, &press, 0);
    l->mouse(l->hwnd(), kWMmouseMove, &none, &over, 0);
    l->mouse(l->hwnd(), kWMlButtonUp, &none, &release, 0);
  };
  const std::vector<std::string> order = names(b);
  const std::vector<int32_t> classdefault = l->boundaries();
  ASSERT_EQ(classdefault.size(), 8u);
  drag(2, 40);
  std::vector<int32_t> classdragged = classdefault;
  for (size_t k = 2; k < classdragged.size(); ++k) classdragged[k] += 40;
  EXPECT_EQ(l->boundaries(), classdragged) << "the second column is 40 wider, the rest moved along";
  EXPECT_EQ(names(b), order) << "a press on a boundary sorts nothing";
  b->uplevel();
  ASSERT_EQ(b->level(), 0);
  const std::vector<int32_t> librarydefault = l->boundaries();
  ASSERT_EQ(librarydefault.size(), 3u);
  drag(1, -60);
  const std::vector<int32_t> librarydragged = l->boundaries();
  EXPECT_EQ(librarydragged[1], librarydefault[1] - 60);
  b->downlevel();
  ASSERT_EQ(b->level(), 1);
  EXPECT_EQ(l->boundaries(), classdragged) << "the class list's columns as they were left";
  b->uplevel();
  EXPECT_EQ(l->boundaries(), librarydragged) << "the library list's columns as they were left";
}

// A double click on a window class opens its class editor; the users line
// opens nothing.
TEST_F(ClassBrowser, ADoubleClickOpensTheClassEditor) {
  tqfClassBrowser* b = classlist();
  b->createNewClass(kFmtWindow);
  b->endname(false);
  EXPECT_EQ(tqwnd::findWindowOfgnum(400), nullptr);
  b->processDoubleClick(nullptr);
  runstacks();
  tqwnd* editor = tqwnd::findWindowOfgnum(400);
  ASSERT_NE(editor, nullptr) << "the window class editor opened";
  delete editor->wfld;
}

// Cut in one library and paste in another moves the class.
TEST_F(ClassBrowser, CutAndPasteMoveAClassToAnotherLibrary) {
  const twolibraries two = stockandshop();
  ASSERT_NE(two.stock, nullptr);
  tqappfile* stock = two.stock;
  tqfClassBrowser* b = two.from;
  tqfClassBrowser* target = two.to;
  ASSERT_EQ(target->level(), 1);
  b->selectclass(classnamed("new code"));
  EXPECT_EQ(b->cutclasses(), 0);
  EXPECT_EQ(classnamed("new code"), 0);
  EXPECT_EQ(target->pasteclasses(), 0);
  EXPECT_EQ(names(target), std::vector<std::string>{"new code"});
  EXPECT_EQ(target->currentclass().app, stock);
}

TEST_F(ClassBrowser, ControlShiftLettersFilterTheTypesAndTheMaskIsStored) {
  tqfClassBrowser* b = classlist();
  b->createNewClass(kFmtWindow);
  b->endname(false);
  b->createNewClass(kFmtCode);
  b->endname(false);
  // The filter letters: the first every type, then one per filter bit.
  EXPECT_TRUE(b->filterkey(makekey(static_cast<uchar>('w'), 1, 0, 1)));
  EXPECT_EQ(names(b), std::vector<std::string>{"new window"});
  EXPECT_EQ(b->getCurrentLib()->mask(), 1u << 2);
  EXPECT_FALSE(b->filterkey(makekey(static_cast<uchar>('9'), 1, 0, 1)));
  EXPECT_FALSE(b->filterkey(makekey(static_cast<uchar>('w'), 0, 0, 1))) << "shift is needed";
  // A second browser reads the mask the library stored.
  tqfClassBrowser* other = classlist();
  EXPECT_EQ(names(other), std::vector<std::string>{"new window"});
  EXPECT_TRUE(b->filterkey(makekey(static_cast<uchar>('a'), 1, 0, 1)));
  EXPECT_EQ(names(b).size(), 3u) << "every type, the users line too";
  // The stored form: the complement with bit 28; nothing stored shows all.
  EXPECT_EQ(CBRlibrary::fromstored(CBRlibrary::storedform(1u << 2)), 1u << 2 | kCBRstoredForm);
  EXPECT_EQ(CBRlibrary::fromstored(0), 0xFFFFFFFFu);
}

TEST_F(ClassBrowser, TheInspectorShowsAndAssignsTheClassProperties) {
  tqfClassBrowser* b = classlist();
  b->createNewClass(kFmtCode);
  b->endname(false);
  b->updateProperties(true);
  ASSERT_NE(gPropInspector, nullptr);
  ASSERT_EQ(gPropInspector->objects().size(), 1u);
  const int32_t nameline = gPropInspector->lineof(attnums::kName);
  const int32_t descline = gPropInspector->lineof(attnums::kDesc);
  ASSERT_GT(nameline, 0);
  ASSERT_GT(descline, 0) << "the description is a property";
  EXPECT_EQ(gPropInspector->lines()[nameline - 1].value, "new code");
  EXPECT_TRUE(gPropInspector->lines()[descline - 1].assignable);
  fldval v;
  v.setchar(str255("what the code does", kCsetNative), 0);
  ASSERT_TRUE(gPropInspector->assign(attnums::kDesc, v));
  str255 desc;
  lib->getdesc(classnamed("new code"), desc);
  EXPECT_EQ(std::string(desc.view()), "what the code does");
  EXPECT_EQ(gPropInspector->lines()[gPropInspector->lineof(attnums::kDesc) - 1].value, "what the code does");
  EXPECT_EQ(std::string(b->getCurrentLib()->visible()[0].desc.view()), "what the code does")
      << "the browser shows the new description";
  // A new name through the inspector renames the class.
  v.setchar(str255("Tools", kCsetNative), 0);
  ASSERT_TRUE(gPropInspector->assign(attnums::kName, v));
  EXPECT_NE(classnamed("Tools"), 0);
  EXPECT_EQ(names(b), std::vector<std::string>{"Tools"});
  // In the table's order: sorted by name, the dates the class was made
  // and changed, which differ from run to run, would come to the top.
  ASSERT_TRUE(gPropInspector->optionsCommand(tqfPropertyInspector::kCmdSorted));
  gPropInspector->getwnd()->tofront(1, 1);
  wndevents::updateWindows();
  // The top of the inspector: the lines below come to those dates.
  cairo_surface_t* all = gPropInspector->getwnd()->window()->backbuffer();
  cairo_surface_t* top = toprows(all, cairo_image_surface_get_width(all), 140);
  EXPECT_TRUE(golden::matches(top, "property_list", golden::tolerance{8, 40}));
  cairo_surface_destroy(top);
}

TEST_F(ClassBrowser, ColourLinesOfferTheStandardColours) {
  propDisplayEntry colour;
  colour.kind = kPropKindColour;
  const auto choices = choicesfor(colour);
  ASSERT_EQ(choices.size(), 17u);
  EXPECT_EQ(choices[0].second, kColourNone);
  EXPECT_EQ(sGetColorText(0x0000FF), "red") << "red is in bits 0 to 7";
  EXPECT_EQ(colourrgb(0x0000FF), 0xFF0000u);
  EXPECT_EQ(sGetColorText(0x102030), "48,32,16");
  // Another system colour shows its constant's name.
  EXPECT_EQ(sGetColorText(static_cast<int32_t>(0x80000033u)), "kColorFace");
  str255 name;
  EXPECT_TRUE(getColorConstName(name, 0x8000001Eu));
  EXPECT_EQ(std::string(name.view()), "kBlack") << "the colours' first constant";
  EXPECT_FALSE(getColorConstName(name, 0x80007777u));
  EXPECT_TRUE(name.empty());
  propDisplayEntry text;
  text.kind = 1;
  EXPECT_TRUE(choicesfor(text).empty());
}

// A tile of the store dragged onto another window is handed to the drop
// handler design mode installs, with the window, the point and the drag.
struct droppedinto {
  tqwnd* window = nullptr;
  compStoreDrag drag;
  int count = 0;
};
droppedinto gDropped;

// A browser over no library opens no component store beside it; one over
// a library does.
TEST_F(ClassBrowser, TheStoreStandsBesideABrowserOfALibraryOnly) {
  ASSERT_TRUE(app->closeapp(lib, 0));
  ASSERT_EQ(app->findapp(str255("shop", kCsetNative)), nullptr);
  ASSERT_EQ(tqfClassBrowser::newBrowser(), 0);
  ASSERT_NE(tqfClassBrowser::smBrowserList, nullptr);
  EXPECT_EQ(tqfClassBrowser::smBrowserList->getCurrentLib(), nullptr);
  EXPECT_EQ(gGetStore(), nullptr) << "no library: no store";
  tqappfile* stock = openlibrary("stock");
  ASSERT_NE(stock, nullptr);
  ASSERT_EQ(tqfClassBrowser::newBrowser(stock), 0);
  EXPECT_NE(gGetStore(), nullptr);
}

TEST_F(ClassBrowser, AStoreTileDraggedOntoAWindowGoesToTheDropHandler) {
  gDropped = droppedinto{};
  const compStoreDropHandler before = setCompStoreDropHandler([](tqwnd* w, const qpoint&, const compStoreDrag& d) {
    gDropped.window = w;
    gDropped.drag = d;
    ++gDropped.count;
    return true;
  });
  tqfClassBrowser* b = classlist();
  b->getwnd()->setwrect(qrect{40, 10, 40 + 379, 10 + 579}, 1);
  b->getwnd()->tofront(1, 1);
  ASSERT_EQ(tqfComponentStore::open(nullptr, 23), 0);
  tqfComponentStore* store = gGetStore();
  store->getwnd()->setwrect(qrect{40, 640, 40 + 459, 640 + 287}, 1);
  store->getwnd()->tofront(1, 1);
  wndevents::updateWindows();
  const qrect tile = store->entryrect(1);  // the second entry
  dragfrom(store->getwnd()->window()->id(), tile.left + 10, tile.top + 5, -300, 100);
  setCompStoreDropHandler(before);
  EXPECT_EQ(gDropped.count, 1);
  EXPECT_EQ(gDropped.window, b->getwnd());
  EXPECT_EQ(gDropped.drag.dragtype, compStoreDrag::kDragType);
  EXPECT_EQ(compStoreEntryOfDrag(gDropped.drag), store->shownentries()[1]);
}

TEST_F(ClassBrowser, TheStoreOffersEveryFieldKindWithItsDragValue) {
  const auto& entries = compStoreFieldEntries();
  // Entry fields, buttons, lists, grids, the palette and the background
  // objects, each once.
  for (int32_t type : {0, 1, 2, 3, 5, 6, 8, 11, 13, 15, 16, 21, 22, 24, 26, 30, 32, 64, 70, 72})
    EXPECT_NE(compStoreEntryOfType(type), nullptr) << type;
  for (const compStoreEntry& e : entries) {
    EXPECT_FALSE(e.name.empty());
    EXPECT_EQ(compStoreEntryOfDrag(compStoreDragOf(e)), &e);
  }
  compStoreDrag bad;
  bad.dragtype = 50;
  bad.fieldtype = 0;
  EXPECT_EQ(compStoreEntryOfDrag(bad), nullptr);
  EXPECT_EQ(tqfComponentStore::open(nullptr, 23), 0);
  tqfComponentStore* store = gGetStore();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->shownentries().size(), entries.size()) << "a window editor's store offers fields and objects";
  store->getwnd()->tofront(1, 1);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(store->getwnd()->window()->backbuffer(), "component_store", golden::tolerance{8, 40}));
}

// Beside a browser of a library the store offers the class kinds: a
// double click on one, or its tile dragged onto the browser, makes a
// class of that kind there, named in place.
TEST_F(ClassBrowser, TheStoreBesideABrowserMakesClassesOfItsKinds) {
  tqfClassBrowser* b = classlist();
  b->getwnd()->setwrect(qrect{40, 10, 40 + 379, 10 + 579}, 1);
  ASSERT_EQ(tqfComponentStore::open(b, kCSTcontextBrowser), 0);
  tqfComponentStore* store = gGetStore();
  ASSERT_NE(store, nullptr);
  const std::vector<const compStoreEntry*> shown = store->shownentries();
  ASSERT_EQ(shown.size(), compStoreClassEntries().size());
  ASSERT_GE(shown.size(), 5u);
  EXPECT_EQ(shown[0]->classkind, kFmtWindow) << "the window kind comes first";
  for (const compStoreEntry* e : shown) {
    EXPECT_NE(e->classkind, 0);
    EXPECT_FALSE(e->name.empty());
  }
  store->getwnd()->setwrect(qrect{40, 640, 40 + 459, 640 + 287}, 1);
  store->getwnd()->tofront(1, 1);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(store->getwnd()->window()->backbuffer(), "component_store_classes",
                              golden::tolerance{8, 40}));
  // A double click on the second tile (the menu kind).
  const size_t before = names(b).size();
  const qrect menu = store->entryrect(1);
  const uint32_t id = store->getwnd()->window()->id();
  mouseat(id, SDL_MOUSEBUTTONDOWN, menu.left + 10, menu.top + 5);
  mouseat(id, SDL_MOUSEBUTTONUP, menu.left + 10, menu.top + 5);
  mouseat(id, SDL_MOUSEBUTTONDOWN, menu.left + 10, menu.top + 5, 0, 2);
  mouseat(id, SDL_MOUSEBUTTONUP, menu.left + 10, menu.top + 5);
  ASSERT_EQ(names(b).size(), before + 1);
  fmtref made = b->currentclass();
  fmtty kind = 0;
  made.app->getty(made.cls, kind);
  EXPECT_EQ(kind, kFmtMenu);
  b->endname(false);
  // The first tile (the window kind) dragged onto the browser.
  store->getwnd()->tofront(1, 1);
  wndevents::updateWindows();
  const qrect window = store->entryrect(0);
  dragfrom(id, window.left + 10, window.top + 5, -300, 100);
  ASSERT_EQ(names(b).size(), before + 2);
  made = b->currentclass();
  made.app->getty(made.cls, kind);
  EXPECT_EQ(kind, kFmtWindow);
  b->endname(false);
  // A class entry at no browser makes nothing.
  EXPECT_FALSE(store->makeclass(*shown[0], store));
}

// The component store type dialog from the browser: at the browser's
// corner, its button checked from the class's flags, OK writes the role.
TEST_F(ClassBrowser, TheStoreTypeDialogWritesTheRoleOnOK) {
  tqfClassBrowser* b = classlist();
  b->createNewClass(kFmtWindow);
  b->endname(false);
  const int32_t cls = classnamed("new window");
  ASSERT_EQ(lib->setflag(cls, 0x200), 0);
  b->runcommand(tqfClassBrowser::kCmdCompStoreType);
  tqwnd* w = tqwnd::findWindowOfgnum(tqfCompStoreType::kKind);
  ASSERT_NE(w, nullptr);
  auto* dialog = static_cast<tqfCompStoreType*>(w->wfld);
  EXPECT_EQ(dialog->checked(), 3);
  qrect at, mine;
  b->getwnd()->getwrect(at);
  w->getwrect(mine);
  EXPECT_EQ(mine.left, at.left);
  EXPECT_EQ(mine.top, at.top);
  dialog->check(4);
  w->tofront(1, 1);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(w->window()->backbuffer(), "compstore_type", golden::tolerance{8, 40}));
  dialog->ok();
  EXPECT_EQ(lib->getflag(cls) & 0xF80, 0x80);
}

// The options dialog ticks the types the library shows; OK applies the
// ticked ones as the filter; after a type chosen by the keys only it is
// ticked.
TEST_F(ClassBrowser, TheOptionsDialogSetsTheFilter) {
  tqfClassBrowser* b = classlist();
  b->createNewClass(kFmtWindow);
  b->endname(false);
  b->createNewClass(kFmtCode);
  b->endname(false);
  EXPECT_TRUE(b->filterkey(makekey(static_cast<uchar>('w'), 1, 0, 1)));
  b->getwnd()->setwrect(qrect{120, 230, 120 + 379, 230 + 579}, 1);
  b->runcommand(tqfClassBrowser::kCmdOptions);
  tqfClassBrowserOptions* o = tqfClassBrowserOptions::find();
  ASSERT_NE(o, nullptr);
  // The dialog stands at the browser's top-left corner.
  qrect browser, dialog;
  b->getwnd()->getwrect(browser);
  o->getwnd()->getwrect(dialog);
  EXPECT_EQ(dialog.top, browser.top);
  EXPECT_EQ(dialog.left, browser.left);
  int32_t ticked = 0;
  for (const auto& l : o->list()->boxes()) ticked += l.ticked ? 1 : 0;
  EXPECT_EQ(ticked, 1);
  EXPECT_EQ(o->mask(), 1u << kFmtWindow);
  o->list()->tickall(true);
  o->getwnd()->tofront(1, 1);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(o->getwnd()->window()->backbuffer(), "class_browser_options", golden::tolerance{8, 40}));
  o->ok();
  EXPECT_EQ(names(b).size(), 3u) << "every type, the users line too";
  delete o;
}

TEST_F(ClassBrowser, ThePictureOfTheClassList) {
  tqfClassBrowser* b = classlist();
  for (fmtty t : {kFmtWindow, kFmtReport, kFmtCode, kFmtMenu}) {
    b->createNewClass(t);
    b->endname(false);
  }
  for (const char* name : {"new window", "new report", "new code", "new menu"})
    for (short item : {6, 7}) ASSERT_EQ(setdate(lib, classnamed(name), item, 2026, 3), 0) << name;
  refreshClasses(lib);
  b->selectclass(classnamed("new report"));
  b->getwnd()->tofront(1, 1);
  // A new browser shows large icons, the stored view.
  EXPECT_EQ(b->view(), 1);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(b->getwnd()->window()->backbuffer(), "class_browser_icons", golden::tolerance{8, 40}));
  b->runcommand(tqfClassBrowser::kCmdSmallIcons);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(b->getwnd()->window()->backbuffer(), "class_browser_small", golden::tolerance{8, 40}));
  b->runcommand(tqfClassBrowser::kCmdDetails);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(b->getwnd()->window()->backbuffer(), "class_browser", golden::tolerance{8, 40}));
  // Without its bars the list fills the window.
  b->runcommand(tqfClassBrowser::kCmdToolbarShown);
  b->runcommand(tqfClassBrowser::kCmdStatusShown);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(b->getwnd()->window()->backbuffer(), "class_browser_bare", golden::tolerance{8, 40}));
}

}  // namespace

// Delete and lock act on every selected class: one question for them all
// (the count in it), then a walk from the last selected line up; a locked
// class is passed over with a question whether to go on, and one locked
// class alone is refused before anything is asked. Lock asks once more.
TEST_F(ClassBrowser, DeleteAndLockActOnTheSelectedClasses) {
  tqfClassBrowser* b = classlist();
  for (int i = 0; i < 5; ++i) {
    b->createNewClass(kFmtCode);
    b->endname(false);
  }
  const auto select = [&](std::vector<std::string> chosen) {
    for (cbrclass& c : b->getCurrentLib()->visible())
      c.selected = std::find(chosen.begin(), chosen.end(), std::string(c.name.view())) != chosen.end();
  };
  static std::vector<int32_t> asked;
  static bool answer = true;
  asked.clear();
  setnoyesanswer([](int32_t message) {
    asked.push_back(message);
    return answer;
  });
  fmtref{lib, classnamed("new code 2")}.setprot();
  select({"new code", "new code 1", "new code 2"});
  EXPECT_EQ(b->deleteSelectedClasses(true), 0);
  EXPECT_EQ(asked, (std::vector<int32_t>{15113, 15306})) << "several asked once, the locked one passed over";
  EXPECT_EQ(classnamed("new code"), 0);
  EXPECT_EQ(classnamed("new code 1"), 0);
  EXPECT_NE(classnamed("new code 2"), 0) << "the locked class stays";
  asked.clear();
  select({"new code 2"});
  EXPECT_EQ(b->deleteSelectedClasses(true), 1) << "a locked class alone is refused";
  EXPECT_TRUE(asked.empty());
  EXPECT_NE(classnamed("new code 2"), 0);
  // No to the lock's second question locks nothing; yes locks both.
  select({"new code 3", "new code 4"});
  answer = false;
  EXPECT_EQ(b->lockSelectedClasses(true), 1);
  EXPECT_EQ(asked, (std::vector<int32_t>{15326}));
  answer = true;
  asked.clear();
  EXPECT_EQ(lib->getflag(classnamed("new code 3")) & 1, 0);
  EXPECT_EQ(b->lockSelectedClasses(true), 0);
  EXPECT_EQ(asked, (std::vector<int32_t>{15326, 15327}));
  EXPECT_EQ(lib->getflag(classnamed("new code 3")) & 1, 1);
  EXPECT_EQ(lib->getflag(classnamed("new code 4")) & 1, 1);
  // Nothing selected: nothing asked, nothing done.
  asked.clear();
  select({});
  EXPECT_EQ(b->deleteSelectedClasses(true), 1);
  EXPECT_TRUE(asked.empty());
  setnoyesanswer([](int32_t) { return sYes; });
}

// The inspector shows every selected class but the locked ones, and the
// library at the library level.
TEST_F(ClassBrowser, TheInspectorShowsTheSelectedClasses) {
  tqfClassBrowser* b = classlist();
  for (int i = 0; i < 3; ++i) {
    b->createNewClass(kFmtCode);
    b->endname(false);
  }
  for (cbrclass& c : b->getCurrentLib()->visible()) c.selected = true;
  b->updateProperties(true);

  ASSERT_NE(gPropInspector, nullptr);
  EXPECT_EQ(gPropInspector->objects().size(), 3u);
  fmtref{lib, classnamed("new code 1")}.setprot();
  b->updateProperties(true);
  EXPECT_EQ(gPropInspector->objects().size(), 2u) << "a locked class is left out";
  for (cbrclass& c : b->getCurrentLib()->visible()) c.selected = false;
  b->updateProperties(true);
  EXPECT_EQ(gPropInspector->objects().size(), 1u) << "the current class";
  b->uplevel();
  b->updateProperties(true);
  ASSERT_EQ(gPropInspector->objects().size(), 1u);
  EXPECT_EQ(std::string(gPropInspector->objects()[0].name.view()).find("new code"), std::string::npos)
      << "the library, not a class";
}

namespace {

// A version-control tool's task that keeps what it is handed through its
// check-in attribute.
class checkintask : public appinst {
 public:
  bool attrib(tqitemref* item, short attnum, short op, short sub, valpasstype& vp, fldval& result) override {
    if (attnum != tqfClassBrowser::kAttCheckIn) return appinst::attrib(item, attnum, op, sub, vp, result);
    ++calls;
    handed.clear();
    fldval list;
    if (item->getparmcount(vp) == 1 && item->getparmval(1, vp, list))
      if (lsttype* l = list.getlist(0, 1, 0))
        for (int32_t line = 1; line <= l->linecnt(); ++line) {
          fldval v;
          l->getcval(line, 1, kItemref, 0, v);
          fldval name;
          if (tqitemref* ref = v.getitemref(0, 1)) ref->name(*vp.location, name, 0, 0);
          handed.push_back(libtest::textval(name));
        }
    return true;
  }
  int calls = 0;
  std::vector<std::string> handed;
};

// The shell's tools with the check-in task as the version-control tool.
class versioncontrol : public shellclassservice {
 public:
  explicit versioncontrol(appinst* task) : mTask(task) {}
  appinst* tooltask(short kind) override { return kind == tqfClassBrowser::kVersionControlTool ? mTask : nullptr; }

 private:
  appinst* mTask;
};

}  // namespace

// The version-control tool installed by a task (development tool 0)
// enables the browsers' check-in lines in the menus they hold already, and
// its task closed disables them again.
TEST_F(ClassBrowser, InstallingTheVersionControlToolEnablesCheckIn) {
  using B = tqfClassBrowser;
  ASSERT_NE(vcstool(), 0);
  tqfClassBrowser* b = classlist();
  b->createNewClass(kFmtCode);
  b->endname(false);
  b->selectclass(classnamed("new code"));
  ASSERT_NE(b->menuBar(), nullptr);
  const auto menuline = [&](int32_t number, int32_t command) {
    qmenu menu;
    EXPECT_TRUE(menu.open(b->menuBar()->getMenuIdForBar(number)));
    for (int16_t line = 1; line <= menu.countlines(0); ++line)
      if (menu.getid(line) == command) return menu.isenabled(command) ? 1 : 0;
    return -1;
  };
  {
    qmenu menu;
    ASSERT_TRUE(menu.open(b->menuBar()->getMenuIdForBar(B::kMenuLibrary)));
    b->setLibraryMenuStatus(menu);
    qmenu classes;
    ASSERT_TRUE(classes.open(b->menuBar()->getMenuIdForBar(B::kMenuClass)));
    b->setClassMenuStatus(classes);
  }
  EXPECT_EQ(menuline(B::kMenuLibrary, B::kCmdCheckIn), 0) << "no version control yet";
  EXPECT_EQ(menuline(B::kMenuClass, B::kCmdCheckIn), 0);
  run("make r refer to $root.$tasks.$add('Vcs','v1')");
  ASSERT_NE(qbase::getToolTask(B::kVersionControlTool), nullptr);
  EXPECT_EQ(menuline(B::kMenuLibrary, B::kCmdCheckIn), 1) << "the menus the bar holds follow the tool";
  EXPECT_EQ(menuline(B::kMenuClass, B::kCmdCheckIn), 1);
  const auto contextenabled = [&] {
    for (const auto& m : b->contextlines())
      if (m.item == B::kCmdCheckIn) return m.enabled ? 1 : 0;
    return -1;
  };
  EXPECT_EQ(contextenabled(), 1);
  fmtref{lib, classnamed("new code")}.setprot();
  informLockedClass(fmtref{lib, classnamed("new code")});
  EXPECT_EQ(contextenabled(), 0) << "a locked class alone is not checked in";
  run("Do $root.$tasks.v1.$close()");
  EXPECT_EQ(qbase::getToolTask(B::kVersionControlTool), nullptr);
  EXPECT_EQ(menuline(B::kMenuLibrary, B::kCmdCheckIn), 0) << "gone with its task";
  EXPECT_EQ(menuline(B::kMenuClass, B::kCmdCheckIn), 0);
  qbase::cleanUpTools();
}

// The toolbar's check-in button, at both levels, is there greyed until
// the version-control tool is installed and greyed again once it goes.
TEST_F(ClassBrowser, TheToolbarsCheckInFollowsTheVersionControlTool) {
  using B = tqfClassBrowser;
  ASSERT_NE(vcstool(), 0);
  tqfClassBrowser* b = classlist();
  const auto button = [&] {
    for (const auto& m : b->toolbarmenu())
      if (m.item == B::kCmdCheckIn) return m.enabled ? 1 : 0;
    return -1;
  };
  for (bool up : {false, true}) {
    if (up) b->uplevel();
    EXPECT_EQ(button(), 0) << "greyed without the tool, level " << b->level();
    run("make r refer to $root.$tasks.$add('Vcs','v1')");
    ASSERT_NE(qbase::getToolTask(B::kVersionControlTool), nullptr);
    EXPECT_EQ(button(), 1) << "level " << b->level();
    run("Do $root.$tasks.v1.$close()");
    EXPECT_EQ(button(), 0) << "gone with its task, level " << b->level();
  }
  qbase::cleanUpTools();
}

// Check-in hands the tool the selected classes (the users line and locked
// classes left out) at the class list, the library at the library list;
// without the tool it hands nothing.
TEST_F(ClassBrowser, CheckInHandsTheSelectionToTheVersionControlTool) {
  using B = tqfClassBrowser;
  tqfClassBrowser* b = classlist();
  for (int i = 0; i < 3; ++i) {
    b->createNewClass(kFmtCode);
    b->endname(false);
  }
  for (cbrclass& c : b->getCurrentLib()->visible()) c.selected = c.name.view() != "new code 1";
  fmtref{lib, classnamed("new code 2")}.setprot();
  checkintask task;
  b->runcommand(B::kCmdCheckIn);
  EXPECT_EQ(task.calls, 0) << "no tool: nothing handed";
  versioncontrol tools(&task);
  shellclassservice* before = setshellclassservice(&tools);
  b->runcommand(B::kCmdCheckIn);
  EXPECT_EQ(task.calls, 1);
  EXPECT_EQ(task.handed, (std::vector<std::string>{"new code"})) << "the selected unlocked classes";
  b->runcommand(B::kCmdUpLevel);
  ASSERT_EQ(b->level(), 0);
  b->runcommand(B::kCmdCheckIn);
  EXPECT_EQ(task.calls, 2);
  EXPECT_EQ(task.handed, (std::vector<std::string>{"shop"})) << "the current library";
  setshellclassservice(before);
}

// Hiding the component store's library again closes the editors of its
// classes: they would edit a library the browsers no longer list.
TEST_F(ClassBrowser, HidingTheStoreLibraryClosesItsClassEditors) {
  enginetest::progfolder prog("cbrstore");
  std::filesystem::copy_file(newlib("models.lbs"), prog.dir / "compstore.lbs");
  gCSTlibrary = new CSTlibrary();
  tqappfile* store = gCSTlibrary->library();
  ASSERT_NE(store, nullptr);
  const int32_t model = addclass(store, "Model form", kFmtWindow);
  ASSERT_NE(model, 0);
  const uchar shown = tqfClassBrowser::smIncludeCompStoreLib;
  tqfClassBrowser::includeCompStoreLib(1);
  ASSERT_EQ(tqcFmtref(kEditWindow, fmtref{store, model}).run(), 0);
  ASSERT_NE(tqfWndMod::find(fmtref{store, model}), nullptr);
  // A user library's editor stays open.
  const int32_t own = addclass(lib, "Mine", kFmtWindow);
  ASSERT_EQ(tqcFmtref(kEditWindow, fmtref{lib, own}).run(), 0);
  tqfClassBrowser::includeCompStoreLib(0);
  EXPECT_EQ(tqfWndMod::find(fmtref{store, model}), nullptr) << "the store class's editor closed";
  EXPECT_NE(tqfWndMod::find(fmtref{lib, own}), nullptr);
  delete tqfWndMod::find(fmtref{lib, own});
  tqfClassBrowser::includeCompStoreLib(shown);
  delete gCSTlibrary;
  gCSTlibrary = nullptr;
}
