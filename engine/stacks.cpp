// Command stacks: the event stack tqcStack, the method stack tqcSstack with
// its run loop exec1 and error reporting, the main stack tqcMstack, and the
// main thread's event loop.

#include "engine/stacks.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/iface/appsvc.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/iface/instview.h"
#include "core/text/termtext.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/dfengine.h"
#include "data/dmclient.h"
#include "data/dmcparms.h"
#include "engine/appinstsvc.h"
#include "engine/classrefsvc.h"
#include "engine/debugger.h"
#include "engine/edmode.h"
#include "engine/edwc.h"
#include "engine/libsetsvc.h"
#include "engine/method/errhandler.h"
#include "engine/method/gnum.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/runfrom.h"
#include "engine/tqcseqn.h"
#include "engine/tstack.h"
#include "platform/errors.h"
#include "platform/locale.h"
#include "platform/userbreak.h"

tqcStack* gstack = nullptr;
tqcMstack* mainStack = nullptr;
tqcStack* altstack = nullptr;
tqcSstack* tqcSstack::smExecutingStack = nullptr;
uchar gGENdeferredQuit = 0;
uchar gDesignMode = 0;
uchar gDebuggerStopped = 0;

namespace {

// The command the innermost run loop of the thread runs now and the stack
// it took it from (see runningfrom). Each loop restores the outer entry
// after the command, so nested loops leave it as it was.
struct runentry {
  const tqcmd* cmd = nullptr;
  tqcStack* from = nullptr;
};
thread_local runentry tRunning;

// Marks cmd as run from stack for as long as it runs.
class runningscope {
 public:
  runningscope(const tqcmd* cmd, tqcStack* from) : mOuter(tRunning) { tRunning = {cmd, from}; }
  ~runningscope() { tRunning = mOuter; }
  runningscope(const runningscope&) = delete;
  runningscope& operator=(const runningscope&) = delete;

 private:
  runentry mOuter;
};

thread_local tqcSstack* tCurStack = nullptr;  // the stack whose values the thread uses now

// The main thread's event loop wake-up. sWoken changes under the lock; a
// wake-up finds it set without the lock while an earlier one is not yet
// taken, and then has nothing to add (every method pushed wakes the loop).
std::mutex sWakeLock;
std::condition_variable sWake;
std::atomic<bool> sWoken{false};
// The nesting of event loops. Owned by the main thread.
int32_t sLoopDepth = 0;
eventpumpproc sEventPump = nullptr;
constexpr int32_t kMostLoops = 128;
constexpr int32_t kErrTooManyLoops = 22276;

// The error number for an error without a code of its own.
constexpr int32_t kErrUnknown = 1500;
// The report text of a method's error: the method's path goes in place of "$".
constexpr int32_t kResMethodError = 8100;

bool isseqn(const tqcmd* c) { return c && c->kind == kCmdSeqn; }

// Leaves design mode for a command (the debugger cannot keep design mode
// for work pushed by code); answers whether design mode is now off.
bool leavedesign(uchar) {
  gDesignMode = 0;
  return true;
}

// Empty, in the native set (every method's end asks it).
void cleartext(strxxx& s) {
  s.clear();
  s.setcset(kCsetNative);
}

}  // namespace

tqcStack* runningfrom(const tqcmd* cmd) { return cmd && tRunning.cmd == cmd ? tRunning.from : nullptr; }

// ===================================================================== tqcStack

uint64_t tqcStack::smWaitedRemovals = 0;
uint64_t tqcStack::smMiddleChanges = 0;

namespace {
// A command taken off one stack to be put on another, or elsewhere on its
// own: what lies below it changes, wherever it lay.
void moveoff(tqcmd* cmd) {
  cmd->stack->unlink(cmd);
  ++tqcStack::smMiddleChanges;
}
}  // namespace

tqcStack::tqcStack(uchar k) : tqcmd(kCmdStack), keep(k) {}

tqcStack::~tqcStack() { forceclear(); }

tqcmd** tqcStack::slotof(const tqcmd* cmd) {
  tqcmd** slot = &head;
  while (*slot && *slot != cmd) slot = &(*slot)->next;
  return *slot ? slot : nullptr;
}

void tqcStack::unlink(tqcmd* cmd) {
  threadCritical crit;
  if (!cmd || cmd->stack != this) return;
  tqcmd** slot = slotof(cmd);
  if (slot) *slot = cmd->next;
  if (slot != &head) ++smMiddleChanges;
  if (cmd->waiters > 0) ++smWaitedRemovals;
  cmd->next = nullptr;
  cmd->stack = nullptr;
}

void tqcStack::insertbelow(tqcmd* cmd, tqcmd* above) {
  threadCritical crit;
  if (cmd->stack) moveoff(cmd);
  tqcmd** slot = nullptr;
  if (above && above->stack == this && slotof(above)) slot = &above->next;
  if (!slot) {
    slot = &head;
    while (*slot) slot = &(*slot)->next;
  }
  cmd->next = *slot;
  *slot = cmd;
  cmd->stack = this;
  ++smMiddleChanges;
}

void tqcStack::pushtop(tqcmd* cmd) {
  {
    threadCritical crit;
    if (cmd->stack) moveoff(cmd);
    cmd->next = head;
    head = cmd;
    cmd->stack = this;
    ready = 1;
  }
  gQuitApplicationEventLoop();
}

void tqcStack::push(tqcmd* cmd) {
  if (!cmd) return;
  threadCritical crit;
  if (altstack && this == gstack && altstack != this) {
    altstack->push(cmd);
    return;
  }
  pushtop(cmd);
}

void tqcStack::queue(tqcmd* cmd) {
  if (!cmd) return;
  threadCritical crit;
  if (altstack && this == gstack && altstack != this) {
    altstack->queue(cmd);
    return;
  }
  if (!head) {
    push(cmd);
    return;
  }
  if (cmd->stack) moveoff(cmd);
  tqcmd** slot = &head;
  while (*slot) {
    tqcmd* c = *slot;
    if (c->kind == kCmdEdata || (isseqn(c) && static_cast<tqcSeqn*>(c)->halted)) break;
    slot = &c->next;
  }
  cmd->next = *slot;
  *slot = cmd;
  cmd->stack = this;
  if (slot != &head) ++smMiddleChanges;
  ready = 1;
  gQuitApplicationEventLoop();
}

void tqcStack::raisequeued(const tqcmd* wait) {
  threadCritical crit;
  // The commands below the wait down to the place the queue filled before
  // it came: the next enter-data mode command or stopped method, else the
  // bottom.
  std::vector<tqcmd*> below;
  bool past = false;
  for (tqcmd* c = head; c; c = c->next) {
    if (c == wait) {
      past = true;
      continue;
    }
    if (!past) continue;
    if (c->kind == kCmdEdata || (isseqn(c) && static_cast<tqcSeqn*>(c)->halted)) break;
    below.push_back(c);
  }
  if (!past) return;
  // The events queued last, just above that place.
  size_t first = below.size();
  while (first > 0) {
    const tqcmd* c = below[first - 1];
    const bool event = c->kind == kCmdFld ||
                       (c->kind == kCmdBlock && static_cast<const tqcBlock*>(c)->blockcd == kBlockEndRun);
    if (!event) break;
    --first;
  }
  for (size_t i = first; i < below.size(); ++i) queue(below[i]);
}

void tqcStack::clear(tqcmd* upto, tqcmd* replacement, uchar markOnly, uchar) {
  {
    threadCritical crit;
    if (markOnly) {
      for (tqcmd* c = head; c && c != upto; c = c->next) c->cancelled = 1;
    } else {
      while (head && head != upto) delete head;  // the destructor unlinks it
    }
  }
  if (replacement) push(replacement);
}

void tqcStack::forceclear() {
  threadCritical crit;
  while (head) delete head;
}

void tqcStack::exec() {
  threadCritical crit;
  for (;;) {
    tqcmd* q = head;
    if (!q) break;
    if (q->cancelled) {
      delete q;
      continue;
    }
    if (!q->canexec()) break;
    unlink(q);
    crit.clear();
    {
      runningscope running(q, this);
      q->exec();
    }
    crit.set();
  }
  ready = 0;
  if (!keep) {
    crit.clear();
    delete this;
  }
}

uchar tqcStack::canexec() {
  threadCritical crit;
  uchar r = 0;
  if (head) r = head->cancelled ? 1 : head->canexec();
  ready = r;
  return r;
}

tqcmd* tqcStack::dup() const {
  threadCritical crit;
  auto* s = new tqcStack(keep);
  std::vector<tqcmd*> order;
  for (tqcmd* c = head; c; c = c->next) order.push_back(c);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    tqcmd* d = (*it)->dup();
    d->next = s->head;
    s->head = d;
    d->stack = s;
  }
  return s;
}

edvarstype* tqcStack::getEdvars() {
  threadCritical crit;
  for (tqcmd* c = head; c; c = c->next)
    if (edvarstype* v = c->getEdvars()) return v;
  return nullptr;
}

uchar tqcStack::isslowclear() {
  threadCritical crit;
  return head && head->cancelled ? 1 : 0;
}

bool tqcStack::contains(const tqcmd* cmd) {
  threadCritical crit;
  for (tqcmd* c = head; c; c = c->next)
    if (c == cmd) return true;
  return false;
}

bool tqcStack::waiton(untilwatch& w) {
  threadCritical crit;
  // Every way off a stack goes through unlink (delete, clear, a move to
  // another stack, the stack's own end) or the run loop's own unlink of a
  // callee that ended, and each counts a command that is waited on: an
  // unchanged count means the marked command is where it was found.
  if (w.marked && w.on == this && smWaitedRemovals == w.seen) return true;
  for (tqcmd* c = head; c; c = c->next)
    if (c == w.cmd) {
      // The same address may hold a newer command than the one marked.
      if (!w.marked || c->sequence != w.sequence) {
        ++c->waiters;
        w.sequence = c->sequence;
        w.marked = true;
      }
      w.on = this;
      w.seen = smWaitedRemovals;
      return true;
    }
  w.marked = false;
  return false;
}

void tqcStack::endwait(untilwatch& w) {
  threadCritical crit;
  if (w.marked && smWaitedRemovals == w.seen) --const_cast<tqcmd*>(w.cmd)->waiters;
  w.marked = false;
}

bool tqcStack::containsGnum(int32_t number) {
  threadCritical crit;
  for (tqcmd* c = head; c; c = c->next)
    if (c->kind == kCmdGnum && static_cast<tqcGnum*>(c)->number == number) return true;
  return false;
}

appinst* tqcStack::getcurinst() {
  threadCritical crit;
  for (tqcmd* c = head; c; c = c->next)
    if (isseqn(c))
      if (appinst* i = static_cast<tqcSeqn*>(c)->getinst()) return i;
  return nullptr;
}

tqcmd* tqcStack::getEdwc(uchar waitingOnly) {
  threadCritical crit;
  for (tqcmd* c = head; c; c = c->next)
    if (c->kind == kCmdEdwc && (!waitingOnly || static_cast<tqcEdwc*>(c)->waiting)) return c;
  return nullptr;
}

void tqcStack::clearblockwaunq(void*) {
  threadCritical crit;
  for (tqcmd* c = head; c; c = c->next) {
    if (c->kind != kCmdBlock) continue;
    auto* b = static_cast<tqcBlock*>(c);
    if (b->blockcd == kBlockWindowsGone && b->mark == 0) {
      b->mark = wndstate::lastwaunq();
      b->spare = 0;
    }
  }
}

// ===================================================================== tqcSstack

tqcSstack::tqcSstack() : tqcStack(1) {
  for (auto& v : valueSlots) v = new fldval();
  for (auto& v : valueSlots) v->setempty(fftAnyChar, 0);
  for (auto& f : callFrames) f = nullptr;
  for (auto& c : cursors) c = nullptr;
  gmvars = new threadGMvars(this, mainStack ? mainStack->gmvars : nullptr);
  dmvars = new threadDMvars();
  // The stack's base transaction: the unit of work its methods read and
  // write fields and variables in. It names the stack, so its record locks
  // are the stack's and its file-class instances are in the stack's table.
  dmvars->currtrans = new tqtrans(nullptr, nullptr, this, nullptr);
  dmvars->basetrans = dmvars->currtrans;
  kind = kCmdMstack;
  activeHandlers = new activelisthead();
  registeredHandlers = new listhead();
}

tqcSstack::~tqcSstack() {
  // The commands go first: a method's destructor still runs its reversal
  // records with this stack's variables and handler lists.
  forceclear();
  spares.clear();
  {
    threadCritical crit;
    if (smExecutingStack == this) smExecutingStack = nullptr;
  }
  if (tCurStack == this) clearTlsValues();
  if (threadDMvars::current().currtrans == dmvars->currtrans) threadDMvars::current().currtrans = nullptr;
  // Its file-class instances and their buffers go before its transaction.
  dmclient.closestack(this);
  registeredHandlers->unregisterall(nullptr);
  delete registeredHandlers;
  delete activeHandlers;
  delete gmvars;
  delete dmvars->currtrans;
  delete dmvars;
  for (auto& v : valueSlots) delete v;
}

void tqcSstack::push(tqcmd* cmd) {
  if (!cmd) return;
  threadCritical crit;
  if (!head) gmvars->flag = 0;
  tqcStack::push(cmd);
}

void tqcSstack::clear(tqcmd* upto, tqcmd* replacement, uchar keepStopped, uchar) {
  {
    threadCritical crit;
    for (tqcmd* c = head; c && c != upto; c = c->next) {
      if (keepStopped && isseqn(c)) {
        auto* s = static_cast<tqcSeqn*>(c);
        if (s->halted && s->nextpos > 0 && s->rec && s->nextpos < s->rec->size) break;
      }
      c->cancelled = 1;
    }
  }
  if (replacement) queue1(replacement, upto);
}

void tqcSstack::queue1(tqcmd* cmd, tqcmd* after) {
  if (!cmd) return;
  threadCritical crit;
  if (!head) {
    push(cmd);
    return;
  }
  if (this == mainStack && !leavedesign(cmd->pushedByCode)) {
    delete cmd;
    return;
  }
  insertbelow(cmd, after);
  ready = 1;
}

void tqcSstack::pushBeforeEdata(tqcmd* cmd) {
  if (!cmd) return;
  threadCritical crit;
  tqcmd** slot = &head;
  while (*slot && (*slot)->kind != kCmdEdata) slot = &(*slot)->next;
  if (!*slot) {
    queue(cmd);
    return;
  }
  if (cmd->stack) moveoff(cmd);
  cmd->next = *slot;
  *slot = cmd;
  cmd->stack = this;
  if (slot != &head) ++smMiddleChanges;
  ready = 1;
}

void tqcSstack::closeapp(tqappfile* app) {
  // The debugger forgets the library's breakpoints and points.
  if (gDebugOpen && this == mainStack) qdebugger::command(kDbgForgetLibrary, reinterpret_cast<intptr_t>(app), 0, 0, nullptr);
  threadCritical crit;
  tqcmd* deepest = nullptr;
  for (tqcmd* c = head; c; c = c->next)
    if (isseqn(c) && static_cast<tqcSeqn*>(c)->cref.app == app) deepest = c;
  if (deepest) {
    for (tqcmd* c = head; c; c = c->next) {
      c->cancelled = 1;
      if (c == deepest) break;
    }
    activeHandlers->unregisterall();
  }
  registeredHandlers->unregisterall(app);
  if (registeredHandlers->empty()) handlersInUse = 0;
  spares.clear(app);
  gmvars->closeapp(app);
}

void tqcSstack::closedata(int32_t channel) { gmvars->closedata(channel); }

namespace {

// Whether run is one of inst's levels: a method inherited from a
// superclass runs on the level of that class, not on the instance. Only
// inst's own levels are read (run may be gone already).
bool onlevelof(const superinst* run, const superinst* inst) {
  for (const superinst* level = inst; level != nullptr; level = instances().next(level))
    if (run == level) return true;
  return false;
}

}  // namespace

void tqcSstack::clear(superinst* inst, uchar all) {
  threadCritical crit;
  tqcmd* deepest = nullptr;
  for (tqcmd* c = head; c; c = c->next) {
    if (!isseqn(c)) continue;
    auto* s = static_cast<tqcSeqn*>(c);
    if (!onlevelof(s->inst, inst)) continue;
    if (!all && !s->clear(appinsts().asinst(inst))) continue;
    deepest = c;
  }
  if (!deepest) return;
  for (tqcmd* c = head; c; c = c->next) {
    c->cancelled = 1;
    if (c == deepest) break;
  }
}

void tqcSstack::clearstacks(superinst* inst, uchar all) {
  threadCritical crit;
  tqcSstack* s = nullptr;
  while (next(1, s))
    if (s == mainStack || s->head) s->clear(inst, all);
}

bool tqcSstack::next(uchar includeMain, tqcSstack*& stack) {
  threadCritical crit;
  if (!stack) {
    if (includeMain && mainStack) {
      stack = mainStack;
      return true;
    }
    stack = tqcTstack::mFirst;
  } else if (stack == mainStack) {
    stack = tqcTstack::mFirst;
  } else {
    stack = static_cast<tqcTstack*>(stack)->nextStack;
  }
  return stack != nullptr;
}

bool tqcSstack::isThreaded() const { return this != mainStack; }

tqappfile* tqcSstack::getCurrentApp() {
  threadCritical crit;
  for (tqcmd* c = head; c; c = c->next)
    if (isseqn(c))
      if (tqappfile* a = static_cast<tqcSeqn*>(c)->cref.app) return a;
  // No default library exists yet.
  return nullptr;
}

void tqcSstack::clearCalc() { gmvars->clearCalc(); }

void tqcSstack::clearCustomCnt() { gmvars->customcnt = 0; }

void tqcSstack::setTlsValues() {
  tCurStack = this;
  threadGMvars::setcurrent(gmvars);
  // The thread's data manager variables are its own; the stack's
  // transaction becomes the thread's current one.
  threadDMvars& vars = threadDMvars::current();
  vars.currtrans = vars.basetrans = vars.activetrans = dmvars->currtrans;
}

tqcSstack* tqcSstack::tlsStack() { return tCurStack; }

void tqcSstack::clearTlsValues() {
  threadDMvars& vars = threadDMvars::current();
  if (tCurStack && vars.currtrans == tCurStack->dmvars->currtrans) vars.currtrans = nullptr;
  if (tCurStack && vars.basetrans == tCurStack->dmvars->currtrans) vars.basetrans = vars.activetrans = nullptr;
  tCurStack = nullptr;
  threadGMvars::setcurrent(nullptr);
}

int32_t tqcSstack::customcnt() {
  threadCritical crit;
  int32_t n = 0;
  tqcSstack* s = nullptr;
  while (next(1, s)) n += s->gmvars->customcnt;
  return n;
}

uchar tqcSstack::inCriticalBlock() {
  threadCritical crit;
  if (!mayYield) return 1;
  for (tqcmd* c = head; c; c = c->next)
    if (isseqn(c) && static_cast<tqcSeqn*>(c)->critcount > 0) return 1;
  return 0;
}

void tqcSstack::setExecutingStack(tqcSstack* stack) {
  threadCritical crit;
  smExecutingStack = stack;
  threadGMvars::current().slicestart = TickCount();
}

tqcSstack* tqcSstack::getExecutingStack() {
  threadCritical crit;
  return smExecutingStack;
}

void tqcSstack::makeCurrent(uchar keepit) {
  if (keepit) return;
  setExecutingStack(this);
  haltThread(0);
}

tqcSstack* tqcSstack::getStackForCurrentThread() {
  // Only the main thread sets the main stack, so it reads it without the
  // critical region that the task threads' list needs.
  if (tqThread::inMainThread() && mainStack) return mainStack;
  threadCritical crit;
  const auto me = std::this_thread::get_id();
  for (tqcTstack* t = tqcTstack::mFirst; t; t = t->nextStack)
    if (t->thread && t->thread->taskid() == me) return t;
  return nullptr;
}

int32_t pendingtocode(int32_t pending) { return pending > 100000 ? pending - 100000 : 99; }

namespace {

// Step 3 of the run loop: each enter-data mode command from the top down to
// the first method tests its condition. One that an earlier test took off
// the stack is passed over.
void testedmodes(tqcSstack* stack) {
  std::vector<std::pair<tqcmd*, int32_t>> found;
  {
    threadCritical crit;
    for (tqcmd* c = stack->top(); c && !isseqn(c); c = c->next)
      if (tqcEdmode::of(c)) found.emplace_back(c, c->sequence);
  }
  for (const auto& [cmd, seq] : found) {
    tqcEdmode* e = nullptr;
    {
      threadCritical crit;
      for (tqcmd* c = stack->top(); c && !isseqn(c); c = c->next)
        if (c == cmd && c->sequence == seq) e = tqcEdmode::of(c);
    }
    if (e) e->testcalc();
  }
}

}  // namespace

[[gnu::hot]] void tqcSstack::exec1(tqcmd* until, fldval* result, int32_t& errcode, strxxx& errtext) {
  // 1. Wait for this stack's turn.
  while (getExecutingStack() != this) {
    haltThread(1);
    if (shouldStop()) return;
  }
  const bool isMain = this == mainStack;
  tqcStack* savedAlt;
  {
    threadCritical crit;
    savedAlt = altstack;
  }
  if (result) result->setempty(fftAnyChar, 0);
  // The mark on until and the alternative stack are given back however the
  // run is left: also when an error raised in the nested wait leaves it for
  // a restart further out.
  struct runscope {
    untilwatch watch;
    const bool isMain;
    tqcStack* const savedAlt;
    runscope(tqcmd* until, bool main, tqcStack* alt) : isMain(main), savedAlt(alt) { watch.cmd = until; }
    ~runscope() {
      threadCritical crit;
      endwait(watch);
      if (isMain) altstack = savedAlt;
    }
    runscope(const runscope&) = delete;
    runscope& operator=(const runscope&) = delete;
  } scope(until, isMain, savedAlt);
  untilwatch& watch = scope.watch;
  while (!gGENdeferredQuit) {
    if (isMain) {
      threadCritical crit;
      altstack = this;
    }
    errcode = 0;
    cleartext(errtext);
    uchar stopped = 0;
    uchar holdNested = 0;
    uchar endrun = 0;
    // 2. The inner loop: run the top command while it can run. The region
    // is held from one turn to the next when nothing let it go in between
    // (a method that ended, a command cancelled), and let go when the loop
    // is left.
    {
      threadCritical crit(0);
      for (;;) {
        crit.set();
        // A callee that a line of the run before ran in its place (see
        // runcallee) and that did not simply end: its result is taken as
        // though this loop had run it.
        tqcSeqn* held = heldrun;
        heldrun = nullptr;
        tqcmd* q = held ? held : head;
        if (!held) {
          if (!q || (until && !waiton(watch))) break;
          if (q->cancelled) {
            delete q;
            continue;
          }
          if (isMain && gDebuggerStopped) {
            stopped = 1;
            break;
          }
        }
        if (held || q->kind == kCmdSeqn) {
          auto* s = held ? held : static_cast<tqcSeqn*>(q);
          int16_t r = heldcode;
          if (!held) {
            // A method whose lines run already (one of them waits in a
            // nested loop, as a modal window's open does) is its outer
            // run's: this run ends there and lets that one go on.
            if (s->running) {
              endrun = 1;
              break;
            }
            if (!s->canexec()) break;
            pendingError = 0;
            crit.clear();
            // Its task was made current just now: the task events of the
            // switch ran (and may have put work above it), so the top is
            // looked at again; the method runs on the next turn, its task
            // current then.
            if (s->checkcurtask()) continue;
            ++depth;
            tqcSeqn* const outer = looprun;
            looprun = s;
            r = s->exec1(this, q == until ? result : nullptr);
            looprun = outer;
            --depth;
            crit.set();
          }
          int32_t code = r;
          if (r == 0) {
            const int32_t p = pendingError;
            pendingError = 0;
            code = p == 0 ? 0 : pendingtocode(p);
          }
          if (code == 0 || code == kSeqnLost) continue;
          if (code == kSeqnWait) {
            if (gDebuggerStopped) stopped = 1;
            break;
          }
          if (code == kSeqnMemCancel || code == kSeqnCancel) {
            crit.clear();
            cancelrun();
            endrun = 1;
            break;
          }
          if (!errorstuff(s, code, errcode, errtext)) continue;
          // With the debugger open an error of the main stack stops at its
          // line, shown, instead of being reported.
          if (isMain && gDebugOpen && s->stack == this &&
              qdebugger::gError(s, errcode >= 100000 ? errcode - 100000 : errcode, errtext)) {
            errcode = 0;
            cleartext(errtext);
            stopped = 1;
            break;
          }
          uchar report = 0;
          crit.clear();
          reportError(s, errcode, errtext, report);
          crit.set();
          if (!report) continue;
          // The failing method was taken off the stack by the routing when it
          // ended as a handler that reports: it is deleted here.
          bool untilGone = false;
          if (s->stack != this) {
            untilGone = until == s;
            delete s;
          }
          while (!untilGone && head) {
            tqcmd* t = head;
            const bool last = t == until;
            delete t;
            if (last) break;
          }
          endrun = 1;
          break;
        }
        if (q->kind == kCmdBlock) {
          auto* b = static_cast<tqcBlock*>(q);
          if (!b->canexec()) {
            holdNested = b->holdNested;
            break;
          }
          const bool ends = b->blockcd == kBlockEndRun;
          unlink(b);
          crit.clear();
          b->exec();
          if (ends) break;
          continue;
        }
        if (!q->canexec()) break;
        const bool inplace = q->kind == kCmdEdwc || q->kind == kCmdCOMMmessage || q->kind == kCmdAsyncMethod;
        if (!inplace) unlink(q);
        crit.clear();
        ++depth;
        {
          runningscope running(q, this);
          q->exec();
        }
        --depth;
      }
    }
    if (endrun) break;
    // 3. The enter-data commands above the first method test their
    // conditions (outside the region: a condition may run methods).
    testedmodes(this);
    // 4. A thread stack, or a stack with a waiting enter-data command, ends
    // its run here; the methods it leaves make their parameters safe.
    threadCritical crit;
    const bool untilThere = until && waiton(watch);
    if (!stopped && !holdNested && (getEdwc(1) || !isMain)) {
      if (untilThere)
        for (tqcmd* c = head; c; c = c->next) {
          if (isseqn(c)) static_cast<tqcSeqn*>(c)->safeparameters();
          if (c == until) break;
        }
      break;
    }
    // 5. Nothing to wait for.
    if (!untilThere) break;
    // 6. Thread stacks do not wait here.
    if (!isMain) break;
    // 7. The main stack waits for until in a nested event loop.
    altstack = nullptr;
    crit.clear();
    const bool ended = eventloop(until);
    // An interrupt from the terminal ended the wait: the methods are broken
    // off as at a user break.
    if (interrupted()) {
      cancelrun();
      break;
    }
    crit.set();
    for (tqcmd* c = head; c; c = c->next)
      if (isseqn(c) && !c->cancelled) static_cast<tqcSeqn*>(c)->safeparameters();
    if (!ended) break;  // the wait cannot end: until stays on the stack
  }
  threadCritical crit;
  if (gmvars->customcnt == 0 && !serverStack()) ready = 0;
}

void tqcSstack::cancelrun() {
  {
    threadCritical crit;
    registeredHandlers->unregisterall(nullptr);
    activeHandlers->unregisterall();
    handlersInUse = 0;
  }
  forceclear();
}

uchar tqcSstack::starthandler(tqcSeqn* seqn, int32_t code, int32_t& errcode, strxxx& errtext, bool followon,
                              int32_t hdepth) {
  classref ref;
  short list = 0, index = 0;
  const classref failing = seqn->cref;
  if (followon) {
    if (seqn->handlers) {
      ref = failing;
      list = seqn->owner;
      index = seqn->method;
      seqn->handlers->getfollowonhandler(code, failing.app, ref, list, index);
    }
    if (!ref.app) {
      ref = failing;
      list = seqn->owner;
      index = seqn->method;
      registeredHandlers->getfollowonhandler(code, failing.app, ref, list, index);
    }
  } else {
    if (seqn->handlerdepth > 0 && seqn->handlers) seqn->handlers->test_error(code, failing.app, ref, list, index);
    if (!ref.app) registeredHandlers->test_error(code, failing.app, ref, list, index);
  }
  if (!ref.app || activeHandlers->iserror(ref, list, index)) return 0;
  tqcSeqn* h;
  superinst* task = seqn->inst ? instances().task(seqn->inst) : nullptr;
  if (seqn->inst && ref.app == failing.app && ref.cls == failing.cls)
    h = new tqcSeqn(seqn->inst, ref, list, list, index);
  else if (task && ref.app == failing.app)
    h = new tqcSeqn(task, ref, list, list, index);
  else
    h = new tqcSeqn(ref, list, index);
  h->handlerdepth = hdepth;
  if (!activeHandlers->registerhandler(ref, list, index, errcode, errtext)) {
    delete h;
    return 0;
  }
  const int32_t shown = errcode >= 100000 ? errcode - 100000 : errcode;
  h->seterrparameters(shown, errtext);
  push(h);
  errcode = 0;
  cleartext(errtext);
  return 1;
}

namespace {
constexpr int32_t kErrMessageInErrstring = 101;
}  // namespace

uchar tqcSstack::errorstuff(tqcSeqn* seqn, int32_t code, int32_t& errcode, strxxx& errtext) {
  threadCritical crit;
  threadGMvars& gm = *gmvars;
  const bool ends = code == kSeqnEnded || code == kSeqnHandlerGoOn || code == kSeqnHandlerReport ||
                    code == kSeqnHandlerRepeat;
  // 1. A method that ended leaves the stack (a repeat keeps it there for now).
  if (code == kSeqnEnded || code == kSeqnHandlerGoOn || code == kSeqnHandlerReport) unlink(seqn);
  if (!ends) {
    // 2. An error: record it as the thread's error and look for a handler.
    if (code < kSeqnReported && code != kSeqnUserError) return 0;
    if (code == 2865) {
      // The thread's current error. A code already recorded with its
      // offset stays as it is.
      if (gm.errcode == 0) {
        gm.errcode = 102865;
      } else if (gm.errcode < 100000) {
        const int32_t c = gm.errcode;
        if (c != kSeqnUserError && c != kSeqnReported && c != 25207) gm.errcode = c + 100000;
      }
    } else if (code != kSeqnUserError && code != kSeqnReported && code != 25207) {
      str255 text;
      // 101 says that its message is in errstring (a data file's own code,
      // a class that a class command could not find): the code's own text
      // would say only that a data file operation failed.
      // A code that is the thread's error as it was raised (a method the
      // line called raised it, and the line fails with it: the codes the
      // system records itself carry their offset) keeps the text it was
      // raised with, whatever the system's own text for the code says.
      // A code whose own text has a "$" for a detail (a print error's
      // prefix), raised with its offset and the detail filled in, keeps
      // that text too: its own would show the placeholder unfilled.
      if (code == kErrMessageInErrstring && !errstring.empty())
        text.assign(errstring);
      else if (gm.errcode == code && !gm.errtext.empty())
        text.assign(gm.errtext);
      else
        rstr(code, text);
      if (gm.errcode == code + 100000 && !gm.errtext.empty() && text.view().find('$') != std::string_view::npos)
        text.assign(gm.errtext);
      // So does a code raised in a method the line called, recorded there
      // with its offset and a detail after the code's own text (the name
      // that was not found): the line stops with the called method's error.
      if (const std::string_view own = text.view(), held = gm.errtext.view();
          gm.errcode == code + 100000 && held.size() > own.size() && held.substr(0, own.size()) == own)
        text.assign(gm.errtext);
      // A code of no text of its own that is the thread's error already
      // keeps its text too: without it the error would be shown with
      // nothing to say what failed.
      if (text.empty() && gm.errcode == code + 100000) text.assign(gm.errtext);
      gm.seterror(code + 100000, text);
      pendingError = 0;
    }
    if (code == 2865 || (code != kSeqnUserError && code != kSeqnReported && code != 25207)) {
      // The runtime's error, which a handler reads as #ERRCODE and #ERRTEXT,
      // is the one recorded here (commands that fail with the thread's
      // current error record it on the stack only); the stack keeps its
      // record with the text exactly as made.
      const int32_t c = gm.errcode;
      const str255 kept(gm.errtext);
      setrterror(c, kept);
      gm.seterror(c, kept);
    }
    errcode = gm.errcode;
    errtext.assign(gm.errtext);
    const int32_t hcode = errcode >= 100000 ? errcode - 100000 : errcode;
    if (handlersInUse && starthandler(seqn, hcode, errcode, errtext, false, seqn->handlerdepth + 1)) return 0;
    if (code == kSeqnReported) return 0;
    if (errcode == 0) errcode = kErrUnknown;
    return 1;
  }
  // 3. A handler that ended gives back the error it handled.
  if (seqn->handlerdepth > 0) {
    int32_t saved = 0;
    str255 savedtext;
    activeHandlers->unregisterhandler(seqn->cref, seqn->owner, seqn->method, saved, savedtext);
    errcode = saved;
    errtext.assign(savedtext);
    setrterror(errcode, savedtext);
    gm.seterror(errcode, savedtext);
    if (code == kSeqnEnded) {
      const int32_t hcode = errcode >= 100000 ? errcode - 100000 : errcode;
      if (!starthandler(seqn, hcode, errcode, errtext, true, seqn->handlerdepth)) {
        if (errcode >= 100000) code = kSeqnHandlerReport;
      }
    }
    --seqn->handlerdepth;
  }
  // 4. Report, or go on.
  if (code == kSeqnHandlerReport) {
    if (errcode == 0) errcode = kErrUnknown;
    return 1;
  }
  // Ended as delete ends it; its memory and lines serve the next run of the
  // same method on this stack (a callee that went through the loop, a
  // handler, a level of deep recursion).
  tqcSeqn::retire(seqn, this);
  if (code == kSeqnHandlerRepeat && isseqn(head)) {
    auto* top = static_cast<tqcSeqn*>(head);
    top->nextpos = top->curpos;
    if (top->lineno > 0) --top->lineno;
  }
  errcode = 0;
  cleartext(errtext);
  return 0;
}

// Hot, as the other steps of every call are (making and ending the run,
// renewing its variables): they lie together in the hot part of the
// program's code, where they share few lines of the instruction cache.
[[gnu::hot]] void tqcSstack::pushcallee(tqcSeqn* callee) {
  threadCritical crit;
  // Where push would do more (a command of another stack, one for the event
  // stack while the alternative stack is set, one the main stack refuses),
  // push does it.
  if (callee->stack || (altstack && this == gstack && altstack != this) ||
      (this == mainStack && !leavedesign(callee->pushedByCode))) {
    crit.clear();
    push(callee);
    return;
  }
  if (!head) gmvars->flag = 0;
  callee->next = head;
  head = callee;
  callee->stack = this;
  ready = 1;
  crit.clear();
  gQuitApplicationEventLoop();
}

[[gnu::hot]] int16_t tqcSstack::runcallee(tqcSeqn* caller, tqcSeqn* callee) {
  // Only where the loop would run the callee next and nothing before it:
  // the callee lies right above the caller. The top is read as a run's
  // line check reads it, outside the region: only this thread takes it off.
  if (!runsinplace(caller) || head != callee || callee->next != caller || callee->cancelled ||
      !callee->canexec() || callee->checkcurtask())
    return 0;
  ++depth;
  ++directdepth;
  looprun = callee;
  const int16_t r = callee->exec1(this, nullptr);
  looprun = caller;
  --directdepth;
  --depth;
  // A callee further in gave way to the loop: its result comes first, and
  // this one's giving way is what the loop would have had of it.
  if (heldrun != nullptr) return kSeqnLost;
  if (r != kSeqnEnded || callee->handlerdepth != 0) {
    // The loop takes the result as its own once the caller has given way.
    heldrun = callee;
    heldcode = r;
    return kSeqnLost;
  }
  // A callee that simply ended, with no handler of its own, is what the
  // loop's error pass would make of it: off the stack and gone, no error.
  {
    threadCritical crit;
    // It is the top (no line of the caller runs in between).
    if (head == callee) {
      head = callee->next;
      if (callee->waiters > 0) ++smWaitedRemovals;
      callee->next = nullptr;
      callee->stack = nullptr;
    } else {
      unlink(callee);
    }
    tqcSeqn::retire(callee, this);
  }
  // The loop would take up the caller again with nothing pending; where it
  // would do anything else first (the caller halted, the debugger stopped,
  // the transaction failed) the caller gives way to it. A cancelled caller
  // gives way at its own line check.
  pendingError = 0;
  if (head != caller || !caller->canexec() || (this == mainStack && gDebuggerStopped) || !dmcTransok())
    return kSeqnLost;
  return 0;
}

// ===================================================================== tqcMstack

tqcMstack::tqcMstack() {
  // The main stack is made on the main thread (again by each test that
  // makes one, whatever thread the start-up recorded).
  tqThread::initialise();
  mainStack = this;
  dmcSetmainstack(this);
  setTlsValues();
  setExecutingStack(this);
}

tqcMstack::~tqcMstack() {
  {
    threadCritical crit;
    if (mainStack == this) mainStack = nullptr;
  }
  forceclear();
  // The main stack's instances (the global ones too) go with it.
  dmclient.closestack(this);
  if (dmcMainstack() == this) dmcSetmainstack(nullptr);
}

void tqcMstack::push(tqcmd* cmd) {
  if (!cmd) return;
  threadCritical crit;
  if (!leavedesign(cmd->pushedByCode) && cmd->kind != kCmdEdwc) {
    delete cmd;
    return;
  }
  tqcSstack::push(cmd);
}

uchar tqcMstack::canexec() {
  threadCritical crit;
  uchar r = 0;
  if (head) {
    if (head->cancelled) {
      r = 1;
    } else if (head->kind == kCmdModal) {
      tqcmd* m = head;
      if (m->canexec()) {
        unlink(m);
        crit.clear();
        m->exec();
        crit.set();
        r = 1;
      }
    } else if (!gDesignMode && !gDebuggerStopped) {
      r = head->canexec();
    }
  }
  ready = r;
  return r;
}

namespace {
std::atomic<int32_t> sReportedErrors{0};
}  // namespace

int32_t reportederrors() { return sReportedErrors.load(std::memory_order_relaxed); }

void tqcMstack::exec() {
  tqcmd* until = nullptr;
  fldval* result = nullptr;
  {
    threadCritical crit;
    if (empty()) return;
    if (isseqn(head) && static_cast<tqcSeqn*>(head)->resultholder) {
      until = head;
      result = static_cast<tqcSeqn*>(head)->resultholder;
    }
  }
  int32_t errcode = 0;
  str255 errtext;
  exec1(until, result, errcode, errtext);
  if (errcode) {
    lastReported = errcode;
    lastReportedText.assign(errtext);
    // The terminal keeps a line of every error of the main stack, shown
    // or not.
    std::fprintf(stderr, "error %d: %s\n", static_cast<int>(errcode), terminaltext(errtext).c_str());
    // An error that does not end the run, reported as the error of an
    // event's handlers is.
    tqcEdwc::reporterror(errcode, errtext);
  }
}

uchar tqcMstack::tryexec() {
  if (getExecutingStack() != this) {
    {
      threadCritical crit;
      ready = 1;
    }
    yieldExecutingThread();
    if (getExecutingStack() != this) return 0;
  }
  exec();
  tqcTstack::selectCurstack(0);
  return 1;
}

void tqcMstack::wakeup() { gQuitApplicationEventLoop(); }

uchar tqcMstack::maybeYield(uchar) { return 0; }

void tqcMstack::haltThread(uchar wait) {
  if (!wait) {
    gQuitApplicationEventLoop();
    return;
  }
  if (getExecutingStack() == this) return;
  std::unique_lock<std::mutex> lk(sWakeLock);
  sWake.wait_for(lk, std::chrono::milliseconds(10), [] { return sWoken.load(); });
  sWoken = false;
}

void tqcMstack::setContinuousThread(uchar, uchar) {}

void tqcMstack::reportError(tqcSeqn* seqn, int32_t& errcode, strxxx& errtext, uchar& report) {
  // Counted here, whoever shows it: the run loop, or a caller that runs a
  // method itself and takes the text (the start-up task's construct).
  sReportedErrors.fetch_add(1, std::memory_order_relaxed);
  report = 1;
  // An error raised with no text of its own, whose code has no message,
  // is shown by its code: the report said where it failed and nothing
  // of what.
  if (errtext.empty() && errcode != 0) errortext(errcode, errtext);
  // The text target gets the report as it is shown: its readers (a
  // start-up, a destruct method run as a library closes) show it, and a
  // bare error text did not say which method failed, nor where.
  struct copyout {
    strxxx* target;
    strxxx& text;
    ~copyout() {
      if (target) target->assign(text);
    }
  } copy{errorTextTarget, errtext};
  if (!seqn) return;
  const classref& ref = seqn->cref;
  if (ref.cls >= kFirstTempClass || !ref.app) return;
  // The method's path: the class's full name, "/", the method list and "/"
  // when the list is not 0, then the method's name; then the line that
  // failed (the run's line number is that of the next line).
  str255 cls, name;
  if (libsettings().internalname(ref.app).empty())
    instfmt::getclassname(ref, cls);
  else
    classrefs().fullname(ref, cls);
  instfmt view(ref);
  view.getseqnname(seqn->owner, seqn->method, name);
  std::string path(cls.view());
  path += "/";
  if (seqn->owner != 0) path += std::to_string(seqn->owner) + "/";
  path += name.view();
  str255 msg;
  rstr(kResMethodError, msg);
  std::string text(msg.view());
  const auto dollar = text.find('$');
  if (dollar != std::string::npos)
    text.replace(dollar, 1, path);
  else
    text += path;
  if (seqn->lineno > 1) text += " line " + std::to_string(seqn->lineno - 1);
  text += "//";
  text += errtext.view();
  if (text.size() > 255) text.resize(255);
  errtext.set(text.data(), static_cast<short>(text.size()), errtext.cset());
}

// ===================================================================== event loop

void gQuitApplicationEventLoop() {
  // A waiter takes a wake-up (clears sWoken) before it looks for work, so
  // one still set here will see what the caller did before this call.
  if (sWoken.load()) return;
  {
    std::lock_guard<std::mutex> lk(sWakeLock);
    sWoken = true;
  }
  sWake.notify_all();
}

int32_t eventloopDepth() { return sLoopDepth; }

namespace {
// A quit deferred while methods ran: nested loops end (true); the outermost
// one quits once the methods have unwound.
bool deferredquit(tqcmd* until) {
  if (!gGENdeferredQuit) return false;
  if (sLoopDepth > 1 || until || tqcSstack::customcnt() > 0 || !gstack) return true;
  gGENdeferredQuit = 0;
  gstack->push(new tqcGnum(kGnumForcedQuit));
  return false;
}

bool runstacks() {
  // The global event stack runs only in the main stack's turn, so that
  // engine code never runs on two threads at once.
  if (tqcSstack::getExecutingStack() == mainStack && gstack && gstack->canexec()) {
    gstack->exec();
    return true;
  }
  return mainStack->canexec() && mainStack->tryexec() != 0;
}
}  // namespace

bool eventpass() {
  if (!mainStack) return false;
  if (deferredquit(nullptr)) return false;
  return runstacks();
}

bool stacksbusy() {
  if (tqcTstack::poolsize() == 0) return false;
  tqcSstack* s = nullptr;
  threadCritical crit;
  while (tqcSstack::next(0, s))
    if (s->ready || !s->empty()) return true;
  return false;
}

bool giveupinputwait() {
  if (!mainStack) return false;
  threadCritical crit;
  // A plain stack on the main stack holds its commands above what lies
  // below it: its top is the one that waits.
  tqcmd* top = mainStack->top();
  while (top && top->kind == kCmdStack && !top->cancelled) top = static_cast<tqcStack*>(top)->top();
  if (!top || top->cancelled) return false;
  if (top->kind != kCmdBlock && top->kind != kCmdModal && top->kind != kCmdEdata) return false;
  if (top->canexec()) return false;
  top->cancelled = 1;
  return true;
}

eventpumpproc seteventpump(eventpumpproc pump) {
  const eventpumpproc old = sEventPump;
  sEventPump = pump;
  return old;
}

bool eventloop(tqcmd* until) {
  // The loops nest at most kMostLoops deep: one more is a fatal error.
  if (sLoopDepth >= kMostLoops) gerror(kErrTooManyLoops);
  // The loop's depth and its mark on the command it waits for end with the
  // loop, also when an error leaves it for a restart further out. The mark
  // is taken back only while its command is known to be there, which needs
  // no stack.
  struct loopscope {
    tqcStack::untilwatch watch;
    explicit loopscope(tqcmd* until) {
      watch.cmd = until;
      ++sLoopDepth;
    }
    ~loopscope() {
      tqcStack::endwait(watch);
      --sLoopDepth;
    }
    loopscope(const loopscope&) = delete;
    loopscope& operator=(const loopscope&) = delete;
  } scope(until);
  tqcStack::untilwatch& watch = scope.watch;
  bool ended = true;
  for (;;) {
    if (!mainStack) break;
    if (deferredquit(until)) break;
    // The terminal's interrupt ends every wait at once.
    if (interrupted()) break;
    if (until && !mainStack->waiton(watch)) break;
    if (runstacks()) continue;
    // A modal wait takes the desktop's events (its window's close box ends
    // it) while anything can still bring them.
    if (until && sEventPump && sEventPump()) continue;
    if (!until && tqcTstack::poolsize() == 0) break;
    // Nothing can run now: wait for a wake-up (work pushed, a thread
    // stack handing back). Without thread stacks nothing else can bring
    // work in this build, so a wait that cannot end is given up.
    if (tqcTstack::poolsize() == 0) {
      ended = false;
      break;
    }
    {
      threadCritical crit;
      if (tqcSstack::smExecutingStack == mainStack) tqcTstack::selectCurstack(0);
    }
    std::unique_lock<std::mutex> lk(sWakeLock);
    sWake.wait_for(lk, std::chrono::milliseconds(20), [] { return sWoken.load(); });
    sWoken = false;
    // A thread stack wakes this loop from inside the critical region: the
    // wake lock is never held while the region is entered.
    lk.unlock();
    // Without a target the loop ends once no thread stack has work.
    if (!until && !stacksbusy()) break;
  }
  return ended;
}

void stacksStart() {
  if (!mainStack) new tqcMstack();
  if (!gstack) gstack = new tqcStack(1);
}

void stacksEnd() {
  tqcTstack::destructStacks();
  delete gstack;
  gstack = nullptr;
  delete mainStack;
  altstack = nullptr;
}
