// Tokenised parameter lists: golden bytes of the list forms, the item
// operations (get, add, replace, delete), open-window modes, Do method
// targets, query items, the limits of a list, and untokenising.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/data/parmitems.h"
#include "core/text/strxxx.h"
#include "data/qtpstruct.h"
#include "engine/notation/attnums.h"
#include "engine/parmlist.h"
#include "engine/tests/tokfixture.h"

namespace {

class Parm : public TokFixture {
 protected:
  // A list built from items of the given kinds and data.
  static handle build(std::initializer_list<std::pair<short, bytes>> items) {
    handle h;
    for (auto& [kind, data] : items)
      EXPECT_EQ(addparmlistitem(kind, data.data(), static_cast<int32_t>(data.size()), h), 0);
    return h;
  }
  static bytes content(const handle& h) { return bytes(h.data(), h.data() + h.used()); }
};

TEST_F(Parm, EmptyTextStoresNothing) {
  for (short kind : {3, 4, 5, 7, 9, 11, 63, 65}) EXPECT_EQ(tok(kind, ""), B({})) << kind;
  EXPECT_EQ(getparmlistcount(nullptr, 0), 0);
  const bytes none;
  EXPECT_EQ(getparmlistcount(none.data(), 0), 0);
  short kind = 0;
  int32_t off = 7, len = 7;
  EXPECT_FALSE(getparmlistitem(1, none.data(), 0, kind, off, len));
  EXPECT_EQ(off, 0);
  EXPECT_EQ(len, 0);
}

TEST_F(Parm, GoldenListForms) {
  struct {
    short kind;
    const char* text;
    bytes list;
    const char* back;
  } cases[] = {
      {11, "1, #1", B({2, 1, 1, '1', 2, 2, 0xE4, 1}), "1,#1"},
      {11, "1,", B({2, 1, 1, '1', 16, 0}), "1,"},
      {5, "a (1,2)", B({3, 2, 2, 0xFF, 1, 1, 1, '1', 1, 1, '2'}), "a (1,2)"},
      {5, "a", B({1, 2, 2, 0xFF, 1}), "a"},
      {5, "(1)", B({2, 16, 0, 1, 1, '1'}), "(1)"},
      // The backward scan skips quoted text in the items.
      {4, "abc (1, \"x)\")", B({3, 0, 3, 'a', 'b', 'c', 1, 1, '1', 1, 5, 0x27, 0x01, 'x', ')', 0x27}),
       "abc (1,\"x)\")"},
      {4, "ab[#1]  ", B({1, 0, 6, 'a', 'b', 0x5B, 0xE4, 1, 0x5D}), "ab[#1]"},
      // Kind 8: the head is never shown.
      {8, "a(1,2)", B({3, 2, 2, 0xFF, 1, 1, 1, '1', 1, 1, '2'}), "(1,2)"},
      {8, "1,2", B({3, 16, 0, 1, 1, '1', 1, 1, '2'}), "(1,2)"},
      // Kind 62: wholly in parentheses, or flat.
      {62, " (1,2)", B({2, 1, 1, '1', 1, 1, '2'}), "1,2"},
      {62, "len(1),2", B({2, 1, 3, 0x11, '1', 6, 1, 1, '2'}), "len(1),2"},
      {64, "a[1],b", B({2, 0, 4, 'a', 0x5B, '1', 0x5D, 0, 1, 'b'}), "a[1],b"},
      // Window modes.
      {63, "mywin/centred (1)", B({2, 0, 5, 39, 'm', 'y', 'w', 'i', 'n', 1, 1, '1'}), "mywin/centred (1)"},
      {63, "mywin / STACKED", B({1, 0, 5, 40, 'm', 'y', 'w', 'i', 'n'}), "mywin/stacked"},
      {63, "mywin", B({1, 0, 5, 38, 'm', 'y', 'w', 'i', 'n'}), "mywin"},
      {63, "w/minimised", B({1, 0, 1, 42, 'w'}), "w/minimised"},
      // Do method targets: attribute numbers of known names ($cinst is 28,
      // $assign 9), the rest as text.
      {65, "$cinst.$doit (1)", S("\x02\x2C\x09") + B({0, 28, 0, 0}) + S("$doit") + B({1, 1, '1'}),
       "$cinst.$doit (1)"},
      {65, "$cinst.$assign", B({1, 0x2C, 4, 0, 28, 0, 9}), "$cinst.$assign"},
      {65, "$assign (1)", B({2, 0x2C, 4, 0, 0, 0, 9, 1, 1, '1'}), "$assign (1)"},
      {65, "doit", S("\x01\x2C\x08") + B({0, 0, 0, 0}) + S("doit"), "doit"},
      {65, "$nosuch.$assign", S("\x01\x2C\x13") + B({0, 0, 0, 0}) + S("$nosuch.$assign"), "$nosuch.$assign"},
      // The method's field (89, prefix Y) and the next level (88) name
      // objects too, though no context object answers them.
      {65, "$methodfield.$doit", S("\x01\x2C\x09") + B({0, 89, 0, 0}) + S("$doit"), "$methodfield.$doit"},
      {65, "$superinst.$assign", B({1, 0x2C, 4, 0, 88, 0, 9}), "$superinst.$assign"},
      // The window the instance shows (66, prefix B).
      {65, "$thiswind.$doit (2)", B({2, 0x2C, 9, 0, 66, 0, 0}) + S("$doit") + B({1, 1, '2'}), "$thiswind.$doit (2)"},
      // Only as the object: alone they are method names.
      {65, "$methodfield", S("\x01\x2C\x10") + B({0, 0, 0, 0}) + S("$methodfield"), "$methodfield"},
      // A head of kind 65 with a bracket is square-bracket text.
      {65, "[a] (1)", B({2, 0, 4, 0x5B, 0xFF, 1, 0x5D, 1, 1, '1'}), "[a] (1)"},
  };
  for (auto& c : cases) {
    const bytes got = tok(c.kind, c.text);
    EXPECT_EQ(got, c.list) << c.text;
    EXPECT_EQ(untok(c.kind, got), c.back) << c.text;
  }
  // The context objects' table does not gain the two objects: what a
  // context object answers stays as it was.
  for (const char* name : {"$methodfield", "$superinst"})
    EXPECT_EQ(attnums::findatt(kCsetNative, reinterpret_cast<const uchar*>(name),
                               static_cast<int32_t>(std::strlen(name)), attnums::attnumall0),
              0)
        << name;
}

TEST_F(Parm, ListErrors) {
  // Text after the window mode word.
  failure f = fails(63, "w/centred x (1)");
  EXPECT_EQ(f.code, kErrTokNumber);
  EXPECT_EQ(f.start, 10);
  // Kind 6 items must each be one field reference.
  f = fails(6, "a (b, 1)");
  EXPECT_EQ(f.code, kErrTokNotField);
  EXPECT_EQ(f.start, 4);
  EXPECT_EQ(f.end, 6);
  EXPECT_EQ(tok(6, "a (b, x)"), B({3, 2, 2, 0xFF, 1, 2, 2, 0xFF, 2, 2, 2, 0xFF, 3}));
  // An item's own error comes back with its place.
  f = fails(11, "1, 2 3");
  EXPECT_EQ(f.code, kErrTokOperand);
  EXPECT_EQ(f.start, 5);
}

TEST_F(Parm, MoreThan255ItemsIsAnError) {
  std::string text = "1";
  for (int i = 2; i <= 255; ++i) text += ",1";
  const bytes full = tok(11, text);
  ASSERT_FALSE(full.empty());
  EXPECT_EQ(full[0], 255);
  EXPECT_EQ(getlastparmcount(), 255);
  failure f = fails(11, text + ",2");
  EXPECT_EQ(f.code, kErrTokTooManyItems);
  EXPECT_EQ(f.start, static_cast<int32_t>(text.size()) + 1);
  // The same limit when items are added one by one: the list stays as it was.
  handle h;
  for (int i = 0; i < 255; ++i) ASSERT_EQ(addparmlistitem(1, S("1").data(), 1, h), 0);
  const int32_t used = h.used();
  EXPECT_EQ(addparmlistitem(1, S("1").data(), 1, h), kErrTokTooManyItems);
  EXPECT_EQ(h.used(), used);
  EXPECT_EQ(h.data()[0], 255);
  h.alloc(0);
}

TEST_F(Parm, ItemOver65535BytesIsAnError) {
  // A string of 65,534 characters is an item of 65,536 bytes.
  const std::string big = "'" + std::string(65534, 'x') + "'";
  failure f = fails(11, "1," + big);
  EXPECT_EQ(f.code, kErrTokItemTooLong);
  EXPECT_EQ(f.start, 2);
  // 65,535 bytes still fit (a long header).
  const bytes fits = tok(11, "'" + std::string(65533, 'x') + "'");
  ASSERT_GE(fits.size(), 4u);
  EXPECT_EQ(fits[1], 0x81);
  EXPECT_EQ(fits[2], 0xFF);
  EXPECT_EQ(fits[3], 0xFF);
  handle h;
  const bytes huge(70000, 'x');
  EXPECT_EQ(addparmlistitem(1, huge.data(), 70000, h), kErrTokItemTooLong);
  EXPECT_TRUE(h.isnull() || h.used() == 0);
  EXPECT_EQ(addparmlistitem(1, huge.data(), 65535, h), 0);
  handle r = build({{1, S("ab")}});
  EXPECT_EQ(repparmlistitem(1, 1, huge.data(), 70000, r, 0), kErrTokItemTooLong);
  EXPECT_EQ(content(r), B({1, 1, 2, 'a', 'b'}));
  h.alloc(0);
  r.alloc(0);
}

TEST_F(Parm, ThreeHundredByteItemTakesTheLongHeader) {
  const std::string text = "'" + std::string(298, 'q') + "'";
  const bytes list = tok(11, text);
  ASSERT_EQ(list.size(), 304u);
  EXPECT_EQ(bytes(list.begin(), list.begin() + 4), B({1, 0x81, 0x01, 0x2C}));
  short kind = 0;
  int32_t off = 0, len = 0;
  ASSERT_TRUE(getparmlistitem(1, list.data(), static_cast<int32_t>(list.size()), kind, off, len));
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(off, 4);
  EXPECT_EQ(len, 300);
  EXPECT_EQ(untok(11, list), text);
}

TEST_F(Parm, AddReplaceAndDelete) {
  const bytes ten = S("0123456789");
  handle h = build({{1, ten}, {1, S("abcdefghij")}, {2, S("KLMNOPQRST")}});
  ASSERT_EQ(h.used(), 37);
  // Item 2 becomes 300 bytes: a long header, item 3 moved up behind it.
  const bytes three(300, 'z');
  ASSERT_EQ(repparmlistitem(2, 1, three.data(), 300, h, 0), 0);
  const bytes after = content(h);
  ASSERT_EQ(after.size(), 1u + 12 + 303 + 12);
  EXPECT_EQ(bytes(after.begin() + 13, after.begin() + 16), B({0x81, 0x01, 0x2C}));
  short kind = 0;
  int32_t off = 0, len = 0;
  ASSERT_TRUE(getparmlistitem(3, h.data(), h.used(), kind, off, len));
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(bytes(h.data() + off, h.data() + off + len), S("KLMNOPQRST"));
  // A long header stays long for short data.
  ASSERT_EQ(repparmlistitem(2, 1, S("x").data(), 1, h, 0), 0);
  EXPECT_EQ(bytes(h.data() + 13, h.data() + 17), B({0x81, 0x00, 0x01, 'x'}));
  // Deleting item 2 of 3.
  int32_t newlen = 0;
  delparmlistitem(2, h.data(), h.used(), 0, newlen);
  h.setused(newlen);
  EXPECT_EQ(content(h), B({2, 1, 10}) + ten + B({2, 10}) + S("KLMNOPQRST"));
  // A list without item 5 is unchanged.
  delparmlistitem(5, h.data(), h.used(), 0, newlen);
  EXPECT_EQ(newlen, h.used());
  EXPECT_EQ(repparmlistitem(5, 1, ten.data(), 10, h, 0), 0);
  EXPECT_EQ(h.data()[0], 2);
  h.alloc(0);
}

// Items read in one walk are the items read one at a time: a long header,
// a first item past the count, a range running past the last item, and
// lists cut short inside a header or inside the data of an item.
TEST_F(Parm, ItemsInOneWalkAreTheItemsOneByOne) {
  const bytes long300(300, 'z');
  handle h = build({{1, S("ab")}, {2, long300}, {3, S("c")}, {1, S("defg")}});
  const bytes whole = content(h);
  const struct {
    const char* name;
    size_t length;  // bytes of the list given
    short first, count;
  } cases[] = {
      {"all", whole.size(), 1, 4},
      {"from the long item", whole.size(), 2, 3},
      {"past the last item", whole.size(), 3, 5},
      {"first past the count", whole.size(), 5, 2},
      {"cut inside the long header", 6, 1, 4},
      {"cut inside the long item's data", 40, 1, 4},
      {"cut inside the last item's data", whole.size() - 2, 1, 4},
      {"no bytes", 0, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto n = static_cast<int32_t>(c.length);
    std::vector<parmlistitem> walked(static_cast<size_t>(c.count));
    short found = getparmlistitems(whole.data(), n, c.first, c.count, walked.data());
    short expected = 0;
    for (short k = 0; k < c.count; ++k) {
      short kind = 0;
      int32_t off = 0, len = 0;
      const bool one = getparmlistitem(static_cast<short>(c.first + k), whole.data(), n, kind, off, len);
      EXPECT_EQ(walked[k].found, one) << k;
      if (!one) continue;
      ++expected;
      EXPECT_EQ(walked[k].kind, kind) << k;
      EXPECT_EQ(walked[k].offset, off) << k;
      EXPECT_EQ(walked[k].length, len) << k;
    }
    EXPECT_EQ(found, expected);
  }
  h.alloc(0);
}

TEST_F(Parm, WindowModeByteStaysInPlace) {
  bytes list = tok(63, "w/maximised (1,2)");
  ASSERT_EQ(list, B({3, 0, 1, 41, 'w', 1, 1, '1', 1, 1, '2'}));
  short kind = 0;
  int32_t off = 0, len = 0;
  ASSERT_TRUE(getparmlistitem(1, list.data(), static_cast<int32_t>(list.size()), kind, off, len, 1));
  EXPECT_EQ(off, 4);
  EXPECT_EQ(len, 1);
  ASSERT_TRUE(getparmlistitem(2, list.data(), static_cast<int32_t>(list.size()), kind, off, len, 1));
  EXPECT_EQ(list[off], '1');
  handle h;
  ASSERT_TRUE(h.alloc(static_cast<int32_t>(list.size())));
  std::memcpy(h.data(), list.data(), list.size());
  h.setused(static_cast<int32_t>(list.size()));
  ASSERT_EQ(repparmlistitem(1, 0, S("win").data(), 3, h, 1), 0);
  EXPECT_EQ(content(h), B({3, 0, 3, 41, 'w', 'i', 'n', 1, 1, '1', 1, 1, '2'}));
  EXPECT_EQ(untok(63, content(h)), "win/maximised (1,2)");
  h.alloc(0);
}

TEST_F(Parm, LastParameterCount) {
  tok(11, "1,2,3");
  EXPECT_EQ(getlastparmcount(), 3);
  const bytes list = tok(11, "1,2");
  EXPECT_EQ(getlastparmcount(), 2);
  setlastparmcount(1);
  short kind = 0;
  int32_t off = 0, len = 0;
  EXPECT_FALSE(getparmlistitem(2, list.data(), static_cast<int32_t>(list.size()), kind, off, len, 0, 1));
  EXPECT_TRUE(getparmlistitem(2, list.data(), static_cast<int32_t>(list.size()), kind, off, len, 0, 0));
}

TEST_F(Parm, ListExtents) {
  const bytes list = tok(11, "1,'abc',#1");
  int32_t length = 0;
  ASSERT_TRUE(parmlistextent(list.data(), 0, static_cast<int32_t>(list.size()), length));
  EXPECT_EQ(length, static_cast<int32_t>(list.size()));
  EXPECT_EQ(getparmlistlen(list.data(), 0, static_cast<int32_t>(list.size())), length);
  for (int32_t cut = 0; cut < static_cast<int32_t>(list.size()); ++cut) {
    const bytes part(list.begin(), list.begin() + cut);
    EXPECT_FALSE(parmlistextent(part.data(), 0, cut, length)) << cut;
    EXPECT_EQ(getparmlistlen(part.data(), 0, cut), cut);
  }
}

TEST_F(Parm, FindDelimiterWord) {
  short at = 0, after = 0;
  EXPECT_TRUE(FindDelimiterWord(s255("ABC/ \tWORD"), '/', str80("WORD", kCsetNative), at, after));
  EXPECT_EQ(at, 4);
  EXPECT_EQ(after, 11);
  EXPECT_FALSE(FindDelimiterWord(s255("ABC/WOR"), '/', str80("WORD", kCsetNative), at, after));
  EXPECT_TRUE(FindDelimiterWord(s255("A/B/WORD"), '/', str80("WORD", kCsetNative), at, after));
  EXPECT_EQ(at, 4);
  int32_t length = 11;
  uchar mode = 0;
  short removed = 0;
  const bytes text = S("xx/Centred ");
  tokOpenWindow(text.data(), 0, length, mode, removed);
  EXPECT_EQ(mode, kWndModeCentred);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(removed, 8);
}

TEST_F(Parm, QueryItems) {
  struct {
    const char* text;
    bytes list;
  } cases[] = {
      {"= 5", B({1, 13, 3, 20, 0, '5'})},
      {"=a", B({1, 13, 4, 20, 2, 0xFF, 1})},
      {"=(a)", B({1, 13, 6, 20, 20, 5, 0xFF, 1, 6})},
      {"<> 1+a", B({1, 13, 6, 14, 1, '1', 1, 0xFF, 1})},
      {">= 5", B({1, 13, 3, 11, 0, '5'})},
      {"between 1 and 10", B({1, 13, 10, 26, 11, 2, 1, 1, '1', 1, 2, '1', '0'})},
      // "and" inside a longer word is no separator.
      {"between grand and 10", B({1, 13, 11, 26, 11, 2, 2, 2, 0xFF, 5, 1, 2, '1', '0'})},
      {"in (1, 2)", B({1, 13, 11, 28, 4, 3, 16, 0, 1, 1, '1', 1, 1, '2'})},
      {"is null", B({1, 13, 2, 22, 1})},
      {"= 'a''b'", B({1, 13, 6, 20, 17, 'a', '\'', '\'', 'b'})},
      {"= \"q\"", B({1, 13, 3, 20, 18, 'q'})},
      {"= ''", B({1, 13, 2, 20, 17})},
      {"connected to a", B({1, 13, 4, 1, 2, 0xFF, 1})},
      {"contains 'x'", B({1, 13, 3, 23, 17, 'x'})},
  };
  for (auto& c : cases) EXPECT_EQ(tok(kListQuery, c.text), c.list) << c.text;
  // The text shows the values.
  EXPECT_EQ(untok(kListQuery, tok(kListQuery, "= 5,between 1 and 10,in (1,2),= 'abc',=a")),
            "5,1 and 10,(1,2),'abc',a");

  struct {
    const char* text;
    int16_t code;
  } errors[] = {
      {"foo", kErrQueryOperator},    {"=", kErrQueryNoValue},         {"is null 5", kErrQueryValue},
      {"= 'abc' x", kErrQueryAfterQuote}, {"= 'abc", kErrTokString}, {"connected to 5", kErrQueryNeedsField},
      {"between 1, 2", kErrQueryForm}, {"between 1 and 2 and 3", kErrQueryTwoValues}, {"in 1", kErrQueryForm},
      {"in (1) x", kErrQueryAfterQuote},
  };
  for (auto& e : errors) EXPECT_EQ(fails(kListQuery, e.text).code, e.code) << e.text;
  const failure f = fails(kListQuery, "foo");
  EXPECT_EQ(f.start, 0);
  EXPECT_EQ(f.end, 3);
}

TEST_F(Parm, QueryOperatorWordsInTheirOrder) {
  // Kinds come in the fixed order, alternatives within a kind first; words
  // that are prefixes of others come after them (">=" before ">").
  qtpstruct q;
  str255 word;
  std::vector<int32_t> kinds;
  while (q.nextstring(word, 1)) kinds.push_back(q.type);
  const std::vector<int32_t> expected = {11, 13, 14, 20, 10, 12, 22, 16, 21, 15, 23, 24, 17, 26, 27, 28, 29,
                                         1,  3,  2,  4};
  EXPECT_EQ(kinds, expected);
  EXPECT_FALSE(q.nextstring(word, 1));
  qtpstruct all;
  int n = 0;
  while (all.nextstring(word, 0)) ++n;
  EXPECT_EQ(n, static_cast<int>(expected.size()) + 2);  // and, or
  handle h;
  qtpstruct::makequerylist(20, 17, S("abc").data(), 3, h);
  EXPECT_EQ(content(h), B({1, 13, 5, 20, 17, 'a', 'b', 'c'}));
  const bytes big(300, 'v');
  qtpstruct::makequerylist(20, 17, big.data(), 300, h);
  EXPECT_EQ(h.used(), 255);
  EXPECT_EQ(h.data()[2], 252);
  h.alloc(0);
}

TEST_F(Parm, SeparatorsInTheLocaleAndTheOverride) {
  {
    localescope locale(',', '.', ';');
    const bytes list = tok(11, "1,5; 2");
    EXPECT_EQ(list, B({2, 1, 3, '1', '.', '5', 1, 1, '2'}));
    EXPECT_EQ(untok(11, list), "1,5;2");
    EXPECT_EQ(untok(5, tok(5, "a (1; 2)")), "a (1;2)");
    // Query values and field lists read the locale's separator and decimal
    // comma too, and are stored locale-free.
    const bytes query = tok(kListQuery, "between 1,5 and 2,5; in (1,5; 2)");
    EXPECT_EQ(untok(kListQuery, query), "1,5 and 2,5;(1,5;2)");
    EXPECT_EQ(query, B({2, 13, 13, 26, 11, 2, 1, 3, '1', '.', '5', 1, 3, '2', '.', '5', 13, 13, 28, 4, 3, 16, 0, 1,
                        3, '1', '.', '5', 1, 1, '2'}));
    EXPECT_EQ(untok(kListFields, tok(kListFields, "a; b/5; x")), "a;b/5;x");
  }
  const bytes list = tok(11, "1,2");
  fsch2 = '|';
  EXPECT_EQ(untok(11, list), "1|2");
  fsch2 = 0;
  EXPECT_EQ(untok(11, list), "1,2");
}

TEST_F(Parm, CallersTerminatorEndsAList) {
  const bytes text = S("1,(2+3)),x");
  handle h;
  ASSERT_TRUE(h.alloc(64));
  h.setused(0);
  hptr out{h.phan(), 0};
  str15 close(uchar{')'}, kCsetNative);
  int32_t end = static_cast<int32_t>(text.size());
  int32_t es = 0, ee = 0;
  EXPECT_EQ(tokparmlist(loc, 9, text.data(), 0, end, &close, es, ee, out), 0);
  EXPECT_EQ(end, 7);
  h = handle(out.han);
  EXPECT_EQ(content(h), B({2, 1, 1, '1', 1, 5, 5, '2', 1, '3', 6}));
  h.alloc(0);
}

TEST_F(Parm, AddingByTokenising) {
  handle h;
  EXPECT_EQ(addparmlistitemtok(loc, 1, kCsetNative, S("a+1").data(), 3, h), 0);
  EXPECT_EQ(addparmlistitemtok(loc, 1, kCsetNative, S("(").data(), 1, h), kErrTokUnclosed);
  EXPECT_EQ(content(h), B({1, 1, 4, 0xFF, 1, 1, '1'}));
  EXPECT_EQ(repparmlistitemtok(loc, 1, 0, kCsetNative, S("t[a]").data(), 4, h, 0), 0);
  EXPECT_EQ(content(h), B({1, 0, 5, 't', 0x5B, 0xFF, 1, 0x5D}));
  h.alloc(0);
}

}  // namespace
