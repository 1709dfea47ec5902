// Fuzz target for stored method lines: the input is the line block of a
// method as a class row would hold it. The block is indexed, every line is
// decoded, its operands read, its text rendered and its nesting checked, and
// the fast form's decoding of the same block is built; nothing may read
// outside the block.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/iface/locptype.h"
#include "core/text/csetclass.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/method/sqctype.h"
#include "library/appfile.h"

namespace fuzzmlines {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = csetclass::initialise() == 0;
  if (!ready || size > 70000) return 0;
  // An exact-size copy, so that reading one byte too far is caught.
  std::vector<uchar> bytes(data, data + size);
  seqnrec1 rec;
  if (!rec.setlines(bytes.data(), static_cast<int32_t>(bytes.size()))) return 0;
  rec.buildsqptr();
  rec.buildsqoff();

  tqappfile lib;
  const fmtref cls{&lib, 1};
  locptype loc;
  loc.app = &lib;
  const short count = rec.getccnt();
  if (count < 0 || count > 240) abort();
  for (short n = 1; n <= count; ++n) {
    sqctype line;
    rec.getsqc(n, line);
    line.getsqc();
    fldfnxn ref;
    line.sqfd(loc, ref);
    line.sqfd2(loc, ref);
    fldval text;
    line.getsqstr(cls, loc, text, nullptr, 0);
    // With colours every run lies inside the text.
    fldval coloured, colours;
    line.getsqstr(cls, loc, coloured, &colours, 0);
    uchar* p = nullptr;
    int32_t len = 0;
    hptrlock lock;
    colours.getbinary(p, len, lock);
    uchar* chars = nullptr;
    int32_t textlen = 0;
    hptrlock textlock;
    uchar cs = 0;
    coloured.getchar(chars, textlen, textlock, cs, 0);
    if (len % 2 != 0) abort();
    for (int32_t k = 0; k < len; k += 2)
      if (p[k] < 1 || p[k] > textlen) abort();
  }
  // Walking the block line by line stays inside it and always advances.
  const int32_t n = rec.getsize();
  int32_t offset = 0;
  uint16_t command = 0;
  for (int32_t steps = 0; sqctype::next(rec.bytes(), n, offset, command); ++steps) {
    if (offset <= 0 || offset >= n || steps > n) abort();
  }
  return 0;
}

}  // namespace fuzzmlines
