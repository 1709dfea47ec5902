#pragma once
// A slot: the stored table of one file class in a data file, and the record
// layer beneath it.
//
// Record blocks (512 bytes, integers most significant byte first, file
// pointers in the data file's stored form):
//   0    4  the number of the slot that owns the block
//   4    4  next block of the block's free-space chain (all zero: none)
//   8    4  previous block of that chain (all zero: the block is the head)
//   12   2  block word: bits 0-10 the number n of fragment slots, bits 11-15
//           the free-space class (bit 15 set in blocks of stored values)
//   14  2n  the fragment slot table: entry k (1..n) at 12 + 2k is the offset
//           at which fragment k begins
//   ...     free space (one gap between the slot table and the low mark)
//   ...510  the fragments packed against the end: fragment 1 is
//           [entry(1), 510), fragment k is [entry(k), entry(k-1))
//   510 2   0x81 0x81
// A fragment of length 0 is an empty slot. A fragment starts with a header
// byte (bit 7 last of its chain, bit 6 first of its chain, bits 0-5 the
// kind: 0 a record, 1 a value stored apart from its record); a fragment that
// is not last carries the stored file pointer of the next one after it;
// then the data. A last fragment carries 4 to 493 data bytes (shorter data
// is padded with zeros to 4), a full fragment written by an insert 487.
//
// A record is addressed by the file pointer of its first fragment, whose
// offset field holds the fragment's slot number; that pointer never changes
// while the record exists, so indexes need no upkeep when a record grows.
//
// Free space is found again through 32 free-space chains per slot (one per
// class: (low mark - 2n - 14) / 32 in record blocks, that plus 16 in value
// blocks), doubly linked through bytes 4 and 8 of the blocks; the heads are
// kept in the slot record.
//
// The slot record: 222 bytes (field 5 of the slot's directory record, laid
// out by xslotinfo in data/slotdir.h) with the slot's counts, the last
// sequence number given out, damage flags, the record-lock block, the
// index set version, the chain heads and the connection table.
//
// Writes are ordered so that a failure at any write leaves every record
// chain on disk whole and every record either as it was or as it became: a
// record that grows beyond its first fragment gets its new continuation
// written before the first fragment points at it, and the old continuation
// is let go only after that; the stored values of a row that is rewritten
// get new chains, on disk before the record points at them, and the old
// chains go once the record no longer does; a stored value that grows
// piecewise gets its continuation on disk before its old last fragment
// points at it.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/iface/crbslot.h"
#include "core/text/strxxx.h"
#include "core/util/encodings.h"
#include "core/util/handle.h"
#include "data/dfengine.h"
#include "platform/types.h"

class cdeftype;
class crbtype;
class qfile;
class rdeftype;
class tqappfile;
class tqchan;
class tqclf;
class tqclient;
class tqdbase;
class tqindex;
struct recordsieve;
struct sievedblock;
struct sievedrun;
class tqslot;
struct crbind;
struct xslotinfo;
struct finfotype;
struct locptype;

// Results and errors of the record layer and the slot operations.
inline constexpr int16_t kRecBroken = 23;           // a broken or foreign chain; no record
inline constexpr int16_t kRecPending = 27;          // the real error is pending in the transaction
inline constexpr int16_t kRecReadAll = 1;           // a piecewise read delivered every byte asked for
inline constexpr int16_t kErrRecNoBlock = 1009;     // the data file has no block to give
inline constexpr int16_t kErrRecNoMemory = 1109;
inline constexpr int16_t kErrIndexDamaged = 1262;   // an index met was found damaged
inline constexpr int16_t kErrIndexRecord = 1263;    // a new index record could not be indexed (for 1262)
inline constexpr int16_t kErrRecUpdate = 1264;      // a record to rewrite is broken (for 23)
inline constexpr int16_t kErrRecordBroken = 1264;   // a record or stored value read is broken (damage)
inline constexpr int16_t kErrSlotRecord = 1265;     // the slot's directory record cannot be read or written
inline constexpr int16_t kErrDuplicateKey = 1279;   // the key exists in a unique index
inline constexpr int16_t kErrNullField = 1280;      // a field that must not be null is null
inline constexpr int16_t kErrSlotReadOnly = 1593;   // changing a slot of a read-only data file
inline constexpr int16_t kErrNoKeyBuffer = 8142;    // the buffer has no key buffer for the index
inline constexpr int16_t kErrRecordLocked = 1028;   // another user holds the record lock

// A slot's counts of records, data bytes and blocks come from its slot
// record, which a damaged file may hold at any value: a change moves a count
// by in 64 bits and keeps it between 0 and 2^31 - 1, where a count of 32
// bits went past its end.
inline int32_t movedcount(int32_t count, int64_t by) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{count} + by, 0, INT32_MAX));
}
// The change from one such count to another, worked out in 64 bits and kept
// within 32: a damaged count at either end of the range has a difference
// 32 bits cannot hold.
inline int32_t countgap(int32_t to, int32_t from) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{to} - from, INT32_MIN, INT32_MAX));
}

// Block layout.
inline constexpr short kRecBlockSize = 512;
inline constexpr short kRecMark = 510;              // offset of the two kind bytes
inline constexpr uchar kRecBlockKind = 0x81;
inline constexpr uchar kLockBlockKind = 0xFA;
inline constexpr short kRecTable = 14;              // offset of fragment slot 1's entry is 12 + 2
inline constexpr short kRecMaxSlots = 510;
inline constexpr int32_t kFragLastMax = 493;        // data bytes of a last fragment, at most
inline constexpr int32_t kFragLastMin = 4;          // ... and at least
inline constexpr int32_t kFragFull = 487;           // data bytes of a full fragment written by an insert
inline constexpr short kChainCount = 32;
inline constexpr uchar kFragLastBit = 0x80;
inline constexpr uchar kFragFirstBit = 0x40;
inline constexpr uchar kFragKindMask = 0x3F;
inline constexpr uint16_t kValueBlockBit = 0x8000;
// Record semaphores: positions 0 to 509 of the record-lock block.
inline constexpr int32_t kSemCount = 510;

// The semaphore number of a record: (fragment slot x 32 + block) mod 510.
// Records whose numbers are equal share one semaphore.
int32_t recsemnumber(const filptr& record);
// Whether the row buffer holds the lock of this very record.
bool holdslock(const crbtype* row, const filptr& at);

// A record block in a block buffer (the 512 bytes of a cache entry).
struct xrecblk {
  uchar b[kRecBlockSize];

  int32_t owner() const { return xlongat(b); }
  // n, the number of fragment slots, and the free-space class.
  short slots() const { return static_cast<short>(xwordat(b + 12) & 0x07FF); }
  short blockclass() const { return static_cast<short>(xwordat(b + 12) >> 11); }
  uint16_t word() const { return xwordat(b + 12); }
  // The offset at which fragment k (1..n) begins.
  short entry(short k) const { return static_cast<short>(xwordat(b + 12 + 2 * k)); }
  void setentry(short k, short off) { ctoxwordC(static_cast<unsigned short>(off), b + 12 + 2 * k); }
  // The low mark: entry(n), or 510 for n = 0. A damaged count whose entry
  // table would reach past the block gives the table's end, read from
  // nothing outside the block.
  short lowmark() const {
    const short n = slots();
    if (n == 0) return kRecMark;
    if (kRecTable + 2 * n > kRecMark) return static_cast<short>(kRecTable + 2 * n);
    return entry(n);
  }

  // The length of fragment k.
  short fgl(short k) const;
  // The free-space class of a block with this low mark and n: -1 for an
  // empty block, 0 for a block whose slot table is full.
  static short ncalcblkc(short low, short n);
  // Gives fragment k the new length in place (adding empty slots up to k),
  // moving the fragments below it; newoff receives its new offset. A block
  // left without fragments is returned to the data file. isnew: the block
  // is in no chain yet; inhand: the block's pool entry when the caller has
  // it. The caller never grows a fragment by more than the block's free
  // space.
  void fragadj(tqtrans* tr, tqslot* slot, filptr at, short k, short newlen, short& newoff, uchar isnew,
               blktype* inhand = nullptr);
  // Puts the block at the head of the chain of a class, or takes it out of
  // it; classes outside 0 to 31 are ignored. e: the block's pool entry.
  void nblkcadd(tqtrans* tr, tqslot* slot, filptr at, short cls, blktype* e);
  void nblkcrem(tqtrans* tr, tqslot* slot, filptr at, short cls, blktype* e);
  // Whether the block is the whole chain of a class: its head, linked to
  // no other block.
  bool aloneinchain(const tqslot* slot, const filptr& at, short cls) const;
};
static_assert(sizeof(xrecblk) == kRecBlockSize, "a record block is one block");

// The length field of a variable-length list line, chosen by the line's
// first byte: 1 no length field (the line is 3 bytes), 2 one byte at
// offset 2, 3 a 16-bit word at 2-3, anything else a 32-bit long at 2-5.
// setvlenlen writes the length in the form the first byte chooses; byte 1
// is never touched.
void setvlenlen(uchar* line, int32_t len);
int32_t getvlenlen(const uchar* line);

class tqslot final : public crbslot {
 public:
  // A slot object of a data file for its directory record; every other
  // field starts at zero. ok is set.
  tqslot(tqtrans* tr, tqdbase* db, int32_t number, str255& name, filptr record, uchar& ok);
  // Deletes the slot's index objects.
  ~tqslot();
  tqslot(const tqslot&) = delete;
  tqslot& operator=(const tqslot&) = delete;

  // --- row buffers and indexes ---
  // Puts a row buffer at the head of the slot's list; takes one out.
  void addcrb(crbtype* row) override;
  void delcrb(crbtype* row) override;
  // Makes the index object for an index number and its directory record,
  // appends it and (when the data file has an index directory) reads its
  // header; false when the read fails (the object is removed again). With
  // held, the index directory's row stands on record, just read, and the
  // header is taken from it as it is.
  bool addindex(tqtrans* tr, tqindex*& index, int32_t number, filptr record, uchar held = 0);
  // Appends an index object to the list.
  void appendindex(tqindex* index);
  // Takes an index object out of the list and deletes it; true.
  bool delindex(tqindex* index);
  // Takes every row buffer's key buffer of an index away.
  void dropkeys(const tqindex* index);
  // Brings the index objects in step with the index directory and every
  // row buffer's key buffers in step with the indexes.
  bool readindexes(tqtrans* tr, uchar wait);
  // While a repair runs: an index whose header and definition cannot be
  // read is kept (unread), and is then given the key it stands for
  // (adoptunread); false when there is none for it, 1262 recorded.
  bool keepunread(tqtrans* tr, int32_t number, const filptr& at, std::vector<tqindex*>& unread);
  bool adoptunread(tqtrans* tr, const std::vector<tqindex*>& unread);
  // An index of a directory whose header cannot be read, made as a stand-in
  // with the key given (tqindex::standin) and appended; false, 1262 or
  // 1109 recorded, when it cannot be.
  bool addstandin(tqtrans* tr, int32_t number, const filptr& at, const cdeftype& key, uchar unique);
  // The key of an index on one field (and the sequence number after it).
  static void fieldkey(short field, finfotype& type, uchar addseq, uchar upper, cdeftype& key);
  // Makes a buffer's key buffers match the slot's indexes (every buffer's
  // without an argument); 0 or 1109.
  int16_t checkcrbind(crbtype* row) override;
  // The row's key buffer of one index takes the key of its current values.
  void loadkey(crbtype* row, crbind* entry) override;
  void loademptykeys(crbtype* row) override;
  int16_t checkcrbind();

  // --- the slot record ---
  // Brings the slot record into memory (unless it is current for the data
  // file's cache generation, or changed and not yet saved, when not
  // forced); false with the error in the transaction.
  bool readslot(tqtrans* tr, uchar force, uchar wait);
  // Writes the slot record and the changed index headers.
  bool saveslot(tqtrans* tr);
  // Marks the slot record changed.
  void writeslot(tqtrans* tr);
  // Records damage: the data damaged flag and the second damage flag (in
  // memory only on a read-only data file).
  void setdatadam(tqtrans* tr, uchar data, uchar second);

  // --- record layer ---
  // A new block for the slot (marked 0x81, counted); false when the slot
  // record or a block cannot be had.
  bool alloc(tqtrans* tr, filptr& at, uchar*& data);
  // Gives a block back to the data file.
  void unalloc(tqtrans* tr, filptr& at);
  // Asks for the blocks beside a record's block in its free-space chain,
  // which a delete that moves the block to another chain links together.
  void prefetchlinks(const filptr& at) const;
  // Reads and checks a record block: its low mark, n, its bytes. look: the
  // bytes are only looked at until the next read of the slot, never written
  // or held: a block the pool lacks may then be copied into the slot's own
  // bytes instead of taking an entry (recstore).
  bool nread(tqtrans* tr, filptr at, short& low, short& n, uchar*& data, xrecblk*& blk, bool look = false);
  // nread's checks of the bytes a read of at has just given (recstore's
  // own, in line in each of its reads).
  inline bool nreadcheck(tqtrans* tr, const filptr& at, uchar* data, short& low, short& n, xrecblk*& blk);
  // Stores len bytes (zeros of them first, a prefix of at most 4 bytes over
  // the zeros' start, then the source) as a new chain of a kind; result is
  // the chain's file pointer. avoid: a block that must not receive a
  // fragment (or null). cache: a row buffer whose position cache follows
  // the fragments written (or null). 0 or the data file's error.
  int16_t nins(tqtrans* tr, const hptr& src, int32_t len, uchar first, filptr& result, fragtype kind,
               filptr* avoid, int32_t zeros, const uchar* prefix, crbtype* cache);
  // The whole-chain operations: kFpRead, kFpRewrite, kFpNew, kFpDelete.
  // The bytes come from or go to the row's record bytes, or the handle's
  // data and used length when a handle is given. from: where in the source
  // an insert or update starts. first: the chain's first fragment carries
  // the first bit. 0, 23, 27, 1109, 1593 (a read-only file) or an insert
  // error. A read that meets a broken chain (not merely a missing first
  // fragment of a record) records 1264 in the transaction: damage.
  int16_t nrdwr(fpmode mode, tqtrans* tr, crbtype* row, filptr& at, fragtype kind, int32_t from, uchar first,
                handle* data) override;
  // Piecewise access to a stored value: read len bytes at pos into the
  // handle, write the handle's bytes at pos (cut the value after them with
  // cut), insert a new chain. mid: the start fragment is the row's cached
  // fragment rather than the chain's first. 0 (a read that ran out of
  // value), 1 (a read that delivered everything), 23, 27, 1109.
  int16_t nrdwrBlob(fpmode mode, tqtrans* tr, crbtype* row, filptr& at, handle* data, int32_t pos, int32_t len,
                    uchar mid, uchar cut) override;
  // The length of a stored value: the data bytes of its chain.
  int16_t disklen(tqtrans* tr, filptr at, int32_t& len);
  // Reads the record at a file pointer into the row (loaded on success,
  // emptied on failure).
  int16_t simpleread(tqtrans* tr, crbtype* row, const filptr& at);
  // The same for a directory record read into a directory row (the file's
  // hscrb or hicrb), which from then on reads the values stored apart from
  // the record through tr: the transaction it kept from an earlier
  // operation may be gone.
  int16_t readdirrec(tqtrans* tr, crbtype* row, const filptr& at);
  // Reads a record for a client, locking it first when the transaction
  // locks records for the row; a null pointer empties the row.
  int16_t readrec(tqtrans* tr, crbtype* row, const filptr& at, uchar wait);
  // readrec's read of a record that is one fragment of the block in hand
  // (the record block read last, still cached as it was read and found
  // sound since) where no record lock is to be taken: true with the row
  // loaded as readrec loads it and err its answer (0, or 1109 with the row
  // emptied); false, nothing read or changed, leaves the record to readrec.
  bool readinhand(tqtrans* tr, crbtype* row, const filptr& at, int16_t& err);
  // The bytes (len of them) readinhand would load into row for the record
  // at a file pointer, where it would: block receives the cached block
  // they lie in. Null leaves the record to readrec. With read, a record of
  // another block than the one in hand has its block read first, as the
  // record's read would, into the cache: the block in hand then.
  const uchar* inhandbytes(tqtrans* tr, const crbtype* row, const filptr& at, int32_t& len, uchar*& block,
                           bool read);
  // How many entries of a run of a leaf, from its first, are of records
  // that readrec would read into the sieve's row straight (no lock to take,
  // the file steady, one fragment) as the records of their sequence numbers,
  // each holding a value the sieve refuses: decided on their bytes where
  // their blocks lie, no row changed. The answer is the offset of the first
  // entry that is not (past the last when all are): it is left to readrec,
  // which answers for it as ever. kept tells whether that entry's record
  // was judged one the sieve keeps (a value it does not refuse). With a
  // tally the records the sieve keeps are counted there and passed over
  // as well.
  short sievedout(tqtrans* tr, const sievedrun& run, const recordsieve& sieve, bool& kept);
  // sievedout's read of the block of the record at at (one the pass has
  // not taken): false, taken emptied, where readrec would read the record
  // itself.
  bool sievedtake(tqtrans* tr, const filptr& at, const recordsieve& sieve, sievedblock& taken);
  // Whether a walk may delete records of this slot itself (recordsweep),
  // as deleet deletes them: the file this program's alone and not read
  // only, the transaction started, the header and the slot record read for
  // it (a failure to read them is left pending, for the walk's answer).
  bool sweepready(tqtrans* tr);
  // Deletes, as deleet deletes it, the record at at (of sequence number
  // seq) that a walk's sieve has just kept, where it lies whole in one
  // fragment of its block and stores no value apart (its index entries are
  // the walk's to drop): its block read through the cache and changed
  // there, the slot's counts kept. False, nothing changed, leaves the
  // record to deleet.
  bool sweptout(tqtrans* tr, const filptr& at, int32_t seq);
  // Stores the row as a new record with a sequence number (0: the next).
  int16_t simpleinsert(tqtrans* tr, crbtype* row, int32_t seq);
  // Rewrites the row's record in place (with index upkeep when asked).
  int16_t simpleupdate(tqtrans* tr, crbtype* row, uchar upkeep);

  // --- slot operations ---
  int16_t insert(tqtrans* tr, crbtype* row, uchar wait, int32_t seq);
  // Stores the row as a new record (the next sequence number) after the
  // checks checkforupdate makes, in one start of the transaction and one
  // read of the header and the slot record: 0, the checks' refusal (with
  // nothing stored) or the insert's error.
  int16_t insertchecked(tqtrans* tr, crbtype* row, uchar wait);
  // A batch of inserts, for a statement adding many records in one
  // transaction that it rolls back when it fails: from beginbatch, the
  // entries of each new record in an index needing no search before an
  // insert (one that is not unique, or that of the sequence numbers) are
  // held, and entered every so many records and at endbatch, index by
  // index in the order of the records, keys rising past an index's last
  // going onto its last leaf together. endbatch gives 0 or the code of an
  // entry that failed; an insert that enters held entries may give that
  // code too. After a failure the records may lack entries: only the
  // transaction's rollback is left. dropbatch ends a batch whose
  // statement failed, nothing entered (slotbatch, below, holds a batch
  // for a scope). Records of the slot are not to be read through a
  // holding index while a batch is open.
  void beginbatch();
  int16_t endbatch(tqtrans* tr);
  void dropbatch();
  // Records of a batch put straight from their items, for a statement
  // whose every row is a new record of items laid as a row's record holds
  // them (none stored apart). beginitems settles once, for the batch,
  // what insertchecked would find the same for every such record of row
  // (bound to this slot): no check to refuse one (no unique index needing
  // a search, no field that refuses a NULL) and every entry held, each a
  // sequence number; false when not so. insertitems then stores the n
  // bytes at items as the next record, laid in record (the statement's
  // buffer) as takeitems and the insert lay a row's, and holds its
  // entries: the file, the slot, the batch and the answer are as
  // insertchecked (with wait) leaves them, and the row is not touched.
  // taken is cleared, nothing done, where the batch is not so settled or
  // the file, the slot or the transaction is not as the batch settled
  // them (the row then goes the general way). The batch's end forgets it.
  bool beginitems(const crbtype* row);
  int16_t insertitems(tqtrans* tr, const uchar* items, int32_t n, uchar wait, handle& record, bool& taken);
  // The entries a batch holds before it enters them: a few leaves' worth
  // of each index, a little memory.
  static constexpr size_t kHeldEntries = 4096;
  int16_t update(tqtrans* tr, crbtype* row, uchar wait);
  int16_t deleet(tqtrans* tr, crbtype* row, uchar wait);
  int16_t deleteall(tqtrans* tr);
  // Empties the slot as deleteall does, in the transaction's blocks without
  // writing them (the caller commits): false when the header or the slot
  // record cannot be read, the error pending in the transaction.
  bool emptyall(tqtrans* work);
  // The unique and non-null checks before an insert or update: 0, 1279,
  // 1280, 27 or the transaction's start error.
  int16_t checkforupdate(tqtrans* tr, crbtype* row, uchar inserting, uchar wait);
  // Makes a buffer's values current or empties it.
  void checkdval(tqtrans* tr, crbtype* row, uchar ptronly) override;
  // A find through an index (a key buffer, or an index number).
  int16_t find(fpmode mode, tqtrans* tr, crbtype* row, crbind* key, uchar wait, uchar* keybytes, short keylen);
  // The row's key buffer that a find by index number goes through: 1 to 13
  // name the index by its first key field (-indexno), others by number.
  // Null when the row has none.
  static crbind* keybuffer(crbtype* row, int32_t indexno);
  int16_t find(fpmode mode, tqtrans* tr, crbtype* row, int32_t indexno, uchar wait, uchar* keybytes,
               short keylen);

  // --- record semaphores ---
  bool createrlkptr(tqtrans* tr);
  bool recsetsem(tqtrans* tr, filptr record, uchar flag);
  // 0; the flag when another buffer still holds the shared semaphore.
  int16_t recclrsem(tqtrans* tr, const filptr& record, uchar flag) override;

  // --- indexes ---
  tqindex* newindex(tqtrans* tr, uchar unique, cdeftype& key, int32_t number, strxxx& name);
  tqindex* newindex(tqtrans* tr, short field, finfotype& type, uchar addseq, uchar unique, uchar upper,
                    int32_t number);

  // --- connections and file classes ---
  bool checkconns(tqtrans* tr, const locptype& loc);
  // Resolves every connection to its parent's slot: in the transaction when
  // it is started, otherwise in a started transaction of its own that
  // writes what it resolved (a connection is resolved only in a started
  // one). False with the error recorded in tr.
  bool resolveconns(tqtrans* tr, const locptype& loc);
  bool findclf(tqtrans* tr, tqchan* chan, tqclient* client, tqappfile* lib, tqclf*& clf);

  // --- the record definition ---
  // The record definition stored in the slot's directory record (a copy
  // the caller owns); 0 or an error code.
  int16_t catalogue(tqtrans* tr, rdeftype*& def);
  bool isReadOnly() const;
  int32_t accessMask(tqtrans* tr);

  // --- state ---
  tqdbase* dbase() const { return mDb; }
  tqdbase* getdbase() const { return mDb; }
  tqslot*& next() { return mNext; }
  tqslot*& prev() { return mPrev; }
  int32_t number() const { return mNumber; }
  void setnumber(int32_t n) { mNumber = n; }
  const str255& name() const { return mName; }
  void setname(const strxxx& n) { mName.assign(n); }
  uchar issystem() const { return mSystem; }
  void setsystem(uchar on) { mSystem = on; }
  uchar uniquelocks() const { return mUnique; }
  void setuniquelocks(uchar on) { mUnique = on; }
  const filptr& record() const { return mRecord; }
  void setrecord(const filptr& p) { mRecord = p; }
  crbtype* crbs() const { return mCrbs; }
  tqindex* indexes() const { return mIndexes; }
  // Being deleted: no new row buffer may be bound to the slot.
  uchar deleted() const { return mDeleting; }
  void setdeleting(uchar on) { mDeleting = on; }
  uchar changed() const { return mChanged; }
  void clearchanged() { mChanged = 0; }
  // Nothing of the slot is to be saved (its directory record is deleted).
  void forgetchanges() {
    mChanged = 0;
    mIndexesChanged = 0;
  }
  void setindexeschanged() { mIndexesChanged = 1; }
  void setindchanged() { mIndexesChanged = 1; }
  uchar connschecked() const { return mConnsChecked; }
  int32_t records() const { return mRecords; }
  int32_t databytes() const { return mDataBytes; }
  int32_t longest() const { return mLongest; }
  int32_t blocks() const { return mBlocks + mPendingBlocks; }
  int32_t lastseq() const { return mLastSeq; }
  void setlastseq(int32_t n) { mLastSeq = n; }
  // How many times this process began changing the slot's records (an
  // insert, update or delete, or emptying it), whatever became of the
  // change; wraps. A reader that kept what it read of the records knows
  // they are as it read them while this count and the file's cache
  // generation stay the same.
  uint32_t edits() const { return mEdits; }
  // The counts as a slot record read from a damaged file may set them.
  void setcounts(int32_t records, int32_t databytes) {
    mRecords = records;
    mDataBytes = databytes;
  }
  uchar datadamaged() const { return mDamaged; }
  uchar damage2() const { return mDamage2; }
  const filptr& lockblock() const { return mLockBlock; }
  int32_t indexversion() const { return mIndexVersion; }
  short conncount() const { return mConnCount; }
  tqslot* connected(short i) const { return i >= 1 && i <= 12 ? mConnected[i - 1] : nullptr; }
  const filptr& chainhead(short cls) const { return mChains[cls]; }
  // While a walk deletes records (a file of one user): a record block whose
  // class changes as a record goes stays linked where it is, and the moves
  // are linked into the chains together, every kHeldMovesMax blocks, before
  // any other change of the chains, and when the hold ends. Each chain is
  // then as the moves one by one would have left it; a run of held blocks
  // side by side in a chain leaves it at once, so the blocks beside each
  // block are not read for each move. hold: true starts holding (false when
  // the file has other users or moves are held already); false settles the
  // held moves and ends the hold, or drops them when the transaction has
  // failed (it is taken back whole).
  bool holdchains(tqtrans* tr, bool hold);
  // The data file's stored pointer form (1: the form of new files).
  uchar wideptrs() const override;
  // The cache generation the slot record was read in.
  int32_t changestamp() const override { return mGeneration; }
  // The structure repair's rebuilt chains: the 32 heads and the block count
  // the scan found, with the data damaged flag cleared (saved with the slot).
  void setchains(const filptr* heads, int32_t blocks) {
    std::copy(heads, heads + kChainCount, mChains);
    forgetlastput();
    mPendingBlocks = countgap(blocks, mBlocks);
    mDamaged = 0;
    mChanged = 1;
  }
  // The data damaged flag cleared by a repair that left the slot sound
  // (saved with the slot).
  void cleardatadam() {
    mDamaged = 0;
    mChanged = 1;
  }
  // A corrected block count (saved with the slot).
  void setblocks(int32_t blocks) {
    mPendingBlocks = countgap(blocks, mBlocks);
    mChanged = 1;
  }
  // Copies the slot record held in memory (counts, sequence number, flags,
  // chain heads, record-lock block, connections) from another slot object.
  void copystate(const tqslot& from);

  // Test seam: the writes of the record layer that order the disk, counted
  // (each a write of the transaction's dirty blocks). Only touched by the
  // stack that holds the execution turn (see threadCritical).
  static int32_t orderedwrites;

 private:
  friend struct xrecblk;
  friend struct recstore;

  // insert, after checkvalues when checked.
  int16_t insertrow(tqtrans* tr, crbtype* row, uchar wait, int32_t seq, bool checked);
  // checkforupdate's checks, the header and slot record read.
  int16_t checkvalues(tqtrans* tr, crbtype* row, uchar inserting);

  // Puts the counts, flags, lock block and chain heads the slot record
  // holds into its slot information (all but the block count and the
  // index set version).
  void putcounts(xslotinfo& info) const;

  // Frees the stored-value chains a rewritten or deleted record no longer
  // points at, after the record has reached the disk; false when that
  // write failed.
  bool freedeferred(tqtrans* tr);
  // The row buffers of this slot that hold a lock whose record has the
  // semaphore number of a record.
  int countsemholders(const filptr& record) const;
  // Whether the fragments of a record block read look as fragments must
  // (headers of the block's kind, lengths, next pointers); the answer is
  // kept for the block and the cache generation.
  bool soundrecblock(const filptr& at, const xrecblk* b, short cnt);
  // The blocks found sound in the generation mSoundGeneration: a bit for
  // each block of a segment (index 1 to kMaxSegments), up to the highest
  // found (a bit for 512 bytes of the file). A scan in the order of an
  // index reads each block once for every record it holds, seldom twice
  // in a row: its fragments' headers are looked at once.
  // The cost: a bit per block up to the highest read, 1/4096 of the bytes
  // of each segment the slot reads, at most 64 KB for a full segment
  // (kMaxSegBlocks) and under 1 MB for a slot reading all fifteen; held
  // until the slot is closed (a new generation clears the bits and keeps
  // the room). Dropping a block's bit with its pool entry would lose the
  // gain: the entry carries its own mark, and the bit serves the reads
  // from the file once the entry is gone.
  std::vector<uint64_t> mSoundBits[kMaxSegments + 1];
  int32_t mSoundGeneration = 0;
  // The bits of a segment, forgotten first when the generation moved on;
  // null for a segment out of range.
  std::vector<uint64_t>* soundbits(short segment);
  bool foundsound(const filptr& at);
  void setfoundsound(const filptr& at);
  struct blockmark {
    short segment = 0;
    int32_t block = -1;
    int32_t generation = 0;
  };
  // The record block read last and where the cache held it: read again
  // while the cache still holds it so, without looking it up (recstore).
  struct inhand {
    short segment = 0;
    int32_t block = -1;
    uchar* data = nullptr;
  };
  inhand mHand;
  // A record block the pool lacked, copied for a look (nread), and where
  // it came from: a second look at the same block in a row reads it into
  // the pool (records read in the order they lie share their blocks).
  alignas(16) uchar mLook[kRecBlockSize];
  blockmark mLooked;

  tqslot* mNext = nullptr;
  tqslot* mPrev = nullptr;
  tqdbase* mDb = nullptr;
  int32_t mGeneration = 0;
  tqindex* mIndexes = nullptr;
  crbtype* mCrbs = nullptr;
  int32_t mNumber = 0;
  str255 mName;
  uchar mSystem = 0;
  filptr mRecord;
  uchar mChanged = 0;
  uchar mIndexesChanged = 0;
  uchar mConnsChecked = 0;
  int32_t mRecords = 0;
  int32_t mDataBytes = 0;
  int32_t mLongest = 0;
  int32_t mBlocks = 0;
  int32_t mPendingBlocks = 0;
  int32_t mLastSeq = 0;
  uint32_t mEdits = 0;
  short mConnCount = 0;
  filptr mLockBlock;
  uchar mUnique = 0;
  uchar mDamage2 = 0;
  uchar mDamaged = 0;
  int32_t mIndexVersion = 0;
  tqslot* mConnected[12] = {};
  filptr mChains[kChainCount] = {};
  // The block that took the last fragment of a chain of each kind (records,
  // values), with the file's generation then: the next chain's last
  // fragment goes there at once while it still has room, without a walk of
  // the chains. Forgotten when the chain heads are read or set again, when
  // the slot gives a block back, and once another process has written.
  // With the block's low mark and slot count after the put, and whether
  // every slot up to that count was in use then (the put took the slot
  // after the last) and no fragment of the block has changed since (any
  // change clears it: a slot may have emptied with the low mark and count
  // back as they were).
  // With the block's bytes in the pool and the pool's counts of changes
  // and of files dropped once the put was done: while both stay, no byte
  // of any cached block has changed since.
  struct lastput {
    filptr block;
    int32_t generation = 0;
    short low = 0;
    short count = 0;
    bool allused = false;
    uchar* data = nullptr;
    uint32_t changes = 0;
    uint32_t forgets = 0;
  };
  lastput mLastPut[2];
  void forgetlastput() { mLastPut[0] = mLastPut[1] = lastput{}; }
  // A block whose class change is held (see holdchains): its links as it
  // lies in the chain it is linked in, that chain, the chain of its class
  // now, when its class last changed, and its cache entry, held until the
  // move is linked in (the pool keeps it, and it is changed there).
  struct heldmove {
    filptr at;
    filptr next;
    filptr prev;
    short linked = 0;
    short to = 0;
    int32_t order = 0;
    blktype* entry = nullptr;
  };
  // At most kHeldMovesMax blocks are held, and no more than a
  // kHeldPoolShare-th of the pool's entries.
  static constexpr size_t kHeldMovesMax = 64;
  static constexpr size_t kHeldPoolShare = 8;
  // A bit for each block held (by a hash of its number): most blocks asked
  // about are not held, and are told so without a search.
  static constexpr size_t kHeldSeenWords = 16;
  std::vector<heldmove> mHeldMoves;
  uint64_t mHeldSeen[kHeldSeenWords] = {};
  int32_t mHeldOrder = 0;
  bool mHoldChains = false;
  // Holds the class change of block at (its bytes b, its cache entry e)
  // from chain from to chain to; false when moves are not held.
  bool holdmove(tqtrans* tr, const filptr& at, short from, short to, uchar* b, blktype* e);
  // The held move of the block p linked in chain, searched from index near
  // outwards; -1 when p is not held there.
  int heldindex(const filptr& p, short chain, size_t near) const;
  // Links the held moves into their chains and forgets them. The block
  // handat, when given, is the one a change has in hand (its bytes hand):
  // it is changed there, not read again.
  void settlechains(tqtrans* tr, const filptr* handat, uchar* hand);
  // Forgets the held moves unlinked, their entries let go.
  void dropheld();
  // The block of the last put of the kind (chain base 0 or 16) when it can
  // still take a fragment needing need bytes in a slot: its bytes, its
  // block and the slot to use; false otherwise, with nothing changed.
  bool lastputroom(tqtrans* tr, short chainbase, int32_t need, const filptr* avoid, filptr& at, uchar*& data,
                   xrecblk*& blk, short& slot);
  // Whether the last put's block is in the pool as that put left it
  // (nothing cached has changed since and the entry still holds the
  // block): 1 so, 0 not known to be, -1 when the playback due before a
  // read failed (the error in mReadErr).
  int16_t untouched(tqtrans* tr, const lastput& last);
  // A chain of one fragment of len bytes from source put into the slot
  // after the last of the block the last put of its kind left as it was,
  // where nins's look at that block would put it: true with its place in
  // result; false, nothing changed, when that block is not known to be so
  // or lacks the room.
  bool appendlast(tqtrans* tr, const uchar* source, int32_t len, uchar first, fragtype kind, filptr& result);
  // Adds a slot of len bytes after the last of a block that has one or
  // more and the room, as fragadj adds it, when that asks no chain's block
  // to change: the block keeps its class, or, with no chain move held or
  // to hold, it is alone in its class's chain and the class it goes to has
  // no block. True with the fragment's offset in off; false, nothing
  // changed, otherwise. e: the block's pool entry. (The caller records the
  // put as the last put of the block.)
  bool addontop(const filptr& at, xrecblk* blk, short len, short& off, blktype* e);
  // A new chain of len bytes from src (kind normalised, the read error of
  // the call at hand cleared) as nrdwr's insert puts it: 0 with its place
  // in result, or nins's error.
  int16_t putchain(tqtrans* tr, const hptr& src, int32_t len, uchar first, fragtype kind, filptr& result);
  uchar mDeleting = 0;
  // Why the last record block that could not be read failed (the file's
  // refusal, not its bytes), since the chain read at hand began; 0 when
  // every block was read. Such a chain is that error, not damage.
  int16_t mReadErr = 0;
  // While a row's values are written for an update or delete of its
  // record (kRowUpdate): the stored values of the row get new chains (and
  // the old chains are let go only once the record no longer points at
  // them). For an insert (kRowInsert) a chain the row points at belongs to
  // the record it was read from: a new chain is written and the old one is
  // left alone.
  enum : uchar { kRowNone = 0, kRowUpdate = 1, kRowInsert = 2 };
  uchar mRowWrite = kRowNone;
  uchar mWroteValues = 0;
  std::vector<filptr> mDeferred;
  // The entries a batch holds (see beginbatch): each index's key at key in
  // mHeldKeys, for the record at; a key of the sequence number's length
  // lies in the entry itself (seq).
  struct heldentry {
    tqindex* index;
    filptr at;
    uint32_t key;
    uchar seq[4];  // tqindex::kSeqKeyLen
  };
  bool mBatching = false;
  std::vector<heldentry> mHeld;
  std::vector<uchar> mHeldKeys;
  // enterheld's runs, kept with their room from one batch's runs to the
  // next (as long as the most entries held; each run fills their start).
  std::vector<const uchar*> mRunKeys;
  std::vector<filptr> mRunRecords;
  // What beginitems settled: the indexes whose entries each record gets
  // (held), with the file's generation and the slot's index version then.
  struct itemsputs {
    bool settled = false;
    int32_t generation = 0;
    int32_t indexversion = 0;
    std::vector<tqindex*> indexes;
  };
  itemsputs mItems;
  // Whether the slot, the file and tr stand as beginitems found them, with
  // nothing for an insert's start, header and slot reads to do.
  bool itemssteady(const tqtrans* tr) const;
  // Whether a batch holds ib's entries; holds one; enters those held.
  bool holdsentries(const crbind* ib) const;
  void holdentry(tqindex* ix, const uchar* key, const filptr& at);
  // holdentry for an index keyed by the sequence number alone.
  void holdseqentry(tqindex* ix, const uchar* key, const filptr& at);
  // The bytes of ix's key a held entry keeps.
  static size_t heldkeylen(const tqindex* ix);
  int16_t enterheld(tqtrans* tr);
  // Drops the entries held for the record at, whose insert is undone.
  void dropheld(const filptr& at);
};

// A batch of inserts of a slot (tqslot::beginbatch) for the life of its
// holder: begun when the holder is made, entered by end, and dropped with
// nothing entered when the holder goes without end (its statement failed,
// or an error unwound past it), so that no later insert of the slot has
// its entries held. A holder of no slot holds no batch.
class slotbatch {
 public:
  explicit slotbatch(tqslot* slot) : mSlot(slot) {
    if (mSlot) mSlot->beginbatch();
  }
  ~slotbatch() {
    if (mSlot) mSlot->dropbatch();
  }
  slotbatch(const slotbatch&) = delete;
  slotbatch& operator=(const slotbatch&) = delete;
  // Enters what the batch holds and ends it: 0 or the code of an entry
  // that failed (tqslot::endbatch).
  int16_t end(tqtrans* tr) {
    tqslot* const slot = mSlot;
    mSlot = nullptr;
    return slot ? slot->endbatch(tr) : 0;
  }

 private:
  tqslot* mSlot;
};

// The slot a row is bound to, as the engine sees it (the slot is the one
// implementation of the row's view).
inline tqslot* asslot(crbslot* s) { return static_cast<tqslot*>(s); }
