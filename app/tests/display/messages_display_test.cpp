// The program's own messages on a real X display (the test command runs
// this program under xvfb-run): an error shown by its code, an error of a
// file and a message the runtime gives are drawn boxes that take the
// keyboard; Return acknowledges each, and nothing goes to the terminal. A
// long message takes several lines in a taller box. The prompt for input
// takes typed keys into its entry, the main file dialog's window the keys
// that choose its line. The working message shows on the display what it
// drew, and a real click on its Cancel button is a break. Return answers a question with its default button:
// no for a no/yes one, yes for yes/no.
// Without a display the tests fail: they are never skipped.

#include <SDL2/SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/bmpmanager.h"
#include "app/prefs.h"
#include "app/promptwnd.h"
#include "app/workwind.h"
#include "core/iface/gmvars.h"
#include "fields/mainfile.h"
#include "icons/iconcrb.h"
#include "icons/iconstore.h"
#include "library/appstore.h"
#include "library/tests/fileclass.h"
#include "app/qmain.h"
#include "core/iface/appsvc.h"
#include "core/text/strxxx.h"
#include "engine/method/promptargs.h"
#include "menus/messwind.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/qfile.h"
#include "platform/tests/golden.h"
#include "platform/tests/tempdir.h"
#include "platform/tqwnd.h"
#include "platform/userbreak.h"
#include "platform/wndevents.h"

// Last: Xlib defines names (None, Bool, Status) the headers above use.
#include "app/tests/display/xuser.h"
#include <X11/Xutil.h>

namespace {

using namespace std::chrono_literals;

using apptest::xuser;

class MessagesOnTheDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::opendisplay("messages-display-", dir);
    if (HasFatalFailure()) return;
    app = std::make_unique<qmain>();
  }
  void TearDown() override {
    app.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string dir;
  std::unique_ptr<qmain> app;
};

// What the user finds while a message waits: the window with the keyboard,
// whether it is mapped, its size and whether it shows more than one colour.
struct seen {
  Window box = 0;
  bool mapped = false;
  int width = 0, height = 0;
  bool drawn = false;
  cairo_surface_t* shot = nullptr;  // what the box showed, owned
};

seen lookandanswer(const xuser& x) {
  seen s;
  std::this_thread::sleep_for(700ms);
  int revert = 0;
  XGetInputFocus(x.d, &s.box, &revert);
  if (s.box <= PointerRoot) return s;
  XWindowAttributes a;
  if (XGetWindowAttributes(x.d, s.box, &a)) {
    s.mapped = a.map_state == IsViewable;
    s.width = a.width;
    s.height = a.height;
  }
  if (XImage* img = s.mapped ? XGetImage(x.d, s.box, 0, 0, a.width, a.height, AllPlanes, ZPixmap) : nullptr) {
    const unsigned long first = XGetPixel(img, 0, 0);
    s.shot = cairo_image_surface_create(CAIRO_FORMAT_RGB24, a.width, a.height);
    cairo_surface_flush(s.shot);
    unsigned char* data = cairo_image_surface_get_data(s.shot);
    const int stride = cairo_image_surface_get_stride(s.shot);
    for (int y = 0; y < a.height; y++)
      for (int xx = 0; xx < a.width; xx++) {
        const unsigned long px = XGetPixel(img, xx, y);
        s.drawn = s.drawn || px != first;
        reinterpret_cast<uint32_t*>(data + y * stride)[xx] = static_cast<uint32_t>(px) & 0xFFFFFF;
      }
    cairo_surface_mark_dirty(s.shot);
    XDestroyImage(img);
  }
  x.key(s.box, XK_Return);
  return s;
}

TEST_F(MessagesOnTheDisplay, ErrorsAndMessagesAreDrawnBoxesReturnAcknowledges) {
  struct messagecase {
    const char* what;
    std::function<void()> show;
    const char* golden;
    int leastheight;
  };
  // A long message takes several lines, the box growing for them.
  const str255 said(
      "The order was sent to the printer, which holds it until the paper tray is filled again; nothing else is "
      "printed before it, and the order stays open until it is printed whole or the user cancels it from the "
      "printer's own queue of waiting jobs",
      kCsetNative);
  const messagecase cases[] = {
      {"an error by its code", [] { mess(kErrFileNotFound, 0); }, nullptr, 100},
      {"an error of a file", [] { messfile(kErrFileNotFound, std::string_view("/nowhere/orders.lbs")); },
       "display_file_error_box", 100},
      {"a long message of the runtime", [&] { okText(0, said); }, "display_long_message_box", 113},
  };
  for (const messagecase& c : cases) {
    seen s;
    xuser x;
    std::thread user([&] { s = lookandanswer(x); });
    testing::internal::CaptureStderr();
    c.show();
    const std::string terminal = testing::internal::GetCapturedStderr();
    user.join();
    EXPECT_TRUE(s.mapped) << c.what << ": no window took the keyboard";
    EXPECT_TRUE(s.drawn) << c.what << ": the box shows one colour";
    EXPECT_GT(s.width, 200) << c.what;
    EXPECT_GE(s.height, c.leastheight) << c.what;
    EXPECT_EQ(terminal, "") << c.what;
    if (s.shot != nullptr && c.golden != nullptr) {
      EXPECT_TRUE(golden::matches(s.shot, c.golden, {8, 60})) << c.what;
    }
    if (s.shot != nullptr) cairo_surface_destroy(s.shot);
  }
}

// The prompt for input on the display: the X server's keys type into its
// entry (in upper case when asked), Backspace takes one off, and Return
// ends it with the value accepted; a click on Cancel ends it unaccepted.
TEST_F(MessagesOnTheDisplay, ThePromptWindowTakesTypedKeysAndReturn) {
  promptshown shown;
  shown.prompt.set("Your initials?", kCsetNative);
  shown.title.set("Who", kCsetNative);
  shown.maxlength = 3;
  shown.flags = GENpromptForInputArgs::kUpper | GENpromptForInputArgs::kCancel;
  auto settle = [](tqfPromptForInput& p) {
    const auto until = std::chrono::steady_clock::now() + 500ms;
    while (std::chrono::steady_clock::now() < until && !p.finished()) p.pump(20);
  };
  {
    tqfPromptForInput p(shown, finfotype{}, nullptr, true);
    const Window xw = apptest::xwindowof(p.window());
    ASSERT_NE(xw, 0u);
    xuser x;
    XSetInputFocus(x.d, xw, RevertToParent, CurrentTime);
    XSync(x.d, False);
    settle(p);
    for (KeySym k : {XK_a, XK_d, XK_x, XK_BackSpace, XK_l, XK_m}) x.key(xw, k);
    settle(p);
    EXPECT_EQ(std::string(p.entry().view()), "ADL") << "upper case, at most three";
    x.key(xw, XK_Return);
    settle(p);
    EXPECT_TRUE(p.finished());
    EXPECT_TRUE(p.accepted());
  }
  {
    tqfPromptForInput p(shown, finfotype{}, nullptr, true);
    const Window xw = apptest::xwindowof(p.window());
    ASSERT_NE(xw, 0u);
    xuser x;
    settle(p);
    const qrect r = p.fieldrect(tqfPromptForInput::kFieldCancel);
    x.click(xw, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    settle(p);
    EXPECT_TRUE(p.finished());
    EXPECT_FALSE(p.accepted());
  }
}

// The main file dialog on the display, as the program shows it: its window
// takes the keyboard and is drawn, and the X server's Down and Return choose
// the second file class, which closes the dialog accepted.
TEST_F(MessagesOnTheDisplay, TheMainFileDialogsWindowTakesTheKeysThatChoose) {
  const std::string file = dir + "/stock.lbs";
  {
    tqappfileStd made;
    uchar converted = 0;
    ASSERT_EQ(made.create(str255(file.c_str(), kCsetPlatform), filevref_struct{}, 0, converted), 0);
    libtest::addfileclass(&made, "things", {{"t_name", kCharacter, 20, true}});
    libtest::addfileclass(&made, "parts", {{"p_name", kCharacter, 20, true}});
    made.close();
  }
  tqappfile* lib = nullptr;
  ASSERT_EQ(app->openapp(lib, str255(file.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0,
                         0, 0),
            0);
  threadGMvars& gm = threadGMvars::current();
  gm.flag = 0;
  bool mapped = false, drawn = false;
  xuser x;
  std::thread user([&] {
    std::this_thread::sleep_for(700ms);
    Window box = 0;
    int revert = 0;
    XGetInputFocus(x.d, &box, &revert);
    if (box <= PointerRoot) return;
    XWindowAttributes a;
    if (XGetWindowAttributes(x.d, box, &a)) mapped = a.map_state == IsViewable;
    if (XImage* img = mapped ? XGetImage(x.d, box, 0, 0, a.width, a.height, AllPlanes, ZPixmap) : nullptr) {
      const unsigned long first = XGetPixel(img, 0, 0);
      for (int y = 0; y < a.height && !drawn; y++)
        for (int xx = 0; xx < a.width && !drawn; xx++) drawn = XGetPixel(img, xx, y) != first;
      XDestroyImage(img);
    }
    x.key(box, XK_Down);
    x.key(box, XK_Return);
  });
  testing::internal::CaptureStderr();
  EXPECT_EQ(doMainfiledialog(lib), 0);
  const std::string terminal = testing::internal::GetCapturedStderr();
  user.join();
  EXPECT_TRUE(mapped) << "no window took the keyboard";
  EXPECT_TRUE(drawn) << "the window shows one colour";
  EXPECT_EQ(terminal, "");
  EXPECT_EQ(gm.flag, 1) << "accepted";
}

// A no/yes question guards what cannot be undone (a revert, a delete): No
// is its default, so Return answers no whichever form asks it, while
// Return answers a yes/no question yes.
TEST_F(MessagesOnTheDisplay, ReturnAnswersEachQuestionWithItsDefault) {
  struct questioncase {
    const char* what;
    std::function<bool()> ask;
    bool answer;
  };
  const str255 own("Revert the class to the form it was saved in?", kCsetNative);
  bool ticked = true;
  const questioncase cases[] = {
      {"a no/yes question by its number", [] { return asknoyes(8201, 0); }, false},
      {"a no/yes question with its own text", [&] { return asknoyestext(8201, own, 0); }, false},
      {"a no/yes question with its box", [&] { return asknoyesbox(8201, own, 0, 15024, ticked); }, false},
      {"a yes/no question",
       [&] {
         bool yes = false;
         return boxshown(kMessYesNo, str255(), own, 0, 0, yes) && yes;
       },
       true},
  };
  for (const questioncase& c : cases) {
    seen s;
    xuser x;
    std::thread user([&] { s = lookandanswer(x); });
    testing::internal::CaptureStderr();
    const bool yes = c.ask();
    const std::string terminal = testing::internal::GetCapturedStderr();
    user.join();
    EXPECT_TRUE(s.mapped) << c.what << ": no window took the keyboard";
    EXPECT_EQ(yes, c.answer) << c.what;
    EXPECT_EQ(terminal, "") << c.what;
    if (s.shot != nullptr) cairo_surface_destroy(s.shot);
  }
  EXPECT_FALSE(ticked) << "the box starts clear and Return leaves it so";
}

}  // namespace

// The working message on the display: the X server shows the window field
// as drawn (message, count, Cancel and a half-full progress bar), and the
// user's click on Cancel is the break the running code's test reports.
TEST_F(MessagesOnTheDisplay, TheWorkingMessageIsShownAndItsCancelButtonBreaks) {
  // The frames come from the program's picture manager, as it starts.
  BMPmanager* const started = gBMPmanager;
  gBMPmanager = new BMPmanager(gOpenIconFile, gNewLibraryIconStore);
  struct restore {
    BMPmanager* was;
    ~restore() {
      delete gBMPmanager;
      gBMPmanager = was;
    }
  } pictures{started};
  const str255 text("Checking the data file//Customers, slot 3 of 10", kCsetNative);
  const str255 title("Checking/1763,1765;10;10", kCsetNative);
  cancdone = 0;
  workopen(1, 0, &text, &title, 1);
  for (int i = 0; i < 5; ++i) workcount(7, 1, 1);
  workforceredraw();
  workcount(0, 1, 0);
  tqfWorkmess* w = tqfWorkmess::open();
  ASSERT_NE(w, nullptr);
  OSwindow* os = w->getwnd()->window();
  const Window xw = apptest::xwindowof(os);
  ASSERT_NE(xw, 0u);
  xuser x;
  // Let the server map and show the window.
  for (int i = 0; i < 20; ++i) {
    wndevents::updateWindows();
    SDL_PumpEvents();
    std::this_thread::sleep_for(50ms);
  }
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(x.d, xw, &a));
  EXPECT_EQ(a.map_state, IsViewable);
  cairo_surface_t* back = os->backbuffer();
  cairo_surface_flush(back);
  const int width = cairo_image_surface_get_width(back), height = cairo_image_surface_get_height(back);
  ASSERT_EQ(a.width, width);
  ASSERT_EQ(a.height, height);
  XImage* img = XGetImage(x.d, xw, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  ASSERT_NE(img, nullptr);
  int differ = 0;
  bool colours = false;
  const unsigned char* data = cairo_image_surface_get_data(back);
  const int stride = cairo_image_surface_get_stride(back);
  for (int y = 0; y < height; y++)
    for (int xx = 0; xx < width; xx++) {
      const uint32_t shown = static_cast<uint32_t>(XGetPixel(img, xx, y)) & 0xFFFFFF;
      const uint32_t drawn = reinterpret_cast<const uint32_t*>(data + y * stride)[xx] & 0xFFFFFF;
      if (shown != drawn) differ++;
      colours = colours || shown != (static_cast<uint32_t>(XGetPixel(img, 0, 0)) & 0xFFFFFF);
    }
  XDestroyImage(img);
  EXPECT_EQ(differ, 0) << "the server shows what the window drew";
  EXPECT_TRUE(colours) << "the window shows one colour";
  EXPECT_TRUE(golden::matches(back, "workmess_window", {8, 200}));
  // The user clicks Cancel: the break test reports it.
  qrect cancel;
  ASSERT_TRUE(workcancelrect(cancel));
  x.click(xw, (cancel.left + cancel.right) / 2, (cancel.top + cancel.bottom) / 2);
  bool broke = false;
  for (int i = 0; i < 20 && !broke; ++i) {
    std::this_thread::sleep_for(100ms);
    broke = testesc(1, 0);
  }
  EXPECT_TRUE(broke) << "a click on Cancel is a break";
  EXPECT_TRUE(workcancelhilited());
  workshut();
  EXPECT_EQ(tqfWorkmess::open(), nullptr);
}
