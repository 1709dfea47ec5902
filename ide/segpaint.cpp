// The segment window's drawing and clicks: a line per segment (its number
// and the size it is to have), the current one marked, the current
// segment's present and wanted sizes, and the buttons Add and Delete
// (greyed when they cannot act), OK and Cancel.

#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "core/value/fldval.h"
#include "ide/idedialog.h"
#include "ide/segwindow.h"
#include "ide/toolpaint.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/wndtheme.h"

namespace {

enum : int32_t { kResOK = 19980, kResCancel = 19981, kResAdd = 19982, kResDelete = 19983, kResNow = 19984, kResToBe = 19985 };
constexpr int32_t kMargin = 10, kListWidth = 250, kButtonWidth = 120, kButtonHeight = 24;

qrect listrect(const qrect& client) {
  return {client.top + kMargin, client.left + kMargin, client.bottom - kMargin, client.left + kMargin + kListWidth};
}
// Buttons 0 Add, 1 Delete at the top right; 2 OK, 3 Cancel at the bottom right.
qrect buttonrect(const qrect& client, int n) {
  const int32_t left = client.right - kMargin - kButtonWidth;
  const int32_t top = n < 2 ? client.top + 70 + n * (kButtonHeight + 8)
                            : client.bottom - kMargin - (4 - n) * (kButtonHeight + 8) + 8;
  return {top, left, top + kButtonHeight, left + kButtonWidth};
}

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
  }
  toolpaint::button(dc, buttonrect(client, 0), idedialog::text(kResAdd), canadd());
  toolpaint::button(dc, buttonrect(client, 1), idedialog::text(kResDelete), candelete());
  dlgdraw::button(dc, buttonrect(client, 2), idedialog::text(kResOK), true);
  dlgdraw::button(dc, buttonrect(client, 3), idedialog::text(kResCancel), false);
  return true;
}

bool tqfSdataexam::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (msg != kWMlButtonDown || point == nullptr) return tqwfld::mouse(hwnd, msg, key, point, mayRunMethods);
  const qrect client = idedialog::client(hwnd);
  const auto on = [&](int n) { return dlgdraw::inside(buttonrect(client, n), point->h, point->v); };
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
  }
  WNDinvalidateRect(hwnd, nullptr);
  return true;
}
