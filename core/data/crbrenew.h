#pragma once
// A row's renewal in place (crbtype::renewin), in line for the group of a
// run's local variables, which renews its row at the end of every call, and
// for the row's own renew.

#include <atomic>
#include <cassert>

#include "core/data/crbtype.h"
#include "core/data/rdeftype.h"
#include "core/text/locdata.h"
#include "core/util/liveobjects.h"

inline void crbtype::renumber() {
  mTag = kTag;
  // A renewed row only takes a new number, with one atomic step, where the
  // registry's maps would be changed under its lock at every call.
  std::atomic_ref<int32_t>(mIdent).store(idents.next(), std::memory_order_relaxed);
  mRowKind = kRowNoFile;
}

[[gnu::hot]] inline bool crbtype::renewin(const tqclf* group) {
  // What the row is bound to is asked member by member only when one of
  // them was written since the row was last renewed (which left them all
  // unbound); the file class and the definition's field count are asked
  // always, the definition being another object.
  if (mBinds != mRenewedAt && !unbound()) return false;
  assert(unbound());
  if (mClf != group || !mRdef || mFcnt != mRdef->fldcnt()) return false;
  // Counted first, as when a row ends.
  rowsended.fetch_add(1, std::memory_order_acq_rel);
  renumber();
  mNatOrder = gLOCdata().readNationalOrdering();
  mCurrPos = filptr();
  mLockedPos = filptr();
  mSeqno = 0;
  mChangeStamp = 0;
  mRecordSet = mHasRecord = mDataValid = mAltered = 0;
  mColInParent = 0;
  mRemoteId = 0;
  mLastBlobField = 0;
  mLastBlobPos = 0;
  mLastBlobPart = filptr();
  // A row of a group gives its values their initial values when they are
  // first read; a row of none does not.
  mApplyInit = group ? 1 : 0;
  // The arrays as setflds makes them: values new, and fields new with the
  // type and default mode they were given from the definition (which they
  // follow: a change of it sets them again, and a row whose field count no
  // longer matches is not renewed). Each value then takes its field's
  // default, as setting no record gives it (recset(0), in one pass). The
  // walk keeps its own pointers: the stores through them could otherwise
  // be the row's own members, read again at every field.
  crbfld* f = mFlds;
  fldval* v = mVals;
  crbfld* const end = f + mFcnt + 1;
  v->renewdefault(fftNone, 255, 0);  // as a value made new
  *f = crbfld();
  f->owner = this;
  uchar notnull = 0;
  for (++f, ++v; f != end; ++f, ++v) {
    // Written in place: type and subtype stay, every other member as new
    // (a member added to crbfld is to be set here too).
    static_assert(sizeof(crbfld) == 24, "renew sets each member of crbfld");
    const uchar mode = f->defmode();
    f->owner = this;
    f->itemoffset = 0;
    f->packed = 0;
    f->flags = mode;
    notnull |= mode;
    v->renewdefault(f->type, f->subtype, mode);
  }
  mHasNotNull = notnull & crbfld::kNoNulls;
  // What recset(0) sets besides, for a row with no lock, no slot and no
  // fixed layout (renew takes no other).
  mDataValid = 1;
  // The empty record initrec(0) makes, written in place where the row's own
  // block already holds the room initrec asks for.
  if (mRecHan && mRecPos.han == mRecHan.phan() && mRecHan.size() >= 2 + 2 * mFcnt) {
    mRecPos.offset = 0;
    uchar* r = recbytes();
    r[0] = 0;
    r[1] = kEndMarker;
    mRecLen = 2;
    mRecHan.setused(2);
  } else {
    initrec(0);
  }
  mOffsetsUp = 0;
  // Whatever the empty record's making wrote, the row is unbound as it
  // stands now.
  mRenewedAt = mBinds;
  return true;
}
