// The system table row items: what every row shares (its library, row,
// group, copies, equality and token), and the values of the rows of the
// colour table, the date format table, the format tables and the colour
// map, each saved into the library when it changes.

#include "engine/notation/tqisysrow.h"

#include <cassert>
#include <string>

#include "core/iface/locptype.h"
#include "core/iface/openlibs.h"
#include "core/util/palette.h"
#include "core/value/fldval.h"
#include "engine/libsetsvc.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/attops.h"
#include "engine/notation/nottokens.h"
#include "engine/notation/systablesvc.h"
#include "engine/notation/tqifonttable.h"
#include "engine/notation/valpass.h"

namespace {

constexpr short kAttItem = attnums::kOwnValue;
constexpr short kAttColour = 691;
constexpr short kAttMapEntry = 701;
constexpr short kOpDesc = 2;
// The requests about the type of a value. textinfo hands the number on to finfotofval, which picks
// the answer.
constexpr short kOpTypeFirst = 4, kOpTypeLast = 6;
constexpr int32_t kTextLength = 255;
// The description of a date format row's text.
constexpr short kDescDateFormat = 1926;
// A colour-map value below kConstantsFrom is stored as the entry; from it
// up only the colour constants are taken.
constexpr int32_t kConstantsFrom = 2000;
// Sixteen constants. They start one above kConstantsFrom, so 2000 itself is neither an entry nor a
// constant.
constexpr int32_t kFirstColourConstant = 2001, kLastColourConstant = 2016;

// A new attribute table that lists one number. Each caller below keeps its result in a static, so
// a table is made once and not for every row.
short* tablewith(short anum) {
  const short own[] = {anum};
  return attnums::newtable(own, 1);
}

// Made at the first call and kept for the run. Every colour row holds this same pointer as its
// attribute table, so it must outlive them all and must not be freed with a row.
short* colourtable() {
  static short* const table = tablewith(kAttColour);
  return table;
}
// Shared by the date rows and all the format rows, as both have kAttText as their one own
// attribute.
short* texttable() {
  static short* const table = tablewith(kAttText);
  return table;
}
short* maptable() {
  static short* const table = tablewith(kAttMapEntry);
  return table;
}

}  // namespace

// Needs neither a row nor a library, so these requests are also answered after the library has
// closed.
bool tqiSysrow::textinfo(short b, fldval& result) {
  if (b == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  if (b >= kOpTypeFirst && b <= kOpTypeLast) {
    tqitemref::finfotofval(b, kCharacter, 0, kTextLength, result);
    return true;
  }
  return false;
}

// The library is held by plain pointer and not owned, so it may close while the item lives. The
// parent is owned: the base destructor deletes it with the row.
tqiSysrow::tqiSysrow(itemtype kind, tqappfile* library, int16_t row, tqitemref* parent, short anum, short* table,
                     int32_t* check)
    : tqitemref(kind, parent, anum, table, check), mLibrary(library), mRow(row) {}

// Looks the pointer up among the open libraries at each call. Code that is going to use the
// library takes it from here; heldlibrary is for copying the pointer on, which needs no open
// library.
tqappfile* tqiSysrow::library() const { return openlibs::isopen(mLibrary) ? mLibrary : nullptr; }

tqitemref* tqiSysrow::makegroup(const locptype& loc, tqappfile* library, short anum) {
  tqitemref* prefs = libsettings().prefsitem(loc, library, nullptr);
  if (prefs == nullptr) return nullptr;
  // The check argument is 0, so the group is made without a search for anum in the attribute list
  // of the preferences item.
  tqitemref* group = prefs->makeattitem(loc, anum, 0);
  // A group that was made has prefs as its parent and frees it when it is deleted. Without a group
  // nothing else holds prefs, so it is freed here.
  if (group == nullptr) delete prefs;
  return group;
}

int16_t tqiSysrow::rowsof(short anum) {
  switch (anum) {
    case kAttWindowFonts:
    case kAttReportFonts: return tqiFonttable::kRows;
    case tqiColortable::kGroup: return tqiColortable::kRows;
    case tqiDatetable::kGroup: return tqiDatetable::kRows;
    case tqiColormap::kGroup: return tqiColormap::kRows;
    // The format groups are consecutive, so a range test covers them: 736 gives 30 rows, 739 gives
    // 0.
    default: return anum >= tqiFormatstable::kFirstGroup && anum <= tqiFormatstable::kLastGroup ? tqiFormatstable::kRows : 0;
  }
}

tqiSysrow* tqiSysrow::makerow(const locptype& loc, tqappfile* library, short anum, int16_t row, tqitemref* parent) {
  // Tested before a group is made, so an unknown anum creates nothing and leaves a given parent
  // with the caller. It also lets the default case below take any other number as a format group.
  // The row number is not tested here; value1 does that when the row is asked for something.
  if (rowsof(anum) == 0) return nullptr;
  // makegroup can fail, and the row is then made without a parent.
  if (parent == nullptr) parent = makegroup(loc, library, anum);
  switch (anum) {
    case kAttWindowFonts:
    case kAttReportFonts:
      return tqiFonttable::make(library, row, anum == kAttReportFonts ? 1 : 0, parent, 0);
    case tqiColortable::kGroup: return new tqiColortable(library, row, parent, 0, nullptr);
    case tqiDatetable::kGroup: return new tqiDatetable(library, row, parent, 0, nullptr);
    case tqiColormap::kGroup: return new tqiColormap(library, row, parent, 0, nullptr);
    default:
      // The item kinds run in the same order as the groups: anum 737 is 2 past kFirstGroup, so it
      // gives kind 44 + 2 = 46, the text formats.
      return new tqiFormatstable(library, row, tqitemref::kFirstFormatstable + (anum - tqiFormatstable::kFirstGroup), parent, 0,
                                 nullptr);
  }
}

tqitemref* tqiSysrow::dup1(int32_t* check) const {
  // The copy must have no parent, because dup asserts this and then attaches its own copy of the
  // chain above.
  tqiSysrow* copied = copy(nullptr, anum(), check);
  copyflags(copied);
  return copied;
}

bool tqiSysrow::isequal(const locptype&, tqitemref* other) {
  // The order matters: liveident looks the pointer up without reading the item, so kind() is
  // called only on an item that still exists.
  if (other == nullptr || liveident(other) == 0 || other->kind() != kind()) return false;
  const auto* row = dynamic_cast<tqiSysrow*>(other);
  // Libraries are compared as held, so two rows of a closed library can still be equal. The group
  // is compared as well as the kind, which keeps tables apart that share an item kind. The parent
  // and the attribute number play no part.
  return row != nullptr && row->mLibrary == mLibrary && row->mRow == mRow && row->groupanum() == groupanum();
}

bool tqiSysrow::parmnumber(valpasstype& vp, int32_t& value) {
  fldval v;
  // The caller needs the result as well as the value, since 0 is a number that can be passed: only
  // the result tells it from a missing one.
  const bool given = getparmval(1, vp, v) && !v.isnull();
  value = given ? v.getlong() : 0;
  return given;
}

void tqiSysrow::parmtext(valpasstype& vp, str255& text) {
  fldval v;
  // Cleared first, so a missing or null parameter leaves empty text and an assignment goes on with
  // that.
  text.clear();
  if (getparmval(1, vp, v) && !v.isnull()) v.getchar(text, 0);
}

bool tqiSysrow::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  // A deeper path or a row number outside 1 to rows() is left to the base. Everything below,
  // rowvalue included, can therefore rely on a row within its table, and row() - 1 cannot be
  // negative.
  if (c != 0 || mRow < 1 || mRow > rows()) return tqitemref::value1(a, b, c, vp, result);
  tqappfile* const lib = library();
  const locptype none;
  const locptype& loc = vp.location ? *vp.location : none;
  // Answered before the library is looked at, so the reply is 1 for a closed library too.
  if (b == kOpCanDo && (a == kAttName || a == kAttGroup || a == kAttIdent)) {
    result.setlong(1);
    return true;
  }
  if (b == kOpGet) {
    switch (a) {
      case kAttItem:
        // The result is a separate item under a newly made group, not this one. For a closed
        // library it is a null reference, and the request still counts as answered.
        result.setitemref(lib != nullptr ? copy(makegroup(loc, lib, groupanum()), 0, nullptr) : nullptr, lib ? 1 : 0);
        return true;
      case kAttName:
        result.setchar(str255(std::to_string(mRow).c_str(), kCsetNative), 0);
        return true;
      case kAttGroup: {
        tqitemref* group = makegroup(loc, mLibrary, groupanum());
        result.setitemref(group, group != nullptr ? 1 : 0);
        return true;
      }
      case kAttIdent:
        result.setlong(mRow);
        return true;
      default:
        break;
    }
  }
  // A false from rowvalue means not answered, not failed: the base then gives its default. That is
  // also where reading the value of a closed library ends up.
  return rowvalue(a, b, lib, vp, result) || tqitemref::value1(a, b, c, vp, result);
}

bool tqiSysrow::token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) {
  // A nonzero anum means the item stands for an attribute of its parent, and the base writes that
  // form.
  if (anum() != 0) return tqitemref::token1(loc, capacity, buf, len);
  return nottokens::addtoken(loc, capacity, buf, len, ntyIdent, mRow, implied(), bynumber());
}

// --- the colour table ---

tqiColortable::tqiColortable(tqappfile* library, int16_t row, tqitemref* parent, short anum, int32_t* check)
    : tqiSysrow(kColortableItem, library, row, parent, anum, colourtable(), check) {}

tqiSysrow* tqiColortable::copy(tqitemref* parent, short anum, int32_t* check) const {
  return new tqiColortable(heldlibrary(), row(), parent, anum, check);
}

bool tqiColortable::rowvalue(short a, short b, tqappfile* lib, valpasstype& vp, fldval& result) {
  if (a != kAttColour) return false;
  switch (b) {
    case kOpGet:
      // Index 0 and an entry outside the palette read -1.
      if (lib != nullptr) result.setlong(static_cast<int32_t>(systables().colour(lib, row() - 1)));
      return lib != nullptr;
    case kOpCanAssign:
      result.setlong(1);
      return true;
    case kOpAssign: {
      // The table ignores index 0; the table is saved all the same. No
      // value is no colour, and stores nothing.
      int32_t colour = 0;
      const bool given = lib != nullptr && parmnumber(vp, colour);
      if (given) systables().setcolour(lib, row() - 1, static_cast<uint32_t>(colour));
      // The save runs only when a colour was given, and it reports success as 0. The answer 0 thus
      // covers a closed library, a missing value and a failed save.
      result.setlong(given && systables().savecolours(lib) == 0 ? 1 : 0);
      return true;
    }
    default:
      return false;
  }
}

// --- the date format table ---

tqiDatetable::tqiDatetable(tqappfile* library, int16_t row, tqitemref* parent, short anum, int32_t* check)
    : tqiSysrow(kDatetableItem, library, row, parent, anum, texttable(), check) {}

tqiSysrow* tqiDatetable::copy(tqitemref* parent, short anum, int32_t* check) const {
  return new tqiDatetable(heldlibrary(), row(), parent, anum, check);
}

bool tqiDatetable::rowvalue(short a, short b, tqappfile* lib, valpasstype& vp, fldval& result) {
  if (a != kAttText) return false;
  switch (b) {
    case kOpGet: {
      if (lib == nullptr) return false;
      str255 text;
      systables().dateformat(lib, row(), text);
      result.setchar(text, 0);
      return true;
    }
    // The description is the same for every row and is given without a library.
    case kOpDesc: {
      str255 text;
      attnums::getdescstr(kDescDateFormat, text);
      result.setchar(text, 0);
      return true;
    }
    case kOpAssign: {
      // A date format is not checked, but one longer than the table keeps
      // is refused rather than cut.
      str255 text;
      parmtext(vp, text);
      // Empty text passes this test, so assigning no value stores an empty format.
      const bool fits = lib != nullptr && text.len() <= kDformTextMax;
      if (fits) systables().setdateformat(lib, row(), text);
      result.setlong(fits && systables().savedateformats(lib) == 0 ? 1 : 0);
      return true;
    }
    default:
      return textinfo(b, result);
  }
}

// --- the format tables ---

tqiFormatstable::tqiFormatstable(tqappfile* library, int16_t row, itemtype kind, tqitemref* parent, short anum,
                                 int32_t* check)
    : tqiSysrow(kind, library, row, parent, anum, texttable(), check) {
  // tablekind and groupanum are worked out from the kind, so one outside the range would name a
  // table that does not exist.
  assert(kind >= kFirstFormatstable && kind <= kLastFormatstable);
}

// Kind 46 gives 46 - 44 + 1 = 3.
short tqiFormatstable::tablekind() const { return static_cast<short>(kind() - kFirstFormatstable + 1); }

// The reverse of the step in makerow: kind 46 is table 3, and 735 + 3 - 1 = 737. The two must
// change together.
short tqiFormatstable::groupanum() const { return static_cast<short>(kFirstGroup + tablekind() - 1); }

tqiSysrow* tqiFormatstable::copy(tqitemref* parent, short anum, int32_t* check) const {
  return new tqiFormatstable(heldlibrary(), row(), kind(), parent, anum, check);
}

bool tqiFormatstable::rowvalue(short a, short b, tqappfile* lib, valpasstype& vp, fldval& result) {
  if (a != kAttText) return false;
  // The table kind of the input masks, which have a check of their own.
  constexpr short kMasks = 4;
  switch (b) {
    case kOpGet: {
      if (lib == nullptr) return false;
      str255 text;
      systables().format(lib, tablekind(), row(), text);
      result.setchar(text, 0);
      return true;
    }
    case kOpAssign: {
      // A text the table's kind refuses changes nothing; the checks refuse
      // one longer than the table keeps.
      str255 text, error;
      parmtext(vp, text);
      // The library is tested first, so a closed one ends here with valid false, and neither
      // setformat nor saveformats is reached with null.
      const bool valid = lib != nullptr && (tablekind() == kMasks ? systables().validmask(text, error)
                                                                  : systables().validformat(text, tablekind(), error));
      if (valid) systables().setformat(lib, tablekind(), row(), text);
      // Only the table of this row's kind is saved; the other three are not touched.
      result.setlong(valid && systables().saveformats(lib, tablekind()) == 0 ? 1 : 0);
      return true;
    }
    default:
      return textinfo(b, result);
  }
}

// --- the colour map ---

tqiColormap::tqiColormap(tqappfile* library, int16_t row, tqitemref* parent, short anum, int32_t* check)
    : tqiSysrow(kColormapItem, library, row, parent, anum, maptable(), check) {}

tqiSysrow* tqiColormap::copy(tqitemref* parent, short anum, int32_t* check) const {
  return new tqiColormap(heldlibrary(), row(), parent, anum, check);
}

bool tqiColormap::rowvalue(short a, short b, tqappfile* lib, valpasstype& vp, fldval& result) {
  if (a != kAttMapEntry) return false;
  switch (b) {
    case kOpGet:
      // Both a closed library and a library without a map give null here, and the request goes
      // back to the base.
      if (colormap* map = lib != nullptr ? systables().colourmap(lib) : nullptr) {
        result.setlong(map->entry(row()));
        return true;
      }
      return false;
    case kOpCanAssign:
      result.setlong(1);
      return true;
    case kOpAssign: {
      // A colour constant becomes the palette index nearest its colour. A
      // negative number, one from kConstantsFrom up that is no colour
      // constant, or no value at all is refused and stores nothing.
      int32_t value = 0;
      colormap* map = lib != nullptr ? systables().colourmap(lib) : nullptr;
      const bool given = map != nullptr && parmnumber(vp, value);
      const bool isconstant = value >= kFirstColourConstant && value <= kLastColourConstant;
      // So 1999 is stored as an entry, 2000 is refused, 2001 to 2016 are taken as constants, and
      // 2017 and -1 are refused. A plain entry is below 2000, so the cast to 16 bits loses
      // nothing.
      const bool taken = given && value >= 0 && (value < kConstantsFrom || isconstant);
      if (taken && isconstant)
        map->setcolorconstant(value, row() - 1);
      else if (taken)
        map->setentry(row(), static_cast<uint16_t>(value));
      // taken implies that a map was found, and so that lib is not null when the save is called.
      result.setlong(taken && systables().savecolourmap(lib) == 0 ? 1 : 0);
      return true;
    }
    default:
      return false;
  }
}
