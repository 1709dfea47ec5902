#pragma once
// A library's table of field styles, kept in its system table #STYLES: the
// style list (one line per style, its platform lines nested in column 5),
// the list of platforms the developer added, and the counters of the next
// style number and platform id; reading and writing the table's stored
// form. One table per open library, made when the library first loads it
// and dropped with the library.

#include <cstdint>

#include "core/data/qlist.h"
#include "core/text/strxxx.h"

class tqappfile;

class STYfieldstyles {
 public:
  // Columns of the style list.
  static constexpr short kColNumber = 1, kColName = 2, kColDesc = 3, kColMask = 4, kColPlatforms = 5,
                         kColFieldType = 6, kColLibrary = 7, kColControl = 8, kColCustom = 9, kColIds = 10;
  static constexpr short kFirstColumns = 5, kAllColumns = 10;
  // Platform ids: the built-in ones are 1 to 4; added ones start here.
  static constexpr int32_t kFirstAddedPlatform = 100;
  static constexpr int16_t kMacPlatform = 4;
  // Bytes of the stored form before the style list: the next style number,
  // the next platform id and the style list's length.
  static constexpr int32_t kPayloadHead = 16;

  explicit STYfieldstyles(tqappfile* lib) : mLib(lib) {}
  ~STYfieldstyles();
  STYfieldstyles(const STYfieldstyles&) = delete;
  STYfieldstyles& operator=(const STYfieldstyles&) = delete;

  STYfieldstyles* init() {
    mPlatform = kMacPlatform;
    return this;
  }
  // A new, empty table: next style number 1, next platform id 100, the
  // style list with its ten columns and the two-column platform list.
  void initlstcols();
  // Adds columns 6 to 10 to a style list of the first five only (an older
  // table's).
  void checkColumns();

  // Reads the table (the stored form of #STYLES, else the library's older
  // form, else a new table); a table not read from #STYLES is written at
  // once when writedefaults is set. True when read from #STYLES, or made
  // and written without error.
  bool load(bool writedefaults);
  // Writes the table into #STYLES (made when missing). 0, 1212 when the
  // name is a class of another type, 1109 without memory for the payload,
  // or the class's error.
  int16_t save();

  // The first line of the style of a number; 0 when none.
  int32_t findstyleln(int32_t number);
  // Appends a style of a name under the next free style number (the name
  // is not checked: the callers do); line: the new line. Writes the table
  // when save is set. 1, or 0 when no line could be added.
  uchar addstyle(const strxxx& name, int32_t& line, uchar save);

  tqappfile* library() const { return mLib; }
  lsttype* styles() const { return mStyles.getlist(); }
  lsttype* platforms() const { return mPlatforms.getlist(); }
  int32_t nextstyle() const { return mNextStyle; }
  int32_t nextplatform() const { return mNextPlatform; }
  int16_t platform() const { return mPlatform; }

 private:
  // From the stored form of #STYLES: true when both lists were built.
  bool readstored();
  // From the library's miscellaneous values (24 to 27): true when the
  // library had the table there, false when a new one was made.
  bool readold();
  // Frees both lists.
  void droplists();
  // Makes the style list, the platform list or both new and empty, with
  // their columns.
  void newlists(bool styles, bool platforms);

  tqappfile* mLib;
  int32_t mNextStyle = 0;
  int32_t mNextPlatform = 0;
  qlist mStyles;
  qlist mPlatforms;
  int16_t mPlatform = kMacPlatform;
};

// The library's table (made empty on first use; null without a library).
STYfieldstyles* gSTYgetStyleTable(tqappfile* lib);
// Reads the library's table (see STYfieldstyles::load): 1 or 0.
uchar gSTYloadStyleTable(tqappfile* lib, bool writedefaults = true);
// Writes the library's table into #STYLES. 0 or an error.
int16_t gSTYsaveStyleTable(tqappfile* lib);
