#pragma once
// Files dropped on windows, the machine's side: the event code feeds a drag
// in as its files arrive from SDL2 (paths in UTF-8), with the mouse where
// it is, and the accepting window under the mouse gets message 563:
// asked (1), highlighted (3), left (4) and given the drop (2, posted after
// a posted 4). Acceptance and the program's own file types are in
// platform/hwnd.h. Main thread only.

#include <cstdint>
#include <string>

#include "platform/hwnd.h"

// A drag begins over a top-level window (null: not known yet).
void WNDdropBegin(OSwindow* w);
// One dragged item: a path in UTF-8; a path the platform set cannot hold
// is left out (neither named nor counted).
void WNDdropFile(const char* utf8path);
// The mouse moved during a drag (global coordinates): the target under it
// is asked and highlighted, the one before it told it was left.
void WNDdragMove(qpoint global);
void WNDdragLeave(qpoint global);
// The drag ends with a drop at a global point; false when nothing took it.
bool WNDdropComplete(qpoint global);
// Whether a top-level window has a window that accepts files.
bool WNDacceptsDrops(OSwindow* w);
// The record of the drag now (or the last one): valid until the next.
const WNDdragFiles* WNDcurrentDrag();

// The four-character type of a file: Linux files carry no type codes, so
// it is the first four characters of the extension in upper case, blanks
// after a shorter one ("PNG " for "a.png", four blanks without one).
uint32_t WNDfileTypeOf(const std::string& utf8path);
// The program's own file types (the shell reads them from its resource
// texts at start-up), which checkForZemraType knows.
void WNDsetZemraTypes(const uint32_t* types, int32_t count);
