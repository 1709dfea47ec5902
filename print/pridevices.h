#pragma once
// The built-in output devices whose output this program cannot make yet:
// the printer (1) and the screen's two views (2 and 3). Each has its place
// in the device table with its name and flags, so that methods, the
// destination dialog and the device items find and describe it; a job sent
// to one is refused before it starts, with 2 ("the output device does not
// exist or cannot do this"): nothing is taken and dropped. Both draw
// through a drawing context, as the drawing device does, once they have
// one (a plug-in's device that wraps one may hand its own over).

#include "print/prihdc.h"
#include "print/pritextdev.h"

// Device 1: paged, offered to users, opened on its own and sent text.
class PRIoutputPrinter : public PRIoutputHDC {
 public:
  PRIoutputPrinter();
  // Pages are drawn by a drawing layer the program does not have yet: 2.
  uint32_t validateParms(PRIdestParmStruct* dest) override;
  uint32_t open(PRIjobStruct* job, PRIdestParmStruct* dest) override;
};

// Devices 2 (one page at a time, paged) and 3 (every page in one column):
// they keep the job's pages to show them, and are offered to users.
class PRIoutputScreen : public PRIoutputHDC {
 public:
  explicit PRIoutputScreen(bool paged);
  // The screen's windows are not drawn yet: 2.
  uint32_t validateParms(PRIdestParmStruct* dest) override;
  uint32_t open(PRIjobStruct* job, PRIdestParmStruct* dest) override;
};
