// Serial port profile files.

#include "print/portprofile.h"

#include <cstring>
#include <vector>

#include "core/data/crbtype.h"
#include "core/util/interror.h"
#include "core/value/fvbytes.h"
#include "platform/qfile.h"

namespace {
constexpr int32_t kHeader = 5;
constexpr int32_t kDedivSkipped = 27;
// Equals kHeader + kDedivSkipped (5 + 27), so the record starts right after the skipped bytes;
// change the three together.
constexpr int32_t kDedivRecord = 32;

// The "VTR40" form: a stored row after the header.
int16_t readstoredrow(qfile& file, tagDCB& settings) {
  const int32_t rest = file.getlength() - kHeader;
  // A file of just the five tag bytes gives 5 - 5 = 0 and stops here, before a block is sized from
  // rest.
  if (rest < 1) {
    gReportInternalError("base", 3, rest, nullptr);
    return 1;
  }
  std::vector<uchar> block(static_cast<size_t>(rest));
  if (const int16_t err = file.read(block.data(), kHeader, rest)) return err;
  short err = 0;
  crbtype row(err);
  if (err || !row.setrec(block.data(), rest, 0)) {
    gReportInternalError("base", 4, rest, nullptr);
    return 1;
  }
  row.recset(1);
  fldval name;
  row.getfval(1, 127, 255, name);
  // The file's tag only says a row follows; the row must name itself too. settings is still
  // untouched here.
  if (name.gettype() != kCharacter || textbytes(name, kCsetPlatform) != "DeDIV") return kErrNotPortProfile;
  fldval record;
  row.getfval(3, 127, 255, record);
  int32_t n = 0;
  record.getbinary(static_cast<int32_t>(sizeof settings.bytes), settings.bytes, n);
  return 0;
}
}  // namespace

int16_t readProfileData(qfile& file, tagDCB& settings) {
  // Holds no terminating zero, hence memcmp over kHeader bytes.
  char head[kHeader];
  if (const int16_t err = file.read(head, 0, kHeader)) return err;
  if (std::memcmp(head, "DeDIV", kHeader) == 0) {
    uchar skipped[kDedivSkipped];
    std::memset(skipped, ' ', sizeof skipped);
    if (const int16_t err = file.read(skipped, kHeader, kDedivSkipped)) return err;
    // Reads straight into the caller's record; readPortProfile passes a scratch one and copies it
    // only on 0.
    return file.read(settings.bytes, kDedivRecord, static_cast<int32_t>(sizeof settings.bytes));
  }
  if (std::memcmp(head, "VTR40", kHeader) == 0) return readstoredrow(file, settings);
  return kErrNotPortProfile;
}
