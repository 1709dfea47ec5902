#pragma once
// Drag and drop between the objects of a client's forms: one drag at a
// time in the process, armed by the button going down on an object whose
// drag mode lets it be dragged, the target under the mouse found up the
// containers through the objects drops pass through, and the drag and drop
// events (start 13, can drop 51, will drop 50, drop 18, end 83) run by the
// form's client methods, never sent to the server. Points are in the
// form's coordinates.

#include <cstdint>
#include <string>

#include "fields/fldevent.h"

class FLDdragDrop;
class tTWEXform;
class tTWEXobj;

namespace twexdrag {

using ::kEvCanDrop, ::kEvDragStart, ::kEvDrop, ::kEvWillDrop;
inline constexpr int32_t kEvDragEnd = ::kEvDragFinished;
// The state bits of a drag: the target changed or refused, the target is
// new, the image shows, the target is highlighted, the mouse moved, the
// right button ended it, it has finished.
inline constexpr uint32_t kTargetChanged = 1u << 31, kNewTarget = 1u << 30, kImageShown = 1u << 28,
                          kHighlighted = 1u << 27, kMovedSinceStart = 1u << 26, kRightButton = 1u << 23,
                          kFinished = 1u << 22;

// The button went down on an object at a point: a drag is armed, and
// starts at once when the object can be dragged. True when one started.
bool buttonDown(tTWEXobj* obj, int32_t x, int32_t y);
// The mouse moved with the button held: true when a drag took the move.
bool moved(tTWEXform* form, int32_t x, int32_t y);
// A button ended the drag (left up, or the right button).
enum class ended { none, dropped, clickDue };
// clickDue: the mouse never moved, so the click the drag took is the
// object's again.
ended buttonUp(int32_t x, int32_t y, bool right);

// The drag under way (null when none), its source and target, and its
// state bits.
FLDdragDrop* current();
tTWEXobj* source();
tTWEXobj* target();
uint32_t state();
// Whether the target's web component draws its highlight itself.
bool targetHighlightsItself();
// The point the drag is at, and the text its image shows (the dragged
// value when it is text, cut after 80 characters).
void point(int32_t& x, int32_t& y);
std::string imageText();
// Time passing while the mouse rests during a drag: a page pane with
// scroll bars under the mouse, within 8 pixels of an edge of its area,
// scrolls a step that way once every 7 ticks until its range ends. True
// when it scrolled.
bool tick(int64_t nowMs);
// A form closes: a drag that concerns it ends without a drop, an armed
// one is let go.
void formClosing(const tTWEXform* form);

}  // namespace twexdrag
