#pragma once
// The import devices: the import file (0), the serial port (1) and a
// reserved third device that can be neither opened nor tested as open (2).
// Each open device has a read buffer; recvdev cuts the device's bytes into
// lines or counted blocks.
//
// Lines end at the first CR, else at the first LF (in the transfer format
// only at CR); in the import file a byte 26 ends the data. A CR LF pair
// counts as one line end, also when a read splits it, and one LF after a
// line end is skipped, so an empty line after a line of LF-ended text is
// skipped too.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/qfile.h"
#include "platform/types.h"

class qport;

enum impDevType : int32_t { kImpFile = 0, kImpPort = 1, kImpReserved = 2 };

inline constexpr int16_t kErrImpPortNotOpen = 8162;
inline constexpr int16_t kErrImpFileNotOpen = 8164;
inline constexpr int16_t kErrImpDeviceNone = 1239;
inline constexpr int16_t kErrImpCannotOpen = 1253;

// Bytes recvdev hands out: valid until the device is read again or closed.
struct impview {
  const uchar* data = nullptr;
  int32_t length = 0;
  std::string_view view() const { return {reinterpret_cast<const char*>(data), static_cast<size_t>(length)}; }
};

// Opens an import device: the file by name in a folder (read-only; the
// import file open before is closed first), the port by its display name.
// 0, the file layer's error, 1253 for the reserved device, 1 for others.
int16_t gImportOpenDev(impDevType device, const std::string& name, filevref_struct folder);
// Opens the port device on a port already open (tests, and the port
// settings of the print destination): the device takes it over.
int16_t gImportOpenPort(qport* port);
// 0 when open; 8164 for the file, 8162 for the port, 1239 for others.
int16_t gImportIsDevOpen(impDevType device);
// Ends a sequential import that reads the device, then closes it.
void gImportCloseDev(impDevType device);
// The device's file (the import file; null for the others or when closed).
qfile* gImportGetDev(impDevType device);
// The open port of device 1, or null.
qport* gImportGetPort();
// The full path of the import file (empty when none is open).
void gImportGetFileName(std::string& path);
// Drops the bytes the port device has buffered and the port holds unread.
void gImportDiscardPort();

// One line (count 0) or count bytes (at the end of the file, what is
// left) from a device. wait: keep waiting for port data until it comes,
// the user breaks off (3) or the port times out (4); peek: leave the read
// position where it was. 0; 1 at the end of the data (or no port data
// without wait); 10104 for a read error; 8164, 8162, 1239 for a device
// that is not open. format: the transfer format's lines end only at CR.
int16_t recvdev(impDevType device, int32_t count, bool wait, bool peek, impview& out, int32_t format);

// Test seam: the read size of the import file (0: the usual 10,240 bytes),
// so that tests can split line ends across reads.
void setimportreadsize(int32_t bytes);
