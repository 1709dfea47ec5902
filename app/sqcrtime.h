#pragma once
// The runtime commands: switches scoped to the method that sets them
// (break test, lock wait, enter-data option), the timer and about methods,
// the user-selection and about dialogs, the menu-line test, help, the
// quoted-export option, and the text block commands. A file of its own
// because the dispatch table gives these command groups to the runtime
// layer, which the engine below cannot reach.

#include <cstdint>

#include "library/fmtref.h"
#include "platform/types.h"

class sqctype;
class tqcSstack;
struct locptype;

// Commands 39, 57, 58, 92, 93, 98, 99, 253, 288, 289, 290, 294, 295, 328;
// any other number does nothing.
int16_t sqcRtimeCommand(sqctype& line, const locptype& loc, tqcSstack* stack);
// The termination action: puts back what a command saved for the end of
// its method (opcode 92/93 and 290 a method pointer in the payload; 98/99,
// 288/289 and 294/295 the old switch in flag).
int16_t sqcRtimeTerm(const locptype& loc, tqcSstack* stack, int32_t opcode, int32_t flag, unsigned char* data,
                     int32_t length);
// Commands 229 (clear), 488 (add text), 489 (get text block); always 0.
int16_t sqcTextBlockCommand(sqctype& line, const locptype& loc, tqcSstack* stack);

// Command 253's test of a resolved menu line: a menu class's line exists
// when its number is not negative; a standard menu line (or a general
// command reference above 11000) when its general command is neither
// disabled nor hidden now.
bool menulineavailable(const fmtref& menu, short number);

// The enter-data option that commands 288 and 289 switch (initially on);
// the window layer's old-style enter-data handling reads it.
bool edwcoption();
void setedwcoption(bool on);
// The quoted-export option that command 39 sets; the export commands read it.
bool quotedexport();
