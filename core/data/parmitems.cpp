// Reading and changing the items of tokenised parameter lists.

#include "core/data/parmitems.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/iface/dmvars.h"
#include "platform/errors.h"

namespace {

inline int32_t be16(const uchar* p) { return (p[0] << 8) | p[1]; }

// One item's place in a list.
struct itemplace {
  int32_t header = 0;  // offset of the kind byte
  int32_t hlen = 0;    // header bytes (2 or 3), the mode byte not counted
  int32_t data = 0;    // offset of the data
  int32_t len = 0;     // data length as the header says
  uchar mode = 0;      // 1 when a mode byte sits between header and data
};

// Reads the header of item i (from 1) at pos; false when it runs past the
// end of a list of length bytes.
bool readitem(const uchar* list, int32_t length, int32_t pos, short i, uchar firstHasMode, itemplace& at) {
  if (pos >= length) return false;
  const uchar lead = list[pos];
  at.header = pos;
  if (lead & kItemLongLength) {
    if (pos + 3 > length) return false;
    at.hlen = 3;
    at.len = be16(list + pos + 1);
  } else {
    if (pos + 2 > length) return false;
    at.hlen = 2;
    at.len = list[pos + 1];
  }
  at.mode = (i == 1 && firstHasMode) ? 1 : 0;
  at.data = pos + at.hlen + at.mode;
  return at.data <= length;
}

// The position of the item after one whose header was read; false when its
// data runs past the end.
bool nextitem(int32_t length, const itemplace& at, int32_t& pos) {
  if (static_cast<int64_t>(at.data) + at.len > length) return false;
  pos = at.data + at.len;
  return true;
}

// Walks to item n (from 1) of a list of length bytes; false when it is
// missing or runs past the end.
bool locate(const uchar* list, int32_t length, short n, uchar firstHasMode, itemplace& at) {
  if (list == nullptr || length <= 0 || n < 1 || n > list[0]) return false;
  int32_t pos = 1;
  for (short i = 1; i <= n; ++i) {
    if (!readitem(list, length, pos, i, firstHasMode, at)) return false;
    if (i == n) return true;
    if (!nextitem(length, at, pos)) return false;
  }
  return false;
}

}  // namespace

short getlastparmcount() { return threadDMvars::current().lastparmcnt; }
void setlastparmcount(short n) { threadDMvars::current().lastparmcnt = n; }

// ---------------------------------------------------------------- reading

short getparmlistcount(const uchar* list, int32_t length) { return list && length > 0 ? list[0] : 0; }

bool getparmlistitem(short n, const uchar* list, int32_t length, short& kind, int32_t& offset, int32_t& itemLength,
                     uchar firstHasMode, uchar useLastCount) {
  kind = 0;
  offset = 0;
  itemLength = 0;
  if (list == nullptr || length <= 0 || n < 1) return false;
  const short count = useLastCount ? getlastparmcount() : list[0];
  if (n > count || n > list[0]) return false;
  itemplace at;
  if (!locate(list, length, n, firstHasMode, at)) return false;
  kind = list[at.header] & 0x7F;
  offset = at.data;
  itemLength = std::min(at.len, length - at.data);
  return true;
}

short getparmlistitems(const uchar* list, int32_t length, short first, short count, parmlistitem* out) {
  for (short k = 0; k < count; ++k) out[k] = parmlistitem();
  if (list == nullptr || length <= 0 || first < 1 || count <= 0) return 0;
  const short last = static_cast<short>(std::min<int32_t>(list[0], first + count - 1));
  int32_t pos = 1;
  short found = 0;
  itemplace at;
  for (short i = 1; i <= last; ++i) {
    if (!readitem(list, length, pos, i, 0, at)) break;
    if (i >= first) {
      parmlistitem& item = out[i - first];
      item.found = true;
      item.kind = static_cast<short>(list[at.header] & 0x7F);
      item.offset = at.data;
      item.length = std::min(at.len, length - at.data);
      ++found;
    }
    if (!nextitem(length, at, pos)) break;
  }
  return found;
}

bool parmlistextent(const uchar* bytes, int32_t offset, int32_t end, int32_t& length) {
  length = 0;
  if (bytes == nullptr || offset < 0 || offset >= end) return false;
  const int count = bytes[offset];
  int64_t pos = offset + 1;
  for (int i = 0; i < count; ++i) {
    if (pos >= end) return false;
    const uchar lead = bytes[pos];
    int64_t len;
    if (lead & kItemLongLength) {
      if (pos + 3 > end) return false;
      len = be16(bytes + pos + 1);
      pos += 3;
    } else {
      if (pos + 2 > end) return false;
      len = bytes[pos + 1];
      pos += 2;
    }
    pos += len;
    if (pos > end) return false;
  }
  length = static_cast<int32_t>(pos - offset);
  return true;
}

int32_t getparmlistlen(const uchar* bytes, int32_t offset, int32_t end) {
  int32_t length = 0;
  if (parmlistextent(bytes, offset, end, length)) return length;
  return end > offset ? end - offset : 0;
}

// ---------------------------------------------------------------- changing

void delparmlistitem(short n, uchar* list, int32_t length, uchar firstHasMode, int32_t& newLength) {
  newLength = length;
  itemplace at;
  if (!locate(list, length, n, firstHasMode, at)) return;
  const int32_t stop = std::min(length, at.data + at.len);
  const int32_t removed = stop - at.header;
  std::memmove(list + at.header, list + stop, static_cast<std::size_t>(length - stop));
  list[0] = static_cast<uchar>(list[0] - 1);
  newLength = length - removed;
}

void parmlistafter(const uchar* list, int32_t length, short n, std::vector<uchar>& rest) {
  rest.clear();
  if (!list || length <= 0) return;
  rest.assign(list, list + length);
  for (short i = 0; i < n; ++i) delparmlistitem(1, rest.data(), length, 0, length);
  rest.resize(getparmlistcount(rest.data(), length) > 0 ? static_cast<size_t>(length) : 0);
}

int16_t addparmlistitem(short kind, const uchar* data, int32_t length, handle& list) {
  if (length < 0) length = 0;
  if (length > kMaxLongItem) return kErrTokItemTooLong;
  if (list.isnull() || list.used() <= 0) {
    if (!list.alloc(std::max<int32_t>(list.size(), 1 + 3 + length))) merror();
    list.data()[0] = 0;
    list.setused(1);
  }
  if (list.data()[0] >= kMaxItems) return kErrTokTooManyItems;
  const bool islong = length > kMaxShortItem;
  const int32_t used = list.used();
  const int32_t need = used + (islong ? 3 : 2) + length;
  if (list.size() < need && !list.alloc(need)) merror();
  uchar* p = list.data() + used;
  if (islong) {
    *p++ = static_cast<uchar>(kind | kItemLongLength);
    *p++ = static_cast<uchar>(length >> 8);
    *p++ = static_cast<uchar>(length & 0xFF);
  } else {
    *p++ = static_cast<uchar>(kind);
    *p++ = static_cast<uchar>(length);
  }
  if (length > 0 && data) std::memmove(p, data, static_cast<std::size_t>(length));
  list.data()[0] = static_cast<uchar>(list.data()[0] + 1);
  list.setused(need);
  return 0;
}

int16_t repparmlistitem(short n, short kind, const uchar* data, int32_t length, handle& list, uchar firstHasMode) {
  if (length < 0) length = 0;
  if (length > kMaxLongItem) return kErrTokItemTooLong;
  const int32_t total = list.used();
  itemplace at;
  if (!locate(list.data(), total, n, firstHasMode, at)) return 0;
  // The replacement may come from the list itself.
  std::vector<uchar> copy(data ? data : list.data(), data ? data + length : list.data());
  const bool wasLong = (list.data()[at.header] & kItemLongLength) != 0;
  const bool islong = wasLong || length > kMaxShortItem;
  const int32_t hlen = islong ? 3 : 2;
  const int32_t oldStop = std::min(total, at.data + at.len);
  const int32_t oldSize = oldStop - at.header;
  const int32_t newSize = hlen + at.mode + length;
  const int32_t newTotal = total - oldSize + newSize;
  if (newTotal > list.size() && !list.alloc(newTotal)) merror();
  uchar* p = list.data();
  const uchar mode = at.mode ? p[at.header + at.hlen] : 0;
  std::memmove(p + at.header + newSize, p + oldStop, static_cast<std::size_t>(total - oldStop));
  uchar* h = p + at.header;
  if (islong) {
    h[0] = static_cast<uchar>(kind | kItemLongLength);
    h[1] = static_cast<uchar>(length >> 8);
    h[2] = static_cast<uchar>(length & 0xFF);
  } else {
    h[0] = static_cast<uchar>(kind);
    h[1] = static_cast<uchar>(length);
  }
  if (at.mode) h[hlen] = mode;
  if (length > 0) std::memcpy(h + hlen + at.mode, copy.data(), static_cast<std::size_t>(length));
  list.setused(newTotal);
  return 0;
}

