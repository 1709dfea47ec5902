#pragma once
// The tooltip request a window layer tip sends a field's window (message
// 1035) and its two questions: fill the tip record (FLDtoolTip in
// fields/fldhelps.h) or ask whether the field gives tips at all.

#include "sdk/extcomp.h"

// The same message a component field hears (sdk/extcomp.h).
inline constexpr unsigned kMsgToolTip = kMsgCompToolTip;
inline constexpr unsigned long kTipFill = 1, kTipAsk = 2;
