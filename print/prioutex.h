#pragma once
// The output device of a plug-in: every operation a job or the device
// functions call on it becomes a numbered message to the plug-in's device
// procedure, and the plug-in may hand any message back to the program's
// own handling, which applies it to the inner device the registration's
// kind chose (none that draws, a drawing one, a text one whose pages reach
// the plug-in as text, or one of the built-in devices).

#include <cstdint>
#include <memory>

#include "print/prioutput.h"
#include "sdk/extcomp.h"

class PRIoutputEx final : public PRIoutput {
 public:
  // The device of a record, kind and procedure; *error is 0, or 2 for a
  // kind out of 100 to 111 (the plug-in is then sent nothing).
  PRIoutputEx(const PRIdeviceInfoStruct* info, int32_t kind, PriDeviceProc proc, uint32_t* error);
  ~PRIoutputEx() override;

  uint32_t open(PRIjobStruct* job, PRIdestParmStruct* dest) override;
  uint32_t close() override;
  uint32_t openDevice(PRIdestParmStruct* dest) override;
  uint32_t closeDevice() override;
  uint32_t sendDevice(const uchar* text, int32_t length, uchar endofline, uchar formfeed) override;
  uint32_t sendDevice(const uchar* data, int32_t length) override;
  uint32_t flushDevice() override;
  bool isDeviceOpen() override;
  uint32_t validateParms(PRIdestParmStruct* dest) override;
  uint32_t addPage(const qpripage* page) override;
  void getEOL(strxxx& eol) override;
  uint32_t drawPage(const qpripage* page) override;
  uint32_t drawObject(PRIobjectStruct* object, qprirect* clip) override;
  uint32_t adjPosForOutput(PRIpageStruct* page, qpripos* pos, qprirect* clip) override;

  // A message to the plug-in: its answer, with the device number put into
  // codes of the plug-in's own; 2 once the plug-in's code is gone.
  uint32_t send(uint32_t message, uintptr_t p1 = 0, uintptr_t p2 = 0, uintptr_t p3 = 0);
  // Whether p is a device object of a plug-in that lives now.
  static PRIoutputEx* live(void* p);

  std::unique_ptr<PRIoutput> mInner;
  PriDeviceProc mProc = nullptr;
  uintptr_t mInstance = 0;  // the plug-in's data for this object
  int32_t mValue1 = 0, mValue2 = 0;
  int32_t mSlot = 0;  // the device number
  void* mIcon = nullptr;
  // The registered device owns its icon bitmap and frees it when it goes;
  // a job's device only shows it.
  bool mOwnsIcon = false;
};

// A message to the device object, or to the table's device of a number
// when it is a plug-in's; 2 otherwise.
uint32_t sPRIsendCustom(PRIoutputEx* device, uint32_t message, uintptr_t p1, uintptr_t p2, uintptr_t p3);
uint32_t sPRIsendCustom(int32_t device, uint32_t message, uintptr_t p1, uintptr_t p2, uintptr_t p3);

// The plug-in's stored parameters, kept in the destination's list one line
// per device number: loaded before the plug-in reads them (message 0x800E)
// or saved after it may have changed them (0x800F). A destination without
// a list has nothing stored and is sent neither.
uint32_t sSaveLoadCustomParms(PRIoutputEx* device, uint32_t message, PRIdestParmStruct* dest);
uint32_t saveLoadCustomParms(int32_t device, uint32_t message, PRIdestParmStruct* dest);

// The program's handling of a device message the plug-in hands back: the
// inner device's operation, or nothing (0).
uint32_t PRIdefCustomMessage(PRIoutputEx* device, uint32_t message, uintptr_t p1, uintptr_t p2, uintptr_t p3);

// Registers a device (see the device table); 0, 2 (a kind out of range, a
// procedure that is no loaded bundle's code) or 17 (no free number). The
// record's icon bitmap becomes the program's when it is one the program
// made for the plug-in (any other address is not used: the device has no
// icon), and is freed with the device when it is unregistered; a refused
// registration leaves it the plug-in's.
uint32_t PRIregisterOutput(PRIdeviceInfoStruct* info, int32_t kind, PriDeviceProc proc);
// 2 unless the number holds a plug-in's device; a number from 1 to 9 gets
// its built-in device back.
uint32_t PRIunregisterOutput(int32_t n);

// Errors of registration.
inline constexpr uint32_t kPriErrNoFreeDevice = 17;
