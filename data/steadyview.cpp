// Holding a shared data file still for a reader, and the test of a block
// against the segment sizes that looks at the header again first.

#include "data/steadyview.h"

#include <new>

#include "data/dbase.h"
#include "data/dfengine.h"

bool filequietshared(tqdbase* db) {
  qfile* seg1 = db->segfile(1);
  if (!seg1 || !seg1->isopen() || seg1->testsem(0, 1)) return false;
  return !db->invalblks();
}

bool steadyview::take(tqtrans* tr, tqdbase* db) {
  if (mHeld) return true;
  mDb = db;
  if (!db) return false;
  if (!db->ismultiuser()) {
    mHeld = true;
    return true;
  }
  if (tqtrans* holder = db->lockholder()) {
    // This process holds the lock: no other process is changing the file.
    // A header no transaction has read under that lock, and that none has
    // changed, is read again, outside every transaction's blocks.
    if (db->headreader() != holder && !db->headchanged()) {
      tqtrans peek(db->manager(), tr ? tr->client() : nullptr, tr ? tr->stack() : nullptr, nullptr);
      db->readhead(&peek, 1, 0);
    }
    mHeld = true;
    return true;
  }
  if (tr && tr->started() && !tr->prepared()) {
    if (!db->datalock(tr, 1) || !db->readhead(tr, 0, 1)) {
      if (!tr->geterr()) tr->seterr(kErrHeaderRead, 0);
      return false;
    }
    mHeld = true;
    return true;
  }
  mFor = tr;
  mOwn = new (std::nothrow) tqtrans(db->manager(), tr ? tr->client() : nullptr, tr ? tr->stack() : nullptr, nullptr);
  if (!mOwn) {
    if (tr) tr->seterr(kErrDmNoMemory, 0);
    return false;
  }
  if (mOwn->start(1) != 0 || !db->datalock(mOwn, 1) || !db->readhead(mOwn, 0, 1)) {
    const short err = mOwn->geterr() ? mOwn->geterr() : kErrHeaderRead;
    release();
    if (tr) tr->seterr(err, 0);
    return false;
  }
  mHeld = true;
  return true;
}

void steadyview::release() {
  if (mOwn) {
    mOwn->finish(0, 0, 0);
    // Under the lock the directories read their records again in this
    // view's transaction, which their rows then keep as theirs: they are
    // given back the transaction the view was taken for, so that no row
    // reads a value stored apart through a transaction that is gone.
    givebackrows(mDb, mOwn, mFor, mFor);
    delete mOwn;
    mOwn = nullptr;
  }
  mHeld = false;
}

bool blockbeyond(tqtrans* tr, tqdbase* db, short segment, int32_t block) {
  // Only another process can have grown the file, and only a shared one.
  if (!db->ismultiuser()) return false;
  const short before = tr ? tr->geterr() : 0;
  if (tr) tr->clearerr();
  steadyview view;
  const bool held = view.take(tr, db);
  const short lockerr = tr ? tr->geterr() : 0;
  if (tr) {
    tr->clearerr();
    if (before) tr->seterr(before, 1);
    else if (!held && lockerr) tr->seterr(lockerr, 1);
  }
  if (!held) return false;
  return segment <= db->segcount() && block < db->segsize(segment);
}
