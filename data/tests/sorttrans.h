#pragma once
// What the sort and search tests over lists share: a transaction whose
// search takes the lines whose column 2 is even and whose calculation gives
// column 2 negated (or what a test sets), made current for a scope.

#include <functional>

#include "core/data/lsttype.h"
#include "core/iface/dmvars.h"
#include "core/iface/tqtrans.h"
#include "core/tests/sortcells.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "platform/errors.h"

namespace sorttrans {

using namespace sortcells;

// A transaction whose search matches lines whose column 2 is even, and whose
// calculations give column 2 negated.
class evenstrans : public tqtrans {
 public:
  int16_t testwithsearch(handle&) override {
    ++tests;
    lsttype* l = shadowlst();
    if (!l || shadowln() < 1) return 1;
    if (failAt && tests == failAt) return 1234;
    return cellint(*l, shadowln(), 2) % 2 == 0 ? 0 : 1;
  }
  int16_t evalcalc(const locptype&, short, const uchar*, int32_t, fldval*& out) override {
    lsttype* l = shadowlst();
    if (!l) return kErrNoMemory;
    if (calc) {
      calc(*l, shadowln(), result);
    } else {
      result.setlong(-cellint(*l, shadowln(), 2));
    }
    out = &result;
    return 0;
  }
  int tests = 0;
  int failAt = 0;
  fldval result;
  std::function<void(lsttype&, int32_t, fldval&)> calc;
};

struct transscope {
  explicit transscope(tqtrans* t) : old(threadDMvars::current().currtrans) { threadDMvars::current().currtrans = t; }
  ~transscope() { threadDMvars::current().currtrans = old; }
  tqtrans* old;
};

inline handle somesearch() {
  handle h;
  h.alloc(4);
  h.setused(4);
  return h;
}

}  // namespace sorttrans
