// The modes item as methods use it: the running stack's break switch, the
// application's switches (668 answered though not listed), the limit of
// nested custom attribute calls and whether a library is open.

#include "app/tests/rootfixture.h"
#include "core/data/lsttype.h"
#include "core/iface/dmvars.h"
#include "data/dmclient.h"
#include "engine/calc/calchead.h"
#include "engine/method/sqctype.h"
#include "engine/notation/prefsvc.h"
#include "engine/notation/tqirootmodes.h"
#include "library/filefmt.h"
#include "library/tests/listcells.h"

namespace {

using RootModes = roottest::rootfx;
using roottest::vars;

TEST_F(RootModes, SwitchesAreReadAndAssignedInvertedWhereStoredSo) {
  threadGMvars& gm = threadGMvars::current();
  gm.breakallowed = 1;
  // The break switch reads true while breaks are not taken.
  vars v = run("set n to $root.$modes.$breakoff\nset code to $root.$modes.$breakoff.$assign(1)");
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(gm.breakallowed, 0);
  run("set n to $root.$modes.$breakoff.$assign(0)");
  EXPECT_EQ(gm.breakallowed, 1);

  // Application switches, 662 stored inverted.
  v = run("set n to $root.$modes.$runtimecmdsoff\nset code to $root.$modes.$appleevents.$assign(3)\n"
          "set msg to $root.$modes.$appleevents\nset s to $root.$modes.$runtimecmdsoff.$canassign");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(v.msg, "1");
  EXPECT_EQ(v.s, "1");
  uchar stored = 9;
  run("set n to $root.$modes.$runtimecmdsoff.$assign(0)");
  ASSERT_TRUE(shellprefs().getappflag(662, stored));
  EXPECT_EQ(stored, 1);

  // 668 is not offered by name, yet answers by number.
  tqitemref* modes = tqiRootmodes::makegroup();
  const locptype none;
  bool answered = false;
  fldval one;
  one.setlong(1);
  EXPECT_EQ(libtest::askitem(modes, none, 668, 9, 0, {one}, true, &answered).getlong(), 1);
  EXPECT_EQ(libtest::askitem(modes, none, 668, 0, 0, {}, false, &answered).getlong(), 1);
  EXPECT_TRUE(answered);
  delete modes;

  // The switches are the application object's: a new one starts with them
  // off, whatever the one before it was given.
  app->closeallapp(1, 1);
  app.reset();
  app = std::make_unique<qmain>();
  threadGMvars::current().curtask = appinst::builtintask;
  stored = 9;
  ASSERT_TRUE(shellprefs().getappflag(662, stored));
  EXPECT_EQ(stored, 0);
}

TEST_F(RootModes, TheCustomCallLimitIsClampedAndLibrariesOpenIsRead) {
  const int32_t saved = maxcustomcnt;
  vars v = run("set n to $root.$modes.$maxcustom.$assign(3)\nset code to $root.$modes.$maxcustom");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 5);
  // Far beyond what an evaluation stack can index: held to its most.
  v = run("set n to $root.$modes.$maxcustom.$assign(100000)\nset code to $root.$modes.$maxcustom");
  EXPECT_EQ(v.code, kMaxcustomcntMax);
  setmaxcustomcnt(saved);

  // Without a class browser nothing is refreshed; the empty text is empty
  // and cannot be assigned.
  v = run("set n to $root.$modes.$refreshclasses($root.$libs,1)\nset s to $root.$modes.$emptytext\n"
          "set code to $root.$modes.$emptytext.$canassign");
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(v.s, "");
  EXPECT_EQ(v.code, 0);

  v = run("set n to $root.$modes.$libsopen\nset s to $root.$modes.$name");
  EXPECT_EQ(v.n, 0);  // the host library is not in the list
  EXPECT_EQ(v.s, "$modes");
  tqappfile* lib = nullptr;
  ASSERT_EQ(app->openapp(lib, libtest::nm(newlib("m.lbs")), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0, 0), 0);
  v = run("set n to $root.$modes.$libsopen");
  EXPECT_EQ(v.n, 1);
}

}  // namespace

namespace {

// The current search class: set by name from a method, read with its
// library's name, cleared by an empty text; a name that is no search class
// changes nothing.
TEST_F(RootModes, TheCurrentSearchClassIsSetByNameAndCleared) {
  host->setinternalname(str255("Host", kCsetNative));
  int32_t cls = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Finder", kCsetNative), kFmtSearch, cls), 0);
  threadGMvars& gm = threadGMvars::current();
  gm.srchclass = fmtref{};
  vars v = run("set n to $root.$modes.$cursearch.$assign('Finder')\nset s to $root.$modes.$cursearch");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "Host.Finder");
  EXPECT_EQ(gm.srchclass.cls, cls);
  v = run("set n to $root.$modes.$cursearch.$assign('runner1')\nset s to $root.$modes.$cursearch");
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(v.s, "Host.Finder");
  v = run("set n to $root.$modes.$cursearch.$assign('')\nset s to $root.$modes.$cursearch");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "");
  EXPECT_EQ(gm.srchclass.app, nullptr);
}

// The current report class works the same way, for report classes only,
// and leaves the search alone.
TEST_F(RootModes, TheCurrentReportClassIsSetByNameAndCleared) {
  host->setinternalname(str255("Host", kCsetNative));
  int32_t report = 0, search = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Sales", kCsetNative), kFmtReport, report), 0);
  ASSERT_EQ(classdir(host.get()).insert(str255("Finder", kCsetNative), kFmtSearch, search), 0);
  threadGMvars& gm = threadGMvars::current();
  gm.repclass = fmtref{};
  gm.srchstale = 0;
  vars v = run("set n to $root.$modes.$curreport.$assign('Sales')\nset s to $root.$modes.$curreport\n"
               "set code to $root.$modes.$curreport.$assign('Finder')\nset msg to $root.$modes.$curreport");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "Host.Sales");
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.msg, "Host.Sales");
  EXPECT_EQ(gm.repclass.cls, report);
  EXPECT_EQ(gm.srchstale, 0);
  v = run("set n to $root.$modes.$curreport.$assign('')\nset s to $root.$modes.$curreport");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "");
  EXPECT_EQ(gm.repclass.app, nullptr);
}

}  // namespace

namespace {

// The current list: made current from a list variable (or its name), read
// by name; a variable that holds no list changes nothing.
TEST_F(RootModes, TheCurrentListIsSetFromAListVariable) {
  threadDMvars::current().curlist = fldfnxn();
  vars v = run("set n to $root.$modes.$curlist.$assign(lst)\nset s to $root.$modes.$curlist\n"
               "set code to $root.$modes.$curlist.$assign('msg')\nset msg to $root.$modes.$curlist");
  EXPECT_EQ(v.n, 1);
  EXPECT_NE(v.s.find("lst"), std::string::npos) << v.s;
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.msg, v.s);
  threadDMvars::current().curlist = fldfnxn();
}

}  // namespace

namespace {

// The choices of a modes attribute, asked at a location in lib; null when
// the attribute gives none. The value holding them is never destroyed: a
// list still in it at exit would be freed after the registry of live lists
// it asks, which goes with the other static objects.
fldval& gChoices = *new fldval;
lsttype* choices(short anum, tqappfile* lib) {
  tqitemref* modes = tqiRootmodes::makegroup();
  locptype loc;
  if (lib) loc.setfref(lib, 0);
  gChoices = qnil;
  const bool answered = modes->value(anum, 29, 0, loc, 127, 255, nullptr, 0, gChoices, 0);
  delete modes;
  return answered ? gChoices.getlist(0, 1, 0) : nullptr;
}
// The text of a line's first cell.
std::string cell(lsttype* list, int32_t line) { return listcells::cell(list, line, 1); }

// The main file: only a file class whose data lives in a data file can be
// it; read by its name (as sys(82) gives it), with the library's file
// classes offered.
TEST_F(RootModes, TheMainFileIsAFileClassThatLivesInADataFile) {
  // Made by class command, as the class browser makes it, so that the data
  // manager knows it.
  fmtref made{host.get(), 0};
  str255 fname("things", kCsetNative);
  ASSERT_EQ(made.dofcmd(101, &fname), 0);
  const int32_t cls = made.cls;
  {
    short err = 0;
    filefmt fmt(fmtref{host.get(), cls}, &err);
    ASSERT_EQ(err, 0);
    fmt.setnum(1);
    fmt.setname(str255("t_name", kCsetNative));
    finfotype info;
    info.type = kCharacter;
    info.length = 20;
    fmt.setfinfo(info);
    ASSERT_EQ(fmt.save(1), 0);
  }
  threadGMvars& gm = threadGMvars::current();
  gm.setcprm(fldfnxn());
  locptype loc;
  loc.setfref(host.get(), 0);
  fldfnxn ref;
  str255 name("things", kCsetNative);
  ASSERT_TRUE(sqctype::getfn(loc, name, ref, 1));
  const std::string text = "set n to $root.$modes.$mainfile.$assign('things')\nset s to $root.$modes.$mainfile";
  vars v = run(text + "\nset msg to sys(82)\nset code to $root.$modes.$mainfile.$assign('nothing')");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "things");
  EXPECT_EQ(v.msg, "things");
  EXPECT_EQ(v.code, 0);
  // A file class that holds values only cannot be the main file.
  gm.setcprm(fldfnxn());
  ASSERT_EQ(dmcSetdmd(ref, kDmdMemory, 0), 0);
  v = run(text);
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(v.s, "");
  EXPECT_FALSE(gm.hasmainfile());
  lsttype* list = choices(664, host.get());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->linecnt(), 1);
  EXPECT_EQ(cell(list, 1), "things");
  gm.setcprm(fldfnxn());
}

// The current report class's choices are the report classes of the top
// library; the current list gives a variable item for its variable.
TEST_F(RootModes, ChoicesOfReportClassesAndTheCurrentListAsAnItem) {
  const std::string one = path("reports.lbs");
  {
    auto lib = make("reports.lbs");
    int32_t cls = 0;
    for (const char* name : {"Sales", "Stock"})
      ASSERT_EQ(classdir(lib.get()).insert(str255(name, kCsetNative), kFmtReport, cls), 0);
    ASSERT_EQ(classdir(lib.get()).insert(str255("Finder", kCsetNative), kFmtSearch, cls), 0);
    lib->close();
  }
  lsttype* list = choices(666, nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->linecnt(), 0);
  run("make r refer to $root.$libs.$add(" + quoted(one) + ",0,'','',code)");
  list = choices(666, nullptr);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->linecnt(), 2);
  EXPECT_EQ(cell(list, 1) + "/" + cell(list, 2), "Sales/Stock");
  list = choices(667, nullptr);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->linecnt(), 1);
  EXPECT_EQ(cell(list, 1), "Finder");

  // The current list a class variable of the last runner class.
  run("set n to 1");
  int32_t runner = 0;
  fmtty type = 0;
  ASSERT_TRUE(classdir(host.get()).find(str255("runner1", kCsetNative), runner, type, 1, 1));
  fldfnxn& current = threadDMvars::current().curlist;
  current = fldfnxn();
  tqitemref* modes = tqiRootmodes::makegroup();
  const locptype none;
  fldval item;
  // With no current list there is no variable to give.
  modes->value(665, 13, 0, none, 127, 255, nullptr, 0, item, 0);
  EXPECT_EQ(item.getliveitem(), nullptr);
  current.set(classloc(host.get(), runner), 121, 6);
  ASSERT_TRUE(modes->value(665, 13, 0, none, 127, 255, nullptr, 0, item, 0));
  tqitemref* var = item.getliveitem();
  ASSERT_NE(var, nullptr);
  EXPECT_EQ(var->kind(), tqitemref::kVarItem);
  fldval name;
  var->name(classloc(host.get(), runner), name, 0, 0);
  EXPECT_EQ(libtest::textval(name), "lst");
  delete modes;
  threadDMvars::current().curlist = fldfnxn();
}

}  // namespace

#include "app/bmpmanager.h"
#include "app/qbase.h"
#include "platform/cursor.h"

namespace {

// The mouse cursor: standard cursors asked for by number (kept by the
// number in the top byte), read back as their constants; a cursor with no
// constant reads as none; nothing changes while the window layer says no.
TEST_F(RootModes, TheCursorIsSetByIdAndReadAsItsConstant) {
  BMPmanager manager;
  // The manager a start-up made stays the program's: it comes back after.
  BMPmanager* const started = gBMPmanager;
  gBMPmanager = &manager;
  // Past start-up, when fields may set the cursor.
  const cursorhook hook = WNDcanSetCursor;
  WNDcanSetCursor = nullptr;
  const intptr_t before = doSetCursor(kCursorArrow);
  tqitemref* modes = tqiRootmodes::makegroup();
  locptype loc;
  loc.setfref(host.get(), 0);
  auto read = [&] {
    fldval v;
    EXPECT_TRUE(modes->value(671, 0, 0, loc, 127, 255, nullptr, 0, v, 0));
    uchar ok = 0;
    const short n = v.getconstant(365, 389, &ok);
    return ok ? n : short(-1);
  };
  auto assign = [&](int32_t id) {
    fldval p, v;
    p.setlong(id);
    fldval* parms[] = {&p};
    EXPECT_TRUE(modes->value(671, 9, 0, loc, 127, 255, reinterpret_cast<uchar*>(parms), -1, v, 0));
    return v.getlong();
  };
  EXPECT_EQ(read(), 370);  // the arrow
  struct row {
    int32_t id;
    intptr_t shown;
    short reads;
  } rows[] = {
      {27, 27, 389},  // shifted into the top byte: standard cursor 27
      {3, 3, 371},    // the watch
      {28, 1, 370},   // taken as it is: no such cursor; cursor 0 shows the arrow
      {23, 23, 366},  // a standard cursor without a constant
  };
  for (const row& r : rows) {
    EXPECT_EQ(assign(r.id), 1) << r.id;
    EXPECT_EQ(doGetCursor(), r.shown) << r.id;
    EXPECT_EQ(read(), r.reads) << r.id;
  }
  // During start-up the cursor stays.
  WNDcanSetCursor = &qbase::gStartupSetCursor;
  EXPECT_EQ(assign(3), 1);
  EXPECT_EQ(doGetCursor(), 23);
  WNDcanSetCursor = nullptr;
  doSetCursor(before);
  WNDcanSetCursor = hook;
  delete modes;
  gBMPmanager = started;
}

}  // namespace

#include <iterator>
#include <vector>

#include "core/util/config.h"
#include "engine/notation/classline.h"
#include "library/classdir.h"
#include "library/objectfmt.h"
#include "server/rtaskfmt.h"

namespace {

// Names a class's editor through its type's own format.
template <class FORMAT>
void seteditor(const fmtref& cls, const char* editor) {
  short error = 0;
  FORMAT fmt(cls, &error);
  ASSERT_EQ(error, 0);
  fmt.setEditor(str255(editor, kCsetNative));
}

// A class whose editor is an add-in tool shows the icon the add-in was
// installed with (a remote task class the one after it); the editor is named
// by its library's internal name, case ignored. Without such an add-in the
// class keeps its type's icon. Every class type that names an editor.
TEST_F(RootModes, AClassEditedByAnAddInShowsTheAddInsIcon) {
  struct row {
    const char* name;
    fmtty type;
    void (*set)(const fmtref&, const char*);
    int32_t plain, added;
  };
  const row rows[] = {
      {"Thing", kFmtObject, &seteditor<objectfmt>, 1712, 3000},
      {"Remote", kFmtRemoteTask, &seteditor<rtaskfmt>, 1718, 3001},
  };
  host->setidelibrary(1);
  host->setinternalname(str255("Tooling", kCsetNative));
  std::vector<int32_t> classes;
  for (const row& r : rows) {
    classes.push_back(newclass(r.name, r.type));
    r.set(fmtref{host.get(), classes.back()}, "TOOLING");
    fmtty type = r.type;
    EXPECT_EQ(sGetClassIcnEx(fmtref{host.get(), classes.back()}, type), r.plain) << r.name;
  }

  int32_t cls = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Adder", kCsetNative), kFmtTask, cls), 0);
  addvar(host.get(), cls, 121, "got", kNumber);
  storetext(host.get(), cls, 0, 0, "$construct", "set got to $root.$modes.$installtool(kIdeTool7,'Tool',3000,'')");
  for (int32_t i = 1000; i <= 1099; ++i) CFGsetConfigString(cfgIdeTools, i, str255());
  run("make r refer to $root.$tasks.$add('Adder','a1')");
  tqappfile* lib = nullptr;
  EXPECT_EQ(qbase::getIconFromAddInToolName(str255("tooling", kCsetNative), lib), 3000);
  EXPECT_EQ(lib, host.get());
  for (size_t i = 0; i < std::size(rows); ++i) {
    fmtty type = rows[i].type;
    EXPECT_EQ(sGetClassIcnEx(fmtref{host.get(), classes[i]}, type), rows[i].added) << rows[i].name;
    // Another class type does not ask for its editor.
    type = kFmtCode;
    EXPECT_EQ(sGetClassIcnEx(fmtref{host.get(), classes[i]}, type), 1709) << rows[i].name;
  }
  qbase::cleanUpTools();
  for (size_t i = 0; i < std::size(rows); ++i) {
    fmtty type = rows[i].type;
    EXPECT_EQ(sGetClassIcnEx(fmtref{host.get(), classes[i]}, type), rows[i].plain) << rows[i].name;
  }
}

}  // namespace

#include "platform/screen.h"

namespace {

// The screen's height and width are what the reserved strips at its edges
// leave of it, all four taken off.
TEST_F(RootModes, TheScreenSizeIsWhatTheReservedStripsLeave) {
  const vars before = run("set n to $root.$modes.$height\nset code to $root.$modes.$width");
  qrect main;
  doGetMainScreen(&main);
  EXPECT_GT(before.n, 0);
  EXPECT_LE(before.n, main.bottom - main.top + 1);
  EXPECT_EQ(before.code, main.right - main.left + 1 - GDIgetScreenRestriction(3) - GDIgetScreenRestriction(4));
  const int32_t strips[4] = {GDIrestrictScreenRect(1, GDIgetScreenRestriction(1) + 30),
                             GDIrestrictScreenRect(2, GDIgetScreenRestriction(2) + 10),
                             GDIrestrictScreenRect(3, GDIgetScreenRestriction(3) + 20),
                             GDIrestrictScreenRect(4, GDIgetScreenRestriction(4) + 5)};
  const vars after = run("set n to $root.$modes.$height\nset code to $root.$modes.$width");
  for (short n = 1; n <= 4; ++n) GDIrestrictScreenRect(n, strips[n - 1]);
  EXPECT_EQ(after.n, before.n - 40);
  EXPECT_EQ(after.code, before.code - 25);
}

}  // namespace
