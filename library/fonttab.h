#pragma once
// A library's font tables: #MXWFONTS (window fonts) and #MXRFONTS (report
// fonts), which the library's font numbers are loaded from, and the other
// platforms' tables the font dialog edits; their stored forms, the defaults
// made when a table is missing, the fonts installed on the machine that
// fill in a table's family codes, and stored lengths as text.
//
// Stored forms (after the 24-byte system table header):
//   kind 4 (written): header length = list length + 24, area lengths 0, 1,
//     0, 1, and at 24 the table as a list (16 lines: name, size, family) in
//     the list's stored form.
//   kind 3 (older, read only): header length 504 in either byte order; 16
//     entries of 30 bytes from 24: the name (zero-ended, at most 28 bytes),
//     the size byte and the family byte.

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/data/qlist.h"
#include "core/text/strxxx.h"

class tqappfile;

inline constexpr int kFontTableLines = 16;
inline constexpr int16_t kFontFamilyDefault = 49;

class GENfontTable {
 public:
  // Reads the font table class of a name, or makes the default table (then
  // changed() is set, so that the caller saves it).
  GENfontTable(tqappfile* lib, const strxxx& name);
  ~GENfontTable();
  GENfontTable(const GENfontTable&) = delete;
  GENfontTable& operator=(const GENfontTable&) = delete;

  bool changed() const { return mChanged; }
  bool isreport() const { return mReport; }
  bool isplatform() const { return mPlatform; }
  // The table as a list, every family filled in.
  qlist& list() {
    resolvefamilies();
    return mList;
  }

  // Column 1 of line entry + 1 (empty for a missing line).
  void getEntry(int entry, str255& name);
  // Sets the name of entry 0-15 and its size and family.
  void setEntry(int entry, const strxxx& name);
  // Refills the size and family of every line from its name.
  void setFontDetails();
  // Writes the table class (kind 4), made when missing. 0 or an error
  // (1212 when the name is a class of another type).
  int16_t save();

  // The stored block save writes: 24-byte header and the list.
  std::vector<uchar> block();

 private:
  // An empty list with the three columns (name, size, family).
  bool newlist();
  bool readkind3(const uchar* p, int32_t n);
  void makedefaults();
  void details(int32_t line, const strxxx& name);
  // Fills in the families of the lines details() left waiting for the
  // installed fonts.
  void resolvefamilies();

  tqappfile* mLib;
  str15 mName;
  qlist mList;
  bool mPlatform = false;
  bool mReport = false;
  int32_t mResBase = 0;
  bool mChanged = false;
  // Lines of a platform table whose family column waits for the installed
  // fonts: asking the machine for them is the dearest step of opening a
  // library, and opening only reads the names.
  std::vector<int32_t> mFamilyDue;
};

// The fonts installed on the machine, in 16 buckets by the low four bits of
// the upper-cased first character of their names. One for the screen
// (window fonts) and one for the printer (report fonts).
class GENfontList {
 public:
  struct font {
    str255 name;
    int32_t family = 0;
    int32_t scalable = 0;
    int32_t extra = 0;
  };
  static GENfontList& screen();
  static GENfontList& printer();

  // Builds the buckets (the screen list once, the printer list when the
  // platform says it needs rebuilding; it never does here).
  void buildFontList();
  // The bucket of a name (made when create is set), or null.
  std::vector<font>* getListForFont(const strxxx& name, bool create);
  // Looks a name up ignoring case: its family, scalable and extra columns.
  bool getFontInfo(const strxxx& name, int32_t& family, int32_t& scalable, int32_t& extra);
  // Inserts a name into a sorted one-column list before the first line that
  // compares greater (ignoring case).
  static void insertSingleColFont(qlist& list, const strxxx& name);
  const std::vector<font>& bucket(int b) const { return mBuckets[static_cast<size_t>(b & 15)]; }
  // Empties the buckets (the end of the program).
  void clear();
  // The buckets were built (the machine was asked for its fonts).
  bool built() const { return mBuilt.load(std::memory_order_acquire); }

 private:
  explicit GENfontList(bool printer) : mPrinter(printer) {}
  bool mPrinter;
  std::atomic<bool> mBuilt{false};  // the buckets are complete (built once, under a lock)
  std::array<std::vector<font>, 16> mBuckets;
};

// Fills a list with the installed fonts: with namesonly, names are added
// into the one-column sorted list as it is; otherwise the list is made
// afresh with a name column and a scalable boolean, sorted by name, and
// with decorate each name is led by the text-drawing codes of an outline
// icon (scalable fonts) and a tab to position 20. With themefonts the 16
// theme fonts are added too, by name (ThemeLabel), as fonts not scalable.
int16_t listfonts(qlist& list, bool printer, bool decorate, bool themefonts, bool namesonly);

// Loads #MXRFONTS (report) or #MXWFONTS into the library's font numbers; a
// table made from defaults is written at once unless writedefaults is clear.
void loadfonttab(tqappfile* lib, bool report, bool writedefaults = true);
// Writes the entries that came from the stored table back to it (names of
// their font numbers, the kind's default size, family 49). 0 or an error.
int16_t savefonttab(tqappfile* lib, bool report);
// Loads the library's tables: fonts, colours, display formats, colour
// map and the four format tables. The library store's open loads them with writedefaults clear, so that
// opening a library never writes to it: a missing table is kept as its
// defaults in memory until the table is saved.
void setupfnts(tqappfile* lib, bool writedefaults = true);

// The measurement unit of stored lengths (set from the preferences at
// start-up): true for centimetres.
void setmeasureincm(bool cm);
bool measureincm();
// A stored length (thousandths of an inch) as text with two decimals, in
// centimetres or inches, with a blank and the unit when asked.
void ctomstr(int32_t length, bool withunit, str255& out);
