#pragma once
// Where a print job goes: the destination parameters (device, files, page
// range, the character grid of text devices, the port settings) and the
// port settings record. A file of its own because the job store, every
// device and the destination commands read it.

#include <cstdint>

#include "core/text/strxxx.h"
#include "platform/types.h"

class fldval;
struct PRIpageSetup;

struct PRIportParmStruct {
  // mSettings bits.
  static constexpr uchar kHandshakeMask = 0x03;  // 1 XON/XOFF, 2 hardware, 0 none
  static constexpr uchar kParityMask = 0x0C;     // 1 odd, 2 even, 0 none (shifted by 2)
  static constexpr uchar kEightBits = 0x10;
  static constexpr uchar kTwoStopBits = 0x20;

  int32_t mPortNumber = 0;
  int32_t mSpeed = 9600;
  uchar mSettings = 2 | kEightBits;
  int32_t mReserved1 = 0;
  int32_t mReserved2 = 0;
  str255 mPortName;
  str255 mProfile;
};

struct PRIdestParmStruct {
  // mFlags bits.
  static constexpr uchar kPaged = 0x01;
  static constexpr uchar kFormFeed = 0x02;
  static constexpr uchar kLimitLine = 0x04;  // lines cut to mCharsPerLine
  static constexpr uchar kAppend = 0x08;     // append to an existing text file
  static constexpr uchar kCharOutput = 0x10; // set by the device's validation
  // mFlags2 bits of the screen: the caller waits until the window closes;
  // a quiet run (the toolbar stays on); no page setup request.
  static constexpr uchar kScreenWait = 0x01, kScreenQuiet = 0x02, kNoSetupRequest = 0x04;

  int32_t mDevice = 0;
  int32_t mReserved = 0;
  PRIpageSetup* mPageSetup = nullptr;
  void* mWindow = nullptr;
  int16_t mWindowRect[4] = {0, 0, 0, 0};
  str255 mDiskFile;
  str255 mTextFile;
  str255 mEditionName;
  str255 mPageRange;
  fldval* mTarget = nullptr;  // not owned
  int32_t mCharWidth = 0;
  int32_t mLineHeight = 0;
  fldval* mCustomParms = nullptr;  // not owned
  PRIportParmStruct mPort;
  int16_t mLinesPerPage = 0;
  int16_t mCharsPerLine = 0;
  int16_t mPortTimeout = 0;
  int16_t mReserved16 = 0;
  uchar mFlags = 0;
  uchar mFlags2 = 0;
};

// The defaults: the screen (3), ten characters and six lines to the inch,
// 66 lines of 80 characters.
void PRIinitDestinationParms(PRIdestParmStruct* dest);

// Makes a destination ready to write a file: a disk or text file without
// a name takes the default name. False when the destination cannot be
// made ready (none, the port, the base device).
bool xPRIbrowseOutput(PRIdestParmStruct* dest, strxxx* prompt, strxxx* title);
