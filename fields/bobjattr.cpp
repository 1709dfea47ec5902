// The notation of background objects: the attributes a method reads and
// assigns on a window's texts, labels, lines and shapes.

#include <algorithm>
#include <string>

#include "engine/notation/attnums.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "core/iface/locptype.h"
#include "fields/tqbobj.h"
#include "fields/tqfld.h"
#include "platform/fontmetrics.h"

namespace {

constexpr short kAttName = 1, kAttRedraw = 327, kAttTop = 401, kAttLeft = 402, kAttHeight = 403, kAttWidth = 404,
                kAttBackColour = 416, kAttPattern = 417, kAttVisible = 446, kAttForeColour = 464,
                kAttFontSize = 466, kAttTextColour = 721, kAttType = 441, kAttFloat = 470, kAttText = 444,
                kAttLineColour = 720, kAttTextStyle = 467, kAttJustify = 468;
// The data kinds a text object's and a label's texts are tokenised as.
constexpr short kTextDataKind = 14, kLabelDataKind = 16;
constexpr short kOpGet = 0, kOpAssign = 9, kOpCanAssign = 10, kOpList = 29;
// The constants of the object kinds (a component object counts as the
// field type of components) and of the float codes.
constexpr short kFirstKindConstant = 87, kLastKindConstant = 129, kFirstFloat = 180, kLastFloat = 188;
constexpr short kFirstTextStyle = 160, kLastTextStyle = 163, kFirstJustify = 170, kLastJustify = 179;
constexpr int32_t kComponentType = 14;
// The colour that stands for "the default": each colour takes its own.
constexpr uint32_t kDefaultColour = 0x80000031;
constexpr uint32_t kDefaultBack = 0x8000002E, kDefaultFore = 0x8000002F, kDefaultText = 0x80000008,
                   kDefaultLine = 0x80000030;
// The border styles whose border draws with the pen.
constexpr int16_t kPenBorderPlain = 1, kPenBorderDouble = 8;
// The least size of a shape.
constexpr int32_t kLeastShape = 4;
// The highest fill pattern.
constexpr uint16_t kLastPattern = 15;

}  // namespace

int32_t tqbobj::assignedsize(int32_t n, bool vertical) const {
  if (kind == kLine) return n;
  if (n >= 1 && n < kLeastShape) return kLeastShape;
  if (n > 0) return n;
  if (!istextual()) return kLeastShape;
  // A text's height of 0 or less is that many lines (0: one).
  if (!vertical) return 0;
  const int32_t lines = n == 0 ? 1 : -n;
  return lines * GDIfontHeight(&text.font);
}

bool tqbobj::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                      fldval& result) {
  if (subItem != 0) return false;
  if (operation == kOpList) {
    if (attribute == kAttType) attnums::doPropList(result, kFirstKindConstant, kLastKindConstant);
    else if (attribute == kAttFloat) attnums::doPropList(result, kFirstFloat, kLastFloat);
    else return false;
    return true;
  }
  if (operation != kOpGet && operation != kOpAssign && operation != kOpCanAssign) return false;
  fldval v;
  const bool given = operation == kOpAssign && item != nullptr && item->getparmval(1, params, v);
  auto answer = [&](bool on) {
    result.setlong(on ? 1 : 0);
    return true;
  };
  const bool reportText = (flags & kFlagReport) && istextual();
  switch (attribute) {
    case kAttName:
      if (operation == kOpGet) {
        result.setchar(str255(std::to_string(ident).c_str(), kCsetNative), 0);
        return true;
      }
      return operation == kOpCanAssign ? answer(false) : false;
    case kAttRedraw:
      if (operation != kOpGet) return false;
      inval();
      return answer(true);
    case kAttTop:
    case kAttLeft:
    case kAttHeight:
    case kAttWidth: {
      if (operation == kOpGet) {
        const int32_t at[] = {rect.top, rect.left, rect.bottom - rect.top + 1, rect.right - rect.left + 1};
        result.setlong(at[attribute - kAttTop]);
        return true;
      }
      if (operation == kOpCanAssign) return answer(true);
      if (!given) return answer(false);
      const int32_t n = v.getlong();
      inval();
      switch (attribute) {
        case kAttTop:
          rect.bottom += n - rect.top;
          rect.top = n;
          break;
        case kAttLeft:
          rect.right += n - rect.left;
          rect.left = n;
          break;
        case kAttHeight:
          rect.bottom = rect.top + assignedsize(n, true) - 1;
          break;
        default:
          rect.right = rect.left + assignedsize(n, false) - 1;
          break;
      }
      setFlipped();
      inval();
      return answer(true);
    }
    case kAttBackColour:
    case kAttForeColour:
    case kAttTextColour: {
      const bool textColour = attribute == kAttTextColour;
      if (textColour ? false : reportText) return false;
      uint32_t& colour = textColour ? text.colour : attribute == kAttBackColour ? backcolour : forecolour;
      if (operation == kOpGet) {
        result.setlong(static_cast<int32_t>(colour));
        return true;
      }
      if (operation == kOpCanAssign) return answer(textColour ? istextual() : kind != kLine);
      if (!given) return answer(false);
      const auto value = static_cast<uint32_t>(v.getlong());
      colour = value != kDefaultColour ? value
               : textColour            ? kDefaultText
               : attribute == kAttBackColour ? kDefaultBack
                                             : kDefaultFore;
      inval();
      return answer(true);
    }
    case kAttLineColour: {
      if (operation == kOpGet) {
        result.setlong(static_cast<int32_t>(border.pen.colour));
        return true;
      }
      const bool penned = !istextual() && (kind != kBorder || border.style == kPenBorderPlain ||
                                           border.style == kPenBorderDouble);
      if (operation == kOpCanAssign) return answer(penned);
      if (!given) return answer(false);
      const auto value = static_cast<uint32_t>(v.getlong());
      border.pen.colour = value == kDefaultColour ? kDefaultLine : value;
      inval();
      return answer(true);
    }
    case kAttPattern: {
      if (reportText) return false;
      if (operation == kOpGet) {
        result.setlong(pattern);
        return true;
      }
      if (operation == kOpCanAssign) return answer(kind != kLine);
      if (!given) return answer(false);
      const int32_t value = v.getlong();
      if (value < 0 || value > kLastPattern) return false;
      pattern = static_cast<uint16_t>(value);
      inval();
      return answer(true);
    }
    case kAttVisible: {
      const bool hidden = (moreflags & kMoreHidden) != 0;
      if (operation == kOpGet) return answer(!hidden);
      if (operation == kOpCanAssign) return answer(true);
      if (!given) return answer(false);
      const bool hide = v.getlong() == 0;
      if (hide != hidden) {
        // Shown or hidden, the area is painted again either way.
        if (hide) inval();
        moreflags = static_cast<uchar>(hide ? moreflags | kMoreHidden : moreflags & ~kMoreHidden);
        if (!hide) inval();
      }
      return answer(true);
    }
    case kAttFontSize: {
      if (operation == kOpGet) {
        result.setlong(text.font.size);
        return true;
      }
      if (operation == kOpCanAssign) return answer(istextual());
      if (!given) return answer(false);
      const int32_t size = v.getlong();
      if (!tqfld::gIsFontSizeValid(size, text.font)) return answer(false);
      text.font.size = static_cast<int16_t>(size);
      inval();
      return answer(true);
    }
    case kAttText: {
      if (!istextual()) return false;
      if (operation == kOpGet) {
        result.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(data.data()), static_cast<int32_t>(data.size()),
                       0);
        return true;
      }
      if (operation == kOpCanAssign) return answer(true);
      if (!given) return answer(false);
      uchar* p = nullptr;
      int32_t length = 0;
      hptrlock held;
      v.getchar(kCsetPlatform, p, length, held, 0);
      const std::string typed = p && length > 0 ? std::string(reinterpret_cast<const char*>(p), length) : std::string();
      // The text is tokenised where the owner's calculations run; one
      // that does not tokenise is not taken.
      locptype loc{};
      if (tqfld::isValid(owner)) owner->getLocp(loc, 1);
      fldval tokens;
      if (tokens.toksetcalc(loc, kind == kText ? kTextDataKind : kLabelDataKind, kCsetPlatform,
                            reinterpret_cast<const uchar*>(typed.data()), static_cast<int32_t>(typed.size())) != 0)
        return false;
      inval();
      data = typed;
      calc = kind == kText ? tokens : fldval();
      inval();
      return answer(true);
    }
    case kAttTextStyle: {
      if (operation == kOpGet) {
        result.setconstant(kFirstTextStyle, kLastTextStyle, text.style);
        return true;
      }
      if (operation == kOpCanAssign) return answer(istextual());
      uint8_t style = 0;
      if (!given || !tqfld::textStyleOf(v, style)) return answer(false);
      text.style = style;
      inval();
      return answer(true);
    }
    case kAttJustify: {
      if (operation == kOpGet) {
        result.setconstant(kFirstJustify, kLastJustify, text.justification);
        return true;
      }
      if (operation == kOpCanAssign) return answer(istextual() || (flags & kFlagReport));
      int32_t n = 0;
      if (!given || !tqfld::justificationOf(v, n)) return answer(false);
      // Only a report object keeps the old form's value.
      text.justification = n == tqfld::kOldJustification && !(flags & kFlagReport) ? 0 : n;
      inval();
      return answer(true);
    }
    case kAttType:
      if (operation != kOpGet) return false;
      result.setconstant(kFirstKindConstant, kLastKindConstant, kind == kComponent ? kComponentType : kind);
      return true;
    case kAttFloat: {
      if (operation == kOpGet) {
        const uint32_t stored = tqfld::convFloatToQflt(static_cast<uchar>(floatedges));
        result.setconstant(kFirstFloat, kLastFloat, static_cast<int32_t>(stored));
        return true;
      }
      if (operation == kOpCanAssign) return answer(true);
      uchar ok = 0;
      const int32_t code = given ? v.getlong(kFirstFloat, kLastFloat, &ok) : 0;
      if (!ok) return answer(false);
      floatedges = tqfld::convQfltToFloat(static_cast<uint32_t>(code));
      return answer(true);
    }
    default:
      return false;
  }
}
