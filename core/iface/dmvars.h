#pragma once
// The data manager variables of the running thread: the state that
// operations given no location of their own work in, and the transactions
// of the method stack the thread runs (base, second, temporary, active).

#include "core/iface/locptype.h"
#include "core/util/fldfnxn.h"

class tqtrans;

class threadDMvars {
 public:
  // The variables of the calling thread; every thread has its own. Read in
  // line: almost every variable access and every line run asks for them.
  static threadDMvars& current() {
    static thread_local threadDMvars vars;
    return vars;
  }

  // The current location; its library is the current library (null when
  // no library is current).
  locptype currloc;
  // The current transaction: the one every client function uses; null
  // when none.
  tqtrans* currtrans = nullptr;
  // The stack's base transaction (current again after a clean-up), its
  // second transaction (whose parent is the base) and its temporary
  // transaction while one exists; null when none.
  tqtrans* basetrans = nullptr;
  tqtrans* secondtrans = nullptr;
  tqtrans* temptrans = nullptr;
  // The transaction that last entered the data manager on this thread.
  tqtrans* activetrans = nullptr;
  // The current and active transactions saved while the temporary one is
  // in use.
  tqtrans* savedcurr = nullptr;
  tqtrans* savedactive = nullptr;
  // Items of the parameter list tokenised last on this thread.
  short lastparmcnt = 0;
  // The thread's current list (the list that list commands and functions
  // work on when they name none); empty when none is set.
  fldfnxn curlist;
};
