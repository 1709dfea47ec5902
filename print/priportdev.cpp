// The serial port device (7): opening the port a destination names with
// its settings, writing lines and data to it under the destination's
// time-out, and closing it again.

#include <algorithm>
#include <memory>

#include "print/pricurdest.h"
#include "print/prijob.h"
#include "print/pritextdev.h"
#include "print/portlist.h"

namespace {

constexpr uchar kXon = 17, kXoff = 19;
constexpr uchar kHandshakeXon = 1, kHandshakeHardware = 2;
constexpr uchar kParityOdd = 1, kParityEven = 2;
constexpr int kParityShift = 2;
constexpr uint32_t kDtrOn = 1;
constexpr uchar kSevenBits = 7, kEightBits = 8;
constexpr char kReturn = 13, kLineFeed = 10, kFormFeed = 12;

// A negative length counts as zero; without the max, the cast to size_t would turn it into an
// enormous one.
std::string bytesof(const uchar* data, int32_t length) {
  return std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(std::max<int32_t>(0, length)));
}

// The speed and switches of a port record in a settings record read from
// the port.
void applyswitches(tagDCB& d, const PRIportParmStruct& p) {
  using P = PRIportParmStruct;
  // Only the fields named in this function are overwritten; the rest of the record keeps what the
  // port reported.
  dcb::set32(d, dcb::kBaudRate, static_cast<uint32_t>(p.mSpeed));
  const uchar handshake = p.mSettings & P::kHandshakeMask;
  // At most one of the two is true, and any other handshake value leaves both off. The Xon choice
  // switches both directions together, while the hardware choice uses CTS for output and turns DTR
  // on.
  const bool xon = handshake == kHandshakeXon, hardware = handshake == kHandshakeHardware;
  dcb::set32(d, dcb::kOutX, xon ? 1 : 0);
  dcb::set32(d, dcb::kInX, xon ? 1 : 0);
  d.bytes[dcb::kXonChar] = kXon;
  d.bytes[dcb::kXoffChar] = kXoff;
  dcb::set32(d, dcb::kOutxCtsFlow, hardware ? 1 : 0);
  dcb::set32(d, dcb::kDtrControl, hardware ? kDtrOn : 0);
  dcb::set32(d, dcb::kOutxDsrFlow, 0);
  dcb::set32(d, dcb::kRtsControl, 0);
  const uchar parity = static_cast<uchar>((p.mSettings & P::kParityMask) >> kParityShift);
  dcb::set32(d, dcb::kParityCheck, parity == kParityOdd ? 0 : 1);
  // Works on the shifted value: masked bits worth 4 give 4 >> 2 = 1, odd, and bits worth 8 give 2,
  // even. Anything else means no parity.
  d.bytes[dcb::kParity] = parity == kParityOdd ? dcb::kOddParity : parity == kParityEven ? dcb::kEvenParity
                                                                                           : dcb::kNoParity;
  // A clear bit means seven data bits here and one stop bit below.
  d.bytes[dcb::kByteSize] = (p.mSettings & P::kEightBits) ? kEightBits : kSevenBits;
  d.bytes[dcb::kStopBits] = (p.mSettings & P::kTwoStopBits) ? dcb::kTwoStopBits : dcb::kOneStopBit;
}

}  // namespace

uint32_t ixPRIsetPort(qport& port, const PRIportParmStruct& settings) {
  tagDCB d{};
  // A named profile wins outright: the speed and switches in the settings are then not looked at,
  // and the port's present state is not read.
  if (!settings.mProfile.empty()) {
    // A profile's record, whole.
    if (const int16_t err = readPortProfile(settings.mProfile, d)) return iPRIsetSysError(err);
    return iPRIsetSysError(port.setcommstate(d));
  }
  // The state has to be read first because setcommstate takes a whole record, and applyswitches
  // fills in only part of one.
  if (const int16_t err = port.getcommstate(d)) return iPRIsetSysError(err);
  applyswitches(d, settings);
  return iPRIsetSysError(port.setcommstate(d));
}

PRIoutputPort::PRIoutputPort() {
  mDevice = kDevPort;
  // Added to the flags already there, so whatever the base class has set stays.
  mFlags |= kPaged | kAvailable | kMustBeOpen | kCanOpen | kAcceptsText;
  mFlags2 |= kAcceptsData;
  mPaneRid = 93;
  mOptionsRid = 96;
}

PRIoutputPort::~PRIoutputPort() {
  // A job's device destroyed after a failed close still owns the port it
  // opened: it is closed here, not left open with nobody to close it.
  if ((mTextState2 & kOpenedHere) && mPort != nullptr) {
    delete mPort;
    mPort = nullptr;
  }
}

uint32_t PRIoutputPort::openDevice(PRIdestParmStruct* dest) {
  if (isDeviceOpen()) return kPriErrDeviceBusy;
  // The port belongs to this local until both opening and setting it up have worked. A failure in
  // either step destroys it on return, and mPort and kOpenedHere stay as they were.
  auto port = std::make_unique<qport>();
  if (const int16_t err = port->openport(dest->mPort.mPortName.view())) return iPRIsetZemraError(err);
  if (const uint32_t err = ixPRIsetPort(*port, dest->mPort)) return err;
  mPort = port.release();
  mTextState2 |= kOpenedHere;
  return 0;
}

uint32_t PRIoutputPort::closeDevice() {
  if (!isDeviceOpen()) return kPriErrDeviceBusy;
  // Only a port that openDevice made is deleted; without the flag, the call returns 0 and leaves
  // mPort alone.
  if (mTextState2 & kOpenedHere) {
    delete mPort;
    mPort = nullptr;
    mTextState2 &= static_cast<uchar>(~kOpenedHere);
  }
  return 0;
}

void PRIoutputPort::getEOL(strxxx& eol) {
  const char crlf[] = {kReturn, kLineFeed};
  // The array has no terminating zero, so sizeof gives exactly the two characters.
  eol.set(crlf, static_cast<short>(sizeof crlf), kCsetNative);
}

// Callers must have checked that the device is open, since mPort is used untested. The time-out
// comes from the current destination, not from mDest, and is read again for each timed write.
uint32_t PRIoutputPort::write(const std::string& bytes, bool timed) {
  if (bytes.empty()) return 0;
  if (timed) {
    const int16_t seconds = gPriCurDest().mPortTimeout;
    mPort->settimeout(&seconds);
  }
  return iPRIsetZemraError(
      mPort->write(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int32_t>(bytes.size()), 1));
}

uint32_t PRIoutputPort::sendDevice(const uchar* text, int32_t length, uchar endofline, uchar formfeed) {
  if (!isDeviceOpen()) return kPriErrNotOpenDevice;
  // Text, line end and form feed are gathered into one write, in that order: "AB" with both
  // switches on goes out as 65, 66, 13, 10, 12.
  std::string bytes = bytesof(text, length);
  if (endofline) {
    str15 eol;
    getEOL(eol);
    bytes.append(eol.view());
  }
  if (formfeed) bytes += kFormFeed;
  return write(bytes, true);
}

uint32_t PRIoutputPort::sendDevice(const uchar* data, int32_t length) {
  if (!isDeviceOpen()) return kPriErrNotOpenDevice;
  // Data goes out exactly as given, with no line end or form feed added.
  return write(bytesof(data, length), true);
}

uint32_t PRIoutputPort::flushDevice() { return isDeviceOpen() ? 0 : kPriErrDeviceBusy; }

uint32_t PRIoutputPort::sendPage() {
  std::string text;
  if (const uint32_t err = pageToHan(text)) return err;
  // An empty page or a closed port counts as success. The test comes before the form feed is
  // added, so an empty page does not feed a blank sheet.
  if (text.empty() || !isDeviceOpen()) return 0;
  if (mDest->mFlags & PRIdestParmStruct::kFormFeed) text += kFormFeed;
  return write(text, false);
}
