#pragma once
// The value editors a picker button opens: the development environment's
// colour, line-style and pattern pop-ups under the button, reached
// through a view it installs at start-up. Until one is installed a picker
// opens nothing.

#include <cstdint>
#include <functional>

#include "platform/screen.h"

class tqfld;

// Opens the editor of a picker mode (12 colour, 13 line style, 14
// pattern) on a value with its top left corner at a point of the screen
// (bymouse: a press opened it, whose release picks nothing); chosen gets
// the value picked, or null when the editor is left without one, the
// editor closed before it runs. False when nothing opened.
using fldpickerchosen = std::function<void(const int32_t*)>;
using fldpickerview = bool (*)(int32_t mode, int32_t value, const qpoint& at, bool bymouse, fldpickerchosen chosen);
void setfldpickerview(fldpickerview view);
bool FLDopenPicker(int32_t mode, int32_t value, const qpoint& at, bool bymouse, fldpickerchosen chosen);
