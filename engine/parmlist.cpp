#include "engine/parmlist.h"

#include <algorithm>

short getparmlistcount(const uchar* list, int32_t length) { return list && length > 0 ? list[0] : 0; }

bool getparmlistitem(short n, const uchar* list, int32_t length, short& kind, int32_t& offset, int32_t& itemLength,
                     uchar, uchar) {
  kind = 0;
  offset = 0;
  itemLength = 0;
  if (!list || length <= 0 || n < 1 || n > list[0]) return false;
  int32_t pos = 1;
  for (short i = 1;; ++i) {
    if (pos >= length) return false;
    uchar lead = list[pos++];
    int32_t len;
    if (lead & 0x80) {
      if (pos + 2 > length) return false;
      len = (list[pos] << 8) | list[pos + 1];
      pos += 2;
    } else {
      if (pos + 1 > length) return false;
      len = list[pos++];
    }
    if (i == n) {
      kind = lead & 0x7F;
      offset = pos;
      itemLength = std::min(len, length - pos);
      return true;
    }
    pos += len;
  }
}
