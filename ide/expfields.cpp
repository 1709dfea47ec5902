// The fields of the export and import windows' forms: the list box, the
// toolbar of menu items, captions, and the standard fields that tell their
// window what the user did.

#include "ide/expfields.h"

#include <algorithm>
#include <new>
#include <utility>

#include "core/util/keys.h"
#include "engine/tqcfld.h"
#include "fields/evcodes.h"
#include "fields/fldevent.h"
#include "fields/tqwfld.h"
#include "platform/dlgdraw.h"
#include "platform/wndtheme.h"

namespace {

constexpr int32_t kButtonGap = 4;
constexpr int32_t kButtonInset = 3;
constexpr uint32_t kGreyText = 0x8C8C8C;

bool tell(tqfld* field, int32_t what, int32_t line = 0) {
  expformfields* form = expformof(field);
  return form == nullptr || form->fieldevent(field, what, line);
}

qrect client(HWNDstruct* hwnd) {
  qrect r;
  WNDgetClientRect(hwnd, &r);
  return r;
}

}  // namespace

expformfields* expformof(tqfld* field) {
  if (!tqfld::isValid(field)) return nullptr;
  return dynamic_cast<expformfields*>(field->getWrfmtField());
}

// --- the list box ---

tqfExplist::tqfExplist(FLDcreateStruct* create) : tqfld(create) {}

void tqfExplist::setlines(std::vector<std::string> lines) {
  mLines = std::move(lines);
  if (mCurrent > static_cast<int32_t>(mLines.size())) mCurrent = static_cast<int32_t>(mLines.size());
  keepinview();
  inval(nullptr);
}

void tqfExplist::setcurrent(int32_t line) {
  mCurrent = std::clamp(line, 0, static_cast<int32_t>(mLines.size()));
  keepinview();
  inval(nullptr);
}

int32_t tqfExplist::visiblelines() const {
  if (!haswindow()) return 1;
  const qrect r = client(hwnd());
  return std::max(1, (r.bottom - r.top - 1) / dlgdraw::kRowHeight);
}

void tqfExplist::keepinview() {
  const int32_t shown = visiblelines();
  if (mCurrent == 0) return;
  if (mCurrent - 1 < mFirst) mFirst = mCurrent - 1;
  if (mCurrent - 1 >= mFirst + shown) mFirst = mCurrent - shown;
  mFirst = std::max(0, mFirst);
}

qrect tqfExplist::linerect(int32_t line) const {
  if (!haswindow() || line - 1 < mFirst || line - 1 >= mFirst + visiblelines()) return qrect{0, 0, -1, -1};
  return dlgdraw::listrow(client(hwnd()), line - 1, mFirst);
}

bool tqfExplist::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  dlgdraw::listbox(ps->dc, client(hwnd), mLines, mFirst, mCurrent - 1, false);
  return true;
}

bool tqfExplist::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if ((msg != kWMlButtonDown && msg != kWMlButtonDblClk) || point == nullptr || !isActive())
    return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
  const int32_t row =
      dlgdraw::listhit(client(hwnd), static_cast<int32_t>(mLines.size()), mFirst, point->h, point->v);
  if (row < 0) return true;
  setcurrent(row + 1);
  const int32_t self = uniqueid();
  tell(this, expformfields::kClick, row + 1);
  if (!isValid(this) || uniqueid() != self) return true;
  if (msg == kWMlButtonDblClk) tell(this, expformfields::kDoubleClick, row + 1);
  // A drag of the line may yet start from the press once the mouse moves.
  else tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
  return true;
}

bool tqfExplist::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg != kWMkeyDown || k == nullptr) return tqfld::key(hwnd, msg, k, mayRunMethods);
  const vchar vk = k->getvchar();
  const int32_t count = static_cast<int32_t>(mLines.size());
  const int32_t page = std::max(1, visiblelines() - 1);
  int32_t next = 0;
  switch (vk) {
    case vkUp: next = mCurrent - 1; break;
    case vkDown: next = mCurrent + 1; break;
    case vkPageUp: next = std::max(1, mCurrent - page); break;
    case vkPageDown: next = std::min(count, mCurrent + page); break;
    case vkHome: next = 1; break;
    case vkEnd: next = count; break;
    default: return tqfld::key(hwnd, msg, k, mayRunMethods);
  }
  if (next < 1 || next > count || next == mCurrent) return true;
  setcurrent(next);
  tell(this, expformfields::kClick, next);
  return true;
}

uint32_t tqfExplist::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                             unsigned long extra) {
  // A turn towards the user (below 0) shows the lines further down; a
  // sideways turn is not the list's.
  if (msg != kWMmouseWheel || lParam == 0) return tqfld::WndProc(hwnd, msg, wParam, lParam, extra);
  const int32_t most = std::max(0, static_cast<int32_t>(mLines.size()) - visiblelines());
  const int32_t by = static_cast<long>(wParam) < 0 ? kWheelLines : -kWheelLines;
  mFirst = std::clamp(mFirst + by, 0, most);
  inval(nullptr);
  return 1;
}

// --- the toolbar ---

tqfExptoolbar::tqfExptoolbar(FLDcreateStruct* create) : tqfld(create) {}

qrect tqfExptoolbar::buttonrect(int32_t n, int32_t count) const {
  if (!haswindow() || count <= 0) return qrect{0, 0, -1, -1};
  const qrect r = client(hwnd());
  const int32_t width = (r.right - r.left + 1 - kButtonGap * (count + 1)) / count;
  const int32_t left = r.left + kButtonGap + n * (width + kButtonGap);
  return qrect{r.top + kButtonInset, left, r.bottom - kButtonInset, left + width - 1};
}

bool tqfExptoolbar::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  expformfields* form = expformof(this);
  if (form == nullptr) return true;
  const std::vector<expformfields::menuline> items = form->toolbarmenu();
  const int32_t count = static_cast<int32_t>(items.size());
  for (int32_t n = 0; n < count; ++n) {
    const qrect b = buttonrect(n, count);
    if (items[n].enabled) {
      dlgdraw::button(ps->dc, b, items[n].text, false);
    } else {
      theme::button look;
      look.state = theme::kInactive;
      theme::drawButton(ps->dc, b, look);
      dlgdraw::text(ps->dc, b.left + kButtonInset, b.top + kButtonInset, items[n].text, dlgdraw::kFontSize, kGreyText);
    }
  }
  (void)hwnd;
  return true;
}

bool tqfExptoolbar::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (msg != kWMlButtonDown || point == nullptr) return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
  expformfields* form = expformof(this);
  if (form == nullptr) return true;
  const std::vector<expformfields::menuline> items = form->toolbarmenu();
  const int32_t count = static_cast<int32_t>(items.size());
  for (int32_t n = 0; n < count; ++n)
    if (dlgdraw::inside(buttonrect(n, count), point->h, point->v)) {
      if (items[n].enabled) form->runmenu(items[n].item);
      return true;
    }
  return true;
}

// --- captions ---

tqfExplabel::tqfExplabel(FLDcreateStruct* create, std::string text) : tqfld(create), mText(std::move(text)) {
  state(1) |= kState1NotTabStop | kState1CannotBeCurrent;
}

bool tqfExplabel::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  const qrect r = client(hwnd);
  dlgdraw::text(ps->dc, r.left, r.top + 2, mText);
  return true;
}

// --- the standard fields that tell their window ---

tqfExpentry::tqfExpentry(FLDcreateStruct* create) : tqfEdit(create) {}

void tqfExpentry::show(const std::string& text) {
  mEntered = text;
  settext(text);
}

void tqfExpentry::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  tqfEdit::sendc(code, key, replacement);
  if (code != kEvAfter || replacement != nullptr || gettext() == mEntered) return;
  const std::string entered = gettext();
  if (!tell(this, expformfields::kData)) {
    // The field keeps the focus.
    qkey k = key;
    replacement = new (std::nothrow) tqcFld(0, this, &k, 0);
    return;
  }
  mEntered = entered;
}

tqfExpfldname::tqfExpfldname(FLDcreateStruct* create) : tqfFldname(create) {}

bool tqfExpfldname::entered() { return tell(this, expformfields::kData); }

tqfExpbutton::tqfExpbutton(FLDcreateStruct* create) : tqfPush(create) {}

void tqfExpbutton::buttNotify(const qkey&, uchar) { tell(this, expformfields::kClick); }

void tqfExpbutton::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  if (code != kFevAfterClick) {
    tqfPush::sendc(code, key, replacement);
    return;
  }
  if (replacement == nullptr) tell(this, expformfields::kClick);
}

tqfExpcheck::tqfExpcheck(FLDcreateStruct* create) : tqfCheck(create) {}

void tqfExpcheck::buttNotify(const qkey&, uchar) {
  check(isChecked() ? 0 : 1);
  tell(this, expformfields::kClick);
}

tqfExpradio::tqfExpradio(FLDcreateStruct* create) : tqfRadio(create) {}

void tqfExpradio::buttNotify(const qkey&, uchar) {
  check(1);
  tell(this, expformfields::kClick);
}
