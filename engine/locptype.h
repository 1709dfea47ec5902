#pragma once
// The execution location: the library, running method, class, instance and
// method stack in which a method line runs. Names and numbers of fields and
// variables are looked up relative to a location. A location is a plain
// value, copied freely; every part but the library may be zero.

#include <cstdint>

#include "core/util/types.h"

class tqappfile;
class tqcSeqn;
class superinst;
class appinst;
class tqcSstack;
struct fmtref;

struct locptype {
  // Class numbers are stored with this added, so that 0 means no class.
  static constexpr int32_t kClassBase = 0x40000000;

  tqappfile* app = nullptr;   // the library
  tqcSeqn* seqn = nullptr;    // the running method
  int32_t cls = 0;            // the class number + kClassBase; 0 for none
  superinst* inst = nullptr;  // the instance
  tqcSstack* stack = nullptr; // the method stack
  uchar flags = 0;
  uchar inherited = 0;  // set when the location was moved to a superclass

  // True while the location's library is open.
  bool isvalid() const;
  // The location's instance while it is alive, else null.
  appinst* getinst() const;
  // The class reference of the location: its library and class number
  // (0 when the location names no class).
  void getfref(fmtref& ref) const;
  // Moves the location to the superclass of its class and sets the
  // inherited flag; false (location unchanged) when there is no superclass.
  bool nextsuper(uchar flag);
  // Turns the location into that of its task (the task instance and its
  // class); false (location unchanged) when no live task instance is found.
  bool maketasklocp();
};

static_assert(sizeof(locptype) == 48, "a location is five words and two flag bytes");
