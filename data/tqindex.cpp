// The B-tree index (tqindex): its header in the index directory, its blocks,
// inserting with splits and deleting keys. Descending, stepping and the
// record finds through an index that search again past a stale entry are
// in tqindexfind.cpp.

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
#include "data/tqindexop.h"
#include "platform/userbreak.h"

namespace {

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

}  // namespace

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
