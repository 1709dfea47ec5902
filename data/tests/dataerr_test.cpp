// How the data manager turns the result of a data operation into what a
// method sees: success, the runtime's current error, or an error number.

#include <gtest/gtest.h>

#include <string>

#include "core/iface/dmsearch.h"
#include "core/iface/dmvars.h"
#include "core/tests/rterrors.h"
#include "core/util/resources.h"
#include "data/dfengine.h"
#include "data/dmclient.h"

namespace {

class DataErr : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = threadDMvars::current().currtrans;
    threadDMvars::current().currtrans = &trans;
  }
  void TearDown() override { threadDMvars::current().currtrans = saved; }
  rterrorkeeper errors;
  tqtrans trans;
  tqtrans* saved = nullptr;
};

TEST_F(DataErr, Results) {
  struct row {
    int16_t in, out;
    int32_t runtime;  // the runtime's current error afterwards
  };
  const row rows[] = {
      {0, 0, 0},         {1, 0, 0},         {3, 3, 0},         {21, 0, 0},        {22, 0, 0},
      {23, 0, 0},        {1028, 0, 1028},   {1231, 0, 1231},   {1279, 0, 1279},   {1280, 0, 1280},
      {1009, 1009, 0},   {1593, 1593, 0},   {100, 100, 0},
  };
  for (const row& r : rows) {
    setrterror(0);
    EXPECT_EQ(dmcDataerr(r.in), r.out) << r.in;
    EXPECT_EQ(getrterror(), r.runtime) << r.in;
  }
}

TEST_F(DataErr, SmallCodesAreReportedUnderOneNumberWithTheCodeInTheText) {
  errstring.clear();
  EXPECT_EQ(dmcDataerr(5), 101);
  const std::string text(errstring.view());
  EXPECT_NE(text.find('5'), std::string::npos) << text;
  EXPECT_EQ(text.find('$'), std::string::npos) << text;
}

TEST_F(DataErr, PendingErrorOfTheTransaction) {
  trans.seterr(1009, 1);
  EXPECT_EQ(dmcDataerr(27), 1009);
  EXPECT_EQ(trans.geterr(), 0) << "the pending error is taken";
  trans.seterr(1280, 1);
  EXPECT_EQ(dmcDataerr(27), 0);
  EXPECT_EQ(getrterror(), 1280);
  // Nothing pending: success.
  EXPECT_EQ(dmcDataerr(27), 0);
  // Success leaves what is pending; any other result clears it.
  trans.seterr(1009, 1);
  EXPECT_EQ(dmcDataerr(0), 0);
  EXPECT_EQ(trans.geterr(), 1009);
  EXPECT_EQ(dmcDataerr(22), 0);
  EXPECT_EQ(trans.geterr(), 0);
}

// The result of a check, repair or rebuild of a whole file is shown by its
// caller: a refusal that a method would find as the runtime's error must
// not read there as success. Statuses that mean there was nothing to do
// still do.
TEST_F(DataErr, AWholeFileOperationKeepsItsRefusal) {
  struct row {
    int16_t in, pending, out;
  };
  const row rows[] = {
      {1279, 0, 1279}, {1280, 0, 1280}, {1028, 0, 1028}, {1231, 0, 1231}, {1593, 0, 1593},
      {27, 1279, 1279}, {27, 1028, 1028}, {27, 0, 0},     {0, 0, 0},       {1, 0, 0},
      {21, 0, 0},       {22, 0, 0},       {23, 0, 0},     {3, 0, 3},
  };
  for (const row& r : rows) {
    setrterror(0);
    trans.clearerr();
    if (r.pending) trans.seterr(r.pending, 1);
    EXPECT_EQ(dmcFileerr(r.in), r.out) << r.in << " " << r.pending;
    EXPECT_EQ(trans.geterr(), 0) << r.in << " " << r.pending;
    EXPECT_EQ(getrterror(), 0) << r.in << " " << r.pending;
  }
  errstring.clear();
  EXPECT_EQ(dmcFileerr(5), 101);
  EXPECT_NE(std::string(errstring.view()).find('5'), std::string::npos);
}

}  // namespace
