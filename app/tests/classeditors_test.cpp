// The class editors opened by the class commands: one window of the kind of
// each class type, found again rather than opened twice, classified and
// walked by class; what an open editor blocks; closing them by class, by
// library, with the library; the method editor at a method for the web
// service index; the method manager.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/tests/rootfixture.h"
#include "app/sysvals.h"
#include "app/wndmenu.h"
#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/iface/gmvars.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "core/util/keys.h"
#include "engine/method/gnum.h"
#include "engine/tqcudmenu.h"
#include "engine/tests/methodtext.h"
#include "ide/catalog.h"
#include "ide/complibwindows.h"
#include "ide/compstore.h"
#include "ide/fmttabdialogs.h"
#include "ide/tqcfmtref.h"
#include "ide/tqffmtref.h"
#include "ide/tqfmmenumod.h"
#include "ide/tqfvlist.h"
#include "ide/wndmod.h"
#include "library/appfmt.h"
#include "library/classdir.h"
#include "library/convrecords.h"
#include "windows/wrrecords.h"
#include "library/inherit.h"
#include "library/wsindex.h"
#include "menus/qmenu.h"
#include "platform/tqwnd.h"
#include "windows/tests/objectdata.h"

namespace {

using libtest::nm;

// Design available, and a record of the messages shown.
class designsvc : public appservice {
 public:
  bool isdevelopment() override { return true; }
  void oktext(int32_t message, const strxxx&) override { messages.push_back(message); }
  std::vector<int32_t> messages;
};

// The component store's window kind: it opens beside a window class
// editor and closes with the last one.
constexpr int32_t kStoreKind = 1600;

// The windows, front to back, as (kind, class number), the component
// store left out.
std::vector<std::pair<int32_t, int32_t>> windows() {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
    if (w->gnum != kStoreKind) out.emplace_back(w->gnum, classofwindow(w).cls);
  return out;
}
// Whether the component store is open.
bool storeopen() {
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
    if (w->gnum == kStoreKind) return true;
  return false;
}

class ClassEditors : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    before = setappservice(&svc);
    host->setcuruser(0);
  }
  void TearDown() override {
    closeLibraryEditors(nullptr);
    // The component store an editor opened stays open after it, as the
    // tool window it is: the tests' own, it goes with them.
    if (tqfComponentStore* store = gGetStore()) delete store;
    (fmtref{}).dofcmd(41, nullptr);
    threadGMvars::current().repclass = fmtref{};
    appinst::closeall(host.get(), 1, 0);
    // A query class editor opens the catalog beside it, and the catalog
    // outlives the editor.
    delete tqfCatalog::find();
    setappservice(before);
    rootfx::TearDown();
  }
  int32_t add(const std::string& name, fmtty type, tqappfile* in = nullptr) {
    int32_t n = 0;
    EXPECT_EQ(classdir(tqappfileStd::openstore(in ? in : host.get())).insert(nm(name), type, n), 0) << name;
    return n;
  }
  fmtref ref(int32_t cls) { return fmtref{host.get(), cls}; }
  static int16_t cmd(fmtref r, short code) { return r.dofcmd(code, nullptr); }

  designsvc svc;
  appservice* before = nullptr;
};

// Each class type's editor opens as a window of its kind over the class,
// registered with the library as the class's design or method window, and
// a second open brings the same window to the front.
TEST_F(ClassEditors, EachClassTypeOpensTheEditorOfItsKind) {
  struct row {
    const char* name;
    fmtty type;
    int32_t kind;
  } const rows[] = {
      {"Fil", kFmtFile, 300},       {"Win", kFmtWindow, 400},      {"Form", kFmtRemoteForm, 401},
      {"Rep", kFmtReport, 500},     {"Find", kFmtSearch, 600},     {"Men", kFmtMenu, 250},
      {"Tool", kFmtToolbar, 10150}, {"Sch", kFmtSchema, 10101},    {"Qry", kFmtQuery, 10104},
      {"Tsk", kFmtTask, 200},       {"Rtask", kFmtRemoteTask, 200}, {"Cod", kFmtCode, 200},
      {"Tab", kFmtTable, 200},      {"Obj", kFmtObject, 200},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const fmtref cls = ref(add(r.name, r.type));
    ASSERT_EQ(cmd(cls, 60), 0);
    tqwnd* top = tqwnd::topWindow();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->gnum, r.kind);
    // The window class editors are design windows of their own kind.
    classwindow* editor = tqfFmtref::ofwindow(top);
    if (editor == nullptr) editor = tqfWndMod::ofwindow(top);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(classofwindow(top).cls, cls.cls);
    uchar design = 0, method = 0, instance = 0;
    EXPECT_TRUE(isfmtwnd(top, design, method, instance));
    EXPECT_EQ(design, r.kind != 200);
    EXPECT_EQ(method, r.kind == 200);
    EXPECT_EQ(instance, 0);
    EXPECT_EQ(host->getwh(cls.cls, r.kind == 200 ? 1 : 0), editor);
    // Found again, not opened twice: another window in front goes behind.
    const int32_t count = tqwnd::count();
    const fmtref other = ref(add(std::string(r.name) + "2", kFmtCode));
    ASSERT_EQ(cmd(other, 62), 0);
    ASSERT_NE(tqwnd::topWindow(), top);
    ASSERT_EQ(cmd(cls, 60), 0);
    EXPECT_EQ(tqwnd::topWindow(), top);
    EXPECT_EQ(tqwnd::count(), count + 1);
  }
  EXPECT_TRUE(svc.messages.empty());
}

// The window and report editors' titles name the class with its library,
// and the Window menu lists an editor under its title; a read-only class's
// title begins with the read-only mark;
// a search editor makes the class the current search, a report editor the
// current report.
TEST_F(ClassEditors, TitlesAndTheCurrentSearchAndReport) {
  const fmtref win = ref(add("Orders", kFmtWindow));
  ASSERT_EQ(cmd(win, 60), 0);
  str255 expected;
  rstr(4000, expected);
  str255 name(host->getinternalname());
  name.concat(sepch, kCsetNative);
  name.concat(nm("Orders"));
  expected.insertstr(name);
  EXPECT_EQ(tqwnd::topWindow()->gettitle(), std::string(expected.view()));
  EXPECT_NE(std::string(expected.view()).find("Orders"), std::string::npos);
  // The Window menu lists it under that title.
  str255 listed;
  getwndtitle(tqwnd::topWindow(), listed);
  EXPECT_EQ(std::string(listed.view()), std::string(expected.view()));

  // A read-only class's editor says so first: under version control, a
  // class not checked out (the library's header item 40 names the setting).
  const fmtref fixed = ref(add("Fixed", kFmtWindow));
  fldval vc;
  vc.setchar(nm("vcs"), 0);
  ASSERT_EQ(host->setmisc(40, vc, 1), 0);
  ASSERT_EQ(cmd(fixed, 60), 0);
  tqfWndMod* editor = tqfWndMod::ofwindow(tqwnd::topWindow());
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isreadonly());
  str255 mark;
  rstr(kResReadOnlyMark, mark);
  const std::string title(tqwnd::topWindow()->gettitle());
  EXPECT_EQ(title.substr(0, mark.len() + 1), std::string(mark.view()) + " ");
  EXPECT_NE(title.find("Fixed"), std::string::npos);
  fldval none;
  host->setmisc(40, none, 1);

  const fmtref find = ref(add("Finder", kFmtSearch));
  const fmtref rep = ref(add("Sales", kFmtReport));
  ASSERT_EQ(cmd(find, 60), 0);
  ASSERT_EQ(cmd(rep, 60), 0);
  EXPECT_EQ(threadGMvars::current().srchclass.cls, find.cls);
  EXPECT_EQ(threadGMvars::current().repclass.cls, rep.cls);
}

// A class editor alone on the screen is listed in the Window menu, which
// stays enabled for it, whatever the kind of editor.
TEST_F(ClassEditors, TheWindowMenuListsAClassEditorAlone) {
  mhanreset();
  qmenu menu;
  ASSERT_TRUE(menu.open(kMenuWindow, static_cast<int32_t>(0)));
  EXPECT_FALSE(menu.isenabled(0));
  const fmtty types[] = {kFmtFile, kFmtWindow, kFmtReport, kFmtMenu, kFmtCode, kFmtSchema};
  int n = 0;
  for (const fmtty type : types) {
    SCOPED_TRACE(n);
    const fmtref cls = ref(add("Alone" + std::to_string(++n), type));
    ASSERT_EQ(cmd(cls, 60), 0);
    tqwnd* const editor = tqwnd::topWindow();
    ASSERT_NE(editor, nullptr);
    str255 title;
    getwndtitle(editor, title);
    EXPECT_FALSE(title.empty());
    EXPECT_TRUE(menu.isenabled(0));
    const mhantype* r = qmenu::record(menu.index());
    ASSERT_NE(r, nullptr);
    const int16_t line = r->findline(8500);
    ASSERT_NE(line, 0);
    EXPECT_EQ(std::string(r->lines[line].text.view()), std::string(title.view()));
    closeLibraryEditors(nullptr);
    EXPECT_FALSE(menu.isenabled(0));
  }
  menu.close();
  mhanreset();
}

// A private class (nobody logged on) opens nothing and names the class;
// system tables open no class editor; the method editor and manager are refused
// for searches.
TEST_F(ClassEditors, WhatOpensNoWindow) {
  const fmtref win = ref(add("Shut", kFmtWindow));
  const fmtref srch = ref(add("Look", kFmtSearch));
  const fmtref table = ref(add("#EXTCOMPLIBS", kFmtSystemTable));
  // The component libraries' table opens the library's component library
  // window, not a class editor.
  EXPECT_EQ(cmd(table, 60), 0);
  ASSERT_NE(tqfModExtComps::of(host.get()), nullptr);
  delete tqfModExtComps::of(host.get());
  // The date formats' table opens its own window, not a class editor.
  const fmtref dates = ref(add("#DFORMS", kFmtSystemTable));
  EXPECT_EQ(cmd(dates, 60), 0);
  tqfChangetables* datewindow = findChangetables(660, host.get());
  ASSERT_NE(datewindow, nullptr);
  datewindow->cancel();
  EXPECT_EQ(cmd(srch, 62), 1566);
  EXPECT_EQ(cmd(srch, 67), 1566);
  host->setcuruser(-1);
  str255 refused;
  rstr(1551, refused);
  refused.insertstr(nm("Shut"));
  for (short code : {60, 62, 67}) {
    SCOPED_TRACE(code);
    errstring.clear();
    EXPECT_EQ(cmd(win, code), 101);
    EXPECT_EQ(std::string(errstring.view()), std::string(refused.view()));
  }
  host->setcuruser(0);
  EXPECT_TRUE(windows().empty());
  // A class-editor command that names nothing opens nothing and tells
  // nobody (the bell sounds).
  (new tqcFmtref(10001, win))->exec();
  EXPECT_TRUE(windows().empty());
  EXPECT_TRUE(svc.messages.empty());
}

// An open design window or method editor blocks deleting its class until
// it closes; close commands take the design windows of the class (64), of
// a library or of every library (65), never a method editor; deleting
// with 75 closes both.
TEST_F(ClassEditors, OpenEditorsBlockDeletingUntilClosed) {
  const fmtref win = ref(add("Win", kFmtWindow));
  const fmtref rep = ref(add("Rep", kFmtReport));
  const fmtref code = ref(add("Code", kFmtCode));
  ASSERT_EQ(cmd(win, 60), 0);
  EXPECT_TRUE(storeopen()) << "the component store opens beside the window class editor";
  ASSERT_EQ(cmd(win, 62), 0);
  ASSERT_EQ(cmd(rep, 60), 0);
  ASSERT_EQ(cmd(code, 62), 0);
  EXPECT_EQ(cmd(win, 74), 1564);
  EXPECT_EQ(cmd(code, 74), 1564);
  ASSERT_EQ(cmd(win, 64), 0);
  EXPECT_EQ(windows(), (std::vector<std::pair<int32_t, int32_t>>{{200, code.cls}, {500, rep.cls}, {200, win.cls}}));
  EXPECT_EQ(host->getwh(win.cls, 0), nullptr);
  // Its method editor still holds the class.
  EXPECT_EQ(cmd(win, 74), 1564);
  ASSERT_EQ(cmd(fmtref{host.get(), 0}, 65), 0);
  EXPECT_EQ(windows(), (std::vector<std::pair<int32_t, int32_t>>{{200, code.cls}, {200, win.cls}}));
  ASSERT_EQ(cmd(rep, 60), 0);
  ASSERT_EQ(cmd(fmtref{}, 65), 0);
  EXPECT_EQ(windows().size(), 2u);
  EXPECT_FALSE(storeopen()) << "the component store closes with the last design window";
  EXPECT_EQ(cmd(rep, 74), 0);
  // 75 closes the method editor too, and the class goes.
  EXPECT_EQ(cmd(win, 75), 0);
  EXPECT_EQ(windows(), (std::vector<std::pair<int32_t, int32_t>>{{200, code.cls}}));
  int32_t n = 0;
  fmtty t = 0;
  EXPECT_FALSE(classdir(host.get()).find(nm("Win"), n, t, 1, 1));
}

// The class method commands open and close the editors as the class
// commands do (their flag is the library's tests' matter).
TEST_F(ClassEditors, FromMethods) {
  const fmtref win = ref(add("Shown", kFmtWindow));
  const fmtref obj = ref(add("Thing", kFmtObject));
  run(methodtext::cmdname(385) + " {Shown}\n" + methodtext::cmdname(394) + " {Thing}");
  EXPECT_NE(host->getwh(win.cls, 0), nullptr);
  EXPECT_NE(host->getwh(obj.cls, 1), nullptr);
  run(methodtext::cmdname(386) + " {Shown}");
  EXPECT_EQ(host->getwh(win.cls, 0), nullptr);
  EXPECT_NE(host->getwh(obj.cls, 1), nullptr);
  // Every open library's design windows close.
  run(methodtext::cmdname(385) + " {Shown}");
  EXPECT_NE(host->getwh(win.cls, 0), nullptr);
  run(methodtext::cmdname(387));
  EXPECT_EQ(windows(), (std::vector<std::pair<int32_t, int32_t>>{{200, obj.cls}}));
}

// Command number 49, called from a method, designs the class of the
// front-most window instance in its window class editor, found again when
// open. Without
// a window instance, without design (the number is disabled then) and for
// a library the class browser does not list, nothing opens.
TEST_F(ClassEditors, CommandNumber49DesignsTheFrontWindowInstance) {
  const fmtref back = ref(add("Back", kFmtWindow));
  const fmtref front = ref(add("Front", kFmtWindow));
  const std::string call = "call " + std::to_string(11000 + 49);
  using list = std::vector<std::pair<int32_t, int32_t>>;
  run(call);
  EXPECT_EQ(windows(), list{});
  ASSERT_EQ(cmd(back, 20), 0);
  ASSERT_EQ(cmd(front, 20), 0);
  tqwnd* const instance = tqwnd::topWindow();
  const int32_t kind = instance->gnum;

  // The runtime-only version does not design.
  app->rtonly = 1;
  EXPECT_FALSE(gnumavailable(49));
  run(call);
  EXPECT_EQ(windows(), (list{{kind, front.cls}, {kind, back.cls}}));
  app->rtonly = 0;
  EXPECT_TRUE(gnumavailable(49));

  run(call);
  EXPECT_EQ(windows(), (list{{400, front.cls}, {kind, front.cls}, {kind, back.cls}}));
  EXPECT_EQ(host->getwh(front.cls, 0), static_cast<classwindow*>(tqfWndMod::ofwindow(tqwnd::topWindow())));
  // The instance in front again: the same editor comes forward.
  instance->tofront(1, 1);
  run(call);
  EXPECT_EQ(windows(), (list{{400, front.cls}, {kind, front.cls}, {kind, back.cls}}));

  // A library private to a task (as the environment's own are) is not
  // designed.
  closeLibraryEditors(nullptr);
  host->setprivate(appinst::builtintask);
  EXPECT_EQ(tqcGnum(49).run(), 0);
  host->setprivate(nullptr);
  EXPECT_EQ(windows(), (list{{kind, front.cls}, {kind, back.cls}}));
  EXPECT_EQ(tqcGnum(49).run(), 0);
  EXPECT_EQ(tqwnd::topWindow()->gnum, 400);
  closeLibraryEditors(nullptr);
  appinst::closeall(host.get(), 1, 0);
  EXPECT_EQ(tqcGnum(49).run(), 1);
  EXPECT_TRUE(svc.messages.empty());
}

// next walks the class windows in order by category and class: an empty
// reference with the method category alone visits every method editor of
// every class; window instances are the instance category.
TEST_F(ClassEditors, NextWalksTheWindowsOfAClass) {
  const fmtref a = ref(add("Alpha", kFmtWindow));
  const fmtref b = ref(add("Beta", kFmtWindow));
  ASSERT_EQ(cmd(a, 62), 0);
  ASSERT_EQ(cmd(b, 60), 0);
  ASSERT_EQ(cmd(b, 62), 0);
  ASSERT_EQ(cmd(a, 60), 0);
  ASSERT_EQ(cmd(a, 20), 0);  // an instance of Alpha
  const auto walk = [](const fmtref& cls, uchar design, uchar method, uchar instance) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (tqwfld* f = nullptr; next(f, cls, design, method, instance);) out.emplace_back(f->fldkind(), classofwindow(f->getwnd()).cls);
    return out;
  };
  using list = std::vector<std::pair<int32_t, int32_t>>;
  EXPECT_EQ(walk(fmtref{}, 0, 1, 0), (list{{200, b.cls}, {200, a.cls}}));
  EXPECT_EQ(walk(a, 1, 1, 1), (list{{700, a.cls}, {400, a.cls}, {200, a.cls}}));
  EXPECT_EQ(walk(b, 1, 0, 0), (list{{400, b.cls}}));
  EXPECT_EQ(walk(a, 0, 0, 1), (list{{700, a.cls}}));
  EXPECT_EQ(walk(ref(add("Gamma", kFmtWindow)), 1, 1, 1), list{});
}

// Closing a library closes the editors, method managers and data lists of
// its classes,
// writing an altered class back first; another library's stay.
TEST_F(ClassEditors, ClosingTheLibraryClosesItsEditors) {
  tqappfile* lib = nullptr;
  ASSERT_EQ(app->openapp(lib, nm(path("edited.lbs")), filevref_struct{}, 1, 0, 0, nullptr, nullptr, 0, 0, 0), 0);
  ASSERT_NE(lib, nullptr);
  const fmtref win{lib, add("Win", kFmtWindow, lib)};
  const fmtref mine = ref(add("Mine", kFmtWindow));
  ASSERT_EQ(cmd(win, 60), 0);
  ASSERT_EQ(cmd(win, 62), 0);
  ASSERT_EQ(cmd(win, 67), 0);
  ASSERT_EQ(cmd(mine, 60), 0);
  fmtref data{lib, add("Data", kFmtFile, lib)};
  ASSERT_EQ(data.dofcmd(10, nullptr, 1), 0);
  // A method added while the editor is open is kept by the library's file.
  storetext(tqappfileStd::openstore(lib), win.cls, 0, 0, "$added", "set #1 to 1");
  EXPECT_EQ(windows().size(), 5u);
  ASSERT_EQ(app->closeapp(lib, 0), 1);
  EXPECT_EQ(windows(), (std::vector<std::pair<int32_t, int32_t>>{{400, mine.cls}}));
  lib = nullptr;
  ASSERT_EQ(app->openapp(lib, nm(path("edited.lbs")), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0, 0), 0);
  str255 name;
  instfmt(fmtref{lib, win.cls}).getseqnname(0, 0, name);
  EXPECT_EQ(std::string(name.view()), "$added");
  app->closeapp(lib, 0);
}

// Closing a library closes every window whose field says it needs the
// library, each asked as its close box would and told of the close
// (message 28): one that refuses stays, told all the same but asked only
// once; a window instance closes too; a window of another library stays
// and is never asked.
TEST_F(ClassEditors, ClosingTheLibraryClosesEveryWindowThatNeedsIt) {
  tqappfile* lib = nullptr;
  ASSERT_EQ(app->openapp(lib, nm(path("needed.lbs")), filevref_struct{}, 1, 0, 0, nullptr, nullptr, 0, 0, 0), 0);
  struct needing : tqwfld {
    needing(int32_t kind, const tqappfile* lib, bool allow) : tqwfld(kind), lib(lib), allow(allow) {}
    bool needsApp(const tqappfile* l) const override { return l == lib; }
    bool closeInstance(uchar ask) override {
      asked.push_back(ask);
      return allow;
    }
    intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override {
      if (message == kStdMessage + kStdLibraryClosed) told.push_back(reinterpret_cast<const tqappfile*>(wParam));
      return tqwfld::WndProc(message, wParam, lParam);
    }
    const tqappfile* lib;
    bool allow;
    std::vector<uchar> asked;
    std::vector<const tqappfile*> told;
  };
  struct shown {
    std::unique_ptr<needing> field;
    tqwnd* window;
  };
  const auto show = [](int32_t kind, const tqappfile* needs, bool allow) {
    auto* f = new needing(kind, needs, allow);
    auto* w = new tqwnd(f, qrect{10, 10, 69, 129}, 0, kind == tqwnd::kWindowInstance);
    f->setWind(w);
    return shown{std::unique_ptr<needing>(f), w};
  };
  shown plain = show(5, lib, true), refusing = show(5, lib, false), instance = show(tqwnd::kWindowInstance, lib, true),
        other = show(5, host.get(), true);
  const tqappfile* const closed = lib;
  ASSERT_EQ(app->closeapp(lib, 0), 1);
  EXPECT_FALSE(tqwnd::isValid(plain.window));
  EXPECT_FALSE(tqwnd::isValid(instance.window));
  EXPECT_TRUE(tqwnd::isValid(refusing.window));
  EXPECT_TRUE(tqwnd::isValid(other.window));
  // Each window is asked once and each field told once: a window that
  // goes before it goes, one that stays with every field at the end.
  for (needing* f : {plain.field.get(), instance.field.get(), refusing.field.get()}) {
    EXPECT_EQ(f->asked, std::vector<uchar>{1});
    EXPECT_EQ(f->told, std::vector<const tqappfile*>{closed});
  }
  EXPECT_TRUE(other.field->asked.empty());
  for (shown* left : {&refusing, &other}) {
    left->field->allow = true;
    left->window->wclose(1, 0);
  }
}

// The list of windows (sys(194)) gives a class editor's line an item of
// its class and marks it as not a user window; a method editor's line has
// no item.
TEST_F(ClassEditors, TheListOfWindows) {
  tqappfile* lib = nullptr;
  ASSERT_EQ(app->openapp(lib, nm(path("listed.lbs")), filevref_struct{}, 1, 0, 0, nullptr, nullptr, 0, 0, 0), 0);
  fmtref win{lib, add("Listed", kFmtWindow, lib)};
  ASSERT_EQ(cmd(win, 62), 0);
  ASSERT_EQ(cmd(win, 20), 0);
  ASSERT_EQ(cmd(win, 60), 0);
  fldval windows;
  ASSERT_TRUE(rtevalsys(locptype{}, 194, windows));
  lsttype* list = windows.getlist(0, 1, 0);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->linecnt(), 3);
  EXPECT_EQ(list->curline(), 1);
  // The kind of the line's item (-1: none), read while the value that
  // holds the item lives.
  const auto line = [&](int32_t n, int& kind, bool& notuser) {
    fldval item, flag;
    list->getcval(n, 2, kItemref, 0, item);
    list->getcval(n, 3, kBoolean, 0, flag);
    tqitemref* live = item.gettype() == kItemref ? item.getliveitem() : nullptr;
    kind = live != nullptr ? live->kind() : -1;
    notuser = flag.getlong() != 0;
  };
  int kind = -1;
  bool notuser = false;
  line(1, kind, notuser);  // the editor: an item of its class
  EXPECT_NE(kind, -1);
  EXPECT_TRUE(notuser);
  line(2, kind, notuser);  // the instance
  EXPECT_EQ(kind, tqitemref::kWndopenItem);
  EXPECT_FALSE(notuser);
  line(3, kind, notuser);  // the method editor
  EXPECT_EQ(kind, -1);
  EXPECT_FALSE(notuser);
  app->closeapp(lib, 0);
}

// A menu line chosen with shift alone opens its method in the method editor
// of the line's field; choosing it again shows it there.
TEST_F(ClassEditors, AMenuLineWithShiftOpensItsMethod) {
  const fmtref menu = ref(add("Men", kFmtMenu));
  const auto choose = [&](short line) {
    auto* c = new tqcUdmenu(menu, line);
    c->setkey(makekey(uchar{0}, 1, 0, 0));
    c->exec();
  };
  choose(3);
  auto* editor = dynamic_cast<tqfMmenumod*>(tqfFmtref::ofwindow(tqwnd::topWindow()));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->getfref().cls, menu.cls);
  EXPECT_EQ(editor->getgroup(), 3);
  EXPECT_EQ(editor->getmethod(), 0);
  EXPECT_NE(std::string(editor->gettitle().view()).find("Men"), std::string::npos);
  choose(4);
  choose(3);
  EXPECT_EQ(tqfFmtref::ofwindow(tqwnd::topWindow()), editor);
  EXPECT_EQ(windows(), (std::vector<std::pair<int32_t, int32_t>>{{200, menu.cls}, {200, menu.cls}}));
}

// A renamed class's editors show its new name; a deleted class's method
// manager closes.
TEST_F(ClassEditors, RenamedAndDeletedClasses) {
  fmtref win = ref(add("Before", kFmtWindow));
  fmtref code = ref(add("Gone", kFmtCode));
  ASSERT_EQ(cmd(win, 60), 0);
  ASSERT_EQ(cmd(win, 62), 0);
  ASSERT_EQ(cmd(code, 67), 0);
  ASSERT_EQ(cmd(win, 67), 0);
  str255 renamed = nm("After");
  ASSERT_EQ(win.dofcmd(70, &renamed), 0);
  for (tqfFmtref* at = nullptr; next(at, win, 1, 1);) {
    SCOPED_TRACE(at->fldkind());
    const std::string title(at->gettitle().view());
    EXPECT_NE(title.find("After"), std::string::npos) << title;
    EXPECT_EQ(title.find("Before"), std::string::npos) << title;
  }
  ASSERT_EQ(cmd(code, 74), 0);
  EXPECT_EQ(windows(), (std::vector<std::pair<int32_t, int32_t>>{{1521, 0}, {200, win.cls}, {400, win.cls}}));
  EXPECT_EQ(tqfMethodManager::ofwindow(tqwnd::topWindow())->getfref().cls, win.cls);
}

// The method manager: one window per class, reused for its class, or one
// window for every class in single window mode.
TEST_F(ClassEditors, TheMethodManager) {
  const fmtref a = ref(add("Alpha", kFmtCode));
  const fmtref b = ref(add("Beta", kFmtCode));
  ASSERT_EQ(cmd(a, 67), 0);
  ASSERT_EQ(cmd(b, 67), 0);
  ASSERT_EQ(cmd(a, 67), 0);
  EXPECT_EQ(windows(), (std::vector<std::pair<int32_t, int32_t>>{{1521, 0}, {1521, 0}}));
  EXPECT_EQ(tqfMethodManager::ofwindow(tqwnd::topWindow())->getfref().cls, a.cls);
  closeLibraryEditors(nullptr);
  CFGsetConfigLong(cfgMethodManager, 1002, 28 | 2);
  ASSERT_EQ(cmd(a, 67), 0);
  ASSERT_EQ(cmd(b, 67), 0);
  ASSERT_EQ(windows().size(), 1u);
  EXPECT_EQ(tqfMethodManager::ofwindow(tqwnd::topWindow())->getfref().cls, b.cls);
  CFGsetConfigLong(cfgMethodManager, 1002, 28);
}

// The web-service index opens a remote task's method in the method editor,
// with the item the error names; a second call reuses the editor. A schema
// opens in its own editor.
TEST_F(ClassEditors, TheMethodEditorAtAMethod) {
  const int32_t task = add("Task", kFmtRemoteTask);
  storetext(host.get(), task, 0, 0, "$one", "set #1 to 1");
  storetext(host.get(), task, 0, 1, "$two", "set #1 to 2");
  ASSERT_EQ(WSindex::gotoMethod(host.get(), nm("Task"), nm("$two")), 0);
  auto* editor = dynamic_cast<tqfMmenumod*>(tqfFmtref::ofwindow(tqwnd::topWindow()));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->getfref().cls, task);
  EXPECT_EQ(editor->getmethod(), 1);
  ASSERT_EQ(wseditor().openForEdit(fmtref{host.get(), task}, nm("$one"), nm("pCount")), 0);
  EXPECT_EQ(tqfFmtref::ofwindow(tqwnd::topWindow()), editor);
  EXPECT_EQ(editor->getmethod(), 0);
  EXPECT_EQ(std::string(editor->getitem().view()), "pCount");
  // A method the class does not have: the editor shows the class alone.
  ASSERT_EQ(wseditor().openForEdit(fmtref{host.get(), task}, nm("$none"), nm("pCount")), 0);
  EXPECT_EQ(editor->getmethod(), -1);
  EXPECT_EQ(editor->getitem().len(), 0);
  EXPECT_EQ(WSindex::gotoMethod(host.get(), nm("Nobody"), nm("$two")), 230);
  EXPECT_EQ(windows().size(), 1u);
  // A schema column at fault opens the schema's editor.
  const int32_t schema = add("People", kFmtSchema);
  ASSERT_EQ(wseditor().openForEdit(fmtref{host.get(), schema}, str255(), nm("name")), 0);
  EXPECT_EQ(windows(), (std::vector<std::pair<int32_t, int32_t>>{{10101, schema}, {200, task}}));
}

// The data list of a file class: a variable list window over the file's
// fields at the row of the field asked for, found again for the same file,
// reused for another only when the option says so, and closed with the
// library.
TEST_F(ClassEditors, TheDataListOfAFileClass) {
  // File classes made as the development environment makes them, known to
  // the data manager.
  const auto newfile = [&](const char* name) {
    fmtref made{host.get(), 0};
    str255 text = nm(name);
    EXPECT_EQ(made.dofcmd(100 + kFmtFile, &text), 0);
    return made;
  };
  fmtref orders = newfile("Orders");
  fmtref stock = newfile("Stock");
  int32_t fileno = 0;
  host->getfn(orders.cls, fileno);
  ASSERT_GT(fileno, 0);
  ASSERT_EQ(orders.dofcmd(10, nullptr, 2), 0);
  tqfVlist* list = tqfVlist::ofwindow(tqwnd::topWindow());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->getref().fn, fileno);
  EXPECT_EQ(list->getref().loc.app, host.get());
  EXPECT_EQ(list->getcurrentrow(), 2);
  str255 title;
  rstr(kResVlistFileTitle, title);
  title.insertstr(nm("Orders"));
  EXPECT_EQ(std::string(list->gettitle().view()), std::string(title.view()));
  // The same file: the same window, at the new row ("open" of a file class
  // is this command).
  ASSERT_EQ(orders.dofcmd(66, nullptr, 3), 0);
  EXPECT_EQ(tqfVlist::ofwindow(tqwnd::topWindow()), list);
  EXPECT_EQ(list->getcurrentrow(), 3);
  ASSERT_EQ(stock.dofcmd(10, nullptr, 1), 0);
  EXPECT_EQ(windows().size(), 2u);
  closeLibraryEditors(nullptr);
  CFGsetConfigLong(cfgValueList, 1001, 1);
  ASSERT_EQ(orders.dofcmd(10, nullptr, 1), 0);
  ASSERT_EQ(stock.dofcmd(10, nullptr, 1), 0);
  ASSERT_EQ(windows().size(), 1u);
  int32_t stockno = 0;
  host->getfn(stock.cls, stockno);
  EXPECT_EQ(tqfVlist::ofwindow(tqwnd::topWindow())->getref().fn, stockno);
  CFGsetConfigLong(cfgValueList, 1001, 0);
  // Not a file class: nothing.
  EXPECT_EQ(ref(add("Win", kFmtWindow)).dofcmd(10, nullptr, 1), 0);
  EXPECT_EQ(windows().size(), 1u);
}

// A user who answers whether a class's pictures are to be shared, and what
// was asked.
class sharingsvc : public designsvc {
 public:
  bool noyes(int32_t message, uchar) override {
    asked.push_back(message);
    return yes;
  }
  bool yes = true;
  std::vector<int32_t> asked;
};

// Designing a window, remote form or report class first offers to bring
// its pictures into the shared format when its library shares pictures:
// the user is asked once about a class that holds a picture not shared
// yet (of a kind that does not convert here, so it stays as it was), and
// the editor opens whatever the answer. While the library shares no
// pictures nothing is asked.
TEST_F(ClassEditors, DesigningAClassOffersToShareItsPictures) {
  constexpr int16_t kPictureObject = 72, kPictureDataKind = 16;
  constexpr uint8_t kUnsharedKind = 7;
  std::vector<uint8_t> picture(24, 0);
  picture[1] = kUnsharedKind;
  // A picture object: a report's first record, a window's first
  // background object.
  const auto number = [](fmtty type) { return static_cast<short>(type == kFmtReport ? 1 : kFirstBackground + 1); };
  const auto withpicture = [&](const char* name, fmtty type) {
    const fmtref cls = ref(add(name, type));
    classholder c(cls);
    EXPECT_NE(c.get(), nullptr);
    if (c.get() == nullptr) return cls;
    short err = 0;
    auto* record = new crbtype(convrec::objectdef(), 0, 1, err);
    record->setlong(convrec::kObjType, kPictureObject);
    fldval data;
    data.setcalc(kPictureDataKind, picture.data(), static_cast<int32_t>(picture.size()));
    record->putfval(convrec::kObjData, data);
    fldval nested;
    nested.setcrbptr(record, 1);
    c->getfldcrb(number(type), 1)->putcval(1, kFldColDefinition, nested);
    c->setalt(type == kFmtReport ? kFmtColFields : kFmtColBackground);
    EXPECT_EQ(host->save(cls.cls, nullptr), 0);
    return cls;
  };
  const auto pictureof = [&](const fmtref& cls, fmtty type) {
    classholder c(cls);
    if (c.get() == nullptr) return std::vector<uint8_t>{};
    // The report editor gives the class its sections: the picture is
    // found by its type.
    short n = number(type);
    for (short k = 1; type == kFmtReport && k <= c->getownfldcnt(); ++k)
      if (crbtype* r = wrrec::recordof(*c.get(), k, 0); r != nullptr && r->getlong(convrec::kObjType) == kPictureObject)
        n = k;
    return windowstest::objectdata(*c.get(), n);
  };
  sharingsvc user;
  appservice* const was = setappservice(&user);
  const struct {
    const char* name;
    fmtty type;
    uchar share;
    bool yes;
    size_t asked;
    int32_t kind;
  } runs[] = {{"Win", kFmtWindow, 1, true, 1, 400},
              {"Form", kFmtRemoteForm, 2, true, 1, 401},
              {"Rep", kFmtReport, 1, false, 1, 500},
              {"Quiet", kFmtWindow, 0, true, 0, 400}};
  for (const auto& r : runs) {
    SCOPED_TRACE(r.name);
    host->setpictshare(r.share);
    user.yes = r.yes;
    user.asked.clear();
    const fmtref cls = withpicture(r.name, r.type);
    ASSERT_EQ(pictureof(cls, r.type), picture);
    ASSERT_EQ(cmd(cls, 60), 0);
    EXPECT_EQ(user.asked, std::vector<int32_t>(r.asked, 12505));
    ASSERT_NE(tqwnd::topWindow(), nullptr);
    EXPECT_EQ(tqwnd::topWindow()->gnum, r.kind);
    EXPECT_EQ(pictureof(cls, r.type), picture);
  }
  setappservice(was);
  host->setpictshare(0);
}

}  // namespace
