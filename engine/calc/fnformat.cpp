// Function 181 formats a value with a display format text; function 159
// builds a style escape text.

#include <cstdio>

#include "core/text/dispfmt.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/calc/calcrec.h"

namespace {

enum class fmtkind { none, text, boolean, date, number };

fmtkind kindof(ffttype t) {
  switch (t) {
    case kCharacter: return fmtkind::text;
    case kBoolean: return fmtkind::boolean;
    case kDate: return fmtkind::date;
    case 24: case kNumber: case kInteger: return fmtkind::number;
    default: return fmtkind::none;
  }
}

constexpr uchar kEscape = 27;
constexpr short kFirstStyle = 850;
constexpr short kLastStyle = 861;
constexpr int32_t kLastStyleCode = 12;

void hex8(int32_t v, str255& out) {
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08X", static_cast<uint32_t>(v));
  out.concat(reinterpret_cast<const uchar*>(digits), 8, kCsetNeutral);
  const uchar hash = '#';
  out.concat(&hash, 1, kCsetNeutral);
}

}  // namespace

int16_t calcrec::evalFormatFunction(exfldval* arguments, fldval& result) {
  exfldval& value = arguments[1];
  str255 format;
  arguments[0].getchar(format, 0);
  const ffttype type = value.gettype();

  // The value's text, and the format applied to it where it can be.
  str255 own;
  value.getchar(own, 0);
  exfldval work;
  work.setchar(own, 0);
  str255 out;
  bool done = false;
  str255 message;
  int32_t colour = 0;
  switch (kindof(type)) {
    case fmtkind::number: {
      NumberFormat nf(format);
      uchar ok = 0;
      double x = 0;
      short dp = 0;
      work.getnum(x, dp, &ok);
      // A number the format cannot show (1e100 or more) is not formatted:
      // it keeps its plain text rather than coming out empty.
      if (nf.FormatValid(message) && ok && x != 0)
        done = type == kInteger ? nf.FormatValue(static_cast<int32_t>(x), out, 0, colour)
                                : nf.FormatValue(x, out, 0, colour);
      break;
    }
    case fmtkind::date: {
      // The date itself, not its text read back: that text is in the
      // value's own format, which the default format may not read.
      exfldval copy;
      copy = value;
      copy.makemine1();
      if (copy.conv(kDate, 255)) {
        copy.setdfstr(format);
        copy.clrexstr();
        copy.getchar(out, 1);
        done = true;
      } else if (copy.isempty()) {
        out.clear();
        done = true;
      }
      break;
    }
    case fmtkind::boolean: {
      BoolFormat bf(format);
      uchar ok = 0;
      const short state = work.getbool(&ok);
      if (bf.FormatValid(message) && ok) {
        bf.FormatValue(state, out, colour);
        done = true;
      }
      break;
    }
    case fmtkind::text: {
      TextFormat tf(format);
      if (tf.FormatValid(message)) {
        uchar* p = nullptr;
        int32_t n = 0;
        hptrlock lock;
        work.getchar(kCsetPlatform, p, n, lock, 0);
        uchar buffer[255];
        int32_t length = 0;
        if (tf.FormatValue(p, n, buffer, sizeof buffer, length, n == 0 ? 1 : 0, colour)) {
          result.setchar(kCsetPlatform, buffer, length, 0);
          return 0;
        }
      }
      break;
    }
    case fmtkind::none:
      break;
  }
  if (!done) value.getchar(out, 1);
  out.convcset(kCsetPlatform);
  result.setchar(out, 0);
  return 0;
}

int16_t calcrec::evalStyleFunction(int16_t first) {
  exfldval& p1 = mValues[first];
  uchar named = 0;
  const int32_t code = p1.getlong(kFirstStyle, kLastStyle, &named);
  const int32_t v1 = first + 1 <= *mTop ? mValues[first + 1].getlong(nullptr) : 0;
  const int32_t v2 = first + 2 <= *mTop ? mValues[first + 2].getlong(nullptr) : 0;
  str255 out(kCsetNeutral);
  if (named && code >= 0 && code <= kLastStyleCode && code != 0 && code != 9 && code != 10) {
    const uchar head[2] = {kEscape, static_cast<uchar>(code)};
    out.concat(head, 2, kCsetNeutral);
    hex8(v1, out);
    if (code == kLastStyleCode) hex8(v2, out);
  }
  p1.setchar(out, 0);
  mRefs[first] = nullptr;
  return 0;
}
