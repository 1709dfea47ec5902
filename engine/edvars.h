#pragma once
// The variables of enter-data mode that event handlers read: the event's
// text, codes, field and window, key and target. A method stack offers the
// record of its topmost enter-data command (getEdvars); tqcEdvars carries a
// record as a command of its own, so that methods that run meanwhile see a
// fresh one. A file of its own because the engine's commands hold the
// record while the application shell, which acts on it, sits above them.
//
// One record at a time is the current one: hash variable 122 of the
// default library is chained to its field reference.

#include <cstdint>

#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/keys.h"
#include "engine/tqcmd.h"
#include "platform/types.h"

class tqfWrfmt;

class edvarstype {
 public:
  // An empty record (reset).
  edvarstype() = default;
  // A copy takes every field and a duplicate of the event command.
  edvarstype(const edvarstype& other);
  edvarstype& operator=(const edvarstype& other);
  // Resets it (unchaining hash variable 122 when it is the current one).
  ~edvarstype();

  // Back to the start state: no text, codes 1, everything else 0 or null,
  // the event command deleted. When this is the current record, hash
  // variable 122 is unchained and no record is current.
  void reset();
  // Starts the event: the start code and window become the event code and
  // target; hash variable 122 is chained to the field reference; the record
  // becomes the current one.
  void setedvars();
  // Takes ownership of a command (the copy of the event's command).
  void setcommand(tqcmd* cmd);
  tqcmd* command() const { return cmd; }

  // The record hash variable 122 is chained to (null: none). Main thread.
  static edvarstype* HashEfldEdvars;
  // The application's record, which the next action of an event is left
  // in: the main stack's topmost enter-data command's, else the runtime's
  // own (null when neither is there).
  static edvarstype* ofapplication();

  str255 text;                         // the event text (#108)
  fldfnxn fieldref;                    // the data reference of the event's field
  int32_t evcode = 1;                  // the event code, assignable by methods (#106)
  int32_t startcode = 1;               // the event code as it was when the event began
  int32_t evkind = 0;                  // the kind of event (#105)
  int32_t fieldno = 0;                 // the event's field in its window format (#107)
  tqfWrfmt* wrfmt = nullptr;           // the window format of the event's field
  tqfWrfmt* target = nullptr;          // the window format the event should lead to
  tqfWrfmt* startwnd = nullptr;        // the target as it was when the event began
  qkey key;                            // the key of the event
  int32_t secondfieldno = 0;           // a second field of the event (#134)
  tqfWrfmt* secondwrfmt = nullptr;     // its window format
  uchar flag = 0;                      // an event flag (#156)
  uchar tested = 0;                    // the result of the event has been acted on

 private:
  void copyfields(const edvarstype& other);
  tqcmd* cmd = nullptr;  // a copy of the field command that caused the event; owned
};

// A command that holds one record of enter-data variables and offers it to
// the stack it lies on; running it only deletes it.
class tqcEdvars : public tqcmd {
 public:
  tqcEdvars();
  explicit tqcEdvars(const edvarstype& vars);
  void exec() override;
  uchar canexec() override;
  tqcmd* dup() const override;
  edvarstype* getEdvars() override;

  edvarstype vars;
};
