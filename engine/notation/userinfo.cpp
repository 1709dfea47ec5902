// The property inspector's checks of a user info value (userinfo.h).

#include "engine/notation/userinfo.h"

#include <cstdint>

#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/notation/valpass.h"

namespace {
constexpr int32_t kResNotShown = 20028;
// Both checks share this test, so the inspector can assign the same kinds of value it shows
// unreplaced.
bool userinfoshown(fldval& v) { return v.isempty() || v.isnull() || v.gettype() == kCharacter || v.gettype() == kInteger; }
}  // namespace

void checkuserinfovalue(valpasstype& vp, fldval& value) {
  if (!vp.frominspector) return;
  // Tested first because userinfoshown also accepts empty and null, which would otherwise stay
  // unchanged.
  if (value.isempty() || value.isnull()) {
    value.setchar(str255(), 0);
  } else if (!userinfoshown(value)) {
    str255 text;
    rstr(kResNotShown, text);
    // Overwrites the caller's value in place; the original content is lost to it.
    value.setchar(text, 0);
  }
}

bool canassignuserinfovalue(valpasstype& vp, fldval& value) {
  return !vp.frominspector || userinfoshown(value);
}
