// The calculation compiler as searches reach it (core/iface/fastcalc.h):
// a search item's calculation compiled once when the item is made. A file
// of its own so that the service's installation sits beside nothing else.

#include "core/iface/fastcalc.h"
#include "engine/calc/calcrec.h"

namespace {

class enginefastcalc final : public fastcalcservice {
 public:
  bool makefast(const locptype& loc, short kind, const uchar* text, int32_t length, short& newkind,
                handle& out) override {
    short made = kind;
    handle compiled;
    // List cells stay references to cells: a search is tested against
    // lines that change.
    if (!makefastcalc(loc, kind, text, length, made, compiled, 0)) return false;
    out = compiled;
    newkind = made;
    return true;
  }
};

const bool kInstalled = (setfastcalcservice(new enginefastcalc), true);

}  // namespace
