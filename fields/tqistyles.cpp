// The notation items of field styles and of a style's platform values:
// requests read and change the library's style table, which writes itself
// and tells the windows that show the style after every change.

#include "fields/tqistyles.h"

#include <memory>
#include <vector>

#include "core/data/qlist.h"
#include "core/iface/itemkinds.h"
#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "data/dmcparms.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/attops.h"
#include "engine/notation/group1.h"
#include "engine/notation/nottokens.h"
#include "engine/notation/tqiappfile.h"
#include "engine/notation/valpass.h"
#include "fields/complexvals.h"
#include "fields/fieldstyles.h"
#include "fields/fldfonts.h"
#include "platform/fonts.h"
#include "library/appfile.h"
#include "library/tqiappinst.h"
#include "plugins/compmanager.h"

namespace {

constexpr short kOpCanRun = kOpCanDo, kOpValues = kOpList;
constexpr short kAttItem = attnums::kOwnValue, kAttStyleFieldType = 1030;
// The item itself assigned (a copy of another style or platform) and
// whether it may be.
constexpr short kAttSelfAssign = 9, kAttSelfCanAssign = 10;
constexpr short kAttLibStyles = 123, kAttPlatforms = 886, kAttCopyInto = 1168;
// A field's property dropped on a style becomes one of its custom properties.
constexpr short kAttAddProp = attnums::kAdd;
// Asked of a custom property's value: the name of the font it numbers.
constexpr short kOpFontName = kOpText;
constexpr short kAttFurther = 1138;
// The built-in platforms' constants (values: the platform less 1), and
// the justification constants a style offers.
constexpr short kFirstPlatformConst = 650, kLastPlatformConst = 654;
constexpr short kFirstJust = 170, kLastJust = 179, kNoJust = 173;
constexpr int16_t kLastBuiltinPlatform = 4;
constexpr int32_t kNameMost = 80;
constexpr short kAttFont = 690, kAttFontName = 894;
constexpr short kAttTypeFirst = 4, kAttTypeLast = 6;

// A property of a style: its bit, the style item's two attributes that
// read its flag, and the column of its value in the platform lines (the
// platform item's attribute is the first of the two).
struct property {
  uint32_t bit;
  short flag, flag2;
  short column;
  // A value that is a constant: its range (0: an integer or a text).
  short first = 0, last = 0;
};
// Both lookups below return the first row that matches, so an attribute number may stand in one
// row only. A row that ends in a range makes the platform item answer its value as a constant: 468
// is answered within 170 to 179, while 466 has no range and is answered as it is stored.
constexpr property kProperties[] = {
    {STYfieldstyles::kPropFont, kAttFont, 890, STYfieldstyles::kPlatFont},
    {STYfieldstyles::kPropSize, 466, 891, STYfieldstyles::kPlatSize},
    {STYfieldstyles::kPropStyle, 467, 892, STYfieldstyles::kPlatStyle},
    {STYfieldstyles::kPropJust, 468, 893, STYfieldstyles::kPlatJust, 170, 179},
    {STYfieldstyles::kPropTextColour, 721, 885, STYfieldstyles::kPlatTextColour},
    {STYfieldstyles::kPropForeColour, 464, 1023, STYfieldstyles::kPlatForeColour},
    {STYfieldstyles::kPropBackColour, 416, 1024, STYfieldstyles::kPlatBackColour},
    {STYfieldstyles::kPropPattern, 417, 1025, STYfieldstyles::kPlatPattern},
    {STYfieldstyles::kPropBackValue, 1019, 1026, STYfieldstyles::kPlatBackValue, 1370, 1378},
    {STYfieldstyles::kPropBorderColour, 720, 1027, STYfieldstyles::kPlatBorderColour},
    {STYfieldstyles::kPropBorderStyle, 494, 1028, STYfieldstyles::kPlatBorderStyle, 1400, 1420},
};

// The style item takes either attribute of a row, so 690 and 890 both lead to kPropFont. Null
// means that a is no property flag; value1 uses the pointer both as that test and to reach the
// bit.
const property* flagof(short a) {
  for (const property& p : kProperties)
    if (p.flag == a || p.flag2 == a) return &p;
  return nullptr;
}

// The platform item takes the first attribute of a row only: 690 finds the font, 890 finds nothing
// and is then tried as a custom property. The font's name (894) is turned into 690 first, so both
// read and write the same column.
const property* valueof(short a) {
  if (a == kAttFontName) a = kAttFont;
  for (const property& p : kProperties)
    if (p.flag == a) return &p;
  return nullptr;
}

// The text of parameter n, at most most characters.
str255 parmtext(tqitemref& item, valpasstype& vp, short n, int32_t most) {
  // A missing or null parameter leaves the text empty, which the callers treat as no name given.
  fldval v;
  str255 text;
  if (item.getparmval(n, vp, v) && !v.isnull()) v.getchar(text, 0);
  if (text.len() > most) text.setlen(most);
  return text;
}

// The item of kind T that parameter 1 holds (null: none).
template <typename T>
T* parmitem(tqitemref& item, valpasstype& vp, fldval& holder, itemtype kind) {
  // The item is reached through holder, so the caller declares holder itself and keeps it for as
  // long as it uses the returned pointer.
  if (!item.getparmval(1, vp, holder)) return nullptr;
  tqitemref* it = holder.getliveitem();
  // The kind is compared as well as the class because a platform item is derived from the style
  // item: the cast alone would accept a platform where a style is asked for.
  return it != nullptr && it->kind() == kind ? dynamic_cast<T*>(it) : nullptr;
}

// The built-in field property the style carries whose name is text; 0
// for none.
int16_t builtinprop(STYfieldstyles& styles, int32_t line, const strxxx& text) {
  for (const auto& [number, kind] : styles.getcustomlist(line)) {
    // Numbers below 0 belong to properties of a component, which have their own lookup by name, so
    // they are passed over here.
    if (number <= 0) continue;
    str255 name;
    attnums::getanumtext(number, name);
    if (name.compare(text, 1) == 0) return number;
  }
  return 0;
}

// The item a field reference parameter holds: read through the reference,
// else by evaluating the parameter.
tqitemref* referred(tqitemref& item, valpasstype& vp, fldval& holder) {
  fldfnxn ref;
  // The parameter has to be a reference to a field. A plain value gives null here even if it holds
  // an item.
  if (!item.getparmfnxn(1, vp, ref) || ref.isempty1()) return nullptr;
  // The variable's own value (a reference kept as a reference), else the
  // parameter's.
  fldval* stored = nullptr;
  // The stored value is tried first and used only if it is itself an item reference. In every
  // other case the parameter is evaluated, and the type test below then covers that result too.
  if (dmcGetfvalp(ref, stored) && stored != nullptr && stored->gettype() == kItemref) holder = *stored;
  else if (!item.getparmval(1, vp, holder)) return nullptr;
  if (holder.gettype() != kItemref) return nullptr;
  return holder.getliveitem();
}

// The list of the justifications a style offers: each constant's text and
// number (173 has none).
void justifications(fldval& result) {
  qlist list;
  list.clear(listVariable);
  cplx::addcolumn(list, 1, kCharacter);
  cplx::addcolumn(list, 2, kInteger);
  // The loop runs over 170 to 179 and leaves out 173 and any constant without a text, so the list
  // has at most nine lines. Column 1 gets the text and column 2 the constant's own number, such as
  // 170, not its place in the list.
  for (short n = kFirstJust; n <= kLastJust; ++n) {
    str255 text;
    fldval::getpreconst(n, text);
    if (n == kNoJust || text.empty()) continue;
    const int32_t line = list.insline(0, nullptr, 0);
    fldval v;
    v.setchar(text, 0);
    list.putcval(line, 1, v);
    v.setlong(n);
    list.putcval(line, 2, v);
  }
  result.setlist(list.getlist(), 1, 1);
}

// Whether an item class's attribute table lists attribute a.
bool listed(const short* table, short a) {
  // The scan starts at the second entry and stops at the first 0, so the table must end in 0 and
  // its first entry is never compared.
  for (const short* p = table + 1; *p != 0; ++p)
    if (*p == a) return true;
  return false;
}

// An attribute table: every item's numbers, then a class's own.
short* table(std::initializer_list<short> own) { return attnums::newtable(own.begin(), static_cast<int>(own.size())); }

}  // namespace

// ---------------------------------------------------------------- styles

short* tqiAppfmtstyles::attnum0() {
  // Built once, never freed: items of every thread read it.
  static short* t = table({466, 467, 468, 886, 464, 416, 417, 1019, 720, 494, 885, 890, 891, 892, 893, 1023, 1024,
                           1025, 1026, 1027, 1028, 1030, 721, 1168});
  return t;
}

// The library pointer and the style's id are stored unchecked. They are tested again at every
// request, so an item may outlive its library or its style. The attribute table is a parameter
// because the platform item passes its own.
tqiAppfmtstyles::tqiAppfmtstyles(itemtype kind, tqappfile* lib, int32_t style, tqitemref* parent, short attnum,
                                 short* attrs, int32_t* ident)
    : tqitemref(kind, parent, attnum, attrs, ident), mLib(lib), mStyle(style) {}

tqiAppfmtstyles* tqiAppfmtstyles::make(tqappfile* lib, int32_t style, tqitemref* parent, short attnum) {
  return new tqiAppfmtstyles(itemkinds::kAppfmtstylesItem, lib, style, parent, attnum, attnum0(), nullptr);
}

tqitemref* tqiAppfmtstyles::dup1(int32_t* ident) const {
  // A copy starts with the token flags clear.
  return new tqiAppfmtstyles(kind(), mLib, mStyle, nullptr, anum(), attnum0(), ident);
}

// The kind is compared first, so a style's item never equals the item of one of its platforms,
// although both hold the same library and style. The platform item calls this test too and then
// compares its platform.
bool tqiAppfmtstyles::isequal(const locptype&, tqitemref* other) {
  if (other == nullptr || other->kind() != kind()) return false;
  const auto* s = dynamic_cast<const tqiAppfmtstyles*>(other);
  return s != nullptr && s->mLib == mLib && s->mStyle == mStyle;
}

// The record belongs to this item: it is made at the first call, filled again at each later one
// and freed with the item, so a caller must not keep the pointer longer than the item. The answer
// is null when the style is not found or has no component element behind it.
EXTcompFldInfo* tqiAppfmtstyles::fldinfo() {
  STYfieldstyles* styles = nullptr;
  int32_t line = 0;
  EXTCompItem* component = nullptr;
  EXTCompElement* element = nullptr;
  if (!find(styles, line) || !styles->getExtFldInfo(line, component, element) || element == nullptr) return nullptr;
  if (mRecord == nullptr) mRecord = std::make_unique<EXTcompFldInfo>();
  mRecord->component = component;
  mRecord->element = element;
  mRecord->object = element->id();
  mRecord->owner = this;
  mRecord->ownerKind = EXTcompFldInfo::kOwnerItem;
  mRecord->kind = element->kind() & kExtKindMask;
  return mRecord.get();
}

namespace {
// The record of a field style's item (kinds 79 and 80).
EXTcompFldInfo* stylerecord(void* object, bool, tqitemref* item) {
  // A request that brings an object is not about a style and is left alone. Both kinds named below
  // can be cast to the style item, since the platform item is derived from it, so a platform gives
  // the record of its style.
  if (object != nullptr || item == nullptr) return nullptr;
  if (item->kind() != itemkinds::kAppfmtstylesItem && item->kind() != itemkinds::kAppfmtstylesattrsItem)
    return nullptr;
  auto* style = dynamic_cast<tqiAppfmtstyles*>(item);
  return style != nullptr ? style->fldinfo() : nullptr;
}
// The constant exists for its initialisation, which registers the finder while the program's
// static objects are set up. The comma operator drops the result of the call and leaves true as
// the value.
const bool kRecordsFound = (addfldinfofinder(&stylerecord), true);
}  // namespace

bool tqiAppfmtstyles::find(STYfieldstyles*& styles, int32_t& line) const {
  styles = nullptr;
  line = 0;
  if (mStyle < 1 || !tqappfile::isvalid(mLib)) return false;
  styles = gSTYgetStyleTable(mLib);
  line = styles ? styles->findstyleln(mStyle) : 0;
  return line != 0;
}

// Styles and platforms share this method: each passes the attribute of its group and a function
// that makes the group item. A group already among the item's parents is preferred, and make is
// called only when there is none.
bool tqiAppfmtstyles::group(short anum, tqitemref* (*make)(const tqiAppfmtstyles&), short b, short c,
                            valpasstype& vp, fldval& result) {
  if (b == kOpCanRun && c == 0) {
    result.setlong(1);
    return true;
  }
  tqitemref* found = findparent(anum, anum);
  if (b == kOpGet && c == 0) {
    if (found != nullptr) {
      // The found group is still part of this item's chain, so it is passed with 0 and makemine1
      // follows, whereas a newly made group is passed with 1. The two calls must not be exchanged.
      result.setitemref(found, 0);
      result.makemine1();
    } else {
      result.setitemref(make(*this), 1);
    }
    return true;
  }
  // Any other request is put to the group itself. It gets a copy of the found group, so that the
  // one in this item's chain is not used up.
  return askbeyond(found != nullptr ? found->dup(nullptr) : make(*this), b, c, vp, result);
}

namespace {
// The library's group of styles, and a style's group of platforms.
tqitemref* libstyles(const tqiAppfmtstyles& of) {
  const locptype none;
  return tqiAppfile::make(none, of.library(), nullptr, 0)->makeattitem(none, kAttLibStyles, 0);
}
tqitemref* styleplatforms(const tqiAppfmtstyles& of) {
  const locptype none;
  // The style's item is made anew rather than copied from the argument, because the argument may
  // be a platform item. Its group of platforms has to hang under the style, not under one of the
  // platforms.
  return tqiAppfmtstyles::make(of.library(), of.style(), nullptr, 0)->makeattitem(none, kAttPlatforms, 0);
}
}  // namespace

bool tqiAppfmtstyles::platforms(STYfieldstyles* styles, short b, short c, valpasstype& vp, fldval& result) {
  using namespace groupops;
  const bool runs = b == kOpFirst || b == kOpAdd || b == kOpNext || b == kOpRemove;
  if (c != 0) {
    group1(static_cast<short>(itemkinds::kAppfmtstylesattrsItem), b == kOpAdd ? 1 : 0, runs ? 1 : 0, 0, kAttPlatforms,
           b, c, vp, result);
    return true;
  }
  if (b == kOpGroup) {
    result.setitemref(styleplatforms(*this), 1);
    return true;
  }
  // 0 stands for no platform found. The cases that look for a platform set this number and leave
  // the switch; if it is still below 1 afterwards, group1 gives the answer.
  int16_t found = 0;
  fldval holder;
  switch (b) {
    case kOpFindName: {
      uchar ok = 0;
      fldval v;
      const int32_t builtin = getparmval(1, vp, v) ? v.getlong(kFirstPlatformConst, kLastPlatformConst, &ok) : 0;
      if (ok && builtin <= kLastBuiltinPlatform) {
        found = static_cast<int16_t>(builtin + 1);
      } else if (const int16_t at = styles->findplatfrmlstln(parmtext(*this, vp, 1, kNameMost))) {
        // findplatfrmlstln gives a line in the list of added platforms and platformid turns that
        // line into the platform's number. The two are different numberings, and the item made
        // below needs the second.
        found = static_cast<int16_t>(styles->platformid(at));
      }
      break;
    }
    case kOpFindNumber: {
      fldval v;
      const int32_t n = getparmval(1, vp, v) ? v.getlong() : 0;
      found = n >= 1 ? static_cast<int16_t>(n) : 0;
      break;
    }
    case kOpFirst: found = 1; break;
    case kOpAdd: {
      // A platform is added when there is exactly one parameter and its name is neither empty nor
      // already in the list. The answer is an empty item reference in every case, so it does not
      // tell whether a platform was added.
      const str255 name = parmtext(*this, vp, 1, kNameMost);
      int32_t line = 0;
      if (getparmcount(vp) == 1 && !name.empty() && styles->findplatfrmlstln(name) == 0) styles->addplatform(name, line);
      result.setempty(kItemref, 0);
      return true;
    }
    case kOpNext: {
      const auto* at = parmitem<tqiAppfmtstylesattrs>(*this, vp, holder, itemkinds::kAppfmtstylesattrsItem);
      const int16_t p = at ? at->platform() : 0;
      const int16_t listed = p > kLastBuiltinPlatform ? styles->findplatfrmlstln(p) : 0;
      if (p >= 1 && p < kLastBuiltinPlatform) found = static_cast<int16_t>(p + 1);
      else if (p == kLastBuiltinPlatform) found = static_cast<int16_t>(styles->platformid(1));
      else if (listed != 0) found = static_cast<int16_t>(styles->platformid(listed + 1));
      break;
    }
    case kOpRemove: {
      const auto* at = getparmcount(vp) == 1
                           ? parmitem<tqiAppfmtstylesattrs>(*this, vp, holder, itemkinds::kAppfmtstylesattrsItem)
                           : nullptr;
      if (at) styles->delplatform(at->platform());
      result.setlong(0);
      return true;
    }
    default: break;
  }
  if (found >= 1) {
    // The new item hangs under a copy of the group that the request came through, or under a copy
    // of this item when the request has no such group. A copy is used because the originals stay
    // part of their own chains.
    tqitemref* group = vp.item ? vp.item->findparent(kAttPlatforms, kAttPlatforms) : nullptr;
    result.setitemref(tqiAppfmtstylesattrs::make(mLib, mStyle, found, (group ? group : this)->dup(nullptr), 0), 1);
    return true;
  }
  group1(static_cast<short>(itemkinds::kAppfmtstylesattrsItem), b == kOpAdd ? 1 : 0, runs ? 1 : 0, 0,
         kAttPlatforms, b, 0, vp, result);
  return true;
}

bool tqiAppfmtstyles::copyinto(STYfieldstyles* styles, int32_t line, valpasstype& vp, fldval& result) {
  // The answer starts as 0, so every early return below reports that nothing was copied. The
  // method still returns true then, because the request itself has been dealt with.
  result.setlong(0);
  fldval holder;
  auto* target = dynamic_cast<tqiAppfile*>(referred(*this, vp, holder));
  tqappfile* lib = target ? target->library() : nullptr;
  STYfieldstyles* into = tqappfile::isvalid(lib) ? gSTYgetStyleTable(lib) : nullptr;
  if (into == nullptr) return true;
  str255 name;
  // The second parameter gives the copy's name; without it the style keeps its own. A second
  // parameter that is given but empty ends the request with 0 instead of falling back to the
  // style's name.
  const bool renamed = getparmcount(vp) >= 2;
  if (renamed) name = parmtext(*this, vp, 2, kNameMost);
  else styles->getstylehead(line, STYfieldstyles::kColName, name);
  if (name.empty()) return true;
  // A style of that name in the target library is copied over. If there is none, one is added
  // first and its id is asked for again, because copyStyle works with ids while addstyle hands
  // back a line.
  int32_t id = into->getStyleID(name);
  if (id == 0) {
    int32_t added = 0;
    if (into->addstyle(name, added, 1)) id = into->getStyleID(name);
  }
  if (id == 0 || !STYfieldstyles::copyStyle(styles, mStyle, into, id, 0, 0)) return true;
  // With a name given, it is set once more after the copy, so that the result does not depend on
  // what copyStyle did to the name. The line is looked up again from the id for this.
  if (renamed)
    if (const int32_t at = into->findstyleln(id)) into->name(at, 0, 1, name);
  result.setlong(1);
  return true;
}

bool tqiAppfmtstyles::addprop(STYfieldstyles* styles, int32_t line, valpasstype& vp, fldval& result) {
  // No reference to a property: nothing happens and no answer is set.
  fldval holder;
  tqitemref* property = referred(*this, vp, holder);
  if (property == nullptr) return true;
  // The table is asked first whether the style may take the property. If it refuses, the answer is
  // 0 and nothing is saved.
  const uchar added = styles->canAddCustomProp(line, property) ? styles->addCustomProp(line, property) : 0;
  if (added) styles->save();
  result.setlong(added);
  return true;
}

bool tqiAppfmtstyles::token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) {
  // An item with an attribute number is written by the base class. Without one, the style's id or
  // the platform's number is written. For a platform this is the number that a find by number
  // takes, not its ident, which is one less.
  if (anum() != 0) return tqitemref::token1(loc, capacity, buf, len);
  const int32_t n = kind() == itemkinds::kAppfmtstylesattrsItem ? static_cast<const tqiAppfmtstylesattrs*>(this)->platform()
                                                               : mStyle;
  return nottokens::addtoken(loc, capacity, buf, len, ntyIdent, n, implied(), bynumber());
}

bool tqiAppfmtstyles::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  STYfieldstyles* styles = nullptr;
  int32_t line = 0;
  if (mStyle < 1 || !tqappfile::isvalid(mLib)) return tqitemref::value1(a, b, c, vp, result);
  // The group is answered before the style is looked up, so an item whose style has been removed
  // can still give its library's group of styles. The requests further down need the style's line.
  if (a == kAttGroup) return group(kAttLibStyles, &libstyles, b, c, vp, result);
  if (a == kAttPlatforms && (c == 0 || c == kOpCanRun) && find(styles, line)) return platforms(styles, b, c, vp, result);
  if (c != 0 || !find(styles, line)) return tqitemref::value1(a, b, c, vp, result);
  // Without parameters this is not a copy, and the request goes on to the base class at the end.
  if (a == kAttCopyInto && b == kOpGet && hasparms(vp)) return copyinto(styles, line, vp, result);
  if (a == kAttAddProp && b == kOpCanRun) {
    result.setlong(1);
    return true;
  }
  if (a == kAttAddProp && b == kOpGet) return addprop(styles, line, vp, result);
  if (a == kAttSelfCanAssign) {
    result.setlong(1);
    return true;
  }
  if (a == kAttSelfAssign && b == kOpGet) {
    // Another style copied over this one.
    fldval holder;
    auto* from = parmitem<tqiAppfmtstyles>(*this, vp, holder, itemkinds::kAppfmtstylesItem);
    STYfieldstyles* source = from && tqappfile::isvalid(from->library()) ? gSTYgetStyleTable(from->library()) : nullptr;
    // The two zeros stand where the platform item passes its platform numbers: here the style is
    // copied as a whole rather than one platform's values. Without a usable source the answer is
    // 0.
    result.setlong(source ? STYfieldstyles::copyStyle(source, from->style(), styles, mStyle, 0, 0) : 0);
    return true;
  }
  const property* flag = flagof(a);
  if (b == kOpCanAssign && (a == kAttName || a == kAttDesc || flag || a == kAttStyleFieldType)) {
    result.setlong(1);
    return true;
  }
  if (b == kOpGet) {
    if (a == kAttItem) {
      result.setitemref(dup(nullptr), 1);
      return true;
    }
    if (a >= kAttTypeFirst && a <= kAttTypeLast) {
      finfotofval(a, kItemref, static_cast<short>(kind()), 0, result);
      return true;
    }
    if (a == kAttName || a == kAttDesc) {
      str255 text;
      styles->getstylehead(line, a == kAttName ? STYfieldstyles::kColName : STYfieldstyles::kColDesc, text);
      result.setchar(text, 0);
      return true;
    }
    if (a == kAttIdent) {
      result.setlong(mStyle);
      return true;
    }
    // One mask holds the flags of all the properties, and kPropCustom in it answers attribute
    // 1030. For example, 466 and 891 both test kPropSize and give 1 or 0.
    const auto mask = static_cast<uint32_t>(styles->getstylehead(line, STYfieldstyles::kColMask));
    if (flag || a == kAttStyleFieldType) {
      result.setlong((mask & (flag ? flag->bit : STYfieldstyles::kPropCustom)) ? 1 : 0);
      return true;
    }
  }
  if (b == kOpAssign) {
    fldval v;
    if (!getparmval(1, vp, v)) return tqitemref::value1(a, b, c, vp, result);
    if (a == kAttName) {
      str80 name;
      v.getchar(name, 0);
      // An empty name, or one that a style of this library already has, leaves the style as it is;
      // the answer is 1 in those cases too.
      if (!name.empty() && styles->findstyleln(name) == 0) styles->name(line, 0, 1, name);
      result.setlong(1);
      return true;
    }
    if (a == kAttDesc) {
      str255 text, old;
      v.getchar(text, 0);
      styles->getstylehead(line, STYfieldstyles::kColDesc, old);
      // The description is put straight into the list, so it needs its own save. Comparing it with
      // the old text first avoids a save when nothing has changed.
      if (old.compare(text) != 0) {
        fldval d;
        d.setchar(text, 0);
        styles->styles()->putcval(line, STYfieldstyles::kColDesc, d);
        styles->save();
      }
      result.setlong(1);
      return true;
    }
    if (flag) {
      styles->setstylemask(line, flag->bit, v.getlong() != 0);
      result.setlong(1);
      return true;
    }
    if (a == kAttStyleFieldType) {
      // Only untying: a field type is given by the attributes dropped on
      // the style.
      if (v.getlong() == 0) {
        styles->removeStyleFldType(line);
        styles->save();
        result.setlong(1);
      }
      return true;
    }
  }
  return tqitemref::value1(a, b, c, vp, result);
}

// ---------------------------------------------------------------- platforms

short* tqiAppfmtstylesattrs::attnum0() {
  static short* t = table({466, 467, 468, 721, 464, 416, 417, 1019, 720, 494});
  return t;
}

tqiAppfmtstylesattrs::tqiAppfmtstylesattrs(tqappfile* lib, int32_t style, int16_t platform, tqitemref* parent,
                                           short attnum, int32_t* ident)
    : tqiAppfmtstyles(itemkinds::kAppfmtstylesattrsItem, lib, style, parent, attnum, attnum0(), ident),
      mPlatform(platform) {}

tqiAppfmtstylesattrs* tqiAppfmtstylesattrs::make(tqappfile* lib, int32_t style, int16_t platform,
                                                 tqitemref* parent, short attnum) {
  return new tqiAppfmtstylesattrs(lib, style, platform, parent, attnum, nullptr);
}

tqitemref* tqiAppfmtstylesattrs::dup1(int32_t* ident) const {
  return new tqiAppfmtstylesattrs(mLib, mStyle, mPlatform, nullptr, anum(), ident);
}

bool tqiAppfmtstylesattrs::isequal(const locptype& loc, tqitemref* other) {
  // The base test compares kind, library and style; the platform is what this class adds. A null
  // item fails the cast and is unequal.
  const auto* p = dynamic_cast<const tqiAppfmtstylesattrs*>(other);
  return p != nullptr && tqiAppfmtstyles::isequal(loc, other) && p->mPlatform == mPlatform;
}

bool tqiAppfmtstylesattrs::token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) {
  return tqiAppfmtstyles::token1(loc, capacity, buf, len);
}

bool tqiAppfmtstylesattrs::hascustomatt(superinst** inst, seqpt* where, uchar flag) {
  STYfieldstyles* styles = nullptr;
  int32_t line = 0, type = 0;
  // Properties by name are offered only while the style is tied to a field type. The type itself
  // is not used here, only whether there is one. No instance or place stands behind such
  // properties, so both outputs are cleared.
  if (flag != 0 || mPlatform < 1 || !find(styles, line) || !styles->getStyleFldType(line, type, nullptr, nullptr))
    return false;
  if (inst) *inst = nullptr;
  if (where) *where = seqpt{};
  return true;
}

bool tqiAppfmtstylesattrs::componentatt1(const fldval& name, short a, short, valpasstype& vp, fldval& result) {
  STYfieldstyles* styles = nullptr;
  int32_t line = 0;
  if (mPlatform < 1 || !find(styles, line)) return false;
  fldval named = name;
  str255 text;
  named.getchar(text, 0);
  // A component's property by its name, else a field's built-in one.
  int16_t number = styles->getExtPropertyNumber(line, text);
  if (number == 0) number = builtinprop(*styles, line, text);
  if (number == 0) return false;
  // These are properties and not methods, so the answer to whether one can be run is 0. Operations
  // other than reading, assigning and asking whether it may be assigned are refused below.
  if (a == kOpCanRun) {
    result.setlong(0);
    return true;
  }
  if (a != kOpGet && a != kOpAssign && a != kOpCanAssign) return false;
  return customprop(styles, line, number, a, vp, result);
}

bool tqiAppfmtstylesattrs::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  STYfieldstyles* styles = nullptr;
  int32_t line = 0;
  if (c != 0 || mPlatform < 1 || !find(styles, line)) return tqitemref::value1(a, b, c, vp, result);
  if (a == kAttGroup) return group(kAttPlatforms, &styleplatforms, b, c, vp, result);
  const property* value = valueof(a);
  // Added platforms keep their name in the style table, where it can be read and changed. Built-in
  // ones get theirs from STYbuiltinPlatformName and cannot be renamed.
  const bool added = mPlatform >= STYfieldstyles::kFirstAddedPlatform;
  if (a == kAttSelfCanAssign) {
    result.setlong(1);
    return true;
  }
  if (a == kAttSelfAssign && b == kOpGet) {
    // Another platform's values copied into this one's.
    fldval holder;
    auto* from = parmitem<tqiAppfmtstylesattrs>(*this, vp, holder, itemkinds::kAppfmtstylesattrsItem);
    STYfieldstyles* source = from && tqappfile::isvalid(from->library()) ? gSTYgetStyleTable(from->library()) : nullptr;
    // With platform numbers given, the copy is from one platform to another. The source may be a
    // platform of a different style or library, or another platform of this same style.
    result.setlong(source ? STYfieldstyles::copyStyle(source, from->style(), styles, mStyle, from->platform(), mPlatform)
                          : 0);
    return true;
  }
  if (a == kAttAlign && b == kOpValues) {
    justifications(result);
    return true;
  }
  if (a == kAttFontName && b == kOpValues) {
    // The installed fonts for the platform whose fonts are this machine's.
    std::vector<std::string> fonts;
    // For any other platform the answer is an empty list, still returned as answered.
    if (mPlatform == STYfieldstyles::kMacPlatform)
      for (const xFONTfamily& f : xFONTlistFamilies()) fonts.push_back(f.name);
    attnums::doPropListNames(result, fonts);
    return true;
  }
  if (a == kAttFurther && b == kOpGet) {
    // The style's properties other than this item's own attributes.
    std::vector<std::string> names;
    // The property table ends in 0 and may be null. Attributes that this item lists itself are
    // left out, as are the font's name and this attribute. A number below 0 is a component's
    // property, whose name comes from the component rather than from the attribute names.
    for (const int16_t* p = styles->getPropTable(line, 0); p && *p != 0; ++p) {
      if (*p == kAttFontName || *p == kAttFurther || listed(attnum0(), *p)) continue;
      str255 name;
      if (*p < 0) styles->componentPropertyName(line, *p, name);
      else getanumtext(*p, name);
      names.emplace_back(name.view());
    }
    attnums::doPropListNames(result, names);
    return true;
  }
  if (b == kOpCanAssign && (value || a == kAttName)) {
    // A property's value can be assigned on every platform, the name only on an added one. For a
    // built-in platform the question about the name is therefore answered 0.
    result.setlong(value || added ? 1 : 0);
    return true;
  }
  if (b == kOpGet) {
    if (a == kAttItem) {
      result.setitemref(dup(nullptr), 1);
      return true;
    }
    if (a >= kAttTypeFirst && a <= kAttTypeLast) {
      finfotofval(a, kItemref, static_cast<short>(kind()), 0, result);
      return true;
    }
    if (a == kAttName) {
      str255 name;
      if (!added) {
        const std::string builtin = STYbuiltinPlatformName(mPlatform);
        name.set(builtin.c_str(), kCsetNative);
      } else if (const int16_t at = styles->findplatfrmlstln(mPlatform)) {
        // The second argument of name is 1 to read and 0 to write. The third is 1 for a style's
        // line and 0 for a platform's.
        styles->name(at, 1, 0, name);
      }
      result.setchar(name, 0);
      return true;
    }
    if (a == kAttIdent) {
      result.setlong(mPlatform - 1);
      return true;
    }
    if (value) {
      styles->getstyleattr(line, mPlatform, value->column, result);
      // The stored value is read into result first, then taken out again as a number and put back
      // as a constant of the row's range.
      if (value->first != 0) result.setconstant(value->first, value->last, result.getlong());
      return true;
    }
  }
  if (b == kOpAssign) {
    fldval v;
    if (!getparmval(1, vp, v)) return tqitemref::value1(a, b, c, vp, result);
    if (a == kAttName) {
      str80 name;
      v.getchar(name, 0);
      const int16_t at = added ? styles->findplatfrmlstln(mPlatform) : 0;
      // A built-in platform leaves the line at 0, so name is not called and the answer is 0. An
      // empty name is refused in the same way.
      result.setlong(at != 0 && !name.empty() && styles->name(at, 0, 0, name) ? 1 : 0);
      return true;
    }
    if (value) {
      // The font is the one value assigned as text, cut to what a str80 holds; the others are
      // passed as numbers. Assigning 894 comes here as well, since valueof gives it the font's
      // row.
      if (value->column == STYfieldstyles::kPlatFont) {
        str80 font;
        v.getchar(font, 0);
        result.setlong(styles->setstyleattr(line, mPlatform, value->column, font));
      } else {
        result.setlong(styles->setstyleattr(line, mPlatform, value->column, v.getlong()));
      }
      return true;
    }
  }
  // Anything that is neither a value of the table nor the name is tried as a custom property of
  // the style. When that gives no answer, the base class has the last word.
  if (!value && a != kAttName && customprop(styles, line, a, b, vp, result)) return true;
  return tqitemref::value1(a, b, c, vp, result);
}

bool tqiAppfmtstylesattrs::customprop(STYfieldstyles* styles, int32_t line, short a, short b, valpasstype& vp,
                                      fldval& result) {
  STYstyleProps* entry = nullptr;
  // Whether the style carries the property is settled once, before the operation is looked at.
  // False tells the caller that there is no answer: value1 then asks the base class, while
  // componentatt1 passes the false on.
  const bool has = styles->findCustomProp(line, a, entry) != 0;
  switch (b) {
    case kOpGet: return has && styles->getCustomProp(line, mPlatform, a, &result) != 0;
    case kOpAssign: {
      fldval v;
      // The save follows only a value that was really set. A property the style lacks, a missing
      // parameter or a refused value leaves the table unsaved.
      if (!has || !getparmval(1, vp, v) || !styles->setCustomProp(line, mPlatform, a, &v)) return false;
      styles->save();
      result.setlong(1);
      return true;
    }
    // This question is always answered, with 0 for a property the style does not carry. When
    // value1 comes here with it, the base class is therefore not asked.
    case kOpCanAssign: result.setlong(has ? 1 : 0); return true;
    case kOpValues: return has && styles->getCustomPropList(line, mPlatform, a, &result) != 0;
    case kOpFontName: {
      fldval v;
      if (!has || !styles->getCustomProp(line, mPlatform, a, &v)) return false;
      // The property's value is a font number that has meaning within the library, so the name is
      // looked up with the library of this item.
      const std::string name = fldfonts::fontname(mLib, v.getlong());
      result.setchar(str255(name.c_str(), kCsetNative), 0);
      return true;
    }
    default: return false;
  }
}
