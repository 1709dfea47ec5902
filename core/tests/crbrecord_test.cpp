#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/data/crbitem.h"
#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/data/dfttype.h"
#include "core/iface/dmvars.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"

// The stored record bytes of rows, compared byte for byte with fixed byte
// strings in both directions: what a row writes, and what it reads from
// bytes it is given.

namespace {

using bytes = std::vector<uchar>;

bytes recof(crbtype& row) {
  const uchar* p = row.recbytes();
  return bytes(p, p + row.getreclen());
}

// A row without definition whose fields 1..n have the given type.
std::unique_ptr<crbtype> row(short n, ffttype type = kBinary, uchar sub = 0) {
  short err = 1;
  auto r = std::make_unique<crbtype>(err);
  EXPECT_EQ(err, 0);
  r->extendfcnt(n);
  for (short i = 1; i <= r->fcnt(); i++) {
    crbfld f;
    r->getCrbFld(i, f);
    f.type = type;
    f.subtype = sub;
    r->setCrbFld(i, f);
  }
  return r;
}

// Loads record bytes into the row as its own and marks every field packed.
void load(crbtype& r, const bytes& b) {
  ASSERT_TRUE(r.setrec(b.data(), static_cast<int32_t>(b.size()), 0));
  r.recset(1);
}

// Writes a value into field i and packs the row.
void put(crbtype& r, short i, fldval& v) {
  r.putfval(i, v, 1, 1, 0);
  r.recunset(0, 0);
}

void putlong(crbtype& r, short i, int32_t x) {
  fldval v;
  v.setlong(x);
  put(r, i, v);
}

void putbytes(crbtype& r, short i, const bytes& data) {
  fldval v;
  v.setbinary(kBinary, data.data(), static_cast<int32_t>(data.size()), 0);
  put(r, i, v);
}

bytes readbytes(crbtype& r, short i) {
  fldval v;
  r.getfval(i, 127, 255, v, 1);
  uchar* p;
  int32_t n;
  hptrlock lock;
  v.getbinary(p, n, lock);
  return bytes(p, p + n);
}

// The record of the given items: no special fields, the end marker.
bytes record(const bytes& items) {
  bytes r{0x00};
  r.insert(r.end(), items.begin(), items.end());
  r.push_back(0xE0);
  return r;
}

// Field 1 as read back from record bytes alone by a row of n fields of the
// given type.
fldval readback(const bytes& rec, short n, ffttype type) {
  auto back = row(n, type);
  load(*back, rec);
  fldval v;
  back->getfval(1, 127, 255, v, 1);
  return v;
}

// A date of 3 May 2004, a time of midnight, or both.
datestamptype stamp(bool hasdate, bool hastime) {
  datestamptype d{};
  if (hasdate) {
    d.year = 2004;
    d.month = 5;
    d.day = 3;
    d.hasdate = 1;
  }
  if (hastime) {
    d.hour = 0;
    d.minute = 0;
    d.hastime = 1;
  }
  return d;
}

}  // namespace

TEST(CrbRecord, NewRowHoldsTheShortestRecord) {
  short err = 1;
  crbtype r(err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(recof(r), (bytes{0x00, 0xE0}));
  EXPECT_EQ(r.minreclen(0), 2);
  EXPECT_TRUE(r.rhanhasdata());
  EXPECT_EQ(r.maxreclen(0), 2);  // no definition
}

TEST(CrbRecord, FieldWrittenPastTheEndFillsTheGapWithRuns) {
  auto r = row(3);
  putlong(*r, 3, 200);
  EXPECT_EQ(recof(*r), (bytes{0x00, 0x00, 0x02, 0x67, 0xC8, 0xE0}));

  // A gap of 300 fields takes two runs, 255 and 45 fields.
  auto wide = row(301);
  putlong(*wide, 301, 1);
  EXPECT_EQ(recof(*wide), (bytes{0x00, 0x00, 0xFF, 0x00, 0x2D, 0xC7, 0xE0}));
  // Every field of the gap reads as not stored.
  short fresh = 0;
  crbtype again(fresh);
  load(again, recof(*wide));
  again.extendfcnt(301);
  EXPECT_EQ(again.libgetlong(301), 1);
  EXPECT_EQ(again.libgetlong(300), 0);
  fldval v;
  again.getfval(150, 127, 255, v, 1);
  EXPECT_EQ(v.getkind(), fvEmpty);
}

TEST(CrbRecord, WritingInsideARunSplitsIt) {
  // A run of four empty fields; field 2 is written.
  auto r = row(4);
  load(*r, {0x00, 0x20, 0x04, 0xE0});
  putlong(*r, 2, 5);
  EXPECT_EQ(recof(*r), (bytes{0x00, 0x20, 0x01, 0x67, 0x05, 0x20, 0x02, 0xE0}));

  // The first field of a run, and a run of one field.
  auto first = row(4);
  load(*first, {0x00, 0x40, 0x04, 0xE0});
  putlong(*first, 1, 1);
  EXPECT_EQ(recof(*first), (bytes{0x00, 0xC7, 0x40, 0x03, 0xE0}));
  auto single = row(4);
  load(*single, {0x00, 0x00, 0x01, 0x27, 0xE0});
  putlong(*single, 1, 300);
  EXPECT_EQ(recof(*single), (bytes{0x00, 0x71, 0x01, 0x2C, 0x27, 0xE0}));

  // The other fields keep reading what they held.
  fldval v;
  r->getfval(1, 127, 255, v, 1);
  EXPECT_EQ(v.getkind(), fvEmpty);
  EXPECT_EQ(r->libgetlong(2), 5);
}

TEST(CrbRecord, IntegersTakeTheShortestItem) {
  struct item {
    int32_t value;
    bytes stored;
  };
  const item cases[] = {
      {0, {0x27}},
      {1, {0xC7}},
      {200, {0x67, 0xC8}},
      {255, {0x67, 0xFF}},
      {256, {0x71, 0x01, 0x00}},
      {300, {0x71, 0x01, 0x2C}},
      {-1, {0x71, 0xFF, 0xFF}},
      {32767, {0x71, 0x7F, 0xFF}},
      {-32767, {0x71, 0x80, 0x01}},
      {-32768, {0x64, 0xFF, 0xFF, 0x80, 0x00}},
      {70000, {0x64, 0x00, 0x01, 0x11, 0x70}},
      {INT32_MIN, {0x64, 0x80, 0x00, 0x00, 0x00}},
  };
  for (const item& c : cases) {
    SCOPED_TRACE(c.value);
    auto r = row(1, kInteger);
    putlong(*r, 1, c.value);
    bytes want{0x00};
    want.insert(want.end(), c.stored.begin(), c.stored.end());
    want.push_back(0xE0);
    EXPECT_EQ(recof(*r), want);
    // Read back from the bytes alone.
    auto back = row(1, kInteger);
    load(*back, want);
    fldval v;
    back->getfval(1, 127, 255, v, 1);
    EXPECT_EQ(v.gettype(), kInteger);
    if (c.value == 0) {
      EXPECT_EQ(v.getkind(), fvEmpty);  // 0x27 reads back as an empty integer
    } else {
      EXPECT_EQ(v.getlong(), c.value);
    }
    EXPECT_EQ(back->libgetlong(1), c.value);
  }
}

TEST(CrbRecord, ShortIntegerFieldAlwaysUsesOneByte) {
  for (int32_t x : {0, 1, 77, 255}) {
    auto r = row(1, kInteger, 0x20);
    putlong(*r, 1, x);
    EXPECT_EQ(recof(*r), (bytes{0x00, 0x67, static_cast<uchar>(x), 0xE0}));
  }
}

TEST(CrbRecord, DatesChooseTheirStoredType) {
  struct item {
    datestamptype d;
    bytes stored;
  };
  const item cases[] = {
      {stamp(true, false), {0x68, 0x07, 0xD4, 0x05, 0x03}},
      {stamp(false, true), {0x69, 0x01, 0x00}},
      {stamp(true, true), {0x6A, 0x07, 0xD5, 0x05, 0x03, 0x01, 0x00, 0x01, 0x01}},
  };
  for (const item& c : cases) {
    auto r = row(1, kDate, 4);
    fldval v;
    v.setdate(c.d, 4);
    // Straight to the encoder: storing through putfval would first strip
    // the parts the field's date format does not show.
    r->valtorhan(1, *r->fld(1), v, 0, 0);
    bytes want{0x00};
    want.insert(want.end(), c.stored.begin(), c.stored.end());
    want.push_back(0xE0);
    EXPECT_EQ(recof(*r), want);
    auto back = row(1, kDate, 4);
    load(*back, want);
    fldval got;
    back->getfval(1, 127, 255, got, 1);
    ASSERT_EQ(got.gettype(), kDate);
    EXPECT_EQ(got.inldate().hasdate, c.d.hasdate);
    EXPECT_EQ(got.inldate().hastime, c.d.hastime);
    if (c.d.hasdate) {
      EXPECT_EQ(got.inldate().year, 2004);
    }
  }
}

TEST(CrbRecord, NumbersAreStoredAsEightByteDoubles) {
  // The item is the lead 0x63 and the double, least significant byte
  // first; a number written over an item of another size resizes it and
  // leaves the field after it as it was.
  struct item {
    double value;
    bytes stored;
  };
  const item cases[] = {
      {1.5, {0x63, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F}},
      {-0.25, {0x63, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD0, 0xBF}},
      {1e300, {0x63, 0x9C, 0x75, 0x00, 0x88, 0x3C, 0xE4, 0x37, 0x7E}},
  };
  for (const item& c : cases) {
    SCOPED_TRACE(c.value);
    for (const bytes& before : {bytes{}, bytes{0x67, 0x05}, c.stored}) {
      auto r = row(2, kNumber);
      bytes after = c.stored;
      if (!before.empty()) {
        bytes start = before;
        start.insert(start.end(), {0x67, 0x09});
        load(*r, record(start));
        after.insert(after.end(), {0x67, 0x09});
      }
      fldval v;
      v.setnum(c.value, 255);
      r->valtorhan(1, *r->fld(1), v, 0, 0);
      EXPECT_EQ(recof(*r), record(after));
      double x = 0;
      short dp = 0;
      readback(record(after), 2, kNumber).getnum(x, dp);
      EXPECT_EQ(x, c.value);
    }
  }
}

TEST(CrbRecord, ShortNumberWithTwoPlacesIsStoredAsHundredths) {
  auto r = row(1, kNumber, 0x22);
  fldval v;
  v.setnum(12.34, 2);
  put(*r, 1, v);
  EXPECT_EQ(recof(*r), (bytes{0x00, 0x65, 0x00, 0x00, 0x04, 0xD2, 0xE0}));
  auto back = row(1, kNumber, 0x22);
  load(*back, recof(*r));
  fldval got;
  back->getfval(1, 127, 255, got, 1);
  double x = 0;
  short dp = 0;
  got.getnum(x, dp);
  EXPECT_DOUBLE_EQ(x, 12.34);
  EXPECT_EQ(got.getsubtype(), 2);
}

TEST(CrbRecord, VariableItemsChooseTheirLengthPrefix) {
  struct item {
    int32_t len;
    bytes prefix;
  };
  const item cases[] = {
      {1, {0x8C, 0x01}},
      {253, {0x8C, 0xFD}},
      {254, {0x8C, 0xFE, 0x00, 0xFE}},
      {65535, {0x8C, 0xFE, 0xFF, 0xFF}},
      {65536, {0x8C, 0xFF, 0x00, 0x01, 0x00, 0x00}},
  };
  for (const item& c : cases) {
    SCOPED_TRACE(c.len);
    bytes data(static_cast<std::size_t>(c.len));
    for (int32_t k = 0; k < c.len; k++) data[static_cast<std::size_t>(k)] = static_cast<uchar>(k * 7);
    auto r = row(2);
    putbytes(*r, 1, data);
    putlong(*r, 2, 9);
    bytes want{0x00};
    want.insert(want.end(), c.prefix.begin(), c.prefix.end());
    want.insert(want.end(), data.begin(), data.end());
    want.insert(want.end(), {0x67, 0x09, 0xE0});
    EXPECT_EQ(recof(*r), want);
    auto back = row(2);
    load(*back, want);
    EXPECT_EQ(readbytes(*back, 1), data);
    EXPECT_EQ(back->libgetlong(2), 9);
    // Rewriting the field with a shorter value shrinks the item in place.
    putbytes(*r, 1, {0xAA});
    EXPECT_EQ(recof(*r), (bytes{0x00, 0x8C, 0x01, 0xAA, 0x67, 0x09, 0xE0}));
  }
}

TEST(CrbRecord, CorruptRecordsAreCutNeverReadPastTheirEnd) {
  struct item {
    const char* what;
    bytes stored;
    bytes repaired;
  };
  const item cases[] = {
      {"item longer than the record", {0x00, 0xC7, 0x8C, 0x05, 0x41, 0x42, 0xE0}, {0x00, 0xC7, 0x8C}},
      {"16-bit prefix cut", {0x00, 0x8C, 0xFE, 0x01}, {0x00, 0x8C}},
      {"32-bit length negative", {0x00, 0x8C, 0xFF, 0x80, 0x00, 0x00, 0x00, 0xE0}, {0x00, 0x8C}},
      {"run count as last byte", {0x00, 0xC7, 0x20, 0x03}, {0x00, 0xC7, 0x20}},
      {"fixed item cut", {0x00, 0x64, 0x01, 0x02}, {0x00, 0x64}},
      {"list item cut", {0x00, 0xEE, 0x00, 0x01, 0xE0}, {0x00, 0xEE}},
  };
  for (const item& c : cases) {
    SCOPED_TRACE(c.what);
    // A row that views the bytes in someone else's block only reads them.
    handle block;
    ASSERT_TRUE(block.alloc(static_cast<int64_t>(c.stored.size())));
    std::memcpy(block.data(), c.stored.data(), c.stored.size());
    auto viewer = row(3);
    hptr at{block.phan(), 0};
    viewer->setrec(at, static_cast<int32_t>(c.stored.size()), 0);
    viewer->recset(1);
    for (short i = 1; i <= 3; i++) {
      fldval v;
      viewer->getfval(i, 127, 255, v, 1);
    }
    EXPECT_EQ(viewer->getreclen(), static_cast<int32_t>(c.repaired.size()));
    EXPECT_EQ(bytes(block.data(), block.data() + c.stored.size()), c.stored);
    // A row that owns the bytes repairs them: the cut item becomes the end.
    auto owner = row(3);
    load(*owner, c.stored);
    owner->setupallroff();
    bytes want = c.repaired;
    want.back() = 0xE0;
    EXPECT_EQ(recof(*owner), want);
    EXPECT_EQ(owner->libgetlong(2), 0);
    block.alloc(0);
  }
  // Records too short for their special-field area become the empty record.
  for (const bytes& stored : {bytes{0x00}, bytes{0x08, 0x01, 0xE0}, bytes{0xFF, 0xE0}}) {
    auto r = row(2);
    load(*r, stored);
    r->setupallroff();
    EXPECT_EQ(recof(*r), (bytes{0x00, 0xE0}));
    EXPECT_EQ(r->getsfval(-1), 0);
  }
}

// Every reader of a field's item (the value, the raw data, the variable
// data and the key bytes) finds the same item: an intact one whole, one that
// does not fit the record not at all, whichever field is read first.
TEST(CrbRecord, ReadersAgreeOnAnItemThatDoesNotFit) {
  struct item {
    const char* what;
    bytes stored;  // field 1 intact ("ab"), field 2 broken
  };
  const item cases[] = {
      {"item longer than the record", {0x00, 0x8C, 0x02, 0x61, 0x62, 0x8C, 0x05, 0x41, 0xE0}},
      {"16-bit prefix cut", {0x00, 0x8C, 0x02, 0x61, 0x62, 0x8C, 0xFE, 0x01}},
      {"32-bit length negative", {0x00, 0x8C, 0x02, 0x61, 0x62, 0x8C, 0xFF, 0x80, 0x00, 0x00, 0x00, 0xE0}},
      {"fixed item cut", {0x00, 0x8C, 0x02, 0x61, 0x62, 0x64, 0x01, 0x02}},
  };
  const bytes ab = {0x61, 0x62};
  for (const item& c : cases) {
    for (const short first : {short{1}, short{2}}) {
      SCOPED_TRACE(std::string(c.what) + (first == 1 ? ", intact field first" : ", broken field first"));
      auto r = row(2);
      load(*r, c.stored);
      for (const short i : {first, static_cast<short>(3 - first)}) {
        const bool intact = i == 1;
        uchar* p = nullptr;
        int32_t n = -1;
        hptrlock lock;
        EXPECT_EQ(r->getvardata(i, p, n, lock), intact);
        EXPECT_EQ(n, intact ? 2 : 0);
        if (intact) {
          EXPECT_EQ(bytes(p, p + n), ab);
        }
        dfttype t = 99;
        r->getrhandata(i, t, p, n, lock);
        EXPECT_EQ(t, intact ? dftBinary : dftNone);
        EXPECT_EQ(n, intact ? 2 : 0);
        locptype loc;
        uchar out[8] = {};
        r->setupcrbval(loc, i, dftBinary, 0, sizeof out, out, n);
        EXPECT_EQ(bytes(out, out + n), intact ? ab : bytes{});
        EXPECT_EQ(readbytes(*r, i), intact ? ab : bytes{});
      }
    }
  }
}

// Reading a field sets up the offsets of the whole items after it too; a
// write after any first read leaves the record and the values a write into
// a row that read nothing first leaves.
TEST(CrbRecord, OffsetsSetUpAheadFollowEveryEdit) {
  // Fields 1 "ab", 2 "c", 3 and 4 a run of empty fields, 5 "d", 6 "efg".
  const bytes stored = {0x00, 0x8C, 0x02, 0x61, 0x62, 0x8C, 0x01, 0x63, 0x20, 0x02,
                        0x8C, 0x01, 0x64, 0x8C, 0x03, 0x65, 0x66, 0x67, 0xE0};
  const std::vector<bytes> values = {{0x61, 0x62}, {0x63}, {}, {}, {0x64}, {0x65, 0x66, 0x67}};
  const std::vector<bytes> written = {{}, {0x58}, {0x58, 0x59, 0x5A, 0x57, 0x56}};
  for (short first = 1; first <= 6; first++) {
    for (short w = 1; w <= 6; w++) {
      for (const bytes& value : written) {
        SCOPED_TRACE("read " + std::to_string(first) + " first, write " + std::to_string(w) + " with " +
                     std::to_string(value.size()) + " bytes");
        auto fresh = row(6);
        load(*fresh, stored);
        putbytes(*fresh, w, value);
        auto r = row(6);
        load(*r, stored);
        EXPECT_EQ(readbytes(*r, first), values[static_cast<size_t>(first - 1)]);
        putbytes(*r, w, value);
        EXPECT_EQ(recof(*r), recof(*fresh));
        for (short i = 1; i <= 6; i++)
          EXPECT_EQ(readbytes(*r, i), i == w ? value : values[static_cast<size_t>(i - 1)]) << "field " << i;
      }
    }
  }
}

TEST(CrbRecord, ListItemsCarryARegistryNumber) {
  // Class 7: a zero byte and the 32-bit number of a live list. A number that
  // names no live list reads as a null list and is never followed.
  auto r = row(2, kList);
  load(*r, {0x00, 0xEE, 0x00, 0x7F, 0x00, 0x12, 0x34, 0xC7, 0xE0});
  fldval v;
  r->getfval(1, 127, 255, v, 1);
  EXPECT_EQ(v.gettype(), kList);
  EXPECT_EQ(v.getkind(), fvNull);
  EXPECT_EQ(r->libgetlong(2), 1);
  // Validating the items zeroes the stale number.
  EXPECT_TRUE(r->dodftlistptr(0, 0, 0, 0));
  EXPECT_EQ(recof(*r), (bytes{0x00, 0xEE, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC7, 0xE0}));
}

TEST(CrbRecord, SpecialFields) {
  auto r = row(2);
  putlong(*r, 2, 7);
  ASSERT_EQ(recof(*r), (bytes{0x00, 0x00, 0x01, 0x67, 0x07, 0xE0}));
  r->putsfval(-3, 0x01020304);
  EXPECT_EQ(recof(*r), (bytes{0x0C, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x02, 0x03, 0x04, 0x00, 0x01, 0x67, 0x07, 0xE0}));
  EXPECT_EQ(r->getsfval(-1), 0);
  EXPECT_EQ(r->getsfval(-2), 0);
  EXPECT_EQ(r->getsfval(-3), 0x01020304);
  EXPECT_EQ(r->getsfval(-4), 0);  // beyond the area
  EXPECT_EQ(r->getsfval(1), 0);
  EXPECT_TRUE(r->isalt(0));
  // The fields moved with the area.
  EXPECT_EQ(r->libgetlong(2), 7);
  r->putsfval(-1, -2);
  EXPECT_EQ(r->getsfval(-1), -2);
  // The area's length is one byte: a special field beyond it is refused.
  r->putsfval(-64, 5);
  EXPECT_EQ(r->getsfval(-64), 0);
  EXPECT_EQ(recof(*r)[0], 0x0C);
  // Through the field interface: negative field numbers are special fields.
  fldval v;
  v.setlong(99);
  r->putfval(-2, v);
  fldval got;
  r->getfval(-2, 127, 255, got);
  EXPECT_EQ(got.getlong(), 99);
}

TEST(CrbRecord, SequenceFieldIsSpecialFieldOne) {
  auto r = row(2, kSequence);
  fldval v;
  v.setlong(41);
  r->putfval(1, v);
  EXPECT_EQ(r->getsfval(-1), 41);
  fldval got;
  r->getfval(1, 127, 255, got);
  EXPECT_EQ(got.getlong(), 41);
  EXPECT_TRUE(r->isseqnno(1));
  EXPECT_TRUE(r->isalt(1));
  // Only the special field changed; field 1 has no item of its own.
  EXPECT_EQ(recof(*r), (bytes{0x04, 0x00, 0x00, 0x00, 0x29, 0xE0}));
}

TEST(CrbRecord, CheckcrbfcntShortensARunThatCrossesTheLastField) {
  // row(1) grows to 10 fields: a run of 5 fits and the item after it stays.
  auto fits = row(1);
  load(*fits, {0x00, 0x40, 0x05, 0xC7, 0xE0});
  fits->checkcrbfcnt();
  EXPECT_EQ(recof(*fits), (bytes{0x00, 0x40, 0x05, 0xC7, 0xE0}));
  auto crosses = row(1);
  load(*crosses, {0x00, 0x40, 0x0F, 0xC7, 0xE0});
  crosses->checkcrbfcnt();
  EXPECT_EQ(recof(*crosses), (bytes{0x00, 0x40, 0x0A, 0xE0}));
  auto beyond = row(1);
  load(*beyond, {0x00, 0x20, 0x0A, 0x67, 0x05, 0xC7, 0xE0});
  beyond->checkcrbfcnt();
  EXPECT_EQ(recof(*beyond), (bytes{0x00, 0x20, 0x0A, 0xE0}));
}

TEST(CrbRecord, ReordervalsCopiesItemsInANewOrder) {
  auto src = row(4);
  load(*src, {0x00, 0xC7, 0x8C, 0x02, 0x41, 0x42, 0x40, 0x01, 0x67, 0x05, 0xE0});
  auto dest = row(4);
  const short map[] = {0, 4, 2, 1, 3};
  src->reordervals(4, map, dest.get(), 1);
  EXPECT_EQ(recof(*dest), (bytes{0x00, 0x67, 0x05, 0x8C, 0x02, 0x41, 0x42, 0xC7, 0x4C, 0xE0}));
  EXPECT_EQ(dest->libgetlong(1), 5);
  EXPECT_EQ(readbytes(*dest, 2), (bytes{0x41, 0x42}));
}

TEST(CrbRecord, LibraryReadersReadItemsInPlace) {
  auto r = row(6);
  load(*r, {0x00, 0x64, 0x00, 0x01, 0x11, 0x70, 0xC7, 0x71, 0xFF, 0xFE, 0x63, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F,
            0x93, 0x02, 0x05, 0x07, 0x81, 0x03, 0x61, 0x62, 0x63, 0xE0});
  EXPECT_EQ(r->libgetlong(1), 70000);
  EXPECT_EQ(r->libgetlong(2), 1);
  EXPECT_EQ(r->libgetlong(3), -2);
  EXPECT_DOUBLE_EQ(r->libgetnum(4), 1.5);
  dfttype t;
  uchar* p;
  int32_t n;
  hptrlock lock;
  r->getrhandata(2, t, p, n, lock);
  EXPECT_EQ(t, dftByte);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(p[0], 1);
  short kind;
  r->libgetcalc(5, kind, p, n, lock);
  EXPECT_EQ(kind, 5);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(p[0], 7);
  r->libgetcalc(1, kind, p, n, lock);
  EXPECT_EQ(kind, 16);  // not a calculation
  fldfnxn ref;
  locptype loc;
  r->libgetfnxn(5, loc, ref);
  EXPECT_EQ(ref.fn, 5);
  EXPECT_EQ(ref.xn, 7);
  void* text;
  uchar cs, flag;
  r->libgetchar(6, text, n, lock, cs, flag);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(std::memcmp(text, "abc", 3), 0);
  EXPECT_EQ(cs, kCsetNative);
  crbtype* nested = nullptr;
  r->libgetcrbptr(6, nested);
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(recof(*nested), (bytes{0x61, 0x62, 0x63}));
  delete nested;
}

TEST(CrbRecord, SetupcrbvalGivesStoredBytesOrConverts) {
  auto r = row(3, kInteger);
  load(*r, {0x00, 0x64, 0x00, 0x00, 0x01, 0x00, 0x40, 0x01, 0xE0});
  locptype loc;
  uchar out[16] = {};
  int32_t n = 0;
  r->setupcrbval(loc, 1, dftLong, 0, sizeof out, out, n);
  EXPECT_EQ(bytes(out, out + n), (bytes{0x00, 0x00, 0x01, 0x00}));
  r->setupcrbval(loc, 1, dftLong, 1, sizeof out, out, n);
  EXPECT_EQ(bytes(out, out + n), (bytes{0x01, 0x00, 0x00, 0x01, 0x00}));
  // Another stored type converts through the value: 256 as a double.
  r->setupcrbval(loc, 1, dftNumber, 0, sizeof out, out, n);
  EXPECT_EQ(bytes(out, out + n), (bytes{0, 0, 0, 0, 0, 0, 0x70, 0x40}));
  // A null field with a presence byte.
  r->setupcrbval(loc, 2, dftLong, 1, sizeof out, out, n);
  EXPECT_EQ(bytes(out, out + n), (bytes{0x00, 0, 0, 0, 0}));
  // Without a buffer only the length.
  r->setupcrbval(loc, 1, dftLong, 1, 0, nullptr, n);
  EXPECT_EQ(n, 5);
  // The room is never exceeded.
  r->setupcrbval(loc, 1, dftLong, 1, 2, out, n);
  EXPECT_EQ(n, 2);
}

TEST(CrbRecord, ExtendfcntGivesBinaryFieldsReadingAsEmpty) {
  short err = 0;
  crbtype r(err);
  EXPECT_EQ(r.fcnt(), 0);
  r.extendfcnt(3);
  EXPECT_EQ(r.fcnt(), 12);
  crbfld f;
  r.getCrbFld(12, f);
  EXPECT_EQ(f.type, kBinary);
  EXPECT_EQ(f.owner, &r);
  fldval v;
  r.getfval(5, 127, 255, v);
  EXPECT_EQ(v.gettype(), kBinary);
  EXPECT_EQ(v.getkind(), fvEmpty);
  // Reading a field past the count grows the row again.
  r.getfval(20, 127, 255, v);
  EXPECT_GE(r.fcnt(), 20);
}

TEST(CrbRecord, DupWithoutDefinitionCopiesTheRecordBytes) {
  auto a = row(3);
  putlong(*a, 2, 300);
  short err = 1;
  crbtype b(a.get(), err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(recof(b), recof(*a));
  EXPECT_TRUE(b.isalt(0));
  EXPECT_TRUE(b.rhanhasdata());
  EXPECT_NE(b.recbytes(), a->recbytes());
  // Without values the copy views the other's bytes and edits none of them.
  crbtype c(err);
  EXPECT_EQ(c.dup(a.get(), 0), 0);
  EXPECT_EQ(c.recbytes(), a->recbytes());
  EXPECT_FALSE(c.rhanhasdata());
  c.putsfval(-1, 5);
  EXPECT_EQ(c.getsfval(-1), 5);
  EXPECT_EQ(a->getsfval(-1), 0);
}

// A row that owns its definition is copied with a copy of it, or, asked to
// share it, with the same definition, which the copy then leaves to its
// owner when it goes.
TEST(CrbRecord, DupCopiesAnOwnedDefinitionUnlessAskedToShareIt) {
  for (const uchar share : {uchar{0}, uchar{1}}) {
    SCOPED_TRACE(share ? "shared" : "copied");
    short err = 1;
    auto* def = new rdeftype(err);
    ASSERT_EQ(err, 0);
    finfotype f;
    f.type = kCharacter;
    f.length = 20;
    def->setfinfo(1, f);
    def->setfinfo(2, f);
    crbtype owner(def, 1, 0, err);
    ASSERT_EQ(err, 0);
    {
      crbtype copy(err);
      ASSERT_EQ(copy.dup(&owner, 0, share), 0);
      EXPECT_EQ(copy.getrdef() == def, share != 0);
      EXPECT_EQ(copy.ownsrdef(), share ? 0 : 1);
      EXPECT_EQ(copy.fcnt(), 2);
    }
    // The owner's definition outlives the copy either way.
    EXPECT_EQ(owner.getrdef(), def);
    EXPECT_EQ(def->fldcnt(), 2);
  }
}

TEST(CrbRecord, SwapcrbExchangesContentsAndOwners) {
  auto a = row(2);
  putlong(*a, 1, 11);
  auto b = row(4);
  putlong(*b, 3, 33);
  const bytes ra = recof(*a), rb = recof(*b);
  const short na = a->fcnt(), nb = b->fcnt();
  a->swapcrb(b.get());
  EXPECT_EQ(recof(*a), rb);
  EXPECT_EQ(recof(*b), ra);
  EXPECT_EQ(a->fcnt(), nb);
  EXPECT_EQ(b->fcnt(), na);
  for (short i = 0; i <= a->fcnt(); i++) {
    crbfld f;
    a->getCrbFld(i, f);
    EXPECT_EQ(f.owner, a.get());
  }
  EXPECT_EQ(a->libgetlong(3), 33);
  EXPECT_EQ(b->libgetlong(1), 11);
}

TEST(CrbRecord, RegistryAnswersForLiveRowsOnly) {
  short err = 0;
  auto* r = new crbtype(err);
  const int32_t id = r->ident();
  EXPECT_NE(id, 0);
  EXPECT_TRUE(crbtype::isvalid(r));
  EXPECT_EQ(crbtype::fromident(id), r);
  EXPECT_EQ(r->tag(), crbtype::kTag);
  delete r;
  EXPECT_FALSE(crbtype::isvalid(r));
  EXPECT_EQ(crbtype::fromident(id), nullptr);
  EXPECT_FALSE(crbtype::isvalid(nullptr));
}

TEST(CrbRecord, GetvlenofflenChecksTheBytesItHas) {
  const uchar one[] = {0x81, 0x05};
  short off;
  int32_t len;
  EXPECT_TRUE(crbtype::getvlenofflen(one, 2, off, len));
  EXPECT_EQ(off, 2);
  EXPECT_EQ(len, 5);
  const uchar sixteen[] = {0x81, 0xFE, 0x01, 0x00};
  EXPECT_FALSE(crbtype::getvlenofflen(sixteen, 3, off, len));
  EXPECT_TRUE(crbtype::getvlenofflen(sixteen, 4, off, len));
  EXPECT_EQ(off, 4);
  EXPECT_EQ(len, 256);
  const uchar wide[] = {0x81, 0xFF, 0x00, 0x01, 0x00, 0x00};
  EXPECT_TRUE(crbtype::getvlenofflen(wide, 6, off, len));
  EXPECT_EQ(off, 6);
  EXPECT_EQ(len, 65536);
}

TEST(CrbRecord, ARowPutInAnyOrderStoresTheSameBytes) {
  // Fields: integer, integer, character, integer, character. A character
  // value goes into the record as it is put, the others when the row is
  // packed; whichever order the values come in, the record is the same.
  const bytes one{0x67, 0x05}, two{0x71, 0x01, 0x2C}, three{0x81, 0x02, 'a', 'b'}, four{0x44},
      five{0x81, 0x03, 'x', 'y', 'z'};
  auto cat = [](std::initializer_list<bytes> parts) {
    bytes b;
    for (const bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
  };
  struct order {
    std::vector<short> fields;
    bytes start;  // the record the row holds first; empty: a new row
    bytes want;
  };
  const bytes all = record(cat({one, two, three, four, five}));
  const std::vector<order> orders = {
      {{1, 2, 3, 4, 5}, {}, all},
      {{5, 4, 3, 2, 1}, {}, all},
      {{3, 1, 5, 2, 4}, {}, all},
      {{1, 2, 4, 5, 3}, {}, all},
      // Fields left out become a run of fields not stored.
      {{1, 5}, {}, record(cat({one, {0x00, 0x03}, five}))},
      {{5, 1}, {}, record(cat({one, {0x00, 0x03}, five}))},
      {{2, 5}, {}, record(cat({{0x00, 0x01}, two, {0x00, 0x02}, five}))},
      // Inside a run of five empty fields.
      {{2, 5}, record({0x20, 0x05}), record(cat({{0x20, 0x01}, two, {0x20, 0x02}, five}))},
      {{5, 2}, record({0x20, 0x05}), record(cat({{0x20, 0x01}, two, {0x20, 0x02}, five}))},
      // Over items already there.
      {{5, 1, 3}, all, all},
  };
  for (const order& o : orders) {
    SCOPED_TRACE(::testing::PrintToString(o.fields));
    short err = 1;
    auto* def = new rdeftype(err);
    ASSERT_EQ(err, 0);
    for (short i = 1; i <= 5; i++) {
      finfotype f;
      f.type = (i == 3 || i == 5) ? kCharacter : kInteger;
      f.length = 20;
      def->setfinfo(i, f);
    }
    crbtype r(def, 1, 0, err);
    ASSERT_EQ(err, 0);
    if (!o.start.empty()) load(r, o.start);
    for (short i : o.fields) {
      fldval v;
      if (i == 1) v.setlong(5);
      if (i == 2) v.setlong(300);
      if (i == 4) v.setnull(kInteger, 0);
      if (i == 3 || i == 5) {
        const std::string s = i == 3 ? "ab" : "xyz";
        v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
      }
      r.putfval(i, v);
    }
    // Every value reads as put before the row is packed, and after.
    for (int packed = 0; packed < 2; packed++) {
      if (packed) r.recunset(0, 0);
      for (short i : o.fields) {
        if (i != 1 && i != 2) continue;
        EXPECT_EQ(r.getlong(i), i == 1 ? 5 : 300) << "packed " << packed;
      }
    }
    EXPECT_EQ(recof(r), o.want);
  }
}

// The walk that sets up a record's offsets steps over each item by a size
// looked up from its lead byte; that size must be the general measure's,
// for every item a row writes and for any lead byte before any bytes.
TEST(CrbRecord, TheWalksStepIsTheItemsSize) {
  auto walk = [](crbtype& r) {
    const uchar* b = r.recbytes();
    const int32_t n = r.getreclen();
    int32_t p = b[0] + 1;
    while (p < n - 1 && b[p] != 0xE0) {
      const int32_t step = crbitem::stepsize(b, n, p);
      if ((b[p] & 0x1F) == 0) {
        EXPECT_EQ(step, -2) << "run at " << p;
        p += 2;
        continue;
      }
      const int32_t size = crbitem::itemsize(b, n, p);
      EXPECT_EQ(step, size) << "lead " << int(b[p]) << " at " << p;
      ASSERT_GE(size, 0);
      p += 1 + size;
    }
    EXPECT_EQ(p, n - 1);
  };
  auto text = [](int32_t len) {
    fldval v;
    const std::string s(static_cast<std::size_t>(len), 'q');
    v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s.data()), len, 0);
    return v;
  };
  auto binary = [](int32_t len) {
    fldval v;
    const bytes data(static_cast<std::size_t>(len), 0x5A);
    v.setbinary(kBinary, data.data(), len, 0);
    return v;
  };
  auto integer = [](int32_t x) {
    fldval v;
    v.setlong(x);
    return v;
  };
  auto date = [](const datestamptype& d) {
    fldval v;
    v.setdate(d, 4);
    return v;
  };
  auto special = [](bool null) {
    fldval v;
    if (null) {
      v.setnull(kInteger, 0);
    } else {
      v.setempty(kInteger, 0);
    }
    return v;
  };
  struct lead {
    const char* what;
    ffttype type;
    uchar sub;
    fldval value;
  };
  const lead cases[] = {
      {"zero", kInteger, 0, integer(0)},
      {"one", kInteger, 0, integer(1)},
      {"byte", kInteger, 0, integer(200)},
      {"short", kInteger, 0, integer(-30000)},
      {"long", kInteger, 0, integer(70000)},
      {"null", kInteger, 0, special(true)},
      {"empty", kInteger, 0, special(false)},
      {"date", kDate, 4, date(stamp(true, false))},
      {"time", kDate, 4, date(stamp(false, true))},
      {"datetime", kDate, 4, date(stamp(true, true))},
      {"short text", kCharacter, 0, text(5)},
      {"longest one-byte length", kCharacter, 0, text(253)},
      {"long text", kCharacter, 0, text(300)},
      {"binary", kBinary, 0, binary(1)},
      {"long binary", kBinary, 0, binary(70000)},
  };
  for (const lead& c : cases) {
    SCOPED_TRACE(c.what);
    // A field alone, and three side by side (NULLs and empties make a run).
    for (short n : {1, 3}) {
      auto r = row(static_cast<short>(n + 1), c.type, c.sub);
      for (short i = 1; i <= n; i++) {
        fldval v(c.value);
        r->valtorhan(i, *r->fld(i), v, 0, 0);
      }
      fldval last = integer(9);
      r->valtorhan(static_cast<short>(n + 1), *r->fld(static_cast<short>(n + 1)), last, 0, 0);
      r->recunset(0, 0);
      walk(*r);
    }
  }
  // Every lead byte, before each way a length can follow it, whole or cut.
  const bytes tails[] = {{},
                         {0x03, 1, 2, 3},
                         {0xFD},
                         {0xFE, 0x00},
                         {0xFE, 0x00, 0x02, 7, 7},
                         {0xFF, 0x00, 0x00, 0x00, 0x01, 9},
                         {0xFF, 0x80, 0x00, 0x00, 0x00},
                         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};
  for (int b = 0; b < 256; b++) {
    if ((b & 0x1F) == 0) continue;
    for (const bytes& tail : tails) {
      bytes rec{0x00, static_cast<uchar>(b)};
      rec.insert(rec.end(), tail.begin(), tail.end());
      rec.push_back(0xE0);
      const auto n = static_cast<int32_t>(rec.size());
      EXPECT_EQ(crbitem::stepsize(rec.data(), n, 1), crbitem::itemsize(rec.data(), n, 1)) << "lead " << b;
    }
  }
}

namespace {

// A field of a row made from a definition.
struct fielddef {
  ffttype type;
  uchar sub;
  int32_t length;
};

// A row laid out by a definition of the given fields, which it owns.
std::unique_ptr<crbtype> defined(std::initializer_list<fielddef> fields) {
  short err = 0;
  auto* def = new rdeftype(err);
  EXPECT_EQ(err, 0);
  short i = 0;
  for (const fielddef& f : fields) {
    finfotype info;
    info.type = f.type;
    info.subtype = f.sub;
    info.length = static_cast<short>(f.length);
    def->setfinfo(++i, info);
  }
  auto r = std::make_unique<crbtype>(def, 1, 0, err);
  EXPECT_EQ(err, 0);
  return r;
}

// What a copy of the items of fields 1 to upto of from's record into a
// row like to takes: whether it takes them, the items and whether a NULL
// is among them.
struct copiedrecord {
  bool taken = false;
  bytes items;
  bool nulls = false;
};
copiedrecord copyitems(const crbtype& to, const crbtype& from, short upto) {
  copiedrecord out;
  crbtype::copyfields fields;
  EXPECT_TRUE(to.sameitems(from, upto, fields));
  const uchar* data = nullptr;
  int32_t n = 0;
  out.taken = from.itemsaslaid(fields, data, n, out.nulls);
  if (out.taken) out.items.assign(data, data + n);
  return out;
}

}  // namespace

// A record's items are copied as they lie exactly when they are the items
// a store of the values they read as writes into a field like their own:
// for each item, the copy is taken or refused as the record rebuilt from
// its values holds the same bytes or not. Fields: an integer and a text of
// four characters.
TEST(CrbRecord, ItemsAreCopiedAsTheyLieOnlyWhereAStoreOfTheirValuesWritesThem) {
  struct items {
    const char* what;
    bytes integer;
    bytes text;
    bool copied;
    bool kept = copied;  // the rebuilt record holds the same bytes
  };
  const bytes abc{0x81, 0x03, 'a', 'b', 'c'};
  const items cases[] = {
      {"empty integer", {0x24}, abc, true},
      {"one", {0xC7}, abc, true},
      {"byte 2", {0x67, 0x02}, abc, true},
      {"byte 255", {0x67, 0xFF}, abc, true},
      {"short 256", {0x71, 0x01, 0x00}, abc, true},
      {"short -1", {0x71, 0xFF, 0xFF}, abc, true},
      {"short -32767", {0x71, 0x80, 0x01}, abc, true},
      {"long -32768", {0x64, 0xFF, 0xFF, 0x80, 0x00}, abc, true},
      {"long 70000", {0x64, 0x00, 0x01, 0x11, 0x70}, abc, true},
      {"null integer", {0x44}, abc, true},
      {"text as long as the field", {0xC7}, {0x81, 0x04, 'a', 'b', 'c', 'd'}, true},
      {"empty text", {0xC7}, {0x21}, true},
      {"null text", {0xC7}, {0x41}, true},
      // The item a store of 0 writes reads as an empty integer.
      {"zero", {0x27}, abc, false},
      {"byte 0", {0x67, 0x00}, abc, false},
      {"byte 1", {0x67, 0x01}, abc, false},
      {"short 5", {0x71, 0x00, 0x05}, abc, false},
      {"short -32768", {0x71, 0x80, 0x00}, abc, false},
      {"long 5", {0x64, 0x00, 0x00, 0x00, 0x05}, abc, false},
      {"long 32767", {0x64, 0x00, 0x00, 0x7F, 0xFF}, abc, false},
      {"null byte", {0x47}, abc, false},
      {"not stored", {0x00, 0x01}, abc, false},
      {"text longer than the field", {0xC7}, {0x81, 0x05, 'a', 'b', 'c', 'd', 'e'}, false},
      // No store of a value writes it, though one of the text it reads
      // as keeps it.
      {"text of no bytes", {0xC7}, {0x81, 0x00}, false, true},
      {"text with a long head", {0xC7}, {0x81, 0xFE, 0x00, 0x03, 'a', 'b', 'c'}, false},
      {"national text", {0xC7}, {0x82, 0x03, 'a', 'b', 'c'}, false},
      {"text cut by the end", {0xC7}, {0x81, 0x04, 'a', 'b'}, false},
      {"no text item", {0xC7}, {}, false},
  };
  const std::initializer_list<fielddef> shape = {{kInteger, 0, 0}, {kCharacter, 0, 4}};
  for (const items& c : cases) {
    SCOPED_TRACE(c.what);
    auto from = defined(shape);
    auto to = defined(shape);
    bytes all = c.integer;
    all.insert(all.end(), c.text.begin(), c.text.end());
    load(*from, record(all));
    const copiedrecord copied = copyitems(*to, *from, 2);
    EXPECT_EQ(copied.taken, c.copied);
    if (copied.taken) {
      EXPECT_EQ(copied.items, all);
      EXPECT_EQ(copied.nulls, c.integer == bytes{0x44} || c.text == bytes{0x41});
    }
    // The record stored from the values read.
    for (short i = 1; i <= 2; i++) {
      fldval v;
      from->getfval(i, 127, 255, v, 1);
      to->putfval(i, v);
    }
    to->recunset(0, 0);
    EXPECT_EQ(recof(*to) == record(all), c.kept);
  }
}

// Fields not alike refuse the copy, and so does a record that does not
// hold a value the row was given since it was read.
TEST(CrbRecord, ItemsAreNotCopiedFromFieldsNotAlikeOrValuesSetSince) {
  struct pair {
    const char* what;
    fielddef to, from;
    bool alike;
  };
  const uchar national = static_cast<uchar>(kNatchar);
  const pair cases[] = {
      {"integers", {kInteger, 0, 0}, {kInteger, 0, 0}, true},
      {"texts", {kCharacter, 0, 20}, {kCharacter, 0, 20}, true},
      {"longest one-item text", {kCharacter, 0, 255}, {kCharacter, 0, 255}, true},
      {"text lengths", {kCharacter, 0, 5}, {kCharacter, 0, 20}, false},
      {"byte integers", {kInteger, 0x20, 0}, {kInteger, 0x20, 0}, false},
      {"integer places", {kInteger, 2, 0}, {kInteger, 0, 0}, false},
      {"national texts", {kCharacter, national, 20}, {kCharacter, national, 20}, false},
      {"text of no set length", {kCharacter, 0, 0}, {kCharacter, 0, 0}, false},
      {"text too long for one item", {kCharacter, 0, 256}, {kCharacter, 0, 256}, false},
      {"numbers", {kNumber, 0, 0}, {kNumber, 0, 0}, false},
      {"integer and number", {kInteger, 0, 0}, {kNumber, 0, 0}, false},
  };
  for (const pair& c : cases) {
    SCOPED_TRACE(c.what);
    auto to = defined({c.to});
    auto from = defined({c.from});
    crbtype::copyfields fields;
    EXPECT_EQ(to->sameitems(*from, 1, fields), c.alike);
    EXPECT_FALSE(to->sameitems(*from, 2, fields));
  }
  auto from = defined({{kCharacter, 0, 4}});
  auto to = defined({{kCharacter, 0, 4}});
  const bytes abc{0x81, 0x03, 'a', 'b', 'c'};
  load(*from, record(abc));
  EXPECT_EQ(copyitems(*to, *from, 1).items, abc);
  // Read, the text is still the record's; stored, it is written into the
  // record at once.
  fldval v;
  from->getfval(1, 127, 255, v, 1);
  EXPECT_EQ(copyitems(*to, *from, 1).items, abc);
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>("xy"), 2, 0);
  from->putfval(1, v);
  EXPECT_EQ(copyitems(*to, *from, 1).items, (bytes{0x81, 0x02, 'x', 'y'}));
  // An integer read is held apart from the record, and still the
  // record's; set, it is not the record's until the row is packed.
  auto integer = defined({{kInteger, 0, 0}});
  load(*integer, record({0x67, 0x05}));
  EXPECT_EQ(integer->getlong(1), 5);
  EXPECT_EQ(copyitems(*integer, *integer, 1).items, (bytes{0x67, 0x05}));
  v.setlong(6);
  integer->putfval(1, v);
  EXPECT_FALSE(copyitems(*integer, *integer, 1).taken);
  integer->recunset(0, 0);
  EXPECT_EQ(copyitems(*integer, *integer, 1).items, (bytes{0x67, 0x06}));
  // A record read over a value set is the row's again, item and all.
  v.setlong(7);
  integer->putfval(1, v);
  load(*integer, record({0x67, 0x08}));
  EXPECT_EQ(copyitems(*integer, *integer, 1).items, (bytes{0x67, 0x08}));
  EXPECT_EQ(integer->getlong(1), 8);
}

// Where a text's head grows from one length byte to three, at 254
// characters, the copy takes a text with the head a store of it writes and
// no other. Field: a text of 255 characters.
TEST(CrbRecord, ATextIsCopiedAsItLiesOnlyUnderTheHeadAStoreOfItWrites) {
  constexpr uchar kLongHead = 0xFE;  // two bytes of length follow
  struct text {
    const char* what;
    int32_t n;
    bool longhead;
    bool copied;
  };
  const text cases[] = {
      {"253 under one byte", 253, false, true},
      {"253 under three", 253, true, false},
      {"254 under three", 254, true, true},
      {"255 under three", 255, true, true},
  };
  const std::initializer_list<fielddef> shape = {{kCharacter, 0, 255}};
  for (const text& c : cases) {
    SCOPED_TRACE(c.what);
    bytes item{0x81};
    if (c.longhead)
      item.insert(item.end(), {kLongHead, static_cast<uchar>(c.n >> 8), static_cast<uchar>(c.n & 0xFF)});
    else
      item.push_back(static_cast<uchar>(c.n));
    item.insert(item.end(), static_cast<size_t>(c.n), 'x');
    auto from = defined(shape);
    auto to = defined(shape);
    load(*from, record(item));
    const copiedrecord copied = copyitems(*to, *from, 1);
    EXPECT_EQ(copied.taken, c.copied);
    if (copied.taken) {
      EXPECT_EQ(copied.items, item);
    }
    // The record stored from the value read holds the text's item as it
    // lies exactly where the copy takes it.
    fldval v;
    from->getfval(1, 127, 255, v, 1);
    to->putfval(1, v);
    to->recunset(0, 0);
    EXPECT_EQ(recof(*to) == record(item), c.copied);
  }
}

// The number an integer field's item holds, read from record bytes no row
// has taken, is the one the row reads once it holds them; where the walk to
// the item meets a run, the end or an item cut short, or the field is no
// integer, none is read from the bytes. Fields: a text of four characters
// and an integer.
TEST(CrbRecord, AnIntegerItemReadFromRecordBytesIsTheOneTheRowReads) {
  struct items {
    const char* what;
    bytes text, integer;
    bool number;     // the row reads a number from the item
    int32_t value;   // that number
    bool walkable;   // only whole items lie before it
  };
  const bytes abc{0x81, 0x03, 'a', 'b', 'c'};
  const items cases[] = {
      {"one", abc, {0xC7}, true, 1, true},
      {"byte 2", abc, {0x67, 0x02}, true, 2, true},
      {"byte 255", abc, {0x67, 0xFF}, true, 255, true},
      {"short 256", abc, {0x71, 0x01, 0x00}, true, 256, true},
      {"short -1", abc, {0x71, 0xFF, 0xFF}, true, -1, true},
      {"long -32768", abc, {0x64, 0xFF, 0xFF, 0x80, 0x00}, true, -32768, true},
      {"long 70000", abc, {0x64, 0x00, 0x01, 0x11, 0x70}, true, 70000, true},
      {"after an empty text", {0x21}, {0x67, 0x05}, true, 5, true},
      {"after a null text", {0x41}, {0x67, 0x05}, true, 5, true},
      {"null", abc, {0x44}, false, 0, true},
      {"empty", abc, {0x24}, false, 0, true},
      {"zero", abc, {0x27}, false, 0, true},
      {"not stored", abc, {0x00, 0x01}, false, 0, false},
      {"after a run", {0x00, 0x01}, {0x64, 0x00, 0x01, 0x11, 0x70}, true, 70000, false},
      {"no item", abc, {}, false, 0, false},
      {"cut by the end", abc, {0x64, 0x00, 0x01}, false, 0, false},
  };
  const std::initializer_list<fielddef> shape = {{kCharacter, 0, 4}, {kInteger, 0, 0}};
  for (const bool numbered : {false, true}) {
    for (const items& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (numbered ? " numbered" : ""));
      bytes all = c.text;
      all.insert(all.end(), c.integer.begin(), c.integer.end());
      bytes rec = record(all);
      // A record of a file: its sequence number first among its special
      // fields.
      if (numbered) {
        rec[0] = 4;
        rec.insert(rec.begin() + 1, {0x00, 0x00, 0x01, 0x02});
      }
      auto r = defined(shape);
      int32_t direct = 0;
      const bool fromsbytes = r->itemnumberin(rec.data(), static_cast<int32_t>(rec.size()), 2, direct);
      load(*r, rec);
      int32_t read = 0;
      const bool fromrow = r->itemnumber(2, read);
      EXPECT_EQ(fromrow, c.number);
      if (fromrow) {
        EXPECT_EQ(read, c.value);
      }
      EXPECT_EQ(fromsbytes, c.number && c.walkable);
      if (fromsbytes) {
        EXPECT_EQ(direct, read);
      }
      EXPECT_FALSE(r->itemnumberin(rec.data(), static_cast<int32_t>(rec.size()), 1, direct)) << "a text";
      EXPECT_FALSE(r->itemnumberin(rec.data(), static_cast<int32_t>(rec.size()), 3, direct)) << "no such field";
      // The row's checks, made once for many records.
      EXPECT_NE(r->numberwalk(2), nullptr);
      EXPECT_EQ(r->numberwalk(1), nullptr) << "a text";
      EXPECT_EQ(r->numberwalk(3), nullptr) << "no such field";
    }
  }
}

// A time of day stored into a date field keeps what the field's subtype
// shows: the time and date-time subtypes keep the time, the date-only
// subtypes clear it and, the time having no date, hold the empty date
// (read as empty text, never as a made-up day such as 31/12/1900).
TEST(CrbRecord, ATimeStoredIntoADateFieldKeepsWhatItsSubtypeShows) {
  struct item {
    uchar sub;
    bool keepstime;
  };
  const item cases[] = {{kDate1900, false}, {kDate1980, false}, {kDate2000, false}, {kTime, true}, {4, true}};
  for (const item& c : cases) {
    auto r = row(1, kDate, c.sub);
    datestamptype t{};
    t.hour = 12;
    t.minute = 30;
    t.hastime = 1;
    fldval v;
    v.setdate(t, kTime);
    r->putfval(1, v, 1, 1, 0);
    fldval got;
    r->getfval(1, 127, 255, got, 1);
    ASSERT_EQ(got.gettype(), kDate) << int(c.sub);
    const datestamptype& d = got.inldate();
    EXPECT_EQ(d.hasdate, 0) << int(c.sub);
    EXPECT_EQ(d.hastime, c.keepstime ? 1 : 0) << int(c.sub);
    EXPECT_EQ(d.hour, c.keepstime ? 12 : 0) << int(c.sub);
    EXPECT_EQ(d.minute, c.keepstime ? 30 : 0) << int(c.sub);
    str255 text;
    got.getchar(text, 0);
    if (c.keepstime) {
      EXPECT_NE(text.view().find("12:30"), std::string_view::npos) << int(c.sub) << ": " << text.view();
    } else {
      EXPECT_EQ(text.view(), "") << int(c.sub);
    }
  }
}
