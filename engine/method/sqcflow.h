#pragma once
// The forward scan of the flow-control commands and its opcode sets. Jumps
// are never compiled: each one scans the method's lines forward from the
// current position, counting nesting, until a line of the target set.
//
// The sets hold opcode - 10 (every opcode involved lies within 14 to 38 or
// 169 to 177); test membership with skinset. The fast form scans its
// decoded lines with the same sets and the same rule (skipline).

#include <cstdint>

#include "core/util/sets.h"
#include "platform/types.h"
#include "platform/userbreak.h"

class tqcSeqn;

// Errors of the flow-control commands.
enum : int16_t {
  kErrUntilNoLevel = 8101,
  kErrNoEndWhile = 8102,
  kErrEndWhileNoLevel = 8103,
  kErrNoUntil = 8104,
  kErrNoEndIf = 8105,
  kErrLeaveNoLevel = 8106,
  kErrCycleNoLevel = 8107,
  kErrLoopTooDeep = 8108,
  kErrNoCurrentList = 8178,
  kErrForTooDeep = 8192,
  kErrForValues = 8193,
  kErrNoEndFor = 8194,
  kErrNoEndSwitch = 8195,
  kErrSwitchScan = 8196,
  kErrEndForNoLevel = 8197,
  kErrSwitchValue = 8198,
  kErrLeaveNotSwitch = 8227,
  kErrForCounter = 8233,  // the loop variable cannot hold the loop's numbers
};

// How often a loop's turns look at the clock: every `every` turns, a count
// that doubles while the clock shows no tick passed between two looks and
// halves when more than one did, so that a loop of quick turns reads the
// clock seldom and one of slow turns on every turn; a break or a due timer
// is then seen within about two ticks either way.
struct turnclock {
  static constexpr uint32_t kMostTurns = 1024;
  uint32_t every = 1;
  uint32_t left = 0;
  uint32_t lasttick = 0;
};
// Each thread's own clock of turns, for the loops of the methods it runs.
extern constinit thread_local turnclock tTurnclock;

// The turn of breaktest that looks at the clock (out of line).
int16_t breaktestturn();

// The user-break test of the loop and queued-event commands (at most every
// 2 ticks): 12 when the user broke off and the thread allows breaks; a
// break that is not allowed is remembered in cancdone and the command goes
// on (0). In line: a turn that need not look at the clock (none due, see
// breaktestdue) only counts down.
inline int16_t breaktest();
// True when breaktest would only count down: no look at the clock is due.
inline bool breakquiet() { return tTurnclock.left > 0 && !breaktestdue(); }
// The count down of a quiet breaktest (breakquiet true).
inline void breakcountdown() { --tTurnclock.left; }
inline int16_t breaktest() {
  if (breakquiet()) [[likely]] {
    breakcountdown();
    return 0;
  }
  return breaktestturn();
}

// Loop stack limit.
inline constexpr short kMaxLoopDepth = 10;

// The scan sets: the lines a scan for the end of a block stops at, and
// those that nest. Made when the program is loaded and never changed, so
// any thread may read them.
extern const set255 skset_out;        // openers: nesting up
extern const set255 skset_in;         // closers: nesting down
extern const set255 skset_if;         // next Else-If, Else or End If
extern const set255 skset_else;       // End If
extern const set255 skset_repeat;     // the loop's Until
extern const set255 skset_while;      // End While
extern const set255 skset_for;        // End For
extern const set255 skset_switch;     // next Case or End Switch
extern const set255 skset_case;       // End Switch
extern const set255 skset_endswitch;  // Default

// True when a set holds the opcode.
inline bool skinset(const set255& s, uint16_t opcode) {
  return ((opcode >= 14 && opcode <= 38) || (opcode >= 169 && opcode <= 177)) && (s & static_cast<short>(opcode - 10));
}

// One step of the forward scan over a line with this opcode: true when the
// scan ends at the line (a target at nesting 0); otherwise nesting is
// updated (openers add 1, closers take 1 while above 0).
bool skipline(uint16_t opcode, const set255& targets, short& nesting);

// The forward scan from the method's next position: true, with the method
// repositioned after the found line (current position := the line, next
// position := after it, line number := its number + 1) and found := its
// opcode; false when the lines end first. With a fast form the scan walks
// its decoded lines.
bool skipif(tqcSeqn* seqn, const set255& targets, short& found);
