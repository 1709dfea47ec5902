// The external component objects of a window class's records at design
// time: binding a record to its component, the property values the
// record keeps, design-time access by name and a new object's first
// values.

#include "windows/wrcomp.h"

#include <cassert>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/data/rdeftype.h"
#include "core/iface/itemkinds.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/notation/attops.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "fields/stdfields.h"
#include "fields/tqbobj.h"
#include "fields/tqfextcomp.h"
#include "fields/tqfextcompon.h"
#include "fields/tqfld.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "library/tqiappfmtobj.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "plugins/compattrib.h"
#include "plugins/compcall.h"
#include "plugins/compfldinfo.h"
#include "plugins/compindex.h"
#include "plugins/compmanager.h"
#include "windows/wrobjattr.h"
#include "windows/wrprops.h"
#include "windows/wrrecords.h"

namespace wrcomp {

namespace {

using wrrec::kBackComponentType;
using wrrec::kComponentType;
constexpr short kColLibrary = tqfBaseExtcomp::kColLibrary, kColControl = tqfBaseExtcomp::kColComponent;
// The size of the component object made to learn its first values.
constexpr int32_t kMadeSize = 10;
constexpr short kOpDescription = 2;

std::string recordtext(crbtype& record, short column) {
  fldval v;
  record.getfval(column, kCharacter, 0, v);
  return platformtext(v);
}

// The values of the component data row, one a column (none when the
// record keeps no row).
std::vector<fldval> datarow(crbtype& record) {
  std::vector<fldval> values;
  fldval* v = nullptr;
  record.getfvalp(convrec::kObjComponentData, v, 0);
  lsttype* list = v != nullptr && !v->isnull() && !v->isempty() ? v->getlist(0, 1, 0) : nullptr;
  rdeftype* def = list != nullptr ? list->getrdef() : nullptr;
  const short cols = def != nullptr ? def->fldcnt() : static_cast<short>(0);
  for (short col = 1; col <= cols; ++col) {
    fldval c;
    FLDgetrowvalue(&record, convrec::kObjComponentData, col, c);
    // A copy borrows its value's data: the row's copy takes its own.
    values.push_back(c);
    values.back().makemine1();
  }
  return values;
}

// The property ids of the table in a row's column 101.
std::vector<int32_t> idtable(const std::vector<fldval>& values) {
  std::vector<int32_t> ids;
  if (values.size() < static_cast<size_t>(kColPropertyIds)) return ids;
  fldval table = values[kColPropertyIds - 1];
  if (table.gettype() != kBinary) return ids;
  std::vector<uchar> bytes(static_cast<size_t>(table.getbinlen()));
  int32_t n = 0;
  if (!bytes.empty()) table.getbinary(static_cast<int32_t>(bytes.size()), bytes.data(), n);
  auto word = [&](size_t at) {
    return static_cast<int32_t>((uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
                                (uint32_t{bytes[at + 2]} << 8) | uint32_t{bytes[at + 3]});
  };
  if (n < 4) return ids;
  const int32_t count = word(0);
  for (int32_t i = 0; i < count && static_cast<size_t>(4 + 4 * i + 4) <= static_cast<size_t>(n); ++i)
    ids.push_back(word(static_cast<size_t>(4 + 4 * i)));
  return ids;
}

fldval tablevalue(const std::vector<int32_t>& ids) {
  std::vector<uchar> bytes;
  auto put = [&](int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<uchar>(u >> shift));
  };
  put(static_cast<int32_t>(ids.size()));
  for (int32_t id : ids) put(id);
  fldval v;
  v.setbinary(kBinary, bytes.data(), static_cast<int32_t>(bytes.size()), 0);
  return v;
}

// The property of an attribute number: minus its line, less 10000 from
// -10001 on (a method's lines are no property); false for none.
bool propertyofline(const binding& b, int32_t attnum, int32_t& line, int32_t& id) {
  EXTobjectIndex* index = b.element->index();
  if (index == nullptr || attnum >= 0) return false;
  line = -attnum;
  if (line > kAttnumMethodBase) line -= kAttnumMethodBase;
  const int32_t methods = index->firstMethodLine();
  std::string name;
  if ((methods > 0 && line >= methods) || !index->getString(line, name, true, false)) return false;
  id = b.item->getIdFromListLn(line, index->table());
  return id != 0;
}

// The component's property line of a name, and its id; false when the
// component has no property of that name.
bool propertyof(const binding& b, const std::string& name, int32_t& line, int32_t& id) {
  EXTobjectIndex* index = b.element->index();
  return index != nullptr && propertyofline(b, index->findAttnum(name), line, id);
}

// Each property of a bound component: its name (as declared, with its
// "$") and id.
template <typename visit>
void eachproperty(const binding& b, visit&& each) {
  EXTobjectIndex* index = b.element->index();
  if (index == nullptr || index->properties() == nullptr) return;
  int32_t position = 0, line = 0;
  while (index->properties()->nextindex(position, line)) {
    std::string name;
    const int32_t id = index->getString(line, name, true, false) ? b.item->getIdFromListLn(line, index->table()) : 0;
    if (id != 0) each(name, id);
  }
}

// A notation item and call of no parameters or of one value, as a
// component field is asked its properties by name.
struct namedcall {
  explicit namedcall(const locptype& loc, fldval* value = nullptr)
      : at(loc), parms{value}, vp(&item, at, value ? reinterpret_cast<uchar*>(parms) : nullptr,
                                 value ? -1 : valpasstype::kEmptyList) {
    vp.location = &at;
  }
  tqitemref item{tqitemref::kPlainItem, nullptr, 0};
  locptype at;
  fldval* parms[1];
  valpasstype vp;
};

bool iscomponent(crbtype& record) {
  const auto type = static_cast<int32_t>(record.getlong(convrec::kObjType));
  return type == kComponentType || type == kBackComponentType;
}

}  // namespace

bool findcomponent(crbtype& record, binding& out) {
  out = binding{};
  return iscomponent(record) && findcomponent(recordtext(record, kColLibrary), recordtext(record, kColControl), out);
}

bool findcomponent(const std::string& library, const std::string& control, binding& out) {
  out = binding{};
  if (gEXTCompManager == nullptr) return false;
  EXTCompItem* item = gEXTCompManager->find(library, 1, 0, 0);
  if (item == nullptr) item = gEXTCompManager->findWebLibrary(library);
  if (item == nullptr) return false;
  item->makeUsable();
  int32_t id = 0;
  if (!item->getCompId(control, id)) return false;
  EXTCompElement* element = item->findElementList(id, 0, 1);
  if (element == nullptr) return false;
  out = binding{item, id, element};
  return true;
}

bool namesinstalled(const fldval& library, const fldval& control, bool background) {
  binding b;
  if (!findcomponent(platformtext(library), platformtext(control), b)) return false;
  return ((b.item->flags() & kCompSecondKind) != 0) == background;
}

namespace {

// A binding a class object item keeps, with the names it was bound by and
// the manager that bound it.
struct keptbinding final : tqiAppfmtobj::kept {
  binding bound;
  std::string library, control;
  const EXTCompManager* manager = nullptr;
  EXTcompFldInfo record;  // the item's component record, as last asked
};

bool stillbound(const keptbinding& k, const std::string& library, const std::string& control) {
  return gEXTCompManager != nullptr && gEXTCompManager == k.manager && gEXTCompManager->isItem(k.bound.item) &&
         k.library == library && k.control == control &&
         k.bound.item->findElementList(k.bound.id, 0, 1) == k.bound.element;
}

}  // namespace

bool loadExtAttrib(crbtype& record, binding& out, tqiAppfmtobj* keeper) {
  if (keeper == nullptr) return loadExtAttrib(record, out);
  out = binding{};
  if (!iscomponent(record)) return false;
  const std::string library = recordtext(record, kColLibrary), control = recordtext(record, kColControl);
  auto* k = dynamic_cast<keptbinding*>(keeper->keeps().get());
  if (k == nullptr || !stillbound(*k, library, control)) {
    keeper->keeps().reset();
    if (!loadExtAttrib(record, out)) return false;
    auto made = std::make_unique<keptbinding>();
    made->bound = out;
    made->library = library;
    made->control = control;
    made->manager = gEXTCompManager;
    keeper->keeps() = std::move(made);
    return true;
  }
  if (!k->bound.item->loaded() && !k->bound.item->load()) return false;
  if (k->bound.element->index() == nullptr) k->bound.item->buildRamIndex(k->bound.element);
  out = k->bound;
  return true;
}

namespace {

// The record of a class's component object named by its notation item
// (kinds 16 and 17): the item loads its component attributes and keeps
// the record with its binding.
EXTcompFldInfo* classobjectrecord(void* object, bool, tqitemref* item) {
  if (object != nullptr || item == nullptr) return nullptr;
  if (item->kind() != itemkinds::kAppfmtobjItem && item->kind() != itemkinds::kAppfmtobjReportItem) return nullptr;
  auto* keeper = dynamic_cast<tqiAppfmtobj*>(item);
  if (keeper == nullptr) return nullptr;
  classholder cls(keeper->fref());
  const short n = keeper->getfldno();
  if (cls.get() == nullptr || n == 0) return nullptr;
  const short at = keeper->isback() ? static_cast<short>(kFirstBackground + n) : n;
  crbtype* record = wrrec::heldrecord(*cls.get(), at, 0);
  binding bound;
  if (record == nullptr || !loadExtAttrib(*record, bound, keeper)) return nullptr;
  auto* k = dynamic_cast<keptbinding*>(keeper->keeps().get());
  assert(k != nullptr);
  k->record.component = bound.item;
  k->record.object = bound.id;
  k->record.element = bound.element;
  k->record.owner = keeper;
  k->record.ownerKind = keeper->isback() ? EXTcompFldInfo::kOwnerBackground : EXTcompFldInfo::kOwnerItem;
  k->record.kind = bound.element != nullptr ? (bound.element->kind() & kExtKindMask) : 0;
  k->record.report = item->kind() == itemkinds::kAppfmtobjReportItem;
  return &k->record;
}
const bool kRecordsFound = (addfldinfofinder(&classobjectrecord), true);

}  // namespace

bool loadExtAttrib(crbtype& record, binding& out) {
  if (!findcomponent(record, out)) return false;
  // Loaded once for the design: a library already loaded (by the fields
  // of open windows) is not counted again.
  if (!out.item->loaded() && !out.item->load()) {
    out = binding{};
    return false;
  }
  if (out.element->index() == nullptr) out.item->buildRamIndex(out.element);
  return true;
}

std::string platformtext(fldval value) {
  str255 s;
  value.getchar(s, 0);
  s.convcset(kCsetPlatform);
  return std::string(s.view());
}

std::vector<int32_t> storedids(crbtype& record) { return idtable(datarow(record)); }

bool getstored(crbtype& record, int32_t id, fldval& value) {
  std::vector<fldval> values = datarow(record);
  const std::vector<int32_t> ids = idtable(values);
  for (size_t i = 0; i < ids.size(); ++i) {
    if (ids[i] != id) continue;
    const size_t col = static_cast<size_t>(kColPropertyIds) + i + 1;
    fldval held;
    if (col <= values.size()) held = values[col - 1];
    if (held.isnull() || held.isempty()) held.setlong(0);
    value = held;
    value.makemine1();
    return true;
  }
  return false;
}

void clearstored(crbtype& record) {
  fldval none;
  none.setnull(kList, 0);
  record.putfval(convrec::kObjComponentData, none);
}

void setstored(crbtype& record, int32_t id, const fldval& value) {
  std::vector<fldval> values = datarow(record);
  std::vector<int32_t> ids = idtable(values);
  size_t at = ids.size();
  for (size_t i = 0; i < ids.size() && at == ids.size(); ++i)
    if (ids[i] == id || ids[i] == 0) at = i;
  if (at == ids.size()) ids.push_back(id);
  ids[at] = id;
  const size_t col = static_cast<size_t>(kColPropertyIds) + at + 1;
  while (values.size() < col) {
    values.emplace_back();
    values.back().setlong(0);
  }
  const fldval table = tablevalue(ids);
  values[kColPropertyIds - 1] = table;
  values[kColPropertyIds - 1].makemine1();
  values[col - 1] = value;
  values[col - 1].makemine1();
  FLDputrow(&record, convrec::kObjComponentData, values);
}

namespace {

// A design-time message to a record's component about property id, sent
// with no window: parameter 1 holds value when one is given. The answer;
// back takes what the component gives back (its record 0), when it does.
struct designmessage {
  designmessage(const binding& b, crbtype& record, uint32_t message, int32_t id, const fldval* value)
      : info(b.item, nullptr, nullptr, b.id) {
    auto* first = new tag_EXTParamInfo();
    first->number = 1;
    first->id = id;
    if (value != nullptr) {
      first->value = new fldval(*value);
      first->value->makemine1();
      first->type = first->value->gettype();
    }
    info.parms = first;
    const uintptr_t background =
        record.getlong(convrec::kObjType) == kBackComponentType ? kCompBackgroundObject : uintptr_t{0};
    answer = b.item->call(nullptr, message, background, 0, &info);
  }
  bool back(fldval& out) { return info.popFldVal(locptype{}, kParmResult, out) != 0; }

  EXTCompInfo info;
  intptr_t answer = 0;
};

// A design-time request on a property named by name, or (name null) by
// attribute number attnum. The component consents to each use of the
// value the record keeps: whether it may be assigned, each assignment
// (it may refuse the value) and each read (it may answer in its place);
// it gives the list of a property's possible values.
// The request on a record: fonts are entries of lib's font table (its
// report table when report is set); writable gives the record to store an
// assigned value in (null: it cannot be stored).
bool recordrequest(crbtype* record, const std::function<crbtype*()>& writable, tqappfile* lib, bool report,
                   const std::string* name, int32_t attnum, short op, const fldval* given, fldval& result,
                   tqiAppfmtobj* keeper) {
  binding b;
  if (record == nullptr || !loadExtAttrib(*record, b, keeper)) return false;
  int32_t line = 0, id = 0;
  if (name != nullptr ? !propertyof(b, *name, line, id) : !propertyofline(b, attnum, line, id)) return false;
  // A font property's value is an entry of the class's library's font
  // table (its report table for a report's objects).
  const bool font = (b.item->getDataType(line, 0, 0, nullptr, nullptr, b.element->index()->table()) &
                     kExtFontProperty) != 0;
  switch (op) {
    case kOpGet: {
      fldval v;
      if (!getstored(*record, id, v)) v.setlong(0);
      designmessage asked(b, *record, kCompDesignGet, id, &v);
      if (asked.answer == 1) v.setlong(0);
      fldval back;
      if (asked.back(back)) v = back;
      result = v;
      result.makemine1();
      if (font && result.gettype() != kCharacter) {
        const std::string named = wrprops::libraryfont(lib, report, static_cast<int32_t>(result.getlong()));
        result.setchar(str255(named.c_str(), kCsetNative), 0);
      }
      return true;
    }
    case kOpDescription: {
      std::string text;
      b.element->index()->getString(line, text, false, true);
      result.setchar(str255(text.c_str(), kCsetPlatform), 0);
      return true;
    }
    case kOpCanAssign: {
      // Asked with the value kept, or 0 when none is: an assignment keeps
      // a value either way.
      fldval v;
      if (!getstored(*record, id, v)) v.setlong(0);
      result.setlong(designmessage(b, *record, kCompDesignCanAssign, id, &v).answer == 0 ? 1 : 0);
      return true;
    }
    case kOpAssign: {
      if (given == nullptr) return false;
      result.setlong(0);
      if (designmessage(b, *record, kCompDesignSet, id, given).answer != 0) return true;
      record = writable();
      if (record == nullptr) return false;
      setstored(*record, id, *given);
      result.setlong(1);
      return true;
    }
    case kOpList: {
      if (font) {
        wrprops::libraryfonts(result, lib, report);
        return true;
      }
      designmessage asked(b, *record, kCompValueList, id, nullptr);
      fldval list;
      if (asked.answer == 0 || !asked.back(list)) return false;
      result = list;
      result.makemine1();
      return true;
    }
    default: return false;
  }
}

bool designrequest(appfmt& fmt, short n, const std::string* name, int32_t attnum, short op, const fldval* given,
                   fldval& result, tqiAppfmtobj* keeper) {
  const auto writable = [&]() -> crbtype* {
    crbtype* record = wrrec::recordof(fmt, n, 1);
    if (record != nullptr) fmt.setalt(n > kFirstBackground ? kFmtColBackground : kFmtColFields);
    return record;
  };
  // The design messages of a report's component object name the field
  // the report class editor shows it with, when it is open.
  const tqfBaseExtcomp::callingscope calling(
      fmt.getfmtty() == kFmtReport ? tqfBaseExtcomp::designfield(fmt.getfref(), n) : nullptr);
  return recordrequest(wrrec::heldrecord(fmt, n, 0), writable, fmt.getfref().app, fmt.getfmtty() == kFmtReport,
                       name, attnum, op, given, result, keeper);
}

}  // namespace

bool recordattrib(crbtype& record, tqappfile* lib, bool report, const std::string* name, int32_t attnum, short op,
                  const fldval* given, fldval& result) {
  return recordrequest(&record, [&] { return &record; }, lib, report, name, attnum, op, given, result, nullptr);
}

bool unknownname(crbtype& record, const std::string& name) {
  binding b;
  int32_t line = 0, id = 0;
  return loadExtAttrib(record, b) && !propertyof(b, name, line, id);
}

intptr_t consent(const binding& b, crbtype& record, uint32_t message, const fldval* value, fldval* back,
                 bool* gave) {
  designmessage asked(b, record, message, 0, value);
  const bool given = back != nullptr && asked.back(*back);
  if (gave != nullptr) *gave = given;
  return asked.answer;
}

bool designattrib(appfmt& fmt, short n, const std::string& name, short op, const fldval* given, fldval& result,
                  tqiAppfmtobj* keeper) {
  return designrequest(fmt, n, &name, 0, op, given, result, keeper);
}

bool designattrib(appfmt& fmt, short n, int32_t attnum, short op, const fldval* given, fldval& result,
                  tqiAppfmtobj* keeper) {
  return designrequest(fmt, n, nullptr, attnum, op, given, result, keeper);
}

namespace {

// The component data row's column of the events a remote form's object
// sends its methods.
constexpr size_t kColEvents = 2;
constexpr short kFirstEventConstant = 900, kLastEventConstant = 1049;
constexpr char kEventSeparator = ',';

// The ids of a list of events, one a line: its first column, or a text
// list's numbers.
std::vector<int32_t> eventids(lsttype* list) {
  std::vector<int32_t> ids;
  if (list == nullptr) return ids;
  qlist events(list);
  const bool texts = list->getltyp() == listText;
  for (int32_t line = 1, lines = events.linecnt(); line <= lines; ++line) {
    int32_t id = 0;
    if (texts) {
      list->getline(line, nullptr, id);
    } else {
      fldval cell;
      events.getcval(line, 1, kInteger, 0, cell);
      id = static_cast<int32_t>(cell.getlong());
    }
    ids.push_back(id);
  }
  return ids;
}

// A one-column list of event ids.
fldval eventlist(const std::vector<int32_t>& ids) {
  fldval v;
  qlist list;
  finfotype kind;
  kind.type = kInteger;
  if (list.clear(listVariable) != 0 || list.addcol(1, kind, nullptr) != 1) return v;
  for (int32_t id : ids) {
    const int32_t line = list.insline(0, nullptr, 0);
    if (line <= 0) return v;
    fldval cell;
    cell.setlong(id);
    list.putcval(line, 1, cell);
  }
  v.setlist(list.getlist(), 1, 0);
  return v;
}

// The component's event lines, first to last.
template <typename visit>
void eachevent(const binding& b, visit&& each) {
  for (int32_t line = b.element->first(kElemEvents), last = b.element->last(kElemEvents); line > 0 && line <= last;
       ++line) {
    std::string name;
    b.item->getElementName(line, name, 1, 0);
    if (!each(line, name)) return;
  }
}

}  // namespace

std::vector<int32_t> storedevents(crbtype& record) {
  const std::vector<fldval> values = datarow(record);
  fldval stored = values.size() >= kColEvents ? values[kColEvents - 1] : fldval();
  lsttype* list = stored.gettype() == kList && !stored.isnull() ? stored.getlist(0, 1, 0) : nullptr;
  return eventids(list);
}

std::vector<int32_t> eventsfromtext(const binding& b, const std::string& text) {
  return EXTCompItem::eventsFromText(b.item, b.element, text);
}

std::string eventstext(const binding& b, const std::vector<int32_t>& ids) {
  std::string text;
  for (int32_t id : ids) {
    std::string name;
    if (id < 0) {
      str255 constant;
      fldval::getpreconst(static_cast<short>(kFirstEventConstant - id), constant);
      constant.convcset(kCsetPlatform);
      name = std::string(constant.view());
    } else {
      const int32_t line = b.item->getListLnFromId(id, b.element->first(kElemEvents), b.element->last(kElemEvents));
      if (line > 0) b.item->getElementName(line, name, 1, 0);
    }
    if (name.empty()) continue;
    if (!text.empty()) text += kEventSeparator;
    text += name;
  }
  return text;
}

bool designevents(appfmt& fmt, short n, short op, const fldval* given, bool raw, fldval& result,
                  tqiAppfmtobj* keeper) {
  crbtype* record = wrrec::heldrecord(fmt, n, 0);
  binding b;
  if (record == nullptr || !loadExtAttrib(*record, b, keeper)) return false;
  if (op == kOpAssign) {
    if (given == nullptr) return false;
    fldval events, value = *given;
    if (value.gettype() == kList) {
      events = *given;
      events.makemine1();
    } else if (!value.isnull() && !value.isempty()) {
      if (const std::vector<int32_t> ids = eventsfromtext(b, platformtext(value)); !ids.empty())
        events = eventlist(ids);
    }
    record = wrrec::recordof(fmt, n, 1);
    if (record == nullptr) return false;
    std::vector<fldval> values = datarow(*record);
    while (values.size() < kColEvents) values.emplace_back();
    values[kColEvents - 1] = events;
    values[kColEvents - 1].makemine1();
    FLDputrow(record, convrec::kObjComponentData, values);
    fmt.setalt(n > kFirstBackground ? kFmtColBackground : kFmtColFields);
    result.setlong(1);
    return true;
  }
  if (op != kOpGet) return false;
  const std::vector<fldval> values = datarow(*record);
  fldval stored = values.size() >= kColEvents ? values[kColEvents - 1] : fldval();
  lsttype* list = stored.gettype() == kList && !stored.isnull() ? stored.getlist(0, 1, 0) : nullptr;
  if (list == nullptr) {
    result.setchar(str255(), 0);
    return true;
  }
  const std::vector<int32_t> ids = eventids(list);
  if (raw) {
    result = eventlist(ids);
    return true;
  }
  result.setchar(str255(eventstext(b, ids).c_str(), kCsetPlatform), 0);
  return true;
}

bool namecomponent(appfmt& fmt, short n, const std::string& library, const std::string& control,
                   const locptype& loc) {
  crbtype* record = wrrec::recordof(fmt, n, 1);
  if (record == nullptr) return false;
  for (const auto& [col, text] : {std::pair{kColLibrary, &library}, std::pair{kColControl, &control}}) {
    fldval name;
    name.setchar(str255(text->c_str(), kCsetPlatform), 0);
    record->putfval(col, name);
  }
  gInitExtField(fmt, n, loc);
  return true;
}

namespace {

// The window procedure of a window a component is made in without a
// field: every message gets the window layer's default.
class FEXTstubClass : public WNDprocClass {
 public:
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long) override {
    return static_cast<uint32_t>(DefWindowProc(hwnd, msg, wParam, lParam));
  }
};
// The style of the child window a component is made in: a visible,
// clipped child.
constexpr unsigned long kStubChildStyle = 0x46000000;

// The values each property of a field's component starts with: the
// component made in a hidden window of its own and asked, then destructed.
std::vector<std::pair<int32_t, fldval>> fieldstart(const binding& b, const locptype& loc) {
  std::vector<std::pair<int32_t, fldval>> start;
  if (!b.item->load()) return start;
  FEXTstubClass stub;
  qrect size{0, 0, kMadeSize - 1, kMadeSize - 1};
  OSwindow platform(size, 0);
  HWNDstruct* hidden = doCreateWindow(nullptr, &platform, 0, 0, &stub, &size, nullptr);
  HWNDstruct* child = hidden != nullptr ? doCreateWindow(hidden, nullptr, kStubChildStyle, 0, &stub, &size, nullptr)
                                        : nullptr;
  if (child != nullptr) {
    locptype at = loc;
    {
      EXTCompInfo info(b.item, &at, &at, b.id);
      b.item->call(child, kCompConstruct, 0, 0, &info);
    }
    eachproperty(b, [&](const std::string& name, int32_t id) {
      namedcall call(loc);
      fldval value, named;
      named.setchar(str255(name.c_str(), kCsetPlatform), 0);
      if (tqfBaseExtcomp::componentattrib(b.item, b.id, child, &call.item, named, kReqValue, 0, call.vp, value))
        start.emplace_back(id, value);
    });
    EXTCompInfo info(b.item, &at, &at, b.id);
    b.item->call(child, kCompDestruct, 1, 0, &info);
    WNDdestroyWindow(child);
  }
  if (hidden != nullptr) WNDdestroyWindow(hidden);
  b.item->unload(0);
  return start;
}

// The same for a background object's component: made as a background
// object of its own, of the record's component and a small size.
bool backgroundstart(crbtype& record, const binding& b, const locptype& loc,
                     std::vector<std::pair<int32_t, fldval>>& start) {
  short err = 0;
  crbtype made(convrec::objectdef(), 0, 1, err);
  if (err != 0) return false;
  made.setlong(convrec::kObjType, kBackComponentType);
  made.setlong(convrec::kObjWidth, kMadeSize);
  made.setlong(convrec::kObjHeight, kMadeSize);
  for (short col : {kColLibrary, kColControl}) {
    fldval name;
    record.getfval(col, kCharacter, 0, name);
    made.putfval(col, name);
  }
  tqbobj object;
  if (!object.makeBasics(&made, loc.app) || !object.hascomponent()) return false;
  eachproperty(b, [&](const std::string& name, int32_t id) {
    namedcall call(loc);
    fldval value, named;
    named.setchar(str255(name.c_str(), kCsetPlatform), 0);
    if (object.udComponentAttrib(&call.item, named, kReqValue, 0, call.vp, value)) start.emplace_back(id, value);
  });
  return true;
}

}  // namespace

bool gInitExtField(appfmt& fmt, short n, const locptype& loc, tqitemref* item) {
  crbtype* record = wrrec::heldrecord(fmt, n, 0);
  if (record == nullptr || !iscomponent(*record) || !datarow(*record).empty()) return false;
  if (recordtext(*record, kColLibrary).empty() || recordtext(*record, kColControl).empty()) return false;
  const EXTattribItemScope current(item);
  binding b;
  if (!loadExtAttrib(*record, b, dynamic_cast<tqiAppfmtobj*>(item))) return false;
  std::vector<std::pair<int32_t, fldval>> start;
  if (record->getlong(convrec::kObjType) == kBackComponentType) {
    if (!backgroundstart(*record, b, loc, start)) return false;
  } else {
    start = fieldstart(b, loc);
  }
  record = wrrec::recordof(fmt, n, 1);
  if (record == nullptr) return false;
  for (auto& [id, value] : start) setstored(*record, id, value);
  fmt.setalt(n > kFirstBackground ? kFmtColBackground : kFmtColFields);
  return true;
}

void loadField(tqfld* field, crbtype& record, const locptype& loc) {
  binding b;
  if (field == nullptr || !field->udHasComponentAttributes() || !findcomponent(record, b)) return;
  // A library loaded only to pass the stored values is let go after: the
  // field holds its own load from its set-up on.
  const bool wasloaded = b.item->loaded();
  if (!loadExtAttrib(record, b)) return;
  const struct giveback {
    EXTCompItem* item;
    bool loaded;
    ~giveback() {
      if (!loaded && EXTCompItem::alive(item) && item->loaded()) item->unload(0);
    }
  } after{b.item, wasloaded};
  std::vector<std::pair<std::string, fldval>> stored;
  eachproperty(b, [&](const std::string& name, int32_t id) {
    fldval value;
    if (getstored(record, id, value)) stored.emplace_back(name, value);
  });
  const auto assign = [field, loc, stored]() {
    for (const auto& [name, kept] : stored) {
      fldval value = kept;
      namedcall call(loc, &value);
      fldval named, result;
      named.setchar(str255(name.c_str(), kCsetPlatform), 0);
      field->udComponentAttrib(&call.item, named, kReqAssign, 0, call.vp, result);
    }
  };
  // A built-in field's component is constructed at its set-up, after it
  // is made: its stored values wait for it.
  if (auto* built = dynamic_cast<tqfExtCompBuilt*>(field))
    built->loadwhenconstructed(assign);
  else
    assign();
}

void saveField(tqfld* field, crbtype& record, const locptype& loc) {
  binding b;
  if (field == nullptr || !field->udHasComponentAttributes() || !findcomponent(record, b)) return;
  if (b.element->index() == nullptr) b.item->buildRamIndex(b.element);
  eachproperty(b, [&](const std::string& name, int32_t id) {
    fldval named, may, value;
    named.setchar(str255(name.c_str(), kCsetPlatform), 0);
    namedcall asked(loc), read(loc);
    if (!field->udComponentAttrib(&asked.item, named, kReqCanAssign, 0, asked.vp, may) || may.getlong() == 0) return;
    if (field->udComponentAttrib(&read.item, named, kReqValue, 0, read.vp, value)) setstored(record, id, value);
  });
}

}  // namespace wrcomp
