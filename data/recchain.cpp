// The record layer of a slot, reading and writing: whole chains, piecewise
// access to stored values, and the single-record operations beneath the
// slot operations.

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

namespace {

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
