// The example library's window on a real X display (the test command runs
// this program under xvfb-run): the program is started on a fresh copy of
// the example, the messages it shows first are drawn boxes acknowledged
// with Return, its window "Fruit" is found on the X server, what the
// server shows of it is compared with a golden picture, Next and Previous
// are clicked by events sent to the window, a new amount is typed into the
// amount field and a code into the masked code field, the ripe check box,
// a colour's radio button are clicked, a kind is picked from the drop list (a click
// opens it, Down twice and Return pick its second line), and Save
// clicked (Save stores the record as changed), the window's close box ends
// the wait for entry and the program, and a run without a display finds
// the changed record with the others whole, and every field of it stored.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/tests/display/xprogram.h"
#include "platform/tests/golden.h"

namespace {

using namespace xprogram;

constexpr const char* kTitle = "Fruit";
// The window class's content and the places of its fields (see
// examples/makeexample.cpp).
constexpr int kW = 301, kH = 181;
constexpr int kPreviousX = 60, kPreviousY = 159;
constexpr int kNextX = 150, kNextY = 159;
constexpr int kSaveX = 240, kSaveY = 159;
constexpr int kAmountX = 120, kAmountY = 63;
constexpr int kCodeX = 240, kCodeY = 63;
constexpr int kRipeX = 30, kRipeY = 94;
constexpr int kRedX = 245, kRedY = 94;
constexpr int kKindX = 130, kKindY = 123;
// The size of a message box (menus/messwind.cpp).
constexpr int kBoxW = 360, kBoxH = 112;

class ExampleOnTheDisplay : public programfx {
 protected:
  void SetUp() override {
    mTitle = kTitle;
    mW = kW;
    mH = kH;
    openexample("zemra-example-display-", ZEMRA_SOURCE_DIR "/windows/tests/data", ZEMRA_MAKEEXAMPLE);
  }
  // The example runs alone, without the development environment.
  void spawnexample(const fs::path& errors) { spawnprogram(ZEMRA_PROGRAM, errors, {"--runtime"}); }
};

// The colour of a pixel of a picture (0xRRGGBB).
uint32_t pixel(cairo_surface_t* s, int x, int y) {
  cairo_surface_flush(s);
  const auto* data = cairo_image_surface_get_data(s);
  return reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(s))[x] & 0xFFFFFF;
}
bool blueish(uint32_t c) { return (c & 0xFF) > ((c >> 16) & 0xFF) + 60; }
bool darkgrey(uint32_t c) {
  const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
  return r < 0xB0 && std::abs(r - g) < 16 && std::abs(g - b) < 16;
}
// Whether two pictures differ inside a rectangle (left, top, right, bottom).
bool differin(cairo_surface_t* a, cairo_surface_t* b, int l, int t, int r, int bt) {
  for (int y = t; y <= bt; y++)
    for (int x = l; x <= r; x++)
      if (pixel(a, x, y) != pixel(b, x, y)) return true;
  return false;
}

TEST_F(ExampleOnTheDisplay, TheWindowShowsSavesAChangedRecordAndItsCloseBoxEndsTheRun) {
  // The program's own windows go to the X display.
  unsetenv("SDL_VIDEODRIVER");
  spawnexample("/dev/null");
  // Before its window the example says what it stored, found and printed,
  // each in a drawn box the user acknowledges with Return.
  Window box = waitforbox();
  ASSERT_NE(box, 0u) << "the example's first message did not show in a box";
  cairo_surface_t* said = firstlook(box, kBoxW, kBoxH, "");
  ASSERT_NE(said, nullptr);
  EXPECT_TRUE(golden::matches(said, "example_message_box", golden::tolerance{8, 60}));
  cairo_surface_destroy(said);
  ASSERT_TRUE(answerbox(box)) << "Return left the box open";
  ASSERT_EQ(acknowledge(kExampleFirstRunMessages - 1), kExampleFirstRunMessages - 1);
  Window w = waitforwindow();
  ASSERT_NE(w, 0u) << "the example's window did not show";
  cairo_surface_t* shown = firstlook(w);
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(golden::matches(shown, "example_window", golden::tolerance{8, 60}));
  cairo_surface_destroy(shown);
  // Next twice moves to plum and Previous back to pear, whose amount
  // becomes 9; Save stores it (the records are found in the order of their
  // amounts).
  click(w, kNextX, kNextY);
  click(w, kNextX, kNextY);
  click(w, kPreviousX, kPreviousY);
  typeinto(w, kAmountX, kAmountY, "9");
  // Its code through the mask (of four digits: the code's field takes
  // more), ripe and red (the third colour, 2).
  typeinto(w, kCodeX, kCodeY, "123456");
  click(w, kRipeX, kRipeY);
  click(w, kRedX, kRedY);
  // No record has a kind yet: the list opens with no line highlighted.
  focusat(w, kKindX, kKindY);
  key(w, XK_Down);
  key(w, XK_Down);
  key(w, XK_Return);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  click(w, kSaveX, kSaveY);
  // The amount sits where its field's alignment puts it: at the right,
  // centred between the field's top and bottom.
  cairo_surface_t* saved = readback(w);
  ASSERT_NE(saved, nullptr);
  int inkleft = kW, inktop = kH, inkbottom = -1;
  for (int y = 54; y <= 71; y++)
    for (int x = 92; x <= 147; x++)
      if ((pixel(saved, x, y) & 0xFF) < 0x80) {
        inkleft = std::min(inkleft, x);
        inktop = std::min(inktop, y);
        inkbottom = std::max(inkbottom, y);
      }
  cairo_surface_destroy(saved);
  ASSERT_GE(inkbottom, 0) << "no amount shown";
  EXPECT_GT(inkleft, 130) << "the amount is not at the right of its field";
  EXPECT_LE(std::abs((inktop + inkbottom) / 2 - 63), 3) << "the amount is not centred: rows " << inktop << "-"
                                                         << inkbottom;
  closebox(w);
  ASSERT_TRUE(ended()) << "the program did not end once its window closed";
  const std::string found = output("env -u DISPLAY SDL_VIDEODRIVER=offscreen " + std::string(ZEMRA_PROGRAM) + " " +
                                   library + " 2>&1");
  EXPECT_NE(found.find("records found: apple=3 plum=7 pear=9"), std::string::npos) << found;
  // A library of its own reads every field of the records the window left
  // in the example's data file.
  const std::string reader = (folder / "reader.lbs").string();
  const std::string method = "open data file {" + (folder / "example.df").string() +
                             ",fruit}\nuse main file {fruit}\nset found to ''\nfind first fr_amount\nwhile flag true\n"
                             "set found to concat(found,' ',fr_name,'=',fr_amount,'/',fr_code,'/',fr_ripe,'/',"
                             "fr_colour,'/',fr_kind)\nnext record\nend while\nshow message {fields:[found]}";
  ASSERT_EQ(std::system((std::string(ZEMRA_MAKEEXAMPLE) + " --method " + reader + " \"" + method + "\"").c_str()), 0);
  const std::string fields =
      output("env -u DISPLAY SDL_VIDEODRIVER=offscreen " + std::string(ZEMRA_PROGRAM) + " " + reader + " 2>&1");
  EXPECT_NE(fields.find("fields: apple=3/"), std::string::npos) << fields;
  EXPECT_NE(fields.find(" pear=9/1234/yes/2/dried"), std::string::npos) << fields;
}

// The entry fields show their one-pixel edges; the focused one has the
// theme's blue focus ring around it and a caret that blinks.
TEST_F(ExampleOnTheDisplay, TheFocusedEntryFieldShowsItsRingAndABlinkingCaret) {
  unsetenv("SDL_VIDEODRIVER");
  spawnexample("/dev/null");
  ASSERT_EQ(acknowledge(kExampleFirstRunMessages), kExampleFirstRunMessages);
  Window w = waitforwindow();
  ASSERT_NE(w, 0u) << "the example's window did not show";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  focusat(w, kAmountX, kAmountY);
  // The ring comes with the pass that gives the field the focus.
  cairo_surface_t* first = nullptr;
  const auto until = std::chrono::steady_clock::now() + kPatience;
  do {
    if (first) cairo_surface_destroy(first);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    first = readback(w);
  } while (first && !blueish(pixel(first, 89, 63)) && std::chrono::steady_clock::now() < until);
  ASSERT_NE(first, nullptr);
  // The name field (20, 90, 22 high, 180 wide) has its edge; the amount
  // field (52, 90, 22 high, 60 wide) its ring just outside it.
  EXPECT_TRUE(darkgrey(pixel(first, 90, 31))) << std::hex << pixel(first, 90, 31);
  EXPECT_TRUE(darkgrey(pixel(first, 200, 20))) << std::hex << pixel(first, 200, 20);
  EXPECT_TRUE(blueish(pixel(first, 89, 63))) << std::hex << pixel(first, 89, 63);
  EXPECT_TRUE(blueish(pixel(first, 130, 51))) << std::hex << pixel(first, 130, 51);
  EXPECT_FALSE(blueish(pixel(first, 89, 31))) << "only the focused field has the ring";
  // Looked at a while, the caret shows and hides.
  bool blinked = false;
  for (int i = 0; i < 8 && !blinked; i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    cairo_surface_t* later = readback(w);
    ASSERT_NE(later, nullptr);
    blinked = differin(first, later, 91, 53, 148, 72);
    cairo_surface_destroy(later);
  }
  EXPECT_TRUE(blinked) << "no caret blinks in the focused field";
  cairo_surface_destroy(first);
  closebox(w);
  EXPECT_TRUE(ended());
}

// Ctrl-C or SIGTERM while the window waits for entry stops the run at once
// (a user break of the waiting method), says so, closes the data file
// whole and ends with the shell's status for the signal.
TEST_F(ExampleOnTheDisplay, AnInterruptWhileTheWindowWaitsEndsTheRunAtOnce) {
  unsetenv("SDL_VIDEODRIVER");
  int messages = kExampleFirstRunMessages;
  for (const auto& [sig, name] : {std::pair{SIGINT, "SIGINT"}, std::pair{SIGTERM, "SIGTERM"}}) {
    const fs::path errors = folder / (std::string(name) + ".txt");
    spawnexample(errors);
    ASSERT_EQ(acknowledge(messages), messages) << name;
    messages = kExampleLaterRunMessages;
    ASSERT_NE(waitforwindow(), 0u) << "the example's window did not show";
    kill(child, sig);
    EXPECT_EQ(endstatus(std::chrono::milliseconds(2000)), 128 + sig) << name;
    std::ifstream in(errors);
    std::stringstream said;
    said << in.rdbuf();
    EXPECT_NE(said.str().find(std::string("zemra: the run was interrupted (") + name + ")"), std::string::npos)
        << said.str();
    const std::string found = output("env -u DISPLAY SDL_VIDEODRIVER=offscreen " + std::string(ZEMRA_PROGRAM) + " " +
                                     library + " 2>&1");
    EXPECT_NE(found.find("records found: apple=3 pear=5 plum=7"), std::string::npos) << found;
  }
}

}  // namespace
