#pragma once
// The localisation data: the language-dependent words of the running system
// (day and month names, yes and no, true and false, the morning and
// afternoon texts), asked for by item number, and the languages the user
// may choose from.
//
// The language data file, a native data file read by the data layer
// (data/locfile.cpp), is read at start-up when it is there: its current
// language's record gives the items, the separators and the national sort
// order. Without the file, or when it is damaged (reported), every item
// answers its built-in text from the resource catalogue and the one
// language is the built-in one (resource 29501); a choice of language for
// the next start is then refused.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

class strxxx;

class NATordering;

// What the language data file holds, as the data layer reads it: the
// languages' names in file order, the current language's name, and fields
// 2 to 57 of the current language's record (fields[0] is field 2), empty
// when no record is the current language's.
struct LOCfile {
  std::vector<std::string> languages;
  std::string current;
  std::vector<std::string> fields;
};
// Reads the file: present is false when there is no such file (nothing is
// reported then); 0 or the error that stopped the reading.
using locfilereader = int16_t (*)(LOCfile& out, bool& present);
// Writes the name of the language of the next start into the file.
using locfilewriter = int16_t (*)(const std::string& name);
// Installs the reader and writer; answers the ones installed before.
struct locfileprocs {
  locfilereader reader = nullptr;
  locfilewriter writer = nullptr;
};
locfileprocs setlocfile(locfilereader reader, locfilewriter writer);

class fldval;
class lsttype;
class tqchan;

class LOCdata {
 public:
  // The national sort order of the localisation data (shared, not owned).
  NATordering* readNationalOrdering() const;
  // Compares the character data of two values by the current ordering:
  // -1, 0 or 1.
  int16_t nationalCompare(fldval& a, fldval& b) const;
  // 1 when the channel's data file stores exactly the current ordering;
  // 0 otherwise, and for no channel or no open file behind it.
  uchar isCurrLangSortOrder(tqchan* chan) const;
  // Converts the channel's data file to the current ordering: the indexes
  // of every slot but the system slots are dropped, the ordering set and
  // checked (25514), and the indexes built again. With ask the user is
  // asked first (25513, No the default). 1 on success or when nothing had
  // to change, else 0 (an error is shown; indexes dropped before it are
  // built again, so the file is never left without them).
  uchar setCurrLangSortOrder(tqchan* chan, uchar ask);
  // The text of an item in the character set cset. With the button flag,
  // items 7 and 8 (yes and no) lose their first "&" and are put in lower
  // case. Gives false when the text cannot be brought into cset. An item
  // number without a text is a fault of the caller: fatal error 29509.
  bool readDataItem(short item, strxxx& out, uchar cset, uchar button) const;

  // Start-up, once: the language data file is read when there is one;
  // without it, or when it is damaged (message 29502), the language list
  // becomes the built-in language alone, current, and the items keep their
  // built-in texts.
  void initialise();
  // Takes what a language data file holds: 0, or the error of a field that
  // cannot be taken (25510 the ordering, 29508 a one-character field, 29507
  // no record of the current language), nothing then changed.
  int16_t load(const LOCfile& file);
  bool isloaded() const { return mLoaded; }
  // Back to the built-in texts and language.
  void unload();
  // The running language's name (empty before initialise).
  void getCurrentLanguage(strxxx& out) const;
  // The language chosen for the next start; empty when none is pending.
  void getNewLanguage(strxxx& out) const;
  // The languages the user may choose from, in file order.
  const std::vector<std::string>& languageNames() const { return mLanguages; }
  // Chooses the language of the next start: 0 or an error code. The choice
  // is written to the language data file, so without loaded data it is
  // refused with 25511.
  int16_t setLanguage(const strxxx& name);
  // Empties a list and fills its first column with the data for display:
  // the current language and ":1" or ":0" for loaded or not, a space, the
  // separators, items 7 to 54, the notation marker and the export and
  // import characters, then the ordering in 16 lines of 16 bytes.
  void copyDataToList(lsttype* list) const;
  // Appends a language, its name in upper case; frees the list.
  void addLanguage(const strxxx& name);
  void deleteLanguageNames();

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);
  // Language names, in the order added; written only at start-up and at
  // quit, read from every stack.
  std::vector<std::string> mLanguages;
  size_t mCurrent = kNone;
  size_t mPending = kNone;
  bool mLoaded = false;
  // The loaded items 7 to 54, in the native set; the national ordering.
  std::string mItems[59];
  NATordering* mOrdering = nullptr;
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
inline constexpr int16_t kErrLocOrdering = 25510;
inline constexpr int32_t kMsgLocConvertOrder = 25513;
inline constexpr int16_t kErrLocOrderNotSet = 25514;
inline constexpr int16_t kErrLocNotLoaded = 25511;
inline constexpr int16_t kErrLocUnknownLanguage = 25512;
inline constexpr int16_t kErrLocNoCurrentSlot = 29505;
inline constexpr int16_t kErrLocNoLanguageSlot = 29506;
inline constexpr int16_t kErrLocNoCurrent = 29507;
inline constexpr int16_t kErrLocOneCharacter = 29508;
