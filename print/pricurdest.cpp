// The current report destination of a method stack and the functions over
// its devices.

#include "print/pricurdest.h"

#include <memory>

#include "core/iface/appsvc.h"
#include "core/iface/gmvars.h"
#include "core/value/fldval.h"
#include "engine/impexp/tqexport.h"
#include "print/prijob.h"
#include "print/prioutput.h"
#include "print/tqprintrep.h"

namespace {

constexpr int32_t kErrCodeBase = 100000;
constexpr int32_t kErrPortNotOpen = 8162;
constexpr int32_t kErrTextFileNotOpen = 8159;
constexpr int32_t kCancelled = 3;

// Bits of the destination the choice of a device clears.
constexpr uchar kScreenFlags = 0x78;   // mFlags bits 3 to 6
constexpr uchar kScreenFlags2 = 0x07;  // mFlags2 bits 0 to 2

uchar infoflags(int32_t device) {
  PRIdeviceInfoStruct info;
  return PRIgetDeviceInfo(device, &info) == 0 ? info.mFlags : 0;
}

// The stack's destination, with the stored parameters of plug-in devices
// that it owns: a list, one line per device number, which every job and
// device call copied from the destination reaches through its pointer.
struct stackdest {
  PRIdestParmStruct dest;
  fldval customparms;
};

}  // namespace

PRIdestParmStruct& gPriCurDest() {
  std::shared_ptr<void>& slot = threadGMvars::current().printdest;
  if (!slot) {
    auto made = std::make_shared<stackdest>();
    PRIinitDestinationParms(&made->dest);
    made->customparms.getlist(0, 0, 0);
    slot = made;
  }
  auto* own = static_cast<stackdest*>(slot.get());
  // A record put in its place without stored parameters gets the stack's.
  if (own->dest.mCustomParms == nullptr) own->dest.mCustomParms = &own->customparms;
  return own->dest;
}

void gPriSetDest(int32_t device) {
  PRIdestParmStruct& d = gPriCurDest();
  d.mDevice = device;
  d.mWindow = nullptr;
  d.mPageRange.setlen(0);
  d.mFlags2 &= static_cast<uchar>(~kScreenFlags2);
  d.mFlags &= static_cast<uchar>(~kScreenFlags);
  for (int16_t& side : d.mWindowRect) side = 0;
}

int32_t gPriIsDestOpen(int32_t device) {
  if (PRIisDeviceOpen(device)) return 0;
  if (device == kDevPort) return kErrPortNotOpen;
  if (device == kDevTextFile) return kErrTextFileNotOpen;
  return static_cast<int32_t>(kPriErrDeviceBusy);
}

int32_t gPriTestDestOpen(int32_t device) {
  if (!(infoflags(device) & PRIdeviceInfoStruct::kMustBeOpen)) return 0;
  return gPriIsDestOpen(device);
}

int32_t gPriOpenDest(int32_t device) {
  PRIdestParmStruct copy = gPriCurDest();
  copy.mDevice = device;
  return gPriDoError(PRIopenDevice(&copy));
}

void gPriCloseDest(int32_t device) {
  // The sequential export that writes to the device ends with it.
  if (seqnexp != nullptr && seqnexp->exportdevice() == device) seqnexpend(nullptr);
  const uint32_t err = PRIcloseDevice(device);
  if (err != kPriErrDeviceBusy) gPriDoError(err);
}

int32_t gPriFlush(int32_t device, const void* job) {
  uint32_t err = PRIflushDevice(device);
  if (err == kPriErrNoDevice && job != nullptr) err = 0;
  return gPriDoError(err);
}

int32_t gPriTransmit(int32_t device, const uchar* data, int32_t length) {
  const uint32_t err = (infoflags(device) & PRIdeviceInfoStruct::kAcceptsData)
                           ? PRIsendDataToDevice(device, data, length)
                           : static_cast<uint32_t>(kPriErrNoDevice);
  return gPriDoError(err);
}

int32_t gPriTransmit(int32_t device, const void* job, const uchar* text, int32_t length, uchar endofline,
                     uchar newpage) {
  if (infoflags(device) & PRIdeviceInfoStruct::kAcceptsText)
    return gPriDoError(PRIsendTextToDevice(device, text, length, endofline, newpage));
  if (job == nullptr) return gPriDoError(kPriErrNoDevice);
  // The job's pages take the text, through the report run that is its
  // callback; a job of another client has no place for it.
  PRIprocClass* proc = PRIgetProc(static_cast<PRIjobStruct*>(const_cast<void*>(job)));
  if (proc == nullptr) return 0;
  auto* run = dynamic_cast<tqprintRep*>(proc);
  if (run == nullptr) return gPriDoError(kPriErrNoDevice);
  return gPriDoError(run->addtext(text, length, endofline, newpage));
}

int32_t gPriDoError(uint32_t code) {
  if (code == 0) return 0;
  if (code == kPriErrCancel) return kCancelled;
  str255 text;
  const int32_t prefix = PRIgetErrorText(code, text);
  setrterror(kErrCodeBase + prefix, text);
  return prefix;
}
