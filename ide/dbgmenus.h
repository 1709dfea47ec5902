#pragma once
// The debugger's menus: the debug menu (1901, with the debug options), the
// breakpoint menu (1902, with a line for each breakpoint) and the stack
// menu (1903, a line for each method of the main stack), each filled and
// its lines enabled and checked from the debugger's state when it is
// about to be shown; and the running of a chosen line.

#include <cstdint>
#include <vector>

#include "platform/screen.h"
#include "platform/types.h"

struct HWNDstruct;
class appinst;
class fldfnxn;
class tqfMethodEditor;
class qmenu;
class tqfDebug;

// Menu numbers.
inline constexpr int32_t kDebugMenu = 1901, kBreakpointMenu = 1902, kStackMenu = 1903, kInstanceMenu = 1908;
// The instance menu's lines: one per open instance of the editor's class.
inline constexpr int32_t kFirstInstanceLine = 3411;

// Opens menu number empty (made when there is none yet).
bool dbgopenmenu(qmenu& menu, int32_t number);
// Fills menu (opened as number) for the pane (null: no method editor).
void willpopup(qmenu& menu, int32_t number, tqfDebug* pane);
// Runs a chosen line (its id) of one of the menus (number).
void dbgrunline(int32_t number, int32_t id, tqfDebug* pane);
// Fills menu number and pops it up at a point of a window: the line
// chosen is run; its id, 0 for none.
int32_t dbgpopup(int32_t number, tqfDebug* pane, HWNDstruct* hwnd, const qpoint& at);
// The most breakpoint, stack and instance lines a menu shows.
inline constexpr int32_t kMostMenuLines = 41;

// The breakpoint menu of a method line (menu 1905): breakpoint, one-time
// breakpoint, go point, go to here, for the editor's current point.
inline constexpr int32_t kLineMenu = 1905;
// The context menu of a method line of editor while the debugger is open:
// the editor becomes the debugging one and menu kLineMenu pops up at a
// point of a window, the chosen line run; its id, 0 for none.
int32_t commlistoptdown(tqfMethodEditor* editor, tqfDebug* pane, HWNDstruct* hwnd, const qpoint& at);
// The debugger's lines of a variable's field menu (3460-3470): break on
// change, on the next change, on a calculation, edit it, keep the range,
// watch; clear the range and the range's texts.
void dbgfieldlines(qmenu& menu, const fldfnxn& ref);
// A variable's breakpoint lines as its variable breakpoint stands: break
// on change (3461), on the next change (3462), on a calculation (3463),
// edit it (3464), keep the range (3465), watch (3466) and clear the range
// (3468), each with its text, enabled and checked; the two change lines
// need a type that compares.
struct dbgbreakline {
  int32_t command, text;
  bool enabled, checked;
};
std::vector<dbgbreakline> dbgbreaklines(const fldfnxn& ref);
// The open instances of the editor's class (at most kMostMenuLines), in
// the order of the instance list; none without an editor.
std::vector<appinst*> dbginstances(tqfMethodEditor* editor);
// A separator and a line (from kFirstInstanceLine) per instance, the
// editor's debugged one checked; nothing for none.
void dbginstancelines(qmenu& menu, tqfMethodEditor* editor, const std::vector<appinst*>& instances);
