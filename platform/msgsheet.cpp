// Message sheets: the styles' buttons, the sheet window over its parent's
// top edge, its painting, and the modal loop that takes its keys and
// clicks.

#include "platform/msgsheet.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>

#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tqwnd.h"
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

std::array<std::string, 3> sStandard{"OK", "Cancel", "Other"};
msgsheet::bellproc sBell = nullptr;
tqwnd* sModalSheetParent = nullptr;

class sheet {
 public:
  sheet(tqwnd& parent, const message_sheet_info_struct& info);
  ~sheet();
  sheet(const sheet&) = delete;
  sheet& operator=(const sheet&) = delete;
  int32_t run();
  void paint(HDCstruct* dc);

 private:
  class proc;
  std::string label(int32_t button) const;
  qrect buttonrect(int32_t button) const;
  int32_t buttonat(int32_t x, int32_t y) const;
  void handle(const SDL_Event& e);
  void finish(int32_t button) {
    mDone = true;
    mResult = button == 0 ? kNoButton : button - 1;
  }

  const message_sheet_info_struct& mInfo;
  int32_t mButtons;
  tqwnd* mWindow = nullptr;
  proc* mProc = nullptr;
  HWNDstruct* mRoot = nullptr;
  bool mDone = false;
  int32_t mResult = kNoButton;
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
    : mInfo(info), mButtons(msgsheet::buttons(info.style)) {
  WND_init();
  qrect p;
  parent.getwrect(p);
  // Over the parent's top edge, centred on it.
  const int32_t left = (p.left + p.right + 1 - kWidth) / 2;
  const qrect r{p.top, left, p.top + kHeight - 1, left + kWidth - 1};
  mWindow = new tqwnd(nullptr, r, tqwnd::kKindSheet, 0);
  mWindow->setSheetDrawerParent(&parent);
  mProc = new proc(*this);
  qrect client{0, 0, kHeight - 1, kWidth - 1};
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
  const int32_t top = kHeight - kMargin - kButtonHeight;
  int32_t left = kMargin;
  if (button != 3) left = kWidth - kMargin - kButtonWidth - (button - 1) * (kButtonWidth + kButtonGap);
  return qrect{top, left, top + kButtonHeight - 1, left + kButtonWidth - 1};
}

int32_t sheet::buttonat(int32_t x, int32_t y) const {
  for (int32_t b = 1; b <= mButtons; b++)
    if (dlgdraw::inside(buttonrect(b), x, y)) return b;
  return 0;
}

void sheet::paint(HDCstruct* dc) {
  theme::fill(dc, qrect{0, 0, kHeight - 1, kWidth - 1}, dlgdraw::kBackground);
  if (mInfo.message) dlgdraw::text(dc, kMargin, kMessageTop, mInfo.message, kMessageSize, dlgdraw::kText, kBold);
  if (mInfo.explanation) dlgdraw::text(dc, kMargin, kExplanationTop, mInfo.explanation);
  const int32_t def = msgsheet::defaultButton(mInfo.style);
  for (int32_t b = 1; b <= mButtons; b++) dlgdraw::button(dc, buttonrect(b), label(b), b == def);
}

void sheet::handle(const SDL_Event& e) {
  const bool mine = e.type == SDL_MOUSEBUTTONDOWN && e.button.windowID == mWindow->window()->id();
  switch (e.type) {
    case SDL_KEYDOWN: {
      const SDL_Keycode k = e.key.keysym.sym;
      if (k == SDLK_ESCAPE || ((e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) && k == SDLK_PERIOD)) finish(0);
      else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) finish(msgsheet::defaultButton(mInfo.style));
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
      if (!mine) {
        if (sBell) sBell();
        return;
      }
      if (e.button.button == SDL_BUTTON_LEFT)
        if (const int32_t b = buttonat(e.button.x, e.button.y)) finish(b);
      return;
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
      return;  // modal: no input reaches other windows
    default:
      wndevents::dispatch(e);
  }
}

int32_t sheet::run() {
  if (mInfo.bell && sBell) sBell();
  while (!mDone) {
    SDL_Event e;
    bool got = SDL_WaitEventTimeout(&e, kWaitMs) != 0;
    // Without a display nothing else can end the wait.
    if (!got && !OSdisplay()) break;
    while (got && !mDone) {
      handle(e);
      got = SDL_PollEvent(&e) != 0;
    }
    wndevents::updateWindows();
  }
  return mResult;
}

}  // namespace

namespace msgsheet {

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

}  // namespace msgsheet

int32_t openMessageSheet(tqwnd& parent, const message_sheet_info_struct& info) {
  if (!tqwnd::isValid(&parent)) return kNoButton;
  // Posted messages wait while the sheet runs; loops nest.
  tqwnd* const outer = sModalSheetParent;
  sModalSheetParent = &parent;
  WNDblockEvents(true);
  int32_t result = kNoButton;
  {
    sheet s(parent, info);
    result = s.run();
  }
  WNDblockEvents(false);
  sModalSheetParent = outer;
  return result;
}

tqwnd* modalSheetParent() { return sModalSheetParent; }
