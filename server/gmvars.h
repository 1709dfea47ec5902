#pragma once
// The runtime variables of the running thread's method stack. Only the
// members that lists read are here yet; the task layer grows the rest.

#include "core/util/types.h"

class threadGMvars {
 public:
  // The variables of the calling thread; every thread has its own.
  static threadGMvars& current();

  uchar flag = 0;          // the success flag of commands and functions
  uchar breakallowed = 0;  // the user may break off the running method
  uchar srchmark = 0;      // a list search calculation is being built or run
  uchar linereadmark = 0;  // a list's current line was read (attribute 622)
  uchar srchmark2 = 0;     // a list search has added its first items
};
