// References to a web form's instance variables and their change states:
// names resolved to a variable and the columns of the lists it holds, the
// states a change records, and the rows that send the changes (a whole
// value, or a list's current line and selection).

#include <strings.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/data/wirelist.h"
#include "core/text/strxxx.h"
#include "webclient/twexform.h"
#include "webclient/twexproto.h"

namespace {

constexpr int32_t kColumnShift = 16;
constexpr int32_t kLowHalf = 0xFFFF;
// Columns a list without a record definition can be named by.
constexpr int32_t kMostColumns = 400;
constexpr const char* kCinst = "$cinst";
constexpr const char* kCtask = "$ctask";

bool sameNoCase(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

std::vector<std::string> splitAtStops(const std::string& text) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t at = text.find('.'); at != std::string::npos; at = text.find('.', from)) {
    out.push_back(text.substr(from, at - from));
    from = at + 1;
  }
  out.push_back(text.substr(from));
  return out;
}

// A whole number of decimal digits, else 0.
int32_t numberOf(const std::string& text) {
  if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

// The list or row a value holds, null for any other value.
lsttype* listIn(const fldval& v) {
  return v.gettype() == kList || v.gettype() == kRow ? const_cast<fldval&>(v).getlist(0, 1, 0) : nullptr;
}

// The line a list's columns are taken from: a row's only line, else its
// current line.
int32_t lineOf(const lsttype& list) { return list.isrow() ? 1 : list.curline(); }

// The column of a list a name gives: a column name of its definition, a
// number or "C" and a number, within its columns (400 without names).
int32_t columnOf(lsttype& list, const std::string& name) {
  int32_t n = numberOf(name);
  if (!n && name.size() > 1 && (name[0] == 'C' || name[0] == 'c')) n = numberOf(name.substr(1));
  const int32_t count = list.colcnt();
  if (n) return n <= (count > 0 ? count : kMostColumns) ? n : 0;
  str255 colName(name.c_str(), kCsetPlatform);
  const bool nocase = list.namesnocase();
  list.setnamesnocase(1);
  const short found = list.findcol(colName);
  list.setnamesnocase(nocase ? 1 : 0);
  return found > 0 ? found : 0;
}

}  // namespace

std::vector<int32_t> tTWEXdataRef::pathNumbers() const {
  if (path.empty()) return {number};
  std::vector<int32_t> out;
  for (const std::string& part : splitAtStops(path)) out.push_back(numberOf(part));
  return out;
}

int32_t tTWEXdataRef::getServerNotation() const {
  const std::vector<int32_t> parts = pathNumbers();
  return parts.size() > 1 ? (parts[0] & kLowHalf) | (parts[1] << kColumnShift) : parts[0];
}

void tTWEXdataRef::setIVState(eIVState newState, bool force) {
  assert(form);
  const std::vector<int32_t> parts = pathNumbers();
  if (parts.size() > 2) {
    // A deeper column's change goes with its variable's first column.
    const std::string first = std::to_string(parts[0]) + "." + std::to_string(parts[1]);
    form->getDataRef(kind, 0, &first)->setIVState(newState >= eIVStateAltered ? eIVStateAltered : newState, force);
    return;
  }
  if (parts.size() == 2 && form->getDataRef(kind, parts[0], nullptr)->state == eIVStateAltered) return;
  switch (state) {
    case eIVStateNone:
      if (force) state = newState;
      break;
    case eIVStateUnchanged: state = newState; break;
    case eIVStateAltered: break;
    default:
      if (newState == eIVStateAltered) state = eIVStateAltered;
      break;
  }
  if (!path.empty()) return;
  // The whole value goes: its columns' own changes with it.
  const std::string prefix = std::to_string(number) + ".";
  for (tTWEXdataRef& r : form->mDataRefs)
    if (r.kind == kind && r.path.compare(0, prefix.size(), prefix) == 0 && r.state != eIVStateNone)
      r.state = eIVStateUnchanged;
}

void tTWEXdataRef::clearIVState() {
  if (state != eIVStateNone) state = eIVStateUnchanged;
}

tTWEXdataRef* tTWEXform::getDataRef(int32_t kind, int32_t number, const std::string* path) {
  const bool withPath = path && !path->empty();
  for (tTWEXdataRef& r : mDataRefs)
    if (r.kind == kind && (withPath ? strcasecmp(r.path.c_str(), path->c_str()) == 0 : r.path.empty() && r.number == number))
      return &r;
  tTWEXdataRef made;
  made.form = this;
  made.kind = kind;
  made.number = withPath ? 0 : number;
  if (withPath) made.path = *path;
  mDataRefs.push_front(made);
  return &mDataRefs.front();
}

tTWEXdataRef* tTWEXform::getDataRef(int64_t serverId) {
  if (serverId >= 1 && serverId <= kLowHalf) return getDataRef(tTWEXdataRef::kInstVar, static_cast<int32_t>(serverId), nullptr);
  const auto id = static_cast<uint32_t>(serverId);
  const std::string path = std::to_string(id & kLowHalf) + "." + std::to_string(id >> kColumnShift);
  return getDataRef(tTWEXdataRef::kInstVar, 0, &path);
}

tTWEXdataRef* tTWEXform::getDataRef(int32_t level, const std::string& name) {
  int32_t kind = 0, number = 0;
  std::string path;
  if (mIvars.empty() || !resolveVarNotation(level, name, kind, number, path)) return nullptr;
  return getDataRef(kind, number, &path);
}

tTWEXdataRef* tTWEXform::getDataRef(int32_t level, int32_t classNumber) {
  const ivar* v = findIvar(level, classNumber);
  return v ? getDataRef(tTWEXdataRef::kInstVar, ivarNumber(v), nullptr) : nullptr;
}

bool tTWEXform::resolveVarNotation(int32_t level, const std::string& name, int32_t& kind, int32_t& number,
                                   std::string& path) {
  std::vector<std::string> parts = splitAtStops(name);
  if (sameNoCase(parts[0], kCtask)) return false;
  if (sameNoCase(parts[0], kCinst)) parts.erase(parts.begin());
  if (parts.empty()) return false;
  number = numberOf(parts[0]);
  if (number > static_cast<int32_t>(mIvars.size())) return false;
  for (size_t i = 0; !number && i < mIvars.size(); ++i)
    if (strcasecmp(mIvars[i].name.c_str(), parts[0].c_str()) == 0 && mIvars[i].level >= level)
      number = static_cast<int32_t>(i + 1);
  if (number < 1) return false;
  kind = tTWEXdataRef::kInstVar;
  path.clear();
  if (parts.size() == 1) return true;
  // Each further name a column of the list reached so far.
  std::string numbers = std::to_string(number);
  const fldval* at = &mIvars[static_cast<size_t>(number) - 1].value;
  for (size_t p = 1; p < parts.size(); ++p) {
    lsttype* list = at ? listIn(*at) : nullptr;
    if (!list) return false;
    const int32_t column = columnOf(*list, parts[p]);
    if (column < 1) return false;
    numbers += "." + std::to_string(column);
    const int32_t line = lineOf(*list);
    fldval* next = nullptr;
    if (p + 1 < parts.size() && line >= 1 && line <= list->linecnt()) list->getcvalp(line, static_cast<short>(column), next, 0);
    at = next;
  }
  path = numbers;
  return true;
}

fldval* tTWEXdataRef::getfvalp(bool forWrite) const {
  if (!form || kind != kInstVar) return nullptr;
  const std::vector<int32_t> parts = pathNumbers();
  if (parts[0] < 1 || parts[0] > static_cast<int32_t>(form->mIvars.size())) return nullptr;
  fldval* at = &form->mIvars[static_cast<size_t>(parts[0]) - 1].value;
  for (size_t p = 1; p < parts.size() && at; ++p) {
    lsttype* list = listIn(*at);
    if (list && forWrite && list->isrow() && list->linecnt() < 1) {
      int32_t line = 0;
      list->insline(line);
    }
    int32_t line = list ? lineOf(*list) : 0;
    if (list && forWrite && line < 1 && list->linecnt() >= 1) line = 1;
    fldval* next = nullptr;
    if (list && parts[p] >= 1 && parts[p] <= list->colcnt() && line >= 1 && line <= list->linecnt())
      list->getcvalp(line, static_cast<short>(parts[p]), next, forWrite ? 1 : 0);
    at = next;
  }
  return at;
}

bool tTWEXdataRef::putfval(const fldval& value) {
  const std::vector<int32_t> parts = pathNumbers();
  fldval copy = value;
  copy.makemine1();
  const auto convert = [&copy](int32_t type, int32_t subtype) {
    if (type != fftNone && type != kList && type != kRow && copy.gettype() != type)
      copy.conv(static_cast<ffttype>(type), static_cast<short>(subtype));
  };
  if (parts.size() == 1) {
    fldval* at = getfvalp(true);
    if (!at) return false;
    const tTWEXform::ivar& declared = form->mIvars[static_cast<size_t>(parts[0]) - 1];
    convert(declared.type, declared.subtype);
    *at = copy;
    at->makemine1();
    return true;
  }
  // The column of the list its path passes last: the list found as the
  // path without its last number leads.
  tTWEXdataRef holder = *this;
  holder.path = path.substr(0, path.rfind('.'));
  holder.number = holder.path.find('.') == std::string::npos ? parts[0] : 0;
  if (holder.number) holder.path.clear();
  fldval* held = holder.getfvalp(true);
  lsttype* list = held ? listIn(*held) : nullptr;
  const int32_t column = parts.back();
  if (!list || column < 1 || column > list->colcnt()) return false;
  if (list->isrow() && list->linecnt() < 1) {
    int32_t first = 0;
    list->insline(first);
  }
  if (list->linecnt() < 1) return false;
  const int32_t line = list->isrow() ? 1 : std::max(list->curline(), 1);
  finfotype info;
  list->getctyp(static_cast<short>(column), info);
  convert(info.type, info.subtype);
  list->putcval(line, static_cast<short>(column), copy);
  return true;
}

void tTWEXform::markAltered(const ivar* v, eIVState state) {
  if (v) getDataRef(tTWEXdataRef::kInstVar, ivarNumber(v), nullptr)->setIVState(state, true);
}

bool tTWEXform::altered(const ivar* v) const {
  if (!v) return false;
  const int32_t n = ivarNumber(v);
  const std::string prefix = std::to_string(n) + ".";
  for (const tTWEXdataRef& r : mDataRefs)
    if (r.kind == tTWEXdataRef::kInstVar && r.state >= eIVStateAltered &&
        (r.path.empty() ? r.number == n : r.path.compare(0, prefix.size(), prefix) == 0))
      return true;
  return false;
}
