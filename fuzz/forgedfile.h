#pragma once
// A small data file forged from fuzz input: a sound header block and
// blocks 1 to kForgedBlocks - 1 filled with the input as it comes, written
// to a scratch file of the process.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/util/encodings.h"
#include "platform/types.h"

namespace fuzzfile {

inline constexpr int kForgedBlocks = 8;

// Writes the file (named after tag) and gives its path; the image is left
// in image.
inline std::string writeforged(const char* tag, const uint8_t* body, size_t size, std::vector<uchar>& image) {
  image.assign(kForgedBlocks * 512, 0);
  std::memcpy(image.data() + 512, body, std::min<size_t>(size, (kForgedBlocks - 1) * 512));
  image[0] = 44;
  image[1] = 1;
  ctoxlongC(0, image.data() + 32);
  ctoxlongC(kForgedBlocks, image.data() + 80);
  ctoxlongC(kForgedBlocks, image.data() + 84);
  image[510] = image[511] = 0xFF;
  const std::string path = (std::filesystem::temp_directory_path() /
                            (std::string("zemra-fuzz-") + tag + "-" + std::to_string(::getpid()) + ".df1"))
                               .string();
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  return path;
}

}  // namespace fuzzfile
