#pragma once
// Remote form instances: the server side of the forms web clients show,
// instances of remote form classes (class type 33) that belong to a remote
// task and sit in its forms array, named on the wire by their form ident
// (slot + 256 × the task's form counter). What the web-client protocol
// needs of them is here: opening one for a task, its events and the method
// calls a client makes, the method errors a client reports, and its
// instance variables as the client receives and sends them (the variable
// rows of its levels in their stored form, one after the other, and the
// list that describes them). The lookup by name and the walk serve the
// root's group 951 as before.

#include <cstdint>
#include <string>

#include "core/util/handle.h"
#include "library/instance.h"
#include "platform/types.h"

class lsttype;
class rtaskinst;

class rforminst : public appinst {
 public:
  rforminst(const fmtref& cls, rtaskinst* task);
  ~rforminst() override;

  // Opens a remote form of class cls for the task at the task's location:
  // made, put in the task's forms array and constructed with the parameter
  // row as its one parameter. 0 and the form; 1709 when the forms array is
  // full, 1708 when the form did not stay open.
  static int16_t open(rtaskinst* task, const fmtref& cls, fldval* paramRow, rforminst*& out);

  // An event (3 for an event row, 4 for a query) of field (0: the form)
  // with its flags; true when it was let through.
  bool sendEvent(int32_t code, short field, int32_t flags);
  // A custom event: code is an event code, or 99 with name the event's
  // name; params a list of (name, value) rows. True when it was handled.
  bool sendCustomEvent(int32_t code, const std::string& name, lsttype* params, short field, int32_t flags);
  // Calls the method the first row of the call list names with the rows
  // after it as parameters; returned receives the value it returned (one
  // line, one column). False with the remote error set when the method
  // could not be called.
  bool sendMethod(lsttype* call, short field, lsttype* returned);
  // A client method's error: the form's method $clienterror gets the
  // number and the two rows when it has one.
  void showError(int32_t error, fldval& first, fldval& second);

  // The instance-variable data: the variable rows of every level in their
  // stored form, the form's own class first.
  void getInstVarsData(handle& data);
  // The list describing the variables: per variable its name, level,
  // data type, subtype, length and number within the level.
  lsttype* getInstVars();
  // The form's own level's variable row takes the data as its stored record.
  void setInstVarsData(const uchar* data, int32_t length);
  // Assigns a value to the variable of a form-wide number (and column in
  // the high 16 bits); false when the number names none.
  bool setInstVar(int32_t id, fldval& value);
  // Kinds 19, 32, 33 on a list variable: current line, selection.
  bool setInstVarLine(int32_t kind, int32_t id, int32_t line, fldval* selection);
  int32_t getInstVarsCnt();

  void getname(strxxx& name) override;
  bool close(uchar destruct, uchar ask, uchar spare) override;

  static appinst* find(const locptype& loc, const strxxx& name, uchar byNotation);
  static bool next(appinst*& cursor);

  int32_t formident = 0;
  rtaskinst* task;
  int32_t taskident;
  str255 classname;
};
