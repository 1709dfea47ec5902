#pragma once
// The executor's own classes: a running client method (its lines, local
// variables, parameters, position and open blocks), the call stack of the
// methods one event started, the event with its parameters, where a line
// runs, references to the variables a client method reaches, the
// calculation subset that evaluates its calculations, and the state of
// one client instance. Nothing here runs code a server sent other than
// through these: every command and function is one of the client's own.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "webclient/twexexec.h"

class crbtype;
class lsttype;
class rdeftype;
class tTWEXform;
class tTWEXinst;
class tTWEXobj;
struct method_info;

namespace twexec {

class tqcSeqn;
class tqcStack;
class tqcEdwc;
class sqcline;
struct execstate;

// Variable groups a client method reaches.
enum : int32_t {
  kGroupHash = 100,
  kGroupEventParms = 119,
  kGroupConstants = 123,
  kGroupInstance = 126,
  kGroupLocal = 127,
};

// Result codes of a line and of a method step.
enum : int32_t {
  kRunOn = 0,
  kRunStop = 1,
  kRunNotSent = 2,
  kRunDiscard = 3,
  kRunEnded = 11,
  kRunDiscard12 = 12,
  kRunGone = 14,
  kRunQuiet = 99,
  kUserErrorBase = 100000,
};

// Error codes of the client's commands and functions.
enum : int32_t {
  kErrUnsetItem = 1282,
  kErrNoFunction = 1299,
  kErrCharPosition = 1300,
  kErrCodePoint = 1301,
  kErrOnInBlock = 2975,
  kErrNoReference = 25201,
  kErrBadObjsTarget = 25156,
  kErrNoDollar = 25158,
  kErrParmNotField = 8276,
  kErrNoMemory = 1109,
  // A line or function a server sent that the client does not carry out:
  // the method stops (the server's check lets no such line through, so a
  // method holding one was not made by it).
  kErrNotOnClient = 3131200,
  kErrBadCalculation = 3131201,
};

// Where a line runs: form, object (null: the form), method group and the
// execution.
struct location {
  tTWEXform* form = nullptr;
  tTWEXobj* object = nullptr;
  int16_t group = 0;
  tqcSeqn* exec = nullptr;
  int32_t formNumber = 0;
  tqcStack* stack() const;
  execstate* state() const;
  void setError(bool user, int32_t code) const;
};

// A variable: its group and item (group 0: none); or a property of an
// object of the form (group kGroupProperty, item the attribute number).
struct varref {
  int32_t group = 0;
  int32_t item = 0;
  tTWEXobj* object = nullptr;
  int32_t level = -1;  // an instance variable found by name: its class level
  // An attribute reached through a reference variable: the variable.
  int32_t viaGroup = 0, viaItem = 0, viaLevel = -1;
  // A property or attribute (item 0) named by a name no attribute has: the
  // name.
  std::string name{};
  bool empty() const { return group == 0; }
};
// The executor's own group of object properties reached by notation.
inline constexpr int32_t kGroupProperty = -2;
// The item of the form ("$cinst") or of one of its objects
// ("$cinst.$objs.name") reached by notation: read, an item reference to
// it; never assigned on the client.
inline constexpr int32_t kGroupItem = -3;
// An attribute (item) of what a reference variable (via) refers to
// ("ref.$text"): asked of and assigned to that item.
inline constexpr int32_t kGroupThrough = -4;

// A variable reference of a calculation stream: the two-byte form (group
// below 128 with its top bit set, item up to 255), the seven-byte form
// (127, group, item), or a notation path that names a plain variable of
// the instance or the task ("$cinst.name", "$ctask.name"), a property of
// an object or the item of the form or an object. pos advances
// past it; false when the bytes are too short, another token starts there
// or the path names anything else.
bool readRef(const location& loc, const uchar* p, int32_t end, int32_t& pos, varref& out);
// The group of task variables: the client has none (they read empty).
inline constexpr int32_t kGroupTask = 125;
// A variable by name, as client methods look names up: locals, then the
// form's instance variables, event parameters, constants; "#" names the
// hash variables.
bool findName(const location& loc, const std::string& name, varref& out);
// A variable's value (an empty text when it has none) and an assignment
// (0, or an error code).
void getValue(const location& loc, const varref& ref, fldval& out);
int32_t putValue(const location& loc, const varref& ref, fldval& value);
// The attribute number of a name ("$text"), ignoring case; 0 when none.
int32_t attributeNamed(const std::string& name);
// A variable's field type (20: none).
int32_t typeOf(const location& loc, const varref& ref, int32_t* subtype = nullptr);

// Evaluates a calculation of a kind (a calculation stream, or plain text)
// at a location: 0, or an error code. Only the operators, variables and
// the functions of the client's subset are evaluated.
int32_t evaluate(const location& loc, short kind, const uchar* tokens, int32_t length, fldval& out);
// A calculation's truth value.
bool truth(fldval& v);
// Text of a value in the native set, and a text value from it.
std::string textOf(fldval v);
void setText(fldval& v, const std::string& native);
// A copy of a value that owns its data (a plain copy borrows the
// source's, which may go first).
void keep(fldval& to, const fldval& from);
// Whether function n is one the client evaluates.
bool clientFunction(int32_t n);

// A message to a method of the client: the form and object it goes to,
// its kind (77 the form's, 89 the object's), number and name.
struct message {
  tTWEXform* form = nullptr;
  tTWEXobj* object = nullptr;
  int16_t kind = 0, number = 0;
  std::string name;
};
// Runs the client method a message finds at once, on the stack of the
// method running at loc, with the values as its parameters: found tells
// whether the client has it (none runs when not), out its return value.
// 0, or an error code.
int32_t runAtOnce(const location& loc, const message& m, const std::vector<fldval>& values, bool& found, fldval& out);

// The methods of a form the client answers itself, by attribute number: a
// message (960), the current field (959: an object by name, by ident or
// by item reference), a redraw (327) and an address opened (964); false
// for any other number or without a form.
bool twexFormMethod(tTWEXform* form, int32_t attribute, std::vector<fldval>& values, fldval& out);
// The shared settings the hash variables hold.
struct settings {
  int32_t decimalPlaces = 12;
  bool angleRadians = false;  // off: angles in degrees
  double rate = 0.05;
};
settings& hashSettings();

// One event run on the client: its code, name, target and parameters, and
// the chain of its handlers (the object's event method, then the form's
// control method).
class tqcEdwc {
 public:
  tqcEdwc(tTWEXform* form, tTWEXobj* object, int32_t code, const std::string* name, lsttype* params);
  struct parm {
    int32_t number = 0;
    std::string name;
    fldval value;
    int32_t line = 0;  // the line of the list the event was started with (0: none)
  };
  tTWEXform* form;
  tTWEXobj* object;
  int32_t code;
  std::string name;
  std::vector<parm> parms;
  uint16_t key = 0;   // the modifier bits of the key the event started with
  uchar discard = 0;  // 2: a handler discarded the event
  bool passOn = true;
  bool handled = false;
  int32_t message = 0;  // the running handler's method number
  int16_t handlerState = 0;

  // Pushes the next handler of the chain on the stack; false when none.
  bool nextHandler(tqcStack& stack);
  // The first handler, found by the event's start (the form's control
  // method when control is set).
  void firstHandler(tqcStack& stack, bool control, std::unique_ptr<tqcSeqn> found);
  fldval* parameter(int32_t number);
  int32_t findParameter(const std::string& name) const;
  // The parameters' values as the handlers left them, back into the list
  // the event was started with (a handler may assign them).
  void writeBack(lsttype* params) const;
  static constexpr size_t kMaxParms = 10;
};

// One running method.
class tqcSeqn {
 public:
  tqcSeqn(tqcStack* stack, tTWEXform* form, tTWEXobj* object);
  ~tqcSeqn();
  tqcSeqn(const tqcSeqn&) = delete;
  tqcSeqn& operator=(const tqcSeqn&) = delete;

  bool findMethod(bool allowForm);
  // Takes the method a lookup found: the location becomes its form and
  // object, with its class level, numbers, lines and local variables;
  // true.
  bool setMethod(const method_info& info);
  bool canexec() const;
  int32_t exec();
  bool sendMethod();
  void sendError(int32_t code, const std::string& text);
  void methodReturned(lsttype* list);
  // Parameters from values (an event's, or values held); a parameter
  // variable of the field reference type given a reference of the
  // caller's (refs, as the values) refers to that variable from then on.
  void setParameters(const std::vector<fldval>& values, bool keep, const std::vector<varref>* refs = nullptr,
                     tqcSeqn* owner = nullptr);
  // The variable a local variable of the field reference type refers to:
  // the caller's variable and the execution it belongs to.
  struct chain {
    varref ref;
    tqcSeqn* owner = nullptr;
  };
  std::vector<chain> chains;  // by local variable, as the locals

  tqcStack* stack;
  tqcSeqn* caller = nullptr;
  tqcEdwc* event = nullptr;
  location loc;
  int32_t idA = 0, idB = 0;
  int32_t seq = 0;
  // How deep it runs in calls (1 for the first method of a stack).
  int32_t callDepth = 1;
  static constexpr int32_t kMaxCallDepth = 50000;
  // The message: kind (0 a method of the class, 77 of the form, 89 of the
  // object), number (0: by name), selector, name, groups.
  int16_t kind = 0, number = 0, selector = 0;
  std::string name;
  int16_t firstGroup = 0, lastGroup = 999;
  std::vector<fldval> params;
  std::vector<varref> paramRefs;
  bool lookedUp = false, sent = false, returned = false, messageCall = false, found = false;
  bool paramsAssigned = false, onReached = false;
  // The lines, read once for the method (byte 0 of the block is
  // reserved, lines from offset 1), and the block's size.
  std::shared_ptr<program> code;
  int32_t size = 0;
  int32_t pos = 0, prevPos = 0;
  int16_t lineNo = 0;
  // The local variables: their definition and values.
  std::unique_ptr<rdeftype> localDef;
  std::vector<fldval> locals;
  varref returnField;
  uchar returnMode = 0;
  fldval* returnValue = nullptr;
  // Open loop and switch blocks.
  struct block {
    int32_t start = 0;  // negative: a While line's own position
    int16_t startLine = 0;
    uint16_t command = 0;
    fldval switchValue;
    bool hasSwitch = false, matched = false;
    double forEnd = 0, forStep = 1;
    varref forVar;
    short forDp = 0;
  };
  static constexpr int16_t kMaxDepth = 10;
  block blocks[kMaxDepth + 1];
  int16_t depth = 0;
};

// The methods one event started, the called one on top.
class tqcStack {
 public:
  explicit tqcStack(execstate* state);
  ~tqcStack();
  tqcStack(const tqcStack&) = delete;
  tqcStack& operator=(const tqcStack&) = delete;
  void push(tqcSeqn* s);
  void pop();  // destroys the top
  bool canexec() const;
  bool candelete();
  void setError(bool user, int32_t code);
  int32_t exec(tqcSeqn* target, fldval* result);
  bool contains(const tqcSeqn* s) const;
  static void runMethods(execstate& state, tqcStack* given, uchar* discarded);

  execstate* state;
  int32_t id;
  tqcSeqn* top = nullptr;
  std::unique_ptr<tqcEdwc> event;
  uchar flag = 0, abort = 0;
  int32_t depth = 0, errorSlot = 0, lineCounter = 0, lastError = 0;
};

// The client debugger of an instance: breakpoints, the execution mode,
// where it last stopped, and the stops and traces it reports to the
// server before method lines.
class qdebugger {
 public:
  explicit qdebugger(execstate* state) : mState(state) {}
  // Before a line (command 0: the end-of-method check): true when it
  // stopped or traced, the line then running on the next turn.
  bool doBreakOrTrace(tqcSeqn& s, uint16_t command, bool beforeLine);
  void setGoPt(const method_pt& point);
  void addBreakPt(const method_pt& point, bool oneShot, bool thisExecution);
  void setOptions(bool one, bool two);
  void setLocals(lsttype* list);
  void setExecMode(int32_t mode);
  // A new stack for a form: the breakpoints go, the server is asked for its.
  void getBreakpoints(tTWEXform* form);
  // Every breakpoint goes (the server sends those it keeps again).
  void clearBreakpoints() { breakpoints.clear(); }
  // The stack list from an execution down its callers.
  void getStackList(fldval& out, tqcSeqn& s);
  // Commands 388 to 391 and 486.
  int32_t sqcDebug(uint16_t command, sqcline& line, const location& loc);
  // A trace message of the framework's texts for an execution. It goes
  // once no method runs (sendTraces): the server's answer halts the
  // executor, and a method inside a calculation cannot wait for it.
  void traceMessage(tqcSeqn& s, int32_t text);
  // Sends the first trace message kept; the rest follow the answer.
  void sendTraces();
  // A stack goes: the mode is run again.
  void stackGone() { setExecMode(kModeRun); }
  // The field of a Compute line while its calculation runs: a method the
  // calculation calls returns into it, also when the debugger stopped the
  // method and the calculation went on without its value.
  void setRVfnxn(const varref& field) { pendingReturn = field; }
  static method_pt pointOf(tqcSeqn& s);

  enum : int32_t { kModeRun = 0, kModeStep = 2, kModeStepOver = 3, kModeTrace = 4, kModeDiscard = 5, kModeEnd = 6 };
  struct breakpoint {
    method_pt point;
    bool oneShot = false, thisExecution = false;
  };
  bool on = true;
  int32_t mode = kModeRun;
  std::vector<breakpoint> breakpoints;  // newest first
  int32_t stoppedSeq = 0, stepTarget = 0;
  bool skipNext = false, optionOne = false, optionTwo = false, traceOn = false;
  struct trace {
    method_pt point;
    std::string text;
  };
  std::vector<trace> traces;  // kept until no method runs
  varref pendingReturn;       // empty: none

 private:
  tqcSeqn* findExecution(int32_t seq);
  execstate* mState;
};

// The executor's state of one client instance.
struct execstate {
  tTWEXinst* inst = nullptr;
  std::vector<tqcStack*> stacks;  // in creation order
  bool waiting = false, halted = false, running = false;
  // Lines run since the state was made, and the flag of the last stack
  // that ended (the benchmarks read them).
  int64_t linesRun = 0;
  uchar lastFlag = 0;
  // The debugger, made by the first debugger request.
  std::unique_ptr<qdebugger> debugger;
  // Set when a calculation met a reference variable that refers to
  // nothing (Calculate clears it first and then answers 1282).
  bool unsetItemMet = false;
};
// The core data the server sent: constants, event parameter names and
// hash variable names (null until it arrived).
crbtype* coreData();
rdeftype* coreDefinition(short column);

// The command dispatch of one line (twexcmds.cpp): the result code.
// The header of the stored line at p with avail bytes: its command, the
// header's length and the operand data's; false when they do not fit.
bool lineHeader(const uchar* p, int32_t avail, uint16_t& cmd, int32_t& hdr, int32_t& n);

class sqcline;
int32_t execLine(uint16_t command, sqcline& line, const location& loc, tqcStack& stack);
// The skip search of the flow commands.
bool skipForward(tqcSeqn& s, const std::vector<uint16_t>& targets);

// A calculation made ready to run: its tokens read once into steps for a
// stack of values (constants, variables, operators, function calls), and
// whether every step works on numbers alone (then the steps run on a
// stack of numbers, reading local variables where they lie).
struct calcstep {
  uchar op = 0;  // 'k' constant, 'v' variable, 'b' operator, 'n' negation, 'f' function, 'e' no function, 'c' method
  uchar code = 0;
  int16_t argc = 0;
  int32_t fn = 0;
  varref ref;
  int32_t index = 0;  // 'k': the constant
  double number = 0;  // 'k': a number constant's value
};
struct compiled {
  bool made = false;
  int32_t error = 0;  // a calculation that cannot be read: its error
  short kind = 16;
  std::vector<uchar> tokens;
  std::vector<calcstep> steps;
  std::vector<fldval> constants;
  // Methods of the form the steps call ('c'), by name with their
  // parameter lists; through a reference variable (via), methods of what
  // it refers to.
  struct call {
    std::string name;
    std::vector<uchar> parameters;
    varref via;
  };
  std::vector<call> calls;
  bool numeric = false;
};
// Makes the steps of a calculation (once); runs them.
void compile(const location& loc, compiled& c);
int32_t run(const location& loc, compiled& c, fldval& out);
// The numeric steps on the location's local variables: false when a value
// met is no plain number (the caller then runs the steps as values).
bool runNumber(const location& loc, const compiled& c, double& out);

// One method line read from a method's block: its command, flags, field
// operand and parameters as calculations, each read once and kept.
class sqcline {
 public:
  sqcline(const uchar* block, int32_t offset, int32_t size);
  ~sqcline();
  uint16_t command() const { return mCommand; }
  int32_t offset() const { return mOffset; }
  int32_t next() const { return mNext; }
  bool whole() const { return mWhole; }
  bool flag(short n);
  // The field operand (which 1 or 2) as a variable; false when none.
  bool field(short which, const location& loc, varref& out);
  // Parameter n (0 the main one) as a calculation: kind and tokens (null
  // when absent).
  void parameter(short n, short& kind, const uchar*& tokens, int32_t& length);
  // The first operand as a calculation (its number column: a message's
  // title).
  void fieldCalc(short& kind, const uchar*& tokens, int32_t& length);
  int32_t evalParameter(short n, const location& loc, fldval& out);
  // Parameter n made ready to run.
  compiled& calc(short n, const location& loc);

 private:
  bool row();
  compiled& slot(short n);
  uint16_t mCommand = 0;
  int32_t mOffset = 0, mNext = 0;
  bool mWhole = false;
  std::unique_ptr<crbtype> mRow;
  std::vector<uchar> mData;
  bool mRead = false, mHasRow = false;
  int32_t mFlags = -1;
  bool mFieldRead[2] = {false, false};
  bool mFieldFound[2] = {false, false};
  varref mField[2];
  std::vector<std::unique_ptr<compiled>> mCalcs;  // 0 the first operand's, n + 1 parameter n's
  hptrlock mLock;
};

// A method's lines read once: the line at each offset.
struct program {
  std::vector<std::unique_ptr<sqcline>> lines;
  std::vector<int32_t> indexAt;  // by offset: the line's index, -1 for none
  sqcline* at(int32_t offset) const {
    if (offset < 1 || offset >= static_cast<int32_t>(indexAt.size())) return nullptr;
    const int32_t i = indexAt[static_cast<size_t>(offset)];
    return i < 0 ? nullptr : lines[static_cast<size_t>(i)].get();
  }
};
std::shared_ptr<program> makeProgram(const std::vector<uchar>& block);

}  // namespace twexec
