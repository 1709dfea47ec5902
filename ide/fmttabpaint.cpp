// The format table windows' drawing and clicks: the 30 entries in a list
// (number, then the entry at its tab stop), the current one marked, the
// edit field with the current entry's text below it, OK and Cancel; a
// click on a line makes it current, a double click is OK.

#include <string>
#include <vector>

#include "ide/fmttabdialogs.h"
#include "ide/idedialog.h"
#include "ide/toolpaint.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/wndtheme.h"

namespace {

enum : int32_t { kResOK = 19980, kResCancel = 19981 };
constexpr int32_t kMargin = 10, kEditHeight = 22, kButtonWidth = 90, kButtonHeight = 24, kTextColumn = 36;
constexpr uint32_t kGrey = 0x8A8A8A;
// The tab stop's escape in a list line: byte 27, code 3, the stop, 0 0 0.
constexpr size_t kTabEscape = 6;

qrect listrect(const qrect& client) {
  return {client.top + kMargin, client.left + kMargin,
          client.bottom - 3 * kMargin - kEditHeight - kButtonHeight, client.right - kMargin};
}
qrect editrect(const qrect& client) {
  const int32_t top = client.bottom - 2 * kMargin - kEditHeight - kButtonHeight;
  return {top, client.left + kMargin, top + kEditHeight, client.right - kMargin};
}
// Button 0 OK, 1 Cancel.
qrect buttonrect(const qrect& client, int n) {
  const int32_t right = client.right - kMargin - (n == 0 ? kButtonWidth + 8 : 0);
  return {client.bottom - kMargin - kButtonHeight, right - kButtonWidth, client.bottom - kMargin, right};
}

// A list line's number and entry, apart at the tab stop's escape.
void cells(const std::string& line, std::string& number, std::string& text) {
  const size_t escape = line.find('\x1b');
  number = line.substr(0, escape);
  text = escape == std::string::npos || escape + kTabEscape > line.size() ? std::string() : line.substr(escape + kTabEscape);
}

}  // namespace

bool tqfChangetables::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  HDCstruct* dc = ps->dc;
  const qrect client = toolpaint::background(hwnd, dc);
  const qrect list = listrect(client);
  dlgdraw::listbox(dc, list, std::vector<std::string>(kEntries), 0, mCurrent - 1, false);
  for (short n = 1; n <= kEntries; ++n) {
    const qrect r = dlgdraw::listrow(list, n - 1, 0);
    if (r.top >= list.bottom) break;
    std::string number, text;
    cells(idedialog::platform(line(n)), number, text);
    const uint32_t colour = n == mCurrent ? 0xFFFFFF : dlgdraw::kText;
    dlgdraw::text(dc, r.left + 6, r.top + 2, number, dlgdraw::kFontSize, colour);
    dlgdraw::text(dc, r.left + kTextColumn, r.top + 2, text, dlgdraw::kFontSize, colour);
  }
  const qrect edit = editrect(client);
  theme::fill(dc, edit, mReadOnly ? dlgdraw::kBackground : dlgdraw::kListBack);
  theme::frame(dc, edit, theme::kEdge);
  dlgdraw::text(dc, edit.left + 4, edit.top + 4, idedialog::platform(mEdit), dlgdraw::kFontSize,
                mReadOnly ? kGrey : dlgdraw::kText);
  dlgdraw::button(dc, buttonrect(client, 0), idedialog::text(kResOK), true);
  dlgdraw::button(dc, buttonrect(client, 1), idedialog::text(kResCancel), false);
  return true;
}

bool tqfChangetables::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if ((msg != kWMlButtonDown && msg != kWMlButtonDblClk) || point == nullptr)
    return tqwfld::mouse(hwnd, msg, key, point, mayRunMethods);
  const qrect client = idedialog::client(hwnd);
  // OK and Cancel close the window: nothing of it is touched after.
  if (dlgdraw::inside(buttonrect(client, 0), point->h, point->v)) {
    ok();
    return true;
  }
  if (dlgdraw::inside(buttonrect(client, 1), point->h, point->v)) {
    cancel();
    return true;
  }
  const int32_t hit = dlgdraw::listhit(listrect(client), kEntries, 0, point->h, point->v);
  if (hit < 0) return tqwfld::mouse(hwnd, msg, key, point, mayRunMethods);
  if (msg == kWMlButtonDblClk) {
    doubleclick(static_cast<short>(hit + 1));
    return true;
  }
  click(static_cast<short>(hit + 1));
  WNDinvalidateRect(hwnd, nullptr);
  return true;
}
