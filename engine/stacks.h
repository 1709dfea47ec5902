#pragma once
// Command stacks. A stack is a list of commands of which only the top one
// can run; pushing puts work on top, queueing slides it under work that must
// finish first. The plain stack `tqcStack` is the global event stack that
// the main event loop drains. The method stack `tqcSstack` adds what a
// running method needs (per-thread variables, the error-handler lists, the
// pending error) and the run loop `exec1` that runs methods line by line,
// routes their errors to handlers and, on the main thread, waits in nested
// event loops. `tqcMstack` is the one stack of the main thread; the thread
// stacks `tqcTstack` (tstack.h) run on threads of their own. Exactly one
// method stack is the executing stack at any moment.

#include <atomic>
#include <cstdint>

#include "core/text/strxxx.h"
#include "engine/tqcmd.h"
#include "engine/tqcseqn.h"
#include "platform/types.h"

class threadGMvars;
class threadDMvars;
class activelisthead;
class listhead;
class tqcSeqn;
class tqcTstack;
class tqappfile;
class appinst;
class superinst;
class fldval;

class tqcStack : public tqcmd {
 public:
  explicit tqcStack(uchar keep);
  // Deletes every command still on the stack.
  ~tqcStack() override;

  // Runs the top command while it can run, then deletes the stack unless
  // keep is set.
  void exec() override;
  // 1 when the top command is cancelled, else its canexec (0 when empty);
  // stored in ready.
  uchar canexec() override;
  // A new stack with the same keep flag and duplicates of all commands.
  tqcmd* dup() const override;
  // The first non-null answer of the commands.
  edvarstype* getEdvars() override;

  // Links the command on top, sets ready and wakes the main loop; commands
  // for gstack go to altstack while it is set.
  virtual void push(tqcmd* cmd);
  // Deletes (or, with markOnly, marks cancelled) the commands from the top
  // down to upto (exclusive; null: all), then pushes the replacement.
  virtual void clear(tqcmd* upto, tqcmd* replacement, uchar markOnly, uchar spare);
  // Inserts the command above the first enter-data mode command or method
  // stopped at a debugger break; else at the bottom.
  virtual void queue(tqcmd* cmd);
  // The field events a method queued before it pushed wait (its wait for
  // the user's entry, a command on this stack), with the end-run blocks
  // queued with them: queued while nothing waited they lie below the
  // method, where they would run only once it ends, after the wait. They
  // are what the user types during the wait, so they go above the wait in
  // their order, where events queued during it go.
  void raisequeued(const tqcmd* wait);

  void forceclear();
  uchar isslowclear();
  bool contains(const tqcmd* cmd);

  // What a run loop knows of the command it waits for: the command found on
  // the stack last, its creation number and the count of waited-on removals
  // then. Never dereferenced once the command may be gone.
  struct untilwatch {
    const tqcmd* cmd = nullptr;
    const tqcStack* on = nullptr;  // where it was found
    int32_t sequence = 0;
    uint64_t seen = 0;
    bool marked = false;
  };
  // Answers contains(w.cmd). While nothing that a loop waits for has left
  // the stack since w last found its command, the command is still on it
  // and no walk is needed; otherwise the walk answers and, when it finds
  // the command, marks it as waited on.
  bool waiton(untilwatch& w);
  // The loop stops waiting: takes its mark back when the command is known
  // to be still there (a mark left on a command only costs a walk later).
  static void endwait(untilwatch& w);
  // True when a command-number command of that number is on the stack.
  bool containsGnum(int32_t number);
  // The instance of the topmost method that runs for one.
  appinst* getcurinst();
  // The topmost enter-data wait command (only a waiting one with
  // waitingOnly). The case of a modal wait whose window's method waits for
  // an event comes with the window layer.
  tqcmd* getEdwc(uchar waitingOnly);
  // Arms the type-2 blocks that are not armed yet.
  void clearblockwaunq(void* window);

  // The top command (null when empty); read inside the critical region.
  tqcmd* top() const { return head; }
  bool empty() const { return head == nullptr; }
  // Takes the command off this stack without deleting it (no-op when it is
  // not on this stack).
  void unlink(tqcmd* cmd);
  // Inserts cmd directly below `above` (at the bottom when above is null or
  // not on the stack).
  void insertbelow(tqcmd* cmd, tqcmd* above);

  tqcmd* head = nullptr;
  // Removals, off any stack, of commands that some loop waits for (waiters
  // above zero); read and written inside the critical region. One count for
  // all stacks, so that a command moved to another stack or a stack that
  // ends is counted as any other removal.
  static uint64_t smWaitedRemovals;
  // Commands put on or taken off any stack anywhere but at its top. What
  // lies below a command changes only so (pushes and ends happen at the
  // top), so a run can keep what it found below itself while this count
  // stands. Read and written inside the critical region.
  static uint64_t smMiddleChanges;
  uchar keep;
  uchar ready = 0;

 protected:
  // The link in front of cmd (the head slot or the predecessor's next).
  tqcmd** slotof(const tqcmd* cmd);
  // Links on top, records the stack, sets ready, wakes the main loop.
  void pushtop(tqcmd* cmd);
};

// The global event stack, the main method stack and the alternative stack
// (while set, commands pushed or queued onto gstack go to it). gstack and
// mainStack are set and cleared by the main thread while no thread stack
// exists (stacksStart/stacksEnd); other threads only read them.
extern tqcStack* gstack;
extern class tqcMstack* mainStack;
extern tqcStack* altstack;

// The number of value slots of a method stack.
inline constexpr int kStackValueSlots = 32;

class tqcSstack : public tqcStack {
 public:
  tqcSstack();
  ~tqcSstack() override;

  // Empty stack: clears the thread flag of its gm vars; then pushes.
  void push(tqcmd* cmd) override;
  // Marks the commands from the top down to upto cancelled; with
  // keepStopped stops before a method stopped at a debugger break. Then
  // queues the replacement below upto.
  void clear(tqcmd* upto, tqcmd* replacement, uchar keepStopped, uchar spare) override;

  // Gives way to another stack when this one's turn is over; 1 when it did.
  virtual uchar maybeYield(uchar force) = 0;
  // wait 1: suspend the stack's thread until it is made current; 0: wake it.
  virtual void haltThread(uchar wait) = 0;
  virtual void setContinuousThread(uchar on, uchar immediate) = 0;
  // Reports an error of a method; report receives whether the caller must
  // show it.
  virtual void reportError(tqcSeqn* seqn, int32_t& errcode, strxxx& errtext, uchar& report) = 0;
  virtual uchar serverStack() { return 0; }

  // Breaks off every method of the stack (a user break): its handlers are
  // dropped and its commands go. Called outside the critical region.
  void cancelrun();

  void pushModal(tqcmd* cmd) { push(cmd); }
  // Inserts cmd directly below after (so it runs right after it); at the
  // bottom when after is null or not on the stack. No wake-up.
  void queue1(tqcmd* cmd, tqcmd* after);
  void pushBeforeEdata(tqcmd* cmd);
  // A library is about to close: cancel its methods and drop its handlers.
  void closeapp(tqappfile* app);
  void closedata(int32_t channel);
  // Cancels the deepest method running for the instance and all above it.
  void clear(superinst* inst, uchar all);
  static void clearstacks(superinst* inst, uchar all);
  // Enumerates the method stacks (main first when includeMain, then the
  // thread stacks); start with stack null; false at the end.
  static bool next(uchar includeMain, tqcSstack*& stack);

  bool isThreaded() const;
  tqappfile* getCurrentApp();
  void clearCalc();
  void clearCustomCnt();
  // Stores the stack, its gm vars and dm vars into the calling thread's
  // task storage.
  void setTlsValues();
  // The stack whose values the calling thread uses now (null: none).
  static tqcSstack* tlsStack();
  // Removes the stack values from the calling thread's task storage.
  static void clearTlsValues();
  static int32_t customcnt();
  uchar inCriticalBlock();

  static void setExecutingStack(tqcSstack* stack);
  static tqcSstack* getExecutingStack();
  // keep 0: makes this the executing stack and wakes its thread.
  void makeCurrent(uchar keep);
  static tqcSstack* getStackForCurrentThread();

  // The run loop: runs the stack's commands until until (when given) has
  // left the stack or nothing can run. result receives the return value of
  // until when that is a method. errcode/errtext receive an error to report.
  void exec1(tqcmd* until, fldval* result, int32_t& errcode, strxxx& errtext);
  // Error routing for a method that returned code: 1 when the error must be
  // reported, 0 when execution goes on.
  uchar errorstuff(tqcSeqn* seqn, int32_t code, int32_t& errcode, strxxx& errtext);

  // Runs the callee a line of caller has just pushed, in the place of the
  // loop, when the loop would run it next: 0 when the callee has ended and
  // the caller goes on with its next line; kSeqnLost when the caller gives
  // way to the loop, which then takes the callee's result as its own (the
  // callee did not simply end) or goes on as after any ended method; 0 with
  // the callee left to the loop when it cannot run here.
  int16_t runcallee(tqcSeqn* caller, tqcSeqn* callee);
  // True where a callee of caller may run in the loop's place: the caller
  // is the run the loop is running, no callee's result is held for the
  // loop, no error of the call line waits, the callees in the loop's place
  // are within their depth and no debugger stop waits. runcallee asks it of
  // a callee pushed, runbare of a call that would push one.
  bool runsinplace(const tqcSeqn* caller) const;
  // Pushes a callee made for a call as push pushes any command (a stack's
  // push is this class's or the main stack's), in one pass of the region.
  void pushcallee(tqcSeqn* callee);

  // Sets the pending error of the running command (the run loop takes it).
  void setpending(int32_t code) { pendingError = code; }

  threadGMvars* gmvars = nullptr;
  threadDMvars* dmvars = nullptr;
  activelisthead* activeHandlers = nullptr;
  listhead* registeredHandlers = nullptr;
  uchar handlersInUse = 0;
  int32_t pendingError = 0;
  int32_t depth = 0;  // commands running nested on this stack
  // The method run the loop runs now (null between runs), and a callee
  // that a line of it ran in the loop's place with the callee's result,
  // which the loop takes first (see runcallee).
  tqcSeqn* looprun = nullptr;
  // Runs of callees that ended here, kept for the next call of their method.
  runspares spares;
  tqcSeqn* heldrun = nullptr;
  int16_t heldcode = 0;
  // Callees running in the loop's place, one inside the other.
  int32_t directdepth = 0;
  // Calls lines of runs on this stack made with no run at all (runbare).
  uint64_t barecallsmade = 0;
  static constexpr int32_t kDirectCalls = 32;
  // While false every callee is left to the loop: the path the callees run
  // in its place are compared with. Set only by tests between runs, on the
  // thread that runs the methods.
  static inline bool directcalls = true;
  str255 textbuf;
  fldval* valueSlots[kStackValueSlots];
  void* callFrames[50];
  int32_t callFrameCount = 0;
  void* cursors[64];
  uchar mayYield = 1;
  // Read by the running method between its lines without the region.
  std::atomic<uchar> cancelAsync{0};
  int32_t currentAsyncId = 0;
  strxxx* errorTextTarget = nullptr;

  // The executing stack (read and written inside the critical region).
  static tqcSstack* smExecutingStack;

 protected:
  // True when the stack's thread is being stopped (its waits end).
  virtual bool shouldStop() { return false; }
  // Starts a handler method for the error: 1 when one was started.
  uchar starthandler(tqcSeqn* seqn, int32_t code, int32_t& errcode, strxxx& errtext, bool followon,
                     int32_t depth);
};

// The code a pending error of a finished line stands for: the pending value
// minus 100000 when it is above 100000, else 99. The routing keeps codes as
// 32-bit values, so a pending error above 165535 keeps its code instead of
// wrapping.
int32_t pendingtocode(int32_t pending);

class tqcMstack : public tqcSstack {
 public:
  tqcMstack();
  ~tqcMstack() override;

  void exec() override;
  uchar canexec() override;
  void push(tqcmd* cmd) override;

  // The main stack never gives way (it answers 0): the run loop asks it
  // in line, without the call.
  uchar maybeYield(uchar force) override final;
  void haltThread(uchar wait) override;
  void setContinuousThread(uchar on, uchar immediate) override;
  void reportError(tqcSeqn* seqn, int32_t& errcode, strxxx& errtext, uchar& report) override;

  // Called by the main event loop when the main stack can run; 0 when
  // another stack is executing.
  uchar tryexec();
  // Makes the main thread's event loop look at the stacks again.
  static void wakeup();

  // The last error the main stack reported (what gerror1 showed).
  int32_t lastReported = 0;
  str255 lastReportedText;
};

// The main event loop, least form (there is no window layer yet): each pass
// runs gstack (in the main stack's turn) when it can run, else the main
// stack when it can run, else gives the turn to a thread stack and sleeps
// until woken. With until, it returns when until has left the main stack;
// when nothing can run and there is no thread stack (nothing else can bring
// work in this build) it answers false: the wait cannot end. Without until,
// it returns once nothing can run and no thread stack has work. Nesting is
// counted.
bool eventloop(tqcmd* until);
// The desktop's events for a modal wait: handles what came (waiting a
// little for it) and answers whether anything can still bring events (a
// window, a timer); installed by the application (null: none). Loops nest
// at most 128 deep; a 129th is the fatal error 22276.
using eventpumpproc = bool (*)();
eventpumpproc seteventpump(eventpumpproc pump);
// One pass of the main loop over the stacks: runs gstack (in the main
// stack's turn) or the main stack once, handling a deferred quit first;
// true when something ran. The program's outermost loop calls it.
bool eventpass();
// True while a thread stack may still bring work (it is ready or holds
// commands).
bool stacksbusy();
// The program's outermost loop would end: nothing is left that could bring
// input (no display, timer, server or thread stack). A wait at the top of
// the main stack that only input could end (a block until the windows
// opened meanwhile have gone, a modal window's wait, an enter-data wait)
// would then never end, and the method under it, and all that is queued
// behind it, would be dropped without a word as the program ended. Such a
// wait is cancelled, as a wait whose window went: its method goes on (after
// an enter-data wait with the flag false, as after Cancel). True when one
// was; the next pass runs what it held.
bool giveupinputwait();
// How many errors the main stack has reported since the program started:
// an error that stopped a method and that no handler took. The program's
// exit status says whether there were any.
int32_t reportederrors();
// The nesting of event loops now running.
int32_t eventloopDepth();
// Wakes the main thread's event loop.
void gQuitApplicationEventLoop();
// Set by quit requests; ends the run loops. The outermost event loop, once
// no method runs, clears it and runs the forced quit (command number 19). Written only by the main thread;
// other stacks read it in their turn.
extern uchar gGENdeferredQuit;
// Design mode and the debugger's stop: the main thread sets design mode
// (start-up, qrtime's setbuildmd, the runtime's events) and clears it when
// work goes to the main stack; other stacks read both in their turn.
// The debugger sets the stop when it holds a method (a break or an error)
// and clears it when the method is let go (resumed, stopped, closed).
extern uchar gDesignMode;
extern uchar gDebuggerStopped;

// Inline: a call with no run asks it before anything else.
inline bool tqcSstack::runsinplace(const tqcSeqn* caller) const {
  // A nested call goes through the loop past a few levels, so that deep
  // recursion does not grow the thread's own stack.
  return directcalls && caller != nullptr && looprun == caller && heldrun == nullptr && pendingError == 0 &&
         directdepth < kDirectCalls && !(this == mainStack && gDebuggerStopped);
}

// Creates gstack and mainStack (start of the runtime) / destroys them.
void stacksStart();
void stacksEnd();
