// The field types, default modes and parameter numbers a record definition
// keeps decoded for the rows made from it and the calls that fill them: after every kind of change to the field list they
// must answer what the list itself holds. The list's own answer is taken
// from a definition read back from the stored form, which knows nothing of
// what the changed definition has decoded.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/text/strxxx.h"

namespace {

std::unique_ptr<rdeftype> threefields() {
  short err = 0;
  auto d = std::make_unique<rdeftype>(err);
  EXPECT_EQ(err, 0);
  const ffttype types[] = {kCharacter, kInteger, kNumber};
  const int32_t lengths[] = {20, 0, 0};
  const char* names[] = {"alpha", "beta", "gamma"};
  for (short i = 1; i <= 3; ++i) {
    finfotype f;
    f.type = types[i - 1];
    f.length = lengths[i - 1];
    d->setfinfo(i, f);
    d->setdefmode(i, static_cast<fdmtype>(i * 2));
    d->setname(i, str255(names[i - 1], kCsetNative));
  }
  d->setparmno(1, 1, 0);
  d->setparmno(3, 2, 0x10);
  return d;
}

// Reads every field's type, mode and parameter number, so that the
// definition has them decoded.
void readall(rdeftype& d) {
  for (short i = 1; i <= d.fldcnt(); ++i) {
    finfotype f;
    d.getfinfo(i, f);
    fdmtype m = 0;
    d.getdefmode(i, m);
    short flags = 0;
    d.getparmno(i, flags);
  }
}

// The definition as its stored form reads back.
std::unique_ptr<rdeftype> reread(rdeftype& d) {
  std::vector<uchar> b(static_cast<size_t>(d.getdisklen()));
  d.todisk(b.data());
  short err = 0;
  auto back = std::make_unique<rdeftype>(b.data(), static_cast<int32_t>(b.size()), err);
  EXPECT_EQ(err, 0);
  return back;
}

void expectsame(rdeftype& d, const char* what) {
  auto oracle = reread(d);
  ASSERT_EQ(d.fldcnt(), oracle->fldcnt()) << what;
  short err = 0;
  crbtype row(&d, 0, 0, err);
  ASSERT_EQ(err, 0) << what;
  for (short i = 1; i <= d.fldcnt(); ++i) {
    finfotype got, want;
    d.getfinfo(i, got);
    oracle->getfinfo(i, want);
    EXPECT_EQ(got.type, want.type) << what << ", field " << i;
    EXPECT_EQ(got.subtype, want.subtype) << what << ", field " << i;
    EXPECT_EQ(got.length, want.length) << what << ", field " << i;
    fdmtype gotmode = 0, wantmode = 0;
    d.getdefmode(i, gotmode);
    oracle->getdefmode(i, wantmode);
    EXPECT_EQ(gotmode, wantmode) << what << ", field " << i;
    EXPECT_EQ(d.charlength(i), want.type == kCharacter ? want.length : -1) << what << ", field " << i;
    short gotflags = 0, wantflags = 0;
    EXPECT_EQ(d.getparmno(i, gotflags), oracle->getparmno(i, wantflags)) << what << ", field " << i;
    EXPECT_EQ(gotflags, wantflags) << what << ", field " << i;
    // A row made now takes the field's type from the definition.
    crbfld f;
    row.getCrbFld(i, f);
    EXPECT_EQ(f.type, want.type) << what << ", row field " << i;
  }
}

TEST(RdefShapes, EveryChangeOfTheFieldListIsSeen) {
  struct change {
    const char* what;
    std::function<void(rdeftype&, rdeftype&)> make;  // (the definition, another)
  };
  const change changes[] = {
      {"a type set", [](rdeftype& d, rdeftype&) {
         finfotype f;
         f.type = kDate;
         d.setfinfo(2, f);
       }},
      {"a mode set", [](rdeftype& d, rdeftype&) { d.setdefmode(1, 9); }},
      {"a parameter number removed", [](rdeftype& d, rdeftype&) { d.setparmno(1, 0, 0); }},
      {"a parameter numbered next", [](rdeftype& d, rdeftype&) { d.setparmno(2, -1, 0); }},
      {"a field deleted", [](rdeftype& d, rdeftype&) { d.deleet(1); }},
      {"a field cleared", [](rdeftype& d, rdeftype&) { d.clear(2); }},
      {"a field copied in", [](rdeftype& d, rdeftype& o) { d.copyfld(1, &o, 3); }},
      {"a field appended", [](rdeftype& d, rdeftype&) {
         finfotype f;
         f.type = kBoolean;
         d.setfinfo(5, f);
       }},
      {"the fields reordered", [](rdeftype& d, rdeftype&) {
         const short map[] = {0, 3, 1, 2};
         d.reorderflds(3, map);
       }},
      {"emptied and refilled", [](rdeftype& d, rdeftype&) {
         d.empty();
         finfotype f;
         f.type = kNumber;
         d.setfinfo(1, f);
       }},
      {"the fields of another", [](rdeftype& d, rdeftype& o) { d.dupflds(&o); }},
      {"a copy of another", [](rdeftype& d, rdeftype& o) { d.dup(&o); }},
  };
  for (const change& c : changes) {
    auto d = threefields();
    auto other = threefields();
    finfotype f;
    f.type = kBinary;
    other->setfinfo(3, f);
    other->setdefmode(3, 1);
    other->setparmno(3, 0, 0);
    other->setparmno(2, kParmCount, 0);
    readall(*d);
    readall(*other);
    c.make(*d, *other);
    expectsame(*d, c.what);
  }
}

// The length a store into a field checks, read alone, is the one the full
// details give, for every kind of field and for numbers that name none.
TEST(RdefShapes, ACharacterLengthReadAloneIsTheDetailsLength) {
  short err = 0;
  rdeftype d(err);
  ASSERT_EQ(err, 0);
  struct field {
    ffttype type;
    int32_t length;
  };
  const field fields[] = {{kCharacter, 0},      {kCharacter, 1},    {kCharacter, 255}, {kCharacter, 65534},
                          {kCharacter, 100000}, {kInteger, 0},      {kNumber, 0},      {kBinary, 20}};
  short n = 0;
  for (const field& f : fields) {
    finfotype info;
    info.type = f.type;
    info.length = f.length;
    d.setfinfo(++n, info);
  }
  for (int pass = 0; pass < 2; ++pass) {  // before and after the types are decoded
    for (short i = 0; i <= n + 1; ++i) {
      const int32_t got = d.charlength(i);
      finfotype want;
      d.getfinfo(i, want);
      EXPECT_EQ(got, want.type == kCharacter ? want.length : -1) << "field " << i << ", pass " << pass;
    }
  }
  EXPECT_EQ(d.charlength(2), 1);
  EXPECT_EQ(d.charlength(5), finfotype::kMaxVarLength);
  EXPECT_EQ(d.charlength(6), -1);
  for (short i = 1; i <= rdfldef->fldcnt(); ++i) {
    finfotype want;
    rdfldef->getfinfo(i, want);
    EXPECT_EQ(rdfldef->charlength(i), want.type == kCharacter ? want.length : -1) << "meta field " << i;
  }
}

TEST(RdefShapes, ACopyGoesItsOwnWay) {
  auto d = threefields();
  readall(*d);
  short err = 0;
  rdeftype copy(d.get(), err);
  ASSERT_EQ(err, 0);
  expectsame(copy, "the copy");
  finfotype f;
  f.type = kDate;
  copy.setfinfo(1, f);
  copy.setdefmode(3, 1);
  expectsame(copy, "the changed copy");
  expectsame(*d, "the original after the copy changed");
  finfotype first;
  d->getfinfo(1, first);
  EXPECT_EQ(first.type, kCharacter);
}

}  // namespace
