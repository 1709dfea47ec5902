// The writers that replace a file whole (a new file written beside it and
// renamed over it), reached through a symbolic link: the settings store, a
// data file created over an old one, an old library converted. Each writes
// the file the link names and keeps the link; links that lead nowhere and a
// folder that takes no new file fail with nothing changed or left behind.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/util/config.h"
#include "data/dmanager.h"
#include "library/tests/libfixture.h"
#include "library/tests/oldlibwriter.h"

namespace {

using namespace libtest;

bool yes(short) { return true; }

// The setting each save of the settings store writes.
constexpr int32_t kItem = 1000;

class LinkedReplace : public libenginefx {
 protected:
  void SetUp() override {
    libenginefx::SetUp();
    qfile::setcanconvertproc(&yes);
    savedfolder = qfile::programFolder();
    // Without a home the store's file is the one in the program's folder,
    // which each writer names.
    for (const char* name : {"XDG_CONFIG_HOME", "HOME"}) {
      const char* value = std::getenv(name);
      savedenv.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
    CFGterminate();
    real = dir / "real";
    links = dir / "links";
    fs::create_directories(real);
    fs::create_directories(links);
    // The child process that checks a folder's rights runs as an ordinary
    // user: it must reach both folders and write in the one of the links.
    fs::permissions(dir, fs::perms::all);
    fs::permissions(links, fs::perms::all);
  }
  void TearDown() override {
    CFGterminate();
    qfile::setProgramFolder(savedfolder);
    for (const auto& [name, value] : savedenv)
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
    fs::permissions(real, fs::perms::all);
    libenginefx::TearDown();
  }

  // The name of the settings store's file (made in a scratch folder to
  // learn it).
  static std::string storename(const fs::path& scratch) {
    storesetting(scratch);
    const std::string name = fs::path(CFGpathName()).filename().string();
    CFGterminate();
    fs::remove(scratch / name);
    return name;
  }
  // Opens the settings store of a folder: the setting it holds, -1 when it
  // has no file.
  static int32_t storesetting(const fs::path& folder) {
    CFGterminate();
    qfile::setProgramFolder(folder.string());
    ::testing::internal::CaptureStderr();
    CFGinitialise();
    ::testing::internal::GetCapturedStderr();
    int32_t v = -1;
    if (!CFGpathName().empty()) CFGgetConfigLong(cfgWelcome, kItem, v, -1);
    return v;
  }

  // The names in a folder, sorted.
  static std::vector<std::string> names(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  // One writer: what the file holds before (made at a path), the write
  // through a given path (its error), and whether the file at a path holds
  // what the write wrote.
  struct writer {
    const char* what;
    std::function<std::string(LinkedReplace&)> name;
    std::function<void(LinkedReplace&, const fs::path&)> before;
    std::function<short(LinkedReplace&, const fs::path&)> write;
    std::function<bool(LinkedReplace&, const fs::path&)> written;
  };
  std::vector<writer> writers();

  fs::path real, links;
  std::string savedfolder;
  std::vector<std::pair<std::string, std::optional<std::string>>> savedenv;
  tqclient* client = nullptr;
};

std::vector<LinkedReplace::writer> LinkedReplace::writers() {
  return {
      {"the settings store", [](LinkedReplace& t) { return storename(t.dir); },
       [](LinkedReplace&, const fs::path& p) {
         storesetting(p.parent_path());
         CFGsetConfigLong(cfgWelcome, kItem, 1);
         ASSERT_EQ(CFGsave(), 0);
         CFGterminate();
       },
       [](LinkedReplace&, const fs::path& p) -> short {
         storesetting(p.parent_path());
         CFGsetConfigLong(cfgWelcome, kItem, 2);
         const short err = CFGsave();
         CFGterminate();
         return err;
       },
       [](LinkedReplace&, const fs::path& p) {
         const bool saved = storesetting(p.parent_path()) == 2;
         CFGterminate();
         return saved;
       }},
      {"a data file created over an old file", [](LinkedReplace&) { return std::string("data.df1"); },
       [](LinkedReplace&, const fs::path& p) { std::ofstream(p) << "the old contents"; },
       [](LinkedReplace& t, const fs::path& p) -> short {
         if (!t.client && dmConnect(t.client) != 0) return -1;
         return dmCreateDbase(t.client, nm(p.string()), filevref_struct{}, 0, 1, nullptr);
       },
       [](LinkedReplace&, const fs::path& p) { return fs::file_size(p) == 10u * 512; }},
      {"an old library converted", [](LinkedReplace&) { return std::string("old.lbs"); },
       [](LinkedReplace&, const fs::path& p) {
         auto lib = std::make_unique<tqappfileStd>();
         uchar converted = 0;
         ASSERT_EQ(lib->create(nm(p.string()), filevref_struct{}, 0, converted), 0);
         const oldlib::oldclass a{"a", kFmtCode, 3, {{"first", {oldlib::line(42)}}}, {}, {}};
         ASSERT_NE(oldlib::addclass(*lib, a), 0);
         ASSERT_EQ(oldlib::stampheader(*lib, 3), 0);
         ASSERT_EQ(lib->close(), 0);
         // Conversion needs the rights of the file's folder only.
         fs::permissions(p, fs::perms::all);
       },
       [](LinkedReplace&, const fs::path& p) -> short {
         tqappfileStd lib;
         uchar converted = 0;
         const short err = lib.open(nm(p.string()), filevref_struct{}, 0, 0, 0, converted);
         if (!err && lib.close() != 0) return -1;
         return err ? err : converted == 1 ? 0 : -1;
       },
       [](LinkedReplace&, const fs::path& p) {
         // A converted library opens without being converted again.
         tqappfileStd lib;
         uchar converted = 0;
         const bool current = lib.open(nm(p.string()), filevref_struct{}, 0, 0, 0, converted) == 0 && converted == 0;
         lib.close();
         return current;
       }},
  };
}

// Through a link, absolute or relative, each writer writes the file the
// link names: the link stays a link to it, and no file is left beside
// either.
TEST_F(LinkedReplace, AWriteThroughALinkReplacesTheFileTheLinkNames) {
  for (const writer& w : writers()) {
    for (const bool relative : {false, true}) {
      SCOPED_TRACE(std::string(w.what) + (relative ? ", relative link" : ", absolute link"));
      const std::string name = w.name(*this);
      const fs::path file = real / name, link = links / name;
      w.before(*this, file);
      fs::create_symlink(relative ? fs::path("../real") / name : file, link);
      EXPECT_EQ(w.write(*this, link), 0);
      EXPECT_TRUE(fs::is_symlink(link));
      EXPECT_TRUE(fs::equivalent(link, file));
      EXPECT_TRUE(w.written(*this, file));
      EXPECT_EQ(names(real), std::vector<std::string>{name});
      EXPECT_EQ(names(links), std::vector<std::string>{name});
      fs::remove(link);
      fs::remove(file);
    }
  }
}

// A link that names nothing, a folder or itself in the end is refused with
// the code its write gives: nothing is created, nor left beside the link.
TEST_F(LinkedReplace, ALinkThatLeadsNowhereIsRefusedAndKept) {
  struct shape {
    const char* what;
    std::function<fs::path(const fs::path& link)> target;
    short err[2];  // that of the settings store and of the data file
  };
  fs::create_directories(dir / "folder");
  // The settings store finds no file it may keep: it serves the session
  // from an empty table, and its save says it has no file.
  const shape shapes[] = {
      {"a link to nothing", [&](const fs::path&) { return real / "gone"; }, {kErrFileNotFound, kErrFileNotFound}},
      {"a link to a folder", [&](const fs::path&) { return dir / "folder"; }, {kErrFileNotFound, kErrWriteFailed}},
      {"a link to itself", [](const fs::path& link) { return link.filename(); }, {kErrFileNotFound, kErrWriteFailed}},
  };
  // A library is opened before it is converted: these links never open.
  const std::vector<writer> all = writers();
  for (size_t i = 0; i < 2; ++i) {
    const writer& w = all[i];
    for (const shape& s : shapes) {
      SCOPED_TRACE(std::string(w.what) + ", " + s.what);
      const fs::path link = links / w.name(*this);
      const fs::path target = s.target(link);
      fs::create_symlink(target, link);
      EXPECT_EQ(w.write(*this, link), s.err[i]);
      EXPECT_TRUE(fs::is_symlink(link));
      if (fs::is_symlink(link)) {
        EXPECT_EQ(fs::read_symlink(link), target);
      }
      EXPECT_EQ(names(links), std::vector<std::string>{link.filename().string()});
      EXPECT_TRUE(names(real).empty());
      EXPECT_TRUE(names(dir / "folder").empty());
      fs::remove(link);
    }
  }
}

// The file a link names lies in a folder that takes no new file: each
// writer fails whole, the file keeps what it held and the link stays.
TEST_F(LinkedReplace, AFolderThatTakesNoNewFileFailsTheWriteWhole) {
  for (const writer& w : writers()) {
    SCOPED_TRACE(w.what);
    const std::string name = w.name(*this);
    const fs::path file = real / name, link = links / name;
    w.before(*this, file);
    fs::permissions(file, fs::perms::all);
    fs::create_symlink(file, link);
    const std::vector<uchar> old = this->file("real/" + name);
    fs::permissions(real, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    // As an ordinary user (the superuser may write in any folder).
    const pid_t child = spawn([&] {
      client = nullptr;  // the parent's
      if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return false;
      return w.write(*this, link) == kErrPermission;
    });
    EXPECT_TRUE(succeeded(child));
    fs::permissions(real, fs::perms::all);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(this->file("real/" + name), old);
    EXPECT_EQ(names(real), std::vector<std::string>{name});
    EXPECT_EQ(names(links), std::vector<std::string>{name});
    fs::remove(link);
    fs::remove(file);
  }
}

}  // namespace
