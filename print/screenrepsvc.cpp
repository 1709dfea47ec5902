// The print engine's side of screen report fields, installed when the
// program loads: a field's job answers its output's own procedure, goes to
// another destination (chosen by the user first when asked), and the
// stack's destination window and device are those the field reads and
// changes.

#include "fields/tqfrepfields.h"
#include "print/pickdest.h"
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
  bool redirect(void* job, uchar choose) override {
    PRIdestParmStruct dest = gPriCurDest();
    if (choose) {
      uchar ok = 0;
      if (PRIopenDestinationDialog(&dest, 0, &ok) != 0 || !ok) return false;
    }
    return PRIredirectJob(static_cast<PRIjobStruct*>(job), &dest) == 0;
  }
  HWNDstruct* destinationwindow() override { return static_cast<HWNDstruct*>(gPriCurDest().mWindow); }
  void cleardestinationwindow() override { gPriCurDest().mWindow = nullptr; }
  void setdestinationdevice(int32_t device) override { gPriCurDest().mDevice = device; }
};

screenreports gScreenReports;
const bool kInstalled = (setfldscreenreportview(&gScreenReports), true);

}  // namespace
