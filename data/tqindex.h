#pragma once
// B-tree indexes of a native data file and the finds through them.
//
// Every index of a slot is a B-tree of 512-byte index blocks, described by
// one record of the index directory: field 4 (HI4) holds the 24-byte index
// header, field 5 (HI5) the key definition in its stored form, field 9
// (HI9) the index's name. `tqindex` is the index in memory: the header, the
// key definition (`cdeftype`), the root block and the path of its last
// search or step.
//
// Index header (big-endian):
//   0  2  first key field: > 0 a field, -1 the sequence number, -(c + 1)
//         connection c
//   2  1  unique        3  1  dropped       4  1  incomplete   5  1  damaged
//   6  2  0
//   8  4  the root block (the data file's pointer form); null: no block
//  12  4  blocks in use (negative: unknown, never adjusted)
//  16  1  key length    17 1  entry length (key length + 4)
//  18  2  entries per block (504 / entry length)
//  20  2  split setting (0: split in the middle; s > 0: s - 1 entries go
//         to the new block)
//  22  2  0
//
// Index block: bytes 0-3 the owning index number, 4-5 the entry count n,
// from 6 the n entries in ascending key order, then zeros; bytes 510 and
// 511 are 0x82. An entry is the key followed by a 4-byte file pointer; a
// pointer whose offset field is 511 designates a child block, any other a
// record. The key of a child entry is the largest key of the child's
// subtree as it was last set.
//
// A position is a block with, in its offset field, the byte offset of an
// entry (6, 6 + entry length, ...) or -1 past the block's last entry;
// segment 0 is no position.
//
// What the structure can show of damage is never taken as data: a block is
// used only when its entries ascend, point into a segment and leave the
// rest of the block zero (child and record entries may mix in a block above
// the leaves: a leaf left with one entry hands it up); a walk only
// goes on to a key beyond the one it left; an entry whose record does not
// have the entry's key is passed over only when an interrupted change of
// that record left it (the record's own entry is there too). A find or a
// walk's step through an index of a shared file holds the file still (the
// data lock, the header read again) from its first block to the record it
// delivers, so what it meets is of one state of the file: damage then marks
// the index damaged and is answered with 1262; a block that cannot be read
// for another reason answers that reason and marks nothing.

#include <cstdint>
#include <cstring>
#include <memory>

#include "core/data/cdeftype.h"
#include "core/util/encodings.h"
#include "data/steadyview.h"
#include "platform/types.h"

class crbtype;
class fldval;
class strxxx;
class tqdbase;
class tqdmanager;
class tqslot;
class tqtrans;
struct crbind;
struct recordsieve;
struct recordtaker;
struct sievedrun;

using fpmode = short;

class tqindex {
 public:
  // Sizes of the stored forms.
  static constexpr short kHeaderLen = 24;
  static constexpr short kBlockLen = 512;
  static constexpr short kEntryStart = 6;
  static constexpr short kEntryBytes = 504;  // room for entries: 6 to 509
  static constexpr uchar kBlockMark = 0x82;
  static constexpr short kChildOffset = 511;  // offset field of a child pointer
  static constexpr short kMaxDepth = 25;
  static constexpr short kMaxRetries = 6;
  static constexpr int32_t kCountCleared = -999999999;
  // The longest key an index can work with: two entries of it fit a block.
  static constexpr short kMaxKey = 248;
  static constexpr short kSeqKeyLen = 4;  // a key of the record sequence alone
  static constexpr short kIntKeyLen = 5;  // a 32-bit integer with its marker
  // Answers.
  static constexpr int16_t kExact = 21;
  static constexpr int16_t kNone = 22;
  static constexpr int16_t kNoEntry = 23;
  static constexpr int16_t kPending = 27;
  static constexpr int16_t kErrBroken = 1262;

  // --- life and header ---
  // An index object with an empty key definition (the data file's national
  // ordering), no root, no path, all flags clear; ok is always set.
  tqindex(tqtrans* trans, tqslot* slot, int32_t number, filptr dirrec, uchar& ok);
  ~tqindex();
  tqindex(const tqindex&) = delete;
  tqindex& operator=(const tqindex&) = delete;

  // Reads the header and the key definition from the directory record;
  // false with the error recorded in the transaction. With held, the index
  // directory's row was just read on that record (a walk of the directory
  // stands on it) and is taken as it is instead of being read again.
  bool readindex(tqtrans* trans, uchar held = 0);
  // Writes the header (and the definition when it changed) back; false with
  // the error recorded.
  bool saveindex(tqtrans* trans);
  // Marks the header (and with defchanged the definition) to be written
  // when the slot is saved.
  void writeindex(tqtrans* trans, uchar defchanged);
  // The index's name (field 9); empty when the record cannot be read.
  void getname(tqtrans* trans, strxxx& name);
  // Sets the damaged and incomplete flags asked for.
  void setinddam(tqtrans* trans, uchar damaged, uchar incomplete);
  // Empties the index; true.
  bool clearind(tqtrans* trans);
  // Deletes the index: empties it, deletes its directory record and removes
  // the object from the slot (which deletes it).
  bool deleteind(tqtrans* trans);

  // --- blocks ---
  // A new index block; false (the pending error cleared) when none can be
  // had or an error is pending.
  bool alloc(tqtrans* trans, filptr& block, uchar*& data);
  // Gives a block back.
  void unalloc(tqtrans* trans, filptr& block);
  // Reads a block of this index through the cache; false (the pending error
  // cleared) when it cannot be read or is no block of this index. count
  // receives the entry count when asked for.
  bool read(tqtrans* trans, const filptr& block, uchar*& data, short* count);
  // The same for the path's end when it is the block read last: while the
  // cache still holds that block as a read would find it, its marks and
  // order, checked when it was read, are not checked again.
  bool readleaf(tqtrans* trans, const filptr& block, uchar*& data, short& count);
  // Whether the block read last is block and the cache still holds it as a
  // read would find it: 1 held, 0 not, -1 the playback due failed as it
  // settled (mReadErr).
  int16_t lastheld(tqtrans* trans, tqdbase* db, const tqdmanager* man, const filptr& block);
  // The byte offset of a block's last entry, -1 for an empty block.
  short getlstky(const uchar* data) const;
  // Entries per block and the split setting for an entry length.
  static void setipb(uchar fill, short entlen, short& epb, short& split);
  // Opens a gap of one entry at offset and writes the key and the pointer.
  // entries: the block's entries before the insert when the caller knows
  // them (only those move: the rest of a block is zeros), else -1 (every
  // byte up to the block's end moves, as for a count that cannot be right).
  void insertival(tqdbase* db, uchar* data, short offset, const uchar* key, const filptr& ptr,
                  short entries = -1) const;
  // Frees a block and every block below it; true.
  bool clearindblk(tqtrans* trans, filptr block, short& progress);

  // --- keys ---
  // Searches a key: the position (null when the index has no block or
  // cannot be read) and the block's data.
  void findind(tqtrans* trans, const uchar* key, filptr& pos, uchar*& data);
  // Searches a key: the record pointer of the entry reached (null for none
  // or -1) and whether its key equals the key under the flags; true when no
  // error is pending afterwards.
  bool findind(tqtrans* trans, const uchar* key, filptr& record, uchar& found, uchar firstonly, uchar allbutlast);
  // The first or last entry.
  void fstlstind(uchar first, tqtrans* trans, filptr& pos, uchar*& data);
  // The next or previous entry from the end of the path; true with a null
  // position at either end, false when a block cannot be read.
  bool nxtprvind(uchar forward, tqtrans* trans, filptr& pos, uchar*& data);
  // Adds an entry; 0 or a code.
  int16_t insertind(tqtrans* trans, const uchar* key, filptr record);
  // Adds count entries in turn (key i at keys[i], its record records[i]),
  // as insertind adds each: a run of keys that rise past the index's last
  // goes onto the end of the last leaf in one step for each leaf. 0 or the
  // code of the first entry that fails (the ones before it are in).
  int16_t insertrun(tqtrans* trans, const uchar* const* keys, const filptr* records, int32_t count);
  // Removes the entry with exactly this key and record; 0 or a code.
  int16_t deleteind(tqtrans* trans, const uchar* key, filptr record);
  // Makes the entry of a key that points to old point to new; 0 or a code.
  int16_t reinsertind(tqtrans* trans, const uchar* key, filptr oldrec, filptr newrec);
  // A new key buffer for this index (no links); null without memory or
  // when the key does not fit a key buffer.
  crbind* createcrbind();

  // --- retry ---
  // After a failed read or step: true when the file was not held still, and
  // now is (the header read again): the caller looks again. Otherwise false:
  // a block that could not be read for a reason of the file (or the lock
  // that could not be had) leaves that error pending; damage marks the index
  // damaged and leaves 1262 pending.
  bool tryagain(tqtrans* trans, short& count);

  // --- finds ---
  // A find by mode (0 first, 1 last, 2 next, 3 previous, 4 first key at or
  // after, 5 last key equal): 0, 21 or 22; a code of 100 or more (pending
  // in the transaction too) when the index or a record met is damaged or
  // cannot be read.
  int16_t findrec(fpmode mode, tqtrans* trans, crbtype* row, crbind* ib, uchar wait, const uchar* key, short keylength,
                  uchar indexonly);
  // The previous record (mode 3) after a find on the same row: a find may
  // have read the index's header anew and taken the row's key buffer away
  // with it, so this one takes the row's as it is.
  int16_t findprevagain(tqtrans* trans, crbtype* row, uchar wait);
  // The key of the entry after the row's record in the leaf the path ends
  // in (mKeylen bytes into key), the entry the next forward find steps to
  // from the remembered path, looked at without a step or a record read:
  // false, with the path as it was, when that find would go another way
  // (past the leaf, from a deleted record's gap, a path not at the row's
  // record) or the file is not steady as the path was made.
  bool peeknext(tqtrans* trans, crbtype* row, uchar* key);
  // The record after (or before) the buffer's record whose key the test
  // accepts: 0 or 22. rowkey: the key of the row's values when the caller
  // has it (readkey), taken in place of making it again.
  int16_t nextrec(uchar previous, tqtrans* trans, crbtype* row, crbind* ib, uchar wait, uchar indexonly,
                  uchar (*keytest)(cdeftype&, uchar*), const uchar* rowkey = nullptr);
  // The next record of a forward walk through the record-sequence index
  // of a file nobody else can change, as findrec's mode 2 gives it, when
  // the row holds the record the path ends at, or the path is where the
  // delete of the row's record left it: the step and its record's read
  // without the search's set-up, the key made again or compared as bytes
  // (the entry's number is the record's). At the leaf's edge the step goes
  // on to the next leaf as findnextprev's would. kNotStepped when the walk
  // must go by findrec.
  // With a sieve of the row, the entries after it whose records the sieve
  // refuses (tqslot::sievedout) are passed over unread, leaf after leaf.
  // With a taker, the entries after it in its leaf whose records the read
  // would take whole from their blocks (each read into the cache as the
  // read reads it, the block in hand then) go to the taker first, on their
  // bytes (handover); the step is then from the last it took.
  static constexpr int16_t kNotStepped = -1;
  int16_t stepseq(tqtrans* trans, crbtype* row, crbind* ib, uchar wait, const recordsieve* sieve = nullptr,
                  recordtaker* taker = nullptr);
  // Reads the record of the entry at a position: 0 or 22, or an error
  // (above). An entry whose record does not read with the entry's key is
  // looked at again with the file held still, from a search of its key.
  int16_t readrec(uchar forward, tqtrans* trans, crbtype* row, crbind* ib, uchar wait, filptr& pos, uchar*& data,
                  uchar indexonly);
  // Asks the pool for the blocks of the records of the entries ahead of
  // the one at pos in the leaf data, read next by a walk forward.
  void prefetchahead(const tqdmanager* man, tqdbase* db, const filptr& pos, const uchar* data) const;
  // Whether ib holds this index's key of the row's record: a record read
  // into a row of this slot makes the keys of every key buffer on its list.
  bool keymade(crbtype* row, const crbind* ib) const;
  // This index's key that reading the row's record made in ib, when ib
  // holds it and the key is of the row's fields alone (making it again
  // would make the same bytes); null otherwise. Only the key of the row's
  // values while they stay as read.
  const uchar* readkey(crbtype* row, crbind* ib) const;
  // The key of a buffer's values.
  void getival(tqtrans* trans, crbtype* row, uchar* key, uchar firstonly, uchar allbutlast);
  // A field's value from the key of the entry at the end of the path when
  // that entry points to the record; false otherwise.
  bool getfastfval(tqtrans* trans, filptr& record, short field, fldval& out);
  // Whether the entry at the end of the path leads to the record the row
  // holds (its values valid) and has the key of the row's values: what a
  // read of the entry's record would find, from a record already read.
  // rowkey: the row's key when the caller has it (readkey).
  bool entryofrow(tqtrans* trans, crbtype* row, const uchar* rowkey = nullptr);
  // Whether two pointers designate the same record (same segment and, for a
  // record, the same offset field and block).
  static bool sameptr(const filptr& a, const filptr& b);
  // The key of a buffer's current values over every item (the key a row
  // buffer keeps for this index).
  // The row's key. A key of the sequence number alone, of the row's own
  // record, is the number as it stands: written straight (every record a
  // walk in sequence order reads, and every record inserted, has it made).
  void loadbuf(crbtype* row, uchar* keybytes);
  // Whether the key loadbuf makes of a row is its sequence number's four
  // bytes, and the key nothing more.
  bool keyisseqno() const { return seqkeyofrow() && mKeylen == kSeqKeyLen; }

  // --- questions ---
  bool testxn(crbtype* row, uchar whole, uchar single, uchar notupper, uchar upper);
  bool ispartial1();
  bool iscompatible(tqindex* other);

  // --- state ---
  tqindex*& next() { return mNext; }
  tqindex*& prev() { return mPrev; }
  tqslot* slot() const { return mSlot; }
  int32_t number() const { return mNumber; }
  const filptr& dirrec() const { return mDirrec; }
  void setdirrec(const filptr& p) { mDirrec = p; }
  const filptr& root() const { return mRoot; }
  short keylen() const { return mKeylen; }
  // Whether the key is one 32-bit integer field of the row, in ascending
  // order with its marker, alone or followed by the record's sequence
  // number: its first bytes are then the field's as an equality reads them
  // (see crbtype::intkeyitem), and a find given them alone seeks the
  // field's first entry of the value (the sequence number left 0).
  bool intkeyof(short field) const {
    const short n = mKeydef.getitemcount();
    if (n < 1 || n > 2 || mKeylen != kIntKeyLen + (n == 2 ? kSeqKeyLen : 0)) return false;
    const cdefitem& it = mKeydef.item(1);
    if (it.field != field || it.type != dftLong || it.len != kIntKeyLen || it.offset != 0 || it.descending ||
        it.last || it.raw || it.calc || it.row)
      return false;
    if (n == 1) return true;
    const cdefitem& seq = mKeydef.item(2);
    return seq.field == -1 && seq.last && seq.len == kSeqKeyLen && seq.offset == kIntKeyLen && !seq.descending &&
           !seq.calc && !seq.row;
  }
  short entlen() const { return mEntlen; }
  short epb() const { return mEpb; }
  short splitsetting() const { return mSplit; }
  short firstfield() const { return mFirstfield; }
  uchar unique() const { return mUnique; }
  uchar dropped() const { return mDropped; }
  uchar incomplete() const { return mIncomplete; }
  uchar damaged() const { return mDamaged; }
  // The header could not be read when a repair loaded the index: it was
  // made anew, and the blocks of its old tree belong to no tree.
  uchar headerreset() const { return mHeaderReset; }
  // A repair gives an index whose header and definition cannot be read the
  // key of the record definition's index it stands for (tqslot::readindexes):
  // the header made anew, the index empty and marked damaged. False when
  // the key cannot make a header.
  bool adoptkey(const cdeftype& key, uchar unique);
  // An index of the directories whose header cannot be read when the file
  // opens stands in with the key the directory makes it with: empty and
  // marked damaged in memory only. Finds, inserts and deletes through it
  // answer 1262, and nothing of it is written (the bytes on disk stay as
  // they are) until a repair empties and builds it. False when the key
  // cannot make a header.
  bool standin(const cdeftype& key, uchar unique);
  uchar standsin() const { return mStandin; }
  uchar headerchanged() const { return mHdrchanged; }
  uchar defchanged() const { return mDefchanged; }
  int32_t blkcount() const { return mBlkcount; }
  int32_t pendblk() const { return mPendblk; }
  // The key definition.
  cdeftype& key() { return mKeydef; }
  short depth() const { return mDepth; }
  // Path level 1 (the root) to depth.
  const filptr& pathat(short level) const { return mPath[level - 1]; }
  // How many times a split from the kept right edge found that edge moved
  // by another opening and left the insert to a descent.
  int32_t stalepaths() const { return mStalepaths; }
  // Sets the header of a new index from its key definition (before
  // writeindex): first key field, unique flag, key and entry length,
  // entries per block, split setting 0, the root block.
  void setupnew(short first, uchar isunique, const filptr& rootblock);
  void setdropped(uchar on) { mDropped = on ? 1 : 0; }
  // A corrected count of the blocks in use (saved with the header; a count
  // stored as unknown stays so).
  void setblocks(int32_t blocks);
  // The same readers under their longer names.
  int32_t getnumber() const { return mNumber; }
  short getfirstfield() const { return mFirstfield; }
  cdeftype& getcdef() { return mKeydef; }
  tqindex*& nextind() { return mNext; }
  tqindex*& prevind() { return mPrev; }
  uchar isunique() const { return mUnique; }
  uchar isdropped() const { return mDropped; }

 private:
  // The data file and its pointer form.
  tqdbase* dbase() const;
  uchar ptrform() const;
  // The data file's block cache and its marks on a block of it.
  tqdmanager* cache() const;
  void writeblk(uchar* data) const;
  void holdblk(uchar* data) const;
  void relblk(uchar* data) const;
  // The pointer of the entry at offset in a block; walks that meet many
  // entries pass the pointer form they asked for once.
  [[gnu::always_inline]] filptr entryptr(const uchar* data, short offset) const {
    return entryptr(ptrform(), data, offset);
  }
  [[gnu::always_inline]] filptr entryptr(uchar form, const uchar* data, int32_t offset) const {
    filptr f;
    ctofptrC(form, data + offset + mKeylen, f);
    return f;
  }
  static bool ischild(const filptr& p) { return p.offset == kChildOffset; }
  // The block a child pointer designates.
  static filptr blockof(const filptr& p) { return filptr{p.segment, 0, p.block}; }
  short countof(const uchar* data) const;
  static void setcount(uchar* data, short n);
  // The offset of the last entry of a block of n entries (-1 for none).
  short lastoff(short n) const { return n > 0 ? static_cast<short>(kEntryStart + (n - 1) * mEntlen) : -1; }
  // The entry at the end of the path when it leads to a record (its bytes
  // in the cached block, and the record's pointer); null otherwise.
  const uchar* pathentry(tqtrans* trans, filptr& record);
  void clearpath() {
    mDepth = 0;
    mGap.set = false;
    mTail = filptr{};
    mAtEdge = false;
  }
  bool pushpath(const filptr& block, short offset);
  // The flat order of the key definition (cdeftype::plainorder), derived
  // again only when the items are not byte for byte those it was derived
  // from; plain is false when the key is not of such items alone (the
  // order then serves nothing).
  const keyorder& flatorder(bool& plain);
  // The order of two whole keys. A key of the record sequence alone (four
  // plain bytes) orders as the number they hold, unsigned; other keys by
  // their definition.
  [[gnu::always_inline]] int16_t keycompare(const uchar* a, const uchar* b) {
    if (seqkeyonly()) {
      const uint32_t x = static_cast<uint32_t>(xlongat(a));
      const uint32_t y = static_cast<uint32_t>(xlongat(b));
      return x == y ? 0 : (x < y ? -1 : 1);
    }
    return mKeydef.compare(a, b, 0, 0);
  }
  // Whether the key is the record sequence alone, as four plain bytes: a
  // record's key is then its sequence number as it stands.
  bool seqkeyonly() const {
    if (mKeydef.getitemcount() != 1) return false;
    const cdefitem& it = mKeydef.item(1);
    return it.field == -1 && it.raw && it.len == kSeqKeyLen && it.offset == 0 && !it.descending;
  }
  // The same, read from the row the key is made of (no calculation, no
  // other row) as a sequence item without a marker: the key definition
  // then writes the number's four bytes and nothing else.
  bool seqkeyofrow() const {
    if (!seqkeyonly()) return false;
    const cdefitem& it = mKeydef.item(1);
    return !it.calc && !it.row && it.last && it.type == dftSequence;
  }
  struct derivedorder {
    short count = -1;  // the items it was derived from; -1: none yet
    bool plain = false;
    keyorder order;
    uchar items[cdeftype::kMaxItems * sizeof(cdefitem)] = {};
  };
  derivedorder mFlat;
  // The search and the walk to an end with their retries, leaving the error
  // of a failure pending (the public forms take it back when none was
  // pending before: they answer through a null position).
  // Runs one walk of the index (true when it ended) again while the file
  // allows another try; no position when it cannot be walked.
  template <typename Walk>
  void retried(tqtrans* trans, filptr& pos, uchar*& data, Walk walk);
  void findind0(tqtrans* trans, const uchar* key, filptr& pos, uchar*& data);
  void fstlst0(uchar first, tqtrans* trans, filptr& pos, uchar*& data);
  // What a read through a stand-in gives: no block, as damage (false).
  bool standinread() {
    mReadErr = 0;
    return false;
  }
  // The entry that followed a record deleted in place (see mGap), for a
  // walk forward from the deleted record's key: read from the leaf the
  // delete left the path in, or stepped to past it. False, the mark gone,
  // when the leaf no longer shows the gap (the caller searches the key).
  bool aftergap(tqtrans* trans, filptr& pos, uchar*& data);
  // A step to the entry beside the path's end within its leaf d (n
  // entries), the path moved on to it: false, nothing changed, at the
  // leaf's edge or a child entry.
  bool stepinleaf(uchar forward, const uchar* d, short n, filptr& pos);
 public:
  // Whether the entry after the one the remembered path ends at, which must
  // be row's record, differs from it in the key's first item: then no
  // record after row's shares its first item's value, told without reading
  // one. The entry after a leaf's last is the first of the next leaf, as a
  // step finds it (nextleafdiffers). False when that cannot be told so (the
  // path elsewhere, a child entry next, a file not held still): the step
  // then reads the next record as ever.
  bool nextdiffers(tqtrans* trans, const crbtype* row);
  // The step past a leaf's last entry (whose key is given) to the first of
  // the next leaf, for nextdiffers, the remembered path left as it was.
  // When the keys differ, the next search starts from that leaf (see
  // mFinger): the key given bounds it from below.
  bool nextleafdiffers(tqtrans* trans, const uchar* entry);
 private:
  // stepseq's pass over the entries of the leaf in hand (d, the path's end
  // at pos) whose records the sieve refuses: true when it refused them all
  // to the leaf's edge or a child entry, pos and the path's end at the
  // last refused.
  bool passover(tqtrans* trans, const recordsieve& sieve, uchar* d, filptr& pos);
  // Whether passover's sweep (sieve.sweep) may delete records kept in the
  // leaf at the path's end: a ranged sieve of this index's file, which has
  // no other index, the path as deleteind's drop in the leaf alone takes it.
  bool sweepsleaf(tqtrans* trans, const recordsieve& sieve);
  // The sweep's delete of the record of the entry at in the leaf d (its
  // run's), which the sieve kept: the record deleted as deleet deletes it,
  // its entry dropped, the run's last entry one back. False, nothing
  // changed, leaves the entry to the step.
  bool sweptentry(tqtrans* trans, const recordsieve& sieve, uchar* d, sievedrun& run, short at);
  // Whether stepseq may step from the row's record (its checks before the
  // operation starts).
  bool seqstepready(tqtrans* trans, crbtype* row, crbind* ib);
  // stepseq's hand-over of the records after the row's in its leaf to
  // taker: false, the row at the last record taken (or as it was, none
  // taken), leaves the step to stepseq; true when the read of the last
  // record taken gave r, an answer for the walk.
  bool handover(tqtrans* trans, crbtype* row, crbind* ib, uchar wait, recordtaker& taker, int16_t& r);
  // stepseq's read of the record of the entry at pos in the leaf in hand
  // d, the path's end there: its answer, the row's key made.
  int16_t readentry(tqtrans* trans, crbtype* row, crbind* ib, uchar wait, filptr& pos, uchar*& d);
  // stepseq's step from the path's end in the leaf in hand (d, n entries),
  // its last entry or the one before a child entry, to the next record
  // entry of the tree (pos and d, the path moved on), or to the end (pos
  // null). False when it does not go (an error, a read or order that
  // fails): the path may have moved, and the caller leaves the step to
  // findrec.
  bool stepleaf(tqtrans* trans, uchar*& d, short n, filptr& pos);
  // The step of the tree from the path's end in the leaf in hand (d, n
  // entries), handed over to it: step's answer, pos and d where it went.
  bool stepfromleaf(uchar forward, tqtrans* trans, uchar*& d, short n, filptr& pos);
  // Whether the path the last search or step left ends at the entry of key
  // and record: the delete of a record a walk of the index has just read
  // then needs no search. Only on a file held still whose header no other
  // process changed since the path was made, and whose root the path
  // starts at. Only the leaf is read (the levels above are read again, and
  // checked to lead there, by holdpath when the delete changes them): true
  // with the leaf's position and bytes in pos and data.
  bool leafends(tqtrans* trans, const uchar* key, const filptr& record, filptr& pos, uchar*& data);
  // Removes the entry at off from block d of n entries (marked changed).
  void dropentry(uchar* d, short off, short n);
  // Whether dropping the entry at off of the leaf at the path's end (n
  // entries) changes that leaf alone: the leaf is the root, or it keeps two
  // or more entries and the entry is not its last (whose key the level above
  // holds).
  bool dropsinleaf(short off, short n) const { return mDepth == 1 || (n - 1 > 1 && off != lastoff(n)); }
  // Keeps the path of a delete that left the leaf's shape, ending at gap
  // (see mGap), with the deleted key.
  void leavegap(short levels, short gap, const uchar* key);
  // Adds an entry whose key lies past every key of the index to the end
  // of the last leaf, where the path of the last such insert ends (see
  // mTail), without a search; false (nothing changed) when it cannot. full:
  // the key goes past the leaf's last and only the leaf's room is lacking
  // (the path is left for the split). With count, the keys after the
  // first that rise on from it go there too, as far as the leaf's room
  // lasts; taken says how many went.
  bool appendtail(tqtrans* trans, const uchar* key, const filptr& record, bool& full);
  bool appendtail(tqtrans* trans, const uchar* const* keys, const filptr* records, int32_t count, int32_t& taken,
                  bool& full);
  // One search of a key without retry; false when a block could not be read.
  bool descend(tqtrans* trans, const uchar* key, filptr& pos, uchar*& data);
  // The start of a search below the root (see mFinger): keepfinger keeps
  // the path above the block a descent just ended in; fingerblock gives
  // that block with its bytes and entry count as this index last read them,
  // looked at before anything is checked (a search whose key lies outside
  // them costs nothing more); fingerholds tells whether they and the path
  // still hold; fromfinger puts the path back for a descent that goes on
  // from the block and gives the entry the kept descent ended at there.
  void keepfinger(bool edge);
  filptr fingerblock(const uchar*& data, short& count) const;
  bool fingerholds(tqtrans* trans);
  short fromfinger(bool& edge);
  // One walk to the first or last entry without retry.
  bool fstlst1(uchar first, tqtrans* trans, filptr& pos, uchar*& data);
  // Whether the header read is one this index can work with.
  bool headerusable() const;
  // Makes a header that cannot be read anew from the key definition, the
  // index marked damaged; false when the definition cannot give one.
  bool resetheader();
  // Reads and holds every block of the path, checking that each level's
  // entry leads to the next level's block; false (nothing held) otherwise.
  bool holdpath(tqtrans* trans, uchar** blocks);
  void releasepath(uchar** blocks, short levels);
  // Splits the full leaf at the end of the path to add an entry; 0 or a code.
  // With stale, a path that does not lead to the leaf (or cannot be read)
  // is no damage: true in *stale, nothing changed.
  int16_t split(tqtrans* trans, const uchar* key, const filptr& record, short place, bool* stale = nullptr);
  // The split after holdpath held blocks: every block of the path is let go
  // at the end, but with keep, after a split of the last leaf alone.
  int16_t splitheld(tqtrans* trans, uchar** blocks, const uchar* key, const filptr& record, short place, bool keep);
  // Splits the last leaf, which appendtail found full with the key past its
  // last, along the path in hand to add the entry: true with split's answer
  // in result; false, nothing changed, when that path no longer leads there
  // (the entry then goes in by a descent). With count, the keys after the
  // first that rise on from it go onto the leaf too, split again along the
  // path still held each time it is full, while the leaf alone splits;
  // taken says how many went.
  bool splittail(tqtrans* trans, const uchar* key, const filptr& record, int16_t& result);
  bool splittail(tqtrans* trans, const uchar* const* keys, const filptr* records, int32_t count, int32_t& taken,
                 int16_t& result);
  // Lays keys after the n entries of leaf d as far as its room lasts and
  // each key rises on from the one before (the first is known to go past
  // the leaf's last); the count of entries then, with taken saying how
  // many went. The caller stores the count.
  short layrun(uchar* d, short n, const uchar* const* keys, const filptr* records, int32_t count, int32_t& taken);
  // After a split of the last leaf alone that added a key past every
  // other: the path and the tail moved to where the leaf now stands.
  void keeprightedge();
  // Sets the key of the parent's entry for the block at level (and further up
  // while that entry is its block's last).
  void propagate(uchar** blocks, short level);
  // Steps of a find of mode 2 or 3 from a search key. With keybuf the key
  // is not made yet: it is made from the row into keybuf and search when
  // the step needs it or the row's key must be left there (see findrec).
  int16_t findnextprev(uchar forward, tqtrans* trans, crbtype* row, crbind* ib, uchar wait, uchar* search,
                       uchar indexonly, uchar* keybuf = nullptr);
  // Whether the path ends where the delete of the record of key left it
  // (mGap), for a walk on from there.
  bool gapof(const uchar* key) const {
    if (!mGap.set || mDepth == 0 || mGap.depth != mDepth) return false;
    const filptr end = mPath[mDepth - 1];
    return end.segment == mGap.leaf.segment && end.block == mGap.leaf.block && end.offset == mGap.leaf.offset &&
           std::memcmp(key, mGap.key, static_cast<size_t>(mKeylen)) == 0;
  }
  // Whether every item of the key is a field of the row given (no
  // calculation, no other row): making such a key changes nothing a later
  // read of the record does not make again.
  bool plainitems() const;
  // Whether key holds the bytes the key definition makes of the row (a
  // check of keys written straight).
  bool seqkeyasmade(crbtype* row, const uchar* key);
  // One step from the entry at the end of the path that must reach a key
  // beyond from (after it going forward, before it going back); a null
  // position at either end. False when a block could not be read, the step
  // went against the key order, or (on a shared file not held still) it
  // left its leaf while another process had been writing.
  bool step(uchar forward, tqtrans* trans, const uchar* from, filptr& pos, uchar*& data);
  // The position of a key again: the first entry at or after it (forward)
  // or the last at or before it (back); false when the search failed.
  bool relocate(uchar forward, tqtrans* trans, const uchar* key, filptr& pos, uchar*& data);
  // Whether the entry at pos still holds key and leads to record (its
  // block read again); false also when the block cannot be read (mReadErr).
  bool entrystays(tqtrans* trans, const filptr& pos, const uchar* key, const filptr& record);
  // Whether an entry whose record has another key is one an interrupted
  // change of that record left: the index ends in the sequence number, the
  // entry has the record's, and the record's own key is in the index,
  // pointing to it. The path is kept.
  bool leftover(tqtrans* trans, const uchar* entrykey, const uchar* rowkey, const filptr& record);
  // Makes sure of an answer that is not exact (mode 4): the entry before
  // the position found lies before the search key and leads to its record.
  // 0, or the error of the damage or read failure met.
  int16_t checkmiss(tqtrans* trans, crbtype* row, const uchar* search);
  // Whether a block read is one this index can use (see the top), checked
  // entry by entry; a sound block is marked so in the cache, where read
  // finds the mark until the block's bytes are read from the file again.
  bool soundblock(const filptr& block, const uchar* data, short n);
  // Whether the index's keys never repeat (the sequence number is its last
  // item).
  bool distinctkeys() const;
  // Confirmed damage: the index is marked damaged (the lock taken for the
  // look is given up first, so that the mark can be written); 1262, pending.
  int16_t damage(tqtrans* trans);
  // The answer of a read or step that failed with the file held still (or
  // not shared): the error pending, else the file's reason for the block
  // that could not be read (recorded), else damage (above).
  int16_t failure(tqtrans* trans);
  // The answer of a find that ends with an error pending (the error), or r.
  static int16_t answer(tqtrans* trans, int16_t r);
  // The index belongs to the index directory itself.
  bool isindexdir() const;
  // Refuses a change of a read-only data file: true with 1593 recorded.
  bool refused(tqtrans* trans) const;
  // The code of the last failed block allocation.
  int16_t allocerr() const { return mAllocErr ? mAllocErr : 1009; }

  tqindex* mNext = nullptr;
  tqindex* mPrev = nullptr;
  tqslot* mSlot = nullptr;
  int32_t mNumber = 0;
  uchar mHdrchanged = 0;
  uchar mDefchanged = 0;
  short mFirstfield = 0;
  uchar mUnique = 0;
  uchar mDropped = 0;
  uchar mIncomplete = 0;
  uchar mDamaged = 0;
  uchar mHeaderReset = 0;
  uchar mStandin = 0;
  // The key a stand-in was made with, kept for a read of the header again.
  struct standkey {
    cdeftype key;
    uchar unique = 0;
  };
  std::unique_ptr<standkey> mStandkey;
  filptr mDirrec;
  filptr mRoot;
  short mKeylen = 0;
  short mEntlen = 0;
  short mEpb = 0;
  short mSplit = 0;
  int32_t mBlkcount = 0;
  int32_t mPendblk = 0;
  uchar mPartial = 0;
  uchar mPartialknown = 0;
  cdeftype mKeydef;
  short mDepth = 0;
  filptr mPath[kMaxDepth];
  // A delete that left its leaf's shape as it was (no block emptied,
  // dissolved or split) keeps the path: it ends at the entry that now
  // stands where the deleted one stood (-1: the deleted one was the leaf's
  // last). Every other change, search or walk drops the path, the mark with
  // it (clearpath); a walk on from the deleted key takes it once.
  struct gapmark {
    bool set = false;
    short depth = 0;
    filptr leaf;
    uchar key[kMaxKey] = {};
  };
  gapmark mGap;
  // The last descent went down the right edge of the tree (the last entry
  // of every block above its leaf).
  bool mAtEdge = false;
  // The last leaf, when an insert just added its key past every other
  // there and left the path in it (segment 0: none). The path goes with
  // any other change, search or walk of the index, a header read again
  // and a transaction taken back; another process's writes raise the
  // file's generation first.
  filptr mTail;
  int32_t mStalepaths = 0;
  int16_t mAllocErr = 0;
  // Why the last read of a block failed: the file's error code, or 0 when
  // the block is no sound block of this index.
  int16_t mReadErr = 0;
  // The block this index last read whole and sound: a read of the same
  // block finds it there without the cache's lookup while the cache still
  // holds it as a read would find it (see read).
  struct lastread {
    filptr block;
    uchar* data = nullptr;
  };
  lastread mLast;
  // The leaf whose first entries' records were last asked for as a run
  // (prefetchahead): a leaf whose first entry is deleted again and again
  // (a delete of every record) has its next entries asked for once.
  mutable filptr mRunAsked{};
  // The file held still for the operation that runs (given up when the
  // outermost one ends).
  steadyview mSteady;
  short mOps = 0;
  // At the start of the outermost operation on a shared file: holds the file
  // still (when no transaction of this process does) and, when another
  // process wrote since, drops the path and reads the header again. False
  // with the error pending.
  bool holdstill(tqtrans* trans);
  friend struct indexop;
  // Work keys (a key is at most kMaxKey bytes).
  uchar mWork[3][kMaxKey] = {};
  // The file's generation when the index was made or its header last read:
  // once another process's writes raised it, the path is not stepped from
  // and the header is read again.
  int32_t mSeenGen = -1;
  // The path of the last descent that ended below the root, with what made
  // it hold: while no cached block has changed or been forgotten since, the
  // file is held still and the block it ended in is still the one this
  // index read last, a search for a key past that block's first entry and
  // not past its last passes the same blocks to it (every key before the
  // block lies at or before its first entry, and the block's last entry is
  // the key its parent holds for it), so it starts there, and in the block
  // from the entry the kept descent ended at. The path is a matter of the
  // blocks' bytes alone (the other process's writes raise the generation).
  // Probes in rising key order (a join on an indexed key) meet one leaf
  // many times in a row.
  struct finger {
    short depth = 0;  // blocks above the one the descent ended in; 0: none
    bool edge = false;
    uint32_t changes = 0;
    uint32_t forgets = 0;
    int32_t generation = 0;
    filptr root;
    filptr last;  // the block the descent ended in
    short near = -1;  // the entry it ended at there (-1: past the last)
    filptr path[kMaxDepth];
    // Kept by a step from the leaf before (nextleafdiffers): the last key
    // of that leaf. Every entry before the block lies at or before it, so
    // a key past it and not past the block's last is found in the block,
    // its first entry included.
    bool bounded = false;
    uchar below[kMaxKey] = {};
  };
  finger mFinger;
  // Whether the entry after the one the last descent ended at, in the same
  // leaf, holds another first item, as the descent found it (nextdiffers
  // then reads no block): it holds while the path ends there at that
  // record, for the same transaction, with no block of the pool changed or
  // dropped and the file's cache generation the same. Told only for a
  // first item that compares as its bytes (leadbytes).
  struct nextknown {
    bool known = false;
    bool differs = false;
    filptr end;
    filptr record;
    const tqtrans* trans = nullptr;
    uint32_t changes = 0;
    uint32_t forgets = 0;
    int32_t generation = 0;
  };
  nextknown mAfter;
  static constexpr short kLeadBytes = 5;  // a marked integer: the marker and four bytes
  bool leadbytes() const;
  void noteknown(tqtrans* trans, uchar form, const uchar* d, short n, const filptr& end);
  bool nextheld(tqtrans* trans, tqdbase* db, const crbtype* row) const;
};
