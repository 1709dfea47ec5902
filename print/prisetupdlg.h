#pragma once
// The print dialogs beside the page setup: the job setup (print) dialog of
// a job, the list of the destinations a job can go to, and the dialog that
// chooses a saved report file. Without a window layer the user of the job
// setup dialog answers through a seam; with nobody to answer it is
// cancelled. The file dialog is the platform's standard one.

#include <cstdint>

#include "platform/types.h"

class fldval;
class lsttype;
class str255;

// The last page of a job setup's range that stands for every page.
inline constexpr int32_t kPriAllPages = 0x7FFFFFFF;

// What the job setup dialog shows: the pages to print, all of them to
// begin with.
struct PRIjobSetupShown {
  int32_t first = 1;
  int32_t last = kPriAllPages;
};
// Test seam: the user of the dialog, changing the pages shown; true for
// OK. Null: nobody answers (Cancel). Answers the previous one.
using jobsetupanswer = bool (*)(PRIjobSetupShown& shown);
jobsetupanswer setjobsetupanswer(jobsetupanswer answer);

// The job setup dialog on a job: 1 for a handle that is no live job, else 0.
// accepted is set when the user confirmed. A range other than every page
// becomes the destination's page range ("first-last"), unless the
// destination has one already and the user keeps it (message 1116); the
// job's page range state follows, unless the job is ending.
uint32_t xPRIopenJobSetupDialog(void* job, uchar* accepted);

// Appends the names of the CUPS server's printers, in its order, to the
// list the value holds, one line each; the 1-based line of the current
// page setup's printer (the default printer when it names none), 0 when it
// is not among them or the value holds no list.
int32_t xPRIbuildPrinterList(fldval* list, uchar);
// The same into a list (a character column added when it has none).
int32_t PRIappendPrinters(lsttype* list);

// The file dialog for a saved report (".rep" files), starting from name (a
// file name or path of the destination's character set); true when the
// user chose one, name then holding its full path.
bool xPRIopenGetFileDialog(str255* name);
