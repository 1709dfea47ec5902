// The check-box list: its lines, ticking them and drawing their boxes.

#include "ide/checkboxlist.h"
#include "ide/idedialog.h"

#include "core/util/keys.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/wndtheme.h"

namespace {

constexpr int32_t kBox = 11, kInset = 4;
constexpr uint32_t kBoxEdge = 0x606060, kTick = 0x202020;


}  // namespace

tqfCheckBoxList::tqfCheckBoxList(FLDcreateStruct* create) : tqfExplist(create) {}

void tqfCheckBoxList::setlines(std::vector<line> lines) {
  mBoxes = std::move(lines);
  std::vector<std::string> texts;
  for (const line& l : mBoxes) texts.push_back(l.text);
  tqfExplist::setlines(std::move(texts));
}

void tqfCheckBoxList::tick(int32_t n, bool on) {
  if (n < 1 || n > static_cast<int32_t>(mBoxes.size())) return;
  mBoxes[static_cast<size_t>(n - 1)].ticked = on;
  inval(nullptr);
}

void tqfCheckBoxList::tickall(bool on) {
  for (line& l : mBoxes) l.ticked = on;
  inval(nullptr);
}

int32_t tqfCheckBoxList::setvalue() const {
  int32_t value = 0;
  for (const line& l : mBoxes)
    if (l.ticked) value |= l.value;
  return value;
}

bool tqfCheckBoxList::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  const qrect box = idedialog::client(hwnd);
  dlgdraw::listbox(ps->dc, box, std::vector<std::string>(mBoxes.size()), firstshown() - 1, current() - 1, false);
  for (int32_t n = firstshown(); n <= static_cast<int32_t>(mBoxes.size()); ++n) {
    const qrect r = linerect(n);
    if (r.bottom < r.top) break;
    const line& l = mBoxes[static_cast<size_t>(n - 1)];
    const int32_t top = r.top + (r.bottom - r.top + 1 - kBox) / 2;
    const qrect b{top, r.left + kInset, top + kBox - 1, r.left + kInset + kBox - 1};
    theme::fill(ps->dc, b, dlgdraw::kListBack);
    theme::frame(ps->dc, b, kBoxEdge);
    if (l.ticked) {
      theme::line(ps->dc, b.left + 2, b.top + 5, b.left + 4, b.bottom - 2, kTick);
      theme::line(ps->dc, b.left + 4, b.bottom - 2, b.right - 2, b.top + 2, kTick);
    }
    dlgdraw::text(ps->dc, b.right + 6, r.top + 2, l.text);
  }
  return true;
}

bool tqfCheckBoxList::mouse(HWNDstruct* hwnd, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  if ((msg == kWMlButtonDown || msg == kWMlButtonDblClk) && point != nullptr && isActive()) {
    const int32_t row =
        dlgdraw::listhit(idedialog::client(hwnd), static_cast<int32_t>(mBoxes.size()), firstshown() - 1, point->h, point->v);
    if (row >= 0 && msg == kWMlButtonDown) tick(row + 1, !mBoxes[static_cast<size_t>(row)].ticked);
  }
  return tqfExplist::mouse(hwnd, msg, k, point, mayRunMethods);
}

bool tqfCheckBoxList::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg == kWMkeyDown && k != nullptr && k->getpchar() == ' ' && current() > 0) {
    tick(current(), !mBoxes[static_cast<size_t>(current() - 1)].ticked);
    return true;
  }
  return tqfExplist::key(hwnd, msg, k, mayRunMethods);
}
