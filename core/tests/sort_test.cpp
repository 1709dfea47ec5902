// Sorting, searching, sort tables, merging and line moves of lists; compare
// definitions and the national sort order.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <numeric>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "app/workwind.h"
#include "core/data/cdeftype.h"
#include "core/data/crbtype.h"
#include "core/data/lsttable.h"
#include "core/data/lsttype.h"
#include "core/data/smlsttype.h"
#include "core/data/sortesc.h"
#include "core/iface/appsvc.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/tests/sortcells.h"
#include "core/text/natorder.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dfengine.h"
#include "fields/tqftable.h"
#include "platform/errors.h"
#include "platform/userbreak.h"

namespace {

using namespace sortcells;

// ---------------------------------------------------------------------------
// Building lists and values

fldval chr(const std::string& s, short sub = 0) {
  // The length is passed beside the pointer, so an empty string gives a value of length 0. That is
  // not the same as a null value from nullof, and the type cases rely on it: null sorts before "".
  fldval v;
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), sub);
  return v;
}
fldval num(double x) {
  fldval v;
  v.setnum(x, kFloatdp);
  return v;
}
// Takes a short and not a bool because the sort cases need three states: empty, false and true.
fldval boolean(short state) {
  fldval v;
  v.setbool(state, 0);
  return v;
}
// The null carries a type, so a column of that type can be given a value that differs from its
// empty or zero value.
fldval nullof(ffttype t) {
  fldval v;
  v.setnull(t, 0);
  return v;
}
fldval bin(std::vector<uchar> b) {
  fldval v;
  v.setbinary(kBinary, b.data(), static_cast<int32_t>(b.size()), 0);
  return v;
}

// Reads a cell as text whatever the caller's column holds, through a str255, so texts longer than
// 255 characters are outside its use. Column 1 of the test lists carries the id given to addline;
// the data columns start at 2.
std::string celltext(lsttype& l, int32_t line, short col) {
  fldval v;
  l.getcval(line, col, 127, 255, v);
  str255 s;
  v.getchar(s, 0);
  return std::string(s.view());
}

// Restores the break test after a test that installs one.
struct breakguard {
  // The destructor also runs when a failed ASSERT leaves the test early, so a break test installed
  // there cannot stay active for the tests that follow.
  ~breakguard() { setbreaktest(nullptr); }
};

// ---------------------------------------------------------------------------
// The order of every type

struct typecase {
  const char* what;
  // Type, subtype and length of the single data column, which becomes column 2 of the list.
  colspec col;
  // A function rather than a ready vector: the values are built when the test runs, not when
  // GoogleTest collects the parameters, and copying a case copies no values.
  std::function<std::vector<fldval>()> ascending;  // values in ascending order, all different
  // Values of a type that cannot be compared (binary) do not sort: their
  // items hold the marker alone, so only a null value (the first) has a
  // place, before the others ascending and after them descending.
  bool comparable = true;
};
// GoogleTest names a case by what it is; without this it would print the
// struct's bytes, padding and all.
void PrintTo(const typecase& c, std::ostream* os) { *os << c.what; }

class SortTypeOrder : public ::testing::TestWithParam<typecase> {};

// Each value gets its index in the ascending vector as the id of its line. Lines go in scrambled,
// so after a correct ascending sort the ids read 0, 1, 2 up to n - 1, and after a descending one
// the reverse. No cell has to be read back. This needs values that all differ, as equal ones would
// leave the expected ids open.
TEST_P(SortTypeOrder, AscendingAndDescendingOnEveryKind) {
  const typecase& tc = GetParam();
  std::vector<fldval> vals = tc.ascending();
  const int32_t n = static_cast<int32_t>(vals.size());
  for (listtype kind : {listVariable, listFixed}) {
    // Fixed kinds hold no variable-length columns (they become empty
    // character columns); their fixed-length types sort the same.
    if (kind == listFixed && (tc.col.type == kBinary || tc.col.type == kCharacter)) continue;
    auto l = makelist({tc.col}, kind);
    // The id doubles as index into vals. scrambled(n) gives each number from 0 to n - 1 once, so
    // no value is left out.
    for (int32_t id : scrambled(n)) addline(*l, id, {vals[static_cast<size_t>(id)]});
    auto up = defon(*l, {{2}});
    ASSERT_EQ(l->sort(*up, 0), 0) << tc.what;
    // A key is written as column, descending, without case, with 0 for what is omitted: {2} is
    // column 2 ascending, {2, 1} the same column descending.
    auto down = defon(*l, {{2, 1}});
    if (!tc.comparable) {
      EXPECT_EQ(up->getkeylen(), 1) << "the marker alone";
      std::vector<int32_t> got = ids(*l);
      // The front is looked at before got is sorted. Among the other lines the markers are all
      // equal, so their order is left unchecked; the sorted copy shows just that no line was lost
      // or doubled.
      EXPECT_EQ(got.front(), 0) << "null first";
      std::sort(got.begin(), got.end());
      // iota1(n) holds 0 to n - 1, the same numbers as the ids, although list lines themselves
      // count from 1.
      EXPECT_EQ(got, iota1(n));
      ASSERT_EQ(l->sort(*down, 0), 0);
      got = ids(*l);
      EXPECT_EQ(got.back(), 0) << "null last";
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got, iota1(n));
      continue;
    }
    EXPECT_EQ(ids(*l), iota1(n)) << tc.what << " ascending, kind " << kind;
    // Runs on the list the ascending sort has just ordered, so the input is exactly the reverse of
    // the wanted result.
    ASSERT_EQ(l->sort(*down, 0), 0);
    std::vector<int32_t> rev = iota1(n);
    std::reverse(rev.begin(), rev.end());
    EXPECT_EQ(ids(*l), rev) << tc.what << " descending, kind " << kind;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Types, SortTypeOrder,
    ::testing::Values(
        // Character: codes, nulls first, then empty, a text before its
        // longer continuations.
        typecase{"character",
                 {kCharacter, 0, 20},
                 [] {
                   // The last value starts with byte 0x87, which has to come after "b" (0x62).
                   // Bytes compared as signed characters would put it before "A".
                   return own({nullof(kCharacter), chr(""), chr("A"), chr("B"), chr("Z"), chr("a"),
                                              chr("ab"), chr("ab c"), chr("b"), chr("\x87")});
                 }},
        // National character: marked letters after their plain letter,
        // capitals before small letters, letters before Z stay together.
        typecase{"national",
                 {kCharacter, kNatchar, 20},
                 [] {
                   // The same bytes in another order than by codes: 0x87 now stands between "ab"
                   // and "B", because its weight follows that of "a" and precedes that of "B".
                   // "\x8E" "a" is written in two pieces since a hex escape would otherwise take
                   // the letter a as one more digit.
                   return own({nullof(kCharacter), chr("", 1),     chr("A", 1),    chr("a", 1),
                                              chr("ab", 1),      chr("\x87", 1),  chr("B", 1),    chr("e", 1),
                                              chr("\x8E", 1),      chr("\x8E" "a", 1), chr("f", 1), chr("Z", 1),
                                              chr("z", 1)});
                 }},
        typecase{"boolean",
                 {kBoolean, 0, 0},
                 [] {
                   // Four places in all: null, then empty, then false, then true. Empty is a value
                   // of its own and must not fall together with null.
                   return own({nullof(kBoolean), boolean(kBoolEmpty), boolean(kBoolFalse),
                                              boolean(kBoolTrue)});
                 }},
        typecase{"date and time",
                 {kDate, kDatetime, 0},
                 [] {
                   // The zero date follows null and precedes any real date. The neighbours 10:00
                   // and 10:01 differ in the minute alone, and 23:59 on 3 May must still come
                   // before 4 May given without a time, so day and time both have to count.
                   return own({nullof(kDate),
                                              date(0, 0, 0),
                                              date(1901, 1, 1),
                                              date(2004, 5, 3, 10, 0),
                                              date(2004, 5, 3, 10, 1),
                                              date(2004, 5, 3, 23, 59),
                                              date(2004, 5, 4),
                                              date(2004, 12, 1),
                                              date(2099, 1, 1)});
                 }},
        typecase{"date only",
                 {kDate, kDate1900, 0},
                 [] {
                   return own({nullof(kDate), date(1900, 1, 2, -1, 0, -1, -1, kDate1900),
                                              date(1999, 12, 31, -1, 0, -1, -1, kDate1900),
                                              date(2000, 1, 1, -1, 0, -1, -1, kDate1900)});
                 }},
        typecase{"time only",
                 {kDate, kTime, 0},
                 [] {
                   return own({nullof(kDate), date(0, 0, 0, 0, 0, -1, -1, kTime),
                                              date(0, 0, 0, 9, 30, -1, -1, kTime), date(0, 0, 0, 9, 31, -1, -1, kTime),
                                              date(0, 0, 0, 23, 59, -1, -1, kTime)});
                 }},
        typecase{"number",
                 {kNumber, kFloatdp, 0},
                 [] {
                   // The small values on both sides of zero would fall together with it if keys
                   // were rounded or cut to integers. The large ones check that the sign counts
                   // before the magnitude: -1e300 is first, not last.
                   return own({nullof(kNumber), num(-1e300), num(-2.5), num(-1e-9), num(0),
                                              num(1e-9),       num(0.5),     num(2),     num(1e300)});
                 }},
        typecase{"integer",
                 {kInteger, 0, 0},
                 [] {
                   // Negative integers stored big-endian start with 0xFF, so an unsigned byte
                   // comparison would put -1 after 255. The order below holds if the sign is taken
                   // into account.
                   return own({nullof(kInteger), lng(-2147483647), lng(-70000), lng(-1),
                                              lng(0),           lng(1),           lng(255),    lng(2147483647)});
                 }},
        typecase{"binary",
                 {kBinary, 0, 0},
                 [] {
                   return own({nullof(kBinary), bin({}),     bin({0x00}), bin({0x00, 0x00}),
                                              bin({0x00, 0x01}), bin({0x01}), bin({0x7F}), bin({0xFF})});
                 },
                 false}),
    [](const ::testing::TestParamInfo<typecase>& p) {
      // GoogleTest accepts letters, digits and underscores in a parameter name, so "date and time"
      // becomes "date_and_time". The names must also stay different from one another.
      std::string s = p.param.what;
      std::replace(s.begin(), s.end(), ' ', '_');
      return s;
    });

TEST(Sort, CharacterWithoutRegardToCase) {
  auto l = makelist({{kCharacter, 0, 20}});
  const char* texts[] = {"b", "A", "B", "a", "c", "AB", "ab"};
  for (int k = 0; k < 7; ++k) addline(*l, k, {chr(texts[k])});
  // Third value 1: compare without case.
  auto d = defon(*l, {{2, 0, 1}});
  ASSERT_EQ(l->sort(*d, 0), 0);
  std::vector<std::string> got;
  for (int32_t k = 1; k <= l->linecnt(); ++k) {
    std::string s = celltext(*l, k, 2);
    // Raised to capitals before the comparison because "A" and "a" have equal keys here, and which
    // of them comes first is not what this test asks.
    std::transform(s.begin(), s.end(), s.begin(), ::toupper);
    got.push_back(s);
  }
  EXPECT_EQ(got, (std::vector<std::string>{"A", "A", "AB", "AB", "B", "B", "C"}));
  // With case, every capital comes before every small letter.
  auto cs = defon(*l, {{2}});
  ASSERT_EQ(l->sort(*cs, 0), 0);
  EXPECT_EQ(celltext(*l, 1, 2), "A");
  EXPECT_EQ(celltext(*l, 4, 2), "a");
}

// ---------------------------------------------------------------------------
// Several keys

TEST(Sort, ThreeKeysMixedDirections) {
  // The three data columns are 2, 3 and 4. With 3 letters, 4 integers and 5 numbers there are 60
  // different keys for 400 lines, so the second and third keys are needed often to decide between
  // lines.
  auto l = makelist({{kCharacter, 0, 10}, {kInteger, 0, 0}, {kNumber, kFloatdp, 0}});
  struct row {
    std::string a;
    int32_t b;
    double c;
  };
  std::vector<row> rows;
  std::mt19937 rng(11);
  for (int k = 0; k < 400; ++k) {
    // The initialisers in braces are evaluated from left to right, so the three random draws
    // happen in a fixed order and the seed gives the same rows on each run. The integer runs from
    // -2 to 1.
    row r{std::string(1, static_cast<char>('a' + rng() % 3)), static_cast<int32_t>(rng() % 4) - 2,
          static_cast<double>(rng() % 5) / 2.0};
    rows.push_back(r);
    addline(*l, k, {chr(r.a), lng(r.b), num(r.c)});
  }
  auto d = defon(*l, {{2}, {3, 1}, {4}});
  ASSERT_EQ(l->sort(*d, 0), 0);
  for (int32_t k = 2; k <= l->linecnt(); ++k) {
    // The id is the index into rows, so the expected values come from the test's own copy and not
    // from cells the sort has moved.
    const row& p = rows[static_cast<size_t>(idof(*l, k - 1))];
    const row& q = rows[static_cast<size_t>(idof(*l, k))];
    // Negating the second field turns its descending order into an ascending one. The whole key
    // can then be checked with one tuple comparison: 1 before -2 in the list becomes -1 before 2.
    const auto kp = std::make_tuple(p.a, -p.b, p.c);
    const auto kq = std::make_tuple(q.a, -q.b, q.c);
    ASSERT_LE(kp, kq) << "lines " << k - 1 << " and " << k;
  }
  // The neighbour check would also pass if one line had overwritten another; the full set of ids
  // shows that all 400 are still there once.
  std::vector<int32_t> all = ids(*l);
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, iota1(400));
}

TEST(Sort, NineKeysAndNoMore) {
  // Ten data columns, 2 to 11: one more than a compare definition takes, so that a tenth item can
  // be offered for a column that exists.
  std::vector<colspec> cols(10, colspec{kInteger, 0, 0});
  auto l = makelist(cols);
  std::mt19937 rng(3);
  std::vector<std::vector<int32_t>> vals;
  for (int k = 0; k < 300; ++k) {
    std::vector<fldval> cells;
    std::vector<int32_t> v;
    for (int c = 0; c < 10; ++c) {
      // Only 0 and 1, so that a column often ties and the comparison has to go on to the later
      // keys. Nine such keys allow 512 combinations.
      v.push_back(static_cast<int32_t>(rng() % 2));
      cells.push_back(lng(v.back()));
    }
    vals.push_back(v);
    addline(*l, k, cells);
  }
  std::vector<key> keys;
  // Odd columns descend and even ones ascend, so the direction changes from one item to the next.
  for (short c = 2; c <= 10; ++c) keys.push_back({c, static_cast<uchar>(c % 2)});
  auto d = defon(*l, keys);
  EXPECT_EQ(d->getitemcount(), 9);
  finfotype f = info(kInteger, 0, 0);
  // additem returns the number of the new item, or 0 when it takes none. The refusal must leave
  // the nine items usable, as the sort that follows shows.
  EXPECT_EQ(d->additem(nullptr, 11, f, 0, 0, 0, 0, 0), 0) << "a tenth item does not fit";
  ASSERT_EQ(l->sort(*d, 0), 0);
  // Rebuilds the expected key of a line: entry c belongs to column c + 2, and odd columns are
  // negated since they sort descending. Vectors compare entry by entry from the front, just as the
  // items do. The tenth column stays out because it is no key.
  auto keyof = [&](int32_t line) {
    const std::vector<int32_t>& v = vals[static_cast<size_t>(idof(*l, line))];
    std::vector<int32_t> out;
    for (int c = 0; c < 9; ++c) out.push_back((c + 2) % 2 ? -v[static_cast<size_t>(c)] : v[static_cast<size_t>(c)]);
    return out;
  };
  for (int32_t k = 2; k <= l->linecnt(); ++k) ASSERT_LE(keyof(k - 1), keyof(k)) << k;
}

// ---------------------------------------------------------------------------
// Sizes, paths and equal keys

TEST(Sort, SmallRangesAndOnePartitionStep) {
  // The sizes lie around the step from ten to eleven lines, where sorting goes from the insertion
  // pass alone to partitioning first; 1 is the list with nothing to compare.
  for (int32_t n : {1, 2, 10, 11, 12, 31, 1000}) {
    auto l = makelist({{kInteger, 0, 0}});
    // The size is also the seed, so each size starts from its own arrangement. Keys are three
    // times the id: distinct, and in the same order as the ids.
    for (int32_t id : scrambled(n, static_cast<unsigned>(n))) addline(*l, id, {lng(id * 3)});
    auto d = defon(*l, {{2}});
    ASSERT_EQ(l->sort(*d, 0), 0);
    EXPECT_EQ(ids(*l), iota1(n)) << n << " lines";
  }
}

// Ten lines or fewer go through the insertion pass alone, which moves a line
// only past greater keys: equal keys keep their order. Longer lists are
// partitioned first and promise no order among equal keys; they are sorted.
TEST(Sort, EqualKeysKeepTheirOrderInTheInsertionPass) {
  auto l = makelist({{kInteger, 0, 0}});
  // The zeros are at positions 6 and 9, the ones at 1, 3, 5 and 8, the twos at 0, 2, 4 and 7.
  // Reading those groups one after another gives the ids expected after the sort.
  const int32_t keys[] = {2, 1, 2, 1, 2, 1, 0, 2, 1, 0};
  for (int32_t k = 0; k < 10; ++k) addline(*l, k, {lng(keys[k])});
  auto d = defon(*l, {{2}});
  ASSERT_EQ(l->sort(*d, 0), 0);
  EXPECT_EQ(ids(*l), (std::vector<int32_t>{6, 9, 1, 3, 5, 8, 0, 2, 4, 7}));

  auto big = makelist({{kInteger, 0, 0}});
  for (int32_t k = 0; k < 500; ++k) addline(*big, k, {lng(k % 7)});
  // The definition was made on the other list. It can be used here because it names columns by
  // number and both lists have the same layout.
  ASSERT_EQ(big->sort(*d, 0), 0);
  for (int32_t k = 2; k <= 500; ++k) ASSERT_LE(cellint(*big, k - 1, 2), cellint(*big, k, 2));
}

TEST(Sort, KeysBeyondTheBufferFallBackToTheSlowSort) {
  // 255 text bytes and the marker per key: (256 + 4) bytes a line pass
  // 524,288 at 2,100 lines; the same texts in a 10-byte column fit the buffer.
  auto wide = makelist({{kCharacter, 0, 255}});
  auto narrow = makelist({{kCharacter, 0, 10}});
  std::mt19937 rng(5);
  for (int32_t k = 0; k < 2100; ++k) {
    std::string s;
    // Eight random letters give about 2 * 10^11 possible texts, so 2,100 of them are in practice
    // all different and two sorts can be compared line by line. Eight also fit the 10-byte column
    // uncut, which keeps both lists equal in content.
    for (int c = 0; c < 8; ++c) s.push_back(static_cast<char>('a' + rng() % 26));
    addline(*wide, k, {chr(s)});
    addline(*narrow, k, {chr(s)});
  }
  auto dw = defon(*wide, {{2}});
  auto dn = defon(*narrow, {{2}});
  EXPECT_EQ(dw->getkeylen(), 1 + 255);
  // The fast sort has to refuse before it moves a line, since sort goes on to another way of
  // sorting from the same list.
  EXPECT_EQ(wide->fastsort(*dw, 0), kErrNoMemory);
  EXPECT_EQ(ids(*wide), iota1(2100)) << "a refused fast sort moves nothing";
  // Keys of 11 bytes plus 4 a line come to 31,500 bytes for the 2,100 lines, far below the limit.
  // The result then serves as the model for the wide list.
  ASSERT_EQ(narrow->fastsort(*dn, 0), 0);
  ASSERT_EQ(wide->sort(*dw, 0), 0);
  EXPECT_EQ(ids(*wide), ids(*narrow));
  // The slow sort asked directly gives the same order too.
  auto again = makelist({{kCharacter, 0, 10}});
  for (int32_t k = 0; k < 300; ++k) addline(*again, k, {chr(celltext(*narrow, 300 - k, 2))});
  auto da = defon(*again, {{2}});
  ASSERT_EQ(again->slowsort(*da, 0), 0);
  for (int32_t k = 2; k <= 300; ++k) ASSERT_LE(celltext(*again, k - 1, 2), celltext(*again, k, 2));
}

TEST(Sort, RowsTextListsEmptyListsAndEmptyDefinitions) {
  auto l = makelist({{kInteger, 0, 0}});
  auto d = defon(*l, {{2}});
  // An empty list counts as sorted and gives 0, while a definition without items is an error even
  // when there are lines to sort.
  EXPECT_EQ(l->sort(*d, 0), 0) << "no lines";
  addline(*l, 0, {lng(5)});
  addline(*l, 1, {lng(4)});
  cdeftype none;
  EXPECT_EQ(l->sort(none, 0), kErrListBadArg);
  EXPECT_EQ(ids(*l), (std::vector<int32_t>{0, 1}));
  // From here the list is a row, which sort refuses although the definition is the one accepted
  // before.
  l->setrow(1);
  EXPECT_EQ(l->sort(*d, 0), kErrListBadArg);

  short err = 0;
  // A text list has no columns to take keys from. The definition made for it below is well formed
  // in itself, so the error comes from the kind of list.
  lsttype text(listText, static_cast<crbtype*>(nullptr), err);
  int32_t n = 0;
  str255 s;
  s.set("b", kCsetNative);
  text.insline(0, &s, 1, n);
  s.set("a", kCsetNative);
  text.insline(0, &s, 2, n);
  cdeftype td;
  finfotype f = info(kCharacter, 0, 10);
  td.additem(nullptr, 1, f, 10, 0, 0, 0, 0);
  EXPECT_EQ(text.sort(td, 0), kErrListBadArg);
  str255 out;
  int32_t value = 0;
  text.getline(1, &out, value);
  EXPECT_EQ(out.view(), "b");
}

// A data manager client that knows the group of the hash variables, so that
// list columns keep references to them.
struct hashclient : clientservice {
  // Answers whether a reference belongs to the hash group. The pointer returned is this client in
  // disguise and not a real tqclf: it can stand for "found" as a non-null value, but nothing may
  // read through it.
  tqclf* findclf(tqtrans*, const locptype&, int32_t group) override {
    return fldfnxn::ishash(group) ? reinterpret_cast<tqclf*>(this) : nullptr;
  }
};

fldfnxn hashvar(int16_t number) {
  fldfnxn ref;
  ref.fn = kFnHash;
  ref.xn = number;
  return ref;
}

TEST(Sort, SortFieldsBindColumnsByReference) {
  hashclient client;
  // Installed before the columns are added, because they keep their references through it; without
  // them the sort fields would have no column to bind to. The earlier client is put back at the
  // end, since the setting outlives this test.
  clientservice* saved = setclientservice(&client);
  short err = 0;
  lsttype l(listVariable, static_cast<crbtype*>(nullptr), err);
  // The second member is the number of the hash variable; 0 marks the id column, which gets an
  // empty reference and so cannot be named by a sort field.
  const std::pair<finfotype, int16_t> cols[] = {
      {info(kInteger, 0, 0), 0}, {info(kInteger, 0, 0), 1}, {info(kCharacter, 0, 10), 2}};
  for (const auto& c : cols) {
    fldfnxn ref = c.second ? hashvar(c.second) : fldfnxn();
    finfotype f = c.first;
    short col = 0;
    ASSERT_EQ(l.addcol(col, ref, f, nullptr, nullptr, 0), 0);
  }
  const char* names[] = {"b", "A", "a", "B", "a"};
  const int32_t nums[] = {1, 2, 3, 4, 5};
  for (int32_t k = 0; k < 5; ++k) addline(l, k, {lng(nums[k]), chr(names[k])});
  // Column 3 (#2) without regard to case, then column 2 (#1) descending.
  stfldtype fields;
  fields.count = 2;
  fields.items[0].ref = hashvar(2);
  fields.items[0].upper = 1;
  fields.items[1].ref = hashvar(1);
  fields.items[1].descending = 1;
  cdeftype d(&l, fields);
  EXPECT_EQ(d.getitemcount(), 2);
  // Items follow the order of the sort fields, not that of the columns: the first field names
  // variable 2, which is bound to column 3.
  EXPECT_EQ(d.item(1).field, 3);
  EXPECT_EQ(d.item(2).field, 2);
  ASSERT_EQ(l.sort(fields, 0), 0);
  // Without case the names form two groups. The "a" group has ids 1, 2 and 4 with numbers 2, 3 and
  // 5, which descending gives 4, 2, 1. The "b" group has ids 0 and 3 with numbers 1 and 4, which
  // gives 3, 0.
  EXPECT_EQ(ids(l), (std::vector<int32_t>{4, 2, 1, 3, 0}));
  setclientservice(saved);
}

TEST(Sort, SortFieldsThatNameNoColumnSortNothing) {
  auto l = makelist({{kInteger, 0, 0}});
  // The keys fall as the ids rise, and the lines are scrambled, so a sort that ran by mistake in
  // either direction would show in the ids.
  for (int32_t id : scrambled(50)) addline(*l, id, {lng(100 - id)});
  stfldtype none;
  EXPECT_EQ(l->sort(none, 0), kErrListBadArg) << "no items";
  // A reference that names no column is skipped; nothing is left.
  stfldtype fields;
  fields.count = 1;
  fields.items[0].descending = 1;
  EXPECT_EQ(l->sort(fields, 0), kErrListBadArg);
  // scrambled gives the same arrangement for the same arguments, so a second call stands for the
  // order in which the lines were added.
  EXPECT_EQ(ids(*l), scrambled(50)) << "nothing moved";
  // Assigning qnil empties the sort fields.
  fields = qnil;
  EXPECT_EQ(fields.count, 0);
}

// ---------------------------------------------------------------------------
// Fixed kinds and exception lists

class grid : public tqfTable {};

TEST(Sort, ExceptionListLinesFollowTheirDataLines) {
  for (listtype kind : {listVariable, listFixed}) {
    grid g;  // outlives the list, which destroys its exception lists
    auto l = makelist({{kInteger, 0, 0}}, kind);
    for (int32_t id : scrambled(200, 9)) addline(*l, id, {lng(id)});
    short err = 0;
    // Allocated with new because the list takes ownership when the exception list is added. It
    // must not be deleted here, nor live on the stack.
    auto* exc = new exclsttype(&g, listVariable, nullptr, err);
    ASSERT_EQ(err, 0);
    finfotype f = info(kInteger, 0, 0);
    fldfnxn none;
    short col = 0;
    exc->addcol(col, none, f, nullptr, nullptr, 0);
    ASSERT_EQ(l->addExceptionList(exc), 0);
    // No line was inserted into the exception list: adding it to the list gives it one line for
    // each data line. Its cells can therefore be filled only after this point.
    ASSERT_EQ(exc->linecnt(), 200);
    for (int32_t k = 1; k <= 200; ++k) {
      // The value is the id of the data line plus 1000, so the pair can be recognised wherever the
      // two end up. If the data lines moved alone, line k would keep the value of the line that
      // stood there before.
      fldval v = lng(idof(*l, k) + 1000);
      exc->putcval(k, 1, v);
    }
    auto d = defon(*l, {{2}});
    ASSERT_EQ(l->sort(*d, 0), 0);
    EXPECT_EQ(ids(*l), iota1(200));
    for (int32_t k = 1; k <= 200; ++k) ASSERT_EQ(cellint(*exc, k, 1), idof(*l, k) + 1000) << "kind " << kind;
    // The list destroys its exception lists.
  }
}

// ---------------------------------------------------------------------------
// User break

int gBreakCalls = 0;
int gBreakAt = 0;
// Counts the call first, then answers true from call number gBreakAt onwards: with 4, three calls
// return false and the fourth asks for the break.
bool breakafter(uchar) { return ++gBreakCalls >= gBreakAt; }

TEST(Sort, UserBreakLeavesEveryLineInPlaceWithCode3) {
  breakguard guard;
  // The three variants are the fast sort, the slow sort and the index sort, each called with
  // breaking allowed.
  for (int variant = 0; variant < 3; ++variant) {
    auto l = makelist({{kInteger, 0, 0}});
    for (int32_t id : scrambled(3000, 13)) addline(*l, id, {lng(id)});
    auto d = defon(*l, {{2}});
    gBreakCalls = 0;
    gBreakAt = 4;
    setbreaktest(breakafter);
    short r;
    if (variant == 0) r = l->fastsort(*d, 1);
    else if (variant == 1) r = l->slowsort(*d, 1);
    else {
      // One entry more than there are lines, because the index sort fills entries 1 to 3000 and
      // leaves entry 0 out.
      std::vector<int32_t> order(3001);
      r = l->sort(*d, order.data(), 1);
    }
    setbreaktest(nullptr);
    EXPECT_EQ(r, kErrListBreak) << variant;
    // One call in 64 comparisons makes the fourth fall at comparison 256. Exactly four calls also
    // show that the sort stops at the first true and does not ask again.
    EXPECT_EQ(gBreakCalls, 4) << "the test runs every 64 comparisons";
    std::vector<int32_t> all = ids(*l);
    // Sorted before the comparison, so what is checked here is that no line was lost or doubled by
    // the break.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, iota1(3000));
    // Not allowed to break: the sort finishes.
    gBreakCalls = 0;
    // With 1 the very first call would break the sort. Success and a count of 0 together show that
    // the test is not even asked when breaking is not allowed.
    gBreakAt = 1;
    setbreaktest(breakafter);
    EXPECT_EQ(l->sort(*d, 0), 0);
    setbreaktest(nullptr);
    EXPECT_EQ(gBreakCalls, 0);
    EXPECT_EQ(ids(*l), iota1(3000));
  }
}

// ---------------------------------------------------------------------------
// Index sort and sort tables

TEST(Sort, IndexSortLeavesLinesInPlace) {
  auto l = makelist({{kCharacter, 0, 10}});
  const char* t[] = {"d", "b", "e", "a", "c", "f", "h", "g", "j", "i", "k", "m", "l"};
  for (int32_t k = 0; k < 13; ++k) addline(*l, k, {chr(t[k])});
  auto d = defon(*l, {{2}});
  // Entry 0 is spare: the index sort writes line numbers, which count from 1, at positions 1 to
  // 13. Thirteen lines are more than the insertion pass handles alone.
  std::vector<int32_t> order(14, -1);
  ASSERT_EQ(l->sort(*d, order.data(), 0), 0);
  std::string got;
  // order[k] is the line that comes k-th in sorted order, so reading the cells through it spells
  // the letters in sequence while the lines themselves stay where they were.
  for (int32_t k = 1; k <= 13; ++k) got += celltext(*l, order[static_cast<size_t>(k)], 2);
  EXPECT_EQ(got, "abcdefghijklm");
  EXPECT_EQ(ids(*l), iota1(13));
}

// The index sort (the order of sort tables, and of a report printed from a
// list) keeps lines with equal keys in their line order, ascending and
// descending. Before, its quicksort left them in no order once a list had
// more than ten lines.
TEST(Sort, IndexSortKeepsEqualKeysInLineOrder) {
  auto l = makelist({{kInteger, 0, 0}});
  // This local vector hides the function ids inside the test. Entry a - 1 is the id of line a,
  // which lets the expected order be worked out without reading the list.
  const std::vector<int32_t> ids = scrambled(300, 5);
  // Four different keys for 300 lines, 75 lines to each, so most neighbours in the result are
  // decided by line order and not by key.
  for (int32_t id : ids) addline(*l, id, {lng(id % 4)});
  for (uchar descending : {0, 1}) {
    auto d = defon(*l, {{2, descending}});
    std::vector<int32_t> order(301, -1);
    ASSERT_EQ(l->sort(*d, order.data(), 0), 0);
    std::vector<int32_t> want = iota1(300);
    // The index holds line numbers from 1, while iota1 starts at 0.
    for (int32_t& k : want) ++k;
    // std::stable_sort is the model: the comparison is false both ways for equal keys, so those
    // lines stay in line order. Descending uses ka > kb and does not reverse an ascending result,
    // which would also turn equal lines round.
    std::stable_sort(want.begin(), want.end(), [&](int32_t a, int32_t b) {
      const int32_t ka = ids[static_cast<size_t>(a - 1)] % 4, kb = ids[static_cast<size_t>(b - 1)] % 4;
      return descending ? ka > kb : ka < kb;
    });
    EXPECT_EQ(std::vector<int32_t>(order.begin() + 1, order.end()), want) << int(descending);
  }
}

TEST(SortTable, UnsortedTableWalksLinesAndPastTheEnds) {
  auto l = makelist({{kInteger, 0, 0}});
  for (int32_t id : {3, 1, 4, 0, 2}) addline(*l, id, {lng(id * 10)});
  // Sort fields naming no column leave the table unsorted without error.
  stfldtype fields;
  // One field with an empty reference: it counts as present but binds no column. Sorting a list by
  // such fields is an error, whereas the table accepts them.
  fields.count = 1;
  handle nosearch;
  short err = 0;
  lsttable unsorted(l.get(), nosearch, &fields, 0, err);
  EXPECT_EQ(err, 0);
  // An unsorted table hands out lines in list order, so the fetches below expect line numbers and
  // not the ids, which were added as 3, 1, 4, 0, 2.
  EXPECT_FALSE(unsorted.issorted());
  EXPECT_FALSE(isworkwind());
  int32_t line = 0;
  EXPECT_EQ(unsorted.fetch(l.get(), fpFirst, 0, line), 0);
  EXPECT_EQ(line, 1);
  EXPECT_EQ(unsorted.fetch(l.get(), fpLast, 0, line), 0);
  EXPECT_EQ(line, 5);
  EXPECT_EQ(unsorted.fetch(l.get(), fpNext, 0, line), kErrNoMoreLines);
  EXPECT_EQ(unsorted.fetch(l.get(), fpNext, 0, line), 0) << "after the end, next starts again";
  EXPECT_EQ(line, 1);
  EXPECT_EQ(unsorted.fetch(l.get(), fpPrevious, 0, line), kErrNoMoreLines);
  EXPECT_EQ(unsorted.getposition(), 0);
  EXPECT_EQ(unsorted.fetch(l.get(), 7, 0, line), kErrNoMoreLines);
}

// ---------------------------------------------------------------------------
// Searching

TEST(Search, WithoutACalculationEveryLineMatchesAndBreakStopsIt) {
  breakguard guard;
  auto l = makelist({{kInteger, 0, 0}});
  for (int32_t v = 0; v < 200; ++v) addline(*l, v, {lng(v)});
  handle none;
  int32_t found = 0;
  // With an empty calculation each line counts as a match: found is the first one, and the last
  // line, 200, being selected shows that the search went through to the end.
  ASSERT_EQ(l->search(none, 1, 0, 1, 0, found), 0);
  EXPECT_EQ(found, 1);
  EXPECT_TRUE(l->islinesel(200, 0));
  // This setting belongs to the thread and not to the test, so it is cleared again below before
  // other tests can meet it.
  threadGMvars::current().breakallowed = 1;
  gBreakCalls = 0;
  // The search asks once in 64 lines. In 200 lines that would be at 64, 128 and 192; answering
  // true on the second call ends it at 128, before the third.
  gBreakAt = 2;
  setbreaktest(breakafter);
  EXPECT_EQ(l->search(none, 1, 0, 0, 1, found), kErrListBreak);
  EXPECT_EQ(gBreakCalls, 2) << "lines 64 and 128";
  threadGMvars::current().breakallowed = 0;
  handle s;
  int32_t count = 0;
  EXPECT_EQ(l->filter(s, 1, count), kErrListBadArg) << "not a smart list";
}

// ---------------------------------------------------------------------------
// Smart lists

// ---------------------------------------------------------------------------
// Merging

TEST(Merge, ByNameByPositionSelectedAndOneLine) {
  auto to = makelist({{kCharacter, 0, 10, "name"}, {kInteger, 0, 0, "age"}});
  // The columns stand in another order than in the target, and "other" has no partner there. A
  // merge by name has to bring age from column 2 to column 3, name from 3 to 2, and drop the rest.
  auto from = makelist({{kInteger, 0, 0, "age"}, {kCharacter, 0, 10, "name"}, {kInteger, 0, 0, "other"}});
  addline(*from, 7, {lng(30), chr("ann")});
  addline(*from, 8, {lng(40), chr("bob")});
  // Has no effect on the first merge, which takes all lines; it is the later merge of selected
  // lines that uses it.
  from->selline(2, 1, 0);
  // The arguments are: match columns by name, clear the target first, source list, one source line
  // or 0 for all, selected lines only.
  ASSERT_EQ(to->merge(1, 0, from.get(), 0, 0), 0);
  ASSERT_EQ(to->linecnt(), 2);
  // The id column is merged like the others, so the line keeps its 7.
  EXPECT_EQ(idof(*to, 1), 7);
  EXPECT_EQ(celltext(*to, 1, 2), "ann");
  EXPECT_EQ(cellint(*to, 1, 3), 30);
  EXPECT_EQ(celltext(*to, 2, 2), "bob");
  // Only the selected line, after clearing.
  ASSERT_EQ(to->merge(1, 1, from.get(), 0, 1), 0);
  ASSERT_EQ(to->linecnt(), 1);
  EXPECT_EQ(celltext(*to, 1, 2), "bob");
  // One line, by position: column 2 of from goes to column 2.
  auto pos = makelist({{kInteger, 0, 0}});
  ASSERT_EQ(pos->merge(0, 0, from.get(), 1, 0), 0);
  ASSERT_EQ(pos->linecnt(), 1);
  EXPECT_EQ(cellint(*pos, 1, 2), 30);
  // The source has two lines. Asking for the third is not an error: the result is 0 and the target
  // stays as it is.
  EXPECT_EQ(pos->merge(0, 0, from.get(), 3, 0), 0);
  EXPECT_EQ(pos->linecnt(), 1) << "a line beyond the count takes nothing";
  // A row cannot take merged lines, and the call fails although the same source was accepted
  // before.
  pos->setrow(1);
  EXPECT_EQ(pos->merge(0, 0, from.get(), 0, 0), kErrListBadArg);
}

// ---------------------------------------------------------------------------
// Moving one line

TEST(Rotate, UpAndDownOnEveryKind) {
  using v = std::vector<int32_t>;
  for (listtype kind : {listVariable, listFixed, listFixedLayout}) {
    // No data columns are needed: the id column alone shows where each line went.
    auto l = makelist({}, kind);
    for (int k = 0; k < 6; ++k) addline(*l, k, {});
    l->rotatelines(2, 5, 1);
    EXPECT_EQ(ids(*l), (v{0, 2, 3, 4, 1, 5})) << kind;
    l->rotatelines(5, 2, 0);
    EXPECT_EQ(ids(*l), (v{0, 1, 2, 3, 4, 5})) << kind;
    l->rotatelines(2, 5, 0);
    EXPECT_EQ(ids(*l), (v{0, 4, 1, 2, 3, 5})) << kind;
    l->rotatelines(0, 3, 1);
    l->rotatelines(3, 7, 1);
    EXPECT_EQ(ids(*l), (v{0, 4, 1, 2, 3, 5})) << "out of range moves nothing";
  }
}

TEST(Rotate, ExceptionListsMakeTheSameMove) {
  grid g;  // outlives the list, which destroys its exception lists
  auto l = makelist({});
  for (int k = 0; k < 6; ++k) addline(*l, k, {});
  short err = 0;
  auto* exc = new exclsttype(&g, listVariable, nullptr, err);
  finfotype f = info(kInteger, 0, 0);
  fldfnxn none;
  short col = 0;
  exc->addcol(col, none, f, nullptr, nullptr, 0);
  ASSERT_EQ(l->addExceptionList(exc), 0);
  // Filled after the exception list was added, since its lines come into being then. Each holds
  // its own line number, so the result reads as the list of old places.
  for (int32_t k = 1; k <= 6; ++k) {
    fldval v = lng(k);
    exc->putcval(k, 1, v);
  }
  l->rotatelines(2, 5, 1);
  std::vector<int32_t> got;
  for (int32_t k = 1; k <= 6; ++k) got.push_back(cellint(*exc, k, 1));
  EXPECT_EQ(got, (std::vector<int32_t>{1, 3, 4, 5, 2, 6}));
}

// ---------------------------------------------------------------------------
// Compare definitions

TEST(CompareDefinition, ItemsAreClippedToTheMaximumKeyLength) {
  cdeftype d;
  d.setmaxkeylen(cdeftype::kMaxKeyIndex);
  finfotype text = info(kCharacter, 0, 100);
  // The item asks for 100 text bytes but is cut to what the limit leaves, and is still accepted as
  // item 1.
  EXPECT_EQ(d.additem(nullptr, 1, text, 0, 0, 1, 0, 0), 1);
  EXPECT_EQ(d.getkeylen(), 75) << "the marker and 74 text bytes";
  finfotype integer = info(kInteger, 0, 0);
  // No byte is left under the limit, so there is nothing to cut the item to and it is refused.
  EXPECT_EQ(d.additem(nullptr, 2, integer, 0, 0, 0, 0, 0), 0) << "full";
  d.setmaxkeylen(cdeftype::kMaxKeyIndexSeq);
  finfotype seq = info(kSequence, 0, 0);
  // The limit raised in between makes room for the sequence number. The last argument leaves out
  // the marker, so the item takes 4 bytes and not 5: 75 + 4 = 79.
  EXPECT_EQ(d.additem(nullptr, -1, seq, 0, 0, 0, 0, 1), 2);
  EXPECT_EQ(d.getkeylen(), 79);
  // Deliberately not null, and never read through: the null expected below can then come only from
  // getitem. desc and nomarker start at 1 for the same reason, as 0 is expected for the first
  // item.
  crbtype* row = reinterpret_cast<crbtype*>(1);
  short field = 0, len = 0, start = 0;
  dfttype type = 0;
  uchar upper = 0, desc = 1, nomarker = 1;
  ASSERT_TRUE(d.getitem(1, row, field, type, len, start, upper, desc, nomarker));
  EXPECT_EQ(row, nullptr);
  EXPECT_EQ(field, 1);
  EXPECT_EQ(type, dftCharacter);
  // The length of an item includes its marker: 1 + 74 here, while the second item, which has no
  // marker, reports a plain 4.
  EXPECT_EQ(len, 75);
  EXPECT_EQ(upper, 1);
  EXPECT_EQ(desc, 0);
  EXPECT_EQ(nomarker, 0);
  ASSERT_TRUE(d.getitem(2, row, field, type, len, start, upper, desc, nomarker));
  EXPECT_EQ(field, -1);
  EXPECT_EQ(type, dftSequence);
  EXPECT_EQ(len, 4);
  EXPECT_EQ(nomarker, 1);
  EXPECT_FALSE(d.getitem(3, row, field, type, len, start, upper, desc, nomarker));
  // A longer limit still cuts an item to 512 bytes.
  cdeftype wide;
  wide.setmaxkeylen(cdeftype::kMaxKeyList);
  EXPECT_EQ(wide.additem(nullptr, 1, dftCharacter, 2000, 0, 0, 0, 0), 1);
  EXPECT_EQ(wide.getkeylen(), 512);
  d.clearitems();
  EXPECT_EQ(d.getitemcount(), 0);
  EXPECT_EQ(d.getkeylen(), 0);
}

TEST(CompareDefinition, KeysOfARowCompareAsBytes) {
  auto l = makelist({{kInteger, 0, 0}, {kCharacter, 0, 8}});
  addline(*l, 0, {lng(-5), chr("abc")});
  addline(*l, 1, {lng(-5), chr("abd")});
  addline(*l, 2, {lng(3), nullof(kCharacter)});
  auto d = defon(*l, {{2}, {3}});
  // The integer takes the marker and 4 bytes, the text the marker and its full 8 bytes whatever
  // its content. The fixed length lets the buffers below be allocated once for any line.
  ASSERT_EQ(d->getkeylen(), 5 + 9);
  std::vector<uchar> a(static_cast<size_t>(d->getkeylen())), b(a.size()), c(a.size());
  EXPECT_TRUE(d->loadbuf(l.get(), 1, a.data(), 0, 0));
  EXPECT_TRUE(d->loadbuf(l.get(), 2, b.data(), 0, 0));
  EXPECT_TRUE(d->loadbuf(l.get(), 3, c.data(), 0, 0));
  // Each item: the marker (1: a value), then the stored form: the integer
  // big-endian, the text zero-padded; a null text is all zero.
  EXPECT_EQ(a, (std::vector<uchar>{1, 0xFF, 0xFF, 0xFF, 0xFB, 1, 'a', 'b', 'c', 0, 0, 0, 0, 0}));
  EXPECT_EQ(b, (std::vector<uchar>{1, 0xFF, 0xFF, 0xFF, 0xFB, 1, 'a', 'b', 'd', 0, 0, 0, 0, 0}));
  EXPECT_EQ(c, (std::vector<uchar>{1, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // The first items are equal, both -5, so the result comes from the third letter of the text: c
  // before d.
  EXPECT_LT(d->compare(a.data(), b.data(), 0, 0), 0);
  EXPECT_GT(d->compare(b.data(), a.data(), 0, 0), 0);
  EXPECT_EQ(d->compare(a.data(), a.data(), 0, 0), 0);
  EXPECT_EQ(d->compare(a.data(), b.data(), 1, 0), 0) << "the first item alone";
  // Integers compare as signed numbers, not as their bytes: -5 before 3.
  EXPECT_LT(d->compare(a.data(), c.data(), 0, 0), 0);
  // The comparison works on two lines of a list and on a line against a loaded key as well, and
  // has to agree with the one on two buffers.
  EXPECT_LT(d->compare(l.get(), 2, 3, 0), 0);
  EXPECT_EQ(d->compare(l.get(), 1, a.data(), 0), 0);
}

// ---------------------------------------------------------------------------
// National order

fldval sometext(std::mt19937& rng, short sub);

// The heads of keys (their first bytes turned so that they order as
// numbers) must order two keys as the whole comparison does wherever they
// differ, and where they are said to hold the whole key, equal heads must
// mean equal keys. Every pair of 400 mixed keys is checked on definitions of
// every kind of item the heads turn: integers with their sign, reals with
// NaN, infinities and -0, dates with and without their time, texts longer
// than the heads, descending items, and a national text that ends them.
TEST(CompareDefinition, HeadsOrderAsTheirKeysWhereverTheyDiffer) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Pairs that are easy to get wrong as bit patterns: -0.0 and 0.0 differ in the sign bit, 1e-310
  // is a subnormal number, and the two NaN values have opposite signs. The heads must treat them
  // just as the full comparison does.
  const std::vector<double> reals{-inf, -1e300, -2.5, -0.0, 0.0, 1e-310, 2.5, 1e300, inf, nan, -nan};
  const auto cells = [&](std::mt19937& rng) {
    // One draw decides the special cases: 0 gives a null integer, 1 an integer within 6 of
    // INT_MIN, 2 a null number. The other integers lie between -3 and 3, so equal keys are
    // frequent.
    const uint32_t p = rng() % 9;
    std::string t(1 + rng() % 30, 'a');
    // Three letters and up to 30 of them: many texts share their beginning, and some agree for as
    // long as a head reaches.
    for (char& c : t) c = static_cast<char>('a' + rng() % 3);
    return own({p == 0 ? nullof(kInteger) : lng(p == 1 ? INT_MIN + static_cast<int32_t>(rng() % 7) : static_cast<int32_t>(rng() % 7) - 3),
                p == 2 ? nullof(kNumber) : num(reals[rng() % reals.size()]),
                rng() % 2 ? date(2000 + static_cast<int>(rng() % 3), 1, 1) : date(2001, 1, 1, static_cast<int>(rng() % 2)),
                chr(t), sometext(rng, 0)});
  };
  struct defcase {
    const char* what;
    std::vector<key> keys;
  };
  const std::vector<defcase> defs{
      {"an integer", {{2}}},
      {"a real, descending", {{3, 1}}},
      {"a date", {{4}}},
      {"a text longer than the heads", {{5}}},
      {"integer, real descending, date", {{2}, {3, 1}, {4}}},
      {"text, integer", {{5}, {2}}},
      {"integer, national text, real", {{2}, {6}, {3}}},
  };
  auto l = makelist({{kInteger, 0, 0}, {kNumber, kFloatdp, 0}, {kDate, kDatetime, 0}, {kCharacter, 0, 30},
                     {kCharacter, kNatchar, 10}});
  std::mt19937 rng(5);
  constexpr int32_t kLines = 400;
  for (int32_t id = 0; id < kLines; ++id) addline(*l, id, cells(rng));
  for (const defcase& dc : defs) {
    auto d = defon(*l, dc.keys);
    const keyheads plan = d->headplan();
    ASSERT_GT(plan.count, 0) << dc.what;
    // Held in 64 bits so that the buffer size and the offsets k * len are computed without an
    // int32_t overflow.
    const int64_t len = d->getkeylen();
    std::vector<uchar> keys(static_cast<size_t>(len * kLines));
    std::vector<std::array<uint64_t, keyheads::kMaxHeads>> heads(kLines);
    for (int32_t k = 0; k < kLines; ++k) {
      // All keys lie in one buffer, key k at offset k * len, made from line k + 1 because list
      // lines count from 1.
      d->loadbuf(l.get(), k + 1, keys.data() + k * len, 0, 0);
      d->head(plan, keys.data() + k * len, heads[static_cast<size_t>(k)].data());
    }
    int32_t decided = 0;
    // Runs over both orders of each pair and each key with itself, so a head order that is wrong
    // in one direction only is found, and equal heads are met for certain.
    for (int32_t a = 0; a < kLines; ++a) {
      for (int32_t b = 0; b < kLines; ++b) {
        const auto& ha = heads[static_cast<size_t>(a)];
        const auto& hb = heads[static_cast<size_t>(b)];
        int hr = 0;
        // Heads are compared as unsigned numbers, from the first to the last, and the first that
        // differs decides.
        for (short h = 0; h < plan.count && hr == 0; ++h) hr = ha[h] == hb[h] ? 0 : (ha[h] < hb[h] ? -1 : 1);
        const int16_t r = d->compare(keys.data() + a * len, keys.data() + b * len, 0, 0);
        // Heads that differ must give the sign of the full comparison. Equal heads settle the
        // matter just when the plan says they hold the whole key; otherwise they say nothing and
        // the keys themselves have to be compared.
        if (hr != 0) {
          ++decided;
          ASSERT_EQ(hr, r < 0 ? -1 : (r > 0 ? 1 : 0)) << dc.what << ", lines " << a + 1 << " and " << b + 1;
        } else if (plan.whole) {
          ASSERT_EQ(r, 0) << dc.what << ", equal heads of lines " << a + 1 << " and " << b + 1;
        }
      }
    }
    // More than 80,000 of the 160,000 pairs must be decided by heads. Without this, heads that are
    // all equal would pass the checks above for any plan that is not whole.
    EXPECT_GT(decided, kLines * kLines / 2) << dc.what << ": the heads tell most pairs apart";
  }
}

TEST(NationalOrder, LettersKeepTogether) {
  NATordering* n = NATordering::getdefault();
  auto w = [&](uchar c) { return n->weight(c); };
  EXPECT_LT(w('A'), w('a'));
  EXPECT_LT(w('a'), w(0x87));   // a acute
  EXPECT_LT(w(0x87), w('B'));
  EXPECT_LT(w('e'), w(0x8E));   // e acute
  EXPECT_LT(w(0x8E), w('f'));
  EXPECT_LT(w('Z'), w('z'));
  // By codes "[" lies between "Z" and "z". The weights move it behind the letters so that it does
  // not split them.
  EXPECT_LT(w('z'), w('['));
  EXPECT_LT(w('0'), w('9'));
  EXPECT_LT(w('9'), w('A'));
  EXPECT_LT(w(0xA7), w('t'));  // sharp s with s
  EXPECT_GT(w(0xA7), w('s'));
  std::vector<bool> seen(256, false);
  // Marks the weight of each character. 256 marks for 256 characters mean that no two share a
  // weight, so the order never makes different characters equal.
  for (int c = 0; c < 256; ++c) seen[n->weight(static_cast<uchar>(c))] = true;
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 256) << "every character has its own weight";
  const uchar ab[] = {'a', 'b'};
  const uchar aB[] = {'a', 'B'};
  // The same bytes with length 1 and length 2: a text comes before its longer continuation.
  EXPECT_LT(n->compare(ab, 1, ab, 2), 0);
  EXPECT_GT(n->compare(ab, 2, aB, 2), 0);
  EXPECT_EQ(n->compare(ab, 2, ab, 2), 0);
}

// ---------------------------------------------------------------------------
// Keys made once per line

// Lists whose keys repeat a lot, sorted by sort (each line's key made once):
// each pair of neighbours is checked by comparing the two lines directly,
// and lines with equal keys must keep the order they had.
struct keyedcase {
  const char* what;
  std::vector<colspec> cols;
  std::vector<key> keys;
  // Makes the data cells of one line, from column 2 on, drawing on the generator passed in so that
  // the test controls the seed.
  std::function<std::vector<fldval>(std::mt19937&)> cells;
};

class KeyedSort : public ::testing::TestWithParam<keyedcase> {};

TEST_P(KeyedSort, NeighboursInOrderAndEqualKeysInTheirOldOrder) {
  const keyedcase& tc = GetParam();
  for (listtype kind : {listVariable, listFixed}) {
    auto l = makelist(tc.cols, kind);
    // Seeded anew for each kind, so both kinds of list sort the same lines.
    std::mt19937 rng(21);
    for (int32_t id = 0; id < 700; ++id) addline(*l, id, tc.cells(rng));
    auto d = defon(*l, tc.keys);
    ASSERT_EQ(l->sort(*d, 0), 0) << tc.what;
    for (int32_t k = 2; k <= l->linecnt(); ++k) {
      // Compares the two lines directly from the list and not through keys kept by the sort, so a
      // fault in how those keys are made or used would show.
      const int16_t r = d->compare(l.get(), k - 1, k, 0);
      ASSERT_LE(r, 0) << tc.what << ", lines " << k - 1 << " and " << k << ", kind " << kind;
      if (r == 0) {
        // Ids were given in rising order as the lines were added, so for equal keys a rising id
        // means the old order. This holds for descending cases too: equal lines are not reversed.
        ASSERT_LT(idof(*l, k - 1), idof(*l, k)) << tc.what << ", equal keys at line " << k;
      }
    }
    std::vector<int32_t> all = ids(*l);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, iota1(700)) << tc.what;
  }
}

fldval sometext(std::mt19937& rng, short sub) {
  // Null, empty, and short texts in mixed case with marked letters.
  static const char* const texts[] = {"", "a", "A", "ab", "AB", "aB", "b", "\x87", "\x8E" "a", "e", "E", "z "};
  // One pick past the texts stands for null ("\x8E" "a" is one text).
  constexpr uint32_t n = std::size(texts);
  // Twelve texts and the null make 13 picks, so 700 lines repeat each key many times.
  const uint32_t pick = rng() % (n + 1);
  if (pick == n) return nullof(kCharacter);
  return chr(texts[pick], sub);
}

// The cases are named by their index because their descriptions contain spaces, commas and colons,
// which GoogleTest does not accept in names.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyedSort,
    ::testing::Values(
        keyedcase{"text by the sort rule, without case",
                  {{kCharacter, kNatchar, 10}},
                  {{2, 0, 1}},
                  [](std::mt19937& rng) { return own({sometext(rng, 1)}); }},
        keyedcase{"text by codes, descending",
                  {{kCharacter, 0, 10}},
                  {{2, 1}},
                  [](std::mt19937& rng) { return own({sometext(rng, 0)}); }},
        keyedcase{"numbers with nulls, descending",
                  {{kNumber, kFloatdp, 0}},
                  {{2, 1}},
                  [](std::mt19937& rng) {
                    // 0 gives null; 1 to 5 give -1, -0.5, 0, 0.5 and 1, so nulls meet values on
                    // both sides of zero.
                    const uint32_t p = rng() % 6;
                    return own({p == 0 ? nullof(kNumber) : num(static_cast<double>(p) / 2 - 1.5)});
                  }},
        keyedcase{"three keys: text without case, integer descending, number",
                  {{kCharacter, 0, 10}, {kInteger, 0, 0}, {kNumber, kFloatdp, 0}},
                  {{2, 0, 1}, {3, 1}, {4}},
                  [](std::mt19937& rng) {
                    // 0 gives null and 1 to 3 give -1, 0 and 1. A null must take its place in the
                    // second key without disturbing the first or third.
                    const uint32_t p = rng() % 4;
                    return own({sometext(rng, 0), p == 0 ? nullof(kInteger) : lng(static_cast<int32_t>(p) - 2),
                                num(static_cast<double>(rng() % 3))});
                  }}),
    [](const ::testing::TestParamInfo<keyedcase>& p) { return std::to_string(p.index); });

TEST(Sort, KeyedSortGoesBeyondTheFastSortsBufferAndMatchesTheSlowSort) {
  // 2,100 lines of 256-byte keys: more than the fast sort's buffer, sorted
  // by sort all the same, in the order the slow sort gives (keys unique).
  auto a = makelist({{kCharacter, 0, 255}});
  auto b = makelist({{kCharacter, 0, 255}});
  std::mt19937 rng(8);
  for (int32_t k = 0; k < 2100; ++k) {
    std::string s;
    // Twelve random letters make a repeated text practically impossible, so the two sorts can
    // agree in just one order.
    for (int c = 0; c < 12; ++c) s.push_back(static_cast<char>('a' + rng() % 26));
    addline(*a, k, {chr(s)});
    addline(*b, k, {chr(s)});
  }
  auto da = defon(*a, {{2}});
  auto db = defon(*b, {{2}});
  ASSERT_EQ(a->keyedsort(*da, 0), 0);
  ASSERT_EQ(b->slowsort(*db, 0), 0);
  EXPECT_EQ(ids(*a), ids(*b));
}

// The slow sort, used when the keys do not fit in memory, keeps lines of
// equal keys in their order as the keyed sort does, on lists of both kinds,
// ascending and descending: the records of one sort value print in the
// order they came. Before, its quicksort exchanged equal lines at will.
TEST(Sort, TheSlowSortKeepsEqualKeysInTheirOrderAsTheKeyedSortDoes) {
  for (listtype kind : {listVariable, listFixed}) {
    // Written as uchar so that descending can stand inside the braces of a key, where a narrowing
    // conversion is not allowed.
    for (uchar descending : {uchar{0}, uchar{1}}) {
      auto a = makelist({{kInteger, 0, 0}}, kind);
      auto b = makelist({{kInteger, 0, 0}}, kind);
      std::mt19937 rng(11);
      for (int32_t k = 0; k < 3000; ++k) {
        // Seven keys for 3,000 lines, over 400 lines to a key. Both lists get the same ids and
        // keys, so equal ids afterwards mean that the two sorts agree on the order inside each
        // group as well.
        const int32_t key = static_cast<int32_t>(rng() % 7);
        addline(*a, k, {lng(key)});
        addline(*b, k, {lng(key)});
      }
      auto da = defon(*a, {{2, descending}});
      auto db = defon(*b, {{2, descending}});
      ASSERT_EQ(a->keyedsort(*da, 0), 0);
      ASSERT_EQ(b->slowsort(*db, 0), 0);
      EXPECT_EQ(ids(*b), ids(*a)) << "kind " << kind << ", descending " << int{descending};
    }
  }
}

TEST(Sort, KeyedSortBreakLeavesEveryLineWhereItWas) {
  breakguard guard;
  auto l = makelist({{kInteger, 0, 0}});
  // Kept so that the exact order can be compared after the break, not merely the set of lines.
  const std::vector<int32_t> before = scrambled(3000, 17);
  for (int32_t id : before) addline(*l, id, {lng(id)});
  auto d = defon(*l, {{2}});
  gBreakCalls = 0;
  gBreakAt = 4;
  setbreaktest(breakafter);
  const short r = l->sort(*d, 1);
  setbreaktest(nullptr);
  EXPECT_EQ(r, kErrListBreak);
  EXPECT_EQ(gBreakCalls, 4);
  // The ids are compared unsorted: a break must come before the first line is moved, or be undone,
  // for this to hold.
  EXPECT_EQ(ids(*l), before);
}

}  // namespace
