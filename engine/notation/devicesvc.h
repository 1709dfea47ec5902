#pragma once
// What the device items and the root's group of devices need of the print
// engine's table of output devices: the information record of a device
// number, its name and a plug-in device's parameters; and what the working-message command needs of its
// jobs: whether one shows its own progress. A file of its own because the print engine sits
// above the notation core and installs its answers here
// (setprintdeviceservice); the record is declared here, the lowest layer
// that reads it.
//
// The built-in answers say there is no device: every number answers 2.

#include <cstdint>

#include "core/text/strxxx.h"
#include "platform/types.h"

class fldval;
class lsttype;

// The information record of an output device. Only in memory: a native
// record, not the stored form of any file.
struct PRIdeviceInfoStruct {
  // mFlags bits.
  static constexpr uchar kOpen = 0x01;
  static constexpr uchar kCharDevice = 0x02;
  static constexpr uchar kCanOpen = 0x04;
  static constexpr uchar kMustBeOpen = 0x08;
  static constexpr uchar kAcceptsText = 0x10;
  static constexpr uchar kAcceptsData = 0x20;
  static constexpr uchar kPaged = 0x40;
  static constexpr uchar kKeepsPages = 0x80;
  // mFlags2 bits.
  static constexpr uchar kAvailable = 0x01;

  int32_t mDevice = 0;
  void* mIcon = nullptr;  // the icon bitmap of a device being registered
  int32_t mValue1 = 0;    // values a registering plug-in keeps with its devices
  int32_t mValue2 = 0;
  uchar mFlags = 0;
  strfixed<31> mName;
  int32_t mIconId = 0;
  uchar mFlags2 = 0;
};

// The error of a device number that names no device of the table.
inline constexpr int16_t kErrNoDevice = 2;

class printdeviceservice {
 public:
  virtual ~printdeviceservice() = default;
  // The information of device n; 0 when the table holds it, else 2.
  virtual int16_t getdeviceinfo(int32_t n, PRIdeviceInfoStruct& info);
  // The name of device n; 0, or 2 with the name empty.
  virtual int16_t getdevicename(int32_t n, strxxx& name);
  // The report device of the calling method stack (built-in: the screen, 3).
  virtual int32_t currentdevice();
  // Makes device n the device of the calling thread's current print
  // destination; 0, or 2 when n names no device of the table.
  virtual int16_t setcurrentdevice(int32_t n);
  // True while a print job shows its own working message, which a method's
  // working message must then leave alone (built-in: no job runs, false).
  virtual bool jobshowsprogress();
  // Whether device n is one a plug-in registered (built-in: none is).
  virtual bool iscustomdevice(int32_t n);
  // A plug-in device's parameters, kept in the calling thread's current
  // destination: loaded into the device (store false) or stored back from
  // it (store true). Parameter parm read into value (0 when the device
  // knows it) or set from it (0 when the device takes it). Any other
  // answer is the device's refusal; 2 when n is no plug-in's device.
  virtual uint32_t customparms(int32_t n, bool store);
  // Writes back the settable parts of device n's information (its
  // available flag, its value and, when not empty, its name); 0, or 2
  // when n names no device.
  virtual int16_t setdeviceinfo(int32_t n, const PRIdeviceInfoStruct& info);
  // Opens device n for the calling thread's current destination, closes
  // it, sends it text (with the two flags of a text send) or data, and
  // flushes it; 0 or the device's error (built-in: 2, no device).
  virtual int16_t opendevice(int32_t n);
  virtual int16_t closedevice(int32_t n);
  virtual int16_t sendtext(int32_t n, const uchar* text, int32_t length, bool flag1, bool flag2);
  virtual int16_t senddata(int32_t n, const uchar* data, int32_t length);
  virtual int16_t flushdevice(int32_t n);
  virtual uint32_t getcustomparm(int32_t n, int32_t parm, fldval& value);
  virtual uint32_t setcustomparm(int32_t n, int32_t parm, fldval& value);
  // Appends the names of the platform's printers to list, one line each
  // (a character column added when it has none); built-in: none.
  virtual void printerlist(lsttype* list);
};

printdeviceservice* setprintdeviceservice(printdeviceservice* service);
printdeviceservice& printdevices();
