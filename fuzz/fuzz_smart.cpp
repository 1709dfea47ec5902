// Fuzz target: a smart list read from a stored form of arbitrary bytes.
// The first byte chooses the form: 0, the rest is the smart list's record
// (put behind a list header of kind smart); otherwise the rest is a whole
// list stored form. Whatever the bytes hold, the list must read (or give an
// error and stay empty), answer its history, save and revert, and write its
// stored form again, without a crash or a read outside the bytes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/data/lsttype.h"
#include "core/data/smlsttype.h"
#include "core/iface/locptype.h"
#include "core/value/fldval.h"

namespace fuzzsmart {

std::vector<uchar> wrap(const uint8_t* rec, size_t n) {
  // Sized once: the header and the record, so the record is copied in place.
  std::vector<uchar> out(32 + n, 0);
  auto be32 = [&out](size_t at, uint32_t v) {
    for (int b = 0; b < 4; ++b) out[at + static_cast<size_t>(b)] = static_cast<uchar>(v >> (24 - 8 * b));
  };
  out[0] = 0x82;
  out[1] = listSmart;
  out[3] = 32;
  be32(4, 32);
  be32(8, static_cast<uint32_t>(32 + n));
  be32(20, kLineMaxDefault);
  be32(28, static_cast<uint32_t>(32 + n));
  if (n != 0) std::memcpy(out.data() + 32, rec, n);
  return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  std::vector<uchar> bytes = data[0] == 0 ? wrap(data + 1, size - 1) : std::vector<uchar>(data + 1, data + size);
  short err = 0;
  locptype loc;
  lsttype* list = new lsttype(nullptr, bytes.data(), static_cast<int32_t>(bytes.size()), err, 0, &loc);
  if (smlsttype* s = list->getsmart()) {
    lsttype* under = s->getunderlying();
    for (int32_t k = 0; k <= under->linecnt() + 1; ++k) {
      fldval v;
      s->gethistoryvalue(1, 0, k, 1, v);
      s->gethistoryvalue(0, 0, k, 2, v);
      s->geterrortext(0, k, v);
      (void)s->geterrorcode(0, k);
      (void)s->getstatus(0, k);
    }
    for (int32_t n = 1; n <= list->linecnt(); ++n) {
      fldval v;
      list->getcval(n, 1, 127, 255, v);
    }
    if (list->linecnt() > 0) {
      fldval v;
      v.setlong(7);
      list->putcval(1, 1, v);
      list->delline(list->linecnt());
    }
    std::vector<uchar> again(static_cast<size_t>(list->getdisklen(0)));
    if (!again.empty()) list->todisk(again.data(), 0);
    uchar changed = 0;
    s->saverevert(kSmRevertAll, changed, 0);
    s->saverevert(kSmSaveAll, changed, 0);
    s->buildnormal(1);
    list->setsmart(0);
  }
  std::vector<uchar> out(static_cast<size_t>(list->getdisklen(0)));
  if (!out.empty()) list->todisk(out.data(), 0);
  delete list;
  return 0;
}

}  // namespace fuzzsmart
