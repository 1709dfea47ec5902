#pragma once
// The working message: a small window that tells the user a long operation
// is running, with a progress bar and, when breaking is allowed, a cancel
// button.
//
// The window layer is not built yet, so nothing is drawn: the message is
// kept as state (shown or not, its text, its progress) for the operations
// that open, advance and close it and for the event layer that will show it.

#include <cstdint>

#include "platform/types.h"

class tqfld;
class strxxx;

// Opens the working message with the text of a message number (resource
// text), replacing one already shown.
void workwind(tqfld* field, uchar breakAllowed, uchar, int32_t messageNumber, strxxx* text, int32_t, uchar,
              strxxx*);
// Whether a working message is shown.
bool isworkwind();
// Advances the progress bar by step.
void workinc(int32_t step, uchar, uchar);
// Closes the working message (nothing when none is shown).
void workclose();

// The state of the working message, for the event layer and for tests.
int32_t workmessagenumber();  // 0 when none is shown
int64_t workprogress();       // progress since the message was opened
bool workbreakallowed();
