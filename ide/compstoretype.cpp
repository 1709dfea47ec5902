// The component store type dialog.

#include "ide/compstoretype.h"
#include "ide/idedialog.h"

#include "core/util/resources.h"
#include "ide/classbrowser.h"
#include "library/appfile.h"
#include "platform/dlgdraw.h"
#include "platform/fonts.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "windows/ownwindow.h"

namespace {

// Shows one of six roles for a class as radio buttons and stores the choice as at most one bit in
// the class's flag word. The constructor turns the flags into a button number, which then lives in
// mChecked; clicks change that number and the radios are redrawn from it. The class itself stays
// untouched until write() runs on OK. The object deletes itself, so nothing may use it after ok(),
// cancel() or windowDeleted().
constexpr int32_t kResTitle = 15147;
// The buttons' texts: the six roles (18940 on), OK and Cancel.
constexpr int32_t kResRoles = 18940, kResOK = 18946, kResCancel = 18947;
constexpr int32_t kWindowStyle = tqwnd::kKindDocument | tqwnd::kStyleCloseBox;
constexpr int32_t kWidth = 300, kHeight = 230, kMargin = 12, kLineHeight = 24, kButtonWidth = 80, kButtonHeight = 24;
// The role bit of each radio button (none for button 1).
constexpr int32_t kButtonBits[] = {0, 0x100, 0x200, 0x80, 0x400, 0x800};
constexpr int32_t kRoleBits = 0x80 | 0x100 | 0x200 | 0x400 | 0x800;
// The button a flag word opens with: the first bit set in the order 7 to
// 11.
int16_t buttonof(int32_t flags) {
  // Several role bits may be set at once, and the test order decides: 0x180 gives button 4, not
  // button 2.
  if (flags & 0x80) return 4;
  if (flags & 0x100) return 2;
  if (flags & 0x200) return 3;
  if (flags & 0x400) return 5;
  if (flags & 0x800) return 6;
  return 1;
}



}  // namespace

tqfCompStoreType::tqfCompStoreType(const fmtref& cls, tqfClassBrowser* browser)
    : tqwfld(kKind), mLibrary(cls.app), mClass(cls.cls) {
  setWind(new tqwnd(this, qrect{100, 200, 100 + kHeight - 1, 200 + kWidth - 1}, kWindowStyle, 0));
  sOpenRelativeToBrowser(getwnd(), browser);
  if (fmtref::isvalid(cls)) {
    mChecked = buttonof(mLibrary->getflag(mClass));
    rstr(kResTitle, mTitle);
    str255 name;
    mLibrary->getname(mClass, name);
    mTitle.insertstr(name);
    str255 shown(mTitle);
    shown.convcset(kCsetPlatform);
    mWnd->settitle(std::string(shown.view()));
  }
  // The radios must exist before showchecked() can find and mark them.
  makefields();
  showchecked();
  mWnd->tofront(1, 1);
}

tqfCompStoreType::~tqfCompStoreType() {
  deleteownwindow(this);
}

void tqfCompStoreType::makefields() {
  if (!setupInWindow()) return;
  setBackgroundFill(0, 0, dlgdraw::kBackground);
  const qrect client = idedialog::client(hwnd());
  for (int32_t n = 1; n <= 6; ++n) {
    // Rows are 24 apart and 20 high: button 3 starts 12 + 2 * 24 = 60 below the client top.
    const int32_t top = client.top + kMargin + (n - 1) * kLineHeight;
    FLDcreateStruct c = idedialog::child(this, n, tqfRadio::kKind,
                                         qrect{top, client.left + kMargin, top + kLineHeight - 4, client.right - kMargin});
    auto* radio = new tqfExpradio(&c);
    radio->setlabel(idedialog::text(kResRoles + n - 1));
    idedialog::place(radio, c);
  }
  const int32_t top = client.bottom - kMargin - kButtonHeight;
  for (int32_t n : {kCancel, kOK}) {
    // OK sits at the right margin; Cancel is shifted left by 80 + 12, which leaves a gap of 12
    // between them.
    const int32_t right = client.right - kMargin - (n == kCancel ? kButtonWidth + kMargin : 0);
    FLDcreateStruct c = idedialog::child(this, n, tqfPush::kKind, qrect{top, right - kButtonWidth, top + kButtonHeight, right});
    auto* button = new tqfExpbutton(&c);
    button->setlabel(idedialog::text(n == kOK ? kResOK : kResCancel));
    idedialog::place(button, c);
  }
}

void tqfCompStoreType::showchecked() {
  for (int32_t n = 1; n <= 6; ++n)
    if (auto* radio = dynamic_cast<tqfExpradio*>(findChild(n, 0, kAnyLevel))) radio->check(n == mChecked ? 1 : 0);
}

void tqfCompStoreType::check(int16_t button) {
  // A number outside 1 to 6 keeps the old choice, so mChecked - 1 stays a valid index into
  // kButtonBits.
  if (button >= 1 && button <= 6) mChecked = button;
  showchecked();
}

void tqfCompStoreType::write() {
  const fmtref cls{mLibrary, mClass};
  // The dialog is not modal, so the class may have gone since it opened.
  if (!fmtref::isvalid(cls)) return;
  const int32_t flags = mLibrary->getflag(mClass);
  // Flags outside the role bits survive: 0x190 with button 3 becomes 0x10 | 0x200 = 0x210. Button
  // 1 just clears the role bits.
  mLibrary->setflag(mClass, (flags & ~kRoleBits) | kButtonBits[mChecked - 1]);
  informChangedClass(cls);
}

void tqfCompStoreType::ok() {
  write();
  delete this;
}

void tqfCompStoreType::cancel() { delete this; }

bool tqfCompStoreType::fieldevent(tqfld* field, int32_t what, int32_t) {
  if (field == nullptr || what != kClick) return true;
  const int32_t n = field->fieldnumber();
  if (n >= 1 && n <= 6) check(static_cast<int16_t>(n));
  else if (n == kOK || n == kCancel) {
    // The button is in its click: the window goes between events.
    if (n == kOK) write();
    idedialog::closesoon(this);
  }
  return true;
}

bool tqfCompStoreType::closeInstance(uchar) { return true; }

void tqfCompStoreType::windowDeleted() {
  // Clears the window's pointer to this object, if it still has one, before the object is deleted
  // below.
  if (tqwnd* w = getwnd(); tqwnd::isValid(w) && w->wfld == this) w->wfld = nullptr;
  tqwfld::windowDeleted();
  delete this;
}

// The pointer is not kept, because the dialog deletes itself when it closes.
void sOpenCompStoreDialog(const fmtref& cls) { new tqfCompStoreType(cls, nullptr); }
