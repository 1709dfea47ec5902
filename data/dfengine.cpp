// The base transaction (tqtrans): field access through the variable tables,
// evaluation through the calculation service, and finishing a transaction,
// which writes its slots and blocks, commits them (or takes back through
// the journal what reached the disk before a commit that did not come) and
// gives its data locks up.

#include "data/dfengine.h"

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/iface/calcsvc.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmrhooks.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/iface/instview.h"
#include "core/iface/objectview.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "data/dbase.h"
#include "data/dmanager.h"
#include "data/dmclient.h"
#include "data/dmclientpriv.h"
#include "data/dmfieldpriv.h"
#include "data/journal.h"
#include "data/search.h"
#include "data/vartables.h"


// An object stored in a place is told that place, which gives it the task
// of the instance whose variable it is (objectinst::setfnxn); an instance
// whose list is stored there is named by that place from now on. The field
// is read back, since storing may have made a copy of the value or
// converted it away. A notation path is stored through its items, which
// come back here with the place they reach.
void dmBindstored1(tqtrans* trans, fldfnxn& ref) {
  locptype loc;
  int32_t fn = 0;
  int16_t xn = 0;
  tqchan* chan = nullptr;
  if (!ref.getsimplefnxn(loc, fn, xn, chan) || xn < 1) return;
  fldval* held = nullptr;
  if (!trans->getfvalp(ref, held, 0, 0, 0) || held == nullptr) return;
  // The value lives in the place whatever channel stored it.
  fldfnxn place;
  place.set(loc, fn, xn);
  if (held->gettype() == kList || held->gettype() == kRow) {
    lsttype* list = held->getlist(0, 1, 0);
    if (appinst* inst = list != nullptr ? list->getinst() : nullptr) instances().setnotation(inst, place);
    return;
  }
  if (held->gettype() != kObject && held->gettype() != fftObjectReference) return;
  objectinst* object = held->getobjectinst();
  if (object != nullptr) objects().setholder(object, place, nullptr, 0);
}

namespace {

// A file number with a file-class instance is answered by its buffers
// (data/dmfield.cpp); every other by the variable tables.
inline int16_t storefval(tqtrans* trans, fldfnxn& ref, fldval& v, uchar convert) {
  int16_t result = 0;
  if (clfany() && !isvarref(ref) && clfputfval(trans, ref, v, convert, result)) return result;
  return vtPutfval(trans, ref, v, convert);
}

}  // namespace

// The base transaction reaches the variables and file class fields of the
// data manager's variable tables, and evaluates through the calculation
// engine.
// A file number with a file-class instance is answered by its buffers
// (data/dmfield.cpp); every other by the variable tables.
int16_t tqtrans::getfval(fldfnxn& ref, ffttype t, short sub, fldval& out) {
  if (!mShadows.empty()) {
    lsttype* list = nullptr;
    int32_t line = 0;
    short col = 0;
    if (shadowcell(ref, list, line, col)) {
      list->getcval(line, col, t, sub, out);
      return 0;
    }
  }
  int16_t result = 0;
  if (clfany() && !isvarref(ref) && clfgetfval(this, ref, t, sub, out, result)) return result;
  return vtGetfval(this, ref, t, sub, out);
}

int16_t tqtrans::putfval(fldfnxn& ref, fldval& v, uchar convert) {
  if (!mShadows.empty()) {
    lsttype* list = nullptr;
    int32_t line = 0;
    short col = 0;
    // The line's cells only: the line number and counts cannot be set.
    if (shadowcell(ref, list, line, col) && col <= list->colcnt()) {
      list->putcval(line, col, v);
      return 0;
    }
  }
  // The value may be taken over by the field, so what it was is noted
  // first: only objects, references to them and lists are told where they
  // live. Any other value is stored and done.
  // A value written is offered to the editions that publish it.
  if (!dmBinds(v.gettype())) {
    const int16_t result = storefval(this, ref, v, convert);
    if (result == 0) dmrAutopublish(ref);
    return result;
  }
  const int16_t result = storefval(this, ref, v, convert);
  dmBindstored1(this, ref);
  if (result == 0) dmrAutopublish(ref);
  return result;
}

int16_t tqtrans::evalcalc(const locptype& loc, short kind, const uchar* text, int32_t len, fldval*& result) {
  return calcsvc::evalcalc(this, loc, kind, text, len, result);
}

bool tqtrans::getfvalp(fldfnxn& ref, fldval*& out, uchar forUpdate, uchar, uchar) {
  if (!mShadows.empty()) {
    lsttype* list = nullptr;
    int32_t line = 0;
    short col = 0;
    if (shadowcell(ref, list, line, col) && col <= list->colcnt()) {
      out = nullptr;
      list->getcvalp(line, col, out, 1);
      return out != nullptr;
    }
  }
  bool result = false;
  if (clfany() && !isvarref(ref) && clfgetfvalp(this, ref, out, forUpdate, result)) return result;
  return vtGetfvalp(this, ref, out, forUpdate);
}

bool tqtrans::getchain(fldfnxn& ref, fldfnxn& next, uchar follow) {
  bool result = false;
  if (clfany() && !isvarref(ref) && clfgetchain(this, ref, next, follow, result)) return result;
  return vtGetchain(this, ref, next, follow);
}

int16_t tqtrans::evalcalc(const locptype& loc, short kind, const uchar* text, int32_t len, ffttype type, short subtype,
                          fldval& out) {
  return calcsvc::evalcalc(this, loc, kind, text, len, type, subtype, out);
}

bool tqtrans::getftyp(fldfnxn& ref, finfotype& info, strxxx* classname) {
  if (!mShadows.empty()) {
    lsttype* list = nullptr;
    int32_t line = 0;
    short col = 0;
    if (shadowcell(ref, list, line, col) && col <= list->colcnt()) {
      if (classname) classname->clear();
      list->getctyp(col, info);
      return true;
    }
  }
  bool result = false;
  if (clfany() && !isvarref(ref) && clfgetftyp(this, ref, info, classname, result)) return result;
  return vtGetftyp(this, ref, info, classname);
}

int16_t tqtrans::testwithsearch(handle& search) {
  // The search engine (data/search.h) tests the items through this
  // transaction's field reads and evaluation.
  return srchTest(this, search);
}

int32_t gMinTicsBetweenLocks = 0;
uchar convertmessagedone = 0;

tqtrans::tqtrans(tqdmanager* man, tqclient* client, tqcSstack* stack, tqtrans* parent)
    : mManager(man), mClient(client), mStack(stack), mParent(parent) {
  dmLinktrans(this, client);
}

tqtrans::~tqtrans() {
  if (mStarted || mPrepared) finish(0, 0, 1);
  dmUnlinktrans(this);
  // A thread must not go on working in a transaction that is gone.
  threadDMvars& vars = threadDMvars::current();
  if (vars.currtrans == this) vars.currtrans = nullptr;
}

short tqtrans::seterr(short code, uchar force) {
  if (code != 27 && (force || (mErr == 0 && code != 0))) mErr = code;
  return code;
}

short tqtrans::start(uchar) {
  if (mErr) return mErr;
  mStarted = 1;
  return 0;
}

namespace {

// The data manager a transaction works with: its own, else the process's.
tqdmanager* managerof(tqdmanager* own) { return own ? own : gman; }

}  // namespace

short tqtrans::finish(uchar write, uchar keepPrepared, uchar flush) {
  tqdmanager* man = managerof(mManager);
  if (mStarted && man) {
    if (write && !mErr) writeout(man);
    man->finishblk(this, 0);
    // The files whose data lock it holds give the lock up. Blocks written
    // before a commit that did not come (by a write-out that made room in
    // the cache, or that ordered writes) are taken back from the journal.
    // A header it changed and did not write is read back from the disk
    // first, so that memory holds what the file holds. After a failed write
    // (or a take-back) the header and slots saved into blocks that never
    // reached the disk are read back too: memory must not keep pointers to
    // blocks the disk does not have.
    bool reread = false;
    for (tqdbase* db = man->firstdbase(); db; db = db->nextdbase()) {
      if (db->lockholder() != this) continue;
      const bool undone = db->journalhot();
      if (const short err = db->rollbackjournal()) seterr(err, 0);
      const bool failed = mWriteFailed || undone;
      if (db->headchanged() || failed) {
        db->clearheadchanged();
        const short pending = mErr;
        mErr = 0;
        db->readhead(this, 1, 0);
        mErr = 0;
        seterr(pending, 1);
        reread = true;
      }
      // Slots with changes that did not reach the disk read back what the
      // disk holds, and so do their indexes: an index keeps its root, its
      // block count and the path of its last change in memory, and after
      // a rollback they may name blocks the disk never had (a root made
      // for an index that was empty) or leaves as they were before the
      // rollback took them back (the next key past every other would go
      // onto a leaf that is no longer the last).
      for (tqslot* s = db->slots; s; s = s->next()) {
        if (!s->changed() && !failed) continue;
        s->clearchanged();
        const short pending = mErr;
        mErr = 0;
        if (s->readslot(this, 1, 0)) s->readindexes(this, 0);
        mErr = 0;
        seterr(pending, 1);
        reread = true;
      }
      db->dataunlock(this, flush);
    }
    if (reread) man->finishblk(this, 0);
  }
  mStarted = 0;
  mWriteFailed = 0;
  if (mPrepared && !keepPrepared) {
    // The record locks of the update go with it.
    const short pending = mErr;
    lockrecs(0);
    mErr = pending;
    mPrepared = 0;
  }
  const short err = mErr;
  mErr = 0;
  return err;
}

short tqtrans::writeblks(uchar flush) {
  if (!mStarted) return mErr;
  tqdmanager* man = managerof(mManager);
  if (!mErr && man) writeout(man);
  if (flush) flushall(0);
  return mErr;
}

void tqtrans::writeout(tqdmanager* man) {
  writeslots();
  if (!mErr && !man->twriteblk(this) && !mErr) seterr(kErrWriteFailed, 0);
  // The commit point of each file whose data lock it holds: everything it
  // changed is on the disk, and the journal goes.
  for (tqdbase* db = man->firstdbase(); db && !mErr; db = db->nextdbase())
    if (db->lockholder() == this)
      if (const short err = db->commitjournal()) seterr(err, 0);
  if (mErr) mWriteFailed = 1;
}

void tqtrans::writeslots() {
  // A save may come back here through the blocks it writes: only the
  // outermost call works. Only touched by the stack that holds the
  // execution turn (see threadCritical).
  static bool sBusy = false;
  tqdmanager* man = managerof(mManager);
  if (sBusy || !man) return;
  sBusy = true;
  for (tqdbase* db = man->firstdbase(); db && !mErr; db = db->nextdbase()) {
    if (db->lockholder() != this) continue;
    // The directories are read again only for a save: a commit that saves
    // no slot (a logon, blocks written alone) does not need them, and each
    // change of the directories reads them again itself first.
    bool saves = false;
    for (tqslot* s = db->slots; s && !saves; s = s->next()) saves = s->changed();
    if (!saves) continue;
    if ((db->hsslot && !db->hsslot->readslot(this, 0, 1)) || (db->hislot && !db->hislot->readslot(this, 0, 1))) break;
    for (tqslot* s = db->slots; s; s = s->next()) {
      if (s == db->hsslot || s == db->hislot || !s->changed()) continue;
      if (!s->saveslot(this)) break;
    }
    if (mErr) break;
    if (db->hislot && db->hislot->changed() && !db->hislot->saveslot(this)) break;
    if (db->hsslot && db->hsslot->changed() && !db->hsslot->saveslot(this)) break;
  }
  sBusy = false;
}

void tqtrans::flushall(uchar all) {
  tqdmanager* man = managerof(mManager);
  if (!man) return;
  for (tqdbase* db = man->firstdbase(); db; db = db->nextdbase()) {
    if (!all && db->lockholder() != this) continue;
    // Only a file whose data lock it holds can have a commit of its own.
    syncsegments(db, db->lockholder() == this ? db->journal() : nullptr);
  }
}

// A library's methods work on the current data file of the thread that runs
// them.
tqchan* dmrGetappchan(tqappfile*) { return threadGMvars::current().curdata; }
