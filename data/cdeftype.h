#pragma once
// Compare definitions and sort fields of the data manager.
//
// A compare definition (`cdeftype`) turns a row, or a line of a list, into a
// fixed-length key and orders two keys. It has at most nine items; each item
// names a field (a column of a list), the stored type its value is read in,
// how many bytes of it take part, and its order flags (upper case, that is
// without regard to case; descending). Keys are built so that two keys
// order as their bytes do (unsigned, first difference decides), which makes
// comparing two keys a plain byte comparison:
//
//   per item, in item order:
//     presence byte    0 null, 1 a value (left out for items whose values are
//                      never null, see additem `last`)
//     character data   len bytes: the text's bytes from `start` on, in the
//                      order weights of the national ordering (national
//                      character) or as codes (character), upper-cased when
//                      the item ignores case, padded with 0; then the length
//                      of the text taken (16 bits, most significant first)
//     binary data      the same without weights or case
//     number           8 bytes: the double with its sign bit flipped (all bits
//                      flipped for negative numbers), most significant first
//     integer          4 bytes: the 32-bit value with its sign bit flipped
//     date and time    8 bytes: year + 1 (16 bits), month, day, hour + 1,
//                      minute, second + 1, hundredths + 1 (0 for a part the
//                      value has not), as the stored form of date and time
//     boolean          1 byte: 0 empty, 1 false, 2 true
//   a descending item has every byte of its slot inverted.
//
// Sort fields (`stfldtype`) name up to ten sort items for a list sort, each a
// field reference (bound to a list column) or a calculation, with two order
// flags.

#include <cstdint>

#include "core/util/fldfnxn.h"
#include "core/util/handle.h"
#include "core/util/types.h"
#include "core/value/fldval.h"
#include "data/finfotype.h"
#include "engine/locptype.h"

class crbtype;
class lsttype;
class NATordering;

// A calculation held with the location it is evaluated in and the type,
// subtype and length its result is converted to.
class calcstruct {
 public:
  calcstruct() = default;
  calcstruct(const calcstruct& other);
  calcstruct& operator=(const calcstruct& other);
  ~calcstruct();
  // Sets the calculation (the tokens are copied).
  void set(const locptype& loc, short kind, const uchar* tokens, int32_t n, ffttype type, short subtype,
           int32_t length);

  locptype loc;
  short kind = 0;          // calculation kind
  handle tokens;           // token bytes (owned), used length = their count
  ffttype type = fftNone;  // result type
  short subtype = 0;
  int32_t length = 0;
};

// One sort item: a field reference or a calculation, with two order flags.
class stflditem {
 public:
  stflditem() = default;
  stflditem(const stflditem&) = delete;
  stflditem& operator=(const stflditem&) = delete;
  ~stflditem();
  // Clears the item (reference, calculation and flags).
  stflditem& operator=(qniltype);
  // Gives the item a calculation; the item owns it. The flag is the item's
  // first order flag (descending).
  void setcalc(calcstruct* c, unsigned char descending);

  fldfnxn ref;                 // the field or column sorted on
  calcstruct* calc = nullptr;  // a calculation to sort on (owned), else null
  uchar descending = 0;        // first order flag (bit 0 of a list sort's flags)
  uchar upper = 0;             // second order flag (bit 1): without regard to case
};

// Sort fields: up to ten sort items and their count.
class stfldtype {
 public:
  static constexpr short kMaxItems = 10;

  stfldtype() = default;
  stfldtype(const stfldtype&) = delete;
  stfldtype& operator=(const stfldtype&) = delete;
  // Clears every item and the count.
  stfldtype& operator=(qniltype);

  short count = 0;
  stflditem items[kMaxItems];
};

// One item of a compare definition.
struct cdefitem {
  crbtype* row = nullptr;  // the row the field is read from; null: the row asked for
  short field = 0;         // field (column) number; -1 is the record's sequence number
  dfttype type = 0;        // stored type of the field
  ffttype fft = fftNone;   // data type and subtype of the field
  short subtype = 0;
  short len = 0;           // data bytes in the key (character and binary data)
  short start = 0;         // first byte of the value that takes part (0-based)
  uchar upper = 0;         // characters compare without regard to case
  uchar descending = 0;
  uchar last = 0;          // values never null: no presence byte
  uchar kind = 0;          // how the slot is laid out (cdeftype.cpp)
  short offset = 0;        // offset of the item's slot in the key
  short size = 0;          // bytes of the item's slot
  calcstruct* calc = nullptr;  // a calculation item (owned); field is 0
};

class cdeftype {
 public:
  static constexpr short kMaxItems = 9;
  // Maximum key lengths: of a new definition (list sorts), of an index of a
  // data file, and of an index that ends with the record's sequence number.
  static constexpr short kMaxKeyDefault = 1024;
  static constexpr short kMaxKeyIndex = 75;
  static constexpr short kMaxKeyIndexSeq = 79;

  // An empty definition (no items, the default maximum, the national
  // ordering of the localisation data).
  cdeftype();
  // A definition for a list sort from sort fields: each field reference is
  // bound to a list column (findcol(ref, 1)); columns outside 1 to 400 and
  // items that cannot be applied are skipped. Uses the list's national
  // ordering.
  cdeftype(lsttype* list, stfldtype& fields);
  // A definition on one list column with a comparison flag (without regard
  // to case when set) and the descending flag.
  cdeftype(lsttype* list, short column, unsigned char nocase, unsigned char descending);
  cdeftype(const cdeftype&) = delete;
  cdeftype& operator=(const cdeftype&) = delete;
  ~cdeftype();

  // Adds an item for a field of a row (null: the row asked for at loadbuf)
  // with the field's type information; length: data bytes of character and
  // binary values in the key (0: the field's length), clipped so that the
  // key stays within the maximum. `last` marks an item whose values are
  // never null (its key has no presence byte). Answers the item count, 0
  // when the definition is full (no room or nine items).
  short additem(crbtype* row, short column, finfotype& info, short length, short start, uchar upper, uchar descending,
                uchar last);
  // Reads item i (1 to the count); false outside. compare receives the
  // item's `last` flag.
  bool getitem(short i, crbtype*& row, short& field, dfttype& type, short& len, short& start, uchar& upper,
               uchar& compare, uchar& descending) const;
  // Removes the items (the maximum stays).
  void clearitems();

  // Fills key (keylen bytes) from a row. The flags are not used by rows of
  // lists. False when an item could not be read (its slot holds null).
  bool loadbuf(crbtype* row, uchar* key, uchar, uchar);
  // Fills key (keylen bytes) from a line of a list (the line is buffered).
  bool loadbuf(lsttype* list, int32_t line, uchar* key, uchar, uchar);
  // Orders two keys: negative when keyA sorts first, 0 when equal, positive
  // when after.
  int16_t compare(const uchar* keyA, const uchar* keyB, uchar, uchar) const;
  // Orders two lines of a list.
  int16_t compare(lsttype* list, int32_t lineA, int32_t lineB, uchar);
  // Orders a line of a list against a key.
  int16_t compare(lsttype* list, int32_t line, const uchar* key, uchar);

  short getkeylen() const { return keylen; }
  short getitemcount() const { return itemcount; }
  short getmaxkeylen() const { return maxkeylen; }
  void setmaxkeylen(short n) { maxkeylen = n; }
  NATordering* getnatorder() const { return natorder; }
  void setnatorder(NATordering* n) { natorder = n; }
  const cdefitem& item(short i) const { return items[i - 1]; }

  int16_t keylen = 0;       // bytes of a key (first member)
  int16_t itemcount = 0;    // number of items
  int16_t maxkeylen = kMaxKeyDefault;
  NATordering* natorder = nullptr;
  cdefitem items[kMaxItems];

 private:
  // Fills the slot of item k (index 0 to count - 1) from a row, or for a
  // calculation from the list line; false when it has no value to read.
  bool loaditem(short k, crbtype* row, lsttype* list, int32_t line, uchar* slot);
  // Writes one item's slot from a value (null: a null value).
  void putslot(const cdefitem& it, fldval* v, uchar* slot);
  // Room for two scratch keys.
  uchar* scratch();
  handle mScratch;
};
