#pragma once
// The working message as the application shell keeps it: a small window
// that tells the user a long operation is running, with a progress bar and,
// when breaking is allowed, a cancel button. The layers below open, advance
// and close it through core/iface/appsvc.h.
//
// The window layer is not built yet, so nothing is drawn: the message is
// kept as state (shown or not, its text, its progress) for the event layer
// that will show it.

#include <cstdint>

#include "platform/types.h"

// The shell's side of workwind, workinc and workclose (core/iface/appsvc.h).
void workopen(uchar breakAllowed, int32_t messageNumber);
void workadvance(int32_t step);
void workshut();
bool workshown();

// The state of the working message, for the event layer and for tests.
int32_t workmessagenumber();  // 0 when none is shown
int64_t workprogress();       // progress since the message was opened
bool workbreakallowed();
