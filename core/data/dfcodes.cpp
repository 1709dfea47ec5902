// The date format codes, read once from their resource texts, and a
// library's date formats in coded form (the library layer keeps them).

#include "core/data/dfcodes.h"

#include "core/iface/dmrhooks.h"
#include "core/util/resources.h"

namespace {

struct dfcodetable {
  str15 code[kDfCodeCount + 1];  // code[0] stays empty

  dfcodetable() {
    for (short n = 1; n <= kDfCodeCount; ++n) {
      str255 text;
      rstr(kResDfCodeFirst - 1 + n, text);
      // The first text starts with a heading that ends at its "~".
      if (n == 1) {
        const short tilde = text.pos('~', kCsetNeutral);
        if (tilde) text.deleet(1, tilde);
      }
      // The code ends at the first blank or "=": the rest explains it.
      short end = 0;
      while (end < text.len() && text[static_cast<short>(end + 1)] != ' ' && text[static_cast<short>(end + 1)] != '=')
        ++end;
      text.setlen(end);
      text.convcset(kCsetNative);
      code[n] = text;
    }
  }
};

}  // namespace

const strxxx& dfcode(short n) {
  static const dfcodetable table;
  if (n < 1 || n > kDfCodeCount) return table.code[0];
  return table.code[n];
}

bool dmrGetdfstr(tqappfile* lib, short n, strxxx& out) { return dmrGetdform(lib, n, out, 0); }
