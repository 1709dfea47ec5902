// The import devices and their reader: each device's read buffer, filled
// from the import file or the port, cut into lines or counted blocks.

#include "engine/impexp/impdev.h"

#include <cassert>
#include <cstring>
#include <ctime>
#include <memory>

#include "core/iface/gmvars.h"
#include "engine/impexp/tqexport.h"
#include "platform/locale.h"
#include "platform/serialport.h"
#include "platform/userbreak.h"

namespace {

constexpr uchar kCR = 13;
constexpr uchar kLF = 10;
constexpr uchar kEndMark = 26;
// Bytes asked for by one read of the file and of the port, and the top-up
// reads after a trailing CR.
constexpr int32_t kFileRead = 10240;
constexpr int32_t kPortRead = 512;
constexpr int32_t kCRTopUp = 128;
constexpr int32_t kBreakTicks = 20;
constexpr int16_t kErrNoDevice = 1;
constexpr int16_t kErrImpNoMemory = 1109;  // no memory for the buffer

int32_t sFileReadSize = 0;

struct impdevice {
  qfile file;                    // the import file, which holds its buffer
  std::unique_ptr<qport> port;   // the port
  std::vector<uchar> portbuf;    // the port's buffer
  // Unread bytes of the buffer are [pos, end).
  size_t pos = 0;
  size_t end = 0;
  int64_t filepos = 0;           // where the next read of the file starts
  bool drained = false;          // the file gave all it has
  bool atend = false;            // the last bytes went out: only the end is left
  // The first CR at or after pos in [pos, end), or end when none: kept so
  // that text without CRs is not searched again for every line.
  size_t nextcr = 0;
  bool crknown = false;
  bool aftercr = false;  // the last line ended with a CR (its LF may follow)

  void reset() {
    portbuf.clear();
    if (std::vector<uchar>* b = file.isopen() ? file.getimhan() : nullptr) b->clear();
    pos = end = 0;
    filepos = 0;
    drained = atend = crknown = false;
  }
  bool isopen(impDevType d) const { return d == kImpFile ? file.isopen() : port && port->isopen(); }
  // The device's buffer (the import file's is the file's own; it is there
  // while the file is open).
  std::vector<uchar>& buffer(impDevType d) {
    std::vector<uchar>* b = d == kImpFile ? file.getimhan() : &portbuf;
    assert(b != nullptr);
    return *b;
  }
};

impdevice sDevices[2];

impdevice* deviceof(impDevType d) { return d == kImpFile || d == kImpPort ? &sDevices[d] : nullptr; }

// Moves the unread bytes to the start and reads more. got: the bytes read
// (0: none came). 0 or 10104.
int16_t fill(impDevType d, impdevice& dev, int32_t& got) {
  got = 0;
  std::vector<uchar>& buf = dev.buffer(d);
  if (dev.pos > 0) {
    std::memmove(buf.data(), buf.data() + dev.pos, dev.end - dev.pos);
    dev.end -= dev.pos;
    if (dev.crknown) dev.nextcr -= dev.pos;
    dev.pos = 0;
  }
  // "No CR" held for the bytes there were; new bytes may bring one.
  if (dev.crknown && dev.nextcr >= dev.end) dev.crknown = false;
  const int32_t want = d == kImpFile ? (sFileReadSize > 0 ? sFileReadSize : kFileRead) : kPortRead;
  auto readmore = [&](int32_t n, int32_t& r) -> int16_t {
    r = 0;
    if (buf.size() < dev.end + static_cast<size_t>(n)) buf.resize(dev.end + static_cast<size_t>(n));
    int16_t err = 0;
    if (d == kImpFile) {
      if (dev.drained) return 0;
      err = dev.file.readsome(buf.data() + dev.end, static_cast<int32_t>(dev.filepos), n, r);
      if (err == 0 && r == 0) dev.drained = true;
      dev.filepos += r;
    } else {
      err = dev.port->readsome(buf.data() + dev.end, n, r);
    }
    if (err != 0) return kErrImpReadError;
    dev.end += static_cast<size_t>(r);
    return 0;
  };
  int32_t r = 0;
  if (const int16_t err = readmore(want, r)) return err;
  got = r;
  // A CR at the end of what came may be the first half of a CR LF pair.
  while (r > 0 && dev.end > 0 && buf[dev.end - 1] == kCR) {
    if (const int16_t err = readmore(kCRTopUp, r)) return err;
    got += r;
  }
  return 0;
}

// Waits a moment for the port.
void nap() {
  const timespec pause{0, 2000000L};
  nanosleep(&pause, nullptr);
}

}  // namespace

int16_t gImportOpenDev(impDevType device, const std::string& name, filevref_struct folder) {
  if (device == kImpReserved) return kErrImpCannotOpen;
  impdevice* dev = deviceof(device);
  if (dev == nullptr) return kErrNoDevice;
  // The import file open before is closed first, whichever device opens.
  gImportCloseDev(kImpFile);
  if (device == kImpFile) {
    if (const int16_t err = dev->file.open(name, folder, 1, 0)) return err;
    if (dev->file.getimhan() == nullptr) {
      dev->file.close();
      return kErrImpNoMemory;
    }
    dev->reset();
    return 0;
  }
  gImportCloseDev(kImpPort);
  auto port = std::make_unique<qport>();
  if (const int16_t err = port->openport(name)) return err;
  dev->reset();
  dev->port = std::move(port);
  return 0;
}

int16_t gImportOpenPort(qport* port) {
  gImportCloseDev(kImpPort);
  impdevice& dev = sDevices[kImpPort];
  dev.reset();
  dev.port.reset(port);
  return port != nullptr && port->isopen() ? 0 : kErrImpPortNotOpen;
}

int16_t gImportIsDevOpen(impDevType device) {
  switch (device) {
    case kImpFile: return sDevices[kImpFile].isopen(kImpFile) ? 0 : kErrImpFileNotOpen;
    case kImpPort: return sDevices[kImpPort].isopen(kImpPort) ? 0 : kErrImpPortNotOpen;
    default: return kErrImpDeviceNone;
  }
}

void gImportCloseDev(impDevType device) {
  impdevice* dev = deviceof(device);
  if (dev == nullptr) return;
  if (device == kImpFile) {
    if (dev->file.isopen()) seqnimpend(&dev->file);
    dev->file.close();
  } else {
    if (seqnimp != nullptr && seqnimp->importdevice() == kImpPort) seqnimpend(nullptr);
    dev->port.reset();
  }
  dev->reset();
  dev->portbuf.shrink_to_fit();
}

qfile* gImportGetDev(impDevType device) {
  return device == kImpFile && sDevices[kImpFile].file.isopen() ? &sDevices[kImpFile].file : nullptr;
}

qport* gImportGetPort() { return sDevices[kImpPort].port.get(); }

void gImportGetFileName(std::string& path) {
  path.clear();
  if (sDevices[kImpFile].file.isopen()) sDevices[kImpFile].file.getname(path, 1);
}

void gImportDiscardPort() {
  impdevice& dev = sDevices[kImpPort];
  dev.pos = dev.end = 0;
  dev.crknown = false;
  if (dev.port) dev.port->discardinput();
}

void setimportreadsize(int32_t bytes) { sFileReadSize = bytes; }

int16_t recvdev(impDevType device, int32_t count, bool wait, bool peek, impview& out, int32_t format) {
  out = impview{};
  if (const int16_t err = gImportIsDevOpen(device)) return err;
  impdevice& dev = *deviceof(device);
  const bool file = device == kImpFile;
  std::vector<uchar>& buf = dev.buffer(device);
  if (!file) dev.port->settimeout(nullptr);
  uint32_t lastbreak = 0;
  for (;;) {
    if (dev.atend) return kImpNoRecord;
    uchar* base = buf.data();
    size_t start = dev.pos;
    // The second half of a CR LF pair that a line end left.
    // (Only after a CR: in a file whose lines end with LF alone, an LF
    // here ends an empty line.)
    if (count == 0 && dev.aftercr && start < dev.end && base[start] == kLF) {
      ++start;
      if (!peek) {
        dev.pos = start;
        dev.aftercr = false;
      }
    }
    const size_t avail = dev.end - start;
    if (count == 0) {
      if (file && avail > 0 && base[start] == kEndMark) return kImpNoRecord;
      // The line ends at the first CR; without one, at the first LF (the
      // transfer format knows only CR).
      if (!dev.crknown || dev.nextcr < start) {
        const void* cr = avail ? std::memchr(base + start, kCR, avail) : nullptr;
        dev.nextcr = cr ? static_cast<size_t>(static_cast<const uchar*>(cr) - base) : dev.end;
        dev.crknown = true;
      }
      size_t stop = dev.nextcr < dev.end ? dev.nextcr : dev.end;
      if (stop == dev.end && format != kFmtTransfer && avail) {
        const void* lf = std::memchr(base + start, kLF, avail);
        if (lf) stop = static_cast<size_t>(static_cast<const uchar*>(lf) - base);
      }
      const bool ended = stop < dev.end;
      size_t length = stop - start;
      if (file) {
        const void* mark = length ? std::memchr(base + start, kEndMark, length) : nullptr;
        if (mark) length = static_cast<size_t>(static_cast<const uchar*>(mark) - (base + start));
      }
      if (ended) {
        out.data = base + start;
        out.length = static_cast<int32_t>(length);
        if (!peek) {
          size_t next = stop + 1;
          const bool cr = base[stop] == kCR;
          if (cr && next < dev.end && base[next] == kLF) ++next;
          dev.aftercr = cr && next == stop + 1;
          dev.pos = next;
        }
        return 0;
      }
    } else if (avail >= static_cast<size_t>(count)) {
      out.data = base + start;
      out.length = count;
      if (!peek) dev.pos = start + static_cast<size_t>(count);
      return 0;
    }
    // More is needed.
    int32_t got = 0;
    if (const int16_t err = fill(device, dev, got)) return err;
    if (got > 0) continue;
    if (file) {
      // What is left is the last line (or block); then only the end.
      base = buf.data();
      start = dev.pos;
      if (start >= dev.end) return kImpNoRecord;
      size_t length = dev.end - start;
      if (count == 0) {
        if (base[start] == kEndMark) return kImpNoRecord;
        const void* mark = std::memchr(base + start, kEndMark, length);
        if (mark) length = static_cast<size_t>(static_cast<const uchar*>(mark) - (base + start));
      }
      out.data = base + start;
      out.length = static_cast<int32_t>(length);
      if (!peek) {
        dev.pos = dev.end;
        dev.atend = true;
      }
      return 0;
    }
    if (!wait) return kImpNoRecord;
    const uint32_t now = TickCount();
    if (now - lastbreak >= static_cast<uint32_t>(kBreakTicks)) {
      lastbreak = now;
      if (timedesc(threadGMvars::current().breakallowed, kBreakTicks, 0)) return kImpBreak;
    }
    if (dev.port->hastimedout()) return kImpTimeout;
    nap();
  }
}
