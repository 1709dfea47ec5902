// The library file store's class operations as the library's own: the
// class directory (library/classdir.h) answers them, so a caller holding
// any library reaches them through tqappfile. Also the store's part of
// closing editor windows, altered classes and the system classes folder.

#include <string>
#include <vector>

#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "core/value/fvbytes.h"
#include "engine/method/aparr.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/fmtref.h"
#include "library/tqiappfmt.h"

namespace {
constexpr int32_t kResSystemFolder = 15365;  // the name of the system classes folder
constexpr short kInfoFolder = 15;            // class information item: the folder that holds it
}  // namespace

short tqappfileStd::isTableWriteable(const strxxx& name) { return classdir(this).isTableWriteable(name); }

bool tqappfileStd::find(const strxxx& name, int32_t& number, fmtty& type, uchar internalok, uchar internalprotok) {
  return classdir(this).find(name, number, type, internalok, internalprotok);
}

namespace {

// A listing step that ended on an entry it could not read says so: the
// running method stops with the store's error, where an early end would
// pass for the last class.
bool listed(const classdir& dir, bool found) {
  if (!found && dir.listerror() != 0) pendstoreerror(dir.listerror());
  return found;
}

}  // namespace

bool tqappfileStd::next(int32_t& number, strxxx* name, fmtty& type, uchar internalok, uchar internalprotok) {
  classdir dir(this);
  return listed(dir, dir.next(number, name, type, internalok, internalprotok));
}

bool tqappfileStd::next(int32_t& number, fmtty type, strxxx* name, uchar internalok, uchar internalprotok) {
  classdir dir(this);
  return listed(dir, dir.next(number, type, name, internalok, internalprotok));
}

short tqappfileStd::insert(const strxxx& name, fmtty type, int32_t& number) {
  return classdir(this).insert(name, type, number);
}

short tqappfileStd::deleet(int32_t number) { return classdir(this).deleet(number); }
bool tqappfileStd::isvalid(int32_t number) { return classdir(this).isvalid(number); }
void tqappfileStd::getname(int32_t number, strxxx& name) { classdir(this).getname(number, name); }
short tqappfileStd::setname(int32_t number, const strxxx& name) { return classdir(this).setname(number, name); }
void tqappfileStd::getdesc(int32_t number, strxxx& desc) { classdir(this).getdesc(number, desc); }
short tqappfileStd::setdesc(int32_t number, const strxxx& desc) { return classdir(this).setdesc(number, desc); }
void tqappfileStd::getty(int32_t number, fmtty& type) { classdir(this).getty(number, type); }
void tqappfileStd::getfn(int32_t number, int32_t& filenumber) { classdir(this).getfn(number, filenumber); }
int32_t tqappfileStd::getflag(int32_t number) { return classdir(this).getflag(number); }
short tqappfileStd::setflag(int32_t number, int32_t flags) { return classdir(this).setflag(number, flags); }
void tqappfileStd::getinfo(int32_t number, short item, fldval& value) { classdir(this).getinfo(number, item, value); }

short tqappfileStd::setinfo(int32_t number, short item, fldval& value) {
  return classdir(this).setinfo(number, item, value);
}

bool tqappfileStd::getsuperclass(int32_t number, fmtref& superclass, strxxx* name) {
  return classdir(this).getsuperclass(number, superclass, name);
}

void tqappfileStd::gettvarsfref(int32_t number, fmtref& taskclass) { classdir(this).gettvarsfref(number, taskclass); }

void tqappfileStd::clrwh(classwindow* window) {
  if (window) aparr().clrwh(window, this);
}

bool tqappfileStd::isalt() { return aparr().isalt(this); }

short tqappfileStd::convertHAToUnicode(int32_t number) {
  classdir dir(this);
  if (!dir.isvalid(number)) return 1;
  // The texts of the class's record: name, description, superclass name
  // and item 13. Only a text that changes is written back.
  for (short item : {2, 3, 9, 13}) {
    fldval v;
    dir.getinfo(number, item, v);
    if (v.isnull() || v.isempty() || v.gettype() != kCharacter) continue;
    const std::string was = textbytes(v, v.getcset());
    v.makemine1();
    v.convertCharacterToUnicode();
    if (textbytes(v, v.getcset()) == was) continue;
    if (const short err = dir.setinfo(number, item, v)) return err;
  }
  return 0;
}

void tqappfileStd::checkConvertOrNew(uchar) {
  if (!isopen() || isreadonly()) return;
  str255 foldername;
  rstr(kResSystemFolder, foldername);
  if (foldername.empty()) return;
  classdir dir(this);
  // The system tables that are in no folder yet.
  std::vector<int32_t> loose;
  int32_t n = 0;
  fmtty kind = 0;
  while (dir.nextid(n, kind)) {
    if (kind != kFmtSystemTable) continue;
    fldval folder;
    dir.getinfo(n, kInfoFolder, folder);
    if (folder.getlong() == 0) loose.push_back(n);
  }
  if (loose.empty()) return;
  int32_t folder = 0;
  fmtty type = 0;
  if (!dir.find(foldername, folder, type, 1, 1)) {
    if (dir.insert(foldername, kFmtFolder, folder) != 0) return;
  } else if (type != kFmtFolder) {
    return;
  }
  for (int32_t n : loose) fmtref{this, n}.moveToSystemClassesFolder();
}
