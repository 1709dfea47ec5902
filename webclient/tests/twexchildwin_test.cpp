// The child windows of a web component's window: they paint over it, from
// the bottom up, hidden ones not at all; the mouse goes to the deepest
// shown child under it (in that child's coordinates) or to the window of
// the tree holding the capture, keys to the window showing the caret; and
// a component that lays a band of its own along its window.

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/util/keys.h"
#include "platform/gdi.h"
#include "platform/hwnd.h"
#include "webclient/twexextlib.h"
#include "webclient/twexextobj.h"
#include "webclient/twexform.h"

namespace {

constexpr unsigned kMsgPaint = 15, kMsgKeyDown = 256;
constexpr uint32_t kBlue = 0x0000FF, kWhite = 0xFFFFFF, kGreen = 0x00FF00, kGrey = 0x808080;

// The colour an object's component shows at a point of the object.
uint32_t shownAt(tTWEXextObj& ext, const tTWEXobj& obj, int32_t x, int32_t y) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, obj.width, obj.height);
  cairo_t* cr = cairo_create(s);
  ext.paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
  const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
  cairo_surface_destroy(s);
  return pixel;
}

// A child window that fills itself in one colour, records the mouse and
// keys it hears, and takes the mouse capture on a button down when asked.
class childProc : public WNDprocClass {
 public:
  struct heard {
    unsigned message;
    qpoint point;
  };
  explicit childProc(uint32_t colour) : mColour(colour) {}
  uint32_t WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam, unsigned long) override {
    if (msg == kMsgPaint) {
      WNDpaintStruct ps;
      WNDbeginPaint(h, &ps);
      qrect all;
      WNDgetClientRect(h, &all);
      GDIsetTextColor(ps.dc, mColour);
      GDIfillRect(ps.dc, &all, GDIgetStockBrush(0));
      WNDendPaint(h, &ps);
      return 1;
    }
    if (msg == kMsgKeyDown) {
      keys.push_back(reinterpret_cast<const qkey*>(lParam)->character);
      return 1;
    }
    if (msg >= kWMmouseMove && msg <= kWMmouseWheel) {
      mouse.push_back({msg, WNDunpackPoint(lParam)});
      if (msg == kWMlButtonDown && takesCapture) WNDsetCapture(h, kCaptureMouse);
      return 1;
    }
    return static_cast<uint32_t>(DefWindowProc(h, msg, wParam, lParam));
  }
  std::vector<heard> mouse;
  std::vector<uint8_t> keys;
  bool takesCapture = false;

 private:
  uint32_t mColour;
};

class TwexChildWindows : public ::testing::Test {
 protected:
  // The test field's board is blue at the top left; the child (green)
  // covers 60 to 99 across and 10 to 39 down of its 120 by 100, the
  // grandchild (grey) the child's 20 to 29 across and 0 to 9 down.
  static constexpr qrect kChildRect{10, 60, 39, 99}, kGrandRect{0, 20, 9, 29};

  void SetUp() override {
    tTWEXextLibManager::setFolder(ZEMRA_TEST_WEB_COMPONENTS);
    obj.form = &form;
    obj.width = 120;
    obj.height = 100;
    ext = std::make_unique<tTWEXextObj>(&obj, "webscroller", "Scroller");
    ASSERT_TRUE(ext->loaded());
    ext->construct();
    ASSERT_NE(ext->window(), nullptr);
    qrect r = kChildRect;
    child = doCreateWindow(ext->window(), nullptr, kWSchild | kWSvisible, 0, &childPaint, &r, nullptr);
    r = kGrandRect;
    grand = doCreateWindow(child, nullptr, kWSchild | kWSvisible, 0, &grandPaint, &r, nullptr);
    ASSERT_NE(child, nullptr);
    ASSERT_NE(grand, nullptr);
  }
  void TearDown() override {
    if (WNDgetCapture(kCaptureMouse)) WNDreleaseCapture(kCaptureMouse);
    WNDdestroyCaret();
    ext.reset();
    tTWEXextLibManager::clear();
    tTWEXextLibManager::setFolder(std::string());
  }
  uint32_t colourAt(int32_t x, int32_t y) { return shownAt(*ext, obj, x, y); }

  tTWEXform form{nullptr, 1};
  tTWEXobj obj;
  std::unique_ptr<tTWEXextObj> ext;
  childProc childPaint{kGreen}, grandPaint{kGrey};
  HWNDstruct* child = nullptr;
  HWNDstruct* grand = nullptr;
};

TEST_F(TwexChildWindows, TheChildrenPaintOverTheComponentsWindow) {
  const struct {
    int32_t x, y;
    uint32_t colour;
    const char* what;
  } points[] = {
      {2, 2, kBlue, "the component's own picture"},
      {65, 35, kGreen, "the child over it"},
      {99, 39, kGreen, "the child's last pixel"},
      {100, 39, kBlue, "past it the component again"},
      {85, 15, kGrey, "the grandchild over the child"},
      {90, 15, kGreen, "past the grandchild the child"},
  };
  for (const auto& p : points) EXPECT_EQ(colourAt(p.x, p.y), p.colour) << p.what;
  WNDshowWindow(grand, 0);
  EXPECT_EQ(colourAt(85, 15), kGreen) << "a hidden window is not painted";
  WNDshowWindow(child, 0);
  EXPECT_EQ(colourAt(65, 35), kWhite) << "nor is a hidden child: the board's square shows";
  EXPECT_EQ(colourAt(85, 15), kBlue) << "nor its children";
}

TEST_F(TwexChildWindows, TheMouseGoesToTheDeepestChildUnderItInItsCoordinates) {
  ext->mouse(kWMlButtonDown, 65, 35);
  ASSERT_EQ(childPaint.mouse.size(), 1u);
  EXPECT_EQ(childPaint.mouse[0].message, kWMlButtonDown);
  EXPECT_EQ(childPaint.mouse[0].point.h, 5);
  EXPECT_EQ(childPaint.mouse[0].point.v, 25);
  ext->mouse(kWMlButtonDown, 88, 12);
  ASSERT_EQ(grandPaint.mouse.size(), 1u) << "the grandchild under the point hears it, the child not";
  EXPECT_EQ(childPaint.mouse.size(), 1u);
  EXPECT_EQ(grandPaint.mouse[0].point.h, 8);
  EXPECT_EQ(grandPaint.mouse[0].point.v, 2);
  ext->mouse(kWMlButtonDown, 20, 50);
  EXPECT_EQ(childPaint.mouse.size() + grandPaint.mouse.size(), 2u) << "outside the children the component hears it";
  WNDshowWindow(child, 0);
  ext->mouse(kWMlButtonDown, 65, 35);
  EXPECT_EQ(childPaint.mouse.size(), 1u) << "a hidden child hears nothing";
}

TEST_F(TwexChildWindows, AChildHoldingTheCaptureHearsTheMouseEverywhere) {
  childPaint.takesCapture = true;
  ext->mouse(kWMlButtonDown, 65, 35);
  EXPECT_TRUE(ext->hasCapture()) << "a child's capture is the object's";
  ext->mouse(kWMmouseMove, 5, 95);
  ext->mouse(kWMmouseMove, 88, 12);
  ASSERT_EQ(childPaint.mouse.size(), 3u);
  EXPECT_EQ(childPaint.mouse[1].point.h, -55) << "in the child's coordinates, outside it";
  EXPECT_EQ(childPaint.mouse[1].point.v, 85);
  EXPECT_EQ(childPaint.mouse[2].point.h, 28) << "the capture passes the grandchild by";
  EXPECT_TRUE(grandPaint.mouse.empty());
  WNDreleaseCapture(kCaptureMouse);
  EXPECT_FALSE(ext->hasCapture());
  ext->mouse(kWMmouseMove, 88, 12);
  EXPECT_EQ(grandPaint.mouse.size(), 1u) << "released, the window under the mouse hears it";
}

TEST_F(TwexChildWindows, KeysGoToTheWindowShowingTheCaret) {
  ext->key('a', 0);
  EXPECT_TRUE(childPaint.keys.empty()) << "without a caret keys go to the component";
  WNDcreateCaret(child, 1, 12);
  EXPECT_TRUE(ext->key('b', 0));
  ASSERT_EQ(childPaint.keys.size(), 1u);
  EXPECT_EQ(childPaint.keys[0], 'b');
  WNDdestroyCaret();
  ext->key('c', 0);
  EXPECT_EQ(childPaint.keys.size(), 1u) << "the caret gone, the component has the keys again";
}

TEST_F(TwexChildWindows, AChildWindowBelongsToTheComponentsObject) {
  EXPECT_EQ(tTWEXextObj::fromWindow(ext->window()), ext.get());
  EXPECT_EQ(tTWEXextObj::fromWindow(child), ext.get());
  EXPECT_EQ(tTWEXextObj::fromWindow(grand), ext.get());
  EXPECT_EQ(tTWEXextObj::fromWindow(nullptr), nullptr);
  WNDdestroyWindow(grand);
  EXPECT_EQ(tTWEXextObj::fromWindow(grand), nullptr) << "a window gone belongs to no object";
}

}  // namespace

// A component that makes a heading band of its own window through the SDK,
// with its window's procedure: the band's paint and clicks reach the
// component for the band, the body's for the body.
class TwexComponentBand : public ::testing::Test {
 protected:
  void SetUp() override {
    tTWEXextLibManager::setFolder(ZEMRA_TEST_WEB_COMPONENTS);
    obj.form = &form;
    obj.width = 120;
    obj.height = 80;
    ext = std::make_unique<tTWEXextObj>(&obj, "webpanes", "Panes");
    ASSERT_TRUE(ext->loaded());
    ext->construct();
    ASSERT_NE(ext->window(), nullptr);
  }
  void TearDown() override {
    ext.reset();
    tTWEXextLibManager::clear();
    tTWEXextLibManager::setFolder(std::string());
  }
  uint32_t colourAt(int32_t x, int32_t y) { return shownAt(*ext, obj, x, y); }

  tTWEXform form{nullptr, 1};
  tTWEXobj obj;
  std::unique_ptr<tTWEXextObj> ext;
};

TEST_F(TwexComponentBand, TheBandAndTheBodyPaintAndHearClicksApart) {
  // The band is 16 pixels deep across the top, over the body.
  constexpr uint32_t kBandRed = 0xFF0000, kBandGrey = 0x808080, kBodyBlue = 0x0000FF, kBodyGreen = 0x00FF00;
  HWNDstruct* band = WNDgetWindow(ext->window(), 1);
  ASSERT_NE(band, nullptr) << "the component made its band";
  EXPECT_EQ(tTWEXextObj::fromWindow(band), ext.get());
  EXPECT_EQ(colourAt(5, 5), kBandRed);
  EXPECT_EQ(colourAt(119, 5), kBandRed) << "the window layer laid the band across the whole width";
  EXPECT_EQ(colourAt(5, 15), kBandRed);
  EXPECT_EQ(colourAt(5, 16), kBodyBlue);
  EXPECT_EQ(colourAt(110, 70), kBodyBlue);
  ext->mouse(kWMlButtonDown, 5, 5);
  EXPECT_EQ(colourAt(5, 5), kBandGrey) << "a click on the band is the band's";
  EXPECT_EQ(colourAt(5, 40), kBodyBlue);
  ext->mouse(kWMlButtonDown, 5, 40);
  EXPECT_EQ(colourAt(5, 40), kBodyGreen) << "a click on the body is the body's";
  EXPECT_EQ(colourAt(5, 5), kBandGrey);
}
