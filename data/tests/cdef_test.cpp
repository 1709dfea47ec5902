// Compare definitions: the rules of adding items, the key bytes of every
// stored type, the order keys give, the stored form, the next and previous
// value of an item and values read back from a key.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "core/data/cdeftype.h"
#include "core/data/crbtype.h"
#include "core/data/dfttype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"

namespace {

using bytes = std::vector<uchar>;

finfotype info(ffttype t, short sub, int32_t len) {
  finfotype f;
  f.type = t;
  f.subtype = sub;
  f.length = len;
  return f;
}

// A row of one field of the given type.
struct onefield {
  explicit onefield(const finfotype& f) {
    short err = 0;
    def = new rdeftype(err);
    EXPECT_EQ(err, 0);
    finfotype g = f;
    def->setfinfo(1, g);
    row = std::make_unique<crbtype>(def, 1, 0, err);
    EXPECT_EQ(err, 0);
  }
  void put(const fldval& v) {
    fldval c = v;
    c.makemine1();
    row->putfval(1, c);
  }
  rdeftype* def;
  std::unique_ptr<crbtype> row;
};

fldval chr(const char* s) {
  fldval v;
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s), static_cast<int32_t>(std::strlen(s)), 0);
  v.makemine1();
  return v;
}
fldval lng(int32_t x) {
  fldval v;
  v.setlong(x);
  return v;
}
fldval num(double x) {
  fldval v;
  v.setnum(x, kFloatdp);
  return v;
}
fldval nul(ffttype t) {
  fldval v;
  v.setnull(t, 0);
  return v;
}
fldval boolean(short s) {
  fldval v;
  v.setbool(s, 0);
  return v;
}
// A date with only the parts given (a negative hour: no time).
fldval date(int y, int mo, int d, int h = -1, int mi = 0, int s = -1, int hs = -1) {
  datestamptype st{};
  st.year = static_cast<int16_t>(y);
  st.month = static_cast<int8_t>(mo);
  st.day = static_cast<int8_t>(d);
  st.hasdate = 1;
  if (h >= 0) {
    st.hour = static_cast<int8_t>(h);
    st.minute = static_cast<int8_t>(mi);
    st.hastime = 1;
  }
  if (s >= 0) {
    st.second = static_cast<int8_t>(s);
    st.hasseconds = 1;
  }
  if (hs >= 0) {
    st.hundredths = static_cast<int8_t>(hs);
    st.hashundredths = 1;
  }
  fldval v;
  v.setdate(st, kDatetime);
  return v;
}

// Values that own their data (a copied value may only refer to its source).
std::vector<fldval> own(std::initializer_list<fldval> in) {
  std::vector<fldval> out(in.begin(), in.end());
  for (fldval& v : out) v.makemine1();
  return out;
}

// The key of each value under a one-item definition of the field.
std::vector<bytes> keysof(const finfotype& f, const std::vector<fldval>& vals, cdeftype& d) {
  onefield r(f);
  std::vector<bytes> out;
  for (const fldval& v : vals) {
    r.put(v);
    bytes k(static_cast<size_t>(d.getkeylen()), 0xEE);
    d.loadbuf(r.row.get(), k.data(), 0, 0);
    out.push_back(k);
  }
  return out;
}

int sgn(int x) { return x < 0 ? -1 : (x > 0 ? 1 : 0); }

// Every pair of keys orders as its ranks do (equal ranks compare equal).
void expectorder(cdeftype& d, const std::vector<bytes>& keys, const std::vector<int>& rank, const char* what) {
  for (size_t i = 0; i < keys.size(); ++i)
    for (size_t j = 0; j < keys.size(); ++j)
      EXPECT_EQ(sgn(d.compare(keys[i].data(), keys[j].data(), 0, 0)), sgn(rank[i] - rank[j]))
          << what << ": values " << i << " and " << j;
}

struct ordercase {
  const char* what;
  finfotype field;
  uchar upper;
  std::vector<fldval> (*values)();
  std::vector<int> rank;  // ascending ranks of the values, equal ranks for equal keys
};
// GoogleTest names a case by what it is; without this it would print the
// struct's bytes, padding and all.
void PrintTo(const ordercase& c, std::ostream* os) { *os << c.what; }

double nan1() { return std::numeric_limits<double>::quiet_NaN(); }
double nan2() { return -std::numeric_limits<double>::quiet_NaN(); }
constexpr double kInf = std::numeric_limits<double>::infinity();

const ordercase kOrders[] = {
    {"character", info(kCharacter, 0, 10), 0,
     [] { return own({nul(kCharacter), chr(""), chr("A"), chr("B"), chr("a"), chr("ab"), chr("b")}); },
     {0, 1, 2, 3, 4, 5, 6}},
    {"character, upper case", info(kCharacter, 0, 10), 1,
     [] { return own({nul(kCharacter), chr(""), chr("A"), chr("a"), chr("ab"), chr("AB"), chr("b")}); },
     {0, 1, 2, 2, 3, 3, 4}},
    {"national", info(kCharacter, kNatchar, 10), 0,
     [] { return own({nul(kCharacter), chr(""), chr("A"), chr("a"), chr("ab"), chr("B"), chr("b")}); },
     {0, 1, 2, 3, 4, 5, 6}},
    {"number", info(kNumber, kFloatdp, 0), 0,
     [] {
       return own({nul(kNumber), num(-kInf), num(-1e300), num(-1.5), num(-0.0), num(0.0),
                                  num(1e-300), num(1.0000000000000002), num(2), num(kInf), num(nan1()), num(nan2())});
     },
     {0, 1, 2, 3, 4, 4, 5, 6, 7, 8, 9, 10}},
    {"integer", info(kInteger, 0, 0), 0,
     [] { return own({nul(kInteger), lng(INT32_MIN), lng(-1), lng(0), lng(1), lng(INT32_MAX)}); },
     {0, 1, 2, 3, 4, 5}},
    {"short number", info(kNumber, k2dpShortnum, 0), 0,
     [] { return own({num(-1.5), num(-0.01), num(0), num(0.01), num(2)}); }, {0, 1, 2, 3, 4}},
    {"short integer", info(kInteger, kShortint, 0), 0,
     [] { return own({lng(-5), lng(0), lng(1), lng(255), lng(300)}); }, {0, 0, 1, 2, 2}},
    {"sequence", info(kSequence, 0, 0), 0, [] { return own({lng(1), lng(2), lng(256), lng(70000)}); },
     {0, 1, 2, 3}},
    {"date and time", info(kDate, kDatetime, 0), 0,
     [] {
       return own({nul(kDate), date(2004, 5, 2, 23, 59), date(2004, 5, 3), date(2004, 5, 3, 0, 0),
                   date(2004, 5, 3, 0, 1), date(2004, 5, 3, 10, 0), date(2005, 1, 1), date(2005, 2, 1)});
     },
     {0, 1, 2, 2, 3, 4, 5, 6}},
    {"boolean", info(kBoolean, 0, 0), 0,
     [] { return own({nul(kBoolean), boolean(kBoolEmpty), boolean(kBoolFalse), boolean(kBoolTrue)}); },
     {0, 1, 2, 3}},
};

class KeyOrder : public ::testing::TestWithParam<ordercase> {};

TEST_P(KeyOrder, KeysOrderAsTheirValues) {
  const ordercase& c = GetParam();
  cdeftype d;
  finfotype f = c.field;
  ASSERT_EQ(d.additem(nullptr, 1, f, 0, 0, c.upper, 0, 0), 1);
  std::vector<bytes> keys = keysof(c.field, c.values(), d);
  expectorder(d, keys, c.rank, c.what);
  // A descending item reverses every result: null sorts last.
  cdeftype down;
  ASSERT_EQ(down.additem(nullptr, 1, f, 0, 0, c.upper, 1, 0), 1);
  std::vector<int> rev;
  for (int r : c.rank) rev.push_back(-r);
  expectorder(down, keysof(c.field, c.values(), down), rev, c.what);
}

INSTANTIATE_TEST_SUITE_P(StoredTypes, KeyOrder, ::testing::ValuesIn(kOrders),
                         [](const ::testing::TestParamInfo<ordercase>& p) {
                           std::string s = p.param.what;
                           for (char& ch : s)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return s;
                         });

TEST(CompareDefinition, KeyBytesOfTheCommonTypes) {
  struct golden {
    finfotype field;
    fldval (*value)();
    bytes key;
    uchar upper = 0;
  };
  const golden cases[] = {
      {info(kInteger, 0, 0), [] { return lng(-5); }, {1, 0xFF, 0xFF, 0xFF, 0xFB}},
      // Either side of the two bytes a small integer is stored in.
      {info(kInteger, 0, 0), [] { return lng(32767); }, {1, 0, 0, 0x7F, 0xFF}},
      {info(kInteger, 0, 0), [] { return lng(-32768); }, {1, 0xFF, 0xFF, 0x80, 0}},
      {info(kInteger, 0, 0), [] { return lng(100000); }, {1, 0, 1, 0x86, 0xA0}},
      {info(kInteger, 0, 0), [] { return nul(kInteger); }, {0, 0, 0, 0, 0}},
      {info(kCharacter, 0, 4), [] { return chr("ab"); }, {1, 'a', 'b', 0, 0}},
      {info(kCharacter, 0, 4), [] { return chr(""); }, {1, 0, 0, 0, 0}},
      {info(kCharacter, 0, 4), [] { return chr("abcdef"); }, {1, 'a', 'b', 'c', 'd'}},
      {info(kNumber, kFloatdp, 0), [] { return num(1.0); }, {1, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      {info(kNumber, k2dpShortnum, 0), [] { return num(-1.5); }, {1, 0xFF, 0xFF, 0xFF, 0x6A}},
      {info(kInteger, kShortint, 0), [] { return lng(300); }, {1, 255}},
      {info(kDate, kDatetime, 0), [] { return date(2004, 5, 3, 10, 0); }, {1, 0x07, 0xD5, 5, 3, 11, 0, 1, 1}},
      {info(kDate, kDatetime, 0), [] { return date(2004, 5, 3); }, {1, 0x07, 0xD5, 5, 3, 1, 0, 1, 1}},
      {info(kBoolean, 0, 0), [] { return boolean(kBoolTrue); }, {1, 2}},
      // Upper case: the characters after the marker, the zeros past them kept.
      {info(kCharacter, 0, 4), [] { return chr("ab"); }, {1, 'A', 'B', 0, 0}, 1},
      {info(kCharacter, 0, 4), [] { return chr("abcdef"); }, {1, 'A', 'B', 'C', 'D'}, 1},
      {info(kCharacter, 0, 4), [] { return chr(""); }, {1, 0, 0, 0, 0}, 1},
      {info(kCharacter, 0, 4), [] { return nul(kCharacter); }, {0, 0, 0, 0, 0}, 1},
  };
  for (const golden& g : cases) {
    cdeftype d;
    finfotype f = g.field;
    ASSERT_EQ(d.additem(nullptr, 1, f, 0, 0, g.upper, 0, 0), 1);
    ASSERT_EQ(d.getkeylen(), static_cast<short>(g.key.size())) << "type " << g.field.type;
    EXPECT_EQ(keysof(g.field, own({g.value()}), d)[0], g.key) << "type " << g.field.type;
    // The same key from the value as a record read holds it: only in the
    // record bytes, into a buffer that held other bytes.
    onefield r(g.field);
    r.put(g.value());
    r.row->recunset(1, 0);
    r.row->recset(1);
    bytes k(g.key.size(), 0xEE);
    d.loadbuf(r.row.get(), k.data(), 0, 0);
    EXPECT_EQ(k, g.key) << "type " << g.field.type << ", from the record bytes";
  }
}

// A value put into a row over the record it read makes the key, not the
// record's bytes: from a small integer to a large one and back.
TEST(CompareDefinition, AValuePutOverTheRecordReadIsTheKey) {
  finfotype f = info(kInteger, 0, 0);
  cdeftype d;
  ASSERT_EQ(d.additem(nullptr, 1, f, 0, 0, 0, 0, 0), 1);
  const int32_t pairs[][2] = {{7, 100000}, {100000, 7}, {-3, 3}};
  for (const auto& p : pairs) {
    onefield r(f);
    r.put(lng(p[0]));
    r.row->recunset(1, 0);
    r.row->recset(1);
    r.put(lng(p[1]));
    bytes k(5, 0xEE);
    d.loadbuf(r.row.get(), k.data(), 0, 0);
    bytes want(5, 1);
    ctoxlongC(p[1], want.data() + 1);
    EXPECT_EQ(k, want) << p[0] << " read, " << p[1] << " put";
  }
  // So too for a name read from its record bytes, upper-cased.
  finfotype c = info(kCharacter, 0, 4);
  cdeftype u;
  ASSERT_EQ(u.additem(nullptr, 1, c, 0, 0, 1, 0, 0), 1);
  onefield r(c);
  r.put(chr("ab"));
  r.row->recunset(1, 0);
  r.row->recset(1);
  r.put(chr("xyz"));
  bytes k(5, 0xEE);
  u.loadbuf(r.row.get(), k.data(), 0, 0);
  EXPECT_EQ(k, (bytes{1, 'X', 'Y', 'Z', 0}));
}

TEST(CompareDefinition, StartAndUpperCaseShapeACharacterItem) {
  finfotype f = info(kCharacter, 0, 30);
  cdeftype d;
  ASSERT_EQ(d.additem(nullptr, 1, f, 3, 2, 1, 0, 0), 1);
  EXPECT_EQ(d.getiln(1), 4);
  EXPECT_EQ(keysof(f, own({chr("abcdefgh")}), d)[0], (bytes{1, 'C', 'D', 'E'}));
  EXPECT_EQ(keysof(f, own({chr("ab")}), d)[0], (bytes{1, 0, 0, 0}));
  // Start + length beyond 256: the item holds the value from its beginning.
  finfotype wide = info(kCharacter, 0, 400);
  cdeftype w;
  ASSERT_EQ(w.additem(nullptr, 1, wide, 10, 250, 0, 0, 0), 1);
  EXPECT_EQ(w.item(1).start, 250);
  EXPECT_EQ(keysof(wide, own({chr("abcdefghijk")}), w)[0], (bytes{1, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'}));
}

// The key of an index on an integer, ended by the sequence number: the
// integer's marker first, then its signed value, then the sequence number
// as plain unsigned bytes; a descending integer reverses only its own part.
TEST(CompareDefinition, AnIntegerKeyEndedByTheSequenceNumberOrdersItemByItem) {
  finfotype integer = info(kInteger, 0, 0);
  finfotype seq = info(kSequence, 0, 0);
  struct part {
    uchar marker;
    int32_t value;
    uint32_t seqno;
  };
  const part parts[] = {{0, 0, 0},           {0, 0, 0xFFFFFFFFu}, {1, INT32_MIN, 7}, {1, -1, 0},
                        {1, -1, 0x80000000u}, {1, 0, 1},           {1, 0, 2},         {1, 1, 0x7FFFFFFF},
                        {1, INT32_MAX, 0},   {1, INT32_MAX, 0x80000001u}};
  for (uchar descending : {0, 1}) {
    cdeftype d;
    d.setmaxkeylen(cdeftype::kMaxKeyIndexSeq);
    ASSERT_EQ(d.additem(nullptr, 1, integer, 0, 0, 0, descending, 0), 1);
    ASSERT_EQ(d.additem(nullptr, -1, seq, 0, 0, 0, 0, 1), 2);
    ASSERT_EQ(d.getkeylen(), 9);
    std::vector<bytes> keys;
    for (const part& p : parts) {
      bytes k(9, 0);
      k[0] = p.marker;
      ctoxlongC(p.value, k.data() + 1);
      ctoxlongC(static_cast<int32_t>(p.seqno), k.data() + 5);
      keys.push_back(k);
    }
    for (size_t i = 0; i < keys.size(); ++i)
      for (size_t j = 0; j < keys.size(); ++j) {
        const part& a = parts[i];
        const part& b = parts[j];
        int first = a.marker != b.marker ? (a.marker < b.marker ? -1 : 1)
                                         : (a.value < b.value ? -1 : (a.value > b.value ? 1 : 0));
        if (descending) first = -first;
        const int want = first ? first : (a.seqno < b.seqno ? -1 : (a.seqno > b.seqno ? 1 : 0));
        EXPECT_EQ(sgn(d.compare(keys[i].data(), keys[j].data(), 0, 0)), want)
            << "descending " << int{descending} << ": parts " << i << " and " << j;
        // The flat order of such keys gives the same.
        keyorder flat;
        ASSERT_TRUE(d.plainorder(flat));
        EXPECT_EQ(sgn(flat.compare(keys[i].data(), keys[j].data())), want) << i << " " << j;
        // The first item alone, as a search on it does.
        EXPECT_EQ(sgn(d.compare(keys[i].data(), keys[j].data(), 1, 0)), first) << i << " " << j;
      }
  }
}

// A key of the sequence number alone is its four bytes, ordered as the
// unsigned number they hold (an index on the record sequence compares its
// keys so, without the definition): the high bit counts as any other.
TEST(CompareDefinition, TheSequenceNumberAloneOrdersUnsigned) {
  finfotype seq = info(kSequence, 0, 0);
  cdeftype d;
  d.setmaxkeylen(cdeftype::kMaxKeyIndexSeq);
  ASSERT_EQ(d.additem(nullptr, -1, seq, 0, 0, 0, 0, 1), 1);
  ASSERT_EQ(d.getkeylen(), 4);
  const cdefitem& it = d.item(1);
  EXPECT_TRUE(it.raw && it.offset == 0 && !it.descending && it.field == -1);
  const uint32_t seqnos[] = {0, 1, 255, 256, 0x7FFFFFFFu, 0x80000000u, 0x80000001u, 0xFFFFFFFEu, 0xFFFFFFFFu};
  for (uint32_t a : seqnos)
    for (uint32_t b : seqnos) {
      bytes ka(4), kb(4);
      ctoxlongC(static_cast<int32_t>(a), ka.data());
      ctoxlongC(static_cast<int32_t>(b), kb.data());
      EXPECT_EQ(sgn(d.compare(ka.data(), kb.data(), 0, 0)), a < b ? -1 : (a > b ? 1 : 0)) << a << " " << b;
    }
}

// A key of two integers ended by the sequence number: the flat order gives
// what the item-by-item compare gives, with either integer descending or
// neither, over markers, signs and sequence numbers with the high bit.
TEST(CompareDefinition, AFlatOrderOfTwoIntegersAndTheSequenceNumberIsTheItemOrder) {
  finfotype integer = info(kInteger, 0, 0);
  finfotype seq = info(kSequence, 0, 0);
  const int32_t values[] = {INT32_MIN, -65536, -1, 0, 1, 255, 256, 65535, INT32_MAX};
  const uint32_t seqnos[] = {0, 1, 0x80000000u, 0xFFFFFFFFu};
  for (const auto& [down1, down2] : {std::pair<uchar, uchar>{0, 0}, {1, 0}, {0, 1}}) {
    cdeftype d;
    d.setmaxkeylen(cdeftype::kMaxKeyIndexSeq);
    ASSERT_EQ(d.additem(nullptr, 1, integer, 0, 0, 0, down1, 0), 1);
    ASSERT_EQ(d.additem(nullptr, 2, integer, 0, 0, 0, down2, 0), 2);
    ASSERT_EQ(d.additem(nullptr, -1, seq, 0, 0, 0, 0, 1), 3);
    ASSERT_EQ(d.getkeylen(), 14);
    std::vector<bytes> keys;
    for (uchar m1 : {0, 1})
      for (int32_t v1 : {values[0], values[2], values[3], values[8]})
        for (uchar m2 : {0, 1})
          for (int32_t v2 : values)
            for (uint32_t s : seqnos) {
              bytes k(14, 0);
              k[0] = m1;
              ctoxlongC(v1, k.data() + 1);
              k[5] = m2;
              ctoxlongC(v2, k.data() + 6);
              ctoxlongC(static_cast<int32_t>(s), k.data() + 10);
              keys.push_back(k);
            }
    keyorder flat;
    ASSERT_TRUE(d.plainorder(flat));
    for (size_t i = 0; i < keys.size(); ++i)
      for (size_t j = 0; j < keys.size(); ++j)
        ASSERT_EQ(sgn(flat.compare(keys[i].data(), keys[j].data())), sgn(d.compare(keys[i].data(), keys[j].data(), 0, 0)))
            << "descending " << int{down1} << int{down2} << ": keys " << i << " and " << j;
  }
}

// A key of nine bytes, a marked integer and four bytes after it (the
// sequence number, or an integer without its marker), is ordered as its
// bytes read as one number with the signs turned round: that order is the
// flat order (whatever the marker byte holds) and the item order, and no
// key with a descending item or of other items is taken for one.
TEST(CompareDefinition, ANineByteKeyOrdersAsItsBytesWithTheSignsTurned) {
  finfotype integer = info(kInteger, 0, 0);
  finfotype seq = info(kSequence, 0, 0);
  const int32_t values[] = {INT32_MIN, -65536, -256, -1, 0, 1, 255, 256, 65536, INT32_MAX};
  const int32_t seconds[] = {INT32_MIN, -1, 0, 1, 0x7FFFFF, 0x800000, INT32_MAX};
  const struct {
    const char* what;
    short field2;  // -1 the sequence number
    uchar down1, down2;
    bool nine;
  } kinds[] = {
      {"an integer and the sequence number", -1, 0, 0, true},
      {"two integers, the second without its marker", 2, 0, 0, true},
      {"the first integer descending", -1, 1, 0, false},
      {"the second integer descending", 2, 0, 1, false},
  };
  for (const auto& kind : kinds) {
    cdeftype d;
    d.setmaxkeylen(cdeftype::kMaxKeyIndexSeq);
    ASSERT_EQ(d.additem(nullptr, 1, integer, 0, 0, 0, kind.down1, 0), 1) << kind.what;
    ASSERT_EQ(d.additem(nullptr, kind.field2, kind.field2 < 0 ? seq : integer, 0, 0, 0, kind.down2, 1), 2)
        << kind.what;
    ASSERT_EQ(d.getkeylen(), 9) << kind.what;
    keyorder flat;
    ASSERT_TRUE(d.plainorder(flat)) << kind.what;
    ASSERT_EQ(flat.nine, kind.nine) << kind.what;
    if (!flat.nine) continue;
    std::vector<bytes> keys;
    for (uchar marker : {0, 1, 2})
      for (int32_t v : values)
        for (int32_t s : seconds) {
          bytes k(9, 0);
          k[0] = marker;
          ctoxlongC(v, k.data() + 1);
          ctoxlongC(s, k.data() + 5);
          keys.push_back(k);
        }
    for (const bytes& a : keys)
      for (const bytes& b : keys) {
        const int16_t c = keyorder::ninecompare(flat.head(a.data()), a[8], flat.head(b.data()), b[8]);
        ASSERT_EQ(sgn(c), sgn(flat.compare(a.data(), b.data()))) << kind.what;
        if (a[0] < 2 && b[0] < 2) {
          ASSERT_EQ(sgn(c), sgn(d.compare(a.data(), b.data(), 0, 0))) << kind.what;
        }
      }
  }
}

TEST(CompareDefinition, AFlatOrderOnlyForKeysOfIntegersAndPlainBytes) {
  struct kase {
    const char* what;
    std::vector<finfotype> items;
    uchar lastnomarker;  // the last item has no marker
    bool flat;
  };
  const kase kases[] = {
      {"an integer", {info(kInteger, 0, 0)}, 0, true},
      {"two integers and the sequence number",
       {info(kInteger, 0, 0), info(kInteger, 0, 0), info(kSequence, 0, 0)},
       1,
       true},
      {"a number of two places", {info(kNumber, 0x22, 0)}, 0, true},
      {"an integer and a character field", {info(kInteger, 0, 0), info(kCharacter, 0, 10)}, 0, false},
      {"a floating number", {info(kNumber, kFloatdp, 0)}, 0, false},
      {"a date", {info(kDate, kDatetime, 0)}, 0, false},
  };
  for (const kase& k : kases) {
    cdeftype d;
    d.setmaxkeylen(cdeftype::kMaxKeyIndexSeq);
    for (size_t i = 0; i < k.items.size(); ++i) {
      finfotype f = k.items[i];
      const bool last = i + 1 == k.items.size() && k.lastnomarker;
      ASSERT_GT(d.additem(nullptr, f.type == kSequence ? short{-1} : static_cast<short>(i + 1), f, 0, 0, 0, 0, last), 0)
          << k.what;
    }
    keyorder flat;
    EXPECT_EQ(d.plainorder(flat), k.flat) << k.what;
    EXPECT_EQ(flat.count, k.flat ? d.getitemcount() : 0) << k.what;
  }
}

TEST(CompareDefinition, TheSequenceNumberGoesIntoAKeyWithOrWithoutItsMarker) {
  finfotype integer = info(kInteger, 0, 0);
  finfotype seq = info(kSequence, 0, 0);
  onefield f(integer);
  f.put(lng(-5));
  struct kase {
    int32_t seqno;
    uchar last;  // the sequence number ends the key, without its marker
    bytes want;
  };
  const kase kases[] = {
      {0x01020304, 1, {1, 0xFF, 0xFF, 0xFF, 0xFB, 0x01, 0x02, 0x03, 0x04}},
      {-2, 1, {1, 0xFF, 0xFF, 0xFF, 0xFB, 0xFF, 0xFF, 0xFF, 0xFE}},
      {0x01020304, 0, {1, 0xFF, 0xFF, 0xFF, 0xFB, 1, 0x01, 0x02, 0x03, 0x04}},
      {0, 0, {1, 0xFF, 0xFF, 0xFF, 0xFB, 1, 0, 0, 0, 0}},
  };
  for (const kase& k : kases) {
    cdeftype d;
    d.setmaxkeylen(cdeftype::kMaxKeyIndexSeq);
    ASSERT_EQ(d.additem(nullptr, 1, integer, 0, 0, 0, 0, 0), 1);
    ASSERT_EQ(d.additem(nullptr, -1, seq, 0, 0, 0, 0, k.last), 2);
    ASSERT_EQ(d.getkeylen(), static_cast<short>(k.want.size()));
    f.row->putsfval(-1, k.seqno);
    // The bytes past the key stay as they were.
    bytes key(k.want.size() + 2, 0xEE);
    EXPECT_TRUE(d.loadbuf(f.row.get(), key.data(), 0, 0));
    EXPECT_EQ(bytes(key.begin(), key.end() - 2), k.want) << k.seqno << " " << int{k.last};
    EXPECT_EQ(key[k.want.size()], 0xEE);
    // The item alone, from another row named by the item.
    cdeftype alone;
    alone.setmaxkeylen(cdeftype::kMaxKeyIndexSeq);
    ASSERT_EQ(alone.additem(f.row.get(), -1, seq, 0, 0, 0, 0, k.last), 1);
    bytes one(alone.getkeylen(), 0xEE);
    EXPECT_TRUE(alone.loadbuf(static_cast<crbtype*>(nullptr), one.data(), 0, 0));
    EXPECT_EQ(one, bytes(k.want.begin() + 5, k.want.end()));
  }
}

TEST(CompareDefinition, AddingItems) {
  cdeftype d;
  d.setmaxkeylen(cdeftype::kMaxKeyIndex);
  finfotype text = info(kCharacter, 0, 100);
  // The whole field is cut to the limit; the marker takes a byte of it.
  ASSERT_EQ(d.additem(nullptr, 1, text, 0, 0, 1, 0, 0), 1);
  EXPECT_EQ(d.getkeylen(), 75);
  EXPECT_EQ(d.getiln(1), 75);
  finfotype integer = info(kInteger, 0, 0);
  EXPECT_EQ(d.additem(nullptr, 2, integer, 0, 0, 0, 0, 0), 0) << "no room";
  d.setmaxkeylen(cdeftype::kMaxKeyIndexSeq);
  finfotype seq = info(kSequence, 0, 0);
  EXPECT_EQ(d.additem(nullptr, -1, seq, 0, 0, 0, 0, 1), 2);
  EXPECT_EQ(d.getkeylen(), 79);
  crbtype* row = reinterpret_cast<crbtype*>(1);
  short field = 0, len = 0, start = 0;
  dfttype type = 0;
  uchar upper = 0, desc = 1, nomarker = 0;
  ASSERT_TRUE(d.getitem(2, row, field, type, len, start, upper, desc, nomarker));
  EXPECT_EQ(row, nullptr);
  EXPECT_EQ(field, -1);
  EXPECT_EQ(type, dftSequence);
  EXPECT_EQ(len, 4);
  EXPECT_EQ(desc, 0);
  EXPECT_EQ(nomarker, 1);
  EXPECT_EQ(d.item(2).offset, 75);
  EXPECT_FALSE(d.getitem(3, row, field, type, len, start, upper, desc, nomarker));

  // An item shortened to the room left.
  cdeftype s;
  s.setmaxkeylen(12);
  ASSERT_EQ(s.additem(nullptr, 1, integer, 0, 0, 0, 0, 0), 1);
  ASSERT_EQ(s.additem(nullptr, 2, text, 0, 0, 0, 0, 0), 2);
  EXPECT_EQ(s.getiln(2), 7);

  // Upper case only for character; raw for every type but 2 to 5 (and the
  // date, which compares by its parts).
  cdeftype u;
  u.additem(nullptr, 1, integer, 0, 0, 1, 0, 0);
  finfotype nat = info(kCharacter, kNatchar, 10);
  u.additem(nullptr, 2, nat, 0, 0, 1, 0, 0);
  finfotype dt = info(kDate, kDatetime, 0);
  u.additem(nullptr, 3, dt, 0, 0, 0, 0, 0);
  u.additem(nullptr, 4, text, 0, 0, 0, 0, 0);
  EXPECT_EQ(u.item(1).upper, 0);
  EXPECT_EQ(u.item(2).upper, 1);
  EXPECT_EQ(u.item(1).raw, 0);
  EXPECT_EQ(u.item(2).raw, 0);
  EXPECT_EQ(u.item(3).raw, 0);
  EXPECT_EQ(u.item(4).raw, 1);

  // A type that cannot be compared gives the marker alone, or nothing
  // without a marker.
  finfotype bin = info(kBinary, 0, 50);
  cdeftype b;
  EXPECT_EQ(b.additem(nullptr, 1, bin, 20, 3, 0, 0, 0), 1);
  EXPECT_EQ(b.getiln(1), 1);
  EXPECT_EQ(b.item(1).start, 0);
  EXPECT_EQ(b.additem(nullptr, 2, bin, 20, 0, 0, 0, 1), 0);

  // A start beyond the field is cut to its last character.
  finfotype ten = info(kCharacter, 0, 10);
  cdeftype st;
  ASSERT_EQ(st.additem(nullptr, 1, ten, 5, 30, 0, 0, 0), 1);
  EXPECT_EQ(st.item(1).start, 9);
  EXPECT_EQ(st.getiln(1), 2);

  // Nine items at most.
  cdeftype nine;
  for (short k = 1; k <= 9; ++k) EXPECT_EQ(nine.additem(nullptr, k, integer, 0, 0, 0, 0, 0), k);
  EXPECT_EQ(nine.additem(nullptr, 10, integer, 0, 0, 0, 0, 0), 0);
  nine.clearitems();
  EXPECT_EQ(nine.getitemcount(), 0);
  EXPECT_EQ(nine.getkeylen(), 0);
}

TEST(CompareDefinition, StoredForm) {
  cdeftype d;
  finfotype text = info(kCharacter, 0, 30);
  finfotype integer = info(kInteger, 0, 0);
  finfotype seq = info(kSequence, 0, 0);
  d.additem(nullptr, 3, text, 10, 2, 1, 0, 0);
  d.additem(nullptr, 5, integer, 0, 0, 0, 1, 0);
  d.additem(nullptr, -1, seq, 0, 0, 0, 0, 1);
  ASSERT_EQ(d.getxindplen(), 26);
  bytes form(26);
  d.getxindp(form.data());
  const bytes golden = {0, 3,                               //
                        0x00, 0x03, 1, 0, 11, 2, 1, 0,      // field 3, character, 11 bytes from 2, upper
                        0x00, 0x05, 4, 0, 5, 0, 0, 0,       // field 5, integer (descending is not stored)
                        0xFF, 0xFF, 6, 0, 4, 0, 0, 1};      // the sequence number, no marker
  EXPECT_EQ(form, golden);
  cdeftype back;
  ASSERT_TRUE(back.setupfromxindp(form.data(), 26));
  EXPECT_EQ(back.getitemcount(), 3);
  EXPECT_EQ(back.getkeylen(), 20);
  EXPECT_EQ(back.item(3).offset, 16);
  EXPECT_EQ(back.item(2).descending, 0);
  EXPECT_TRUE(back.issame(d, 0)) << "descending is not part of the stored form";
  cdeftype asc;
  asc.additem(nullptr, 3, text, 10, 2, 1, 0, 0);
  asc.additem(nullptr, 5, integer, 0, 0, 0, 0, 0);
  asc.additem(nullptr, -1, seq, 0, 0, 0, 0, 1);
  EXPECT_TRUE(back.issame(asc, 0));
  // Not a stored form: no items. A short form gives the items it holds.
  bytes bad = form;
  bad[0] = 1;
  EXPECT_FALSE(back.setupfromxindp(bad.data(), 26));
  EXPECT_EQ(back.getitemcount(), 0);
  EXPECT_FALSE(back.setupfromxindp(form.data(), 19));
  EXPECT_EQ(back.getitemcount(), 2);
}

TEST(CompareDefinition, SameDefinitionsStrictAndLoose) {
  finfotype a = info(kCharacter, 0, 20);
  finfotype b = info(kCharacter, 0, 30);
  finfotype n = info(kCharacter, kNatchar, 20);
  cdeftype x, y, z;
  x.additem(nullptr, 1, a, 0, 0, 0, 0, 0);
  y.additem(nullptr, 1, b, 20, 0, 0, 0, 0);
  z.additem(nullptr, 1, n, 0, 0, 0, 0, 0);
  EXPECT_TRUE(x.issame(y, 0));
  EXPECT_FALSE(x.issame(z, 1)) << "character and national never match";
  cdeftype i, s;
  finfotype integer = info(kInteger, 0, 0);
  finfotype boo = info(kBoolean, 0, 0);
  i.additem(nullptr, 1, integer, 0, 0, 0, 0, 0);
  s.additem(nullptr, 1, boo, 0, 0, 0, 0, 0);
  EXPECT_FALSE(i.issame(s, 0));
  EXPECT_FALSE(i.issame(s, 1));
  cdeftype other;
  other.additem(nullptr, 2, integer, 0, 0, 0, 0, 0);
  EXPECT_FALSE(i.issame(other, 1)) << "another field";
  finfotype shortnum = info(kNumber, k2dpShortnum, 0);
  finfotype number = info(kNumber, kFloatdp, 0);
  cdeftype p, q;
  p.additem(nullptr, 1, shortnum, 0, 0, 0, 0, 0);
  q.additem(nullptr, 1, number, 0, 0, 0, 0, 0);
  EXPECT_FALSE(p.issame(q, 0));
  EXPECT_TRUE(p.issame(q, 1)) << "both are numbers";
}

TEST(CompareDefinition, NextAndPreviousValues) {
  cdeftype d;
  finfotype integer = info(kInteger, 0, 0);
  finfotype dt = info(kDate, kDatetime, 0);
  finfotype text = info(kCharacter, 0, 2);
  finfotype number = info(kNumber, kFloatdp, 0);
  d.additem(nullptr, 1, integer, 0, 0, 0, 0, 0);  // bytes 0-4
  d.additem(nullptr, 2, dt, 0, 0, 0, 0, 0);       // bytes 5-13
  d.additem(nullptr, 3, text, 0, 0, 0, 0, 0);     // bytes 14-16
  d.additem(nullptr, 4, number, 0, 0, 0, 0, 0);   // bytes 17-25
  bytes k(static_cast<size_t>(d.getkeylen()), 0);
  // Integers: null steps to the smallest value; the ends have no neighbour.
  EXPECT_FALSE(d.decval(1, k.data()));
  ASSERT_TRUE(d.incval(1, k.data()));
  EXPECT_EQ(bytes(k.begin(), k.begin() + 5), (bytes{1, 0x80, 0, 0, 0}));
  EXPECT_FALSE(d.decval(1, k.data()));
  k[1] = 0x7F, k[2] = k[3] = k[4] = 0xFF;
  EXPECT_FALSE(d.incval(1, k.data()));
  ASSERT_TRUE(d.decval(1, k.data()));
  EXPECT_EQ(k[4], 0xFE);
  // Dates: 1 January 00:00:00.00 steps down to 31 December 23:59:59.99 of
  // the year before; an unset hundredth steps up to .01.
  const bytes jan1 = {1, 0x07, 0xD5, 1, 1, 1, 0, 1, 1};
  std::copy(jan1.begin(), jan1.end(), k.begin() + 5);
  ASSERT_TRUE(d.decval(2, k.data()));
  EXPECT_EQ(bytes(k.begin() + 5, k.begin() + 14), (bytes{1, 0x07, 0xD4, 12, 31, 24, 59, 60, 100}));
  const bytes notime = {1, 0x07, 0xD5, 1, 1, 0, 0, 0, 0};
  std::copy(notime.begin(), notime.end(), k.begin() + 5);
  ASSERT_TRUE(d.incval(2, k.data()));
  EXPECT_EQ(k[13], 2);
  const bytes first = {1, 0, 1, 1, 1, 1, 0, 1, 1};
  std::copy(first.begin(), first.end(), k.begin() + 5);
  EXPECT_FALSE(d.decval(2, k.data()));
  EXPECT_EQ(bytes(k.begin() + 5, k.begin() + 14), first) << "left as it was";
  std::fill(k.begin() + 5, k.begin() + 14, 0);
  EXPECT_FALSE(d.decval(2, k.data())) << "null";
  ASSERT_TRUE(d.incval(2, k.data()));
  EXPECT_EQ(k[5], 1);
  // Other types count as big-endian bytes.
  k[14] = 1, k[15] = 'a', k[16] = 0xFF;
  ASSERT_TRUE(d.incval(3, k.data()));
  EXPECT_EQ(bytes(k.begin() + 14, k.begin() + 17), (bytes{1, 'b', 0}));
  ASSERT_TRUE(d.decval(3, k.data()));
  ASSERT_TRUE(d.decval(3, k.data()));
  EXPECT_EQ(bytes(k.begin() + 14, k.begin() + 17), (bytes{1, 'a', 0xFE}));
  k[15] = k[16] = 0;
  EXPECT_FALSE(d.decval(3, k.data()));
  k[15] = k[16] = 0xFF;
  EXPECT_FALSE(d.incval(3, k.data()));
  // Reals never step.
  k[17] = 1;
  EXPECT_FALSE(d.incval(4, k.data()));
  EXPECT_FALSE(d.decval(4, k.data()));
  // setval, setnull and setempty.
  const uchar ab[] = {1, 'x'};
  d.setval(3, k.data(), ab, 2, 1);
  EXPECT_EQ(bytes(k.begin() + 14, k.begin() + 17), (bytes{1, 'x', 0xFF}));
  d.setnull(3, k.data());
  EXPECT_EQ(bytes(k.begin() + 14, k.begin() + 17), (bytes{0, 0, 0}));
  d.setempty(3, k.data());
  EXPECT_EQ(bytes(k.begin() + 14, k.begin() + 17), (bytes{1, 0, 0}));
}

TEST(CompareDefinition, ValuesReadBackFromAKey) {
  finfotype text = info(kCharacter, 0, 20);
  cdeftype d;
  d.additem(nullptr, 1, text, 5, 0, 0, 0, 0);
  fldval out;
  bytes k = keysof(text, own({chr("abc")}), d)[0];
  ASSERT_TRUE(d.getfastfval(k.data(), 1, out));
  str255 s;
  out.getchar(s, 0);
  EXPECT_EQ(s.view(), "abc");
  k = keysof(text, own({chr("abcdef")}), d)[0];
  EXPECT_FALSE(d.getfastfval(k.data(), 1, out)) << "the item is full: the text may go on";
  EXPECT_FALSE(d.getfastfval(k.data(), 2, out)) << "no item for field 2";
  cdeftype up;
  up.additem(nullptr, 1, text, 5, 0, 1, 0, 0);
  k = keysof(text, own({chr("abc")}), up)[0];
  EXPECT_FALSE(up.getfastfval(k.data(), 1, out));
  finfotype integer = info(kInteger, 0, 0);
  cdeftype i;
  i.additem(nullptr, 1, integer, 0, 0, 0, 0, 0);
  k = keysof(integer, own({lng(-77)}), i)[0];
  ASSERT_TRUE(i.getfastfval(k.data(), 1, out));
  EXPECT_EQ(out.getlong(), -77);
  k = keysof(integer, own({nul(kInteger)}), i)[0];
  ASSERT_TRUE(i.getfastfval(k.data(), 1, out));
  EXPECT_TRUE(out.isnull());
}

TEST(CompareDefinition, StoredValuesOfUnequalLength) {
  const uchar ab[] = {1, 'a', 'b'};
  const uchar abc[] = {1, 'a', 'b', 'c'};
  EXPECT_LT(cdeftype::compare(dftCharacter, 0, 0, ab, 3, abc, 4), 0);
  EXPECT_GT(cdeftype::compare(dftNational, 0, 0, abc, 4, ab, 3), 0);
  EXPECT_EQ(cdeftype::compare(dftBinary, 0, 0, ab, 3, abc, 4), 0) << "binary compares the shorter length only";
  const uchar nullint[] = {0, 0, 0, 0, 0};
  const uchar minus[] = {1, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_LT(cdeftype::compare(dftLong, 0, 0, nullint, 5, minus, 5), 0);
  EXPECT_LT(cdeftype::compare(dftLong, 0, 1, minus + 1, 4, nullint + 1, 4), 0) << "no marker: -1 before 0";
  // compare1 of dates: unset time parts equal zero.
  const uchar d1[] = {0x07, 0xD5, 1, 1, 0, 0, 0, 0};
  const uchar d2[] = {0x07, 0xD5, 1, 1, 1, 0, 1, 1};
  EXPECT_EQ(cdeftype::compare1(dftDateTime, d1, d2, 8, nullptr), 0);
  // So do keys of a date item: an unset time part equals that part at zero.
  cdeftype dd;
  finfotype dt = info(kDate, kDatetime, 0);
  dd.additem(nullptr, 1, dt, 0, 0, 0, 0, 0);
  const uchar k1[] = {1, 0x07, 0xD5, 1, 1, 0, 0, 0, 0};
  const uchar k2[] = {1, 0x07, 0xD5, 1, 1, 1, 0, 1, 1};
  const uchar k3[] = {1, 0x07, 0xD5, 1, 1, 1, 0, 1, 2};
  const uchar k4[] = {1, 0x07, 0xD5, 1, 1, 0, 0, 0, 2};
  EXPECT_EQ(dd.compare(k1, k2, 0, 0), 0);
  EXPECT_LT(dd.compare(k2, k3, 0, 0), 0);
  EXPECT_EQ(dd.compare(k3, k4, 0, 0), 0);
  EXPECT_GT(dd.compare(k4, k1, 0, 0), 0);
}

TEST(CompareDefinition, CopiesShareNoWorkBuffersAndOwnNoCalculations) {
  cdeftype d;
  auto* c = new calcstruct;
  c->type = kInteger;
  ASSERT_EQ(d.additem(c, 1, 0, 0, 1), 1);
  EXPECT_EQ(d.item(1).owncalc, 1);
  cdeftype copy(d);
  EXPECT_EQ(copy.item(1).calc, c);
  EXPECT_EQ(copy.item(1).owncalc, 0);
  copy.clearitems();  // leaves the calculation alone
  EXPECT_EQ(d.item(1).calc->type, kInteger);
}

TEST(CompareDefinition, OlderDefinitionsAreAdapted) {
  bytes form = {0,    3,                    //
                0x00, 0x01, 8, 0, 9, 0, 0, 0,  // an older date of 8 stored bytes
                0x00, 0x02, 1, 0, 80, 0, 0, 0,  // character of 80 bytes
                0xFF, 0xFF, 6, 0, 4, 0, 0, 1};
  cdeftype d;
  ASSERT_TRUE(d.setupfromxindp(form.data(), static_cast<int32_t>(form.size())));
  d.convofft(0);
  EXPECT_EQ(d.item(1).type, dftDateTime);
  EXPECT_EQ(d.item(1).last, 0);
  EXPECT_EQ(d.getiln(1), 9);
  EXPECT_EQ(d.getiln(2), 66) << "fitted under 75";
  EXPECT_EQ(d.item(3).last, 1);
  EXPECT_EQ(d.getiln(3), 4);
  EXPECT_EQ(d.getkeylen(), 79);
  d.convofft(1);
  EXPECT_EQ(d.item(1).last, 1);
  EXPECT_EQ(d.getiln(1), 8);
}

}  // namespace
