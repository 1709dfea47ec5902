// An icon file made and opened again in the program's icon editor, as a
// new user does it on a real X display (the test command runs this
// program under xvfb-run), with the mouse and keys the X server sends
// only: the Tools menu opens the editor, its New button makes a file named
// without an extension in the file dialog, the pencil draws a red pixel,
// the file is saved and closed, and the Open button's dialog lists it and
// opens it again with its first page shown, the pixel drawn.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/tests/display/xprogram.h"

namespace {

using namespace xprogram;

constexpr const char* kMenuBar = "zemra";
constexpr const char* kNoFile = "Icon editor - no file";
constexpr const char* kMadeFile = "Icon editor - check.df1";
constexpr const char* kNewDialog = "New icon file";
constexpr const char* kOpenDialog = "Open icon file";
// The menu bar's Tools title.
constexpr int kToolsX = 194, kMenuY = 11;
// The editor's toolbar: New, Open, Save, Close, the pencil; a red cell of
// the colour picker; a pixel near the drawing pane's top left corner.
constexpr int kToolY = 35, kNewX = 17, kOpenX = 44, kSaveX = 73, kCloseX = 101, kPencilX = 167;
constexpr int kRedX = 589, kRedY = 412, kPixelX = 480, kPixelY = 64;
// The file dialogs: the new file's name entry; the open dialog's line of
// the file (after the parent folder and the settings folder, the test's
// settings being in its folder) and its Open button.
constexpr int kNameX = 233, kNameY = 249, kFileLineX = 40, kFileLineY = 108, kOpenButtonX = 366, kOpenButtonY = 295;

class IconFileInTheProgram : public programfx {
 protected:
  void SetUp() override {
    openexample("zemra-iconfile-display-", ZEMRA_SOURCE_DIR "/ide/tests/data", ZEMRA_MAKEEXAMPLE);
  }
  // A click at a point of the window of a title, once it shows.
  void clickon(const char* title, int x, int y) {
    Window w = waitforwindow(title);
    ASSERT_NE(w, 0u) << title << " did not show";
    press(w, x, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
  // The colour a window shows at a point.
  uint32_t shown(const char* title, int x, int y) {
    Window w = waitforwindow(title);
    XWindowAttributes a;
    if (w == 0 || !XGetWindowAttributes(display, w, &a)) return 0;
    cairo_surface_t* s = readback(w, a.width, a.height, title);
    if (s == nullptr) return 0;
    cairo_surface_flush(s);
    const uint32_t colour = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                              y * cairo_image_surface_get_stride(s))[x] &
                            0xFFFFFF;
    cairo_surface_destroy(s);
    return colour;
  }
};

TEST_F(IconFileInTheProgram, AFileMadeWithoutAnExtensionOpensAgainWithItsPage) {
  unsetenv("SDL_VIDEODRIVER");
  // Started in the test's folder: the file dialogs show it first.
  const fs::path here = fs::current_path();
  fs::current_path(folder);
  spawnprogram(ZEMRA_PROGRAM, folder / "errors.txt", {});
  fs::current_path(here);
  ASSERT_EQ(acknowledge(kExampleFirstRunMessages), kExampleFirstRunMessages);
  // Tools, Icon editor (its key letter).
  clickon(kMenuBar, kToolsX, kMenuY);
  key(waitforwindow(kMenuBar), XK_i);
  ASSERT_NE(waitforwindow(kNoFile), 0u) << "the icon editor did not open";
  // A new file named "check": it is made as check.df1.
  clickon(kNoFile, kNewX, kToolY);
  clickon(kNewDialog, kNameX, kNameY);
  Window dialog = waitforwindow(kNewDialog);
  for (KeySym k : {XK_c, XK_h, XK_e, XK_c, XK_k}) key(dialog, k);
  key(dialog, XK_Return);
  ASSERT_NE(waitforwindow(kMadeFile), 0u) << "the new file did not open";
  EXPECT_TRUE(fs::exists(folder / "check.df1"));
  EXPECT_FALSE(fs::exists(folder / "check"));
  // A red pixel, saved; the file closed.
  clickon(kMadeFile, kPencilX, kToolY);
  clickon(kMadeFile, kRedX, kRedY);
  clickon(kMadeFile, kPixelX, kPixelY);
  const uint32_t red = shown(kMadeFile, kPixelX, kPixelY);
  EXPECT_GT(red >> 16, 0xC0u) << "the pixel is drawn red";
  EXPECT_LT(red & 0xFFFF, 0x4040u);
  clickon(kMadeFile, kSaveX, kToolY);
  clickon(kMadeFile, kCloseX, kToolY);
  ASSERT_NE(waitforwindow(kNoFile), 0u) << "the file did not close";
  // The open dialog lists it; opened, its first page shows the pixel.
  clickon(kNoFile, kOpenX, kToolY);
  clickon(kOpenDialog, kFileLineX, kFileLineY);
  clickon(kOpenDialog, kOpenButtonX, kOpenButtonY);
  ASSERT_NE(waitforwindow(kMadeFile), 0u) << "the file did not open again";
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_EQ(shown(kMadeFile, kPixelX, kPixelY), red);
}

}  // namespace
