// The notation of background objects: the attributes a method reads and
// assigns on a window's texts, labels, lines and shapes.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/attops.h"
#include "engine/notation/idesvc.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "core/data/finfotype.h"
#include "core/data/qlist.h"
#include "core/iface/locptype.h"
#include "fields/bobjarray.h"
#include "fields/attconst.h"
#include "fields/fldfonts.h"
#include "fields/fldscale.h"
#include "fields/linepen.h"
#include "fields/tqbobj.h"
#include "fields/tqfbobj.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"
#include "library/appfile.h"
#include "library/convert.h"
#include "platform/fontmetrics.h"
#include "platform/gdihelpers.h"

namespace {

constexpr short kAttPicture = 445, kAttPictureCache = 930;
// The data kinds a text object's and a label's texts are tokenised as.
constexpr short kTextDataKind = 14, kLabelDataKind = 16;
// The constants of the object kinds (a component object counts as the
// field type of components) and of the float codes.
constexpr short kFirstKindConstant = tqfld::kFirstTypeConstant, kLastKindConstant = tqfld::kLastTypeConstant,
                kFirstFloat = tqfld::kFirstFloatConstant, kLastFloat = tqfld::kLastWindowFloatConstant;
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
// Border styles as constants (1400 + style), their older numbering, and
// the constants a line's style may take.
constexpr short kFirstBorderStyle = tqfld::kFirstEdgeStyleConstant, kLastBorderStyle = tqfld::kLastEdgeStyleConstant,
                kFirstOldBorder = tqfld::kFirstOldEdgeStyleConstant, kLastOldBorder = tqfld::kLastOldEdgeStyleConstant;
constexpr short kLineBorderConstants[] = {1401, 1407, 1408};
// Line styles, counted from 1.
constexpr int32_t kLineStyles = 16;
// Every property a style gives.
constexpr uint32_t kAllStyleProps = 0xFFFFFFF;

// The border styles offered: the constants' names, each with its value;
// all of them, or for a line the three it can take.
void borderlist(fldval& result, bool line) {
  qlist made;
  if (!gNewValueList(made)) {
    result.setempty(kList, 0);
    return;
  }
  const auto add = [&](short constant) {
    str255 name;
    fldval::getpreconst(constant, name);
    int32_t value = 0;
    fldval::cfmpreconst(constant, value);
    return name.empty() || gAddValue(made, name, value);
  };
  if (line) {
    for (const short constant : kLineBorderConstants)
      if (!add(constant)) break;
  } else {
    for (short constant = kFirstBorderStyle; constant <= kLastBorderStyle; ++constant)
      if (!add(constant)) break;
  }
  result.setlist(made.getlist(), 1, 0);
}

// The fonts offered: the named entries 1 to 16 of the object's font table,
// each with its number.
void fontvaluelist(tqappfile* lib, fldval& result, bool report) {
  qlist made;
  if (!gFontValueList(lib, made, report)) {
    result.setempty(kList, 0);
    return;
  }
  result.setlist(made.getlist(), 1, 0);
}

}  // namespace

bool texttokens(const locptype& loc, short kind, uchar cset, const uchar* text, int32_t length,
                std::vector<uchar>& tokens) {
  fldval calc;
  if (calc.toksetcalc(loc, kind, cset, text, length) != 0) return false;
  short made = 0;
  uchar* t = nullptr;
  int32_t n = 0;
  hptrlock held;
  calc.getcalc(made, t, n, held);
  tokens.assign(t, t + (t != nullptr && n > 0 ? n : 0));
  return true;
}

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

// One question udAttrib asks of an attribute's value: its get, assignment
// or whether it can be assigned, with the value given when assigned.
struct bobjask {
  tqbobj& obj;
  short attribute;
  short operation;
  fldval& v;
  bool given;
  tqappfile* lib;
  bool reportText;  // a report's text object, whose colours are its style's
  fldval& result;
  // 1 or 0 as the answer, handled.
  bool answer(bool on) {
    result.setlong(on ? 1 : 0);
    return true;
  }
};

// The handlers of the attributes udAttrib answers itself, each true when
// handled. A value an attribute cannot take is not handled, so that the
// notation reports it as it would for any attribute; only a font size the
// font does not have answers 0.
struct tqbobjattrs {
  using handler = bool (*)(bobjask& ask);

  // The lists and texts of values (operation kOpList or kOpText).
  static bool listortext(tqbobj& o, short attribute, short operation, tqappfile* lib, bool reportFonts,
                         fldval& result) {
    if (operation == kOpText) {
      if (attribute != kAttFontNumber) return false;
      const int32_t entry = fldfonts::fontentry(lib, o.text.font.font, reportFonts);
      result.setchar(str255(fldfonts::fontname(lib, entry, reportFonts).c_str(), kCsetNative), 0);
      return true;
    }
    switch (attribute) {
      case kAttFieldType: attnums::doPropList(result, kFirstKindConstant, kLastKindConstant); return true;
      case kAttFloat: attnums::doPropList(result, kFirstFloat, kLastFloat); return true;
      case kAttFontNumber: fontvaluelist(lib, result, reportFonts); return true;
      case kAttBorderKind: borderlist(result, o.kind == tqbobj::kLine); return true;
      case kAttFieldStyle:
        STYfieldstyles::stylelist(tqappfile::isvalid(lib) ? gSTYgetStyleTable(lib) : nullptr,
                                  STYfieldstyles::kNoFieldType, result);
        return true;
      default: return false;
    }
  }

  static bool name(bobjask& ask) {
    if (ask.operation == kOpGet) {
      ask.result.setchar(str255(std::to_string(ask.obj.ident).c_str(), kCsetNative), 0);
      return true;
    }
    return ask.operation == kOpCanAssign ? ask.answer(false) : false;
  }

  static bool redraw(bobjask& ask) {
    if (ask.operation != kOpGet) return false;
    ask.obj.inval();
    return ask.answer(true);
  }

  // $top, $left, $height and $width.
  static bool place(bobjask& ask) {
    tqbobj& o = ask.obj;
    const short attribute = ask.attribute;
    // Places and sizes are the library's, as designed: the scaling to
    // the screen's resolution taken back.
    const int16_t resolution = FLDresolutionWord(ask.lib);
    qrect designed = o.rect;
    GDIscaleRect(&designed, static_cast<int16_t>(-resolution));
    if (ask.operation == kOpGet) {
      const int32_t at[] = {designed.top, designed.left, designed.bottom - designed.top + 1,
                            designed.right - designed.left + 1};
      ask.result.setlong(at[attribute - kAttTop]);
      return true;
    }
    if (ask.operation == kOpCanAssign) return ask.answer(true);
    if (!ask.given) return ask.answer(false);
    const int32_t n = ask.v.getlong();
    o.inval();
    const int part = attribute - kAttTop;
    const bool sized = attribute == kAttHeight || attribute == kAttWidth;
    FLDsetRectPart(designed, part, sized ? o.assignedsize(n, attribute == kAttHeight) : n);
    GDIscaleRect(&designed, resolution);
    // Only the side assigned takes the new place on the screen, scaled
    // as the rectangle is: the sides not assigned stay where they stand,
    // which need not be where their designed places scale to (a pixel
    // move on the screen), and a move keeps the size shown. A size sets
    // the far side where its designed place scales to, so that the size
    // reads back as assigned; beside a pixel-moved near side it shows a
    // pixel more or less than the size scaled.
    const int32_t side[] = {designed.top, designed.left, designed.bottom, designed.right};
    if (sized) (part == 2 ? o.rect.bottom : o.rect.right) = side[part];
    else FLDsetRectPart(o.rect, part, side[part]);
    o.setFlipped();
    o.inval();
    return ask.answer(true);
  }

  // $backcolor, $forecolor and $textcolor.
  static bool colour(bobjask& ask) {
    tqbobj& o = ask.obj;
    const short attribute = ask.attribute;
    const bool textColour = attribute == kAttTextColour;
    if (textColour ? false : ask.reportText) return false;
    uint32_t& colour = textColour ? o.text.colour : attribute == kAttBackColour ? o.backcolour : o.forecolour;
    if (ask.operation == kOpGet) {
      ask.result.setlong(static_cast<int32_t>(colour));
      return true;
    }
    if (ask.operation == kOpCanAssign) return ask.answer(textColour ? o.istextual() : o.kind != tqbobj::kLine);
    if (!ask.given) return ask.answer(false);
    const auto value = static_cast<uint32_t>(ask.v.getlong());
    colour = value != kDefaultColour ? value
             : textColour            ? kDefaultText
             : attribute == kAttBackColour ? kDefaultBack
                                           : kDefaultFore;
    o.inval();
    return ask.answer(true);
  }

  static bool bordercolour(bobjask& ask) {
    tqbobj& o = ask.obj;
    if (ask.operation == kOpGet) {
      ask.result.setlong(static_cast<int32_t>(o.border.pen.colour));
      return true;
    }
    const bool penned = !o.istextual() && (o.kind != tqbobj::kBorder || o.border.style == kPenBorderPlain ||
                                           o.border.style == kPenBorderDouble);
    if (ask.operation == kOpCanAssign) return ask.answer(penned);
    if (!ask.given) return ask.answer(false);
    const auto value = static_cast<uint32_t>(ask.v.getlong());
    o.border.pen.colour = value == kDefaultColour ? kDefaultLine : value;
    o.inval();
    return ask.answer(true);
  }

  static bool backpattern(bobjask& ask) {
    tqbobj& o = ask.obj;
    if (ask.reportText) return false;
    if (ask.operation == kOpGet) {
      ask.result.setlong(o.pattern);
      return true;
    }
    if (ask.operation == kOpCanAssign) return ask.answer(o.kind != tqbobj::kLine || (o.flags & tqbobj::kFlagIsField));
    if (!ask.given) return ask.answer(false);
    const int32_t value = ask.v.getlong();
    if (value < 0 || value > kLastPattern) return false;
    o.pattern = static_cast<uint16_t>(value);
    o.checkTransparency();
    o.inval();
    return ask.answer(true);
  }

  static bool visible(bobjask& ask) {
    tqbobj& o = ask.obj;
    // An object that is a field is shown and hidden as a field.
    if (o.flags & tqbobj::kFlagIsField) return false;
    const bool hidden = (o.moreflags & tqbobj::kMoreHidden) != 0;
    if (ask.operation == kOpGet) return ask.answer(!hidden);
    if (ask.operation == kOpCanAssign) return ask.answer(true);
    if (!ask.given) return ask.answer(false);
    const bool hide = ask.v.getlong() == 0;
    if (hide != hidden) {
      // Shown or hidden, the area is painted again either way.
      if (hide) o.inval();
      o.moreflags = static_cast<uchar>(hide ? o.moreflags | tqbobj::kMoreHidden : o.moreflags & ~tqbobj::kMoreHidden);
      if (!hide) o.inval();
    }
    return ask.answer(true);
  }

  static bool fontsize(bobjask& ask) {
    tqbobj& o = ask.obj;
    if (ask.operation == kOpGet) {
      ask.result.setlong(o.text.font.size);
      return true;
    }
    if (ask.operation == kOpCanAssign) return ask.answer(o.istextual());
    if (!ask.given) return ask.answer(false);
    const int32_t size = ask.v.getlong();
    if (!tqfld::gIsFontSizeValid(size, o.text.font)) return ask.answer(false);
    o.text.font.size = static_cast<int16_t>(size);
    o.inval();
    return ask.answer(true);
  }

  static bool text(bobjask& ask) {
    tqbobj& o = ask.obj;
    if (!o.istextual()) return false;
    if (ask.operation == kOpGet) {
      ask.result.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(o.data.data()),
                         static_cast<int32_t>(o.data.size()), 0);
      return true;
    }
    if (ask.operation == kOpCanAssign) return ask.answer(true);
    if (!ask.given) return ask.answer(false);
    uchar* p = nullptr;
    int32_t length = 0;
    hptrlock held;
    ask.v.getchar(kCsetPlatform, p, length, held, 0);
    const std::string typed = p && length > 0 ? std::string(reinterpret_cast<const char*>(p), length) : std::string();
    // The text is tokenised where the owner's calculations run; one
    // that does not tokenise is not taken.
    locptype loc{};
    o.levellocp(loc);
    fldval tokens;
    if (tokens.toksetcalc(loc, o.kind == tqbobj::kText ? kTextDataKind : kLabelDataKind, kCsetPlatform,
                          reinterpret_cast<const uchar*>(typed.data()), static_cast<int32_t>(typed.size())) != 0)
      return false;
    o.inval();
    o.data = typed;
    // A copy of a value borrows its data: the object keeps its own.
    o.calc = o.kind == tqbobj::kText ? tokens : fldval();
    o.calc.makemine1();
    o.inval();
    return ask.answer(true);
  }

  static bool textstyle(bobjask& ask) {
    tqbobj& o = ask.obj;
    if (ask.operation == kOpGet) {
      ask.result.setconstant(kFirstTextStyle, kLastTextStyle, o.text.style);
      return true;
    }
    if (ask.operation == kOpCanAssign) return ask.answer(o.istextual());
    uint8_t style = 0;
    if (!ask.given) return ask.answer(false);
    if (!tqfld::textStyleOf(ask.v, style)) return false;
    o.text.style = style;
    o.inval();
    return ask.answer(true);
  }

  static bool align(bobjask& ask) {
    tqbobj& o = ask.obj;
    if (ask.operation == kOpGet) {
      ask.result.setconstant(kFirstJustify, kLastJustify, o.text.justification);
      return true;
    }
    if (ask.operation == kOpCanAssign) return ask.answer(o.istextual() || (o.flags & tqbobj::kFlagReport));
    int32_t n = 0;
    if (!ask.given) return ask.answer(false);
    if (!tqfld::justificationOf(ask.v, n)) return false;
    // Only a report object keeps the old form's value.
    o.text.justification = n == tqfld::kOldJustification && !(o.flags & tqbobj::kFlagReport) ? 0 : n;
    o.inval();
    return ask.answer(true);
  }

  static bool type(bobjask& ask) {
    tqbobj& o = ask.obj;
    if (ask.operation != kOpGet) return false;
    ask.result.setconstant(kFirstKindConstant, kLastKindConstant, o.kind == tqbobj::kComponent ? kComponentType : o.kind);
    return true;
  }

  static bool floatedges(bobjask& ask) {
    tqbobj& o = ask.obj;
    if (ask.operation == kOpGet) {
      const uint32_t stored = tqfld::convFloatToQflt(static_cast<uchar>(o.floatedges));
      ask.result.setconstant(kFirstFloat, kLastFloat, static_cast<int32_t>(stored));
      return true;
    }
    if (ask.operation == kOpCanAssign) return ask.answer(true);
    if (!ask.given) return ask.answer(false);
    uchar ok = 0;
    const int32_t code = ask.v.getlong(kFirstFloat, kLastFloat, &ok);
    if (!ok) return false;
    o.floatedges = tqfld::convQfltToFloat(static_cast<uint32_t>(code));
    return ask.answer(true);
  }

  struct entry {
    short attribute;
    handler handle;
  };
  // By attribute number.
  static constexpr entry kHandlers[] = {
      {kAttName, name},           {kAttRedraw, redraw},         {kAttTop, place},
      {kAttLeft, place},          {kAttHeight, place},          {kAttWidth, place},
      {kAttBackColour, colour},   {kAttBackPattern, backpattern}, {kAttFieldType, type},
      {kAttText, text},           {kAttVisible, visible},       {kAttForeColour, colour},
      {kAttFontSize, fontsize},   {kAttTextStyle, textstyle},   {kAttAlign, align},
      {kAttFloat, floatedges},    {kAttBorderColour, bordercolour}, {kAttTextColour, colour},
  };
  static constexpr bool sorted() {
    for (std::size_t i = 1; i < std::size(kHandlers); ++i)
      if (kHandlers[i - 1].attribute >= kHandlers[i].attribute) return false;
    return true;
  }
  // The handler of an attribute, null for those udAttribMore answers.
  static handler handlerfor(short attribute) {
    const entry* const last = std::end(kHandlers);
    const entry* const at = std::lower_bound(std::begin(kHandlers), last, attribute,
                                             [](const entry& e, short a) { return e.attribute < a; });
    return at != last && at->attribute == attribute ? at->handle : nullptr;
  }
};
static_assert(tqbobjattrs::sorted(), "the attribute handlers are looked up by attribute number");

bool tqbobj::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                      fldval& result) {
  if (subItem != 0) return false;
  // An object inside a container answers in the window's coordinates.
  const bobjarray::windowplace place(*this);
  // A style the object takes guards the properties it gives.
  if (style.number != 0)
    if (STYfieldstyles* t = gSTYfindStyleTable(stylelib); t && t->udAttrib(attribute, operation, subItem, result, style))
      return true;
  tqappfile* const lib = fldfonts::libraryof(tqfld::isValid(owner) ? owner->getApp() : nullptr, params);
  // A report object's font numbers are entries of the report font table.
  const bool reportFonts = (flags & kFlagReport) != 0;
  if (operation == kOpList || operation == kOpText)
    return tqbobjattrs::listortext(*this, attribute, operation, lib, reportFonts, result);
  // A text object's text is a calculation of its data kind; a label's is
  // plain text.
  if (operation == tqfld::kOpCalcFlags) {
    if (attribute != kAttText || kind != kText) return false;
    result.setlong(kTextDataKind);
    return true;
  }
  if (operation != kOpGet && operation != kOpAssign && operation != kOpCanAssign) return false;
  fldval v;
  const bool given = operation == kOpAssign && item != nullptr && item->getparmval(1, params, v);
  const bool reportText = (flags & kFlagReport) && istextual();
  bobjask ask{*this, attribute, operation, v, given, lib, reportText, result};
  if (const tqbobjattrs::handler handle = tqbobjattrs::handlerfor(attribute)) return handle(ask);
  return udAttribMore(item, attribute, operation, v, given, lib, params, result);
}

bool tqbobj::udAttribMore(tqitemref* item, short attribute, short operation, fldval& v, bool given, tqappfile* lib,
                          valpasstype& params, fldval& result) {
  auto answer = [&](bool on) {
    result.setlong(on ? 1 : 0);
    return true;
  };
  const bool get = operation == kOpGet, can = operation == kOpCanAssign;
  switch (attribute) {
    case kAttPicture: {
      if (kind != kPicture) return false;
      if (get) {
        result.setbinary(::kPicture, reinterpret_cast<const uchar*>(picture.data()), static_cast<int32_t>(picture.size()),
                         0);
        return true;
      }
      if (can) return answer(true);
      if (!given || v.gettype() != ::kPicture) return false;
      uchar* p = nullptr;
      int32_t n = 0;
      hptrlock held;
      v.getbinary(p, n, held);
      inval();
      setpicture(p && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string());
      inval();
      return answer(true);
    }
    case kAttFontNumber: {
      const bool reportFonts = (flags & kFlagReport) != 0;
      if (get) {
        result.setlong(fldfonts::fontentry(lib, text.font.font, reportFonts));
        return true;
      }
      if (can) return answer(istextual());
      if (!given || lib == nullptr) return false;
      int32_t entry = 0;
      if (v.gettype() == kCharacter) {
        str255 name;
        v.getchar(name, 0);
        entry = tqfld::gFindFont(lib, name, reportFonts);
      } else {
        entry = v.getlong();
      }
      if (entry < 1 || entry > fldfonts::kLibraryFonts) return false;
      // The table's font at the object's size.
      text.font.font = fldfonts::fontnumber(lib, entry, reportFonts);
      inval();
      return answer(true);
    }
    case kAttLineStyle: {
      if (get) {
        result.setlong(tqfld::lineStyleOfPen(border.pen.width, border.pen.pattern, border.pen.spare != 0, true));
        return true;
      }
      if (can)
        return answer(istextual()         ? false
                      : kind == kLine     ? border.style == 0
                      : kind == kBorder   ? border.style == kPenBorderPlain || border.style == kPenBorderDouble
                                          : true);
      if (!given) return answer(false);
      const int32_t n = v.getlong();
      if (n < 1 || n > kLineStyles) return false;
      setlinestyle(n);
      return answer(true);
    }
    case kAttContainerItem: {
      // The field the object lies in, unless that is the window itself
      // (then an empty item); the window's notation makes the item, in the
      // class editor the window field.
      if (!get) return false;
      tqfld* const in = parent();
      if (in == nullptr || dynamic_cast<tqwfld*>(in) != nullptr) {
        result.setitemref(nullptr, 0);
        return true;
      }
      if (!tqfld::isValid(owner) || owner->kind() != tqfBobj::kDesignKind) return false;
      tqitemref* made = nullptr;
      if (tqwfld* const window = in->getWrfmtField())
        window->WndProc(window->hwnd(), tqfld::kMsgFieldItem, 0, reinterpret_cast<unsigned long>(in),
                        reinterpret_cast<unsigned long>(&made));
      result.setitemref(made, made != nullptr ? 1 : 0);
      return true;
    }
    case kAttBorderKind: {
      const bool styled = kind == kBorder || kind == kLine;
      if (get) {
        result.setconstant(kFirstBorderStyle, kLastBorderStyle, styled ? border.style : kPenBorderPlain);
        return true;
      }
      if (can) return answer(styled);
      int32_t n = 0;
      if (!given || !(constantof(v, kFirstBorderStyle, kLastBorderStyle, n) ||
                      constantof(v, kFirstOldBorder, kLastOldBorder, n)))
        return false;
      // A line that had no border style draws its new one in the colours
      // the style chooses.
      if (kind == kLine && border.style == 0) border.pen.colour = kDefaultColour;
      inval();
      border.style = static_cast<int16_t>(n);
      inval();
      // Whether the pen's style and colour can be set follows the style.
      idetools().inspectorupdate(kAttLineStyle);
      idetools().inspectorupdate(kAttBorderColour);
      return answer(true);
    }
    case kAttComponentLibrary:
    case kAttComponentName:
      if (!get || (flags & kFlagDesign)) return false;
      result.setchar(str255((attribute == kAttComponentLibrary ? complibrary : compcontrol).c_str(), kCsetNative), 0);
      return true;
    case kAttFieldStyle: {
      STYfieldstyles* t = tqappfile::isvalid(lib) ? gSTYgetStyleTable(lib) : nullptr;
      if (get) {
        str80 name;
        if (t && style.number) t->getStyleName(style.number, name);
        result.setchar(name, 0);
        return true;
      }
      if (can) return answer(true);
      str255 name;
      if (given) v.getchar(name, 0);
      stripblank(name, 1, 1);
      // A name of no style is refused, as a field refuses it; an empty
      // name unbinds.
      if (t == nullptr || (!name.empty() && t->getStyleID(name) == 0)) return answer(false);
      if (stylelib == nullptr) stylelib = lib;
      const intptr_t set = fieldStyles(1, reinterpret_cast<intptr_t>(&name));
      if (set) fieldStyles(3, kAllStyleProps);
      checkTransparency();
      inval();
      // A style may change any of the object's properties.
      idetools().inspectorupdateall();
      return answer(set != 0);
    }
    case kAttPictureCache: {
      const bool tiled = (moreflags & kMoreTiled) != 0;
      if (get) return answer((flags & kFlagPictureCache) || tiled);
      if (can) return answer(kind == kPicture && !tiled);
      if (!given || kind != kPicture || tiled) return answer(false);
      const bool on = v.getlong() != 0;
      if (on != ((flags & kFlagPictureCache) != 0)) clearCachedPicture();
      flags = static_cast<uchar>(on ? flags | kFlagPictureCache : flags & ~kFlagPictureCache);
      return answer(true);
    }
    case kAttTiled: {
      if (kind != kPicture) return false;
      if (get) return answer((moreflags & kMoreTiled) != 0);
      if (can) return answer(true);
      if (!given) return answer(false);
      moreflags = static_cast<uchar>(v.getlong() != 0 ? moreflags | kMoreTiled : moreflags & ~kMoreTiled);
      inval();
      return answer(true);
    }
    case kAttUserInfo:
      if (get || can) {
        fldval info;
        getUserinfo(info);
        return tqfld::userinfoAttrib(operation, info, params, result);
      }
      if (!given) return answer(false);
      setUserinfo(v);
      return answer(true);
    default:
      (void)item;
      return false;
  }
}

void tqbobj::setlinestyle(int32_t n) {
  int32_t width = 1;
  uint16_t pattern = 0;
  uchar hairline = 0;
  penOfLineStyle(static_cast<short>(n), width, pattern, hairline, 1);
  inval();
  border.pen.width = width;
  border.pen.pattern = static_cast<int16_t>(pattern);
  border.pen.spare = hairline;
  inval();
  if (kind != kLine || !(flags & kFlagOwnWindow)) return;
  if (auto* field = dynamic_cast<tqfBobj*>(owner); field && tqfld::isValid(field)) field->followobject();
}

bool tqbobj::udException(short operation, short attribute, fldval& value) {
  constexpr short kToNotation = 1, kToStored = 2, kApply = 3;
  if (operation < kToNotation || operation > kApply) return false;
  const int32_t n = value.getlong();
  fldval old;
  // Stored as a number, shown as a constant of first to last.
  const auto constantform = [&](short first, short last, short olderFirst, short olderLast) {
    if (operation == kToNotation) {
      value.setconstant(first, last, n);
      return true;
    }
    int32_t stored = 0;
    if (!constantof(value, first, last, stored) && !(olderFirst && constantof(value, olderFirst, olderLast, stored)))
      return false;
    value.setlong(stored);
    return true;
  };
  switch (attribute) {
    case kAttBackColour:
    case kAttForeColour:
    case kAttBorderColour:
    case kAttTextColour: {
      if (operation != kApply) return true;
      uint32_t& colour = attribute == kAttBackColour   ? backcolour
                         : attribute == kAttForeColour ? forecolour
                         : attribute == kAttBorderColour ? border.pen.colour
                                                       : text.colour;
      old.setlong(static_cast<int32_t>(colour));
      colour = static_cast<uint32_t>(n);
      break;
    }
    case kAttBackPattern:
      if (operation == kToStored) return n >= 0 && n <= kLastPattern;
      if (operation != kApply) return true;
      old.setlong(pattern);
      pattern = static_cast<uint16_t>(n & kLastPattern);
      checkTransparency();
      break;
    case kAttText: {
      if (!istextual()) return false;
      // Where the owner's calculations run, else in the object's library.
      locptype loc{};
      if (!levellocp(loc)) loc.app = library;
      if (operation == kToNotation) {
        if (kind == kText && value.gettype() == kBinary) {
          uchar* p = nullptr;
          int32_t length = 0;
          hptrlock held;
          value.getbinary(p, length, held);
          fldval tokens;
          tokens.setcalc(kTextDataKind, p, length);
          const std::string shown = calcvaluetext(loc, &tokens);
          value.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(shown.data()), static_cast<int32_t>(shown.size()), 0);
        }
        return true;
      }
      if (operation == kToStored) {
        if (kind != kText) return true;
        uchar* p = nullptr;
        int32_t length = 0;
        hptrlock held;
        value.getchar(kCsetPlatform, p, length, held, 0);
        std::vector<uchar> tokens;
        if (!texttokens(loc, kTextDataKind, kCsetPlatform, p, length, tokens)) return false;
        value.setbinary(kBinary, tokens.data(), static_cast<int32_t>(tokens.size()), 0);
        return true;
      }
      // The value's data takes the object's place, which it hands back.
      std::string given;
      if (kind == kText && value.gettype() == kBinary) {
        uchar* p = nullptr;
        int32_t length = 0;
        hptrlock held;
        value.getbinary(p, length, held);
        fldval tokens;
        tokens.setcalc(kTextDataKind, p, length);
        given = calcvaluetext(loc, &tokens);
        old.setbinary(kBinary, nullptr, 0, 0);
        if (calc.gettype() == fftCalculation) {
          short calckind = 0;
          uchar* t = nullptr;
          int32_t tn = 0;
          hptrlock mine;
          calc.getcalc(calckind, t, tn, mine);
          old.setbinary(kBinary, t, tn, 0);
        }
        calc = tokens;
        calc.makemine1();
      } else {
        uchar* p = nullptr;
        int32_t length = 0;
        hptrlock held;
        value.getchar(kCsetPlatform, p, length, held, 0);
        if (p && length > 0) given.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(length));
        old.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(data.data()), static_cast<int32_t>(data.size()), 0);
      }
      inval();
      data = given;
      inval();
      value.makefrom(old);
      return true;
    }
    case kAttPicture: {
      if (kind != kPicture) return false;
      if (operation == kToNotation || operation == kToStored) {
        const ffttype from = operation == kToNotation ? kBinary : ::kPicture;
        if (value.gettype() != from) return operation == kToNotation;
        uchar* p = nullptr;
        int32_t length = 0;
        hptrlock held;
        value.getbinary(p, length, held);
        const std::string bytes(reinterpret_cast<const char*>(p), p ? static_cast<size_t>(length) : 0);
        value.setbinary(operation == kToNotation ? ::kPicture : kBinary, reinterpret_cast<const uchar*>(bytes.data()),
                        static_cast<int32_t>(bytes.size()), 0);
        return true;
      }
      uchar* p = nullptr;
      int32_t length = 0;
      hptrlock held;
      value.getbinary(p, length, held);
      const std::string given(reinterpret_cast<const char*>(p), p ? static_cast<size_t>(length) : 0);
      old.setbinary(kBinary, reinterpret_cast<const uchar*>(picture.data()), static_cast<int32_t>(picture.size()), 0);
      setpicture(given);
      inval();
      break;
    }
    case kAttVisible:
      if (operation != kApply) return true;
      old.setlong((moreflags & kMoreHidden) ? 0 : 1);
      moreflags = static_cast<uchar>(n != 0 ? moreflags & ~kMoreHidden : moreflags | kMoreHidden);
      inval();
      break;
    case kAttFontNumber: {
      if (!istextual()) return false;
      if (operation == kToNotation) {
        value.setlong(n + 1);
        return true;
      }
      if (operation == kToStored) {
        if (n < 1 || n > fldfonts::kLibraryFonts) return false;
        value.setlong(n - 1);
        return true;
      }
      tqappfile* lib = library;
      const bool reportFonts = (flags & kFlagReport) != 0;
      old.setlong(std::max(fldfonts::fontentry(lib, text.font.font, reportFonts) - 1, 0));
      if (n >= 0 && n < fldfonts::kLibraryFonts && lib) text.font.font = fldfonts::fontnumber(lib, n + 1, reportFonts);
      inval();
      break;
    }
    case kAttFontSize:
      if (!istextual()) return false;
      if (operation == kToStored) return tqfld::gIsFontSizeValid(n, text.font);
      if (operation != kApply) return true;
      old.setlong(text.font.size);
      text.font.size = static_cast<int16_t>(n);
      inval();
      break;
    case kAttTextStyle:
      if (!istextual()) return false;
      if (operation == kToNotation) return constantform(kFirstTextStyle, kLastTextStyle, 0, 0);
      if (operation == kToStored) {
        uint8_t style = 0;
        if (!tqfld::textStyleOf(value, style)) return false;
        value.setlong(style);
        return true;
      }
      old.setlong(text.style);
      text.style = static_cast<uint8_t>(n);
      inval();
      break;
    case kAttAlign:
      if (operation != kApply) return constantform(kFirstJustify, kLastJustify, 0, 0);
      old.setlong(text.justification);
      text.justification = n == 3 && !(flags & kFlagReport) ? 0 : n;
      inval();
      break;
    case kAttLineStyle: {
      if (operation != kApply) return true;
      old.setlong(tqfld::lineStyleOfPen(border.pen.width, border.pen.pattern, border.pen.spare != 0, true));
      setlinestyle(n);
      break;
    }
    case kAttBorderKind:
      if (operation != kApply) return constantform(kFirstBorderStyle, kLastBorderStyle, kFirstOldBorder, kLastOldBorder);
      old.setlong(border.style);
      border.style = static_cast<int16_t>(n);
      inval();
      break;
    default:
      return false;
  }
  value.makefrom(old);
  return true;
}
