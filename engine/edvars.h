#pragma once
// The variables of enter-data mode that event handlers read: the event's
// text, codes, field number and key. The enter-data wait command carries
// one; a method stack offers the record of its topmost command (getEdvars).
// A file of its own because the engine's commands hold the record while the
// application shell, which acts on it, sits above them.
//
// Least form: the window formats of the event's field, its field reference
// and the copy of the event's command come with the window layer.

#include <cstdint>

#include "core/text/strxxx.h"
#include "core/util/keys.h"
#include "platform/types.h"

class edvarstype {
 public:
  edvarstype() = default;
  // Back to the start state: no text, codes 1, everything else 0.
  void reset();

  str255 text;               // the event text
  int32_t evcode = 1;        // the event code, assignable by methods
  int32_t startcode = 1;     // the event code as it was when the event began
  int32_t evkind = 0;        // the kind of event
  int32_t fieldno = 0;       // the event's field in its window format
  qkey key;                  // the key of the event
  int32_t secondfieldno = 0; // a second field of the event
  uchar flag = 0;            // an event flag
  uchar tested = 0;          // the result of the event has been acted on
};
