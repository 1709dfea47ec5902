// The row's record lock (its release is the value layer's,
// core/data/crbrecord.cpp) and the rebuilding of a row whose file class's
// definition changed.

#include <new>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/instview.h"
#include "core/iface/objectview.h"
#include "core/iface/tqtrans.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "data/dbase.h"
#include "data/dfengine.h"
#include "data/dmclient.h"
#include "data/tqclf.h"
#include "platform/qfile.h"
#include "platform/zmdsfile.h"

namespace {

constexpr int16_t kErrSameStack = 1231;

// Two positions name the same record when their segments are equal and, for
// a record of a data file, their offsets and blocks too.
bool samerecord(const filptr& a, const filptr& b) {
  if (a.segment != b.segment) return false;
  return a.segment == 0 || (a.offset == b.offset && a.block == b.block);
}

// The owner a transaction locks for: the owner it names, else the method
// stack it runs on (so that two transactions of one stack never wait for
// each other), else the transaction itself (a lock must always name an
// owner, or it would read as no lock at all).
void* lockownerof(tqtrans* trans) {
  if (!trans) return nullptr;
  if (trans->owner()) return trans->owner();
  if (trans->stack()) return static_cast<void*>(trans->stack());
  return static_cast<void*>(trans);
}

}  // namespace

bool crbtype::reclock(tqtrans* trans, uchar wait, uchar invalidate, uchar semflag) {
  if (!mSlot) {
    if (mLockOwner) recunlock(trans, 0);
    return true;
  }
  if (!mHasRecord) mSlot->checkdval(trans, this, 1);
  if (mCurrPos.segment == 0) {
    if (mLockOwner) recunlock(trans, 0);
    return true;
  }
  void* owner = lockownerof(trans);
  bool held = false;
  if (mLockOwner && mLockOwner == owner) {
    if (samerecord(mLockedPos, mCurrPos))
      held = true;
    else
      recunlock(trans, 0);
  } else if (mLockOwner) {
    // A lock of another owner on this row: it goes with the row's new owner.
    recunlock(trans, 0);
  }
  if (!held) {
    tqdbase* db = asslot(mSlot)->dbase();
    const bool multiuser = db && db->ismultiuser();
    for (;;) {
      // Another row of the slot that holds the record's lock blocks it.
      crbtype* blocker = nullptr;
      for (crbtype* row = asslot(mSlot)->crbs(); row && !blocker; row = row->slotnext())
        if (row != this && row->mLockOwner && row->mLockedPos.segment && samerecord(row->mLockedPos, mCurrPos))
          blocker = row;
      if (blocker && blocker->mLockOwner == owner) {
        // The method stack would wait for itself.
        if (trans) trans->seterr(kErrSameStack, 1);
        return false;
      }
      bool locked = !blocker;
      if (locked && multiuser) locked = asslot(mSlot)->recsetsem(trans, mCurrPos, semflag);
      // A server that went away holds no lock to wait for: its failure
      // (the message the failed request made) is the answer.
      if (!locked && multiuser && db->segfile(1)->remotelost()) {
        if (trans) trans->seterr(qZMDSFile::kErrMessage, 1);
        return false;
      }
      if (locked) {
        if (multiuser) {
          if (invalidate) db->invalblks();
          // The values read before the lock stay only when nothing can have
          // changed them since.
          const bool keep = mDataValid && !mAltered && db->generation() == mChangeStamp;
          mDataValid = keep ? 1 : 0;
          mAltered = 0;
        }
        mLockOwner = owner;
        bound();
        mLockedPos = mCurrPos;
        break;
      }
      // The wait gives up the execution turn: the holder may be another
      // method stack of this process, which runs only in its turn.
      if (!wait || !qfile::waitsemturn() || !mSlot || mCurrPos.segment == 0) {
        if (trans) trans->seterr(kErrRecordLocked, 1);
        return false;
      }
    }
  }
  mLastBlobField = 0;
  mLastBlobPos = 0;
  return !trans || trans->geterr() == 0;
}

// ---------------------------------------------------------------------------
// Rebuilding after a definition change

namespace {

// Whether a list, row or object value may stay in a field whose definition
// now names a class. Instances are not yet made from classes (that comes
// with the instance layer), so an instance carries no class of its own:
// its class is the name it was given, empty for none.
bool keepsclassvalue(fldval& v, const strxxx& named) {
  if (v.getkind() == fvNull) return true;
  if (v.gettype() == kObject || v.gettype() == fftObjectReference) {
    objectinst* inst = v.getobjectinst();
    if (!inst || named.empty()) return true;
    str255 name;
    objects().name(inst, name);
    return name.compare(named, 1) == 0;
  }
  if (v.gettype() == kList) {
    lsttype* list = v.getlist(0, 1, 0);
    if (!list) return true;
    appinst* inst = list->getinst();
    str255 name;
    if (inst) {
      instances().name(inst, name);
      // An instance without class, or one of the named class; the named
      // class is not found in any library, which keeps a classless one too.
      return name.empty() || named.empty() || name.compare(named, 1) == 0;
    }
    list->getclassname(name);
    return name.compare(named, 1) == 0;
  }
  return true;
}

}  // namespace

bool crbtype::reorg(tqtrans* trans, tqchan* chan, dmdtype kind) {
  if (mLockOwner) recunlock(trans, 0);
  for (short i = 1; i <= mFcnt; i++)
    if (!mFlds[i].packed && mVals[i].getkind() == fvRowField) mVals[i].makemine1();
  // The new row, laid out by the file class's definition for the channel
  // and row kind, is made by the file class; this row keeps its place among
  // the instance's buffers and its transaction, and takes the new layout
  // with its values carried over. A row of no file class has nothing to be
  // rebuilt from.
  tqclf* clf = mClf;
  if (!clf) {
    if (trans) trans->seterr(kErrNoCurrentRecord, 0);
    return false;
  }
  crbtype* fresh = nullptr;
  if (!clf->createcrb(trans, fresh, chan, kind, nullptr) || !fresh) return false;
  clf->unlinkcrb(fresh);
  tqtrans* owner = mTrans;
  reorgto(fresh);
  mTrans = owner;
  bound();
  return true;
}

void crbtype::reorgto(crbtype* fresh) {
  if (!fresh) return;
  swapcrb(fresh);
  crbtype* old = fresh;
  const short n = mFcnt < old->mFcnt ? mFcnt : old->mFcnt;
  for (short i = 1; i <= n; i++) {
    fldval* dst = nullptr;
    getfvalp(i, dst, 1);
    fldval* src = nullptr;
    old->getfvalp(i, src, 0);
    if (!dst || !src) continue;
    const ffttype t = mFlds[i].type;
    if (src->gettype() == t && (t == kList || t == kObject)) {
      dst->makefrom(*src);
    } else {
      fldval v;
      old->getfval(i, kAsStoredType, kAsStoredSubtype, v, 1);
      putfval(i, v, 1, 0, 0);
    }
    if (mRdef && (t == kList || t == kRow || t == kObject || t == fftObjectReference)) {
      str255 named;
      mRdef->getclass(i, named, 0);
      fldval* held = nullptr;
      getfvalp(i, held, 0);
      if (held && !keepsclassvalue(*held, named)) {
        if (t == kObject || t == fftObjectReference)
          held->setobject(nullptr, 0);
        else
          held->setnull(kList, t == kRow ? 1 : 0);
        mFlds[i].flags &= static_cast<uchar>(~(crbfld::kSet | crbfld::kAltered));
      }
    }
  }
  // Values beyond the common fields that still read the old record bytes
  // now read this row's.
  for (short i = static_cast<short>(n + 1); i <= mFcnt; i++)
    if (!mFlds[i].packed && mVals[i].getkind() == fvRowField) settocrb(i, mFlds[i], mVals[i]);
  old->mClf = nullptr;
  delete old;
  mNeedsReorg = 0;
  bound();
}
