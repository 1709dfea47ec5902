// The debugger's trace window.

#include "ide/tracewindow.h"

#include <cstdlib>

#include "core/data/lsttype.h"
#include "core/data/finfotype.h"
#include "core/iface/clientsvc.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "ide/methpanes.h"
#include "platform/cursor.h"
#include "platform/dlgdraw.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/wndtheme.h"
#include "engine/debugger.h"
#include "library/appfile.h"
#include "print/prilist.h"
#include "engine/stacks.h"
#include "engine/tstack.h"
#include "platform/tqwnd.h"
#include "windows/ownwindow.h"

namespace {

// The trace log's settings: the window's rectangle and the most lines.
constexpr CFGgroup kTraceSettings = static_cast<CFGgroup>(23);
constexpr int32_t kMaximumItem = 1001;
constexpr int32_t kDiagnosticsItem = 1002;
constexpr int32_t kListField = 1;
constexpr int32_t kWidth = 640, kHeight = 360;
constexpr long kMostMaximum = 99999999;
// The context menu's lines (menu 20270).
constexpr int32_t kMenuClear = 999, kMenuPrint = 1000, kMenuSave = 1001, kMenuTraceAlways = 1002, kMenuDeleteLines = 1003,
                  kMenuDiagnostics = 1004;
constexpr int32_t kGnumTraceAlways = 1901;
// The printed log's title and headings; its columns (millimetres, the
// second taking the rest of the page).
constexpr int32_t kResPrintTitle = 5183, kResHeadings = 20010;
constexpr const char* kPrintLayout = "2:70,P60";
constexpr intptr_t kCursorWatch = 3;
// The class command that opens a class's editor.
constexpr short kOpenClassCommand = 60;

}  // namespace

tqfDbtlist::tqfDbtlist(int32_t maximum) : tqwfld(kKind), mMaximum(maximum) {
  if (mMaximum == 0) CFGgetConfigLong(kTraceSettings, kMaximumItem, mMaximum, qdebugger::traceLogMaximum());
  qrect r;
  CFGgetConfigRect(kTraceSettings, r);
  if (r.right <= r.left || r.bottom <= r.top) r = windowplace(0, kWidth, kHeight, kWidth, kHeight);
  setWind(new tqwnd(this, r, 0, 0));
  if (setupInWindow()) {
    qrect client;
    WNDgetClientRect(hwnd(), &client);
    FLDcreateStruct c = panerecord(this, kListField, client, kWSvScroll, 0);
    mList = new DEBheadingList(&c, this);
    mList->setBackgroundFill(0, 0, 0xFFFFFF);
    const bool made = mList->setup(&c);
    (void)made;
  }
  stdMess11(-1);
  mWnd->tofront(1, 1);
}

void tqfDbtlist::showrows() {
  if (mList == nullptr) return;
  mList->clear();
  for (const traceline& row : mRows) mList->insertLine(0, row.first, 0);
  mList->setUpScrollRange(0);
  if (mSelected >= 1 && mSelected <= mList->lineCnt()) mList->setcline(mSelected, 0, 1, 0);
  mList->inval(nullptr);
}

// ---------------------------------------------------------------- the list

DEBheadingList::DEBheadingList(FLDcreateStruct* create, tqfDbtlist* window) : tqfListField(create), mWindow(window) {}

void DEBheadingList::drawSingleLine(HDCstruct* dc, const qrect& r, int32_t line, bool hilite) {
  if (hilite) theme::fill(dc, r, GDIresolveColor(kHiliteColour));
  const std::vector<traceline>& rows = mWindow->rows();
  if (line < 1 || line > static_cast<int32_t>(rows.size())) return;
  const traceline& row = rows[static_cast<size_t>(line - 1)];
  const uint32_t colour = hilite ? hiliteTextColor() : row.diagnostic ? kDiagnosticColour : dlgdraw::kText;
  dlgdraw::text(dc, r.left + 4, r.top + 1, row.first, dlgdraw::kFontSize, colour);
  dlgdraw::text(dc, r.left + kSecondColumn, r.top + 1, row.second, dlgdraw::kFontSize, colour);
}

bool DEBheadingList::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  const bool done = tqfListField::mouse(hwnd, msg, key, point, mayRunMethods);
  if (msg == kWMlButtonDblClk && curLine() > 0) mWindow->doubleclick(curLine(), isshift());
  return done;
}

tqfDbtlist::~tqfDbtlist() {
  deleteownwindow(this);
}

tqfDbtlist* tqfDbtlist::find() {
  return findwindowfield<tqfDbtlist>();
}

void tqfDbtlist::setTraceList() {
  mLines = traceLines();
  mRows = traceRows();
}

void tqfDbtlist::clearLog() {
  if (mList) mList->clear();
  traceClear();
  stdMess11(-1);
}

void tqfDbtlist::stdMess11(int32_t line) {
  setTraceList();
  const auto count = static_cast<int32_t>(mLines.size());
  mSelected = line < 0 ? count : (line <= count ? line : 0);
  showrows();
}

void tqfDbtlist::deleteline(int32_t n) {
  if (n < 1 || n > static_cast<int32_t>(mLines.size())) return;
  mLines.erase(mLines.begin() + (n - 1));
  if (n <= static_cast<int32_t>(mRows.size())) mRows.erase(mRows.begin() + (n - 1));
  showrows();
  if (mSelected > static_cast<int32_t>(mLines.size())) mSelected = static_cast<int32_t>(mLines.size());
}

bool tqfDbtlist::doubleclick(int32_t n, bool noreuse) {
  if (n < 1 || n > static_cast<int32_t>(mRows.size())) return false;
  const traceline& row = mRows[static_cast<size_t>(n - 1)];
  bool done = false;
  if (row.haspoint) {
    if (!tqappfile::isvalid(row.point.app) || !row.point.app->isvalid(row.point.cls)) return false;
    qdebugger::curpt = row.point;
    debuggerui().showpoint(row.point, nullptr, 1, noreuse ? 1 : 0);
    done = true;
  }
  if (row.hasref) {
    fldfnxn ref(row.ref);
    if (ref.isvalid() && tqclientsvc::isvalid(ref)) {
      debuggerui().valuewindow(ref, 113);
      done = true;
    }
  } else if (row.cls.app && tqappfile::isvalid(row.cls.app) && row.cls.app->isvalid(row.cls.cls)) {
    fmtref cls = row.cls;
    done = cls.dofcmd(kOpenClassCommand, nullptr) == 0 || done;
  }
  return done;
}

bool tqfDbtlist::typedmaximum(const std::string& text) {
  char* end = nullptr;
  const long n = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != 0 || n < 1 || n > kMostMaximum) {
    bellp();
    return false;
  }
  mMaximum = static_cast<int32_t>(n);
  qdebugger::setTraceLogMaximum(mMaximum);
  qdebugger::dbopts.maxTrace = mMaximum;
  return true;
}

void tqfDbtlist::menucommand(int32_t command, int32_t n) {
  switch (command) {
    case kMenuClear:
      clearLog();
      break;
    case kMenuPrint:
      (void)gPrintTraceLog(mRows);
      break;
    case kMenuSave:
      if (haswindow()) {
        qrect place{};
        getwnd()->getwrect(place);
        CFGsetConfigRect(kTraceSettings, place);
      }
      CFGsetConfigLong(kTraceSettings, kMaximumItem, mMaximum);
      CFGsetConfigLong(kTraceSettings, kDiagnosticsItem, qdebugger::logsDiagnosticMessages() ? 1 : 0);
      CFGsave();
      break;
    case kMenuTraceAlways:
      qdebugger::dognum(nullptr, kGnumTraceAlways);
      break;
    case kMenuDeleteLines:
      deleteline(n);
      break;
    case kMenuDiagnostics:
      qdebugger::setDiagnosticMessages(!qdebugger::logsDiagnosticMessages());
      break;
    default:
      break;
  }
}

bool gPrintTraceLog(const std::vector<traceline>& rows) {
  doSetCursor(kCursorWatch);
  fldval held;
  held.setnull(kList, 0);
  lsttype* list = held.getlist(0, 0, 0);
  if (list == nullptr) return false;
  for (short col = 1; col <= 2; ++col) {
    finfotype info;
    info.type = kCharacter;
    info.length = 10000;
    list->addcol(col, info, nullptr);
  }
  for (const traceline& row : rows) {
    int32_t line = 0;
    if (list->insline(line) != 0) return false;
    const std::string* texts[2] = {&row.first, &row.second};
    for (short col = 1; col <= 2; ++col) {
      fldval v;
      v.setchar(kCsetNative, reinterpret_cast<const uchar*>(texts[col - 1]->data()),
                static_cast<int32_t>(texts[col - 1]->size()), 0);
      list->putcval(line, col, v);
    }
  }
  str255 title, headings;
  rstr(kResPrintTitle, title);
  rstr(kResHeadings, headings);
  str255 layout(kPrintLayout, kCsetNative);
  return gPrintList(qlist(list), title, headings, layout, 1, 0, nullptr);
}

int16_t doDbtlist(int32_t maximum) {
  tqfDbtlist* open = tqfDbtlist::find();
  if (open) {
    if (maximum != 0) open->setmaximum(maximum);
    open->getwnd()->tofront(1, 1);
  } else {
    open = new tqfDbtlist(maximum);
  }
  if (mainStack != nullptr) mainStack->clearblockwaunq(open->getwnd());
  return 0;
}
