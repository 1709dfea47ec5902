// The in-line paths of a field read beside the full ones they stand for: a
// field read decodes the commonest items itself, and the data of a
// character item is measured in line. Both must give what the full decode
// and the full measure give, for every kind of item and after every kind of
// change of the row.

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/value/fldval.h"

namespace {

using bytes = std::vector<uchar>;

// A row without definition whose fields 1..n have the given type.
std::unique_ptr<crbtype> plainrow(short n, ffttype type, uchar sub) {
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

// A row laid out by a definition of two fields of the given type, length
// and subtype.
std::unique_ptr<crbtype> defrow(ffttype type, uchar sub, int32_t length) {
  short err = 0;
  auto* def = new rdeftype(err);
  EXPECT_EQ(err, 0);
  for (short i = 1; i <= 2; i++) {
    finfotype info;
    info.type = type;
    info.subtype = sub;
    info.length = length;
    def->setfinfo(i, info);
  }
  auto r = std::make_unique<crbtype>(def, 1, 0, err);
  EXPECT_EQ(err, 0);
  return r;
}

void load(crbtype& r, const bytes& b) {
  ASSERT_TRUE(r.setrec(b.data(), static_cast<int32_t>(b.size()), 0));
  r.recset(1);
}

// Everything a reader can tell of a value: kind, type, subtype, character
// set, its bytes and, for the inline types, what it holds.
std::string describe(fldval& v) {
  std::string s = "kind " + std::to_string(v.getkind()) + " type " + std::to_string(v.gettype()) + " sub " +
                  std::to_string(v.getsubtype()) + " cset " + std::to_string(v.getcset()) + " bytes";
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getbinary(p, n, lock);
  for (int32_t k = 0; k < n; k++) s += " " + std::to_string(p[k]);
  if (v.getkind() == fvInline) {
    switch (v.gettype()) {
      case kInteger:
        s += " long " + std::to_string(v.getlong());
        break;
      case kNumber: {
        double x = 0;
        short dp = 0;
        v.getnum(x, dp);
        s += " num " + std::to_string(x) + "/" + std::to_string(dp);
        break;
      }
      case kDate: {
        const datestamptype d = v.inldate();
        s += " date " + std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day) + " " +
             std::to_string(d.hour) + ":" + std::to_string(d.minute) + " " + std::to_string(d.hasdate) +
             std::to_string(d.hastime);
        break;
      }
      default:
        break;
    }
  }
  return s;
}

// The record 00, the item, a second field's item "z", the end marker.
bytes withitem(const bytes& item) {
  // Room for all of it first: an insert that grows a one-byte vector draws
  // a false bounds warning from GCC 12 at -O3.
  bytes r;
  r.reserve(item.size() + 5);
  r.push_back(0x00);
  r.insert(r.end(), item.begin(), item.end());
  r.insert(r.end(), {0x81, 0x01, 0x7A, 0xE0});
  return r;
}

}  // namespace

// Field 1 read through the row (which decodes the commonest items in line)
// holds what the full decode makes of the same item, for items the in-line
// decode takes and items it leaves, whole, cut or of another length than
// their type's, under fields of every plain type.
TEST(CrbReadPath, FieldReadDecodesAsTheFullDecode) {
  struct item {
    const char* what;
    bytes record;
  };
  const bytes dbl = {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x5E, 0x40};  // 121.0
  auto rec = [](std::initializer_list<uchar> lead, const bytes& tail = {}) {
    bytes item(lead);
    item.insert(item.end(), tail.begin(), tail.end());
    return withitem(item);
  };
  const item cases[] = {
      {"character", rec({0x81, 0x02, 0x61, 0x62})},
      {"character empty", rec({0x81, 0x00})},
      {"character in the fixed class", rec({0x61})},
      {"character cut by the record", {0x00, 0x81, 0x09, 0x61, 0x62, 0xE0}},
      {"character with a 16-bit length cut", {0x00, 0x81, 0xFE, 0x01, 0xE0}},
      {"integer", rec({0x64, 0x00, 0x01, 0x00, 0x02})},
      {"integer with two bytes", rec({0x84, 0x02, 0x01, 0x02})},
      {"integer cut", {0x00, 0x64, 0x00, 0x01, 0xE0}},
      {"sequence", rec({0x66, 0x00, 0x00, 0x00, 0x07})},
      {"number", rec({0x63}, dbl)},
      {"number with seven bytes", rec({0x83, 0x07}, bytes(dbl.begin(), dbl.end() - 1))},
      {"number with nine bytes", rec({0x83, 0x09, 0x00}, dbl)},
      {"number cut", {0x00, 0x63, 0x00, 0x00, 0xE0}},
      {"hundredths", rec({0x65, 0x00, 0x00, 0x04, 0xD2})},
      {"date", rec({0x68, 0x07, 0xE8, 0x02, 0x1D})},
      {"date of two bytes", rec({0x88, 0x02, 0x07, 0xE8})},
      {"date and time", rec({0x6A, 0x07, 0xE9, 0x0C, 0x1F, 0x0B, 0x2A, 0x00, 0x00})},
      {"time", rec({0x69, 0x0A, 0x1E})},
      {"boolean", rec({0x6B, 0x01})},
      {"binary", rec({0x8C, 0x02, 0x61, 0x62})},
      {"short", rec({0x71, 0x01, 0x2C})},
      {"byte", rec({0x67, 0x09})},
      {"the integer one", rec({0xC4})},
      {"empty", rec({0x21})},
      {"null", rec({0x41})},
      {"not stored", rec({0x01})},
      {"run of empty fields", rec({0x20, 0x02})},
      {"fragment pointer", rec({0xA1, 0x00, 0x00, 0x00, 0x00})},
      {"no item", {0x00, 0xE0}},
  };
  // Fields of a length come from a definition: a binary field shorter than
  // its item reads part of it.
  const struct {
    ffttype type;
    uchar sub;
    int32_t length;
  } fields[] = {{kCharacter, 0, 0},     {kBinary, 0, 0},         {kInteger, 0, 0}, {kNumber, 2, 0},
                {kNumber, kFloatdp, 0}, {kDate, kDatetime, 0}, {kBoolean, 0, 0}, {kSequence, 0, 0},
                {kBinary, 0, 1},        {kCharacter, 0, 1}};
  auto rowfor = [](const auto& fd) {
    return fd.length ? defrow(fd.type, fd.sub, fd.length) : plainrow(2, fd.type, fd.sub);
  };
  for (const item& c : cases) {
    for (const auto& fd : fields) {
      SCOPED_TRACE(std::string(c.what) + " in a field of type " + std::to_string(fd.type) + "/" +
                   std::to_string(fd.sub) + " length " + std::to_string(fd.length));
      auto read = rowfor(fd);
      load(*read, c.record);
      fldval* got = nullptr;
      read->getfvalp(1, got, 0);
      ASSERT_NE(got, nullptr);
      // The full decode, after what the field read does first to a field
      // of a record just read.
      auto full = rowfor(fd);
      load(*full, c.record);
      crbfld& f = *full->fld(1);
      fldval& want = *full->rawval(1);
      full->settocrb(1, f, want);
      if (fd.type == kSequence)
        want.setlong(full->getsfval(-1));
      else
        full->fulldecode(nullptr, 1, f, want);
      EXPECT_EQ(describe(*got), describe(want));
      EXPECT_EQ(read->fld(1)->flags, f.flags);
      EXPECT_EQ(read->fld(1)->packed, f.packed);
      // Field 2, after field 1, reads the same way too.
      fldval* second = nullptr;
      read->getfvalp(2, second, 0);
      fldval other;
      full->getfval(2, 127, 255, other, 1);
      EXPECT_EQ(describe(*second), describe(other));
    }
  }
}

// The in-line measure of a character item gives what the full measure
// gives for every field, after every kind of change a row's record goes
// through: a record read, field writes of the same length, longer and
// shorter in place, a long value, a write not yet packed, a write of the
// special-field area as a list does to its lines' records, a copy, an
// exchange, the fixed layout, a definition that grew and a clear.
TEST(CrbReadPath, InlineMeasureAgreesAfterEveryChange) {
  short err = 0;
  auto* def = new rdeftype(err);
  ASSERT_EQ(err, 0);
  const struct {
    ffttype type;
    int32_t length;
  } defs[] = {{kCharacter, 20}, {kCharacter, 400}, {kInteger, 0}, {kCharacter, 20}};
  short n = 0;
  for (const auto& d : defs) {
    finfotype info;
    info.type = d.type;
    info.length = d.length;
    def->setfinfo(++n, info);
  }
  auto r = std::make_unique<crbtype>(def, 1, 0, err);
  ASSERT_EQ(err, 0);
  auto other = std::make_unique<crbtype>(def, 0, 1, err);
  ASSERT_EQ(err, 0);

  auto putchar = [](crbtype& row, short i, const std::string& s) {
    fldval v;
    v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
    row.putfval(i, v);
  };
  auto readall = [](crbtype& row) {
    for (short i = 1; i <= row.fcnt(); i++) {
      fldval* v = nullptr;
      row.getfvalp(i, v, 0);
    }
  };
  // Fields 1 "abc", 2 "de", 3 the integer 5, 4 "fghi".
  const bytes stored = {0x00, 0x81, 0x03, 0x61, 0x62, 0x63, 0x81, 0x02, 0x64, 0x65,
                        0x64, 0x00, 0x00, 0x00, 0x05, 0x81, 0x04, 0x66, 0x67, 0x68, 0x69, 0xE0};
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"a record read", [&] { load(*r, stored); }},
      {"a field read first", [&] { readall(*r); }},
      {"the same length in place", [&] { putchar(*r, 1, "xyz"); }},
      {"longer", [&] { putchar(*r, 2, "a longer value"); }},
      {"shorter", [&] { putchar(*r, 1, "q"); }},
      {"empty", [&] { putchar(*r, 4, ""); }},
      {"a long value", [&] {
         putchar(*r, 2, std::string(300, 'L'));
         r->recunset(0, 0);
       }},
      {"its fields read", [&] { readall(*r); }},
      {"back to a short one", [&] { putchar(*r, 2, "s"); }},
      {"an integer not yet packed", [&] {
         fldval v;
         v.setlong(70000);
         r->putfval(3, v);
       }},
      {"packed", [&] { r->recunset(0, 0); }},
      {"a record read after reads", [&] {
         readall(*r);
         load(*r, stored);
       }},
      {"a record of other lengths after reads", [&] {
         readall(*r);
         load(*r, {0x00, 0x81, 0x01, 0x61, 0x81, 0x05, 0x62, 0x63, 0x64, 0x65, 0x66, 0x21, 0x81, 0x00, 0xE0});
       }},
      {"its fields read", [&] { readall(*r); }},
      {"a record whose last item is cut", [&] {
         readall(*r);
         load(*r, {0x00, 0x81, 0x01, 0x61, 0x81, 0x01, 0x62, 0x21, 0x81, 0x09, 0x63, 0xE0});
       }},
      {"its fields read", [&] { readall(*r); }},
      {"a record whose length is cut", [&] {
         load(*r, {0x00, 0x81, 0x01, 0x61, 0x81, 0x01, 0x62, 0x21, 0x81, 0xFE, 0xE0});
         readall(*r);
       }},
      {"a record read again", [&] { load(*r, stored); }},
      {"a special field", [&] { r->putsfval(-1, 9); }},
      {"its bytes written as a list does", [&] { r->recbytes()[1] = 0x5A; }},
      {"a copy", [&] {
         crbtype copy(r.get(), err);
         ASSERT_EQ(err, 0);
         putchar(*r, 1, "changed after the copy");
         r->recunset(0, 0);
         ASSERT_EQ(other->dup(&copy, 1), 0);
       }},
      {"an exchange", [&] {
         load(*other, stored);
         readall(*other);
         r->swapcrb(other.get());
       }},
      {"a write after the exchange", [&] { putchar(*r, 4, "after"); }},
      {"the fixed layout", [&] {
         r->recunset(0, 0);
         ASSERT_GT(r->setisflen(1), 0);
         r->initrec(1);
         fldval v;
         v.setchar(kCsetNative, reinterpret_cast<const uchar*>("fix"), 3, 0);
         r->valtorhan(1, *r->fld(1), v, 0, 0);
         r->valtorhan(4, *r->fld(4), v, 0, 0);
         r->recset(1);
         readall(*r);
       }},
      {"a definition that grew", [&] {
         finfotype info;
         info.type = kCharacter;
         info.length = 10;
         r->getrdef()->setfinfo(5, info);
         ASSERT_EQ(r->rdefchanged(), 0);
         putchar(*r, 5, "new");
         r->recunset(0, 0);
         readall(*r);
       }},
      {"a clear", [&] { r->recset(0); }},
      {"a record read after the clear", [&] { load(*r, stored); }},
  };
  for (const auto& [what, step] : steps) {
    SCOPED_TRACE(std::string("after ") + what);
    step();
    for (crbtype* row : {r.get(), other.get()}) {
      for (short i = 0; i <= row->fcnt() + 1; i++) {
        uchar* p = nullptr;
        uchar* q = nullptr;
        int32_t a = -1;
        int32_t b = -1;
        hptrlock la;
        hptrlock lb;
        const bool fast = row->getvardata(i, p, a, la);
        const bool full = row->measurevardata(i, q, b, lb);
        EXPECT_EQ(fast, full) << "field " << i;
        EXPECT_EQ(p, q) << "field " << i;
        EXPECT_EQ(a, b) << "field " << i;
      }
    }
  }
  // The reads after the last step give the stored values.
  auto text = [&](short i) {
    fldval* v = nullptr;
    r->getfvalp(i, v, 0);
    uchar* p = nullptr;
    int32_t len = 0;
    hptrlock lock;
    uchar cs = 0;
    v->getchar(p, len, lock, cs, 0);
    return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(len));
  };
  EXPECT_EQ(text(1), "abc");
  EXPECT_EQ(text(2), "de");
  EXPECT_EQ(r->getlong(3), 5);
  EXPECT_EQ(text(4), "fghi");
}
