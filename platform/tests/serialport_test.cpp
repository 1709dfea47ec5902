// The serial port over a pseudo-terminal pair: settings set and read back
// through the settings record, the parameter text, reads and writes both
// ways, and the write time-out of a port nobody reads.

#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/serialport.h"

namespace {

class SerialPort : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[256] = {};
    ASSERT_EQ(openpty(&controller, &device, name, nullptr, nullptr), 0);
    path = name;
    ASSERT_EQ(port.openpath(path, 3), 0);
  }
  void TearDown() override {
    port.close();
    if (device >= 0) ::close(device);
    if (controller >= 0) ::close(controller);
  }
  // What the far end reads (waiting a little for it).
  std::string farread(size_t want) {
    std::string got;
    for (int tries = 0; tries < 200 && got.size() < want; ++tries) {
      char buf[4096];
      const ssize_t n = ::read(controller, buf, sizeof buf);
      if (n > 0) got.append(buf, static_cast<size_t>(n));
      else usleep(2000);
    }
    return got;
  }
  int controller = -1, device = -1;
  std::string path;
  qport port;
};

// A parameter text sets speed, stop bits and flow control; the record read
// back from the terminal says the same. (A pseudo-terminal keeps no
// character size or parity: those are checked on the attributes below.)
TEST_F(SerialPort, ParameterTextSettingsReadBack) {
  const struct {
    const char* text;
    uint32_t baud;
    uchar stop;
    uint32_t outx, inx, cts;
  } cases[] = {
      {"9600,N,8,1,X", 9600, dcb::kOneStopBit, 1, 1, 0},
      {"com1:19200,E,7,2,H", 19200, dcb::kTwoStopBits, 0, 0, 1},
      {"57600,O,8,1,", 57600, dcb::kOneStopBit, 0, 0, 0},
      {"1200, n ,7,,", 1200, dcb::kOneStopBit, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    portprintsettings print;
    ASSERT_EQ(port.setportparms(false, c.text, nullptr, print), 0);
    tagDCB d{};
    ASSERT_EQ(port.getcommstate(d), 0);
    EXPECT_EQ(dcb::get32(d, dcb::kBaudRate), c.baud);
    EXPECT_EQ(d.bytes[dcb::kStopBits], c.stop);
    EXPECT_EQ(dcb::get32(d, dcb::kOutX), c.outx);
    EXPECT_EQ(dcb::get32(d, dcb::kInX), c.inx);
    EXPECT_EQ(dcb::get32(d, dcb::kOutxCtsFlow), c.cts);
    EXPECT_EQ(d.bytes[dcb::kXonChar], 17);
    EXPECT_EQ(d.bytes[dcb::kXoffChar], 19);
  }
}

// The record and the terminal attributes: each setting makes its flags and
// reads back the same; settings the line cannot take are refused.
TEST(SerialSettings, RecordAndAttributesAgree) {
  const struct {
    uchar bits, parity, stop;
    uint32_t check, outx, inx;
    tcflag_t cflags, iflags;
  } cases[] = {
      {8, dcb::kNoParity, dcb::kOneStopBit, 0, 0, 0, CS8, 0},
      {7, dcb::kEvenParity, dcb::kTwoStopBits, 1, 0, 0, CS7 | PARENB | CSTOPB, INPCK},
      {5, dcb::kOddParity, dcb::kOneStopBit, 1, 1, 0, CS5 | PARENB | PARODD, INPCK | IXON},
      {6, dcb::kNoParity, dcb::kOneStopBit, 0, 0, 1, CS6, IXOFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.bits) << int(c.parity));
    tagDCB d{};
    dcb::set32(d, dcb::kBaudRate, 4800);
    d.bytes[dcb::kByteSize] = c.bits;
    d.bytes[dcb::kParity] = c.parity;
    d.bytes[dcb::kStopBits] = c.stop;
    dcb::set32(d, dcb::kParityCheck, c.check);
    dcb::set32(d, dcb::kOutX, c.outx);
    dcb::set32(d, dcb::kInX, c.inx);
    termios t{};
    ASSERT_EQ(dcbtotermios(d, t), 0);
    EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | PARODD | CSTOPB), c.cflags);
    EXPECT_EQ(t.c_iflag & (INPCK | IXON | IXOFF), c.iflags);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u) << "a raw line";
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B4800));
    tagDCB back{};
    termiostodcb(t, back);
    EXPECT_EQ(back.bytes[dcb::kByteSize], c.bits);
    EXPECT_EQ(back.bytes[dcb::kParity], c.parity);
    EXPECT_EQ(back.bytes[dcb::kStopBits], c.stop);
    EXPECT_EQ(dcb::get32(back, dcb::kParityCheck), c.check);
    EXPECT_EQ(dcb::get32(back, dcb::kOutX), c.outx);
    EXPECT_EQ(dcb::get32(back, dcb::kInX), c.inx);
  }
  const struct {
    int at;
    uchar value;
    int32_t code;
  } refused[] = {{dcb::kByteSize, 9, -11}, {dcb::kParity, 3, -13}, {dcb::kStopBits, 1, -14}};
  for (const auto& r : refused) {
    tagDCB d{};
    dcb::set32(d, dcb::kBaudRate, 9600);
    d.bytes[dcb::kByteSize] = 8;
    d.bytes[r.at] = r.value;
    termios t{};
    EXPECT_EQ(dcbtotermios(d, t), r.code) << r.at;
  }
  tagDCB d{};
  dcb::set32(d, dcb::kBaudRate, 1234);
  termios t{};
  EXPECT_EQ(dcbtotermios(d, t), -12);
}

// An empty parity item keeps the parity; the print items give widths in
// print units and the time-out; bad items are refused with what came
// before them kept.
TEST_F(SerialPort, ParameterTextItemsAndRefusals) {
  portprintsettings print;
  ASSERT_EQ(port.setportparms(false, "9600,O", nullptr, print), 0);
  ASSERT_EQ(port.setportparms(true, "2400,,8,1,,0,0,5", nullptr, print), 0);
  tagDCB d{};
  ASSERT_EQ(port.getcommstate(d), 0);
  EXPECT_EQ(d.bytes[dcb::kParity], dcb::kOddParity);
  EXPECT_EQ(dcb::get32(d, dcb::kBaudRate), 2400u);
  EXPECT_EQ(print.charwidth, 2540);
  EXPECT_EQ(print.lineheight, 4233);
  EXPECT_EQ(print.timeout, 5);
  EXPECT_EQ(port.timeoutseconds(), 5);
  const struct {
    const char* text;
    int16_t code;
  } bad[] = {
      {"115200,N,8,1", kErrPortParmText},  // "11" is no speed: a profile, and none is loaded
      {"9600,Q", kErrPortParmText},
      {"9600,N,9", kErrPortParmText},
      {"9600,N,8,3", kErrPortParmText},
      {"9600,N,8,1,X,300", kErrPortParmText},
      {"9600,N,8,1,X,1,x", kErrPortParmText},
  };
  for (const auto& b : bad) EXPECT_EQ(port.setportparms(false, b.text, nullptr, print), b.code) << b.text;
  qport closed;
  EXPECT_EQ(closed.setportparms(false, "9600", nullptr, print), kErrPortNotOpenFile);
}

// A profile's record is applied when the first item names no speed.
TEST_F(SerialPort, ProfileRecordIsApplied) {
  tagDCB profile{};
  ASSERT_EQ(port.getcommstate(profile), 0);
  dcb::set32(profile, dcb::kBaudRate, 4800);
  profile.bytes[dcb::kStopBits] = dcb::kTwoStopBits;
  portprintsettings print;
  ASSERT_EQ(port.setportparms(false, "myprinter,12,8,3", &profile, print), 0);
  tagDCB d{};
  ASSERT_EQ(port.getcommstate(d), 0);
  EXPECT_EQ(dcb::get32(d, dcb::kBaudRate), 4800u);
  EXPECT_EQ(d.bytes[dcb::kStopBits], dcb::kTwoStopBits);
  EXPECT_EQ(print.charwidth, 25400 / 12);
  EXPECT_EQ(print.timeout, 3);
}

// Bytes pass both ways unchanged on the raw line.
TEST_F(SerialPort, ReadsAndWritesBothWays) {
  portprintsettings print;
  ASSERT_EQ(port.setportparms(false, "9600,N,8,1", nullptr, print), 0);
  const std::string out = "hello\r\nworld\x01\xff";
  ASSERT_EQ(port.write(reinterpret_cast<const uchar*>(out.data()), static_cast<int32_t>(out.size()), 1), 0);
  EXPECT_EQ(farread(out.size()), out);

  uchar buf[64];
  int32_t got = -1;
  ASSERT_EQ(port.readsome(buf, sizeof buf, got), 0);
  EXPECT_EQ(got, 0) << "nothing waits";
  const std::string in = "abc\rdef";
  ASSERT_EQ(::write(controller, in.data(), in.size()), static_cast<ssize_t>(in.size()));
  ASSERT_EQ(port.readexact(buf, static_cast<int32_t>(in.size()), 1), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), in.size()), in);
}

// A write the far end never takes stops after the time-out; without a
// time-out it would wait for ever, so the test sets one.
TEST_F(SerialPort, WriteTimesOutWhenNobodyReads) {
  portprintsettings print;
  ASSERT_EQ(port.setportparms(false, "9600,N,8,1,,,,1", nullptr, print), 0);
  const std::string big(1 << 20, 'x');
  const int16_t r = port.write(reinterpret_cast<const uchar*>(big.data()), static_cast<int32_t>(big.size()), 1);
  EXPECT_EQ(r, kErrPortWrite);
  EXPECT_TRUE(port.hastimedout());
}

// Opening by display name goes through the listing; names that are too
// short or name no port are refused.
TEST_F(SerialPort, OpeningByNameAndItsRefusals) {
  qport other;
  EXPECT_EQ(other.openport("3"), kErrPortName);
  EXPECT_EQ(other.openport("99 (nosuchport)"), kErrPortOpen);
  EXPECT_EQ(other.openpath("/nonexistent/tty", 3), kErrPortOpen);
  int fd = -1;
  EXPECT_EQ(XOpenPort(nullptr, &fd, 3), -50);
  EXPECT_EQ(XOpenPort("/nonexistent/tty", &fd, 3), -37);
  tagDCB d{};
  EXPECT_EQ(XGetCommState(0, &d), -21);
}

}  // namespace

// A pseudo-terminal keeps no parity and no character size: the same
// settings with them are taken on every open, not only when something
// else changes too.
TEST_F(SerialPort, SettingsAPseudoTerminalCannotKeepAreTakenOnEveryOpen) {
  for (const char* text : {"9600,E,7,1", "9600,E,7,1", "9600,O,8,1", "9600,O,8,1", "9600,N,8,1"}) {
    SCOPED_TRACE(text);
    port.close();
    ASSERT_EQ(port.openpath(path, 3), 0);
    portprintsettings print;
    EXPECT_EQ(port.setportparms(false, text, nullptr, print), 0);
    tagDCB d{};
    ASSERT_EQ(port.getcommstate(d), 0);
    EXPECT_EQ(dcb::get32(d, dcb::kBaudRate), 9600u);
  }
}
