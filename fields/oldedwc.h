#pragma once
// The completion codes of methods written in the older style: a field
// event as the kind and code such a method reads from the enter-data
// variables, and back, a code such a method leaves turned into the event
// that follows (the after event wrapping what the code stands for).

#include <cstdint>

struct qkey;
class edvarstype;
class tqcFld;
class tqcFldCarry;
class tqcmd;
class tqfld;
class tqwfld;

// The completion kinds.
inline constexpr int32_t kOldKindAfter = 3;

// The old-style completion of event for field (the field whose event it
// is; its number in its window goes to fieldNumber, the event's key to
// key): kind and code; false when the event has none. A drag (13) or drop
// (18) that carries its drag also leaves the drag's source field, as its
// notation item, in hash variable 150 (an empty item when it is gone).
bool isoldedwc(const tqcFld& event, tqfld* field, int32_t& kind, int32_t& code, int32_t& fieldNumber, qkey& key);

// The reverse: an event other than 1, 3, 4, 121 and 122 becomes an after
// event (4) wrapping its code, then the wrapped code becomes what the
// completion code stands for; field numbers are those of the fields of
// window (null: no field is found).
void setedwc(tqcFldCarry& event, int32_t code, tqwfld* window);

// Acts once on the completion an old-style method left in vars (their
// tested flag): code 2 only beeps. Otherwise the command waiting in them
// is taken out as a field event (an empty one, code 0, when there is
// none); when the method changed the completion code or the window the
// event should lead to, the event becomes what the new code stands for,
// may no longer run its method, and changed is set. An event of code 0 is
// deleted; any other is handed back in out or, without out, pushed on the
// method stack.
void testoldedwc(edvarstype& vars, bool* changed, tqcmd** out);

// The field event on its way to its field's own handlers (sendc), null
// when none is: set for the scope of a sending, the one before back after.
const tqcFld* FLDeventBeingSent();
class FLDsendingEvent {
 public:
  explicit FLDsendingEvent(const tqcFld* event);
  ~FLDsendingEvent();
  FLDsendingEvent(const FLDsendingEvent&) = delete;
  FLDsendingEvent& operator=(const FLDsendingEvent&) = delete;

 private:
  const tqcFld* mBefore;
};
