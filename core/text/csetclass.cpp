// csetclass: the four case arrays (usable from load time, rebuilt by
// initialise with the machine's conversion pair), converting texts between
// sets and cases, and comparing texts of different sets.

#include "core/text/csetclass.h"

#include <cstring>

#include "core/text/machine.h"
#include "platform/errors.h"
#include "platform/ostext.h"

// The api pair is indexed by platform-set codes, the mac pair by native-set codes. Both are filled
// once at load and again by initialise; conversions and comparisons only read them.
uchar csetclass::api_uprarray[256];
uchar csetclass::api_lowarray[256];
uchar csetclass::mac_uprarray[256];
uchar csetclass::mac_lowarray[256];

namespace {
// The arrays are usable before initialise runs (static construction of
// strings may compare text); initialise rebuilds them in start-up order.
struct CaseArraysAtLoad {
  // The machine's tables are not consulted here, so the mac pair starts as a plain copy of the api
  // pair.
  CaseArraysAtLoad() {
    csetclass::api_initcasearray(1, csetclass::api_uprarray);
    csetclass::api_initcasearray(0, csetclass::api_lowarray);
    std::memcpy(csetclass::mac_uprarray, csetclass::api_uprarray, 256);
    std::memcpy(csetclass::mac_lowarray, csetclass::api_lowarray, 256);
  }
} sCaseArraysAtLoad;

const uchar* upperArray(uchar cs) { return cs == kCsetNative ? csetclass::mac_uprarray : csetclass::api_uprarray; }
const uchar* lowerArray(uchar cs) { return cs == kCsetNative ? csetclass::mac_lowarray : csetclass::api_lowarray; }
}  // namespace

// Each call first drops the block of the call before, so a pointer returned earlier must no longer
// be used. 128 bytes still fit inline; 129 take a block.
uchar* tempbuf::set(int32_t n) {
  mHan.alloc(0);
  if (n <= static_cast<int32_t>(sizeof mInline)) return mInline;
  if (!mHan.alloc(n)) merror();
  mHan.setused(n);
  return mHan.data();
}

// The order matters: fromPlatform is the inverse of a loaded toPlatform, and the mac arrays are
// computed from the api arrays and both tables. Table 0 is the identity and stays switched off, so
// the mac arrays come out equal to the api ones.
int csetclass::initialise() {
  xmachine& m = gxmachine();
  if (!m.toPlatform.load(0)) return kErrCharMaps;
  m.fromPlatform = m.toPlatform;
  m.fromPlatform.invert();
  api_initcasearray(1, api_uprarray);
  api_initcasearray(0, api_lowarray);
  mac_initcasearray(1, mac_uprarray);
  mac_initcasearray(0, mac_lowarray);
  return 0;
}

void csetclass::api_initcasearray(uchar upper, uchar* array) {
  uchar up[256];
  for (int i = 0; i < 256; ++i) up[i] = ostext::upperMacRoman(static_cast<uchar>(i));
  up[0] = 0;
  // The backquote (96) has no other case, so it is pinned to itself whatever the platform's
  // mapping gives.
  up[96] = 96;
  if (upper) {
    std::memcpy(array, up, 256);
    return;
  }
  for (int i = 0; i < 256; ++i) array[i] = static_cast<uchar>(i);
  // Lower case is the upper-case map read backwards: 'a' (97) maps to 'A' (65), so array[65]
  // becomes 97. If several codes share one capital, the highest of them wins.
  for (int i = 0; i < 256; ++i)
    if (up[i] != i) array[up[i]] = static_cast<uchar>(i);
}

// Takes every native code to the platform set, changes its case there and brings the result back.
// The matching api array must already be built.
void csetclass::mac_initcasearray(uchar upper, uchar* array) {
  const xmachine& m = gxmachine();
  for (int i = 0; i < 256; ++i) array[i] = static_cast<uchar>(i);
  m.toPlatform.convert(array, 256);
  const uchar* api = upper ? api_uprarray : api_lowarray;
  for (int i = 0; i < 256; ++i) array[i] = api[array[i]];
  m.fromPlatform.convert(array, 256);
}

// native is a flag, not a set code: any nonzero value selects the mac pair.
const uchar* csetclass::getarray(uchar native, uchar upper) {
  if (native) return upper ? mac_uprarray : mac_lowarray;
  return upper ? api_uprarray : api_lowarray;
}

namespace {
// The machine's table that takes text from the native set to the platform
// set or back; none for any other pair.
const charConvert* conversion(uchar from, uchar to) {
  const xmachine& m = gxmachine();
  if (from == kCsetNative && to == kCsetPlatform) return &m.toPlatform;
  if (from == kCsetPlatform && to == kCsetNative) return &m.fromPlatform;
  return nullptr;
}
}  // namespace

// out points at p itself unless a copy was made; a copy lives in buf and lasts only until buf is
// set again or destroyed. An unknown set gives false, yet out and outlen still describe the
// unchanged text.
bool csetclass::convcset(uchar from, uchar* p, int32_t n, uchar to, uchar*& out, int32_t& outlen, tempbuf& buf,
                         uchar inplace) {
  if (n == 0 || from == to) {
    out = p;
    outlen = n;
    return true;
  }
  const bool known = (from >= 1 && from <= 3) && (to >= 1 && to <= 3);
  if (!known) {
    out = p;
    outlen = n;
    return false;
  }
  if (inplace) {
    out = p;
  } else {
    out = buf.set(n);
    std::memcpy(out, p, static_cast<std::size_t>(n));
  }
  outlen = n;
  if (const charConvert* table = conversion(from, to)) table->convert(out, n);
  return true;
}

bool csetclass::keepsbytes(uchar from, const uchar* p, int32_t n, uchar to) {
  if (n == 0 || from == to) return true;
  if (!(from >= 1 && from <= 3) || !(to >= 1 && to <= 3)) return false;
  const charConvert* table = conversion(from, to);
  if (!table || !table->ison()) return true;
  // convert leaves codes below first alone, so they count as kept here too.
  const uchar first = table->first();
  const uchar* codes = table->table();
  for (int32_t i = 0; i < n; ++i)
    if (p[i] >= first && codes[p[i]] != p[i]) return false;
  return true;
}

bool csetclass::convcset(uchar from, uchar to, handle& h) {
  if (h.isnull() || h.used() == 0 || from == to) return true;
  uchar* out;
  int32_t outlen;
  tempbuf buf;
  return convcset(from, h.data(), h.used(), to, out, outlen, buf, 1);
}

// Unlike convcset, an unknown set leaves out and outlen unassigned, so they may be read only after
// true.
bool csetclass::convcase(uchar cs, uchar* p, int32_t n, uchar*& out, int32_t& outlen, tempbuf& buf, uchar inplace,
                         uchar upper) {
  if (n == 0) {
    out = p;
    outlen = 0;
    return true;
  }
  if (cs < 1 || cs > 3) return false;
  const uchar* table = upper ? upperArray(cs) : lowerArray(cs);
  uchar* dst = inplace ? p : buf.set(n);
  for (int32_t i = 0; i < n; ++i) dst[i] = table[p[i]];
  out = dst;
  outlen = n;
  return true;
}

bool csetclass::convcase(uchar cs, uchar* p, int32_t n, uchar upper) {
  // In place: no work buffer (every upper-cased key and name comes here).
  if (n == 0) return true;
  if (cs < 1 || cs > 3) return false;
  const uchar* table = upper ? upperArray(cs) : lowerArray(cs);
  for (int32_t i = 0; i < n; ++i) p[i] = table[p[i]];
  return true;
}

uchar csetclass::convcase(uchar cs, uchar ch, uchar upper) {
  if (cs < 1 || cs > 3) return ch;
  return (upper ? upperArray(cs) : lowerArray(cs))[ch];
}

// Gives -1, 0 or 1, and an empty text sorts before any other. Ignoring case, 'a' against 'B'
// compares 65 with 66 and gives -1; by exact bytes, 97 against 66 gives 1.
short csetclass::compare(uchar cs1, const uchar* p1, int32_t len1, uchar cs2, const uchar* p2, int32_t len2,
                         uchar ignorecase) {
  if (len1 == 0) return len2 == 0 ? 0 : -1;
  if (len2 == 0) return 1;
  // The texts in one set, byte by byte.
  auto inset = [&](uchar cs, const uchar* a, const uchar* b) -> short {
    const int32_t n = len1 < len2 ? len1 : len2;
    if (ignorecase && cs >= 1 && cs <= 3) {
      const uchar* up = upperArray(cs);
      for (int32_t i = 0; i < n; ++i) {
        if (a[i] == b[i]) continue;
        const uchar x = up[a[i]], y = up[b[i]];
        if (x != y) return x < y ? -1 : 1;
      }
    } else {
      for (int32_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    // The common part is equal, so the shorter text comes first: "ab" before "ABC" when case is
    // ignored.
    if (len1 == len2) return 0;
    return len1 < len2 ? -1 : 1;
  };
  // Texts of one set (the usual case) need no work buffer.
  if (cs1 == cs2) return inset(cs1, p1, p2);
  // Bring the texts into one set: the neutral text goes to the other's set.
  tempbuf buf;
  uchar* out;
  int32_t outlen;
  if (cs2 == kCsetNeutral) {
    if (convcset(cs2, const_cast<uchar*>(p2), len2, cs1, out, outlen, buf, 0)) p2 = out;
    return inset(cs1, p1, p2);
  }
  // With two different sets and the second not neutral, the second text's set decides the order.
  // Only the copy in buf is written, so the cast does not expose the caller's text, and len1 still
  // holds because conversion is byte for byte.
  if (convcset(cs1, const_cast<uchar*>(p1), len1, cs2, out, outlen, buf, 0)) p1 = out;
  return inset(cs2, p1, p2);
}
