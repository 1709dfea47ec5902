// The maker and the save of the standard field classes of user windows.

#include "fields/stdfields.h"
#include "fields/tqfdatagrid.h"
#include "fields/tqficonarray.h"
#include "fields/tqfcomplexgrid.h"
#include "fields/tqftabpane.h"
#include "fields/tqftreelist.h"

#include <map>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/dmc.h"
#include "engine/notation/attnums.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"

#include "fields/tqfbarea.h"
#include "fields/tqfcheck.h"
#include "fields/tqfcombo.h"
#include "fields/tqfdroplist.h"
#include "fields/tqfeditmask.h"
#include "fields/tqfgroupbox.h"
#include "fields/tqfpicture.h"
#include "fields/tqfpoplist.h"
#include "fields/tqfpopmenu.h"
#include "fields/tqfrepfields.h"
#include "fields/tqftabstrip.h"

namespace {

// The field types of the class record.
constexpr int32_t kTypeCheck = 1;
constexpr int32_t kTypeRadio = 2;
constexpr int32_t kTypeButtonArea = 4;
constexpr int32_t kTypePicture = 6;
constexpr int32_t kTypePopMenu = 7;
constexpr int32_t kTypeDropList = 8;
constexpr int32_t kTypePopList = 9;
constexpr int32_t kTypeCombo = 11;
constexpr int32_t kTypeMasked = 15;
constexpr int32_t kTypeScrollBox = 17;
constexpr int32_t kTypeTabStrip = 18;
constexpr int32_t kTypeGroupBox = 24;
constexpr int32_t kTypeReportDesign = 28;
constexpr int32_t kTypeScreenReport = 29;

struct installedfield {
  FLDfieldMaker make = nullptr;
  FLDfieldSaver save = nullptr;
};
// The map is a local static, built on the first call, so an install made while other units are
// still being initialised finds it ready. It is ordered by type number, which is also the order in
// which the save asks the installed savers.
std::map<int32_t, installedfield>& installedfields() {
  static std::map<int32_t, installedfield> fields;
  return fields;
}

}  // namespace

// The pair is stored as a whole: installing the same type again replaces both pointers, so a null
// passed for one of them also clears the earlier function. A null maker makes the type give no
// field, and a null saver is passed over.
void FLDinstallStandardField(int32_t type, FLDfieldMaker make, FLDfieldSaver save) {
  installedfields()[type] = installedfield{make, save};
}

tqfld* FLDmakeStandardField(int32_t type, crbtype* row, FLDcreateStruct& create, const locptype& loc) {
  // Two classes sharing a number would be duplicate case labels and would not compile. Installed
  // types are looked up in the default branch, so a maker installed under a number that has a case
  // here is not called.
  switch (type) {
    case kTypeCheck: return tqfUcheck::makefld(row, create, loc);
    case kTypeRadio: return tqfUradio::makefld(row, create, loc);
    case kTypeButtonArea: return tqfUbuttonArea::makefld(row, create);
    case kTypePicture: return tqfUpicture::makefld(row, create, loc);
    case kTypePopMenu: return tqfUpopmenu::makefld(row, create, loc);
    case kTypeDropList: return tqfUDroplist::makefld(row, create, loc);
    case kTypePopList: return tqfUpoplist::makefld(row, create, loc);
    case kTypeCombo: return tqfUComboBox::makefld(row, create, loc);
    case kTypeMasked: return tqfEditMask::makefld(row, create, loc);
    case kTypeScrollBox: return tqfScrollBox::makefld(row, create);
    case kTypeTabStrip: return tqfUTabStrip::makefld(row, create, loc);
    case kTypeGroupBox: return tqfGroupBox::makefld(row, create, loc);
    case kTypeReportDesign: return tqfURepMod::makefld(row, create, loc);
    case kTypeScreenReport: return tqfUScreenRep::makefld(row, create, loc);
    case tqfStringGrid::kFieldType: return tqfStringGrid::makefld(row, create, loc);
    case tqfDataGrid::kFieldType: return tqfDataGrid::makefld(row, create, loc);
    case tqfIconArray::kFieldType: return tqfIconArray::makefld(row, create, loc);
    case tqfTreeList::kFieldType: return tqfTreeList::makefld(row, create, loc);
    case tqfComplexGrid::kFieldType: return tqfComplexGrid::makefld(row, create, loc);
    // One class serves two field types; the last argument tells it whether to be a tab pane or a
    // page pane.
    case tqfTabPane::kFieldType: return tqfTabPane::makefld(row, create, loc, false);
    case tqfTabPane::kPageFieldType: return tqfTabPane::makefld(row, create, loc, true);
    default: {
      // The lookup uses find and not the index operator, which would add an empty entry for each
      // unknown type asked for.
      const auto at = installedfields().find(type);
      return at != installedfields().end() && at->second.make ? at->second.make(row, create, loc) : nullptr;
    }
  }
}

// The class of the object decides, not the type number in row. A cast also succeeds for a derived
// class and the first match wins, so a class with a save of its own must be tested before any base
// of it that stands in this chain.
bool FLDsaveStandardField(tqfld* field, crbtype* row) {
  if (field == nullptr || row == nullptr) return false;
  if (auto* f = dynamic_cast<tqfUcheck*>(field)) f->saveowncolumns(row);
  else if (auto* r = dynamic_cast<tqfUradio*>(field)) r->saveowncolumns(row);
  else if (auto* a = dynamic_cast<tqfUbuttonArea*>(field)) a->saveowncolumns(row);
  else if (auto* p = dynamic_cast<tqfUpicture*>(field)) p->saveowncolumns(row);
  else if (auto* d = dynamic_cast<tqfUDroplist*>(field)) d->saveowncolumns(row);
  else if (auto* m = dynamic_cast<tqfUpopmenu*>(field)) m->saveowncolumns(row);
  else if (auto* l = dynamic_cast<tqfUpoplist*>(field)) l->saveowncolumns(row);
  else if (auto* o = dynamic_cast<tqfUComboBox*>(field)) o->saveowncolumns(row);
  else if (auto* t = dynamic_cast<tqfUTabStrip*>(field)) t->saveowncolumns(row);
  else if (auto* m = dynamic_cast<tqfEditMask*>(field)) m->saveowncolumns(row);
  else if (auto* s = dynamic_cast<tqfScrollBox*>(field)) s->saveboxcolumns(row);
  else if (auto* d = dynamic_cast<tqfURepMod*>(field)) d->saveowncolumns(row);
  else if (auto* v = dynamic_cast<tqfUScreenRep*>(field)) v->saveowncolumns(row);
  else if (auto* grid = dynamic_cast<tqfStringGrid*>(field)) grid->udSaveField(row);
  else if (auto* icons = dynamic_cast<tqfIconArray*>(field)) icons->udSaveField(row);
  else if (auto* tree = dynamic_cast<tqfTreeList*>(field)) tree->udSaveField(row);
  else if (auto* panes = dynamic_cast<tqfTabPane*>(field)) panes->udSaveField(row);
  else if (auto* grid = dynamic_cast<tqfComplexGrid*>(field)) grid->udSaveField(row);
  else {
    // Reached when no cast above matched. The field is offered to each installed saver until one
    // returns true, so a saver must return false for a field of another class, as
    // FLDsaveOwnColumns does; one that claimed a foreign field would keep the rest from being
    // asked.
    for (const auto& [type, installed] : installedfields())
      if (installed.save && installed.save(field, row)) return true;
    return false;
  }
  return true;
}

void FLDgetrowvalue(crbtype* row, short rowColumn, short col, fldval& out) {
  // Set first, so that the early return below leaves an empty character value and not what the
  // caller had in out.
  out.setempty(kCharacter, 0);
  fldval* v = nullptr;
  if (row) row->getfvalp(rowColumn, v, 0);
  // A row is a list value in row form (as a record's column keeps it).
  const bool isrow = v && (v->gettype() == kRow || (v->gettype() == kList && v->getsubtype() == 1));
  lsttype* props = isrow ? v->getlist(0, 1, 0) : nullptr;
  rdeftype* def = props ? props->getrdef() : nullptr;
  // Columns count from 1. With a row of 10 columns, 0 and 11 both end here with the empty value; a
  // row written with fewer columns is thus read without an error.
  if (def == nullptr || col < 1 || col > def->fldcnt()) return;
  props->getcval(1, col, 127, 255, out);
}

// The bare number does not tell a missing column from a stored value; where that matters, call
// FLDgetrowvalue and test the value.
int32_t FLDgetrowlong(crbtype* row, short rowColumn, short col) {
  fldval v;
  FLDgetrowvalue(row, rowColumn, col, v);
  return v.getlong();
}

// Builds a new one-line list whose definition follows the values, then puts it in the column in
// place of the whole earlier row. Columns to be kept must therefore be read out beforehand and
// passed in again. values[0] becomes column 1, which is why callers index with the column number
// less one.
void FLDputrow(crbtype* row, short rowColumn, std::vector<fldval>& values) {
  short err = 0;
  auto* def = new rdeftype(err);
  // The loop ends at the first error the definition reports.
  for (size_t i = 0; i < values.size() && err == 0; i++) {
    finfotype info;
    info.type = values[i].gettype();
    info.subtype = 0;
    // A text or binary column holds any value it is given.
    if (info.needsfln()) info.length = finfotype::kMaxVarLength;
    def->setfinfo(static_cast<short>(i + 1), info);
  }
  // Lines of their own length: a cell may hold a list or a long text.
  auto* props = new lsttype(listVariable, def, 1, 0, err);
  props->setrow(1);
  for (size_t i = 0; i < values.size(); i++) props->putcval(1, static_cast<short>(i + 1), values[i]);
  fldval nested;
  nested.setlist(props, 1, 1);
  row->putfval(rowColumn, nested);
}

void FLDdatanametext(fldfnxn ref, uchar full, fldval& result) {
  str255 name;
  // An empty reference is not looked up; name stays empty and so does the result.
  if (!ref.isempty1()) dmcGetname(ref, full, name);
  result.setchar(name, 0);
}

// Both tests must hold: the field is in design state and shows numbers. On false nothing has been
// painted and the caller paints the contents itself.
bool FLDpaintsnumber(tqfld* field, HDCstruct* dc, qrect& r) {
  if (!(field->state(2) & tqfld::kState2Design) || !field->showsnumbers()) return false;
  field->paintNumber(dc, &r, nullptr, (field->designlook() & tqfld::kLookBoxed) ? 1 : 0);
  return true;
}

bool FLDdescription(short n, fldval& result) {
  str255 text;
  attnums::getdescstr(n, text);
  result.setchar(text, 0);
  return true;
}

bool FLDdatanametext(tqfld* field, uchar full, fldval& result) {
  fldfnxn ref;
  field->udGetFnXn(ref);
  // The fldfnxn argument selects the other overload, so this is no recursion.
  FLDdatanametext(ref, full, result);
  return true;
}

bool FLDparmdataname(tqitemref* item, valpasstype& params, const locptype& loc, fldfnxn& ref) {
  ref = fldfnxn();
  // A result of 0 is success for this form of getparmval. ref is cleared before the call and again
  // on failure, so nothing half resolved reaches the caller.
  if (item == nullptr || item->getparmval(1, params, loc, ref) != 0 || ref.isempty1()) {
    ref = fldfnxn();
    return false;
  }
  return true;
}
