// The enter-data wait: its end by OK, Cancel or its condition, what it
// answers the stack it waits on, and the window's mode after it.

#include "windows/edata.h"

#include <new>

#include "core/iface/dmc.h"
#include "core/iface/gmvars.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dmclient.h"
#include "data/dmcparms.h"
#include "engine/method/findtable.h"
#include "fields/tqfedit.h"
#include "library/appfile.h"
#include "platform/evloop.h"
#include "platform/oswindow.h"
#include "windows/wndopen.h"

tqcEdata::tqcEdata(edmodetype m, uchar findOption, tqfWndopen* window)
    : tqcEdmode(m), mWindow(window), mWindowUnique(window ? window->uniqueid() : 0), mFindOption(findOption) {
  // On a display the user can end the wait: the program's loop waits for
  // the user's events while it lasts, rather than give it up as a wait
  // nothing could end.
  if (window != nullptr && OSdisplay()) {
    evloop::hold();
    mHoldsLoop = 1;
  }
}

tqcEdata::~tqcEdata() {
  if (mHoldsLoop) evloop::release();
  // Off the stack first, so that the stack's mode is the one without it.
  leavestack();
  tqfWndopen* top = tqfWndopen::udtop(nullptr, 0, 0);
  tqappfile* library = top ? top->getfref().app : nullptr;
  if (top != nullptr && top == getwindow() && !(library && library->getclosepending()))
    top->setedmode(kEdmodeStack, 1, 0);
  delete mCondition;
}

tqfWndopen* tqcEdata::getwindow() const {
  return tqfld::isValid(mWindow) && mWindow->uniqueid() == mWindowUnique ? mWindow : nullptr;
}

void tqcEdata::setcalc(const calcstruct& condition) {
  delete mCondition;
  mCondition = new calcstruct(condition);
  mEvaluating = 0;
}

void tqcEdata::testcalc() {
  if (cancelled || mCondition == nullptr || mEvaluating) return;
  mEvaluating = 1;
  fldval value;
  // A condition that cannot be evaluated is not true.
  const int16_t err = mCondition->eval(nullptr, value);
  mDone = err == 0 && value.getlong() != 0 ? 1 : 0;
  mEvaluating = 0;
}

namespace {

// True when an entry field of the window that checks its value against its
// variable's index (and finds no record by it) holds a value a record in
// that index has already. Every field of the window is looked at, also
// those after fields of other kinds and those inside containers: a field
// passed over would let the duplicate through.
bool duplicateentry(tqfWndopen* window) {
  if (!dmcTransok()) return false;
  for (tqfld* f = nullptr; window->belowChild(f, 1, 0);) {
    auto* edit = dynamic_cast<tqfEdit*>(f);
    if (edit == nullptr) continue;
    if ((edit->dataflags() & (tqfEdit::uniqueCheck | tqfEdit::findOnEntry)) != tqfEdit::uniqueCheck) continue;
    fldfnxn name;
    if (!edit->udGetFnXn(name)) continue;
    if (dmcIsindexed(name) && dmcTestfind(name, 0)) return true;
  }
  return false;
}

}  // namespace

void tqcEdata::testedwc(uchar ok, uchar press) {
  threadGMvars& gm = threadGMvars::current();
  tqfWndopen* const top = tqfWndopen::udtop(nullptr, 0, 0);
  // OK of an entry for a prepared insert or edit keeps waiting while a
  // unique value is a duplicate.
  if (mode == kEdmodeEnter && ok && top && dmcTransprepared() && duplicateentry(top)) {
    showmessage(kMsgDuplicateValue);
    return;
  }
  if (mode == kEdmodeFind) {
    if (ok) {
      int32_t failed = 0;
      if (!gm.hasmainfile() || gm.pfindfield.isempty1())
        failed = kMsgFindNoMainFile;
      else if (buildtable(top ? top->getwinst() : nullptr, 63, gm.pfindfield, mFindOption, 0, 0) != 0)
        failed = kMsgFindFailed;
      if (failed) {
        showmessage(failed);
        clearmainconnected();
        if (top) top->setdata(1);
        return;
      }
    } else {
      clearmainconnected();
      if (top) top->setdata(1);
    }
  }
  if (mCondition == nullptr) gm.flag = ok ? 1 : 0;
  // The button of the outcome shows the press.
  if (press && top)
    if (tqfld* button = top->getButton(ok ? 1 : 2)) button->hilite(1);
  if (mCondition == nullptr) mDone = 1;
}

uchar tqcEdata::canexec() {
  if (mDone || cancelled) return 1;
  if (mCondition != nullptr || tqfWndopen::udtop(nullptr, 0, 0) != nullptr) return 0;
  // No window is left to enter data into.
  testedwc(0, 1);
  return 1;
}

void tqcEdata::exec() { delete this; }

tqcmd* tqcEdata::dup() const {
  auto* copy = new (std::nothrow) tqcEdata(mode, mFindOption, mWindow);
  if (copy == nullptr) return nullptr;
  copy->mWindowUnique = mWindowUnique;
  copy->mEdvars = mEdvars;
  copy->mDone = mDone;
  if (mCondition) copy->mCondition = new calcstruct(*mCondition);
  return copy;
}
