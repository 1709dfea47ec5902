// What notation asks of a class reference: class commands (rename,
// describe), the class's binary form, locking and making a subclass. A file
// of its own because these act through the class directory and the class
// rows of a library kept in a file, which fmtref.cpp does not need.

#include <string>

#include "core/iface/appfile.h"
#include "core/iface/fmtref.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/dformtab.h"

namespace {

constexpr short kCmdRename = 70;
constexpr short kCmdDescribe = 72;
constexpr int16_t kErrNumericName = 8953;
constexpr int16_t kErrNotHandled = 1;
constexpr int32_t kFlagLocked = 1;
constexpr short kColSuperName = 9;

// Blanks trimmed at both ends.
str255 trimmed(const strxxx& text) {
  std::string s(str255(text).view());
  const size_t first = s.find_first_not_of(' ');
  const size_t last = s.find_last_not_of(' ');
  s = first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
  return str255(s.c_str(), kCsetNative);
}

// A name made only of digits reads as a class number in notation paths.
bool isnumericname(const str255& name) {
  if (name.len() == 0) return false;
  for (short i = 1; i <= name.len(); ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

}  // namespace

int16_t fmtref::dofcmd(short cmd, strxxx* text) {
  tqappfileStd* lib = tqappfileStd::openstore(app);
  if (!lib || !text || !isvalid(*this)) return kErrNotHandled;
  classdir dir(lib);
  switch (cmd) {
    case kCmdRename: {
      const str255 name = trimmed(*text);
      if (name.len() == 0) return kErrNotHandled;
      if (isnumericname(name)) return kErrNumericName;
      return dir.setname(cls, name);
    }
    case kCmdDescribe:
      return dir.setdesc(cls, *text);
    default:
      return kErrNotHandled;
  }
}

int16_t fmtref::getbinary(handle& out) const {
  out.alloc(0);
  tqappfileStd* lib = tqappfileStd::openstore(app);
  if (!lib || !isvalid(*this)) return kErrNotHandled;
  return lib->classbytes(cls, out);
}

int16_t fmtref::setbinary(const handle& data) {
  tqappfileStd* lib = tqappfileStd::openstore(app);
  if (!lib || !isvalid(*this) || data.used() < 1) return kErrNotHandled;
  const int16_t err = lib->replaceclass(cls, data);
  if (err == 0) {
    // The library keeps its own copy of some system tables: they follow.
    classdir dir(lib);
    fmtty type = 0;
    dir.getty(cls, type);
    if (type == kFmtSystemTable) {
      str255 name;
      dir.getname(cls, name);
      reloadtable(app, name);
    }
  }
  return err;
}

void fmtref::redrawmods(uchar) {
  // No class editor or design window exists in this build, so nothing shows
  // the class.
}

int16_t fmtref::setprot() {
  tqappfileStd* lib = tqappfileStd::openstore(app);
  if (!lib || !isvalid(*this)) return kErrNotHandled;
  classdir dir(lib);
  return dir.setflag(cls, dir.getflag(cls) | kFlagLocked);
}

int16_t fmtref::makesubclass(const strxxx& name, tqappfile* lib, fmtref& out, uchar) {
  out = fmtref();
  tqappfileStd* from = tqappfileStd::openstore(app);
  tqappfileStd* into = tqappfileStd::openstore(lib);
  if (!from || !into || !isvalid(*this)) return kErrNotHandled;
  const str255 plain = trimmed(name);
  if (plain.len() == 0) return kErrNotHandled;
  if (isnumericname(plain)) return kErrNumericName;
  fmtty type = 0;
  classdir(from).getty(cls, type);
  // The superclass by name: plain in the same library, else with its
  // library's name in front.
  str255 supername;
  classdir(from).getname(cls, supername);
  if (into != from) {
    str255 libname;
    from->getappname(libname, 0);
    std::string full(libname.view());
    full += static_cast<char>(sepch);
    full += std::string(supername.view());
    supername = str255(full.c_str(), kCsetNative);
  }
  int32_t number = 0;
  classdir dir(into);
  if (const short err = dir.insert(plain, type, number)) return err;
  fldval v;
  v.setbinary(kBinary, supername.chars(), supername.len(), 0);
  if (const short err = dir.setinfo(number, kColSuperName, v)) {
    dir.deleet(number);
    return err;
  }
  fmtref made{into, number};
  if (dir.getsuperclass(number, made, nullptr) && made.app == into && made.cls != 0)
    into->setsuperclass(number, made.cls);
  out = fmtref{into, number};
  return 0;
}

int16_t fmtref::convertToUnicode() { return isvalid(*this) ? 0 : kErrNotHandled; }
