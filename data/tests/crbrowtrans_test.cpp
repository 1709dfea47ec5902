// Rows reading and writing through the current transaction: field
// reference chains followed to twenty links, and initial values evaluated
// once per record.

#include <gtest/gtest.h>

#include "core/data/crbtype.h"
#include "core/iface/dmvars.h"
#include "core/iface/tqtrans.h"
#include "core/tests/rowdefs.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"

namespace {

using rowdefs::makedef;
using rowdefs::rowof;

// A transaction that reaches the fields of one row by number, and counts
// the calculations it evaluates (each gives the integer 42).
class rowtrans : public tqtrans {
 public:
  explicit rowtrans(crbtype* r) : row(r) {}
  using tqtrans::evalcalc;
  int16_t getfval(fldfnxn& ref, ffttype t, short sub, fldval& out) override {
    row->getfval(static_cast<short>(ref.fn), t, sub, out);
    return 0;
  }
  int16_t putfval(fldfnxn& ref, fldval& v, uchar convert) override {
    row->putfval(static_cast<short>(ref.fn), v, 0, convert);
    return 0;
  }
  int16_t evalcalc(const locptype&, short, const uchar*, int32_t, fldval*& result) override {
    evaluations++;
    answer.setlong(42);
    result = &answer;
    return 0;
  }
  crbtype* row;
  int evaluations = 0;
  fldval answer;
};

// Installs a transaction as the thread's current one for a test's length.
struct currenttrans {
  explicit currenttrans(tqtrans* t) : saved(threadDMvars::current().currtrans) {
    threadDMvars::current().currtrans = t;
  }
  ~currenttrans() { threadDMvars::current().currtrans = saved; }
  tqtrans* saved;
};

TEST(CrbRow, FieldReferenceChainsStopAtTwentyLevels) {
  // Fields 1 to 21 each name the next field; field 22 holds 7.
  short err = 0;
  crbtype r(err);
  r.extendfcnt(22);
  for (short i = 1; i <= 22; i++) {
    crbfld f;
    r.getCrbFld(i, f);
    f.type = i <= 21 ? kFieldreference : kInteger;
    r.setCrbFld(i, f);
  }
  locptype loc;
  for (short i = 1; i <= 21; i++) {
    fldfnxn next;
    next.set(loc, i + 1, 0);
    ASSERT_TRUE(r.putchain(i, next));
  }
  r.setlong(22, 7);
  rowtrans trans(&r);
  currenttrans current(&trans);
  fldval got;
  // Field 2 is 20 links from the value: it is still reached.
  r.getfval(2, 127, 255, got);
  EXPECT_EQ(got.gettype(), kInteger);
  EXPECT_EQ(got.getlong(), 7);
  // Field 1 is 21 links away: the no-type value.
  r.getfval(1, 127, 255, got);
  EXPECT_EQ(got.gettype(), fftNone);
  EXPECT_EQ(crbtype::chaindepth, 0);
  // Writes go the same way and are dropped past the limit.
  fldval v;
  v.setlong(9);
  r.putfval(2, v);
  EXPECT_EQ(r.getlong(22), 9);
  v.setlong(11);
  r.putfval(1, v);
  EXPECT_EQ(r.getlong(22), 9);
  // With nochain the chain field itself is read.
  r.getfval(1, 127, 255, got, 1);
  EXPECT_EQ(got.gettype(), kFieldreference);
  // Without a transaction nothing is reached.
  currenttrans none(nullptr);
  r.getfval(21, 127, 255, got);
  EXPECT_EQ(got.gettype(), fftNone);
}

TEST(CrbRow, InitialValueIsEvaluatedOncePerRecord) {
  rdeftype* def = makedef({{kInteger, 0, 0, 0}});
  const uchar tokens[] = {1, 2, 3};
  def->setinitval(1, tokens, sizeof tokens, 1);
  auto r = rowof(def);
  r->setapplyinit(1);
  rowtrans trans(r.get());
  currenttrans current(&trans);
  EXPECT_EQ(r->getlong(1), 42);
  EXPECT_EQ(r->getlong(1), 42);
  EXPECT_EQ(trans.evaluations, 1);
  r->initvalChanged(1, tokens, sizeof tokens, 1);
  EXPECT_EQ(r->getlong(1), 42);
  EXPECT_EQ(trans.evaluations, 2);
  // A new record gets fresh initial values.
  r->recset(0);
  EXPECT_EQ(r->getlong(1), 42);
  EXPECT_EQ(trans.evaluations, 3);
}

}  // namespace
