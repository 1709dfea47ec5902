// The in-place entry of the IDE's lists.

#include "ide/propedit.h"

#include <utility>

#include "core/util/keys.h"
#include "fields/tqwfld.h"
#include "ide/idedialog.h"
#include "ide/nothelp.h"
#include "platform/hwnd.h"

tqfPropEdit::tqfPropEdit(FLDcreateStruct* create, std::function<void(bool)> done)
    : tqfEdit(create), mDone(std::move(done)) {}

bool tqfPropEdit::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg == kWMkeyDown && k != nullptr) {
    const vchar vk = k->getvchar();
    if (mNotation && k->iscontrol() && k->getpchar() == ' ') {
      completenotation(this, mLoc);
      return true;
    }
    if (vk == vkReturn || vk == vkEnter || vk == vkTab || vk == vkEscape) {
      // The owner may delete the entry: nothing of it is touched after.
      const std::function<void(bool)> done = mDone;
      done(vk != vkEscape);
      return true;
    }
  }
  return tqfEdit::key(hwnd, msg, k, mayRunMethods);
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
