// Fuzz target: an older picture file of arbitrary bytes converted into a
// new icon file. The conversion reads the older file's picture slot record
// by record, sizes each of its pictures and draws it into a cell or a page
// of its own: what is damaged must be refused or passed over, never crash,
// hang, read past the end of the file or of a stored picture, or make a
// picture of a size no stored one can have. The seeds are older files the
// data manager wrote (makeseeds). Run with TMPDIR on a memory file system
// (/dev/shm): every run writes both files.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/forgedfile.h"
#include "fuzz/runflags.h"
#include "icons/iconconvert.h"

namespace fuzziconconvert {

// Larger inputs are data files of more blocks than the seeds: their reads
// take long and reach nothing new.
constexpr size_t kMostBytes = 1u << 20;

fuzzfile::imagefile gDisk;

}  // namespace fuzziconconvert

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzfile::endofinput done;
  if (size > fuzziconconvert::kMostBytes) return 0;
  static const std::string older = fuzzfile::scratchpath("older");
  static const std::string made = fuzzfile::scratchpath("converted");
  if (!fuzziconconvert::gDisk.write(older, data, size)) return 0;
  std::error_code ec;
  std::filesystem::remove(made, ec);
  iconconvert::convertFromZemraPic(nullptr, str255(older.c_str(), kCsetPlatform), str255(made.c_str(), kCsetPlatform));
  fuzzfile::checkleftnothing();
  return 0;
}
