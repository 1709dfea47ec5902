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

bool tTWEXdataRef::resolveCrb(lsttype*& row, int32_t& line, int32_t& column, bool forWrite) const {
  row = nullptr;
  line = column = 0;
  if (!form || kind != kInstVar) return false;
  const std::vector<int32_t> parts = pathNumbers();
  if (parts[0] < 1 || parts[0] > static_cast<int32_t>(form->mIvars.size())) return false;
  column = parts[0];
  fldval* at = &form->mIvars[static_cast<size_t>(column) - 1].value;
  for (size_t p = 1; p < parts.size(); ++p) {
    // The value of the column reached so far, which holds the next list.
    if (row) {
      at = nullptr;
      row->getcvalp(line, static_cast<short>(column), at, forWrite ? 1 : 0);
      if (!at) return false;
    }
    row = listIn(*at);
    if (!row) return false;
    if (forWrite && row->isrow() && row->linecnt() < 1) {
      int32_t first = 0;
      row->insline(first);
    }
    line = lineOf(*row);
    if (forWrite && line < 1 && row->linecnt() >= 1) line = 1;
    column = parts[p];
    if (column < 1 || column > row->colcnt() || line < 1 || line > row->linecnt()) return false;
  }
  return true;
}

bool tTWEXdataRef::getfinfo(finfotype& info, bool forWrite) const {
  lsttype* row = nullptr;
  int32_t line = 0, column = 0;
  if (!resolveCrb(row, line, column, forWrite)) return false;
  if (row) {
    row->getctyp(static_cast<short>(column), info);
    return true;
  }
  const tTWEXform::ivar& declared = form->mIvars[static_cast<size_t>(column) - 1];
  info = finfotype{};
  info.type = static_cast<ffttype>(declared.type);
  info.subtype = static_cast<int16_t>(declared.subtype);
  info.length = declared.length;
  return true;
}

fldval* tTWEXdataRef::getfvalp(bool forWrite) const {
  lsttype* row = nullptr;
  int32_t line = 0, column = 0;
  if (!resolveCrb(row, line, column, forWrite)) return nullptr;
  if (!row) return &form->mIvars[static_cast<size_t>(column) - 1].value;
  fldval* at = nullptr;
  row->getcvalp(line, static_cast<short>(column), at, forWrite ? 1 : 0);
  return at;
}

bool tTWEXdataRef::putfval(const fldval& value) {
  lsttype* row = nullptr;
  int32_t line = 0, column = 0;
  finfotype info;
  // Located for writing: a row without its line is given it.
  if (!resolveCrb(row, line, column, true) || !getfinfo(info, true)) return false;
  fldval copy = value;
  copy.makemine1();
  if (info.type != fftNone && info.type != kList && info.type != kRow && copy.gettype() != info.type)
    copy.conv(info.type, info.subtype);
  if (row) {
    row->putcval(line, static_cast<short>(column), copy);
    return true;
  }
  fldval& at = form->mIvars[static_cast<size_t>(column) - 1].value;
  at = copy;
  at.makemine1();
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
