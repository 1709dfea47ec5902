// The export, import and import format windows drawn by the window layer:
// their layout, painting and clicks over the windows' state.

#include "engine/impexp/expview.h"

#include <algorithm>
#include <vector>

#include "core/iface/appsvc.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "engine/impexp/expdialogs.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/wndevents.h"
#include "platform/wndtheme.h"

namespace {

// Draws one window over a state object it does not own and turns clicks into calls on that state.
// A view has either mWindow (export or import) or mFormats (import format) set, and that choice
// steers layout, painting and clicks. Messages reach the proc, which passes them to paint and
// click; both take their rectangles from the same methods, so what is drawn is also what is hit.
// The exchange settings sit in the shared list from explist().
constexpr int32_t kNoGroup = -1;
constexpr int32_t kMargin = 12, kTitleTop = 8, kListTop = 32;
constexpr int32_t kFormatListWidth = 150;
constexpr int32_t kButtonWidth = 80, kButtonHeight = 22;
constexpr int16_t kTitleSize = 11;
constexpr int16_t kFirstMessage = 100;
// The windows' own labels: export, import, close, OK, cancel, use the
// current search, update the records found, show files of every type.
constexpr int32_t kResExportButton = 17320, kResImportButton = 17321, kResCloseButton = 17322;
constexpr int32_t kResOkButton = 17323, kResCancelButton = 17324, kResUseSearch = 17325, kResUpdate = 17326;
constexpr int32_t kResShowAll = 17327;

std::string label(int32_t res) {
  str255 text;
  rstr(res, text, kCsetPlatform);
  return std::string(text.view());
}

void show(int16_t code) {
  // Codes below 100 show no message; from 100 up the code is also the number of the message's
  // text.
  if (code < kFirstMessage) return;
  str255 text;
  rstr(code, text);
  okText(code, text);
}

// A check box with its label; ticked when on.
void checkbox(HDCstruct* dc, const qrect& r, const std::string& text, bool on) {
  // Rectangles are top, left, bottom, right with the last pixel included, hence the - 1 on both
  // far edges.
  const qrect box{r.top + 2, r.left, r.top + 2 + theme::kCheckSize - 1, r.left + theme::kCheckSize - 1};
  theme::button b;
  b.kind = theme::kCheck;
  b.value = on ? 1 : 0;
  theme::drawButton(dc, box, b);
  dlgdraw::text(dc, box.right + 6, r.top + 2, text);
}

}  // namespace

class expview::proc final : public WNDprocClass {
 public:
  explicit proc(expview& v) : mView(v) {}
  uint32_t WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam, unsigned long) override {
    if (msg == kWMpaint) {
      WNDpaintStruct ps;
      WNDbeginPaint(h, &ps);
      mView.paint(ps.dc);
      WNDendPaint(h, &ps);
      return 0;
    }
    // A double click comes as a message of its own after the plain click that began it, so click
    // runs twice for it. A retired view has no state left to act on, so its clicks go to the
    // default handling.
    if ((msg == kWMlButtonDown || msg == kWMlButtonDblClk) && !mView.retired()) {
      const qpoint p = WNDunpackPoint(lParam);
      mView.click(p.h, p.v, msg == kWMlButtonDblClk);
      return 0;
    }
    return static_cast<uint32_t>(DefWindowProc(h, msg, wParam, lParam));
  }

 private:
  expview& mView;
};

expview::expview(expwindow* window) : mWindow(window) {
  open(kWidth, kHeight, window->title(), window->isimport() ? cfgImportData : cfgExportData);
}

expview::expview(impformatwindow* window) : mFormats(window) {
  str255 title;
  rstr(18011, title, kCsetPlatform);
  open(kFormatWidth, kFormatHeight, std::string(title.view()), kNoGroup);
}

// The window opens where it was saved (group: its configuration group, or
// none), never smaller than it is made, else centred.
void expview::open(int32_t w, int32_t h, const std::string& title, int32_t group) {
  mTitle = title;
  WND_init();
  qrect screen;
  doGetMainScreen(&screen);
  const int32_t left = std::max(0, (screen.left + screen.right - w) / 2);
  const int32_t top = std::max(0, (screen.top + screen.bottom - h) / 3);
  qrect place{top, left, top + h - 1, left + w - 1};
  if (group != kNoGroup) {
    CFGgetConfigRect(static_cast<CFGgroup>(group), place);
    // A saved rectangle that is too small grows down and to the right; its top left corner stays
    // where it was saved.
    place.bottom = std::max(place.bottom, place.top + h - 1);
    place.right = std::max(place.right, place.left + w - 1);
  }
  mOS = new OSwindow(place, 0);
  mOS->settitle(title);
  mProc = new proc(*this);
  // The size comes from the final place, not from w and h, so the layout follows a larger saved
  // window. It is set before the root window is made because painting reads it.
  mWidth = place.right - place.left + 1;
  mHeight = place.bottom - place.top + 1;
  qrect r{0, 0, mHeight - 1, mWidth - 1};
  mRoot = doCreateWindow(nullptr, mOS, kWSvisible, 0, mProc, &r, nullptr);
  WNDshowTopLevel(mOS, true);
  mOS->setactive(true);
  wndevents::updateWindows();
}

expview::~expview() {
  // The root window was given both mOS and mProc, so it goes first; messages sent while it is
  // destroyed still need its procedure.
  WNDdestroyWindow(mRoot);
  delete mOS;
  delete mProc;
}

void expview::retire() {
  // The object outlives its closing, as click may still be running in it at that moment. The flag
  // goes with the cleared pointers: paint stops after the background and the proc passes on no
  // more clicks.
  mRetired = true;
  mWindow = nullptr;
  mFormats = nullptr;
  mOS->show(false);
}

int32_t expview::width() const { return mWidth; }
int32_t expview::height() const { return mHeight; }

qrect expview::formatlist() const {
  const int32_t rows = static_cast<int32_t>(expwindow::formatnames().size());
  const int32_t right = mFormats ? width() - kMargin - 1 : kMargin + kFormatListWidth - 1;
  return qrect{kListTop, kMargin, kListTop + rows * dlgdraw::kRowHeight + 1, right};
}

qrect expview::fieldlist() const {
  // At 480 by 320 the run button's top is 320 - 12 - 22 = 286, so this list spans 32 to 273 down
  // and 174 to 467 across. A larger window gives its extra room to this list.
  return qrect{kListTop, kMargin * 2 + kFormatListWidth, runbutton().top - kMargin - 1, width() - kMargin - 1};
}

qrect expview::switchbox() const {
  const qrect f = formatlist();
  return qrect{f.bottom + kMargin, kMargin, f.bottom + kMargin + 18, mFormats ? width() - kMargin - 1 : f.right};
}

qrect expview::runbutton() const {
  const int32_t top = height() - kMargin - kButtonHeight;
  return qrect{top, width() - kMargin - kButtonWidth, top + kButtonHeight - 1, width() - kMargin - 1};
}

qrect expview::closebutton() const {
  const qrect r = runbutton();
  return qrect{r.top, r.left - kMargin - kButtonWidth, r.bottom, r.left - kMargin - 1};
}

void expview::paint(HDCstruct* dc) {
  theme::fill(dc, qrect{0, 0, height() - 1, width() - 1}, dlgdraw::kBackground);
  if (mRetired) return;
  exportlist& l = explist();
  const std::vector<std::string> formats = expwindow::formatnames();
  const bool importing = mWindow && mWindow->isimport();
  dlgdraw::text(dc, kMargin, kTitleTop, mTitle, kTitleSize, dlgdraw::kText, 1);
  // The import window's format is its file's: its list shows it, fixed.
  dlgdraw::listbox(dc, formatlist(), formats, 0, static_cast<int32_t>(l.format) - 1, false);
  if (mFormats) {
    checkbox(dc, switchbox(), label(kResShowAll), mFormats->showall);
    dlgdraw::button(dc, closebutton(), label(kResCancelButton), false);
    dlgdraw::button(dc, runbutton(), label(kResOkButton), true);
    return;
  }
  checkbox(dc, switchbox(), label(importing ? kResUpdate : kResUseSearch), importing ? l.update : l.usesearch);
  std::vector<std::string> lines;
  // Lines up to kMaxFields are listed, filled or not, so that an empty one can be clicked and
  // edited.
  for (short n = 1; n <= exportlist::kMaxFields; ++n) lines.push_back(mWindow->linetext(n));
  const qrect fields = fieldlist();
  const int32_t visible = (fields.bottom - fields.top - 1) / dlgdraw::kRowHeight;
  const int32_t current = mWindow->current() - 1;
  // Scrolls just far enough to keep the current line in sight: with 10 visible rows and index 12
  // current, first is 3 and rows 3 to 12 show. The click method works out first the same way; if
  // the two differed, a click would pick another line than the one drawn.
  const int32_t first = current >= visible ? current - visible + 1 : 0;
  dlgdraw::listbox(dc, fields, lines, first, current, false);
  dlgdraw::button(dc, closebutton(), label(kResCloseButton), false);
  dlgdraw::button(dc, runbutton(), label(importing ? kResImportButton : kResExportButton), true);
}

void expview::retitle(const std::string& title) {
  mTitle = title;
  if (mOS) mOS->settitle(title);
  redraw();
}

void expview::redraw() {
  if (mOS) mOS->invalidate(qrect{0, 0, height() - 1, width() - 1});
}

void expview::click(int32_t x, int32_t y, bool dbl) {
  exportlist& l = explist();
  const int32_t formats = static_cast<int32_t>(expwindow::formatnames().size());
  if (mFormats) {
    if (dlgdraw::inside(runbutton(), x, y)) {
      (void)mFormats->accept();  // opens the import window and closes this one
      return;
    }
    if (dlgdraw::inside(closebutton(), x, y)) {
      closeformatwindow();
      return;
    }
    if (dlgdraw::inside(switchbox(), x, y)) mFormats->showall = !mFormats->showall;
    const int32_t row = dlgdraw::listhit(formatlist(), formats, 0, x, y);
    if (row >= 0) {
      mFormats->choose(row + 1);
      if (dbl) {
        (void)mFormats->accept();
        return;
      }
    }
    redraw();
    return;
  }
  // Read once, before run and the closing, after which mWindow may no longer be asked. For the
  // same reason the branches that close the window return at once.
  const bool importing = mWindow->isimport();
  if (dlgdraw::inside(runbutton(), x, y)) {
    const int16_t r = mWindow->run();
    show(r);
    // An import closes its window, which deleted its importer.
    if (importing) closeimportwindow();
    else redraw();
    return;
  }
  if (dlgdraw::inside(closebutton(), x, y)) {
    if (importing) closeimportwindow();
    else closeexportwindow();
    return;
  }
  if (dlgdraw::inside(switchbox(), x, y)) {
    uchar& flag = importing ? l.update : l.usesearch;
    flag = flag ? 0 : 1;
  }
  if (!importing) {
    const int32_t row = dlgdraw::listhit(formatlist(), formats, 0, x, y);
    if (row >= 0) {
      l.format = row + 1;
      if (dbl) {
        show(mWindow->run());
        redraw();
        return;
      }
    }
  }
  const qrect fields = fieldlist();
  const int32_t visible = (fields.bottom - fields.top - 1) / dlgdraw::kRowHeight;
  const int32_t current = mWindow->current() - 1;
  const int32_t first = current >= visible ? current - visible + 1 : 0;
  const int32_t row = dlgdraw::listhit(fields, exportlist::kMaxFields, first, x, y);
  if (row >= 0) {
    const short line = static_cast<short>(row + 1);
    const short was = mWindow->current();
    // The line being edited keeps what it holds; a double click makes the
    // line clicked the order field (export).
    mWindow->edit(line, l.fields[was], l.orderfield == was);
    // The edit above has made the clicked line current, so this one stores that line's own entry
    // back into it with the order mark set.
    if (dbl && !importing) mWindow->edit(line, l.fields[line], true);
  }
  redraw();
}
