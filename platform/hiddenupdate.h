#pragma once
// The updates of a hidden top-level window reported to its owner: a
// window that is never shown (a component's host) has its content marked
// for painting as any window does, and the one who shows its pictures
// elsewhere hears of each mark, the area in the window's port.

#include <functional>

#include "platform/screen.h"

class OSwindow;

using WNDhiddenUpdate = std::function<void(const qrect& area)>;
// Reports the marks of hidden window to report (null: no longer); a
// window's report goes with it.
void WNDsetHiddenUpdate(OSwindow* window, WNDhiddenUpdate report);
// Called for each mark of window while it is hidden (the window layer's).
void WNDreportHiddenUpdate(OSwindow* window, const qrect& area);
