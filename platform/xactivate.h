#pragma once
// Another program's window brought to the front: on an X display the
// window manager is asked (the desktop's _NET_ACTIVE_WINDOW request) to
// activate the first top-level window of a process.

#include <cstdint>

// True when a window of the process was found and its activation asked
// for; false without an X display or without such a window.
bool OSactivateProcessWindow(int32_t pid);
