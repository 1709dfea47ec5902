#pragma once
// The data manager: the one object of the process that owns the data
// manager's clients, the open data files and the block cache.
//
// Every block of every segment file is read and written through the cache:
// a fixed pool of 4096 blocks of 512 bytes (2 MB: with a pool of a few dozen
// blocks nearly every index and record access is a disk read), found by
// hashing the file and the block number into 8192 buckets (twice the pool,
// so that a lookup seldom walks past another block), replaced least recently used
// first (dirty, held and header blocks passed on the way move to the most
// recent end, and an inner index block a find passed through since the
// last pass gets one more round), read one block at a time out of order (the blocks after a
// random find's are seldom wanted before the pool takes them back) and
// ahead in runs of four blocks once a read starts where the last ended (or
// a little past it, over blocks in the cache), growing to 32 while the file
// is read in order, written back when a
// transaction commits or when the pool runs dry (then only the oldest half
// of the dirty blocks when their file's journal keeps the transaction
// whole, index blocks only when too few others are dirty; such a file's
// oldest half goes out sooner, once most of the pool is dirty and a read
// would take back an inner index block), and made stale
// all at once
// when another process has written to a multi-user data file (the data
// file's cache generation is raised).
//
// A started transaction owns the blocks it reads: another started
// transaction that reads one of them gets 1224. A transaction's changes are
// written together (twriteblk) or thrown away together (finishblk).
//
// Callers hold a block by its data address (the 512 bytes read gives);
// writeblk, holdblk and the others take that address.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/client.h"  // tqclient: the data manager's clients
#include "platform/qfile.h"
#include "platform/types.h"

class strxxx;
class tqchan;
class tqdbase;
class tqdmanager;
class tqtrans;

// --- sizes and codes ---
inline constexpr int32_t kBlockSize = 512;
inline constexpr short kCacheBlocks = 4096;
inline constexpr int32_t kCacheBudget = 4096 * 640;  // bytes for the entries with their data
inline constexpr short kCacheBuckets = 8192;
inline constexpr short kReadAheadBlocks = 4;     // the first run of a file read in order
inline constexpr short kReadAheadMax = 32;       // the longest run, for a file read in order
// Half the pool: a full pool writes out alone the dirty blocks whose
// originals its journal holds when there are half this many of them.
inline constexpr short kWriteOutBlocks = kCacheBlocks / 2;
// The dirty blocks at which a read that would take back an inner index
// block writes them out before the pool runs dry (when they may go a part
// at a time): a pool left to run dry of clean entries first takes back the
// index blocks every find descends through, and its takes walk past
// thousands of dirty entries. Late, so that a big transaction syncs its
// journal seldom: each such write-out may cost one.
inline constexpr short kEarlyWriteBlocks = kCacheBlocks - kCacheBlocks / 16;

inline constexpr int16_t kErrNoCacheEntry = 1003;  // no entry can be taken, even after writing every dirty one
inline constexpr int16_t kErrSegNotOpen = 1010;    // a block of a segment file that is not open
inline constexpr int16_t kErrBlockOwned = 1224;    // another started transaction owns the block
inline constexpr int16_t kErrDmNoMemory = 1109;
inline constexpr int16_t kErrDmClientBusy = 1028;  // a client with channels open on another data manager

// The folder references fixed when the program starts: look for the file,
// the temporary folder, the preferences folder.
extern const filevref_struct vrefSearch;
extern const filevref_struct vrefTemp;
extern const filevref_struct vrefPref;

// One cached block. What a lookup, the use list and a read that finds the
// block current touch comes first, in one cache line (the entries are
// aligned to one): a lookup then costs one memory access per entry it
// passes, and a block found costs no second one.
struct alignas(64) blktype {
  blktype* hnext = nullptr;  // hash chain
  blktype* unext = nullptr;  // use list: towards least recently used
  blktype* uprev = nullptr;
  qfile* file = nullptr;     // the segment file it belongs to (the key, with blockno)
  tqdbase* db = nullptr;     // the data file it was last read for
  int32_t blockno = 0;
  int32_t generation = 0;    // the data file's cache generation when read
  // The number of the index whose sound block its bytes were found to be
  // since they were last read from the file, or, negative, the number of
  // the slot whose sound record block they were found to be (0: not
  // checked). A block is checked once per reading, not at every use: the
  // changes of its index or slot keep it sound.
  int32_t checked = 0;
  int16_t holds = 0;         // a held block is never replaced
  uchar inuse = 0;    // holds a block of a file
  uchar dirty = 0;    // differs from the file and must be written
  uchar partial = 0;  // only [validstart, validstart + validlen) of the data is valid
  // An inner index block a find passed through since the pool last passed
  // the entry on its way to one to take: it gets one more round.
  uchar keep = 0;
  int16_t readerr = 0;       // code of the last failed read or write; 0 none
  int16_t validstart = 0;
  int16_t validlen = 0;
  blktype* hprev = nullptr;  // hash chain, backwards
  tqdbase* headof = nullptr; // set while it is that data file's header block
  tqtrans* owner = nullptr;  // the started transaction that read it
  blktype* tnext = nullptr;  // owning transaction's list
  blktype* tprev = nullptr;
  uchar data[kBlockSize];
  // The sum of the bytes as they were read and the mark they came with
  // (see blkmark), while no change of them was marked (0: none).
  uint64_t sum = 0;
  int32_t summark = 0;
  uint32_t sumepoch = 0;
};

// What was found of a block's bytes when its entry was taken for another
// block: the sum of its 512 bytes and the index whose sound block they
// were found to be (see blktype::checked). A later read of the block whose
// bytes have that sum again carries the mark on instead of checking the
// block again.
struct blkmark {
  const qfile* file = nullptr;
  uint64_t sum = 0;
  int32_t block = 0;
  int32_t mark = 0;
  uint32_t epoch = 0;  // tqdmanager::markepoch() when it was kept
  // The block's first 16 bytes folded into one word: a block read back
  // whose bytes differ there is told apart without summing them all.
  uint32_t lead = 0;
};
static_assert(sizeof(blkmark) == 32, "the lead takes the room the alignment left");
// The marks kept, one place for each block number of a file (a newer mark
// takes the place of an older one): 16,384 of 32 bytes, 512 kB.
inline constexpr int32_t kMarkPlaces = 16384;
// All the memory the block cache holds: its entries (one more allocated,
// for their alignment), the kept marks and the hash buckets. A benchmark
// that pairs a data file with another engine gives that engine as much.
inline constexpr int64_t kCacheMemory = int64_t{sizeof(blktype)} * (kCacheBlocks + 1) +
                                        int64_t{sizeof(blkmark)} * kMarkPlaces +
                                        int64_t{sizeof(blktype*)} * kCacheBuckets;

class tqdmanager {
 public:
  // Makes the pool and empties it; error is 0, or 1109 when the pool cannot
  // be had (or the calculation module's code).
  explicit tqdmanager(short& error);
  // Deletes every client, every open data file and the pool.
  ~tqdmanager();
  tqdmanager(const tqdmanager&) = delete;
  tqdmanager& operator=(const tqdmanager&) = delete;

  // --- clients ---
  // Makes a client and puts it at the head of the list; 0.
  short addclient(tqclient*& client);
  // Puts a client its caller keeps (the program's own, dmclient) at the
  // head of the list and makes this its data manager, taking it from the
  // list of another data manager it was a client of: 0, or 1028 when it
  // still has channels open there. The data manager ends and unlinks it
  // with the others but never deletes it.
  short adoptclient(tqclient* client);
  // Ends, unlinks and deletes a client (the program's own is only ended and
  // unlinked); 0.
  short delclient(tqclient* client);
  // Whether the clients left are at most the program's own with no channel
  // open: nobody then uses the data manager.
  bool idle() const;
  tqclient* firstclient() const { return mClients; }

  // --- open data files ---
  // Puts an open data file at the head of the list (called by the data
  // file's constructor); 0.
  short adddbase(tqdbase* db);
  // Unlinks a data file and deletes it; 0. A segment 1 the caller supplied
  // stays open for the caller, kept or not (keep): the data file holds a
  // descriptor of its own.
  short deldbase(tqdbase* db, uchar keep);
  // Opens a data file (or finds it open in the process) by name in a
  // folder, or over an open file the caller supplies; 0 and the data file,
  // or an error code and null.
  short adddbase(tqclient* client, tqdbase*& result, const strxxx& name, filevref_struct folder, uchar multiUser,
                 uchar readOnly, uchar library, qfile* file);
  tqdbase* firstdbase() const { return mDbases; }

  // --- reading blocks ---
  // Makes the whole block valid in the cache and gives its 512 bytes; false
  // with the error recorded in the transaction.
  bool read(tqtrans* tr, tqdbase* db, short segment, int32_t block, void*& data, uchar force);
  // Brings a block the pool lacks towards the processor's caches, when its
  // segment is read through a mapping, so that the read of it that follows
  // soon does not wait for memory (a walk in an index's order reads its
  // records so). Nothing is read, taken or changed.
  void prefetch(tqdbase* db, short segment, int32_t block) const;
  // A cached block a walk in order has read to its end and is unlikely to
  // come back to: clean and held by nobody, it becomes the first entry the
  // pool takes again (a take then finds it at once, where it would walk
  // past the dirty blocks a long transaction leaves behind, and blocks read
  // again and again stay). Nothing is read or changed.
  void passedby(tqdbase* db, short segment, int32_t block);
  // A block read for one look at its bytes, copied into the caller's
  // kBlockSize bytes from its segment's mapping without taking an entry (a
  // walk over records scattered through the file would push out of the
  // pool the index blocks it goes on reading). 1 when copied; 0 with nothing
  // read when the pool holds the block, the segment is not read through a
  // mapping, the block is none of the segment's or a started transaction
  // reads (its reads take their blocks): read is asked then; -1 with the
  // error recorded when the playback due before any read fails, or the
  // read does.
  int readcopy(tqtrans* tr, tqdbase* db, short segment, int32_t block, void* into);
  // Gives a block the caller knows to hold only zeros in the file (it wrote
  // them itself and nobody has written the block since) without reading it:
  // the cached copy when there is one, else a new entry of zeros; false
  // with the error recorded, as read.
  bool readzeros(tqtrans* tr, tqdbase* db, short segment, int32_t block, void*& data);
  // Makes at least the bytes [offset, offset + length) of the block valid.
  bool read(tqtrans* tr, tqdbase* db, short segment, int32_t block, short offset, short length, void*& data,
            uchar force);

  // --- the blocks a caller holds (by data address) ---
  void writeblk(void* data);    // dirty
  void nowriteblk(void* data);  // clean
  // Raised whenever the bytes of a cached block may come to differ from
  // what a reader last took from them: a block marked changed, and a
  // changed block dropped, marked clean or read anew unwritten. While it
  // stays, every block holds the bytes it held (another process's writes
  // are the data file's cache generation).
  uint32_t changes() const { return mChanges; }
  // Raised whenever every cached block of a file is dropped (the file or a
  // segment closes, or its cache is let go): what a reader read of a file
  // is from then on no longer known to be what the file holds.
  uint32_t forgets() const { return mForgets; }
  void holdblk(void* data);     // one hold more
  void relblk(void* data);      // one hold less (never below 0)
  // The same steps on the entry of a block a caller works on through
  // several of them: found once and kept in hand. (mustentry: the entry of
  // a data address, a fatal error when the address is not in the pool.)
  blktype* mustentry(const void* data) const;
  void writeentry(blktype* e);
  static void holdentry(blktype* e) { ++e->holds; }
  static void relentry(blktype* e) {
    if (e->holds > 0) --e->holds;
  }
  void unallocblk(void* data);  // no longer a header block, not partial
  // The caller takes over the whole block (one handed out to a new owner):
  // its bytes become zeros, every one valid and changed, whatever the file
  // or a partial read left in them.
  void clearblk(void* data);
  void setblkhead(void* data, tqdbase* db);  // the header block of db

  // --- transactions ---
  // Moves a block to another transaction's list (null: none).
  void setblktrans(blktype* entry, tqtrans* tr);
  // Writes the transaction's dirty blocks (with null, every dirty block),
  // then raises the write count of every multi-user data file that was
  // written; true when every write succeeded. The originals of the blocks
  // go to their data files' journals first (one append and one sync per
  // data file), and a data file whose data lock nobody holds is committed
  // at the end. With orderonly the call only puts the blocks changed so far
  // on the disk before those changed later: the blocks of a data file whose
  // data lock the transaction holds wait for its commit instead, because
  // the journal brings the whole transaction to the disk at once. Such a
  // call of a started transaction that has no block to write since its
  // last (orderowed clear) returns at once, without walking its list.
  bool twriteblk(tqtrans* tr, uchar orderonly = 0);
  // Releases the transaction's blocks: a block with a read error or still
  // dirty is dropped, every other stays cached without owner or header tie.
  void finishblk(tqtrans* tr, uchar);

  // --- the inner steps ---
  bool findblk(blktype*& entry, qfile& file, int32_t block);
  bool newblk(blktype*& entry, tqtrans* tr, qfile& file, int32_t block);
  void freeblk(blktype* entry);
  void freeblk(qfile& file);
  // An entry emptied (freeblk without its place in the use list).
  void clearentry(blktype* entry);
  bool multiread(tqtrans* tr, tqdbase* db, short segment, int32_t block, blktype* entry);
  // Makes the pool anew: the entries that fit in bytes (at most
  // kCacheBlocks), every one empty, zero and in the use list.
  bool initblk(int32_t bytes);
  void termblk();

  // The calculation module of the data manager.
  short initcalc();
  void termcalc();

  // --- for tests and checks ---
  short blockcount() const { return mBlockCount; }
  blktype* entry(short i) const { return i >= 0 && i < mBlockCount ? &mBlocks[i] : nullptr; }
  blktype* mostrecent() const { return mMru; }
  blktype* leastrecent() const { return mLru; }
  // How many entries were ever taken (the others lie untouched).
  short takencount() const { return mTaken; }
  // The entry that holds a data address (null when none does).
  blktype* entryof(const void* data) const;
  // Whether a block in the cache was found a sound block of index number
  // mark since its bytes were last read; and marking it so.
  bool checkedas(const void* data, int32_t mark) const;
  void setcheckedas(const void* data, int32_t mark);
  // checkedas for the data address a read gave (the entry's own bytes):
  // the entry is found from it without looking the address up.
  static bool readcheckedas(const void* data, int32_t mark);
  static void setreadcheckedas(void* data, int32_t mark) { readentry(data)->checked = mark; }
  // Marks the block at the data address a read gave as an inner index
  // block just passed through (see blktype::keep).
  static void keepread(void* data) { readentry(data)->keep = 1; }
  // The entry of the data address a read gave: its bytes sit in the entry.
  static blktype* readentry(void* data) {
    return reinterpret_cast<blktype*>(static_cast<uchar*>(data) - offsetof(blktype, data));
  }
  static const blktype* readentry(const void* data) {
    return reinterpret_cast<const blktype*>(static_cast<const uchar*>(data) - offsetof(blktype, data));
  }
  // Whether the cached block at data still holds block of file as a read
  // for db would find it: current, whole and readable, and, within a
  // started transaction (taker, else null), whose reads take the blocks
  // they read, taken by that transaction already (a read would change
  // nothing). Its bytes may have changed since the caller last read them.
  bool holdsblock(const void* data, const qfile* file, int32_t block, const tqdbase* db, int32_t generation,
                  const tqtrans* taker) const;
  // The marks of blocks no longer cached hold while the epoch stays: it
  // moves whenever what a mark says may no longer hold (an index made,
  // dropped or its definition read, a file's blocks dropped), which
  // forgets every mark kept.
  static uint32_t markepoch();
  static void forgetmarks();
  // The sum of a block's 512 bytes that a kept mark carries (any change of
  // the bytes, a byte moved included, changes it but by chance).
  static uint64_t blocksum(const uchar* data);
  // The seed this process drew for the sum's keys, and the sum a process
  // with another seed takes, with the vector path or without: for tests.
  static uint64_t sumseed();
  static uint64_t blocksumseeded(const uchar* data, uint64_t seed, bool vectors);
  // The mark kept for a block of a file, or null: for tests.
  const blkmark* keptmark(const qfile* file, int32_t block) const;
  // Puts in order keys that hold a block number in their high 32 bits and,
  // in the low ones, a number that rises from key to key as given (a
  // write-out's blocks of one file with their places in its list), as
  // std::sort would: a radix sort of the digits the block numbers use.
  static void sortblockkeys(std::vector<uint64_t>& keys);

 private:
  void uselinkhead(blktype* e);
  void uselinktail(blktype* e);
  void useunlink(blktype* e);
  void hashunlink(blktype* e);
  void transunlink(blktype* e);
  void translink(blktype* e, tqtrans* tr);
  // A block of a transaction's list turning dirty: the transaction learns
  // that an ordered write-out has to write it when its data file's lock is
  // not the transaction's.
  static void noteowed(const blktype* e);
  bool readwhole(tqtrans* tr, tqdbase* db, blktype* e, short segment);
  // Keeps the mark of an entry about to be taken for another block, and
  // gives a block just read whole the mark kept for the same bytes.
  static int32_t markplace(const qfile* file, int32_t block);
  void keepmark(const blktype* e);
  void recallmark(blktype* e);
  // Asks the processor for the place of the mark kept for a block of file
  // (nothing read or changed).
  void prefetchmark(const qfile* file, int32_t block) const;
  bool readrange(tqtrans* tr, tqdbase* db, blktype* e, short offset, short length);
  // The bucket of a block of a file, and the cached entry of that block
  // (null when it is not cached); the lookup does not touch the use list.
  static short bucketof(const qfile* file, int32_t block);
  blktype* lookup(const qfile* file, int32_t block) const;
  // Whether the header block of a data file failed to be written in this
  // write-out: its other blocks then wait, because a block written while
  // the header that hands it out is not could be handed out a second time.
  bool headerfailed(tqdbase* db) const;
  void owncheck(tqtrans* tr, tqdbase* db, blktype* e, bool& ok);
  [[noreturn]] static void notinpool();
  blktype* takeable();
  // Writes dirty blocks to make room: when that may be done a part at a
  // time, those whose originals the journal holds already if there are
  // kWriteOutBlocks / 2 of them or more (no sync of the journal), else
  // every dirty block; true when every write succeeded.
  bool writeoldest();
  // Before a read takes an entry, when a take since the last such read
  // passed an inner index block: once enough blocks turned dirty since the
  // pool's dirty blocks were last counted, counts them again, and with
  // kEarlyWriteBlocks or more of them, all of files whose journal keeps
  // the transaction whole, writes the oldest out (writeoldest).
  void writeahead() {
    if (!mKeptPassed) return;
    mKeptPassed = false;
    if (mDirtied >= mDirtyCheck) writeaheadnow();
  }
  void writeaheadnow();
  short dirtycount(bool& partial) const;
  // Writes the given dirty blocks: originals to the journals first, then
  // headers, then the others; true when every write succeeded.
  bool writeblocks(tqtrans* tr, const std::vector<blktype*>& out);

  tqclient* mClients = nullptr;
  tqdbase* mDbases = nullptr;
  blktype* mBlocks = nullptr;   // the entries, aligned within mBlockMem
  void* mBlockMem = nullptr;    // their allocation
  short mBlockCount = 0;
  // Entries from mTaken on were never taken: empty, in no list, and their
  // memory untouched (the system gives it only when an entry is first
  // used), they count as lying at the least recent end of the use list.
  short mTaken = 0;
  blktype* mMru = nullptr;
  blktype* mLru = nullptr;
  blktype* mBuckets[kCacheBuckets] = {};
  // The entry the last lookup found (checked again before it is used).
  mutable blktype* mFound = nullptr;

  bool mInNewblk = false;
  // The blocks that turned dirty (writeblk) since the dirty blocks were
  // counted, added to that count: at least the dirty blocks there are.
  uint32_t mDirtied = 0;
  uint32_t mDirtyCheck = kEarlyWriteBlocks;
  bool mKeptPassed = false;  // a take passed a kept inner index block
  uint32_t mChanges = 0;
  uint32_t mForgets = 0;
  blkmark* mMarks = nullptr;  // kMarkPlaces of them, or null (none kept)
};

// The pool's small steps are on the path of every block a read or change
// touches: they are inline.

inline blktype* tqdmanager::entryof(const void* data) const {
  if (!data || !mBlocks) return nullptr;
  const auto* p = static_cast<const uchar*>(data);
  const auto* base = reinterpret_cast<const uchar*>(mBlocks);
  if (p < base || p >= base + sizeof(blktype) * static_cast<std::size_t>(mBlockCount)) return nullptr;
  blktype* e = &mBlocks[static_cast<std::size_t>(p - base) / sizeof(blktype)];
  if (p < e->data || p >= e->data + kBlockSize) return nullptr;
  return e;
}

// A data address that is not in the pool is a fault of the program.
inline blktype* tqdmanager::mustentry(const void* data) const {
  blktype* e = entryof(data);
  if (!e) notinpool();
  return e;
}

inline void tqdmanager::writeblk(void* data) { writeentry(mustentry(data)); }

inline void tqdmanager::writeentry(blktype* e) {
  if (!e->dirty) {
    if (e->owner) noteowed(e);
    ++mDirtied;
  }
  e->dirty = 1;
  e->summark = 0;
  ++mChanges;
}

inline void tqdmanager::holdblk(void* data) { holdentry(mustentry(data)); }

inline void tqdmanager::relblk(void* data) { relentry(mustentry(data)); }

inline bool tqdmanager::checkedas(const void* data, int32_t mark) const {
  const blktype* e = entryof(data);
  return e && mark != 0 && e->checked == mark;
}

inline bool tqdmanager::holdsblock(const void* data, const qfile* file, int32_t block, const tqdbase* db,
                                   int32_t generation, const tqtrans* taker) const {
  const blktype* e = entryof(data);
  return e && e->inuse && e->file == file && e->blockno == block && e->db == db && e->generation == generation &&
         !e->partial && !e->readerr && (!taker || e->owner == taker);
}

inline bool tqdmanager::readcheckedas(const void* data, int32_t mark) {
  return mark != 0 && readentry(data)->checked == mark;
}

inline void tqdmanager::setcheckedas(const void* data, int32_t mark) {
  if (blktype* e = entryof(data)) e->checked = mark;
}

inline short tqdmanager::bucketof(const qfile* file, int32_t block) {
  // Adjacent blocks of a file take adjacent buckets; the file's address
  // (objects at least 16 bytes apart) moves each file's run elsewhere, so
  // that the same block numbers of two files seldom share a bucket.
  const auto f = static_cast<uint32_t>(reinterpret_cast<std::uintptr_t>(file) >> 4);
  return static_cast<short>((static_cast<uint32_t>(block) + f * 0x9E3779B1u) & (kCacheBuckets - 1));
}

inline blktype* tqdmanager::lookup(const qfile* file, int32_t block) const {
  // A record or an index step reads the same block several times in a row.
  if (mFound && mFound->inuse && mFound->blockno == block && mFound->file == file) return mFound;
  for (blktype* e = mBuckets[bucketof(file, block)]; e; e = e->hnext) {
    if (e->inuse && e->blockno == block && e->file == file) {
      mFound = e;
      return e;
    }
  }
  return nullptr;
}

inline bool tqdmanager::findblk(blktype*& entry, qfile& file, int32_t block) {
  entry = lookup(&file, block);
  if (!entry) return false;
  if (entry != mMru) {
    useunlink(entry);
    uselinkhead(entry);
  }
  return true;
}

// Writes one dirty block (its original first into its data file's journal
// when it is not there yet); false with the error kept in the entry and
// recorded in its owner.
bool writeout(blktype* entry);

// The one data manager; null while no client is connected. Only touched by
// the stack that holds the execution turn (see threadCritical).
extern tqdmanager* gman;

// The stored form of the number zero that stored numbers copy for a zero
// value: 9 followed by five bytes 0x99. Never changed.
extern const uchar uv0[6];

// Makes the process's data manager when there is none, with the program's
// own client (dmclient) in its list, and puts the program's client in the
// list of one that has no data manager of its own yet: 0, or the
// constructor's code (and no data manager). The program's client calls it
// on its first use (opening a data file).
short dmStart();
// Creates the data manager on first use and adds a client to it: 0 and the
// client, or the constructor's code and no client (and no data manager).
short dmConnect(tqclient*& client);
// Removes a client; the data manager ends when nobody uses it any more
// (idle: no other client, and the program's own has no channel open). 0.
short dmDisconnect(tqclient* client);

// Creates a data file (a library file with library) by name in a folder and
// closes it; with file given, initialises that open file instead and leaves
// it open. 0 or an error code.
short dmCreateDbase(tqclient* client, const strxxx& name, filevref_struct folder, uchar library, uchar replace,
                    qfile* file);
