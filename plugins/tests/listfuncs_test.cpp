// The list and string function externals called from method text, each
// function against a table of cases.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/tests/rootfixture.h"
#include "plugins/tests/xfolder.h"

namespace {

class ListAndStringFunctions : public roottest::rootfx {
 protected:
  void SetUp() override {
    // The folder is made before the base set-up and, in TearDown, released after the base
    // tear-down, so it is there for as long as the base fixture runs. The initializer_list is
    // spelled out because make_unique cannot deduce a braced list.
    folder = std::make_unique<exttest::xfolder>("listfuncs",
                                                std::initializer_list<const char*>{"listfuncs", "strfuncs"});
    rootfx::SetUp();
  }
  void TearDown() override {
    rootfx::TearDown();
    folder.reset();
  }
  std::unique_ptr<exttest::xfolder> folder;
};

// Results are compared as text, so a number is expected in the exact form the method language
// gives it.
struct textcase {
  const char* expression;
  const char* expected;
};

}  // namespace

TEST_F(ListAndStringFunctions, ColumnStatistics) {
  const std::string list = "do lst.$define(n,code)\ndo lst.$add(1,0)\ndo lst.$add(5,0)\ndo lst.$add(3,0)\n";
  // The cells 1, 5 and 3 have mean 3 and squared deviations 4 + 4 + 0 = 8; divided by n - 1 = 2
  // that is 4, so the deviation is 2. A column can be given as itself or by its name in quotes.
  const std::vector<textcase> cases = {
      {"MinC(lst,n)", "1"},   {"MaxC(lst,n)", "5"},      {"AvgC(lst,n)", "3"},
      {"StdDevC(lst,n)", "2"}, {"MinC(lst,'n')", "1"},    {"MaxC(lst,code)", "0"},
      {"MinC(lst)", "0"},      {"MinC(lst,msg)", "0"},    {"StdDevC(lst,n,1)", "2"},
  };
  for (const textcase& c : cases) EXPECT_EQ(run(list + "set s to " + c.expression).s, c.expected) << c.expression;
  // A null cell is skipped when asked, else it counts as 0.
  const std::string nulls = "do lst.$define(n,code)\ndo lst.$add(2,0)\ndo lst.$add(#NULL,0)\ndo lst.$add(4,0)\n";
  // Skipping the null gives (2 + 4) / 2 = 3; counting it as 0 gives 6 / 3 = 2.
  EXPECT_EQ(run(nulls + "set s to AvgC(lst,n,1)").s, "3");
  EXPECT_EQ(run(nulls + "set s to AvgC(lst,n)").s, "2");
  EXPECT_EQ(run(nulls + "set s to MinC(lst,n,1)").s, "2");
  const std::string empty = "do lst.$define(n,code)\ndo lst.$add(#NULL,0)\n";
  // With the only cell skipped nothing is left to count, and each function gives 0.
  EXPECT_EQ(run(empty + "set s to concat(MinC(lst,n,1),MaxC(lst,n,1),AvgC(lst,n,1))").s, "000");
  // A failed call also returns 0, like a true result of 0, so the printed messages are what tell
  // the errors apart. The failing calls are made again here because the output of those above was
  // not captured.
  testing::internal::CaptureStdout();
  EXPECT_EQ(run("do lst.$define(n,code)\ndo lst.$add(7,0)\nset s to concat(StdDevC(lst,n),'/',AvgC(lst,n))").s, "0/7");
  EXPECT_EQ(run(list + "set s to MinC(lst,msg)").s, "0");
  EXPECT_EQ(run(list + "set s to MinC(lst)").s, "0");
  const std::string out = testing::internal::GetCapturedStdout();
  for (const char* text : {"StdDevC:Must have more than one entry !",
                           "MinC:Variable name specified for the column is not in the list!",
                           "MinC:Wrong number of parameters"})
    EXPECT_NE(out.find(text), std::string::npos) << text << " in " << out;
}

TEST_F(ListAndStringFunctions, StringFunctions) {
  // StrSpan gives the 1-based position of the first character outside the set, or the length plus
  // one when there is none: 'aabc' with 'ab' gives 4, 'ab' gives 3. StrBreak gives the text from
  // the first character in the set, that character included.
  const std::vector<textcase> cases = {
      {"StrIsNumber('12.5')", "1"},   {"StrIsNumber('1,234.5')", "1"}, {"StrIsNumber('-5')", "1"},
      {"StrIsNumber('1e5')", "1"},    {"StrIsNumber('10e5')", "1"},    {"StrIsNumber('1.2.3')", "0"},
      {"StrIsNumber('12a')", "0"},    {"StrIsNumber('1e')", "0"},      {"StrIsNumber('1e101')", "0"},
      {"StrIsNumber('1e100')", "1"},  {"StrIsNumber('')", "0"},        {"StrIsNumber('e5')", "0"},
      {"StrIsNumber('1.234,5',',','.')", "1"}, {"StrIsNumber('1,5',',')", "1"},
      {"StrSpan('aabc','ab')", "4"},  {"StrSpan('xyz','ab')", "1"},    {"StrSpan('ab','ab')", "3"},
      {"StrSpan('ab')", "0"},
      {"StrBreak('hello world','ow')", "o world"}, {"StrBreak('hello','xz')", ""}, {"StrBreak('','a')", ""},
  };
  for (const textcase& c : cases) EXPECT_EQ(run(std::string("set s to ") + c.expression).s, c.expected) << c.expression;
  // StrToken takes the variable's name in quotes, returns the text before the separator and leaves
  // the rest in the variable. Without a separator the whole text is the token and the variable
  // ends up empty.
  const struct {
    const char* value;
    const char* token;
    const char* rest;
  } tokens[] = {{"a,b,c", "a", "b,c"}, {",b", "", "b"}, {"abc", "abc", ""}};
  for (const auto& c : tokens) {
    const roottest::vars v = run(std::string("set msg to '") + c.value + std::string("'\nset s to StrToken('msg',',')"));
    EXPECT_EQ(v.s, c.token) << c.value;
    EXPECT_EQ(v.msg, c.rest) << c.value;
  }
  EXPECT_EQ(run("set msg to ''\nset s to StrToken('msg',',')").s, "");
  // A position above 255 shows that the result is not held to one byte.
  const std::string longtext(300, 'x');
  EXPECT_EQ(run("set s to StrSpan('" + longtext + "','x')").s, "301");
}
