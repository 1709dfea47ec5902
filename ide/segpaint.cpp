// The segment window's drawing, clicks and keys: a line per segment (its
// number and the size it is to have), the current one marked, the current
// segment's present and wanted sizes with the entry where a new size is
// typed, and the buttons Add and Delete (greyed when they cannot act), OK
// and Cancel. The volume window's: its volumes, OK and Cancel.

#include <algorithm>
#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "core/util/keys.h"
#include "core/value/fldval.h"
#include "ide/idedialog.h"
#include "ide/segwindow.h"
#include "ide/toolpaint.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/wndtheme.h"

namespace {

enum : int32_t { kResOK = 19980, kResCancel = 19981, kResAdd = 19982, kResDelete = 19983, kResNow = 19984, kResToBe = 19985 };
constexpr int32_t kMargin = 10, kListWidth = 250, kButtonWidth = 120, kButtonHeight = 24, kVolumeButton = 90;

qrect listrect(const qrect& client) {
  return {client.top + kMargin, client.left + kMargin, client.bottom - kMargin, client.left + kMargin + kListWidth};
}
// Buttons 0 Add, 1 Delete at the top right under the size entry; 2 OK, 3
// Cancel at the bottom right.
qrect buttonrect(const qrect& client, int n) {
  const int32_t left = client.right - kMargin - kButtonWidth;
  const int32_t top = n < 2 ? client.top + 84 + n * (kButtonHeight + 8)
                            : client.bottom - kMargin - (4 - n) * (kButtonHeight + 8) + 8;
  return {top, left, top + kButtonHeight, left + kButtonWidth};
}

// The size entry, under the current segment's sizes.
qrect entryrect(const qrect& client) {
  const int32_t left = client.right - kMargin - kButtonWidth;
  return {client.top + kMargin + 42, left, client.top + kMargin + 42 + 20, left + kButtonWidth};
}

// The volume window: its list, and OK and Cancel (0, 1) at the bottom right.
qrect volumelist(const qrect& client) {
  return {client.top + kMargin, client.left + kMargin, client.bottom - 2 * kMargin - kButtonHeight,
          client.right - kMargin};
}
qrect volumebutton(const qrect& client, int n) {
  const int32_t right = client.right - kMargin - (1 - n) * (kVolumeButton + 8);
  return {client.bottom - kMargin - kButtonHeight, right - kVolumeButton, client.bottom - kMargin, right};
}

// The longest size typed: ten digits.
constexpr size_t kMaxSizeDigits = 10;

std::string inserted(int32_t resource, int32_t value) {
  std::string t = idedialog::text(resource);
  if (const size_t at = t.find('$'); at != std::string::npos) t.replace(at, 1, std::to_string(value));
  return t;
}

}  // namespace

bool tqfSdataexam::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  HDCstruct* dc = ps->dc;
  const qrect client = toolpaint::background(hwnd, dc);
  std::vector<std::string> rows;
  for (int32_t line = 1; mLines && line <= mLines->linecnt(); ++line) {
    fldval v;
    mLines->getcval(line, 1, kCharacter, 0, v);
    str255 t;
    if (!v.isnull()) v.getchar(t, 0);
    rows.push_back(idedialog::platform(t));
  }
  dlgdraw::listbox(dc, listrect(client), rows, 0, mCurrent - 1, false);
  const int32_t x = client.right - kMargin - kButtonWidth;
  if (mCurrent >= 1) {
    dlgdraw::text(dc, x, client.top + kMargin + 4, inserted(kResNow, present(mCurrent)));
    dlgdraw::text(dc, x, client.top + kMargin + 24, inserted(kResToBe, wanted(mCurrent)));
    // The size entry: what is typed, the caret after it.
    const qrect entry = entryrect(client);
    theme::fill(dc, entry, dlgdraw::kListBack);
    theme::frame(dc, entry, theme::kEdge);
    dlgdraw::text(dc, entry.left + 4, entry.top + 3, mSizeText);
    const int32_t caret = std::min<int32_t>(entry.left + 5 + dlgdraw::textwidth(mSizeText), entry.right - 2);
    theme::line(dc, caret, entry.top + 3, caret, entry.bottom - 3, dlgdraw::kText);
  }
  toolpaint::button(dc, buttonrect(client, 0), idedialog::text(kResAdd), canadd());
  toolpaint::button(dc, buttonrect(client, 1), idedialog::text(kResDelete), candelete());
  dlgdraw::button(dc, buttonrect(client, 2), idedialog::text(kResOK), true);
  dlgdraw::button(dc, buttonrect(client, 3), idedialog::text(kResCancel), false);
  return true;
}

bool tqfSdataexam::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if ((msg != kWMlButtonDown && msg != kWMlButtonDblClk) || point == nullptr)
    return tqwfld::mouse(hwnd, msg, key, point, mayRunMethods);
  const qrect client = idedialog::client(hwnd);
  const auto on = [&](int n) { return dlgdraw::inside(buttonrect(client, n), point->h, point->v); };
  // The size typed is entered first; refused, the click does nothing else.
  if (!on(3) && !leaveentry()) {
    WNDinvalidateRect(hwnd, nullptr);
    return true;
  }
  // OK and Cancel close the window: nothing of it is touched after.
  if (on(2)) {
    ok();
    return true;
  }
  if (on(3)) {
    cancel();
    return true;
  }
  if (on(0) && canadd()) {
    clickadd();
  } else if (on(1) && candelete()) {
    clickdelete();
  } else {
    const int32_t hit =
        dlgdraw::listhit(listrect(client), mLines ? mLines->linecnt() : 0, 0, point->h, point->v);
    if (hit < 0) return tqwfld::mouse(hwnd, msg, key, point, mayRunMethods);
    setcf(static_cast<short>(hit + 1));
    // A double click on a line is OK.
    if (msg == kWMlButtonDblClk) {
      ok();
      return true;
    }
  }
  WNDinvalidateRect(hwnd, nullptr);
  return true;
}

bool tqfSdataexam::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg != kWMkeyDown || k == nullptr) return tqwfld::key(hwnd, msg, k, mayRunMethods);
  const vchar v = k->getvchar();
  const uchar c = k->getpchar();
  if (v == vkEscape) {
    cancel();
    return true;
  }
  if (v == vkReturn || v == vkEnter) {
    leaveentry();
  } else if (v == vkUp || v == vkDown) {
    if (leaveentry()) setcf(static_cast<short>(mCurrent + (v == vkUp ? -1 : 1)));
  } else if (v == vkBackspace) {
    if (!mSizeText.empty()) mSizeText.pop_back();
  } else if (c >= '0' && c <= '9' && !k->iscontrol()) {
    if (mSizeText.size() < kMaxSizeDigits) mSizeText += static_cast<char>(c);
  } else {
    return tqwfld::key(hwnd, msg, k, mayRunMethods);
  }
  WNDinvalidateRect(hwnd, nullptr);
  return true;
}

bool tqfAdataexam::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  HDCstruct* dc = ps->dc;
  const qrect client = toolpaint::background(hwnd, dc);
  std::vector<std::string> rows;
  for (int32_t line = 1; mVolumes && line <= mVolumes->linecnt(); ++line) {
    fldval v;
    mVolumes->getcval(line, 1, kCharacter, 0, v);
    str255 t;
    if (!v.isnull()) v.getchar(t, 0);
    rows.push_back(idedialog::platform(t));
  }
  dlgdraw::listbox(dc, volumelist(client), rows, 0, mCurrent - 1, false);
  dlgdraw::button(dc, volumebutton(client, 0), idedialog::text(kResOK), true);
  dlgdraw::button(dc, volumebutton(client, 1), idedialog::text(kResCancel), false);
  return true;
}

bool tqfAdataexam::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if ((msg != kWMlButtonDown && msg != kWMlButtonDblClk) || point == nullptr)
    return tqwfld::mouse(hwnd, msg, key, point, mayRunMethods);
  const qrect client = idedialog::client(hwnd);
  // OK and Cancel close the window: nothing of it is touched after.
  if (dlgdraw::inside(volumebutton(client, 0), point->h, point->v)) {
    ok();
    return true;
  }
  if (dlgdraw::inside(volumebutton(client, 1), point->h, point->v)) {
    cancel();
    return true;
  }
  const int32_t hit =
      dlgdraw::listhit(volumelist(client), mVolumes ? mVolumes->linecnt() : 0, 0, point->h, point->v);
  if (hit < 0) return tqwfld::mouse(hwnd, msg, key, point, mayRunMethods);
  setcurrent(hit + 1);
  if (msg == kWMlButtonDblClk) {
    ok();
    return true;
  }
  WNDinvalidateRect(hwnd, nullptr);
  return true;
}

bool tqfAdataexam::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg != kWMkeyDown || k == nullptr) return tqwfld::key(hwnd, msg, k, mayRunMethods);
  const vchar v = k->getvchar();
  if (v == vkReturn || v == vkEnter) {
    ok();
    return true;
  }
  if (v == vkEscape) {
    cancel();
    return true;
  }
  if ((v == vkUp || v == vkDown) && mVolumes && mVolumes->linecnt() > 0) {
    setcurrent(std::clamp<int32_t>(mCurrent + (v == vkUp ? -1 : 1), 1, mVolumes->linecnt()));
    WNDinvalidateRect(hwnd, nullptr);
    return true;
  }
  return tqwfld::key(hwnd, msg, k, mayRunMethods);
}
