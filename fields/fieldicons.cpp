// The table of field-type icons: indexed by field type, 0 for a type
// without an icon of its own (the external component field takes its
// component's icon instead).

#include "fields/fieldicons.h"

#include <array>
#include <cstddef>

namespace {

constexpr int32_t kFieldTypes = 81;
// A picture id asks for 16 pixels with its size bits 28 and 31.
constexpr uint32_t kSize16 = 0x90000000u;

constexpr std::array<int32_t, kFieldTypes> makeTable() {
  std::array<int32_t, kFieldTypes> t{};
  constexpr int32_t kFirst[] = {1803, 1806, 1807, 1822, 1823, 1808, 1818, 1812, 1814, 1813, 0, 1815, 1810, 1821};
  for (int32_t i = 0; i < 14; i++) t[static_cast<std::size_t>(i)] = kFirst[i];
  constexpr int32_t kFrom15[] = {1834, 1802, 1811, 1833, 1849, 1817, 1809, 1835, 1816,
                                 1836, 1837, 1839, 1838, 1840, 1841, 1847, 0,    1860};
  for (int32_t i = 0; i < 18; i++) t[static_cast<std::size_t>(15 + i)] = kFrom15[i];
  // Background objects.
  t[64] = 302;
  constexpr int32_t kFrom68[] = {300, 301, 303, 304, 1818, 306, 305};
  for (int32_t i = 0; i < 7; i++) t[static_cast<std::size_t>(68 + i)] = kFrom68[i];
  t[80] = 1824;
  return t;
}

constexpr std::array<int32_t, kFieldTypes> kIcons = makeTable();

}  // namespace

int32_t ICNfieldIconId(int32_t type) {
  return type >= 0 && type < kFieldTypes ? kIcons[static_cast<std::size_t>(type)] : 0;
}

uint32_t ICNfieldIconId16(int32_t type) {
  const int32_t id = ICNfieldIconId(type);
  return id == 0 ? 0 : static_cast<uint32_t>(id) | kSize16;
}
