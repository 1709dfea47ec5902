// The browser plug-in host component: a component field that plays the
// browser's part for the web client's plug-in "webclient.plugin", loaded
// from the folder the program names. It hands the plug-in a table of
// browser functions (no streams, no URLs, no values), makes one plug-in
// instance per field with the program's arguments, gives it the field's
// window as its drawable, and passes it paint, mouse, key, focus, size and
// idle events as 16-byte event records.

#include <dlfcn.h>
#include <time.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sdk/npshim.h"
#include "sdk/zemrasdk.h"

namespace {

enum : int16_t { kResLibrary = 1000, kResComponent = 2000 };
constexpr int32_t kComponent = 2000;
constexpr int16_t kCompFlags = kExtKindField | kExtKindWindow;
constexpr uint32_t kMsgPaint = 15, kMsgPosChanging = 70, kMsgMinMax = 72, kMsgKeyDown = 256, kMsgKeyUp = 257,
                   kMsgTimer = 275, kMsgMouseMove = 512, kMsgLeftDown = 513, kMsgLeftUp = 514,
                   kMsgLoadPlugin = 9217, kMsgIsActive = 9219, kMsgFocus = 28681;
constexpr uint32_t kCtlOther = 30039;
constexpr uint32_t kIdleMs = 100;
constexpr int32_t kArguments = 10;
constexpr int kWidthArg = 2, kHeightArg = 3, kFolderArg = 9;
constexpr uint16_t kModeEmbedded = 1;
const char kPluginName[] = "webclient.plugin";
const char kUserAgent[] = "ZEMRA";

intptr_t nothing() { return 0; }
void status(NPP, const char*) {}
const char* uagent(NPP) { return kUserAgent; }
void* memalloc(uint32_t size) { return std::calloc(1, size); }
void memfree(void* p) { std::free(p); }
uint32_t memflush(uint32_t) { return 0; }
void reloadplugins(NPBool) {}
void* javaenv() { return nullptr; }
void* javapeer(NPP) { return nullptr; }
NPError getvalue(NPP, int32_t, void*) { return 0; }
NPError setvalue(NPP, int32_t, void*) { return 0; }
void invalidaterect(NPP, NPRect*) {}
void invalidateregion(NPP, void*) {}
void forceredraw(NPP) {}

NPNetscapeFuncs sHostFuncs{};
uint32_t sTimerCnt = 1000;
int32_t sUsageCount = 0;

void fillHostFuncs() {
  sHostFuncs.size = sHostFuncs.version = 0;
  sHostFuncs.geturl = sHostFuncs.posturl = sHostFuncs.requestread = sHostFuncs.newstream = sHostFuncs.write =
      sHostFuncs.destroystream = sHostFuncs.geturlnotify = sHostFuncs.posturlnotify = &nothing;
  sHostFuncs.status = &status;
  sHostFuncs.uagent = &uagent;
  sHostFuncs.memalloc = &memalloc;
  sHostFuncs.memfree = &memfree;
  sHostFuncs.memflush = &memflush;
  sHostFuncs.reloadplugins = &reloadplugins;
  sHostFuncs.getJavaEnv = &javaenv;
  sHostFuncs.getJavaPeer = &javapeer;
  sHostFuncs.getvalue = &getvalue;
  sHostFuncs.setvalue = &setvalue;
  sHostFuncs.invalidaterect = &invalidaterect;
  sHostFuncs.invalidateregion = &invalidateregion;
  sHostFuncs.forceredraw = &forceredraw;
}

// The plug-in's bundle, loaded once for the process and never let go of.
struct pluginbundle {
  void* handle = nullptr;
  NP_ShutdownProc shutdown = nullptr;
};

class tqfNAPI {
 public:
  explicit tqfNAPI(HWNDstruct* w) : window(w), timerId(sTimerCnt++) {
    fillHostFuncs();
    WNDsetTimer(window, timerId, kIdleMs, nullptr);
  }
  ~tqfNAPI();
  tqfNAPI(const tqfNAPI&) = delete;
  tqfNAPI& operator=(const tqfNAPI&) = delete;

  void loadAndCreate(const NPArguments* args);
  void sendEvent(uint16_t what, uint32_t message = 0, uint32_t when = 0, uint16_t modifiers = 0);
  void paint();
  void sizeChanged(int32_t width, int32_t height);
  void minMax(WNDminMaxInfo* info) const;

 private:
  bool loadNSAPI(const std::string& folder);
  NPError setPluginWindow(bool withWindow);

  HWNDstruct* window;
  uint32_t timerId;
  NPPluginFuncs funcs{};
  NPP_t instance{};
  pluginbundle bundle;
  NP_Port port{};
  NPWindow npwindow{};
  bool loaded = false;
  int32_t height = 4, width = 4;
};

tqfNAPI::~tqfNAPI() {
  WNDkillTimer(window, timerId);
  if (!loaded) return;
  setPluginWindow(false);
  if (funcs.destroy) funcs.destroy(&instance, nullptr);
  if (--sUsageCount == 0 && bundle.shutdown) bundle.shutdown();
}

// The folder given in the program's colon form or as a POSIX path.
std::string posixFolder(const char* text) {
  str255 given(text), posix;
  const std::string plain(text);
  if (plain.find('/') != std::string::npos) return plain;
  ECOconvertHFSToPosix(given, posix);
  return std::string(reinterpret_cast<const char*>(posix.chars()), posix.len());
}

bool tqfNAPI::loadNSAPI(const std::string& folder) {
  const std::string path = folder + "/" + kPluginName;
  bundle.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NODELETE);
  if (!bundle.handle) return false;
  auto init = reinterpret_cast<NP_InitializeProc>(dlsym(bundle.handle, "NP_Initialize"));
  auto entries = reinterpret_cast<NP_GetEntryPointsProc>(dlsym(bundle.handle, "NP_GetEntryPoints"));
  bundle.shutdown = reinterpret_cast<NP_ShutdownProc>(dlsym(bundle.handle, "NP_Shutdown"));
  if (!init) return false;
  init(&sHostFuncs);
  if (!entries) return false;
  entries(&funcs);
  ++sUsageCount;
  instance = NPP_t{};
  return true;
}

// The record must carry the ten arguments the program passes: the folder
// is the tenth.
void tqfNAPI::loadAndCreate(const NPArguments* args) {
  if (!args || args->count < kArguments || !args->values || !args->values[kFolderArg]) return;
  loaded = !loaded ? loadNSAPI(posixFolder(args->values[kFolderArg])) : loaded;
  if (!loaded) return;
  width = std::atoi(args->values[kWidthArg] ? args->values[kWidthArg] : "");
  height = std::atoi(args->values[kHeightArg] ? args->values[kHeightArg] : "");
  if (funcs.newp && funcs.newp(nullptr, &instance, kModeEmbedded, static_cast<int16_t>(args->count), args->names,
                               args->values, nullptr) == 0)
    setPluginWindow(true);
  sendEvent(kNPFocusGot);
}

NPError tqfNAPI::setPluginWindow(bool withWindow) {
  npwindow = NPWindow{};
  port = NP_Port{withWindow ? window : nullptr, nullptr, 0, 0};
  npwindow.window = &port;
  if (withWindow) {
    WNDshowWindow(window, 5);
    qrect c{};
    WNDgetClientRect(window, &c);
    npwindow.x = c.left;
    npwindow.y = c.top;
    npwindow.width = static_cast<uint32_t>(c.right - c.left);
    npwindow.height = static_cast<uint32_t>(c.bottom - c.top);
    npwindow.clipRect = NPRect{0, 0, static_cast<uint16_t>(npwindow.height), static_cast<uint16_t>(npwindow.width)};
  }
  npwindow.type = kNPWindowTypeDrawable;
  return funcs.setwindow ? funcs.setwindow(&instance, &npwindow) : 0;
}

void tqfNAPI::sendEvent(uint16_t what, uint32_t message, uint32_t when, uint16_t modifiers) {
  if (!loaded || !funcs.event) return;
  NPEventRecord e{};
  e.what = what;
  e.message = message;
  e.when = when;
  e.modifiers = modifiers;
  funcs.event(&instance, &e);
}

// An update event while the port carries the context to paint into.
void tqfNAPI::paint() {
  WNDpaintStruct ps;
  WNDbeginPaint(window, &ps);
  if (ps.dc) {
    port.dc = ps.dc;
    sendEvent(kNPUpdate);
    port.dc = nullptr;
    if (ECOisDesign(window)) {
      ECOdrawNumber(window, ps.dc);
      ECOdrawMultiKnobs(window, ps.dc);
    }
  }
  WNDendPaint(window, &ps);
}

void tqfNAPI::sizeChanged(int32_t newWidth, int32_t newHeight) {
  qrect c{};
  WNDgetClientRect(window, &c);
  const int32_t dw = newWidth - (c.right - c.left + 1), dh = newHeight - (c.bottom - c.top + 1);
  if (dw != 0 || dh != 0)
    sendEvent(kNPSizeChange, 0, static_cast<uint32_t>(dw) << 16 | (static_cast<uint32_t>(dh) & 0xFFFF));
}

void tqfNAPI::minMax(WNDminMaxInfo* info) const {
  info->minTrackV = height;
  info->minTrackH = width;
}

tqfNAPI* find(EXTCompInfo* eci, HWNDstruct* window) { return static_cast<tqfNAPI*>(ECOfindObject(eci, window)); }

// The tick count of the event: sixtieths of a second of a steady clock.
uint32_t ticks() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint32_t>(now.tv_sec * 60 + now.tv_nsec / 16666667);
}

}  // namespace

ZEMRA_EXPORT intptr_t GenericWndProc(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                     EXTCompInfo* eci) {
  ECOsetupCallbacks(window, eci);
  tqfNAPI* object = find(eci, window);
  switch (message) {
    case kMsgPaint:
      if (!object) break;
      object->paint();
      return 1;
    case kMsgPosChanging:
      if (const auto* pos = reinterpret_cast<const EXTwindowPos*>(lParam); object && pos && !(pos->flags & kPosNoSize))
        object->sizeChanged(pos->cx, pos->cy);
      break;
    case kMsgMinMax:
      if (!object || !lParam) break;
      object->minMax(reinterpret_cast<WNDminMaxInfo*>(lParam));
      return 0;
    case kMsgKeyDown:
    case kMsgKeyUp:
      if (!object) break;
      // A 32-bit field cannot carry an address here: the character goes in
      // the message (as a UTF-16 unit of the Latin-1 byte) and the key's
      // flags in the modifiers.
      if (const auto* key = reinterpret_cast<const EXTwndKey*>(lParam))
        object->sendEvent(message == kMsgKeyDown ? kNPKeyDown : kNPKeyUp, key->character, 0, key->flags);
      return 0;
    case kMsgTimer:
      if (object) object->sendEvent(kNPNull);
      break;
    case kMsgMouseMove:
      if (object) object->sendEvent(kNPNull);
      return 1;
    case kMsgLeftDown:
    case kMsgLeftUp: {
      const intptr_t answer = WNDdefWindowProc(window, message, wParam, lParam, eci);
      if (object) object->sendEvent(message == kMsgLeftDown ? kNPMouseDown : kNPMouseUp, 0, ticks());
      return answer;
    }
    case kMsgLoadPlugin:
      if (object) object->loadAndCreate(reinterpret_cast<const NPArguments*>(lParam));
      break;
    case kMsgIsActive:
      if (WNDsendMessage(window, kMsgCompControl, kCtlIsTop, 0) != 0) return 1;
      return WNDsendMessage(window, kMsgCompControl, kCtlOther, 0) == 0 ? 1 : 0;
    case kMsgFocus: {
      const intptr_t answer = WNDdefWindowProc(window, message, wParam, lParam, eci);
      if (object) object->sendEvent(wParam == 1 ? kNPFocusGot : kNPFocusLost);
      return answer;
    }
    case kCompLibraryInfo: return ECOreturnCompInfo(gInstLib, eci, kResLibrary, 1);
    case kCompComponentInfo: return wParam == 1 ? ECOreturnCompID(gInstLib, eci, kResComponent, kCompFlags) : 0;
    case kCompLoadFlags:
    case kCompUnload: return 1;
    case kCompIcon: return eci->compid == kComponent ? ECOreturnIcon(gInstLib, eci, 1) & 0xFF : 0;
    case kCompConstruct:
      if (!object) ECOinsertObject(eci, window, new tqfNAPI(window));
      return 1;
    case kCompDestruct:
      delete static_cast<tqfNAPI*>(ECOremoveObject(eci, window));
      return 1;
    case kCompLoadObject: return 1;
    default: break;
  }
  return WNDdefWindowProc(window, message, wParam, lParam, eci);
}
