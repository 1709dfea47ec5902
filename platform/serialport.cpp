// The serial layer over termios and the port object above it: opening a
// port by its display name or path, settings to and from the settings
// record, reads, timed writes and the parameter text.

#include "platform/serialport.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/locale.h"
#include "platform/qfile.h"
#include "platform/userbreak.h"

namespace {

// Platform codes of the serial layer.
constexpr int32_t kXParam = -50;
constexpr int32_t kXNoPath = -37;
constexpr int32_t kXIoError = -36;
constexpr int32_t kXPermission = -54;
constexpr int32_t kXUnsupported = -909;
constexpr int32_t kXOpenOther = -23;
constexpr int32_t kXBadDescriptor = -1307;
constexpr int32_t kXCloseOther = -24;
// This code is positive while the others are negative, so a caller has to test for a result other
// than 0, not for one below 0.
constexpr int32_t kXBadAddress = 1;
constexpr int32_t kXTransferOther = -19;
constexpr int32_t kXNoDescriptor = -21;
constexpr int32_t kXAttributes = -18;
constexpr int32_t kXBadSpeed = -12;
constexpr int32_t kXBadByteSize = -11;
constexpr int32_t kXBadParity = -13;
constexpr int32_t kXBadStopBits = -14;

constexpr int kSettleMs = 50;
constexpr uchar kXon = 17, kXoff = 19, kEof = 4;
constexpr int32_t kTicksPerSecond = 60;
constexpr int32_t kPrintUnitsPerInch = 25400;
// The items are, in order, speed, parity, data bits, stop bits, flow control, characters an inch,
// lines an inch and time-out.
constexpr int kMostItems = 8;

// Pairs a speed in bits a second with its termios constant, because a B constant is a code and
// need not equal the number in its name.
struct speed {
  uint32_t bits;
  speed_t code;
};
// Searched by code when settings are read and by bits when they are set, so a new speed needs one
// entry here to work in both directions.
constexpr speed kSpeeds[] = {{110, B110},     {300, B300},     {600, B600},     {1200, B1200},
                             {2400, B2400},   {4800, B4800},   {9600, B9600},   {19200, B19200},
                             {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400}};

// The speeds a parameter text names by their first two digits.
struct speeditem {
  const char* code;
  uint32_t bits;
};
constexpr speeditem kSpeedItems[] = {{"30", 300},   {"60", 600},   {"12", 1200}, {"18", 1800},
                                     {"24", 2400},  {"36", 3600},  {"48", 4800}, {"72", 7200},
                                     {"96", 9600},  {"19", 19200}, {"57", 57600}};

// Waits 50 ms (50 * 1000000 ns) after an open or a change of settings. A signal can end the pause
// early, as nanosleep is not called again for the rest.
void settle() {
  const timespec pause{0, kSettleMs * 1000000L};
  nanosleep(&pause, nullptr);
}

// EINVAL shares the answer of EBADF: read and write also give it for a descriptor that is not fit
// for the transfer.
int32_t transfererror(int err) {
  switch (err) {
    case EIO: return kXIoError;
    case EBADF:
    case EINVAL: return kXBadDescriptor;
    case EFAULT: return kXBadAddress;
    default: return kXTransferOther;
  }
}

// A number item (0 to 255) of a parameter text; false when it is none.
bool numberitem(std::string_view item, int32_t& out) {
  size_t i = 0;
  while (i < item.size() && item[i] == ' ') ++i;
  size_t end = item.size();
  while (end > i && item[end - 1] == ' ') --end;
  // An item of spaces only is no number. An item with no characters at all is skipped by
  // printitems before it gets here.
  if (i == end) return false;
  int32_t n = 0;
  for (size_t k = i; k < end; ++k) {
    if (item[k] < '0' || item[k] > '9') return false;
    n = n * 10 + (item[k] - '0');
    // Checking after each digit keeps n at 2559 at most (255 * 10 + 9), so a long run of digits
    // cannot overflow it.
    if (n > 255) return false;
  }
  out = n;
  return true;
}

// Cuts the text at its commas and keeps empty items, so positions hold: "96,,7" gives "96", "" and
// "7". An empty text gives one empty item, which is why setportparms can read items[0] unasked.
// The views point into text, which must outlive them. Whatever follows the eighth item is dropped.
std::vector<std::string_view> splititems(std::string_view text) {
  std::vector<std::string_view> items;
  size_t start = 0;
  while (static_cast<int>(items.size()) < kMostItems) {
    const size_t comma = text.find(',', start);
    items.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return items;
}

// Items 6 to 8 (characters and lines an inch, time-out) from items[first].
int16_t printitems(const std::vector<std::string_view>& items, size_t first, portprintsettings& print,
                   int16_t& timeout) {
  // Items are stored as they are read, so an error in a later one leaves the earlier ones already
  // changed in print. An empty item keeps the value it had.
  for (size_t k = first; k < items.size() && k < first + 3; ++k) {
    if (items[k].empty()) continue;
    int32_t n = 0;
    if (!numberitem(items[k], n)) return kErrPortParmText;
    switch (k - first) {
      // A width for n characters an inch, rounded down: 12 gives 25400 / 12 = 2116. Zero stands
      // for 10 and gives 2540, which also keeps the division from failing.
      case 0: print.charwidth = kPrintUnitsPerInch / (n == 0 ? 10 : n); break;
      // Zero stands for 6 lines an inch here, giving 25400 / 6 = 4233.
      case 1: print.lineheight = kPrintUnitsPerInch / (n == 0 ? 6 : n); break;
      default:
        // The time-out goes to two places: the print settings and the port's own limit, which
        // setportparms passes in as mTimeoutSecs.
        print.timeout = n;
        timeout = static_cast<int16_t>(n);
        break;
    }
  }
  return 0;
}

}  // namespace

namespace dcb {
// The record is an array of bytes, so its fields are copied with memcpy, which works at any offset
// whatever the alignment. The value is in the machine's byte order, and at must leave four bytes
// inside the record.
uint32_t get32(const tagDCB& d, int at) {
  uint32_t v = 0;
  std::memcpy(&v, d.bytes + at, sizeof v);
  return v;
}
void set32(tagDCB& d, int at, uint32_t v) { std::memcpy(d.bytes + at, &v, sizeof v); }
uint16_t get16(const tagDCB& d, int at) {
  uint16_t v = 0;
  std::memcpy(&v, d.bytes + at, sizeof v);
  return v;
}
void set16(tagDCB& d, int at, uint16_t v) { std::memcpy(d.bytes + at, &v, sizeof v); }
}  // namespace dcb

// ------------------------------------------------------------ serial layer

int32_t XOpenPort(const char* devicePath, int* descriptor, int32_t mode) {
  // The descriptor is written only on success; on any error the caller's variable keeps its value.
  if (devicePath == nullptr || descriptor == nullptr) return kXParam;
  int flags = O_RDONLY;
  // Modes 1 to 4 open without blocking, so a transfer answers at once with the would-block flag.
  // Any other mode is read-only and blocking.
  switch (mode) {
    case 1: flags = O_RDONLY | O_NONBLOCK; break;
    case 2: flags = O_WRONLY | O_NONBLOCK; break;
    case 3:
    case 4: flags = O_RDWR | O_NONBLOCK; break;
    default: break;
  }
  // O_NOCTTY keeps a terminal line from becoming the controlling terminal of the process, where a
  // break on the line could send it signals. O_CLOEXEC keeps the descriptor out of programs it
  // starts.
  const int fd = ::open(devicePath, flags | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    switch (errno) {
      case ENOENT:
      case ENOTDIR:
      case EISDIR:
      case ENAMETOOLONG: return kXNoPath;
      case EIO: return kXIoError;
      case EACCES:
      case EPERM: return kXPermission;
      case EOPNOTSUPP: return kXUnsupported;
      default: return kXOpenOther;
    }
  }
  // Mode 4 is mode 3 with a shared lock. Several holders of shared locks can coexist, but an
  // exclusive lock held elsewhere makes the open fail at once, because LOCK_NB does not wait.
  if (mode == 4 && ::flock(fd, LOCK_SH | LOCK_NB) != 0) {
    ::close(fd);
    return kXOpenOther;
  }
  *descriptor = fd;
  settle();
  return 0;
}

int32_t XClosePort(int descriptor) {
  // Output still queued is sent before the close, so this call can wait as long as the line takes
  // to accept it.
  tcdrain(descriptor);
  if (::close(descriptor) != 0) return errno == EBADF ? kXBadDescriptor : kXCloseOther;
  return 0;
}

namespace {

// One read or write of a port, retried when a signal cut it short. A port
// with nothing to give or no room to take answers a count of 0 with the
// would-block flag set, not an error.
template <typename Transfer>
int32_t porttransfer(Transfer transfer, int32_t* count, uchar* wouldBlock) {
  // On entry count holds the bytes wanted and on return the bytes moved, which may be fewer. After
  // an error it still holds the request, so it must not be read as a result.
  if (wouldBlock) *wouldBlock = 0;
  for (;;) {
    const ssize_t n = transfer(static_cast<size_t>(*count));
    if (n >= 0) {
      *count = static_cast<int32_t>(n);
      return 0;
    }
    // Nothing was moved and count has not been overwritten, so the same request can be made again.
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      *count = 0;
      if (wouldBlock) *wouldBlock = 1;
      return 0;
    }
    return transfererror(errno);
  }
}

}  // namespace

int32_t XReadFromPort(int descriptor, uchar* buffer, int32_t* count, uchar* wouldBlock) {
  if (buffer == nullptr || count == nullptr) return kXParam;
  // A pseudo-terminal whose other side has gone reads as an I/O error;
  // to the reader it is a line with nothing waiting.
  return porttransfer([&](size_t n) { return ::read(descriptor, buffer, n); }, count, wouldBlock);
}

// A short write is a success: the caller compares the returned count with what it asked for and
// sends the rest, as qport::write does.
int32_t XWriteToPort(int descriptor, const uchar* data, int32_t* count, uchar* wouldBlock) {
  if (data == nullptr || count == nullptr) return kXParam;
  return porttransfer([&](size_t n) { return ::write(descriptor, data, n); }, count, wouldBlock);
}

// Fills the record from the termios settings. Some fields are written only when there is something
// to say, so the record should be initialised by the caller: a speed that is not in kSpeeds leaves
// the speed field as it came in.
void termiostodcb(const termios& t, tagDCB& d) {
  const speed_t in = cfgetispeed(&t);
  for (const speed& s : kSpeeds)
    if (s.code == in) dcb::set32(d, dcb::kBaudRate, s.bits);
  switch (t.c_cflag & CSIZE) {
    case CS5: d.bytes[dcb::kByteSize] = 5; break;
    case CS6: d.bytes[dcb::kByteSize] = 6; break;
    case CS7: d.bytes[dcb::kByteSize] = 7; break;
    default: d.bytes[dcb::kByteSize] = 8; break;
  }
  // PARODD counts even without PARENB: only when both are clear does the record say no parity.
  if (!(t.c_cflag & PARENB) && !(t.c_cflag & PARODD))
    d.bytes[dcb::kParity] = dcb::kNoParity;
  else
    d.bytes[dcb::kParity] = (t.c_cflag & PARODD) ? dcb::kOddParity : dcb::kEvenParity;
  dcb::set32(d, dcb::kParityCheck, (t.c_iflag & INPCK) ? 1 : 0);
  d.bytes[dcb::kStopBits] = (t.c_cflag & CSTOPB) ? dcb::kTwoStopBits : dcb::kOneStopBit;
  dcb::set32(d, dcb::kNull, 0);
  dcb::set32(d, dcb::kBinary, 1);
  // Linux has one hardware flow control for both directions (CRTSCTS):
  // CTS on output and RTS on input; DSR and DTR flow control it has none.
  dcb::set32(d, dcb::kOutxCtsFlow, (t.c_cflag & CRTSCTS) ? 1 : 0);
  dcb::set32(d, dcb::kOutxDsrFlow, 0);
  dcb::set32(d, dcb::kRtsControl, (t.c_cflag & CRTSCTS) ? 1 : 0);
  dcb::set32(d, dcb::kDtrControl, 0);
  dcb::set32(d, dcb::kOutX, (t.c_iflag & IXON) ? 1 : 0);
  dcb::set32(d, dcb::kInX, (t.c_iflag & IXOFF) ? 1 : 0);
  // A zero control character means the function is switched off, so the record then keeps the
  // character it already had. The same holds for the three below.
  if (t.c_cc[VSTART]) d.bytes[dcb::kXonChar] = t.c_cc[VSTART];
  if (t.c_cc[VSTOP]) d.bytes[dcb::kXoffChar] = t.c_cc[VSTOP];
  if (t.c_cc[VEOF]) d.bytes[dcb::kEofChar] = t.c_cc[VEOF];
  if (t.c_cc[VINTR]) d.bytes[dcb::kEvtChar] = t.c_cc[VINTR];
  dcb::set16(d, dcb::kXonLim, 10);
  dcb::set16(d, dcb::kXoffLim, 10);
}

int32_t XGetCommState(int descriptor, tagDCB* settings) {
  // Descriptor 0 counts as no port. A closed qport passes -1, which gets past this test and fails
  // in tcgetattr.
  if (descriptor == 0) return kXNoDescriptor;
  if (settings == nullptr) return kXParam;
  termios t{};
  if (tcgetattr(descriptor, &t) != 0) return kXAttributes;
  termiostodcb(t, *settings);
  return 0;
}

// Writes the record's settings over t, which should hold the port's current ones, since flags not
// named here stay as they are. An error returns with t half changed, so t may be applied only when
// the answer is 0.
int32_t dcbtotermios(const tagDCB& d, termios& t) {
  // A raw line: bytes pass as they come.
  t.c_iflag |= IGNBRK;
  // Software flow control is cleared here with the other input processing, and comes back further
  // down only if the record asks for it.
  t.c_iflag &= static_cast<tcflag_t>(~(BRKINT | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY));
  t.c_oflag &= static_cast<tcflag_t>(~OPOST);
  // CLOCAL makes the line ignore the modem status lines, and CREAD turns the receiver on. HUPCL
  // goes, so the last close does not drop the modem lines.
  t.c_cflag |= CREAD | CLOCAL;
  t.c_cflag &= static_cast<tcflag_t>(~(HUPCL | CRTSCTS));
  t.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN | NOFLSH));
  t.c_lflag |= NOFLSH;
  for (cc_t& c : t.c_cc) c = 0;
  t.c_cc[VEOF] = kEof;
  // With both at 0 a read gives what is waiting and does not wait for more. This also wipes a
  // time-out set through XSetTimeout, so that call has to come after XSetCommState.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  const uint32_t bits = dcb::get32(d, dcb::kBaudRate);
  bool known = false;
  for (const speed& s : kSpeeds)
    if (s.bits == bits) {
      cfsetispeed(&t, s.code);
      cfsetospeed(&t, s.code);
      known = true;
    }
  if (!known) return kXBadSpeed;
  // The size bits form one field, not separate flags, so the old size must be cleared before the
  // new one is put in.
  t.c_cflag &= static_cast<tcflag_t>(~CSIZE);
  switch (d.bytes[dcb::kByteSize]) {
    case 5: t.c_cflag |= CS5; break;
    case 6: t.c_cflag |= CS6; break;
    case 7: t.c_cflag |= CS7; break;
    case 8: t.c_cflag |= CS8; break;
    default: return kXBadByteSize;
  }
  switch (d.bytes[dcb::kParity]) {
    case dcb::kNoParity: t.c_cflag &= static_cast<tcflag_t>(~(PARENB | PARODD)); break;
    case dcb::kOddParity: t.c_cflag |= PARENB | PARODD; break;
    case dcb::kEvenParity:
      t.c_cflag |= PARENB;
      t.c_cflag &= static_cast<tcflag_t>(~PARODD);
      break;
    default: return kXBadParity;
  }
  // Parity checking on input is separate from parity generation above: a record can ask for no
  // parity and still set this flag, as the defaults in setportparms do.
  if (dcb::get32(d, dcb::kParityCheck))
    t.c_iflag |= INPCK;
  else
    t.c_iflag &= static_cast<tcflag_t>(~INPCK);
  switch (d.bytes[dcb::kStopBits]) {
    case dcb::kOneStopBit: t.c_cflag &= static_cast<tcflag_t>(~CSTOPB); break;
    case dcb::kTwoStopBits: t.c_cflag |= CSTOPB; break;
    default: return kXBadStopBits;
  }
  const uint32_t rts = dcb::get32(d, dcb::kRtsControl), dtr = dcb::get32(d, dcb::kDtrControl);
  // Any request for hardware flow control, whichever lines it names, becomes the one flag Linux
  // offers. To switch it off, all four fields must therefore be off: a record with CTS at 0 but
  // RTS still at 1 sets CRTSCTS again.
  if (dcb::get32(d, dcb::kOutxCtsFlow) || dcb::get32(d, dcb::kOutxDsrFlow) || (rts >= 1 && rts <= 3) ||
      dtr == 1 || dtr == 2)
    t.c_cflag |= CRTSCTS;
  if (dcb::get32(d, dcb::kOutX)) t.c_iflag |= IXON;
  if (dcb::get32(d, dcb::kInX)) t.c_iflag |= IXOFF;
  // A zero character in the record means not given: the entry then keeps what the reset above put
  // there, 4 for VEOF and 0 for the others.
  if (d.bytes[dcb::kXonChar]) t.c_cc[VSTART] = d.bytes[dcb::kXonChar];
  if (d.bytes[dcb::kXoffChar]) t.c_cc[VSTOP] = d.bytes[dcb::kXoffChar];
  if (d.bytes[dcb::kEofChar]) t.c_cc[VEOF] = d.bytes[dcb::kEofChar];
  if (d.bytes[dcb::kEvtChar]) t.c_cc[VINTR] = d.bytes[dcb::kEvtChar];
  return 0;
}

namespace {
// The device numbers of the far ends of pseudo-terminal pairs.
constexpr unsigned kFirstPtyMajor = 136, kLastPtyMajor = 143;

bool ispseudoterminal(int descriptor) {
  struct stat st {};
  // st_rdev names a device only for a device file, so the kind of file is tested before the major
  // number is taken.
  if (::fstat(descriptor, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  const unsigned m = major(st.st_rdev);
  return m >= kFirstPtyMajor && m <= kLastPtyMajor;
}

// A pseudo-terminal has no line: it keeps neither parity nor a character
// size other than 8 bits, and the C library then says the settings were
// refused when they were all that was to change (so the same settings
// succeed on one open and fail on the next). Whether all the rest of what
// was asked holds.
bool keptbutline(int descriptor, const termios& asked) {
  termios now{};
  if (tcgetattr(descriptor, &now) != 0) return false;
  constexpr tcflag_t kLine = CSIZE | PARENB;
  // If 7 bits with even parity was asked and the device stayed at 8 bits without parity, the
  // masked flags are equal and the settings count as kept. A difference in stop bits, flow control
  // or speed still fails. The control characters are not compared.
  return (now.c_cflag & ~kLine) == (asked.c_cflag & ~kLine) && now.c_iflag == asked.c_iflag &&
         now.c_oflag == asked.c_oflag && now.c_lflag == asked.c_lflag &&
         cfgetospeed(&now) == cfgetospeed(&asked) && cfgetispeed(&now) == cfgetispeed(&asked);
}
}  // namespace

int32_t XSetCommState(int descriptor, const tagDCB* settings) {
  if (descriptor == 0) return kXNoDescriptor;
  if (settings == nullptr) return kXParam;
  termios t{};
  // Starting from the current settings carries over whatever the record has no field for.
  if (tcgetattr(descriptor, &t) != 0) return kXAttributes;
  if (const int32_t err = dcbtotermios(*settings, t)) return err;
  // TCSADRAIN lets output already written leave under the old settings before the new ones take
  // effect.
  if (tcsetattr(descriptor, TCSADRAIN, &t) != 0) {
    // Saved first, because the calls made by the two checks below can overwrite errno.
    const int e = errno;
    if (e != EINVAL || !ispseudoterminal(descriptor) || !keptbutline(descriptor, t)) return kXAttributes;
  }
  settle();
  return 0;
}

int32_t XGetTimeout(int descriptor, int32_t* tenths) {
  if (descriptor == 0) return kXNoDescriptor;
  if (tenths == nullptr) return kXParam;
  termios t{};
  if (tcgetattr(descriptor, &t) != 0) return kXAttributes;
  *tenths = t.c_cc[VTIME];
  return 0;
}

// Sets how long a read waits for its first byte, in tenths of a second. VTIME is a single byte, so
// the value must lie between 0 and 255 (25.5 seconds).
int32_t XSetTimeout(int descriptor, const int32_t* tenths) {
  if (descriptor == 0) return kXNoDescriptor;
  if (tenths == nullptr) return kXParam;
  termios t{};
  if (tcgetattr(descriptor, &t) != 0) return kXAttributes;
  // With VMIN at 0, VTIME limits the whole read. With VMIN above 0 it would only time the gap
  // between bytes, and a silent line could hold a read forever.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = static_cast<cc_t>(*tenths);
  if (tcsetattr(descriptor, TCSADRAIN, &t) != 0) return kXAttributes;
  settle();
  return 0;
}

// ------------------------------------------------------------- the port

qport::~qport() { close(); }

// Finds the device path by an exact match of the display name and opens it. A port already open is
// closed first, even if the new name then turns out to be bad.
int16_t qport::openport(std::string_view displayName) {
  close();
  if (displayName.size() < 2) return kErrPortName;
  int32_t number = 0;
  // The number is made of all digits before the first bracket, or of the whole name if it has
  // none: "COM12 (USB2)" gives 12, not 122.
  for (char c : displayName.substr(0, displayName.find('('))) {
    if (c >= '0' && c <= '9') number = number * 10 + (c - '0');
  }
  // The machine's ports are numbered from 3, after the two standard names.
  if (qfile::findFirstPort() != 0) return kErrPortOpen;
  std::string name, device;
  int32_t n = 3;
  while (qfile::findNextPort(name, n, &device) == 0) {
    if (name == displayName) {
      qfile::endFindPort();
      return openpath(device, number);
    }
  }
  return kErrPortOpen;
}

// Mode 3 opens for reading and writing without a lock and without blocking, which the loops in
// readexact and write rely on to test for a break between transfers. The members are set only
// after the open succeeds, so a failure leaves the port closed.
int16_t qport::openpath(const std::string& devicePath, int32_t number) {
  close();
  int fd = -1;
  if (XOpenPort(devicePath.c_str(), &fd, 3) != 0) return kErrPortOpen;
  mFd = fd;
  mNumber = number;
  mPath = devicePath;
  mTimeStart = TickCount();
  return 0;
}

// Can be called at any time and more than once; mFd below 0 marks a closed port. The result of the
// close is dropped, and the number and time-out stay as they were.
void qport::close() {
  if (mFd < 0) return;
  XClosePort(mFd);
  mFd = -1;
  mPath.clear();
}

// Reads once and does not wait for len bytes. Success with got at 0 means nothing was waiting.
// Only bytes that arrive restart the clock of hastimedout.
int16_t qport::readsome(uchar* buffer, int32_t len, int32_t& got) {
  got = 0;
  if (mFd < 0) return kErrPortNotOpenFile;
  int32_t n = len;
  uchar blocked = 0;
  if (XReadFromPort(mFd, buffer, &n, &blocked) != 0) return kErrPortRead;
  got = n;
  if (got > 0) mTimeStart = TickCount();
  return 0;
}

// Collects pieces until len bytes are in, an error occurs or the user breaks. The time-out is not
// looked at here. After a break or an error the buffer may be partly filled, and the caller is not
// told how far.
int16_t qport::readexact(uchar* buffer, int32_t len, uchar breakAllowed) {
  int32_t done = 0;
  while (done < len) {
    int32_t got = 0;
    if (const int16_t err = readsome(buffer + done, len - done, got)) return err;
    done += got;
    if (done < len) {
      if (testesc(breakAllowed, 0)) return kPortBreak;
      // Sleeps 1 ms only when nothing came, so a busy line is read at full speed and a silent one
      // does not use up the processor.
      if (got == 0) {
        const timespec pause{0, 1000000L};
        nanosleep(&pause, nullptr);
      }
    }
  }
  return 0;
}

int16_t qport::write(const uchar* data, int32_t len, uchar breakAllowed) {
  if (mFd < 0) return kErrPortNotOpenFile;
  int32_t done = 0;
  // The clock starts here and again after each piece that is accepted, so the time-out measures
  // how long the line has taken nothing, not the length of the whole write.
  mTimeStart = TickCount();
  while (done < len) {
    int32_t n = len - done;
    uchar blocked = 0;
    if (XWriteToPort(mFd, data + done, &n, &blocked) != 0) return kErrPortWrite;
    done += n;
    // Leaves before the break test, so data that has gone out in full is not reported as broken
    // off.
    if (done >= len) break;
    if (testesc(breakAllowed, 0)) return kPortBreak;
    if (n > 0) {
      mTimeStart = TickCount();
    } else {
      if (hastimedout()) return kErrPortWrite;
      const timespec pause{0, 1000000L};
      nanosleep(&pause, nullptr);
    }
  }
  return 0;
}

// Null only restarts the clock and keeps the limit; a value does both.
void qport::settimeout(const int16_t* seconds) {
  mTimeStart = TickCount();
  if (seconds) mTimeoutSecs = *seconds;
}

bool qport::hastimedout() const {
  // A limit of 0 means no time-out. The comparison is strict: with 5 seconds the limit is 5 * 60 =
  // 300 ticks, and the time is up at 301.
  return mTimeoutSecs != 0 &&
         TickCount() - mTimeStart > static_cast<uint32_t>(mTimeoutSecs) * static_cast<uint32_t>(kTicksPerSecond);
}

void qport::discardinput() {
  // Drops bytes received but not yet read; output waiting to be sent is untouched.
  if (mFd >= 0) tcflush(mFd, TCIFLUSH);
}

int16_t qport::getcommstate(tagDCB& settings) const {
  return XGetCommState(mFd, &settings) == 0 ? 0 : kErrPortWrite;
}

int16_t qport::setcommstate(const tagDCB& settings) {
  return XSetCommState(mFd, &settings) == 0 ? 0 : kErrPortWrite;
}

// Reduces an item to its first two visible characters in capitals, so "9600" and " 96" both give
// "96", and "e" gives "E". A longer word does not match a one-letter code: "even" gives "EV",
// which setportparms refuses as a parity.
std::string portitemcode(std::string_view item) {
  std::string code;
  for (char c : item) {
    // The cast matters where char is signed: bytes from 128 up would be negative and be skipped
    // like spaces.
    if (static_cast<uchar>(c) < 33) continue;
    code += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (code.size() == 2) break;
  }
  return code;
}

// Builds the settings in layers: the port's current ones, then the defaults unless useCurrent is
// set, then the items of text. For example "96,E,7,1,X,12,6,30" gives 9600 bits a second, even
// parity, 7 data bits, 1 stop bit, software flow control, a width of 2116, a line height of 4233
// and a time-out of 30. The port changes only at the end, but print and the time-out may already
// have changed when an error is returned.
int16_t qport::setportparms(bool useCurrent, std::string_view text, const tagDCB* profile,
                            portprintsettings& print) {
  if (mFd < 0) return kErrPortNotOpenFile;
  tagDCB d{};
  if (getcommstate(d) != 0) return kErrPortWrite;
  if (!useCurrent) {
    dcb::set32(d, dcb::kBaudRate, 9600);
    d.bytes[dcb::kByteSize] = 8;
    d.bytes[dcb::kParity] = dcb::kNoParity;
    dcb::set32(d, dcb::kParityCheck, 1);
    d.bytes[dcb::kStopBits] = dcb::kOneStopBit;
  }
  if (!text.empty()) {
    // A leading port name ends at a colon from the second character on.
    const size_t colon = text.find(':');
    if (colon != std::string_view::npos && colon >= 1) text = text.substr(colon + 1);
    const std::vector<std::string_view> items = splititems(text);
    const std::string first = portitemcode(items[0]);
    // An empty first item keeps the speed set so far; it does not count as a profile name.
    bool speedknown = first.empty();
    for (const speeditem& s : kSpeedItems)
      if (first == s.code) {
        dcb::set32(d, dcb::kBaudRate, s.bits);
        speedknown = true;
      }
    if (!speedknown) {
      // A profile by name: its record, with the print items of the rest.
      if (profile == nullptr) return kErrPortParmText;
      const size_t comma = text.find(',');
      const std::vector<std::string_view> rest =
          comma == std::string_view::npos ? std::vector<std::string_view>{} : splititems(text.substr(comma + 1));
      // After a profile name the print items follow directly, so they start at index 0 of the
      // rest: "NAME,12,6,30". The profile's record is then applied as it stands, without the flow
      // control characters set at the end of this method.
      if (const int16_t err = printitems(rest, 0, print, mTimeoutSecs)) return err;
      return setcommstate(*profile);
    }
    if (items.size() > 1) {
      // A parity item that is present but empty keeps the parity and turns checking on; only "N"
      // turns it off.
      dcb::set32(d, dcb::kParityCheck, 1);
      const std::string p = portitemcode(items[1]);
      if (p == "N") {
        d.bytes[dcb::kParity] = dcb::kNoParity;
        dcb::set32(d, dcb::kParityCheck, 0);
      } else if (p == "O") {
        d.bytes[dcb::kParity] = dcb::kOddParity;
      } else if (p == "E") {
        d.bytes[dcb::kParity] = dcb::kEvenParity;
      } else if (!p.empty()) {
        return kErrPortParmText;
      }
    }
    if (items.size() > 2) {
      const std::string b = portitemcode(items[2]);
      if (b == "8" || b == "7")
        d.bytes[dcb::kByteSize] = static_cast<uchar>(b[0] - '0');
      else if (!b.empty())
        return kErrPortParmText;
    }
    if (items.size() > 3) {
      const std::string s = portitemcode(items[3]);
      if (s == "1")
        d.bytes[dcb::kStopBits] = dcb::kOneStopBit;
      else if (s == "2")
        d.bytes[dcb::kStopBits] = dcb::kTwoStopBits;
      else if (!s.empty())
        return kErrPortParmText;
    }
    if (items.size() > 4) {
      // Once this item is present, both kinds of flow control are set anew: "H" turns on hardware,
      // "X" software, and anything else, even an empty item, turns both off.
      const std::string h = portitemcode(items[4]);
      const bool hard = h == "H", soft = h == "X";
      dcb::set32(d, dcb::kOutxCtsFlow, hard ? 1 : 0);
      dcb::set32(d, dcb::kDtrControl, hard ? 1 : 0);
      dcb::set32(d, dcb::kOutxDsrFlow, 0);
      // Has to be cleared explicitly: a port that used hardware flow control reports RTS as 1, and
      // that alone would make dcbtotermios turn it on again.
      dcb::set32(d, dcb::kRtsControl, 0);
      dcb::set32(d, dcb::kOutX, soft ? 1 : 0);
      dcb::set32(d, dcb::kInX, soft ? 1 : 0);
    }
    if (const int16_t err = printitems(items, 5, print, mTimeoutSecs)) return err;
  }
  // Set even when software flow control is off.
  d.bytes[dcb::kXonChar] = kXon;
  d.bytes[dcb::kXoffChar] = kXoff;
  return setcommstate(d);
}
