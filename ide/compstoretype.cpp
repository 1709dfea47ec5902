// The component store type dialog.

#include "ide/compstoretype.h"

#include "core/util/resources.h"
#include "ide/classbrowser.h"
#include "library/appfile.h"
#include "platform/tqwnd.h"
#include "windows/ownwindow.h"

namespace {

constexpr int32_t kResTitle = 15147;
// The role bit of each radio button (none for button 1).
constexpr int32_t kButtonBits[] = {0, 0x100, 0x200, 0x80, 0x400, 0x800};
constexpr int32_t kRoleBits = 0x80 | 0x100 | 0x200 | 0x400 | 0x800;
// The button a flag word opens with: the first bit set in the order 7 to
// 11.
int16_t buttonof(int32_t flags) {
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
  qrect r{};
  if (browser && tqwnd::isValid(browser->getwnd())) {
    qrect at;
    browser->getwnd()->getwrect(at);
    r.left = at.left;
    r.top = at.top;
  }
  setWind(new tqwnd(this, r, 0, 0));
  if (fmtref::isvalid(cls)) {
    mChecked = buttonof(mLibrary->getflag(mClass));
    rstr(kResTitle, mTitle);
    str255 name;
    mLibrary->getname(mClass, name);
    mTitle.insertstr(name);
  }
  mWnd->tofront(1, 1);
}

tqfCompStoreType::~tqfCompStoreType() {
  deleteownwindow(this);
}

void tqfCompStoreType::check(int16_t button) {
  if (button >= 1 && button <= 6) mChecked = button;
}

void tqfCompStoreType::ok() {
  const fmtref cls{mLibrary, mClass};
  if (fmtref::isvalid(cls)) {
    const int32_t flags = mLibrary->getflag(mClass);
    mLibrary->setflag(mClass, (flags & ~kRoleBits) | kButtonBits[mChecked - 1]);
  }
  delete this;
}

void tqfCompStoreType::cancel() { delete this; }

void sOpenCompStoreDialog(const fmtref& cls) { new tqfCompStoreType(cls, nullptr); }
