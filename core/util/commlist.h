#pragma once
// An ordered list of 16-bit command entries (the command lists the method
// editor offers and the maps from command slots to their entries). A file
// of its own because the plug-in host builds such lists and the field layer
// reads them.

#include <cstddef>
#include <cstdint>
#include <vector>

class tqcommlist {
 public:
  // The number of elements.
  int32_t numelems() const { return static_cast<int32_t>(mElems.size()); }
  // Element n, counted from 1; null outside 1 to numelems().
  int16_t* operator[](int32_t n) { return n >= 1 && n <= numelems() ? &mElems[static_cast<size_t>(n - 1)] : nullptr; }
  const int16_t* operator[](int32_t n) const {
    return n >= 1 && n <= numelems() ? &mElems[static_cast<size_t>(n - 1)] : nullptr;
  }
  // Element n, 0 outside 1 to numelems().
  int16_t at(int32_t n) const {
    const int16_t* p = (*this)[n];
    return p ? *p : 0;
  }
  void append(int16_t value) { mElems.push_back(value); }
  // n elements, all 0.
  void resize(int32_t n) { mElems.assign(static_cast<size_t>(n < 0 ? 0 : n), 0); }
  void clear() { mElems.clear(); }

  // For a command list: how many of its entries are built in (the external
  // commands follow them).
  int32_t builtin = 0;

 private:
  std::vector<int16_t> mElems;
};
