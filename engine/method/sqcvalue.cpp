// The Calculate command: evaluates the line's calculation into its field
// or variable (opcode 1), or assigns it with the reference form and hands
// the target to a method the calculation pushed, as that method's return
// destination (opcode 1827).

#include "core/data/crbtype.h"
#include "core/iface/appfile.h"
#include "core/iface/locptype.h"
#include "core/util/fldfnxn.h"
#include "engine/method/handlers.h"
#include "engine/method/sqctype.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"

namespace {

enum : uint16_t {
  kCalculate = 1,
  kCalculateRef = 1827,
};

// The calculation used a notation item that was never set.
constexpr int16_t kErrUnsetItem = 1282;

// The method directly above s on its stack (a method s's line pushed).
tqcSeqn* methodabove(tqcSstack* stack, tqcSeqn* s) {
  for (tqcmd* c = stack->top(); c != nullptr; c = c->next) {
    if (c->next == s) return c->kind == kCmdSeqn ? static_cast<tqcSeqn*>(c) : nullptr;
  }
  return nullptr;
}

}  // namespace

SQC_HANDLER(sqcCalc) {
  fldfnxn target;
  line.sqfd(loc, target);
  tqcSeqn* s = loc.seqn;
  int16_t err = 0;
  if (line.getsqc() == kCalculateRef) {
    err = line.evalsqs(0, loc, target, 1);
    if (s != nullptr && stack != nullptr && stack->top() != s && !stack->isslowclear()) {
      tqcSeqn* callee = methodabove(stack, s);
      if (callee != nullptr && callee->retdest.isempty1()) callee->setreturn(target, 1);
    }
  } else {
    if (s != nullptr && s->inrev) {
      if (const int16_t e = s->addfnxn(target)) return e;
    }
    crbtype::isunsetitemref = 0;
    err = line.evalsqs(0, loc, target, 0);
    if (crbtype::isunsetitemref) {
      crbtype::isunsetitemref = 0;
      return kErrUnsetItem;
    }
  }
  if (err == 0) return 0;
  // The library decides whether calculation errors stop the method; without
  // an open library they always do.
  if (!tqappfile::isvalid(loc.app) || loc.app->getcalcerrors()) return err;
  return 0;
}
