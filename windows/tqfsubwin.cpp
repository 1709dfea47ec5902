// The subwindow field and the instance of the class it shows.

#include "windows/tqfsubwin.h"

#include <new>

#include "core/data/crbtype.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "fields/tqfpush.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/instevents.h"

namespace {

// The record's class calculation, and its second flag word's options.
constexpr short kObjClassCalc = 28;
constexpr short kObjFlags2 = 13;
constexpr uint32_t kTransparent = 1u << 11;
constexpr uint32_t kKeepInstances = 1u << 26;
constexpr uint32_t kKeepSize = 1u << 28;

}  // namespace

// ---------------------------------------------------------------- the instance

subwininst::subwininst(tqfSubwindow* field, const fmtref& cls, strxxx* name)
    : appinst(cls, name, nullptr, kInstSubwindow, nullptr), mField(field) {}

subwininst::~subwininst() {
  if (mField != nullptr) mField->instancegone();
}

// ---------------------------------------------------------------- the field

fmtref tqfSubwindow::classof(const fmtref& owner, const fldval& calc, const locptype& loc) {
  fldval text;
  if (!FLDevaltextcalc(calc, loc, false, text)) return fmtref{};
  str255 name;
  text.getchar(name, 0);
  if (name.empty() || !tqappfile::isvalid(owner.app)) return fmtref{};
  int32_t number = 0;
  fmtty type = 0;
  if (!owner.app->find(name, number, type, 1, 1) || type != kFmtWindow) return fmtref{};
  return fmtref{owner.app, number};
}

int16_t tqfSubwindow::makefld(const fmtref& owner, crbtype* record, FLDcreateStruct& create, const locptype& loc,
                              tqfld*& out) {
  out = nullptr;
  fldval* calc = nullptr;
  record->getfvalp(kObjClassCalc, calc, 0);
  const fmtref cls = calc != nullptr ? classof(owner, *calc, loc) : fmtref{};
  if (!fmtref::isvalid(cls)) return kErrNoClass;
  if (cls.app == owner.app && cls.cls == owner.cls) return kErrOwnClass;
  out = new tqfSubwindow(&create, cls, static_cast<uint32_t>(record->getlong(kObjFlags2)));
  return 0;
}

tqfSubwindow::tqfSubwindow(FLDcreateStruct* create, const fmtref& cls, uint32_t flags)
    : tqfWrfmt(kKind, cls),
      mTransparent((flags & kTransparent) != 0),
      mKeepInstances((flags & kKeepInstances) != 0),
      mKeepSize((flags & kKeepSize) != 0) {
  if (create != nullptr) {
    setfieldnumber(create->fieldnumber);
    insert(create->parent, create->insertafter);
  }
  // Never a tab stop, never the current field: its fields are.
  state(1) |= kState1NotTabStop | kState1CannotBeCurrent;
  // A transparent subwindow shows what lies behind it.
  if (mTransparent) state(1) |= kState1ParentBackground;
}

tqfSubwindow::~tqfSubwindow() {
  if (mInst == nullptr) return;
  subwininst* inst = mInst;
  mInst = nullptr;
  inst->release();
  inst->forceclose(1);
}

appinst* tqfSubwindow::getwinst() const { return mInst; }

void tqfSubwindow::udSetData(uchar redraw) { setdata(redraw); }

void tqfSubwindow::init(const strxxx& name) {
  if (mInst != nullptr || !fmtref::isvalid(getfref())) return;
  str255 own(name);
  mInst = new subwininst(this, getfref(), own.empty() ? nullptr : &own);
  subwininst* inst = mInst;
  const int32_t ident = inst->ident();
  makefields(inst->getloc());
  fldval done;
  if (!appinst::isvalid(inst, ident, 1, 0)) return;
  inst->construct(inst->getloc(), nullptr, 0, done, 1);
  if (appinst::isvalid(inst, ident, 1, 0)) setdata(0);
}
