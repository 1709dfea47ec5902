// The method list's node icons.

#include "ide/methicons.h"

#include <iterator>
#include <string>

#include "core/data/crbtype.h"
#include "core/value/fldval.h"
#include "engine/method/instfmt.h"
#include "fields/bobjmake.h"
#include "fields/fieldicons.h"
#include "ide/classbrowserlib.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "menus/toolgroupinst.h"
#include "plugins/compmanager.h"
#include "windows/wrrecords.h"

namespace methicons {
namespace {

// The field type of an external component's field.
constexpr int32_t kComponentFieldType = 14;

// The icon of each tool type (0 to 12), 0 for a type without one.
constexpr int32_t kToolbarIcons[] = {1831, 1825, 1832, 1830, 1829, 1828, 1827, 1826, 1845, 1846, 1842, 1844, 1843};
static_assert(std::size(kToolbarIcons) == kToolPatternPicker + 1, "an icon for every tool type");

std::string textcell(crbtype* record, short column) {
  fldval* v = nullptr;
  record->getfvalp(column, v, 0);
  str255 s;
  if (v != nullptr && !v->isnull()) v->getchar(s, 0);
  s.convcset(kCsetPlatform);
  return std::string(s.view());
}

// The control icon of the component a component field's record names:
// the strip and cell of its line in its library's list, or no strip when
// the component or its icon cannot be found.
picture componenticon(crbtype* record) {
  picture p;
  EXTCompItem* library = gEXTCompManager ? gEXTCompManager->find(textcell(record, bobjrec::kColCompLibrary), 1, 0, 0)
                                         : nullptr;
  if (library != nullptr) p.strip = library->getControlIconOf(textcell(record, bobjrec::kColCompControl), p.cell);
  return p;
}

int32_t toolicon(int32_t type) {
  const int32_t icon = type >= 0 && type < static_cast<int32_t>(std::size(kToolbarIcons)) ? kToolbarIcons[type] : 0;
  return icon != 0 ? icon : kUnknownField;
}

}  // namespace

picture ownericon(const fmtref& cls, short field) {
  if (!tqappfile::isvalid(cls.app)) return {};
  fmtty type = 0;
  cls.app->getty(cls.cls, type);
  if (field == 0) return {cbrtypes::icon(type)};
  switch (type) {
    case kFmtWindow: case kFmtReport: case kFmtRemoteForm: {
      classholder held(cls);
      appfmt* const fmt = held.get();
      crbtype* const record =
          fmt != nullptr && field >= 1 && field <= fmt->getownfldcnt() ? wrrec::recordof(*fmt, field, 0) : nullptr;
      const auto fieldtype = record ? static_cast<int32_t>(record->getlong(convrec::kObjType)) : -1;
      if (fieldtype == kComponentFieldType) {
        // A component without an icon of its own shows the field type's.
        if (picture own = componenticon(record); own.strip != nullptr) return own;
      }
      const int32_t icon = fieldtype >= 0 ? ICNfieldIconId(fieldtype) : 0;
      return {icon != 0 ? icon : kUnknownField};
    }
    case kFmtMenu: return {kMenuLine};
    case kFmtToolbar: {
      classholder held(cls);
      appfmt* const fmt = held.get();
      crbtype* const record = fmt != nullptr ? toolgroupinst::toolrow(*fmt, field, 0) : nullptr;
      return {toolicon(record ? static_cast<int32_t>(record->getlong(convrec::kToolType)) : -1)};
    }
    default: return {};
  }
}

int32_t methodicon(const fmtref& cls, short g, short m) {
  if (!tqappfile::isvalid(cls.app) || m < 0) return kDefaultIcon;
  return instfmt(cls).getWebServiceMethodIcon(g, m, kDefaultIcon);
}

}  // namespace methicons
