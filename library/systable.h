#pragma once
// The block a system table class (type 13, a "#" name) keeps in column 10
// of its class row, and the views that read and change it: `fmtptr` on a
// block inside a memory handle, `otablefmt` on the block of a class.
//
// Block (offsets from its start; numbers in the machine's byte order unless
// bit 0x40 of the kind byte says the other):
//   0 kind byte, 1 second byte, 2 and 4 header words, 6 header length H,
//   8 records area length R, 12 record data length T (>= 1), 16 pointer
//   table length P, 20 method area length V (>= 1).
// Areas follow in this order: records (R bytes at H, fixed records of S
// bytes whose last 4 bytes hold the offset of their data, 0 for none),
// pointer table (P / 4 offsets into the method area), method area
// (variable definitions then method lines) and record data (T bytes; data
// offsets start at 1, so 0 means none).

#include <cstdint>
#include <vector>

#include "core/util/handle.h"
#include "library/fmtref.h"
#include "platform/types.h"

class crbtype;

// Errors of the block operations.
inline constexpr int16_t kErrSysTableDamaged = 1056;
inline constexpr int16_t kErrSysTableNoMemory = 1109;
// A class with a system table's name that is not a system table.
inline constexpr int16_t kErrNotSystemTable = 1212;
// A read-only library's system table is never written: the data manager's
// code for changing a read-only data file.
inline constexpr int16_t kErrSysTableReadOnly = 1593;

class strxxx;

class fldval;
// Turns the header numbers (offsets 2 to 20) of the block a binary value
// holds between byte orders when its kind byte has bit 0x40; the bit and
// the tables stay as they are (library/classrows.cpp).
void turnsystable(fldval* value);

// The system table class of a name: 0 with its number, 1 when there is
// none (number 0), 1212 when the name is a class of another type.
int16_t findsystable(tqappfile* app, const strxxx& name, int32_t& number);
// Stores n bytes as the block of the system table class of a name, made
// when missing, and saves the class. 0 or an error (1212 and nothing
// written when the name is a class of another type).
int16_t putsystable(tqappfile* app, const strxxx& name, const uchar* block, int32_t n);
// The stored block of the system table class of a name, as its bytes with
// no check of its header (a reader of a table in the other byte order
// turns it first): 0, 1 when there is none or it cannot be loaded, 1212
// when the name is a class of another type.
int16_t getsystable(tqappfile* app, const strxxx& name, std::vector<uchar>& block);

// Tables kept as one run of bytes in the first area (the records area) of
// their block. Writing makes a new block of the kind with the bytes and
// stores it as putsystable does. Reading gives the area's bytes and the
// block's kind byte (and the class into ref) when the class exists, is a
// system table and its block reads; false otherwise.
int16_t putsystablearea(tqappfile* app, const strxxx& name, uchar kind, const uchar* bytes, int32_t n);
bool getsystablearea(tqappfile* app, const strxxx& name, uchar kind, std::vector<uchar>& area, uchar& kindbyte,
                     fmtref* ref = nullptr);

// A system table class whose row is of the older layout (a list in column
// 1, where a class row keeps its class type; no reader of class rows takes
// it) gets a new, empty system table row in its record, so that its block
// can be written again; what the old row held is lost. 0 when it was
// replaced, 1 when the class is not such a class, 1593 on a read-only
// library, or the library's error.
int16_t renewoldsystable(tqappfile* app, int32_t number);

// A place in a block: the block's handle and a byte offset in its data,
// empty when there is nothing there. Valid until the block is resized.
struct fmtpos {
  handle han;
  int32_t off = -1;
  bool empty() const { return off < 0; }
  uchar* ptr() const { return empty() || han.isnull() ? nullptr : han.data() + off; }
};

class fmtptr {
 public:
  // The header of a block.
  static constexpr int kKind = 0, kSecond = 1, kWord1 = 2, kWord2 = 4, kHeaderLen = 6, kRecordsLen = 8,
                       kDataLen = 12, kPointersLen = 16, kMethodsLen = 20, kHeader = 24;
  static constexpr uchar kOtherOrder = 0x40;
  // Areas of aprocah.
  enum area : short { kRecords = 0, kRecordData = 1, kPointers = 2, kMethods = 3 };

  fmtptr() = default;
  // Views the block at offset of h with records of recsize bytes.
  fmtptr(handle h, int32_t offset, int32_t recsize) : mHan(h), mOff(offset), mRecSize(recsize) {}
  virtual ~fmtptr() = default;
  fmtptr(const fmtptr&) = default;
  fmtptr& operator=(const fmtptr&) = default;

  // The length of record n's data at data: the base reads a length byte
  // (first byte plus 1).
  virtual int32_t datalen(int32_t n, const uchar* data) const;

  // Makes a new block in h (H + 200 zero bytes, used length H) and views it.
  // 0 or 1109.
  short newfmt(handle& h, uchar kind, uchar second, uint16_t headerlen, int32_t recsize);

  bool isset() const { return !mHan.isnull(); }
  handle han() const { return mHan; }
  int32_t recsize() const { return mRecSize; }
  uchar kind() const { return byte(kKind); }
  uchar second() const { return byte(kSecond); }
  uint16_t headerlen() const { return get16(kHeaderLen); }
  uint32_t records() const { return get32(kRecordsLen); }
  uint32_t datalength() const { return get32(kDataLen); }
  uint32_t pointers() const { return get32(kPointersLen); }
  uint32_t methods() const { return get32(kMethodsLen); }
  // The number of whole records.
  int32_t reccount() const { return mRecSize > 0 ? static_cast<int32_t>(records() / static_cast<uint32_t>(mRecSize)) : 0; }
  uint16_t getword(int at) const { return get16(at); }
  void setword(int at, uint16_t v) { set16(at, v); }
  void setkind(uchar k) { setbyte(kKind, k); }

  // The total length H + R + P + V + T.
  int64_t getlength() const;
  // Resizes the handle so that the block is length bytes long (0: its
  // total). 0 or 1109.
  short setlength(int64_t length);
  // True when the header's lengths fit the handle (a block read from a
  // file is checked before any other use).
  bool fits() const;

  // Record n (from 1): its place, and its S bytes into dest when given.
  // Empty (dest untouched) when n is not a record of the block.
  void getfld(fmtpos& pos, int32_t n, uchar* dest) const;
  // Grows the records area to n records when needed (new records zero) and
  // copies S - 4 bytes of source into record n, keeping its data offset.
  void setfld(fmtpos& pos, int32_t n, const uchar* source, short& err);
  // Inserts a zero record before record n (or sets record n past the end)
  // with S bytes of source, its data offset cleared.
  void insfld(fmtpos& pos, int32_t n, const uchar* source, short& err);
  // Removes record n's data and then the record; nothing past the end.
  void delfld(int32_t n, short& err);

  // Record n's data (n 0: the data at offset); empty when there is none.
  void getdata(fmtpos& pos, int32_t n, int32_t offset) const;
  // Replaces record n's data (n 0: the oldlength bytes at offset) by
  // length bytes of source (left as they are when source is null); a
  // length of 0 removes the data. Later records' data offsets follow.
  void setdata(fmtpos& pos, int32_t n, const uchar* source, int32_t length, int32_t offset, int32_t oldlength,
               short& err);

  // The pointer table; the lines of method n (empty when n is not below
  // P / 4 or its entry is 0); a place in the method area; and resizing the
  // method area at an offset by length - oldlength with source copied in.
  void getsqarr(fmtpos& pos) const;
  void getseqn(fmtpos& pos, int32_t n) const;
  void getsqdata(fmtpos& pos, int32_t offset) const;
  void setsqdata(fmtpos& pos, int32_t offset, const uchar* source, int32_t length, int32_t oldlength, short& err);

  // The variable definitions (length 0 when there are none) and storing
  // them (pointer table entries move with the method area).
  void getfmtvar(fmtpos& pos, int32_t& length) const;
  void setfmtvar(const uchar* source, int32_t length, short& err);

  // Grows (change > 0, cleared) or shrinks one area at an offset inside it
  // and keeps its length field: the absolute position, or -1056 (past the
  // end) or -1109 (no memory).
  int32_t aprocah(area which, int32_t offset, int32_t change);

 protected:
  uchar* base() const { return mHan.data() + mOff; }
  uchar byte(int at) const { return base()[at]; }
  void setbyte(int at, uchar v) { base()[at] = v; }
  uint16_t get16(int at) const;
  uint32_t get32(int64_t at) const;
  void set16(int at, uint16_t v);
  void set32(int64_t at, uint32_t v);
  int64_t areastart(area which) const;
  // The data offset kept in the last 4 bytes of record n.
  uint32_t recdataoffset(int32_t n) const;
  void setrecdataoffset(int32_t n, uint32_t v);
  static short codeof(int32_t result) { return result == -kErrSysTableNoMemory ? kErrSysTableNoMemory : kErrSysTableDamaged; }

  handle mHan;
  int32_t mOff = 0;
  int32_t mRecSize = 0;
};

// A view bound to the system table class it came from.
class otablefmt : public fmtptr {
 public:
  // Views h for a library, making a new block of the kind when h is empty.
  otablefmt(handle& h, tqappfile* app, uchar kind, int32_t recsize, uchar second, uint16_t headerlen, short& err);
  // Loads the class and views its stored block (a block too short for its
  // header, or whose lengths run past it, gives 1056; no block at all gives
  // a new block of the kind).
  otablefmt(const fmtref& cls, uchar kind, int32_t recsize, short& err);
  ~otablefmt() override;
  otablefmt(const otablefmt&) = delete;
  otablefmt& operator=(const otablefmt&) = delete;

  // With flag set: the block (its total length) goes into column 10 of the
  // class row as a binary value and the class is stored. The store's error,
  // 0, or 0 when the class cannot be loaded.
  short save(uchar flag);
  // Forgets the block and releases the class.
  void release();
  // Replaces the viewed block by a new empty one of the kind (the class's
  // own block is only changed by save). 0 or 1109.
  short renew(uchar kind, uchar second, uint16_t headerlen);
  const fmtref& cls() const { return mCls; }

 private:
  fmtref mCls;
  bool mLoaded = false;
  bool mOwnsHandle = false;
};
