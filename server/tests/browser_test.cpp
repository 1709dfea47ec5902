// Web browser lookup and launch over desktop entries and programs of the
// test's own: which entries are browsers, the program an entry or a name
// stands for, the one installed browser chosen without asking, xdg-open
// when none is chosen, the failures, and a running program found in the
// process table. The launcher is replaced: no browser or xdg-open starts.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <fstream>
#include <string>
#include <vector>

#include "core/data/qlist.h"
#include "core/text/strxxx.h"
#include "core/util/config.h"
#include "engine/tests/progfolder.h"
#include "server/browser.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kItemBrowser = 1;

class Browser : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/zemra-browser-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    root = name;
    fs::create_directories(root / "home/applications");
    fs::create_directories(root / "dirs/applications");
    fs::create_directories(root / "bin");
    for (const char* v : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "PATH"}) {
      const char* was = std::getenv(v);
      saved.emplace_back(v, was ? std::optional<std::string>(was) : std::nullopt);
    }
    ::setenv("XDG_DATA_HOME", (root / "home").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (root / "dirs").c_str(), 1);
    ::setenv("PATH", (root / "bin").c_str(), 1);
    store = std::make_unique<enginetest::progfolder>("browser");
    setBrowserLauncher([this](const std::vector<std::string>& argv) {
      launched.push_back(argv);
      return launchWorks;
    });
  }
  void TearDown() override {
    setBrowserLauncher(nullptr);
    store.reset();
    for (const auto& [v, value] : saved) {
      if (value)
        ::setenv(v.c_str(), value->c_str(), 1);
      else
        ::unsetenv(v.c_str());
    }
    fs::remove_all(root);
  }

  // An executable of the test's own in its bin folder.
  std::string program(const std::string& name) {
    const fs::path p = root / "bin" / name;
    std::ofstream(p) << "#!/bin/sh\nexit 0\n";
    ::chmod(p.c_str(), 0755);
    return p.string();
  }
  void entry(const std::string& folder, const std::string& file, const std::string& text) {
    std::ofstream(root / folder / "applications" / file) << text;
  }
  static std::string browserEntry(const std::string& exec) {
    return "[Desktop Entry]\nType=Application\nExec=" + exec +
           " %u\nMimeType=text/html;x-scheme-handler/http;x-scheme-handler/https;\n";
  }
  std::string chosen() {
    str255 t;
    CFGgetConfigString(cfgWebBrowser, kItemBrowser, t, str255());
    return std::string(t.view());
  }

  fs::path root;
  std::unique_ptr<enginetest::progfolder> store;  // a configuration of the test's own
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  std::vector<std::vector<std::string>> launched;
  bool launchWorks = true;
};

TEST_F(Browser, OnlyEntriesThatOpenWebPagesWithAProgramOnThePathAreBrowsers) {
  const std::string surf = program("surf");
  const std::string lynx = program("lynx");
  program("editor");
  entry("home", "b-surf.desktop", browserEntry("surf"));
  // The same program from the system folder is listed once.
  entry("dirs", "surf.desktop", browserEntry("surf"));
  // text/html alone is enough.
  entry("dirs", "lynx.desktop", "[Desktop Entry]\nExec=lynx\nMimeType=text/plain;text/html;\n");
  // Not a browser: another type; a browser whose program is not installed;
  // an Exec and MimeType of an action group, not of the entry.
  entry("dirs", "editor.desktop", "[Desktop Entry]\nExec=editor %f\nMimeType=text/plain;\n");
  entry("dirs", "gone.desktop", browserEntry("not-installed"));
  entry("dirs", "action.desktop",
        "[Desktop Entry]\nExec=editor\nMimeType=text/plain;\n[Desktop Action web]\n" + browserEntry("surf").substr(16));
  // Not a desktop entry at all.
  std::ofstream(root / "dirs/applications/surf.txt") << browserEntry("surf");

  EXPECT_EQ(webBrowsers(), (std::vector<std::string>{surf, lynx}));
  // The text list a browser choice shows, in the same order.
  qlist list;
  ASSERT_EQ(list.clear(listText), 0);
  gLoadWebBrowserList(list);
  ASSERT_EQ(list.linecnt(), 2);
  for (int32_t line = 1; line <= 2; ++line) {
    str255 t;
    list.getline(line, &t);
    EXPECT_EQ(std::string(t.view()), line == 1 ? surf : lynx);
  }
  list = qnil;
}

TEST_F(Browser, TheProgramOfAnEntryOrANameIsFoundAndAnythingElseLeavesItAlone) {
  const std::string surf = program("surf");
  entry("home", "surf.desktop", browserEntry("surf"));
  const struct {
    std::string given, expected;
  } cases[] = {
      {(root / "home/applications/surf.desktop").string(), surf},  // the entry's Exec program
      {"surf", surf},                                              // a name on the path
      {surf, surf},                                                // a path that is executable
      {"not-installed", "unchanged"},
      {(root / "home/applications/missing.desktop").string(), "unchanged"},
      {(root / "bin").string(), "unchanged"},  // a folder is no program
  };
  for (const auto& c : cases) {
    std::string out = "unchanged";
    GetBrowserInfo(c.given, out);
    EXPECT_EQ(out, c.expected) << c.given;
  }
}

TEST_F(Browser, TheOneInstalledBrowserIsChosenWithoutAskingAndOpensTheDocument) {
  const std::string surf = program("surf");
  entry("home", "surf.desktop", browserEntry("surf"));
  EXPECT_EQ(gOpenWebBrowser("", "/tmp/page.html"), 0);
  ASSERT_EQ(launched.size(), 1u);
  // The document is the one argument: no shell sees it.
  EXPECT_EQ(launched[0], (std::vector<std::string>{surf, "/tmp/page.html"}));
  EXPECT_EQ(chosen(), surf);
  // The choice stays when another browser is installed later.
  program("lynx");
  entry("dirs", "lynx.desktop", browserEntry("lynx"));
  EXPECT_EQ(gOpenWebBrowser("", "http://127.0.0.1/x; rm -rf ~"), 0);
  ASSERT_EQ(launched.size(), 2u);
  EXPECT_EQ(launched[1], (std::vector<std::string>{surf, "http://127.0.0.1/x; rm -rf ~"}));
}

TEST_F(Browser, WithNoneChosenXdgOpenOpensItAndWithoutItNoBrowserIsTheError) {
  // Two browsers installed: neither is chosen for the user.
  program("surf");
  program("lynx");
  entry("home", "surf.desktop", browserEntry("surf"));
  entry("home", "lynx.desktop", browserEntry("lynx"));
  EXPECT_EQ(gOpenWebBrowser("", "/tmp/a.html"), kMsgNoBrowser);
  EXPECT_TRUE(launched.empty());
  EXPECT_EQ(chosen(), "");
  program("xdg-open");
  EXPECT_EQ(gOpenWebBrowser("", "/tmp/a.html"), 0);
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", "/tmp/a.html"}));
  // A named browser is used as named (its program when it is an entry).
  EXPECT_EQ(gOpenWebBrowser((root / "home/applications/lynx.desktop").string(), "/tmp/b.html"), 0);
  EXPECT_EQ(launched.back(), (std::vector<std::string>{(root / "bin/lynx").string(), "/tmp/b.html"}));
}

TEST_F(Browser, AProgramThatDoesNotStartIsTheFailure) {
  const std::string surf = program("surf");
  launchWorks = false;
  EXPECT_EQ(gOpenWebBrowser(surf, "/tmp/a.html"), kMsgBrowserFailed);
  EXPECT_EQ(launched.size(), 1u);
}

TEST_F(Browser, ARunningProgramIsFoundWithItsProcessId) {
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = 0;
  int32_t pid = 0;
  EXPECT_TRUE(gFindWebBrowser(self, pid));
  // Another process may run the same program (tests run side by side);
  // the one found runs it.
  char found[4096];
  const ssize_t m = ::readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), found, sizeof found - 1);
  ASSERT_GT(m, 0);
  found[m] = 0;
  EXPECT_STREQ(found, self);
  const std::string idle = program("never-running");
  EXPECT_FALSE(gFindWebBrowser(idle, pid));
  EXPECT_EQ(pid, 0);
}

}  // namespace
