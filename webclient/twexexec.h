#pragma once
// The bridge between a client instance and the executor of client
// methods: one bridge a client instance, one executor a process, reached
// through the executor's entry procedure with a numbered request and the
// bridge's request record. The executor is compiled into the framework
// (a bundle may link only the SDK, and the executor needs the
// framework's own functions); the framework still finds it by the name
// its text 31001 gives, as it would look for a bundle of that name.

#include <cstdint>
#include <string>

#include "platform/types.h"

class fldval;
class lsttype;
class tTWEXform;
class tTWEXinst;
class tTWEXobj;

// The requests of the executor's entry procedure.
enum eTWEXexecRequest : int16_t {
  kExecConnect = 1,
  kExecDisconnect = 2,
  kExecStartEvent = 3,
  kExecRunMethods = 4,
  kExecNeedsCoreData = 5,
  kExecCoreDataReturned = 6,
  kExecMethodReturned = 7,
  kExecTokenize = 8,
  kExecSetFromToken = 9,
  kExecMakeMine = 10,
  kExecNullData = 11,
  kExecReadVersion = 12,
  kExecGetObject = 13,
  kExecAddConstants = 14,
  kExecHalt = 15,
  kExecContinue = 16,
  kExecDebugGoPoint = 17,
  kExecDebugBreakPoint = 18,
  kExecDebugOptions = 19,
  kExecDebugLocals = 20,
  kExecDebugMode = 21,
  kExecHasMethods = 22,
  kExecItemRefText = 23,
  kExecObjectRef = 24,
  kExecDebuggerState = 25,
  // The framework's own addition: a form is going, and its stacks with it
  // (a method waiting for the server would keep the freed form).
  kExecFormClosing = 26,
  // Also the framework's: the server answered a call a client method made
  // with its Error reply, so the method that waited for it is given up.
  kExecCallFailed = 27,
};

// A method point: where an execution of a client method is (its form and
// object, and the numbers the server knows them and the method by), as
// the debugger and the server exchange it in rows of seven columns.
struct method_pt {
  tTWEXform* form = nullptr;
  tTWEXobj* object = nullptr;
  int32_t formNumber = 0, objectNumber = 0, idA = 0, seq = 0, line = 0, group = 0, idB = 0;
  bool valid = false;
};

// The record of a bridge's requests: what a request reads and writes.
// Fields a request does not name keep what the last request left.
struct tTWEXexecInfo {
  tTWEXform* form = nullptr;
  tTWEXobj* object = nullptr;
  int32_t event = 0;
  const std::string* eventName = nullptr;  // an event sent by name, else null
  lsttype* eventParams = nullptr;          // rows of name and value, or null
  int32_t key = 0;
  fldval* value = nullptr;
  int32_t execId = 0;
  lsttype* resultList = nullptr;
  std::string* text = nullptr;  // a text to fill, or the prefix of constant names
  uchar discarded = 0;
  uchar flagOne = 0, flagTwo = 0;
  int32_t execMode = 0;
  const method_pt* point = nullptr;  // the debugger's requests
  // The token requests: the buffer written (capacity its size) or read,
  // the length written, the position read from and where reading ended.
  uchar* buffer = nullptr;
  int32_t capacity = 0, length = 0, position = 0;
  void* state = nullptr;  // the executor's own state of the instance
};

// The executor's entry procedure: window null, message the request,
// lParam the request record. Component messages (0x10000 up) answer 0,
// except the web-component test 0x310000, which answers 1.
extern "C" intptr_t ExecWndProc(void* window, int32_t message, intptr_t wParam, intptr_t lParam, void* compInfo);

class tTWEXexec {
 public:
  explicit tTWEXexec(tTWEXinst* inst);
  ~tTWEXexec();
  tTWEXexec(const tTWEXexec&) = delete;
  tTWEXexec& operator=(const tTWEXexec&) = delete;

  // One request; 0 without calling when no executor is loaded.
  intptr_t call(int16_t code);
  // Whether the executor was found (by the name of text 31001).
  static bool loaded();
  // The bridge of the instance the framework made current.
  static tTWEXexec* current();

  // Runs the client handlers of an event: true when one was found and run;
  // discarded tells whether a handler discarded the event.
  bool startEvent(tTWEXform* form, tTWEXobj* object, int32_t event, const std::string* name, lsttype* params,
                  bool& discarded);
  bool runMethods(bool& discarded);
  bool needsCoreData();
  void coreDataReturned(fldval& row);
  void methodReturned(tTWEXform* form, tTWEXobj* object, int32_t id, lsttype* list);
  std::string readVersion();
  void addExtConstants(const std::string& prefix, fldval& list);
  void haltExecution();
  void continueExecution();
  bool hasMethods();
  // A form is going: the executor lets go of its stacks.
  void formClosing(tTWEXform* form);
  // The server answered the outstanding call with an error: the stack that
  // waited for it goes (the error is shown already), the others run on.
  void callFailed();
  // The debugger's requests (the first makes the instance's debugger).
  void debugSetGoPt(const method_pt& point);
  void debugAddBreakPt(const method_pt& point, bool oneShot, bool thisExecution);
  void debugSetOptions(bool one, bool two);
  void debugSetLocals(lsttype* list);
  void debugSetExecMode(int32_t mode);
  void setDebuggerState(bool on);
  // A value made to own its data; an item reference's data let go.
  void makeMine(fldval& value);
  void nullData(fldval& value);
  // The item references of client forms and objects: the token form of a
  // value's item written into buffer (its length out) and an item read
  // back from length bytes of tokens at pos (end out: pos when none); the
  // form and object a value's
  // item names; the text the server finds the item by; a reference made.
  bool tokenize(fldval& item, bool trySimple, uchar* buffer, int32_t capacity, int32_t& length);
  void setFromItemToken(fldval& value, const uchar* tokens, int32_t length, int32_t pos, int32_t& end);
  bool getObject(fldval& value, tTWEXform*& form, tTWEXobj*& object);
  bool getItemRefText(fldval& value, std::string* text, tTWEXform* form, tTWEXobj* object);
  bool getObjectRef(fldval& value, tTWEXform* form, tTWEXobj* object);

  tTWEXinst* instance() const { return mInst; }
  // Lines the instance's client methods ran, and the flag of the last
  // stack that ended.
  int64_t linesRun();
  uchar lastFlag();
  tTWEXexecInfo& info() { return mInfo; }

 private:
  tTWEXinst* mInst;
  tTWEXexecInfo mInfo;
};
