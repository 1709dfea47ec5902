#pragma once
// The Edit menu's commands on a field: field events 100 to 105 (cut, copy,
// paste, clear, select all, undo), which the field performs on its own
// value and selection through its window procedure, and event 106, which
// brings the Edit menu up to date for the field.

#include <cstdint>

class tqfld;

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

// Event 106: the Edit menu is brought up to date for field (null: the
// current field) by the menus layer's procedure (installed by it; null: no
// menus, nothing to do). Always 0.
using editmenuproc = void (*)(tqfld* field);
editmenuproc setEditMenuProc(editmenuproc proc);
int16_t doEditMenuEvent(tqfld* field);
