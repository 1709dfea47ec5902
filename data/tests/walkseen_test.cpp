// The record set of a directory walk (walkseen): a walk ends when it comes
// back to a record it met, however long it has gone before, and records
// that differ in any part of their position are told apart.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/slotdir.h"

namespace {

filptr at(short segment, int32_t block, short offset) {
  filptr p;
  p.segment = segment;
  p.block = block;
  p.offset = offset;
  return p;
}

}  // namespace

// Walks of every length around the records kept in place, each coming back
// to every record it passed: only the return is taken for a repeat.
TEST(walkseen, AReturnToAnyRecordMetIsSeenAtAnyLength) {
  for (int length : {1, 2, 15, 16, 17, 40, 300}) {
    for (int back = 0; back < length; back += (length > 40 ? 37 : 1)) {
      SCOPED_TRACE("length " + std::to_string(length) + ", back to " + std::to_string(back));
      walkseen seen;
      for (int i = 0; i < length; ++i) ASSERT_FALSE(seen.again(at(1, 1000 + i, static_cast<short>(i % 7))));
      EXPECT_TRUE(seen.again(at(1, 1000 + back, static_cast<short>(back % 7))));
      // Still seen after the return, and a new record is still new.
      EXPECT_TRUE(seen.again(at(1, 1000 + back, static_cast<short>(back % 7))));
      EXPECT_FALSE(seen.again(at(1, 5000, 0)));
    }
  }
}

// Positions that share all but one part are different records.
TEST(walkseen, PositionsDifferingInOnePartAreDifferentRecords) {
  const std::vector<filptr> positions = {
      at(1, 7, 3),  at(2, 7, 3),      at(1, 8, 3),  at(1, 7, 4),        at(-1, 7, 3),
      at(1, -7, 3), at(1, 7, -3),     at(0, 0, 0),  at(1, 0x7FFFFFFF, 3), at(1, 7, 0x7FFF),
  };
  for (int filler : {0, 20}) {
    SCOPED_TRACE("after " + std::to_string(filler) + " other records");
    walkseen seen;
    for (int i = 0; i < filler; ++i) ASSERT_FALSE(seen.again(at(9, 100 + i, 1)));
    for (const filptr& p : positions) EXPECT_FALSE(seen.again(p));
    for (const filptr& p : positions) EXPECT_TRUE(seen.again(p));
  }
}
