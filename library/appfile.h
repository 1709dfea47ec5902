#pragma once
// A library of the running program. Only the settings that other layers
// already read are held so far.

#include <cstdint>

class tqappfile {
 public:
  // The first year of the 100-year window that two-digit years fall into;
  // 1980 when the setting is 0 or negative.
  int32_t getCenturyRange() const;
  void setCenturyRange(int32_t year) { mCenturyRange = year; }

 private:
  int32_t mCenturyRange = 0;
};
