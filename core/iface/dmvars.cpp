// The data manager variables: one set per thread.

#include "core/iface/dmvars.h"

threadDMvars& threadDMvars::current() {
  static thread_local threadDMvars vars;
  return vars;
}
