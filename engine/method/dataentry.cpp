// The built-in answers of the window layer's data entry (no window
// instance is open, entering data is not available), the slot that
// installs another, and the command that reaches it: enter data (83).

#include "engine/method/dataentry.h"

#include <atomic>
#include <vector>

#include "core/data/cdeftype.h"
#include "core/iface/gmvars.h"
#include "core/util/service.h"
#include "engine/edwc.h"
#include "engine/method/handlers.h"
#include "engine/method/sqctype.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "engine/tstack.h"

namespace {

serviceslot<dataentryservice> sSlot;
std::atomic<mainfiledialogproc> sMainfile{nullptr};

}  // namespace

bool dataentryservice::haswindow() { return false; }
int16_t dataentryservice::enterdata(const locptype&, uchar, uchar& accepted) {
  accepted = 0;
  return kErrCmdUnavailable;
}
int16_t dataentryservice::pushentry(const locptype&, tqcSstack*, uchar, uchar, const calcstruct*, uchar& pushed) {
  pushed = 0;
  return 0;
}
void dataentryservice::redrawall() {}
void dataentryservice::udtotop() {}
void dataentryservice::checkdeferred() {}

dataentryservice* setdataentryservice(dataentryservice* service) { return sSlot.set(service); }
dataentryservice& dataentrysvc() { return sSlot.get(); }

void setmainfiledialog(mainfiledialogproc proc) { sMainfile.store(proc); }
int16_t openmainfiledialog(tqappfile* library) {
  const mainfiledialogproc proc = sMainfile.load();
  return proc ? proc(library) : kErrCmdUnavailable;
}

bool processedwc(tqcSstack* stack, uchar discard, uchar value) {
  if (stack == nullptr) return false;
  std::vector<tqcEdwc*> waiting;
  {
    threadCritical crit;
    for (tqcmd* c = stack->top(); c; c = c->next)
      if (c->kind == kCmdEdwc && static_cast<tqcEdwc*>(c)->waiting) waiting.push_back(static_cast<tqcEdwc*>(c));
  }
  // Outside the region: an event that takes place may run its action.
  for (tqcEdwc* e : waiting)
    if (tqcEdwc::isValid(e)) e->forceEvent(discard, 0, value);
  if (waiting.empty()) return false;
  stack->push(new tqcBlock(kBlockNoEdwc));
  return true;
}

bool eventsfirst(const locptype& loc, tqcSstack* stack) {
  tqcSeqn* run = loc.liverun();
  if (run == nullptr || !processedwc(stack, 0, 1)) return false;
  run->nextpos = run->curpos;
  if (run->lineno > 0) --run->lineno;
  return true;
}

SQC_HANDLER(sqcEnterdata) {
  if (eventsfirst(loc, stack)) return 0;
  // The line's calculation, when it has one, ends the wait as well.
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t length = 0;
  hptrlock lock;
  line.sqs(0, kind, tokens, length, lock, 0);
  calcstruct cond;
  const bool hascond = tokens != nullptr && length > 0;
  if (hascond) cond.set(loc, kind, tokens, length, fftNone, 0, 0);
  uchar pushed = 0;
  if (const int16_t r = dataentrysvc().pushentry(loc, stack, 1, 0, hascond ? &cond : nullptr, pushed)) return r;
  if (pushed) return 0;
  uchar accepted = 0;
  const int16_t r = dataentrysvc().enterdata(loc, 0, accepted);
  if (r) return r;
  threadGMvars::current().flag = accepted;
  return 0;
}
