// The notation items of field styles and of a style's platform values:
// requests read and change the library's style table, which writes itself
// and tells the windows that show the style after every change.

#include "fields/tqistyles.h"

#include <vector>

#include "core/iface/itemkinds.h"
#include "core/value/fldval.h"
#include "engine/notation/attnums.h"
#include "engine/notation/valpass.h"
#include "fields/fieldstyles.h"
#include "library/appfile.h"

namespace {

constexpr short kOpGet = 0, kOpAssign = 9, kOpCanAssign = 10;
constexpr short kAttItem = 0, kAttName = 1, kAttDesc = 2, kAttIdent = 25, kAttFieldType = 1030;
constexpr short kAttFont = 690, kAttFontName = 894;
constexpr short kAttTypeFirst = 4, kAttTypeLast = 6;

// A property of a style: its bit, the style item's two attributes that
// read its flag, and the column of its value in the platform lines (the
// platform item's attribute is the first of the two).
struct property {
  uint32_t bit;
  short flag, flag2;
  short column;
};
constexpr property kProperties[] = {
    {STYfieldstyles::kPropFont, kAttFont, 890, STYfieldstyles::kPlatFont},
    {STYfieldstyles::kPropSize, 466, 891, STYfieldstyles::kPlatSize},
    {STYfieldstyles::kPropStyle, 467, 892, STYfieldstyles::kPlatStyle},
    {STYfieldstyles::kPropJust, 468, 893, STYfieldstyles::kPlatJust},
    {STYfieldstyles::kPropTextColour, 721, 885, STYfieldstyles::kPlatTextColour},
    {STYfieldstyles::kPropForeColour, 464, 1023, STYfieldstyles::kPlatForeColour},
    {STYfieldstyles::kPropBackColour, 416, 1024, STYfieldstyles::kPlatBackColour},
    {STYfieldstyles::kPropPattern, 417, 1025, STYfieldstyles::kPlatPattern},
    {STYfieldstyles::kPropBackValue, 1019, 1026, STYfieldstyles::kPlatBackValue},
    {STYfieldstyles::kPropBorderColour, 720, 1027, STYfieldstyles::kPlatBorderColour},
    {STYfieldstyles::kPropBorderStyle, 494, 1028, STYfieldstyles::kPlatBorderStyle},
};

const property* flagof(short a) {
  for (const property& p : kProperties)
    if (p.flag == a || p.flag2 == a) return &p;
  return nullptr;
}

const property* valueof(short a) {
  if (a == kAttFontName) a = kAttFont;
  for (const property& p : kProperties)
    if (p.flag == a) return &p;
  return nullptr;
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

tqiAppfmtstyles::tqiAppfmtstyles(itemtype kind, tqappfile* lib, int32_t style, tqitemref* parent, short attnum,
                                 short* attrs, int32_t* ident)
    : tqitemref(kind, parent, attnum, attrs, ident), mLib(lib), mStyle(style) {}

tqiAppfmtstyles* tqiAppfmtstyles::make(tqappfile* lib, int32_t style, tqitemref* parent, short attnum) {
  return new tqiAppfmtstyles(itemkinds::kAppfmtstylesItem, lib, style, parent, attnum, attnum0(), nullptr);
}

tqitemref* tqiAppfmtstyles::dup1(int32_t* ident) const {
  auto* copy = new tqiAppfmtstyles(kind(), mLib, mStyle, nullptr, anum(), attnum0(), ident);
  copyflags(copy);
  return copy;
}

bool tqiAppfmtstyles::isequal(const locptype&, tqitemref* other) {
  if (other == nullptr || other->kind() != kind()) return false;
  const auto* s = dynamic_cast<const tqiAppfmtstyles*>(other);
  return s != nullptr && s->mLib == mLib && s->mStyle == mStyle;
}

bool tqiAppfmtstyles::find(STYfieldstyles*& styles, int32_t& line) const {
  styles = nullptr;
  line = 0;
  if (mStyle < 1 || !tqappfile::isvalid(mLib)) return false;
  styles = gSTYgetStyleTable(mLib);
  line = styles ? styles->findstyleln(mStyle) : 0;
  return line != 0;
}

bool tqiAppfmtstyles::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  STYfieldstyles* styles = nullptr;
  int32_t line = 0;
  if (c != 0 || !find(styles, line)) return tqitemref::value1(a, b, c, vp, result);
  const property* flag = flagof(a);
  if (b == kOpCanAssign && (a == kAttName || a == kAttDesc || flag || a == kAttFieldType)) {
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
    const auto mask = static_cast<uint32_t>(styles->getstylehead(line, STYfieldstyles::kColMask));
    if (flag || a == kAttFieldType) {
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
      if (!name.empty() && styles->findstyleln(name) == 0) styles->name(line, 0, 1, name);
      result.setlong(1);
      return true;
    }
    if (a == kAttDesc) {
      str255 text, old;
      v.getchar(text, 0);
      styles->getstylehead(line, STYfieldstyles::kColDesc, old);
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
    if (a == kAttFieldType) {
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
  auto* copy = new tqiAppfmtstylesattrs(mLib, mStyle, mPlatform, nullptr, anum(), ident);
  copyflags(copy);
  return copy;
}

bool tqiAppfmtstylesattrs::isequal(const locptype& loc, tqitemref* other) {
  const auto* p = dynamic_cast<const tqiAppfmtstylesattrs*>(other);
  return p != nullptr && tqiAppfmtstyles::isequal(loc, other) && p->mPlatform == mPlatform;
}

bool tqiAppfmtstylesattrs::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  STYfieldstyles* styles = nullptr;
  int32_t line = 0;
  if (c != 0 || mPlatform < 1 || !find(styles, line)) return tqitemref::value1(a, b, c, vp, result);
  const property* value = valueof(a);
  const bool added = mPlatform >= STYfieldstyles::kFirstAddedPlatform;
  if (b == kOpCanAssign && (value || a == kAttName)) {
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
      result.setlong(at != 0 && !name.empty() && styles->name(at, 0, 0, name) ? 1 : 0);
      return true;
    }
    if (value) {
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
  return tqitemref::value1(a, b, c, vp, result);
}
