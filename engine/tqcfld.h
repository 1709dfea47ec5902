#pragma once
// The field-event command (command kind 3): an event for a field (a key, a
// click, a scroll, making the field current) that runs when its stack comes
// to it. A file of its own because the field framework that finds fields
// and takes their events sits above the engine: the engine makes and queues
// the commands and asks the framework through the service declared here.

#include <cstdint>

#include "core/util/keys.h"
#include "engine/tqcmd.h"
#include "platform/screen.h"
#include "platform/types.h"

class strxxx;
class tqcSstack;
class tqfld;
struct locptype;

// The field event codes that methods queue. What a field does with each is
// the field framework's to settle; the engine only fixes which it queues.
enum : int32_t {
  kFevWindowToFront = 7, // the field's window comes to the front
  kFevKey = 21,          // a key press
  kFevWindowEvent = 31,  // event 31 of the current window (value 9)
  kFevGoCurrent = 108,   // second half of making a field current
  kFevSetCurrent = 109,  // making a field current (value 3)
  kFevClick = 110,       // a click
  kFevDoubleClick = 111, // the second click of a double click
  kFevClickPoint = 112,  // a coordinate of the click that follows (in the value)
  kFevScroll = 113,      // a scroll (the amount in the value)
};

class tqcFld : public tqcmd {
 public:
  // An event for a field (null: the current one) with a key (null: a key
  // with no character and the modifiers down now) and a 32-bit value.
  tqcFld(int32_t code, tqfld* field, const qkey* key, int32_t value);

  // Hands the event to the field framework, then deletes the command. An
  // event the framework cannot take becomes the thread's error.
  void exec() override;
  tqcmd* dup() const override;
  // The numbers of the event parameters an event of a code passes to its
  // method (parameter 1, the code, not among them), ending with 0.
  static const int16_t* getParameterCodes(int32_t code);

  int32_t fccode;  // the field event code
  // The field; the framework checks that it still exists, and is still the
  // field of fieldUnique, before using it (the event may run long after it
  // was queued, and a new field may since stand where a gone one was).
  tqfld* field;
  // The unique id the field had when the event was made (0: no field).
  int32_t fieldUnique = 0;
  // Names the field, with its present unique id.
  void setField(tqfld* f);
  // How a field's unique id is found (0 for none or a field that is gone).
  // The fields layer installs it while the program loads, before any
  // thread runs (only read after); until then every id is 0.
  using uniquefn = int32_t (*)(const tqfld*);
  static uniquefn smUniqueOf;
  qkey key;
  int32_t value;
  // What the window layer gives a field event of its own: the window
  // message that raised it (513 left button down, ...; 0: none), the point
  // in the field window's coordinates, and whether the event may run its
  // event method.
  int16_t message = 0;
  qpoint point{0, 0};
  uchar mayrun = 1;
  // The characters of a multi-character key (field command 130), and
  // giving the event a copy of them.
  WNDmultiKey multiKey;
  void setMultiKey(const WNDmultiKey& keys) { multiKey = keys; }
};

// What the engine asks of the field framework for queued events. The
// fields layer installs it; the built-in one has no windows and no fields
// (there are none until the window layer exists) and says so with
// kErrCmdUnavailable rather than pretend an event reached a field.
class fieldeventservice {
 public:
  virtual ~fieldeventservice() = default;
  // The field a name names: with plainName a field of the current window,
  // else also a window or a notation path. Only a field that is enabled and
  // not otherwise blocked is given; field is null when there is none. 0 or
  // an error.
  virtual int16_t findfield(tqcSstack* stack, uchar plainName, const locptype& loc, const strxxx& name,
                            tqfld*& field);
  // The field that takes the events meant for a field (a field that hands
  // its tab handling to another names that one); the built-in: the field.
  virtual tqfld* eventfield(tqfld* field);
  // Delivers an event to its field, or the current field; 0 or an error.
  virtual int16_t send(tqcFld& event);
  // Keeps the current field in line with the top window and sends the
  // events of a change (the arguments: check visibility, window instances
  // only, send events); true when it did work (built-in: there is no
  // current field to keep, 0).
  virtual uchar checkCurField(uchar checkVisible, uchar instancesOnly, uchar sendEvents);
  // A current field whose window is not on top is told that it is left
  // (its after event); when that is refused its window comes back to the
  // front (built-in: there is no current field, nothing happens).
  virtual void refocus();
  // A context menu's command for a field: while the field exists and
  // still has the unique id its window procedure hears message 1031 with
  // the record (the code 1031 and the command's three parameters) as
  // lParam and tqcLocmenu::kLocmenuRecord as wParam; built-in: there are
  // no fields, the command is dropped.
  virtual void localmenu(tqfld* field, int32_t unique, const int32_t (&record)[4]);
};

// Installs the field-event service (null: the built-in one); answers the
// previous one.
fieldeventservice* setfieldeventservice(fieldeventservice* service);
fieldeventservice& fieldevents();

// Queues the events that make a field current: the field's event field is
// made current (event 109, value 3), with twice also entered (event 108),
// then a block. Queued on the stack, behind what it has queued already.
void postSetCurField2(tqcSstack* stack, tqfld* field, uchar twice);
// Finds the field a name names (see fieldeventservice::findfield) and,
// when there is one, queues making it current. field receives the field or
// null; a field that is not found or not enabled is skipped (0). 0 or the
// service's error.
int16_t postSetCurField(tqcSstack* stack, uchar plainName, const locptype& loc, const strxxx& name, uchar twice,
                        tqfld*& field);
