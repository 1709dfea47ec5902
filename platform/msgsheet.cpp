// Sheets: the modal loop of a sheet over its parent, and message sheets
// (the styles' buttons, the sheet window over its parent's top edge, its
// painting, and its keys and clicks in that loop).

#include "platform/msgsheet.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tqwnd.h"
#include "platform/userbreak.h"
#include "platform/wndevents.h"
#include "platform/wndtheme.h"

namespace {

// The layout: the sheet's size, its margins, the two lines of text and the
// row of buttons (OK rightmost, Cancel left of it, the other button at the
// left edge).
constexpr int32_t kWidth = 360, kHeight = 112, kMargin = 14;
constexpr int32_t kMessageTop = 14, kExplanationTop = 38;
constexpr int32_t kButtonWidth = 80, kButtonHeight = 22, kButtonGap = 10;
constexpr int16_t kMessageSize = 11;
constexpr uchar kBold = 1;
// How long the loop waits for an event before painting again.
constexpr int32_t kWaitMs = 50;
constexpr int32_t kNoButton = -1;
// How long a button chosen by a key shows pushed in (8 ticks).
constexpr long kFlashMs = 133;

// The message's buttons are this far below the last line of its text.
constexpr int32_t kTextToButtons = 13;
// A check box stands this far below the text, its row this high, its
// caption this far right of the box.
constexpr int32_t kTextToCheckBox = 10, kCheckBoxRow = 18, kCheckBoxGap = 6;

// Where a message's lines and buttons go: the message and the explanation
// cut into lines of the sheet's width, the explanation's top, the buttons'
// top and the sheet's height (as it is for short texts, or taller).
struct sheetlayout {
  std::vector<std::string> message, explanation;
  int32_t explanationtop = kExplanationTop, checkboxtop = 0, buttontop = 0, height = kHeight;
};

sheetlayout layoutof(const message_sheet_info_struct& info) {
  sheetlayout l;
  const int32_t width = kWidth - 2 * kMargin;
  if (info.message) l.message = dlgdraw::wraplines(info.message, width, kMessageSize, kBold);
  if (info.explanation) l.explanation = dlgdraw::wraplines(info.explanation, width);
  const int32_t boldline = dlgdraw::lineheight(kMessageSize, kBold), line = dlgdraw::lineheight();
  const int32_t messageend = kMessageTop + static_cast<int32_t>(l.message.size()) * boldline;
  if (l.message.size() > 1) l.explanationtop = std::max(kExplanationTop, messageend + kMessageTop - boldline / 2);
  const int32_t textend =
      l.explanation.empty() ? messageend : l.explanationtop + static_cast<int32_t>(l.explanation.size()) * line;
  int32_t above = textend;
  if (info.checkbox) {
    l.checkboxtop = textend + kTextToCheckBox;
    above = l.checkboxtop + kCheckBoxRow;
  }
  l.buttontop = std::max(kHeight - kMargin - kButtonHeight, above + kTextToButtons);
  l.height = l.buttontop + kButtonHeight + kMargin;
  return l;
}

std::array<std::string, 3> sStandard{"OK", "Cancel", "Other"};
msgsheet::bellproc sBell = nullptr;

class sheet {
 public:
  sheet(tqwnd& parent, const message_sheet_info_struct& info);
  ~sheet();
  sheet(const sheet&) = delete;
  sheet& operator=(const sheet&) = delete;
  int32_t run(tqwnd& parent);
  void paint(HDCstruct* dc);
  // The sheet loop's filter: keys and the sheet's own presses.
  static bool filter(const SDL_Event& e, void* data);

 private:
  class proc;
  std::string label(int32_t button) const;
  qrect buttonrect(int32_t button) const;
  int32_t buttonat(int32_t x, int32_t y) const;
  // The check box with its caption (empty without one), and ticking it.
  qrect checkboxrect() const;
  void tick() {
    if (mInfo.ticked == nullptr) return;
    *mInfo.ticked = !*mInfo.ticked;
    if (!WNDisValid(mRoot)) return;
    WNDinvalidateRect(mRoot, nullptr);
    wndevents::updateWindows();
  }
  void finish(int32_t button) {
    mResult = button == 0 ? kNoButton : button - 1;
    tqwnd::sheetExitModalLoop(mWindow);
  }
  // A key's button shows pushed in for a moment before the sheet goes.
  void flash(int32_t button) {
    if (button == 0 || !WNDisValid(mRoot)) return;
    mFlash = button;
    WNDinvalidateRect(mRoot, nullptr);
    wndevents::updateWindows();
    WNDdelay(kFlashMs);
    mFlash = 0;
  }

  const message_sheet_info_struct& mInfo;
  const sheetlayout mLayout;
  int32_t mButtons;
  tqwnd* mWindow = nullptr;
  proc* mProc = nullptr;
  HWNDstruct* mRoot = nullptr;
  int32_t mResult = kNoButton;
  int32_t mFlash = 0;  // the button shown pushed in (0: none)
};

class sheet::proc final : public WNDprocClass {
 public:
  explicit proc(sheet& s) : mSheet(s) {}
  uint32_t WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam, unsigned long) override {
    if (msg != kWMpaint) return static_cast<uint32_t>(DefWindowProc(h, msg, wParam, lParam));
    WNDpaintStruct ps;
    WNDbeginPaint(h, &ps);
    mSheet.paint(ps.dc);
    WNDendPaint(h, &ps);
    return 0;
  }

 private:
  sheet& mSheet;
};

sheet::sheet(tqwnd& parent, const message_sheet_info_struct& info)
    : mInfo(info), mLayout(layoutof(info)), mButtons(msgsheet::buttons(info.style)) {
  WND_init();
  qrect p;
  parent.getwrect(p);
  // Over the parent's top edge, centred on it.
  const int32_t left = (p.left + p.right + 1 - kWidth) / 2;
  const qrect r{p.top, left, p.top + mLayout.height - 1, left + kWidth - 1};
  mWindow = new tqwnd(nullptr, r, tqwnd::kKindSheet, 0);
  mWindow->setSheetDrawerParent(&parent);
  mProc = new proc(*this);
  qrect client{0, 0, mLayout.height - 1, kWidth - 1};
  mRoot = doCreateWindow(nullptr, mWindow->window(), kWSvisible, 0, mProc, &client, nullptr);
  mWindow->tofront(1, 1);
  wndevents::updateWindows();
}

sheet::~sheet() {
  WNDdestroyWindow(mRoot);
  delete mWindow;
  delete mProc;
}

std::string sheet::label(int32_t button) const {
  const char* given = button == 1 ? mInfo.button1 : button == 2 ? mInfo.button2 : mInfo.button3;
  return given ? std::string(given) : sStandard[static_cast<size_t>(button - 1)];
}

qrect sheet::buttonrect(int32_t button) const {
  const int32_t top = mLayout.buttontop;
  int32_t left = kMargin;
  if (button != 3) left = kWidth - kMargin - kButtonWidth - (button - 1) * (kButtonWidth + kButtonGap);
  return qrect{top, left, top + kButtonHeight - 1, left + kButtonWidth - 1};
}

int32_t sheet::buttonat(int32_t x, int32_t y) const {
  for (int32_t b = 1; b <= mButtons; b++)
    if (dlgdraw::inside(buttonrect(b), x, y)) return b;
  return 0;
}

qrect sheet::checkboxrect() const {
  if (mInfo.checkbox == nullptr || mInfo.ticked == nullptr) return qrect{0, 0, -1, -1};
  const int32_t top = mLayout.checkboxtop + (kCheckBoxRow - theme::kCheckSize) / 2;
  const int32_t wide = theme::kCheckSize + kCheckBoxGap + dlgdraw::textwidth(mInfo.checkbox);
  return qrect{top, kMargin, top + theme::kCheckSize - 1, kMargin + std::min(wide, kWidth - 2 * kMargin) - 1};
}

void sheet::paint(HDCstruct* dc) {
  theme::fill(dc, qrect{0, 0, mLayout.height - 1, kWidth - 1}, dlgdraw::kBackground);
  const int32_t boldline = dlgdraw::lineheight(kMessageSize, kBold), line = dlgdraw::lineheight();
  int32_t top = kMessageTop;
  for (const std::string& l : mLayout.message) {
    dlgdraw::text(dc, kMargin, top, l, kMessageSize, dlgdraw::kText, kBold);
    top += boldline;
  }
  top = mLayout.explanationtop;
  for (const std::string& l : mLayout.explanation) {
    dlgdraw::text(dc, kMargin, top, l);
    top += line;
  }
  if (const qrect box = checkboxrect(); box.right >= box.left) {
    theme::button check;
    check.kind = theme::kCheck;
    check.value = *mInfo.ticked ? 1 : 0;
    theme::drawButton(dc, qrect{box.top, box.left, box.bottom, box.left + theme::kCheckSize - 1}, check);
    dlgdraw::text(dc, box.left + theme::kCheckSize + kCheckBoxGap, box.top, mInfo.checkbox);
  }
  const int32_t def = msgsheet::defaultButton(mInfo.style);
  for (int32_t b = 1; b <= mButtons; b++) dlgdraw::button(dc, buttonrect(b), label(b), b == def, b == mFlash);
}

bool sheet::filter(const SDL_Event& e, void* data) {
  auto& self = *static_cast<sheet*>(data);
  switch (e.type) {
    case SDL_KEYDOWN: {
      const SDL_Keycode k = e.key.keysym.sym;
      if (k == SDLK_ESCAPE || ((e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) && k == SDLK_PERIOD)) {
        self.flash(msgsheet::cancelButton(self.mInfo.style));
        self.finish(0);
      } else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) {
        self.flash(msgsheet::defaultButton(self.mInfo.style));
        self.finish(msgsheet::defaultButton(self.mInfo.style));
      } else if (k == SDLK_SPACE) {
        self.tick();
      }
      return true;
    }
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
      return true;  // the sheet takes no text
    case SDL_MOUSEBUTTONDOWN:
      // Its own presses choose a button; the loop rings for the others.
      if (e.button.windowID != self.mWindow->window()->id()) return false;
      if (e.button.button != SDL_BUTTON_LEFT) return true;
      if (const int32_t b = self.buttonat(e.button.x, e.button.y)) self.finish(b);
      else if (dlgdraw::inside(self.checkboxrect(), e.button.x, e.button.y)) self.tick();
      return true;
    default:
      return false;
  }
}

int32_t sheet::run(tqwnd& parent) {
  if (mInfo.bell && sBell) sBell();
  tqwnd::sheetModalLoop(&parent, mWindow, filter, this);
  return mResult;
}

// The sheet loops that run, innermost first.
struct sheetloop {
  tqwnd* sheet;
  bool done;
  sheetloop* outer;
};
sheetloop* sLoops = nullptr;
tqwnd* sLoopParent = nullptr;
tqwnd::damenuproc sDamenu = nullptr;

// One event while a sheet loop runs: the sheet's own mouse events reach
// it; a press in another window of the program rings the bell, and its
// other mouse events go nowhere; keys, the windows' own events, posted
// messages and timers take their usual road (posted messages wait while
// events are blocked).
void sheetevent(const SDL_Event& e, tqwnd* theSheet) {
  const auto mine = [theSheet](uint32_t id) { return id == theSheet->window()->id(); };
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (mine(e.button.windowID)) break;
      if (tqwnd::ofOSwindow(OSwindow::fromid(e.button.windowID)) && sBell) sBell();
      return;
    case SDL_MOUSEBUTTONUP:
      if (!mine(e.button.windowID)) return;
      break;
    case SDL_MOUSEMOTION:
      if (!mine(e.motion.windowID)) return;
      break;
    case SDL_MOUSEWHEEL:
      if (!mine(e.wheel.windowID)) return;
      break;
    default:
      break;
  }
  wndevents::dispatch(e);
}

}  // namespace

namespace msgsheet {

qpoint size(const message_sheet_info_struct& info) { return qpoint{layoutof(info).height, kWidth}; }

int32_t buttons(eSheetStyle style) {
  if (style == kSheetOk) return 1;
  return style == kSheetThree || style == kSheetThreeCancelDefault ? 3 : 2;
}

int32_t defaultButton(eSheetStyle style) {
  return style == kSheetCancelDefault || style == kSheetThreeCancelDefault ? 2 : 1;
}

int32_t cancelButton(eSheetStyle style) {
  if (style == kSheetOk) return 0;
  return style == kSheetCancelDefault || style == kSheetThreeCancelDefault ? 1 : 2;
}

void setStandardTexts(const std::string& ok, const std::string& cancel, const std::string& other) {
  sStandard = {ok, cancel, other};
}

void setbell(bellproc proc) { sBell = proc; }

void ring() {
  if (sBell) sBell();
}

}  // namespace msgsheet

int32_t openMessageSheet(tqwnd& parent, const message_sheet_info_struct& info) {
  if (!tqwnd::isValid(&parent)) return kNoButton;
  sheet s(parent, info);
  return s.run(parent);
}

tqwnd* modalSheetParent() { return tqwnd::modalSheetParent(); }

// --- the sheet loop ---

void tqwnd::sheetModalLoop(tqwnd* parent, tqwnd* theSheet, sheetfilter filter, void* data) {
  if (!isValid(parent) || !isValid(theSheet)) return;
  const uchar damenu = sDamenu ? sDamenu(1) : 0;
  WNDblockEvents(true);
  parent->modalSheet = theSheet;
  tqwnd* const outerParent = sLoopParent;
  sLoopParent = parent;
  sheetloop loop{theSheet, false, sLoops};
  sLoops = &loop;
  // An interrupt from the terminal (Ctrl-C, SIGTERM) ends the loop with
  // nothing chosen, as Escape does, so that the run can end.
  const auto going = [&loop, theSheet] { return !loop.done && isValid(theSheet) && !interrupted(); };
  const modaltracking tracking;
  while (going()) {
    SDL_Event e;
    bool got = SDL_WaitEventTimeout(&e, kWaitMs) != 0;
    // Without a display nothing else can end the wait.
    if (!got && !OSdisplay()) break;
    while (got && going()) {
      if (!filter || !filter(e, data)) sheetevent(e, theSheet);
      got = going() && SDL_PollEvent(&e) != 0;
    }
    wndevents::updateWindows();
  }
  sLoops = loop.outer;
  if (isValid(parent) && parent->modalSheet == theSheet) parent->modalSheet = nullptr;
  sLoopParent = outerParent;
  WNDblockEvents(false);
  // What the user did meanwhile is not done again once the sheet has gone.
  SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
  if (sDamenu) sDamenu(damenu);
}

void tqwnd::sheetExitModalLoop(tqwnd* theSheet) {
  for (sheetloop* l = sLoops; l; l = l->outer)
    if (l->sheet == theSheet) l->done = true;
}

tqwnd* tqwnd::modalSheetParent() { return sLoopParent; }

tqwnd::damenuproc tqwnd::setDamenuProc(damenuproc proc) {
  const damenuproc old = sDamenu;
  sDamenu = proc;
  return old;
}
