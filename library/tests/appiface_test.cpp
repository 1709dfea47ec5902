// The library interface over a library file: its operations reached through
// tqappfile and read back after reopening, the refusals of a library held
// only in memory, closing (canclose, trytoclose), the temporary table
// class, the icon library, file numbers and data modes, and what class
// references answer about names, privacy and Quorvel classes.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/text/machine.h"
#include "core/util/handle.h"
#include "core/util/resources.h"
#include "data/dmclient.h"
#include "data/vartables.h"
#include "engine/method/gnum.h"
#include "engine/method/libshell.h"
#include "engine/notation/compsvc.h"
#include "engine/notation/tqiappfile.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "library/appfmt.h"
#include "library/appstartup.h"
#include "library/filefmt.h"
#include "library/instance.h"
#include "library/tests/instfixture.h"

namespace libtest {
namespace {

str255 s(const std::string& text) { return str255(text.c_str(), kCsetNative); }
std::string text(const strxxx& t) { return std::string(t.view()); }
std::string sep() { return std::string(1, static_cast<char>(sepch)); }

appinst* newinst(const fmtref& cls, appinst* task = nullptr) { return new appinst(cls, nullptr, nullptr, 0, task); }

class session : public appservice {
 public:
  bool development = true;
  bool quorvel = false;
  bool isdevelopment() override { return development; }
  bool isquorvel() override { return quorvel; }
};

class LibraryInterface : public InstFixture {
 protected:
  void TearDown() override {
    setappservice(nullptr);
    tqappfile::settaskchecking(true);
    InstFixture::TearDown();
  }
  // A file class with one integer field and a stored data mode.
  int32_t fileclass(tqappfile* app, const std::string& name, dmdtype mode) {
    int32_t n = 0;
    EXPECT_EQ(app->insert(s(name), kFmtFile, n), 0);
    short err = 0;
    filefmt fmt(fmtref{app, n}, &err);
    EXPECT_EQ(err, 0);
    finfotype f;
    f.type = kInteger;
    fmt.setnum(1);
    fmt.setname(s(name.substr(0, 2) + "_no"));
    fmt.setfinfo(f);
    fmt.setfilemode(mode);
    EXPECT_EQ(fmt.save(1), 0);
    return n;
  }
};

TEST_F(LibraryInterface, OperationsReachTheStoreAndSurviveReopening) {
  tqappfile* app = lib.get();
  int32_t win = 0, file = 0;
  ASSERT_EQ(app->insert(s("invoices"), kFmtWindow, win), 0);
  ASSERT_EQ(app->insert(s("accounts"), kFmtFile, file), 0);
  EXPECT_GE(win, 256);
  EXPECT_TRUE(file >= 1 && file <= 99);
  int32_t twin = -1;
  EXPECT_EQ(app->insert(s("invoices"), kFmtMenu, twin), kErrClassNameUsed);
  EXPECT_EQ(twin, 0);
  ASSERT_EQ(app->setname(win, s("bills")), 0);
  ASSERT_EQ(app->setdesc(win, s("what is owed")), 0);
  ASSERT_EQ(app->setflag(win, 0x20), 0);
  fldval item;
  item.setchar(s("pictures"), 0);
  ASSERT_EQ(app->setmisc(47, item, 1), 0);
  ASSERT_EQ(app->setuname(1, s("opensesame")), 0);

  // Listing: every class, then one type only.
  std::set<int32_t> all;
  fmtty type = 0;
  for (int32_t n = 0; app->next(n, nullptr, type, 1, 0);) all.insert(n);
  EXPECT_TRUE(all.count(win) && all.count(file));
  str255 name;
  int32_t n = 0;
  ASSERT_TRUE(app->next(n, kFmtFile, &name, 1, 0));
  EXPECT_EQ(n, file);
  EXPECT_EQ(text(name), "accounts");
  EXPECT_FALSE(app->next(n, kFmtFile, &name, 1, 0));

  ASSERT_EQ(app->close(), 0);
  ASSERT_EQ(openlib(*lib, "shop.lib"), 0);
  int32_t found = 0;
  ASSERT_TRUE(app->find(s("bills"), found, type, 1, 0));
  EXPECT_EQ(found, win);
  EXPECT_EQ(type, kFmtWindow);
  app->getname(win, name);
  EXPECT_EQ(text(name), "bills");
  app->getdesc(win, name);
  EXPECT_EQ(text(name), "what is owed");
  EXPECT_EQ(app->getflag(win), 0x20);
  int32_t fn = -1;
  app->getfn(file, fn);
  EXPECT_EQ(fn, file);
  app->getfn(win, fn);
  EXPECT_EQ(fn, 0);
  ASSERT_EQ(app->getmisc(47, item), 0);
  EXPECT_EQ(textval(item), "pictures");
  // The password is kept hashed: only whether one is set comes back.
  str15 password;
  uchar isset = 0;
  ASSERT_EQ(app->getuname(1, password, &isset), 0);
  EXPECT_TRUE(password.empty());
  EXPECT_EQ(isset, 1);
  ASSERT_EQ(app->deleet(win), 0);
  EXPECT_FALSE(app->isvalid(win));
}

TEST_F(LibraryInterface, ALibraryHeldOnlyInMemoryRefusesWhatNeedsAStore) {
  tqappfile mem;
  int32_t n = 7;
  EXPECT_EQ(mem.insert(s("x"), kFmtWindow, n), tqappfile::kErrNoStore);
  EXPECT_EQ(n, 0);
  fldval v;
  v.setchar(s("kept"), 0);
  EXPECT_EQ(mem.setmisc(47, v, 1), tqappfile::kErrNoStore);
  EXPECT_EQ(mem.getmisc(47, v), tqappfile::kErrNoStore);
  EXPECT_EQ(textval(v), "");
  std::shared_ptr<crbtype> row;
  EXPECT_EQ(mem.load(256, row, 0), tqappfile::kErrNoStore);
  EXPECT_EQ(row, nullptr);
  EXPECT_EQ(mem.setuname(1, s("pw")), tqappfile::kErrNoStore);
  EXPECT_EQ(mem.setname(1, s("y")), tqappfile::kErrNoStore);
  fmtref temp;
  mem.getTempTableClass(temp);
  EXPECT_EQ(temp.app, nullptr);
  EXPECT_EQ(temp.cls, 0);
}

TEST_F(LibraryInterface, CanCloseHonoursForceAndPrivateTasksAndAsksInstances) {
  const fmtref job = addclass("job", kFmtTask);
  const fmtref win = addclass("win", kFmtWindow);
  addvar(win, 121, "answer");
  method(win, "$canclose", "Return answer");
  setclassnum(win, "answer", 0);
  auto other = make("other.lib");
  int32_t boss = 0;
  ASSERT_EQ(other->insert(s("boss"), kFmtTask, boss), 0);
  appinst* mytask = newinst(job);
  appinst* foreign = newinst(fmtref{other.get(), boss});
  tqappfile* app = lib.get();

  // Without instances of the class that refuses.
  EXPECT_TRUE(app->canclose(nullptr, 0));
  app->setcannotclose(true);
  EXPECT_FALSE(app->canclose(nullptr, 0));
  EXPECT_TRUE(app->canclose(nullptr, 1));
  app->setcannotclose(false);
  app->setprivate(mytask);
  EXPECT_FALSE(app->canclose(foreign, 0));
  EXPECT_TRUE(app->canclose(mytask, 0));
  EXPECT_TRUE(app->canclose(foreign, 1));
  tqappfile::settaskchecking(false);
  EXPECT_TRUE(app->canclose(foreign, 0));
  tqappfile::settaskchecking(true);
  app->setprivate(nullptr);

  // A window of a task of this library is the task's to close: not asked.
  appinst* owned = newinst(win, mytask);
  EXPECT_TRUE(app->canclose(nullptr, 0));
  // A window of another library's task is asked, even when forced.
  appinst* visitor = newinst(win, foreign);
  EXPECT_FALSE(app->canclose(nullptr, 0));
  EXPECT_FALSE(app->canclose(nullptr, 1));
  setclassnum(win, "answer", 1);
  EXPECT_TRUE(app->canclose(nullptr, 1));
  visitor->forceclose(0);
  owned->forceclose(0);
  foreign->forceclose(0);
  ASSERT_EQ(other->close(), 0);
}

TEST_F(LibraryInterface, ALibraryMarkedToCloseGoesWithItsLastInstance) {
  tqappfileStd* spare = make("spare.lib").release();
  int32_t pane = 0;
  ASSERT_EQ(spare->insert(s("pane"), kFmtWindow, pane), 0);
  appinst* inst = newinst(fmtref{spare, pane});
  EXPECT_FALSE(spare->trytoclose(0));  // not marked
  EXPECT_FALSE(spare->getclosepending());
  EXPECT_FALSE(spare->trytoclose(1));  // an instance is left
  EXPECT_TRUE(spare->getclosepending());
  EXPECT_TRUE(tqappfile::isvalid(spare));
  inst->forceclose(0);
  EXPECT_TRUE(spare->trytoclose(0));
  EXPECT_FALSE(tqappfile::isvalid(spare));
}

TEST_F(LibraryInterface, TheTemporaryTableClassIsMadeOnceLoadedAndAltered) {
  fmtref first;
  lib->getTempTableClass(first);
  ASSERT_EQ(first.app, lib.get());
  EXPECT_TRUE(lib->istempfmt(first.cls));
  fmtty type = 0;
  lib->getty(first.cls, type);
  EXPECT_EQ(type, kFmtTable);
  EXPECT_TRUE(lib->isaltered(first.cls));
  fmtref again;
  lib->getTempTableClass(again);
  EXPECT_EQ(again.cls, first.cls);
}

TEST_F(LibraryInterface, TheIconLibraryIsFoundByNameAndForgottenWhenItCloses) {
  auto icons = make("pics.lib");
  lib->iconAppChanged();
  EXPECT_EQ(lib->getIconApp(), nullptr);  // item 47 empty
  fldval v;
  v.setchar(s("pics"), 0);
  ASSERT_EQ(lib->setmisc(47, v, 1), 0);
  lib->iconAppChanged();
  EXPECT_EQ(lib->getIconApp(), icons.get());
  // Private to a task the library does not share: not seen.
  appinst* task = newinst(addclass("job", kFmtTask));
  icons->setprivate(task);
  lib->iconAppChanged();
  EXPECT_EQ(lib->getIconApp(), nullptr);
  icons->setprivate(nullptr);
  lib->iconAppChanged();
  EXPECT_EQ(lib->getIconApp(), icons.get());
  ASSERT_EQ(icons->close(), 0);
  icons.reset();
  EXPECT_EQ(lib->getIconApp(), nullptr);  // a closed library is not handed out
}

TEST_F(LibraryInterface, DataModesByFileNumber) {
  tqappfile* app = lib.get();
  const int32_t file = fileclass(app, "accounts", kDmdReadOnly);
  dmdtype mode = -1;
  for (int32_t n : {0, 100, 255, 0x3FFFF000, -5}) {
    SCOPED_TRACE(n);
    app->getdmd(nullptr, n, mode);
    EXPECT_EQ(mode, kDmdClosed);
    EXPECT_EQ(app->setdmd(nullptr, n, kDmdMemory), 1);
  }
  locptype loc;
  loc.setfref(app, 0);
  // Removing a file nobody declared changes nothing.
  EXPECT_EQ(app->setdmd(nullptr, file, kDmdRemove), 0);
  EXPECT_EQ(dmcFindclf(loc, file), nullptr);
  app->getdmd(nullptr, file, mode);
  EXPECT_EQ(mode, kDmdClosed);
  // Declared with the file class's own mode: that mode is read from the class.
  ASSERT_EQ(app->setdmd(nullptr, file, kDmdDefault), 0);
  ASSERT_NE(dmcFindclf(loc, file), nullptr);
  app->getdmd(nullptr, file, mode);
  EXPECT_EQ(mode, kDmdReadOnly);
  // Leaving the data file modes drops the table of the last find.
  dmcFindclf(loc, file)->findstate().table = 77;
  ASSERT_EQ(app->setdmd(nullptr, file, kDmdClosed), 0);
  app->getdmd(nullptr, file, mode);
  EXPECT_EQ(mode, kDmdClosed);
  EXPECT_EQ(dmcFindclf(loc, file)->findstate().table, 0);
  ASSERT_EQ(app->setdmd(nullptr, file, kDmdRemove), 0);
  EXPECT_EQ(dmcFindclf(loc, file), nullptr);
  // Every file class declared at once, with its name.
  app->buildlfarr();
  tqclf* c = dmcFindclf(loc, file);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(text(c->name()), "accounts");
  // Closing the library takes its declarations with it.
  ASSERT_EQ(app->close(), 0);
  EXPECT_EQ(dmcFindclf(loc, file), nullptr);
}

TEST_F(LibraryInterface, DeclaringTheFileClassesKeepsTheirModesAndDefinitions) {
  tqappfile* app = lib.get();
  struct kase {
    const char* name;
    dmdtype stored;
  };
  // Data file modes are declared before any data file is open: they must
  // not turn into memory only.
  const kase cases[] = {{"ledger", kDmdReadWrite}, {"rates", kDmdReadOnly}, {"notes", kDmdMemory},
                        {"archive", kDmdClosed}};
  std::vector<int32_t> files;
  for (const kase& k : cases) files.push_back(fileclass(app, k.name, k.stored));
  locptype loc;
  loc.setfref(app, 0);
  app->buildlfarr();
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    dmdtype mode = -1;
    app->getdmd(nullptr, files[i], mode);
    EXPECT_EQ(mode, cases[i].stored);
    tqclf* c = dmcFindclf(loc, files[i]);
    ASSERT_NE(c, nullptr);
    // The instance has the class's record definition, and methods find the
    // file's fields through the variable table.
    ASSERT_NE(c->viewffmt(), nullptr);
    rdeftype* def = nullptr;
    ASSERT_TRUE(c->getffmt(def));
    str255 field;
    def->getname(1, field);
    EXPECT_EQ(text(field), std::string(cases[i].name).substr(0, 2) + "_no");
    str255 name;
    EXPECT_TRUE(vtGetfilename(loc, files[i], name));
    EXPECT_EQ(text(name), cases[i].name);
  }
  app->droplfarr();
  for (int32_t file : files) {
    str255 name;
    EXPECT_EQ(dmcFindclf(loc, file), nullptr);
    EXPECT_FALSE(vtGetfilename(loc, file, name));
  }
}

TEST_F(LibraryInterface, FileNumbersAndTheFileClassLibrary) {
  tqappfile* app = lib.get();
  const int32_t file = fileclass(app, "accounts", kDmdMemory);
  auto shared = make("shared.lib");
  fileclass(shared.get(), "ledger", kDmdMemory);
  const int32_t theirs = fileclass(shared.get(), "accounts", kDmdMemory);
  ASSERT_NE(theirs, file);

  rdeftype* def = nullptr;
  ASSERT_TRUE(app->getffmt(file, def));
  std::unique_ptr<rdeftype> held(def);
  EXPECT_EQ(def->fldcnt(), 1);
  EXPECT_FALSE(app->getffmt(100, def));
  EXPECT_EQ(def, nullptr);
  // Above 0x40000000: the class variables of a class.
  const fmtref win = addclass("win", kFmtWindow);
  addvar(win, 121, "answer");
  ASSERT_TRUE(app->getffmt(0x40000000 + win.cls, def));
  held.reset(def);
  str255 name;
  def->getname(1, name);
  EXPECT_EQ(text(name), "answer");

  fmtref ref;
  app->setfromfn(file, ref);
  EXPECT_TRUE(ref.app == app && ref.cls == file);
  app->setfileclasslib(shared.get());
  locptype loc;
  loc.setfref(app, 0);
  app->addlfarr1(loc, file, s("accounts"), kDmdMemory);
  app->setfromfn(file, ref);
  EXPECT_TRUE(ref.app == shared.get() && ref.cls == theirs);
  ASSERT_TRUE(app->getffmt(file, def));
  held.reset(def);
  def->getname(1, name);
  EXPECT_EQ(text(name), "ac_no");
  // Once that library is gone the number is this library's again.
  ASSERT_EQ(shared->close(), 0);
  shared.reset();
  app->setfromfn(file, ref);
  EXPECT_TRUE(ref.app == app && ref.cls == file);
}

TEST_F(LibraryInterface, FullNamesFindClassesAcrossLibraries) {
  lib->setinternalname(s("SHOP"));
  const fmtref bills = addclass("bills", kFmtWindow);
  const fmtref odd = addclass("odd" + sep(), kFmtWindow);
  str255 full;
  bills.getfullname(full);
  EXPECT_EQ(text(full), "SHOP" + sep() + "bills");

  auto other = make("other.lib");
  struct findcase {
    std::string name;
    tqappfile* in;
    int32_t cls;
  } const cases[] = {
      {"shop" + sep() + "bills", nullptr, bills.cls},
      {"bills", lib.get(), bills.cls},
      {"bills", other.get(), 0},
      {"bills", nullptr, 0},
      {"nosuch" + sep() + "bills", lib.get(), 0},
      {"odd" + sep(), lib.get(), odd.cls},  // a last separator is part of the name
      {sep() + "bills", lib.get(), 0},
  };
  for (const findcase& c : cases) {
    SCOPED_TRACE(c.name);
    fmtref ref;
    short type = -1;
    EXPECT_EQ(ref.findfromfullname(s(c.name), c.in, &type, 0), c.cls != 0);
    EXPECT_EQ(ref.cls, c.cls);
    if (c.cls) {
      EXPECT_EQ(type, kFmtWindow);
    }
  }
  // A library private to a task is found only from a library of that task,
  // or for any task.
  appinst* task = newinst(addclass("job", kFmtTask));
  lib->setprivate(task);
  fmtref ref;
  const str255 name = s("shop" + sep() + "bills");
  EXPECT_FALSE(ref.findfromfullname(name, other.get(), nullptr, 0));
  EXPECT_EQ(ref.app, nullptr);
  EXPECT_TRUE(ref.findfromfullname(name, other.get(), nullptr, 1));
  other->setprivate(task);
  EXPECT_TRUE(ref.findfromfullname(name, other.get(), nullptr, 0));
  lib->setprivate(nullptr);
  other->setprivate(nullptr);
  ASSERT_EQ(other->close(), 0);
}

TEST_F(LibraryInterface, PrivateClassesAndQuorvelClasses) {
  session run;
  setappservice(&run);
  const fmtref plain = addclass("plain", kFmtWindow);
  const fmtref locked = addclass("locked", kFmtWindow);
  ASSERT_EQ(locked.app->setflag(locked.cls, 1), 0);
  struct privcase {
    bool development;
    int16_t user;
    bool plain, locked;
  } const privs[] = {
      {false, 0, true, true},   // no design in this run: all private
      {true, -1, true, true},   // nobody logged on
      {true, 0, false, true},   // only the protected class
  };
  for (const privcase& c : privs) {
    run.development = c.development;
    lib->setcuruser(c.user);
    EXPECT_EQ(plain.isprivate(), c.plain);
    EXPECT_EQ(locked.isprivate(), c.locked);
  }

  str255 basename;
  rstr(22500, basename);
  const fmtref base = addclass(text(basename), kFmtWindow);
  const fmtref mid = addclass("mid", kFmtWindow, text(basename));
  const fmtref leaf = addclass("leaf", kFmtWindow, "mid");
  const fmtref stray = addclass("stray", kFmtWindow, "plain");
  const fmtref thing = addclass("thing", kFmtObject, text(basename));
  EXPECT_FALSE(leaf.isQUorvelClass());  // Quorvel mode off
  run.quorvel = true;
  EXPECT_TRUE(leaf.isQUorvelClass());
  EXPECT_TRUE(mid.isQUorvelClass());
  EXPECT_FALSE(base.isQUorvelClass());   // no superclass
  EXPECT_FALSE(stray.isQUorvelClass());  // another top
  EXPECT_FALSE(thing.isQUorvelClass());  // objects have no base class
  // A loop of superclasses ends without an answer.
  const fmtref ping = addclass("ping", kFmtWindow, "pong");
  addclass("pong", kFmtWindow, "ping");
  EXPECT_FALSE(ping.isQUorvelClass());
}

TEST_F(LibraryInterface, TemporaryClassFromStoredBytes) {
  const fmtref menu = addclass("menu", kFmtMenu);
  ownedhandle stored;
  handle& bytes = stored.h;
  ASSERT_EQ(menu.getbinary(bytes), 0);
  fmtref temp{lib.get(), 0};
  ASSERT_EQ(temp.createtemp(bytes, nullptr, nullptr), 0);
  EXPECT_TRUE(tqappfile::istempnumber(temp.cls));
  fmtty type = 0;
  lib->getty(temp.cls, type);
  EXPECT_EQ(type, kFmtMenu);
  ownedhandle junkblock;
  handle& junk = junkblock.h;
  junk.alloc(3);
  fmtref bad{lib.get(), 0};
  EXPECT_NE(bad.createtemp(junk, nullptr, nullptr), 0);
  EXPECT_EQ(bad.cls, 0);
}

}  // namespace
}  // namespace libtest

namespace libtest {
namespace {

TEST_F(LibraryInterface, SystemTablesAreFiledIntoTheSystemFolderAfterOpening) {
  str255 foldername;
  rstr(15365, foldername);
  ASSERT_FALSE(foldername.empty());
  const fmtref colours = addclass("#COLORS", kFmtSystemTable);
  const fmtref win = addclass("win", kFmtWindow);
  lib->checkConvertOrNew(0);
  int32_t folder = 0;
  fmtty type = 0;
  ASSERT_TRUE(lib->find(foldername, folder, type, 1, 1));
  EXPECT_EQ(type, kFmtFolder);
  fldval in;
  lib->getinfo(colours.cls, 15, in);
  EXPECT_EQ(in.getlong(), folder);
  lib->getinfo(win.cls, 15, in);
  EXPECT_NE(in.getlong(), folder);  // only system tables
  // Run again: no second folder.
  lib->checkConvertOrNew(0);
  int32_t count = 0;
  for (int32_t n = 0; lib->next(n, kFmtFolder, nullptr, 1, 1);) ++count;
  EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace libtest

namespace libtest {
namespace {

TEST(LibrarySettings, CenturyDefaultAndFormatTableBounds) {
  tqappfile mem;
  for (const auto& [stored, read] : {std::pair{0, 1980}, {-5, 1980}, {1950, 1950}}) {
    mem.setCenturyRange(stored);
    EXPECT_EQ(mem.getCenturyRange(), read) << stored;
  }
  mem.setformat(tqappfile::kInputMasks, 29, s("###-####"));
  EXPECT_EQ(text(mem.getformat(tqappfile::kInputMasks, 29)), "###-####");
  EXPECT_EQ(text(mem.getformat(tqappfile::kNumberFormats, 29)), "");
  // Outside the tables nothing is written and nothing is read.
  mem.setformat(tqappfile::kInputMasks, 30, s("x"));
  mem.setformat(4, 0, s("x"));
  EXPECT_EQ(text(mem.getformat(tqappfile::kInputMasks, 30)), "");
  EXPECT_EQ(text(mem.getformat(-1, 0)), "");
}

// The start-up of an opened library looks its icon library (header item 47)
// up again, so the icons of the library it names are used from then on.
TEST_F(LibraryInterface, TheStartUpFindsTheIconLibraryItNames) {
  auto icons = make("pics.lib");
  auto user = make("user.lib");
  fldval v;
  v.setchar(s("pics"), 0);
  ASSERT_EQ(user->setmisc(47, v, 1), 0);
  user->setcuruser(0);
  dostartup(user.get(), 1, 1, nullptr, nullptr, 0);
  EXPECT_EQ(user->getIconApp(), icons.get());
  user->close();
  icons->close();
}

// The component store library for the update check, and the closing of a
// library that the user would not have updated.
class storeanswers : public compstoreservice {
 public:
  tqappfile* storelibrary() override { return store; }
  tqappfile* store = nullptr;
};
class closings : public libshellservice {
 public:
  bool closeapp(tqappfile* app, uchar) override {
    closed.push_back(app);
    return true;
  }
  std::vector<tqappfile*> closed;
};
class asking : public session {
 public:
  bool noyestext(int32_t message, const strxxx& text, uchar) override {
    asked.push_back(message);
    question = std::string(text.view());
    return yes;
  }
  bool yes = false;
  std::vector<int32_t> asked;
  std::string question;
};

// In Quorvel mode a library the application opens is checked against the
// component store library's version: the store's check method (given an
// item of the library and 0) says whether it needs updating; if so the
// user is asked, and yes queues the store's update method (with the
// library and the run flag) while no closes the library, the start-up
// ending there either way; if not, the library records the store's version
// (item 49 takes the store's item 40) and is not checked again until that
// changes. A library whose file name holds the exempting text is never
// checked.
TEST_F(LibraryInterface, TheUpdateCheckAsksTheComponentStore) {
  auto store = make("store.lib");
  fldval version;
  version.setlong(7);
  ASSERT_EQ(store->setmisc(40, version, 1), 0);
  int32_t updater = 0;
  ASSERT_EQ(store->insert(s("Update_Library"), kFmtCode, updater), 0);
  libenginefx::addvar(store.get(), updater, 121, "cv_log", kCharacter);
  libenginefx::addvar(store.get(), updater, 121, "cv_answer", kInteger);
  storetext(store.get(), updater, 0, 0, "$check",
            "Set cv_log to concat(cv_log,'check ',pLib.$name,' ',pFlag,';')\nReturn cv_answer",
            {{"pLib", kItemref}, {"pFlag", kInteger}}, 2);
  storetext(store.get(), updater, 0, 1, "$update", "Set cv_log to concat(cv_log,'update ',pLib.$name,' ',pFlag,';')",
            {{"pLib", kItemref}, {"pFlag", kInteger}}, 2);
  storetext(store.get(), updater, 0, 2, "$log", "Return cv_log");
  storetext(store.get(), updater, 0, 3, "$set", "Set cv_answer to pAnswer\nSet cv_log to ''", {{"pAnswer", kInteger}}, 1);
  ASSERT_EQ(store->save(updater, nullptr), 0);

  asking ui;
  ui.quorvel = true;
  setappservice(&ui);
  storeanswers stores;
  stores.store = store.get();
  compstoreservice* oldstore = setcompstoreservice(&stores);
  closings closer;
  libshellservice* oldgnum = setlibshellservice(&closer);

  // Runs a method of the store's class with a number; its result as text.
  const auto call = [&](short method, int32_t parm) {
    auto* run = new tqcSeqn(fmtref{store.get(), updater}, 0, method);
    fldval p;
    p.setlong(parm);
    fldval* values[] = {&p};
    run->setparameters(1, values, 0);
    mainStack->push(run);
    fldval out;
    int32_t code = 0;
    str255 err;
    mainStack->exec1(run, &out, code, err);
    EXPECT_EQ(code, 0) << err.view();
    return textval(out);
  };
  const auto item49 = [](tqappfile* app) {
    fldval v;
    app->getmisc(49, v);
    return textval(v);
  };

  struct {
    const char* name;
    const char* file;
    int32_t checked;      // item 49 before (0: none)
    int32_t needed;       // what $check answers
    bool yes;
    std::string log;      // what the store's methods saw
    bool asked, closed, started;
    const char* after;    // item 49 after
  } const cases[] = {
      {"up to date", "lib1.lib", 0, 0, false, "check User 0;", false, false, true, "7"},
      {"checked before", "lib2.lib", 7, 1, false, "", false, false, true, "7"},
      {"older version", "lib3.lib", 6, 0, false, "check User 0;", false, false, true, "7"},
      {"updated", "lib4.lib", 0, 1, true, "check User 0;update User 1;", true, false, false, "0"},
      {"refused", "lib5.lib", 6, 1, false, "check User 0;", true, true, false, "6"},
      {"exempt", "a_zemra_no_update.lib", 0, 1, false, "", false, false, true, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto user = make(c.file);
    fldval v;
    v.setlong(c.checked);
    ASSERT_EQ(user->setmisc(49, v, 1), 0);
    int32_t task = 0;
    ASSERT_EQ(user->insert(s("Starter"), kFmtTask, task), 0);
    v.setchar(s("Starter"), 0);
    ASSERT_EQ(user->setmisc(36, v, 1), 0);
    user->setinternalname(s("User"));
    user->setcuruser(0);
    user->setupdatecheck(true);
    call(3, c.needed);
    ui.yes = c.yes;
    ui.asked.clear();
    closer.closed.clear();
    appinst* started = dostartup(user.get(), 1, 0, nullptr, nullptr, 0);
    int32_t code = 0;
    str255 err;
    mainStack->exec1(nullptr, nullptr, code, err);  // what was queued
    EXPECT_EQ(call(2, 0), c.log);
    EXPECT_EQ(!ui.asked.empty(), c.asked);
    if (c.asked) {
      EXPECT_EQ(ui.asked, std::vector<int32_t>{22569});
      EXPECT_NE(ui.question.find(c.file), std::string::npos) << ui.question;
    }
    EXPECT_EQ(closer.closed, c.closed ? std::vector<tqappfile*>{user.get()} : std::vector<tqappfile*>{});
    EXPECT_EQ(started != nullptr, c.started);
    if (started) letgo(started);
    EXPECT_EQ(item49(user.get()), c.after);
    user->close();
  }
  // Without Quorvel mode nothing is checked.
  ui.quorvel = false;
  {
    auto user = make("lib6.lib");
    user->setcuruser(0);
    user->setupdatecheck(true);
    call(3, 1);
    dostartup(user.get(), 1, 0, nullptr, nullptr, 0);
    EXPECT_EQ(call(2, 0), "");
    EXPECT_EQ(item49(user.get()), "0");
    user->close();
  }
  setlibshellservice(oldgnum);
  setcompstoreservice(oldstore);
  setappservice(nullptr);
  store->close();
}

}  // namespace
}  // namespace libtest
