// The enter-data wait: its end by OK, Cancel or its condition, what it
// answers the stack it waits on, and the window's mode after it.

#include "windows/edata.h"

#include <new>

#include "core/iface/appfile.h"
#include "core/iface/gmvars.h"
#include "core/value/fldval.h"
#include "engine/method/findtable.h"
#include "windows/wndopen.h"

tqcEdata::tqcEdata(edmodetype m, uchar findOption, tqfWndopen* window)
    : tqcEdmode(m), mWindow(window), mWindowUnique(window ? window->uniqueid() : 0), mFindOption(findOption) {}

tqcEdata::~tqcEdata() {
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

void tqcEdata::testedwc(uchar ok, uchar press) {
  (void)press;  // the button that shows the press comes with push buttons
  threadGMvars& gm = threadGMvars::current();
  tqfWndopen* const top = tqfWndopen::udtop(nullptr, 0, 0);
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
  if (mCondition == nullptr) {
    gm.flag = ok ? 1 : 0;
    mDone = 1;
  }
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
