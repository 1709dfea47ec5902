// The data type and subtype picker lines, their texts, and the mapping of
// a field's type information onto them and back.

#include "ide/datatypes.h"

#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "fields/richtext.h"
#include "fields/tqfdroplist.h"
#include "ide/tqffmtref.h"
#include "platform/gdi.h"
#include "platform/textdraw.h"

namespace datatypes {

namespace {

// The text naming the type of each picker line.
constexpr int32_t kTypeTexts[kTypeLines] = {3010, 3015, 3011, 3012, 3027, 3014, 3024,
                                            3026, 3033, 3035, 3025, 3029, 3036, 3028};
// The type of each picker line (national and row by subtype).
constexpr ffttype kLineTypes[kTypeLines] = {kCharacter, kCharacter, kNumber, kBoolean, kDate, kSequence, kPicture,
                                            kList, kList, kObject, kBinary, kItemref, fftObjectReference,
                                            kFieldreference};
// The first number subtype text, then one per line.
constexpr int32_t kNumberTexts = 3219;
constexpr int32_t kDateTexts = 3240;
// Number lines 6 to 12 are 0 to 6 decimal places; 13 to 16 the floating
// codes.
constexpr int16_t kFloatCodes[] = {8, 10, 12, 14};
// Indexed by picker line minus 1, and matched against the low three bits of a subtype. The value 4
// is absent because getdatefromsubtype uses it to mark a library format.
constexpr int16_t kDateSubtypes[kDateLines] = {0, 1, 2, 6};
constexpr int16_t kIntegerBit = 32, kUnsetSubtype = 254, kDefaultFloat = 24;
constexpr int32_t kIconSeparated = 1652, kIconClass = 1712;

}  // namespace

// National and row have no type of their own here: the subtype tells them from character and list.
// A type without a case, fftNone included, falls to the binary line.
short typeline(const finfotype& info) {
  switch (info.type) {
    case kCharacter: return info.subtype == kNatchar ? kLineNational : kLineCharacter;
    case kNumber: case kInteger: return kLineNumber;
    case kBoolean: return kLineBoolean;
    case kDate: return kLineDate;
    case kSequence: return kLineSequence;
    case kPicture: return kLinePicture;
    case kList: return info.subtype == 1 ? kLineRow : kLineList;
    case kObject: return kLineObject;
    case kItemref: return kLineItemRef;
    case fftObjectReference: return kLineObjectRef;
    case kFieldreference: return kLineFieldRef;
    default: return kLineBinary;
  }
}

short subtypeline(const finfotype& info) {
  if (info.subtype == kUnsetSubtype) return info.type == kDate ? 1 : 0;
  if (info.type == kInteger) return (info.subtype & kIntegerBit) ? 1 : 2;
  if (info.type == kNumber) {
    if (info.subtype & kIntegerBit) return (info.subtype & ~kIntegerBit) == 2 ? 4 : 3;
    if (info.subtype >= 0 && info.subtype <= 6) return static_cast<short>(6 + info.subtype);
    for (short k = 0; k < 4; ++k)
      if (info.subtype == kFloatCodes[k]) return static_cast<short>(13 + k);
    return 5;
  }
  if (info.type == kDate) {
    if (info.subtype >= 1000 && info.subtype <= 1030) return static_cast<short>(5 + info.subtype - 1000);
    if (info.subtype > 7) return static_cast<short>(info.subtype / 8 + 5);
    for (short k = 0; k < kDateLines; ++k)
      if ((info.subtype & 7) == kDateSubtypes[k]) return static_cast<short>(k + 1);
    // Reached by library format 0, whose subtype 4 is too small for the division above and matches
    // no fixed line.
    return 5;
  }
  return 0;
}

void getdecplacefromsubtype(finfotype& info, short subtypeLine) {
  if (subtypeLine == 1 || subtypeLine == 2) {
    info.type = kInteger;
    info.subtype = subtypeLine == 1 ? kIntegerBit : 0;
  } else if (subtypeLine == 3 || subtypeLine == 4) {
    info.subtype = static_cast<int16_t>(kIntegerBit | (subtypeLine == 4 ? 2 : 0));
  } else if (subtypeLine >= 6 && subtypeLine <= 12) {
    info.subtype = static_cast<int16_t>(subtypeLine - 6);
  } else if (subtypeLine >= 13 && subtypeLine <= 16) {
    info.subtype = kFloatCodes[subtypeLine - 13];
  } else {
    info.subtype = kDefaultFloat;
  }
}

void getdatefromsubtype(finfotype& info, short subtypeLine) {
  info.subtype = subtypeLine >= 1 && subtypeLine <= kDateLines ? kDateSubtypes[subtypeLine - 1]
                 : subtypeLine > kDateLines                   ? static_cast<int16_t>((subtypeLine - 5) * 8 + 4)
                                                              : 0;
}

finfotype setfinfofromtype(short typeLine, short subtypeLine, int32_t length) {
  finfotype info;
  // An unknown line becomes character here but binary in typetext, so check the range first where
  // the two must agree.
  if (typeLine < 1 || typeLine > kTypeLines) typeLine = kLineCharacter;
  info.type = kLineTypes[typeLine - 1];
  switch (typeLine) {
    case kLineNational: info.subtype = kNatchar; break;
    case kLineRow: info.subtype = 1; break;
    case kLineNumber: getdecplacefromsubtype(info, subtypeLine); break;
    case kLineDate: getdatefromsubtype(info, subtypeLine); break;
    default: break;
  }
  // Asked only once type and subtype are final, since the answer depends on the type information;
  // for other types the length passed in is ignored.
  if (info.needsfln()) info.length = length;
  return info;
}

void gGENgetDataTypeText(strxxx& text, const finfotype& info, bool noTypeText) {
  constexpr int32_t kNoTypeText = 24989;
  // Without noTypeText a field of no type gets the binary line's text, because typeline sends
  // fftNone there.
  if (noTypeText && info.type == fftNone) rstr(kNoTypeText, text);
  else typetext(typeline(info), text);
}

void typetext(short typeLine, strxxx& text) {
  if (typeLine < 1 || typeLine > kTypeLines) typeLine = kLineBinary;
  rstr(kTypeTexts[typeLine - 1], text);
}

void subtypetext(short typeLine, short subtypeLine, strxxx& text) {
  // Cleared first so that a type without subtypes, or a date line above 4, leaves an empty text
  // rather than the caller's old one.
  text.clear();
  if (typeLine == kLineNumber && subtypeLine >= 1 && subtypeLine <= kNumberLines)
    rstr(kNumberTexts + subtypeLine - 1, text);
  else if (typeLine == kLineDate && subtypeLine >= 1 && subtypeLine <= kDateLines)
    rstr(kDateTexts + subtypeLine - 1, text);
  // The texts are kept with the "+" that ends a picker line.
  if (text.len() > 0 && text.view().back() == '+') text.setlen(static_cast<int16_t>(text.len() - 1));
}

int32_t gMapObjToIcon(const strxxx* className, ffttype type) {
  if (className == nullptr) return 0;
  // The first character is tested before the type, so a list or row whose class name starts with
  // sepch still gets an icon. An empty name goes on to the type test.
  if (className->len() > 0 && static_cast<uchar>(className->view().front()) == static_cast<uchar>(sepch)) return kIconSeparated;
  return type == kList || type == kRow ? 0 : kIconClass;
}

short subtypecount(short typeLine) {
  if (typeLine == kLineNumber) return kNumberLines;
  if (typeLine == kLineDate) return kDateLines;
  return 0;
}

std::vector<std::string> buildDataTypesList(bool withFieldReference) {
  std::vector<std::string> lines;
  // The field reference is the last line, so leaving it out does not shift the others: element n -
  // 1 is always picker line n.
  const short count = withFieldReference ? kTypeLines : static_cast<short>(kTypeLines - 1);
  for (short n = 1; n <= count; ++n) {
    str255 text;
    typetext(n, text);
    lines.push_back(platformtext(text));
  }
  return lines;
}

void buildDataSubTypesList(tqfDroplist* list, short typeLine, const std::string& currentName) {
  if (list == nullptr) return;
  // An object has a subtype count of 0, so the loop adds nothing and the name stands alone. It is
  // appended unconverted, unlike the subtype texts, which are converted to platform characters
  // below.
  std::string lines = typeLine == kLineObject ? currentName : std::string();
  for (short k = 1, count = subtypecount(typeLine); k <= count; ++k) {
    str255 text;
    subtypetext(typeLine, k, text);
    text.convcset(kCsetPlatform);
    // The separator goes before each line but the first, so no empty line ends the list.
    if (k > 1) lines += '\r';
    lines.append(reinterpret_cast<const char*>(text.chars()), static_cast<size_t>(text.len()));
  }
  // Also called with an empty string, so that a type without subtypes replaces the lines of the
  // type before it.
  list->setLines(lines);
}

qrect gPaintIcon(HDCstruct* dc, const qrect& area, int32_t icon, const GDItextSpecStruct& spec, tqappfile* lib) {
  constexpr int32_t kIconSide = 16, kIconGap = 2;
  constexpr uchar kEscPicture = 8;
  std::string picture;
  appendrichescape(picture, kEscPicture, static_cast<uint32_t>(icon));
  GDItextSpecStruct shown = spec;
  // The bottom edge counts as part of the area: top 10 and bottom 29 make a height of 20, so the
  // icon starts at 12. In an area lower than 16 it sticks out above the top.
  const int32_t top = area.top + (area.bottom - area.top + 1 - kIconSide) / 2;
  GDIdrawTextStruct request(dc, area.left + 1, top, reinterpret_cast<const uchar*>(picture.data()),
                            static_cast<int16_t>(picture.size()), &shown, lib);
  // Has to be set before the draw call, since the text consists only of the picture escape.
  request.flags = kTextFormEscapes;
  GDIdrawTextJst(&request);
  qrect rest = area;
  // Moves the left edge by 19: the 1 the icon is inset by, its width of 16 and the gap of 2.
  rest.left += 1 + kIconSide + kIconGap;
  return rest;
}

}  // namespace datatypes
