#pragma once
// The codes of the field events that event methods receive (evClick and
// its kin), named once here, in the engine, for the engine's event
// commands and every layer above it.

#include <cstdint>

// A field is about to become current (its data are shown afresh).
inline constexpr int32_t kEvBefore = 3;
inline constexpr int32_t kEvClick = 5;
inline constexpr int32_t kEvDoubleClick = 6;
// The event of a window closing by its close box.
inline constexpr int32_t kEvClose = 23;
inline constexpr int32_t kEvOK = 24;
inline constexpr int32_t kEvCancel = 25;
inline constexpr int32_t kEvStandardMenu = 31;
// The question whether a window may close.
inline constexpr int32_t kEvCanClose = 42;
inline constexpr int32_t kEvTabSelected = 43;
inline constexpr int32_t kEvScrollTip = 73;
inline constexpr int32_t kEvPress = 110;
inline constexpr int32_t kEvMakeCurrent = 114;
inline constexpr int32_t kEvStandardCommand = 115;
// The two events an after event may wrap.
inline constexpr int32_t kEvWrapsFirst = 121;
inline constexpr int32_t kEvWrapsSecond = 122;

// Codes the field framework raises for itself, not among the event
// constants (31900 + code, which end at 86): after a click's event methods
// ran, the field acts on the click (a button's action); a click made by a
// key, which reaches the event methods as a click.
inline constexpr int32_t kFevAfterClick = 116;
inline constexpr int32_t kFevKeyClick = 117;
