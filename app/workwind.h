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
#include <string>

#include "platform/types.h"

class strxxx;

// The shell's side of workwind, workinc, workmess and workclose
// (core/iface/appsvc.h). text and title may be null (none).
void workopen(uchar breakAllowed, int32_t messageNumber, const strxxx* text = nullptr,
              const strxxx* title = nullptr);
void workadvance(int32_t step);
void worktext(const strxxx& text, const strxxx* title);
void workshut();
bool workshown();

// The state of the working message, for the event layer and for tests.
int32_t workmessagenumber();  // 0 when none is shown
std::string worktextshown();   // the text and the title given, empty when none
std::string worktitleshown();
int64_t workprogress();       // progress since the message was opened
bool workbreakallowed();
