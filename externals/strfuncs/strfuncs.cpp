// The string functions external: whether a text is a number, the span of
// leading characters from a set, the rest of a text from a character of a
// set, and a token taken off a variable.

#include <cstring>
#include <string>

#include "externals/common/xblock.h"
#include "sdk/zemrasdk.h"

namespace {

// Function numbers are this base plus 1 to 4 (Externals.strings).
constexpr int16_t kFunctionBase = 6300;
constexpr int kCountMax = 32;
constexpr int kTextMax = 255;
constexpr int kMaxExponent = 100;

int16_t count(extcode_table t) {
  char text[kCountMax + 1] = {};
  GetFuncParm(kOldRefCount, kXCString, kCountMax, text, t);
  return strToShort(text);
}

std::string cstring(int n, int max, extcode_table t) {
  std::string s(static_cast<size_t>(max) + 1, '\0');
  GetFuncParm(static_cast<int16_t>(kOldRefCount + n), kXCString, max, s.data(), t);
  s.resize(std::strlen(s.c_str()));
  return s;
}

bool isdigit(char c) { return c >= '0' && c <= '9'; }

bool isnumber(std::string s, char decimal, char thousands) {
  if (s.empty()) return false;
  std::string kept;
  for (char c : s)
    if (!(thousands && c == thousands) && c != ' ' && c != '+' && c != '-') kept += c;
  if (kept.empty()) return false;
  int marks = 0, decimals = 0;
  size_t mark = 0;
  for (size_t i = 0; i < kept.size(); ++i) {
    const char c = kept[i];
    if (c == 'e' || c == 'E') {
      ++marks;
      mark = i;
    } else if (decimal && c == decimal) {
      ++decimals;
    } else if (!isdigit(c)) {
      return false;
    }
  }
  if (decimals > 1 || marks > 1) return false;
  if (marks == 0) return true;
  if (mark == 0 || mark + 1 >= kept.size()) return false;
  const char before = kept[mark - 1];
  if (!isdigit(before) && before != decimal) return false;
  long exponent = 0;
  for (size_t i = mark + 1; i < kept.size(); ++i) {
    if (!isdigit(kept[i])) return false;
    exponent = exponent * 10 + (kept[i] - '0');
    if (exponent > kMaxExponent) return false;
  }
  return true;
}

void doIsNumber(extcode_table t) {
  const int16_t n = count(t);
  if (n <= 0) return SetFldInt(kOldRefResult, 1, t);
  char decimal = '.', thousands = ',';
  if (n >= 2) decimal = cstring(2, 1, t).c_str()[0];
  if (n == 3) thousands = cstring(3, 1, t).c_str()[0];
  SetFldInt(kOldRefResult, isnumber(cstring(1, kTextMax, t), decimal, thousands) ? 1 : 0, t);
}

// A text argument of any length, NUL-terminated.
bool longtext(int n, std::string& out, extcode_table t) {
  xext::cblock b;
  if (!xext::readchar(n, b, t)) return false;
  out = b.str();
  out.resize(std::strlen(out.c_str()));
  return true;
}

void doStrSpn(extcode_table t) {
  std::string text, set;
  if (count(t) != 2 || !longtext(1, text, t) || !longtext(2, set, t)) return SetFldLong(kOldRefResult, 0, t);
  SetFldLong(kOldRefResult, static_cast<int32_t>(std::strspn(text.c_str(), set.c_str()) + 1), t);
}

void doStrpBrk(extcode_table t) {
  std::string text, set;
  if (count(t) != 2 || !longtext(1, text, t) || !longtext(2, set, t) || text.empty() || set.empty())
    return xext::resultempty(t);
  const char* at = std::strpbrk(text.c_str(), set.c_str());
  xext::resultlongtext(at ? std::string(at) : std::string(), t);
}

void doStrTok(extcode_table t) {
  if (count(t) != 2) return xext::resultempty(t);
  const std::string name = cstring(1, kTextMax, t);
  std::string delimiters;
  const int16_t ref = name.empty() ? 0 : GetFldRef(name.c_str(), t);
  if (!ref || !longtext(2, delimiters, t)) return xext::resultempty(t);
  int32_t length = 0;
  GetFldVal(ref, kXCharLength, 4, &length, t);
  xext::cblock b;
  if (length > 0 && b.resize(0)) GetFldVal(ref, kXCharHandle, length, b.handle(), t);
  const std::string text = length > 0 ? b.str() : std::string();
  if (text.empty()) {
    PurgeFldRef(ref, t);
    return xext::resultempty(t);
  }
  const size_t at = text.find_first_of(delimiters);
  xext::cblock rest;
  if (!rest.assign(at == std::string::npos ? std::string() : text.substr(at + 1))) {
    PurgeFldRef(ref, t);
    return xext::resultempty(t);
  }
  xext::resultlongtext(text.substr(0, at), t);
  SetFldVal(ref, kXCharHandle, rest.handle(), t);
  PurgeFldRef(ref, t);
}

void doStrFnc(extcode_table t) {
  using fn = void (*)(extcode_table);
  constexpr fn kFunctions[] = {doIsNumber, doStrSpn, doStrpBrk, doStrTok};
  const int n = GetPackageId(t) - kFunctionBase;
  if (n >= 1 && n <= 4) kFunctions[n - 1](t);
}

}  // namespace

ZEMRA_EXPORT int32_t strfuncsmain(int16_t message, int32_t* slot, void* const* table) __asm__("main");
int32_t strfuncsmain(int16_t message, int32_t*, void* const* table) {
  if (table && reinterpret_cast<intptr_t>(table[0]) == kOldSlots && message == kOldCall) doStrFnc(table);
  return 0;
}
