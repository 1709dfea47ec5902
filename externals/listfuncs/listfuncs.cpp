// The list functions external: the minimum, maximum, sample standard
// deviation and average of one column of a list, optionally skipping null
// cells.

#include <cmath>
#include <cstring>
#include <vector>

#include "sdk/oldlib.h"
#include "sdk/zemrasdk.h"

namespace {

// Function numbers are this base plus 1 to 4 (Externals.strings).
constexpr int16_t kFunctionBase = 6200;
constexpr int kMaxColumns = 100;
constexpr int kListDefMax = 4096;
constexpr int kNameMax = 256;
enum : int { kMin = 1, kMax = 2, kStdDev = 3, kAvg = 4 };

const char* const kPrefixes[] = {"Loading ListFunctions:", "MinC:", "MaxC:", "StdDevC:", "AvgC:",
                                 "Unloading ListFunctions:"};
const oldnames kNames{kPrefixes, 6};

// The work record of a call.
struct work {
  extcode_table t;
  int index;
  int16_t list = 0, column = 0, ln = 0;
  int16_t position = 0, found = 0;
  int16_t refs[kMaxColumns] = {};
  int16_t lines = 0;
  long double skip = 0;
};

void alert(const work& w, const char* text) { ZemraAlert(kNames, text, w.index, w.t); }

// An argument's field reference, or the reference of the name it holds.
int16_t IntGetFuncParmRef(int16_t ref, extcode_table t) {
  int16_t r = 0;
  GetFuncParm(ref, kXReference, 2, &r, t);
  if (r) return r;
  char name[kNameMax + 1] = {};
  GetFuncParm(ref, kXCString, kNameMax, name, t);
  return name[0] ? GetFldRef(name, t) : 0;
}

bool IntParseDefinitions(work& w) {
  std::vector<char> names(kListDefMax + 4, 0);
  GetListDef(w.list, kListDefMax, names.data(), w.t);
  for (char* name = names.data(); *name && w.found < kMaxColumns;) {
    char* comma = std::strchr(name, ',');
    if (comma) *comma = 0;
    if (const int16_t r = GetFldRef(name, w.t)) w.refs[w.found++] = r;
    if (!comma) break;
    name = comma + 1;
  }
  for (int16_t i = 0; i < w.found; ++i)
    if (w.refs[i] == w.column) {
      w.position = static_cast<int16_t>(i + 1);
      return true;
    }
  return false;
}

// The preparation: false when the call ends (with its message, if any).
bool IntGetListInfo(work& w) {
  SetFldInt(kOldRefResult, 0, w.t);
  const int16_t count = GetFuncParmInt2(kOldRefCount, w.t);
  if (count != 2 && count != 3) {
    alert(w, "Wrong number of parameters");
    return false;
  }
  if (count == 3) GetFuncParm(kOldRefFirstParam + 2, kXNumber, 10, &w.skip, w.t);
  w.list = IntGetFuncParmRef(kOldRefFirstParam, w.t);
  if (!w.list) {
    alert(w, "Invalid list!");
    return false;
  }
  w.column = IntGetFuncParmRef(kOldRefFirstParam + 1, w.t);
  if (!w.column) {
    alert(w, "Invalid column!");
    return false;
  }
  w.ln = GetFldRef("#LN", w.t);
  if (!w.ln) {
    alert(w, "Failure getting #LN ref!");
    return false;
  }
  EXTlistInfo info;
  MoreListOps(w.list, &info, w.t);
  w.lines = static_cast<int16_t>(info.lineCount);
  if (w.lines == 0) return false;
  if (!IntParseDefinitions(w)) {
    alert(w, "Variable name specified for the column is not in the list!");
    return false;
  }
  if (w.index == kStdDev && w.lines < 2) {
    alert(w, "Must have more than one entry !");
    return false;
  }
  return true;
}

void release(const work& w) {
  for (int16_t r : {w.list, w.column, w.ln})
    if (r) PurgeFldRef(r, w.t);
  for (int16_t i = 0; i < w.found; ++i) PurgeFldRef(w.refs[i], w.t);
}

// The cells used, in line order.
std::vector<long double> cells(const work& w) {
  std::vector<long double> out;
  for (int32_t line = 1; line <= w.lines; ++line) {
    if (w.skip != 0 && IsLstFldNull(w.list, line, w.column, w.t)) continue;
    out.push_back(GetLstNVal(w.list, line, w.column, w.t));
  }
  return out;
}

long double DoMinimum(const std::vector<long double>& v) {
  long double r = v.empty() ? 0 : v[0];
  for (long double x : v) r = x < r ? x : r;
  return r;
}
long double DoMaximum(const std::vector<long double>& v) {
  long double r = v.empty() ? 0 : v[0];
  for (long double x : v) r = x > r ? x : r;
  return r;
}
long double DoAverage(const std::vector<long double>& v) {
  long double sum = 0;
  for (long double x : v) sum += x;
  return v.empty() ? 0 : sum / static_cast<long double>(v.size());
}
// With one cell used there is no spread to measure: 0.
long double DoStandardDeviation(const std::vector<long double>& v) {
  if (v.size() < 2) return 0;
  const long double mean = DoAverage(v);
  long double squares = 0;
  for (long double x : v) squares += (x - mean) * (x - mean);
  return std::sqrt(squares / static_cast<long double>(v.size() - 1));
}

void dispatch(extcode_table t) {
  const int n = GetPackageId(t) - kFunctionBase;
  if (n < kMin || n > kAvg) return ZemraError(kNames, "Invalid function ID!", n, 0, t);
  work w{t, n};
  if (IntGetListInfo(w)) {
    const std::vector<long double> v = cells(w);
    using fn = long double (*)(const std::vector<long double>&);
    constexpr fn kFunctions[] = {DoMinimum, DoMaximum, DoStandardDeviation, DoAverage};
    SetFldNVal(kOldRefResult, kFunctions[n - 1](v), t);
  }
  release(w);
}

}  // namespace

ZEMRA_EXPORT int32_t listfuncsmain(int16_t message, int32_t* slot, void* const* table) __asm__("main");
int32_t listfuncsmain(int16_t message, int32_t*, void* const* table) {
  if (table && reinterpret_cast<intptr_t>(table[0]) == kOldSlots && message == kOldCall) dispatch(table);
  return 0;
}
