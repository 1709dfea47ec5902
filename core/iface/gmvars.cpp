// The runtime variables: the set installed for the thread's method stack, or
// else the thread's own, and the resets asked of them.

#include "core/iface/gmvars.h"

#include "core/data/cdeftype.h"
#include "core/iface/errordepth.h"
#include "core/iface/dmsearch.h"
#include "core/iface/instview.h"

namespace {
thread_local threadGMvars* tInstalled = nullptr;
// The custom-call depth the thread's last error was set at (errordepth).
thread_local int16_t tErrorDepth = -1;
}  // namespace

threadGMvars::threadGMvars() : curtask(instances().builtintask()) {}

threadGMvars::threadGMvars(tqcSstack* owner, const threadGMvars* templ) : stack(owner) {
  // A new stack starts in the built-in task, whichever task its creator
  // runs in: the methods it runs make their own tasks current.
  curtask = instances().builtintask();
  // The modes and the current data file are its creator's: a method on a
  // method-execution thread reads the data file the program has current.
  if (templ) {
    breakallowed = templ->breakallowed;
    waitlocks = templ->waitlocks;
    flushdata = templ->flushdata;
    curdata = templ->curdata;
  }
}

threadGMvars::~threadGMvars() {
  // The compiled search holds blocks of its own beside its handle.
  if (cursearch) dmcDisposesearch(cursearch);
  delete srchcalc;
}

void threadGMvars::setsrchcalc(calcstruct* calc) {
  if (calc != srchcalc) delete srchcalc;
  srchcalc = calc;
  srchstale = 1;
}

threadGMvars& threadGMvars::current() {
  if (tInstalled) return *tInstalled;
  thread_local threadGMvars vars;
  return vars;
}

void threadGMvars::setcurrent(threadGMvars* vars) { tInstalled = vars; }

threadGMvars* threadGMvars::installed() { return tInstalled; }

void threadGMvars::closeapp(tqappfile*) {
  // The current task of a closing library is dropped by the task layer,
  // which holds the instance's library; nothing else here refers to one.
}

void threadGMvars::closedata(int32_t) {}

void threadGMvars::clearCalc() {
  srchmark = 0;
  srchmark2 = 0;
}

void threadGMvars::clearpfu() {
  flag = 0;
  srchmark = 0;
  srchmark2 = 0;
  linereadmark = 0;
}

void threadGMvars::seterror(int32_t code, const strxxx& text) {
  errcode = code;
  errtext.set(text);
  tErrorDepth = customcnt;
}

int16_t errordepth() { return tErrorDepth; }
