/*
 * Checks the memory layer: resizable blocks reached through handles, byte runs that can be
 * detached from a block and written back, scan and move helpers, zero-filled operator new, and
 * fatal errors thrown as exceptions. Copying a handle shares its block and only dup makes a second
 * one, so tests give a block up explicitly, mostly with alloc(0). One test swaps the block
 * allocator for the whole process and has to restore it before it ends.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>

#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "core/util/resources.h"
#include "platform/errors.h"
#include "platform/memory.h"

namespace {

TEST(Handle, AllocKeepsTheHeader) {
  handle h;
  // A size of zero or less gives the block up and counts as success, so a true result does not
  // mean that there is a block.
  EXPECT_TRUE(h.alloc(0));
  EXPECT_TRUE(h.isnull());
  EXPECT_TRUE(h.alloc(-5));
  EXPECT_TRUE(h.isnull());

  ASSERT_TRUE(h.alloc(100));
  EXPECT_EQ(h.size(), 100);
  EXPECT_EQ(h.used(), 0);
  h.setused(40);
  ASSERT_TRUE(h.alloc(50));
  EXPECT_EQ(h.size(), 50);
  EXPECT_EQ(h.used(), 40);  // the owner keeps the used count within the size

  // A copy of the handle shares the block and sees it after a resize.
  handle borrowed = h;
  ASSERT_TRUE(h.alloc(5000));
  EXPECT_EQ(borrowed.size(), 5000);
  EXPECT_EQ(borrowed.data(), h.data());

  EXPECT_TRUE(h.alloc(-1));
  EXPECT_TRUE(h.isnull());
}

TEST(Handle, CallocZeroesTheNewTail) {
  handle h;
  ASSERT_TRUE(h.alloc(100));
  // The fill shows both possible mistakes: clearing the old 100 bytes, or leaving the new ones
  // unset.
  std::memset(h.data(), 0xAB, 100);
  ASSERT_TRUE(h.calloc(200));
  for (int i = 0; i < 100; ++i) ASSERT_EQ(h.data()[i], 0xAB);
  for (int i = 100; i < 200; ++i) ASSERT_EQ(h.data()[i], 0);
  h = qnil;
  EXPECT_TRUE(h.isnull());
}

TEST(Handle, DupCopiesSizeUsedAndData) {
  handle a, b;
  ASSERT_TRUE(a.alloc(10));
  std::memcpy(a.data(), "0123456789", 10);
  a.setused(7);
  // The target already owns a smaller block, so dup has to replace its size and used count as well
  // as its bytes.
  ASSERT_TRUE(b.alloc(3));
  ASSERT_TRUE(b.dup(a));
  EXPECT_NE(b.data(), a.data());
  EXPECT_EQ(b.size(), 10);
  EXPECT_EQ(b.used(), 7);
  EXPECT_EQ(std::memcmp(b.data(), "0123456789", 10), 0);

  handle none;
  ASSERT_TRUE(b.dup(none));
  EXPECT_TRUE(b.isnull());
  a.alloc(0);
}

TEST(Handle, ToStrCutsAtTheCapacity) {
  handle h;
  ASSERT_TRUE(h.alloc(300));
  std::memset(h.data(), 'x', 300);
  h.setused(300);
  str255 s;
  // False reports that the text was cut: 300 bytes are used and the string holds 255. What counts
  // is the used count, not the block size, so with 3 used the same block fits.
  EXPECT_FALSE(h.tostr(s, kCsetPlatform));
  EXPECT_EQ(s.len(), 255);
  EXPECT_EQ(s.cset(), kCsetPlatform);
  h.setused(3);
  EXPECT_TRUE(h.tostr(s, kCsetNative));
  EXPECT_EQ(s.len(), 3);

  const char* raw = "abc";
  // The source is passed as a pointer to a pointer, hence the address of raw.
  ASSERT_TRUE(h.setfromphan(reinterpret_cast<const void* const*>(&raw), 3));
  EXPECT_EQ(h.used(), 3);
  EXPECT_EQ(std::memcmp(h.data(), "abc", 3), 0);
  h.alloc(0);
  str15 keep("k", kCsetPlatform);
  EXPECT_TRUE(h.tostr(keep, kCsetNative));
  EXPECT_EQ(keep.len(), 0);
  EXPECT_EQ(keep.cset(), kCsetPlatform);  // a null handle leaves the code alone
}

// The allocator fails a set number of times, so that the purge and the
// reserve release are taken.
int gFailures = 0;
int gCalls = 0;
// A null result leaves the old block untouched, as a failed realloc does. The test makes its first
// block before installing this function, so the usual allocator's blocks must be ones that realloc
// accepts.
void* failingAllocator(void* block, std::size_t size) {
  ++gCalls;
  if (gFailures > 0) {
    --gFailures;
    return nullptr;
  }
  return std::realloc(block, size);
}

TEST(Handle, AllocRetriesTwiceThenKeepsTheOldBlock) {
  handle h;
  ASSERT_TRUE(h.alloc(16));
  std::memcpy(h.data(), "keep", 4);
  setblockallocator(failingAllocator);

  gFailures = 2;
  gCalls = 0;
  EXPECT_TRUE(h.alloc(64));  // the third attempt succeeds
  EXPECT_EQ(gCalls, 3);
  EXPECT_EQ(h.size(), 64);

  // Three failures use up all the attempts. The handle must then still own its 64 bytes, since a
  // caller that sees false goes on using the old block.
  gFailures = 3;
  EXPECT_FALSE(h.alloc(128));
  EXPECT_EQ(h.size(), 64);
  EXPECT_EQ(std::memcmp(h.data(), "keep", 4), 0);

  // Null puts the usual allocator back. This comes before the block is released and before another
  // test allocates.
  setblockallocator(nullptr);
  h.alloc(0);
}

TEST(Hobj, PrivateCopyIsWrittenBack) {
  handle h;
  ASSERT_TRUE(h.alloc(16));
  std::memcpy(h.data(), "0123456789ABCDEF", 16);
  // The run covers 3 bytes from offset 4 of the block, "456".
  hobj run(hptr{h.phan(), 4}, 3);
  EXPECT_EQ(std::memcmp(run.bytes(), "456", 3), 0);
  run.detach();
  run.bytes()[0] = 'x';
  EXPECT_EQ(h.data()[4], '4');
  // The first three bytes come from the private copy, with its 'x', and the added two, "78", from
  // offsets 7 and 8 of the block.
  run.resize(5);  // the new tail comes from the source block
  EXPECT_EQ(std::memcmp(run.bytes(), "x5678", 5), 0);
  hobj copy = run;
  EXPECT_NE(copy.bytes(), run.bytes());
  // Writes all 5 bytes back at offset 4, so only the '4' changes in the block.
  run.put1();
  EXPECT_EQ(std::memcmp(h.data(), "0123x5678", 9), 0);
  h.alloc(0);
}

TEST(MemoryHelpers, ScanAndMove) {
  const uchar abc[] = {'a', 'b', 'c', 0};
  // The result is the distance to the match, or the full length if there is none. A first argument
  // of 1 looks for the byte and 0 for the first byte that differs from it.
  EXPECT_EQ(Scanf(1, 10, 0, abc), 3);
  const uchar none[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(Scanf(1, 10, 0, none), 10);
  const uchar blanks[] = {'x', ' ', ' ', ' '};
  // A negative length scans backwards and gives a negative distance: three steps down from the
  // last blank is the 'x'.
  EXPECT_EQ(Scanf(0, -5, ' ', blanks + 3), -3);
  EXPECT_EQ(Scanf(0, -5, ' ', blanks), 0);

  uchar buf[8] = {'a', 'b', 'c', 'd', 'e', 0, 0, 0};
  // The source comes first. The two ranges share 3 bytes, so a move upwards must copy from the top
  // end and the move down below from the bottom end, or bytes are overwritten before they are
  // read.
  mover(buf, buf + 2, 5);
  EXPECT_EQ(std::memcmp(buf, "ababcde", 7), 0);
  movel(buf + 2, buf, 5);
  EXPECT_EQ(std::memcmp(buf, "abcdede", 7), 0);
  mover(buf, buf, 3);
  fillc(buf, 3, 'z');
  EXPECT_EQ(std::memcmp(buf, "zzzdede", 7), 0);

  EXPECT_EQ(makelong(0x5678, 0x1234), 0x12345678);
  EXPECT_FALSE(validMemory(nullptr, 4));
  // The alignment of buf is not known, so only the pair can be checked: of two neighbouring
  // addresses at most one may pass.
  EXPECT_FALSE(validMemory(buf + 1, 1) && validMemory(buf, 1));
}

TEST(MemoryHelpers, NewGivesZeroFilledMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers supply their own operator new";
#endif
  for (int round = 0; round < 4; ++round) {
    std::unique_ptr<unsigned char[]> p(new unsigned char[4096]);
    for (int i = 0; i < 4096; ++i) ASSERT_EQ(p[i], 0);
    // Dirties the block just before it is freed, so a later round that gets it again would see the
    // 0xFF bytes unless new clears them.
    std::memset(p.get(), 0xFF, 4096);
  }
}

// A block freed dirty and asked for again at once is the one the C
// library's cache hands back: on each side of the size where the clearing
// changes hands, every form of new gives zeros again.
TEST(MemoryHelpers, NewClearsABlockFreedDirtyOfEverySize) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers supply their own operator new";
#endif
  const std::size_t sizes[] = {1, 24, 259, 1015, 1016, 1020, 1021, 1032, 5000, 300000};
  using form = void* (*)(std::size_t);
  // Lambdas without captures convert to plain function pointers, which lets one loop run all four
  // forms.
  const form forms[] = {
      [](std::size_t n) { return ::operator new(n); },
      [](std::size_t n) { return ::operator new[](n); },
      [](std::size_t n) { return ::operator new(n, std::nothrow); },
      [](std::size_t n) { return ::operator new[](n, std::nothrow); },
  };
  for (std::size_t n : sizes) {
    for (std::size_t f = 0; f < std::size(forms); ++f) {
      for (int round = 0; round < 3; ++round) {
        auto* p = static_cast<unsigned char*>(forms[f](n));
        ASSERT_NE(p, nullptr);
        std::size_t nonzero = 0;
        for (std::size_t i = 0; i < n; ++i) nonzero += p[i] != 0;
        EXPECT_EQ(nonzero, 0u) << "size " << n << ", form " << f << ", round " << round;
        std::memset(p, 0xA5, n);
        ::operator delete(p);
      }
    }
  }
}

// The largest sizes are refused, not wrapped round to a block of a few
// bytes by the four the allocation adds.
TEST(MemoryHelpers, NewRefusesSizesPastTheLargest) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers supply their own operator new";
#endif
  // Adding 4 to SIZE_MAX wraps to 3, and to SIZE_MAX - 3 it wraps to 0. SIZE_MAX - 4 is the
  // largest size that does not wrap, but no allocation can meet it.
  for (std::size_t n : {SIZE_MAX, SIZE_MAX - 1, SIZE_MAX - 3, SIZE_MAX - 4}) {
    EXPECT_EQ(::operator new(n, std::nothrow), nullptr) << n;
    EXPECT_EQ(::operator new[](n, std::nothrow), nullptr) << n;
  }
  // The throwing form reports failure with the program's own fatal error type.
  EXPECT_THROW((void)::operator new(SIZE_MAX), zmfatal);
}

TEST(Errors, FatalErrorsUnwindWithTheirCode) {
  try {
    merror();
    // Reached only if merror comes back to its caller, which it must never do.
    FAIL() << "merror returned";
  } catch (const zmfatal& e) {
    EXPECT_EQ(e.code(), 1109);
    EXPECT_NE(fatalmessage(e).find("memory"), std::string::npos);
  }
  str255 why("disk on fire", kCsetPlatform);
  try {
    gerror(4242, &why);
  } catch (const zmfatal& e) {
    EXPECT_EQ(e.code(), 4242);
    EXPECT_NE(fatalmessage(e).find("disk on fire"), std::string::npos);
  }
}

}  // namespace
