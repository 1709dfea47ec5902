// The options of window-class object records: which flag bit each option
// number stands for, by field type, read into and written from the
// property record the design tools edit.

#include "windows/wrinfo.h"

#include <initializer_list>
#include <iterator>

#include "core/data/crbtype.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "windows/wrrecords.h"

namespace wrrec {

namespace {

constexpr short kColFlags2 = 13;
constexpr short kColTypeNumber = 10;
constexpr short kColType10Number = 41;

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
  short option;
  short word;
  short bit;
};

struct typeoptions {
  std::initializer_list<short> types;
  set255 allowed;
  std::initializer_list<optbit> bits;
};

// The allowed options and the option and bit pairs of each type.
const typeoptions& optionsof(short type) {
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
  static const typeoptions kNone{{}, set255(), {}};
  for (const typeoptions& t : kTables)
    for (short each : t.types)
      if (each == type) return t;
  return kNone;
}

bool bitof(uint32_t word, int32_t bit) { return (word >> bit) & 1u; }
void putbit(uint32_t& word, int32_t bit, bool on) {
  if (on)
    word |= 1u << bit;
  else
    word &= ~(1u << bit);
}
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

void getwrinfo(crbtype* record, wrinfo& info, bool withAllowed) {
  info = wrinfo{};
  if (record == nullptr) return;
  info.type = static_cast<short>(record->getlong(convrec::kObjType));
  info.top = record->getlong(convrec::kObjTop);
  info.left = record->getlong(convrec::kObjLeft);
  info.height = record->getlong(convrec::kObjHeight);
  info.width = record->getlong(convrec::kObjWidth);
  if (info.type == kLine) {
    info.height -= info.top;
    info.width -= info.left;
  }
  info.listbased = listbased(info.type);
  const auto w1 = static_cast<uint32_t>(record->getlong(convrec::kObjFlags));
  const auto w2 = static_cast<uint32_t>(record->getlong(kColFlags2));
  set255& on = info.on;
  setopt(on, kOptHidden, bitof(w1, kBitHidden));
  setopt(on, kOptBit3, bitof(w1, kBitBit3));
  setopt(on, kOptCalculated, bitof(w1, kBitCalculated));
  setopt(on, kOptSecond9, bitof(w2, kSecondBit9));
  setopt(on, kOptBit1, bitof(w1, kBitBit1) && (bitof(w2, kSecondBit4) || info.type == kEntry));
  on += kOptAlways31;
  on += kOptAlways34;
  const typeoptions& t = optionsof(info.type);
  for (const optbit& b : t.bits) setopt(on, b.option, bitof(b.word == 1 ? w1 : w2, b.bit));
  if (info.type == kPushButton || info.type == kIconButton)
    info.typenumber = static_cast<short>(record->getlong(kColTypeNumber));
  if (info.type == kType10) info.type10number = record->getlong(kColType10Number);
  if (withAllowed) {
    info.allowed = t.allowed;
    if (info.type == kEntry && bitof(w1, kBitBit1)) info.allowed += kOptCalculated;
  }
}

wrchanges setwrinfo(appfmt& fmt, short n, wrinfo& info) {
  wrchanges out;
  crbtype* record = recordof(fmt, n, 1);
  if (record == nullptr) return out;
  fmt.setalt(n > kFirstBackground ? kFmtColBackground : kFmtColFields);
  wrinfo stored;
  getwrinfo(record, stored, false);
  // A new type, or always an entry field: stored, and every out-flag set;
  // then the calculated option follows the type's kind of data.
  if (info.type != stored.type || info.type == kEntry) {
    record->setlong(convrec::kObjType, info.type);
    out = {true, true, true};
    if (!(info.type == kEntry && info.opt(kOptBit1))) {
      const short kind = defaultkind(*record, info.type);
      const bool calculated =
          ((kind == 1 || kind == 28) || (info.type == kEntry && !info.opt(kOptBit1))) && info.type != kPicture;
      setopt(info.on, kOptCalculated, calculated);
    }
  }
  // The rectangle.
  int32_t height = info.height, width = info.width;
  if (info.type == kLine) {
    height += info.top;
    width += info.left;
  }
  const int32_t columns[] = {convrec::kObjTop, convrec::kObjLeft, convrec::kObjHeight, convrec::kObjWidth};
  const int32_t values[] = {info.top, info.left, height, width};
  for (size_t i = 0; i < std::size(columns); ++i)
    if (record->getlong(static_cast<short>(columns[i])) != values[i]) {
      record->setlong(static_cast<short>(columns[i]), values[i]);
      out.changed = out.look = true;
    }
  // The flag words.
  auto w1 = static_cast<uint32_t>(record->getlong(convrec::kObjFlags));
  auto w2 = static_cast<uint32_t>(record->getlong(kColFlags2));
  putbit(w1, kBitHidden, info.opt(kOptHidden));
  putbit(w1, kBitBit3, info.opt(kOptBit3));
  putbit(w2, kSecondBit9, info.opt(kOptSecond9));
  putbit(w1, kBitBit1, info.opt(kOptBit1));
  const typeoptions& t = optionsof(info.type);
  for (const optbit& b : t.bits) putbit(b.word == 1 ? w1 : w2, b.bit, info.opt(b.option));
  if (info.type == kPushButton || info.type == kIconButton) record->setlong(kColTypeNumber, info.typenumber);
  if (info.type == kIconButton) {
    record->setlong(convrec::kObj3DKind, 0);
    record->setlong(convrec::kObj3DValue, 0);
  }
  if (info.type == kType10) record->setlong(kColType10Number, info.type10number);
  if (info.type == kEntry && stored.opt(kOptBit1) != info.opt(kOptBit1)) {
    out.rebuild = true;
    if (!info.opt(kOptBit1)) info.on += kOptCalculated;
  }
  for (short lookType : {5, 6, 10, 13, 25, 30})
    if (info.type == lookType && anychanged(stored.on, info.on, {38, 39})) out.look = true;
  if (info.type == kType13 && anychanged(stored.on, info.on, {51, 94})) out.look = true;
  // The calculated option no longer matching the record: the data goes.
  if (info.opt(kOptCalculated) != bitof(w1, kBitCalculated)) {
    cleardata(*record);
    putbit(w1, kBitCalculated, info.opt(kOptCalculated));
    out.rebuild = out.changed = true;
  }
  record->setlong(convrec::kObjFlags, static_cast<int32_t>(w1));
  record->setlong(kColFlags2, static_cast<int32_t>(w2));
  if (out.rebuild) getwrinfo(record, info, false);
  return out;
}

}  // namespace wrrec
