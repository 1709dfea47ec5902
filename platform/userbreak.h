#pragma once
// The user-break test: long operations (sorts, searches, selection runs) ask
// now and then whether the user wants to break off the running method.
//
// The event layer that sees the break key and the working message's cancel
// button is not built yet, so nothing asks for a break and the test answers
// no. A test (and later the event layer) installs a procedure that stands
// for the user.

#include <cstdint>

#include "platform/types.h"

// Answers whether the user asked to break off; breakAllowed is the caller's
// permission (a break is never reported without it).
using breaktestproc = bool (*)(uchar breakAllowed);

// True when the user asked to break off the running method and breaking is
// allowed.
bool testesc(uchar breakAllowed, uchar);
// The test a loop makes on every turn: runs testesc when a procedure is
// installed (ticks, the interval a caller would allow between tests, goes
// unused: an installed procedure is asked on every call, and without one
// there is nothing to ask); answers whether to break off.
bool timedesc(uchar breakAllowed, int32_t ticks, uchar);
// Installs the procedure that answers for the user (null: none, nothing asks
// for a break). While one is installed timedesc asks it on every call, so
// that a test decides exactly when the break comes.
void setbreaktest(breaktestproc proc);

// While set (a window paints), no user-break test is made: the answer is
// no. Main thread only.
extern uchar gNoEscTest;

// While set, the user-break test leaves the mouse cursor as it is (no watch
// while a method runs). The development environment sets it through the
// modes item; only the main thread touches it.
extern uchar gDoNotSetCursor;
