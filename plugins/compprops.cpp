// A component's properties as the development environment reads them
// through an object's component record: entries, names, descriptions,
// constants, the custom tab and the picker.

#include "plugins/compprops.h"

#include <string>

#include "core/data/qlist.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "core/iface/itemkinds.h"
#include "engine/notation/attnums.h"
#include "engine/notation/tqitemref.h"
#include "plugins/compmanager.h"
#include "plugins/compstdtables.h"

namespace {

// A constant's data type word: the component's own constants, or a range
// of the program's.
constexpr int32_t kConstantsOfComponent = 0x40000, kConstantsOfHost = 0x80000;
// The ids of the two methods the picker calls in place of editing.
constexpr int32_t kPickerMethodFirst = -1001, kPickerMethodLast = -1000;
// The library's constant prefix shown before a constant's name.
constexpr size_t kPrefixMost = 15;

compownerview& ownerview() {
  static compownerview view;
  return view;
}

// The record of an object whose library is loaded, else null.
EXTcompFldInfo* recordof(void* object, unsigned char isBackground, tqitemref* item) {
  EXTcompFldInfo* record = gGetFldInfo(object, isBackground, item);
  return record != nullptr && record->component != nullptr ? record : nullptr;
}

// The list line of an attribute number, and whether it is a method's.
int32_t lineof(short attnum, bool& method) {
  int32_t line = -static_cast<int32_t>(attnum);
  method = line > kAttnumMethodBase;
  if (method) line -= kAttnumMethodBase;
  return line;
}

// A text of the library's list in the platform's set.
void platformtext(const std::string& text, str255& out) {
  str255 converted(text.c_str(), kCsetNative);
  converted.convcset(kCsetPlatform);
  out = converted;
}

// An object instance's index (no entry): its own list's lines.
EXTobjectIndex* instanceindex(const EXTcompFldInfo& record) {
  if (record.element != nullptr || record.ownerKind != EXTcompFldInfo::kOwnerInstance) return nullptr;
  return record.component->buildObjIndex(record.object, record.line, 0, 0);
}

// An entry keeps one attribute table, built again when asked for another
// kind of owner: these two stand for a plain object and a report's,
// beyond every item kind the inspector asks with.
constexpr uint8_t kPlainOwnerTable = 0xfe, kReportOwnerTable = 0xfd;

// A table ended by 0 as a list ending in its 0.
std::vector<int16_t> tablelist(const int16_t* table) {
  std::vector<int16_t> list;
  for (const int16_t* p = table; p != nullptr && *p != 0; ++p) list.push_back(*p);
  list.push_back(0);
  return list;
}

// A session's own properties (its item's counted table), ended by 0; none
// for any other item.
std::vector<int16_t> sessionproperties(tqitemref* item) {
  std::vector<int16_t> list;
  short* table = item != nullptr && item->kind() == itemkinds::kSessionItem ? item->attnumtable() : nullptr;
  attnums::ensureCounted(table);  // reads the count itself, in order with its writer
  for (short i = 1; table != nullptr && i <= table[0]; ++i) list.push_back(table[i]);
  list.push_back(0);
  return list;
}

// A property's constant range and data type word: false when it has none.
bool constantrange(const EXTcompFldInfo& record, int32_t line, int32_t& from, int32_t& to, int32_t& word) {
  EXTCompItem* library = record.component;
  if (!library->getPropConstants(line, from, to) || from == 0 || to < from) return false;
  word = library->getDataType(line, 0, 0, nullptr, nullptr);
  return true;
}

// The constant lines of a library's constant ids from and to (0: none).
void constantlines(EXTCompItem* library, int32_t from, int32_t to, int32_t& first, int32_t& last) {
  first = last = 0;
  int32_t lines = 0, end = 0;
  library->getConstantLns(lines, end);
  for (int32_t l = lines; l > 0 && l <= end; ++l) {
    const int32_t id = library->getIdFromListLn(l);
    if (id == from && first == 0) first = l;
    if (id == to && first != 0) {
      last = l;
      return;
    }
  }
  if (last == 0) first = 0;
}

// A constant line's shown name: its group (before a tilde) dropped, cut at
// the colon, the library's prefix in front; empty when it has no name.
std::string constantname(EXTCompItem* library, int32_t line) {
  std::string text;
  library->getElementName(line, text, 0, 0);
  if (const size_t tilde = text.find('~'); tilde != std::string::npos && tilde < text.find(':'))
    text.erase(0, tilde + 1);
  text = text.substr(0, text.find(':'));
  if (text.empty()) return text;
  return library->prefix().substr(0, kPrefixMost) + text;
}

}  // namespace

std::vector<int16_t> gGetComponentPropTable(void* object, unsigned char isBackground, tqitemref* item) {
  const EXTcompFldInfo* record = recordof(object, isBackground, item);
  if (record != nullptr && record->element != nullptr) {
    const std::vector<int16_t> standard = tablelist(gGetExtStdPropTable(*record));
    return record->element->getAttributeTable(record->component,
                                              record->report ? kReportOwnerTable : kPlainOwnerTable, standard);
  }
  if (record != nullptr)
    if (EXTobjectIndex* index = instanceindex(*record)) return index->getAttnums(sessionproperties(item).data());
  return tablelist(gGetExtStdPropTable(object, isBackground, item));
}

const EXTpropDescriptor* gGetComponentProperty(void* object, unsigned char isBackground, short attnum,
                                               tqitemref* item) {
  const EXTcompFldInfo* record = recordof(object, isBackground, item);
  if (record == nullptr || attnum >= 0) return nullptr;
  bool method = false;
  const int32_t line = lineof(attnum, method);
  if (record->element != nullptr) {
    const int16_t kind = method ? kElemMethods : kElemProperties;
    if (line < record->element->first(kind) || line > record->element->last(kind)) return nullptr;
    return &EXTgetPropertyTable(record->component, attnum);
  }
  EXTobjectIndex* index = instanceindex(*record);
  lsttype* table = index != nullptr ? index->table() : nullptr;
  if (table == nullptr || line < 1 || line > table->linecnt()) return nullptr;
  if (method) return &gGetPropertyFlags(-1, record->component->getElementFlags(line, 0, table), 0);
  const int32_t id = record->component->getIdFromListLn(line, table);
  return &gGetPropertyFlags(id, record->component->getElementFlags(line, 0, table),
                            record->component->getDataType(line, 0, 0, nullptr, nullptr, table));
}

void gGetComponentPropName(const EXTcompFldInfo& record, short attnum, str255& name) {
  if (attnum == 0 || record.component == nullptr) return;
  bool method = false;
  const int32_t line = lineof(attnum, method);
  std::string text;
  if (EXTobjectIndex* index = instanceindex(record)) {
    index->getString(line, text, true, false);
  } else {
    record.component->getElementName(line, text, 1, 0);
    const EXTCompElement* entry = record.element;
    if (entry != nullptr && !method && line >= entry->first(kElemMethods) && line <= entry->last(kElemMethods) &&
        !text.empty())
      text = text.substr(0, 1) + " " + text.substr(1) + "()";
  }
  platformtext(text, name);
}

void gGetComponentPropName(void* object, unsigned char isBackground, short attnum, str255& name, tqitemref* item) {
  if (const EXTcompFldInfo* record = recordof(object, isBackground, item))
    gGetComponentPropName(*record, attnum, name);
  else
    name.clear();
}

void gGetComponentPropDescription(const EXTcompFldInfo& record, short attnum, str255& text) {
  text.clear();
  if (attnum == 0 || record.component == nullptr) return;
  bool method = false;
  const int32_t line = lineof(attnum, method);
  std::string line4;
  if (EXTobjectIndex* index = instanceindex(record)) {
    index->getString(line, line4, false, true);
    platformtext(line4, text);
    return;
  }
  record.component->getElementName(line, line4, 0, 0);
  const size_t colon = line4.find(':');
  if (colon == std::string::npos) return;
  if (method && line4[0] != '$') {
    std::string params;
    record.component->getFunctionParams(line, params);
    line4 = line4.substr(0, colon) + params + " " + line4.substr(colon + 1);
  } else {
    line4.erase(0, colon + 1);
  }
  platformtext(line4, text);
}

void gGetComponentPropDescription(void* object, unsigned char isBackground, short attnum, str255& text,
                                  tqitemref* item) {
  if (const EXTcompFldInfo* record = recordof(object, isBackground, item))
    gGetComponentPropDescription(*record, attnum, text);
  else
    text.clear();
}

bool gGetConstantXN(void* object, unsigned char isBackground, short attnum, long& first, long& last,
                    tqitemref* item) {
  const EXTcompFldInfo* record = recordof(object, isBackground, item);
  bool method = false;
  const int32_t line = lineof(attnum, method);
  int32_t from = 0, to = 0, word = 0;
  if (record == nullptr || attnum >= 0 || method || !constantrange(*record, line, from, to, word)) return false;
  if (word & kConstantsOfComponent) {
    int32_t at = 0, end = 0;
    constantlines(record->component, from, to, at, end);
    if (at == 0) return false;
    first = record->component->getDataType(at, 0, 0, nullptr, nullptr);
    last = record->component->getDataType(end, 0, 0, nullptr, nullptr);
    return true;
  }
  if (word & kConstantsOfHost) {
    first = from;
    last = to;
  }
  return false;
}

bool gAddExtCompEnumToList(void* object, unsigned char isBackground, short attnum, qlist* list, long& first,
                           long& last, tqitemref* item) {
  first = last = 0;
  const EXTcompFldInfo* record = recordof(object, isBackground, item);
  bool method = false;
  const int32_t line = lineof(attnum, method);
  int32_t from = 0, to = 0, word = 0;
  if (record == nullptr || attnum >= 0 || method || !constantrange(*record, line, from, to, word)) return false;
  first = from;
  last = to;
  if (!(word & kConstantsOfComponent)) return true;
  int32_t at = 0, end = 0;
  constantlines(record->component, from, to, at, end);
  for (int32_t l = at; at != 0 && l <= end && list != nullptr; ++l) {
    const std::string name = constantname(record->component, l);
    if (name.empty()) continue;
    str255 shown;
    platformtext(name, shown);
    if (list->insline(0, &shown, record->component->getDataType(l, 0, 0, nullptr, nullptr)) < 0) break;
  }
  first = last = 0;
  return true;
}

void setcompownerview(const compownerview& view) { ownerview() = view; }

namespace {
// The window a record's component lives in (null: none or a background
// object).
HWNDstruct* ownerwindow(const EXTcompFldInfo& record, unsigned char isBackground) {
  if (isBackground || ownerview().window == nullptr) return nullptr;
  return ownerview().window(record);
}
}  // namespace

bool gGetComponentCustomTab(void* object, unsigned char isBackground, str255& name, tqitemref* item) {
  const EXTcompFldInfo* record = recordof(object, isBackground, item);
  if (record == nullptr) return false;
  EXTCompInfo info(record->component, nullptr, nullptr, record->object);
  if (record->component->call(ownerwindow(*record, isBackground), kCompCustomTab, 0, 0, &info) == 0) return false;
  fldval value;
  if (!info.popFldVal(locptype{}, kParmResult, value)) return false;
  value.getchar(name, 0);
  return true;
}

bool gATTNUM_anumExtComponent(void* object, unsigned char isBackground, short attnum, tqitemref* item) {
  EXTcompFldInfo* record = recordof(object, isBackground, item);
  bool method = false;
  const int32_t line = lineof(attnum, method);
  if (record == nullptr || record->element == nullptr || attnum >= 0 || method) return false;
  const int32_t id = record->component->getIdFromListLn(line);
  HWNDstruct* window = ownerwindow(*record, isBackground);
  EXTCompInfo info(record->component, nullptr, nullptr, record->object);
  const bool callsmethod = id >= kPickerMethodFirst && id <= kPickerMethodLast;
  tag_EXTParamInfo* parameter =
      info.pushFldVal(locptype{}, callsmethod ? kParmResult : 1, callsmethod ? new fldval() : nullptr);
  if (parameter != nullptr) parameter->id = id;
  if (callsmethod)
    record->component->call(window, kCompCallMethod, 0, 0, &info);
  else
    record->component->call(window, window != nullptr ? kCompSetProperty : kCompDesignSet, 1, 0, &info);
  // A report's background object keeps nothing of a picker.
  const bool reportbackground = record->report && record->ownerKind == EXTcompFldInfo::kOwnerBackground;
  if (id > kPickerMethodLast && !reportbackground && ownerview().edited != nullptr) ownerview().edited(*record);
  return true;
}
