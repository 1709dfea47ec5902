// The window table's calls that take a plug-in's procedures or the
// platform's objects: a window's procedure object, walking a window's
// children, timers with a procedure, the procedure that says whether the
// cursor may change, a top-level window's platform window, the platform's
// details of a window and its update region. A procedure is taken only
// from the code of a loaded bundle and checked again before each later
// call, so that a bundle let go of is never called; a platform window
// only when it is one of the layer's live ones; what the layer answers
// reaches the plug-in copied into its own records.

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <type_traits>
#include <utility>

#include "platform/bundle.h"
#include "platform/cursor.h"
#include "platform/gdiregion.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/wndevents.h"
#include "plugins/cbfill.h"
#include "sdk/extcomp.h"

namespace {

// The questions of the platform call (the high half of its code).
constexpr int32_t kOSwindowRef = 0x10000, kOSevent = 0x20000, kOSregion = 0x30000, kOSversion = 0x40000;
constexpr int32_t kOSdepth = 0x50000, kOSoffset = 0x60000, kOSrestrict = 0x70000;
constexpr int32_t kOSquestion = ~0xFFFF;

bool ok(HWNDstruct* h) { return WNDisValid(h); }
bool procedure(const void* fn) { return qbundle::isbundlecode(fn); }

// --- the top-level window and the platform's details ---

void settoplevelparent(HWNDstruct* root, void* window) {
  auto* os = static_cast<OSwindow*>(window);
  if (ok(root) && (!os || OSwindow::isValid(os))) WNDsetTopLevelParent(root, os);
}

int32_t getos(HWNDstruct* h, int32_t code, intptr_t param) {
  if (!ok(h)) return 0;
  void* out = reinterpret_cast<void*>(param);
  const int32_t what = code & kOSquestion;
  if (!out && what != kOSrestrict) return 0;
  switch (what) {
    case kOSwindowRef: {
      OSwindow* w = nullptr;
      const long answer = WNDgetOS(h, code, &w);
      std::memcpy(out, &w, sizeof w);
      return static_cast<int32_t>(answer);
    }
    case kOSevent: {
      WNDeventRecord event;
      const long answer = WNDgetOS(h, code, &event);
      std::memcpy(out, &event, sizeof event);
      return static_cast<int32_t>(answer);
    }
    case kOSregion: {
      qrgn rgn;
      const long answer = WNDgetOS(h, code, &rgn);
      EXTregionFromLayer(static_cast<EXTregion*>(out), rgn);
      return static_cast<int32_t>(answer);
    }
    case kOSversion:
    case kOSdepth: {
      long value = 0;
      const long answer = WNDgetOS(h, code, &value);
      const auto v32 = static_cast<int32_t>(value);
      std::memcpy(out, &v32, sizeof v32);
      return static_cast<int32_t>(answer);
    }
    case kOSoffset: {
      int32_t by[2];
      std::memcpy(by, out, sizeof by);
      return static_cast<int32_t>(WNDgetOS(h, code, by));
    }
    case kOSrestrict: {
      qrect r{};
      if (out) std::memcpy(&r, out, sizeof r);
      return static_cast<int32_t>(WNDgetOS(h, code, out ? &r : nullptr));
    }
    default:
      return 0;
  }
}

void getupdateregion(HWNDstruct* h, EXTregion* out) {
  if (!out) return;
  qrgn rgn;
  WNDgetUpdateRgn(ok(h) ? h : nullptr, &rgn);
  EXTregionFromLayer(out, rgn);
}

// --- procedure objects ---

// Whether proc is the procedure object of a window of the layer that is
// alive (every tree on a live platform window is looked through).
struct procsearch {
  const WNDprocClass* proc;
  bool found = false;
};
uchar matchproc(HWNDstruct* h, unsigned long data) {
  auto* s = reinterpret_cast<procsearch*>(data);
  if (WNDgetProcInst(h) == s->proc) s->found = true;
  return s->found ? 0 : 1;
}
bool liveproc(const WNDprocClass* proc) {
  procsearch s{proc};
  for (OSwindow* w : OSwindow::all()) {
    HWNDstruct* root = w->tree ? w->tree->root : nullptr;
    if (!ok(root)) continue;
    matchproc(root, reinterpret_cast<unsigned long>(&s));
    if (!s.found) WNDenumChildWindows(root, &matchproc, reinterpret_cast<unsigned long>(&s));
    if (s.found) return true;
  }
  return false;
}

WNDprocClass* getprocinst(HWNDstruct* h) { return ok(h) ? WNDgetProcInst(h) : nullptr; }

// The procedures a plug-in displaced, by the window's serial: each may be
// given back to its own window, though no window has it meanwhile.
std::set<std::pair<uint32_t, const WNDprocClass*>>& displaced() {
  static std::set<std::pair<uint32_t, const WNDprocClass*>> procs;
  return procs;
}

// None, one a live window has, one of a loaded bundle's own classes, or
// the one the window had before a plug-in put another in its place.
WNDprocClass* setprocinst(HWNDstruct* h, WNDprocClass* proc) {
  if (!ok(h)) return nullptr;
  WNDprocClass* before = WNDgetProcInst(h);
  const uint32_t serial = WNDserialOf(h);
  const bool givenback = displaced().erase({serial, proc}) != 0;
  if (proc && proc != before && !givenback && !liveproc(proc) && !qbundle::isbundleobject(proc)) return before;
  if (before && proc != before && !qbundle::isbundleobject(before)) displaced().insert({serial, before});
  return WNDsetProcInst(h, proc);
}

// A message given to a procedure object a plug-in holds: one that a live
// window has or that a plug-in displaced (the plug-in calls its own
// objects itself); 0 for any other.
uint32_t callprocinst(void* held, HWNDstruct* h, uint32_t message, uintptr_t wParam, uintptr_t lParam,
                      uintptr_t extra) {
  auto* proc = static_cast<WNDprocClass*>(held);
  if (!proc || !ok(h)) return 0;
  const bool known = displaced().count({WNDserialOf(h), proc}) != 0 || liveproc(proc);
  return known ? proc->WndProc(h, message, wParam, lParam, extra) : 0;
}

// --- children ---

using eachchild = uchar (*)(HWNDstruct*, unsigned long);
uchar WNDenumChildWindows1(HWNDstruct* parent, eachchild fn, uintptr_t data) {
  if (!ok(parent) || !procedure(reinterpret_cast<const void*>(fn))) return 0;
  return WNDenumChildWindows(parent, fn, data);
}

// --- timers with a procedure ---

// The plug-in's procedure of each timer it set, by window and id; the
// layer calls the program's relay, which passes the call on while the
// procedure's bundle is loaded and ends the timer once it is not.
std::map<std::pair<HWNDstruct*, unsigned>, WNDtimerProc>& timers() {
  static auto* map = new std::map<std::pair<HWNDstruct*, unsigned>, WNDtimerProc>;
  return *map;
}
void relaytimer(HWNDstruct* h, unsigned msg, unsigned id, unsigned long seconds) {
  const auto it = timers().find({h, id});
  if (it == timers().end()) return;
  const WNDtimerProc fn = it->second;
  if (!procedure(reinterpret_cast<const void*>(fn))) {
    timers().erase(it);
    WNDkillTimer(h, id);
    return;
  }
  fn(h, msg, id, seconds);
}
// The id of the timer (0 when none was set). A timer without a window
// takes the id the layer gives. A window's timer without a procedure
// sends the window the timer message.
uint32_t settimer(HWNDstruct* h, uint32_t id, uint32_t milliseconds, WNDtimerProc fn) {
  if (h && !fn) {
    if (!ok(h)) return 0;
    timers().erase({h, id});
    return WNDsetTimer(h, id, milliseconds, nullptr);
  }
  if ((h && !ok(h)) || !procedure(reinterpret_cast<const void*>(fn))) return 0;
  const unsigned got = WNDsetTimer(h, id, milliseconds, &relaytimer);
  if (got) timers()[{h, got}] = fn;
  return got;
}
// A timer without a window can be ended only when a plug-in set it.
uint8_t killtimer(HWNDstruct* h, uint32_t id) {
  const bool planted = timers().erase({h, id}) != 0;
  if (!h && !planted) return 0;
  return (!h || ok(h)) && WNDkillTimer(h, id) != 0 ? 1 : 0;
}

// --- whether the cursor may change ---

// The procedure the plug-in installed, the one it replaced, and the
// program's relay that stands in the layer's hook while it is installed.
cursorhook sPluginHook = nullptr;
cursorhook sBefore = nullptr;
uchar relaycursor() {
  if (procedure(reinterpret_cast<const void*>(sPluginHook))) return sPluginHook();
  // Its bundle is gone: the procedure it replaced is back.
  WNDcanSetCursor = sBefore;
  sPluginHook = nullptr;
  return sBefore ? sBefore() : 1;
}
// The hook as a plug-in sees it: its own procedure while the relay stands.
cursorhook currenthook() { return WNDcanSetCursor == &relaycursor ? sPluginHook : WNDcanSetCursor; }
// Answers the procedure before. The program's own procedure (one a plug-in
// was handed back as the one before) or none is put back as it is.
cursorhook WNDsetCanSetCursorProc(cursorhook fn) {
  const cursorhook previous = currenthook();
  const cursorhook programs = WNDcanSetCursor == &relaycursor ? sBefore : WNDcanSetCursor;
  if (!fn || fn == programs) {
    WNDcanSetCursor = fn;
    sPluginHook = nullptr;
  } else if (procedure(reinterpret_cast<const void*>(fn))) {
    sBefore = programs;
    sPluginHook = fn;
    WNDcanSetCursor = &relaycursor;
  }
  return previous;
}

}  // namespace

void initHWNDproccallbacks(slotarray t) {
  using namespace extslot;
  static_assert(std::is_same_v<TimerProc, WNDtimerProc> && std::is_same_v<CanSetCursorProc, cursorhook> &&
                std::is_same_v<EachChildProc, eachchild>);
  fill<SetTopLevelParent>(t, kHwndSetTopLevelParent, &settoplevelparent);
  fill<GetOS>(t, kHwndGetOS, &getos);
  fill<GetUpdateRgn>(t, kHwndGetUpdateRgn, &getupdateregion);
  fill<WNDprocClass* (*)(HWNDstruct*)>(t, kHwndGetProcInst, &getprocinst);
  fill<WNDprocClass* (*)(HWNDstruct*, WNDprocClass*)>(t, kHwndSetProcInst, &setprocinst);
  fill<extslot::CallProcInst>(t, kHwndCallProcInst, &callprocinst);
  fill<EnumChildWindows>(t, kHwndEnumChildWindows, &WNDenumChildWindows1);
  fill<extslot::SetTimer>(t, kHwndSetTimer, &settimer);
  fill<KillTimer>(t, kHwndKillTimer, &killtimer);
  fill<SetCanSetCursorProc>(t, kHwndSetCanSetCursorProc, &WNDsetCanSetCursorProc);
}
