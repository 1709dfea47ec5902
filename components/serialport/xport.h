#pragma once
// A serial port of the serial port component: its descriptor and line
// settings, a read side gathering incoming bytes (in blocks or not) and a
// write side sending a buffer block by block, each step a zero-timeout
// poll and at most one transfer, with the states that tell the component
// which event to send.

#include <cstdint>
#include <string>
#include <vector>

namespace serialport {

// Read and write states.
enum : int32_t {
  kStateBlockRead = 2, kStateReadEnded = 3, kStateBlockWritten = 4, kStateWriteEnded = 5, kStateOpened = 6,
  kStateClosed = 7, kStateError = 8, kStateStarted = 201, kStateReading = 203, kStateWriting = 204,
  kStateIdle = 205, kStateReadPaused = 206, kStateWritePaused = 207,
};
// Errors of the port.
enum : int32_t {
  kErrOpenFailed = -1, kErrCloseFailed = -2, kErrSettings = -3, kErrMemory = -4, kErrRead = -5, kErrWrite = -6,
  kErrNoData = -7,
};
inline constexpr int32_t kDefaultBlock = 512;
// Ticks of a sixtieth of a second.
inline constexpr int32_t kTicksPerSecond = 60;

class XPort {
 public:
  XPort() = default;
  ~XPort() { closePort(); }
  XPort(const XPort&) = delete;
  XPort& operator=(const XPort&) = delete;

  void openPort();
  void closePort();
  bool setPortParms();
  // A display name "N (tty)" as the device path it names; other names are
  // kept as paths.
  std::string convertPortName(const std::string& name) const;

  bool resetReadBuffer();
  void readData();
  void updateReadBuffer(int32_t count);
  void setData(const uint8_t* bytes, int32_t length);
  void resetWriteBuffer();
  void writeData();
  void updateWriteBuffer(int32_t count);
  // The bytes event 2 or 3 carries: the newest block, the rest after the
  // last block, or all (false: the integer 0 in place of bytes).
  bool getData(int32_t event, std::vector<uint8_t>& out) const;
  bool getAllData(int32_t event, std::vector<uint8_t>& out) const;
  // The display names of the machine's ports, "0 (ttyS0)" on.
  static std::vector<std::string> getPortNames();
  int32_t handleIOError(int32_t code, bool writeSide);

  void settimeout();
  bool hastimedout() const;

  // Settings and requests.
  std::string name;
  int32_t baud = 9600;
  int32_t parity = 0;     // 0 none, 1 odd, 2 even
  int32_t dataBits = 0;   // 0 seven, 1 eight
  int32_t stopBits = 0;   // 0 one, 1 two
  int32_t handshake = 0;  // 0 none, 1 XON/XOFF, 2 hardware
  int32_t timeout = 0;    // seconds without data that end reading
  int32_t readBlockSetting = kDefaultBlock;
  int32_t writeBlockSetting = kDefaultBlock;
  bool readInBlocks = false;
  bool writeInBlocks = false;
  bool dataInEvents = true;
  bool stopRead = false, stopWrite = false, pauseRead = false, pauseWrite = false;
  int32_t readState = 0, writeState = 0;

  int32_t lastError() const { return mLastError; }
  bool isOpen() const { return mOpen; }
  int32_t bytesRead() const { return mBytesRead; }
  int32_t bytesWritten() const { return mBytesWritten; }
  int descriptor() const { return mFd; }

 private:
  void freeBuffers();

  int mFd = -1;
  int32_t mLastError = 0;
  std::vector<uint8_t> mBlock;
  std::vector<uint8_t> mData;
  int32_t mBytesRead = 0;
  int32_t mReadBlock = kDefaultBlock;
  int32_t mInBlock = 0;
  int32_t mBlocks = 0;
  std::vector<uint8_t> mWrite;
  int32_t mWriteBlock = kDefaultBlock;
  int32_t mWrittenInBlock = 0;
  int32_t mBytesWritten = 0;
  int64_t mIdleStart = 0;
  int32_t mIdlePolls = 0;
  bool mOpen = false;
};

// The tick count now (sixtieths of a second of a steady clock).
int64_t ticksNow();

}  // namespace serialport
