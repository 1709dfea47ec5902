#pragma once
// The executor's localisation data: the day and month names and the
// morning and afternoon texts of the client's system, the texts that stand
// in for them and for the yes, no, ok, cancel, true, false, on and off
// items, and the format texts and separators client methods format and
// read values with.

#include <cstdint>
#include <string>

namespace twexec {

class LOCdata {
 public:
  static constexpr int kItems = 58;
  // Items of the system's names (day lists from Monday).
  enum : int16_t {
    kYes = 7, kNo = 8, kOk = 9, kCancel = 10, kTrue = 11, kFalse = 12, kFirstDayAbbr = 13, kFirstDay = 20,
    kFirstMonthAbbr = 27, kFirstMonth = 39, kAm = 51, kPm = 52, kOn = 53, kOff = 54,
  };
  // The store filled from the system: the names and the AM and PM texts.
  void setup();
  // An item as program characters; an empty item reads its text. With
  // button, items 7 and 8 lose their first "&" and are lower case.
  bool readDataItem(int16_t item, std::u32string& out, bool button = false) const;
  void setItem(int16_t item, const std::u32string& text);
  void clear();

 private:
  std::u32string mItems[kItems];
};

// The format data of the process.
struct LOCformats {
  std::string dforms, tforms, dtforms, dtcforms, numbersuffixes;
  int32_t decimalPlaces = 12;
  char dpch = '.', coch = ',', fsch = ',', sepch = '.';
  std::string dslash;  // the date separators
  std::string dformcodes[20];
};

// Makes the store and the format data (again); and lets them go.
void LOCinitialise();
void LOCterminate();
LOCdata& locData();
const LOCformats& locFormats();
// The format data for a client method's assignments to the format texts.
LOCformats& changeLocFormats();

}  // namespace twexec
