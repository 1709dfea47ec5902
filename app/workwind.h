#pragma once
// The working message as the application shell keeps it: a small window
// that tells the user a long operation is running, with a progress bar and,
// when breaking is allowed, a cancel button. The layers below open, advance
// and close it through core/iface/appsvc.h.
//
// The message is kept as state (shown or not, its text, its progress) that
// any stack may read; opened on the main thread while SDL's video is up, it
// is also a window (window number 800) with its text and, when breaking is
// allowed, a Cancel button that the user-break test watches. Without video
// there is nothing to show and no window is made.

#include <cstdint>
#include <string>

#include "platform/screen.h"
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
class tqwnd;
// The working message's window (null: none shown) and, in its content, the
// Cancel button's rectangle (false: it has none).
tqwnd* workwindow();
bool workcancelrect(qrect& r);
// Whether the Cancel button is highlighted (a break it marked was
// reported).
bool workcancelhilited();
