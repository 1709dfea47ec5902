// The data head of a file class from method text: the data file it reads
// (the bound one, else the task's current one) and its rebinding, its slot
// and its data mode; an item held after its library closed answers as
// nothing.

#include <string>
#include <vector>

#include "app/tests/rootfixture.h"
#include "data/tqchan.h"
#include "engine/method/datafiles.h"
#include "library/tests/fileclass.h"

namespace {

using roottest::vars;

class DataHeadItems : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    stock = libtest::addfileclass(host.get(), "Stock", {{"st_name", kCharacter, 20}, {"st_count", kInteger}});
    libtest::addfileclass(host.get(), "Other", {{"ot_n", kInteger}});
    // The file opened last is the current one.
    run("make r refer to $root.$datafiles.$add(" + quoted(path("two.df1")) + ",1,'Two')\n"
        "make r refer to $root.$datafiles.$add(" + quoted(path("one.df1")) + ",1,'One')");
    ASSERT_NE(dfFind("one"), nullptr);
  }
  void TearDown() override {
    threadGMvars::current().mainfile = fldfnxn();
    rootfx::TearDown();
  }
  int32_t stock = 0;
};

struct askcase {
  std::string calc;
  std::string expect;
};

TEST_F(DataHeadItems, TheHeadAnswersItsAttributes) {
  const std::string head = "$clib.$fileclasses.Stock.$filedata";
  const std::vector<askcase> cases = {
      {head + ".$name", "$filedata"},
      {head + ".$fullname", "$root.$libs.host.$fileclasses.Stock.$filedata"},
      {head + ".$defaultdata.$name", "One"},
      {head + ".$defaultdata.$canassign", "1"},
      {head + ".$ident=$clib.$fileclasses.Stock.$ident", "1"},
      {head + ".$filemode.$canassign", "1"},
      {head + ".$filemode.$assign(kReadOnly)", "1"},
      {head + ".$filemode", "kReadOnly"},
      {head + ".$filemode.$assign('nonsense')", "0"},
      {head + ".$filemode.$assign(kReadWrite)", "1"},
      {head + ".$defaultdata.$assign($root.$datafiles.Two)", "1"},
      {head + ".$defaultdata.$name", "Two"},
      {"$clib.$fileclasses.Other.$filedata.$defaultdata.$name", "One"},
      {head + ".$defaultdata.$assign('Two')", "0"},
      {head + ".$nosuch", ""},
  };
  for (const askcase& c : cases) {
    const vars v = run("set s to " + c.calc);
    EXPECT_EQ(v.s, c.expect) << c.calc;
  }
  EXPECT_NE(dfFind("two"), nullptr);
}

// The slot the class's records are in, once the class has one in its file.
TEST_F(DataHeadItems, TheSlotIsTheClassesSlotInItsFile) {
  vars v = run("set n to $clib.$fileclasses.Stock.$filedata.$dataslot.$fieldcount");
  EXPECT_EQ(v.n, 0) << "no slot yet";
  ASSERT_NE(roottest::newslot(dfFind("one")->dbase(), "Stock", "st_count", kInteger), 0);
  v = run("set n to $clib.$fileclasses.Stock.$filedata.$dataslot.$fieldcount\n"
          "set s to $clib.$fileclasses.Stock.$filedata.$dataslot.$recordcount\n"
          "set code to $clib.$fileclasses.Other.$filedata.$dataslot.$fieldcount");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "0");
  EXPECT_EQ(v.code, 0);
}

// The task's main file keeps a mode that reads its records.
TEST_F(DataHeadItems, TheMainFileRefusesAModeWithoutRecords) {
  fldfnxn main;
  locptype at;
  at.setfref(host.get(), 0);
  main.set(at, stock, 0);
  threadGMvars::current().mainfile = main;
  const vars v = run("set n to $clib.$fileclasses.Stock.$filedata.$filemode.$assign(kMemoryOnly)\n"
                     "set code to $clib.$fileclasses.Other.$filedata.$filemode.$assign(kMemoryOnly)\n"
                     "set s to $clib.$fileclasses.Other.$filedata.$filemode");
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(v.s, "kMemoryOnly");
}

// A data file item of a file that has closed is taken and leaves the
// binding as it was.
TEST_F(DataHeadItems, AClosedFileLeavesTheBinding) {
  const vars v = run(
      "make r refer to $root.$datafiles.Two\ndo r.$usercanclose.$assign(kTrue)\n"
      "do $root.$datafiles.$remove(r)\nset n to $clib.$fileclasses.Stock.$filedata.$defaultdata.$assign(r)\n"
      "set s to $clib.$fileclasses.Stock.$filedata.$defaultdata.$name");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "One");
}

}  // namespace
