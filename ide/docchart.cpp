// The documentation of the chart control through the live chart object:
// the first open window's object of the chart's name, the chart library's
// control and its property levels, and the table the page documents.

#include "ide/docchart.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "core/iface/itemkinds.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/tqiroot.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "fields/tqfld.h"
#include "ide/propinsp.h"
#include "plugins/compmanager.h"
#include "plugins/compstdtables.h"
#include "plugins/extobj.h"
#include "plugins/tqiextcomp.h"
#include "windows/tqiwndopenobj.h"

namespace {

// The names the chart goes by: its objects', its library's and its
// control's, and the property that sets how many of its properties it
// lists.
constexpr const char* kChartName = "Graph Control";
constexpr const char* kChartLibrary = "Graph";
constexpr const char* kPropLevels = "$proplevels";
// The field told of a run, and what it is sent.
constexpr const char* kRunFieldName = "Graph2";
constexpr int32_t kMsgDocumentationRun = 0x4F0000;
// The property levels the documentation asks for: all of them.
constexpr int32_t kAllLevels = 2;
// A library's controls, a control's properties, and a window's objects.
constexpr short kAnumControls = 234, kAnumProperties = 857, kAnumObjs = 151;
// The page item kinds a chart stands for, and those of report objects,
// whose table is the report component's.
constexpr itemtype kChartKinds[] = {itemkinds::kAppfmtobjItem, itemkinds::kAppfmtobjReportItem,
                                    itemkinds::kWndopenobjItem, itemkinds::kRepinstobjItem};
constexpr itemtype kReportKinds[] = {itemkinds::kAppfmtobjReportItem, itemkinds::kRepinstobjItem};

template <class T, size_t N>
bool among(const T (&table)[N], T v) {
  return std::find(std::begin(table), std::end(table), v) != std::end(table);
}

fldval textvalue(const char* text) {
  fldval v;
  v.setchar(str255(text, kCsetPlatform), 0);
  return v;
}

// The first member of item's group anum (its first member, or the member
// of that name), owned by the caller; null when there is none.
std::unique_ptr<tqitemref> member(tqitemref* item, short anum, const char* name, const locptype& loc) {
  std::unique_ptr<tqitemref> base(item->dup(nullptr));
  std::unique_ptr<tqitemref> group(base ? base->makeattitem(loc, anum, 0) : nullptr);
  if (!group) return nullptr;
  base.release();  // the group owns its chain
  fldval answer;
  if (name != nullptr) {
    fldval named = textvalue(name);
    fldval* parms[1] = {&named};
    valpasstype vp(group.get(), loc, reinterpret_cast<uchar*>(parms), -1);
    group->value(attnums::kFindname, 0, 0, vp, answer);
  } else {
    valpasstype vp(group.get(), loc, nullptr, 0);
    group->value(attnums::kFirst, 0, 0, vp, answer);
  }
  if (answer.gettype() != kItemref) return nullptr;
  std::unique_ptr<tqitemref> found(answer.getitemref(1, 1));
  if (found && found->isemptyitem(loc)) return nullptr;
  return found;
}

// The object of that name in the first open window (the live chart's
// name: the live chart).
std::unique_ptr<tqitemref> firstwindowobject(const char* name, const locptype& loc) {
  std::unique_ptr<tqitemref> root(tqiRoot::make());
  std::unique_ptr<tqitemref> window(root ? member(root.get(), tqiRoot::kWindowsGroup, nullptr, loc) : nullptr);
  return window ? member(window.get(), kAnumObjs, name, loc) : nullptr;
}

// The attribute number of the levels property of the chart library's
// control (minus its line of the library's component list), 0 when the
// library, its control or the property is missing.
short levelsattribute(const locptype& loc) {
  EXTCompItem* lib = gEXTCompManager ? gEXTCompManager->find(kChartLibrary, 1, 0, 0) : nullptr;
  if (lib == nullptr) return 0;
  std::unique_ptr<tqitemref> library(tqiEXTCompLib::make(loc, lib, nullptr, 0));
  std::unique_ptr<tqitemref> control(library ? member(library.get(), kAnumControls, kChartName, loc) : nullptr);
  std::unique_ptr<tqitemref> property(control ? member(control.get(), kAnumProperties, kPropLevels, loc) : nullptr);
  auto* element = dynamic_cast<tqiEXTCompCtrlElement*>(property.get());
  if (element == nullptr) return 0;
  EXTCompElement* record = lib->findElementList(element->control(), 0, 1);
  if (record == nullptr) return 0;
  const int32_t line = lib->getListLnFromId(element->id(), record->first(tqiEXTCompCtrlElement::kProperties),
                                            record->last(tqiEXTCompCtrlElement::kProperties));
  return line > 0 ? static_cast<short>(-line) : static_cast<short>(0);
}

// Sets the live chart's property levels to all of them.
void showalllevels(tqitemref* chart, const locptype& loc) {
  const short levels = levelsattribute(loc);
  if (levels == 0) return;
  // Assigned (operation 9) through the property's attribute item.
  std::unique_ptr<tqitemref> base(chart->dup(nullptr));
  std::unique_ptr<tqitemref> property(base ? base->makeattitem(loc, levels, 1) : nullptr);
  if (!property) return;
  base.release();  // the property's item owns its chain
  fldval all;
  all.setlong(kAllLevels);
  property->setvalue(loc, all, 0);
}

}  // namespace

bool sIsChartPageItem(tqitemref* page, const locptype& loc) {
  if (page == nullptr || !among(kChartKinds, page->kind())) return false;
  fldval name;
  if (!page->value(attnums::kName, 0, 0, loc, 127, 0, nullptr, 0, name, 0)) return false;
  str255 text;
  name.getchar(text, 0);
  text.convcset(kCsetPlatform);
  return text.view() == kChartName;
}

std::vector<short> sChartPageTable(tqitemref* page, const locptype& loc, EXTcompFldInfo* info) {
  std::unique_ptr<tqitemref> chart = firstwindowobject(kChartName, loc);
  if (!chart) return {};
  showalllevels(chart.get(), loc);
  EXTCompItem* library = nullptr;
  std::vector<short> table = getPropTableForItem(chart.get(), library);
  if (info != nullptr) {
    *info = EXTcompFldInfo{};
    info->component = library;
    if (library != nullptr) library->getCompId(kChartName, info->object);
  }
  if (!among(kReportKinds, page->kind())) return table;
  // A plain component object of a report: its standard attributes.
  std::vector<short> report;
  for (const int16_t* n = gDESOBJ_extRepComponent; *n != 0; ++n) report.push_back(*n);
  report.push_back(kAttDataName);
  for (short n : table)
    if (n < 0) report.push_back(n);
  return report;
}

void sTellGraph2(const locptype& loc) {
  std::unique_ptr<tqitemref> object = firstwindowobject(kRunFieldName, loc);
  auto* field = dynamic_cast<tqiWndopenobj*>(object.get());
  tqfld* live = field != nullptr && field->getsvar() != nullptr ? field->getfld() : nullptr;
  if (live != nullptr && tqfld::isValid(live)) live->WndProc(kMsgDocumentationRun, 0, 0);
}
