// The component palettes of windows and the palette in use.

#include "fields/extpalette.h"

#include "fields/tqfld.h"
#include "fields/tqwfld.h"

namespace {
const void* gCurrentExtPal = nullptr;
}  // namespace

const void* currentExtPalette() { return gCurrentExtPal; }

void curFldExtPalette(tqfld* field) {
  if (!tqfld::isValid(field)) return;
  const void* const own = field->extpalette();
  tqwfld* const window = field->getWrfmtField();
  if (own && window) window->setwindowpalette(own);
}

void checkExtPalette(tqwfld* window, uchar activating) {
  if (!tqfld::isValid(window) || window->getwnd() == nullptr) {
    gCurrentExtPal = nullptr;
    return;
  }
  if (!activating) return;
  // On a direct colour screen showing the palette loads nothing.
  gCurrentExtPal = window->windowpalette();
}
