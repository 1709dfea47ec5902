// Field styles on fields: binding a field to a style of its library,
// giving it the style's values in their fixed order while keeping its own
// in the table's save cache, giving them back, the notation guard that
// ignores assignments to the properties the style gives, the field's
// style attribute, and the live fields following a changed style.

#include <algorithm>
#include <string>

#include "core/data/crbtype.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attops.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "fields/fieldstyles.h"
#include "fields/fldscale.h"
#include "fields/fldwndmsgs.h"
#include "fields/tqbobj.h"
#include "fields/tqfld.h"
#include "fields/wfldlistview.h"
#include "library/appfile.h"
#include "library/convrecords.h"
#include "platform/hwnd.h"

namespace {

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

// The field repaints what changed: its fill (message 1028) or its text
// settings (1029); its window's border takes a new pen colour or border
// style, keeping the rest of its own, and redraws.
void tellfield(tqfld* field, uint32_t changed) {
  if (!field->haswindow()) return;
  // A push button's border style is its button style, which it draws
  // itself; its window takes the colour it draws its frame in and redraws.
  const uint32_t given = field->drawsRecordBorder() ? STYfieldstyles::kPropBorderColour | STYfieldstyles::kPropBorderStyle
                         : field->kind() == tqfld::kPushButtonKind ? STYfieldstyles::kPropBorderColour
                                                                   : 0u;
  const uint32_t border = changed & given;
  if (border) {
    WNDborderStruct spec;
    WNDgetBorderSpec(field->frameHwnd(), &spec);
    if (border & STYfieldstyles::kPropBorderColour) spec.pen.colour = field->bordercolour();
    if (border & STYfieldstyles::kPropBorderStyle) spec.style = static_cast<int16_t>(field->borderkind());
    WNDsetBorderSpec(field->frameHwnd(), &spec, 1);
  }
  if (changed & (STYfieldstyles::kPropForeColour | STYfieldstyles::kPropBackColour | STYfieldstyles::kPropPattern))
    WNDsendMessage(field->hwnd(), fldwndmsgs::kMsgFillChanged, 0, 0);
  if (changed & STYfieldstyles::kPropText) {
    GDItextSpecStruct spec = field->textspec();
    WNDsendMessage(field->hwnd(), fldwndmsgs::kMsgTextSpecChanged, 0, reinterpret_cast<unsigned long>(&spec));
  }
}

// The object record columns of the properties a style gives.
constexpr short kColTextStyle = 17, kColJustification = 18, kColBorderColour = convrec::kObjColour31,
                kColTextColour = convrec::kObjColour32, kColBackValue = 59;
constexpr int32_t kPatternBits = 0x0F;

}  // namespace

int32_t STYfieldstyles::objInitStyleCache(tqfld* field, int32_t number, tqappfile* lib, tqappfile* classLib) {
  if (!field) return 0;
  field->mStyleLib = lib;
  return mapStyle(number, lib, classLib);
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

bool STYfieldstyles::objectattrib(target& t, int16_t attribute, bool assign, fldval& value) {
  if (attribute <= 0) return false;
  locptype loc;
  if (tqappfile::isvalid(mLib)) loc.setfref(mLib, 0);
  tqitemref item(tqitemref::kPlainItem, nullptr, 0);
  fldval* parms[1] = {&value};
  valpasstype vp(&item, loc, assign ? reinterpret_cast<uchar*>(parms) : nullptr, assign ? -1 : 0);
  fldval result;
  const short operation = assign ? kOpAssign : kOpGet;
  bool done = false;
  mOwnAccess = true;
  if (t.field) {
    // The style's values are no change the field's user made.
    const bool wasmodified = t.field->ismodified();
    done = t.field->udAttrib(&item, attribute, operation, 0, vp, result);
    t.field->modified(wasmodified ? 1 : 0);
  } else {
    done = t.bobj->udAttrib(&item, attribute, operation, 0, vp, result);
  }
  mOwnAccess = false;
  if (!assign && done) value = result;
  return done;
}


// --- the object a style is on ---

STYfieldstyles::target STYfieldstyles::targetof(tqfld* field) {
  target t;
  t.field = field;
  t.binding = &field->mStyle;
  t.text = &field->mText;
  t.fore = &field->mForeColour;
  t.back = &field->mBackColour;
  t.bordercolour = &field->mBorderColour;
  return t;
}

STYfieldstyles::target STYfieldstyles::targetof(tqbobj* object) {
  target t;
  t.bobj = object;
  t.binding = &object->style;
  t.text = &object->text;
  t.fore = &object->forecolour;
  t.back = &object->backcolour;
  t.bordercolour = &object->border.pen.colour;
  return t;
}

uint16_t STYfieldstyles::target::pattern() const { return field ? field->mBackPattern : bobj->pattern; }
void STYfieldstyles::target::setpattern(uint16_t p) {
  if (field) field->mBackPattern = static_cast<uchar>(p % kPatterns);
  else bobj->pattern = static_cast<uint16_t>(p % kPatterns);
}
int32_t STYfieldstyles::target::backvalue() const { return field ? field->mBackValue : 0; }
void STYfieldstyles::target::setbackvalue(int32_t v) {
  // The field's window, when it has one, takes it too.
  if (field) field->setBackValue(static_cast<uchar>(v >= 0 && v <= kMostBackValue ? v : 0));
}
int32_t STYfieldstyles::target::borderstyle() const { return field ? field->styleborder() : bobj->border.style; }
void STYfieldstyles::target::setborderstyle(int32_t v) {
  if (field) field->setstyleborder(v);
  else bobj->border.style = static_cast<int16_t>(v);
}

int16_t STYfieldstyles::target::shownsize(int16_t size) const {
  qfnt font = text->font;
  font.size = size;
  if (field) return FLDshownFontSize(field->mLibrary, font, !(field->state(2) & tqfld::kState2Design));
  const bool screen = !(bobj->flags & (tqbobj::kFlagDesign | tqbobj::kFlagReport));
  return FLDshownFontSize(bobj->library, font, screen);
}

uint32_t STYfieldstyles::objSupportedStyleFlags(tqfld* field, STYstyleProps* entry) {
  if (!field) return 0;
  target t = targetof(field);
  return supported(t, entry);
}

uint32_t STYfieldstyles::supported(target& t, STYstyleProps* entry) {
  if (!entry) return 0;
  uint32_t mask = entry->mask;
  if (t.field && !(t.field->state(4) & tqfld::kState4TakesJustification)) mask &= ~kPropJust;
  // A background object has no window whose background a value selects.
  if (t.bobj) mask &= ~kPropBackValue;
  if (mask & kPropCustom) {
    // Custom properties are attributes of one field type: a field's, or
    // the kind of a background object.
    short type = -1;
    if (t.bobj) type = t.bobj->kind;
    int32_t styletype = kNoFieldType;
    if ((t.field && !tqfld::convQftToType(t.field->kind(), type)) ||
        !getStyleFldType(entry->index, styletype, nullptr, nullptr) || styletype != type)
      mask &= ~kPropCustom;
  }
  return mask;
}

uchar STYfieldstyles::objSetStyle(tqfld* field, const strxxx* name, int32_t number) {
  if (!field) return 0;
  target t = targetof(field);
  return setstyle(t, name, number);
}

uchar STYfieldstyles::setstyle(target& t, const strxxx* name, int32_t number) {
  STYstyleProps* entry = getStyleProps(name, number);
  STYstyleCache& b = *t.binding;
  if (b.saveline) {
    b.number = 0;
    restoreprops(t);
    freeSaveCache(b.saveline);
    b.saveline = 0;
  }
  if (entry && entry->number) {
    b.number = entry->number;
    b.index = entry->index;
    b.supported = supported(t, entry);
  } else {
    b = STYstyleCache();
  }
  return 1;
}

uchar STYfieldstyles::objSaveProps(tqfld* field, uint32_t mask) {
  if (!field) return 0;
  target t = targetof(field);
  return saveprops(t, mask);
}

uchar STYfieldstyles::saveprops(target& t, uint32_t mask) {
  STYstyleCache& b = *t.binding;
  if (!b.saveline) b.saveline = allocSaveCache();
  mask &= b.supported;
  const auto line = static_cast<size_t>(b.saveline - 1);
  const uint32_t fresh = mask & ~mSaved[line].saved;
  // A custom property the object could not read yet (one that needs the
  // field's window) is read when it is next applied: its own value stands
  // until the style's value goes in.
  const bool customleft = (mask & kPropCustom) && !(fresh & kPropCustom) && mSaved[line].customunread;
  if (!fresh && !customleft) return 1;
  mSaved[line].saved |= mask;
  STYstyleProps* entry = getPropsPtrFromCache(b.index, b.number);
  if (emptyentry(entry)) return 0;
  // Reading a custom property runs the field's notation, which may reach
  // the table: the line is found again afterwards.
  std::vector<std::pair<int16_t, fldval>> custom;
  bool unread = false;
  const bool readcustom = (fresh & kPropCustom) || customleft;
  if (readcustom) {
    const auto kept = [&](int16_t attribute) {
      const auto& had = mSaved[line].custom;
      return std::any_of(had.begin(), had.end(), [attribute](const auto& c) { return c.first == attribute; });
    };
    for (const auto& [attribute, kind] : entry->custom) {
      if (customleft && kept(attribute)) continue;
      fldval v;
      if (objectattrib(t, attribute, false, v))
        custom.emplace_back(attribute, std::move(v));
      else
        unread = true;
    }
  }
  savedvalues& s = mSaved[line];
  const GDItextSpecStruct& text = *t.text;
  if (fresh & kPropFont) {
    s.font = str255(xFONTgetFontName(text.font.font).c_str(), kCsetNative);
    s.fontrecord = text.font;
  }
  if (fresh & kPropSize) s.size = text.font.size;
  if (fresh & kPropStyle) s.fontstyle = text.style;
  if (fresh & kPropJust) s.justification = text.justification;
  if (fresh & kPropTextColour) s.textcolour = text.colour;
  if (fresh & kPropForeColour) s.forecolour = *t.fore;
  if (fresh & kPropBackColour) s.backcolour = *t.back;
  if (fresh & kPropPattern) s.pattern = t.pattern();
  if (fresh & kPropBackValue) s.backvalue = t.backvalue();
  if (fresh & kPropBorderColour) s.bordercolour = *t.bordercolour;
  if (fresh & kPropBorderStyle) s.borderstyle = t.borderstyle();
  if (fresh & kPropCustom) s.custom.clear();
  if (readcustom) {
    for (auto& c : custom) s.custom.push_back(std::move(c));
    s.customunread = unread;
  }
  return 1;
}

uchar STYfieldstyles::objApplyProps(tqfld* field, uint32_t mask) {
  if (!field) return 0;
  target t = targetof(field);
  return applyprops(t, mask);
}

uchar STYfieldstyles::applyprops(target& t, uint32_t mask) {
  if (!t.binding->number) return 0;
  saveprops(t, mask);
  STYstyleCache& b = *t.binding;
  STYstyleProps* entry = getPropsPtrFromCache(b.index, b.number);
  if (emptyentry(entry)) return 0;
  const uint32_t apply = mask & b.supported;
  GDItextSpecStruct& text = *t.text;
  if (apply & kPropFont) {
    text.font.font = entry->font.font;
    text.font.flags = entry->font.flags;
  }
  if (apply & kPropSize) text.font.size = t.shownsize(entry->font.size);
  if (apply & kPropStyle) text.style = entry->fontstyle;
  if (apply & kPropJust) text.justification = entry->justification;
  if (apply & kPropTextColour) text.colour = entry->textcolour;
  if (apply & kPropForeColour) *t.fore = entry->forecolour;
  if (apply & kPropBackColour) *t.back = entry->backcolour;
  if (apply & kPropPattern) t.setpattern(entry->pattern);
  if (apply & kPropBackValue) t.setbackvalue(entry->backvalue);
  if (apply & kPropBorderColour) *t.bordercolour = entry->bordercolour;
  if (apply & kPropBorderStyle) t.setborderstyle(entry->borderstyle);
  tellobject(t, apply);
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
      objectattrib(t, attribute, true, v);
  }
  return 1;
}

uchar STYfieldstyles::objRestoreProps(tqfld* field) {
  if (!field) return 0;
  target t = targetof(field);
  return restoreprops(t);
}

uchar STYfieldstyles::restoreprops(target& t) {
  const int32_t line = t.binding->saveline;
  if (line < 1 || static_cast<size_t>(line) > mSaved.size()) return 0;
  savedvalues& s = mSaved[static_cast<size_t>(line - 1)];
  const uint32_t saved = s.saved;
  GDItextSpecStruct& text = *t.text;
  if (saved & kPropFont) {
    text.font.font = s.fontrecord.font;
    text.font.flags = s.fontrecord.flags;
  }
  if (saved & kPropSize) text.font.size = s.size;
  if (saved & kPropStyle) text.style = s.fontstyle;
  if (saved & kPropJust) text.justification = s.justification;
  if (saved & kPropTextColour) text.colour = s.textcolour;
  if (saved & kPropForeColour) *t.fore = s.forecolour;
  if (saved & kPropBackColour) *t.back = s.backcolour;
  if (saved & kPropPattern) t.setpattern(s.pattern);
  if (saved & kPropBackValue) t.setbackvalue(s.backvalue);
  if (saved & kPropBorderColour) *t.bordercolour = s.bordercolour;
  if (saved & kPropBorderStyle) t.setborderstyle(s.borderstyle);
  tellobject(t, saved);
  std::vector<std::pair<int16_t, fldval>> custom;
  if (saved & kPropCustom) custom = std::move(s.custom);
  // What is given back is no longer kept: a later save keeps the values
  // the object has then.
  s.saved = 0;
  s.custom.clear();
  s.customunread = false;
  for (auto& [attribute, v] : custom)
    objectattrib(t, attribute, true, v);
  return 1;
}

void STYfieldstyles::tellobject(target& t, uint32_t changed) {
  if (t.field) {
    tellfield(t.field, changed);
  } else if (changed & kPropBuiltIn) {
    t.bobj->inval();
  }
}

uchar STYfieldstyles::objDeleteStyle(tqfld* field) {
  if (!field) return 0;
  target t = targetof(field);
  return deletestyle(t);
}

uchar STYfieldstyles::deletestyle(target& t) {
  if (t.binding->saveline) freeSaveCache(t.binding->saveline);
  *t.binding = STYstyleCache();
  return 1;
}

void STYfieldstyles::objStyleRequest(tqfld* field, bool deleted) {
  if (!field) return;
  target t = targetof(field);
  stylerequest(t, deleted);
}

void STYfieldstyles::stylerequest(target& t, bool deleted) {
  restoreprops(t);
  if (deleted) {
    deletestyle(t);
    return;
  }
  STYstyleCache& b = *t.binding;
  STYstyleProps* entry = getPropsPtrFromCache(b.index, b.number);
  if (emptyentry(entry)) {
    // No values for the platform now: the object shows its own.
    b.supported = 0;
    return;
  }
  b.supported = supported(t, entry);
  applyprops(t, kPropAll);
}

uchar STYfieldstyles::objSetStyle(tqbobj* object, const strxxx* name, int32_t number) {
  if (!tqbobj::isValid(object)) return 0;
  target t = targetof(object);
  return setstyle(t, name, number);
}

uchar STYfieldstyles::objApplyProps(tqbobj* object, uint32_t mask) {
  if (!tqbobj::isValid(object)) return 0;
  target t = targetof(object);
  return applyprops(t, mask);
}

uchar STYfieldstyles::objRestoreProps(tqbobj* object) {
  if (!tqbobj::isValid(object)) return 0;
  target t = targetof(object);
  return restoreprops(t);
}

void STYfieldstyles::objStyleRequest(tqbobj* object, bool deleted) {
  if (!tqbobj::isValid(object)) return;
  target t = targetof(object);
  stylerequest(t, deleted);
}

void STYfieldstyles::forgetfields() {
  for (tqfld* f : tqfld::livelist()) {
    if (f->mStyleLib != mLib) continue;
    f->mStyle = STYstyleCache();
    f->mStyleLib = nullptr;
  }
  for (tqbobj* o : tqbobj::livelist()) {
    if (o->stylelib != mLib) continue;
    o->style = STYstyleCache();
    o->stylelib = nullptr;
  }
}

void STYfieldstyles::reloadStyle(int32_t number, uchar deleted) {
  for (tqfld* f : tqfld::livelist()) {
    if (!tqfld::isValid(f) || f->mStyleLib != mLib || f->mStyle.number == 0) continue;
    if (number != 0 && f->mStyle.number != number) continue;
    objStyleRequest(f, deleted != 0);
  }
  for (tqbobj* o : tqbobj::livelist()) {
    if (!tqbobj::isValid(o) || o->stylelib != mLib || o->style.number == 0) continue;
    if (number != 0 && o->style.number != number) continue;
    target t = targetof(o);
    stylerequest(t, deleted != 0);
  }
}

uchar STYfieldstyles::objSavePropsCrb(tqfld* field, crbtype* record) {
  if (!field || !record || !field->mStyle.saveline || static_cast<size_t>(field->mStyle.saveline) > mSaved.size())
    return 0;
  const savedvalues& s = mSaved[static_cast<size_t>(field->mStyle.saveline - 1)];
  const uint32_t own = field->mStyle.supported & s.saved;
  if (own & (kPropFont | kPropSize)) {
    // The field's own font and size, the rest as the field has it.
    qfnt font = field->mText.font;
    if (own & kPropFont) {
      font.font = s.fontrecord.font;
      font.flags = s.fontrecord.flags;
    }
    if (own & kPropSize) font.size = s.size;
    // As designed: the scaling to the screen taken back.
    font.size = FLDdesignedFontSize(field->mLibrary, font, !(field->state(2) & tqfld::kState2Design));
    record->setlong(convrec::kObjFont, tqfld::fontword(field->mLibrary, font, field->mStoredFont));
  }
  if (own & kPropStyle) record->setlong(kColTextStyle, s.fontstyle);
  if (own & kPropJust) record->setlong(kColJustification, s.justification);
  if (own & kPropTextColour) record->setlong(kColTextColour, static_cast<int32_t>(s.textcolour));
  if (own & kPropForeColour) record->setlong(convrec::kObjForeground, static_cast<int32_t>(s.forecolour));
  if (own & kPropBackColour) record->setlong(convrec::kObjBackground, static_cast<int32_t>(s.backcolour));
  if (own & kPropPattern) {
    // The pattern shares its column with the bits above it.
    const int32_t word = record->getlong(convrec::kObjBorder);
    record->setlong(convrec::kObjBorder, (word & ~kPatternBits) | (s.pattern & kPatternBits));
  }
  if (own & kPropBackValue) record->setlong(kColBackValue, s.backvalue);
  if (own & kPropBorderColour) record->setlong(kColBorderColour, static_cast<int32_t>(s.bordercolour));
  if (own & kPropBorderStyle) record->setlong(convrec::kObj3DKind, s.borderstyle);
  return 1;
}


void tqbobj::bindstyle(int32_t number, tqappfile* lib, tqappfile* classLib) {
  if (number == 0 || !tqappfile::isvalid(lib)) return;
  stylelib = lib;
  const int32_t mapped = STYfieldstyles::mapStyle(number, lib, classLib);
  STYfieldstyles* t = mapped ? gSTYfindStyleTable(lib) : nullptr;
  if (!t) return;
  t->objSetStyle(this, nullptr, mapped);
  t->objApplyProps(this, STYfieldstyles::kPropBuiltIn);
}

intptr_t tqbobj::fieldStyles(uint32_t request, intptr_t argument) {
  STYfieldstyles* t = stylelib ? gSTYfindStyleTable(stylelib) : nullptr;
  if (!t) return 0;
  switch (request) {
    case 1:
    case 2:
      return t->objSetStyle(this, request == 1 ? reinterpret_cast<const strxxx*>(argument) : nullptr,
                            request == 2 ? static_cast<int32_t>(argument) : 0);
    case 3:
      return t->objApplyProps(this, static_cast<uint32_t>(argument));
    case 4:
    case 5:
      if (request == 4 && argument != 0 && argument != style.number) return 0;
      t->objStyleRequest(this, request == 5);
      return 1;
    case 6:
    case 7:
      return saveStyles(request, argument);
    case 8:
      return style.number;
    default:
      return 0;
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

intptr_t tqfld::fieldStyles(uint32_t request, intptr_t argument, crbtype* record) {
  STYfieldstyles* t = mStyleLib ? gSTYfindStyleTable(mStyleLib) : nullptr;
  if (!t) return 0;
  switch (request) {
    case 1:
    case 2:
      return t->objSetStyle(this, request == 1 ? reinterpret_cast<const strxxx*>(argument) : nullptr,
                            request == 2 ? static_cast<int32_t>(argument) : 0);
    case 3:
      return t->objApplyProps(this, static_cast<uint32_t>(argument));
    case 4:
      if (argument != 0 && argument != mStyle.number) return 0;
      t->objStyleRequest(this, false);
      return 1;
    case 5:
      t->objStyleRequest(this, true);
      return 1;
    case 6:
    case 7: {
      // A style that gives custom properties is taken off as a whole (its
      // values went through the field's own notation); otherwise the
      // record is mended after the save.
      if (mStyle.number == 0) return 0;
      const bool whole = (mStyle.supported & STYfieldstyles::kPropCustom) || record == nullptr;
      if (request == 6) {
        if (whole) {
          if (haswindow()) WNDsetRedraw(hwnd(), 0);
          t->objRestoreProps(this);
        }
        return 1;
      }
      if (!whole) return t->objSavePropsCrb(this, record);
      t->objApplyProps(this, STYfieldstyles::kPropAll);
      if (haswindow()) {
        WNDsetRedraw(hwnd(), 1);
        inval(nullptr);
      }
      return 1;
    }
    case 8:
      return mStyle.number;
    default:
      return 0;
  }
}

void tqfld::saveStyledField(crbtype* record) {
  fieldStyles(6, 0, record);
  udSaveField(record);
  fieldStyles(7, 0, record);
}

bool tqfld::udAttribStyle(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                          fldval& result) {
  const bool answered = styleAttrib(item, attribute, operation, subItem, params, result) ||
                        udAttrib(item, attribute, operation, subItem, params, result);
  // The development environment's field list shows the data names.
  if (attribute == kAttDataName && operation == kOpAssign) windowfieldlist().setMVdata(getWrfmtField(), this);
  return answered;
}

bool tqfld::styleAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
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
        short fieldtype = STYfieldstyles::kNoFieldType;
        if (!convQftToType(kind(), fieldtype)) fieldtype = STYfieldstyles::kNoFieldType;
        STYfieldstyles::stylelist(t, fieldtype, result);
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
