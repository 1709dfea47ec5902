// The debugger's trace window.

#include "ide/tracewindow.h"

#include "core/util/config.h"
#include "engine/tstack.h"
#include "platform/tqwnd.h"
#include "windows/ownwindow.h"

namespace {

// The trace log's settings: the window's rectangle and the most lines.
constexpr CFGgroup kTraceSettings = static_cast<CFGgroup>(23);
constexpr int32_t kMaximumItem = 1001;

}  // namespace

tqfDbtlist::tqfDbtlist(int32_t maximum) : tqwfld(kKind), mMaximum(maximum) {
  if (mMaximum == 0) CFGgetConfigLong(kTraceSettings, kMaximumItem, mMaximum, qdebugger::traceLogMaximum());
  qrect r;
  CFGgetConfigRect(kTraceSettings, r);
  setWind(new tqwnd(this, r, 0, 0));
  mLines = traceLines();
  mWnd->tofront(1, 1);
}

tqfDbtlist::~tqfDbtlist() {
  deleteownwindow(this);
}

tqfDbtlist* tqfDbtlist::find() {
  return findwindowfield<tqfDbtlist>();
}

void tqfDbtlist::stdMess11(int32_t line) {
  mLines = traceLines();
  const auto count = static_cast<int32_t>(mLines.size());
  mSelected = line < 0 ? count : (line <= count ? line : 0);
}

void tqfDbtlist::deleteline(int32_t n) {
  if (n < 1 || n > static_cast<int32_t>(mLines.size())) return;
  mLines.erase(mLines.begin() + (n - 1));
  if (mSelected > static_cast<int32_t>(mLines.size())) mSelected = static_cast<int32_t>(mLines.size());
}

int16_t doDbtlist(int32_t maximum) {
  if (tqfDbtlist* open = tqfDbtlist::find()) {
    if (maximum != 0) open->setmaximum(maximum);
    open->getwnd()->tofront(1, 1);
  } else {
    new tqfDbtlist(maximum);
  }
  return 0;
}
