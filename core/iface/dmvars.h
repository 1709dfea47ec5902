#pragma once
// The data manager variables of the running thread: the state that
// operations given no location of their own work in.

#include "core/iface/locptype.h"
#include "core/util/fldfnxn.h"

class tqtrans;

class threadDMvars {
 public:
  // The variables of the calling thread; every thread has its own.
  static threadDMvars& current();

  // The current location; its library is the current library (null when
  // no library is current).
  locptype currloc;
  // The current transaction; null when none.
  tqtrans* currtrans = nullptr;
  // Items of the parameter list tokenised last on this thread.
  short lastparmcnt = 0;
  // The thread's current list (the list that list commands and functions
  // work on when they name none); empty when none is set.
  fldfnxn curlist;
};
