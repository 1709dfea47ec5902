#pragma once
// The fixture of the development environment's browser tests: the program
// in development mode, a library "shop" opened as users open them, the
// questions answered yes (or no), field events run at once; the browsers,
// the inspector, the store and the trees closed afterwards.

#include <SDL2/SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "app/prefs.h"
#include "app/qbase.h"
#include "app/tests/rootfixture.h"
#include "engine/stacks.h"
#include "core/util/keys.h"
#include "fields/tqfld.h"
#include "ide/classbrowser.h"
#include "ide/compstore.h"
#include "ide/idetrees.h"
#include "ide/propinsp.h"
#include "library/appfile.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"

namespace browsertest {

// The first of a window's fields of class F (null: none).
template <class F>
F* firstfieldof(tqfld* window) {
  for (tqfld* f = window ? window->firstchild() : nullptr; f != nullptr; f = f->nextsibling())
    if (auto* found = dynamic_cast<F*>(f)) return found;
  return nullptr;
}

class ClassBrowser : public roottest::rootfx {
 protected:
  void SetUp() override {
    // The development environment's browser: the program in development
    // mode.
    wasRuntime = rtflag0;
    rtflag0 = 0;
    rootfx::SetUp();
    stacksStart();
    WND_init();
    // The host's methods may call the development environment's operations.
    host->setidelibrary(1);
    const std::string listed = newlib("shop.lbs");
    run("make r refer to $root.$libs.$add('" + listed + "',0,'','',code)");
    lib = app->findapp(str255("shop", kCsetNative));
    ASSERT_NE(lib, nullptr);
    setnoyesanswer([](int32_t) { return sYes; });
    wasAtOnce = tqfld::smSendEventsAtOnce;
    tqfld::smSendEventsAtOnce = 1;
  }
  void TearDown() override {
    setnoyesanswer(nullptr);
    tqfld::smSendEventsAtOnce = wasAtOnce;
    delete gPropInspector;
    while (tqfClassBrowser::smBrowserList) delete tqfClassBrowser::smBrowserList;
    for (const int32_t kind : {tqfComponentStore::kKind, tqfInheritanceTree::kKind, tqfNotationInspector::kKind})
      while (tqwnd* w = tqwnd::findWindowOfgnum(kind)) delete w->wfld;
    rootfx::TearDown();
    rtflag0 = wasRuntime;
  }
  // Runs what the stacks hold (a command a browser pushed).
  static void runstacks() {
    for (int i = 0; i < 20; ++i) eventpass();
  }
  // The top rows of a window's picture (the caller destroys it).
  static cairo_surface_t* toprows(cairo_surface_t* all, int32_t width, int32_t height) {
    cairo_surface_t* top = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(top);
    cairo_set_source_surface(cr, all, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return top;
  }
  // The second library stock and a browser at its classes, with a code
  // class in the shop library's browser (from).
  struct twolibraries {
    tqappfile* stock = nullptr;
    tqfClassBrowser* from = nullptr;
    tqfClassBrowser* to = nullptr;
  };
  twolibraries stockandshop() {
    twolibraries t;
    t.stock = openlibrary("stock");
    if (t.stock == nullptr) return t;
    t.from = classlist();
    t.from->createNewClass(kFmtCode);
    t.from->endname(false);
    t.to = new tqfClassBrowser(t.stock);
    return t;
  }
  // A second library opened as users open them.
  tqappfile* openlibrary(const std::string& name) {
    run("make r refer to $root.$libs.$add('" + newlib(name + ".lbs") + "',0,'','',code)");
    return app->findapp(str255(name.c_str(), kCsetNative));
  }
  // Closes a library as the shell does; true when it is gone.
  bool closelibrary(tqappfile* library) {
    if (app->closeapp(library, 0) != 1) return false;
    app->sweepclosed(1);
    return !tqappfile::isvalid(library);
  }
  // A new class of a library: its number, 0 when it could not be made.
  static int32_t addclass(tqappfile* library, const char* name, fmtty type) {
    int32_t cls = 0;
    EXPECT_EQ(classdir(dynamic_cast<tqappfileStd*>(library)).insert(str255(name, kCsetNative), type, cls), 0) << name;
    return cls;
  }
  // The IDE browser tool: a task class of the host installing itself as
  // the tool, its class variable log taking "method name;" of each of the
  // class methods named (their parameter c the class item). Its class.
  int32_t browsertool(std::initializer_list<const char*> classmethods) {
    host->setidelibrary(1);
    int32_t tool = 0;
    EXPECT_EQ(classdir(host.get()).insert(str255("Tool", kCsetNative), kFmtTask, tool), 0);
    addvar(host.get(), tool, 121, "log", kCharacter);
    storetext(host.get(), tool, 0, 0, "$construct", "Do $root.$modes.$installtool(kIdeBrowser)");
    short line = 1;
    for (const char* m : classmethods)
      storetext(host.get(), tool, 0, line++, m, std::string("set log to concat(log,'") + m + " ',c.$name,';')",
                {{"c", kItemref}}, 1);
    return tool;
  }
  // The version-control tool: a task class Vcs of the host whose
  // construction installs it as tool 0. Its class (0: not made).
  int32_t vcstool() {
    int32_t vcs = 0;
    if (classdir(host.get()).insert(str255("Vcs", kCsetNative), kFmtTask, vcs) != 0) return 0;
    storetext(host.get(), vcs, 0, 0, "$construct", "Do $root.$modes.$installtool(kIdeTool0)");
    return vcs;
  }
  // A browser at the class list of the shop library.
  tqfClassBrowser* classlist() {
    auto* b = new tqfClassBrowser(lib);
    EXPECT_EQ(b->level(), 1);
    return b;
  }
  static std::vector<std::string> names(tqfClassBrowser* b) {
    std::vector<std::string> out;
    for (const cbrclass& c : b->getCurrentLib()->visible()) out.emplace_back(c.name.view());
    return out;
  }
  static std::string status(tqfClassBrowser* b) { return b->status()->text(); }
  // A mouse event of the window layer at a point of an SDL window (the
  // buttons of state held through a move), dispatched with what it runs.
  static void mouseat(uint32_t window, uint32_t type, int32_t x, int32_t y, uint32_t state = 0, uint8_t clicks = 1) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = window;
      e.motion.x = x;
      e.motion.y = y;
      e.motion.state = state;
    } else {
      e.button.windowID = window;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.clicks = clicks;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
    wndevents::dispatchEvents(0);
    for (int i = 0; i < 10 && stacksbusy(); ++i) eventpass();
  }
  // A press at one point, a move past the drag's few pixels and on to
  // another point, and the let-go there.
  static void dragfrom(uint32_t window, int32_t x, int32_t y, int32_t tox, int32_t toy) {
    mouseat(window, SDL_MOUSEMOTION, x, y);
    mouseat(window, SDL_MOUSEBUTTONDOWN, x, y);
    mouseat(window, SDL_MOUSEMOTION, x + 30, y + 20, SDL_BUTTON_LMASK);
    mouseat(window, SDL_MOUSEMOTION, tox, toy, SDL_BUTTON_LMASK);
    mouseat(window, SDL_MOUSEBUTTONUP, tox, toy);
  }
  // A key pressed and let go at the focus field.
  static void press(qkey k) {
    WNDdoKeyMessage(&k, kWMkeyDown);
    WNDdoKeyMessage(&k, kWMkeyUp);
    wndevents::updateWindows();
  }
  static void press(vchar vk, uchar control = 0) { press(makekey(vk, 0, 0, control)); }
  static void typed(const std::string& text) {
    for (char ch : text) press(makekey(static_cast<uchar>(ch), 0, 0, 0));
  }
  int32_t classnamed(const char* name) {
    int32_t n = 0;
    fmtty t = 0;
    return lib->find(str255(name, kCsetNative), n, t, 1, 1) ? n : 0;
  }
  tqappfile* lib = nullptr;
  uchar wasAtOnce = 0;
  uchar wasRuntime = 1;
  static inline bool sYes = true;
};

}  // namespace browsertest
