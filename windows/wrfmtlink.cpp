// An object record's link into the field that holds it: the field's
// number in the low half of the link column, its place in the high half.

#include <cstdint>

#include "core/data/crbtype.h"
#include "library/convrecords.h"
#include "windows/wrfmt.h"

namespace {

constexpr uint32_t kLinkFieldMask = 0xFFFF;
constexpr int kLinkPlaceShift = 16;

}  // namespace

void wrfmt::getobjlnk(short& field, short& linked, crbtype* record) {
  field = linked = 0;
  if (record == nullptr) return;
  const auto link = static_cast<uint32_t>(record->getlong(convrec::kObjLink));
  field = static_cast<short>(link & kLinkFieldMask);
  linked = static_cast<short>(link >> kLinkPlaceShift);
}
