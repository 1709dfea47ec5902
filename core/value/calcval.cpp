// Calculation values: a value of type fftCalculation holds a tokenised
// calculation, either as a kind byte followed by the engine's tokens, or, for
// a plain field reference, compactly as two inline bytes (fn, then xn).

#include <cstring>
#include <vector>

#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmvars.h"
#include "core/iface/itemview.h"
#include "core/text/strxxx.h"
#include "core/text/unicode.h"
#include "core/util/fldfnxn.h"
#include "core/util/keys.h"
#include "core/value/fldval.h"
#include "platform/errors.h"

namespace {

// The calculation kind of a field reference's token form, and the kind
// reported for a value that holds no calculation.
constexpr short kCalcFieldRef = 2;
constexpr short kCalcNone = 16;
// Nested calculations of this kind may carry one extra byte.
constexpr short kCalcExtraByte = 63;

// The room for a field reference token in the simple paths.
constexpr int32_t kTokenRoom = 255;
// The limit for sizing a long token form.
constexpr int32_t kTokenLimit = 30000;

// Class bytes of a token stream, one per token byte (given by the caller or
// made by the engine's examination).
enum : uchar {
  kClassLiteral = 1,
  kClassLiteralAfterLength = 3,
  kClassNotation = 12,
  kClassExtraMark = 13,
  kClassLiteral2 = 14,
  kClassKeys = 15,
  kClassNameAfterLength = 16,
  kClassNested = 17,
};

// Token types of a notation path whose tokens may carry literal text.
bool carriestext(ntytype type) { return type == 1 || type == 4 || type == 5 || type == 6 || type == 8; }

constexpr uchar kNotationStart = '~';
constexpr uchar kKeyListStart = 21;
constexpr uchar kLongLengthEscape = 255;

void put16(std::vector<uchar>& out, int32_t v) {
  out.push_back(static_cast<uchar>((v >> 8) & 0xFF));
  out.push_back(static_cast<uchar>(v & 0xFF));
}

// Rewrites the literal texts of tokens[0, n) as UTF-8, by the class bytes
// beside them, appending the result to out. kind is the calculation kind of
// the tokens (its nested calculations may carry an extra byte when it is 63).
// 0, or an error code.
int16_t converttokens(const locptype& loc, short kind, const uchar* tokens, const uchar* classes, int32_t n,
                      std::vector<uchar>& out) {
  bool extramark = false;
  int32_t i = 0;
  while (i < n) {
    const uchar cls = classes[i];
    switch (cls) {
      case kClassLiteral:
      case kClassLiteral2:
      case kClassLiteralAfterLength:
      case kClassNameAfterLength: {
        int32_t end = i + 1;
        while (end < n && classes[end] == 0) ++end;
        const CHRconvToEncodedCharacters utf8(1, tokens + i, end - i, kCsetNative);
        if (cls == kClassLiteralAfterLength || cls == kClassNameAfterLength) {
          // The old length byte goes; the new length comes first.
          if (!out.empty()) out.pop_back();
          const int32_t len = utf8.length();
          if (len <= 254) {
            out.push_back(static_cast<uchar>(len));
          } else {
            if (len > 0xFFFF) return kErrNotCalculation;
            out.push_back(kLongLengthEscape);
            put16(out, len);
          }
        }
        out.insert(out.end(), utf8.data(), utf8.data() + utf8.length());
        i = end;
        break;
      }
      case kClassKeys: {
        int32_t end = i + 1;
        while (end < n && classes[end] == 0) ++end;
        // Only a list of key codes (21, 0, codes) is rewritten; the other
        // form (21, 1, a calculation) holds no key codes.
        if (end - i < 2 || tokens[i + 1] != 0) {
          out.insert(out.end(), tokens + i, tokens + end);
          i = end;
          break;
        }
        out.push_back(kKeyListStart);
        out.push_back(0);
        int32_t k = i + 2;
        while (k < end) {
          qRecordKey key;
          const int32_t size = end - k >= 2 && (tokens[k + 1] & qRecordKey::kUtf8) ? 2 + qRecordKey::kUtf8Bytes : 2;
          if (end - k < size) {
            // A code cut short is kept as it stands.
            out.insert(out.end(), tokens + k, tokens + end);
            break;
          }
          std::memcpy(key.b, tokens + k, static_cast<std::size_t>(size));
          str255 text;
          key.convToText(text, kCsetNative);
          key.convFromText(text, 1);
          out.insert(out.end(), key.b, key.b + key.size());
          k += size;
        }
        i = end;
        break;
      }
      case kClassNotation: {
        if (tokens[i] != kNotationStart) {
          out.push_back(tokens[i++]);
          break;
        }
        if (n - i < 3) return kErrBadNotationToken;
        out.insert(out.end(), tokens + i, tokens + i + 3);
        const int count = tokens[i + 2];
        int32_t pos = i + 3;
        for (int t = 0; t < count; ++t) {
          const int32_t start = pos;
          ntytype type = 0;
          uchar flag = 0, b = 0;
          int32_t off = 0, len = 0;
          if (!itemtexts().nexttoken(loc, tokens, pos, n, type, flag, b, off, len) || pos <= start || pos > n)
            return kErrBadNotationToken;
          if (carriestext(type) && len > 0) {
            bsfldval recoded;
            const int16_t err =
                itemtexts().reencode(loc, type, tokens + start, pos - start, flag, b, classes + start, &recoded);
            if (err != 0) return err;
            uchar* p;
            int32_t m;
            hptrlock lock;
            recoded.getbinary(p, m, lock);
            out.insert(out.end(), p, p + m);
          } else {
            out.insert(out.end(), tokens + start, tokens + pos);
          }
        }
        i = pos;
        break;
      }
      case kClassExtraMark:
        out.push_back(tokens[i++]);
        extramark = true;
        break;
      case kClassNested: {
        uchar nestedkind = tokens[i];
        int32_t len;
        int32_t at = i + 1;
        if (nestedkind < 0x80) {
          if (at + 1 > n) return kErrNotCalculation;
          len = tokens[at];
          at += 1;
        } else {
          nestedkind &= 0x7F;
          if (at + 2 > n) return kErrNotCalculation;
          len = (tokens[at] << 8) | tokens[at + 1];
          at += 2;
        }
        const bool extra = extramark && kind == kCalcExtraByte;
        extramark = false;
        if (extra && at + 1 > n) return kErrNotCalculation;
        const int32_t body = at + (extra ? 1 : 0);
        if (body + len > n) return kErrNotCalculation;
        std::vector<uchar> inner;
        const int16_t err = converttokens(loc, nestedkind, tokens + body, classes + body, len, inner);
        if (err != 0) return err;
        const int32_t newlen = static_cast<int32_t>(inner.size());
        if (newlen < 0x80) {
          out.push_back(nestedkind);
          out.push_back(static_cast<uchar>(newlen));
        } else {
          if (newlen > 0xFFFF) return kErrNotCalculation;
          out.push_back(static_cast<uchar>(nestedkind | 0x80));
          put16(out, newlen);
        }
        if (extra) out.push_back(tokens[at]);
        out.insert(out.end(), inner.begin(), inner.end());
        i = body + len;
        break;
      }
      default:
        out.push_back(tokens[i++]);
        break;
    }
  }
  return 0;
}

// The location of the calling task.
const locptype& tasklocation() { return threadDMvars::current().currloc; }

}  // namespace

void fldval::setcalc(short kind, const uchar* tokens, int32_t n) {
  if (n <= 0) {
    prepare(fftCalculation, 0);
    mKind = fvEmpty;
    return;
  }
  // Reserving the room may reuse or free this value's own storage, where the
  // tokens may lie: take a copy of them first.
  std::vector<uchar> saved;
  if (tokens) {
    const uchar* own = nullptr;
    int32_t ownlen = 0;
    switch (mKind) {
      case fvHandle:
        own = mHan.data();
        ownlen = mHan.used();
        break;
      case fvSmallCalc:
        own = calcptr()->bytes;
        ownlen = calcptr()->len;
        break;
      case fvString:
        own = stringptr()->chars();
        ownlen = stringptr()->len();
        break;
      case fvExstr:
        own = ext().mExstr.chars();
        ownlen = ext().mExstr.len();
        break;
      default:
        break;
    }
    if (own && tokens >= own && tokens < own + ownlen) {
      saved.assign(tokens, tokens + n);
      tokens = saved.data();
    }
  }
  setbinary(fftCalculation, nullptr, n + 1, 0);
  uchar* p;
  int32_t len;
  hptrlock lock;
  getbinary(p, len, lock);
  if (len >= n + 1) {
    p[0] = static_cast<uchar>(kind);
    if (tokens) std::memcpy(p + 1, tokens, static_cast<std::size_t>(n));
  }
}

void fldval::getcalc(short& kind, uchar*& p, int32_t& n, hptrlock& lock) {
  lock.han = handle();
  kind = kCalcNone;
  p = mInl.raw;
  n = 0;
  if (mType == fftCalculation) {
    if (mKind == fvInline) {
      // The simple form becomes the token form of its field reference.
      fldfnxn ref;
      ref.set(tasklocation(), mInl.raw[0], mInl.raw[1]);
      uchar bytes[1 + kTokenRoom];
      int32_t len = 0;
      bytes[0] = kCalcFieldRef;
      if (!ref.gettoken(kTokenRoom, bytes + 1, len)) return;
      setbinary(fftCalculation, bytes, len + 1, mSubtype);
    }
    if (mKind <= fvInline) return;
    uchar* data;
    int32_t len;
    getbinary(data, len, lock);
    if (len > 1) {
      kind = data[0];
      p = data + 1;
      n = len - 1;
    } else {
      lock.han = handle();
    }
    return;
  }
  if (mType == kItemref) {
    tqitemref* item = getitemref(1, 0);
    if (item == nullptr) return;
    fldfnxn ref;
    ref.set(tasklocation(), item, 1, 0);
    ref.chan = items().chan(item);
    uchar bytes[1 + kTokenRoom];
    int32_t len = 0;
    if (!ref.gettoken(kTokenRoom, bytes + 1, len)) return;
    setcalc(kCalcFieldRef, bytes + 1, len);
    getcalc(kind, p, n, lock);
  }
}

void fldval::setfnxn(const locptype&, fldfnxn& f) {
  if (f.issimplefnxn1(1, 1, 0, 0) && f.fn >= 0 && f.fn < 128 && f.xn >= 0 && f.xn < 256 &&
      f.fn != kFnEventParm && f.fn != kFnTaskVar && !f.loc.inherited) {
    if (f.fn == 0) {
      setcalc(0, nullptr, 0);
      return;
    }
    prepare(fftCalculation, 0);
    mInl = inlpayload{};
    mInl.raw[0] = static_cast<uchar>(f.fn);
    mInl.raw[1] = static_cast<uchar>(f.xn);
    mKind = fvInline;
    mCset = kCsetNative;
    return;
  }
  uchar bytes[1 + kTokenRoom];
  int32_t len = 0;
  if (f.gettoken(kTokenRoom, bytes + 1, len)) {
    setcalc(kCalcFieldRef, bytes + 1, len);
    return;
  }
  // Too long for the short area: size the token, then write it.
  if (!f.gettoken(kTokenLimit, nullptr, len) || len <= 0) return;
  std::vector<uchar> big(static_cast<std::size_t>(len));
  int32_t written = 0;
  if (!f.gettoken(len, big.data(), written)) return;
  setcalc(kCalcFieldRef, big.data(), written);
}

void fldval::getfnxn(const locptype& loc, fldfnxn& f) {
  auto clear = [&f] {
    if (f.item) {
      f.set1(qnil);
    } else {
      f.fn = 0;
      f.xn = 0;
      f.chan = nullptr;
    }
  };
  if (mType == fftCalculation) {
    if (mKind == fvInline) {
      f.set(loc, mInl.raw[0], mInl.raw[1]);
      return;
    }
    if (mKind > fvInline) {
      uchar* p;
      int32_t n;
      hptrlock lock;
      getbinary(p, n, lock);
      int32_t end = n;
      if (n > 1 && p[0] == kCalcFieldRef && f.setfromtoken(loc, p, 1, end) && end == n) return;
    }
    clear();
    return;
  }
  if (mType == kItemref) {
    tqitemref* item = getitemref(1, 0);
    if (item == nullptr) {
      clear();
      return;
    }
    f.set1(qnil);
    f.set(loc, item, 1, 0);
    f.chan = items().chan(item);
    return;
  }
  if (mKind == fvFieldRef && getfnxnptr() != nullptr) {
    f = *getfnxnptr();
    return;
  }
  clear();
}

int16_t fldval::toksetcalc(const locptype& loc, short kind, uchar flag, const uchar* text, int32_t n) {
  handle tokens;
  int32_t errstart = 0, errlen = 0;
  const int16_t err = dmcTokcalc(loc, kind, flag, text, n, tokens, errstart, errlen);
  if (err == 0)
    setcalc(kind, tokens.data(), tokens.used());
  else
    setcalc(kind, nullptr, 0);
  tokens.alloc(0);
  return err;
}

void fldval::setchar(const locptype& loc, short kind, const uchar* tokens, int32_t n) {
  handle text;
  uchar cs = kCsetNative;
  if (dmcUntokcalc(loc, kind, tokens, n, text, cs) != 0) {
    // No text could be made: the value holds none rather than the old data.
    text.alloc(0);
    setchar(qnil, 0);
    return;
  }
  setchar(cs, text, 1, 0);
}

int16_t fldval::convertCalculationToUnicode(const locptype& loc, const uchar* classes) {
  if (mType != fftCalculation) return kErrNotCalculation;
  // A simple field reference holds no text.
  if (mKind == fvInline) return 0;
  short kind;
  uchar* tokens;
  int32_t n;
  hptrlock lock;
  getcalc(kind, tokens, n, lock);
  if (n <= 0) return 0;

  handle examined;
  if (classes == nullptr) {
    const int16_t err = tqclientsvc::examcalc(loc, kind, tokens, n, examined);
    if (err != 0) {
      examined.alloc(0);
      return err;
    }
    if (examined.size() < n) {
      examined.alloc(0);
      return kErrNotCalculation;
    }
    classes = examined.data();
  }

  std::vector<uchar> out;
  out.reserve(static_cast<std::size_t>(n) + 16);
  const int16_t err = converttokens(loc, kind, tokens, classes, n, out);
  examined.alloc(0);
  if (err != 0) return err;
  setcalc(kind, out.data(), static_cast<int32_t>(out.size()));
  return 0;
}

tqitemref* fldval::getitemref(uchar copy, uchar nocreate) {
  if (mKind == fvItemRef) {
    // A borrowed item may have been deleted by its owner.
    tqitemref* item = getliveitem();
    if (item == nullptr) return nullptr;
    if (!copy) return item;
    tqitemref* dup = items().dup(item, nullptr);
    if (dup == nullptr) merror();
    return dup;
  }
  tqitemref* item = nullptr;
  if (mType == kBinary || (mType == kItemref && mKind > fvNull)) {
    uchar* p;
    int32_t n;
    hptrlock lock;
    getbinary(p, n, lock);
    if (n <= 0) {
      if (nocreate) return nullptr;
    } else {
      int32_t end = n;
      // Bytes that cannot be read as an item are kept, not replaced.
      if (!itemtexts().fromtoken(item, tasklocation(), p, 0, end) || item == nullptr) {
        items().free(item);
        return nullptr;
      }
    }
  } else if (nocreate) {
    return nullptr;
  }
  if (item == nullptr) item = items().makeempty();
  if (item == nullptr) return nullptr;
  setitemref(item, 1);
  if (!copy) return item;
  tqitemref* dup = items().dup(item, nullptr);
  if (dup == nullptr) merror();
  return dup;
}
