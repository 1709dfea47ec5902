// The development environment's tool windows as the IDE's libraries reach
// them through the modes item's numbered operations and as the command
// numbers open them: the property inspector and what it is handed, the
// class browser and its services (unique names, open instances, the
// component store's library), the component store window following the
// front window, and the inheritance tree and notation inspector.

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/datadialog.h"
#include "app/idetoolbars.h"
#include "app/serverconfig.h"
#include "app/tests/rootfixture.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "engine/method/gnum.h"
#include "engine/notation/idebrowsersvc.h"
#include "engine/notation/idesvc.h"
#include "engine/notation/shellclasssvc.h"
#include "engine/notation/tqirootmodes.h"
#include "engine/notation/valpass.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "engine/tstack.h"
#include "ide/classbrowser.h"
#include "ide/compstore.h"
#include "ide/compstoretype.h"
#include "ide/idetrees.h"
#include "ide/propinsp.h"
#include "ide/tracewindow.h"
#include "menus/toolbars.h"
#include "platform/screen.h"
#include "platform/tqwnd.h"
#include "ide/cstlibrary.h"
#include "windows/wndopen.h"

namespace {

using roottest::vars;

class IdeWindows : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    stacksStart();
    host->setidelibrary(1);
    // The host's methods see every open library.
    fldval see;
    see.setlong(1);
    host->setmisc(44, see, 1);
    // The tool windows are the tests' own; windows other tests left stay
    // out of the way meanwhile.
    closetools();
    for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
      if (w->isvisible()) hidden.push_back(w);
    for (tqwnd* w : hidden) w->setvisible(0);
  }
  void TearDown() override {
    closetools();
    for (tqwnd* w : hidden)
      if (tqwnd::isValid(w)) w->setvisible(1);
    tqfClassBrowser::smIncludeCompStoreLib = 0;
    tqfNotationInspector::smSingleWindowMode = 0;
    delete gCSTlibrary;
    gCSTlibrary = nullptr;
    if (gstack) gstack->forceclear();
    rootfx::TearDown();
  }
  static void closetools() {
    delete gPropInspector;
    while (tqfClassBrowser::smBrowserList) delete tqfClassBrowser::smBrowserList;
    for (const int32_t kind : {tqfComponentStore::kKind, tqfInheritanceTree::kKind, tqfToolbarIDE::kKind,
                               tqfDbtlist::kKind, tqfCompStoreType::kKind, tqfNotationInspector::kKind})
      while (tqwnd* w = tqwnd::findWindowOfgnum(kind)) delete w->wfld;
  }
  std::vector<tqwnd*> hidden;
  static int16_t gnum(int32_t number) { return tqcGnum(number).run(); }
  // A numbered operation with the further values, asked from outside any
  // method at the host library (so that what it pushes waits).
  fldval op(int32_t number, std::vector<fldval> more) {
    fldval answer;
    ideop(number, std::move(more), answer);
    return answer;
  }
  // The shown windows front to back, by window number.
  static std::vector<int32_t> order() {
    std::vector<int32_t> out;
    for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
      if (w->isvisible()) out.push_back(w->gnum);
    return out;
  }
  static std::vector<std::string> shown() {
    std::vector<std::string> out;
    if (gPropInspector)
      for (const auto& o : gPropInspector->objects()) out.emplace_back(o.name.view());
    return out;
  }
  // Method text that fills lst with columns of text but for column item,
  // a column of items, and a line per path, its item in that column; the
  // lines marked are selected.
  static std::string itemlines(int columns, int item, const std::vector<std::pair<std::string, bool>>& lines) {
    std::string text;
    for (int i = 1; i <= columns; ++i)
      text += "set n to lst.$cols.$add('c" + std::to_string(i) + "'," + (i == item ? "kItemref,0,0" : "kCharacter,0,10") +
              ")\n";
    for (size_t l = 0; l < lines.size(); ++l) {
      std::string add = "set n to lst.$add(";
      for (int i = 1; i <= columns; ++i) add += (i > 1 ? "," : "") + (i == item ? lines[l].first : "''");
      text += add + ")\n";
      if (lines[l].second) text += "set code to lst." + std::to_string(l + 1) + ".$selected.$assign(kTrue)\n";
    }
    return text;
  }
};

// Opened once at the right edge of the screen; shows one item alone, or
// the selected lines of a list as one batch, its items taken from column
// 11 of a list of 11 columns or more and from column 5 of a narrower one.
TEST_F(IdeWindows, TheInspectorShowsTheItemsItIsHanded) {
  newclass("Alpha", kFmtWindow);
  newclass("Beta", kFmtCode);
  newclass("Gamma", kFmtObject);
  vars v = run("set n to $root.$modes.$idecall(kIdeBrowser,46)\nset code to $root.$modes.$idecall(kIdeBrowser,47)\n"
               "set s to $root.$modes.$idecall(kIdeBrowser,46)");
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(v.s, "1");
  ASSERT_NE(gPropInspector, nullptr);
  qrect screen, r;
  GDIgetScreenRect(kScreenLessTop | kScreenLessBottom | kScreenLessRight, &screen);
  gPropInspector->getwnd()->getwrect(r);
  EXPECT_EQ(r.right, screen.right - 5);
  EXPECT_EQ(r.right - r.left, 250);
  EXPECT_EQ(r.top, screen.top + 5);
  EXPECT_EQ(r.bottom, screen.bottom - 5);
  // Asked again, the same inspector comes forward.
  tqfPropertyInspector* first = gPropInspector;
  EXPECT_EQ(gnum(63), 0);
  EXPECT_EQ(gPropInspector, first);
  EXPECT_EQ(order(), std::vector<int32_t>{63});

  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Beta,0)");
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_NE(shown()[0].find("Beta"), std::string::npos) << shown()[0];
  EXPECT_EQ(gPropInspector->objects()[0].library, host.get());
  str255 one;
  rstr(21234, one);
  one.insertstr(str255("1", kCsetNative));
  EXPECT_EQ(gPropInspector->status().view(), one.view());

  struct row {
    int columns, item;
    size_t want;
  } rows[] = {{11, 11, 2}, {12, 11, 2}, {12, 5, 0}, {10, 5, 2}, {10, 10, 0}, {5, 5, 2}};
  for (const row& w : rows) {
    run(itemlines(w.columns, w.item,
                  {{"$clib.$classes.Alpha", true}, {"$clib.$classes.Beta", false}, {"$clib.$classes.Gamma", true}}) +
        "set code to $root.$modes.$idecall(kIdeBrowser,1,lst,1)");
    const std::vector<std::string> names = shown();
    ASSERT_EQ(names.size(), w.want) << w.columns << "/" << w.item;
    if (w.want == 0) continue;
    EXPECT_NE(names[0].find("Alpha"), std::string::npos) << w.columns;
    EXPECT_NE(names[1].find("Gamma"), std::string::npos) << w.columns;
    EXPECT_FALSE(gPropInspector->adding());
  }
  // Where the items are not in the column taken, nothing was shown and the
  // inspector was emptied. So it is when no line is selected.
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Beta,0)");
  ASSERT_EQ(shown().size(), 1u);
  run(itemlines(11, 11, {{"$clib.$classes.Alpha", false}}) + "set code to $root.$modes.$idecall(kIdeBrowser,1,lst,1)");
  EXPECT_TRUE(shown().empty());

  // Turning over the checked-out marks of classes redraws the inspector;
  // when no class changed it is left alone. (The class lines name their
  // classes by library name: the library is one opened as users open
  // them.)
  int32_t marked = 0;
  {
    auto lib = make("marks.lbs");
    ASSERT_EQ(classdir(lib.get()).insert(str255("Marked", kCsetNative), kFmtWindow, marked), 0);
    lib->close();
  }
  run("make r refer to $root.$libs.$add(" + quoted(path("marks.lbs")) + ",0,'','',code)");
  tqappfile* marks = app->findapp(str255("marks", kCsetNative));
  ASSERT_NE(marks, nullptr);
  auto classlines = [&](bool selected) {
    fldval holder;
    lsttype* list = holder.getlist(0, 0, 0);
    for (short col = 1; col <= 11; ++col) {
      finfotype info;
      info.type = col == 11 ? kItemref : kCharacter;
      info.length = col == 11 ? 0 : 10;
      list->addcol(col, info, nullptr);
    }
    int32_t line = 0;
    list->insline(line);
    locptype loc;
    loc.setfref(host.get(), 0);
    fldval item;
    item.setitemref(shellclasses().makeclassitem(loc, fmtref{marks, marked}, kFmtWindow), 1);
    list->putcval(line, 11, item);
    list->selline(line, selected ? 1 : 0, 0);
    return holder;
  };
  const int32_t redraws = gPropInspector->redraws();
  EXPECT_EQ(op(142, {classlines(false)}).getlong(), 0);
  EXPECT_EQ(gPropInspector->redraws(), redraws);
  EXPECT_EQ(op(142, {classlines(true)}).getlong(), 1);
  EXPECT_EQ(gPropInspector->redraws(), redraws + 1);
}

// A class property changed through notation marks the inspector's lines
// of the properties the change reaches.
TEST_F(IdeWindows, AClassChangeMarksTheInspectorLinesItReaches) {
  newclass("Alpha", kFmtWindow);
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Alpha,0)");
  ASSERT_NE(gPropInspector, nullptr);
  gPropInspectorUpdateAll();
  vars v = run("set n to $clib.$classes.Alpha.$windowkind.$assign(kWindowKind1)");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(gPropInspector->redrawlines(), (std::vector<short>{424, 426, 408, 407, 406, 431}));
}

// The inspector comes up when asked with p5; an owner's items are cleared
// only for that owner, and command 68 clears whoever's they are. Command
// 66 is enabled only while the inspector is open.
TEST_F(IdeWindows, TheInspectorIsClearedOnlyForItsOwner) {
  const int32_t alpha = newclass("Alpha", kFmtWindow);
  EXPECT_FALSE(gnumavailable(66));
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Alpha,0)");
  ASSERT_NE(gPropInspector, nullptr);
  EXPECT_TRUE(gnumavailable(66));
  // Another window in front; p5 1 brings the inspector forward again.
  EXPECT_EQ(gnum(1520), 0);
  EXPECT_EQ(order().front(), 1520);
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Alpha,0,0)");
  EXPECT_EQ(order().front(), 1520);
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Alpha,0,1)");
  EXPECT_EQ(order().front(), 63);

  int owner = 0, other = 0;
  locptype loc;
  loc.setfref(host.get(), 0);
  tqitemref* item = shellclasses().makeclassitem(loc, fmtref{host.get(), alpha}, kFmtWindow);
  ASSERT_NE(item, nullptr);
  gPropertyInspectorStartAdd(1);
  doPropInspector(loc, &owner, host.get(), item, 1);
  delete item;
  gPropertyInspectorEndAdd();
  EXPECT_EQ(gPropertyInspectorGetLastOwner(), &owner);
  ASSERT_EQ(shown().size(), 1u);
  gPropertyInspectorClearAll(&other);
  EXPECT_EQ(shown().size(), 1u);
  EXPECT_EQ(gnum(68), 0);
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(gPropertyInspectorGetLastOwner(), nullptr);
}

// The class browser lists the open libraries not private to a task; the
// component store opens behind it for new classes and follows the front
// window; the store's own library is listed only while included.
TEST_F(IdeWindows, TheBrowserAndTheStoreFollowEachOther) {
  // No window: the store has no design context to open for.
  run("set code to $root.$modes.$idecall(kIdeBrowser,20)");
  EXPECT_EQ(gGetStore(), nullptr);
  EXPECT_EQ(gnum(1600), 0);
  EXPECT_EQ(gGetStore(), nullptr);

  // A library opened as users open them.
  const std::string listed = newlib("listed.lbs");
  run("make r refer to $root.$libs.$add(" + quoted(listed) + ",0,'','',code)");
  tqappfile* open = app->findapp(str255("listed", kCsetNative));
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(gnum(kGnumLibraryBrowser), 0);
  tqfClassBrowser* browser = tqfClassBrowser::smBrowserList;
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(browser->level(), 0);
  EXPECT_EQ(browser->view(), tqfClassBrowser::kDefaultView);
  EXPECT_EQ(browser->flags(), tqfClassBrowser::kDefaultFlags);
  EXPECT_EQ(browser->libraries(), std::vector<tqappfile*>{open});
  tqfComponentStore* store = gGetStore();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->owner(), browser);
  EXPECT_EQ(store->groups(), kCSTcontextBrowser);
  EXPECT_EQ(order(), (std::vector<int32_t>{1500, 1600}));
  // Asked again, the same browser comes forward.
  EXPECT_EQ(gnum(kGnumLibraryBrowser), 0);
  EXPECT_EQ(browser->nextBrowser(), nullptr);

  // A window that is no design window in front: the store follows it
  // with the classes and no design context, and keeps its place.
  newclass("Win", kFmtWindow);
  vars v = run("make r refer to $clib.$classes.Win.$open('w1')\nset s to r.$name");
  ASSERT_EQ(v.s, "w1");
  EXPECT_EQ(order().front(), 700);
  run("set code to $root.$modes.$idecall(kIdeBrowser,20)");
  EXPECT_EQ(store->groups(), kCSTcontextNone);
  EXPECT_EQ(order(), (std::vector<int32_t>{700, 1500, 1600}));
  // The inspector in front is passed over: the window behind it counts.
  EXPECT_EQ(gnum(63), 0);
  tqwfld* owner = nullptr;
  EXPECT_EQ(sGetCompStoreContext(owner), kCSTcontextNone);
  EXPECT_EQ(owner->fldkind(), 700);

  // The store's library, private to the built-in task, is listed while
  // included.
  enginetest::progfolder prog("idewindows");
  {
    auto lib = make("store.lbs");
    lib->close();
  }
  std::filesystem::copy_file(path("store.lbs"), prog.dir / "compstore.lbs");
  gCSTlibrary = new CSTlibrary();
  gCSTlibrary->loadFromLibrary(1);
  tqappfile* storelib = gCSTlibrary->library();
  ASSERT_NE(storelib, nullptr);
  browser->rebuildLibraryList();
  EXPECT_EQ(browser->libraries(), std::vector<tqappfile*>{open});
  v = run("set n to $root.$modes.$idecall(kIdeBrowser,42)\nset code to $root.$modes.$idecall(kIdeBrowser,41,1)\n"
          "set code to $root.$modes.$idecall(kIdeBrowser,42)");
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(storelib->getprivate(), nullptr);
  EXPECT_EQ(browser->libraries().size(), 2u);
  v = run("set code to $root.$modes.$idecall(kIdeBrowser,41,0)\nset n to $root.$modes.$idecall(kIdeBrowser,42)");
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(storelib->getprivate(), appinst::builtintask);
  EXPECT_EQ(browser->libraries(), std::vector<tqappfile*>{open});

  // Closed and made again for a new browser, the store follows the front
  // window afresh: what the closed one followed last is not remembered.
  closetools();
  EXPECT_EQ(gnum(kGnumLibraryBrowser), 0);
  store = gGetStore();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->groups(), kCSTcontextBrowser);
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
    if (w->gnum == 700) {
      w->tofront(1, 1);
      break;
    }
  run("set code to $root.$modes.$idecall(kIdeBrowser,20)");
  EXPECT_EQ(store->groups(), kCSTcontextNone);
}

// A name no class uses stays; a used one gets the first free number after
// a blank or an underscore; with every number up to 100 taken, or no
// library, the answer is null.
TEST_F(IdeWindows, UniqueClassNamesTakeTheFirstFreeNumber) {
  newclass("Win", kFmtWindow);
  newclass("Win 1", kFmtWindow);
  newclass("Win_1", kFmtWindow);
  newclass("Win_2", kFmtWindow);
  struct row {
    const char* call;
    const char* want;
  } rows[] = {
      {"$root.$modes.$idecall(kIdeBrowser,61,$clib,'Fresh',0)", "Fresh"},
      {"$root.$modes.$idecall(kIdeBrowser,61,$clib,'Win',0)", "Win 2"},
      {"$root.$modes.$idecall(kIdeBrowser,61,$clib,'Win',1)", "Win_3"},
      // A name another class has in another case is taken too.
      {"$root.$modes.$idecall(kIdeBrowser,61,$clib,'win',0)", "win 2"},
      {"$root.$modes.$idecall(kIdeBrowser,61,$clib,'WIN_1',1)", "WIN_1_1"},
  };
  for (const row& r : rows) EXPECT_EQ(run(std::string("set s to ") + r.call).s, r.want) << r.call;
  EXPECT_EQ(run("set n to isnull($root.$modes.$idecall(kIdeBrowser,61,0,'Win',0))").n, 1);

  newclass("Full", kFmtCode);
  for (int i = 1; i <= 100; ++i) newclass(("Full " + std::to_string(i)).c_str(), kFmtCode);
  struct said : appservice {
    void oktext(int32_t message, const strxxx&) override { messages.push_back(message); }
    std::vector<int32_t> messages;
  } svc;
  appservice* before = setappservice(&svc);
  const vars v = run("set n to isnull($root.$modes.$idecall(kIdeBrowser,61,$clib,'Full',0))");
  setappservice(before);
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(svc.messages, std::vector<int32_t>{15107});
}

// Whether an instance of a class is open, and closing the instances of a
// class; other class kinds have none to close.
TEST_F(IdeWindows, OpenInstancesOfAClassAreFoundAndClosed) {
  const int32_t win = newclass("Win", kFmtWindow);
  newclass("Job", kFmtTask);
  newclass("Code", kFmtCode);
  vars v = run("set n to $root.$modes.$idecall(kIdeBrowser,140,$clib.$classes.Win)*10+"
               "$root.$modes.$idecall(kIdeBrowser,140,$clib.$classes.Job)\n"
               "set code to $root.$modes.$idecall(kIdeBrowser,140,0)*10+$root.$modes.$idecall(kIdeBrowser,141,0)");
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(v.code, 0);
  v = run("make r refer to $clib.$classes.Win.$open('w1')\nmake r refer to $root.$tasks.$add('Job','j1')\n"
          "set n to $root.$modes.$idecall(kIdeBrowser,140,$clib.$classes.Win)*100+"
          "$root.$modes.$idecall(kIdeBrowser,140,$clib.$classes.Job)*10+"
          "$root.$modes.$idecall(kIdeBrowser,140,$clib.$classes.Code)");
  EXPECT_EQ(v.n, 110);
  EXPECT_EQ(tqfClassBrowser::isInstanceOpen(fmtref{host.get(), win}), 15405);
  v = run("set n to $root.$modes.$idecall(kIdeBrowser,141,$clib.$classes.Win)*10+"
          "$root.$modes.$idecall(kIdeBrowser,141,$clib.$classes.Code)\n"
          "set code to $root.$modes.$idecall(kIdeBrowser,140,$clib.$classes.Win)*10+"
          "$root.$modes.$idecall(kIdeBrowser,140,$clib.$classes.Job)");
  EXPECT_EQ(v.n, 11);
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(tqfWndopen::udfind(fmtref{host.get(), win}, 0), nullptr);
}

// Operation 6 with p4 1 shows the class in the inheritance tree, one tree
// however often asked; command 1520 opens it with no class selected.
// Command 1503 opens notation inspectors numbered from 1, one only in
// single-window mode.
TEST_F(IdeWindows, TheTreesOpenOnceOrNumbered) {
  const int32_t alpha = newclass("Alpha", kFmtWindow);
  const int32_t beta = newclass("Beta", kFmtObject);
  EXPECT_EQ(gnum(1520), 0);
  ASSERT_NE(tqfInheritanceTree::find(), nullptr);
  EXPECT_EQ(tqfInheritanceTree::find()->selected().app, nullptr);
  const vars v = run("set n to $root.$modes.$idecall(kIdeBrowser,6,$clib.$classes.Alpha,1)\n"
                     "set code to $root.$modes.$idecall(kIdeBrowser,6,$clib.$classes.Beta,1)\n"
                     "set s to $root.$modes.$idecall(kIdeBrowser,6,0,1)");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(v.s, "0");
  const fmtref picked = tqfInheritanceTree::find()->selected();
  EXPECT_EQ(picked.app, host.get());
  EXPECT_EQ(picked.cls, beta);
  EXPECT_NE(picked.cls, alpha);
  EXPECT_EQ(order(), std::vector<int32_t>{1520});

  EXPECT_EQ(gnum(1503), 0);
  EXPECT_EQ(gnum(1503), 0);
  std::vector<int32_t> numbers;
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
    if (w->gnum == tqfNotationInspector::kKind) {
      auto* inspector = static_cast<tqfNotationInspector*>(w->wfld);
      numbers.push_back(inspector->number());
      EXPECT_EQ(inspector->root(), nullptr);
    }
  EXPECT_EQ(numbers, (std::vector<int32_t>{2, 1}));
  // The first closed, its number is free again.
  delete tqwnd::findWindowOfgnum(tqfNotationInspector::kKind)->wfld;
  delete tqwnd::findWindowOfgnum(tqfNotationInspector::kKind)->wfld;
  tqfNotationInspector::smSingleWindowMode = 1;
  EXPECT_EQ(gnum(1503), 0);
  EXPECT_EQ(gnum(1503), 0);
  int count = 0;
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);) count += w->gnum == tqfNotationInspector::kKind;
  EXPECT_EQ(count, 1);
}

// The library commands: 20 and the File menu's 1529 open the library
// chosen and start it, 23 and 1528 make a new library of the name given;
// Cancel opens nothing, and a file that does not open is asked for again.
std::vector<std::string> gPicks;
std::vector<fileshown> gShown;
bool pick(const fileshown& shown, std::string& path) {
  gShown.push_back(shown);
  if (gPicks.empty()) return false;
  path = gPicks.front();
  gPicks.erase(gPicks.begin());
  return true;
}

TEST_F(IdeWindows, TheFileMenusLibraryCommandsOpenOrMakeALibrary) {
  const std::string chosen = newlib("chosen.lbs", true);
  setfileanswer(pick);
  struct row {
    int32_t number;
    std::vector<std::string> picks;
    const char* opened;  // the library's name; null: none
    size_t asked;
  } rows[] = {
      {1529, {path("none.lbs"), chosen}, "chosen", 2},
      {1529, {}, nullptr, 1},
      {1528, {path("made.lbs")}, "made", 1},
      {1528, {}, nullptr, 1},
      {20, {path("none.lbs"), chosen}, "chosen", 2},
      {20, {}, nullptr, 1},
      {23, {path("new.lbs")}, "new", 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.number);
    gPicks = r.picks;
    gShown.clear();
    EXPECT_EQ(gnum(r.number), r.opened ? 0 : 1);
    ASSERT_EQ(gShown.size(), r.asked);
    EXPECT_EQ(gShown[0].create, r.number == 1528 || r.number == 23 ? 1 : 0);
    if (!r.opened) continue;
    tqappfile* lib = app->findapp(str255(r.opened, kCsetNative));
    ASSERT_NE(lib, nullptr);
    if (r.number == 1529 || r.number == 20) {
      EXPECT_EQ(ran(lib), 1);
    }
    app->closeapp(lib, 0);
    app->sweepclosed(1);
  }
  EXPECT_TRUE(std::filesystem::exists(path("made.lbs")));
  EXPECT_TRUE(std::filesystem::exists(path("new.lbs")));
  setfileanswer(nullptr);
}

// The IDE toolbars dialog ticks the groups stored (all while nothing is
// stored); OK stores the lines and shows or removes the groups at once,
// Cancel stores nothing and shows the stored choice again.
TEST_F(IdeWindows, TheToolbarsDialogStoresAndAppliesTheGroupsChosen) {
  toolbarManager manager;
  struct given {
    explicit given(toolbarManager* m) : before(gTLBmanager) { gTLBmanager = m; }
    ~given() { gTLBmanager = before; }
    toolbarManager* before;
  } in(&manager);
  CFGsetConfigLong(cfgIdeToolbars, 1003, 0);
  EXPECT_EQ(gnum(4015), 0);
  tqfToolbarIDE* dialog = tqfToolbarIDE::find();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(gnum(4015), 0);
  EXPECT_EQ(tqfToolbarIDE::find(), dialog);
  EXPECT_EQ(order(), std::vector<int32_t>{4015});
  EXPECT_TRUE(dialog->selected(1));
  EXPECT_TRUE(dialog->selected(2));
  EXPECT_FALSE(dialog->selected(4));
  dialog->select(2, 0);
  dialog->select(4, 1);
  dialog->ok();
  EXPECT_EQ(tqfToolbarIDE::find(), nullptr);
  EXPECT_EQ(manager.groups(0), (std::vector<int32_t>{19100, 19130, 19145}));
  int32_t stored = -1;
  CFGgetConfigLong(cfgIdeToolbars, 1001, stored, 1);
  EXPECT_EQ(stored, 0);

  // Cancelled, the stored choice is shown again whatever was changed.
  manager.removeToolGroup(19100);
  gnum(4015);
  tqfToolbarIDE::find()->select(1, 0);
  tqfToolbarIDE::find()->select(2, 1);
  tqfToolbarIDE::find()->cancel();
  EXPECT_EQ(tqfToolbarIDE::find(), nullptr);
  EXPECT_EQ(manager.groups(0), (std::vector<int32_t>{19130, 19145, 19100}));
  CFGgetConfigLong(cfgIdeToolbars, 1000, stored, 0);
  EXPECT_EQ(stored, 1);
}

// The trace window shows its own copy of the trace log: a line added on
// the main thread shows at once, selected; lines deleted from the window
// show again when command 1922 renews it, with the last line selected. Its
// maximum is the stored one, else the log's.
TEST_F(IdeWindows, TheTraceWindowShowsACopyOfTheTraceLog) {
  traceClear();
  traceAdd("first");
  EXPECT_EQ(gnum(1922), 0);
  EXPECT_EQ(tqfDbtlist::find(), nullptr);
  EXPECT_FALSE(gstack->containsGnum(1922));
  EXPECT_EQ(gnum(1920), 0);
  tqfDbtlist* window = tqfDbtlist::find();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->maximum(), qdebugger::traceLogMaximum());
  EXPECT_EQ(window->lines(), std::vector<std::string>{"first"});
  window->deleteline(1);
  traceAdd("second");
  EXPECT_EQ(window->lines(), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(window->selected(), 2);
  EXPECT_FALSE(gstack->containsGnum(1922));
  window->deleteline(2);
  EXPECT_EQ(gnum(1920), 0);
  EXPECT_EQ(tqfDbtlist::find(), window);
  EXPECT_EQ(gnum(1922), 0);
  EXPECT_EQ(window->lines(), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(window->selected(), 2);
  window->deleteline(1);
  EXPECT_EQ(window->lines(), std::vector<std::string>{"second"});
  EXPECT_EQ(traceLines().size(), 2u);
  gnum(1922);
  EXPECT_EQ(window->lines().size(), 2u);
  delete window;

  CFGsetConfigLong(static_cast<CFGgroup>(23), 1001, 7);
  gnum(1920);
  ASSERT_NE(tqfDbtlist::find(), nullptr);
  EXPECT_EQ(tqfDbtlist::find()->maximum(), 7);
  traceClear();
}

// A line added by another thread, or while the server's listener lets the
// thread stacks run, reaches the open window only through command 1922 on
// the global stack, queued once for any number of lines; with the window
// closed nothing is queued.
TEST_F(IdeWindows, TraceLinesFromOtherThreadsQueueTheRenewal) {
  traceClear();
  gstack->forceclear();
  std::thread([] { traceAdd("closed"); }).join();
  EXPECT_FALSE(gstack->containsGnum(1922));
  ASSERT_EQ(gnum(1920), 0);
  tqfDbtlist* window = tqfDbtlist::find();
  ASSERT_NE(window, nullptr);
  std::thread([] {
    traceAdd("one");
    traceAdd("two");
  }).join();
  EXPECT_EQ(window->lines(), std::vector<std::string>{"closed"});
  ASSERT_TRUE(gstack->containsGnum(1922));
  gstack->exec();
  EXPECT_FALSE(gstack->containsGnum(1922));
  EXPECT_EQ(window->lines(), (std::vector<std::string>{"closed", "one", "two"}));
  EXPECT_EQ(window->selected(), 3);

  tqcTstack::smServing = true;
  traceAdd("serving");
  tqcTstack::smServing = false;
  EXPECT_EQ(window->lines().size(), 3u);
  ASSERT_TRUE(gstack->containsGnum(1922));
  gstack->exec();
  EXPECT_EQ(window->lines().back(), "serving");
  traceClear();
}

// The wizard categories: a kind whose store list holds more than one
// class, then the custom categories (both only while classes of every kind
// are offered, but windows, menus, toolbars and remote forms); the models
// of a category: the store's wizards or templates, or the classes of user
// libraries listed under the kind.
TEST_F(IdeWindows, TheWizardListsNameTheCategoriesAndTheirModels) {
  struct cls {
    const char* name;
    fmtty type;
    int32_t flags;
    const char* desc;
  } classes[] = {
      {"Wiz", kFmtWindow, 0x200, "a wizard"}, {"Tem", kFmtWindow, 0x100, "a template"},
      {"Rep1", kFmtReport, 0x100, ""},        {"Rep2", kFmtReport, 0x200, ""},
      {"Only", kFmtMenu, 0x100, ""},          {"Tool", kFmtCode, 0x200, "Tools~makes tools"},
  };
  enginetest::progfolder prog("idewizards");
  {
    auto lib = make("store.lbs");
    classdir dir(lib.get());
    for (const cls& c : classes) {
      int32_t n = 0;
      ASSERT_EQ(dir.insert(str255(c.name, kCsetNative), c.type, n), 0);
      ASSERT_EQ(dir.setflag(n, c.flags), 0);
      ASSERT_EQ(dir.setdesc(n, str255(c.desc, kCsetNative)), 0);
      if (std::string(c.name) != "Wiz") continue;
      // The wizard's set-up method keeps the library it is given.
      addvar(lib.get(), n, 121, "got", kCharacter);
      storetext(lib.get(), n, 0, 0, "$setup", "set got to p1.$name", {{"p1", kItemref}}, 1);
    }
    lib->close();
  }
  // The lines (up to 4) of the list a call gives, each its columns' texts
  // joined by "/".
  auto lines = [&](const std::string& call, int columns) {
    std::string text = "set lst to " + call + "\nset s to ''\n";
    for (int l = 1; l <= 4; ++l) {
      text += "if lst.$linecount>=" + std::to_string(l) + "\nset s to concat(s,'|'";
      for (int c = 1; c <= columns; ++c)
        text += std::string(c > 1 ? ",'/'," : ",") + "lst." + std::to_string(l) + "." + std::to_string(c);
      text += ")\nend if\n";
    }
    const std::string got = run(text).s;
    std::vector<std::string> out;
    for (size_t at = got.find('|'); at != std::string::npos;) {
      const size_t next = got.find('|', at + 1);
      out.push_back(got.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
      at = next;
    }
    return out;
  };
  // Without the store the list is empty.
  EXPECT_TRUE(lines("$root.$modes.$idecall(kIdeBrowser,2,7)", 3).empty());
  std::filesystem::copy_file(path("store.lbs"), prog.dir / "compstore.lbs");
  gCSTlibrary = new CSTlibrary();
  gCSTlibrary->loadFromLibrary(1);
  // A class of the host listed under the window kind.
  host->setinternalname(str255("HOST", kCsetNative));
  const int32_t mine = newclass("Mine", kFmtWindow);
  ASSERT_EQ(classdir(host.get()).setflag(mine, 0x10), 0);
  gCSTlibrary->openLibrary(host.get(), 0);

  // A menu text without its first "&", and "...".
  auto menutext = [](int32_t res) {
    str255 t;
    rstr(res, t);
    std::string text(t.view());
    if (const size_t amp = text.find('&'); amp != std::string::npos) text.erase(amp, 1);
    return text + "...";
  };
  const std::string text = menutext(15211);
  EXPECT_EQ(text, "Window...");
  EXPECT_EQ(lines("$root.$modes.$idecall(kIdeBrowser,2,7)", 3),
            (std::vector<std::string>{"7/24002/" + text, "7/24003/" + menutext(15214), "7/24500/Tools..."}));
  tqfComponentStore::smShowZemraClasses = 0;
  const std::vector<std::string> few = lines("$root.$modes.$idecall(kIdeBrowser,2,0)", 3);
  tqfComponentStore::smShowZemraClasses = 1;
  EXPECT_EQ(few, std::vector<std::string>{"0/24002/" + text});

  struct row {
    int32_t command, selector;
    std::vector<std::string> want;  // icon/name/description/line/1/library
  } rows[] = {
      {24002, 2, {"1704/Wiz/a wizard/1/1/compstore"}},
      {24002, 3, {"1704/Tem/a template/2/1/compstore"}},
      {24002, 1, {"1704/Mine/Mine/3/1/HOST"}},
      {24003, 3, {"1707/Rep1/Rep1/1/1/compstore"}},
      {24500, 2, {"1709/Tool/makes tools/1/1/compstore"}},
      {24007, 2, {}},
  };
  for (const row& r : rows)
    EXPECT_EQ(lines("$root.$modes.$idecall(kIdeBrowser,3," + std::to_string(r.command) + "," +
                    std::to_string(r.selector) + ")",
                    6),
              r.want)
        << r.command << "/" << r.selector;
  // Operation 4 makes a class from line p4 of the category p6 under the
  // name p5: a copy of a store class, which then runs its set-up method
  // with the store's library, or a subclass of a user library's class.
  auto classof = [&](const char* name, fmtty& type) {
    int32_t number = 0;
    type = 0;
    return classdir(host.get()).find(str255(name, kCsetNative), number, type, 1, 1) ? number : 0;
  };
  struct made {
    const char* args;
    int32_t want;
    const char* name;  // the class made; null: none
    fmtty type;
  } makes[] = {
      {"$clib,1,'NewWin',24002", 0, "NewWin", kFmtWindow},
      {"$clib,3,'SubMine',24002", 0, "SubMine", kFmtWindow},
      {"$clib,1,'NewTool',24500", 0, "NewTool", kFmtCode},
      {"$clib,1,'NewWin',24002", 1, nullptr, 0},
      {"$clib,9,'Nothing',24002", 0, nullptr, 0},
      {"0,1,'Nothing',24002", 1, nullptr, 0},
  };
  for (const made& m : makes) {
    SCOPED_TRACE(m.args);
    EXPECT_EQ(run(std::string("set n to $root.$modes.$idecall(kIdeBrowser,4,") + m.args + ")").n, m.want);
    if (m.name == nullptr) continue;
    fmtty type = 0;
    EXPECT_NE(classof(m.name, type), 0);
    EXPECT_EQ(type, m.type);
  }
  fmtty type = 0;
  EXPECT_EQ(classof("Nothing", type), 0);
  fldval got = classvalue(classof("NewWin", type), 1);
  EXPECT_EQ(libtest::textval(got), "compstore");
  EXPECT_EQ(run("set s to $clib.$classes.SubMine.$superclass").s, "Mine");

  // A command that names no category leaves the result as it was.
  fldval kept;
  kept.setlong(5);
  idebrowsers().wizardclasses(kept, 24499, 2);
  EXPECT_EQ(kept.getlong(), 5);
}

// The component store type dialog opens with the button of the first role
// bit set (in the order 0x80, 0x100, 0x200, 0x400, 0x800); OK leaves only
// the chosen bit of the five and every other bit as it was (the
// checked-out bit among them); Cancel writes
// nothing. Operation 52 answers false.
TEST_F(IdeWindows, TheStoreTypeDialogWritesOneRoleBit) {
  const int32_t cls = newclass("Typed", kFmtWindow);
  struct row {
    int32_t flags;
    int16_t opened, chosen;
    bool ok;
    int32_t want;
  } rows[] = {
      {0x30 | 0x200 | 0x80, 4, 1, true, 0x30},
      {0x20 | 0x400, 5, 3, true, 0x20 | 0x200},
      {0x800 | 0x100, 2, 6, true, 0x800},
      {0x20, 1, 4, true, 0x20 | 0x80},
      {0x200, 3, 1, false, 0x200},
  };
  for (const row& r : rows) {
    ASSERT_EQ(host->setflag(cls, r.flags), 0);
    EXPECT_EQ(run("set n to $root.$modes.$idecall(kIdeBrowser,52,$clib.$classes.Typed)").n, 0);
    tqwnd* w = tqwnd::findWindowOfgnum(tqfCompStoreType::kKind);
    ASSERT_NE(w, nullptr) << r.flags;
    auto* dialog = static_cast<tqfCompStoreType*>(w->wfld);
    EXPECT_EQ(dialog->checked(), r.opened) << r.flags;
    EXPECT_NE(std::string(dialog->title().view()).find("Typed"), std::string::npos);
    dialog->check(r.chosen);
    EXPECT_EQ(host->getflag(cls), r.flags) << "nothing is written before OK";
    if (r.ok)
      dialog->ok();
    else
      dialog->cancel();
    EXPECT_EQ(tqwnd::findWindowOfgnum(tqfCompStoreType::kKind), nullptr);
    EXPECT_EQ(host->getflag(cls), r.want) << r.flags;
  }
}

// Operation 49 pushes onto the main stack the run of the class's set-up
// method, its parameter the component store's library; a class without
// one pushes nothing. The answer is false either way.
TEST_F(IdeWindows, TheSetUpMethodOfAClassRunsWithTheStoresLibrary) {
  enginetest::progfolder prog("idesetup");
  {
    auto lib = make("store.lbs");
    lib->close();
  }
  std::filesystem::copy_file(path("store.lbs"), prog.dir / "compstore.lbs");
  gCSTlibrary = new CSTlibrary();
  gCSTlibrary->loadFromLibrary(1);
  ASSERT_NE(gCSTlibrary->library(), nullptr);
  const int32_t made = newclass("Made", kFmtWindow);
  addvar(host.get(), made, 121, "got", kCharacter);
  storetext(host.get(), made, 0, 0, "$setup", "set got to concat(got,p1.$name)", {{"p1", kItemref}}, 1);
  const int32_t plain = newclass("Plain", kFmtWindow);
  auto runs = [] {
    int count = 0;
    for (tqcmd* c = mainStack->top(); c; c = c->next) count += dynamic_cast<tqcSeqn*>(c) != nullptr;
    return count;
  };
  // From a method, the run goes when the method's own stack runs on.
  const vars v = run("set n to $root.$modes.$idecall(kIdeBrowser,49,$clib.$classes.Made)\n"
                     "set s to $root.$modes.$idecall(kIdeBrowser,49,0)");
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(v.s, "0");
  fldval got = classvalue(made, 1);
  EXPECT_EQ(libtest::textval(got), "compstore");

  // Asked outside any method, the run waits on the main stack.
  mainStack->forceclear();
  auto ask = [&](int32_t cls) { return op(49, {classitem(cls, kFmtWindow)}).getlong(); };
  EXPECT_EQ(ask(plain), 0);
  EXPECT_EQ(runs(), 0);
  EXPECT_EQ(ask(made), 0);
  ASSERT_EQ(runs(), 1);
  int32_t code = 0;
  str255 text;
  got = classvalue(made, 1);
  EXPECT_EQ(libtest::textval(got), "compstore") << "nothing runs before the stack does";
  mainStack->exec1(nullptr, nullptr, code, text);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(runs(), 0);
  got = classvalue(made, 1);
  EXPECT_EQ(libtest::textval(got), "compstorecompstore");
}

// The server configuration dialog: a check that fails shows its message,
// stores nothing and leaves the dialog open; OK stores what changed, and a
// new port the server cannot start on says the program must start again;
// Cancel stores nothing.
std::function<void(tqfServerConfig&)> gServerUser;
void serveruser(tqfServerConfig& dialog) { gServerUser(dialog); }

TEST_F(IdeWindows, TheServerConfigurationIsCheckedAndStored) {
  struct said : appservice {
    void oktext(int32_t message, const strxxx& text) override {
      messages.push_back(message);
      texts.emplace_back(text.view());
    }
    std::vector<int32_t> messages;
    std::vector<std::string> texts;
  } svc;
  appservice* before = setappservice(&svc);
  setserverconfiganswer(serveruser);
  auto stored = [](int32_t item, int32_t def) {
    int32_t v = def;
    CFGgetConfigLong(cfgPrefs, item, v, def);
    return v;
  };
  struct row {
    int32_t threads, slice;
    const char* connection;
    bool accepted;
    int32_t message;  // shown by a failed check; 0: none
  } rows[] = {
      {0, 20, "", false, 8924}, {100, 20, "", false, 8924}, {5, 0, "", false, 8925},
      {5, 20, ",host", false, 8930}, {99, 7, "host,80", true, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.threads);
    svc.messages.clear();
    svc.texts.clear();
    bool accepted = true, closed = false;
    gServerUser = [&](tqfServerConfig& d) {
      EXPECT_EQ(tqwnd::findWindowOfgnum(tqfServerConfig::kKind), d.getwnd());
      d.threads = r.threads;
      d.slice = r.slice;
      d.connection.set(r.connection, kCsetNative);
      accepted = d.ok();
      closed = d.closed();
    };
    EXPECT_EQ(gnum(1527), 0);
    EXPECT_EQ(accepted, r.accepted);
    EXPECT_EQ(closed, r.accepted);
    EXPECT_EQ(tqwnd::findWindowOfgnum(tqfServerConfig::kKind), nullptr) << "the modal dialog has gone";
    EXPECT_EQ(svc.messages, r.message ? std::vector<int32_t>{r.message} : std::vector<int32_t>{});
    EXPECT_EQ(stored(1019, 5), r.accepted ? 99 : 5);
  }
  // The threads' message names the most there may be.
  str255 most;
  rstr(8924, most);
  most.insertstr(str255("99", kCsetNative));
  gServerUser = [&](tqfServerConfig& d) {
    d.threads = 0;
    d.ok();
  };
  svc.texts.clear();
  gnum(1527);
  EXPECT_EQ(svc.texts, std::vector<std::string>{std::string(most.view())});
  EXPECT_EQ(stored(1023, 20), 7);

  // A port the server cannot start on is stored, and the change waits
  // for the next start. Cancel stores nothing.
  gServerUser = [&](tqfServerConfig& d) {
    EXPECT_EQ(d.threads, 99);
    d.port.set("no port", kCsetNative);
    d.records = 40;
    EXPECT_TRUE(d.ok());
  };
  svc.messages.clear();
  gnum(1527);
  EXPECT_EQ(svc.messages, std::vector<int32_t>{25239});
  str255 port;
  CFGgetConfigString(cfgPrefs, 1017, port, str255());
  EXPECT_EQ(port.view(), "no port");
  EXPECT_EQ(app->prefs.getLong(1041), 40);
  gServerUser = [&](tqfServerConfig& d) {
    d.threads = 3;
    d.port.set("other", kCsetNative);
    d.cancel();
  };
  gnum(1527);
  EXPECT_EQ(stored(1019, 5), 99);
  CFGgetConfigString(cfgPrefs, 1017, port, str255());
  EXPECT_EQ(port.view(), "no port");

  setserverconfiganswer(nullptr);
  setappservice(before);
}

// Operation 11: a class prints when it is not protected and is of a kind
// from file to query, a remote task or form, or the system table
// "#STYLES".
TEST_F(IdeWindows, WhetherAClassCanPrint) {
  struct row {
    const char* name;
    fmtty type;
    int32_t flags;
    int want;
  } rows[] = {
      {"Win", kFmtWindow, 0, 1},       {"Locked", kFmtWindow, 1, 0},  {"Query", kFmtQuery, 0, 1},
      {"Form", kFmtRemoteForm, 0, 1},  {"#STYLES", kFmtSystemTable, 0, 1},
      {"#OTHER", kFmtSystemTable, 0, 0}, {"Folder", kFmtFolder, 0, 0},
  };
  for (const row& r : rows) {
    const int32_t cls = newclass(r.name, r.type);
    ASSERT_NE(cls, 0) << r.name;
    if (r.flags) {
      ASSERT_EQ(host->setflag(cls, r.flags), 0);
    }
    EXPECT_EQ(fmtref(host.get(), cls).canprint(), r.want != 0) << r.name;
  }
  const vars v = run("set n to $root.$modes.$idecall(kIdeBrowser,11,$clib.$classes.Win)*10+"
                     "$root.$modes.$idecall(kIdeBrowser,11,$clib.$classes.Locked)\n"
                     "set code to $root.$modes.$idecall(kIdeBrowser,11,0)");
  EXPECT_EQ(v.n, 10);
  EXPECT_EQ(v.code, 0);
}

}  // namespace
