// Transactions of the client layer: the client's list of transactions,
// record locks of a prepared transaction (with a bounded wait), the stacks'
// base, second and temporary transactions, and the ttrans and settrans
// scopes. The transaction's data-file work (start, finish, writing) is in
// data/dfengine.cpp.

#include <new>

#include "core/data/crbtype.h"
#include "core/iface/dmsearch.h"
#include "core/iface/dmvars.h"
#include "data/dfengine.h"
#include "data/dmclient.h"
#include "data/dmclientpriv.h"
#include "data/dmtable.h"
#include "data/dmanager.h"
#include "platform/qfile.h"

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

short tqtrans::lockrecs(uchar lock) {
  if (gClfCount.load(std::memory_order_relaxed) == 0) return 0;
  clftable* table = clftableof(mStack, false);
  if (!table) return 0;
  for (tqclf* head : table->b)
    for (tqclf* c = head; c; c = c->next) {
      if (c->global() && !ismainstack(mStack)) continue;
      crbtype* row = nullptr;
      // Locking works on a buffer of its own (copied when it has a parent's).
      if (!c->getcrb(this, nullptr, row, 0, lock, 1, 1) || !row) {
        if (mErr && lock) return mErr;
        continue;
      }
      if (row->rowkind() != kDmdReadWrite) continue;
      if (!lock) {
        if (row->lockowner()) row->recunlock(this, 0);
        continue;
      }
      if (!row->reclock(this, 0, 0, 0)) {
        // Every failure to lock is the lock error of the record.
        clearerr();
        return kErrClientLocked;
      }
    }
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

short tqtrans::prepare(fldfnxn& ref, uchar wait) {
  activate(this);
  if (mErr) return mErr;
  mPrepared = 1;
  crbtype* row = nullptr;
  if (!getcrb(ref, row, 0, 1, 0) || !row || row->rowkind() != kDmdReadWrite) {
    clearerr();
    return 0;
  }
  for (int32_t waits = 0;; ++waits) {
    if (row->reclock(this, 0, 0, 0)) return 0;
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
  setshadow(nullptr, 0);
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
