// The external component objects of a window class's records at design
// time: binding a record to its component, the property values the
// record keeps, design-time access by name and a new object's first
// values.

#include "windows/wrcomp.h"

#include <vector>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "fields/stdfields.h"
#include "fields/tqbobj.h"
#include "fields/tqfextcomp.h"
#include "fields/tqfld.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "plugins/compattrib.h"
#include "plugins/compindex.h"
#include "plugins/compmanager.h"
#include "windows/wrrecords.h"

namespace wrcomp {

namespace {

constexpr int32_t kComponentType = 14, kBackComponentType = 75;
constexpr short kColLibrary = tqfBaseExtcomp::kColLibrary, kColControl = tqfBaseExtcomp::kColComponent;
// The size of the component object made to learn its first values.
constexpr int32_t kMadeSize = 10;
constexpr short kOpGet = 0, kOpDescription = 2, kOpAssign = 9, kOpCanAssign = 10;

std::string recordtext(crbtype& record, short column) {
  fldval v;
  record.getfval(column, kCharacter, 0, v);
  str255 s;
  v.getchar(s, 0);
  s.convcset(kCsetPlatform);
  return std::string(s.view());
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

// The component's property line of a name, and its id; false when the
// component has no property of that name.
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
  if (item == nullptr) return false;
  item->makeUsable();
  int32_t id = 0;
  if (!item->getCompId(control, id)) return false;
  EXTCompElement* element = item->findElementList(id, 0, 1);
  if (element == nullptr) return false;
  out = binding{item, id, element};
  return true;
}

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

// A design-time request on a property named by name, or (name null) by
// attribute number attnum.
bool designrequest(appfmt& fmt, short n, const std::string* name, int32_t attnum, short op, const fldval* given,
                   fldval& result) {
  crbtype* record = wrrec::heldrecord(fmt, n, 0);
  binding b;
  if (record == nullptr || !loadExtAttrib(*record, b)) return false;
  int32_t line = 0, id = 0;
  if (name != nullptr ? !propertyof(b, *name, line, id) : !propertyofline(b, attnum, line, id)) return false;
  switch (op) {
    case kOpGet: {
      fldval v;
      if (!getstored(*record, id, v)) v.setlong(0);
      result = v;
      result.makemine1();
      return true;
    }
    case kOpDescription: {
      std::string text;
      b.element->index()->getString(line, text, false, true);
      result.setchar(str255(text.c_str(), kCsetPlatform), 0);
      return true;
    }
    case kOpCanAssign: result.setlong(1); return true;
    case kOpAssign: {
      if (given == nullptr) return false;
      record = wrrec::recordof(fmt, n, 1);
      if (record == nullptr) return false;
      setstored(*record, id, *given);
      fmt.setalt(n > kFirstBackground ? kFmtColBackground : kFmtColFields);
      result.setlong(1);
      return true;
    }
    default: return false;
  }
}

}  // namespace

bool designattrib(appfmt& fmt, short n, const std::string& name, short op, const fldval* given, fldval& result) {
  return designrequest(fmt, n, &name, 0, op, given, result);
}

bool designattrib(appfmt& fmt, short n, int32_t attnum, short op, const fldval* given, fldval& result) {
  return designrequest(fmt, n, nullptr, attnum, op, given, result);
}

bool gInitExtField(appfmt& fmt, short n, const locptype& loc) {
  crbtype* record = wrrec::heldrecord(fmt, n, 0);
  if (record == nullptr || !iscomponent(*record) || !datarow(*record).empty()) return false;
  if (recordtext(*record, kColLibrary).empty() || recordtext(*record, kColControl).empty()) return false;
  binding b;
  if (!loadExtAttrib(*record, b)) return false;
  // The component made as a background object of its own, of the
  // record's component and a small size, asked each property's value as
  // it starts.
  short err = 0;
  crbtype made(convrec::objectdef(), 0, 1, err);
  if (err != 0) return false;
  made.setlong(convrec::kObjType, kBackComponentType);
  made.setlong(convrec::kObjWidth, kMadeSize);
  made.setlong(convrec::kObjHeight, kMadeSize);
  for (short col : {kColLibrary, kColControl}) {
    fldval name;
    record->getfval(col, kCharacter, 0, name);
    made.putfval(col, name);
  }
  tqbobj object;
  if (!object.makeBasics(&made, loc.app) || !object.hascomponent()) return false;
  std::vector<std::pair<int32_t, fldval>> start;
  eachproperty(b, [&](const std::string& name, int32_t id) {
    namedcall call(loc);
    fldval value, named;
    named.setchar(str255(name.c_str(), kCsetPlatform), 0);
    if (object.udComponentAttrib(&call.item, named, kReqValue, 0, call.vp, value)) start.emplace_back(id, value);
  });
  record = wrrec::recordof(fmt, n, 1);
  if (record == nullptr) return false;
  for (auto& [id, value] : start) setstored(*record, id, value);
  fmt.setalt(n > kFirstBackground ? kFmtColBackground : kFmtColFields);
  return true;
}

void loadField(tqfld* field, crbtype& record, const locptype& loc) {
  binding b;
  if (field == nullptr || !field->udHasComponentAttributes() || !loadExtAttrib(record, b)) return;
  eachproperty(b, [&](const std::string& name, int32_t id) {
    fldval value;
    if (!getstored(record, id, value)) return;
    namedcall call(loc, &value);
    fldval named, result;
    named.setchar(str255(name.c_str(), kCsetPlatform), 0);
    field->udComponentAttrib(&call.item, named, kReqAssign, 0, call.vp, result);
  });
}

}  // namespace wrcomp
