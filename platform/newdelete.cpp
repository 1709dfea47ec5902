// The program's own operator new and delete: zero-filled blocks, a little
// longer than asked, and the fatal memory error when memory runs out. Kept
// with the lowest layer, so that every layer allocates the same way.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/errors.h"

// The C library's allocator is thread-safe, so no lock is taken around it.
namespace {
// A small block is taken with malloc and cleared here: calloc passes by the
// C library's per-thread cache of freed small blocks and takes the slow
// path for every one (a row's short text value is one such block, made and
// freed for every value put). A larger block keeps calloc, which need not
// clear memory fresh from the system.
constexpr std::size_t kClearedHere = 1024;

void* zeroed(std::size_t n) noexcept {
  // A size within four bytes of the largest (a length worked out wrong, or
  // read from damaged bytes) must not wrap round to a block of a few bytes
  // with the four more.
  if (n > SIZE_MAX - 4) return nullptr;
  n += 4;
  if (n > kClearedHere) return std::calloc(1, n);
  void* p = std::malloc(n);
  // The compiler would join a malloc and its clearing into a calloc again:
  // the empty statement hides where the block came from.
  asm volatile("" : "+r"(p));
  if (p) std::memset(p, 0, n);
  return p;
}

void* zalloc(std::size_t n) {
  void* p = zeroed(n);
  if (!p) merror();
  return p;
}
}  // namespace

void* operator new(std::size_t n) { return zalloc(n); }
void* operator new[](std::size_t n) { return zalloc(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return zeroed(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return zeroed(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
