// Slot operations: the slot record, inserts, updates and deletes with their
// indexes kept in step, the unique and non-null checks, revalidation of a
// row buffer, record semaphores, index creation, emptying a slot and the
// slot's connections.

#include "data/tqslot.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>
#include <unordered_set>
#include <vector>

#include "core/data/cdeftype.h"
#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/text/dates.h"
#include "data/dbase.h"
#include "data/dmclientpriv.h"
#include "data/readonly.h"
#include "data/slotdir.h"
#include "data/tqclf.h"
#include "data/tqindex.h"
#include "data/unqlocks.h"
#include "platform/userbreak.h"

namespace {

inline bool samerecord(const filptr& a, const filptr& b) {
  return a.segment == b.segment && (a.segment == 0 || (a.offset == b.offset && a.block == b.block));
}

// The current date and time as a value (date and time subtype).
void nowvalue(fldval& v) {
  datestamptype d{};
  todate(d);
  v.setdate(d, kDirDateSubtype);
}

// A failed read or write of a slot's directory record: a broken chain is
// reported as a missing directory record.
int16_t dirrecerror(int16_t err) { return err == kRecBroken || err == kErrRecUpdate ? kErrSlotRecord : err; }

// The row buffer's key buffer of an index.
crbind* keybufof(crbtype* row, tqindex* ix) {
  for (crbind* ib = row->indexes(); ib; ib = ib->next)
    if (ib->index == ix) return ib;
  return nullptr;
}

}  // namespace

bool holdslock(const crbtype* row, const filptr& at) { return row->lockowner() && samerecord(row->lockedpos(), at); }

int32_t recsemnumber(const filptr& record) {
  const int64_t n = static_cast<int64_t>(record.offset) * 32 + record.block;
  return static_cast<int32_t>(((n % kSemCount) + kSemCount) % kSemCount);
}

// ---------------------------------------------------------------------------
// Life

tqslot::tqslot(tqtrans*, tqdbase* db, int32_t number, str255& name, filptr record, uchar& ok)
    : mDb(db), mNumber(number), mRecord(record) {
  mName.assign(name);
  ok = 1;
}

tqslot::~tqslot() {
  // A row still bound to the slot outlives it (the data file closed, or the
  // slot object dropped, under a row kept in memory): it leaves the slot and
  // its indexes' key buffers, keeping its values, so that it never reaches
  // the freed object.
  while (mCrbs) {
    crbtype* row = mCrbs;
    row->leaveslot();
    // leaveslot takes a row off the list only through the slot it names.
    if (mCrbs == row) delcrb(row);
  }
  while (mIndexes) delindex(mIndexes);
}

uchar tqslot::wideptrs() const { return mDb ? mDb->wideptrs() : 1; }

bool tqslot::isReadOnly() const { return !mDb || mDb->isreadonly(); }

void tqslot::copystate(const tqslot& from) {
  mRecords = from.mRecords;
  mDataBytes = from.mDataBytes;
  mLongest = from.mLongest;
  mBlocks = from.mBlocks;
  mPendingBlocks = from.mPendingBlocks;
  mLastSeq = from.mLastSeq;
  mConnCount = from.mConnCount;
  mLockBlock = from.mLockBlock;
  mUnique = from.mUnique;
  mDamage2 = from.mDamage2;
  mDamaged = from.mDamaged;
  mIndexVersion = from.mIndexVersion;
  std::copy(std::begin(from.mChains), std::end(from.mChains), std::begin(mChains));
  forgetlastput();
  mChanged = 1;
}

// ---------------------------------------------------------------------------
// Row buffers and indexes

void tqslot::addcrb(crbtype* row) {
  if (!row) return;
  row->slotprev() = nullptr;
  row->slotnext() = mCrbs;
  if (mCrbs) mCrbs->slotprev() = row;
  mCrbs = row;
}

void tqslot::delcrb(crbtype* row) {
  if (!row) return;
  if (row->slotprev())
    row->slotprev()->slotnext() = row->slotnext();
  else if (mCrbs == row)
    mCrbs = row->slotnext();
  if (row->slotnext()) row->slotnext()->slotprev() = row->slotprev();
  row->slotnext() = nullptr;
  row->slotprev() = nullptr;
}

void tqslot::appendindex(tqindex* index) {
  if (!mIndexes) {
    mIndexes = index;
  } else {
    tqindex* last = mIndexes;
    while (last->next()) last = last->next();
    last->next() = index;
    index->prev() = last;
  }
}

bool tqslot::addindex(tqtrans* tr, tqindex*& index, int32_t number, filptr record, uchar held) {
  uchar ok = 0;
  index = new (std::nothrow) tqindex(tr, this, number, record, ok);
  if (!index) {
    if (tr) tr->seterr(kErrRecNoMemory, 1);
    return false;
  }
  appendindex(index);
  if (mDb && mDb->hislot && mDb->hicrb && !index->readindex(tr, held)) {
    delindex(index);
    index = nullptr;
    return false;
  }
  return true;
}

bool tqslot::delindex(tqindex* index) {
  if (!index) return false;
  if (index->prev())
    index->prev()->next() = index->next();
  else if (mIndexes == index)
    mIndexes = index->next();
  if (index->next()) index->next()->prev() = index->prev();
  index->next() = nullptr;
  index->prev() = nullptr;
  // No row buffer keeps a key buffer of an index that is gone.
  dropkeys(index);
  delete index;
  return true;
}

void tqslot::dropkeys(const tqindex* index) {
  for (crbtype* row = mCrbs; row; row = row->slotnext()) {
    crbind* head = row->indexes();
    crbind* prev = nullptr;
    for (crbind* ib = head; ib;) {
      crbind* next = ib->next;
      if (ib->index == index) {
        if (prev)
          prev->next = next;
        else
          head = next;
        delete ib;
      } else {
        prev = ib;
      }
      ib = next;
    }
    row->setindexes(head);
  }
}

int16_t tqslot::readdirrec(tqtrans* tr, crbtype* row, const filptr& at) {
  if (tr && row) row->settrans(tr);
  return readdirrow(this, tr, row, at);
}

void tqslot::loadkey(crbtype* row, crbind* entry) {
  if (entry->index) entry->index->loadbuf(row, entry->key);
}

void tqslot::loademptykeys(crbtype* row) {
  for (crbind* e = row->indexes(); e; e = e->next)
    if (e->index) e->index->key().loadempty(row, e->key, e->empty);
}

int16_t tqslot::checkcrbind(crbtype* row) {
  if (!row || !mDb || !mDb->hislot || !mDb->hicrb) return 0;
  // Key buffers of indexes that are gone.
  crbind* head = row->indexes();
  crbind* prev = nullptr;
  for (crbind* ib = head; ib;) {
    crbind* next = ib->next;
    bool known = false;
    for (tqindex* ix = mIndexes; ix && !known; ix = ix->next()) known = ib->index == ix;
    if (!known) {
      if (prev)
        prev->next = next;
      else
        head = next;
      delete ib;
    } else {
      prev = ib;
    }
    ib = next;
  }
  row->setindexes(head);
  // One key buffer per index, in the order of the indexes.
  for (tqindex* ix = mIndexes; ix; ix = ix->next()) {
    if (keybufof(row, ix)) continue;
    crbind* nb = ix->createcrbind();
    if (!nb) return kErrRecNoMemory;
    nb->next = nullptr;
    if (!row->indexes()) {
      row->setindexes(nb);
    } else {
      crbind* last = row->indexes();
      while (last->next) last = last->next;
      last->next = nb;
    }
    if (row->datavalid()) ix->loadbuf(row, nb->key);
  }
  return 0;
}

int16_t tqslot::checkcrbind() {
  for (crbtype* row = mCrbs; row; row = row->slotnext()) {
    const int16_t err = checkcrbind(row);
    if (err) return err;
  }
  return 0;
}

bool tqslot::keepunread(tqtrans* tr, int32_t number, const filptr& at, std::vector<tqindex*>& unread) {
  // Only a repair keeps such an index, and only of a slot of the user's:
  // the directories' indexes are found through the header.
  if (!mDb->repairing() || mNumber <= kIndexDirNumber || !tr || tr->geterr() != tqindex::kErrBroken) return false;
  uchar ok = 0;
  auto* index = new (std::nothrow) tqindex(tr, this, number, at, ok);
  if (!index) return false;
  tr->clearerr();
  appendindex(index);
  unread.push_back(index);
  return true;
}

bool tqslot::addstandin(tqtrans* tr, int32_t number, const filptr& at, const cdeftype& key, uchar unique) {
  uchar ok = 0;
  auto* index = new (std::nothrow) tqindex(tr, this, number, at, ok);
  if (!index) {
    if (tr) tr->seterr(kErrRecNoMemory, 1);
    return false;
  }
  appendindex(index);
  if (index->standin(key, unique)) return true;
  delindex(index);
  if (tr) tr->seterr(tqindex::kErrBroken, 1);
  return false;
}

bool tqslot::adoptunread(tqtrans* tr, const std::vector<tqindex*>& unread) {
  // The keys the slot's indexes are made with (the record sequence, one per
  // connection, then those of the record definition) that no index read
  // has, in that order: each unreadable index takes the next of them.
  std::vector<std::pair<cdeftype, uchar>> missing;
  auto have = [&](const cdeftype& key) {
    for (tqindex* ix = mIndexes; ix; ix = ix->next())
      if (std::find(unread.begin(), unread.end(), ix) == unread.end() && ix->key().issame(key, 0)) return true;
    return false;
  };
  auto want = [&](cdeftype& key, uchar unique) {
    if (!have(key)) missing.emplace_back(key, unique);
  };
  finfotype seq;
  seq.type = kSequence;
  {
    cdeftype key(mDb->ordering());
    fieldkey(-1, seq, 0, 0, key);
    want(key, 1);
  }
  for (short c = 1; c <= mConnCount; ++c) {
    cdeftype key(mDb->ordering());
    fieldkey(static_cast<short>(-1 - c), seq, 1, 0, key);
    want(key, 0);
  }
  rdeftype* def = nullptr;
  if (!catalogue(tr, def) && def) {
    for (short n = 1; n <= def->indcnt(); ++n) {
      cdeftype key(mDb->ordering());
      uchar unique = 0;
      def->getind(n, unique, key);
      want(key, unique);
    }
  }
  delete def;
  if (tr) tr->clearerr();
  bool all = unread.size() <= missing.size();
  for (size_t i = 0; all && i < unread.size(); ++i) all = unread[i]->adoptkey(missing[i].first, missing[i].second);
  if (all) return true;
  for (tqindex* ix : unread) delindex(ix);
  if (tr) tr->seterr(tqindex::kErrBroken, 1);
  return false;
}

bool tqslot::readindexes(tqtrans* tr, uchar wait) {
  if (!mDb || !mDb->hislot || !mDb->hicrb) return true;
  tqslot* hi = mDb->hislot;
  crbtype* row = mDb->hicrb;
  if (tr) row->settrans(tr);  // as in readslot
  crbind* byslot = nullptr;
  for (crbind* ib = row->indexes(); ib; ib = ib->next)
    if (ib->index && ib->index->number() == kIndexIdxSlot) byslot = ib;
  std::vector<tqindex*> unread;  // a repair's indexes whose header and definition cannot be read
  if (byslot) {
    fldval v;
    v.setlong(mNumber);
    row->putfval(kHI2, v);
    int16_t r = hi->find(4, tr, row, byslot, wait, nullptr, 0);
    walkseen seen;
    for (int32_t steps = 0; (r == 0 || r == tqindex::kExact) && row->currpos().segment &&
                            row->getlong(kHI2) == mNumber && steps < kMaxWalk && !seen.again(row->currpos());
         ++steps) {
      const int32_t number = row->getlong(kHI1);
      tqindex* ix = mIndexes;
      while (ix && ix->number() != number) ix = ix->next();
      // The find has just read the row on this record: the header is taken
      // from it without a second read of the same record. An object that
      // knows its record elsewhere (a damaged directory) reads its own.
      const filptr at = row->currpos();
      if (ix) {
        const filptr own = ix->dirrec();
        const uchar held = own.segment == at.segment && own.block == at.block && own.offset == at.offset ? 1 : 0;
        if (!ix->readindex(tr, held)) return false;
      } else if (!addindex(tr, ix, number, at, 1)) {
        if (!keepunread(tr, number, at, unread)) return false;
      }
      r = hi->find(2, tr, row, byslot, wait, nullptr, 0);
    }
    if (r >= 100) {
      if (tr) tr->seterr(r, 0);
      return false;
    }
  }
  if (!unread.empty() && !adoptunread(tr, unread)) return false;
  const int16_t err = checkcrbind();
  if (err) {
    if (tr) tr->seterr(err, 1);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// The slot record

bool tqslot::readslot(tqtrans* tr, uchar force, uchar wait) {
  if (!mDb) return false;
  // A slot read again by force (a rollback's) may come back with other
  // blocks than the last put saw, even when the read stops early.
  if (force) forgetlastput();
  if (tr && tr->started() && !mDb->datalock(tr, wait)) return false;
  // A slot whose directory record does not exist yet (the slot directory
  // while a new file is set up) keeps its record in memory.
  if (mRecord.segment == 0 || !mDb->hsslot || !mDb->hscrb) return true;
  if (!force && mDb->generation() == mGeneration) return true;
  mGeneration = mDb->generation();
  if (mChanged) return true;
  crbtype* hs = mDb->hscrb;
  const int16_t err = mDb->hsslot->readdirrec(tr, hs, mRecord);
  if (err) {
    mGeneration = 0;
    if (tr) tr->seterr(dirrecerror(err), 1);
    return false;
  }
  fldval v;
  hs->getfval(kHS4, kAsStoredType, kAsStoredSubtype, v);
  mSystem = v.getlong() != 0 ? 1 : 0;
  xslotinfo info;
  info.fromrow(hs, 255);
  mRecords = info.getlong(xslotinfo::kRecords);
  mLastSeq = info.getlong(xslotinfo::kCounter);
  mBlocks = info.getlong(xslotinfo::kBlocks);
  mDataBytes = info.getlong(xslotinfo::kDataBytes);
  mLongest = info.getlong(xslotinfo::kLongest);
  mDamage2 = info.b[xslotinfo::kDamage2];
  mDamaged = info.b[xslotinfo::kDamaged];
  mUnique = info.b[xslotinfo::kUniqueLocks];
  ctofptrC(wideptrs(), info.b + xslotinfo::kLockBlock, mLockBlock);
  for (short c = 0; c < kChainCount; c++) ctofptrC(wideptrs(), info.b + xslotinfo::kChains + 4 * c, mChains[c]);
  forgetlastput();
  // (Moves held against the chains read before are of blocks read again.)
  dropheld();
  mPendingBlocks = 0;
  if (!mConnsChecked) {
    mConnCount = 0;
    for (short i = 1; i <= xslotinfo::kMaxConnections; i++)
      if (info.connection(i) != 0) mConnCount = i;
  }
  const int32_t version = info.getlong(xslotinfo::kIndexVersion);
  if (mDb->hislot && mDb->hicrb && (!mIndexes || version != mIndexVersion)) {
    mIndexVersion = version;
    if (!readindexes(tr, wait)) {
      mGeneration = 0;
      return false;
    }
  }
  mIndexVersion = version;
  mChanged = 0;
  mIndexesChanged = 0;
  return true;
}

bool tqslot::saveslot(tqtrans* tr) {
  if (!mDb) return false;
  // Nothing of a read-only file changes, so nothing is written.
  if (isReadOnly()) {
    mChanged = 0;
    mIndexesChanged = 0;
    return true;
  }
  bool raised = false;
  if (mIndexesChanged) {
    for (tqindex* ix = mIndexes; ix; ix = ix->next())
      if (ix->headerchanged() && !ix->saveindex(tr)) return false;
    mIndexVersion++;
    mIndexesChanged = 0;
    raised = true;
  }
  if (mRecord.segment == 0 || !mDb->hsslot || !mDb->hscrb) return true;
  crbtype* hs = mDb->hscrb;
  // The slot directory's own record lies in the slot directory, so its
  // rewrite marks the slot changed again, and may change what the record
  // holds: a continuation whose bytes changed (the time of the last change
  // lies there) is written anew and the old one let go, which can move a
  // block of the directory to another chain or give it one block more.
  // The record is then written again, with the same time, until its
  // rewrite moved nothing it holds (the second pass leaves the
  // continuation where it is); a commit writes the directory's record
  // once, and must not leave it naming chains that are no longer so.
  fldval now;
  nowvalue(now);
  constexpr int kMaxPasses = 4;
  for (int pass = 1;; ++pass) {
    int16_t err = mDb->hsslot->readdirrec(tr, hs, mRecord);
    if (err) {
      if (tr) tr->seterr(dirrecerror(err), 1);
      return false;
    }
    xslotinfo info;
    info.fromrow(hs, 255);
    if (mPendingBlocks != 0) {
      const int32_t stored = info.getlong(xslotinfo::kBlocks);
      if (stored >= 0) {
        mBlocks = movedcount(stored, mPendingBlocks);
        info.setlong(xslotinfo::kBlocks, mBlocks);
      }
      mPendingBlocks = 0;
    }
    putcounts(info);
    if (raised) info.setlong(xslotinfo::kIndexVersion, mIndexVersion);
    fldval v5;
    info.toval(v5);
    hs->putfval(kHS5, v5);
    hs->putfval(kHS9, now);
    mChanged = 0;
    err = mDb->hsslot->simpleupdate(tr, hs, 0);
    if (err) {
      if (tr) tr->seterr(dirrecerror(err), 1);
      return false;
    }
    if (this != mDb->hsslot) return true;
    if (mPendingBlocks == 0) {
      xslotinfo after = info;
      putcounts(after);
      if (std::memcmp(after.b, info.b, sizeof info.b) == 0) {
        mChanged = 0;
        return true;
      }
    }
    // Left changed after the last pass: the next save writes it.
    if (pass == kMaxPasses) return true;
  }
}

void tqslot::putcounts(xslotinfo& info) const {
  info.setlong(xslotinfo::kRecords, mRecords);
  info.setlong(xslotinfo::kCounter, mLastSeq);
  info.setlong(xslotinfo::kDataBytes, mDataBytes);
  info.setlong(xslotinfo::kLongest, mLongest);
  uchar* p = info.b + xslotinfo::kLockBlock;
  if (mLockBlock.segment)
    cfmfptrC(wideptrs(), mLockBlock, p);
  else
    std::memset(p, 0, 4);
  info.b[xslotinfo::kDamage2] = mDamage2;
  info.b[xslotinfo::kDamaged] = mDamaged;
  info.b[xslotinfo::kUniqueLocks] = mUnique;
  for (short c = 0; c < kChainCount; c++) {
    uchar* q = info.b + xslotinfo::kChains + 4 * c;
    if (mChains[c].segment)
      cfmfptrC(wideptrs(), mChains[c], q);
    else
      std::memset(q, 0, 4);
  }
}

void tqslot::writeslot(tqtrans*) { mChanged = 1; }

void tqslot::setdatadam(tqtrans* tr, uchar data, uchar second) {
  const uchar wasdamaged = mDamaged;
  const uchar wasdamaged2 = mDamage2;
  bool change = false;
  if (data && !mDamaged) {
    mDamaged = 1;
    change = true;
  }
  if (second && !mDamage2) {
    mDamage2 = 1;
    change = true;
  }
  if (!change) return;
  // A read-only file keeps the flags in memory: nothing of it is written.
  if (isReadOnly()) return;
  if (!mDb || (tr && tr->started())) {
    mChanged = 1;
    return;
  }
  // Outside a started transaction the flags are written at once in a
  // transaction of their own.
  if (mDb->isreadonly() || mRecord.segment == 0 || !mDb->hsslot || !mDb->hscrb) return;
  crbtype* hs = mDb->hscrb;
  // The directory rows read in the transaction below (the record, and both
  // directories again when the data lock finds another process wrote),
  // which they would keep as their own after that is gone: the question
  // that met the damage may read a value of a row stored apart next. The
  // rows get back the transactions they had.
  const dirrowtrans rows(mDb);
  tqtrans own(mDb->manager(), tr ? tr->client() : nullptr, tr ? tr->stack() : nullptr, nullptr);
  if (own.start(1)) return;
  bool halfwritten = false;
  if (mDb->damagelock(&own, halfwritten)) {
    if (mDb->hsslot->readdirrec(&own, hs, mRecord) == 0) {
      xslotinfo info;
      info.fromrow(hs, 255);
      if (data) info.b[xslotinfo::kDamaged] = 1;
      if (second) info.b[xslotinfo::kDamage2] = 1;
      fldval v5;
      info.toval(v5);
      hs->putfval(kHS5, v5);
      mDb->hsslot->simpleupdate(&own, hs, 0);
    }
  } else if (halfwritten) {
    // What was met went with the half transaction the lock took back: the
    // slot holds the flags it had.
    mDamaged = wasdamaged;
    mDamage2 = wasdamaged2;
  }
  own.finish(1, 0, 0);
  rows.giveback(&own);
}

// ---------------------------------------------------------------------------
// Record operations

int16_t tqslot::insert(tqtrans* tr, crbtype* row, uchar wait, int32_t seq) {
  return insertrow(tr, row, wait, seq, false);
}

int16_t tqslot::insertchecked(tqtrans* tr, crbtype* row, uchar wait) {
  return insertrow(tr, row, wait, 0, true);
}

int16_t tqslot::insertrow(tqtrans* tr, crbtype* row, uchar wait, int32_t seq, bool checked) {
  if (isReadOnly()) return tr->seterr(kErrSlotReadOnly, 0);
  if (!row->datavalid()) checkdval(tr, row, 0);
  int16_t err = tr->start(1);
  if (err) return err;
  if (!mDb->readhead(tr, 0, wait) || !readslot(tr, 0, wait)) return kRecPending;
  if (checked && (err = checkvalues(tr, row, 1))) return err;
  err = simpleinsert(tr, row, seq);
  if (err) {
    tr->seterr(err, 0);
    return err;
  }
  const filptr at = row->currpos();
  // The new record's keys. A failed entry undoes the insert and is
  // reported: a record must not be in the file without its entries. The
  // entries made are those of the key buffers before the one that failed
  // (every one when none failed).
  auto entering = [](const crbind* ib) { return ib->index && !ib->index->dropped(); };
  auto undo = [&](const crbind* failed) {
    for (crbind* ib = row->indexes(); ib && ib != failed; ib = ib->next)
      if (entering(ib) && !holdsentries(ib)) ib->index->deleteind(tr, row->keyof(ib), at);
    dropheld(at);
    row->deletefrags(1);
    filptr p = at;
    nrdwr(kFpDelete, tr, row, p, kFragRecord, 0, 1, nullptr);
    mRecords = movedcount(mRecords, -1);
    mChanged = 1;
    row->setcurrpos(filptr{});
    row->sethasrecord(0);
  };
  // The insert set the record into the row, whose keys keyof makes when the
  // row is bound to this slot; a row bound elsewhere makes them here.
  const bool keysmade = row->getslot() == this;
  for (crbind* ib = row->indexes(); ib; ib = ib->next) {
    if (!entering(ib)) continue;
    tqindex* ix = ib->index;
    if (!keysmade) ix->loadbuf(row, row->newkey(ib));
    if (holdsentries(ib)) {
      holdentry(ib->index, row->keyof(ib), at);
      continue;
    }
    err = ix->insertind(tr, row->keyof(ib), at);
    if (err) {
      const int16_t code = tr->geterr() ? tr->geterr() : err;
      tr->clearerr();
      undo(ib);
      tr->seterr(code, 1);
      return code;
    }
  }
  mChanged = 1;
  // A record inserted for a transaction that locks its records is locked
  // at once; when the lock cannot be had the insert is undone and the
  // lock's error reported, so that the caller never believes it holds a
  // record someone else may change.
  const bool shouldlock = tr->prepared() && row->rowkind() == 0;
  if (!shouldlock || holdslock(row, at) || row->reclock(tr, 0, 0, 0)) {
    // Without a lock taken the row holds the record as the insert set it,
    // its keys made from the bytes it wrote; a lock taken (which may have
    // read the record again) or keys made here set the row once more.
    if (shouldlock || !keysmade) row->recset(1);
    // A batch's held entries go in every so many records, before they take
    // much room, once the record stands: an insert undone takes back what
    // the batch holds of it. A failure is the statement's, whose rollback
    // takes back its records.
    return mHeld.size() >= kHeldEntries ? enterheld(tr) : 0;
  }
  const int16_t code = tr->geterr() ? tr->geterr() : kErrRecordLocked;
  tr->clearerr();
  undo(nullptr);
  tr->seterr(code, 1);
  return code;
}

void tqslot::beginbatch() {
  assert(!mBatching && mHeld.empty());
  mBatching = true;
}

int16_t tqslot::endbatch(tqtrans* tr) {
  const int16_t err = enterheld(tr);
  dropbatch();
  return err;
}

void tqslot::dropbatch() {
  mBatching = false;
  mHeld.clear();
  mHeldKeys.clear();
  mItems = itemsputs{};
}

bool tqslot::beginitems(const crbtype* row) {
  mItems = itemsputs{};
  // checkvalues refuses nothing: a row without a field that refuses a
  // NULL passes testnonull, and every index it searches (a unique one of
  // fields) fails holdsentries.
  if (!mBatching || !mDb || !row || row->getslot() != this || row->hasnotnull()) return false;
  std::vector<tqindex*> held;
  for (const crbind* ib = row->indexes(); ib; ib = ib->next) {
    tqindex* ix = ib->index;
    if (!ix || ix->dropped()) continue;
    // The key loadbuf makes of the record's sequence number alone.
    if (!holdsentries(ib) || !ix->keyisseqno()) return false;
    held.push_back(ix);
  }
  mItems = itemsputs{true, mDb->generation(), mIndexVersion, std::move(held)};
  return true;
}

inline void tqslot::holdseqentry(tqindex* ix, const uchar* key, const filptr& at) {
  // A key as short as the sequence number alone goes in the entry: one
  // store of the entry, no second vector to grow.
  static_assert(sizeof(heldentry::seq) == tqindex::kSeqKeyLen);
  assert(heldkeylen(ix) == tqindex::kSeqKeyLen);
  heldentry& e = mHeld.emplace_back(heldentry{ix, at, 0, {}});
  std::memcpy(e.seq, key, tqindex::kSeqKeyLen);
}

bool tqslot::itemssteady(const tqtrans* tr) const {
  // readhead and readslot have nothing to do for a transaction started
  // without an error, holding the data lock with the header read under it,
  // when the slot was read in the file's generation: the one the batch
  // settled, with its indexes. A transaction that locks the records it
  // inserts takes the general way.
  if (!mItems.settled || !mBatching || !tr->started() || tr->geterr() || tr->prepared() || isReadOnly() ||
      mDb->lockholder() != tr || mDb->headreader() != tr || mDb->generation() != mItems.generation ||
      mGeneration != mItems.generation || mIndexVersion != mItems.indexversion)
    return false;
  return std::none_of(mItems.indexes.begin(), mItems.indexes.end(), [](const tqindex* ix) { return ix->dropped(); });
}

int16_t tqslot::insertitems(tqtrans* tr, const uchar* items, int32_t n, uchar wait, handle& record, bool& taken) {
  taken = false;
  if (!mItems.settled || !tr) return 0;
  if (!itemssteady(tr)) {
    // The start and reads insertrow begins with (the first insert of a
    // transaction takes the data lock and reads the header under it),
    // failing as they fail there; a refusal before them is the general
    // way's to answer. What they find must still be what the batch
    // settled.
    if (isReadOnly() || tr->start(1)) return 0;
    if (!mDb->readhead(tr, 0, wait) || !readslot(tr, 0, wait)) {
      taken = true;
      return kRecPending;
    }
    if (!itemssteady(tr)) return 0;
  }
  // Where the general way would refuse the record (no number left, a
  // record too long) or find no memory for it, it answers.
  const int32_t len = n + crbtype::kNewRecordFrame;
  if (n < 1 || n > crbtype::kMaxRecLen - crbtype::kNewRecordFrame - 16 || mLastSeq < 0 || mLastSeq == INT32_MAX ||
      (record.size() < len && !record.alloc(len)))
    return 0;
  taken = true;
  // As simpleinsert stores a row's record of the items, numbered.
  ++mEdits;
  const int32_t seq = ++mLastSeq;
  crbtype::laynewrecord(record.data(), items, n, seq);
  record.setused(len);
  // As nrdwr puts the record (no error pending, the file not read-only).
  filptr at;
  mReadErr = 0;
  const int16_t err = putchain(tr, hptr{record.phan(), 0}, len, 1, kFragRecord, at);
  if (err) {
    tr->seterr(err, 0);
    return err;
  }
  if (mRecords == 0 || len > mLongest) mLongest = len;
  mRecords = movedcount(mRecords, 1);
  mChanged = 1;
  // Its entries, as insertrow holds them.
  uchar key[tqindex::kSeqKeyLen];
  ctoxlongC(seq, key);
  for (tqindex* ix : mItems.indexes) holdseqentry(ix, key, at);
  return mHeld.size() >= kHeldEntries ? enterheld(tr) : 0;
}

bool tqslot::holdsentries(const crbind* ib) const {
  return mBatching && ib->index && (!ib->index->unique() || ib->index->firstfield() == -1);
}

size_t tqslot::heldkeylen(const tqindex* ix) {
  return static_cast<size_t>(std::min<int32_t>(ix->keylen(), crbind::kKeyMax));
}

void tqslot::holdentry(tqindex* ix, const uchar* key, const filptr& at) {
  const size_t n = heldkeylen(ix);
  if (n == tqindex::kSeqKeyLen) {
    holdseqentry(ix, key, at);
    return;
  }
  assert(mHeldKeys.size() <= UINT32_MAX);
  mHeld.push_back(heldentry{ix, at, static_cast<uint32_t>(mHeldKeys.size()), {}});
  mHeldKeys.insert(mHeldKeys.end(), key, key + n);
}

void tqslot::dropheld(const filptr& at) {
  std::erase_if(mHeld, [&](const heldentry& e) { return samerecord(e.at, at); });
}

int16_t tqslot::enterheld(tqtrans* tr) {
  // Index by index, in the order the records were inserted.
  // Each run is laid at the start of the room kept for every entry held,
  // written in place (no growth checks entry by entry).
  if (mRunKeys.size() < mHeld.size()) {
    mRunKeys.resize(mHeld.size());
    mRunRecords.resize(mHeld.size());
  }
  const uchar** const keys = mRunKeys.data();
  filptr* const records = mRunRecords.data();
  int16_t err = 0;
  // Every entry gone into a run leaves none for another index.
  size_t entered = 0;
  for (size_t first = 0; first < mHeld.size() && entered < mHeld.size() && !err; ++first) {
    tqindex* ix = mHeld[first].index;
    if (!ix) continue;
    const bool inentry = heldkeylen(ix) == tqindex::kSeqKeyLen;
    size_t run = 0;
    for (size_t i = first; i < mHeld.size(); ++i) {
      heldentry& e = mHeld[i];
      if (e.index != ix) continue;
      keys[run] = inentry ? e.seq : mHeldKeys.data() + e.key;
      records[run] = e.at;
      ++run;
      e.index = nullptr;
    }
    entered += run;
    err = ix->insertrun(tr, keys, records, static_cast<int32_t>(run));
  }
  if (err) {
    const int16_t code = tr->geterr() ? tr->geterr() : err;
    tr->clearerr();
    tr->seterr(code, 1);
    err = code;
  }
  mHeld.clear();
  mHeldKeys.clear();
  return err;
}

int16_t tqslot::update(tqtrans* tr, crbtype* row, uchar wait) {
  if (!row->recordset() || row->currpos().segment == 0 || !row->datavalid() || !row->checkalt()) return 0;
  if (isReadOnly()) return tr->seterr(kErrSlotReadOnly, 0);
  const int16_t err = tr->start(1);
  if (err) return err;
  if (!mDb->readhead(tr, 0, wait) || !readslot(tr, 0, wait)) return kRecPending;
  return simpleupdate(tr, row, 1);
}

int16_t tqslot::deleet(tqtrans* tr, crbtype* row, uchar wait) {
  if (isReadOnly()) return tr->seterr(kErrSlotReadOnly, 0);
  int16_t err = tr->start(1);
  if (err) return err;
  if (!mDb->readhead(tr, 0, wait) || !readslot(tr, 0, wait)) return kRecPending;
  if (!row->datavalid()) checkdval(tr, row, 0);
  if (row->currpos().segment == 0) return kRecBroken;
  ++mEdits;
  filptr at = row->currpos();
  prefetchlinks(at);
  // The entries go first, with the keys the record was read with (the
  // keys in the index); a failure stops the delete and is reported (an
  // entry that is not there is no failure: it is gone already).
  for (crbind* ib = row->indexes(); ib; ib = ib->next) {
    tqindex* ix = ib->index;
    if (!ix || ix->dropped()) continue;
    err = ix->deleteind(tr, row->keyof(ib), at);
    if (err && err != kRecBroken) {
      tr->seterr(err, 0);
      return tr->geterr() ? tr->geterr() : err;
    }
  }
  // The stored values go once the record is gone from the disk.
  mRowWrite = kRowUpdate;
  mDeferred.clear();
  row->deletefrags(1);
  mRowWrite = kRowNone;
  err = nrdwr(kFpDelete, tr, row, at, kFragRecord, 0, 1, nullptr);
  if (err == 0) {
    mRecords = movedcount(mRecords, -1);
    if (!freedeferred(tr)) err = tr->geterr() ? tr->geterr() : kRecPending;
  } else {
    mDeferred.clear();
    if (err != kRecBroken) tr->seterr(err, 1);
  }
  mChanged = 1;
  row->setcurrpos(filptr{});
  row->sethasrecord(0);
  row->setaltered(0);
  return err;
}

int16_t tqslot::checkforupdate(tqtrans* tr, crbtype* row, uchar inserting, uchar wait) {
  const int16_t err = tr->start(1);
  if (err) return err;
  if (!mDb->readhead(tr, 0, wait) || !readslot(tr, 0, wait)) return kRecPending;
  return checkvalues(tr, row, inserting);
}

int16_t tqslot::checkvalues(tqtrans* tr, crbtype* row, uchar inserting) {
  row->putsfval(-1, row->seqno());
  for (crbind* ib = row->indexes(); ib; ib = ib->next) {
    tqindex* ix = ib->index;
    if (!ix || !ix->unique() || ix->firstfield() == -1 || ix->dropped()) continue;
    // The key with its sequence number left zero finds the first record
    // whose key is equal in every other item.
    uchar key[crbind::kKeyMax] = {};
    ix->key().loadbuf(row, key, 0, 1);
    if (!inserting && ix->key().compare(key, row->keyof(ib), 0, 1) == 0) continue;
    filptr rec;
    uchar found = 0;
    ix->findind(tr, key, rec, found, 0, 1);
    if (found) return kErrDuplicateKey;
  }
  return row->testnonull() ? 0 : kErrNullField;
}

void tqslot::checkdval(tqtrans* tr, crbtype* row, uchar ptronly) {
  if (!row || row->datavalid()) return;
  filptr at;
  if (row->hasrecord() && row->currpos().segment) {
    at = row->currpos();
  } else if (row->recordset()) {
    for (crbind* ib = row->indexes(); ib; ib = ib->next) {
      if (!ib->index || ib->index->firstfield() != -1) continue;
      uchar key[crbind::kKeyMax] = {};
      ib->index->loadbuf(row, key);
      filptr rec;
      uchar found = 0;
      if (ib->index->findind(tr, key, rec, found, 0, 0) && found && rec.segment) {
        at = rec;
        row->setcurrpos(at);
        row->sethasrecord(1);
      }
      break;
    }
  }
  if (at.segment && ptronly) return;
  if (at.segment) {
    const int32_t seq = row->seqno();
    if (readrec(tr, row, at, 1) == 0 && (seq == 0 || row->seqno() == seq)) return;
  }
  row->recset(0);
}

[[gnu::hot]] int16_t tqslot::find(fpmode mode, tqtrans* tr, crbtype* row, crbind* key, uchar wait, uchar* keybytes,
                     short keylen) {
  if (!key || !key->index) return kErrNoKeyBuffer;
  return key->index->findrec(mode, tr, row, key, wait, keybytes, keylen, 0);
}

crbind* tqslot::keybuffer(crbtype* row, int32_t indexno) {
  for (crbind* ib = row ? row->indexes() : nullptr; ib; ib = ib->next) {
    if (!ib->index) continue;
    if (indexno >= 1 && indexno <= 13 ? ib->index->firstfield() == -indexno : ib->index->number() == indexno)
      return ib;
  }
  return nullptr;
}

[[gnu::hot]] int16_t tqslot::find(fpmode mode, tqtrans* tr, crbtype* row, int32_t indexno, uchar wait, uchar* keybytes,
                     short keylen) {
  crbind* hit = keybuffer(row, indexno);
  if (!hit) return kErrNoKeyBuffer;
  return find(mode, tr, row, hit, wait, keybytes, keylen);
}

int16_t tqslot::deleteall(tqtrans* tr) {
  if (refusechange(mDb, tr)) return kErrSlotReadOnly;
  tqtrans* work = nullptr;
  int16_t err = mDb->starttrans(tr, work);
  if (err) return err;
  // The emptied indexes and the freed chains reach the disk in one commit:
  // a crash or a failed write between two would leave the slot's records
  // in its chains and counts with indexes that no longer hold them, or
  // indexes pointing into freed blocks.
  if (emptyall(work)) {
    work->writeblks(1);
    return mDb->finishtrans(tr, work, 0);
  }
  // An emptying that stopped half-way is kept by no commit: in the caller's
  // transaction its error stays pending, so that the caller's finish does
  // not write the cleared indexes without the freed chains.
  if (!work->geterr()) work->seterr(kErrSlotRecord, 0);
  err = mDb->finishtrans(tr, work, 0);
  if (work == tr) tr->seterr(err, 0);
  return err;
}

bool tqslot::emptyall(tqtrans* work) {
  // Its callers refuse a read-only file first; the emptying itself never
  // changes one, not even the slot's view of it in memory.
  if (refusechange(mDb, work)) return false;
  ++mEdits;
  for (tqindex* ix = mIndexes; ix; ix = ix->next()) {
    ix->clearind(work);
    work->clearerr();
  }
  if (!mDb->readhead(work, 0, 1) || !readslot(work, 0, 1)) return false;
  int32_t count = 0;
  for (short c = 0; c < kChainCount; c++) {
    filptr b = mChains[c];
    std::unordered_set<int64_t> seen;
    while (b.segment) {
      const int64_t key = (static_cast<int64_t>(b.segment) << 32) | static_cast<uint32_t>(b.block);
      if (!seen.insert(key).second) break;
      short low, n;
      uchar* data;
      xrecblk* blk;
      if (!nread(work, b, low, n, data, blk)) {
        work->clearerr();
        break;
      }
      filptr next;
      ctofptrC(wideptrs(), data + 4, next);
      unalloc(work, b);
      b = next;
      if (++count % 10 == 0) {
        testesc(1, 0);
        workinc(1, 0, 0);
      }
    }
    mChains[c] = filptr{};
  }
  mLastSeq = 0;
  mPendingBlocks = countgap(0, mBlocks);
  mRecords = 0;
  mDataBytes = 0;
  mLongest = 0;
  mDamaged = 0;
  mChanged = 1;
  return true;
}

// ---------------------------------------------------------------------------
// Record semaphores

int tqslot::countsemholders(const filptr& record) const {
  const int32_t sem = recsemnumber(record);
  int count = 0;
  for (crbtype* row = mCrbs; row; row = row->slotnext())
    if (row->lockowner() && row->lockedpos().segment && recsemnumber(row->lockedpos()) == sem) count++;
  return count;
}

bool tqslot::createrlkptr(tqtrans* tr) {
  // The block would be a change of the file.
  if (isReadOnly()) {
    if (tr) tr->seterr(kErrSlotReadOnly, 0);
    return false;
  }
  // Under the data lock the slot's record is read again (another process
  // may have made the block since) and the block is made when it has none.
  auto lookup = [&](tqtrans* work) -> short {
    if (!mDb->datalock(work, 1) || !readslot(work, 0, 1)) return work->geterr() ? work->geterr() : kRecPending;
    if (mLockBlock.segment != 0) return 0;
    filptr at;
    uchar* data = nullptr;
    if (!mDb->alloc(work, at, data)) return work->geterr() ? work->geterr() : kErrRecNoBlock;
    ctoxlongC(mNumber, data);
    data[kRecMark] = kLockBlockKind;
    data[kRecMark + 1] = kLockBlockKind;
    mDb->manager()->writeblk(data);
    mLockBlock = at;
    mChanged = 1;
    return 0;
  };
  // A started transaction that locks records, and does not hold the data
  // lock, looks in a transaction of its own, which commits and lets the
  // lock go: kept to its end, the lock would stop the holder of a record
  // lock it may wait for later from committing. The directory rows read in
  // it get back the transactions they had.
  if (tr && tr->started() && tr->prepared() && !mDb->lockholder()) {
    const dirrowtrans rows(mDb);
    tqtrans own(mDb->manager(), tr->client(), tr->stack(), nullptr);
    short err = own.start(1);
    if (!err) err = lookup(&own);
    const short done = own.finish(1, 0, 0);
    rows.giveback(&own);
    return err == 0 && done == 0 && mLockBlock.segment != 0;
  }
  tqtrans* work = nullptr;
  if (mDb->starttrans(tr, work)) return false;
  const short err = lookup(work);
  return mDb->finishtrans(tr, work, err) == 0 && mLockBlock.segment != 0;
}

bool tqslot::recsetsem(tqtrans* tr, filptr record, uchar flag) {
  if (mUnique) return mDb->unqlocks() && mDb->unqlocks()->recsetsem(tr, record, flag);
  if (mLockBlock.segment == 0 && !createrlkptr(tr)) return false;
  // One semaphore per number in this process: a buffer that already holds
  // it serves every record of that number.
  if (countsemholders(record) > 0) return true;
  qfile* f = mDb->segfile(mLockBlock.segment);
  return f && f->setsem(mLockBlock.block * kRecBlockSize + recsemnumber(record));
}

int16_t tqslot::recclrsem(tqtrans* tr, const filptr& record, uchar flag) {
  if (mUnique) return mDb->unqlocks() ? mDb->unqlocks()->recclrsem(tr, record, flag) : 0;
  if (mLockBlock.segment == 0) return 0;
  if (countsemholders(record) > 1) return 0;
  qfile* f = mDb->segfile(mLockBlock.segment);
  if (f) f->clrsem(mLockBlock.block * kRecBlockSize + recsemnumber(record));
  return 0;
}

// ---------------------------------------------------------------------------
// Indexes

tqindex* tqslot::newindex(tqtrans* tr, uchar unique, cdeftype& key, int32_t number, strxxx& name) {
  if (isReadOnly()) {
    if (tr) tr->seterr(kErrSlotReadOnly, 0);
    return nullptr;
  }
  tqslot* hi = mDb ? mDb->hislot : nullptr;
  crbtype* row = mDb ? mDb->hicrb : nullptr;
  if (!hi || !row) return nullptr;
  if (!mDb->readhead(tr, 0, 1) || !hi->readslot(tr, 0, 1)) return nullptr;
  row->recset(0);
  fldval v;
  v.setlong(mNumber);
  row->putfval(kHI2, v);
  fldval now;
  nowvalue(now);
  row->putfval(kHI6, now);
  if (name.len() > 0) {
    fldval nm;
    nm.setchar(name, 0);
    row->putfval(kHI9, nm);
  }
  uchar xindp[cdeftype::kMaxXindp] = {};
  key.getxindp(xindp);
  fldval def;
  def.setbinary(kBinary, xindp, key.getxindplen(), 0);
  row->putfval(kHI5, def);
  uchar header[tqindex::kHeaderLen] = {};
  const short first = key.getitemcount() > 0 ? key.item(1).field : 0;
  ctoxshortC(first, header);
  header[2] = unique ? 1 : 0;
  const short keylen = key.getkeylen();
  header[16] = static_cast<uchar>(keylen);
  header[17] = static_cast<uchar>(keylen + 4);
  ctoxwordC(static_cast<unsigned short>(tqindex::kEntryBytes / (keylen + 4)), header + 18);
  fldval hv;
  hv.setbinary(kBinary, header, tqindex::kHeaderLen, 0);
  row->putfval(kHI4, hv);
  int16_t err = hi->simpleinsert(tr, row, number);
  if (err) {
    tr->seterr(err, 1);
    return nullptr;
  }
  if (number == 0) number = hi->lastseq();
  const filptr rec = row->currpos();
  for (crbind* ib = row->indexes(); ib; ib = ib->next) {
    tqindex* ix = ib->index;
    if (!ix || ix->dropped()) continue;
    ix->loadbuf(row, row->newkey(ib));
    err = ix->insertind(tr, ib->key, rec);
    if (err) {
      tr->seterr(err == kErrIndexDamaged ? kErrIndexRecord : err, 1);
      return nullptr;
    }
  }
  tqindex* ix = nullptr;
  if (!addindex(tr, ix, number, rec)) return nullptr;
  filptr root;
  uchar* data = nullptr;
  if (!ix->alloc(tr, root, data)) {
    if (!tr->geterr()) tr->seterr(kErrRecNoBlock, 1);
    delindex(ix);
    return nullptr;
  }
  ix->setupnew(first, unique, root);
  ix->writeindex(tr, 1);
  mDb->manager()->writeblk(data);
  mIndexesChanged = 1;
  mChanged = 1;
  if (number == kIndexIdxSlot) {
    mDb->hiindptr() = rec;
    mDb->setstructchanged();
    mDb->writehead(tr);
  }
  return ix;
}

tqindex* tqslot::newindex(tqtrans* tr, short field, finfotype& type, uchar addseq, uchar unique, uchar upper,
                          int32_t number) {
  cdeftype key(mDb ? mDb->ordering() : nullptr);
  fieldkey(field, type, addseq, upper, key);
  str255 none;
  return newindex(tr, unique, key, number, none);
}

void tqslot::fieldkey(short field, finfotype& type, uchar addseq, uchar upper, cdeftype& key) {
  key.setmaxkeylen(cdeftype::kMaxKeyIndex);
  // The field's index length is part of its type information (0: the whole
  // field). A system field (the sequence number, a connection) has no null
  // marker.
  key.additem(nullptr, field, type, type.indexlength, 0, upper, 0, field < 0 ? 1 : 0);
  if (addseq) {
    key.setmaxkeylen(cdeftype::kMaxKeyIndexSeq);
    finfotype seq;
    seq.type = kSequence;
    key.additem(nullptr, -1, seq, 0, 0, 0, 0, 1);
  }
}

// ---------------------------------------------------------------------------
// Connections, file classes, the record definition

bool tqslot::checkconns(tqtrans* tr, const locptype& loc) {
  mConnsChecked = 1;
  if (!mDb || !mDb->hsslot || !mDb->hscrb) return false;
  crbtype* hs = mDb->hscrb;
  auto readdir = [&](xslotinfo& info) {
    const int16_t err = mDb->hsslot->readdirrec(tr, hs, mRecord);
    if (err) {
      if (tr) tr->seterr(dirrecerror(err), 1);
      return false;
    }
    info.fromrow(hs, 255);
    return true;
  };
  xslotinfo info;
  if (!mDb->hsslot->readslot(tr, 0, 1) || !readdir(info)) return false;
  bool resolve = false;
  bool changed = false;
  bool needown = false;
  mConnCount = 0;
  for (short i = 1; i <= xslotinfo::kMaxConnections; i++) {
    mConnected[i - 1] = nullptr;
    const int32_t e = info.connection(i);
    if (e == 0) continue;
    mConnCount = i;
    if (e == -1) {
      resolve = true;
      continue;
    }
    tqslot* s = mDb->getslot(tr, e, 1);
    if (s == this) continue;
    if (s) {
      mConnected[i - 1] = s;
    } else if (tr && tr->geterr()) {
      return false;
    } else if (tr && tr->started()) {
      info.setconnection(i, -1);
      resolve = changed = true;
    } else {
      needown = true;
    }
  }
  if (needown) {
    tqtrans own(mDb->manager(), tr ? tr->client() : nullptr, tr ? tr->stack() : nullptr, nullptr);
    const short serr = own.start(1);
    if (serr) {
      if (tr) tr->seterr(serr, 0);
      return false;
    }
    mConnsChecked = 0;
    const bool ok = readslot(&own, 0, 1) && checkconns(&own, loc);
    const short ferr = own.finish(ok ? 1 : 0, 0, 0);
    if (ferr && tr) tr->seterr(ferr, 0);
    return ok && ferr == 0;
  }
  if (resolve && tr && tr->started()) {
    rdeftype* def = nullptr;
    if (catalogue(tr, def) == 0 && def) {
      // A place to be resolved takes the name the definition has at that
      // position. After a reorganisation the definition's order need not
      // be the table's: a name whose parent already holds as many places
      // as the definition names it belongs to another place, and taking it
      // here would make this place a second road to that parent (its
      // records' parent numbers read as that parent's). It stays to be
      // resolved.
      str255 names[xslotinfo::kMaxConnections];
      short count = 0;
      for (short cursor = 0; count < xslotinfo::kMaxConnections && def->nextconnection(cursor, names[count]);) ++count;
      for (short i = 1; i <= count; i++) {
        if (info.connection(i) != -1) continue;
        str255& name = names[i - 1];
        tqslot* s = mDb->getslot(tr, name, 1, 1);
        if (!s) continue;
        short named = 0, held = 0;
        for (short j = 1; j <= count; j++) {
          if (names[j - 1].compare(name, 1) == 0) ++named;
          if (j != i && mConnected[j - 1] == s) ++held;
        }
        if (held >= named) continue;
        info.setconnection(i, s->number());
        mConnected[i - 1] = s;
        changed = true;
        if (!s->connschecked() && !s->checkconns(tr, loc)) {
          delete def;
          return false;
        }
      }
      delete def;
    }
  }
  // A read-only file keeps what was resolved in memory.
  if (changed && !isReadOnly()) {
    xslotinfo stored;
    if (!readdir(stored)) return false;
    std::memcpy(stored.b + 170, info.b + 170, 4 * 13);
    fldval v5;
    stored.toval(v5);
    hs->putfval(kHS5, v5);
    const int16_t err = mDb->hsslot->simpleupdate(tr, hs, 0);
    if (err) {
      if (tr) tr->seterr(dirrecerror(err), 1);
      return false;
    }
  }
  return true;
}

bool tqslot::resolveconns(tqtrans* tr, const locptype& loc) {
  // A connection the data file keeps by its class name only (made before
  // the parent's slot) is resolved only in a started transaction, which
  // stores the parent's slot number in the data file.
  bool resolved = mConnsChecked;
  for (short i = 1; resolved && i <= conncount(); ++i) resolved = connected(i) != nullptr;
  if (resolved) return true;
  if (!tr || tr->started()) return checkconns(tr, loc);
  tqtrans own(tr->manager(), tr->client(), tr->stack(), nullptr);
  if (const short err = own.start(1)) {
    tr->seterr(err, 0);
    return false;
  }
  const bool ok = checkconns(&own, loc);
  if (!ok && own.geterr()) tr->seterr(own.geterr(), 0);
  const short ferr = own.finish(ok ? 1 : 0, 0, 0);
  if (ferr) tr->seterr(ferr, 0);
  return ok && ferr == 0;
}

bool tqslot::findclf(tqtrans* tr, tqchan* chan, tqclient* client, tqappfile* lib, tqclf*& clf) {
  clf = nullptr;
  tqcSstack* stack = tr ? tr->stack() : nullptr;
  // First the instances whose buffers read this slot: one of the caller's
  // stack (or a global one) on the channel and of the library asked for.
  for (crbtype* row = mCrbs; row; row = row->slotnext()) {
    tqclf* c = row->getclf();
    if (!c || (!c->global() && c->stack() != stack)) continue;
    if ((chan && c->chan() != chan) || c->lib() != lib) continue;
    clf = c;
    return true;
  }
  if (!client) return false;
  // Then the stack's table: an instance of the library, on the channel,
  // whose name is the slot's.
  clftable* table = clftableof(stack, false);
  if (!table) return false;
  for (tqclf* head : table->b)
    for (tqclf* c = head; c; c = c->next) {
      if ((chan && c->chan() != chan) || c->lib() != lib) continue;
      const uchar nocase = c->lib() && ignfilecaseof(c->lib()) ? 1 : 0;
      if (c->name().compare(mName, nocase) != 0) continue;
      clf = c;
      return true;
    }
  return false;
}

int16_t tqslot::catalogue(tqtrans* tr, rdeftype*& def) {
  def = nullptr;
  if (!mDb) return kErrSlotRecord;
  // The two directories have fixed definitions: their rows are made before
  // any directory record can be read, and a damaged record must not keep a
  // file from opening.
  if (mNumber == kSlotDirNumber || mNumber == kIndexDirNumber) {
    if (!mDb->createsysgfh(tr, mNumber == kSlotDirNumber ? kSlotDirRdef : kIndexDirRdef, def) || !def)
      return kErrRecNoMemory;
    return 0;
  }
  if (!mDb->hsslot || !mDb->hscrb || mRecord.segment == 0) return kErrSlotRecord;
  const int16_t err = mDb->hsslot->readdirrec(tr, mDb->hscrb, mRecord);
  if (err) return err;
  // A copy of the definition kept for the row's bytes, when there is one.
  if (rdeftype* kept = keptslotdef(mDb->hscrb)) {
    short copied = 0;
    def = new (std::nothrow) rdeftype(kept, copied);
    if (def && copied < 100) return 0;
    delete def;
    def = nullptr;
  }
  // One copy, of the definition the row decoded (a copy of the row's value
  // first would copy it twice).
  fldval* v = nullptr;
  mDb->hscrb->getfvalp(kHS6, v, 0);
  def = v ? v->getrdef(1, 1) : nullptr;
  return def ? 0 : kErrSlotRecord;
}

int32_t tqslot::accessMask(tqtrans* tr) {
  rdeftype* def = nullptr;
  if (catalogue(tr, def) || !def) return 0;
  const int32_t mask = def->accessmask;
  delete def;
  return mask;
}
