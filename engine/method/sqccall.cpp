// Calls, Do-method and the quit commands. A call never runs the callee
// inside the caller's line: it builds a method run for the callee, gives it
// its parameters and the place for its return value, and pushes it above
// the caller on the same stack. The caller's run loop sees that it is no
// longer on top and stops; the stack runs the callee to its end and then
// resumes the caller after the call line.

#include <algorithm>
#include <string>
#include <vector>

#include "core/data/parmitems.h"
#include "core/iface/dmvars.h"
#include "core/iface/errordepth.h"
#include "core/iface/gmvars.h"
#include "core/iface/instview.h"
#include "core/iface/locptype.h"
#include "core/iface/openlibs.h"
#include "core/iface/tqtrans.h"
#include "core/text/machine.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/dmcparms.h"
#include "engine/appinstsvc.h"
#include "engine/calc/calcpair.h"
#include "engine/calc/calcprog.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/tokens.h"
#include "engine/debugger.h"
#include "engine/libsetsvc.h"
#include "engine/livelevels.h"
#include "engine/method/decodedseqn.h"
#include "engine/method/dispatch.h"
#include "engine/method/fastseqn.h"
#include "engine/method/gnum.h"
#include "engine/method/handlers.h"
#include "engine/method/instfmt.h"
#include "engine/method/libshell.h"
#include "engine/method/linerefs.h"
#include "engine/method/seqlog.h"
#include "engine/method/sqcnums.h"
#include "engine/method/sqctype.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "engine/tstack.h"
#include "platform/errors.h"
#include "platform/userbreak.h"

namespace {

enum : int16_t {
  kErrBadCall = 8113,
  kErrCallByRef = 25153,
  kErrNoDoMethod = 25156,
  kErrCannotResolve = 25207,  // the notation layer's: a name of the path is nothing there
  kErrNoDoObject = 25157,
  kErrDoNotNotation = 25158,
  kErrAsyncTarget = 25272,
  kErrNoListener = 25273,
  kErrAsyncIdZero = 25278,
  kErrAsyncRefused = 25274,
};

// Do-method prefixes: a notation method of the running instance, of its
// current window, of its task, or of the field that owns the method.
enum : short {
  kPrefixInstance = 77,  // 'M'
  kPrefixWindow = 66,    // 'B'
  kPrefixTask = 79,      // 'O'
  kPrefixField = 89,     // 'Y'
  // The containers of the running method that name the same objects: its
  // window and its instance.
  kPrefixCwind = 23,
  kPrefixCinst = 28,
};

tqcSstack* stackof(tqcSstack* stack, tqcSeqn* s) {
  if (stack != nullptr) return stack;
  return s != nullptr ? s->getStack() : nullptr;
}

// Pushes a callee built for the line: parameters from item 2 of the list,
// the line's field operand as its return destination.
// scope is the caller's run loop's when the line is the one the loop runs
// now, with what the rows were when the line began (see markline); keeping
// is the line when it keeps what it reads (see sqctype::keeping). Inline:
// a call line runs little else.
[[gnu::always_inline]] inline int16_t pushcallee(tqcSeqn* callee, sqctype& line, sqctype2* keeping,
                                                 const locptype& loc, tqcSstack* stack, uchar* parms,
                                                 int32_t parmlen, uchar byref, placescope* scope,
                                                 const placescope::rowsmark& before) {
  // Every level holds its run and variables until it ends: a method that
  // calls itself for ever stops with the memory error here, long before it
  // has taken all the memory there is.
  callee->calldepth = loc.seqn != nullptr ? loc.seqn->calldepth + 1 : 1;
  if (callee->calldepth > tqcSeqn::kMaxCallDepth) [[unlikely]] {
    delete callee;
    return kErrNoMemory;
  }
  if (parms != nullptr && parmlen > 0) {
    // The parameters are the callee's local variables: its lines and their
    // definitions are set up first.
    if (!callee->linesready) callee->setssq();
    // The calling run keeps where its variables that the parameters read
    // were found, and where the callee's own were.
    tqcSeqn* caller = loc.seqn;
    const int16_t err =
        caller != nullptr
            ? callee->setparameters(&loc, 2, parms, parmlen, caller->callplaces.sources(), tqcSeqn::kCallSources,
                                    caller->callplaces.target(),
                                    keeping ? keeping->keptparmplannow(parms) : line.keptparmplan(parms))
            : callee->setparameters(&loc, 2, parms, parmlen);
    if (err) {
      delete callee;
      return err;
    }
  }
  // Read straight into the new run's return destination, which is empty.
  int32_t fn = 0;
  int16_t xn = 0;
  if (keeping && keeping->keptfield(fn, xn)) callee->retdest.set(loc, fn, xn);
  else line.sqfd(loc, callee->retdest);
  callee->retbyref = byref;
  stack->pushcallee(callee);
  // From the line its run loop runs now, the callee runs at once, and the
  // caller goes on from its next line without going back to the stack.
  // What the caller's lines found of their variables stays theirs when the
  // line and the callee have left the rows as they were.
  tqcSeqn* caller = loc.seqn;
  if (scope == nullptr || caller == nullptr) return 0;
  const int16_t r = stack->runcallee(caller, callee);
  if (r == 0) scope->carryover(before, loc);
  return r;
}

// The scope of the run loop running the line of run s (null when another
// line runs it), and what the rows are as the line begins, before any of
// it runs.
placescope* markline(tqcSeqn* s, placescope::rowsmark& before) {
  placescope* scope = s != nullptr ? placescope::take(s->lineplaces) : nullptr;
  if (scope != nullptr) before = scope->markrows();
  return scope;
}

// The current task, for the command-number commands a method asks for.
superinst* currenttask() {
  superinst* t = threadGMvars::current().curtask;
  return islivelevel(t) && appinsts().asinst(t) != nullptr ? t : nullptr;
}

// A call of built-in command number n: the command-number command runs it
// once the calling method has given way (a method queues it behind a block,
// so that it goes on after the command's windows have gone). A number that
// is not available now is not run.
int16_t builtincommand(tqcSeqn* s, tqcSstack* stack, int32_t n) {
  if (!onmainstack(stack)) return kErrNotMainStack;
  if (!gnumavailable(n)) return 0;
  auto* cmd = new tqcGnum(n, currenttask());
  if (s != nullptr) return s->pushblock(cmd, 0);
  if (gstack != nullptr) {
    gstack->push(cmd);
  } else {
    delete cmd;
  }
  return 0;
}

// The object a Do-method prefix names for the running method s: its whole
// instance (M), the instance's task (O), the instance for the method's field
// (Y, only in a field method), or the window the instance shows now (B).
// Null when there is none.
superinst* donotationobject(short prefix, const tqcSeqn* s) {
  superinst* inst = islivelevel(s->inst) ? s->inst : nullptr;
  if (inst == nullptr) return nullptr;
  instanceservice& levels = instances();
  appinst* const top = levels.whole(inst);
  superinst* whole = top != nullptr ? levels.level(top) : inst;
  switch (prefix) {
    case kPrefixInstance:
    case kPrefixCinst:
      return whole;
    case kPrefixTask: {
      superinst* task = levels.task(whole);
      return task != nullptr ? levels.top(task) : nullptr;
    }
    case kPrefixField:
      return s->fldno > 0 ? whole : nullptr;
    case kPrefixWindow:
    case kPrefixCwind:
      return top != nullptr ? levels.level(appinsts().shownwindow(top)) : nullptr;
    default:
      return nullptr;
  }
}

// Set while a quit request closes the libraries; with a quit command queued
// on the main stack, a second request is being handled.
bool sQuitClosing = false;

bool quitpending() {
  return sQuitClosing || mainStack->containsGnum(kGnumQuit) || mainStack->containsGnum(kGnumForcedQuit);
}

}  // namespace

namespace {

// The text of a do line's target as a calculation: the target's notation
// with the line's parameters (the list after its first item) in brackets.
bool notationcall(const locptype& loc, const strxxx& target, const uchar* parms, int32_t parmlen, std::string& out) {
  out.assign(target.view());
  const short count = parms != nullptr ? getparmlistcount(parms, parmlen) : 0;
  // A do line calls its target, also without parameters: the text without
  // parentheses would only read it.
  out += '(';
  for (short n = 2; n <= count; ++n) {
    short kind = 0;
    int32_t off = 0, len = 0;
    if (!getparmlistitem(n, parms, parmlen, kind, off, len, 0)) return false;
    handle text;
    uchar cset = kCsetNative;
    if (len > 0 && ::untokcalc(loc, kind, parms + off, len, text, cset) != 0) return false;
    if (n > 2) out += ',';
    out.append(reinterpret_cast<const char*>(text.data()), static_cast<size_t>(text.used()));
    text.alloc(0);
  }
  out += ')';
  return true;
}

// A call that finds no method: the error's text names the method the line
// asks for (its target as written, up to its parameters).
// The error code with its text followed by the name (native characters).
int16_t nomethodnamed(int16_t code, const strxxx& name) {
  str255 text;
  rstr(code, text);
  if (!name.empty()) {
    text.concat(": ", kCsetNative);
    text.concat(name);
  }
  threadGMvars::current().seterror(code, text);
  return code;
}

int16_t nomethodtocall(sqctype& line, const locptype& loc) {
  constexpr int16_t code = kErrBadCall;
  str255 name;
  handle written;
  uchar cset = kCsetNative;
  if (line.untoksqs(0, loc, 1, written, cset, 0, nullptr) == 0 && written.used() > 0) {
    std::string target(reinterpret_cast<const char*>(written.data()), static_cast<size_t>(written.used()));
    if (const size_t open = target.find('('); open != std::string::npos) target.resize(open);
    while (!target.empty() && (target.back() == ' ' || target.back() == '\0')) target.pop_back();
    name.set(reinterpret_cast<const uchar*>(target.data()), static_cast<short>(std::min<size_t>(target.size(), 200)),
             cset);
    name.convcset(kCsetNative);
  }
  written.alloc(0);
  return nomethodnamed(code, name);
}

// A do line whose target is the notation of an item other than the
// running instance and its objects (a list, a variable's object): the call
// runs as it runs in a calculation, and its result goes to the line's
// field operand. kErrNoDoMethod when the text is no such call.
int16_t donotationcall(sqctype& line, const locptype& loc, const strxxx& target, const uchar* parms,
                       int32_t parmlen) {
  std::string call;
  if (!notationcall(loc, target, parms, parmlen, call)) return nomethodnamed(kErrNoDoMethod, target);
  handle tokens;
  int32_t errstart = 0, errend = 0;
  if (tokcalc(loc, kTokCalc, kCsetNative, reinterpret_cast<const uchar*>(call.data()), static_cast<int32_t>(call.size()),
              tokens, errstart, errend) != 0)
    return nomethodnamed(kErrNoDoMethod, target);
  fldval result;
  // A calculation goes on past a method its item does not have; a do line
  // that calls it did not do what it was told. A path that failed inside a
  // method the call ran (a window's construct method) is that method's, and
  // stays the thread's error as after any calculation that ran the method;
  // a call that set no error leaves the one from before.
  threadGMvars& gm = threadGMvars::current();
  const int32_t before = gm.errcode;
  const int16_t depth = gm.customcnt;
  gm.errcode = 0;
  const int16_t err = evalcalc(transof(&loc), loc, kTokCalc, tokens.data(), tokens.used(), static_cast<ffttype>(127),
                               0, result);
  tokens.alloc(0);
  const bool unresolved = gm.errcode == kErrCannotResolve && errordepth() == depth;
  if (gm.errcode == 0) gm.errcode = before;
  if (err) return err;
  if (unresolved) return nomethodnamed(kErrNoDoMethod, target);
  fldfnxn dest;
  line.sqfd(loc, dest);
  if (!dest.isempty1()) dmcPutfvalSetref(dest, result);
  return 0;
}

}  // namespace

bool onmainstack(const tqcSstack* stack) {
  return stack != nullptr && stack == static_cast<const tqcSstack*>(mainStack);
}

[[gnu::hot]] SQC_HANDLER(sqcCall) {
  tqcSeqn* s = loc.seqn;
  placescope::rowsmark before;
  placescope* scope = markline(s, before);
  tqcSstack* st = stackof(stack, s);
  const uint16_t op = line.getsqc();
  classref context;
  loc.getfref(context);
  classref target;
  short method = 0;
  uchar* parms = nullptr;
  int32_t parmlen = 0;
  hptrlock lock;
  // A line that runs again and again keeps its target once read.
  sqctype2* keeping = line.keeping();
  if (const sqctype::callnumber* known = keeping ? keeping->keptcallnow() : nullptr) {
    keptcalltarget(*known, context, target, method, parms, parmlen);
  } else {
    const int16_t r = line.getcallfrefline(context, loc, target, method, parms, parmlen, lock);
    if (r == 1) return 0;
    if (r != 0) return refusalerror(r);
  }

  const bool noclass = target.app == nullptr || target.cls == 0;
  if (op == kSqcCallref && (method > 10999 || noclass)) return kErrCallByRef;
  if (op == kSqcAsyncCall) {
    if (method > 10999 || noclass) return kErrAsyncTarget;
    // Only stateless web-service methods of remote task classes run so.
    instfmt view(target);
    if (view.gettype() != kClassTypeRemoteTask || view.getWebServiceMethodType(0, method, true) != 1)
      return kErrAsyncTarget;
    if (!onmainstack(st)) return kErrNotMainStack;
    if (!asyncmethods().available()) return kErrNoListener;
    int16_t err = 0;
    tqcAsyncMethod* cmd = asyncmethods().make(loc, target, method, parms, parmlen, err);
    if (err != 0 || cmd == nullptr) {
      delete cmd;
      return err != 0 ? err : static_cast<int16_t>(kErrAsyncRefused);
    }
    const int32_t id = cmd->id;
    if (!tqcTstack::threadedPush(cmd, 1, 0)) {
      delete cmd;
      return kErrAsyncRefused;
    }
    // The call's identifier goes to the line's field operand.
    fldfnxn out;
    line.sqfd(loc, out);
    if (out.fn != 0) {
      fldval v;
      v.setlong(id);
      dmcPutfval(out, v);
    }
    return 0;
  }
  if (method < 0) return nomethodtocall(line, loc);
  if (method >= kFirstCommandNumber) return builtincommand(s, st, method - kFirstCommandNumber);
  if (noclass) return nomethodtocall(line, loc);
  if (st == nullptr) return kErrBadCall;

  // The callee runs in the caller's instance (a subwindow's instance would
  // be chosen for a class shown in a subwindow field; windows are not part
  // of this build).
  superinst* inst = s != nullptr ? s->inst : loc.inst;
  // The commonest callee, one that returns a value of its parameters at
  // once, called again from the line the loop runs now: no run is made.
  if (scope && keeping && op == kSqcCall && parms && parmlen > 0) {
    int32_t fn = 0;
    int16_t xn = 0;
    dmcparmplan* plan = keeping->keptfield(fn, xn) && fn != 0 ? keeping->keptparmplannow(parms) : nullptr;
    if (plan && plan->list == parms && plan->length == parmlen && plan->first == 2) {
      fldfnxn dest;
      dest.set(loc, fn, xn);
      if (tqcSeqn::runbare(st, s, inst, target, method, plan, dest)) {
        scope->carryover(before, loc);
        return 0;
      }
    }
  }
  auto* callee = tqcSeqn::make(st, inst, target, 0, 0, method);
  return pushcallee(callee, line, keeping, loc, st, parms, parmlen, op == kSqcCallref ? 1 : 0, scope, before);
}

SQC_HANDLER(sqcDomethod) {
  tqcSeqn* s = loc.seqn;
  if (s == nullptr) return 0;
  placescope::rowsmark before;
  placescope* scope = markline(s, before);
  tqcSstack* st = stackof(stack, s);
  short prefix = 0;
  short number = 0;
  fldval name;
  uchar* parms = nullptr;
  int32_t parmlen = 0;
  hptrlock lock;
  if (const int16_t err = line.getDoMethod(1, loc, prefix, number, name, parms, parmlen, lock)) return err;
  str255 text;
  if (number == 0) name.getchar(text, 0);

  if (prefix == 0) {
    instfmt cls(s->cref);
    short group = s->owner;
    short field = s->fldno;
    short found = -1;
    auto lookup = [&](short g) -> short {
      if (number != 0) return number >= 0 && number < cls.getscnt(g) && !cls.isseqnempty(g, number, 0) ? number : -1;
      return text.empty() ? static_cast<short>(-1) : cls.fastfindname(g, text);
    };
    found = lookup(group);
    if (found < 0 && s->fldno != 0) {
      found = lookup(0);
      if (found >= 0) {
        group = 0;
        field = 0;
      }
    }
    // Not a method of the class: the notation of another item, which runs
    // as the same text does in a calculation.
    if (found < 0 && number == 0 && text.view().find(static_cast<char>(sepch)) != std::string_view::npos)
      return donotationcall(line, loc, text, parms, parmlen);
    if (found < 0 || st == nullptr) return nomethodnamed(kErrNoDoMethod, text);
    auto* callee = new tqcSeqn(s->inst, s->cref, field, group, found);
    return pushcallee(callee, line, line.keeping(), loc, st, parms, parmlen, 1, scope, before);
  }

  if (number == 0 && (text.empty() || text[1] != '$')) return kErrDoNotNotation;
  // A path below the first item ($clib.$classes.W.$top.$assign, or an
  // object of the instance and its method) names no method of an instance:
  // it runs as the same text does in a calculation.
  if (number == 0 && text.view().find(static_cast<char>(sepch)) != std::string_view::npos) {
    str255 whole;
    tqitemref::getanumtext(prefix, whole);
    if (!whole.empty()) {
      whole.concat(static_cast<uchar>(sepch), kCsetNative);
      whole.concat(text);
      return donotationcall(line, loc, whole, parms, parmlen);
    }
  }
  superinst* object = donotationobject(prefix, s);
  if (object == nullptr) return kErrNoDoObject;
  const short field = prefix == kPrefixField ? s->fldno : static_cast<short>(0);
  // The list's first item is the target itself; the method gets the rest.
  std::vector<uchar> rest;
  parmlistafter(parms, parmlen, 1, rest);
  fldval result;
  appinstservice& levels = appinsts();
  bool handled = levels.levelsend(object, field, number == 0 ? &name : nullptr, number, &loc,
                                  rest.empty() ? nullptr : rest.data(), static_cast<int32_t>(rest.size()), &result);
  if (!handled && number != 0) {
    // The number of a built-in attribute the object does not answer ($add)
    // names a method of its own.
    str255 attname;
    tqitemref::getanumtext(number, attname);
    fldval byname;
    byname.setchar(attname, 0);
    handled = !attname.empty() && levels.levelsend(object, field, &byname, 0, &loc,
                                                   rest.empty() ? nullptr : rest.data(),
                                                   static_cast<int32_t>(rest.size()), &result);
  }
  if (!handled && number != 0) {
    // A built-in method of the object ($close of the window) runs as the
    // same text does in a calculation.
    str255 whole, method;
    tqitemref::getanumtext(prefix, whole);
    tqitemref::getanumtext(number, method);
    if (!whole.empty() && !method.empty()) {
      whole.concat(static_cast<uchar>(sepch), kCsetNative);
      whole.concat(method);
      return donotationcall(line, loc, whole, parms, parmlen);
    }
  }
  if (!handled) return nomethodnamed(kErrNoDoMethod, text);
  fldfnxn dest;
  line.sqfd(loc, dest);
  if (!dest.isempty1()) dmcPutfvalSetref(dest, result);
  return 0;
}

namespace {

// The commonest values a run's first line returns, two of the run's own
// numbers with an operator or one alone, once the line's program is made:
// worked out and stored into the number variable the run returns into (as
// the evaluation of the line would take it first). s is live and runs the line at loc with
// nothing run since it began, its return still waiting to be emptied.
// False, with nothing evaluated or stored, for anything else.
// In line where a run's start takes it (runfirstreturn), out of line for
// the return command.
[[gnu::always_inline]] inline bool ownreturnpair(tqtrans* trans, const locptype& loc, tqcSeqn* s,
                                                 calcplaces& places) {
  return runreturns::ownpairs && places.ownpair && !s->retdest.item &&
         evalownpair(trans, loc, s->retdest, 0, places, s->localgroup);
}
[[gnu::noinline]] bool returnpair(tqtrans* trans, const locptype& loc, tqcSeqn* s, calcplaces& places) {
  return ownreturnpair(trans, loc, s, places);
}

// A return whose value goes to the live run's result holder (a message's
// answer), compiled (kind, tokens, len and places as the line keeps them;
// places made here while it keeps none), when the number stage works it
// wholly from the run's own local variables (evalownvalue): worked out
// into the holder as the evaluation leaves it there. False, with nothing
// evaluated, for anything else.
bool ownholdervalue(sqctype& line, const locptype& loc, tqcSeqn* s, short kind, const uchar* tokens, int32_t len,
                    calcplaces* places) {
  if (!runreturns::ownpairs || kind != kTokCompiled || !tokens || len <= 0) return false;
  if (!places) places = line.places();
  if (!places) return false;
  if (loc.seqn != s || (loc.seqnum != 0 && loc.seqnum != s->seqnum()) || !s->running) return false;
  tqtrans* trans = transof(&loc);
  if (!trans) return false;
  threadDMvars::current().currloc = loc;
  return evalownvalue(trans, tokens, len, *places, s->localgroup, *s->resultholder);
}

// The first decoded line of run, when its lines are ready in the form they
// were decoded from and the line's value is kept compiled, with the tokens
// and places of that value; null otherwise. runfirstreturn asks it of a run
// just begun, runbare of one that ended and was kept for the next call.
[[gnu::hot]] sqctype2* compiledfirst(const tqcSeqn& run, uchar*& tokens, int32_t& len, calcplaces*& places) {
  tqFastseqn* form = run.decoded.get();
  if (!form || !run.linesready || run.rec != &form->getrec() || run.rec->getsize() <= 1) [[unlikely]]
    return nullptr;
  sqctype2* line = form->line(1);
  short kind = 0;
  if (!line || form->linelength(1) <= 0 || !line->keptcompiled(kind, tokens, len, places) ||
      kind != kTokCompiled || !tokens || len <= 0 || !places) [[unlikely]]
    return nullptr;
  return line;
}

}  // namespace

[[gnu::hot]] bool runfirstreturn(tqcSeqn& run, tqcSstack* stack) {
  // The run has just begun with its return waiting (exec1 found the first
  // decoded line at the first position a return sqcQuit runs, with no place
  // for the result and no return by reference); the loop would run that
  // line from the very bytes the decoded lines measured, with no line to log.
  if (!run.retpending || run.nextpos != 1 || (seqlog && seqlogwanted(false))) [[unlikely]]
    return false;
  uchar* tokens = nullptr;
  int32_t len = 0;
  calcplaces* places = nullptr;
  if (!compiledfirst(run, tokens, len, places)) [[unlikely]]
    return false;
  const int32_t length = run.decoded->linelength(1);
  // What sqcQuit asks of such a line before its first-line value.
  const locptype& loc = run.loc;
  if (loc.seqn != &run || (loc.seqnum != 0 && loc.seqnum != run.seqnum()) || !run.running) [[unlikely]]
    return false;
  // The location's transaction is the thread's (transof), read here with
  // the rest the loop sets as it begins a line; the value reads nothing
  // these change.
  threadDMvars& dm = threadDMvars::current();
  tqtrans* trans = dm.currtrans;
  if (!trans) [[unlikely]]
    return false;
  if (stack) stack->pendingError = 0;
  dm.currloc = loc;
  {
    calclocscope scope(&loc);
    if (!ownreturnpair(trans, loc, &run, *places)) return false;
  }
  // The line has run and the method ends: the run stands past it.
  run.retpending = 0;
  run.curpos = 1;
  run.nextpos = 1 + length;
  run.lineno = 2;
  return true;
}

[[gnu::hot]] runspares::spare* tqcSeqn::barespare(tqcSstack* stack, tqcSeqn* caller, superinst* inst, const classref& cls,
                                     short owner, short method, uchar*& tokens, int32_t& len, calcplaces*& places) {
  // Where the callee would run in the caller's place (tqcSstack::runcallee),
  // within the call depth, its method's task current and nothing pending.
  if (!barecalls || !runreturns::ownpairs || stack == nullptr || !stack->runsinplace(caller) ||
      stack->top() != caller || caller->calldepth >= kMaxCallDepth || !caller->canexec() ||
      (seqlog && seqlogwanted(false)) || (gDebugLines && stack == mainStack) || !dmcTransok() ||
      (altstack != nullptr && stack == gstack && altstack != stack))
    return nullptr;
  // The run would be of the caller's instance, or, with none, run for the
  // one below the caller that has one (as the run's task check finds it).
  superinst* task = inst != nullptr ? inst : caller->instbelow();
  if (!taskcurrent(task, cls.app)) return nullptr;
  // A run of the method ended on the stack with its lines as the class has
  // them now and its group kept (see make).
  runspares::spare* kept = stack->spares.find(method, owner, cls);
  if (!kept || !kept->group || !kept->current(methodchanges(), tqFastseqn::formsadded())) return nullptr;
  // Its first line returns a value of the method's own numbers (as exec1 and
  // runfirstreturn ask it).
  const tqcSeqn* ended = kept->memory;
  sqctype2* line = compiledfirst(*ended, tokens, len, places);
  if (!line || ended->decoded->damaged != 0 || ended->decoded->position(1) != 1 ||
      line->getsqc() != kSqcQuitMethod || sqcExecarr[sqcslot(kSqcQuitMethod)] != sqcQuit || !places->ownpair)
    return nullptr;
  return kept;
}

[[gnu::hot]] bool tqcSeqn::barefill(tqcSstack* stack, runspares::spare& kept, superinst* inst, const classref& cls,
                       tqcSeqn* caller, const locptype& from, dmcparmplan& plan, locptype& at) {
  // Whatever goes in, the group goes to a run renewed; work for the main
  // stack leaves design mode, as pushing the run would.
  kept.filled = true;
  if (stack == mainStack) gDesignMode = 0;
  // The callee's location as its run would have it, of no run.
  at = locptype{};
  at.app = cls.app;
  at.cls = cls.cls != 0 ? cls.cls + locptype::kClassBase : 0;
  at.inst = inst;
  at.flags = 1;
  return dmcSetbare(at, from, caller->callplaces.sources(), kCallSources, plan, kept.group);
}

bool tqcSeqn::runbare(tqcSstack* stack, tqcSeqn* caller, superinst* inst, const classref& cls, short method,
                      dmcparmplan* plan, fldfnxn& dest) {
  if (!plan->straight) return false;
  uchar* tokens = nullptr;
  int32_t len = 0;
  calcplaces* places = nullptr;
  runspares::spare* kept = barespare(stack, caller, inst, cls, 0, method, tokens, len, places);
  locptype at;
  if (!kept || !barefill(stack, *kept, inst, cls, caller, dest.loc, *plan, at)) return false;
  // The target names the caller, which barespare found running on top of
  // the stack: a local variable of the caller is stored in its own row.
  const bool callerstarget = dest.loc.seqn == caller && (dest.loc.seqnum == 0 || dest.loc.seqnum == caller->mSeqnum);
  if (!evalownpair(threadDMvars::current().currtrans, at, dest, 0, *places, kept->group,
                   callerstarget ? caller->localgroup : nullptr))
    return false;
  ++stack->barecallsmade;
  return true;
}

[[gnu::hot]] bool tqcSeqn::runbaremessage(tqcSstack* stack, superinst* inst, const classref& cls, short group, short method,
                             const valpasstype& parms, fldval& result) {
  // Sent by a line of the run the loop runs now, at its own location, with
  // a list the run of the method would take through its plan.
  tqcSeqn* const caller = stack != nullptr ? stack->looprun : nullptr;
  const locptype* from = parms.location;
  if (!caller || inst == nullptr || parms.parmlen <= 0 || !from || from->seqn != caller ||
      from->seqnum != caller->mSeqnum)
    return false;
  uchar* tokens = nullptr;
  int32_t len = 0;
  calcplaces* places = nullptr;
  runspares::spare* kept = barespare(stack, caller, inst, cls, group, method, tokens, len, places);
  if (!kept) return false;
  uchar* list = static_cast<uchar*>(parms.parms);
  dmcparmplan* plan = kept->memory->messageplanfor(list, parms.parmlen);
  locptype at;
  if (!plan || !plan->straight || plan->list != list || plan->length != parms.parmlen || plan->first != 1 ||
      !barefill(stack, *kept, inst, cls, caller, *from, *plan, at))
    return false;
  // As the run's loop leaves the answer before the run, then its return.
  result.setempty(fftAnyChar, 0);
  if (!evalownvalue(threadDMvars::current().currtrans, tokens, len, *places, kept->group, result)) return false;
  ++stack->barecallsmade;
  return true;
}

SQC_HANDLER(sqcQuit) {
  tqcSeqn* s = loc.seqn;
  tqcSstack* st = stackof(stack, s);
  const uint16_t op = line.getsqc();
  switch (op) {
    case kSqcQuitMethod:
    case kSqcSetReturnValue: {
      if (s == nullptr) return 0;
      bool hasvalue = op == kSqcSetReturnValue;
      short kind = 0;
      uchar* tokens = nullptr;
      int32_t len = 0;
      hptrlock lock;
      calcplaces* keptplaces = nullptr;
      if (!hasvalue) {
        // Asked in the form the value is evaluated in, so that a line that
        // keeps its main parameter compiled keeps the compiled one; the
        // value is evaluated from what this read.
        sqctype2* keeping = line.keeping();
        if (!keeping || !keeping->keptcompiled(kind, tokens, len, keptplaces)) line.sqs(0, kind, tokens, len, lock, 1);
        hasvalue = len > 0;
      }
      if (s->retpending) {
        // The run's first line, with nothing run since it began: a value
        // worked out from its own local variables alone, stored at once
        // into a number variable, leaves the variable as emptying it first
        // would. Anything else empties it first.
        calcplaces* places = !hasvalue || kind != kTokCompiled || !tokens || len <= 0 ? nullptr
                             : keptplaces                                               ? keptplaces
                                                                                        : line.places();
        tqtrans* trans = places ? transof(&loc) : nullptr;
        s->retpending = 0;
        if (trans && s->resultholder == nullptr && !s->retbyref) {
          threadDMvars::current().currloc = loc;
          // The run is this line's own, live while its line runs.
          const bool self = loc.seqn == s && (loc.seqnum == 0 || loc.seqnum == s->seqnum()) && s->running;
          if (self && returnpair(trans, loc, s, *places)) return op == kSqcQuitMethod ? kSeqnEnded : 0;
          if (evalplacedlocalnumber(trans, loc, s->retdest, tokens, len, 0, *places, self, s->localgroup))
            return op == kSqcQuitMethod ? kSeqnEnded : 0;
        }
        s->clearreturn();
      }
      int16_t err = 0;
      if (hasvalue) {
        if (s->resultholder != nullptr) {
          if (!ownholdervalue(line, loc, s, kind, tokens, len, keptplaces)) err = line.evalsqs(0, loc, *s->resultholder);
          if (!s->retdest.isempty1()) {
            if (s->retbyref) dmcPutfvalSetref(s->retdest, *s->resultholder);
            else dmcPutfval(s->retdest, *s->resultholder);
          }
        } else if (!s->retdest.isempty1()) {
          if (op == kSqcQuitMethod)
            err = line.evalsqs(0, loc, s->retdest, s->retbyref, kind, tokens, len);
          else
            err = line.evalsqs(0, loc, s->retdest, s->retbyref);
        }
      }
      // A value that could not be worked out fails the line as it fails a
      // calculation into a variable: the library decides whether calculation
      // errors stop the method, and without an open library they always do.
      if (err != 0 && (!openlibs::isopen(loc.app) || libsettings().calcerrors(loc.app))) return err;
      if (op != kSqcQuitMethod) return 0;
      // A method the value called that failed leaves its error pending, which
      // a line that goes on takes after it; the method ends here instead, so
      // the error is taken now, never lost with the end of the method.
      if (hasvalue && st != nullptr && st->pendingError != 0) {
        const int32_t c = pendingtocode(st->pendingError);
        if (c <= 32767) {
          st->pendingError = 0;
          return static_cast<int16_t>(c);
        }
      }
      return kSeqnEnded;
    }
    case kSqcCancel:
      return kSeqnCancel;
    case kSqcCancelOnBreak:
      return testesc(1, 0) ? kSeqnCancel : 0;
    case kSqcQuitProgram: {
      threadGMvars::current().flag = 0;
      if (!onmainstack(st)) return kErrNotMainStack;
      if (quitpending()) return 0;
      const bool noquestions = line.sqfl(1) != 0;
      bool closed = noquestions;
      if (!noquestions) {
        sQuitClosing = true;
        closed = libshell().closeallapp(1, 0);
        sQuitClosing = false;
      }
      threadGMvars::current().flag = closed ? 1 : 0;
      if (!closed) return 0;
      auto* cmd = new tqcGnum(noquestions ? kGnumForcedQuit : kGnumQuit, currenttask());
      if (!noquestions) cmd->setparms(kGnumQuit, 1, 0);
      mainStack->clear(nullptr, cmd, 0, 0);
      return 0;
    }
    case kSqcDropQueuedCommands:
      if (st == nullptr) return 0;
      if (s != nullptr && st->top() == s) {
        for (tqcmd* c = s->next; c != nullptr; c = c->next) c->cancelled = 1;
      } else {
        st->clear(nullptr, nullptr, 0, 0);
      }
      return 0;
    default:
      return 0;
  }
}

SQC_HANDLER(sqcCancelAsync) {
  tqcSstack* st = stackof(stack, loc.seqn);
  threadGMvars::current().flag = 0;
  if (!onmainstack(st)) return kErrNotMainStack;
  fldval v;
  if (const int16_t err = line.evalsqs(0, loc, v)) return err;
  const int32_t id = v.getlong();
  if (id == 0) return kErrAsyncIdZero;
  threadGMvars::current().flag = tqcTstack::cancelAsyncMethod(id);
  return 0;
}
