// The swaps of stored records: big-endian fields read in the machine's
// order, bytes that stay, and a second swap giving the bytes back.

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "platform/resflip.h"

namespace {

template <size_t N>
std::array<unsigned char, N> counting() {
  std::array<unsigned char, N> a{};
  for (size_t i = 0; i < N; i++) a[i] = static_cast<unsigned char>(i + 1);
  return a;
}

uint32_t read32(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
uint16_t read16(const unsigned char* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

TEST(ResourceFlips, TheInformationRecordKeepsItsTwoBytesAndSwapsBack) {
  auto rec = counting<kExtInfoRecSize>();
  const auto stored = rec;
  ASSERT_TRUE(flipResource(kResExtInfo, rec.data(), rec.size()));
  EXPECT_EQ(read32(rec.data()), 0x01020304u);
  EXPECT_EQ(read16(rec.data() + 4), 0x0506u);
  EXPECT_EQ(rec[6], 7);
  EXPECT_EQ(rec[7], 8);
  EXPECT_EQ(read32(rec.data() + 8), 0x090A0B0Cu);
  EXPECT_EQ(read16(rec.data() + 14), 0x0F10u);
  ASSERT_TRUE(flipResource(kResExtMap, rec.data(), rec.size()));
  EXPECT_EQ(rec, stored);
  // Another type, or a record of another length, is left alone.
  EXPECT_FALSE(flipResource(0x50494354, rec.data(), rec.size()));
  EXPECT_FALSE(flipResource(kResExtInfo, rec.data(), rec.size() - 1));
  EXPECT_EQ(rec, stored);
}

TEST(ResourceFlips, ThePictureHeaderRectanglesAndColourTables) {
  auto h = counting<kSharedPictureHeaderSize>();
  const auto stored = h;
  swapSharedColorPicture(h.data());
  EXPECT_EQ(read16(h.data()), 0x0102u);
  EXPECT_EQ(h[2], 3);
  EXPECT_EQ(h[3], 4);
  EXPECT_EQ(read16(h.data() + 6), 0x0708u);
  EXPECT_EQ(read32(h.data() + 24), 0x191A1B1Cu);
  EXPECT_EQ(read32(h.data() + 36), 0x25262728u);
  swapSharedColorPicture(h.data());
  EXPECT_EQ(h, stored);

  auto r = counting<8>();
  swapRect(r.data());
  EXPECT_EQ(read16(r.data() + 6), 0x0708u);
  auto t = counting<12>();
  swapColorTable(t.data());
  EXPECT_EQ(read32(t.data()), 0x01020304u);
  EXPECT_EQ(read16(t.data() + 6), 0x0708u);
  EXPECT_EQ(t[8], 9);  // the entries stay
}

}  // namespace
