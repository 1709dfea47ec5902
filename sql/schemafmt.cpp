// The schema class record: its header cells, its columns with the rules
// their setters keep, and the columns as a record definition for those who
// read a schema whole (the web-service index).

#include "sql/schemafmt.h"

#include <new>
#include <string>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/value/fldval.h"
#include "engine/notation/attops.h"
#include "engine/notation/valpass.h"
#include "library/tqiappfmthooks.h"
#include "sql/heldhead.h"
#include "platform/errors.h"

namespace {

// Header cells of a schema class.
constexpr short kHeadTable = 3;
constexpr short kHeadNoCreate = 4;  // stored inverted: 0 means create
constexpr short kHeadColumns = 4;
// Cells of a column's definition row.
constexpr short kDefType = 1;
constexpr short kDefSubtype = 2;
constexpr short kDefDesc = 3;
constexpr short kDefFlags = 4;
constexpr short kDefClass = 6;
constexpr short kDefMaxLength = 7;
constexpr short kDefColumns = 7;
constexpr int32_t kFlagPrimaryKey = 1;
constexpr int32_t kFlagNoNulls = 4;
// Doubles as the upper bound for a stored length and as the answer for a stored 0, so callers of
// getMaxLength see one value for "unlimited" however the cell came about.
constexpr int32_t kNoLimit = 100000000;

// Built once, never freed.
rdeftype* headdef() {
  static rdeftype* def = heldfmt::makerowdef({kInteger, kInteger, kCharacter, kInteger});
  return def;
}
rdeftype* columndef() {
  static rdeftype* def = heldfmt::makerowdef({kInteger, kInteger, kCharacter, kInteger, kInteger, kCharacter, kInteger});
  return def;
}

// Types that take a class name: lists, rows and objects.
bool takesclass(ffttype t) { return t == kList || t == kRow || t == kObject; }

constexpr short kAttServerTable = 364;
constexpr short kAttCreateInstance = 1160;

// The value itself is not read; its initialiser registers the notation answer for schema classes
// during static initialisation.
const bool gInstalled = [] {
  setheadattribanswer(kFmtSchema, &answerheldhead<schemafmt>);
  return true;
}();

}  // namespace

schemafmt::schemafmt(const fmtref& cls, short* error) : columnfmt(cls, kFmtSchema, error) {
  initialiseFormat(head(), error);
}

crbtype* schemafmt::head() { return headwith(headdef(), kHeadColumns); }

crbtype* schemafmt::definition(short n) { return definitionwith(n, columndef(), kDefColumns); }

void schemafmt::getServerTableName(strxxx& name) { celltext(head(), kHeadTable, name); }

void schemafmt::setServerTableName(const strxxx& name) {
  setalt(kFmtColHeader);
  setcelltext(head(), kHeadTable, name);
}

bool schemafmt::getCreateInstanceWhenSubtype() {
  crbtype* h = head();
  return !h || h->getlong(kHeadNoCreate) == 0;
}

void schemafmt::setCreateInstanceWhenSubtype(uchar on) {
  crbtype* h = head();
  if (!h) return;
  setalt(kFmtColHeader);
  h->setlong(kHeadNoCreate, on ? 0 : 1);
}

// False means the request is not handled here. That covers a nonzero flag, an operation outside
// the three cases and an assignment whose parameter parm1 cannot read; parm1 runs before either
// setter, so the class is then left as it was.
bool schemafmt::headattrib(tqitemref* item, short attnum, short op, short flag, valpasstype& params,
                           fldval& result) {
  if ((attnum != kAttServerTable && attnum != kAttCreateInstance) || flag != 0) return false;
  switch (op) {
    case kOpGet:
      if (attnum == kAttServerTable) {
        str255 name;
        getServerTableName(name);
        result.setchar(name, 0);
      } else {
        result.setlong(getCreateInstanceWhenSubtype() ? 1 : 0);
      }
      return true;
    case kOpAssign: {
      fldval v;
      if (!parm1(item, params, v)) return false;
      if (attnum == kAttServerTable) {
        str255 name;
        // A null value leaves name empty, so assigning null clears the server table name.
        if (!v.isnull()) v.getchar(name, 0);
        setServerTableName(name);
      } else {
        setCreateInstanceWhenSubtype(v.getlong() != 0 ? 1 : 0);
      }
      fmtref(mRef).redrawmods(1);
      result.setlong(1);
      return true;
    }
    case kOpCanAssign:
      result.setlong(1);
      return true;
    default:
      return false;
  }
}

// Only spaces are trimmed: "  Id " is stored as "Id", and a name of nothing but spaces gives 1294
// with the old name kept. After a clash the cursor stands on the column that owns the name, which
// insertColumn has to allow for when it removes its refused line.
short schemafmt::setName(const strxxx& name) {
  // Names are kept without their outer blanks, as every field name is.
  str255 plain(name);
  std::string t(plain.view());
  const size_t first = t.find_first_not_of(' ');
  if (first == std::string::npos) return kErrColumnNoName;
  t = t.substr(first, t.find_last_not_of(' ') - first + 1);
  const str255 trimmed(t.c_str(), plain.cset());
  const short other = findfld(trimmed, 0, 0);
  if (other != 0 && other != mCurrent) {
    mCurrent = other;
    return kErrColumnNameUsed;
  }
  setlinename(mCurrent, trimmed);
  return 0;
}

void schemafmt::getDataType(ffttype& type, short& subtype) {
  crbtype* d = definition(mCurrent);
  type = d ? static_cast<ffttype>(d->getlong(kDefType)) : 0;
  subtype = d ? static_cast<short>(d->getlong(kDefSubtype)) : 0;
}

void schemafmt::setDataType(ffttype type, short subtype) {
  crbtype* d = definition(mCurrent);
  if (!d) return;
  // Types without subtypes keep 0; character and list keep 0 or 1 only.
  if (type >= 21 && type <= 37) {
    // Types 21 to 37 become bits 0 to 16. The mask 0x110CA has bits 1, 3, 6, 7, 12 and 16, so
    // types 22, 24, 27, 28, 33 and 37 lose their subtype; 0x101 picks types 21 and 29. The
    // unsigned cast turns a negative subtype into a large number, so -1 is reset to 0 as well.
    const int32_t bit = 1 << (type - 21);
    if (bit & 0x110CA) subtype = 0;
    if ((bit & 0x101) && static_cast<uint16_t>(subtype) > 1) subtype = 0;
  }
  setalt(kFmtColFields);
  d->setlong(kDefType, type);
  d->setlong(kDefSubtype, subtype);
  // Must follow the store of the new type, because canBePrimaryKey reads the type back from the
  // row. A column changed to a type that cannot be compared drops its primary key flag here.
  if (!canBePrimaryKey()) d->setlong(kDefFlags, d->getlong(kDefFlags) & ~kFlagPrimaryKey);
}

int32_t schemafmt::getMaxLength() {
  crbtype* d = definition(mCurrent);
  if (!d || d->getlong(kDefType) != kCharacter) return 0;
  const int32_t n = d->getlong(kDefMaxLength);
  return n == 0 ? kNoLimit : n;
}

void schemafmt::setMaxLength(int32_t length) {
  crbtype* d = definition(mCurrent);
  if (!d || d->getlong(kDefType) != kCharacter) return;
  setalt(kFmtColFields);
  // A length outside 1 to 100000000 is stored as the limit itself, so both 0 and -5 become
  // 100000000 and this setter does not write a 0.
  d->setlong(kDefMaxLength, length >= 1 && length <= kNoLimit ? length : kNoLimit);
}

void schemafmt::getDesc(strxxx& desc) { celltext(definition(mCurrent), kDefDesc, desc); }

void schemafmt::setDesc(const strxxx& desc) {
  setalt(kFmtColFields);
  setcelltext(definition(mCurrent), kDefDesc, desc);
}

void schemafmt::getClass(strxxx& name) { celltext(definition(mCurrent), kDefClass, name); }

void schemafmt::setClass(const strxxx& name) {
  setalt(kFmtColFields);
  setcelltext(definition(mCurrent), kDefClass, name);
}

bool schemafmt::canBePrimaryKey() {
  ffttype type = 0;
  short subtype = 0;
  getDataType(type, subtype);
  finfotype f;
  f.type = type;
  return f.cancompare();
}

// The flag alone is not enough: the type is tested again, so a flag left in the row on a type that
// cannot be compared is not reported.
bool schemafmt::isPrimaryKey() {
  crbtype* d = definition(mCurrent);
  return d && (d->getlong(kDefFlags) & kFlagPrimaryKey) && canBePrimaryKey();
}

void schemafmt::setPrimaryKey(uchar on) {
  crbtype* d = definition(mCurrent);
  if (!d) return;
  setalt(kFmtColFields);
  const int32_t flags = d->getlong(kDefFlags) & ~kFlagPrimaryKey;
  // Asking for a primary key on a type that cannot be compared clears the flag instead of setting
  // it, and the caller gets no error.
  d->setlong(kDefFlags, on && canBePrimaryKey() ? flags | kFlagPrimaryKey : flags);
}

bool schemafmt::noNulls() {
  crbtype* d = definition(mCurrent);
  return d && (d->getlong(kDefFlags) & kFlagNoNulls);
}

void schemafmt::setNoNulls(uchar on) {
  crbtype* d = definition(mCurrent);
  if (!d) return;
  setalt(kFmtColFields);
  const int32_t flags = d->getlong(kDefFlags) & ~kFlagNoNulls;
  d->setlong(kDefFlags, on ? flags | kFlagNoNulls : flags);
}

short schemafmt::insertColumn(const strxxx& name, ffttype type, short subtype, const strxxx& desc, uchar primaryKey,
                              uchar nonulls, int32_t maxLength) {
  if (const short err = newcolumn(head())) return err;
  // Kept because a name clash in setName moves the cursor to another column, while the line to
  // delete is this one.
  const short at = mCurrent;
  if (const short err = setName(name)) {
    // The new line stays out of the list when its name is refused.
    const short taken = mCurrent;
    fieldlist(kFmtColFields, 1)->delline(at);
    // Deleting the line shifts later columns up by one. With the new line at 2 and the name owned
    // by column 5, the cursor ends on 4, the same column; with the owner at 1 it stays on 1.
    mCurrent = taken > at ? static_cast<short>(taken - 1) : taken;
    return err;
  }
  // The type goes first: setPrimaryKey and setMaxLength both read the stored type, and
  // setMaxLength does nothing unless it is character.
  setDataType(type, subtype);
  setDesc(desc);
  setPrimaryKey(primaryKey);
  setNoNulls(nonulls);
  setMaxLength(maxLength);
  return 0;
}

short schemafmt::copyColumn(schemafmt& source) {
  const short from = source.getColumnNumber();
  if (mCurrent < 1 || mCurrent > getColumnCount() || from < 1 || from > source.getColumnCount()) return 0;
  str255 name, cls, desc;
  source.getName(name);
  // The name is the one step that can be refused, so it comes before the others; on 1295 nothing
  // of the source has been copied yet.
  if (const short err = setName(name)) return err;
  ffttype type = 0;
  short subtype = 0;
  source.getDataType(type, subtype);
  setDataType(type, subtype);
  if (takesclass(type)) {
    source.getClass(cls);
    setClass(cls);
  }
  // For types other than character the source answers 0 and the setter returns at once, so no test
  // of the type is needed here. It relies on the new type being stored already.
  setMaxLength(source.getMaxLength());
  source.getDesc(desc);
  setDesc(desc);
  setPrimaryKey(source.isPrimaryKey() ? 1 : 0);
  setNoNulls(source.noNulls() ? 1 : 0);
  fldval info;
  source.getUserInfo(info);
  setUserInfo(info);
  return 0;
}

rdeftype* schemafmt::columnsdef() {
  const short count = getColumnCount();
  if (count <= 0) return nullptr;
  short err = 0;
  auto* d = new (std::nothrow) rdeftype(err);
  if (!d || err) merror();
  // The getters work on the current column, so the loop moves the cursor and it is put back
  // afterwards.
  const short keep = mCurrent;
  for (short n = 1; n <= count; ++n) {
    mCurrent = n;
    str255 name, desc, cls;
    getName(name);
    getDesc(desc);
    finfotype f;
    short subtype = 0;
    getDataType(f.type, subtype);
    f.subtype = subtype;
    f.length = getMaxLength();
    d->setfinfo(n, f);
    d->setname(n, name);
    d->setdesc(n, desc);
    if (takesclass(f.type)) {
      getClass(cls);
      if (cls.len() > 0) d->setclass(n, cls);
    }
  }
  mCurrent = keep;
  // The definition was allocated above and no pointer to it is kept here, so it belongs to the
  // caller.
  return d;
}
