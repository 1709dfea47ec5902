#pragma once
// The runtime variables of a method stack: every method stack has its own,
// and the running thread reaches those of its stack (or of the stack it acts
// on for the moment, see switchStack) through current(). A thread with no
// method stack has variables of its own.

#include <cstdint>
#include <memory>
#include <string>

#include "core/iface/classref.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/handle.h"
#include "platform/types.h"

class tqcSstack;
class tqappfile;
class superinst;
class stfldtype;
class calcstruct;
class tqchan;

class threadGMvars {
 public:
  // Variables of a thread with no stack, starting in the built-in task.
  threadGMvars();
  // Variables of a method stack, starting in the built-in task with the
  // flag false; a template (the main stack's) gives the break, lock-wait and
  // flush modes and the current data file.
  threadGMvars(tqcSstack* stack, const threadGMvars* templ);
  threadGMvars(const threadGMvars&) = delete;
  threadGMvars& operator=(const threadGMvars&) = delete;
  // Deletes the search calculation it owns and frees the compiled search.
  ~threadGMvars();

  // The variables of the calling thread: those installed for it (its
  // stack's), else a set of its own.
  static threadGMvars& current();
  // Installs the variables current() answers on the calling thread (null:
  // the thread's own set again).
  static void setcurrent(threadGMvars* vars);
  // The installed variables of the calling thread, null when none.
  static threadGMvars* installed();

  // The library is about to close: drops what refers to it.
  void closeapp(tqappfile* app);
  // The data channel is closing.
  void closedata(int32_t channel);
  // Clears the calculation state of the stack (the list search marks).
  void clearCalc();
  // Cleans up the per-run state after a thread stack's run.
  void clearpfu();
  // Records an error as the thread's error.
  void seterror(int32_t code, const strxxx& text);

  tqcSstack* stack = nullptr;  // the stack the variables belong to
  uchar flag = 0;          // the success flag of commands and functions
  uchar breakallowed = 1;  // the user may break off the running method
  uchar srchmark = 0;      // a list search calculation is being built or run
  uchar linereadmark = 0;  // a list's current line was read (attribute 622)
  uchar srchmark2 = 0;     // a list search has added its first items
  uchar datachanged = 0;   // a field's data changed during the enter-data event (#93)
  uchar iconlibonly = 0;   // icons are looked up in a library's icon library only
  uchar listingrid = 0;    // the list a field checks belongs to a field inside a complex grid

  superinst* curtask = nullptr;  // the current task (starts as the built-in task)
  int16_t taskchanges = 0;       // raised whenever the current task changes
  int16_t customcnt = 0;         // custom calls outstanding
  uint32_t slicestart = 0;       // tick when the stack's time slice began
  int32_t errcode = 0;           // the thread's current error
  str255 errtext;
  uchar suppress845 = 0;         // error 845 of custom attributes is not raised

  // What the search and sort commands set and the list commands use.
  uchar waitlocks = 1;     // wait for locks: handed to the data manager's table building and fetching
  // Finishing the stack's transaction flushes the segment files of the data
  // files it wrote (the commands that set and clear it are not built yet, so
  // it starts set: a finish keeps reaching the disk).
  uchar flushdata = 1;
  handle cursearch;        // the current search, compiled; empty when none is set
  // The current sort fields (items from 0); null when none are set. They
  // are also the sort levels of the stack's next report: change them with
  // setsortfields (engine/method/reportclass.h), which gives the report
  // parameters the same levels.
  std::shared_ptr<stfldtype> sortfields;

  // What the data commands set and read (engine/method/sqcdata.cpp).
  fldfnxn mainfile;        // the main file; empty (fn 0) when there is none
  fldfnxn pfufile;         // the file the last prepare for update named
  uchar pfuinsert = 0;     // that prepare was for an insert
  uchar calcerrors = 0;    // errors of evaluated calculations are recorded in the transaction
  tqchan* curdata = nullptr;  // the channel of the current data file; null when none
  // The current search as the commands set it: a calculation (owned, with
  // its location) or a search class; cursearch holds it compiled, and
  // srchstale says the compiled form must be built again before use.
  calcstruct* srchcalc = nullptr;
  classref srchclass;
  uchar srchstale = 0;
  uchar srchflag = 0;      // the flag the compiled search was built with
  // The current report class (set with setcurrentreport,
  // engine/method/reportclass.h); empty when none is set.
  classref repclass;
  str255 repwindow;        // the screen report window's name (kept apart from the destination record)
  fldfnxn pfindfield;      // the field the user typed a prompted find's value into
  std::string textblock;   // the text block the text block commands build (native set)
  // The stack's current report destination: made and read by the print
  // engine (its destination record), opaque here; empty until first used.
  std::shared_ptr<void> printdest;

  // Makes ref the main file (a plain copy; an empty reference: none).
  void setcprm(const fldfnxn& ref) { mainfile = ref; }
  bool hasmainfile() const { return mainfile.fn != 0; }
  // Another data file became current: a main file bound to a data file
  // reads that one from now on, as its file class does.
  void mainfollows(tqchan* chan) {
    if (hasmainfile() && mainfile.chan) mainfile.chan = chan;
  }
  // Replaces the search calculation (the variables own the new one; null:
  // none) and marks the compiled search stale.
  void setsrchcalc(calcstruct* calc);
};

// Keeps the custom attributes of objects from raising their error (no
// method or property of that name) for a scope, on the running thread: a
// caller that only tries whether a path names a field or column, and takes
// another way when it does not, leaves no error behind. The previous
// setting comes back when the scope ends.
class quietcustomscope {
 public:
  quietcustomscope() : mGm(threadGMvars::current()), mWas(mGm.suppress845) { mGm.suppress845 = 1; }
  ~quietcustomscope() { mGm.suppress845 = mWas; }
  quietcustomscope(const quietcustomscope&) = delete;
  quietcustomscope& operator=(const quietcustomscope&) = delete;

 private:
  threadGMvars& mGm;
  uchar mWas;
};

// Marks, for a scope on the running thread, whether the list a combo box,
// drop list or list field checks belongs to a field inside a complex grid
// (whose list reference names a column of the grid's current row); the
// previous mark comes back when the scope ends.
class DMRsetListFnxnInComplexGrid {
 public:
  explicit DMRsetListFnxnInComplexGrid(bool ingrid) : mGm(threadGMvars::current()), mWas(mGm.listingrid) {
    mGm.listingrid = ingrid ? 1 : 0;
  }
  ~DMRsetListFnxnInComplexGrid() { mGm.listingrid = mWas; }
  DMRsetListFnxnInComplexGrid(const DMRsetListFnxnInComplexGrid&) = delete;
  DMRsetListFnxnInComplexGrid& operator=(const DMRsetListFnxnInComplexGrid&) = delete;

 private:
  threadGMvars& mGm;
  uchar mWas;
};
