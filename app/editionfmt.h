#pragma once
// The edition table of a library: a system table class (type 13) named by
// string 24004 whose column 4 holds one line per edition record: its type,
// whether it subscribes, the field (a reference relative to the library)
// and a block of items, each a one-byte item type, a 4-byte big-endian
// length and that many bytes. A library keeps its records there between
// one opening and the next.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/text/strxxx.h"
#include "library/fmtref.h"
#include "platform/types.h"

class crbtype;
class fldfnxn;
class lsttype;
struct locptype;

// Item types of a line's block: the edition's name, and the record's
// inactive flag (one byte).
enum editemtype : uchar { kEdItemName = 1, kEdItemInactive = 2 };

inline constexpr int32_t kEditionTableLines = 8000;

// The edition table's class name (string 24004).
str255 editiontablename();

class editionfmt {
 public:
  // Loads the class and takes the list of its column 4 (made, with its
  // four columns, when the class holds none); line 0. err: 0, or 1 when
  // the class cannot be loaded.
  editionfmt(const fmtref& ref, short* err);
  // Unloads the class; what was not saved is dropped.
  ~editionfmt();
  editionfmt(const editionfmt&) = delete;
  editionfmt& operator=(const editionfmt&) = delete;

  int32_t count() const;
  int32_t line() const { return mLine; }
  // Makes line n current (1 to 8000; the list grows to n lines when
  // shorter); out of range selects line 0.
  void setnum(int32_t n);
  // The next line; false (and line 0) after the last.
  bool next();
  // Columns 1 to 3 of the current line; false on line 0.
  bool getinfo(const locptype& loc, uchar& type, uchar& subscriber, fldfnxn& field);
  // Writes them; the class is marked changed.
  void setinfo(uchar type, uchar subscriber, fldfnxn& field);
  // The data of the first item of a type on the current line; false (data
  // empty) when there is none.
  bool getitem(editemtype type, std::vector<uchar>& data);
  // Replaces the item of that type (the gap closed) by a new item at the
  // end of the block.
  void setitem(editemtype type, const uchar* data, int32_t length);
  // Deletes every line; line 0.
  void clearformat();
  // Writes the list back into the class and saves it: 0 or the library's
  // error.
  short save();
  // The same class of the same library, on the same line.
  bool operator==(const editionfmt& other) const {
    return mRef.app == other.mRef.app && mRef.cls == other.mRef.cls && mLine == other.mLine;
  }

 private:
  std::vector<uchar> block();
  void setblock(const std::vector<uchar>& bytes);
  void changed();

  fmtref mRef;
  std::shared_ptr<crbtype> mRow;
  lsttype* mList = nullptr;  // held by the row's column 4
  int32_t mLine = 0;
  bool mLoaded = false;
};
