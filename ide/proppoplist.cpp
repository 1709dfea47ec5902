// The current line's pop-up list of values: its size from the entries, its
// place under the value, the list field's clicks and keys.

#include "ide/proppoplist.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/util/keys.h"
#include "fields/tqfpopupwin.h"
#include "ide/idedialog.h"
#include "ide/propcurline.h"
#include "ide/propinsp.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"

namespace {

// The height of an entry: the font's line height, made even.
int32_t entryheight() {
  const int32_t h = dlgdraw::lineheight();
  // An odd height gains one pixel: 15 becomes 16, while 16 stays 16.
  return h + (h & 1);
}

std::vector<std::string> textsof(const propCurrentLine::entries& values) {
  std::vector<std::string> texts;
  for (const auto& [text, number] : values) texts.push_back(text);
  return texts;
}

// Where the pop-up goes: under (or over) anchor, as wide as its entries.
qpoint placeof(const qrect& anchor, int32_t width, int32_t height) {
  const tqfPopupWindow::place at = tqfPopupWindow::getPopupWindowPosition(anchor, width, height);
  return qpoint{static_cast<int16_t>(at.top), static_cast<int16_t>(at.left)};
}

int32_t widthof(const propCurrentLine::entries& values, const qrect& anchor) {
  const int32_t lines = tqfPopupWindow::calcWidth(idedialog::textspec(), textsof(values));
  // Never narrower than the value above it. The rectangle's edges are inclusive, hence the + 1:
  // left 100 and right 299 make 200.
  return std::max(lines, static_cast<int32_t>(anchor.right - anchor.left + 1));
}

int32_t visibleof(const propCurrentLine::entries& values) {
  // Three values give 3 rows, 25 give 10; the pop-up's height is worked out from this count.
  return std::min<int32_t>(static_cast<int32_t>(values.size()), propPopupList::kMostVisible);
}

}  // namespace

tqfEnumList::tqfEnumList(FLDcreateStruct* create, propPopupList* popup)
    : tqfListField(tqfListField::kKind, create), mPopup(popup) {}

bool tqfEnumList::mouse(HWNDstruct* hwnd, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  // The base field handles the message first, so curLine() below is read after the click has been
  // dealt with.
  const bool taken = tqfListField::mouse(hwnd, msg, k, point, mayRunMethods);
  if (msg == kWMlButtonUp && curLine() > 0) {
    // The capture is given up only if this list holds it, and before choose() starts closing the
    // pop-up.
    if (WNDgetCapture(kCaptureMouse) == this->hwnd()) WNDreleaseCapture(kCaptureMouse);
    mPopup->choose(curLine() - 1);
  }
  return taken;
}

bool tqfEnumList::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg == kWMkeyDown && k != nullptr) {
    const vchar vk = k->getvchar();
    if (vk == vkReturn || vk == vkEnter) {
      mPopup->choose(curLine() > 0 ? curLine() - 1 : -1);
      return true;
    }
    if (vk == vkEscape) {
      mPopup->choose(-1);
      return true;
    }
  }
  return tqfListField::key(hwnd, msg, k, mayRunMethods);
}

// The base is built before mLine and mVisible, so place and size come from the line parameter,
// which must not be null. With 16-pixel entries and 25 values the height is 16 * 10 + 3 = 163.
propPopupList::propPopupList(propCurrentLine* line, const qrect& anchor, int32_t current)
    : popupProp(line->attribute(), placeof(anchor, widthof(line->values(), anchor), entryheight() * visibleof(line->values()) + 3),
                widthof(line->values(), anchor), entryheight() * visibleof(line->values()) + 3),
      mLine(line),
      mVisible(visibleof(line->values())) {
  // The choice goes to the current line, the pop-up closed first.
  setreceiver([this](const int32_t* n) {
    // Read when the pick arrives, not when the pop-up opens: after forgetline() the pick is
    // dropped.
    propCurrentLine* const served = mLine;
    if (served == nullptr) return;
    // The line hears of a cancel too, as -1.
    if (n == nullptr) served->assignEnum(-1);
    else served->assignEnum(*n);
  });
  preparePopupField(current);
}

void propPopupList::preparePopupField(int32_t current) {
  if (!haswindow() || mLine == nullptr) return;
  const qrect all = idedialog::client(hwnd());
  FLDcreateStruct c = idedialog::child(this, 1, tqfListField::kKind, all, 1);
  // The style has to be set before the field is constructed from c.
  if (static_cast<int32_t>(mLine->values().size()) > mVisible) c.style |= kWSvScroll;
  mListField = static_cast<tqfEnumList*>(idedialog::place(new tqfEnumList(&c, this), c));
  if (mListField == nullptr) return;
  for (const auto& [text, number] : mLine->values()) mListField->insertLine(0, text, number);
  if (current >= 0) mListField->setcline(current + 1, 1, 1, 0);
  getwnd()->tofront(1, 1);
  tqfld::setCurField(mListField);
  tqfld::setFocusField(mListField);
}

propPopupList::~propPopupList() {
  // Skipped after forgetline(), so a line that has gone is not called.
  if (mLine != nullptr) mLine->popupGone(this);
}

void propPopupList::choose(int32_t n) {
  // picked closes the pop-up and hands n (or nothing) to the receiver.
  if (n < 0) {
    picked(nullptr);
    return;
  }
  // The address of the parameter is enough, as the receiver runs before picked returns.
  picked(&n);
}
