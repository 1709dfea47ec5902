#pragma once
// Movable memory blocks owned through the small value class `handle`.
//
// A block holds [size 32][used 32][size data bytes][2 spare bytes]. `handle`
// is a plain value: copying it shares the block (a borrow); only the owner
// frees it, with alloc(0) or `= qnil`.

#include <cstdint>
#include <cstring>

#include "platform/memory.h"
#include "platform/types.h"

class strxxx;

class handle {
 public:
  handle() = default;
  explicit handle(platformhandle h) : mHan(h) {}

  // n <= 0 frees the block; n equal to the size changes nothing; otherwise a
  // new block, or the block resized to n data bytes. False when no memory
  // could be found (the old block is kept).
  bool alloc(int64_t n);
  // alloc, then zero-fill the data bytes beyond the old size.
  bool calloc(int64_t n);
  // Frees this block and copies the other's (size, used and all data).
  bool dup(const handle& other);
  // alloc(n) and copy n bytes from the block the master pointer refers to.
  bool setfromphan(const void* const* master, int64_t n);
  // Copies the used bytes into a string, cut to its capacity; true when nothing was cut.
  bool tostr(strxxx& s, uchar cset) const;
  handle& operator=(qniltype) {
    alloc(0);
    return *this;
  }

  bool isnull() const { return mHan == nullptr; }
  explicit operator bool() const { return mHan != nullptr; }
  platformhandle phan() const { return mHan; }

  int32_t size() const { return mHan ? header()[0] : 0; }
  int32_t used() const { return mHan ? header()[1] : 0; }
  void setused(int32_t n) {
    if (mHan) header()[1] = n;
  }
  // The data bytes (null for a null handle).
  uchar* data() const { return mHan ? blockof(mHan) + kHeader : nullptr; }

  bool operator==(const handle& o) const { return mHan == o.mHan; }

  static constexpr int kHeader = 8;  // size and used words
  static constexpr int kSpare = 2;

 private:
  int32_t* header() const { return reinterpret_cast<int32_t*>(blockof(mHan)); }
  platformhandle mHan = nullptr;
};

// A block freed when it goes out of scope (also on error paths), unless it
// is given away with release.
struct ownedhandle {
  handle h;
  ownedhandle() = default;
  ownedhandle(const ownedhandle&) = delete;
  ownedhandle& operator=(const ownedhandle&) = delete;
  ~ownedhandle() { h.alloc(0); }
  handle release() {
    handle out = h;
    h = handle();
    return out;
  }
};

// The block to keep while a pointer into its data is used. Blocks stay in
// place until they are resized, so holding the handle is all the lock needs.
struct hptrlock {
  handle han;
};

// A position inside another handle's data.
struct hptr {
  platformhandle han = nullptr;
  int32_t offset = 0;
  uchar* address() const { return han ? blockof(han) + handle::kHeader + offset : nullptr; }
};

// A run of bytes inside a larger block, which can be detached into a private
// copy and written back.
class hobj : public hptr {
 public:
  hobj() = default;
  hobj(const hptr& at, int32_t len) : hptr(at), mLength(len) {}
  hobj(const hobj& o);
  hobj& operator=(const hobj& o);
  ~hobj() { mCopy.alloc(0); }

  int32_t length() const { return mLength; }
  // Makes the private copy of the run (fatal memory error when it fails).
  void detach();
  // Grows the private copy to n bytes, filling its tail from the source block.
  void resize(int32_t n);
  // Writes the private copy back over the run in the source block.
  void put1();
  // The bytes of the run: the private copy when there is one.
  uchar* bytes() const { return mCopy ? mCopy.data() : address(); }

 private:
  int32_t mLength = 0;
  handle mCopy;
};

// True when the pointer is not null and even.
bool validMemory(const void* p, short size);
// A zero-filled block that lives for the whole run (start-up only).
void* galloc(unsigned long n);
// Copies n bytes from src to dst (source first); safe for overlapping areas.
void movel(const void* src, void* dst, int64_t n);
// Copies n bytes from the last byte backwards (source first).
void mover(const void* src, void* dst, int64_t n);
// Sets n bytes to a value.
void fillc(const void* p, int64_t n, uchar value);
// Scans for a stop byte (mode != 0: first byte equal to b; mode 0: first byte
// different from b). n >= 0 scans forwards and gives the index, or n; n < 0
// scans backwards from p[0] and gives the (non-positive) index, or n.
int32_t Scanf(short mode, int32_t n, uchar b, const uchar* p);
inline int32_t makelong(uint16_t lo, uint16_t hi) { return static_cast<int32_t>((static_cast<uint32_t>(hi) << 16) | lo); }
