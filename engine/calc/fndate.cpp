// The date functions: a value to a date by a format (20, 35), the parts of
// a date as numbers that carry their display text (27, 28, 29, 36, 73),
// adding months (34), and the conversions and time-zone requests that the
// web-service server task answers (190, 191, 196 to 198).

#include <algorithm>
#include <string>

#include "core/text/dates.h"
#include "core/text/locdata.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/client.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/fnpriv.h"

namespace {

// Resource: the ordinal day suffixes ("default$day suffix$...").
constexpr int32_t kResDaySuffixes = 720;
constexpr int32_t kLastMonth = 119999;  // December 9999, in months from year 0

str255 text(const std::string& s) { return str255(s.c_str(), kCsetNative); }

// The suffix of a day: the entry "$<day><suffix>" of the list, else the
// default before the first "$".
std::string daysuffix(int day) {
  str255 res;
  rstr(kResDaySuffixes, res, kCsetNative);
  const std::string all(res.view());
  const std::string key = "$" + std::to_string(day);
  std::string rest = all;
  const size_t at = all.find(key);
  if (at != std::string::npos) rest = all.substr(at + key.size());
  return rest.substr(0, rest.find('$'));
}

std::string localitem(short item) {
  str255 s;
  gLOCdata().readDataItem(item, s, kCsetNative, 0);
  return std::string(s.view());
}

}  // namespace

void fnaddmonths(datestamptype& d, int32_t months) {
  if (!d.hasdate) return;
  const int64_t m = int64_t{months} + d.month + 12 * int64_t{d.year} - 1;
  if (m <= 0) {
    d.year = 0;
    d.month = 1;
    d.day = 1;
  } else if (m > kLastMonth || m / 12 > 9999) {
    d.year = 9999;
    d.month = 12;
    d.day = 31;
  } else {
    d.year = static_cast<int16_t>(m / 12);
    d.month = static_cast<int8_t>(m % 12 + 1);
    d.day = static_cast<int8_t>(std::min<int>(d.day, maxday(d.year, d.month)));
  }
}

int16_t calcrec::evaldate(int16_t number, int16_t first) {
  exfldval& p1 = mValues[first];
  mRefs[first] = nullptr;
  if (p1.isnull()) return 0;
  const bool second = first + 1 <= *mTop;

  switch (number) {
    case 20:
    case 35: {
      str255 format;
      short sub = 255;
      if (second) {
        mValues[first + 1].getchar(format, 0);
        fldval::convdfstr(format, 0);
      } else {
        sub = number == 20 ? 1 : 6;
        dmclient.getdfstr(kDate, sub, format);
      }
      p1.setdfstr(format);
      p1.conv(kDate, sub);
      p1.clrexstr();
      datestamptype d;
      p1.getdate(d, sub);
      stripdate(d, format);
      p1.setdate(d, sub);
      p1.setdfstr(format);
      return 0;
    }
    case 27:
    case 28:
    case 29:
    case 36:
    case 73: {
      datestamptype d;
      p1.getdate(d, 1);
      int32_t n = 0;
      std::string shown;
      if (d.hasdate) {
        switch (number) {
          case 27: n = d.day; break;
          case 28: n = d.month; break;
          case 29: n = d.year % 100; break;
          case 73: n = d.year; break;
          case 36: {
            int32_t day = 0;
            dayno(d, day);
            const int32_t k = day + 420;
            n = k > 9999999 ? 1 : ((k % 7) + 7) % 7 + 1;
            break;
          }
        }
        if (n == 0) {
          if (number == 29) shown = "00";
        } else {
          switch (number) {
            case 27: shown = std::to_string(n) + daysuffix(n); break;
            case 28: shown = localitem(static_cast<short>(38 + n)); break;
            case 29: shown = (n <= 9 ? "0" : "") + std::to_string(n); break;
            case 73: {
              shown = std::to_string(n);
              if (shown.size() < 4) shown.insert(0, 4 - shown.size(), '0');
              break;
            }
            case 36: shown = localitem(static_cast<short>(19 + n)); break;
          }
        }
      }
      p1.setlong(n);
      p1.setexstr(text(shown));
      return 0;
    }
    case 34: {
      const short sub = p1.gettype() == kDate ? p1.getsubtype() : 255;
      datestamptype d;
      p1.getdate(d, sub);
      fnaddmonths(d, second ? mValues[first + 1].getlong(nullptr) : 0);
      // The date keeps a format of its own (setdate lets it go).
      str80 format;
      const bool ownformat = p1.hasdfstr();
      if (ownformat) p1.getdfstr(format, sub);
      p1.setdate(d, sub);
      if (ownformat) p1.setdfstr(format);
      p1.clrexstr();
      return 0;
    }
    default:
      return kErrCalcNoFunction;
  }
}

// The conversions between local time and UTC and the time-zone requests
// are answered by the methods of the application's web-service server task;
// this program runs no such task, so they are refused and the value stays.
int16_t calcrec::evalUtcFunction(int16_t, int16_t first) {
  mRefs[first] = nullptr;
  return kErrCalcNoWebServer;
}

int16_t calcrec::evalTzFunction(int16_t, int16_t first) {
  mRefs[first] = nullptr;
  return kErrCalcNoWebServer;
}
