// The library item from method text: its name and rename rules, privacy,
// path, user, multi-user mode, size, stored values and conversion, as a
// table of cases run in order on the running method's library; and an
// item held after its library closed, which answers as nothing.

#include <string>
#include <vector>

#include "app/tests/rootfixture.h"

namespace {

using LibraryItem = roottest::rootfx;
using roottest::vars;

struct askcase {
  std::string calc;
  std::string expect;
};

TEST_F(LibraryItem, TheLibraryAnswersItsAttributes) {
  const std::vector<askcase> cases = {
      {"$clib.$name", "host"},
      {"$clib().$name", "host"},
      {"$clib.$name.$canassign", "1"},
      {"$clib.$name.$assign('1abc')", "0"},
      {"$clib.$name.$assign('a.b')", "0"},
      {"$clib.$name.$assign('')", "0"},
      {"$clib.$name.$assign('Renamed')", "1"},
      {"$clib.$name", "Renamed"},
      {"$clib.$name.$assign('host')", "1"},
      {"$clib.$folderpath", path("host.lbs")},
      {"$clib.$folderpath.$assign('x')", "0"},
      {"$clib.$userno", "-1"},
      {"$clib.$multiuser", "no"},
      {"$clib.$multiuser.$assign(kFalse)", "1"},
      {"mod($clib.$storedlength,512)=0&$clib.$storedlength>0", "1"},
      {"$clib.$freespace>=0", "1"},
      {"$clib.$storedlength.$assign(512)", "0"},
      {"$clib.$storedlength.$assign($clib.$storedlength+1000)", "1"},
      {"$clib.$storedlength.$assign(65521*512)", "0"},
      {"$clib.$freespace.$canassign", "0"},
      {"$clib.$keepopen", "no"},
      {"$clib.$keepopen.$assign(kTrue)", "1"},
      {"$clib.$keepopen", "yes"},
      {"$clib.$keepopen.$assign(kFalse)", "1"},
      {"$clib.$item41.$assign('marked')", "1"},
      {"$clib.$item41", "marked"},
      {"$clib.$item49.$canassign", "1"},
      {"$clib.$private", "no"},
      {"isnull($clib.$task)", "1"},
      {"$clib.$private.$assign(kTrue)", "1"},
      {"$clib.$private", "yes"},
      {"isnull($clib.$task)", "0"},
      {"$clib.$private.$assign(kFalse)", "1"},
      {"$clib.$private", "no"},
      {"$clib.$alwaysprivate", "no"},
      {"$clib.$alwaysprivate.$assign(kFalse)", "0"},
      {"$clib.$alwaysprivate", "no"},
      {"$clib.$converttounicode()", "1"},
      {"$clib.$nosuch", ""},
  };
  for (const askcase& c : cases) {
    const vars v = run("set s to " + c.calc);
    EXPECT_EQ(v.s, c.expect) << c.calc;
  }
}

// The name of another open library is refused; the other keeps its own.
TEST_F(LibraryItem, AnotherOpenLibrarysNameIsRefused) {
  const std::string other = newlib("second.lbs");
  const vars v = run("make r refer to $root.$libs.$add(" + quoted(other) + ",0,'Second','',code)\n"
                     "set n to $clib.$name.$assign('SECOND')\nset s to $clib.$name\n"
                     "set code to r.$name.$assign('Second')\nset msg to r.$name");
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(v.s, "host");
  EXPECT_EQ(v.code, 1) << "its own name";
  EXPECT_EQ(v.msg, "Second");
}

// The library's field styles: added under a new name, found, walked and
// removed.
TEST_F(LibraryItem, FieldStylesAreAddedFoundWalkedAndRemoved) {
  const std::string g = "$clib.$fieldstyles";
  const int32_t before = static_cast<int32_t>(run("set n to " + g + ".$count()").n);
  const struct {
    std::string calc, expect;
  } cases[] = {
      {g + ".$add('Big').$name", "Big"},
      {"isnull(" + g + ".$add('Big'))", "1"},
      {"isnull(" + g + ".$add(''))", "1"},
      {g + ".$count()", std::to_string(before + 1)},
      {g + ".$findname('Big').$name", "Big"},
      {g + ".$findident(" + g + ".$findname('Big').$ident).$name", "Big"},
      {"isnull(" + g + ".$findname('None'))", "1"},
      {g + ".$add.$cando", "1"},
      {g + ".$addafter.$cando", "0"},
      {g + ".$remove(" + g + ".$findname('Big'))", "1"},
      {"isnull(" + g + ".$findname('Big'))", "1"},
      {g + ".$count()", std::to_string(before)},
  };
  for (const auto& c : cases) {
    const vars v = run("set s to " + c.calc);
    EXPECT_EQ(v.s, c.expect) << c.calc;
  }
}

// The library is kept from the debugger and given back to it.
TEST_F(LibraryItem, TheLibraryIsKeptFromTheDebugger) {
  const std::vector<askcase> cases = {
      {"$clib.$nodebug", "no"},
      {"$clib.$nodebug.$canassign", "1"},
      {"$clib.$nodebug.$assign(kTrue)", "1"},
      {"$clib.$nodebug", "yes"},
      {"$clib.$nodebug.$assign(kFalse)", "1"},
      {"$clib.$nodebug", "no"},
  };
  for (const auto& c : cases) EXPECT_EQ(run("set s to " + c.calc).s, c.expect) << c.calc;
  EXPECT_FALSE(host->getnodebug());
}

// Once always private the flag cannot be cleared.
TEST_F(LibraryItem, AlwaysPrivateIsForGood) {
  const vars v = run("set n to $clib.$alwaysprivate.$assign(kTrue)\nset code to $clib.$alwaysprivate.$assign(kFalse)\n"
                     "set s to $clib.$alwaysprivate");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.s, "yes");
}

// An item held after its library closed: no name, no size, no change.
TEST_F(LibraryItem, AnItemOfAClosedLibraryAnswersAsNothing) {
  const std::string other = newlib("other.lbs");
  const int32_t cls = runner();
  vars v = runin(cls, "make r refer to $root.$libs.$add(" + quoted(other) + ",0,'Other','',code)\nset s to r.$name\n"
                 "set n to $root.$libs.$remove(r)");
  EXPECT_EQ(v.s, "Other");
  EXPECT_EQ(v.n, 1);
  const std::vector<askcase> cases = {
      {"r.$storedlength", "0"}, {"r.$userno", "-1"}, {"r.$keepopen.$assign(1)", "0"}, {"r.$item41.$assign('x')", "0"},
  };
  for (const askcase& c : cases) {
    v = runin(cls, "set s to " + c.calc);
    EXPECT_EQ(v.s, c.expect) << c.calc;
  }
}

}  // namespace
