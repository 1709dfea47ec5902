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

#include "core/iface/workreorg.h"
#include "platform/screen.h"
#include "platform/types.h"

class strxxx;

// The shell's side of workwind, workinc, workmess and workclose
// (core/iface/appsvc.h). text and title may be null (none).
// The title may carry the animation's text after its last '/'.
void workopen(uchar breakAllowed, int32_t messageNumber, const strxxx* text = nullptr,
              const strxxx* title = nullptr, uchar count = 0);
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

// The animation a working message shows, read from the text after the
// title's last '/': "title/first,last;interval;progress maximum;delay".
// A rejected animation text keeps its error (2915-2918) and shows the
// default animation.
struct workanimation {
  std::string title;
  int32_t first = 0, last = 0;  // icon ids of the first and last frame
  int32_t interval = 50;        // ticks between frames
  int32_t progressMax = 0;      // 0: no progress bar
  int32_t delay = 0;            // ticks before the window may show
  int32_t error = 0;
  int32_t frames() const;
  // The icon id of frame n (from 0), counting from first towards last; 0
  // without frames.
  int32_t frameicon(int32_t n) const;
};
workanimation workparsespec(const std::string& spec);
// The animation text of a kind of working message (its entry in the kind
// table; kind 1 when it has none), with the given title in front, or none
// when noTitle is set.
std::string workspecforkind(int32_t kind, const strxxx* title, bool noTitle);
// The count as the count field shows it: nine characters, digits at the
// right, blank for 0.
std::string workcounttext(int64_t count);

// Count and progress: adds n to the count (or sets it), steps the progress
// by one when step is set, and shows the count at most every 10 ticks.
// Answers the animation text's error (0: none, or no working message).
int32_t workcount(int32_t n, uchar add, uchar step);
// Advances the animation when its interval has passed.
void workinv();
void worksetprogressrange(int32_t maximum);
// Forgets when the count was last shown, so the next count shows at once.
void workforceredraw();
// Whether the Cancel button is there (it is watched by the user-break test).
bool workcancfld();

// What the working message shows now, for the window and for tests.
struct workdisplay {
  int64_t count = 0;
  std::string countShown;  // what the count field shows
  int32_t frame = 0;       // the frame shown, an index from 0
  int32_t icon = 0;        // its icon id, as the window draws it (0: none)
  int32_t progress = 0;    // position of the progress bar
  int32_t progressMax = 0;
  int32_t error = 0;
  bool hasCount = false;
  bool visible = false;  // false while the delay has not passed
};
workdisplay workdisplayed();
