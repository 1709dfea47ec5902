// The places of the shell's list dialogs' fields.

#include "app/dlgplaces.h"

#include <algorithm>

#include "platform/dlgdraw.h"

namespace dlgplaces {

// Places the buttons leftward from the window's bottom right corner, then fits the list above
// them. Edges are inclusive: a height of 200 puts OK at 166 to 187. One row is kept even without
// room.
places listandbuttons(int32_t width, int32_t height, int32_t listTop) {
  const int32_t buttonTop = height - kMargin - kButtonHeight;
  places p;
  p.ok = qrect{buttonTop, width - kMargin - kButtonWidth, buttonTop + kButtonHeight - 1, width - kMargin - 1};
  p.cancel = qrect{p.ok.top, p.ok.left - kMargin - kButtonWidth, p.ok.bottom, p.ok.left - kMargin - 1};
  const int32_t rows = std::max(1, (buttonTop - kMargin - listTop) / dlgdraw::kRowHeight);
  p.list = qrect{listTop, kMargin, listTop + rows * dlgdraw::kRowHeight + 1, width - kMargin - 1};
  return p;
}

}  // namespace dlgplaces
