// Function 38: values laid out as text in a field of given width, one
// (value, format) pair at a time.

#include <cstdlib>
#include <string>

#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/client.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/fnpriv.h"

namespace {

constexpr int32_t kMaxWidth = 1000000;
constexpr int32_t kResNullText = 25015;
constexpr short kMaxDigits = 20;
constexpr uchar kPoundSign = 0xA3;  // in the platform set

// The switch positions.
enum : short {
  swRight = 1, swCentre = 2, swNumber = 3, swFloat = 4, swBoolean = 5, swDate = 6, swLongDate = 7, swPad = 8,
  swTemplate = 9, swLower = 10, swUpper = 11, swZeroEmpty = 12, swParens = 13, swThousands = 14, swPlus = 15,
  swTruncate = 16, swSignAfter = 17, swWords = 18, swPound = 19, swDollar = 20, swLeft = 21, swNullText = 22,
  swCount = 23,
};

enum class align { left, right, centre };

// The text of a value (its bytes and set).
std::string textof(fldval& v, uchar zeroempty, uchar& cs) {
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getchar(p, n, lock, cs, zeroempty);
  // An empty text may carry no set yet; the padding laid around it is
  // native text, which other text must be able to join.
  if (cs == kCsetUnset) cs = kCsetNative;
  return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n > 0 ? n : 0));
}

void settext(fldval& v, const std::string& s, uchar cs) {
  v.setchar(cs, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
}

// The switches a format text sets.
struct switches {
  int32_t width = 0;
  align how = align::left;
  ffttype target = 0;
  short digits = -1;  // none given
  uchar minus = 0;
  uchar floating = 0;
  uchar pad = ' ';
  std::string tmpl;
  uchar on[swCount] = {};
};

// Reads the switches; 0 or kErrCalcWidth.
int16_t readswitches(const str255& format, fldval& value, switches& s) {
  enum { normal, padchar, digits } mode = normal;
  short previous = -1;
  for (short i = 1; i <= format.len(); i++) {
    const uchar ch = format[i];
    if (mode == padchar) {
      s.pad = ch;
      mode = normal;
      previous = -1;
      continue;
    }
    if (mode == digits) {
      if (ch == '-') {
        s.minus = 1;
        continue;
      }
      if (ch >= '0' && ch <= '9') {
        const int d = (s.digits < 0 ? 0 : s.digits) * 10 + (ch - '0');
        s.digits = static_cast<short>(d > kMaxDigits ? kMaxDigits : d);
        continue;
      }
      mode = normal;
    }
    if (ch >= '0' && ch <= '9') {
      if (s.width <= 9999998) s.width = s.width * 10 + (ch - '0');
      if (s.width > kMaxWidth) return kErrCalcWidth;
      previous = -1;
      continue;
    }
    const uchar up = uppc(ch, kCsetNative);
    const short sw = up ? calcrec::swstr.pos(&up, 1, kCsetNative) : 0;
    switch (sw) {
      case 0:
      case swRight: s.how = align::right; break;
      case swCentre: s.how = align::centre; break;
      case swLeft: s.how = align::left; break;
      case swNumber:
      case swFloat:
        s.target = kNumber;
        s.floating = sw == swFloat;
        mode = digits;
        break;
      case swBoolean: s.target = kBoolean; break;
      case swDate:
        if (s.target == kDate) {
          s.digits = value.gettype() == kDate ? value.getsubtype() : 1;
          if (s.digits >= 3 && s.digits <= 5) s.digits = static_cast<short>(s.digits - 3);
        } else {
          s.target = kDate;
          s.digits = 1;
        }
        break;
      case swLongDate:
        if (s.target != kDate) {
          s.target = kDate;
          s.digits = 6;
        } else if (previous != swDate) {
          s.digits = value.gettype() == kDate ? value.getsubtype() : 6;
        } else if (s.digits <= 2) {
          s.digits = static_cast<short>(s.digits + 3);
        }
        break;
      case swPad: mode = padchar; break;
      case swTemplate:
        s.tmpl.assign(format.view().substr(static_cast<size_t>(i)));
        return 0;
      default:
        if (sw < swCount) s.on[sw] = 1;
        break;
    }
    previous = sw;
  }
  return 0;
}

// The sign, separator and currency switches on a number's text.
void numberswitches(std::string& t, uchar& cs, const switches& s) {
  if (s.on[swThousands]) {
    size_t boundary = t.size();
    const size_t point = t.find(static_cast<char>(dpch));
    const size_t e = t.find('e');
    if (point != std::string::npos) boundary = point;
    if (e != std::string::npos && e < boundary) boundary = e;
    const size_t lead = !t.empty() && t[0] == '-' ? 1 : 0;
    while (boundary > 3 + lead) {
      boundary -= 3;
      t.insert(boundary, 1, static_cast<char>(coch));
    }
  }
  const bool negative = !t.empty() && t[0] == '-';
  if (s.on[swSignAfter]) {
    if (negative)
      t = t.substr(1) + "-";
    else
      t += s.on[swPlus] ? '+' : ' ';
  } else {
    if (s.on[swPlus] && !negative) t.insert(0, 1, '+');
    if (s.on[swParens]) {
      if (!t.empty() && t[0] == '-')
        t = "(" + t.substr(1) + ")";
      else
        t += ' ';
    }
  }
  if (s.on[swPound] || s.on[swDollar]) {
    if (cs != kCsetPlatform) {
      str255 conv(kCsetNative);
      // Only short texts are converted through a string; numbers are.
      conv.set(reinterpret_cast<const uchar*>(t.data()), static_cast<short>(t.size() > 255 ? 255 : t.size()), cs);
      conv.convcset(kCsetPlatform);
      t.assign(reinterpret_cast<const char*>(&conv[1]), conv.len());
      cs = kCsetPlatform;
    }
    const size_t digit = t.find_first_of("0123456789");
    if (digit != std::string::npos) t.insert(digit, 1, static_cast<char>(s.on[swPound] ? kPoundSign : '$'));
  }
}

}  // namespace

int16_t calcrec::evaljst(int16_t slot) {
  exfldval& value = mValues[slot];
  exfldval& format = mValues[slot + 1];

  if (format.gettype() != kCharacter) {
    // A width: the text padded with blanks after (positive) or before it.
    const int32_t w = format.getlong(nullptr);
    const int64_t width = w < 0 ? -int64_t{w} : int64_t{w};
    uchar cs = kCsetNative;
    std::string t = textof(value, 0, cs);
    if (width <= static_cast<int64_t>(t.size())) return 0;
    if (width > kMaxWidth) return kErrCalcWidth;
    const std::string blanks(static_cast<size_t>(width) - t.size(), ' ');
    settext(value, w > 0 ? t + blanks : blanks + t, cs);
    return 0;
  }

  str255 text;
  format.getchar(text, 0);
  text.convcset(kCsetNative);
  switches s;
  s.target = value.gettype();
  if (int16_t err = readswitches(text, value, s)) return err;

  std::string t;
  uchar cs = kCsetNative;
  bool taken = false;
  if (s.on[swNullText] && value.isnull()) {
    str255 none;
    rstr(kResNullText, none, kCsetNative);
    t.assign(none.view());
    taken = true;
  } else if (s.target == kDate) {
    const short sub = s.digits >= 0 ? s.digits : (value.gettype() == kDate ? value.getsubtype() : 1);
    str255 dateformat;
    if (!s.tmpl.empty()) {
      dateformat.set(reinterpret_cast<const uchar*>(s.tmpl.data()), static_cast<short>(s.tmpl.size()), kCsetNative);
      fldval::convdfstr(dateformat, 0);
      s.tmpl.clear();
    } else {
      dmclient.getdfstr(kDate, sub, dateformat);
    }
    value.setdfstr(dateformat);
    value.conv(kDate, sub);
  } else if (s.target == kNumber && !s.floating) {
    double x = 0;
    short dp = 0;
    value.getnum(x, dp);
    value.conv(kNumber, s.digits >= 0 ? s.digits : static_cast<short>(dp & 0x1F));
    t = textof(value, s.on[swZeroEmpty], cs);
    numberswitches(t, cs, s);
    taken = true;
  } else if (s.target == kNumber) {
    const short saved = dmclient.getsigdigits();
    if (s.digits >= 0) dmclient.setsigdigits(static_cast<short>(s.minus ? -s.digits : s.digits));
    value.conv(kNumber, 24);
    t = textof(value, s.on[swZeroEmpty], cs);
    dmclient.setsigdigits(saved);
    numberswitches(t, cs, s);
    taken = true;
  } else if (s.target != kCharacter) {
    value.conv(s.target, 255);
    if (s.target == kNumber || s.target == kInteger) {
      t = textof(value, s.on[swZeroEmpty], cs);
      numberswitches(t, cs, s);
      taken = true;
    }
  }
  if (!taken) t = textof(value, s.on[swZeroEmpty], cs);

  if (!t.empty()) {
    const short code = s.on[swUpper] ? 26 : s.on[swLower] ? 72 : s.on[swWords] ? 76 : 0;
    if (code) convcase(code, cs, reinterpret_cast<uchar*>(t.data()), static_cast<int32_t>(t.size()));
  }
  if (!s.tmpl.empty()) {
    std::string tmpl = s.tmpl;
    if (cs != kCsetNative) {
      str255 conv(kCsetNative);
      conv.set(reinterpret_cast<const uchar*>(tmpl.data()), static_cast<short>(tmpl.size()), kCsetNative);
      conv.convcset(cs);
      tmpl.assign(conv.view());
    }
    const size_t x = tmpl.find('X');
    t = x == std::string::npos ? tmpl + t : tmpl.substr(0, x) + t + tmpl.substr(x + 1);
  }

  int64_t length = static_cast<int64_t>(t.size());
  int64_t width = s.width;
  if (width < length) {
    if (s.on[swTruncate])
      length = width;
    else
      width = length;
  }
  const int64_t offset = s.how == align::right ? width - length : s.how == align::centre ? (width - length) / 2 : 0;
  std::string out(static_cast<size_t>(width), static_cast<char>(s.pad));
  out.replace(static_cast<size_t>(offset), static_cast<size_t>(length), t, 0, static_cast<size_t>(length));
  settext(value, out, cs);
  return 0;
}
