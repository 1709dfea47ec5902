// The preferences item: its table, the dispatch of its attributes and the
// preferences kept by the application object, the configuration store and
// the globals of the engine and the data manager. The web server's
// preferences are in tqirootprefsweb.cpp.

#include "engine/notation/tqirootprefs.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/iface/locptype.h"
#include "core/text/locdata.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/dfengine.h"
#include "engine/classrefsvc.h"
#include "engine/notation/attnums.h"
#include "engine/notation/destsvc.h"
#include "engine/notation/prefsvc.h"
#include "engine/notation/rootsvc.h"
#include "engine/notation/tqiroot.h"
#include "engine/notation/tqitoolbar.h"
#include "engine/notation/valpass.h"
#include "engine/notation/websvc.h"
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
constexpr recordflag kRecordFlags[] = {
    {kPrefToolbarTips, cfgPrefTips, 1},          {kPrefWindowTips, cfgPrefTips, 2},
    {kPrefSecondOption, cfgPrefOptionFlags, 2},  {kPrefCentimetres, cfgPrefOptionFlags, 1},
    {kPrefHelpBar, cfgPrefOptionFlags, 16},      {kPrefStartOption2, 1036, 0},
    {kPrefStrictWsdl, 1042, 0},
};

// Numbers of the preferences record read and assigned as they stand: the
// six colours and the notation helper's delay.
struct recordnumber {
  short anum;
  int32_t item;
};
constexpr recordnumber kRecordNumbers[] = {
    {kPrefIdeColour1, 1010}, {kPrefIdeColour2, 1011}, {kPrefIdeColour3, 1012}, {kPrefIdeColour4, 1013},
    {kPrefIdeColour5, 1014}, {kPrefIdeColour6, 1022}, {kPrefHelpDelay, cfgPrefHelpTimer}};

// Configuration items read and written straight from the store (group 0),
// saved at once, with the application object's copy in the record.
struct storeflag {
  short anum;
  int32_t item;
  int32_t dflt;
};
constexpr storeflag kStoreFlags[] = {
    {kPrefStartOption, 1015, 1}, {kPrefLoadOption1, 1024, 1}, {kPrefLoadOption2, 1026, 0}};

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

namespace {

// The answer of one preference to the operation b (c is 0): true when it
// took the request; false leaves it to the item base (the common answers).
using prefanswer = bool (*)(tqiRootprefs& item, short a, short b, short c, valpasstype& vp, fldval& result);

// The members that answer single preferences, as answers.
template <bool (tqiRootprefs::*F)(short, short, valpasstype&, fldval&)>
bool member(tqiRootprefs& item, short, short b, short c, valpasstype& vp, fldval& result) {
  return (item.*F)(b, c, vp, result);
}
template <bool (tqiRootprefs::*F)(short, short, short, valpasstype&, fldval&)>
bool membera(tqiRootprefs& item, short a, short b, short c, valpasstype& vp, fldval& result) {
  return (item.*F)(a, b, c, vp, result);
}

// The page length and page width switches of text reports.
bool pageswitch(tqiRootprefs& item, short a, short b, short, valpasstype& vp, fldval& result) {
  int32_t on = 0;
  destinations().getdestvalue(a, on);
  return flagpref(b, on != 0, 1, item, vp, result, [&](uchar v) { return destinations().setdestvalue(a, v); });
}

// The page length and width: assignable while their switch is on, stored
// from 1 to 32767 whatever that switch says.
bool pagesize(tqiRootprefs& item, short a, short b, short, valpasstype& vp, fldval& result) {
  int32_t v = 0;
  if (b == kRead) {
    destinations().getdestvalue(a, v);
    result.setlong(static_cast<int16_t>(v));
    return true;
  }
  if (b == kCanAssign) {
    destinations().getdestvalue(a == kPrefPageLength ? kPrefUsePageLength : kPrefUsePageWidth, v);
    result.setlong(v != 0 ? 1 : 0);
    return true;
  }
  if (b == kAssign) {
    v = param1long(item, vp);
    if (v >= 1 && v <= 32767) {
      result.setlong(destinations().setdestvalue(a, v) ? 1 : 0);
      return true;
    }
  }
  return false;
}

// The number of method thread stacks, read when the stacks are built.
bool threadstacks(tqiRootprefs& item, short, short b, short, valpasstype& vp, fldval& result) {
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
  if (b != kAssign) return false;
  const int32_t v = param1long(item, vp);
  const bool valid = v >= 1 && v <= 99;
  if (valid && v != stored) {
    CFGsetConfigLong(cfgPrefs, cfgPrefThreadStacks, v);
    CFGsave();
    rootshellservice& shell = rootshell();
    if (webshell().listenerrunning() && vp.frominspector) shell.showmessage(kMsgRestart);
  }
  result.setlong(valid ? 1 : 0);
  return true;
}

// Preferences kept for old libraries that read 0 and cannot be assigned.
bool readszero(tqiRootprefs&, short, short b, short, valpasstype&, fldval& result) {
  if (b != kRead && b != kCanAssign) return false;
  result.setlong(0);
  return true;
}

// Preferences that keep nothing: an assignment evaluates its value and
// stores nothing, so it answers 0 and nobody is told a change was made;
// 678 reads 1, 658 leaves the result as it was.
bool keepsnothing(tqiRootprefs& item, short a, short b, short, valpasstype& vp, fldval& result) {
  if (b == kRead) {
    if (a == kPrefUnused4) return true;
    result.setlong(a == kPrefUnused5 ? 1 : 0);
    return true;
  }
  if (b == kCanAssign) {
    result.setlong(0);
    return true;
  }
  if (b == kAssign) {
    fldval ignored;
    param1(item, vp, ignored);
    result.setlong(0);
    return true;
  }
  if (a == kPrefUnused6 && b == kDesc) {
    str255 text;
    attnums::getdescstr(kDesc805, text);
    result.setchar(text, 0);
    return true;
  }
  return false;
}

// The help data is not built: it has no first byte to show.
bool helpon(tqiRootprefs&, short, short b, short, valpasstype&, fldval& result) {
  if (b == kRead || b == kCanAssign) {
    result.setlong(0);
    return true;
  }
  return b == kAssign;
}

// Full-screen mode, from the low byte of the value.
bool fullscreen(tqiRootprefs& item, short, short b, short, valpasstype& vp, fldval& result) {
  if (b == kRead || b == kCanAssign) {
    result.setlong(b == kRead ? (getFullScreenMode() ? 1 : 0) : 1);
    return true;
  }
  if (b != kAssign) return false;
  setFullScreenMode(static_cast<uchar>(param1long(item, vp) & 0xFF));
  result.setlong(1);
  return true;
}

// Whether a second start of the program goes to this one: this platform
// keeps no such setting, so it reads 0 and takes none.
bool singleinstance(tqiRootprefs& item, short, short b, short, valpasstype& vp, fldval& result) {
  if (b != kRead && b != kCanAssign && b != kAssign) return false;
  if (b == kAssign) {
    fldval ignored;
    param1(item, vp, ignored);
  }
  result.setlong(0);
  return true;
}

// The IDE tools menu's text; common for everything else.
bool idetools(tqiRootprefs&, short, short b, short, valpasstype&, fldval& result) {
  if (b == kRead && shellprefs().idetoolstext(result)) return true;
  if (b != kCanAssign) return false;
  result.setlong(1);
  return true;
}

// The application's flags; 650 to 652 cannot be assigned (650 and 652
// take an assignment and change nothing).
bool appflag(tqiRootprefs& item, short a, short b, short, valpasstype& vp, fldval& result) {
  uchar on = 0;
  shellprefs().getappflag(a, on);
  const bool fixed = a == kPrefAppFlag1 || a == kPrefAppFlag2 || a == kPrefAppFlag3;
  if (b == kRead || b == kCanAssign) {
    result.setlong(b == kRead ? (on ? 1 : 0) : (fixed ? 0 : 1));
    return true;
  }
  if (b == kAssign && (a == kPrefAppFlag1 || a == kPrefAppFlag3)) return true;
  if (b == kAssign && !fixed) {
    result.setlong(shellprefs().setappflag(a, param1long(item, vp) != 0 ? 1 : 0) ? 1 : 0);
    return true;
  }
  return false;
}

// The design screen aid, a text of up to 15 characters, with its choices.
bool screenaid(tqiRootprefs& item, short, short b, short, valpasstype& vp, fldval& result) {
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
    str15 text(param1text(item, vp));
    result.setlong(shellprefs().setpreftext(cfgPrefScreenAid, text) ? 1 : 0);
    return true;
  }
  if (b != kChoices) return false;
  // The texts of resources 80, 81, ... up to the first empty one.
  std::string lines;
  for (int32_t n = kFirstScreenAid;; ++n) {
    str255 text;
    rstr(n, text);
    if (text.empty()) break;
    lines.append(text.view()).push_back('\r');
  }
  result.setchar(kCsetNative, reinterpret_cast<const uchar*>(lines.data()), static_cast<int32_t>(lines.size()), 0);
  return true;
}

// No help task bar exists: position 0, nothing can be assigned.
bool helpbarposition(tqiRootprefs&, short, short b, short, valpasstype&, fldval& result) {
  if (b == kRead) {
    result.setconstant(kFirstBarPosition, kLastBarPosition, 0);
    return true;
  }
  if (b != kCanAssign && b != kAssign) return false;
  result.setlong(0);
  return true;
}

// The appearance is always there on this platform: the sticky menu bar
// setting alone decides.
bool stickymenubar(tqiRootprefs& item, short, short b, short, valpasstype& vp, fldval& result) {
  const int32_t sticky = recordlong(1016);
  if (b == kRead || b == kCanAssign) {
    result.setlong(b == kRead ? (sticky != 0 ? 1 : 0) : 1);
    return true;
  }
  if (b != kAssign) return false;
  result.setlong(shellprefs().setpref(1016, param1long(item, vp) & 0xFF) ? 1 : 0);
  return true;
}

// The web browser's path, in the store.
bool webbrowser(tqiRootprefs& item, short, short b, short, valpasstype& vp, fldval& result) {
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
  if (b != kAssign) return false;
  CFGsetConfigString(cfgWebBrowser, 1, param1text(item, vp));
  CFGsave();
  result.setlong(1);
  return true;
}

// Flags written to their configuration item at once and saved: the
// editing of classes not checked out, and the application flag 1135.
bool storedflag(tqiRootprefs& item, short a, short b, short, valpasstype& vp, fldval& result) {
  const int32_t store = a == kPrefEditNotCheckedOut ? cfgPrefEditNotCheckedOut : 1027;
  const uchar on = a == kPrefEditNotCheckedOut ? classrefs().editnotcheckedout() : recordlong(store) != 0;
  return flagpref(b, on, 1, item, vp, result, [&](uchar v) {
    if (a == kPrefEditNotCheckedOut) classrefs().seteditnotcheckedout(v != 0);
    shellprefs().setpref(store, v);
    CFGsetConfigLong(cfgPrefs, store, v);
    CFGsave();
    return true;
  });
}

// The IDE's point size; 0 stores the default, a size outside the IDE's
// range is not stored.
bool idepointsize(tqiRootprefs& item, short, short b, short, valpasstype& vp, fldval& result) {
  if (b == kRead) {
    result.setlong(static_cast<int16_t>(recordlong(cfgPrefIdeFontSize)));
    return true;
  }
  if (b == kCanAssign) {
    result.setlong(1);
    return true;
  }
  if (b != kAssign) return false;
  auto size = static_cast<int16_t>(param1long(item, vp));
  if (size == 0) size = kDefaultIDEPointSize;
  if (size >= kLeastPointSize && size <= kMostPointSize) shellprefs().setpref(cfgPrefIdeFontSize, size);
  result.setlong(1);
  return true;
}

// The data bridge server's address, kept in a file of its own.
bool zdbserver(tqiRootprefs& item, short, short b, short, valpasstype& vp, fldval& result) {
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
  if (b != kAssign) return false;
  result.setlong(shellprefs().setzdbserver(param1text(item, vp)) ? 1 : 0);
  return true;
}

// The encodings and the byte-order mark of imports and exports cannot be
// assigned here.
bool encoding(tqiRootprefs&, short, short b, short, valpasstype&, fldval& result) {
  if (b != kCanAssign) return false;
  result.setlong(0);
  return true;
}

// The Java virtual machine's switch; a change is stored in the record and
// the store, and takes effect when the program starts again.
bool jvmoptions(tqiRootprefs& item, short, short b, short, valpasstype& vp, fldval& result) {
  const uchar on = recordlong(1032) != 0;
  if (b == kRead || b == kCanAssign) {
    result.setlong(b == kRead ? on : 1);
    return true;
  }
  if (b != kAssign) return false;
  const uchar v = param1long(item, vp) != 0;
  rootshellservice& shell = rootshell();
  if (v != on && shellprefs().setpref(1032, v)) {
    CFGsetConfigLong(cfgPrefs, 1032, v);
    CFGsave();
    if (vp.frominspector) shell.showmessage(kMsgRestart);
  }
  result.setlong(1);
  return true;
}

// The Java virtual machine's options: assignable while the switch 1153 is
// on; a change is stored in the record and the store.
bool jvmoption(tqiRootprefs& item, short a, short b, short, valpasstype& vp, fldval& result) {
  rootshellservice& shell = rootshell();
  const int32_t store = a == kPrefJvmOptionText ? cfgPrefText1039 : 1033 + (a - kPrefJvmMinHeap);
  const uchar enabled = recordlong(1032) != 0;
  if (b == kCanAssign) {
    result.setlong(enabled);
    return true;
  }
  if (b == kRead) {
    if (a == kPrefJvmOptionText) {
      str255 text;
      shellprefs().getpreftext(store, text);
      result.setchar(text, 0);
    } else {
      result.setlong(recordlong(store));
    }
    return true;
  }
  if (b != kAssign) return false;
  bool changed = false;
  if (a == kPrefJvmOptionText) {
    str255 now;
    shellprefs().getpreftext(store, now);
    const str255 text = param1text(item, vp);
    if (now.compare(text) != 0 && shellprefs().setpreftext(store, text)) {
      CFGsetConfigString(cfgPrefs, store, text);
      changed = true;
    }
  } else {
    int32_t v = param1long(item, vp);
    const int32_t least = a == kPrefJvmMaxHeap ? kLeastJvmSize2 : kLeastJvmSize;
    if (v < least) v = least;
    if (v != recordlong(store) && shellprefs().setpref(store, v)) {
      CFGsetConfigLong(cfgPrefs, store, v);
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

// A flag of the preferences record (kRecordFlags).
bool recordflagpref(const recordflag& f, tqiRootprefs& item, short a, short b, valpasstype& vp, fldval& result) {
  const int32_t word = recordlong(f.item);
  const uchar on = f.bit ? (word & f.bit) != 0 : word != 0;
  return flagpref(b, on, 1, item, vp, result, [&](uchar v) {
    const int32_t now = recordlong(f.item);
    const bool stored = shellprefs().setpref(f.item, f.bit ? (v ? now | f.bit : now & ~f.bit) : v);
    // Strict descriptions change every web service's description.
    if (stored && a == kPrefStrictWsdl && v != on) webshell().needwsdl(0);
    return stored;
  });
}

// A number of the preferences record (kRecordNumbers).
bool recordnumberpref(const recordnumber& n, tqiRootprefs& item, short b, valpasstype& vp, fldval& result) {
  switch (b) {
    case kRead:
      result.setlong(recordlong(n.item));
      return true;
    case kCanAssign:
      result.setlong(1);
      return true;
    case kAssign:
      result.setlong(shellprefs().setpref(n.item, param1long(item, vp)) ? 1 : 0);
      return true;
    default:
      return false;
  }
}

// A flag of the configuration store (kStoreFlags).
bool storeflagpref(const storeflag& f, tqiRootprefs& item, short b, valpasstype& vp, fldval& result) {
  int32_t stored = 0;
  CFGgetConfigLong(cfgPrefs, f.item, stored, f.dflt);
  return flagpref(b, stored != 0, 1, item, vp, result, [&](uchar v) {
    CFGsetConfigLong(cfgPrefs, f.item, v);
    CFGsave();
    // The application object keeps its copy in the record.
    shellprefs().setpref(f.item, v);
    return true;
  });
}

struct prefentry {
  short anum;
  prefanswer answer;
};

// The preferences that are neither a flag nor a number of the record or
// the store, by number.
constexpr prefentry kPrefAnswers[] = {
    {kPrefMaxCachedClasses, member<&tqiRootprefs::processMaxCachedClasses>},
    {kPrefDestText1, membera<&tqiRootprefs::processDestination>},
    {kPrefDestFile, membera<&tqiRootprefs::processDestination>},
    {kPrefDestText3, membera<&tqiRootprefs::processDestination>},
    {kPrefDestText4, membera<&tqiRootprefs::processDestination>},
    {kPrefDestVariable, membera<&tqiRootprefs::processDestination>},
    {kPrefReportWindow, membera<&tqiRootprefs::processDestination>},
    {kPrefDestSwitch1, membera<&tqiRootprefs::processDestination>},
    {kPrefDestSwitch2, membera<&tqiRootprefs::processDestination>},
    {kPrefCharsPerInch, membera<&tqiRootprefs::processPerInch>},
    {kPrefPageSetup, membera<&tqiRootprefs::processPageSetup>},
    {kPrefOrientation, membera<&tqiRootprefs::processPageSetup>},
    {kPrefPaper, membera<&tqiRootprefs::processPageSetup>},
    {kPrefPaperWidth, membera<&tqiRootprefs::processPageSetup>},
    {kPrefPaperHeight, membera<&tqiRootprefs::processPageSetup>},
    {kPrefGetCfgLong, membera<&tqiRootprefs::processConfigMethod>},
    {kPrefSetCfgLong, membera<&tqiRootprefs::processConfigMethod>},
    {kPrefGetCfgText, membera<&tqiRootprefs::processConfigMethod>},
    {kPrefSetCfgText, membera<&tqiRootprefs::processConfigMethod>},
    {kPrefScale, membera<&tqiRootprefs::processPageSetup>},
    {kPrefCopies, membera<&tqiRootprefs::processPageSetup>},
    {kPrefLinesPerInch, membera<&tqiRootprefs::processPerInch>},
    {kPrefUsePageLength, pageswitch},
    {kPrefPageLength, pagesize},
    {kPrefUsePageWidth, pageswitch},
    {kPrefPageWidth, pagesize},
    {kPrefFormFeed, membera<&tqiRootprefs::processDestination>},
    {kPrefPageSwitch1, membera<&tqiRootprefs::processDestination>},
    {kPrefPageSwitch2, membera<&tqiRootprefs::processDestination>},
    {kPrefPortName, membera<&tqiRootprefs::processDestination>},
    {kPrefPortSpeed, membera<&tqiRootprefs::processDestination>},
    {kPrefPortParity, membera<&tqiRootprefs::processDestination>},
    {kPrefPortHandshake, membera<&tqiRootprefs::processDestination>},
    {kPrefPortStopBits, membera<&tqiRootprefs::processDestination>},
    {kPrefPortDataBits, membera<&tqiRootprefs::processDestination>},
    {kPrefReportField, membera<&tqiRootprefs::processDestination>},
    {kPrefLockTiming, member<&tqiRootprefs::processLockTiming>},
    {kPrefUnused1, readszero},
    {kPrefTranslateOutput, member<&tqiRootprefs::processTranslateOutput>},
    {kPrefHelpOn, helpon},
    {kPrefHelpFont, member<&tqiRootprefs::processHelpFont>},
    {kPrefUnused2, readszero},
    {kPrefUnused3, readszero},
    {kPrefAppFlag1, appflag},
    {kPrefAppFlag2, appflag},
    {kPrefAppFlag3, appflag},
    {kPrefUnused4, keepsnothing},
    {kPrefLanguage, membera<&tqiRootprefs::processLanguage>},
    {kPrefNextLanguage, membera<&tqiRootprefs::processLanguage>},
    {kPrefExportNullsEmpty, appflag},
    {kPrefUnused5, keepsnothing},
    {kPrefScreenAid, screenaid},
    {kPrefUnused6, keepsnothing},
    {kPrefHelpBarPosition, helpbarposition},
    {kPrefStickyMenuBar, stickymenubar},
    {kPrefFullScreen, fullscreen},
    {kPrefSingleInstance, singleinstance},
    {kPrefPortProfile, membera<&tqiRootprefs::processDestination>},
    {kPrefServerPort, member<&tqiRootprefs::processServerPort>},
    {kPrefMaxRequests, member<&tqiRootprefs::processServerMaxRequests>},
    {kPrefIdeTools, idetools},
    {kPrefWebBrowser, webbrowser},
    {kPrefSeparators, member<&tqiRootprefs::processSeparators>},
    {kPrefThreadStacks, threadstacks},
    {kPrefTimeslice, member<&tqiRootprefs::processTimeslice>},
    {kPrefUnused7, keepsnothing},
    {kPrefAppFlag4, appflag},
    {kPrefAppFlag5, appflag},
    {kPrefEditNotCheckedOut, storedflag},
    {kPrefOutput, membera<&tqiRootprefs::processPageSetup>},
    {kPrefOutputFile, membera<&tqiRootprefs::processPageSetup>},
    {kPrefSaveOption, storedflag},
    {kPrefIdePointSize, idepointsize},
    {kPrefImportEncoding, encoding},
    {kPrefExportEncoding, encoding},
    {kPrefExportBom, encoding},
    {kPrefPrinter, membera<&tqiRootprefs::processPageSetup>},
    {kPrefJvmOptions, jvmoptions},
    {kPrefJvmMinHeap, jvmoption},
    {kPrefJvmMaxHeap, jvmoption},
    {kPrefJvmStack, jvmoption},
    {kPrefJvmOptionText, jvmoption},
    {kPrefWsAddress, membera<&tqiRootprefs::processWebserviceProperty>},
    {kPrefWsConnection, membera<&tqiRootprefs::processWebserviceProperty>},
    {kPrefWsLogLevel, membera<&tqiRootprefs::processWebserviceLogging>},
    {kPrefOpenWsLog, membera<&tqiRootprefs::processOpenWebServiceLog>},
    {kPrefWsLogRecords, membera<&tqiRootprefs::processWebServiceMaxLogRecords>},
    {kPrefZdbServer, zdbserver},
};

constexpr bool innumberorder() {
  for (size_t i = 1; i < std::size(kPrefAnswers); ++i)
    if (kPrefAnswers[i - 1].anum >= kPrefAnswers[i].anum) return false;
  return true;
}
static_assert(innumberorder(), "the preferences are listed once each, in number order");

// A single preference's answer to a request (c is 0); false leaves it to
// the item base.
bool answerpref(tqiRootprefs& item, short a, short b, short c, valpasstype& vp, fldval& result) {
  for (const recordflag& f : kRecordFlags)
    if (f.anum == a) return recordflagpref(f, item, a, b, vp, result);
  for (const recordnumber& n : kRecordNumbers)
    if (n.anum == a) return recordnumberpref(n, item, b, vp, result);
  for (const storeflag& f : kStoreFlags)
    if (f.anum == a) return storeflagpref(f, item, b, vp, result);
  const prefentry* end = std::end(kPrefAnswers);
  const prefentry* at =
      std::lower_bound(std::begin(kPrefAnswers), end, a, [](const prefentry& e, short n) { return e.anum < n; });
  return at != end && at->anum == a && at->answer(item, a, b, c, vp, result);
}

}  // namespace

bool tqiRootprefs::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  // The item itself and its group answer every operation; a can-do
  // question (c = 11) is answered by the base for single preferences, so
  // that asking it never changes one.
  if (a == 0) {
    result.setitemref(prefsitem(vp), 0);
    result.makemine1();
    return true;
  }
  if (a == attnums::kGroup) {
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
  if (a == tqiToolbar::kGroupAnum) return processToolbarGroup(a, b, c, vp, result);
  if (c != 0) return tqitemref::value1(a, b, c, vp, result);
  return answerpref(*this, a, b, c, vp, result) || tqitemref::value1(a, b, c, vp, result);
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
      if (v == 0) size = a == kPrefCharsPerInch ? 2540 : 4233;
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
    case kPrefGetCfgLong: {
      int32_t v = 0;
      CFGgetConfigLong(cfg, number, v, value.getlong());
      result.setlong(v);
      return true;
    }
    case kPrefSetCfgLong:
      CFGsetConfigLong(cfg, number, value.getlong());
      break;
    case kPrefGetCfgText: {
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
