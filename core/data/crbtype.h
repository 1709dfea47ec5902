#pragma once
// The row buffer: one row of typed values laid out by a record definition.
//
// A row keeps every field's value in one of two places: packed in the row's
// stored record bytes, or unpacked in the field's value. A field is unpacked
// on first access and packed back when the record is about to be written;
// many fields are never unpacked at all.
//
// Stored record bytes (integers most significant byte first, doubles least
// significant byte first):
//   byte 0          n, the length of the special-field area (a multiple of 4)
//   bytes 1 to n    special fields: field -k is a signed 32-bit integer at 4k-3
//   then            one item per field, runs covering several fields
//   last            the end marker 0xE0
// An item starts with a lead byte: class << 5 | stored type. Class 0 not
// stored, 1 empty, 2 null, 3 fixed form of the type, 4 length prefix and
// data, 5 compact pointer to a fragment record, 6 the integer 1, 7 a list
// held in memory (a zero byte and the list's 32-bit registry number). A lead
// byte of stored type 0 starts a run (classes 0 to 2, a count byte follows)
// or ends the record (classes 3 to 7).
//
// Live rows are entered in a registry, so that a holder can test a row
// pointer without reading memory that may already be freed.

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/data/dfttype.h"
#include "core/iface/locptype.h"
#include "core/text/machine.h"
#include "core/util/encodings.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "platform/types.h"

class rdeftype;
class lsttype;
class fldfnxn;
class tqtrans;
class tqclf;
class tqchan;
class crbslot;
class identcounter;
class tqslot;
class tqindex;
class cdeftype;
class clientsettings;
class superinst;
class tqappfile;
class NATordering;
struct finfotype;

// The kind of a row: 0 and 1 are rows of a data file, 2 a row without data
// file storage. Rows of kind 2 or above are never indexed.
using dmdtype = int32_t;
// Modes of record and fragment input and output (the data file engine's).
using fpmode = short;
inline constexpr dmdtype kRowNoFile = 2;

class crbtype;

// The items of records built one after another in column order, written
// in place into room kept from one record to the next: reserve makes it
// once for the largest record expected, clear starts the next record, and
// only an item past the room made grows it.
class crbitemroom {
 public:
  void clear() { mUsed = 0; }
  void reserve(std::size_t n) {
    if (mBytes.size() < n) mBytes.resize(n);
  }
  // Where a lead byte and len bytes of data go, after the items written.
  uchar* take(int32_t len) {
    const std::size_t need = mUsed + 1 + static_cast<std::size_t>(len);
    if (need > mBytes.size()) mBytes.resize(std::max(need, 2 * mBytes.size()));
    uchar* r = mBytes.data() + mUsed;
    mUsed = need;
    return r;
  }
  const uchar* data() const { return mBytes.data(); }
  int32_t size() const { return static_cast<int32_t>(mUsed); }

 private:
  std::vector<uchar> mBytes;
  std::size_t mUsed = 0;
};

// The key an index gives a row just emptied, kept with everything it was
// made from: the index's items byte for byte with its ordering table, and
// the type, subtype and default mode of each field an item reads. Made only
// for items that read nothing else (see cdeftype::loadempty).
struct crbemptykey {
  static constexpr short kMaxItems = 9;
  static constexpr int kKeyMax = 80;
  static constexpr int kItemBytes = 64;  // room for one key item as it is held
  short count = 0;
  short span = -1;  // the items fill the key's first span bytes; -1: they do not
  const void* order = nullptr;
  uchar items[kMaxItems * kItemBytes] = {};
  uint64_t fields[kMaxItems] = {};
  uchar key[kKeyMax] = {};
};

// One index entry of a row: the index, the next entry and the row's key for
// that index as it was when the record was set (read it through
// crbtype::keyof: a record set leaves it to be made when first asked for).
// Built by the data file slot; owned and freed by the row.
struct crbind {
  static constexpr int kKeyMax = crbemptykey::kKeyMax;
  tqindex* index = nullptr;
  crbind* next = nullptr;
  crbind* prev = nullptr;
  int16_t keylen = 0;
  uchar changed = 0;
  uchar pending = 0;  // key not made yet from the record set (see crbtype::keyof)
  uchar key[kKeyMax] = {};
  // The key of the row emptied, once made (null until then).
  std::unique_ptr<crbemptykey> empty;
};

// The descriptor of one field of a row.
class crbfld {
 public:
  // Flag bits; the low four bits hold the field's default mode.
  static constexpr uchar kAltered = 0x80;    // changed since the flag was cleared
  static constexpr uchar kKeepWhole = 0x40;  // a blob operation loads the whole stored value
  static constexpr uchar kTruncated = 0x20;  // the value in memory is only part of the stored value
  static constexpr uchar kSet = 0x10;        // set since last packed; initialisation done
  static constexpr uchar kModeMask = 0x0F;
  // Default mode bits.
  static constexpr uchar kNoNulls = 0x01;
  static constexpr uchar kEmptyIsNull = 0x02;

  // Sets the altered flag. A remote form instance would be told here
  // through its change table; no instance exists before the instance layer,
  // so a row has none to tell (the pointer is never trusted without that
  // layer's validity test).
  void setAlt() { flags |= kAltered; }
  uchar defmode() const { return flags & kModeMask; }

  crbtype* owner = nullptr;  // the row
  int32_t itemoffset = 0;    // offset of the field's item in the record bytes
  ffttype type = kBinary;    // data type
  uchar subtype = 0;
  uchar packed = 0;          // 1: the value exists only in the record bytes
  uchar flags = 0;
};

class crbtype {
 public:
  // The validity tag of a live row, the characters QCRB.
  static constexpr uint32_t kTag = 0x51435242;
  // The end marker and the lead bytes of runs.
  static constexpr uchar kEndMarker = 0xE0;
  // Limits.
  static constexpr int32_t kMaxRecLen = 0x7FFFFFF0;
  static constexpr short kMaxChainDepth = 20;
  // The most fields one run passes over (its count is a byte).
  static constexpr int32_t kMaxRun = 255;
  // Item classes.
  enum : uchar {
    kClassNotStored = 0,
    kClassEmpty = 1,
    kClassNull = 2,
    kClassFixed = 3,
    kClassVariable = 4,
    kClassFragment = 5,
    kClassOne = 6,
    kClassList = 7,
  };
  // Errors.
  static constexpr int16_t kErrDeletedSlot = 1;
  static constexpr int16_t kErrCatalogueRead = 1265;
  static constexpr int16_t kErrNoRecord = 1268;

  // --- construction and lifetime ---
  // An empty row without definition.
  explicit crbtype(short& err);
  // A row laid out by a definition: used as it is (and owned when owns is
  // set) when owns is set or copy is clear, else copied.
  crbtype(rdeftype* def, uchar owns, uchar copy, short& err, crbtype* parent = nullptr);
  // A copy of another row (its values copied).
  crbtype(crbtype* other, short& err);
  // The row of a data file slot.
  crbtype(tqtrans* trans, tqslot* slot, short& err, rdeftype* classdef);
  ~crbtype();
  crbtype(const crbtype&) = delete;
  crbtype& operator=(const crbtype&) = delete;

  // True when the pointer names a live row (never reads freed memory).
  static bool isvalid(const crbtype* row);
  // How many rows have ended since the program started. A holder that keeps
  // a row pointer found by a lookup (rather than owning the row) may use it
  // again without the lookup while this count has not moved.
  static uint64_t endedcount();
  // How many rows have been freed (renewed ones not counted): a holder that
  // also keeps the row's registry number may read the row while this count
  // has not moved, and tells a renewed row by its new number. Read inline:
  // every reuse of a kept place asks it.
  static uint64_t freedcount() { return rowsfreed.load(std::memory_order_acquire); }
  // How many times a row's field and value arrays have been made anew (its
  // definition changed or grew) or exchanged with another row's: a holder
  // of a pointer to a value inside a row may use it while neither this
  // count nor freedcount has moved. Read inline: every call asks it.
  static uint64_t reshapedcount() { return rowsreshaped.load(std::memory_order_acquire); }
  // The registry number of a live row, 0 when the pointer names none.
  static int32_t liveident(const crbtype* row);
  // The live row of a registry number, null when none has it.
  static crbtype* fromident(int32_t ident);
  uint32_t tag() const { return mTag; }
  int32_t ident() const { return mIdent; }

  // Starts a row of plain values again as a new row over the same
  // definition, keeping its memory: a new registry number (the old one names
  // no row, and holders that counted the ended rows look again), every value
  // and field as a new row has them. False, with nothing changed, for a row
  // bound to anything (a file class, slot, channel, transaction or lock),
  // owning its definition or holding lists in its record; such a row is
  // deleted instead.
  bool renew();
  // renew for a row of file class group (null: of none), which it stays
  // in, with its values to be given their initial values when first read
  // (the group's own renewal of its row at every call; core/data/crbrenew.h).
  inline bool renewin(const tqclf* group);
  // Frees everything the row holds; the row may then be rebuilt with dup.
  void empty();
  // Leaves its data file slot and the slot's indexes, keeping its values
  // (a row that stays in memory when its file closes).
  void leaveslot();
  // Becomes a copy of another row (with copyvalues, of its values too).
  // 0 or the error of copying the definition. With sharedef a definition
  // the other row owns is used as it is instead of copied: for a row that
  // lives only while the other one holds that definition unchanged.
  short dup(crbtype* other, uchar copyvalues, uchar sharedef = 0);
  // Exchanges the contents of two rows.
  void swapcrb(crbtype* other);
  // Takes another definition, keeping the stored record; 0 or an error.
  short changerdef(rdeftype* def, uchar owns, uchar copy);
  // Takes a copy of its definition in place of the one it has (owned as
  // told). Nothing of the fields' shape changes, so the fields keep their
  // values as they are, those not yet in the stored record included (a list
  // a field holds, with the fields its columns name).
  void adoptcopy(rdeftype* def, uchar owns);
  // Rebuilds the field arrays after the definition changed; 0 or an error.
  short rdefchanged();
  // Builds the field arrays from the definition.
  short setflds();
  // Refreshes descriptor i from the definition.
  void set1fld(short i);
  // Grows both arrays to n + 9 fields when the row has fewer than n; to
  // exactly n when exact (a row whose fields are only those it is given).
  void extendfcnt(short n, bool exact = false);
  // Copies descriptor i out or in (growing to i first).
  void getCrbFld(short i, crbfld& out);
  void setCrbFld(short i, crbfld& in);
  // The remote form instance whose change table the row's changes mark.
  void setRemoteForm(superinst* inst, int32_t id);

  // --- field access ---
  // The value of field i, unpacked and initialised; null for i below 1.
  // With forwrite the row and the field are marked as changed.
  void getfvalp(short i, fldval*& out, uchar forwrite, const locptype* loc = nullptr);
  // A copy of field i converted to t and sub (t 127: no conversion).
  void getfval(short i, ffttype t, short sub, fldval& out, uchar nochain = 0, const locptype* loc = nullptr);
  // Stores v into field i; v may be consumed.
  void putfval(short i, fldval& v, uchar nochain = 0, uchar convert = 1, uchar keepsub = 0,
               const locptype* loc = nullptr);
  // Stores v, a number or an integer held inline, into field i as putfval
  // stores it, when field i is a number field ready to take it (unpacked,
  // the row's data valid); false, with nothing stored, for anything else.
  bool putnumber(short i, fldval& v, uchar keepsub = 0) {
    if (!numberready(i)) return false;
    if (v.getkind() != fvInline || (v.gettype() != kNumber && v.gettype() != kInteger)) return false;
    putinlinenumber(i, v, keepsub);
    return true;
  }
  // The same for a value the caller keeps as it is (a constant it stores
  // again and again): field i takes it as putnumber takes a copy of it, with
  // no copy made.
  bool putkeptnumber(short i, const fldval& v) {
    if (!numberready(i) || v.getkind() != fvInline || v.isext()) return false;
    if (v.gettype() != kNumber && v.gettype() != kInteger) return false;
    crbfld& f = mFlds[i];
    const short places = fieldplaces(f);
    double x = 0;
    short dp = 0;
    if (places != kFloatdp && v.gettype() == kNumber && v.inlinenum(x, dp)) {
      storenumber(f, i, x, dp);
      return true;
    }
    keysnow();
    mAltered = 1;
    f.setAlt();
    f.flags |= crbfld::kSet;
    fldval& held = mVals[i];
    held.takeinline(v);
    if (places != kFloatdp && held.getsubtype() != places) held.setsubtype(places);
    return true;
  }
  // The same for a value setnum(x, dp) would make, without making it.
  [[gnu::always_inline]] bool putnumber(short i, double x, short dp) {
    return hasfield(i) && putnumber(mFlds[i], i, x, dp);
  }
  // The same for a caller that holds f, field i's descriptor as fld(i)
  // answered it, nothing having changed the row's fields since: i is not
  // bounded again.
  [[gnu::always_inline]] bool putnumber(crbfld& f, short i, double x, short dp) {
    if (!dataready() || f.packed || f.type != kNumber) return false;
    storenumber(f, i, x, dp);
    return true;
  }
  // The row's data is valid: it has no slot, or its record is loaded.
  bool dataready() const { return !(mSlot && !mDataValid); }
  // The store of putnumber(f, i, x, dp) for a caller that has found it
  // would go in: the row's data ready, f (field i's descriptor as fld(i)
  // answered it) an unpacked number field.
  [[gnu::always_inline]] void storenumber(crbfld& f, short i, double x, short dp) {
    const uchar sub = fieldnumber(fieldplaces(f), x, dp);
    keysnow();
    mAltered = 1;
    f.setAlt();
    f.flags |= crbfld::kSet;
    mVals[i].takenumber(x, sub);
  }
  // The places a number field holds its numbers with (kFloatdp: any).
  static short fieldplaces(const crbfld& f) { return static_cast<short>(f.subtype & 0x1F); }
  // x of dp places as a number field of places holds it (rounded to them,
  // unless it keeps any); answers the places it is held with.
  [[gnu::always_inline]] static uchar fieldnumber(short places, double& x, short dp) {
    if (places == kFloatdp) return static_cast<uchar>(dp == 255 ? kFloatdp : dp & 0x1F);
    x = roundx(x, places);
    return static_cast<uchar>(places);
  }
  int32_t getlong(short i);
  // The integer field i holds, read from its item as the record bytes hold
  // it when nothing else can hold its value (not unpacked, or unpacked only
  // as a reference to those bytes); false for a NULL, an empty or a byte
  // item, a value set since, or a row with an init to apply or a reload
  // pending: the caller reads the value (getlong, getfval).
  bool itemlong(short i, int32_t& x);
  // The number integer field i holds, read from its item as itemlong reads
  // it, for a comparison: also the one-byte items of 2 to 255 and the item
  // that stands for 1, which itemlong leaves to the field's decoding.
  bool itemnumber(short i, int32_t& x);
  // The number itemnumber would read from integer field i once a read had
  // made the n record bytes at r the row's record, read there without the
  // row taking them: false wherever itemnumber would not answer so, or the
  // walk to the item meets anything but whole items (a run, the end, an
  // item that does not fit), and for a row of the fixed layout.
  bool itemnumberin(const uchar* r, int32_t n, short i, int32_t& x) const;
  // itemnumberin's checks of the row, made once for many records: the step
  // table its walk takes (crbitem::numberat reads the number then), or null
  // where itemnumberin answers false for every record.
  const int16_t* numberwalk(short i) const;
  // The bytes of the text character field i holds, read from its item as
  // itemlong reads an integer: false for any item but a plain text of the
  // native character set held in the record (an empty, a NULL, a fragment).
  bool itemtext(short i, const uchar*& data, int32_t& n);
  // Stores the n bytes of a native text into character field i as putfval
  // stores a text value read from another row's record; false, nothing
  // changed, where putfval would take another path (a field of another
  // type, a text longer than the field, a long field): the caller puts a
  // value.
  bool puttext(short i, const uchar* p, int32_t n);
  void setlong(short i, int32_t x);
  void setnum(short i, double x);
  // A field-reference value of field i.
  void getfnxn(short i, const locptype& loc, fldfnxn& out);
  void setfnxn(short i, const locptype& loc, fldfnxn& f);
  // Makes field i's value a reference to its own record bytes.
  void settocrb(short i, crbfld& fld, fldval& v);
  // The type information of field i.
  void getftyp(const locptype& loc, short i, finfotype& out, uchar nochain);
  // The field reference held by field i (or built from its item reference).
  bool getchain(const locptype& loc, short i, fldfnxn& out, uchar* isitemref);
  bool putchain(short i, const fldfnxn& f);
  // Byte length of field i's value.
  int32_t binsize(short i);
  // The definition's length of field i (0 without definition).
  int32_t getfldmaxlen(short i);
  bool istruncated(short i);
  bool isseqnno(short i);
  // False when a field whose default mode forbids nulls holds null.
  bool testnonull();

  // --- change flags ---
  void setalt(short i);
  void clearalt(short i);
  bool isalt(short i);
  void clearallalt();
  bool checkalt();

  // --- initial values and hash values ---
  void initfval(const locptype& loc, short i);
  void initlist(const locptype& loc, short i, uchar construct, fldval* parm, uchar convert, const locptype* loc2);
  void initobject(const locptype& loc, short i, uchar construct, fldval* parm);
  void initvalChanged(short i, const uchar* text, int32_t len, short kind);
  tqappfile* getinitapp(const locptype& loc);
  bool gethashval(clientsettings* client, const locptype& loc, short n, ffttype t, short sub, fldval& out);
  bool puthashval(clientsettings* client, const locptype& loc, short n, fldval& v);
  short sethashdp(int32_t fileno, short i);

  // --- stored record: lengths and layout ---
  int32_t minreclen(short n) const { return n + 2; }
  int32_t maxreclen(short n);
  // The bytes field i's item may take in the longest record (lead byte and
  // all); -1 when its type has no bound, or field i lies beyond the
  // definition.
  int64_t fieldroom(short i) const;
  // Switches to the fixed layout; gives its record length.
  int32_t setisflen(short n);
  int32_t getreclen() const { return mRecLen; }

  // --- stored record: navigation and editing ---
  void setuproff(short upto, hptr& at);
  void setupallroff();
  // Whether a walk to a field goes on over the whole items after it, which
  // are usually read next (on by default). A reader that names few of the
  // row's fields, a search testing one of them say, turns it off: a record
  // it passes over is then walked only as far as the fields it reads, and
  // the record it keeps is walked on when its other fields are read.
  void setwalkahead(uchar on) { mWalkAhead = on; }
  // The data offset from the lead byte (2, 4 or 6) and the data length of
  // the class 4 item whose lead byte is at p; avail bytes follow p. False
  // (offset 1, length 0) when the prefix does not fit in avail.
  static bool getvlenofflen(const uchar* p, int32_t avail, short& dataoffset, int32_t& len) {
    dataoffset = 1;
    len = 0;
    if (avail < 2) return false;
    // A length below 254 is the byte itself (the commonest, read inline).
    if (p[1] <= 253) {
      dataoffset = 2;
      len = p[1];
      return true;
    }
    return getvlenofflenlong(p, avail, dataoffset, len);
  }
  static void getvlenofflen(const hptr& at, short& dataoffset, int32_t& len);
  // Makes field i's item have room for exactly len bytes after its lead
  // byte; the item's offset, or 0 when no room can be made.
  int32_t setuprofflen(short i, hptr at, int32_t len);
  // Inserts delta bytes at pos (removes -delta), shifting the offsets of the
  // fields after i that are set up.
  void expandrhan(short i, int32_t pos, int32_t delta, hptr& at);
  // The bytes of a class 4 item's lead and length for len bytes of data
  // (2, 4 or 6), and writing them at r.
  static int32_t vlenhead(int32_t len);
  static void putvlenhead(uchar* r, dfttype t, int32_t len);
  // Appends to out the item value v takes in a field like fld, as the next
  // item of a record built field after field in column order, and true; a
  // value whose item needs the row itself (a list, row, object, reference
  // or fragment) leaves out unchanged and gives false. A field's item is
  // the same bytes whichever way it is written. out is a std::vector<uchar>
  // or a crbitemroom, here and in the appends below.
  template <class Out>
  static bool appenditem(const crbfld& fld, fldval& v, Out& out);
  // The same items for raw values, as appenditem appends the value held in
  // a fldval: a 32-bit Integer, a Number, a native Character of n bytes at
  // p, a null of type t. An integer or number whose item in a field like
  // fld is of another stored type (a byte, say) leaves out unchanged and
  // gives false.
  template <class Out>
  static bool appendlongitem(const crbfld& fld, int32_t x, Out& out);
  template <class Out>
  static bool appendnumberitem(const crbfld& fld, double x, Out& out);
  template <class Out>
  static void appendtextitem(const crbfld& fld, const uchar* p, int32_t n, Out& out);
  template <class Out>
  static void appendnullitem(const crbfld& fld, ffttype t, Out& out);
  // count fields that hold no item (a record built in column order passing
  // over them), as runs of not stored fields of at most 255 each.
  template <class Out>
  static void appendrun(int32_t count, Out& out);
  // appendtextitem for character field i of this row where puttext would
  // store the n bytes at p, and true; false, out unchanged, where puttext
  // would refuse them.
  bool appendfieldtext(short i, const uchar* p, int32_t n, crbitemroom& out);
  // The n bytes at items, the items of fields 1 to last built in column
  // order (appenditem and the like, appendrun for the fields between that
  // hold none), become the items of the row's record, written once: the
  // row then holds what storing each of those values in turn and writing
  // it back leaves, every field with an item reading it from the record,
  // the others holding their defaults. For a row just emptied (recset(0),
  // or recset(0, keys, 0), which leaves the values for this to set),
  // nothing put since; false, nothing changed, for any other row. starts,
  // when given, holds for each field f from 1 to last (starts[f]) where in
  // items its item begins, or the run that passes over it: the items are
  // then not walked again to find them.
  bool putitems(const uchar* items, int32_t n, short last, const int32_t* starts = nullptr);
  // The n bytes at items, built as putitems takes them, become the row's
  // record as a new record to be inserted: a sequence number of 0 before
  // them, every field packed (read from the items when asked for), no
  // current record, and the keys made when first asked for, from the
  // record as it then is. What storing the values one by one would leave,
  // without their unpacked copies. False, nothing changed, for a row of the
  // fixed layout or holding a record lock (its record is released by the
  // general reset).
  bool takeitems(const uchar* items, int32_t n);
  // The bytes of a new record of the n bytes at items (built as putitems
  // takes them) numbered seq, as takeitems and the number's store lay
  // them: the special-field area of the sequence number, the items, the
  // end marker; kNewRecordFrame bytes more than the items.
  static constexpr int32_t kNewRecordFrame = 6;
  static void laynewrecord(uchar* r, const uchar* items, int32_t n, int32_t seq);
  // Writes field i as a class 4 item of stored type t with len bytes.
  bool vlentorhan(short i, hptr at, dfttype t, const uchar* data, int32_t len, hptr* dataat);
  // Writes data to a fragment record and field i as a class 5 item.
  bool hantoxfilptr(short i, hptr at, dfttype t, handle& data);
  void adjsfbytes(short n);
  // Special field k (-1 the sequence number, -2 to -13 the connections), 0
  // when the record holds none. The sequence number of a record set is read
  // in line: every key a record read makes ends with it.
  int32_t getsfval(short k) {
    int32_t v = 0;
    if (k == -1 && mRecordSet && seqnumberin(recbytes(), mRecLen, v)) return v;
    return readsfval(k);
  }
  // Whether the n bytes at r of a record hold no item that stores its value
  // apart (a fragment's pointer) nor a list's: their items stepped over as
  // the walk that sets up the offsets steps, up to the record's end marker.
  // A record whose items cannot be walked to that marker answers no.
  static bool storesnothingapart(const uchar* r, int32_t n);
  // The sequence number a record of len bytes at r holds, as getsfval
  // reads it: false when it holds none.
  static bool seqnumberin(const uchar* r, int32_t len, int32_t& seq) {
    if (!r || len <= 4 || r[0] < 4) return false;
    cfmxlongC(r + 1, seq);
    return true;
  }
  void putsfval(short k, int32_t x);

  // --- stored record: whole records ---
  void initrec(short n, hptr* at = nullptr);
  bool setreclen(int32_t len);
  bool setrec(const uchar* src, int32_t len, uchar append);
  bool setrec(hptr& src, int32_t len, uchar copy);
  bool setrec(handle& h, uchar owns, uchar copy);
  bool setrec(crbtype* other);
  void libsetrec(const uchar* src, int32_t len);
  void getrec(hptr& out, int32_t& len) const;
  bool getrec(handle& h, uchar copy);
  bool rhanhasdata() const;
  void swaprechan(handle& h);
  // With keys 0 the key buffers stay as they are: the caller made them
  // from the same record bytes. With keys kKeysLater an emptied row's keys
  // are made when first asked for, from the record as it then is, not
  // loaded empty: for a row filled and inserted at once, whose insert
  // makes its keys from the record it writes. With defaults 0 an emptied
  // row's values are left as they were, for putitems to set every one.
  static constexpr uchar kKeysLater = 2;
  void recset(uchar holdsrecord, uchar keys = 1, uchar defaults = 1);
  // The n bytes at src, a record of no items (its special fields and the
  // end marker), become the row's own record, as setrec and recset(1) make
  // them, but with every field already read: each holds the default a
  // field that is not stored reads as, so that a record built field by
  // field from its values unpacks none. For a row without a slot; false
  // without memory.
  bool setfreshrec(const uchar* src, int32_t n);
  int32_t recunset(uchar allowfrags, uchar mustexist);
  static void concatdata(handle& h, crbtype* row);
  void reordervals(short count, const short* map, crbtype* dest, uchar packed);
  void checkcrbfcnt();
  void checktypes(rdeftype* def);
  void deletefrags(uchar fromfile);
  bool dodftlistptr(uchar destroy, uchar duplicate, uchar store, uchar drop);

  // --- record lock, indexes, stored values ---
  // Locks the current record for the transaction's owner, waiting for
  // another owner's lock when wait is set; true on success (also when the
  // row has no slot or no current record). Errors: 1231 the owner already
  // locks the record through another row, 1028 locked elsewhere.
  bool reclock(tqtrans* trans, uchar wait, uchar invalidate, uchar semflag);
  // Releases the row's record lock; the slot's answer, or flag when the row
  // held none.
  short recunlock(tqtrans* trans, uchar flag);
  // The record whose lock the row holds (segment 0: none).
  const filptr& lockedpos() const { return mLockedPos; }
  // The key buffer of an index, or of an index number: 1 to 13 name the
  // index on special field -n (1 the sequence number), higher numbers the
  // index's own number. Null when the row has none.
  crbind* getindex(tqindex* index);
  crbind* getindex(int32_t number);
  // A key buffer whose index serves a field (the index's testxn with the
  // flags decides), or the leading items of a compare definition;
  // descending receives the first key item's flag.
  crbind* findindex(short field, uchar e, uchar f, uchar g, uchar h);
  crbind* findindex(cdeftype* key, uchar& descending);
  // The key buffer of connection c (from 0); null without slot.
  crbind* getconnixn(short c);
  // The number (from 1) of the connection through which parent's file is
  // this row's parent file; 0 when none.
  short getparentno(tqtrans* trans, crbtype* parent);
  // The row's current key for a key buffer's index.
  void getival(crbind* entry, uchar* key);
  // One piecewise operation on binary field i: kFpRead reads len bytes (0:
  // to the end) from pos into h or the field, kFpRewrite writes h or the
  // field's value at pos, kFpMeasure measures. The bytes read or written
  // (the length measured), 0 on failure with err set.
  int32_t blobCommand(fpmode mode, short i, int32_t pos, int32_t len, uchar flag, handle* h, short& err);
  int32_t readBlob(short i, int32_t pos, int32_t len, short& err);
  int32_t writeBlob(short i, int32_t pos, uchar flag, short& err);
  // The bytes field i takes in the data file.
  int32_t diskSize(short i, short& err);
  // Rebuilds the row for a channel and row kind (after its file class's
  // definition changed, or to move it onto another file or into memory)
  // through its file-class instance, keeping its place, transaction and
  // values; true on success, else the error is in the transaction.
  bool reorg(tqtrans* trans, tqchan* chan, dmdtype kind);
  // Steps 3 onwards of reorg with the new row already made: takes fresh's
  // layout, carries every value over converted to the new types and
  // deletes fresh (which then holds the old layout).
  void reorgto(crbtype* fresh);
  // Where the last piecewise access to a stored value ended: the offset in
  // the value and the fragment reached (kept by the data file engine).
  int32_t lastblobpos() const { return mLastBlobPos; }
  const filptr& lastblobpart() const { return mLastBlobPart; }
  void setlastblob(int32_t pos, const filptr& part) {
    mLastBlobPos = pos;
    mLastBlobPart = part;
  }
  short lastblobfield() const { return mLastBlobField; }

  // --- field encoding ---
  // Writes v as the item of field i.
  void valtorhan(short i, crbfld& fld, fldval& v, uchar allowfrags, uchar rowsunset, int32_t* fragsize = nullptr);
  // Decodes the item of field i into v; a value that needs a location (a
  // list, a row, an object) gets loc, or the current one when loc is null.
  void rhantoval(const locptype* loc, short i, crbfld& fld, fldval& v);
  // rhantoval without its in-line decode of the commonest items: the full
  // decode, which the in-line one gives the same value as.
  void fulldecode(const locptype* loc, short i, crbfld& fld, fldval& v);
  // The data of field i's item when it is a class 4 item (the bytes a
  // storage kind 4 value reads); false with len 0 for any other item. Every
  // read of a character field kept in the record passes here, so the
  // commonest item (offsets set up to it, not the fixed layout, a one-byte
  // length, wholly inside the record) is measured in line; anything else
  // takes the full measure.
  bool getvardata(short i, uchar*& data, int32_t& len, hptrlock& lock) {
    if (i >= 1 && i <= mOffsetsUp && i <= mFcnt && !mFixed) {
      const uchar* rec = recbytes();
      const int32_t p = mFlds[i].itemoffset;
      const int32_t limit = mRecLen - 1;
      if (rec && p >= 1 && limit - p >= 2) {
        const uchar b = rec[p];
        const int32_t n = rec[p + 1];
        if ((b >> 5) == kClassVariable && (b & 0x1F) != 0 && n <= 253 && 2 + n <= limit - p) {
          data = const_cast<uchar*>(rec + p + 2);
          len = n;
          lock.han = handle(mRecPos.han);
          return true;
        }
      }
    }
    return measurevardata(i, data, len, lock);
  }
  // getvardata by the full measure of the item, for every item; the in-line
  // path gives what this gives.
  bool measurevardata(short i, uchar*& data, int32_t& len, hptrlock& lock);
  // The raw data of field i's item.
  void getrhandata(short i, dfttype& t, uchar*& data, int32_t& len, hptrlock& lock);
  // The bytes of field i's value when its item points at a value stored
  // apart from the record, read into h as the field's own decoding reads
  // them, with the stored type in t; nothing is decoded and the field stays
  // as it was. False for any other item; false too for an item that points
  // at nothing and a read that fails or is cut short, which leave the field
  // decoded as its own read leaves it (h then holds nothing of use), so
  // that the field is never read twice.
  bool readapart(short i, dfttype& t, handle& h);
  // Decodes into the row every value it stores apart from its record, so
  // that the row holds them as they were when the record was read: a read
  // of their chains later could meet another state of a shared file.
  void decodeapart();
  int32_t libgetlong(short i);
  double libgetnum(short i);
  void libgetchar(short i, void*& data, int32_t& len, hptrlock& lock, uchar& cset, uchar& flag);
  void libgetcalc(short i, short& kind, uchar*& data, int32_t& len, hptrlock& lock);
  void libgetfnxn(short i, const locptype& loc, fldfnxn& out);
  crbtype* libgetcrbptr(short i, crbtype*& row);
  // The bytes of field i in stored type t (after a presence byte with flag).
  void setupcrbval(const locptype& loc, short i, dfttype t, uchar flag, int32_t maxlen, uchar* out, int32_t& outlen);
  // setupcrbval for the commonest key items of a record read or written:
  // field i stored inline in exactly the type t (a fixed-length one, or a
  // short integer for an integer), its value not set since; false, nothing
  // written, for any other field.
  bool fixedcrbval(short i, dfttype t, uchar flag, int32_t maxlen, uchar* out, int32_t& outlen);
  // The key item of integer field i, its marker and four bytes (as
  // setupcrbval gives them for a 32-bit integer item), written straight from
  // the record set: the item of a record read or written that every index
  // on an integer field makes. False, nothing written, unless the field's
  // item holds a 32-bit or short integer and its value was not set since.
  bool intkeyitem(short i, uchar* out);
  // The value of a 32-bit or short integer item of field i as the record
  // bytes hold it; false for any other item.
  bool intitem(short i, int32_t& x);
  // The fields of a row whose items a copy takes as they lie: for each
  // field from 1 (entry 0 unused), kCopyInteger for an integer field of
  // 32-bit items, else the length of a character field of the native set
  // (1 to 255).
  using copyfields = std::vector<int32_t>;
  static constexpr int32_t kCopyInteger = 0;
  // Fields 1 to upto of this row and of other are alike for a copy of the
  // items itemsaslaid gives: in both of the same type and subtype, each an
  // integer field of 32-bit items or a character field of the native set
  // whose length is set and under 256, the same in both. fields receives
  // them as itemsaslaid takes them.
  bool sameitems(const crbtype& other, short upto, copyfields& fields) const;
  // The items of the fields sameitems gave (fields 1 to fields.size() - 1)
  // as the row's record holds them, one after another, when each is the
  // item storing its value, read as the field reads it, into a field like
  // its own writes: an integer in the shortest form that holds it (but 0,
  // which reads as an empty integer), an empty integer, a text of one to as
  // many bytes as the field holds, an empty text or a NULL. The bytes are
  // then those a record built from the values field after field holds for
  // them; nulls tells whether one is a NULL. False for any other item (a
  // run, a value stored apart, a form no store writes) and for a record
  // that does not hold every value itself (a value set since it was read
  // or packed, an init to apply, a reload pending, the fixed layout): the
  // caller stores the values.
  bool itemsaslaid(const copyfields& fields, const uchar*& items, int32_t& n, bool& nulls) const;
  // The same for the record r of len bytes as this row would hold it once
  // it read r (every field packed, the record kept as it is: heldasread),
  // the row itself not touched; items points into r.
  bool itemsaslaidin(const copyfields& fields, const uchar* r, int32_t len, const uchar*& items, int32_t& n,
                     bool& nulls) const;
  // Whether a row reading record r of len bytes keeps it as it is (recset
  // empties a record too short for its special fields and end marker).
  static bool heldasread(const uchar* r, int32_t len) { return len >= 2 && len > r[0] + 1; }

  // --- state ---
  rdeftype* getrdef() const { return mRdef; }
  uchar ownsrdef() const { return mOwnsRdef; }
  short fcnt() const { return mFcnt; }
  // The descriptor of field i (1 to fcnt), null outside.
  // i is a field of the row (1 to fcnt), told in one unsigned comparison:
  // the count is never below 0.
  bool hasfield(short i) const { return static_cast<uint16_t>(i - 1) < static_cast<uint16_t>(mFcnt); }
  crbfld* fld(short i) { return hasfield(i) ? &mFlds[i] : nullptr; }
  // The value slot of field i (1 to fcnt) as it is, without unpacking.
  fldval* rawval(short i) { return hasfield(i) ? &mVals[i] : nullptr; }
  // Field i (1 to fcnt) is marked set: its value is still to be written
  // into the record bytes.
  bool markedset(short i) const {
    assert(hasfield(i));
    return mFlds[i].flags & crbfld::kSet;
  }
  // The value of field i when a plain read of it (getfval with type 127)
  // would copy it as it is: the row's data is valid, the field is unpacked,
  // set, decoded and of a type that is not read through a chain, a sequence
  // or an initialisation. Null otherwise: the caller reads with getfval.
  const fldval* plainval(short i) const {
    if (i < 1 || i > mFcnt || (mSlot && !mDataValid)) return nullptr;
    const crbfld& f = mFlds[i];
    if (f.packed || !(f.flags & (crbfld::kSet | crbfld::kAltered))) return nullptr;
    // The commonest type first: a number field is none of those below.
    if (f.type != kNumber) {
      switch (f.type) {
        case kFieldreference:
        case kItemref:
        case kSequence:
        case kList:
        case kRow:
        case kObject:
          return nullptr;
        default:
          break;
      }
    }
    const fldval& v = mVals[i];
    return v.getkind() == fvRowField ? nullptr : &v;
  }
  dmdtype rowkind() const { return mRowKind; }
  void setrowkind(dmdtype k) { mRowKind = k; }
  NATordering* natorder() const { return mNatOrder; }
  void setnatorder(NATordering* n) { mNatOrder = n; }
  tqtrans* gettrans() const { return mTrans; }
  void settrans(tqtrans* t) {
    mTrans = t;
    bound();
  }
  tqclf* getclf() const { return mClf; }
  void setclf(tqclf* c) { mClf = c; }
  tqchan* getchan() const { return mChan; }
  void setchan(tqchan* c) {
    mChan = c;
    bound();
  }
  crbslot* getslot() const { return mSlot; }
  // Links of the file class's and the slot's lists of rows.
  crbtype*& clfnext() { return mClfNext; }
  crbtype*& clfprev() { return mClfPrev; }
  crbtype*& slotnext() { return mSlotNext; }
  crbtype*& slotprev() { return mSlotPrev; }
  crbind* indexes() const { return mIndexes; }
  // The key of entry e (one of indexes()) for the record as it was set.
  // Setting a record leaves its keys to be made when first asked for, so
  // that a read makes only the keys its caller looks at; the first change
  // to the row makes the others (keysnow), so each stays the key the
  // record was set with.
  uchar* keyof(crbind* e) {
    if (e->pending) makekey(e);
    return e->key;
  }
  // Entry e's key buffer for a caller that fills it itself.
  uchar* newkey(crbind* e) {
    e->pending = 0;
    return e->key;
  }
  // Makes the keys still to be made; called before the row changes.
  void keysnow() {
    if (mKeysPending) makekeys();
  }
  void setindexes(crbind* list) {
    mIndexes = list;
    bound();
  }
  const filptr& currpos() const { return mCurrPos; }
  void setcurrpos(const filptr& p) { mCurrPos = p; }
  int32_t seqno() const { return mSeqno; }
  // Remembers the sequence number of the current record without reading it
  // (a find that reads the index only).
  void setseqno(int32_t s) { mSeqno = s; }
  uchar recordset() const { return mRecordSet; }
  uchar hasrecord() const { return mHasRecord; }
  void sethasrecord(uchar on) { mHasRecord = on; }
  uchar datavalid() const { return mDataValid; }
  void setdatavalid(uchar on) { mDataValid = on; }
  uchar isaltered() const { return mAltered; }
  void setaltered(uchar on) { mAltered = on; }
  uchar needsreorg() const { return mNeedsReorg; }
  void setneedsreorg(uchar on) {
    mNeedsReorg = on;
    bound();
  }
  uchar keeplistrefs() const { return mKeepListRefs; }
  void setkeeplistrefs(uchar on) {
    mKeepListRefs = on;
    bound();
  }
  uchar holdslistrefs() const { return mHoldsListRefs; }
  void setholdslistrefs(uchar on) {
    mHoldsListRefs = on;
    bound();
  }
  short offsetsup() const { return mOffsetsUp; }
  uchar ownsrec() const { return mOwnsRec; }
  const handle& rechan() const { return mRecHan; }
  const hptr& recpos() const { return mRecPos; }
  // The record bytes (read only unless rhanhasdata).
  uchar* recbytes() const { return mRecPos.address(); }
  uchar hasnotnull() const { return mHasNotNull; }
  uchar fixedlayout() const { return mFixed; }
  int32_t fixedlen() const { return mFixedLen; }
  superinst* remoteform() const { return mRemoteInst; }
  int32_t remoteid() const { return mRemoteId; }
  short colinparent() const { return mColInParent; }
  void setcolinparent(short c) { mColInParent = c; }
  uchar applyinit() const { return mApplyInit; }
  void setapplyinit(uchar on) { mApplyInit = on; }
  void* lockowner() const { return mLockOwner; }

  // Nesting of reads and writes through field-reference fields, process-wide.
  // Only touched by the stack that holds the execution turn (see threadCritical).
  static short chaindepth;
  // Set when a write to an unset item-reference field was dropped.
  // Only touched by the stack that holds the execution turn (see threadCritical).
  static uchar isunsetitemref;

 private:
  friend class crbfld;

  // Raised by every row's destructor, on any thread (freedcount).
  static inline std::atomic<uint64_t> rowsfreed{0};
  // Raised by every row's destructor and renewal, on any thread (endedcount).
  static inline std::atomic<uint64_t> rowsended{0};
  // The registry numbers rows are made and renewed with, on any thread.
  static identcounter idents;
  // Raised whenever a row's field and value arrays are made anew or
  // exchanged, on any thread (reshapedcount).
  static inline std::atomic<uint64_t> rowsreshaped{0};

  // Common start of every constructor: tag, number, registry, row kind.
  void born();
  // Counts a change of what renewin asks of the row before it renews it
  // (what the row is bound to, the definition it owns, its arrays, its
  // record's owner and layout, the lists its record refers to): every
  // write of those members raises it, whichever way it changes them.
  void bound() { ++mBinds; }
  // True when nothing renewin refuses holds the row (but its file class,
  // its definition and their field count, which renewin asks always).
  bool unbound() const {
    return !mSlot && !mIndexes && !mChan && !mTrans && !mLockOwner && !mRemoteInst && !mOwnsRdef && !mFixed &&
           !mKeepListRefs && !mHoldsListRefs && !mNeedsReorg && mOwnsRec && mFlds && mVals;
  }
  // The tag, a new number and the row kind; what a row renewed in place
  // takes of born (it stays in the registry under its first number).
  inline void renumber();
  // getsfval from the record, re-read first unless it is the sequence
  // number of a record set.
  int32_t readsfval(short k);
  // Re-reads the record from the slot when the data is not valid.
  void lazyreload() {
    if (mSlot && !mDataValid) reload();
  }
  void reload();
  // Field i is a number field a number can be stored into as it lies: the
  // row's data valid, the field unpacked.
  bool numberready(short i) const {
    return hasfield(i) && !(mSlot && !mDataValid) && !mFlds[i].packed && mFlds[i].type == kNumber;
  }
  // The commonest store, a number or an integer held inline into number
  // field i (unpacked): rounded to the field's places unless keepsub or the
  // field's places float, the field marked set and changed.
  void putinlinenumber(short i, fldval& v, uchar keepsub) {
    crbfld& f = mFlds[i];
    const short places = fieldplaces(f);
    if (!keepsub && places != kFloatdp) {
      double x = 0;
      short dp = 0;
      if (v.gettype() == kNumber && v.inlinenum(x, dp)) {
        const uchar sub = fieldnumber(places, x, dp);
        v.setnum(x, sub);
      } else if (v.gettype() == kInteger && v.getsubtype() != places)
        v.setsubtype(places);
    }
    keysnow();
    takeinlineset(f, i, v);
  }
  // Field i (f) takes v, a value held inline, marked set and changed.
  void takeinlineset(crbfld& f, short i, fldval& v) {
    mAltered = 1;
    f.setAlt();
    f.flags |= crbfld::kSet;
    if (v.isext())
      mVals[i].makefrom(v);
    else
      mVals[i].takeinline(v);
  }
  // An integer value fitted to integer field type t and subtype sub as
  // putfval stores it: a byte field's kept between 0 and 255, and given the
  // field's places unless keepsub or they float.
  static void fitinteger(fldval& v, ffttype t, short sub, uchar keepsub) {
    if ((sub & 0x20) && t == kInteger) {
      const int32_t x = v.getlong();
      v.setlong(x < 0 ? 0 : x > 255 ? 255 : x);
    }
    if (!keepsub && (sub & 0x1F) != kFloatdp && v.getkind() >= fvInline && v.getsubtype() != (sub & 0x1F))
      v.setsubtype(static_cast<short>(sub & 0x1F));
  }
  // getfvalp; with decodehere the commonest items are decoded in line, else
  // by rhantoval (the smaller form, for the writers that take the value to
  // replace it).
  void fieldvalue(short i, fldval*& out, uchar forwrite, const locptype* loc, bool decodehere);
  // Grows to i, unpacks a packed field (settocrb).
  void prepfield(short i) {
    lazyreload();
    if (i > mFcnt) extendfcnt(i);
    crbfld& f = mFlds[i];
    if (f.packed) settocrb(i, f, mVals[i]);
  }
  // Decodes a storage kind 4 value of field i.
  void decodefield(const locptype& loc, short i);
  // The current location when loc is null.
  static const locptype& locof(const locptype* loc);
  // Frees the field arrays (values released).
  void freearrays();
  // Frees the own record block when owned, else forgets it.
  void dropblock();
  // Makes sure the own block holds at least n bytes (grows to n + 100).
  void growblock(int32_t n);
  // Replaces the record by the empty record 00 E0 in the own block.
  void emptyrecord();
  // Makes the record bytes the row's own (a private copy of viewed bytes), so
  // that an edit never reaches a block that belongs to someone else.
  void ownrecord();
  // getvlenofflen for a length of 254 or more (its 16- or 32-bit form).
  static bool getvlenofflenlong(const uchar* p, int32_t avail, short& dataoffset, int32_t& len);
  // Lead byte of field i after setting up its offset: 0xE0 (the end, read
  // as not stored) at the end of the record and for an item that does not
  // lie wholly inside the bytes it may take (itemfits).
  uchar leadof(short i);
  // leadof, and for a class 3 or 4 item also its data, measured once: the
  // same lead byte leadof gives, with data and len as itemdata gives them
  // (null and 0 for any other item).
  uchar leaddata(short i, const uchar*& data, int32_t& len);
  // Size after the lead byte of the item at p (< 0: corrupt).
  int32_t itemsize(int32_t p) const;
  // Where the walk that sets up the offsets finds the item of field i in
  // the n record bytes at r, read as a record of the row's, when only
  // whole items lie before it and it is one; -1 otherwise.
  static int32_t itemin(const uchar* r, int32_t n, short i);
  // In the fixed layout, the end (exclusive) of field i's slot: the next
  // field's offset, the last field's the end marker.
  int32_t slotend(short i) const;
  // The end (exclusive) of the bytes field i's item may take: the record
  // before its end marker, and in the fixed layout the field's slot too.
  int32_t itemlimit(short i) const;
  // True when the item of field i at p (lead byte, length prefix and data)
  // lies inside itemlimit(i). Fixed-layout records are never walked, so this
  // is what keeps a reader inside the bytes of a record it was given.
  bool itemfits(short i, int32_t p) const;
  // Whether a walk of the record finds every field's item where the field
  // says it lies (the offsets set up whole); the offsets stay as they were.
  bool offsetsaswalked();
  // The data of the class 3 or 4 item of field i whose lead byte b is at p;
  // false (null, 0) when it does not lie inside itemlimit(i).
  bool itemdata(short i, int32_t p, uchar b, const uchar*& data, int32_t& len) const;
  // The first field sharing offset p.
  short firstat(int32_t p, short upto) const;
  // Deletes a fragment or list held by the item at p and zeroes its bytes.
  void releaseitem(int32_t p);
  // Class 7 items: the list a registry number names, null when none. Only a
  // row that wrote such items itself follows them: in bytes from anywhere
  // else the number is not trusted.
  lsttype* listofitem(const uchar* p) const;
  // Makes field i's item a class 5 item of stored type t pointing at a
  // fragment chain; false when the record has no room for it.
  bool setfragitem(short i, dfttype t, const filptr& at);
  // Stores v into a field of type 21 straight into the record bytes.
  bool putcharfast(short i, fldval& v);
  // The length of character field i in the definition; -1 for a field of
  // another type or past the definition.
  int32_t charlength(short i) const;
  // puttext stores n bytes of text whole into field i (its definition's
  // length allows them, and under 256).
  bool textfits(short i, int32_t n) const {
    const int32_t length = charlength(i);
    return length >= 0 && !(length > 0 && n > length) && length < 256;
  }
  // The end of a store straight into the record bytes of character field
  // i: write writes the item, and the field then reads from it.
  template <class Write>
  void storetext(short i, Write write);
  // Writes n bytes of a native text as character field i's item.
  void writetext(short i, const uchar* p, int32_t n);
  // Write back of one value (recunset step 2).
  bool needswriteback(short i);
  // Writes field i's value into the record when it needs it (recunset's
  // step for one field); the bytes it put in a fragment.
  int32_t writeback(short i, uchar allowfrags);
  // Before field i is written straight into the record: the fields before
  // it that share its run or its place at the record's end, and wait with a
  // small value (a number, an integer, empty or null), are written first,
  // so that each item goes in where it stays rather than into a run that
  // the next write splits again. The bytes are those recunset would make.
  void writebackbefore(short i);
  // Encodes a value's bytes as a class 4 (or 5) item.
  void writebytes(short i, dfttype t, const uchar* p, int32_t n, uchar allowfrags, int32_t* fragsize,
                  uchar truncated);
  // Writes a list, definition or object stored form.
  void writeform(short i, crbfld& fld, dfttype t, handle& form, uchar allowfrags, int32_t* fragsize);
  // Builds an object value from a stored form.
  void decodeform(const locptype& loc, short i, crbfld& fld, dfttype t, const uchar* p, int32_t n, fldval& v);
  // rhantoval after the measure of field i's item (b, data and len as
  // leaddata gives them).
  void decodemeasured(const locptype* loc, short i, crbfld& fld, fldval& v, uchar b, const uchar* data,
                      int32_t len);
  // rhantoval for the commonest items, decoded in line by the field read
  // from the measure leaddata took: a class 3 or 4 item of a character,
  // integer or fixed-length type that lies inside the record. The value is
  // what the full decode makes of the same item; false, with nothing
  // changed, for any other item (decodemeasured decodes it).
  bool decodeplain(short i, crbfld& fld, fldval& v, uchar b, const uchar* data, int32_t n);
  // rhantoval for a value stored apart (the item points at its chain), kept
  // out of line: the commoner inline items then decode without its frame.
  void rhanfragment(const locptype* loc, short i, crbfld& fld, dfttype t, fldval& v);
  // The read of rhanfragment and readapart: field i's item (class 5) points
  // at its chain, read into h (made 300 bytes long when it is shorter, and
  // holding nothing before the read). 0 or kFragCut with h holding the
  // bytes, kNoChain for a pointer to nothing or a row with no slot, else
  // the read's answer.
  static constexpr int16_t kNoChain = -1;
  int16_t readfragment(short i, crbfld& fld, handle& h);
  // The rest of rhanfragment: v as the read's answer res and the bytes it
  // left in h make it (h is let go of).
  void fragmentvalue(const locptype* loc, short i, crbfld& fld, dfttype t, fldval& v, int16_t res, handle& h);
  // keyof and keysnow when a key is still to be made.
  void makekey(crbind* e);
  void makekeys();

  uint32_t mTag = 0;
  tqtrans* mTrans = nullptr;
  tqclf* mClf = nullptr;
  tqchan* mChan = nullptr;
  crbtype* mClfNext = nullptr;
  crbtype* mClfPrev = nullptr;
  crbslot* mSlot = nullptr;
  crbtype* mSlotNext = nullptr;
  crbtype* mSlotPrev = nullptr;
  crbind* mIndexes = nullptr;
  // Some entry of mIndexes is pending with the key of the record as set,
  // to be made before the record changes (keysnow); entries an emptied
  // row leaves pending (kKeysLater) are not.
  uchar mKeysPending = 0;
  dmdtype mRowKind = kRowNoFile;
  NATordering* mNatOrder = nullptr;
  filptr mCurrPos;
  int32_t mSeqno = 0;
  int32_t mChangeStamp = 0;
  void* mLockOwner = nullptr;
  uchar mRecordSet = 0;
  uchar mHasRecord = 0;
  uchar mDataValid = 0;
  uchar mAltered = 0;
  uchar mNeedsReorg = 0;
  uchar mKeepListRefs = 0;
  uchar mHoldsListRefs = 0;
  rdeftype* mRdef = nullptr;
  filptr mLockedPos;
  short mFcnt = 0;
  crbfld* mFlds = nullptr;
  fldval* mVals = nullptr;
  short mOffsetsUp = 0;
  uchar mWalkAhead = 1;
  handle mRecHan;
  int32_t mRecLen = 0;
  hptr mRecPos;
  uchar mOwnsRdef = 0;
  uchar mOwnsRec = 0;
  uchar mHasNotNull = 0;
  uchar mFixed = 0;
  int32_t mFixedLen = 0;
  superinst* mRemoteInst = nullptr;
  int32_t mRemoteId = 0;
  short mColInParent = 0;
  uint16_t mLastBlobField = 0;
  int32_t mLastBlobPos = 0;
  filptr mLastBlobPart;
  uchar mApplyInit = 0;
  int32_t mIdent = 0;
  // The count of changes bound() keeps, and its value when the row was
  // last renewed (a row never renewed has another): while the two are
  // equal the row is as unbound as its renewal left it.
  uint32_t mBinds = 1;
  uint32_t mRenewedAt = 0;
};
