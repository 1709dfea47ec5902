// The case-sensitive file class names switch: on at once, off only when no
// two file classes differ by letter case alone, the clashing names in the
// find and replace log otherwise.

#include <string>
#include <vector>

#include "app/tests/rootfixture.h"
#include "engine/method/aparr.h"
#include "ide/farlog.h"
#include "ide/farwindow.h"
#include "ide/filenamecase.h"
#include "platform/tqwnd.h"

namespace {

class FileNameCase : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    termFindAndReplace();
    host->setCaseSensitiveFileNames(1);
  }
  void TearDown() override {
    termFindAndReplace();
    rootfx::TearDown();
  }
  // A class of a name. The class directory refuses a name another class
  // has in any case, but a library made elsewhere may hold such names: the
  // name is then written into the directory record as it stands.
  void add(const char* name, fmtty type = kFmtFile) {
    int32_t cls = 0;
    const std::string unique = "u" + std::to_string(++made);
    ASSERT_EQ(classdir(host.get()).insert(str255(unique.c_str(), kCsetNative), type, cls), 0) << name;
    const str255 text(name, kCsetNative);
    ASSERT_EQ(host->begin(), 0);
    ASSERT_EQ(host->crbFindid(cls), 21);
    fldval v;
    v.setchar(text, 0);
    host->crbPutfval(2, v);
    ASSERT_EQ(host->end(1, host->crbUpdate()), 0);
    aparr().setfmtname(host.get(), cls, text);
  }
  int made = 0;
  static std::vector<std::string> log() {
    std::vector<std::string> out;
    for (int32_t n = 1; gFALlogList && n <= gFALlogList->linecnt(); ++n) out.push_back(FALlineText(n));
    return out;
  }
};

TEST_F(FileNameCase, OnAlwaysAndOffWithoutClashes) {
  add("Stock");
  add("stock", kFmtCode);  // not a file class
  add("Orders");
  EXPECT_EQ(toggleCaseSensitiveFileNames(host.get(), 1), 0);
  EXPECT_FALSE(host->CaseSensitiveFileNames());
  EXPECT_EQ(toggleCaseSensitiveFileNames(host.get(), 1), 0);
  EXPECT_TRUE(host->CaseSensitiveFileNames());
  EXPECT_EQ(gFALlogList, nullptr);
}

TEST_F(FileNameCase, ClashingNamesKeepTheFlagOnAndAreLogged) {
  add("Stock");
  add("Orders");
  add("STOCK");
  add("stock");
  add("ORDERS");
  const std::string heading = "File classes whose names differ only in letter case ";
  EXPECT_EQ(toggleCaseSensitiveFileNames(host.get(), 1), 1);
  EXPECT_TRUE(host->CaseSensitiveFileNames());
  EXPECT_EQ(log(), (std::vector<std::string>{heading, "Stock ", "STOCK ", "stock ", "Orders ", "ORDERS "}));
  EXPECT_EQ(gFindAndReplace, nullptr);
  // Outside quiet mode the developer is told, the find and replace window
  // shows the log, and the result is 0.
  FALclearLogList();
  EXPECT_EQ(toggleCaseSensitiveFileNames(host.get(), 0), 0);
  EXPECT_TRUE(host->CaseSensitiveFileNames());
  EXPECT_EQ(log().size(), 6u);
  ASSERT_NE(gFindAndReplace, nullptr);
  EXPECT_EQ(tqwnd::topWindow(), gFindAndReplace->window);
}

// The library's preferences item changes the setting through the same
// switch: a change refused for clashing names answers 0 and leaves the
// flag on, though the switch itself answered 0 after telling the developer.
TEST_F(FileNameCase, ThePreferencesItemChangesItThroughTheSwitch) {
  add("Stock");
  add("Orders");
  auto assign = [this](const char* value) {
    return run(std::string("set n to $clib.$prefs.$casefilenames.$assign(") + value + ")").n;
  };
  EXPECT_EQ(assign("kTrue"), 1) << "the value it has";
  EXPECT_EQ(assign("kFalse"), 1);
  EXPECT_FALSE(host->CaseSensitiveFileNames());
  EXPECT_EQ(assign("kTrue"), 1);
  EXPECT_TRUE(host->CaseSensitiveFileNames());
  add("STOCK");
  EXPECT_EQ(assign("kFalse"), 0);
  EXPECT_TRUE(host->CaseSensitiveFileNames());
  EXPECT_EQ(log().size(), 3u) << "the heading and the two names";
}

}  // namespace
