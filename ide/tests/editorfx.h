#pragma once
// What the tests of the class editors share: design available (no class
// is anyone's private one) with a record of the messages shown and the
// questions asked (each answered yes), and a fixture that makes a class of
// the host library and opens its editor through the class-editor command.

#include <functional>
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "app/tests/rootfixture.h"
#include "core/iface/appsvc.h"
#include "core/util/keys.h"
#include "fields/tqfld.h"
#include "ide/tqcfmtref.h"
#include "ide/tqffmtref.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"

namespace editortest {

class designsvc : public appservice {
 public:
  bool isdevelopment() override { return true; }
  void oktext(int32_t message, const strxxx&) override { shown.push_back(message); }
  bool noyes(int32_t message, uchar) override {
    asked.push_back(message);
    if (whileasked) whileasked();
    return true;
  }
  // Run while a question is open (what the user does meanwhile).
  std::function<void()> whileasked;
  std::vector<int32_t> shown;
  std::vector<int32_t> asked;
};

class designfx : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    before = setappservice(&svc);
    host->setcuruser(0);
    WND_init();
  }
  void TearDown() override {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    setappservice(before);
    rootfx::TearDown();
  }
  static str255 s(const char* t) { return str255(t, kCsetNative); }
  // Characters typed into a field's window, and a key pressed there.
  static void typed(tqfld* f, const std::string& text) {
    for (char c : text) {
      qkey k = makekey(static_cast<uchar>(c), 0, 0, 0);
      f->key(f->hwnd(), kWMkeyDown, &k, 1);
    }
  }
  static bool press(tqfld* f, vchar vk, bool shift = false) {
    qkey k = makekey(vk, shift ? 1 : 0, 0, 0);
    return f->key(f->hwnd(), kWMkeyDown, &k, 1);
  }
  designsvc svc;
  appservice* before = nullptr;
};

// The method editors open on a class, and closing them all.
inline int methodeditorsopen(const fmtref& cls) {
  int n = 0;
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
    if (w->gnum == kEditMethods && classofwindow(w).app == cls.app && classofwindow(w).cls == cls.cls) n++;
  return n;
}
inline void closemethodeditors(const fmtref& cls) {
  for (tqfFmtref* at = nullptr; next(at, cls, 0, 1);) {
    at->close();
    at = nullptr;
  }
}

// The editor E (found by E::find) of a new class of the host library.
template <class E>
class editorfx : public designfx {
 protected:
  void TearDown() override {
    delete E::find(ref());
    designfx::TearDown();
  }
  // Makes the class and opens its editor of kind.
  void openeditor(const char* name, fmtty type, int32_t kind) {
    cls = newclass(name, type);
    ASSERT_EQ(tqcFmtref(kind, ref()).run(), 0);
    editor = E::find(ref());
    ASSERT_NE(editor, nullptr);
  }
  fmtref ref() const { return fmtref{host.get(), cls}; }
  int32_t cls = 0;
  E* editor = nullptr;
};

}  // namespace editortest
