#pragma once
// What searches ask of the calculation compiler: a calculation turned once,
// when a search item is made, into the compiled form that is evaluated for
// every record. A file of its own because compiling lives in the engine,
// above the data layer, which installs the service (engine/calc/fastcalcsvc.cpp).
//
// The built-in service compiles nothing: the item then keeps its tokens,
// which evaluate to the same result, only more slowly.

#include <cstdint>

#include "core/util/handle.h"
#include "platform/types.h"

struct locptype;

class fastcalcservice {
 public:
  virtual ~fastcalcservice() = default;
  // Compiles a calculation of a kind at a location: true with the compiled
  // bytes in out (a new block, used length = their count) and their kind in
  // newkind; false (out untouched) when the calculation stays as it is. The
  // compiled bytes hold no addresses: they may be copied and moved freely.
  virtual bool makefast(const locptype& loc, short kind, const uchar* text, int32_t length, short& newkind,
                        handle& out);
};

// Installs the service (null: the built-in one); gives the previous one
// (null when none was installed).
fastcalcservice* setfastcalcservice(fastcalcservice* service);

namespace fastcalc {
bool makefast(const locptype& loc, short kind, const uchar* text, int32_t length, short& newkind, handle& out);
}  // namespace fastcalc
