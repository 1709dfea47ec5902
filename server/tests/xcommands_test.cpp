// The system commands from method text: launching a program with its
// documents (the launcher replaced, so nothing starts), the quit queued
// after a launch, a program named by a desktop entry, whether a file opens,
// whether the program is in the background, and the commands that only
// clear the flag.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/tests/rootfixture.h"
#include "core/iface/gmvars.h"
#include "engine/method/gnum.h"
#include "engine/stacks.h"
#include "platform/tests/tempdir.h"
#include "print/pagesetup.h"
#include "server/browser.h"
#include "server/xcommands.h"

namespace {

namespace fs = std::filesystem;
using roottest::vars;

class Xcommands : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    dir = maketempdir("xcommands");
    ASSERT_FALSE(dir.empty());
    program = dir + "/bin/viewer";
    fs::create_directories(dir + "/bin");
    write(program, "#!/bin/sh\n");
    ::chmod(program.c_str(), 0755);
    write(dir + "/a.txt", "a");
    write(dir + "/b.txt", "b");
    setBrowserLauncher([this](const std::vector<std::string>& argv) {
      started.push_back(argv);
      return true;
    });
  }
  void TearDown() override {
    setBrowserLauncher(nullptr);
    std::error_code ec;
    fs::remove_all(dir, ec);
    rootfx::TearDown();
  }
  static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
  // Runs one command line and reads the flag.
  double flagof(const std::string& line) { return run(line + "\nset n to #F").n; }

  std::string dir, program;
  std::vector<std::vector<std::string>> started;
};

TEST_F(Xcommands, ALaunchStartsTheProgramWithItsDocuments) {
  // The program is the longest text before a "/" that names one, and each
  // document ends where the text names a file.
  EXPECT_EQ(flagof("launch {" + program + "/" + dir + "/a.txt/" + dir + "/b.txt} (wait for end)"), 1);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], (std::vector<std::string>{program, dir + "/a.txt", dir + "/b.txt"}));
  // Option 1 leaves the program running: nothing is queued.
  EXPECT_FALSE(gstack && gstack->containsGnum(kGnumQuit));

  // A program alone, a missing document, a missing program.
  struct {
    std::string text;
    double flag;
  } const cases[] = {
      {program, 1},
      {program + "/" + dir + "/missing.txt", 0},
      {dir + "/bin/nothing/" + dir + "/a.txt", 0},
      {"", 0},
  };
  for (const auto& c : cases) {
    started.clear();
    EXPECT_EQ(flagof("launch {" + c.text + "} (wait for end)"), c.flag) << c.text;
    EXPECT_EQ(started.size(), c.flag ? 1u : 0u) << c.text;
  }
}

TEST_F(Xcommands, DocumentsOfALaunchText) {
  EXPECT_EQ(launchdocuments(" " + dir + "/a.txt /" + dir + "/b.txt ", true),
            (std::vector<std::string>{dir + "/a.txt", dir + "/b.txt"}));
  // Without several the text is one document; a text naming no file is one.
  EXPECT_EQ(launchdocuments(dir + "/a.txt/x", false), (std::vector<std::string>{dir + "/a.txt/x"}));
  EXPECT_EQ(launchdocuments("no/such/file", true), (std::vector<std::string>{"no/such/file"}));
  EXPECT_TRUE(launchdocuments("  ", true).empty());
}

TEST_F(Xcommands, ALaunchWithoutOptionOneQueuesTheQuit) {
  std::string p, d;
  ASSERT_TRUE(splitlaunchtext(program + "/" + dir + "/a.txt", p, d));
  EXPECT_EQ(p, program);
  EXPECT_EQ(d, dir + "/a.txt");
  ASSERT_NE(gstack, nullptr);
  EXPECT_TRUE(sys7launch(p, d, true, true));
  EXPECT_TRUE(gstack->containsGnum(kGnumQuit));
  gstack->forceclear();
}

TEST_F(Xcommands, ProgramsByDesktopEntryFilesAndTheBackground) {
  fs::create_directories(dir + "/share/applications");
  write(dir + "/share/applications/viewer.desktop", "[Desktop Entry]\nType=Application\nExec=" + program + " %f\n");
  ::setenv("XDG_DATA_HOME", (dir + "/share").c_str(), 1);
  EXPECT_EQ(flagof("system 322 {viewer}"), 1);
  EXPECT_EQ(flagof("system 324 {" + program + "}"), 1);
  EXPECT_EQ(flagof("system 323 {nothing here}"), 0);
  ::unsetenv("XDG_DATA_HOME");
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[0], (std::vector<std::string>{program}));

  EXPECT_EQ(flagof("test file exists {" + dir + "/a.txt}"), 1);
  EXPECT_EQ(flagof("test file exists {" + dir + "/none.txt}"), 0);
  // An empty path is an error that stops the method.
  threadGMvars::current().errcode = 0;
  EXPECT_EQ(run("test file exists {}\nset n to 5").n, 0);
  EXPECT_EQ(threadGMvars::current().errcode % 100000, kErrNoFilePath);

  EXPECT_EQ(flagof("system 252"), 0) << "the program is in front";
  EXPECT_EQ(run("set #F to 1\nsystem 71\nset n to #F").n, 0);
  EXPECT_EQ(run("set #F to 1\nsystem 251\nset n to #F").n, 0);
  EXPECT_EQ(flagof("set printer {}"), 0);
  EXPECT_EQ(flagof("set printer {lab}"), 1);
  PRIopen();
  str255 printer;
  EXPECT_TRUE(PRIgetPageSetupText(nullptr, kPagePrinter, printer));
  EXPECT_EQ(printer.view(), "lab");
  PRIsetPageSetupText(nullptr, kPagePrinter, str255());
  PRIclose();
}

}  // namespace
