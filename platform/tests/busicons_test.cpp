// The icons of bus programs: the desktop entry whose command is the
// executable names the icon, found in the icon theme's folders (the
// smallest size first) or given as a path; a name that would leave the
// theme, an entry-less program and an icon that is no PNG give none.
// GLib reads the data folders once per process, so the lookups run in a
// process of their own started with the test's folders.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/busicons.h"
#include "platform/tests/tempdir.h"

namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

const std::string kSmall = std::string("\x89PNG\r\n\x1a\n", 8) + "small";
const std::string kLarge = std::string("\x89PNG\r\n\x1a\n", 8) + "large";
const std::string kOwn = std::string("\x89PNG\r\n\x1a\n", 8) + "own";

// A program file and its desktop entry naming an icon.
std::string program(const fs::path& root, const std::string& name, const std::string& icon) {
  const fs::path exe = root / "bin" / name;
  write(exe, "#!/bin/sh\n");
  ::chmod(exe.c_str(), 0755);
  write(root / "data/applications" / (name + ".desktop"),
        "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exe.string() + " %F\nIcon=" + icon + "\n");
  return exe.string();
}

TEST(BusIcons, TheDesktopEntryOfTheExecutableNamesItsIcon) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string dir = maketempdir("zemra-busicons-");
  ASSERT_FALSE(dir.empty());
  const fs::path root(dir);
  const std::string themed = program(root, "themed", "themedicon");
  const std::string pathed = program(root, "pathed", (root / "own.png").string());
  const std::string escaping = program(root, "escaping", "../../../own");
  const std::string notpng = program(root, "notpng", "plain");
  const fs::path noentry = root / "bin/noentry";
  write(noentry, "#!/bin/sh\n");
  ::chmod(noentry.c_str(), 0755);
  write(root / "data/icons/hicolor/32x32/apps/themedicon.png", kLarge);
  write(root / "data/icons/hicolor/16x16/apps/themedicon.png", kSmall);
  write(root / "own.png", kOwn);
  write(root / "data/pixmaps/plain.png", "not a picture");
  const struct {
    std::string exe, icon;
  } rows[] = {
      {themed, kSmall}, {pathed, kOwn}, {escaping, ""}, {notpng, ""}, {noentry.string(), ""}, {"/no/such/file", ""},
  };
  EXPECT_EXIT(
      {
        ::setenv("XDG_DATA_HOME", (root / "home").c_str(), 1);
        ::setenv("XDG_DATA_DIRS", (root / "data").c_str(), 1);
        int wrong = 0;
        for (const auto& r : rows) wrong = wrong * 2 + (busprogramicon(r.exe) == r.icon ? 0 : 1);
        // The threadsafe style runs the whole test again in the child, so
        // the child made a folder of its own: it goes before _Exit, which
        // skips the parent's removal below.
        std::error_code gone;
        fs::remove_all(root, gone);
        std::_Exit(wrong);
      },
      ::testing::ExitedWithCode(0), "")
      << "each row a bit, the first the highest";
  fs::remove_all(root);
}

}  // namespace
