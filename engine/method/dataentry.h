#pragma once
// What the data commands and the edit menu of data entry need of the window
// layer: whether a window instance is open, data entry in the top one (the
// enter-data command 83 and the prompted find), redrawing every window
// instance, bringing the top one up; and the slot of the main file dialog
// (window 5010).
//
// The window layer is not built. The built-in service knows no window
// instance, so what needs one answers as the commands do without one (a
// prompted find gives 8147, the menu shows 8204), and entering data is not
// available. Tests play a window and its user by installing their own.

#include <cstdint>

#include "platform/types.h"

class calcstruct;
class tqappfile;
class tqcSstack;
struct locptype;

class dataentryservice {
 public:
  virtual ~dataentryservice() = default;
  // True when a window instance is open (built-in: none is).
  virtual bool haswindow();
  // Data entry in the top window instance, answered when the user ends it:
  // accepted is 1 for OK and 0 for Cancel. For a prompted find the user
  // types the value to find into a field of the main file, whose reference
  // goes into the thread's prompted-find field. 0, or an error code
  // (built-in: not available).
  virtual int16_t enterdata(const locptype& loc, uchar promptedfind, uchar& accepted);
  // The window layer's wait for the user's entry: the enter-data wait for
  // the top window instance is pushed onto stack (mode 1 enter data, the
  // wait ending when cond is true as well when cond is given; mode 2 a
  // prompted find with its exact option), and the method waits on it;
  // OK or Cancel ends it and sets the method's flag. pushed is false when
  // the layer keeps no such wait (built-in): the caller then has the
  // entry answered at once through enterdata. 0 or an error.
  virtual int16_t pushentry(const locptype& loc, tqcSstack* stack, uchar mode, uchar findOption,
                            const calcstruct* cond, uchar& pushed);
  // Redraws every open window instance (built-in: none is open).
  virtual void redrawall();
  // Brings the frontmost window instance up and makes its field current
  // (built-in: there is none).
  virtual void udtotop();
  // Closes the window instances whose close was asked for while one of
  // their fields' event methods ran (built-in: none is open).
  virtual void checkdeferred();
};

// The events of stack whose handlers have not ended yet take place now
// (forceEvent with discard and value); when any did, a block holds the
// method that asked until none waits any more. True when any did.
bool processedwc(tqcSstack* stack, uchar discard, uchar value);
// The rule of the commands that wait for the user's entry (enter data and
// the prompted find): inside the handler of an event that still waits, the
// event takes place first, and the line of loc runs again once it has.
// True when that is so (the command then ends at once).
bool eventsfirst(const locptype& loc, tqcSstack* stack);

// Installs the service (null: the built-in one); answers the previous one.
dataentryservice* setdataentryservice(dataentryservice* service);
dataentryservice& dataentrysvc();

// The main file dialog (window 5010) for a library, installed by the field
// layer, which holds it: opens it, or brings the open one to the front;
// the choice takes effect as the dialog closes. 0 or an error code; not
// available while none is installed.
using mainfiledialogproc = int16_t (*)(tqappfile* library);
void setmainfiledialog(mainfiledialogproc proc);
int16_t openmainfiledialog(tqappfile* library);
