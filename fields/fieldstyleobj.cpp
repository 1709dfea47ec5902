// Field styles on fields: binding a field to a style of its library,
// giving it the style's values in their fixed order while keeping its own
// in the table's save cache, giving them back, the notation guard that
// ignores assignments to the properties the style gives, the field's
// style attribute, and the live fields following a changed style.

#include <string>

#include "core/data/finfotype.h"
#include "core/data/qlist.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "fields/fieldstyles.h"
#include "fields/tqfld.h"
#include "library/appfile.h"

namespace {

constexpr short kOpGet = 0;
constexpr short kOpAssign = 9;
constexpr short kOpCanAssign = 10;
constexpr short kOpList = 29;
constexpr short kAttFieldStyle = 887;
constexpr short kAttButtonStyle = 538;
// The most background value and pattern a field keeps.
constexpr int32_t kMostBackValue = 8;
constexpr uint16_t kPatterns = 16;

// The property bit of a field attribute; the custom bit for any other.
uint32_t propertybit(short attribute) {
  switch (attribute) {
    case 465:
    case 690: return STYfieldstyles::kPropFont;
    case 466: return STYfieldstyles::kPropSize;
    case 467: return STYfieldstyles::kPropStyle;
    case 468: return STYfieldstyles::kPropJust;
    case 721: return STYfieldstyles::kPropTextColour;
    case 464: return STYfieldstyles::kPropForeColour;
    case 416: return STYfieldstyles::kPropBackColour;
    case 417: return STYfieldstyles::kPropPattern;
    case 1019: return STYfieldstyles::kPropBackValue;
    case 720: return STYfieldstyles::kPropBorderColour;
    case 494: return STYfieldstyles::kPropBorderStyle;
    default: return STYfieldstyles::kPropCustom;
  }
}

bool emptyentry(const STYstyleProps* e) { return e == nullptr || e->number == 0 || e->platform == 0; }

}  // namespace

int32_t STYfieldstyles::objInitStyleCache(tqfld* field, int32_t number, tqappfile* lib, tqappfile* classLib) {
  if (!field) return 0;
  field->mStyleLib = lib;
  return mapStyle(number, lib, classLib);
}

uint32_t STYfieldstyles::objSupportedStyleFlags(tqfld* field, STYstyleProps* entry) {
  if (!field || !entry) return 0;
  uint32_t mask = entry->mask;
  if (!(field->state(4) & tqfld::kState4TakesJustification)) mask &= ~kPropJust;
  if (mask & kPropCustom) {
    short type = -1;
    int32_t styletype = kNoFieldType;
    if (!tqfld::convQftToType(field->kind(), type) || !getStyleFldType(entry->index, styletype, nullptr, nullptr) ||
        styletype != type)
      mask &= ~kPropCustom;
  }
  return mask;
}

uchar STYfieldstyles::objSetStyle(tqfld* field, const strxxx* name, int32_t number) {
  if (!field) return 0;
  STYstyleProps* entry = getStyleProps(name, number);
  STYstyleCache& b = field->mStyle;
  if (b.saveline) {
    b.number = 0;
    objRestoreProps(field);
    freeSaveCache(b.saveline);
    b.saveline = 0;
  }
  if (entry && entry->number) {
    b.number = entry->number;
    b.index = entry->index;
    b.supported = objSupportedStyleFlags(field, entry);
  } else {
    b = STYstyleCache();
  }
  return 1;
}

int32_t STYfieldstyles::allocSaveCache() {
  if (mFreeSaved) {
    const int32_t line = mFreeSaved;
    savedvalues& s = mSaved[static_cast<size_t>(line - 1)];
    mFreeSaved = static_cast<int32_t>(s.saved);
    s = savedvalues();
    return line;
  }
  mSaved.emplace_back();
  return static_cast<int32_t>(mSaved.size());
}

int32_t STYfieldstyles::freeSaveCache(int32_t line) {
  if (mSaved.empty() || line < 1) return 0;
  if (static_cast<size_t>(line) > mSaved.size()) return static_cast<int32_t>(mSaved.size());
  savedvalues& s = mSaved[static_cast<size_t>(line - 1)];
  s = savedvalues();
  s.saved = static_cast<uint32_t>(mFreeSaved);
  mFreeSaved = line;
  return line;
}

bool STYfieldstyles::fieldattrib(tqfld* field, int16_t attribute, bool assign, fldval& value) {
  locptype loc;
  if (tqappfile::isvalid(mLib)) loc.setfref(mLib, 0);
  tqitemref item(tqitemref::kPlainItem, nullptr, 0);
  fldval* parms[1] = {&value};
  valpasstype vp(&item, loc, assign ? reinterpret_cast<uchar*>(parms) : nullptr, assign ? -1 : 0);
  fldval result;
  // The style's values are no change the field's user made.
  const bool wasmodified = field->ismodified();
  mOwnAccess = true;
  const bool done = field->udAttrib(&item, attribute, assign ? kOpAssign : kOpGet, 0, vp, result);
  mOwnAccess = false;
  field->modified(wasmodified ? 1 : 0);
  if (!assign && done) value = result;
  return done;
}

uchar STYfieldstyles::objSaveProps(tqfld* field, uint32_t mask) {
  if (!field) return 0;
  STYstyleCache& b = field->mStyle;
  if (!b.saveline) b.saveline = allocSaveCache();
  mask &= b.supported;
  const uint32_t fresh = mask & ~mSaved[static_cast<size_t>(b.saveline - 1)].saved;
  if (!fresh) return 1;
  mSaved[static_cast<size_t>(b.saveline - 1)].saved |= mask;
  STYstyleProps* entry = getPropsPtrFromCache(b.index, b.number);
  if (emptyentry(entry)) return 0;
  // Reading a custom property runs the field's notation, which may reach
  // the table: the line is found again afterwards.
  std::vector<std::pair<int16_t, fldval>> custom;
  if (fresh & kPropCustom) {
    for (const auto& [attribute, kind] : entry->custom) {
      fldval v;
      if (attribute > 0) fieldattrib(field, attribute, false, v);
      custom.emplace_back(attribute, std::move(v));
    }
  }
  savedvalues& s = mSaved[static_cast<size_t>(b.saveline - 1)];
  const GDItextSpecStruct& text = field->mText;
  if (fresh & kPropFont) {
    s.font = str255(xFONTgetFontName(text.font.font).c_str(), kCsetNative);
    s.fontrecord = text.font;
  }
  if (fresh & kPropSize) s.size = text.font.size;
  if (fresh & kPropStyle) s.fontstyle = text.style;
  if (fresh & kPropJust) s.justification = text.justification;
  if (fresh & kPropTextColour) s.textcolour = text.colour;
  if (fresh & kPropForeColour) s.forecolour = field->mForeColour;
  if (fresh & kPropBackColour) s.backcolour = field->mBackColour;
  if (fresh & kPropPattern) s.pattern = field->mBackPattern;
  if (fresh & kPropBackValue) s.backvalue = field->mBackValue;
  if (fresh & kPropBorderColour) s.bordercolour = field->mBorderColour;
  if (fresh & kPropBorderStyle) s.borderstyle = field->styleborder();
  if (fresh & kPropCustom) s.custom = std::move(custom);
  return 1;
}

uchar STYfieldstyles::objApplyProps(tqfld* field, uint32_t mask) {
  if (!field || !field->mStyle.number) return 0;
  objSaveProps(field, mask);
  STYstyleCache& b = field->mStyle;
  STYstyleProps* entry = getPropsPtrFromCache(b.index, b.number);
  if (emptyentry(entry)) return 0;
  const uint32_t apply = mask & b.supported;
  GDItextSpecStruct& text = field->mText;
  if (apply & kPropFont) {
    text.font.font = entry->font.font;
    text.font.flags = entry->font.flags;
  }
  if (apply & kPropSize) text.font.size = entry->font.size;
  if (apply & kPropStyle) text.style = entry->fontstyle;
  if (apply & kPropJust) text.justification = entry->justification;
  if (apply & kPropTextColour) text.colour = entry->textcolour;
  if (apply & kPropForeColour) field->mForeColour = entry->forecolour;
  if (apply & kPropBackColour) field->mBackColour = entry->backcolour;
  if (apply & kPropPattern) field->mBackPattern = static_cast<uchar>(entry->pattern % kPatterns);
  if (apply & kPropBackValue)
    field->mBackValue = static_cast<uchar>(entry->backvalue >= 0 && entry->backvalue <= kMostBackValue ? entry->backvalue : 0);
  if (apply & kPropBorderColour) field->mBorderColour = entry->bordercolour;
  if (apply & kPropBorderStyle) field->setstyleborder(entry->borderstyle);
  if (apply & kPropCustom) {
    // Copied first: an assignment may refill the cache.
    const int32_t line = entry->index;
    std::vector<std::pair<int16_t, fldval>> values;
    for (size_t k = 1; k <= entry->custom.size(); k++) {
      const auto [attribute, kind] = entry->custom[k - 1];
      fldval v;
      if (kind == kFontKind) {
        // A style font reference: the font the style names for the platform.
        v.setlong(-(line + kFontRefLines * static_cast<int32_t>(k)));
      } else if (entry->customvalues && entry->customvalues->colcnt() >= static_cast<short>(k)) {
        fldval* cell = nullptr;
        entry->customvalues->getcvalp(1, static_cast<short>(k), cell, 0);
        if (cell) v = *cell;
      }
      values.emplace_back(attribute, std::move(v));
    }
    for (auto& [attribute, v] : values)
      if (attribute > 0) fieldattrib(field, attribute, true, v);
  }
  return 1;
}

uchar STYfieldstyles::objRestoreProps(tqfld* field) {
  if (!field || !field->mStyle.saveline || static_cast<size_t>(field->mStyle.saveline) > mSaved.size()) return 0;
  savedvalues& s = mSaved[static_cast<size_t>(field->mStyle.saveline - 1)];
  const uint32_t saved = s.saved;
  GDItextSpecStruct& text = field->mText;
  if (saved & kPropFont) {
    text.font.font = s.fontrecord.font;
    text.font.flags = s.fontrecord.flags;
  }
  if (saved & kPropSize) text.font.size = s.size;
  if (saved & kPropStyle) text.style = s.fontstyle;
  if (saved & kPropJust) text.justification = s.justification;
  if (saved & kPropTextColour) text.colour = s.textcolour;
  if (saved & kPropForeColour) field->mForeColour = s.forecolour;
  if (saved & kPropBackColour) field->mBackColour = s.backcolour;
  if (saved & kPropPattern) field->mBackPattern = static_cast<uchar>(s.pattern);
  if (saved & kPropBackValue) field->mBackValue = static_cast<uchar>(s.backvalue);
  if (saved & kPropBorderColour) field->mBorderColour = s.bordercolour;
  if (saved & kPropBorderStyle) field->setstyleborder(s.borderstyle);
  std::vector<std::pair<int16_t, fldval>> custom;
  if (saved & kPropCustom) custom = std::move(s.custom);
  // What is given back is no longer kept: a later save keeps the values
  // the field has then.
  s.saved = 0;
  s.custom.clear();
  for (auto& [attribute, v] : custom)
    if (attribute > 0) fieldattrib(field, attribute, true, v);
  return 1;
}

uchar STYfieldstyles::objDeleteStyle(tqfld* field) {
  if (!field) return 0;
  if (field->mStyle.saveline) freeSaveCache(field->mStyle.saveline);
  field->mStyle = STYstyleCache();
  return 1;
}

void STYfieldstyles::objStyleRequest(tqfld* field, bool deleted) {
  objRestoreProps(field);
  if (deleted) {
    objDeleteStyle(field);
    return;
  }
  STYstyleCache& b = field->mStyle;
  STYstyleProps* entry = getPropsPtrFromCache(b.index, b.number);
  if (emptyentry(entry)) {
    // No values for the platform now: the field shows its own.
    b.supported = 0;
    return;
  }
  b.supported = objSupportedStyleFlags(field, entry);
  objApplyProps(field, kPropAll);
}

void STYfieldstyles::forgetfields() {
  for (tqfld* f : tqfld::livelist()) {
    if (f->mStyleLib != mLib) continue;
    f->mStyle = STYstyleCache();
    f->mStyleLib = nullptr;
  }
}

void STYfieldstyles::reloadStyle(int32_t number, uchar deleted) {
  for (tqfld* f : tqfld::livelist()) {
    if (!tqfld::isValid(f) || f->mStyleLib != mLib || f->mStyle.number == 0) continue;
    if (number != 0 && f->mStyle.number != number) continue;
    objStyleRequest(f, deleted != 0);
  }
}

bool STYfieldstyles::udAttrib(short attribute, short operation, short index, fldval& value,
                              STYstyleCache& binding) {
  if (mOwnAccess || binding.number == 0 || index != 0 || (operation != kOpAssign && operation != kOpCanAssign))
    return false;
  uint32_t bit = propertybit(attribute);
  // The button style is the border style by another name (both read and
  // set the one style the record keeps): while the style gives it, an
  // assignment under either name would be undone when the style goes.
  if (attribute == kAttButtonStyle && (binding.supported & kPropBorderStyle)) bit = kPropBorderStyle;
  if (!(binding.supported & bit)) return false;
  if (bit == kPropCustom) {
    // The lookup moves the binding's hint to where the entry now stands.
    STYstyleProps* entry = getPropsPtrFromCache(binding.index, binding.number);
    if (emptyentry(entry)) return false;
    bool custom = false;
    for (const auto& [a, kind] : entry->custom) custom = custom || a == attribute;
    if (!custom) return false;
  }
  value.setlong(0);
  return true;
}

void tqfld::bindstyle(int32_t number, tqappfile* lib, tqappfile* classLib) {
  if (number == 0 || !tqappfile::isvalid(lib)) return;
  const int32_t mapped = STYfieldstyles::objInitStyleCache(this, number, lib, classLib);
  STYfieldstyles* t = mapped ? gSTYfindStyleTable(lib) : nullptr;
  if (!t) return;
  t->objSetStyle(this, nullptr, mapped);
  // The built-in properties first; the custom ones once they all stand,
  // as they go through the field's own notation.
  t->objApplyProps(this, STYfieldstyles::kPropBuiltIn);
  t->objApplyProps(this, STYfieldstyles::kPropCustom);
}

bool tqfld::udAttribStyle(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                          fldval& result) {
  if (attribute == kAttFieldStyle && subItem == 0) {
    // The style's name; an assignment of a name binds that style of the
    // field's library (an empty name unbinds), one of no style is refused.
    tqappfile* const lib = mStyleLib ? mStyleLib : mLibrary;
    STYfieldstyles* t = tqappfile::isvalid(lib) ? gSTYgetStyleTable(lib) : nullptr;
    switch (operation) {
      case kOpGet: {
        str80 name;
        if (t && mStyle.number) t->getStyleName(mStyle.number, name);
        result.setchar(name, 0);
        return true;
      }
      case kOpCanAssign:
        result.setlong(t ? 1 : 0);
        return true;
      case kOpList: {
        // The styles the field can take: a first line for none, then those
        // with values on the platform that suit its field type.
        qlist names;
        finfotype type;
        type.type = kCharacter;
        type.length = finfotype::kMaxVarLength;
        if (!t || names.clear(listVariable) != 0 || names.addcol(1, type, nullptr) != 1) {
          result.setempty(kList, 0);
          return true;
        }
        short fieldtype = STYfieldstyles::kNoFieldType;
        if (!convQftToType(kind(), fieldtype)) fieldtype = STYfieldstyles::kNoFieldType;
        t->buildStyleList(names, fieldtype, str255(), str255());
        result.setlist(names.getlist(), 1, 0);
        return true;
      }
      case kOpAssign: {
        fldval v;
        str255 name;
        if (item && item->getparmval(1, params, v)) v.getchar(name, 0);
        stripblank(name, 1, 1);
        const int32_t number = t && !name.empty() ? t->getStyleID(name) : 0;
        if (!t || (!name.empty() && number == 0)) {
          result.setlong(0);
          return true;
        }
        modified(1);
        mStyleLib = lib;
        t->objSetStyle(this, nullptr, number);
        if (number) t->objApplyProps(this, STYfieldstyles::kPropAll);
        result.setlong(1);
        return true;
      }
      default:
        return false;
    }
  }
  if (mStyle.number == 0) return false;
  STYfieldstyles* t = gSTYfindStyleTable(mStyleLib);
  return t && t->udAttrib(attribute, operation, subItem, result, mStyle);
}
