// The component store library over real library files: its own store
// library's class lists and custom categories, the entries of user
// libraries as they open, change their flagged classes and close, and what
// notation reads of it.

#include <filesystem>
#include <string>
#include <vector>

#include "app/qbase.h"
#include "core/data/lsttype.h"
#include "app/tests/rootfixture.h"
#include "engine/stacks.h"
#include "plugins/compmanager.h"
#include "server/commserver.h"
#include "ide/cstlibrary.h"

namespace {

namespace fs = std::filesystem;

class CompStore : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    prog = std::make_unique<enginetest::progfolder>("compstore");
    // The methods of the host library see every open library.
    fldval see;
    see.setlong(1);
    host->setmisc(44, see, 1);
  }
  void TearDown() override {
    delete gCSTlibrary;
    gCSTlibrary = nullptr;
    rootfx::TearDown();
    prog.reset();
  }
  struct cls {
    const char* name;
    fmtty type;
    int32_t flags;
    const char* desc;
  };
  // A library file of classes, closed again; its path.
  std::string library(const std::string& name, const std::vector<cls>& classes) {
    auto lib = make(name);
    classdir dir(lib.get());
    for (const cls& c : classes) {
      int32_t n = 0;
      EXPECT_EQ(dir.insert(str255(c.name, kCsetNative), c.type, n), 0) << c.name;
      EXPECT_EQ(dir.setflag(n, c.flags), 0) << c.name;
      EXPECT_EQ(dir.setdesc(n, str255(c.desc, kCsetNative)), 0) << c.name;
    }
    lib->close();
    return path(name);
  }
  // The store library of the program's folder, then the store.
  void makestore(const std::vector<cls>& classes) {
    fs::copy_file(library("store.lbs", classes), prog->dir / "compstore.lbs");
    gCSTlibrary = new CSTlibrary();
    gCSTlibrary->loadFromLibrary(1);
  }
  static std::vector<std::string> names(const std::vector<compObj>* list) {
    std::vector<std::string> out;
    if (list)
      for (const compObj& e : *list) out.emplace_back(e.name.view());
    return out;
  }
  tqappfile* openlib(const std::string& file) {
    tqappfile* lib = nullptr;
    EXPECT_EQ(app->openapp(lib, str255(file.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, 0, nullptr, nullptr,
                           0, 0, 0),
              0)
        << file;
    return lib;
  }
  std::unique_ptr<enginetest::progfolder> prog;
};

TEST_F(CompStore, WithoutAStoreLibraryTheStoreHoldsNone) {
  gCSTlibrary = new CSTlibrary();
  gCSTlibrary->loadFromLibrary(1);
  EXPECT_EQ(gCSTlibrary->library(), nullptr);
  EXPECT_TRUE(gCSTlibrary->getClassCompList(kFmtWindow, nullptr)->empty());
  EXPECT_EQ(gCSTlibrary->getClassCompList(kFmtFolder, nullptr), nullptr);
  // Notation: no store library to give; the item base answers, with no
  // library item.
  const std::string none = run("set s to $root.$modes.$complibrary().$name").s;
  EXPECT_NE(none, "compstore");
  EXPECT_NE(none, "host");
}

// The store library's listed classes go to their kind's list or to the
// custom category their description names; a category is found again
// whatever its case and keeps its icon when the next names none.
TEST_F(CompStore, TheStoreLibrarysClassesMakeItsListsAndCategories) {
  makestore({
      {"Plain", kFmtWindow, 0x100, ""},
      {"Lead", kFmtWindow, 0x80, "leads its kind"},
      {"Tool1", kFmtWindow, 0x80, "Tools/2000~A sentence."},
      {"Tool2", kFmtReport, 0x200, "tools~"},
      {"Unlisted", kFmtWindow, 0x10, "not a store type"},
      {"Nameless", kFmtWindow, 0x80, "~no category"},
      {"Rep", kFmtReport, 0x100, "Reports~"},
  });
  tqappfile* store = gCSTlibrary->library();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->getinternalname().view(), "compstore");
  EXPECT_EQ(store->getprivate(), appinst::builtintask);
  EXPECT_EQ(names(gCSTlibrary->getClassCompList(kFmtWindow, nullptr)), (std::vector<std::string>{"Lead", "Plain"}));
  EXPECT_TRUE(gCSTlibrary->getClassCompList(kFmtReport, nullptr)->empty());
  ASSERT_EQ(gCSTlibrary->customcount(), 2);
  cstCustom& tools = gCSTlibrary->custom(0);
  EXPECT_EQ(tools.name.view(), "Tools");
  EXPECT_EQ(tools.iconid, 2000);
  EXPECT_EQ(names(&tools.entries), (std::vector<std::string>{"Tool1", "Tool2"}));
  EXPECT_EQ(tools.entries[0].desc.view(), "A sentence.");
  // Nothing after the tilde: the name is the description.
  EXPECT_EQ(tools.entries[1].desc.view(), "Tool2");
  EXPECT_EQ(tools.entries[0].library, nullptr);
  EXPECT_EQ(gCSTlibrary->custom(1).name.view(), "Reports");
  EXPECT_EQ(gCSTlibrary->custom(1).iconid, 0);
  // The default icon of a class kind stands in for a class without one.
  EXPECT_EQ(gCSTlibrary->getClassCompList(kFmtWindow, nullptr)->front().iconid, 1704);

  // Notation reads the store's library as a library item.
  EXPECT_EQ(run("set s to $root.$modes.$complibrary().$name").s, "compstore");
}

// The flagged classes of a user library follow it: listed when it opens,
// renewed when a method changes a store flag or the icon of a listed
// class, gone when it closes, and nothing else changes.
TEST_F(CompStore, UserLibraryEntriesFollowTheLibrary) {
  makestore({{"Plain", kFmtWindow, 0x100, ""}});
  const std::string file = library("user.lbs", {
                                                  {"Listed", kFmtWindow, 0x10, "first~listed window"},
                                                  {"Sub", kFmtWindow, 0x08, "a subwindow"},
                                                  {"Later", kFmtWindow, 0, "flagged by a method"},
                                                  {"Rep", kFmtReport, 0x10, ""},
                                                  {"Code", kFmtCode, 0x10, "code has no instances"},
                                              });
  tqappfile* user = openlib(file);
  ASSERT_NE(user, nullptr);
  std::vector<compObj>* windows = gCSTlibrary->getClassCompList(kFmtWindow, nullptr);
  EXPECT_EQ(names(windows), (std::vector<std::string>{"Plain", "Listed"}));
  EXPECT_EQ(windows->back().library, user);
  EXPECT_EQ(windows->back().desc.view(), "listed window");
  EXPECT_EQ(names(gCSTlibrary->getClassCompList(kFmtReport, nullptr)), (std::vector<std::string>{"Rep"}));
  EXPECT_TRUE(gCSTlibrary->getClassCompList(kFmtCode, nullptr)->empty());
  ASSERT_EQ(names(gCSTlibrary->getSubwindows()), (std::vector<std::string>{"Sub"}));
  EXPECT_EQ(gCSTlibrary->getSubwindows()->front().iconid, 1821);

  // A method flags a class for the store: it is listed at once.
  const std::string libpath = "$root.$libs.user.$classes.";
  EXPECT_EQ(run("set n to " + libpath + "Later.$instore.$assign(1)").n, 1);
  EXPECT_EQ(names(windows), (std::vector<std::string>{"Plain", "Listed", "Later"}));
  // A new icon of a listed class is taken.
  EXPECT_EQ(run("set n to " + libpath + "Listed.$iconid.$assign(1750)").n, 1);
  const auto listed = [&] {
    for (const compObj& e : *windows)
      if (e.name.view() == "Listed") return e.iconid;
    return -1;
  };
  EXPECT_EQ(listed(), 1750);
  // Taken out of the store again.
  EXPECT_EQ(run("set n to " + libpath + "Later.$instore.$assign(0)").n, 1);
  EXPECT_EQ(run("set n to " + libpath + "Sub.$wndstore.$assign(0)").n, 1);
  EXPECT_EQ(names(windows), (std::vector<std::string>{"Plain", "Listed"}));
  EXPECT_TRUE(gCSTlibrary->getSubwindows()->empty());

  app->closeapp(user, 0);
  EXPECT_EQ(names(windows), (std::vector<std::string>{"Plain"}));
  EXPECT_TRUE(gCSTlibrary->getClassCompList(kFmtReport, nullptr)->empty());
}

// The listed remote task and remote form classes of a user library go with
// it as its windows do: a change of a flagged class lists them once, and
// the library closing takes them out (they would name a library that is
// gone).
TEST_F(CompStore, RemoteClassEntriesFollowTheLibraryToo) {
  makestore({});
  const std::string file = library("remote.lbs", {
                                                    {"Form", kFmtRemoteForm, 0x10, ""},
                                                    {"Serve", kFmtRemoteTask, 0x10, ""},
                                                    {"Later", kFmtWindow, 0, ""},
                                                });
  tqappfile* user = openlib(file);
  ASSERT_NE(user, nullptr);
  std::vector<compObj>* forms = gCSTlibrary->getClassCompList(kFmtRemoteForm, nullptr);
  std::vector<compObj>* tasks = gCSTlibrary->getClassCompList(kFmtRemoteTask, nullptr);
  EXPECT_EQ(names(forms), std::vector<std::string>{"Form"});
  EXPECT_EQ(names(tasks), std::vector<std::string>{"Serve"});
  EXPECT_EQ(run("set n to $root.$libs.remote.$classes.Later.$instore.$assign(1)").n, 1);
  EXPECT_EQ(names(forms), std::vector<std::string>{"Form"});
  EXPECT_EQ(names(tasks), std::vector<std::string>{"Serve"});
  app->closeapp(user, 0);
  EXPECT_TRUE(forms->empty());
  EXPECT_TRUE(tasks->empty());
  EXPECT_TRUE(gCSTlibrary->getClassCompList(kFmtWindow, nullptr)->empty());
}

// A new icon or store flag of a class of the store's own library leaves
// the store as it was: its library and its lists stay (a renewal is for
// the classes user libraries list).
TEST_F(CompStore, AChangedClassOfTheStoreLibraryKeepsTheStore) {
  makestore({{"Wiz", kFmtWindow, 0x200, ""}, {"Other", kFmtWindow, 0x100, ""}});
  tqappfile* store = gCSTlibrary->library();
  ASSERT_NE(store, nullptr);
  std::vector<compObj>* windows = gCSTlibrary->getClassCompList(kFmtWindow, nullptr);
  ASSERT_EQ(names(windows), (std::vector<std::string>{"Wiz", "Other"}));
  EXPECT_EQ(run("set n to $root.$libs.compstore.$classes.Wiz.$iconid.$assign(1750)").n, 1);
  EXPECT_EQ(run("set n to $root.$libs.compstore.$classes.Other.$instore.$assign(1)").n, 1);
  EXPECT_EQ(gCSTlibrary->library(), store);
  EXPECT_EQ(names(windows), (std::vector<std::string>{"Wiz", "Other"}));
}

// A library private to a task is not listed; one opened before the store
// is listed when the store is rebuilt.
TEST_F(CompStore, PrivateLibrariesStayOutAndARebuildListsTheOpenOnes) {
  const std::string file = library("early.lbs", {{"Listed", kFmtWindow, 0x10, ""}});
  tqappfile* early = openlib(file);
  ASSERT_NE(early, nullptr);
  makestore({});
  EXPECT_TRUE(gCSTlibrary->getClassCompList(kFmtWindow, nullptr)->empty());
  gCSTlibrary->loadFromLibrary(0);
  EXPECT_EQ(names(gCSTlibrary->getClassCompList(kFmtWindow, nullptr)), (std::vector<std::string>{"Listed"}));
  early->setprivate(appinst::builtintask);
  gCSTlibrary->loadFromLibrary(0);
  EXPECT_TRUE(gCSTlibrary->getClassCompList(kFmtWindow, nullptr)->empty());
  early->setprivate(nullptr);
}

// Only a class of the store's library has a store kind: its first kind
// bit from bit 7 up; every other class has none.
TEST_F(CompStore, OnlyTheStoreLibrarysClassesHaveAStoreKind) {
  makestore({{"Wiz", kFmtWindow, 0x200, ""}, {"Plain", kFmtWindow, 0, ""}});
  const std::string user = library("user.lbs", {{"Wiz", kFmtWindow, 0x200, ""}});
  ASSERT_NE(openlib(user), nullptr);
  const struct {
    const char* path;
    double want;
  } rows[] = {
      {"$root.$libs.compstore.$classes.Wiz.$storekind=kStoreGroup3", 1},
      {"$root.$libs.compstore.$classes.Plain.$storekind=kStoreNoGroup", 1},
      {"$root.$libs.compstore.$classes.Wiz.$storekind.$canassign", 1},
      {"$root.$libs.user.$classes.Wiz.$storekind=kStoreNoGroup", 1},
      {"$root.$libs.user.$classes.Wiz.$storekind.$canassign", 0},
  };
  for (const auto& r : rows) EXPECT_EQ(run(std::string("set n to ") + r.path).n, r.want) << r.path;
}

// The store's library is the default library only when no library is
// shared, and before a library private to a task; the SQL class lists of
// other libraries leave it out.
TEST_F(CompStore, TheStoreLibraryStandsBackForTheApplicationsLibraries) {
  makestore({{"StoreRows", kFmtSchema, 0, ""}});
  tqappfile* store = gCSTlibrary->library();
  ASSERT_NE(store, nullptr);
  tqappfile* own = openlib(library("own.lbs", {}));
  tqappfile* other = openlib(library("other.lbs", {{"Rows", kFmtSchema, 0, ""}}));
  ASSERT_TRUE(own && other);
  EXPECT_EQ(app->defaultapp(0), other);
  other->setprivate(appinst::builtintask);
  own->setprivate(appinst::builtintask);
  EXPECT_EQ(app->defaultapp(0), store);
  own->setprivate(nullptr);
  EXPECT_EQ(app->defaultapp(0), own);
  other->setprivate(nullptr);

  tqitemref item;
  fldval v;
  item.doPropListSqlClasses(v, own);
  std::vector<std::string> lines;
  lsttype* list = v.getlist(0, 0, 0);
  for (int32_t i = 1; list && i <= list->linecnt(); ++i) {
    fldval cell;
    list->getcval(i, 1, kCharacter, 0, cell);
    lines.push_back(libtest::textval(cell));
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"", "other.Rows"}));
}

// Only a start in development mode makes the store, after the component
// libraries were loaded; its store library opens with it.
TEST_F(CompStore, ADevelopmentStartMakesTheStore) {
  fs::copy_file(library("store.lbs", {{"Plain", kFmtWindow, 0x100, ""}}), prog->dir / "compstore.lbs");
  const uchar saved = rtflag0;
  for (const uchar runtimeonly : {1, 0}) {
    rtflag0 = runtimeonly;
    qappn starter;
    starter.setrequiredreader([](int32_t, strxxx& s) { s.clear(); });
    StartParms parms;
    EXPECT_EQ(starter.Start(parms), 0);
    if (runtimeonly) {
      EXPECT_EQ(gCSTlibrary, nullptr);
    } else {
      ASSERT_NE(gCSTlibrary, nullptr);
      ASSERT_NE(gCSTlibrary->library(), nullptr);
      EXPECT_EQ(gCSTlibrary->library()->getinternalname().view(), "compstore");
      EXPECT_EQ(names(gCSTlibrary->getClassCompList(kFmtWindow, nullptr)), (std::vector<std::string>{"Plain"}));
    }
    delete gCSTlibrary;
    gCSTlibrary = nullptr;
    delete gEXTCompManager;
    gEXTCompManager = nullptr;
    starter.closeallapp(1, 1);
    starter.sweepclosed(1);
    COMMstopServer();
    gstack->forceclear();
  }
  rtflag0 = saved;
}

}  // namespace

// The store's start-up reads its sorting from its settings; outside the
// edition every class kind is offered whatever the settings say.
#include "core/util/config.h"
#include "ide/compstore.h"

namespace {

TEST_F(CompStore, TheStartUpReadsTheStoresSortingFromItsSettings) {
  constexpr CFGgroup kStoreSettings = static_cast<CFGgroup>(8);
  const uchar sorted = tqfComponentStore::smSortObjects, all = tqfComponentStore::smShowZemraClasses;
  CFGsetConfigLong(kStoreSettings, 1100, 0);
  CFGsetConfigLong(kStoreSettings, 1101, 0);
  makestore({{"Plain", kFmtWindow, 0x100, ""}});
  EXPECT_EQ(tqfComponentStore::smSortObjects, 0);
  EXPECT_EQ(tqfComponentStore::smShowZemraClasses, 1) << "not the edition";
  // A reload leaves them as they are.
  CFGsetConfigLong(kStoreSettings, 1100, 1);
  gCSTlibrary->loadFromLibrary(0);
  EXPECT_EQ(tqfComponentStore::smSortObjects, 0);
  delete gCSTlibrary;
  gCSTlibrary = new CSTlibrary();
  gCSTlibrary->loadFromLibrary(1);
  EXPECT_EQ(tqfComponentStore::smSortObjects, 1);
  tqfComponentStore::smSortObjects = sorted;
  tqfComponentStore::smShowZemraClasses = all;
}

}  // namespace
