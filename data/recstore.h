// What the two files of the record layer of a slot (recstore.cpp,
// recchain.cpp) share: a fragment as a walk meets it, and the block and
// chain bookkeeping (recstore, a friend of tqslot) that both use for
// every record read and written. The fragment and its helpers stay in an
// unnamed namespace, as they were while the layer was one file, so that
// the chain walks taking them inline into their callers in each file.

#pragma once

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

namespace {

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
