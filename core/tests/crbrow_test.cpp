#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/dmvars.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "core/iface/clientsettings.h"
#include "core/tests/rowdefs.h"

// Rows laid out by record definitions: storing values with their type
// rules, field-reference chains, initial values, hash values, and whole
// records measured, joined and cut by the definition's field count.

namespace {

using rowdefs::fielddef;
using rowdefs::makedef;
using rowdefs::rowof;

using bytes = std::vector<uchar>;

bytes recof(crbtype& row) {
  const uchar* p = row.recbytes();
  return bytes(p, p + row.getreclen());
}

}  // namespace

TEST(CrbRow, MaxreclenFromTheDefinition) {
  auto r = rowof(makedef({{kCharacter, 0, 300, 0}, {kInteger, 0, 0, 0}}));
  EXPECT_EQ(r->maxreclen(0), 2 + (1 + 303) + (1 + 4));
  EXPECT_EQ(r->maxreclen(8), 8 + 2 + (1 + 303) + (1 + 4));
  auto withlist = rowof(makedef({{kCharacter, 0, 300, 0}, {kList, 0, 0, 0}}));
  EXPECT_EQ(withlist->maxreclen(0), 0x7FFFFFF0);
  auto shortchar = rowof(makedef({{kCharacter, 0, 253, 0}, {kBoolean, 0, 0, 0}}));
  EXPECT_EQ(shortchar->maxreclen(0), 2 + (1 + 254) + (1 + 1));
}

TEST(CrbRow, FixedLayoutGivesEveryFieldASlot) {
  auto r = rowof(makedef({{kCharacter, 0, 10, 0}, {kInteger, 0, 0, 0}, {kList, 0, 0, 0}}));
  EXPECT_EQ(r->setisflen(0), 1 + (1 + 11) + (1 + 4) + 1 + 1);
  r->initrec(0);
  bytes want(20, 0);
  want.back() = 0xE0;
  EXPECT_EQ(recof(*r), want);
  // A value that fits its slot is written in place; a longer one is not.
  fldval v;
  v.setlong(70000);
  r->valtorhan(2, *r->fld(2), v, 0, 0);
  EXPECT_EQ(r->getreclen(), 20);
  r->recset(1);  // the fields read the record from here on
  EXPECT_EQ(r->libgetlong(2), 70000);
  EXPECT_EQ(r->getlong(2), 70000);
  fldval text;
  text.setchar(kCsetNative, reinterpret_cast<const uchar*>("twelve chars"), 12, 0);
  r->valtorhan(1, *r->fld(1), text, 0, 0);
  EXPECT_EQ(recof(*r)[1], 0x00);  // the slot keeps its old item
  text.setchar(kCsetNative, reinterpret_cast<const uchar*>("ten chars!"), 10, 0);
  r->valtorhan(1, *r->fld(1), text, 0, 0);
  EXPECT_EQ(recof(*r)[1], 0x81);
  EXPECT_EQ(recof(*r)[2], 10);
}

TEST(CrbRow, FixedLayoutHasSlotsForTheDefinitionsFieldsOnly) {
  // Reading a field past the definition grows the row by spare fields of
  // type 28 without a length; they get no slot and do not count.
  auto r = rowof(makedef({{kCharacter, 0, 10, 0}, {kInteger, 0, 0, 0}}));
  r->extendfcnt(3);
  ASSERT_EQ(r->fcnt(), 12);
  const int32_t len = 1 + 1 + (1 + 11) + (1 + 4) + 1;
  EXPECT_EQ(r->maxreclen(1), len);
  EXPECT_EQ(r->setisflen(1), len);
  EXPECT_EQ(r->maxreclen(1), len);
  r->initrec(1);
  fldval v;
  v.setlong(300);
  r->valtorhan(2, *r->fld(2), v, 0, 0);
  const bytes written = recof(*r);
  bytes want(static_cast<size_t>(len), 0);
  want[0] = 0x01;
  want[14] = 0x71;  // field 2's slot starts after field 1's 12 bytes
  want[15] = 0x01;
  want[16] = 0x2C;
  want.back() = 0xE0;
  EXPECT_EQ(written, want);
  // A field without a slot is not written, also one added after the layout
  // was fixed, and reads as not stored.
  r->valtorhan(3, *r->fld(3), v, 0, 0);
  r->extendfcnt(20);
  r->valtorhan(20, *r->fld(20), v, 0, 0);
  EXPECT_EQ(recof(*r), written);
  r->recset(1);
  EXPECT_EQ(r->getlong(2), 300);
  EXPECT_EQ(r->binsize(3), 0);
  EXPECT_EQ(r->binsize(20), 0);
  // A definition that gained a field gives it a slot when the layout is made.
  auto grown = rowof(makedef({{kInteger, 0, 0, 0}}));
  finfotype info;
  info.type = kCharacter;
  info.length = 5;
  grown->getrdef()->setfinfo(2, info);
  EXPECT_EQ(grown->setisflen(1), 1 + 1 + (1 + 4) + (1 + 6) + 1);
  EXPECT_EQ(grown->fld(2)->type, kCharacter);
  // A character or binary field of length 0 has a slot that holds the empty
  // value; a type without length or fixed length makes the length unbounded.
  EXPECT_EQ(rowof(makedef({{kCharacter, 0, 0, 0}, {kBinary, 0, 0, 0}}))->maxreclen(1), 1 + 2 + 2 + 2);
  EXPECT_EQ(rowof(makedef({{kCharacter, 0, 0, 0}, {kPicture, 0, 0, 0}}))->maxreclen(1), 0x7FFFFFF0);
}

TEST(CrbRow, FieldTypeInformationAnswers) {
  // needsfln: the type carries a length of its own (character, binary and the
  // older character codes); isvarln: values are stored with a variable length
  // (character, picture, binary, list or row, record definition, object);
  // maxfln: the largest length, only for the types that carry one. A
  // fixed-kind list turns a variable-length column other than character into
  // an empty-length character column.
  constexpr int32_t kMax = finfotype::kMaxVarLength;
  struct row {
    ffttype type;
    short subtype;
    bool needs;
    bool var;
    int32_t max;
  };
  const row rows[] = {
      {kCharacter, 0, true, true, kMax},
      {kCharacter, 1, true, true, kMax},
      {kBinary, 0, true, true, kMax},
      {kPicture, 0, false, true, 0},
      {kList, 0, false, true, 0},
      {kList, 1, false, true, 0},
      {fftRecordDefinition, 0, false, true, 0},
      {kObject, 0, false, true, 0},
      {fftRowBuffer, 0, false, false, 0},
      {kItemref, 0, false, false, 0},
      {fftCalculation, 0, false, false, 0},
      {kRow, 0, false, false, 0},
      {fftNone, 0, false, false, 0},
      {kBoolean, 0, false, false, 0},
      {kDate, 0, false, false, 0},
      {kSequence, 0, false, false, 0},
      {kNumber, 2, false, false, 0},
      {kInteger, 0x20, false, false, 0},
      {kFieldreference, 0, false, false, 0},
      {fftConstant, 0, false, false, 0},
      {fftObjectReference, 0, false, false, 0},
      // The older codes: the character ones carry a length; the older
      // picture, binary and list codes are neither.
      {0, 0, true, false, kMax},
      {5, 0, true, false, kMax},
      {8, 0, true, false, kMax},
      {13, 0, true, false, kMax},
      {14, 0, false, false, 0},
      {15, 0, false, false, 0},
      {16, 0, false, false, 0},
      {1, 2, false, false, 0},
      {11, 0, false, false, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "type " << r.type << " subtype " << r.subtype);
    finfotype info;
    info.type = r.type;
    info.subtype = r.subtype;
    info.length = 1000;
    EXPECT_EQ(info.needsfln(), r.needs);
    EXPECT_EQ(info.isvarln(), r.var);
    EXPECT_EQ(info.maxfln(), r.max);
  }
}

TEST(CrbRow, FixedKindListsKeepCharacterColumnsAndGrow) {
  for (listtype kind : {listFixed, listFixedLayout}) {
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    short err = 1;
    std::unique_ptr<lsttype> list(new lsttype(kind, static_cast<crbtype*>(nullptr), err));
    ASSERT_EQ(err, 0);
    for (const fielddef& c : {fielddef{kCharacter, 0, 1000, 0}, fielddef{kInteger, 0, 0, 0},
                              fielddef{kBinary, 0, 1000, 0}}) {
      fldfnxn none;
      finfotype type;
      type.type = c.type;
      type.length = c.length;
      short col = 0;
      ASSERT_EQ(list->addcol(col, none, type, nullptr, nullptr, 0), 0);
    }
    finfotype got;
    list->getctyp(1, got);
    EXPECT_EQ(got.type, kCharacter);
    EXPECT_EQ(got.length, 255);
    list->getctyp(3, got);
    EXPECT_EQ(got.type, kCharacter);
    EXPECT_EQ(got.length, 0);
    for (int k = 0; k < 3; k++) {
      int32_t line = 0;
      ASSERT_EQ(list->insline(line), 0);
    }
    fldval text;
    text.setchar(kCsetNative, reinterpret_cast<const uchar*>("kept"), 4, 0);
    list->putcval(2, 1, text);
    fldval number;
    number.setlong(4711);
    list->putcval(2, 2, number);
    fldval out;
    list->getcval(2, 1, kCharacter, 0, out);
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    out.getbinary(p, n, lock);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)), "kept");
    list->getcval(2, 2, kInteger, 0, out);
    EXPECT_EQ(out.getlong(), 4711);
  }
}

namespace {

// The fixed layout of a character field of length 10, an integer field, a
// binary field of length 20 and a picture field (neither a fixed length nor
// a length: a slot of the lead byte alone), after one special byte:
//   field 1 at 2 (12 bytes), 2 at 14 (5), 3 at 19 (22), 4 at 41 (1), end 42.
rdeftype* fixeddef() {
  return makedef({{kCharacter, 0, 10, 0}, {kInteger, 0, 0, 0}, {kBinary, 0, 20, 0}, {kPicture, 0, 0, 0}});
}

bytes fixedrecord() {
  bytes r(43, 0);
  r[0] = 1;
  const bytes f1{0x81, 3, 'a', 'b', 'c'};
  const bytes f2{0x67, 7};
  const bytes f3{0x8C, 4, 1, 2, 3, 4};
  std::copy(f1.begin(), f1.end(), r.begin() + 2);
  std::copy(f2.begin(), f2.end(), r.begin() + 14);
  std::copy(f3.begin(), f3.end(), r.begin() + 19);
  r[41] = 0x20 | dftPicture;
  r[42] = 0xE0;
  return r;
}

bytes valuebytes(fldval& v) {
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getbinary(p, n, lock);
  return bytes(p, p + n);
}

}  // namespace

TEST(CrbRow, FixedLayoutIsWrittenInPlace) {
  auto r = rowof(fixeddef());
  ASSERT_EQ(r->setisflen(1), 43);
  r->initrec(1);
  fldval v;
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>("abc"), 3, 0);
  r->valtorhan(1, *r->fld(1), v, 0, 0);
  v.setlong(7);
  r->valtorhan(2, *r->fld(2), v, 0, 0);
  const uchar data[] = {1, 2, 3, 4};
  v.setbinary(kBinary, data, 4, 0);
  r->valtorhan(3, *r->fld(3), v, 0, 0);
  v.setempty(kPicture, 0);
  r->valtorhan(4, *r->fld(4), v, 0, 0);
  EXPECT_EQ(recof(*r), fixedrecord());
}

TEST(CrbRow, ForgedFixedLayoutItemsReadAsNotStored) {
  // Fixed-layout records are never walked: every reader measures a field's
  // item (lead byte, length prefix, data) against the record and the
  // field's slot, and a field whose item does not fit reads as not stored.
  // The record is viewed in a block that continues with guard bytes, which
  // no reader may hand out.
  struct patch {
    int32_t at;
    bytes with;
  };
  struct forged {
    const char* what;
    std::vector<patch> patches;
    int32_t length;  // the record's length (0: the layout's)
    std::string f1;
    int32_t f2;
    bytes f3;
  };
  const bytes abc{'a', 'b', 'c'};
  const bytes f3{1, 2, 3, 4};
  bytes fits(18, 0);  // a 16-bit prefix that fills the slot exactly
  fits[0] = 3;
  fits[1] = 4;
  const forged cases[] = {
      {"intact", {}, 0, "abc", 7, f3},
      {"character prefix past its slot", {{2, {0x81, 30}}}, 0, "", 7, f3},
      {"binary 32-bit prefix past the record", {{19, {0x8C, 0xFF, 0x00, 0x00, 0x10, 0x00}}}, 0, "abc", 7, {}},
      {"binary 32-bit prefix negative", {{19, {0x8C, 0xFF, 0x80, 0x00, 0x00, 0x00}}}, 0, "abc", 7, {}},
      {"binary 16-bit prefix past its slot", {{19, {0x8C, 0xFE, 0x00, 0x13}}}, 0, "abc", 7, {}},
      {"binary 16-bit prefix filling its slot", {{19, {0x8C, 0xFE, 0x00, 0x12}}}, 0, "abc", 7, fits},
      {"fixed item wider than its slot", {{14, {0x60 | dftNumber}}}, 0, "abc", 0, f3},
      {"fragment in a one-byte slot", {{41, {0xA0 | dftPicture}}}, 0, "abc", 7, f3},
      {"list in a one-byte slot", {{41, {0xE0 | dftList}}}, 0, "abc", 7, f3},
      {"record shorter than its layout", {}, 24, "abc", 7, {}},
      {"record ending inside a slot", {}, 16, "abc", 0, {}},
  };
  for (const forged& c : cases) {
    SCOPED_TRACE(c.what);
    bytes rec = fixedrecord();
    for (const patch& p : c.patches) std::copy(p.with.begin(), p.with.end(), rec.begin() + p.at);
    const int32_t len = c.length ? c.length : static_cast<int32_t>(rec.size());
    rec.resize(static_cast<size_t>(len));
    for (int round = 0; round < 2; round++) {
      SCOPED_TRACE(round ? "owned copy" : "viewed");
      handle block;
      ASSERT_TRUE(block.alloc(len + 64));
      std::memcpy(block.data(), rec.data(), rec.size());
      std::memset(block.data() + len, 0xAA, 64);
      auto r = rowof(fixeddef());
      ASSERT_EQ(r->setisflen(1), 43);
      hptr at{block.phan(), 0};
      ASSERT_TRUE(r->setrec(at, len, round));
      r->recset(1);
      const uchar* lo = r->recbytes();
      const uchar* hi = lo + len - 1;  // nothing reaches the last byte
      auto inside = [&](const void* data, int32_t n) {
        if (n == 0) return true;
        const uchar* d = static_cast<const uchar*>(data);
        return n > 0 && d >= lo && d + n <= hi;
      };
      for (short i = 1; i <= 4; i++) {
        SCOPED_TRACE(testing::Message() << "field " << i);
        uchar* data;
        int32_t n;
        hptrlock lock;
        if (r->getvardata(i, data, n, lock)) {
          EXPECT_TRUE(inside(data, n));
        }
        dfttype t;
        r->getrhandata(i, t, data, n, lock);
        EXPECT_TRUE(inside(data, n));
        void* chars;
        uchar cset, flag;
        r->libgetchar(i, chars, n, lock, cset, flag);
        EXPECT_TRUE(inside(chars, n));
        short kind;
        r->libgetcalc(i, kind, data, n, lock);
        EXPECT_TRUE(inside(data, n));
        uchar key[80];
        int32_t keylen = 0;
        r->setupcrbval(locptype(), i, dftBinary, 1, sizeof key, key, keylen);
        EXPECT_EQ(std::count(key, key + keylen, 0xAA), 0);
        crbtype* held = nullptr;
        r->libgetcrbptr(i, held);
        EXPECT_LE(held->getreclen(), len);
        delete held;
      }
      EXPECT_EQ(r->libgetlong(2), c.f2);
      fldval v;
      r->getfval(1, 127, 255, v, 1);
      v.makemine1();
      const bytes f1 = valuebytes(v);
      EXPECT_EQ(std::string(f1.begin(), f1.end()), c.f1);
      EXPECT_EQ(r->getlong(2), c.f2);
      r->getfval(3, 127, 255, v, 1);
      v.makemine1();
      EXPECT_EQ(valuebytes(v), c.f3);
      EXPECT_EQ(r->binsize(4), 0);
      EXPECT_TRUE(r->dodftlistptr(0, 0, 0, 0));
      // Copying the items into a walked row copies only what fits.
      auto dest = rowof(fixeddef());
      const short map[] = {0, 1, 2, 3, 4};
      r->reordervals(4, map, dest.get(), 1);
      dest->recset(1);
      dest->getfval(1, 127, 255, v, 1);
      const bytes d1 = valuebytes(v);
      EXPECT_EQ(std::string(d1.begin(), d1.end()), c.f1);
      dest->getfval(3, 127, 255, v, 1);
      EXPECT_EQ(valuebytes(v), c.f3);
      block.alloc(0);
    }
  }
}

TEST(CrbRow, ConcatdataOfTwoRowsGivesOneRecord) {
  auto a = rowof(makedef({{kInteger, 0, 0, 0}, {kInteger, 0, 0, 0}, {kInteger, 0, 0, 0}}));
  auto b = rowof(makedef({{kInteger, 0, 0, 0}, {kInteger, 0, 0, 0}, {kInteger, 0, 0, 0}}));
  for (short i = 1; i <= 3; i++) a->setlong(i, i);
  b->putsfval(-1, 77);
  b->setlong(1, 4);  // fields 2 and 3 left at their defaults
  handle h;
  crbtype::concatdata(h, a.get());
  crbtype::concatdata(h, b.get());
  ASSERT_FALSE(h.isnull());
  EXPECT_EQ(bytes(h.data(), h.data() + h.used()),
            (bytes{0x00, 0xC7, 0x67, 0x02, 0x67, 0x03, 0x67, 0x04, 0x00, 0x01, 0x20 | dftLong, 0xE0}));
  auto six = rowof(makedef({{kInteger, 0, 0, 0},
                            {kInteger, 0, 0, 0},
                            {kInteger, 0, 0, 0},
                            {kInteger, 0, 0, 0},
                            {kInteger, 0, 0, 0},
                            {kInteger, 0, 0, 0}}));
  six->setrec(h.data(), h.used(), 0);
  six->recset(1);
  EXPECT_EQ(six->getlong(3), 3);
  EXPECT_EQ(six->getlong(4), 4);
  EXPECT_EQ(six->getsfval(-1), 0);
  h.alloc(0);
}

TEST(CrbRow, DefinitionChangeKeepsTheRecordAndCheckcrbfcntCutsIt) {
  auto r = rowof(makedef({{kInteger, 0, 0, 0},
                          {kInteger, 0, 0, 0},
                          {kInteger, 0, 0, 0},
                          {kInteger, 0, 0, 0},
                          {kInteger, 0, 0, 0}}));
  for (short i = 1; i <= 5; i++) r->setlong(i, 10 * i);
  r->recunset(0, 0);
  ASSERT_EQ(recof(*r), (bytes{0x00, 0x67, 10, 0x67, 20, 0x67, 30, 0x67, 40, 0x67, 50, 0xE0}));
  EXPECT_EQ(r->changerdef(makedef({{kInteger, 0, 0, 0}, {kInteger, 0, 0, 0}, {kInteger, 0, 0, 0}}), 1, 0), 0);
  EXPECT_EQ(r->fcnt(), 3);
  EXPECT_EQ(r->getlong(2), 20);
  r->checkcrbfcnt();
  EXPECT_EQ(recof(*r), (bytes{0x00, 0x67, 10, 0x67, 20, 0x67, 30, 0xE0}));
}

TEST(CrbRow, PutfvalAppliesTheFieldsTypeRules) {
  auto r = rowof(makedef({{kInteger, kShortint, 0, 0},
                          {kNumber, 2, 0, 0},
                          {kCharacter, 0, 10, 0},
                          {kInteger, 0, 0, 0}}));
  fldval got;
  // A short integer field clamps to 0..255.
  for (auto [in, out] : {std::pair{-5, 0}, std::pair{300, 255}, std::pair{17, 17}}) {
    fldval v;
    v.setlong(in);
    r->putfval(1, v);
    r->getfval(1, 127, 255, got);
    EXPECT_EQ(got.getlong(), out);
  }
  // A number field rounds to its decimal places, unless told to keep them.
  fldval pi;
  pi.setnum(3.14159, 255);
  r->putfval(2, pi);
  r->getfval(2, 127, 255, got);
  double x = 0;
  short dp = 0;
  got.getnum(x, dp);
  EXPECT_DOUBLE_EQ(x, 3.14);
  EXPECT_EQ(got.getsubtype(), 2);
  pi.setnum(3.14159, 255);
  r->putfval(2, pi, 0, 1, 1);
  r->getfval(2, 127, 255, got);
  got.getnum(x, dp);
  EXPECT_DOUBLE_EQ(x, 3.14159);
  EXPECT_EQ(got.getsubtype(), kFloatdp);
  // A long text goes straight into the record, cut to the field's length,
  // and the field refers to it there.
  std::vector<uchar> text(300, 'q');
  text[0] = 'a';
  fldval longtext;
  longtext.setchar(kCsetNative, text.data(), 300, 0);
  r->clearalt(3);
  r->putfval(3, longtext);
  crbfld f;
  r->getCrbFld(3, f);
  EXPECT_FALSE(f.flags & crbfld::kSet);
  EXPECT_TRUE(f.flags & crbfld::kAltered);
  EXPECT_EQ(r->rawval(3)->getkind(), fvRowField);
  EXPECT_TRUE(r->isalt(0));
  dfttype t;
  uchar* p;
  int32_t n;
  hptrlock lock;
  r->getrhandata(3, t, p, n, lock);
  EXPECT_EQ(t, dftCharacter);
  ASSERT_EQ(n, 10);
  EXPECT_EQ(p[0], 'a');
  // Packing the row writes the other fields and leaves the text as it is.
  r->recunset(0, 0);
  r->getrhandata(3, t, p, n, lock);
  ASSERT_EQ(n, 10);
  EXPECT_EQ(p[0], 'a');
  EXPECT_EQ(p[9], 'q');
  // A null has no number to clamp: the short integer field keeps it, in
  // memory and as the null item of its byte type once packed.
  fldval none;
  none.setnull(kInteger, 0);
  r->putfval(1, none);
  r->getfval(1, 127, 255, got);
  EXPECT_TRUE(got.isnull());
  r->recunset(0, 0);
  EXPECT_EQ(recof(*r)[1], 0x40 | dftByte);
  r->getfval(1, 127, 255, got);
  EXPECT_TRUE(got.isnull());
}

TEST(CrbRow, UnsetItemReferenceDropsTheWrite) {
  short err = 0;
  crbtype r(err);
  r.extendfcnt(1);
  crbfld f;
  r.getCrbFld(1, f);
  f.type = kItemref;
  r.setCrbFld(1, f);
  crbtype::isunsetitemref = 0;
  fldval v;
  v.setlong(3);
  r.putfval(1, v, 0, 0);
  EXPECT_EQ(crbtype::isunsetitemref, 1);
  crbtype::isunsetitemref = 0;
}

TEST(CrbRow, TestnonullAndDefaults) {
  auto r = rowof(makedef({{kInteger, 0, 0, 3}, {kCharacter, 0, 20, 2}, {kCharacter, 0, 20, 0}}));
  EXPECT_TRUE(r->hasnotnull());
  EXPECT_FALSE(r->testnonull());
  fldval got;
  r->getfval(2, 127, 255, got);
  EXPECT_TRUE(got.isnull());
  r->getfval(3, 127, 255, got);
  EXPECT_EQ(got.getkind(), fvEmpty);
  r->setlong(1, 5);
  EXPECT_TRUE(r->testnonull());
  // Packed fields are judged by their items.
  r->recunset(0, 0);
  r->recset(1);
  EXPECT_TRUE(r->testnonull());
  bytes nullfirst{0x00, 0x44, 0xE0};
  r->setrec(nullfirst.data(), 3, 0);
  r->recset(1);
  EXPECT_FALSE(r->testnonull());
}

TEST(CrbRow, GetftypGivesTheDefinitionsLength) {
  auto r = rowof(makedef({{kCharacter, 0, 40, 0}, {kInteger, 0, 0, 0}}));
  locptype loc;
  finfotype info;
  r->getftyp(loc, 1, info, 1);
  EXPECT_EQ(info.type, kCharacter);
  EXPECT_EQ(info.length, 40);
  r->getftyp(loc, 2, info, 1);
  EXPECT_EQ(info.type, kInteger);
  EXPECT_EQ(info.length, 0);
  r->getftyp(loc, 3, info, 1);
  EXPECT_EQ(info.type, kBinary);
  EXPECT_EQ(r->getfldmaxlen(1), 40);
  EXPECT_EQ(r->getfldmaxlen(9), 0);
}

TEST(CrbRow, HashValues) {
  auto r = rowof(makedef({{kNumber, 0, 0, 0}}));
  locptype loc;
  // A client's settings apart from the program's own client.
  struct settings : clientsettings {
  } client;
  fldval v;
  v.setlong(35);
  EXPECT_TRUE(r->puthashval(&client, loc, 114, v));
  EXPECT_EQ(client.getsigdigits(), 20);
  v.setlong(-35);
  EXPECT_TRUE(r->puthashval(&client, loc, 114, v));
  EXPECT_EQ(client.getsigdigits(), -20);
  fldval got;
  EXPECT_TRUE(r->gethashval(&client, loc, 114, 127, 255, got));
  EXPECT_EQ(got.getlong(), -20);
  fldval num;
  num.setnum(99.5, 1);
  EXPECT_TRUE(r->puthashval(&client, loc, 116, num));
  num.setnum(100, 0);
  EXPECT_TRUE(r->puthashval(&client, loc, 116, num));
  EXPECT_TRUE(r->gethashval(&client, loc, 116, 127, 255, got));
  double h = 0;
  short hdp = 0;
  got.getnum(h, hdp);
  EXPECT_DOUBLE_EQ(h, 99.5);
  fldval yes;
  yes.setbool(kBoolTrue, 0);
  EXPECT_TRUE(r->puthashval(&client, loc, 115, yes));
  EXPECT_EQ(client.getshort2(), 1);
  EXPECT_TRUE(r->gethashval(&client, loc, 115, 127, 255, got));
  EXPECT_EQ(got.getbool(), kBoolTrue);
  EXPECT_FALSE(r->gethashval(&client, loc, 64, 127, 255, got));
  EXPECT_FALSE(r->gethashval(&client, loc, 235, 127, 255, got));
  EXPECT_FALSE(r->puthashval(&client, loc, 66, v));
  EXPECT_TRUE(r->gethashval(&client, loc, 113, 127, 255, got));
  double x = 0;
  short dp = 0;
  got.getnum(x, dp);
  EXPECT_DOUBLE_EQ(x, 3.141592653589793);
  EXPECT_EQ(got.getsubtype(), 15);
  EXPECT_TRUE(r->gethashval(&client, loc, 126, 127, 255, got));
  EXPECT_TRUE(got.isnull());
  EXPECT_EQ(r->sethashdp(124, 1), kFloatdp);
  EXPECT_EQ(r->sethashdp(103, 1), 2);
  crbfld f;
  r->getCrbFld(1, f);
  EXPECT_EQ(f.subtype, 2);
  finfotype info;
  r->getrdef()->getfinfo(1, info);
  EXPECT_EQ(info.subtype, 2);
}

TEST(CrbRow, KeptListIsWrittenAsItsRegistryNumber) {
  auto r = rowof(makedef({{kList, 0, 0, 0}}));
  r->setkeeplistrefs(1);
  short err = 0;
  auto* list = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  ASSERT_EQ(err, 0);
  int32_t n = 0;
  ASSERT_EQ(list->insline(n), 0);
  fldval v;
  v.setlist(list, 1, 0);
  r->putfval(1, v);
  r->recunset(0, 0);
  const bytes rec = recof(*r);
  ASSERT_EQ(rec.size(), 8u);
  EXPECT_EQ(rec[1], 0xE0 | dftList);
  EXPECT_EQ(rec[2], 0x00);
  const int32_t id = rec[3] << 24 | rec[4] << 16 | rec[5] << 8 | rec[6];
  EXPECT_EQ(id, list->ident());
  EXPECT_TRUE(r->holdslistrefs());
  // The record now owns the list; the row that wrote it reads it back.
  r->recset(1);
  fldval got;
  r->getfval(1, 127, 255, got, 1);
  EXPECT_EQ(got.getlist(0, 1, 0), list);
  // The same bytes given to another row name no list: a number from outside
  // could name any live list, so it is never followed there.
  auto back = rowof(makedef({{kList, 0, 0, 0}}));
  back->setrec(rec.data(), static_cast<int32_t>(rec.size()), 0);
  back->recset(1);
  fldval foreign;
  back->getfval(1, 127, 255, foreign, 1);
  EXPECT_EQ(foreign.getlist(0, 1, 0), nullptr);
  EXPECT_TRUE(back->dodftlistptr(1, 0, 0, 0));
  EXPECT_TRUE(lsttype::isvalid(list));
  // Destroying through the record that holds it frees it.
  EXPECT_TRUE(r->dodftlistptr(1, 0, 0, 0));
  EXPECT_FALSE(lsttype::isvalid(list));
}

TEST(CrbRow, EmptyValueIntoAListFieldClearsTheList) {
  auto r = rowof(makedef({{kList, 0, 0, 0}}));
  short err = 0;
  auto* list = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  int32_t n = 0;
  list->insline(n);
  list->insline(n);
  fldval v;
  v.setlist(list, 1, 0);
  r->putfval(1, v);
  fldval empty;
  r->putfval(1, empty);
  fldval* held = nullptr;
  r->getfvalp(1, held, 0);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->getlist(0, 1, 0), list);
  EXPECT_EQ(list->linecnt(), 0);
}

// A list of one integer column holding the given values, current line
// `current`, made a row when `row` is set (a row keeps the current line).
lsttype* intlist(std::initializer_list<int32_t> values, int32_t current, bool row) {
  short err = 0;
  auto* list = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  EXPECT_EQ(err, 0);
  finfotype integer;
  integer.type = kInteger;
  EXPECT_EQ(list->addcol(1, integer, nullptr), 1);
  for (int32_t x : values) {
    int32_t n = 0;
    EXPECT_EQ(list->insline(n), 0);
    fldval cell;
    cell.setlong(x);
    list->putcval(n, 1, cell);
  }
  list->setcurline(current);
  if (row) list->setrow(1);
  return list;
}

TEST(CrbRow, ListAndRowFieldsTakeTheirOwnFormOfAStoredListOrRow) {
  // Field 1 holds a list, field 2 a row (list subtype 1), field 3 a row
  // declared with the row type of variables.
  struct Case {
    const char* what;
    short field;
    bool sourcerow;
    std::initializer_list<int32_t> values;
    int32_t current;
    int32_t lines;  // lines of the stored value
    int32_t first;  // its line 1, column 1
  };
  const Case cases[] = {
      {"row into list", 1, true, {7}, 1, 1, 7},
      {"list into row keeps the current line", 2, false, {1, 2, 3}, 2, 1, 2},
      {"list into list", 1, false, {4, 5}, 1, 2, 4},
      {"row into row", 2, true, {6}, 1, 1, 6},
      {"list into a declared row", 3, false, {8, 9}, 2, 1, 9},
      {"row into a declared row", 3, true, {5}, 1, 1, 5},
  };
  for (const Case& c : cases) {
    auto r = rowof(makedef({{kList, 0, 0, 0}, {kList, 1, 0, 0}, {kRow, 0, 0, 0}}));
    lsttype* source = intlist(c.values, c.current, c.sourcerow);
    const int32_t sourcelines = source->linecnt();
    fldval v;
    v.setlist(source, 1, c.sourcerow);
    // The value borrows the source, as a variable's value read for a store.
    fldval borrowed = v;
    r->putfval(c.field, borrowed, 0, 1);
    fldval* held = nullptr;
    r->getfvalp(c.field, held, 0);
    ASSERT_NE(held, nullptr) << c.what;
    lsttype* list = held->getlist(0, 1, 0);
    ASSERT_NE(list, nullptr) << c.what;
    EXPECT_EQ(list->isrow(), c.field >= 2) << c.what;
    EXPECT_EQ(list->linecnt(), c.lines) << c.what;
    fldval cell;
    list->getcval(1, 1, kInteger, 0, cell);
    EXPECT_EQ(cell.getlong(), c.first) << c.what;
    // The variable it came from keeps its own form.
    EXPECT_EQ(source->isrow(), c.sourcerow) << c.what;
    EXPECT_EQ(source->linecnt(), sourcelines) << c.what;
  }
}

TEST(CrbRow, LongBinaryIsReadCutToTheDefinitionAndNeverWrittenBack) {
  auto r = rowof(makedef({{kBinary, 0, 10, 0}, {kInteger, 0, 0, 0}}));
  bytes rec{0x00, 0x8C, 50};
  for (int k = 0; k < 50; k++) rec.push_back(static_cast<uchar>(k));
  rec.insert(rec.end(), {0x67, 0x05, 0xE0});
  r->setrec(rec.data(), static_cast<int32_t>(rec.size()), 0);
  r->recset(1);
  fldval got;
  r->getfval(1, 127, 255, got);
  EXPECT_EQ(got.getbinlen(), 10);
  EXPECT_TRUE(r->istruncated(1));
  // Even when the row is packed after a change elsewhere, the 50 bytes stay.
  r->setlong(2, 6);
  fldval* p = nullptr;
  r->getfvalp(1, p, 1);
  r->recunset(0, 0);
  bytes want = rec;
  want[want.size() - 2] = 0x06;
  EXPECT_EQ(recof(*r), want);
}

TEST(CrbRow, ChangeFlags) {
  auto r = rowof(makedef({{kInteger, 0, 0, 0}, {kInteger, 0, 0, 0}}));
  EXPECT_FALSE(r->isalt(0));
  EXPECT_FALSE(r->checkalt());
  fldval* p = nullptr;
  r->getfvalp(1, p, 0);
  EXPECT_FALSE(r->isalt(1));
  r->getfvalp(1, p, 1);
  EXPECT_TRUE(r->isalt(1));
  EXPECT_TRUE(r->isalt(0));
  EXPECT_TRUE(r->checkalt());
  r->clearalt(1);
  EXPECT_FALSE(r->isalt(1));
  r->clearalt(0);
  EXPECT_FALSE(r->isalt(0));
  r->setalt(2);
  EXPECT_TRUE(r->isalt(2));
  EXPECT_TRUE(r->isalt(0));
  EXPECT_FALSE(r->isalt(3));
  r->clearallalt();
  EXPECT_FALSE(r->isalt(0));
  EXPECT_TRUE(r->isalt(2));  // the fields keep their own flags
  // A row held in a field that changed makes this row changed.
  auto inner = rowof(makedef({{kInteger, 0, 0, 0}}));
  auto outer = rowof(makedef({{fftRowBuffer, 0, 0, 0}}));
  fldval held;
  held.setcrbptr(inner.get(), 0);
  outer->putfval(1, held);
  outer->clearallalt();
  EXPECT_FALSE(outer->checkalt());
  fldval* slot = nullptr;
  outer->getfvalp(1, slot, 0);
  ASSERT_NE(slot, nullptr);
  crbtype* own = slot->getcrbptr(0);  // the field's own copy of the row
  ASSERT_NE(own, nullptr);
  own->setlong(1, 3);
  EXPECT_TRUE(outer->checkalt());
  outer->clearallalt();
  EXPECT_FALSE(outer->checkalt());
}

namespace {

// What a row shows of itself: its record bytes and every field's value in
// its own type (kind, type, null, text), and its change flags.
std::vector<std::string> rowview(crbtype& row, short fields) {
  std::vector<std::string> out;
  const bytes rec = recof(row);
  out.emplace_back(rec.begin(), rec.end());
  for (short i = 1; i <= fields; i++) {
    fldval v;
    row.getfval(i, 127, 255, v);
    str255 t;
    v.getchar(t, 0);
    out.push_back(std::to_string(v.getkind()) + "/" + std::to_string(v.gettype()) + "/" +
                  std::to_string(v.isnull()) + "/" + std::to_string(row.isalt(i)) + "/" + std::string(t.view()));
  }
  out.push_back(std::to_string(row.hasnotnull()) + std::to_string(row.isalt(0)));
  return out;
}

// Field i of rows a and b holds the same number, bit for bit, with the same
// places and subtype, and both rows bear the same change marks and null
// state for it.
void expectsamenumber(crbtype& a, crbtype& b, short i, const std::string& what) {
  fldval av;
  fldval bv;
  a.getfval(i, 127, 255, av);
  b.getfval(i, 127, 255, bv);
  double ax = 0;
  double bx = 0;
  short adp = 0;
  short bdp = 0;
  av.getnum(ax, adp);
  bv.getnum(bx, bdp);
  EXPECT_EQ(std::memcmp(&ax, &bx, sizeof ax), 0) << what << ": " << ax << " against " << bx;
  EXPECT_EQ(adp, bdp) << what;
  EXPECT_EQ(av.getsubtype(), bv.getsubtype()) << what;
  crbfld af;
  crbfld bf;
  a.getCrbFld(i, af);
  b.getCrbFld(i, bf);
  EXPECT_EQ(af.flags, bf.flags) << what;
  EXPECT_EQ(a.isalt(0), b.isalt(0)) << what;
  EXPECT_EQ(a.hasnotnull(), b.hasnotnull()) << what;
}

}  // namespace

// A number stored by a caller holding the field's descriptor is stored as
// the row's own store of it stores it: the same answer as putnumber by
// number, and, where it goes in, the same value, places, flags and record as
// putfval gives, for fields of every kind of places and fields of other
// types, which do not take it.
TEST(CrbRow, NumberStoredThroughItsDescriptorIsStoredAsPutfvalStoresIt) {
  const std::initializer_list<fielddef> fields = {{kNumber, 0, 0, 0},
                                                  {kNumber, 2, 0, 0},
                                                  {kNumber, kFloatdp, 0, 0},
                                                  {kInteger, 0, 0, 0},
                                                  {kCharacter, 0, 10, 0}};
  const struct {
    double x;
    short dp;
  } values[] = {{2.5, 1},  {-2.5, 0},       {3.14159, 255}, {-0.0, 0}, {7, 3},
                {1e17, 0}, {-1.005, kFloatdp}, {0.125, 2},  {123456789.987654, 5}};
  for (short i = 1; i <= 5; i++) {
    for (const auto& v : values) {
      auto held = rowof(makedef(fields));
      auto bynumber = rowof(makedef(fields));
      auto general = rowof(makedef(fields));
      const std::string what = std::to_string(i) + " " + std::to_string(v.x) + "/" + std::to_string(v.dp);
      const std::vector<std::string> before = rowview(*held, 5);
      crbfld* f = held->fld(i);
      ASSERT_NE(f, nullptr);
      const bool went = held->putnumber(*f, i, v.x, v.dp);
      ASSERT_EQ(went, bynumber->putnumber(i, v.x, v.dp)) << what;
      if (!went) {
        EXPECT_EQ(rowview(*held, 5), before) << what << ": nothing is stored";
        continue;
      }
      EXPECT_LE(i, 3) << what << ": only a number field takes it";
      fldval n;
      n.setnum(v.x, v.dp);
      general->putfval(i, n);
      EXPECT_EQ(rowview(*held, 5), rowview(*general, 5)) << what;
      EXPECT_EQ(rowview(*bynumber, 5), rowview(*general, 5)) << what;
      expectsamenumber(*held, *general, i, what);
    }
  }
}

// The quick store of a number over whatever the field held before (never
// set, null, empty, a number of other places, an integer, a number already
// stored, with the row's change marks cleared or not) leaves the row as
// putfval leaves it: the same record, value bits, places, null state and
// change marks, over fields of every kind of places and default mode and
// values at the rounding edges.
TEST(CrbRow, NumberStoredOverAnyEarlierValueIsStoredAsPutfvalStoresIt) {
  const std::initializer_list<fielddef> fields = {{kNumber, 0, 0, 0},
                                                  {kNumber, 2, 0, 0},
                                                  {kNumber, 5, 0, crbfld::kNoNulls},
                                                  {kNumber, kFloatdp, 0, 0},
                                                  {kNumber, 0, 0, crbfld::kEmptyIsNull},
                                                  {kNumber, 2, 0, crbfld::kEmptyIsNull}};
  constexpr short kFields = 6;
  enum earlier { kNever, kNull, kEmpty, kNumberOfOther, kIntegerValue, kSameShape };
  const struct {
    earlier what;
    bool clearmarks;
  } befores[] = {{kNever, false},        {kNull, false},        {kNull, true},
                 {kEmpty, false},        {kEmpty, true},        {kNumberOfOther, true},
                 {kIntegerValue, false}, {kSameShape, false},   {kSameShape, true}};
  const struct {
    double x;
    short dp;
  } values[] = {{2.5, 1},         {-2.5, 0},          {0.005, 3},       {1.005, kFloatdp}, {-0.0, 0},
                {0.0, 2},         {4503599627370497.0, 0}, {1e17, 0}, {-999999.995, 3}, {0.125, 255},
                {123456.7890123, 7}, {-7.0, 0}};
  const auto prepare = [&](crbtype& row, earlier what, bool clearmarks) {
    for (short i = 1; i <= kFields; i++) {
      fldval v;
      switch (what) {
        case kNever: continue;
        case kNull: v.setnull(kNumber, 0); break;
        case kEmpty: v.setempty(kNumber, 0); break;
        case kNumberOfOther: v.setnum(3.75, 2); break;
        case kIntegerValue: v.setlong(-12); break;
        case kSameShape: ASSERT_TRUE(row.putnumber(i, 41.0, 0)); continue;
      }
      row.putfval(i, v);
    }
    if (clearmarks) row.clearallalt();
  };
  for (const auto& b : befores) {
    for (short i = 1; i <= kFields; i++) {
      for (const auto& v : values) {
        auto quick = rowof(makedef(fields));
        auto general = rowof(makedef(fields));
        prepare(*quick, b.what, b.clearmarks);
        prepare(*general, b.what, b.clearmarks);
        const std::string what = "earlier " + std::to_string(b.what) + (b.clearmarks ? " unmarked" : "") +
                                 ", field " + std::to_string(i) + ", " + std::to_string(v.x) + "/" +
                                 std::to_string(v.dp);
        ASSERT_EQ(rowview(*quick, kFields), rowview(*general, kFields)) << what << ": the same start";
        crbfld* f = quick->fld(i);
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(quick->putnumber(*f, i, v.x, v.dp)) << what;
        fldval n;
        n.setnum(v.x, v.dp);
        general->putfval(i, n);
        EXPECT_EQ(rowview(*quick, kFields), rowview(*general, kFields)) << what;
        expectsamenumber(*quick, *general, i, what);
      }
    }
  }
}

// A plain read of a field answers nothing where a read in the field's own
// type does more than copy (a field never set, and fields read through a
// chain, a sequence or an object, whatever they hold), a set number field
// as it lies, and wherever it answers, the value that read copies.
TEST(CrbRow, APlainReadAnswersWhatAReadOfItsOwnTypeCopies) {
  const std::initializer_list<fielddef> fields = {{kNumber, 0, 0, 0},  {kNumber, 2, 0, 0},    {kNumber, kFloatdp, 0, 0},
                                                  {kInteger, 0, 0, 0}, {kCharacter, 0, 10, 0}, {kBoolean, 0, 0, 0},
                                                  {kDate, 0, 0, 0},    {kSequence, 0, 0, 0},   {kList, 0, 0, 0},
                                                  {kFieldreference, 0, 0, 0}};
  const short count = static_cast<short>(fields.size());
  for (const bool set : {false, true}) {
    auto row = rowof(makedef(fields));
    if (set) {
      for (short i = 1; i <= count; i++) {
        fldval n;
        n.setnum(7.25, 2);
        row->putfval(i, n);
      }
    }
    for (short i = 1; i <= count; i++) {
      const ffttype type = fields.begin()[i - 1].type;
      const std::string what = std::to_string(type) + (set ? " set" : " as made");
      const fldval* plain = row->plainval(i);
      if (!set || type == kSequence || type == kList || type == kFieldreference) {
        EXPECT_EQ(plain, nullptr) << what;
        continue;
      }
      if (type == kNumber) {
        ASSERT_NE(plain, nullptr) << what;
      }
      if (!plain) continue;
      fldval read;
      row->getfval(i, 127, 255, read);
      fldval seen(*plain);
      EXPECT_EQ(seen.gettype(), read.gettype()) << what;
      EXPECT_EQ(seen.getsubtype(), read.getsubtype()) << what;
      EXPECT_EQ(seen.getkind(), read.getkind()) << what;
      str255 a;
      str255 b;
      seen.getchar(a, 0);
      read.getchar(b, 0);
      EXPECT_EQ(std::string(a.view()), std::string(b.view())) << what;
    }
    EXPECT_EQ(row->plainval(0), nullptr);
    EXPECT_EQ(row->plainval(static_cast<short>(count + 1)), nullptr);
  }
}

// A renewed row is a new row over the same definition: the values, flags and
// record of one just made, and a registry number of its own (the old one
// names no row, and the count of ended rows moves). A row bound to anything
// or owning its definition is left as it is.
TEST(CrbRow, RenewedRowIsANewRowOverTheSameDefinition) {
  std::unique_ptr<rdeftype> def(
      makedef({{kInteger, 0, 0, 3}, {kCharacter, 0, 20, 2}, {kNumber, 2, 0, 0}, {kCharacter, 0, 20, 0}}));
  short err = 1;
  crbtype fresh(def.get(), 0, 0, err);
  ASSERT_EQ(err, 0);
  crbtype used(def.get(), 0, 0, err);
  ASSERT_EQ(err, 0);
  const auto blank = rowview(fresh, 4);
  used.setlong(1, 5);
  fldval text;
  text.setchar(str255("a longer text value", kCsetNative), 0);
  used.putfval(2, text);
  fldval n;
  n.setnum(7.125, 3);
  used.putfval(3, n);
  used.recunset(0, 0);
  used.recset(1);
  used.putfval(4, text);
  ASSERT_NE(rowview(used, 4), blank);
  const int32_t old = used.ident();
  const uint64_t ended = crbtype::endedcount();
  ASSERT_TRUE(used.renew());
  EXPECT_EQ(rowview(used, 4), blank);
  // The values the row holds, not only what a read of them gives: a text
  // the row owned before is let go of, and nothing of it stays behind.
  for (short i = 1; i <= 4; i++) {
    const fldval* now = used.rawval(i);
    const fldval* made = fresh.rawval(i);
    ASSERT_TRUE(now && made);
    EXPECT_EQ(now->getkind(), made->getkind()) << i;
    EXPECT_EQ(now->gettype(), made->gettype()) << i;
    EXPECT_EQ(now->getsubtype(), made->getsubtype()) << i;
    EXPECT_EQ(now->getcset(), made->getcset()) << i;
    EXPECT_EQ(now->ismine(), made->ismine()) << i;
    // The field's descriptor too: its item offset, packed state and flags
    // (the set and altered marks gone, the default mode kept).
    const crbfld* was = used.fld(i);
    const crbfld* as = fresh.fld(i);
    ASSERT_TRUE(was && as);
    EXPECT_EQ(was->owner, &used) << i;
    EXPECT_EQ(was->itemoffset, as->itemoffset) << i;
    EXPECT_EQ(was->type, as->type) << i;
    EXPECT_EQ(was->subtype, as->subtype) << i;
    EXPECT_EQ(was->packed, as->packed) << i;
    EXPECT_EQ(was->flags, as->flags) << i;
  }
  EXPECT_NE(used.ident(), old);
  EXPECT_EQ(crbtype::fromident(old), nullptr);
  EXPECT_EQ(crbtype::fromident(used.ident()), &used);
  EXPECT_TRUE(crbtype::isvalid(&used));
  EXPECT_GT(crbtype::endedcount(), ended);
  // Values stored after the renewal behave as in a new row.
  used.setlong(1, 9);
  fresh.setlong(1, 9);
  EXPECT_EQ(rowview(used, 4), rowview(fresh, 4));

  auto owning = rowof(makedef({{kInteger, 0, 0, 0}}));
  owning->setlong(1, 4);
  const int32_t id = owning->ident();
  EXPECT_FALSE(owning->renew());
  EXPECT_EQ(owning->ident(), id);
  EXPECT_EQ(owning->getlong(1), 4);
}

// A row renewed once is renewed again without each of its bindings asked
// one by one while none was written since: whatever binds it after a
// renewal (or after the row was renewed with it and set free again) is
// still refused, as a row that was never renewed refuses it, and the row
// is renewed again once it is set free. Other rows' bindings change
// nothing of its own.
TEST(CrbRow, ARowRenewedBeforeRefusesWhatBindsItSince) {
  std::unique_ptr<rdeftype> def(makedef({{kInteger, 0, 0, 0}, {kNumber, 2, 0, 0}}));
  // Stand-ins for the objects a row is bound to: a renewal only asks
  // whether the row names one, and each is taken away before the row ends.
  char standin = 0;
  auto* trans = reinterpret_cast<tqtrans*>(&standin);
  auto* chan = reinterpret_cast<tqchan*>(&standin);
  auto* entries = reinterpret_cast<crbind*>(&standin);
  auto* form = reinterpret_cast<superinst*>(&standin);
  // An empty record in a block of its own, for a row to take or to view.
  const auto emptyrecord = [] {
    handle h;
    h.alloc(16);
    h.data()[0] = 0;
    h.data()[1] = 0xE0;
    h.setused(2);
    return h;
  };
  handle viewed = emptyrecord();
  short err = 1;
  crbtype bound(def.get(), 0, 0, err);
  ASSERT_EQ(err, 0);
  bound.setneedsreorg(1);
  struct binding {
    const char* what;
    std::function<void(crbtype&)> bind;
    std::function<void(crbtype&)> release;
  };
  const std::vector<binding> bindings{
      {"a transaction", [&](crbtype& r) { r.settrans(trans); }, [](crbtype& r) { r.settrans(nullptr); }},
      {"a channel", [&](crbtype& r) { r.setchan(chan); }, [](crbtype& r) { r.setchan(nullptr); }},
      {"index entries", [&](crbtype& r) { r.setindexes(entries); }, [](crbtype& r) { r.setindexes(nullptr); }},
      {"a reorganisation due", [](crbtype& r) { r.setneedsreorg(1); }, [](crbtype& r) { r.setneedsreorg(0); }},
      {"list references kept", [](crbtype& r) { r.setkeeplistrefs(1); }, [](crbtype& r) { r.setkeeplistrefs(0); }},
      {"list references held", [](crbtype& r) { r.setholdslistrefs(1); },
       [](crbtype& r) { r.setholdslistrefs(0); }},
      {"a remote form", [&](crbtype& r) { r.setRemoteForm(form, 3); }, [](crbtype& r) { r.setRemoteForm(nullptr, 0); }},
      {"its definition owned", [&](crbtype& r) { r.adoptcopy(def.get(), 1); },
       [&](crbtype& r) { r.adoptcopy(def.get(), 0); }},
      {"the fixed layout",
       [](crbtype& r) {
         r.setisflen(1);
         r.initrec(1);
       },
       [](crbtype& r) { r.rdefchanged(); }},
      {"a record it does not own", [&](crbtype& r) { r.setrec(viewed, 0, 0); },
       [&](crbtype& r) {
         handle own = emptyrecord();
         r.setrec(own, 1, 0);
       }},
      {"exchanged with a bound row", [&](crbtype& r) { r.swapcrb(&bound); }, [&](crbtype& r) { r.swapcrb(&bound); }},
      {"a copy of a bound row", [&](crbtype& r) { r.dup(&bound, 1); }, [](crbtype& r) { r.setneedsreorg(0); }},
  };
  for (const binding& b : bindings) {
    crbtype row(def.get(), 0, 0, err);
    ASSERT_EQ(err, 0);
    crbtype other(def.get(), 0, 0, err);
    ASSERT_EQ(err, 0);
    // Never renewed, then renewed before, then renewed before with it.
    for (int turn = 0; turn < 3; ++turn) {
      if (turn > 0) {
        ASSERT_TRUE(row.renew()) << b.what << " " << turn;
      }
      row.setlong(1, 7);
      b.bind(row);
      const int32_t ident = row.ident();
      const int32_t held = row.getlong(1);
      EXPECT_FALSE(row.renew()) << b.what << " " << turn;
      EXPECT_EQ(row.ident(), ident) << b.what << " " << turn;
      EXPECT_EQ(row.getlong(1), held) << b.what << " " << turn;
      b.release(row);
      ASSERT_TRUE(row.renew()) << b.what << " " << turn;
      EXPECT_EQ(row.getlong(1), 0) << b.what << " " << turn;
    }
    // Another row bound and set free in between leaves this one renewable.
    ASSERT_TRUE(row.renew());
    b.bind(other);
    b.release(other);
    EXPECT_TRUE(row.renew()) << b.what;
  }
  bound.setneedsreorg(0);
  viewed.alloc(0);
}

// Every member of each field's descriptor and value that a renewal sets,
// with the row's own flags and record.
std::vector<std::string> cellsof(crbtype& row) {
  std::vector<std::string> out;
  const bytes rec = recof(row);
  out.emplace_back(rec.begin(), rec.end());
  out.push_back(std::to_string(row.fcnt()) + "/" + std::to_string(row.hasnotnull()) + "/" +
                std::to_string(row.isalt(0)) + "/" + std::to_string(row.applyinit()));
  for (short i = 1; i <= row.fcnt(); i++) {
    const crbfld* f = row.fld(i);
    const fldval* v = row.rawval(i);
    if (!f || !v) {
      out.push_back("missing " + std::to_string(i));
      continue;
    }
    out.push_back(std::to_string(i) + ": " + std::to_string(f->owner == &row) + " " + std::to_string(f->itemoffset) +
                  " " + std::to_string(f->type) + " " + std::to_string(f->subtype) + " " +
                  std::to_string(f->packed) + " " + std::to_string(f->flags) + " | " +
                  std::to_string(v->getkind()) + " " + std::to_string(v->gettype()) + " " +
                  std::to_string(v->getsubtype()) + " " + std::to_string(v->getcset()) + " " +
                  std::to_string(v->ismine()) + " " + std::to_string(v->isext()));
  }
  return out;
}

// A row made a copy of another over a row that held values and a record of
// its own (of the same number of fields, whose arrays the copy makes new in
// place, or of another) holds what the copy made into a new row holds,
// with the values copied or not, and so it stays through an empty record
// and a value stored after.
TEST(CrbRow, ACopyIntoAUsedRowIsTheCopyANewRowTakes) {
  const std::initializer_list<fielddef> layout{{kInteger, 0, 0, 3}, {kCharacter, 0, 20, 2}, {kNumber, 2, 0, 0}};
  std::unique_ptr<rdeftype> def(makedef(layout));
  std::unique_ptr<rdeftype> same(makedef({{kCharacter, 0, 30, 0}, {kInteger, 0, 0, 1}, {kBoolean, 0, 0, 0}}));
  std::unique_ptr<rdeftype> other(makedef({{kCharacter, 0, 30, 0}}));
  short err = 1;
  crbtype source(def.get(), 0, 0, err);
  ASSERT_EQ(err, 0);
  source.setlong(1, 11);
  fldval text;
  text.setchar(str255("a text the source holds", kCsetNative), 0);
  source.putfval(2, text);
  source.recunset(0, 0);
  source.recset(1);
  fldval n;
  n.setnum(3.25, 2);
  source.putfval(3, n);
  for (rdeftype* was : {same.get(), other.get()}) {
    for (uchar values : {uchar{0}, uchar{1}}) {
      SCOPED_TRACE(testing::Message() << (was == same.get() ? "same count" : "other count") << " values "
                                      << int{values});
      crbtype used(was, 0, 0, err);
      ASSERT_EQ(err, 0);
      fldval held;
      held.setchar(str255("what the used row held before", kCsetNative), 0);
      used.putfval(1, held);
      used.recunset(0, 0);
      used.recset(1);
      used.putfval(1, held);
      // The row's own mark of a change is not the copy's to set (a row
      // made new has none): it stays as the row had it.
      used.setaltered(0);
      crbtype made(err);
      ASSERT_EQ(used.dup(&source, values), 0);
      ASSERT_EQ(made.dup(&source, values), 0);
      EXPECT_EQ(cellsof(used), cellsof(made));
      EXPECT_EQ(rowview(used, 3), rowview(made, 3));
      used.recset(0);
      made.recset(0);
      EXPECT_EQ(cellsof(used), cellsof(made));
      used.putfval(2, text);
      made.putfval(2, text);
      used.recunset(0, 0);
      made.recunset(0, 0);
      EXPECT_EQ(cellsof(used), cellsof(made));
    }
  }
  // The source is as it was.
  EXPECT_EQ(source.getlong(1), 11);
}

// A row renewed again and again is each time what a new row over its
// definition is, also when what its fields held or how they are laid out
// changed between renewals (a field's type, subtype or default mode changed
// in place, or the arrays exchanged with a row of other types): nothing of
// an earlier renewal or of the values held since stays behind.
TEST(CrbRow, ARowRenewedAgainIsANewRowWhateverChangedBetween) {
  const std::initializer_list<fielddef> layout{{kInteger, 0, 0, 3}, {kCharacter, 0, 20, 2}, {kNumber, 2, 0, 0},
                                               {kList, 0, 0, 0},    {kBoolean, 0, 0, 1},    {kCharacter, 0, 20, 0},
                                               {kDate, 0, 0, 2}};
  // Seven fields of other types and modes, to exchange arrays with.
  const std::initializer_list<fielddef> other{{kCharacter, 0, 20, 0}, {kInteger, 0, 0, 0}, {kNumber, 4, 0, 2},
                                              {kBoolean, 0, 0, 3},    {kList, 0, 0, 0},    {kNumber, 0, 0, 1},
                                              {kInteger, 32, 0, 0}};
  fldval text;
  text.setchar(str255("a longer text value", kCsetNative), 0);
  struct change {
    const char* what;
    std::function<void(crbtype&, crbtype&, rdeftype&)> act;
  };
  const std::vector<change> changes{
      {"nothing", [](crbtype&, crbtype&, rdeftype&) {}},
      {"values stored",
       [&](crbtype& row, crbtype&, rdeftype&) {
         row.setlong(1, 5);
         row.putfval(2, text);
         fldval n;
         n.setnum(7.125, 3);
         row.putfval(3, n);
         row.putfval(6, text);
       }},
      {"a list held",
       [](crbtype& row, crbtype&, rdeftype&) {
         fldval v;
         v.setlist(intlist({1, 2, 3}, 2, false), 1, 0);
         row.putfval(4, v);
       }},
      {"the record set from the values",
       [&](crbtype& row, crbtype&, rdeftype&) {
         row.putfval(2, text);
         row.setlong(1, 9);
         row.recunset(0, 0);
         row.recset(1);
       }},
      {"a number's places changed in place",
       [](crbtype& row, crbtype&, rdeftype&) { row.sethashdp(104, 3); }},
      {"types and modes taken from another definition",
       [](crbtype& row, crbtype&, rdeftype&) {
         std::unique_ptr<rdeftype> modes(makedef({{kInteger, 0, 0, 0}, {kCharacter, 0, 20, 1}, {kNumber, 5, 0, 2},
                                                  {kList, 0, 0, 2}, {kBoolean, 0, 0, 3}, {kCharacter, 0, 20, 3},
                                                  {kDate, 0, 0, 0}}));
         row.checktypes(modes.get());
       }},
      {"the arrays exchanged with a row of other types",
       [&](crbtype& row, crbtype& another, rdeftype&) {
         row.putfval(2, text);
         row.swapcrb(&another);
       }},
  };
  for (const change& c : changes) {
    std::unique_ptr<rdeftype> def(makedef(layout));
    std::unique_ptr<rdeftype> def2(makedef(other));
    short err = 1;
    crbtype row(def.get(), 0, 0, err);
    ASSERT_EQ(err, 0);
    crbtype another(def2.get(), 0, 0, err);
    ASSERT_EQ(err, 0);
    ASSERT_TRUE(row.renew()) << c.what;
    // Three times: a change made again to a row already renewed with it
    // (most change nothing the second time).
    for (int turn = 0; turn < 3; ++turn) {
      c.act(row, another, *def);
      ASSERT_TRUE(row.renew()) << c.what << " " << turn;
      crbtype fresh(row.getrdef(), 0, 0, err);
      ASSERT_EQ(err, 0);
      EXPECT_EQ(cellsof(row), cellsof(fresh)) << c.what << " " << turn;
      EXPECT_EQ(rowview(row, 7), rowview(fresh, 7)) << c.what << " " << turn;
    }
  }
}

// A row renewed again and again (on this thread or another) is found by its
// number now and by none of the numbers it had, as a row never renewed is
// found by its one number and a freed row by none; its number is the one
// the registry answers for it.
TEST(CrbRow, RenewedRowsAreFoundByTheirNumberNowOnly) {
  std::unique_ptr<rdeftype> def(makedef({{kInteger, 0, 0, 0}, {kCharacter, 0, 20, 0}}));
  short err = 1;
  crbtype kept(def.get(), 0, 0, err);
  ASSERT_EQ(err, 0);
  crbtype other(def.get(), 0, 0, err);
  ASSERT_EQ(err, 0);
  std::vector<int32_t> had{kept.ident()};
  for (int turn = 0; turn < 4; ++turn) {
    if (turn == 2) {
      std::thread renewer([&] { ASSERT_TRUE(kept.renew()); });
      renewer.join();
    } else {
      ASSERT_TRUE(kept.renew());
    }
    EXPECT_EQ(crbtype::fromident(kept.ident()), &kept) << turn;
    EXPECT_EQ(crbtype::liveident(&kept), kept.ident()) << turn;
    for (int32_t old : had) EXPECT_EQ(crbtype::fromident(old), nullptr) << turn << " " << old;
    EXPECT_EQ(std::count(had.begin(), had.end(), kept.ident()), 0) << "a number of its own";
    had.push_back(kept.ident());
  }
  EXPECT_EQ(crbtype::fromident(other.ident()), &other);
  int32_t freed = 0;
  {
    crbtype gone(def.get(), 0, 0, err);
    ASSERT_EQ(err, 0);
    ASSERT_TRUE(gone.renew());
    freed = gone.ident();
    EXPECT_EQ(crbtype::fromident(freed), &gone);
  }
  EXPECT_EQ(crbtype::fromident(freed), nullptr);
  EXPECT_EQ(crbtype::fromident(0), nullptr);
  EXPECT_TRUE(crbtype::isvalid(&kept));
}

// A thread that found a row valid answers again without the registry: the
// row must stop being valid as soon as it ends, whichever thread ends it,
// also when a new row takes its memory, and must stay valid while other
// rows end.
TEST(CrbRow, ARowFoundValidStaysSoOnlyUntilItEnds) {
  alignas(crbtype) unsigned char room[sizeof(crbtype)];
  short err = 0;
  auto* first = new (room) crbtype(makedef({{kCharacter, 0, 20, 0}}), 1, 0, err);
  ASSERT_EQ(err, 0);
  EXPECT_TRUE(crbtype::isvalid(first));
  EXPECT_TRUE(crbtype::isvalid(first));
  first->~crbtype();
  EXPECT_FALSE(crbtype::isvalid(first));

  // A new row in the same memory is valid; another row's end leaves it so.
  auto* second = new (room) crbtype(makedef({{kCharacter, 0, 20, 0}}), 1, 0, err);
  ASSERT_EQ(err, 0);
  ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
  EXPECT_TRUE(crbtype::isvalid(second));
  rowof(makedef({{kInteger, 0, 0, 0}})).reset();
  EXPECT_TRUE(crbtype::isvalid(second));

  // Ended by another thread after this one found it valid.
  std::thread([second] { second->~crbtype(); }).join();
  EXPECT_FALSE(crbtype::isvalid(second));

  // The value of a character field that its row keeps in the record reads
  // through the same test, before and after a row ends elsewhere.
  auto row = rowof(makedef({{kCharacter, 0, 20, 0}}));
  fldval text;
  text.setchar(str255("kept in the record", kCsetNative), 0);
  row->putfval(1, text);
  row->recunset(0, 0);
  row->recset(1);
  for (int pass = 0; pass < 2; ++pass) {
    fldval* v = nullptr;
    row->getfvalp(1, v, 0);
    ASSERT_NE(v, nullptr);
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    uchar cs = 0;
    v->getchar(p, n, lock, cs, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)), "kept in the record");
    rowof(makedef({{kInteger, 0, 0, 0}})).reset();
  }
}

namespace {

// Rows and lists an object of the program's own end still holds: it was set
// up before the process made its first row, so it ends after everything made
// later, as the application object ends after a fatal error.
constexpr int kHeldAtExit = 40;
constexpr int kMadeAtExit = 300;
std::vector<crbtype*> gHeldRows;
std::vector<lsttype*> gHeldLists;

void endheldrows() {
  for (crbtype* row : gHeldRows) delete row;
  for (lsttype* list : gHeldLists) delete list;
  // Rows made this late still take their place in the registry (enough of
  // them that it grows) and leave it.
  std::vector<crbtype*> late;
  for (int i = 0; i < kMadeAtExit; ++i) {
    short err = 0;
    late.push_back(new crbtype(err));
  }
  const bool alive = std::all_of(late.begin(), late.end(), [](crbtype* r) { return crbtype::isvalid(r); });
  for (crbtype* row : late) delete row;
  if (!alive || crbtype::isvalid(late.front())) std::_Exit(3);
}

void holdrowsuntiltheend() {
  std::atexit(endheldrows);
  for (int i = 0; i < kHeldAtExit; ++i) {
    short err = 0;
    gHeldRows.push_back(new crbtype(err));
    gHeldLists.push_back(new lsttype(listVariable, static_cast<crbtype*>(nullptr), err));
  }
  std::exit(0);
}

}  // namespace

// The registries of rows and lists outlive every row and list, even those
// ended after the program's static objects have begun to go: it used to
// write into a registry already freed (the heap was found corrupted at the
// end of a run stopped by a fatal error). In a process of its own, whose
// first row is made after the ending is set up.
TEST(CrbRow, RowsAndListsThatEndAfterTheStaticObjectsLeaveTheirRegistries) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(holdrowsuntiltheend(), ::testing::ExitedWithCode(0), "");
}
