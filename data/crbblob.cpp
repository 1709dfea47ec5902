// Piecewise access to a row's binary values: reading and writing parts of a
// value stored apart from its record, and the bytes a field takes on disk.

#include <cstring>

#include "core/data/crbitem.h"
#include "core/data/crbtype.h"
#include "core/value/fldval.h"
#include "data/dfengine.h"
#include "platform/errors.h"

using crbitem::basetype;
using crbitem::leadclass;
using crbitem::leadtype;

namespace {

constexpr int16_t kErrNoSlot = 1;
constexpr int16_t kErrNotOpenForParts = 8124;
constexpr int32_t kHandleSlack = 100;

// The code of a failed slot operation: the pending error of the
// transaction when the slot says one is pending.
int16_t sloterror(tqtrans* trans, int16_t res) {
  if (res == kRecPending && trans && trans->geterr()) return trans->geterr();
  return res;
}

// The bytes of a value as a handle the caller owns.
bool valuebytes(fldval& v, handle& out) {
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getbinary(p, n, lock);
  if (!out.alloc(n > 0 ? n : 1)) return false;
  if (n > 0) std::memcpy(out.data(), p, static_cast<size_t>(n));
  out.setused(n > 0 ? n : 0);
  return true;
}

// The data of a part write: the handle given, else a copy of the field's
// value in own; null when the value cannot be had.
handle* writedata(crbtype& row, short i, handle* h, ownedhandle& own) {
  if (h) return h;
  fldval* v = nullptr;
  row.getfvalp(i, v, 0);
  if (!v || !valuebytes(*v, own.h)) return nullptr;
  return &own.h;
}

}  // namespace

int32_t crbtype::blobCommand(fpmode mode, short i, int32_t pos, int32_t len, uchar flag, handle* h, short& err) {
  if (i < 1 || i > mFcnt || pos < 0) return 0;
  lazyreload();
  crbfld& f = mFlds[i];
  if ((mode == kFpRead || mode == kFpRewrite) && f.type != kBinary) return 0;
  const uchar b = leadof(i);
  const uchar c = leadclass(b);
  const dfttype t = leadtype(b);
  const ffttype vt = t ? dfttofft(t) : f.type;
  const short vsub = basetype(vt) == basetype(f.type) ? f.subtype : 255;

  // An inline value, or one that is not stored (an empty or null item reads
  // as the empty value): the whole value in memory.
  if (c == kClassVariable || c == kClassNotStored || c == kClassEmpty || c == kClassNull || t == 0) {
    fldval whole;
    const bool altered = (f.flags & crbfld::kAltered) != 0;
    const bool truncated = (f.flags & crbfld::kTruncated) != 0;
    const uchar keep = f.flags & crbfld::kKeepWhole;
    f.flags |= crbfld::kKeepWhole;
    if ((h && altered) || (!altered && !truncated)) {
      if (t == 0 && !(h && altered))
        whole.setempty(kBinary, 0);
      else
        getfval(i, kAsStoredType, kAsStoredSubtype, whole, 1);
      whole.makemine1();
    } else if (t == 0 || c != kClassVariable) {
      whole.setempty(vt, vsub);
    } else {
      // The stored value: a copy of the row reads the record again.
      if (!mSlot) {
        f.flags = static_cast<uchar>((f.flags & ~crbfld::kKeepWhole) | keep);
        err = kErrNoSlot;
        return 0;
      }
      short cerr = 0;
      crbtype copy(cerr);
      if (!cerr) cerr = copy.dup(this, 0);
      if (cerr) {
        f.flags = static_cast<uchar>((f.flags & ~crbfld::kKeepWhole) | keep);
        err = kErrNoMemory;
        return 0;
      }
      const int16_t res = asslot(mSlot)->simpleread(mTrans, &copy, mCurrPos);
      if (res) {
        f.flags = static_cast<uchar>((f.flags & ~crbfld::kKeepWhole) | keep);
        err = sloterror(mTrans, res);
        return 0;
      }
      if (crbfld* cf = copy.fld(i)) cf->flags |= crbfld::kKeepWhole;
      copy.getfval(i, kAsStoredType, kAsStoredSubtype, whole, 1);
      whole.makemine1();
    }
    f.flags = static_cast<uchar>((f.flags & ~crbfld::kKeepWhole) | keep);
    const int32_t end = whole.getbinlen();

    if (mode == kFpMeasure) return end;

    if (mode == kFpRead) {
      if (pos >= end) {
        if (!h) {
          fldval* v = nullptr;
          getfvalp(i, v, 0);
          if (v) v->setempty(kBinary, f.subtype);
        }
        return 0;
      }
      int32_t part = end - pos;
      if (len > 0 && len < part) part = len;
      uchar* p = nullptr;
      int32_t n = 0;
      hptrlock lock;
      whole.getbinary(p, n, lock);
      if (h) {
        if (h->size() < part && !h->alloc(part + kHandleSlack)) {
          err = kErrNoMemory;
          return 0;
        }
        std::memcpy(h->data(), p + pos, static_cast<size_t>(part));
        h->setused(part);
        return part;
      }
      fldval* v = nullptr;
      getfvalp(i, v, 0);
      if (!v) return 0;
      v->setbinary(kBinary, p + pos, part, f.subtype);
      v->setcset(kCsetNative);
      f.flags |= crbfld::kTruncated;
      return part;
    }

    if (mode != kFpRewrite) return 0;
    if (!mSlot) {
      err = kErrNoSlot;
      return 0;
    }
    ownedhandle own;
    handle* data = writedata(*this, i, h, own);
    if (!data) {
      err = kErrNoMemory;
      return 0;
    }
    const dfttype ft = ffttodft(kBinary, f.subtype);
    filptr at;
    if (end > 0) {
      // The value moves to a chain of its own, and the write goes on there.
      ownedhandle moved;
      if (!valuebytes(whole, moved.h)) {
        err = kErrNoMemory;
        return 0;
      }
      const int16_t res = mSlot->nrdwrBlob(kFpNew, mTrans, this, at, &moved.h, 0, 0, 0, 0);
      if (res || !setfragitem(i, ft, at)) {
        mLastBlobField = 0;
        err = res ? sloterror(mTrans, res) : kErrNoMemory;
        if (!res) mSlot->nrdwrBlob(kFpDelete, mTrans, this, at, nullptr, 0, 0, 0, 0);
        return 0;
      }
      return blobCommand(mode, i, pos, len, flag, data, err);
    }
    const int16_t res = mSlot->nrdwrBlob(kFpNew, mTrans, this, at, data, pos, 0, 0, 0);
    if (res || !setfragitem(i, ft, at)) {
      mLastBlobField = 0;
      err = res ? sloterror(mTrans, res) : kErrNoMemory;
      if (!res) mSlot->nrdwrBlob(kFpDelete, mTrans, this, at, nullptr, 0, 0, 0, 0);
      return 0;
    }
    mLastBlobField = static_cast<uint16_t>(i);
    // The value in memory is now a part of the stored value: it must not be
    // written back over it.
    f.flags |= crbfld::kTruncated;
    return data->used();
  }

  if (c != kClassFragment) return 0;

  // A value stored apart from its record.
  const uchar* r = recbytes() + f.itemoffset;
  auto makeempty = [&]() {
    fldval* v = nullptr;
    getfvalp(i, v, 0);
    if (v) v->setempty(kBinary, f.subtype);
  };
  if (!mSlot || !(r[1] | r[2] | r[3] | r[4])) {
    makeempty();
    return 0;
  }
  filptr at;
  ctofptrC(mSlot->wideptrs(), r + 1, at);
  if (mode == kFpMeasure) {
    int32_t n = 0;
    const int16_t res = asslot(mSlot)->disklen(mTrans, at, n);
    if (res) {
      err = sloterror(mTrans, res);
      return 0;
    }
    return n;
  }
  uchar cont = 0;
  if (i == mLastBlobField && mLastBlobPos != 0 && pos >= mLastBlobPos) {
    // Go on from the fragment the last access reached.
    pos -= mLastBlobPos;
    at = mLastBlobPart;
    cont = 1;
  }

  if (mode == kFpRead) {
    if (len <= 0) {
      // To the end of the value.
      int32_t n = 0;
      const int16_t res = asslot(mSlot)->disklen(mTrans, at, n);
      if (res) {
        mLastBlobField = 0;
        err = sloterror(mTrans, res);
        if (!h) makeempty();
        return 0;
      }
      len = n - pos;
    }
    ownedhandle block;
    handle* target = h ? h : &block.h;
    int16_t res = 0;
    if (len > 0) {
      res = mSlot->nrdwrBlob(kFpRead, mTrans, this, at, target, pos, len, cont, 0);
    } else if (target->size() > 0 || target->alloc(1)) {
      target->setused(0);
    } else {
      res = kErrNoMemory;
    }
    if (res != 0 && res != kRecReadAll) {
      mLastBlobField = 0;
      err = sloterror(mTrans, res);
      if (!h) makeempty();
      f.flags |= crbfld::kTruncated;
      return 0;
    }
    mLastBlobField = static_cast<uint16_t>(i);
    const int32_t got = target->used();
    if (!h) {
      fldval* v = nullptr;
      getfvalp(i, v, 0);
      if (v) {
        v->setbinary(kBinary, block.release(), 1, f.subtype);
        v->setcset(kCsetNative);
      }
    }
    // After the value is in place: reaching the value may decode the field
    // afresh, which clears the flag.
    f.flags |= crbfld::kTruncated;
    return got;
  }

  if (mode != kFpRewrite) return 0;
  ownedhandle own;
  handle* data = writedata(*this, i, h, own);
  if (!data) {
    err = kErrNoMemory;
    return 0;
  }
  const int16_t res = mSlot->nrdwrBlob(kFpRewrite, mTrans, this, at, data, pos, 0, cont, flag);
  mLastBlobField = res ? 0 : static_cast<uint16_t>(i);
  ownrecord();
  recbytes()[f.itemoffset] = static_cast<uchar>(kClassFragment << 5 | (ffttodft(kBinary, f.subtype) & 0x1F));
  f.flags |= crbfld::kTruncated;
  if (res) {
    err = sloterror(mTrans, res);
    return 0;
  }
  return data->used();
}

int32_t crbtype::readBlob(short i, int32_t pos, int32_t len, short& err) {
  if (!mTrans || !mTrans->prepared()) {
    err = kErrNotOpenForParts;
    return 0;
  }
  return blobCommand(kFpRead, i, pos, len, 0, nullptr, err);
}

int32_t crbtype::writeBlob(short i, int32_t pos, uchar flag, short& err) {
  if (!mTrans || !mTrans->prepared()) {
    err = kErrNotOpenForParts;
    return 0;
  }
  if (!mTrans->started()) mTrans->start(1);
  const int32_t n = blobCommand(kFpRewrite, i, pos, 0, flag, nullptr, err);
  const short ferr = mTrans->finish(1, 1, 0);
  if (ferr && !err) err = ferr;
  return n;
}

int32_t crbtype::diskSize(short i, short& err) {
  if (i < 1 || i > mFcnt) return 0;
  lazyreload();
  const uchar b = leadof(i);
  switch (leadclass(b)) {
    case kClassOne:
      return 1;
    case kClassVariable:
    case kClassFragment:
    case kClassList:
      return blobCommand(kFpMeasure, i, 0, 0, 0, nullptr, err);
    default:
      return getdftlen(leadtype(b));
  }
}
