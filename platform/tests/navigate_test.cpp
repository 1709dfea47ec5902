// The file dialog's model: what a folder lists under the filters, the
// folder a choice is confined to (names, relative paths, absolute paths and
// links that would lead out), and the scripted answer walking, choosing,
// cancelling and being refused.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/navigate.h"
#include "platform/tests/tempdir.h"

namespace {

namespace fs = std::filesystem;

class Navigate : public ::testing::Test {
 protected:
  void SetUp() override {
    root = maketempdir("navigate");
    ASSERT_FALSE(root.empty());
    root = fs::canonical(root).string();
    fs::create_directories(root + "/sub/deeper");
    for (const char* f : {"/a.lbs", "/b.txt", "/.hidden.lbs", "/sub/c.lbs", "/sub/deeper/d.LBS"}) std::ofstream(root + f) << "x";
    outside = maketempdir("navoutside");
    std::ofstream(outside + "/secret.lbs") << "x";
    fs::create_directory_symlink(outside, root + "/sub/away");
  }
  void TearDown() override {
    setnavanswer(nullptr);
    (void)!std::system(("rm -rf '" + root + "' '" + outside + "'").c_str());
  }
  std::string root, outside;
};

TEST_F(Navigate, ListingShowsFoldersThenFilesThatPassTheFilter) {
  tXNavInfo info;
  info.filter = ".LBS|.lbx";
  std::vector<std::string> names;
  for (const navitem& i : navlisting(root, info)) names.push_back((i.folder ? "/" : "") + i.name);
  EXPECT_EQ(names, (std::vector<std::string>{"/sub", "a.lbs"}));
  info.filter.clear();
  names.clear();
  for (const navitem& i : navlisting(root, info)) names.push_back(i.name);
  EXPECT_EQ(names, (std::vector<std::string>{"sub", "a.lbs", "b.txt"}));
}

TEST_F(Navigate, PathsFromMethodInputStayInTheirFolder) {
  const struct {
    std::string given;
    bool inside;
  } cases[] = {
      {"a.lbs", true},
      {"sub/c.lbs", true},
      {"sub/../a.lbs", true},
      {"sub/./deeper/d.LBS", true},
      {"", true},
      {"../x", false},
      {"sub/../../x", false},
      {"/etc/passwd", false},
      {"sub/away/secret.lbs", false},  // a link inside that leads out
      {"sub/away/../../a.lbs", true},  // taken apart lexically first: sub/../a.lbs... inside
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(navconfined(root, c.given, out), c.inside) << c.given << " -> " << out;
    if (c.inside) {
      EXPECT_EQ(out.compare(0, root.size(), root), 0) << out;
    }
  }
  std::string out;
  EXPECT_TRUE(navconfined(root, root + "/sub/c.lbs", out)) << "an absolute path inside";
}

// The scripted user walks into a folder and chooses a file there.
TEST_F(Navigate, TheScriptedUserWalksAndChooses) {
  static std::vector<std::string> seen;
  seen.clear();
  setnavanswer([](const navshown& shown, std::vector<std::string>& chosen) {
    seen.push_back(shown.folder);
    for (const navitem& i : shown.items)
      if (i.folder && (i.name == "sub" || i.name == "deeper")) {
        chosen = {i.name};
        return true;
      }
    chosen = {shown.items.back().name};
    return true;
  });
  tXNavInfo info;
  info.path = root;
  info.filter = ".lbs";
  ASSERT_EQ(XNavigate(kNavOpen, info, 0), 0);
  ASSERT_TRUE(info.flags & tXNavInfo::kNavConfirmed);
  EXPECT_EQ(info.path, root + "/sub/deeper/");
  EXPECT_EQ(info.name, "d.LBS");
  EXPECT_EQ(seen, (std::vector<std::string>{root + "/", root + "/sub/", root + "/sub/deeper/"}));
}

// Cancel, a file the filter hides, and a choice outside the confining
// folder: nothing is chosen; the last is refused with -5555.
TEST_F(Navigate, CancelHiddenAndRefusedChoices) {
  tXNavInfo info;
  info.path = root;
  EXPECT_EQ(XNavigate(kNavOpen, info, 0), 0) << "nobody answers: Cancel";
  EXPECT_FALSE(info.flags & tXNavInfo::kNavConfirmed);

  static std::string answer;
  setnavanswer([](const navshown&, std::vector<std::string>& chosen) {
    chosen = {answer};
    return true;
  });
  info.filter = ".lbs";
  answer = "b.txt";
  EXPECT_EQ(XNavigate(kNavOpen, info, 0), 0);
  EXPECT_FALSE(info.flags & tXNavInfo::kNavConfirmed) << "the filter hides it";

  info.confine = root;
  for (const char* out : {"../etc/passwd", "/etc/passwd", "sub/away/secret.lbs"}) {
    answer = out;
    tXNavInfo i = info;
    EXPECT_EQ(XNavigate(kNavOpen, i, 0), kErrNavRefused) << out;
    EXPECT_FALSE(i.flags & tXNavInfo::kNavConfirmed) << out;
    EXPECT_EQ(i.name, "") << out;
  }
  // A start folder outside the confining folder starts at its top.
  static std::string started;
  setnavanswer([](const navshown& shown, std::vector<std::string>&) {
    started = shown.folder;
    return false;
  });
  info.path = "/etc";
  EXPECT_EQ(XNavigate(kNavOpen, info, 0), 0);
  EXPECT_EQ(started, root + "/");
}

// A save gives the typed name in the folder shown; a system place is
// refused.
TEST_F(Navigate, SaveGivesTheTypedName) {
  setnavanswer([](const navshown& shown, std::vector<std::string>& chosen) {
    chosen = {shown.folder + "new file.txt"};
    return true;
  });
  tXNavInfo info;
  info.path = root + "/sub";
  ASSERT_EQ(XNavigate(kNavSave, info, 1), 0);
  EXPECT_TRUE(info.flags & tXNavInfo::kNavConfirmed);
  EXPECT_EQ(info.path, root + "/sub/");
  EXPECT_EQ(info.name, "new file.txt");
  info.path = "/proc";
  EXPECT_EQ(XNavigate(kNavSave, info, 1), kErrNavRefused);
}

}  // namespace
