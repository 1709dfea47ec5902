// The layout of a data file: the header block, the free-space bookkeeping
// and the handing out and taking back of blocks, the write count, the sort
// order and the Unicode mark.

#include "data/dbase.h"

#include <cstring>
#include <memory>
#include <new>

#include "core/data/crbtype.h"
#include "core/text/locdata.h"
#include "data/dfengine.h"
#include "data/journal.h"
#include "data/readonly.h"

namespace {
void clearerr(tqtrans* tr) {
  if (tr) tr->seterr(0, 1);
}

bool isnull(const filptr& p) { return p.segment == 0; }

filptr fptrat(uchar form, const uchar* p) {
  filptr f;
  ctofptrC(form, p, f);
  return f;
}

void putfptr(uchar form, const filptr& f, uchar* at) {
  uchar* p = at;
  cfmfptrC(form, f, p);
}

// A zeroed buffer of 40 blocks, else 10, else 1; null without memory.
std::unique_ptr<uchar[]> zeroblocks(int32_t want, int32_t& got) {
  const int32_t tries[] = {want, want > 10 ? 10 : want, 1};
  for (int32_t n : tries) {
    if (n < 1) continue;
    std::unique_ptr<uchar[]> buf(new (std::nothrow) uchar[static_cast<std::size_t>(n) * kBlockSize]());
    if (buf) {
      got = n;
      return buf;
    }
  }
  got = 0;
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// The bare data file

tqdbase::tqdbase(rawopen, tqdmanager* man, qfile& segment1, uchar multiUser, uchar readOnly, uchar library) {
  initfields(man, segment1, multiUser, readOnly, library);
}

void tqdbase::initfields(tqdmanager* man, qfile& segment1, uchar multiUser, uchar readOnly, uchar library) {
  mManager = man;
  mSegs[1] = std::move(segment1);
  mMultiUser = multiUser ? 1 : 0;
  mReadOnly = readOnly ? 1 : 0;
  mLibrary = library ? 1 : 0;
  mGeneration = 1;
  if (man) man->adddbase(this);
  recoveronopen();
}

tqdbase* dbrawopen(tqdmanager* man, qfile& segment1, uchar multiUser, uchar readOnly, uchar library) {
  // The data file's segment 1 is a descriptor of its own: the caller's
  // stays open for the caller to close.
  qfile own;
  if (own.share(segment1) != 0) return nullptr;
  return new (std::nothrow) tqdbase(tqdbase::rawopen{}, man, own, multiUser, readOnly, library);
}

bool tqdbase::readblk(tqtrans* tr, short seg, int32_t block, uchar*& data, uchar force) {
  void* p = nullptr;
  const bool ok = mManager->read(tr, this, seg, block, p, force);
  data = static_cast<uchar*>(p);
  return ok;
}

void tqdbase::closesegs(short from) {
  for (short i = from < 2 ? 2 : from; i <= kMaxSegments; ++i) {
    if (!mSegs[i].isopen()) continue;
    mManager->freeblk(mSegs[i]);
    mSegs[i].close();
  }
}

// ---------------------------------------------------------------------------
// The header

bool tqdbase::readhead(tqtrans* tr, uchar force, uchar wait) {
  if (!tr || tr->geterr()) return false;
  if (!force && (!tr->started() || mHeadReader == tr)) return true;
  if (tr->started() && !datalock(tr, wait)) return false;
  uchar* b = nullptr;
  if (!readblk(tr, 1, 0, b)) return false;

  // Read the segment table first and take nothing from a table that no
  // file can have: a damaged or forged header must not lead the allocator
  // outside its segments (or over the header block itself).
  const uchar form = b[kHdrPtrForm] ? 1 : 0;
  short count = 0;
  int32_t size[kMaxSegments + 1] = {};
  int32_t high[kMaxSegments + 1] = {};
  filptr freehead[kMaxSegments + 1];
  for (short i = 1; i <= kMaxSegments; ++i) {
    const uchar* ent = b + kHdrSegTable + kSegEntrySize * (i - 1);
    const int32_t s = xlongat(ent + kSegSize);
    if (s == 0) break;
    const int32_t h = xlongat(ent + kSegHighWater);
    if (s < 0 || s > kMaxSegBlocks || h < 0 || h > s) {
      tr->seterr(kErrHeaderRead, 0);
      return false;
    }
    count = i;
    size[i] = s;
    high[i] = h;
    freehead[i] = fptrat(form, ent + kSegFreeHead);
  }
  if (count == 0) {
    tr->seterr(kErrHeaderRead, 0);
    return false;
  }

  // Index blocks were found sound with pointers of the form read before.
  if (form != mPtrForm) tqdmanager::forgetmarks();
  mPtrForm = form;
  mGenFree = fptrat(form, b + kHdrGenFree);
  mLogon = fptrat(form, b + kHdrLogon);
  mSlotDir = fptrat(form, b + kHdrSlotDir);
  mIndexDir = fptrat(form, b + kHdrIndexDir);
  mSlotIndex = fptrat(form, b + kHdrSlotIndex);
  mUnqPtr = fptrat(form, b + kHdrUnqLocks);
  mFreeCount = static_cast<uint32_t>(xlongat(b + kHdrFreeCount));
  mFcDam = b[kHdrFcDam] ? 1 : 0;

  // Another user may have deleted segments: their files close.
  if (count < kMaxSegments && mSegs[count + 1].isopen()) closesegs(count + 1);
  bool notopen = false;
  for (short i = 1; i <= kMaxSegments; ++i) {
    mSegSize[i] = i <= count ? size[i] : 0;
    mSegHigh[i] = i <= count ? high[i] : 0;
    mSegFree[i] = i <= count ? freehead[i] : filptr{};
    if (i > 1 && i <= count && !mSegs[i].isopen()) notopen = true;
  }
  mSegCount = count;
  if (notopen && !opensegs()) {
    tr->seterr(kErrSegOpen, 0);
    return false;
  }
  if (tr->started()) {
    mHeadReader = tr;
    mHeadData = b;
    mManager->setblkhead(b, this);
  }
  mHeadChanged = mStructChanged = 0;
  return true;
}

void tqdbase::writehead(tqtrans* tr) {
  // Every block a transaction hands out marks the header: once marked, it
  // stays so until it is written (the header fields are copied into it
  // then), and marking it again changes nothing.
  if (headmarked(tr)) return;
  uchar* b = nullptr;
  if (!readblk(tr, 1, 0, b)) return;
  b[kBlkMarker] = b[kBlkMarker + 1] = kMarkHeader;
  mManager->writeblk(b);
  mManager->setblkhead(b, this);
  if (tr && tr->started()) mHeadData = b;
}

bool tqdbase::headmarked(const tqtrans* tr) const {
  if (!tr || !tr->started() || !settled() || !mHeadData ||
      !mManager->holdsblock(mHeadData, &mSegs[1], 0, this, mGeneration, tr))
    return false;
  const blktype* e = tqdmanager::readentry(mHeadData);
  return e->dirty && e->headof == this && mHeadData[kBlkMarker] == kMarkHeader &&
         mHeadData[kBlkMarker + 1] == kMarkHeader;
}

bool tqdbase::savehead(tqtrans*, uchar* b) {
  if (mHeadChanged || mStructChanged) {
    putfptr(mPtrForm, mGenFree, b + kHdrGenFree);
    ctoxlongC(static_cast<int32_t>(mFreeCount), b + kHdrFreeCount);
    b[kHdrFcDam] = mFcDam ? 1 : 0;
    for (short i = 1; i <= mSegCount; ++i) {
      uchar* ent = b + kHdrSegTable + kSegEntrySize * (i - 1);
      ctoxlongC(mSegHigh[i], ent + kSegHighWater);
      putfptr(mPtrForm, mSegFree[i], ent + kSegFreeHead);
      if (mStructChanged) ctoxlongC(mSegSize[i], ent + kSegSize);
    }
  }
  if (mStructChanged) {
    for (short i = static_cast<short>(mSegCount + 1); i <= kMaxSegments; ++i)
      std::memset(b + kHdrSegTable + kSegEntrySize * (i - 1), 0, kSegEntrySize);
    putfptr(mPtrForm, mLogon, b + kHdrLogon);
    putfptr(mPtrForm, mSlotDir, b + kHdrSlotDir);
    putfptr(mPtrForm, mIndexDir, b + kHdrIndexDir);
    putfptr(mPtrForm, mSlotIndex, b + kHdrSlotIndex);
  }
  mHeadChanged = mStructChanged = 0;
  // Writing the header never sets the count back.
  if (mMultiUser) ctoxlongC(static_cast<int32_t>(mWriteCount), b + kHdrWriteCount);
  return true;
}

// ---------------------------------------------------------------------------
// Handing out and taking back blocks

// The head of a free list, when it is a free block (byte 510 is 0) inside
// its segment's used part: the block, and the list moves on to the next
// one. A head that is not is a broken list: false, with the transaction's
// error code cleared. Of a block the cache lacks only the link and the
// marker are read: the new owner overwrites the rest.
bool tqdbase::takefree(tqtrans* tr, filptr& head, filptr& result, uchar*& data) {
  constexpr short kFreeTail = kBlockSize - kBlkFreeNext;  // the link and the marker
  static_assert(kBlkMarker > kBlkFreeNext);
  const short s = head.segment;
  const bool general = &head == &mGenFree;
  const int32_t limit = s >= 1 && s <= mSegCount ? (general ? mSegSize[s] : mSegHigh[s]) : 0;
  if (s < 1 || s > mSegCount || head.block < 0 || head.block >= limit || (s == 1 && head.block == 0)) return false;
  void* p = nullptr;
  if (!mManager->read(tr, this, s, head.block, kBlkFreeNext, kFreeTail, p, 0)) {
    clearerr(tr);
    return false;
  }
  auto* b = static_cast<uchar*>(p);
  if (b[kBlkMarker] != kMarkFree) return false;
  result = filptr{s, 0, head.block};
  filptr next = fptrat(mPtrForm, b + kBlkFreeNext);
  // A list that leads back to the block just taken is cut there.
  if (next.segment == s && next.block == head.block) {
    next = filptr{};
    setfcdam(tr, 1);
  }
  head = next;
  // The next take reads the next block's link: its line is on the way
  // while the blocks taken meanwhile are filled.
  if (next.segment >= 1 && next.segment <= mSegCount)
    mSegs[next.segment].prefetch(int64_t{next.block} * kBlockSize + kBlkFreeNext, kFreeTail);
  data = b;
  return true;
}

bool tqdbase::alloc(tqtrans* tr, filptr& result) {
  uchar* data = nullptr;
  return alloc(tr, result, data);
}

bool tqdbase::alloc(tqtrans* tr, filptr& result, uchar*& data) {
  result = filptr{};
  data = nullptr;
  if (!tr || tr->geterr()) return false;
  if (!readhead(tr, 0, 1)) return false;
  bool got = false;

  // The general free list, then the free list of each segment.
  auto fromlist = [&](filptr& head) {
    if (takefree(tr, head, result, data)) {
      --mFreeCount;
      mHeadChanged = 1;
      writehead(tr);
      return true;
    }
    head = filptr{};
    mHeadChanged = 1;
    writehead(tr);
    setfcdam(tr, 1);
    return false;
  };
  if (!isnull(mGenFree)) got = fromlist(mGenFree);
  for (short s = 1; !got && s <= mSegCount; ++s)
    if (!isnull(mSegFree[s])) got = fromlist(mSegFree[s]);

  // The never-used blocks above each segment's high-water mark.
  for (short s = 1; !got && s <= mSegCount; ++s) {
    while (!got && mSegHigh[s] < mSegSize[s]) {
      uchar* b = nullptr;
      const int32_t block = mSegHigh[s];
      const bool ok = readunused(tr, s, block, b) && b[kBlkMarker] == kMarkFree;
      int32_t lost = 1;
      if (!ok) {
        // Unreadable, or in use although never handed out: lost for good.
        // A segment file that ends before its size loses every block from
        // its end on at once, as one by one it would.
        if (tr->geterr() == kErrEndOfFile && mSegs[s].getlength() <= block * kBlockSize)
          lost = mSegSize[s] - block;
        clearerr(tr);
        setfcdam(tr, 1);
      }
      mSegHigh[s] += lost;
      mFreeCount -= static_cast<uint32_t>(lost);
      mHeadChanged = 1;
      writehead(tr);
      if (ok) {
        result = filptr{s, 0, block};
        data = b;
        got = true;
      }
    }
  }

  if (!got && !tr->geterr()) got = growseg1(tr, result, data);
  if (!got) {
    if (!tr->geterr()) tr->seterr(kErrNoBlock, 0);
    result = filptr{};
    data = nullptr;
    return false;
  }
  mManager->clearblk(data);
  result.offset = 0;
  return true;
}

bool tqdbase::growseg1(tqtrans* tr, filptr& result, uchar*& data) {
  const int32_t s = mSegSize[1];
  int32_t want = s + kGrowBlocks > kMaxSegBlocks ? kMaxSegBlocks - s : kGrowBlocks;
  if (want <= 0) return false;
  int32_t have = 0;
  std::unique_ptr<uchar[]> buf = zeroblocks(want, have);
  if (!buf) {
    tr->seterr(kErrDmNoMemory, 0);
    return false;
  }
  // The new blocks are on disk before the header counts them, so a header
  // never names blocks that are not in the file. A transaction that does not
  // commit cuts the segment back to its length before.
  if (tqjournal* j = mReadOnly ? nullptr : journal()) {
    j->notelength(1, mSegs[1].getlength());
    j->notewritten(1);
  }
  int32_t n = have < want ? have : want;
  while (n > 0 && mSegs[1].write(buf.get(), s * kBlockSize, n * kBlockSize) != 0) --n;
  if (n == 0) return false;
  if (mMultiUser) (void)mSegs[1].flush(0);
  if (!mMultiUser) {
    mZeroFrom = s;
    mZeroEnd = s + n;
    mZeroGen = mGeneration;
  }
  uchar* b = nullptr;
  bool got = zerosknown(1, s) ? readzeros(tr, 1, s, b) : readblk(tr, 1, s, b);
  if (!got) clearerr(tr);
  mSegHigh[1] = s + 1;
  mSegSize[1] = s + n;
  mFreeCount += static_cast<uint32_t>(n - 1);
  mHeadChanged = mStructChanged = 1;
  writehead(tr);
  if (got) {
    result = filptr{1, 0, s};
    data = b;
  }
  return got;
}

bool tqdbase::zerosknown(short seg, int32_t block) const {
  return seg == 1 && !mMultiUser && block >= mZeroFrom && block < mZeroEnd && mZeroGen == mGeneration;
}

bool tqdbase::readzeros(tqtrans* tr, short seg, int32_t block, uchar*& data) {
  void* p = nullptr;
  const bool ok = mManager->readzeros(tr, this, seg, block, p);
  data = static_cast<uchar*>(p);
  return ok;
}

bool tqdbase::readunused(tqtrans* tr, short seg, int32_t block, uchar*& data) {
  // The growth's zeros count while the segment still ends where it left it.
  if (zerosknown(seg, block) && mZeroEnd == mSegSize[1]) return readzeros(tr, seg, block, data);
  return readblk(tr, seg, block, data);
}

void tqdbase::unalloc(tqtrans* tr, filptr p) {
  if (!tr || tr->geterr()) return;
  if (!readhead(tr, 0, 1)) return;
  const short s = p.segment;
  if (s < 1 || s > mSegCount || p.block < 0 || p.block >= mSegHigh[s]) return;
  if (s == 1 && p.block == 0) return;
  uchar* b = nullptr;
  if (!readblk(tr, s, p.block, b)) {
    clearerr(tr);
    return;
  }
  if (b[kBlkMarker] == kMarkFree) return;
  std::memset(b, 0, kBlockSize);
  if (p.block == mSegHigh[s] - 1) {
    mSegHigh[s] = p.block;
  } else {
    putfptr(mPtrForm, mSegFree[s], b + kBlkFreeNext);
    mSegFree[s] = filptr{s, 0, p.block};
  }
  mManager->unallocblk(b);
  mManager->writeblk(b);
  ++mFreeCount;
  mHeadChanged = 1;
  writehead(tr);
}

void tqdbase::setfcdam(tqtrans* tr, uchar flag) {
  if (!flag || mFcDam) return;
  mFcDam = 1;
  if (tr && tr->started()) {
    mHeadChanged = 1;
    writehead(tr);
    return;
  }
  // Outside a started transaction the flag goes to the disk at once, in a
  // transaction of its own under the data lock.
  tqtrans* work = nullptr;
  short err = starttrans(tr, work);
  bool halfwritten = false;
  if (!err && damagelock(work, halfwritten)) {
    uchar* b = nullptr;
    if (readblk(work, 1, 0, b, mMultiUser)) {
      b[kHdrFcDam] = 1;
      mManager->writeblk(b);
    }
  } else if (halfwritten) {
    // What was met went with the half transaction the lock took back.
    mFcDam = 0;
  }
  if (work) (void)finishtrans(tr, work, err);
}

// ---------------------------------------------------------------------------
// The write count

bool tqdbase::otherswrote(uint32_t& count, bool* read) {
  count = 0;
  if (read) *read = false;
  if (!mMultiUser || mLockHolder || mOneUserCount > 0) return false;
  uchar x[4];
  if (mSegs[1].read(x, kHdrWriteCount, 4) == 0) {
    if (read) *read = true;
    count = static_cast<uint32_t>(xlongat(x));
    if (count == mWriteCount) return false;
  }
  // A count that cannot be read may hide another process's writes.
  return true;
}

bool tqdbase::invalblks(bool* read) {
  uint32_t count = 0;
  if (!otherswrote(count, read)) return false;
  // The cached blocks are read again (also when the count could not be
  // read).
  mWriteCount = count;
  ++mGeneration;
  lookforjournal();
  return true;
}

short tqdbase::incwritecnt() {
  // The count wraps from 0xFFFFFFFF to 0: only a change is looked for.
  const uint32_t next = mWriteCount + 1;
  uchar x[4];
  ctoxlongC(static_cast<int32_t>(next), x);
  if (mJournal) mJournal->notewritten(1);
  if (int16_t err = mSegs[1].write(x, kHdrWriteCount, 4)) return err;
  mWriteCount = next;
  return 0;
}

// ---------------------------------------------------------------------------
// Sort order and the Unicode mark

short tqdbase::setSortOrder(tqtrans* tr) {
  // Refused before anything is read: the order in memory is the file's.
  if (refusechange(this, tr)) return kErrDbReadOnly;
  tqtrans* work = nullptr;
  short err = starttrans(tr, work);
  if (!err && readhead(work, 0, 1)) {
    uchar* h = nullptr;
    if (readblk(work, 1, 0, h)) {
      const filptr p = fptrat(mPtrForm, h + kHdrSortOrder);
      uchar* b = nullptr;
      if (!isnull(p) && readblk(work, p.segment, p.block, b)) {
        if (const NATordering* order = gLOCdata().readNationalOrdering()) mSortOrder = *order;
        // Text keys compare by the new order: what was found of index
        // blocks no longer cached may not hold.
        tqdmanager::forgetmarks();
        std::memset(b, 0, kBlockSize);
        b[kBlkMarker] = b[kBlkMarker + 1] = kMarkSortOrder;
        mSortOrder.diskOrderingValue(b);
        mManager->writeblk(b);
      }
    }
  }
  if (!work) return err;
  return finishtrans(tr, work, err);
}

short tqdbase::setUnicode() {
  if (refusechange(this, nullptr)) return kErrDbReadOnly;
  auto* work = new (std::nothrow) tqtrans(mManager, mClient, nullptr, nullptr);
  if (!work) return kErrDmNoMemory;
  short err = work->start(0);
  // The header changes under the data lock, as every header change does.
  if (!err && datalock(work, 1)) {
    uchar* b = nullptr;
    if (readblk(work, 1, 0, b)) {
      b[kHdrUnicode] = kUnicodeMark;
      mManager->writeblk(b);
    }
  }
  const short fin = work->finish(1, 0, 0);
  delete work;
  return err ? err : fin;
}

dirrowtrans::dirrowtrans(tqdbase* db)
    : mDb(db),
      mSlots(db && db->hscrb ? db->hscrb->gettrans() : nullptr),
      mIndexes(db && db->hicrb ? db->hicrb->gettrans() : nullptr) {}

void givebackrows(tqdbase* db, const tqtrans* own, tqtrans* slots, tqtrans* indexes) {
  if (!db) return;
  if (db->hscrb && db->hscrb->gettrans() == own) db->hscrb->settrans(slots);
  if (db->hicrb && db->hicrb->gettrans() == own) db->hicrb->settrans(indexes);
}

void dirrowtrans::giveback(const tqtrans* own) const { givebackrows(mDb, own, mSlots, mIndexes); }
