// RAM index blocks from outside (stored inside record definitions): the
// block check must never overflow or read past the bytes, and lookups,
// walks, insertions and removals over a forged block must stay inside it.
// Input: byte 0 the key length (0 to 31), bytes 1 to K + 4 a key buffer,
// the rest the block.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/data/ramindex.h"

namespace fuzzramindex {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const short keylen = static_cast<short>(data[0] & 31);
  const size_t keybytes = static_cast<size_t>(keylen) + 4;
  if (size < 1 + keybytes) return 0;
  uchar key[36] = {};
  std::memcpy(key, data + 1, keybytes);
  const uint8_t* blk = data + 1 + keybytes;
  const size_t blklen = size - 1 - keybytes;

  handle h;
  if (blklen > 0) {
    if (!h.alloc(static_cast<int64_t>(blklen))) return 0;
    std::memcpy(h.data(), blk, blklen);
    h.setused(static_cast<int32_t>(blklen));
  }
  ramindex::hanok(h, keylen, 0);
  ramindex::hanok(h, keylen, 1);
  ramindex::hanok(h, 32767, 0);
  {
    ramindexbin idx(h, keylen, key);
    int32_t item = -1;
    // A forged block may hold equal entries: bound every walk.
    for (int i = 0; i < 64 && idx.findindex(0, item); ++i) {
    }
    item = -1;
    idx.findindex(1, item);
    int32_t pos = -1;
    for (int i = 0; i < 64 && idx.nextindex(pos, &item); ++i) {
    }
    pos = -1;
    for (int i = 0; i < 64 && idx.previndex(pos, &item); ++i) {
    }
    idx.incitemno(INT32_MIN, INT32_MAX, 7);
    idx.addindex();
    idx.delindex();
    idx.delindex(0);
  }
  {
    // The field-name index over the same bytes when the key length is 6.
    if (keylen == 6) {
      fieldnameindex names(h);
      names.addindex(blk, static_cast<int32_t>(blklen > 20 ? 20 : blklen), 3);
      names.delindex(blk, static_cast<int32_t>(blklen > 10 ? 10 : blklen), 3);
    }
  }
  h.alloc(0);
  return 0;
}

}  // namespace fuzzramindex
