#pragma once
// Raising the field events of the window layer: a click, a key, typed text,
// a status change of a field becomes a field event (the engine's tqcFld)
// that is executed at once or pushed on the current method stack, and the
// execution of those events: the after event of the field that loses the
// current status, the field's event method with the event's parameters,
// and the default action (the field's own mouse or key handling).

#include <cstdint>

#include "platform/screen.h"
#include "platform/types.h"

struct qkey;
class tqcFld;
class tqfld;
class WNDmultiKey;

// The event codes the window layer raises.
inline constexpr int32_t kEvMouseEnter = 8;
inline constexpr int32_t kEvMouseLeave = 9;
inline constexpr int32_t kEvLeftClick = 10;
inline constexpr int32_t kEvButtonUp = 11;
inline constexpr int32_t kEvDoubleClick = 12;
inline constexpr int32_t kEvDragStart = 13;
inline constexpr int32_t kEvRightClick = 14;
inline constexpr int32_t kEvRightButtonUp = 15;
inline constexpr int32_t kEvRightDoubleClick = 16;
inline constexpr int32_t kEvDrop = 18;
inline constexpr int32_t kEvHScroll = 19;
inline constexpr int32_t kEvVScroll = 20;
inline constexpr int32_t kEvKeyDown = 21;
inline constexpr int32_t kEvKeyUp = 22;
inline constexpr int32_t kEvDisabled = 38;
inline constexpr int32_t kEvEnabled = 39;
inline constexpr int32_t kEvHidden = 40;
inline constexpr int32_t kEvShown = 41;
// A window field's frame events: zoomed, minimised, restored, moved,
// resized.
inline constexpr int32_t kEvWindowZoomed = 32, kEvWindowMinimised = 33, kEvWindowRestored = 34,
                         kEvWindowMoved = 35, kEvWindowResized = 36;
inline constexpr int32_t kEvWillDrop = 50;
inline constexpr int32_t kEvHelp = 103;
inline constexpr int32_t kEvWindowClick = 109;
inline constexpr int32_t kEvMultiKey = 130;

// The event parameters the window layer's events carry: the key's
// character and virtual key, the mouse position (horizontal, vertical)
// and its window.
inline constexpr short kParmKeyChar = 3;
inline constexpr short kParmKeyVirtual = 4;
inline constexpr short kParmDragType = 9;
inline constexpr short kParmDragValue = 10;
inline constexpr short kParmDragSource = 11;
inline constexpr short kParmDragUnder = 12;
inline constexpr short kParmMouseH = 33;
inline constexpr short kParmMouseV = 34;
inline constexpr short kParmMouseWindow = 35;

// An event of code for field (null: the current field) with the key (null:
// the modifiers down now), the point in the field window's coordinates
// (null: none), the window message that raised it and whether its event
// method may run. Executed at once when tqfld::smSendEventsAtOnce is set
// (1 unless the event method discarded it, 0 then), else pushed on the
// current method stack (1).
uchar raiseFieldEvent(int32_t code, tqfld* field, const qkey* key, const qpoint* point, int16_t message,
                      uchar mayRunMethods);
// The same for typed text (event 130): one key-down event per character,
// then one key-up event.
uchar raiseMultiKeyEvent(tqfld* field, const WNDmultiKey& keys, uchar mayRunMethods);

// Executes a field event of the window layer's codes; false when the code
// is not one of them. goes: false when the event method discarded it.
bool executeWindowEvent(tqcFld& event, bool& goes);
