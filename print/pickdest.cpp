// The destination dialog over a destination record, and choosing the
// current destination with it.

#include "print/pickdest.h"

#include "engine/notation/devicesvc.h"
#include "platform/oswindow.h"
#include "print/destdialog.h"
#include "print/destwindow.h"
#include "print/pagesetup.h"
#include "print/pricurdest.h"
#include "print/prijob.h"
#include "print/prioutput.h"

namespace {

destanswer sAnswer = nullptr;

uchar infoflags(int32_t device) {
  PRIdeviceInfoStruct info;
  return PRIgetDeviceInfo(device, &info) == 0 ? info.mFlags : 0;
}

}  // namespace

destanswer setdestanswer(destanswer answer) {
  const destanswer before = sAnswer;
  sAnswer = answer;
  return before;
}

uint32_t PRIopenDestinationDialog(PRIdestParmStruct* parm, uchar parmsonly, uchar* ok) {
  if (ok) *ok = 0;
  if (parm == nullptr) return kPriErrNoValue;
  // The user works on the dialog's copy: Cancel leaves the record as it
  // was, an OK the device refuses keeps the dialog open.
  PRItqfPickDest dialog(parm, parmsonly, ok);
  // Nothing answers for the user: the dialog's window, where windows can
  // be shown.
  if (sAnswer == nullptr && OSvideo()) {
    PRIdestWindow window(dialog);
    window.run();
    return 0;
  }
  while (dialog.isOpen()) {
    PRIdestParmStruct shown = dialog.work();
    if (sAnswer == nullptr || !sAnswer(shown, parmsonly)) {
      dialog.cancel();
      break;
    }
    dialog.setWork(shown);
    dialog.ok();
  }
  return 0;
}

bool gPriDoSelDest() {
  PRIopen();
  PRIdestParmStruct& dest = gPriCurDest();
  if (PRIisDeviceOpen(dest.mDevice)) gPriCloseDest(dest.mDevice);
  uchar ok = 0;
  const uint32_t err = PRIopenDestinationDialog(&dest, 0, &ok);
  if (err == 0 && ok) {
    const uchar flags = infoflags(dest.mDevice);
    if (flags & PRIdeviceInfoStruct::kOpen) gPriCloseDest(dest.mDevice);
    if (flags & PRIdeviceInfoStruct::kMustBeOpen) gPriOpenDest(dest.mDevice);
  }
  PRIclose();
  if (err != 0) gPriDoError(err);
  return ok != 0;
}
