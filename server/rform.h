#pragma once
// Remote form instances: the server side of the forms web clients show,
// instances of remote form classes (class type 33) that belong to a remote
// task and sit in its forms array, named on the wire by their form ident
// (slot + 256 × the task's form counter). A form answers the client's
// events and method calls; what its methods change for the client (a
// message, an address to open, a form to open, switch to or close, the
// field to make current, field properties, redraws, instance variables) is
// written into its result buffer and goes back as rows of the reply to the
// message that ran them. A form in a subform field of another form shares
// that form's buffer. Its instance variables travel as the variable rows of
// its levels in their stored form and the list that describes them
// (rformvars.cpp); its notation is tqiremoteformopen.cpp.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "library/instance.h"
#include "platform/types.h"

class cacheCrbClass;
class fldfnxn;
class lsttype;
class tqappfile;
class rtaskinst;
class tqiRemoteFormopen;

// The font table a client of a platform letter takes from a library: "M",
// "U", "W" and "X" name the library's tables of those platforms; out
// becomes a list of the table's 15 font names (column 1), and is left as
// it is for any other letter.
void gGetFontTable(tqappfile* lib, uchar platform, fldval& out);

// Reply rows a form writes (column 1 of each row).
enum : int32_t {
  kParmProperty = 10,
  kParmRedraw = 11,
  kParmURL = 21,
  kParmOpenForm = 24,
  kParmSwitchForm = 34,
  kParmChangeForm = 35,
  kParmCloseForm = 36,
};

// Whether tracked sending writes what it sends to the trace log (the
// runtime's switch: sys(3005) on, sys(3006) off), asked through this hook,
// which the application fills when the program loads; null: never. Set
// once, by a static initialiser before the main thread starts its work;
// only read after.
extern bool (*gLogAutoSendData)();

// A form answers this while no message of its client runs.
inline constexpr int32_t kErrNotInMessage = 101697;
inline constexpr int16_t kMsgNotInMessage = 1697;

// What the methods of a form and its subforms leave for the reply.
struct tResultBuffer {
  lsttype* result = nullptr;  // the reply of the message being handled; null between messages
  str255 message, secondMessage;
  // The address to open, its frame and properties: escaped texts, or none.
  std::unique_ptr<std::string> url, frame, props;
  str255 newForm;
  uchar change = 0;
  int32_t curFieldForm = 0;
  short curField = 0;
  uchar curFieldFlag = 0;

  void setURL(fldval* v) { url = getStrParm(v); }
  void setFrame(fldval* v) { frame = getStrParm(v); }
  void setProps(fldval* v) { props = getStrParm(v); }
  // A non-empty character value as a text of the client's character set
  // with each character below 32 and each double quote written as "%"
  // and two upper-case hexadecimal digits; anything else: none.
  static std::unique_ptr<std::string> getStrParm(fldval* v);
};

// The change state of one instance variable of a tracked form: what it
// held when the state was cleared. A variable has changed when it holds
// another value, another list object, a list of another serial number or
// current line, or another current line's cells, or when its list marked
// it changed; a value assigned again unchanged is not sent.
struct tIVstate {
  lsttype* list = nullptr;
  int32_t serial = 0;
  int32_t curline = 0;
  uchar islist = 0;
  uchar columns = 0;   // changes are told column by column
  uchar notsent = 0;   // an object: never sent by tracking
  std::vector<fldval> line;  // the cells of the current line (of the row)
  fldval value;              // the value of any other variable
};

class rforminst : public appinst {
 public:
  // A form of class cls of task (null: none) in the subform field parent
  // names (null: a top-level form; the item is kept and freed with the
  // form). failed is set when the task's forms array is full.
  rforminst(const fmtref& cls, rtaskinst* task, uchar& failed, tqiRemoteFormopen* parent);
  ~rforminst() override;

  // Opens a remote form of class cls for the task at the task's location:
  // made, put in the task's forms array and constructed with the parameter
  // row as its one parameter (a subform: the tokens of the calculation it
  // holds); the form writes into reply while it constructs. 0 and the form;
  // 1709 when the forms array is full, 1708 when the form did not stay
  // open.
  static int16_t open(rtaskinst* task, const fmtref& cls, fldval* paramRow, rforminst*& out, lsttype* reply = nullptr,
                      tqiRemoteFormopen* parent = nullptr);

  // --- events and calls; reply takes the rows the methods write ---
  // An event (3 for an event row, 4 for a query) of field (0: the form)
  // with its flags; true when it was let through.
  bool sendEvent(int32_t code, short field, int32_t flags, lsttype* reply = nullptr);
  // A custom event: code is an event code, or 99 with name the event's
  // name; params a list of (name, value) rows, the names those of the
  // event parameters (or their numbers). True when it was handled.
  bool sendCustomEvent(int32_t code, const std::string& name, lsttype* params, short field, int32_t flags,
                       lsttype* reply = nullptr);
  // Calls the method the first row of the call list names (target 0 the
  // class, 77 the form, 79 its task, 89 the field; a name or a number;
  // levels up in column 4) with the rows after it as parameters; returned
  // receives the value it returned (line 1) and then, for each parameter a
  // field reference of the method took, its number and its new value.
  // False with the remote error set when the method could not be called.
  bool sendMethod(lsttype* call, short field, lsttype* returned, lsttype* reply = nullptr);
  // A client method's error, in the trace log: error is a row of the
  // method (2, a name or number), the key (3), the levels up (4) and the
  // line (6); detail a row of the error code (1) and text (2). The method
  // is found as a client call of the class finds it (field's methods, then
  // the class's); the trace window is opened when it is not. False when no
  // such method is there.
  bool showError(short field, fldval& error, fldval& detail);
  // The sequencer's call when a method the client called starts: which of
  // its parameters are field references.
  void setExecParms1(rdeftype* parameters);

  // --- the result buffer and the reply rows ---
  tResultBuffer* buffer() const { return mBuffer; }
  lsttype* result() const { return mBuffer ? mBuffer->result : nullptr; }
  void setResult(lsttype* reply) {
    if (mBuffer) mBuffer->result = reply;
  }
  // A new line at the top or the end of the result list (none without
  // one), made the current line.
  lsttype* addResultRow(uchar atTop);
  // Row 14 for the field a method made current; 20 for a message; 21 for
  // an address; 24, 34, 35 for a form to open, switch to or change to, and
  // 36 for each form its task marked for closing. Each answers whether it
  // wrote a row.
  bool addSetCurField(lsttype* reply);
  bool addShowMessage(lsttype* reply);
  bool addURLredirect(lsttype* reply);
  bool addOpenCloseChangeForm(lsttype* reply);
  // Row 36 with the form's ident, then the form closes.
  void closeFormInstance(rforminst* form);
  // A form class to open (change 0) or to change to (1) with the reply;
  // false (and notation error 101697) while no message runs.
  bool setNewForm(const strxxx& name, uchar change);
  // A row of kind with the form's ident, number (or text) in column 3 and
  // values in 4 and 5; false (and notation error 101697) without a
  // result list.
  bool addResultParam(int32_t kind, int32_t number, const strxxx* text, const fldval* value4, const fldval* value5,
                      uchar atTop);
  // Notation error 101697: no message of the client runs.
  static void setNotationError();

  // --- instance variables (rformvars.cpp) ---
  // The instance-variable data: the variable rows of every level in their
  // stored form, the form's own class first; a tracking task's object
  // variables go empty. Explicit-send records are left for the reply's
  // rows of their own (addModifiedInstVars).
  void getInstVarsData(handle& data);
  // The object variables of one level's row, taken out so that its stored
  // form carries them empty, and put back: moved, never copied, so the
  // form keeps its own instances.
  using savedObjects = std::vector<std::pair<short, fldval>>;
  static savedObjects saveObjects(crbtype* row);
  static void restoreObjects(crbtype* row, savedObjects& saved);
  // The list describing the variables: per variable its name, level,
  // data type, subtype, length and number within the level.
  lsttype* getInstVars();
  // The form's own level's variable row takes the data as its stored record.
  void setInstVarsData(const uchar* data, int32_t length);
  // Assigns a value to the variable of a form-wide number (and column in
  // the high 16 bits); false when the number names none. Its change state
  // is cleared, so that the value does not go straight back.
  bool setInstVar(int32_t id, fldval& value);
  // Kinds 19, 32, 33 on a list variable: current line, selection.
  bool setInstVarLine(int32_t kind, int32_t id, int32_t line, fldval* selection);
  int32_t getInstVarsCnt();
  // The level and number within it of a form-wide variable number; false
  // past the last level.
  bool locateVar(int32_t number, superinst*& level, short& variable);
  // Tracking: the change states of every variable made and cleared; the
  // changes since then as rows 18 at the top of reply (the highest number
  // first once inserted); whether they are marked while methods run.
  void autoClearModifiedVarsStates();
  void autoAddModifiedVars(lsttype* reply);
  void autoCanMarkAltered(uchar on) { mMarking = on; }
  // Explicit sending: records the variables the parameters name (attribute
  // 132); the recorded ones as rows 18 at the top of reply (false and
  // nothing when none are recorded), then forgotten.
  void recordSendData(valpasstype& call);
  bool addModifiedInstVars(lsttype* reply);
  bool hasSendRecords() const { return !mRecords.empty(); }

  // The styles of the objects a superclass of another library gave the
  // form's own class row are renumbered as the form's library numbers
  // them (by name; 0 where it has none of that name).
  void fixInheritedStyles();

  // The outermost form: up the subform items to a form in no subform
  // (null when one of them has gone).
  rforminst* getCform();
  tqiRemoteFormopen* parentItem() const { return mParent; }
  // The field item of field; none for a number below 1.
  tqitemref* getFieldNotation(short field) override;
  // The form's notation attributes (tqiremoteformopen.cpp).
  using appinst::attrib;
  bool attrib(tqitemref* item, short attnum, short op, short sub, valpasstype& block, fldval& result) override;

  void getname(strxxx& name) override;
  // Set while the remote forms run locally close so that their classes can
  // be edited: only tests set it yet (main thread); nothing else does.
  static bool smClosingForDesign;
  // While smClosingForDesign is set: a form of no task or of a task tied to
  // a test window may close, no other; at other times the instance
  // decides.
  bool canclose(uchar ask, appinst* task, uchar force) override;
  bool close(uchar destruct, uchar ask, uchar spare) override;

  static appinst* find(const locptype& loc, const strxxx& name, uchar byNotation);
  static bool next(appinst*& cursor);

  int32_t formident = 0;
  rtaskinst* task;
  int32_t taskident;
  str255 classname;
  uchar closeRequested = 0;
  int32_t curEventCode = 0;
  cacheCrbClass* sharedRow = nullptr;

 private:
  friend class tqiRemoteFormopen;
  struct sendrecord {
    bool whole = false;
    std::vector<short> columns;
  };
  void autoClearOneModifiedVarState(superinst* level, short variable, tIVstate& state);
  void autoClearOneModifiedVarState(superinst* level, short variable);
  // Records a reference to a variable, or to a column of a row variable
  // (a column the row lacks records nothing); false when it is no variable
  // reference.
  bool doOneSendData(fldfnxn& reference);
  // A row 18 at the top of reply: the form, the variable id, the value.
  void autoAddModifiedVarToResult(lsttype* reply, int32_t id, fldval& value);

  tResultBuffer* mBuffer = nullptr;
  uchar mOwnsBuffer = 0;
  tqiRemoteFormopen* mParent = nullptr;  // owned
  int32_t mParentIdent = 0;               // the container's unique number
  uchar mMarking = 1;
  // Per level (by its position from the top) the states of its variables.
  std::vector<std::vector<tIVstate>> mStates;
  std::vector<sendrecord> mRecords;  // by form-wide number (0 unused)
  std::vector<fldval> mCallParms;
  std::vector<uchar> mRefParms;  // by parameter number (0 unused)
  uchar mHasParms = 0;
};
