// The member items of the groups of a class item: made, copied, compared,
// and their name and number.

#include "library/tqiappfmtmember.h"

#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/method/instfmt.h"
#include "engine/notation/valpass.h"
#include "library/filefmt.h"
#include "library/tqiappfmtinfo.h"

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
  // The item's own value (what a parameter or an item variable holding it
  // reads) is a copy of it: the methods group's remove and next need the
  // method item itself, not an empty reference.
  if (b == 0 && c == 0 && (a == 0 || a == 18)) {
    result.setitemref(dup(nullptr), 1);
    return true;
  }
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

tqiClassmember::tqiClassmember(short kind, const fmtref& ref, short n, tqitemref* parent, int32_t* ident)
    : tqitemref(kind, parent, 0, nullptr, ident), mRef(ref), mNumber(n) {}

tqiClassmember* tqiClassmember::ofkind(tqitemref* item, short kind) {
  if (item == nullptr || liveident(item) == 0 || item->kind() != kind) return nullptr;
  return dynamic_cast<tqiClassmember*>(item);
}

bool tqiClassmember::isequal(const locptype&, tqitemref* other) {
  tqiClassmember* m = ofkind(other, kind());
  return m && m->mRef.app == mRef.app && m->mRef.cls == mRef.cls && m->mNumber == mNumber;
}

template <>
bool tqiFilefmtindex::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (b == 0 && c == 0 && (a == 0 || a == 1 || a == 25)) {
    short err = 0;
    filefmt fmt(mRef, &err);
    const bool there = err == 0 && mNumber >= 1 && mNumber <= fmt.geticnt();
    if (a == 0) {
      // Its own value, what a parameter naming it reads: a new index item
      // while the index is there, so that the group can remove it.
      result.setitemref(there ? make(locptype{}, mRef, mNumber, nullptr) : nullptr, there ? 1 : 0);
      return true;
    }
    if (there) {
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

template <>
bool tqiWndFmtMenus::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (b == 0 && c == 0 && (a == 1 || a == 25) && fmtref::isvalid(mRef)) {
    str255 name;
    if (clsitem::wmenuname(mRef, mNumber, name)) {
      if (a == 25)
        result.setlong(mNumber);
      else
        result.setchar(name, 0);
      return true;
    }
  }
  return tqitemref::value1(a, b, c, vp, result);
}

template <>
bool tqiRepfmtsort::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (b == 0 && c == 0 && a == 25) {
    result.setlong(mNumber);
    return true;
  }
  return tqitemref::value1(a, b, c, vp, result);
}
