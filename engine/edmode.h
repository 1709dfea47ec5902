#pragma once
// The enter-data mode command (command kind 11) as the method stacks see
// it: the window layer makes it and says when it can run; the stacks ask it
// to test its condition while it waits, and OK and Cancel end it.

#include <cstdint>

#include "engine/tqcmd.h"
#include "platform/types.h"

class tqcStack;

// The messages the end of an entry shows.
inline constexpr int32_t kMsgFindFailed = 8202;     // the prompted find found nothing
inline constexpr int32_t kMsgFindNoMainFile = 8206; // a prompted find with no main file
inline constexpr int32_t kMsgDuplicateValue = 8207; // a unique value is in its index already

// An enter-data mode: 0 off, 1 enter data, 2 enter data for a prompted find;
// kEdmodeStack stands for the stack's mode (edmodeofstack).
using edmodetype = int32_t;
inline constexpr edmodetype kEdmodeOff = 0;
inline constexpr edmodetype kEdmodeEnter = 1;
inline constexpr edmodetype kEdmodeFind = 2;
inline constexpr edmodetype kEdmodeStack = -2;

class tqcEdmode : public tqcmd {
 public:
  explicit tqcEdmode(edmodetype m) : tqcmd(kCmdEdata), mode(m) {}

  // Evaluates the condition that ends the wait (nothing without one).
  virtual void testcalc() {}
  // The end of the wait by OK (ok set) or Cancel; press: the default or
  // cancel button shows the press.
  virtual void testedwc(uchar ok, uchar press) = 0;

  // The enter-data mode command of a command of kind 11 (null for another
  // command, and for a plain command of that kind).
  static tqcEdmode* of(tqcmd* cmd);
  // The topmost enter-data mode command of stack (null: none).
  static tqcEdmode* topmost(tqcStack* stack);
  // The mode of the topmost enter-data mode command of the main stack; 0
  // when there is none.
  static edmodetype stackmode();

  edmodetype mode;  // 1 enter data, 2 prompted find
};
