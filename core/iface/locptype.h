#pragma once
// The execution location: the library, running method, class, instance and
// method stack in which a method line runs. Names and numbers of fields and
// variables are looked up relative to a location. A location is a plain
// value, copied freely; every part but the library may be zero.
//
// Values and field references hold locations, so the type is declared here.
// What a location answers from its own parts is defined here too; what
// needs the method stacks, instances and classes above is asked of a
// service the library layer installs when the program is loaded
// (library/locationsvc.cpp). The built-in service finds no instance, run, stack
// or transaction, and moves no location.

#include <cstdint>

#include "core/iface/classref.h"
#include "platform/types.h"

class tqappfile;
class tqcSeqn;
class superinst;
class appinst;
class tqcSstack;
class tqtrans;

struct locptype {
  // Class numbers are stored with this added, so that class number 0 is
  // told apart from no class (a slot of 0).
  static constexpr int32_t kClassBase = 0x40000000;

  tqappfile* app = nullptr;   // the library
  tqcSeqn* seqn = nullptr;    // the running method
  int32_t cls = 0;            // the class slot: class number + kClassBase; 0 for none
  // The running method's identity number: the next run of the same method
  // often takes the same memory, and a location kept past its run's end
  // must not answer for it. 0 where none was kept (a location made by hand):
  // then only the run's being alive is tested.
  int32_t seqnum = 0;
  superinst* inst = nullptr;  // the instance level
  tqcSstack* stack = nullptr; // the method stack, when fixed (null: derive it)
  // Set for the location of a running method (the method context): the
  // calling instance and the task are then taken from the running stack.
  uchar flags = 0;
  uchar inherited = 0;  // set once the location was moved to a superclass

  locptype() = default;
  // The location of a class (the offset is always added, class 0 included),
  // in an instance; no method, no stack, both flags clear.
  locptype(superinst* instance, const classref& ref);
  // The same without an instance.
  void set(const classref& ref);
  // Library and class (a slot of 0 for class number 0); instance, method and
  // stack cleared; the flags stay.
  void setfref(tqappfile* lib, int32_t clsno);
  // As setfref with an instance; the stack stays.
  void setinst(superinst* instance, tqappfile* lib, int32_t clsno);

  // True while the location's library is open.
  bool isvalid() const;
  // True while the location's library is open and holds its class (false
  // for a location without a class).
  bool hasclass() const;
  // The class reference of the location (library, class number); the empty
  // reference when the location names no class.
  void getfref(classref& ref) const;
  // The class that holds the task variables of this class: the library
  // answers it (the empty reference while libraries keep no class
  // directory).
  void gettvarsfref(classref& ref) const;
  // The instance level while it is alive, else null.
  superinst* getsuperinst() const;
  // The location's instance while it is alive, else null.
  appinst* getinst() const;
  // The instance level whose instance variables belong to this location's
  // class, while alive; else null.
  superinst* getivarsinst() const;
  // The task instance of the location's instance, while both are alive.
  superinst* gettvarsinst() const;
  // The instance that called: the location's instance; without one, in a
  // method context, the instance of the topmost method on the calling
  // thread's stack.
  appinst* getcallinginst() const;
  // The running method while it is the run the location was set from, else
  // null.
  tqcSeqn* liverun() const;
  // The running method's class reference and method numbers (method list
  // and index); zeros without a live method or when it has no class.
  void getlocal(tqappfile*& lib, int32_t& clsno, short& list, short& index) const;
  // The fixed stack; else the running method's stack while the method is
  // alive; else the main stack.
  tqcSstack* getStack() const;
  // The current transaction of the location's data manager variables.
  tqtrans* getTrans() const;
  // Whether two locations give the same result for a notation item of a
  // code (a variable scope or item kind).
  bool isequal(const locptype& other, short code) const;

  // Moves the location to the superclass of its class and sets the
  // inherited flag; false (location unchanged) when there is no superclass,
  // or (with checkValid) when its instance has gone.
  bool nextsuper(uchar checkValid);
  // Turns the location into that of its task (the task instance and its
  // class); false (location unchanged) when no live task instance is found.
  bool maketasklocp();
};

static_assert(sizeof(locptype) == 48, "a location is five words, the run's number and two flag bytes");

// What a location answers with the help of the layers above: the members of
// the same names, given the location.
class locationservice {
 public:
  virtual ~locationservice() = default;
  virtual bool hasclass(const locptype& loc);
  virtual void gettvarsfref(const locptype& loc, classref& ref);
  virtual superinst* getsuperinst(const locptype& loc);
  virtual appinst* getinst(const locptype& loc);
  virtual superinst* getivarsinst(const locptype& loc);
  virtual superinst* gettvarsinst(const locptype& loc);
  virtual appinst* getcallinginst(const locptype& loc);
  virtual tqcSeqn* liverun(const locptype& loc);
  virtual void getlocal(const locptype& loc, tqappfile*& lib, int32_t& clsno, short& list, short& index);
  virtual tqcSstack* getStack(const locptype& loc);
  virtual tqtrans* getTrans(const locptype& loc);
  virtual bool isequal(const locptype& loc, const locptype& other, short code);
  virtual bool nextsuper(locptype& loc, uchar checkValid);
  virtual bool maketasklocp(locptype& loc);
};

// Installs the service the members ask; null restores the built-in one.
// Answers the previous service (null when none was installed).
locationservice* setlocationservice(locationservice* service);
