// The unique-lock table (tqunqlocks): loading it from and saving it to its
// chain of blocks in the data file, and setting and clearing a record's lock.

#include "data/unqlocks.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/iface/appsvc.h"
#include "data/dbase.h"
#include "data/dfengine.h"
#include "data/dmanager.h"
#include "data/journal.h"
#include "platform/locale.h"
#include "platform/qfile.h"
#include "platform/zmdsfile.h"

namespace {

constexpr int16_t kErrLocked = 1028;
constexpr int16_t kErrNoMemory = 1109;
constexpr int16_t kErrChainShort = 1284;
constexpr int32_t kMsgGiveUp = 1283;
// A cancelled wait asks whether to give up only after this many ticks.
constexpr uint32_t kAskAfterTicks = 300;

// Whether the user gives up waiting for the table (No is the default).
bool askgiveup() { return noyesWithIcon(kMsgGiveUp, 0); }

// Whether a block pointer names a block the data file has: a segment file
// that is open and a block within its length (other users may have grown
// the file since this process last read the header). The header block is
// never part of the table.
bool validblock(tqdbase* db, const filptr& p) {
  if (p.segment < 1 || p.segment > kMaxSegments) return false;
  qfile* f = db->segfile(p.segment);
  if (!f || !f->isopen()) return false;
  if (p.block < 0 || p.block >= kMaxSegBlocks) return false;
  if (static_cast<int64_t>(p.block + 1) * kBlockSize > f->getlength()) return false;
  return !(p.segment == 1 && p.block == 0);
}

// Blocks the data file's open segment files hold (the longest chain the
// table can have).
int32_t totalblocks(tqdbase* db) {
  int64_t n = 0;
  for (short i = 1; i <= kMaxSegments; ++i)
    if (qfile* f = db->segfile(i); f && f->isopen()) n += f->getlength() / kBlockSize;
  return static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX));
}

struct blockkey {
  short seg;
  int32_t block;
  bool operator==(const blockkey&) const = default;
};

}  // namespace

tqunqlocks::tqunqlocks(tqdbase* db, filptr& first) : mDb(db), mFirst(first) { mFirst.offset = 0; }

tqunqlocks::~tqunqlocks() {
  // A table that could not be saved keeps its keys until here: a last try,
  // then the lock is given back.
  if (mLoaded && mChanged) savelocks(nullptr);
  droplocks();
}

int32_t tqunqlocks::tolong(const filptr& p) {
  const uint32_t key = (static_cast<uint32_t>(p.segment) & 0xFu) | ((static_cast<uint32_t>(p.block) & 0x7FFFFu) << 4) |
                       ((static_cast<uint32_t>(p.offset) & 0x1FFu) << 23);
  return static_cast<int32_t>(key);
}

bool tqunqlocks::allocarr(int32_t bytes) {
  if (bytes <= capacity()) return true;
  return mArray.calloc(bytes);
}

void tqunqlocks::release() { mDb->clrsem(mFirst); }

void tqunqlocks::droplocks() {
  if (mLoaded) release();
  mLoaded = false;
  mChanged = false;
  mArray = qnil;
}

short tqunqlocks::readblock(const filptr& b, uchar* into) {
  if (!validblock(mDb, b)) return kErrChainShort;
  return mDb->segfile(b.segment)->read(into, b.block * kBlockSize, kBlockSize);
}

short tqunqlocks::loadlocks(tqtrans*) {
  if (mLoaded) return 0;
  if (mFirst.segment == 0) return kErrChainShort;
  if (!mDb->setsem(mFirst)) return kErrLocked;
  short err = 0;
  filptr cur = mFirst;
  const int32_t most = totalblocks(mDb);
  std::vector<blockkey> seen;
  int32_t n = 0;
  for (int32_t piece = 0;; ++piece) {
    // A chain that comes back on itself, or is longer than the file, is
    // damaged.
    const blockkey here{cur.segment, cur.block};
    if (piece >= most || std::find(seen.begin(), seen.end(), here) != seen.end()) {
      err = kErrChainShort;
      break;
    }
    seen.push_back(here);
    const int32_t at = piece * kPieceBytes;
    if (!allocarr(at + kBlockSize)) {
      err = kErrNoMemory;
      break;
    }
    uchar* block = mArray.data() + at;
    if ((err = readblock(cur, block)) != 0) break;
    // The first block is the one the header names; every further one was
    // chained by a save, which marks it before it links it.
    if (piece > 0 && block[kBlkMarker] != kMarker) {
      err = kErrChainShort;
      break;
    }
    if (piece == 0) {
      n = value(0);
      if (n < 0 || n > most * static_cast<int64_t>(kPieceValues) - 1) {
        err = kErrChainShort;
        break;
      }
    }
    if (static_cast<int64_t>(piece + 1) * kPieceValues >= static_cast<int64_t>(n) + 1) break;
    filptr next;
    ctofptrC(mDb->wideptrs(), block + kBlkChainNext, next);
    if (next.segment == 0) {
      err = kErrChainShort;
      break;
    }
    next.offset = 0;
    cur = next;
  }
  mChanged = false;
  if (err) {
    release();
    mArray = qnil;
    return err;
  }
  // The bytes of the next piece's area that the last block's tail filled
  // are not values: only 4 × (n + 1) bytes count.
  mLoaded = true;
  return 0;
}

short tqunqlocks::extendchain(tqtrans* tr, const filptr& last, filptr& next) {
  tqtrans* work = nullptr;
  short err = mDb->starttrans(tr, work);
  if (!err) {
    uchar* data = nullptr;
    if (!mDb->alloc(work, next, data)) {
      err = work->geterr() ? work->geterr() : kErrNoBlock;
    } else {
      data[kBlkMarker] = kMarker;
      data[kBlkMarker + 1] = kMarker;
      // The table's blocks are written past the cache, so their originals
      // go into the journal here: a transaction that does not commit takes
      // back the link with the allocation, and never leaves the chain
      // naming a block that is free again.
      if (tqjournal* j = mDb->journal()) {
        std::vector<tqjournal::block> originals{{next.segment, next.block}, {last.segment, last.block}};
        err = j->add(originals);
        j->notewritten(next.segment);
        j->notewritten(last.segment);
      } else {
        err = kErrNoMemory;
      }
      qfile* f = mDb->segfile(next.segment);
      if (!err) err = f->write(data, next.block * kBlockSize, kBlockSize);
      if (!err) {
        // The table is kept outside the cache: the cached copy is as the
        // file has it now.
        mDb->manager()->nowriteblk(data);
        uchar link[4];
        uchar* lp = link;
        cfmfptrC(mDb->wideptrs(), next, lp);
        err = mDb->segfile(last.segment)->write(link, last.block * kBlockSize + kBlkChainNext, 4);
      }
      if (!err) err = mDb->segfile(last.segment)->flush(0);
      if (err) work->seterr(err, 0);
    }
  }
  const short fin = mDb->finishtrans(tr, work, err);
  return err ? err : fin;
}

short tqunqlocks::savelocks(tqtrans* tr) {
  if (!mLoaded) return 0;
  short err = 0;
  if (mChanged) {
    const int32_t n = value(0);
    const int64_t need = 4 * (static_cast<int64_t>(n) + 1);
    if (n < 0 || need > capacity()) {
      err = kErrChainShort;
    } else {
      const int32_t most = totalblocks(mDb);
      std::vector<blockkey> seen;
      filptr cur = mFirst;
      int64_t done = 0;
      for (int32_t piece = 0; !err; ++piece) {
        const blockkey here{cur.segment, cur.block};
        if (!validblock(mDb, cur) || piece >= most ||
            std::find(seen.begin(), seen.end(), here) != seen.end()) {
          err = kErrChainShort;
          break;
        }
        seen.push_back(here);
        qfile* f = mDb->segfile(cur.segment);
        // Only blocks of the table are written to: a chained block must
        // carry the table's marker (the first one, named by the header, may
        // still be zero when its creation was cut short).
        uchar tail[6];
        if ((err = f->read(tail, cur.block * kBlockSize + kBlkChainNext, 6)) != 0) break;
        if (tail[4] != kMarker && (piece > 0 || tail[4] != 0)) {
          err = kErrChainShort;
          break;
        }
        const int32_t len = static_cast<int32_t>(std::min<int64_t>(kPieceBytes, need - done));
        if ((err = f->write(mArray.data() + done, cur.block * kBlockSize, len)) != 0) break;
        if ((err = f->flush(0)) != 0) break;
        done += len;
        if (done >= need) break;
        filptr next;
        ctofptrC(mDb->wideptrs(), tail, next);
        next.offset = 0;
        if (next.segment == 0) {
          if ((err = extendchain(tr, cur, next)) != 0) break;
        }
        cur = next;
      }
    }
  }
  if (err) {
    // The keys stay in memory, loaded and locked, so that a later save can
    // write them; the caller gets the code.
    if (tr) tr->seterr(err, 0);
    return err;
  }
  release();
  mLoaded = false;
  mChanged = false;
  mArray = qnil;
  return 0;
}

bool tqunqlocks::findlock(int32_t key, int32_t& position, int32_t& count) const {
  count = mArray.isnull() ? 0 : value(0);
  if (count <= 0 || 4 * (static_cast<int64_t>(count) + 1) > capacity()) {
    count = std::max<int32_t>(count, 0);
    position = 1;
    return false;
  }
  int32_t lo = 1, hi = count;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const int32_t v = value(mid);
    if (v == key) {
      position = mid;
      return true;
    }
    if (v < key) lo = mid + 1;
    else hi = mid - 1;
  }
  position = lo;
  return false;
}

bool tqunqlocks::recsetsem(tqtrans* tr, filptr record, uchar keep) {
  // The table lives in the file: a read-only file takes no lock.
  if (mDb->isreadonly()) {
    if (tr) tr->seterr(kErrDbReadOnly, 0);
    return false;
  }
  short err = 0;
  bool added = false;
  if (!mLoaded) err = loadlocks(tr);
  if (err) {
    if (err != kErrLocked && tr) tr->seterr(err, 0);
    return false;
  }
  const int32_t key = tolong(record);
  int32_t pos = 0, n = 0;
  if (!findlock(key, pos, n)) {
    if (capacity() < 4 * (n + 2) && !allocarr(4 * n + 108)) {
      err = kErrNoMemory;
    } else {
      uchar* a = mArray.data();
      std::memmove(a + 4 * (pos + 1), a + 4 * pos, 4 * static_cast<size_t>(n - pos + 1));
      setvalue(pos, key);
      setvalue(0, n + 1);
      mChanged = true;
      added = true;
    }
  }
  if (!keep) {
    const short saved = savelocks(tr);
    if (saved && added) {
      // The record is not locked on disk: its key goes again, the others
      // stay for the next save.
      int32_t at = 0, count = 0;
      if (findlock(key, at, count)) {
        uchar* a = mArray.data();
        std::memmove(a + 4 * at, a + 4 * (at + 1), 4 * static_cast<size_t>(count - at));
        setvalue(0, count - 1);
      }
      added = false;
    }
    if (!err) err = saved;
  }
  if (err && tr) tr->seterr(err, 0);
  return added && !err;
}

short tqunqlocks::recclrsem(tqtrans* tr, filptr record, uchar keep) {
  if (mDb->isreadonly()) return 0;  // it took none
  short err = 0;
  if (!mLoaded) {
    const uint32_t start = TickCount();
    for (;;) {
      err = loadlocks(tr);
      if (err != kErrLocked) break;
      // A server that went away holds no table to wait for: its failure
      // (the message the failed request made) is the answer.
      if (mDb->segfile(1)->remotelost()) {
        err = qZMDSFile::kErrMessage;
        break;
      }
      if (qfile::waitsem()) continue;
      // The user cancelled the wait: within the first five seconds that
      // only goes on waiting; after that the user is asked.
      if (TickCount() - start > kAskAfterTicks && askgiveup()) break;
    }
  }
  if (!err) {
    int32_t pos = 0, n = 0;
    if (findlock(tolong(record), pos, n)) {
      uchar* a = mArray.data();
      std::memmove(a + 4 * pos, a + 4 * (pos + 1), 4 * static_cast<size_t>(n - pos));
      setvalue(0, n - 1);
      mChanged = true;
    }
    if (!keep) err = savelocks(tr);
  }
  if (err && tr) tr->seterr(err, 0);
  return err;
}

short tqunqlocks::clearall(tqtrans* tr) {
  // The only user clears the table at open. A process that holds the table
  // all the same (one that opened the file read-only, and so is not counted
  // as a user) keeps it: clearing it under that process would lose its keys.
  if (!mLoaded) {
    if (!mDb->setsem(mFirst)) return 0;
    // A table that holds no key already stays as it is: writing the same
    // count again would cost a write and a sync at every open.
    uchar first[kBlockSize];
    if (readblock(mFirst, first) == 0 && xlongat(first) == 0 &&
        (first[kBlkMarker] == kMarker || first[kBlkMarker] == 0)) {
      release();
      return 0;
    }
    if (!allocarr(kBlockSize)) {
      release();
      return kErrNoMemory;
    }
    mLoaded = true;
  }
  std::memset(mArray.data(), 0, static_cast<size_t>(capacity()));
  setvalue(0, 0);
  mChanged = true;
  return savelocks(tr);
}
