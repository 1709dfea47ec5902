// The icon editor on a real X display (the test command runs this program
// under xvfb-run): the editor's window on a new icon file, driven by X
// events sent to its window over a connection of the test's own (presses,
// drags and keys, as another program's input arrives): a tool and a
// colour chosen, pixels drawn and erased, a size added and shown, the
// page stored and a second page made and left through the page list.
// What the X server shows is compared with the back buffer and with the
// golden pictures; the file holds what was drawn. Without a display the
// test fails: it is never skipped.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "icons/iconpixels.h"
#include "ide/tests/iconeditfx.h"
#include "platform/tests/golden.h"

#include "platform/tests/display/xreadback.h"

#include <X11/keysym.h>

namespace {

constexpr int32_t kTool = tqfZemraPicEditor::kCmdFirstTool;

class EditorOnTheDisplay : public iconedittest::editorfx {
 protected:
  void SetUp() override {
    setenv("ZEMRA_TEST_DATA", ZEMRA_SOURCE_DIR "/ide/tests/data", 1);
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no DISPLAY: run under xvfb-run (tools/display-test)";
    editorfx::SetUp();
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(os->sdl(), &info));
    window = info.info.x11.window;
    sender = XOpenDisplay(nullptr);
    ASSERT_NE(sender, nullptr);
    pump(std::chrono::milliseconds(300));
  }
  void TearDown() override {
    if (sender) XCloseDisplay(sender);
    editorfx::TearDown();
  }
  // Handles what the display sends for a while, painting as it goes.
  void pump(std::chrono::milliseconds time) {
    const auto until = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < until) {
      wndevents::dispatchEvents(10);
      wndevents::updateWindows();
    }
  }
  // A button or motion event of the window at a point of a field.
  void xmouse(int type, tqfld* f, int32_t x, int32_t y, bool held) {
    const qpoint p = at(f, x, y);
    XEvent e{};
    e.type = type;
    e.xbutton.display = sender;
    e.xbutton.window = window;
    e.xbutton.root = DefaultRootWindow(sender);
    e.xbutton.x = p.h;
    e.xbutton.y = p.v;
    e.xbutton.same_screen = True;
    e.xbutton.button = Button1;
    e.xbutton.state = held ? Button1Mask : 0;
    if (type == MotionNotify) {
      e.xmotion.x = p.h;
      e.xmotion.y = p.v;
      e.xmotion.state = held ? Button1Mask : 0;
    }
    const long mask = type == ButtonPress ? ButtonPressMask : type == ButtonRelease ? ButtonReleaseMask
                                                                                  : PointerMotionMask;
    XSendEvent(sender, window, True, mask, &e);
    XSync(sender, False);
    pump(std::chrono::milliseconds(40));
  }
  void xdrag(tqfld* f, const std::vector<std::pair<int32_t, int32_t>>& points) {
    xmouse(MotionNotify, f, points.front().first, points.front().second, false);
    xmouse(ButtonPress, f, points.front().first, points.front().second, false);
    for (const auto& [x, y] : points) xmouse(MotionNotify, f, x, y, true);
    xmouse(ButtonRelease, f, points.back().first, points.back().second, true);
    pump(std::chrono::milliseconds(150));
  }
  void xclick(tqfld* f, int32_t x, int32_t y) { xdrag(f, {{x, y}}); }
  void xtool(int32_t command) {
    const qrect r = editor->tools()->buttonrect(command);
    xclick(editor->tools(), r.left + 6, r.top + 6);
  }
  void xkey(KeySym sym) {
    XSetInputFocus(sender, window, RevertToParent, CurrentTime);
    XEvent e{};
    e.xkey.display = sender;
    e.xkey.window = window;
    e.xkey.root = DefaultRootWindow(sender);
    e.xkey.keycode = XKeysymToKeycode(sender, sym);
    e.xkey.same_screen = True;
    for (int type : {KeyPress, KeyRelease}) {
      e.xkey.type = type;
      XSendEvent(sender, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
    }
    XSync(sender, False);
    pump(std::chrono::milliseconds(150));
  }
  // What the X server shows is the back buffer, and the golden picture.
  void shows(const char* name) {
    pump(std::chrono::milliseconds(300));
    cairo_surface_t* shown = xreadback::readback(os, tqfZemraPicEditor::kWidth, tqfZemraPicEditor::kHeight);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(xreadback::differing(os->backbuffer(), shown, tqfZemraPicEditor::kWidth, tqfZemraPicEditor::kHeight), 0);
    EXPECT_TRUE(golden::matches(shown, name, golden::tolerance{8, 80}));
    cairo_surface_destroy(shown);
  }

  Display* sender = nullptr;
  Window window = 0;
};

TEST_F(EditorOnTheDisplay, PixelsAreDrawnErasedResizedAndStored) {
  const int32_t red = GDInearestIndex(GDIgetMacColorTable(8), 0x0000FF);
  const uint32_t redcolour = editor->picker()->cellcolour(red);
  // The pencil and red, then a stroke over the first icon.
  xtool(kTool + tqfPicView::kPencil);
  ASSERT_EQ(editor->view()->picmode(), tqfPicView::kPencil);
  xclick(editor->picker(), 2 + (red % tqfColorPicker::kColumns) * tqfColorPicker::kCell + 5,
         tqfColorPicker::kSwatch + (red / tqfColorPicker::kColumns) * tqfColorPicker::kCell + 5);
  ASSERT_EQ(editor->picker()->index(), red);
  std::vector<std::pair<int32_t, int32_t>> stroke;
  for (int32_t h = 2; h <= 12; h++) stroke.push_back(pixel(h, 4 + h / 2));
  xdrag(editor->view(), stroke);
  for (int32_t h = 2; h <= 12; h++) EXPECT_EQ(pagepixel(h, 4 + h / 2), redcolour) << h;
  // The eraser by its key, over the middle of the stroke.
  xkey(XK_e);
  ASSERT_EQ(editor->view()->picmode(), tqfPicView::kEraser);
  xclick(editor->view(), pixel(7, 7).first, pixel(7, 7).second);
  EXPECT_EQ(pagepixel(7, 7), kIconWhite);
  EXPECT_EQ(pagepixel(2, 5), redcolour);
  shows("icon_editor_display");
  // The page holds 32-pixel icons too, shown and drawn on.
  editor->doLocMenu(tqfZemraPicEditor::kCmdHolds32);
  xtool(tqfZemraPicEditor::kCmdView32);
  ASSERT_EQ(editor->pagemode(), kViewMedium);
  xtool(kTool + tqfPicView::kEllipse);
  xdrag(editor->view(), {pixel(4, 4), pixel(16, 20), pixel(27, 27)});
  const qrect cell = gGetIndexedRect(0, 2);
  EXPECT_EQ(pagepixel(cell.left + 15, cell.top + 4), redcolour);
  EXPECT_EQ(pagepixel(cell.left + 15, cell.top + 15), kIconWhite);
  // Stored, a second page made, and back to the first through the list.
  xtool(tqfZemraPicEditor::kCmdSave);
  EXPECT_FALSE(editor->modified());
  EXPECT_EQ(editor->createNewPage("Second", kViewSmall, 0, 0), 2);
  pump(std::chrono::milliseconds(100));
  xclick(editor->pagelist(), 20, 9);
  ASSERT_EQ(editor->currentpage(), 1);
  xtool(tqfZemraPicEditor::kCmdView32);
  shows("icon_editor_display_sizes");
  // The file holds both sizes as drawn.
  editor->store()->fetchPage(1);
  EXPECT_EQ(editor->store()->flags & (kPage16 | kPage32), kPage16 | kPage32);
  fldval v;
  editor->store()->getPageFvals(v, 0);
  HBITMAP full = gExpandStoredPage(v, editor->store()->flags);
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(GDIpixelColour(*full, 2, 5), redcolour);
  EXPECT_EQ(GDIpixelColour(*full, 7, 7), kIconWhite);
  EXPECT_EQ(GDIpixelColour(*full, cell.left + 15, cell.top + 4), redcolour);
  GDIdeleteBitmap(full);
}

}  // namespace
