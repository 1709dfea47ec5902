// The ZM routines on zero-terminated strings and raw buffers (ZMstrlen to
// ZMmemset); ZMstrtok keeps its saved position per thread.

#include "core/text/zmstring.h"

namespace {

using byte = unsigned char;

// Text is compared as unsigned bytes, so 0x80 to 0xFF sort after ASCII even where plain char is
// signed.
const byte* ub(const char* s) { return reinterpret_cast<const byte*>(s); }

int32_t sign(int d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

// The scan ends at the set's own terminator, so a zero byte is never a member.
bool inset(byte c, const char* set) {
  for (const byte* p = ub(set); *p; ++p)
    if (*p == c) return true;
  return false;
}

// The value of a digit character (0-9, then A-Z and a-z as 10 to 35), or 36.
int digitvalue(byte c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  // 36 is not below any base ZMstrtoul accepts, so a non-digit, the terminator included, ends its
  // digit loop.
  return 36;
}

// The tokenizer's saved position: each thread scans its own text.
thread_local char* tSavedToken = nullptr;

}  // namespace

extern "C" {

int32_t ZMstrlen(const char* s) {
  if (!s) return 0;
  int32_t n = 0;
  while (s[n]) ++n;
  return n;
}

// A null src stores an empty string. dst needs room for the text and its zero byte.
char* ZMstrcpy(char* dst, const char* src) {
  if (!dst) return dst;
  char* d = dst;
  if (src)
    while ((*d = *src++) != 0) ++d;
  else
    *d = 0;
  return dst;
}

// Exactly n bytes are written: "ab" with n 4 gives a, b, 0, 0, but "abcd" with n 3 gives a, b, c
// and no terminator.
char* ZMstrncpy(char* dst, const char* src, int32_t n) {
  if (!dst) return dst;
  int32_t i = 0;
  if (src)
    for (; i < n && src[i]; ++i) dst[i] = src[i];
  for (; i < n; ++i) dst[i] = 0;
  return dst;
}

char* ZMstrcat(char* dst, const char* src) {
  if (!dst || !src) return dst;
  ZMstrcpy(dst + ZMstrlen(dst), src);
  return dst;
}

// n limits the bytes taken from src, not the size of dst, which needs up to n + 1 bytes beyond its
// present text.
char* ZMstrncat(char* dst, const char* src, int32_t n) {
  if (!dst || !src) return dst;
  char* d = dst + ZMstrlen(dst);
  for (int32_t i = 0; i < n && src[i]; ++i) *d++ = src[i];
  *d = 0;
  return dst;
}

// A null string compares equal to an empty one.
int32_t ZMstrcmp(const char* a, const char* b) {
  const byte* p = ub(a ? a : "");
  const byte* q = ub(b ? b : "");
  while (*p && *p == *q) ++p, ++q;
  return sign(*p - *q);
}

int32_t ZMstrncmp(const char* a, const char* b, int32_t n) {
  const byte* p = ub(a ? a : "");
  const byte* q = ub(b ? b : "");
  for (int32_t i = 0; i < n; ++i, ++p, ++q) {
    if (*p != *q) return sign(*p - *q);
    // Both strings end here, so nothing beyond their terminators is read.
    if (!*p) break;
  }
  return 0;
}

bool ZMstrequal(const char* a, const char* b) { return ZMstrcmp(a, b) == 0; }

char* ZMstrchr(const char* s, int c) {
  // Searching for the zero byte gives null, not the terminator's address as the standard strchr
  // does.
  if (!s || static_cast<byte>(c) == 0) return nullptr;
  for (; *s; ++s)
    if (static_cast<byte>(*s) == static_cast<byte>(c)) return const_cast<char*>(s);
  return nullptr;
}

char* ZMstrrchr(const char* s, int c) {
  if (!s || static_cast<byte>(c) == 0) return nullptr;
  for (int32_t i = ZMstrlen(s) - 1; i >= 0; --i)
    if (static_cast<byte>(s[i]) == static_cast<byte>(c)) return const_cast<char*>(s + i);
  return nullptr;
}

char* ZMstrstr(const char* s, const char* pattern) {
  if (!s) return nullptr;
  if (!pattern || !*pattern) return const_cast<char*>(s);
  for (; *s; ++s) {
    // The inner loop needs a non-zero pattern byte to match, so it cannot run past the end of s.
    int32_t i = 0;
    while (pattern[i] && s[i] == pattern[i]) ++i;
    if (!pattern[i]) return const_cast<char*>(s);
  }
  return nullptr;
}

char* ZMstrpbrk(const char* s, const char* set) {
  if (!s || !set) return nullptr;
  for (; *s; ++s)
    if (inset(static_cast<byte>(*s), set)) return const_cast<char*>(s);
  return nullptr;
}

int32_t ZMstrspn(const char* s, const char* set) {
  if (!s || !set) return 0;
  int32_t n = 0;
  while (s[n] && inset(static_cast<byte>(s[n]), set)) ++n;
  return n;
}

int32_t ZMstrcspn(const char* s, const char* set) {
  if (!s) return 0;
  // With no set nothing can stop the span, so it covers the whole string.
  if (!set) return ZMstrlen(s);
  int32_t n = 0;
  while (s[n] && !inset(static_cast<byte>(s[n]), set)) ++n;
  return n;
}

// Pass the text first, then null to go on. Delimiters are overwritten with zero, so the text must
// be writable and outlive the scan. With "a,,b" and ",", the calls give "a", "b", then null.
char* ZMstrtok(char* s, const char* delimiters) {
  if (!delimiters) return nullptr;
  if (s) tSavedToken = s;
  char* p = tSavedToken;
  if (!p) return nullptr;
  while (*p && inset(static_cast<byte>(*p), delimiters)) ++p;
  if (!*p) {
    tSavedToken = nullptr;
    return nullptr;
  }
  char* token = p;
  while (*p && !inset(static_cast<byte>(*p), delimiters)) ++p;
  if (*p) {
    *p = 0;
    tSavedToken = p + 1;
  } else {
    tSavedToken = nullptr;
  }
  return token;
}

int32_t ZMstrtoul(const char* s, char** end, int32_t base) {
  // Set before any check, so every early return of 0 reports that nothing was consumed.
  if (end) *end = const_cast<char*>(s);
  if (!s || base < 0 || base == 1 || base > 36) return 0;
  const byte* p = ub(s);
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (base == 0) {
    // The prefix counts only when a hex digit follows: "0x1F" gives 31, while "0xg" is read as
    // octal 0 and ends at the x.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && digitvalue(p[2]) < 16) {
      base = 16;
      p += 2;
    } else {
      base = p[0] == '0' ? 8 : 10;
    }
  }
  // Unsigned arithmetic: the value wraps in 32 bits without undefined behaviour.
  uint32_t value = 0;
  const byte* first = p;
  for (int d; (d = digitvalue(*p)) < base; ++p) value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(d);
  // Blanks or a sign without digits leave *end at the start of s.
  if (p == first) return 0;
  if (end) *end = const_cast<char*>(reinterpret_cast<const char*>(p));
  // "4294967295" and "-1" both give -1.
  return static_cast<int32_t>(negative ? 0u - value : value);
}

char* ZMlongToString(char* out, int32_t value) {
  if (!out) return out;
  // Ten digits hold the largest magnitude, 2147483648; with sign and terminator, out needs up to
  // 12 bytes.
  char digits[10];
  // Negating as unsigned keeps the lowest int32_t value from overflowing.
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  int n = 0;
  // The body runs at least once, so 0 gives "0". Digits come out lowest first: 507 is stored as 7,
  // 0, 5 and copied in reverse.
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  char* d = out;
  if (value < 0) *d++ = '-';
  while (n) *d++ = digits[--n];
  *d = 0;
  return out;
}

void* ZMmemmove(void* dst, const void* src, int32_t n) {
  if (!dst || !src || n <= 0 || dst == src) return dst;
  byte* d = static_cast<byte*>(dst);
  const byte* s = static_cast<const byte*>(src);
  // Copying backwards when the destination lies above the source keeps the
  // bytes of an overlapping source from being overwritten before they are read.
  if (reinterpret_cast<uintptr_t>(d) < reinterpret_cast<uintptr_t>(s)) {
    for (int32_t i = 0; i < n; ++i) d[i] = s[i];
  } else {
    for (int32_t i = n - 1; i >= 0; --i) d[i] = s[i];
  }
  return dst;
}

int32_t ZMmemcmp(const void* a, const void* b, int32_t n) {
  if (n <= 0 || a == b) return 0;
  // A null buffer sorts before a non-null one, but only when n is positive.
  if (!a || !b) return a ? 1 : -1;
  const byte* p = static_cast<const byte*>(a);
  const byte* q = static_cast<const byte*>(b);
  for (int32_t i = 0; i < n; ++i)
    if (p[i] != q[i]) return sign(p[i] - q[i]);
  return 0;
}

void* ZMmemchr(const void* data, int c, int32_t n) {
  if (!data) return nullptr;
  const byte* p = static_cast<const byte*>(data);
  // Unlike in ZMstrchr, a zero byte can be searched for here.
  for (int32_t i = 0; i < n; ++i)
    if (p[i] == static_cast<byte>(c)) return const_cast<byte*>(p + i);
  return nullptr;
}

void* ZMmemset(void* buf, int c, int32_t n) {
  if (!buf) return buf;
  byte* p = static_cast<byte*>(buf);
  // Only the low byte of c is stored: 0x141 fills with 0x41.
  for (int32_t i = 0; i < n; ++i) p[i] = static_cast<byte>(c);
  return buf;
}

}  // extern "C"
