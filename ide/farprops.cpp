// The properties find and replace searches through notation: those of the
// class itself, of its background objects and of its fields (the objects of
// its objects group). The cursor stands on the object (element: 0 for the
// class, else the object's number, with its ident) and on the index of
// the attribute among the object's searched ones.

#include <memory>

#include "core/iface/appsvc.h"
#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "engine/notation/attnums.h"
#include "engine/notation/tqitemref.h"
#include "ide/docmembers.h"
#include "ide/farsearch.h"
#include "library/appfmt.h"
#include "library/classobjs.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmtobj.h"

namespace {

// User information is searched only when it is character; these two are
// searched but never replaced.
constexpr short kUserInfo = 1091, kNeverReplaced1 = 861, kNeverReplaced2 = 862;
constexpr int16_t kFailNeverReplaced = 3173;

// The attribute item a of a copy of obj (owned by the caller), or null.
tqitemref* attitem(tqitemref* obj, short a, const locptype& loc) {
  tqitemref* base = obj->dup(nullptr);
  if (base == nullptr) return nullptr;
  tqitemref* att = base->makeattitem(loc, a, 0);
  if (att == nullptr) delete base;
  return att;
}

bool readattribute(tqitemref* obj, short a, const locptype& loc, fldval& value) {
  tqitemref* att = attitem(obj, a, loc);
  if (att == nullptr) return false;
  const bool got = att->value(loc, 127, 0, nullptr, 0, value, 0);
  delete att;
  return got;
}

// True for an attribute of the object's table that find and replace looks
// at: a property (no method is ever asked, so none runs) that can be
// assigned and holds text.
bool searchedattribute(tqitemref* obj, short a, const locptype& loc) {
  if ((a <= attnums::kLastCommon && a != attnums::kName && a != attnums::kDesc) || sIsMethod(a)) return false;
  fldval can;
  if (!obj->value(a, attnums::kCanAssign, 0, loc, kBoolean, 0, nullptr, 0, can, 0) || can.isnull() ||
      can.getbool() == 0)
    return false;
  fldval v;
  return readattribute(obj, a, loc, v) && v.gettype() == kCharacter;
}

}  // namespace

int16_t FARseqsvarstype::searchAnum(tqitemref* obj, short a, const locptype& loc, bool readonly) {
  fldval value;
  if (!readattribute(obj, a, loc, value)) return kStepNone;
  if (a == kUserInfo && value.gettype() != kCharacter) return kStepNone;
  str255 found;
  value.getchar(found, 0);
  if (!searchReplaceInFval(value)) return (runstate & kRunStopped) ? kStepStopped : kStepNone;
  int16_t r = kStepHit;
  if (replacing) {
    if (a == kNeverReplaced1 || a == kNeverReplaced2) {
      r = kFailNeverReplaced;
    } else if (readonly) {
      r = kFailReadOnly;
    } else {
      // The object takes the new text or refuses it: read back, the text is
      // the object's.
      str255 wanted;
      value.getchar(wanted, 0);
      tqitemref* att = attitem(obj, a, loc);
      setrterror(0);
      if (att) att->setvalue(loc, value, 0);
      delete att;
      fldval now;
      str255 got;
      if (getrterror() == 0 && readattribute(obj, a, loc, now)) now.getchar(got, 0);
      if (got.view() != wanted.view()) {
        r = kFailRefused;
      } else {
        found.assign(got);
        classchanged = 1;
      }
    }
  }
  if (setRet(r, found)) return r;
  return (runstate & kRunStopped) ? kStepStopped : kStepNone;
}

int16_t FARseqsvarstype::searchObjectProperties(tqitemref* obj, const locptype& loc, bool readonly, bool resume) {
  // The cursor names the attribute by its index in the object's table.
  short* table = obj->attnumtable();
  if (table == nullptr) return kStepNone;
  attnums::ensureCounted(table);
  short from = 1;
  if (resume) {
    from = item.propindex < 1 ? 1 : item.propindex;
    if (!takeResume()) from++;
  }
  // The cursor keeps a copy of the object: a hit names it.
  delete item.objitem;
  item.objitem = obj->dup(nullptr);
  item.proptable = table;
  for (short i = from; i <= table[0]; i++) {
    if (!searchedattribute(obj, table[i], loc)) continue;
    item.propindex = i;
    const int16_t r = searchAnum(obj, table[i], loc, readonly);
    if (r != kStepNone) return r;
  }
  delete item.objitem;
  item.objitem = nullptr;
  item.propindex = -1;
  item.proptable = nullptr;
  return kStepNone;
}

int16_t FARseqsvarstype::searchClassProperties(const fmtref& cls, short type, bool readonly) {
  if (item.done & FARfoundItem::kDoneClassProps) return kStepNone;
  locptype loc;
  loc.setfref(cls.app, 0);
  const bool resume = atcursor;
  atcursor = false;
  std::unique_ptr<tqitemref> obj(tqiAppfmt::make(loc, cls, type, nullptr, 0));
  if (obj) {
    item.element = 0;
    const int16_t r = searchObjectProperties(obj.get(), loc, readonly, resume);
    if (r != kStepNone) return r;
  }
  item.done |= FARfoundItem::kDoneClassProps;
  item.element = -1;
  return kStepNone;
}

int16_t FARseqsvarstype::searchObjects(const fmtref& cls, short type, bool readonly, bool background) {
  uchar& flags = background ? item.done2 : item.done;
  const uchar bit = background ? FARfoundItem::kDoneBackground : FARfoundItem::kDoneFieldProps;
  if (flags & bit) return kStepNone;
  classobjects* all = getclassobjects(type);
  classobjects* objects = all && background ? all->background() : all;
  locptype loc;
  loc.setfref(cls.app, 0);
  bool resume = atcursor;
  atcursor = false;
  short n = 0;
  if (resume && item.element > 0) {
    // The object the cursor stands on, found again by its ident.
    n = objects ? objects->findident(cls, item.elementident) : 0;
    if (n == 0) return elementGone();
  } else {
    resume = false;
    n = objects && objects->count(cls) >= 1 ? 1 : 0;
  }
  for (; objects && n >= 1 && n <= objects->count(cls); n++) {
    item.element = n;
    item.elementident = objects->ident(cls, n);
    std::unique_ptr<tqitemref> obj(tqiAppfmtobj::make(loc, cls, type, n, background ? 1 : 0, nullptr, 0));
    if (!obj) continue;
    const int16_t r = searchObjectProperties(obj.get(), loc, readonly, resume);
    resume = false;
    if (r != kStepNone) return r;
  }
  flags |= bit;
  item.element = -1;
  item.elementident = 0;
  return kStepNone;
}
