// The class row an instance may keep of its own (window, menu, report,
// toolbar and remote form instances, whose fields change at run time), the
// level a field is inherited from, and the notation item that names the
// instance. Apart from the naming and method group files because only these
// operations read class rows or hold an item.

#include <memory>

#include "core/data/crbtype.h"
#include "core/util/fldfnxn.h"
#include "core/util/handle.h"
#include "engine/method/aparr.h"
#include "engine/notation/tqitemref.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/inherit.h"
#include "library/instance.h"
#include "library/instlib.h"
#include "platform/errors.h"

namespace {

constexpr int32_t kLevelMask = 0x7FFF;  // bits 16 to 30 of a method place or inheritance word

short stepsof(int32_t word) { return static_cast<short>((word >> 16) & kLevelMask); }

// A new row with the stored bytes of row; out of memory is fatal.
crbtype* copyrow(crbtype* row) {
  handle bytes;
  crbtype* out = nullptr;
  if (!appfmt::getfmthan(row, bytes) || appfmt::fmtcrb(bytes, 0, 0, out) != 0 || out == nullptr) {
    bytes.alloc(0);
    merror();
  }
  bytes.alloc(0);
  return out;
}

// The combined row of the instance's class (null when the class cannot be
// read), each inherited field's method place set to the nearest level
// above the one it comes from that keeps methods of its own for it.
crbtype* combinedrow(appinst* inst) {
  classholder cls(inst->getfref());
  if (cls.get() == nullptr) return nullptr;
  crbtype* row = cls->makeCombinedClass();
  appfmt combined(inst->getfref(), row);
  const short n = combined.getownfldcnt();
  for (short f = 1; f <= n; ++f) {
    const short from = stepsof(combined.udInherited(f));
    if (from == 0) continue;
    str255 name;
    combined.getfldname(f, name);
    if (name.len() == 0) continue;
    for (short i = 0; i < from; ++i) {
      superinst* level = inst->getsuperinst(i);
      if (level == nullptr) break;
      classholder at(level->getfref());
      const short held = at.get() != nullptr ? at->findfld(name, 1, 1) : 0;
      if (held != 0) {
        combined.udMethod(f, held | static_cast<int32_t>(i) << 16);
        break;
      }
    }
  }
  return row;
}

// A copy of the class row the library keeps (an empty row of the class
// type when there is none to read), every field keeping its own methods.
crbtype* ownrow(appinst* inst) {
  const fmtref& ref = inst->getfref();
  crbtype* out = nullptr;
  tqappfileStd* lib = tqappfileStd::openstore(ref.app);
  std::shared_ptr<crbtype> held;
  if (lib != nullptr && lib->load(ref.cls, held, 1) == 0) {
    if (held) out = copyrow(held.get());
    lib->unload(ref.cls);
  }
  if (out == nullptr) {
    if (const short err = appfmt::newfmtcrb(inst->gettype(), out); err != 0 || out == nullptr) {
      if (err == kErrClassNoMemory) merror();
      gerror(err != 0 ? err : kErrClassNoMemory);
    }
  }
  appfmt row(ref, out);
  const short n = row.getownfldcnt();
  for (short f = 1; f <= n; ++f) {
    row.udMethod(f, f);
    row.udInherited(f, 0);
  }
  return out;
}

}  // namespace

void appinst::setownfmtcrb(uchar make, uchar combined) {
  if (!make) {
    if (mFlags & kOwnsRow) delete mFmtCrb;
    mFmtCrb = nullptr;
    mFlags &= static_cast<uchar>(~kOwnsRow);
    return;
  }
  if (mFmtCrb != nullptr || mRef.app == nullptr) return;
  crbtype* row = combined ? combinedrow(this) : nullptr;
  if (row == nullptr) row = ownrow(this);
  mFmtCrb = row;
  mFlags |= kOwnsRow;
}

crbtype* appinst::getfmtcrb() {
  if (mFmtCrb != nullptr) return mFmtCrb;
  if (mRef.app == nullptr || !tqappfile::isvalid(mRef.app)) return nullptr;
  std::shared_ptr<crbtype> held;
  return aparr().findfmthan(mRef.app, mRef.cls, &held) != nullptr ? held.get() : nullptr;
}

void appinst::setFmtCrb(crbtype* row) {
  if (mFlags & kOwnsRow) delete mFmtCrb;
  mFmtCrb = row;
  mFlags &= static_cast<uchar>(~kOwnsRow);
}

crbtype* appinst::releasefmtcrb() {
  if (!(mFlags & kOwnsRow)) return nullptr;
  mFlags &= static_cast<uchar>(~kOwnsRow);
  return mFmtCrb;
}

const locptype& appinst::getfldlocp(short field) {
  if (field == 0 || mRef.app == nullptr) return mLoc;
  int32_t word = 0;
  if (mFmtCrb != nullptr) {
    word = appfmt(mRef, mFmtCrb).udInherited(field);
  } else {
    classholder cls(mRef);
    if (cls.get() != nullptr) word = cls->udInherited(field);
  }
  superinst* level = getsuperinst(stepsof(word));
  return level != nullptr ? level->getloc() : mLoc;
}

void appinst::setnotation(tqitemref* item, uchar adopt) {
  tqitemref* kept = item;
  if (item != nullptr && !adopt) {
    kept = item->dup(nullptr);
    if (kept == nullptr) merror();
  }
  delete mNotation;
  mNotation = kept;
}

void appinst::setnotation(fldfnxn& ref, uchar replace) {
  if (mNotation != nullptr && !replace) return;
  // A new item made for the reference is handed over; one the reference
  // holds is copied.
  uchar made = 0;
  tqitemref* item = ref.getitemref(made);
  setnotation(item, made);
}
