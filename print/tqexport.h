#pragma once
// Exporters: an object per exchange format that writes records of values
// to a print destination, field by field, between a header and a trailer.
// What report runs export through; the delimited formats and the one of a
// field per line are here, written through the destination's text output,
// and the transfer format, written as raw bytes to the text file or port.

#include <cstdint>

#include "core/util/fldfnxn.h"
#include "platform/types.h"

class fldval;
class qfile;
class tqappfile;

using efmttype = int32_t;
using impexpmode = int32_t;

// "the export format cannot write to this destination"
inline constexpr int16_t kErrExportDevice = 10100;
// "unknown export format"
inline constexpr int16_t kErrUnknownFormat = 10108;

// The fields of an export: 1 to count (there is no field 0).
class exportlist {
 public:
  static constexpr short kMaxFields = 400;
  efmttype format = 1;
  short count = 0;
  fldfnxn fields[kMaxFields + 1];
};

class tqexport {
 public:
  // A new exporter of format in out: 0, or 10108 for a format that has
  // none.
  static int16_t makeqexport(tqexport*& out, efmttype format, tqappfile* lib);
  virtual ~tqexport() = default;
  tqexport(const tqexport&) = delete;
  tqexport& operator=(const tqexport&) = delete;

  // The mode, the fields (null: keep the object's own) and the owner.
  virtual int16_t set(impexpmode mode, exportlist* list, void* owner);
  // The output device, its open file (the text file's or the port's; null
  // for other devices or when it is closed, not owned) and the job of a
  // report that exports (null: none).
  virtual int16_t setExportDevice(int32_t device, qfile* file, void* job);
  // Each 0 or an error (100 and above also a message number).
  virtual int16_t expheader() = 0;
  virtual int16_t expfield(short number, fldval& value) = 0;
  virtual int16_t expendrec() = 0;
  virtual int16_t exptrailer() = 0;

  exportlist& fields() { return mList; }
  // Null values export as their empty text rather than the null text.
  static bool mExportNullsAsEmpty;

 protected:
  explicit tqexport(efmttype format) { mList.format = format; }
  // The text of a value as it is exported.
  static void textof(fldval& value, strxxx& out);
  // Text to the device: control characters (tabs too unless keepTabs)
  // become spaces; endOfRecord ends the line.
  int16_t send(strxxx& text, bool keepTabs, bool endOfRecord);

  exportlist mList;
  int32_t mDevice = 8;
  qfile* mFile = nullptr;
  void* mJob = nullptr;
  void* mOwner = nullptr;
  impexpmode mMode = 0;
};
