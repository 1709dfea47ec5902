#pragma once
// The method debugger's engine: one program-wide debugger state (qdebugger,
// static members only), the breakpoint table and the variable breakpoint
// table, the hook the run loop calls before every line of a method on the
// main stack while the debugger is open, the error break, the user's
// debugger commands (go, steps, go point, breakpoints, stop, the stack)
// and the debug options with the method language's debugger commands.
//
// Thread stacks are never stopped: the hook runs for the main stack only.
// The windows that show a stop (the method editor, its debugger pane, the
// trace window) belong to the development environment, which installs
// its answers through debuggerservice; the built-in answers show nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "core/iface/classref.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "core/util/handle.h"
#include "engine/seqpt.h"
#include "platform/types.h"

struct fmtref;  // declared for the debugger panes that name it with this header
class seqnrec;
class tqcmd;
class superinst;
class tqcSeqn;
class tqcSstack;
class tqcStack;
class tqappfile;

// The run loop's switches, read before every line (only the main thread
// writes them). gDebugOpen: the debugger is open, the hook runs for every
// line of the main stack. gDebugLines: every line must pass the hook (a
// breakpoint, a variable breakpoint, a step or trace mode is set), so the
// loop runs no whole turns of a For and no call without a run of its own.
extern uchar gDebugOpen;
extern uchar gDebugLines;
// While nothing is set the hook sees one line in kIdleLines (it polls the
// stop key then): the count of lines since it last did.
extern uint32_t gDebugIdle;
inline constexpr uint32_t kIdleLines = 1024;
// Whether the hook must see the line about to run (the debugger is open).
inline bool dbgwatchline() {
  if (gDebugLines) return true;
  if (++gDebugIdle < kIdleLines) return false;
  gDebugIdle = 0;
  return true;
}

// Standard messages the debugger broadcasts.
enum : int32_t {
  kDbgMsgStatus = 13,       // the status text changed
  kDbgMsgBreakpoints = 14,  // breakpoints or the method stack changed
  kDbgMsgValue = 16,        // a variable's value changed (the reference)
  kDbgMsgVbreak = 17,       // a variable breakpoint changed (reference, action)
  kDbgMsgDesign = 18,       // design mode switched
  kDbgMsgStopShown = 21,    // a stop was shown (to the debugging editor)
};

// Stop reasons: their message numbers.
enum : int32_t {
  kDbgStopKey = 20060,
  kDbgStopStep = 20062,
  kDbgStopBreak = 20063,
  kDbgStopCommand = 20064,
  kDbgStopChange = 20065,
  kDbgStopCalc = 20066,
  kDbgStopEvent = 20067,
  kDbgStopError = 8228,
};

// The debugger commands (their numbers are the menu lines that issue them).
enum : int16_t {
  kDbgGo = 3001, kDbgStepInto = 3002, kDbgStepOver = 3003, kDbgTrace = 3004, kDbgShowGoPoint = 3005,
  kDbgReadOnly = 3006, kDbgBreakpoint = 3101, kDbgOneTime = 3102, kDbgSetGoPoint = 3103,
  kDbgGoPointGo = 3121, kDbgGoPointStep = 3122, kDbgGoPointOver = 3123, kDbgGoPointTrace = 3124,
  kDbgGoToHere = 3141, kDbgTraceToHere = 3144, kDbgStepOut = 3161, kDbgTraceOut = 3164,
  kDbgClearBreakpoints = 3301, kDbgClearVbreaks = 3302, kDbgShowBreakpoint = 3306, kDbgStop = 3341,
  kDbgStackUp = 3342, kDbgStackDown = 3343, kDbgShowStack = 3345, kDbgDetach = 3400, kDbgDebugInst = 3410,
  kDbgForgetLibrary = 3420, kDbgEditKeys = 3422, kDbgShowTool = 3591, kDbgShowWatchTool = 3592,
  kDbgWindowSetup = 3593, kDbgEntryCommand = 3594,
};

// Limits of the tables.
inline constexpr int32_t kMaxBreakpoints = 2000;
inline constexpr int32_t kMaxVbreaks = 3000;

// The debugger's marks of a method's lines, combined in one word a line
// (a debug table's line marks, and the lines the method editor draws).
enum : uint16_t {
  kMarkStackMask = 0x001F,  // stack point 1 to 31: a method of the stack stands here
  kMarkDisabled = 0x0200,   // a disabled breakpoint
  kMarkVarBreak = 0x0400,   // the current line, stopped by a variable break
  kMarkGoPoint = 0x0800,
  kMarkCurrent = 0x1000,    // where the method shown stands
  kMarkBreak = 0x2000,      // a permanent breakpoint
  kMarkOneTime = 0x4000,    // a one-time breakpoint
  kMarkCurrentGo = 0x8000,  // the current line is the go point too
};

// The per-class debug table a method editor exchanges with the debugger:
// one block (a handle) holding the head, then the line marks in order.
// The debugger builds it (getdbtable) and takes it back (setdbtable); the
// editor keeps the marks in step with its lines between the two.
inline constexpr int32_t kDbtabStackPoints = 31;
struct dbtabmark {
  uint16_t flags = 0;
  int16_t group = 0;
  int16_t method = 0;
  int32_t offset = 0;  // the line's place in the method's command data
};
struct dbtabhead {
  int16_t count = 0;           // line marks after the head
  int32_t version = 0;         // the debugger's table version when built
  tqcSeqn* shown = nullptr;    // the class's method command the editor shows
  seqpt current;               // the class, and the editor's current point in it
  tqcSeqn* curcmd = nullptr;   // the command of the current point
  seqpt stack[kDbtabStackPoints];  // where the class's commands stand, topmost first
};

// Access to a debug table's block. A block too short for its head, or for
// the marks its head counts, is not a table (valid is false).
class dbtable {
 public:
  explicit dbtable(handle& block) : mBlock(block) {}
  bool valid() const;
  dbtabhead& head() const;
  int16_t count() const { return head().count; }
  // Mark m (1 to the count).
  dbtabmark& mark(int32_t m) const;
  // An empty table of the class (the block made or cleared as needed; a
  // block that cannot be had is the fatal memory error).
  void reset(const classref& cls);
  // Appends a mark, the block growing by about eight more when full.
  void append(const dbtabmark& m);
  // Removes mark m, closing the gap.
  void remove(int32_t m);

 private:
  void room(int32_t marks);
  handle& mBlock;
};
// Adds a line mark at pt's group, method and offset, or combines the flags
// into the mark already there.
void addbarr(dbtable& table, const seqpt& pt, uint16_t flags);

// A variable breakpoint: what to watch of one field or variable.
struct vbrkpttype {
  fldfnxn ref;
  uchar onchange = 0;   // stop whenever the value changes
  uchar onnext = 0;     // stop at the next change only
  uchar calc = 0;       // stop when the break calculation becomes true
  uchar range = 0;      // keep the minimum and the maximum
  uchar armed = 0;      // the calculation was seen false since its last break
  uchar watched = 0;    // shown in the method editor's watch grid
  uchar disabled = 0;   // skipped by the checks
  // The values last seen, smallest and largest (has*: a value is held).
  fldval old, min, max;
  uchar hasold = 0, hasmin = 0, hasmax = 0;
  // The tokenised break calculation (empty: none).
  std::vector<uchar> calctokens;

  // Whether any of the options that keep an entry is on.
  bool hasoptions() const { return onchange || onnext || calc || range || watched; }
};

// The debug options (ten bytes: six flags, then the most lines of the
// trace log).
struct dbopttype {
  uchar traceAlways = 0;   // 1901: every resume turns trace mode on
  uchar noErrors = 0;      // 1903: errors do not stop in the debugger
  uchar noCommands = 0;    // 1904: debugger commands of methods are ignored
  uchar noStopKey = 0;     // 1905: the stop key is not tested
  uchar editorOpt = 0;     // 1906: handed to new method editors (with 5)
  uchar readOnly = 0;      // 1907: new method editors start read-only
  int32_t maxTrace = 200;  // the trace log's most lines
  // The defaults: all off, the maximum from the configuration store.
  void clear();
  uchar& flag(int n);
};

// What the debugger asks of the development environment: showing a point
// in a method editor, telling the fields, the stop key. The built-in
// answers show nothing and find no stop key.
class debuggerservice {
 public:
  virtual ~debuggerservice() = default;
  // Shows pt in a method editor (cmd: the method shown, or null); with
  // prominent the editor comes forward with its debug controls; noreuse
  // asks for another editor than the debugging one.
  virtual void showpoint(const seqpt& pt, tqcSeqn* cmd, uchar prominent, uchar noreuse);
  // Standard message code to every field of every window.
  virtual void broadcast(int32_t code, intptr_t a, intptr_t b);
  // Brings the program to the front (a stop).
  virtual void apptofront();
  // A go resumes a method of this instance: for a remote form's, the web
  // browser that shows the form comes to the front.
  virtual void browsertofront(superinst* inst);
  // A stop happened: the task layer is told, and the mouse and key events
  // waiting are dropped.
  virtual void stopped();
  // A stop shows the window instances a method hid, so that what the
  // stopped method works on can be seen.
  virtual void showhidden();
  // Polls the event queue for the stop key (at most every 20 ticks).
  virtual bool stopkey();
  // Whether a window is painting now.
  virtual bool painting();
  // Switches design mode (1) or run mode (0).
  virtual void buildmode(uchar mode);
  // The debugging method editor's current point and command (false: no
  // debugging editor).
  virtual bool editorpoint(seqpt& pt, tqcSeqn*& cmd);
  // The debugging method editor sends its debug table back (setdbtable),
  // pt (when given) as its current point. The built-in answer takes the
  // editor's point alone.
  virtual void sendtable(const seqpt* pt);
  // Whether a debugging method editor exists, and whether it is a web
  // client debugger.
  virtual bool haseditor();
  // A command of the debugging method editor (below 3001, 3006, 3400,
  // 3410, 3422, 3591-3594) with its argument (3410: the instance).
  virtual void editorcommand(int16_t number, intptr_t arg);
  // The debugging editor selects breakpoint number n (a new one).
  virtual void newbreakpoint(int32_t n);
  // The debugging editor selects the breakpoint at pt in its pane.
  virtual void selectbreakpoint(const seqpt& pt);
  // Window commands of the debug menu that open windows (1902 a method
  // editor, 1909 the trace window).
  virtual void windowcommand(int32_t number);
  // A variable of the debugging editor's watch grid was watched (on) or
  // not.
  virtual void watch(const fldfnxn& ref, uchar on);
  // The set-calculation dialog for a variable.
  virtual void setcalcdialog(const fldfnxn& ref);
  // The value window (113) or the variable list (114) of a variable.
  virtual void valuewindow(const fldfnxn& ref, int32_t which);
};

// A message box asked for while a window paints cannot be shown: its
// text goes to the trace log (the trace window opening when the program
// next runs its queued commands) and the question's default answer comes
// back (true for a yes/no question, kind 1; false otherwise, and when the
// message could be cancelled).
bool gDEBmessageWhenPainting(int16_t kind, const strxxx& text, uchar cancel);

// With on set, empties the trace log and has the trace window show it.
void gClearTraceLog(uchar on);
// The step command, read and set, and a copy of the go point (for the
// web client's debugger).
tqcmd* gDEBgetStepcmd();
void gDEBsetStepcmd(tqcmd* cmd);
void gDEBgetGoPt(seqpt& pt);

debuggerservice* setdebuggerservice(debuggerservice* service);
debuggerservice& debuggerui();

// Every tab of text made a blank, as the trace log keeps its lines.
void sStripTabs(std::string& text);

class qdebugger {
 public:
  // --- state (see the data model of the debugger) ---
  // One debugger for the program, owned by this class: only the main
  // thread reads or writes these members, as the debugger stops and steps
  // the methods of the main stack (the trace log keeps switches of its own,
  // atomics in engine/tstack.cpp).
  static uchar isdebugger;
  static std::vector<seqpt> brkpts;       // the breakpoint table, from entry 0
  static std::vector<vbrkpttype> vbrkpts; // the variable breakpoint table
  static fldfnxn lastvbrk;
  static uchar lastvbrkwascalc, gVBrk;
  static seqpt gopt, curpt;               // the go point, the current point
  static tqcSeqn* goptcmd;
  static tqcSeqn* curcmd;
  static tqcSeqn* stkcmd;                 // the method shown
  static tqcmd* stepcmd;                  // the step command (nullcmd: into)
  static uchar istrace, isstep;
  static int32_t gomd, dispgomd;
  static uchar dbfst, ldbfst, dbdonestop;
  static uchar dbiserr;
  static tqcSeqn* dberrcmd;
  static int32_t dberrno;
  static str255 dberrstr;
  static uchar isseqbreak, dbnextev, isdbnextevbreak;
  static int32_t stopdone;
  static str255 dispstr;
  static uchar dispalt, freezemd1, sClientStop;
  static int32_t ldbtvers;
  static dbopttype dbopts;
  static uint32_t lastdbstoptics;
  // The step command that stops at every command.
  static tqcmd* nullcmd();

  // --- lifecycle ---
  static void init();
  static void open();
  static void close();
  // The application shell switched design mode (1) or run mode (0).
  static void buildmd(uchar mode);

  // --- the hooks ---
  // Before line of cmd (rec null: the method starts); true to stop.
  static bool seqncomm(tqcSeqn* cmd, seqnrec* rec);
  static bool seqncomm1(tqcSeqn* cmd, seqnrec* rec);
  // An error of cmd: true when it became a debugger stop.
  static bool gError(tqcSeqn* cmd, int32_t errno_, const strxxx& text);
  // The event hook and the stop test of the event loop.
  static bool evloop(uchar teststopkey, uchar stopkeydown);
  static void testesc(uchar stopkeydown);
  // A command goes: forgotten wherever the debugger points at it.
  static void clrcmd(const tqcmd* cmd);
  static bool isStep() { return isstep != 0; }
  static bool canoptimize() { return !istrace && !isstep; }
  static bool getdbdonestop() { return dbdonestop || dbiserr; }
  static bool getDbiserr() { return dbiserr != 0; }
  // Method displays are frozen: a stop is being shown, or the program is
  // in design mode with an error break pending or execution stopped.
  static bool freezemd();
  // A user stop is recorded.
  static bool isstopped() { return stopdone != 0; }
  // A message box saw the stop key: a stop is recorded unless the stop key
  // is off or one is recorded already; true when it was recorded.
  static bool messwindStoppedByKey();
  static const str255& getDberrstr() { return dberrstr; }
  static bool eventpushed();
  static void setClientStop(uchar on) {
    sClientStop = on;
    recheck();
  }

  // --- the user's commands ---
  // Runs a debugger command; askeditor: the method editor reports its
  // selection first; pt (when given) replaces the current point. The
  // argument is wide enough for the method command or library it names.
  static void command(int16_t number, intptr_t arg, uchar askeditor, uchar noreuse, const seqpt* pt);
  // The go point set at the debugging method editor's current line.
  static void setgopt() { command(kDbgSetGoPoint, 0, 1, 0, nullptr); }
  // Option bytes 4 and 5, for a new method editor: the second, that it
  // starts read-only.
  static void getdef(uchar& editoropt, uchar& readonly) {
    editoropt = dbopts.editorOpt;
    readonly = dbopts.readOnly;
  }
  // The resume point of a stack: false when there is none (edwait set when
  // the stack waits in enter-data mode).
  static bool getgopt(tqcStack* stack, seqpt& pt, uchar& edwait);

  // --- breakpoints ---
  static int32_t brkcnt() { return static_cast<int32_t>(brkpts.size()); }
  static int32_t vbrkcnt() { return static_cast<int32_t>(vbrkpts.size()); }
  // The number (from 1) of the first breakpoint at pt, 0 when none.
  static int32_t findbrk(const seqpt& pt, uchar enabledOnly);
  // Adds a breakpoint (false when the table holds 2000).
  static bool addbrk(const seqpt& pt, uchar onetime, uchar disabled);
  static void removebrk(int32_t n);
  // The entry number of ref's variable breakpoint (copied into out), 0
  // when none.
  static int32_t getvbrkpt(const fldfnxn& ref, vbrkpttype& out);
  static void clearvbrk(int32_t n);
  static void checkvbrk(int32_t n);
  // Iterates the variable breakpoints: pos advances; false past the end.
  static bool nextvbrk(int16_t& pos, fldfnxn& ref);
  // A variable menu action on ref (101-114, 198, 199, 3461-3470); for 199
  // calc holds the tokenised calculation (null: none).
  static void selfldmenu(int32_t action, const std::vector<uchar>* calc, const fldfnxn& ref);
  // The display text of a stored value, at most max characters.
  static void getvhanstr(const fldval& v, uchar has, short max, strxxx& out);
  // The class's running methods cannot go on (its methods changed).
  static void clrbnum(const classref& cls);
  // Read access to the breakpoint table (for the web client debugger).
  static void getbrkpts(const seqpt*& table, int32_t& count);
  // Compares a value with a stored one (has: a value is held; none
  // compares as the empty value): negative, 0 or positive.
  static int16_t cmpvalhan(fldval& value, const fldval& stored, uchar has);

  // --- the per-class debug tables ---
  // Builds the debug table of cls into block.
  static void getdbtable(const classref& cls, handle& block);
  // Takes back a debug table from a method editor: its breakpoints, go
  // point and the new places of the running lines. A table of another
  // version, or a block that is no table, is ignored.
  static void setdbtable(handle& block);
  // Forgets the current point and command and asks the debugging method
  // editor for them again (with pt, that point is its current one).
  static void getdbtab(const seqpt* pt);

  // --- the trace log ---
  static void initTraceLog();
  static bool logsDiagnosticMessages();
  static void setDiagnosticMessages(bool on);
  static int32_t traceLogMaximum();
  static void setTraceLogMaximum(int32_t most);
  // The trace of a method line: column 1 the point's text, column 2 text
  // (null: the line's text), column 3 the point.
  static void addtracept(const seqpt& pt, const strxxx* text, uchar diagnostic);
  // The line cmd has just run, traced and shown in the method editor (not
  // brought forward) while trace or single step into is on, its lines
  // loaded for the lines to come; nothing for an always-private library.
  static void addtracecmd(tqcSeqn* cmd);
  static void addtracefnxn(const strxxx& first, const strxxx& second, const fldfnxn& ref);
  static void addtracefmtref(const strxxx& first, const strxxx& second, const classref& cls);
  // A line of texts (tabs made blanks; null: none), marked diagnostic when
  // asked; with file, first appended to the internal error log file.
  static void addtracestr(const strxxx* first, const strxxx* second, uchar diagnostic, uchar file);
  // The text of a point: kind 1 adds the line's text (line: into it
  // instead; linenumber: "+n" after the name; tab: tab separated).
  static void getptstr(const seqpt& pt, short kind, strxxx& out, strxxx* line, uchar linenumber, uchar tab);

  // --- options ---
  static uchar testgnum(int32_t number);
  // Runs a window command 1901-1913 of the debug menu; 0 or an error.
  static int16_t dognum(tqappfile* lib, int32_t number);
  static int16_t savedbopts(tqappfile* lib);
  static void loaddbopts(tqappfile* lib);

  // The point a method command stands at (its next line).
  static seqpt pointof(const tqcSeqn* cmd);
  // Whether two points are the same place.
  static bool same(const seqpt& a, const seqpt& b);
  // Resets the run loop's switches after a change of state.
  static void recheck();

 private:
  static bool stepcondition(tqcSeqn* cmd);
  static bool checkvbreaks(uchar first, str255& message);
  static void skipnulllines(tqcSeqn* cmd, seqnrec* rec);
  static void selchanged(const seqpt& pt, tqcSeqn* cmd, uchar prominent, uchar noreuse);
  static void resume(int16_t number, int32_t mode, uchar noreuse);
  static void setstatus(int32_t message, const std::string& insert);
  // A running method command goes on at place, with its lines read again.
  static void moverun(tqcSeqn* s, const seqpt& place);
};
