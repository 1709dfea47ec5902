// The format table windows' fields: the list of the 30 entries (number,
// then the entry at its tab stop; a click makes a line current, a double
// click is OK), the edit field with the current entry's text below it, and
// the OK and Cancel buttons; the window draws only its background.

#include <string>
#include <vector>

#include "fields/tqfedit.h"
#include "fields/tqflistfield.h"
#include "fields/tqfpush.h"
#include "ide/fmttabdialogs.h"
#include "ide/idedialog.h"
#include "ide/methpanes.h"
#include "ide/toolpaint.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/wndtheme.h"

namespace {

enum : int32_t { kResOK = 19980, kResCancel = 19981 };
constexpr int32_t kMargin = 10, kEditHeight = 22, kButtonWidth = 90, kButtonHeight = 24, kTextColumn = 36;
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

// The list: each line's number and entry in their columns; a press makes
// a line current through the window (which may refuse it), a double
// click is OK.
class tqfTableList final : public tqfListField {
 public:
  tqfTableList(FLDcreateStruct* create, tqfChangetables* window) : tqfListField(create), mWindow(window) {}
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override {
    const bool handled = tqfListField::mouse(hwnd, msg, key, point, mayRunMethods);
    if ((msg != kWMlButtonDown && msg != kWMlButtonDblClk) || point == nullptr) return handled;
    const int32_t line = lineNumberFromPoint(*point);
    if (line < 1 || line > tqfChangetables::kEntries) return handled;
    // OK closes the window: nothing of it is touched after.
    if (msg == kWMlButtonDblClk) mWindow->doubleclick(static_cast<short>(line));
    else mWindow->click(static_cast<short>(line));
    return true;
  }
  void drawSingleLine(HDCstruct* dc, const qrect& r, int32_t line, bool hilite) override {
    if (hilite) theme::fill(dc, r, dlgdraw::kSelection);
    std::string number, text;
    cells(idedialog::platform(mWindow->line(static_cast<short>(line))), number, text);
    const uint32_t colour = hilite ? 0xFFFFFF : dlgdraw::kText;
    dlgdraw::text(dc, r.left + 6, r.top + 2, number, dlgdraw::kFontSize, colour);
    dlgdraw::text(dc, r.left + kTextColumn, r.top + 2, text, dlgdraw::kFontSize, colour);
  }

 private:
  tqfChangetables* mWindow;
};

}  // namespace

void tqfChangetables::makefields() {
  const qrect client = idedialog::client(hwnd());
  {
    FLDcreateStruct c = panerecord(this, kListField, listrect(client), kWSvScroll);
    mListField = new tqfTableList(&c, this);
    mListField->setBackgroundFill(0, 0, dlgdraw::kListBack);
    mListField->setup(&c);
    mListField->fixlineheight(dlgdraw::listrow(qrect{0, 0, 100, 100}, 1, 0).top - dlgdraw::listrow(qrect{0, 0, 100, 100}, 0, 0).top);
    for (short n = 1; n <= kEntries; ++n) mListField->insertLine(0, std::string(), n);
  }
  {
    FLDcreateStruct c = panerecord(this, kEditField, editrect(client), 0);
    mEditField = new tqfEdit(&c);
    mEditField->setBackgroundFill(0, 0, dlgdraw::kListBack);
    mEditField->setup(&c);
    mEditField->setMaxChars(mMaxChars);
  }
  struct button {
    int32_t number, text, slot;
  } const buttons[] = {{kOkField, kResOK, 0}, {kCancelField, kResCancel, 1}};
  for (const button& b : buttons) {
    FLDcreateStruct c = panerecord(this, b.number, buttonrect(client, b.slot), 0, 0);
    c.kind = tqfPush::kKind;
    auto* f = new tqfPaneButton(&c, [this](int32_t n) {
      if (n == kOkField) ok();
      else cancel();
    });
    f->setlabel(idedialog::text(b.text));
    f->setup(&c);
  }
}

bool tqfChangetables::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps != nullptr && ps->dc != nullptr) toolpaint::background(hwnd, ps->dc);
  return true;
}
