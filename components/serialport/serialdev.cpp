// The serial device functions over termios and sysfs. Linux has no
// separate flow-control flags for CTS and RTS: hardware handshake is
// CRTSCTS (set by either), and DSR and DTR flow control do not exist here.

#include "components/serialport/serialdev.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace serialdev {

namespace {

// Microseconds to sleep after a device is opened or its attributes are changed, so the caller's
// next transfer starts at least 50 ms later.
constexpr useconds_t kSettle = 50000;
// GetCommState reports this for both XonLim and XoffLim, because termios has no field for those
// thresholds.
constexpr uint16_t kLimit = 10;
constexpr int kSetWords = kSetDescriptors / 32;

struct rate {
  uint32_t bits;
  speed_t speed;
};
// Searched in both directions, so each rate and each speed may appear only once. The B constants
// are codes and not bit rates, hence the table. A rate without a row, such as 14400, makes
// SetCommState return kErrBaud.
constexpr rate kRates[] = {{110, B110},     {300, B300},     {600, B600},       {1200, B1200},
                           {2400, B2400},   {4800, B4800},   {9600, B9600},     {19200, B19200},
                           {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400}};

// Leaves out untouched when the rate has no row.
bool speedOf(uint32_t bits, speed_t& out) {
  for (const rate& r : kRates)
    if (r.bits == bits) return out = r.speed, true;
  return false;
}
bool bitsOf(speed_t speed, uint32_t& out) {
  for (const rate& r : kRates)
    if (r.speed == speed) return out = r.bits, true;
  return false;
}

// Changes only the bits named here and keeps the rest as the driver had them, so it must be given
// attributes read with tcgetattr. Clearing HUPCL keeps the modem lines up at the last close, and
// CLOCAL ignores the carrier line.
void rawMode(termios& t) {
  t.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ISTRIP | INLCR | IGNCR | ICRNL);
  t.c_iflag |= IGNBRK;
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
  t.c_cflag |= CREAD | CLOCAL;
  // Without ICANON, bytes are delivered without waiting for a line end, and VMIN and VTIME take
  // effect.
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ISIG | ICANON);
  t.c_lflag |= NOFLSH;
  // This zeroes VTIME too, so each SetCommState wipes the value of an earlier SetTimeout. Set the
  // timeout after the line settings.
  for (int c : {VEOL, VEOL2, VERASE, VWERASE, VKILL, VREPRINT, VINTR, VQUIT, VSUSP, VSTART, VSTOP, VLNEXT,
                VDISCARD, VMIN, VTIME})
    t.c_cc[c] = 0;
  t.c_cc[VEOF] = 4;
}

void setFlag(tcflag_t& flags, tcflag_t bit, bool on) { flags = on ? flags | bit : flags & ~bit; }

// The sysfs folder of the tty class and the enumeration in progress.
std::string sFolder = "/sys/class/tty";
// A snapshot of device names filled by FindFirstPort and walked by FindNextPort through sNext. It
// is shared by the whole process, so only one enumeration can run at a time; a second
// FindFirstPort restarts the first.
std::vector<std::string> sFound;
size_t sNext = 0;
bool sEnumerating = false;

}  // namespace

// Works on a copy of the present attributes and writes it back in a single call at the end. A
// refused field therefore leaves the device unchanged: ByteSize 9 returns kErrByteSize before
// anything is applied.
int32_t SetCommState(int descriptor, const tagDCB* d) {
  if (descriptor == 0) return kErrNoDescriptor;
  if (!d) return kErrParam;
  termios t{};
  if (tcgetattr(descriptor, &t) != 0) return kErrTerminal;
  rawMode(t);
  speed_t speed{};
  if (!speedOf(d->BaudRate, speed)) return kErrBaud;
  cfsetispeed(&t, speed);
  cfsetospeed(&t, speed);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE);
  switch (d->ByteSize) {
    case 5: t.c_cflag |= CS5; break;
    case 6: t.c_cflag |= CS6; break;
    case 7: t.c_cflag |= CS7; break;
    case 8: t.c_cflag |= CS8; break;
    default: return kErrByteSize;
  }
  // fParity only switches the checking of received bytes; the parity bit on the line follows
  // Parity. Parity 1 with fParity 0 sends odd parity and checks nothing.
  setFlag(t.c_iflag, INPCK, d->fParity != 0);
  // With INPCK on and both of these off, a byte with bad parity is read as a zero byte.
  t.c_iflag &= ~static_cast<tcflag_t>(IGNPAR | PARMRK);
  switch (d->Parity) {
    case 0: t.c_cflag &= ~static_cast<tcflag_t>(PARENB | PARODD); break;
    case 1: t.c_cflag |= PARENB | PARODD; break;
    case 2:
      t.c_cflag |= PARENB;
      t.c_cflag &= ~static_cast<tcflag_t>(PARODD);
      break;
    default: return kErrParity;
  }
  // 0 is one stop bit and 2 is two. 1 is refused, since CSTOPB can only choose between those two.
  switch (d->StopBits) {
    case 0: t.c_cflag &= ~static_cast<tcflag_t>(CSTOPB); break;
    case 2: t.c_cflag |= CSTOPB; break;
    default: return kErrStopBits;
  }
  setFlag(t.c_cflag, CRTSCTS, d->fOutxCtsFlow != 0 || (d->fRtsControl >= 1 && d->fRtsControl <= 3));
  // IXON lets the other side pause our output; IXOFF makes the driver pause the other side when
  // its input fills up.
  setFlag(t.c_iflag, IXON, d->fOutX != 0);
  setFlag(t.c_iflag, IXOFF, d->fInX != 0);
  // XON/XOFF needs its two characters: the standard ones unless given.
  t.c_cc[VSTART] = d->XonChar ? d->XonChar : 0x11;
  t.c_cc[VSTOP] = d->XoffChar ? d->XoffChar : 0x13;
  // Zero means "not given" for these two characters, so rawMode's values stay in place.
  if (d->EofChar) t.c_cc[VEOF] = d->EofChar;
  if (d->EvtChar) t.c_cc[VINTR] = d->EvtChar;
  // TCSADRAIN lets output already written leave under the old settings first, so this call can
  // block until it has been sent.
  if (tcsetattr(descriptor, TCSADRAIN, &t) != 0) return kErrTerminal;
  usleep(kSettle);
  return 0;
}

// Fills only part of the record: a speed without a table row leaves BaudRate alone, and fields
// such as ErrorChar are not written. Pass an initialised record.
int32_t GetCommState(int descriptor, tagDCB* d) {
  if (descriptor == 0) return kErrNoDescriptor;
  if (!d) return kErrParam;
  termios t{};
  if (tcgetattr(descriptor, &t) != 0) return kErrTerminal;
  uint32_t bits = 0;
  if (bitsOf(cfgetispeed(&t), bits)) d->BaudRate = bits;
  switch (t.c_cflag & CSIZE) {
    case CS5: d->ByteSize = 5; break;
    case CS6: d->ByteSize = 6; break;
    case CS7: d->ByteSize = 7; break;
    default: d->ByteSize = 8; break;
  }
  // PARENB is tested first because PARODD means nothing without it.
  d->Parity = (t.c_cflag & PARENB) ? ((t.c_cflag & PARODD) ? 1 : 2) : 0;
  d->fParity = (t.c_iflag & INPCK) ? 1 : 0;
  d->StopBits = (t.c_cflag & CSTOPB) ? 2 : 0;
  // One termios flag feeds both fields, so a record set with fOutxCtsFlow 1 and fRtsControl 0
  // reads back as 1 and 1.
  d->fOutxCtsFlow = (t.c_cflag & CRTSCTS) ? 1 : 0;
  d->fOutxDsrFlow = 0;
  d->fRtsControl = (t.c_cflag & CRTSCTS) ? 1 : 0;
  d->fDtrControl = 0;
  d->fOutX = (t.c_iflag & IXON) ? 1 : 0;
  d->fInX = (t.c_iflag & IXOFF) ? 1 : 0;
  if (t.c_cc[VSTART]) d->XonChar = t.c_cc[VSTART];
  if (t.c_cc[VSTOP]) d->XoffChar = t.c_cc[VSTOP];
  if (t.c_cc[VEOF]) d->EofChar = t.c_cc[VEOF];
  if (t.c_cc[VINTR]) d->EvtChar = t.c_cc[VINTR];
  d->fBinary = 1;
  d->fNull = 0;
  d->XonLim = d->XoffLim = kLimit;
  return 0;
}

// With VMIN at 0, VTIME limits the whole read: 15 lets a blocking read wait up to 1.5 seconds
// before it returns with nothing.
int32_t SetTimeout(int descriptor, const int32_t* tenths) {
  if (descriptor == 0) return kErrNoDescriptor;
  termios t{};
  if (tcgetattr(descriptor, &t) != 0) return kErrTerminal;
  t.c_cc[VMIN] = 0;
  if (!tenths) return kErrParam;
  // cc_t is a single byte, so the range is 0 to 255 tenths, 25.5 seconds at most.
  t.c_cc[VTIME] = static_cast<cc_t>(*tenths);
  if (tcsetattr(descriptor, TCSADRAIN, &t) != 0) return kErrTerminal;
  usleep(kSettle);
  return 0;
}

int32_t GetTimeout(int descriptor, int32_t* tenths) {
  if (descriptor == 0) return kErrNoDescriptor;
  termios t{};
  if (tcgetattr(descriptor, &t) != 0) return kErrTerminal;
  if (!tenths) return kErrParam;
  *tenths = t.c_cc[VTIME];
  return 0;
}

int32_t OpenPort(const char* path, int* descriptor, int32_t mode) {
  if (!path || !descriptor) return kErrParam;
  int flags = O_RDONLY;
  switch (mode) {
    case kModeRead: flags = O_RDONLY | O_NONBLOCK; break;
    case kModeWrite: flags = O_WRONLY | O_NONBLOCK; break;
    case kModeReadWrite:
    case kModeShared: flags = O_RDWR | O_NONBLOCK; break;
    default: break;
  }
  // O_NOCTTY keeps the port from becoming the process's controlling terminal, and O_CLOEXEC keeps
  // the descriptor out of programs started later.
  const int fd = open(path, flags | O_NOCTTY | O_CLOEXEC);
  *descriptor = fd;
  // The lock is advisory and shared, so several kModeShared openers coexist. LOCK_NB makes the
  // call fail at once, instead of waiting, while another holds an exclusive lock.
  if (fd >= 0 && mode == kModeShared && flock(fd, LOCK_SH | LOCK_NB) != 0) {
    // close may overwrite errno, and the switch below still needs the reason the lock failed.
    const int err = errno;
    close(fd);
    *descriptor = -1;
    errno = err;
  } else if (fd >= 0) {
    usleep(kSettle);
    return 0;
  }
  switch (errno) {
    case ENOENT:
    case ENOTDIR:
    case EISDIR:
    case ENAMETOOLONG: return kErrNotFound;
    case EIO: return kErrIO;
    case EACCES: return kErrPermission;
    case ENOTSUP: return kErrNotSupported;
    default: return kErrOpen;
  }
}

// F_GETFD tests that the descriptor is open without changing it, so a closed one is reported
// before the drain.
int32_t ClosePort(int descriptor) {
  if (descriptor < 0 || fcntl(descriptor, F_GETFD) < 0) return kErrBadDescriptor;
  // Waits until written output has been sent; with output held by flow control this can block.
  tcdrain(descriptor);
  if (close(descriptor) == 0) return 0;
  return errno == EBADF ? kErrBadDescriptor : kErrClose;
}

namespace {
// Reads errno, so it must directly follow the failed read or write. EAGAIN is not an error here:
// the result is 0 with a count of 0 and the flag set.
int32_t transferError(int32_t* count, uint8_t* wouldBlock) {
  switch (errno) {
    case EAGAIN:
      if (wouldBlock) *wouldBlock = 1;
      *count = 0;
      return 0;
    case EIO: return kErrIO;
    case EBADF:
    case EINVAL: return kErrBadDescriptor;
    // This code is positive, so callers must test for a nonzero result and not for a negative one.
    case EFAULT: return kErrBadAddress;
    default: return kErrTransfer;
  }
}
}  // namespace

// count carries the buffer size in and the bytes read out, with a negative size taken as 0. On an
// error code it keeps the size passed in.
int32_t ReadFromPort(int descriptor, uint8_t* buffer, int32_t* count, uint8_t* wouldBlock) {
  if (!buffer || !count) return kErrParam;
  if (wouldBlock) *wouldBlock = 0;
  const ssize_t n = read(descriptor, buffer, static_cast<size_t>(*count < 0 ? 0 : *count));
  if (n >= 0) {
    *count = static_cast<int32_t>(n);
    return 0;
  }
  return transferError(count, wouldBlock);
}

int32_t WriteToPort(int descriptor, const uint8_t* data, int32_t* count, uint8_t* wouldBlock) {
  if (!data || !count) return kErrParam;
  if (wouldBlock) *wouldBlock = 0;
  errno = 0;
  const ssize_t n = write(descriptor, data, static_cast<size_t>(*count < 0 ? 0 : *count));
  if (n >= 0) {
    *count = static_cast<int32_t>(n);
    return 0;
  }
  return transferError(count, wouldBlock);
}

// A tty of sysfs with a device behind it is a serial port (the virtual
// consoles have none).
int32_t FindFirstPort() {
  sFound.clear();
  sNext = 0;
  DIR* dir = opendir(sFolder.c_str());
  if (!dir) return kErrEnumeration;
  while (dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    const std::string device = sFolder + "/" + e->d_name + "/device";
    if (access(device.c_str(), F_OK) == 0) sFound.emplace_back(e->d_name);
  }
  closedir(dir);
  // readdir gives no fixed order. Sorting keeps each device's position the same from one
  // enumeration to the next while the devices stay the same, and XPort's display names depend on
  // it. The order is by characters: ttyS10 comes before ttyS2.
  std::sort(sFound.begin(), sFound.end());
  sEnumerating = true;
  return 0;
}

// Both strings are emptied before the end is tested, so they hold no old name when the list runs
// out. Names that do not fit are cut and still terminated.
int32_t FindNextPort(char* name, char* path, size_t nameSize, size_t pathSize) {
  if (!path || !name || nameSize == 0 || pathSize == 0) return kErrParam;
  name[0] = path[0] = 0;
  if (!sEnumerating || sNext >= sFound.size()) return kErrEnumeration;
  const std::string& n = sFound[sNext++];
  std::snprintf(name, nameSize, "%s", n.c_str());
  std::snprintf(path, pathSize, "/dev/%s", n.c_str());
  return 0;
}

void EndFindPort() {
  sFound.clear();
  sNext = 0;
  sEnumerating = false;
}

void SetPortFolder(const char* folder) { sFolder = folder ? folder : "/sys/class/tty"; }

// The trailing parentheses zero the words, so a new set is empty. It must be released with
// Netsock_fddestroyset, which uses the matching delete[].
uint32_t* Netsock_fdcreateset() { return new uint32_t[kSetWords](); }
void Netsock_fddestroyset(uint32_t* set) { delete[] set; }
void Netsock_fdzero(uint32_t* set) {
  if (set) std::memset(set, 0, kSetWords * sizeof(uint32_t));
}
void Netsock_fdset(int d, uint32_t* set) {
  // Descriptor 70 is bit 6 of word 2. Values outside the set are ignored.
  if (set && d >= 0 && d < kSetDescriptors) set[d / 32] |= 1u << (d % 32);
}
void Netsock_fdclr(int d, uint32_t* set) {
  if (set && d >= 0 && d < kSetDescriptors) set[d / 32] &= ~(1u << (d % 32));
}
bool Netsock_fdisset(int d, const uint32_t* set) {
  return set && d >= 0 && d < kSetDescriptors && (set[d / 32] & (1u << (d % 32))) != 0;
}

// The sets' descriptors polled (poll has no limit of descriptors); each
// set keeps the bits of the descriptors that are ready.
int Netsock_select(int count, uint32_t* readSet, uint32_t* writeSet, uint32_t* errorSet, long seconds,
                   long microseconds) {
  std::vector<pollfd> fds;
  // As with select, count is one more than the highest descriptor to look at. A descriptor in
  // several sets gets a single entry with the events combined.
  for (int d = 0; d < count && d < kSetDescriptors; ++d) {
    short events = 0;
    if (Netsock_fdisset(d, readSet)) events |= POLLIN;
    if (Netsock_fdisset(d, writeSet)) events |= POLLOUT;
    if (Netsock_fdisset(d, errorSet)) events |= POLLPRI;
    if (events) fds.push_back(pollfd{d, events, 0});
  }
  // 2 seconds and 500000 microseconds give 2500 ms. A negative total makes poll wait without
  // limit.
  const int ms = static_cast<int>(seconds * 1000 + microseconds / 1000);
  const int n = poll(fds.data(), fds.size(), ms);
  if (n < 0) return n;
  // The requests already live in fds, so the sets can now be reused for the results. When poll
  // fails they keep their old bits.
  for (uint32_t* set : {readSet, writeSet, errorSet}) Netsock_fdzero(set);
  int ready = 0;
  for (const pollfd& p : fds) {
    // Hang-up and error count as readable, because a read then returns at once and shows the
    // condition. A descriptor ready both ways adds 2 to the result.
    if (p.revents & (POLLIN | POLLHUP | POLLERR)) Netsock_fdset(p.fd, readSet), ++ready;
    if (p.revents & POLLOUT) Netsock_fdset(p.fd, writeSet), ++ready;
    if (p.revents & POLLPRI) Netsock_fdset(p.fd, errorSet), ++ready;
  }
  return ready;
}

int Netsock_tcFlush(int descriptor, int queue) {
  return tcflush(descriptor, queue == 1 ? TCIFLUSH : queue == 2 ? TCOFLUSH : TCIOFLUSH);
}

// Reads errno, so call it before anything else can change it. ECONNREFUSED gives 10061.
int32_t Netsock_getlasterror() {
  struct entry {
    int own;
    int bsd;
  };
  static constexpr entry kTable[] = {
      {EAGAIN, 35},        {EINPROGRESS, 36},   {EALREADY, 37},       {ENOTSOCK, 38},     {EDESTADDRREQ, 39},
      {EMSGSIZE, 40},      {EPROTOTYPE, 41},    {ENOPROTOOPT, 42},    {EPROTONOSUPPORT, 43},
      {ESOCKTNOSUPPORT, 44}, {EOPNOTSUPP, 45},  {EPFNOSUPPORT, 46},   {EAFNOSUPPORT, 47}, {EADDRINUSE, 48},
      {EADDRNOTAVAIL, 49}, {ENETDOWN, 50},      {ENETUNREACH, 51},    {ENETRESET, 52},    {ECONNABORTED, 53},
      {ECONNRESET, 54},    {ENOBUFS, 55},       {EISCONN, 56},        {ENOTCONN, 57},     {ESHUTDOWN, 58},
      {ETOOMANYREFS, 59},  {ETIMEDOUT, 60},     {ECONNREFUSED, 61},   {ELOOP, 62},        {ENAMETOOLONG, 63},
      {EHOSTDOWN, 64},     {EHOSTUNREACH, 65},  {ENOTEMPTY, 66},      {EUSERS, 68},       {EDQUOT, 69},
      {ESTALE, 70},        {EREMOTE, 71}};
  const int e = errno;
  if (e == 0) return 0;
  for (const entry& t : kTable)
    if (t.own == e) return 10000 + t.bsd;
  return 0;
}

// A hang-up or error also counts as ready to read, so that the read that follows can report it. A
// failed poll counts as not ready.
bool readyNow(int descriptor, bool forWriting) {
  pollfd p{descriptor, static_cast<short>(forWriting ? POLLOUT : POLLIN), 0};
  return poll(&p, 1, 0) > 0 && (p.revents & (forWriting ? POLLOUT : (POLLIN | POLLHUP | POLLERR))) != 0;
}

}  // namespace serialdev
