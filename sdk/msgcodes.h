#pragma once
// The window message numbers the program's fields and the plug-ins'
// components both send and answer, each defined here once. Self-contained
// (the standard library only), so either side may include it.

#include <cstdint>

namespace msgcodes {

// The message a field class gives a meaning of its own, the code of its
// class's in wParam: a component field and its component talk through it,
// other fields hear their editors and pickers by it.
inline constexpr uint32_t kMsgClassOwn = 1025;
// Drag and drop: wParam says which step (the fields' kDrag... codes), lParam
// is the drag record unless the step says otherwise.
inline constexpr uint32_t kMsgDragDrop = 1033;
// The menu state query: wParam 1 asks the File menu's state, 2 the Edit
// menu's (the edit state, lParam the record the field fills).
inline constexpr uint32_t kMsgMenuState = 1038;
// A menu's command for the field to run: wParam 2 with the Edit menu's
// command in lParam (1 undo, 2 cut, 3 paste, 4 copy, 5 clear, 6 select all).
inline constexpr uint32_t kMsgMenuCommand = 1039;

}  // namespace msgcodes
