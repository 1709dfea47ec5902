// The method debugger's engine: its state, the breakpoint tables, the hook
// before every line of the main stack, the error break and the commands
// that resume, step and stop (see debugger.h).

#include "engine/debugger.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <type_traits>
#include <string>
#include <vector>

#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/libview.h"
#include "core/iface/openlibs.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/tokens.h"
#include "engine/classrefsvc.h"
#include "core/iface/dmvars.h"
#include "core/data/crbtype.h"
#include "core/text/strxxx.h"
#include "core/util/config.h"
#include "core/util/interror.h"
#include "core/util/resources.h"
#include "core/util/service.h"
#include "engine/liblistsvc.h"
#include "engine/libsetsvc.h"
#include "engine/method/dispatch.h"
#include "engine/method/gnum.h"
#include "engine/notation/idesvc.h"
#include "engine/notation/systablesvc.h"
#include "platform/userbreak.h"
#include "engine/method/handlers.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/method/sqctype.h"
#include "engine/methodtrace.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "engine/tstack.h"
#include "platform/errors.h"
#include "platform/locale.h"

// Decides, before a method command runs its next line, whether the run stops there, and turns the
// debug menu's commands into a new run state. seqncomm and gError make a stop: they enter design
// mode, mark the command halted and record the go point. resume undoes this and sets the step or
// trace state that the next seqncomm call reads. The breakpoint lists, go point and step command
// are static and shared by these methods, so a change to what recheck reads must be followed by
// recheck. Editors exchange breakpoints and stack positions through a versioned table (getdbtable,
// setdbtable).
uchar gDebugOpen = 0;
uchar gDebugLines = 0;
uint32_t gDebugIdle = 0;

// ===================================================================== the view

void debuggerservice::showpoint(const seqpt&, tqcSeqn*, uchar, uchar) {}
void debuggerservice::broadcast(int32_t, intptr_t, intptr_t) {}
void debuggerservice::apptofront() {}
void debuggerservice::browsertofront(superinst*) {}
void debuggerservice::stopped() {}
void debuggerservice::showhidden() {}
bool debuggerservice::stopkey() { return false; }
bool debuggerservice::painting() { return false; }
void debuggerservice::buildmode(uchar mode) { gDesignMode = mode; }
bool debuggerservice::editorpoint(seqpt&, tqcSeqn*&) { return false; }
// Without an editor point nothing is written, so the empty curpt and curcmd that getdbtab has just
// set stay empty. A point passed in wins over the editor's own and leaves curcmd null, since no
// command is known to belong to it.
void debuggerservice::sendtable(const seqpt* pt) {
  seqpt p;
  tqcSeqn* c = nullptr;
  if (!editorpoint(p, c)) return;
  qdebugger::curpt = pt ? *pt : p;
  qdebugger::curcmd = pt ? nullptr : c;
}
bool debuggerservice::haseditor() { return false; }
void debuggerservice::editorcommand(int16_t, intptr_t) {}
void debuggerservice::newbreakpoint(int32_t) {}
void debuggerservice::selectbreakpoint(const seqpt&) {}
void debuggerservice::windowcommand(int32_t) {}
void debuggerservice::watch(const fldfnxn&, uchar) {}
void debuggerservice::setcalcdialog(const fldfnxn&) {}
void debuggerservice::valuewindow(const fldfnxn&, int32_t) {}

namespace {
serviceslot<debuggerservice> sView;
}  // namespace

debuggerservice* setdebuggerservice(debuggerservice* service) { return sView.set(service); }
debuggerservice& debuggerui() { return sView.get(); }

namespace {
constexpr int32_t kResPaintingMessage = 1075;
constexpr int16_t kMessageYesNo = 1;
}  // namespace

// Stands in for a message box: the text goes to the trace log and the trace window is queued
// unless it is open or already queued. The answer is what a user would have given: false when
// cancel is set, otherwise true for a yes/no question (kind 1) and false for other kinds.
bool gDEBmessageWhenPainting(int16_t kind, const strxxx& text, uchar cancel) {
  str255 title;
  rstr(kResPaintingMessage, title);
  qdebugger::addtracestr(&title, &text, 0, 0);
  if (mainStack != nullptr && !idetools().tracewindowopen()) {
    bool queued = false;
    // Held over both the search and the push, so the test for a queued command and the adding of
    // one see the same stack.
    threadCritical crit;
    for (tqcmd* c = mainStack->top(); c && !queued; c = c->next)
      queued = c->kind == kCmdGnum && static_cast<tqcGnum*>(c)->number == kGnumTraceWindow;
    if (!queued) mainStack->push(new tqcGnum(kGnumTraceWindow));
  }
  if (cancel) return false;
  return kind == kMessageYesNo;
}

// ===================================================================== state

uchar qdebugger::isdebugger = 0;
std::vector<seqpt> qdebugger::brkpts;
std::vector<vbrkpttype> qdebugger::vbrkpts;
fldfnxn qdebugger::lastvbrk;
uchar qdebugger::lastvbrkwascalc = 0, qdebugger::gVBrk = 0;
seqpt qdebugger::gopt, qdebugger::curpt;
tqcSeqn* qdebugger::goptcmd = nullptr;
tqcSeqn* qdebugger::curcmd = nullptr;
tqcSeqn* qdebugger::stkcmd = nullptr;
tqcmd* qdebugger::stepcmd = nullptr;
uchar qdebugger::istrace = 0, qdebugger::isstep = 0;
int32_t qdebugger::gomd = 1, qdebugger::dispgomd = 0;
uchar qdebugger::dbfst = 0, qdebugger::ldbfst = 0, qdebugger::dbdonestop = 0;
uchar qdebugger::dbiserr = 0;
tqcSeqn* qdebugger::dberrcmd = nullptr;
int32_t qdebugger::dberrno = 0;
str255 qdebugger::dberrstr;
uchar qdebugger::isseqbreak = 0, qdebugger::dbnextev = 0, qdebugger::isdbnextevbreak = 0;
int32_t qdebugger::stopdone = 0;
str255 qdebugger::dispstr;
uchar qdebugger::dispalt = 0, qdebugger::freezemd1 = 0, qdebugger::sClientStop = 0;
int32_t qdebugger::ldbtvers = 1;
dbopttype qdebugger::dbopts;
uint32_t qdebugger::lastdbstoptics = 0;

namespace {
// The configuration of the trace log (group 23): its most lines.
constexpr int32_t kCfgTraceMaximum = 1001;
constexpr int32_t kDefaultTraceMaximum = 200;
// The stop key: Command and Option with character code 8.
constexpr int32_t kResPrivateLine = 2875;
// Window commands of the debug menu.
constexpr int32_t kGnumTraceAlways = 1901, kGnumNewEditor = 1902, kGnumNoErrors = 1903, kGnumNoCommands = 1904,
                  kGnumNoStopKey = 1905, kGnumEditorOpt = 1906, kGnumReadOnly = 1907, kGnumSaveOpts = 1908,
                  kGnumTraceLog = 1909, kGnumVarList = 1910, kGnumLoadOpts = 1911, kGnumNextEvent = 1913;

// The step command of step into: stops at every command.
class nullstep : public tqcmd {
 public:
  nullstep() : tqcmd(kCmdGnum) {}
};

// A library the debugger passes over: always private, or kept from it.
bool libprivate(const tqappfile* lib) {
  // A library that is not open counts as not private, and its settings are not asked for.
  return openlibs::isopen(lib) && (libsettings().alwaysprivate(lib) || libsettings().nodebug(lib));
}

str255 rtext(int32_t number) {
  str255 s;
  rstr(number, s);
  return s;
}

// Message number with its "$" places filled in turn.
std::string withinserts(int32_t number, std::initializer_list<std::string> parts) {
  // With the text "Field $ changed" and the part "x" this gives "Field x changed". A part that
  // finds no "$" is added at the end after a space, so "Changed" gives "Changed x" and no insert
  // is lost.
  std::string text(rtext(number).view());
  for (const std::string& p : parts) {
    const auto at = text.find('$');
    if (at == std::string::npos) {
      if (!text.empty()) text += ' ';
      text += p;
    } else {
      text.replace(at, 1, p);
    }
  }
  return text;
}

// Text beyond 255 bytes is cut, the most a str255 is given here.
str255 s255(const std::string& s) {
  str255 out;
  out.set(s.data(), static_cast<short>(std::min<size_t>(s.size(), 255)), kCsetNative);
  return out;
}

// The method commands of a stack from its top.
template <class F>
void eachrun(tqcStack* st, F&& f) {
  // Cancelled commands and commands of other kinds are passed over; a null stack has none. The
  // callback returns false to end the walk. The next link is read after the callback returns, so a
  // callback that goes on must not delete the command it was given.
  if (!st) return;
  for (tqcmd* c = st->top(); c; c = c->next)
    if (c->kind == kCmdSeqn && !c->cancelled)
      if (!f(static_cast<tqcSeqn*>(c))) return;
}

// The pointer is compared and never followed, so a command that may already be gone can be asked
// about. A cancelled command counts as not on the stack.
bool onstackrun(tqcStack* st, const tqcmd* cmd) {
  bool found = false;
  eachrun(st, [&](tqcSeqn* s) {
    found = s == cmd;
    return !found;
  });
  return found;
}

// The line number (from 1) of the line at byte offset off of rec.
short lineatoffset(const seqnrec& rec, int32_t off) {
  const int32_t size = rec.getsize();
  int32_t pos = 1;
  short n = 1;
  while (pos < off && pos < size) {
    const int32_t len = checkedlength(rec.bytes(), size, pos);
    if (len == 0) break;
    pos += len;
    ++n;
  }
  return n;
}
}  // namespace

namespace {
// The library the options are loaded from and saved into when none is
// named: the first open one.
tqappfile* firstlib() {
  const std::vector<tqappfile*> libs = openlibs::all();
  return libs.empty() ? nullptr : libs.front();
}
}  // namespace

// True while selchanged is showing a point, or in design mode while an error or a stop is held.
bool qdebugger::freezemd() { return freezemd1 || (gDesignMode && (dbiserr || gDebuggerStopped)); }

// Leaves the stop to the hook: it records the key, and recheck raises gDebugLines. False means the
// key is turned off or a stop is already waiting to be taken.
bool qdebugger::messwindStoppedByKey() {
  if (dbopts.noStopKey || stopdone) return false;
  stopdone = 1;
  recheck();
  return true;
}

tqcmd* gDEBgetStepcmd() { return qdebugger::stepcmd; }

// The step command is one of the states behind gDebugLines, so setting it has to be followed by
// recheck.
void gDEBsetStepcmd(tqcmd* cmd) {
  qdebugger::stepcmd = cmd;
  qdebugger::recheck();
}

void gDEBgetGoPt(seqpt& pt) { pt = qdebugger::gopt; }

// One shared object stands for "step into". It is recognised by its address, in stepcondition and
// addtracecmd, so there must be just one; it is not pushed on a stack here.
tqcmd* qdebugger::nullcmd() {
  static nullstep* n = new nullstep;
  return n;
}

void dbopttype::clear() {
  *this = dbopttype{};
  // The trace length comes from the configuration, with 200 lines as the default; the option flags
  // go back to their initial values.
  int32_t most = kDefaultTraceMaximum;
  CFGgetConfigLong(cfgDebuggerOptions, kCfgTraceMaximum, most, kDefaultTraceMaximum);
  maxTrace = most;
}

// The order of this array is also the order of the option bytes that savedbopts writes and
// loaddbopts reads, so moving an entry changes the meaning of stored options. An index outside the
// range is clamped: -1 gives traceAlways and 9 gives readOnly.
uchar& dbopttype::flag(int n) {
  uchar* flags[] = {&traceAlways, &noErrors, &noCommands, &noStopKey, &editorOpt, &readOnly};
  return *flags[std::clamp(n, 0, 5)];
}

// ===================================================================== lifecycle

void qdebugger::init() {
  isdebugger = 0;
  gDebugOpen = 0;
  gDebugLines = 0;
}

// Opening twice is harmless to the state: a second call returns before anything is reset. Options
// are loaded after the reset, and recheck comes last so that the two global flags describe the
// finished state. A loaded traceAlways does not start tracing here; buildmd(0) copies it to
// istrace.
void qdebugger::open() {
  if (isdebugger) return;
  isdebugger = 1;
  // The stop key seen by the user-break test of a running method.
  setstopkeyhook([] { testesc(1); });
  brkpts.clear();
  brkpts.reserve(8);
  vbrkpts.clear();
  gopt = seqpt{};
  curpt = seqpt{};
  goptcmd = curcmd = stkcmd = dberrcmd = nullptr;
  stepcmd = nullptr;
  isstep = istrace = 0;
  gomd = 1;
  dispgomd = gDesignMode;
  dispalt = dbiserr = freezemd1 = 0;
  dbfst = dbdonestop = isseqbreak = stopdone = 0;
  dbopts.clear();
  if (tqappfile* lib = firstlib()) loaddbopts(lib);
  recheck();
}

void qdebugger::close() {
  if (!isdebugger) return;
  // A method held at a stop goes on when the debugger goes.
  if (mainStack) {
    // The halted marks are cleared first, as a command left halted would have no debugger to
    // release it.
    threadCritical crit;
    eachrun(mainStack, [](tqcSeqn* s) {
      s->halted = 0;
      return true;
    });
  }
  dbdonestop = dbiserr = 0;
  brkpts.clear();
  vbrkpts.clear();
  traceClear();
  // Must be zero before the final recheck, which derives both gDebugOpen and gDebugLines from it.
  isdebugger = 0;
  gDebuggerStopped = 0;
  gopt = curpt = seqpt{};
  goptcmd = curcmd = stkcmd = dberrcmd = nullptr;
  stepcmd = nullptr;
  recheck();
}

void qdebugger::recheck() {
  // Both flags are derived here and nowhere else after init. gDebugLines is set while some state
  // needs the line hook: adding the first breakpoint raises it, and removing the last one lowers
  // it if nothing else is pending. dispalt counts too, because the hook is one of the places that
  // send a waiting status text. A new reason to stop must be added to this list as well as to
  // seqncomm1.
  gDebugOpen = isdebugger;
  gDebugLines = isdebugger && (!brkpts.empty() || !vbrkpts.empty() || istrace || isstep || stepcmd || sClientStop ||
                               dbnextev || isseqbreak || isdbnextevbreak || dbfst || stopdone || dispalt);
}

// Nonzero mode enters design mode at a stop, zero leaves it for a run. Both clear dispstr and
// reset other state, so callers put their own text, go point and step settings in after this call,
// not before.
void qdebugger::buildmd(uchar mode) {
  if (!isdebugger) return;
  if (mode) {
    // The go point: where the main stack's top method stands.
    tqcmd* top = mainStack ? mainStack->top() : nullptr;
    if (top && top->kind == kCmdSeqn) {
      goptcmd = static_cast<tqcSeqn*>(top);
      gopt = pointof(goptcmd);
    } else {
      gopt = seqpt{};
      goptcmd = nullptr;
    }
    // From here on, a table an editor fetched earlier has an old version and setdbtable ignores
    // it.
    ++ldbtvers;
    debuggerui().broadcast(kDbgMsgBreakpoints, 0, 0);
    debuggerui().broadcast(kDbgMsgDesign, 0, 0);
    dispgomd = gomd;
    dispstr.clear();
    dispalt = 1;
  } else {
    // Goes from the last entry to the first because checkvbrk may erase the entry it looks at; the
    // ones still to be checked keep their numbers.
    for (int32_t n = vbrkcnt(); n >= 1; --n) checkvbrk(n);
    gVBrk = 0;
    // Lets the first hook call after the resume pass without stopping.
    dbfst = 1;
    gomd = 1;
    istrace = dbopts.traceAlways;
    isstep = 0;
    stepcmd = nullptr;
    isseqbreak = 0;
    stopdone = 0;
    isdbnextevbreak = 0;
    dispgomd = 0;
    dispstr.clear();
    dispalt = 1;
  }
  recheck();
}

// ===================================================================== points

seqpt qdebugger::pointof(const tqcSeqn* cmd) {
  seqpt p;
  if (!cmd) return p;
  p.app = cmd->cref.app;
  p.cls = cmd->cref.cls;
  p.group = cmd->owner;
  p.method = cmd->method;
  p.offset = cmd->nextpos;
  p.level = cmd->inst;
  return p;
}

// The level and the onetime and disabled marks are left out, so a breakpoint matches whichever
// instance runs the line.
bool qdebugger::same(const seqpt& a, const seqpt& b) {
  return a.offset == b.offset && a.group == b.group && a.method == b.method && a.app == b.app && a.cls == b.cls;
}

// Answers a number from 1, with 0 for none, so brkpts is indexed with the result less one. With
// enabledOnly set, a disabled entry is passed over.
int32_t qdebugger::findbrk(const seqpt& pt, uchar enabledOnly) {
  for (size_t i = 0; i < brkpts.size(); ++i)
    if (same(brkpts[i], pt) && (!enabledOnly || !brkpts[i].disabled)) return static_cast<int32_t>(i + 1);
  return 0;
}

// Duplicates are not looked for; command calls findbrk first. The level is dropped so that the
// entry belongs to the line and not to one instance. False means the table is full.
bool qdebugger::addbrk(const seqpt& pt, uchar onetime, uchar disabled) {
  if (brkcnt() >= kMaxBreakpoints) return false;
  seqpt e = pt;
  e.level = nullptr;
  e.onetime = onetime;
  e.disabled = disabled;
  brkpts.push_back(e);
  recheck();
  return true;
}

void qdebugger::removebrk(int32_t n) {
  if (n < 1 || n > brkcnt()) return;
  brkpts.erase(brkpts.begin() + (n - 1));
  recheck();
}

// ===================================================================== the hook

bool qdebugger::stepcondition(tqcSeqn* cmd) {
  // Whether a step ends at cmd. Stepping over A, which calls B, gives the stack B, A: at B the
  // walk meets cmd first and finds A below it, so the run goes on. When A itself comes to its next
  // line the step command is met and the step ends. Step out works the same way with the caller as
  // step command. A step command no longer on the stack also ends the step, as there is nothing
  // left to wait for.
  if (!stepcmd || !cmd || !cmd->stack) return false;
  if (stepcmd == nullcmd()) return true;
  for (tqcmd* c = cmd->stack->top(); c; c = c->next) {
    if (c == stepcmd) return true;
    if (c == cmd) {
      // The method met first: the step command below it stepped into it.
      for (tqcmd* d = c->next; d; d = d->next)
        if (d == stepcmd) return false;
      return true;
    }
  }
  return true;
}

void qdebugger::skipnulllines(tqcSeqn* cmd, seqnrec* rec) {
  // Moves a stop forward over lines that sqcisnull accepts. curpos, nextpos and lineno move
  // together: from nextpos 20 over a line of 8 bytes, curpos becomes 20, nextpos 28 and lineno one
  // more. An enabled breakpoint on such a line holds the stop there, and a length of 0 ends the
  // loop.
  if (!cmd->linesready || !rec) return;
  const int32_t size = rec->getsize();
  while (cmd->nextpos > 0 && cmd->nextpos < size) {
    const int32_t len = checkedlength(rec->bytes(), size, cmd->nextpos);
    if (len == 0) return;
    const uint16_t op = sqctype(hptr{rec->lines().han, cmd->nextpos}).getsqc();
    if (!sqcisnull(op)) return;
    seqpt here = pointof(cmd);
    if (findbrk(here, 1)) return;
    cmd->curpos = cmd->nextpos;
    cmd->nextpos += len;
    ++cmd->lineno;
  }
}

// Does more than test: it also keeps the old values, the ranges and the armed marks up to date, so
// it has to run even when another reason already stops the run. At most one entry is reported per
// call, the first in table order. With first set, nothing is reported.
bool qdebugger::checkvbreaks(uchar first, str255& message) {
  bool found = false;
  for (int32_t n = 1; n <= vbrkcnt(); ++n) {
    vbrkpttype& e = vbrkpts[n - 1];
    if (e.disabled) continue;
    fldval value;
    // The value is fetched just for the options that compare it; an entry with a calculation alone
    // is not dropped for lack of a value.
    if (e.onchange || e.onnext || e.range) {
      dmcGetfval(e.ref, fftAnyChar, 0, value);
      if (value.gettype() == fftNone) {
        // Erasing moves the next entry into this slot, so n steps back to look at the same number
        // again. The reference e is dead after this call.
        clearvbrk(n--);
        continue;
      }
    }
    str255 name;
    if (e.onchange || e.onnext) {
      // The first look only stores a value to compare with later; there is no change to report
      // yet.
      if (!e.hasold) {
        e.old = value;
        e.old.makemine1();
        e.hasold = 1;
      } else if (!first) {
        // Not reached while first is set, and the old value is then left alone. If it was 5 at the
        // stop and is 7 on resuming, the first check stays silent and the second still reports the
        // change.
        if (cmpvalhan(value, e.old, e.hasold) != 0) {
          if (!found) {
            dmcGetname(e.ref, 0, name);
            message = s255(withinserts(kDbgStopChange, {std::string(name.view())}));
            lastvbrk = e.ref;
            // A break on the next change is used up by being reported.
            e.onnext = 0;
            lastvbrkwascalc = 0;
            found = true;
          }
          e.old = value;
          e.old.makemine1();
        }
      }
    }
    if (e.range) {
      // Only widens the recorded range and never stops the run. Values 5, 3, 9 leave a minimum of
      // 3 and a maximum of 9; the first value sets both.
      if (!e.hasmin || cmpvalhan(value, e.min, e.hasmin) < 0) {
        e.min = value;
        e.min.makemine1();
        e.hasmin = 1;
      }
      if (!e.hasmax || cmpvalhan(value, e.max, e.hasmax) > 0) {
        e.max = value;
        e.max.makemine1();
        e.hasmax = 1;
      }
    }
    if (e.calc && !e.calctokens.empty()) {
      fldval result;
      evalcalc(threadDMvars::current().currtrans, e.ref.loc, kTokCalc, e.calctokens.data(),
                        static_cast<int32_t>(e.calctokens.size()), fftAnyChar, 0, result);
      const int32_t number = result.getlong();
      // Stops when the result turns from zero to nonzero, not while it stays nonzero. Results 1,
      // 0, 1, 1 stop at the third: the first finds the entry unarmed, the 0 arms it, and the stop
      // disarms it until another 0. If another entry was reported first, this one stays armed and
      // can stop at the next check.
      if (!e.armed) {
        if (number == 0) e.armed = 1;
      } else if (number != 0 && !found && !first) {
        dmcGetname(e.ref, 0, name);
        message = s255(withinserts(kDbgStopCalc, {std::string(name.view())}));
        e.armed = 0;
        lastvbrk = e.ref;
        lastvbrkwascalc = 1;
        found = true;
      }
    }
  }
  return found;
}

bool qdebugger::seqncomm(tqcSeqn* cmd, seqnrec* rec) {
  // seqncomm1 has many early returns that change state; this wrapper makes sure recheck follows
  // each of them.
  const bool stop = seqncomm1(cmd, rec);
  recheck();
  return stop;
}

// Works through numbered steps: places to pass unseen, the first line after a resume, the reasons
// to stop, then showing and recording the stop. The order is part of the behaviour, since an early
// return leaves later state untouched. True means that the run is to stop; the command is then
// marked halted until resume or close releases it.
bool qdebugger::seqncomm1(tqcSeqn* cmd, seqnrec* rec) {
  debuggerservice& ui = debuggerui();
  // 1. Private libraries and painting pass unseen.
  if ((cmd && libprivate(cmd->cref.app)) || ui.painting()) {
    if (istrace && cmd && !libprivate(cmd->cref.app)) addtracept(pointof(cmd), nullptr, 0);
    isseqbreak = 0;
    return false;
  }
  // 2.
  gVBrk = 0;
  if (!isdebugger) {
    isseqbreak = 0;
    return false;
  }
  // 3, 4.
  bool step = stepcondition(cmd);
  str255 vmessage;
  // Comes before the test of dbfst, so that the first line after a resume can already store the
  // values later lines are compared with.
  const bool vbreak = !vbrkpts.empty() && checkvbreaks(dbfst, vmessage);
  // 5. The first command after resuming never stops.
  ldbfst = dbfst;
  // Without this pass, a breakpoint on the line the run resumes from would stop it again at once
  // and the run could not leave the line. The flag is used up here; the line is still traced when
  // tracing, or when the step condition holds.
  if (dbfst) {
    if (cmd && (istrace || (isstep && step))) addtracept(pointof(cmd), nullptr, 0);
    gopt = seqpt{};
    goptcmd = nullptr;
    dbfst = 0;
    isseqbreak = 0;
    return false;
  }
  // 6.
  if (cmd && cmd->nextpos == 0) {
    isseqbreak = 0;
    return false;
  }
  // 7. Whether to stop, and why.
  bool stop = false;
  int32_t reason = 0;
  // A requested stop is turned into a step that ends here, so it takes the step's message and also
  // skips null lines.
  if (sClientStop) {
    sClientStop = 0;
    isstep = 1;
    step = true;
  }
  if (step) {
    stop = true;
    // A step out in go mode has a step command but isstep is 0, so its end is announced like a
    // breakpoint.
    reason = isstep ? kDbgStopStep : kDbgStopBreak;
    if (cmd) skipnulllines(cmd, rec);
  }
  bool isvbreak = false;
  if (vbreak && !stop) {
    stop = true;
    isvbreak = true;
  }
  if (isseqbreak && !stop) {
    stop = true;
    reason = kDbgStopCommand;
  }
  if (isdbnextevbreak && !stop) {
    stop = true;
    reason = kDbgStopEvent;
  }
  // Tested only when nothing else stops the run: a one-time breakpoint on a line reached by
  // stepping is therefore not used up.
  if (!brkpts.empty() && !stop && cmd) {
    const int32_t n = findbrk(pointof(cmd), 1);
    if (n) {
      stop = true;
      reason = kDbgStopBreak;
      if (brkpts[n - 1].onetime) removebrk(n);
    }
  }
  if (!dbopts.noStopKey && !stop) {
    if (stopdone) {
      stopdone = 0;
      stop = true;
      reason = kDbgStopKey;
    } else {
      const uint32_t now = TickCount();
      // The view is asked for the key at most once per tick, since this runs before every line and
      // asking each time would slow the run.
      if (now != lastdbstoptics) {
        lastdbstoptics = now;
        if (ui.stopkey()) {
          stop = true;
          reason = kDbgStopKey;
        }
      }
    }
  }
  // 8.
  if (!stop && !istrace) {
    if (dispalt) {
      ui.broadcast(kDbgMsgStatus, 0, 0);
      dispalt = 0;
    }
    isdbnextevbreak = 0;
    isseqbreak = 0;
    return false;
  }
  // 9, 10.
  if (stop) {
    // evloop passes no command. The stop is then given to the topmost method command that is not
    // in a private library; if there is none, the run stops without a place.
    if (!cmd) {
      eachrun(mainStack, [&](tqcSeqn* s) {
        if (libprivate(s->cref.app)) return true;
        cmd = s;
        return false;
      });
    }
    ui.buildmode(1);
    // Sets the go point from the stack's top and clears the status text, so the reason is written
    // after it and the go point is corrected further down.
    buildmd(1);
    if (isvbreak) {
      gVBrk = 1;
      dispstr = vmessage;
      ui.broadcast(kDbgMsgValue, reinterpret_cast<intptr_t>(&lastvbrk), 0);
    } else {
      dispstr = rtext(reason);
    }
    dispalt = 1;
    // The text of the last error follows the reason in braces: a reason "Stopped" with the error
    // text "x" reads "Stopped  {x}".
    if (isseqbreak && !dberrstr.empty()) {
      std::string t(dispstr.view());
      t += "  {";
      t += dberrstr.view();
      t += "}";
      dispstr = s255(t);
    }
    if (istrace && reason != kDbgStopStep) addtracestr(&dispstr, nullptr, 0, 0);
    ui.stopped();
    threadCritical crit;
  } else if (cmd) {
    addtracept(pointof(cmd), nullptr, 0);
    ui.broadcast(kDbgMsgValue, 0, 0);
  }
  // 11.
  if (cmd && cmd->cref.app) {
    if (stop) ui.showhidden();
    selchanged(pointof(cmd), cmd, stop ? 1 : 0, 0);
  }
  if (stop) {
    ui.broadcast(kDbgMsgStatus, 0, 0);
    dispalt = 0;
  }
  // 12.
  if (!stop && dispalt) {
    ui.broadcast(kDbgMsgStatus, 0, 0);
    dispalt = 0;
  }
  // 13.
  isdbnextevbreak = 0;
  if (stop) {
    dbdonestop = 1;
    gDebuggerStopped = 1;
    if (cmd) {
      cmd->halted = 1;
      // Replaces the go point that buildmd took from the top of the stack: the top may be another
      // kind of command or belong to a private library.
      goptcmd = cmd;
      gopt = pointof(cmd);
    }
    ui.apptofront();
  }
  isseqbreak = 0;
  recheck();
  return stop;
}

bool qdebugger::gError(tqcSeqn* cmd, int32_t errnum, const strxxx& text) {
  freezemd1 = 0;
  // With an error already held and no command named, the stop exists already; only design mode is
  // set again. Otherwise the top of the main stack is taken, if it is a method command.
  if (!cmd) {
    if (dbiserr) {
      isseqbreak = isdbnextevbreak = 0;
      debuggerui().buildmode(1);
      return true;
    }
    tqcmd* top = mainStack ? mainStack->top() : nullptr;
    cmd = top && top->kind == kCmdSeqn ? static_cast<tqcSeqn*>(top) : nullptr;
  }
  // False leaves the error to the caller: the debugger is closed, errors are turned off, there is
  // no method command, or its library is private.
  if (!isdebugger || dbopts.noErrors || !cmd || libprivate(cmd->cref.app) || debuggerui().painting()) {
    dbiserr = 0;
    return false;
  }
  // While an error is held, later ones do not replace its number, text or command, so the first
  // cause is what is shown. Control characters become spaces to keep the text on one line.
  if (!dbiserr) {
    dbiserr = 1;
    dberrno = errnum;
    std::string t(text.view());
    for (char& c : t)
      if (static_cast<unsigned char>(c) < 32) c = ' ';
    dberrstr = s255(withinserts(kDbgStopError, {std::to_string(errnum), t}));
    dberrcmd = cmd;
    cmd->halted = 1;
    debuggerui().apptofront();
  }
  isseqbreak = isdbnextevbreak = 0;
  // Back to the start of the failing line.
  if (cmd->curpos > 0 && cmd->nextpos != cmd->curpos) {
    cmd->nextpos = cmd->curpos;
    if (cmd->lineno > 1) --cmd->lineno;
  }
  debuggerui().buildmode(1);
  buildmd(1);
  dispstr = dberrstr;
  dispalt = 1;
  gDebuggerStopped = 1;
  dbdonestop = 1;
  goptcmd = cmd;
  gopt = pointof(cmd);
  selchanged(gopt, cmd, 1, 0);
  debuggerui().broadcast(kDbgMsgStatus, 0, 0);
  return true;
}

// Shows a held error once more, or takes a stop key pressed outside the line hook. True is
// returned for an error only. In either case the error and stop marks are cleared at the end,
// while gDebuggerStopped stays set until the run goes on.
bool qdebugger::evloop(uchar teststop, uchar stopkeydown) {
  if (!isdebugger || debuggerui().painting()) return false;
  bool consumed = false;
  if (dbiserr) {
    if (gopt.app) selchanged(gopt, dberrcmd, 1, 0);
    dispstr = dberrstr;
    dispalt = 1;
    if (istrace || isstep) addtracestr(&dispstr, nullptr, 0, 0);
    consumed = true;
  } else if (teststop && !dbopts.noStopKey && stopkeydown) {
    stopdone = 1;
    // With dbfst still set, the hook would treat this call as the free first line and the key
    // would not stop anything yet.
    dbfst = 0;
    seqncomm(nullptr, nullptr);
  }
  dbiserr = 0;
  if (dispalt) {
    debuggerui().broadcast(kDbgMsgStatus, 0, 0);
    dispalt = 0;
  }
  dbdonestop = 0;
  recheck();
  return consumed;
}

// Only notes the key; the hook makes the stop at the next line. open installs this as the hook of
// the user-break test.
void qdebugger::testesc(uchar stopkeydown) {
  if (!isdebugger || debuggerui().painting() || stopdone || dbopts.noStopKey) return;
  if (stopkeydown) stopdone = 1;
  recheck();
}

// Forgets every pointer the debugger keeps to this command. It has to be called before the command
// is freed, as one left behind would be followed later.
void qdebugger::clrcmd(const tqcmd* cmd) {
  if (!cmd) return;
  if (curcmd == cmd) curcmd = nullptr;
  if (stkcmd == cmd) stkcmd = nullptr;
  if (dberrcmd == cmd) dberrcmd = nullptr;
  if (goptcmd == cmd) goptcmd = nullptr;
  if (stepcmd == cmd) stepcmd = nullptr;
}

// With dbnextev on, this asks for a stop at the next line. The hook clears the request at that
// line, so each event has to ask again.
bool qdebugger::eventpushed() {
  if (dbnextev) isdbnextevbreak = 1;
  return isdbnextevbreak != 0;
}

// A null command shows the point but keeps the method shown on the stack. freezemd1 is up while
// the view is called, so freezemd answers true to anything the view asks in the meantime.
void qdebugger::selchanged(const seqpt& pt, tqcSeqn* cmd, uchar prominent, uchar noreuse) {
  freezemd1 = 1;
  if (cmd) stkcmd = cmd;
  debuggerui().showpoint(pt, cmd, prominent, noreuse);
  if (prominent) debuggerui().broadcast(kDbgMsgBreakpoints, 0, 0);
  freezemd1 = 0;
}

// ===================================================================== commands

bool qdebugger::getgopt(tqcStack* stack, seqpt& pt, uchar& edwait) {
  edwait = 0;
  // Tried in order: the go point, a main command waiting for data entry, then the editor's point.
  // In the entry case the answer is false with edwait set, which tells resume that it can go on
  // without a place.
  if (gopt.app) {
    pt = gopt;
    return true;
  }
  tqcmd* top = stack ? stack->top() : nullptr;
  if (top && top->kind == kCmdEdata) {
    edwait = 1;
    pt = seqpt{};
    return false;
  }
  if (curpt.app && curpt.method >= 0) {
    pt = curpt;
    return true;
  }
  pt = seqpt{};
  return false;
}

// Message 0 shows the insert alone. The text is only stored; dispalt makes the next hook or evloop
// call send it.
void qdebugger::setstatus(int32_t message, const std::string& insert) {
  dispstr = s255(message ? withinserts(message, {insert}) : insert);
  dispalt = 1;
}

// Mode 1 goes, 2 steps into, 3 steps over and 4 traces. What depends on the stopped state, the
// caller to step out to and the go point, is read first; then the stop is undone, the stack is cut
// back to the command to run, and the new run state is set last.
void qdebugger::resume(int16_t number, int32_t mode, uchar noreuse) {
  (void)noreuse;
  tqcStack* work = stkcmd && stkcmd->stack ? stkcmd->stack : mainStack;
  const bool stepout = number == kDbgStepOut || number == kDbgTraceOut;
  // The command the step out waits for: the caller of the method shown.
  tqcmd* below = nullptr;
  // The stack runs from the called to the caller: with B on top of A and B shown, A is taken. If
  // the method shown has no caller, below stays null and the run goes on with no step command.
  if (stepout && stkcmd && onstackrun(work, stkcmd)) {
    bool seen = false;
    eachrun(work, [&](tqcSeqn* s) {
      if (seen) {
        below = s;
        return false;
      }
      seen = s == stkcmd;
      return true;
    });
  }
  seqpt pt;
  uchar edwait = 0;
  const bool have = getgopt(work, pt, edwait);
  debuggerui().buildmode(0);
  // Clears the step command, trace and step flags, so the ones for this run are set after it.
  buildmd(0);
  tqcSeqn* released = nullptr;
  {
    threadCritical crit;
    // Releases the topmost halted command and ends there.
    eachrun(work, [&](tqcSeqn* s) {
      if (!s->halted) return true;
      s->halted = 0;
      released = s;
      return false;
    });
  }
  gDebuggerStopped = 0;
  dbdonestop = 0;
  dbiserr = 0;
  if (!edwait) {
    if (!have) {
      bellp();
      recheck();
      return;
    }
    // The method command to resume.
    tqcSeqn* run = nullptr;
    const auto ofpoint = [&](const tqcSeqn* s) {
      return s->cref.app == pt.app && s->cref.cls == pt.cls && s->owner == pt.group && s->method == pt.method;
    };
    // The editor's own command is used if it is also the go point's and still on the stack.
    // isvalid is asked before the pointer is followed.
    if (curcmd && tqcSeqn::isvalid(curcmd) && ofpoint(curcmd) && curcmd == goptcmd && onstackrun(work, curcmd)) {
      run = curcmd;
    } else {
      // A method that calls itself can be on the stack twice. The topmost one is the first choice,
      // but the go point's own command replaces it when the walk reaches it.
      eachrun(work, [&](tqcSeqn* s) {
        if (!ofpoint(s)) return true;
        if (!run || s == goptcmd) run = s;
        return s != goptcmd;
      });
    }
    const bool made = run == nullptr;
    if (made) run = new tqcSeqn(classref{pt.app, pt.cls}, pt.group, pt.method);
    if (!run->linesready) run->setssq();
    // The go point was moved to another line: both positions start there, as no line before it was
    // run, and the line number is counted again to match.
    if (run->nextpos != pt.offset && pt.offset > 0) {
      run->nextpos = pt.offset;
      run->curpos = pt.offset;
      run->setrstk();
      if (run->rec) run->lineno = lineatoffset(*run->rec, pt.offset);
    }
    // A new command replaces everything on the stack. For one found on the stack, the commands
    // above it are deleted, so calls it had made are abandoned.
    if (made) {
      static_cast<tqcSstack*>(work)->forceclear();
      work->push(run);
    } else {
      threadCritical crit;
      while (work->top() && work->top() != run) delete work->top();
    }
    if (number == kDbgGo) debuggerui().browsertofront(run->loc.inst);
    // Chosen after the stack has been cut, so for a step over the top is the command about to run.
    if (mode == 3) stepcmd = work->top();
    else if (mode == 2) stepcmd = nullcmd();
    else if (stepout) stepcmd = below;
    else stepcmd = nullptr;
  }
  gomd = mode;
  istrace = mode == 4 || dbopts.traceAlways;
  isstep = mode == 2 || mode == 3;
  dbfst = 1;
  // A plain go gives up the go point; the other modes keep it.
  if (number == kDbgGo) {
    gopt = seqpt{};
    goptcmd = nullptr;
    debuggerui().broadcast(kDbgMsgBreakpoints, reinterpret_cast<intptr_t>(released), 0);
  }
  recheck();
  if (mainStack) tqcMstack::wakeup();
}

// Handles a command in stages: breakpoint edits, go point edits, the editor's own numbers below
// 3000, then a resume. One number can pass through several: kDbgGoToHere sets a one-time
// breakpoint at curpt and then resumes with mode 1, and kDbgGoPointGo moves the go point to curpt
// and resumes from it.
void qdebugger::command(int16_t number, intptr_t arg, uchar askeditor, uchar noreuse, const seqpt* given) {
  // Must come before the given point is stored, because getdbtab clears curpt.
  if (askeditor) getdbtab(nullptr);
  if (given) curpt = *given;
  tqcStack* work = stkcmd && stkcmd->stack ? stkcmd->stack : mainStack;
  bool changed = false;
  // 1. Breakpoint edits.
  if (number == kDbgBreakpoint || number == kDbgOneTime || number == kDbgGoToHere || number == kDbgTraceToHere) {
    if (curpt.app && curpt.offset > 0) {
      const int32_t n = findbrk(curpt, 0);
      // Each command toggles its own kind and converts the other. On a line with a one-time
      // breakpoint, kDbgBreakpoint makes it a lasting one; a second call removes it, and a third
      // adds it again.
      if (number == kDbgBreakpoint) {
        if (n && brkpts[n - 1].onetime) brkpts[n - 1].onetime = 0;
        else if (n) removebrk(n);
        else if (addbrk(curpt, 0, curpt.disabled)) debuggerui().newbreakpoint(brkcnt());
      } else if (number == kDbgOneTime) {
        if (n && !brkpts[n - 1].onetime) brkpts[n - 1].onetime = 1;
        else if (n) removebrk(n);
        else if (addbrk(curpt, 1, curpt.disabled)) debuggerui().newbreakpoint(brkcnt());
      } else if (n) {
        brkpts[n - 1].onetime = 1;
      } else {
        addbrk(curpt, 1, curpt.disabled);
      }
      changed = true;
    }
  }
  // 2. Go point edits.
  if (number == kDbgSetGoPoint || (number >= kDbgGoPointGo && number <= kDbgGoPointTrace)) {
    // Nothing is reported as changed when the go point is already this line of the same command.
    if (curpt.app && !(same(gopt, curpt) && goptcmd == stkcmd)) {
      gopt = curpt;
      gopt.level = nullptr;
      goptcmd = stkcmd;
      changed = true;
    }
  }
  // 3. The method editor's own commands.
  if (number < 3000) {
    debuggerui().editorcommand(number, arg);
    return;
  }
  int32_t mode = 0;
  switch (number) {
    case kDbgGo: case kDbgGoPointGo: case kDbgGoToHere: mode = 1; break;
    case kDbgStepInto: case kDbgGoPointStep: mode = 2; break;
    case kDbgStepOver: case kDbgGoPointOver: mode = 3; break;
    case kDbgTrace: case kDbgGoPointTrace: case kDbgTraceToHere: mode = 4; break;
    case kDbgStepOut: mode = 1; break;
    case kDbgTraceOut: mode = 4; break;
    case kDbgShowGoPoint:
      if (!gopt.app) bellp();
      else selchanged(gopt, goptcmd, 1, noreuse);
      break;
    case kDbgReadOnly: case kDbgEditKeys: case kDbgDetach: case kDbgDebugInst:
    case kDbgShowTool: case kDbgShowWatchTool: case kDbgWindowSetup: case kDbgEntryCommand:
      debuggerui().editorcommand(number, arg);
      break;
    case kDbgClearBreakpoints:
      brkpts.clear();
      changed = true;
      break;
    case kDbgClearVbreaks:
      // Turns off the stopping and recording options and lets checkvbrk decide, from the last
      // entry to the first, which entries have no option left.
      for (vbrkpttype& e : vbrkpts) {
        e.onchange = e.onnext = e.calc = e.range = 0;
      }
      for (int32_t n = vbrkcnt(); n >= 1; --n) checkvbrk(n);
      changed = true;
      break;
    case kDbgShowBreakpoint:
      if (arg >= 1 && arg <= brkcnt()) {
        curpt = brkpts[static_cast<size_t>(arg - 1)];
        selchanged(curpt, nullptr, 1, noreuse);
        debuggerui().selectbreakpoint(curpt);
      }
      break;
    // Ends the whole run: the main stack is emptied from the top, and the pointers into it are set
    // to null. The status text is cleared, and the broadcast below follows because changed is set.
    case kDbgStop: {
      gopt = seqpt{};
      goptcmd = nullptr;
      if (mainStack) {
        threadCritical crit;
        while (tqcmd* t = mainStack->top()) delete t;
      }
      gDebuggerStopped = 0;
      dbdonestop = 0;
      dbiserr = 0;
      stkcmd = curcmd = nullptr;
      debuggerui().buildmode(1);
      dispstr.clear();
      dispalt = 1;
      changed = true;
      break;
    }
    case kDbgStackUp: case kDbgStackDown: {
      // Above: the method the shown one called; below: its caller.
      tqcSeqn* above = nullptr;
      tqcSeqn* found = nullptr;
      bool seen = false;
      // With C, B, A from the top and B shown, up finds C, the one remembered before B, and down
      // finds A, the one after it. At either end, or when the method shown is not on the stack,
      // nothing is found and the bell sounds.
      eachrun(work, [&](tqcSeqn* s) {
        if (s == stkcmd) {
          seen = true;
          if (number == kDbgStackUp) {
            found = above;
            return false;
          }
          return true;
        }
        if (seen) {
          found = s;
          return false;
        }
        above = s;
        return true;
      });
      if (!found) bellp();
      else selchanged(pointof(found), found, 1, noreuse);
      break;
    }
    case kDbgShowStack: {
      auto* s = reinterpret_cast<tqcSeqn*>(arg);
      // The pointer comes from outside and its command may have ended since, so it is checked
      // before it is read.
      if (tqcSeqn::isvalid(s)) selchanged(pointof(s), s, 1, noreuse);
      break;
    }
    case kDbgForgetLibrary: {
      // The library is compared by address only, so this works whatever state the library is in.
      const auto* lib = reinterpret_cast<const tqappfile*>(arg);
      brkpts.erase(std::remove_if(brkpts.begin(), brkpts.end(), [&](const seqpt& p) { return p.app == lib; }),
                   brkpts.end());
      for (int32_t n = vbrkcnt(); n >= 1; --n)
        if (vbrkpts[n - 1].ref.loc.app == lib) clearvbrk(n);
      if (gopt.app == lib) gopt = seqpt{}, goptcmd = nullptr;
      if (curpt.app == lib) curpt = seqpt{}, curcmd = nullptr;
      // A table an editor fetched before can bring none of them back.
      ++ldbtvers;
      changed = true;
      break;
    }
    default:
      break;
  }
  if (mode) {
    // resume does its own recheck and broadcast, so the end of this method is skipped.
    resume(number, mode, noreuse);
    return;
  }
  recheck();
  if (changed) debuggerui().broadcast(kDbgMsgBreakpoints, 0, 0);
}

// Gives up what depends on the lines of a class. If one of its methods is on the main stack, the
// whole stack is cleared; a go point in the class goes too. Breakpoints stay, and the new version
// keeps setdbtable from using tables fetched before.
void qdebugger::clrbnum(const classref& cls) {
  bool running = false;
  eachrun(mainStack, [&](tqcSeqn* s) {
    running = s->cref.app == cls.app && s->cref.cls == cls.cls;
    return !running;
  });
  if (running && mainStack) {
    // Nothing held is left to go on from.
    mainStack->forceclear();
    gDebuggerStopped = 0;
    dbdonestop = 0;
  }
  if (gopt.app == cls.app && gopt.cls == cls.cls) gopt = seqpt{}, goptcmd = nullptr;
  ++ldbtvers;
  debuggerui().broadcast(kDbgMsgBreakpoints, 0, 0);
}

int16_t qdebugger::cmpvalhan(fldval& value, const fldval& stored, uchar has) {
  // Without a stored value the comparison is with an empty one. The result is reduced to -1, 0 or
  // 1.
  fldval back;
  if (has) back = stored;
  const short c = value.compare(back);
  return static_cast<int16_t>(c < 0 ? -1 : c > 0 ? 1 : 0);
}

void qdebugger::getbrkpts(const seqpt*& table, int32_t& count) {
  // The pointer leads into the vector itself, so it is good only until a breakpoint is added or
  // removed.
  table = brkpts.data();
  count = brkcnt();
}

// ===================================================================== debug tables

namespace {
constexpr int32_t kHeadBytes = static_cast<int32_t>(sizeof(dbtabhead));
constexpr int32_t kMarkBytes = static_cast<int32_t>(sizeof(dbtabmark));
// Marks of room a full table grows by.
constexpr int32_t kMarksGrowth = 8;
static_assert(std::is_trivially_copyable_v<dbtabhead> && std::is_trivially_copyable_v<dbtabmark>);

bool ofclass(const tqcSeqn* s, const seqpt& cls) { return s->cref.app == cls.app && s->cref.cls == cls.cls; }

// The topmost method command of the class on a stack, null when none.
tqcSeqn* topmostof(tqcStack* st, const seqpt& cls) {
  tqcSeqn* found = nullptr;
  eachrun(st, [&](tqcSeqn* s) {
    if (ofclass(s, cls)) found = s;
    return found == nullptr;
  });
  return found;
}
}  // namespace

// The count comes from the block, so it is tested for being negative and against the block's size
// before any mark is read. The size is worked out in 64 bits; spare room after the last mark is
// allowed.
bool dbtable::valid() const {
  if (mBlock.isnull() || mBlock.size() < kHeadBytes) return false;
  const int16_t n = head().count;
  return n >= 0 && kHeadBytes + int64_t{n} * kMarkBytes <= mBlock.size();
}

dbtabhead& dbtable::head() const {
  assert(mBlock.size() >= kHeadBytes);
  return *reinterpret_cast<dbtabhead*>(mBlock.data());
}

dbtabmark& dbtable::mark(int32_t m) const {
  assert(m >= 1 && m <= count());
  // Marks are numbered from 1 and follow the head directly.
  return reinterpret_cast<dbtabmark*>(mBlock.data() + kHeadBytes)[m - 1];
}

void dbtable::room(int32_t marks) {
  // A full table gets eight marks to spare: asking for the fifth where four fit makes room for
  // thirteen. References taken from head() or mark() must not be kept over a call that grows the
  // block.
  const int64_t need = kHeadBytes + int64_t{marks} * kMarkBytes;
  if (need <= mBlock.size()) return;
  if (!mBlock.calloc(need + int64_t{kMarksGrowth} * kMarkBytes)) merror();
}

void dbtable::reset(const classref& cls) {
  // Makes sure of a head before it is written, as the block may come in empty. Old contents are
  // wiped, spare room included.
  room(0);
  std::memset(mBlock.data(), 0, static_cast<size_t>(mBlock.size()));
  head() = dbtabhead{};
  head().current.app = cls.app;
  head().current.cls = cls.cls;
}

void dbtable::append(const dbtabmark& m) {
  assert(count() < INT16_MAX);
  // The room is made before the count goes up, because mark() asserts that its number is within
  // the count.
  room(count() + 1);
  ++head().count;
  mark(count()) = m;
}

void dbtable::remove(int32_t m) {
  if (m < 1 || m > count()) return;
  // Later marks move down by one: removing 2 of 4 copies 3 to 2 and 4 to 3, leaving three.
  for (int32_t k = m; k < count(); ++k) mark(k) = mark(k + 1);
  --head().count;
}

void addbarr(dbtable& table, const seqpt& pt, uint16_t flags) {
  // A place has one mark, and its flags are combined. A line can so be go point, breakpoint and
  // stack position at once.
  for (int32_t m = 1; m <= table.count(); ++m) {
    dbtabmark& e = table.mark(m);
    if (e.group == pt.group && e.method == pt.method && e.offset == pt.offset) {
      e.flags |= flags;
      return;
    }
  }
  table.append(dbtabmark{flags, pt.group, pt.method, pt.offset});
}

// Builds what an editor needs for one class: the go point, its breakpoints, and where its commands
// stand. The editor moves the marks as lines change and sends the table back to setdbtable, which
// uses the untouched stack positions in the head to find the commands that have to follow.
void qdebugger::getdbtable(const classref& cls, handle& block) {
  // The block moves as marks are added: its head is reached through the
  // table each time.
  dbtable table(block);
  table.reset(cls);
  table.head().version = ldbtvers;
  const seqpt of = table.head().current;
  tqcStack* work = stkcmd && tqcSeqn::isvalid(stkcmd) && stkcmd->stack ? stkcmd->stack : mainStack;
  const bool shownhere = stkcmd && tqcSeqn::isvalid(stkcmd) && ofclass(stkcmd, of) && onstackrun(work, stkcmd);
  // The method shown if it is of this class and on the stack, otherwise the topmost command of the
  // class there.
  tqcSeqn* const shown = shownhere ? stkcmd : topmostof(work, of);
  table.head().shown = shown;
  // 1. The go point.
  if (gopt.app == cls.app && gopt.cls == cls.cls && gopt.app && goptcmd == stkcmd) addbarr(table, gopt, kMarkGoPoint);
  // 2. The breakpoints.
  for (const seqpt& b : brkpts) {
    if (b.app != cls.app || b.cls != cls.cls) continue;
    // A disabled breakpoint keeps its kind: the two calls meet in the same mark, which then has
    // both flags.
    if (b.disabled) addbarr(table, b, kMarkDisabled);
    addbarr(table, b, b.onetime ? kMarkOneTime : kMarkBreak);
  }
  // 3. The places where the class's commands stand, from the stack's top.
  int32_t points = 0;
  bool topmost = true;
  eachrun(work, [&](tqcSeqn* s) {
    if (!ofclass(s, of)) return true;
    const seqpt p = pointof(s);
    const bool first = std::exchange(topmost, false);
    uint16_t flags = 0;
    if (s == shown && gopt.app) {
      flags |= kMarkCurrent;
      if (first && gVBrk) flags |= kMarkVarBreak;
      if (first && same(p, gopt)) flags |= kMarkCurrentGo;
    }
    bool known = false;
    for (int32_t k = 0; k < points && !known; ++k) known = same(table.head().stack[k], p);
    // The low bits of the flags hold the number of the place, from 1. The third different place is
    // stored in stack[2] with 3 in its mark, and setdbtable reads stack[3 - 1] again. Two commands
    // at one place share one entry.
    if (!known && points < kDbtabStackPoints) {
      seqpt& at = table.head().stack[points++];
      at = seqpt{};
      at.app = p.app;
      at.cls = p.cls;
      at.group = p.group;
      at.method = p.method;
      at.offset = p.offset;
      flags |= static_cast<uint16_t>(points);
    }
    if (flags) addbarr(table, p, flags);
    return true;
  });
}

// Takes the table as the new truth for its class: the go point and breakpoints of the class are
// dropped and rebuilt from the marks, and the halted commands are moved to where their lines went.
// Entries of other classes are not touched.
void qdebugger::setdbtable(handle& block) {
  dbtable table(block);
  // A table built before a stop or a change of the class's methods never
  // moves anything.
  if (!table.valid() || table.head().version != ldbtvers) return;
  const seqpt of = table.head().current;
  if (!of.app || !openlibs::isopen(of.app)) return;
  const auto inclass = [&](const seqpt& p) { return p.app == of.app && p.cls == of.cls; };
  // 1, 2.
  if (inclass(gopt) && goptcmd == stkcmd) gopt = seqpt{}, goptcmd = nullptr;
  brkpts.erase(std::remove_if(brkpts.begin(), brkpts.end(), inclass), brkpts.end());
  // 3. The class's commands not yet at a place of the table. A command
  // running now (inside a call of the run loop) keeps its lines.
  std::vector<tqcSeqn*> unsettled;
  // Collected before any command moves, so that the old positions can still be compared.
  eachrun(mainStack, [&](tqcSeqn* s) {
    if (ofclass(s, of) && !s->running) unsettled.push_back(s);
    return true;
  });
  // 4. The marks in order.
  for (int32_t m = 1; m <= table.count(); ++m) {
    const dbtabmark e = table.mark(m);
    seqpt place;
    place.app = of.app;
    place.cls = of.cls;
    place.group = e.group;
    place.method = e.method;
    place.offset = e.offset;
    if (e.flags & kMarkGoPoint) gopt = place, goptcmd = stkcmd;
    if (e.flags & (kMarkBreak | kMarkOneTime)) {
      seqpt b = place;
      b.onetime = (e.flags & kMarkOneTime) ? 1 : 0;
      b.disabled = (e.flags & kMarkDisabled) ? 1 : 0;
      brkpts.push_back(b);
    }
    const int32_t k = e.flags & kMarkStackMask;
    if (k == 0) continue;
    seqpt& was = table.head().stack[k - 1];
    // Commands at the old place follow the mark. With a 12-byte line put in above, a command at 30
    // whose mark is now at 42 moves to 42. Taking it off the list matters: a later mark whose old
    // place was 42 would otherwise move it a second time.
    for (auto it = unsettled.begin(); it != unsettled.end();) {
      tqcSeqn* s = *it;
      if (!same(pointof(s), was)) {
        ++it;
        continue;
      }
      moverun(s, place);
      it = unsettled.erase(it);
    }
    // The head now gives the place the commands moved to, so the same table can be set again and
    // still find them.
    was.group = place.group;
    was.method = place.method;
    was.offset = place.offset;
  }
  // 5. A line that went took its run with it.
  if (!unsettled.empty() && mainStack) command(kDbgStop, 0, 0, 0, nullptr);
  // 6.
  curpt = table.head().current;
  // The pointer was stored in the table earlier and its command may have ended, so it is checked
  // before use.
  curcmd = table.head().curcmd && tqcSeqn::isvalid(table.head().curcmd) ? table.head().curcmd : nullptr;
  // The method shown moves to this class only while it showed this class
  // (another class's editor sending its table leaves it where it is).
  tqcSeqn* shown = table.head().shown;
  const bool stkvalid = stkcmd && tqcSeqn::isvalid(stkcmd) && onstackrun(mainStack, stkcmd);
  if (!stkvalid || ofclass(stkcmd, of)) {
    if (shown && tqcSeqn::isvalid(shown) && ofclass(shown, of) && onstackrun(mainStack, shown)) stkcmd = shown;
    else if (tqcSeqn* top = topmostof(mainStack, of)) stkcmd = top;
    else if (!stkvalid) stkcmd = nullptr;
  }
  recheck();
}

void qdebugger::moverun(tqcSeqn* s, const seqpt& place) {
  // Both positions are read before the lines are loaded again, since they tell whether a line had
  // already run before the next one.
  const int32_t was = s->nextpos;
  const bool between = s->curpos > 0 && s->curpos < was;
  s->owner = place.group;
  s->method = place.method;
  // The lines as the class holds them now.
  s->clrssq();
  s->setssq();
  s->nextpos = place.offset;
  s->setrstk();
  if (s->rec) {
    s->lineno = lineatoffset(*s->rec, place.offset);
    // The line run before the next one, when it was the one before it.
    s->curpos = between && s->lineno > 1 ? tqcSeqn::lineposition(*s->rec, static_cast<short>(s->lineno - 1))
                                          : place.offset;
  } else {
    s->curpos = place.offset;
  }
}

void qdebugger::getdbtab(const seqpt* pt) {
  // Cleared first, so if no editor answers, the point stays empty and the edits in command that
  // need one do nothing.
  curpt = seqpt{};
  curcmd = nullptr;
  debuggerui().sendtable(pt);
}

// ===================================================================== variable breakpoints

int32_t qdebugger::getvbrkpt(const fldfnxn& ref, vbrkpttype& out) {
  // Gives a number from 1 and a copy of the entry, or 0 and an empty entry. Changes to the copy
  // have no effect until it is written back.
  for (size_t i = 0; i < vbrkpts.size(); ++i)
    if (vbrkpts[i].ref.equal(ref, 0)) {
      out = vbrkpts[i];
      return static_cast<int32_t>(i + 1);
    }
  out = vbrkpttype{};
  return 0;
}

void qdebugger::clearvbrk(int32_t n) {
  // Number 0 clears the whole table; numbers outside it are ignored.
  if (n == 0) vbrkpts.clear();
  else if (n >= 1 && n <= vbrkcnt()) vbrkpts.erase(vbrkpts.begin() + (n - 1));
  recheck();
}

// Drops an entry whose field no longer exists or that has no option left, and otherwise clears
// values belonging to options that are off, so an option turned on again starts fresh. Number 0
// checks them all. Since an entry can vanish, callers that go through the table start at its end.
void qdebugger::checkvbrk(int32_t n) {
  if (n == 0) {
    for (int32_t k = vbrkcnt(); k >= 1; --k) checkvbrk(k);
    return;
  }
  if (n < 1 || n > vbrkcnt()) return;
  vbrkpttype& e = vbrkpts[n - 1];
  fldfnxn ref(e.ref);
  if (!tqclientsvc::isvalid(ref) || !e.hasoptions()) {
    clearvbrk(n);
    return;
  }
  if (!e.onchange && !e.onnext) e.hasold = 0;
  if (!e.range) e.hasmin = e.hasmax = 0;
}

bool qdebugger::nextvbrk(int16_t& pos, fldfnxn& ref) {
  // Start with pos 0 and call until it returns false; pos is then 0 again. Entries must not be
  // removed in between, as pos is a plain number.
  ++pos;
  if (pos > vbrkcnt()) {
    pos = 0;
    return false;
  }
  ref = vbrkpts[pos - 1].ref;
  return true;
}

void qdebugger::getvhanstr(const fldval& v, uchar has, short max, strxxx& out) {
  out.clear();
  if (!has) return;
  // A copy is turned into text, so the stored value is left as it is; a value that was never
  // recorded gives empty text.
  fldval c(v);
  uchar cut = 0;
  c.fvaltext(max, out, cut, nullptr);
}

// Changes a copy of the field's entry and writes it back at the end, so the returns inside the
// switch leave the table as it was. Actions 101 to 108 set or clear an option outright, while 3461
// to 3466 mostly toggle one.
void qdebugger::selfldmenu(int32_t action, const std::vector<uchar>* calc, const fldfnxn& ref) {
  vbrkpttype e;
  const int32_t h = getvbrkpt(ref, e);
  e.ref = ref;
  finfotype info;
  fldfnxn r(ref);
  tqclientsvc::getfinfo(r, info, nullptr, 0);
  // Breaks on change need values that can be compared; those actions return without effect for a
  // type that cannot be.
  const bool comparable = info.cancompare();
  bool opencalc = false;
  str255 name;
  dmcGetname(r, 0, name);
  const auto traceval = [&](int32_t message, const fldval& v, uchar has) {
    str255 text;
    getvhanstr(v, has, 200, text);
    addtracefnxn(s255(withinserts(message, {std::string(name.view())})), text, ref);
  };
  switch (action) {
    // An option that is already on is left alone, so its stored value survives. Turning it on
    // clears hasold, and the next check stores a new value to compare with.
    case 101: if (!comparable) return; if (!e.onchange) { e.onchange = 1; e.onnext = 0; e.hasold = 0; } break;
    case 102: if (!comparable) return; e.onchange = e.onnext = 0; break;
    case 103: if (!e.calc) { e.calc = 1; e.armed = 0; } break;
    case 104: e.calc = e.armed = 0; break;
    case 105: if (!e.range) { e.range = 1; e.hasmin = e.hasmax = 0; } break;
    case 106: e.range = 0; e.hasmin = e.hasmax = 0; break;
    case 107: e.watched = 1; break;
    case 108: e.watched = 0; break;
    case 109: case 112: {
      fldval v;
      dmcGetfval(r, fftAnyChar, 0, v);
      traceval(20057, v, 1);
      if (action == 112 && e.range) {
        traceval(20058, e.min, e.hasmin);
        traceval(20059, e.max, e.hasmax);
      }
      break;
    }
    case 110: case 3469: if (e.range) traceval(20058, e.min, e.hasmin); break;
    case 111: case 3470: if (e.range) traceval(20059, e.max, e.hasmax); break;
    case 113: case 114: debuggerui().valuewindow(ref, action); break;
    case 198: e.hasold = 0; break;
    // A new calculation starts unarmed, so its result has to be zero once before it can stop the
    // run.
    case 199: e.calctokens = calc ? *calc : std::vector<uchar>{}; e.armed = 0; break;
    case 3461: if (!comparable) return; e.onchange = !e.onchange; e.onnext = 0; e.hasold = 0; break;
    case 3462: if (!comparable) return; e.onnext = !e.onnext; e.onchange = 0; e.hasold = 0; break;
    case 3463:
      // Read before the toggle: the dialog is wanted when the calculation is being turned on and
      // there is none yet.
      opencalc = !e.calc && e.calctokens.empty();
      e.calc = !e.calc;
      e.armed = 0;
      break;
    case 3464: e.calc = 1; e.armed = 0; opencalc = true; break;
    case 3465: e.range = !e.range; e.hasmin = e.hasmax = 0; break;
    case 3466:
      e.watched = !e.watched;
      debuggerui().watch(ref, e.watched);
      break;
    case 3468: e.hasmin = e.hasmax = 0; break;
    default: return;
  }
  // An existing entry is written back and may be dropped by checkvbrk if its last option went. A
  // new one is added only if it has an option or a calculation and the table has room.
  if (h) {
    vbrkpts[h - 1] = e;
    checkvbrk(h);
    debuggerui().broadcast(kDbgMsgVbreak, reinterpret_cast<intptr_t>(&ref), action);
  } else if ((e.hasoptions() || !e.calctokens.empty()) && vbrkcnt() < kMaxVbreaks) {
    vbrkpts.push_back(e);
    checkvbrk(vbrkcnt());
    debuggerui().broadcast(kDbgMsgVbreak, reinterpret_cast<intptr_t>(&ref), action);
  }
  recheck();
  // Opened last, when the entry is in the table and the flags are up to date.
  if (opencalc) debuggerui().setcalcdialog(ref);
}

// ===================================================================== the trace log

void qdebugger::getptstr(const seqpt& pt, short kind, strxxx& out, strxxx* line, uchar linenumber, uchar tab) {
  out.clear();
  if (line) line->clear();
  // A point whose library is closed or whose class is gone gives empty text.
  if (!openlibs::isopen(pt.app) || !libraries().holdsclass(pt.app, pt.cls)) return;
  const classref ref{pt.app, pt.cls};
  str255 cls;
  if (libsettings().internalname(pt.app).empty())
    instfmt::getclassname(ref, cls);
  else
    classrefs().fullname(ref, cls);
  std::string text(cls.view());
  instfmt view(ref);
  // Builds class, group and method parted by slashes. Class "Foo", group 2 and method "bar" at the
  // third line give "Foo/2/bar+2": the line number shown counts from 0. Group 0 is left out, and a
  // method without a name is shown by its number.
  if (pt.group > 0) text += "/" + std::to_string(pt.group);
  str255 name;
  if (pt.method >= 0) view.getseqnname(pt.group, pt.method, name);
  text += "/";
  text += name.empty() ? std::to_string(pt.method) : std::string(name.view());
  std::string linetext;
  if (kind == 1 && pt.offset > 0) {
    seqnrec1 rec;
    if (view.getseqnrec1(pt.group, pt.method, rec) && pt.offset < rec.getsize()) {
      str255 l;
      locptype loc(nullptr, ref);
      sqctype(hptr{rec.lines().han, pt.offset}).getsqstr(ref, loc, l);
      linetext = std::string(l.view());
      if (linenumber) text += "+" + std::to_string(lineatoffset(rec, pt.offset) - 1);
    }
  }
  // The line's text goes to its own string if the caller gave one, otherwise it follows the name
  // after a tab or two spaces.
  if (line) line->assign(s255(linetext));
  else if (!linetext.empty()) text += (tab ? "\t" : "  ") + linetext;
  out.assign(s255(text));
}

void qdebugger::addtracecmd(tqcSeqn* cmd) {
  if (!isdebugger || cmd == nullptr || libprivate(cmd->cref.app)) return;
  // Wanted while tracing or stepping into; a step over or out does not log these lines.
  if (!istrace && !(isstep && stepcmd == nullcmd())) return;
  if (!cmd->linesready && cmd->setssq() != 0) return;
  seqpt at = pointof(cmd);
  // Logs the line being run, so the position is curpos and not the next one that pointof gives.
  at.offset = cmd->curpos;
  addtracept(at, nullptr, 0);
  selchanged(at, cmd, 0, 0);
}

void qdebugger::addtracept(const seqpt& pt, const strxxx* text, uchar diagnostic) {
  // A point without a library or a line gives no row.
  if (!pt.app || pt.offset <= 0) return;
  str255 name, line;
  getptstr(pt, 1, name, &line, 1, 0);
  traceline row;
  row.first = std::string(name.view());
  row.second = std::string(text ? text->view() : line.view());
  sStripTabs(row.first);
  sStripTabs(row.second);
  row.point = pt;
  row.haspoint = 1;
  row.diagnostic = diagnostic;
  traceAddRow(row);
}

void sStripTabs(std::string& text) { std::replace(text.begin(), text.end(), '\t', ' '); }

namespace {
std::string blanktabs(const strxxx* s) {
  std::string t = s ? std::string(s->view()) : std::string();
  sStripTabs(t);
  return t;
}
}  // namespace

void qdebugger::addtracestr(const strxxx* first, const strxxx* second, uchar diagnostic, uchar file) {
  // While istracelist is off nothing is recorded, and the error file is not written either.
  if (!istracelist.load(std::memory_order_relaxed)) return;
  if (file) gAppendInternalErrorFile(first ? std::string(first->view()) : std::string(),
                                     second ? std::string(second->view()) : std::string());
  traceline row;
  row.first = blanktabs(first);
  row.second = blanktabs(second);
  row.diagnostic = diagnostic;
  traceAddRow(row);
}

void qdebugger::addtracefmtref(const strxxx& first, const strxxx& second, const classref& cls) {
  traceline row;
  row.first = std::string(first.view());
  row.second = std::string(second.view());
  row.cls = cls;
  traceAddRow(row);
}

void gClearTraceLog(uchar on) {
  if (!on) return;
  traceClear();
  if (idetools().tracewindowopen()) idetools().tracewindowrenew();
}

void qdebugger::addtracefnxn(const strxxx& first, const strxxx& second, const fldfnxn& ref) {
  traceline row;
  row.first = std::string(first.view());
  row.second = std::string(second.view());
  row.ref = ref;
  row.hasref = 1;
  traceAddRow(row);
}

// ===================================================================== options

uchar qdebugger::testgnum(int32_t number) {
  switch (number) {
    case kGnumTraceAlways: return dbopts.traceAlways;
    case kGnumNoErrors: return dbopts.noErrors;
    case kGnumNoCommands: return dbopts.noCommands;
    case kGnumNoStopKey: return dbopts.noStopKey;
    case kGnumEditorOpt: return dbopts.editorOpt;
    case kGnumReadOnly: return dbopts.readOnly;
    case kGnumNextEvent: return dbnextev;
    default: return 0;
  }
}

int16_t qdebugger::dognum(tqappfile* lib, int32_t number) {
  switch (number) {
    case kGnumTraceAlways:
      dbopts.traceAlways = !dbopts.traceAlways;
      // In a run the option takes effect at once; in design mode buildmd(0) takes it up when the
      // run goes on.
      if (!gDesignMode) istrace = dbopts.traceAlways;
      break;
    case kGnumNewEditor: case kGnumTraceLog:
      debuggerui().windowcommand(number);
      break;
    case kGnumNoErrors: case kGnumNoCommands: case kGnumNoStopKey:
      // The three numbers are consecutive and in the order of flag(): 1903 gives 1, noErrors, and
      // 1905 gives 3, noStopKey. A change to either order has to be made in both.
      dbopts.flag(number - kGnumNoErrors + 1) ^= 1;
      break;
    case kGnumEditorOpt:
      dbopts.editorOpt = !dbopts.editorOpt;
      // Read-only needs the editor option: turning that off clears readOnly, and turning readOnly
      // on sets it.
      if (!dbopts.editorOpt) dbopts.readOnly = 0;
      break;
    case kGnumReadOnly:
      dbopts.readOnly = !dbopts.readOnly;
      if (dbopts.readOnly) dbopts.editorOpt = 1;
      break;
    case kGnumSaveOpts:
      if (!lib) lib = firstlib();
      // The only case with a result of its own; without an open library there is nothing to save
      // to and the answer is 0.
      return lib ? savedbopts(lib) : 0;
    case kGnumLoadOpts:
      if (!lib) lib = firstlib();
      if (lib) loaddbopts(lib);
      break;
    case kGnumNextEvent:
      dbnextev = !dbnextev;
      break;
    case kGnumVarList:
    default:
      break;
  }
  recheck();
  return 0;
}

// The stored options: the block of the system table class "#DEBUG"
// holds a flag byte (3; bit 0x40 the other byte order), the data offset
// (16-bit at 6) and length (32-bit at 8), then the six option bytes and
// the most trace lines. The library keeps the class (systables()).
namespace {
constexpr const char* kDebugClass = "#DEBUG";
constexpr uchar kDebugFlag = 3, kOtherOrder = 0x40;
// The data are six option bytes and four for the trace length, so a saved block has 24 + 10 = 34
// bytes. Data of length 12 are read for their six option bytes only.
constexpr int32_t kDebugDataOffset = 24, kDebugDataLength = 10, kOldDebugLength = 12;
}  // namespace

int16_t qdebugger::savedbopts(tqappfile* lib) {
  // A library held only in memory keeps no options, and that is no error.
  if (!liblist().infile(lib)) return 0;
  // Zeroed first, so bytes that are not set are stored as 0. Numbers are copied in this machine's
  // byte order, and the flag byte is written without 0x40.
  uchar p[kDebugDataOffset + kDebugDataLength] = {};
  p[0] = kDebugFlag;
  const uint16_t off = kDebugDataOffset;
  const uint32_t len = kDebugDataLength;
  std::memcpy(p + 6, &off, 2);
  std::memcpy(p + 8, &len, 4);
  for (int i = 0; i < 6; ++i) p[kDebugDataOffset + i] = dbopts.flag(i);
  std::memcpy(p + kDebugDataOffset + 6, &dbopts.maxTrace, 4);
  const str255 name(kDebugClass, kCsetNative);
  return systables().putblock(lib, name, p, kDebugDataOffset + kDebugDataLength);
}

void qdebugger::loaddbopts(tqappfile* lib) {
  // Starts from the defaults, and dbopts is replaced at the end in any case: with a missing or
  // unusable block the defaults take effect rather than the options held before.
  dbopttype loaded;
  loaded.clear();
  std::vector<uchar> data;
  const str255 name(kDebugClass, kCsetNative);
  // At least 24 bytes are needed, so the offset and length fields can be read without a further
  // test.
  if (systables().getblock(lib, name, data) == 0 && data.size() >= static_cast<size_t>(kDebugDataOffset)) {
    const uchar* p = data.data();
    uint16_t off = 0;
    uint32_t len = 0;
    std::memcpy(&off, p + 6, 2);
    std::memcpy(&len, p + 8, 4);
    const bool swap = (p[0] & kOtherOrder) != 0;
    // An offset of 24 stored in the other order is read as 0x1800 and swapped back to 0x0018. The
    // option bytes need no swap, but the trace length does.
    if (swap) {
      off = static_cast<uint16_t>((off >> 8) | (off << 8));
      len = __builtin_bswap32(len);
    }
    // Added in 64 bits, so a huge length cannot wrap round and pass the test; data reaching past
    // the block are not read.
    if (off + static_cast<int64_t>(len) <= static_cast<int64_t>(data.size())) {
      const uchar* d = p + off;
      if (len == kOldDebugLength) {
        for (int i = 0; i < 6; ++i) loaded.flag(i) = d[i];
      } else if (len <= static_cast<uint32_t>(kDebugDataLength)) {
        // Shorter data fill as many options as they have, and the others keep their defaults. The
        // trace length is taken only when all 10 bytes are there.
        for (uint32_t i = 0; i < len && i < 6; ++i) loaded.flag(static_cast<int>(i)) = d[i];
        if (len == static_cast<uint32_t>(kDebugDataLength)) {
          int32_t most = 0;
          std::memcpy(&most, d + 6, 4);
          loaded.maxTrace = swap ? static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(most))) : most;
        }
      }
    }
  }
  dbopts = loaded;
}
