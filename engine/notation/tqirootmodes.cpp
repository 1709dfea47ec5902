// The modes item: its table and its attributes over the running stack's
// variables, the application's switches and the engine's limits.

#include "engine/notation/tqirootmodes.h"

#include "core/data/finfotype.h"
#include "core/iface/dmc.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dmclient.h"
#include "data/tqclf.h"
#include "engine/calc/calchead.h"
#include "engine/liblistsvc.h"
#include "engine/libsetsvc.h"
#include "engine/method/instfmt.h"
#include "engine/method/sqctype.h"
#include "engine/notation/attnums.h"
#include "engine/notation/compsvc.h"
#include "engine/notation/prefsvc.h"
#include "engine/notation/rootsvc.h"
#include "engine/notation/tqiappfile.h"
#include "engine/notation/tqiroot.h"
#include "engine/notation/tqivar.h"
#include "engine/notation/unlisted.h"
#include "engine/notation/valpass.h"
#include "platform/cursor.h"
#include "platform/screen.h"

namespace {

// The IDE operations (setidecalls): set once while the program loads,
// before any thread runs a method; only read after.
tqiRootmodes::idecalls sIdeCalls = nullptr;

constexpr short kModesOwn[] = {660, 661, 662, 663, 664, 665, 666, 667, 670, 671,
                               672, 404, 403, 168, 176, 177, 884, 907, 679, 974};
constexpr int kTableSize = 1 + attnums::kCommonCount + sizeof(kModesOwn) / sizeof(kModesOwn[0]) + 1;

constexpr short kRead = 0;
constexpr short kDesc = 2;
constexpr short kAssign = 9;
constexpr short kCanAssign = 10;
constexpr short kCanDo = 11;
constexpr short kSubVariable = 13;
constexpr short kChoices = 29;

// The descriptions of the screen's height and width.
constexpr short kDescHeight = 1929;
constexpr short kDescWidth = 1928;
// The screen rectangle's flags: all reserved strips taken off.
constexpr uint32_t kScreenFlags = 15;
// The standard cursors and the constants that name them (the constant of
// the group before them names a cursor by its icon id).
constexpr intptr_t kLastStandardCursor = 27;
constexpr short kFirstCursorConst = 366;
constexpr short kLastCursorConst = 389;
constexpr short kCursorNoneConst = 366;
// The class types of file, report and search classes.
constexpr short kFileClassType = 1;
constexpr short kReportClassType = 3;
constexpr short kSearchClassType = 4;

short* filledtable() {
  static const bool filled = (attnums::filltable(tqiRootmodes::attnum0, kModesOwn, sizeof(kModesOwn) / sizeof(kModesOwn[0])), true);
  (void)filled;
  return tqiRootmodes::attnum0;
}

int32_t param1long(tqitemref& item, valpasstype& vp) {
  fldval v;
  if (!item.getparmval(1, vp, v) || v.isnull()) return 0;
  return v.getlong();
}

// A switch read as 0 or 1 (inverted: true while the stored flag is
// clear), assigned from parameter 1 (non-zero is true) and always
// assignable; store takes the stored flag and answers whether it could.
template <class Store>
bool switchattr(short b, uchar stored, bool inverted, tqitemref& item, valpasstype& vp, fldval& result,
                Store store) {
  switch (b) {
    case kRead:
      result.setlong((stored != 0) != inverted ? 1 : 0);
      return true;
    case kCanAssign:
      result.setlong(1);
      return true;
    case kAssign: {
      const bool on = param1long(item, vp) != 0;
      result.setlong(store(on != inverted ? 1 : 0) ? 1 : 0);
      return true;
    }
    default:
      return false;
  }
}

// The answers of an attribute whose value is a name: read gives the text
// named makes, its type is character of 255, and it can be assigned.
template <class Named>
bool nameattr(short b, fldval& result, Named named) {
  if (b == kRead) {
    str255 text;
    named(text);
    result.setchar(text, 0);
    return true;
  }
  if (b >= 4 && b <= 6) {
    tqitemref::finfotofval(b, kCharacter, 0, 255, result);
    return true;
  }
  if (b == kCanAssign) {
    result.setlong(1);
    return true;
  }
  return false;
}

// A current class of the running stack: read as its name with its
// library's internal name in front, assigned from a class name of the type
// resolved at the caller's location (an empty name clears it).
bool classattr(short b, short type, classref& current, tqitemref& item, valpasstype& vp, fldval& result) {
  if (nameattr(b, result, [&](str255& text) {
        if (!instfmt::isvalidclass(current)) return;
        str255 name;
        liblist().classname(current.app, current.cls, name);
        const str255 internal = libsettings().internalname(current.app);
        if (!internal.empty()) text.concat(internal, str15(".", kCsetNative));
        text.concat(name);
      }))
    return true;
  if (b == kChoices) {
    // The classes of the type in the top library.
    attnums::doPropList(result, rootshell().topapp(), type);
    return true;
  }
  if (b != kAssign) return false;
  fldval p;
  str255 name;
  if (item.getparmval(1, vp, p) && !p.isnull()) p.getchar(name, 0);
  classref found;
  if (!name.empty()) {
    classref context;
    if (vp.location) vp.location->getfref(context);
    short number = 0;
    if (vp.location == nullptr ||
        sqctype::getfrefline(name, context, *vp.location, found, number, 0, 0, type, 0, 0) != 0 ||
        found.app == nullptr)
      return false;
  }
  current = found;
  result.setlong(1);
  return true;
}

}  // namespace

void tqiRootmodes::setidecalls(idecalls calls) { sIdeCalls = calls; }

int32_t tqiRootmodes::smBrowserWidth = -1;
uchar gDisableScrollToView = 0;
short gGridMaxLines = kGridMaxLinesDefault;

short tqiRootmodes::attnum0[kTableSize] = {0};

const short* unlistedattnums(itemtype kind) {
  if (kind != itemkinds::kRootmodesItem) return nullptr;
  static short table[] = {0, kModePublish, kModeSubscribe, 0};
  static const bool counted = (attnums::countAndSortAnums(table), true);
  (void)counted;
  return table;
}

tqiRootmodes::tqiRootmodes(tqitemref* parent, short attnum, int32_t* check)
    : tqitemref(kRootmodesItem, parent, attnum, filledtable(), check) {}

tqiRootmodes::~tqiRootmodes() = default;

tqitemref* tqiRootmodes::makegroup() {
  const locptype none;
  return tqiRoot::make()->makeattitem(none, kModesAnum, 0);
}

tqiRootmodes* tqiRootmodes::make(const locptype&, tqitemref* parent, short attnum) {
  if (parent == nullptr) parent = makegroup();
  return new tqiRootmodes(parent, attnum, nullptr);
}

tqitemref* tqiRootmodes::dup1(int32_t* check) const {
  auto* copy = new tqiRootmodes(nullptr, anum(), check);
  copyflags(copy);
  return copy;
}

bool tqiRootmodes::isequal(const locptype&, tqitemref* other) {
  return other != nullptr && liveident(other) != 0 && other->kind() == kind();
}

bool tqiRootmodes::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (c != 0) return tqitemref::value1(a, b, c, vp, result);
  threadGMvars& gm = threadGMvars::current();
  rootshellservice& shell = rootshell();
  switch (a) {
    case 0:
      result.setitemref(vp.item ? vp.item->findparent(kModesAnum, kModesAnum) : nullptr, 0);
      result.makemine1();
      return true;
    case attnums::kGroup:
      if (b == kRead) {
        result.setitemref(makegroup(), 1);
        return true;
      }
      if (b == kCanDo) {
        result.setlong(1);
        return true;
      }
      break;
    case kModeLibsOpen:
      if (b == kRead) {
        result.setlong(liblist().first() != nullptr ? 1 : 0);
        return true;
      }
      break;
    case kModeBreakOff:
      // The running stack's break switch: true while breaks are not taken.
      if (switchattr(b, gm.breakallowed, true, *this, vp, result, [&](uchar v) {
            gm.breakallowed = v;
            return true;
          }))
        return true;
      break;
    case kModeRuntimeCmdsOff:
    case kModePublish:
    case kModeSubscribe:
    case kModeAppleEvents:
    case kModeCursorLock: {
      // Switches of the application object (662 stored inverted).
      uchar stored = 0;
      shellprefs().getappflag(a, stored);
      if (switchattr(b, stored, a == kModeRuntimeCmdsOff, *this, vp, result, [&](uchar v) { return shellprefs().setappflag(a, v); }))
        return true;
      break;
    }
    case attnums::kHeight:
    case attnums::kWidth:
      if (b == kRead) {
        qrect r;
        GDIgetScreenRect(kScreenFlags, &r);
        result.setlong(a == attnums::kHeight ? r.bottom - r.top + 1 : r.right - r.left + 1);
        return true;
      }
      if (b == kDesc) {
        str255 text;
        attnums::getdescstr(a == attnums::kHeight ? kDescHeight : kDescWidth, text);
        result.setchar(text, 0);
        return true;
      }
      break;
    case kModeMainFile: {
      // The running stack's main file, by the name of its file class.
      if (nameattr(b, result, [&](str255& name) {
            if (gm.hasmainfile()) dmcGetfilename(gm.mainfile, name);
          }))
        return true;
      if (b == kChoices) {
        attnums::doPropList(result, vp.location ? vp.location->app : nullptr, kFileClassType);
        return true;
      }
      if (b == kAssign && vp.location) {
        // Only a file class whose data lives in a data file can be the
        // main file.
        fldval p;
        str255 name;
        if (getparmval(1, vp, p) && !p.isnull()) p.getchar(name, 0);
        fldfnxn ref;
        dmdtype mode = kDmdClosed;
        if (sqctype::getfn(*vp.location, name, ref, 1) && dmcGetdmd(ref, mode, 0) == 0 && mode <= kDmdReadOnly) {
          gm.setcprm(ref);
          result.setlong(1);
          return true;
        }
      }
      break;
    }
    case kModeCurList: {
      // The running thread's current list, by the name of its variable.
      fldfnxn& current = threadDMvars::current().curlist;
      if (b == kSubVariable) {
        locptype at;
        int32_t fn = 0;
        int16_t xn = 0;
        tqchan* chan = nullptr;
        if (current.isempty1() || !current.getsimplefnxn(at, fn, xn, chan)) break;
        result.setitemref(tqiVar::make(at, fn, xn, nullptr, 0), 1);
        return true;
      }
      if (nameattr(b, result, [&](str255& name) {
            if (current.isvalid()) dmcGetname(current, 1, name);
          }))
        return true;
      if (b == kAssign && vp.location) {
        fldfnxn ref;
        finfotype info;
        // Parameter 1 is the variable itself or the text of its name.
        const bool named = getparmfnxn(1, vp, ref) || getparmval(1, vp, *vp.location, ref) == 0;
        if (named && ref.isvalid() && dmcGetftyp(ref, info, nullptr) && info.type == kList) {
          current = ref;
          result.setlong(1);
          return true;
        }
      }
      break;
    }
    case kModeCurReport:
    case kModeCurSearch: {
      // The running stack's current report (666) or search (667) class,
      // named with its library's internal name in front.
      classref& held = a == kModeCurReport ? gm.repclass : gm.srchclass;
      const short type = a == kModeCurReport ? kReportClassType : kSearchClassType;
      const bool answered = classattr(b, type, held, *this, vp, result);
      if (answered) {
        // A search compiled from the class before is built again.
        if (a == kModeCurSearch && b == kAssign) gm.srchstale = 1;
        return true;
      }
      break;
    }
    case kModeInstallTool:
    case kModeStartupOp:
    case kModeIdeCall:
      if (b == kRead) return sIdeCalls != nullptr && sIdeCalls(*this, a, vp, result);
      break;
    case kModeCursor:
      // The mouse cursor: a standard one as its constant, a made one as
      // the id it comes from.
      if (b == kRead) {
        const intptr_t c = doGetCursor();
        if (c >= 0 && c <= kLastStandardCursor) {
          short n = 0;
          if (!fldval::ctopreconst(kFirstCursorConst, kLastCursorConst, static_cast<int32_t>(c), n)) n = kCursorNoneConst;
          result.setconstant(n);
        } else {
          result.setlong(shell.cursorid(c));
        }
        return true;
      }
      if (b == kCanAssign) {
        result.setlong(1);
        return true;
      }
      if (b == kAssign) {
        const int32_t id = param1long(*this, vp);
        // Standard cursors are asked for by number, kept by the number in
        // the top byte.
        const uint32_t key = id >= 0 && id <= kLastStandardCursor ? static_cast<uint32_t>(id) << 24 : static_cast<uint32_t>(id);
        result.setlong(shell.setcursorid(key, vp.location ? vp.location->app : nullptr) ? 1 : 0);
        return true;
      }
      break;
    case kModeMaxCustom:
      if (b == kRead) {
        result.setlong(maxcustomcnt);
        return true;
      }
      if (b == kCanAssign) {
        result.setlong(1);
        return true;
      }
      if (b == kAssign) {
        // Raised to the least and held to the most the evaluation stacks
        // can index (setmaxcustomcnt).
        setmaxcustomcnt(param1long(*this, vp));
        result.setlong(1);
        return true;
      }
      break;
    case kModeRefreshClasses:
      // The class browser would refresh its lines of a library: it is not
      // built, so nothing is refreshed.
      if (b == kRead) {
        result.setlong(0);
        return true;
      }
      break;
    case kModeCompLibrary:
      // The component store's library, as a library item of its own.
      if (b == kRead) {
        if (tqappfile* store = compstore().storelibrary()) {
          locptype at;
          at.app = store;
          result.setitemref(tqiAppfile::make(at, store, nullptr, 0), 1);
          return true;
        }
      }
      break;
    case kModeEmptyText:
      if (b == kRead) {
        result.setempty(kCharacter, 0);
        return true;
      }
      if (b == kCanAssign) {
        result.setlong(0);
        return true;
      }
      break;
    default:
      break;
  }
  return tqitemref::value1(a, b, c, vp, result);
}
