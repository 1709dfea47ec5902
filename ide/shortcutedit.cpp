// The shortcut editor: a key turned into a shortcut's text, and the text
// assigned through the inspector.

#include "ide/shortcutedit.h"

#include "core/iface/appsvc.h"
#include "core/text/strxxx.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "fields/screenplace.h"
#include "ide/idedialog.h"
#include "ide/propinsp.h"
#include "menus/menufmt.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "platform/wndtheme.h"
#include "windows/ownwindow.h"

namespace {

constexpr int32_t kWindowStyle = tqwnd::kKindDocument | tqwnd::kStyleCloseBox;
// The far edge is the start plus the size less 1: opened at h 100, the window ends at 100 + 260 -
// 1 = 359.
constexpr int32_t kWidth = 260, kHeight = 64;
constexpr int32_t kEditField = 2;
constexpr int32_t kResTitle = 21239, kResClear = 21240;
// The Clear button's place in the window.
constexpr qrect kClearButton{32, 180, 54, 250};
// Top, left, bottom, right. The field ends at 28, above the Clear button that starts at 32.
constexpr qrect kEditPlace{8, 10, 28, 250};

}  // namespace

tqfShortcutEdit::tqfShortcutEdit(FLDcreateStruct* create, tqfShortcut* owner) : tqfEdit(create), mOwner(owner) {}

// takekey answers true for every key, so no key down reaches tqfEdit and nothing is typed into the
// text directly.
bool tqfShortcutEdit::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg == kWMkeyDown && k != nullptr) return mOwner->takekey(*k);
  return tqfEdit::key(hwnd, msg, k, mayRunMethods);
}

tqfShortcut::tqfShortcut(short attribute, const std::string& value, const qpoint& at)
    : tqwfld(kKind), mAttribute(attribute), mMenuShortcut(attribute == kAnumMenuShortcut), mText(value) {
  // Below the inspector's line, kept on the screen as its pop-ups are.
  qrect place{at.v, at.h, at.v + kHeight - 1, at.h + kWidth - 1};
  FLDkeepOnScreen(place);
  setWind(new tqwnd(this, place, kWindowStyle, 0));
  if (tqwnd* w = getwnd(); tqwnd::isValid(w)) w->settitle(idedialog::text(kResTitle));
  // mEdit stays null when the window could not be set up, which is why its uses below and in the
  // other methods test it first.
  if (setupInWindow()) {
    setBackgroundFill(0, 0, dlgdraw::kBackground);
    FLDcreateStruct e = idedialog::child(this, kEditField, tqfEdit::kKind, kEditPlace, 2);
    mEdit = static_cast<tqfShortcutEdit*>(idedialog::place(new tqfShortcutEdit(&e, this), e));
  }
  show(value);
  getwnd()->tofront(1, 1);
  if (mEdit != nullptr) {
    tqfld::setCurField(mEdit);
    tqfld::setFocusField(mEdit);
  }
}

tqfShortcut::~tqfShortcut() { deleteownwindow(this); }

void tqfShortcut::windowDeleted() {
  // The window must not keep a pointer to a field about to be deleted. The delete comes last, as
  // no member may be used after it, and the object must have been made with new.
  if (tqwnd* w = getwnd(); tqwnd::isValid(w) && w->wfld == this) w->wfld = nullptr;
  tqwfld::windowDeleted();
  delete this;
}

void tqfShortcut::show(const std::string& text) {
  mText = text;
  if (mEdit != nullptr) {
    mEdit->settext(text);
    mEdit->inval(nullptr);
  }
}

void tqfShortcut::clear() { show(std::string()); }

bool tqfShortcut::takekey(const qkey& key) {
  qkey k = key;
  if (k.flags & qkey::kOption) convformenu(k);
  int32_t value = 0;
  // Shortcuts are tried before the switch, so a Return, Escape or Delete that makes a shortcut is
  // shown as one and does not save, cancel or clear.
  if (menufmt::qkeyToKeyValue(k, value, mMenuShortcut)) {
    str255 text;
    menufmt::qkeyToTextValue(k, text, mMenuShortcut);
    show(idedialog::platform(text));
    return true;
  }
  switch (k.getvchar()) {
    case vkReturn:
    case vkEnter:
      save();
      return true;
    case vkEscape:
      cancel();
      return true;
    case vkDelete:
      clear();
      return true;
    default:
      bellp();
      return true;
  }
}

bool tqfShortcut::save() {
  fldval v;
  v.setchar(str255(mText.c_str(), kCsetPlatform), 0);
  const bool taken = gPropInspector != nullptr && gPropInspector->assign(mAttribute, v);
  // windowDeleted deletes this object, so the result after wclose comes from a local. With no
  // inspector, or a value it refuses, the window stays open with its text.
  if (taken) getwnd()->wclose(1, 0);
  return taken;
}

void tqfShortcut::cancel() { getwnd()->wclose(1, 0); }

bool tqfShortcut::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return tqwfld::paint(hwnd, ps);
  tqwfld::paint(hwnd, ps);
  dlgdraw::button(ps->dc, kClearButton, idedialog::text(kResClear), false);
  return true;
}

bool tqfShortcut::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  // The button is only painted, not a field of its own, so its clicks are found here with the
  // rectangle paint uses.
  if (msg == kWMlButtonDown && point != nullptr && dlgdraw::inside(kClearButton, point->h, point->v)) {
    clear();
    if (mEdit != nullptr) tqfld::setFocusField(mEdit);
    return true;
  }
  return tqwfld::mouse(hwnd, msg, key, point, mayRunMethods);
}
