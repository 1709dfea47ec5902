#pragma once
// Which colours of a field or background object a class stores as "the
// default" (0x80000031), and the colour each default is shown as, so that
// writing the object back stores the default again while the colour is
// still the one it stood for, and a colour chosen since as itself.

#include <array>
#include <cstdint>

class defaultcolours {
 public:
  static constexpr uint32_t kDefault = 0x80000031;
  enum slot : uint8_t { kFore, kBack, kText, kBorder, kSlots };

  // A colour taken from its stored value: the default is remembered as
  // the colour shown in its place, any other value forgets it.
  void take(slot s, uint32_t stored, uint32_t shown) {
    const auto bit = static_cast<uint8_t>(1u << s);
    if (stored == kDefault) {
      mDefaults = static_cast<uint8_t>(mDefaults | bit);
      mShown[s] = shown;
    } else {
      mDefaults = static_cast<uint8_t>(mDefaults & ~bit);
    }
  }
  // The column value to store for the colour shown now.
  int32_t stored(slot s, uint32_t shown) const {
    return static_cast<int32_t>((mDefaults & (1u << s)) && mShown[s] == shown ? kDefault : shown);
  }

 private:
  uint8_t mDefaults = 0;  // a bit per slot: the stored value was the default
  std::array<uint32_t, kSlots> mShown{};
};
