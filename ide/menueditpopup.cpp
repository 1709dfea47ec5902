// The menu class editor's in-place line editor: its pop-up window, the
// edit field in it, and storing the text typed there into the line.

#include "ide/menueditpopup.h"

#include <algorithm>

#include "core/text/strxxx.h"
#include "core/util/keys.h"
#include "fields/evcodes.h"
#include "fields/fldevent.h"
#include "ide/menuedit.h"
#include "ide/menueditfields.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"

// Lays a one-field window over a line of a menu list and hands the typed text back to the list's
// editor. Field and pop-up point at each other, and each destructor clears the other's pointer.
// Return and leaving the field go through store(), which ends in close(); Escape calls close()
// directly. Closing sets a flag and hides the window but deletes nothing, so later events are
// checked against isopen().
tqfMbEdit::tqfMbEdit(FLDcreateStruct* create, tqfPopupEdit* popup) : tqfEdit(create), mPopup(popup) {
  setMaxChars(kMostChars);
}

tqfMbEdit::~tqfMbEdit() {
  if (mPopup != nullptr) mPopup->forgetEditor();
}

bool tqfMbEdit::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg == kWMkeyDown && k != nullptr && mPopup != nullptr) {
    switch (k->getvchar()) {
      case vkReturn: case vkEnter: storeDataAndClose(); return true;
      case vkEscape: mPopup->close(); return true;
      default: break;
    }
  }
  // The base class handles the key first, so sizeToText() measures the text as the key left it.
  const bool taken = tqfEdit::key(hwnd, msg, k, mayRunMethods);
  if (msg == kWMkeyDown && mPopup != nullptr) mPopup->sizeToText();
  return taken;
}

// Once the pop-up has closed, a further kEvAfter goes to the base class, so the text is not stored
// twice.
void tqfMbEdit::sendc(int32_t code, const qkey& k, tqcmd*& replacement) {
  // Leaving the field stores; the event goes no further.
  if (code == kEvAfter && replacement == nullptr && mPopup != nullptr && mPopup->isopen()) {
    storeDataAndClose();
    return;
  }
  tqfEdit::sendc(code, k, replacement);
}

void tqfMbEdit::storeDataAndClose() {
  if (mPopup != nullptr && mPopup->isopen()) mPopup->store();
}

tqfPopupEdit::tqfPopupEdit(tqfMenuList* list, const qrect& rect, const std::string& text, const fmtref& cls, short line)
    : tqwfld(kKind), mList(list), mCls(cls), mLine(line), mRect(rect) {
  setWind(new tqwnd(this, rect, tqwnd::kKindPlain | tqwnd::kLayerPopup, 0));
  if (!setupInWindow()) return;
  FLDcreateStruct c;
  c.parent = this;
  c.insertafter = nullptr;
  c.parentwnd = hwnd();
  c.fieldnumber = 1;
  // Relative to the window: a rect from left 100 to right 180 gives a field reaching 80 + 64 =
  // 144.
  c.rect = qrect{0, 0, rect.bottom - rect.top, rect.right - rect.left + kRoomAhead};
  c.style = kWSvisible;
  auto* e = new tqfMbEdit(&c, this);
  if (list != nullptr) e->setTextSpec(list->textspec());
  e->setBackgroundFill(0, 0, kEditColour);
  if (!e->setup(&c)) {
    delete e;
    return;
  }
  mEdit = e;
  e->setdatatext(text, 0);
  e->setSelection(0, tqfMbEdit::kMostChars);
  sizeToText();
  if (tqwnd* w = getwnd()) w->tofront(0, 1);
  sendFieldEvent(kEvMakeCurrent, e, nullptr, nullptr, 0, 1);
}

tqfPopupEdit::~tqfPopupEdit() {
  // Cut first, so the field's destructor cannot call back into a pop-up being destroyed.
  if (mEdit != nullptr) mEdit->forgetPopup();
  tqwnd* w = getwnd();
  setWind(nullptr);
  if (tqwnd::isValid(w)) delete w;
}

void tqfPopupEdit::sizeToText() {
  if (mEdit == nullptr || !haswindow()) return;
  const std::string& text = mEdit->gettext();
  const int32_t width = text.empty() ? kEmptyWidth : dlgdraw::textwidth(text) + kTextExtra;
  qrect r = mRect;
  // The right edge is inclusive: text 40 wide gives 46, so left + 45; empty text gives left + 17.
  r.right = r.left + std::max<int32_t>(width, kEmptyWidth) - 1;
  if (tqwnd* w = getwnd()) w->setwrect(r, 1);
  setRect(getwnd());
  // The field keeps the room to take a key before the window follows.
  if (mEdit->haswindow())
    WNDmoveWindow(mEdit->hwnd(), 0, 0, r.right - r.left + kRoomAhead, r.bottom - r.top, 1);
}

bool tqfPopupEdit::store() {
  if (mClosed) return false;
  const std::string text = mEdit != nullptr ? mEdit->gettext() : std::string();
  bool done = false;
  if (mList != nullptr && mList->editor() != nullptr) {
    const str255 typed(text.c_str(), kCsetPlatform);
    done = mLine == 0 ? mList->editor()->setTitleText(typed) : mList->editor()->setLineText(mLine, typed);
  }
  // Closes even when the line refused the text; only the result tells the caller.
  close();
  return done;
}

void tqfPopupEdit::close() {
  // Set before hiding, so a kEvAfter arriving meanwhile does not store what Escape dropped.
  mClosed = true;
  if (tqwnd* w = getwnd()) w->setvisible(0);
  if (mList != nullptr) mList->inval(nullptr);
  if (mLine == 0 && mList != nullptr && mList->editor() != nullptr && mList->editor()->bar() != nullptr)
    mList->editor()->bar()->inval(nullptr);
}
