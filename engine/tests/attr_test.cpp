/*
 * Checks the tables of attribute numbers, the search by name over them, and the lists that
 * doPropList builds. A table is an array of shorts: slot 0 for the count, then the numbers, then a
 * closing 0. Counting fills slot 0 and sorts the numbers by name in place, and findatt finds
 * nothing before that has happened. The shared tables keep this state for the rest of the process,
 * so tests that sort do it on copies from copytable or on small tables of their own, and tests
 * that read a shared table allow for its being sorted already.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/method/instfmt.h"
#include "engine/notation/attnums.h"
#include "engine/notation/group1.h"
#include "engine/notation/tqiroot.h"
#include "library/appfile.h"

namespace {

std::string anumname(short n) {
  str255 s;
  attnums::getanumtext(n, s);
  return std::string(s.view());
}

// The length is passed on its own, so the closing zero byte is not part of the name that is
// searched for.
short find(const char* text, const short* table, uchar cset = kCsetPlatform) {
  return attnums::findatt(cset, reinterpret_cast<const uchar*>(text), static_cast<int32_t>(std::strlen(text)), table);
}

// The final argument 1 makes the comparison ignore case, the order in which the tables are sorted.
short compareci(const std::string& a, const std::string& b) {
  return csetclass::compare(kCsetPlatform, reinterpret_cast<const uchar*>(a.data()), static_cast<int32_t>(a.size()),
                            kCsetPlatform, reinterpret_cast<const uchar*>(b.data()),
                            static_cast<int32_t>(b.size()), 1);
}

// A copy of a static table, so that a test can count and sort it freely.
std::vector<short> copytable(const short* table) {
  // Slot 0 of the copy is 0 whatever the source holds, so the copy can be counted again. If the
  // source was sorted before, the copy has its entries in sorted order, not in the stored one.
  std::vector<short> v;
  v.push_back(0);
  for (int i = 1; table[i] != 0; ++i) v.push_back(table[i]);
  v.push_back(0);
  return v;
}

TEST(AttNums, CommonNumbersLeadEveryBaseTable) {
  const short* tables[] = {attnums::attnum0, attnums::attnumObjsextra, attnums::attnumReportpos,
                           attnums::attnumReporttotal, attnums::attnumHistory, attnums::attnumall0};
  for (const short* t : tables) {
    std::vector<short> v = copytable(t);
    // The 2 stands for the count slot and the closing 0 around the common numbers.
    ASSERT_GE(v.size(), static_cast<size_t>(attnums::kCommonCount + 2));
    // Before counting the stored order is intact.
    if (t[0] == 0) {
      for (short i = 0; i < attnums::kCommonCount; ++i) EXPECT_EQ(v[static_cast<size_t>(i + 1)], attnums::kCommonAnums[i]);
    }
  }
  EXPECT_EQ(attnums::kCommonAnums[14], 12);
  EXPECT_EQ(attnums::kCommonAnums[41], 830);
  EXPECT_EQ(attnums::kCommonAnums[44], 57);
  std::vector<short> total = copytable(attnums::attnumReporttotal);
  // A table may hold a number twice: 53 is among the common numbers and is stored here once more.
  // Counting occurrences works whether or not the table has been sorted.
  EXPECT_EQ(std::count(total.begin(), total.end(), 53), 2);
}

TEST(AttNums, TableChosenByAttributeNumber) {
  const std::map<short, short*> cases = {
      {26, attnums::attnumall0},         {62, attnums::attnumall0},        {77, attnums::attnumall0},
      {84, attnums::attnumall0},         {86, attnums::attnumall0},        {88, attnums::attnumall0},
      {89, attnums::attnumall0},         {150, attnums::attnumall0},       {572, attnums::attnumall0},
      {983, attnums::attnumall0},        {1007, attnums::attnumall0},      {151, attnums::attnumObjsextra},
      {350, attnums::attnumHistory},     {784, attnums::attnumReportpos},  {785, attnums::attnumReportpos},
      {786, attnums::attnumReportpos},   {788, attnums::attnumReporttotal}, {0, attnums::attnum0},
      {1, attnums::attnum0},             {787, attnums::attnum0},          {-5, attnums::attnum0}};
  // Pointers are compared, so this checks which table is chosen and not what it contains. Numbers
  // without a table of their own get the common one: 784 to 786 share a table, but 787 falls back,
  // as do 0 and -5.
  for (const auto& [anum, table] : cases) EXPECT_EQ(attnums::getanumattnum(anum), table) << anum;
}

TEST(AttNums, NameAndDescriptionFollowTheColonRule) {
  EXPECT_EQ(anumname(1), "$name");
  EXPECT_EQ(anumname(796), "$value");
  // No text: empty name and description.
  EXPECT_EQ(anumname(1179), "");
  str255 desc;
  attnums::getanumdesc(1179, desc);
  EXPECT_EQ(desc.len(), 0);

  // "~" in a description becomes the parameter separator.
  attnums::getanumdesc(51, desc);
  const std::string d(desc.view());
  str255 raw;
  // The text of attribute 51 is resource 26051, with the name before the first colon and the
  // description after it.
  rstr(26051, raw, kCsetNative);
  const std::string r(raw.view());
  // Without a "~" in the stored text the replacement below would not be tested at all.
  ASSERT_NE(r.find('~'), std::string::npos);
  EXPECT_EQ(d.find(':'), std::string::npos);
  // If the text had no colon, npos + 1 would wrap to 0 and the whole text would be expected.
  std::string expected = r.substr(r.find(':') + 1);
  if (fsch != '~') std::replace(expected.begin(), expected.end(), '~', static_cast<char>(fsch));
  EXPECT_EQ(d, expected);
  str255 same;
  attnums::getdescstr(51, same);
  EXPECT_EQ(same.view(), desc.view());
}

TEST(AttNums, EveryNamedAttributeIsLowerCaseDollarAndUnique) {
  std::map<std::string, short> seen;
  for (short n = 1; n <= attnums::kLargestAnum; ++n) {
    const std::string name = anumname(n);
    if (name.empty()) continue;
    EXPECT_EQ(name[0], '$') << n;
    for (char c : name) EXPECT_FALSE(c >= 'A' && c <= 'Z') << n << " " << name;
    EXPECT_EQ(name.find(' '), std::string::npos) << n;
    // A name used twice would make the search by name ambiguous, since findatt returns a single
    // number. emplace leaves the first owner in the map, so the message can name both.
    EXPECT_TRUE(seen.emplace(name, n).second) << name << " used by " << seen[name] << " and " << n;
  }
  // Every common attribute has a name except the ones the base answers as null.
  for (short n : attnums::kCommonAnums) {
    if (n == 690 || n == 830 || n == 16 || n == 55 || n == 56) continue;
    EXPECT_FALSE(anumname(n).empty()) << n;
  }
}

TEST(AttNums, CountingSortsByNameIgnoringCaseAndKeepsEqualNamesInOrder) {
  // 1190 to 1193 have no text: their empty names compare equal and sort
  // first, in stored order.
  std::vector<short> t = {0, 27, 1, 1192, 53, 2, 1190, 42, 1193, 1191, 0};
  attnums::countAndSortAnums(t.data());
  ASSERT_EQ(t[0], 9);
  EXPECT_EQ(t.back(), 0);
  // Four empty names fill slots 1 to 4 in the order they were stored, 1192, 1190, 1193, 1191,
  // which a sort that is not stable could change.
  EXPECT_EQ((std::vector<short>(t.begin() + 1, t.begin() + 5)), (std::vector<short>{1192, 1190, 1193, 1191}));
  // Starts after the empty names and stops at the pair in slots 8 and 9, so the closing 0 is not
  // compared as if it were an attribute.
  for (size_t i = 5; i + 1 < t.size() - 1; ++i) EXPECT_LE(compareci(anumname(t[i]), anumname(t[i + 1])), 0);
  std::vector<short> sorted(t.begin() + 1, t.end() - 1);
  // Sorted by number, the entries must be the ones put in, so the sort by name has neither lost
  // nor doubled any.
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<short>{1, 2, 27, 42, 53, 1190, 1191, 1192, 1193}));
}

TEST(AttNums, CountSlotIsSetOnce) {
  // A counted table is left alone, even when its entries are not in order.
  std::vector<short> t = {2, 27, 1, 0};
  // A nonzero slot 0 is the only sign that a table is done; 27 and 1 stay where they are because
  // the 2 is already there.
  attnums::ensureCounted(t.data());
  EXPECT_EQ(t, (std::vector<short>{2, 27, 1, 0}));
  std::vector<short> u = {0, 27, 1, 0};
  attnums::ensureCounted(u.data());
  EXPECT_EQ(u[0], 2);
  EXPECT_EQ(compareci(anumname(u[1]), anumname(u[2])) <= 0, true);
  std::vector<short> empty = {0, 0};
  attnums::ensureCounted(empty.data());
  // An empty table has the count 0, so it looks the same after counting as before.
  EXPECT_EQ(empty[0], 0);
}

TEST(AttNums, FindattFindsEveryNameOfTheBigTable) {
  std::vector<short> t = copytable(attnums::attnumall0);
  attnums::countAndSortAnums(t.data());
  // Everything but the count slot and the closing 0 is counted.
  ASSERT_EQ(t[0], static_cast<short>(t.size() - 2));
  for (short i = 1; i <= t[0]; ++i) {
    const std::string name = anumname(t[static_cast<size_t>(i)]);
    // An entry without a name stays in the table and is counted, but an empty text must not find
    // it.
    if (name.empty()) {
      EXPECT_EQ(find("", t.data()), 0);
      continue;
    }
    EXPECT_EQ(find(name.c_str(), t.data()), t[static_cast<size_t>(i)]) << name;
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(find(upper.c_str(), t.data()), t[static_cast<size_t>(i)]) << upper;
    // The text may come in another character set than the platform's; the same name must still be
    // found.
    EXPECT_EQ(find(upper.c_str(), t.data(), kCsetNative), t[static_cast<size_t>(i)]) << upper;
  }
}

TEST(AttNums, FindattRefusesWhatCannotBeAName) {
  std::vector<short> t = copytable(attnums::attnum0);
  attnums::countAndSortAnums(t.data());
  // "$nam" and "$names" differ from "$name" by one letter at the end, so a match on a common
  // beginning would show. "$aaa" and "$zzz" aim at the two ends of the order. "$value" is a real
  // attribute, 796, but is not in the common table.
  const struct {
    const char* text;
    short want;
  } cases[] = {{"$name", 1}, {"$NaMe", 1}, {"name", 0},  {"", 0},        {"$", 0},       {"$nam", 0},
               {"$names", 0}, {"$zzz", 0}, {"$aaa", 0}, {"$value", 0}, {"$count", 53}, {"$first", 42}};
  for (const auto& c : cases) EXPECT_EQ(find(c.text, t.data()), c.want) << c.text;
  // A table never counted finds nothing.
  std::vector<short> raw = copytable(attnums::attnum0);
  EXPECT_EQ(find("$name", raw.data()), 0);
  EXPECT_EQ(attnums::findatt(kCsetPlatform, nullptr, 5, t.data()), 0);
  EXPECT_EQ(find("$name", nullptr), 0);
  // One-entry and two-entry tables.
  std::vector<short> one = {0, 1, 0};
  attnums::countAndSortAnums(one.data());
  EXPECT_EQ(find("$name", one.data()), 1);
  // The two misses fall on either side of the only entry: "$desc" sorts before "$name" and "$zz"
  // after it.
  EXPECT_EQ(find("$desc", one.data()), 0);
  EXPECT_EQ(find("$zz", one.data()), 0);
}

TEST(AttNums, StartUpCountsAndSortsTheSharedTables) {
  // An earlier test in the same process may have counted these tables already; they must be right
  // after this call either way.
  attnums::initialise();
  for (const short* t : {static_cast<const short*>(attnums::attnumall0), static_cast<const short*>(attnums::attnum0),
                         static_cast<const short*>(tqiRoot::attnum0)}) {
    // The entries are counted up to the closing 0, without slot 0, so that the stored count is
    // checked against the table itself.
    short n = 0;
    while (t[n + 1] != 0) ++n;
    EXPECT_EQ(t[0], n);
    for (short i = 1; i < n; ++i) EXPECT_LE(compareci(anumname(t[i]), anumname(t[i + 1])), 0) << i;
  }
  EXPECT_EQ(attnums::attnum0[0], attnums::kCommonCount);
  EXPECT_EQ(find("$libs", tqiRoot::attnum0), 68);
  EXPECT_EQ(find("$NAME", tqiRoot::attnum0), 1);
  EXPECT_EQ(find("$statementobject", attnums::attnumall0), 1007);
  // The same name that gives 1007 in the context table gives 0 here: a search covers only the
  // table it is given.
  EXPECT_EQ(find("$statementobject", attnums::attnum0), 0);
}

TEST(AttNums, PropertyListOfConstantNames) {
  // The expected names: every named constant of the range, in number order.
  std::vector<std::string> want;
  for (short n = 1; n <= 60; ++n) {
    str255 name;
    fldval::getpreconst(n, name);
    if (!name.empty()) want.emplace_back(name.view());
  }
  ASSERT_FALSE(want.empty());
  // If every number from 1 to 60 had a name, the test could not tell whether unnamed constants are
  // left out.
  ASSERT_LT(want.size(), 60u);  // the range has unnamed constants to leave out

  fldval result;
  attnums::doPropList(result, 1, 60);
  ASSERT_EQ(result.gettype(), kList);
  qlist list(result.getlist(0, 1, 0));
  ASSERT_EQ(list.linecnt(), static_cast<int32_t>(want.size()));
  for (int32_t line = 1; line <= list.linecnt(); ++line) {
    fldval cell;
    list.getcval(line, 1, kCharacter, 0, cell);
    str255 text;
    cell.getchar(text, 0);
    EXPECT_EQ(std::string(text.view()), want[static_cast<size_t>(line - 1)]) << line;
  }

  // An empty range gives an empty list.
  fldval none;
  // A range whose end lies before its start is valid input and still gives a value of type list,
  // with no lines.
  attnums::doPropList(none, 10, 9);
  ASSERT_EQ(none.gettype(), kList);
  EXPECT_EQ(qlist(none.getlist(0, 1, 0)).linecnt(), 0);
}

// The classes of one kind of a library, in the library's order; temporary
// classes are not the library's.
TEST(AttPropList, ClassesOfAKind) {
  auto names = [](fldval& v) {
    std::vector<std::string> out;
    qlist list(v.getlist(0, 1, 0));
    for (int32_t line = 1; line <= list.linecnt(); ++line) {
      fldval cell;
      list.getcval(line, 1, kCharacter, 0, cell);
      str255 text;
      cell.getchar(text, 0);
      out.emplace_back(text.view());
    }
    return out;
  };
  fldval result;
  {
    tqappfile lib;
    // The class made first has the higher number, 30 against 4, and the later name, so the
    // expected order beta, zeta shows that the list does not follow the order of creation.
    ASSERT_EQ(instfmt::newclass(&lib, 30, kClassTypeCode, str255("zeta", kCsetNative)), 0);
    ASSERT_EQ(instfmt::newclass(&lib, 4, kClassTypeCode, str255("beta", kCsetNative)), 0);
    ASSERT_EQ(instfmt::newclass(&lib, 9, 6, str255("task", kCsetNative)), 0);
    fmtref temp;
    // The temporary class has the same kind as zeta and beta, so only its being temporary can keep
    // it out of the list.
    ASSERT_EQ(instfmt::createtempfmt(&lib, kClassTypeCode, nullptr, temp), 0);
    attnums::doPropList(result, &lib, kClassTypeCode);
    EXPECT_EQ(names(result), (std::vector<std::string>{"beta", "zeta"}));
    attnums::doPropList(result, &lib, 6);
    EXPECT_EQ(names(result), (std::vector<std::string>{"task"}));
    // No class of kind 3 was made; the list left in result by the call before must be replaced by
    // an empty one.
    attnums::doPropList(result, &lib, 3);
    EXPECT_TRUE(names(result).empty());
  }
  // No open library: an empty list.
  attnums::doPropList(result, nullptr, kClassTypeCode);
  ASSERT_EQ(result.gettype(), kList);
  EXPECT_TRUE(names(result).empty());
}

}  // namespace
