#pragma once
// The data manager variables of the running thread: the state that
// operations given no location of their own work in.

class tqappfile;

class threadDMvars {
 public:
  // The variables of the calling thread; every thread has its own.
  static threadDMvars& current();

  // The library of the current location; null when no library is current.
  tqappfile* currlib = nullptr;
};
