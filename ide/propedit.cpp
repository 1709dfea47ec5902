// The in-place entry of the IDE's lists, and the inspector's text edit.

#include "ide/propedit.h"

#include <utility>

#include "core/util/keys.h"
#include "core/util/resources.h"
#include "fields/tqwfld.h"
#include "ide/idedialog.h"
#include "ide/nothelp.h"
#include "ide/propcurline.h"
#include "ide/propinsp.h"
#include "ide/propvalue.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"

namespace {
// The standard message that inserts text at the selection (the edit
// field's own, which the field framework does not name).
constexpr int32_t kStdTextInserted = 44;
}  // namespace

tqfPropEdit::tqfPropEdit(FLDcreateStruct* create, std::function<void(bool)> done)
    : tqfEdit(create), mDone(std::move(done)) {}

tqfPropEdit::tqfPropEdit(FLDcreateStruct* create, propCurrentLine* line) : tqfEdit(create), mLine(line) {}

tqfPropEdit::~tqfPropEdit() {
  if (mGrow != nullptr) mGrow->close();
}

bool tqfPropEdit::outgrows() const {
  if (!haswindow()) return false;
  const qrect r = idedialog::client(hwnd());
  return dlgdraw::textwidth(gettext()) > r.right - r.left + 1 - kGrowRoom;
}

tqfPEdit* tqfPropEdit::opengrow() {
  if (mGrow != nullptr || !haswindow()) return mGrow;
  const int32_t first = selfirst(), last = sellast();
  mOpening = true;
  mGrow = new tqfPEdit(this);
  mOpening = false;
  if (tqfGrowEdit* grow = mGrow->growedit()) {
    if (mLine != nullptr && mLine->iscalc() && !mLine->inspector()->objects().empty())
      grow->setCalc(mLine->inspector()->objects()[0].loc, mLine->calckind());
    grow->setSelection(first, last);
  }
  return mGrow;
}

void tqfPropEdit::killFocus() {
  tqfEdit::killFocus();
  if (mLine == nullptr || mGrow != nullptr || mOpening || mLeaving || !mLine->changed()) return;
  // Not while the inspector goes.
  if (gPropInspector == nullptr || gPropInspector != mLine->inspector()) return;
  // A name taken from the catalog goes into the value still being typed.
  if (focusincatalog()) return;
  mLeaving = true;
  if (checkcalc(true)) mLine->assignNow(0, -1);
  mLeaving = false;
}

bool tqfPropEdit::checkcalc(bool quiet) {
  if (mLine == nullptr || !mLine->iscalc() || mLine->inspector()->objects().empty()) return true;
  int32_t first = 0, last = 0;
  int16_t code = 0;
  if (sValidateCalc(gettext(), mLine->inspector()->objects()[0].loc, mLine->calckind(), first, last, code)) return true;
  setSelection(first, last);
  if (!quiet) {
    str255 text;
    rstr(code, text);
    idedialog::message(code, text);
  }
  return false;
}

bool tqfPropEdit::linekey(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  const vchar vk = k->getvchar();
  const uchar c = k->getpchar();
  // Option-down opens the row's list or picker.
  if (vk == vkDown && k->isoption() && mLine->hasbutton()) return mLine->key(mLine->hwnd(), msg, k, mayRunMethods);
  if (vk == vkUp || vk == vkDown) {
    // The list's next row; a changed value is assigned first.
    if (mLine->changed() && (!checkcalc(false) || !mLine->assignNow(0, -1))) return true;
    return mLine->tolist(mLine->hwnd(), msg, k, mayRunMethods);
  }
  if (vk == vkReturn || vk == vkEnter) {
    if (checkcalc(false)) mLine->assignNow(0, -1);
    return true;
  }
  if (vk == vkEscape) {
    // The value as it is.
    mLine->setchanged(false);
    if (const propDisplayEntry* row = mLine->row()) mLine->reload(*row);
    return true;
  }
  if (vk == vkBackspace || vk == vkDelete) mLine->setchanged(true);
  if (vk == 0 && c >= ' ' && !k->iscontrol() && !k->isoption() && !isReadOnly()) {
    mLine->setchanged(true);
    const bool taken = tqfEdit::key(hwnd, msg, k, mayRunMethods);
    // A value wider than the edit goes on in the pop-up.
    if (outgrows()) opengrow();
    return taken;
  }
  // Any other key that changes the text (a paste, a cut) changes the value.
  const std::string before = gettext();
  const bool taken = tqfEdit::key(hwnd, msg, k, mayRunMethods);
  if (gettext() != before) mLine->setchanged(true);
  return taken;
}

namespace {
// The Edit menu's commands (kMsgEditCommand with wParam 2) that change the
// text: undo, cut, paste and clear (copy and select all do not).
constexpr intptr_t kEditCommandCode = 2;
constexpr intptr_t kCommandUndo = 1, kCommandCut = 2, kCommandPaste = 3, kCommandClear = 5;
bool changescommand(intptr_t command) {
  return command == kCommandUndo || command == kCommandCut || command == kCommandPaste || command == kCommandClear;
}
}  // namespace

intptr_t tqfPropEdit::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (mLine != nullptr && message == kMsgEditCommand && wParam == kEditCommandCode && changescommand(lParam) &&
      !isReadOnly()) {
    // Changed from the Edit menu: assigned as typing is, on Return or on
    // leaving the row.
    const intptr_t answer = tqfEdit::WndProc(message, wParam, lParam);
    if (answer != 0) mLine->setchanged(true);
    return answer;
  }
  const bool given = message == kStdMessage + kStdTextPasted || message == kStdMessage + kStdTextInserted;
  if (mLine == nullptr || !given || isReadOnly()) return tqfEdit::WndProc(message, wParam, lParam);
  const intptr_t answer = tqfEdit::WndProc(message, wParam, lParam);
  mLine->setchanged(true);
  // An invalid calculation has its error selected, no message, and waits.
  if (checkcalc(true)) mLine->assignNow(0, -1);
  return answer;
}

bool tqfPropEdit::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg == kWMkeyDown && k != nullptr) {
    const vchar vk = k->getvchar();
    if (mNotation && k->iscontrol() && k->getpchar() == ' ') {
      completenotation(this, mLoc);
      return true;
    }
    if (mLine != nullptr) return linekey(hwnd, msg, k, mayRunMethods);
    if (vk == vkReturn || vk == vkEnter || vk == vkTab || vk == vkEscape) {
      // The owner may delete the entry: nothing of it is touched after.
      const std::function<void(bool)> done = mDone;
      done(vk != vkEscape);
      return true;
    }
  }
  return tqfEdit::key(hwnd, msg, k, mayRunMethods);
}

bool tqfPropEdit::mouse(HWNDstruct* hwnd, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  if (mLine != nullptr && msg == kWMlButtonDblClk) {
    mLine->enumAdjust(true);
    return tqfEdit::mouse(hwnd, msg, k, point, mayRunMethods);
  }
  if (mLine != nullptr && msg == kWMlButtonDown && !isReadOnly() && mGrow == nullptr && outgrows()) {
    const bool taken = tqfEdit::mouse(hwnd, msg, k, point, mayRunMethods);
    setSelection(0, static_cast<int32_t>(gettext().size()));
    if (WNDgetCapture(kCaptureMouse) == this->hwnd()) WNDreleaseCapture(kCaptureMouse);
    opengrow();
    return taken;
  }
  return tqfEdit::mouse(hwnd, msg, k, point, mayRunMethods);
}

tqfPropEdit* openPropEdit(tqwfld* top, int32_t number, const qrect& r, const std::string& text,
                          std::function<void(bool)> done) {
  FLDcreateStruct c = idedialog::child(top, number, tqfEdit::kKind, r, 1);
  auto* entry = static_cast<tqfPropEdit*>(idedialog::place(new tqfPropEdit(&c, std::move(done)), c));
  if (entry == nullptr) return nullptr;
  entry->settext(text);
  entry->setSelection(0, static_cast<int32_t>(text.size()));
  if (WNDgetCapture(kCaptureMouse)) WNDreleaseCapture(kCaptureMouse);
  tqfld::setCurField(entry);
  tqfld::setFocusField(entry);
  return entry;
}
