// The print layer's output devices as the exporters see them: text and raw
// bytes to the current destination's devices, flushing, whether a
// destination is open and the file a device writes. Installed when the
// program is loaded.

#include "engine/impexp/expdevice.h"
#include "print/pricurdest.h"
#include "print/prioutput.h"
#include "print/pritextdev.h"

namespace {

class printdevices : public exportdevices {
 public:
  int32_t transmit(int32_t device, const void* job, const uchar* text, int32_t length, uchar endofline) override {
    return gPriTransmit(device, job, text, length, endofline, 0);
  }
  int32_t transmitraw(int32_t device, const uchar* data, int32_t length) override {
    return gPriTransmit(device, data, length);
  }
  int32_t flush(int32_t device, const void* job) override { return gPriFlush(device, job); }
  int32_t isdestopen(int32_t device) override { return gPriIsDestOpen(device); }
  qfile* devicefile(int32_t device) override { return qqqPRIgetDeviceFile(device); }
  void closedest(int32_t device) override {
    if (PRIisDeviceOpen(device)) gPriCloseDest(device);
  }
  int32_t opentextfile(const std::string& path) override {
    mSaved = gPriCurDest();
    mHaveSaved = true;
    gPriSetDest(kExpDevTextFile);
    gPriCurDest().mTextFile.set(path.c_str(), kCsetPlatform);
    if (PRIisDeviceOpen(kExpDevTextFile)) gPriCloseDest(kExpDevTextFile);
    return gPriOpenDest(kExpDevTextFile);
  }
  void restoredest() override {
    if (!mHaveSaved) return;
    gPriCurDest() = mSaved;
    mHaveSaved = false;
  }

 private:
  PRIdestParmStruct mSaved;
  bool mHaveSaved = false;
};

const bool kInstalled = (setexportdevices(new printdevices), true);

}  // namespace
