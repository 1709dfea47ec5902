// The serial port component's device functions and port objects over a
// pseudo-terminal pair: the settings record on termios, reads and writes
// that never wait, blocks and time-outs of the read side, the write side's
// blocks and end, and the enumeration of ports from a folder like sysfs's.

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "components/serialport/serialdev.h"
#include "components/serialport/xport.h"
#include "plugins/tests/ptypair.h"

namespace {

namespace fs = std::filesystem;
using namespace serialport;

using pty = plugintest::ptypair;

std::vector<uint8_t> pattern(size_t n) {
  std::vector<uint8_t> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>('a' + i % 26);
  return out;
}

// Read steps until the state is one of the wanted (or two seconds pass).
bool stepUntil(XPort& p, std::initializer_list<int32_t> wanted) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < end) {
    p.readData();
    for (int32_t w : wanted)
      if (p.readState == w) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// XON/XOFF on output only and two stop bits read back as written; refused settings leave the terminal as it was.
TEST(SerialDevice, TheSettingsRecordMapsOntoTheTerminal) {
  pty t;
  ASSERT_FALSE(t.path.empty());
  tagDCB d;
  d.BaudRate = 19200;
  d.ByteSize = 8;
  d.Parity = 1;
  d.StopBits = 2;
  d.fOutX = 1;
  ASSERT_EQ(serialdev::SetCommState(t.slave, &d), 0);
  tagDCB back;
  ASSERT_EQ(serialdev::GetCommState(t.slave, &back), 0);
  EXPECT_EQ(back.BaudRate, 19200u);
  // (A pseudo-terminal keeps no parity: it always reads back as none.)
  EXPECT_EQ(back.fOutX, 1u);
  EXPECT_EQ(back.fInX, 0u);
  EXPECT_EQ(back.StopBits, 2);
  EXPECT_EQ(back.XonChar, 0x11) << "XON/XOFF has its characters";
  EXPECT_EQ(back.XonLim, 10);
  struct refusal {
    const char* what;
    void (*change)(tagDCB&);
    int32_t code;
  };
  const refusal cases[] = {
      {"one and a half stop bits", [](tagDCB& r) { r.StopBits = 1; }, serialdev::kErrStopBits},
      {"14,400 bits a second", [](tagDCB& r) { r.BaudRate = 14400; }, serialdev::kErrBaud},
      {"nine data bits", [](tagDCB& r) { r.ByteSize = 9; }, serialdev::kErrByteSize},
      {"parity 3", [](tagDCB& r) { r.Parity = 3; }, serialdev::kErrParity},
  };
  for (const refusal& c : cases) {
    tagDCB r = d;
    c.change(r);
    EXPECT_EQ(serialdev::SetCommState(t.slave, &r), c.code) << c.what;
    tagDCB still;
    ASSERT_EQ(serialdev::GetCommState(t.slave, &still), 0);
    EXPECT_EQ(still.BaudRate, 19200u) << c.what;
    EXPECT_EQ(still.StopBits, 2) << c.what;
  }
  EXPECT_EQ(serialdev::SetCommState(0, &d), serialdev::kErrNoDescriptor);
  EXPECT_EQ(serialdev::GetTimeout(0, nullptr), serialdev::kErrNoDescriptor);
}

// A read with nothing waiting answers at once with nothing and says it
// would block; bad arguments and paths have their codes.
TEST(SerialDevice, ReadsNeverWaitAndFailuresHaveTheirCodes) {
  pty t;
  int fd = -1;
  ASSERT_EQ(serialdev::OpenPort(t.path.c_str(), &fd, serialdev::kModeReadWrite), 0);
  uint8_t buffer[16];
  int32_t count = sizeof buffer;
  uint8_t wouldBlock = 0;
  EXPECT_EQ(serialdev::ReadFromPort(fd, buffer, &count, &wouldBlock), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(wouldBlock, 1);
  EXPECT_EQ(serialdev::ReadFromPort(fd, nullptr, &count, &wouldBlock), serialdev::kErrParam);
  EXPECT_EQ(serialdev::ClosePort(fd), 0);
  EXPECT_EQ(serialdev::ClosePort(fd), serialdev::kErrBadDescriptor);
  EXPECT_EQ(serialdev::OpenPort("/nonexistent/tty", &fd, serialdev::kModeReadWrite), serialdev::kErrNotFound);
  EXPECT_EQ(fd, -1);
  EXPECT_EQ(serialdev::OpenPort(nullptr, &fd, 3), serialdev::kErrParam);
  uint32_t* set = serialdev::Netsock_fdcreateset();
  serialdev::Netsock_fdset(1023, set);
  serialdev::Netsock_fdset(1024, set);  // beyond the set: ignored
  EXPECT_TRUE(serialdev::Netsock_fdisset(1023, set));
  EXPECT_FALSE(serialdev::Netsock_fdisset(1024, set));
  serialdev::Netsock_fddestroyset(set);
  errno = ECONNREFUSED;
  EXPECT_EQ(serialdev::Netsock_getlasterror(), 10061);
  errno = 0;
}

// Two blocks and a half read in blocks: two block states, each with the
// newest block; a stop ends reading with the half block left.
TEST(SerialPortObject, ReadingInBlocksGivesEachNewBlock) {
  pty t;
  XPort p;
  p.name = t.path;
  p.dataBits = 1;
  p.readInBlocks = true;
  p.readBlockSetting = 64;
  p.openPort();
  ASSERT_EQ(p.readState, kStateOpened);
  ASSERT_TRUE(p.isOpen());
  const std::vector<uint8_t> data = pattern(160);
  ASSERT_EQ(write(t.master, data.data(), data.size()), 160);
  std::vector<uint8_t> got;
  for (int block = 1; block <= 2; ++block) {
    ASSERT_TRUE(stepUntil(p, {kStateBlockRead})) << block;
    ASSERT_TRUE(p.getData(kStateBlockRead, got));
    EXPECT_EQ(got, std::vector<uint8_t>(data.begin() + 64 * (block - 1), data.begin() + 64 * block));
    p.readState = kStateReading;
  }
  while (p.bytesRead() < 160) ASSERT_TRUE(stepUntil(p, {kStateReading}));
  p.stopRead = true;
  p.readData();
  EXPECT_EQ(p.readState, kStateReadEnded);
  ASSERT_TRUE(p.getData(kStateReadEnded, got));
  EXPECT_EQ(got, std::vector<uint8_t>(data.begin() + 128, data.end()));
  ASSERT_TRUE(p.getAllData(kStateReadEnded, got));
  EXPECT_EQ(got, data);
  // Opened again while open: the states say so and nothing else happens.
  p.openPort();
  EXPECT_EQ(p.readState, kStateOpened);
  EXPECT_EQ(p.lastError(), 0);
}

// A read with a time-out ends once no data came for longer than it; the
// data read so far stay.
TEST(SerialPortObject, AReadTimesOutAfterItsSeconds) {
  pty t;
  XPort p;
  p.name = t.path;
  p.dataBits = 1;
  p.timeout = 1;
  p.openPort();
  ASSERT_TRUE(p.isOpen());
  ASSERT_EQ(write(t.master, "hello", 5), 5);
  const auto start = std::chrono::steady_clock::now();
  while (p.readState != kStateReadEnded && std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
    p.readData();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(p.readState, kStateReadEnded);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
  std::vector<uint8_t> got;
  ASSERT_TRUE(p.getData(kStateReadEnded, got));
  EXPECT_EQ(std::string(got.begin(), got.end()), "hello");
}

// Writing without data is error -7; writing in blocks a length that is an
// exact multiple of the block ends with the end state, not a block state.
TEST(SerialPortObject, WritingInBlocksEndsWithTheEndState) {
  pty t;
  XPort p;
  p.name = t.path;
  p.dataBits = 1;
  p.openPort();
  ASSERT_TRUE(p.isOpen());
  p.writeData();
  EXPECT_EQ(p.lastError(), kErrNoData);
  EXPECT_EQ(p.writeState, kStateError);
  const std::vector<uint8_t> data = pattern(128);
  p.writeInBlocks = true;
  p.writeBlockSetting = 32;
  p.setData(data.data(), static_cast<int32_t>(data.size()));
  p.resetWriteBuffer();
  std::vector<int32_t> states;
  for (int i = 0; i < 100 && p.writeState != kStateWriteEnded; ++i) {
    p.writeData();
    states.push_back(p.writeState);
    if (p.writeState == kStateBlockWritten) p.writeState = kStateWriting;
  }
  EXPECT_EQ(states.back(), kStateWriteEnded);
  EXPECT_EQ(std::count(states.begin(), states.end(), kStateBlockWritten), 3);
  EXPECT_EQ(t.drain(), data);
  p.closePort();
  EXPECT_EQ(p.readState, kStateClosed);
  p.closePort();
  EXPECT_EQ(p.lastError(), kErrCloseFailed);
}

// Ports are the folder's ttys with a device, named "N (tty)"; a display
// name opens its device path, any other name is a path itself.
TEST(SerialPortObject, PortsAreEnumeratedByDisplayName) {
  const fs::path dir = fs::temp_directory_path() / ("zemra-tty-" + std::to_string(getpid()));
  fs::create_directories(dir / "ttyS0" / "device");
  fs::create_directories(dir / "ttyUSB0" / "device");
  fs::create_directories(dir / "tty1");  // a console: no device
  serialdev::SetPortFolder(dir.c_str());
  EXPECT_EQ(XPort::getPortNames(), (std::vector<std::string>{"0 (ttyS0)", "1 (ttyUSB0)"}));
  XPort p;
  EXPECT_EQ(p.convertPortName("1 (ttyUSB0)"), "/dev/ttyUSB0");
  EXPECT_EQ(p.convertPortName("/dev/pts/9"), "/dev/pts/9");
  p.name = "3 (ttyNONE)";
  p.openPort();
  EXPECT_EQ(p.lastError(), kErrOpenFailed);
  EXPECT_EQ(p.readState, kStateError);
  serialdev::SetPortFolder(nullptr);
  fs::remove_all(dir);
}

}  // namespace
