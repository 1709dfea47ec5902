// Input to the current form: a click makes the field under it current
// (an entry field) or sends its click event (a button); typed text and
// the editing keys change the current field's text, which its variable
// takes; Tab moves to the next field that can take the focus. While a
// reply is awaited keys are swallowed.

#include <algorithm>

#include "platform/ostext.h"
#include "webclient/twexform.h"
#include "webclient/twexinst.h"

namespace {
// The click event of a field (the field events' numbering).
constexpr int32_t kEvClick = 5;
}  // namespace

bool tTWEXinst::click(int32_t x, int32_t y) {
  tTWEXform* form = currentForm();
  tTWEXobj* obj = form ? form->objectAt(x, y) : nullptr;
  if (!obj || !obj->enabled) return false;
  if (obj->type == kTWEXtypeEntry) {
    setCurField(obj);
    return true;
  }
  return sendEvent(obj, kEvClick) || !mQueue.empty();
}

bool tTWEXinst::typeText(const std::string& utf8) {
  if (waiting() || !mCurField) return false;
  std::string platform;
  ostext::utf8ToMacRoman(utf8, platform, '?');
  mCurField->form->userChanged(mCurField, mCurField->shown() + platform);
  return true;
}

bool tTWEXinst::key(int32_t which) {
  if (waiting() || !mCurField) return false;
  if (which == kKeyBackspace) {
    std::string t = mCurField->shown();
    if (!t.empty()) t.pop_back();
    mCurField->form->userChanged(mCurField, t);
    return true;
  }
  if (which == kKeyTab) {
    const auto& objs = mCurField->form->objects();
    auto at = std::find_if(objs.begin(), objs.end(), [&](const auto& o) { return o.get() == mCurField; });
    for (size_t n = 1; at != objs.end() && n <= objs.size(); ++n) {
      tTWEXobj* next = objs[(static_cast<size_t>(at - objs.begin()) + n) % objs.size()].get();
      if (next->canFocus() && next->type == kTWEXtypeEntry) {
        mCurField = next;
        return true;
      }
    }
  }
  return false;
}
