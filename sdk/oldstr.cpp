// The old-style support library's string, number, memory, date, list
// reference and atom routines.

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>

#include "sdk/oldlib.h"

// ---------------------------------------------------------------- strings

void sthandle(const char* src, unsigned char* dst) {
  size_t n = 0;
  while (src[n] && n < 255) {
    dst[n + 1] = static_cast<unsigned char>(src[n]);
    ++n;
  }
  dst[0] = static_cast<unsigned char>(n > kOldCountedMax ? kOldCountedMax : n);
}

void DRK_c2pstr(const char* src, char* dst) {
  const size_t n = std::strlen(src);
  for (size_t i = n; i > 0; --i) dst[i] = src[i - 1];
  dst[0] = static_cast<char>(n);
}

void DRK_p2cstr(const char* src, char* dst) {
  const int n = static_cast<unsigned char>(src[0]);
  int i = 0;
  for (; i < n && src[i + 1]; ++i) dst[i] = src[i + 1];
  dst[i] = 0;
}

void DRK_pstrcpy(unsigned char* dst, const unsigned char* src) {
  for (int i = src[0]; i >= 0; --i) dst[i] = src[i];
}

void DRK_Strip(char* s, char c) {
  char* to = s;
  for (const char* from = s; *from; ++from)
    if (*from != c) *to++ = *from;
  *to = 0;
}

int16_t DRK_CompactHeapMemory(int32_t wanted, int32_t* available) {
  *available = wanted;
  return 0;
}

void ZMp2cstr(unsigned char* s) {
  const int n = s[0];
  std::memmove(s, s + 1, static_cast<size_t>(n));
  s[n] = 0;
}

void ZMc2pstr(char* s) {
  const size_t n = std::strlen(s);
  std::memmove(s + 1, s, n);
  s[0] = static_cast<char>(n);
}

void pstrcpy(unsigned char* dst, const unsigned char* src) { std::memmove(dst, src, src[0] + 1u); }

void pstrcat(unsigned char* dst, const unsigned char* src) {
  std::memmove(dst + 1 + dst[0], src + 1, src[0]);
  dst[0] = static_cast<unsigned char>(dst[0] + src[0]);
}

int32_t poschar(const char* s, char c) {
  if (!s) return -1;
  const char* at = std::strchr(s, c);
  return at && c ? static_cast<int32_t>(at - s) : 0;
}

void moveleft(void* dst, const void* src, int32_t n) {
  auto* d = static_cast<uint8_t*>(dst);
  const auto* s = static_cast<const uint8_t*>(src);
  for (int32_t i = 0; i < n; ++i) d[i] = s[i];
}

bool CHRcopyAsciiStringToQchar(const char* src, char* dst, bool addNul) {
  const size_t n = std::strlen(src);
  std::memmove(dst, src, n);
  if (addNul) dst[n] = 0;
  return addNul;
}
bool CHRcopyAsciiStringToQoschar(const char* src, char* dst, bool addNul) {
  return CHRcopyAsciiStringToQchar(src, dst, addNul);
}
bool CHRcopyQoscharStringToAscii(const char* src, char* dst, bool addNul) {
  return CHRcopyAsciiStringToQchar(src, dst, addNul);
}
void CHRcopyQcharStringToAscii(const char* src, char* dst) { CHRcopyAsciiStringToQchar(src, dst, false); }
void CHRcopyAsciiDataToQchar(const char* src, int32_t n, char* dst) {
  if (n > 0) std::memmove(dst, src, static_cast<size_t>(n));
}
void CHRcopyAsciiDataToQoschar(const char* src, int32_t n, char* dst) { CHRcopyAsciiDataToQchar(src, n, dst); }

void moveright(void* dst, const void* src, int32_t n) {
  auto* d = static_cast<uint8_t*>(dst);
  const auto* s = static_cast<const uint8_t*>(src);
  for (int32_t i = n - 1; i >= 0; --i) d[i] = s[i];
}

// ---------------------------------------------------------------- numbers

namespace {

const char* blanks(const char* s) {
  while (*s == ' ' || *s == '\t') ++s;
  return s;
}

// Digits of the base from s, wrapping in 32 bits.
uint32_t digits(const char* s, uint32_t base) {
  uint32_t v = 0;
  for (;; ++s) {
    const char c = *s;
    uint32_t d = 0;
    if (c >= '0' && c <= '9') d = static_cast<uint32_t>(c - '0');
    else if (base == 16 && c >= 'A' && c <= 'F') d = static_cast<uint32_t>(c - 'A' + 10);
    else if (base == 16 && c >= 'a' && c <= 'f') d = static_cast<uint32_t>(c - 'a' + 10);
    else return v;
    v = v * base + d;
  }
}

uint32_t signeddigits(const char* s) {
  s = blanks(s);
  const bool minus = *s == '-';
  if (*s == '-' || *s == '+') ++s;
  const uint32_t v = digits(s, 10);
  return minus ? 0u - v : v;
}

// The digits least significant first, then reversed, the sign landing first.
char* decimal(uint32_t magnitude, bool minus, char* dst) {
  char* p = dst;
  do {
    *p++ = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  if (minus) *p++ = '-';
  *p = 0;
  for (char *a = dst, *b = p - 1; a < b; ++a, --b) std::swap(*a, *b);
  return dst;
}

}  // namespace

int16_t strToShort(const char* s) { return static_cast<int16_t>(signeddigits(s)); }
int32_t strToLong(const char* s) { return static_cast<int32_t>(signeddigits(s)); }
uint32_t strToULong(const char* s) { return digits(blanks(s), 10); }
uint32_t hexStrToULong(const char* s) { return digits(blanks(s), 16); }
int32_t strtoint(const char* s) { return static_cast<int32_t>(digits(s, 10)); }

char* shortToStr(int16_t n, char* dst) { return longToStr(n, dst); }
char* longToStr(int32_t n, char* dst) {
  const uint32_t m = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
  return decimal(m, n < 0, dst);
}
char* ulongToStr(uint32_t n, char* dst) { return decimal(n, false, dst); }
char* ulongToHexStr(uint32_t n, int16_t count, char* dst) {
  const int d = count <= 0 || count > 8 ? 8 : count;
  HexToString(n, dst, d);
  dst[d] = 0;
  return dst;
}

int16_t checkdp(int16_t ref, extcode_table t) {
  char text[51] = {};
  GetFldVal(ref, kXCString, 50, text, t);
  const char* dot = std::strchr(text, '.');
  return static_cast<int16_t>(dot ? std::strlen(dot + 1) : 0);
}

namespace {

constexpr char kStringTable[] = "Externals.strings";
constexpr char kStringKind[] = "string";
constexpr int kCountedMax = 255;

std::mutex sResourceMutex;
std::string sResourceFolder;
bool sResourcesRead = false;
std::map<std::pair<int, int>, std::string> sResources;

// The folder of the module this library is linked into: the bundle's.
std::string moduleFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&GetResourceZstr), &info) || !info.dli_fname) return "";
  const std::string path = info.dli_fname;
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The "string <list> <index> = text" lines of the table; the table's other
// lines are the program's.
void readResources() {
  sResources.clear();
  const std::string folder = sResourceFolder.empty() ? moduleFolder() : sResourceFolder;
  std::ifstream in(folder + "/" + kStringTable);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind, eq;
    int list = 0, index = 0;
    if (!(words >> kind >> list >> index >> eq) || kind != kStringKind || eq != "=") continue;
    std::string text;
    std::getline(words, text);
    const size_t from = text.find_first_not_of(" \t");
    text = from == std::string::npos ? std::string() : text.substr(from);
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
    sResources[{list, index}] = text;
  }
  sResourcesRead = true;
}

}  // namespace

void SetResourceFolder(const char* folder) {
  std::lock_guard lock(sResourceMutex);
  sResourceFolder = folder ? folder : "";
  sResourcesRead = false;
}

char* GetResourceZstr(char* buf, int16_t size, int16_t listId, int16_t index, int16_t keepCounted) {
  if (!buf || size <= 0) return buf;
  std::string text;
  {
    std::lock_guard lock(sResourceMutex);
    if (!sResourcesRead) readResources();
    const auto it = sResources.find({listId, index});
    if (it != sResources.end()) text = it->second;
  }
  // A counted string holds 255 characters at most, and buf size - 1.
  size_t n = std::min<size_t>(text.size(), kCountedMax);
  if (n + 1 > static_cast<size_t>(size)) n = static_cast<size_t>(size) - 1;
  buf[0] = static_cast<char>(n);
  std::memcpy(buf + 1, text.data(), n);
  if (!keepCounted) ZMp2cstr(reinterpret_cast<unsigned char*>(buf));
  return buf;
}

// ---------------------------------------------------------------- memory

void* NewXPPointer(int32_t size) { return std::calloc(1, static_cast<size_t>(size > 0 ? size : 1)); }
void DisposeXPPointer(void* p) { std::free(p); }

XPHandle NewXPHandle(int32_t size) {
  auto* master = static_cast<uint8_t**>(std::malloc(sizeof(uint8_t*)));
  if (!master) return nullptr;
  const size_t n = static_cast<size_t>(size > 0 ? size : 1);
  *master = static_cast<uint8_t*>(size <= kXPClearLimit ? std::calloc(1, n) : std::malloc(n));
  if (!*master) {
    std::free(master);
    return nullptr;
  }
  return master;
}

int16_t ResizeXPHandle(XPHandle* h, int32_t size) {
  constexpr int16_t kMemFull = -108;
  auto* block = static_cast<uint8_t*>(std::realloc(**h, static_cast<size_t>(size > 0 ? size : 1)));
  if (!block) return kMemFull;
  **h = block;
  return 0;
}

uint8_t* LockXPHandle(XPHandle h) { return h ? *h : nullptr; }
void UnlockXPHandle(XPHandle) {}
void DisposeXPHandle(XPHandle h) {
  if (!h) return;
  std::free(*h);
  std::free(h);
}
void ClearMemBlock(void* p, int32_t n) { std::memset(p, 0, static_cast<size_t>(n)); }

// The value's binary length first; a handle of that length and 4 more
// receives the picture (the program gives none of the platform's own
// format: the handle then holds nothing, and none is answered).
XPHandle GetFldPict(int16_t ref, extcode_table t) {
  int32_t length = 0;
  GetFldVal(ref, kXBinaryLength, 4, &length, t);
  if (length <= 0) return nullptr;
  XPHandle h = NewXPHandle(length + 4);
  if (!h) return nullptr;
  GetFldVal(ref, kXPicture, length, h, t);
  if (*h) return h;
  std::free(h);
  return nullptr;
}

void myP2C(char* s) { ZMp2cstr(reinterpret_cast<unsigned char*>(s)); }
void pascpy(void* dst, const char* src) { std::memmove(dst, src, static_cast<unsigned char>(src[0]) + 1u); }
void pascat(char* dst, const char* src) {
  const int have = static_cast<unsigned char>(dst[0]);
  int add = static_cast<unsigned char>(src[0]);
  if (have + add > 255) add = 255 - have;
  std::memmove(dst + 1 + have, src + 1, static_cast<size_t>(add));
  dst[0] = static_cast<char>(have + add);
}
int pascmp(const char* a, const char* b) {
  const int na = static_cast<unsigned char>(a[0]), nb = static_cast<unsigned char>(b[0]);
  for (int i = 1; i <= (na < nb ? na : nb); ++i) {
    const int d = static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
    if (d) return d;
  }
  return na == nb ? 0 : na > nb ? 1 : -1;
}

// ---------------------------------------------------------------- dates

namespace {
// Seconds from 1 January 1904 to 1 January 1970.
constexpr int64_t k1904To1970 = 2082844800;
}  // namespace

uint32_t GetXPDateTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<uint32_t>(static_cast<int64_t>(now) + local.tm_gmtoff + k1904To1970);
}

// The seconds count local time, so the conversions are calendar
// arithmetic in UTC.
void GetXPDateTimeRec(const uint32_t* seconds, ExtDateTime* out) {
  const std::time_t at = static_cast<std::time_t>(static_cast<int64_t>(*seconds) - k1904To1970);
  std::tm tm{};
  gmtime_r(&at, &tm);
  *out = ExtDateTime{static_cast<int16_t>(tm.tm_year + 1900), static_cast<int16_t>(tm.tm_mon + 1),
                     static_cast<int16_t>(tm.tm_mday),        static_cast<int16_t>(tm.tm_hour),
                     static_cast<int16_t>(tm.tm_min),         static_cast<int16_t>(tm.tm_sec), 0};
}

void GetXPDateTimeFromRec(const ExtDateTime* in, uint32_t* seconds) {
  std::tm tm{};
  tm.tm_year = in->year - 1900;
  tm.tm_mon = in->month - 1;
  tm.tm_mday = in->day;
  tm.tm_hour = in->hour;
  tm.tm_min = in->minute;
  tm.tm_sec = in->second;
  *seconds = static_cast<uint32_t>(static_cast<int64_t>(timegm(&tm)) + k1904To1970);
}

// ---------------------------------------------------------------- fields and lists

bool IsThisFieldType(int16_t ref, int16_t type, extcode_table t) {
  extcode_pbrec record;
  record.reference = ref;
  return GetFldInfo(&record, t) && record.type == type;
}

namespace {

constexpr int kListDefMax = 1024;

// The references of the list's column names from element 2 on.
void columnrefs(int16_t refs[26], extcode_table t) {
  char* names = static_cast<char*>(NewXPPointer(kListDefMax + 4));
  refs[1] = 0;
  if (!names) {
    refs[0] = 0;
    return;
  }
  GetListDef(refs[0], kListDefMax, names, t);
  int seen = 0;
  for (char* name = names; *name && seen < kListRefsMaxColumns; ++seen) {
    char* comma = std::strchr(name, ',');
    if (comma) *comma = 0;
    const int16_t r = GetFldRef(name, t);
    if (r) refs[2 + refs[1]++] = r;
    if (!comma) break;
    name = comma + 1;
  }
  DisposeXPPointer(names);
}

}  // namespace

void GetListRefs(int16_t refs[26], const char* listName, extcode_table t) {
  refs[0] = refs[1] = refs[2] = 0;
  refs[0] = GetFldRef(listName, t);
  if (refs[0]) columnrefs(refs, t);
}

void GetListRefs2(int16_t refs[26], int16_t listRef, extcode_table t) {
  refs[0] = refs[1] = refs[2] = 0;
  if (!listRef) return;
  refs[0] = listRef;
  columnrefs(refs, t);
  EXTfldInfoRec info;
  info.reference = listRef;
  if (GetFldInfo2(&info, t) == 0 && listRef >= kOldRefFirstParam && listRef <= kOldRefFirstParam + 30) {
    char name[256] = {};
    std::memcpy(name, info.name + 1, info.name[0]);
    if (const int16_t own = GetFldRef(name, t)) refs[0] = own;
  }
}

int16_t getListColRef(int16_t listRef, int16_t n, extcode_table t) {
  int16_t refs[26] = {};
  GetListRefs2(refs, listRef, t);
  return n >= 1 && n <= refs[1] ? refs[1 + n] : 0;
}

void GetLibPath(char* out, extcode_table t) {
  out[0] = 0;
  const int16_t s1 = GetFldRef("#S1", t);
  if (!s1) return;
  int32_t length = 0;
  GetFldVal(s1, kXCharLength, 4, &length, t);
  char* saved = length > 0 ? static_cast<char*>(NewXPPointer(length + 2)) : nullptr;
  if (saved) GetFldVal(s1, kXCString, length, saved, t);
  char script[] = "\x18" "Calculate #S1 as sys(10)";
  char error[256];
  DoScript(script, error, t);
  GetFldVal(s1, kXCString, 255, out, t);
  if (saved) {
    SetFldVal(s1, kXCString, saved, t);
    DisposeXPPointer(saved);
  }
}

int16_t SetZmAtom(const char* name, int32_t value, extcode_table t) { return ExtInfo(name, 3, &value, t); }
int32_t GetZmAtom(const char* name, extcode_table t) {
  int32_t value = 0;
  return ExtInfo(name, 1, &value, t) ? value : 0;
}
int16_t DeleteZmAtom(const char* name, extcode_table t) {
  int32_t value = 0;
  return ExtInfo(name, 4, &value, t);
}
