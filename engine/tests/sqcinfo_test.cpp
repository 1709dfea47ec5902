// The command information: the table's rows, the command number ranges, the
// list kinds that list classes, and the catalogue texts every row names.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "engine/method/sqcinfo.h"

namespace {

// Every command number a stored line can carry.
std::vector<short> allcommands() {
  // The list runs 0 to 499, then 510 alone, then 1800 to 1999, which makes 701 numbers. 500 to 509
  // and 511 stay out because set gives such numbers no name, as NumbersThatAreNoCommandHaveNoName
  // checks at the edges of each range.
  std::vector<short> v;
  for (short c = 0; c < 500; ++c) v.push_back(c);
  v.push_back(510);
  for (short c = 1800; c < 2000; ++c) v.push_back(c);
  return v;
}

// Looks the number up through rstr into a local str255 and returns a copy, so the result outlives
// the buffer. The tests below read an empty result as a number without a text.
std::string text(int32_t n) {
  str255 s;
  rstr(n, s, kCsetNative);
  return std::string(s.view());
}

// Changes only the letters a to z; other bytes, accented letters among them, pass through as they
// are. Comparing two results therefore ignores case for plain letters only.
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// True as soon as one place or one of the listed fields is nonzero. The name, valid, opmin and
// opmax do not count: command 482 has name number 2482 and still is not described.
bool described(const sqcinfo& i) {
  for (int32_t p : i.places)
    if (p) return true;
  return i.parmkind || i.opkind || i.parmfirst || i.parmspace || i.parmbraces || i.altprefix || i.opprefix ||
         i.opframeA || i.parmframe || i.opframeB || i.picksep;
}

// Everything but the name.
bool samedescription(const sqcinfo& a, const sqcinfo& b) {
  // The fields are compared one by one, so a field added to sqcinfo has to be added here too, or
  // rows differing in it would pass as equal.
  for (short p = 0; p < sqcinfo::kPlaces; ++p)
    if (a.places[p] != b.places[p]) return false;
  return a.valid == b.valid && a.parmkind == b.parmkind && a.opkind == b.opkind && a.opmin == b.opmin &&
         a.opmax == b.opmax && a.parmfirst == b.parmfirst && a.parmspace == b.parmspace &&
         a.parmbraces == b.parmbraces && a.altprefix == b.altprefix && a.opprefix == b.opprefix &&
         a.opframeA == b.opframeA && a.parmframe == b.parmframe && a.opframeB == b.opframeB && a.picksep == b.picksep;
}

}  // namespace

// Both calls use the same object on purpose. Command 496 fills places 5, 6 and 37, parmkind,
// parmfirst and picksep; if set did not reset them, they would show up in the description of
// command 0.
TEST(CommandInfo, EmptyLineHasOnlyItsNameAndSetClearsEarlierRows) {
  sqcinfo i;
  i.set(496, 0);  // a row with many parts, then a command without a row
  i.set(0, 0);
  EXPECT_EQ(i.valid, 1);
  EXPECT_EQ(i.namenum, 2000);
  EXPECT_FALSE(described(i));
}

// Command 18 gets the name number 2000 + 18, while 22 gets 2643 instead of 2022: a row may bring
// its own name even where label and parameter kind are the same.
TEST(CommandInfo, SharedLabelDifferentNames) {
  sqcinfo a, b;
  a.set(18, 0);
  b.set(22, 0);
  EXPECT_EQ(a.mainlabel(), 2601);
  EXPECT_EQ(b.mainlabel(), 2601);
  EXPECT_EQ(a.parmkind, 1);
  EXPECT_EQ(b.parmkind, 1);
  EXPECT_EQ(a.namenum, 2018);
  EXPECT_EQ(b.namenum, 2643);
}

// One expected row: places that must hold a value, and the other fields.
struct rowcase {
  short cmd;
  // Keyed by place index. A place left out is expected to be 0, so the map has to list each place
  // the row fills.
  std::map<short, int32_t> places;
  int16_t parmkind, opkind, opmin, opmax;
  // Often 2000 plus the command, as in 62 and 2062 or 1805 and 3805, but a row can name another
  // text, as 1 does with 2642.
  int32_t namenum;
  // parmfirst, parmspace, parmbraces, altprefix, opprefix, opframeA, parmframe, opframeB, picksep
  std::vector<uchar> flags;
};

// Command 92, for example, must give 2767 in place 5, 2658 in place 6, 2 in place 15, operand kind
// 3 with limits 0 and 30000, and name 2670.
TEST(CommandInfo, RowsOfTheTable) {
  const std::vector<rowcase> cases = {
      {1, {{5, 2601}, {6, 2611}}, 1, 0, 0, 0, 2642, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {62, {{5, 2601}, {6, 2611}, {8, 2621}, {9, 2627}}, 1, 0, 0, 0, 2062, {0, 0, 1, 0, 1, 0, 0, 0, 0}},
      {91, {{6, 2611}, {8, 2660}, {9, 2661}, {10, 2662}, {11, 2663}}, 0, 0, 0, 0, 2091, {0, 0, 0, 1, 0, 0, 0, 0, 0}},
      {92, {{5, 2767}, {6, 2658}, {15, 2}}, 0, 3, 0, 30000, 2670, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {124, {{6, 2612}, {7, 2613}}, 2, 0, 0, 0, 2124, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {143, {{5, 2604}, {6, 2617}, {10, 2625}, {11, 2626}, {38, 2799}}, 0, 4, 0, 0, 2143, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {171, {{5, 2757}, {8, 2758}, {10, 25191}}, 62, 1, 0, 0, 2764, {0, 1, 0, 0, 0, 0, 0, 0, 0}},
      {221, {{6, 2615}, {7, 2616}}, 2, 3, 0, 32000, 2221, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {279, {{8, 2635}, {9, 2716}, {10, 2717}, {11, 2718}, {32, 2769}}, 0, 0, 0, 0, 2279, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {50, {{5, 2664}, {29, 3384}, {36, 33}}, 0, 0, 0, 0, 2050, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {377, {{5, 2759}, {6, 3336}, {8, 3353}, {9, 25194}}, 3, 4, 0, 0, 3370, {1, 0, 0, 0, 0, 0, 0, 1, 0}},
      {379, {{5, 2619}, {6, 3336}}, 3, 4, 0, 0, 3365, {0, 0, 0, 0, 0, 1, 1, 0, 0}},
      {403, {{5, 2753}, {27, 2745}, {28, 2746}}, 21, 0, 0, 0, 2403, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {405, {{5, 2754}, {11, 2752}, {23, 2748}, {24, 2749}, {25, 2750}, {26, 2751}}, 4, 0, 0, 0, 2405,
       {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {487, {{5, 2923}, {6, 2726}, {8, 2624}, {9, 2625}, {10, 2925}, {11, 2926}, {32, 2927}}, 0, 0, 0, 0, 2924,
       {1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {496, {{5, 25152}, {6, 2726}, {37, 1}}, 65, 0, 0, 0, 25151, {1, 0, 0, 0, 0, 0, 0, 0, 2}},
      {510, {{5, 25000}, {6, 2726}}, 8, 0, 0, 0, 2510, {1, 1, 0, 0, 0, 0, 0, 0, 0}},
      {1805, {{5, 2776}, {8, 24020}, {9, 24021}, {10, 24022}}, 1, 0, 0, 0, 3805, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {1827, {{5, 2601}, {6, 2726}}, 1, 0, 0, 0, 2849, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {1846, {{5, 25270}, {6, 2726}, {15, 16}}, 4, 0, 0, 0, 25271, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {67, {{5, 2704}, {12, 26}}, 4, 0, 0, 0, 2067, {0, 0, 0, 0, 0, 0, 0, 0, 3}},
  };
  for (const auto& c : cases) {
    sqcinfo i;
    i.set(c.cmd, 0);
    SCOPED_TRACE(c.cmd);
    EXPECT_EQ(i.valid, 1);
    // Walks through every place, not just the expected ones, so a stray value in a place the case
    // does not list fails as well.
    for (short p = 0; p < sqcinfo::kPlaces; ++p) {
      const auto it = c.places.find(p);
      EXPECT_EQ(i.places[p], it == c.places.end() ? 0 : it->second) << "place " << p;
    }
    EXPECT_EQ(i.parmkind, c.parmkind);
    EXPECT_EQ(i.opkind, c.opkind);
    EXPECT_EQ(i.opmin, c.opmin);
    EXPECT_EQ(i.opmax, c.opmax);
    EXPECT_EQ(i.namenum, c.namenum);
    // The order must be that of the comment on rowcase::flags, since the two vectors are compared
    // position by position.
    const std::vector<uchar> flags = {i.parmfirst, i.parmspace, i.parmbraces, i.altprefix, i.opprefix,
                                      i.opframeA,  i.parmframe, i.opframeB,   i.picksep};
    EXPECT_EQ(flags, c.flags);
  }
}

// Commands listed together in one row share everything but their names.
TEST(CommandInfo, CommandsOfOneRowShareTheirDescription) {
  const std::vector<std::vector<short>> rows = {
      {9, 270, 271, 272, 273, 274, 275, 276, 330},
      {104, 105, 106, 107, 108, 109, 110, 111, 112},
      {123, 161, 162, 163, 164, 430, 431},
      {185, 398, 408, 1824, 1825, 1826},
      {209, 210, 211, 213, 215, 1830},
      {221, 286, 287, 297, 298},
      {311, 312, 313, 314, 315, 316, 317},
      {51, 52, 53, 54, 55},
      {140, 141, 142},
      {1801, 1804, 1812, 1814},
  };
  for (const auto& r : rows) {
    sqcinfo first;
    first.set(r[0], 0);
    // Without this check a group whose commands had all lost their row would still pass, because
    // empty descriptions equal each other.
    ASSERT_TRUE(described(first)) << r[0];
    for (short cmd : r) {
      sqcinfo i;
      i.set(cmd, 0);
      EXPECT_TRUE(samedescription(i, first)) << cmd << " differs from " << r[0];
    }
  }
}

TEST(CommandInfo, RolesOfThePlaces) {
  sqcinfo i;
  i.set(468, 0);  // alternative label of flag 1 only, a method reference
  // With no ordinary label for flag 1, flaglabelor falls back to the alternative one, so both
  // calls below give 25111.
  EXPECT_EQ(i.flaglabel(1), 0);
  EXPECT_EQ(i.altflaglabel(1), 25111);
  EXPECT_EQ(i.flaglabelor(1), 25111);
  EXPECT_TRUE(i.hasoptions());
  EXPECT_TRUE(i.namesclass());
  i.set(279, 0);  // flag 5 sits in place 32, which is not an alternative of flag 4 here
  EXPECT_EQ(i.flaglabel(5), 2769);
  EXPECT_EQ(i.flaglabelor(4), 2718);
  // Choice labels alone are enough for hasoptions to be true.
  i.set(239, 0);  // choices only
  EXPECT_EQ(i.choicelabel(1), 2796);
  EXPECT_EQ(i.choicelabel(2), 2797);
  EXPECT_TRUE(i.hasoptions());
  // A constant operand is told apart from a first operand: opconstant holds here while hasop1 does
  // not.
  i.set(392, 0);
  EXPECT_TRUE(i.opconstant());
  EXPECT_FALSE(i.hasop1());
  i.set(41, 0);
  EXPECT_FALSE(i.hasoptions());
  // Flags are numbered 1 to 8 and choices 1 to 4 in the catalogue test; numbers outside these
  // ranges are expected to yield 0, meaning no label.
  EXPECT_EQ(i.flaglabel(0), 0);
  EXPECT_EQ(i.flaglabel(9), 0);
  EXPECT_EQ(i.choicelabel(5), 0);
}

TEST(CommandInfo, ExternalCommandKeepsTheTableWithoutAHost) {
  // No external can be loaded in this build, so an identifier changes
  // nothing: the table's description stands.
  for (int32_t id : {0, 7}) {
    sqcinfo i;
    i.set(510, id);
    EXPECT_EQ(i.mainlabel(), 25000);
    EXPECT_EQ(i.parmkind, 8);
    EXPECT_EQ(i.op1label(), 2726);
    EXPECT_EQ(i.parmfirst, 1);
    EXPECT_EQ(i.parmspace, 1);
    EXPECT_EQ(i.namenum, 2510);
  }
}

// Numbers within the command ranges but without a row, such as 482 and 1800, keep the name number
// 2000 plus the command; numbers outside get 0. valid is 1 in both cases, so it does not tell
// whether a command exists.
TEST(CommandInfo, NumbersThatAreNoCommandHaveNoName) {
  const std::vector<std::pair<short, int32_t>> cases = {
      {482, 2482}, {500, 0}, {509, 0}, {511, 0}, {601, 0}, {1799, 0},
      {1800, 3800}, {1999, 3999}, {2000, 0}, {-1, 0}, {32767, 0},
  };
  for (const auto& [cmd, name] : cases) {
    sqcinfo i;
    i.set(cmd, 0);
    EXPECT_EQ(i.valid, 1) << cmd;
    EXPECT_EQ(i.namenum, name) << cmd;
    EXPECT_FALSE(described(i)) << cmd;
  }
}

TEST(CommandInfo, ListKindsThatListClasses) {
  // Starts below the first kind and ends beyond the last one that lists classes, so both outer
  // edges are covered along with the gaps, such as 13 and 31.
  for (int32_t k = -1; k <= 45; ++k) {
    const bool classes = (k >= 1 && k <= 14 && k != 13) || (k >= 32 && k <= 34) || k == 26 || k == 27 ||
                         k == 30 || k == 35 || k == 38 || k == 39;
    EXPECT_EQ(sqcinfo::isformattype(k), classes) << k;
  }
}

// Every text a row names exists, and what a line shows of its command can be
// told apart: distinct names, distinct option labels within a command.
TEST(CommandInfo, CatalogueHoldsEveryTextTheTableNames) {
  std::map<std::string, short> names;
  for (short cmd : allcommands()) {
    sqcinfo i;
    i.set(cmd, 0);
    SCOPED_TRACE(cmd);
    const std::string name = text(i.namenum);
    // A command without a description may lack a catalogue text, but one with a description must
    // have it.
    if (described(i)) {
      EXPECT_FALSE(name.empty()) << "name " << i.namenum;
    }
    if (!name.empty()) {
      // Only the part before a '~' counts; without one, find returns npos and substr keeps the
      // whole name. Two names differing only after the '~' or in case thus collide.
      const std::string shown = upper(name.substr(0, name.find('~')));
      // emplace leaves an existing entry alone, so on a duplicate the iterator leads to the
      // command that took the name first, which the message reports.
      const auto [at, fresh] = names.emplace(shown, cmd);
      EXPECT_TRUE(fresh) << "\"" << shown << "\" also names command " << at->second;
      EXPECT_NE(shown[0], '$') << "a name starts with its command word";
    }
    std::vector<short> labels = {sqcinfo::kPlaceMain, sqcinfo::kPlaceOp1, sqcinfo::kPlaceOp2, 27, 28, 38};
    for (short p : labels) {
      if (i.places[p] > 0) {
        EXPECT_FALSE(text(i.places[p]).empty()) << "place " << p;
      }
    }
    // Created anew for each command: two commands may share an option label, but one command may
    // not use it twice.
    std::set<std::string> options;
    auto option = [&](int32_t n) {
      if (n <= 0) return;
      std::string t = text(n);
      // A failed ASSERT returns from the lambda only, so the remaining labels of the command are
      // still checked.
      ASSERT_FALSE(t.empty()) << "label " << n;
      t = upper(t.substr(0, t.find('~')));
      EXPECT_EQ(t.find_first_of(",()"), std::string::npos) << "label " << n << " would split an option list";
      EXPECT_TRUE(options.insert(t).second) << "label " << n << " repeats another option of the command";
    };
    for (short n = 1; n <= 8; ++n) option(i.flaglabelor(n));
    // Choices go into the same set as the flags, so a choice may not repeat a flag's label either.
    for (short n = 1; n <= 4; ++n) option(i.choicelabel(n));
  }
  // The words the line text is made of.
  for (int32_t n : {2640, 2641, 2649, 2695, 2768, 3371, 3372, 3373, 24017, 25002, 25168, 20461})
    EXPECT_FALSE(text(n).empty()) << n;
  // The first and last '$' differ only if there are at least two. With one they coincide, and with
  // none both searches give npos, so either case fails.
  EXPECT_EQ(text(2640).find('$') != text(2640).rfind('$'), true) << "two operands need two places";
  int places = 0;
  for (char c : text(2768)) places += c == '$';
  EXPECT_EQ(places, 3) << "a loop shows start, end and step";
}

// The rename command's option renames the class and also puts the new name
// for the old one in the library's methods; its label says that.
TEST(CommandInfo, TheRenameOptionSaysItReplacesTheNameInMethods) {
  sqcinfo i;
  i.set(381, 0);
  // Compared exactly, without the upper-casing and the cut at '~' used above, so any change to
  // this catalogue text has to be made here too.
  EXPECT_EQ(text(i.flaglabelor(2)), "replace name in methods");
}
