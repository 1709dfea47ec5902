// The class browser's save-as command reaches the shell's save-as of a
// library: installed as the program's objects are made.

#include "app/datadialog.h"
#include "ide/classbrowser.h"

namespace {

const bool gSaveAsInstalled = (setlibrarysaveas(&doSaveas), true);

}  // namespace
