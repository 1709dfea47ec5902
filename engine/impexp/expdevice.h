#pragma once
// What the exporters need of the print layer's output devices: text with
// the device's own line ends, raw bytes, flushing, whether a destination
// is open and the file a device writes. The print layer installs its
// devices when the program is loaded; the built-in answer says that no
// device is open, and writes nothing.

#include <cstdint>
#include <string>

#include "platform/types.h"

class qfile;

inline constexpr int32_t kExpDevPort = 7;
inline constexpr int32_t kExpDevTextFile = 8;

class exportdevices {
 public:
  virtual ~exportdevices() = default;
  // Text to a device (job: a report's print job, or null), ending the line
  // with the device's line end when endofline is set. 0 or an error.
  virtual int32_t transmit(int32_t device, const void* job, const uchar* text, int32_t length, uchar endofline);
  // Raw bytes to a device that takes them. 0 or an error.
  virtual int32_t transmitraw(int32_t device, const uchar* data, int32_t length);
  virtual int32_t flush(int32_t device, const void* job);
  // 0 when the device's destination is open; else 8159 (text file), 8162
  // (port) or 16.
  virtual int32_t isdestopen(int32_t device);
  // The open file of the text file (8) or the port (7) device; null when
  // closed or none.
  virtual qfile* devicefile(int32_t device);
  // Closes a device an exporter owned.
  virtual void closedest(int32_t device);
  // Makes the text file device (8) at a path (operating system form) the
  // stack's destination and opens it, remembering the destination it
  // had: 0 or the open's error (the built-in answer: 16, nothing opened).
  virtual int32_t opentextfile(const std::string& path);
  // Gives the stack back the destination opentextfile remembered.
  virtual void restoredest();
};

// Installs the print layer's devices (null: the built-in answer); answers
// the ones installed before.
exportdevices* setexportdevices(exportdevices* devices);
exportdevices& expdevices();
