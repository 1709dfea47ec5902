#pragma once
// The command dispatch table: every command number of a method line maps to
// one command group handler (handlers.h). The table has 700 slots: slots 0
// to 499 serve command numbers 0 to 499, slots 500 to 699 serve 1801 to
// 2000 (slot = number - 1301); the external command 510 shares 1811's slot.
// Every other number (500 to 1800, and 2000 up) names no command and goes
// to slot 329, whose handler is sqcBAD: the table is never indexed outside
// its slots.

#include <cstdint>

#include "engine/method/handlers.h"
#include "platform/types.h"

inline constexpr int kSqcSlots = 700;
// The slot of the handler of bad command numbers.
inline constexpr int kSqcBadSlot = 329;

// The table; null until it is built. Only touched by the stack that holds
// the execution turn (see threadCritical).
extern sqchandler* sqcExecarr;

// The external command (510) shares the slot of command 1811.
inline constexpr uint16_t kSqcExternalCommand = 510;
inline constexpr int kSqcExternalSlot = 510;

// The slot a command number dispatches to (always 0 to 699).
inline int sqcslot(uint16_t opcode) {
  if (opcode < 500) return opcode;
  if (opcode == kSqcExternalCommand) return kSqcExternalSlot;
  if (opcode >= 1801 && opcode <= 1999) return opcode - 1301;
  return kSqcBadSlot;
}

// Builds the table when it does not exist (also the scan sets of the
// flow-control commands). The debugger's commands 388-390, 392 and 393 do
// nothing when the program runs without its development environment.
void initsqcExecarr();
// The same with the runtime choice given: the table is rebuilt.
void initsqcExecarr(bool runtime);
// Frees the table.
void termsqcExecarr();

// The handler a command number dispatches to (the table is built first).
sqchandler sqchandlerof(uint16_t opcode);
// True when the command number's handler does nothing (sqcNull): the fast
// form skips such lines.
bool sqcisnull(uint16_t opcode);

// Gives the command numbers of a group to a handler of a higher layer: the
// group is named by the engine's handler that stands for it until then (one
// that answers kErrCmdUnavailable, handlers.h); null gives them back to it.
// The table is patched when it exists. Answers the handler installed
// before (null when none). Called when the program is loaded.
sqchandler installsqcgroup(sqchandler group, sqchandler handler);
