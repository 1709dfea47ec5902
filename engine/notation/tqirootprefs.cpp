// The preferences item: its table, the dispatch of its attributes and the
// preferences kept by the application object, the configuration store and
// the globals of the engine and the data manager. The web server's
// preferences are in tqirootprefsweb.cpp.

#include "engine/notation/tqirootprefs.h"

#include <cstring>

#include "core/iface/locptype.h"
#include "core/text/locdata.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/dfengine.h"
#include "engine/notation/attnums.h"
#include "engine/notation/destsvc.h"
#include "engine/notation/prefsvc.h"
#include "engine/notation/rootsvc.h"
#include "engine/notation/tqiroot.h"
#include "engine/notation/valpass.h"
#include "engine/notation/websvc.h"
#include "library/fmtref.h"
#include "platform/screen.h"

namespace {

// The preferences in the order of the table.
constexpr short kPrefAnums[] = {
    640,  641,  642,  643,  644,  646,  645,  647,  648,  649,  653,  650,  651,  652,  658,  677,  678,  729,
    674,  675,  676,  711,  819,  171,  172,  173,  174,  235,  249,  719,  817,  805,  90,   91,   92,   93,
    94,   316,  95,   97,   98,   99,   292,  293,  294,  295,  296,  297,  298,  299,  310,  311,  312,  313,
    314,  315,  165,  166,  167,  170,  178,  179,  134,  925,  934,  935,  940,  941,  976,  961,  963,  975,
    33,   992,  1018, 1044, 1048, 1049, 1050, 1093, 1106, 1119, 1120, 1135, 1142, 1148, 1149, 1150, 1152, 1153,
    1154, 1155, 1156, 1159, 1165, 1166, 1164, 1170, 1172, 1173, 1176, 339,  1178};
constexpr int kPrefOwn = sizeof(kPrefAnums) / sizeof(kPrefAnums[0]);
constexpr int kTableSize = 1 + attnums::kCommonCount + kPrefOwn + 1;

// Operations on a preference.
constexpr short kRead = 0;
constexpr short kDesc = 2;
constexpr short kAssign = 9;
constexpr short kCanAssign = 10;
constexpr short kCanDo = 11;
constexpr short kChoices = 29;

// Shown when a change made in the property inspector takes effect only
// after the program starts again.
constexpr int16_t kMsgRestart = 25239;

// The least number of cached classes.
constexpr int16_t kLeastCachedClasses = 30;
// The most ticks between two record-lock attempts.
constexpr int32_t kMostLockTicks = 60;
// The point sizes the IDE accepts.
constexpr int16_t kLeastPointSize = 6;
constexpr int16_t kMostPointSize = 63;
// The least sizes of the Java virtual machine options.
constexpr int32_t kLeastJvmSize = 1048576;
constexpr int32_t kLeastJvmSize2 = 6291456;
// The description 805 gives as its own.
constexpr short kDesc805 = 1997;
// The first of the design screen aid choices (resources 80, 81, ...).
constexpr int32_t kFirstScreenAid = 80;
// The help task bar positions.
constexpr short kFirstBarPosition = 842;
constexpr short kLastBarPosition = 844;

// Flags kept as one bit of an item of the preferences record (bit 0: the
// whole item is the flag).
struct recordflag {
  short anum;
  int32_t item;
  int32_t bit;
};
constexpr short kStrictWsdl = 1176;
constexpr recordflag kRecordFlags[] = {
    {235, cfgPrefTips, 1},         {249, cfgPrefTips, 2},  {641, cfgPrefOptionFlags, 2},
    {642, cfgPrefOptionFlags, 1},  {644, cfgPrefOptionFlags, 16}, {1159, 1036, 0},
    {1176, 1042, 0},
};

// Numbers of the preferences record read and assigned as they stand: the
// six colours and the notation helper's delay.
struct recordnumber {
  short anum;
  int32_t item;
};
constexpr recordnumber kRecordNumbers[] = {{331, 1010}, {332, 1011}, {333, 1012}, {334, 1013},
                                           {335, 1014}, {336, 1022}, {992, cfgPrefHelpTimer}};

// Configuration items read and written straight from the store (group 0),
// saved at once, with the application object's copy in the record.
struct storeflag {
  short anum;
  int32_t item;
  int32_t dflt;
};
constexpr storeflag kStoreFlags[] = {{719, 1015, 1}, {1044, 1024, 1}, {1106, 1026, 0}};

bool param1(tqitemref& item, valpasstype& vp, fldval& v) { return item.getparmval(1, vp, v); }
int32_t param1long(tqitemref& item, valpasstype& vp) {
  fldval v;
  if (!param1(item, vp, v) || v.isnull()) return 0;
  return v.getlong();
}
str255 param1text(tqitemref& item, valpasstype& vp) {
  str255 text;
  fldval v;
  if (param1(item, vp, v) && !v.isnull()) v.getchar(text, 0);
  return text;
}

int32_t recordlong(int32_t item) {
  int32_t v = 0;
  shellprefs().getpref(item, v);
  return v;
}

// The read, can-assign and assign answers of a preference that is one
// flag; store takes the new flag and answers whether it was stored.
template <class Store>
bool flagpref(short b, uchar on, uchar canassign, tqitemref& item, valpasstype& vp, fldval& result, Store store) {
  switch (b) {
    case kRead:
      result.setlong(on ? 1 : 0);
      return true;
    case kCanAssign:
      result.setlong(canassign);
      return true;
    case kAssign:
      result.setlong(store(param1long(item, vp) != 0 ? 1 : 0) ? 1 : 0);
      return true;
    default:
      return false;
  }
}

// The item a preferences request went through: the first from the call's
// item up standing at attribute 74.
tqitemref* prefsitem(valpasstype& vp) {
  return vp.item ? vp.item->findparent(tqiRootprefs::kPrefsAnum, tqiRootprefs::kPrefsAnum) : nullptr;
}

}  // namespace

short tqiRootprefs::attnum0[kTableSize] = {0};

namespace {
short* filledtable() {
  static const bool filled = (attnums::filltable(tqiRootprefs::attnum0, kPrefAnums, kPrefOwn), true);
  (void)filled;
  return tqiRootprefs::attnum0;
}
}  // namespace

tqiRootprefs::tqiRootprefs(tqitemref* parent, short anum, int32_t* check)
    : tqitemref(kRootprefsItem, parent, anum, filledtable(), check) {}

tqiRootprefs::~tqiRootprefs() = default;

tqitemref* tqiRootprefs::makegroup() {
  locptype none;
  return tqiRoot::make()->makeattitem(none, kPrefsAnum, 0);
}

tqiRootprefs* tqiRootprefs::make(const locptype&, tqitemref* parent, short anum) {
  if (parent == nullptr) parent = makegroup();
  return new tqiRootprefs(parent, anum, nullptr);
}

tqitemref* tqiRootprefs::dup1(int32_t* check) const {
  auto* copy = new tqiRootprefs(nullptr, anum(), check);
  copyflags(copy);
  return copy;
}

bool tqiRootprefs::isequal(const locptype&, tqitemref* other) {
  return other != nullptr && liveident(other) != 0 && other->kind() == kind();
}

bool tqiRootprefs::validImportEncoding(short n) { return (n >= 1501 && n <= 1504) || (n >= 1508 && n <= 1547); }
bool tqiRootprefs::validExportEncoding(short n) { return n >= 1501 && n <= 1547; }

// ---------------------------------------------------------------- dispatch

bool tqiRootprefs::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  // The item itself and its group answer every operation; a can-do
  // question (c = 11) is answered by the base for single preferences, so
  // that asking it never changes one.
  if (a == 0) {
    result.setitemref(prefsitem(vp), 0);
    result.makemine1();
    return true;
  }
  if (a == 24) {
    if (c == 0 && b == kRead) {
      result.setitemref(makegroup(), 1);
      return true;
    }
    if (c == 0 && b == kCanDo) {
      result.setlong(1);
      return true;
    }
    return tqitemref::value1(a, b, c, vp, result);
  }
  // The docking area group answers every operation, can-do included.
  if (a == 653) return processToolbarGroup(a, b, c, vp, result);
  if (c != 0) return tqitemref::value1(a, b, c, vp, result);

  for (const recordflag& f : kRecordFlags) {
    if (f.anum != a) continue;
    const int32_t word = recordlong(f.item);
    const uchar on = f.bit ? (word & f.bit) != 0 : word != 0;
    const bool took = flagpref(b, on, 1, *this, vp, result, [&](uchar v) {
      const int32_t now = recordlong(f.item);
      const bool stored = shellprefs().setpref(f.item, f.bit ? (v ? now | f.bit : now & ~f.bit) : v);
      // Strict descriptions change every web service's description.
      if (stored && a == kStrictWsdl && v != on) webshell().needwsdl(0);
      return stored;
    });
    return took || tqitemref::value1(a, b, c, vp, result);
  }
  for (const recordnumber& n : kRecordNumbers) {
    if (n.anum != a) continue;
    switch (b) {
      case kRead:
        result.setlong(recordlong(n.item));
        return true;
      case kCanAssign:
        result.setlong(1);
        return true;
      case kAssign:
        result.setlong(shellprefs().setpref(n.item, param1long(*this, vp)) ? 1 : 0);
        return true;
      default:
        return tqitemref::value1(a, b, c, vp, result);
    }
  }
  for (const storeflag& f : kStoreFlags) {
    if (f.anum != a) continue;
    int32_t stored = 0;
    CFGgetConfigLong(cfgPrefs, f.item, stored, f.dflt);
    const bool took = flagpref(b, stored != 0, 1, *this, vp, result, [&](uchar v) {
      CFGsetConfigLong(cfgPrefs, f.item, v);
      CFGsave();
      // The application object keeps its copy in the record.
      shellprefs().setpref(f.item, v);
      return true;
    });
    return took || tqitemref::value1(a, b, c, vp, result);
  }

  rootshellservice& shell = rootshell();
  switch (a) {
    case 33:
      if (processMaxCachedClasses(b, c, vp, result)) return true;
      break;
    case 339:
      if (processLockTiming(b, c, vp, result)) return true;
      break;
    case 643:
      if (processTranslateOutput(b, c, vp, result)) return true;
      break;
    case 647:
      if (processHelpFont(b, c, vp, result)) return true;
      break;
    case 99:
    case 292:
      if (processPerInch(a, b, c, vp, result)) return true;
      break;
    case 90:
    case 91:
    case 92:
    case 93:
    case 94:
    case 95:
    case 97:
    case 98:
    case 297:
    case 298:
    case 299:
    case 310:
    case 311:
    case 312:
    case 313:
    case 314:
    case 315:
    case 316:
    case 935:
      if (processDestination(a, b, c, vp, result)) return true;
      break;
    case 293:
    case 295: {
      // The page length and page width switches of text reports.
      int32_t on = 0;
      destinations().getdestvalue(a, on);
      if (flagpref(b, on != 0, 1, *this, vp, result, [&](uchar v) { return destinations().setdestvalue(a, v); })) return true;
      break;
    }
    case 294:
    case 296: {
      // The page length and width: assignable while their switch is on,
      // stored from 1 to 32767 whatever that switch says.
      int32_t v = 0;
      if (b == kRead) {
        destinations().getdestvalue(a, v);
        result.setlong(static_cast<int16_t>(v));
        return true;
      }
      if (b == kCanAssign) {
        destinations().getdestvalue(a == 294 ? 293 : 295, v);
        result.setlong(v != 0 ? 1 : 0);
        return true;
      }
      if (b == kAssign) {
        v = param1long(*this, vp);
        if (v >= 1 && v <= 32767) {
          result.setlong(destinations().setdestvalue(a, v) ? 1 : 0);
          return true;
        }
      }
      break;
    }
    case 171:
    case 172:
    case 173:
    case 174:
      if (processConfigMethod(a, b, c, vp, result)) return true;
      break;
    case 134:
    case 165:
    case 166:
    case 167:
    case 170:
    case 178:
    case 179:
    case 1119:
    case 1120:
    case 1152:
      if (processPageSetup(a, b, c, vp, result)) return true;
      break;
    case 975:
      if (processSeparators(b, c, vp, result)) return true;
      break;
    case 940:
      if (processServerPort(b, c, vp, result)) return true;
      break;
    case 941:
      if (processServerMaxRequests(b, c, vp, result)) return true;
      break;
    case 1018:
      if (processTimeslice(b, c, vp, result)) return true;
      break;
    case 1165:
    case 1166:
      if (processWebserviceProperty(a, b, c, vp, result)) return true;
      break;
    case 1170:
      if (processWebserviceLogging(a, b, c, vp, result)) return true;
      break;
    case 1172:
      if (processOpenWebServiceLog(a, b, c, vp, result)) return true;
      break;
    case 1173:
      if (processWebServiceMaxLogRecords(a, b, c, vp, result)) return true;
      break;
    case 976: {
      // The number of method thread stacks, read when the stacks are built.
      int32_t stored = 0;
      CFGgetConfigLong(cfgPrefs, cfgPrefThreadStacks, stored, 5);
      if (b == kRead) {
        result.setlong(stored);
        return true;
      }
      if (b == kCanAssign) {
        result.setlong(1);
        return true;
      }
      if (b == kAssign) {
        const int32_t v = param1long(*this, vp);
        const bool valid = v >= 1 && v <= 99;
        if (valid && v != stored) {
          CFGsetConfigLong(cfgPrefs, cfgPrefThreadStacks, v);
          CFGsave();
          if (webshell().listenerrunning() && vp.frominspector) shell.showmessage(kMsgRestart);
        }
        result.setlong(valid ? 1 : 0);
        return true;
      }
      break;
    }
    case 640:
    case 648:
    case 649:
      if (b == kRead || b == kCanAssign) {
        result.setlong(0);
        return true;
      }
      break;
    case 1048:
    case 805:
    case 658:
    case 678:
      // Preferences that keep nothing: an assignment evaluates its value
      // and stores nothing, so it answers 0 and nobody is told a change
      // was made; 678 reads 1.
      if (b == kRead) {
        if (a == 658) return true;
        result.setlong(a == 678 ? 1 : 0);
        return true;
      }
      if (b == kCanAssign) {
        result.setlong(0);
        return true;
      }
      if (b == kAssign) {
        fldval ignored;
        param1(*this, vp, ignored);
        result.setlong(0);
        return true;
      }
      if (a == 805 && b == kDesc) {
        str255 text;
        attnums::getdescstr(kDesc805, text);
        result.setchar(text, 0);
        return true;
      }
      break;
    case 645:
      // The help data is not built: it has no first byte to show.
      if (b == kRead || b == kCanAssign) {
        result.setlong(0);
        return true;
      }
      if (b == kAssign) return true;
      break;
    case 925:
      // Full-screen mode, from the low byte of the value.
      if (b == kRead || b == kCanAssign) {
        result.setlong(b == kRead ? (getFullScreenMode() ? 1 : 0) : 1);
        return true;
      }
      if (b == kAssign) {
        setFullScreenMode(static_cast<uchar>(param1long(*this, vp) & 0xFF));
        result.setlong(1);
        return true;
      }
      break;
    case 934:
      // Whether a second start of the program goes to this one: this
      // platform keeps no such setting, so it reads 0 and takes none.
      if (b == kRead || b == kCanAssign || b == kAssign) {
        if (b == kAssign) {
          fldval ignored;
          param1(*this, vp, ignored);
        }
        result.setlong(0);
        return true;
      }
      break;
    case 961:
      // The IDE tools menu's text; common for everything else.
      if (b == kRead && shellprefs().idetoolstext(result)) return true;
      if (b == kCanAssign) {
        result.setlong(1);
        return true;
      }
      break;
    case 674:
    case 675:
      if (processLanguage(a, b, c, vp, result)) return true;
      break;
    case 677:
    case 650:
    case 651:
    case 652:
    case 1049:
    case 1050: {
      uchar on = 0;
      shellprefs().getappflag(a, on);
      const bool fixed = a == 650 || a == 651 || a == 652;
      if (b == kRead || b == kCanAssign) {
        result.setlong(b == kRead ? (on ? 1 : 0) : (fixed ? 0 : 1));
        return true;
      }
      if (b == kAssign && (a == 650 || a == 652)) return true;
      if (b == kAssign && !fixed) {
        result.setlong(shellprefs().setappflag(a, param1long(*this, vp) != 0 ? 1 : 0) ? 1 : 0);
        return true;
      }
      break;
    }
    case 711: {
      if (b == kRead) {
        str255 text;
        shellprefs().getpreftext(cfgPrefScreenAid, text);
        result.setchar(text, 0);
        return true;
      }
      if (b == kCanAssign) {
        result.setlong(1);
        return true;
      }
      if (b == kAssign) {
        str15 text(param1text(*this, vp));
        result.setlong(shellprefs().setpreftext(cfgPrefScreenAid, text) ? 1 : 0);
        return true;
      }
      if (b == kChoices) {
        // The texts of resources 80, 81, ... up to the first empty one.
        std::string lines;
        for (int32_t n = kFirstScreenAid;; ++n) {
          str255 text;
          rstr(n, text);
          if (text.empty()) break;
          lines.append(text.view()).push_back('\r');
        }
        result.setchar(kCsetNative, reinterpret_cast<const uchar*>(lines.data()),
                       static_cast<int32_t>(lines.size()), 0);
        return true;
      }
      break;
    }
    case 817:
      // No help task bar exists: position 0, nothing can be assigned.
      if (b == kRead) {
        result.setconstant(kFirstBarPosition, kLastBarPosition, 0);
        return true;
      }
      if (b == kCanAssign || b == kAssign) {
        result.setlong(0);
        return true;
      }
      break;
    case 819: {
      // The appearance is always there on this platform: the sticky menu
      // bar setting alone decides.
      const int32_t sticky = recordlong(1016);
      if (b == kRead || b == kCanAssign) {
        result.setlong(b == kRead ? (sticky != 0 ? 1 : 0) : 1);
        return true;
      }
      if (b == kAssign) {
        result.setlong(shellprefs().setpref(1016, param1long(*this, vp) & 0xFF) ? 1 : 0);
        return true;
      }
      break;
    }
    case 963: {
      const str255 none;
      if (b == kRead) {
        str255 text;
        CFGgetConfigString(cfgWebBrowser, 1, text, none);
        result.setchar(text, 0);
        return true;
      }
      if (b == kCanAssign) {
        result.setlong(1);
        return true;
      }
      if (b == kAssign) {
        CFGsetConfigString(cfgWebBrowser, 1, param1text(*this, vp));
        CFGsave();
        result.setlong(1);
        return true;
      }
      break;
    }
    case 1093:
    case 1135: {
      // Flags written to their configuration item at once and saved: the
      // editing of classes not checked out, and the application flag 1135.
      const int32_t item = a == 1093 ? cfgPrefEditNotCheckedOut : 1027;
      const uchar on = a == 1093 ? fmtref::smAllowEditIfNotCheckedOut : recordlong(item) != 0;
      const bool took = flagpref(b, on, 1, *this, vp, result, [&](uchar v) {
        if (a == 1093) fmtref::smAllowEditIfNotCheckedOut = v;
        shellprefs().setpref(item, v);
        CFGsetConfigLong(cfgPrefs, item, v);
        CFGsave();
        return true;
      });
      if (took) return true;
      break;
    }
    case 1142: {
      if (b == kRead) {
        result.setlong(static_cast<int16_t>(recordlong(cfgPrefIdeFontSize)));
        return true;
      }
      if (b == kCanAssign) {
        result.setlong(1);
        return true;
      }
      if (b == kAssign) {
        auto size = static_cast<int16_t>(param1long(*this, vp));
        if (size == 0) size = kDefaultIDEPointSize;
        if (size >= kLeastPointSize && size <= kMostPointSize) shellprefs().setpref(cfgPrefIdeFontSize, size);
        result.setlong(1);
        return true;
      }
      break;
    }
    case 1178: {
      // The data bridge server's address, kept in a file of its own.
      if (b == kRead) {
        str255 address;
        shellprefs().getzdbserver(address);
        result.setchar(address, 0);
        return true;
      }
      if (b == kCanAssign) {
        result.setlong(1);
        return true;
      }
      if (b == kAssign) {
        result.setlong(shellprefs().setzdbserver(param1text(*this, vp)) ? 1 : 0);
        return true;
      }
      break;
    }
    case 1148:
    case 1149:
    case 1150:
      if (b == kCanAssign) {
        result.setlong(0);
        return true;
      }
      break;
    case 1153: {
      const uchar on = recordlong(1032) != 0;
      if (b == kRead || b == kCanAssign) {
        result.setlong(b == kRead ? on : 1);
        return true;
      }
      if (b == kAssign) {
        const uchar v = param1long(*this, vp) != 0;
        if (v != on && shellprefs().setpref(1032, v)) {
          CFGsetConfigLong(cfgPrefs, 1032, v);
          CFGsave();
          if (vp.frominspector) shell.showmessage(kMsgRestart);
        }
        result.setlong(1);
        return true;
      }
      break;
    }
    case 1154:
    case 1155:
    case 1156:
    case 1164: {
      // The Java virtual machine's options: assignable while the switch
      // 1153 is on; a change is stored in the record and the store.
      const int32_t item = a == 1164 ? cfgPrefText1039 : 1033 + (a - 1154);
      const uchar enabled = recordlong(1032) != 0;
      if (b == kCanAssign) {
        result.setlong(enabled);
        return true;
      }
      if (b == kRead) {
        if (a == 1164) {
          str255 text;
          shellprefs().getpreftext(item, text);
          result.setchar(text, 0);
        } else {
          result.setlong(recordlong(item));
        }
        return true;
      }
      if (b == kAssign) {
        bool changed = false;
        if (a == 1164) {
          str255 now;
          shellprefs().getpreftext(item, now);
          const str255 text = param1text(*this, vp);
          if (now.compare(text) != 0 && shellprefs().setpreftext(item, text)) {
            CFGsetConfigString(cfgPrefs, item, text);
            changed = true;
          }
        } else {
          int32_t v = param1long(*this, vp);
          const int32_t least = a == 1155 ? kLeastJvmSize2 : kLeastJvmSize;
          if (v < least) v = least;
          if (v != recordlong(item) && shellprefs().setpref(item, v)) {
            CFGsetConfigLong(cfgPrefs, item, v);
            changed = true;
          }
        }
        if (changed) {
          CFGsave();
          if (vp.frominspector) shell.showmessage(kMsgRestart);
        }
        result.setlong(1);
        return true;
      }
      break;
    }
    default:
      break;
  }
  return tqitemref::value1(a, b, c, vp, result);
}

// ---------------------------------------------------------------- single preferences

bool tqiRootprefs::processMaxCachedClasses(short b, short, valpasstype& vp, fldval& result) {
  switch (b) {
    case kRead:
      result.setlong(static_cast<int16_t>(recordlong(cfgPrefAppOptions)));
      return true;
    case kCanAssign:
      result.setlong(1);
      return true;
    case kAssign: {
      auto v = static_cast<int16_t>(param1long(*this, vp));
      if (v < kLeastCachedClasses) v = kLeastCachedClasses;
      result.setlong(shellprefs().setpref(cfgPrefAppOptions, v) ? 1 : 0);
      return true;
    }
    default:
      return false;
  }
}

bool tqiRootprefs::processLockTiming(short b, short, valpasstype& vp, fldval& result) {
  switch (b) {
    case kRead:
      result.setlong(gMinTicsBetweenLocks);
      return true;
    case kCanAssign:
      result.setlong(1);
      return true;
    case kAssign: {
      int32_t v = param1long(*this, vp);
      if (v < 0) v = 0;
      if (v > kMostLockTicks) v = kMostLockTicks;
      gMinTicsBetweenLocks = v;
      result.setlong(1);
      return true;
    }
    default:
      return false;
  }
}

bool tqiRootprefs::processTranslateOutput(short b, short, valpasstype&, fldval& result) {
  if (b != kRead && b != kCanAssign && b != kAssign) return false;
  result.setlong(0);
  return true;
}

bool tqiRootprefs::processLanguage(short a, short b, short, valpasstype& vp, fldval& result) {
  // 674 is the running language, 675 the one chosen for the next start.
  constexpr short kNextLanguage = 675;
  switch (b) {
    case kRead: {
      str255 name;
      if (a == kNextLanguage)
        gLOCdata().getNewLanguage(name);
      else
        gLOCdata().getCurrentLanguage(name);
      result.setchar(name, 0);
      return true;
    }
    case kCanAssign:
      result.setlong(a == kNextLanguage ? 1 : 0);
      return true;
    case kAssign: {
      if (a != kNextLanguage) return false;
      const int16_t error = gLOCdata().setLanguage(param1text(*this, vp));
      if (error != 0) rootshell().showmessage(error);
      result.setlong(error == 0 ? 1 : 0);
      return true;
    }
    default:
      return false;
  }
}

bool tqiRootprefs::processHelpFont(short b, short, valpasstype& vp, fldval& result) {
  switch (b) {
    case kRead: {
      str255 text;
      if (!shellprefs().gethelpfont(text)) return false;
      result.setchar(text, 0);
      return true;
    }
    case kCanAssign:
      result.setlong(1);
      return true;
    case kAssign:
      result.setlong(shellprefs().sethelpfont(param1text(*this, vp)) ? 1 : 0);
      return true;
    default:
      return false;
  }
}

bool tqiRootprefs::processPerInch(short a, short b, short, valpasstype& vp, fldval& result) {
  // Stored in thousandths of a millimetre; shown as a number per inch.
  constexpr int32_t kPerInch = 25400;
  switch (b) {
    case kRead: {
      int32_t size = 0;
      destinations().getdestvalue(a, size);
      // A size of 0 (never stored here, but possible in a record from
      // elsewhere) has no quotient: it reads as 0.
      result.setlong(size > 0 ? kPerInch / size : 0);
      return true;
    }
    case kCanAssign:
      result.setlong(1);
      return true;
    case kAssign: {
      const int32_t v = param1long(*this, vp);
      int32_t size = 0;
      if (v == 0) size = a == 99 ? 2540 : 4233;
      if (v > 0) size = kPerInch / v;
      // Negative numbers and numbers above 25400 per inch leave no size
      // to store: refused.
      result.setlong(size > 0 && destinations().setdestvalue(a, size) ? 1 : 0);
      return true;
    }
    default:
      return false;
  }
}

// ---------------------------------------------------------------- configuration store and separators

bool tqiRootprefs::processConfigMethod(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (b != 0 || c != 0) return false;
  result.setlong(0);
  const short count = getparmcount(vp);
  if (count < 3) return true;
  fldval p;
  getparmval(1, vp, p);
  uchar matched = 0;
  int32_t group = p.getlong(870, 879, &matched);
  if (matched) {
    group += 500;
  } else {
    group = static_cast<int16_t>(p.getlong());
    if (group < 600 || group > 609) return true;
  }
  fldval item, value;
  getparmval(2, vp, item);
  const int32_t number = item.getlong();
  getparmval(3, vp, value);
  const auto cfg = static_cast<CFGgroup>(group);
  switch (a) {
    case 171: {
      int32_t v = 0;
      CFGgetConfigLong(cfg, number, v, value.getlong());
      result.setlong(v);
      return true;
    }
    case 172:
      CFGsetConfigLong(cfg, number, value.getlong());
      break;
    case 173: {
      str255 dflt, text;
      value.getchar(dflt, 0);
      CFGgetConfigString(cfg, number, text, dflt);
      result.setchar(text, 0);
      return true;
    }
    default: {
      str255 text;
      value.getchar(text, 0);
      CFGsetConfigString(cfg, number, text);
      break;
    }
  }
  result.setlong(1);
  if (count >= 4) {
    fldval save;
    getparmval(4, vp, save);
    if (save.getlong() != 0) CFGsave();
  }
  return true;
}

bool tqiRootprefs::processSeparators(short b, short c, valpasstype& vp, fldval& result) {
  if (b != 0 || c != 0) return false;
  result.setlong(0);
  uchar* const places[] = {&dpch, &coch, &fsch, &idpch, &imsep};
  if (getparmcount(vp) == 0) {
    uchar chars[5];
    for (int i = 0; i < 5; ++i) chars[i] = *places[i];
    result.setchar(kCsetNative, chars, 5, 0);
    return true;
  }
  fldval p;
  getparmval(1, vp, p);
  str15 text;
  p.getchar(text, 0);
  if (text.len() != 5) return true;
  for (short i = 0; i < 5; ++i) *places[i] = text[static_cast<short>(i + 1)];
  result.setlong(1);
  return true;
}
