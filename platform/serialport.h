#pragma once
// An open serial port over a POSIX terminal device: the settings record
// the rest of the program speaks (tagDCB), the serial layer under it
// (the X* functions, over termios) and the port object (qport) with its
// reads, timed writes, time-out and parameter text.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/types.h"

struct termios;

// The settings record of a serial port: 80 bytes, the fields of the other
// platforms' device-control block in their order, each flag widened to 32
// bits, numbers in this machine's byte order.
struct tagDCB {
  uchar bytes[80];
};
static_assert(sizeof(tagDCB) == 80, "the settings record is 80 bytes");

// Byte offsets of the fields of tagDCB.
namespace dcb {
enum : int {
  kBaudRate = 4,
  kBinary = 8,
  kParityCheck = 12,
  kOutxCtsFlow = 16,
  kOutxDsrFlow = 20,
  kDtrControl = 24,
  kOutX = 36,
  kInX = 40,
  kNull = 48,
  kRtsControl = 52,
  kXonLim = 66,
  kXoffLim = 68,
  kByteSize = 70,
  kParity = 71,
  kStopBits = 72,
  kXonChar = 73,
  kXoffChar = 74,
  kEofChar = 76,
  kEvtChar = 77,
};
uint32_t get32(const tagDCB& d, int at);
void set32(tagDCB& d, int at, uint32_t v);
uint16_t get16(const tagDCB& d, int at);
void set16(tagDCB& d, int at, uint16_t v);
// Parity values.
inline constexpr uchar kNoParity = 0, kOddParity = 1, kEvenParity = 2;
// Stop bit values.
inline constexpr uchar kOneStopBit = 0, kTwoStopBits = 2;
}  // namespace dcb

// --- the serial layer: results are the platform's codes, 0 success ---
// Modes: 1 read-only, 2 write-only, 3 read and write, 4 read and write
// under a shared lock; all of these open without blocking.
int32_t XOpenPort(const char* devicePath, int* descriptor, int32_t mode);
int32_t XClosePort(int descriptor);
// One transfer of up to *count bytes without waiting: *count becomes the
// bytes moved; wouldBlock is set when nothing could move.
int32_t XReadFromPort(int descriptor, uchar* buffer, int32_t* count, uchar* wouldBlock);
int32_t XWriteToPort(int descriptor, const uchar* data, int32_t* count, uchar* wouldBlock);
int32_t XGetCommState(int descriptor, tagDCB* settings);
// The settings record from terminal attributes, and raw attributes from a
// record (0, or the code XSetCommState gives for a setting it refuses).
void termiostodcb(const termios& t, tagDCB& d);
int32_t dcbtotermios(const tagDCB& d, termios& t);
int32_t XSetCommState(int descriptor, const tagDCB* settings);
// The terminal's read time-out in tenths of a second.
int32_t XGetTimeout(int descriptor, int32_t* tenths);
int32_t XSetTimeout(int descriptor, const int32_t* tenths);

// Codes of the port object.
inline constexpr int16_t kErrPortName = 1201;
inline constexpr int16_t kErrPortNotOpenFile = 1202;
inline constexpr int16_t kErrPortOpen = 1218;
inline constexpr int16_t kErrPortRead = 1219;
inline constexpr int16_t kErrPortWrite = 1220;
inline constexpr int16_t kErrPortParmText = 1221;
inline constexpr int16_t kPortBreak = 3;

// What a parameter text says for text printed to the port, beside the
// port's own settings: the character width and line height in print units
// (25,400 an inch; 0 when the text left them) and the time-out in seconds
// (-1 when the text left it).
struct portprintsettings {
  int32_t charwidth = 0;
  int32_t lineheight = 0;
  int32_t timeout = -1;
};

class qport {
 public:
  qport() = default;
  ~qport();
  qport(const qport&) = delete;
  qport& operator=(const qport&) = delete;

  // Opens the port of a display name ("3 (ttyUSB0)"), found among the
  // machine's ports: 0, 1201 for a name too short, 1218 when no port has
  // that name or it does not open.
  int16_t openport(std::string_view displayName);
  // Opens a terminal device by its path (read and write, not blocking):
  // 0 or 1218.
  int16_t openpath(const std::string& devicePath, int32_t number = 0);
  void close();
  bool isopen() const { return mFd >= 0; }
  int32_t number() const { return mNumber; }
  int descriptor() const { return mFd; }
  const std::string& path() const { return mPath; }

  // One read of what is waiting, up to len bytes (got 0 when nothing
  // was): 0 or 1219. Data restarts the time-out.
  int16_t readsome(uchar* buffer, int32_t len, int32_t& got);
  // Reads exactly len bytes, waiting as long as it takes; the user may
  // break off (3). 0, 3 or 1219.
  int16_t readexact(uchar* buffer, int32_t len, uchar breakAllowed);
  // Writes len bytes; while the port takes nothing for longer than the
  // time-out, the write stops with 1220; 3 on a user break.
  int16_t write(const uchar* data, int32_t len, uchar breakAllowed);
  // Restarts the time-out clock; seconds (when given) becomes the time-out
  // (0: none).
  void settimeout(const int16_t* seconds);
  bool hastimedout() const;
  int16_t timeoutseconds() const { return mTimeoutSecs; }
  // Drops what the port holds unread.
  void discardinput();

  int16_t getcommstate(tagDCB& settings) const;
  // 0 or 1220.
  int16_t setcommstate(const tagDCB& settings);
  // Applies a parameter text ("9600,N,8,1,X" and on: speed, parity, data
  // bits, stop bits, handshake, characters and lines an inch, time-out);
  // from the defaults (9,600 bits, 8 data bits, no parity, one stop bit)
  // unless useCurrent. A first item that is no speed names a profile: its
  // record (null: none loaded, 1221) is applied with the last three items
  // of the rest. 0, 1202 when not open, 1220 when the port refuses, 1221
  // for a bad item (items read before it are kept in print).
  int16_t setportparms(bool useCurrent, std::string_view text, const tagDCB* profile, portprintsettings& print);

 private:
  int mFd = -1;
  int32_t mNumber = 0;
  std::string mPath;
  uint32_t mTimeStart = 0;
  int16_t mTimeoutSecs = 0;
};

// The 2-character code of a parameter item: its first two characters of
// code 33 and above, upper-cased.
std::string portitemcode(std::string_view item);
