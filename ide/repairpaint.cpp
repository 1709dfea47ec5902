// The repair log window's drawing, clicks and Edit menu: the log's lines
// in two columns (the state of an entry before the escape that places its
// finding, the finding after it), the selected lines marked, the current
// line framed, and the buttons Repair, Clear, Print and Close below.

#include <string>

#include "core/data/lsttype.h"
#include "core/value/fldval.h"
#include "fields/editcmds.h"
#include "ide/idedialog.h"
#include "ide/repairlog.h"
#include "ide/toolpaint.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/wndtheme.h"

namespace {

// Draws the log list afresh on each paint and turns clicks and Edit menu messages into changes of
// the list's selection, the current line or the log itself. Painting and hit testing share
// buttonrect and rowsrect, so what is drawn and what reacts to a click stay in the same place. The
// selection lives in the log list, while the current line is the window's own mCurrent. Changes
// made here are followed by an invalidate, which brings the new state to the screen.
enum : int32_t { kResButtons = 19964, kResStateHeading = 19968, kResFindingHeading = 19969 };
constexpr int32_t kMargin = 10, kHeadingHeight = 20, kButtonWidth = 96, kButtonHeight = 24, kFindingColumn = 150;
constexpr short kButtons[] = {tqfRepairlog::kRepairButton, tqfRepairlog::kClearButton, tqfRepairlog::kPrintButton,
                              tqfRepairlog::kCloseButton};
constexpr uchar kEscape = 27;
constexpr size_t kEscapeLength = 6;

// n runs from 0 to 3, left to right, and is counted back from the right edge. In a client 520
// wide, button 3 spans 414 to 510 and button 0 spans 102 to 198, with gaps of 8 between
// neighbours.
qrect buttonrect(const qrect& client, int n) {
  const int32_t top = client.bottom - kMargin - kButtonHeight;
  const int32_t right = client.right - kMargin - (3 - n) * (kButtonWidth + 8);
  return {top, right - kButtonWidth, top + kButtonHeight, right};
}

qrect rowsrect(const qrect& client) {
  return {client.top + kMargin + kHeadingHeight, client.left + kMargin, client.bottom - 2 * kMargin - kButtonHeight,
          client.right - kMargin};
}

}  // namespace

bool tqfRepairlog::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  HDCstruct* dc = ps->dc;
  const qrect client = toolpaint::background(hwnd, dc);
  const qrect rows = rowsrect(client);
  const qrect heading{rows.top - kHeadingHeight, rows.left, rows.top, rows.right};
  theme::drawListViewHeader(dc, heading);
  dlgdraw::text(dc, heading.left + 6, heading.top + 3, idedialog::text(kResStateHeading));
  dlgdraw::text(dc, heading.left + kFindingColumn, heading.top + 3, idedialog::text(kResFindingHeading));
  lsttype* list = rlog();
  const int32_t count = list ? list->linecnt() : 0;
  // The box gets one empty string for each log line, because the loop below writes the two columns
  // itself.
  dlgdraw::listbox(dc, rows, std::vector<std::string>(static_cast<size_t>(count)), 0, -1, false);
  for (int32_t line = 1; line <= count; ++line) {
    const qrect r = dlgdraw::listrow(rows, line - 1, 0);
    if (r.top >= rows.bottom) break;
    const bool selected = list->islinesel(line, 0);
    if (selected) theme::fill(dc, r, dlgdraw::kSelection);
    // A mCurrent of 0 matches no line, so then nothing is framed.
    if (line == mCurrent) theme::frame(dc, r, theme::kRing);
    fldval v;
    list->getcval(line, 1, kCharacter, 0, v);
    str255 text;
    if (!v.isnull()) v.getchar(text, 0);
    const std::string whole = idedialog::platform(text);
    const size_t escape = whole.find(static_cast<char>(kEscape));
    std::string state, finding = whole;
    if (escape != std::string::npos) {
      state = whole.substr(0, escape);
      // With the escape at index 5 the finding starts at 11. The size test is needed because
      // substr throws when its start is past the end; a start equal to the size gives an empty
      // finding.
      finding = escape + kEscapeLength <= whole.size() ? whole.substr(escape + kEscapeLength) : std::string();
    }
    const uint32_t colour = selected ? 0xFFFFFF : dlgdraw::kText;
    dlgdraw::text(dc, r.left + 6, r.top + 2, state, dlgdraw::kFontSize, colour);
    dlgdraw::text(dc, r.left + kFindingColumn, r.top + 2, finding, dlgdraw::kFontSize, colour);
  }
  // Close passes true even for an empty log; the other three need at least one line.
  for (int n = 0; n < 4; ++n)
    toolpaint::button(dc, buttonrect(client, n), idedialog::text(kResButtons + n),
                      kButtons[n] == kCloseButton || count > 0);
  return true;
}

bool tqfRepairlog::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (msg != kWMlButtonDown || point == nullptr) return tqwfld::mouse(hwnd, msg, key, point, mayRunMethods);
  const qrect client = idedialog::client(hwnd);
  for (int n = 0; n < 4; ++n)
    if (dlgdraw::inside(buttonrect(client, n), point->h, point->v)) {
      // Close deletes the window field: nothing of it is touched after.
      if (kButtons[n] == kCloseButton) {
        // click would delete the object at once, while this call is still running in it.
        idedialog::closesoon(this);
        return true;
      }
      click(kButtons[n]);
      WNDinvalidateRect(hwnd, nullptr);
      return true;
    }
  const qrect rows = rowsrect(client);
  lsttype* list = rlog();
  const int32_t hit = list ? dlgdraw::listhit(rows, list->linecnt(), 0, point->h, point->v) : -1;
  if (hit >= 0) {
    mCurrent = hit + 1;
    if (key && (key->isshift() || key->iscontrol())) {
      list->selline(mCurrent, list->islinesel(mCurrent, 0) ? 0 : 1, 0);
    } else {
      // The whole list is walked so that lines selected earlier lose their mark.
      for (int32_t line = 1; line <= list->linecnt(); ++line) list->selline(line, line == mCurrent ? 1 : 0, 0);
    }
    WNDinvalidateRect(hwnd, nullptr);
    return true;
  }
  return tqwfld::mouse(hwnd, msg, key, point, mayRunMethods);
}

// wParam picks the messages handled here; lParam is then a pointer to the flags for the state
// message, but the command number for the command message.
intptr_t tqfRepairlog::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (wParam != kEditStateOfEditMenu) return tqwfld::WndProc(message, wParam, lParam);
  lsttype* list = rlog();
  if (message == kMsgEditState && lParam != 0) {
    bool selected = false;
    // The walk ends at the first selected line, since one is enough to enable both commands.
    for (int32_t line = 1; list && line <= list->linecnt() && !selected; ++line) selected = list->islinesel(line, 0);
    auto& flags = *reinterpret_cast<FLDeditFlags*>(lParam);
    flags.on[FLDeditFlags::kCut] = flags.on[FLDeditFlags::kClear] = selected;
    return 1;
  }
  if (message == kMsgEditCommand) {
    const bool done = editcommand(static_cast<short>(lParam));
    // editcommand changes the list without repainting, so the repaint is asked for here.
    if (done && haswindow()) WNDinvalidateRect(hwnd(), nullptr);
    return done ? 1 : 0;
  }
  return tqwfld::WndProc(message, wParam, lParam);
}
