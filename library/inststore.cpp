// The stored form of instances: one row per level, nesting down the
// superclass chain, written when a list holding instances is stored and
// read back into a new instance, level by level, with its variables.
//
// Columns of a level's row (1-based):
//   1  the class's full name (library, separator, class); or, when the class
//      travels with the instance, the class record as stored bytes (type 31)
//   2  the instance variable values: the stored record of the level's
//      instance variable row (type 31); absent without one
//   3  the level's own data (getInstanceInfo; nothing for the base)
//   4  the row of the next level; absent for the last level
//   5  read only: bit 0 set when the row only names a list's object class
//   6  the instance variable definition the record of column 2 was written
//      with (type 30)
//
// Column 6 is this system's own: the values of column 2 are matched to the
// class's present instance variables by name through it, so that a class
// whose variables were reordered, added or removed since the row was
// written gets each value in the variable of the same name (a positional
// copy would put them into the wrong variables). A row without column 6 is
// restored by position.

#include <cstring>
#include <new>
#include <string>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/gmvars.h"
#include "core/text/machine.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "engine/method/aparr.h"
#include "engine/method/instfmt.h"
#include "engine/stacks.h"
#include "engine/tablesvc.h"
#include "library/appfile.h"
#include "library/instlib.h"
#include "library/objectinst.h"
#include "platform/errors.h"

namespace {

constexpr short kColClass = 1;
constexpr short kColVars = 2;
constexpr short kColInfo = 3;
constexpr short kColNext = 4;
constexpr short kColFlags = 5;
constexpr short kColVarDef = 6;

const char* const sAppTempTable = "#TEMPTABLE";

// A new row with no columns (its columns are made as they are written).
crbtype* emptyrow() {
  short err = 0;
  auto* row = new (std::nothrow) crbtype(err);
  if (row == nullptr) merror();
  if (err != 0) {
    delete row;
    gerror(err);
  }
  static constexpr uchar kEmptyRecord[2] = {0, crbtype::kEndMarker};
  if (!row->setrec(kEmptyRecord, 2, 0)) merror();
  row->recset(1);
  return row;
}

// A copy of a level's variables that belongs to the stored row alone: a
// definition and values of its own, in no file class instance's list of
// rows. A plain copy of the row joins the list of the variables' instance
// and reads its definition, so that the instance's end freed it under the
// stored row, which freed it again.
crbtype* storedvars(crbtype* vars) {
  short err = 0;
  auto* copy = new (std::nothrow) crbtype(vars->getrdef(), 0, 1, err);
  if (copy == nullptr) merror();
  if (err != 0) {
    delete copy;
    gerror(err);
  }
  for (short i = 1; i <= copy->fcnt(); ++i) {
    fldval v;
    vars->getfval(i, kAsStoredType, kAsStoredSubtype, v, 1);
    v.makemine1();
    copy->putfval(i, v, 1, 1);
  }
  return copy;
}

// Column i of a stored row, as it was written.
void column(crbtype* row, short i, fldval& out) { row->getfval(i, kAsStoredType, kAsStoredSubtype, out, 1); }

std::string chars(fldval& v) {
  if (v.gettype() != kCharacter) return {};
  str255 s;
  v.getchar(s, 0);
  return std::string(s.view());
}

// The row a column holds (owned by value), or null.
crbtype* rowin(fldval& v) {
  if (v.gettype() != fftRowBuffer) return nullptr;
  return v.getcrbptr(0);
}

// The library of the current task's class: names without a library part
// are looked up there; without a task, in the current library of the
// executing method stack.
tqappfile* defaultlibrary() {
  threadGMvars* gm = threadGMvars::installed();
  superinst* task = gm != nullptr && superinst::isvalid(gm->curtask) ? gm->curtask : nullptr;
  if (task != nullptr && tqappfile::isvalid(task->getfref().app)) return task->getfref().app;
  tqcSstack* stack = tqcSstack::getStackForCurrentThread();
  return stack ? stack->getCurrentApp() : nullptr;
}

// A class by the name a stored row gives it: a temporary table class name
// or a full name (names without a library part in deflib).
bool classbyname(const std::string& name, tqappfile* deflib, fmtref& cls, fmtty& type) {
  cls = fmtref{};
  type = 0;
  const str255 n(name.c_str(), kCsetNative);
  if (superinst::isTempTable(n, cls, type)) return cls.app != nullptr;
  if (!findfromfullname(n, deflib, cls)) return false;
  type = instclasstype(cls);
  return true;
}

// An object of a component library stored under its separator-form name,
// its properties set again from the level's own data (a list of one line,
// a column for each property named as it); null when no loaded library
// has the object.
objectinst* componentobject(const std::string& name, crbtype& row) {
  objectinst* obj = objectinst::makeexternal(str255(name.c_str(), kCsetNative));
  if (obj == nullptr) return nullptr;
  fldval info;
  column(&row, kColInfo, info);
  obj->setInstanceInfo(info);
  return obj;
}

}  // namespace

// ---------------------------------------------------------------- writing

void superinst::getInstanceInfo(fldval&) {}

crbtype* superinst::todisk(uchar withClass) {
  crbtype* row = emptyrow();
  if (mRef.app != nullptr && tqappfile::isvalid(mRef.app)) {
    fldval v;
    handle packed;
    if (withClass && classlib().packclass(mRef, packed) == 0 && !packed.isnull()) {
      v.setbinary(fftRowBuffer, packed, 1, 0);  // the value takes the block
      v.getcrbptr(0);  // held as a row, so that it is stored as one
    } else if (mRef.app->istemptableclass(mRef.cls)) {
      const std::string name = libraryname(mRef.app) + static_cast<char>(sepch) + sAppTempTable;
      v.setchar(str255(name.c_str(), kCsetNative), 0);
    } else {
      str255 name;
      instfullname(mRef, name);
      v.setchar(name, 0);
    }
    row->putfval(kColClass, v, 1, 0);
    if (crbtype* vars = getivars(); vars != nullptr && vars->getrdef() != nullptr) {
      fldval rec;
      rec.setcrbptr(storedvars(vars), 1);
      row->putfval(kColVars, rec, 1, 0);
      fldval def;
      def.setrdef(vars->getrdef(), 0);
      def.makemine1();
      row->putfval(kColVarDef, def, 1, 0);
    }
    fldval info;
    getInstanceInfo(info);
    if (!info.isempty()) row->putfval(kColInfo, info, 1, 0);
  }
  if (mNext != nullptr) {
    fldval next;
    next.setcrbptr(mNext->todisk(0), 1);
    row->putfval(kColNext, next, 1, 0);
  }
  return row;
}

int32_t superinst::getdisklen(uchar withClass) {
  crbtype* row = todisk(withClass);
  row->recunset(0, 0);
  const int32_t len = row->getreclen();
  delete row;
  return len;
}

// ---------------------------------------------------------------- reading

void superinst::setivars(crbtype* row) {
  crbtype* vars = getivars();
  rdeftype* now = vars ? vars->getrdef() : nullptr;
  if (vars == nullptr || now == nullptr || row == nullptr) return;
  fldval stored;
  column(row, kColVars, stored);
  if (stored.gettype() != fftRowBuffer) return;
  fldval written;
  column(row, kColVarDef, written);
  rdeftype* then = written.gettype() == fftRecordDefinition ? written.getrdef(0, 1) : nullptr;
  if (then == nullptr) {
    // A row of the older form: its values by position.
    crbtype* values = stored.getcrbptr(0, nullptr, 0, 0);
    if (values == nullptr) return;
    hptr at;
    int32_t len = 0;
    values->recunset(0, 0);
    values->getrec(at, len);
    if (len > 0 && !vars->setrec(at, len, 1)) merror();
    vars->recset(1);
    vars->clearallalt();
    return;
  }
  crbtype* values = stored.getcrbptr(0, then, 0, 0);
  if (values == nullptr) return;
  const short n = then->fldcnt();
  for (short i = 1; i <= n; ++i) {
    str255 name;
    then->getname(i, name);
    short to = 0;
    if (name.len() == 0 || !now->findname(name, to, 1) || to < 1) continue;
    // An item reference is restored as the reference itself (as a copy
    // of an instance copies it), not through what it refers to.
    fldval v;
    values->getfval(i, kAsStoredType, kAsStoredSubtype, v, 1);
    v.makemine1();
    vars->putfval(to, v, 1, 1);
  }
  vars->clearallalt();
}

bool superinst::isTempTable(const strxxx& name, fmtref& cls, fmtty& type) {
  const std::string s(name.view());
  const std::string tail = std::string(1, static_cast<char>(sepch)) + sAppTempTable;
  // "#TEMPTABLE" after the separator, ending the name (so at a position
  // above 1).
  if (s.size() < tail.size() || s.compare(s.size() - tail.size(), tail.size(), tail) != 0) return false;
  type = kInstTable;
  // The open library of that name gives its temporary table class (made
  // when it has none); without one, cls stays as it was.
  if (tqappfile* lib = findlibrary(str255(s.substr(0, s.size() - tail.size()).c_str(), kCsetNative))) {
    fmtref made;
    lib->getTempTableClass(made);
    if (made.app != nullptr) cls = made;
  }
  return true;
}

void instaccess::makelevels(superinst* level, crbtype* row) {
  fldval name;
  column(row, kColClass, name);
  const std::string text = chars(name);
  fmtref cls;
  fmtty type = 0;
  if (!classbyname(text, nullptr, cls, type) || type != level->gettype()) {
    // Not found, or a class of another type now: the levels made so far
    // stay.
    setinsterror(kErrInstNoSuper, str255(text.c_str(), kCsetNative));
    return;
  }
  if (cls.app == level->getfref().app && cls.cls == level->getfref().cls) return;
  if (chainhas(level, cls)) return;
  superinst* added = append(level, cls);
  added->setivars(row);
  fldval next;  // owns the next row while it is read
  column(row, kColNext, next);
  // Without a next row the stored chain ends here, even when the class has
  // a superclass now.
  if (crbtype* nextrow = rowin(next)) makelevels(added, nextrow);
}

void instaccess::restorelevels(appinst* top, crbtype* diskRow) {
  fldval next;
  column(diskRow, kColNext, next);
  if (crbtype* row = rowin(next)) makelevels(top, row);
}

appinst* appinst::makefromdisk(lsttype* list, const uchar* bytes, int32_t length, uchar report) {
  if (bytes == nullptr || length < 2) return nullptr;
  short err = 0;
  crbtype row(err);
  if (err != 0) return nullptr;
  if (!row.setrec(bytes, length, 0)) merror();
  row.recset(1);
  fldval flags;
  row.getfval(kColFlags, kInteger, 0, flags, 1);
  fldval first;
  column(&row, kColClass, first);
  const std::string name = chars(first);
  if ((flags.getlong() & 1) != 0 && list != nullptr) {
    if (first.gettype() == kCharacter) {
      str255 text(name.c_str(), kCsetNative);
      list->setclassname(text);
    }
    return nullptr;
  }
  appinst* made = nullptr;
  if (first.gettype() == fftRowBuffer) {
    // The class travels with the instance: a temporary class of the
    // current library is made from it.
    tqcSstack* stack = tqcSstack::getStackForCurrentThread();
    tqappfile* lib = stack ? stack->getCurrentApp() : nullptr;
    fmtref temp;
    handle packed;
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    first.getbinary(p, n, lock);
    if (lib != nullptr && n > 0 && packed.alloc(n)) {
      std::memcpy(packed.data(), p, static_cast<size_t>(n));
      packed.setused(n);
      // The library's store makes the class with one load, which the object
      // takes over: the class goes with the last object on it, as the copy
      // a new object of the class runs on does.
      temp.app = lib;
      if (temp.createtemp(packed, nullptr, nullptr) == 0 && temp.cls != 0) {
        if (instclasstype(temp) == kInstObject) {
          auto* obj = new (std::nothrow) objectinst(temp, nullptr, &row);
          if (obj == nullptr) merror();
          obj->runonstoredclass();
          made = obj;
        } else {
          instfmt::release(temp);
        }
      }
    }
    packed.alloc(0);
    if (made == nullptr) {
      if (report) setinsterror(kErrInstNotMade, str255());
      return nullptr;
    }
  } else {
    fmtref cls;
    fmtty type = 0;
    if (classbyname(name, defaultlibrary(), cls, type) && type == kInstObject) {
      made = new (std::nothrow) objectinst(cls, nullptr, &row);
      if (made == nullptr) merror();
    } else if (type == kInstTable && cls.app != nullptr) {
      // The table layer makes table instances for the list they come with.
      made = tables().fromdisk(list, cls, &row);
    } else {
      made = componentobject(name, row);
    }
  }
  if (made == nullptr) {
    if (report) setinsterror(kErrInstNotMade, str255(name.c_str(), kCsetNative));
    return nullptr;
  }
  instaccess::flagsof(made) |= kConstructed;
  return made;
}

appinst* appinst::makefrominst(lsttype* list, appinst* from) { return from ? tables().copyfor(list, from) : nullptr; }
