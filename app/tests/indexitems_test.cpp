// A file class's index items and their parts from method text: name,
// description, uniqueness and first part of an index; its group of parts,
// added at the end whatever the add method, walked, changed and removed;
// every change saved into the class. Tables of cases run in order.

#include <string>
#include <vector>

#include "app/tests/rootfixture.h"
#include "library/filefmt.h"
#include "library/tests/fileclass.h"

namespace {

using roottest::vars;

// Each test starts with a fresh class Stock whose only index has st_name as its single part. Tests
// change it through notation run as script, then compare it with what stored() reads back from the
// class.
class IndexItems : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    // The order of the fields gives the numbers that stored() prints: st_name is 1, st_count 2 and
    // st_code 3.
    stock = libtest::addfileclass(host.get(), "Stock",
                                  {{"st_name", kCharacter, 20}, {"st_count", kInteger}, {"st_code", kCharacter, 8}});
    // The class must exist by now, since the script finds it by name.
    run("do $clib.$fileclasses.Stock.$indexes.$add('st_name')");
  }
  // The stored parts of index 1: field, length, flag per part.
  std::string stored() {
    short err = 0;
    // A new filefmt on each call reads the index from the class itself, not through any item a
    // script still holds.
    filefmt fmt(fmtref{host.get(), stock}, &err);
    // A class left without an index gives the same answer as a failed open.
    if (err != 0 || fmt.geticnt() < 1) return "none";
    fmt.setinum(1);
    std::string out;
    for (short i = 1; i <= fmt.getilev(); ++i) {
      short field = 0, length = 0, start = 0;
      uchar flag = 0;
      fmt.getiinfo(i, field, length, start, flag);
      // The start is read but left out. A part on field 1 with length 7 and flag 1 gives "1:7:1/".
      out += std::to_string(field) + ":" + std::to_string(length) + ":" + std::to_string(flag) + "/";
    }
    return out;
  }
  int32_t stock = 0;
};

// Answers are compared as text: a yes/no attribute reads "yes" or "no", while $assign and
// $canassign give "1" or "0".
struct askcase {
  std::string calc;
  std::string expect;
};

// This is notation text, not a held item, so each case that uses it looks the index up again.
const std::string kIndex = "$clib.$fileclasses.Stock.$indexes.$findident(1)";
const std::string kParts = kIndex + ".$parts";

TEST_F(IndexItems, AnIndexAnswersItsAttributes) {
  // Later rows rely on earlier ones: after 'nosuch' is refused with 0, the next row checks that
  // st_code is still there.
  const std::vector<askcase> cases = {
      {kIndex + ".$ident", "1"},
      {kIndex + ".$fieldname", "st_name"},
      {kIndex + ".$unique", "no"},
      {kIndex + ".$unique.$assign(kTrue)", "1"},
      {kIndex + ".$unique", "yes"},
      {kIndex + ".$singlefield", "yes"},
      {kIndex + ".$desc.$assign('by name')", "1"},
      {kIndex + ".$desc", "by name"},
      {kIndex + ".$fieldname.$assign('st_code')", "1"},
      {kIndex + ".$fieldname", "st_code"},
      {kIndex + ".$fieldname.$assign('nosuch')", "0"},
      {kIndex + ".$fieldname", "st_code"},
      {kIndex + ".$uppercase.$assign(kTrue)", "1"},
      {kIndex + ".$uppercase", "yes"},
      {kIndex + ".$fieldname.$canassign", "1"},
      {kIndex + ".$singlefield.$canassign", "0"},
      {kIndex + ".$parts.$count()", "1"},
      {"isnull(" + kIndex + ".$container)", "0"},
  };
  for (const askcase& c : cases) {
    const vars v = run("set s to " + c.calc);
    EXPECT_EQ(v.s, c.expect) << c.calc;
  }
  EXPECT_EQ(stored(), "3:0:1/") << "the first part took the new field and the flag";
}

TEST_F(IndexItems, PartsAreAddedAtTheEndWalkedChangedAndRemoved) {
  // $name answers the part's number, so "3" from $addbefore shows that the part went last. The two
  // refused adds leave the count at 3.
  const std::vector<askcase> cases = {
      {kParts + ".$add('st_count',1,5).$name", "2"},
      {kParts + ".$addbefore(" + kParts + ".$first(),'st_code').$name", "3"},
      {"isnull(" + kParts + ".$add('nosuch'))", "1"},
      {"isnull(" + kParts + ".$add(''))", "1"},
      {kParts + ".$count()", "3"},
      {kParts + ".$add.$cando", "1"},
      {kParts + ".$addafter.$cando", "0"},
      {kParts + ".$findident(2).$fieldname", "st_count"},
      {kParts + ".$findident(2).$uppercase", "yes"},
      {kParts + ".$findident(2).$indexlength", "5"},
      {kParts + ".$findident(3).$uppercase", "no"},
      {kParts + ".$findident(3).$uppercase.$assign(kTrue)", "1"},
      {kParts + ".$findident(1).$uppercase", "no"},
      {kParts + ".$findident(2).$indexlength.$assign(7)", "1"},
      {kParts + ".$findident(2).$fieldname.$assign('st_name')", "1"},
      {kParts + ".$next(" + kParts + ".$first()).$fieldname", "st_name"},
      {"isnull(" + kParts + ".$next(" + kParts + ".$findident(3)))", "1"},
      {"isnull(" + kParts + ".$findident(4))", "1"},
      {kParts + ".$findident(2).$index.$fieldname", "st_name"},
      {kIndex + ".$singlefield", "no"},
  };
  for (const askcase& c : cases) {
    const vars v = run("set s to " + c.calc);
    EXPECT_EQ(v.s, c.expect) << c.calc;
  }
  // Part 2 began as 2:5:1 and became 1:7:1 through its new length and field, so one field may
  // serve two parts. Part 3 gained its flag by assignment.
  EXPECT_EQ(stored(), "1:0:0/1:7:1/3:0:1/");
  // Removing: a part the index has, then one past its last.
  vars v = run("set n to " + kParts + ".$remove(" + kParts + ".$findident(2))\nset code to " + kParts + ".$count()");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 2);
  // The former part 3 has moved up to number 2.
  EXPECT_EQ(stored(), "1:0:0/3:0:1/");
  // Here r holds the st_code part while a path removes it, so the second removal, through r, finds
  // nothing.
  v = run("make r refer to " + kParts + ".$findident(2)\ndo " + kParts + ".$remove(" + kParts +
          ".$findident(2))\nset n to " + kParts + ".$remove(r)\nset s to r.$fieldname");
  EXPECT_EQ(v.n, 0) << "a part the index no longer has";
  EXPECT_EQ(v.s, "");
}

// Items held across the removal of their index answer as nothing.
TEST_F(IndexItems, AnIndexHeldAfterItsRemovalAnswersAsNothing) {
  // The read into msg comes before the removal, to show that r did refer to a live part.
  const vars v = run("make r refer to " + kParts + ".$first()\nset msg to r.$fieldname\n"
                     "do $clib.$fileclasses.Stock.$indexes.$remove(" + kIndex + ")\nset s to r.$fieldname\n"
                     "set n to r.$uppercase.$assign(kTrue)");
  EXPECT_EQ(v.msg, "st_name");
  EXPECT_EQ(v.s, "");
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(stored(), "none");
}

}  // namespace
