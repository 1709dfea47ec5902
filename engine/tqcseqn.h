#pragma once
// A method run (method execution object, command kind 9): one execution of
// one method of a class. It is pushed onto a method stack, which calls its
// run loop exec1 again and again until the method ends; between calls it
// keeps its place (next position, line number, loop stack) in its fields.
//
// Holders of a location that names a run test it with isvalid() before they
// use it, which never reads the memory of an ended one. A run made with new
// lives in a block of item memory kept for runs alone and carries its
// identity number in the block's header while it lives (0 once it ends), so
// it is neither entered in nor taken out of any registry; a run made
// anywhere else (on the stack, inside another object) is entered in the
// registry of live runs. Each run's 32-bit identity number (seqnum) tells
// a later run made at the same address apart from an ended one; the
// calculation engine keys the method's local variables by (run, seqnum).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

#include "core/iface/classref.h"
#include "core/iface/locptype.h"
#include "core/util/fldfnxn.h"
#include "core/util/handle.h"
#include "data/vartables.h"
#include "engine/calc/keptnumber.h"
#include "engine/tqcmd.h"
#include "platform/types.h"

class crbtype;
class fldval;
class lsttype;
class rdeftype;
class seqnrec;
class seqnrec1;
class tqFastseqn;
class tqcEdwc;
class tqcSstack;
class tqcStack;
class tqclf;
class tqfMmenumod;
class valpasstype;
class scValpasstype;
class superinst;
class appinst;
class strxxx;
class listhead;
struct placescope;
struct dmcparmplan;
struct calcplaces;
class threadDMvars;

// A user break was seen while breaks were not allowed and has not yet been
// acted on. Only touched by the stack that holds the execution turn (see
// threadCritical).
extern uchar cancdone;

// A reversal record's function: run with the run's location, its stack, the
// two arguments given to addterm and the payload. Its answer is ignored.
using termfunction = int16_t (*)(const locptype& loc, tqcSstack* stack, int32_t a, int32_t b, uchar* payload,
                                 int32_t length);

// Result codes of the run loop (and of every command group handler).
enum : int16_t {
  kSeqnGoOn = 0,        // stopped without ending (or: the line went well); call again
  kSeqnWait = 1,        // halted (debugger) or waiting
  kSeqnMemCancel = 3,   // cancelled at a low memory reserve; from a line: a break request
  kSeqnEnded = 11,      // the method has ended
  kSeqnCancel = 12,     // the whole stack is cancelled
  kSeqnLost = 14,       // the run is no longer on its stack
  kSeqnHandlerGoOn = 15,
  kSeqnHandlerReport = 16,
  kSeqnHandlerRepeat = 17,
  kSeqnUserError = 18,
  kSeqnReported = 99,   // an error already reported and stored
};

// The total length of the stored line at pos within size bytes of lines; 0
// when the line does not fit (damaged lines).
int32_t checkedlength(const uchar* bytes, int32_t size, int32_t pos);

// The most loop levels a method can have open.
inline constexpr short kRstkLevels = 10;

// One level of the loop stack (the flow-control commands fill and read it).
struct rstklevel {
  int32_t pos = 0;             // resume position; minus the While line's position for While
  int16_t line = 0;            // resume line number (the While line's for While)
  fldval* swvalue = nullptr;   // Switch value, owned; made on first use of the level
  uchar casematched = 0;       // a Case of this Switch level has run
  int16_t opcode = 0;          // the opener: 28, 32-34, 169, 171 or 174
  double forend = 0;           // For end value
  double forstep = 0;          // For step
  fldfnxn* forvar = nullptr;   // For variable, owned; made on first use of the level
  vtplace forplace;            // where the For variable was last found (see vtPlacerow)
  // The For variable's row and value as the loop end found them in a period
  // of the run loop's places (forgen, see placescope): there while it lasts.
  uint64_t forgen = 0;
  crbtype* forrow = nullptr;
  const fldval* forval = nullptr;
  // The For variable's number as the loop end's kept store last made it.
  keptnumber forstore;
};

// The ended runs of one stack kept for the next call of the same method: a
// run and the lines it had set up, so that the next run of that method on
// the stack is the same object with the lines at once instead of a new one
// looking them up again (see tqcSeqn::make and tqcSeqn::retire). Each kept
// run has ended as any run ends (its identity is gone, its local variables
// ended, what its destructor ends ended) and holds what a new run holds;
// only its lines are kept, and only while no method has changed since they
// were found to be the class's.
class runspares {
 public:
  runspares() = default;
  ~runspares() { clear(); }
  runspares(const runspares&) = delete;
  runspares& operator=(const runspares&) = delete;
  // Gives every kept run's memory back (or those of one library).
  void clear(const tqappfile* app = nullptr);
  // How many runs were made in a kept run's memory.
  int64_t reused() const { return mReused; }
  // While false every run ends as delete ends it and nothing is kept: the
  // path a kept run is compared with. Set only by tests between runs, on the
  // thread that runs the methods.
  static inline bool keeping = true;

 private:
  friend class tqcSeqn;
  struct spare {
    tqcSeqn* memory = nullptr;  // an ended run, or null
    const tqappfile* app = nullptr;
    int32_t cls = 0;
    int16_t owner = 0;
    int16_t method = 0;
    uint64_t changes = 0;  // the method change count its lines were found current under
    uint64_t forms = 0;    // the count of fast forms added when the method was found without one
    // The group of its local variables, renewed as a new run finds it, for
    // the next run to be given at once; null when there is none.
    tqclf* group = nullptr;
    // Set while the group's row may hold the parameters of a call run with
    // no run of its own (tqcSeqn::runbare): renewed before a run is given it.
    bool filled = false;
    void drop();
    // Holds an ended run of method of owner in cls.
    bool holds(int16_t meth, int16_t own, const classref& ref) const {
      return memory && method == meth && owner == own && this->cls == ref.cls && app == ref.app;
    }
    // Its lines are what setting them up would find now, given the method
    // change count and the count of fast forms added as they stand: no
    // method has changed since and no fast form has been made since the
    // method was found without one.
    bool current(uint64_t changesnow, uint64_t formsnow) const { return changes == changesnow && forms == formsnow; }
  };
  static constexpr int kSpares = 4;
  // The spare holding an ended run of method meth of owner own in ref, or
  // null (make and the call with no run both look here).
  spare* find(int16_t meth, int16_t own, const classref& ref) {
    for (spare& s : mSpares)
      if (s.holds(meth, own, ref)) return &s;
    return nullptr;
  }
  spare mSpares[kSpares];
  int mNext = 0;
  int64_t mReused = 0;
};

// The part of a run that is plain values (flags, counts, positions and
// pointers), each as a new run has it from its initializer. What a pointer
// here owns or holds a use of, the run's end lets go of (tqcSeqn::endlife);
// a run kept for its method's next call is then given all of it anew at
// once (tqcSeqn::forget). A plain member of a run belongs here; one with a
// destructor of its own, or one a kept run keeps, belongs to tqcSeqn. The
// widest come first, so that the whole is laid out without gaps.
struct runstate {
  tqcEdwc* edwc = nullptr;            // the enter-data wait the method was started for
  tqFastseqn* fast = nullptr;         // the fast form in use
  seqnrec1* replrec = nullptr;        // its local-variable definitions replace the record's
  // The data manager's group of the run's local variables while it has one
  // (the data manager fills and empties it; see runservice::liverun).
  tqclf* localgroup = nullptr;
  appinst* termowner = nullptr;       // the reversal owner (its identity: termownerid)
  fldval* resultholder = nullptr;     // the synchronous caller's result holder
  valpasstype* callparms = nullptr;   // call parameters of a notation call
  scValpasstype* safeparms = nullptr; // owned copy made by safeparameters
  tqfMmenumod* menumod = nullptr;
  listhead* handlers = nullptr;       // error handlers registered by the method (owned)
  uchar* completion = nullptr;        // set to 1 on destruction
  // What the task check found below this run: the run whose instance it
  // took (taskbelownum, its number, tells a later run in its memory), or
  // none, while the count of changes below the top of the stacks
  // (taskbelowat) stands.
  tqcSeqn* taskbelow = nullptr;
  uint64_t taskbelowat = ~uint64_t{0};
  tqcStack* runstack = nullptr;       // the stack the run lay on when exec1 began
  // What the lines of the run loop running the method know in common about
  // the places of their variables (see placescope); null while no loop that
  // keeps them runs.
  placescope* lineplaces = nullptr;
  int32_t nextpos = 0;                // position of the next line; 0 not started, first line at 1
  int32_t curpos = 0;                 // position of the line being run
  int32_t termownerid = 0;
  int32_t handlerdepth = 0;           // nesting of error-handler methods
  // Levels of calls below the run: a call line's callee is one deeper than
  // its caller, and past tqcSeqn::kMaxCallDepth the call fails (see sqccall.cpp).
  int32_t calldepth = 0;
  int32_t parmcount = 0;              // parameters the caller passed
  int32_t taskbelownum = 0;
  int32_t critcount = 0;              // above 0 while the method is inside a critical block
  int16_t lineno = 0;                 // number of the next line
  // The line that gave way to a prompt (see promptdone) fails with this
  // code when the run goes on; 0: none.
  int16_t resumeerror = 0;
  int16_t rstkdepth = 0;              // open loop levels, 0 to kRstkLevels
  int16_t rstkalloc = 0;              // highest level whose holders exist
  uchar optimise = 0;                 // build a fast form when the lines are next set up
  uchar running = 0;
  uchar localmade = 0;                // a local-variable file was made for the run
  uchar inrev = 0;                    // in the reversible block
  uchar relocated = 0;
  uchar hasmessage = 0;
  uchar messagebyte = 0;
  uchar parmsset = 0;
  uchar assigningparms = 0;
  uchar evlinestested = 0;
  uchar retbyref = 0;
  // The return variable waits to be emptied: the run's first line returns a
  // value, and when it stores it at once with nothing run (see sqcQuit) the
  // emptying would be overwritten unseen; any other way the run goes on
  // empties it first (clearreturn).
  uchar retpending = 0;
  uchar halted = 0;
  uchar checkingtask = 0;
  uchar taskswitches = 0;  // switches in a row that left another task current
  uchar workopened = 0;               // the method opened the working message
};

class tqcSeqn : public tqcmd, public runstate {
 public:
  static constexpr int32_t kKind = 9;
  static constexpr uint32_t kTag = 0x51435351;  // 'QCSQ'
  static constexpr int32_t kMaxCallDepth = 50000;

  // A run of no method of no class (the local variables of such a run are
  // those of a calculation run without a method).
  tqcSeqn();
  // Method `method` of owner `owner` of a class; field number = owner.
  tqcSeqn(const classref& cls, short owner, short method);
  // The same for an instance (the location gets the instance too).
  tqcSeqn(superinst* inst, const classref& cls, short field, short owner, short method);
  ~tqcSeqn() override;
  tqcSeqn(const tqcSeqn&) = delete;
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* p) noexcept;
  tqcSeqn& operator=(const tqcSeqn&) = delete;

  // A new run of method `method` of owner `owner` for a call on stack
  // (null: none), as new tqcSeqn(inst, cls, field, owner, method) makes it:
  // made in the memory of a run of the same method that ended on the stack
  // when one is kept, with its lines set up from it.
  static tqcSeqn* make(tqcSstack* stack, superinst* inst, const classref& cls, short field, short owner,
                       short method);
  // Ends a run made with new as delete does; a run of a method's own lines
  // keeps its memory and lines on stack for the next call (see make).
  static void retire(tqcSeqn* run, tqcSstack* stack);
  // A call from a line of caller, the run stack's loop runs now, of a method
  // whose first line returns a value of its own parameters alone (two of
  // them with an operator, or one), every local variable of the method a
  // parameter of plan: the parameters go into the group a run of the method
  // that ended on the stack left, and the value is worked out from it and
  // stored into dest, as the run would have done with nothing else to see.
  // Nothing is run for it and no run is made. False, with nothing stored
  // into dest, when the call is not such a call now; the caller then makes
  // the run (the group it is given is renewed first).
  static bool runbare(tqcSstack* stack, tqcSeqn* caller, superinst* inst, const classref& cls, short method,
                      dmcparmplan* plan, fldfnxn& dest);
  // The same for a message sent from a line of the run stack's loop runs
  // now (parms, its list tokenised, at that run's location) to method of
  // group in cls, answered by the instance level inst: the value is worked
  // out into result, as the message's run would answer it. False, result
  // untouched, when the message is not such a call now.
  static bool runbaremessage(tqcSstack* stack, superinst* inst, const classref& cls, short group, short method,
                             const valpasstype& parms, fldval& result);
  // While false every call makes its run: the path runbare is compared with.
  static inline bool barecalls = true;

  // True while the pointer names a live run; never reads freed memory.
  static bool isvalid(const tqcSeqn* run);
  // The same, and the live run is the one of identity number seqnum (a
  // later run in the same memory is not); seqnum 0 tests liveness alone.
  static bool isvalid(const tqcSeqn* run, int32_t seqnum);
  // The identity number of a live run (never 0).
  int32_t seqnum() const { return mSeqnum; }

  // --- the command ---
  // Runs the method on the current thread's stack to its end or first stop,
  // then deletes the run; an error number (100 up) becomes the thread's
  // error (plus 100000), as a method stack records it: a method's error
  // never ends the program.
  void exec() override;
  // False while the debugger has halted the method. Final: a call asks it
  // of its callee and its caller without a call through the table.
  uchar canexec() override final { return halted ? 0 : 1; }
  // A new run of the same method, class, instance and enter-data wait, not
  // started; its lines are set up at once when this run's are.
  tqcmd* dup() const override;

  // The run loop: runs lines until the method ends, stops or fails (see the
  // result codes above). result, when given, receives the return value.
  int16_t exec1(tqcSstack* stack, fldval* result);
  // The checks after a line ran with result code (shared by the stored and
  // the fast run loop): -1 to go on with the next line, else the result of
  // the call. taskcount, seq and startrec are the thread's task-change
  // count, the run's sequence number and its method record as they were
  // when the call began (exec1 records the stack the run lay on then in
  // runstack); dm (optional) is the thread's data manager variables.
  int16_t afterline(tqcSstack* stack, int16_t code, int16_t taskcount, int32_t seq, const seqnrec* startrec,
                    const threadDMvars* dm = nullptr);
  // Its body, in line in the stored run loop (defined with it).
  [[gnu::always_inline]] inline int16_t afterlinein(tqcSstack* stack, int16_t code, int16_t taskcount, int32_t seq,
                                                    const seqnrec* startrec, const threadDMvars* dm);
  // The same for a line that ran nothing (it read and stored values where
  // they lie, and answered 0): what no line changed stays as it was before
  // it, and only a cancel and the time slice are asked. In line, from
  // engine/seqnafter.h (only the run loops ask it).
  int16_t afterquietline(tqcSstack* stack);

  // The stack the run lies on when that is a method stack, else the main stack.
  tqcSstack* getStack() const;
  // The whole instance the method runs for, while it is alive; else null.
  appinst* getinst() const;
  // Resolves a field identifier (8192 and up) into the field's current
  // number. Neither instances nor classes hold fields yet, so the number
  // stays the identifier.
  void checkfldno();

  // --- lines ---
  // Sets up the method record and the line pointer; 0, or 1 when the run
  // names no class (it then has an empty record of its own).
  int16_t setssq();
  // Releases the lines (a running method stops at its next line check).
  void clrssq();
  // Asks for (or drops) the fast form of the method; defined with the fast
  // form.
  void optimize(uchar on);
  // Rebuilds the loop stack's resume positions from the lines before the
  // next position (the debugger changed the method).
  void setrstk();
  // A new copy (the caller owns it) of the local-variable definitions of the
  // method, or of the replacement record's; the local file is deleted with
  // the run.
  void getffmt(rdeftype*& def);
  // The same definitions without a copy (null when the method has none),
  // for a caller that only reads them; the local file is deleted with the
  // run, as with getffmt.
  const rdeftype* useffmt();
  // The byte position of line n (from 1) of a method record's lines; the
  // record's size past its last line.
  static int32_t lineposition(const seqnrec& r, short n);
  // Gives the run a method record of its own (owned when own is set),
  // replacing the one it has; the lines are set up from it. For runs of
  // methods that do not come from a class (built from text, or by tests).
  void setseqnrec(seqnrec* rec, uchar own);

  // --- parameters ---
  // Assigns list items from `first` on (a tokenised parameter list, caller
  // the location the items are evaluated in) to the parameter variables;
  // the caller's places of its parameters' variables are used when given.
  int16_t setparameters(const locptype* caller, short first, uchar* list, int32_t length,
                        vtplace* sources = nullptr, short nsources = 0, vtplace* target = nullptr,
                        dmcparmplan* plan = nullptr);
  // Assigns count values directly; parameter 255 receives count.
  int16_t setparameters(short count, fldval** values, uchar flag = 0);
  // Passes an error code (long integer) and text to an error handler.
  int16_t seterrparameters(int32_t code, const strxxx& text);
  void setEdwc(tqcEdwc* edwc, short count, fldval** values);
  void setmessage(uchar msg, valpasstype* parms);
  tqitemref* getRecipient(uchar& out);
  // Makes the call parameters independent of the caller.
  void safeparameters();
  // A new two-column list of the parameters (name, value text); null when
  // there are none.
  lsttype* getParameterList();
  // Sets where the return value goes (empty: nowhere).
  void setreturn(const fldfnxn& target, uchar byref);
  // Empties the return variable as the run does at its start, once: the
  // emptying that waits (retpending), or the one of a run that begins.
  void clearreturn();

  // --- stacks and instances ---
  // Pushes a block that holds the run until the windows opened meanwhile
  // have gone, then cmd above it (no stack: cmd onto the global stack);
  // closeWorking closes the working message first. The block reads the
  // window list, which only the main thread touches: on a thread stack
  // nothing is pushed, cmd is deleted and the answer is 25171; else 0.
  int16_t pushblock(tqcmd* cmd, uchar closeWorking);
  // The prompt a line gave way to (by pushblock) has run: with code 0 it
  // did its work (the flag is set) and the line runs again, now that it
  // can do its own; otherwise the line fails with code, as though it had
  // answered it, so that the method stops there with the error and says
  // why (its handlers may take it).
  void promptdone(int16_t code);
  bool checkcurtask();
  // True when the task a method of library app runs for is current: that of
  // the instance at or, with none (null), the library's start-up task or the
  // built-in task when it has none. Else false, at the task to make current.
  static bool taskcurrent(superinst*& at, const tqappfile* app);
  superinst* instbelow();
  bool clear(appinst* closing);
  void setterminst(appinst* inst, int32_t ident);

  // --- reversal buffer ---
  // Records a reversal record when the run is in its reversible block or
  // always is set; 0, or 8129 when no memory is left. where (when given)
  // receives the place of the payload in the buffer.
  int16_t addterm(termfunction fn, int32_t a, int32_t b, const uchar* payload, int32_t length, uchar always,
                  hptr* where);
  // Saves the current value of a field or variable, to be put back at the
  // end of the method; 0 or 8129.
  int16_t addfnxn(fldfnxn& ref);
  // Runs the reversal records newest first (or hands them to the reversal
  // owner) and frees the buffer.
  void termseqn();
  static int16_t termfnxn(const locptype& loc, tqcSstack* stack, int32_t a, int32_t b, uchar* payload,
                          int32_t length);
  // The number of records in the reversal buffer.
  int32_t termcount() const;

  // --- fields (the flow-control, call, error and fast-form code reads and
  // sets them directly, and those of runstate) ---
  classref cref;                      // the class reference (library, class)
  superinst* inst = nullptr;          // the instance, or null
  int16_t fldno = 0;                  // current number of the owning field
  int16_t owner = 0;                  // owner identifier (0: the class's own methods)
  int16_t method = 0;                 // method number within the owner
  seqnrec* rec = nullptr;             // the method record
  uchar ownsrec = 0;
  uchar linesready = 0;
  // The method change count (methodchanges) under which the decoded lines
  // the run reads were found to be the class's own; 0 when they were not.
  uint64_t linesgen = 0;
  // The count of fast forms added (tqFastseqn::formsadded) when the lines
  // were last set up and the method had no fast form.
  uint64_t formsgen = 0;
  // The local-variable definitions of a method read from its class: held
  // with the class instead of copied into the record (whose own are then
  // null); the class replaces them when the method is stored, never changes
  // them.
  std::shared_ptr<const rdeftype> sharedlocals;
  // The method's lines decoded once and shared by its ordinary runs, run
  // in place of the lines of rec (the run's own copy of the same bytes);
  // null for a fast-form run or lines that are not the method's.
  std::shared_ptr<tqFastseqn> decoded;
  handle termbuf;                     // the reversal buffer
  locptype loc;                       // the execution location (loc.seqn == this, loc.flags == 1)
  hptr lines;                         // the method record's line data
  fldfnxn retdest;                    // where the return value goes
  // Levels 1 to kRstkLevels (0 unused). A run is made for every call, and
  // most open few loops or none: a level is made the first time the run
  // opens it (openlevel), and read only up to rstkdepth.
  class rstklevels {
   public:
    rstklevels() = default;
    rstklevels(const rstklevels&) = delete;
    rstklevels& operator=(const rstklevels&) = delete;
    rstklevel& operator[](short n) { return *std::launder(reinterpret_cast<rstklevel*>(mSpace) + n); }
    const rstklevel& operator[](short n) const {
      return *std::launder(reinterpret_cast<const rstklevel*>(mSpace) + n);
    }
    // As a new run has them: no level made.
    void forget() { mMade = 0; }
    // Level n as a new run has it when the run has not opened it before.
    rstklevel& open(short n) {
      while (mMade < n) new (reinterpret_cast<rstklevel*>(mSpace) + ++mMade) rstklevel();
      return (*this)[n];
    }

   private:
    static_assert(std::is_trivially_destructible_v<rstklevel>);
    alignas(rstklevel) unsigned char mSpace[sizeof(rstklevel) * (kRstkLevels + 1)];
    short mMade = 0;  // levels 1 to mMade are made
  };
  rstklevels rstk;
  // Opens loop level rstkdepth + 1 (at most kRstkLevels) and answers it.
  rstklevel& openlevel() { return rstk.open(++rstkdepth); }
  // Where the caller's variables that the first parameters of its calls
  // read were last found (each place checks that it names the variable
  // asked for), so that a line that calls again and again finds them once.
  // Made at the run's first call (most runs call nothing): first the places
  // of the sources, then where the local variables of the method it called
  // last were found (a callee that takes over the group of the one before
  // finds them there).
  static constexpr short kCallSources = 4;
  class callplaceset {
   public:
    callplaceset() = default;
    callplaceset(const callplaceset&) = delete;
    callplaceset& operator=(const callplaceset&) = delete;
    vtplace* sources() {
      if (!mMade) {
        for (short i = 0; i <= kCallSources; ++i) new (reinterpret_cast<vtplace*>(mSpace) + i) vtplace();
        mMade = true;
      }
      return std::launder(reinterpret_cast<vtplace*>(mSpace));
    }
    vtplace* target() { return sources() + kCallSources; }
    // As a new run has them: none made.
    void forget() { mMade = false; }

   private:
    static_assert(std::is_trivially_destructible_v<vtplace>);
    alignas(vtplace) unsigned char mSpace[sizeof(vtplace) * (kCallSources + 1)];
    bool mMade = false;
  };
  callplaceset callplaces;
  // The plans of the parameters of the messages that run this method, each
  // over the run's own copy of the list it was made for: a message sent
  // again and again with one list (from one line) passes it as a Call line
  // passes the plan it keeps. Kept with the run's lines from one call to
  // the next; a few lists at once, so that lines sending the method in
  // turn keep theirs.
  struct messageplan;
  std::unique_ptr<messageplan> msgplan;
  // The plan msgplan keeps for a message's list of length bytes, list made
  // the copy it was made for (see planformessage); null for no plan.
  dmcparmplan* messageplanfor(uchar*& list, int32_t length);
  uint32_t tag = kTag;

 private:
  // What runbare and runbaremessage ask and do alike: the spare holding an
  // ended run of method of owner in cls that the call may work with no run,
  // with its first line's tokens and places (null when there is none now),
  // and the parameters of plan put into its group for a call at from.
  static runspares::spare* barespare(tqcSstack* stack, tqcSeqn* caller, superinst* inst, const classref& cls,
                                     short owner, short method, uchar*& tokens, int32_t& len, calcplaces*& places);
  static bool barefill(tqcSstack* stack, runspares::spare& kept, superinst* inst, const classref& cls,
                       tqcSeqn* caller, const locptype& from, dmcparmplan& plan, locptype& at);
  void init();
  // What the destructor ends, in the order it ends it: the run is gone to
  // whatever held it, its members are left as they are.
  void endlife();
  // An ended run whose lines are its method's own becomes what a new run of
  // the method holds, its lines and their definitions apart (retire); and
  // then a new run of the method for a call (make).
  void forget();
  void relive(superinst* inst, const classref& cls, short field);
  // The end of afterline: the time slice and an asynchronous cancel.
  int16_t aftertimeslice(tqcSstack* stack);
  // Writes the line about to run to the line log.
  void logline() const;
  // Lays the record's lines out (lines pointer) and clears the replacement.
  void uselines();
  int32_t mSeqnum;
  // The run lives in item memory for runs and keeps its identity in the
  // block's header, not in the registry.
  uchar mPooled = 0;
  // The place among its stack's kept runs whose memory the run was made in
  // (see make), -1 for none.
  int8_t mSpareslot = -1;
  // Where the destructor leaves the run's group of local variables renewed
  // instead of ending it (a run kept for the next call, see retire).
  tqclf** mKeepgroup = nullptr;
};
