#pragma once
// What a reader of a shared data file may trust: whether the file is held
// still for it, the holding itself (the data lock, with the header read
// again under it), and the test of a block against the segment sizes that
// reads the header again before it says no.
//
// A process that reads a multi-user file without its data lock sees blocks
// from its cache and from the disk, and another process may be half-way
// through a commit, or may have grown the file, since it last looked. So
// before a reader concludes from what it read (that a pointer leads outside
// the file, that an entry is stale, that a key is not there, that a block is
// damaged) it makes sure under the data lock, the lock every writer holds
// from its first change until its commit is on disk.

#include <cstdint>

#include "data/dbase.h"
#include "platform/types.h"

class tqdbase;
class tqtrans;

// Whether what this process reads of the file is current: the file is not
// shared, or this process holds its data lock.
inline bool filesteady(const tqdbase* db) { return !db || !db->ismultiuser() || db->lockholder() != nullptr; }

// Whether no other process has changed the file since this one last looked
// (nor is changing it now): true for a steady file; otherwise the data lock
// is free and the write count on disk is the one known (a changed count
// makes the cached blocks stale). One lock test and one read of four bytes.
// (filequietshared: the look at a shared file that is not held still.)
bool filequietshared(tqdbase* db);
inline bool filequiet(tqdbase* db) { return filesteady(db) || filequietshared(db); }

// Holds a shared data file still while a reader makes sure of what it met.
class steadyview {
 public:
  steadyview() = default;
  ~steadyview() { release(); }
  steadyview(const steadyview&) = delete;
  steadyview& operator=(const steadyview&) = delete;

  // Holds the file still for tr. A file that is steady already needs
  // nothing (when another transaction of this process holds the lock, a
  // header nobody changed is read again). Otherwise the data lock is taken
  // with waiting, for tr when tr is started (it keeps the lock until it
  // finishes, as a writer does) or by a transaction of this view's own, and
  // the header is read again under it. False when the lock or the header
  // cannot be had; the error is then in tr. A started tr that takes record
  // locks does not keep the data lock: the view's own transaction takes it
  // and gives it up at release, for tr may wait for a record lock later
  // whose holder waits for the data lock.
  bool take(tqtrans* tr, tqdbase* db);
  bool held() const { return mHeld; }
  // Gives up a lock taken by the view's own transaction.
  void release();

 private:
  tqdbase* mDb = nullptr;
  tqtrans* mOwn = nullptr;
  tqtrans* mFor = nullptr;  // the transaction mOwn was taken for
  bool mHeld = false;
};

// Whether a block lies inside the data file (a block of a segment, below its
// size, and not the header block). A block past the segments as known may
// lie in a part another process added: the header is read again under the
// data lock before the answer is no. The transaction's pending error is
// left as it was, unless the lock itself cannot be had.
// (Asked for every block read: inline, the look past the known end apart.)
bool blockbeyond(tqtrans* tr, tqdbase* db, short segment, int32_t block);
inline bool blockinfile(tqtrans* tr, tqdbase* db, short segment, int32_t block) {
  if (!db || segment < 1 || segment > kMaxSegments || block < 0 || block >= kMaxSegBlocks) return false;
  if (segment == 1 && block == 0) return false;
  if (segment <= db->segcount() && block < db->segsize(segment)) return true;
  return blockbeyond(tr, db, segment, block);
}
