// The B-tree index (tqindex): its header in the index directory, its blocks,
// descending, stepping, inserting with splits and deleting keys, and the
// record finds through an index that search again past a stale entry.

#include "data/tqindex.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>

#include "core/data/crbtype.h"
#include "core/data/dfttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "data/dbase.h"
#include "data/dfengine.h"
#include "data/dmanager.h"
#include "data/readonly.h"
#include "data/recordsieve.h"
#include "data/recordtaker.h"
#include "data/slotdir.h"
#include "data/tqslot.h"
#include "platform/userbreak.h"

namespace {

// The leaf that a step from the remembered path has just read and checked,
// handed to the step that follows so that it does not read and check the
// same block again; forgotten when that step is done.
struct leafread {
  const tqindex* index = nullptr;
  filptr block;
  uchar* data = nullptr;
  short count = 0;
};
thread_local leafread sLeaf;

struct leafhandover {
  leafhandover(const tqindex* ix, const filptr& block, uchar* data, short count) {
    sLeaf = leafread{ix, block, data, count};
  }
  ~leafhandover() { sLeaf = leafread{}; }
  leafhandover(const leafhandover&) = delete;
  leafhandover& operator=(const leafhandover&) = delete;
};

// Bytes of the header fields.
enum : short {
  kHdrFirst = 0,
  kHdrUnique = 2,
  kHdrDropped = 3,
  kHdrIncomplete = 4,
  kHdrDamaged = 5,
  kHdrRoot = 8,
  kHdrCount = 12,
  kHdrKeylen = 16,
  kHdrEntlen = 17,
  kHdrEpb = 18,
  kHdrSplit = 20,
  kHdrZero = 22,
};

// A field of the directory record as at most n bytes (zero-padded).
int32_t getbytes(crbtype* row, short field, uchar* out, int32_t n) {
  std::memset(out, 0, static_cast<size_t>(n));
  fldval v;
  row->getfval(field, 127, 255, v);
  if (v.isnull()) return 0;
  int32_t got = 0;
  v.getbinary(n, out, got);
  return std::clamp<int32_t>(got, 0, n);
}

void putbytes(crbtype* row, short field, const uchar* p, int32_t n) {
  fldval v;
  v.setbinary(kBinary, p, n, 255);
  row->putfval(field, v);
}

bool isnullptr(const filptr& p) { return p.segment == 0; }

// The most entries one find may pass over (entries left by interrupted
// changes): a damaged index that leads round in a circle ends there.
constexpr int32_t kMaxPassed = 1 << 20;
// How many entries ahead of the one whose record is read a walk forward
// through a leaf asks for their records' blocks (tqdmanager::prefetch): a
// walk in key order over records stored in another order reads a block
// the pool lacks for almost every record.
constexpr short kPrefetchAhead = 16;
// A record that close after the one read, in blocks, is not asked for.
constexpr int32_t kPrefetchNear = 2;

}  // namespace

// An operation of an index. The outermost one given a transaction holds a
// shared file still for its whole length (holdstill); the outermost one
// gives up the file it held still when it ends. ok is false when the file
// could not be held still or the index's header read again (the error is
// then pending in the transaction).
struct indexop {
  explicit indexop(tqindex* index) : ix(index) { ++ix->mOps; }
  indexop(tqindex* index, tqtrans* trans) : ix(index) {
    if (ix->mOps++ == 0) ok = ix->holdstill(trans);
  }
  ~indexop() {
    if (--ix->mOps == 0) ix->mSteady.release();
  }
  indexop(const indexop&) = delete;
  indexop& operator=(const indexop&) = delete;
  tqindex* ix;
  bool ok = true;
};

// ---------------------------------------------------------------------------
// life and header

tqindex::tqindex(tqtrans*, tqslot* slot, int32_t number, filptr dirrec, uchar& ok)
    : mSlot(slot), mNumber(number), mDirrec(dirrec) {
  if (slot && slot->dbase()) {
    mKeydef.setnatorder(slot->dbase()->ordering());
    // The header is read (or made) for the file as this process knows it.
    mSeenGen = slot->dbase()->generation();
  }
  // A block found sound as an index of this number before may not be one
  // of this index: the marks kept of blocks no longer cached go.
  tqdmanager::forgetmarks();
  ok = 1;
}

tqindex::~tqindex() {
  mKeydef.clearitems();
  tqdmanager::forgetmarks();
}

tqdbase* tqindex::dbase() const { return mSlot ? mSlot->dbase() : nullptr; }

// Blocks go through the cache of the manager that opened the data file, which
// need not be the process's default manager.
tqdmanager* tqindex::cache() const {
  tqdbase* db = dbase();
  return db ? db->manager() : nullptr;
}

void tqindex::setblocks(int32_t blocks) { mPendblk = countgap(blocks, mBlkcount); }

void tqindex::writeblk(uchar* data) const {
  if (tqdmanager* man = cache()) man->writeblk(data);
}

void tqindex::holdblk(uchar* data) const {
  if (tqdmanager* man = cache()) man->holdblk(data);
}

void tqindex::relblk(uchar* data) const {
  if (tqdmanager* man = cache()) man->relblk(data);
}

uchar tqindex::ptrform() const {
  tqdbase* db = dbase();
  return db ? db->wideptrs() : 1;
}

bool tqindex::isindexdir() const {
  tqdbase* db = dbase();
  return db && mSlot == db->hislot;
}

bool tqindex::headerusable() const {
  if (mKeydef.getkeylen() != mKeylen || mKeylen < 1 || mKeylen > kMaxKey) return false;
  if (mEntlen != mKeylen + 4) return false;
  if (mEpb < 2 || mEpb > kEntryBytes / mEntlen) return false;
  if (!isnullptr(mRoot) && (mRoot.segment < 1 || mRoot.segment > 15)) return false;
  // Every key item names the sequence number, a connection or a field of
  // the records: the directories' own definitions, or at most the largest
  // definition for a slot of the user's. A row buffer grows to the highest
  // field a key is read from and keeps that size, so a damaged item naming
  // field 30,000 would have every later read of the row walk 30,000 fields.
  tqdbase* db = dbase();
  const short fields = db && mSlot == db->hsslot   ? short{kHScount}
                       : db && mSlot == db->hislot ? short{kHIcount}
                                                   : kRdefMaxFields;
  for (short k = 1; k <= mKeydef.getitemcount(); ++k) {
    crbtype* row = nullptr;
    short field = 0, len = 0, start = 0;
    dfttype type = 0;
    uchar upper = 0, descending = 0, nomarker = 0;
    mKeydef.getitem(k, row, field, type, len, start, upper, descending, nomarker);
    if (field < -1 - xslotinfo::kMaxConnections || field > fields) return false;
  }
  return true;
}

bool tqindex::readindex(tqtrans* trans, uchar held) {
  tqdbase* db = dbase();
  if (!db || !db->hicrb || !db->hislot) {
    trans->seterr(kErrBroken, 1);
    return false;
  }
  const int16_t r = held ? 0 : db->hislot->readdirrec(trans, db->hicrb, mDirrec);
  if (r != 0) {
    // The read's own error (a block the file or its server refused, a
    // chain found broken) says more than the 23 of a record not read: a
    // find that gave 23 would answer "no record" for a file it could not
    // read.
    if (!trans->geterr()) trans->seterr(r, 1);
    return false;
  }
  uchar hdr[kHeaderLen];
  getbytes(db->hicrb, kHI4, hdr, kHeaderLen);
  uchar def[cdeftype::kXindpReadMax];
  const int32_t deflen = getbytes(db->hicrb, kHI5, def, cdeftype::kXindpReadMax);
  mFirstfield = static_cast<short>(static_cast<int16_t>(xwordat(hdr + kHdrFirst)));
  mUnique = hdr[kHdrUnique] ? 1 : 0;
  mDropped = hdr[kHdrDropped] ? 1 : 0;
  mIncomplete = hdr[kHdrIncomplete] ? 1 : 0;
  mDamaged = hdr[kHdrDamaged] ? 1 : 0;
  ctofptrC(ptrform(), hdr + kHdrRoot, mRoot);
  if (mRoot.segment == 0) mRoot = filptr{};
  mRoot.offset = 0;
  mBlkcount = xlongat(hdr + kHdrCount);
  mKeylen = hdr[kHdrKeylen];
  mEntlen = hdr[kHdrEntlen];
  mEpb = static_cast<short>(xwordat(hdr + kHdrEpb));
  mSplit = static_cast<short>(xwordat(hdr + kHdrSplit));
  mKeydef.setnatorder(db->ordering());
  mKeydef.setupfromxindp(def, deflen);
  // What the blocks must hold to be sound may have changed with it.
  tqdmanager::forgetmarks();
  // A key buffer holds at most crbind::kKeyMax bytes, and every row buffer
  // builds and reads its keys by the definition read last: a definition
  // read anew (another user's change, a damaged header) whose keys no
  // longer fit takes the index's key buffers from the rows.
  if (mSlot && (mKeylen > crbind::kKeyMax || mKeydef.getkeylen() > crbind::kKeyMax)) mSlot->dropkeys(this);
  mHdrchanged = 0;
  mDefchanged = 0;
  mPendblk = 0;
  clearpath();
  // A stand-in keeps its key while the header on disk still cannot be
  // read, and takes the header once it can (another user repaired it).
  if (mStandin && !headerusable()) {
    if (mStandkey && standin(mStandkey->key, mStandkey->unique)) {
      mSeenGen = db->generation();
      return true;
    }
    trans->seterr(kErrBroken, 1);
    return false;
  }
  mStandin = 0;
  mStandkey.reset();
  if (!headerusable() && !(db->repairing() && resetheader())) {
    // A header that does not agree with its key definition, or whose blocks
    // could not hold two entries, would have every later step read past
    // the entries: the index is refused. No row builds keys by the refused
    // definition meanwhile.
    mKeydef.clearitems();
    if (mSlot) mSlot->dropkeys(this);
    trans->seterr(kErrBroken, 1);
    return false;
  }
  mSeenGen = db->generation();
  return true;
}

bool tqindex::resetheader() {
  tqdbase* db = dbase();
  const short kl = mKeydef.getkeylen();
  if (!db || mKeydef.getitemcount() < 1 || kl < 1 || kl > kMaxKey || kl > crbind::kKeyMax) return false;
  mFirstfield = mKeydef.item(1).field;
  mKeylen = kl;
  mEntlen = static_cast<short>(kl + 4);
  setipb(0, mEntlen, mEpb, mSplit);
  // The old root cannot be trusted: the index starts empty, and the
  // structure repair frees the blocks of its old tree.
  mRoot = filptr{};
  mDamaged = 1;
  mHeaderReset = 1;
  return headerusable();
}

bool tqindex::standin(const cdeftype& key, uchar unique) {
  if (!mStandkey || &mStandkey->key != &key) {
    auto kept = std::make_unique<standkey>(standkey{key, unique});
    if (!adoptkey(kept->key, unique)) return false;
    mStandkey = std::move(kept);
  } else if (!adoptkey(key, unique)) {
    return false;
  }
  mStandin = 1;
  return true;
}

bool tqindex::adoptkey(const cdeftype& key, uchar unique) {
  mKeydef = key;
  mKeydef.setnatorder(dbase() ? dbase()->ordering() : nullptr);
  mUnique = unique ? 1 : 0;
  if (!resetheader()) {
    mKeydef.clearitems();
    return false;
  }
  // Nothing is written here: emptying the index before its rebuild writes
  // the header and the definition. Until then a reader that is no repair
  // still finds the index unreadable, never empty.
  return true;
}

void tqindex::setupnew(short first, uchar isunique, const filptr& rootblock) {
  tqdmanager::forgetmarks();
  mFirstfield = first;
  mUnique = isunique ? 1 : 0;
  mKeylen = mKeydef.getkeylen();
  mEntlen = static_cast<short>(mKeylen + 4);
  setipb(0, mEntlen, mEpb, mSplit);
  mRoot = rootblock;
  mRoot.offset = 0;
}

bool tqindex::saveindex(tqtrans* trans) {
  // A stand-in's header is no header to store.
  if (mStandin) {
    mHdrchanged = 0;
    mDefchanged = 0;
    mPendblk = 0;
    return true;
  }
  tqdbase* db = dbase();
  if (!db || !db->hicrb || !db->hislot) {
    trans->seterr(kErrBroken, 1);
    return false;
  }
  // The index directory's chains and counts are taken again when another
  // process wrote since they were read (it may have added index records):
  // saved as they were, they would undo its work.
  if (!db->hislot->readslot(trans, 0, 1)) return false;
  int16_t r = db->hislot->readdirrec(trans, db->hicrb, mDirrec);
  if (r != 0) {
    trans->seterr(r, 1);
    return false;
  }
  uchar hdr[kHeaderLen];
  getbytes(db->hicrb, kHI4, hdr, kHeaderLen);
  if (mDefchanged) {
    ctoxshortC(mFirstfield, hdr + kHdrFirst);
    hdr[kHdrUnique] = mUnique ? 1 : 0;
    hdr[kHdrKeylen] = static_cast<uchar>(mKeylen);
    hdr[kHdrEntlen] = static_cast<uchar>(mEntlen);
    ctoxwordC(static_cast<unsigned short>(mEpb), hdr + kHdrEpb);
    ctoxwordC(static_cast<unsigned short>(mSplit), hdr + kHdrSplit);
    hdr[kHdrZero] = 0;
  }
  uchar* at = hdr + kHdrRoot;
  if (isnullptr(mRoot))
    std::memset(at, 0, 4);
  else
    cfmfptrC(ptrform(), mRoot, at);
  hdr[kHdrDropped] = mDropped ? 1 : 0;
  hdr[kHdrIncomplete] = mIncomplete ? 1 : 0;
  hdr[kHdrDamaged] = mDamaged ? 1 : 0;
  if (mBlkcount == kCountCleared) {
    mBlkcount = 0;
    ctoxlongC(0, hdr + kHdrCount);
  }
  if (mPendblk != 0) {
    mBlkcount = xlongat(hdr + kHdrCount);
    if (mBlkcount >= 0) {
      mBlkcount = movedcount(mBlkcount, mPendblk);
      ctoxlongC(mBlkcount, hdr + kHdrCount);
    }
    mPendblk = 0;
  }
  putbytes(db->hicrb, kHI4, hdr, kHeaderLen);
  if (mDefchanged) {
    uchar def[cdeftype::kMaxXindp];
    mKeydef.getxindp(def);
    putbytes(db->hicrb, kHI5, def, mKeydef.getxindplen());
  }
  r = db->hislot->simpleupdate(trans, db->hicrb, 0);
  if (r != 0) {
    trans->seterr(r, 1);
    return false;
  }
  mHdrchanged = 0;
  mDefchanged = 0;
  return true;
}

void tqindex::writeindex(tqtrans* trans, uchar defchanged) {
  if (mStandin) return;  // nothing of a stand-in is stored
  mHdrchanged = 1;
  if (defchanged) mDefchanged = 1;
  if (mSlot) {
    mSlot->setindexeschanged();
    mSlot->writeslot(trans);
  }
}

void tqindex::getname(tqtrans* trans, strxxx& name) {
  name.set("", kCsetNative);
  tqdbase* db = dbase();
  if (!db || !db->hicrb || !db->hislot) return;
  if (db->hislot->readdirrec(trans, db->hicrb, mDirrec) != 0) return;
  fldval v;
  db->hicrb->getfval(kHI9, 127, 255, v);
  if (!v.isnull()) v.getchar(name, 0);
}

void tqindex::setinddam(tqtrans* trans, uchar damaged, uchar incomplete) {
  const uchar wasdamaged = mDamaged;
  const uchar wasincomplete = mIncomplete;
  bool changed = false;
  if (damaged && !mDamaged) {
    mDamaged = 1;
    changed = true;
  }
  if (incomplete && !mIncomplete) {
    mIncomplete = 1;
    changed = true;
  }
  if (!changed) return;
  if (!trans || trans->started() || !damaged) {
    // Written with the slot; the incomplete flag travels only this way.
    writeindex(trans, 0);
    return;
  }
  // Outside a started transaction the damage is stored at once in a
  // transaction of its own; its failures are not reported.
  tqdbase* db = dbase();
  if (!db || !db->hicrb || !db->hislot || db->isreadonly()) return;
  // Both directory rows get back their transactions afterwards: reading the
  // index directory's own slot record again reads into the slot
  // directory's row.
  const dirrowtrans rows(db);
  tqtrans own(trans->manager(), trans->client(), trans->stack(), nullptr);
  if (own.start(0) != 0) return;
  bool halfwritten = false;
  if (db->damagelock(&own, halfwritten) && db->hislot->readslot(&own, 0, 1) &&
      db->hislot->readdirrec(&own, db->hicrb, mDirrec) == 0) {
    uchar hdr[kHeaderLen];
    getbytes(db->hicrb, kHI4, hdr, kHeaderLen);
    hdr[kHdrDamaged] = 1;
    putbytes(db->hicrb, kHI4, hdr, kHeaderLen);
    db->hislot->simpleupdate(&own, db->hicrb, 0);
  } else if (halfwritten) {
    // What was met went with the half transaction the lock took back.
    mDamaged = wasdamaged;
    mIncomplete = wasincomplete;
  }
  own.finish(1, 0, 1);
  rows.giveback(&own);
}

bool tqindex::clearind(tqtrans* trans) {
  if (refused(trans)) return false;
  if (!isnullptr(mRoot)) {
    short progress = 0;
    clearindblk(trans, mRoot, progress);
  }
  mRoot = filptr{};
  if (mEntlen > 0) setipb(0, mEntlen, mEpb, mSplit);
  mSplit = 0;
  mDropped = 0;
  mIncomplete = 0;
  mDamaged = 0;
  mStandin = 0;  // emptied, the header in memory is the one to store
  mStandkey.reset();
  mBlkcount = kCountCleared;
  mPendblk = 0;
  clearpath();
  writeindex(trans, 1);
  return true;
}

bool tqindex::deleteind(tqtrans* trans) {
  clearind(trans);
  tqdbase* db = dbase();
  if (!db || !db->hicrb || !db->hislot) {
    trans->seterr(kErrBroken, 1);
    return false;
  }
  if (!db->hislot->readslot(trans, 0, 1)) return false;
  int16_t r = db->hislot->readdirrec(trans, db->hicrb, mDirrec);
  if (r == 0) r = db->hislot->deleet(trans, db->hicrb, 1);
  if (r != 0) {
    trans->seterr(r, 1);
    return false;
  }
  mDirrec = filptr{};
  // The slot deletes this object.
  return mSlot->delindex(this);
}

// ---------------------------------------------------------------------------
// blocks

bool tqindex::alloc(tqtrans* trans, filptr& block, uchar*& data) {
  mAllocErr = 0;
  if (trans->geterr()) {
    mAllocErr = trans->geterr();
    return false;
  }
  if (refused(trans)) {
    mAllocErr = kErrDbReadOnly;
    trans->clearerr();
    return false;
  }
  tqdbase* db = dbase();
  if (!db || !db->alloc(trans, block, data)) {
    mAllocErr = trans->geterr();
    trans->clearerr();
    return false;
  }
  block.offset = 0;
  ctoxlongC(mNumber, data);
  data[kBlockLen - 2] = kBlockMark;
  data[kBlockLen - 1] = kBlockMark;
  ++mPendblk;
  writeindex(trans, 0);
  return true;
}

void tqindex::unalloc(tqtrans* trans, filptr& block) {
  tqdbase* db = dbase();
  if (db) db->unalloc(trans, blockof(block));
  --mPendblk;
  writeindex(trans, 0);
}

bool tqindex::read(tqtrans* trans, const filptr& block, uchar*& data, short* count) {
  data = nullptr;
  mReadErr = 0;
  if (trans->geterr()) {
    mReadErr = trans->geterr();
    return false;
  }
  tqdbase* db = dbase();
  tqdmanager* man = db ? db->manager() : nullptr;
  if (!man) {
    mReadErr = kErrBroken;
    return false;
  }
  // The block read last, while the cache still holds it as a read would
  // find it (for a started transaction, taken by it already); a file held
  // by none is not taken on trust: its writers raise no generation until
  // it is looked at. Its bytes are checked as any block's read. A playback
  // due that fails while it settles is the read's failure, not tried again
  // by the read of the cache.
  uchar* d = nullptr;
  const int16_t last = lastheld(trans, db, man, block);
  if (last < 0) return false;
  if (last > 0) {
    d = mLast.data;
  } else {
    mLast = lastread{};
    // A block past the segments as known is looked for again once the
    // header has been read again (another process may have grown the file).
    if (!blockinfile(trans, db, block.segment, block.block)) {
      mReadErr = trans->geterr();
      trans->clearerr();
      return false;
    }
    void* p = nullptr;
    if (!man->read(trans, db, block.segment, block.block, p, 0) || !p) {
      mReadErr = trans->geterr() ? trans->geterr() : kErrBroken;
      trans->clearerr();
      return false;
    }
    d = static_cast<uchar*>(p);
  }
  if (xlongat(d) != mNumber || d[kBlockLen - 2] != kBlockMark || d[kBlockLen - 1] != kBlockMark) return false;
  // A count beyond the entries a block can hold would take every later
  // step past the block: such a block is not read.
  const short n = static_cast<short>(xwordat(d + 4));
  if (n < 0 || n > mEpb) return false;
  // Checked once each time its bytes are read from the file: the index's
  // own changes keep a block sound.
  if (!tqdmanager::readcheckedas(d, mNumber) && !soundblock(block, d, n)) return false;
  data = d;
  if (count) *count = n;
  mLast = lastread{blockof(block), d};
  return true;
}

[[gnu::hot]] int16_t tqindex::lastheld(tqtrans* trans, tqdbase* db, const tqdmanager* man, const filptr& block) {
  if (!mLast.data || mLast.block.segment != block.segment || mLast.block.block != block.block || !filesteady(db))
    return 0;
  if (!db->settleread(trans, mReadErr)) {
    mLast = lastread{};
    return -1;
  }
  return db->stillholds(man, mLast.data, block.segment, block.block, trans) ? 1 : 0;
}

bool tqindex::readleaf(tqtrans* trans, const filptr& block, uchar*& data, short& count) {
  tqdbase* db = dbase();
  tqdmanager* man = db ? db->manager() : nullptr;
  if (!man || trans->geterr()) return read(trans, block, data, &count);
  data = nullptr;
  mReadErr = 0;
  const int16_t last = lastheld(trans, db, man, block);
  if (last < 0) return false;
  // Another opening in this process may have freed the block (zeroed, its
  // index number gone) or changed its count without a new generation.
  const short n = last > 0 ? static_cast<short>(xwordat(mLast.data + 4)) : short{-1};
  if (last == 0 || xlongat(mLast.data) != mNumber || n < 0 || n > mEpb) return read(trans, block, data, &count);
  data = mLast.data;
  count = n;
  return true;
}

bool tqindex::distinctkeys() const {
  const short n = mKeydef.getitemcount();
  return n > 0 && mKeydef.item(n).field == -1;
}

bool tqindex::soundblock(const filptr&, const uchar* d, short n) {
  tqdbase* db = dbase();
  tqdmanager* man = db ? db->manager() : nullptr;
  // Child and record entries may mix: a block left with one entry hands it
  // to its parent.
  const bool distinct = distinctkeys();
  const uchar form = ptrform();
  bool plain = false;
  const keyorder& flat = flatorder(plain);
  // One pass over the entries: each entry's pointer names a segment and an
  // offset, and its key lies after the one before it (or equals it where
  // keys may repeat). A flat key's first item is decoded once, and is the
  // next entry's before; the later items only when the first are equal.
  const bool ranked = plain && flat.count > 0;
  uint64_t before = 0;
  const uchar* e = d + kEntryStart;
  if (ranked && flat.nine) {
    // The commonest key, read as one number and a last byte.
    uchar beforelast = 0;
    for (short k = 0; k < n; ++k, e += mEntlen) {
      if (!fptrplaced(form, e + mKeylen)) return false;
      const uint64_t head = flat.head(e);
      if (k > 0) {
        const int16_t c = keyorder::ninecompare(before, beforelast, head, e[8]);
        if (c > 0 || (c == 0 && distinct)) return false;
      }
      before = head;
      beforelast = e[8];
    }
  } else {
    for (short k = 0; k < n; ++k, e += mEntlen) {
      if (!fptrplaced(form, e + mKeylen)) return false;
      int c = -1;
      if (ranked) {
        const uint64_t first = flat.rank(e, 0);
        if (k > 0) c = first != before ? (before < first ? -1 : 1) : flat.compare(e - mEntlen, e, 1);
        before = first;
      } else if (k > 0) {
        c = plain ? 0 : mKeydef.compare(e - mEntlen, e, 0, 0);
      }
      if (c > 0 || (c == 0 && distinct)) return false;
    }
  }
  // The rest is zeros: its first byte is, and every byte equals the one
  // before it.
  const int32_t rest = kEntryStart + n * mEntlen;
  const int32_t zeros = kBlockLen - 2 - rest;
  if (zeros > 0 && (d[rest] != 0 || std::memcmp(d + rest, d + rest + 1, static_cast<size_t>(zeros - 1)) != 0))
    return false;
  if (man) man->setcheckedas(d, mNumber);
  return true;
}

short tqindex::getlstky(const uchar* data) const { return lastoff(countof(data)); }

short tqindex::countof(const uchar* data) const {
  const short n = static_cast<short>(xwordat(data + 4));
  return std::clamp<short>(n, 0, mEpb);
}

void tqindex::setcount(uchar* data, short n) { ctoxwordC(static_cast<unsigned short>(n), data + 4); }

void tqindex::setipb(uchar fill, short entlen, short& epb, short& split) {
  epb = entlen > 0 ? static_cast<short>(kEntryBytes / entlen) : 0;
  split = fill ? epb : 0;
}

void tqindex::insertival(tqdbase*, uchar* data, short offset, const uchar* keybytes, const filptr& ptr,
                         short entries) const {
  if (offset < kEntryStart || offset + mEntlen > kBlockLen - 2) return;
  // A count that does not fit the block or the offset moves every byte up
  // to the block's end, as an unknown count does.
  const bool known = entries >= 0 && entries < mEpb && offset <= kEntryStart + entries * mEntlen;
  const int32_t moved =
      known ? kEntryStart + entries * mEntlen - offset : (kBlockLen - 2) - offset - mEntlen;
  if (moved > 0) std::memmove(data + offset + mEntlen, data + offset, static_cast<size_t>(moved));
  std::memcpy(data + offset, keybytes, static_cast<size_t>(mKeylen));
  uchar* at = data + offset + mKeylen;
  cfmfptrC(ptrform(), ptr, at);
}

bool tqindex::clearindblk(tqtrans* trans, filptr block, short& progress) {
  // Frees the subtree below a block, at most as deep as a path goes and at
  // most as many blocks as the file has: forged child pointers that lead
  // back up, or to one block many times, end there.
  struct walker {
    tqindex* self;
    tqtrans* trans;
    short& progress;
    int64_t budget;
    void free1(filptr blk, short level) {
      if (++progress >= 10) {
        workinc(10, 1, 0);
        progress = 0;
        timedesc(0, 20, 0);
      }
      uchar* d = nullptr;
      short n = 0;
      if (level <= kMaxDepth && budget > 0 && self->read(trans, blockof(blk), d, &n)) {
        --budget;
        self->holdblk(d);
        for (short k = 0; k < n; ++k) {
          const filptr p = self->entryptr(d, static_cast<short>(kEntryStart + k * self->mEntlen));
          if (ischild(p)) free1(p, static_cast<short>(level + 1));
        }
        self->relblk(d);
        filptr b = blockof(blk);
        self->unalloc(trans, b);
      }
      trans->clearerr();
    }
  };
  int64_t blocks = 1;
  if (tqdbase* db = dbase())
    for (short i = 1; i <= db->segcount(); ++i) blocks += db->seghighwater(i);
  walker w{this, trans, progress, blocks};
  w.free1(block, 1);
  trans->clearerr();
  return true;
}

// ---------------------------------------------------------------------------
// keys

bool tqindex::pushpath(const filptr& block, short offset) {
  if (mDepth >= kMaxDepth) return false;
  mPath[mDepth++] = filptr{block.segment, offset, block.block};
  return true;
}

bool tqindex::sameptr(const filptr& a, const filptr& b) {
  if (a.segment != b.segment) return false;
  if (ischild(a) || ischild(b)) return true;
  return a.offset == b.offset && a.block == b.block;
}

const keyorder& tqindex::flatorder(bool& plain) {
  const short n = mKeydef.getitemcount();
  const std::size_t bytes = n > 0 && n <= cdeftype::kMaxItems ? static_cast<std::size_t>(n) * sizeof(cdefitem) : 0;
  const void* now = bytes ? static_cast<const void*>(&mKeydef.item(1)) : nullptr;
  // The order follows from the items alone: the same bytes give it again.
  if (mFlat.count != n || (bytes && std::memcmp(mFlat.items, now, bytes) != 0)) {
    mFlat.count = -1;
    mFlat.plain = mKeydef.plainorder(mFlat.order);
    if (bytes) std::memcpy(mFlat.items, now, bytes);
    mFlat.count = n;
  }
  plain = mFlat.plain;
  return mFlat.order;
}

bool tqindex::descend(tqtrans* trans, const uchar* searchkey, filptr& pos, uchar*& data) {
  clearpath();
  pos = filptr{};
  data = nullptr;
  if (mStandin) return standinread();
  if (isnullptr(mRoot)) return true;
  filptr blk = mRoot;
  bool plain = false;
  const keyorder& flat = flatorder(plain);
  const bool nine = plain && flat.nine;
  // A flat search key is decoded once for every entry it meets (the
  // commonest key is read as one number and a last byte instead).
  uint64_t want[keyorder::kMaxSteps];
  if (plain && !nine) flat.ranks(searchkey, want);
  const uint64_t wanthead = nine ? flat.head(searchkey) : 0;
  const uchar wantlast = nine ? searchkey[8] : 0;
  // The pointer form is the file's, for every block of the walk.
  const uchar form = ptrform();
  bool edge = true;
  for (;;) {
    uchar* d = nullptr;
    short n = 0;
    if (!read(trans, blk, d, &n)) return false;
    if (n == 0 && mDepth > 0) {
      // Only the root may be without entries.
      mReadErr = 0;
      return false;
    }
    short low = 0;
    short high = n;
    if (nine) {
      // The commonest key, read as one number and a last byte.
      const uchar* first = d + kEntryStart;
      const int32_t step = mEntlen;
      uint32_t lo = 0;
      uint32_t hi = static_cast<uint32_t>(n);
      while (lo < hi) {
        const uint32_t mid = (lo + hi) >> 1;
        const uchar* entry = first + static_cast<int32_t>(mid) * step;
        if (keyorder::ninecompare(flat.head(entry), entry[8], wanthead, wantlast) < 0)
          lo = mid + 1;
        else
          hi = mid;
      }
      low = static_cast<short>(lo);
    }
    while (low < high && !nine) {
      const short mid = static_cast<short>((low + high) / 2);
      const uchar* entry = d + kEntryStart + mid * mEntlen;
      if ((plain ? flat.compare(entry, want) : mKeydef.compare(entry, searchkey, 0, 0)) < 0)
        low = static_cast<short>(mid + 1);
      else
        high = mid;
    }
    short off = low < n ? static_cast<short>(kEntryStart + low * mEntlen) : -1;
    // A tree deeper than a path records is taken as broken (it can only
    // come from a forged or damaged file).
    if (!pushpath(blk, off)) {
      mReadErr = 0;
      return false;
    }
    filptr next{};
    if (off != -1) {
      const filptr p = entryptr(form, d, off);
      if (ischild(p)) next = p;
    } else if (n > 0) {
      const short last = lastoff(n);
      const filptr p = entryptr(form, d, last);
      if (ischild(p)) {
        mPath[mDepth - 1].offset = last;
        next = p;
      }
    }
    if (isnullptr(next)) {
      pos = filptr{blk.segment, off, blk.block};
      data = d;
      mAtEdge = edge;
      return true;
    }
    if (off != -1 && off != lastoff(n)) edge = false;
    // Every find passes the inner blocks: the pool keeps them longer than
    // the leaves and records it reads once.
    tqdmanager::keepread(d);
    blk = blockof(next);
  }
}

void tqindex::findind(tqtrans* trans, const uchar* searchkey, filptr& pos, uchar*& data) {
  const bool clean = trans->geterr() == 0;
  findind0(trans, searchkey, pos, data);
  if (clean) trans->clearerr();
}

void tqindex::findind0(tqtrans* trans, const uchar* searchkey, filptr& pos, uchar*& data) {
  indexop op(this, trans);
  short tries = 0;
  if (!op.ok) {
    clearpath();
    pos = filptr{};
    data = nullptr;
    return;
  }
  for (;;) {
    if (descend(trans, searchkey, pos, data)) return;
    if (!tryagain(trans, tries)) {
      clearpath();
      pos = filptr{};
      data = nullptr;
      return;
    }
  }
}

bool tqindex::findind(tqtrans* trans, const uchar* searchkey, filptr& record, uchar& found, uchar firstonly,
                      uchar allbutlast) {
  indexop op(this, trans);
  record = filptr{};
  found = 0;
  if (!op.ok) return false;
  filptr pos;
  uchar* d = nullptr;
  findind0(trans, searchkey, pos, d);
  if (!isnullptr(pos) && pos.offset != -1 && d) {
    record = entryptr(d, pos.offset);
    found = mKeydef.compare(d + pos.offset, searchkey, firstonly, allbutlast) == 0 ? 1 : 0;
  }
  return trans->geterr() == 0;
}

bool tqindex::fstlst1(uchar first, tqtrans* trans, filptr& pos, uchar*& data) {
  clearpath();
  pos = filptr{};
  data = nullptr;
  if (mStandin) return standinread();
  if (isnullptr(mRoot)) return true;
  filptr blk = mRoot;
  for (;;) {
    uchar* d = nullptr;
    short n = 0;
    if (!read(trans, blk, d, &n)) return false;
    if (n == 0) {
      // Only the root may be without entries.
      mReadErr = 0;
      if (mDepth > 0) return false;
      clearpath();
      return true;
    }
    const short off = first ? kEntryStart : lastoff(n);
    if (!pushpath(blk, off)) {
      mReadErr = 0;
      return false;
    }
    const filptr p = entryptr(d, off);
    if (!ischild(p)) {
      pos = filptr{blk.segment, off, blk.block};
      data = d;
      return true;
    }
    blk = blockof(p);
  }
}

void tqindex::fstlstind(uchar first, tqtrans* trans, filptr& pos, uchar*& data) {
  const bool clean = trans->geterr() == 0;
  fstlst0(first, trans, pos, data);
  if (clean) trans->clearerr();
}

void tqindex::fstlst0(uchar first, tqtrans* trans, filptr& pos, uchar*& data) {
  indexop op(this, trans);
  short tries = 0;
  if (!op.ok) {
    clearpath();
    pos = filptr{};
    data = nullptr;
    return;
  }
  for (;;) {
    if (fstlst1(first, trans, pos, data)) return;
    if (!tryagain(trans, tries)) {
      clearpath();
      pos = filptr{};
      data = nullptr;
      return;
    }
  }
}

bool tqindex::nxtprvind(uchar forward, tqtrans* trans, filptr& pos, uchar*& data) {
  for (;;) {
    pos = filptr{};
    data = nullptr;
    if (mDepth == 0) return true;
    const filptr lvl = mPath[mDepth - 1];
    uchar* d = nullptr;
    short n = 0;
    const filptr at = blockof(lvl);
    if (sLeaf.index == this && sLeaf.block.segment == at.segment && sLeaf.block.block == at.block) {
      d = sLeaf.data;
      n = sLeaf.count;
      sLeaf = leafread{};
      mReadErr = 0;
    } else if (!read(trans, at, d, &n)) {
      return false;
    }
    int32_t off = lvl.offset;
    if (off == -1) {
      off = forward ? -1 : lastoff(n);
    } else {
      off += forward ? mEntlen : -mEntlen;
    }
    if (off < kEntryStart || off > lastoff(n)) {
      --mDepth;
      continue;
    }
    mPath[mDepth - 1].offset = static_cast<short>(off);
    filptr p = entryptr(d, static_cast<short>(off));
    filptr blk = blockof(lvl);
    // Down through child entries to the first (last) record entry. Only the
    // root may be without entries.
    while (ischild(p)) {
      blk = blockof(p);
      if (!read(trans, blk, d, &n)) return false;
      mReadErr = 0;
      if (n == 0) return false;
      const short coff = forward ? kEntryStart : lastoff(n);
      if (!pushpath(blk, coff)) return false;
      off = coff;
      p = entryptr(d, coff);
    }
    pos = filptr{blk.segment, static_cast<short>(off), blk.block};
    data = d;
    return true;
  }
}

bool tqindex::holdpath(tqtrans* trans, uchar** blocks) {
  for (short i = 0; i < mDepth; ++i) {
    short n = 0;
    uchar* d = nullptr;
    bool ok = read(trans, blockof(mPath[i]), d, &n);
    if (ok && i + 1 < mDepth) {
      // This level's entry must be the child entry of the next level.
      const short off = mPath[i].offset;
      ok = off >= kEntryStart && off <= lastoff(n) && (off - kEntryStart) % mEntlen == 0;
      if (ok) {
        const filptr p = entryptr(d, off);
        ok = ischild(p) && p.segment == mPath[i + 1].segment && p.block == mPath[i + 1].block;
      }
    }
    if (!ok) {
      releasepath(blocks, i);
      return false;
    }
    holdblk(d);
    blocks[i] = d;
  }
  return true;
}

void tqindex::releasepath(uchar** blocks, short levels) {
  for (short i = 0; i < levels; ++i)
    if (blocks[i]) relblk(blocks[i]);
}

bool tqindex::refused(tqtrans* trans) const {
  tqdbase* db = dbase();
  return db && refusechange(db, trans);
}

int16_t tqindex::insertind(tqtrans* trans, const uchar* newkey, filptr record) {
  if (trans->geterr()) return kPending;
  if (refused(trans)) {
    trans->clearerr();
    return kErrDbReadOnly;
  }
  if (mStandin) return kErrBroken;
  if (isnullptr(mRoot)) {
    filptr blk;
    uchar* d = nullptr;
    if (!alloc(trans, blk, d)) {
      // The key cannot be stored: the index is missing it and the caller
      // learns why.
      const int16_t code = allocerr();
      setinddam(trans, 0, 1);
      return code;
    }
    insertival(dbase(), d, kEntryStart, newkey, record);
    setcount(d, 1);
    writeblk(d);
    mRoot = blk;
    writeindex(trans, 0);
    return 0;
  }
  indexop op(this);
  if (!isnullptr(mTail)) {
    bool full = false;
    if (appendtail(trans, newkey, record, full)) return 0;
    int16_t r = 0;
    if (full && splittail(trans, newkey, record, r)) return r;
  }
  filptr pos;
  uchar* d = nullptr;
  findind0(trans, newkey, pos, d);
  if (const short err = trans->geterr()) {
    // The search marked damage; an insert that fails so also leaves the
    // index incomplete. The code is the answer, as for every change.
    trans->clearerr();
    if (err == kErrBroken) setinddam(trans, 1, 1);
    return err;
  }
  // The search just read the leaf it ends in and found it sound: nothing
  // has happened to it since.
  short n = d ? countof(d) : 0;
  if (isnullptr(pos) || (!d && !read(trans, blockof(pos), d, &n))) {
    if (mReadErr && mReadErr != kErrBroken) return mReadErr;
    setinddam(trans, 1, 1);
    return kErrBroken;
  }
  const short place = pos.offset == -1 ? static_cast<short>(kEntryStart + n * mEntlen) : pos.offset;
  if (n < mEpb) {
    insertival(dbase(), d, place, newkey, record, n);
    setcount(d, static_cast<short>(n + 1));
    writeblk(d);
    if (mAtEdge && pos.offset == -1 && n > 0) mTail = blockof(pos);
    return 0;
  }
  return split(trans, newkey, record, place);
}

bool tqindex::appendtail(tqtrans* trans, const uchar* key, const filptr& record, bool& full) {
  int32_t taken = 0;
  return appendtail(trans, &key, &record, 1, taken, full);
}

bool tqindex::appendtail(tqtrans* trans, const uchar* const* keys, const filptr* records, int32_t count,
                         int32_t& taken, bool& full) {
  assert(count >= 1);
  taken = 0;
  full = false;
  const filptr leaf = mTail;
  mTail = filptr{};
  const tqdbase* db = dbase();
  if (mDepth == 0 || !db || db->generation() != mSeenGen) return false;
  const filptr end = mPath[mDepth - 1];
  if (end.offset != -1 || end.segment != leaf.segment || end.block != leaf.block) return false;
  uchar* d = nullptr;
  short n = 0;
  if (!read(trans, leaf, d, &n) || n == 0 || n > mEpb) return false;
  if (keycompare(keys[0], d + lastoff(n)) <= 0) return false;
  if (n == mEpb) {
    // The path stays for the split.
    full = mAtEdge;
    return false;
  }
  // Each key goes past the one before it, the first past the leaf's last.
  n = layrun(d, n, keys, records, count, taken);
  setcount(d, n);
  writeblk(d);
  mTail = leaf;
  return true;
}

short tqindex::layrun(uchar* d, short n, const uchar* const* keys, const filptr* records, int32_t count,
                      int32_t& taken) {
  // Each entry after the last, as insertival lays it there (moving none).
  assert(count >= 1 && n < mEpb);
  taken = 0;
  const uchar form = ptrform();
  uchar* e = d + kEntryStart + n * mEntlen;
  if (seqkeyonly() && mKeylen == kSeqKeyLen) {
    // Four bytes a key, ordered as the numbers they hold (keycompare's
    // order), each copied and compared inline; the counts are kept in
    // registers, not reloaded past each entry's stores.
    const short entlen = mEntlen;
    const short epb = mEpb;
    int32_t t = 0;
    uint32_t before = 0;
    do {
      const uchar* key = keys[t];
      before = static_cast<uint32_t>(xlongat(key));
      std::memcpy(e, key, kSeqKeyLen);
      uchar* ptr = e + kSeqKeyLen;
      cfmfptrC(form, records[t], ptr);
      e += entlen;
      ++n;
      ++t;
    } while (t < count && n < epb && static_cast<uint32_t>(xlongat(keys[t])) > before);
    taken = t;
  } else {
    do {
      std::memcpy(e, keys[taken], static_cast<size_t>(mKeylen));
      uchar* ptr = e + mKeylen;
      cfmfptrC(form, records[taken], ptr);
      e += mEntlen;
      ++n;
      ++taken;
    } while (taken < count && n < mEpb && keycompare(keys[taken], keys[taken - 1]) > 0);
  }
  return n;
}

bool tqindex::splittail(tqtrans* trans, const uchar* key, const filptr& record, int16_t& result) {
  int32_t taken = 0;
  return splittail(trans, &key, &record, 1, taken, result);
}

bool tqindex::splittail(tqtrans* trans, const uchar* const* keys, const filptr* records, int32_t count,
                        int32_t& taken, int16_t& result) {
  assert(count >= 1 && !trans->geterr());
  taken = 0;
  result = 0;
  // The path a descent would make is the one in hand. It is read and
  // checked first; a path that no longer leads there changes nothing.
  uchar* blocks[kMaxDepth] = {};
  if (!holdpath(trans, blocks)) {
    // Even a read error is left to the descent that follows (see split).
    trans->clearerr();
    ++mStalepaths;
    clearpath();
    return false;
  }
  const short levels = mDepth;
  const short place = static_cast<short>(kEntryStart + mEpb * mEntlen);
  uchar* const leaf = blocks[levels - 1];
  for (;;) {
    // While the leaf alone splits (its parent has room), the path stays
    // held and the keys that rise on go onto the leaf as appendtail lays
    // them, the leaf split again each time it is full: each split and
    // each entry as a split and appends one by one make them.
    const bool leafonly = levels >= 2 && countof(blocks[levels - 2]) < mEpb;
    result = splitheld(trans, blocks, keys[taken], records[taken], place, leafonly);
    if (result != 0) return true;
    ++taken;
    if (!leafonly) return true;
    short n = countof(leaf);
    if (taken < count && keycompare(keys[taken], keys[taken - 1]) > 0) {
      int32_t laid = 0;
      n = layrun(leaf, n, keys + taken, records + taken, count - taken, laid);
      setcount(leaf, n);
      writeblk(leaf);
      taken += laid;
    }
    if (taken == count || n < mEpb || keycompare(keys[taken], leaf + lastoff(n)) <= 0) break;
  }
  releasepath(blocks, levels);
  return true;
}

int16_t tqindex::insertrun(tqtrans* trans, const uchar* const* keys, const filptr* records, int32_t count) {
  for (int32_t i = 0; i < count;) {
    // The checks and the first entry of an empty index are insertind's; a
    // run goes onto the last leaf while it has room, and a last leaf found
    // full splits along the path in hand, as insertind splits it (the
    // failed append has let go of the last leaf insertind would look at,
    // and insertind would descend).
    int32_t taken = 0;
    bool full = false;
    if (!trans->geterr() && !mStandin && !isnullptr(mRoot) && !isnullptr(mTail) && !refused(trans)) {
      indexop op(this);
      if (appendtail(trans, keys + i, records + i, count - i, taken, full)) {
        i += taken;
        continue;
      }
      int16_t r = 0;
      if (full && splittail(trans, keys + i, records + i, count - i, taken, r)) {
        if (r) return r;
        i += taken;
        continue;
      }
    }
    if (const int16_t err = insertind(trans, keys[i], records[i])) return err;
    ++i;
  }
  return 0;
}

int16_t tqindex::split(tqtrans* trans, const uchar* newkey, const filptr& record, short place, bool* stale) {
  // Every block the split touches is read and held, and every new block it
  // needs is allocated, before anything is changed: a failure on the way
  // leaves the index as it was.
  uchar* blocks[kMaxDepth] = {};
  // A path kept in hand comes from an insert that starts with no error
  // pending: whatever holdpath leaves is about that path alone.
  assert(!stale || !trans->geterr());
  if (!holdpath(trans, blocks)) {
    if (stale) {
      // Even a read error is left to the descent that follows: it reads
      // afresh the blocks the key needs and reports a fault in one of them
      // again, while a block no longer on the key's path (freed, or taken
      // by another index since) costs the insert nothing.
      *stale = true;
      trans->clearerr();
      return 0;
    }
    if (mReadErr && mReadErr != kErrBroken) return mReadErr;
    setinddam(trans, 1, 1);
    return kErrBroken;
  }
  return splitheld(trans, blocks, newkey, record, place, false);
}

int16_t tqindex::splitheld(tqtrans* trans, uchar** blocks, const uchar* newkey, const filptr& record, short place,
                           bool keep) {
  const short levels = mDepth;
  short need = 0;
  for (short i = static_cast<short>(levels - 1); i >= 0; --i) {
    ++need;  // the new left block of this level
    if (i == 0) {
      ++need;  // the root's entries move to a block of their own
      break;
    }
    if (countof(blocks[i - 1]) < mEpb) break;  // the parent takes the separator
  }
  filptr fresh[kMaxDepth + 1];
  uchar* freshdata[kMaxDepth + 1] = {};
  for (short k = 0; k < need; ++k) {
    if (!alloc(trans, fresh[k], freshdata[k])) {
      const int16_t code = allocerr();
      for (short j = 0; j < k; ++j) unalloc(trans, fresh[j]);
      releasepath(blocks, levels);
      setinddam(trans, 0, 1);
      return code;
    }
    holdblk(freshdata[k]);
  }

  // A key past every other, added to the last leaf along the right edge,
  // lands at the end of the leaf's right half, which keeps the leaf's
  // place: the path of the next such insert is known without a descent.
  const bool pastall = mAtEdge && mPath[levels - 1].offset == -1 && place == kEntryStart + mEpb * mEntlen;
  bool keeptail = false;
  uchar carry[kMaxKey + 4];
  std::memcpy(carry, newkey, static_cast<size_t>(mKeylen));
  filptr carryptr = record;
  short at = place;
  short used = 0;
  short m = mSplit > 0 ? static_cast<short>(mSplit - 1) : static_cast<short>((mEpb + 1) / 2);
  m = std::clamp<short>(m, 1, static_cast<short>(mEpb - 1));
  const int32_t mbytes = m * mEntlen;
  int16_t result = 0;
  for (short i = static_cast<short>(levels - 1); i >= 0; --i) {
    uchar* d = blocks[i];
    uchar* nd = freshdata[used];
    const filptr nb = fresh[used++];
    // The new (left) block takes the first m entries; the old block keeps
    // the others, moved down.
    const int32_t keep = mEpb - m;
    std::memcpy(nd + kEntryStart, d + kEntryStart, static_cast<size_t>(mbytes));
    std::memmove(d + kEntryStart, d + kEntryStart + mbytes, static_cast<size_t>(keep * mEntlen));
    std::memset(d + kEntryStart + keep * mEntlen, 0, static_cast<size_t>(kBlockLen - 2 - kEntryStart - keep * mEntlen));
    if (at <= kEntryStart + mbytes) {
      insertival(dbase(), nd, at, carry, carryptr);
      setcount(nd, static_cast<short>(m + 1));
      setcount(d, static_cast<short>(keep));
    } else {
      insertival(dbase(), d, static_cast<short>(at - mbytes), carry, carryptr);
      setcount(nd, m);
      setcount(d, static_cast<short>(keep + 1));
    }
    writeblk(nd);
    writeblk(d);
    // The separator: the new block's last key, pointing to the new block.
    uchar sep[kMaxKey + 4];
    std::memcpy(sep, nd + getlstky(nd), static_cast<size_t>(mKeylen));
    const filptr sepptr{nb.segment, kChildOffset, nb.block};
    if (i == 0) {
      // The root keeps its place: its entries move to another new block and
      // it takes the two entries that lead to the halves.
      uchar* md = freshdata[used];
      const filptr mb = fresh[used++];
      std::memcpy(md + 4, d + 4, 2 + kEntryBytes);
      std::memset(d + 4, 0, 2 + kEntryBytes);
      insertival(dbase(), d, kEntryStart, sep, sepptr);
      insertival(dbase(), d, static_cast<short>(kEntryStart + mEntlen), md + getlstky(md),
                 filptr{mb.segment, kChildOffset, mb.block});
      setcount(d, 2);
      writeblk(d);
      writeblk(md);
      break;
    }
    // The parent's entry for the old block takes the old block's last key;
    // the separator goes in front of it.
    uchar* pd = blocks[i - 1];
    const short poff = mPath[i - 1].offset;
    std::memcpy(pd + poff, d + getlstky(d), static_cast<size_t>(mKeylen));
    const short pn = countof(pd);
    if (pn < mEpb) {
      insertival(dbase(), pd, poff, sep, sepptr, pn);
      setcount(pd, static_cast<short>(pn + 1));
      writeblk(pd);
      keeptail = pastall && i == levels - 1;
      break;
    }
    writeblk(pd);
    std::memcpy(carry, sep, static_cast<size_t>(mKeylen));
    carryptr = sepptr;
    at = poff;
  }
  for (short k = 0; k < need; ++k) relblk(freshdata[k]);
  // The path stays held only for a caller that keeps it, after a split of
  // the last leaf alone.
  assert(!keep || keeptail);
  if (!keep || !keeptail) releasepath(blocks, levels);
  if (keeptail) {
    keeprightedge();
  } else {
    // A split higher up or of the root moves the right edge: the next
    // insert descends.
    clearpath();
  }
  return result;
}

void tqindex::keeprightedge() {
  // Only the leaf split, and its parent took the separator in front of
  // the leaf's own entry, which moves one place on; the levels above are
  // as the descent left them. The path is the one a descent to a key past
  // every other would make now.
  assert(mDepth >= 2 && mPath[mDepth - 1].offset == -1);
  mPath[mDepth - 2].offset = static_cast<short>(mPath[mDepth - 2].offset + mEntlen);
  mGap.set = false;
  mAtEdge = true;
  mTail = blockof(mPath[mDepth - 1]);
}

void tqindex::propagate(uchar** blocks, short level) {
  // The key of the parent's entry for the block at level becomes the
  // block's last key, and further up while that entry is its block's last.
  for (short i = level; i > 0; --i) {
    uchar* d = blocks[i];
    const short last = getlstky(d);
    if (last < 0) return;
    uchar* pd = blocks[i - 1];
    const short poff = mPath[i - 1].offset;
    std::memcpy(pd + poff, d + last, static_cast<size_t>(mKeylen));
    writeblk(pd);
    if (poff != getlstky(pd)) return;
  }
}

// Only the leaf's own bytes are looked at, not the levels above: another
// opening in this process may have changed the tree without a new
// generation, yet a leaf leaves the tree only emptied or with one entry left
// (handed to its parent), and a freed block is zeroed (its index number
// goes). The root block never moves; once split it holds child entries.
// So a leaf read here with the entry and three or more entries is in the
// tree.
bool tqindex::leafends(tqtrans* trans, const uchar* key, const filptr& record, filptr& pos, uchar*& data) {
  tqdbase* db = dbase();
  if (mStandin || mDepth == 0 || !db || !filesteady(db) || db->generation() != mSeenGen) return false;
  const filptr top = mPath[0];
  const filptr end = mPath[mDepth - 1];
  if (top.segment != mRoot.segment || top.block != mRoot.block) return false;
  if (end.offset < kEntryStart || (end.offset - kEntryStart) % mEntlen != 0) return false;
  uchar* d = nullptr;
  short n = 0;
  if (!readleaf(trans, blockof(end), d, n)) return false;
  const bool inblock = end.offset <= lastoff(n);
  const filptr p = inblock ? entryptr(d, end.offset) : filptr{};
  if (!inblock || ischild(p) || !sameptr(p, record) || keycompare(d + end.offset, key) != 0) return false;
  pos = end;
  data = d;
  return true;
}

void tqindex::dropentry(uchar* d, short off, short n) {
  const int32_t after = kEntryStart + n * mEntlen - (off + mEntlen);
  if (after > 0) std::memmove(d + off, d + off + mEntlen, static_cast<size_t>(after));
  std::memset(d + kEntryStart + (n - 1) * mEntlen, 0, static_cast<size_t>(mEntlen));
  setcount(d, static_cast<short>(n - 1));
  writeblk(d);
}

void tqindex::leavegap(short levels, short gap, const uchar* key) {
  clearpath();
  mDepth = levels;
  // The leaf's place is made whole before it is stored, once for the path
  // and once for the gap (read back after its offset alone was stored, it
  // would wait for that store).
  filptr leaf = mPath[levels - 1];
  leaf.offset = gap;
  mPath[levels - 1] = leaf;
  mGap.set = true;
  mGap.depth = levels;
  mGap.leaf = leaf;
  std::memcpy(mGap.key, key, static_cast<size_t>(mKeylen));
}

int16_t tqindex::deleteind(tqtrans* trans, const uchar* oldkey, filptr record) {
  if (trans->geterr()) return kPending;
  if (refused(trans)) {
    trans->clearerr();
    return kErrDbReadOnly;
  }
  indexop op(this);
  filptr pos;
  uchar* d = nullptr;
  // The record a walk of this index has just read is found where the walk
  // left the path. Most such deletes change the leaf alone (the entry is
  // not its leaf's last and leaves it two or more): only the leaf is read,
  // and no level above it is read again or held. A path that no longer
  // leads there is left for a search.
  const bool atend = leafends(trans, oldkey, record, pos, d);
  if (atend) {
    const short n = countof(d);
    if (dropsinleaf(pos.offset, n)) {
      const short levels = mDepth;
      const short gap = pos.offset <= lastoff(static_cast<short>(n - 1)) ? pos.offset : -1;
      dropentry(d, pos.offset, n);
      leavegap(levels, gap, oldkey);
      return 0;
    }
  }
  // (The path's blocks, held from here on: a drop in the leaf alone above
  // has no use for them.)
  uchar* blocks[kMaxDepth] = {};
  bool found = false;
  if (atend) {
    found = holdpath(trans, blocks);
    if (!found) std::fill(blocks, blocks + mDepth, nullptr);
  }
  if (!found) {
    trans->clearerr();
    mReadErr = 0;
    findind0(trans, oldkey, pos, d);
    if (const short err = trans->geterr()) {
      trans->clearerr();
      return err;
    }
    if (isnullptr(pos) || pos.offset == -1 || !d) return kNoEntry;
    if (keycompare(d + pos.offset, oldkey) != 0 || !sameptr(entryptr(d, pos.offset), record))
      return kNoEntry;
    if (!holdpath(trans, blocks)) {
      if (mReadErr && mReadErr != kErrBroken) return mReadErr;
      setinddam(trans, 1, 0);
      return kErrBroken;
    }
  }
  const short levels = mDepth;
  short i = static_cast<short>(levels - 1);
  short off = pos.offset;
  // Where the entry after the deleted one stands once the leaf kept its
  // shape (kNoGap: the shape changed, and the path goes).
  constexpr short kNoGap = -2;
  short gap = kNoGap;
  for (;;) {
    d = blocks[i];
    const short n = countof(d);
    if (i == levels - 1 && (i == 0 || n - 1 > 1)) gap = off <= lastoff(static_cast<short>(n - 1)) ? off : -1;
    const bool waslast = off == lastoff(n);
    dropentry(d, off, n);
    // The root stays, even without entries.
    if (i == 0) break;
    if (n - 1 == 0) {
      // An empty block goes; its parent's entry for it is removed in turn.
      filptr b = blockof(mPath[i]);
      unalloc(trans, b);
      --i;
      off = mPath[i].offset;
      continue;
    }
    if (n - 1 == 1) {
      // A block left with one entry dissolves into its parent.
      uchar* pd = blocks[i - 1];
      const short poff = mPath[i - 1].offset;
      std::memcpy(pd + poff, d + kEntryStart, static_cast<size_t>(mEntlen));
      filptr b = blockof(mPath[i]);
      unalloc(trans, b);
      writeblk(pd);
      if (poff == getlstky(pd)) propagate(blocks, static_cast<short>(i - 1));
      break;
    }
    if (waslast) propagate(blocks, i);
    break;
  }
  releasepath(blocks, levels);
  if (gap != kNoGap)
    leavegap(levels, gap, oldkey);
  else
    clearpath();
  return 0;
}

int16_t tqindex::reinsertind(tqtrans* trans, const uchar* searchkey, filptr oldrec, filptr newrec) {
  if (trans->geterr()) return kPending;
  if (refused(trans)) {
    trans->clearerr();
    return kErrDbReadOnly;
  }
  indexop op(this);
  filptr pos;
  uchar* d = nullptr;
  findind0(trans, searchkey, pos, d);
  if (const short err = trans->geterr()) {
    trans->clearerr();
    return err;
  }
  if (isnullptr(pos) || pos.offset == -1 || !d || !sameptr(entryptr(d, pos.offset), oldrec)) return kNoEntry;
  uchar* at = d + pos.offset + mKeylen;
  cfmfptrC(ptrform(), newrec, at);
  writeblk(d);
  return 0;
}

crbind* tqindex::createcrbind() {
  if (mKeylen > crbind::kKeyMax) return nullptr;
  crbind* ib = new (std::nothrow) crbind;
  if (!ib) return nullptr;
  ib->index = this;
  return ib;
}

// ---------------------------------------------------------------------------
// holding still

bool tqindex::holdstill(tqtrans* trans) {
  tqdbase* db = dbase();
  if (!db || !db->ismultiuser() || trans->geterr()) return true;
  // Another process may commit at any moment: a search, a step or a record
  // read that began before its commit and read on after it would go from
  // blocks of one state of the tree to blocks of another. The operation
  // holds the file still from its first block to the record it delivers
  // (a transaction under way keeps the data lock then to its end, as a
  // writer does, but for one that takes record locks: it may wait for a
  // record lock later, whose holder may be waiting for the data lock, and
  // the find gives the lock up with the file).
  if (!filesteady(db) && !mSteady.take(trans, db)) return false;
  if (db->generation() == mSeenGen) return true;
  // Another process wrote since the path was made and the header read: the
  // path may lead through blocks split since (a step from it would pass
  // over what the split moved), and the root may be another. (No change of
  // this process's can be pending then: a transaction changes the file
  // under the data lock, and no other process writes while it is held.)
  // A read of the header takes the generation as its own.
  clearpath();
  if (!isindexdir() && !readindex(trans)) {
    if (!trans->geterr()) trans->seterr(kErrBroken, 1);
    return false;
  }
  mSeenGen = db->generation();
  return true;
}

// ---------------------------------------------------------------------------
// retry

bool tqindex::tryagain(tqtrans* trans, short& count) {
  const int16_t cause = mReadErr ? mReadErr : trans->geterr();
  trans->clearerr();
  clearpath();
  ++count;
  tqdbase* db = dbase();
  if (!mSteady.held() && !filesteady(db) && count <= kMaxRetries) {
    // Read while another process may have been changing the file: look
    // again with the file held still (its header read again under the lock).
    if (!mSteady.take(trans, db)) return false;
    if (!isindexdir() && !readindex(trans)) return false;
    return true;
  }
  // The file was held still and it failed again: a reason of the file (or
  // a pending error) is the answer; anything else is damage.
  if (cause && cause != kErrBroken) {
    trans->seterr(cause, 0);
    return false;
  }
  damage(trans);
  return false;
}

int16_t tqindex::damage(tqtrans* trans) {
  mSteady.release();
  trans->clearerr();
  setinddam(trans, 1, 0);
  trans->clearerr();
  trans->seterr(kErrBroken, 0);
  clearpath();
  return kErrBroken;
}

int16_t tqindex::failure(tqtrans* trans) {
  if (const short err = trans->geterr()) return err;
  if (mReadErr && mReadErr != kErrBroken) return trans->seterr(mReadErr, 0);
  return damage(trans);
}

int16_t tqindex::answer(tqtrans* trans, int16_t r) {
  const short err = trans->geterr();
  return err && err != kPending ? err : r;
}

// ---------------------------------------------------------------------------
// finds

void tqindex::getival(tqtrans* trans, crbtype* row, uchar* keybytes, uchar firstonly, uchar allbutlast) {
  if (row->getslot() && !row->datavalid()) row->getslot()->checkdval(trans, row, 0);
  mKeydef.loadbuf(row, keybytes, firstonly, allbutlast);
}

bool tqindex::step(uchar forward, tqtrans* trans, const uchar* from, filptr& pos, uchar*& data) {
  const filptr leaf = mDepth > 0 ? blockof(mPath[mDepth - 1]) : filptr{};
  if (!nxtprvind(forward, trans, pos, data)) return false;
  if (isnullptr(pos)) return true;
  mReadErr = 0;
  const int c = keycompare(data + pos.offset, from);
  if (forward ? c < 0 : c > 0) return false;
  if (c == 0 && distinctkeys()) return false;
  // Leaving the leaf, a reader of a shared file not held still makes sure
  // that no other process has written since it last looked: the blocks of
  // the path it climbed may be of another state of the tree.
  if (!(blockof(pos).segment == leaf.segment && blockof(pos).block == leaf.block) && !filequiet(dbase())) return false;
  return true;
}

bool tqindex::relocate(uchar forward, tqtrans* trans, const uchar* key, filptr& pos, uchar*& data) {
  findind0(trans, key, pos, data);
  if (trans->geterr()) return false;
  if (isnullptr(pos)) return true;
  if (pos.offset != -1) {
    const int c = keycompare(data + pos.offset, key);
    if (forward || c == 0) return true;
  } else if (forward) {
    // Past a leaf's last entry: the next entry, if any, comes after it.
    return step(1, trans, key, pos, data);
  }
  return step(0, trans, key, pos, data);
}

bool tqindex::entrystays(tqtrans* trans, const filptr& pos, const uchar* key, const filptr& record) {
  uchar* d = nullptr;
  short n = 0;
  if (!read(trans, blockof(pos), d, &n)) return false;
  if (pos.offset < kEntryStart || pos.offset > lastoff(n)) return false;
  const filptr p = entryptr(d, pos.offset);
  return std::memcmp(d + pos.offset, key, static_cast<size_t>(mKeylen)) == 0 && !ischild(p) && sameptr(p, record);
}

bool tqindex::leftover(tqtrans* trans, const uchar* entrykey, const uchar* rowkey, const filptr& record) {
  if (!distinctkeys() || mKeylen < 4) return false;
  if (std::memcmp(entrykey + mKeylen - 4, rowkey + mKeylen - 4, 4) != 0) return false;
  filptr saved[kMaxDepth];
  const short depth = mDepth;
  std::copy(mPath, mPath + mDepth, saved);
  uchar own[kMaxKey];
  std::memcpy(own, rowkey, static_cast<size_t>(mKeylen));
  filptr p;
  uchar* d = nullptr;
  findind0(trans, own, p, d);
  const bool found = !trans->geterr() && !isnullptr(p) && p.offset != -1 && d &&
                     keycompare(d + p.offset, own) == 0 && sameptr(entryptr(d, p.offset), record) &&
                     !ischild(entryptr(d, p.offset));
  mDepth = depth;
  std::copy(saved, saved + depth, mPath);
  return found;
}

namespace {

// Whether a key buffer is still one of the row's (compared by address only:
// one that was dropped is not looked into).
bool rowholds(crbtype* row, const crbind* ib) {
  for (const crbind* e = row->indexes(); e; e = e->next)
    if (e == ib) return true;
  return false;
}

}  // namespace

bool tqindex::keymade(crbtype* row, const crbind* ib) const {
  if (!ib || !rowholds(row, ib)) return false;
  return ib->index == this && mKeylen <= crbind::kKeyMax && row->getslot() == mSlot;
}

[[gnu::hot]] const uchar* tqindex::readkey(crbtype* row, crbind* ib) const {
  return row && row->datavalid() && keymade(row, ib) && plainitems() ? row->keyof(ib) : nullptr;
}

[[gnu::hot]] int16_t tqindex::readrec(uchar forward, tqtrans* trans, crbtype* row, crbind* ib, uchar wait, filptr& pos,
                         uchar*& data, uchar indexonly) {
  if (isnullptr(pos) || pos.offset == -1 || !data) {
    row->setdatavalid(0);
    return kNone;
  }
  if (indexonly) {
    const filptr rec = entryptr(data, pos.offset);
    const int32_t seq = mKeylen >= 4 ? xlongat(data + pos.offset + mKeylen - 4) : 0;
    row->sethasrecord(1);
    row->setcurrpos(rec);
    row->putsfval(-1, seq);
    row->setseqno(seq);
    row->setdatavalid(0);
    row->setaltered(0);
    return 0;
  }
  indexop op(this);
  uchar* entrykey = mWork[0];
  uchar* rowkey = mWork[1];
  tqdbase* db = dbase();
  // The leaf stays in the cache while its record is read.
  tqdmanager* const man = db ? db->manager() : nullptr;
  if (forward && man) prefetchahead(man, db, pos, data);
  for (int32_t passed = 0;; ++passed) {
    if (passed > kMaxPassed) {
      row->recset(0);
      return damage(trans);
    }
    std::memcpy(entrykey, data + pos.offset, static_cast<size_t>(mKeylen));
    const filptr rec = entryptr(data, pos.offset);
    // A record lock is not taken (nor waited for, nor its lock block made)
    // while the file is held still for this find: its holder may be
    // waiting for the data lock. It is taken with the file let go, and the
    // entry is then looked at again with the file held still (below), for
    // another process may have changed the index meanwhile.
    const filptr& lockedat = row->lockedpos();
    const bool locks = trans->prepared() && row->rowkind() == 0 &&
                       !(row->lockowner() && lockedat.segment == rec.segment && lockedat.block == rec.block &&
                         lockedat.offset == rec.offset);
    bool letgo = false;
    if (locks && mSteady.held()) {
      mSteady.release();
      // (The data lock of a transaction of this process stays to its end.)
      letgo = !filesteady(db);
    }
    if (man) man->holdblk(data);
    int16_t r = mSlot->readrec(trans, row, rec, wait);
    if (man) man->relblk(data);
    if (letgo && (r == 0 || !trans->geterr())) {
      // Read with the file let go: not taken on trust.
      trans->clearerr();
      r = kRecPending;
    }
    bool matches = false;
    if (r == 0) {
      // A row of this slot makes the key of this index from the record just
      // read when asked (its other keys wait until something asks).
      if (keymade(row, ib)) {
        rowkey = row->keyof(ib);
      } else {
        rowkey = mWork[1];
        loadbuf(row, rowkey);
      }
      // Keys of the same bytes are equal whatever their items' order; the
      // items are compared only when the bytes differ (a key that orders
      // unlike bytes may still be equal).
      matches = std::memcmp(rowkey, entrykey, static_cast<size_t>(mKeylen)) == 0 ||
                keycompare(rowkey, entrykey) == 0;
      if (matches) return 0;
    }
    // A refused record lock, missing memory, a broken record (1264) or a
    // block of the file that cannot be read is the answer.
    // (A broken record comes with 1264, or with the error of the block that
    // could not be read; without an error it may be another process's
    // rewrite, searched again below.)
    const short err = trans->geterr();
    if (r != 0 && err) {
      row->recset(0);
      return err;
    }
    trans->clearerr();
    // The entry does not lead to a record with its key. Another process may
    // have changed the record or the index since they were read: with the
    // file held still, the entry's key is searched again.
    if (!mSteady.held() && !filesteady(db)) {
      if (!mSteady.take(trans, db) || (!isindexdir() && !readindex(trans))) {
        row->recset(0);
        return answer(trans, kNone);
      }
      // An entry still where it was, as it was, is no other process's
      // change: its key must lead back to it, and its record is read again
      // held still (a disagreement then is judged below). A damaged key
      // searched again would land elsewhere and drop or repeat records.
      const filptr at = pos;
      const bool stays = entrystays(trans, at, entrykey, rec);
      if (!stays && mReadErr && mReadErr != kErrBroken) {
        row->recset(0);
        return trans->seterr(mReadErr, 0);
      }
      if (!relocate(forward, trans, entrykey, pos, data)) {
        row->recset(0);
        return failure(trans);
      }
      if (stays && !(pos.segment == at.segment && pos.block == at.block && pos.offset == at.offset)) {
        row->recset(0);
        return damage(trans);
      }
      if (isnullptr(pos) || pos.offset == -1 || !data) {
        row->recset(0);
        return kNone;
      }
      continue;
    }
    // Held still, the entry is wrong: passed over when an interrupted change
    // of the record left it beside the record's own entry, else damage.
    if (!(r == 0 && leftover(trans, entrykey, rowkey, rec))) {
      row->recset(0);
      if (trans->geterr()) return trans->geterr();
      return damage(trans);
    }
    if (!step(forward, trans, entrykey, pos, data)) {
      row->recset(0);
      return failure(trans);
    }
    if (isnullptr(pos)) {
      row->recset(0);
      return kNone;
    }
  }
}

[[gnu::hot]] void tqindex::prefetchahead(const tqdmanager* man, tqdbase* db, const filptr& pos, const uchar* data) const {
  const short last = lastoff(countof(data));
  // Every record step passes here: the pointer form is the data file's,
  // asked once.
  const uchar form = db->wideptrs();
  const filptr here = entryptr(form, data, pos.offset);
  const auto ask = [&](int32_t off) {
    if (off > last || off + mEntlen > kBlockSize) return;
    const filptr rec = entryptr(form, data, off);
    if (ischild(rec) || isnullptr(rec)) return;
    // Records stored in the index's order are read ahead in runs already.
    const int32_t apart = rec.block - here.block;
    if (rec.segment == here.segment && apart >= 0 && apart <= kPrefetchNear) return;
    man->prefetch(db, rec.segment, rec.block);
  };
  // The first entry of a leaf asks for the run after it; every later one
  // for the entry that run has not reached yet. A first entry of the leaf
  // whose run was just asked for is the entry after a deleted one, moved
  // into its place: the run's entries moved with it, one is new.
  const bool runasked = mRunAsked.segment == pos.segment && mRunAsked.block == pos.block;
  if (pos.offset == kEntryStart && !runasked) {
    for (short k = 1; k <= kPrefetchAhead; ++k) ask(pos.offset + k * mEntlen);
    mRunAsked = pos;
  } else {
    ask(pos.offset + kPrefetchAhead * mEntlen);
    if (!runasked) mRunAsked = filptr{};
  }
}

int16_t tqindex::findprevagain(tqtrans* trans, crbtype* row, uchar wait) {
  return findrec(3, trans, row, row->getindex(this), wait, nullptr, 0, 0);
}

void tqindex::loadbuf(crbtype* row, uchar* keybytes) {
  if (row && seqkeyofrow()) {
    ctoxlongC(row->getsfval(-1), keybytes);
    assert(seqkeyasmade(row, keybytes));
    return;
  }
  mKeydef.loadbuf(row, keybytes, 0, 0);
}

bool tqindex::seqkeyasmade(crbtype* row, const uchar* key) {
  uchar made[kMaxKey] = {};
  mKeydef.loadbuf(row, made, 0, 0);
  return std::memcmp(made, key, static_cast<size_t>(mKeylen)) == 0;
}

bool tqindex::plainitems() const {
  for (short k = 1; k <= mKeydef.getitemcount(); ++k)
    if (mKeydef.item(k).calc || mKeydef.item(k).row) return false;
  return true;
}

// A walk through an index runs this, readrec and the record's reads for
// every entry: they and the row reads they call are hot and lie together in
// the program's hot code. Spread over the library, their time followed where
// the linker happened to put them, moved by code added anywhere before them.
[[gnu::hot]] int16_t tqindex::findnextprev(uchar forward, tqtrans* trans, crbtype* row, crbind* ib, uchar wait, uchar* search,
                              uchar indexonly, uchar* keybuf) {
  indexop op(this);
  tqdbase* db = dbase();
  auto makekey = [&] {
    if (!keybuf) return;
    mKeydef.loadbuf(row, keybuf, 0, 0);
    if (keybuf != search) std::memcpy(search, keybuf, static_cast<size_t>(mKeylen));
    keybuf = nullptr;
  };
  // From where the delete of the record the key is of left the path.
  if (forward && gapof(keybuf ? keybuf : search)) {
    filptr pos;
    uchar* d = nullptr;
    if (aftergap(trans, pos, d) && (!isnullptr(pos) || filesteady(db) || mSteady.held())) {
      if (isnullptr(pos) || pos.offset == -1 || !d || indexonly) makekey();
      return answer(trans, readrec(forward, trans, row, ib, wait, pos, d, indexonly));
    }
    trans->clearerr();
  }
  mGap.set = false;
  // From the remembered path when its entry is the buffer's record.
  if (mDepth > 0 && mPath[mDepth - 1].offset != -1 && !isnullptr(row->currpos())) {
    const filptr lvl = mPath[mDepth - 1];
    uchar* d = nullptr;
    short n = 0;
    const bool held = readleaf(trans, blockof(lvl), d, n) && lvl.offset <= lastoff(n);
    const filptr at = held ? entryptr(d, lvl.offset) : filptr{};
    filptr pos;
    if (held && sameptr(at, row->currpos()) && !ischild(at) && stepinleaf(forward, d, n, pos)) {
      if (indexonly) makekey();
      return answer(trans, readrec(forward, trans, row, ib, wait, pos, d, indexonly));
    }
    if (held && sameptr(at, row->currpos()) && !ischild(at)) {
      const bool stepped = stepfromleaf(forward, trans, d, n, pos);
      if (stepped && (!isnullptr(pos) || filesteady(db) || mSteady.held())) {
        // A record read sets the row again, its keys with it, whatever its
        // outcome: the key made from the row before would be overwritten
        // unread. Anything else leaves it in the key buffer.
        if (isnullptr(pos) || pos.offset == -1 || !d || indexonly) makekey();
        return answer(trans, readrec(forward, trans, row, ib, wait, pos, d, indexonly));
      }
    }
    trans->clearerr();
  }
  makekey();
  // By a search of the key. A step that fails, and an end met by a reader
  // of a shared file not held still, are looked at again with the file
  // held still.
  short tries = 0;
  for (;;) {
    filptr pos;
    uchar* d = nullptr;
    findind0(trans, search, pos, d);
    if (trans->geterr()) return trans->geterr();
    if (isnullptr(pos)) return kNone;
    bool ok = true;
    if (pos.offset == -1 && !forward) {
      // Past every key of its leaf (the key sought, a deleted record's,
      // was the last): the entry before is the leaf's last.
      ok = step(0, trans, search, pos, d);
    } else if (pos.offset == -1) {
      // Past every key of its leaf: the end going forward. Only the last
      // leaf ends so; a reader of a shared file not held still makes sure.
      if (!filesteady(db) && !mSteady.held()) {
        if (!tryagain(trans, tries)) return answer(trans, kNone);
        continue;
      }
      filptr next;
      uchar* nd = nullptr;
      if (!nxtprvind(1, trans, next, nd)) ok = false;
      else if (!isnullptr(next)) return damage(trans);
      if (ok) return kNone;
    } else if (!(forward && keycompare(d + pos.offset, search) > 0)) {
      ok = step(forward, trans, search, pos, d);
    }
    if (ok && (isnullptr(pos) ? filesteady(db) || mSteady.held() : filequiet(db))) {
      if (isnullptr(pos)) return kNone;
      const int16_t r = readrec(forward, trans, row, ib, wait, pos, d, indexonly);
      return answer(trans, r);
    }
    if (!tryagain(trans, tries)) return answer(trans, kNone);
  }
}

bool tqindex::seqstepready(tqtrans* trans, crbtype* row, crbind* ib) {
  // As a find of mode 2 begins (see findrec), as its only operation of
  // this index: the file held by nobody else (none held still for it) and
  // as the path was made, a row of valid values read through this index's
  // own key buffer.
  if (!row || !ib || trans->geterr() || mFirstfield != -1 || mKeylen != kSeqKeyLen || mDepth == 0 || mOps != 0 ||
      !seqkeyofrow())
    return false;
  tqdbase* const db = dbase();
  tqdmanager* const man = db ? db->manager() : nullptr;
  return man && !mSteady.held() && filesteady(db) && db->generation() == mSeenGen && row->datavalid() &&
         keymade(row, ib);
}

bool tqindex::handover(tqtrans* trans, crbtype* row, crbind* ib, uchar wait, recordtaker& taker, int16_t& r) {
  if (!seqstepready(trans, row, ib) || mGap.set) return false;
  indexop op(this, trans);
  if (!op.ok) {
    r = trans->geterr() ? trans->geterr() : kErrBroken;
    return true;
  }
  // From the row's entry at the path's end, as stepseq steps from it,
  // within its leaf.
  const filptr lvl = mPath[mDepth - 1];
  if (lvl.offset == -1 || isnullptr(row->currpos())) return false;
  uchar* d = nullptr;
  short n = 0;
  if (!readleaf(trans, blockof(lvl), d, n)) {
    trans->clearerr();
    return false;
  }
  if (lvl.offset > lastoff(n) || !sameptr(entryptr(d, lvl.offset), row->currpos()) ||
      ischild(entryptr(d, lvl.offset)))
    return false;
  // Each entry after it whose record the row would read from the block in
  // hand, whole, as the record of the entry's number, is handed over on
  // the bytes there; a record of another block has that block read first,
  // as its read would read it. The leaf and the record's block stay in the
  // cache while the taker works; the guards of the read are asked again
  // for every record, after whatever the taker did.
  tqdmanager* const man = dbase()->manager();
  short off = lvl.offset;
  uchar* held = nullptr;  // the record block held, from the first record taken
  filptr heldat;          // and where it lies
  man->holdblk(d);
  for (int32_t next = off + mEntlen; next <= lastoff(n); next += mEntlen) {
    const filptr rec = entryptr(d, static_cast<short>(next));
    if (ischild(rec)) break;
    int32_t len = 0;
    uchar* block = nullptr;
    // (A record of the next block has that block read as its read would.)
    const uchar* bytes = mSlot->inhandbytes(trans, row, rec, len, block, true);
    // The number as the row reads it (crbtype::getsfval), the record kept.
    int32_t seq = 0;
    if (!bytes || !crbtype::seqnumberin(bytes, len, seq) || seq != xlongat(d + next) || seq == 0 ||
        !crbtype::heldasread(bytes, len))
      break;
    if (block != held) {
      // A walk that moves on to another block seldom comes back to the one
      // before (see readentry).
      if (held) {
        man->relblk(held);
        man->passedby(dbase(), heldat.segment, heldat.block);
      }
      man->holdblk(block);
      held = block;
      heldat = rec;
    }
    if (!taker.take(bytes, len)) break;
    ++taker.taken;
    off = static_cast<short>(next);
  }
  if (held) man->relblk(held);
  man->relblk(d);
  if (off == lvl.offset) return false;
  // The row then holds the last record taken, the path's end at its entry,
  // as the steps to it would have left them; the step on is stepseq's.
  mPath[mDepth - 1].offset = off;
  filptr pos{lvl.segment, off, lvl.block};
  r = readentry(trans, row, ib, wait, pos, d);
  return r != 0;
}

int16_t tqindex::stepseq(tqtrans* trans, crbtype* row, crbind* ib, uchar wait, const recordsieve* sieve,
                         recordtaker* taker) {
  // (A sieve's records are the row's to refuse, never a taker's to take.)
  assert(!(sieve && taker));
  if (taker) {
    int16_t r = 0;
    if (handover(trans, row, ib, wait, *taker, r)) return r;
  }
  if (!seqstepready(trans, row, ib)) return kNotStepped;
  // (With the file steady and as the path was made, the operation's start
  // holds nothing still and reads nothing again.)
  indexop op(this, trans);
  if (!op.ok) return trans->geterr() ? trans->geterr() : kErrBroken;
  assert(mDepth > 0 && !mSteady.held());
  const filptr lvl = mPath[mDepth - 1];
  uchar* d = nullptr;
  filptr pos;
  if (mGap.set) {
    // From where the delete of the row's record left the path, as
    // findnextprev walks on from it; a gap of another key, or one that
    // does not hold, is left to findnextprev.
    if (!gapof(row->keyof(ib))) return kNotStepped;
    if (!aftergap(trans, pos, d)) {
      trans->clearerr();
      return kNotStepped;
    }
    if (isnullptr(pos) || pos.offset == -1 || !d) return answer(trans, readrec(1, trans, row, ib, wait, pos, d, 0));
  } else {
    if (lvl.offset == -1 || isnullptr(row->currpos())) return kNotStepped;
    short n = 0;
    if (!readleaf(trans, blockof(lvl), d, n)) {
      trans->clearerr();
      return kNotStepped;
    }
    if (lvl.offset > lastoff(n)) return kNotStepped;
    const filptr at = entryptr(d, lvl.offset);
    if (!sameptr(at, row->currpos()) || ischild(at)) return kNotStepped;
    if (!stepinleaf(1, d, n, pos)) {
      if (!stepleaf(trans, d, n, pos)) return kNotStepped;
      if (isnullptr(pos)) return answer(trans, readrec(1, trans, row, ib, wait, pos, d, 0));
    }
  }
  // (The records ahead are not asked for here, as a step by findnextprev
  // asks: in a scan of this index the file's reads ahead serve records
  // stored in its order, and asking cost the scans more than it saved
  // where they lie scattered over the blocks a delete freed.)
  // A leaf whose entries the sieve refuses to its edge (or to a child
  // entry) is left for the next one. A step that does not go leaves the
  // row at its record: the walk by findrec searches on from its key, and
  // meets the entries passed over again.
  while (sieve && sieve->row == row && passover(trans, *sieve, d, pos)) {
    if (!stepleaf(trans, d, countof(d), pos)) return kNotStepped;
    if (isnullptr(pos)) return answer(trans, readrec(1, trans, row, ib, wait, pos, d, 0));
  }
  return readentry(trans, row, ib, wait, pos, d);
}

int16_t tqindex::readentry(tqtrans* trans, crbtype* row, crbind* ib, uchar wait, filptr& pos, uchar*& d) {
  tqdbase* const db = dbase();
  tqdmanager* const man = db->manager();
  const filptr rec = entryptr(d, pos.offset);
  const int32_t seq = xlongat(d + pos.offset);
  const filptr was = row->currpos();
  // A record in the block in hand reads nothing; for any other the leaf
  // stays in the cache while its record is read.
  int16_t r = 0;
  if (!mSlot->readinhand(trans, row, rec, r)) {
    man->holdblk(d);
    r = mSlot->readrec(trans, row, rec, wait);
    man->relblk(d);
  }
  if (r == 0 && row->seqno() == seq) {
    // The key the row was read with, as loadbuf makes it.
    ctoxlongC(seq, row->newkey(ib));
    // Records are stored in their order: a walk that moves on to another
    // block seldom comes back to the one before, which the pool then takes
    // first.
    if (!isnullptr(was) && (was.segment != rec.segment || was.block != rec.block))
      man->passedby(db, was.segment, was.block);
    return answer(trans, 0);
  }
  if (r != 0) {
    // A refused record lock, missing memory, a broken record or a block
    // that cannot be read is the answer; a record not read for no reason
    // given, the index's damage (the file is steady: no other process's
    // change is to be looked for).
    const short err = trans->geterr();
    row->recset(0);
    if (err) return answer(trans, err);
    return damage(trans);
  }
  // Another record than the entry's: judged as every entry's read judges
  // it (an interrupted change's leftover is passed over, else damage).
  trans->clearerr();
  return answer(trans, readrec(1, trans, row, ib, wait, pos, d, 0));
}

[[gnu::hot]] bool tqindex::stepinleaf(uchar forward, const uchar* d, short n, filptr& pos) {
  // The leaf in hand was read (or found still cached as it was read) just
  // now, and its order was checked when its bytes came from the file: the
  // entry beside the path's end in the same leaf needs no key compare and
  // no climb. A child entry, or the leaf's edge, is a step of the tree.
  const filptr lvl = mPath[mDepth - 1];
  const int32_t off = lvl.offset + (forward ? mEntlen : -mEntlen);
  if (off < kEntryStart || off > lastoff(n) || ischild(entryptr(d, static_cast<short>(off)))) return false;
  mPath[mDepth - 1].offset = static_cast<short>(off);
  pos = filptr{lvl.segment, static_cast<short>(off), lvl.block};
  return true;
}

bool tqindex::nextdiffers(tqtrans* trans, const crbtype* row) {
  tqdbase* db = dbase();
  if (!trans || trans->geterr() || !db || !(filesteady(db) || mSteady.held())) return false;
  if (mDepth == 0 || mPath[mDepth - 1].offset == -1 || isnullptr(row->currpos())) return false;
  indexop op(this);
  const filptr lvl = mPath[mDepth - 1];
  uchar* d = nullptr;
  short n = 0;
  if (!readleaf(trans, blockof(lvl), d, n) || lvl.offset > lastoff(n)) {
    trans->clearerr();
    return false;
  }
  const filptr at = entryptr(d, lvl.offset);
  if (!sameptr(at, row->currpos()) || ischild(at)) return false;
  const int32_t next = lvl.offset + mEntlen;
  if (next > lastoff(n) || ischild(entryptr(d, static_cast<short>(next)))) return false;
  return mKeydef.compare(d + lvl.offset, d + next, 1, 0) != 0;
}

bool tqindex::passover(tqtrans* trans, const recordsieve& sieve, uchar* d, filptr& pos) {
  // Only from the path's end: a step past it is a step of the path.
  const filptr end = mPath[mDepth - 1];
  if (end.segment != pos.segment || end.block != pos.block || end.offset != pos.offset) return false;
  sievedrun run{d, pos.offset, lastoff(countof(d)), mEntlen, mKeylen, ptrform(), kChildOffset};
  tqdmanager* const man = dbase()->manager();
  // The leaf stays in the cache while the records are looked at; the entry
  // the pass stops at is the step's, read as any. A sweep deletes each
  // record kept that it can where it stands, and the pass goes on from
  // the entry after it, which its drop moved into its place.
  man->holdblk(d);
  const bool sweeping = sieve.sweep && sweepsleaf(trans, sieve);
  bool kept = false;
  short stop = mSlot->sievedout(trans, run, sieve, kept);
  while (kept && sweeping && sweptentry(trans, sieve, d, run, stop))
    stop = mSlot->sievedout(trans, run, sieve, kept);
  man->relblk(d);
  if (stop == pos.offset) return false;
  // Refused to the leaf's edge or a child entry: the path stays at the last
  // entry refused, from which the step of the tree goes on.
  const bool edge = stop > run.last || ischild(entryptr(d, stop));
  const short at = edge ? static_cast<short>(stop - mEntlen) : stop;
  mPath[mDepth - 1].offset = at;
  pos.offset = at;
  return edge;
}

bool tqindex::sweepsleaf(tqtrans* trans, const recordsieve& sieve) {
  // A record deleted by its walk has no entry but this index's, dropped
  // from the leaf at the path's end alone, as deleteind drops it where
  // leafends finds the path there (the path from the root, the header in
  // memory the file's).
  if (!sieve.ranged || !sieve.row || sieve.row->getslot() != mSlot || mStandin || mDepth == 0 ||
      mPath[0].segment != mRoot.segment || mPath[0].block != mRoot.block)
    return false;
  for (crbind* ib = sieve.row->indexes(); ib; ib = ib->next)
    if (ib->index && ib->index != this && !ib->index->dropped()) return false;
  return mSlot->sweepready(trans);
}

bool tqindex::sweptentry(tqtrans* trans, const recordsieve& sieve, uchar* d, sievedrun& run, short at) {
  // Only an entry whose drop leaves the tree's shape as it is, and not the
  // leaf's last even in the root (the pass goes on from the entry after),
  // nor one before a child entry, which would take its place as the entry
  // the pass goes on from.
  const short n = countof(d);
  if (at < kEntryStart || at >= lastoff(n) || !dropsinleaf(at, n)) return false;
  const filptr rec = entryptr(d, at);
  if (ischild(rec) || ischild(entryptr(d, static_cast<short>(at + mEntlen))) || !mSlot->sweptout(trans, rec, xlongat(d + at)))
    return false;
  dropentry(d, at, n);
  run.first = at;
  run.last = static_cast<short>(run.last - mEntlen);
  ++sieve.sweep->deleted;
  return true;
}

bool tqindex::stepfromleaf(uchar forward, tqtrans* trans, uchar*& d, short n, filptr& pos) {
  // The leaf in hand is handed to the climb (or the descent into a child),
  // and the entry reached must come after (before) the one left.
  const filptr lvl = mPath[mDepth - 1];
  uchar from[kMaxKey];
  std::memcpy(from, d + lvl.offset, static_cast<size_t>(mKeylen));
  const leafhandover handover(this, blockof(lvl), d, n);
  return step(forward, trans, from, pos, d);
}

bool tqindex::stepleaf(tqtrans* trans, uchar*& d, short n, filptr& pos) {
  // From the path's end, an entry of the leaf d (n entries) with none
  // after it in the leaf but a child entry or the edge, as findnextprev
  // steps on from there. On a file steady the end needs no second look.
  // The walk does not come back to the leaf it leaves: the pool takes it
  // first.
  const filptr left = blockof(mPath[mDepth - 1]);
  if (stepfromleaf(1, trans, d, n, pos) && (isnullptr(pos) || (pos.offset != -1 && d))) {
    if (!isnullptr(pos) && (pos.segment != left.segment || pos.block != left.block))
      dbase()->manager()->passedby(dbase(), left.segment, left.block);
    return true;
  }
  trans->clearerr();
  return false;
}

bool tqindex::peeknext(tqtrans* trans, crbtype* row, uchar* key) {
  tqdbase* db = dbase();
  // (A file another process may write is left to the find, which holds
  // it still.)
  if (!row || !db || !filesteady(db) || trans->geterr() || mStandin || mGap.set || mDepth == 0 ||
      isnullptr(row->currpos()))
    return false;
  indexop op(this, trans);
  if (!op.ok || trans->geterr() || mDepth == 0 || db->generation() != mSeenGen) return false;
  const filptr lvl = mPath[mDepth - 1];
  if (lvl.offset < kEntryStart || (lvl.offset - kEntryStart) % mEntlen != 0) return false;
  uchar* d = nullptr;
  short n = 0;
  if (!readleaf(trans, blockof(lvl), d, n) || lvl.offset > lastoff(n)) {
    trans->clearerr();
    return false;
  }
  const filptr at = entryptr(d, lvl.offset);
  const int32_t off = lvl.offset + mEntlen;
  if (!sameptr(at, row->currpos()) || ischild(at) || off > lastoff(n) ||
      ischild(entryptr(d, static_cast<short>(off))))
    return false;
  std::memcpy(key, d + off, static_cast<size_t>(mKeylen));
  return true;
}

bool tqindex::aftergap(tqtrans* trans, filptr& pos, uchar*& data) {
  mGap.set = false;
  const filptr lvl = mPath[mDepth - 1];
  if (lvl.offset == -1) return step(1, trans, mGap.key, pos, data);
  uchar* d = nullptr;
  short n = 0;
  if (!readleaf(trans, blockof(lvl), d, n) || lvl.offset > lastoff(n) || ischild(entryptr(d, lvl.offset)))
    return false;
  // The deleted key lies between the entry there and the one before it.
  const bool distinct = distinctkeys();
  const int after = keycompare(d + lvl.offset, mGap.key);
  if (after < 0 || (after == 0 && distinct)) return false;
  if (lvl.offset > kEntryStart) {
    const int before = keycompare(d + lvl.offset - mEntlen, mGap.key);
    if (before > 0 || (before == 0 && distinct)) return false;
  }
  pos = filptr{lvl.segment, lvl.offset, lvl.block};
  data = d;
  return true;
}

int16_t tqindex::checkmiss(tqtrans* trans, crbtype* row, const uchar* search) {
  // The entry before the position found (the path's end).
  filptr pos;
  uchar* d = nullptr;
  if (mDepth == 0) return 0;
  if (!nxtprvind(0, trans, pos, d)) return failure(trans);
  if (isnullptr(pos)) return 0;
  if (keycompare(d + pos.offset, search) >= 0) return damage(trans);
  // It must lead to its record (an entry whose key was changed in place
  // hides the record it should find).
  uchar entrykey[kMaxKey];
  std::memcpy(entrykey, d + pos.offset, static_cast<size_t>(mKeylen));
  const filptr rec = entryptr(d, pos.offset);
  short err = 0;
  crbtype probe(err);
  if (err) return 0;
  // The probe reads by the row's definition, which stays the row's while
  // the probe lives: a copy of it (a directory row owns its own) would be
  // made and dropped for every miss.
  if (row->getslot()) {
    probe.dup(row, 0, 1);
  }
  holdblk(d);
  const int16_t r = mSlot->simpleread(trans, &probe, rec);
  relblk(d);
  if (r != 0) {
    // A block that could not be read is that error; a broken record is the
    // index's damage.
    const short err = trans->geterr();
    if (err && (r != kRecBroken || err != kErrRecordBroken)) return err;
    trans->clearerr();
    return damage(trans);
  }
  uchar rowkey[kMaxKey];
  mKeydef.loadbuf(&probe, rowkey, 0, 0);
  if (keycompare(rowkey, entrykey) == 0) return 0;
  if (leftover(trans, entrykey, rowkey, rec)) return 0;
  return trans->geterr() ? trans->geterr() : damage(trans);
}

[[gnu::hot]] int16_t tqindex::findrec(fpmode mode, tqtrans* trans, crbtype* row, crbind* ib, uchar wait, const uchar* given,
                         short givenlen, uchar indexonly) {
  if (mode < 0 || mode > 5 || !row) return kNone;
  // An error pending (damage a read of a value met, say) is the answer.
  if (const short err = trans->geterr()) return err;
  // A header read anew that is refused (damaged, or keys longer than any
  // key of a search) is the find's answer: the search goes on by nothing
  // the header gave.
  indexop op(this, trans);
  if (!op.ok) return trans->geterr() ? trans->geterr() : kErrBroken;
  tqdbase* db = dbase();
  // A definition read anew whose keys no longer fit takes the index's key
  // buffers from the rows: the find goes on without the row's buffer it
  // was given when that one went.
  if (ib && !rowholds(row, ib)) ib = nullptr;
  filptr pos;
  uchar* d = nullptr;
  if (mode <= 1) {
    for (short tries = 0;;) {
      fstlst0(mode == 0, trans, pos, d);
      if (trans->geterr()) return trans->geterr();
      // An empty index, or an entry read while another process may have
      // been writing, is made sure of with the file held still.
      if (filesteady(db) || mSteady.held() || (!isnullptr(pos) && filequiet(db)))
        return answer(trans, readrec(mode == 0, trans, row, ib, wait, pos, d, indexonly));
      if (!tryagain(trans, tries)) return answer(trans, kNone);
    }
  }
  uchar search[kMaxKey];
  if (mode >= 4) {
    if (given) {
      std::memset(search, 0, static_cast<size_t>(mKeylen));
      std::memcpy(search, given, static_cast<size_t>(std::clamp<int32_t>(givenlen, 0, mKeylen)));
    } else {
      getival(trans, row, search, 0, 1);
    }
    if (ib) std::memcpy(row->newkey(ib), search, static_cast<size_t>(std::min<int32_t>(mKeylen, crbind::kKeyMax)));
    for (short again = 0;; ++again) {
      short tries = 0;
      for (;;) {
        findind0(trans, search, pos, d);
        if (trans->geterr()) return trans->geterr();
        if (mode == 4 || isnullptr(pos)) break;
        // Mode 5: on to the last entry whose key equals the search key in
        // all items but the last.
        filptr saved[kMaxDepth];
        short saveddepth = mDepth;
        std::copy(mPath, mPath + mDepth, saved);
        filptr savedpos = pos;
        filptr cur = pos;
        uchar* cd = d;
        bool failed = false;
        uchar last[kMaxKey];
        std::memcpy(last, search, static_cast<size_t>(mKeylen));
        for (int32_t steps = 0;; ++steps) {
          if (cur.offset != -1) {
            if (mKeydef.compare(cd + cur.offset, search, 0, 1) != 0) break;
            saveddepth = mDepth;
            std::copy(mPath, mPath + mDepth, saved);
            savedpos = cur;
            std::memcpy(last, cd + cur.offset, static_cast<size_t>(mKeylen));
          }
          if (steps > kMaxPassed || !step(1, trans, last, cur, cd)) {
            failed = true;
            break;
          }
          if (isnullptr(cur)) break;
        }
        if (!failed) {
          mDepth = saveddepth;
          std::copy(saved, saved + saveddepth, mPath);
          pos = savedpos;
          if (!read(trans, blockof(pos), d, nullptr)) failed = true;
        }
        if (!failed) break;
        if (!tryagain(trans, tries)) return answer(trans, kNone);
      }
      // The entry's key, kept before reading (the block may leave the cache).
      uchar entry[kMaxKey];
      const bool atentry = !isnullptr(pos) && pos.offset != -1 && d;
      if (atentry) std::memcpy(entry, d + pos.offset, static_cast<size_t>(mKeylen));
      int16_t r = readrec(mode == 4, trans, row, ib, wait, pos, d, indexonly);
      if (r >= 100) return r;
      if (r == 0) {
        if (indexonly) {
          if (mKeydef.compare(entry, search, 0, 1) == 0) return kExact;
        } else {
          uchar* rowkey = mWork[1];
          const uchar* got = rowkey;
          if (ib && mKeylen <= crbind::kKeyMax) {
            got = row->keyof(ib);
          } else {
            mKeydef.loadbuf(row, rowkey, 0, 0);
          }
          if (mKeydef.compare(got, search, 0, 1) == 0) return kExact;
        }
      }
      // Not found exactly. A reader of a shared file not held still makes
      // sure with the file held still; then the entry before the place
      // found must lie before the key and lead to its record (a damaged key
      // or path could hide the record asked for).
      if (!filesteady(db) && !mSteady.held() && !filequiet(db) && again == 0) {
        short t = 0;
        if (!tryagain(trans, t)) return answer(trans, r);
        continue;
      }
      if (mode == 4 && !indexonly) {
        // The place of the search key again, then what lies around it.
        const filptr delivered = row->currpos();
        findind0(trans, search, pos, d);
        if (trans->geterr()) return trans->geterr();
        if (!isnullptr(pos) && pos.offset == -1) {
          // Past the last entry of a leaf: only the last leaf ends so.
          filptr saved[kMaxDepth];
          const short depth = mDepth;
          std::copy(mPath, mPath + mDepth, saved);
          filptr next;
          uchar* nd = nullptr;
          if (!nxtprvind(1, trans, next, nd) || !isnullptr(next)) {
            row->recset(0);
            return failure(trans);
          }
          mDepth = depth;
          std::copy(saved, saved + depth, mPath);
        }
        const int16_t m = checkmiss(trans, row, search);
        if (m) {
          row->recset(0);
          return m;
        }
        // The path ends at the record delivered again, for a next or
        // previous from it.
        if (r == 0 && !isnullptr(delivered) && atentry) {
          uchar* rowkey = mWork[1];
          mKeydef.loadbuf(row, rowkey, 0, 0);
          findind0(trans, rowkey, pos, d);
          trans->clearerr();
        }
      }
      return r;
    }
  }
  // Modes 2 and 3.
  uchar* keybuf = ib && mKeylen <= crbind::kKeyMax ? ib->key : search;
  // A step from the remembered path needs no key: a row whose values are
  // valid, read through this index's own key buffer, has its key made only
  // when the step turns out to need it (findnextprev).
  if (!given && readkey(row, ib))
    return findnextprev(mode == 2, trans, row, ib, wait, search, indexonly, keybuf);
  if (keybuf != search) row->newkey(ib);
  getival(trans, row, keybuf, 0, 0);
  if (given) {
    uchar padded[kMaxKey];
    std::memset(padded, 0, static_cast<size_t>(mKeylen));
    std::memcpy(padded, given, static_cast<size_t>(std::clamp<int32_t>(givenlen, 0, mKeylen)));
    if (mKeydef.compare(keybuf, padded, 0, 1) != 0) std::memcpy(keybuf, padded, static_cast<size_t>(mKeylen));
  }
  if (keybuf != search) std::memcpy(search, keybuf, static_cast<size_t>(mKeylen));
  return findnextprev(mode == 2, trans, row, ib, wait, search, indexonly);
}

int16_t tqindex::nextrec(uchar previous, tqtrans* trans, crbtype* row, crbind* ib, uchar wait, uchar indexonly,
                         uchar (*keytest)(cdeftype&, uchar*), const uchar* rowkey) {
  if (!row) return kNone;
  if (const short err = trans->geterr()) return err;
  indexop op(this, trans);
  if (!op.ok) return trans->geterr() ? trans->geterr() : kErrBroken;
  if (ib && !rowholds(row, ib)) ib = nullptr;
  const uchar forward = previous ? 0 : 1;
  uchar search[kMaxKey];
  if (rowkey)
    std::memcpy(search, rowkey, static_cast<size_t>(mKeylen));
  else
    getival(trans, row, search, 0, 0);
  int16_t r = findnextprev(forward, trans, row, ib, wait, search, indexonly);
  // The entry of the record read cannot be read again once: a shared file
  // not held still is then held still and the record's entry looked for
  // again; a second time the failure is the answer.
  short rereads = 0;
  for (int32_t passed = 0; r == 0 && keytest; ++passed) {
    uchar* entry = mWork[2];
    bool have = false;
    if (mDepth > 0 && mPath[mDepth - 1].offset != -1) {
      uchar* d = nullptr;
      short n = 0;
      const filptr lvl = mPath[mDepth - 1];
      if (read(trans, blockof(lvl), d, &n) && lvl.offset <= lastoff(n)) {
        std::memcpy(entry, d + lvl.offset, static_cast<size_t>(mKeylen));
        have = true;
      }
    }
    if (have && keytest(mKeydef, entry)) break;
    if (passed > kMaxPassed) return damage(trans);
    filptr pos;
    uchar* d = nullptr;
    if (!have) {
      // Never an end: the reason the block cannot be read, or its damage.
      if (!tryagain(trans, rereads)) return answer(trans, kErrBroken);
      getival(trans, row, search, 0, 0);
      if (!relocate(forward, trans, search, pos, d)) return failure(trans);
      r = answer(trans, readrec(forward, trans, row, ib, wait, pos, d, indexonly));
      continue;
    }
    // On in the same direction, with a fresh retry count.
    short tries = 0;
    for (;;) {
      if (step(forward, trans, entry, pos, d) && (!isnullptr(pos) || filesteady(dbase()) || mSteady.held())) {
        r = answer(trans, readrec(forward, trans, row, ib, wait, pos, d, indexonly));
        break;
      }
      if (!tryagain(trans, tries)) return answer(trans, kErrBroken);
      // Search again from the entry the walk had reached.
      if (!relocate(forward, trans, entry, pos, d)) return failure(trans);
      if (!isnullptr(pos) && pos.offset != -1 && keycompare(d + pos.offset, entry) != 0) {
        r = answer(trans, readrec(forward, trans, row, ib, wait, pos, d, indexonly));
        break;
      }
    }
  }
  return r;
}

const uchar* tqindex::pathentry(tqtrans* trans, filptr& record) {
  if (mDepth == 0) return nullptr;
  const filptr lvl = mPath[mDepth - 1];
  if (lvl.offset == -1) return nullptr;
  uchar* d = nullptr;
  short n = 0;
  if (!read(trans, blockof(lvl), d, &n) || lvl.offset > lastoff(n)) return nullptr;
  record = entryptr(d, lvl.offset);
  return ischild(record) ? nullptr : d + lvl.offset;
}

bool tqindex::getfastfval(tqtrans* trans, filptr& record, short field, fldval& out) {
  filptr at;
  const uchar* entry = pathentry(trans, at);
  return entry && sameptr(at, record) && mKeydef.getfastfval(entry, field, out);
}

bool tqindex::entryofrow(tqtrans* trans, crbtype* row, const uchar* rowkey) {
  if (!row || !row->datavalid()) return false;
  filptr at;
  const uchar* entry = pathentry(trans, at);
  if (!entry || !sameptr(at, row->currpos())) return false;
  // The entry's key, kept before the row's key is made.
  uchar entrykey[kMaxKey];
  std::memcpy(entrykey, entry, static_cast<size_t>(mKeylen));
  uchar made[kMaxKey];
  if (!rowkey) {
    mKeydef.loadbuf(row, made, 0, 0);
    rowkey = made;
  }
  // As a read of the entry's record judges it (readrec).
  return std::memcmp(rowkey, entrykey, static_cast<size_t>(mKeylen)) == 0 ||
         keycompare(rowkey, entrykey) == 0;
}

// ---------------------------------------------------------------------------
// questions

bool tqindex::testxn(crbtype* row, uchar whole, uchar single, uchar notupper, uchar upper) {
  if (mKeydef.getitemcount() == 0) return false;
  if (single && mKeydef.getitemcount() > 1) return false;
  return mKeydef.testitem(1, row, whole, notupper, upper);
}

bool tqindex::ispartial1() {
  if (!mSlot || !mSlot->crbs()) return false;
  mPartial = mKeydef.ispartial(1, mSlot->crbs()) ? 1 : 0;
  mPartialknown = 1;
  return mPartial;
}

bool tqindex::iscompatible(tqindex* other) {
  if (other == this) return true;
  if (!other) return false;
  return mSlot == other->mSlot && mFirstfield == other->mFirstfield &&
         mKeydef.isupper() == other->mKeydef.isupper();
}
