#pragma once
// The field messages of the base field that both its window procedure
// (fields/fldwndproc.cpp) and its other window work (fields/fldwnd.cpp)
// send or answer, with the window long and design code they share.

#include <cstdint>

#include "sdk/msgcodes.h"

namespace fldwndmsgs {

// The message a field class gives a meaning of its own (the base's own
// messages follow it): what a field sends itself, or hears from its
// editors and pickers, by a code of its class's in wParam.
using msgcodes::kMsgClassOwn;
inline constexpr unsigned kMsgEnabled = 1026;
inline constexpr unsigned kMsgDisabled = 1027;
inline constexpr unsigned kMsgFillChanged = 1028;
inline constexpr unsigned kMsgTextSpecChanged = 1029;
// The menu bar's question to the front window's field: non-zero disables
// the View menu while that window is in front (the base answers 1 for a
// field outside the runtime).
inline constexpr unsigned kMsgDisableViewMenu = 1050;
inline constexpr unsigned kMsgWindowRect = 1052;
inline constexpr unsigned kMsgScrollTip = 1055;
// The design message's code that moves a rectangle by the distance a
// window is scrolled.
inline constexpr unsigned long kDesignAdjustRect = 26;
// Window long of the background value.
inline constexpr long kLongBackValue = -22;

}  // namespace fldwndmsgs
