#pragma once
// The desktop's keys, typed text and window frames turned into the
// program's key messages and window events (installed at start-up).

#include <cstdint>

// Installs the key, text and frame procedures of the event layer.
void startDeskEvents();
// Once the main window shows the menu bar: the File and Edit menus follow
// the current field before a menu opens, and a click on the bar while code
// runs opens its menu at once.
void startMenuBarEvents();
// The desktop's request to quit (and the main window closed from the
// desktop): the quit command, which asks the close questions, is queued to
// run when the current command ends.
void quitRequest();

struct qkey;
struct SDL_KeyboardEvent;
// The key a key press gives: a virtual key, or a printable key with the
// command key held (one without arrives as typed text: false), with its
// physical key code.
bool deskKey(const SDL_KeyboardEvent& e, qkey& key);
// The machine's handling of a key no window took: the help key (F1, or
// Command-1) opens the current field's help or the help topics, with Shift
// the what's-this mode. False for any other key.
bool unhandledKey(const qkey& key);

class tqwnd;
// Closes a window as its close box does: a window instance's close event
// first (a handler may discard it), then the close; 8261 for a window that
// is no window instance.
int16_t closeByCloseBox(tqwnd* w);
