// The web client's memory services: plain blocks zero-filled and moved by
// realloc, tagged blocks on the shared chain through the handle class and
// the global-block functions, and the close-down walk.

#include <cstring>

#include <gtest/gtest.h>

#include "webclient/twexmem.h"

namespace {

class TwexMem : public ::testing::Test {
 protected:
  void SetUp() override {
    gCloseMemory();
    ASSERT_EQ(GDIhanCnt, 0);
  }
  void TearDown() override { gCloseMemory(); }
};

TEST_F(TwexMem, PlainBlocksAreZeroFilledAndReallocMovesTheContents) {
  auto* p = static_cast<unsigned char*>(MEMmalloc(64));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(p[i], 0);
  std::memcpy(p, "abcdef", 6);
  auto* q = static_cast<unsigned char*>(MEMrealloc(p, 4096));
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(std::memcmp(q, "abcdef", 6), 0);
  EXPECT_EQ(q[100], 0) << "beyond the old contents is zero";
  auto* r = static_cast<unsigned char*>(MEMrealloc(nullptr, 8));
  ASSERT_NE(r, nullptr) << "a null block: a new one";
  EXPECT_EQ(r[7], 0);
  MEMfree(q);
  MEMfree(r);
  MEMfree(nullptr);
}

TEST_F(TwexMem, AHandleKeepsItsDataAndUsedCountAcrossResizes) {
  twexgui::handle h;
  ASSERT_EQ(h.alloc(10), 1);
  EXPECT_EQ(GDIhanCnt, 1);
  EXPECT_EQ(GDIhanFst, h.block());
  EXPECT_EQ(h.block()->tag, kTWEXhandleTag);
  EXPECT_EQ(h.used(), 0);
  std::memcpy(h.data(), "0123456789", 10);
  h.setused(7);
  ASSERT_EQ(h.alloc(10), 1);
  EXPECT_EQ(h.used(), 7) << "the same capacity changes nothing";
  ASSERT_EQ(h.alloc(4), 1);
  EXPECT_EQ(std::memcmp(h.data(), "0123", 4), 0);
  EXPECT_EQ(h.used(), 7) << "a resize keeps the used count";
  ASSERT_EQ(h.calloc(8), 1);
  EXPECT_EQ(std::memcmp(h.data(), "0123\0\0\0\0", 8), 0) << "only the new bytes are zeroed";
  twexgui::handle copy;
  ASSERT_EQ(copy.dup(h), 1);
  EXPECT_EQ(copy.size(), 8);
  EXPECT_EQ(copy.used(), 7);
  EXPECT_EQ(GDIhanCnt, 2);
  EXPECT_EQ(GDIhanFst, copy.block()) << "new blocks go to the head";
  twexgui::handle empty;
  EXPECT_EQ(copy.dup(empty), 1);
  EXPECT_EQ(copy.block(), nullptr) << "a copy of nothing is empty";
  ASSERT_EQ(h.alloc(0), 1);
  EXPECT_EQ(GDIhanCnt, 0);
  EXPECT_EQ(GDIhanFst, nullptr);
}

TEST_F(TwexMem, ToStrReadsThirtyTwoBitCharacters) {
  twexgui::handle h;
  const char32_t text[] = {U'a', U'\u00e9', U'z'};
  ASSERT_EQ(h.setfromphan(text, 10), 1) << "ten bytes: two whole characters";
  char32_t out[4] = {};
  uint8_t length = 0, cset = 0;
  EXPECT_EQ(h.tostr(out, 4, length, cset, 2), 1);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(cset, 2);
  EXPECT_EQ(out[1], U'\u00e9');
  EXPECT_EQ(h.tostr(out, 1, length, cset, 2), 0) << "cut to the capacity";
  EXPECT_EQ(length, 1);
}

TEST_F(TwexMem, GlobalBlocksAndTheCloseDownWalk) {
  hanstruct* a = MEMglobalAlloc(16, 1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(MEMglobalSize(a), 16);
  auto* data = static_cast<unsigned char*>(MEMglobalLock(a));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data[15], 0);
  a = MEMglobalReAlloc(a, 64);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(MEMglobalSize(a), 64);
  hanstruct* b = MEMglobalAlloc(8, 0);
  twexgui::handle held;
  ASSERT_EQ(held.alloc(32), 1);
  EXPECT_EQ(GDIhanCnt, 3);
  MEMglobalFree(b);
  EXPECT_EQ(GDIhanCnt, 2);
  EXPECT_EQ(MEMglobalSize(b), 0) << "a freed block is no block";
  EXPECT_EQ(MEMglobalLock(b), nullptr);
  MEMglobalFree(b);
  EXPECT_EQ(GDIhanCnt, 2) << "freed twice: nothing happens";
  // A count beyond the chain's end stops at the end.
  GDIhanCnt += 5;
  EXPECT_EQ(gCloseMemory(), 1);
  EXPECT_EQ(GDIhanFst, nullptr);
  EXPECT_EQ(GDIhanCnt, 0);
  EXPECT_EQ(MEMglobalSize(a), 0);
  EXPECT_EQ(held.block(), nullptr) << "the handle forgets its block, never reading it";
  EXPECT_EQ(held.alloc(4), 1) << "and can take a new one";
  EXPECT_EQ(GDIhanCnt, 1);
}

}  // namespace
