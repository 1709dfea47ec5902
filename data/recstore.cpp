// The record layer of a slot: record blocks, fragment chains, free-space
// chains and placing a chain. Whole-chain reads and writes, piecewise
// access to stored values and the single-record operations beneath the
// slot operations are in recchain.cpp.

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <optional>
#include <unordered_set>
#include <vector>

#include "core/data/crbitem.h"
#include "core/data/crbtype.h"
#include "data/dbase.h"
#include "data/dmanager.h"
#include "data/readonly.h"
#include "data/recordsieve.h"
#include "data/recstore.h"
#include "data/slotdir.h"
#include "data/steadyview.h"
#include "data/tqindex.h"
#include "data/tqslot.h"
#include "platform/errors.h"

int32_t tqslot::orderedwrites = 0;

namespace {

constexpr short kHeaderNext = 4;   // next block of the free-space chain
constexpr short kHeaderPrev = 8;   // previous block of that chain
constexpr short kHeaderWord = 12;  // the block word
// A full fragment of an insert: header, pointer and 487 data bytes.
constexpr short kFullFragLen = 5 + kFragFull;
}  // namespace

// ---------------------------------------------------------------------------
// Record blocks

short xrecblk::fgl(short k) const {
  if (k < 1 || k > slots()) return 0;
  return static_cast<short>((k == 1 ? kRecMark : entry(static_cast<short>(k - 1))) - entry(k));
}

short xrecblk::ncalcblkc(short low, short n) {
  if (n == 0) return -1;
  if (n >= kRecMaxSlots) return 0;
  // A damaged low mark can read as more free space than a block holds; the
  // class stays one of the 16 of each half of the slot's chains (the upper
  // half holds the value blocks).
  constexpr int kHighestClass = kChainCount / 2 - 1;
  const int free = low - 2 * n - kRecTable;
  return static_cast<short>(free < 0 ? 0 : std::min(free >> 5, kHighestClass));
}

void xrecblk::fragadj(tqtrans* tr, tqslot* slot, filptr at, short k, short newlen, short& newoff, uchar isnew,
                      blktype* inhand) {
  at.offset = 0;
  // A fragment that changes may empty a slot with the low mark and count
  // back as they were (a middle one goes, another grows as much): the last
  // put's block is no longer known to have every slot in use.
  for (tqslot::lastput& last : slot->mLastPut)
    if (last.allused && sameblock(last.block, at)) last.allused = false;
  const uint16_t oldword = word();
  short n = slots();
  const short oldcls = n ? static_cast<short>(oldword >> 11) : -1;
  short low = lowmark();
  short oldlen;
  if (k > n) {
    for (short j = static_cast<short>(n + 1); j <= k; j++) setentry(j, low);
    n = k;
    ctoxwordC(static_cast<unsigned short>((oldword & 0xF800) | n), b + kRecTable - 2);
    oldlen = 0;
  } else {
    oldlen = fgl(k);
  }
  const short diff = static_cast<short>(newlen - oldlen);
  const short oldstart = entry(k);
  const short newstart = static_cast<short>(oldstart - diff);
  newoff = newstart;

  if (k == n && newlen == 0) {
    // The highest slot goes, and with it the empty slots below it.
    short m = static_cast<short>(k - 1);
    while (m >= 1 && fgl(m) == 0) m--;
    const short newlow = m ? entry(m) : kRecMark;
    std::memset(b + low, 0, static_cast<size_t>(newlow - low));
    for (short j = static_cast<short>(m + 1); j <= n; j++) setentry(j, 0);
    n = m;
    low = newlow;
  } else if (diff != 0) {
    // (A slot added on top has no fragment below it to move.)
    if (oldstart > low) std::memmove(b + low - diff, b + low, static_cast<size_t>(oldstart - low));
    if (diff < 0) std::memset(b + low, 0, static_cast<size_t>(-diff));
    for (short j = static_cast<short>(k + 1); j <= n; j++) setentry(j, static_cast<short>(entry(j) - diff));
    setentry(k, newstart);
    low = static_cast<short>(low - diff);
  }

  tqdmanager* man = recstore::man(slot);
  blktype* const e = inhand ? inhand : man->mustentry(b);
  if (n == 0) {
    // The block is empty: out of its chain and back to the data file.
    tqdmanager::holdentry(e);
    slot->settlechains(tr, &at, b);
    if (!isnew) nblkcrem(tr, slot, at, oldcls, e);
    ctoxwordC(0, b + kHeaderWord);
    man->writeentry(e);
    tqdmanager::relentry(e);
    slot->unalloc(tr, at);
    return;
  }
  short cls = ncalcblkc(low, n);
  if (oldword & kValueBlockBit) cls = static_cast<short>(cls + 16);
  ctoxwordC(static_cast<unsigned short>(n | (cls << 11)), b + kHeaderWord);
  man->writeentry(e);
  if (cls != oldcls || isnew) {
    if (!isnew && slot->holdmove(tr, at, oldcls, cls, b, e)) return;
    if (!slot->mHeldMoves.empty()) {
      tqdmanager::holdentry(e);
      slot->settlechains(tr, &at, b);
      tqdmanager::relentry(e);
    }
    if (!isnew && aloneinchain(slot, at, oldcls) && !slot->mChains[cls].segment) {
      // A table filled in order has one block with room, which goes down a
      // class with nearly every record: the block alone in its chain moving
      // to a class of no block only moves the chain heads. Its own links are
      // empty and stay so, and no other block is read.
      slot->mChains[oldcls] = filptr{};
      slot->mChains[cls] = at;
      slot->mChanged = 1;
      return;
    }
    tqdmanager::holdentry(e);
    if (!isnew) nblkcrem(tr, slot, at, oldcls, e);
    nblkcadd(tr, slot, at, cls, e);
    tqdmanager::relentry(e);
  }
}

bool xrecblk::aloneinchain(const tqslot* slot, const filptr& at, short cls) const {
  if (cls < 0 || cls >= kChainCount || !sameblock(slot->mChains[cls], at)) return false;
  static constexpr uchar kNoLinks[8] = {};
  return std::memcmp(b + kHeaderNext, kNoLinks, sizeof kNoLinks) == 0;
}

void xrecblk::nblkcrem(tqtrans* tr, tqslot* slot, filptr at, short cls, blktype* e) {
  if (cls < 0 || cls >= kChainCount) return;
  at.offset = 0;
  const filptr nx = recstore::getptr(slot, b + kHeaderNext);
  const filptr pv = recstore::getptr(slot, b + kHeaderPrev);
  tqdmanager::holdentry(e);
  short low, n;
  uchar* data;
  xrecblk* other;
  if (pv.segment) {
    if (slot->nread(tr, pv, low, n, data, other)) {
      recstore::putptr(slot, nx, data + kHeaderNext);
      recstore::dirty(slot, data);
    } else {
      slot->setdatadam(tr, 1, 0);
    }
  } else if (sameblock(slot->mChains[cls], at)) {
    slot->mChains[cls] = blockof(nx);
    slot->mChanged = 1;
  }
  if (nx.segment) {
    if (slot->nread(tr, nx, low, n, data, other)) {
      recstore::putptr(slot, pv, data + kHeaderPrev);
      recstore::dirty(slot, data);
    } else {
      slot->setdatadam(tr, 1, 0);
    }
  }
  std::memset(b + kHeaderNext, 0, 8);
  recstore::man(slot)->writeentry(e);
  tqdmanager::relentry(e);
}

void xrecblk::nblkcadd(tqtrans* tr, tqslot* slot, filptr at, short cls, blktype* e) {
  if (cls < 0 || cls >= kChainCount) return;
  at.offset = 0;
  filptr old = slot->mChains[cls];
  if (old.segment && sameblock(old, at)) return;  // already the head
  tqdmanager::holdentry(e);
  if (old.segment) {
    short low, n;
    uchar* data;
    xrecblk* other;
    if (slot->nread(tr, old, low, n, data, other)) {
      recstore::putptr(slot, at, data + kHeaderPrev);
      recstore::dirty(slot, data);
    } else {
      slot->setdatadam(tr, 1, 0);
      old = filptr{};
    }
  }
  recstore::putptr(slot, old, b + kHeaderNext);
  std::memset(b + kHeaderPrev, 0, 4);
  slot->mChains[cls] = at;
  slot->mChanged = 1;
  recstore::man(slot)->writeentry(e);
  tqdmanager::relentry(e);
}

// ---------------------------------------------------------------------------
// Held chain moves

namespace {

size_t heldbit(const filptr& p) {
  constexpr int kHashShift = 22;  // 10 bits: 1,024 bits of kHeldSeenWords words
  return (static_cast<uint32_t>(p.block) * 2654435761u ^ static_cast<uint32_t>(p.segment)) >> kHashShift;
}

}  // namespace

bool tqslot::holdchains(tqtrans* tr, bool hold) {
  if (!hold) {
    settlechains(tr, nullptr, nullptr);
    mHoldChains = false;
    return false;
  }
  if (mHoldChains || !mDb || mDb->ismultiuser()) return false;
  mHoldChains = true;
  return true;
}

int tqslot::heldindex(const filptr& p, short chain, size_t near) const {
  const size_t bit = heldbit(p);
  if (!(mHeldSeen[bit / 64] >> (bit % 64) & 1)) return -1;
  const size_t n = mHeldMoves.size();
  const auto at = [&](size_t i) { return sameblock(mHeldMoves[i].at, p) && mHeldMoves[i].linked == chain; };
  for (size_t d = 0; d < n; d++) {
    if (near + d < n && at(near + d)) return static_cast<int>(near + d);
    if (d && d <= near && at(near - d)) return static_cast<int>(near - d);
  }
  return -1;
}

bool tqslot::holdmove(tqtrans* tr, const filptr& at, short from, short to, uchar* b, blktype* e) {
  if (!mHoldChains || from < 0 || from >= kChainCount || to < 0 || to >= kChainCount) return false;
  const size_t bit = heldbit(at);
  if (mHeldSeen[bit / 64] >> (bit % 64) & 1) {
    for (size_t i = mHeldMoves.size(); i-- > 0;) {
      heldmove& m = mHeldMoves[i];
      if (!sameblock(m.at, at)) continue;
      m.to = to;
      m.order = ++mHeldOrder;
      return true;
    }
  }
  const size_t most = std::min(kHeldMovesMax, std::max<size_t>(1, recstore::man(this)->blockcount() / kHeldPoolShare));
  if (mHeldMoves.size() >= most) {
    tqdmanager::holdentry(e);
    settlechains(tr, &at, b);
    tqdmanager::relentry(e);
  }
  tqdmanager::holdentry(e);
  mHeldMoves.push_back(heldmove{at, recstore::getptr(this, b + kHeaderNext), recstore::getptr(this, b + kHeaderPrev),
                                from, to, ++mHeldOrder, e});
  mHeldSeen[bit / 64] |= uint64_t{1} << (bit % 64);
  return true;
}

void tqslot::settlechains(tqtrans* tr, const filptr* handat, uchar* hand) {
  if (mHeldMoves.empty()) return;
  const size_t n = mHeldMoves.size();
  assert(n <= kHeldMovesMax);
  // A failed transaction is taken back whole, its chains and blocks read
  // again from the disk: the moves go with it.
  if (!tr || tr->geterr()) {
    dropheld();
    return;
  }
  // A block's bytes to change, as nblkcrem and nblkcadd read it: one that
  // cannot be read marks the slot's data damaged.
  const auto bytesof = [&](const filptr& p, uchar*& data) {
    if (hand && sameblock(p, *handat)) {
      data = hand;
      return true;
    }
    short low, cnt;
    xrecblk* blk;
    if (nread(tr, p, low, cnt, data, blk)) return true;
    setdatadam(tr, 1, 0);
    return false;
  };
  // Out of the chains they are linked in: a run of held blocks one after
  // the other goes at once, the blocks before and after it linked to each
  // other (a run is followed no further than the held blocks).
  for (size_t i = 0; i < n; i++) {
    const heldmove& m = mHeldMoves[i];
    if (m.prev.segment && heldindex(m.prev, m.linked, i) >= 0) continue;
    size_t last = i;
    for (size_t steps = 1; steps < n; steps++) {
      const filptr& nx = mHeldMoves[last].next;
      const int j = nx.segment ? heldindex(nx, m.linked, last) : -1;
      if (j < 0) break;
      last = static_cast<size_t>(j);
    }
    const filptr after = mHeldMoves[last].next;
    uchar* data;
    if (m.prev.segment) {
      if (bytesof(m.prev, data)) {
        recstore::putptr(this, after, data + kHeaderNext);
        recstore::dirty(this, data);
      }
    } else if (sameblock(mChains[m.linked], m.at)) {
      mChains[m.linked] = blockof(after);
      mChanged = 1;
    }
    if (after.segment && bytesof(after, data)) {
      recstore::putptr(this, m.prev, data + kHeaderPrev);
      recstore::dirty(this, data);
    }
  }
  // Into the chains of their classes at the head, the latest move first:
  // each chain's blocks in the order of their moves, the earliest linked to
  // the chain's head before. The moves are counted into place by class, in
  // the order they are held (that of their moves, but for a block moved
  // again), and then put in the order of their moves within a class.
  size_t order[kHeldMovesMax];
  {
    size_t start[kChainCount + 1] = {};
    for (size_t i = 0; i < n; i++) {
      assert(mHeldMoves[i].to >= 0 && mHeldMoves[i].to < kChainCount);
      start[mHeldMoves[i].to + 1]++;
    }
    for (size_t c = 1; c <= kChainCount; c++) start[c] += start[c - 1];
    for (size_t i = 0; i < n; i++) order[start[mHeldMoves[i].to]++] = i;
  }
  for (size_t k = 1; k < n; k++) {
    const size_t x = order[k];
    const heldmove& m = mHeldMoves[x];
    size_t j = k;
    for (; j > 0 && mHeldMoves[order[j - 1]].to == m.to && mHeldMoves[order[j - 1]].order > m.order; j--)
      order[j] = order[j - 1];
    order[j] = x;
  }
  // A block's link is written only when it changes: inside a run of blocks
  // that moves together its links stay as they were, and so does the block.
  const uchar form = wideptrs();
  const auto relink = [form](const filptr& p, uchar* at) {
    uchar bytes[4] = {};
    uchar* w = bytes;
    if (p.segment) cfmfptrC(form, p, w);
    if (std::memcmp(bytes, at, sizeof bytes) == 0) return false;
    std::memcpy(at, bytes, sizeof bytes);
    return true;
  };
  tqdmanager* const man = recstore::man(this);
  for (size_t g = 0; g < n;) {
    const short c = mHeldMoves[order[g]].to;
    size_t end = g;
    while (end < n && mHeldMoves[order[end]].to == c) end++;
    filptr below = mChains[c];
    uchar* data;
    if (below.segment) {
      if (bytesof(below, data)) {
        recstore::putptr(this, mHeldMoves[order[g]].at, data + kHeaderPrev);
        recstore::dirty(this, data);
      } else {
        below = filptr{};
      }
    }
    for (size_t k = g; k < end; k++) {
      // (A held block is in its entry still.)
      blktype* e = mHeldMoves[order[k]].entry;
      assert(e->inuse && e->blockno == mHeldMoves[order[k]].at.block);
      data = e->data;
      const filptr next = k == g ? below : mHeldMoves[order[k - 1]].at;
      const filptr prev = k + 1 < end ? mHeldMoves[order[k + 1]].at : filptr{};
      const bool changed = relink(next, data + kHeaderNext);
      if (relink(prev, data + kHeaderPrev) || changed) man->writeentry(e);
    }
    mChains[c] = mHeldMoves[order[end - 1]].at;
    mChanged = 1;
    g = end;
  }
  dropheld();
}

void tqslot::dropheld() {
  for (const heldmove& m : mHeldMoves) tqdmanager::relentry(m.entry);
  mHeldMoves.clear();
  std::fill(std::begin(mHeldSeen), std::end(mHeldSeen), 0);
}

// ---------------------------------------------------------------------------
// Variable-length list lines

void setvlenlen(uchar* line, int32_t len) {
  switch (line[0]) {
    case 1:
      return;
    case 2:
      line[2] = static_cast<uchar>(len);
      return;
    case 3:
      ctoxwordC(static_cast<unsigned short>(len), line + 2);
      return;
    default:
      ctoxlongC(len, line + 2);
      return;
  }
}

int32_t getvlenlen(const uchar* line) {
  switch (line[0]) {
    case 1:
      return 3;
    case 2:
      return line[2];
    case 3:
      return xwordat(line + 2);
    default:
      return xlongat(line + 2);
  }
}

// ---------------------------------------------------------------------------
// Blocks of the slot

bool tqslot::alloc(tqtrans* tr, filptr& at, uchar*& data) {
  data = nullptr;
  if (recstore::refused(tr, this)) return false;
  if (!readslot(tr, 0, 1)) return false;
  if (!mDb->alloc(tr, at, data)) return false;
  mPendingBlocks++;
  mChanged = 1;
  data[kRecMark] = kRecBlockKind;
  data[kRecMark + 1] = kRecBlockKind;
  recstore::dirty(this, data);
  return true;
}

void tqslot::unalloc(tqtrans* tr, filptr& at) {
  forgetlastput();
  if (!readslot(tr, 0, 1)) return;
  filptr b = blockof(at);
  mDb->unalloc(tr, b);
  mPendingBlocks--;
  mChanged = 1;
}

// The links are read from the block in hand, the one the record was read
// from, before the delete's index changes: a delete at random seldom finds
// the blocks beside it in the pool, and their bytes are then on the way
// while the entries go. The links are only hints (the block in hand may
// have been taken for another since): nothing is read or changed, and a
// block the pool holds is not asked for.
void tqslot::prefetchlinks(const filptr& at) const {
  if (!mDb || !mHand.data || mHand.segment != at.segment || mHand.block != at.block) return;
  const tqdmanager* man = mDb->manager();
  for (const short link : {kHeaderNext, kHeaderPrev}) {
    filptr p;
    ctofptrC(wideptrs(), mHand.data + link, p);
    if (p.segment) man->prefetch(mDb, p.segment, p.block);
  }
}

[[gnu::hot]] bool tqslot::nread(tqtrans* tr, filptr at, short& low, short& n, uchar*& data, xrecblk*& blk, bool look) {
  low = 0;
  n = 0;
  blk = nullptr;
  if (!recstore::readraw(tr, this, at, data, look)) return false;
  return nreadcheck(tr, at, data, low, n, blk);
}

[[gnu::always_inline]] inline bool tqslot::nreadcheck(tqtrans* tr, const filptr& at, uchar* data, short& low, short& n, xrecblk*& blk) {
  xrecblk* b = reinterpret_cast<xrecblk*>(data);
  // A block of this slot by its owner and its second kind byte has its
  // first kind byte damaged: the damage is the slot's records (1264, with
  // the file held still), not the index or chain that led here. A block
  // that is plainly another's answers no record, and the pointer that led
  // here answers for it.
  // (The mark is set first: setting it may write through this slot.)
  const auto blockdamaged = [&] {
    setdatadam(tr, 1, 0);
    if (filesteady(mDb)) mReadErr = kErrRecordBroken;
    return false;
  };
  if (data[kRecMark] != kRecBlockKind) {
    if (data[kRecMark + 1] == kRecBlockKind && b->owner() == mNumber) return blockdamaged();
    setdatadam(tr, 1, 0);
    return false;
  }
  if (b->owner() != mNumber && !mDb->chainowned(at, mNumber)) return false;
  const short cnt = b->slots();
  if (cnt > kRecMaxSlots || kRecTable + 2 * cnt > kRecMark) return false;
  // A block found sound since it was last read from the file stays so: the
  // slot's own changes keep it sound. Its cache entry carries the mark (the
  // slot's number, negative, apart from the index numbers).
  // The block read into the pool carries its entry just before its bytes;
  // a look's copy has no entry and is checked on every read.
  const bool pooled = data != mLook;
  const int32_t mark = mNumber > 0 ? -mNumber : 0;
  if (!pooled || !tqdmanager::readcheckedas(data, mark)) {
    if (!soundrecblock(at, b, cnt)) {
      // A block of the slot whose entries cannot be read, with the file
      // held still, is damage of the slot's records, not of the index or
      // chain that led here: the record is broken (1264) and the slot
      // marked, so that the answer names what is damaged.
      if (filesteady(mDb)) {
        setdatadam(tr, 1, 0);
        mReadErr = kErrRecordBroken;
      }
      return false;
    }
    if (mark && pooled) tqdmanager::setreadcheckedas(data, mark);
  }
  low = b->lowmark();
  n = cnt;
  blk = b;
  return true;
}

namespace {
// Eight slot table entries, as the processor's 16-bit lanes.
using entrylanes = int16_t __attribute__((vector_size(16)));

// The eight big-endian entries at p (16 bytes inside the block).
entrylanes lanesat(const uchar* p) {
  entrylanes v;
  std::memcpy(&v, p, sizeof v);
  // (Unsigned lanes shift in zeros; a vector cast keeps the bits.)
  using unsignedlanes = uint16_t __attribute__((vector_size(16)));
  const auto u = (unsignedlanes)v;
  return (entrylanes)((u << 8) | (u >> 8));
}

// Whether the entries first to first + 7 of a block each lie at or below
// the one above them and not below the slot table's end (table).
bool lanesinorder(const uchar* block, short first, short table) {
  constexpr int kLanes = 8;
  const entrylanes here = lanesat(block + 12 + 2 * first);
  entrylanes above = lanesat(block + 10 + 2 * first);
  // Above entry 1 is the kind bytes, not the block word.
  if (first == 1) above[0] = kRecMark;
  entrylanes ends;
  for (int i = 0; i < kLanes; ++i) ends[i] = table;
  const auto bad = (here > above) | (here < ends);
  std::int64_t halves[2];
  std::memcpy(halves, &bad, sizeof halves);
  return (halves[0] | halves[1]) == 0;
}

// Whether every entry of a block's slot table (cnt of them, the table
// inside the block) lies at or below the one above it (kRecMark above the
// first) and not below the table's end: every fragment then lies inside
// the block between the table and the kind bytes. Eight entries are
// compared at a time; a table whose count is not a multiple of eight ends
// with eight that overlap the ones before.
bool slottableinorder(const xrecblk* b, short cnt) {
  constexpr short kLanes = 8;
  const auto table = static_cast<short>(kRecTable + 2 * cnt);
  if (cnt < kLanes) {
    short prev = kRecMark;
    for (short k = 1; k <= cnt; k++) {
      const short e = b->entry(k);
      if (e > prev || e < table) return false;
      prev = e;
    }
    return true;
  }
  for (short k = 1; k + kLanes - 1 <= cnt; k = static_cast<short>(k + kLanes))
    if (!lanesinorder(b->b, k, table)) return false;
  return cnt % kLanes == 0 || lanesinorder(b->b, static_cast<short>(cnt - kLanes + 1), table);
}
}  // namespace

[[gnu::hot]] bool tqslot::soundrecblock(const filptr& at, const xrecblk* b, short cnt) {
  // Every fragment lies between the slot table and the kind bytes, in
  // order: otherwise lengths and moves would leave the block. That is
  // checked at every read from the file. Unless the block was found sound
  // in this generation, every fragment also starts with a header of the
  // block's kind (a slot table entry that moved would put a byte of data
  // there) and has the length its kind allows. (A next pointer is checked
  // where it is followed: a chain being written points on only once its
  // next fragment is placed.) A fragment's length is the distance to the
  // fragment above it.
  if (!slottableinorder(b, cnt)) return false;
  if (foundsound(at)) return true;
  // The shortest fragment: a last one its header and its least data, any
  // other its header, the next pointer and a byte.
  constexpr short kLastLeast = 1 + kFragLastMin;
  constexpr short kOtherLeast = 6;
  const uchar kind = (b->word() & kValueBlockBit) ? kFragValue : kFragRecord;
  short prev = kRecMark;
  for (short k = 1; k <= cnt; k++) {
    const short e = b->entry(k);
    const short len = static_cast<short>(prev - e);
    prev = e;
    if (len == 0) continue;
    const uchar h = b->b[e];
    if ((h & kFragKindMask) != kind || len > 1 + kFragLastMax) return false;
    if (len < ((h & kFragLastBit) ? kLastLeast : kOtherLeast)) return false;
  }
  setfoundsound(at);
  return true;
}

std::vector<uint64_t>* tqslot::soundbits(short segment) {
  if (segment < 1 || segment > kMaxSegments) return nullptr;
  // A generation another process moved on forgets every block found.
  const int32_t gen = mDb ? mDb->generation() : 0;
  if (gen != mSoundGeneration) {
    for (std::vector<uint64_t>& bits : mSoundBits) std::fill(bits.begin(), bits.end(), 0);
    mSoundGeneration = gen;
  }
  return &mSoundBits[segment];
}

[[gnu::hot]] bool tqslot::foundsound(const filptr& at) {
  const std::vector<uint64_t>* bits = soundbits(at.segment);
  if (!bits || at.block < 0) return false;
  const auto word = static_cast<size_t>(at.block) / 64;
  return word < bits->size() && (((*bits)[word] >> (at.block % 64)) & 1) != 0;
}

void tqslot::setfoundsound(const filptr& at) {
  std::vector<uint64_t>* bits = soundbits(at.segment);
  if (!bits || at.block < 0 || at.block >= kMaxSegBlocks) return;
  const auto word = static_cast<size_t>(at.block) / 64;
  if (word >= bits->size()) bits->resize(word + 1, 0);
  (*bits)[word] |= uint64_t{1} << (at.block % 64);
}

// ---------------------------------------------------------------------------
// Placing a chain

namespace {
// The slot of a block (low mark, n slots) that can take a fragment needing
// need bytes in the block: the first empty one (one whose fragment starts
// where the one below it does, the first slot's below the kind bytes, as
// `fgl` reads it, found in one pass over the slot table), else a new one
// after the last; 0 when the block lacks the room or the slots. The slots
// below from are known to be in use.
short slotwithroom(const xrecblk* b, short low, short n, int32_t need, short from = 1) {
  if (low - 2 * n - need - kRecTable < 0) return 0;
  for (short j = from, above = from > 1 ? b->entry(static_cast<short>(from - 1)) : kRecMark; j <= n; j++) {
    const short start = b->entry(j);
    if (start == above) return j;
    above = start;
  }
  return n <= kRecMaxSlots - 1 ? static_cast<short>(n + 1) : 0;
}

// Copies a fragment's n bytes (at most a block's) in pieces of 16, the
// last piece overlapping the one before: a record of a few dozen bytes
// goes without the slow start of the string move the compiler makes of a
// copy whose length it knows to be short.
void copyfragment(uchar* to, const uchar* from, size_t n) {
  constexpr size_t kPiece = 16;
  if (n < kPiece) {
    for (size_t i = 0; i < n; ++i) to[i] = from[i];
    return;
  }
  using piece = uchar __attribute__((vector_size(kPiece)));
  piece p;
  for (size_t i = 0; i + kPiece < n; i += kPiece) {
    std::memcpy(&p, from + i, kPiece);
    std::memcpy(to + i, &p, kPiece);
  }
  std::memcpy(&p, from + n - kPiece, kPiece);
  std::memcpy(to + n - kPiece, &p, kPiece);
}
}  // namespace

bool tqslot::lastputroom(tqtrans* tr, short chainbase, int32_t need, const filptr* avoid, filptr& at, uchar*& data,
                         xrecblk*& blk, short& slot) {
  const lastput& last = mLastPut[chainbase ? 1 : 0];
  if (!last.block.segment || last.generation != mDb->generation()) return false;
  if (avoid && sameblock(*avoid, last.block)) return false;
  short low = 0, n = 0;
  uchar* bd = nullptr;
  xrecblk* bb = nullptr;
  // The block should still be the slot's record block (every block the
  // slot gives back, and every other process's write, forgets it). One
  // that is not, kept by a path that missed forgetting it, is no damage of
  // the slot's: it is passed over unmarked before the read that would mark
  // it. A read that fails otherwise is the block's own fault, which the
  // chains' walk meets and answers too.
  if (!recstore::readraw(tr, this, last.block, bd) || bd[kRecMark] != kRecBlockKind ||
      reinterpret_cast<const xrecblk*>(bd)->owner() != mNumber)
    return false;
  if (!nreadcheck(tr, last.block, bd, low, n, bb)) {
    if (tr) tr->clearerr();
    return false;
  }
  // Only a block in a chain of a class that holds the fragment: the class
  // says the room left, and a block of no chain (a full one) stays so.
  const short cls = static_cast<short>(bb->blockclass() - chainbase);
  if (cls < (need + 31) / 32 || cls > 15) return false;
  // The block as the last put left it, when that put found no empty slot
  // (it took the one after the last) and no fragment of it changed since:
  // none is empty now either.
  const bool asleft = last.allused && low == last.low && n == last.count;
  const short k = slotwithroom(bb, low, n, need, asleft ? static_cast<short>(n + 1) : 1);
  if (!k) return false;
  at = last.block;
  data = bd;
  blk = bb;
  slot = k;
  return true;
}

int16_t tqslot::untouched(tqtrans* tr, const lastput& last) {
  const tqdmanager* man = recstore::man(this);
  if (!last.data || last.changes != man->changes() || last.forgets != man->forgets() || !filesteady(mDb)) return 0;
  // A playback due is settled first, as a read of the block in hand
  // settles it; one that fails is the read's failure.
  if (!mDb->settleread(tr, mReadErr)) return -1;
  return mDb->stillholds(man, last.data, last.block.segment, last.block.block, tr) ? 1 : 0;
}

bool tqslot::appendlast(tqtrans* tr, const uchar* source, int32_t len, uchar first, fragtype kind, filptr& result) {
  const short chainbase = kind == kFragRecord ? 0 : 16;
  lastput& last = mLastPut[chainbase ? 1 : 0];
  // The put left every slot up to its count in use, and nothing has
  // changed the block since: its low mark and count are the put's, and the
  // slot after the last is the first with room, as lastputroom finds it.
  if (!source || len > kFragLastMax || !last.allused || !last.block.segment || last.generation != mDb->generation() ||
      untouched(tr, last) <= 0)
    return false;
  uchar* const data = last.data;
  auto* const blk = reinterpret_cast<xrecblk*>(data);
  const int32_t d = std::max<int32_t>(len, kFragLastMin);
  const int32_t need = d + 3;
  const short cls = static_cast<short>(blk->blockclass() - chainbase);
  if (cls < (need + 31) / 32 || cls > 15) return false;
  const short k = slotwithroom(blk, last.low, last.count, need, static_cast<short>(last.count + 1));
  if (!k) return false;
  const filptr at = last.block;
  tqdmanager* man = recstore::man(this);
  blktype* const entry = man->mustentry(data);
  short off;
  tqdmanager::holdentry(entry);
  if (k != last.count + 1 || !addontop(at, blk, static_cast<short>(d + 1), off, entry))
    blk->fragadj(tr, this, at, k, static_cast<short>(d + 1), off, 0, entry);
  data[off] = static_cast<uchar>(kind | (first ? kFragFirstBit : 0) | kFragLastBit);
  copyfragment(data + off + 1, source, static_cast<size_t>(len));
  if (d > len) std::memset(data + off + 1 + len, 0, static_cast<size_t>(d - len));
  man->writeentry(entry);
  tqdmanager::relentry(entry);
  mDataBytes = movedcount(mDataBytes, d);
  mChanged = 1;
  result = at;
  result.offset = k;
  const short count = blk->slots();
  last = lastput{blockof(at), mDb->generation(), blk->lowmark(), count, k == count, data, man->changes(), man->forgets()};
  return true;
}

bool tqslot::addontop(const filptr& at, xrecblk* blk, short len, short& off, blktype* e) {
  const short n = blk->slots();
  const uint16_t word = blk->word();
  const short low = blk->lowmark();
  if (n < 1 || n >= kRecMaxSlots || len < 1 || low - 2 * (n + 1) - len - kRecTable < 0) return false;
  const short oldcls = static_cast<short>(word >> 11);
  const auto count = static_cast<short>(n + 1);
  const auto top = static_cast<short>(low - len);
  short cls = xrecblk::ncalcblkc(top, count);
  if (word & kValueBlockBit) cls = static_cast<short>(cls + 16);
  const bool moves = cls != oldcls;
  if (moves && (mHoldChains || !mHeldMoves.empty() || !blk->aloneinchain(this, at, oldcls) || mChains[cls].segment))
    return false;
  blk->setentry(count, top);
  ctoxwordC(static_cast<unsigned short>(count | (cls << 11)), blk->b + kHeaderWord);
  recstore::man(this)->writeentry(e);
  if (moves) {
    // Only the chain heads move: the block's own links are empty.
    mChains[oldcls] = filptr{};
    mChains[cls] = blockof(at);
    mChanged = 1;
  }
  off = top;
  return true;
}

int16_t tqslot::putchain(tqtrans* tr, const hptr& src, int32_t len, uchar first, fragtype kind, filptr& result) {
  // A chain of one fragment where the last put left room needs none of
  // nins's search.
  return appendlast(tr, src.address(), len, first, kind, result)
             ? 0
             : nins(tr, src, len, first, result, kind, nullptr, 0, nullptr, nullptr);
}

int16_t tqslot::nins(tqtrans* tr, const hptr& src, int32_t len, uchar first, filptr& result, fragtype kind,
                     filptr* avoid, int32_t zeros, const uchar* prefix, crbtype* cache) {
  kind = normkind(kind);
  result = filptr{};
  const uchar* source = src.address();
  const int32_t plen = prefix ? std::min<int32_t>(prefix[0], 4) : 0;
  // Byte i of the stream to store: zeros (the prefix over their start),
  // then the source.
  auto fill = [&](uchar* out, int32_t from, int32_t n) {
    int32_t i = 0;
    for (; i < n && from + i < zeros; i++) {
      const int32_t p = from + i;
      out[i] = p < plen ? prefix[1 + p] : 0;
    }
    if (i == n) return;
    if (source)
      std::memcpy(out + i, source + (from + i - zeros), static_cast<size_t>(n - i));
    else
      std::memset(out + i, 0, static_cast<size_t>(n - i));
  };
  const short chainbase = kind == kFragRecord ? 0 : 16;
  // The fragments placed so far: the first apart, so that a value of one
  // fragment (most records) needs no list.
  filptr firstwritten{};
  std::vector<filptr> written;
  uchar* prevdata = nullptr;
  short prevptr = 0;  // offset of the previous fragment's next pointer in its block
  int32_t pos = 0;
  int32_t cachepos = 0;

  for (;;) {
    const int32_t remaining = len - pos;
    const bool last = remaining <= kFragLastMax;
    const int32_t d = last ? std::max<int32_t>(remaining, kFragLastMin) : kFragFull;
    const int32_t need = last ? d + 3 : kFullFragLen + 2;
    filptr at;
    uchar* data = nullptr;
    xrecblk* blk = nullptr;
    short k = 0;
    uchar isnew = 0;
    if (last && lastputroom(tr, chainbase, need, avoid, at, data, blk, k)) {
      // The block of the last put still has room.
    } else if (last) {
      // (The chains walked hold every block of their class: moves held go
      // to their chains first.)
      settlechains(tr, nullptr, nullptr);
      for (short c = static_cast<short>((need + 31) / 32); c <= 15 && !data; c++) {
        filptr b = mChains[c + chainbase];
        // Most classes have no block (a table filled in order has one block
        // with room at a time): nothing to walk.
        if (!b.segment) continue;
        // A chain met again is a loop (the blocks are told apart by segment
        // and block); most chains are short, and are checked without
        // allocating.
        walkseen seen;
        while (b.segment && !data) {
          if (seen.again(filptr{b.segment, 0, b.block})) {
            setdatadam(tr, 1, 0);
            break;
          }
          short low, n;
          uchar* bd;
          xrecblk* bb;
          if (!nread(tr, b, low, n, bd, bb) || bb->blockclass() != c + chainbase) {
            setdatadam(tr, 1, 0);
            break;
          }
          const filptr next = recstore::getptr(this, bd + 4);
          if (!(avoid && sameblock(*avoid, b))) {
            if (const short slot = slotwithroom(bb, low, n, need)) {
              at = blockof(b);
              data = bd;
              blk = bb;
              k = slot;
              break;
            }
          }
          b = next;
        }
      }
    }
    if (!data) {
      if (!alloc(tr, at, data)) {
        const short err = tr && tr->geterr() ? tr->geterr() : kErrRecNoBlock;
        if (tr) tr->clearerr();
        if (prevdata) recstore::rel(this, prevdata);
        // The fragments already placed go again: no half chain is left.
        std::vector<fraginfo> frags;
        auto add = [&](const filptr& w) {
          fraginfo f;
          f.at = w;
          frags.push_back(f);
        };
        if (firstwritten.segment) add(firstwritten);
        for (const filptr& w : written) add(w);
        recstore::freefrags(tr, this, frags, 0);
        result = filptr{};
        return err;
      }
      ctoxlongC(mNumber, data);
      if (kind != kFragRecord) ctoxwordC(kValueBlockBit, data + kHeaderWord);
      mChanged = 1;
      mDb->writehead(tr);
      blk = reinterpret_cast<xrecblk*>(data);
      k = 1;
      isnew = 1;
    }
    // The block's entry is found once for the steps of this fragment.
    tqdmanager* man = recstore::man(this);
    blktype* const entry = man->mustentry(data);
    short off;
    tqdmanager::holdentry(entry);
    blk->fragadj(tr, this, at, k, static_cast<short>(last ? d + 1 : kFullFragLen), off, isnew, entry);
    uchar header = static_cast<uchar>(kind);
    if (first && pos == 0) header |= kFragFirstBit;
    if (last) header |= kFragLastBit;
    data[off] = header;
    uchar* p = data + off + 1;
    if (!last) {
      std::memset(p, 0, 4);
      p += 4;
    }
    const int32_t take = last ? remaining : kFragFull;
    fill(p, pos, take);
    if (d > take) std::memset(p + take, 0, static_cast<size_t>(d - take));
    man->writeentry(entry);
    mDataBytes = movedcount(mDataBytes, d);
    mChanged = 1;
    filptr here = at;
    here.offset = k;
    if (!firstwritten.segment)
      firstwritten = here;
    else
      written.push_back(here);
    if (prevdata) {
      recstore::putptr(this, here, prevdata + prevptr);
      recstore::dirty(this, prevdata);
      recstore::rel(this, prevdata);
      prevdata = nullptr;
    } else {
      result = here;
    }
    if (cache) {
      recstore::setcache(cache, cachepos, here);
      cachepos += take;
    }
    if (last) {
      tqdmanager::relentry(entry);
      // The block's class now says the room the fragment left: the next
      // put reads it there.
      const short count = blk->slots();
      mLastPut[chainbase ? 1 : 0] = lastput{blockof(at), mDb->generation(), blk->lowmark(), count, k == count,
                                            data,       man->changes(),    man->forgets()};
      return 0;
    }
    prevdata = data;  // held until its next pointer is written
    prevptr = static_cast<short>(off + 1);
    pos += kFragFull;
  }
}
