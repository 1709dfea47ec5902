#pragma once
// An open native data file (a library file is one too).
//
// A data file is one to fifteen segment files, each an array of 512-byte
// blocks. Block 0 of segment 1 is the header block: the version, the form of
// the stored file pointers, the pointers to the system blocks and
// directories, the free-space bookkeeping, the segment table and the write
// count. Every block in use carries its kind marker in bytes 510 and 511; a
// block whose byte 510 is 0 is free.
//
// Free space: a block is handed out from the general free list (left by
// files of an older layout; never added to), then from the free list of
// each segment, then from the never-used blocks above each segment's
// high-water mark, and last by growing segment 1 by 40 blocks. A freed block
// goes onto its segment's free list (last in, first out), or, when it is the
// highest block handed out, back below the high-water mark.
//
// Several processes may share a multi-user data file. Every change of the
// header is made under the data lock (the one-byte lock at position 0 of
// segment 1) after reading the header again; a process that wrote blocks
// raises the write count at byte 502 of the header straight on disk, and a
// process that finds the count changed when it takes the data lock drops
// its cached blocks of the file (the cache generation is raised).
//
// A transaction's changes reach the file all together or not at all: before
// any block of the file is overwritten, its original bytes go to the file's
// rollback journal beside segment 1 (journal.h), which the commit removes
// and which whoever takes the data lock next plays back when a writer died
// or failed half-way.
//
// The free count and the write count are unsigned 32-bit numbers that wrap
// (the write count of a long-lived shared file passes 2^31); on disk they
// keep their four bytes.
//
// The members are written in several places: the layout, the header and the
// blocks in dbase.cpp; the segment files in segments.cpp; open, create,
// logon, the data lock and single-user mode in dbopen.cpp; the slot and
// index directories in slotdir.cpp; the journal in journal.cpp.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/iface/tqtrans.h"
#include "core/text/natorder.h"
#include "core/util/encodings.h"
#include "data/dmanager.h"
#include "platform/qfile.h"
#include "platform/types.h"

class crbtype;
class fldval;
class rdeftype;
class str255;
class strxxx;
class tqchan;
class tqclient;
class tqjournal;
class tqslot;
class tqtrans;
class tqunqlocks;
struct reorginfo;
class reorgclasses;

// --- layout ---
inline constexpr short kMaxSegments = 15;
inline constexpr int32_t kMaxSegBlocks = 0x80000;  // 524,288 blocks, 19 bits of block number
inline constexpr int32_t kGrowBlocks = 40;         // segment 1 grows by this many blocks at a time

// Kind markers (bytes 510 and 511 of a block in use).
inline constexpr uchar kMarkFree = 0x00;
inline constexpr uchar kMarkHeader = 0xFF;
inline constexpr uchar kMarkLogon = 0xFD;
inline constexpr uchar kMarkSortOrder = 0xFC;
inline constexpr uchar kMarkUnqLock = 0xFA;  // also a slot's record-lock block
inline constexpr uchar kMarkRecord = 0x81;
inline constexpr uchar kMarkIndex = 0x82;

// Offsets in a block.
inline constexpr int32_t kBlkMarker = 510;   // the marker, twice
inline constexpr int32_t kBlkFreeNext = 506; // a free block: xfilptr of the next free block
inline constexpr int32_t kBlkChainNext = 506; // a unique-lock block: xfilptr of the next one
inline constexpr int32_t kLogonNext = 470;   // a logon block: xfilptr of the next one
inline constexpr int32_t kLogonUsed = 474;   // the bytes of a logon block a logon reads

// Offsets in the header block.
enum : int32_t {
  kHdrVersion = 0,       // 44 data file, 45 library; 40-43 and 96 older
  kHdrPtrForm = 1,       // 1: the form of every file this system creates; 0 older
  kHdrUnicode = 2,       // 0; 3 marks a file converted to the Unicode format
  kHdrLogon = 8,         // xfilptr: first logon block
  kHdrSortOrder = 12,    // xfilptr: the sort-order block
  kHdrSlotDir = 16,      // xfilptr: the slot directory's own record
  kHdrIndexDir = 20,     // xfilptr: the index directory's record in the slot directory
  kHdrSlotIndex = 24,    // xfilptr: the index directory record of index 0x4002
  kHdrUnqLocks = 28,     // xfilptr: first unique-lock block
  kHdrFreeCount = 32,    // xlong: blocks free or never used
  kHdrGenFree = 36,      // xfilptr: head of the general free list
  kHdrFcDam = 44,        // 1 once an allocation met a broken free list
  kHdrSegTable = 80,     // 15 entries of 16 bytes
  kHdrWriteCount = 502,  // xlong: the multi-user write count
};
// A segment table entry (at kHdrSegTable + 16 * (segment - 1)).
enum : int32_t {
  kSegEntrySize = 16,
  kSegSize = 0,       // xlong: size in blocks; 0 ends the table
  kSegHighWater = 4,  // xlong: blocks ever handed out (0 to mark - 1)
  kSegFreeHead = 8,   // xfilptr: head of the segment's free list
  kSegWord = 12,      // xword: 512 in entry 1 of a new file
};
inline constexpr uchar kVersionData = 44;
inline constexpr uchar kVersionLibrary = 45;
inline constexpr uchar kUnicodeMark = 3;

// --- errors ---
inline constexpr int16_t kErrCancelled = 3;        // the user broke off
inline constexpr int16_t kErrHeaderRead = 503;     // the header cannot be read
inline constexpr int16_t kErrSegOpen = 504;        // a segment named by the segment table cannot be opened
inline constexpr int16_t kErrNoBlock = 1009;       // no block can be handed out
inline constexpr int16_t kErrSegRange = 1234;      // a segment number out of range
inline constexpr int16_t kErrSegNoAdd = 1235;      // no further segment can be added
inline constexpr int16_t kErrSegNoDelete = 1236;   // not the last segment, or used
inline constexpr int16_t kErrDbReadOnly = 1593;    // changing a data file opened read-only

class tqdbase {
 public:
  // ===== open, create, logon (dbopen.cpp) =====
  // The open proper: every field empty, segment 1's open file kept as
  // segment 1, the data file put into the manager's list, then the version
  // check, the header, the logon, the unique-lock table, the sort order and
  // the directories. error is 0 on success.
  tqdbase(tqclient* client, tqdmanager* man, qfile& segment1, uchar multiUser, uchar readOnly, uchar library,
          short& error);
  // Closes the data file: its blocks are dropped unwritten and its segment
  // files closed.
  ~tqdbase();
  tqdbase(const tqdbase&) = delete;
  tqdbase& operator=(const tqdbase&) = delete;
  // Step 1 of the open alone (see dbrawopen).
  struct rawopen {};
  tqdbase(rawopen, tqdmanager* man, qfile& segment1, uchar multiUser, uchar readOnly, uchar library);

  // The multi-user logon; with a null transaction makes and finishes its
  // own and answers its code, else 0 with any error in the transaction.
  short logonToDataFile(tqclient* client, tqtrans* tr, filptr& slot, uchar wait, uchar* onlyUser);
  // The data lock: true when the transaction holds it.
  bool datalock(tqtrans* tr, uchar wait);
  // The data lock (with waiting) for a transaction of its own that stores a
  // mark of damage met outside the lock: true to store it. False also when
  // taking the lock played back a journal a writer that died left
  // (halfwritten): what was met was that transaction half-written, not
  // damage of the file.
  bool damagelock(tqtrans* tr, bool& halfwritten);
  void dataunlock(tqtrans* tr, uchar flush);
  // One-byte locks at the file position a file pointer names (no waiting).
  bool setsem(filptr p);
  void clrsem(filptr p);
  // The lock at position 0 of segment 1 (the data lock's position).
  bool headsetsem();
  void headclrsem();
  // Waiting for the data lock another process holds: the waiter queues
  // (holds the turn byte of segment 1, queued says whether it does) and
  // asks again after a tick; false when the user broke off. leavequeue
  // gives the turn byte back. A process about to take the data lock
  // first lets one that queued go ahead (letqueuedgo), so that a reader
  // waits for one commit of a writer committing in a loop, never for a run
  // of them.
  bool waitforhead(bool& queued);
  void leavequeue(bool& queued);
  void letqueuedgo();
  // Single-user mode: 0 on success, 1 when another user or channel has the
  // file; clearoneuser answers the remaining depth.
  short setoneuser(tqclient* client, tqchan* chan);
  short clearoneuser(tqchan* chan, uchar all);
  // Reopens the segment files in the other sharing mode; 0 or an error code.
  short muflagchanged(tqclient* client, uchar multiUser);
  // Bracket an operation that must run in a started transaction.
  short starttrans(tqtrans* caller, tqtrans*& work);
  short finishtrans(tqtrans* caller, tqtrans* work, short error);
  // True when the file holds slots of the older layout.
  bool hasolddata(tqtrans* tr);

  // ===== layout, header and blocks (dbase.cpp) =====
  // Brings the header fields into memory; true on success.
  bool readhead(tqtrans* tr, uchar force, uchar wait);
  // Marks the header block dirty and ties it to this data file, so that the
  // changed fields are copied into it before it is written.
  void writehead(tqtrans* tr);
  // Copies the changed header fields into the header block (the cache calls
  // it just before writing the block); true.
  bool savehead(tqtrans* tr, uchar* block);
  // Hands out one block (zeroed in the cache, offset 0); false with 1009
  // when no block can be had.
  bool alloc(tqtrans* tr, filptr& result, uchar*& data);
  bool alloc(tqtrans* tr, filptr& result);
  // Takes a block back.
  void unalloc(tqtrans* tr, filptr p);
  // With a non-zero flag, marks the free chain damaged (once).
  void setfcdam(tqtrans* tr, uchar flag);
  // Multi-user: true when another process's writes made the cached blocks
  // stale. Such writes may be half a transaction whose writer died: a
  // journal it left is played back first (lookforjournal).
  // read (when given) tells whether the count was read from the disk, and
  // is then the count writecount() holds.
  bool invalblks(bool* read = nullptr);
  // Multi-user without the data lock: whether the header's write count on
  // disk (put in count) says that another process wrote since the cached
  // blocks were read, or cannot be read. Changes nothing (invalblks acts
  // on it). read (when given) tells whether the count was read.
  bool otherswrote(uint32_t& count, bool* read = nullptr);
  // Adds 1 to the write count on disk; 0 or the write's code.
  short incwritecnt();
  // The rollback journal (made on first use; null without memory).
  tqjournal* journal();
  // The journal when it has been made (null otherwise).
  tqjournal* madejournal() const { return mJournal; }
  // Syncs the segments that unflushed commits wrote and nothing has synced
  // since (none: nothing is done); 0 or the first sync's code.
  short flushunsynced();
  // With the data lock just taken: a journal that a writer left behind is
  // played back first (or, for a read-only open that cannot write the file,
  // refused). False with the error in the transaction. countnow, when
  // given, is the shared file's write count read from the disk under this
  // data lock: a count that a look which found no journal saw before says
  // that no journal can have been made since, and nothing is looked for.
  bool recoverjournal(tqtrans* tr, const uint32_t* countnow = nullptr);
  // The looks for a journal left beside the file that reached the file
  // system (each a failed open when there is none).
  uint32_t journalprobes() const { return mProbes; }
  // A shared file that another process wrote since this one last looked,
  // read without the data lock: a journal beside it whose writer no longer
  // holds the data lock is what a writer that died left of a transaction
  // half-written. It is played back under the data lock (as the next data
  // lock would) before anything is read. A journal beside it while another
  // process holds the data lock is a commit or a playback under way: the
  // look waits for the lock first. One look at the file system when no
  // journal is there; nothing while this process holds the lock.
  void lookforjournal();
  // The journals this process played back of writers that died or failed:
  // what was read before one was a transaction half-written.
  uint32_t playbacks() const { return mPlaybacks; }
  // Before a read outside a transaction's data lock: a journal this process
  // failed to play back (a commit whose taking back failed, or one a look
  // met while its wait for the data lock was broken off) is played back
  // first, so that no read shows the half transaction it left in the file.
  // True to go on; false with the error in the transaction.
  bool settle(tqtrans* tr) { return !mPlaybackDue || playbackdue(tr); }
  // A settle before a reader trusts a block it read before and still has in
  // hand: a playback that fails is the read's failure, its error moved from
  // tr into err (the reader's own) and cleared in tr; an error tr had
  // pending already stays there. The caller drops the block in hand.
  bool settleread(tqtrans* tr, int16_t& err) { return !mPlaybackDue || settlereadfailed(tr, err); }
  // No playback is due: settle and settleread have nothing to do.
  bool settled() const { return !mPlaybackDue; }
  // Whether the cached block at data still holds block of segment as a
  // read of this file by tr would find it (within a started transaction,
  // taken by it already): the block a reader kept may be used again.
  bool stillholds(const tqdmanager* man, const void* data, short segment, int32_t block, const tqtrans* tr) {
    return man->holdsblock(data, segfile(segment), block, this, generation(), tr && tr->started() ? tr : nullptr);
  }
  // The journal of the data file that is hot: its transaction's commit has
  // not come, and blocks of the file may already have been written.
  bool journalhot() const;
  // A journal may lie beside the file that this process has not played back
  // (a failed playback left it): the next data lock plays it back.
  bool journalpending() const { return mJournalCheck != 0; }
  // The commit point of the transaction holding the data lock: the written
  // segments are synced and the journal removed. 0 or an error code (the
  // journal then stays, and the transaction is not committed).
  short commitjournal();
  // Takes back what the transaction holding the data lock wrote before its
  // commit: the journal is played back and removed. 0 or an error code (the
  // journal then stays for the next data lock to play back).
  short rollbackjournal();
  // Makes the current language's sort order the file's; 0 or an error code.
  short setSortOrder(tqtrans* tr);
  // Marks the file as converted to the Unicode format; 0 or an error code.
  short setUnicode();

  // ===== segments (segments.cpp) =====
  bool opensegs();
  bool opensegsold();
  short addsegment(tqtrans* tr, filevref_struct folder, int32_t blocks, short& segment, strxxx* prefix);
  short deletesegment(tqtrans* tr, short segment);
  short setsegmentsize(tqtrans* tr, short segment, int32_t blocks, int32_t& actual);
  short countsegments(tqtrans* tr);
  bool canaddsegment(tqtrans* tr);
  void getsegmentinfo(tqtrans* tr, short segment, int32_t& size, uchar& deletable);
  void getsegmentname(tqtrans* tr, short segment, str255& name, uchar full);
  void getsegmentqfile(tqtrans* tr, short segment, qfile& file);
  void getblockcounts(tqtrans* tr, int32_t& total, int32_t& free, int32_t& system);

  // ===== slot directory and index directory (slotdir.cpp) =====
  bool createsysgfh(tqtrans* tr, int32_t kind, rdeftype*& result);
  bool setupHS(tqtrans* tr);
  bool setupHI(tqtrans* tr);
  tqslot* newslot(tqtrans* tr, strxxx& name, rdeftype* def, uchar ignorecase, int32_t number);
  tqslot* getslot(tqtrans* tr, strxxx& name, uchar lookinfile, uchar ignorecase);
  tqslot* getslot(tqtrans* tr, int32_t number, uchar lookinfile);
  tqslot* getslot(tqtrans* tr, filptr record, uchar readfirst);
  bool addslot(tqtrans* tr, tqslot*& slot, int32_t number, str255& name, filptr record);
  void delslot(tqslot* slot);
  bool findslot(tqtrans* tr, const str255& name, int32_t& number);
  bool nextslot(tqtrans* tr, int32_t& number);
  void getslotname(tqtrans* tr, int32_t number, str255& name);
  bool slotIssystem(tqtrans* tr, int32_t number);
  void getslotffmt(tqtrans* tr, int32_t number, rdeftype*& def);
  void getslotinfo(tqtrans* tr, int32_t number, str255& name, int32_t& fields, int32_t& records,
                   int32_t& averageLength, int32_t& maximumLength, int32_t& blocks, uchar& system,
                   uchar& uniqueLocks);
  void getindexname(tqtrans* tr, int32_t index, strxxx& text);
  int16_t setslotname(tqtrans* tr, int32_t number, const str255& name);
  int16_t setuniquelock(tqtrans* tr, int32_t number, uchar on);
  int16_t candeleteslots(tqtrans* tr, int32_t* list, int32_t& blocked, int32_t& blocking);
  int16_t deleteslots(tqtrans* tr, int32_t* list);
  int16_t dropindexes(tqtrans* tr, int32_t number);
  void getDataFileItemRef(fldval& value);

  // The directories: row buffers and slot objects, and the list of slot
  // objects in use (newest first, linked through the slots).
  crbtype* hscrb = nullptr;   // slot directory row buffer
  tqslot* hsslot = nullptr;   // slot directory slot
  crbtype* hicrb = nullptr;   // index directory row buffer
  tqslot* hislot = nullptr;   // index directory slot
  tqslot* slots = nullptr;    // slot objects in use
  uchar nextslotrepeat = 0;   // nextslot: a repeated number was just given
  // What a directory row was last read as by a find (slotdir.cpp): the
  // record, with the cache's change count and generation then and the key
  // buffers the read made. While all of them stay, the row holds what a read
  // of that record would give, and a find that reaches the record again
  // takes the row as it is.
  struct dirspot {
    static constexpr short kKeys = 4;       // key buffers of the row compared
    static constexpr short kKeyBytes = 80;  // crbind::kKeyMax
    uchar held = 0;  // 0: nothing kept
    filptr at;
    uint32_t changes = 0;
    int32_t generation = 0;
    short keys = 0;
    const void* key[kKeys] = {};  // the row's key buffers, in order
    uchar bytes[kKeys][kKeyBytes] = {};
  };
  dirspot hsspot;  // of hscrb
  dirspot hispot;  // of hicrb

  // ===== checking and repair (dbcheck.cpp) =====
  // Each public check starts its own transaction when the caller has none,
  // holds the data lock and answers 1593 for a read-only file; what it finds
  // goes to the repair log (data/repairlog.h).
  int16_t checkdata(tqtrans* tr, const int32_t* slots, uchar structure, uchar records, uchar indexes, uchar repair);
  // The repair of the structure, records and indexes that, where the
  // structure cannot be mended, goes on to mend what it can: the records
  // and indexes rebuilt from what is left, then the structure checked again
  // (that often mends it too). As checkdata: 0, 1 when damage is left, or
  // an error.
  int16_t repairall(tqtrans* tr, const int32_t* slots);
  int16_t quickcheck(tqtrans* tr);
  int16_t checkfreeblocks(tqtrans* tr, int32_t& count, uchar ignored);
  int16_t repairlog(tqtrans* tr);
  int16_t testlog(tqtrans* tr);
  int16_t buildindexes(tqtrans* tr, int32_t slot);
  // ===== reorganisation (slotreorg.cpp) =====
  // Compares a slot with a new record definition (data/slotreorg.h),
  // changing nothing; its own transaction when the caller has none.
  int16_t testreorg(tqtrans* tr, int32_t slot, rdeftype* def, reorginfo& info);
  // Brings a slot in line with a new record definition (its stored
  // definition, connections, indexes and records) in one transaction: the
  // file holds all of it or none. mode is a reorgmode, pictures 0 to 2; a
  // connection to a class the file has no slot of gets one made from the
  // definition classes gives (data/slotreorg.h; null: none is made).
  int16_t reorg(tqtrans* tr, int32_t slot, rdeftype* def, int32_t mode, uchar pictures,
                reorgclasses* classes = nullptr);
  // Builds every index of a slot anew from its records; fixSequence gives
  // records whose sequence numbers repeat new ones, recreate makes each
  // index again from its definition first (not for system slots).
  int16_t reindex(tqtrans* tr, int32_t slot, uchar fixSequence, uchar recreate);
  // The parts, run in a started transaction that holds the data lock.
  int16_t checkstruct(tqtrans* tr, uchar log, uchar repair, uchar& needsRepair);
  int16_t checkrecs(tqtrans* tr, int32_t slot, uchar log, uchar repair, uchar& needsRepair, uchar& sequenceLow);
  int16_t checkrecblock(tqtrans* tr, int32_t slot, filptr block, uchar recordChain, uchar log, uchar repair,
                        uchar& bad, filptr& next, int32_t& records, int64_t& bytes, int32_t& largestSequence);
  int16_t checkindexes(tqtrans* tr, int32_t slot, uchar log, uchar repair, uchar fixSequence, uchar& needsRepair);

  // ===== readers =====
  tqdmanager* manager() const { return mManager; }
  tqdbase* nextdbase() const { return mNext; }
  tqdbase* prevdbase() const { return mPrev; }
  // Segment i's file (1 to 15; null outside).
  qfile* segfile(short i) { return i >= 1 && i <= kMaxSegments ? &mSegs[i] : nullptr; }
  // The path segment 1 was opened by, in the form that two names of one
  // file share (see dbopen.cpp); empty until the open or the first look
  // sets it. Segment 1 stays the same file while it is open.
  std::string& openpath() { return mOpenPath; }
  uchar ismultiuser() const { return mMultiUser; }
  uchar isreadonly() const { return mReadOnly; }
  uchar islibrary() const { return mLibrary; }
  // The library objects that use the file. A library opened again while
  // a method of the object it replaces still runs shares the file with
  // that object until it goes; the last of them to close closes the file.
  int32_t& libraryusers() { return mLibraryUsers; }
  int32_t usernumber() const { return mUserNumber; }
  uchar isconverted() const { return mConverted; }
  tqunqlocks* unqlocks() const { return mUnqlocks; }
  tqtrans* lockholder() const { return mLockHolder; }
  // The file's national sort order.
  NATordering* ordering() { return &mSortOrder; }
  // The form of the stored file pointers (header byte 1).
  uchar wideptrs() const { return mPtrForm; }
  // Header pointers kept in memory. Changing the ones at 8, 16, 20 and 24
  // changes the structure: call setstructchanged and writehead.
  filptr& logonptr() { return mLogon; }       // offset 8
  filptr& hsptr() { return mSlotDir; }        // offset 16
  filptr& hiptr() { return mIndexDir; }       // offset 20
  filptr& hiindptr() { return mSlotIndex; }   // offset 24
  filptr& unqlockptr() { return mUnqPtr; }    // offset 28 (as read; stored in the block by its owner)
  filptr& genfreeptr() { return mGenFree; }   // offset 36
  uint32_t freecount() const { return mFreeCount; }
  uchar fcdam() const { return mFcDam; }
  // A repair runs: a slot whose index header cannot be read loads with the
  // index made anew from its key definition and marked damaged, for the
  // repair to build it from the records (tqindex::readindex).
  uchar repairing() const { return mRepairing; }
  void setrepairing(uchar on) { mRepairing = on; }
  // The code of the damage the last check with repair met and left as it
  // was (0 when it mended all it found): what the caller reports.
  int16_t leftdamage() const { return mLeftDamage; }
  // Blocks the index directory's record chains lead to whose owner number
  // is damaged over a sound entry table: an open that could not read the
  // directory otherwise takes them as the directory's, so that the file
  // opens for its repair, which writes the owner back. Looked at only when
  // a block's owner is not the slot that reads it.
  bool chainowned(const filptr& block, int32_t slot) const {
    for (const auto& [at, owner] : mChainOwned)
      if (owner == slot && at.segment == block.segment && at.block == block.block) return true;
    return false;
  }
  void setchainowned(const filptr& block, int32_t slot) {
    if (!chainowned(block, slot)) mChainOwned.emplace_back(filptr{block.segment, 0, block.block}, slot);
  }
  void clearchainowned() { mChainOwned.clear(); }
  void noteleftdamage(int16_t code) {
    if (!mLeftDamage) mLeftDamage = code;
  }
  short segcount() const { return mSegCount; }
  // Size, high-water mark and free list head of segment i (1 to 15).
  int32_t segsize(short i) const { return i >= 1 && i <= kMaxSegments ? mSegSize[i] : 0; }
  int32_t seghighwater(short i) const { return i >= 1 && i <= kMaxSegments ? mSegHigh[i] : 0; }
  filptr segfreehead(short i) const { return i >= 1 && i <= kMaxSegments ? mSegFree[i] : filptr{}; }
  uint32_t writecount() const { return mWriteCount; }
  void setwritecount(uint32_t count) { mWriteCount = count; }
  int32_t generation() const { return mGeneration; }
  // Moves whenever this process makes or deletes a slot object or stores a
  // slot's new definition: a slot found again at the address and under the
  // name a kept statement or buffer knew may be another slot since.
  uint64_t definitions() const { return mDefinitions; }
  void definitionchanged() { ++mDefinitions; }
  tqtrans* headreader() const { return mHeadReader; }
  void setheadchanged() { mHeadChanged = 1; }
  void setstructchanged() { mStructChanged = 1; }
  uchar headchanged() const { return mHeadChanged || mStructChanged; }
  // Drops the change flags (a transaction that throws its changes away
  // reads the header again).
  void clearheadchanged() { mHeadChanged = mStructChanged = 0; }
  // The cache notes here that it wrote a block of this file.
  uchar& writtensincecount() { return mWritten; }
  // The cache notes here each block of segment seg it writes: a block that
  // was never handed out and is written all the same (through a damaged
  // pointer) is no longer known to hold zeros.
  void noteblockwritten(short seg, int32_t block) {
    if (seg == 1 && block >= mSegHigh[1] && block < mZeroEnd) mZeroEnd = 0;
  }

 private:
  friend struct dbopenimpl;   // open, create and logon helpers (dbopen.cpp)
  friend struct dbsegimpl;    // segment helpers (segments.cpp)
  friend class tqdmanager;    // the list links
  friend class tqjournal;     // plays the journal back into the segments
  friend class structcheck;   // the structure check's steps (dbcheck.cpp)

  // Step 1 of the open: every field empty, segment 1 kept, put into the
  // manager's list. The open proper starts with it.
  void initfields(tqdmanager* man, qfile& segment1, uchar multiUser, uchar readOnly, uchar library);
  // Reads a block of segment seg through the cache; false with the error
  // in the transaction.
  bool readblk(tqtrans* tr, short seg, int32_t block, uchar*& data, uchar force = 0);
  // Takes the head of a free list; true and the block when it was sound.
  bool takefree(tqtrans* tr, filptr& head, filptr& result, uchar*& data);
  // Grows segment 1 for an allocation; true with a block in result.
  bool growseg1(tqtrans* tr, filptr& result, uchar*& data);
  // Whether the header block is still cached as a writehead of the started
  // transaction tr left it: whole, current, taken by tr, marked changed
  // and tied to this file, with no failed write.
  bool headmarked(const tqtrans* tr) const;
  // Reads a never-used block for an allocation: without a read when it is
  // one of the zeros the last growth wrote (see mZeroFrom), else as readblk.
  bool readunused(tqtrans* tr, short seg, int32_t block, uchar*& data);
  // Whether a block is one of the zeros the last growth wrote, and giving
  // such a block through the cache without reading it.
  bool zerosknown(short seg, int32_t block) const;
  bool readzeros(tqtrans* tr, short seg, int32_t block, uchar*& data);
  // Closes the segment files from..15, dropping their blocks.
  void closesegs(short from);
  // The open plays back a journal that a writer which died left, before
  // anything of the file is read (a shared file only when no other process
  // holds its data lock: that one has done it). A failure is left for the
  // first data lock to report.
  void recoveronopen();

  // ----- open and logon layer -----
  tqdbase* mNext = nullptr;
  tqdbase* mPrev = nullptr;
  tqdmanager* mManager = nullptr;
  tqtrans* mLockHolder = nullptr;   // holds the data lock
  tqtrans* mHeadReader = nullptr;   // last read the header under the data lock
  // The header block's bytes in the cache as the last readhead or writehead
  // under a started transaction found them (checked again before use).
  uchar* mHeadData = nullptr;
  qfile mSegs[kMaxSegments + 1];    // entry i is segment i's file
  std::string mOpenPath;
  uchar mMultiUser = 0;
  uchar mReadOnly = 0;
  uchar mLibrary = 0;
  int32_t mLibraryUsers = 0;
  int32_t mUserNumber = 0;
  filptr mUserSlot;                 // the user position held while logged on
  int16_t mOneUserCount = 0;
  tqchan* mOneUserChan = nullptr;
  NATordering mSortOrder;
  uchar mConverted = 0;
  tqunqlocks* mUnqlocks = nullptr;
  uint32_t mLastUnlock = 0;
  tqclient* mClient = nullptr;

  // ----- layout layer -----
  uchar mPtrForm = 1;
  filptr mLogon;        // 8
  filptr mSlotDir;      // 16
  filptr mIndexDir;     // 20
  filptr mSlotIndex;    // 24
  filptr mUnqPtr;       // 28
  filptr mGenFree;      // 36
  uint32_t mFreeCount = 0;    // wraps
  uchar mFcDam = 0;
  uchar mRepairing = 0;
  int16_t mLeftDamage = 0;
  std::vector<std::pair<filptr, int32_t>> mChainOwned;  // see chainowned
  short mSegCount = 0;
  int32_t mSegSize[kMaxSegments + 1] = {};
  int32_t mSegHigh[kMaxSegments + 1] = {};
  filptr mSegFree[kMaxSegments + 1];
  uint32_t mWriteCount = 0;   // wraps
  int32_t mGeneration = 1;
  uchar mHeadChanged = 0;
  uchar mStructChanged = 0;
  uchar mWritten = 0;   // written since the write count was last raised
  // Blocks [mZeroFrom, mZeroEnd) of segment 1: the zeros the last growth of
  // a file nobody else writes put on the disk. They are handed out without
  // reading them back while the cache generation is mZeroGen (a journal
  // played back or taken back raises it) and the segment still ends there.
  int32_t mZeroFrom = 0;
  int32_t mZeroEnd = 0;
  int32_t mZeroGen = 0;

  // ----- the journal -----
  tqjournal* mJournal = nullptr;
  // A journal may lie beside the file that this process has not played back:
  // set at the open and after a playback failed (a shared file looks at
  // every data lock).
  uchar mJournalCheck = 1;
  // A playback of this process's own journal failed: the file may hold half
  // a transaction until the journal is played back (settle).
  uchar mPlaybackDue = 0;
  uchar mSettling = 0;
  // A shared file: the write count on disk when this process last knew
  // that no journal lay beside the file (a look under the data lock found
  // none or took it away, or its own commit removed its own), while
  // mProbed. Every write-out raises the count on disk once it has made a
  // journal, before it writes anything into it, so while the count is still
  // this one no journal holding anything has appeared.
  uint32_t mProbedCount = 0;
  uint64_t mDefinitions = 0;  // see definitions()
  uchar mProbed = 0;
  uint32_t mProbes = 0;
  uint32_t mPlaybacks = 0;
  // This process holds the lock at position 0 of segment 1 (the data lock,
  // or a look for a journal under it).
  uchar mHeadHeld = 0;
  // The look under the data lock's position that settle and lookforjournal
  // ask for: a journal there is played back. While another process holds
  // the lock over a journal the look waits for it (false, with 3 in tr,
  // when the wait is broken off).
  bool playbackdue(tqtrans* tr);
  bool settlereadfailed(tqtrans* tr, int16_t& err);
};

// The transactions of both directory rows, put back when a transaction of
// an operation's own ends: what was read into a row under it (a directory's
// record read again, or the data lock reading both directories again after
// another process wrote) made it the row's, and it is gone once the
// operation returns, while the row's next read of a value stored apart goes
// through it.
// Each directory row of db that holds own is given the transaction named
// for it (the slot directory's, the index directory's).
void givebackrows(tqdbase* db, const tqtrans* own, tqtrans* slots, tqtrans* indexes);

class dirrowtrans {
 public:
  explicit dirrowtrans(tqdbase* db);
  // Each row that holds own gets back the transaction it had.
  void giveback(const tqtrans* own) const;

 private:
  tqdbase* mDb;
  tqtrans* mSlots;
  tqtrans* mIndexes;
};

// The bare data file over segment 1, without the open's version check,
// header reading and directories: the layers below the directories are
// tested on it. It is in the manager's list like any data file, with a
// descriptor of segment 1 of its own (the caller's stays open).
// Answers null (1109) without memory; delete it with tqdmanager::deldbase.
tqdbase* dbrawopen(tqdmanager* man, qfile& segment1, uchar multiUser, uchar readOnly, uchar library);
