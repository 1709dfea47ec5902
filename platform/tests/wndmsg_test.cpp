// Messages: posting through SDL's queue and delivering, socket
// notifications, keys with their preview, mouse events with pairing,
// borders, capture and clipping, and SDL events injected as a display
// would send them.

#include <thread>

#include "platform/keyboard.h"
#include "platform/tests/wndfx.h"
#include "platform/wndborder.h"

namespace {

using namespace wndfx;

class Messages : public WindowTest {
 protected:
  // A global point of a window's client coordinates.
  qpoint at(HWNDstruct* h, int32_t v, int32_t hz) {
    qpoint p{v, hz};
    WNDmapWindowPoint(h, kHWNDscreen, &p);
    return p;
  }
  void mouse(unsigned msg, qpoint g) {
    WNDsetMouseState(g, msg == kWMlButtonDown, false);
    WNDdoMouseMessage(root, g, msg);
  }
  // A move of the mouse to a point of the window, as the display sends it.
  void pushmotion(int32_t x, int32_t y) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = os->id();
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
  }
  int32_t queued() {
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, wndevents::postEventType(), wndevents::postEventType());
  }
};

std::vector<unsigned> gSocket;
unsigned long socketProc(unsigned msg, unsigned long, unsigned long) {
  gSocket.push_back(msg);
  return 0x1FF;  // the low byte comes back
}

// Any thread may post (a plug-in's thread to its window): the messages
// come in order on the main thread.
TEST_F(Messages, PostedMessagesTravelThroughTheEventQueueToLiveWindowsOnly) {
  recorder& a = proc();
  recorder& b = proc();
  HWNDstruct* keep = child(root, a, rect(0, 0, 9, 9));
  HWNDstruct* gone = child(root, b, rect(20, 0, 29, 9));
  a.clear();
  b.clear();
  std::thread poster([&] {
    EXPECT_EQ(WNDpostMessage(keep, 0x7100, 5, 6), 1);
    EXPECT_EQ(WNDpostMessage(gone, 0x7100, 7, 8), 1);
    EXPECT_EQ(WNDpostMessage(keep, 0x7100, 9, 10), 1);
  });
  poster.join();
  EXPECT_EQ(queued(), 3);
  EXPECT_EQ(a.count(0x7100), 0);  // not before the loop delivers it
  WNDdestroyWindow(gone);
  b.clear();
  wndevents::dispatchEvents(0);
  std::vector<std::pair<unsigned long, unsigned long>> got;
  for (const message& m : a.log)
    if (m.msg == 0x7100) got.emplace_back(m.wParam, m.lParam);
  EXPECT_EQ(got, (std::vector<std::pair<unsigned long, unsigned long>>{{5, 6}, {9, 10}}));
  EXPECT_EQ(b.count(0x7100), 0);
  // A window that is not there when posted gets nothing either, and the
  // post still succeeds.
  EXPECT_EQ(WNDpostMessage(reinterpret_cast<HWNDstruct*>(0x2000), 0x7100, 0, 0), 1);
  wndevents::dispatchEvents(0);
}

// The main thread remembers the window it posted to last: a window that
// has gone since, and one made in its place, are never taken for it.
TEST_F(Messages, AWindowPostedToOnTheMainThreadIsForgottenWhenItGoes) {
  recorder& a = proc();
  recorder& b = proc();
  HWNDstruct* first = child(root, a, rect(0, 0, 9, 9));
  EXPECT_EQ(WNDpostMessage(first, 0x7100, 1, 0), 1);
  const uint32_t serial = WNDserialOf(first);
  EXPECT_EQ(WNDfromSerial(serial), first);
  WNDdestroyWindow(first);
  EXPECT_EQ(WNDserialOf(first), kNoSerial);
  EXPECT_EQ(WNDfromSerial(serial), nullptr);
  EXPECT_FALSE(WNDisValid(first));
  EXPECT_EQ(WNDpostMessage(first, 0x7100, 2, 0), 1);
  HWNDstruct* second = child(root, b, rect(0, 0, 9, 9));
  EXPECT_NE(WNDserialOf(second), serial);
  EXPECT_EQ(WNDpostMessage(second, 0x7100, 3, 0), 1);
  wndevents::dispatchEvents(0);
  EXPECT_EQ(a.count(0x7100), 0);
  ASSERT_EQ(b.count(0x7100), 1);
  for (const message& m : b.log) {
    if (m.msg == 0x7100) {
      EXPECT_EQ(m.wParam, 3u);
    }
  }
}

TEST_F(Messages, NullWindowPostsReachTheSocketLayerOnlyInItsRange) {
  const WNDsocketProc old = WNDsetSocketProc(socketProc);
  gSocket.clear();
  for (unsigned msg : {1023u, 1024u, 25609u, 25610u, 0u}) WNDpostMessage(nullptr, msg, 1, 2);
  wndevents::dispatchEvents(0);
  EXPECT_EQ(gSocket, (std::vector<unsigned>{1024u, 25609u}));
  EXPECT_EQ(WNDdoPostMessage(nullptr, 1024, 0, 0), 0xFF);
  WNDsetSocketProc(old);
}

TEST_F(Messages, WhileBlockedOnlySocketNotificationsAreDelivered) {
  recorder& a = proc();
  HWNDstruct* w = child(root, a, rect(0, 0, 9, 9));
  const WNDsocketProc old = WNDsetSocketProc(socketProc);
  gSocket.clear();
  WNDblockEvents(true);
  WNDpostMessage(w, 0x7101, 0, 0);
  WNDpostMessage(nullptr, 2000, 0, 0);
  wndevents::dispatchEvents(0);
  EXPECT_EQ(gSocket, (std::vector<unsigned>{2000u}));
  EXPECT_EQ(a.count(0x7101), 0);
  EXPECT_EQ(wndevents::deferredPosts(), 1);
  WNDblockEvents(false);
  wndevents::dispatchEvents(0);
  EXPECT_EQ(a.count(0x7101), 1);
  WNDsetSocketProc(old);
}

TEST_F(Messages, KeysGoToTheKeyCaptureAfterTheirPreview) {
  int key = 42;
  EXPECT_EQ(WNDdoKeyMessage(&key, kWMkeyDown), 0);  // no key capture window
  recorder& outer = proc();
  recorder& inner = proc();
  HWNDstruct* parent = child(root, outer, rect(0, 0, 49, 49), kWSfield, kWSEkeyPreview);
  HWNDstruct* field = child(parent, inner, rect(5, 5, 20, 20));
  WNDsetCapture(field, kCaptureKey);
  // The field takes it (answers 0): consumed.
  inner.answers[kWMkeyDown] = 0;
  EXPECT_EQ(WNDdoKeyMessage(&key, kWMkeyDown), 1);
  ASSERT_EQ(outer.count(kWMkeyPreviewDown), 1);
  EXPECT_EQ(outer.log.back().lParam, reinterpret_cast<unsigned long>(&key));
  EXPECT_EQ(inner.count(kWMkeyDown), 1);
  // Not taken: 0.
  inner.answers[kWMkeyUp] = 1;
  EXPECT_EQ(WNDdoKeyMessage(&key, kWMkeyUp), 0);
  EXPECT_EQ(outer.count(kWMkeyPreviewOther), 1);
  // A preview answering 0 stops the key before the field sees it.
  outer.answers[kWMkeyPreviewDown] = 0;
  inner.clear();
  EXPECT_EQ(WNDdoKeyMessage(&key, kWMkeyDown), 1);
  EXPECT_EQ(inner.count(kWMkeyDown), 0);
  // Typed text previews with 0x700F.
  outer.answers[kWMmultiKeyPreview] = 1;
  inner.answers[kWMmultiKey] = 0;
  EXPECT_EQ(WNDdoMultiKeyMessage(&key, kWMmultiKey), 1);
  EXPECT_EQ(outer.count(kWMmultiKeyPreview), 1);
  // A key capture window without a procedure takes every key.
  WNDsetProcInst(field, nullptr);
  EXPECT_EQ(WNDdoKeyMessage(&key, kWMkeyDown), 1);
  WNDsetProcInst(field, &inner);
  // The destroy message's default handling releases the capture.
  DefWindowProc(field, kWMdestroy, 0, 0);
  EXPECT_EQ(WNDgetCapture(kCaptureKey), nullptr);
}

TEST_F(Messages, AButtonUpOverAnotherWindowIsDropped) {
  recorder& a = proc();
  recorder& b = proc();
  HWNDstruct* left = child(root, a, rect(10, 10, 29, 29));
  HWNDstruct* right = child(root, b, rect(10, 40, 29, 59));
  a.clear();
  b.clear();
  mouse(kWMlButtonDown, at(left, 5, 5));
  mouse(kWMlButtonUp, at(right, 5, 5));
  EXPECT_EQ(a.count(kWMlButtonDown), 1);
  EXPECT_EQ(a.count(kWMlButtonUp), 0);
  EXPECT_EQ(b.count(kWMlButtonUp), 0);
  // Down and up over the same window: both, the up after its cursor check.
  mouse(kWMlButtonDown, at(right, 3, 4));
  mouse(kWMlButtonUp, at(right, 3, 4));
  ASSERT_EQ(b.count(kWMlButtonUp), 1);
  EXPECT_EQ(WNDunpackPoint(b.log.back().lParam).v, 3);
  EXPECT_EQ(WNDunpackPoint(b.log.back().lParam).h, 4);
  EXPECT_EQ(b.count(kWMsetCursor), 1);
}

TEST_F(Messages, AClickOnABorderIsANonClientClick) {
  recorder& a = proc();
  WNDborderStruct frame(2);
  HWNDstruct* w = child(root, a, rect(20, 20, 59, 79), kWSfield, 0, &frame);
  a.clear();
  qpoint g{100 + 20, 50 + 20};  // the window's top-left pixel: its border
  mouse(kWMlButtonDown, g);
  ASSERT_EQ(a.count(kWMncLButtonDown), 1);
  EXPECT_EQ(a.log.back().wParam, kHTborder);
  const qpoint d = WNDunpackPoint(a.log.back().lParam);
  qpoint expect = g;
  WNDmapWindowPoint(kHWNDscreen, kHWNDdesktop, &expect);
  EXPECT_EQ(d.v, expect.v);
  EXPECT_EQ(d.h, expect.h);
  EXPECT_EQ(a.count(kWMlButtonDown), 0);
  (void)w;
}

TEST_F(Messages, TheCaptureGetsMovesOutsideItWithNegativeCoordinates) {
  recorder& a = proc();
  recorder& b = proc();
  HWNDstruct* w = child(root, a, rect(50, 50, 69, 69));
  child(root, b, rect(0, 0, 19, 19));
  WNDsetCapture(w, kCaptureMouse);
  a.clear();
  b.clear();
  mouse(kWMmouseMove, at(root, 5, 5));
  ASSERT_EQ(a.count(kWMmouseMove), 1);
  const qpoint p = WNDunpackPoint(a.log.back().lParam);
  EXPECT_EQ(p.v, 5 - 50);
  EXPECT_EQ(p.h, 5 - 50);
  EXPECT_EQ(b.count(kWMmouseMove), 0);
  EXPECT_TRUE(WNDhasCapture(w, kCaptureMouse));
  WNDreleaseCapture(kCaptureMouse);
  EXPECT_EQ(WNDgetCapture(kCaptureMouse), nullptr);
}

TEST_F(Messages, WithTheCursorClippedTheMouseHeldAtTheEdgeMovesOnce) {
  recorder& a = proc();
  HWNDstruct* w = child(root, a, rect(0, 0, 149, 199));
  a.clear();
  qpoint topleft = at(w, 10, 10);
  WNDmapWindowPoint(kHWNDscreen, kHWNDdesktop, &topleft);
  const qrect clip{topleft.v, topleft.h, topleft.v + 20, topleft.h + 20};
  WNDclipCursor(&clip);
  // The mouse beyond the clip's right, three times.
  for (int i = 0; i < 3; i++) mouse(kWMmouseMove, at(w, 15, 100 + i));
  WNDclipCursor(nullptr);
  ASSERT_EQ(a.count(kWMmouseMove), 1);
  EXPECT_EQ(WNDunpackPoint(a.log.back().lParam).h, 30);  // clamped to the clip's right
  // A new clip reports its first move, even to where the last one ended.
  WNDclipCursor(&clip);
  mouse(kWMmouseMove, at(w, 15, 100));
  WNDclipCursor(nullptr);
  EXPECT_EQ(a.count(kWMmouseMove), 2);
}

TEST_F(Messages, TheRightButtonIsTheButtonWithOption) {
  WNDsetMouseState(qpoint{}, true, false);
  setkeystate(kKeyOption, false);
  EXPECT_TRUE(WNDmouseLeftButtonDown());
  EXPECT_FALSE(WNDmouseRightButtonDown());
  setkeystate(kKeyOption, true);
  EXPECT_TRUE(WNDmouseRightButtonDown());
  setkeystate(kKeyOption, false);
  WNDsetMouseState(qpoint{}, false, false);
}

TEST_F(Messages, SdlMouseEventsPushedAsADisplayWouldSendThem) {
  recorder& a = proc();
  child(root, a, rect(30, 40, 79, 119));
  a.clear();
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = os->id();
  e.button.button = SDL_BUTTON_LEFT;
  e.button.clicks = 1;
  e.button.x = 45;  // window coordinates: 5, 5 in the child's client area
  e.button.y = 35;
  SDL_PushEvent(&e);
  e.type = SDL_MOUSEBUTTONUP;
  SDL_PushEvent(&e);
  e.button.clicks = 2;
  e.type = SDL_MOUSEBUTTONDOWN;
  SDL_PushEvent(&e);
  wndevents::dispatchEvents(0);
  EXPECT_EQ(a.count(kWMlButtonDown), 1);
  EXPECT_EQ(a.count(kWMlButtonUp), 1);
  EXPECT_EQ(a.count(kWMlButtonDblClk), 1);
  for (const message& m : a.log)
    if (m.msg == kWMlButtonDown) {
      EXPECT_EQ(WNDunpackPoint(m.lParam).v, 5);
      EXPECT_EQ(WNDunpackPoint(m.lParam).h, 5);
    }
  EXPECT_TRUE(WNDmouseLeftButtonDown());
  e.type = SDL_MOUSEBUTTONUP;
  SDL_PushEvent(&e);
  wndevents::dispatchEvents(0);
  EXPECT_FALSE(WNDmouseLeftButtonDown());
  // The release of the double click's second press reaches the window.
  EXPECT_EQ(a.count(kWMlButtonUp), 2);
}

// The wheel reaches the window under the mouse with its turn (below 0 a
// turn forward: down the page, or to the right) and whether it is the
// vertical one (1) or the sideways one (0), as the fields read it.
TEST_F(Messages, TheWheelTellsItsTurnAndWhetherItIsVertical) {
  recorder& a = proc();
  child(root, a, rect(30, 40, 79, 119));
  pushmotion(45, 35);
  wndevents::dispatchEvents(0);
  a.clear();
  const struct {
    int32_t x, y;
    long turn;
    unsigned long vertical;
  } cases[] = {{0, -1, -1, 1}, {0, 2, 2, 1}, {1, 0, -1, 0}, {-1, 0, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = os->id();
    e.wheel.x = c.x;
    e.wheel.y = c.y;
    SDL_PushEvent(&e);
    wndevents::dispatchEvents(0);
    ASSERT_EQ(a.count(kWMmouseWheel), 1);
    for (const message& m : a.log)
      if (m.msg == kWMmouseWheel) {
        EXPECT_EQ(static_cast<long>(m.wParam), c.turn);
        EXPECT_EQ(m.lParam, c.vertical);
      }
    a.clear();
  }
}

TEST_F(Messages, TypedTextArrivesInThePlatformSet) {
  recorder& a = proc();
  HWNDstruct* w = child(root, a, rect(0, 0, 9, 9));
  WNDsetCapture(w, kCaptureKey);
  std::string got;
  a.hook = [&](HWNDstruct*, unsigned msg, unsigned long, unsigned long l, uint32_t& answer) {
    if (msg != kWMmultiKey) return false;
    const auto* k = reinterpret_cast<const WNDmultiKey*>(l);
    got.assign(reinterpret_cast<const char*>(k->bytes()), static_cast<size_t>(k->count()));
    answer = 0;
    return true;
  };
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_TEXTINPUT;
  std::snprintf(e.text.text, sizeof e.text.text, "%s", "\xc3\xa9t\xc3\xa9");
  SDL_PushEvent(&e);
  wndevents::dispatchEvents(0);
  EXPECT_EQ(got, "\x8Et\x8E");
}

TEST_F(Messages, ActivationTellsTheTreeAndMovesTheCaret) {
  recorder& a = proc();
  HWNDstruct* w = child(root, a, rect(10, 10, 49, 49));
  update();
  WNDcreateCaret(w, 1, 8);
  WNDshowCaret();
  ASSERT_TRUE(WNDcaretShown());
  rootproc.clear();
  WNDdoEnableWind(root, 0, 1);
  ASSERT_EQ(rootproc.count(kWMncActivate), 1);
  EXPECT_EQ(rootproc.last(kWMncActivate)->wParam, 0u);
  EXPECT_FALSE(WNDcaretShown());
  WNDdoEnableWind(root, 1, 1);
  EXPECT_EQ(rootproc.last(kWMncActivate)->wParam, 1u);
  EXPECT_TRUE(WNDcaretShown());
  WNDdestroyCaret();
}

TEST_F(Messages, TrackingTheLeftButtonTellsWhetherADragBegan) {
  WNDsetMouseState(qpoint{110, 60}, false, false);
  EXPECT_FALSE(WNDmouseTrackLeftButton());  // the button is up
  WNDsetMouseState(qpoint{110, 60}, true, false);
  pushmotion(20, 20);
  EXPECT_TRUE(WNDmouseTrackLeftButton());
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_MOUSEBUTTONUP;
  e.button.windowID = os->id();
  e.button.button = SDL_BUTTON_LEFT;
  SDL_PushEvent(&e);
  EXPECT_FALSE(WNDmouseTrackLeftButton());
  EXPECT_FALSE(WNDmouseLeftButtonDown());
}

}  // namespace
