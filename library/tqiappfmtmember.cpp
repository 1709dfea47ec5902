// The member items of the method and index groups of a class item: made,
// copied, compared, and their name and number.

#include "library/tqiappfmtmember.h"

#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/method/instfmt.h"
#include "engine/notation/valpass.h"
#include "library/filefmt.h"

tqiAppfmtproc::tqiAppfmtproc(const fmtref& ref, short g, short n, tqitemref* parent, superinst* inst, short fieldno,
                             int32_t* ident)
    : tqitemref(kAppfmtprocItem, parent, 0, nullptr, ident),
      mRef(ref),
      mGroup(g),
      mMethod(n),
      mInst(inst),
      mField(fieldno) {}

tqiAppfmtproc* tqiAppfmtproc::make(const locptype&, const fmtref& ref, short g, short n, tqitemref* parent,
                                   superinst* inst, short fieldno) {
  return new tqiAppfmtproc(ref, g, n, parent, inst, fieldno, nullptr);
}

tqiAppfmtproc* tqiAppfmtproc::of(tqitemref* item) {
  if (item == nullptr || liveident(item) == 0 || item->kind() != kAppfmtprocItem) return nullptr;
  return dynamic_cast<tqiAppfmtproc*>(item);
}

tqitemref* tqiAppfmtproc::dup1(int32_t* ident) const {
  auto* copy = new tqiAppfmtproc(mRef, mGroup, mMethod, nullptr, mInst, mField, ident);
  copyflags(copy);
  return copy;
}

bool tqiAppfmtproc::isequal(const locptype&, tqitemref* other) {
  tqiAppfmtproc* m = of(other);
  return m && m->mRef.app == mRef.app && m->mRef.cls == mRef.cls && m->mGroup == mGroup && m->mMethod == mMethod &&
         m->mInst == mInst;
}

bool tqiAppfmtproc::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (b == 0 && c == 0 && (a == 1 || a == 25) && fmtref::isvalid(mRef)) {
    if (a == 25) {
      result.setlong(mMethod);
    } else {
      str255 name;
      instfmt(mRef).getseqnname(mGroup, mMethod, name);
      result.setchar(name, 0);
    }
    return true;
  }
  return tqitemref::value1(a, b, c, vp, result);
}

tqiFilefmtindex::tqiFilefmtindex(const fmtref& ref, short n, tqitemref* parent, int32_t* ident)
    : tqitemref(kFilefmtindexItem, parent, 0, nullptr, ident), mRef(ref), mNumber(n) {}

tqiFilefmtindex* tqiFilefmtindex::make(const locptype&, const fmtref& ref, short n, tqitemref* parent) {
  return new tqiFilefmtindex(ref, n, parent, nullptr);
}

tqiFilefmtindex* tqiFilefmtindex::of(tqitemref* item) {
  if (item == nullptr || liveident(item) == 0 || item->kind() != kFilefmtindexItem) return nullptr;
  return dynamic_cast<tqiFilefmtindex*>(item);
}

tqitemref* tqiFilefmtindex::dup1(int32_t* ident) const {
  auto* copy = new tqiFilefmtindex(mRef, mNumber, nullptr, ident);
  copyflags(copy);
  return copy;
}

bool tqiFilefmtindex::isequal(const locptype&, tqitemref* other) {
  tqiFilefmtindex* m = of(other);
  return m && m->mRef.app == mRef.app && m->mRef.cls == mRef.cls && m->mNumber == mNumber;
}

bool tqiFilefmtindex::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (b == 0 && c == 0 && (a == 1 || a == 25)) {
    short err = 0;
    filefmt fmt(mRef, &err);
    if (err == 0 && mNumber >= 1 && mNumber <= fmt.geticnt()) {
      if (a == 25) {
        result.setlong(mNumber);
      } else {
        fmt.setinum(mNumber);
        str255 name;
        fmt.getiname(name);
        result.setchar(name, 0);
      }
      return true;
    }
  }
  return tqitemref::value1(a, b, c, vp, result);
}
