#pragma once
// What the method editor's tests share: the application over a library
// kept in a file, classes with variables and methods built from text, the
// method editor opened on a class through the class commands' door, and
// a user whose answers to questions the test chooses.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tests/rootfixture.h"
#include "core/iface/appsvc.h"
#include "core/value/fldval.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "ide/methedit.h"
#include "ide/methpanes.h"
#include "ide/tqcfmtref.h"
#include "library/classdir.h"
#include "library/classeditors.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"

namespace methtest {

// A key as the display sends it, queued for a menu's loop.
inline void pushkey(SDL_Keycode code) {
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = code;
  SDL_PushEvent(&e);
}

// Development mode; the messages shown and the questions asked, answered
// with yes unless the test says.
class user : public appservice {
 public:
  bool isdevelopment() override { return true; }
  void oktext(int32_t message, const strxxx&) override { messages.push_back(message); }
  bool noyes(int32_t message, uchar) override {
    asked.push_back(message);
    return yes;
  }
  bool noyestext(int32_t message, const strxxx&, uchar) override {
    asked.push_back(message);
    return yes;
  }
  // A question with a check box: the box ticked as the test says.
  bool noyesbox(int32_t message, const strxxx&, uchar, int32_t, bool& ticked) override {
    asked.push_back(message);
    ticked = tick;
    return yes;
  }
  std::vector<int32_t> messages, asked;
  bool yes = true, tick = false;
};

class methfx : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    before = setappservice(&answers);
    host->setcuruser(0);
    WND_init();
    // What an earlier test left queued is not this test's.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // Field events run as they come, as the program's event loop runs them.
    tqfld::smSendEventsAtOnce = 1;
  }
  void TearDown() override {
    closeLibraryEditors(nullptr);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    tqfld::smSendEventsAtOnce = 0;
    tqfld::setCurField(nullptr);
    tqfld::setFocusField(nullptr);
    mainStack->forceclear();
    setappservice(before);
    rootfx::TearDown();
  }
  int32_t add(const std::string& name, fmtty type) {
    int32_t n = 0;
    EXPECT_EQ(classdir(host.get()).insert(libtest::nm(name), type, n), 0) << name;
    return n;
  }
  fmtref ref(int32_t cls) const { return fmtref{host.get(), cls}; }
  // The class named super becomes cls's superclass.
  void setsuper(int32_t cls, const std::string& super) {
    fldval v;
    v.setchar(libtest::nm(super), 0);
    EXPECT_EQ(classdir(host.get()).setinfo(cls, 9, v), 0);
  }
  // The middle of variable index's name cell in the variable grid (the
  // grid's rectangles count rows and columns from 0).
  static qpoint rowpoint(tqfVarsGrid* grid, int32_t index) {
    const qrect r = grid->shownCellRect(index + tqfVarsGrid::kHeadingRows - 1, tqfVarsGrid::kColName - 1);
    return qpoint{(r.top + r.bottom) / 2, (r.left + r.right) / 2};
  }
  // A point of another pane in the grid's coordinates.
  static qpoint gridpoint(tqfVarsGrid* grid, tqfld* pane, const qpoint& at) {
    qpoint p = at;
    WNDmapWindowPoint(pane->hwnd(), grid->hwnd(), &p);
    return p;
  }
  // A press in the grid, the mouse moved with the button down and let go
  // (the grid has the mouse while the button is down, so the points are
  // in its coordinates).
  static void drag(tqfVarsGrid* grid, const qpoint& from, const qpoint& to) {
    HWNDstruct* h = grid->hwnd();
    WNDsendMessage(h, kWMlButtonDown, 0, WNDpackPoint(from.v, from.h));
    WNDsendMessage(h, kWMmouseMove, 0, WNDpackPoint((from.v + to.v) / 2, (from.h + to.h) / 2));
    WNDsendMessage(h, kWMmouseMove, 0, WNDpackPoint(to.v, to.h));
    WNDsendMessage(h, kWMlButtonUp, 0, WNDpackPoint(to.v, to.h));
  }
  // The method editor the class commands open on the class (group 0).
  tqfMethodEditor* open(int32_t cls, short method = -1) {
    EXPECT_EQ(classeditors().editmethod(ref(cls), 0, method), 0);
    auto* editor = tqfMethodEditor::ofwindow(tqwnd::topWindow());
    EXPECT_NE(editor, nullptr);
    return editor;
  }
  // Runs method m of the class's own methods on the main stack: its
  // result as text, and the error it ended with.
  std::string runmethod(int32_t cls, short m, int32_t* error = nullptr) {
    auto* s = new tqcSeqn(ref(cls), 0, m);
    mainStack->push(s);
    int32_t code = 0;
    str255 text;
    fldval result;
    mainStack->exec1(s, &result, code, text);
    if (error) *error = code;
    return libtest::textval(result);
  }
  // The names the method list shows.
  static std::vector<std::string> names(tqfMethodEditor& e) {
    std::vector<std::string> out;
    for (short n = 1; n <= e.nodecount(); ++n) out.push_back(e.nodename(n));
    return out;
  }
  static std::vector<std::string> lines(tqfMethodEditor& e) {
    std::vector<std::string> out;
    for (short n = 1; n <= e.linecount(); ++n) out.push_back(e.linetext(n));
    return out;
  }

  user answers;
  appservice* before = nullptr;
};

}  // namespace methtest
