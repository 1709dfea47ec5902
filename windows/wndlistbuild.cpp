// The lines of the list command that lists open windows: each window
// instance the current task may see, front to back, its name and its outer
// rectangle in global coordinates (left, top, right, bottom).

#include "core/data/qlist.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/method/sqclist.h"
#include "engine/method/sqcnums.h"
#include "library/instance.h"
#include "platform/screen.h"
#include "platform/tqwnd.h"
#include "windows/wndopen.h"

namespace {

int16_t buildopenwindows(qlist& list) {
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);) {
    if (w->gnum != tqwnd::kWindowInstance) continue;
    auto* open = dynamic_cast<tqfWndopen*>(w->wfld);
    appinst* inst = open ? open->getwinst() : nullptr;
    if (!inst || inst->checkprivate(0)) continue;
    str255 name;
    inst->getname(name);
    qrect r;
    w->getwrect(r);
    const int32_t n = list.insline(0, nullptr, 0);
    if (n < 0) return static_cast<int16_t>(-n);
    const short columns = list.colcnt();
    fldval v;
    v.setchar(name, 0);
    if (columns >= 1) list.putcval(n, 1, v);
    const int32_t edges[] = {r.left, r.top, r.right, r.bottom};
    for (short col = 2; col <= 5 && col <= columns; ++col) {
      v.setnum(edges[col - 2], 0);
      list.putcval(n, col, v);
    }
  }
  return 0;
}

const bool kInstalled = (setlistbuilder(kSqcListOpenWindows, &buildopenwindows), true);

}  // namespace
