#pragma once
// A window with a menu to pop up over it: the fixture of the pop-up menu's
// tests, offscreen and on a display. The menu kMenu has four lines (ids
// 10-40) and a separator, its texts read from the fixture's table.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "menus/qmenu.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/wndevents.h"

namespace menutest {

// The root window's procedure: the default one.
struct plain : WNDprocClass {
  uint32_t WndProc(HWNDstruct* h, unsigned msg, unsigned long w, unsigned long l, unsigned long) override {
    return static_cast<uint32_t>(DefWindowProc(h, msg, w, l));
  }
};

class popupfx : public ::testing::Test {
 protected:
  static constexpr qpoint kAt{20, 30};  // v, h in the root window
  void SetUp() override {
    WND_init();
    mhanreset();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    qmenu::setresourcereader([this](int32_t n, strxxx& s) {
      auto it = texts.find(n);
      s.set(it == texts.end() ? "" : it->second.c_str(), kCsetNative);
    });
    os = std::make_unique<OSwindow>(qrect{100, 100, 299, 399}, 0);
    qrect r{0, 0, 199, 299};
    WNDborderStruct none;
    root = doCreateWindow(nullptr, os.get(), kWSvisible, 0, &proc, &r, &none);
    ASSERT_NE(root, nullptr);
    WNDshowTopLevel(os.get(), true);
    ASSERT_TRUE(menu.open(kMenu, kMenu));
  }
  void TearDown() override {
    menu.close(0, 0);
    if (WNDisValid(root)) WNDdestroyWindow(root);
    os.reset();
    qmenu::setresourcereader(nullptr);
    mhanreset();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  static constexpr int32_t kMenu = 19990;
  std::map<int32_t, std::string> texts{{kMenu, "menu"},          {kMenu + 1, "first 10"}, {kMenu + 2, "-"},
                                       {kMenu + 3, "second 20"}, {kMenu + 4, "third 30"}, {kMenu + 5, "fourth 40"}};
  plain proc;
  std::unique_ptr<OSwindow> os;
  HWNDstruct* root = nullptr;
  qmenu menu;
};

}  // namespace menutest
