// The fixing of a component's colour table: white first and black last
// always, the system's greys and yellow after white only with the reserved
// colours on and a table of more than 16 entries.

#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "fields/extpalette.h"

namespace {

// A colour table of n entries, every colour word 0x1234.
std::vector<uint8_t> table(int n) {
  std::vector<uint8_t> t(static_cast<size_t>(8 + 8 * n), 0);
  const auto size = static_cast<uint16_t>(n - 1);
  std::memcpy(t.data() + 6, &size, 2);
  for (int e = 0; e < n; ++e)
    for (int k = 0; k < 4; ++k) {
      const uint16_t w = k == 0 ? static_cast<uint16_t>(e) : 0x1234;
      std::memcpy(t.data() + 8 + 8 * e + 2 * k, &w, 2);
    }
  return t;
}

// Entry e's value, red, green and blue.
std::vector<uint16_t> entry(const std::vector<uint8_t>& t, int e) {
  std::vector<uint16_t> out(4);
  std::memcpy(out.data(), t.data() + 8 + 8 * e, 8);
  return out;
}

using words = std::vector<uint16_t>;

TEST(ExtPalette, TheTablesEndsAndReservedColoursAreFixed) {
  const bool before = reservedSystemColors();
  reservedSystemColors(true);
  std::vector<uint8_t> big = table(32);
  SetDefaultColors(big.data(), static_cast<int32_t>(big.size()));
  EXPECT_EQ(entry(big, 0), (words{0, 0xFFFF, 0xFFFF, 0xFFFF}));
  EXPECT_EQ(entry(big, 1), (words{1, 0xC0C0, 0xC0C0, 0xC0C0}));
  EXPECT_EQ(entry(big, 2), (words{2, 0x8080, 0x8080, 0x1234})) << "blue unchanged";
  EXPECT_EQ(entry(big, 4), (words{4, 0xFFFF, 0xFFFF, 0}));
  EXPECT_EQ(entry(big, 5), (words{5, 0xEEEE, 0xEEEE, 0xEEEE}));
  EXPECT_EQ(entry(big, 6), (words{6, 0x1234, 0x1234, 0x1234}));
  EXPECT_EQ(entry(big, 31), (words{31, 0, 0, 0}));
  // Sixteen entries: the two ends only, even with the colours reserved.
  std::vector<uint8_t> small = table(16);
  SetDefaultColors(small.data(), static_cast<int32_t>(small.size()));
  EXPECT_EQ(entry(small, 0), (words{0, 0xFFFF, 0xFFFF, 0xFFFF}));
  EXPECT_EQ(entry(small, 1), (words{1, 0x1234, 0x1234, 0x1234}));
  EXPECT_EQ(entry(small, 15), (words{15, 0, 0, 0}));
  reservedSystemColors(false);
  std::vector<uint8_t> off = table(32);
  SetDefaultColors(off.data(), static_cast<int32_t>(off.size()));
  EXPECT_EQ(entry(off, 1), (words{1, 0x1234, 0x1234, 0x1234}));
  EXPECT_EQ(entry(off, 31), (words{31, 0, 0, 0}));
  // A size word past the bytes given writes nothing beyond them.
  std::vector<uint8_t> cut = table(4);
  const uint16_t lie = 200;
  std::memcpy(cut.data() + 6, &lie, 2);
  SetDefaultColors(cut.data(), static_cast<int32_t>(cut.size()));
  EXPECT_EQ(entry(cut, 3), (words{3, 0x1234, 0x1234, 0x1234}));
  reservedSystemColors(before);
}

}  // namespace
