// Fuzz target: bytes from outside read by the list handle and the cell
// operations. The first byte chooses: even, the bytes are texts for
// loadData (with or without "+" terminators); odd, they are a tokenised
// parameter list naming the variables a line goes to and comes from. No
// input may crash, read outside the bytes or change them.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/value/fldval.h"

namespace fuzzqlist {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uchar mode = data[0];
  std::vector<uchar> bytes(data + 1, data + size);
  const std::vector<uchar> before = bytes;
  const auto n = static_cast<int32_t>(bytes.size());
  qlist list;
  if ((mode & 1) == 0) {
    list.loadData(kCsetNative, bytes.data(), n, mode & 2, 1);
    if (list.linecnt() > n) std::abort();
  } else {
    list.clear(listVariable);
    finfotype type;
    type.type = kInteger;
    for (int c = 0; c < 3; ++c) list.addcol(0, type, nullptr);
    list.insline(0, nullptr, 0);
    list.getlval(nullptr, 1, nullptr, bytes.data(), n);
    list.putlval(nullptr, 1, nullptr, bytes.data(), n);
  }
  if (bytes != before) std::abort();
  list = qnil;
  return 0;
}

}  // namespace fuzzqlist
