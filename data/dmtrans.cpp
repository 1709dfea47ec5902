// Transactions of the client layer: the client's list of transactions,
// record locks of a prepared transaction (with a bounded wait), the stacks'
// base, second and temporary transactions, and the ttrans and settrans
// scopes. The transaction's data-file work (start, finish, writing) is in
// data/dfengine.cpp.

#include <new>

#include "core/data/crbtype.h"
#include "core/iface/dmsearch.h"
#include "core/iface/dmvars.h"
#include "core/value/fldval.h"
#include "data/dfengine.h"
#include "data/dmclient.h"
#include "data/dmclientpriv.h"
#include "data/dmtable.h"
#include "data/dmanager.h"
#include "data/dbase.h"
#include "data/tqchan.h"
#include "data/tqslot.h"
#include "data/unqlocks.h"
#include "platform/qfile.h"
#include "platform/zmdsfile.h"

namespace {

// Lock waits of a third of a second each before a prepare with wait gives
// up: a minute. Only touched by the stack that holds the execution turn.
int32_t gLockWaits = 180;

// The last code of 100 or more a settrans scope reported.
thread_local int16_t tLastShown = 0;

// Makes a transaction the thread's active one.
void activate(tqtrans* t) { threadDMvars::current().activetrans = t; }

}  // namespace

int32_t dmcSetlockwait(int32_t waits) {
  const int32_t old = gLockWaits;
  gLockWaits = waits < 0 ? 0 : waits;
  return old;
}

// ---------------------------------------------------------------------------
// The client's list

void dmLinktrans(tqtrans* t, tqclient* client) {
  if (!client) return;
  tqtrans*& head = client->transs();
  t->mNextTrans = head;
  t->mPrevTrans = nullptr;
  if (head) head->mPrevTrans = t;
  head = t;
}

void dmUnlinktrans(tqtrans* t) {
  // Its tables must not go on reading through it.
  dmEndtables(t);
  // The buffers it owns are released (or handed to a transaction that
  // still wants them), first on its own stack, then on the main stack.
  if (gClfCount.load(std::memory_order_relaxed) > 0) {
    auto release = [t](clftable* table) {
      if (!table) return;
      for (tqclf* head : table->b)
        for (tqclf* c = head; c; c = c->next)
          for (crbtype* r = c->rows(); r;) {
            crbtype* next = r->clfnext();
            if (r->gettrans() == t) c->delcrb(t, r);
            r = next;
          }
    };
    clftable* own = clftableof(t->stack(), false);
    release(own);
    if (own != clftableof(nullptr, false)) release(clftableof(nullptr, false));
  }
  if (tqclient* client = t->client()) {
    if (t->mPrevTrans)
      t->mPrevTrans->mNextTrans = t->mNextTrans;
    else if (client->transs() == t)
      client->transs() = t->mNextTrans;
    if (t->mNextTrans) t->mNextTrans->mPrevTrans = t->mPrevTrans;
  }
  t->mNextTrans = t->mPrevTrans = nullptr;
  threadDMvars& vars = threadDMvars::current();
  if (vars.activetrans == t) vars.activetrans = vars.basetrans != t ? vars.basetrans : nullptr;
  if (vars.savedactive == t) vars.savedactive = nullptr;
  if (vars.savedcurr == t) vars.savedcurr = nullptr;
  if (vars.temptrans == t) vars.temptrans = nullptr;
  if (vars.secondtrans == t) vars.secondtrans = nullptr;
  if (vars.basetrans == t) vars.basetrans = nullptr;
}

short tqclient::addtrans(tqtrans*& out, tqcSstack* stack, tqtrans* parent) {
  out = new (std::nothrow) tqtrans(mManager, this, stack, parent);
  return out ? 0 : kErrClientNoMemory;
}

short tqclient::deltrans(tqtrans* trans) {
  delete trans;
  return 0;
}

void tqclient::cleanup() {
  for (tqtrans* t = mTrans; t; t = t->nexttrans()) {
    t->finish(0, 0, 1);
    t->cleanup();
  }
}

// ---------------------------------------------------------------------------
// Record locks

bool tqtrans::shouldlock(const crbtype* row) const { return mPrepared && row && row->rowkind() == kDmdReadWrite; }

// The copy is given the record of the buffer it copies (read again on its
// next use), or locking it would lock nothing and storing it would add a
// record.
void keeprecord(crbtype* copy, const filptr& at) {
  if (!copy || copy->currpos().segment != 0 || at.segment == 0) return;
  copy->setcurrpos(at);
  copy->sethasrecord(1);
  copy->setdatavalid(0);
}

void carrychanges(tqtrans* trans, crbtype* from, crbtype* copy) {
  if (!from || !copy || !from->datavalid() || !from->isaltered() || !copy->hasrecord()) return;
  auto* slot = copy->getslot() ? static_cast<tqslot*>(copy->getslot()) : nullptr;
  if (!slot) return;
  // Read as stored, so that the copy's keys are the record's and an update
  // replaces its index entries; then the changed values on top.
  slot->checkdval(trans, copy, 0);
  if (!copy->hasrecord()) return;
  for (short i = 1; i <= copy->fcnt() && i <= from->fcnt(); i++) {
    if (!from->isalt(i)) continue;
    fldval* src = nullptr;
    fldval* dst = nullptr;
    from->getfvalp(i, src, 0);
    copy->getfvalp(i, dst, 1);
    if (!src || !dst) continue;
    *dst = *src;
    if (dst->getkind() > fvExstr) dst->makemine1();
    copy->setalt(i);
  }
}

namespace {

// The read/write buffer of an instance for a transaction on a channel,
// without making one; null when it has none there.
crbtype* chanbuffer(tqclf* c, tqtrans* t, tqchan* chan) {
  crbtype* row = nullptr;
  if (!c->getcrb(t, chan, row, 0, 0, 1, 1) || !row) return nullptr;
  if (row->getchan() != chan || row->rowkind() != kDmdReadWrite) return nullptr;
  return row;
}

}  // namespace

short tqtrans::lockchan(tqchan* chan, uchar lock) {
  clftable* table = clftableof(mStack, false);
  tqdbase* db = chan->dbase();
  if (!table || !db) return 0;
  const bool multiuser = db->ismultiuser() != 0;
  // Records are locked through this transaction, or through the started one
  // that holds the file's data lock while they are.
  tqtrans* locker = this;
  tqtrans* work = nullptr;
  bool datalocked = false;
  bool first = true;
  short result = 0;
  for (tqclf* head : table->b) {
    for (tqclf* c = head; c && !result; c = c->next) {
      if (c->global() && !ismainstack(mStack)) continue;
      crbtype* row = chanbuffer(c, this, chan);
      if (!row) continue;
      if (!lock) {
        // Only its own buffers hold its locks (another transaction's buffer
        // is copied before it is locked). Unique locks stay loaded until
        // the channel's buffers are done.
        if (row->lockowner() && (row->gettrans() == this || c->single())) row->recunlock(locker, 1);
        continue;
      }
      if (row->gettrans() != this) {
        // Another transaction's buffer: a private copy of this one's is
        // locked instead.
        crbtype* own = nullptr;
        if (!c->getcrb(this, chan, own, 0, 1, 1, 1) || !own) {
          result = mErr ? mErr : kErrClientNoMemory;
          break;
        }
        row = own;
      }
      if (first && multiuser) {
        // Under the data lock the records are read as they stand; it is
        // only tried, and given back at once when another has it.
        if (db->starttrans(this, work) == 0 && work) {
          // Its locks are this transaction's: the same owner.
          if (work != this && !work->owner())
            work->setowner(mOwner ? mOwner : mStack ? static_cast<void*>(mStack) : static_cast<void*>(this));
          if (db->datalock(work, 0)) {
            datalocked = true;
            locker = work;
          } else {
            db->finishtrans(this, work, 0);
            work = nullptr;
          }
        } else {
          work = nullptr;
        }
      }
      first = false;
      // Without the data lock the cached blocks may hold what another user
      // has changed since: the record lock has them looked at.
      if (!row->reclock(locker, 0, datalocked ? 0 : 1, 1)) {
        // A server that went away refused the lock with the failed
        // request's message: that is the answer, not another user's lock
        // (which a prepare would wait for in vain).
        const short err = locker->geterr();
        locker->clearerr();
        clearerr();
        result = err == qZMDSFile::kErrMessage ? err : kErrClientLocked;
      }
    }
    if (result) break;
  }
  if (multiuser)
    if (tqunqlocks* unq = db->unqlocks()) {
      const short saved = unq->savelocks(locker);
      if (!result) result = saved;
      // A table that could not be written is given up: keys it still holds
      // would lock records nobody holds.
      if (saved) unq->droplocks();
    }
  if (datalocked) result = db->finishtrans(this, work, result);
  return result;
}

short tqtrans::lockrecs(uchar lock) {
  if (gClfCount.load(std::memory_order_relaxed) == 0) return 0;
  if (!clftableof(mStack, false)) return 0;
  for (tqchan* chan = clientof(this)->chans(); chan; chan = chan->nextchan())
    if (const short result = lockchan(chan, lock)) return result;
  return 0;
}

short tqtrans::prepare(uchar wait) {
  activate(this);
  if (mErr) return mErr;
  mPrepared = 1;
  short result = 0;
  for (int32_t waits = 0;; ++waits) {
    result = lockrecs(1);
    if (result == 0) break;
    lockrecs(0);
    // Only a record locked elsewhere is waited for, and only so long:
    // the wait ends with the lock error.
    if (result != kErrClientLocked || !wait || waits >= gLockWaits) break;
    clearerr();
    if (!qfile::waitsemturn()) break;
  }
  clearerr();
  if (result) mPrepared = 0;
  return result;
}

short tqtrans::prepare(fldfnxn& ref, uchar wait, uchar* vanished) {
  if (vanished) *vanished = 0;
  activate(this);
  if (mErr) return mErr;
  mPrepared = 1;
  // The buffer, copied for this transaction when it is another's.
  crbtype* row = nullptr;
  bool found = getcrb(ref, row, 0, 0, 0) && row;
  if (found && row->gettrans() != this) found = getcrb(ref, row, 0, 1, 0) && row;
  if (!found || row->rowkind() != kDmdReadWrite) {
    clearerr();
    return 0;
  }
  const bool held = row->hasrecord() || row->recordset();
  for (int32_t waits = 0;; ++waits) {
    // The record read before may have been changed by another user since:
    // the lock has the cached blocks looked at.
    if (row->reclock(this, 0, 1, 0)) {
      if (vanished && held) {
        // Whether the record is still there shows only once it is read
        // again under the lock: a record another user deleted leaves the
        // buffer without one.
        if (!row->datavalid() && row->getslot()) row->getslot()->checkdval(this, row, 0);
        if (row->currpos().segment == 0) *vanished = 1;
      }
      return 0;
    }
    const short err = mErr;
    if (err != kErrClientLocked || !wait || waits >= gLockWaits) break;
    clearerr();
    if (!qfile::waitsemturn()) break;
  }
  const short err = mErr ? mErr : kErrClientLocked;
  clearerr();
  mPrepared = 0;
  return err;
}

void tqtrans::cleanup() {
  mShadows.clear();
  if (mStarted) finish(0, 1, 1);
}

// ---------------------------------------------------------------------------
// The stacks' transactions

short dmcConnectstack(tqcSstack* stack) {
  threadDMvars& vars = threadDMvars::current();
  if (vars.basetrans) return 0;
  tqtrans* base = nullptr;
  if (const short err = dmclient.addtrans(base, stack, nullptr)) return err;
  tqtrans* second = nullptr;
  if (const short err = dmclient.addtrans(second, stack, base)) {
    delete base;
    return err;
  }
  vars.basetrans = base;
  vars.secondtrans = second;
  vars.currtrans = base;
  vars.activetrans = base;
  return 0;
}

void dmcDisconnectstack() {
  threadDMvars& vars = threadDMvars::current();
  tqtrans* base = vars.basetrans;
  tqtrans* second = vars.secondtrans;
  tqtrans* temp = vars.temptrans;
  if (vars.currtrans == base || vars.currtrans == second || vars.currtrans == temp) vars.currtrans = nullptr;
  delete temp;
  delete second;
  delete base;
  vars.basetrans = vars.secondtrans = vars.temptrans = nullptr;
  vars.activetrans = vars.savedcurr = vars.savedactive = nullptr;
}

void dmcCleanupstack() {
  threadDMvars& vars = threadDMvars::current();
  if (vars.basetrans) vars.currtrans = vars.activetrans = vars.basetrans;
  delete vars.temptrans;
  vars.temptrans = nullptr;
}

short dmcBegintemptrans(uchar onmain) {
  threadDMvars& vars = threadDMvars::current();
  if (!vars.temptrans) {
    tqtrans* parent = vars.basetrans ? vars.basetrans : vars.currtrans;
    tqcSstack* stack = onmain ? dmcMainstack() : (parent ? parent->stack() : nullptr);
    tqtrans* t = nullptr;
    if (const short err = dmclient.addtrans(t, stack, parent)) return err;
    vars.temptrans = t;
  }
  vars.savedcurr = vars.currtrans;
  vars.savedactive = vars.activetrans;
  vars.currtrans = vars.activetrans = vars.temptrans;
  return 0;
}

void dmcEndtemptrans() {
  threadDMvars& vars = threadDMvars::current();
  vars.activetrans = vars.savedactive;
  vars.currtrans = vars.savedcurr;
  vars.savedactive = vars.savedcurr = nullptr;
  if (tqtrans* temp = vars.temptrans) {
    if (temp->geterr() && vars.currtrans) vars.currtrans->seterr(temp->geterr(), 1);
    vars.temptrans = nullptr;
    delete temp;
  }
}

// ---------------------------------------------------------------------------
// Scopes

ttrans::ttrans(uchar onmain) {
  threadDMvars& vars = threadDMvars::current();
  tqtrans* parent = vars.basetrans ? vars.basetrans : vars.currtrans;
  tqcSstack* stack = onmain ? dmcMainstack() : (parent ? parent->stack() : nullptr);
  // No memory is an error the owner of the scope gets, not the end of the
  // program.
  mErr = dmclient.addtrans(mTrans, stack, parent);
}

ttrans::~ttrans() {
  if (!mTrans) return;
  threadDMvars& vars = threadDMvars::current();
  if (vars.currtrans == mTrans) vars.currtrans = vars.activetrans = vars.basetrans;
  delete mTrans;
}

settrans::settrans(tqtrans* t) {
  if (!t) return;
  threadDMvars& vars = threadDMvars::current();
  mSavedCurr = vars.currtrans;
  mSavedActive = vars.activetrans;
  vars.currtrans = vars.activetrans = t;
  mSet = true;
}

settrans::~settrans() {
  if (!mSet) return;
  threadDMvars& vars = threadDMvars::current();
  if (vars.currtrans && vars.currtrans->geterr()) {
    const int16_t code = dmcDataerr(27);
    if (code >= 100) tLastShown = code;
  }
  vars.currtrans = mSavedCurr;
  vars.activetrans = mSavedActive;
}

int16_t settrans::lastshown() { return tLastShown; }
