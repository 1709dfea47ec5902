// The window field list on a real X display (the test command runs this
// program under xvfb-run): a click the X server sends on a field's line
// selects that field in the window class editor's design, a click on the
// class's line selects none again, and the list read back from the
// screen shows the fields with their icons, the clicked line marked.
// Without a display the test fails: it is never skipped.

#include <SDL2/SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "app/bmpmanager.h"
#include "app/tests/rootfixture.h"
#include "engine/stacks.h"
#include "fields/tqfld.h"
#include "icons/iconcrb.h"
#include "icons/iconstore.h"
#include "ide/fltree.h"
#include "ide/tests/display/designdisplay.h"
#include "ide/tests/editorfx.h"
#include "ide/tqcfmtref.h"
#include "ide/wfieldlist.h"
#include "ide/wndmod.h"
#include "library/appfile.h"
#include "library/inherit.h"
#include "platform/gdi.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/tests/tempdir.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"

// Last: Xlib defines names (None, Bool, Status) the headers above use.
#include <SDL2/SDL_syswm.h>

#include "platform/tests/display/xreadback.h"

namespace {

using namespace std::chrono_literals;

constexpr int32_t kCmdFieldList = 23;
constexpr int kShotW = 280, kShotH = 160;

class FieldListOnTheDisplay : public roottest::rootfx {
 protected:
  void SetUp() override {
    // The golden pictures are the editors'.
    setenv("ZEMRA_TEST_DATA", ZEMRA_SOURCE_DIR "/ide/tests/data", 1);
    config = maketempdir("fieldlist-display-");
    ASSERT_FALSE(config.empty());
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no DISPLAY: run under xvfb-run (tools/display-test)";
    ASSERT_TRUE(OSdisplay()) << "SDL did not open the display: " << SDL_GetError();
    // The lines' icons come from the program's own icon file, as the
    // program starts its picture manager.
    delete gBMPmanager;
    gBMPmanager = new BMPmanager(gOpenIconFile, gNewLibraryIconStore);
    gBMPinstallPluginTable();
    gBMPmanager->setIconAppFinder([](tqappfile* lib) { return lib ? lib->getIconApp() : nullptr; });
    rootfx::SetUp();
    if (mainStack == nullptr) stacksStart();
    before = setappservice(&svc);
    host->setcuruser(0);
    WND_init();
    GDI_init();
    cls = newclass("Form", kFmtWindow);
    {
      classholder c(fmtref{host.get(), cls});
      ASSERT_NE(c.get(), nullptr);
      gInitialNewForm(*c.get());
    }
    run("Do $clib.$classes.Form.$objs.$add(kEntry,13,27,20,100)");
    run("Do $clib.$classes.Form.$objs.$add(kPushButton,50,40,20,100)");
    run("Do $clib.$classes.Form.$objs.$add(kEntry,90,60,20,100)");
    ASSERT_EQ(tqcFmtref(kEditWindow, fmtref{host.get(), cls}).run(), 0);
    editor = tqfWndMod::find(fmtref{host.get(), cls});
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->localCommand(kCmdFieldList));
    list = tqfWindowFieldList::smWindowFieldList;
    ASSERT_NE(list, nullptr);
    OSwindow* os = list->getwnd()->window();
    ASSERT_NE(os, nullptr);
    WNDshowTopLevel(os, true);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(os->sdl(), &info));
    xwin = info.info.x11.window;
    designdisplay::settle(500ms);
  }
  void TearDown() override {
    delete tqfWindowFieldList::smWindowFieldList;
    delete tqfWndMod::find(fmtref{host.get(), cls});
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    setappservice(before);
    rootfx::TearDown();
    delete gBMPmanager;
    gBMPmanager = nullptr;
    std::error_code ec;
    std::filesystem::remove_all(config, ec);
  }
  // The middle of the tree's shown line (from 1), in the list window's
  // coordinates.
  qpoint lineat(int32_t line) const {
    tqfFlTree* tree = list->tree();
    const qrect r = tree->getLineRect(line);
    qpoint p{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>(r.left + 80)};
    WNDmapWindowPoint(tree->hwnd(), list->hwnd(), &p);
    return p;
  }
  std::string selected() const {
    std::string out;
    for (tqfld* f : editor->selection()) out += std::to_string(f->udnumber());
    return out;
  }

  std::string config;
  editortest::designsvc svc;
  appservice* before = nullptr;
  int32_t cls = 0;
  tqfWndMod* editor = nullptr;
  tqfWindowFieldList* list = nullptr;
  Window xwin = 0;
};

TEST_F(FieldListOnTheDisplay, AClickOnAFieldsLineSelectsItInTheDesign) {
  ASSERT_EQ(selected(), "");
  const qpoint button = lineat(3), root = lineat(1);
  cairo_surface_t* shot = nullptr;
  const auto click = [&](Display* d, const qpoint& at) {
    XWarpPointer(d, 0, xwin, 0, 0, 0, 0, at.h, at.v);
    XSync(d, False);
    std::this_thread::sleep_for(100ms);
    xreadback::sendbutton(d, xwin, ButtonPress, at.h, at.v);
    XFlush(d);
    std::this_thread::sleep_for(60ms);
    xreadback::sendbutton(d, xwin, ButtonRelease, at.h, at.v);
    XFlush(d);
    std::this_thread::sleep_for(400ms);
  };
  designdisplay::play([&] {
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    click(d, button);
    XSync(d, False);
    shot = xreadback::image(d, xwin, 0, 0, kShotW, kShotH);
    XCloseDisplay(d);
  });
  // The third line is the push button, field 2: selected alone, and the
  // class's line no longer marked.
  EXPECT_EQ(selected(), "2");
  EXPECT_TRUE(editor->fieldof(2)->isdesignselected());
  EXPECT_FALSE(list->rootmarked());
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(golden::matches(shot, "field_list_clicked_on_display", {48, 300}));
  cairo_surface_destroy(shot);
  designdisplay::play([&] {
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    click(d, root);
    XCloseDisplay(d);
  });
  EXPECT_EQ(selected(), "");
  EXPECT_TRUE(list->rootmarked());
}

}  // namespace
