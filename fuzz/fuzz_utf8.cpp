// Decoding text from outside: malformed UTF-8 and UTF-16 must give an error,
// never a read outside the input.

#include <cstddef>
#include <cstdint>

#include "core/text/unicode.h"

namespace fuzzutf8 {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto n = static_cast<int32_t>(size);
  CHRconvFromEncodedCharacters native(1, data, n, kCsetNative);
  CHRconvFromUnicodeEncoding detect;
  detect.init(kEncDetect, data, n);
  CHRconvToUtf16 utf16(data, n, 0, 1);
  CHRconvFromUtf16 back(reinterpret_cast<const uint16_t*>(data), n / 2, 1);
  return 0;
}

}  // namespace fuzzutf8
