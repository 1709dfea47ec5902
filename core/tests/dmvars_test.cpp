// The data manager variables: one set per thread, the same one for the
// library's code and for code built outside it that reads them in line.

#include <gtest/gtest.h>

#include <thread>

#include "core/data/parmitems.h"
#include "core/iface/dmvars.h"

// What this program writes into its thread's variables the library reads
// back from them, and another thread has a set of its own, untouched by
// this one and leaving it untouched.
TEST(DMvars, OneSetPerThreadSharedWithTheLibrary) {
  threadDMvars& mine = threadDMvars::current();
  EXPECT_EQ(&threadDMvars::current(), &mine);
  mine.lastparmcnt = 7;
  EXPECT_EQ(getlastparmcount(), 7);
  threadDMvars* theirs = nullptr;
  short seen = -1;
  short libseen = -1;
  std::thread other([&] {
    theirs = &threadDMvars::current();
    seen = theirs->lastparmcnt;
    theirs->lastparmcnt = 3;
    libseen = getlastparmcount();
  });
  other.join();
  EXPECT_NE(theirs, &mine);
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(libseen, 3);
  EXPECT_EQ(getlastparmcount(), 7);
  mine.lastparmcnt = 0;
}
