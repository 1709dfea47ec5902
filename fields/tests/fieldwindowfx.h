#pragma once
// The window of fields the field tests work in, on the offscreen window
// layer: the method stacks with the test's event-method service, an OS
// window holding a window field, and SDL mouse and text events sent to
// its points as a display sends them; and a field that looks for its
// design outlines in the window's pixels.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cassert>
#include <cstdint>
#include <initializer_list>
#include <algorithm>
#include <memory>
#include <vector>

#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "engine/edwc.h"
#include "engine/notation/idesvc.h"
#include "engine/stacks.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"
#include "library/appfile.h"
#include "library/applist.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/wndfx.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"
#include "platform/wndresource.h"

namespace fieldtest {

// The fields of a window resource written from a description, made under
// top as its window makes them: the first field made (null: none).
inline tqfld* loadresource(const WNDresourceControl& description, tqfld* top) {
  const std::vector<uint8_t> bytes = WNDwriteResource(description, 0, 0);
  uchar ok = 0;
  WNDresource res(bytes.data(), bytes.size(), ok);
  if (!ok) return nullptr;
  tqfld* before = top->lastchild();
  res.loadFields(top, top->hwnd());
  return before ? before->nextsibling() : top->firstchild();
}

// A window field in enter-data mode 1 (user fields take input).
class enterwindow : public tqwfld {
 public:
  enterwindow() : tqwfld(700) {}
  int32_t getedmode() const override { return mode; }
  int32_t mode = 1;
};

// A window field of class Top that names its library (none at first): the
// library's option decides whether the window's buttons take the focus.
template <class Top>
class librarywindow : public Top {
 public:
  using Top::Top;
  tqappfile* hostlibrary() const override { return library; }
  tqappfile* library = nullptr;
};

// A field of class F numbered number under parent, last of its children,
// with its window at r (parent's window coordinates).
template <class F = tqfld>
F* makefield(tqfld* parent, int32_t number, const qrect& r) {
  FLDcreateStruct c;
  c.parent = parent;
  c.insertafter = parent->lastchild();
  c.fieldnumber = number;
  c.rect = r;
  auto* f = new F(&c);
  EXPECT_TRUE(f->setup(&c));
  return f;
}

// Top is the class of the window field.
template <class Top>
class fieldwindowfx : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(csetclass::initialise(), 0);
    gxmachine().Start();
  }

  // Event methods run on the main method stack, through events; field
  // events are sent at once, and no field is current.
  void startevents(edwcservice* events) {
    madeStacks = mainStack == nullptr;
    stacksStart();
    WND_init();
    // What an earlier test's windows left queued is not this test's.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    previous = setedwcservice(events);
    tqfld::smSendEventsAtOnce = 1;
    tqfld::setCurField(nullptr);
  }
  void stopevents() {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // A press the test left held, or whose release was just flushed, ends
    // with the test: the next one starts with the mouse up.
    WNDsetMouseState(qpoint{}, false, false);
    tqfld::smSendEventsAtOnce = 0;
    setedwcservice(previous);
    mainStack->forceclear();
    gstack->forceclear();
    if (madeStacks) stacksEnd();
  }

  // The test window of width by height, at 50 across and 100 down: a
  // window (resizable with the attribute kOSresizable) holding field as its
  // window field, whose platform window the field fills, shown and active.
  void makewindow(Top* field, int32_t width, int32_t height, uint32_t attributes = 0) {
    const qrect bounds{100, 50, 100 + height - 1, 50 + width - 1};
    top = field;
    wnd = new tqwnd(top, bounds, (attributes & kOSresizable) ? tqwnd::kStyleResizable : 0, 1);
    os = wnd->window();
    top->setWind(wnd);
    wnd->setvisible(1);
    FLDcreateStruct c;
    c.port = os;
    c.style = kWSvisible | kWSclipChildren;
    c.rect = qrect{0, 0, height - 1, width - 1};
    ASSERT_TRUE(top->setup(&c));
    top->setBackgroundFill(0, 0, 0xF0F0F0);
    WNDshowTopLevel(os, true);
    os->setactive(true);
  }
  // The window's library, made and opened on first asking, closed with
  // the window. Top must be a librarywindow.
  tqappfile* windowlibrary() {
    if (library == nullptr) {
      library = std::make_unique<tqappfile>();
      library->setnextapp(gFirstApp());
      gSetFirstApp(library.get());
      top->library = library.get();
    }
    return library.get();
  }
  // From now on the window's buttons take the focus: its library says so.
  void focusablebuttons() {
    constexpr int16_t kFocusableButtons = 2;
    windowlibrary()->setCanfocusbuttons(kFocusableButtons);
  }
  // From now on the window's fields hear the events of these kinds
  // (tqappfile::eventkind): its library turns them on for all its fields.
  void hearevents(std::initializer_list<short> kinds) {
    for (short kind : kinds) windowlibrary()->setneedevents(kind, 1);
  }
  void dropwindow() {
    tqfld::setCurField(nullptr);
    tqfld::setFocusField(nullptr);
    delete top;
    // The window takes its platform window with it.
    delete wnd;
    os = nullptr;
    if (library != nullptr) {
      assert(gFirstApp() == library.get());
      gSetFirstApp(library->getnextapp());
      library.reset();
    }
  }

  // A button event (the left button unless which says) at a point of the
  // window (not yet dispatched).
  void button_(uint32_t type, int32_t x, int32_t y, uint8_t clicks = 1, uint8_t which = SDL_BUTTON_LEFT) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.button.windowID = os->id();
    e.button.button = which;
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
  // The mouse moving to a point with the buttons of state down (not yet
  // dispatched).
  void motion(int32_t x, int32_t y, uint32_t state) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = os->id();
    e.motion.state = state;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
  }
  // Text typed into the window.
  void type(const char* text) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_TEXTINPUT;
    e.text.windowID = os->id();
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    SDL_PushEvent(&e);
    wndevents::dispatchEvents(0);
  }
  // The field becomes current and takes the focus, its window drawn.
  void focus(tqfld* f) {
    tqfld::setCurField(f);
    tqfld::setFocusField(f);
    wndevents::updateWindows();
  }

  bool madeStacks = false;
  edwcservice* previous = nullptr;
  OSwindow* os = nullptr;
  Top* top = nullptr;
  tqwnd* wnd = nullptr;
  std::unique_ptr<tqappfile> library;
};


// A field whose outline, each time it is drawn, is looked for over a
// window of the design: the most pixels of probe (in the OS window) that
// changed from before the drag.
class probedfield : public tqfld {
 public:
  using tqfld::tqfld;
  using tqfld::WndProc;
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override {
    const uint32_t answer = tqfld::WndProc(hwnd, msg, wParam, lParam, extra);
    if (msg == kMsgDesign && wParam == kDesignFeedback && os != nullptr) {
      int changed = 0;
      size_t k = 0;
      for (int32_t v = probe.top; v <= probe.bottom; v++)
        for (int32_t h = probe.left; h <= probe.right; h++) changed += wndfx::pixel(os, h, v) != before[k++];
      most = std::max(most, changed);
    }
    return answer;
  }
  void look(OSwindow* w, const qrect& r) {
    os = w;
    probe = r;
    before.clear();
    for (int32_t v = r.top; v <= r.bottom; v++)
      for (int32_t h = r.left; h <= r.right; h++) before.push_back(wndfx::pixel(w, h, v));
  }
  OSwindow* os = nullptr;
  qrect probe{};
  std::vector<uint32_t> before;
  int most = 0;
};

// The property inspector's redraws of attribute lines (and those forced),
// noted in the IDE's place while it lives.
struct inspectorlog : idetoolservice {
  inspectorlog() : before(setidetoolservice(this)) {}
  ~inspectorlog() override { setidetoolservice(before); }
  inspectorlog(const inspectorlog&) = delete;
  inspectorlog& operator=(const inspectorlog&) = delete;
  void inspectorupdate(short attribute, uchar force) override {
    shown.push_back(attribute);
    if (force) forced.push_back(attribute);
  }
  std::vector<short> shown, forced;
  idetoolservice* const before;
};

}  // namespace fieldtest
