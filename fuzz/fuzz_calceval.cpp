// The evaluator's token walk over arbitrary bytes: as a calculation stream,
// as a compiled form and as square-bracket text. Nothing may crash, and the
// thread's evaluation stack must be given back whole. Notation paths in
// the stream are resolved and asked for their values.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dfengine.h"
#include "engine/calc/calchead.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/tokens.h"

namespace fuzzcalceval {
class fuzztrans : public tqtrans {
 public:
  int16_t getfval(fldfnxn& ref, ffttype t, short sub, fldval& out) override {
    // Notation paths are read through their items, as in a running method.
    if (ref.irefset()) return tqtrans::getfval(ref, t, sub, out);
    out.setlong(7);
    return 0;
  }
};
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static fuzztrans trans;
  locptype loc;
  const short kinds[] = {kTokCalc, kTokCompiled, kTokSquare, kTokWindowSquare, kTokKeyList, 5, 130};
  const short kind = kinds[data[0] % (sizeof kinds / sizeof kinds[0])];
  const uchar* p = data + 1;
  const int32_t n = static_cast<int32_t>(size - 1);
  exfldval out;
  evalcalc(&trans, loc, kind, p, n, 127, 255, out);
  fldval* r = nullptr;
  evalcalc(&trans, loc, kind, p, n, r);
  if (threadcalchead()->top != -1) std::abort();
  if (kind == kTokCalc) {
    uchar* c = nullptr;
    int32_t cn = 0;
    short ck = 0;
    makecalc(1, loc, kTokCalc, p, n, ck, c, cn, 0);
    evalcalc(&trans, loc, ck, c, cn, 127, 255, out);
    disposecalc(ck, c, cn, 1);
    if (threadcalchead()->top != -1) std::abort();
  }
  return 0;
}

}  // namespace fuzzcalceval
