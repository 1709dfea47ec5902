// The external components manager over real bundles: tiny component
// libraries built with the tests (plugins/tests/bundle) are put into bundle
// folders of a test program folder and loaded, described and let go.

#include <elf.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/tests/progfolder.h"
#include "plugins/tests/bundles.h"
#include "engine/tstack.h"
#include "platform/bundle.h"
#include "plugins/compmanager.h"

namespace {

namespace fs = std::filesystem;
using plugtest::makebundle;
using plugtest::messagelog;
using plugtest::traced;
const auto names = plugtest::libnames;

using Components = plugtest::managerfx;

TEST_F(Components, NoComponentFolderLoadsNothing) {
  enginetest::progfolder prog("compnone");
  gEXTCompManager->loadAll();
  EXPECT_EQ(gEXTCompManager->first(), nullptr);
  // An empty folder is the same.
  fs::create_directories(prog.dir / "components");
  gEXTCompManager->loadAll();
  EXPECT_EQ(gEXTCompManager->first(), nullptr);
  EXPECT_TRUE(traceLines().empty());
}

// Both folders in their order, each in name order; what cannot load or
// rejects itself is left out, its fault traced as its kind says, and the
// scan goes on.
TEST_F(Components, LoadAllKeepsTheLibrariesThatDescribeThemselves) {
  enginetest::progfolder prog("compall");
  messagelog log;
  makebundle(prog.dir, 0, "b.comp", "alpha");
  makebundle(prog.dir, 0, "a.comp", "beta");
  makebundle(prog.dir, 0, "c.comp", "alpha");          // the same library name again
  makebundle(prog.dir, 0, "d.comp", "refuser");        // refuses to run
  makebundle(prog.dir, 0, "e.comp", "empty");          // no components: no library
  makebundle(prog.dir, 0, "f.comp", "noinit");         // no initialisation export
  makebundle(prog.dir, 0, "g.comp", "delta", "gone");  // no such entry procedure
  std::ofstream(prog.dir / "components" / "plain.txt") << "not a bundle";
  makebundle(prog.dir, 1, "0.comp", "delta");  // sorts first, but its pass is later
  gEXTCompManager->loadAll();

  EXPECT_EQ(names(), (std::vector<std::string>{"beta", "alpha", "delta"}));
  EXTCompItem* beta = gEXTCompManager->first();
  EXTCompItem* alpha = beta->next();
  EXTCompItem* delta = alpha->next();
  EXPECT_EQ(beta->filename(), "a.comp");
  EXPECT_EQ(alpha->filename(), "b.comp");
  EXPECT_EQ(delta->filename(), "0.comp");
  int16_t major = 0, minor = 0;
  EXPECT_EQ(alpha->getVersion(&major, &minor), 0x20003u);
  EXPECT_EQ(major, 2);
  EXPECT_EQ(minor, 3);
  EXPECT_EQ(beta->getVersion(nullptr, nullptr), 0x10000u);  // none given: 1.0
  EXPECT_EQ(alpha->prefix(), "alp");
  EXPECT_EQ(beta->prefix(), "");
  EXPECT_EQ(alpha->libhandle(), 0x5150);
  EXPECT_EQ(alpha->entryname(), "testentry");
  // Described and let go: none stays loaded; the flags of its load stay.
  for (EXTCompItem* it : {alpha, beta, delta}) {
    EXPECT_EQ(it->loadcount(), 0);
    EXPECT_EQ(it->flags() & kCompLoaded, 0);
    EXPECT_EQ(it->flags() & kCompUsable, 0);
  }
  EXPECT_EQ(beta->flags() & kCompHidden, kCompHidden);
  std::string path;
  delta->getPathFile(path, 0, 0);
  EXPECT_EQ(path, (prog.dir / "components2" / "0.comp").string());

  // What the library was asked, in order; the records it answered with
  // are its own, and it is asked to free them once the host is done.
  EXPECT_EQ(log.of("alpha"),
            (std::vector<std::string>{"init 0", "message 310000", "message 90000", "message 140000",
                                      "message 2e0000", "message 10000", "message d0000", "message 3a0000",
                                      "message 30000", "message d0000", "message 410000", "message 20000",
                                      "message 20000", "message a0000",
                                      // c.comp: the same name is refused after the description.
                                      "init 0", "message 310000", "message 90000", "message 140000",
                                      "message 2e0000", "message 10000", "message d0000", "message a0000"}));
  // A refusing library is let go at once; the empty one after it answered.
  EXPECT_EQ(log.of("refuser"), (std::vector<std::string>{"init 0", "message 310000", "message a0000"}));
  EXPECT_EQ(log.of("empty").back(), "message a0000");
  EXPECT_TRUE(log.of("gamma").empty());

  EXPECT_TRUE(traced({"c.comp", "alpha"}));
  EXPECT_TRUE(traced({"d.comp", "refuses"}));
  EXPECT_TRUE(traced({"f.comp"}));
  EXPECT_TRUE(traced({"g.comp", "gone"}));
  EXPECT_FALSE(traced({"e.comp"}));
  EXPECT_FALSE(traced({"plain.txt"}));
  EXPECT_EQ(traceLines().size(), 4u);
}

// Whatever a library answers when it refuses to run, its trace line is the
// refusal with that answer, never a message that happens to follow it.
TEST_F(Components, EveryRefusalAnswerIsTracedAsARefusal) {
  enginetest::progfolder prog("comprefusal");
  makebundle(prog.dir, 0, "d.comp", "refuser");
  for (int answer : {1, 5, 7, 12, 15, 19, 255}) {
    ::setenv("ZEMRA_TESTCOMP_REFUSAL", std::to_string(answer).c_str(), 1);
    traceClear();
    restart();
    EXPECT_TRUE(names().empty()) << answer;
    ASSERT_EQ(traceLines().size(), 1u) << answer;
    EXPECT_EQ(traceLines()[0], "component d.comp refuses to run (answer " + std::to_string(answer) + ")");
  }
  ::unsetenv("ZEMRA_TESTCOMP_REFUSAL");
}

// The strings file names the entry procedure; an empty text takes the
// program's default name, and a table without the key looks for an export
// named like the key.
TEST_F(Components, TheEntryProcedureIsNamedByTheBundle) {
  enginetest::progfolder prog("compentry");
  makebundle(prog.dir, 0, "a.comp", "alpha", "");
  makebundle(prog.dir, 0, "b.comp", "beta", nullptr);
  gEXTCompManager->loadAll();
  EXPECT_EQ(names(), (std::vector<std::string>{"alpha"}));
  EXPECT_EQ(gEXTCompManager->first()->entryname(), "compentry");
  EXPECT_TRUE(traced({"b.comp", kEntryNameKey}));
}

// Loads are counted: the library is sent 0xa0000 and let go only when the
// last load is given back, or at once when forced.
TEST_F(Components, LoadsAreCountedAndTheLastUnloadLetsGo) {
  enginetest::progfolder prog("compcount");
  messagelog log;
  makebundle(prog.dir, 0, "a.comp", "alpha");
  gEXTCompManager->loadAll();
  EXTCompItem* alpha = gEXTCompManager->find("alpha", 1, 0, 0);
  ASSERT_NE(alpha, nullptr);
  const size_t before = log.of("alpha").size();
  ASSERT_TRUE(alpha->load());
  ASSERT_TRUE(alpha->load());
  EXPECT_EQ(alpha->loadcount(), 2);
  alpha->unload(0);
  EXPECT_EQ(alpha->loadcount(), 1);
  EXPECT_EQ(alpha->flags() & kCompLoaded, kCompLoaded);
  alpha->unload(0);
  EXPECT_EQ(alpha->flags() & kCompLoaded, 0);
  std::vector<std::string> lines = log.of("alpha");
  EXPECT_EQ(lines.back(), "message a0000");
  EXPECT_EQ(lines.size(), before + 5);  // init, three load messages, unload
  ASSERT_TRUE(alpha->load());
  ASSERT_TRUE(alpha->load());
  alpha->unload(1);
  EXPECT_EQ(alpha->loadcount(), 0);
  EXPECT_EQ(alpha->flags() & kCompLoaded, 0);
}

TEST_F(Components, FindIsByLibraryNameExactUnlessAnyCase) {
  enginetest::progfolder prog("compfind");
  makebundle(prog.dir, 0, "a.comp", "alpha");
  makebundle(prog.dir, 0, "b.comp", "beta");
  gEXTCompManager->loadAll();
  EXPECT_EQ(gEXTCompManager->find("beta", 1, 0, 0)->filename(), "b.comp");
  EXPECT_EQ(gEXTCompManager->find("BETA", 1, 0, 0), nullptr);
  EXPECT_EQ(gEXTCompManager->find("BETA", 1, 0, 1)->filename(), "b.comp");
  EXPECT_EQ(gEXTCompManager->find("bet", 1, 0, 1), nullptr);
  // Neither library has object lists.
  EXPECT_EQ(gEXTCompManager->find("beta", 1, 1, 0), nullptr);
}

// A bundle whose information dictionary marks it as a database access
// module is started through the other export; one without that export (a
// bundle not made with the SDK) does not load.
TEST_F(Components, ADAMBundleStartsThroughItsOwnExport) {
  enginetest::progfolder prog("compdam");
  messagelog log;
  makebundle(prog.dir, 0, "a.comp", "alpha");
  makebundle(prog.dir, 0, "b.comp", "noinit");
  for (const char* b : {"a.comp", "b.comp"})
    std::ofstream(prog.dir / "components" / b / "Info.strings") << "componentIsDAM = true\n";
  gEXTCompManager->loadAll();
  EXPECT_EQ(names(), (std::vector<std::string>{"alpha"}));
  ASSERT_FALSE(log.of("alpha").empty());
  EXPECT_EQ(log.of("alpha").front(), "init 1");
  EXPECT_TRUE(log.of("gamma").empty());
  EXPECT_TRUE(traced({"b.comp"}));
}

// A bundle folder made with the two tables given; its path.
fs::path tablesbundle(const fs::path& progdir, const char* name, const char* strings, const char* info) {
  makebundle(progdir, 0, name, "alpha", nullptr);
  const fs::path dir = progdir / "components" / name;
  std::ofstream(dir / "Localizable.strings") << strings;
  std::ofstream(dir / "Info.strings") << info;
  return dir;
}

// A table's lines may end in a carriage return, and its last line needs
// no line end; an empty file is an empty table.
TEST(Bundle, TableLinesWithoutTheirLastLineEnd) {
  enginetest::progfolder prog("bundlelines");
  const fs::path dir = tablesbundle(prog.dir, "y.comp", "A = one\r\nB = two", "");
  qbundle b;
  ASSERT_TRUE(b.create(dir.string()));
  std::string text;
  ASSERT_TRUE(b.localizedstring("A", text));
  EXPECT_EQ(text, "one");
  ASSERT_TRUE(b.localizedstring("B", text));
  EXPECT_EQ(text, "two");
  EXPECT_FALSE(b.infoboolean("A"));
}

// A bundle folder's tables and its module: a later line of a key wins,
// comments and lines without "=" are passed over; a module loaded through
// one bundle is seen as loaded through another on the same folder.
TEST(Bundle, TablesAndTheModuleOfAFolder) {
  enginetest::progfolder prog("bundle");
  const fs::path dir = tablesbundle(prog.dir, "x.comp",
                                    "# a comment = no\nKEY = first\nnot a line\n  KEY=  second  \nE =\n",
                                    "on = true\noff = no way\n");
  qbundle b;
  EXPECT_FALSE(b.create((dir / "x.so").string()));  // a file is no bundle
  ASSERT_TRUE(b.create(dir.string()));
  EXPECT_EQ(b.executablepath(), (dir / "x.so").string());
  std::string text;
  ASSERT_TRUE(b.localizedstring("KEY", text));
  EXPECT_EQ(text, "second");
  ASSERT_TRUE(b.localizedstring("E", text));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(b.localizedstring("# a comment", text));
  EXPECT_FALSE(b.localizedstring("not a line", text));
  EXPECT_TRUE(b.infoboolean("on"));
  EXPECT_FALSE(b.infoboolean("off"));
  EXPECT_FALSE(b.infoboolean("absent"));
  EXPECT_FALSE(b.executableloaded());
  EXPECT_EQ(b.symbol("testentry"), nullptr);
  ASSERT_TRUE(b.loadexecutable());
  EXPECT_NE(b.symbol("testentry"), nullptr);
  EXPECT_EQ(b.symbol("nothing"), nullptr);
  qbundle other;
  ASSERT_TRUE(other.create(dir.string()));
  EXPECT_TRUE(other.executableloaded());
  b.release();
  EXPECT_FALSE(other.executableloaded());
  // A folder without its module.
  fs::remove(dir / "x.so");
  qbundle empty;
  ASSERT_TRUE(empty.create(dir.string()));
  EXPECT_FALSE(empty.loadexecutable());
  EXPECT_FALSE(empty.lasterror().empty());
}

}  // namespace

// A module that is no whole shared object of this machine's kind is
// refused before the loader maps it: a truncated copy of a good one (its
// loadable segments run past the end, which killed the program with SIGBUS
// as it mapped them), its ELF header alone, a text file, a folder in the
// module's place, and copies marked for another machine, for the other
// class, or as a program. Each is left out with the trace line of a bundle
// without code, and the good one loads.
TEST_F(Components, ADamagedModuleIsRefusedBeforeItIsMapped) {
  enginetest::progfolder prog("compdamaged");
  makebundle(prog.dir, 0, "a.comp", "alpha");
  const fs::path good = prog.dir / "components" / "a.comp" / "a.so";
  std::ifstream in(good, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 3000u);
  struct damaged {
    const char* folder;
    std::string content;  // empty: a folder in the module's place
    const char* why;
  };
  const damaged cases[] = {
      {"cut.comp", bytes.substr(0, 3000), "truncated"},
      {"head.comp", bytes.substr(0, 64), "truncated"},
      {"text.comp", "hello\n", "not an ELF file"},
      {"dir.comp", "", "not a plain file"},
      // A module of another machine (its machine word changed), of the
      // other class, and a program rather than a shared object.
      {"arm.comp", [&] { std::string b = bytes; b[18] = static_cast<char>(EM_AARCH64); b[19] = 0; return b; }(),
       "built for another machine"},
      {"elf32.comp", [&] { std::string b = bytes; b[4] = ELFCLASS32; return b; }(), "another class"},
      {"exec.comp", [&] { std::string b = bytes; b[16] = ET_EXEC; b[17] = 0; return b; }(), "not a shared object"},
  };
  for (const damaged& c : cases) {
    const fs::path dir = prog.dir / "components" / c.folder;
    const fs::path module = dir / (fs::path(c.folder).stem().string() + ".so");
    fs::create_directories(dir);
    if (c.content.empty())
      fs::create_directories(module);
    else
      std::ofstream(module, std::ios::binary) << c.content;
    qbundle b;
    ASSERT_TRUE(b.create(dir.string()));
    EXPECT_FALSE(b.loadexecutable()) << c.folder;
    EXPECT_NE(b.lasterror().find(c.why), std::string::npos) << c.folder << ": " << b.lasterror();
  }
  gEXTCompManager->loadAll();
  EXPECT_EQ(names(), (std::vector<std::string>{"alpha"}));
  for (const damaged& c : cases) EXPECT_TRUE(traced({c.folder})) << c.folder;
}
