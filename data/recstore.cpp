// The record layer of a slot: record blocks, fragment chains, free-space
// chains, whole-chain reads and writes, piecewise access to stored values,
// and the single-record operations beneath the slot operations.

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
// The largest fragment: a last one with 493 data bytes.
constexpr short kMaxFragLen = 1 + kFragLastMax;

inline fragtype normkind(fragtype k) { return k == kFragRecord ? kFragRecord : kFragValue; }

inline bool sameblock(const filptr& a, const filptr& b) {
  return a.segment == b.segment && a.block == b.block;
}

inline filptr blockof(const filptr& p) {
  filptr b = p;
  b.offset = 0;
  return b;
}

// One fragment met on a walk.
struct fraginfo {
  filptr at;          // segment, block and fragment slot number
  short off = 0;      // offset of its header byte in the block
  short len = 0;      // its length
  uchar header = 0;   // its header byte
  filptr next;        // the next fragment (non-last only)
  short dataoff = 0;  // offset of its data in the block
  int32_t datalen = 0;
  // Its block's bytes in the cache as the walk read them: valid only until
  // the next block is read.
  uchar* block = nullptr;
  bool last() const { return (header & kFragLastBit) != 0; }
};

// The fragments of a chain that a read or a change walks: every record read
// walks one, so the vector is kept for the next walk instead of being made
// and freed each time. A walk that starts while another one has the kept
// vector (a walk within a walk) makes a vector of its own. Only touched by
// the stack that holds the execution turn (see threadCritical).
std::vector<fraginfo> sSpareFrags;

struct lentfrags {
  lentfrags() { v.swap(sSpareFrags); }
  ~lentfrags() {
    v.clear();
    if (v.capacity() <= 64) sSpareFrags.swap(v);
  }
  lentfrags(const lentfrags&) = delete;
  lentfrags& operator=(const lentfrags&) = delete;
  std::vector<fraginfo> v;
};

}  // namespace

// The block and chain bookkeeping shared by the record layer; a friend of
// tqslot.
struct recstore {
  static tqdmanager* man(tqslot* s) { return s->mDb->manager(); }

  // Reads a block through the cache; a read that fails clears the error it
  // left (the caller answers for it). A block past the segments as known is
  // looked for again once the header has been read again (another process
  // may have grown the file).
  static bool readraw(tqtrans* tr, tqslot* s, const filptr& p, uchar*& data, bool look = false) {
    data = nullptr;
    // The block read last, while the cache still holds it as a read would
    // find it (a file held by none is not taken on trust: its writers raise
    // no generation until it is looked at). The reader checks its bytes as
    // it checks any block's.
    // A playback due that fails while it settles fails the read, its error
    // kept for the chain's answer.
    tqdbase* db = s->mDb;
    tqslot::inhand& hand = s->mHand;
    const short before = tr ? tr->geterr() : 0;
    const auto failed = [&] {
      if (tr && before == 0) {
        // A file shorter than its header says is damaged; any other
        // failure is the file's refusal, kept for the chain's answer.
        if (tr->geterr() != kErrEndOfFile) s->mReadErr = tr->geterr();
        tr->clearerr();
      }
      return false;
    };
    if (hand.data && db && hand.block == p.block && hand.segment == p.segment && filesteady(db)) {
      if (!db->settleread(tr, s->mReadErr)) {
        hand = tqslot::inhand{};
        return false;
      }
      if (db->stillholds(man(s), hand.data, p.segment, p.block, tr)) {
        data = hand.data;
        return true;
      }
    }
    hand = tqslot::inhand{};
    if (!blockinfile(tr, s->mDb, p.segment, p.block)) return false;
    if (look) {
      tqslot::blockmark& looked = s->mLooked;
      const bool again = looked.segment == p.segment && looked.block == p.block;
      looked = tqslot::blockmark{};
      if (!again) {
        const int copied = man(s)->readcopy(tr, db, p.segment, p.block, s->mLook);
        if (copied < 0) return failed();
        if (copied > 0) {
          looked = tqslot::blockmark{p.segment, p.block, 0};
          data = s->mLook;
          return true;
        }
      }
    }
    void* v = nullptr;
    if (!man(s)->read(tr, s->mDb, p.segment, p.block, v, 0)) return failed();
    data = static_cast<uchar*>(v);
    hand = tqslot::inhand{p.segment, p.block, data};
    return true;
  }

  // The record at p when it is a last fragment of a record's first in the
  // block in hand, as nrdwr's read would take it there: no error pending,
  // the file steady with no playback due, the block still cached as it was
  // read, the slot's own and found sound since. len receives its length.
  // Decided on what is in memory, nothing changed: null leaves the record
  // to the read, which answers for it as ever.
  static const uchar* inhandrecord(const tqtrans* tr, tqslot* s, const filptr& p, int32_t& len) {
    tqdbase* db = s->mDb;
    const tqslot::inhand& hand = s->mHand;
    if ((tr && tr->geterr()) || p.offset < 1 || !hand.data || !db || hand.block != p.block ||
        hand.segment != p.segment || !filesteady(db) || !db->settled())
      return nullptr;
    if (!db->stillholds(man(s), hand.data, p.segment, p.block, tr)) return nullptr;
    uchar* data = hand.data;
    const auto* b = reinterpret_cast<const xrecblk*>(data);
    const short cnt = b->slots();
    if (data[kRecMark] != kRecBlockKind || b->owner() != s->mNumber || s->mNumber <= 0 || cnt > kRecMaxSlots ||
        kRecTable + 2 * cnt > kRecMark || !tqdmanager::readcheckedas(data, -s->mNumber))
      return nullptr;
    fraginfo f;
    if (!fragin(s, p, data, b, cnt, kFragRecord, 1, f) || !f.last()) return nullptr;
    len = f.datalen;
    return data + f.dataoff;
  }

  // Whether readrec reads no record at p for the row without a record
  // lock: a null pointer, or a lock to take. (Without one, simpleread on a
  // steady file holds nothing still.)
  static bool lockedread(const tqtrans* tr, const crbtype* row, const filptr& p) {
    return p.segment == 0 || (tr && tr->prepared() && row->rowkind() == 0);
  }

  static void dirty(tqslot* s, uchar* data) { man(s)->writeblk(data); }
  static void hold(tqslot* s, uchar* data) { man(s)->holdblk(data); }
  static void rel(tqslot* s, uchar* data) { man(s)->relblk(data); }

  static filptr getptr(tqslot* s, const uchar* p) {
    filptr f;
    ctofptrC(s->wideptrs(), p, f);
    return f;
  }
  static void putptr(tqslot* s, const filptr& f, uchar* p) {
    if (f.segment == 0) {
      std::memset(p, 0, 4);
      return;
    }
    cfmfptrC(s->wideptrs(), f, p);
  }

  // Writes the transaction's changed blocks now, so that what follows
  // reaches the disk after them. A failed write leaves its error pending
  // and ends the operation.
  static bool order(tqtrans* tr, tqslot* s) {
    if (tr && tr->geterr()) return false;
    tqslot::orderedwrites++;
    // (Under the transaction's journal its blocks wait for the commit.)
    const bool ok = man(s)->twriteblk(tr && tr->started() ? tr : nullptr, 1);
    if (!ok && tr && !tr->geterr()) tr->seterr(kErrWriteFailed, 1);
    return ok;
  }

  // Reads fragment at (its slot number in the offset field) of a kind;
  // first: 1 the fragment must carry the first bit, 0 it must not.
  static bool readfrag(tqtrans* tr, tqslot* s, const filptr& at, fragtype kind, uchar first, fraginfo& f,
                       uchar*& data, bool look = false) {
    short low, n;
    xrecblk* blk;
    if (at.offset < 1) return false;
    if (!s->nread(tr, at, low, n, data, blk, look)) return false;
    return fragin(s, at, data, blk, n, kind, first, f);
  }

  // The fragment at (at.offset at least 1) of a kind in the block data
  // (blk, n entries) a read has just checked, as readfrag takes it.
  [[gnu::always_inline]] static bool fragin(tqslot* s, const filptr& at, uchar* data, const xrecblk* blk, short n,
                                            fragtype kind, uchar first, fraginfo& f) {
    assert(at.offset >= 1);
    if (at.offset > n) return false;
    const short k = at.offset;
    const short len = blk->fgl(k);
    if (len <= 0) return false;
    const bool valueblock = (blk->word() & kValueBlockBit) != 0;
    if (valueblock != (kind != kFragRecord)) return false;
    f.at = at;
    f.off = blk->entry(k);
    f.len = len;
    f.header = data[f.off];
    if ((f.header & kFragKindMask) != kind) return false;
    if (((f.header & kFragFirstBit) != 0) != (first != 0)) return false;
    // No fragment is longer than a last one of 493 data bytes, and a last
    // one carries at least 4.
    if (len > kMaxFragLen) return false;
    if (f.last()) {
      if (len - 1 < kFragLastMin) return false;
      f.next = filptr{};
      f.dataoff = static_cast<short>(f.off + 1);
      f.datalen = len - 1;
    } else {
      if (len < 5) return false;
      f.next = getptr(s, data + f.off + 1);
      if (f.next.segment == 0) return false;
      f.dataoff = static_cast<short>(f.off + 5);
      f.datalen = len - 5;
    }
    return true;
  }

  // Walks a whole chain from at; false (23) on any broken link or a loop.
  // The fragments read before the break are in out: none when the chain's
  // first fragment is not there (the pointer to it is wrong), some when the
  // chain itself is broken.
  static bool walk(tqtrans* tr, tqslot* s, filptr at, fragtype kind, uchar first, std::vector<fraginfo>& out) {
    out.clear();
    return walkon(tr, s, at, kind, first, out);
  }
  // The walk on from at, after the fragments already in out.
  static bool walkon(tqtrans* tr, tqslot* s, filptr at, fragtype kind, uchar first, std::vector<fraginfo>& out) {
    // A chain that comes back to a fragment it has passed is broken. Most
    // chains have a fragment or two, which are compared directly (a set
    // would cost two allocations for every record read); a long chain
    // keeps a set, so that the walk stays linear.
    constexpr size_t kDirectCheck = 16;
    const auto keyof = [](const filptr& p) {
      return (static_cast<int64_t>(p.segment) << 40) | (static_cast<int64_t>(p.block) << 10) | (p.offset & 0x3FF);
    };
    std::optional<std::unordered_set<int64_t>> seen;
    uchar expect = first;
    for (;;) {
      const int64_t key = keyof(at);
      if (out.size() < kDirectCheck) {
        for (const fraginfo& g : out)
          if (keyof(g.at) == key) return false;
      } else {
        if (!seen) {
          seen.emplace();
          for (const fraginfo& g : out) seen->insert(keyof(g.at));
        }
        if (!seen->insert(key).second) return false;
      }
      fraginfo f;
      uchar* data;
      if (!readfrag(tr, s, at, kind, expect, f, data)) return false;
      f.block = data;
      out.push_back(f);
      if (f.last()) return true;
      at = f.next;
      expect = 0;
    }
  }

  // Frees fragments of a chain (their data bytes off the count).
  // A chain of one fragment that a walk has just read whole (most records)
  // is in the block the walk read last, still in the cache and checked:
  // it is freed there without reading the block again.
  static void freefrags(tqtrans* tr, tqslot* s, const std::vector<fraginfo>& frags, size_t from) {
    const bool walked = frags.size() == 1 && frags[0].last() && frags[0].block;
    for (size_t i = from; i < frags.size(); i++) {
      uchar* data = frags[i].block;
      if (!walked) {
        short low, n;
        xrecblk* blk;
        if (!s->nread(tr, frags[i].at, low, n, data, blk)) continue;
      }
      freefrag(tr, s, frags[i].at, data);
    }
  }
  // Frees the fragment at of the block data, checked by the read that has
  // just read it.
  static void freefrag(tqtrans* tr, tqslot* s, const filptr& at, uchar* data) {
    auto* blk = reinterpret_cast<xrecblk*>(data);
    if (at.offset > blk->slots()) return;
    const int32_t len = blk->fgl(at.offset);
    if (len <= 0) return;
    const int32_t datalen = (data[blk->entry(at.offset)] & kFragLastBit) ? len - 1 : len - 5;
    short off;
    blk->fragadj(tr, s, at, at.offset, 0, off, 0);
    s->mDataBytes = movedcount(s->mDataBytes, -int64_t{std::max<int32_t>(datalen, 0)});
    s->mChanged = 1;
  }

  // Rewrites fragment f in place with a new header, next pointer and data
  // (the fragment is resized to fit); false when its block cannot be read.
  // A caller that has just read f's block (and no block since) passes its
  // bytes in read, which spares reading and checking it again.
  static bool rewrite(tqtrans* tr, tqslot* s, const fraginfo& f, uchar header, const filptr& next,
                      const uchar* bytes, int32_t n, uchar* read = nullptr) {
    short low, cnt;
    uchar* data = read;
    xrecblk* blk = reinterpret_cast<xrecblk*>(read);
    if (!read && !s->nread(tr, f.at, low, cnt, data, blk)) return false;
    const bool last = (header & kFragLastBit) != 0;
    const int32_t d = last ? std::max<int32_t>(n, kFragLastMin) : n;
    const short newlen = static_cast<short>(d + (last ? 1 : 5));
    short off;
    hold(s, data);
    blk->fragadj(tr, s, f.at, f.at.offset, newlen, off, 0);
    data[off] = header;
    uchar* p = data + off + 1;
    if (!last) {
      putptr(s, next, p);
      p += 4;
    }
    if (n > 0) std::memcpy(p, bytes, static_cast<size_t>(n));
    if (d > n) std::memset(p + n, 0, static_cast<size_t>(d - n));
    dirty(s, data);
    rel(s, data);
    s->mDataBytes = movedcount(s->mDataBytes, int64_t{d} - f.datalen);
    s->mChanged = 1;
    return true;
  }

  // The free bytes of a fragment's block; read as for rewrite.
  static short freeof(tqtrans* tr, tqslot* s, const filptr& at, const uchar* read = nullptr) {
    if (read) {
      const auto* blk = reinterpret_cast<const xrecblk*>(read);
      return static_cast<short>(blk->lowmark() - 2 * blk->slots() - kRecTable);
    }
    short low, n;
    uchar* data;
    xrecblk* blk;
    if (!s->nread(tr, at, low, n, data, blk)) return -1;
    return static_cast<short>(low - 2 * n - kRecTable);
  }

  // The answer to a chain that cannot be read whole, once it is known to be
  // broken (on a shared file, after a second look under the data lock): the
  // slot's data is marked damaged when the file was held still when the
  // chain was read (otherwise the break may be a rewrite by another process
  // that the reader's row has not seen), 1264 is recorded and 23 answered.
  static int16_t broken(tqtrans* tr, tqslot* s, bool wassteady) {
    // A block that could not be read is that error: nothing is marked.
    if (s->mReadErr) {
      if (tr) tr->seterr(s->mReadErr, 0);
      return kRecBroken;
    }
    if (wassteady) s->setdatadam(tr, 1, 0);
    if (tr) tr->seterr(kErrRecordBroken, 0);
    return kRecBroken;
  }

  // Refuses a change of a read-only data file: 1593, recorded.
  static bool refused(tqtrans* tr, tqslot* s) { return refusechange(s->dbase(), tr); }

  // Updates a row's position cache of a stored value.
  static void setcache(crbtype* row, int32_t pos, const filptr& part) {
    if (row) row->setlastblob(pos, part);
  }
};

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

// ---------------------------------------------------------------------------
// Whole chains

[[gnu::hot]] int16_t tqslot::nrdwr(fpmode mode, tqtrans* tr, crbtype* row, filptr& at, fragtype kind, int32_t from, uchar first,
                      handle* h) {
  if (tr && tr->geterr()) return kRecPending;
  if (mode != kFpRead && recstore::refused(tr, this)) return kErrSlotReadOnly;
  mReadErr = 0;
  kind = normkind(kind);
  // The source of an insert or update.
  hptr src;
  int32_t srclen = 0;
  if (mode == kFpNew || mode == kFpRewrite) {
    if (h) {
      src.han = h->phan();
      src.offset = 0;
      srclen = h->used();
    } else if (row) {
      row->getrec(src, srclen);
    }
    from = std::clamp<int32_t>(from, 0, srclen);
    src.offset += from;
    srclen -= from;
  }
  if (mode == kFpNew) {
    const int16_t err = putchain(tr, src, srclen, first, kind, at);
    if (!err && mRowWrite && kind != kFragRecord) mWroteValues = 1;
    return err;
  }
  if (mRowWrite && kind != kFragRecord && (mode == kFpRewrite || mode == kFpDelete)) {
    // A stored value of a row whose record is being rewritten or deleted:
    // the old chain stays until the record no longer points at it; a new
    // value gets a chain of its own (the row stores its new pointer).
    if (mRowWrite == kRowInsert) {
      // Another record's chain: never changed or freed for the new record.
      if (mode == kFpDelete) return 0;
      filptr fresh;
      const int16_t err = nins(tr, src, srclen, first, fresh, kind, nullptr, 0, nullptr, nullptr);
      if (err) return err;
      mWroteValues = 1;
      at = fresh;
      return 0;
    }
    std::vector<fraginfo> old;
    if (!recstore::walk(tr, this, at, kind, first, old)) return kRecBroken;
    if (mode == kFpRewrite) {
      filptr fresh;
      const int16_t err = nins(tr, src, srclen, first, fresh, kind, nullptr, 0, nullptr, nullptr);
      if (err) return err;
      mWroteValues = 1;
      mDeferred.push_back(at);
      at = fresh;
    } else {
      mDeferred.push_back(at);
    }
    return 0;
  }

  // A delete takes its first fragment once: a last one is the whole chain
  // (most records), freed in the block it was read from without a list of
  // fragments; the walk goes on from any other.
  if (mode == kFpDelete) {
    fraginfo one;
    uchar* data;
    if (!recstore::readfrag(tr, this, at, kind, first, one, data))
      return mReadErr ? recstore::broken(tr, this, false) : kRecBroken;
    if (one.last()) {
      recstore::freefrag(tr, this, at, data);
      return 0;
    }
    lentfrags lent;
    std::vector<fraginfo>& frags = lent.v;
    frags.clear();
    one.block = data;
    frags.push_back(one);
    const bool whole = recstore::walkon(tr, this, one.next, kind, 0, frags);
    if (!whole && mReadErr) return recstore::broken(tr, this, false);
    recstore::freefrags(tr, this, frags, 0);
    return whole ? 0 : kRecBroken;
  }

  // A read's fragment goes into the row, or into the handle done bytes on;
  // the handle first takes the whole chain's length.
  auto deliver = [&](const fraginfo& f, const uchar* data, int32_t done) -> int16_t {
    const uchar* p = data + f.dataoff;
    if (h) {
      std::memcpy(h->data() + done, p, static_cast<size_t>(f.datalen));
    } else if (row) {
      if (!row->setrec(p, f.datalen, done > 0 ? 1 : 0)) return kErrRecNoMemory;
    }
    return 0;
  };
  auto sizefor = [&](int32_t total) -> bool {
    if (!h) return true;
    if (h->size() < total && !h->alloc(total + 100)) return false;
    h->setused(0);
    return true;
  };

  // A read takes its first fragment once: a last one is the whole chain,
  // read from its block without a list of fragments (nor the kept one lent
  // for it); the walk goes on from any other. Its block is only looked at
  // (a chain of more fragments reads them all again below).
  fraginfo one;
  uchar* onedata = nullptr;
  bool onewhole = false;
  if (mode == kFpRead) {
    onewhole = recstore::readfrag(tr, this, at, kind, first, one, onedata, true);
    if (onewhole && one.last()) {
      if (!sizefor(one.datalen)) return kErrRecNoMemory;
      const int16_t err = deliver(one, onedata, 0);
      if (err) return err;
      if (h) h->setused(one.datalen);
      return 0;
    }
  }
  lentfrags lent;
  std::vector<fraginfo>& frags = lent.v;
  bool whole;
  if (mode == kFpRead) {
    frags.clear();
    whole = onewhole;
    if (whole) {
      one.block = onedata;
      frags.push_back(one);
      whole = recstore::walkon(tr, this, one.next, kind, 0, frags);
    }
  } else {
    whole = recstore::walk(tr, this, at, kind, first, frags);
  }
  // A block that could not be read is that error, whatever the chain
  // would have been.
  if (!whole && mReadErr) return recstore::broken(tr, this, false);

  // A read of a chain that is not whole: a record whose first fragment is
  // not there is no record (23: the pointer that led here answers for it);
  // any other break is looked at again with the file held still, and is
  // damage when it stays (23, with 1264 recorded).
  steadyview view;
  const bool wassteady = filesteady(mDb);
  if (!whole && mode == kFpRead && !(kind == kFragRecord && frags.empty()) && !wassteady) {
    if (!view.take(tr, mDb)) return kRecPending;
    whole = recstore::walk(tr, this, at, kind, first, frags);
  }
  if (!whole && mode == kFpRead && !(kind == kFragRecord && frags.empty()))
    return recstore::broken(tr, this, wassteady);
  if (!whole) return kRecBroken;

  if (mode == kFpRead) {
    int32_t total = 0;
    for (const fraginfo& f : frags) total += f.datalen;
    if (!sizefor(total)) return kErrRecNoMemory;
    int32_t done = 0;
    for (const fraginfo& f : frags) {
      // A chain of one fragment is in the block the walk read last, and no
      // block has been read since: it is read from there.
      const uchar* data = frags.size() == 1 ? f.block : nullptr;
      if (!data) {
        short low, n;
        uchar* bytes;
        xrecblk* blk;
        if (!nread(tr, f.at, low, n, bytes, blk)) return mReadErr ? recstore::broken(tr, this, false) : kRecBroken;
        data = bytes;
      }
      const int16_t err = deliver(f, data, done);
      if (err) return err;
      done += f.datalen;
    }
    if (h) h->setused(done);
    return 0;
  }

  if (mode != kFpRewrite) return kRecBroken;

  // Update. The first fragment stays where it is; what does not fit it goes
  // to a new continuation written before the first fragment points at it,
  // and the old continuation is let go after that.
  const uchar* bytes = src.address();
  const fraginfo& f1 = frags[0];
  // A chain of one fragment (most records): its block is the last the walk
  // read, still in the cache and checked.
  uchar* const read1 = frags.size() == 1 ? f1.block : nullptr;
  const short free1 = recstore::freeof(tr, this, f1.at, read1);
  if (free1 < 0) return kRecBroken;
  const uchar hdrbase = static_cast<uchar>(kind | (f1.header & kFragFirstBit));
  const int32_t room = std::min<int32_t>(f1.len + free1, kMaxFragLen);
  if (srclen <= kFragLastMax && std::max<int32_t>(srclen, kFragLastMin) + 1 <= room) {
    // The record fits its first fragment.
    if (!recstore::rewrite(tr, this, f1, static_cast<uchar>(hdrbase | kFragLastBit), filptr{}, bytes, srclen,
                           read1))
      return kRecBroken;
    if (frags.size() > 1) {
      if (!recstore::order(tr, this)) return kRecPending;
      recstore::freefrags(tr, this, frags, 1);
    }
    return 0;
  }
  // The first fragment carries as much as its block allows (a non-last
  // fragment keeps its size).
  const int32_t d1 = f1.last() ? room - 5 : f1.datalen;
  // Unchanged continuation: only the first fragment is rewritten.
  if (!f1.last() && frags.size() > 1) {
    int32_t p = d1;
    bool same = true;
    for (size_t i = 1; i < frags.size() && same; i++) {
      short low, n;
      uchar* data;
      xrecblk* blk;
      if (!nread(tr, frags[i].at, low, n, data, blk)) return kRecBroken;
      if (p + frags[i].datalen > srclen) {
        // The old last fragment may be padded: the source must end in it.
        const int32_t rest = srclen - p;
        same = frags[i].last() && rest >= 0 && frags[i].datalen == std::max<int32_t>(rest, kFragLastMin) &&
               std::memcmp(data + frags[i].dataoff, bytes + p, static_cast<size_t>(rest)) == 0;
        for (int32_t j = rest; same && j < frags[i].datalen; j++) same = data[frags[i].dataoff + j] == 0;
        p = srclen;
      } else {
        same = std::memcmp(data + frags[i].dataoff, bytes + p, static_cast<size_t>(frags[i].datalen)) == 0;
        p += frags[i].datalen;
      }
    }
    if (same && p == srclen) {
      if (!recstore::rewrite(tr, this, f1, hdrbase, f1.next, bytes, d1)) return kRecBroken;
      return 0;
    }
  }
  hptr rest = src;
  rest.offset += d1;
  filptr cont;
  filptr avoid = blockof(f1.at);
  const int16_t err = nins(tr, rest, srclen - d1, 0, cont, kind, &avoid, 0, nullptr, nullptr);
  if (err) return err;
  if (!recstore::order(tr, this)) return kRecPending;
  if (!recstore::rewrite(tr, this, f1, hdrbase, cont, bytes, d1)) return kRecBroken;
  if (frags.size() > 1) {
    if (!recstore::order(tr, this)) return kRecPending;
    recstore::freefrags(tr, this, frags, 1);
  }
  return 0;
}

int16_t tqslot::disklen(tqtrans* tr, filptr at, int32_t& len) {
  len = 0;
  if (tr && tr->geterr()) return kRecPending;
  std::vector<fraginfo> frags;
  if (!recstore::walk(tr, this, at, kFragValue, 0, frags)) return kRecBroken;
  for (const fraginfo& f : frags) len += f.datalen;
  return 0;
}

// ---------------------------------------------------------------------------
// Piecewise access to stored values

int16_t tqslot::nrdwrBlob(fpmode mode, tqtrans* tr, crbtype* row, filptr& at, handle* h, int32_t pos, int32_t len,
                          uchar mid, uchar cut) {
  if (tr && tr->geterr()) return kRecPending;
  if (mode != kFpRead && recstore::refused(tr, this)) return kErrSlotReadOnly;
  mReadErr = 0;
  pos = std::max<int32_t>(pos, 0);
  if (mode == kFpNew) {
    hptr src;
    int32_t n = 0;
    if (h) {
      src.han = h->phan();
      n = h->used();
    }
    if (row) recstore::setcache(row, 0, filptr{});
    return nins(tr, src, pos + n, 0, at, kFragValue, nullptr, pos, nullptr, row);
  }
  if (mode == kFpDelete) {
    std::vector<fraginfo> frags;
    const bool whole = recstore::walk(tr, this, at, kFragValue, 0, frags);
    recstore::freefrags(tr, this, frags, 0);
    return whole ? 0 : kRecBroken;
  }

  // The walk starts at the given fragment; pos counts from its data. The
  // row's position cache keeps the value offset at which the fragment last
  // visited begins: it restarts at 0 on a walk from the chain's first
  // fragment, and goes on from the cached offset for a walk from the
  // middle (the cached fragment).
  const int32_t cachebase = mid && row ? row->lastblobpos() : 0;
  int32_t base = 0;
  filptr cur = at;
  std::unordered_set<int64_t> seen;
  auto visit = [&](const filptr& p, fraginfo& f, uchar*& data) {
    const int64_t key = (static_cast<int64_t>(p.segment) << 40) | (static_cast<int64_t>(p.block) << 10) |
                        (p.offset & 0x3FF);
    if (!seen.insert(key).second) return false;
    if (!recstore::readfrag(tr, this, p, kFragValue, 0, f, data)) return false;
    if (row) recstore::setcache(row, cachebase + base, p);
    return true;
  };

  if (mode == kFpRead) {
    int32_t want = std::max<int32_t>(len, 0);
    int32_t got = 0;
    if (h) {
      if (h->size() < want && !h->alloc(want + 100)) return kErrRecNoMemory;
      h->setused(0);
    }
    // A break is looked at again with the file held still, from the start.
    const bool wassteady = filesteady(mDb);
    steadyview view;
    const int32_t startpos = pos;
    for (;;) {
      fraginfo f;
      uchar* data;
      if (!visit(cur, f, data)) {
        if (wassteady || view.held()) return recstore::broken(tr, this, wassteady);
        if (!view.take(tr, mDb)) return kRecPending;
        seen.clear();
        base = 0;
        cur = at;
        pos = startpos;
        got = 0;
        if (h) h->setused(0);
        continue;
      }
      const int32_t end = base + f.datalen;
      if (pos < end && got < want) {
        const int32_t from = std::max<int32_t>(pos, base) - base;
        const int32_t n = std::min<int32_t>(f.datalen - from, want - got);
        if (h) std::memcpy(h->data() + got, data + f.dataoff + from, static_cast<size_t>(n));
        got += n;
        pos += n;
      }
      if (h) h->setused(got);
      if (got >= want) return kRecReadAll;
      if (f.last()) return 0;
      base = end;
      cur = f.next;
    }
  }

  if (mode != kFpRewrite) return kRecBroken;

  // Write: the handle's bytes go to [pos, pos + n); with cut the value ends
  // after them. Bytes inside the value are overwritten in place; growth past
  // the value's end puts the new continuation on disk before the old last
  // fragment points at it.
  const uchar* bytes = h ? h->data() : nullptr;
  const int32_t n = h ? h->used() : 0;
  const int32_t wend = pos + n;
  for (;;) {
    fraginfo f;
    uchar* data;
    if (!visit(cur, f, data)) return kRecBroken;
    const int32_t end = base + f.datalen;
    // Bytes of the write inside this fragment.
    if (pos < end && wend > base && n > 0) {
      const int32_t a = std::max<int32_t>(pos, base);
      const int32_t b = std::min<int32_t>(wend, end);
      if (b > a) {
        std::memcpy(data + f.dataoff + (a - base), bytes + (a - pos), static_cast<size_t>(b - a));
        recstore::dirty(this, data);
      }
    }
    if (cut && wend <= end && (wend > base || base == 0)) {
      // The value ends in this fragment.
      const int32_t keep = wend - base;
      if (!f.last() || keep != f.datalen) {
        std::vector<uchar> mine(data + f.dataoff, data + f.dataoff + std::max<int32_t>(keep, 0));
        const filptr oldnext = f.next;
        const bool waslast = f.last();
        if (!recstore::rewrite(tr, this, f, static_cast<uchar>(kFragValue | kFragLastBit), filptr{}, mine.data(),
                               keep))
          return kRecBroken;
        if (!waslast) {
          if (!recstore::order(tr, this)) return kRecPending;
          filptr restat = oldnext;
          std::vector<fraginfo> rest;
          const bool whole = recstore::walk(tr, this, restat, kFragValue, 0, rest);
          recstore::freefrags(tr, this, rest, 0);
          if (!whole) return kRecBroken;
        }
      }
      return 0;
    }
    if (!f.last()) {
      if (!cut && wend <= end) return 0;
      base = end;
      cur = f.next;
      continue;
    }
    // The last fragment, and the write reaches past it (or fills a gap).
    if (wend <= end) return 0;
    // The fragment's new content from its start to the write's end.
    std::vector<uchar> tail(static_cast<size_t>(wend - base), 0);
    std::memcpy(tail.data(), data + f.dataoff, static_cast<size_t>(f.datalen));
    if (n > 0) {
      const int32_t a = std::max<int32_t>(pos, base);
      std::memcpy(tail.data() + (a - base), bytes + (a - pos), static_cast<size_t>(wend - a));
    }
    const short free = recstore::freeof(tr, this, f.at);
    if (free < 0) return kRecBroken;
    const int32_t room = std::min<int32_t>(f.len + free, kMaxFragLen);
    const int32_t total = static_cast<int32_t>(tail.size());
    if (total <= kFragLastMax && total + 1 <= room) {
      if (!recstore::rewrite(tr, this, f, static_cast<uchar>(kFragValue | kFragLastBit), filptr{}, tail.data(),
                             total))
        return kRecBroken;
      return 0;
    }
    const int32_t keep = room - 5;
    handle more;
    if (!more.alloc(total - keep)) return kErrRecNoMemory;
    std::memcpy(more.data(), tail.data() + keep, static_cast<size_t>(total - keep));
    hptr src;
    src.han = more.phan();
    filptr cont;
    filptr avoid = blockof(f.at);
    const int16_t err = nins(tr, src, total - keep, 0, cont, kFragValue, &avoid, 0, nullptr, nullptr);
    more.alloc(0);
    if (err) return err;
    if (!recstore::order(tr, this)) return kRecPending;
    if (!recstore::rewrite(tr, this, f, kFragValue, cont, tail.data(), keep)) return kRecBroken;
    return 0;
  }
}

// ---------------------------------------------------------------------------
// Single records

bool tqslot::freedeferred(tqtrans* tr) {
  if (mDeferred.empty()) return true;
  // The record that no longer points at these chains is on disk first.
  const bool ok = recstore::order(tr, this);
  if (ok) {
    for (filptr& at : mDeferred) {
      std::vector<fraginfo> frags;
      recstore::walk(tr, this, at, kFragValue, 0, frags);
      recstore::freefrags(tr, this, frags, 0);
    }
  }
  mDeferred.clear();
  return ok;
}

[[gnu::hot]] int16_t tqslot::simpleread(tqtrans* tr, crbtype* row, const filptr& at) {
  // A shared file that nothing of this process holds still may have been
  // committed by another process since its blocks were cached, or be in
  // the middle of a commit's write-out: the read holds it still, as a find
  // does (the data lock, under which the write count is looked at). A
  // record the row holds locked needs no hold: nobody else changes it, and
  // the lock's taking looked at the count (it reads on while another user
  // holds the data lock). A transaction that locks records gives the data
  // lock up with the read: it may wait for another record lock later,
  // whose holder may be waiting for the data lock.
  steadyview view;
  if (tr && !filesteady(mDb) && !holdslock(row, at) && !view.take(tr, mDb)) {
    row->recset(0);
    return kRecPending;
  }
  filptr p = at;
  const int16_t err = nrdwr(kFpRead, tr, row, p, kFragRecord, 0, 1, nullptr);
  if (err) {
    row->recset(0);
    if (err == kErrRecNoMemory) merror();
    return err;
  }
  row->setcurrpos(at);
  row->recset(1);
  // Held still for this read only, the file may move on before the row's
  // values stored apart are read: they are read while it is held.
  if (view.held()) row->decodeapart();
  return 0;
}

const uchar* tqslot::inhandbytes(tqtrans* tr, const crbtype* row, const filptr& at, int32_t& len, uchar*& block,
                                 bool read) {
  if (recstore::lockedread(tr, row, at)) return nullptr;
  const uchar* one = recstore::inhandrecord(tr, this, at, len);
  if (!one && read && at.offset >= 1 && !(tr && tr->geterr()) &&
      (mHand.segment != at.segment || mHand.block != at.block)) {
    // The record's block read as the record's read reads it, into the
    // cache (as a walk's reads of its second record do): the block in
    // hand then. A read that fails leaves the record to its read, which
    // meets the failure again and answers for it.
    const short was = mReadErr;
    short low = 0, n = 0;
    uchar* data = nullptr;
    xrecblk* blk = nullptr;
    if (nread(tr, at, low, n, data, blk, false)) {
      one = recstore::inhandrecord(tr, this, at, len);
    } else {
      mReadErr = was;
      if (tr) tr->clearerr();
    }
  }
  if (one) block = mHand.data;
  return one;
}

bool tqslot::readinhand(tqtrans* tr, crbtype* row, const filptr& at, int16_t& err) {
  if (recstore::lockedread(tr, row, at)) return false;
  int32_t len = 0;
  const uchar* one = recstore::inhandrecord(tr, this, at, len);
  if (!one) return false;
  mReadErr = 0;
  row->setcurrpos(at);
  if (!row->setrec(one, len, 0)) {
    row->recset(0);
    merror();
    err = kErrRecNoMemory;
    return true;
  }
  row->recset(1);
  err = 0;
  return true;
}

[[gnu::hot]] int16_t tqslot::readrec(tqtrans* tr, crbtype* row, const filptr& at, uchar wait) {
  if (at.segment == 0) {
    row->recset(0);
    return 0;
  }
  int16_t inhand = 0;
  if (readinhand(tr, row, at, inhand)) return inhand;
  row->setcurrpos(at);
  if (tr && tr->prepared() && row->rowkind() == 0) {
    const filptr& held = row->lockedpos();
    const bool holds = row->lockowner() && held.segment == at.segment && held.block == at.block &&
                       held.offset == at.offset;
    // Once the lock is had, another process may just have committed a
    // change of the record (it held the lock until then): the cached
    // blocks are made stale when the write count says so, and the record
    // is read as it is now, values stored apart included.
    if (!holds && !row->reclock(tr, wait, 1, 0)) {
      row->recset(0);
      return kRecPending;
    }
  }
  const int16_t err = simpleread(tr, row, at);
  if (err) row->recset(0);
  return err;
}

short tqslot::sievedout(tqtrans* tr, const sievedrun& run, const recordsieve& sieve, bool& kept) {
  kept = false;
  // The row's checks, made once: nothing the pass does changes the row.
  const int16_t* const sizes = sieve.row ? sieve.row->numberwalk(sieve.field) : nullptr;
  if (!sizes) return run.first;
  sievedblock taken;
  short off = run.first;
  for (; off <= run.last; off = static_cast<short>(off + run.step)) {
    const uchar* const entry = run.leaf + off;
    filptr at;
    ctofptrC(run.form, entry + run.keylen, at);
    if (at.offset == run.child || at.offset < 1) break;
    // The block the pass took for an entry before this one, and nothing
    // read or changed since: its checks, the guards and the read's error
    // cleared stand.
    if (!taken.data || at.block != taken.block || at.segment != taken.segment) {
      if (!sievedtake(tr, at, sieve, taken)) break;
    }
    // The first fragment as nrdwr's read takes it: a last one is the record.
    fraginfo one;
    if (!recstore::fragin(this, at, taken.data, taken.blk, taken.n, kFragRecord, 1, one) || !one.last()) break;
    const uchar* const r = taken.data + one.dataoff;
    const int32_t n = one.datalen;
    // The entry's record, by the number the row's read would check.
    int32_t number = 0;
    if (!crbtype::seqnumberin(r, n, number)) break;
    int32_t x = 0;
    if (number != xlongat(entry) || !crbitem::numberat(sizes, r, n, sieve.field, x)) break;
    if (!sieve.refused(x)) {
      // A tally counts the record kept and passes over it too.
      if (sieve.tally) {
        ++sieve.tally->counted;
        continue;
      }
      kept = true;
      break;
    }
  }
  return off;
}

[[gnu::noinline]] bool tqslot::sievedtake(tqtrans* tr, const filptr& at, const recordsieve& sieve, sievedblock& taken) {
  taken = sievedblock{};
  // Where readrec would lock the record, hold the file still for the
  // read, or answer an error pending, it reads.
  const crbtype* const row = sieve.row;
  if (!row || !tr || tr->geterr() || recstore::lockedread(tr, row, at) || !filesteady(mDb)) return false;
  // The block as nrdwr's read takes it (readfrag).
  mReadErr = 0;
  short low = 0, n = 0;
  uchar* data = nullptr;
  xrecblk* blk = nullptr;
  if (!nread(tr, at, low, n, data, blk, true)) return false;
  taken = sievedblock{at.segment, at.block, data, blk, n};
  return true;
}

bool tqslot::sweepready(tqtrans* tr) {
  // (Each deleet reads them, at no cost once the transaction has.)
  return tr && !tr->geterr() && tr->started() && !isReadOnly() && !mDb->ismultiuser() && filesteady(mDb) &&
         mDb->readhead(tr, 0, 0) && readslot(tr, 0, 0);
}

bool tqslot::sweptout(tqtrans* tr, const filptr& at, int32_t seq) {
  if (!tr || tr->geterr() || at.offset < 1 || mRowWrite != kRowNone || !mDeferred.empty()) return false;
  // The block as the delete's walk of the chain reads it: through the
  // cache (a look's copy is read in), the block in hand then.
  mReadErr = 0;
  short low = 0, n = 0;
  uchar* data = nullptr;
  xrecblk* blk = nullptr;
  if (!nread(tr, at, low, n, data, blk, false)) {
    mReadErr = 0;
    return false;
  }
  fraginfo one;
  int32_t number = 0;
  if (!recstore::fragin(this, at, data, blk, n, kFragRecord, 1, one) || !one.last() ||
      !crbtype::seqnumberin(data + one.dataoff, one.datalen, number) || number != seq ||
      !crbtype::storesnothingapart(data + one.dataoff, one.datalen))
    return false;
  // As deleet, then nrdwr, delete a record of one fragment.
  ++mEdits;
  prefetchlinks(at);
  recstore::freefrag(tr, this, at, data);
  mRecords = movedcount(mRecords, -1);
  return true;
}

int16_t tqslot::simpleinsert(tqtrans* tr, crbtype* row, int32_t seq) {
  if (recstore::refused(tr, this)) return kErrSlotReadOnly;
  ++mEdits;
  if (seq == 0) {
    // Records are numbered 1 to 2^31 - 1: a counter at the last number, or
    // below 0 (a damaged slot record), has no number left to give.
    if (mLastSeq < 0 || mLastSeq == INT32_MAX) return kErrSlotRecord;
    seq = ++mLastSeq;
  }
  row->putsfval(-1, seq);
  // The row's stored values get chains of their own, on the disk before
  // the record that points at them.
  mRowWrite = kRowInsert;
  mWroteValues = 0;
  const int32_t total = row->recunset(1, 1);
  mRowWrite = kRowNone;
  if (mWroteValues && !recstore::order(tr, this)) return kRecPending;
  row->setcurrpos(filptr{});
  row->sethasrecord(0);
  filptr at;
  const int16_t err = nrdwr(kFpNew, tr, row, at, kFragRecord, 0, 1, nullptr);
  if (err) return err;
  if (mRecords == 0 || total > mLongest) mLongest = total;
  mRecords = movedcount(mRecords, 1);
  mChanged = 1;
  row->setcurrpos(at);
  row->recset(1);
  return 0;
}

int16_t tqslot::simpleupdate(tqtrans* tr, crbtype* row, uchar upkeep) {
  if (recstore::refused(tr, this)) return kErrSlotReadOnly;
  ++mEdits;
  row->putsfval(-1, row->seqno());
  // The row's stored values are written first, to new chains; they reach
  // the disk before the record points at them.
  mRowWrite = kRowUpdate;
  mWroteValues = 0;
  mDeferred.clear();
  const int32_t total = row->recunset(1, 1);
  mRowWrite = kRowNone;
  if (mWroteValues && !recstore::order(tr, this)) return kRecPending;
  // The keys that change (the record keeps its file pointer).
  struct keychange {
    crbind* ib;
    uchar key[crbind::kKeyMax];
  };
  std::vector<keychange> changes;
  if (upkeep) {
    for (crbind* ib = row->indexes(); ib; ib = ib->next) {
      tqindex* ix = ib->index;
      if (!ix || ix->dropped()) continue;
      keychange c{ib, {}};
      ix->key().loadbuf(row, c.key, 0, 0);
      // A key of the same bytes is the same key; the items are compared
      // only when the bytes differ (a key may equal one of other bytes).
      const size_t n = static_cast<size_t>(std::min<int32_t>(ix->keylen(), crbind::kKeyMax));
      const uchar* was = row->keyof(ib);
      if (std::memcmp(c.key, was, n) != 0 && ix->key().compare(c.key, was, 0, 0) != 0) changes.push_back(c);
    }
  }
  filptr at = row->currpos();
  // The new entries are on the disk before the record changes, and the old
  // ones go only once it has: whatever step fails (or wherever the program
  // stops), the record is found under its key, at worst beside an entry
  // whose key no longer matches it (finds compare the key). A failure is the
  // caller's error.
  int16_t err = 0;
  for (keychange& c : changes) {
    err = c.ib->index->insertind(tr, c.key, at);
    if (err) {
      if (tr && !tr->geterr()) tr->seterr(err, 0);
      return tr && tr->geterr() ? tr->geterr() : err;
    }
  }
  if (!changes.empty() && !recstore::order(tr, this)) return kRecPending;
  err = nrdwr(kFpRewrite, tr, row, at, kFragRecord, 0, 1, nullptr);
  if (err) {
    if (err == kRecBroken) err = kErrRecUpdate;
    if (tr) tr->seterr(err, 1);
    return err;
  }
  if (total > mLongest) {
    mLongest = total;
    mChanged = 1;
  }
  if (!freedeferred(tr)) return kRecPending;
  if (!changes.empty() && !recstore::order(tr, this)) return kRecPending;
  for (keychange& c : changes) {
    // An old entry that is not there is already gone: no failure.
    err = c.ib->index->deleteind(tr, c.ib->key, at);
    if (err == kRecBroken) err = 0;
    if (err) {
      if (tr && !tr->geterr()) tr->seterr(err, 0);
      return tr && tr->geterr() ? tr->geterr() : err;
    }
    std::memcpy(c.ib->key, c.key, sizeof(c.key));
  }
  row->setaltered(0);
  return 0;
}
