// The enter-data mode command as the method stacks see it: finding it on a
// stack and the mode of the main stack's.

#include "engine/edmode.h"

#include "engine/stacks.h"
#include "engine/tstack.h"

tqcEdmode* tqcEdmode::of(tqcmd* cmd) {
  return cmd && cmd->kind == kCmdEdata ? dynamic_cast<tqcEdmode*>(cmd) : nullptr;
}

tqcEdmode* tqcEdmode::topmost(tqcStack* stack) {
  if (stack == nullptr) return nullptr;
  threadCritical crit;
  for (tqcmd* c = stack->top(); c; c = c->next)
    if (tqcEdmode* e = of(c)) return e;
  return nullptr;
}

edmodetype tqcEdmode::stackmode() {
  threadCritical crit;
  tqcEdmode* e = topmost(mainStack);
  return e ? e->mode : kEdmodeOff;
}
