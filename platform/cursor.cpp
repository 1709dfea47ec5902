// The recorded mouse cursor and its hook.

#include "platform/cursor.h"

#include <atomic>

cursorhook WNDcanSetCursor = nullptr;

namespace {
// Set from the main thread; read by any.
std::atomic<intptr_t> gCursor{kCursorArrow};
}  // namespace

intptr_t doGetCursor() { return gCursor.load(std::memory_order_relaxed); }

intptr_t doSetCursor(intptr_t cursor) {
  const intptr_t before = doGetCursor();
  if (WNDcanSetCursor && !WNDcanSetCursor()) return before;
  gCursor.store(cursor, std::memory_order_relaxed);
  return before;
}
