// The field style editor's work on the table: new and duplicated styles
// and platforms under free names, names and descriptions typed into the
// style grid, and closing with the changes kept or the table put back.

#include "fields/tqfmodstyles.h"

#include <string>

#include "core/data/lsttype.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "fields/fieldstyles.h"
#include "library/appfile.h"

namespace {

constexpr int32_t kResNew = 19501, kResStyle = 19502, kResPlatform = 19503, kResCopy = 15111;

// A copy of a list, null for none.
lsttype* copyof(lsttype* list) {
  if (list == nullptr) return nullptr;
  short err = 0;
  auto* copy = new lsttype(list, err);
  if (err == 0) return copy;
  delete copy;
  return nullptr;
}

str80 withnumber(const strxxx& base, const char* separator, int32_t n) {
  std::string text(base.view());
  text += separator + std::to_string(n);
  return str80(text.c_str(), base.cset());
}

}  // namespace

tqfModStyles::tqfModStyles(tqappfile* lib) : tqwfld(kKind), mLib(lib) {
  if (STYfieldstyles* t = table()) {
    mStyles.reset(copyof(t->styles()));
    mPlatforms.reset(copyof(t->platforms()));
    mNextStyle = t->nextstyle();
    mNextPlatform = t->nextplatform();
  }
}

tqfModStyles::~tqfModStyles() = default;

STYfieldstyles* tqfModStyles::table() const { return tqappfile::isvalid(mLib) ? gSTYgetStyleTable(mLib) : nullptr; }

int32_t tqfModStyles::insertStyle(uchar style) {
  STYfieldstyles* t = table();
  if (t == nullptr) return 0;
  str255 what, base;
  rstr(style ? kResStyle : kResPlatform, what);
  rstr(kResNew, base);
  base.insertstr(what);
  const auto taken = [&](const strxxx& name) {
    return style ? t->findstyleln(name) != 0 : t->findplatfrmlstln(name) != 0;
  };
  str80 name(base);
  for (int32_t n = 2; taken(name); n++) name = withnumber(base, "", n);
  int32_t line = 0;
  if (style) return t->addstyle(name, line, 1) ? line : 0;
  return t->addplatform(name, line) ? line : 0;
}

int32_t tqfModStyles::duplicateStyle(int32_t line) {
  STYfieldstyles* t = table();
  str80 old;
  if (t == nullptr || !t->getstylehead(line, STYfieldstyles::kColName, old)) return 0;
  const int32_t from = t->getstylehead(line, STYfieldstyles::kColNumber);
  str255 base;
  rstr(kResCopy, base);
  base.insertstr(old);
  str80 name(base);
  for (int32_t n = 1; t->findstyleln(name) != 0; n++) name = withnumber(base, " ", n);
  int32_t added = 0;
  if (!t->addstyle(name, added, 1)) return 0;
  STYfieldstyles::copyStyle(t, from, t, t->getstylehead(added, STYfieldstyles::kColNumber), 0, 0);
  return added;
}

int16_t tqfModStyles::storeName(int32_t line, const strxxx& text) {
  STYfieldstyles* t = table();
  if (t == nullptr) return kErrBadName;
  str80 name;
  name.assign(text);
  stripblank(name, 1, 1);
  if (name.empty()) return kErrBadName;
  const int32_t holder = t->findstyleln(name);
  if (line == 0) {
    // The last row: a name no style has adds a style; one a style has
    // adds nothing.
    int32_t added = 0;
    if (holder == 0) t->addstyle(name, added, 1);
    return 0;
  }
  if (holder == line) return 0;
  if (holder != 0) return kErrBadName;
  return t->name(line, 0, 1, name) ? 0 : kErrBadName;
}

void tqfModStyles::storeDescription(int32_t line, const strxxx& text) {
  STYfieldstyles* t = table();
  str255 old;
  if (t == nullptr || !t->getstylehead(line, STYfieldstyles::kColDesc, old) || old.compare(text) == 0) return;
  fldval v;
  v.setchar(text, 0);
  t->styles()->putcval(line, STYfieldstyles::kColDesc, v);
  t->save();
}

void tqfModStyles::closeSave(uchar keep) {
  STYfieldstyles* t = table();
  if (t == nullptr) return;
  if (keep) {
    t->save();
    return;
  }
  t->putback(mNextStyle, mNextPlatform, copyof(mStyles.get()), copyof(mPlatforms.get()));
  t->save();
  t->styleChanged(0, 1, 0, 1);
}
