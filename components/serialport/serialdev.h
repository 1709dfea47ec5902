#pragma once
// The serial port component's device functions: the settings record in
// the form of a device-control block mapped onto termios, open, close, read
// and write on a non-blocking descriptor with the codes the port objects
// test, the serial devices of the machine from sysfs, and the descriptor
// sets and zero-timeout poll the port objects use. 0 is success.

#include <cstddef>
#include <cstdint>

// The settings record: every flag a 32-bit word, in this order.
struct tagDCB {
  uint32_t DCBlength = sizeof(tagDCB);
  uint32_t BaudRate = 0;
  uint32_t fBinary = 0;
  uint32_t fParity = 0;
  uint32_t fOutxCtsFlow = 0;
  uint32_t fOutxDsrFlow = 0;
  uint32_t fDtrControl = 0;
  uint32_t fDsrSensitivity = 0;
  uint32_t fTXContinueOnXoff = 0;
  uint32_t fOutX = 0;
  uint32_t fInX = 0;
  uint32_t fErrorChar = 0;
  uint32_t fNull = 0;
  uint32_t fRtsControl = 0;
  uint32_t fAbortOnError = 0;
  uint32_t fDummy2 = 0;
  uint16_t wReserved = 0;
  uint16_t XonLim = 0;
  uint16_t XoffLim = 0;
  uint8_t ByteSize = 0;
  uint8_t Parity = 0;
  uint8_t StopBits = 0;
  uint8_t XonChar = 0;
  uint8_t XoffChar = 0;
  uint8_t ErrorChar = 0;
  uint8_t EofChar = 0;
  uint8_t EvtChar = 0;
  uint16_t wReserved1 = 0;
};

namespace serialdev {

// Codes of the device functions.
enum : int32_t {
  kErrNoDescriptor = -21, kErrTerminal = -18, kErrBaud = -12, kErrByteSize = -11, kErrParity = -13,
  kErrStopBits = -14, kErrParam = -50, kErrNotFound = -37, kErrIO = -36, kErrPermission = -54,
  kErrNotSupported = -909, kErrOpen = -23, kErrBadDescriptor = -1307, kErrClose = -24, kErrTransfer = -19,
  kErrBadAddress = 1, kErrEnumeration = -903,
};
// Open modes: 1 read, 2 write, 3 both, 4 both under a shared lock.
inline constexpr int32_t kModeRead = 1, kModeWrite = 2, kModeReadWrite = 3, kModeShared = 4;

int32_t SetCommState(int descriptor, const tagDCB* settings);
int32_t GetCommState(int descriptor, tagDCB* settings);
int32_t SetTimeout(int descriptor, const int32_t* tenths);
int32_t GetTimeout(int descriptor, int32_t* tenths);
int32_t OpenPort(const char* path, int* descriptor, int32_t mode);
int32_t ClosePort(int descriptor);
int32_t ReadFromPort(int descriptor, uint8_t* buffer, int32_t* count, uint8_t* wouldBlock);
int32_t WriteToPort(int descriptor, const uint8_t* data, int32_t* count, uint8_t* wouldBlock);

// The machine's serial devices, one after the other: the terminal name
// (ttyS0, ttyUSB0) and the device path; -903 at the end.
int32_t FindFirstPort();
int32_t FindNextPort(char* name, char* path, size_t nameSize, size_t pathSize);
void EndFindPort();
// The folder the devices are looked for in (sysfs's tty class), for tests.
void SetPortFolder(const char* folder);

// Descriptor sets of 1,024 descriptors (bit d % 32 of word d / 32), and a
// poll of them that waits the time given.
inline constexpr int kSetDescriptors = 1024;
uint32_t* Netsock_fdcreateset();
void Netsock_fddestroyset(uint32_t* set);
void Netsock_fdzero(uint32_t* set);
void Netsock_fdset(int descriptor, uint32_t* set);
void Netsock_fdclr(int descriptor, uint32_t* set);
bool Netsock_fdisset(int descriptor, const uint32_t* set);
int Netsock_select(int count, uint32_t* readSet, uint32_t* writeSet, uint32_t* errorSet, long seconds,
                   long microseconds);
// tcflush: 1 drops unread input, 2 unsent output.
int Netsock_tcFlush(int descriptor, int queue);
// The system error as 10035 to 10071 (the error numbers of the other
// platform), 0 for none or any other.
int32_t Netsock_getlasterror();

// Whether a descriptor is ready to read (or to write) now.
bool readyNow(int descriptor, bool forWriting);

}  // namespace serialdev
