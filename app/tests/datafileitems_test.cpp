// The items of an open data file, of its slots and of its segments, from
// method text: one table of cases per item class, run against a data file
// opened through the root's group of data files; a rename's rules; segments
// added, grown and removed; a slot's unique lock; and items held after
// their file closed, which answer as nothing.

#include <string>
#include <vector>

#include "app/tests/rootfixture.h"
#include "data/tqchan.h"
#include "engine/method/datafiles.h"

namespace {

using DataFileItems = roottest::rootfx;
using roottest::vars;

// A case of a table: the calculation asked of the item in r, and the text
// it gives.
struct askcase {
  std::string calc;
  std::string expect;
};

class DataFileItemsFx : public DataFileItems {
 protected:
  void SetUp() override {
    DataFileItems::SetUp();
    file = path("items.df1");
    run("make r refer to $root.$datafiles.$add(" + quoted(file) + ",1,'Items')");
    chan = dfFind("items");
    ASSERT_NE(chan, nullptr);
    ASSERT_NE(roottest::newslot(chan->dbase(), "stock", "st_count", kInteger), 0);
  }
  // Each calculation asked of the item that the path gives, one run each.
  void ask(const std::string& item, const std::vector<askcase>& cases) {
    for (const askcase& c : cases) {
      const vars v = run("make r refer to " + item + "\nset s to " + c.calc);
      EXPECT_EQ(v.s, c.expect) << item << ": " << c.calc;
    }
  }
  std::string file;
  tqchan* chan = nullptr;
};

TEST_F(DataFileItemsFx, TheFileAnswersItsAttributes) {
  ask("$root.$datafiles.Items",
      {
          {"r.$name", "Items"},
          {"r.$folderpath", file},
          {"r.$folderpath.$canassign", "0"},
          {"r.$multiuser", "yes"},
          {"r.$multiuser.$canassign", "1"},
          {"r.$multiuser.$assign(kTrue)", "1"},
          {"mod(r.$storedlength,512)=0&r.$storedlength>0", "1"},
          {"r.$freespace>=0&r.$freespace<r.$storedlength", "1"},
          {"r.$systemspace>0", "1"},
          {"r.$storedlength.$assign(1000000)", "0"},
          {"r.$localsortorder", "yes"},
          {"r.$localsortorder.$assign(kFalse)", "0"},
          {"r.$thislib.$name", "host"},
          {"r.$slots.$first().$name", "slot directory"},
          {"r.$slots.$count()", "3"},
          {"r.$slots.$findname('stock').$recordcount", "0"},
          {"isnull(r.$slots.$findname('none'))", "1"},
          {"r.$slots.$next(r.$slots.$findname('index directory')).$name", "stock"},
          {"isnull(r.$slots.$next(r.$slots.$findname('stock')))", "1"},
          {"r.$slots.$findident(r.$slots.$findname('stock').$ident).$name", "stock"},
          {"isnull(r.$slots.$findident(999))", "1"},
          {"r.$slots.$add.$cando", "0"},
          {"r.$segments.$first().$name", "1"},
          {"r.$segments.$count()", "1"},
          {"r.$segments.$findname.$cando", "0"},
          {"r.$segments.$add.$cando", "1"},
          {"isnull(r.$segments.$findident(2))", "1"},
          {"r.$slots.$findname('stock').$nosuch", ""},
      });
  threadGMvars::current().errcode = 0;
  const vars v = run("make r refer to $root.$datafiles.Items\nset s to 'kept'\nset s to r.$nosuch\nset msg to #ERRTEXT");
  EXPECT_NE(threadGMvars::current().errcode, 0) << "a name the item does not have is an error";
  threadGMvars::current().errcode = 0;
}

TEST_F(DataFileItemsFx, ASlotAnswersItsAttributes) {
  ask("$root.$datafiles.Items.$slots.stock",
      {
          {"r.$name", "stock"},
          {"r.$systemslot", "no"},
          {"r.$fieldcount", "1"},
          {"r.$recordcount", "0"},
          {"r.$recordcount.$canassign", "0"},
          {"r.$recordcount.$assign(5)", "0"},
          {"r.$averagesize", "0"},
          {"r.$largestsize", "0"},
          {"mod(r.$storedlength,512)", "0"},
          {"r.$accessmask", "0"},
          {"r.$uniquelock", "no"},
          {"r.$uniquelock.$canassign", "1"},
          {"r.$uniquelock.$assign(kTrue)", "1"},
          {"r.$uniquelock", "yes"},
          {"r.$uniquelock.$assign(kFalse)", "1"},
          {"r.$uniquelock", "no"},
          {"r.$container().$name", "Items"},
          {"r.$ident>0", "1"},
      });
  // The slot's definition as a file class in binary form holds its field.
  const vars def = run("set b to $root.$datafiles.Items.$slots.stock.$slotclass\nset n to binlength(b)\n"
                       "set code to pos('st_count',b)",
                       {{"b", kBinary}});
  EXPECT_GT(def.n, 0);
  // The data file's own slots are members too; their lock mode stays.
  ask("$root.$datafiles.Items.$slots.$first()",
      {{"r.$systemslot", "yes"}, {"r.$uniquelock.$assign(kTrue)", "0"}, {"r.$uniquelock", "no"}});
}

TEST_F(DataFileItemsFx, TheFileIsRenamedByTheRules) {
  run("make r refer to $root.$datafiles.$add(" + quoted(path("other.df1")) + ",1,'Other')");
  const std::vector<askcase> cases = {
      {"r.$name.$assign('1abc')", "0"},  {"r.$name.$assign('a.b')", "0"},   {"r.$name.$assign('')", "0"},
      {"r.$name.$assign('OTHER')", "0"}, {"r.$name.$assign('Items')", "1"}, {"r.$name.$assign('Renamed')", "1"},
  };
  for (const askcase& c : cases) {
    const vars v = run("make r refer to $root.$datafiles.$first()\nset s to " + c.calc + "\nset msg to r.$name");
    EXPECT_EQ(v.s, c.expect) << c.calc;
  }
  EXPECT_EQ(dfFind("items"), nullptr);
  EXPECT_EQ(dfFind("renamed"), chan);
  EXPECT_NE(dfFind("other"), nullptr);
}

TEST_F(DataFileItemsFx, SegmentsAreAddedGrownAndRemoved) {
  const std::string folder = quoted(path(""));
  vars v = run("make r refer to $root.$datafiles.Items.$segments.$add(" + folder +
               ",0,msg)\nset n to isnull(r)\nset s to r.$name");
  EXPECT_EQ(v.n, 1) << "no blocks, no segment";
  EXPECT_FALSE(v.msg.empty()) << "the error's text goes to the variable";
  v = run("set msg to 'x'\nmake r refer to $root.$datafiles.Items.$segments.$add(" + folder +
          ",1,msg)\nset s to r.$name\nset n to r.$storedlength\nset code to $root.$datafiles.Items.$segments.$count()");
  EXPECT_EQ(v.s, "2");
  EXPECT_EQ(v.n, 512) << "one byte asks for one block";
  EXPECT_EQ(v.code, 2);
  EXPECT_EQ(v.msg, "");
  ask("$root.$datafiles.Items.$segments.$findident(2)",
      {
          {"r.$storedlength.$assign(512)", "1"},
          {"r.$storedlength", "512"},
          {"r.$storedlength.$assign(513)", "1"},
          {"r.$storedlength", "1024"},
          {"r.$storedlength.$canassign", "1"},
          {"pos('2',r.$folderpath)>0", "1"},
          {"r.$container().$name", "Items"},
          {"$root.$datafiles.Items.$segments.$next($root.$datafiles.Items.$segments.$first()).$name", "2"},
          {"isnull($root.$datafiles.Items.$segments.$next(r))", "1"},
      });
  v = run("set n to $root.$datafiles.Items.$segments.$remove($root.$datafiles.Items.$segments.$findident(2))\n"
          "set code to $root.$datafiles.Items.$segments.$count()\n"
          "set s to $root.$datafiles.Items.$segments.$remove($root.$datafiles.Items.$segments.$first())");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(v.s, "0") << "the file's own segment stays";
}

// The current data file's item takes the internal name of another open
// file, which then becomes the current one.
TEST_F(DataFileItemsFx, TheCurrentFileTakesAnInternalName) {
  run("make r refer to $root.$datafiles.$add(" + quoted(path("other.df1")) + ",1,'Other')");
  const vars v = run("set s to $root.$thisfile.$name\nset n to $root.$thisfile.$assign('Items')\n"
                     "set msg to $root.$thisfile.$name\nset code to $root.$thisfile.$assign('None')");
  EXPECT_EQ(v.s, "Other");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.msg, "Items");
  EXPECT_EQ(v.code, 0);
}

// Items held across the close of their file answer as nothing; nothing
// reads the closed file.
TEST_F(DataFileItemsFx, ItemsHeldAfterTheFileClosedAnswerAsNothing) {
  const int32_t cls = runner();
  vars v = runin(cls,
                 "make r refer to $root.$datafiles.Items.$slots.stock\nset s to r.$name\n"
                 "do $root.$datafiles.Items.$usercanclose.$assign(kTrue)\n"
                 "set n to $root.$datafiles.$remove($root.$datafiles.Items)");
  EXPECT_EQ(v.s, "stock");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(dfFind("items"), nullptr);
  const std::vector<askcase> cases = {
      {"r.$name", "#\?\?\?"}, {"r.$recordcount", ""}, {"r.$uniquelock.$assign(1)", "0"}, {"r.$systemslot", ""},
  };
  for (const askcase& c : cases) {
    v = runin(cls, "set s to " + c.calc);
    EXPECT_EQ(v.s, c.expect) << c.calc;
  }
}

}  // namespace
