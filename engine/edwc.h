#pragma once
// The enter-data wait command (command kind 19): one event of a field or of
// a window instance on its way through the event handler methods of its
// recipient. execute() asks the recipient for its handlers level by level,
// runs each on the current method stack with the event's parameters, and
// decides from their outcome whether the event's own default action takes
// place now, later (a handler waits, and the action is delayed until the
// wait ends), or not at all (discarded).
//
// The recipients live above the engine: instance levels in the library
// layer, fields in the field layer. execute() reaches them through
// edwcservice, which those layers install; the built-in one knows no field
// and finds no handler, so an event without them runs no method and keeps
// its outcome.
//
// The calculation side (evparms*, eventText) reads the parameters of the
// current stack's topmost wait command.

#include <cstdint>

#include "core/iface/classref.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/edvars.h"
#include "engine/tqcmd.h"
#include "platform/types.h"

class appinst;
class fldfnxn;
struct finfotype;
class superinst;
class tqcSstack;
class tqfld;
class tqitemref;
struct locptype;

// Errors of the event commands.
inline constexpr int16_t kErrEvparmMissing = 25216;  // the event has no parameter of that number
inline constexpr int16_t kErrEventBlockNested = 2975; // an event-test line inside a block

// One event handler method that a recipient offers.
struct edwchandler {
  superinst* level = nullptr;  // the instance level it runs in (null: a class method)
  classref cls;                // its class
  short field = 0;             // the field it belongs to (0: the class)
  short group = 0;             // its method group (owner)
  short method = 0;            // its number in the group
};

// What the wait command asks of the recipients' layers.
class edwcservice {
 public:
  virtual ~edwcservice() = default;
  // --- instances (the library layer) ---
  // The next event handler of object objno of an instance for the event.
  // state starts at 0 and becomes 6 once the last level has been asked;
  // message receives the number of the message the handler answers.
  virtual bool insthandler(appinst* inst, short objno, int32_t code, edwchandler& out, short& message,
                           short& state);
  // The notation of object objno of an instance (0: a copy of the
  // instance's own); owned by the caller.
  virtual tqitemref* instnotation(appinst* inst, short objno, const locptype& loc);
  // --- fields (the field layer) ---
  // The user-defined field of a field and its identity.
  virtual tqfld* userfield(tqfld* field);
  virtual int32_t fieldident(tqfld* field);
  // True while the field exists with that identity and has its
  // window-format field.
  virtual bool fieldvalid(tqfld* field, int32_t ident);
  // The next event handler of a field, as insthandler.
  virtual bool fieldhandler(tqfld* field, int32_t code, edwchandler& out, short& message, short& state);
  // The notation item of a field; screen (screen coordinates, null: none)
  // is where a mouse event happened, so that a field drawing several
  // controls names the one under it.
  virtual tqitemref* fieldnotation(tqfld* field, const locptype& loc, const qpoint* screen = nullptr);
  // The notation item of the current field as the current-object notation
  // names it, owned by the caller; null when there is no current field.
  virtual tqitemref* currentfieldnotation(const locptype& loc);
  // The row parameter of a field that is a table with one.
  virtual bool rowparameter(tqfld* field, fldval& out);
  // The name of the component event being handled (event code 99).
  virtual void componentevent(strxxx& name);
  // The mouse-over value what (the calculation function's first
  // parameter) into result; field is its second parameter when given (a
  // field's item, or 0 for no field at all). 0 with no field layer: there
  // is no field under the mouse.
  virtual void mouseover(const locptype& loc, short what, const fldval* field, fldval& result);
  // --- default actions ---
  // Sends a field event to a field.
  virtual void fieldevent(tqfld* field, int32_t code);
  // Closes a field's window (second argument of the close).
  virtual void closewindow(tqfld* field, uchar flag);
  // The enter-data mode command (kind 11) tests its enter-data wait.
  virtual void edatatest(tqcmd* edata, uchar flag);
  // An event whose handler waited is over: what the handler left in the
  // event's enter-data variables is acted on (the field layer's old-style
  // handling; nothing here).
  virtual void waitover(edvarstype& vars);
};

// Installs the service (null: the built-in one); answers the previous one.
edwcservice* setedwcservice(edwcservice* service);
edwcservice& edwcsvc();

class tqcEdwc : public tqcmd {
 public:
  static constexpr uint32_t kMagic = 0x51434544;
  static constexpr short kMaxParms = 20;
  // Outcomes.
  enum : int32_t { kUndecided = 0, kPass = 1, kDiscard = 2 };
  // The last handler level.
  static constexpr short kLastLevel = 6;

  // A field event: the recipient is the field's user-defined field; key:
  // the given one, else the keys down now. Parameter 0: the text when
  // given, else for code 99 the name of the component event, else the code
  // as an event constant. The event waits for its handlers.
  tqcEdwc(int32_t code, tqfld* field, const qkey* key, const strxxx* text);
  // An instance event (for object objno, 0: the instance itself); the key
  // has no character and the modifiers of bits 0 (shift), 2 (option) and 1
  // (command) of keyflags. It does not wait for its handlers.
  tqcEdwc(int32_t code, appinst* inst, short objno, const strxxx* text, int32_t keyflags);
  ~tqcEdwc() override;

  uchar canexec() override { return executing ? 0 : 1; }
  // execute; deleted unless a handler still waits on the stack. An error of
  // a handler is reported (as the main stack reports a method's error).
  void exec() override;
  // The same form and recipient, parameters copied with the same ownership.
  tqcmd* dup() const override;
  edvarstype* getEdvars() override { return &edvars; }

  // Runs the handlers; true when the default action may take place now.
  // contained: a handler still waits on the stack; errcode/errtext: an
  // error of a handler.
  uchar execute(uchar& contained, int32_t& errcode, strxxx& errtext);
  // Reports an error that does not end the run (nothing for 0): one that
  // execute gave, as exec does, or one of the main stack. The error event
  // runs, the message is shown and the error becomes the runtime's
  // current error (its message number plus 100000).
  static void reporterror(int32_t errcode, const strxxx& errtext);

  // The recipient while it exists with its identity, else null.
  appinst* getInst() const;
  tqfld* getField() const;
  // The recipient's notation, made on first request (the command keeps it).
  tqitemref* getRecipient(const locptype& loc, uchar& flag);
  // The message number, 0, the parameter values and their count negated.
  void getMessage(short& message, short& zero, fldval**& values, short& count);

  bool canDelayEvent() const;
  // The delayed default action of the event.
  void sendDelayedEvent();
  void forceEvent(uchar discard, uchar keepDelayed, uchar value);
  // Appends a parameter (nothing past 20): with own a copy the command owns,
  // else the caller's value by address.
  void addParameter(short number, fldval& value, uchar own);
  // Parameters 1 on that the command does not own become owned copies.
  void makemine();
  // True when cmd names a live wait command.
  static bool isValid(const tqcmd* cmd);

  // --- the current event's parameters, for calculations ---
  // The current stack's topmost wait command (null: none).
  static tqcEdwc* current();
  // value: the parameter of that number; number 18 without one: the row
  // parameter of a table field; otherwise (unless noDefault) a shared null
  // value. False when nothing was found.
  static bool evparmsGetfvalp(short number, fldval*& value, uchar spare, uchar noDefault);
  // A copy of the parameter, converted unless type is 127; a missing one is
  // null and sets the thread's error code to 25216.
  static void evparmsGetfval(short number, ffttype type, short subtype, fldval& value);
  static void evparmsGetftyp(short number, finfotype& info);
  // Chains ref to an item reference parameter (1), else 0.
  static uchar evparmsGetchain(short number, fldfnxn& ref);
  // Replaces parameter 2 or above (0 and 1 stay); with asRef, an item
  // reference parameter given a value that is not one refers to the value.
  static void evparmsPutfval(short number, fldval& value, uchar asRef);
  static uchar evparmsPutchain(short, fldfnxn&) { return 0; }
  // The parameters as one text, separated by the parameter separator and a
  // space.
  static void eventText(const locptype& loc, fldval& out);

  int32_t code;                 // the field event code
  tqfld* field = nullptr;       // recipient field
  appinst* inst = nullptr;      // recipient instance
  short objno = 0;              // the instance's object the event is for
  int32_t ident = 0;            // the recipient's identity when made
  tqitemref* recipient = nullptr;  // made on first request, owned
  short parmcount = 0;          // parameters, parameter 0 included
  fldval* values[kMaxParms] = {};
  uchar owned[kMaxParms] = {};
  short numbers[kMaxParms] = {};  // event parameter numbers (parameter 0: 1)
  fldval codevalue;             // parameter 0's value
  edvarstype edvars;
  int32_t outcome = kUndecided;
  short cont = 0;               // pass the event on to the next level
  uchar matched = 0;            // an event-test line of the handler matched
  uchar executing = 0;
  uchar waiting = 0;            // the event waits for its handlers to finish
  uchar delayedDefault = 0;
  uchar forced = 0;
  uchar forcedValue = 0;
  uchar refocusing = 0;
  short message = 0;            // handler message number, kept between levels
  short level = 0;              // the state of the handler walk (6: last level)
  uint32_t magic = kMagic;

 private:
  tqcEdwc(int32_t code, const qkey& key);
  void setcodevalue(const strxxx* text, bool componentRule);
  // Runs one handler method on the stack; false when the walk must stop.
  bool runhandler(tqcSstack* stack, const edwchandler& h, uchar& contained, int32_t& errcode, strxxx& errtext);
  bool nexthandler(edwchandler& h);
};

// Frees the shared empty value of missing parameters.
void gEMreleaseMem();
