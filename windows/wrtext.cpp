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
#include "fields/tqfeditmask.h"
#include "library/attval.h"
#include "windows/wrfmt.h"
#include "windows/wrinfo.h"
#include "windows/wrrecords.h"
#include "windows/wrsections.h"

namespace wrtext {

namespace {

// Builds the display strings of one object record, with gettext choosing by the kind asked for and
// by the record's type. Some kinds fall back on others: a missing name becomes the shown text,
// which is the data name without separators, while buttons go to their data text. Fixed wording
// comes from string resources, often at a base number plus a code held in the record. Option
// letters are gathered by the letters class from a template, with separate rules for reports and
// windows.
constexpr short kColDataName = 9, kColTypeNumber = 10, kColFlags2 = 13, kColJust = 18;
constexpr short kColSectionType = 22, kColBreak1 = 23, kColBreak2 = 24, kColCount1 = 25, kColCount2 = 26;
// kSecondBit4 is tested in the second flag column, kColFlags2; the other three bits belong to the
// first, kObjFlags.
constexpr int32_t kBitCalculated = 1 << 2, kBitBit1 = 1 << 1, kSecondBit4 = 1 << 4, kBitSectionExtra = 1 << 27;
constexpr int32_t kCombo = 11, kGrid = 12, kSubwindow = 13, kComponent = 14, kSection = 80;
constexpr fmtty kRemoteFormType = 33;

// The texts of the headings, the type names, the button types, the
// justifications and the breaks of a section.
constexpr int32_t kStrCalcNoEntry = 4022, kStrDataName = 4023, kStrCalc = 4024, kStrText = 4025, kStrMenu = 4005,
                  kStrListCalc = 4037, kStrGrid = 4038, kStrType10 = 4058, kStrClass = 4076, kStrEntryData = 4125,
                  kStrOtherText = 4128;
// Apart from kStrFormSubwindow, a single text, these are bases to which a code is added: type 6
// takes its name from 15550 + 6 = 15556.
constexpr int32_t kStrTypeNames = 15550, kStrFormSubwindow = 15581, kStrButtonTypes = 4040, kStrJust = 4303;
constexpr int32_t kStrFirstBreak = 5307, kStrSecondBreak = 5310, kStrExtraBreak = 5340;

std::string res(int32_t n) {
  str255 s;
  rstr(n, s);
  return std::string(s.view());
}

// A text with "$" replaced by a value.
std::string inserted(int32_t n, const std::string& value) {
  // Only the first "$" is replaced. A text without one comes back as it is, and the value does not
  // appear.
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


std::string datatext(appfmt& fmt, crbtype* record) {
  fldval* v = nullptr;
  record->getfvalp(convrec::kObjData, v, 0);
  return calcvaluetext(wrfmt::getwrfmtlocp(fmt), v);
}

// An empty reference is not looked up and gives an empty name.
std::string dataname(appfmt& fmt, crbtype* record) {
  fldfnxn ref;
  record->getfnxn(kColDataName, wrfmt::getwrfmtlocp(fmt), ref);
  str255 name;
  if (!ref.isempty1()) dmcGetname(ref, 0, name);
  return std::string(name.view());
}

// Up to three parts are joined by backslashes. With first 1 and second 2 the result is text 5308
// with the first distance inserted, a backslash, the second distance, a space and text 5312. A
// mode outside its tested range adds no part, and header and end sections have no breaks at all.
std::string breaks(crbtype* record) {
  const auto section = static_cast<int32_t>(record->getlong(kColSectionType));
  if (section == kSecHeader || section == kSecEnd) return std::string();
  std::string out;
  auto add = [&out](const std::string& part) {
    if (!out.empty()) out += '\\';
    out += part;
  };
  const auto first = static_cast<int32_t>(record->getlong(kColBreak1));
  const auto second = static_cast<int32_t>(record->getlong(kColBreak2));
  if (first >= 0 && first <= 2) add(inserted(kStrFirstBreak + first, measure(record->getlong(kColCount1))));
  // The start texts of the modes with a distance follow it.
  if (second == 0) add(res(kStrSecondBreak));
  if (second >= 1 && second <= 4) add(measure(record->getlong(kColCount2)) + " " + res(kStrSecondBreak + second));
  // The extra break takes its distance from kColCount2, the same column that the second break's
  // modes 1 to 4 use, so both parts can show the same measure.
  if (section == kSecRecord && (record->getlong(convrec::kObjFlags) & kBitSectionExtra))
    add(inserted(kStrExtraBreak, measure(record->getlong(kColCount2))));
  return out;
}

// Only a subwindow in a remote form has a text of its own; other types are found by number.
// Whatever follows a colon in the text is cut off, together with the colon.
std::string typename_(appfmt& fmt, int32_t type) {
  const bool formsub = type == kSubwindow && fmt.getfmtty() == kRemoteFormType;
  std::string s = res(formsub ? kStrFormSubwindow : kStrTypeNames + type);
  const size_t colon = s.find(':');
  if (colon != std::string::npos) s.resize(colon);
  return s;
}

// For a calculated window field of type 0 the no-entry heading needs both other bits off: w1 = 4
// with w2 = 0 gives kStrCalcNoEntry, while w1 = 6, or bit 4 in w2, gives kStrCalc.
int32_t heading3(bool rep, int32_t type, int32_t w1, int32_t w2) {
  const bool calc = (w1 & kBitCalculated) != 0;
  if (rep) return calc ? kStrCalc : kStrEntryData;
  if (calc) return type == 0 && !(w1 & kBitBit1) && !(w2 & kSecondBit4) ? kStrCalcNoEntry : kStrCalc;
  return type == 0 ? kStrEntryData : kStrOtherText;
}

// The grid test comes before the calculated one, so a calculated grid keeps the grid heading.
// Unlike heading3, the choice for type 0 rests on bit 1 of the first flags alone.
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

// The option letters: a template gives one letter per position, and a
// record shows the letter of each option it has on, some with a setting
// in brackets after it.
constexpr int32_t kStrWindowLetters = 4124, kStrReportLetters = 5403;
constexpr int32_t kStrDragModes = 4520, kStrDragScopes = 4545, kStrDropEvents = 4531, kStrNoDropEvents = 4539,
                  kStrNoDrag = 4530, kStrDropLines = 5499, kStrVariableKinds = 15981;
constexpr int kDropEventBits = 8;
constexpr short kColDragDrop = 34, kColDropLines = 35, kColTextOption = tqfEditMask::kColMask;
constexpr short kOptNoLineHeight = 37;

// Collects the option text of one record. Both flag columns are read once, on construction, and
// letters appear in the order in which they are added, not in the order of the template.
class letters {
 public:
  letters(bool rep, crbtype* record)
      : mTemplate(res(rep ? kStrReportLetters : kStrWindowLetters)),
        mFirst(static_cast<uint32_t>(record->getlong(convrec::kObjFlags))),
        mSecond(static_cast<uint32_t>(record->getlong(kColFlags2))) {}
  // The letter of position p (from 1).
  void add(int p) {
    // A position past the end of the template adds nothing, so a shorter text in the resources
    // drops letters instead of reading out of range.
    if (p >= 1 && static_cast<size_t>(p) <= mTemplate.size()) mOut += mTemplate[static_cast<size_t>(p - 1)];
  }
  void add(int p, bool on) {
    if (on) add(p);
  }
  // The setting is added even when the template has no letter for the position.
  void bracketed(int p, const std::string& setting) {
    add(p);
    mOut += "[" + setting + "]";
  }
  void text(const std::string& t) { mOut += t; }
  bool bit(int n) const { return (mFirst >> n) & 1u; }
  bool second(int n) const { return (mSecond >> n) & 1u; }
  const std::string& out() const { return mOut; }

 private:
  std::string mTemplate;
  uint32_t mFirst, mSecond;
  std::string mOut;
};

// The text a column keeps as characters or as a calculation; empty for
// none.
std::string columntext(appfmt& fmt, crbtype* record, short column) {
  fldval* v = nullptr;
  record->getfvalp(column, v, 0);
  if (v == nullptr || v->isnull() || v->isempty()) return std::string();
  // Anything not stored as characters is taken for a calculation and turned into text with the
  // class's own location.
  if (v->gettype() != kCharacter) return calcvaluetext(wrfmt::getwrfmtlocp(fmt), v);
  str255 s;
  v->getchar(s, 0);
  return std::string(s.view());
}

// A record's formatting string, as its masked entry field reads it.
std::string formatting(appfmt& fmt, crbtype* record) {
  std::string text;
  wrfmt::getformattingstr(record, wrfmt::getwrfmtlocp(fmt), text);
  return text;
}

// The format mode selects the letter by its distance from base: mode 2 gives position 29 for a
// window (base 27) and 27 for a report (base 25). Without a formatting string the mode is not
// shown.
void formattingletter(appfmt& fmt, crbtype* record, letters& l, int base) {
  const std::string f = formatting(fmt, record);
  if (!f.empty()) l.bracketed(base + wrfmt::getformatmode(record), f);
}

// The drag and drop settings, when the record has any: the mode, the
// scope and the kinds of field a drop is taken from, or without any that
// it takes none (while it drags) or has no drag and drop at all.
void dragletter(crbtype* record, letters& l) {
  const auto stored = static_cast<uint32_t>(record->getlong(kColDragDrop));
  if (stored == 0) return;
  attval a;
  a.cfromx(attkind::kDragDrop, stored);
  int32_t mode = 0, scope = 0;
  uint32_t events = 0;
  a.getdragdrop(mode, scope, events);
  // Mode and scope are offsets from their base texts, so mode 2 reads text 4522. The trailing
  // comma leaves room for the part on drops, which is never left out.
  std::string setting = res(kStrDragModes + mode) + "," + res(kStrDragScopes + scope) + ",";
  std::string named;
  // Each event bit that is on adds its text after a comma, except the first: events 5 has bits 0
  // and 2 and gives texts 4531 and 4533.
  for (int b = 0; b < kDropEventBits; ++b)
    if ((events >> b) & 1u) named += (named.empty() ? "" : ",") + res(kStrDropEvents + b);
  setting += !named.empty() ? named : res(mode != 0 ? kStrNoDropEvents : kStrNoDrag);
  l.bracketed(25, setting);
}

// An entry field's text option (column 37), and the kind of variable its
// last two characters name ("0" and a digit from 1 to 7).
void textoptionletter(appfmt& fmt, crbtype* record, letters& l) {
  const std::string t = columntext(fmt, record, kColTextOption);
  if (t.empty()) return;
  l.add(24);
  const size_t n = t.size();
  // The length is tested first, since the two last characters are indexed from the end. A text
  // ending in "05" adds text 15981 + 5 = 15986 in brackets; one ending in "15" shows just the
  // letter.
  if (n >= 2 && t[n - 2] == '0' && t[n - 1] >= '1' && t[n - 1] <= '7') l.text("[" + res(kStrVariableKinds + (t[n - 1] - '0')) + "]");
}

std::string reportletters(appfmt& fmt, short n, crbtype* record, int32_t type) {
  letters l(true, record);
  if (type == 0) {
    l.add(1, l.bit(0));
    // Each pair is a template position and the flag bit that turns it on; {4, 21} shows the fourth
    // letter for bit 21. The two numberings are unrelated here, so a change to one must not be
    // carried over to the other.
    for (auto [p, b] : {std::pair{3, 5}, {4, 21}, {5, 22}, {6, 23}, {7, 8}, {8, 24}, {9, 25}}) l.add(p, l.bit(b));
    l.add(18, l.second(2));
    l.add(19, l.second(7));
    wrrec::wrinfotype info;
    wrrec::getwrinfo(fmt, n, info, false);
    // A height of -1 earns the letter only while option 37 is off in the record's info.
    l.add(20, !info.opt(kOptNoLineHeight) && record->getlong(convrec::kObjHeight) == -1);
    constexpr int kTotalLetters[] = {2, 21, 22, 23, 24};
    const int32_t total = wrfmt::gettotalattribs(record);
    // The totals setting is 1-based and picks scattered positions: 1 shows letter 2, 2 shows
    // letter 21 and 5 shows letter 24. The range test keeps the index inside the table, and any
    // other value shows nothing.
    if (total >= 1 && total <= 5) l.add(kTotalLetters[total - 1]);
    formattingletter(fmt, record, l, 25);
  } else if (type == 6) {
    l.add(1, l.bit(0));
    l.add(5, l.bit(22));
  }
  return l.out();
}

std::string windowletters(appfmt& fmt, crbtype* record, int32_t type) {
  letters l(false, record);
  l.add(1, l.bit(0));
  l.add(30, l.second(9));
  // Bit 1 has a letter of its own only together with bit 4 of the second flags.
  if (l.second(4)) l.add(31, l.bit(1));
  switch (type) {
    case 0: {
      fldfnxn ref;
      record->getfnxn(kColDataName, wrfmt::getwrfmtlocp(fmt), ref);
      finfotype info;
      // The type in info is used only when the lookup succeeds. A field with no data name, or one
      // that is not found, therefore shows none of the letters 3 to 5.
      const bool known = !ref.isempty1() && dmcGetftyp(ref, info, nullptr);
      if (known && info.type == kCharacter) {
        l.add(3, l.bit(6) && !l.bit(1));
      } else if (known && info.type == kNumber) {
        // Bit 1 holds back this letter, as it does letters 3 and 7, but not letter 5 for bit 8.
        l.add(4, l.bit(7) && !l.bit(1));
        l.add(5, l.bit(8));
      }
      l.add(6, l.bit(3));
      l.add(7, l.bit(4) && !l.bit(1));
      l.add(8, l.bit(5));
      formattingletter(fmt, record, l, 27);
      dragletter(record, l);
      if (const int32_t tab = wrfmt::getautotabattribs(record); tab != 0)
        l.bracketed(26, std::to_string(tab));
      textoptionletter(fmt, record, l);
      break;
    }
    case 1:
    case 2:
      l.add(6, l.bit(3));
      l.add(17, l.bit(19));
      break;
    case 3:
    case 4:
      // Here the template position and the bit share one number, so b serves as both; the same
      // holds for type 6 below.
      for (int b : {9, 10, 11}) l.add(b, l.bit(b));
      if (type == 4) l.add(15, l.bit(17));
      else l.add(17, l.bit(19));
      break;
    case 5:
    case 9:
    case 25:
    case 30:
      l.add(16, l.bit(18));
      // Type 9 stops at letter 16, while 5, 25 and 30 also show 13 and 14.
      if (type != 9) {
        l.add(13, l.bit(13));
        l.add(14, l.bit(14));
      }
      break;
    case kSubwindow:
      l.add(13, l.bit(13));
      l.add(14, l.bit(14));
      break;
    case 6:
      for (int b : {12, 13, 14}) l.add(b, l.bit(b));
      break;
    case 8:
      // The count follows its text directly, with no template letter and no brackets; a count of 0
      // is not shown.
      if (const auto lines = static_cast<int32_t>(record->getlong(kColDropLines)); lines != 0)
        l.text(res(kStrDropLines) + std::to_string(lines));
      break;
    case kCombo:
      // Unlike type 0, a combo box shows these letters without asking for the data's type or for
      // bit 1, and in this order, which is not that of the template.
      l.add(6, l.bit(3));
      l.add(3, l.bit(6));
      l.add(8, l.bit(5));
      l.add(5, l.bit(8));
      break;
    default: break;
  }
  return l.out();
}

}  // namespace

// The data name case of gettext asks this before its own type tests. Types 3, 4, 7, 13 and 80 are
// absent because that case gives them other texts.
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
  // Only the first slash divides, so later ones stay in the calculation. With no slash, or with
  // nothing after it, the whole object data is shown as one calculation.
  const size_t slash = bytes.find('/');
  if (slash == std::string::npos || slash + 1 >= bytes.size()) return datatext(fmt, record);
  fldval rest;
  // The bytes after the slash are wrapped again under the kind they were read with. For seven
  // bytes with the slash at index 4, the calculation starts at index 5 and is 7 - 4 - 1 = 2 bytes
  // long.
  rest.setcalc(kind, reinterpret_cast<const uchar*>(bytes.data()) + slash + 1,
               static_cast<int32_t>(bytes.size() - slash - 1));
  return bytes.substr(0, slash) + "/" + calcvaluetext(wrfmt::getwrfmtlocp(fmt), &rest);
}

// Calls itself for fallbacks, and these run one way: name to shown text to data name, or to object
// data and on to the type's name. A new fallback must not lead back to an earlier kind, or the
// calls would not end.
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
      // Comes before the name is looked up, so type 4 is blank in the list even when it has a
      // name; asked for as kTextName, the name is given.
      if (type == 4 && kind == kTextList) return std::string();
      str255 name;
      fmt.getfldname(n, name);
      return name.empty() ? gettext(fmt, n, kTextShown) : std::string(name.view());
    }
    case kTextShown: {
      if (button) return gettext(fmt, n, kTextData);
      std::string out;
      // The cast matters where char is signed: a code above 127 would otherwise be compared as a
      // negative number.
      for (char c : gettext(fmt, n, kTextDataName))
        if (static_cast<uchar>(c) != sepch) out += c;
      return out;
    }
    case kTextData:
      // These types show no object data here: a report puts the type's name in its place, a window
      // leaves it empty.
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
      // A report's left edge is a length and is formatted as a measure; a window's is shown as the
      // plain stored number.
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
    case kTextOptions: return rep ? reportletters(fmt, n, record, type) : windowletters(fmt, record, type);
    case kTextJust:
      // The column is read only for types that have a justification, so the others give an empty
      // text and not the one for code 0.
      return wrrec::hasattrib(type, rep, attkind::kJust) ? res(kStrJust + static_cast<int32_t>(record->getlong(kColJust)))
                                                   : std::string();
    case kTextComponent: {
      // Asked of any other type, this kind answers with the type's name.
      if (type != kComponent) return gettext(fmt, n, kTextType);
      str255 s;
      wrfmt::getComponentName(record, s, false);
      return std::string(s.view());
    }
    default: return std::string();
  }
}

}  // namespace wrtext
