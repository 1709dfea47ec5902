// Reading calculation tokens for the search builder: one token at a time
// by the stored token form of calculations, the top-level shape of a
// calculation, and the bytes of values given as calculations.

#include "data/searchtok.h"

#include <algorithm>
#include <cstring>

#include "core/data/parmitems.h"
#include "core/iface/dmc.h"
#include "core/value/fldval.h"

namespace srchtok {

namespace {

constexpr uchar kQuote = 0x27;
constexpr uchar kDoubleQuoted = 0x01;
constexpr uchar kSquareEnd = 0x5D;
constexpr uchar kExternal = 0x54;
constexpr uchar kEventName = 0x7B;
constexpr uchar kConstName = 0x7C;
constexpr uchar kFuncEscape = 0x7D;
constexpr uchar kNotation = 0x7E;
constexpr uchar kLongRef = 0x7F;

// Functions followed by an embedded parameter list.
bool hasembeddedlist(int32_t fn) { return (fn >= 87 && fn <= 90) || fn == 100; }

}  // namespace

void refs(const locptype& loc, const uchar* p, int32_t n, const std::function<void(const fldfnxn&)>& field,
          const std::function<void()>& anyfield) {
  for (int32_t pos = 0; pos < n;) {
    token t;
    // A token that cannot be read ends the walk, with no sign to the caller: fields before it have
    // been reported, later ones are not. The length test keeps the loop from standing still.
    if (!read(loc, p, pos, n, t) || t.len <= 0) return;
    if (t.type == kField) {
      fldfnxn ref = t.ref;
      fldfnxn simple;
      if (ref.irefset() && ref.getsimplefnxn(simple, 0, 0)) ref = simple;
      field(ref);
    } else if (t.type == kFunction && (t.fn == kFnFieldByName || t.fn == kFnEvalText || t.fn == kFnEvalText2)) {
      anyfield();
    }
    pos += t.len;
  }
}

bool read(const locptype& loc, const uchar* p, int32_t pos, int32_t end, token& t) {
  t.type = kEnd;
  t.len = 0;
  t.op = 0;
  t.fn = 0;
  if (!p || pos < 0 || pos >= end) return false;
  const uchar b = p[pos];
  t.len = 1;
  if (b == 0) return false;
  // Only 1 to 14, 19 and 25 are operators. Byte 15 falls through to the end of the function and
  // becomes function 15, kFnNot.
  if ((b >= 1 && b <= kOr) || b == kSep || b == kNeg) {
    t.type = kOp;
    t.op = b;
    return true;
  }
  if (b == kSquareEnd) {
    t.type = kBad;
    return false;
  }
  if (b == kQuote) {
    int32_t i = pos + 1;
    if (i < end && p[i] == kDoubleQuoted) ++i;
    // A doubled quote is a quote inside the text, so it is stepped over as a pair. For the bytes
    // 27 61 27 27 62 27 (hex) the scan stops at index 5 and the token is 6 long.
    while (i < end) {
      if (p[i] == kQuote) {
        if (i + 1 < end && p[i + 1] == kQuote) {
          i += 2;
          continue;
        }
        break;
      }
      ++i;
    }
    if (i >= end) {
      t.type = kBad;
      return false;
    }
    t.type = kString;
    t.len = i + 1 - pos;
    return true;
  }
  if (b == '.' || (b >= '0' && b <= '9')) {
    // Every operator byte is below 0x20, so an operator ends the number without a separator. The
    // digits themselves are not checked here.
    int32_t i = pos;
    while (i < end && p[i] > 0x20 && p[i] != kSquareEnd) ++i;
    t.type = kNumber;
    t.len = i - pos;
    return true;
  }
  if (b == kExternal) {
    int32_t i = pos + 1;
    while (i < end && p[i] >= '0' && p[i] <= '9') ++i;
    if (i < end && p[i] == kSep) ++i;
    t.type = kFunction;
    t.fn = 84;
    t.len = i - pos;
    return true;
  }
  if (b == kEventName || b == kConstName) {
    // The first test must come first: it proves that the length byte lies inside the stream before
    // the second one reads it.
    if (pos + 2 > end || pos + 2 + p[pos + 1] > end) {
      t.type = kBad;
      return false;
    }
    t.type = kName;
    t.len = 2 + p[pos + 1];
    return true;
  }
  if (b >= kNotation) {
    int32_t stop = end;
    // stop goes in as the limit and comes back as the end of the reference. One that does not
    // advance is rejected, as callers step by t.len.
    if (!t.ref.setfromtoken(loc, p, pos, stop) || stop <= pos) {
      t.type = kBad;
      return false;
    }
    t.type = kField;
    t.len = stop - pos;
    (void)kLongRef;
    return true;
  }
  int32_t at = pos + 1;
  if (b == kFuncEscape) {
    if (pos + 3 > end) {
      t.type = kBad;
      return false;
    }
    // The number is stored high byte first: 7D 01 2C (hex) is function 300.
    t.fn = (p[pos + 1] << 8) | p[pos + 2];
    at = pos + 3;
  } else {
    t.fn = b;
  }
  if (hasembeddedlist(t.fn)) {
    int32_t listlen = 0;
    if (!parmlistextent(p, at, end, listlen)) {
      t.type = kBad;
      return false;
    }
    // The list counts as part of the function token, so callers never take its bytes for operators
    // or brackets.
    at += listlen;
  }
  t.type = kFunction;
  t.len = at - pos;
  return true;
}

int32_t closeof(const locptype& loc, const uchar* p, int32_t pos, int32_t end) {
  int depth = 0;
  for (int32_t at = pos; at < end;) {
    token t;
    if (!read(loc, p, at, end, t)) return -1;
    // A function token opens a level by itself, with no kOpen after it, and a kClose ends either
    // kind.
    if (t.type == kFunction || (t.type == kOp && t.op == kOpen)) ++depth;
    if (t.type == kOp && t.op == kClose && --depth == 0) return at;
    at += t.len;
  }
  return -1;
}

bool examine(const locptype& loc, const uchar* p, int32_t n, shape& s) {
  s = shape{};
  int depth = 0;
  int32_t firstclose = -1;  // where the level opened by the first token closes
  uchar firstopens = 0;
  // -1 until a text-evaluating call is met, then the depth outside that call, and -2 once its
  // close is found. Only the first such call is recorded.
  int evaldepth = -1;
  for (int32_t at = 0; at < n;) {
    token t;
    if (!read(loc, p, at, n, t)) return false;
    const bool opens = t.type == kFunction || (t.type == kOp && t.op == kOpen);
    if (at == 0 && opens) firstopens = 1;
    if (opens) {
      if (t.type == kFunction && (t.fn == kFnEvalText || t.fn == kFnEvalText2) && evaldepth < 0 && s.evalcall < 0) {
        s.evalcall = at;
        evaldepth = depth;
      }
      ++depth;
    } else if (t.type == kOp && t.op == kClose) {
      if (--depth < 0) return false;
      // Only the first return to depth 0 counts. In (1)=(2), stored as 5 '1' 6 10 5 '2' 6, that is
      // index 2 and not the last index 6, so the brackets do not enclose the whole.
      if (depth == 0 && firstopens && firstclose < 0) firstclose = at;
      if (evaldepth >= 0 && depth == evaldepth) {
        s.evalclose = at;
        evaldepth = -2;
      }
    } else if (t.type == kOp && depth == 0) {
      // Overwritten each time so that the last one stays, while firstcmp is set once. Operators
      // inside brackets or calls have depth above 0 and do not get here.
      if (t.op == kAnd || t.op == kOr) s.lastandor = at;
      if (t.op >= kGt && t.op <= kLe && s.firstcmp < 0) s.firstcmp = at;
    }
    at += t.len;
  }
  if (depth != 0) return false;
  if (firstopens && firstclose == n - 1) {
    token first;
    read(loc, p, 0, n, first);
    if (first.type == kOp) s.wholebracket = true;
    else if (first.fn == kFnNot) s.wholenot = true;
  }
  return true;
}

void valuebytes(fldval& v, handle& out) {
  // Emptied first, so a value without bytes leaves out empty.
  out.alloc(0);
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  if (v.gettype() == kCharacter) {
    v.getchar(kCsetNative, p, n, lock, 0);
  } else {
    v.getbinary(p, n, lock);
  }
  if (!p || n <= 0) return;
  if (!out.alloc(n)) return;
  std::memcpy(out.data(), p, static_cast<size_t>(n));
  out.setused(n);
}

bool calctokens(const locptype& loc, fldval& v, handle& out) {
  handle text;
  valuebytes(v, text);
  out.alloc(0);
  // The marker byte is dropped: 01 31 (hex) gives the stream 31. A marker with nothing after it
  // answers false.
  if (text.used() > 0 && text.data()[0] == 1) {
    const int32_t n = text.used() - 1;
    if (n > 0 && out.alloc(n)) {
      std::memcpy(out.data(), text.data() + 1, static_cast<size_t>(n));
      out.setused(n);
    }
    text.alloc(0);
    return n > 0 && out;
  }
  int32_t errstart = 0, errlen = 0;
  const int16_t err = dmcTokcalc(loc, 1, kCsetNative, text.data(), text.used(), out, errstart, errlen);
  text.alloc(0);
  // A failed conversion leaves no partial tokens behind in out.
  if (err) out.alloc(0);
  return !err && out.used() > 0;
}

int32_t keyroom(fldval& v) {
  int32_t n = 0;
  uchar* p = nullptr;
  hptrlock lock;
  if (v.gettype() == kCharacter) v.getchar(kCsetNative, p, n, lock, 0);
  else if (v.gettype() != kNumber && v.gettype() != kInteger && v.gettype() != kBoolean && v.gettype() != kDate)
    n = std::max(v.getbinlen(), 0);
  // Numbers, booleans and dates keep n at 0 and get the minimum of 64; 100 characters get 116.
  return std::max<int32_t>(64, n + 16);
}

}  // namespace srchtok
