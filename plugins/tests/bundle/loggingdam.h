// The log the logging test module keeps of the messages about its objects'
// lives, shared by the module and the tests that read it.

#pragma once

#include <cstdint>

namespace loggeddam {

// Messages of the tests: the log's address, and emptying it.
inline constexpr uint32_t kLogRead = 0x7E0200;
inline constexpr uint32_t kLogClear = 0x7E0201;
inline constexpr int kLogSize = 64;

struct entry {
  uint32_t message;
  uintptr_t wParam;
  void* key;    // the object the message is for (a copy: the copy)
  void* owner;  // for a copy, the object whose session it shares
};

struct log {
  int count = 0;
  entry entries[kLogSize];
};

}  // namespace loggeddam
