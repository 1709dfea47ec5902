#pragma once
// The output devices of the print engine: the base device that every device
// is, and the process-wide table of devices 1 to 32 with the functions that
// answer for a device outside any job (its information and name). A file of
// its own because every device class and every part of the engine that
// outputs pages goes through it.
//
// Devices 1 to 9 are built in; a number whose device class is not built
// yet has an empty entry, which every function treats like a number out of
// range (2). So far only the base device (9), which accepts a job and
// produces nothing, is built.

#include <cstdint>

#include "core/text/strxxx.h"
#include "engine/notation/devicesvc.h"
#include "platform/types.h"

// The built-in device numbers.
enum : int32_t {
  kDevPrinter = 1,
  kDevPreview = 2,   // the screen, one page at a time
  kDevScreen = 3,    // the screen, every page in one column
  kDevDisk = 4,      // a saved job in a file
  kDevMemory = 5,    // a saved job in a value
  kDevClipboard = 6,
  kDevPort = 7,
  kDevTextFile = 8,
  kDevBase = 9,      // accepts a job and produces nothing
  kDevLastBuiltin = 9,
  kDevLast = 32,
};

// Errors of the device functions.
inline constexpr int16_t kPriErrNoDevice = 2;  // no such device, or not supported

class PRIoutput {
 public:
  // mFlags bits.
  static constexpr uchar kClosed = 0x01;
  static constexpr uchar kKeepsPages = 0x02;
  static constexpr uchar kCharDevice = 0x04;
  static constexpr uchar kPaged = 0x08;
  static constexpr uchar kAvailable = 0x10;
  static constexpr uchar kMustBeOpen = 0x20;
  static constexpr uchar kCanOpen = 0x40;
  static constexpr uchar kAcceptsText = 0x80;
  // mFlags2 bits.
  static constexpr uchar kAcceptsData = 0x01;
  static constexpr uchar kCustom = 0x02;
  static constexpr uchar kMorePages = 0x04;

  // A closed device with no number.
  PRIoutput();
  virtual ~PRIoutput() = default;
  PRIoutput(const PRIoutput&) = delete;
  PRIoutput& operator=(const PRIoutput&) = delete;

  // Whether the device is open outside any job (the port, the text file).
  virtual bool isDeviceOpen() { return false; }

  // A new object of device n for a job (9: a plain base device); null for
  // a number out of 1 to 32 or whose class is not built.
  static PRIoutput* construct(int32_t n);
  static void destruct(PRIoutput* device) { delete device; }

  int32_t mDevice = 0;
  uchar mFlags = kClosed;
  uchar mFlags2 = 0;
  int32_t mPaneRid = 0;
  int32_t mOptionsRid = 0;
  int32_t mIconId = 0;
  strfixed<31> mName;   // the device's own name
  strfixed<31> mTitle;  // the name users see
};

// Fills the table with the built-in devices, each named from its resource
// text; empties it again. The table is filled on first use too.
void PRIOUT_init();
void PRIOUT_term();

// The information of device n: number, flag bits, icon number, the title
// as name, the second flags byte. 0, or 2 (info untouched).
int16_t PRIgetDeviceInfo(int32_t n, PRIdeviceInfoStruct* info);
// The device's own name; 0, or 2 with the name empty.
int16_t PRIgetDeviceName(int32_t n, strxxx& name);
bool PRIisDeviceOpen(int32_t n);
bool PRIisCustomDevice(int32_t n);
