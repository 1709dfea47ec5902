// The timed-entry external called from method text over the table its
// maker publishes under "LIGHTSOUT": each command and its result codes.

#include <string>

#include <gtest/gtest.h>

#include "app/tests/rootfixture.h"
#include "plugins/tests/xfolder.h"
#include "plugins/oldext.h"
#include "sdk/oldlib.h"
#include <cstring>

namespace {

class TimedEntries : public roottest::rootfx {
 protected:
  void SetUp() override {
    folder = std::make_unique<exttest::xfolder>("timedlist",
                                                std::initializer_list<const char*>{"timedlist", "lightsout"});
    rootfx::SetUp();
  }
  void TearDown() override {
    rootfx::TearDown();
    folder.reset();
  }
  // Method text with the table made first.
  roottest::vars timed(const std::string& text) {
    return run("load external lightsout\nload external timedlist\n" + text,
               {{"name", kCharacter}, {"txt", kCharacter}, {"when", kDate}, {"cnt", kNumber}});
  }
  std::unique_ptr<exttest::xfolder> folder;
};

}  // namespace

TEST_F(TimedEntries, CommandsOverTheTable) {
  roottest::vars v = timed(
      "external call timedlist/TimedSet ('alpha','first','1 JAN 2005 10:30',3) into code\n"
      "set s to code\n"
      "external call timedlist/TimedSet ('beta','second','2 JAN 2005',150) into code\n"
      "external call timedlist/TimedSet ('gammadeltaepsilon','third','3 JAN 2005') into code\n"
      "external call timedlist/TimedAddTime ('alpha',86400) into code\n"
      "set s to concat(s,code)\n"
      "external call timedlist/TimedAddTime ('alpha',0) into code\n"
      "set s to concat(s,code)\n"
      "external call timedlist/TimedDelete ('nosuch') into code\n"
      "set s to concat(s,code)\n"
      "do lst.$define(name,txt,when,cnt)\n"
      "external call timedlist/TimedList (lst,name,txt,when,cnt) into code\n"
      "set s to concat(s,code,'/',lst.$linecount,'/',lst.1.name,lst.1.txt,lst.1.cnt,'/',lst.2.cnt,'/',lst.3.name)\n"
      "set msg to lst.1.when\n"
      "external call timedlist/TimedDelete ('alpha') into code\n"
      "external call timedlist/TimedList (lst,name,txt,when,cnt) into code\n"
      "set s to concat(s,'/',lst.$linecount,lst.1.name,lst.2.name)\n"
      "external call timedlist/TimedList (lst,name,txt) into code\n"
      "set s to concat(s,'/',code)\n"
      "external call timedlist/TimedList (n,name,txt,when) into code\n"
      "set s to concat(s,code)\n"
      "external call timedlist/TimedSet ('gammadeltae','',#D) into code\n"
      "set s to concat(s,code)");
  EXPECT_EQ(v.s, "0033" "0/3/alphafirst3/0/gammadeltae" "/2betagammadeltae" "/33" "3");
  EXPECT_EQ(v.msg, "02/01/2005") << "a day added";
}

TEST_F(TimedEntries, AFullTableAndNoTable) {
  std::string fill;
  for (int i = 1; i <= 20; ++i)
    fill += "external call timedlist/TimedSet ('e" + std::to_string(i) + "','t','1 JAN 2005') into code\n";
  const roottest::vars v = timed(fill + "set s to code\n"
                                 "external call timedlist/TimedSet ('e21','t','1 JAN 2005') into code\n"
                                 "set s to concat(s,code)\n"
                                 "external call timedlist/TimedSet ('e20','u','1 JAN 2005') into code\n"
                                 "set s to concat(s,code)");
  EXPECT_EQ(v.s, "040") << "a new name on a full table gives 4; an old one is updated";
  EXPECT_EQ(run("external call timedlist/TimedDelete ('a') into code").code, 5);
}

// The design texts the development environment asks of a loaded external
// through the design data block.
TEST_F(TimedEntries, DesignTextsThroughTheDesignBlock) {
  ExtParmListRec record;
  ASSERT_EQ(oldext::CallExtensionByName("TIMEDLIST", kOldLoad, locptype(), record, true, kExtKindPlain), 0);
  uint8_t block[266] = {};
  auto ask = [&](int16_t kind, int16_t function) {
    std::memset(block, 0, sizeof block);
    std::memcpy(block + kDesignKind, &kind, 2);
    block[kDesignUseDefault] = 1;
    const int32_t r = callExtensionInfo(locptype(), str255("timedlist", kCsetNative), kOldDesign3, block, function);
    EXPECT_EQ(extdesigndata(), nullptr) << "the block is handed out only during the call";
    if (r != 0 || block[kDesignUseDefault]) return "(none " + std::to_string(r) + ")";
    return std::string(reinterpret_cast<char*>(block + kDesignText + 1), block[kDesignText]);
  };
  EXPECT_EQ(ask(kDesignParameters, 6502), "Parms: (name)");
  EXPECT_EQ(ask(kDesignResult, 6502), "Return Code :");
  // An external not loaded is not loaded for it.
  EXPECT_EQ(callExtensionInfo(locptype(), str255("nosuch", kCsetNative), kOldDesign3, block), kExtNotFound);
  oldext::CallExtensionByName("TIMEDLIST", kOldUnload, locptype(), record, false, kExtKindPlain);
}
