// Movable blocks: growing a handle (purging memory before giving up), copying,
// hobj's private copies and the raw block routines. The program's own
// operator new and delete are the platform layer's (platform/newdelete.cpp).

#include "core/util/handle.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/text/strxxx.h"
#include "platform/errors.h"

bool handle::alloc(int64_t n) {
  if (n <= 0) {
    mHan = setsize(mHan, 0);
    return true;
  }
  if (mHan && n == size()) return true;
  // The limit keeps the total, data plus 8 header and 2 spare bytes, within a signed 32-bit
  // number.
  if (n > INT32_MAX - kHeader - kSpare) return false;
  const bool fresh = mHan == nullptr;
  const int64_t total = n + kHeader + kSpare;
  platformhandle h = setsize(mHan, total);
  // A first failure purges memory and tries again; a second gives up the heap reserve for one last
  // try. mHan is replaced only on success, so a failed call leaves the old block usable.
  if (!h) {
    purgememory(total, 0);
    h = setsize(mHan, total);
  }
  if (!h) {
    heapresDeallocate();
    h = setsize(mHan, total);
  }
  if (!h) return false;
  mHan = h;
  header()[0] = static_cast<int32_t>(n);
  // A resized block keeps its used count; only a new one has to start at 0.
  if (fresh) header()[1] = 0;
  return true;
}

bool handle::calloc(int64_t n) {
  // Read before alloc, which overwrites the size word. Growing from 10 to 16 clears bytes 10 to
  // 15.
  const int32_t old = size();
  if (!alloc(n)) return false;
  if (n > old) std::memset(data() + old, 0, static_cast<std::size_t>(n - old));
  return true;
}

bool handle::dup(const handle& other) {
  // Two handles sharing one block must stop here, since alloc(0) would free the source's data too.
  if (other.mHan == mHan) return true;
  alloc(0);
  if (other.size() == 0) return true;
  if (!alloc(other.size())) return false;
  std::memcpy(data(), other.data(), static_cast<std::size_t>(other.size()));
  // alloc gave the new block a used count of 0, so the source's count is carried over separately.
  setused(other.used());
  return true;
}

bool handle::setfromphan(const void* const* master, int64_t n) {
  if (!alloc(n)) return false;
  if (n > 0) {
    std::memcpy(data(), *master, static_cast<std::size_t>(n));
    setused(static_cast<int32_t>(n));
  }
  return true;
}

bool handle::tostr(strxxx& s, uchar cset) const {
  if (!mHan) {
    s.set(static_cast<const uchar*>(nullptr), 0, s.cset());
    return true;
  }
  const int32_t n = used();
  s.set(data(), static_cast<short>(n > 255 ? 255 : n), cset);
  // 300 used bytes are passed on as 255, and a capacity of 255 then gives false.
  return n <= s.capacity();
}

hobj::hobj(const hobj& o) : hptr(o), mLength(o.mLength) {
  if (o.mCopy && !mCopy.dup(o.mCopy)) merror();
}

hobj& hobj::operator=(const hobj& o) {
  if (this == &o) return *this;
  static_cast<hptr&>(*this) = o;
  mLength = o.mLength;
  if (o.mCopy) {
    if (!mCopy.dup(o.mCopy)) merror();
  } else {
    // Without a private copy, bytes() reads the source block again.
    mCopy.alloc(0);
  }
  return *this;
}

void hobj::detach() {
  if (mCopy) return;
  // At least one byte is allocated, because alloc(0) would leave mCopy null and the run would
  // still count as not detached.
  if (!mCopy.alloc(mLength > 0 ? mLength : 1)) merror();
  if (mLength > 0) std::memcpy(mCopy.data(), address(), static_cast<std::size_t>(mLength));
  mCopy.setused(mLength);
}

void hobj::resize(int32_t n) {
  // Growing from 4 to 10 fetches bytes 4 to 9 from the source and keeps changes made to the first
  // 4. Without a private copy only the length changes.
  if (mCopy && n > mLength) {
    if (!mCopy.alloc(n)) merror();
    // The new tail is taken from the bytes that follow the run in the source.
    std::memcpy(mCopy.data() + mLength, address() + mLength, static_cast<std::size_t>(n - mLength));
    mCopy.setused(n);
  }
  mLength = n;
}

void hobj::put1() {
  if (!mCopy || mLength <= 0) return;
  std::memcpy(address(), mCopy.data(), static_cast<std::size_t>(mLength));
}

bool validMemory(const void* p, short) { return p != nullptr && (reinterpret_cast<uintptr_t>(p) & 1) == 0; }

void* galloc(unsigned long n) {
  // calloc may return null for zero bytes, which would be taken for a lack of memory.
  void* p = std::calloc(1, n ? n : 1);
  if (!p) merror();
  return p;
}

void movel(const void* src, void* dst, int64_t n) {
  if (n > 0 && src && dst) std::memmove(dst, src, static_cast<std::size_t>(n));
}

void mover(const void* src, void* dst, int64_t n) {
  if (n <= 0 || !src || !dst || src == dst) return;
  std::memmove(dst, src, static_cast<std::size_t>(n));
}

void fillc(const void* p, int64_t n, uchar value) {
  if (n > 0 && p) std::memset(const_cast<void*>(p), value, static_cast<std::size_t>(n));
}

int32_t Scanf(short mode, int32_t n, uchar b, const uchar* p) {
  if (n >= 0) {
    for (int32_t i = 0; i < n; ++i)
      if ((p[i] == b) == (mode != 0)) return i;
    return n;
  }
  // With n = -3 this tests p[0], p[-1] and p[-2], and gives -3 when none stops the scan.
  for (int32_t i = 0; i > n; --i)
    if ((p[i] == b) == (mode != 0)) return i;
  return n;
}
