// The print engine's side of screen report fields, installed when the
// program loads: a field's job answers its output's own procedure, goes to
// another destination (the job setup dialog or the output's file or port
// chosen by the user first when asked), and the
// stack's destination window and device are those the field reads and
// changes.

#include "fields/tqfrepfields.h"
#include "print/pickdest.h"
#include "print/pridest.h"
#include "print/pridevices.h"
#include "print/prisetupdlg.h"
#include "print/pricurdest.h"
#include "print/prijob.h"
#include "print/prioutput.h"

namespace {

class screenreports : public fldscreenreportview {
 public:
  uint32_t output(void* job, void* screen, uint32_t message, uintptr_t parameter) override {
    return PRIdefOutputProc(static_cast<PRIjobStruct*>(job), static_cast<PRIoutput*>(screen), message, parameter, 0,
                            0);
  }
  // The user chooses first when asked: the job setup dialog for the
  // printer, else the output of the stack's destination (a file's name,
  // the port's settings).
  bool redirect(void* job, uchar choose) override {
    PRIopen();
    PRIdestParmStruct dest = gPriCurDest();
    bool go = true;
    if (choose) {
      uchar ok = 0;
      go = dest.mDevice == kDevPrinter ? xPRIopenJobSetupDialog(job, &ok) == 0 && ok != 0
                                       : xPRIbrowseOutput(&dest, nullptr, nullptr);
    }
    const bool sent = go && PRIredirectJob(static_cast<PRIjobStruct*>(job), &dest) == 0;
    PRIclose();
    return sent;
  }
  HWNDstruct* destinationwindow() override { return static_cast<HWNDstruct*>(gPriCurDest().mWindow); }
  void cleardestinationwindow() override { gPriCurDest().mWindow = nullptr; }
  void setdestinationdevice(int32_t device) override { gPriCurDest().mDevice = device; }
};

screenreports gScreenReports;
const bool kInstalled = (setfldscreenreportview(&gScreenReports), true);

}  // namespace
