// The slider and the tool palette as fields of an open window: their
// properties and method through the notation, their icons painted through
// the program's picture drawer (a drawer of the test's own here, squares of
// one colour per icon), the mouse dragging the thumb and choosing buttons,
// and event 1 counted by the field's event method.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/data/crbtype.h"
#include "fields/tqfextcomp.h"
#include "platform/gdi.h"
#include "platform/hwnd.h"
#include "platform/tests/golden.h"
#include "platform/textdraw.h"
#include "plugins/tests/compfield.h"
#include "plugins/tests/componentfolder.h"
#include "windows/tests/windowsfx.h"

namespace {

// Icons of the test: each a square or bar of one colour and its own size.
struct testicon {
  int32_t width, height;
  uint32_t colour;
};
const std::map<int32_t, testicon> kIcons = {
    {100, {110, 12, 0xC0C0C0}},  // the slider's track
    {101, {10, 12, 0x0000FF}},   // its thumb (red)
    {200, {20, 20, 0x404040}},   // a palette button's frame
    {201, {20, 20, 0xFFFF00}},   // the selected button's frame (cyan)
    {300, {8, 8, 0x00FF00}},     // tool 1 (green)
    {301, {8, 8, 0xFF0000}},     // tool 2 (blue)
    {302, {8, 8, 0x00FFFF}},     // tool 3 (yellow)
    {303, {8, 8, 0xFF00FF}},     // tool 4 (magenta)
};

class testpictures final : public GDIpictureDrawer {
 public:
  bool drawIcon(HDCstruct*, int32_t, qrect&, bool, bool) override { return false; }
  void drawPicture(HDCstruct* dc, int32_t id, qrect& rect, int32_t, int32_t, bool keep, bool draw, tqappfile*,
                   uchar*) override {
    const auto it = kIcons.find(id & 0x0FFFFFFF);
    if (it == kIcons.end()) return;
    if (!keep) rect = qrect{rect.top, rect.left, rect.top + it->second.height - 1, rect.left + it->second.width - 1};
    if (draw) fill(dc, rect, it->second.colour);
  }
  // The icon at its own size placed in rect: at its top left (0), or
  // centred (2).
  void drawIconState(HDCstruct* dc, int32_t id, const qrect& rect, int32_t, bool, int32_t hjst, int32_t vjst,
                     tqappfile*) override {
    const auto it = kIcons.find(id & 0x0FFFFFFF);
    if (it == kIcons.end()) return;
    const testicon& icon = it->second;
    const int32_t left = hjst == 2 ? (rect.left + rect.right + 1 - icon.width) / 2 : rect.left;
    const int32_t top = vjst == 2 ? (rect.top + rect.bottom + 1 - icon.height) / 2 : rect.top;
    fill(dc, qrect{top, left, top + icon.height - 1, left + icon.width - 1}, icon.colour);
    ++drawn;
  }
  int drawn = 0;

 private:
  static void fill(HDCstruct* dc, const qrect& r, uint32_t colour) {
    for (int32_t y = r.top; y <= r.bottom; ++y)
      for (int32_t x = r.left; x <= r.right; ++x) GDIsetPixel(dc, x, y, colour);
  }
};

constexpr short kField = 5;
constexpr uint32_t kTrack = 0xC0C0C0, kThumb = 0x0000FF;
const std::string kPath = "$root.$windows.w1.$objs.c";

class Sliders : public windowstest::fieldsfx {
 protected:
  void SetUp() override {
    folder = std::make_unique<plugintest::componentfolder>(
        std::vector<std::pair<const char*, const char*>>{{ZEMRA_SAMPLE_COMPONENTS, "sliders.comp"}});
    before = GDIsetPictureDrawer(&pictures);
    fieldsfx::SetUp();
  }
  void TearDown() override {
    run("set s to $root.$windows.w1.$close()");
    fieldsfx::TearDown();
    GDIsetPictureDrawer(before);
    folder.reset();
  }
  // A field of the component, whose event method adds 1 to w.
  tqfBaseExtcomp* place(const char* component, int32_t width, int32_t height) {
    addfield(kField, "c", nullptr, 0, 0, tqfBaseExtcomp::kFieldType, 0, 0, [&](crbtype* record) {
      plugintest::componentrecord(record, width, height, "Sliders", component);
    });
    method(win, kField, "$event", "set w to w+1");
    tqfWndopen* w = open("w1");
    return w ? dynamic_cast<tqfBaseExtcomp*>(w->fldfromnum(kField)) : nullptr;
  }
  int32_t events() { return classvalue(win, 2).getlong(); }
  static intptr_t mouse(tqfBaseExtcomp* f, unsigned message, int32_t h, int32_t v = 5) {
    return f->WndProc(static_cast<int32_t>(message), 0, static_cast<intptr_t>(WNDpackPoint(v, h)));
  }
  static uint32_t pixel(tqfBaseExtcomp* f, int32_t x, int32_t y) {
    return GDIgetPixel(f->paintdc(), x, y) & 0xFFFFFF;
  }
  // The first column painted in the thumb's colour, -1 when none is.
  static int32_t thumbAt(tqfBaseExtcomp* f, int32_t width) {
    if (f->WndProc(15, 0, 0) != 1 || !f->paintdc()) return -2;
    for (int32_t x = 0; x < width; ++x)
      if (pixel(f, x, 6) == kThumb) return x;
    return -1;
  }
  std::string get(const char* property) { return run("set s to " + kPath + "." + property).s; }

  testpictures pictures;
  GDIpictureDrawer* before = nullptr;
  std::unique_ptr<plugintest::componentfolder> folder;
};

constexpr int32_t kSliderWidth = 110, kSliderHeight = 12;

// The defaults read back; the thumb stands at its share of the range
// counted from the minimum; a value outside the range is kept as set.
TEST_F(Sliders, TheSliderShowsItsValueOverTheTrack) {
  tqfBaseExtcomp* f = place("Slider", kSliderWidth, kSliderHeight);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(get("$minimum") + "/" + get("$maximum") + "/" + get("$sliderval"), "0/255/128");
  run("set " + kPath + ".$trackicon to 100\nset " + kPath + ".$thumbicon to 101\nset " + kPath +
      ".$maximum to 100\nset " + kPath + ".$sliderval to 50");
  // (109 - 9) / 100: a pixel a unit.
  EXPECT_EQ(thumbAt(f, kSliderWidth), 50);
  EXPECT_EQ(pixel(f, 10, 6), kTrack);
  EXPECT_TRUE(golden::matches(f->paintdc(), "slider"));
  run("set " + kPath + ".$minimum to 50\nset " + kPath + ".$maximum to 150\nset " + kPath + ".$sliderval to 60");
  EXPECT_EQ(thumbAt(f, kSliderWidth), 10);
  run("set " + kPath + ".$sliderval to 500");
  EXPECT_EQ(get("$sliderval"), "500");
}

// A click on the track away from the thumb jumps the value to the mouse; a
// press on the thumb keeps its offset under the mouse; a drag beyond the
// ends holds the value there; event 1 comes at each change and at release.
TEST_F(Sliders, DraggingTheThumbSetsTheValueAndSendsEvents) {
  tqfBaseExtcomp* f = place("Slider", kSliderWidth, kSliderHeight);
  ASSERT_NE(f, nullptr);
  run("set " + kPath + ".$trackicon to 100\nset " + kPath + ".$thumbicon to 101\nset " + kPath +
      ".$maximum to 100\nset " + kPath + ".$sliderval to 50");
  ASSERT_EQ(thumbAt(f, kSliderWidth), 50);
  const int32_t start = events();
  mouse(f, kWMlButtonDown, 80);
  EXPECT_TRUE(WNDhasCapture(f->window(), kCaptureMouse));
  EXPECT_EQ(get("$sliderval"), "80");
  EXPECT_EQ(events() - start, 1);
  mouse(f, kWMlButtonUp, 80);
  EXPECT_FALSE(WNDhasCapture(f->window(), kCaptureMouse));
  EXPECT_EQ(events() - start, 2) << "once more at release, though nothing changed";
  // Pressed 5 pixels into the thumb (80 to 89): the value follows at 5 less.
  mouse(f, kWMlButtonDown, 85);
  EXPECT_EQ(get("$sliderval"), "80");
  EXPECT_EQ(events() - start, 2);
  mouse(f, kWMmouseMove, 95);
  EXPECT_EQ(get("$sliderval"), "90");
  mouse(f, kWMmouseMove, 400);
  EXPECT_EQ(get("$sliderval"), "100");
  mouse(f, kWMmouseMove, -60);
  EXPECT_EQ(get("$sliderval"), "0");
  mouse(f, kWMlButtonUp, -60);
  EXPECT_EQ(events() - start, 6);
  EXPECT_EQ(thumbAt(f, kSliderWidth), 0);
  // Without the capture a move changes nothing.
  mouse(f, kWMmouseMove, 50);
  EXPECT_EQ(get("$sliderval"), "0");
}

// A slider whose minimum is its maximum draws its track alone and ignores
// the mouse (but for the event of the release).
TEST_F(Sliders, AnEmptyRangeDrawsTheTrackAlone) {
  tqfBaseExtcomp* f = place("Slider", kSliderWidth, kSliderHeight);
  ASSERT_NE(f, nullptr);
  run("set " + kPath + ".$trackicon to 100\nset " + kPath + ".$thumbicon to 101\nset " + kPath +
      ".$minimum to 7\nset " + kPath + ".$maximum to 7\nset " + kPath + ".$sliderval to 7");
  const int32_t start = events();
  EXPECT_EQ(thumbAt(f, kSliderWidth), -1);
  EXPECT_EQ(pixel(f, 0, 0), kTrack);
  mouse(f, kWMlButtonDown, 30);
  mouse(f, kWMlButtonUp, 30);
  EXPECT_EQ(get("$sliderval"), "7");
  EXPECT_EQ(events() - start, 1);
}

// Method 1 hands the integer's three lowest bytes back in parameters 2
// to 4.
TEST_F(Sliders, MethodOneSplitsTheLowBytes) {
  ASSERT_NE(place("Slider", kSliderWidth, kSliderHeight), nullptr);
  const roottest::vars v = run("do " + kPath + ".$splitbytes(" + std::to_string(17 + 34 * 256 + 51 * 65536 + (9 << 24)) +
                                   ",a,b,c)\nset s to concat(a,'/',b,'/',c)",
                               {{"a", kInteger}, {"b", kInteger}, {"c", kInteger}});
  EXPECT_EQ(v.s, "17/34/51");
}

constexpr int32_t kPalWidth = 40, kPalHeight = 40;

// Four buttons of 20 by 20 in two columns: the selected one framed in the
// selected frame, each tool icon centred in its cell; a press selects at
// release, a release over no button keeps the selection, and event 1 goes
// with each release while a button is selected.
TEST_F(Sliders, TheToolPaletteSelectsAtRelease) {
  tqfBaseExtcomp* f = place("ToolPalette", kPalWidth, kPalHeight);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(get("$buttoncolumns") + "/" + get("$selectedbutton") + "/" + get("$buttoncount"), "2/1/0");
  run("set " + kPath + ".$frameicon to 200\nset " + kPath + ".$selframeicon to 201\nset " + kPath +
      ".$buttoncount to 4\nset " + kPath + ".$buttonwidth to 20\nset " + kPath + ".$buttonheight to 20\nset " +
      kPath + ".$firsttool to 300\nset " + kPath + ".$palettecolor to 16777215");
  const int32_t start = events();
  ASSERT_EQ(f->WndProc(15, 0, 0), 1);
  EXPECT_EQ(pixel(f, 1, 1), 0xFFFF00u) << "button 1 selected";
  EXPECT_EQ(pixel(f, 21, 1), 0x404040u);
  EXPECT_EQ(pixel(f, 10, 10), 0x00FF00u) << "tool 1 centred";
  EXPECT_EQ(pixel(f, 30, 30), 0xFF00FFu) << "tool 4 centred";
  EXPECT_EQ(pixel(f, 21 + 1, 21 + 1), 0x404040u);
  EXPECT_TRUE(golden::matches(f->paintdc(), "toolpalette"));
  // Pressed on button 4: its frame shows selected until release.
  mouse(f, kWMlButtonDown, 30, 30);
  ASSERT_EQ(f->WndProc(15, 0, 0), 1);
  EXPECT_EQ(pixel(f, 21, 21), 0xFFFF00u);
  EXPECT_EQ(get("$selectedbutton"), "1");
  EXPECT_EQ(events() - start, 0);
  mouse(f, kWMlButtonUp, 30, 30);
  EXPECT_EQ(get("$selectedbutton"), "4");
  EXPECT_EQ(events() - start, 1);
  // Pressed on 2, moved off every button and released: 4 stays, the event
  // still goes.
  mouse(f, kWMlButtonDown, 30, 5);
  mouse(f, kWMmouseMove, 60, 60);
  mouse(f, kWMlButtonUp, 60, 60);
  EXPECT_EQ(get("$selectedbutton"), "4");
  EXPECT_EQ(events() - start, 2);
  // Without frame icons the cells stay empty, tool icons too.
  run("set " + kPath + ".$frameicon to 0\nset " + kPath + ".$selframeicon to 0");
  pictures.drawn = 0;
  ASSERT_EQ(f->WndProc(15, 0, 0), 1);
  EXPECT_EQ(pictures.drawn, 0);
  EXPECT_EQ(pixel(f, 10, 10), 0xFFFFFFu);
}

}  // namespace
