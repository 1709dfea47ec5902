// Fuzz target for the script builder: any method text is compiled into
// method lines (or refused with a message), and every line built renders
// back to text; nothing may read outside the text or the lines.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "core/text/csetclass.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "data/vartables.h"
#include "engine/calc/names.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/method/sqctype.h"
#include "engine/tqcseqn.h"
#include "library/appfile.h"

namespace fuzzscript {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    if (csetclass::initialise() != 0) return false;
    setclientservice(namesclientservice());
    setdmcservice(namesdmcservice());
    return true;
  }();
  if (!ready || size > 20000) return 0;
  // An exact-size copy, so that reading one byte too far is caught.
  std::vector<uchar> text(data, data + size);
  tqappfile lib;
  fmtref cls;
  str255 message;
  const int16_t r = instfmt::buildscript(&lib, kCsetNative, text.data(), static_cast<int32_t>(text.size()), cls,
                                         message, nullptr, nullptr, nullptr, 0, 0);
  if (r == 0 || r == 1) {
    instfmt view(cls);
    seqnrec1 rec;
    view.getseqnrec1(0, 0, rec);
    tqcSeqn context;
    locptype loc;
    loc.app = &lib;
    loc.seqn = &context;
    loc.cls = cls.cls + locptype::kClassBase;
    if (rec.locvars) {
      if (rdeftype* locals = vtGetffmt(loc, 127, 1)) locals->dup(rec.locvars);
    }
    const short count = rec.getccnt();
    if (count < 0 || count > 240) abort();
    for (short n = 1; n <= count; ++n) {
      sqctype line;
      rec.getsqc(n, line);
      fldval back;
      line.getsqstr(cls, loc, back, nullptr, 0);
    }
    vtEndmethod(&context);
  }
  instfmt::release(cls);
  vtReset();
  return 0;
}

}  // namespace fuzzscript
