// The old-style externals' counted blocks, parameter reads and results.

#include "externals/common/xblock.h"

#include <cstring>

namespace xext {

namespace {
constexpr int32_t kLengthWord = 4;
constexpr int32_t kSlack = 1;
}  // namespace

bool cblock::resize(int32_t n) {
  if (n < 0) n = 0;
  const int32_t room = n + kLengthWord + kSlack;
  if (!mH) {
    mH = NewXPHandle(room);
    if (!mH) return false;
  } else if (ResizeXPHandle(&mH, room) != 0) {
    return false;
  }
  setlength(n);
  return true;
}

bool cblock::assign(const uint8_t* bytes, int32_t n) {
  if (!resize(n)) return false;
  if (n > 0) std::memcpy(data(), bytes, static_cast<size_t>(n));
  return true;
}

int32_t cblock::length() const {
  int32_t n = 0;
  if (mH && *mH) std::memcpy(&n, *mH, kLengthWord);
  return n;
}

void cblock::setlength(int32_t n) {
  if (mH && *mH) std::memcpy(*mH, &n, kLengthWord);
}

XPHandle cblock::handle() {
  if (!mH) resize(0);
  return mH;
}

namespace {

int16_t ref(int n) { return static_cast<int16_t>(kOldRefCount + n); }

// Commands read their parameters as values, calculation functions as the
// calculation's arguments.
bool gCommands = false;

void getparm(int16_t r, int16_t type, int32_t max, void* data, extcode_table t) {
  if (gCommands) GetFldVal(r, type, max, data, t);
  else GetFuncParm(r, type, max, data, t);
}

bool readvalue(int n, cblock& into, int16_t lengthtype, int16_t valuetype, extcode_table t) {
  if (paramcount(t) < n) return false;
  int32_t length = 0;
  getparm(ref(n), lengthtype, 4, &length, t);
  if (length < 0 || !into.resize(0)) return false;
  XPHandle h = into.handle();
  getparm(ref(n), valuetype, length, h, t);
  return into.length() == length;
}

}  // namespace

bool readchar(int n, cblock& into, extcode_table t) { return readvalue(n, into, kXCharLength, kXCharHandle, t); }
bool readbinary(int n, cblock& into, extcode_table t) { return readvalue(n, into, kXBinaryLength, kXBinary, t); }

std::string readtext(int n, int max, extcode_table t) {
  if (paramcount(t) < n) return std::string();
  std::string text(static_cast<size_t>(max) + 1, '\0');
  getparm(ref(n), kXCString, max, text.data(), t);
  text.resize(std::strlen(text.c_str()));
  return text;
}

int16_t readint(int n, extcode_table t) {
  if (paramcount(t) < n) return 0;
  if (!gCommands) return GetFuncParmInt2(ref(n), t);
  return GetFldInt(ref(n), t);
}
int16_t paramcount(extcode_table t) {
  if (!gCommands) return GetFuncParmInt2(kOldRefCount, t);
  int16_t count = 0;
  GetFldVal(kOldRefCount, kXReference, 2, &count, t);
  return count;
}
void readascommands(bool commands) { gCommands = commands; }

void resultchar(cblock& b, extcode_table t) { SetFldVal(kOldRefResult, kXCharHandle, b.handle(), t); }
void resultbinary(cblock& b, extcode_table t) { SetFldVal(kOldRefResult, kXBinary, b.handle(), t); }
void resulttext(const std::string& s, extcode_table t) {
  std::string copy = s;
  SetFldVal(kOldRefResult, kXCString, copy.data(), t);
}
void resultlongtext(const std::string& s, extcode_table t) {
  cblock b;
  if (!b.assign(s)) return resultempty(t);
  resultchar(b, t);
}
void resultnumber(long double x, extcode_table t) { SetFldVal(kOldRefResult, kXNumber, &x, t); }

}  // namespace xext
