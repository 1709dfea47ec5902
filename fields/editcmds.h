#pragma once
// The Edit menu's commands on a field: field events 100 to 105 (cut, copy,
// paste, clear, select all, undo), which the field performs on its own
// value and selection through its window procedure, and event 106, which
// brings the Edit menu up to date for the field.

#include <cstdint>

#include "core/util/fldfnxn.h"
#include "engine/tqcmd.h"
#include "platform/screen.h"
#include "platform/types.h"
#include "sdk/msgcodes.h"

class tqfld;

// What a field's edit commands may do now, as it answers the edit state
// query (window message 1038 with 2 and the record): undo, cut, paste,
// copy, clear, select all, and whether the field is editable; a button
// also gives the data it shows and whether a link to it may be copied.
struct FLDeditFlags {
  enum : int32_t { kUndo, kCut, kPaste, kCopy, kClear, kSelectAll, kEditable, kCount };
  uchar on[kCount] = {};
  fldfnxn source;
  uchar copylink = 0;
};

// Whether a link to the data ref names can be copied to the clipboard:
// no clipboard flavour here carries links, so never.
bool cancopylink(const fldfnxn& ref);
// The menu state query in its Edit menu form (wParam kEditStateOfEditMenu,
// lParam the edit flags the field fills).
inline constexpr int32_t kMsgEditState = msgcodes::kMsgMenuState;
inline constexpr intptr_t kEditStateOfEditMenu = 2;

// The lines of an entry field's default context menu, as message 1031
// brings them back: Undo, Cut, Copy, Paste, Clear, Select All, and after
// a separator a seventh line for multi-line fields.
enum : int32_t {
  kCtxLineUndo = 1,
  kCtxLineCut,
  kCtxLineCopy,
  kCtxLinePaste,
  kCtxLineClear,
  kCtxLineSelectAll,
  kCtxLineExtra,
};
inline constexpr int32_t kMsgContextLine = tqcLocmenu::kLocmenuMessage;
// The line message 1031 carries: lParam itself, or, when wParam marks
// lParam as a context-menu command's record, the record's first parameter.
int32_t contextlineof(intptr_t wParam, intptr_t lParam);

// The menus layer's side of the default edit context menu, installed at
// start-up: it shows the menu (resource 19900, with the seventh line of
// string 19909 after a separator when asked) at a screen point, its lines
// enabled as the flags say, and answers the line chosen. Until one is
// installed no menu can show: shown stays false.
inline constexpr int32_t kEditMenuNumber = 19900, kEditMenuExtraLine = 19909;
class fldeditmenuview {
 public:
  virtual ~fldeditmenuview() = default;
  virtual int32_t popup(tqfld* field, const qpoint& global, const FLDeditFlags& flags, uchar withExtraLine,
                        bool& shown);
  // A data grid cell's menu at a screen point: with the editor's flags
  // the edit menu as above, a separator and the line of string 20651 for
  // command 3500; without, the built-in cell menu 20650 (that one line).
  // The edit line or the command picked, 0 for none.
  virtual int32_t popupcell(tqfld* field, const qpoint& global, const FLDeditFlags* flags, bool& shown);
};
// The cell menu's number, its line's text and its command.
inline constexpr int32_t kCellMenuNumber = 20650, kCellMenuLineText = 20651, kCellMenuCommand = 3500;
fldeditmenuview* setfldeditmenuview(fldeditmenuview* view);
fldeditmenuview& fldeditmenus();

// Field event codes of the Edit menu's commands.
inline constexpr int32_t kFevCut = 100;
inline constexpr int32_t kFevCopy = 101;
inline constexpr int32_t kFevPaste = 102;
inline constexpr int32_t kFevClear = 103;
inline constexpr int32_t kFevSelectAll = 104;
inline constexpr int32_t kFevUndo = 105;
inline constexpr int32_t kFevEditMenu = 106;

// The event a field hears after a command changed its text: queued, so
// that it runs after what is already waiting.
inline constexpr int32_t kFevClipboardChanged = 85;

inline bool iseditevent(int32_t code) { return code >= kFevCut && code <= kFevUndo; }

// The edit command a field's window procedure is given for an event code
// (1 undo, 2 cut, 3 paste, 4 copy, 5 clear, 6 select all); 0 for a code
// that is none of them.
int32_t editcommandof(int32_t code);

// Queues event 85 for field after a cut, paste, clear or undo (codes
// 100, 102, 103, 105); the other codes change nothing and queue nothing.
void sSendClipEvent(tqfld* field, int32_t code);

// Carries out event code on field (null: the current field): the field
// performs it, or else the top field of its window does; the one that
// performed it hears of the change (sSendClipEvent). 0 when it was
// performed, or when there is no field to perform it on (a field that is
// gone included); kErrCmdUnavailable when neither field performs it, which
// is the answer of every field kind built so far: no field takes entry yet.
int16_t doEditEvent(int32_t code, tqfld* field);

// Event 106's default action: the Edit menu is brought up to date for
// field (null: the current field) by the menus layer's procedure
// (installed by it; null: no menus, nothing to do). Always 0. Field code
// asks for the update through tqfld::updateEditMenu, so that the event's
// handlers hear it first; only the event's execution calls this.
using editmenuproc = void (*)(tqfld* field);
editmenuproc setEditMenuProc(editmenuproc proc);
int16_t doEditMenuEvent(tqfld* field);

// Brings the File menu up to date for the field the user works in, by the
// menus layer's procedure (null: no menus, nothing to do).
using filemenuproc = void (*)();
filemenuproc setFileMenuProc(filemenuproc proc);
void doFileMenuUpdate();
