#pragma once
// The unique-lock table of a data file: every record of a slot in
// unique-lock mode that a user has locked, listed exactly by its position.
//
// The table lives on disk in a chain of blocks of kind 0xFA (the first named
// by the header, each next one by the file pointer at bytes 506-509 of the
// block before). Its content is one array of stored 32-bit integers: element
// 0 the number of keys n, elements 1 to n the keys in ascending order
// (signed comparison). The array is cut into pieces of 504 bytes (126
// values); piece k is stored in bytes 0-503 of the k-th block of the chain.
//
// All users of a multi-user file share the table. A process takes the
// table's one-byte lock (at the first block's position), reads the array
// straight from the segment files, changes it, writes it back block by
// block (flushing each) and releases the lock. The table is cleared when the
// only user opens the file, which removes locks left behind by processes
// that ended without releasing them.

#include <cstdint>

#include "core/util/encodings.h"
#include "core/util/handle.h"
#include "platform/types.h"

class tqdbase;
class tqtrans;

class tqunqlocks {
 public:
  // Bytes of the array one block holds, and values per block.
  static constexpr int32_t kPieceBytes = 504;
  static constexpr int32_t kPieceValues = kPieceBytes / 4;
  // The block marker of the chain.
  static constexpr uchar kMarker = 0xFA;

  // An empty, unloaded table for the chain that starts at first.
  tqunqlocks(tqdbase* db, filptr& first);
  // Frees the array. A table still loaded gives its lock back (its unsaved
  // keys are not written).
  ~tqunqlocks();
  tqunqlocks(const tqunqlocks&) = delete;
  tqunqlocks& operator=(const tqunqlocks&) = delete;

  // The lock key of a record position: segment (bits 0-3) + block × 16
  // (bits 4-22) + offset × 2^23 (bits 23-31).
  static int32_t tolong(const filptr& p);

  // Takes the table's lock (without waiting) and reads the array; 0, 1028
  // (another user holds the table), 1109, 1284 (the chain is shorter than
  // the count says) or a file code. After a failure the lock is released.
  short loadlocks(tqtrans* tr);
  // Writes a changed array back, then releases the lock and forgets the
  // array; 0, 1284 or a file code. When the write fails the table stays
  // loaded and locked with its keys, so that the caller can save again (or
  // give up with droplocks); the caller gets the code.
  short savelocks(tqtrans* tr);
  // Gives the table's lock up and forgets the array without writing.
  void droplocks();
  // Binary search: true with the key's position (1 to n), else false with
  // the position at which it would go (n + 1 when after every key); count
  // is n (0 without an array).
  bool findlock(int32_t key, int32_t& position, int32_t& count) const;
  // Locks a record: true when its key was added (and, unless keep, saved).
  // A key already present (the record is locked, by this user too) answers
  // false; 1028 is then not recorded in the transaction. Other failures are
  // recorded there.
  bool recsetsem(tqtrans* tr, filptr record, uchar keep);
  // Unlocks a record. Waits while another user holds the table (a third of
  // a second a try); when the user cancels a wait after more than five
  // seconds, message 1283 asks whether to give up (Yes: 1028; No, the
  // default, goes on waiting). Answers 0 or the
  // first error (recorded in the transaction). An absent key is no error.
  short recclrsem(tqtrans* tr, filptr record, uchar keep);
  // Empties the table on disk; 0 or an error code. Called while the only
  // user opens the file.
  short clearall(tqtrans* tr);
  // Makes the array at least bytes large, keeping its content (new bytes
  // zero); false without memory.
  bool allocarr(int32_t bytes);

  bool loaded() const { return mLoaded; }
  bool changed() const { return mChanged; }
  const filptr& first() const { return mFirst; }
  // The keys in memory (element 0 is the count); null without an array.
  const uchar* array() const { return mArray.data(); }

 private:
  int32_t value(int32_t i) const { return xlongat(mArray.data() + 4 * i); }
  void setvalue(int32_t i, int32_t v) { ctoxlongC(v, mArray.data() + 4 * i); }
  int32_t capacity() const { return mArray.size(); }
  // Gives the table's lock up (the one-byte lock at the first block).
  void release();
  short readblock(const filptr& b, uchar* into);
  short extendchain(tqtrans* tr, const filptr& last, filptr& next);

  tqdbase* mDb;
  filptr mFirst;
  bool mLoaded = false;
  bool mChanged = false;
  handle mArray;  // owned
};
