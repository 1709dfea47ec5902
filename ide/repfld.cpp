// The report class editor's design fields and the hook that writes their
// records when they are moved, sized, locked or grouped.

#include "ide/repfld.h"

#include "core/data/crbtype.h"
#include "core/util/designmove.h"
#include "core/value/fldval.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "ide/repdesign.h"
#include "ide/repmove.h"
#include "ide/repsections.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "windows/wrrecords.h"

namespace {

constexpr int32_t kTypeEntry = 0, kTypePicture = 6, kTypeText = 64, kFirstObjectType = 68, kLastObjectType = 74;
// The record attributes of the lock and the group, and the notation's
// assignment.
constexpr short kAttObjectGroup = 722, kAttObjectLock = 723;
constexpr short kOpAssign = 9;

}  // namespace

tqfRepFld::tqfRepFld(int32_t kind, FLDcreateStruct* create) : tqfld(kind, create) {}

int32_t tqfRepFld::kindof(int32_t type) {
  if (type == kTypeEntry) return kEditKind;
  if (type == kTypePicture) return kPictureKind;
  if (type == kTypeText || (type >= kFirstObjectType && type <= kLastObjectType)) return kBobjKind;
  return 0;
}

tqfRepFld* tqfRepFld::makefld(tqfRepDesigner* designer, int32_t type, short number, const qrect& paper,
                              int32_t level, bool locked, int32_t group) {
  const int32_t kind = kindof(type);
  if (designer == nullptr || kind == 0) return nullptr;
  FLDcreateStruct create;
  create.kind = static_cast<uint32_t>(kind);
  create.fieldnumber = number;
  create.parent = designer;
  create.flags = 0x01;
  auto* field = new tqfRepFld(kind, &create);
  field->mPaper = paper;
  field->mType = type;
  if (level > 0) field->state(3) |= kState3Inherited;
  field->setdesignlook(kLookLocked, locked);
  field->setgroupnumber(group);
  return field;
}

tqfRepDesigner* tqfRepFld::designer() const { return dynamic_cast<tqfRepDesigner*>(parent()); }

uint32_t tqfRepFld::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                            unsigned long extra) {
  uint32_t result = 0;
  if (sWndProc(this, 0, hwnd, msg, wParam, lParam, extra, result)) return result;
  if (msg == kMsgDesign && wParam == kDesignLock) setdesignlook(kLookLocked, lParam != 0);
  if (msg == kMsgDesign && wParam == kDesignGroup) setgroupnumber(static_cast<int32_t>(lParam));
  // A field without a window of its own has nothing more to do.
  return haswindow() ? tqfld::WndProc(hwnd, msg, wParam, lParam, extra) : 0;
}

bool tqfRepFld::assign(short attribute, int32_t value) {
  tqfRepDesigner* d = designer();
  if (d == nullptr) return false;
  fldval given;
  given.setlong(value);
  fldval* parms[1] = {&given};
  tqitemref item;
  locptype at;
  at.set(d->displayedclass());
  valpasstype vp(&item, at, reinterpret_cast<uchar*>(parms), -1);
  fldval result;
  return wrrec::reportattrib(&item, d->displayedclass(), static_cast<short>(fieldnumber()), attribute, kOpAssign, 0,
                             vp, result) &&
         result.getlong() != 0;
}

bool tqfRepFld::sWndProc(tqfld* field, short, HWNDstruct*, unsigned msg, unsigned long wParam,
                         unsigned long lParam, unsigned long, uint32_t& result) {
  auto* own = dynamic_cast<tqfRepFld*>(field);
  tqfRepDesigner* d = own != nullptr ? own->designer() : nullptr;
  if (msg != kMsgDesign || d == nullptr) return false;
  if (wParam == kDesignLock || wParam == kDesignGroup) {
    if (!own->inherited() && !d->readonly())
      own->assign(wParam == kDesignLock ? kAttObjectLock : kAttObjectGroup,
                  wParam == kDesignLock ? (lParam != 0 ? 1 : 0) : static_cast<int32_t>(lParam));
    return false;
  }
  if (wParam != kDesignMoveSize || lParam == 0) return false;
  result = 0;
  if (own->locked() || own->inherited() || d->readonly()) return true;
  const auto& move = *reinterpret_cast<const DSGNmoveSizeInfoStruct*>(lParam);
  qrect r = designMoved(own->mPaper, move);
  // Stored from the left margin.
  r.left -= d->marginrect().left;
  r.right -= d->marginrect().left;
  classholder c(d->displayedclass());
  appfmt* fmt = c.get();
  crbtype* record = fmt != nullptr ? wrrec::recordof(*fmt, static_cast<short>(own->fieldnumber()), 1) : nullptr;
  if (record == nullptr) return true;
  locptype at;
  at.set(d->displayedclass());
  REPfmtObjInfo info(record, &at, false, d->displayedclass().app);
  const repmove::lineat lines = [d](int32_t top, int32_t& line, int32_t& offset) { d->lineat(top, line, offset); };
  const bool flippedH = record->getlong(convrec::kObjWidth) < 0, flippedV = record->getlong(convrec::kObjHeight) < 0;
  // The caller reads the objects again, which lays the lines out anew.
  repmove::store(*record, info, r, flippedH, flippedV, lines);
  fmt->setalt(kFmtColFields);
  own->mPaper = designMoved(own->mPaper, move);
  result = 1;
  return true;
}
