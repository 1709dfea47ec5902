// The icon files' methods as a library's method text calls them, through
// the modes item's tool call (the browser tool, operation 62): a file made,
// given a page, listed, its page renamed and an icon id set and found,
// closed and opened again with what was stored; the browser's sizes read
// from an empty configuration; an unknown page kind and an unknown file
// answer as the methods say.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/tests/rootfixture.h"
#include "core/util/config.h"
#include "engine/stacks.h"
#include "engine/tests/progfolder.h"
#include "engine/tstack.h"
#include "library/appstore.h"

namespace {

using roottest::vars;

class IconMethods : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    stacksStart();
    host->setidelibrary(1);
    file = (std::filesystem::path(path("")) / "MINE.DF1").string();
  }
  void TearDown() override {
    if (gstack) gstack->forceclear();
    rootfx::TearDown();
  }
  // The tool call of a method of the icon files, its parameters after.
  static std::string icon(const std::string& method, const std::string& parms) {
    return "$root.$modes.$idecall(kIdeBrowser,62,'" + method + "'" + (parms.empty() ? "" : "," + parms) + ")";
  }
  std::string file;
};

TEST_F(IconMethods, AFileIsMadePagedListedAndOpenedAgainFromMethodText) {
  const std::string made =
      "set n to " + icon("$newiconfile", "'" + file + "'") + "\n"
      "set code to " + icon("$newpage", "n,1,'Tools',1,1,0,0,0") + "\n"
      "Do " + icon("$seticonid", "n,code,1,0,4100,1") + "\n"
      "set s to 'Kept'\n"
      "set msg to concat(" + icon("$renamepage", "n,code,s") + ",'/'," + icon("$findiconid", "n,4100") + ",'/'," +
      icon("$findiconid", "n,4101") + ",'/'," + icon("$newpage", "n,5,'None'") + ")\n"
      "Do " + icon("$getpagelist", "n,lst") + "\n"
      "set msg to concat(msg,'/',lst.$linecount)\n"
      "Do " + icon("$closeiconfile", "n");
  const vars first = run(made);
  EXPECT_GE(first.n, 2) << "a file's ident";
  EXPECT_EQ(first.code, 1) << "the first page's id";
  EXPECT_EQ(first.s, "Kept");
  EXPECT_EQ(first.msg, "1/1/0/0/1");
  ASSERT_TRUE(std::filesystem::exists(file));
  // Opened again: its page and icon id were stored; an ident that names
  // no open file gives nothing.
  const vars again = run("set n to " + icon("$openiconfile", "'" + file + "'") + "\n"
                         "Do " + icon("$getpagelist", "n,lst") + "\n"
                         "set s to concat(lst.1.2,'/',lst.1.3)\n"
                         "set code to " + icon("$findiconid", "n,4100") + "\n"
                         "set msg to " + icon("$findiconid", "n+100,4100") + "\n"
                         "Do " + icon("$closeiconfile", "n"));
  EXPECT_GT(again.n, first.n) << "idents are never used again";
  EXPECT_EQ(again.s, "Kept/1");
  EXPECT_EQ(again.code, 1);
  EXPECT_EQ(again.msg, "") << "no file has that ident: the call gives nothing";
}

TEST_F(IconMethods, TheBrowsersSizesAreReadBackIntoTheCallersVariables) {
  CFGinitialise();
  const vars v = run("Do " + icon("$browsersize", "0,n,code,s,msg"));
  EXPECT_EQ(v.n, 30);
  EXPECT_EQ(v.code, 15);
  EXPECT_EQ(v.s, "660");
  EXPECT_EQ(v.msg, "460");
  const vars kept = run("Do " + icon("$browsersize", "1,31,16,700,500") + "\nDo " + icon("$browsersize", "0,n,code,s,msg"));
  EXPECT_EQ(kept.n, 31);
  EXPECT_EQ(kept.msg, "500");
  CFGterminate();
}

}  // namespace
