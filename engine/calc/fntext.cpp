// The text functions of the library: case conversion (26 upper, 72 lower,
// 76 words capitalised), replacing (154 first, 155 every occurrence),
// trimming (162), native text to and from UTF-8 bytes (176, 177), the keyed
// hexadecimal text encoding (102, 103) and zlib compression (168, 169).

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>

#include "core/text/bytesearch.h"
#include "core/text/csetclass.h"
#include "core/text/unicode.h"
#include "core/util/sets.h"
#include "core/value/fldval.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/fnlib.h"
#include "engine/calc/fnpriv.h"
#include "platform/errors.h"

// ---------------------------------------------------------------- case conversion

namespace {

const set255& wordset() {
  static const set255 words = set255::make('0', -'9', 'A', -'Z', 'a', -'z', '_', '\'', 128, -255);
  return words;
}

}  // namespace

bool fniswordchar(uchar ch) { return wordset() & static_cast<short>(ch); }

short convcase(short code, uchar characterSet, uchar* text, int32_t length) {
  if (length <= 0 || !text) return 0;
  switch (code) {
    case 26:
      return csetclass::convcase(characterSet, text, length, 1) ? 1 : 0;
    case 72:
      return csetclass::convcase(characterSet, text, length, 0) ? 1 : 0;
    case 76: {
      bool upper = true;
      uchar last = 0;
      for (int32_t i = 0; i < length; ++i) {
        const uchar ch = text[i];
        last = csetclass::convcase(characterSet, ch, upper ? 1 : 0);
        text[i] = last;
        upper = !fniswordchar(ch);
      }
      return last;
    }
    default:
      return 0;
  }
}

// ---------------------------------------------------------------- the coding key

namespace {

std::mutex gKeyLock;
str15 gCodingKey("KWTB", kCsetNative);

}  // namespace

bool setcodingkey(const strxxx& key) {
  if (key.empty()) return false;
  str15 copy;
  copy.set(key);
  copy.convcset(kCsetNative);
  std::lock_guard<std::mutex> hold(gKeyLock);
  gCodingKey.set(copy);
  return true;
}

void getcodingkey(str255& key) {
  std::lock_guard<std::mutex> hold(gKeyLock);
  key.set(gCodingKey);
}

namespace {

// ---------------------------------------------------------------- helpers

void tochar(fldval& v) {
  if (v.gettype() != kCharacter) v.conv(kCharacter, 0);
}

// The key of functions 102 and 103: parameter 1's text, cut to 15
// characters, or the setting. False when a key parameter is given empty.
bool codingkey(calcrec& c, int16_t first, str255& key) {
  if (!fnpresent(c, first, 1)) {
    getcodingkey(key);
    return true;
  }
  fldval& k = c.slot(static_cast<int16_t>(first + 1));
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  k.getchar(kCsetNative, p, n, lock, 0);
  if (n <= 0) return false;
  key.set(p, static_cast<short>(n > kCodingKeyMax ? kCodingKeyMax : n), kCsetNative);
  return true;
}

// ---------------------------------------------------------------- the functions

// 26, 72, 76.
int16_t casefunc(calcrec& c, int16_t number, int16_t first) {
  fldval& v = c.slot(first);
  if (v.getkind() > fvExstr) v.makemine1();
  tochar(v);
  v.makemine1();
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getbinary(p, n, lock);
  if (n > 0) convcase(number, v.getcset(), p, n);
  return 0;
}

// 154, 155: the first or every occurrence of parameter 1 replaced by
// parameter 2.
int16_t replacefunc(calcrec& c, int16_t first, bool all) {
  exfldval nofind, norepl;
  fldval& v = c.slot(first);
  fldval& find = fnpresent(c, first, 1) ? c.slot(static_cast<int16_t>(first + 1)) : nofind;
  fldval& repl = fnpresent(c, first, 2) ? c.slot(static_cast<int16_t>(first + 2)) : norepl;
  tochar(v);
  tochar(find);
  tochar(repl);
  if (all) {
    // The result grows by (replacement - found) for each occurrence: refuse
    // one that would pass the limit before any memory is taken for it.
    const int64_t n = v.getbinlen(), fn = find.getbinlen(), rn = repl.getbinlen();
    if (fn > 0 && rn > fn && n + (n / fn) * (rn - fn) > kMaxFnValue) {
      uchar *p, *f;
      int32_t pn, fl;
      hptrlock plock, flock;
      v.getbinary(p, pn, plock);
      find.getchar(v.getcset(), f, fl, flock, 0);
      // Count the occurrences as the replacement finds them, left to right
      // without overlap, and stop once the limit is passed.
      int64_t total = n;
      if (fl > 0 && fl <= pn) {
        for (int64_t at = 0; pn - at >= fl;) {
          const int64_t hit = findfirst(p + at, pn - at, f, fl);
          if (hit < 0) break;
          total += rn - fl;
          if (total > kMaxFnValue) return kErrFnTooLarge;
          at += hit + fl;
        }
      }
    }
  }
  v.replacestr(find, repl, all ? 1 : 0);
  return 0;
}

// 162: a character (blank unless parameter 3 gives one) trimmed from the
// start (unless parameter 1 is 0) and the end (unless parameter 2 is 0).
int16_t evalTrimFunction(calcrec& c, int16_t first) {
  const bool leading = !(fnpresent(c, first, 1) && fnint(c, first, 1, 1) == 0);
  const bool trailing = !(fnpresent(c, first, 2) && fnint(c, first, 2, 1) == 0);
  uchar trim = ' ';
  if (fnpresent(c, first, 3)) {
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    c.slot(static_cast<int16_t>(first + 3)).getchar(kCsetNative, p, n, lock, 0);
    if (n > 0) trim = p[0];
  }
  fldval& v = c.slot(first);
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getchar(kCsetNative, p, n, lock, 0);
  if (leading) {
    int32_t k = 0;
    while (k < n && p[k] == trim) ++k;
    if (k > 0) {
      v.substr(k + 1, n - k);
      v.getchar(kCsetNative, p, n, lock, 0);
    }
  }
  if (trailing) {
    int32_t k = 0;
    while (k < n && p[n - 1 - k] == trim) ++k;
    if (k > 0) v.substr(1, n - k);
  }
  return 0;
}

// 176: character text as UTF-8 bytes; any other type gives empty data.
int16_t charToUtf8Function(calcrec& c, int16_t first) {
  fldval& v = c.slot(first);
  if (v.gettype() != kCharacter || v.getbinlen() == 0) {
    v.setbinary(kBinary, qnil, 0);
    return 0;
  }
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getchar(kCsetNative, p, n, lock, 0);
  // Four bytes a character are reserved.
  if (static_cast<int64_t>(n) * 4 > kMaxFnValue) return kErrFnTooLarge;
  fnblock out(static_cast<int64_t>(n) * 4);
  const int32_t len = CHRunicode::charToEncodedCharacters(1, p, n, out.data());
  v.setbinary(kBinary, out.data(), len, 0);
  return 0;
}

// 177: UTF-8 bytes as character text. Bytes that are not well-formed UTF-8
// give an empty text and the error kErrBadUtf8 (no text is made up).
int16_t fromutf8(calcrec& c, int16_t first) {
  fldval& v = c.slot(first);
  fnbytes b(v);
  const int32_t n = b.size();
  if (n == 0) {
    v.setchar(qnil, 0);
    return 0;
  }
  fnblock copy(n);
  std::memcpy(copy.data(), b.data(), static_cast<std::size_t>(n));
  if (!v.setUtf8Chars(copy.data(), n)) return kErrBadUtf8;
  return 0;
}

// 102: each character plus the key character at its position (the key
// repeats), as two lower-case hexadecimal digits.
int16_t encodefunc(calcrec& c, int16_t first) {
  static const char kDigits[] = "0123456789abcdef";
  fldval& v = c.slot(first);
  str255 key;
  if (!codingkey(c, first, key)) {
    v.setchar(qnil, 0);
    return 0;
  }
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getchar(kCsetNative, p, n, lock, 0);
  if (static_cast<int64_t>(n) * 2 > kMaxFnValue) return kErrFnTooLarge;
  fnblock out(static_cast<int64_t>(n) * 2);
  uchar* o = out.data();
  for (int32_t i = 0, k = 0; i < n; ++i) {
    const uchar s = static_cast<uchar>(p[i] + key.chars()[k]);
    o[2 * i] = static_cast<uchar>(kDigits[s >> 4]);
    o[2 * i + 1] = static_cast<uchar>(kDigits[s & 15]);
    if (++k == key.len()) k = 0;
  }
  v.setchar(kCsetNative, o, n * 2, 0);
  return 0;
}

// 103: the reverse of 102. Only lower-case digits are read as digits; a
// text of odd length gives an empty text.
int16_t decodefunc(calcrec& c, int16_t first) {
  fldval& v = c.slot(first);
  str255 key;
  if (!codingkey(c, first, key)) {
    v.setchar(qnil, 0);
    return 0;
  }
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getchar(kCsetNative, p, n, lock, 0);
  if (n % 2) {
    v.setchar(qnil, 0);
    return 0;
  }
  auto digit = [](uchar ch) { return ch <= '9' ? ch - 48 : ch - 87; };
  const int32_t dn = n / 2;
  fnblock out(dn);
  uchar* o = out.data();
  for (int32_t i = 0, k = 0; i < dn; ++i) {
    o[i] = static_cast<uchar>(16 * digit(p[2 * i]) + digit(p[2 * i + 1]) - key.chars()[k]);
    if (++k == key.len()) k = 0;
  }
  v.setchar(kCsetNative, o, dn, 0);
  return 0;
}

int16_t zliberror(int status) { return status == Z_MEM_ERROR ? kErrFnNoMemory : kErrFnFailed; }

// 168: the data as a zlib stream (default level).
int16_t compressFunction(calcrec& c, int16_t first) {
  fldval& v = c.slot(first);
  fnbytes b(v);
  const int64_t n = b.size();
  if (n == 0) {
    v.setbinary(kBinary, qnil, 0);
    return 0;
  }
  // zlib's own bound is below this for every n.
  const int64_t room = n + n / 1000 + 13;
  if (room > kMaxFnValue) return kErrFnTooLarge;
  fnblock out(room);
  uLongf outlen = static_cast<uLongf>(room);
  const int status = compress(out.data(), &outlen, b.data(), static_cast<uLong>(n));
  if (status != Z_OK) return zliberror(status);
  v.setbinary(kBinary, out.data(), static_cast<int32_t>(outlen), 0);
  return 0;
}

// 169: a zlib stream expanded into at most parameter 1 bytes. A length
// that is too small, negative or damaged data fail with kErrFnFailed.
int16_t uncompressFunction(calcrec& c, int16_t first) {
  fldval& v = c.slot(first);
  const int32_t length = fnint(c, first, 1, 0);
  fnbytes b(v);
  if (b.size() == 0 || length == 0) {
    v.setbinary(kBinary, qnil, 0);
    return 0;
  }
  if (length < 0) return kErrFnFailed;
  if (length > kMaxFnValue) return kErrFnTooLarge;
  fnblock out(length);
  uLongf outlen = static_cast<uLongf>(length);
  const int status = uncompress(out.data(), &outlen, b.data(), static_cast<uLong>(b.size()));
  if (status != Z_OK) return zliberror(status);
  v.setbinary(kBinary, out.data(), static_cast<int32_t>(outlen), 0);
  return 0;
}

int16_t evalReplaceFunction(calcrec& c, int16_t first) { return replacefunc(c, first, false); }
int16_t evalReplaceallFunction(calcrec& c, int16_t first) { return replacefunc(c, first, true); }

}  // namespace

int16_t fntext(calcrec& c, int16_t number, int16_t first) {
  switch (number) {
    case 26:
    case 72:
    case 76:
      return casefunc(c, number, first);
    case 154:
      return evalReplaceFunction(c, first);
    case 155:
      return evalReplaceallFunction(c, first);
    case 162:
      return evalTrimFunction(c, first);
    case 176:
      return charToUtf8Function(c, first);
    case 177:
      return fromutf8(c, first);
    case 102:
      return encodefunc(c, first);
    case 103:
      return decodefunc(c, first);
    case 168:
      return compressFunction(c, first);
    case 169:
      return uncompressFunction(c, first);
    default:
      return kErrCalcNoFunction;
  }
}
