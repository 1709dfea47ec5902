#pragma once
// The in-memory sort of sorted and query tables: entries and their sort keys
// in one buffer of bounded size, ordered by a compare definition. A file of
// its own because both kinds of table sort through it.
//
// The buffer holds entries from its start and sort keys from its end
// downwards. An entry is a 4-byte key offset (0: the entry has no stored key
// and its key is built again whenever it is compared), a 4-byte read number
// and the caller's payload (a file pointer per file the entry stands for).
// While room lasts every entry gets its key. When an entry does not fit, the
// buffer grows (doubling) up to its limit; at the limit the most recently
// stored key is given up (last made, first dropped) and no further key is
// stored; when no key is left to give up the buffer is full.
//
// Equal keys keep their read order: the read number decides between them,
// so the order is that of a stable sort.

#include <cstdint>
#include <functional>

#include "platform/types.h"

class cdeftype;

// Answers of tables and their sort.
inline constexpr int16_t kTabBreak = 3;          // the user broke off
inline constexpr int16_t kTabNoRecord = 22;      // no (further) record or row
inline constexpr int16_t kTabNoPointer = 23;     // a position without a file pointer
inline constexpr int16_t kErrTabMemory = 1109;   // no memory for the table or its buffer
inline constexpr int16_t kErrTabNoBuffer = 1232; // no record buffer (or slot) for a file
inline constexpr int16_t kErrTabNoIndex = 8142;  // no index for the order, or none to scan with
inline constexpr int16_t kErrTabMode = 8150;     // the file is not in a data-file mode
// The sort buffer is full: the records do not fit the largest buffer a
// table may have. An error of its own (its text says so), never a break.
inline constexpr int16_t kErrTabFull = 9110;
inline constexpr int16_t kErrTabItems = 22066;   // more than 255 items in a query table
// The working message while rows are read; while they are sorted, the sort
// table's kMsgBuildingTable (core/data/lsttable.h).
inline constexpr int32_t kMsgTabReading = 9100;
// The largest sort buffer.
inline constexpr int64_t kTabBufferMax = 0x70000000;

class dmsortbuf {
 public:
  // Makes a key for an entry whose key is not stored: the payload's records
  // are made current and the key is built into key. 0 or an error code.
  using refillproc = std::function<int16_t(const uchar* payload, uchar* key)>;

  dmsortbuf() = default;
  ~dmsortbuf();
  dmsortbuf(const dmsortbuf&) = delete;
  dmsortbuf& operator=(const dmsortbuf&) = delete;

  // Sizes the buffer for an expected number of entries: (key length + entry
  // size) x (expected + 1) bytes, at most limit; when that much memory cannot
  // be had, the largest block that can (at least 1000 bytes), which is then
  // the limit. The buffer grows up to the limit when more entries come.
  // 0 or 1109.
  int16_t alloc(short keylen, short payload, int64_t expected, int64_t limit);
  // Appends an entry with the payload's bytes. key receives where the
  // entry's key is to be built (keylen bytes), or null when it gets none.
  // 0, or kErrTabFull when not even the entry fits.
  int16_t add(const uchar* payload, uchar*& key);
  // Sorts the entries by the definition (read order between equal keys).
  // refill builds the keys that are not stored; breakAllowed lets the user
  // break off (3). 0, 3, or the refill's error.
  int16_t sort(cdeftype& def, const refillproc& refill, uchar breakAllowed);
  // Gives up the key area after sorting: the buffer keeps the entries alone.
  void dropkeys();
  // Releases everything.
  void clear();

  int32_t count() const { return mCount; }
  // The payload of entry n (1 to count).
  const uchar* payload(int32_t n) const { return mBuf + static_cast<size_t>(n - 1) * mStride + 8; }
  int64_t capacity() const { return mCap; }
  // Entries whose key had to be given up (test and benchmark information).
  int32_t keysdropped() const { return mDropped; }

 private:
  uchar* entry(int32_t n) const { return mBuf + static_cast<size_t>(n - 1) * mStride; }
  // The key of an entry: stored, or built into scratch.
  const uchar* keyof(const uchar* e, uchar* scratch);
  // Orders two entries (their keys given): negative, 0 never, positive.
  int cmpkeys(const uchar* ka, const uchar* ea, const uchar* kb, const uchar* eb);
  // Counts a comparison; true when the user broke off.
  bool tick(int cost);
  void swap(int32_t a, int32_t b);
  // Whether the definition's keys can be made to order as plain bytes, and
  // makes a key so (32-bit numbers with their sign bit flipped, descending
  // parts inverted): the sort then compares whole keys with one memcmp.
  bool canflatten(const cdeftype& def);
  void flatten(uchar* key) const;
  // Grows the buffer towards the limit, moving the key area to its new end;
  // false when it is at the limit or no memory can be had.
  bool grow(int64_t need);

  uchar* mBuf = nullptr;
  int64_t mCap = 0;
  int64_t mLimit = 0;
  short mKeylen = 0;
  int32_t mStride = 0;     // bytes of one entry
  int32_t mCount = 0;
  int64_t mKeyLow = 0;     // offset of the lowest stored key (the key area is [mKeyLow, mCap))
  int32_t mLastKeyed = 0;  // the most recent entry whose key is stored (0: none)
  uchar mNoMoreKeys = 0;   // a key has been given up: no further key is stored
  int32_t mDropped = 0;
  // Sorting state.
  cdeftype* mDef = nullptr;
  const refillproc* mRefill = nullptr;
  uchar mBreak = 0;
  uchar mShown = 0;
  uchar mFlat = 0;         // keys are flattened: compared as plain bytes
  uchar mFailed = 0;       // 1 the refill failed (mFailCode), 2 the user broke off
  int16_t mFailCode = 0;
  short mCounter = 0;
  uint32_t mCompares = 0;
  uchar* mScratch = nullptr;  // three keys and one entry
};
