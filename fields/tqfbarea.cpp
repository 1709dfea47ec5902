// The button area: its press shown by inverting its rectangle, the click it
// sends, and the user class's enter-data rules, command mode and record.

#include "fields/tqfbarea.h"

#include <new>

#include "core/data/crbtype.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/tqitemref.h"
#include "engine/tqcfld.h"
#include "fields/evcodes.h"
#include "fields/fldevent.h"
#include "fields/stdfields.h"
#include "fields/tqfpush.h"
#include "fields/tqwfld.h"
#include "platform/gdicolor.h"
#include "platform/locale.h"
#include "platform/wndtheme.h"

namespace {

// How long a flashed press shows (ticks of 1/60 second).
constexpr uint32_t kFlashTicks = 20;
// No pattern: the area draws no background.
constexpr uint16_t kNoPattern = 15;

constexpr short kAttNoInvert = 459;

// The return value says the attribute was handled, while the 1 or 0 put in result is the answer
// itself, so a refused assignment still returns true.
bool answer(fldval& result, bool on) {
  result.setlong(on ? 1 : 0);
  return true;
}

// Inverting is its own undo: a second call over the same pixels restores them. Callers must
// therefore pair the calls, which hilite does by acting only on a change of state. Without a valid
// window or drawing context nothing is drawn.
void invert(tqfld* f) {
  HWNDstruct* h = f->hwnd();
  if (!f->haswindow() || !WNDisValid(h)) return;
  qrect r;
  WNDgetClientRect(h, &r);
  HDCstruct* dc = WNDstartDraw(h);
  if (dc == nullptr) return;
  GDIinvertRect(dc, &r);
  WNDendDraw(h, dc);
}

}  // namespace

// During construction the virtual call to setDefaults runs this class's version, for a
// tqfUbuttonArea too. A null create is accepted here and only skips the style bit.
tqfButtonArea::tqfButtonArea(FLDcreateStruct* create) : tqfld(kKind, create) {
  if (create) create->exstyle |= kWSEtransparent;
  setDefaults();
}

// A field's defaults with no pattern: the area draws nothing under it.
void tqfButtonArea::setDefaults() {
  tqfld::setDefaults();
  setBackgroundFill(kNoPattern, forecolour(), backcolour());
}

// Gates the mouse handling: an area that is inactive, read-only or in design leaves its messages
// to tqfld::mouse.
bool tqfButtonArea::takesinput() const { return isActive() && !isReadOnly() && !(state(2) & kState2Design); }

void tqfButtonArea::setFlags() {
  // The base works out its flags first, so the two bits added below are not overwritten by it. In
  // design they are left as the base set them.
  tqfld::setFlags();
  // The area never wants keys or the tab.
  if (isActive() && !(state(2) & kState2Design)) state(1) |= kState1NotTabStop | kState1CannotBeCurrent;
}

void tqfButtonArea::hilite(uchar on, uchar flash) {
  // With noInvert the pressed state is still tracked, so isHilited and the mouse code keep
  // working, but no pixel changes. A flash is counted and ends at once, without the wait.
  if (mNoInvert) {
    mHilited = on ? 1 : 0;
    if (on && flash) {
      ++mFlashes;
      mHilited = 0;
    }
    return;
  }
  // Asking for the state already shown must do nothing, since another inversion would make a
  // pressed area look released.
  if ((mHilited != 0) == (on != 0)) return;
  mHilited = on ? 1 : 0;
  invert(this);
  if (mHilited && flash) {
    ++mFlashes;
    if (haswindow() && WNDisValid(hwnd())) {
      // The press stays visible for 20 ticks, a third of a second, and the call does not return
      // until then. Without a valid window the wait is skipped, but the flash still counts.
      const uint32_t until = TickCount() + kFlashTicks;
      while (TickCount() < until) {
      }
    }
    mHilited = 0;
    invert(this);
  }
}

bool tqfButtonArea::eraseBackGround(HWNDstruct*, HDCstruct*) { return true; }

bool tqfButtonArea::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  qrect r;
  WNDgetClientRect(hwnd, &r);
  if (state(2) & kState2Design) {
    paintGrayFrame(ps->dc, &r, state(3) & kState3Inherited);
    FLDpaintsnumber(this, ps->dc, r);
    return true;
  }
  // What lies below has been drawn afresh without the inversion, so a repaint during a press has
  // to apply it again.
  if (mHilited && !mNoInvert) GDIinvertRect(ps->dc, &r);
  return true;
}

bool tqfButtonArea::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (!takesinput() || point == nullptr) return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
  qrect r;
  WNDgetClientRect(hwnd, &r);
  // The right and bottom edges count as inside: in a rectangle from 0 to 50, a point at 50 still
  // hits.
  const bool inside = point->h >= r.left && point->h <= r.right && point->v >= r.top && point->v <= r.bottom;
  switch (msg) {
    case kWMmouseMove:
      // Only a press that began here holds the capture. Without it the move goes on to the base
      // class.
      if (!WNDhasCapture(hwnd, kCaptureMouse)) break;
      if ((mHilited != 0) != inside) hilite(inside ? 1 : 0, 0);
      return true;
    case kWMlButtonDown:
    case kWMlButtonDblClk:
      WNDsetCapture(hwnd, kCaptureMouse);
      // Remembered until the release, because the button-up message does not tell a double click
      // from a single one.
      mDoubleClick = msg == kWMlButtonDblClk ? 1 : 0;
      if (!mHilited) hilite(1, 0);
      return true;
    case kWMlButtonUp:
      if (!WNDhasCapture(hwnd, kCaptureMouse)) break;
      WNDreleaseCapture(kCaptureMouse);
      // With noInvert the press is not recorded as shown: the release
      // inside still clicks.
      if (mHilited || (mNoInvert && inside)) {
        // The capture and the inversion are both gone before the event is raised, so whatever the
        // click runs finds the area at rest.
        hilite(0, 0);
        const qkey k = key ? *key : makekey();
        raiseFieldEvent(kEvClick, this, &k, nullptr, mDoubleClick ? kWMlButtonDblClk : 0, mayRunMethods);
      }
      return true;
    default:
      break;
  }
  return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
}

void tqfButtonArea::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  // A replacement already chosen by someone else is kept, and then the area does not flash either.
  if (replacement == nullptr && code == kEvPress && isActive() && !isReadOnly()) {
    hilite(1, 1);
    qkey k = key;
    replacement = new (std::nothrow) tqcFld(kEvClick, this, &k, 0);
  }
  if (code == kEvPress) FLDrefusePress(replacement);
}

// ---------------------------------------------------------------- the user class

tqfUbuttonArea::tqfUbuttonArea(FLDcreateStruct* create) : tqfButtonArea(create) {}

tqfUbuttonArea* tqfUbuttonArea::makefld(crbtype* row, FLDcreateStruct& create) {
  auto* f = new tqfUbuttonArea(&create);
  if (row == nullptr) return f;
  // One column holds both the rules and noInvert: the mask keeps the three rule bits in mRules,
  // and noInvert goes to its own member. With a null row the rules stay 0, which makes the area
  // read-only in every mode once udVisChanged runs outside design.
  const auto flags = static_cast<uint32_t>(row->getlong(kColFlags));
  f->mRules = flags & (needsCurrentRecord | activeOutsideEnterData | activeInEnterData);
  f->buttonMode = row->getlong(kColMode);
  f->setnoinvert((flags & kNoInvert) ? 1 : 0);
  return f;
}

void tqfUbuttonArea::udSaveField(crbtype* row) {
  if (row == nullptr) return;
  tqfButtonArea::udSaveField(row);
  saveowncolumns(row);
}

void tqfUbuttonArea::saveowncolumns(crbtype* row) {
  row->setlong(kColType, kType);
  row->setlong(kColMode, buttonMode);
  constexpr uint32_t kOwn = needsCurrentRecord | activeOutsideEnterData | activeInEnterData | kNoInvert;
  // Bits of the column that belong to others are carried over. The area's own are cleared first,
  // so a rule switched off since the last save does not survive in the record.
  uint32_t flags = static_cast<uint32_t>(row->getlong(kColFlags)) & ~kOwn;
  flags |= mRules | (noinvert() ? kNoInvert : 0u);
  row->setlong(kColFlags, static_cast<int32_t>(flags));
}

void tqfUbuttonArea::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  // Mode 1 sends 5000, and mode 0 or below sends nothing. The base call that follows leaves this
  // replacement alone, as it acts only on the press code.
  if (replacement == nullptr && code == kFevAfterClick && !isReadOnly() && buttonMode > 0)
    replacement = new (std::nothrow) tqcFld(kEvStandardCommand, nullptr, nullptr, buttonMode + kCommandBase);
  tqfButtonArea::sendc(code, key, replacement);
}

// A negative mode counts as 0. With only activeInEnterData set, mode 0 gives read-only, mode 1
// enabled, and mode 2 or above read-only whatever the rules. needsCurrentRecord is tested first,
// so a missing container or record overrules the other two, and a true udReadOnly overrules them
// all.
void tqfUbuttonArea::udVisChanged() {
  if (state(2) & kState2Design) return;
  tqwfld* const container = getWrfmtField();
  int32_t mode = container ? container->getedmode() : 0;
  if (mode < 0) mode = 0;
  bool readOnly = udReadOnly();
  if (!readOnly) {
    if ((mRules & needsCurrentRecord) && !(container && container->getcurrec())) readOnly = true;
    else if (mode == 0) readOnly = !(mRules & activeOutsideEnterData);
    else if (mode == 1) readOnly = !(mRules & activeInEnterData);
    else readOnly = true;
  }
  setReadOnly(readOnly);
  if (haswindow()) setVisible(!udInvisible());
}

bool tqfUbuttonArea::udAttrib(tqitemref* item, short attribute, short operation, short subItem,
                              valpasstype& params, fldval& result) {
  // Relies on the four attribute numbers being consecutive, 456 to 459. A sub-item or another
  // operation goes to the base class.
  const bool own = subItem == 0 && attribute >= kAttActiveInEnterData && attribute <= kAttNoInvert;
  if (!own || (operation != kOpGet && operation != kOpAssign && operation != kOpCanAssign))
    return tqfButtonArea::udAttrib(item, attribute, operation, subItem, params, result);
  if (operation == kOpCanAssign) return answer(result, true);
  // For noInvert this falls through to needsCurrentRecord, but the value is not used then: both
  // the get and the assignment test for noInvert before touching bit.
  const uint32_t bit = attribute == kAttActiveInEnterData      ? activeInEnterData
                       : attribute == kAttActiveOutsideEnterData ? activeOutsideEnterData
                                                                 : needsCurrentRecord;
  if (operation == kOpGet) return answer(result, attribute == kAttNoInvert ? noinvert() : (mRules & bit) != 0);
  fldval v;
  if (item == nullptr || !item->getparmval(1, params, v)) return answer(result, false);
  if (state(2) & kState2Design) modified(1);
  const bool on = v.getlong() != 0;
  if (attribute == kAttNoInvert) {
    setnoinvert(on ? 1 : 0);
    return answer(result, true);
  }
  const uint32_t before = mRules;
  mRules = on ? mRules | bit : mRules & ~bit;
  // The read-only state is derived from the rules, so it is worked out again as soon as one
  // changes. In design that call returns at once.
  if (mRules != before) udVisChanged();
  return answer(result, true);
}
