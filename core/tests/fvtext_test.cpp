/*
 * Drives the text operations of a value class: comparing, null-text checks, searching, appending,
 * cutting, replacing and UTF-8 handling. A test loads values through setters, runs the operation
 * in place and reads the bytes back, adding checks on storage kind, subtype or character set where
 * those can change. Positions count from 1, and a search result of 0 means not found. Text up to
 * 255 bytes can stay in the value's short storage while longer text lives in a handle, so many
 * cases sit on or across that length. Character set support has to be initialised before the tests
 * run, which the fixture does once for the suite.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/tests/datefmt.h"
#include "core/text/csetclass.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "engine/notation/tqitemref.h"

namespace {

using namespace datefmt;

class FvText : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(csetclass::initialise(), 0); }
};

// The length comes back with the pointer, so zero bytes inside the text survive into the result.
// The lock object stays in scope until the string has been built, which keeps the copy inside its
// lifetime.
std::string bytes(fldval& v) {
  uchar* p;
  int32_t n;
  hptrlock lock;
  v.getbinary(p, n, lock);
  return std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
}

// Length is taken from the string object, not from a terminator. A literal passed here is still
// cut at its first zero byte while the std::string is made, so text holding one has to go through
// setchar directly.
void settext(fldval& v, const std::string& s, uchar cs = kCsetNative) {
  v.setchar(cs, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
}

// The size is narrowed to short and a str255 holds at most 255 characters, so this suits short
// pieces only; longer text goes through settext.
str255 str(const std::string& s, uchar cs = kCsetNative) {
  return str255(static_cast<short>(s.size()), s.data(), cs);
}

// Reduces a result to its direction for cases where the size of the difference is not fixed: -3
// becomes -1.
int sign(int x) { return x < 0 ? -1 : x > 0 ? 1 : 0; }

// A text value held plainly (a) or in an extended value (b): the operations
// must give the same text from every kind of storage.
template <typename F>
void bothkinds(const std::string& start, F check) {
  // The check usually changes its argument, so each kind of storage gets a fresh value with the
  // same starting text. The second argument only labels a failure.
  fldval plain;
  settext(plain, start);
  check(plain, "plain");
  exfldval ext;
  settext(ext, start);
  check(ext, "extended");
}

// --------------------------------------------------------------- compare

TEST_F(FvText, CompareAcrossTypes) {
  using maker = std::function<void(fldval&)>;
  const auto integer = [](int32_t v) { return maker([v](fldval& f) { f.setlong(v); }); };
  const auto number = [](double x, short dp) { return maker([x, dp](fldval& f) { f.setnum(x, dp); }); };
  // Captures the pointer and not the characters, so the text must outlive the maker; string
  // literals do.
  const auto text = [](const char* s, uchar cs = kCsetNative) {
    return maker([s, cs](fldval& f) { settext(f, s, cs); });
  };
  struct cmpcase {
    const char* name;
    maker a, b;
    int want;
    bool exact;  // the result itself, not only its sign
  };
  // "10" against 9 has to come out greater, which shows a numeric comparison, since as text "10"
  // sorts before "9". Texts give the difference of the first unequal bytes: 'a' (97) less 'd'
  // (100) is -3. Byte 0xE9 must count as 233, because as a signed char it would be negative and
  // sort below 'a'. The pair 1.0000000000001 and 1 is equal with 2 places but differs when set
  // with 24.
  const std::vector<cmpcase> cases = {
      {"integers", integer(3), integer(7), -1, true},
      {"integer and number", integer(5), number(5.0, 2), 0, true},
      {"text and number", text("10"), number(9, 0), 1, false},
      {"number and text", number(9, 0), text("10"), -1, false},
      {"b and a", text("b"), text("a"), 1, true},
      {"a and ab", text("a"), text("ab"), -1, true},
      {"byte difference", text("a"), text("d"), -3, true},
      {"high bytes unsigned", text("\xE9"), text("a"), 1, false},
      {"equal texts", text("same"), text("same"), 0, true},
      {"texts of two sets", text("A"), text("a", kCsetPlatform), -1, false},
      {"text and boolean", text("abc"), maker([](fldval& f) { f.setbool(kBoolTrue, 0); }), -1, false},
      {"within the tolerance", number(1.0000000000001, 2), number(1, 2), 0, true},
      {"floating numbers exactly", number(1.0000000000001, 24), number(1, 24), 1, true},
      {"boolean and integer", maker([](fldval& f) { f.setbool(kBoolTrue, 0); }), integer(1), 0, true},
  };
  for (const cmpcase& c : cases) {
    fldval a, b;
    c.a(a);
    c.b(b);
    const short got = a.compare(b);
    if (c.exact)
      EXPECT_EQ(got, c.want) << c.name;
    else
      EXPECT_EQ(sign(got), c.want) << c.name;
  }
}

TEST_F(FvText, DatesCompareInTheFinerOfTheirFormats) {
  // 2 January at 10:00 (date and time) against 2 January (date only): in
  // days they are equal, in minutes the first is later.
  fldval a, b;
  a.setdate(stamp(1901, 1, 2, 10), kDateDefault);
  b.setdate(stamp(1901, 1, 2), kDate1900);
  EXPECT_EQ(a.compare(b), 1);
  EXPECT_EQ(b.compare(a), -1);

  // Extended values keep the widened format.
  exfldval x, y;
  x.setdate(stamp(1901, 1, 2, 10), kDateDefault);
  y.setdate(stamp(1901, 1, 2, 10, 1), kDate1900);
  // In days these two would be equal, so -1 proves that the minutes were used: 10:00 is minute 600
  // of the day and 10:01 is minute 601. The comparison also rewrites its argument, as the checks
  // on y show.
  EXPECT_EQ(x.compare(y), -1);
  EXPECT_TRUE(y.hasdfstr());
  double n;
  short dp;
  y.getnum(n, dp);
  // 2 January 1901 counts as day 2, so 2 * 1440 = 2880 minutes plus 10 * 60 + 1 = 601 gives 3481.
  EXPECT_DOUBLE_EQ(n, 2 * 1440 + 601);  // now counted in minutes

  fldval same1, same2;
  same1.setdate(stamp(2020, 5, 5), 0);
  same2.setdate(stamp(2020, 5, 5), 0);
  EXPECT_EQ(same1.compare(same2), 0);
}

TEST_F(FvText, CompareAsTextWithAndWithoutCase) {
  fldval a, b;
  settext(a, "ABC");
  settext(b, "abc");
  // A second argument of 1 ignores case and 0 respects it. With case, 'A' (65) sorts below 'a'
  // (97), so the next result is negative.
  EXPECT_EQ(a.compare(b, 1), 0);
  EXPECT_LT(a.compare(b, 0), 0);
  EXPECT_EQ(a.compare(str("abc"), 1), 0);
  EXPECT_GT(b.compare(str("ab"), 0), 0);
  fldval n;
  n.setlong(12);
  EXPECT_EQ(n.compare(str("12"), 0), 0);  // an integer is compared by its text
}

TEST_F(FvText, ChkfuncBoundsByteByByte) {
  struct boundcase {
    const char* value;
    const char* bound;
    uchar lower;
    bool want;
  };
  // With lower set, a value sorting below the bound fails; with 0, one sorting above it fails. A
  // longer text sorts after its own prefix, so "bz" passes the lower bound "b" while "abc" fails
  // the upper bound "ab". An empty value fails the lower bound "a" but meets an empty one.
  const boundcase cases[] = {
      {"bcd", "abc", 1, true},  {"bcd", "bcd", 1, true},  {"abc", "b", 1, false}, {"bz", "b", 1, true},
      {"", "a", 1, false},      {"", "", 1, true},        {"abc", "bcd", 0, true}, {"abc", "ab", 0, false},
      {"abd", "abc", 0, false}, {"", "abc", 0, true},
  };
  for (const boundcase& c : cases) {
    fldval v, b;
    settext(v, c.value);
    settext(b, c.bound);
    EXPECT_EQ(v.chkfunc(b, c.lower), c.want) << c.value << " " << c.bound << " " << int(c.lower);
  }
}

// --------------------------------------------------------------- emptiness

TEST_F(FvText, NullText) {
  struct nullcase {
    const char* text;
    bool want;
  };
  // The whole text has to match, in either case: one letter short or one too many is ordinary
  // text, and so is an empty value.
  const nullcase cases[] = {{"null", true}, {"NULL", true},   {"Null", true},
                            {"nul", false}, {"nulls", false}, {"", false}};
  for (const nullcase& c : cases) {
    fldval v;
    settext(v, c.text);
    EXPECT_EQ(v.isnullstring(), c.want) << c.text;
    // The static form works on raw bytes with a length and must agree with the member for the same
    // text.
    EXPECT_EQ(fldval::isnullstring(reinterpret_cast<const uchar*>(c.text), static_cast<int32_t>(std::strlen(c.text)),
                                   kCsetPlatform),
              c.want)
        << c.text;
  }
  fldval n;
  n.setlong(0);
  // An integer zero is neither null nor the text "null".
  EXPECT_FALSE(n.isnullstring());
}

// --------------------------------------------------------------- search

TEST_F(FvText, PosFindsTheFirstOccurrence) {
  struct poscase {
    const char* text;
    const char* needle;
    int32_t want;
  };
  // "aab" in "aaab" needs the search to step back: the try at 1 fails on its third byte, and the
  // match begins at 2, inside the bytes already looked at. An empty needle is never found, a
  // needle longer than the text gives 0, and case counts.
  const poscase cases[] = {
      {"abab", "ab", 1}, {"abab", "ba", 2}, {"abab", "bab", 2}, {"abab", "abab", 1}, {"abab", "ababa", 0},
      {"abab", "", 0},   {"", "a", 0},      {"aaab", "aab", 2}, {"xyz", "z", 3},      {"xyz", "Z", 0},
  };
  for (const poscase& c : cases) {
    fldval v, needle;
    settext(v, c.text);
    settext(needle, c.needle);
    EXPECT_EQ(v.pos(needle), c.want) << c.text << " / " << c.needle;
    EXPECT_EQ(v.pos(str(c.needle)), c.want) << c.text << " / " << c.needle;
  }
  fldval v;
  settext(v, std::string(1000, 'a') + "needle" + std::string(1000, 'a'));
  // The needle follows 1000 other characters, so its position is 1001. The single-character form
  // must find the same place.
  EXPECT_EQ(v.pos(str("needle")), 1001);
  EXPECT_EQ(v.pos('n', kCsetNeutral), 1001);
  EXPECT_EQ(v.pos(v), 1);
}

TEST_F(FvText, PosConvertsOtherTypesToText) {
  fldval v, needle;
  v.setlong(12345);
  needle.setlong(34);
  EXPECT_EQ(v.pos(needle), 3);
  // Both sides are turned into text in place, so a search changes the type of the needle as well
  // as that of the value searched.
  EXPECT_EQ(v.gettype(), kCharacter);
  EXPECT_EQ(needle.gettype(), kCharacter);
  fldval n;
  n.setnum(2.5, 1);
  EXPECT_EQ(n.pos(str(".")), 2);
  // A needle in another set is brought into the value's set.
  fldval t;
  settext(t, "caf\x8E", kCsetNative);
  EXPECT_EQ(t.pos(str("f", kCsetPlatform)), 3);
}

// --------------------------------------------------------------- appending

TEST_F(FvText, ConcatConvertsAndGrows) {
  fldval v;
  v.setlong(12);
  v.concat(str("ab"));
  EXPECT_EQ(v.gettype(), kCharacter);
  EXPECT_EQ(bytes(v), "12ab");

  fldval e;
  e.concat(str("first", kCsetPlatform));  // an empty value becomes the text
  EXPECT_EQ(bytes(e), "first");
  EXPECT_EQ(e.getcset(), kCsetPlatform);
  fldval n;
  // A null integer contributes no text of its own, so the result is just the appended piece.
  n.setnull(kInteger, 0);
  n.concat("xy", 2, kCsetNative);
  EXPECT_EQ(bytes(n), "xy");
  n.concat("", 0, kCsetNative);
  // A null pointer is ignored even with a length of 5, as is an empty piece; the text must stay
  // "xy".
  n.concat(static_cast<const uchar*>(nullptr), 5, kCsetNative);
  EXPECT_EQ(bytes(n), "xy");

  bothkinds("", [](fldval& t, const char* kind) {
    std::string want;
    // The pieces add up to 10 * 2 + 90 * 3 + 300 * 4 = 1490 bytes, so both kinds start in short
    // storage and must end in a handle, with nothing lost at the change.
    for (int i = 0; i < 400; ++i) {
      const std::string piece = std::to_string(i) + ",";
      t.concat(str(piece));
      want += piece;
    }
    EXPECT_EQ(bytes(t), want) << kind;
    EXPECT_EQ(t.getkind(), fvHandle) << kind;
  });

  exfldval x;
  // 250 + 5 = 255 bytes still fit the extended string. The next byte moves the text to a handle,
  // and the extended string must then be given up, or the value would hold two texts.
  settext(x, std::string(250, 'a'));
  EXPECT_EQ(x.getkind(), fvExstr);
  x.concat(str("bbbbb"));
  EXPECT_EQ(x.getkind(), fvExstr);  // 255 still fits
  x.concat(str("c"));
  EXPECT_EQ(x.getkind(), fvHandle);
  EXPECT_FALSE(x.hasexstr());
  EXPECT_EQ(bytes(x), std::string(250, 'a') + "bbbbbc");
}

TEST_F(FvText, ConcatOfBorrowedTextLeavesTheLenderAlone) {
  fldval owner;
  settext(owner, "abc");
  fldval borrower;
  borrower = owner;
  // The assignment may leave both values on the same bytes, so the append has to give the borrower
  // its own before writing.
  borrower.concat(str("def"));
  EXPECT_EQ(bytes(borrower), "abcdef");
  EXPECT_EQ(bytes(owner), "abc");

  fldval big;
  // 300 bytes are past the short storage, so this repeats the check for text in a handle: the copy
  // grows to 301 and the original keeps its 300.
  settext(big, std::string(300, 'x'));
  fldval copy;
  copy = big;
  copy.concat(str("y"));
  EXPECT_EQ(bytes(big).size(), 300u);
  EXPECT_EQ(bytes(copy).size(), 301u);
}

TEST_F(FvText, ConcatOfItselfAndOfOtherSets) {
  fldval v;
  settext(v, "ab");
  // Source and target are one value, so the length to append has to be settled before the value
  // grows.
  v.concat(v);
  EXPECT_EQ(bytes(v), "abab");
  settext(v, std::string(200, 'q'));
  v.concat(v);  // moves to a handle while its own bytes are appended
  EXPECT_EQ(bytes(v), std::string(400, 'q'));

  fldval neutral;
  settext(neutral, "12", kCsetNeutral);
  neutral.concat(str("ab", kCsetPlatform));
  EXPECT_EQ(neutral.getcset(), kCsetPlatform);  // neutral text takes the other set
  fldval native;
  settext(native, "ab");
  native.concat(str("cd", kCsetPlatform));
  // Text that already has a set of its own keeps it; the appended piece is brought into that set.
  EXPECT_EQ(native.getcset(), kCsetNative);
  EXPECT_EQ(bytes(native), "abcd");
}

TEST_F(FvText, ColumnJustifyEscape) {
  fldval v;
  settext(v, "a");
  v.coljustifyAddColIndex(0x01DE);
  const std::string b = bytes(v);
  // One text byte, the bytes 27 and 7, and a two-byte column number make 5.
  ASSERT_EQ(b.size(), 5u);
  EXPECT_EQ(b[1], 27);
  EXPECT_EQ(b[2], 7);
  int16_t col;
  // The column sits at offset 3, which need not be aligned for an int16_t, so it is copied out, in
  // the machine's own byte order.
  std::memcpy(&col, b.data() + 3, 2);
  EXPECT_EQ(col, 0x01DE);

  fldval w;
  str255 x = str("x");
  w.coljustify(x, 3);
  EXPECT_EQ(bytes(w).size(), 5u);
  // The value was empty and comes out in the platform set although "x" is native.
  EXPECT_EQ(w.getcset(), kCsetPlatform);
  EXPECT_EQ(bytes(w).back(), 'x');
  fldval t;
  settext(t, "col");
  w.coljustify(t, 4);
  // Each call adds 4 bytes of escape and then the text: 5 + 4 + 3 = 12.
  EXPECT_EQ(bytes(w).size(), 12u);
  w.coljustify(w, 5);
  // 12 + 4 + 12 = 28, so the value appended to itself is its text from before the escape went in.
  // Taken afterwards, it would add 16 bytes and give 32.
  EXPECT_EQ(bytes(w).size(), 28u);
}

// --------------------------------------------------------------- cutting

struct cutcase {
  std::string text;
  int32_t start, n;
  std::string want;
};

TEST_F(FvText, SubstrClampsToTheText) {
  const std::string longtext = [] {
    std::string s;
    for (int i = 0; i < 400; ++i) s += static_cast<char>('a' + i % 26);
    return s;
  }();
  // A start below 1 or past the end gives empty text and is not moved to the nearest end, while a
  // count that is too large is cut to what remains: from 390 in 400 characters that is 11. With
  // INT32_MAX as the count, start + n would overflow 32 bits, so the limit has to be worked out
  // from the remaining length.
  const std::vector<cutcase> cases = {
      {"abc", 0, 5, ""},          {"abc", 2, 100, "bc"},      {"abc", 4, 1, ""},         {"abc", 2, -1, ""},
      {"abc", 1, 2, "ab"},        {"abc", -7, 2, ""},         {"abc", 3, INT32_MAX, "c"}, {"abc", INT32_MAX, 1, ""},
      {longtext, 100, 50, longtext.substr(99, 50)},          {longtext, 390, 100, longtext.substr(389)},
      {longtext, 500, 5, ""},     {longtext, 1, 400, longtext},
  };
  for (const cutcase& c : cases)
    bothkinds(c.text, [&](fldval& v, const char* kind) {
      v.substr(c.start, c.n);
      EXPECT_EQ(bytes(v), c.want) << kind << " " << c.start << " " << c.n;
      EXPECT_EQ(v.gettype(), kCharacter);
    });
  fldval n;
  n.setlong(12345);
  n.substr(2, 3);
  EXPECT_EQ(bytes(n), "234");
}

TEST_F(FvText, SubstrKeepsTheSubtypeAndShrinksTheHandle) {
  fldval v;
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>(std::string(1000, 'k').data()), 1000, kNatchar);
  v.substr(10, 300);
  EXPECT_EQ(v.getsubtype(), kNatchar);
  EXPECT_EQ(v.getkind(), fvHandle);
  EXPECT_EQ(bytes(v).size(), 300u);
  handle h = v.gethan(0);
  // The block has to shrink with the text: 304 is the 300 bytes kept plus 4, not a size left over
  // from the original 1000.
  EXPECT_EQ(h.size(), 304);
}

TEST_F(FvText, DeleetClampsToTheText) {
  // A start outside the text or a negative count removes nothing, and a count past the end removes
  // the rest. In the long case, positions 2 to 300 go, which leaves the first 'x' and "yz".
  const std::vector<cutcase> cases = {
      {"abcde", 3, 5, "ab"},   {"abcde", 1, 5, ""},         {"abcde", 1, 2, "cde"},    {"abcde", 2, 2, "ade"},
      {"abcde", 6, 1, "abcde"}, {"abcde", 0, 3, "abcde"},   {"abcde", 2, -1, "abcde"}, {"abcde", 2, INT32_MAX, "a"},
      {"abcde", 5, 1, "abcd"}, {std::string(300, 'x') + "yz", 2, 299, "xyz"},
  };
  for (const cutcase& c : cases)
    bothkinds(c.text, [&](fldval& v, const char* kind) {
      v.deleet(c.start, c.n);
      EXPECT_EQ(bytes(v), c.want) << kind << " " << c.start << " " << c.n;
    });
  fldval v;
  settext(v, "abc");
  v.deleet(1, 3);
  // Deleting the whole text leaves an empty character value, not an untyped one.
  EXPECT_TRUE(v.isempty());
  EXPECT_EQ(v.gettype(), kCharacter);
}

TEST_F(FvText, InsertstrClampsThePosition) {
  struct inscase {
    std::string text;
    int32_t at;
    std::string s;
    std::string want;
  };
  // Unlike substr, an insert moves a bad position to the nearest end: below 1 goes in front and
  // past the end appends. The last case grows 254 bytes to 257, so the text changes storage while
  // its tail is being shifted.
  const std::vector<inscase> cases = {
      {"abc", 2, "X", "aXbc"}, {"abc", 1, "X", "Xabc"}, {"abc", 0, "X", "Xabc"}, {"abc", -5, "X", "Xabc"},
      {"abc", 4, "X", "abcX"}, {"abc", 99, "X", "abcX"}, {"abc", 2, "", "abc"},  {"", 1, "new", "new"},
      {std::string(254, 'a'), 3, "XYZ", "aa" + std::string("XYZ") + std::string(252, 'a')},
  };
  for (const inscase& c : cases)
    bothkinds(c.text, [&](fldval& v, const char* kind) {
      v.insertstr(c.at, str(c.s));
      EXPECT_EQ(bytes(v), c.want) << kind << " " << c.text << " " << c.at;
    });
  fldval n;
  n.setlong(15);
  n.insertstr(2, str("-"));
  EXPECT_EQ(bytes(n), "1-5");
}

TEST_F(FvText, ReplacestrOfAString) {
  bothkinds("one two one", [](fldval& v, const char* kind) {
    // The search string is passed as a variable because the call may rewrite it; with case
    // ignored, it comes back in upper case and no longer holds what the caller put in.
    str255 find = str("one");
    EXPECT_TRUE(v.replacestr(find, str("1"), 0)) << kind;
    EXPECT_EQ(bytes(v), "1 two one") << kind;
    str255 missing = str("three");
    EXPECT_FALSE(v.replacestr(missing, str("3"), 0)) << kind;
    EXPECT_EQ(bytes(v), "1 two one") << kind;
  });
  bothkinds("Hello World", [](fldval& v, const char* kind) {
    str255 find = str("world");
    EXPECT_TRUE(v.replacestr(find, str("there"), 1)) << kind;
    EXPECT_EQ(bytes(v), "Hello there") << kind;
    EXPECT_EQ(std::string(find.view()), "WORLD") << kind;  // the caller's string is upper-cased
  });
  fldval empty;
  str255 find = str("a");
  EXPECT_FALSE(empty.replacestr(find, str("b"), 0));
  // A failed replace must not turn an empty value into an empty text.
  EXPECT_EQ(empty.getkind(), fvEmpty);
}

TEST_F(FvText, ReplacestrOfValues) {
  struct repcase {
    const char* text;
    const char* find;
    const char* repl;
    uchar all;
    bool made;
    const char* want;
  };
  // The scan goes on behind the match in the old text, never in the output: "aaaa" has two
  // separate matches of "aa" and becomes "aa". The result tells whether a match was found, not
  // whether the text changed, so "xy" for "xy" still returns true.
  const repcase cases[] = {
      {"aba", "a", "aa", 1, true, "aabaa"},  // never searches a replacement again
      {"aaa", "a", "aa", 1, true, "aaaaaa"},
      {"aba", "a", "aa", 0, true, "aaba"},
      {"a-b-c", "-", "", 1, true, "abc"},
      {"aaaa", "aa", "a", 1, true, "aa"},
      {"aabb", "ab", "X", 1, true, "aXb"},  // a match formed by a removal is not one
      {"abc", "x", "y", 1, false, "abc"},
      {"abc", "", "y", 1, false, "abc"},
      {"abc", "abcd", "y", 1, false, "abc"},
      {"xyxy", "xy", "xy", 1, true, "xyxy"},
  };
  for (const repcase& c : cases) {
    bothkinds(c.text, [&](fldval& v, const char* kind) {
      fldval find, repl;
      settext(find, c.find);
      settext(repl, c.repl);
      EXPECT_EQ(v.replacestr(find, repl, c.all), c.made) << kind << " " << c.text;
      EXPECT_EQ(bytes(v), c.want) << kind << " " << c.text;
    });
  }
  // A replacement holding a zero byte replaces nothing with all.
  fldval v, find, repl;
  settext(v, "abc");
  settext(find, "b");
  // The length of 3 is given by hand because the zero byte would end a C string after "x".
  repl.setchar(kCsetNative, reinterpret_cast<const uchar*>("x\0y"), 3, 0);
  EXPECT_FALSE(v.replacestr(find, repl, 1));
  // The refused call must leave the value as it was; the single replace that follows starts from
  // the same "abc" and gives 1 + 3 + 1 = 5 bytes.
  EXPECT_EQ(bytes(v), "abc");
  EXPECT_TRUE(v.replacestr(find, repl, 0));
  EXPECT_EQ(bytes(v), std::string("ax\0yc", 5));

  // Long text, many replacements, and a number as the text.
  fldval big;
  std::string text, want;
  // 2000 matches grow the text from 4000 to 8000 bytes, so the result cannot fit in the space of
  // the original.
  for (int i = 0; i < 2000; ++i) {
    text += "ab";
    want += "xyzb";
  }
  settext(big, text);
  settext(find, "a");
  settext(repl, "xyz");
  EXPECT_TRUE(big.replacestr(find, repl, 1));
  EXPECT_EQ(bytes(big), want);
  fldval n, seven;
  n.setlong(1717);
  seven.setlong(7);
  settext(repl, "-");
  // Both numbers are used as text: "1717" loses each "7" to a "-".
  EXPECT_TRUE(n.replacestr(seven, repl, 1));
  EXPECT_EQ(bytes(n), "1-1-");
  // The value as its own pattern.
  settext(v, "self");
  // The pattern is the text being rewritten, so it must not change before the matching is done.
  EXPECT_TRUE(v.replacestr(v, repl, 1));
  EXPECT_EQ(bytes(v), "-");
}

TEST_F(FvText, ReducecharlenOfEachKind) {
  bothkinds("abcdef", [](fldval& v, const char* kind) {
    v.reducecharlen(3);
    EXPECT_EQ(bytes(v), "abc") << kind;
    v.reducecharlen(10);  // never longer
    EXPECT_EQ(bytes(v), "abc") << kind;
    // A negative length counts as 0 and empties the text.
    v.reducecharlen(-1);
    EXPECT_EQ(bytes(v), "") << kind;
  });
  fldval h;
  settext(h, std::string(300, 'h'));
  h.reducecharlen(10);
  EXPECT_EQ(bytes(h), std::string(10, 'h'));

  str80 lent("lender", kCsetNative);
  fldval b;
  // The value refers to the caller's string here. Shortening it may change only the value's own
  // idea of the length, since writing a new length through to the string would cut the lender too.
  b.setcharptr(lent, 0);
  b.reducecharlen(2);
  EXPECT_EQ(bytes(b), "le");
  EXPECT_EQ(std::string(lent.view()), "lender");

  fldval n;
  n.setlong(12345);
  n.reducecharlen(1);  // character data only
  EXPECT_EQ(n.getlong(nullptr), 12345);
}

// --------------------------------------------------------------- UTF-8

TEST_F(FvText, ConvertCharacterToUnicode) {
  fldval v;
  settext(v, "caf\x8E");  // e acute in the native set
  v.convertCharacterToUnicode();
  EXPECT_EQ(bytes(v), "caf\xC3\xA9");
  // The set code stays native although the bytes are now UTF-8, so the code alone does not tell a
  // converted value from an unconverted one.
  EXPECT_EQ(v.getcset(), kCsetNative);
  EXPECT_EQ(v.getsubtype(), 0);
  fldval n;
  n.setlong(-3);
  n.convertCharacterToUnicode();
  EXPECT_EQ(bytes(n), "-3");
}

TEST_F(FvText, IsAlmostCertainlyUtf8) {
  struct utfcase {
    std::string bytes;
    bool want;
  };
  // Only the shape is judged: each lead byte must be followed by the number of continuation bytes
  // it announces, and one bad sequence fails the whole text. 0xE9 is 1110 1001 and announces two,
  // but the text ends there. A complete character does not make up for a cut one after it, as the
  // last case shows.
  const utfcase cases[] = {
      {"", true},
      {"plain ascii", true},
      {"caf\xC3\xA9", true},
      {"\xE2\x82\xAC", true},
      {"\xF0\x9F\x98\x80", true},
      {"\xF8\x88\x80\x80\x80", true},      // five bytes, as the old form allowed
      {"\xFC\x84\x80\x80\x80\x80", true},  // six bytes
      {"\xC0\x80", true},                  // overlong, but well shaped
      {"caf\xE9", false},                  // a lead byte without its continuation
      {"\xE2\x82", false},                 // cut off
      {"\x80", false},                     // a lone continuation byte
      {"\xFE", false},
      {"\xFF", false},
      {"\xC3\x28", false},  // wrong continuation
      {"\xE2\x82\xAC\xE2", false},
  };
  for (const utfcase& c : cases)
    EXPECT_EQ(bsfldval::isAlmostCertainlyUtf8(reinterpret_cast<const uchar*>(c.bytes.data()),
                                              static_cast<int32_t>(c.bytes.size())),
              c.want)
        << c.bytes;
  EXPECT_TRUE(bsfldval::isAlmostCertainlyUtf8(nullptr, 0));
}

TEST_F(FvText, ToStringFromUtf8OrApi) {
  struct apicase {
    std::string bytes;
    std::string want;
    uchar cset;
  };
  // Bytes that decode as UTF-8 come out converted and marked native, so 5 bytes become 4
  // characters. Otherwise they are passed on unchanged and marked as platform text. The third case
  // passes the shape test and still has to take this second way, because decoding refuses it.
  const apicase cases[] = {
      {"caf\xC3\xA9", "caf\x8E", kCsetNative},
      {"caf\xE9", "caf\xE9", kCsetPlatform},
      {"\xC0\x80x", "\xC0\x80x", kCsetPlatform},  // looks like UTF-8 but is not
      {"", "", kCsetNative},
  };
  for (const apicase& c : cases) {
    bsfldval v;
    settext(v, c.bytes);
    str255 out;
    v.toStringFromUtf8OrApi(out);
    EXPECT_EQ(std::string(out.view()), c.want) << c.bytes;
    EXPECT_EQ(out.cset(), c.cset) << c.bytes;
  }
  bsfldval v;
  settext(v, std::string(100, 'a'));
  str15 small;
  v.toStringFromUtf8OrApi(small);
  // The 100 characters are cut to the capacity of the target, here 15.
  EXPECT_EQ(small.len(), 15);
}

}  // namespace
