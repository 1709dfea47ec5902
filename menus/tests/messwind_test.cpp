// Message boxes (offscreen driver, keys pushed before the message waits):
// Return answers the default button and Escape the kind's Escape button,
// with or without a window to stand on; nothing left to end the wait
// answers no.

#include "menus/messwind.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "core/text/strxxx.h"
#include "menus/qmenu.h"
#include "menus/tests/sdlevents.h"
#include "platform/hwnd.h"
#include "platform/msgsheet.h"
#include "platform/tqwnd.h"

namespace {

using menutest::key;
using menutest::push;

class MessageBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    WND_init();
    mhanreset();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    mhanreset();
  }
  bool ask(int16_t kind, SDL_Keycode k, uchar withcancel, tqwnd* parent) {
    push(key(k));
    const str255 title("Orders", kCsetNative), text("Delete the order?//It cannot be undone.", kCsetNative);
    const bool yes = messwind(kind, title, 0, &text, 0, 0, withcancel, parent);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    return yes;
  }
};

TEST_F(MessageBoxes, ReturnAndEscapeAnswerByKind) {
  tqwnd window(nullptr, qrect{100, 100, 399, 599}, 0, 0);
  struct asked {
    int16_t kind;
    SDL_Keycode key;
    uchar withcancel;
    bool answer;
  };
  const std::vector<asked> cases = {
      {kMessOk, SDLK_RETURN, 0, true},     {kMessOk, SDLK_ESCAPE, 0, false},
      {kMessYesNo, SDLK_RETURN, 0, true},  {kMessYesNo, SDLK_ESCAPE, 0, false},
      {kMessNoYes, SDLK_RETURN, 0, false}, {kMessNoYes, SDLK_ESCAPE, 0, false},
      {kMessYesNo, SDLK_KP_ENTER, 1, true}, {kMessOk, SDLK_RETURN, 1, true},
  };
  for (tqwnd* parent : {&window, static_cast<tqwnd*>(nullptr)})
    for (const asked& c : cases) {
      EXPECT_EQ(ask(c.kind, c.key, c.withcancel, parent), c.answer)
          << "kind " << c.kind << " key " << c.key << (parent ? " on a window" : " alone");
      EXPECT_FALSE(messcancelled());
    }
  // The dialogs went with their answers.
  EXPECT_EQ(tqwnd::modalSheetParent(), nullptr);
}

// A question with the box that stops it: the box starts clear, the
// space bar ticks it, and the answer and the box come back apart.
TEST_F(MessageBoxes, AQuestionWithItsBoxAnswersBoth) {
  const str255 text("Go on?", kCsetNative);
  bool ticked = true;
  push(key(SDLK_ESCAPE));
  EXPECT_FALSE(messwindbox(kMessYesNo, text, 0, 15024, ticked));
  EXPECT_FALSE(ticked) << "it starts clear";
  push(key(SDLK_SPACE));
  push(key(SDLK_RETURN));
  EXPECT_TRUE(messwindbox(kMessYesNo, text, 0, 15024, ticked));
  EXPECT_TRUE(ticked);
  push(key(SDLK_SPACE));
  push(key(SDLK_ESCAPE));
  EXPECT_FALSE(messwindbox(kMessYesNo, text, 0, 15024, ticked));
  EXPECT_TRUE(ticked) << "ticked and left with no";
  EXPECT_EQ(tqwnd::modalSheetParent(), nullptr);
}

TEST_F(MessageBoxes, NothingToEndTheWaitAnswersNo) {
  const str255 title, text("Go on?", kCsetNative);
  EXPECT_FALSE(messwind(kMessYesNo, title, 0, &text, 0, 0, 0, nullptr));
}

// While a message shows, nobody holds the mouse or the keys and its kind
// is the one on show; afterwards the windows that held them hold them
// again and no message is on show.
struct duringbox {
  HWNDstruct* mouse = nullptr;
  HWNDstruct* keys = nullptr;
  int16_t showing = -2;
};
duringbox gDuring;

TEST_F(MessageBoxes, TheCapturesWaitForTheAnswer) {
  tqwnd window(nullptr, qrect{100, 100, 399, 599}, 0, 0);
  // A window of the framework that held both.
  class plainproc : public WNDprocClass {
   public:
    uint32_t WndProc(HWNDstruct* h, unsigned msg, unsigned long w, unsigned long l, unsigned long) override {
      return static_cast<uint32_t>(DefWindowProc(h, msg, w, l));
    }
  } proc;
  qrect client{0, 0, 299, 499};
  HWNDstruct* const root = doCreateWindow(nullptr, window.window(), kWSvisible, 0, &proc, &client, nullptr);
  ASSERT_NE(root, nullptr);
  WNDsetCapture(root, kCaptureMouse | kCaptureKey);
  // The bell sounds as the box starts to wait.
  msgsheet::setbell([] {
    gDuring.mouse = WNDgetCapture(kCaptureMouse);
    gDuring.keys = WNDgetCapture(kCaptureKey);
    gDuring.showing = messshowing();
  });
  push(key(SDLK_RETURN));
  const str255 title, text("Saved", kCsetNative);
  EXPECT_TRUE(messwind(kMessYesNo, title, 0, &text, 0, 1, 0, &window));
  msgsheet::setbell(nullptr);
  EXPECT_EQ(gDuring.mouse, nullptr);
  EXPECT_EQ(gDuring.keys, nullptr);
  EXPECT_EQ(gDuring.showing, kMessYesNo);
  EXPECT_EQ(messshowing(), -1);
  EXPECT_EQ(WNDgetCapture(kCaptureMouse), root);
  EXPECT_EQ(WNDgetCapture(kCaptureKey), root);
  WNDreleaseCapture(kCaptureMouse | kCaptureKey);
  WNDdestroyWindow(root);
}

}  // namespace
