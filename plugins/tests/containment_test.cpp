// What a library that misbehaves cannot do to the program: an impossible
// component count, declarations of the wrong shape, a name with a zero
// byte, a bundle that is not in a component folder; and the description
// cache, which is not trusted beyond what it can check.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/util/config.h"
#include "core/value/fldval.h"
#include "core/data/lsttype.h"
#include "core/data/finfotype.h"
#include "core/data/qlist.h"
#include "engine/tests/progfolder.h"
#include "engine/tstack.h"
#include "plugins/compmanager.h"
#include "plugins/tests/bundles.h"

namespace {

namespace fs = std::filesystem;
using plugtest::makebundle;
using plugtest::messagelog;
using plugtest::traced;
const auto names = plugtest::libnames;

using Containment = plugtest::managerfx;

TEST_F(Containment, AnImpossibleComponentCountRefusesTheLibrary) {
  enginetest::progfolder prog("complies");
  messagelog log;
  makebundle(prog.dir, 0, "a.comp", "liar");
  makebundle(prog.dir, 0, "b.comp", "alpha");
  gEXTCompManager->loadAll();
  EXPECT_EQ(names(), (std::vector<std::string>{"alpha"}));
  EXPECT_TRUE(traced({"a.comp", "impossible"}));
  // It was asked for no component and let go.
  const std::vector<std::string> asked = log.of("liar");
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back(), "message a0000");
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "message 20000"), 0);
}

// Declarations of the wrong shape make lines of what can be read and
// nothing of the rest; the name stops at its zero byte; with diagnostics
// on, an id given twice is traced.
TEST_F(Containment, DeclarationsOfTheWrongShapeAreReadAsFarAsTheyGo) {
  enginetest::progfolder prog("compgarbled");
  makebundle(prog.dir, 0, "g.comp", "garbled");
  gEXTCompManager->loadAll();
  EXTCompItem* item = gEXTCompManager->find("garbled", 1, 0, 0);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->libname(), "garbled");
  EXTsetDiagnostics(1);
  item->makeUsable();
  EXPECT_NE(item->flags() & kCompUsable, 0);
  EXTCompElement* e = item->findElementList(7, 0, 1);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->name(), "Widget");
  // Three property lines: a text that is no number reads as id 0, one
  // that is a number as that id, and an empty name stays empty.
  ASSERT_EQ(e->last(kElemProperties) - e->first(kElemProperties) + 1, 3);
  EXPECT_EQ(item->getIdFromListLn(e->first(kElemProperties)), 0);
  EXPECT_EQ(item->getIdFromListLn(e->first(kElemProperties) + 1), 3);
  std::string text;
  EXPECT_TRUE(item->getElementName(e->first(kElemProperties) + 1, text, 1, 0)) << "the line exists";
  EXPECT_EQ(text, "");
  EXPECT_FALSE(item->getElementName(0, text, 1, 0)) << "line 0 is none";
  // No events (the answer was no list); the method keeps no parameters.
  EXPECT_EQ(e->first(kElemEvents), 0);
  ASSERT_NE(e->first(kElemMethods), 0);
  int16_t optional = -1, count = -1;
  item->getMinMaxParams(e->first(kElemMethods), optional, count);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(traced({"g.comp", "id 3", "kind 0"}));
}

// Code runs only from a bundle in a component folder: one reached through
// a link that leads out of it is refused, and so is a library whose path
// was set to lie elsewhere.
TEST_F(Containment, BundlesLoadOnlyFromTheComponentFolders) {
  enginetest::progfolder prog("compoutside");
  makebundle(prog.dir, 0, "a.comp", "alpha");
  // A bundle outside, and a link to it inside.
  makebundle(prog.dir / "elsewhere", 0, "b.comp", "beta");
  fs::create_directory_symlink(prog.dir / "elsewhere" / "components" / "b.comp", prog.dir / "components" / "b.comp");
  gEXTCompManager->loadAll();
  EXPECT_EQ(names(), (std::vector<std::string>{"alpha"}));
  EXPECT_TRUE(traced({"b.comp", "outside the component folders"}));
  std::string in;
  ASSERT_TRUE(EXTCompManager::componentFolder(0, in));
  EXPECT_TRUE(EXTCompManager::inComponentFolder(in + "/a.comp"));
  EXPECT_FALSE(EXTCompManager::inComponentFolder(in + "/b.comp"));
  EXPECT_FALSE(EXTCompManager::inComponentFolder(in + "/../a.comp"));
  EXPECT_FALSE(EXTCompManager::inComponentFolder(in));
  EXPECT_FALSE(EXTCompManager::inComponentFolder((prog.dir / "elsewhere" / "components" / "b.comp").string()));
}

// The description cache: a library described once is described from the
// cache at the next start without being loaded; a newer module, and a
// cache line that cannot be read, have it described again.
class Cache : public plugtest::managerfx {
 protected:
  // The stored cache list's lines (0 when none is stored).
  static int32_t cachelines() {
    fldval* stored = nullptr;
    if (!CFGgetConfigItem(cfgExtComponentsCache, 0, stored) || !stored || stored->gettype() != kList) return 0;
    lsttype* list = stored->getlist(0, 1, 0);
    return list ? qlist(list).linecnt() : 0;
  }
  // Replaces column col of every stored cache line by the value.
  static void damage(short col, fldval& value) {
    fldval* stored = nullptr;
    ASSERT_TRUE(CFGgetConfigItem(cfgExtComponentsCache, 0, stored) && stored);
    lsttype* list = stored->getlist(1, 1, 0);
    ASSERT_NE(list, nullptr);
    qlist q(list);
    for (int32_t line = 1; line <= q.linecnt(); ++line) q.putcval(line, col, value);
    fldval back;
    back.setlist(list, 1, 0);
    CFGsetConfigItem(cfgExtComponentsCache, 0, back);
  }
};

TEST_F(Cache, AnUnchangedLibraryIsDescribedWithoutLoading) {
  enginetest::progfolder prog("compcache");
  messagelog log;
  makebundle(prog.dir, 0, "a.comp", "alpha");
  gEXTCompManager->loadAll();
  EXPECT_EQ(cachelines(), 1);
  const size_t first = log.of("alpha").size();
  ASSERT_GT(first, 0u);
  restart();
  ASSERT_EQ(names(), (std::vector<std::string>{"alpha"}));
  EXTCompItem* alpha = gEXTCompManager->first();
  EXPECT_EQ(alpha->prefix(), "alp");
  EXPECT_EQ(alpha->getVersion(nullptr, nullptr), 0x20003u);
  EXPECT_EQ(alpha->entryname(), "testentry");
  EXPECT_EQ(log.of("alpha").size(), first) << "described from the cache";
  EXPECT_EQ(cachelines(), 1);
  // A newer module is described again.
  const fs::path module = prog.dir / "components" / "a.comp" / "a.so";
  fs::last_write_time(module, fs::last_write_time(module) + std::chrono::seconds(5));
  restart();
  EXPECT_GT(log.of("alpha").size(), first);
  EXPECT_EQ(names(), (std::vector<std::string>{"alpha"}));
  EXPECT_EQ(cachelines(), 1);
}

// A bundle of libraries is described afresh at every start (the cache
// keeps no line for it), so its handler icon is asked for each time; a
// library of it that answers the bundle's own name and handle again is
// refused once, not asked for without end.
TEST_F(Cache, ABundleKeepsItsHandlerIconAtTheNextStart) {
  enginetest::progfolder prog("compbundleicon");
  messagelog log;
  makebundle(prog.dir, 0, "a.comp", "alpha");
  makebundle(prog.dir, 0, "i.comp", "iconbundle");
  constexpr intptr_t kAnswered = 0x7e57;
  for (int start = 0; start < 2; ++start) {
    if (start) restart(); else gEXTCompManager->loadAll();
    ASSERT_EQ(names(), (std::vector<std::string>{"alpha", "iconbundle"})) << "start " << start;
    EXTCompItem* bundle = gEXTCompManager->find("iconbundle", 1, 0, 0);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(reinterpret_cast<intptr_t>(bundle->getHandlerIcon()), kAnswered) << "start " << start;
    EXPECT_EQ(cachelines(), 1) << "only the plain library is kept";
    EXPECT_TRUE(traced({"iconbundle"})) << "the repeated library is refused";
    traceClear();
  }
}

// The libraries are looked up in the order the cache was written, each
// search starting after the line last found; lines in another order (the
// first two swapped) are still each found, the search going round to the
// lines before it.
TEST_F(Cache, EachLibraryIsFoundWhateverTheOrderOfTheLines) {
  enginetest::progfolder prog("comporder");
  messagelog log;
  const std::vector<std::string> all{"alpha", "beta", "delta"};
  makebundle(prog.dir, 0, "a.comp", "alpha");
  makebundle(prog.dir, 0, "b.comp", "beta");
  makebundle(prog.dir, 0, "c.comp", "delta");
  gEXTCompManager->loadAll();
  ASSERT_EQ(cachelines(), 3);
  std::vector<size_t> first;
  for (const std::string& n : all) first.push_back(log.of(n).size());
  {
    fldval* stored = nullptr;
    ASSERT_TRUE(CFGgetConfigItem(cfgExtComponentsCache, 0, stored) && stored);
    lsttype* list = stored->getlist(1, 1, 0);
    ASSERT_NE(list, nullptr);
    qlist q(list);
    // Line 1 copied after line 2, then taken away: the lines now b, a, c.
    ASSERT_EQ(q.insline(3, nullptr, 0), 3);
    for (short col = 1; col <= q.colcnt(); ++col) {
      fldval* v = nullptr;
      q.getcvalp(1, col, v, 0);
      ASSERT_NE(v, nullptr);
      fldval copy(*v);
      copy.makemine1();
      q.putcval(3, col, copy);
    }
    ASSERT_EQ(q.delline(1), 0);
    fldval back;
    back.setlist(list, 1, 0);
    CFGsetConfigItem(cfgExtComponentsCache, 0, back);
  }
  restart();
  EXPECT_EQ(names(), all);
  for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(log.of(all[i]).size(), first[i]) << all[i] << " from the cache";
  EXPECT_EQ(cachelines(), 3);
}

// Lines that do not read as the cache's (a component list of another
// shape, or of more rows than a library has components), a cache of
// another shape and a stored value that is no list are dropped and the
// library is described again; a library that is gone loses its line.
TEST_F(Cache, ALineThatCannotBeReadIsDescribedAgain) {
  enginetest::progfolder prog("compdamage");
  messagelog log;
  makebundle(prog.dir, 0, "a.comp", "alpha");
  gEXTCompManager->loadAll();
  ASSERT_EQ(cachelines(), 1);
  constexpr short kCacheComponents = 5;
  auto newlist = [](std::initializer_list<ffttype> types, int32_t lines) {
    short err = 0;
    auto* list = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
    qlist q(list);
    for (ffttype t : types) {
      finfotype info;
      info.type = t;
      q.addcol(0, info, nullptr);
    }
    for (int32_t n = 0; n < lines; ++n) q.insline(0, nullptr, 0);
    return list;
  };
  fldval number, shapeless, huge;
  number.setlong(7);
  shapeless.setlist(newlist({}, 1), 1, 0);
  huge.setlist(newlist({kInteger, kCharacter, kInteger}, 5000), 1, 0);
  for (fldval* damaged : {&number, &shapeless, &huge}) {
    damage(kCacheComponents, *damaged);
    const size_t before = log.of("alpha").size();
    restart();
    EXPECT_EQ(names(), (std::vector<std::string>{"alpha"}));
    EXPECT_GT(log.of("alpha").size(), before);
    EXPECT_EQ(gEXTCompManager->first()->prefix(), "alp");
    EXPECT_EQ(cachelines(), 1) << "a good line replaces the damaged one";
  }
  // A cache of another shape (its fourth column a number), and a stored
  // value that is no list at all.
  fldval othershape, text;
  othershape.setlist(newlist({kCharacter, kBinary, kInteger, kInteger, kList}, 1), 1, 0);
  text.setchar(str255("not a cache", kCsetNative), 0);
  for (fldval* stored : {&othershape, &text}) {
    CFGsetConfigItem(cfgExtComponentsCache, 0, *stored);
    const size_t before = log.of("alpha").size();
    restart();
    EXPECT_EQ(names(), (std::vector<std::string>{"alpha"}));
    EXPECT_GT(log.of("alpha").size(), before);
    EXPECT_EQ(cachelines(), 1);
  }
  fs::remove_all(prog.dir / "components" / "a.comp");
  restart();
  EXPECT_TRUE(names().empty());
  EXPECT_EQ(cachelines(), 0);
}

// A usable library's description (its components' properties, events and
// methods) is kept too: the next start copies it and asks the library for
// none of it; a newer module, or kept ranges that do not fit, have it
// described again.
TEST_F(Cache, AUsableLibrarysDescriptionIsKeptForTheNextStart) {
  enginetest::progfolder prog("compdesc");
  messagelog log;
  makebundle(prog.dir, 0, "g.comp", "garbled");
  gEXTCompManager->loadAll();
  ASSERT_NE(gEXTCompManager->find("garbled", 1, 0, 0), nullptr);
  gEXTCompManager->find("garbled", 1, 0, 0)->storeZemraPrefs(true);
  auto asked = [&] {
    const std::vector<std::string> lines = log.of("garbled");
    return std::count(lines.begin(), lines.end(), "message 40000");
  };
  // What a start made of the library: its ranges, and the ids and names
  // of its property and method lines.
  auto described = [] {
    EXTCompItem* item = gEXTCompManager->find("garbled", 1, 0, 0);
    EXPECT_NE(item, nullptr);
    std::vector<std::string> out;
    if (!item) return out;
    EXPECT_NE(item->flags() & kCompUsable, 0);
    for (int32_t n : item->descriptionRanges()) out.push_back(std::to_string(n));
    EXTCompElement* e = item->findElementList(7, 0, 1);
    EXPECT_NE(e, nullptr);
    if (!e) return out;
    for (int16_t kind : {kElemProperties, kElemMethods})
      for (int32_t line = e->first(kind); line && line <= e->last(kind); ++line) {
        std::string text;
        item->getElementName(line, text, 1, 0);
        out.push_back(std::to_string(item->getIdFromListLn(line)) + " " + text);
      }
    return out;
  };
  restart();
  const long cold = asked();
  ASSERT_GT(cold, 0);
  const std::vector<std::string> first = described();
  ASSERT_GT(first.size(), 12u) << "ranges and lines";
  restart();
  EXPECT_EQ(asked(), cold) << "the kept description is read";
  EXPECT_EQ(described(), first);
  // A newer module is described again, and kept again.
  const fs::path module = prog.dir / "components" / "g.comp" / "g.so";
  fs::last_write_time(module, fs::last_write_time(module) + std::chrono::seconds(5));
  restart();
  EXPECT_EQ(asked(), cold + 1);
  EXPECT_EQ(described(), first);
  restart();
  EXPECT_EQ(asked(), cold + 1);
  // Kept ranges of another length, or that point past the kept lines.
  const int32_t wrong[][2] = {{1, 2}, {99, 120}};
  for (const auto& range : wrong) {
    fldval* stored = nullptr;
    ASSERT_TRUE(CFGgetConfigItem(cfgExtComponentsCache, 2, stored) && stored);
    lsttype* list = stored->getlist(1, 1, 0);
    ASSERT_NE(list, nullptr);
    fldval bad;
    if (range[0] == 1) {
      bad.setbinary(kBinary, reinterpret_cast<const uchar*>(range), sizeof range, 0);
    } else {
      std::vector<int32_t> ranges = gEXTCompManager->find("garbled", 1, 0, 0)->descriptionRanges();
      ranges[0] = range[0];
      ranges[1] = range[1];
      bad.setbinary(kBinary, reinterpret_cast<const uchar*>(ranges.data()),
                    static_cast<int32_t>(ranges.size() * sizeof(int32_t)), 0);
    }
    qlist(list).putcval(1, 5, bad);
    fldval back;
    back.setlist(list, 1, 0);
    CFGsetConfigItem(cfgExtComponentsCache, 2, back);
    const long before = asked();
    restart();
    EXPECT_EQ(asked(), before + 1) << range[0];
    EXPECT_EQ(described(), first) << range[0];
  }
}

// A library made usable at every start (a picture converter, or one the
// preferences list names) is described at the next start from what was
// kept, without its code: its bundle loads at the first call that needs it
// and its icons when first asked for; its store group is kept.
TEST_F(Cache, ALibraryUsableAtEveryStartLoadsAtItsFirstCall) {
  enginetest::progfolder prog("compfirstcall");
  messagelog log;
  makebundle(prog.dir, 0, "p.comp", "pictfmt");
  fs::copy(fs::path(ZEMRA_SAMPLE_COMPONENTS) / "moviecomp.comp", prog.dir / "components" / "moviecomp.comp",
           fs::copy_options::recursive);
  gEXTCompManager->loadAll();
  // What a start made of each: flags, group, format and ranges.
  auto described = [](const char* name) {
    EXTCompItem* item = gEXTCompManager->find(name, 1, 0, 0);
    EXPECT_NE(item, nullptr) << name;
    std::vector<std::string> out;
    if (!item) return out;
    std::string group;
    item->getCompStoreGrp(group);
    out = {std::to_string(item->flags() & ~kCompLoaded), group, item->pictformat()};
    for (int32_t n : item->descriptionRanges()) out.push_back(std::to_string(n));
    return out;
  };
  const std::vector<std::string> pictures = described("pictfmt"), movie = described("Movie");
  ASSERT_EQ(pictures.size(), 9u);
  EXPECT_EQ(pictures[1], "Test pictures");
  EXPECT_EQ(pictures[2], "TESTFMT");
  const size_t asked = log.of("pictfmt").size();
  for (int start = 0; start < 2; ++start) {
    restart();
    EXPECT_EQ(log.of("pictfmt").size(), asked) << "nothing sent at the start";
    EXPECT_EQ(described("pictfmt"), pictures);
    EXPECT_EQ(described("Movie"), movie);
    EXTCompItem* pict = gEXTCompManager->find("pictfmt", 1, 0, 0);
    EXTCompItem* film = gEXTCompManager->find("Movie", 1, 0, 0);
    ASSERT_NE(pict, nullptr);
    ASSERT_NE(film, nullptr);
    EXPECT_NE(pict->flags() & kCompUsable, 0);
    EXPECT_FALSE(pict->loaded());
    EXPECT_FALSE(film->loaded());
    // An icon asked for is asked of the library, which loads (and, kept
    // loaded, stays); it is asked once.
    int32_t position = 0;
    film->getControlIcon(1, position);
    EXPECT_TRUE(film->loaded());
    film->unload(1);
    film->getControlIcon(1, position);
    EXPECT_FALSE(film->loaded());
  }
  // The first call loads and starts the library, then answers.
  EXTCompItem* pict = gEXTCompManager->find("pictfmt", 1, 0, 0);
  {
    EXTCompInfo info(pict, nullptr, nullptr, -1);
    EXPECT_EQ(pict->call(nullptr, kCompPictFormatName, 0, 0, &info), 1);
  }
  const std::vector<std::string> lines = log.of("pictfmt");
  ASSERT_GT(lines.size(), asked + 1);
  EXPECT_EQ(lines[asked], "init 0");
  EXPECT_EQ(lines.back(), "message a0000") << "let go with its call record";
}

}  // namespace
