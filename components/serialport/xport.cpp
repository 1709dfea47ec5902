// The serial port object: opening by display name, the line settings as a
// settings record, one read or write step at a time over a non-blocking
// descriptor, and the read side's data for the component's events.

#include "components/serialport/xport.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>

#include "components/serialport/serialdev.h"

namespace serialport {

namespace {
constexpr size_t kNameBytes = 1020;
constexpr int kFlushInput = 1, kFlushOutput = 2;
}  // namespace

int64_t ticksNow() {
  using namespace std::chrono;
  // Multiplying before dividing keeps the fraction of a second. The steady clock keeps timeouts
  // independent of changes to the system time.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() * kTicksPerSecond / 1000;
}

// Entries look like "0 (ttyS0)", numbered by position in the sorted list. A failed enumeration
// gives an empty list.
std::vector<std::string> XPort::getPortNames() {
  std::vector<std::string> out;
  if (serialdev::FindFirstPort() != 0) return out;
  char name[kNameBytes], path[kNameBytes];
  for (int n = 0; serialdev::FindNextPort(name, path, sizeof name, sizeof path) == 0; ++n)
    out.push_back(std::to_string(n) + " (" + name + ")");
  serialdev::EndFindPort();
  return out;
}

// Runs the enumeration again and rebuilds each display name until one matches. Text that matches
// none is returned as it came, so a plain device path works too. If added devices shift the
// numbers, an older display name no longer matches.
std::string XPort::convertPortName(const std::string& display) const {
  std::string path = display;
  if (serialdev::FindFirstPort() != 0) return path;
  char name[kNameBytes], device[kNameBytes];
  for (int n = 0; serialdev::FindNextPort(name, device, sizeof name, sizeof device) == 0; ++n) {
    if (std::to_string(n) + " (" + name + ")" == display) {
      path = device;
      break;
    }
  }
  // Also ends the enumeration that the break left half way.
  serialdev::EndFindPort();
  return path;
}

// On a port already open this only resets the states and the error; the settings are not applied
// again.
void XPort::openPort() {
  readState = writeState = kStateOpened;
  mLastError = 0;
  if (mOpen) return;
  const std::string path = convertPortName(name);
  int fd = -1;
  if (serialdev::OpenPort(path.c_str(), &fd, serialdev::kModeReadWrite) != 0 || fd < 0) {
    mLastError = kErrOpenFailed;
    readState = writeState = kStateError;
    return;
  }
  mFd = fd;
  mOpen = true;
  // On refusal the states and mLastError are already set. Returning here matters, because the
  // resets below would clear the error.
  if (!setPortParms()) return;
  resetReadBuffer();
  resetWriteBuffer();
}

// Codes outside the lists are refused as settings the device does not take.
bool XPort::setPortParms() {
  tagDCB d;
  d.BaudRate = static_cast<uint32_t>(baud);
  d.fBinary = 1;
  // Codes outside the range become values that SetCommState rejects: parity 5 becomes 0xFF,
  // dataBits 2 becomes ByteSize 0 and stopBits 3 becomes StopBits 1. All end as kErrSettings.
  d.Parity = parity >= 0 && parity <= 2 ? static_cast<uint8_t>(parity) : 0xFF;
  d.ByteSize = dataBits == 0 ? 7 : dataBits == 1 ? 8 : 0;
  d.StopBits = stopBits == 0 ? 0 : stopBits == 1 ? 2 : 1;
  if (handshake == 1) d.fOutX = d.fInX = 1;
  if (handshake == 2) d.fOutxCtsFlow = d.fDtrControl = 1;
  const bool known = handshake >= 0 && handshake <= 2;
  if (!known || serialdev::SetCommState(mFd, &d) != 0) {
    mLastError = kErrSettings;
    readState = writeState = kStateError;
    return false;
  }
  return true;
}

// clear alone would keep the memory, so shrink_to_fit asks for its release. The empty vectors make
// the next readData allocate again.
void XPort::freeBuffers() {
  mBlock.clear();
  mBlock.shrink_to_fit();
  mData.clear();
  mData.shrink_to_fit();
  mWrite.clear();
  mWrite.shrink_to_fit();
}

// Closing a port that is not open is reported as an error. When the close itself fails, mOpen and
// mFd are kept, but the buffers go either way.
void XPort::closePort() {
  mLastError = 0;
  readState = writeState = kStateClosed;
  if (!mOpen || serialdev::ClosePort(mFd) != 0) {
    mLastError = kErrCloseFailed;
    readState = writeState = kStateError;
  } else {
    mOpen = false;
    mFd = -1;
  }
  freeBuffers();
}

bool XPort::resetReadBuffer() {
  mBytesRead = mInBlock = mBlocks = mIdlePolls = 0;
  mLastError = 0;
  // The block size is taken over here, so a changed readBlockSetting counts only from the next
  // reset.
  mReadBlock = readBlockSetting > 0 ? readBlockSetting : kDefaultBlock;
  try {
    mBlock.assign(static_cast<size_t>(mReadBlock), 0);
    mData.assign(static_cast<size_t>(mReadBlock), 0);
  } catch (const std::bad_alloc&) {
    handleIOError(kErrMemory, false);
    return false;
  }
  return true;
}

// One step of a read, meant to be called repeatedly. Stop is tested before pause, so a paused read
// can still be ended.
void XPort::readData() {
  mLastError = 0;
  if ((mBlock.empty() || mData.empty()) && !resetReadBuffer()) return;
  if (stopRead) {
    readState = kStateReadEnded;
    // The stop request is used up here, while pauseRead holds until it is cleared from outside.
    stopRead = false;
    serialdev::Netsock_tcFlush(mFd, kFlushInput);
    return;
  }
  if (pauseRead) {
    readState = kStateReadPaused;
    return;
  }
  if (!serialdev::readyNow(mFd, false)) {
    // A count of 0 records an idle poll, which drives the timeout.
    updateReadBuffer(0);
    return;
  }
  std::fill(mBlock.begin(), mBlock.end(), 0);
  int32_t count = mReadBlock;
  uint8_t wouldBlock = 0;
  if (serialdev::ReadFromPort(mFd, mBlock.data(), &count, &wouldBlock) != 0) {
    handleIOError(kErrRead, false);
    return;
  }
  if (wouldBlock) return;
  readState = kStateReading;
  updateReadBuffer(count);
}

void XPort::updateReadBuffer(int32_t count) {
  if (count <= 0) {
    // The first empty poll after data starts the clock. With a timeout of 5, the read ends at the
    // first empty poll more than 5 seconds later.
    if (mIdlePolls == 0) settimeout();
    ++mIdlePolls;
    if (hastimedout()) readState = kStateReadEnded;
    return;
  }
  mIdlePolls = 0;
  // One extra block is enough, as a read never brings more than mReadBlock bytes. With blocks of
  // 100, 60 bytes and then 70 make 130, so the buffer grows to 200.
  if (static_cast<size_t>(mBytesRead + count) > mData.size()) {
    try {
      mData.resize(mData.size() + static_cast<size_t>(mReadBlock));
    } catch (const std::bad_alloc&) {
      handleIOError(kErrMemory, false);
      return;
    }
  }
  std::memcpy(&mData[static_cast<size_t>(mBytesRead)], mBlock.data(), static_cast<size_t>(count));
  mBytesRead += count;
  mInBlock += count;
  if (readInBlocks && mInBlock >= mReadBlock) {
    readState = kStateBlockRead;
    ++mBlocks;
    // The surplus opens the next block: 130 bytes with blocks of 100 leave 30 here.
    mInBlock -= mReadBlock;
  }
}

// In block mode a block event yields the latest full block: with mBlocks 3 and blocks of 100,
// bytes 200 to 299. The end event yields the remaining tail, or false when the data ended exactly
// on a block. In other cases everything read so far is returned.
bool XPort::getData(int32_t event, std::vector<uint8_t>& out) const {
  out.clear();
  if (readInBlocks && mBlocks > 0) {
    if (event == kStateBlockRead) {
      const auto from = static_cast<size_t>(mReadBlock) * static_cast<size_t>(mBlocks - 1);
      out.assign(mData.begin() + static_cast<std::ptrdiff_t>(from),
                 mData.begin() + static_cast<std::ptrdiff_t>(from + static_cast<size_t>(mReadBlock)));
      return true;
    }
    if (event == kStateReadEnded) {
      if (mInBlock <= 0) return false;
      out.assign(mData.begin() + (mBytesRead - mInBlock), mData.begin() + mBytesRead);
      return true;
    }
  }
  out.assign(mData.begin(), mData.begin() + std::min<std::ptrdiff_t>(mBytesRead, static_cast<std::ptrdiff_t>(mData.size())));
  return true;
}

bool XPort::getAllData(int32_t event, std::vector<uint8_t>& out) const {
  out.clear();
  if (event != kStateReadEnded) return false;
  out.assign(mData.begin(), mData.begin() + mBytesRead);
  return true;
}

// Does not reset the count of bytes written; resetWriteBuffer does that, so call it before an
// unrelated transfer.
void XPort::setData(const uint8_t* bytes, int32_t length) {
  if (!bytes || length <= 0) {
    mWrite.clear();
    return;
  }
  mWrite.assign(bytes, bytes + length);
}

void XPort::resetWriteBuffer() {
  mBytesWritten = mWrittenInBlock = 0;
  mLastError = 0;
  mWriteBlock = writeBlockSetting > 0 ? writeBlockSetting : kDefaultBlock;
}

// New data given while a write runs takes the place of the old: the step
// sends only what the present buffer holds beyond the bytes written.
void XPort::writeData() {
  mLastError = 0;
  if (mWrite.empty()) {
    handleIOError(kErrNoData, true);
    return;
  }
  if (stopWrite) {
    writeState = kStateWriteEnded;
    stopWrite = false;
    serialdev::Netsock_tcFlush(mFd, kFlushOutput);
    return;
  }
  if (pauseWrite) {
    writeState = kStateWritePaused;
    return;
  }
  if (!serialdev::readyNow(mFd, true)) return;
  const auto length = static_cast<int32_t>(mWrite.size());
  // Also covers a replacement shorter than what was sent: after 50 bytes written, a new buffer of
  // 30 ends the write.
  if (mBytesWritten >= length) {
    writeState = kStateWriteEnded;
    return;
  }
  // Offers one block at most. The device may take less, and the next step continues from
  // mBytesWritten.
  int32_t count = std::min(mWriteBlock, length - mBytesWritten);
  uint8_t wouldBlock = 0;
  if (serialdev::WriteToPort(mFd, &mWrite[static_cast<size_t>(mBytesWritten)], &count, &wouldBlock) != 0) {
    handleIOError(kErrWrite, true);
    return;
  }
  if (wouldBlock) return;
  writeState = kStateWriting;
  if (count > 0) updateWriteBuffer(count);
}

void XPort::updateWriteBuffer(int32_t count) {
  if (count <= 0) return;
  mBytesWritten += count;
  mWrittenInBlock += count;
  // The end takes precedence over a block boundary: 200 bytes in full blocks of 100 report
  // kStateBlockWritten once, then kStateWriteEnded.
  if (mBytesWritten >= static_cast<int32_t>(mWrite.size())) {
    writeState = kStateWriteEnded;
  } else if (writeInBlocks && mWrittenInBlock >= mWriteBlock) {
    writeState = kStateBlockWritten;
    mWrittenInBlock = 0;
  }
}

int32_t XPort::handleIOError(int32_t code, bool writeSide) {
  mLastError = code;
  (writeSide ? writeState : readState) = kStateError;
  // Running out of memory fails both sides, because freeBuffers drops the pending write data as
  // well.
  if (code == kErrMemory) {
    readState = writeState = kStateError;
    freeBuffers();
  }
  return code;
}

void XPort::settimeout() { mIdleStart = ticksNow(); }
bool XPort::hastimedout() const {
  // A timeout of 0 means no limit; other values are in seconds.
  return timeout != 0 && ticksNow() - mIdleStart > static_cast<int64_t>(timeout) * kTicksPerSecond;
}

}  // namespace serialport
