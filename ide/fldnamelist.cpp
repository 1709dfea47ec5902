// The field-name entry's pick list: the matching names loaded and sorted,
// the window placed under the entry and kept on the main screen, and the
// list's clicks and keys.

#include "ide/fldnamelist.h"

#include <algorithm>

#include "core/iface/dmc.h"
#include "core/util/keys.h"
#include "engine/calc/names.h"
#include "fields/fldevent.h"
#include "ide/fldname.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/screen.h"

namespace {

constexpr int32_t kWindowStyle = tqwnd::kKindPlain;
constexpr int32_t kWidth = 240;
constexpr int32_t kBorder = 1;  // the list's frame, top and bottom alike
constexpr int32_t kGap = 2;     // between the entry and the list
// No pattern finds more names than the list is meant to offer.
constexpr size_t kMostNames = 10000;

int32_t designedheight() {
  const int32_t line = dlgdraw::kRowHeight + (dlgdraw::kRowHeight & 1);
  return tqfFldnameList::kShownLines * line + 2 * kBorder;
}

// The list of names: Return and Enter take the current line, Escape
// closes the list, and being left closes it too.
class tqfFldnameLines : public tqfExplist {
 public:
  explicit tqfFldnameLines(FLDcreateStruct* create) : tqfExplist(create) {}
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) override {
    expformfields* form = expformof(this);
    if (msg != kWMkeyDown || k == nullptr || form == nullptr) return tqfExplist::key(hwnd, msg, k, mayRunMethods);
    const vchar vk = k->getvchar();
    if (vk == vkReturn || vk == vkEnter) {
      form->fieldevent(this, expformfields::kAccept, current());
      return true;
    }
    if (vk == vkEscape) {
      form->fieldevent(this, expformfields::kClose, current());
      return true;
    }
    return tqfExplist::key(hwnd, msg, k, mayRunMethods);
  }
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override {
    tqfExplist::sendc(code, key, replacement);
    if (code == kEvAfter && replacement == nullptr)
      if (auto* list = dynamic_cast<tqfFldnameList*>(getWrfmtField())) list->close();
  }
};

}  // namespace

std::vector<std::string> tqfFldnameList::loadlist(const locptype& loc, const std::string& text) {
  std::vector<std::string> names;
  if (loc.app == nullptr) return names;
  const str255 pattern(text.c_str(), kCsetPlatform);
  fldfnxn ref;
  while (names.size() < kMostNames && tqclientnames::nextsimplename(loc, pattern, ref, 0)) {
    str255 name;
    dmcGetname(ref, 1, name);
    names.emplace_back(name.view());
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

qrect tqfFldnameList::place(tqfFldname* owner) {
  const int32_t height = designedheight();
  qrect field{0, 0, 0, kWidth - 1};
  if (owner != nullptr && owner->haswindow()) {
    owner->getHwndRect(&field);
    WNDmapWindowRect(WNDgetParent(owner->frameHwnd()), kHWNDscreen, &field);
  }
  qrect r{field.bottom + kGap, field.left, field.bottom + kGap + height - 1, field.left + kWidth - 1};
  qrect screen;
  doGetMainScreen(&screen);
  if (r.bottom > screen.bottom) {
    r.bottom = r.top + height / 2 - 1;
    if (r.bottom > screen.bottom) {
      const int32_t up = r.bottom - screen.bottom;
      r.top -= up;
      r.bottom -= up;
    }
  } else if (r.top < screen.top) {
    const int32_t down = screen.top - r.top;
    r.top += down;
    r.bottom += down;
  }
  if (r.right > screen.right) {
    const int32_t left = r.right - screen.right;
    r.left -= left;
    r.right -= left;
  } else if (r.left < screen.left) {
    const int32_t right = screen.left - r.left;
    r.left += right;
    r.right += right;
  }
  return r;
}

tqfFldnameList::tqfFldnameList(const locptype& loc, tqfFldname* owner, const std::vector<std::string>& names,
                               uchar option)
    : tqfExpform(kKind, place(owner), std::string(), kWindowStyle), mOwner(owner), mLoc(loc), mOption(option) {
  qrect content;
  getwnd()->getcrect(content);
  auto* lines = listof<tqfFldnameLines>(kList, qrect{0, 0, content.bottom - content.top, content.right - content.left});
  mCount = static_cast<int32_t>(names.size());
  if (lines != nullptr) {
    lines->setlines(names);
    lines->setcurrent(1);
  }
  // The list closes with the entry's window.
  if (owner != nullptr)
    if (tqwfld* group = owner->getWrfmtField()) getwnd()->setgrpfld(group, 1);
}

bool tqfFldnameList::take(int32_t line) {
  auto* lines = field<tqfExplist>(kList);
  if (mOwner == nullptr || lines == nullptr || line < 1 || line > static_cast<int32_t>(lines->lines().size()))
    return false;
  fldfnxn ref;
  if (!mOwner->findname(lines->lines()[static_cast<size_t>(line) - 1], mOption, ref)) return false;
  mOwner->setfldname(mLoc, ref, 1);
  return true;
}

void tqfFldnameList::open() {
  getwnd()->tofront(1, 1);
  tqfld::setCurField(field<tqfld>(kList));
}

bool tqfFldnameList::fieldevent(tqfld*, int32_t what, int32_t line) {
  if (!attached()) return true;
  if (what == kDoubleClick || what == kAccept) {
    tqfFldname* const owner = mOwner;
    // A name taken turns the entry's option on; the entry has the focus
    // again and tells its window of the name as one typed.
    if (!take(line)) return true;
    closestate();
    if (tqwnd* w = owner->getWrfmtField() ? owner->getWrfmtField()->getwnd() : nullptr; tqwnd::isValid(w))
      w->tofront(1, 0);
    tqfld::setCurField(owner);
    owner->picked();
  } else if (what == kClose) {
    tqfFldname* const owner = mOwner;
    closestate();
    if (owner != nullptr && tqfld::smCurField == field<tqfld>(kList)) tqfld::setCurField(owner);
  }
  return true;
}

void tqfFldnameList::closestate() {
  if (mOwner != nullptr) mOwner->listclosed(this);
  mOwner = nullptr;
  detach();
}
