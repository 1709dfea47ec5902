#pragma once
// What the icon editor's tests share: the window layer, the editor window
// on a new icon file in a temporary folder, questions answered yes, and
// mouse presses, drags and keys sent to its panes as SDL events at points
// of their client areas, as a display sends them.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/bmpmanager.h"
#include "core/iface/appsvc.h"
#include "core/text/csetclass.h"
#include "core/util/keys.h"
#include "data/dmanager.h"
#include "data/dmclient.h"
#include "fields/tqfld.h"
#include "ide/iconedit.h"
#include "ide/iconeditpanes.h"
#include "platform/hwnd.h"
#include "platform/keyboard.h"
#include "platform/oswindow.h"
#include "platform/tests/tempdir.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"

namespace iconedittest {

// Every question is answered as told (yes unless a test says), and the
// questions and messages are kept by number.
class yesservice : public appservice {
 public:
  bool noyes(int32_t message, uchar) override {
    asked.push_back(message);
    return message == refuse ? false : yes;
  }
  bool noyestext(int32_t message, const strxxx&, uchar icon) override { return noyes(message, icon); }
  void oktext(int32_t message, const strxxx&) override { shown.push_back(message); }
  void helpstring(const strxxx& text) override { helped.emplace_back(text.view()); }
  std::vector<int32_t> asked, shown;
  std::vector<std::string> helped;  // the texts given the help bar
  bool yes = true;
  int32_t refuse = 0;  // the one question answered no
};

class editorfx : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(csetclass::initialise(), 0); }
  void SetUp() override {
    // The editor runs a data manager of its own: the picture manager the
    // tests start, and the data manager it opened the program's icon file
    // through, go first.
    delete gBMPmanager;
    gBMPmanager = nullptr;
    if (gman) dmDisconnect(&dmclient);
    if (gman || dmclient.manager()) GTEST_SKIP() << "a data manager is running already";
    started = true;
    WND_init();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    before = setappservice(&answers);
    folder = maketempdir("iconedit");
    ASSERT_FALSE(folder.empty());
    editor = new tqfZemraPicEditor();
    os = editor->getwnd()->window();
    ASSERT_NE(os, nullptr);
    WNDshowTopLevel(os, true);
    os->setactive(true);
    ASSERT_EQ(editor->newIconFile(path("ICONS.DF1")), 0);
    settle();
  }
  void TearDown() override {
    if (!started) return;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    WNDsetMouseState(qpoint{}, false, false);
    // Windows a test closed are deleted, as the event loop deletes them.
    tqwnd::checkwclosed();
    delete editor;
    editor = nullptr;
    setappservice(before);
    if (gman) dmDisconnect(&dmclient);
    if (!folder.empty()) (void)!std::system(("rm -rf '" + folder + "'").c_str());
  }
  std::string path(const char* name) const { return folder + "/" + name; }

  // Until nothing waits to be painted.
  void settle() {
    for (int i = 0; i < 20; i++) {
      wndevents::dispatchEvents(0);
      wndevents::updateWindows();
      if (!os->updatepending()) break;
    }
  }
  // A point of a field's client area in the window.
  qpoint at(tqfld* f, int32_t x, int32_t y) const {
    qpoint p{static_cast<int16_t>(y), static_cast<int16_t>(x)};
    WNDmapWindowPoint(f->hwnd(), editor->hwnd(), &p);
    return p;
  }
  void send(SDL_Event& e) {
    SDL_PushEvent(&e);
    wndevents::dispatchEvents(0);
    wndevents::updateWindows();
  }
  void button(uint32_t type, const qpoint& p, uint8_t clicks = 1) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.button.windowID = os->id();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.clicks = clicks;
    e.button.x = p.h;
    e.button.y = p.v;
    send(e);
  }
  void motion(const qpoint& p, bool down) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = os->id();
    e.motion.state = down ? SDL_BUTTON_LMASK : 0;
    e.motion.x = p.h;
    e.motion.y = p.v;
    send(e);
  }
  // A press at the first point, moves through the others, a release at the
  // last; with control held throughout.
  void drag(tqfld* f, const std::vector<std::pair<int32_t, int32_t>>& points, bool control = false) {
    setkeystate(kKeyControl, control);
    const qpoint first = at(f, points.front().first, points.front().second);
    motion(first, false);
    button(SDL_MOUSEBUTTONDOWN, first);
    for (const auto& [x, y] : points) motion(at(f, x, y), true);
    button(SDL_MOUSEBUTTONUP, at(f, points.back().first, points.back().second));
    setkeystate(kKeyControl, false);
    settle();
  }
  void click(tqfld* f, int32_t x, int32_t y, bool control = false) { drag(f, {{x, y}}, control); }
  // The centre of image pixel (h, v) of the drawing pane.
  std::pair<int32_t, int32_t> pixel(int32_t h, int32_t v) const {
    const tqfPicView* view = editor->view();
    const int32_t inset = view->mode() == kViewMedium ? 8 : 0;
    return {inset + h * view->zoom() + view->zoom() / 2, inset + v * view->zoom() + view->zoom() / 2};
  }
  // A toolbar button pressed.
  void tool(int32_t command) {
    tqfPicTools* bar = editor->tools();
    const qrect r = bar->buttonrect(command);
    click(bar, r.left + 5, r.top + 5);
  }
  // A palette index chosen in the colour picker.
  void colour(int32_t index) {
    click(editor->picker(), 2 + (index % tqfColorPicker::kColumns) * tqfColorPicker::kCell + 5,
          tqfColorPicker::kSwatch + (index / tqfColorPicker::kColumns) * tqfColorPicker::kCell + 5);
  }
  void typed(char c) {
    qkey k;
    k.character = static_cast<uchar>(c);
    WNDdoKeyMessage(&k, kWMkeyDown);
    WNDdoKeyMessage(&k, kWMkeyUp);
    settle();
  }
  // The colour of a pixel of the page bitmap.
  uint32_t pagepixel(int32_t x, int32_t y) const { return GDIpixelColour(*editor->pagepane()->bitmap(), x, y); }

  yesservice answers;
  appservice* before = nullptr;
  bool started = false;
  std::string folder;
  tqfZemraPicEditor* editor = nullptr;
  OSwindow* os = nullptr;
};

}  // namespace iconedittest
