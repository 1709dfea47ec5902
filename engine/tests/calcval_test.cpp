#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmvars.h"
#include "core/util/fldfnxn.h"
#include "core/util/keys.h"
#include "core/value/fldval.h"
#include "engine/notation/tqitemref.h"
#include "library/appfile.h"

namespace {

using bytes = std::vector<uchar>;

// A value whose inline bytes can be inspected.
class peekval : public fldval {
 public:
  uchar inl(int i) const { return mInl.raw[i]; }
};

// A notation item that stands for a numbered variable.
class varitem : public tqitemref {
 public:
  varitem(int32_t fn, int16_t xn) : tqitemref(kVarItem), mFn(fn), mXn(xn) {}
  tqitemref* dup1(int32_t* ident) const override {
    auto* copy = new varitem(mFn, mXn);
    if (ident) *ident = copy->ident();
    return copy;
  }
  bool issimplefnxn(uchar, uchar, uchar, locptype&, int32_t& fn, int16_t& xn) override {
    fn = mFn;
    xn = mXn;
    return true;
  }

 private:
  int32_t mFn;
  int16_t mXn;
};

bytes stored(fldval& v) {
  uchar* p;
  int32_t n;
  hptrlock lock;
  v.getbinary(p, n, lock);
  return bytes(p, p + n);
}

struct calc {
  short kind = 0;
  bytes tokens;
};

calc calcof(fldval& v) {
  calc c;
  uchar* p;
  int32_t n;
  hptrlock lock;
  v.getcalc(c.kind, p, n, lock);
  c.tokens.assign(p, p + n);
  return c;
}

// The value layer on its own: the services answer their built-in "nothing
// here" whatever the engine installed for the process (its calculations
// install theirs once, on first use, and keep them), so these cases hold in
// any order.
class CalcValueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loc.app = &lib;
    threadDMvars::current().currloc = loc;
    savedclient = setclientservice(nullptr);
    saveddmc = setdmcservice(nullptr);
  }
  void TearDown() override {
    setdmcservice(saveddmc);
    setclientservice(savedclient);
    threadDMvars::current().currloc = locptype{};
  }

  fldfnxn ref(int32_t fn, int16_t xn, const locptype& at) {
    fldfnxn f;
    f.set(at, fn, xn);
    return f;
  }

  tqappfile lib;
  locptype loc;
  clientservice* savedclient = nullptr;
  dmcservice* saveddmc = nullptr;
};

TEST_F(CalcValueTest, EmptyAndTokenForms) {
  fldval v;
  const uchar tokens[] = {1, 2, 3};
  v.setcalc(7, tokens, 0);
  EXPECT_EQ(v.gettype(), fftCalculation);
  EXPECT_EQ(v.getsubtype(), 0);
  EXPECT_EQ(v.getkind(), fvEmpty);
  calc c = calcof(v);
  EXPECT_EQ(c.kind, 16);
  EXPECT_TRUE(c.tokens.empty());

  v.setcalc(7, tokens, 3);
  EXPECT_EQ(v.getkind(), fvSmallCalc);
  EXPECT_EQ(stored(v), (bytes{7, 1, 2, 3}));
  c = calcof(v);
  EXPECT_EQ(c.kind, 7);
  EXPECT_EQ(c.tokens, (bytes{1, 2, 3}));

  // Re-storing the value's own tokens under another kind.
  uchar* p;
  int32_t n;
  short kind;
  hptrlock lock;
  v.getcalc(kind, p, n, lock);
  v.setcalc(9, p, n);
  EXPECT_EQ(stored(v), (bytes{9, 1, 2, 3}));

  bytes big(300);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uchar>(i);
  v.setcalc(1, big.data(), 300);
  EXPECT_EQ(v.getkind(), fvHandle);
  c = calcof(v);
  EXPECT_EQ(c.kind, 1);
  EXPECT_EQ(c.tokens, big);
  // The value's own long tokens, re-stored short.
  v.getcalc(kind, p, n, lock);
  v.setcalc(2, p + 1, 3);
  EXPECT_EQ(stored(v), (bytes{2, 1, 2, 3}));
}

TEST_F(CalcValueTest, NoCalculation) {
  fldval v;
  const uchar kindonly[] = {5};
  v.setbinary(fftCalculation, kindonly, 1, 0);
  EXPECT_EQ(calcof(v).kind, 16);
  v.setnull(fftCalculation, 0);
  EXPECT_EQ(calcof(v).kind, 16);
  v.setlong(12);
  calc c = calcof(v);
  EXPECT_EQ(c.kind, 16);
  EXPECT_TRUE(c.tokens.empty());
  EXPECT_EQ(v.gettype(), kInteger);
}

TEST_F(CalcValueTest, SimpleFieldReferenceIsTwoInlineBytes) {
  peekval v;
  fldfnxn f = ref(5, 3, loc);
  v.setfnxn(loc, f);
  EXPECT_EQ(v.gettype(), fftCalculation);
  EXPECT_EQ(v.getkind(), fvInline);
  EXPECT_EQ(v.inl(0), 5);
  EXPECT_EQ(v.inl(1), 3);
  EXPECT_EQ(v.getbinlen(), 0);
  EXPECT_FALSE(v.isempty());

  fldfnxn back;
  v.getfnxn(loc, back);
  EXPECT_EQ(back.fn, 5);
  EXPECT_EQ(back.xn, 3);
  EXPECT_EQ(back.loc.app, &lib);

  // Asking for the tokens turns the value into the token form.
  const calc c = calcof(v);
  EXPECT_EQ(c.kind, 2);
  EXPECT_EQ(c.tokens, (bytes{0x85, 0x03}));
  EXPECT_EQ(v.getkind(), fvSmallCalc);
  EXPECT_EQ(stored(v), (bytes{2, 0x85, 0x03}));
  v.getfnxn(loc, back);
  EXPECT_EQ(back.fn, 5);
  EXPECT_EQ(back.xn, 3);
}

TEST_F(CalcValueTest, SetfnxnChoosesTheForm) {
  locptype inherited = loc;
  inherited.inherited = 1;
  const struct {
    int32_t fn;
    int16_t xn;
    bool inherit;
    fvkind kind;
    bytes data;  // stored bytes of the token form
  } cases[] = {
      {127, 255, false, fvInline, {}},
      {0, 0, false, fvEmpty, {}},
      {1, 256, false, fvSmallCalc, {2, 0x7F, 0, 0, 0, 1, 1, 0}},
      {300, 2, false, fvSmallCalc, {2, 0x7F, 0, 0, 1, 0x2C, 0, 2}},
      {119, 5, false, fvSmallCalc, {2, 0xF7, 5}},
      {104, 5, true, fvSmallCalc, {2, 0xE8, 5}},  // hash variables keep numbers when inherited
  };
  for (const auto& c : cases) {
    peekval v;
    fldfnxn f = ref(c.fn, c.xn, c.inherit ? inherited : loc);
    v.setfnxn(loc, f);
    EXPECT_EQ(v.getkind(), c.kind) << c.fn << "/" << c.xn;
    if (c.kind == fvSmallCalc) {
      EXPECT_EQ(stored(v), c.data) << c.fn;
    }
    fldfnxn back;
    back.set(loc, 77, 77);
    v.getfnxn(loc, back);
    EXPECT_EQ(back.fn, c.fn) << c.fn;
    EXPECT_EQ(back.xn, c.xn) << c.fn;
  }

  // An item that stands for a variable is stored in the simple form.
  peekval v;
  fldfnxn f;
  f.set(loc, new varitem(127, 3), 1, 0);
  v.setfnxn(loc, f);
  EXPECT_EQ(v.getkind(), fvInline);
  EXPECT_EQ(v.inl(0), 127);
  EXPECT_EQ(v.inl(1), 3);
}

// A reference whose token form cannot be written (it needs the notation
// core) leaves the value as it was.
TEST_F(CalcValueTest, SetfnxnWithoutATokenFormLeavesTheValue) {
  locptype inherited = loc;
  inherited.inherited = 1;
  fldfnxn task = ref(125, 1, loc);
  fldfnxn inst = ref(126, 1, inherited);
  fldfnxn item;
  item.set(loc, new tqitemref(0, nullptr, 5), 1, 0);
  for (fldfnxn* f : {&task, &inst}) {
    fldval v;
    v.setlong(42);
    v.setfnxn(loc, *f);
    EXPECT_EQ(v.gettype(), kInteger);
    EXPECT_EQ(v.getlong(), 42);
  }
  // An item is written as its notation token.
  fldval v;
  v.setlong(42);
  v.setfnxn(loc, item);
  EXPECT_EQ(v.gettype(), fftCalculation);
}

TEST_F(CalcValueTest, GetfnxnClearsOnAnythingElse) {
  const struct {
    short kind;
    bytes tokens;
  } unreadable[] = {
      {2, {0x85, 0x03, 0x01}},  // more than the reference
      {1, {0x85, 0x03}},        // not the field reference kind
      {2, {0x85}},              // cut short
  };
  for (const auto& u : unreadable) {
    fldval v;
    v.setcalc(u.kind, u.tokens.data(), static_cast<int32_t>(u.tokens.size()));
    fldfnxn f = ref(9, 9, loc);
    f.chan = reinterpret_cast<tqchan*>(0x10);
    v.getfnxn(loc, f);
    EXPECT_EQ(f.fn, 0);
    EXPECT_EQ(f.xn, 0);
    EXPECT_EQ(f.chan, nullptr);
  }

  // An empty calculation releases an owned item of the reference.
  fldval empty;
  empty.setcalc(1, nullptr, 0);
  auto* owned = new tqitemref(30);
  fldfnxn f;
  f.set(loc, owned, 1, 0);
  empty.getfnxn(loc, f);
  EXPECT_EQ(f.item, nullptr);
  EXPECT_EQ(tqitemref::liveident(owned), 0);

  fldval other;
  other.setlong(5);
  fldfnxn g = ref(9, 9, loc);
  other.getfnxn(loc, g);
  EXPECT_EQ(g.fn, 0);
}

TEST_F(CalcValueTest, GetfnxnFromReferenceAndItemValues) {
  fldfnxn held = ref(300, 4, loc);
  fldval v;
  v.setfnxnptr(&held, 0);
  fldfnxn f;
  v.getfnxn(loc, f);
  EXPECT_EQ(f.fn, 300);
  EXPECT_EQ(f.xn, 4);

  tqitemref item(30);
  fldval iv;
  iv.setitemref(&item, 0);
  fldfnxn g = ref(5, 5, loc);
  iv.getfnxn(loc, g);
  ASSERT_TRUE(g.irefset());
  EXPECT_NE(g.item, &item);  // a copy, owned by the reference
  EXPECT_EQ(g.itemOwned, 1);
  EXPECT_EQ(g.item->kind(), 30);
}

TEST_F(CalcValueTest, GetcalcOfAnItemReference) {
  // An item that stands for a variable becomes its field reference token.
  varitem simple(127, 3);
  fldval v;
  v.setitemref(&simple, 0);
  calc c = calcof(v);
  EXPECT_EQ(c.kind, 2);
  EXPECT_EQ(c.tokens, (bytes{0xFF, 0x03}));
  EXPECT_EQ(v.gettype(), fftCalculation);
  EXPECT_TRUE(tqitemref::isvaliditem(&simple, simple.ident()));  // borrowed: untouched

  // Any other item becomes its notation token.
  tqitemref other(30);
  fldval w;
  w.setitemref(&other, 0);
  c = calcof(w);
  EXPECT_EQ(c.kind, 2);
  ASSERT_FALSE(c.tokens.empty());
  EXPECT_EQ(c.tokens[0], 0x7E);
  EXPECT_EQ(w.gettype(), fftCalculation);
  EXPECT_TRUE(tqitemref::isvaliditem(&other, other.ident()));  // borrowed: untouched
}

TEST_F(CalcValueTest, TokenisingNeedsTheEngine) {
  fldval v;
  v.setlong(1);
  const uchar text[] = "a+1";
  EXPECT_EQ(v.toksetcalc(loc, 1, kCsetNative, text, 3), kErrNotSupported);
  EXPECT_EQ(v.gettype(), fftCalculation);
  EXPECT_EQ(v.getkind(), fvEmpty);

  const uchar tokens[] = {0x85, 0x03};
  fldval t;
  t.setlong(1);
  t.setchar(loc, 1, tokens, 2);
  EXPECT_EQ(t.gettype(), kCharacter);
  EXPECT_EQ(t.getbinlen(), 0);
}

// --- conversion of literal texts to UTF-8 ---

struct conversion {
  const char* what;
  short kind;
  bytes tokens;
  bytes classes;
  int16_t err;
  bytes result;  // the tokens after conversion (kind byte not included)
};

bytes repeat(uchar b, size_t n) { return bytes(n, b); }

bytes join(std::initializer_list<bytes> parts) {
  bytes all;
  for (const bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

bytes classrun(uchar cls, size_t n) {
  bytes c(n, 0);
  if (n) c[0] = cls;
  return c;
}

TEST_F(CalcValueTest, ConvertCalculationToUnicodeGolden) {
  constexpr uchar e = 0x8E;  // e acute in the native set
  // A nested calculation of 130 plain bytes.
  const bytes nested130 = repeat('n', 130);
  const conversion cases[] = {
      {"string literal", 1, {0x27, 'a', e, 0x27}, {5, 1, 0, 5}, 0, {0x27, 'a', 0xC3, 0xA9, 0x27}},
      {"literal after a length byte grows", 1, {0x7B, 2, 'a', e}, {5, 0, 16, 0}, 0, {0x7B, 3, 'a', 0xC3, 0xA9}},
      {"300-byte literal takes the long length",
       1,
       join({{0x7B, 44}, repeat('x', 300), {0x06}}),
       join({{5, 0}, classrun(3, 300), {5}}),
       0,
       join({{0x7B, 255, 1, 44}, repeat('x', 300), {0x06}})},
      {"130-byte nested calculation",
       1,
       join({{0x57, 1, 130}, nested130, {0x06}}),
       join({{4, 17, 0}, classrun(1, 130), {5}}),
       0,
       join({{0x57, 0x81, 0, 130}, nested130, {0x06}})},
      {"short nested calculation keeps the one-byte length",
       1,
       {1, 3, 'a', e, 'b', 0x01},
       {17, 0, 1, 0, 0, 5},
       0,
       {1, 4, 'a', 0xC3, 0xA9, 'b', 0x01}},
      {"nested with a two-byte length in",
       1,
       {0x81, 0, 1, 'z'},
       {17, 0, 0, 1},
       0,
       {1, 1, 'z'}},
      {"extra byte after a marked nested calculation of kind 63",
       63,
       {0x13, 1, 1, 0xEE, 'z'},
       {13, 17, 0, 0, 1},
       0,
       {0x13, 1, 1, 0xEE, 'z'}},
      {"no extra byte outside kind 63", 1, {0x13, 1, 1, 'z'}, {13, 17, 0, 1}, 0, {0x13, 1, 1, 'z'}},
      {"keys", 21, {21, 0, 'A', 4, 3, 8}, {15, 0, 0, 0, 0, 0}, 0,
       {21, 0, 1, qRecordKey::kUtf8 | qRecordKey::kControl, 'A', 0, 0, 0, 0, 0, 0, 0, 3, 8}},
      {"native key character", 21, {21, 0, e, 4}, {15, 0, 0, 0}, 0,
       {21, 0, 2, qRecordKey::kUtf8 | qRecordKey::kControl, 0xC3, 0xA9, 0, 0, 0, 0, 0, 0}},
      {"key list holding a calculation is kept", 21, {21, 1, 0x85, 3}, {15, 0, 0, 0}, 0, {21, 1, 0x85, 3}},
      {"notation class without a path", 1, {0x11, 'q'}, {12, 0}, 0, {0x11, 'q'}},
      {"other classes are copied", 1, {0x85, 3, 0x01, 0x31}, {2, 0, 5, 1}, 0, {0x85, 3, 0x01, 0x31}},
      {"notation path needs the notation core", 1, {0x7E, 0, 1, 0x1A, 'v'}, {12, 0, 0, 0, 0}, kErrBadNotationToken, {}},
      {"notation path cut short", 1, {0x7E, 0}, {12, 0}, kErrBadNotationToken, {}},
      {"nested length past the end", 1, {1, 9, 'a'}, {17, 0, 1}, kErrNotCalculation, {}},
      {"nested two-byte length cut", 1, {0x81, 0}, {17, 0}, kErrNotCalculation, {}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(c.tokens.size(), c.classes.size()) << c.what;
    fldval v;
    v.setcalc(c.kind, c.tokens.data(), static_cast<int32_t>(c.tokens.size()));
    EXPECT_EQ(v.convertCalculationToUnicode(loc, c.classes.data()), c.err) << c.what;
    const bytes expect = c.err ? c.tokens : c.result;
    const calc after = calcof(v);
    EXPECT_EQ(after.kind, c.kind) << c.what;
    EXPECT_EQ(after.tokens, expect) << c.what;
  }
}

TEST_F(CalcValueTest, ConvertCalculationToUnicodeOutcomes) {
  fldval text;
  text.setlong(3);
  EXPECT_EQ(text.convertCalculationToUnicode(loc, nullptr), kErrNotCalculation);

  fldval empty;
  empty.setcalc(1, nullptr, 0);
  EXPECT_EQ(empty.convertCalculationToUnicode(loc, nullptr), 0);

  peekval simple;
  fldfnxn f;
  f.set(loc, 5, 3);
  simple.setfnxn(loc, f);
  EXPECT_EQ(simple.convertCalculationToUnicode(loc, nullptr), 0);
  EXPECT_EQ(simple.getkind(), fvInline);  // holds no text: stays compact

  // Without class bytes the engine's examination is needed.
  const uchar tokens[] = {0x27, 'a', 0x8E, 0x27};
  fldval v;
  v.setcalc(1, tokens, 4);
  EXPECT_EQ(v.convertCalculationToUnicode(loc, nullptr), kErrNotSupported);
  EXPECT_EQ(stored(v), (bytes{1, 0x27, 'a', 0x8E, 0x27}));
}

// --- item references held by values ---

TEST_F(CalcValueTest, GetitemrefOfHeldItems) {
  tqitemref item(30);
  fldval v;
  v.setitemref(&item, 0);
  EXPECT_EQ(v.getitemref(0, 0), &item);
  tqitemref* copy = v.getitemref(1, 0);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, &item);
  EXPECT_EQ(copy->kind(), 30);
  delete copy;

  // A borrowed item deleted by its owner is not handed out.
  auto* gone = new tqitemref(30);
  fldval w;
  w.setitemref(gone, 0);
  delete gone;
  EXPECT_EQ(w.getitemref(0, 0), nullptr);
  EXPECT_EQ(w.getitemref(1, 1), nullptr);
}

TEST_F(CalcValueTest, GetitemrefBuildsOrMakesItems) {
  // Stored bytes that cannot be read as an item are kept, not replaced.
  const uchar token[] = {0x7E, 0, 1, 0x1A, 'v'};
  fldval b;
  b.setbinary(kBinary, token, sizeof token, 0);
  EXPECT_EQ(b.getitemref(0, 0), nullptr);
  EXPECT_EQ(b.gettype(), kBinary);
  EXPECT_EQ(stored(b), bytes(token, token + sizeof token));

  fldval none;
  none.setbinary(kBinary, nullptr, 0, 0);
  EXPECT_EQ(none.getitemref(0, 1), nullptr);
  fldval number;
  number.setlong(4);
  EXPECT_EQ(number.getitemref(0, 1), nullptr);
  EXPECT_EQ(number.gettype(), kInteger);

  // Otherwise a new empty item, owned by the value.
  fldval fresh;
  tqitemref* made = fresh.getitemref(0, 0);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->isemptyitem(loc));
  EXPECT_EQ(fresh.gettype(), kItemref);
  EXPECT_EQ(fresh.getkind(), fvItemRef);
  EXPECT_TRUE(fresh.ismine());
  // Take the item over, so that this test does not rest on the value's
  // release of owned items.
  fresh.setitemref(made, 0);
  delete made;

  fldval fresh2;
  tqitemref* mine = fresh2.getitemref(1, 0);  // the caller's own copy
  ASSERT_NE(mine, nullptr);
  tqitemref* kept = fresh2.getitemref(0, 1);
  EXPECT_NE(mine, kept);
  delete mine;
  fresh2.setitemref(kept, 0);
  delete kept;
}

}  // namespace
