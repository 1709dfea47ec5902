// The enter-data mode of an open window instance and the field it focuses,
// its enter-data state as an attribute, and the window layer's answers to
// data entry: the enter-data wait pushed,
// the windows redrawn and brought up for the data commands.

#include <cstdint>
#include <new>

#include "core/iface/gmvars.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/attnums.h"
#include "engine/notation/valpass.h"
#include "engine/method/dataentry.h"
#include "engine/method/findtable.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "fields/rowpaint.h"
#include "platform/errors.h"
#include "platform/tqwnd.h"
#include "windows/edata.h"
#include "windows/wndopen.h"

namespace {

// "enter data only on the main stack"
constexpr int16_t kErrEnterDataMainOnly = 25171;
// The attribute whose description the enter-data state gives.
constexpr short kAttEnterDataDescription = 926;
// The button roles a window gives: its default and its cancel button.
constexpr uint32_t kDefaultRole = 1, kCancelRole = 2;

// A complex grid draws its rows' fields in the state of the window's mode:
// every one in the window, inside containers too, draws again.
void invalComplexGrids(tqfWndopen* window) {
  for (tqfld* f = nullptr; window->belowChild(f, 1, 0);)
    if (f->kind() == kFLDcomplexGridKind) f->inval(nullptr);
}

}  // namespace

void tqfWndopen::setedmode(edmodetype m, uchar setFocus, uchar force) {
  // 1.
  if (state(2) & kState2Design) return;
  // 2. The effective mode.
  if (!mEdFixed) {
    if (m == kEdmodeStack) m = tqcEdmode::stackmode();
    mEdEnabled = m != kEdmodeOff ? 1 : 0;
  } else if (!mEdEnabled) {
    m = kEdmodeOff;
  } else {
    if (m == kEdmodeStack) m = tqcEdmode::stackmode();
    if (m != kEdmodeFind) m = kEdmodeEnter;
  }
  // 3. A change of the main file's current record alone keeps the focus.
  const uchar currec = mainrecordstatus() ? 1 : 0;
  if (currec != mCurrec) {
    mCurrec = currec;
    if (!force && m == mEdmode) setFocus = 0;
  } else if (!force && m == mEdmode) {
    return;
  }
  // 4. The default and cancel buttons lose their roles in the field that
  // owns them (a subwindow, for a button inside one), and then in the
  // window once the mode is stored; 5. the fields that are not invisible
  // hear of the new mode, so that they become enterable or not, and the
  // buttons that are active in it take their roles again.
  for (const uint32_t role : {kDefaultRole, kCancelRole})
    if (tqfld* button = getButton(role))
      if (tqwfld* owner = button->getWrfmtField()) owner->setButton(nullptr, role);
  mEdmode = m;
  setButton(nullptr, kDefaultRole);
  setButton(nullptr, kCancelRole);
  for (tqfld* f = firstchild(); f; f = f->nextsibling())
    if (!f->udInvisible()) f->udVisChanged();
  // 6. The field that takes the focus.
  if (setFocus && tqwnd::isValid(mWnd)) {
    tqfld* focus = nullptr;
    if (m != kEdmodeOff) {
      tqfld* start = fldfromnum(static_cast<short>(mStartField ? mStartField : 1));
      if (start) focus = start->needsTab(1, 0, 1);
    }
    for (short n = 1; focus == nullptr; ++n) {
      tqfld* f = fldfromnum(n);
      if (f == nullptr) break;
      focus = f->needsTab(1, 0, m != kEdmodeOff ? 1 : 0);
    }
    if (focus == nullptr) focus = this;
    setcurfield(focus);
    tqfld* const current = smCurField;
    // A current field in a subwindow of this window is in this window too.
    if (current && current != focus && current->getWndopenField(0) == this) setCurField(focus);
  }
  // 7. The complex grids draw again.
  invalComplexGrids(this);
}

void tqfWndopen::setedenabled(uchar enabled) {
  const uchar was = mEdEnabled;
  mEdEnabled = enabled ? 1 : 0;
  mEdFixed = 1;
  if (was != mEdEnabled) setedmode(kEdmodeStack, 1, 0);
}

uchar tqfWndopen::getedenabled() {
  if (!mEdFixed) setedmode(kEdmodeStack, 1, 0);
  return mEdEnabled;
}

bool wndinst::attrib(tqitemref* item, short attnum, short op, short sub, valpasstype& block, fldval& result) {
  tqfWndopen* const w = mWindow;
  if (attnum == kAttEnterData && sub == 0 && w && !(w->state(2) & tqfld::kState2Design)) {
    switch (op) {
      case 0:
        result.setlong(w->getedenabled());
        return true;
      case 2: {
        // Its description is the text of the enter-data state's own.
        str255 desc;
        attnums::getdescstr(kAttEnterDataDescription, desc);
        result.setchar(desc, 0);
        return true;
      }
      case 9: {
        fldval param;
        double on = 0;
        short dp = 0;
        if (item != nullptr && item->getparmval(1, block, param)) param.getnum(on, dp);
        w->setedenabled(on != 0 ? 1 : 0);
        result.setlong(1);
        return true;
      }
      case 10:
        result.setlong(1);
        return true;
      default:
        break;
    }
  }
  return appinst::attrib(item, attnum, op, sub, block, result);
}

namespace {

// The data entry of the window instances.
class windowentry : public dataentryservice {
 public:
  bool haswindow() override { return tqfWndopen::udtop(nullptr, 0, 0) != nullptr; }
  int16_t pushentry(const locptype& loc, tqcSstack* stack, uchar m, uchar findOption, const calcstruct* cond,
                    uchar& pushed) override {
    pushed = 1;
    if (stack == nullptr || stack != static_cast<tqcSstack*>(mainStack)) return kErrEnterDataMainOnly;
    tqfWndopen* top = tqfWndopen::udtop(loc.seqn, 0, 0);
    if (m == kEdmodeEnter) {
      // The minor windows go first: the entry is for the windows that
      // stay.
      tqwnd::closeminors();
      top = showall(top);
    }
    if (top) top->getwnd()->tofront(1, 1);
    auto* wait = new (std::nothrow) tqcEdata(m, findOption, top);
    if (wait == nullptr) return kErrNoMemory;
    if (cond) wait->setcalc(*cond);
    stack->push(wait);
    // Keys and clicks the method queued before it began to wait are
    // entered during the wait.
    stack->raisequeued(wait);
    if (top) top->setedmode(m, 1, 0);
    tqfld::forgetBeforeField();
    return 0;
  }
  void redrawall() override {
    for (tqfWndopen* w = nullptr; tqfWndopen::next(w);) w->setdata(1);
  }
  void udtotop() override { tqfWndopen::doUdtotop(); }
  void checkdeferred() override { tqfWndopen::checkDeferred(1); }

 private:
  // Every window instance is shown, each of its fields to have its
  // before-field event again when entered; when one was hidden, the newest
  // window instance is the one the entry is for.
  static tqfWndopen* showall(tqfWndopen* top) {
    bool hidden = false;
    tqfWndopen* newest = nullptr;
    for (appinst* inst = nullptr; appinst::next(inst, kInstWindow, 0);) {
      auto* winst = dynamic_cast<wndinst*>(inst);
      tqfWndopen* open = winst ? winst->getwindow() : nullptr;
      tqwnd* w = open ? open->getwnd() : nullptr;
      if (!tqwnd::isValid(w)) continue;
      if (!w->isvisible()) {
        hidden = true;
        open->setdata(1);
        w->setvisible(1);
      }
      if (newest == nullptr || w->waunq > newest->getwnd()->waunq) newest = open;
      for (tqfld* f = nullptr; open->belowChild(f, 1, 0);) f->forgetHadBefore();
    }
    return hidden && newest ? newest : top;
  }
};

const bool gInstalled = [] {
  static windowentry entry;
  setdataentryservice(&entry);
  return true;
}();

}  // namespace
