#pragma once
// Compare definitions and sort fields of the data manager.
//
// A compare definition (`cdeftype`) says how to build a fixed-length key
// from a row, a list line or a calculation, and how to order two keys. It is
// a list of at most nine items (`cdefitem`); each item takes one field,
// list column or calculation, turns its value into a fixed number of key
// bytes and compares those bytes by the rules of its stored type. Index
// keys of a data file, searches, sorted tables and list sorts all use it.
//
// Key bytes of one item, at the item's offset in the key:
//   marker  one byte, 0 for a null value and 1 for any other (an empty value
//           too), unless the item has no marker: null sorts first
//   value   the value in the stored form of the item's stored type
//           (fldval::setupcrbval): characters zero-padded, the 8-byte real,
//           32-bit integers most significant byte first, the 8 bytes of a
//           date and time, one byte of a boolean or short integer; cut or
//           zero-padded to the item's length. Character items may hold the
//           field from a start position on and may be upper-cased; the
//           older national types 33 and 35 hold the order weights.
//
// Keys are compared item by item; the first item that differs decides. Most
// stored types compare as unsigned bytes; national character data compares
// by the national ordering, reals as numbers, 32-bit integers as signed
// numbers, dates and times with an unset time part equal to that part at
// zero. A descending item reverses its result.
//
// The stored form of a definition (kept with an index): byte 0 is 0, byte 1
// the item count, then 8 bytes per item: the field number (16 bits, most
// significant first), the low byte of the stored type, 0, the length, the
// start, the upper flag and the no-marker flag.
//
// Sort fields (`stfldtype`) name the sort items of a list sort, each a field
// reference (bound to a list column) or a calculation, with two order flags.

#include <cstdint>
#include <memory>

#include "core/data/finfotype.h"
#include "core/iface/locptype.h"
#include "core/util/encodings.h"
#include "core/util/fldfnxn.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "platform/types.h"

class crbtype;
struct crbemptykey;
class lsttype;
class tqtrans;
class NATordering;
class cdeftype;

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
  // Replaces the tokens by their compiled form (and kind) where the
  // calculation compiles; otherwise it stays as it is and evaluates to the
  // same result.
  void makefast();
  // Evaluates into value, converted to the stored type and subtype; without
  // a transaction in the location's own. No calculation: the value is
  // emptied. 0 or the evaluation's error.
  int16_t eval(tqtrans* trans, fldval& value) const;
  // The calculation's text (kind 1 only; else, and without tokens, the
  // empty character value).
  void untokenize(fldval& value) const;

  locptype loc;
  short kind = 0;          // calculation kind
  handle tokens;           // token bytes (owned), used length = their count
  ffttype type = fftNone;  // result type
  short subtype = 0;
  int32_t length = 0;
};

// One sort item: a field reference or a calculation, with two order flags,
// and the two switches and four interval values a report gives its sort
// level (a list or file sort reads only the order flags).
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
  // Becomes a copy of from: reference, flags, intervals, and a calculation
  // of its own.
  void copyfrom(const stflditem& from);

  fldfnxn ref;                 // the field or column sorted on
  calcstruct* calc = nullptr;  // a calculation to sort on (owned), else null
  uchar descending = 0;        // first order flag (bit 0 of a list sort's flags)
  uchar upper = 0;             // second order flag (bit 1): without regard to case
  uchar newpage = 0;           // a report starts a new page when the value changes
  uchar subtotals = 0;         // a report prints the level's subtotals when it changes
  // The steps a report groups the values in, for its subtotals and for
  // its new pages: each an interval and the value the steps start at
  // (interval 0: every change of value is a new group).
  double subinterval = 0, substart = 0, pageinterval = 0, pagestart = 0;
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
  crbtype* row = nullptr;  // the buffer the field is read from; null: the buffer given to the operation
  short field = 0;         // field or column; -1 the sequence number, -2 to -13 connections 1 to 12
  dfttype type = 0;        // stored type: how the value is stored and compared
  short len = 0;           // the item's bytes in the key, the marker included
  short start = 0;         // character items: the first character held (0: from the beginning)
  uchar upper = 0;         // character items: upper-cased before they go into the key
  uchar descending = 0;    // the comparison result is reversed
  uchar last = 0;          // no marker: the item has no leading null marker (as the sequence
                           // number that ends an index key)
  uchar raw = 0;           // compared as plain bytes, marker included
  short offset = 0;        // the item's position in the key
  calcstruct* calc = nullptr;  // the item's value is the result of this calculation, or null
  uchar owncalc = 0;           // the definition deletes the calculation when its items are cleared
  ffttype fft = fftNone;       // the data type the item was made for (informative)
  short subtype = 0;

  // Orders the item's bytes in two keys (over its length): negative, 0 or
  // positive. comparep: over at most n bytes of the item.
  int16_t compare(const uchar* a, const uchar* b, cdeftype* def) const;
  int16_t comparep(const uchar* a, const uchar* b, int32_t n, cdeftype* def) const;
  // Strictly: the same field, stored type, length, start, upper and
  // no-marker flags and calculation. Loosely: see cdeftype::issame.
  bool issame(const cdefitem& other, uchar loose) const;
};

// The order of keys whose items are all 32-bit integers (with or without
// their marker) or four plain bytes (the sequence number), as compare gives
// it over every item, worked without the definition: index searches and
// checks compare such keys many times over.
struct keyorder {
  struct step {
    short offset = 0;
    uchar marker = 0;     // the item starts with its null marker
    uint32_t flip = 0;    // the sign bit for a signed integer, else 0
    uint64_t invert = 0;  // every bit for a descending item, else 0
  };
  static constexpr short kMaxSteps = 9;
  short count = 0;
  step steps[kMaxSteps];

  // Item k of a key as one number whose unsigned order is the item's order:
  // the marker above the value (a null sorts first), a signed value moved
  // up by its sign bit, a descending item turned round. A key decoded once
  // is compared with many this way.
  uint64_t rank(const uchar* key, short k) const {
    const step& s = steps[k];
    const uchar* x = key + s.offset;
    const uint64_t marker = s.marker ? uint64_t{x[0]} << 32 : 0;
    const uint32_t value = static_cast<uint32_t>(xlongat(x + s.marker)) ^ s.flip;
    return (marker | value) ^ s.invert;
  }
  // The order of two keys from item from on.
  int16_t compare(const uchar* a, const uchar* b, short from = 0) const {
    for (short k = from; k < count; ++k) {
      const uint64_t x = rank(a, k);
      const uint64_t y = rank(b, k);
      if (x != y) return x < y ? -1 : 1;
    }
    return 0;
  }
  // A key decoded into the ranks of its items, and its order against it.
  void ranks(const uchar* key, uint64_t* out) const {
    for (short k = 0; k < count; ++k) out[k] = rank(key, k);
  }
  int16_t compare(const uchar* a, const uint64_t* b) const {
    for (short k = 0; k < count; ++k) {
      const uint64_t x = rank(a, k);
      if (x != b[k]) return x < b[k] ? -1 : 1;
    }
    return 0;
  }

  // A key of a marked 32-bit item and four bytes after it (an integer field
  // and the sequence number, the commonest index key), neither descending,
  // orders as its nine bytes read as one unsigned number once the sign bit
  // of each signed item is turned round: nine tells such a key, head gives
  // its first eight bytes so read, and the ninth is compared after them.
  bool nine = false;
  uint64_t ninemask = 0;
  void setnine() {
    nine = count == 2 && steps[0].offset == 0 && steps[0].marker && !steps[0].invert && steps[1].offset == 5 &&
           !steps[1].marker && !steps[1].invert;
    ninemask = nine ? uint64_t{steps[0].flip} << 24 | steps[1].flip >> 8 : 0;
  }
  uint64_t head(const uchar* key) const {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = v << 8 | key[i];
    return v ^ ninemask;
  }
  static int16_t ninecompare(uint64_t heada, uchar lasta, uint64_t headb, uchar lastb) {
    if (heada != headb) return heada < headb ? -1 : 1;
    return lasta == lastb ? 0 : (lasta < lastb ? -1 : 1);
  }
};

// The heads of keys: a key's first bytes turned, item by item, into bytes
// whose unsigned order is the items' order (a signed value moved up by its
// sign bit, a real by its sign, unset time parts as zero, a descending item
// turned round), read as up to three 64-bit numbers. Where two keys' heads
// differ they order as the keys do; where they are equal only the whole
// comparison tells, unless the heads hold the whole key. National text has
// no such bytes: heads end before the first national item, and a key that
// starts with one has none. A sort compares most pairs by their heads alone.
struct keyheads {
  static constexpr short kMaxHeads = 3;
  static constexpr short kHeadBytes = 8 * kMaxHeads;
  short count = 0;     // heads made (0: none, the first item has no rank)
  bool whole = false;  // equal heads mean equal keys
};

class cdeftype {
 public:
  static constexpr short kMaxItems = 9;
  // Key limits: of a new definition, of an index of a file class, of an
  // index of a file class once the sequence number is added, of list sorts.
  static constexpr short kMaxKeyDefault = 512;
  static constexpr short kMaxKeyIndex = 75;
  static constexpr short kMaxKeyIndexSeq = 79;
  static constexpr short kMaxKeyList = 5120;
  // The longest stored form: 2 + 9 items of 8 bytes.
  static constexpr short kMaxXindp = 2 + 8 * kMaxItems;
  // At most this many bytes of a stored form are read.
  static constexpr short kXindpReadMax = 74;

  // An empty definition with the key limit 512 and the given national
  // ordering (null: the ordering of the localisation data).
  explicit cdeftype(NATordering* order = nullptr);
  // A list sort on one column (key limit 5120, the list's ordering).
  cdeftype(lsttype* list, short column, unsigned char upper, unsigned char descending);
  // A list sort from sort fields (key limit 5120, the list's ordering): a
  // calculation item per sort field with a calculation (not owned), a column
  // item per sort field naming a list column (skipped when none does).
  cdeftype(lsttype* list, stfldtype& fields);
  cdeftype(const cdeftype& other);
  // Copies everything but the work buffers; the copy owns no calculation.
  cdeftype& operator=(const cdeftype& other);
  ~cdeftype();

  // --- building ---
  // Appends an item (buffer, field, stored type, length, start, upper,
  // descending, no marker); the new count, or 0 when nine items exist or
  // the item gets no room under the key limit.
  short additem(crbtype* row, short field, dfttype type, short length, short start, uchar upper, uchar descending,
                uchar nomarker);
  // Appends an item for a field of the given type information; length is
  // the index length (0: the whole field).
  short additem(crbtype* row, short field, finfotype& info, short length, short start, uchar upper, uchar descending,
                uchar nomarker);
  // Appends an item for a calculation's result (owned when owns is set).
  short additem(calcstruct* calc, uchar owns, uchar upper, uchar descending, uchar nomarker);
  // Appends an item without marker for a list column (1 to 400).
  short additem(lsttype* list, short column, uchar upper, uchar descending);
  // Rebuilds the items from a stored form; false (and no items) when the
  // form is not one.
  bool setupfromxindp(const uchar* p, int32_t len);
  // Writes the stored form (getxindplen bytes).
  void getxindp(uchar* p) const;
  int32_t getxindplen() const { return 2 + 8 * itemcount; }
  // Adapts a definition read from the older format.
  void convofft(uchar allnomarker);
  // Frees the work buffers and owned calculations; no items.
  void clearitems();
  // Item n (1 to the count); false outside.
  bool getitem(short n, crbtype*& row, short& field, dfttype& type, short& len, short& start, uchar& upper,
               uchar& descending, uchar& nomarker) const;

  // --- keys ---
  // The key of a buffer's current values (keylen bytes). With either flag
  // the key is first zeroed; first only builds item 1 alone, all but last
  // leaves the last item zero (item 1 is always built). False when an item
  // had no value to read (no buffer, or its calculation failed): it holds
  // null.
  bool loadbuf(crbtype* row, uchar* key, uchar firstonly, uchar allbutlast);
  // The key of a row just emptied (every field its default, the record of
  // no items), as loadbuf gives it: copied from kept when kept was made
  // from the same items reading fields of the same description, else built
  // and, when every item reads only a field's default or a special field,
  // kept for the next time.
  void loadempty(crbtype* row, uchar* key, std::unique_ptr<crbemptykey>& kept);
  // The same for a line of a list.
  bool loadbuf(lsttype* list, int32_t line, uchar* key, uchar firstonly, uchar allbutlast);
  // The stored bytes of a value (upper-casing stored types 1 and 2), at most
  // limit bytes; n receives the length.
  void loadbuf(fldval& v, dfttype type, uchar upper, uchar nomarker, int32_t limit, uchar* out, int32_t& n);
  // The same for a field of a buffer and for a column of a list line.
  void loadbuf(crbtype* row, short field, dfttype type, uchar upper, uchar nomarker, int32_t limit, uchar* out,
               int32_t& n);
  void loadbuf(lsttype* list, int32_t line, short column, dfttype type, uchar upper, uchar nomarker, int32_t limit,
               uchar* out, int32_t& n);
  // Copies bytes into item n's place in a key (at most its length) and fills
  // the rest with 0xFF (high) or 0.
  void setval(short n, uchar* key, const uchar* bytes, int32_t len, uchar high) const;
  // Item n of a key becomes all zero (null), or zero with marker 1 (empty).
  void setnull(short n, uchar* key) const;
  void setempty(short n, uchar* key) const;
  // Item n of a key becomes the next higher or lower possible value; false
  // when there is none.
  bool incval(short n, uchar* key) const;
  bool decval(short n, uchar* key) const;

  // --- comparing ---
  // Two keys, item by item (first only: item 1; all but last: without the
  // last item; item 1 is always compared).
  int16_t compare(const uchar* a, const uchar* b, uchar firstonly, uchar allbutlast);
  // The flat order of this definition's keys over every item; false (and
  // nothing to use) when an item is compared otherwise.
  bool plainorder(keyorder& out) const;
  // How many heads this definition's keys have, and whether they hold the
  // whole key (see keyheads).
  keyheads headplan() const;
  // The heads of a key (plan.count of them, as headplan gave the plan).
  void head(const keyheads& plan, const uchar* key, uint64_t* out) const;
  // Only the first item, over at most n bytes.
  int16_t comparep(const uchar* a, const uchar* b, int32_t n);
  // Two lines of a list; a line of a list against a key.
  int16_t compare(lsttype* list, int32_t lineA, int32_t lineB, uchar firstonly);
  int16_t compare(lsttype* list, int32_t line, const uchar* key, uchar firstonly);
  // A buffer's current values against a key.
  int16_t compare(crbtype* row, const uchar* key, uchar firstonly, uchar allbutlast);
  // Two stored values of possibly different lengths.
  static int16_t compare(dfttype type, uchar, uchar nomarker, const uchar* a, int32_t na, const uchar* b,
                         int32_t nb);
  // One stored value of a type over a length.
  static int16_t compare1(dfttype type, const uchar* a, const uchar* b, int32_t len, NATordering* order);

  // --- questions ---
  bool issame(const cdeftype& other, uchar loose) const;
  short getiln(short n) const;
  bool isnonull() const;
  bool isupper() const;
  bool ispartial(short n, crbtype* row) const;
  bool testitem(short n, crbtype* row, uchar whole, uchar notupper, uchar upper) const;
  // A field's value read straight from a key; false when the key holds no
  // whole, unchanged copy of it.
  bool getfastfval(const uchar* key, short field, fldval& out) const;

  short getkeylen() const { return keylen; }
  short getitemcount() const { return itemcount; }
  short getmaxkeylen() const { return maxkeylen; }
  void setmaxkeylen(short n) { maxkeylen = n; }
  NATordering* getnatorder() const { return natorder; }
  void setnatorder(NATordering* n) { natorder = n; }
  // Item n (1 to the count).
  const cdefitem& item(short n) const { return items[n - 1]; }

  int16_t keylen = 0;     // the sum of the item lengths
  int16_t maxkeylen = kMaxKeyDefault;  // the key limit
  int16_t itemcount = 0;  // 0 to 9
  NATordering* natorder = nullptr;
  cdefitem items[kMaxItems];

 private:
  // The key bytes of item k (0-based) from a buffer or a list line (line 0:
  // the buffer alone) into out (the item's length).
  bool loaditem(short k, crbtype* row, lsttype* list, int32_t line, uchar* out);
  // Shapes the value bytes v (n of them, marker first unless the item has
  // none) into the item's place.
  void shapeitem(const cdefitem& it, const uchar* v, int32_t n, uchar* out) const;
  // The two work keys (keylen bytes each), made on first use.
  uchar* work1();
  uchar* work2();
  handle mWork1;
  handle mWork2;
};
