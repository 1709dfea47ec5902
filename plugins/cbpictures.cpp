// The drawing table's temporary context. The picture and cursor table is
// the picture manager's, filled by the application shell (its references
// are the manager's own).

#include "platform/gdi.h"
#include "plugins/cbfill.h"
#include "sdk/extcomp.h"

namespace {

HDCstruct* tempdc() {
  static HDCstruct* dc = GDIcreateSurfaceDC(kHDCport, nullptr);
  return dc;
}

}  // namespace

void initGDItempcallbacks(slotarray t) { fill<extslot::GetTempDC>(t, kGdiGetTempDC, &tempdc); }
