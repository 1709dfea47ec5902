#pragma once
// The notation item of a library's preferences (item kind 10), attribute
// 74 of the library's item: its attributes read and change the settings
// the open library keeps (the header items copied in when it opened and
// written back when it closes) and a few header items read and written
// directly, and it is the owner of the groups of rows of the library's
// system tables. The library is not owned: every use checks it is still
// open, and a closed library answers 0 or empty and refuses assignments.

#include <cstdint>

#include "engine/notation/attcodes.h"
#include "engine/notation/tqitemref.h"

class tqappfile;
struct locptype;

class tqiAppprefs : public tqitemref {
 public:
  // The attribute of the library item this item stands for.
  static constexpr short kPrefsAnum = kAttPrefs;

  tqiAppprefs(tqappfile* lib, tqitemref* parent, short anum, int32_t* check);
  // The preferences of lib under parent; a missing parent becomes a new
  // item of the library, a zero anum becomes 74.
  static tqiAppprefs* make(const locptype& loc, tqappfile* lib, tqitemref* parent, short anum);
  // The group the item belongs to: a new item of the library.
  static tqitemref* makegroup(const locptype& loc, tqappfile* lib);

  tqitemref* dup1(int32_t* check) const override;
  // Same kind and same library.
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;

  // The library while it is open, else null.
  tqappfile* library() const;

 private:
  // The rows of a system table (686 and 687 the window and report fonts,
  // 688 the colours, 689 the date formats, 735 to 738 the number, boolean
  // and text formats and the input masks, 700 the colour map): the group
  // itself, find by row number, first and next.
  bool tablerows(short a, short b, short c, valpasstype& vp, fldval& result);

  tqappfile* mLib;
};
