// The program started as a user starts it, on a library whose start-up
// method shows one message: without a display it loads none of the window,
// drawing and text libraries (they come on the first window or drawing);
// told of a display, it loads the window library as it opens it.

#include <gtest/gtest.h>

#include <stdio.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/tests/tempdir.h"

namespace {

namespace fs = std::filesystem;

// The libraries a run that draws nothing has no need of.
constexpr std::array<const char*, 5> kDrawingLibraries = {"libSDL2-2.0.so", "libcairo.so", "libpango-1.0.so",
                                                          "libpangocairo-1.0.so", "libfontconfig.so"};

// What a command writes to its output and error output together.
std::string output(const std::string& command) {
  std::string text;
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) return text;
  std::array<char, 4096> buf;
  size_t n = 0;
  while ((n = ::fread(buf.data(), 1, buf.size(), p)) > 0) text.append(buf.data(), n);
  ::pclose(p);
  return text;
}

// The libraries the dynamic linker started in a run (its "calling init"
// lines), those the program opened itself as well as those it was linked
// with.
std::vector<std::string> started(const std::string& log) {
  std::vector<std::string> libs;
  const std::string mark = "calling init: ";
  for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
    const size_t from = at + mark.size();
    libs.push_back(log.substr(from, log.find('\n', from) - from));
  }
  return libs;
}

bool loaded(const std::vector<std::string>& libs, const char* name) {
  for (const std::string& lib : libs)
    if (lib.find(name) != std::string::npos) return true;
  return false;
}

class StartLibraries : public ::testing::Test {
 protected:
  void SetUp() override {
    mFolder = maketempdir("zemra-startlibs-");
    ASSERT_FALSE(mFolder.empty());
    mLibrary = (fs::path(mFolder) / "minimal.lbs").string();
    ASSERT_EQ(std::system((std::string(ZEMRA_MAKEEXAMPLE) + " --minimal " + mLibrary + " > /dev/null").c_str()), 0);
  }
  void TearDown() override {
    std::error_code ec;
    if (!mFolder.empty()) fs::remove_all(mFolder, ec);
  }
  // A run of the program on the library with the environment given, in
  // settings of the run's own; the dynamic linker's log of the libraries
  // it started and the program's own output.
  std::string run(const std::string& environment) {
    return output("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_CONFIG_HOME=" + mFolder +
                  "/config LD_DEBUG=libs " + environment + " " + ZEMRA_PROGRAM + " " + mLibrary);
  }
  std::string mFolder, mLibrary;
};

TEST_F(StartLibraries, AHeadlessRunLoadsNoWindowDrawingOrTextLibrary) {
  // The first run in new settings describes every component library of the
  // program folder; the second reads their descriptions back: neither draws.
  for (int pass = 1; pass <= 2; ++pass) {
    const std::string log = run("");
    ASSERT_NE(log.find("zemra: started"), std::string::npos) << "pass " << pass << ":\n" << log;
    const std::vector<std::string> libs = started(log);
    ASSERT_FALSE(libs.empty()) << "the dynamic linker logged nothing:\n" << log;
    for (const char* lib : kDrawingLibraries) EXPECT_FALSE(loaded(libs, lib)) << lib << ", pass " << pass;
  }
}

TEST_F(StartLibraries, ARunWithADisplayLoadsTheWindowLibrary) {
  const std::string log = run("SDL_VIDEODRIVER=offscreen");
  ASSERT_NE(log.find("zemra: started"), std::string::npos) << log;
  EXPECT_TRUE(loaded(started(log), "libSDL2-2.0.so")) << log;
}

}  // namespace
