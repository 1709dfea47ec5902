// The walking order of a window or report class's records, the notation
// numbers of inserting objects, floating report records and the records
// that give the clipboard something.

#include "windows/wrorder.h"

#include <string>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "windows/wrfmt.h"
#include "windows/wrrecords.h"
#include "windows/wrtext.h"

namespace wrorder {

namespace {

constexpr short kFirstBack = kFirstBackground + 1;
constexpr int32_t kEntry = 0, kText = 64, kText2 = 74, kPicture = 72, kSection = 80, kAdhoc = 81;
constexpr int32_t kBitFloating = 1 << 26;
constexpr int32_t kKindName = 16, kKindText = 17, kKindPicture = 18, kKindPicture2 = 19;

bool report(appfmt& fmt) { return fmt.getfmtty() == kFmtReport; }
short backs(appfmt& fmt) { return report(fmt) ? 0 : fmt.getbfldcnt(); }

// A report line that the walk may visit.
bool visits(appfmt& fmt, short n, bool selectedOnly) {
  return !selectedOnly || wrfmt::issel(fmt, n);
}

short reportstep(appfmt& fmt, short number, bool selectedOnly, bool forward) {
  const short fields = fmt.getownfldcnt();
  short n = number == 0 ? (forward ? 1 : fields) : static_cast<short>(number + (forward ? 1 : -1));
  for (; n >= 1 && n <= fields; n = static_cast<short>(n + (forward ? 1 : -1)))
    if (visits(fmt, n, selectedOnly)) return n;
  return 0;
}

// The data of a record's column 11 as its stored bytes.
std::string databytes(crbtype* record) {
  fldval* v = nullptr;
  record->getfvalp(convrec::kObjData, v, 0);
  if (v == nullptr || v->isnull() || v->isempty()) return std::string();
  if (v->gettype() == fftCalculation) {
    short kind = 0;
    uchar* tokens = nullptr;
    int32_t n = 0;
    hptrlock lock;
    v->getcalc(kind, tokens, n, lock);
    return tokens != nullptr ? std::string(reinterpret_cast<const char*>(tokens), static_cast<size_t>(n)) : std::string();
  }
  handle h = v->gethan(1);
  const std::string bytes = h.data() ? std::string(reinterpret_cast<const char*>(h.data()), static_cast<size_t>(h.size())) : std::string();
  h.alloc(0);
  return bytes;
}

}  // namespace

short next(appfmt& fmt, short number, bool selectedOnly) {
  if (report(fmt)) return reportstep(fmt, number, selectedOnly, true);
  const short fields = fmt.getownfldcnt(), back = backs(fmt);
  if (number == 0) return back > 0 ? kFirstBack : (fields > 0 ? 1 : 0);
  if (number > kFirstBackground) return number - kFirstBackground < back ? static_cast<short>(number + 1) : (fields > 0 ? 1 : 0);
  return number < fields ? static_cast<short>(number + 1) : 0;
}

short prev(appfmt& fmt, short number, bool selectedOnly) {
  if (report(fmt)) return reportstep(fmt, number, selectedOnly, false);
  const short fields = fmt.getownfldcnt(), back = backs(fmt);
  const short lastback = back > 0 ? static_cast<short>(kFirstBackground + back) : 0;
  if (number == 0) return fields > 0 ? fields : lastback;
  if (number > kFirstBackground) return number > kFirstBack ? static_cast<short>(number - 1) : 0;
  return number > 1 ? static_cast<short>(number - 1) : lastback;
}

short incnum(appfmt& fmt, short number, short step) {
  if (step == 0) return number;
  const short fields = fmt.getownfldcnt(), back = backs(fmt);
  if (step < 0) return number == kFirstBack ? fields : static_cast<short>(number - 1);
  if (number > kFirstBackground) return number - kFirstBackground >= back ? 0 : static_cast<short>(number + 1);
  if (number == fields) return back > 0 ? kFirstBack : 0;
  if (number > fields) return report(fmt) ? 0 : kFirstBackground;
  return static_cast<short>(number + 1);
}

short insertdescrno(short containerType, char method, bool flag, bool other) {
  struct row {
    short types[3];
    short other, dash, dot, comma, noflag;
    bool asksother;
  };
  static constexpr row kRows[] = {
      {{23, 27, 23}, 2028, 2023, 2021, 2019, 1953, true},
      {{12, 12, 12}, 0, 2022, 2020, 2018, 1952, false},
      {{17, 24, 255}, 2029, 2013, 2014, 1920, 1910, true},
  };
  for (const row& r : kRows) {
    if (containerType != r.types[0] && containerType != r.types[1] && containerType != r.types[2]) continue;
    if (other && r.asksother) return r.other;
    if (method != '-' && method != '.' && method != ',') return 0;
    if (!flag) return r.noflag;
    return method == '-' ? r.dash : method == '.' ? r.dot : r.comma;
  }
  return 0;
}

bool isfloat(crbtype* record) {
  if (record == nullptr) return false;
  const auto type = static_cast<int32_t>(record->getlong(convrec::kObjType));
  if (type == kEntry || type == kText || type == kText2) return (record->getlong(convrec::kObjFlags) & kBitFloating) != 0;
  return type != kSection && type != kAdhoc;
}

bool convtoclipboard(appfmt& fmt, int32_t& kind, std::string& data) {
  data.clear();
  if (kind < kKindName || kind > kKindPicture2) return false;
  const bool pictures = kind == kKindPicture || kind == kKindPicture2;
  for (short n = next(fmt, 0, false); n != 0; n = next(fmt, n, false)) {
    crbtype* record = wrrec::recordof(fmt, n, 0);
    if (record == nullptr) continue;
    const auto type = static_cast<int32_t>(record->getlong(convrec::kObjType));
    if (pictures) {
      if (type != kPicture || (data = databytes(record)).empty()) continue;
      kind = kKindPicture;
      return true;
    }
    if (type == kText && !(data = databytes(record)).empty()) {
      kind = kKindText;
      return true;
    }
    str255 name;
    fmt.getfldname(n, name);
    if (name.empty()) continue;
    data.assign(name.view());
    kind = kKindName;
    return true;
  }
  data.clear();
  return false;
}

bool IsDefaultProcName(appfmt& fmt, short n) {
  if (n < 1 || n > fmt.getownfldcnt()) return false;
  str255 name;
  fmt.getfldname(n, name);
  return name.empty();
}

void insertdefaultprocname(appfmt& fmt, short n, const strxxx* name) {
  if (n < 1 || n > fmt.getownfldcnt()) return;
  std::string base;
  if (name != nullptr) {
    base.assign(name->view());
  } else {
    crbtype* record = wrrec::recordof(fmt, n, 0);
    if (record == nullptr || !wrtext::showsdataname(static_cast<int32_t>(record->getlong(convrec::kObjType)))) return;
    for (char c : wrtext::gettext(fmt, n, wrtext::kTextDataName))
      if (static_cast<uchar>(c) != sepch) base += c;
  }
  if (base.empty()) return;
  std::string chosen = base;
  auto taken = [&](const std::string& candidate) {
    const str255 s(candidate.c_str(), kCsetNative);
    for (short m = 1; m <= fmt.getownfldcnt(); ++m) {
      if (m == n) continue;
      str255 other;
      fmt.getfldname(m, other);
      if (other.len() == s.len() && other.compare(s, 1) == 0) return true;
    }
    return false;
  };
  for (int suffix = 2; taken(chosen); ++suffix) chosen = base + "_" + std::to_string(suffix);
  fmt.setfldname(n, str255(chosen.c_str(), kCsetNative));
  fmt.setalt(kFmtColFields);
}

}  // namespace wrorder
