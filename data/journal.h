#pragma once
// The rollback journal of a data file: the original bytes of every block a
// transaction overwrites, kept in a file beside segment 1 until all of the
// transaction's blocks are on disk, so that a crash leaves the whole
// transaction or none of it.
//
// The journal file is segment 1's path with "-journal" appended. Its life is
// one transaction (an epoch): the first write-out of the transaction creates
// it; before each write-out writes blocks of the data file, the originals of
// those blocks (read from the disk, once per block and epoch) are appended
// to it in one write and synced, the folder too when the file is new; the
// commit syncs the written segments, then empties the journal, syncs it and
// deletes it (the synced emptying is the commit point). A transaction that
// ends without its commit plays the journal back: every block is written
// back and every segment that grew is cut back to its length before the
// epoch.
//
// Layout (numbers most significant byte first):
//   header, 24 bytes: "zemrajnl", format 1, a salt, the block size 512, a
//     checksum of the first 20 bytes;
//   records, each closed by a checksum over the salt, the record's number
//     and its bytes:
//     kind 1, a block: kind, segment, 0, 0, block number, 512 bytes, sum;
//     kind 2, a length: kind, segment, 0, 0, the segment file's length in
//     bytes before the epoch (8 bytes), sum;
//     kind 3, a free block: kind, segment, 0, 0, block number, the four
//     bytes of its link at 506, sum: the record of an original that holds
//     zeros but for those bytes (a free block handed out again), which a
//     playback writes back whole. A journal without them plays back as
//     before.
// A record that does not check ends the journal: a crash while the journal
// was written leaves records no block of the data file depends on yet.
//
// While a journal is hot its writer holds a one-byte lock at position 0 of
// the journal file, so that another process never plays back the journal
// of a writer that is alive; the data lock keeps the writers of a shared
// file apart.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/qfile.h"
#include "platform/types.h"

class tqdbase;

class tqjournal {
 public:
  explicit tqjournal(tqdbase* db) : mDb(db) {}
  // Closes the journal file; a hot journal stays on disk for the next data
  // lock (of this or another process) to play back.
  ~tqjournal();
  tqjournal(const tqjournal&) = delete;
  tqjournal& operator=(const tqjournal&) = delete;

  // The journal's path (empty when segment 1 has no name).
  const std::string& path();
  // Whether a journal file lies beside the data file (one look at the file
  // system; none for a file without a journal's path).
  bool beside();

  // True while this process has written a journal of the current epoch.
  bool hot() const { return mFile.isopen(); }
  // Whether the block's original is in the journal (or needs none).
  bool covers(short segment, int32_t block) const;

  // A segment file is about to grow (or be written) in this epoch: its
  // length before is noted once, and a playback cuts it back to that.
  void notelength(short segment, int64_t length);
  // A segment was written in this epoch: the commit syncs it.
  void notewritten(short segment) { mWritten |= static_cast<uint16_t>(1u << segment); }

  // Puts the originals of these blocks into the journal, those not there
  // yet, in one write, and syncs it: 0, or the code of the failure (the
  // journal is then as it was).
  struct block {
    short segment;
    int32_t block;
  };
  int16_t add(std::vector<block>& blocks);

  // The commit: the written segments synced, the journal emptied and
  // deleted. 0 or the failure's code (the journal then stays hot). The
  // commit of a transaction that is not flushed (tqtrans::setunflushed)
  // syncs nothing, neither here nor in add: its segments are noted as
  // owing a sync instead.
  int16_t commit();
  // The segments written by unflushed commits and not synced since (a bit
  // per segment); syncsegments clears them.
  uint16_t unsynced() const { return mUnsynced; }
  void forgetunsynced() { mUnsynced = 0; }
  // The segments the last commit synced (a bit per segment) while the
  // process has written no file since; none otherwise.
  uint16_t stillsynced() const { return mSyncedWrites == qfile::writecount() ? mSynced : 0; }
  void forgetsynced() { mSynced = 0; }
  // Plays back the journal of this epoch and deletes it. 0, or the failure's
  // code: the journal is then left on disk for the next data lock.
  int16_t rollback();
  // A journal left on disk by a writer that died or failed, found with the
  // data lock just taken: played back and deleted. played tells whether
  // any block was restored, gone whether no journal is left beside the file
  // (there was none, or it was played back and deleted; not when its writer
  // is alive or a read-only open left it). 0, or the code of the failure (a
  // read-only open that cannot write the file gets the file system's
  // refusal).
  int16_t recover(bool& played, bool& gone);

  // The checksum of the journal's header and records (FNV-1a, 32 bits) of
  // n bytes at p, going on from h (2166136261 to start).
  static uint32_t fnv(uint32_t h, const uchar* p, std::size_t n);
  // The same sum of four runs of n bytes at once, each h[k] going on over
  // p[k]: the four chains of steps do not wait for each other.
  static void fnv4(uint32_t h[4], const uchar* const p[4], std::size_t n);
  // The same sum of eight runs at once: on a processor with 256-bit integer
  // vectors, and runs within 2 GB of the first (as a journal's records in
  // one buffer are), the eight chains are one chain of vector steps,
  // otherwise two of fnv4.
  static void fnv8(uint32_t h[8], const uchar* const p[8], std::size_t n);
  // Sixteen runs at once, anywhere in memory: on a processor with 256-bit
  // integer vectors two chains of vector steps over bytes loaded in rows,
  // otherwise two of fnv8.
  static void fnv16(uint32_t h[16], const uchar* const p[16], std::size_t n);
  // Thirty-two runs at once, anywhere in memory: on a processor with 512-bit
  // integer vectors two chains of 16 lanes, otherwise two of fnv16. A
  // journal's write-out sums its blocks so.
  static void fnv32(uint32_t h[32], const uchar* const p[32], std::size_t n);

 private:
  struct parsed;
  // Plays back a journal file whose lock the caller holds.
  int16_t playback(qfile& file, parsed& what);
  // Reads and checks a journal file.
  static bool parse(qfile& file, parsed& what);
  // Forgets the epoch (after a commit or a playback).
  void endepoch();
  // Whether the journal and the commit sync: not for a data lock holder
  // that is not flushed.
  bool durable() const;
  // Makes a journal's header void (it then plays back nothing); 0 or the
  // write's code.
  static int16_t voidheader(qfile& file);
  // Removes the kept journal (see mKept), when there is one.
  void dropkept();
  // Deletes the journal (emptied first, the commit point) and closes it.
  int16_t discard(qfile& file);
  // The file of segment s to restore into: the data file's own, or one
  // opened for writing when the data file is open read-only (kept in
  // extra until the playback ends).
  int16_t writable(short segment, qfile*& file, std::vector<qfile>& extra);

  tqdbase* mDb;
  std::string mPath;
  qfile mFile;               // the journal of this epoch, while hot
  // The journal an unflushed commit of a file of this process alone left
  // beside it with its header void: open, locked and taken by the next
  // epoch that is not synced either.
  qfile mKept;
  int64_t mEnd = 0;          // end of its checked records
  uint32_t mSalt = 0;
  uint32_t mCount = 0;       // records written
  // The blocks whose originals are in the journal, a bit per block of each
  // segment (index 0 unused): a write-out asks about every block it writes,
  // and a set node per block cost an allocation each.
  std::vector<uint64_t> mCovered[16];
  int64_t mLength[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  uint16_t mLengthStored = 0;  // segments whose length record is written
  uint16_t mWritten = 0;       // segments written in this epoch
  uint16_t mSynced = 0;        // segments the last commit synced
  uint16_t mUnsynced = 0;      // segments unflushed commits wrote, not synced since
  int32_t mSyncedWrites = 0;   // the process's count of file writes then
};

// Syncs the open segment files of a data file, but those its journal's
// last commit synced while nothing has been written since (j may be null).
void syncsegments(tqdbase* db, const tqjournal* j);
