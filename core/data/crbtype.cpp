// The row buffer: construction, the field arrays, field access and change
// flags.

#include "core/data/crbtype.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "core/data/crbitem.h"
#include "core/data/crbrenew.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/clfview.h"
#include "core/iface/crbslot.h"
#include "core/iface/dmvars.h"
#include "core/iface/itemview.h"
#include "core/iface/tqtrans.h"
#include "core/text/dates.h"
#include "core/text/locdata.h"
#include "core/text/machine.h"
#include "core/util/fldfnxn.h"
#include "core/util/interror.h"
#include "core/util/liveobjects.h"
#include "platform/errors.h"

constinit identcounter crbtype::idents;
short crbtype::chaindepth = 0;
uchar crbtype::isunsetitemref = 0;

namespace {

// Never destroyed: rows still end after the program's static objects have
// begun to go (those of the application object's component manager, at an
// end after a fatal error), and each one leaves the registry as it ends.
liveregistry& rows() {
  static liveregistry* registry = new liveregistry;
  return *registry;
}

// Raises the chain depth for the duration of one read or write through a
// field reference.
struct chainguard {
  chainguard() { crbtype::chaindepth++; }
  ~chainguard() { crbtype::chaindepth--; }
  chainguard(const chainguard&) = delete;
  chainguard& operator=(const chainguard&) = delete;
};

constexpr uchar kSetOrAltered = crbfld::kSet | crbfld::kAltered;
constexpr int32_t kSpareFields = 9;  // the fields a row grows by beyond those asked for

// A list field of subtype 1 holds a row; any other list field a list.
bool rowflagdiffers(fldval& v, short sub) {
  lsttype* list = v.getlist(0, 1, 0);
  return list && list->isrow() != (sub == 1);
}

}  // namespace

// ---------------------------------------------------------------------------
// Validity

bool crbtype::isvalid(const crbtype* row) {
  // A value kept in its row's record is tested at every read of it: the
  // thread remembers the row it last found registered, which stays so while
  // no row has left the registry since (the count is read before the
  // registry is asked), and then spares the registry's lock.
  struct found {
    const crbtype* row = nullptr;
    uint64_t removals = 0;
  };
  static thread_local found last;
  liveregistry& registry = rows();
  const uint64_t removals = registry.removals();
  if (row && row == last.row && removals == last.removals) return row->mTag == kTag;
  if (!registry.contains(row) || row->mTag != kTag) return false;
  last = {row, removals};
  return true;
}

namespace {
// A row's number as another thread may read it while the row's own thread
// renews it.
int32_t sharedident(const int32_t& ident) {
  return std::atomic_ref<int32_t>(const_cast<int32_t&>(ident)).load(std::memory_order_relaxed);
}
}  // namespace

int32_t crbtype::liveident(const crbtype* row) { return rows().contains(row) ? sharedident(row->mIdent) : 0; }

// The registry knows a row by the number it was made with: a row renewed
// since has another, and its old one names nothing. A renewed row is found
// by a walk over every live row, so this lookup is for rare uses, not for a
// hot path.
crbtype* crbtype::fromident(int32_t ident) {
  if (ident == 0) return nullptr;
  auto* row = static_cast<crbtype*>(rows().find(ident));
  if (row) return sharedident(row->mIdent) == ident ? row : nullptr;
  return static_cast<crbtype*>(
      rows().findif([ident](const void* p) { return sharedident(static_cast<const crbtype*>(p)->mIdent) == ident; }));
}

void crbtype::born() {
  renumber();
  rows().add(this, mIdent);
}

const locptype& crbtype::locof(const locptype* loc) { return loc ? *loc : threadDMvars::current().currloc; }

// ---------------------------------------------------------------------------
// Construction and lifetime

crbtype::crbtype(short& err) {
  born();
  mNatOrder = gLOCdata().readNationalOrdering();
  setflds();
  recset(0);
  err = 0;
}

crbtype::crbtype(rdeftype* def, uchar owns, uchar copy, short& err, crbtype* parent) {
  born();
  err = 0;
  mNatOrder = parent ? parent->mNatOrder : gLOCdata().readNationalOrdering();
  if (owns || !copy) {
    mRdef = def;
    mOwnsRdef = owns;
  } else {
    mRdef = new (std::nothrow) rdeftype(err);
    if (!mRdef) merror();
    if (err) {
      delete mRdef;
      mRdef = nullptr;
      return;
    }
    mOwnsRdef = 1;
    err = mRdef->dup(def);
    if (err) return;
  }
  err = setflds();
  if (err) return;
  recset(0);
}

crbtype::crbtype(crbtype* other, short& err) {
  born();
  err = dup(other, 1);
}

uint64_t crbtype::endedcount() { return rowsended.load(std::memory_order_acquire); }

crbtype::~crbtype() {
  // Counted first: a holder reading the count after this sees the row gone.
  rowsended.fetch_add(1, std::memory_order_acq_rel);
  rowsfreed.fetch_add(1, std::memory_order_acq_rel);
  // A row that ends leaves its file-class instance's list (a copy made for
  // a moment joins it too).
  if (mClf) clfs().unlinkrow(mClf, this);
  empty();
  rows().remove(this);
  mTag = 0;
}

bool crbtype::renew() { return renewin(nullptr); }

void crbtype::leaveslot() {
  bound();
  if (mSlot) mSlot->delcrb(this);
  mSlot = nullptr;
  mKeysPending = 0;
  while (mIndexes) {
    crbind* next = mIndexes->next;
    delete mIndexes;
    mIndexes = next;
  }
}

void crbtype::empty() {
  bound();
  leaveslot();
  dropblock();
  mRecLen = 0;
  if (mOwnsRdef) delete mRdef;
  mRdef = nullptr;
  mOwnsRdef = 0;
  freearrays();
}

void crbtype::freearrays() {
  bound();
  // Counted first, as when a row ends: a holder reading the count after
  // this sees the values gone.
  if (mVals) rowsreshaped.fetch_add(1, std::memory_order_acq_rel);
  delete[] mFlds;
  mFlds = nullptr;
  delete[] mVals;  // each value releases the data it owns
  mVals = nullptr;
  mFcnt = 0;
  mOffsetsUp = 0;
}

// ---------------------------------------------------------------------------
// The field arrays

short crbtype::setflds() {
  bound();
  const short n = mRdef ? mRdef->fldcnt() : 0;
  if (mFlds && mVals && mFcnt == n) {
    // Arrays of the length asked for are made new in place: every
    // descriptor and value as the new arrays would hold them (the values
    // they held let go of first).
    rowsreshaped.fetch_add(1, std::memory_order_acq_rel);
    for (short i = 0; i <= n; i++) {
      mFlds[i] = crbfld();
      std::destroy_at(&mVals[i]);
      std::construct_at(&mVals[i]);
    }
    mOffsetsUp = 0;
  } else {
    freearrays();
    mFlds = new (std::nothrow) crbfld[n + 1];
    mVals = new (std::nothrow) fldval[n + 1];
    if (!mFlds || !mVals) merror();
  }
  mFcnt = n;
  mHasNotNull = 0;
  for (short i = 0; i <= n; i++) mFlds[i].owner = this;
  for (short i = 1; i <= n; i++) set1fld(i);
  return 0;
}

void crbtype::set1fld(short i) {
  if (!mRdef || i < 1 || mRdef->fldcnt() < i) return;
  if (i > mFcnt) extendfcnt(i);
  finfotype info;
  mRdef->getfinfo(i, info);
  fdmtype mode = 0;
  mRdef->getdefmode(i, mode);
  crbfld& f = mFlds[i];
  f.owner = this;
  f.type = info.type;
  f.subtype = static_cast<uchar>(info.subtype);
  f.flags = static_cast<uchar>((f.flags & ~crbfld::kModeMask) | (mode & crbfld::kModeMask));
  if (mode & crbfld::kNoNulls) mHasNotNull = 1;
}

void crbtype::extendfcnt(short n, bool exact) {
  if (mFcnt >= n) return;
  bound();
  const int32_t count = exact ? n : std::min<int32_t>(n + kSpareFields, INT16_MAX);
  crbfld* flds = new (std::nothrow) crbfld[count + 1];
  fldval* vals = new (std::nothrow) fldval[count + 1];
  if (!flds || !vals) merror();
  const short old = mFcnt;
  if (mVals) rowsreshaped.fetch_add(1, std::memory_order_acq_rel);
  if (mFlds && mVals) {
    for (short g = 0; g <= old; g++) {
      flds[g] = mFlds[g];
      // Move the value over as it is; the old slot becomes a fresh value so
      // that deleting the old array frees nothing the new one holds.
      std::memcpy(static_cast<void*>(&vals[g]), static_cast<const void*>(&mVals[g]), sizeof(fldval));
      new (&mVals[g]) fldval();
    }
  }
  for (int32_t g = old + 1; g <= count; g++) {
    crbfld& f = flds[g];
    f.owner = this;
    f.type = kBinary;
    f.subtype = 0;
    f.packed = 1;
    f.flags = crbfld::kNoNulls;
    f.itemoffset = 0;
  }
  flds[0].owner = this;
  delete[] mFlds;
  delete[] mVals;
  mFlds = flds;
  mVals = vals;
  mFcnt = static_cast<short>(count);
  if (mFixed) {
    // The fixed layout has no slot for the new fields: they share the end
    // marker's offset, read as not stored and cannot be written.
    for (int32_t g = old + 1; g <= count; g++) mFlds[g].itemoffset = mFixedLen - 1;
    mOffsetsUp = mFcnt;
    return;
  }
  // A row whose offsets reached the end marker: the new fields share it.
  if (old > 0 && mOffsetsUp == old && mRecLen > 0 && mFlds[old].itemoffset == mRecLen - 1) {
    for (int32_t g = old + 1; g <= count; g++) mFlds[g].itemoffset = mRecLen - 1;
    mOffsetsUp = mFcnt;
  }
}

void crbtype::getCrbFld(short i, crbfld& out) {
  if (i < 0) return;
  if (i > mFcnt) extendfcnt(i);
  if (!mFlds) return;
  out = mFlds[i];
}

void crbtype::setCrbFld(short i, crbfld& in) {
  if (i < 0) return;
  if (i > mFcnt) extendfcnt(i);
  if (!mFlds) return;
  crbfld& f = mFlds[i];
  f.owner = in.owner;
  f.itemoffset = in.itemoffset;
  f.type = in.type;
  f.subtype = in.subtype;
  f.packed = in.packed;
  f.flags = in.flags;
}

void crbtype::setRemoteForm(superinst* inst, int32_t id) {
  bound();
  mRemoteInst = inst;
  mRemoteId = id;
}

// ---------------------------------------------------------------------------
// Copying and exchanging rows

short crbtype::dup(crbtype* other, uchar copyvalues, uchar sharedef) {
  if (!other || other == this) {
    empty();
    return 0;
  }
  // The row's own record block and its field arrays are kept for the copy
  // (which setflds and the record's making reuse where they fit), else
  // freed as emptying the row frees them: a list copied makes its line
  // buffer and then gives it the other's layout straight away.
  handle block;
  if (mOwnsRec) {
    block = mRecHan;
    mRecHan = handle();
    mOwnsRec = 0;
  }
  crbfld* flds = mFlds;
  fldval* vals = mVals;
  const short count = mFcnt;
  mFlds = nullptr;
  mVals = nullptr;
  empty();
  auto dropkept = [&] {
    if (vals) rowsreshaped.fetch_add(1, std::memory_order_acq_rel);
    delete[] flds;
    delete[] vals;
    flds = nullptr;
    vals = nullptr;
    block.alloc(0);
  };
  mTrans = other->mTrans;
  mChan = other->mChan;
  mRowKind = other->mRowKind;
  mNatOrder = other->mNatOrder;
  mCurrPos = other->mCurrPos;
  mSeqno = other->mSeqno;
  mChangeStamp = other->mChangeStamp;
  mRecordSet = other->mRecordSet;
  mHasRecord = other->mHasRecord;
  mDataValid = other->mDataValid;
  mNeedsReorg = other->mNeedsReorg;
  mKeepListRefs = other->mKeepListRefs;
  mHoldsListRefs = other->mHoldsListRefs;
  mRecLen = other->mRecLen;
  mRecPos = other->mRecPos;
  mHasNotNull = other->mHasNotNull;
  mFixed = other->mFixed;
  mFixedLen = other->mFixedLen;
  mRemoteInst = other->mRemoteInst;
  mRemoteId = other->mRemoteId;
  mColInParent = other->mColInParent;
  mApplyInit = other->mApplyInit;
  // Not copied: list links, slot, file class, lock, arrays, index entries
  // and the own record block.
  if (other->mOwnsRdef && other->mRdef && !sharedef) {
    // A copy of the definition made as one, without an empty field list
    // made first for the copy to throw away.
    short err = 0;
    mRdef = new (std::nothrow) rdeftype(other->mRdef, err);
    if (!mRdef) merror();
    if (err) {
      delete mRdef;
      mRdef = nullptr;
      dropkept();
      return err;
    }
    mOwnsRdef = 1;
  } else {
    mRdef = other->mRdef;
    mOwnsRdef = 0;
  }
  if (block) {
    mRecHan = block;
    mOwnsRec = 1;
  }
  mFlds = flds;
  mVals = vals;
  mFcnt = count;
  const short err = setflds();
  if (err) return err;
  if (mFixed && other->mFlds) {
    // The fixed layout is the other's: the same offsets (fields the other
    // does not have get no slot).
    for (short i = 1; i <= mFcnt; i++)
      mFlds[i].itemoffset = i <= other->mFcnt ? other->mFlds[i].itemoffset : mFixedLen - 1;
    mOffsetsUp = mFcnt;
  }
  if (copyvalues) {
    if (mRdef) {
      recset(0);
      for (short i = 1; i <= mFcnt; i++) {
        fldval* src = nullptr;
        fldval* dst = nullptr;
        other->getfvalp(i, src, 0);
        getfvalp(i, dst, 1);
        if (!src || !dst) continue;
        *dst = *src;
        if (dst->getkind() > fvExstr) dst->makemine1();
      }
    } else {
      other->recunset(0, 0);
      hptr pos;
      int32_t len;
      other->getrec(pos, len);
      mRecPos = hptr();
      if (!setrec(pos, len, 1)) merror();
      recset(1);
      mAltered = 1;
    }
  } else {
    // The row views the other's record bytes until it gets its own.
    for (short i = 1; i <= mFcnt; i++) mFlds[i].packed = 1;
    mOffsetsUp = mFixed ? mFcnt : 0;
  }
  if (other->mSlot) {
    mSeqno = other->mSeqno;
    mSlot = other->mSlot;
    mSlot->addcrb(this);
    mSlot->checkcrbind(this);
  }
  if (other->mClf) {
    mClf = other->mClf;
    clfs().addrow(mClf, this);
  }
  return 0;
}

void crbtype::swapcrb(crbtype* other) {
  if (!other || other == this) return;
  bound();
  other->bound();
  // Each row's keys go with its key buffers, made from its own values.
  keysnow();
  other->keysnow();
  // Each row's values are the other's now.
  rowsreshaped.fetch_add(1, std::memory_order_acq_rel);
  if (mSlot) mSlot->delcrb(this);
  if (other->mSlot) other->mSlot->delcrb(other);
  using std::swap;
  swap(mTrans, other->mTrans);
  swap(mClf, other->mClf);
  swap(mChan, other->mChan);
  swap(mSlot, other->mSlot);
  swap(mIndexes, other->mIndexes);
  swap(mRowKind, other->mRowKind);
  swap(mNatOrder, other->mNatOrder);
  swap(mCurrPos, other->mCurrPos);
  swap(mSeqno, other->mSeqno);
  swap(mChangeStamp, other->mChangeStamp);
  swap(mLockOwner, other->mLockOwner);
  swap(mRecordSet, other->mRecordSet);
  swap(mHasRecord, other->mHasRecord);
  swap(mDataValid, other->mDataValid);
  swap(mAltered, other->mAltered);
  swap(mNeedsReorg, other->mNeedsReorg);
  swap(mKeepListRefs, other->mKeepListRefs);
  swap(mHoldsListRefs, other->mHoldsListRefs);
  swap(mRdef, other->mRdef);
  swap(mLockedPos, other->mLockedPos);
  swap(mFcnt, other->mFcnt);
  swap(mFlds, other->mFlds);
  swap(mVals, other->mVals);
  swap(mOffsetsUp, other->mOffsetsUp);
  swap(mRecHan, other->mRecHan);
  swap(mRecLen, other->mRecLen);
  swap(mRecPos, other->mRecPos);
  swap(mOwnsRdef, other->mOwnsRdef);
  swap(mOwnsRec, other->mOwnsRec);
  swap(mHasNotNull, other->mHasNotNull);
  swap(mFixed, other->mFixed);
  swap(mFixedLen, other->mFixedLen);
  swap(mRemoteInst, other->mRemoteInst);
  swap(mRemoteId, other->mRemoteId);
  swap(mColInParent, other->mColInParent);
  swap(mLastBlobField, other->mLastBlobField);
  swap(mLastBlobPos, other->mLastBlobPos);
  swap(mLastBlobPart, other->mLastBlobPart);
  swap(mApplyInit, other->mApplyInit);
  for (crbtype* row : {this, other}) {
    for (short i = 0; i <= row->mFcnt && row->mFlds; i++) {
      row->mFlds[i].owner = row;
      // A value that refers to its record bytes names the row it lives in.
      fldval& v = row->mVals[i];
      if (i > 0 && v.getkind() == fvRowField) {
        const uchar cs = v.getcset();
        v.settocrb(v.gettype(), v.getsubtype(), row, i);
        v.setcset(cs);
      }
    }
    if (row->mSlot) row->mSlot->addcrb(row);
  }
}

void crbtype::adoptcopy(rdeftype* def, uchar owns) {
  bound();
  if (def != mRdef && mOwnsRdef) delete mRdef;
  mRdef = def;
  mOwnsRdef = owns;
}

short crbtype::changerdef(rdeftype* def, uchar owns, uchar copy) {
  bound();
  if (def == mRdef) {
    mOwnsRdef = owns;
    return 0;
  }
  if (owns || !copy) {
    if (mOwnsRdef) delete mRdef;
    mRdef = def;
    mOwnsRdef = owns;
  } else {
    short err = 0;
    rdeftype* fresh = new (std::nothrow) rdeftype(err);
    if (!fresh) merror();
    if (!err) err = fresh->dup(def);
    if (err) {
      delete fresh;
      return err;
    }
    if (mOwnsRdef) delete mRdef;
    mRdef = fresh;
    mOwnsRdef = 1;
  }
  return rdefchanged();
}

short crbtype::rdefchanged() {
  mFixed = 0;
  bound();
  uchar kept = 0;
  if (mRecLen > 0 && rhanhasdata()) {
    recunset(1, 1);
    kept = 1;
  } else {
    dropblock();
    mRecLen = 0;
  }
  freearrays();
  const short err = setflds();
  if (err) return err;
  recset(kept);
  return 0;
}

// ---------------------------------------------------------------------------
// Field access

void crbtype::reload() { mSlot->checkdval(transof(nullptr), this, 0); }

void crbtype::decodefield(const locptype& loc, short i) {
  if (mVals[i].getkind() == fvRowField) rhantoval(&loc, i, mFlds[i], mVals[i]);
}

void crbtype::settocrb(short i, crbfld& fld, fldval& v) {
  fld.packed = 0;
  fld.flags &= static_cast<uchar>(~(crbfld::kAltered | crbfld::kTruncated | crbfld::kSet));
  v.settocrb(fld.type, fld.subtype, this, i);
  v.setcset(kCsetNative);
}

[[gnu::hot]] void crbtype::getfvalp(short i, fldval*& out, uchar forwrite, const locptype* loc) {
  fieldvalue(i, out, forwrite, loc, true);
}

[[gnu::always_inline]] inline void crbtype::fieldvalue(short i, fldval*& out, uchar forwrite, const locptype* loc,
                                                      bool decodehere) {
  out = nullptr;
  if (i < 1) return;
  prepfield(i);
  crbfld& f = mFlds[i];
  fldval& v = mVals[i];
  if (f.type == kSequence) {
    v.setlong(getsfval(-1));
  } else {
    // The current location is looked up only by the reads that need one:
    // most fields decode without it.
    if (mApplyInit && !(f.flags & kSetOrAltered)) {
      initfval(locof(loc), i);
    } else if ((f.type == kList || f.type == kRow) && !(f.flags & kSetOrAltered)) {
      initlist(locof(loc), i, 0, nullptr, 0, nullptr);
    } else if (f.type == kObject && !(f.flags & kSetOrAltered)) {
      initobject(locof(loc), i, 0, nullptr);
    }
    if (v.getkind() == fvRowField) {
      if (decodehere) {
        // Measured once: the commonest items are decoded here, the others
        // from the same measure.
        if (i > mFcnt) extendfcnt(i);
        const uchar* data;
        int32_t n;
        const uchar b = leaddata(i, data, n);
        if (!decodeplain(i, f, v, b, data, n)) decodemeasured(loc, i, f, v, b, data, n);
      } else {
        rhantoval(loc, i, f, v);
      }
    }
  }
  if (forwrite) {
    keysnow();
    mAltered = 1;
    f.setAlt();
    f.flags |= crbfld::kSet;
  }
  out = &v;
}

void crbtype::getfval(short i, ffttype t, short sub, fldval& out, uchar nochain, const locptype* loc) {
  if (i < 0) {
    out.setlong(getsfval(i));
    if (t != fftAnyChar) out.conv(t, sub);
    return;
  }
  if (i == 0) {
    out = qnil;
    return;
  }
  prepfield(i);
  crbfld& f = mFlds[i];
  if ((f.type == kFieldreference || f.type == kItemref) && !nochain) {
    const locptype& at = locof(loc);
    fldfnxn chain;
    uchar isitem = 0;
    // An item reference to the empty item (a group's member past its last,
    // a find that found none) refers to nothing.
    const bool got = getchain(at, i, chain, &isitem);
    const bool nothing = got && isitem && chain.irefset() && items().isempty(chain.getitemref(), at);
    if (got && !nothing && !chain.isempty1() && chaindepth <= kMaxChainDepth - 1) {
      if (tqtrans* trans = transof(&at)) {
        chainguard guard;
        trans->getfval(chain, t, sub, out);
        return;
      }
    }
    // An item reference that refers to nothing (never set, set to the empty
    // item, or to an item that has gone) reads as null, so that isnull tells
    // a method where a walk of a group ends.
    if (f.type == kItemref) out.setnull(kCharacter, 0);
    else out = qnil;
    if (t != fftAnyChar) out.conv(t, sub);
    return;
  }
  // The current location is looked up by the reads that need one.
  fldval* v = nullptr;
  getfvalp(i, v, 0, loc);
  if (!v) {
    out = qnil;
    return;
  }
  out = *v;
  if (t != fftAnyChar) out.conv(t, sub);
}

int32_t crbtype::charlength(short i) const {
  return mRdef ? mRdef->charlength(i) : -1;
}

template <class Write>
void crbtype::storetext(short i, Write write) {
  keysnow();
  writebackbefore(i);
  crbfld& f = mFlds[i];
  write(f);
  fldval& mine = mVals[i];
  if (mine.getkind() != fvRowField) {
    mine.settocrb(kCharacter, f.subtype, this, i);
    mine.setcset(kCsetNative);
  }
  mAltered = 1;
  f.setAlt();
  f.flags &= static_cast<uchar>(~crbfld::kSet);
}

bool crbtype::putcharfast(short i, fldval& v) {
  const int32_t length = charlength(i);
  if (length < 0) return false;
  if (length > 0 && v.getbinlen() > length) v.reducecharlen(length);
  // Only a row that owns its record bytes writes them directly.
  if (length >= 256 || !rhanhasdata()) return false;
  storetext(i, [&](crbfld& f) { valtorhan(i, f, v, 0, 0); });
  return true;
}

bool crbtype::puttext(short i, const uchar* p, int32_t n) {
  if (i < 1 || i > mFcnt) return false;
  prepfield(i);
  // A text no longer in bytes than the field is in characters is stored
  // whole, as putcharfast stores it; the definition alone says, as it says
  // for putcharfast, whether the field takes text.
  if (!textfits(i, n) || !rhanhasdata()) return false;
  storetext(i, [&](crbfld&) { writetext(i, p, n); });
  return true;
}

bool crbtype::appendfieldtext(short i, const uchar* p, int32_t n, crbitemroom& out) {
  if (!hasfield(i) || !textfits(i, n)) return false;
  appendtextitem(mFlds[i], p, n, out);
  return true;
}

void crbtype::putfval(short i, fldval& v, uchar nochain, uchar convert, uchar keepsub, const locptype* loc) {
  if (i < 0) {
    putsfval(i, v.getlong());
    return;
  }
  if (i == 0) return;
  prepfield(i);
  keysnow();
  crbfld& f = mFlds[i];
  const ffttype T = f.type;
  const short S = f.subtype;
  // The commonest store, a number or integer held inline into a number
  // field, goes straight to what the steps below do for it.
  if (T == kNumber && v.getkind() == fvInline && (v.gettype() == kNumber || v.gettype() == kInteger)) {
    putinlinenumber(i, v, keepsub);
    return;
  }
  // And an integer held inline into an integer field, which takes it as
  // the integer case below does.
  if (T == kInteger && v.getkind() == fvInline && v.gettype() == kInteger) {
    fitinteger(v, T, S, keepsub);
    takeinlineset(f, i, v);
    return;
  }
  // The current location is looked up only by the stores that need one.
  if (convert && T == kObject && v.gettype() != kObject) {
    initobject(locof(loc), i, 1, &v);
    mAltered = 1;
    f.setAlt();
    f.flags |= crbfld::kSet;
    return;
  }
  if (!nochain && (T == kFieldreference || T == kItemref)) {
    const locptype& at = locof(loc);
    fldfnxn chain;
    uchar isitem = 0;
    const bool haschain = getchain(at, i, chain, &isitem) && !chain.isempty1();
    tqtrans* trans = transof(&at);
    if (haschain && chaindepth < kMaxChainDepth && trans) {
      chainguard guard;
      trans->putfval(chain, v, convert);
    } else if (T == kItemref) {
      isunsetitemref = 1;
    }
    return;
  }
  if (T == kSequence) {
    putsfval(-1, v.getlong());
    f.setAlt();
    return;
  }
  if (T != kBinary) {
    if (T == kRow && v.gettype() == kList) {
      // A row value is a list of the row form: stored into a row field it
      // keeps its columns and values (converting it to the field's type
      // would leave it empty), and a list takes the row form first.
      if (v.getkind() != fvList || rowflagdiffers(v, 1)) {
        v.makemine1();
        v.conv(kList, 1);
      }
    } else if (v.gettype() != T && !(v.gettype() == kInteger && T == kNumber)) {
      v.conv(T, S);
    } else if (T == kList && v.getkind() == fvList && rowflagdiffers(v, S)) {
      // A row stored into a list field (or a list into a row field) has the
      // field's main type already, but must still take the field's form: a
      // list field holding a row mode list reads no cells by column. The
      // value's own copy is switched, never the list it borrows.
      v.makemine1();
      v.conv(T, S);
    }
    switch (v.gettype()) {
      case kCharacter:
        if (putcharfast(i, v)) return;
        break;
      case kDate:
        if (v.getkind() >= fvInline) {
          v.setsubtype(S);
          str80 format;
          v.getdfstr(format, S);
          v.makeinline();
          datestamptype d = v.inldate();
          // The default date-time subtype holds a time stamp: its display
          // format shows minutes, but the seconds and hundredths are kept.
          if (S != kDateDefault) stripdate(d, format);
          v.setdate(d, S);
        }
        break;
      case kNumber:
        if (!keepsub && fieldplaces(f) != kFloatdp && v.getkind() >= fvInline) {
          double x = 0;
          short dp = 0;
          if (!v.inlinenum(x, dp)) {
            v.makeinline();
            v.getnum(x, dp);
          }
          const uchar sub = fieldnumber(fieldplaces(f), x, dp);
          v.setnum(x, sub);
        }
        break;
      case kInteger:
        // A null holds no number to bound: it stays null.
        if (!v.isnull()) fitinteger(v, T, S, keepsub);
        break;
      case kList: {
        fldval& held = mVals[i];
        if (v.getkind() == fvEmpty && held.getkind() == fvList) {
          if (lsttype* list = held.getlist(0, 1, 0)) {
            list->clear(listVariable);
            mAltered = 1;
            f.setAlt();
            f.flags |= crbfld::kSet;
            return;
          }
        }
        if (mRemoteInst && mColInParent == 0 && v.getkind() == fvList) {
          lsttype* list = v.getlist(0, 1, 0);
          if (list && list->lstcrb()) {
            list->lstcrb()->setRemoteForm(mRemoteInst, mRemoteId);
            list->lstcrb()->mColInParent = i;
          }
        }
        break;
      }
      default:
        break;
    }
  }
  mAltered = 1;
  f.setAlt();
  f.flags |= crbfld::kSet;
  mVals[i].makefrom(v);
}

bool crbtype::itemlong(short i, int32_t& x) {
  if (i < 1 || i > mFcnt || mApplyInit || !dataready()) return false;
  const crbfld& f = mFlds[i];
  return f.type == kInteger && (f.packed || mVals[i].getkind() == fvRowField) && intitem(i, x);
}

bool crbtype::itemtext(short i, const uchar*& data, int32_t& n) {
  if (i < 1 || i > mFcnt || mApplyInit || !dataready()) return false;
  const crbfld& f = mFlds[i];
  if (f.type != kCharacter || !(f.packed || mVals[i].getkind() == fvRowField)) return false;
  const uchar b = leaddata(i, data, n);
  return data && crbitem::leadclass(b) == kClassVariable && crbitem::leadtype(b) == dftCharacter;
}

[[gnu::hot]] int32_t crbtype::getlong(short i) {
  int32_t x = 0;
  if (itemlong(i, x)) return x;
  fldval* v = nullptr;
  getfvalp(i, v, 0);
  return v ? v->getlong() : 0;
}

void crbtype::setlong(short i, int32_t x) {
  fldval* v = nullptr;
  fieldvalue(i, v, 1, nullptr, false);
  if (v) v->setlong(x);
}

void crbtype::setnum(short i, double x) {
  fldval* v = nullptr;
  fieldvalue(i, v, 1, nullptr, false);
  if (v) v->setnum(x, 255);
}

void crbtype::getfnxn(short i, const locptype& loc, fldfnxn& out) {
  fldval* v = nullptr;
  getfvalp(i, v, 0, &loc);
  if (v)
    v->getfnxn(loc, out);
  else
    out.set1(qnil);
}

void crbtype::setfnxn(short i, const locptype& loc, fldfnxn& f) {
  fldval* v = nullptr;
  getfvalp(i, v, 1, &loc);
  if (!v) return;
  v->setfnxn(loc, f);
  if (v->getkind() > fvExstr) v->makemine1();
}

void crbtype::getftyp(const locptype& loc, short i, finfotype& out, uchar nochain) {
  out = finfotype();
  out.type = kBinary;
  if (i < 1 || i > mFcnt || !mRdef) return;
  const crbfld& f = mFlds[i];
  // A chain is followed as deep as a read follows it; one that loops back
  // answers the reference field's own type there.
  if ((f.type == kFieldreference || f.type == kItemref) && !nochain && chaindepth < kMaxChainDepth) {
    fldfnxn chain;
    uchar isitem = 0;
    if (getchain(loc, i, chain, &isitem) && !chain.isempty1()) {
      tqtrans* trans = transof(&loc);
      chainguard guard;
      if (!trans || !trans->getftyp(chain, out, nullptr)) {
        out = finfotype();
        out.type = kBinary;
      }
    } else {
      out.type = kCharacter;
    }
    return;
  }
  out.type = f.type;
  out.subtype = f.subtype;
  out.length = 0;
  if (out.needsfln()) mRdef->getfinfo(i, out);
}

bool crbtype::getchain(const locptype& loc, short i, fldfnxn& out, uchar* isitemref) {
  if (i < 1 || i > mFcnt) return false;
  crbfld& f = mFlds[i];
  if (f.packed) settocrb(i, f, mVals[i]);
  decodefield(loc, i);
  fldval& v = mVals[i];
  if (v.getkind() == fvFieldRef && v.getfnxnptr()) {
    out = *v.getfnxnptr();
    if (isitemref) *isitemref = 0;
    return true;
  }
  if (f.type != kItemref) return false;
  if (mApplyInit && !(f.flags & kSetOrAltered) && mClf) initfval(loc, i);
  tqitemref* item = mVals[i].getkind() == fvItemRef ? mVals[i].getliveitem() : nullptr;
  if (item)
    out.set(loc, item, 0, 0);
  else
    out.set(loc, 0, 0);
  if (isitemref) *isitemref = 1;
  return true;
}

bool crbtype::putchain(short i, const fldfnxn& f) {
  if (i < 1 || i > mFcnt) return false;
  crbfld& d = mFlds[i];
  if (d.packed) settocrb(i, d, mVals[i]);
  fldval& v = mVals[i];
  if (v.getkind() != fvFieldRef || !v.getfnxnptr()) {
    fldfnxn* fresh = new (std::nothrow) fldfnxn();
    if (!fresh) merror();
    v.setfnxnptr(fresh, 1);
    v.setsubtype(0);
  }
  *v.getfnxnptr() = f;
  return true;
}

int32_t crbtype::binsize(short i) {
  fldval* v = nullptr;
  getfvalp(i, v, 0);
  return v ? v->getbinlen() : 0;
}

int32_t crbtype::getfldmaxlen(short i) {
  if (!mRdef || i < 1 || i > mRdef->fldcnt()) return 0;
  finfotype info;
  mRdef->getfinfo(i, info);
  return info.length;
}

bool crbtype::istruncated(short i) { return hasfield(i) && (mFlds[i].flags & crbfld::kTruncated); }

bool crbtype::isseqnno(short i) { return hasfield(i) && mFlds[i].type == kSequence; }

bool crbtype::testnonull() {
  if (!mHasNotNull) return true;
  for (short i = 1; i <= mFcnt; i++) {
    const crbfld& f = mFlds[i];
    const uchar mode = f.defmode();
    if (!(mode & crbfld::kNoNulls)) continue;
    bool isnull;
    if (f.packed) {
      const uchar b = leadof(i);
      const uchar c = static_cast<uchar>(b >> 5);
      if (b & 0x1F)
        isnull = c == kClassNull || (c == kClassNotStored && (mode & crbfld::kEmptyIsNull));
      else
        isnull = c == kClassNull || (c != kClassEmpty && (mode & crbfld::kEmptyIsNull));
    } else {
      isnull = mVals[i].getkind() == fvNull;
    }
    if (isnull) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Change flags

void crbtype::setalt(short i) {
  keysnow();
  mAltered = 1;
  if (hasfield(i)) {
    mFlds[i].setAlt();
    mFlds[i].flags |= crbfld::kSet;
  }
}

void crbtype::clearalt(short i) {
  if (i == 0)
    mAltered = 0;
  else if (hasfield(i))
    mFlds[i].flags &= static_cast<uchar>(~crbfld::kAltered);
}

bool crbtype::isalt(short i) {
  if (i == 0) return mAltered != 0;
  if (i < 1 || i > mFcnt) return false;
  return (mFlds[i].flags & crbfld::kAltered) != 0;
}

void crbtype::clearallalt() {
  mAltered = 0;
  for (short i = 1; i <= mFcnt; i++) {
    if (mFlds[i].packed) continue;
    fldval& v = mVals[i];
    switch (v.getkind()) {
      case fvList:
        if (lsttype* list = v.getlist(0, 1, 0))
          if (list->lstcrb() != this) list->clearalt();
        break;
      case fvRecDef:
        if (rdeftype* def = v.getrdef(0, 1)) def->changed = 0;
        break;
      case fvRowBuffer:
        if (crbtype* row = v.getcrbptr(0))
          if (row != this) row->clearallalt();
        break;
      default:
        break;
    }
  }
}

bool crbtype::checkalt() {
  if (mAltered) return true;
  for (short i = 1; i <= mFcnt; i++) {
    if (mFlds[i].packed) continue;
    fldval& v = mVals[i];
    switch (v.getkind()) {
      case fvList:
        if (lsttype* list = v.getlist(0, 1, 0))
          if (list->lstcrb() != this && list->isalt()) return true;
        break;
      case fvRecDef:
        if (rdeftype* def = v.getrdef(0, 1))
          if (def->changed) return true;
        break;
      case fvRowBuffer:
        if (crbtype* row = v.getcrbptr(0)) {
          if (row == this) break;
          row->recunset(0, 0);
          if (row->mAltered) return true;
        }
        break;
      default:
        break;
    }
  }
  return false;
}
