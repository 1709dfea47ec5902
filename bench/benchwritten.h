#pragma once
// The bytes a benchmark process has handed to write calls, so that a pairing
// can say how much each side wrote for its batch, journals included.

#include <cstdint>
#include <fstream>
#include <string>

namespace benchio {

// The kernel's count so far ("wchar" in /proc/self/io); -1 where it cannot
// be read. Only write system calls are counted: a page changed through a
// writable mapping never shows here, so the figures compare fairly while
// neither side writes through a mapping (both map their files for reading
// only).
inline int64_t writtenbytes() {
  std::ifstream io("/proc/self/io");
  std::string name;
  int64_t value = 0;
  while (io >> name >> value)
    if (name == "wchar:") return value;
  return -1;
}

}  // namespace benchio
