#pragma once
// RAM indexes: sorted arrays of fixed-size entries (K key bytes followed by a
// 32-bit item number) kept in one memory block, so that an index can be
// stored as bytes and loaded again without rebuilding it.
//
// The block (a stored form, kept inside stored record definitions):
//   0  4  entry count, big-endian
//   4  2  kind word, big-endian (chosen by the owner; 1 for field names)
//   6  2  0
//   8     count x (K + 4) bytes of entries in ascending order
// An entry is K key bytes and the item number, big-endian. Entries sort by
// their bytes as unsigned values (key first, then item number), so equal
// keys sit together in ascending item-number order.
//
// The subclasses choose K, build keys in the owner's key buffer (K + 4
// bytes: the key and an item number) and call the operations below.

#include <cstdint>

#include "core/util/handle.h"
#include "platform/types.h"

class rdeftype;
class strxxx;

class ramindex {
 public:
  // With own set: a fresh block of kind 1, owned. Else no block yet and none
  // owned (the owner calls inithan(kind) or gives a block later). Count 0.
  ramindex(short keylen, uchar* keybuffer, uchar own);
  // Works in the caller's block without owning it. An empty handle, or one
  // whose capacity is below 8 bytes, gets a zero-filled 8-byte block (kept in
  // the caller's handle, which owns it). The count is read from offset 0.
  ramindex(handle& block, short keylen, uchar* keybuffer);
  virtual ~ramindex();
  ramindex(const ramindex&) = delete;
  ramindex& operator=(const ramindex&) = delete;

  // The key buffer against an entry, byte by byte as unsigned values, over K
  // bytes (full clear) or K + 4 bytes (full set): 0 when equal, else the key
  // buffer's byte minus the entry's at the first difference.
  virtual short compare(const uchar* entry, uchar full) const = 0;

  // Frees the block and makes a zero-filled one of 8 used bytes with the kind.
  static void inithan(handle& block, short kind);
  // Resizes this index's block to 8 used, zero-filled bytes with the kind;
  // count 0. The owns-block flag is not changed.
  void inithan(short kind);
  // True when the block exists, its used length holds 8 + count x (K + 4)
  // bytes for the count at offset 0 (a negative count fails), and, for a
  // kind other than 0, its kind word is that kind. Never overflows.
  static bool hanok(const handle& block, short keylen, short kind);
  // Keeps the block for the life of the lock and gives the first entry.
  void checkhan(hptr& at, hptrlock& lock, uchar*& entries);

  // The item number in the key buffer, of an entry; writing into the buffer.
  int32_t getitemno() const;
  int32_t getitemno(const uchar* entry) const;
  void setitemno(int32_t itemno);

  // The search primitive. pos < 0 asks for the first match (binary search
  // over key and item number), else the next match after pos. On return pos
  // and entry give the position and address of the match (or the insertion
  // position when there is no first match; the count when no next match).
  bool findindex(uchar* entries, uchar full, int32_t& pos, uchar*& entry);
  // Search with item-number continuation: full set, the whole key buffer;
  // full clear and itemno < 0, the key alone; full clear and itemno >= 0, the
  // next entry of the same key after the entry (key, itemno). On success the
  // entry is copied into the key buffer and itemno is its item number; on
  // failure itemno is -1.
  bool findindex(uchar full, int32_t& itemno);
  // Inserts the key buffer unless an equal entry (key and item number) exists.
  void addindex();
  // Removes every entry equal to the key buffer (key and item number).
  void delindex();
  // Removes the entry at position pos (0-based); nothing outside the count.
  void delindex(int32_t pos);
  // Adds delta to the item number of every entry whose item lies in from..to.
  void incitemno(int32_t from, int32_t to, int32_t delta);
  // pos + 1 (pos -1 starts at the first entry); false when that is not below
  // the count (pos stays at the count); else true and the item number.
  bool nextindex(int32_t& pos, int32_t* itemno);
  // A negative pos starts from the count; pos - 1; false when negative.
  bool previndex(int32_t& pos, int32_t* itemno);

  int32_t count() const { return mCount; }
  short keylen() const { return mKeylen; }
  short entrysize() const { return mEntrysize; }
  const handle& block() const { return mHan; }
  bool ownsblock() const { return mOwn != 0; }

 protected:
  // The count read again from the block (0 when there is none).
  void readcount();
  // The count written at offset 0 and the used length set to match.
  void writecount();

  handle mHan;               // the index block
  uchar mOwn = 0;            // the destructor frees the block
  int32_t mCount = 0;        // entry count, kept in step with offset 0
  short mKeylen = 0;         // K
  short mEntrysize = 0;      // K + 4
  uchar* mKeybuf = nullptr;  // the owner's key buffer of K + 4 bytes
};

// Keys of raw bytes.
class ramindexbin : public ramindex {
 public:
  ramindexbin(short keylen, uchar* keybuffer, uchar own) : ramindex(keylen, keybuffer, own) {}
  ramindexbin(handle& block, short keylen, uchar* keybuffer) : ramindex(block, keylen, keybuffer) {}
  short compare(const uchar* entry, uchar full) const override;
};

// Keys of characters (native set).
class ramindexchar : public ramindex {
 public:
  ramindexchar(short keylen, uchar* keybuffer, uchar own) : ramindex(keylen, keybuffer, own) {}
  ramindexchar(handle& block, short keylen, uchar* keybuffer) : ramindex(block, keylen, keybuffer) {}
  short compare(const uchar* entry, uchar full) const override;
  // A fixed-width key of K bytes: a source of at most K characters is copied
  // over zeros; a longer one gives its first K characters. With upper set the
  // copied characters are upper-cased in the native set.
  static void setchars(const uchar* src, int32_t srclen, uchar* key, short keylen, uchar upper);
};

// The field-name index of a record definition: keys of the first six
// characters of a name, native set, upper case; item number = field number.
// It always works in the definition's own name-index block.
class fieldnameindex : public ramindexchar {
 public:
  static constexpr short kKeylen = 6;
  static constexpr short kKind = 1;

  explicit fieldnameindex(handle& block) : ramindexchar(block, kKeylen, mKey) {}

  // The key of a name in set cset (converted to the native set first) with
  // the item number behind it.
  void set(const uchar* chars, int32_t length, short itemno, uchar cset);
  // set (native set), then the base addindex or delindex.
  void addindex(const uchar* chars, int32_t length, short itemno);
  void delindex(const uchar* chars, int32_t length, short itemno);
  // The name lookup of record definitions: each entry with the name's key
  // is checked against the definition's full name of its field (ignoring
  // case when asked); the first equal one gives the field number. Else
  // fieldno 0 and false.
  bool findindex(const strxxx& name, rdeftype* def, short& fieldno, uchar ignorecase);

  using ramindex::addindex;
  using ramindex::delindex;
  using ramindex::findindex;

 private:
  uchar mKey[kKeylen + 4] = {};
};
