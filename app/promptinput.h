#pragma once
// The prompt for input: asks the user for one value with a prompt, a title
// and an entry, for a method command (command number 680). With a display
// the prompt window (app/promptwnd.h) asks, on the main thread; without one
// (or on another thread, which cannot have windows) nobody can answer:
// the prompt goes to the standard error stream and the outcome is that of
// Cancel (the target unchanged, #F false).

#include <cstdint>

#include "core/text/strxxx.h"
#include "platform/types.h"

struct GENpromptForInputArgs;

// What the user is shown, from the arguments' prompt text: the prompt
// (a "//" in it made a line break, a carriage return), the title, the icon
// (0: none), the entry's maximum length (100,000,000 when none is given) and
// its first value, and the arguments' flags.
struct promptshown {
  str255 prompt;
  str255 title;
  int32_t icon = 0;
  int32_t maxlength = 0;
  str255 initial;
  uchar flags = 0;
};

// Splits the prompt text's next part off source (up to the first '/'); for
// the prompt (first), each '/' doubled there is a line break and the text
// after it joins the prompt.
void extractNextValue(str255& source, str255& part, bool first);

// Asks for the value. 1 when a prompt is open already (nothing is asked),
// else 0 once the prompt has closed: on OK with a value that the calling
// instance's method 329 (when it has one) accepts, the value is stored in
// the target and #F is true; on Cancel, or with nobody to answer, #F is
// false and the target keeps its value.
int16_t doPromptforinput(GENpromptForInputArgs& args);

// Test seam: the user. Asked with what is shown; true for OK with the
// typed value, false for Cancel. A value the validation refuses is asked
// for again. Null: nobody answers.
using promptanswer = bool (*)(const promptshown& shown, str255& value);
void setpromptanswer(promptanswer answer);
