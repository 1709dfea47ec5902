// RAM indexes: binary search over a sorted block of fixed-size entries,
// insertion and removal by moving the tail, and the field-name index of
// record definitions.

#include "core/data/ramindex.h"

#include <cstring>

#include "core/data/rdeftype.h"
#include "core/text/csetclass.h"
#include "core/text/strxxx.h"
#include "core/util/encodings.h"
#include "platform/errors.h"

namespace {

constexpr int32_t kHead = 8;     // count, kind word, 2 zero bytes
// Spare bytes added whenever an insertion has to enlarge the block, so that a run of insertions
// does not reallocate each time: with 12-byte entries, 100 bytes leave room for 8 more.
constexpr int32_t kGrowSlack = 100;

int32_t readbe32(const uchar* p) {
  int32_t v;
  cfmxlongC(p, v);
  return v;
}

// The entries the used length of a block can hold, for entries of size s.
int64_t fitting(const handle& h, int32_t s) {
  const int64_t used = h.used();
  if (used < kHead || s <= 0) return 0;
  return (used - kHead) / s;
}

}  // namespace

// The key buffer belongs to the caller and must hold keylen + 4 bytes, because the item number is
// kept directly behind the key there, just as in an entry.
ramindex::ramindex(short keylen, uchar* keybuffer, uchar own)
    : mKeylen(keylen), mEntrysize(static_cast<short>(keylen + 4)), mKeybuf(keybuffer) {
  if (own) {
    inithan(mHan, 1);
    mOwn = 1;
  }
}

ramindex::ramindex(handle& block, short keylen, uchar* keybuffer)
    : mKeylen(keylen), mEntrysize(static_cast<short>(keylen + 4)), mKeybuf(keybuffer) {
  // A null block, or one too short for the head, is replaced in the caller's handle by an empty
  // index whose kind word stays zero.
  if (block.isnull() || block.size() < kHead) {
    block.alloc(0);
    if (!block.calloc(kHead)) merror();
    block.setused(kHead);
  }
  mHan = block;
  readcount();
}

ramindex::~ramindex() {
  if (mOwn) mHan.alloc(0);
}

void ramindex::readcount() {
  mCount = 0;
  if (mHan.isnull() || mHan.used() < kHead) return;
  const int32_t n = readbe32(mHan.data());
  // A count the block cannot hold (a damaged or forged block) is cut to what
  // the used bytes hold, so that no operation reads past them.
  const int64_t fit = fitting(mHan, mEntrysize);
  if (n < 0)
    mCount = 0;
  else
    mCount = static_cast<int32_t>(n > fit ? fit : n);
}

// Call this after every change of mCount, once the block is large enough. The used length must
// follow the count because readcount and hanok measure the count against it: 3 entries of 12 bytes
// give 8 + 36 = 44.
void ramindex::writecount() {
  ctoxlongC(mCount, mHan.data());
  mHan.setused(static_cast<int32_t>(kHead + static_cast<int64_t>(mCount) * mEntrysize));
}

void ramindex::inithan(handle& block, short kind) {
  block.alloc(0);
  if (!block.calloc(kHead)) merror();
  block.setused(kHead);
  ctoxshortC(kind, block.data() + 4);
}

void ramindex::inithan(short kind) {
  if (!mHan.alloc(kHead)) merror();
  std::memset(mHan.data(), 0, kHead);
  mHan.setused(kHead);
  ctoxshortC(kind, mHan.data() + 4);
  mCount = 0;
}

// Checks a block before it is used as an index. Bytes beyond the last entry are accepted, but a
// count needing more than the used length is not; kind 0 skips the comparison of the kind word.
bool ramindex::hanok(const handle& block, short keylen, short kind) {
  if (block.isnull() || keylen < 0) return false;
  const int64_t used = block.used();
  if (used < kHead || used > block.size()) return false;
  const int64_t n = readbe32(block.data());
  if (n < 0) return false;
  // 64-bit arithmetic: a count of up to 2^31 times an entry of up to 2^15 + 4
  // bytes cannot overflow it.
  if (kHead + n * (static_cast<int64_t>(keylen) + 4) > used) return false;
  if (kind != 0) {
    short k;
    cfmxshortC(block.data() + 4, k);
    if (k != kind) return false;
  }
  return true;
}

// The entries pointer is a plain address into the block and goes stale when addindex enlarges it.
void ramindex::checkhan(hptr& at, hptrlock& lock, uchar*& entries) {
  lock.han = mHan;
  at.han = mHan.phan();
  at.offset = kHead;
  entries = mHan.isnull() ? nullptr : mHan.data() + kHead;
}

int32_t ramindex::getitemno() const { return readbe32(mKeybuf + mKeylen); }

int32_t ramindex::getitemno(const uchar* entry) const { return readbe32(entry + mKeylen); }

void ramindex::setitemno(int32_t itemno) { ctoxlongC(itemno, mKeybuf + mKeylen); }

// A negative pos starts a new search; otherwise the search continues behind pos. After a failed
// new search pos is the place where the key buffer's entry would be inserted; after a failed
// continuation it is the entry count.
bool ramindex::findindex(uchar* entries, uchar full, int32_t& pos, uchar*& entry) {
  const int32_t n = mCount;
  const int32_t s = mEntrysize;
  if (pos < 0) {
    // The first entry not below the key buffer, by key and item number.
    int32_t lo = 0, hi = n, prev = -1, mid = 0;
    // Halves the range until the middle repeats. With keys A C E G and E sought, mid runs 2, 1, 2,
    // 2 and stops at 2. A mid equal to n lies behind the last entry and is not compared.
    for (;;) {
      mid = static_cast<int32_t>((static_cast<int64_t>(lo) + hi) / 2);
      if (mid == prev) break;
      if (mid >= n || compare(entries + static_cast<int64_t>(mid) * s, 1) <= 0)
        hi = mid;
      else
        lo = mid + 1;
      prev = mid;
    }
    pos = mid;
    entry = entries + static_cast<int64_t>(mid) * s;
    // The halving also compared item numbers, even when full is 0. A search by key alone therefore
    // needs a number in the key buffer no higher than the key's last entry, or it lands behind the
    // run and finds nothing. The walk back then reaches the first entry of the run.
    if (mid < n && compare(entry, full) == 0) {
      while (pos > 0 && compare(entries + static_cast<int64_t>(pos - 1) * s, full) == 0) --pos;
      entry = entries + static_cast<int64_t>(pos) * s;
      return true;
    }
    return false;
  }
  for (int64_t p = static_cast<int64_t>(pos) + 1; p < n; ++p) {
    uchar* e = entries + p * s;
    if (compare(e, full) == 0) {
      pos = static_cast<int32_t>(p);
      entry = e;
      return true;
    }
    // Keys are in ascending order whatever the item numbers are: once the
    // entry's key is above the sought one, none further can match.
    if (compare(e, 0) < 0) break;
  }
  pos = n;
  entry = entries + static_cast<int64_t>(n) * s;
  return false;
}

// With full 0 and an itemno from 0 up, this steps to the next entry of the same key: for items 3
// and 7 under one key, passing 3 gives 7, and passing 7 gives false and -1. The entry stepped from
// must still exist. With full set, the incoming itemno is ignored and the buffer's number counts.
bool ramindex::findindex(uchar full, int32_t& itemno) {
  if (mHan.isnull()) {
    itemno = -1;
    return false;
  }
  uchar* entries = mHan.data() + kHead;
  uchar* entry = nullptr;
  int32_t pos = -1;
  bool found;
  if (full || itemno < 0) {
    found = findindex(entries, full, pos, entry);
  } else {
    setitemno(itemno);
    found = findindex(entries, 1, pos, entry) && findindex(entries, 0, pos, entry);
  }
  if (!found) {
    itemno = -1;
    return false;
  }
  // The whole entry goes back to the key buffer, so the buffer's item number matches the one
  // returned.
  std::memcpy(mKeybuf, entry, static_cast<std::size_t>(mEntrysize));
  itemno = getitemno();
  return true;
}

void ramindex::addindex() {
  if (mHan.isnull()) inithan(1);
  int32_t pos = -1;
  uchar* entry = nullptr;
  // Only an entry equal in both key and item number counts as present; the same key with another
  // number gets its own entry.
  if (findindex(mHan.data() + kHead, 1, pos, entry)) return;
  const int64_t need = (static_cast<int64_t>(mCount) + 1) * mEntrysize + kHead;
  if (mHan.size() < need) {
    if (need + kGrowSlack > INT32_MAX || !mHan.alloc(need + kGrowSlack)) merror();
  }
  // Fetched again because the allocation may have moved the block.
  uchar* entries = mHan.data() + kHead;
  const int64_t s = mEntrysize;
  std::memmove(entries + (pos + 1) * s, entries + pos * s, static_cast<std::size_t>((mCount - pos) * s));
  std::memcpy(entries + pos * s, mKeybuf, static_cast<std::size_t>(s));
  ++mCount;
  writecount();
}

void ramindex::delindex() {
  if (mHan.isnull()) return;
  // addindex makes no duplicates, but a block passed in may hold some, so the search is repeated
  // from the start until no equal entry is left.
  for (;;) {
    int32_t pos = -1;
    uchar* entry = nullptr;
    if (!findindex(mHan.data() + kHead, 1, pos, entry)) break;
    delindex(pos);
  }
}

// Later entries move down one place, so a caller walking by position finds the next entry at the
// same pos. With 5 entries and pos 1, entries 2 to 4 move down and slot 4 is zeroed.
void ramindex::delindex(int32_t pos) {
  if (mHan.isnull() || pos < 0 || pos >= mCount) return;
  uchar* entries = mHan.data() + kHead;
  const int64_t s = mEntrysize;
  std::memmove(entries + pos * s, entries + (pos + 1) * s, static_cast<std::size_t>((mCount - pos - 1) * s));
  std::memset(entries + (mCount - 1) * s, 0, static_cast<std::size_t>(s));
  --mCount;
  writecount();
}

// Both bounds are inclusive. The entries are not sorted again, so the shift must keep the order of
// numbers under equal keys: moving only 3 to 7 where 3 and 5 share a key would break the search.
void ramindex::incitemno(int32_t from, int32_t to, int32_t delta) {
  if (mHan.isnull()) return;
  uchar* p = mHan.data() + kHead + mKeylen;
  for (int32_t i = 0; i < mCount; ++i, p += mEntrysize) {
    const int32_t item = readbe32(p);
    if (item >= from && item <= to)
      ctoxlongC(static_cast<int32_t>(static_cast<uint32_t>(item) + static_cast<uint32_t>(delta)), p);
  }
}

// Start with a negative pos. At the end pos becomes the entry count, from which previndex steps to
// the last entry.
bool ramindex::nextindex(int32_t& pos, int32_t* itemno) {
  const int64_t next = pos < 0 ? 0 : static_cast<int64_t>(pos) + 1;
  if (next >= mCount) {
    pos = mCount;
    return false;
  }
  pos = static_cast<int32_t>(next);
  if (itemno) *itemno = readbe32(mHan.data() + kHead + static_cast<int64_t>(pos) * mEntrysize + mKeylen);
  return true;
}

bool ramindex::previndex(int32_t& pos, int32_t* itemno) {
  // A pos outside the index starts from the end. With 3 entries, -1 leads to 2, 1, 0 and then
  // false with pos -1, so one more call would begin again at 2.
  if (pos < 0 || pos > mCount) pos = mCount;
  --pos;
  if (pos < 0) return false;
  if (itemno) *itemno = readbe32(mHan.data() + kHead + static_cast<int64_t>(pos) * mEntrysize + mKeylen);
  return true;
}

// --- concrete comparisons ---

namespace {
// The sign is that of key minus entry, which the searches rely on: a positive result means the
// entry sorts before the key.
short comparebytes(const uchar* key, const uchar* entry, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    if (key[i] != entry[i]) return static_cast<short>(key[i] - entry[i]);
  return 0;
}
}  // namespace

short ramindexbin::compare(const uchar* entry, uchar full) const {
  return comparebytes(mKeybuf, entry, full ? mEntrysize : mKeylen);
}

short ramindexchar::compare(const uchar* entry, uchar full) const {
  return comparebytes(mKeybuf, entry, full ? mEntrysize : mKeylen);
}

void ramindexchar::setchars(const uchar* src, int32_t srclen, uchar* key, short keylen, uchar upper) {
  if (keylen <= 0) return;
  int32_t n = srclen < 0 ? 0 : srclen;
  // A short text is padded with zero bytes so that nothing of an earlier key remains; a long one
  // is cut, so texts that differ only beyond keylen get the same key.
  if (n <= keylen) {
    std::memset(key, 0, static_cast<std::size_t>(keylen));
  } else {
    n = keylen;
  }
  if (n > 0) std::memcpy(key, src, static_cast<std::size_t>(n));
  if (upper && n > 0) uppc(key, n, kCsetNative);
}

// --- field names ---

void fieldnameindex::set(const uchar* chars, int32_t length, short itemno, uchar cset) {
  tempbuf buf;
  uchar* p = const_cast<uchar*>(chars);
  int32_t n = length;
  if (cset != kCsetNative && n > 0) {
    uchar* out = nullptr;
    int32_t outlen = 0;
    if (csetclass::convcset(cset, p, n, kCsetNative, out, outlen, buf, 0)) {
      p = out;
      n = outlen;
    }
  }
  // Conversion comes before the cut to kKeylen because it can change the length. If it fails, the
  // original bytes form the key.
  setchars(p, n, mKey, kKeylen, 1);
  setitemno(itemno);
}

void fieldnameindex::addindex(const uchar* chars, int32_t length, short itemno) {
  set(chars, length, itemno, kCsetNative);
  ramindex::addindex();
}

// The item number must be the one the name was added with, since removal matches key and number
// together.
void fieldnameindex::delindex(const uchar* chars, int32_t length, short itemno) {
  set(chars, length, itemno, kCsetNative);
  ramindex::delindex();
}

// Item number 0 in the key buffer places the search before all field numbers from 1 up, so it
// reaches the first entry of the key.
bool fieldnameindex::findindex(const strxxx& name, rdeftype* def, short& fieldno, uchar ignorecase) {
  set(name.chars(), name.len(), 0, name.cset());
  if (mHan.isnull() || mCount == 0) {
    fieldno = 0;
    return false;
  }
  uchar* entries = mHan.data() + 8;
  uchar* entry = nullptr;
  int32_t pos = -1;
  str255 full;
  for (bool found = ramindex::findindex(entries, 0, pos, entry); found;
       found = ramindex::findindex(entries, 0, pos, entry)) {
    const int32_t item = getitemno(entry);
    // The key is upper-cased and possibly cut, so a match is only a candidate until the
    // definition's full name agrees. Numbers outside the definition's fields are passed over
    // before getname is asked.
    if (item >= 1 && item <= def->fldcnt()) {
      def->getname(static_cast<short>(item), full);
      if (full.compare(name, ignorecase) == 0) {
        fieldno = static_cast<short>(item);
        return true;
      }
    }
  }
  fieldno = 0;
  return false;
}
