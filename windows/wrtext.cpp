// The texts of a window or report class's object records that the design
// tools show, from the catalogue's texts and the records' columns.

#include "windows/wrtext.h"

#include <string>

#include "core/data/crbtype.h"
#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/handle.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "library/appfmt.h"
#include "library/convert.h"
#include "library/convrecords.h"
#include "library/fonttab.h"
#include "windows/wrinfo.h"
#include "windows/wrrecords.h"

namespace wrtext {

namespace {

constexpr short kColDataName = 9, kColTypeNumber = 10, kColFlags2 = 13, kColJust = 18;
constexpr short kColSectionType = 22, kColBreak1 = 23, kColBreak2 = 24, kColCount1 = 25, kColCount2 = 26;
constexpr short kColComponentName = 46;
constexpr int32_t kBitCalculated = 1 << 2, kBitBit1 = 1 << 1, kSecondBit4 = 1 << 4, kBitSectionExtra = 1 << 27;
constexpr int32_t kCombo = 11, kGrid = 12, kSubwindow = 13, kComponent = 14, kSection = 80;
constexpr fmtty kRemoteFormType = 33;

// The texts of the headings, the type names, the button types, the
// justifications and the breaks of a section.
constexpr int32_t kStrCalcNoEntry = 4022, kStrDataName = 4023, kStrCalc = 4024, kStrText = 4025, kStrMenu = 4005,
                  kStrListCalc = 4037, kStrGrid = 4038, kStrType10 = 4058, kStrClass = 4076, kStrEntryData = 4125,
                  kStrOtherText = 4128;
constexpr int32_t kStrTypeNames = 15550, kStrFormSubwindow = 15581, kStrButtonTypes = 4040, kStrJust = 4303;
constexpr int32_t kStrFirstBreak = 5307, kStrSecondBreak = 5310, kStrExtraBreak = 5340;

std::string res(int32_t n) {
  str255 s;
  rstr(n, s);
  return std::string(s.view());
}

// A text with "$" replaced by a value.
std::string inserted(int32_t n, const std::string& value) {
  std::string s = res(n);
  const size_t at = s.find('$');
  if (at != std::string::npos) s.replace(at, 1, value);
  return s;
}

std::string measure(int32_t length) {
  str255 s;
  ctomstr(length, false, s);
  return std::string(s.view());
}

bool report(appfmt& fmt) { return fmt.getfmtty() == kFmtReport; }

locptype classloc(appfmt& fmt) {
  locptype at;
  at.set(fmt.getfref());
  return at;
}

std::string datatext(appfmt& fmt, crbtype* record) {
  fldval* v = nullptr;
  record->getfvalp(convrec::kObjData, v, 0);
  return calcvaluetext(classloc(fmt), v);
}

std::string dataname(appfmt& fmt, crbtype* record) {
  fldfnxn ref;
  record->getfnxn(kColDataName, classloc(fmt), ref);
  str255 name;
  if (!ref.isempty1()) dmcGetname(ref, 0, name);
  return std::string(name.view());
}

std::string breaks(crbtype* record) {
  const auto section = static_cast<int32_t>(record->getlong(kColSectionType));
  if (section == 2 || section == 25) return std::string();
  std::string out;
  auto add = [&out](const std::string& part) {
    if (!out.empty()) out += '\\';
    out += part;
  };
  const auto first = static_cast<int32_t>(record->getlong(kColBreak1));
  const auto second = static_cast<int32_t>(record->getlong(kColBreak2));
  if (first >= 0 && first <= 2) add(inserted(kStrFirstBreak + first, measure(record->getlong(kColCount1))));
  if (second >= 0 && second <= 4) add(inserted(kStrSecondBreak + second, measure(record->getlong(kColCount2))));
  if (section == 13 && (record->getlong(convrec::kObjFlags) & kBitSectionExtra))
    add(inserted(kStrExtraBreak, measure(record->getlong(kColCount2))));
  return out;
}

std::string typename_(appfmt& fmt, int32_t type) {
  const bool formsub = type == kSubwindow && fmt.getfmtty() == kRemoteFormType;
  std::string s = res(formsub ? kStrFormSubwindow : kStrTypeNames + type);
  const size_t colon = s.find(':');
  if (colon != std::string::npos) s.resize(colon);
  return s;
}

int32_t heading3(bool rep, int32_t type, int32_t w1, int32_t w2) {
  const bool calc = (w1 & kBitCalculated) != 0;
  if (rep) return calc ? kStrCalc : kStrEntryData;
  if (calc) return type == 0 && !(w1 & kBitBit1) && !(w2 & kSecondBit4) ? kStrCalcNoEntry : kStrCalc;
  return type == 0 ? kStrEntryData : kStrOtherText;
}

int32_t heading4(bool rep, int32_t type, int32_t w1) {
  const bool calc = (w1 & kBitCalculated) != 0;
  if (rep) return calc ? kStrCalc : kStrDataName;
  if (type == kGrid) return kStrGrid;
  if (calc) return type == 0 ? ((w1 & kBitBit1) ? kStrCalc : kStrCalcNoEntry) : type == kCombo ? kStrListCalc : kStrCalc;
  switch (type) {
    case 0: return kStrDataName;
    case 7: return kStrMenu;
    case 10: return kStrType10;
    case kCombo: return kStrListCalc;
    case kSubwindow: return kStrClass;
    default: return kStrText;
  }
}

}  // namespace

bool showsdataname(int32_t type) {
  for (int32_t t : {0, 1, 2, 5, 6, 8, 9, 11, 12, 25, 30})
    if (t == type) return true;
  return false;
}

std::string getcombocalctext(appfmt& fmt, short n) {
  crbtype* record = wrrec::recordof(fmt, n, 0);
  if (record == nullptr) return std::string();
  short kind = 0;
  std::string bytes;
  wrrec::getwrdata(fmt, n, kind, bytes);
  const size_t slash = bytes.find('/');
  if (slash == std::string::npos || slash + 1 >= bytes.size()) return datatext(fmt, record);
  fldval rest;
  rest.setcalc(kind, reinterpret_cast<const uchar*>(bytes.data()) + slash + 1,
               static_cast<int32_t>(bytes.size() - slash - 1));
  return bytes.substr(0, slash) + "/" + calcvaluetext(classloc(fmt), &rest);
}

std::string gettext(appfmt& fmt, short n, short kind) {
  crbtype* record = wrrec::recordof(fmt, n, 0);
  if (record == nullptr) return std::string();
  const bool rep = report(fmt);
  const auto type = static_cast<int32_t>(record->getlong(convrec::kObjType));
  const auto w1 = static_cast<int32_t>(record->getlong(convrec::kObjFlags));
  const auto w2 = static_cast<int32_t>(record->getlong(kColFlags2));
  const bool button = type >= 1 && type <= 3;
  switch (kind) {
    case kTextList:
    case kTextName: {
      if (button) return gettext(fmt, n, kTextData);
      if (type == 4 && kind == kTextList) return std::string();
      str255 name;
      fmt.getfldname(n, name);
      return name.empty() ? gettext(fmt, n, kTextShown) : std::string(name.view());
    }
    case kTextShown: {
      if (button) return gettext(fmt, n, kTextData);
      std::string out;
      for (char c : gettext(fmt, n, kTextDataName))
        if (static_cast<uchar>(c) != sepch) out += c;
      return out;
    }
    case kTextData:
      if (type == 6 || type == 7 || type == kSubwindow) return rep ? gettext(fmt, n, kTextType) : std::string();
      if (type == kCombo) return getcombocalctext(fmt, n);
      if (type == kGrid) return std::string();
      if (type == kSection) return breaks(record);
      return datatext(fmt, record);
    case kTextHeading: return res(heading3(rep, type, w1, w2));
    case kTextHeading2: return res(heading4(rep, type, w1));
    case kTextType: return typename_(fmt, type);
    case kTextLeft: {
      const auto left = static_cast<int32_t>(record->getlong(convrec::kObjLeft));
      return rep ? measure(left) : std::to_string(left);
    }
    case kTextTop:
      return std::to_string(rep ? wrrec::lineno(fmt, n, true) : static_cast<int32_t>(record->getlong(convrec::kObjTop)));
    case kTextDataName:
      if (showsdataname(type)) return dataname(fmt, record);
      if (type == 3 || type == 4) return res(kStrButtonTypes + static_cast<int32_t>(record->getlong(kColTypeNumber)));
      if (type == 7 || type == kSubwindow) return datatext(fmt, record);
      if (type == kSection) {
        str255 name;
        sectionnames().sectionname(static_cast<short>(record->getlong(kColSectionType)), name);
        return std::string(name.view());
      }
      return std::string();
    case kTextJust:
      return wrrec::hasattrib(type, rep, kAttJust) ? res(kStrJust + static_cast<int32_t>(record->getlong(kColJust)))
                                                   : std::string();
    case kTextComponent: {
      if (type != kComponent) return gettext(fmt, n, kTextType);
      fldval name;
      record->getfval(kColComponentName, kCharacter, 0, name);
      str255 s;
      name.getchar(s, 0);
      return std::string(s.view());
    }
    default: return std::string();
  }
}

}  // namespace wrtext
