// The property inspector's value lists: colours, patterns and line styles,
// and the pop-up that picks one.

#include "ide/proppickers.h"

#include "ide/proppopups.h"
#include "ide/idedialog.h"

#include <cstdlib>
#include <iterator>
#include <algorithm>
#include <utility>

#include "core/text/strxxx.h"
#include "core/util/keys.h"
#include "core/util/palette.h"
#include "core/util/resources.h"
#include "ide/propinsp.h"
#include "core/value/fldval.h"
#include "ide/proptable.h"
#include "library/dformtab.h"
#include "library/fmttables.h"
#include "fields/tqfselarray.h"
#include "platform/gdihelpers.h"
#include "platform/textdraw.h"
#include "platform/wndtheme.h"

namespace {

// The standard colours with their names (resource 15170 on) and RGB with
// red in bits 0 to 7.
constexpr int32_t kResColourNames = 15170;
// The index ties a colour to its name: entry i is named by resource kResColourNames + i. Entry 2,
// 0x0000FF, is red because red is the low byte, and its name is resource 15172. The 16 entries use
// 15170 to 15185 and 15186 is already the text for no colour, so a seventeenth entry would show
// that text as its name.
constexpr uint32_t kStandardColours[] = {
    0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x000080, 0x008000, 0x800000, 0x808000, 0x800080, 0x008080, 0x808080, 0xC0C0C0,
};
constexpr int32_t kResNoColour = 15186, kResPattern = 15187, kResLineStyle = 15188;
constexpr int32_t kPatterns = 16, kLineStyles = 16;
// A number with this bit set is not read as RGB. kColourNone has the bit too, so code that treats
// no colour specially must test for it before testing the bit.
constexpr uint32_t kSystemBit = 0x80000000u;
// The superclass of a class and its name.
constexpr short kSuperclassLines[] = {161, 883};
// A swatch's frame, and the black and white patterns and lines are
// drawn in.
constexpr uint32_t kSwatchFrame = 0x606060, kBlackLine = 0x000000, kWhiteSwatch = 0xFFFFFF;

// The constants that name a cursor's kind, by the standard cursor number
// of its high byte (0: none); a number past the table or without a
// constant is named by the icon constant. Kind 0 is the icon constant, or
// no cursor when the id is 0 too.
constexpr int16_t kConstCursorIcon = 365, kConstCursorNone = 366;
// Indexed by the high byte, 0 to 27. Entries 23 to 26 are 0 and keep the place of the last one, so
// 27 still reaches 389; removing them would shift it.
constexpr int16_t kCursorConstants[] = {365, 370, 372, 371, 373, 368, 383, 384, 385, 386, 387, 377, 378, 376,
                                        388, 379, 380, 375, 374, 382, 381, 369, 367, 0,   0,   0,   0,   389};
constexpr uint32_t kCursorIdMask = 0xFFFFFF;
constexpr int kCursorKindShift = 24;

// Only the first $ of the resource text is replaced by the number; a text without one comes back
// unchanged.
std::string numbered(int32_t n, int32_t value) {
  std::string t = idedialog::text(n);
  const size_t dollar = t.find('$');
  if (dollar != std::string::npos) t.replace(dollar, 1, std::to_string(value));
  return t;
}

}  // namespace

std::vector<std::pair<std::string, int32_t>> formatchoices(tqappfile* library, short attribute, int32_t mode) {
  std::vector<std::pair<std::string, int32_t>> out;
  if (library == nullptr) return out;
  // The library's working copies, read when it opened.
  if (attribute == kAnumFormat && mode == kFormatModeDate) {
    // The value paired with a text is the entry's own number, not its place in the list. With only
    // entries 1 and 3 filled, the choices carry 1 and 3, so leaving out empty entries does not
    // renumber the rest.
    for (int32_t n = 1; n <= kDformMax; ++n) {
      str255 text;
      getdformval(library, n, text, true, false);
      if (!text.empty()) out.emplace_back(idedialog::platform(text), n);
    }
    return out;
  }
  // The tables by their kinds: number 1, boolean 2, text 3, masks 4.
  short kind = 0;
  // The input mask is tested before any mode, so its table is chosen whatever mode is passed in.
  if (attribute == kAnumInputMask) kind = 4;
  else if (attribute == kAnumFormat && mode == kFormatModeNumber) kind = 1;
  else if (attribute == kAnumFormat && mode == kFormatModeBoolean) kind = 2;
  else if (attribute == kAnumFormat && mode == kFormatModeCharacter) kind = 3;
  if (kind == 0) return out;
  for (short n = 1; n <= kFormTableEntries; ++n) {
    str255 text;
    gettablestr(library, kind, n, text);
    if (!text.empty()) out.emplace_back(idedialog::platform(text), n);
  }
  return out;
}

std::string propertytitle(short attribute) {
  constexpr int32_t kAttributeNames = 26000;
  std::string title = idedialog::text(kAttributeNames + attribute);
  if (const size_t colon = title.find(':'); colon != std::string::npos) title.erase(colon);
  return title;
}

// The pairs are built afresh on each call, and the second member is the number the line stores.
// Kinds without a case of their own go through the constants test in the default branch, and the
// list stays empty when that test fails.
std::vector<std::pair<std::string, int32_t>> choicesfor(const propDisplayEntry& line) {
  std::vector<std::pair<std::string, int32_t>> out;
  switch (line.kind) {
    case kPropKindColour:
      out.emplace_back(idedialog::text(kResNoColour), kColourNone);
      for (size_t i = 0; i < std::size(kStandardColours); ++i)
        out.emplace_back(idedialog::text(kResColourNames + static_cast<int32_t>(i)), static_cast<int32_t>(kStandardColours[i]));
      break;
    case kPropKindPattern:
      for (int32_t p = 0; p < kPatterns; ++p) out.emplace_back(numbered(kResPattern, p), p);
      break;
    case kPropKindLineStyle:
      // Styles start at 1 while patterns start at 0, so the loop includes kLineStyles itself.
      for (int32_t s = 1; s <= kLineStyles; ++s) out.emplace_back(numbered(kResLineStyle, s), s);
      break;
    default: {
      // A property whose values are constants offers its range's constants
      // (the superclass lines pick classes instead, a boolean is turned).
      int16_t first = 0, last = 0;
      // The order matters: gEnumRange fills first and last, and first is looked at only after it
      // has succeeded. A range that starts at 0 or below gives no choices.
      if ((line.kind == Properties::kOpCharacter || line.kind == Properties::kOpConstants) && line.anum > 0 &&
          !picksclass(line.anum) &&
          line.type != kBoolean && gEnumRange(line.anum, first, last) && first > 0)
        out = constantchoices(first, last);
      break;
    }
  }
  return out;
}

bool picksclass(short attribute) { return gGetPropPicker(attribute) == gATTNUM_anumSuperclass; }

bool picksstatements(short attribute) {
  return picksclass(attribute) &&
         std::find(std::begin(kSuperclassLines), std::end(kSuperclassLines), attribute) == std::end(kSuperclassLines);
}

// Both ends are included, and numbers without a name are skipped. The value of a pair is what
// getlong reads back from the constant for this range, which need not be the constant's number n.
std::vector<std::pair<std::string, int32_t>> constantchoices(int16_t first, int16_t last) {
  std::vector<std::pair<std::string, int32_t>> out;
  for (int16_t n = first; n <= last; ++n) {
    str255 name;
    fldval::getpreconst(n, name);
    if (name.empty()) continue;
    fldval v;
    v.setconstant(n);
    uchar ok = 0;
    out.emplace_back(idedialog::platform(name), v.getlong(first, last, &ok));
  }
  return out;
}

std::string choicetext(const propDisplayEntry& line) { return choicetext(line, choicesfor(line)); }

// The value must be a decimal number to its very end before it is looked up: "12" is searched for
// among the choices, "12a" is shown as typed. If two choices share a number, the first one's text
// is shown. Colour lines return early, so their value is never swapped for a choice's name here.
std::string choicetext(const propDisplayEntry& line, const std::vector<std::pair<std::string, int32_t>>& choices) {
  if (line.value.empty() || line.kind == kPropKindColour) return line.value;
  char* end = nullptr;
  const long number = std::strtol(line.value.c_str(), &end, 10);
  if (end == nullptr || *end != 0) return line.value;
  for (const auto& [text, value] : choices)
    if (value == number) return text;
  return line.value;
}

// Swaps the red and blue bytes and leaves green in place: 0xC08040 becomes 0x4080C0.
uint32_t colourrgb(int32_t colour) {
  const auto c = static_cast<uint32_t>(colour);
  if (c & kSystemBit) return 0xFFFFFF;  // the system's colour: the window's own
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// The tests run from special to general. No colour comes first because it also has the system bit,
// then exact matches with the standard colours, then system constants.
std::string sGetColorText(int32_t colour) {
  if (colour == kColourNone) return idedialog::text(kResNoColour);
  for (size_t i = 0; i < std::size(kStandardColours); ++i)
    if (static_cast<uint32_t>(colour) == kStandardColours[i]) return idedialog::text(kResColourNames + static_cast<int32_t>(i));
  const auto c = static_cast<uint32_t>(colour);
  if (str255 name; (c & kSystemBit) && getColorConstName(name, c)) return idedialog::platform(name);
  // A system colour without a constant name is written as a signed decimal, so 0x80000001 shows as
  // -2147483647.
  if (c & kSystemBit) return std::to_string(colour);
  // Red is taken from the low byte first: 0xC08040 gives "64,128,192".
  return std::to_string(c & 0xFF) + "," + std::to_string((c >> 8) & 0xFF) + "," + std::to_string((c >> 16) & 0xFF);
}

bool getColorConstName(str255& text, uint32_t colour) {
  // The constants of the colours and of the system colours.
  constexpr uint32_t kFirstNamedColour = 0x8000001E, kLastNamedColour = 0x8000002D;
  constexpr short kColourConstants[] = {430, 446}, kSystemConstants[] = {740, 773};
  const short* range = colour >= kFirstNamedColour && colour <= kLastNamedColour ? kColourConstants : kSystemConstants;
  // Emptied before the search, so the early return below leaves no old text with the caller.
  text = str255();
  short n = 0;
  if (!fldval::ctopreconst(range[0], range[1], static_cast<int32_t>(colour), n)) return false;
  str255 name;
  fldval::getpreconst(n, name);
  std::string t = idedialog::platform(name);
  // The part up to the tilde goes first, then everything from the first colon left: "a~b:c" gives
  // "b". Cutting at the colon first would lose the name if a colon stood before the tilde.
  if (const size_t tilde = t.find('~'); tilde != std::string::npos) t.erase(0, tilde + 1);
  if (const size_t colon = t.find(':'); colon != std::string::npos) t.erase(colon);
  text = str255(t.c_str(), kCsetPlatform);
  return !t.empty();
}

std::string cursortext(int32_t cursor) {
  // Made unsigned so that the shift gives a kind of 0 to 255 even for a negative cursor number.
  // For example 0x03000005 has kind 3 and id 5, which selects constant 371 and ends the text with
  // " 5".
  const auto bits = static_cast<uint32_t>(cursor);
  const uint32_t id = bits & kCursorIdMask, kind = bits >> kCursorKindShift;
  int16_t constant = kind < std::size(kCursorConstants) ? kCursorConstants[kind] : 0;
  if (constant == 0) constant = kConstCursorIcon;
  // Must follow the table lookup, since entry 0 has already chosen the icon constant. The id is
  // still appended, so no cursor ends in " 0".
  if (kind == 0 && id == 0) constant = kConstCursorNone;
  str255 name;
  fldval::getpreconst(constant, name);
  std::string text = idedialog::platform(name);
  if (const size_t colon = text.find(':'); colon != std::string::npos) text.erase(colon);
  return text + " " + std::to_string(id);
}

bool languageline(short attribute) { return attribute == kAnumLanguage || attribute == kAnumNextLanguage; }

// Adding n before subtracting 1 keeps the unsigned index from going below zero: with three
// languages, back from 0 is (0 + 3 - 1) % 3 = 2, and forward from 2 is 0. An empty list returns
// before the modulo, as nothing is found in it.
std::string steplanguage(const std::vector<std::string>& languages, const std::string& current, bool forward) {
  const auto at = std::find(languages.begin(), languages.end(), current);
  if (at == languages.end()) return {};
  const size_t i = static_cast<size_t>(at - languages.begin()), n = languages.size();
  return languages[forward ? (i + 1) % n : (i + n - 1) % n];
}

// These four kinds are the ones kPainters has a painter for; a kind added to one belongs in the
// other, or gPaintProperty answers false for a kind reported as painted.
bool paintedkind(int16_t kind) {
  return kind == kPropKindColour || kind == kPropKindPattern || kind == kPropKindLineStyle || kind == kPropKindIcon;
}

namespace {

// Both diagonals of a cell, for no colour and no pattern.
void crosscell(HDCstruct* dc, const qrect& inner) {
  theme::line(dc, inner.left, inner.top, inner.right, inner.bottom, kBlackLine);
  theme::line(dc, inner.left, inner.bottom, inner.right, inner.top, kBlackLine);
}

// The members are given in the order top, left, bottom, right. One pixel is taken off each side to
// leave room for the frame.
qrect innercell(const qrect& r) { return qrect{r.top + 1, r.left + 1, r.bottom - 1, r.right - 1}; }

}  // namespace

// The fill covers the whole of r, so the frame has to be drawn last or it would be painted over;
// the other cell painters keep the same order.
void sPaintColorCell(HDCstruct* dc, const qrect& r, int32_t colour) {
  if (colour != kColourNone) {
    theme::fill(dc, r, colourrgb(colour));
  } else {
    theme::fill(dc, r, kWhiteSwatch);
    crosscell(dc, innercell(r));
  }
  theme::frame(dc, r, kSwatchFrame);
}

// No pattern is tested on the raw value, before clamping. Other values are forced into 0 to 15, so
// 20 is drawn as pattern 15 and -3 as pattern 0.
void sPaintPatternCell(HDCstruct* dc, const qrect& r, int32_t pattern) {
  const qrect inner = innercell(r);
  theme::fill(dc, r, kWhiteSwatch);
  if (pattern == tqfPatternTable::kNoPattern)
    crosscell(dc, inner);
  else
    GDIfillPattern(dc, inner, static_cast<uint16_t>(std::clamp<int32_t>(pattern, 0, kPatterns - 1)), kBlackLine,
                   kWhiteSwatch);
  theme::frame(dc, r, kSwatchFrame);
}

// A style outside 1 to 16 is not clamped as a pattern is; it leaves an empty framed swatch.
void sPaintLineStyleCell(HDCstruct* dc, const qrect& r, int32_t style) {
  theme::fill(dc, r, kWhiteSwatch);
  // The table's styles count from 0, the values from 1.
  if (style >= 1 && style <= kLineStyles)
    tqfLineTable::drawlinestyle(dc, innercell(r), style - 1, idedialog::textspec(), false, kBlackLine);
  theme::frame(dc, r, kSwatchFrame);
}

void sPaintIconID(HDCstruct* dc, const qrect& r, int32_t id) {
  theme::fill(dc, r, kWhiteSwatch);
  if (id != 0) GDIdrawManagedIcon(dc, id, innercell(r), 0, false, kJstCentre, kJstCentre, nullptr);
  theme::frame(dc, r, kSwatchFrame);
}

bool gPaintProperty(int16_t kind, HDCstruct* dc, const qrect& r, int32_t value) {
  using painter = void (*)(HDCstruct*, const qrect&, int32_t);
  static constexpr std::pair<int16_t, painter> kPainters[] = {
      {kPropKindColour, sPaintColorCell},
      {kPropKindPattern, sPaintPatternCell},
      {kPropKindLineStyle, sPaintLineStyleCell},
      {kPropKindIcon, sPaintIconID},
  };
  for (const auto& [k, paint] : kPainters)
    if (k == kind) {
      paint(dc, r, value);
      return true;
    }
  return false;
}

namespace {
// Stays null until a paster is installed, so whoever fetches it must be ready for null.
picturepaster gPicturePaster = nullptr;
}  // namespace

// The returned paster lets a caller put the earlier one back later; passing null uninstalls the
// current one.
picturepaster setpicturepaster(picturepaster paster) {
  const picturepaster before = gPicturePaster;
  gPicturePaster = paster;
  return before;
}

picturepaster picturefilepaster() { return gPicturePaster; }
