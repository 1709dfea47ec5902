// Fuzz target: remote task values as a web client sends them. The input is
// taken both as a flat form and as base 64 text; whatever it holds, reading
// must stay inside the bytes, and a value that was read must flatten, read
// back to the same flat form, and go to a variant value and back.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/text/csetclass.h"
#include "core/value/fldval.h"
#include "server/rvalue.h"

namespace fuzzrvalue {

std::vector<uchar> flatof(const RVdatavar& v) {
  std::vector<uchar> out(static_cast<size_t>(v.getFlatLen()));
  if (v.flatten(out.data()) != out.data() + out.size()) __builtin_trap();
  return out;
}

// A value read from a client goes round every way it can.
void roundtrip(RVdatavar& v) {
  const std::vector<uchar> first = flatof(v);
  RVdatavar again;
  if (again.unflatten(first.data(), first.data() + first.size()) != first.data() + first.size()) __builtin_trap();
  if (flatof(again) != first) __builtin_trap();
  fldval f;
  if (v.toFldVal(&f)) {
    RVdatavar back;
    back.fromFldVal(&f);
    flatof(back);
  }
  const std::string text = v.toBase64();
  RVdatavar decoded;
  if (!decoded.fromBase64(reinterpret_cast<const uchar*>(text.data()), static_cast<long>(text.size())) ||
      flatof(decoded) != first)
    __builtin_trap();
  for (uchar k = 0; k <= rvDate; ++k) {
    RVdatavar c;
    c.copy(&v);
    c.conv(k);
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = csetclass::initialise() == 0;
  if (!ready) __builtin_trap();
  // A copy of exactly the input's size, so that a read past it is caught.
  std::vector<uchar> block(data, data + size);
  const uchar* end = block.data() + block.size();
  RVdatavar v;
  if (const uchar* after = v.unflatten(block.data(), end)) {
    if (after < block.data() || after > end) __builtin_trap();
    roundtrip(v);
  }
  RVdatavar t;
  if (t.fromBase64(block.data(), static_cast<long>(block.size()))) roundtrip(t);
  return 0;
}

}  // namespace fuzzrvalue
