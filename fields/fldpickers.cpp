// The view picker buttons open their value editors through.

#include "fields/fldpickers.h"

#include <utility>

namespace {
fldpickerview gPickerView = nullptr;
}  // namespace

void setfldpickerview(fldpickerview view) { gPickerView = view; }

bool FLDopenPicker(int32_t mode, int32_t value, const qpoint& at, bool bymouse, fldpickerchosen chosen) {
  return gPickerView != nullptr && gPickerView(mode, value, at, bymouse, std::move(chosen));
}
