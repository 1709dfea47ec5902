// The options of window-class object records: which flag bit each option
// number stands for, by field type, read into and written from the
// property record the design tools edit.

#include "windows/wrinfo.h"

#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/parmitems.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "library/appfmt.h"
#include "core/iface/locptype.h"
#include "library/convrecords.h"
#include "library/wrhead.h"
#include "windows/wrfmt.h"
#include "windows/wrrparm.h"
#include "windows/wrrecords.h"
#include "windows/wrtext.h"

namespace wrrec {

namespace {

// Column of the second flag word. The bits called second below live here, while the first word is
// in convrec::kObjFlags; both are read as whole numbers and taken apart with bitof and putbit.
constexpr short kColFlags2 = 13;
constexpr short kColTypeNumber = 10;
constexpr short kColType10Number = 41;
constexpr short kColDataName = 9;

// Options every type reads: hidden (bit 0), calculated (bit 2), bit 3,
// bit 1 (with second bit 4, or for entry fields), second bit 9; 31 and 34
// read on unless the type decides them.
constexpr short kOptHidden = 17, kOptCalculated = 26, kOptBit3 = 27, kOptBit1 = 18, kOptSecond9 = 52;
constexpr short kOptAlways31 = 31, kOptAlways34 = 34;
constexpr int32_t kBitHidden = 0, kBitBit1 = 1, kBitCalculated = 2, kBitBit3 = 3;
constexpr int32_t kSecondBit4 = 4, kSecondBit9 = 9;

constexpr short kEntry = 0, kPushButton = 3, kIconButton = 4, kPicture = 6, kType10 = 10, kComboBox = 11,
                kType13 = 13, kLine = 70;

// An option and the bit it stands for (word 1 or 2).
struct optbit {
  // The row {40, 1, 17} ties option 40 to bit 17 of the first word, mask 131072. Readers and
  // writers test only for word 1, so any other word number means the second flag word.
  short option;
  short word;
  short bit;
};

// The allowed set and the bit pairs are independent. Type 10 reads and writes options 38 and 39
// without listing them as allowed, so an option missing from allowed can still reach the record.
struct typeoptions {
  std::initializer_list<short> types;
  set255 allowed;
  std::initializer_list<optbit> bits;
};

// The allowed options and the option and bit pairs of each type.
const typeoptions& optionsof(short type) {
  // The tables have to be static: the function hands out a reference into them, and an
  // initializer_list only points at its backing array, so both must outlive the call. The first
  // row naming the type wins.
  static const typeoptions kTables[] = {
      {{kEntry},
       set255::make(2, 10, 11, 17, 18, 27, 28, -32, 49),
       {{28, 1, 4}, {29, 1, 5}, {30, 1, 6}, {31, 1, 7}, {32, 1, 8}, {49, 2, 2}}},
      {{1, 2}, set255::make(2, 10, 11, 17, 27, 43), {{43, 1, 19}}},
      {{kPushButton},
       set255::make(2, 10, 17, 33, -36, 43),
       {{33, 1, 9}, {34, 1, 10}, {35, 1, 11}, {43, 1, 19}}},
      {{kIconButton}, set255::make(2, 17, 33, -36, 40), {{33, 1, 9}, {34, 1, 10}, {35, 1, 11}, {40, 1, 17}}},
      {{5, 25, 30}, set255::make(2, 10, 11, 17, 38, 39, 42), {{38, 1, 13}, {39, 1, 14}, {42, 1, 18}}},
      {{kPicture}, set255::make(2, 10, 11, 17, 26, 37, 38, 39), {{38, 1, 13}, {39, 1, 14}, {37, 1, 12}}},
      {{7}, set255::make(2, 10, 17, 41), {}},
      {{8}, set255::make(2, 10, 11, 17, 42), {}},
      {{9}, set255::make(2, 10, 11, 17, 42), {{42, 1, 18}}},
      {{kType10}, set255::make(2, 10, 11, 43), {{38, 1, 13}, {39, 1, 14}, {43, 1, 19}}},
      {{kComboBox},
       set255::make(2, 10, 11, 17, 27, 28, -32),
       {{28, 1, 4}, {29, 1, 5}, {30, 1, 6}, {31, 1, 7}, {32, 1, 8}}},
      {{kType13}, set255::make(2, 10, 11, 17, 38, 39, 41, 51, 94), {{38, 1, 13}, {39, 1, 14}, {51, 2, 10}, {94, 2, 11}}},
  };
  // Given for a type in no row, such as window type 70. With no pairs, the table loops change no
  // option and no flag bit, and nothing is allowed.
  static const typeoptions kNone{{}, set255(), {}};
  for (const typeoptions& t : kTables)
    for (short each : t.types)
      if (each == type) return t;
  return kNone;
}

// Report records: every type reads 12 for bit 0 and 14 for bit 2; a
// record that takes a floating setting allows 22, 27, 28 and 29 and reads 22
// for bit 26.
constexpr short kRepOptHidden = 12, kRepOptCalculated = 14, kRepOptFloating = 22;
constexpr int32_t kBitFloating = 26;
constexpr short kRepSection = 80, kRepAdhoc = 81, kRepType64 = 64;
constexpr short kColFloatOffset = 8, kColJust = 18;
// The attribute columns that the record conversion names no constant for.
constexpr short kColTextStyle = 17, kColPen = 19, kColPattern = 20, kColEdgeFloat = 21, kColBorderColour = 31,
                kColTextColour = 32, kColDragDrop = 34, kColSubwindowStyle = 44;
// A record locked against changes of its look.
constexpr int32_t kSecondBitLocked = 1 << 6;
constexpr short kColSectionType = 22, kColBreak1 = 23, kColBreak2 = 24, kColCount1 = 25, kColCount2 = 26,
                kColAdhoc = 27, kColFurther = 62;
// The old justification 3, read as second bit 27 (option 63).
constexpr int32_t kOldJust = 3, kSecondBitOldJust = 27;
// A section spans the page: its rectangle as every section stores it.
constexpr int32_t kSectionWidth = 30000, kSectionHeight = -1;

// Same lookup as optionsof, for report records. Options 12, 14 and 22 are left out of the pairs
// because getreportinfo and putreportflags handle them by hand, under conditions a row can't
// express.
const typeoptions& reportoptionsof(short type) {
  static const typeoptions kTables[] = {
      {{kEntry},
       set255::make(10, -21, 23, 25, 37, 38, 63),
       {{13, 1, 20}, {15, 1, 5}, {16, 1, 21}, {17, 1, 22}, {18, 1, 23}, {19, 1, 8}, {20, 1, 24}, {21, 1, 25},
        {25, 2, 2}, {37, 2, 8}, {38, 2, 7}, {61, 2, 15}, {62, 2, 25}, {63, 2, 27}}},
      {{kPicture, 14},
       set255::make(10, 11, 12, 14, 17, 23, 24),
       {{24, 1, 12}, {17, 1, 22}, {61, 2, 15}, {62, 2, 25}, {87, 2, 21}}},
      {{kRepType64}, set255::make(38, 63), {{38, 2, 7}, {63, 2, 27}}},
      {{kRepSection}, set255::make(30, -34), {{35, 1, 27}, {36, 1, 28}}},
  };
  static const typeoptions kNone{{}, set255(), {}};
  for (const typeoptions& t : kTables)
    for (short each : t.types)
      if (each == type) return t;
  return kNone;
}

// Types 68 to 71, 73 and 75 read 63 but never write it.
bool readsoldjust(short type) { return type >= 68 && type <= 75 && type != 72 && type != 74; }
// Wider than readsoldjust: 72 and 74 also have their old justification converted, though option 63
// is not reported for them. Types 0 and 64 are not in readsoldjust because their own rows pair 63
// with its bit.
bool fixesjust(short type) { return type == kEntry || type == kRepType64 || (type >= 68 && type <= 75); }

// Whether a report record takes the floating setting (attribute kind 7).
bool takesfloating(short type) { return hasattrib(type, true, attkind::kExtra); }

// The options a section allows, by its type and break settings.
void sectionallowed(set255& allowed, short sectiontype, short break1, short break2) {
  // Adjusts the set copied from the section's row, so it depends on the section's type and breaks
  // having been read first. A type 13 section with break1 1 and break2 0 gains 35 and loses 32 and
  // 34.
  switch (sectiontype) {
    case 1: case 2: allowed -= 31; allowed -= 32; break;
    case 13: allowed += 35; break;
    case 23: for (short n = 31; n <= 34; ++n) allowed -= n; allowed += 36; break;
    case 25: for (short n = 31; n <= 34; ++n) allowed -= n; break;
    default: break;
  }
  if (break1 < 2) allowed -= 32;
  if (break2 == 0) allowed -= 34;
}

// Callers cast the record's signed number to unsigned first, so the shift brings in zeros even
// when bit 31 is set. The bit must lie between 0 and 31, or the shift is undefined.
bool bitof(uint32_t word, int32_t bit) { return (word >> bit) & 1u; }
void putbit(uint32_t& word, int32_t bit, bool on) {
  if (on)
    word |= 1u << bit;
  else
    word &= ~(1u << bit);
}
// Sets or clears, so a later call for the same option overrides an earlier one. The readers rely
// on this when they put down defaults and then run the type's pairs.
void setopt(set255& s, short n, bool on) {
  if (on)
    s += n;
  else
    s -= n;
}

bool listbased(short type) {
  for (short t : {5, 8, 9, 11, 25, 30})
    if (t == type) return true;
  return false;
}

// Whether a change of any of the options makes the caller redraw.
bool anychanged(const set255& before, const set255& after, std::initializer_list<short> options) {
  for (short n : options)
    if ((before & n) != (after & n)) return true;
  return false;
}

}  // namespace

// Four font kinds share one column, each being a part of the same packed word, so a writer must
// merge into the old word rather than replace it. Zero means the kind has no column, which
// getattrib and setattrib treat as failure.
short attribcolumn(attribtype kind) {
  switch (kind) {
    case attkind::kForeColour: return convrec::kObjForeground;
    case attkind::kBackColour: return convrec::kObjBackground;
    case attkind::kPattern: return kColPattern;
    case attkind::kLine: return kColPen;
    case attkind::kFont:
    case attkind::kSize:
    case attkind::kExtra:
    case attkind::kFontSizeExtra: return convrec::kObjFont;
    case attkind::kStyle: return kColTextStyle;
    case attkind::kJust: return kColJust;
    case attkind::kEdgeFloat: return kColEdgeFloat;
    case attkind::kBorderColour: return kColBorderColour;
    case attkind::kTextColour: return kColTextColour;
    case attkind::kDragDrop: return kColDragDrop;
    case kAttSubwindowStyle: return kColSubwindowStyle;
    default: return 0;
  }
}

bool hasattrib(int32_t type, bool report, attribtype kind) {
  // These tests come before the type switch and overrule it. A type whose case returns true, such
  // as 5, still has no kExtra in a window and no kEdgeFloat in a report.
  if (kind < attkind::kForeColour || kind > kAttSubwindowStyle) return false;
  if (!report && kind == attkind::kExtra) return false;
  if (kind == attkind::kEdgeFloat || kind == kAttSubwindowStyle) return !report;
  // Depends on the order of the enumerators: whatever lies from kForeColour to kPattern counts as
  // a colour part. Inserting a kind in that range changes the answer for several types.
  const bool colourpart = kind >= attkind::kForeColour && kind <= attkind::kPattern;
  switch (type) {
    // A window's entry field has whatever passed the tests above. A report's lacks the colour
    // parts and the line, but keeps its font, style, justification and text colour.
    case 0: return !(report && (colourpart || kind == attkind::kLine));
    case 1: case 2: case 3: return kind != attkind::kLine;
    case 4: case kRepSection: case kRepAdhoc: return false;
    case 7: case 8: case 9: case 11: return kind != attkind::kLine && kind != attkind::kJust;
    case 10: return kind != attkind::kPattern && kind != attkind::kLine && kind != attkind::kJust;
    case 25: return kind != attkind::kJust;
    case kRepType64: case 74: return kind != attkind::kLine && !(report && colourpart);
    case kLine: return kind == attkind::kForeColour || kind == attkind::kLine || kind == attkind::kJust || kind == attkind::kBorderColour;
    case 5: case 6: case 12: case 13: case 30: return true;
    default:
      return colourpart || kind == attkind::kLine || kind == attkind::kJust || kind == attkind::kBorderColour || kind == attkind::kTextColour;
  }
}

bool getattrib(crbtype* record, attribtype kind, attval& out) {
  const short column = attribcolumn(kind);
  // On failure out is left as the caller had it. Whether the type has the attribute is not checked
  // here; that question belongs to hasattrib.
  if (record == nullptr || column == 0) return false;
  out.cfromx(kind, static_cast<uint32_t>(record->getlong(column)));
  return true;
}

bool setattrib(appfmt& fmt, short n, const attval& value) {
  const short column = attribcolumn(value.kind());
  crbtype* record = column != 0 ? heldrecord(fmt, n, 1) : nullptr;
  // kSecondBitLocked is a mask, 64, not a bit number like its neighbours, so it is applied
  // directly. A locked or absent record is turned down before setalt, leaving the format's altered
  // state alone.
  if (record == nullptr || (record->getlong(kColFlags2) & kSecondBitLocked) != 0) return false;
  fmt.setalt(n > kFirstBackground ? kFmtColBackground : kFmtColFields);
  // Reads, merges and writes back: ctox gets the old word so that setting, say, the size can leave
  // the other font parts in the shared column as they were.
  auto word = static_cast<uint32_t>(record->getlong(column));
  value.ctox(value.kind(), word);
  record->setlong(column, static_cast<int32_t>(word));
  return true;
}

bool fixjst(crbtype* record, bool report, bool force) {
  // Without force only justification 3 is converted, so a second call finds 0 and returns false.
  // With force any justification is reset, and a report record gains second bit 27 whatever the
  // old value was.
  if (record == nullptr || (!force && record->getlong(kColJust) != kOldJust)) return false;
  record->setlong(kColJust, 0);
  if (report)
    record->setlong(kColFlags2, static_cast<int32_t>(static_cast<uint32_t>(record->getlong(kColFlags2)) |
                                                     (1u << kSecondBitOldJust)));
  return true;
}

static void getreportinfo(crbtype* record, wrinfotype& info, bool withAllowed) {
  // Must run before the second flag word is read: the conversion sets bit 27 there, and option 63
  // would otherwise read off the first time. It means that reading a report record can change it.
  if (fixesjust(info.type)) fixjst(record, true, false);
  const auto w1 = static_cast<uint32_t>(record->getlong(convrec::kObjFlags));
  const auto w2 = static_cast<uint32_t>(record->getlong(kColFlags2));
  set255& on = info.on;
  setopt(on, kRepOptHidden, bitof(w1, kBitHidden));
  setopt(on, kRepOptCalculated, bitof(w1, kBitCalculated));
  const typeoptions& t = reportoptionsof(info.type);
  for (const optbit& b : t.bits) setopt(on, b.option, bitof(b.word == 1 ? w1 : w2, b.bit));
  // Has to follow the pairs, which set 13 from bit 20 alone. A nonzero attribute total turns it on
  // even with that bit clear, and putreportflags then stores the bit if the caller writes this
  // info back.
  if (info.type == kEntry && wrfmt::gettotalattribs(record) != 0) on += 13;
  if (readsoldjust(info.type)) setopt(on, 63, bitof(w2, kSecondBitOldJust));
  info.floatoffset = record->getlong(kColFloatOffset);
  if (info.type == kRepSection) {
    info.sectiontype = static_cast<short>(record->getlong(kColSectionType));
    info.break1 = static_cast<short>(record->getlong(kColBreak1));
    info.break2 = static_cast<short>(record->getlong(kColBreak2));
    info.count1 = record->getlong(kColCount1);
    info.count2 = record->getlong(kColCount2);
    info.further = record->getlong(kColFurther);
  }
  if (info.type == kRepAdhoc) info.adhoc = static_cast<short>(record->getlong(kColAdhoc));
  // Decided by hasattrib rather than by a row, so more types read the floating option than
  // putreportflags writes it for.
  if (takesfloating(info.type)) setopt(on, kRepOptFloating, bitof(w1, kBitFloating));
  if (!withAllowed) return;
  info.allowed = t.allowed;
  if (takesfloating(info.type))
    for (short n : {kRepOptFloating, short{27}, short{28}, short{29}}) info.allowed += n;
  // Comes last because it needs both the copied allowed set and the section type and breaks read
  // above.
  if (info.type == kRepSection) sectionallowed(info.allowed, info.sectiontype, info.break1, info.break2);
}

void getwrinfo(crbtype* record, wrinfotype& info, bool withAllowed, bool report, const locptype* loc) {
  // The result is reset before the null test, so a missing record yields a default info and
  // nothing survives from an earlier use of the same object.
  info = wrinfotype{};
  if (record == nullptr) return;
  info.type = static_cast<short>(record->getlong(convrec::kObjType));
  info.top = record->getlong(convrec::kObjTop);
  info.left = record->getlong(convrec::kObjLeft);
  info.height = record->getlong(convrec::kObjHeight);
  info.width = record->getlong(convrec::kObjWidth);
  // A line's record keeps its far edges in the height and width columns, while info carries
  // extents. With top 100 and a stored height of 140, info.height becomes 40; setwrinfo adds the
  // top back.
  if (wrfmt::isline(record)) {
    info.height -= info.top;
    info.width -= info.left;
  }
  info.listbased = listbased(info.type);
  if (loc != nullptr) record->getfnxn(kColDataName, *loc, info.dataname);
  if (report) {
    getreportinfo(record, info, withAllowed);
    return;
  }
  const auto w1 = static_cast<uint32_t>(record->getlong(convrec::kObjFlags));
  const auto w2 = static_cast<uint32_t>(record->getlong(kColFlags2));
  set255& on = info.on;
  setopt(on, kOptHidden, bitof(w1, kBitHidden));
  setopt(on, kOptBit3, bitof(w1, kBitBit3));
  setopt(on, kOptCalculated, bitof(w1, kBitCalculated));
  setopt(on, kOptSecond9, bitof(w2, kSecondBit9));
  // Bit 1 alone is enough for an entry field; other types also need second bit 4. A type 11 record
  // with bit 1 set and second bit 4 clear therefore reads 18 as off.
  setopt(on, kOptBit1, bitof(w1, kBitBit1) && (bitof(w2, kSecondBit4) || info.type == kEntry));
  // Defaults, placed before the pairs so that a type with its own bit overrides them. An entry
  // field takes 31 from bit 7 but keeps 34 on; a push button takes 34 from bit 10 but keeps 31 on.
  on += kOptAlways31;
  on += kOptAlways34;
  const typeoptions& t = optionsof(info.type);
  for (const optbit& b : t.bits) setopt(on, b.option, bitof(b.word == 1 ? w1 : w2, b.bit));
  if (info.type == kPushButton || info.type == kIconButton)
    info.typenumber = static_cast<short>(record->getlong(kColTypeNumber));
  if (info.type == kType10) info.type10number = record->getlong(kColType10Number);
  if (withAllowed) {
    info.allowed = t.allowed;
    // The entry row leaves out the calculated option, which becomes available only while bit 1 is
    // set. With that bit clear, setwrinfo decides the option itself.
    if (info.type == kEntry && bitof(w1, kBitBit1)) info.allowed += kOptCalculated;
  }
}

namespace {


// A report's entry field names the report's main file when it has none.
void setmainfile(appfmt& fmt, const fldfnxn& dataname) {
  // Gives up at the first thing that fails: the name is no file field, the parameters can't be
  // had, or a main file is already set. An existing choice is thus not replaced, and only the file
  // number is taken, with 0 for the field.
  if (!fldfnxn::isfilefield(dataname.fn)) return;
  rparmtype parms;
  if (!wrfmt::getrparm(fmt, parms) || parms.mainfile.fn != 0) return;
  parms.mainfile.set(wrfmt::getwrfmtlocp(fmt), dataname.fn, 0);
  wrfmt::setrparm(fmt, parms);
}

// Step 5 for report records: the flag words, the floating offset, a
// section's settings and the ad-hoc value.
void putreportflags(crbtype* record, const wrinfotype& stored, wrinfotype& info, uint32_t& w1, uint32_t& w2, wrchanges& out) {
  // Works on the caller's copies of the flag words, which setwrinfo stores once the calculated bit
  // is settled. The calculated bit is left untouched here so that the caller can still compare it
  // with the option.
  putbit(w1, kBitHidden, info.opt(kRepOptHidden));
  if (info.type == kEntry || info.type == kRepType64) {
    putbit(w1, kBitFloating, info.opt(kRepOptFloating));
    if (stored.opt(kRepOptFloating) && !info.opt(kRepOptFloating)) record->setlong(kColFloatOffset, 0);
  }
  // An offset means nothing without the floating bit, except for types 68 to 75, which keep
  // theirs. The caller's info is corrected too, so an offset of 200 on an entry field that doesn't
  // float comes back as 0.
  if (!bitof(w1, kBitFloating) && !(info.type >= 68 && info.type <= 75)) info.floatoffset = 0;
  if (info.floatoffset != record->getlong(kColFloatOffset)) {
    record->setlong(kColFloatOffset, info.floatoffset);
    out.look = true;
  }
  for (const optbit& b : reportoptionsof(info.type).bits) putbit(b.word == 1 ? w1 : w2, b.bit, info.opt(b.option));
  if (info.type == kRepSection) {
    // A new section type affects look, structure and data alike. Changed breaks or counts ask for
    // a rebuild but not a redraw, and a change of further alone is stored without raising a flag.
    if (info.sectiontype != stored.sectiontype) out.look = out.rebuild = out.changed = true;
    if (info.break1 != stored.break1 || info.break2 != stored.break2 || info.count1 != stored.count1 ||
        info.count2 != stored.count2)
      out.rebuild = out.changed = true;
    // The two arrays are matched by position, so a column added to one needs its value at the same
    // place in the other.
    const int32_t columns[] = {kColSectionType, kColBreak1, kColBreak2, kColCount1, kColCount2, kColFurther};
    const int32_t values[] = {info.sectiontype, info.break1, info.break2, info.count1, info.count2, info.further};
    for (size_t i = 0; i < std::size(columns); ++i) record->setlong(static_cast<short>(columns[i]), values[i]);
  }
  if (info.type == kRepAdhoc) record->setlong(kColAdhoc, info.adhoc);
}

// Step 5 for window records.
void putwindowflags(crbtype* record, const wrinfotype& stored, wrinfotype& info, uint32_t& w1, uint32_t& w2, wrchanges& out) {
  // As with reports, the calculated bit is left for setwrinfo. Option 18 is written to bit 1
  // alone; second bit 4, which the reader also consults, is not written here.
  putbit(w1, kBitHidden, info.opt(kOptHidden));
  putbit(w1, kBitBit3, info.opt(kOptBit3));
  putbit(w2, kSecondBit9, info.opt(kOptSecond9));
  putbit(w1, kBitBit1, info.opt(kOptBit1));
  const typeoptions& t = optionsof(info.type);
  for (const optbit& b : t.bits) putbit(b.word == 1 ? w1 : w2, b.bit, info.opt(b.option));
  if (info.type == kPushButton || info.type == kIconButton) record->setlong(kColTypeNumber, info.typenumber);
  if (info.type == kIconButton) {
    wrfmt::set3Dattribs(record, 0, 0);
  }
  if (info.type == kType10) record->setlong(kColType10Number, info.type10number);
  // Turning 18 off on an entry field forces the calculated option on. setwrinfo then compares that
  // option with the record's bit and clears the data if they differ.
  if (info.type == kEntry && stored.opt(kOptBit1) != info.opt(kOptBit1)) {
    out.rebuild = true;
    if (!info.opt(kOptBit1)) info.on += kOptCalculated;
  }
  // For these types 38 and 39 count as appearance, so a change asks for a redraw. Type 9 and the
  // others also store their pairs, but without raising look here.
  for (short lookType : {5, 6, 10, 13, 25, 30})
    if (info.type == lookType && anychanged(stored.on, info.on, {38, 39})) out.look = true;
  if (info.type == kType13 && anychanged(stored.on, info.on, {51, 94})) out.look = true;
}

}  // namespace

void getwrinfo(appfmt& fmt, short n, wrinfotype& info, bool withAllowed) {
  const locptype at = wrfmt::getwrfmtlocp(fmt);
  crbtype* record = recordof(fmt, n, 0);
  const bool report = fmt.getfmtty() == kFmtReport;
  // Sampled before the read, because reading may replace justification 3 with 0 and erase the
  // evidence. The setalt afterwards records that a plain read altered the format.
  const bool oldjust = record != nullptr && report && record->getlong(kColJust) == kOldJust;
  getwrinfo(record, info, withAllowed, report, &at);
  if (oldjust) fmt.setalt(kFmtColFields);
}

wrchanges setwrinfo(appfmt& fmt, short n, wrinfotype& info, bool reopen, bool listed) {
  wrchanges out;
  // Taken before anything is written, for comparison once the new data name is in. The text is
  // fetched only for a listed record; otherwise the comparison is skipped.
  const std::string before = listed ? wrtext::gettext(fmt, n, wrtext::kTextList) : std::string();
  crbtype* record = heldrecord(fmt, n, 1);
  // With no such record all the flags come back false and info is untouched. Past this point info
  // is both input and output: several steps correct it.
  if (record == nullptr) return out;
  const bool report = fmt.getfmtty() == kFmtReport;
  const locptype at = wrfmt::getwrfmtlocp(fmt);
  const short calculatedoption = report ? kRepOptCalculated : kOptCalculated;
  fmt.setalt(n > kFirstBackground ? kFmtColBackground : kFmtColFields);
  wrinfotype stored;
  // The stored state is captured before the first write, since every later comparison depends on
  // it. For a report this can also convert the old justification, so the flag words are fetched
  // only further down.
  getwrinfo(record, stored, false, report, &at);
  // A new type, or always a window's entry field: stored, and every
  // out-flag set; then the calculated option follows the type's kind of
  // data.
  if (info.type != stored.type || (!report && info.type == kEntry)) {
    record->setlong(convrec::kObjType, info.type);
    out = {true, true, true};
    // A window entry field with option 18 on keeps the caller's choice of calculated; in the other
    // cases it is worked out. Data kinds 1 and 28 give calculated, a window entry field without 18
    // always does, and a picture never does.
    if (report || !(info.type == kEntry && info.opt(kOptBit1))) {
      const short kind = getdataty(*record, info.type);
      const bool calculated =
          ((kind == 1 || kind == 28) || (!report && info.type == kEntry && !info.opt(kOptBit1))) && info.type != kPicture;
      setopt(info.on, calculatedoption, calculated);
    }
  }
  // The data name (a push button shown again at once redraws its text).
  if (info.type != kRepSection && !info.dataname.equal(stored.dataname, 1)) {
    record->setfnxn(kColDataName, at, info.dataname);
    out.changed = true;
    if ((info.type == kPushButton && reopen) || (listed && wrtext::gettext(fmt, n, wrtext::kTextList) != before))
      out.look = true;
    // The record is looked up again after the text calls, so the writes below don't rest on a
    // pointer obtained before them.
    record = heldrecord(fmt, n, 1);
  }
  if (report && info.type == kEntry) setmainfile(fmt, info.dataname);
  // A section spans the page.
  if (report && info.type == kRepSection) {
    // Overwrites whatever the caller passed, before the rectangle is compared, so a section asked
    // for at left 50 is still stored at 0. The zero offset is then picked up by putreportflags.
    info.left = 0;
    info.width = kSectionWidth;
    info.height = kSectionHeight;
    info.floatoffset = 0;
  }
  // The rectangle.
  int32_t height = info.height, width = info.width;
  // The reverse of what getwrinfo does for lines: top 100 and height 40 are stored as 140. The
  // sums go into locals, so info still holds extents on return.
  if (info.type == kLine) {
    height += info.top;
    width += info.left;
  }
  const int32_t columns[] = {convrec::kObjTop, convrec::kObjLeft, convrec::kObjHeight, convrec::kObjWidth};
  const int32_t values[] = {info.top, info.left, height, width};
  // Only a column that differs is written, so setting an unchanged rectangle raises neither flag.
  for (size_t i = 0; i < std::size(columns); ++i)
    if (record->getlong(static_cast<short>(columns[i])) != values[i]) {
      record->setlong(static_cast<short>(columns[i]), values[i]);
      out.changed = out.look = true;
    }
  // The flag words.
  auto w1 = static_cast<uint32_t>(record->getlong(convrec::kObjFlags));
  auto w2 = static_cast<uint32_t>(record->getlong(kColFlags2));
  if (report)
    putreportflags(record, stored, info, w1, w2, out);
  else
    putwindowflags(record, stored, info, w1, w2, out);
  // The calculated option no longer matching the record: the data goes.
  if (info.opt(calculatedoption) != bitof(w1, kBitCalculated)) {
    cleardata(*record);
    putbit(w1, kBitCalculated, info.opt(calculatedoption));
    out.rebuild = out.changed = true;
  }
  record->setlong(convrec::kObjFlags, static_cast<int32_t>(w1));
  record->setlong(kColFlags2, static_cast<int32_t>(w2));
  // A rebuild hands the caller the state as stored. The allowed set is not asked for and returns
  // to its default, so a caller needing it must read again.
  if (out.rebuild) getwrinfo(record, info, false, report, &at);
  return out;
}

bool getwrdata(appfmt& fmt, short n, short& kind, std::string& bytes) {
  bytes.clear();
  kind = 0;
  crbtype* record = recordof(fmt, n, 0);
  if (record == nullptr) return false;
  fldval* v = nullptr;
  record->getfvalp(convrec::kObjData, v, 0);
  // The null pointer test has to come first, as the others use the value. Anything but a
  // calculation counts as no data: the kind then comes from the record's type, bytes stays empty
  // and the result is still true.
  if (v == nullptr || v->isnull() || v->isempty() || v->gettype() != fftCalculation) {
    kind = getdataty(*record, static_cast<int32_t>(record->getlong(convrec::kObjType)));
    return true;
  }
  uchar* tokens = nullptr;
  int32_t length = 0;
  hptrlock lock;
  // The tokens belong to the value and are reached through lock, so they are copied into bytes
  // while it is still in scope.
  v->getcalc(kind, tokens, length, lock);
  if (tokens != nullptr && length > 0) bytes.assign(reinterpret_cast<const char*>(tokens), static_cast<size_t>(length));
  // An empty calculation carries no useful kind, so the one the record's type calls for replaces
  // it.
  if (bytes.empty()) kind = getdataty(*record, static_cast<int32_t>(record->getlong(convrec::kObjType)));
  return true;
}

bool setwrdata(appfmt& fmt, short n, short kind, const std::string& bytes) {
  crbtype* record = heldrecord(fmt, n, 1);
  if (record == nullptr) return false;
  fmt.setalt(n > kFirstBackground ? kFmtColBackground : kFmtColFields);
  // Neither the kind nor the bytes are checked against the record; the overload returning
  // wrchanges does that before calling here.
  fldval data;
  data.setcalc(kind, reinterpret_cast<const uchar*>(bytes.data()), static_cast<int32_t>(bytes.size()));
  record->putfval(convrec::kObjData, data);
  return true;
}

wrchanges setwrdata(appfmt& fmt, short n, short kind, const std::string& bytes, bool listed) {
  wrchanges out;
  const std::string before = listed ? wrtext::gettext(fmt, n, wrtext::kTextList) : std::string();
  crbtype* record = recordof(fmt, n, 0);
  if (record == nullptr) return out;
  // Bytes of a kind that doesn't fit the record are dropped, but the write still happens: the
  // record gets an empty calculation of the given kind, and changed is reported.
  const bool own = kind == getdataty(*record, static_cast<int32_t>(record->getlong(convrec::kObjType)));
  if (!setwrdata(fmt, n, kind, own ? bytes : std::string())) return out;
  out.changed = true;
  out.look = listed && wrtext::gettext(fmt, n, wrtext::kTextList) != before;
  return out;
}

bool getconstructparms(appfmt& fmt, short n, std::string& parms) {
  parms.clear();
  short kind = 0;
  std::string bytes;
  if (!getwrdata(fmt, n, kind, bytes) || !((kind >= 3 && kind <= 11) || (kind >= 60 && kind <= 65))) return false;
  const auto* list = reinterpret_cast<const uchar*>(bytes.data());
  const auto length = static_cast<int32_t>(bytes.size());
  // At least two items are needed so that something is left once item 1 is gone: a list of three
  // yields two, and a list of one yields false with parms empty.
  if (getparmlistcount(list, length) < 2) return false;
  // The item is removed in place, so it works on a copy. The vector keeps its old size afterwards,
  // which is why the result is cut to shorter.
  std::vector<uchar> copy(list, list + length);
  int32_t shorter = 0;
  delparmlistitem(1, copy.data(), length, 0, shorter);
  parms.assign(reinterpret_cast<const char*>(copy.data()), static_cast<size_t>(shorter));
  return true;
}

namespace {
constexpr short kObjDropHeight = 35, kObjResolution = 63;
constexpr int32_t kDefaultDropHeight = 5;
}  // namespace

int32_t getdroplistheight(crbtype* record) {
  // Zero or a negative number counts as not set and reads as 5. setdroplistheight applies the same
  // rule, so what it stores is at least 1.
  const auto height = static_cast<int32_t>(record->getlong(kObjDropHeight));
  return height <= 0 ? kDefaultDropHeight : height;
}

void setdroplistheight(crbtype* record, int32_t lines) {
  record->setlong(kObjDropHeight, lines <= 0 ? kDefaultDropHeight : lines);
}

void getResolution(crbtype* record, int32_t& first, int32_t& second) {
  // Two 16-bit halves, the first in the high one. A stored 6291528 is 96 * 65536 + 72 and gives 96
  // and 72; going through unsigned keeps a high bit from turning first negative.
  const auto packed = static_cast<uint32_t>(record->getlong(kObjResolution));
  first = static_cast<int32_t>(packed >> 16);
  second = static_cast<int32_t>(packed & 0xFFFF);
}

void setResolution(crbtype* record, int32_t first, int32_t second) {
  // The mask keeps second from spilling into first, and the shift drops whatever first has above
  // 16 bits. Values outside 0 to 65535 therefore don't survive: -1 in either place reads back as
  // 65535.
  record->setlong(kObjResolution, static_cast<int32_t>((static_cast<uint32_t>(first) << 16) |
                                                       (static_cast<uint32_t>(second) & 0xFFFF)));
}

}  // namespace wrrec
