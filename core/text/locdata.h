#pragma once
// The localisation data: the language-dependent words of the running system
// (day and month names, yes and no, true and false, the morning and
// afternoon texts), asked for by item number, and the languages the user
// may choose from.
//
// The program ships no language data file, so every item answers its
// built-in text from the resource catalogue and the one language is the
// built-in one (resource 29501). Nothing is loaded: a choice of language
// for the next start is refused.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

class strxxx;

class NATordering;

class LOCdata {
 public:
  // The national sort order of the localisation data (shared, not owned).
  NATordering* readNationalOrdering() const;
  // The text of an item in the character set cset. With the button flag,
  // items 7 and 8 (yes and no) lose their first "&" and are put in lower
  // case. Gives false when the text cannot be brought into cset. An item
  // number without a text is a fault of the caller: fatal error 29509.
  bool readDataItem(short item, strxxx& out, uchar cset, uchar button) const;

  // Start-up, once: the language list becomes the built-in language alone,
  // current; the items keep their built-in texts.
  void initialise();
  // The running language's name (empty before initialise).
  void getCurrentLanguage(strxxx& out) const;
  // The language chosen for the next start; empty when none is pending.
  void getNewLanguage(strxxx& out) const;
  // Chooses the language of the next start: 0 or an error code. The choice
  // is written to the language data file, so without loaded data it is
  // refused with 25511.
  int16_t setLanguage(const strxxx& name);
  // Appends a language, its name in upper case; frees the list.
  void addLanguage(const strxxx& name);
  void deleteLanguageNames();

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);
  // Language names, in the order added; written only at start-up and at
  // quit, read from every stack.
  std::vector<std::string> mLanguages;
  size_t mCurrent = kNone;
};

// The localisation data of the running program.
LOCdata& gLOCdata();

// Item numbers.
enum : short {
  kLocYes = 7,
  kLocNo = 8,
  kLocOk = 9,
  kLocCancel = 10,
  kLocTrue = 11,
  kLocFalse = 12,
  kLocDayAbbrFirst = 13,    // 13 to 19: Monday to Sunday
  kLocDayNameFirst = 20,    // 20 to 26
  kLocMonthAbbrFirst = 27,  // 27 to 38: January to December
  kLocMonthNameFirst = 39,  // 39 to 50
  kLocMorning = 51,
  kLocAfternoon = 52,
  kLocOn = 53,
  kLocOff = 54,
};

inline constexpr int32_t kErrLocItem = 29509;
inline constexpr int16_t kErrLocNotLoaded = 25511;
