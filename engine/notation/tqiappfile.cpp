// The library and data file items: what they keep, how they check it and
// the attributes they answer before the rest of their attributes exist.

#include "engine/notation/tqiappfile.h"

#include <string>

#include "core/iface/locptype.h"
#include "core/iface/openlibs.h"
#include "core/text/strxxx.h"
#include "core/util/service.h"
#include "core/value/fldval.h"
#include "engine/classrefsvc.h"
#include "engine/libsetsvc.h"
#include "engine/method/classsight.h"
#include "engine/method/datafiles.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/rootsvc.h"
#include "engine/notation/tqiroot.h"
#include "engine/notation/valpass.h"

namespace {

constexpr short kAttUserCanClose = 1038;
// Whether the library's code may see the classes of other libraries that
// are not marked always visible; kept in the library's header item that
// the class groups and calls read for the calling library (classsight.h).
constexpr short kAttSeesInternal = 105;
// The name of the library whose icons this library uses, header item 47.
constexpr short kMiscIconLibrary = 47;
constexpr short kAssign = 9;
constexpr short kCanAssign = 10;
constexpr short kPropertyList = 29;
// The class type the group of all classes passes.
constexpr fmtty kAllClasses = 21;

// A new root's item of a group attribute.
tqitemref* rootgroup(short anum) {
  locptype none;
  tqitemref* root = tqiRoot::make();
  return root->makeattitem(none, anum, 0);
}

// The value of a library or data file item is a reference to it: a copy
// of its chain that the result owns, so that a variable referring to the
// item passes the item on.
bool itself(const tqitemref& item, fldval& result) {
  result.setitemref(item.dup(nullptr), 1);
  return true;
}

}  // namespace

// ---------------------------------------------------------------- libraries

tqiAppfile::tqiAppfile(tqappfile* lib, tqitemref* parent, short anum, int32_t* ident)
    : tqitemref(kAppfileItem, parent, anum, attnums::attnumAppfile, ident), mLib(lib) {}

tqiAppfile* tqiAppfile::make(const locptype&, tqappfile* lib, tqitemref* parent, short anum) {
  if (parent == nullptr) parent = makegroup();
  return new tqiAppfile(lib, parent, anum, nullptr);
}

tqitemref* tqiAppfile::makegroup() { return rootgroup(tqiRoot::kLibraryGroup); }

tqiAppfile* tqiAppfile::itemof(tqitemref* item) {
  if (item == nullptr || liveident(item) == 0 || item->kind() != kAppfileItem) return nullptr;
  return dynamic_cast<tqiAppfile*>(item);
}

tqappfile* tqiAppfile::library() const { return openlibs::isopen(mLib) ? mLib : nullptr; }

tqitemref* tqiAppfile::dup1(int32_t* ident) const {
  auto* copy = new tqiAppfile(mLib, nullptr, anum(), ident);
  copyflags(copy);
  return copy;
}

bool tqiAppfile::isequal(const locptype&, tqitemref* other) {
  tqiAppfile* lib = itemof(other);
  return lib != nullptr && lib->mLib == mLib;
}

fmtty tqiAppfile::grouptype(short anum) {
  switch (anum) {
    case kFileClasses: return 1;
    case kWindowClasses: return 2;
    case kReportClasses: return 3;
    case kMenuClasses: return 5;
    case kSearchClasses: return 4;
    case kAllClassesGroup: return kAllClasses;
    case kTaskClasses: return 6;
    case kCodeClasses: return 7;
    case kToolbarClasses: return 8;
    case kSchemaClasses: return 9;
    case kTableClasses: return 10;
    case kObjectClasses: return 11;
    case kQueryClasses: return 12;
    case kRemoteTaskClasses: return 32;
    case kRemoteFormClasses: return 33;
    default: return 0;
  }
}

bool tqiAppfile::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (const fmtty type = grouptype(a)) return classgroups().answer(*this, type, a, b, c, vp, result);
  if (libattrib(a, b, c, vp, result)) return true;
  if (a == kAttName && b == 0 && c == 0) {
    if (tqappfile* lib = library()) {
      result.setchar(libsettings().internalname(lib), 0);
      return true;
    }
  }
  if (a == kAttSeesInternal && c == 0) {
    tqappfile* lib = library();
    switch (b) {
      case 0:
        if (lib == nullptr) break;
        {
          fldval v;
          libsettings().misc(lib, kMiscSeesInternal, v);
          result.setbool(!v.isnull() && v.getlong() != 0 ? kBoolTrue : kBoolFalse, 0);
        }
        return true;
      case kCanAssign:
        result.setlong(1);
        return true;
      case kAssign: {
        fldval p;
        fldval v;
        v.setlong(getparmval(1, vp, p) && !p.isnull() && p.getlong() != 0 ? 1 : 0);
        result.setlong(lib != nullptr && libsettings().setmisc(lib, kMiscSeesInternal, v, 1) == 0 ? 1 : 0);
        return true;
      }
      default:
        break;
    }
  }
  if (a == kAttIconLibrary && c == 0 && iconlibrary(library(), b, *this, vp, result)) return true;
  return tqitemref::value1(a, b, c, vp, result);
}

bool tqiAppfile::iconlibrary(tqappfile* lib, short op, tqitemref& item, valpasstype& vp, fldval& result) {
  switch (op) {
    case 0:
      if (lib == nullptr) return false;
      {
        fldval v;
        libsettings().misc(lib, kMiscIconLibrary, v);
        str255 name;
        if (!v.isnull()) v.getchar(name, 0);
        result.setchar(name, 0);
      }
      return true;
    case kCanAssign:
      result.setlong(1);
      return true;
    case kAssign: {
      fldval p;
      str255 name;
      if (item.getparmval(1, vp, p) && !p.isnull()) p.getchar(name, 0);
      fldval v;
      v.setchar(name, 0);
      const bool stored = lib != nullptr && libsettings().setmisc(lib, kMiscIconLibrary, v, 1) == 0;
      // The library looks its icon library up again by the new name.
      if (stored) classrefs().iconlibrarychanged(lib);
      result.setlong(stored ? 1 : 0);
      return true;
    }
    case kPropertyList:
      attnums::doPropListLibsBefore(result, lib);
      return true;
    default:
      return false;
  }
}

tqitemref* tqiAppfile::makeattitem1(const locptype& loc, short anum) {
  if (anum == kAttPrefs) return libsettings().prefsitem(loc, mLib, this);
  return tqitemref::makeattitem1(loc, anum);
}

void tqiAppfile::name1(const locptype& loc, fldval& name, uchar& separate, uchar& check, uchar opt) {
  tqappfile* lib = library();
  if (lib == nullptr) {
    tqitemref::name1(loc, name, separate, check, opt);
    return;
  }
  separate = 1;
  check = 1;
  name.setchar(libsettings().internalname(lib), 0);
}

// ---------------------------------------------------------------- data files

tqiDatafile::tqiDatafile(tqchan* chan, tqitemref* parent, short anum, int32_t* ident)
    : tqitemref(kDatafileItem, parent, anum, attnums::attnumDatafile, ident), mChan(chan) {}

tqiDatafile* tqiDatafile::make(const locptype&, tqchan* chan, tqitemref* parent, short anum) {
  if (parent == nullptr) parent = makegroup();
  return new tqiDatafile(chan, parent, anum, nullptr);
}

tqitemref* tqiDatafile::makegroup() { return rootgroup(tqiRoot::kDataGroup); }

tqiDatafile* tqiDatafile::itemof(tqitemref* item) {
  if (item == nullptr || liveident(item) == 0 || item->kind() != kDatafileItem) return nullptr;
  return dynamic_cast<tqiDatafile*>(item);
}

tqchan* tqiDatafile::channel() const {
  std::string name;
  return dfName(mChan, name) ? mChan : nullptr;
}

tqitemref* tqiDatafile::dup1(int32_t* ident) const {
  auto* copy = new tqiDatafile(mChan, nullptr, anum(), ident);
  copyflags(copy);
  return copy;
}

bool tqiDatafile::isequal(const locptype&, tqitemref* other) {
  tqiDatafile* file = itemof(other);
  return file != nullptr && file->mChan == mChan;
}

bool tqiDatafile::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  // Also once the file closed: a method passes the item on (a file class
  // takes it and keeps the binding it has).
  if (a == 0 && b == 0 && c == 0) return itself(*this, result);
  if (a == tqiRoot::kLibraryGroup) return apps(a, b, c, vp, result);
  if (a == kAttName && b == 0 && c == 0) {
    std::string name;
    if (dfName(mChan, name)) {
      result.setchar(str255(name.c_str(), kCsetNative), 0);
      return true;
    }
  }
  if (a == kAttName && c == 0 && (b == kAssign || b == kCanAssign)) {
    if (b == kCanAssign) {
      result.setlong(1);
      return true;
    }
    // The shell checks the name and tells the browsers.
    fldval p;
    str255 name;
    if (getparmval(1, vp, p) && !p.isnull()) p.getchar(name, 0);
    tqchan* chan = channel();
    result.setlong(chan && rootshell().renamedata(chan, name) ? 1 : 0);
    return true;
  }
  if (a == kAttUserCanClose && c == 0) {
    tqchan* chan = channel();
    switch (b) {
      case 0:
        result.setlong(chan && dfClosable(chan) ? 1 : 0);
        return true;
      case kCanAssign:
        result.setlong(chan ? 1 : 0);
        return true;
      case kAssign: {
        fldval p;
        const bool on = getparmval(1, vp, p) && !p.isnull() && p.getlong() != 0;
        result.setlong(chan && dfSetclosable(chan, on) ? 1 : 0);
        return true;
      }
      default:
        break;
    }
  }
  if (fileattrib(a, b, c, vp, result)) return true;
  return tqitemref::value1(a, b, c, vp, result);
}

namespace {

serviceslot<classgroupservice>& groupslot() {
  static serviceslot<classgroupservice> s;
  return s;
}

}  // namespace

bool classgroupservice::answer(tqiAppfile&, fmtty, short, short, short, valpasstype&, fldval&) { return false; }

classgroupservice& classgroups() { return groupslot().get(); }
classgroupservice* setclassgroupservice(classgroupservice* service) { return groupslot().set(service); }

bool tqiAppfile::locp1(locptype& loc, uchar) {
  loc.app = library();
  return loc.app != nullptr;
}
