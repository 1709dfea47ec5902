// The application shell over real library files: the start-up sequence and
// its list of steps, the list of open libraries (internal names, users,
// reopening, closing), the queue of first libraries with their start-up
// tasks, and the library commands run from method text.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/copyright.h"
#include "app/datadialog.h"
#include "app/deskevents.h"
#include "app/firstlibs.h"
#include "app/help.h"
#include "app/mainfilewnd.h"
#include "app/prefs.h"
#include "app/qappn.h"
#include "app/seluser.h"
#include "app/qmain.h"
#include "app/qrtime.h"
#include "app/rtprint.h"
#include "app/sysvals.h"
#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmrhooks.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/text/locdata.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "data/dbase.h"
#include "data/dmclient.h"
#include "data/tqchan.h"
#include "data/tqclf.h"
#include "data/vartables.h"
#include "engine/method/datafiles.h"
#include "engine/method/findtable.h"
#include "engine/method/gnum.h"
#include "engine/method/handlers.h"
#include "engine/method/instfmt.h"
#include "engine/notation/tqirootprefs.h"
#include "engine/notation/tqitemref.h"
#include "engine/parmlist.h"
#include "engine/stacks.h"
#include "engine/tests/methodtext.h"
#include "engine/tests/progfolder.h"
#include "engine/tqcmd.h"
#include "engine/tstack.h"
#include "fields/mainfile.h"
#include "fields/tqfld.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/applist.h"
#include "library/appstartup.h"
#include "library/classdir.h"
#include "library/filefmt.h"
#include "library/instance.h"
#include "library/tests/fileclass.h"
#include "library/tests/libfixture.h"
#include "menus/toolbars.h"
#include "platform/cursor.h"
#include "platform/dlgdraw.h"
#include "platform/evloop.h"
#include "platform/oswindow.h"
#include "platform/qfile.h"
#include "platform/screen.h"
#include "platform/tests/golden.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"
#include "platform/wndresource.h"

#include <SDL2/SDL.h>
#include "plugins/compmanager.h"
#include "ide/cstlibrary.h"
#include "print/pricurdest.h"
#include "print/pridest.h"
#include "server/commserver.h"
#include "sql/srchfmt.h"

namespace {

using libtest::nm;

// A start-up method that counts its runs.
const char* const kCountRun = "set ran to ran+1";

class Shell : public libtest::libenginefx {
 protected:
  void SetUp() override {
    libenginefx::SetUp();
    // The whole application object, as the program makes it: the runtime
    // layer methods reach (grtime) is this test's, and ends with it.
    app = std::make_unique<qmain>();
    threadGMvars::current().curtask = appinst::builtintask;
  }
  void TearDown() override {
    app.reset();
    threadGMvars::current().curtask = nullptr;
    libenginefx::TearDown();
  }

  // A library file in the test's folder, closed again; with a construct
  // method text, a start-up task that runs it (its class has the variable
  // "ran").
  std::string newlib(const std::string& name, const std::string& construct = "") {
    auto lib = make(name);
    EXPECT_TRUE(lib->isopen()) << name;
    if (!construct.empty()) {
      int32_t cls = 0;
      EXPECT_EQ(classdir(lib.get()).insert(str255("Startup_Task", kCsetNative), kFmtTask, cls), 0);
      addvar(lib.get(), cls, 121, "ran", kNumber);
      storetext(lib.get(), cls, 0, 0, "$construct", construct);
      fldval v;
      v.setchar(str255("Startup_Task", kCsetNative), 0);
      EXPECT_EQ(lib->setmisc(36, v, 1), 0);
    }
    lib->close();
    return path(name);
  }
  tqappfile* open(const std::string& file, const char* internal = nullptr, const char* user = nullptr,
                  int16_t* error = nullptr, uchar needuser = 0) {
    tqappfile* lib = nullptr;
    const str255 in(internal ? internal : "", kCsetNative), us(user ? user : "", kCsetNative);
    const int16_t err = app->openapp(lib, nm(file), filevref_struct{}, 0, 0, 0, internal ? &in : nullptr,
                                     user ? &us : nullptr, needuser, 0, 0);
    if (error) *error = err;
    return lib;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (tqappfile* lib = gFirstApp(); lib; lib = lib->getnextapp())
      out.emplace_back(lib->getinternalname().view());
    return out;
  }
  static double ran(tqappfile* lib) {
    int32_t cls = 0;
    fmtty type = 0;
    classdir(tqappfileStd::openstore(lib)).find(str255("Startup_Task", kCsetNative), cls, type, 1, 1);
    crbtype* row = vtGetcrb(classloc(lib, cls), 121);
    if (!row) return -1;
    return numbers(row, 1)[0];
  }
  // The first count number columns of a row of class variables.
  static std::vector<double> numbers(crbtype* row, short count) {
    std::vector<double> out;
    for (short n = 1; n <= count; ++n) {
      fldval v;
      row->getfval(n, 127, 255, v);
      double x = 0;
      short dp = 0;
      v.getnum(x, dp);
      out.push_back(x);
    }
    return out;
  }

  // Method text that sets a variable to 1 when the flag is true, else 2.
  static std::string flagto(const char* var) {
    return std::string("if flag true\nset ") + var + " to 1\nelse\nset " + var + " to 2\nend if\n";
  }
  // A class "runner" of the host library whose construct method is the
  // text, with the number class variables f1 to fn for flagto to set.
  int32_t runnerclass(tqappfileStd* host, short n, const std::string& text) {
    int32_t cls = 0;
    EXPECT_EQ(classdir(host).insert(str255("runner", kCsetNative), kFmtObject, cls), 0);
    for (short i = 1; i <= n; ++i) addvar(host, cls, 121, ("f" + std::to_string(i)).c_str(), kNumber);
    storetext(host, cls, 0, 0, "$construct", text);
    return cls;
  }

  std::unique_ptr<qappn> app;
};

// ---------------------------------------------------------------- names

TEST_F(Shell, InternalNamesAreMadeValidAndNumberedAgainstOpenLibraries) {
  struct row {
    const char* given;
    uchar valid;  // the test form's answer
    const char* made;
  };
  const row rows[] = {
      {"Sales", 1, "Sales"},        {"sales.lbs", 0, "sales"},   {"a.b", 0, "a_b"},
      {"ab(1)[2]$", 0, "ab_1__2__"}, {".lbs", 0, "_lbs"},        {"2005", 0, "2005"},
      {"", 0, ""},                  {"x.lbsx", 0, "x_lbsx"},
  };
  for (const row& r : rows) {
    str255 name(r.given, kCsetNative);
    EXPECT_EQ(qappn::gCreateDefaultInternalName(name, 1), r.valid) << r.given;
    EXPECT_EQ(qappn::gCreateDefaultInternalName(name, 0), 1) << r.given;
    EXPECT_EQ(std::string(name.view()), r.made) << r.given;
  }

  // The same file name in ten folders: LIB, LIB1 ... LIB9, then LIB10;
  // a name starting with a digit gets "_" in front.
  std::vector<std::string> want = {"LIB"};
  for (int i = 1; i <= 10; ++i) want.push_back("LIB" + std::to_string(i));
  for (int i = 0; i <= 10; ++i) {
    std::filesystem::create_directories(dir / std::to_string(i));
    const std::string file = newlib(std::to_string(i) + "/LIB.lbs");
    ASSERT_NE(open(file), nullptr) << i;
  }
  EXPECT_EQ(names(), want);
  ASSERT_NE(open(newlib("2005.lbs")), nullptr);
  EXPECT_EQ(names().back(), "_2005");
  // findapp ignores case; an internal name in use is refused.
  EXPECT_EQ(app->findapp(str255("lib1", kCsetNative)), app->firstapp()->getnextapp());
  int16_t err = 0;
  EXPECT_EQ(open(newlib("other.lbs"), "Lib3", nullptr, &err), nullptr);
  EXPECT_EQ(err, 25202);
  EXPECT_EQ(app->appcount(), 12);
}

// ---------------------------------------------------------------- users

TEST_F(Shell, UsersLogOnByPasswordHashAndAnEmptyMasterLetsNobodyIn) {
  const std::string file = newlib("users.lbs");
  struct row {
    const char* master;  // "" none
    const char* user3;   // "" none
    const char* given;   // null: no user given
    int16_t want;
  };
  // Passwords are kept as the users dialog sets them, upper-cased.
  const row rows[] = {
      {"", "", nullptr, 0},        // an unprotected library: the master
      {"", "", "anyone", 0},       // no password to check a name against
      {"", "CLERK", nullptr, -1},  // protected: nobody until logged on
      {"", "CLERK", "", -1},       // an empty master password lets nobody in
      {"", "CLERK", "clerk", 3},   // compared upper-cased
      {"", "CLERK", "CLERK", 3},
      {"BOSS", "CLERK", "boss", 0},
      {"BOSS", "CLERK", "bos", -1},
  };
  for (const row& r : rows) {
    {
      tqappfileStd lib;
      ASSERT_EQ(openlib(lib, "users.lbs"), 0);
      ASSERT_EQ(lib.setuname(0, str255(r.master, kCsetNative)), 0);
      ASSERT_EQ(lib.setuname(3, str255(r.user3, kCsetNative)), 0);
      ASSERT_EQ(lib.close(), 0);
    }
    tqappfile* lib = open(file, nullptr, r.given);
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(app->getusr(lib, nullptr), r.want) << r.master << "/" << r.user3 << "/" << (r.given ? r.given : "-");
    app->closeapp(lib, 0);
    // With a user required, nobody is an error and no library stays open.
    int16_t err = 0;
    tqappfile* needed = open(file, nullptr, r.given, &err, 1);
    EXPECT_EQ(err, r.want < 0 ? 25203 : 0);
    EXPECT_EQ(needed != nullptr, r.want >= 0);
    EXPECT_EQ(app->appcount(), r.want >= 0 ? 1 : 0);
    app->closeallapp(1, 1);
  }
}

// A user chosen becomes the current one with its information word; no user
// closes the library through gstack; logging off leaves nobody.
TEST_F(Shell, OpenuserAndCloseuser) {
  const std::string file = newlib("logon.lbs");
  {
    tqappfileStd lib;
    ASSERT_EQ(openlib(lib, "logon.lbs"), 0);
    ASSERT_EQ(lib.setuname(3, str255("CLERK", kCsetNative)), 0);
    ASSERT_EQ(lib.setuinfo(3, 77), 0);
    ASSERT_EQ(lib.close(), 0);
  }
  tqappfile* lib = open(file);
  ASSERT_NE(lib, nullptr);
  app->openuser(lib, 3);
  int16_t info = 0;
  EXPECT_EQ(app->getusr(lib, &info), 3);
  EXPECT_EQ(info, 77);
  EXPECT_EQ(threadGMvars::current().flag, 1);
  app->closeuser(lib);
  EXPECT_EQ(app->getusr(lib, &info), -1);
  EXPECT_EQ(info, -1);
  app->openuser(lib, -1);
  EXPECT_EQ(threadGMvars::current().flag, 0);
  ASSERT_NE(gstack->top(), nullptr);
  ASSERT_EQ(gstack->top()->kind, kCmdGnum);
  EXPECT_EQ(static_cast<tqcGnum*>(gstack->top())->number, kGnumCloseLibrary);
  EXPECT_EQ(static_cast<tqcGnum*>(gstack->top())->app, lib);
  while (eventpass()) {
  }
  EXPECT_EQ(gFirstApp(), nullptr);
  // A library not open has nobody.
  EXPECT_EQ(app->getusr(lib, &info), -1);
  EXPECT_EQ(info, 0);
}

// The select-user window: a password no user has sounds the alert and is
// asked for again, one in lower case finds its user, who becomes current;
// Cancel leaves nobody and closes the library.
TEST_F(Shell, TheSelectUserWindowMakesThePasswordsUserCurrent) {
  const std::string file = newlib("seluser.lbs");
  {
    tqappfileStd lib;
    ASSERT_EQ(openlib(lib, "seluser.lbs"), 0);
    ASSERT_EQ(lib.setuname(0, str255("BOSS", kCsetNative)), 0);
    ASSERT_EQ(lib.setuname(3, str255("CLERK", kCsetNative)), 0);
    ASSERT_EQ(lib.close(), 0);
  }
  tqappfile* lib = open(file);
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(seluserlevel(lib, str255("clerk", kCsetNative)), 3);
  EXPECT_EQ(seluserlevel(lib, str255("nobody", kCsetNative)), -1);
  static std::vector<std::string> typed;
  static size_t asked = 0;
  setseluseranswer([](str255& password) {
    if (asked >= typed.size()) return false;
    password.set(typed[asked++].c_str(), kCsetNative);
    return true;
  });
  typed = {"wrong", "clerk"};
  asked = 0;
  EXPECT_EQ(doSeluser(*app, lib), 0);
  EXPECT_EQ(asked, 2u) << "asked again after the wrong one";
  EXPECT_EQ(app->getusr(lib, nullptr), 3);
  typed = {};
  asked = 0;
  EXPECT_EQ(doSeluser(*app, lib), 0);
  setseluseranswer(nullptr);
  EXPECT_EQ(app->getusr(lib, nullptr), -1);
  while (eventpass()) {
  }
  EXPECT_EQ(gFirstApp(), nullptr) << "Cancel closes the library";
  EXPECT_EQ(doSeluser(*app, lib), 1) << "not open";
}

// ---------------------------------------------------------------- opening and closing

// A library whose start-up task belongs to the development environment
// (its attribute 328) is not the default library unless every library
// counts.
TEST_F(Shell, ALibraryOfTheEnvironmentsTasksIsNoDefault) {
  tqappfile* a = open(newlib("a.lbs"));
  tqappfile* b = open(newlib("b.lbs"));
  ASSERT_TRUE(a && b);
  appinst task(fmtref{}, nullptr, nullptr, kInstTask, nullptr);
  b->setstartuptask(&task);
  EXPECT_EQ(app->defaultapp(0), b);
  task.settaskflags(appinst::kTaskShared);
  EXPECT_EQ(app->defaultapp(0), a);
  EXPECT_EQ(app->defaultapp(1), b);
  b->setstartuptask(nullptr);
  EXPECT_EQ(app->closeallapp(1, 1), 1);
}

TEST_F(Shell, ReopeningAFileMakesANewObjectAndClosingKeepsTheRest) {
  const std::string a = newlib("a.lbs"), b = newlib("b.lbs");
  tqappfile* first = open(a);
  ASSERT_NE(first, nullptr);
  first->setcannotclose(true);
  ASSERT_NE(open(b), nullptr);
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "b"}));
  // Opened again while the first refuses to close: nothing opens.
  EXPECT_EQ(open(a), nullptr);
  EXPECT_TRUE(app->isvalid(first));
  first->setcannotclose(false);
  tqappfile* again = open(a);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(names(), (std::vector<std::string>{"b", "a"}));
  // closeallapp without force leaves a library that cannot close.
  again->setcannotclose(true);
  EXPECT_EQ(app->closeallapp(0, 0), 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"a"}));
  EXPECT_EQ(app->defaultapp(0), again);
  EXPECT_EQ(app->closeallapp(1, 1), 1);
  EXPECT_EQ(gFirstApp(), nullptr);
  EXPECT_EQ(app->defaultapp(0), nullptr);

  // Icon libraries are a list of their own: an open library is never in it.
  tqappfileStd one, two;
  app->addIconAppFile(&one);
  app->addIconAppFile(&two);
  app->addIconAppFile(&one);  // once only
  EXPECT_TRUE(app->isIconAppFile(&one) && app->isIconAppFile(&two));
  EXPECT_EQ(one.getnextapp(), &two);
  // The data manager reads an icon library's files without a class of
  // their own as read-only, and a library off the list in memory.
  dmdtype mode = kDmdMemory;
  ASSERT_TRUE(dmrGetdmd(nullptr, &one, 5, mode));
  EXPECT_EQ(mode, kDmdReadOnly);
  app->removeIconAppFile(&one);
  EXPECT_FALSE(app->isIconAppFile(&one));
  EXPECT_TRUE(app->isIconAppFile(&two));
  EXPECT_FALSE(app->isvalid(&two));
  ASSERT_TRUE(dmrGetdmd(nullptr, &one, 5, mode));
  EXPECT_EQ(mode, kDmdMemory);
  ASSERT_TRUE(dmrGetdmd(nullptr, &two, 5, mode));
  EXPECT_EQ(mode, kDmdReadOnly);
  app->removeIconAppFile(&two);
}

// The runtime's list of open libraries (sys(196)) is the list the shell
// keeps: the libraries it opened, in opening order, with the paths of
// their files, and no longer one it closed.
TEST_F(Shell, TheOpenLibrariesListFollowsOpeningAndClosing) {
  auto column = [](short c) {
    fldval v;
    locptype at;
    EXPECT_TRUE(rtevalsys(at, 196, v));
    std::vector<std::string> out;
    lsttype* list = v.getlist(0, 0, 0);
    for (int32_t i = 1; list && i <= list->linecnt(); ++i) {
      fldval cell;
      list->getcval(i, c, kCharacter, 0, cell);
      out.push_back(libtest::textval(cell));
    }
    return out;
  };
  auto listed = [&column] { return column(1); };
  EXPECT_EQ(listed(), std::vector<std::string>{});
  tqappfile* a = open(newlib("la.lbs"));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(open(newlib("lb.lbs")), nullptr);
  EXPECT_EQ(listed(), (std::vector<std::string>{"la", "lb"}));
  EXPECT_EQ(column(2), (std::vector<std::string>{std::filesystem::canonical(path("la.lbs")).string(),
                                                 std::filesystem::canonical(path("lb.lbs")).string()}));
  app->closeapp(a, 0);
  EXPECT_EQ(listed(), std::vector<std::string>{"lb"});
  app->closeallapp(1, 1);
  EXPECT_EQ(listed(), std::vector<std::string>{});
}

// The first library opened makes its first hash list the main thread's
// current list, so a start-up method's list commands and list hash
// variables work on it without naming it first.
TEST_F(Shell, TheFirstLibraryGivesTheCurrentList) {
  threadDMvars::current().curlist = fldfnxn();
  // The runtime layer hears the application's events, as in the program.
  const auto layer = tqcEv::smLayers[tqcEv::kLayerRuntime];
  qrtime::installlayer();
  const std::string file = newlib("cur.lbs", "set list columns {#S1}\nadd line {\"a\"}\nadd line {\"b\"}\nset ran to #LN");
  tqappfile* lib = open(file);
  ASSERT_NE(lib, nullptr);
  const fldfnxn& cur = threadDMvars::current().curlist;
  EXPECT_EQ(cur.loc.app, lib);
  EXPECT_EQ(cur.xn, 231);
  ASSERT_NE(dostartup(lib, 1, 1, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(ran(lib), 2);
  app->closeallapp(1, 1);
  tqcEv::smLayers[tqcEv::kLayerRuntime] = layer;
}

// A library file the user may only read opens, read-only, and closes
// without a change to the file. The superuser may write any file whatever
// its mode, so the library is opened in a child process that becomes
// nobody first.
TEST_F(Shell, ALibraryTheUserMayOnlyReadOpensReadOnly) {
  const std::string file = newlib("readable.lbs");
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  const std::vector<uchar> bytes = this->file("readable.lbs");
  const pid_t child = spawn([this, file] {
    if (::geteuid() == 0 && ::setuid(65534) != 0) return false;
    if (::access(file.c_str(), W_OK) == 0) return false;  // the mode would show nothing
    int16_t err = -1;
    tqappfile* lib = open(file, nullptr, nullptr, &err);
    if (err != 0 || lib == nullptr || names() != std::vector<std::string>{"readable"}) return false;
    const tqappfileStd* store = tqappfileStd::openstore(lib);
    if (store == nullptr || !store->isreadonly()) return false;
    return app->closeapp(lib, 0) == 1 && gFirstApp() == nullptr;
  });
  EXPECT_TRUE(succeeded(child));
  EXPECT_EQ(this->file("readable.lbs"), bytes);
  ::chmod(file.c_str(), 0644);
}

// A start-up task that closes its own library: the library leaves the list
// at once and is destroyed only after the method's run has ended.
TEST_F(Shell, ALibraryClosedByItsOwnMethodGoesWhenTheMethodEnds) {
  const std::string file = newlib("self.lbs", "close library {self}\nset ran to 1");
  tqappfile* lib = open(file);
  ASSERT_NE(lib, nullptr);
  dostartup(lib, 1, 1, nullptr, nullptr, 0);
  EXPECT_EQ(gFirstApp(), nullptr);
  // It was closed while its method ran: the object waited.
  EXPECT_TRUE(app->closedpending());
  EXPECT_TRUE(tqappfile::isvalid(lib));
  // The run has ended: nothing keeps the object any more.
  app->sweepclosed();
  EXPECT_FALSE(app->closedpending());
  EXPECT_FALSE(tqappfile::isvalid(lib));
}

// A created library gets its settings and an empty start-up task class with
// its construct and destruct methods, all in the file; closing a library
// whose settings stand writes nothing.
TEST_F(Shell, CreatedLibraryKeepsItsHeaderAndClosingWritesOnlyChanges) {
  const std::string file = path("made.lbs");
  tqappfile* lib = nullptr;
  ASSERT_EQ(app->openapp(lib, nm(file), filevref_struct{}, 1, 0, 0, nullptr, nullptr, 0, 0, 0), 0);
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(lib->getcuruser(), 0);
  app->closeapp(lib, 1);
  lib = open(file);
  ASSERT_NE(lib, nullptr);
  tqappfileStd* store = tqappfileStd::openstore(lib);
  for (short item : {2, 4, 17, 51, 58}) {
    fldval v;
    store->getmisc(item, v);
    EXPECT_EQ(v.getlong(), 1) << item;
  }
  fldval v;
  store->getmisc(50, v);
  EXPECT_EQ(static_cast<uint32_t>(v.getlong()), 0xFFFEFFFFu);
  store->getmisc(36, v);
  str255 task;
  rstr(19246, task);
  EXPECT_EQ(libtest::textval(v), std::string(task.view()));
  int32_t cls = 0;
  fmtty type = 0;
  ASSERT_TRUE(classdir(store).find(task, cls, type, 1, 1));
  EXPECT_EQ(type, kFmtTask);
  instfmt methods(fmtref{lib, cls});
  ASSERT_EQ(methods.getscnt(0), 2);
  std::vector<std::string> names;
  for (short m = 0; m < 2; ++m) {
    str255 name;
    methods.getseqnname(0, m, name);
    names.emplace_back(name.view());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"$construct", "$destruct"}));
  const int32_t before = qfile::writecount();
  app->closeapp(lib, 1);
  EXPECT_EQ(qfile::writecount(), before);
}

// A method added to a class that another process deleted meanwhile cannot
// be written when the library closes: the store's error is shown with the
// file's path and counted for the program's status, not dropped with the
// library object.
TEST_F(Shell, ClosingALibraryWhoseChangedClassWentReportsTheStoresError) {
  const std::string file = path("gone.lbs");
  int32_t cls = 0;
  {
    auto made = make("gone.lbs", 1);
    ASSERT_EQ(classdir(made.get()).insert(str255("leaf", kCsetNative), kFmtObject, cls), 0);
    storetext(made.get(), cls, 0, 0, "$first", "Return 1");
    made->close();
  }
  tqappfile* lib = open(file);
  ASSERT_NE(lib, nullptr);
  ASSERT_TRUE(tqappfileStd::openstore(lib)->ismultiuser());
  instfmt view(fmtref{lib, cls});
  ASSERT_EQ(view.getscnt(0), 1);
  const pid_t other = spawn([&] {
    tqappfileStd b;
    uchar converted = 0;
    return b.open(nm(file), filevref_struct{}, 1, 0, 0, converted) == 0 && classdir(&b).deleet(cls) == 0 &&
           b.close() == 0;
  });
  ASSERT_TRUE(succeeded(other));
  const short slot = view.findempty(0);
  ASSERT_GE(slot, 0);
  view.setsqnum(0, slot);
  ASSERT_EQ(view.setseqnname(str255("$second", kCsetNative)), 0);
  const int32_t before = failedcloses();
  ::testing::internal::CaptureStderr();
  app->closeapp(lib, 1);
  app->sweepclosed(1);
  const std::string shown = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(failedcloses(), before + 1);
  EXPECT_NE(shown.find(file), std::string::npos) << shown;
  // The class is said to be gone, with its code: not the bare 1 the store's
  // save answers for it.
  EXPECT_NE(shown.find(file + ": there is no such class (230)"), std::string::npos) << shown;
}

// The preferences kept in the library object: each header item read its
// own way on opening (two stored values a library file may hold, with the
// field each gives), and written back the other way on closing.
TEST_F(Shell, LibraryPreferencesAreReadOnOpeningAndWrittenBackOnClosing) {
  using getter = int32_t (*)(const tqappfile&);
  struct row {
    short item;
    int32_t stored[2];
    int32_t field[2];
    getter get;
  };
  const row rows[] = {
      {2, {0, 1}, {1, 0}, [](const tqappfile& l) -> int32_t { return l.uniquefldname(); }},
      {3, {0, 2}, {0, 2}, [](const tqappfile& l) -> int32_t { return l.pictshare(); }},
      {4, {0, 1}, {0, 0}, [](const tqappfile& l) -> int32_t { return l.StdFldNames(); }},
      {5, {0, 7}, {0, 1}, [](const tqappfile& l) -> int32_t { return l.senFieldSearch(); }},
      {6, {0, 1}, {1, 0}, [](const tqappfile& l) -> int32_t { return l.CaseSensitiveFileNames(); }},
      {7, {0, 1}, {1, 0}, [](const tqappfile& l) -> int32_t { return l.quotedExport(); }},
      {8, {1, 0}, {1, 0}, [](const tqappfile& l) -> int32_t { return l.needevents(tqappfile::kMouseEvents); }},
      {9, {0, 3}, {0, 1}, [](const tqappfile& l) -> int32_t { return l.needevents(tqappfile::kKeyEvents); }},
      {10, {1, 0}, {1, 0}, [](const tqappfile& l) -> int32_t { return l.needevents(tqappfile::kRMouseEvents); }},
      {11, {0, 1}, {0, 1}, [](const tqappfile& l) -> int32_t { return l.needevents(tqappfile::kStatusEvents); }},
      {17, {2, 0}, {1, 0}, [](const tqappfile& l) -> int32_t { return l.Sqlstripspaces(); }},
      {18, {0, -3}, {0, -3}, [](const tqappfile& l) -> int32_t { return l.Canfocusbuttons(); }},
      {19, {1, 0}, {1, 0}, [](const tqappfile& l) -> int32_t { return l.AppWillScale(); }},
      {20, {120, 0}, {120, 0},
       [](const tqappfile& l) -> int32_t {
         int16_t a = 0, b = 0;
         l.GetScalingInformation(a, b);
         return a;
       }},
      {21, {0, 80}, {0, 80},
       [](const tqappfile& l) -> int32_t {
         int16_t a = 0, b = 0;
         l.GetScalingInformation(a, b);
         return b;
       }},
      {22, {0, 1}, {0, 1}, [](const tqappfile& l) -> int32_t { return l.AppWillFontScale(); }},
      {32, {static_cast<int32_t>(0xFF00FF00u), 0}, {static_cast<int32_t>(0xFF00FF00u), 0},
       [](const tqappfile& l) -> int32_t { return static_cast<int32_t>(l.DefaultWindowColor()); }},
      {34, {2, 0}, {2, 0}, [](const tqappfile& l) -> int32_t { return l.getWeekStart(); }},
      {35, {1, 0}, {1, 0}, [](const tqappfile& l) -> int32_t { return l.getprefflag(35); }},
      {43, {1950, 0}, {1950, 0}, [](const tqappfile& l) -> int32_t { return l.getCenturyRangeSetting(); }},
      {44, {0, 4}, {0, 1}, [](const tqappfile& l) -> int32_t { return l.getprefflag(44); }},
      {51, {1, 0}, {1, 0}, [](const tqappfile& l) -> int32_t { return l.getprefflag(51); }},
      {52, {0, 1}, {0, 1}, [](const tqappfile& l) -> int32_t { return l.getprefflag(52); }},
      {54, {0, 1}, {1, 0}, [](const tqappfile& l) -> int32_t { return l.getcalcerrors(); }},
      {55, {1, 2}, {1, 0}, [](const tqappfile& l) -> int32_t { return l.getprefflag(55); }},
      {56, {0, 120}, {96, 120}, [](const tqappfile& l) -> int32_t { return l.getdesigndpi(); }},
      {57, {0, 1}, {0, 1}, [](const tqappfile& l) -> int32_t { return l.getprefflag(57); }},
      {58, {1, 0}, {1, 0}, [](const tqappfile& l) -> int32_t { return l.convertknownjavaobjects(); }},
  };
  datestamptype fiscal{};
  fiscal.year = 2027;
  fiscal.month = 3;
  fiscal.day = 31;
  fiscal.hasdate = 1;
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const std::string name = "prefs" + std::to_string(k) + ".lbs";
    {
      auto made = make(name);
      for (const row& r : rows) {
        fldval v;
        v.setlong(r.stored[k]);
        ASSERT_EQ(made->setmisc(r.item, v, 1), 0) << r.item;
      }
      if (k == 0) {
        fldval v;
        v.setdate(fiscal, kDateDefault);
        ASSERT_EQ(made->setmisc(33, v, 1), 0);
      }
      made->close();
    }
    tqappfile* lib = open(path(name));
    ASSERT_NE(lib, nullptr);
    for (const row& r : rows) EXPECT_EQ(r.get(*lib), r.field[k]) << "item " << r.item;
    EXPECT_EQ(lib->getcurdpi(), k == 0 ? 96 : 120);
    datestamptype got{};
    lib->getFiscalYearEnd(got);
    if (k == 0) {
      EXPECT_EQ(std::make_tuple(got.year, got.month, got.day, got.hasdate), std::make_tuple(2027, 3, 31, 1));
    } else {
      EXPECT_FALSE(got.hasdate);
    }
    // Nothing changed: closing keeps every stored value, 7 and 3 included;
    // only item 4, cleared on opening, goes back as 1 where it was 0.
    const int32_t before = qfile::writecount();
    app->closeapp(lib, 1);
    if (k == 1) {
      EXPECT_EQ(qfile::writecount(), before);
    }
    if (k == 0) {
      lib = open(path(name));
      ASSERT_NE(lib, nullptr);
      fldval v;
      tqappfileStd::openstore(lib)->getmisc(4, v);
      EXPECT_EQ(v.getlong(), 1);
      app->closeapp(lib, 1);
    }
  }

  // Changed in memory, written back the stored way.
  tqappfile* lib = open(path("prefs1.lbs"));
  ASSERT_NE(lib, nullptr);
  lib->setuniquefldname(1);
  lib->setStdFldNames(1);
  lib->setCaseSensitiveFileNames(1);
  lib->setneedevents(tqappfile::kStatusEvents, 0);
  lib->setCanfocusbuttons(5);
  lib->setScalingInformation(110, 90);
  lib->setDefaultWindowColor(0x00123456u);
  lib->setWeekStart(7);
  lib->setCenturyRange(1930);
  lib->setcalcerrors(true);
  lib->setprefflag(55, 1);
  lib->setcurdpi(144);
  lib->setconvertknownjavaobjects(1);
  lib->setFiscalYearEnd(fiscal);
  app->closeapp(lib, 1);
  lib = open(path("prefs1.lbs"));
  ASSERT_NE(lib, nullptr);
  tqappfileStd* store = tqappfileStd::openstore(lib);
  const std::pair<short, int32_t> written[] = {
      {2, 0},  {4, 0},  {6, 0},    {9, 3},     {11, 0},  {18, 5}, {20, 110}, {21, 90},
      {32, 0x00123456}, {34, 7}, {43, 1930}, {44, 4}, {54, 0}, {55, 1}, {56, 144}, {58, 1},
  };
  for (const auto& [item, value] : written) {
    fldval v;
    store->getmisc(item, v);
    EXPECT_EQ(v.getlong(), value) << "item " << item;
  }
  EXPECT_EQ(lib->getdesigndpi(), 144);
  datestamptype got{};
  lib->getFiscalYearEnd(got);
  EXPECT_EQ(std::make_tuple(got.year, got.month, got.day, got.hasdate), std::make_tuple(2027, 3, 31, 1));
  app->closeapp(lib, 1);
}

// The old-style event option a method or the development environment
// sets on an open library is saved with its preferences and read back
// when it opens again (both ways, so a stale stored value cannot pass).
TEST_F(Shell, TheOldStyleEventOptionSurvivesClosingAndOpening) {
  const std::string file = newlib("oldstyle.lbs");
  for (const uchar on : {uchar{1}, uchar{0}}) {
    SCOPED_TRACE(static_cast<int>(on));
    tqappfile* lib = open(file);
    ASSERT_NE(lib, nullptr);
    lib->setoldedwcevents(on);
    app->closeapp(lib, 1);
    lib = open(file);
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(lib->oldedwcevents(), on != 0);
    fldval stored;
    tqappfileStd::openstore(lib)->getmisc(tqappfile::kItemEventsOption, stored);
    EXPECT_EQ(stored.getlong(), on);
    app->closeapp(lib, 1);
  }
}

// Header item 6 has one meaning for every reader: a stored 0 (a new
// library's) makes file class names case-sensitive. Opening copies it into
// the library's preference, which class finds then follow, also when it is
// changed while the library is open.
TEST_F(Shell, StoredCaseRuleOfFileClassNamesIsTheOneFindsFollow) {
  const struct {
    int32_t stored;
    bool othercase;  // CUSTOMERS finds the file class Customers
  } rows[] = {{0, false}, {1, true}, {5, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.stored);
    const std::string name = "case" + std::to_string(r.stored) + ".lbs";
    {
      auto made = make(name);
      int32_t cls = 0;
      ASSERT_EQ(classdir(made.get()).insert(str255("Customers", kCsetNative), kFmtFile, cls), 0);
      fldval v;
      v.setlong(r.stored);
      ASSERT_EQ(made->setmisc(6, v, 1), 0);
      made->close();
    }
    tqappfile* lib = open(path(name));
    ASSERT_NE(lib, nullptr);
    classdir dir(tqappfileStd::openstore(lib));
    int32_t n = 0;
    fmtty type = 0;
    EXPECT_TRUE(dir.find(str255("Customers", kCsetNative), n, type, 1, 0));
    EXPECT_EQ(dir.find(str255("CUSTOMERS", kCsetNative), n, type, 1, 0), r.othercase);
    EXPECT_EQ(gCaseSensitiveFileNames(lib), !r.othercase);
    lib->setCaseSensitiveFileNames(r.othercase ? 1 : 0);
    EXPECT_EQ(dir.find(str255("CUSTOMERS", kCsetNative), n, type, 1, 0), !r.othercase);
    app->closeapp(lib, 1);
    // Written back in the same sense it was read.
    lib = open(path(name));
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(lib->CaseSensitiveFileNames(), r.othercase);
    app->closeapp(lib, 1);
  }
}

// With the library's switch off, a field asks for an event kind through the
// flags of the field of the user's window class it belongs to (itself or
// the nearest such field above it); a field with none above it asks nothing.
TEST_F(Shell, EventTestsAskTheFieldsUserDefinedFieldWhenTheLibraryDoesNot) {
  tqappfile* lib = open(newlib("fieldevents.lbs"));
  ASSERT_NE(lib, nullptr);
  tqfld top(nullptr);
  FLDcreateStruct mid;
  mid.parent = &top;
  tqfld ud(&mid);
  ud.state(3) |= tqfld::kState3UserDefined;
  FLDcreateStruct inner;
  inner.parent = &ud;
  tqfld* part = new tqfld(&inner);
  ud.state(5) = tqfld::kState5MouseEvents | tqfld::kState5StatusEvents;
  for (tqappfile* l : {lib, static_cast<tqappfile*>(nullptr)}) {
    EXPECT_EQ(qappn::NeedMouseEvents(l, part), 1);
    EXPECT_EQ(qappn::NeedKeyEvents(l, part), 0);
    EXPECT_EQ(qappn::NeedRMouseEvents(l, &ud), 0);
    EXPECT_EQ(qappn::NeedStatusEvents(l, &ud), 1);
    EXPECT_EQ(qappn::NeedMouseEvents(l, &top), 0) << "no user-defined field above the top field";
  }
  qappn::gStatusEventsDisabled = 1;
  EXPECT_EQ(qappn::NeedStatusEvents(lib, part), 0);
  qappn::gStatusEventsDisabled = 0;
  // The library's own switch answers for every field.
  lib->setneedevents(tqappfile::kKeyEvents, 1);
  EXPECT_EQ(qappn::NeedKeyEvents(lib, &top), 1);
  app->closeapp(lib, 1);
}

// The preference accessors hand out the open library's own fields, and for
// a library that is not open a dummy that forgets what was written to it.
TEST_F(Shell, PreferenceAccessorsAndEventTestsFollowTheOpenLibrary) {
  tqappfile* lib = open(newlib("acc.lbs"));
  ASSERT_NE(lib, nullptr);
  qappn::Canfocusbuttons(lib) = 7;
  EXPECT_EQ(lib->Canfocusbuttons(), 7);
  qappn::DefaultWindowColor(lib) = 0x00ABCDEFu;
  EXPECT_EQ(lib->DefaultWindowColor(), 0x00ABCDEFu);
  qappn::CaseSensitiveFileNames(lib) = 0;
  EXPECT_FALSE(gCaseSensitiveFileNames(lib));
  lib->setneedevents(tqappfile::kKeyEvents, 1);
  lib->setneedevents(tqappfile::kStatusEvents, 1);
  lib->setScalingInformation(110, 90);
  EXPECT_EQ(qappn::NeedKeyEvents(lib, nullptr), 1);
  EXPECT_EQ(qappn::NeedMouseEvents(lib, nullptr), 0);
  EXPECT_EQ(qappn::NeedStatusEvents(lib, nullptr), 1);
  qappn::gStatusEventsDisabled = 1;
  EXPECT_EQ(qappn::NeedStatusEvents(lib, nullptr), 0);
  qappn::gStatusEventsDisabled = 0;
  int16_t a = 1, b = 2;
  qappn::GetScalingInformation(lib, a, b);
  EXPECT_EQ(std::make_pair(a, b), std::make_pair(int16_t{110}, int16_t{90}));
  // The fiscal year end and week start go to the library, and nowhere
  // without one.
  datestamptype end{};
  end.year = 2027;
  end.month = 3;
  end.day = 31;
  end.hasdate = 1;
  qappn::setFiscalYearEnd(lib, end);
  qappn::setWeekStart(lib, 2);
  datestamptype got{};
  uchar day = 0;
  qappn::getFiscalYearEnd(lib, got);
  qappn::getWeekStart(lib, day);
  EXPECT_EQ(std::make_tuple(got.year, got.month, got.day, day), std::make_tuple(end.year, end.month, end.day, uchar{2}));
  qappn::setWeekStart(nullptr, 5);
  day = 9;
  qappn::getWeekStart(nullptr, day);
  got = datestamptype{};
  qappn::getFiscalYearEnd(nullptr, got);
  EXPECT_EQ(std::make_pair(day, got.hasdate), std::make_pair(uchar{9}, uchar{0}));

  // Not open (null, or closed): dummies of 0, and writes go nowhere.
  app->closeapp(lib, 1);
  for (tqappfile* gone : {static_cast<tqappfile*>(nullptr), lib}) {
    qappn::Sqlstripspaces(gone) = 1;
    EXPECT_EQ(qappn::pictshare(gone), 0);
    qappn::Canfocusbuttons(gone) = 5;
    EXPECT_EQ(qappn::Canfocusbuttons(gone), 0);
    qappn::DefaultWindowColor(gone) = 0xFFFFFFFFu;
    EXPECT_EQ(qappn::DefaultWindowColor(gone), 0u);
    EXPECT_EQ(qappn::NeedKeyEvents(gone, nullptr), 0);
    EXPECT_EQ(qappn::AppWillScale(gone), 0);
    a = 3;
    b = 4;
    qappn::GetScalingInformation(gone, a, b);
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(int16_t{3}, int16_t{4}));
  }
}

// Quitting (command number 9) closes the libraries and asks the event loop
// to end; the loop then ends at once however much work is left.
TEST_F(Shell, QuitClosesTheLibrariesAndEndsTheEventLoop) {
  ASSERT_NE(open(newlib("quit.lbs")), nullptr);
  (new tqcGnum(kGnumQuit))->exec();
  EXPECT_EQ(gFirstApp(), nullptr);
  EXPECT_TRUE(evloop::quitasked());
  int passes = 0;
  evloop::callbacks work;
  work.runone = [&] {
    ++passes;
    return true;
  };
  EXPECT_TRUE(evloop::run(work));
  EXPECT_EQ(passes, 0);
}

TEST_F(Shell, TheDesktopsQuitRequestQuitsAsTheQuitLineDoes) {
  ASSERT_NE(open(newlib("deskquit.lbs")), nullptr);
  const wndevents::quitproc was = wndevents::setquitproc(quitRequest);
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_QUIT;
  wndevents::dispatch(e);
  EXPECT_NE(gFirstApp(), nullptr) << "the request only queues the quit";
  ASSERT_FALSE(gstack->empty());
  eventloop(nullptr);
  EXPECT_EQ(gFirstApp(), nullptr);
  EXPECT_TRUE(evloop::quitasked());
  EXPECT_TRUE(evloop::run(evloop::callbacks{}));
  wndevents::setquitproc(was);
}

// A library whose start-up task refuses to close stays open when asked,
// and closes when not asked.
TEST_F(Shell, ATaskThatRefusesKeepsItsLibraryOpenWhenAsked) {
  const std::string file = newlib("stubborn.lbs", kCountRun);
  {
    tqappfileStd lib;
    ASSERT_EQ(openlib(lib, "stubborn.lbs"), 0);
    int32_t cls = 0;
    fmtty type = 0;
    ASSERT_TRUE(classdir(&lib).find(str255("Startup_Task", kCsetNative), cls, type, 1, 1));
    storetext(&lib, cls, 0, 1, "$canclose", "return 0");
    ASSERT_EQ(lib.close(), 0);
  }
  tqappfile* lib = open(file);
  ASSERT_NE(lib, nullptr);
  ASSERT_NE(dostartup(lib, 1, 1, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(app->closeapp(lib, 1), 0);
  EXPECT_EQ(app->closeallapp(0, 0), 0);
  EXPECT_EQ(app->checkallcanclose(), 0);
  EXPECT_TRUE(app->isvalid(lib));
  EXPECT_EQ(app->closeapp(lib, 0), 1);
  EXPECT_EQ(gFirstApp(), nullptr);
}

// The start-up task gets the command line's parameter list without its
// first item; a list with nothing after it is no list.
TEST_F(Shell, StartupTaskTakesTheParametersAfterTheFirst) {
  const std::string file = newlib("parms.lbs");
  {
    tqappfileStd lib;
    ASSERT_EQ(openlib(lib, "parms.lbs"), 0);
    int32_t cls = 0;
    ASSERT_EQ(classdir(&lib).insert(str255("Startup_Task", kCsetNative), kFmtTask, cls), 0);
    addvar(&lib, cls, 121, "ran", kNumber);
    storetext(&lib, cls, 0, 0, "$construct", "set ran to p+1", {{"p", kNumber}});
    fldval v;
    v.setchar(str255("Startup_Task", kCsetNative), 0);
    ASSERT_EQ(lib.setmisc(36, v, 1), 0);
    ASSERT_EQ(lib.close(), 0);
  }
  struct row {
    std::vector<std::string> items;
    double want;
  };
  // Without a value p is empty, and so is p+1 (stored as 0); the first
  // item passed on by mistake would make it 8.
  const row rows[] = {{{"7", "40+1"}, 42}, {{"7"}, 0}, {{}, 0}};
  for (const row& r : rows) {
    tqappfile* lib = open(file);
    ASSERT_NE(lib, nullptr);
    ownedhandle owned;
    handle& list = owned.h;
    for (const std::string& item : r.items)
      ASSERT_EQ(addparmlistitemtok(classloc(lib, 0), kItemCalc, kCsetNative,
                                   reinterpret_cast<const uchar*>(item.data()), static_cast<int32_t>(item.size()),
                                   list),
                0);
    ASSERT_NE(dostartup(lib, 1, 1, nullptr, list.isnull() ? nullptr : list.data(), list.isnull() ? 0 : list.used()),
              nullptr);
    EXPECT_EQ(ran(lib), r.want) << r.items.size();
    app->closeapp(lib, 0);
  }
}

// ---------------------------------------------------------------- first libraries

TEST_F(Shell, QueuedLibrariesOpenOnePerCommandWithTheirStartupTasks) {
  const std::string a = newlib("qa.lbs", kCountRun), b = newlib("qb.lbs", kCountRun);
  firstappndone = 0;
  app->queueopenapp(nm(a), filevref_struct{}, 0, 0, 1, 1);
  app->queueopenapp(nm(b), filevref_struct{}, 0, 0, 1, 1);
  EXPECT_EQ(queuedapps(), 2);
  EXPECT_EQ(gFirstApp(), nullptr);  // nothing opens before start-up is done
  gstack->push(new tqcGnum(kGnumFirstLibraries));
  // The events the runtime layer is offered, in order.
  static std::vector<evcode> events;
  events.clear();
  tqcEv::smLayers[tqcEv::kLayerRuntime] = [](tqcEv* ev) -> tqcmd* {
    events.push_back(ev->code);
    return nullptr;
  };
  // One library per run of command 21, each started before the next opens.
  std::vector<size_t> opened;
  while (eventpass()) opened.push_back(names().size());
  tqcEv::smLayers[tqcEv::kLayerRuntime] = nullptr;
  EXPECT_EQ(names(), (std::vector<std::string>{"qa", "qb"}));
  // A pass ended with only the first one open.
  EXPECT_NE(std::find(opened.begin(), opened.end(), 1u), opened.end());
  // The first library opened runs event 32; the empty queue ends with 50.
  EXPECT_EQ(events, (std::vector<evcode>{32, 50}));
  EXPECT_EQ(firstappndone, 1);
  EXPECT_EQ(queuedapps(), 0);
  for (tqappfile* lib = gFirstApp(); lib; lib = lib->getnextapp()) {
    EXPECT_EQ(ran(lib), 1) << lib->getinternalname().view();
    ASSERT_TRUE(superinst::isvalid(lib->getstartuptask()));
    str255 name;
    lib->getstartuptask()->getname(name);
    EXPECT_EQ(name.view(), lib->getinternalname().view());
  }
  // Once worked off, a library handed over opens at once.
  const std::string c = newlib("qc.lbs", kCountRun);
  app->queueopenapp(nm(c), filevref_struct{}, 0, 0, 1, 1);
  EXPECT_EQ(names().back(), "qc");
  firstappndone = 0;
}

TEST_F(Shell, AStartupMethodThatFailsIsReported) {
  // Without a main file the command stops the method.
  const std::string file = newlib("fails.lbs", methodtext::cmdname(101));
  tqappfile* lib = open(file);
  ASSERT_NE(lib, nullptr);
  ::testing::internal::CaptureStderr();
  dostartup(lib, 1, 1, nullptr, nullptr, 0);
  const std::string said = ::testing::internal::GetCapturedStderr();
  str255 text;
  rstr(kErrNoMainFile, text);
  EXPECT_NE(said.find(std::string(text.view())), std::string::npos) << said;
}

// The index blocks of a library file (512 bytes, marked 0x82 at their end)
// that pass test, by their offsets.
std::vector<size_t> indexblocks(const std::vector<uchar>& bytes, const std::function<bool(const uchar*)>& test) {
  std::vector<size_t> out;
  for (size_t at = 0; at + 512 <= bytes.size(); at += 512) {
    const uchar* b = bytes.data() + at;
    if (b[510] == 0x82 && b[511] == 0x82 && test(b)) out.push_back(at);
  }
  return out;
}

// A library whose start-up task cannot be looked for (a byte set in the
// unused end of the name index's block that holds the task's name), or
// whose task class is found but cannot then be read (its number changed in
// the number index, so that the record is not found by it), is found
// damaged by the open's walk of the class index. When the user says so it
// is mended, the user told where the file as it was is kept, and its
// start-up task runs; otherwise it is left as it is.
TEST_F(Shell, ALibraryWhoseStartupTaskCannotBeReadIsMendedWhenItOpens) {
  static constexpr int32_t kAskRepair = 15121;
  static const char kKey[] = "STARTUP_TASK";
  const auto holdsname = [](const uchar* b) { return std::search(b, b + 510, kKey, kKey + sizeof kKey - 1) != b + 510; };
  const struct {
    const char* what;
    std::function<bool(std::vector<uchar>&, int32_t)> damage;
  } cases[] = {
      {"a byte past the entries of the name index",
       [&](std::vector<uchar>& bytes, int32_t) {
         const std::vector<size_t> blocks = indexblocks(bytes, holdsname);
         if (blocks.size() != 1 || bytes[blocks[0] + 400] != 0) return false;
         bytes[blocks[0] + 400] = 0x11;
         return true;
       }},
      {"the task's number in the number index",
       [&](std::vector<uchar>& bytes, int32_t cls) {
         // Entries of four key bytes (the class number) and a pointer.
         const uchar key[4] = {static_cast<uchar>(cls >> 24), static_cast<uchar>(cls >> 16),
                               static_cast<uchar>(cls >> 8), static_cast<uchar>(cls)};
         int changed = 0;
         for (size_t at : indexblocks(bytes, [](const uchar*) { return true; })) {
           uchar* b = bytes.data() + at;
           const int n = b[4] << 8 | b[5];
           for (int k = 0; k < n && 6 + (k + 1) * 8 <= 510; ++k) {
             uchar* e = b + 6 + k * 8;
             if (std::memcmp(e, key, 4) == 0 && (k + 1 == n || (e[8 + 3] > e[3] + 0x40 && e[8 + 2] == e[2]))) {
               e[3] = static_cast<uchar>(e[3] + 0x20);
               ++changed;
             }
           }
         }
         return changed == 1;
       }},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "damaged" + std::to_string(++round) + ".lbs";
    const std::string file = newlib(name, kCountRun);
    int32_t cls = 0;
    {
      tqappfileStd lib;
      ASSERT_EQ(openlib(lib, name), 0);
      fmtty type = 0;
      ASSERT_TRUE(classdir(&lib).find(str255("Startup_Task", kCsetNative), cls, type, 1, 1));
      ASSERT_EQ(lib.close(), 0);
    }
    std::vector<uchar> bytes = this->file(name);
    ASSERT_TRUE(c.damage(bytes, cls));
    writefile(name, bytes);
    // Not mended unless the user says so.
    int16_t openerr = 0;
    setnoyesanswer([](int32_t) { return false; });
    EXPECT_EQ(open(file, nullptr, nullptr, &openerr), nullptr);
    EXPECT_EQ(openerr, kErrLibDamaged);
    EXPECT_FALSE(std::filesystem::exists(path(name) + ".damaged"));
    setnoyesanswer([](int32_t message) { return message == kAskRepair; });
    ::testing::internal::CaptureStderr();
    tqappfile* lib = open(file);
    const std::string said = ::testing::internal::GetCapturedStderr();
    setnoyesanswer(nullptr);
    ASSERT_NE(lib, nullptr);
    EXPECT_NE(said.find(".damaged"), std::string::npos) << said;
    EXPECT_NE(dostartup(lib, 1, 1, nullptr, nullptr, 0), nullptr);
    app->closeapp(lib, 0);
  }
}

TEST_F(Shell, StartupWithoutUserQueuesOneSelectUserCommand) {
  const std::string file = newlib("nouser.lbs");
  {
    tqappfileStd lib;
    ASSERT_EQ(openlib(lib, "nouser.lbs"), 0);
    ASSERT_EQ(lib.setuname(2, str255("clerk", kCsetNative)), 0);
    ASSERT_EQ(lib.close(), 0);
  }
  tqappfile* lib = open(file);
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(lib->getcuruser(), -1);
  EXPECT_EQ(dostartup(lib, 1, 1, nullptr, nullptr, 0), nullptr);
  int selects = 0;
  for (tqcmd* c = mainStack->top(); c; c = c->next)
    if (c->kind == kCmdGnum && static_cast<tqcGnum*>(c)->number == kGnumSelectUser) ++selects;
  EXPECT_EQ(selects, 1);
}

// Nobody can be asked for a password without a window: the answer is the
// dialog's cancel. A library nobody logged on to closes, says so and counts
// for the exit status (it stayed open with nobody logged on, its start-up
// never ran and the program ended with 0); a library someone is logged on
// to keeps its user.
TEST_F(Shell, SelectUserWithoutAWindowClosesALibraryNobodyLoggedOnTo) {
  const std::string file = newlib("guarded.lbs", kCountRun);
  {
    tqappfileStd lib;
    ASSERT_EQ(openlib(lib, "guarded.lbs"), 0);
    ASSERT_EQ(lib.setuname(2, str255("CLERK", kCsetNative)), 0);
    ASSERT_EQ(lib.close(), 0);
  }
  const struct {
    const char* what;
    const char* user;
    int16_t loggedon;  // the user afterwards (-1: the library closed)
  } cases[] = {
      {"no password given", nullptr, -1},
      {"a wrong password", "OTHER", -1},
      {"the right password", "CLERK", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tqappfile* lib = open(file, "Guarded", c.user);
    ASSERT_NE(lib, nullptr);
    const int32_t before = failedstartups();
    ::testing::internal::CaptureStderr();
    appinst* task = dostartup(lib, 1, 1, nullptr, nullptr, 0);
    // Asked again of a library with a user, nothing changes.
    if (c.loggedon >= 0) (new tqcGnum(kGnumSelectUser, lib))->exec();
    while (eventpass()) {
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    if (c.loggedon < 0) {
      EXPECT_EQ(task, nullptr);
      EXPECT_EQ(app->findapp(str255("Guarded", kCsetNative)), nullptr);
      EXPECT_NE(said.find("Guarded"), std::string::npos) << said;
      EXPECT_EQ(failedstartups(), before + 1);
    } else {
      EXPECT_NE(task, nullptr);
      ASSERT_EQ(app->findapp(str255("Guarded", kCsetNative)), lib);
      EXPECT_EQ(lib->getcuruser(), c.loggedon);
      EXPECT_EQ(ran(lib), 1);
      EXPECT_EQ(failedstartups(), before);
      app->closeapp(lib, 0);
    }
    app->sweepclosed(1);
  }
}

// ---------------------------------------------------------------- library commands

TEST_F(Shell, LibraryCommandsSplitTheirTextAndReportThroughTheFlag) {
  const std::string a = newlib("cmd.lbs", kCountRun);
  {
    tqappfileStd lib;
    ASSERT_EQ(openlib(lib, "cmd.lbs"), 0);
    ASSERT_EQ(lib.setuname(4, str255("CLERK", kCsetNative)), 0);
    ASSERT_EQ(lib.close(), 0);
  }
  // A class to run the commands in, in a library of its own.
  auto host = make("host.lbs");
  const int32_t cls =
      runnerclass(host.get(), 3,
                  "open library {" + a + " , Books , clerk}\n" + flagto("f1") + "close library {nosuch}\n" +
                      flagto("f2") + "open library {" + path("none.lbs") + "}\n" + flagto("f3"));
  appinst* inst = new appinst(fmtref{host.get(), cls}, nullptr, nullptr, 0, nullptr);
  fldval result;
  inst->construct(inst->getloc(), nullptr, 0, result, 0);
  tqappfile* books = app->findapp(str255("books", kCsetNative));
  ASSERT_NE(books, nullptr) << getrterror() << " " << result.getlong();
  EXPECT_EQ(books->getcuruser(), 4);
  EXPECT_EQ(ran(books), 1);
  // The three flags.
  crbtype* row = vtGetcrb(classloc(host.get(), cls), 121);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(numbers(row, 3), (std::vector<double>{1, 2, 2}));
  inst->forceclose(0);

  // Create takes only the last part as the internal name: the path keeps
  // its comma; without option 1 the other libraries close. Close with an
  // empty text closes every library.
  int32_t second = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("creator", kCsetNative), kFmtObject, second), 0);
  storetext(host.get(), second, 0, 0, "$construct", "create library {" + path("new,lib") + " , Made}");
  inst = new appinst(fmtref{host.get(), second}, nullptr, nullptr, 0, nullptr);
  inst->construct(inst->getloc(), nullptr, 0, result, 0);
  inst->forceclose(0);
  EXPECT_TRUE(std::filesystem::exists(path("new,lib")));
  EXPECT_EQ(names(), (std::vector<std::string>{"Made"}));
  int32_t third = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("closer", kCsetNative), kFmtObject, third), 0);
  storetext(host.get(), third, 0, 0, "$construct", "close library {}");
  inst = new appinst(fmtref{host.get(), third}, nullptr, nullptr, 0, nullptr);
  inst->construct(inst->getloc(), nullptr, 0, result, 0);
  inst->forceclose(0);
  app->sweepclosed(1);
  EXPECT_EQ(gFirstApp(), nullptr);
  host->close();
}

// A path given alone is the path: the folders' slashes do not split it
// into a path, an internal name and a user, which left no library that
// could open ("read error" on the first folders of the path).
TEST_F(Shell, OpenAndCreateLibraryTakeAPlainPathWhole) {
  const std::string plain = newlib("plain.lbs", kCountRun);
  auto host = make("host.lbs");
  const int32_t cls = runnerclass(host.get(), 2,
                                  "open library (keep others open) {" + plain + "}\n" + flagto("f1") +
                                      "create library (keep others open) {" + path("made.lbs") + "}\n" +
                                      flagto("f2"));
  appinst* inst = new appinst(fmtref{host.get(), cls}, nullptr, nullptr, 0, nullptr);
  fldval result;
  inst->construct(inst->getloc(), nullptr, 0, result, 0);
  crbtype* row = vtGetcrb(classloc(host.get(), cls), 121);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(numbers(row, 2), (std::vector<double>{1, 1})) << "error " << getrterror();
  inst->forceclose(0);
  tqappfile* opened = app->findapp(str255("plain", kCsetNative));
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(ran(opened), 1);
  EXPECT_TRUE(std::filesystem::exists(path("made.lbs")));
  EXPECT_NE(app->findapp(str255("made", kCsetNative)), nullptr);
  app->closeallapp(1, 1);
  app->sweepclosed(1);
  host->close();
}

// The library commands read their text whole: a path that fits keeps the
// internal name after it even when both together are longer than a short
// text, and a path longer than a path holds is refused (file not found)
// instead of being cut to the name of another file, which create made and
// reported as done.
TEST_F(Shell, LibraryCommandsReadTheirTextWholeAndRefuseAPathThatDoesNotFit) {
  auto named = [&](size_t length) {
    std::string p = path("");
    if (p.back() != '/') p += '/';
    return p + std::string(length - p.size() - 4, 'm') + ".lbs";
  };
  const std::string fits = named(250);
  const std::string toolong = named(300);
  auto host = make("host.lbs");
  const int32_t cls = runnerclass(host.get(), 3,
                                  "create library (keep others open) {" + fits + " , Longname}\n" + flagto("f1") +
                                      "create library (keep others open) {" + toolong + "}\n" + flagto("f2") +
                                      "open library (keep others open) {" + toolong + ",Other}\n" + flagto("f3"));
  appinst* inst = new appinst(fmtref{host.get(), cls}, nullptr, nullptr, 0, nullptr);
  fldval result;
  inst->construct(inst->getloc(), nullptr, 0, result, 0);
  crbtype* row = vtGetcrb(classloc(host.get(), cls), 121);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(numbers(row, 3), (std::vector<double>{1, 2, 2}));
  EXPECT_EQ(getrterror(), kErrFileNotFound);
  inst->forceclose(0);
  EXPECT_TRUE(std::filesystem::exists(fits));
  EXPECT_NE(app->findapp(str255("Longname", kCsetNative)), nullptr);
  EXPECT_EQ(app->findapp(str255("Other", kCsetNative)), nullptr);
  // Nothing was made under a cut name.
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(path("")))
    files += e.path().filename().string().size() > 100;
  EXPECT_EQ(files, 1u);
  app->closeallapp(1, 1);
  app->sweepclosed(1);
  host->close();
}

// The class choices of a row or list variable: the library's own schema,
// table and query classes by name, then the other open libraries' by full
// name, in opening order.
TEST_F(Shell, SqlClassChoicesWalkTheOpenLibrariesInOrder) {
  struct cls {
    const char* name;
    fmtty type;
  };
  auto withclasses = [&](const std::string& file, std::vector<cls> classes) {
    auto lib = make(file);
    for (const cls& c : classes) {
      int32_t n = 0;
      EXPECT_EQ(classdir(lib.get()).insert(str255(c.name, kCsetNative), c.type, n), 0) << c.name;
    }
    lib->close();
    return path(file);
  };
  const std::string a = withclasses("sa.lbs", {{"people", kFmtSchema}, {"win", kFmtWindow}, {"q", kFmtQuery}});
  const std::string b = withclasses("sb.lbs", {{"rows", kFmtTable}, {"code", kFmtCode}});
  tqappfile* la = open(a);
  tqappfile* lb = open(b);
  ASSERT_TRUE(la && lb);
  auto lines = [](fldval& v) {
    std::vector<std::string> out;
    lsttype* list = v.getlist(0, 0, 0);
    for (int32_t i = 1; list && i <= list->linecnt(); ++i) {
      fldval cell;
      list->getcval(i, 1, kCharacter, 0, cell);
      out.push_back(libtest::textval(cell));
    }
    return out;
  };
  tqitemref item;
  fldval v;
  item.doPropListSqlClasses(v, lb);
  EXPECT_EQ(lines(v), (std::vector<std::string>{"", "rows", "sa.people", "sa.q"}));
  item.doPropListSqlClasses(v, la);
  EXPECT_EQ(lines(v), (std::vector<std::string>{"", "people", "q", "sb.rows"}));
  // Without a library behind the item, the empty line alone.
  item.doPropListSqlClasses(v, nullptr);
  EXPECT_EQ(lines(v), (std::vector<std::string>{""}));
}

// The command numbers' current task: the task of the instance given (an
// instance of no task: the built-in task); without one the default task of
// no library, which is the built-in task also while the default library
// has a start-up task.
TEST_F(Shell, CheckcurtaskMakesTheGivenOrTheDefaultTaskCurrent) {
  tqappfile* lib = open(newlib("task.lbs", kCountRun));
  ASSERT_NE(lib, nullptr);
  appinst* startup = dostartup(lib, 1, 1, nullptr, nullptr, 0);
  ASSERT_NE(startup, nullptr);
  threadGMvars::current().curtask = nullptr;
  tqcGnum totask(0, startup);
  totask.checkcurtask();
  EXPECT_EQ(threadGMvars::current().curtask, startup);
  appinst other;
  tqcGnum given(0, &other);
  given.checkcurtask();
  EXPECT_EQ(threadGMvars::current().curtask, appinst::builtintask);
  threadGMvars::current().curtask = startup;
  tqcGnum none(0);
  none.checkcurtask();
  EXPECT_EQ(threadGMvars::current().curtask, appinst::builtintask);
}

// ---------------------------------------------------------------- data files

// The data file the user picks in the open-data-file dialog, once.
std::string sPickedData;
bool pickdata(const fileshown&, std::string& path) {
  if (sPickedData.empty()) return false;
  path = sPickedData;
  sPickedData.clear();
  return true;
}

// A library whose file name has no extension and whose path is nearly as
// long as a name may be: its default data file's name (".QD1" added) does
// not fit. That does not end the opening: the user chooses a data file, as
// when the default one does not open.
TEST_F(Shell, ADefaultDataFileNameTooLongToOpenLetsTheUserChoose) {
  const size_t folder = path("").size();
  ASSERT_LT(folder + 12, 250u);
  const std::string sub(254 - folder - 4, 'd');
  std::filesystem::create_directories(dir / sub);
  const std::string file = newlib(sub + "/lib");
  ASSERT_LE(file.size(), 255u);
  ASSERT_GT(file.size() + 4, 255u);
  // Made before the library opens: a data file opened while it is open
  // would become its default data file.
  const std::string chosen = path("chosen.df");
  tqchan* made = nullptr;
  ASSERT_EQ(dfOpen(chosen, "chosen", 1, 0, made), 0);
  app->closedata(nullptr);
  ASSERT_EQ(app->dataopen, 0);
  tqappfile* lib = open(file);
  ASSERT_NE(lib, nullptr);
  sPickedData = chosen;
  setfileanswer(pickdata);
  EXPECT_EQ(app->doOpendefdata(lib), 0);
  setfileanswer(nullptr);
  EXPECT_TRUE(sPickedData.empty());  // the user was asked
  EXPECT_EQ(app->dataopen, 1);
  app->closedata(nullptr);
}

// The default data file sits beside the library with the extension
// replaced, also when a folder name holds a "."; opening it makes it the
// default data file of the open libraries and closing the only library
// closes it.
TEST_F(Shell, DefaultDataFileBesideTheLibraryAndClosedWithTheLastLibrary) {
  std::filesystem::create_directories(dir / "v1.2");
  const std::string file = newlib("v1.2/Sales.lbs");
  tqappfile* lib = open(file);
  ASSERT_NE(lib, nullptr);
  EXPECT_NE(app->doOpendefdata(lib), 0);  // no data file there yet
  EXPECT_EQ(app->dataopen, 0);
  const std::string data = path("v1.2/Sales.QD1");
  // Made as the data commands make it: it becomes the default data file.
  tqchan* made = nullptr;
  ASSERT_EQ(dfOpen(data, "made", 1, 0, made), 0);
  EXPECT_EQ(app->dataopen, 1);
  fldval item;
  tqappfileStd::openstore(lib)->getmisc(1, item);
  EXPECT_EQ(libtest::textval(item), data);
  app->closedata(nullptr);
  EXPECT_EQ(app->dataopen, 0);
  // Cleared, the setting falls back to the path beside the library.
  item.setchar(str255(), 0);
  ASSERT_EQ(tqappfileStd::openstore(lib)->setmisc(1, item, 1), 0);
  EXPECT_EQ(app->doOpendefdata(nullptr), 0);
  EXPECT_EQ(app->dataopen, 1);
  EXPECT_NE(dfFind("Sales"), nullptr);  // the internal name: the file name without its extension
  tqappfileStd::openstore(lib)->getmisc(1, item);
  EXPECT_EQ(libtest::textval(item), data);
  // A second library does not take the data file with it; the last does.
  tqappfile* other = open(newlib("other.lbs"));
  ASSERT_NE(other, nullptr);
  app->closeapp(other, 1);
  EXPECT_TRUE(dfAnyopen());
  app->closeapp(lib, 1);
  EXPECT_FALSE(dfAnyopen());
}

// A default data file that does not open: the question for another says
// why, with the file, the error's own text and its code. Said only as the
// question and the answer "no", the failure read as if there were none.
TEST_F(Shell, DefaultDataFileThatFailsToOpenIsNamedWithItsErrorInTheQuestion) {
  tqappfile* lib = open(newlib("Orders.lbs"));
  ASSERT_NE(lib, nullptr);
  setfileanswer(nullptr);
  ::testing::internal::CaptureStderr();
  EXPECT_NE(app->doOpendefdata(lib), 0);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(app->dataopen, 0);
  str255 notfound;
  rstr(1201, notfound);
  ASSERT_FALSE(notfound.empty());
  EXPECT_NE(said.find(path("Orders.QD1") + ": " + std::string(notfound.view()) + " (1201): no"), std::string::npos)
      << said;
}

// The command numbers that open the default data file (of the command's
// library, or of its task's) and save every library, run by the shell.
TEST_F(Shell, CommandNumbersOpenTheDefaultDataFileAndSaveAll) {
  tqappfile* lib = open(newlib("Orders.lbs", kCountRun));
  ASSERT_NE(lib, nullptr);
  appinst* startup = dostartup(lib, 1, 1, nullptr, nullptr, 0);
  ASSERT_NE(startup, nullptr);
  tqchan* made = nullptr;
  ASSERT_EQ(dfOpen(path("Orders.QD1"), "made", 1, 0, made), 0);
  app->closedata(nullptr);
  ASSERT_EQ(app->dataopen, 0);
  (new tqcGnum(kGnumDefaultData, startup))->exec();
  EXPECT_EQ(app->dataopen, 1);
  EXPECT_NE(dfFind("Orders"), nullptr);

  int32_t cls = 0;
  ASSERT_EQ(classdir(tqappfileStd::openstore(lib)).insert(nm("Later"), kFmtObject, cls), 0);
  instfmt view(fmtref{lib, cls});
  ASSERT_GE(view.insert(0, 0), 0);
  view.setsqnum(0, 0);
  ASSERT_EQ(view.setseqnname(nm("$added")), 0);
  ASSERT_TRUE(view.isaltered());
  (new tqcGnum(kGnumSaveAll))->exec();
  EXPECT_FALSE(instfmt(fmtref{lib, cls}).isaltered());
}

// Command number 28 sends a system event to every task: each task whose
// class has the event's method runs it with the value.
TEST_F(Shell, CommandNumber28SendsASystemEventToEveryTask) {
  std::vector<tqappfile*> libs;
  for (const char* name : {"first.lbs", "second.lbs", "third.lbs"}) {
    tqappfile* lib = open(newlib(name, kCountRun));
    ASSERT_NE(lib, nullptr);
    // The third task's class has no method for the event.
    if (libs.size() < 2) {
      int32_t cls = 0;
      fmtty type = 0;
      ASSERT_TRUE(classdir(tqappfileStd::openstore(lib)).find(nm("Startup_Task"), cls, type, 1, 1));
      storetext(lib, cls, 0, instfmt(fmtref{lib, cls}).getscnt(0), "$activated", "set ran to ran+10*pa",
                {{"pa", kNumber}}, 1);
    }
    ASSERT_NE(dostartup(lib, 1, 1, nullptr, nullptr, 0), nullptr);
    libs.push_back(lib);
  }
  auto send = [](int32_t code, int32_t value) {
    auto* cmd = new tqcGnum(28);
    cmd->setparms(28, code, value);
    cmd->exec();
  };
  send(1125, 1);
  EXPECT_EQ(ran(libs[0]), 11);
  EXPECT_EQ(ran(libs[1]), 11);
  EXPECT_EQ(ran(libs[2]), 1);
  send(1125, 0);
  send(1126, 5);  // no task has a method for it
  EXPECT_EQ(ran(libs[0]), 11);
  EXPECT_EQ(ran(libs[1]), 11);
  EXPECT_EQ(ran(libs[2]), 1);
  EXPECT_EQ(threadGMvars::current().errcode, 0);
}

// Command numbers 81 to 83 set the desktop mode, which testgnum marks; the
// runtime-only program keeps the end-user desktop (2).
TEST_F(Shell, CommandNumbersSetTheDesktopMode) {
  const uchar was = app->rtonly;
  auto marked = [] {
    std::vector<int32_t> on;
    for (int32_t n : {81, 82, 83}) {
      uchar disabled = 0, hidden = 0, mark = 0;
      testgnum(n, disabled, hidden, mark);
      if (mark) on.push_back(n);
    }
    return on;
  };
  const struct {
    uchar runtimeonly;
    int32_t number;
    int16_t mode;
  } steps[] = {{0, 81, 1}, {0, 83, 4}, {0, 82, 2}, {1, 83, 2}, {1, 81, 2}, {0, 83, 4}, {1, 82, 2}};
  for (const auto& c : steps) {
    SCOPED_TRACE(c.number);
    app->rtonly = c.runtimeonly;
    (new tqcGnum(c.number))->exec();
    EXPECT_EQ(app->desktopmode, c.mode);
    EXPECT_EQ(marked(), std::vector<int32_t>{c.mode == 1 ? 81 : c.mode == 2 ? 82 : 83});
  }
  app->rtonly = was;
}

// Development mode is the application object's runtime-only copy being
// clear; the layers below ask it through the shell's service.
TEST_F(Shell, DevelopmentModeFollowsTheRuntimeOnlyCopy) {
  const uchar was = app->rtonly;
  for (uchar runtimeonly : {uchar{0}, uchar{1}}) {
    SCOPED_TRACE(int(runtimeonly));
    app->rtonly = runtimeonly;
    EXPECT_EQ(qrtime::isdevelopment(), runtimeonly == 0);
    EXPECT_EQ(isdevelopment(), runtimeonly == 0);
  }
  app->rtonly = was;
}

// ---------------------------------------------------------------- conversion

std::vector<int32_t> gAsked;
bool sayyes(int32_t message) {
  gAsked.push_back(message);
  return true;
}
bool sayno(int32_t message) {
  gAsked.push_back(message);
  return false;
}

// The library question asks again before converting; the questions can be
// switched off (yes without asking); a long name is cut at its start.
TEST(ShellConvert, QuestionsAndTheNameInTheText) {
  struct row {
    noyesanswer answer;
    uchar disabled;
    short message;
    bool want;
    std::vector<int32_t> asked;
  };
  const row rows[] = {
      {&sayyes, 0, 508, true, {508, 507}}, {&sayno, 0, 508, false, {508}}, {&sayyes, 0, 505, true, {505}},
      {&sayno, 1, 508, true, {}},
  };
  for (const row& r : rows) {
    gAsked.clear();
    setnoyesanswer(r.answer);
    gDisableConversionPrompts = r.disabled;
    EXPECT_EQ(askconvert(r.message, str255("/x/lib.lbs", kCsetPlatform)), r.want) << r.message;
    EXPECT_EQ(gAsked, r.asked) << r.message;
  }
  setnoyesanswer(nullptr);
  gDisableConversionPrompts = 0;

  str255 text;
  convertquestion(4450, str255("/short/name.lbs", kCsetPlatform), text);
  EXPECT_NE(text.view().find("/short/name.lbs"), std::string_view::npos);
  const std::string longname = "/" + std::string(240, 'f') + "/end.lbs";
  convertquestion(4450, str255(longname.c_str(), kCsetPlatform), text);
  EXPECT_GE(text.len(), 250);  // the whole room used, nothing lost past 255
  EXPECT_NE(text.view().find("...f"), std::string_view::npos);
  EXPECT_EQ(text.view().substr(text.len() - 8), "/end.lbs");
}

// A library "stock.lbs" with the file class things (t_name) and an object
// class worker with the variable "stored", open in the shell.
struct stocklib {
  tqappfile* lib = nullptr;
  int32_t worker = 0;
};

// A data file the shell opens becomes current for the open libraries: their
// file classes store records in it.
class ShellData : public Shell {
 protected:
  // A library file with one file class of one indexed character field.
  void makefilelib(const char* file, const char* cls, const char* field) {
    auto made = make(file);
    libtest::addfileclass(made.get(), cls, {{field, kCharacter, 20, true}});
    made->close();
  }
  stocklib openstock() {
    stocklib out;
    makefilelib("stock.lbs", "things", "t_name");
    out.lib = open(path("stock.lbs"));
    if (!out.lib) return out;
    EXPECT_EQ(classdir(tqappfileStd::openstore(out.lib)).insert(str255("worker", kCsetNative), kFmtObject,
                                                                out.worker),
              0);
    addvar(out.lib, out.worker, 121, "stored", kNumber);
    return out;
  }
  // Runs text, then sets "stored" to 1 when the flag is true, else 2, as
  // the worker's construction; answers "stored" (0: the text stopped with
  // an error).
  int32_t run(const stocklib& s, const std::string& text) {
    storetext(s.lib, s.worker, 0, 0, "$construct", "set stored to 0\n" + text + flagto("stored"));
    appinst* inst = new appinst(fmtref{s.lib, s.worker}, nullptr, nullptr, 0, nullptr);
    fldval result;
    inst->construct(inst->getloc(), nullptr, 0, result, 0);
    inst->forceclose(0);
    crbtype* row = vtGetcrb(classloc(s.lib, s.worker), 121);
    if (!row) return -1;
    fldval v;
    row->getfval(1, 127, 255, v);
    return v.getlong();
  }
  // A new search class of a library.
  static int32_t newsearchclass(tqappfile* lib, const char* name) {
    int32_t cls = 0;
    EXPECT_EQ(classdir(tqappfileStd::openstore(lib)).insert(str255(name, kCsetNative), kFmtSearch, cls), 0);
    return cls;
  }
  // Field xn (0: the file itself) of a file class of a library, at the
  // library.
  static fldfnxn classfield(tqappfile* lib, const char* cls, short xn) {
    int32_t number = 0;
    fmtty type = 0;
    tqappfileStd::openstore(lib)->find(str255(cls, kCsetNative), number, type, 1, 1);
    int32_t fn = 0;
    lib->getfn(number, fn);
    locptype at{};
    at.app = lib;
    fldfnxn ref;
    ref.set(at, fn, xn);
    return ref;
  }
  static constexpr const char* kInsert = "use main file {things}\nbegin insert\nset t_name to \"bolt\"\nsave records\n";
  static constexpr const char* kFind = "use main file {things}\nfind first t_name\n";
};

TEST_F(ShellData, ADataFileOpenedByTheShellTakesTheLibrariesRecords) {
  const stocklib s = openstock();
  ASSERT_NE(s.lib, nullptr);
  tqchan* chan = nullptr;
  ASSERT_EQ(app->opendata(chan, nm(path("stock.df")), 1, 1, 0, nullptr), 0);
  EXPECT_EQ(threadGMvars::current().curdata, chan);
  EXPECT_EQ(run(s, kInsert), 1);
}

// Sort fields that name main-file fields sort a list built from the main
// file by them: the list's columns name the same fields as the sort fields.
TEST_F(ShellData, SortListByMainFileFields) {
  const stocklib s = openstock();
  ASSERT_NE(s.lib, nullptr);
  tqchan* chan = nullptr;
  ASSERT_EQ(app->opendata(chan, nm(path("stock.df")), 1, 1, 0, nullptr), 0);
  addvar(s.lib, s.worker, 121, "lv", kList);
  addvar(s.lib, s.worker, 121, "top", kCharacter);
  for (const char* name : {"b", "c", "a"})
    ASSERT_EQ(run(s, std::string("use main file {things}\nbegin insert\nset t_name to \"") + name +
                         "\"\nsave records\n"),
              1);
  const std::string build =
      "use main file {things}\nuse list lv\nset list columns t_name\nlist from main file in t_name\n"
      "clear sort fields\n";
  struct row {
    const char* sort;
    const char* top;
  } rows[] = {{"add sort field t_name (descending)\n", "c"}, {"add sort field t_name\n", "a"}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.sort);
    EXPECT_EQ(run(s, build + r.sort + "sort list\n"), 1);
    ASSERT_NE(run(s, "set top to lv.1.t_name\n"), 0);
    crbtype* vars = vtGetcrb(classloc(s.lib, s.worker), 121);
    ASSERT_NE(vars, nullptr);
    fldval v;
    vars->getfval(3, 127, 255, v);
    EXPECT_EQ(libtest::textval(v), r.top);
  }
}

// A data file closed and opened again while its library stays open: the
// file class's row moves onto the file opened again and stores there.
TEST_F(ShellData, FileClassStoresInADataFileOpenedAgain) {
  const stocklib s = openstock();
  ASSERT_NE(s.lib, nullptr);
  const char* const kSecond = "use main file {things}\nfind first t_name\nnext record t_name\n";
  tqchan* chan = nullptr;
  ASSERT_EQ(app->opendata(chan, nm(path("stock.df")), 1, 1, 0, nullptr), 0);
  ASSERT_EQ(run(s, kInsert), 1);
  EXPECT_EQ(run(s, kSecond), 2);  // one record only
  app->closedata(chan);
  ASSERT_FALSE(dfAnyopen());
  ASSERT_EQ(app->opendata(chan, nm(path("stock.df")), 0, 1, 0, nullptr), 0);
  EXPECT_EQ(run(s, kFind), 1);
  EXPECT_EQ(run(s, kInsert), 1);
  EXPECT_EQ(run(s, kSecond), 1);
}

// Opened read-only, a data file is read but never written, and it does not
// become the libraries' default data file; opened again without the option
// (the same file, by another path) the read-only channel goes first.
TEST_F(ShellData, ReadOnlyDataFileIsReadButNotWrittenNorMadeTheDefault) {
  stocklib s = openstock();
  ASSERT_NE(s.lib, nullptr);
  const std::string data = path("stock.df");
  tqchan* chan = nullptr;
  ASSERT_EQ(app->opendata(chan, nm(data), 1, 1, 0, nullptr), 0);
  ASSERT_EQ(run(s, kInsert), 1);
  // Closing the only library closes the data file.
  app->closeapp(s.lib, 1);
  ASSERT_FALSE(dfAnyopen());
  s.lib = open(path("stock.lbs"));
  ASSERT_NE(s.lib, nullptr);
  tqappfileStd* store = tqappfileStd::openstore(s.lib);
  fldval item;
  item.setchar(str255(), 0);
  ASSERT_EQ(store->setmisc(1, item, 1), 0);
  const auto size = std::filesystem::file_size(data);

  ASSERT_EQ(app->opendata(chan, nm(data), 0, 1, 1, nullptr), 0);
  EXPECT_EQ(app->dataopen, 1);  // the open-data event ran
  EXPECT_EQ(threadGMvars::current().curdata, chan);
  EXPECT_EQ(run(s, kFind), 1);
  EXPECT_EQ(run(s, kInsert), 0);  // refused with an error
  EXPECT_EQ(run(s, kFind), 1);
  store->getmisc(1, item);
  EXPECT_EQ(libtest::textval(item), "");
  EXPECT_EQ(std::filesystem::file_size(data), size);

  // The same file by another path: the read-only channel is closed and the
  // file opens writable.
  ASSERT_TRUE(chan->dbase()->isreadonly());
  const std::string other = (dir / "." / "stock.df").string();
  tqchan* again = nullptr;
  ASSERT_EQ(app->opendata(again, nm(other), 0, 0, 0, nullptr), 0);
  EXPECT_EQ(dfFindfile(data), again);
  EXPECT_EQ(threadGMvars::current().curdata, again);
  EXPECT_FALSE(again->dbase()->isreadonly());
}

// From the class browser, a data file opened beside another is only opened:
// the current data file stays. Alone, or outside the browser's task, it is
// opened as always.
class browsertask : public classbrowserservice {
 public:
  bool inbrowsertask() override { return true; }
};

TEST_F(ShellData, DataFileOpenedFromTheBrowserBesideAnotherDoesNotBecomeCurrent) {
  const stocklib s = openstock();
  ASSERT_NE(s.lib, nullptr);
  browsertask browser;
  const struct {
    bool inbrowsertask;
    uchar inbrowser;
    bool othersopen;
    bool becomescurrent;
  } rows[] = {
      {true, 1, true, false},
      {true, 1, false, true},
      {true, 0, true, true},
      {false, 1, true, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.inbrowsertask << int(r.inbrowser) << r.othersopen);
    tqchan* first = nullptr;
    if (r.othersopen) {
      ASSERT_EQ(app->opendata(first, nm(path("first.df")), 1, 0, 0, nullptr), 0);
    }
    setclassbrowserservice(r.inbrowsertask ? &browser : nullptr);
    tqchan* chan = nullptr;
    const str255 internal("second", kCsetNative);
    const int16_t err = app->opendata(chan, nm(path("second.df")), 1, 0, 0, &internal, r.inbrowser);
    setclassbrowserservice(nullptr);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(dfFind("second"), chan);
    EXPECT_EQ(threadGMvars::current().curdata, r.becomescurrent ? chan : first);
    EXPECT_EQ(app->dataopen, 1);
    app->closedata(nullptr);
    std::filesystem::remove(path("second.df"));
    std::filesystem::remove(path("first.df"));
  }
}

// A method that makes another data file current moves the file classes of
// every open library bound to the old one, as opening a data file from the
// shell does, not only those of the method's own library.
TEST_F(ShellData, ACurrentDataFileSetByAMethodMovesTheFileClassesOfEveryOpenLibrary) {
  const stocklib s = openstock();
  ASSERT_NE(s.lib, nullptr);
  makefilelib("other.lbs", "others", "o_name");
  tqappfile* other = open(path("other.lbs"));
  ASSERT_NE(other, nullptr);
  const str255 firstname("first", kCsetNative), secondname("second", kCsetNative);
  tqchan* first = nullptr;
  tqchan* second = nullptr;
  ASSERT_EQ(app->opendata(first, nm(path("first.df")), 1, 0, 0, &firstname), 0);
  ASSERT_EQ(app->opendata(second, nm(path("second.df")), 1, 0, 0, &secondname), 0);
  auto chanof = [](const fldfnxn& file) {
    tqchan* c = nullptr;
    uchar fixed = 0;
    dmcGetfilechan(file.loc, file.fn, c, fixed);
    return c;
  };
  const fldfnxn things = classfield(s.lib, "things", 0), others = classfield(other, "others", 0);
  ASSERT_EQ(chanof(things), second);
  ASSERT_EQ(chanof(others), second);
  EXPECT_NE(run(s, methodtext::cmdname(424) + " {first}\n"), 0);
  EXPECT_EQ(threadGMvars::current().curdata, first);
  EXPECT_EQ(chanof(things), first);
  EXPECT_EQ(chanof(others), first);
  app->closedata(nullptr);
  std::filesystem::remove(path("first.df"));
  std::filesystem::remove(path("second.df"));
}

// ---------------------------------------------------------------- search classes

// A search class's lines: comparisons stored as field lines with a
// comparison list and read back as they were written, a value of a kind the
// line does not store dropped, empty lines dropped from the end on saving,
// and the current line and inserting within a limit.
TEST_F(ShellData, SearchClassLinesAreStoredAndReadBack) {
  const stocklib s = openstock();
  ASSERT_NE(s.lib, nullptr);
  short err = 0;
  srchfmt fmt(fmtref{s.lib, newsearchclass(s.lib, "few")}, &err);
  ASSERT_EQ(err, 0);
  const fldfnxn tname = classfield(s.lib, "things", 1);

  auto bytes = [](const char* t) { return std::vector<uchar>(t, t + std::strlen(t)); };
  for (short t = kSrchLineFirstComparison; t <= kSrchLineLastComparison; ++t) {
    fmt.setnum(1);
    qinfotype q;
    q.type = t;
    q.field = tname;
    q.value = bytes("nut");
    fmt.setqinfo(q);
    qinfotype back;
    fmt.getqinfo(back);
    EXPECT_EQ(back.type, t);
    EXPECT_EQ(back.value, q.value) << t;
    EXPECT_EQ(back.kind, 0) << t;
    EXPECT_TRUE(back.field.equal(tname, 0)) << t;
  }
  EXPECT_EQ(srchcomparisoncode(13), 20);
  EXPECT_EQ(srchlogicaltype(20), 13);
  EXPECT_EQ(srchlogicaltype(30), 0);
  // A value of a kind the line does not store is not kept.
  qinfotype calc;
  calc.type = 13;
  calc.field = tname;
  calc.value = bytes("x");
  calc.kind = 1;
  fmt.setqinfo(calc);
  qinfotype back;
  fmt.getqinfo(back);
  EXPECT_TRUE(back.value.empty());
  // A text line reads back with its text, as a text (kind 16), and keeps
  // it when written again as read.
  qinfotype note;
  note.type = kSrchLineText;
  note.value = bytes("the small ones");
  fmt.setqinfo(note);
  fmt.getqinfo(back);
  EXPECT_EQ(back.type, kSrchLineText);
  EXPECT_EQ(back.value, note.value);
  EXPECT_EQ(back.kind, 16);
  fmt.setqinfo(back);
  qinfotype again;
  fmt.getqinfo(again);
  EXPECT_EQ(again.value, note.value);

  // Lines 2 and 3 empty and a field line without a field: dropped on
  // saving, with the line before them kept.
  fmt.setnum(4);
  EXPECT_EQ(fmt.getfcnt(0), 4);
  EXPECT_EQ(fmt.getfcnt(1), 1);
  qinfotype nofield;
  nofield.type = kSrchLineField;
  fmt.setqinfo(nofield);
  EXPECT_EQ(fmt.save(1), 0);
  EXPECT_EQ(fmt.getfcnt(0), 1);
  fmt.setnum(2001);
  EXPECT_EQ(fmt.curline(), 0);
  // More lines than the limit: cut to one less first.
  fmt.setnum(6);
  fmt.setnum(0);
  fmt.insert(kSrchLineAnd, 4);
  EXPECT_EQ(fmt.getfcnt(0), 4);
  EXPECT_EQ(fmt.curline(), 4);
  EXPECT_EQ(fmt.get1level(), 0);
  fmt.setnum(1);
  EXPECT_EQ(fmt.get1level(), -999);
}

// Connector levels are put in order: the last connector of the smallest
// level is the root at 0, and each other one level below the connector
// that splits the lines around it; stored levels out of range are
// rewritten.
TEST_F(ShellData, SearchClassLevelsAreNormalised) {
  const stocklib s = openstock();
  ASSERT_NE(s.lib, nullptr);
  short err = 0;
  srchfmt fmt(fmtref{s.lib, newsearchclass(s.lib, "lv")}, &err);
  ASSERT_EQ(err, 0);
  const struct {
    std::vector<short> types;   // 0 a field line, 4 AND, 5 OR
    std::vector<short> levels;  // of the connectors, as stored
    std::vector<short> want;    // after normalising
  } rows[] = {
      {{0, 4, 0, 5, 0}, {0, 0}, {1, 0}},
      {{0, 5, 0, 4, 0}, {0, 1}, {0, 1}},
      {{0, 4, 0, 4, 0}, {-3, 7}, {0, 1}},
      {{0, 4, 0}, {5}, {0}},
  };
  for (const auto& r : rows) {
    fmt.clearformat();
    size_t k = 0;
    for (size_t i = 0; i < r.types.size(); ++i) {
      fmt.setnum(static_cast<short>(i + 1));
      qinfotype q;
      q.type = r.types[i] ? r.types[i] : static_cast<short>(kSrchLineCalc);
      fmt.setqinfo(q);
      if (r.types[i]) fmt.set1level(r.levels[k++]);
    }
    fmt.normalise();
    std::vector<short> got;
    for (short n = 1; n <= static_cast<short>(r.types.size()); ++n) {
      fmt.setnum(n);
      if (fmt.get1level() != -999) got.push_back(fmt.get1level());
    }
    EXPECT_EQ(got, r.want);
  }
}

// A search class made current selects, for a find with the search, the
// records its lines describe: comparisons on one field in one run join with
// OR when they are equality-like, others with AND, connectors nest by level;
// against a brute-force filter of the same records.
TEST_F(ShellData, ASearchClassSelectsWhatItsLinesDescribe) {
  const stocklib s = openstock();
  ASSERT_NE(s.lib, nullptr);
  tqchan* chan = nullptr;
  ASSERT_EQ(app->opendata(chan, nm(path("stock.df")), 1, 1, 0, nullptr), 0);
  const std::vector<std::string> names = {"bolt", "nail", "nut", "screw", "washer"};
  for (const std::string& n : names)
    ASSERT_EQ(run(s, "use main file {things}\nbegin insert\nset t_name to \"" + n + "\"\nsave records\n"), 1);
  const int32_t cls = newsearchclass(s.lib, "few");
  addvar(s.lib, s.worker, 121, "seen", kCharacter);
  const fldfnxn tname = classfield(s.lib, "things", 1);

  // A line: a comparison type (10 to 23) with its text, or a connector.
  struct ln {
    short type;
    const char* value;
  };
  using pass = std::function<bool(const std::string&)>;
  const struct {
    const char* what;
    std::vector<ln> lines;
    pass want;
  } rows[] = {
      {"no lines", {}, [](const std::string&) { return true; }},
      {"equal", {{13, "nut"}}, [](const std::string& n) { return n == "nut"; }},
      {"two equals on one field", {{13, "nut"}, {13, "bolt"}},
       [](const std::string& n) { return n == "nut" || n == "bolt"; }},
      {"from", {{10, "s"}}, [](const std::string& n) { return n >= "s"; }},
      {"from and up to", {{10, "n"}, {11, "o"}}, [](const std::string& n) { return n >= "n" && n <= "o"; }},
      {"begins or equal", {{15, "n"}, {kSrchLineOr, nullptr}, {13, "bolt"}},
       [](const std::string& n) { return n[0] == 'n' || n == "bolt"; }},
      {"(from and up to) or equal", {{10, "n"}, {kSrchLineAnd, nullptr}, {11, "o"}, {kSrchLineOr, nullptr}, {13, "washer"}},
       [](const std::string& n) { return (n >= "n" && n <= "o") || n == "washer"; }},
      {"not equal and contains", {{12, "nut"}, {kSrchLineAnd, nullptr}, {14, "a"}},
       [](const std::string& n) { return n != "nut" && n.find('a') != std::string::npos; }},
      // A text line is no connector: the two equals stay one run.
      {"a text line inside a run", {{13, "nut"}, {kSrchLineText, "the small ones"}, {13, "bolt"}},
       [](const std::string& n) { return n == "nut" || n == "bolt"; }},
      {"a calculation", {{kSrchLineCalc, "t_name='screw'"}}, [](const std::string& n) { return n == "screw"; }},
      {"a calculation with a comparison in its run", {{kSrchLineCalc, "t_name<>'nut'"}, {15, "n"}},
       [](const std::string& n) { return n == "nail"; }},
  };
  const std::string text = "set seen to \"\"\n" + methodtext::cmdname(194) + " {few}\n" + methodtext::cmdname(60) +
                           " in t_name (" + methodtext::optlabel(2627) + ")\nwhile flag true\n" +
                           "set seen to concat(seen,t_name,\",\")\n" + methodtext::cmdname(65) + "\nend while\n";
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    {
      short err = 0;
      srchfmt fmt(fmtref{s.lib, cls}, &err);
      ASSERT_EQ(err, 0);
      fmt.clearformat();
      for (size_t i = 0; i < r.lines.size(); ++i) {
        fmt.setnum(static_cast<short>(i + 1));
        qinfotype q;
        q.type = r.lines[i].type;
        if (r.lines[i].value && q.type == kSrchLineCalc) {
          fldval calc;
          const auto* t = reinterpret_cast<const uchar*>(r.lines[i].value);
          ASSERT_EQ(calc.toksetcalc(tname.loc, 1, kCsetNative, t, static_cast<int32_t>(std::strlen(r.lines[i].value))), 0);
          short kind = 0;
          uchar* p = nullptr;
          int32_t len = 0;
          hptrlock lock;
          calc.getcalc(kind, p, len, lock);
          q.value.assign(p, p + len);
          q.kind = 1;
          q.calc = 1;
        } else if (r.lines[i].value) {
          if (q.type != kSrchLineText) q.field = tname;
          q.value.assign(r.lines[i].value, r.lines[i].value + std::strlen(r.lines[i].value));
        }
        fmt.setqinfo(q);
      }
      ASSERT_EQ(fmt.save(1), 0);
    }
    std::string want;
    for (const std::string& n : names)
      if (r.want(n)) want += n + ",";
    storetext(s.lib, s.worker, 0, 0, "$construct", "use main file {things}\n" + text);
    appinst* inst = new appinst(fmtref{s.lib, s.worker}, nullptr, nullptr, 0, nullptr);
    fldval result;
    inst->construct(inst->getloc(), nullptr, 0, result, 0);
    inst->forceclose(0);
    crbtype* row = vtGetcrb(classloc(s.lib, s.worker), 121);
    ASSERT_NE(row, nullptr);
    fldval v;
    row->getfval(2, kCharacter, 0, v);
    str255 seen;
    v.getchar(seen, 0);
    EXPECT_EQ(std::string(seen.view()), want);
  }
  // The record test uses the current search class, compiled once; when a
  // method's change of the class is put back, what was compiled from the
  // other class goes with it.
  EXPECT_EQ(threadGMvars::current().srchclass.cls, cls);
  newsearchclass(s.lib, "all");
  const std::string first = "use main file {things}\n" + methodtext::cmdname(60) + " in t_name\n";
  const std::string test = methodtext::cmdname(241) + "\n";
  EXPECT_EQ(run(s, first + methodtext::cmdname(194) + " {all}\n" + test), 1);
  const fmtref few{s.lib, cls};
  uchar saved[sizeof(fmtref)];
  std::memcpy(saved, &few, sizeof saved);
  EXPECT_EQ(sqcData(locptype{}, nullptr, 194, 0, saved, sizeof saved), 0);
  EXPECT_EQ(threadGMvars::current().srchclass.cls, cls);
  EXPECT_EQ(run(s, first + test), 2);  // bolt is not what few selects
}

// Searching a list with the current search: each line gives the variables
// and fields its columns name their values in turn, so nothing the search
// reads is constant, as it may be for a find (a variable, or a field of a
// file that no data file feeds, once folded to the value it had when the
// search was built, met no line or every line); and a search class made
// current applies to the list although no find has used it yet.
TEST_F(ShellData, SearchingAListTestsEveryLineWithItsOwnValues) {
  const stocklib s = openstock();
  ASSERT_NE(s.lib, nullptr);
  for (const char* v : {"lv", "k"}) addvar(s.lib, s.worker, 121, v, kNumber);
  addvar(s.lib, s.worker, 121, "lst", kList);
  addvar(s.lib, s.worker, 121, "seen", kCharacter);
  const int32_t cls = newsearchclass(s.lib, "nuts");
  {
    short err = 0;
    srchfmt fmt(fmtref{s.lib, cls}, &err);
    ASSERT_EQ(err, 0);
    fmt.setnum(1);
    qinfotype q;
    q.type = 13;
    q.field = classfield(s.lib, "things", 1);
    q.value = {'n', 'u', 't'};
    fmt.setqinfo(q);
    ASSERT_EQ(fmt.save(1), 0);
  }
  const std::string fill =
      "set k to lst.$define(t_name,lv)\nset k to lst.$add('bolt',1)\nset k to lst.$add('nail',2)\n"
      "set k to lst.$add('nut',3)\nset k to lst.$add('',0)\nuse list lst\n";
  const std::string selected =
      "set seen to ''\nset k to 1\nwhile k<=lst.$linecount\nset seen to concat(seen,lst.[k].$selected)\n"
      "set k to k+1\nend while\n";
  // A class variable of the worker, read by name.
  auto classvalue = [&](const char* name) {
    fldval v;
    crbtype* row = vtGetcrb(classloc(s.lib, s.worker), 121);
    short n = 0;
    if (row && row->getrdef()->findname(str255(name, kCsetNative), n, 1)) row->getfval(n, 127, 255, v);
    return v;
  };
  const struct {
    const char* what;
    std::string search;
    const char* want;  // the selected mark of each line
    int32_t first;     // the line the first match makes current
  } rows[] = {
      {"a calculation on a variable", "search by calculation {lv>=2}", "0110", 2},
      {"a calculation on a field of a file no data file feeds", "search by calculation {t_name='nut'}", "0010", 3},
      {"a search class", methodtext::cmdname(194) + " {nuts}", "0010", 3},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(run(s, fill + r.search + "\nsearch list (from start, select matches)\n" + selected), 1);
    str255 seen;
    classvalue("seen").getchar(seen, 0);
    EXPECT_EQ(std::string(seen.view()), r.want);
    EXPECT_EQ(run(s, fill + r.search + "\nsearch list (from start)\nset lv to lst.$line\n"), 1);
    EXPECT_EQ(classvalue("lv").getlong(), r.first);
  }
}

// ------------------------------------------------- data file and main file dialogs

// The user of the data file dialog: the paths in order (empty: Cancel;
// none left: Cancel) and what each question showed.
struct datafileuser {
  std::vector<std::string> answers;
  size_t next = 0;
  std::vector<fileshown> shown;
};
datafileuser* gDataUser = nullptr;

bool answerdatafile(const fileshown& shown, std::string& path) {
  gDataUser->shown.push_back(shown);
  if (gDataUser->next >= gDataUser->answers.size()) return false;
  path = gDataUser->answers[gDataUser->next++];
  return !path.empty();
}

// The user of the main file dialog: what it showed, and one answer.
struct mainfileplayer {
  std::vector<std::string> lines;
  int32_t current = 0;
  mainfilechoice answer;
  std::function<void()> meanwhile;
  int shown = 0;
};
mainfileplayer* gMainUser = nullptr;

bool answermainfile(const tqfMainfile& dialog, mainfilechoice& choice) {
  ++gMainUser->shown;
  gMainUser->lines.clear();
  for (int32_t i = 1; i <= dialog.list().lineCount(); ++i) {
    std::string text;
    dialog.list().getLine(i, text);
    gMainUser->lines.push_back(text);
  }
  gMainUser->current = dialog.list().curLine();
  if (gMainUser->meanwhile) gMainUser->meanwhile();
  choice = gMainUser->answer;
  return true;
}

class ShellDialogs : public ShellData {
 protected:
  void SetUp() override {
    ShellData::SetUp();
    gDataUser = &datauser;
    gMainUser = &mainuser;
    setfileanswer(answerdatafile);
    setmainfileuser(answermainfile);
  }
  void TearDown() override {
    setfileanswer(nullptr);
    setmainfileuser(nullptr);
    gDataUser = nullptr;
    gMainUser = nullptr;
    threadGMvars::current().setcprm(fldfnxn());
    if (gstack) gstack->forceclear();
    ShellData::TearDown();
  }
  // The stock library, with its data file made and closed again.
  stocklib stockandfile() {
    const stocklib s = openstock();
    tqchan* made = nullptr;
    EXPECT_EQ(app->opendata(made, nm(path("stock.df")), 1, 1, 0, nullptr), 0);
    app->closedata(nullptr);
    return s;
  }
  void asks(std::vector<std::string> answers) {
    datauser = datafileuser{};
    datauser.answers = std::move(answers);
  }
  // A second library "other" with the file class parts, open beside the
  // stock library whose data file is then opened: the library, or nullptr
  // if either does not open.
  tqappfile* otherbesidestockdata() {
    makefilelib("other.lbs", "parts", "p_name");
    tqappfile* other = open(path("other.lbs"), "other");
    if (other == nullptr) return nullptr;
    tqchan* chan = nullptr;
    return app->opendata(chan, nm(path("stock.df")), 1, 1, 0, nullptr) == 0 ? other : nullptr;
  }
  datafileuser datauser;
  mainfileplayer mainuser;
};

// Open data file with the dialog (166): the file the user chooses opens
// under the line's internal name; a file that does not open shows why and
// the user is asked again; Cancel, or nobody to answer, opens nothing and
// clears the flag.
TEST_F(ShellDialogs, TheDataFileDialogOpensTheChosenFile) {
  const stocklib s = stockandfile();
  ASSERT_NE(s.lib, nullptr);
  const std::string text = methodtext::cmdname(166) + " {depot}\n";
  const struct {
    const char* what;
    std::vector<std::string> answers;
    int32_t stored;
    size_t asked;
  } rows[] = {
      {"chosen", {path("stock.df")}, 1, 1},
      {"after a file that does not open", {path("none/none.df"), path("stock.df")}, 1, 2},
      {"cancelled", {}, 2, 1},
      {"cancelled after a file that does not open", {path("none/none.df"), ""}, 2, 2},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    asks(r.answers);
    EXPECT_EQ(run(s, text), r.stored);
    EXPECT_EQ(dfFind("depot") != nullptr, r.stored == 1);
    ASSERT_EQ(datauser.shown.size(), r.asked);
    EXPECT_EQ(datauser.shown[0].create, 0);
    EXPECT_FALSE(datauser.shown[0].title.empty());
    EXPECT_TRUE(datauser.shown[0].failed.empty());
    if (r.asked == 2) {
      EXPECT_FALSE(datauser.shown[1].failed.empty());
    }
    app->closedata(nullptr);
  }
  // A file chosen to be made is created.
  asks({path("new.df")});
  tqchan* chan = nullptr;
  EXPECT_EQ(doChangedata(*app, chan, 1, 0, nullptr, 1), 0);
  EXPECT_NE(chan, nullptr);
  EXPECT_EQ(datauser.shown.at(0).create, 1);
  EXPECT_TRUE(std::filesystem::exists(path("new.df")));
  app->closedata(nullptr);
  // Nobody to answer: the question goes to the error stream, as Cancel.
  setfileanswer(nullptr);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run(s, text), 2);
  EXPECT_FALSE(::testing::internal::GetCapturedStderr().empty());
  EXPECT_FALSE(dfAnyopen());
}

// Prompt for a library (56): the library the user chooses opens under the
// line's text as its internal name and runs its start-up; one that does not
// open shows why and the user is asked again; Cancel, or nobody to answer,
// opens nothing, clears the flag and is no error of the command.
TEST_F(ShellDialogs, PromptForALibraryOpensTheChosenOne) {
  const std::string picked = newlib("picked.lbs", kCountRun);
  auto host = make("host.lbs");
  int32_t cls = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("asker", kCsetNative), kFmtObject, cls), 0);
  addvar(host.get(), cls, 121, "f", kNumber);
  storetext(host.get(), cls, 0, 0, "$construct", "set f to 5\n" + methodtext::cmdname(56) + " {Picked}\n" + flagto("f"));
  auto ask = [&]() {
    setrterror(0);
    appinst* inst = new appinst(fmtref{host.get(), cls}, nullptr, nullptr, 0, nullptr);
    fldval result;
    inst->construct(inst->getloc(), nullptr, 0, result, 0);
    inst->forceclose(0);
    fldval v;
    vtGetcrb(classloc(host.get(), cls), 121)->getfval(1, 127, 255, v);
    return v.getlong();
  };
  const struct {
    const char* what;
    std::vector<std::string> answers;
    int32_t flag;
    size_t asked;
  } rows[] = {
      {"chosen", {picked}, 1, 1},
      {"after one that does not open", {path("none.lbs"), picked}, 1, 2},
      {"cancelled", {}, 2, 1},
      {"cancelled after one that does not open", {path("none.lbs"), ""}, 2, 2},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    asks(r.answers);
    EXPECT_EQ(ask(), r.flag);
    EXPECT_EQ(getrterror(), 0);
    ASSERT_EQ(datauser.shown.size(), r.asked);
    EXPECT_EQ(datauser.shown[0].create, 0);
    EXPECT_FALSE(datauser.shown[0].title.empty());
    EXPECT_NE(datauser.shown[0].endings.view().find(".lbs"), std::string_view::npos);
    EXPECT_TRUE(datauser.shown[0].failed.empty());
    if (r.asked == 2) {
      EXPECT_FALSE(datauser.shown[1].failed.empty());
    }
    tqappfile* lib = app->findapp(str255("Picked", kCsetNative));
    EXPECT_EQ(lib != nullptr, r.flag == 1);
    if (lib) {
      EXPECT_EQ(ran(lib), 1);
      app->closeapp(lib, 0);
      app->sweepclosed(1);
    }
  }
  // Nobody to answer: the question goes to the error stream, as Cancel.
  setfileanswer(nullptr);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ask(), 2);
  EXPECT_FALSE(::testing::internal::GetCapturedStderr().empty());
  EXPECT_EQ(gFirstApp(), nullptr);
  host->close();
}

// While no data file is open an edit menu command first opens the
// library's default data file, else asks for one, and then runs; when the
// user cancels, the command does not run.
TEST_F(ShellDialogs, TheMenuAsksForADataFileFirst) {
  const stocklib s = stockandfile();
  ASSERT_NE(s.lib, nullptr);
  tqchan* made = nullptr;
  // The library remembers the last data file opened: one that is gone.
  ASSERT_EQ(app->opendata(made, nm(path("gone.df")), 1, 1, 0, nullptr), 0);
  app->closedata(nullptr);
  std::filesystem::remove(path("gone.df"));
  str255 nomain;
  rstr(8203, nomain);
  const struct {
    const char* what;
    std::vector<std::string> answers;
    size_t asked;
    bool runs;
  } rows[] = {
      {"cancelled", {""}, 1, false},
      {"chosen", {path("stock.df")}, 1, true},
      // stock.df is the library's default data file now.
      {"the default data file", {}, 0, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    asks(r.answers);
    EXPECT_EQ(doEdmenu(5002), 0);
    ::testing::internal::CaptureStderr();
    eventloop(nullptr);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(datauser.shown.size(), r.asked);
    EXPECT_EQ(dfAnyopen(), r.runs);
    // Next record ran only once a file was open: without a main file it
    // says so.
    EXPECT_EQ(said.find(std::string(nomain.view())) != std::string::npos, r.runs) << said;
    EXPECT_TRUE(gstack->empty());
    app->closedata(nullptr);
  }
}

// The main file dialog lists the file classes of the top library, then
// those of the other open libraries under their names, marks the main
// file's line when it is on the current data file, and sets the main file
// to the line the user accepts.
TEST_F(ShellDialogs, TheMainFileDialogSetsTheChosenClass) {
  const stocklib s = openstock();
  ASSERT_NE(s.lib, nullptr);
  tqappfile* other = otherbesidestockdata();
  ASSERT_NE(other, nullptr);
  threadGMvars& gm = threadGMvars::current();
  int32_t things = 0, parts = 0;
  fmtty type = 0;
  tqappfileStd::openstore(s.lib)->find(str255("things", kCsetNative), things, type, 1, 1);
  tqappfileStd::openstore(other)->find(str255("parts", kCsetNative), parts, type, 1, 1);
  int32_t thingsfn = 0, partsfn = 0;
  s.lib->getfn(things, thingsfn);
  other->getfn(parts, partsfn);

  ASSERT_EQ(run(s, kInsert), 1);
  const struct {
    const char* what;
    mainfilechoice answer;
    bool parts;  // the main file is parts afterwards, else things
    uchar flag;  // from 0 before
  } rows[] = {
      {"OK on the other library's class", {2, 0, tqfMainfile::kOK, 0}, true, 1},
      {"a double-click on it", {2, tqfMainfile::kCodeOpenLine, 0, tqfMainfile::kListField}, true, 1},
      {"Cancel", {2, 0, tqfMainfile::kCancel, 0}, false, 0},
      {"OK on the marked line", {0, 0, tqfMainfile::kOK, 0}, false, 1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    ASSERT_EQ(run(s, kFind), 1);
    mainuser = mainfileplayer{};
    mainuser.answer = r.answer;
    gm.flag = 0;
    EXPECT_EQ(doMainfiledialog(s.lib), 0);
    EXPECT_EQ(mainuser.lines, (std::vector<std::string>{"things", "other.parts"}));
    EXPECT_EQ(mainuser.current, 1);
    EXPECT_EQ(gm.mainfile.fn, r.parts ? partsfn : thingsfn);
    EXPECT_EQ(gm.mainfile.loc.app, r.parts ? other : s.lib);
    EXPECT_EQ(gm.flag, r.flag);
    if (r.parts) {
      EXPECT_EQ(gm.mainfile.chan, gm.curdata);
    }
  }

  // From the menu, for the top library. No line is current without a main
  // file: OK sets the flag and leaves the main file as it is.
  gm.setcprm(fldfnxn());
  mainuser = mainfileplayer{};
  mainuser.answer = {0, 0, tqfMainfile::kOK, 0};
  gm.flag = 0;
  EXPECT_EQ(doEdmenu(5010), 0);
  EXPECT_EQ(mainuser.shown, 1);
  EXPECT_EQ(mainuser.current, 0);
  EXPECT_FALSE(gm.hasmainfile());
  EXPECT_EQ(gm.flag, 1);

  // A class without a data file (data mode 2) is not listed.
  fldfnxn partsref;
  locptype at{};
  at.app = other;
  partsref.set(at, partsfn, 0);
  ASSERT_EQ(dmcSetdmd(partsref, kDmdMemory, 0), 0);
  mainuser = mainfileplayer{};
  EXPECT_EQ(doMainfiledialog(s.lib), 0);
  EXPECT_EQ(mainuser.lines, std::vector<std::string>{"things"});
  ASSERT_EQ(dmcSetdmd(partsref, kDmdReadWrite, 0), 0);

  // A line whose library closed while the dialog was open is not taken.
  ASSERT_EQ(run(s, kFind), 1);
  mainuser = mainfileplayer{};
  mainuser.answer = {2, 0, tqfMainfile::kOK, 0};
  mainuser.meanwhile = [&] { EXPECT_TRUE(app->closeapp(other, 0)); };
  EXPECT_EQ(doMainfiledialog(s.lib), 0);
  EXPECT_EQ(gm.mainfile.loc.app, s.lib);

  // Nobody to answer: it says so and closes as Cancel.
  setmainfileuser(nullptr);
  gm.flag = 0;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(doMainfiledialog(s.lib), 0);
  EXPECT_FALSE(::testing::internal::GetCapturedStderr().empty());
  EXPECT_EQ(gm.flag, 0);
  EXPECT_EQ(gm.mainfile.loc.app, s.lib);
  EXPECT_EQ(gm.mainfile.fn, thingsfn);
  EXPECT_EQ(doMainfiledialog(nullptr), kErrGnumNoLibrary);
}

// The dialog's window shows its lines with the main file's line current; a
// double click or Return opens a line, OK takes the current line, Escape
// cancels; in the program the window is the dialog's user, so keys typed
// into it choose the main file.
TEST_F(ShellDialogs, TheMainFileDialogsWindowAnswersForTheUser) {
  ASSERT_TRUE(OSvideo());
  const stocklib s = openstock();
  ASSERT_NE(s.lib, nullptr);
  tqappfile* other = otherbesidestockdata();
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(run(s, kInsert), 1);
  ASSERT_EQ(run(s, kFind), 1);
  const auto same = [](const mainfilechoice& a, const mainfilechoice& b) {
    return a.line == b.line && a.code == b.code && a.number == b.number && a.field == b.field;
  };
  SDL_Event keydown{};
  keydown.type = SDL_KEYDOWN;
  {
    tqfMainfile dialog(s.lib);
    tqfMainfileWnd w(dialog, true);
    EXPECT_EQ(w.lines(), (std::vector<std::string>{"things", "other.parts"}));
    EXPECT_EQ(w.current(), 0) << "the main file's line";
    wndevents::updateWindows();
    EXPECT_TRUE(golden::matches(w.window()->backbuffer(), "main_file_dialog", golden::tolerance{8, 60}));
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = w.window()->id();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.clicks = 2;
    const qrect row = dlgdraw::listrow(w.fieldrect(tqfMainfileWnd::kFieldList), 1, 0);
    e.button.x = row.left + 20;
    e.button.y = (row.top + row.bottom) / 2;
    w.handle(e);
    EXPECT_TRUE(w.finished());
    EXPECT_TRUE(same(w.choice(), {2, tqfMainfile::kCodeOpenLine, 0, tqfMainfile::kListField}));
  }
  const struct {
    const char* what;
    int32_t current;
    std::function<void(tqfMainfileWnd&)> act;
    mainfilechoice answer;
  } rows[] = {
      {"Escape", 1, [&](tqfMainfileWnd& w) { keydown.key.keysym.sym = SDLK_ESCAPE; w.handle(keydown); },
       {0, 0, tqfMainfile::kCancel, 0}},
      {"OK", 1, [](tqfMainfileWnd& w) { w.press(tqfMainfileWnd::kFieldOK); }, {2, 0, tqfMainfile::kOK, 0}},
      {"OK with no line current", -1, [](tqfMainfileWnd& w) { w.press(tqfMainfileWnd::kFieldOK); },
       {0, 0, tqfMainfile::kOK, 0}},
      {"Return", 0, [&](tqfMainfileWnd& w) { keydown.key.keysym.sym = SDLK_RETURN; w.handle(keydown); },
       {1, tqfMainfile::kCodeOpenLine, 0, tqfMainfile::kListField}},
      {"Cancel", 0, [](tqfMainfileWnd& w) { w.press(tqfMainfileWnd::kFieldCancel); },
       {0, 0, tqfMainfile::kCancel, 0}},
  };
  for (const auto& r : rows) {
    tqfMainfile dialog(s.lib);
    tqfMainfileWnd w(dialog, false);
    w.setcurrent(r.current);
    r.act(w);
    EXPECT_TRUE(w.finished()) << r.what;
    EXPECT_TRUE(same(w.choice(), r.answer)) << r.what;
  }
  // Its loop takes the keys typed into it: Down, then Return.
  for (SDL_Keycode k : {SDLK_DOWN, SDLK_RETURN}) {
    keydown.key.keysym.sym = k;
    SDL_PushEvent(&keydown);
  }
  {
    tqfMainfile dialog(s.lib);
    tqfMainfileWnd w(dialog, true);
    EXPECT_TRUE(same(w.run(), {2, tqfMainfile::kCodeOpenLine, 0, tqfMainfile::kListField}));
  }
  // The program's user shows the window only on a real display: offscreen
  // nobody can answer, and the dialog closes as Cancel.
  threadGMvars& gm = threadGMvars::current();
  setmainfileuser(answermainfilewindow);
  gm.flag = 0;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(doMainfiledialog(s.lib), 0);
  EXPECT_FALSE(::testing::internal::GetCapturedStderr().empty());
  setmainfileuser(answermainfile);
  EXPECT_EQ(gm.flag, 0);
  EXPECT_EQ(gm.mainfile.loc.app, s.lib);
}

// A class bound fixed to one data file is the main file on that file when
// another is current: the dialog does not mark its line, and accepted it
// names the fixed file, so that closing the current data file leaves the
// main file, which still finds the fixed file's record. Before, the main
// file named the current data file: its line was marked, and closing that
// file dropped the main file.
TEST_F(ShellDialogs, TheMainFileDialogKeepsAClassBoundFixedOnItsFile) {
  const stocklib s = openstock();
  ASSERT_NE(s.lib, nullptr);
  tqchan* first = nullptr;
  ASSERT_EQ(app->opendata(first, nm(path("stock.df")), 1, 1, 0, nullptr), 0);
  ASSERT_EQ(run(s, kInsert), 1);
  ASSERT_NE(run(s, "bind files fixed {things}\n"), 0);
  tqchan* second = nullptr;
  ASSERT_EQ(app->opendata(second, nm(path("second.df")), 1, 0, 0, nullptr), 0);
  threadGMvars& gm = threadGMvars::current();
  ASSERT_EQ(gm.curdata, second);
  gm.setcprm(fldfnxn());
  mainuser = mainfileplayer{};
  mainuser.answer = {1, 0, tqfMainfile::kOK, 0};
  ASSERT_EQ(doMainfiledialog(s.lib), 0);
  ASSERT_TRUE(gm.hasmainfile());
  EXPECT_EQ(gm.mainfile.chan, first);
  // Chosen again, its line is not marked: the current data file is the
  // other one.
  mainuser = mainfileplayer{};
  mainuser.answer = {0, 0, tqfMainfile::kCancel, 0};
  ASSERT_EQ(doMainfiledialog(s.lib), 0);
  EXPECT_EQ(mainuser.current, 0);
  app->closedata(second);
  ASSERT_TRUE(gm.hasmainfile());
  EXPECT_EQ(run(s, "find first t_name\n"), 1);
  app->closedata(first);
}

// A class bound fixed to one data file stays the main file on that file
// when it is made the main file while another data file is current, and
// when another data file becomes current after: closing the other file
// leaves the main file, which still finds the fixed file's record. Before,
// closing the current data file, which the main file is named on both ways,
// dropped it (the find stopped the method: there was no main file).
TEST_F(ShellDialogs, AMainFileBoundFixedStaysOnItsFileWhicheverIsCurrent) {
  const stocklib s = openstock();
  ASSERT_NE(s.lib, nullptr);
  tqchan* first = nullptr;
  ASSERT_EQ(app->opendata(first, nm(path("stock.df")), 1, 1, 0, nullptr), 0);
  ASSERT_EQ(run(s, kInsert), 1);
  ASSERT_NE(run(s, "bind files fixed {things}\n"), 0);
  std::string name;
  ASSERT_TRUE(dfName(first, name));
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"named while the other is current", "use main file {things}\n"},
      {"the other made current after",
       "set current data file {" + name + "}\nuse main file {things}\nset current data file {second}\n"},
  };
  const str255 secondname("second", kCsetNative);
  for (const auto& c : cases) {
    tqchan* second = nullptr;
    const uchar create = &c == cases ? 1 : 0;
    ASSERT_EQ(app->opendata(second, nm(path("second.df")), create, 0, 0, &secondname), 0);
    ASSERT_EQ(threadGMvars::current().curdata, second);
    threadGMvars::current().setcprm(fldfnxn());
    EXPECT_EQ(run(s, c.text + "close data file {second}\nfind first t_name\n"), 1)
        << c.what << ": " << threadGMvars::current().errtext.view();
    EXPECT_FALSE(dmcIsvalid(second)) << c.what;
  }
  app->closedata(first);
}

// ---------------------------------------------------------------- start-up

// Application objects that do not end in the reverse order of their making
// (the program's own object made on first use while another exists) leave
// the machine object, the shell, the runtime layer and the service of
// numbered commands that were there before them, never one that has gone;
// the cursor hook each put in goes with the last of them.
TEST_F(Shell, ApplicationObjectsEndingOutOfOrderLeaveTheMachineBeforeThem) {
  xmachine* const before = &gxmachine();
  // The window layer without a hook when the first of them is made.
  const cursorhook hookbefore = WNDcanSetCursor;
  WNDcanSetCursor = nullptr;
  qappn* const shellbefore = qappn::shell();
  qrtime* const runtimebefore = &grtime();
  gnumservice* const gnumbefore = &gnumsvc();
  auto first = std::make_unique<qmain>();
  auto second = std::make_unique<qmain>();
  auto third = std::make_unique<qmain>();
  gnumservice* const thirds = &gnumsvc();
  EXPECT_NE(thirds, gnumbefore);
  EXPECT_EQ(&gxmachine(), static_cast<xmachine*>(third.get()));
  EXPECT_EQ(qappn::shell(), third.get());
  EXPECT_EQ(&grtime(), third.get());
  second.reset();  // the middle one
  EXPECT_EQ(&gxmachine(), static_cast<xmachine*>(third.get()));
  EXPECT_EQ(qappn::shell(), third.get());
  EXPECT_EQ(&grtime(), third.get());
  EXPECT_EQ(&gnumsvc(), thirds);
  first.reset();
  EXPECT_EQ(&gxmachine(), static_cast<xmachine*>(third.get()));
  EXPECT_EQ(qappn::shell(), third.get());
  EXPECT_EQ(&grtime(), third.get());
  EXPECT_EQ(&gnumsvc(), thirds);
  EXPECT_EQ(WNDcanSetCursor, &qbase::gStartupSetCursor) << "the last one made is not started yet";
  third.reset();
  EXPECT_EQ(WNDcanSetCursor, nullptr);
  WNDcanSetCursor = hookbefore;
  EXPECT_EQ(&gxmachine(), before);
  EXPECT_EQ(qappn::shell(), shellbefore);
  EXPECT_EQ(&grtime(), runtimebefore);
  EXPECT_EQ(&gnumsvc(), gnumbefore);
}

TEST_F(Shell, StartupRunsItsStepsInOrderAndStopsAtAMissingRequiredFile) {
  enginetest::progfolder folder("shellstart");
  std::filesystem::create_directories(folder.dir / "etc");
  {
    std::ofstream(folder.dir / "etc" / "have.txt") << "x";
  }
  struct row {
    std::vector<std::string> required;
    const char* settings;  // the settings file's bytes (null: leave it)
    int16_t code;
    int16_t laststep;
  };
  const row rows[] = {
      {{}, nullptr, 0, 30},
      {{"etc~have.txt"}, nullptr, 0, 30},
      // A damaged settings file is reported and the defaults are used.
      {{}, "not a settings file", 0, 30},
      {{"etc~have.txt", "etc~none.txt", "never~read.txt"}, nullptr, 1, 5},
  };
  for (const row& r : rows) {
    if (r.settings) std::ofstream(folder.settings(), std::ios::binary | std::ios::trunc) << r.settings;
    qappn starter;
    // The application object is the program's one machine object.
    EXPECT_EQ(&gxmachine(), static_cast<xmachine*>(&starter));
    starter.setrequiredreader([&](int32_t n, strxxx& s) {
      const size_t i = static_cast<size_t>(n - 4451);
      s.set(i < r.required.size() ? r.required[i].c_str() : "", kCsetNative);
    });
    StartParms parms;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(starter.Start(parms), r.code);
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::vector<startstep>& steps = starter.startsteps();
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back().number, r.laststep);
    for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i].number, static_cast<int16_t>(i + 1));
    if (r.code) {
      EXPECT_EQ(steps.back().state, stepstate::failed);
      EXPECT_EQ(::WNDcanSetCursor, &qbase::gStartupSetCursor);
      // Exactly one message, naming the missing file.
      EXPECT_NE(said.find("etc~none.txt"), std::string::npos) << said;
      EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    } else {
      if (r.settings) {
        EXPECT_NE(said.find("zemra.cfg"), std::string::npos) << said;
      }
      // What ran and what this build leaves out.
      std::vector<int16_t> ran;
      for (const startstep& s : steps)
        if (s.state == stepstate::ran) ran.push_back(s.number);
      EXPECT_EQ(ran, (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21, 23, 25, 26, 27, 28, 30}));
      // No port in the preferences: nothing listens.
      EXPECT_FALSE(COMMhasListener());
      // Web services are on: their notices reach the server task.
      EXPECT_EQ(tqcWSSnotif::smServerFlag, 1);
      EXPECT_NE(tqcWSSnotif::smRunOnServer, nullptr);
      tqcWSSnotif::smServerFlag = 0;
      tqcWSSnotif::smRunOnServer = nullptr;
      EXPECT_EQ(::WNDcanSetCursor, &qbase::gFLDcanSetCursor);
      // Step 20 left the first-libraries command on gstack.
      ASSERT_NE(gstack->top(), nullptr);
      EXPECT_EQ(gstack->top()->kind, kCmdGnum);
      gstack->forceclear();
    }
  }
}

// Start-up queues the library files of the externals' start-up folder, in
// name order, to open as start-up libraries, and loads the component
// libraries of the component folder.
TEST_F(Shell, StartupQueuesTheStartupFolderAndLoadsTheComponentFolder) {
  namespace fs = std::filesystem;
  enginetest::progfolder folder("shellplugins");
  fs::create_directories(folder.dir / "startup");
  fs::copy_file(newlib("st2.lbs"), folder.dir / "startup" / "st2.lbs");
  fs::copy_file(newlib("st1.LBS"), folder.dir / "startup" / "st1.LBS");
  std::ofstream(folder.dir / "startup" / "notes.txt") << "not a library";
  const fs::path bundle = folder.dir / "components" / "a.comp";
  fs::create_directories(bundle);
  fs::copy_file(fs::path(ZEMRA_TEST_COMPONENTS) / "testcomp_alpha.so", bundle / "a.so");
  std::ofstream(bundle / "Localizable.strings") << "COMP_RES_31000 = testentry\n";
  firstappndone = 0;
  const int32_t before = queuedapps();
  {
    qappn starter;
    starter.setrequiredreader([](int32_t, strxxx& s) { s.clear(); });
    StartParms parms;
    ASSERT_EQ(starter.Start(parms), 0);
    EXPECT_EQ(starter.startsteps().at(25).state, stepstate::ran);
    EXPECT_EQ(starter.startsteps().at(26).state, stepstate::ran);
    // The manager the start made lasts as long as the object.
    ASSERT_NE(gEXTCompManager, nullptr);
    EXTCompItem* alpha = gEXTCompManager->find("alpha", 1, 0, 0);
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->filename(), "a.comp");
    EXPECT_EQ(alpha->next(), nullptr);
    COMMstopServer();
    gstack->forceclear();
  }
  EXPECT_EQ(gEXTCompManager, nullptr);
  EXPECT_EQ(queuedapps(), before + 2);
  // The queue opens them in name order.
  while (queuedapps() > before) doFirstappn(*app);
  EXPECT_EQ(names(), (std::vector<std::string>{"st1", "st2"}));
  while (gFirstApp()) app->closeapp(gFirstApp(), 0);
  firstappndone = 0;
}

// Start-up takes the window resources from the resources folder beside the
// program, where the start-up pictures are: a window opens from its
// DIALOG<n>.zwr there, and one that is not there opens nothing.
TEST_F(Shell, StartupFindsTheWindowResourcesBesideTheProgram) {
  namespace fs = std::filesystem;
  enginetest::progfolder folder("shellwndres");
  fs::create_directories(folder.dir / "resources");
  WNDresourceControl d;
  d.bounds = qrect{40, 60, 239, 459};
  d.title = "Find+2010~Find and Replace";
  const std::vector<uint8_t> bytes = WNDwriteResource(d, 0, 0);
  std::ofstream(folder.dir / "resources" / "DIALOG4020.zwr", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  const std::string before = WNDresource::folder();
  WNDresource::setFolder(std::string());
  {
    qappn starter;
    starter.setrequiredreader([](int32_t, strxxx& s) { s.clear(); });
    StartParms parms;
    ASSERT_EQ(starter.Start(parms), 0);
    EXPECT_EQ(WNDresource::folder(), (folder.dir / "resources").string());
    std::unique_ptr<tqwnd> w(tqwnd::fromResource(nullptr, 4020));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->gettitle(), "Find and Replace");
    EXPECT_EQ(w->resNum, 4020);
    EXPECT_EQ(tqwnd::fromResource(nullptr, 4021), nullptr);
    w.reset();
    COMMstopServer();
    gstack->forceclear();
  }
  WNDresource::setFolder(before);
}

// Start-up makes the localisation data the built-in language's, reads
// whether methods' diagnostic messages reach the trace log from the
// configuration store, and gives help its default font.
TEST_F(Shell, StartupReadsTheTraceSettingAndSetsTheLanguageAndHelpFont) {
  enginetest::progfolder folder("shellloc");
  for (const int32_t diagnostics : {1, 0}) {
    ASSERT_EQ(CFGinitialise(), 0);
    CFGsetConfigLong(cfgDebuggerOptions, 1002, diagnostics);
    ASSERT_EQ(CFGsave(), 0);
    qappn starter;
    starter.setrequiredreader([](int32_t, strxxx& s) { s.clear(); });
    StartParms parms;
    ASSERT_EQ(starter.Start(parms), 0);
    EXPECT_EQ(qdebugger::logsDiagnosticMessages(), diagnostics != 0);
    str255 language;
    gLOCdata().getCurrentLanguage(language);
    str255 builtin;
    rstr(29501, builtin);
    ASSERT_FALSE(builtin.empty());
    EXPECT_EQ(language.view(), builtin.view());
    // No language data were read: nothing can be chosen for the next start.
    EXPECT_EQ(gLOCdata().setLanguage(language), kErrLocNotLoaded);
    gLOCdata().getNewLanguage(language);
    EXPECT_TRUE(language.empty());
    str255 font;
    gHLPdata().getHelpFontAndSize(font);
    str255 fonttext;
    rstr(29000, fonttext);
    EXPECT_EQ(font.view(), fonttext.view());
    COMMstopServer();
    gstack->forceclear();
  }
}

// The text layout kept in the configuration reaches the main stack's
// destination when start-up restores it, not only once a method sets a
// preference: the character width, line height, page length and width
// and the three layout switches.
TEST_F(Shell, StartupGivesTheDestinationTheStoredTextLayout) {
  enginetest::progfolder folder("shelllayout");
  const rtprintparms savedparms = qrtime::printparms;
  const PRIdestParmStruct saveddest = gPriCurDest();
  ASSERT_EQ(CFGinitialise(), 0);
  CFGsetConfigLong(cfgPrintDestination, 1001, 2116);
  CFGsetConfigLong(cfgPrintDestination, 1002, 5000);
  CFGsetConfigLong(cfgPrintDestination, 1003, 40);
  CFGsetConfigLong(cfgPrintDestination, 1004, 60);
  CFGsetConfigLong(cfgPrintDestination, 1005, 2 | 4);  // page length and form feed, no page width
  PRIdestParmStruct& d = gPriCurDest();
  d.mFlags = PRIdestParmStruct::kLimitLine;
  qrtime::printparms.restore(d);
  EXPECT_EQ(d.mCharWidth, 2116);
  EXPECT_EQ(d.mLineHeight, 5000);
  EXPECT_EQ(d.mLinesPerPage, 40);
  EXPECT_EQ(d.mCharsPerLine, 60);
  EXPECT_EQ(d.mFlags & (PRIdestParmStruct::kPaged | PRIdestParmStruct::kFormFeed | PRIdestParmStruct::kLimitLine),
            PRIdestParmStruct::kPaged | PRIdestParmStruct::kFormFeed);
  EXPECT_EQ(qrtime::printparms.pagelength, 40);
  qrtime::printparms = savedparms;
  gPriCurDest() = saveddest;
}

// A help font's text: the name before a ";" after its first character and
// the size after it, else the whole text in the default size; an empty name
// is no font and the font stays.
TEST(Help, FontTextsGiveTheNameAndSize) {
  struct row {
    const char* text;
    const char* name;
    int size;
  } rows[] = {{"Serif;14", "Serif", 14}, {"Mono", "Mono", 8}, {";12", ";12", 8}, {"A;", "A", 0}};
  for (const row& r : rows) {
    HLPfont font;
    tqhelp::extractFontAndSize(str255(r.text, kCsetNative), font);
    EXPECT_EQ(font.name.view(), r.name) << r.text;
    EXPECT_EQ(font.size, r.size) << r.text;
  }
  tqhelp help;
  HLPfont font;
  tqhelp::extractFontAndSize(str255("Serif;14", kCsetNative), font);
  help.setHelpFont(font);
  help.setHelpFont(HLPfont{});
  str255 text;
  help.getHelpFontAndSize(text);
  EXPECT_EQ(text.view(), "Serif;14");
}

// Start-up remembers the working area; in development mode it opens the
// start-up window centred in it, whose progress bar counts the entries of
// the component folders; runtime-only it opens none.
TEST_F(Shell, StartupShowsTheStartupWindowInDevelopmentModeOnly) {
  enginetest::progfolder folder("shellcopyright");
  for (const char* name : {"components/a", "components/b", "components/c", "components2/d", "components2/e"}) {
    std::filesystem::create_directories((folder.dir / name).parent_path());
    std::ofstream(folder.dir / name) << "x";
  }
  // A strip docked at the bottom: the working area is 40 pixels shorter,
  // and 2 more for the docked edge.
  const int32_t strip = GDIrestrictScreenRect(2, 40);
  const uchar mode = rtflag0;
  for (const uchar runtimeonly : {1, 0}) {
    SCOPED_TRACE(static_cast<int>(runtimeonly));
    rtflag0 = runtimeonly;
    {
      qappn starter;
      starter.setrequiredreader([](int32_t, strxxx& s) { s.clear(); });
      StartParms parms;
      ::testing::internal::CaptureStderr();
      EXPECT_EQ(starter.Start(parms), 0);
      ::testing::internal::GetCapturedStderr();
      const std::vector<startstep>& steps = starter.startsteps();
      ASSERT_GE(steps.size(), 25u);
      EXPECT_EQ(steps[22].state, stepstate::ran);
      EXPECT_EQ(steps[23].state, runtimeonly ? stepstate::skipped : stepstate::ran);
      EXPECT_EQ(steps[24].state, stepstate::ran);
      const qrect& area = tqwnd::smCurrentWorkingRect;
      EXPECT_EQ(area.top, 0);
      EXPECT_EQ(area.left, 0);
      EXPECT_EQ(area.bottom, kDefaultScreenHeight - 1 - 40 - 2);
      EXPECT_EQ(area.right, kDefaultScreenWidth - 1);
      // In development mode a library browser is queued to open, before the
      // first libraries, whose windows then come in front of it.
      EXPECT_EQ(gstack->containsGnum(kGnumLibraryBrowser), runtimeonly == 0);
      std::vector<int32_t> numbers;
      for (tqcmd* c = gstack->top(); c; c = c->next)
        if (auto* g = dynamic_cast<tqcGnum*>(c)) numbers.push_back(g->number);
      const auto at = [&](int32_t n) { return std::find(numbers.begin(), numbers.end(), n) - numbers.begin(); };
      if (!runtimeonly) {
        EXPECT_LT(at(kGnumLibraryBrowser), at(kGnumFirstLibraries));
      }
      tqfCopyright* shown = tqfCopyright::find();
      if (runtimeonly) {
        EXPECT_EQ(shown, nullptr);
      } else {
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(tqwnd::topWindow(), shown->getwnd());
        qrect r;
        shown->getwnd()->getwrect(r);
        // A missing picture is 100 by 100; the content 3 pixels larger.
        EXPECT_EQ(r.top, (area.bottom + 1) / 2 - 50);
        EXPECT_EQ(r.left, (area.right + 1) / 2 - 50);
        EXPECT_EQ(r.bottom - r.top, 102);
        EXPECT_EQ(r.right - r.left, 102);
        EXPECT_EQ(shown->total(), 5);
        EXPECT_EQ(shown->position(), 0);
        for (int i = 0; i < 7; ++i) doUpdateStartupProgress(nullptr, nullptr, nullptr);
        EXPECT_EQ(shown->position(), 5);
        // Asked again it comes to the front; no second one opens.
        EXPECT_EQ(doCopyright(1), 0);
        EXPECT_EQ(tqwnd::count(), 1);
        // Start-up finished: the window closes.
        tqcEv done(kEvStarted, nullptr);
        tqcmd* next = nullptr;
        grtime().send(&done, next);
        EXPECT_EQ(tqfCopyright::find(), nullptr);
        EXPECT_EQ(tqwnd::count(), 0);
      }
      COMMstopServer();
      gstack->forceclear();
    }
  }
  rtflag0 = mode;
  GDIrestrictScreenRect(2, strip);
  // Without the window nothing counts or closes.
  doStartupProgress();
  doEndStartupProgress();
  EXPECT_EQ(tqwnd::count(), 0);
}

// An application object that ends before its start-up has finished takes
// the start-up window and the managers its start made with it, so that
// nothing of a start that was left stays for the objects after it.
TEST_F(Shell, AnUnfinishedStartEndsWithItsObject) {
  enginetest::progfolder folder("shellunfinished");
  const bool toolbarsbefore = gTLBmanager != nullptr;
  const uchar mode = rtflag0;
  rtflag0 = 0;
  {
    qappn starter;
    starter.setrequiredreader([](int32_t, strxxx& s) { s.clear(); });
    StartParms parms;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(starter.Start(parms), 0);
    ::testing::internal::GetCapturedStderr();
    EXPECT_NE(tqfCopyright::find(), nullptr);
    EXPECT_NE(gTLBmanager, nullptr);
    EXPECT_NE(gEXTCompManager, nullptr);
    EXPECT_NE(gCSTlibrary, nullptr);
    COMMstopServer();
    gstack->forceclear();
  }
  rtflag0 = mode;
  EXPECT_EQ(tqfCopyright::find(), nullptr);
  EXPECT_EQ(tqwnd::count(), 0);
  EXPECT_EQ(gTLBmanager != nullptr, toolbarsbefore);
  EXPECT_EQ(gEXTCompManager, nullptr);
  EXPECT_EQ(gCSTlibrary, nullptr);
}

// After start-up, while a pop-up tracks the mouse, the cursor stays as it
// is over a window instance, a window of kind 800 or 3000, a tool tip, and
// when no window is open; other windows let fields set it.
TEST_F(Shell, TheCursorHookAsksTheTopWindowWhileAPopupTracks) {
  app->tracking = 1;
  EXPECT_EQ(qbase::gFLDcanSetCursor(), 0);
  const struct {
    int32_t gnum;
    uchar answer;
  } cases[] = {{700, 0}, {800, 0}, {3000, 0}, {10151, 0}, {28998, 1}, {400, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gnum);
    tqwnd window(nullptr, qrect{0, 0, 10, 10}, 0, 0);
    window.gnum = c.gnum;
    window.tofront(1, 1);
    EXPECT_EQ(qbase::gFLDcanSetCursor(), c.answer);
    app->tracking = 0;
    EXPECT_EQ(qbase::gFLDcanSetCursor(), 1);
    app->tracking = 1;
  }
  app->tracking = 0;
}

// The IDE point size reads as the IDE's default size on a store that has
// none, never the record's empty 0; a stored size is kept.
TEST_F(Shell, StartupGivesThePointSizeItsDefault) {
  enginetest::progfolder folder("shellpoints");
  for (const int32_t stored : {0, 20}) {
    ASSERT_EQ(CFGinitialise(), 0);
    if (stored) CFGsetConfigLong(cfgPrefs, cfgPrefIdeFontSize, stored);
    ASSERT_EQ(CFGsave(), 0);
    qappn starter;
    starter.setrequiredreader([](int32_t, strxxx& s) { s.clear(); });
    StartParms parms;
    EXPECT_EQ(starter.Start(parms), 0);
    EXPECT_EQ(starter.prefs.getLong(cfgPrefIdeFontSize), stored ? stored : kDefaultIDEPointSize);
    COMMstopServer();
    gstack->forceclear();
  }
}

// The focus border option is on unless the store turns it off.
TEST_F(Shell, StartupTakesTheFocusBorderOption) {
  enginetest::progfolder folder("shellfocus");
  for (const int32_t stored : {-1, 0, 1}) {
    ASSERT_EQ(CFGinitialise(), 0);
    if (stored >= 0) CFGsetConfigLong(cfgPrefs, cfgPrefFocusBorder, stored);
    ASSERT_EQ(CFGsave(), 0);
    tqfld::smFocusBorderOn = stored == 0 ? 1 : 0;
    qappn starter;
    starter.setrequiredreader([](int32_t, strxxx& s) { s.clear(); });
    StartParms parms;
    EXPECT_EQ(starter.Start(parms), 0);
    EXPECT_EQ(tqfld::smFocusBorderOn, stored == 0 ? 0 : 1) << stored;
    COMMstopServer();
    gstack->forceclear();
  }
  tqfld::smFocusBorderOn = 0;
}

// Start-up starts the web server on the port its preferences give, bound to
// the loopback address when they name none; a port that cannot be bound
// leaves its error and start-up goes on.
TEST_F(Shell, StartupStartsTheWebServerOnThePreferencesPort) {
  enginetest::progfolder folder("shellweb");
  // A free port of this machine.
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  socklen_t len = sizeof at;
  ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&at), &len), 0);
  const int port = ntohs(at.sin_port);
  // Pass 0: the probe still holds the port; 1: it is free; 2: no port.
  for (int pass = 0; pass < 3; ++pass) {
    const std::string text = pass == 2 ? "" : std::to_string(port);
    if (pass == 1) ::close(probe);
    ASSERT_EQ(CFGinitialise(), 0);
    CFGsetConfigString(cfgPrefs, cfgPrefWebPort, str255(text.c_str(), kCsetNative));
    ASSERT_EQ(CFGsave(), 0);
    qappn starter;
    starter.setrequiredreader([](int32_t, strxxx& s) { s.clear(); });
    StartParms parms;
    EXPECT_EQ(starter.Start(parms), 0) << pass;
    EXPECT_EQ(starter.startsteps().at(18).state, stepstate::ran);
    std::string address;
    int bound = 0;
    EXPECT_EQ(COMMlistenerAddress(address, bound), pass == 1) << pass;
    if (pass == 0) {
      EXPECT_NE(COMMlastBindError(), 0);
    }
    if (pass == 1) {
      EXPECT_EQ(address, "127.0.0.1");
      EXPECT_EQ(bound, port);
    }
    COMMstopServer();
    gstack->forceclear();
  }
}

}  // namespace
