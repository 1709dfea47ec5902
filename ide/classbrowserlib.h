#pragma once
// The class browser's model of one listed library: its classes in two
// lists, those that pass the library's class type filter and those that do
// not, each line with what the views show of a class; the filter mask and
// its stored form (misc item 38 of the library); sorting on a column.
// A file of its own because every browser keeps one per library and the
// notifications of class changes reach the model before the views.

#include <cstdint>
#include <string>
#include <vector>

#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "library/appfmt.h"
#include "library/fmtref.h"

class tqappfile;

// The class types and their filter bits, names, icons and sort keys.
namespace cbrtypes {
// The type's name (13040 + type, 13022 + type), without its notation name.
std::string getClassTypeText(fmtty type);
// The icon id of a class type (0 for no class type).
int32_t icon(fmtty type);
// The class types in the order of their names (the types a user makes).
const std::vector<fmtty>& sCBRsortedTypes();
// A type's entry of the type list, its sort key: the type with its line in
// the name order in the upper 16 bits.
int32_t sCBRtypeList(fmtty type);
}  // namespace cbrtypes

// The every-type mask chosen from the keyboard, and the bit that marks a
// mask stored in the current form.
inline constexpr uint32_t kCBRallTypes = 0xFFFFFFFE;
inline constexpr uint32_t kCBRstoredForm = 0x10000000;
// The class number of the users line (the library's users and passwords).
inline constexpr int32_t kCBRusersClass = 256;
// The marker a class line shows before its name.
inline constexpr uchar cCBRiconIndexNoMarker = 0, cCBRiconIndexLocked = 1, cCBRiconIndexCheckedOut = 2;
// The class list's name column (its sort column too).
inline constexpr int16_t cCBRclassColName = 1;

// One line of a class list.
struct cbrclass {
  int32_t cls = 0;  // the class number in the library
  fmtty type = 0;
  str255 name;
  str255 super;  // the superclass's name
  str255 desc;
  int32_t size = 0;  // class record item 12
  fldval created;    // class record items 6 and 7
  fldval modified;
  uchar marker = cCBRiconIndexNoMarker;
  bool selected = false;
};

class CBRlibrary {
 public:
  // The model of an open library: the mask it stored (all types without
  // one); the lists are built on first use.
  explicit CBRlibrary(tqappfile* library);

  tqappfile* library() const { return mLibrary; }
  uint32_t mask() const { return visibleClassMask; }
  // Fills both lists from the library's classes, kept in the sort order.
  void buildClassLists();
  bool listsBuilt() const { return mBuilt; }
  const std::vector<cbrclass>& visible() const { return classList; }
  std::vector<cbrclass>& visible() { return classList; }
  const std::vector<cbrclass>& hidden() const { return hiddenClassList; }
  // The line (from 1) of a class in the visible list (hidden false) or the
  // hidden one; 0 when it is in neither.
  int32_t findClass(int32_t cls, bool& hidden) const;
  // The reference of a line of the visible list (empty out of range).
  fmtref getFref(int32_t line) const;
  // Adds the line of one class to the list the filter puts it in (in sort
  // order); answers its line in the visible list, 0 when hidden.
  int32_t addClassLine(int32_t cls);
  // Takes a class's line away; true when it was there.
  bool removeClassLine(int32_t cls);
  // Applies and stores a mask: true when it changed.
  bool setVisibleClassMask(uint32_t mask);
  // Whether a class passes a mask (the edition's internal classes pass on
  // bit 0 alone while the edition flag is on).
  static bool isClassVisible(uint32_t mask, fmtty type, int32_t flags);
  // Sorts the visible list on a column (1 name, 3 superclass, 4
  // description, 5 created, 6 modified, 7 size, 8 type), descending when
  // asked.
  void sCBRsortList(int16_t column, bool descending);
  int16_t sortcolumn() const { return mSortColumn; }

  // The stored form of a mask and back: misc item 38 holds the complement
  // of the mask with bit 28 set; 0 (never stored) reads as every class.
  static int32_t storedform(uint32_t mask);
  static uint32_t fromstored(int32_t item);

 private:
  cbrclass makeline(int32_t cls, const strxxx& name, fmtty type) const;
  void insertsorted(std::vector<cbrclass>& list, cbrclass line);
  bool before(const cbrclass& a, const cbrclass& b) const;

  tqappfile* mLibrary;
  uint32_t visibleClassMask = kCBRallTypes | 1;
  std::vector<cbrclass> classList;
  std::vector<cbrclass> hiddenClassList;
  bool mBuilt = false;
  int16_t mSortColumn = 8;
  bool mDescending = false;
};
