// The drawn tool windows' background and buttons.

#include "ide/toolpaint.h"

#include "ide/idedialog.h"
#include "platform/dlgdraw.h"
#include "platform/wndtheme.h"

namespace {

constexpr uint32_t kGrey = 0x8A8A8A;
// The width of a label's character, for centring it.
constexpr int32_t kCharWidth = 7;

}  // namespace

namespace toolpaint {

qrect background(HWNDstruct* hwnd, HDCstruct* dc) {
  const qrect client = idedialog::client(hwnd);
  theme::fill(dc, client, dlgdraw::kBackground);
  return client;
}

void button(HDCstruct* dc, const qrect& r, const std::string& label, bool enabled, bool isdefault, bool pressed) {
  theme::button b;
  b.state = !enabled ? theme::kInactive : pressed ? theme::kPressed : theme::kActive;
  if (isdefault) b.adornment = theme::kAdornDefault;
  theme::drawButton(dc, r, b);
  const int32_t width = static_cast<int32_t>(label.size()) * kCharWidth;
  dlgdraw::text(dc, r.left + (r.right - r.left - width) / 2, r.top + 5, label, dlgdraw::kFontSize,
                enabled ? dlgdraw::kText : kGrey);
}

}  // namespace toolpaint
