// The lines of a menu class record beyond their text and states: access
// levels, cascades, help, icons, styles and the shortcut slots, with the
// conversions of shortcut keys and the notation of these properties.

#include "menus/menufmt.h"

#include <array>
#include <string>

#include "core/data/crbtype.h"
#include "core/text/csetclass.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/method/linerefs.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attops.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/heldfmt.h"
#include "library/tqiappfmthooks.h"
#include "menus/calctext.h"

namespace {

// Access level n is kept at bit n of an access mask, so bits 1 to 8 are used and bit 0 stays clear
// in the masks accessmask makes.
constexpr int kFirstLevel = 1, kLastLevel = 8;

// Both attribute methods answer this operation with 0 for the help text, before they look at a row
// or a parameter.
constexpr short kOpHelpQuery = 30;

// A line's icon as the menu class keeps it (the menu icon id; attcodes.h's
// kAttIcon, 250, answers the same), and the line's own attributes that
// attcodes.h does not name.
constexpr short kAttMenuIconId = 248;
// The slot attributes are not consecutive numbers, so an attribute is turned into its slot by
// searching kSlotAttributes, not by subtracting.
constexpr short kAttKey = 576, kAttModifiers = 577, kAttHelpText = 578, kAttSlot0 = 900, kAttSlot1 = 901,
                kAttSlot2 = 984;

// The allowed modifiers of a character key (the whole upper byte, marker
// bits included) on slot 0 and on the other slots.
constexpr std::array<uint32_t, 4> kSlot0Modifiers{0xC8000000u, 0xD8000000u, 0xE8000000u, 0xF8000000u};
// qkeyToKeyValue compares these by equality, not as masks: 0xD8000000 passes on slot 0 only,
// 0x98000000 on the other slots only, and any combination not listed is refused.
constexpr std::array<uint32_t, 3> kOtherModifiers{0xC8000000u, 0x98000000u, 0xE8000000u};

// The texts naming the modifiers: option and control on slot 0, option
// and control on the others, shift on all.
constexpr int32_t kResOption0 = 28, kResControl0 = 29, kResOption = 30, kResControl = 31, kResShift = 32;

// Indexed by slot, like kSlotAttributes, so the two tables must keep the same order. Reads go
// through slotvalue, because the last column counts only once kLineKey2Set is 1.
constexpr short kKeyColumns[menufmt::kSlots] = {convrec::kLineKey0, convrec::kLineKey1, convrec::kLineKey2};
constexpr short kSlotAttributes[menufmt::kSlots] = {kAttSlot0, kAttSlot1, kAttSlot2};

// Old shortcut text style pairs: "<" and the letter.
constexpr uchar kStyleBold = 1, kStyleItalic = 2, kStyleUnderline = 4;

// Tells a key value that was stored from a column never filled. A stored value may have no key in
// its low byte and still counts here, which is how "no shortcut" differs from "not set".
bool haskeyvalue(int32_t value) { return (static_cast<uint32_t>(value) & menufmt::kKeyMarker) != 0; }

uchar upper(uchar ch) { return ch >= 'a' && ch <= 'z' ? static_cast<uchar>(ch - 'a' + 'A') : ch; }

// One character converted between character sets.
uchar convchar(uchar ch, uchar from, uchar to) {
  // The character goes through a one-character string because the conversion works on strings. If
  // the result is not exactly one character, the character given is returned unchanged.
  str255 s;
  s.set(ch, from);
  s.convcset(to);
  return s.len() == 1 ? s.view()[0] : ch;
}

// Gives the slot whose attribute this is, or -1 for another attribute: 984 gives 2 and 578 gives
// -1. Callers use the sign as the test for a slot attribute.
short slotattribute(short a) {
  for (short s = 0; s < menufmt::kSlots; ++s)
    if (kSlotAttributes[s] == a) return s;
  return -1;
}

}  // namespace

// A set bit shuts a level out, so the digits list the levels whose bits are clear. Mask 0 gives
// "12345678", and mask 10 (bits 1 and 3) gives "245678".
void accessdigits(int32_t mask, fldval& result) {
  std::string digits;
  for (int level = kFirstLevel; level <= kLastLevel; ++level)
    if ((mask & (1 << level)) == 0) digits += static_cast<char>('0' + level);
  result.setchar(str255(digits.c_str(), kCsetNative), 0);
}

// The inverse of accessdigits: each level whose digit is missing gets its bit. Order, repeats and
// other characters make no difference. "13" sets bits 2 and 4 to 8, which is 500, and an empty
// text shuts out all eight levels (510).
int32_t accessmask(const strxxx& text) {
  const std::string_view given = text.view();
  int32_t mask = 0;
  for (int level = kFirstLevel; level <= kLastLevel; ++level)
    if (given.find(static_cast<char>('0' + level)) == std::string_view::npos) mask |= 1 << level;
  return mask;
}

// Only levels 1 to 8 are checked against the mask. Level 0 and levels above 8 are let in whatever
// it holds, and a negative level is refused. With mask 4, level 2 is refused and level 3 allowed.
bool accessallowed(int32_t mask, int16_t level) {
  if (level < 0) return false;
  if (level == 0 || level > kLastLevel) return true;
  return (mask & (1 << level)) == 0;
}

short menufmt::count() const { return mFmt.getfldcnt(0); }

// Row 0 is the class's header, kept in a column of its own, and rows 1 to count() are the lines.
// Any other number gives a null pointer, so callers must test the result unless they have already
// checked the number. Pass forChange as nonzero before writing to the row.
crbtype* menufmt::line(short n, uchar forChange) const {
  if (n == 0) return convrec::rowin(mFmt.getfvalp(kFmtColHeader, forChange), convrec::menulinedef(),
                                    convrec::kLineColumns);
  if (n < 1 || n > count()) return nullptr;
  return convrec::definitionrow(mFmt.getfldcrb(n, forChange), n, convrec::menulinedef(), convrec::kLineColumns);
}

// ---------------------------------------------------------------- keys

bool menufmt::qkeyToKeyValue(const qkey& key, int32_t& value, bool slot0) {
  // A key value holds the marker and modifier bits in its upper byte and the key in its low byte,
  // where 1 to kLastFunctionKey is a function key and a higher number a character in the native
  // set. The marker goes in first, so even a value without a key is recognised as stored.
  uint32_t v = kKeyMarker;
  if (key.isshift()) v |= kKeyShift;
  if (key.isoption()) v |= kKeyOption;
  if (key.iscontrol()) v |= kKeyControl;
  if (key.flags & qkey::kVirtual) {
    const int vk = key.character;
    // Virtual key 0 is what makekey(vkNone, ...) asks for: modifiers without a key. It is
    // accepted, since storing it is how a shortcut is removed.
    if (vk == 0) {
      value = static_cast<int32_t>(v);
      return true;
    }
    if (vk < 1 || vk > kLastFunctionKey) return false;
    // Slot 0 takes no function key together with control, while the other slots do.
    if (slot0 && key.iscontrol()) return false;
    value = static_cast<int32_t>(v | static_cast<uint32_t>(vk));
    return true;
  }
  if ((key.flags & qkey::kPlatform) == 0 || key.character == 0) {
    // Modifiers alone: a key value that means no shortcut.
    value = static_cast<int32_t>(v);
    return true;
  }
  // The modifier rule applies to character keys alone; function keys have returned by now. At this
  // point v is just the upper byte, so it can be compared whole with the tables.
  bool allowed = false;
  if (slot0) {
    for (uint32_t m : kSlot0Modifiers) allowed = allowed || m == v;
  } else {
    for (uint32_t m : kOtherModifiers) allowed = allowed || m == v;
  }
  if (!allowed) return false;
  qkey up = key;
  uppc(up);
  // The stored character is in the native set, so the record does not depend on the platform's
  // character set. keyValueToQkey converts it back.
  value = static_cast<int32_t>(v | convchar(up.character, kCsetPlatform, kCsetNative));
  return true;
}

void menufmt::keyValueToQkey(int32_t value, qkey& key) {
  key = qkey{};
  const auto v = static_cast<uint32_t>(value);
  const int low = static_cast<int>(v & 0xFF);
  // Without a key in the low byte the result is the empty key, and the modifiers in the value are
  // dropped.
  if (low == 0) return;
  const uchar shift = (v & kKeyShift) ? 1 : 0, option = (v & kKeyOption) ? 1 : 0, control = (v & kKeyControl) ? 1 : 0;
  // The low byte alone decides the kind of key, by the same border that qkeyToKeyValue uses.
  if (low <= kLastFunctionKey)
    key = makekey(static_cast<vchar>(low), shift, option, control);
  else
    key = makekey(convchar(static_cast<uchar>(low), kCsetNative, kCsetPlatform), shift, option, control);
}

// Reads the old text notation, which holds modifiers, key and style in one string. "CSF5" gives
// function key 5 with shift and control. "SK<B" gives the bold style and K with shift, and control
// is added because a character key always gets it here.
void menufmt::convshortcut(const strxxx& text, qkey& key, uchar& style) {
  key = qkey{};
  style = 0;
  const std::string_view t = text.view();
  // Read from the last character back: style pairs anywhere, then the
  // key, then the modifiers before it.
  int i = static_cast<int>(t.size()) - 1;
  auto at = [&](int k) { return static_cast<uchar>(t[static_cast<size_t>(k)]); };
  // Takes a pair off the end at the current position. A pair with another letter is also consumed
  // but adds no style, so it cannot be mistaken for a key or a modifier.
  auto stylepair = [&]() {
    if (i < 1 || at(i - 1) != '<') return false;
    const uchar s = upper(at(i));
    style |= s == 'B' ? kStyleBold : s == 'I' ? kStyleItalic : s == 'U' ? kStyleUnderline : 0;
    i -= 2;
    return true;
  };
  int function = 0;
  uchar ch = 0;
  while (i >= 0 && ch == 0 && function == 0) {
    if (stylepair()) continue;
    const uchar c = at(i);
    if (c >= '0' && c <= '9') {
      // A run of digits is a function key only with an F before it: "F5" is function key 5, while
      // a plain "5" is the character key 5.
      int start = i;
      while (start > 0 && at(start - 1) >= '0' && at(start - 1) <= '9') --start;
      if (start > 0 && upper(at(start - 1)) == 'F') {
        const std::string digits(t.substr(static_cast<size_t>(start), static_cast<size_t>(i - start + 1)));
        // More than three digits count as 0 without being converted, so std::stoi cannot overflow.
        // In "KF1234" the number is passed over and K becomes the key.
        const int n = digits.size() <= 3 ? std::stoi(digits) : 0;
        i = start - 2;
        // A number out of range is passed over.
        if (n >= 1 && n <= kLastFunctionKey) function = n;
        continue;
      }
    }
    ch = c;
    --i;
  }
  // A text that is empty or holds only style pairs ends here with an empty key, but the styles
  // found are still returned. getStyle relies on this.
  if (ch == 0 && function == 0) return;
  uchar shift = 0, option = 0, control = 0;
  // What is left of the key can only be modifiers or more style pairs. Letters other than C, S and
  // A are ignored.
  while (i >= 0) {
    if (stylepair()) continue;
    const uchar c = upper(at(i));
    if (c == 'C') control = 1;
    if (c == 'S') shift = 1;
    if (c == 'A') option = 1;
    --i;
  }
  if (function > 0) {
    key = makekey(static_cast<vchar>(function), shift, option, control);
    return;
  }
  // A text that names no character set is read as native. Control is passed as 1 whether or not
  // the text has a C.
  key = makekey(convchar(upper(ch), text.cset() != 0 ? text.cset() : kCsetNative, kCsetPlatform), shift, option, 1);
  uppc(key);
}

// Names the key without its modifiers, such as "F5" or one character in the native set. An empty
// key, or a virtual key outside the function key range, leaves the text empty.
void menufmt::getKeyString(const qkey& key, strxxx& text) {
  text.clear();
  if (key.flags & qkey::kVirtual) {
    if (key.character >= 1 && key.character <= kLastFunctionKey)
      text.set(("F" + std::to_string(key.character)).c_str(), kCsetNative);
    return;
  }
  if ((key.flags & qkey::kPlatform) && key.character != 0) {
    qkey up = key;
    uppc(up);
    text.set(convchar(up.character, kCsetPlatform, kCsetNative), kCsetNative);
  }
}

void menufmt::qkeyToTextValue(const qkey& key, strxxx& text, bool slot0) {
  // The result is added to what the text already holds, so a caller who wants the shortcut alone
  // must clear the text first, as getShortCut does.
  std::string out(text.view());
  str255 name;
  auto add = [&](int32_t res) {
    rstr(res, name);
    out += name.view();
  };
  if (key.iscontrol()) add(slot0 ? kResControl0 : kResControl);
  if (key.isshift()) add(kResShift);
  if (key.isoption()) add(slot0 ? kResOption0 : kResOption);
  getKeyString(key, name);
  out += name.view();
  // The length is cut to 255, the most that a str255 can hold.
  text.set(out.c_str(), static_cast<short>(std::min<size_t>(out.size(), 255)), kCsetNative);
}

void menufmt::textValueToQkey(const strxxx& text, qkey& key, uchar shift, uchar option, uchar control) {
  // The modifiers are set before the text is looked at, so an empty text gives a key value of
  // modifiers alone, and storing that clears the shortcut.
  key = makekey(vkNone, shift, option, control);
  const std::string_view t = text.view();
  if (t.empty()) return;
  if (t.size() > 1 && (t[0] == 'F' || t[0] == 'f')) {
    const std::string digits(t.substr(1));
    // All that follows the F must be one or two digits. Otherwise only the first character of the
    // text counts, so "F" alone and "File" both mean the character key F.
    const bool number = digits.find_first_not_of("0123456789") == std::string::npos && digits.size() <= 2;
    const int n = number ? std::stoi(digits) : 0;
    if (n >= 1 && n <= kLastFunctionKey - 1) {
      key = makekey(static_cast<vchar>(n), shift, option, control);
      return;
    }
  }
  key = makekey(convchar(static_cast<uchar>(t[0]), text.cset() != 0 ? text.cset() : kCsetNative, kCsetPlatform),
                shift, option, control);
  uppc(key);
}

int32_t menufmt::slotvalue(crbtype* rec, short slot) const {
  // Slot 2 repeats slot 1 until it has been set itself, so a change to slot 1 also shows in slot 2
  // while kLineKey2Set is not 1. The row must not be null.
  if (slot == 2 && rec->getlong(convrec::kLineKey2Set) != 1) slot = 1;
  return rec->getlong(kKeyColumns[slot]);
}

qkey menufmt::getShortCut(short n, short slot) const {
  qkey key;
  if (n < 1 || n > count() || slot < 0 || slot >= kSlots) return key;
  crbtype* rec = line(n, 0);
  if (rec == nullptr) return key;
  const int32_t value = slotvalue(rec, slot);
  // A marked value settles the matter even if it holds no key, so a shortcut that was removed does
  // not come back from the old text. Only an unmarked value falls through to that text, which then
  // answers for every slot.
  if (haskeyvalue(value)) {
    keyValueToQkey(value, key);
    return key;
  }
  fldval old;
  rec->getfval(convrec::kLineShortcut, kCharacter, 0, old);
  str255 text;
  if (!old.isnull()) old.getchar(text, 0);
  uchar style = 0;
  convshortcut(text, key, style);
  return key;
}

void menufmt::getShortCut(short n, strxxx& text, short slot) const {
  text.clear();
  const qkey key = getShortCut(n, slot);
  if (key.character == 0) return;
  qkeyToTextValue(key, text, slot == 0);
}

bool menufmt::setShortCut(short n, const qkey& key, short slot) {
  if (n < 1 || n > count() || slot < 0 || slot >= kSlots) return false;
  int32_t value = 0;
  // The key is converted before the row is opened for change, so a key that the slot refuses
  // leaves the line untouched.
  if (!qkeyToKeyValue(key, value, slot == 0)) return false;
  crbtype* rec = line(n, 1);
  if (rec == nullptr) return false;
  rec->setlong(kKeyColumns[slot], value);
  // From here on slot 2 answers with its own value and no longer follows slot 1.
  if (slot == 2) rec->setlong(convrec::kLineKey2Set, 1);
  mFmt.setalt(kFmtColFields);
  return true;
}

bool menufmt::setShortCut(short n, const strxxx& given, short slot) {
  std::string t(given.view());
  uchar shift = 0, option = 0, control = 0;
  str255 name;
  // The modifier names of both slot groups are looked for whatever slot is given, so a text
  // written for one slot can be stored in another. The first occurrence of each name is cut out,
  // and what remains is read as the key.
  for (int32_t res : {kResOption0, kResControl0, kResOption, kResControl, kResShift}) {
    rstr(res, name);
    const std::string_view want = name.view();
    // An empty name is skipped, because searching for an empty string would succeed at position 0
    // and switch the modifier on.
    const size_t at = want.empty() ? std::string::npos : t.find(want);
    if (at == std::string::npos) continue;
    t.erase(at, want.size());
    if (res == kResOption0 || res == kResOption) option = 1;
    if (res == kResControl0 || res == kResControl) control = 1;
    if (res == kResShift) shift = 1;
  }
  qkey key;
  textValueToQkey(str255(t.c_str(), kCsetNative), key, shift, option, control);
  return setShortCut(n, key, slot);
}

// A shortcut is possible only on a line that exists, opens no cascade and has a text calculation.
bool menufmt::canAssignShortcut(short n) const {
  if (n < 1 || n > count() || hascascade(n)) return false;
  crbtype* rec = line(n, 0);
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t len = 0;
  hptrlock lock;
  return rec != nullptr && calcofcolumn(rec, convrec::kLineText, kind, tokens, len, lock);
}

// ---------------------------------------------------------------- other properties

uchar menufmt::getStyle(short n) const {
  crbtype* rec = n >= 1 ? line(n, 0) : nullptr;
  if (rec == nullptr) return 0;
  const int32_t own = rec->getlong(convrec::kLineStyle);
  // The column has three states: 0 was never set and falls back to the style pairs in the old
  // shortcut text, kNoStyle is plain by choice, and any other value is the style.
  if (own == kNoStyle) return 0;
  if (own != 0) return static_cast<uchar>(own);
  fldval old;
  rec->getfval(convrec::kLineShortcut, kCharacter, 0, old);
  str255 text;
  if (!old.isnull()) old.getchar(text, 0);
  qkey key;
  uchar style = 0;
  convshortcut(text, key, style);
  return style;
}

void menufmt::setStyle(short n, uchar style) {
  crbtype* rec = n >= 1 ? line(n, 1) : nullptr;
  if (rec == nullptr) return;
  // Plain is stored as kNoStyle, since a stored 0 would let getStyle bring back a style from the
  // old shortcut text.
  rec->setlong(convrec::kLineStyle, style == 0 ? kNoStyle : style);
  mFmt.setalt(kFmtColFields);
}

int32_t menufmt::geticonid(short n) const {
  crbtype* rec = n >= 1 ? line(n, 0) : nullptr;
  return rec != nullptr ? rec->getlong(convrec::kLineIcon) & kIconMask : 0;
}

void menufmt::seticonid(short n, int32_t icon) {
  crbtype* rec = n >= 1 ? line(n, 1) : nullptr;
  if (rec == nullptr) return;
  rec->setlong(convrec::kLineIcon, icon & kIconMask);
  mFmt.setalt(kFmtColFields);
}

int32_t menufmt::getaccess(short n) const {
  crbtype* rec = line(n, 0);
  return rec != nullptr ? rec->getlong(convrec::kLineAccess) : 0;
}

void menufmt::setaccess(short n, int32_t mask) {
  crbtype* rec = line(n, 1);
  if (rec == nullptr) return;
  rec->setlong(convrec::kLineAccess, mask);
  // The header and the lines are in different columns of the record, so the one that was written
  // must be marked as changed.
  mFmt.setalt(n == 0 ? kFmtColHeader : kFmtColFields);
}

bool menufmt::hascascade(short n) const {
  crbtype* rec = n >= 1 ? line(n, 0) : nullptr;
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t len = 0;
  hptrlock lock;
  return rec != nullptr && calcofcolumn(rec, convrec::kLineCascade, kind, tokens, len, lock);
}

void menufmt::copyline(short to, appfmt& src, const fmtref& srccls, short from) {
  menufmt in(src, srccls);
  // A line's row may be made anew as it is read (a row of an older layout
  // grows to the current one): the source row is read again after every
  // step that reads another, never kept.
  if (line(to, 0) == nullptr || in.line(from, 0) == nullptr) return;
  str255 name;
  src.getfldname(from, name);
  const int32_t enabled = in.line(from, 0)->getlong(convrec::kLineEnabled);
  const int32_t checked = in.line(from, 0)->getlong(convrec::kLineChecked);
  int32_t keys[kSlots];
  // slotvalue settles what slot 2 repeats. If the source's slot 2 follows slot 1, the copy gets
  // slot 1's key as slot 2's own, which is why kLineKey2Set can be written as 1 below.
  for (short k = 0; k < kSlots; ++k) keys[k] = in.slotvalue(in.line(from, 0), k);
  const int32_t style = in.line(from, 0)->getlong(convrec::kLineStyle);
  const int32_t access = in.line(from, 0)->getlong(convrec::kLineAccess);
  const int32_t help = in.line(from, 0)->getlong(convrec::kLineHelpId);
  const int32_t icon = in.line(from, 0)->getlong(convrec::kLineIcon);
  fldval old;
  in.line(from, 0)->getfval(convrec::kLineShortcut, kCharacter, 0, old);
  fldval info;
  src.getuserinfo(from, info);
  constexpr short kCalcs[] = {convrec::kLineText, convrec::kLineCascade, convrec::kLineHelp};
  fldval texts[3];
  // Calculations travel as text: they are read with the source class and built again with this
  // class, because the two may be different classes.
  for (size_t k = 0; k < 3; ++k) getcalctext(in.line(from, 0), kCalcs[k], srccls, texts[k]);
  mFmt.setfldname(to, name);
  crbtype* d = line(to, 1);
  d->setlong(convrec::kLineEnabled, enabled);
  d->setlong(convrec::kLineChecked, checked);
  // Slot 1 before slot 0 and 2, so that slot 2 is marked set after slot 1
  // holds its key.
  d->setlong(convrec::kLineKey1, keys[1]);
  d->setlong(convrec::kLineKey0, keys[0]);
  d->setlong(convrec::kLineKey2, keys[2]);
  d->setlong(convrec::kLineKey2Set, 1);
  d->setlong(convrec::kLineStyle, style);
  d->setlong(convrec::kLineAccess, access);
  d->setlong(convrec::kLineHelpId, help);
  d->setlong(convrec::kLineIcon, icon);
  if (!old.isnull()) d->putfval(convrec::kLineShortcut, old);
  mFmt.setuserinfo(to, info);
  for (size_t k = 0; k < 3; ++k) {
    // The row is fetched anew for each calculation. The column is emptied first, so an empty
    // source text leaves no old calculation in the target line.
    d = line(to, 1);
    fldval none;
    d->putfval(kCalcs[k], none);
    str255 t;
    texts[k].getchar(t, 0);
    if (!t.empty()) putcalctext(line(to, 1), kCalcs[k], mCls, texts[k]);
  }
  mFmt.setalt(kFmtColFields);
}

// ---------------------------------------------------------------- notation

bool menufmt::ownattrib(short a) {
  switch (a) {
    case kAttMenuIconId: case kAttIcon: case kAttTextStyle: case kAttCascade: case kAttAccess: case kAttKey:
    case kAttModifiers: case kAttHelpText: case kAttHelpId: case kAttSlot0: case kAttSlot1: case kAttSlot2:
      return true;
    default:
      return false;
  }
}

// The return value says whether the question belongs here, not whether it succeeded. Success of an
// assignment is in result (1 or 0) and in changed, which callers use to decide on saving.
// Questions that return false are left for others to answer.
bool menufmt::lineattrib(tqitemref* item, short n, short a, short b, valpasstype& vp, fldval& result, bool& changed) {
  changed = false;
  if (!ownattrib(a)) return false;
  const bool key = a == kAttKey || a == kAttModifiers || slotattribute(a) >= 0;
  if (b == kOpHelpQuery && a == kAttHelpText) {
    result.setlong(0);
    return true;
  }
  if (b == kOpCanAssign) {
    // Only the key, modifier and slot attributes depend on the line; the other attributes here can
    // be assigned on any line.
    result.setlong(key ? (canAssignShortcut(n) ? 1 : 0) : 1);
    return true;
  }
  if (b != kOpGet && b != kOpAssign) return false;
  crbtype* rec = n >= 1 ? line(n, 0) : nullptr;
  // A line that does not exist is still answered: empty text for reads of the text attributes, 0
  // for other reads and for assignments.
  if (rec == nullptr) {
    if (b == kOpGet && (a == kAttCascade || a == kAttHelpText || a == kAttAccess))
      result.setchar(str255(), 0);
    else
      result.setlong(0);
    return true;
  }
  if (b == kOpGet) {
    const qkey k0 = getShortCut(n, 0);
    switch (a) {
      case kAttMenuIconId: case kAttIcon: result.setlong(geticonid(n)); break;
      case kAttTextStyle: result.setlong(getStyle(n)); break;
      case kAttCascade: getcalctext(rec, convrec::kLineCascade, mCls, result); break;
      case kAttHelpText: getcalctext(line(n, 0), convrec::kLineHelp, mCls, result); break;
      case kAttAccess: accessdigits(getaccess(n), result); break;
      case kAttHelpId: result.setlong(line(n, 0)->getlong(convrec::kLineHelpId)); break;
      case kAttKey: {
        str255 name;
        getKeyString(k0, name);
        result.setchar(name, 0);
        break;
      }
      case kAttModifiers:
        result.setlong((k0.iscontrol() ? kNoteControl : 0) | (k0.isshift() ? kNoteShift : 0) |
                       (k0.isoption() ? kNoteOption : 0));
        break;
      default: {
        const short slot = slotattribute(a);
        const qkey k = getShortCut(n, slot);
        // The inspector gets the shortcut as readable text, other callers a number with the key in
        // the low byte and the modifier bits above it. Assignment below follows the same split.
        if (vp.frominspector) {
          str255 text;
          getShortCut(n, text, slot);
          result.setchar(text, 0);
          break;
        }
        int32_t number = 0;
        if (k.flags & qkey::kVirtual) number = k.character;
        else if (k.character != 0) number = convchar(k.character, kCsetPlatform, kCsetNative);
        // Modifiers are added only to a real key, so 0 clearly means that there is no shortcut.
        if (number != 0)
          number |= (k.iscontrol() ? kNoteControl : 0) | (k.isshift() ? kNoteShift : 0) | (k.isoption() ? kNoteOption : 0);
        result.setlong(number);
        break;
      }
    }
    return true;
  }
  fldval v;
  if (item == nullptr || !item->getparmval(1, vp, v)) {
    result.setlong(0);
    return true;
  }
  bool done = true;
  switch (a) {
    case kAttMenuIconId: case kAttIcon: seticonid(n, static_cast<int32_t>(v.getlong())); break;
    case kAttTextStyle: setStyle(n, static_cast<uchar>(v.getlong() & 0xFF)); break;
    case kAttCascade: {
      str255 t;
      v.getchar(t, 0);
      fldval none;
      // The old cascade is removed first, so assigning an empty text means no cascade and counts
      // as done.
      line(n, 1)->putfval(convrec::kLineCascade, none);
      done = t.empty() || putcalctext(line(n, 1), convrec::kLineCascade, mCls, v);
      mFmt.setalt(kFmtColFields);
      break;
    }
    case kAttHelpText:
      done = putcalctext(line(n, 1), convrec::kLineHelp, mCls, v);
      mFmt.setalt(kFmtColFields);
      break;
    case kAttAccess: {
      str255 t;
      if (!v.isnull()) v.getchar(t, 0);
      setaccess(n, accessmask(t));
      break;
    }
    case kAttHelpId:
      line(n, 1)->setlong(convrec::kLineHelpId, static_cast<int32_t>(v.getlong()));
      mFmt.setalt(kFmtColFields);
      break;
    case kAttKey: {
      // The key named, with the modifiers slot 0 has now, into every slot.
      const qkey k0 = getShortCut(n, 0);
      str255 t;
      v.getchar(t, 0);
      qkey k;
      // If slot 0 has no key yet, control is switched on: assigning "K" to a line without a
      // shortcut asks for control and K.
      textValueToQkey(t, k, k0.isshift(), k0.isoption(), k0.iscontrol() || k0.character == 0);
      done = false;
      // setShortCut stands before the || so that it runs for every slot; the other way round, the
      // loop would store nothing after the first success. The assignment succeeds if at least one
      // slot accepts the key.
      for (short s = 0; s < kSlots; ++s) done = setShortCut(n, k, s) || done;
      break;
    }
    case kAttModifiers: {
      qkey k = getShortCut(n, 0);
      const auto m = static_cast<int32_t>(v.getlong());
      // Only the three modifier bits are replaced. The other flags stay, as they say whether the
      // key is virtual or a character.
      k.flags = static_cast<uint16_t>(k.flags & ~(qkey::kShift | qkey::kOption | qkey::kControl));
      if (m & kNoteControl) k.flags |= qkey::kControl;
      if (m & kNoteShift) k.flags |= qkey::kShift;
      if (m & kNoteOption) k.flags |= qkey::kOption;
      done = false;
      for (short s = 0; s < kSlots; ++s) done = setShortCut(n, k, s) || done;
      break;
    }
    default: {
      const short slot = slotattribute(a);
      if (vp.frominspector) {
        // Slot 2 keeps what it reads now before the text is stored.
        crbtype* r = line(n, 1);
        // A slot 2 that still follows slot 1 would otherwise change along with it when the text is
        // stored in slot 1.
        r->setlong(convrec::kLineKey2, slotvalue(r, 2));
        r->setlong(convrec::kLineKey2Set, 1);
        str255 t;
        v.getchar(t, 0);
        done = setShortCut(n, t, slot);
        break;
      }
      const auto number = static_cast<int32_t>(v.getlong());
      const int low = number & 0xFF;
      const uchar shift = (number & kNoteShift) ? 1 : 0, option = (number & kNoteOption) ? 1 : 0,
                  control = (number & kNoteControl) ? 1 : 0;
      qkey k;
      // A low byte of 0 stores modifiers without a key, which removes the shortcut from this slot.
      if (low == 0)
        k = makekey(vkNone, shift, option, control);
      else if (low <= kLastFunctionKey - 1)
        k = makekey(static_cast<vchar>(low), shift, option, control);
      else
        k = makekey(convchar(static_cast<uchar>(low), kCsetNative, kCsetPlatform), shift, option, control);
      done = setShortCut(n, k, slot);
      break;
    }
  }
  changed = done;
  result.setlong(done ? 1 : 0);
  return true;
}

bool menufmt::headattrib(tqitemref* item, short a, short b, valpasstype& vp, fldval& result, bool& changed) {
  changed = false;
  // This list also decides the last branches below: once the other four attributes are ruled out,
  // only the help id is left.
  if (a != kAttAccess && a != kAttHelpText && a != kAttHelpId && a != kAttTitle && a != kAttEnabled) return false;
  if (b == kOpHelpQuery && a == kAttHelpText) {
    result.setlong(0);
    return true;
  }
  if (b == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  if (b != kOpGet && b != kOpAssign) return false;
  crbtype* head = line(0, b == kOpAssign);
  if (head == nullptr) return false;
  if (b == kOpGet) {
    if (a == kAttAccess) accessdigits(head->getlong(convrec::kLineAccess), result);
    else if (a == kAttTitle) getcalctext(head, convrec::kLineText, mCls, result);
    else if (a == kAttEnabled) result.setlong(head->getlong(convrec::kLineEnabled) != 0 ? 1 : 0);
    else if (a == kAttHelpText) getcalctext(head, convrec::kLineHelp, mCls, result);
    else result.setlong(head->getlong(convrec::kLineHelpId));
    return true;
  }
  fldval v;
  bool done = item != nullptr && item->getparmval(1, vp, v);
  // The row is fetched again after the parameter has been read, so that the writes below do not
  // use a pointer taken before that step.
  head = line(0, 1);
  if (done && a == kAttAccess) {
    str255 t;
    if (!v.isnull()) v.getchar(t, 0);
    head->setlong(convrec::kLineAccess, accessmask(t));
  } else if (done && a == kAttHelpText) {
    done = putcalctext(head, convrec::kLineHelp, mCls, v);
  } else if (done && a == kAttTitle) {
    done = putcalctext(head, convrec::kLineText, mCls, v);
  } else if (done && a == kAttEnabled) {
    head->setlong(convrec::kLineEnabled, v.getlong() != 0 ? 1 : 0);
  } else if (done) {
    head->setlong(convrec::kLineHelpId, static_cast<int32_t>(v.getlong()));
  }
  // The header is marked as changed only when a value was stored.
  if (done) mFmt.setalt(kFmtColHeader);
  changed = done;
  result.setlong(done ? 1 : 0);
  return true;
}

namespace {

// A menu class of a library, held while the class item asks its head.
class heldmenuclass : public heldfmt {
 public:
  // Fixes the record type to menu classes. The outcome of opening the class comes back through
  // error, which must be tested before the object is used.
  heldmenuclass(const fmtref& cls, short* error) : heldfmt(cls, kFmtMenu, error) {}
};

// The class item's questions of a menu class's head: an assignment is
// saved at once, and one the library cannot keep answers 0.
bool answermenuhead(const fmtref& cls, short a, short b, short c, valpasstype& vp, fldval& result) {
  if (c != 0) return false;
  short err = 0;
  heldmenuclass fmt(cls, &err);
  if (err != 0) return false;
  bool changed = false;
  if (!menufmt(fmt, cls).headattrib(vp.item, a, b, vp, result, changed)) return false;
  // Reads leave changed false, so only a successful assignment saves the class and asks for the
  // redraw.
  if (changed) {
    if (fmt.save(1) != 0) result.setlong(0);
    fmtref(cls).redrawmods(1);
  }
  return true;
}

// The comma expression exists for its side effect: the answer is registered while static objects
// are initialised, and no one needs to call an install function.
const bool gInstalled = (setheadattribanswer(kFmtMenu, &answermenuhead), true);

}  // namespace
