// Finding keys in the B-tree index (descending, first and last, the next
// and previous entry) and reading records in index order through it: the
// file held still, stale entries passed over, the walk over a leaf handed
// from step to step, and the record finds that search again.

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
  mAfter.known = false;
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
  // Whether an entry lies before the search key, as the searches of the
  // blocks below tell it.
  const auto before = [&](const uchar* entry) {
    if (nine) return keyorder::ninecompare(flat.head(entry), entry[8], wanthead, wantlast) < 0;
    return (plain ? flat.compare(entry, want) : mKeydef.compare(entry, searchkey, 0, 0)) < 0;
  };
  // The entry the last search ended at in the block it starts from, when
  // that is the finger's: the key usually lies at it or a few entries on.
  short near = -1;
  // The finger's block, found held as this index last read and checked it
  // (fingerholds): it is not looked up again.
  bool held = false;
  {
    const uchar* fd = nullptr;
    short fn = 0;
    const filptr from = fingerblock(fd, fn);
    if (!isnullptr(from) && (before(fd + kEntryStart) || (mFinger.bounded && before(mFinger.below))) &&
        !before(fd + lastoff(fn)) && fingerholds(trans)) {
      near = fromfinger(edge);
      blk = from;
      held = true;
    }
  }
  // Whether this step reads the finger's block (the first, from it).
  bool atfinger = held;
  for (;;) {
    uchar* d = nullptr;
    short n = 0;
    if (held) {
      held = false;
      d = mLast.data;
      n = static_cast<short>(xwordat(d + 4));
      mReadErr = 0;
      if (n <= 0 || n > mEpb) d = nullptr;
    }
    if (!d && !read(trans, blk, d, &n)) return false;
    if (n == 0 && mDepth > 0) {
      // Only the root may be without entries.
      mReadErr = 0;
      return false;
    }
    // Entries below low lie before the key, those from high on do not.
    short low = 0;
    short high = n;
    if (near >= 0 && near < n) {
      // From the entry near on, one step and then steps that double, to
      // the first entry not before the key.
      const auto at = [&](short k) { return d + kEntryStart + k * mEntlen; };
      if (before(at(near))) {
        low = static_cast<short>(near + 1);
        for (short probe = low, step = 1; probe < high; step = static_cast<short>(step * 2)) {
          if (!before(at(probe))) {
            high = probe;
            break;
          }
          low = static_cast<short>(probe + 1);
          probe = static_cast<short>(low + step);
        }
      } else {
        high = near;
      }
    }
    near = -1;
    if (nine) {
      // The commonest key, read as one number and a last byte.
      const uchar* first = d + kEntryStart;
      const int32_t step = mEntlen;
      uint32_t lo = static_cast<uint32_t>(low);
      uint32_t hi = static_cast<uint32_t>(high);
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
      if (atfinger) {
        // Ended in the finger's block: the path above it, the block and
        // what they were checked against stay as kept; only the entry moved.
        mFinger.near = off == -1 ? -1 : static_cast<short>((off - kEntryStart) / mEntlen);
      } else {
        keepfinger(edge);
      }
      noteknown(trans, form, d, n, pos);
      return true;
    }
    atfinger = false;
    if (off != -1 && off != lastoff(n)) edge = false;
    // Every find passes the inner blocks: the pool keeps them longer than
    // the leaves and records it reads once.
    tqdmanager::keepread(d);
    blk = blockof(next);
  }
}

void tqindex::keepfinger(bool edge) {
  mFinger.depth = 0;
  mFinger.bounded = false;
  tqdbase* db = dbase();
  const tqdmanager* man = db ? db->manager() : nullptr;
  if (mDepth < 2 || !man) return;
  const short above = static_cast<short>(mDepth - 1);
  std::copy(mPath, mPath + above, mFinger.path);
  mFinger.last = blockof(mPath[above]);
  const short off = mPath[above].offset;
  mFinger.near = off == -1 ? -1 : static_cast<short>((off - kEntryStart) / mEntlen);
  mFinger.edge = edge;
  mFinger.root = mRoot;
  mFinger.changes = man->changes();
  mFinger.forgets = man->forgets();
  mFinger.generation = db->generation();
  mFinger.depth = above;
}

filptr tqindex::fingerblock(const uchar*& data, short& count) const {
  if (mFinger.depth == 0 || !mLast.data || mLast.block.segment != mFinger.last.segment ||
      mLast.block.block != mFinger.last.block)
    return filptr{};
  // Bytes of a cache entry that may hold another block by now: only
  // looked at, and their count kept inside the block.
  data = mLast.data;
  count = static_cast<short>(xwordat(data + 4));
  if (count <= 0 || count > mEpb) return filptr{};
  return mFinger.last;
}

bool tqindex::fingerholds(tqtrans* trans) {
  tqdbase* db = dbase();
  const tqdmanager* man = db ? db->manager() : nullptr;
  if (!man || mFinger.changes != man->changes() || mFinger.forgets != man->forgets() ||
      mFinger.generation != db->generation() ||
      mFinger.root.segment != mRoot.segment || mFinger.root.block != mRoot.block || trans->geterr()) {
    mFinger.depth = 0;
    return false;
  }
  // The block as this index read it last, or no start from it.
  if (lastheld(trans, db, man, mFinger.last) != 1) {
    mReadErr = 0;
    return false;
  }
  return xlongat(mLast.data) == mNumber;
}

short tqindex::fromfinger(bool& edge) {
  std::copy(mFinger.path, mFinger.path + mFinger.depth, mPath);
  mDepth = mFinger.depth;
  edge = mFinger.edge;
  return mFinger.near;
}

void tqindex::findind(tqtrans* trans, const uchar* searchkey, filptr& pos, uchar*& data) {
  const bool clean = trans->geterr() == 0;
  findind0(trans, searchkey, pos, data);
  if (clean) trans->clearerr();
}

template <typename Walk>
void tqindex::retried(tqtrans* trans, filptr& pos, uchar*& data, Walk walk) {
  indexop op(this, trans);
  short tries = 0;
  if (op.ok)
    for (;;) {
      if (walk()) return;
      if (!tryagain(trans, tries)) break;
    }
  clearpath();
  pos = filptr{};
  data = nullptr;
}

void tqindex::findind0(tqtrans* trans, const uchar* searchkey, filptr& pos, uchar*& data) {
  retried(trans, pos, data, [&] { return descend(trans, searchkey, pos, data); });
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
  retried(trans, pos, data, [&] { return fstlst1(first, trans, pos, data); });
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

bool tqindex::leadbytes() const {
  if (mKeydef.getitemcount() < 2) return false;
  const cdefitem& it = mKeydef.item(1);
  return it.type == dftLong && it.len == kLeadBytes && it.offset == 0 && !it.raw && !it.last && !it.calc && !it.row;
}

void tqindex::noteknown(tqtrans* trans, uchar form, const uchar* d, short n, const filptr& end) {
  const short next = static_cast<short>(end.offset + mEntlen);
  if (end.offset == -1 || next > lastoff(n) || !leadbytes()) return;
  const filptr record = entryptr(form, d, end.offset);
  if (ischild(record) || ischild(entryptr(form, d, next))) return;
  tqdbase* db = dbase();
  const tqdmanager* man = db ? db->manager() : nullptr;
  if (!man) return;
  // Such an item is equal only where its bytes are: the marker and the
  // four bytes of the number.
  static_assert(kLeadBytes == 5);
  const uchar* a = d + end.offset;
  const uchar* b = d + next;
  const bool differs = a[0] != b[0] || xlongat(a + 1) != xlongat(b + 1);
  mAfter = nextknown{true, differs, end, record, trans, man->changes(), man->forgets(), db->generation()};
}

bool tqindex::nextheld(tqtrans* trans, tqdbase* db, const crbtype* row) const {
  const tqdmanager* man = db->manager();
  const filptr& end = mPath[mDepth - 1];
  return mAfter.known && man && mAfter.trans == trans && end.segment == mAfter.end.segment &&
         end.block == mAfter.end.block && end.offset == mAfter.end.offset && sameptr(mAfter.record, row->currpos()) &&
         mAfter.changes == man->changes() && mAfter.forgets == man->forgets() && mAfter.generation == db->generation() &&
         leadbytes();
}

bool tqindex::nextdiffers(tqtrans* trans, const crbtype* row) {
  tqdbase* db = dbase();
  if (!trans || trans->geterr() || !db || !(filesteady(db) || mSteady.held())) return false;
  if (mDepth == 0 || mPath[mDepth - 1].offset == -1 || isnullptr(row->currpos())) return false;
  if (nextheld(trans, db, row)) return mAfter.differs;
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
  if (next > lastoff(n)) return nextleafdiffers(trans, d + lvl.offset);
  if (ischild(entryptr(d, static_cast<short>(next)))) return false;
  return mKeydef.compare(d + lvl.offset, d + next, 1, 0) != 0;
}

bool tqindex::nextleafdiffers(tqtrans* trans, const uchar* entry) {
  // The entry's bytes may leave the cache as the next leaf is read.
  uchar key[kMaxKey];
  std::memcpy(key, entry, static_cast<size_t>(mKeylen));
  filptr saved[kMaxDepth];
  const short depth = mDepth;
  const filptr leaf = blockof(mPath[depth - 1]);
  std::copy(mPath, mPath + depth, saved);
  filptr pos;
  uchar* d = nullptr;
  bool differs = false;
  if (!nxtprvind(1, trans, pos, d)) {
    trans->clearerr();
  } else if (!isnullptr(pos) && d && mDepth == depth && pos.offset == kEntryStart &&
             !(pos.segment == leaf.segment && pos.block == leaf.block)) {
    // Only the first entry of another leaf as deep: a record entry of a
    // block above is left to the step.
    differs = mKeydef.compare(key, d + pos.offset, 1, 0) != 0;
    if (differs) {
      // The leaf's place at the tree's right edge is not known here: no
      // descent from it takes the edge's shortcuts.
      keepfinger(false);
      if (mFinger.depth > 0) {
        std::memcpy(mFinger.below, key, static_cast<size_t>(mKeylen));
        mFinger.bounded = true;
      }
    }
  }
  mDepth = depth;
  std::copy(saved, saved + depth, mPath);
  return differs;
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
      // The entry's key, kept before reading (the block may leave the
      // cache) for a find of the index alone, which compares it.
      uchar entry[kMaxKey];
      const bool atentry = !isnullptr(pos) && pos.offset != -1 && d;
      if (atentry && indexonly) std::memcpy(entry, d + pos.offset, static_cast<size_t>(mKeylen));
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
