// Record definitions read from stored bytes (libraries, data files, the
// clipboard, web-client messages): every offset and length is checked
// against the bytes given; a damaged form answers an error, never a read
// outside them. A definition that loads is used and written again.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/text/strxxx.h"

namespace fuzzrdef {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  short err = 0;
  rdeftype def(data, static_cast<int32_t>(size), err);
  if (err != 0) return 0;
  const short n = def.fldcnt();
  str255 name;
  finfotype info;
  for (short i = 1; i <= n && i <= 50; ++i) {
    def.getname(i, name);
    def.getfinfo(i, info);
    short found = 0;
    def.findname(name, found, 1);
  }
  for (short i = 1; i <= def.indcnt() && i <= 20; ++i) def.getindlev(i);
  short pos = 0;
  while (def.nextconnection(pos, name)) {
  }
  std::vector<uchar> out(static_cast<size_t>(def.getdisklen()));
  def.todisk(out.data());
  short err2 = 0;
  rdeftype again(out.data(), static_cast<int32_t>(out.size()), err2);
  if (err2 != 0) __builtin_trap();  // what was written must read back
  return 0;
}

}  // namespace fuzzrdef
