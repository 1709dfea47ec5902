// Lists built from stored bytes: a forged or truncated form must give an
// error code and an empty list, never a read outside the input; a form that
// is accepted must behave as a list (lines readable, stored again).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "platform/errors.h"

namespace fuzzliststore {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  // A copy of exactly the input, so that any read past its end is caught.
  std::vector<uint8_t> bytes(data, data + size);
  try {
    short err = 0;
    lsttype list(nullptr, bytes.data(), static_cast<int32_t>(bytes.size()), err, 0, nullptr);
    const int32_t count = list.linecnt();
    for (int32_t n = 0; n <= count + 1 && n <= 64; n++) {
      list.setcrbline(n);
      str255 text;
      int32_t value = 0;
      list.getline(n, &text, value);
      list.getlineflags(n);
      list.isemptyline(n);
      if (n >= 1 && n <= count) {
        crbtype* row = list.lstcrb();
        for (short c = 1; c <= row->fcnt() && c <= 8; c++) {
          fldval v;
          row->getfval(c, 127, 255, v, 1);
        }
      }
    }
    if (count > 0) list.doselop(selInvert, 0, count, 0, 0);
    const int32_t len = list.getdisklen(0);
    std::vector<uint8_t> out(static_cast<size_t>(len));
    list.todisk(out.data(), 0);
  } catch (const zmfatal&) {
    // Fatal stops (memory) are not crashes.
  }
  return 0;
}

}  // namespace fuzzliststore
