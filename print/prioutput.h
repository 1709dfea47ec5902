#pragma once
// The output devices of the print engine: the base device that every device
// is, and the process-wide table of devices 1 to 32 with the functions that
// answer for a device outside any job (its information and name). A file of
// its own because every device class and every part of the engine that
// outputs pages goes through it.
//
// Devices 1 to 9 are built in; a number whose device class is not built
// yet has an empty entry, which every function treats like a number out of
// range (2). Plug-ins register devices of their own under 11 to 32, or in
// place of a built-in one (PRIregisterOutput). Built so far: the base device (9), which accepts a job and
// produces nothing, the text file (8), the clipboard (6) and the save
// devices (4, a file; 5, a value).
//
// A job's devices form a chain through mPrev and mNext; the job names the
// one opened last. A page reaches a device through addPage, and the base
// drawPage walks the page's objects, places each with adjPosForOutput and
// draws the visible ones through drawObject.

#include <cstdint>

#include "core/text/strxxx.h"
#include "engine/notation/devicesvc.h"
#include "platform/types.h"
#include "print/pridest.h"
#include "print/prirecords.h"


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
  // Closes the device first when it is still open.
  virtual ~PRIoutput();
  PRIoutput(const PRIoutput&) = delete;
  PRIoutput& operator=(const PRIoutput&) = delete;

  // Opens the device for a job: 16 unless closed; links it into the job's
  // chain.
  virtual uint32_t open(PRIjobStruct* job, PRIdestParmStruct* dest);
  // 16 when closed. Unlinks the device; ends a job that lived on only for
  // its devices, or cancels (23) a running job left without one.
  virtual uint32_t close();
  // Called instead of close when the job ends and the device keeps pages.
  virtual void end() {}
  // The device outside any job (the port, the text file): 2 unless the
  // device has one.
  virtual uint32_t openDevice(PRIdestParmStruct* dest);
  virtual uint32_t closeDevice() { return 0; }
  virtual uint32_t sendDevice(const uchar* text, int32_t length, uchar endofline, uchar formfeed);
  virtual uint32_t sendDevice(const uchar* data, int32_t length);
  virtual uint32_t flushDevice() { return kPriErrNoDevice; }
  // Whether the device is open outside any job (the port, the text file).
  virtual bool isDeviceOpen() { return false; }
  // Adjusts destination parameters to the device's flags; 0 or an error.
  virtual uint32_t validateParms(PRIdestParmStruct* dest);
  // One horizontal page of a page of the job.
  virtual uint32_t addPage(const qpripage* page);
  virtual void getEOL(strxxx& eol);
  virtual uint32_t drawPage(const qpripage* page);
  virtual uint32_t drawObject(PRIobjectStruct* object, qprirect* clip);
  // Places a position on the current page (printable-area coordinates) and
  // gives the clip rectangle of its area.
  virtual uint32_t adjPosForOutput(PRIpageStruct* page, qpripos* pos, qprirect* clip);
  virtual uint32_t drawLine(PRIobjectStruct*) { return 0; }
  virtual uint32_t drawRect(PRIobjectStruct*) { return 0; }
  virtual uint32_t drawRoundRect(PRIobjectStruct*) { return 0; }
  virtual uint32_t drawOval(PRIobjectStruct*) { return 0; }
  virtual uint32_t drawBorder(PRIobjectStruct*) { return 0; }
  virtual uint32_t drawBitmap(PRIobjectStruct*) { return 0; }
  virtual uint32_t drawPicture(PRIobjectStruct*) { return 0; }
  virtual uint32_t drawPixmap(PRIobjectStruct*) { return 0; }
  virtual uint32_t drawText(PRIobjectStruct*) { return 0; }
  // Puts the job's page count and the current page in place of the first
  // characters 1 and 2 of the text, then drawText.
  virtual uint32_t drawPageCount(PRIobjectStruct* object);
  virtual uint32_t drawExternal(PRIobjectStruct*) { return 0; }

  // A new object of device n for a job (9: a plain base device; a
  // plug-in's device for a number it registered); null for a number out of
  // 1 to 32, one without a device, or when the plug-in refuses.
  static PRIoutput* construct(int32_t n);
  // A new object of built-in device n (1 to 9), whatever the table holds.
  static PRIoutput* constructBuiltin(int32_t n);
  static void destruct(PRIoutput* device) { delete device; }

  int32_t mDevice = 0;
  PRIoutput* mNext = nullptr;
  PRIoutput* mPrev = nullptr;
  PRIoutput* mOwner = nullptr;  // the plug-in device that wraps this one as its inner device
  PRIjobStruct* mJob = nullptr;
  PRIdestParmStruct* mDest = nullptr;
  PRIpageStruct mPage;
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
// Takes three things of the record for device n: whether it is available,
// its icon number (one whose low 28 bits are 0 becomes 0, in the record
// too) and, when the record names one, the title users see. 0, or 2.
int16_t PRIsetDeviceInfo(int32_t n, PRIdeviceInfoStruct* info);
// The device's own name; 0, or 2 with the name empty.
int16_t PRIgetDeviceName(int32_t n, strxxx& name);
bool PRIisDeviceOpen(int32_t n);
// The table's device n (its panes, icon and title for the destination
// dialog); null out of range or for an empty entry.
const PRIoutput* PRItableDevice(int32_t n);
bool PRIisCustomDevice(int32_t n);
// The table's device n when a plug-in registered it; else null.
class PRIoutputEx;
PRIoutputEx* PRIcustomDevice(int32_t n);
// validateParms of the table's device the record names.
uint32_t PRIvalidateDest(PRIdestParmStruct* dest);
uint32_t PRIopenDevice(PRIdestParmStruct* dest);
uint32_t PRIcloseDevice(int32_t n);
// 18 when the device is not open.
uint32_t PRIsendTextToDevice(int32_t n, const uchar* text, int32_t length, uchar endofline, uchar formfeed);
uint32_t PRIsendDataToDevice(int32_t n, const uchar* data, int32_t length);
uint32_t PRIflushDevice(int32_t n);
int16_t PRIgetDeviceEOLchars(int32_t n, strxxx& eol);

// The job commands of the screen preview (32817 to 32822) for a job and
// the screen device showing it (null: none): close gives 0 with a device,
// 7 without; zoom sets the page view's zoom to p1 (7 without the page
// view); printing (the page p1, or with 0 the page the screen shows: 7
// without a screen; 32817 every page) asks for the job setup first, saving
// for the disk file, showing (from page p1) goes to the page view; each
// redirects the job. Other messages are the program's handling of a
// plug-in device's message (the device then is one of a plug-in's; else
// they answer 0).
uint32_t PRIdefOutputProc(PRIjobStruct* job, PRIoutput* device, uint32_t message, uintptr_t p1, uintptr_t p2,
                          uintptr_t p3);

// Errors of devices.
inline constexpr uint32_t kPriErrNotOpenDevice = 18;
