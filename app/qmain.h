#pragma once
// The outermost layer of the application object and the one object of the
// running program.

#include "app/qrtime.h"
#include "platform/evloop.h"

class qmain : public qrtime {
 public:
  int16_t Start(StartParms& parms) { return qrtime::Start(parms); }
  // The work of the program's event loop: libraries closed meanwhile are
  // let go and the method stacks run; the loop waits while method threads
  // work or a timer method is set, and the idle timer raises the idle event.
  evloop::callbacks loopwork();
};

// The application object of the running program.
qmain& gmain();

// Runs the program's outermost loop with its restart point armed: the
// missing-window error (a fatal error the program outlives) closes every
// window and clears every method stack by force, is shown, and the loop
// goes on; any other fatal error passes on and ends the program. Answers
// as evloop::run.
bool runoutermost(const evloop::callbacks& work);
