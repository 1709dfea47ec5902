#pragma once
// The press a field took while its window was the front one: its window
// click, run later from the event queue, does not bring that window back
// over a window that came forward meanwhile (the one a double click opened).

#include <cstdint>

namespace frontpress {
// The field (by its unique number) of the last press, and whether its
// window was the front one then.
void mark(int32_t field, bool infront);
// Whether the field's last press was made on the front window; its click
// takes the mark, so a later click with no press of its own finds none.
bool takeinfront(int32_t field);
}  // namespace frontpress
