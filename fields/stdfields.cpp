// The maker and the save of the standard field classes of user windows.

#include "fields/stdfields.h"

#include "fields/tqfbarea.h"
#include "fields/tqfcheck.h"
#include "fields/tqfcombo.h"
#include "fields/tqfdroplist.h"
#include "fields/tqfgroupbox.h"
#include "fields/tqftabstrip.h"

namespace {

// The field types of the class record.
constexpr int32_t kTypeCheck = 1;
constexpr int32_t kTypeRadio = 2;
constexpr int32_t kTypeButtonArea = 4;
constexpr int32_t kTypeDropList = 8;
constexpr int32_t kTypeCombo = 11;
constexpr int32_t kTypeScrollBox = 17;
constexpr int32_t kTypeTabStrip = 18;
constexpr int32_t kTypeGroupBox = 24;

}  // namespace

tqfld* FLDmakeStandardField(int32_t type, crbtype* row, FLDcreateStruct& create, const locptype& loc) {
  switch (type) {
    case kTypeCheck: return tqfUcheck::makefld(row, create, loc);
    case kTypeRadio: return tqfUradio::makefld(row, create, loc);
    case kTypeButtonArea: return tqfUbuttonArea::makefld(row, create);
    case kTypeDropList: return tqfUDroplist::makefld(row, create, loc);
    case kTypeCombo: return tqfUComboBox::makefld(row, create, loc);
    case kTypeScrollBox: return tqfScrollBox::makefld(row, create);
    case kTypeTabStrip: return tqfUTabStrip::makefld(row, create, loc);
    case kTypeGroupBox: return tqfGroupBox::makefld(row, create, loc);
    default: return nullptr;
  }
}

bool FLDsaveStandardField(tqfld* field, crbtype* row) {
  if (field == nullptr || row == nullptr) return false;
  if (auto* f = dynamic_cast<tqfUcheck*>(field)) f->udSaveField(row);
  else if (auto* r = dynamic_cast<tqfUradio*>(field)) r->udSaveField(row);
  else if (auto* a = dynamic_cast<tqfUbuttonArea*>(field)) a->udSaveField(row);
  else if (auto* d = dynamic_cast<tqfUDroplist*>(field)) d->udSaveField(row);
  else if (auto* o = dynamic_cast<tqfUComboBox*>(field)) o->udSaveField(row);
  else if (auto* t = dynamic_cast<tqfUTabStrip*>(field)) t->udSaveField(row);
  else if (auto* g = dynamic_cast<tqfGroupBox*>(field)) g->udSaveField(row);
  else if (auto* s = dynamic_cast<tqfScrollBox*>(field)) s->udSaveField(row);
  else return false;
  return true;
}
