// The method list's node icons.

#include "ide/methicons.h"

#include "core/data/crbtype.h"
#include "engine/method/instfmt.h"
#include "fields/fieldicons.h"
#include "ide/classbrowserlib.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "windows/wrrecords.h"

namespace methicons {

int32_t ownericon(const fmtref& cls, short field) {
  if (!tqappfile::isvalid(cls.app)) return 0;
  fmtty type = 0;
  cls.app->getty(cls.cls, type);
  if (field == 0) return cbrtypes::icon(type);
  switch (type) {
    case kFmtWindow: case kFmtReport: case kFmtRemoteForm: {
      classholder held(cls);
      appfmt* const fmt = held.get();
      crbtype* const record =
          fmt != nullptr && field >= 1 && field <= fmt->getownfldcnt() ? wrrec::recordof(*fmt, field, 0) : nullptr;
      const int32_t icon = record ? ICNfieldIconId(static_cast<int32_t>(record->getlong(convrec::kObjType))) : 0;
      return icon != 0 ? icon : kUnknownField;
    }
    case kFmtMenu: return kMenuLine;
    case kFmtToolbar: return kUnknownField;
    default: return 0;
  }
}

int32_t methodicon(const fmtref& cls, short g, short m) {
  if (!tqappfile::isvalid(cls.app) || m < 0) return kDefaultIcon;
  return instfmt(cls).getWebServiceMethodIcon(g, m, kDefaultIcon);
}

}  // namespace methicons
