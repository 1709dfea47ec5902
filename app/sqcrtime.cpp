// The runtime commands and the text block commands, their termination
// action, and their entry in the command dispatch table.

#include "app/sqcrtime.h"

#include <atomic>
#include <cstring>
#include <new>
#include <type_traits>

#include "app/help.h"
#include "app/menuref.h"
#include "app/timerseq.h"
#include "core/iface/dmc.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/text/number.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dmcparms.h"
#include "engine/method/dispatch.h"
#include "engine/method/gnum.h"
#include "engine/method/handlers.h"
#include "engine/method/linerefs.h"
#include "engine/method/sqcnums.h"
#include "engine/method/sqctype.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "library/appfile.h"
#include "platform/errors.h"
#include "platform/locale.h"

namespace {

// Global to the application: set from whichever stack runs the command.
std::atomic<bool> gEdwcoption{true};
std::atomic<bool> gQuotedExport{false};

threadGMvars& gmv() { return threadGMvars::current(); }
void setflag(bool on) { gmv().flag = on ? 1 : 0; }

// Saves a switch's old value for the end of the running method when the
// command changes it (a loop that sets the same value again and again
// does not fill the method's reversal buffer).
int16_t saveswitch(const locptype& loc, int32_t opcode, bool old, bool now) {
  if (!loc.seqn || old == now) return 0;
  return loc.seqn->addterm(&sqcRtimeTerm, opcode, old ? 1 : 0, nullptr, 0, 1, nullptr);
}

int16_t setswitch(const locptype& loc, int32_t opcode, uchar& value, bool on) {
  if (const int16_t err = saveswitch(loc, opcode, value != 0, on)) return err;
  value = on ? 1 : 0;
  return 0;
}

// Queues a general command for the current library: inside the running
// method's block, or on the global stack outside a method.
int16_t queuegnum(const locptype& loc, tqcSstack* stack, int32_t number) {
  if (!onmainstack(stack)) return kErrNotMainStack;
  auto* cmd = new (std::nothrow) tqcGnum(number, loc.app);
  if (!cmd) return kErrNoMemory;
  if (loc.seqn) return loc.seqn->pushblock(cmd, 0);
  gstack->push(cmd);
  return 0;
}

// Commands 92, 93 and 290: the method pointer a line names (93: none).
// 0 and p, or an error.
int16_t methodof(sqctype& line, const locptype& loc, bool withinterval, methodptr& p) {
  p = methodptr{};
  fmtref context;
  loc.getfref(context);
  fmtref target;
  short method = 0;
  const int16_t r = line.getcallfrefline(context, loc, target, method);
  if (r == 1) return 0;
  // A method the class does not have is a method not found: the
  // resolution, which next tries the whole reference as a class name,
  // would report a class not found for it.
  if (r == kErrRefFailed && namesmissingmethod(line, loc, context)) return kErrNoMethodClass;
  if (r != 0) return refusalerror(r);
  if (method < 0 || target.app == nullptr || target.cls == 0) return kErrNoMethodClass;
  p.at.app = target.app;
  p.at.cls = target.cls;
  p.at.method = method;
  if (withinterval) p.interval = line.sqfd(loc);
  return 0;
}

// Saves a method pointer for the end of the running method, inside its
// undoable block only. Put back at the end of every method, a timer or about
// method set by a method the start-up calls was gone before it could run,
// and a timer method that stopped itself started again as it ended.
int16_t savepointer(const locptype& loc, int32_t opcode, const methodptr& old) {
  if (!loc.seqn) return 0;
  return loc.seqn->addterm(&sqcRtimeTerm, opcode, 0, reinterpret_cast<const uchar*>(&old), sizeof old,
                           /*always=*/0, nullptr);
}

int16_t settimer(sqctype& line, const locptype& loc, bool clear) {
  methodptr p;
  if (!clear)
    if (const int16_t err = methodof(line, loc, true, p)) return err;
  if (const int16_t err = savepointer(loc, 92, gTimers().timseq())) return err;
  return gTimers().settimseq(p, TickCount());
}

int16_t setabout(sqctype& line, const locptype& loc) {
  methodptr p;
  if (const int16_t err = methodof(line, loc, false, p)) return err;
  if (const int16_t err = savepointer(loc, 290, gTimers().aboutseqnow())) return err;
  return gTimers().setaboutseq(p);
}

// Command 253: whether a menu line's command can run now.
int16_t testmenuline(sqctype& line, const locptype& loc) {
  fmtref context;
  loc.getfref(context);
  fmtref menu;
  short number = 0;
  const int16_t r = line.getfrefline2(1, context, loc, menu, number, 1, 1, 5, 0, 0);
  if (r == 1) {
    setflag(true);
    return 0;
  }
  if (r != 0) return refusalerror(r);
  setflag(menulineavailable(menu, number));
  return 0;
}

// Command 328: help; its parameters are the help kind, the help file
// (empty: the library's) and the topic. Kind 0 is the help mode for the
// next item clicked. An old help file asks the outside viewer: a window or
// pop-up topic (1, 2), the contents (3) or its end (4), the flag saying
// whether it was shown; a new one opens at the topic (1) or at its start
// (3) through the help tool.
int16_t help(sqctype& line, const locptype& loc) {
  fldval kind;
  if (const int16_t err = evalsqsel(line, loc, kSelItem, kind)) return err;
  double k = 0;
  short dp = 0;
  kind.getnum(k, dp);
  if (k == 0) {
    auto* cmd = new (std::nothrow) tqcGnum(kGnumHelpMode);
    if (!cmd) return kErrNoMemory;
    gstack->push(cmd);
    setflag(true);
    return 0;
  }
  fldval filev, topicv;
  str255 file, topic;
  if (sqsitemcount(line) > 1) {
    if (const int16_t err = evalsqsel(line, loc, kSelItem + 1, filev)) return err;
    filev.getchar(file, 0);
  }
  if (sqsitemcount(line) > 2) {
    if (const int16_t err = evalsqsel(line, loc, kSelItem + 2, topicv)) return err;
    topicv.getchar(topic, 0);
  }
  tqappfile* lib = tqappfile::isvalid(loc.app) ? loc.app : nullptr;
  if (file.empty()) tqhelp::getAPPHelpName(lib, file);
  int32_t context = 0;
  if (!vali(topic, context)) context = 0;
  if (tqhelp::isOldHelp(file)) {
    bool shown = false;
    if (k == 1) shown = tqhelp::windowContext(file, context);
    else if (k == 2) shown = tqhelp::popupContext(file, context);
    else if (k == 3) shown = tqhelp::contents(file);
    else if (k == 4) shown = tqhelp::quit(file);
    setflag(shown);
    return 0;
  }
  if (k != 1 && k != 3) {
    setflag(false);
    return 0;
  }
  hlpContextInfo info;
  info.library = lib;
  info.text[2] = file;
  if (k == 1) info.text[3] = topic;
  tqhelp::newOpenContextHelp(info);
  setflag(true);
  return 0;
}

// The pointer a termination action saved. Its bytes lie wherever the
// method's reversal buffer put them, which need not suit a pointer's
// alignment, so they are copied out rather than read in place.
static_assert(std::is_trivially_copyable_v<methodptr>, "a saved method pointer is kept as its bytes");
bool pointerin(const unsigned char* data, int32_t length, methodptr& out) {
  if (!data || length != static_cast<int32_t>(sizeof(methodptr))) return false;
  std::memcpy(&out, data, sizeof out);
  return true;
}

// A saved pointer into a library that has closed since is put back empty.
methodptr stillvalid(const methodptr& p) { return p.empty() || tqappfile::isvalid(p.at.app) ? p : methodptr{}; }

}  // namespace

bool menulineavailable(const fmtref& menu, short number) {
  if (menu.app != nullptr) return number >= 0;
  int32_t ref = number;
  if (number <= 0) return false;
  if (number <= kMenuRefBase) {
    str255 text;
    short lineref = 0;
    getmenulinetext(menu, number, text, lineref);
    ref = lineref;
  }
  return ref > kMenuRefBase && gnumavailable(ref - kMenuRefBase);
}

bool edwcoption() { return gEdwcoption.load(std::memory_order_relaxed); }
void setedwcoption(bool on) { gEdwcoption.store(on, std::memory_order_relaxed); }
bool quotedexport() { return gQuotedExport.load(std::memory_order_relaxed); }

int16_t sqcRtimeCommand(sqctype& line, const locptype& loc, tqcSstack* stack) {
  threadGMvars& gm = gmv();
  const uint16_t op = line.getsqc();
  switch (op) {
    case kSqcQuotedExport:
      gQuotedExport.store(line.sqfl(1), std::memory_order_relaxed);
      return 0;
    case kSqcChooseUser: return queuegnum(loc, stack, kGnumSelectUser);
    case kSqcShowAbout: return queuegnum(loc, stack, kGnumAbout);
    case kSqcUseTimerMethod:
    case kSqcStopTimerMethod: return settimer(line, loc, op == kSqcStopTimerMethod);
    case kSqcLockWaitOff:
    case kSqcLockWaitOn: return setswitch(loc, op, gm.waitlocks, op == kSqcLockWaitOn);
    case kSqcProbeMenuLine: return testmenuline(line, loc);
    case kSqcEnterDataOptionOff:
    case kSqcEnterDataOptionOn:
      if (const int16_t err = saveswitch(loc, op, edwcoption(), op == kSqcEnterDataOptionOn)) return err;
      setedwcoption(op == kSqcEnterDataOptionOn);
      return 0;
    case kSqcUseAboutMethod: return setabout(line, loc);
    case kSqcBreakTestOff:
    case kSqcBreakTestOn: return setswitch(loc, op, gm.breakallowed, op == kSqcBreakTestOn);
    case kSqcOpenHelp: return help(line, loc);
    default: return 0;
  }
}

int16_t sqcRtimeTerm(const locptype&, tqcSstack*, int32_t opcode, int32_t flag, unsigned char* data, int32_t length) {
  threadGMvars& gm = gmv();
  switch (opcode) {
    case kSqcUseTimerMethod:
    case kSqcStopTimerMethod:
      if (methodptr p; pointerin(data, length, p)) gTimers().settimseq(stillvalid(p), TickCount());
      break;
    case kSqcUseAboutMethod:
      if (methodptr p; pointerin(data, length, p)) gTimers().setaboutseq(stillvalid(p));
      break;
    case kSqcLockWaitOff:
    case kSqcLockWaitOn: gm.waitlocks = flag ? 1 : 0; break;
    case kSqcEnterDataOptionOff:
    case kSqcEnterDataOptionOn: setedwcoption(flag != 0); break;
    case kSqcBreakTestOff:
    case kSqcBreakTestOn: gm.breakallowed = flag ? 1 : 0; break;
    default: break;
  }
  return 0;
}

int16_t sqcTextBlockCommand(sqctype& line, const locptype& loc, tqcSstack*) {
  std::string& block = gmv().textblock;
  switch (line.getsqc()) {
    case kSqcClearTextBlock:
      if (!line.sqfl(1)) block.clear();
      break;
    case kSqcAddText: {
      fldval v;
      if (line.evalsqs(0, loc, v) == 0) {
        uchar* p = nullptr;
        int32_t n = 0;
        hptrlock lock;
        uchar cs = kCsetNative;
        v.getchar(p, n, lock, cs, 0);
        if (p && n > 0) block.append(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
      }
      if (line.sqfl(1)) block += '\r';
      if (line.sqfl(2)) block += '\n';
      if (line.sqfl(3)) block += '\r';
      break;
    }
    case kSqcGetTextBlock: {
      fldfnxn target;
      line.sqfd(loc, target);
      if (target.isempty1()) break;
      fldval v;
      v.setchar(kCsetNative, reinterpret_cast<const uchar*>(block.data()), static_cast<int32_t>(block.size()), 0);
      dmcPutfval(target, v);
      break;
    }
    default: break;
  }
  return 0;
}

namespace {

// Filled when the program is loaded, before any method runs.
const bool gInstalled =
    (installsqcgroup(sqcRtime, sqcRtimeCommand), installsqcgroup(sqcTextBlock, sqcTextBlockCommand), true);

}  // namespace
