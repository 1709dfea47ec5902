// A value written into, and read back from, the bytes of one stored field.
//
// A nullable field starts with an indicator byte: 0 null, 1 a value. Fixed
// stored types write their exact layout; the others write the value's bytes
// after converting it to the type the stored type reads back as. Integers go
// most significant byte first, doubles least significant byte first, so the
// bytes are the same on every machine.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/data/crbtype.h"
#include "core/data/dfttype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmvars.h"
#include "core/iface/objectview.h"
#include "core/text/number.h"
#include "core/util/encodings.h"
#include "core/value/fldval.h"
#include "platform/errors.h"

namespace {

// The longest fixed layout (dfttype 39).
constexpr int kMaxFixed = 10;

// The offset added to decimal numbers (6 bytes, 12 digits) and the largest
// value they store.
constexpr double kDecimalOffset = 99999999999.0;
constexpr int64_t kDecimalMax = 199999999998;
// The offset added to offset integers and the largest stored value.
constexpr int64_t kOffsetBias = 999999999;
constexpr int32_t kOffsetMax = 1999999998;

// 10 to the power d (d 0 to 31).
double pow10of(int d) {
  double p = 1;
  for (int i = 0; i < d; ++i) p *= 10;
  return p;
}

// Writes v (0 to 999999999999) as 12 decimal digits, two to a byte, high
// nibble and most significant byte first.
void putdecimal(int64_t v, uchar* p) {
  for (int i = 5; i >= 0; --i) {
    const int lo = static_cast<int>(v % 10);
    v /= 10;
    const int hi = static_cast<int>(v % 10);
    v /= 10;
    p[i] = static_cast<uchar>(hi << 4 | lo);
  }
}

int64_t getdecimal(const uchar* p) {
  int64_t v = 0;
  for (int i = 0; i < 6; ++i) v = v * 100 + (p[i] >> 4) * 10 + (p[i] & 0x0F);
  return v;
}

// The year base of a packed date.
int packedbase(dfttype t) { return t == dftPackedDate1900 ? 1900 : 1980; }

}  // namespace

// ------------------------------------------------------------------ writing

void fldval::crbnull(dfttype, int32_t n, uchar* p) {
  if (p && n > 0) std::memset(p, 0, static_cast<size_t>(n));
}

void fldval::setupcrbval(dfttype t, uchar nullable, int32_t room, uchar* dst, int32_t& n, uchar keep) {
  const int32_t ind = nullable ? 1 : 0;
  const int32_t fixed = getdftlen(t);
  if (room < 0) room = 0;

  // A calculation held as tokens is written as its bytes, not as the two
  // inline bytes of a simple field reference.
  const bool tokencalc = t == dftCalculation && mType == fftCalculation && mKind >= fvExstr;

  if (fixed > 0 && !tokencalc) {
    if (!dst) {
      n = fixed + ind;
      return;
    }
    if (room == 0) {
      n = 0;
      return;
    }
    uchar enc[kMaxFixed] = {};
    // A null stays null: indicator 0 and zero bytes, the form of no value.
    // An empty value is written as present, with the encoding of its zero.
    if (nullable && mKind == fvNull) {
      dst[0] = 0;
    } else {
      if (nullable) dst[0] = 1;
      switch (t) {
        case dftNumber: {
          double x;
          short dp;
          getnum(x, dp);
          ctoxreal(x, enc);
          break;
        }
        case dftLong:
        case dftSequence:
          ctoxlongC(getlong(), enc);
          break;
        case dftNumber2dp: {
          double x;
          short dp;
          getnum(x, dp);
          ctoxlongC(roundi(x * 100), enc);
          break;
        }
        case dftByte:
          enc[0] = static_cast<uchar>(std::clamp<int32_t>(getlong(), 0, 255));
          break;
        case dftDate: {
          datestamptype d;
          getdate(d, kDate1980);
          // Zero bytes (month 0) are the form of no date.
          if (d.hasdate) {
            ctoxshortC(d.year, enc);
            enc[2] = static_cast<uchar>(d.month);
            enc[3] = static_cast<uchar>(d.day);
          }
          break;
        }
        case dftTime: {
          datestamptype d;
          getdate(d, kTime);
          // A first byte 0 is the form of no time; hour + 1 only for a time.
          if (d.hastime) {
            enc[0] = static_cast<uchar>(d.hour + 1);
            enc[1] = static_cast<uchar>(d.minute);
          }
          break;
        }
        case dftDateTime: {
          // From the first valid part on, every later part is written too.
          datestamptype d;
          getdate(d, kDateDefault);
          int from = d.hasdate ? 0 : d.hastime ? 4 : d.hasseconds ? 6 : d.hashundredths ? 7 : 8;
          if (from == 0) {
            ctoxwordC(static_cast<unsigned short>(d.year + 1), enc);
            enc[2] = static_cast<uchar>(d.month);
            enc[3] = static_cast<uchar>(d.day);
          }
          if (from <= 4) {
            enc[4] = static_cast<uchar>(d.hour + 1);
            enc[5] = static_cast<uchar>(d.minute);
          }
          if (from <= 6) enc[6] = static_cast<uchar>(d.second + 1);
          if (from <= 7) enc[7] = static_cast<uchar>(d.hundredths + 1);
          break;
        }
        case dftBoolean:
          enc[0] = static_cast<uchar>(getbool());
          break;
        case dftShort:
        case dftConstant: {
          int32_t v = getlong();
          if (v < -32767 || v > 32767) v = -32767;
          ctoxshortC(static_cast<short>(v), enc);
          break;
        }
        case dftCalculation:
          // A simple field reference: file number and field number. An empty
          // or null calculation writes zeros (file number 0: no reference).
          if (mType == fftCalculation && mKind == fvInline) {
            enc[0] = mInl.raw[0];
            enc[1] = mInl.raw[1];
          }
          break;
        case dftObjectReference:
          // The flattened reference bytes held by the value; zeros for any
          // other value.
          if (mKind == fvObjectRef) {
            objects().flatten(getobjref(0), enc);
          } else if (mType == fftObjectReference) {
            int32_t got;
            getbinary(fixed, enc, got);
          }
          break;
        case dftPackedDate1900:
        case dftPackedDate1980: {
          datestamptype d;
          const int base = packedbase(t);
          getdate(d, t == dftPackedDate1900 ? kDate1900 : kDate1980);
          unsigned v = 0;
          if (d.hasdate && d.year >= base) {
            if (d.year - base > 99)
              v = 0xC79F;  // year 99, month 12, day 31
            else
              v = static_cast<unsigned>(d.year - base) << 9 | (static_cast<unsigned>(d.month) & 0x0F) << 5 |
                  (static_cast<unsigned>(d.day) & 0x1F);
          }
          // Least significant byte first, as on the machines that wrote it.
          enc[0] = static_cast<uchar>(v & 0xFF);
          enc[1] = static_cast<uchar>(v >> 8);
          break;
        }
        default:
          if (t >= dftDecimalFirst && t <= dftDecimalLast) {
            double x;
            short dp;
            getnum(x, dp);
            int64_t v = 0;
            if (std::isnan(x) || x == 0) {
              v = static_cast<int64_t>(kDecimalOffset);
            } else {
              const double s = x * pow10of(static_cast<int>(t - dftDecimalFirst));
              if (s > kDecimalOffset) {
                v = kDecimalMax;
              } else {
                const double r = std::floor(s + kDecimalOffset + 0.5);
                v = r < 0 ? 0 : static_cast<int64_t>(r);
              }
            }
            putdecimal(v, enc);
          } else if (t >= dftOffsetFirst && t <= dftOffsetLast) {
            double x;
            short dp;
            getnum(x, dp);
            const double s = x * pow10of(static_cast<int>(t - dftOffsetFirst));
            int32_t v;
            if (s > static_cast<double>(kOffsetBias))
              v = kOffsetMax;
            else if (s < -static_cast<double>(kOffsetBias))
              v = 0;
            else
              v = roundi(s) + static_cast<int32_t>(kOffsetBias);
            ctoxlongC(v, enc);
          }
          // dfttype 39 and any other fixed type: zeros.
          break;
      }
    }
    const int32_t len = std::min(room - ind, fixed);
    std::memcpy(dst + ind, enc, static_cast<size_t>(len));
    n = len + ind;
    return;
  }

  switch (mKind) {
    case fvEmpty:
    case fvNull:
    case fvUnused:
    case fvFieldRef: {
      // Nothing to write: the indicator (0 only for null), then zeros.
      const int32_t want = fixed + ind;
      if (!dst) {
        n = want;
        return;
      }
      n = std::min(want, room);
      if (n <= 0) {
        n = 0;
        return;
      }
      std::memset(dst, 0, static_cast<size_t>(n));
      if (nullable) dst[0] = mKind == fvNull ? 0 : 1;
      return;
    }
    case fvInline:
    case fvExstr:
    case fvRowField:
    case fvHandle:
    case fvString:
    case fvSmallCalc:
      break;
    case fvList:
    case fvRecDef:
    case fvRowBuffer:
    case fvItemRef:
    case fvObject:
      writeobject(t, nullable, room, dst, n);
      return;
    default:
      // Objects and object references have stored forms of their own that
      // are written where they are kept.
      n = 0;
      return;
  }

  // The value's bytes, in the data type of the stored type and, for
  // character data, in the native character set. With keep a private copy
  // is converted, so the value itself stays as it is.
  const ffttype ft = dfttofft(t);
  const bool convert = mType != ft || (mType == kCharacter && getcset() != kCsetNative);
  fldval copy;
  fldval* work = this;
  if (convert) {
    if (keep) {
      copy = *this;
      if (copy.mKind >= fvRowField) copy.makemine1();
      work = &copy;
    }
    if (work->mType != ft) work->conv(ft, 255);
    if (work->mType == kCharacter && work->getcset() != kCsetNative) work->ctoCharacterWithCset(kCsetNative, 0);
  }
  uchar* p;
  int32_t len;
  hptrlock lock;
  work->getbinary(p, len, lock);
  if (len < 0) len = 0;
  if (!dst) {
    n = len + ind;
    return;
  }
  n = std::min(room, len + ind);
  if (n <= 0) {
    n = 0;
    return;
  }
  if (nullable) dst[0] = 1;
  if (n > ind) std::memcpy(dst + ind, p, static_cast<size_t>(n - ind));
}

// ------------------------------------------------------------------ reading

[[gnu::hot]] void fldval::setfromcrbval(dfttype t, short sub, uchar nullable, const uchar* src, int32_t n, uchar) {
  if (!src || n < 0) n = 0;
  if (nullable && n > 0) {
    if (src[0] == 0) {
      setnull(kCharacter, 255);
      return;
    }
    ++src;
    --n;
  }

  const int32_t fixed = getdftlen(t);
  if (t == dftCalculation) {
    if (n <= 1) {
      setempty(fftCalculation, 0);
    } else if (n == 2) {
      // A simple field reference, held inline.
      setempty(fftCalculation, 0);
      mInl = inlpayload{};
      mInl.raw[0] = src[0];
      mInl.raw[1] = src[1];
      mKind = fvInline;
    } else {
      setbinary(fftCalculation, src, n, 0);
    }
    return;
  }
  if (t == dftNumber10) {
    // Only the 8 bytes of a double are read; any other length is 0.
    if (n < 8) {
      setnum(0, sub);
      setempty(kNumber, mSubtype);
      return;
    }
    double x = 0;
    if (n == 8) cfmxreal(src, x);
    setnum(x, sub);
    return;
  }
  if (fixed == 0) {
    if (readobject(t, sub, src, n)) return;
    // Bytes of the type the stored type reads back as. Item references and
    // objects are kept as their stored bytes; the value builds the object
    // from them when asked. No bytes: an empty value, whatever storage the
    // value had before.
    const ffttype ft = dfttofft(t);
    if (n == 0)
      setbinary(ft, qnil, sub);
    else
      setbinary(ft, src, n, sub);
    if (ft == kCharacter) setcset(kCsetNative);
    return;
  }

  // Too few bytes for the layout: an empty value of the type the bytes
  // would have given (decoded from zeros for its type and subtype). Nothing
  // beyond n is read.
  uchar zeros[kMaxFixed] = {};
  const bool tooshort = n < fixed;
  const uchar* b = tooshort ? zeros : src;

  switch (t) {
    case dftNumber: {
      double x;
      cfmxreal(b, x);
      setnum(x, sub);
      break;
    }
    case dftLong:
    case dftSequence: {
      int32_t v;
      cfmxlongC(b, v);
      setlong(v);
      setsubtype(sub == 255 ? 255 : 0);
      break;
    }
    case dftNumber2dp: {
      int32_t v;
      cfmxlongC(b, v);
      setnum(v / 100.0, 2);
      break;
    }
    case dftByte:
      setlong(b[0]);
      break;
    case dftDate: {
      datestamptype d{};
      if (b[2] != 0) {
        short y;
        cfmxshortC(b, y);
        d.year = y;
        d.month = static_cast<int8_t>(b[2]);
        d.day = static_cast<int8_t>(b[3]);
        d.hasdate = 1;
      }
      setdate(d, sub);
      break;
    }
    case dftTime: {
      datestamptype d{};
      if (b[0] != 0) {
        d.hour = static_cast<int8_t>(b[0] - 1);
        d.minute = static_cast<int8_t>(b[1]);
        d.hastime = 1;
      }
      setdate(d, sub);
      break;
    }
    case dftDateTime: {
      datestamptype d{};
      unsigned short y;
      cfmxwordC(b, y);
      if (y != 0) {
        d.year = static_cast<int16_t>(y - 1);
        d.month = static_cast<int8_t>(b[2]);
        d.day = static_cast<int8_t>(b[3]);
        d.hasdate = 1;
      }
      if (b[4] != 0) {
        d.hour = static_cast<int8_t>(b[4] - 1);
        d.minute = static_cast<int8_t>(b[5]);
        d.hastime = 1;
      }
      if (b[6] != 0) {
        d.second = static_cast<int8_t>(b[6] - 1);
        d.hasseconds = 1;
      }
      if (b[7] != 0) {
        d.hundredths = static_cast<int8_t>(b[7] - 1);
        d.hashundredths = 1;
      }
      setdate(d, sub);
      break;
    }
    case dftBoolean:
      setbool(b[0], 255);
      break;
    case dftShort:
    case dftConstant: {
      short v;
      cfmxshortC(b, v);
      setlong(v);
      setsubtype(sub == 255 ? 255 : 0);
      break;
    }
    case dftObjectReference:
      setbinary(fftObjectReference, b, fixed, sub);
      break;
    case dftPackedDate1900:
    case dftPackedDate1980: {
      const unsigned v = static_cast<unsigned>(b[0]) | static_cast<unsigned>(b[1]) << 8;
      datestamptype d{};
      const unsigned month = v >> 5 & 0x0F;
      if (month != 0) {
        d.year = static_cast<int16_t>(packedbase(t) + static_cast<int>(v >> 9));
        d.month = static_cast<int8_t>(month);
        d.day = static_cast<int8_t>(v & 0x1F);
        d.hasdate = 1;
      }
      setdate(d, sub);
      break;
    }
    default:
      if (t >= dftDecimalFirst && t <= dftDecimalLast) {
        const int dp = static_cast<int>(t - dftDecimalFirst);
        const double x = static_cast<double>(getdecimal(b) - static_cast<int64_t>(kDecimalOffset)) / pow10of(dp);
        setnum(x, static_cast<short>(dp));
      } else if (t >= dftOffsetFirst && t <= dftOffsetLast) {
        int32_t raw;
        cfmxlongC(b, raw);
        const int64_t v = static_cast<int64_t>(raw) - kOffsetBias;
        if (t == dftOffsetFirst) {
          setlong(static_cast<int32_t>(std::clamp<int64_t>(v, -INT32_MAX, INT32_MAX)));
        } else {
          const int dp = static_cast<int>(t - dftOffsetFirst);
          setnum(static_cast<double>(v) / pow10of(dp), static_cast<short>(dp));
        }
      } else {
        setbinary(dfttofft(t), b, fixed, sub);
      }
      break;
  }
  if (tooshort) setempty(mType, mSubtype);
}

// ------------------------------------------------------------------ objects

void fldval::writeobject(dfttype t, uchar nullable, int32_t room, uchar* dst, int32_t& n) {
  const int32_t ind = nullable ? 1 : 0;
  n = 0;
  // Each object kind is written only under its own stored type.
  const bool fits = (mKind == fvList && (t == dftList || t == dftRow)) ||
                    (mKind == fvRecDef && t == dftRecordDefinition) || (mKind == fvRowBuffer && t == dftRowBuffer) ||
                    (mKind == fvItemRef && t == dftItemref) || (mKind == fvObject && t == dftObject);
  if (!fits) return;
  if (mKind == fvRowBuffer) {
    crbtype* row = static_cast<crbtype*>(mInl.p);
    if (crbtype::isvalid(row)) row->recunset(0, 0);
  }
  const int32_t len = getbinlen();
  if (!dst) {
    n = len + ind;
    return;
  }
  if (len + ind > room) return;  // an object form that does not fit is not written at all
  if (nullable) dst[0] = 1;
  if (len > 0) writeobjectbytes(dst + ind, len);
  n = len + ind;
}

bool fldval::readobject(dfttype t, short sub, const uchar* src, int32_t n) {
  const locptype& loc = threadDMvars::current().currloc;
  switch (t) {
    case dftList:
    case dftRow:
    case dftOldList: {
      short err = 0;
      lsttype* list = nullptr;
      if (n > 0 || t == dftOldList) {
        list = new (std::nothrow) lsttype(nullptr, src, n, err, t == dftOldList ? 1 : 0, &loc);
        if (!list) merror();
        if (err) {
          delete list;
          if (t == dftOldList) {
            // The refused form: an empty list, and the refusal reported to
            // the running method rather than ending the program.
            setrterror(err);
            setempty(kList, 0);
            return true;
          }
          return false;  // kept as bytes: nothing is lost
        }
      } else {
        list = new (std::nothrow) lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
        if (!list) merror();
      }
      if (t == dftRow && !list->isrow()) list->setrow(1);
      setlist(list, 1, t == dftRow);
      return true;
    }
    case dftRecordDefinition: {
      if (n <= 0) return false;
      short err = 0;
      auto* def = new (std::nothrow) rdeftype(src, n, err);
      if (!def) merror();
      if (err) {
        delete def;
        return false;
      }
      setrdef(def, 1);
      return true;
    }
    case dftObject: {
      if (n <= 0) return false;
      short err = 0;
      objectinst* inst = objects().fromdisk(threadDMvars::current().currloc, src, n, err);
      if (!inst) return false;  // kept as bytes: nothing is lost
      if (err >= 100) {
        objects().release(inst);
        return false;
      }
      setobject(inst, 1);
      return true;
    }
    case dftRowBuffer: {
      short err = 0;
      auto* row = new (std::nothrow) crbtype(err);
      if (!row) merror();
      if (n > 0 && !row->setrec(src, n, 0)) merror();
      if (n > 0) row->recset(1);
      setcrbptr(row, 1);
      (void)sub;
      return true;
    }
    default:
      return false;
  }
}
