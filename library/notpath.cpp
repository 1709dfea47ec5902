// Resolving a name as a whole notation path to its value (notpath.h).

#include "library/notpath.h"

#include <string_view>

#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/notation/notparse.h"

// Converts the name to the native character set, parses it into linked path items and asks the
// leaf for its value; value stays untouched when the text is empty or the parse falls short.
bool resolvewholepath(const locptype& loc, const strxxx& text, std::unique_ptr<tqitemref>& chain, fldval& value) {
  chain.reset();
  str255 internal(text);
  internal.convcset(kCsetNative);
  const std::string_view bytes = internal.view();
  if (bytes.empty()) return false;
  const auto* p = reinterpret_cast<const uchar*>(bytes.data());
  const auto n = static_cast<int32_t>(bytes.size());
  tqitemref* made = nullptr;
  int32_t end = n, es = 0, ee = 0;
  const int16_t err = notparse::setfromfullname(nullptr, made, loc, kCsetNative, p, 0, end, nullptr, es, ee, 0, 1);
  // Ownership passes before the checks, so items left by a failed or partial parse are freed
  // through chain.
  chain.reset(made);  // the leaf owns its parents
  if (err != 0 || made == nullptr || end < n) return false;
  return made->value(loc, kAsStoredType, kAsStoredSubtype, nullptr, 0, value, 0);
}
