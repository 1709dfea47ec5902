// The library item's own attributes beyond its groups: its name and
// rename, privacy (always private, private to a task), whether it stays
// open, its path, user, multi-user mode, size, stored values and the
// conversion to Unicode. Every one first checks that the library is still
// open: a closed library answers an empty item, empty text, -1 (its user)
// or 0, and refuses every assignment.

#include <atomic>
#include <string>

#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/text/number.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/appinstsvc.h"
#include "engine/liblistsvc.h"
#include "engine/libsetsvc.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/idesvc.h"
#include "engine/notation/rootsvc.h"
#include "engine/notation/shellclasssvc.h"
#include "engine/notation/tqiappfile.h"
#include "engine/notation/userinfo.h"
#include "engine/notation/valpass.h"

namespace {

constexpr short kAttAlwaysPrivate = 100;
// Whether the library stays open when all are closed without force.
constexpr short kAttKeepOpen = 101;
// Whether the library's methods are kept from the debugger.
constexpr short kAttNoDebug = 117;
constexpr short kAttUser = 103;
constexpr short kAttUsed = 181;
constexpr short kAttPrivate = 321;
constexpr short kAttConvertUnicode = 1143;
// Opens the library's users and passwords window (parameter 1: quietly).
constexpr short kAttUsersWindow = 1098;
constexpr short kAssign = 9;
constexpr short kCanAssign = 10;
constexpr short kCanDo = 11;
constexpr short kItemrefSubtype = 9;
// The most blocks a library file grows to.
constexpr int32_t kMaxLibraryBlocks = 65520;
// The date subtype a stored date value comes back with.
constexpr short kStoredDateSubtype = 7;

// The stored values an attribute reads and writes: the library's misc
// items by attribute number.
struct miscentry {
  short anum;
  short item;
};
constexpr miscentry kMisc[] = {{917, 40}, {918, 41}, {919, 42}, {1041, 49}, {1091, 53}};
constexpr short kAttBuiltinMark = 1041;

short miscitem(short a) {
  for (const miscentry& e : kMisc)
    if (e.anum == a) return e.item;
  return 0;
}

bool parmtrue(tqitemref& item, valpasstype& vp) {
  fldval p;
  return item.getparmval(1, vp, p) && !p.isnull() && p.getlong() != 0;
}

// The library file's multi-user flag.
bool multiuser(tqappfile* lib) { return liblist().multiuser(lib); }

// The task instance of the running method stack.
appinst* currenttask() { return appinsts().asinst(threadGMvars::current().curtask); }

}  // namespace

namespace {
std::atomic<libstylesgroup> gStylesGroup{nullptr};
}  // namespace

libstylesgroup setlibstylesgroup(libstylesgroup handler) { return gStylesGroup.exchange(handler); }

bool tqiAppfile::libattrib(short a, short b, short c, valpasstype& vp, fldval& result) {
  tqappfile* lib = library();
  if (a == kFieldStyles) {
    const libstylesgroup styles = gStylesGroup.load();
    return styles != nullptr && styles(*this, lib, a, b, c, vp, result);
  }
  // The item itself and its library (0, 21): a new item of the library.
  if ((a == 0 || a == kAttLibrary) && b == 0) {
    const locptype none;
    result.setitemref(lib ? make(vp.location ? *vp.location : none, lib, nullptr, 0) : nullptr, 1);
    return true;
  }
  if (a == 0 && b >= 4 && b <= 6) {
    finfotofval(b, kItemref, kItemrefSubtype, 0, result);
    return true;
  }
  if (c != 0) return false;
  if (const short item = miscitem(a)) return stored(lib, a, item, b, vp, result);
  switch (a) {
    case kAttName:
      if (b == kCanAssign) {
        result.setlong(1);
        return true;
      }
      if (b == kAssign) {
        str255 name;
        getparmname(1, vp, name);
        result.setlong(lib != nullptr && rootshell().renameapp(lib, name) ? 1 : 0);
        return true;
      }
      return false;
    case kAttAlwaysPrivate:
      switch (b) {
        case 0:
          result.setbool(lib && libsettings().alwaysprivate(lib) ? kBoolTrue : kBoolFalse, 0);
          return true;
        case kCanAssign:
          result.setlong(lib ? 1 : 0);
          return true;
        case kAssign:
          // Set once and for all: never cleared.
          result.setlong(lib && !libsettings().alwaysprivate(lib) && parmtrue(*this, vp) &&
                                 libsettings().setalwaysprivate(lib) == 0
                             ? 1
                             : 0);
          return true;
        default:
          return false;
      }
    case kAttNoDebug: {
      // Changed only by a method of the task the library is private to (a
      // library private to none: by any), never of an always-private one.
      const appinst* owner = lib ? libsettings().privateowner(lib) : nullptr;
      const bool may =
          lib && (owner == nullptr || (owner == currenttask() && !libsettings().alwaysprivate(lib)));
      switch (b) {
        case 0:
          result.setbool(lib && libsettings().nodebug(lib) ? kBoolTrue : kBoolFalse, 0);
          return true;
        case kCanAssign:
          result.setlong(may ? 1 : 0);
          return true;
        case kAssign:
          if (may) libsettings().setnodebug(lib, parmtrue(*this, vp));
          result.setlong(may ? 1 : 0);
          return true;
        default:
          return false;
      }
    }
    case kAttKeepOpen:
      switch (b) {
        case 0:
          result.setbool(lib && libsettings().cannotclose(lib) ? kBoolTrue : kBoolFalse, 0);
          return true;
        case kCanAssign:
          result.setlong(lib ? 1 : 0);
          return true;
        case kAssign:
          if (lib) libsettings().setcannotclose(lib, parmtrue(*this, vp));
          result.setlong(lib ? 1 : 0);
          return true;
        default:
          return false;
      }
    case kAttPath:
      if (b >= 4 && b <= 6) {
        finfotofval(b, kCharacter, 0, 255, result);
        return true;
      }
      if (b != 0) return false;
      {
        str255 path;
        if (lib) libsettings().appname(lib, path, 1);
        result.setchar(path, 0);
      }
      return true;
    case kAttUser:
      if (b != 0) return false;
      result.setlong(lib ? libsettings().curuser(lib) : -1);
      return true;
    case kAttMultiUser:
      switch (b) {
        case 0:
          result.setbool(multiuser(lib) ? kBoolTrue : kBoolFalse, 0);
          return true;
        case kCanAssign:
          result.setlong(1);
          return true;
        case kAssign: {
          const bool wanted = parmtrue(*this, vp);
          if (lib && multiuser(lib) != wanted) libsettings().setmultiuser(lib, wanted ? 1 : 0);
          result.setlong(lib && multiuser(lib) == wanted ? 1 : 0);
          return true;
        }
        default:
          return false;
      }
    case kAttStoredLength:
    case kAttUsed: {
      int32_t total = 0, free = 0, used = 0;
      if (lib) libsettings().blockcounts(lib, total, free, used);
      switch (b) {
        case 0:
          // The second count is the file's free blocks.
          result.setlong(lib ? blockbytes(a == kAttStoredLength ? total : free) : 0);
          return true;
        case kCanAssign:
          result.setlong(a == kAttStoredLength && lib ? 1 : 0);
          return true;
        case kAssign: {
          if (a != kAttStoredLength) return false;
          // A file only grows.
          const int32_t blocks = parmblocks(*this, vp);
          const bool grown =
              lib && blocks > total && blocks <= kMaxLibraryBlocks && libsettings().setblockcount(lib, blocks) == 0;
          result.setlong(grown ? 1 : 0);
          return true;
        }
        default:
          return false;
      }
    }
    case kAttTask:
      if (b != 0) return false;
      if (appinst* owner = lib ? libsettings().privateowner(lib) : nullptr) {
        result.setitemref(shellclasses().maketaskitem(owner, nullptr, 0), 1);
      } else {
        result.setnull(kItemref, 0);  // private to no task
      }
      return true;
    case kAttPrivate:
      switch (b) {
        case 0:
          result.setbool(lib && libsettings().privateowner(lib) ? kBoolTrue : kBoolFalse, 0);
          return true;
        case kCanAssign:
          result.setlong(1);
          return true;
        case kAssign:
          result.setlong(lib && setprivacy(lib, parmtrue(*this, vp)) ? 1 : 0);
          return true;
        default:
          return false;
      }
    case kAttConvertUnicode:
      if (b == kCanDo) {
        result.setlong(lib ? 1 : 0);
        return true;
      }
      if (b != 0 || !hasparms(vp)) return false;
      result.setlong(lib && libsettings().setunicode(lib) == 0 ? 1 : 0);
      return true;
    case kAttUsersWindow:
      if (b == kCanDo) {
        result.setlong(lib ? 1 : 0);
        return true;
      }
      if (b != 0 || !hasparms(vp)) return false;
      result.setlong(lib && idetools().userswindow(lib, parmtrue(*this, vp) ? 1 : 0) ? 1 : 0);
      return true;
    default:
      return false;
  }
}

bool tqiAppfile::setprivacy(tqappfile* lib, bool on) {
  appinst* task = currenttask();
  appinst* owner = libsettings().privateowner(lib);
  // A library private to a task changes only from that task's own
  // methods, and never once it is always private.
  if (owner != nullptr && (owner != task || libsettings().alwaysprivate(lib))) return false;
  appinst* wanted = on ? task : nullptr;
  if (wanted != owner) libsettings().setprivateowner(lib, wanted);
  return true;
}

bool tqiAppfile::stored(tqappfile* lib, short a, short item, short b, valpasstype& vp, fldval& result) {
  switch (b) {
    case 0:
      if (lib == nullptr) {
        result.setchar(str255(), 0);
        return true;
      }
      libsettings().misc(lib, item, result);
      if (result.gettype() == kDate) result.setsubtype(kStoredDateSubtype);
      return true;
    case kCanAssign:
      if (a == kAttBuiltinMark) {
        result.setlong(builtinonly() ? 0 : 1);
      } else if (a == kAttUserInfo) {
        fldval now;
        if (lib) libsettings().misc(lib, item, now);
        result.setlong(canassignuserinfovalue(vp, now) ? 1 : 0);
      } else {
        result.setlong(1);
      }
      return true;
    case kAssign: {
      fldval v;
      getparmval(1, vp, v);
      if (a == kAttUserInfo) checkuserinfovalue(vp, v);
      result.setlong(lib != nullptr && libsettings().setmisc(lib, item, v, 1) == 0 ? 1 : 0);
      return true;
    }
    default:
      return false;
  }
}
