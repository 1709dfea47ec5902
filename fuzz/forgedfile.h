#pragma once
// A small data file forged from fuzz input (a sound header block and blocks
// 1 to kForgedBlocks - 1 filled with the input as it comes), the scratch
// folder of the process it is written to, and the data manager that every
// input of a process shares.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/util/encodings.h"
#include "data/dmanager.h"
#include "platform/types.h"

namespace fuzzfile {

inline constexpr int kForgedBlocks = 8;

// A folder of the process's own in the temporary folder (TMPDIR: a memory
// file system is best), made on first use and removed when the process ends.
inline const std::string& scratchfolder() {
  static const std::string folder = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zemra-fuzz-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return std::string();
    static const std::string made = tmpl;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(made, ec);
    });
    return tmpl;
  }();
  return folder;
}

// The path of a scratch file named after tag.
inline std::string scratchpath(const char* tag) { return scratchfolder() + "/" + tag + ".df1"; }

// The forged image of a body: a sound header, the body in blocks 1 to 7.
inline void forgeimage(const uint8_t* body, size_t size, std::vector<uchar>& image) {
  image.assign(kForgedBlocks * 512, 0);
  if (size) std::memcpy(image.data() + 512, body, std::min<size_t>(size, (kForgedBlocks - 1) * 512));
  image[0] = 44;
  image[1] = 1;
  ctoxlongC(0, image.data() + 32);
  ctoxlongC(kForgedBlocks, image.data() + 80);
  ctoxlongC(kForgedBlocks, image.data() + 84);
  image[510] = image[511] = 0xFF;
}

// Writes the forged file (named after tag) and gives its path; the image is
// left in image.
inline std::string writeforged(const char* tag, const uint8_t* body, size_t size, std::vector<uchar>& image) {
  forgeimage(body, size, image);
  const std::string path = scratchpath(tag);
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  return path;
}

// The cache of a fuzzed data manager, in blocks. A target's data file has
// at most 16 blocks, and every commit, close and check walks the whole
// cache: a small one keeps a run short, and makes the cache hand out and
// take back entries far more often than the full size would.
inline constexpr short kCacheBlocks = 64;

// Makes a data manager's cache small (before any data file is open in it).
inline bool smallcache(tqdmanager* man) {
  if (!man || man->firstdbase()) return false;
  if (!man->initblk(kCacheBlocks * static_cast<int32_t>(sizeof(blktype)))) return false;
  man->zeroblk();
  return true;
}

// The one client of the data manager, connected on first use and kept for
// every input: making the manager and its block cache anew for each input
// costs more than most inputs do. Null when no manager can be had.
inline tqclient* sharedclient() {
  static tqclient* const client = [] {
    tqclient* c = nullptr;
    if (dmConnect(c) != 0) return static_cast<tqclient*>(nullptr);
    smallcache(gman);
    return c;
  }();
  return client;
}

// What an input may leave in the shared data manager: nothing. No data file
// stays open and no cached block belongs to a file or a transaction, so
// that no input's result depends on the inputs before it. A leftover is a
// fault of the code under test.
inline void checkleftnothing() {
  if (!gman) return;
  if (gman->firstdbase()) __builtin_trap();
  for (short i = 0; i < gman->blockcount(); ++i) {
    const blktype* e = gman->entry(i);
    if (e->inuse || e->owner || e->holds || e->headof) __builtin_trap();
  }
}

}  // namespace fuzzfile
