// The command base (tqcmd) and the small command kinds beside it: events
// offered to the layers (tqcEv), blocks, the modal wait, the context menu,
// the Java start and the web-services notification.

#include "engine/tqcmd.h"

#include <string>

#include "core/iface/appsvc.h"
#include "core/iface/gmvars.h"
#include "core/util/config.h"
#include "core/value/fldval.h"
#include "engine/edwc.h"
#include "engine/evcodes.h"
#include "engine/stacks.h"
#include "engine/debugger.h"
#include "engine/tqcfld.h"
#include "engine/tstack.h"
#include "platform/cursor.h"
#include "platform/qfile.h"
#include "platform/tqwnd.h"

std::atomic<int32_t> tqcmd::smNextSeqNum{0};

tqcmd::~tqcmd() {
  leavestack();
  // The debugger forgets the command wherever it points at it.
  if (gDebugOpen) qdebugger::clrcmd(this);
}

void tqcmd::leavestack() {
  // A command on no stack is only ever pushed by the thread that ends it:
  // the region is taken only to take one off its stack.
  if (stack) {
    threadCritical crit;
    if (stack) stack->unlink(this);
  }
}

void tqcmd::exec() { delete this; }

uchar tqcmd::canexec() { return 1; }

tqcmd* tqcmd::dup() const { return new tqcmd(kind); }

void recordcmderror(int16_t code) {
  str255 text;
  threadGMvars::current().seterror(code + 100000, text);
  setrterror(code + 100000);
}

void tqcmd::setparms(int32_t, int32_t, int32_t) {}

void tqcmd::setkey(const qkey&) {}

uchar tqcmd::setdisable() { return 0; }

edvarstype* tqcmd::getEdvars() { return nullptr; }

void assign(tqcmd*& slot, tqcmd* value) {
  if (slot && slot != cmdHandled()) delete slot;
  slot = value;
}

// ---------------------------------------------------------------- events

tqcEv::tqcEv(evcode c, tqwnd* w) : tqcmd(kCmdEv), code(c), window(w) {}

tqcEv::tqcEv(evcode c, tqwnd* w, const qpoint& p, const qkey& k)
    : tqcmd(kCmdEv), code(c), window(w), point(p), key(k) {}

tqcEv::tqcEv(evcode c, tqwnd* w, const qpoint& p, const WNDmultiKey& m)
    : tqcmd(kCmdEv), code(c), window(w), point(p), multiKey(m) {}

tqcEv::tqcEv(int32_t, evcode c, const qpoint& p, const qkey& k)
    : tqcmd(kCmdEv), code(c), window(nullptr), point(p), key(k) {}

tqcmd* tqcEv::dup() const {
  auto* ev = new tqcEv(code, window, point, key);
  ev->clickConverted = clickConverted;
  ev->fromMouseHandler = fromMouseHandler;
  ev->stayBehind = stayBehind;
  ev->multiKey = multiKey;
  return ev;
}

int32_t tqcEv::fieldcommandof(evcode c) {
  switch (c) {
    case kKey: return 21;
    case kClose: return kEvClose;
    case kResized: return 36;
    case kMoved: return 35;
    case kMinimised: return 33;
    case kRestored:
    case 48: return 34;
    case kZoomedOut: return 32;
    case 52: return 40;
    case 53: return 41;
    case kMultiKey: return 130;
    case 23: return -1;  // sets the standard cursor, nothing more
    default: return 0;   // offered to the layers
  }
}

tqcEv::layerfn tqcEv::smLayers[4] = {nullptr, nullptr, nullptr, nullptr};
tqcEv::windowfieldfn tqcEv::smWindowField = nullptr;

void tqcEv::exec() {
  // An event for a window that is gone is deleted unexecuted.
  if (window && !tqwnd::isValid(window)) {
    delete this;
    return;
  }
  const int32_t fc = fieldcommandof(code);
  if (fc < 0) {
    doSetCursor(kCursorArrow);
    delete this;
    return;
  }
  // A window event becomes the field command it stands for, for the field
  // of its window (keys and multi-keys name none: they go to the current
  // field). A window with no field offers it to the layers instead.
  tqfld* field = nullptr;
  const bool namesField = code != kKey && code != kMultiKey;
  if (fc > 0 && window && namesField && smWindowField) field = smWindowField(window);
  if (fc > 0 && (field || !window || !namesField)) {
    auto* cmd = new tqcFld(fc, field, &key, 0);
    cmd->point = point;
    if (code == kMultiKey) cmd->setMultiKey(multiKey);
    delete this;
    cmd->exec();
    return;
  }
  // Offer the event: window, menus, then the runtime and the machine layer
  // (machine first when asked).
  layerfn order[4] = {smLayers[kLayerWindow], smLayers[kLayerMenu], smLayers[kLayerRuntime],
                      smLayers[kLayerMachine]};
  if (machineFirst) std::swap(order[2], order[3]);
  tqcmd* answer = nullptr;
  for (layerfn fn : order) {
    if (!fn) continue;
    answer = fn(this);
    if (answer) break;
  }
  delete this;
  if (answer && answer != cmdHandled()) answer->exec();
}

// ---------------------------------------------------------------- blocks

namespace wndstate {
int32_t lastwaunq() { return tqwnd::lastserial(); }
int32_t topWindowSerial() {
  const tqwnd* top = tqwnd::topWindow();
  return top ? top->waunq : 0;
}
bool windowExists(int32_t serial) { return serial != 0 && tqwnd::findWindowOfSerial(serial) != nullptr; }
}  // namespace wndstate

uchar gDefaultDataFileOpened = 0;

tqcBlock::tqcBlock(int32_t type, uchar hold) : tqcmd(kCmdBlock), blockcd(type), holdNested(hold) {
  if (type == kBlockWindowsGone) mark = wndstate::lastwaunq();
}

uchar tqcBlock::canexec() {
  if (cancelled) return 1;
  switch (blockcd) {
    case kBlockGroupChange:
      // No group fields exist yet: a block with no group field runs at once.
      return 1;
    case kBlockWindowsGone: {
      const int32_t top = wndstate::topWindowSerial();
      return (top == 0 || top <= mark) ? 1 : 0;
    }
    case kBlockDefaultData:
      return gDefaultDataFileOpened ? 1 : 0;
    case kBlockEndRun:
      return 1;
    case kBlockEdwcHandlers: {
      tqcmd* w = mainStack ? mainStack->getEdwc(0) : nullptr;
      return (!w || !static_cast<tqcEdwc*>(w)->waiting) ? 1 : 0;
    }
    case kBlockNoEdwc:
      return (!mainStack || !mainStack->getEdwc(1)) ? 1 : 0;
    default:
      return 0;
  }
}

tqcmd* tqcBlock::dup() const {
  auto* b = new tqcBlock(blockcd, holdNested);
  b->mark = mark;
  b->spare = spare;
  return b;
}

// ---------------------------------------------------------------- modal wait

tqcModal::tqcModal(int32_t windowSerial) : tqcmd(kCmdModal), serial(windowSerial), savedAltstack(altstack) {
  threadCritical crit;
  altstack = nullptr;
}

tqcModal::tqcModal(int32_t windowSerial, tqcStack* saved)
    : tqcmd(kCmdModal), serial(windowSerial), savedAltstack(saved) {}

uchar tqcModal::canexec() { return wndstate::windowExists(serial) ? 0 : 1; }

void tqcModal::exec() {
  {
    threadCritical crit;
    altstack = savedAltstack;
  }
  delete this;
}

tqcmd* tqcModal::dup() const { return new tqcModal(serial, savedAltstack); }

// ---------------------------------------------------------------- context menu

tqcLocmenu::tqcLocmenu(tqfld* f, int32_t a, int32_t b, int32_t c)
    : tqcmd(kCmdLocmenu), field(f), unique(f && tqcFld::smUniqueOf ? tqcFld::smUniqueOf(f) : 0), parms{a, b, c} {}

void tqcLocmenu::setparms(int32_t a, int32_t b, int32_t c) {
  parms[0] = a;
  parms[1] = b;
  parms[2] = c;
}

void tqcLocmenu::exec() {
  // The field framework delivers it while the field exists.
  const int32_t record[4] = {kLocmenuMessage, parms[0], parms[1], parms[2]};
  fieldevents().localmenu(field, unique, record);
  delete this;
}

tqcmd* tqcLocmenu::dup() const {
  auto* copy = new tqcLocmenu(field, parms[0], parms[1], parms[2]);
  copy->unique = unique;
  return copy;
}

// ---------------------------------------------------------------- Java start

tqcJVM::tqcJVM(uchar* d, uchar* r) : tqcmd(kCmdJVM), done(d), result(r) {}

tqcJVM::~tqcJVM() {
  if (done) *done = 1;
}

bool tqcJVM::packagepath(std::string& out) {
  std::string folder;
  str255 name("java", kCsetPlatform);
  if (!qfile::fullpath(name.view(), filevref_struct{0, kVolPref}, folder)) return false;
  folder += "/JavaCode";
  out = folder + ":" + folder + "/JavaCore.jar:";
  return true;
}

namespace {
// Options that make the virtual machine load code of the option's choosing
// (agents, a replaced boot class path) are not taken from the configuration
// text: the configuration store is plain data, not a place for code.
bool loadsCode(const std::string& opt) {
  static const char* const kRefused[] = {"-javaagent", "-agentlib", "-agentpath", "-Xbootclasspath", "-XX:"};
  for (const char* p : kRefused)
    if (opt.rfind(p, 0) == 0) return true;
  return false;
}
}  // namespace

std::string tqcJVM::options() {
  // The incremental collector option of older machines is not passed:
  // current machines refuse to start when they meet it.
  std::string out;
  int32_t on = 0;
  CFGgetConfigLong(cfgPrefs, 1032, on, 0);
  if (!on) return out;
  int32_t ms = 0, mx = 0, ss = 0;
  CFGgetConfigLong(cfgPrefs, 1033, ms, 1048576);
  CFGgetConfigLong(cfgPrefs, 1034, mx, 33554432);
  CFGgetConfigLong(cfgPrefs, 1035, ss, 1048576);
  out += "-Xms" + std::to_string(ms) + " -Xmx" + std::to_string(mx) + " -Xss" + std::to_string(ss) + " ";
  str255 extra;
  CFGgetConfigString(cfgPrefs, 1039, extra, str255());
  std::string text(extra.view());
  std::string kept;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    size_t j = i;
    while (j < text.size() && text[j] != ' ') ++j;
    if (j > i) {
      std::string opt = text.substr(i, j - i);
      if (!loadsCode(opt)) {
        if (!kept.empty()) kept += ' ';
        kept += opt;
      }
    }
    i = j;
  }
  out += kept + " ";
  return out;
}

void tqcJVM::exec() {
  // The Java bridge runs a command of its own kind: this one starts no
  // machine, and the result says so (0, not started).
  std::string path;
  if (packagepath(path) && result) *result = 0;
  delete this;
}

// ---------------------------------------------------------------- web services

uchar tqcWSSnotif::smServerFlag = 0;
void (*tqcWSSnotif::smRunOnServer)(tqcWSSnotif&) = nullptr;

tqcWSSnotif::tqcWSSnotif(WSSnotif k, const classref* r, const strxxx* t, uchar f, fldval* v)
    : tqcmd(kCmdWSSnotif), notif(k), flag(f), value(v) {
  if (r) ref = *r;
  if (t) text.assign(*t);
}

tqcmd* tqcWSSnotif::dup() const { return new tqcWSSnotif(notif, &ref, &text, flag, value); }

const char* tqcWSSnotif::methodname(WSSnotif k) {
  switch (k) {
    case 1: return "$saveremotetask";
    case 2: return "$deleteremotetask";
    case 3: return "$openlibrary";
    case 4: return "$closelibrary";
    case 5:
    case 10: return "$buildwsdl";
    case 6: return "$refreshbrowser";
    case 7: return "$servicedeleted";
    case 8: return "$serviceadded";
    case 9: return "$renameclass";
    case 11: return "$openlog";
    case 12: return "$local2utc";
    case 13: return "$utc2local";
    case 14: return "$getsoapactionuri";
    case 15:
    case 16:
    case 17: return "$gettz";
    default: return nullptr;
  }
}

void tqcWSSnotif::exec() {
  // Without the task layer there is no server task: the caller's value is
  // set to null and nothing else happens.
  if (smRunOnServer)
    smRunOnServer(*this);
  else if (value)
    value->setnull(fftAnyChar, 0);
  delete this;
}

void tqcWSSnotif::doNotifyWSS(WSSnotif k, const classref* r, const strxxx* t, uchar f, fldval* v) {
  if (!smServerFlag || k == 0) return;
  auto* cmd = new tqcWSSnotif(k, r, t, f, v);
  if (v || !mainStack || tqcSstack::getStackForCurrentThread() == mainStack) {
    cmd->exec();
    return;
  }
  mainStack->push(cmd);
  tqcMstack::wakeup();
}
