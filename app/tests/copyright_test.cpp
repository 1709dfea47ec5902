// The start-up window's painting: its picture, the progress bar over it in
// the edition's or the plain colour, the bar's filled part as the progress
// goes, and the clicks and keys that close the window after start-up; the
// about box's picture, separator, lines and OK button.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/copyright.h"
#include "app/qappn.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/tests/tempdir.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"
#include "platform/wndresource.h"

namespace {

// The test's start-up pictures: 200 by 120 pixels of one colour each.
constexpr int kPictWidth = 200, kPictHeight = 120;
constexpr uint32_t kPlainPicture = 0x3366AA, kEditionPicture = 0x224411;

void writepicture(const std::string& path, uint32_t colour) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPictWidth, kPictHeight);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, ((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, (colour & 0xFF) / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
  ASSERT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(s);
}

// A colour value (0x00BBGGRR) as the pixel it paints (0xRRGGBB).
constexpr uint32_t shown(uint32_t colour) {
  return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

class StartupWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    WND_init();
    dir = maketempdir("zemra-startwnd-");
    ASSERT_FALSE(dir.empty());
    writepicture(dir + "/PICT21.png", kPlainPicture);
    writepicture(dir + "/PICT25.png", kEditionPicture);
    before = WNDresource::folder();
    WNDresource::setFolder(dir);
    edition = qappn::quorvel;
  }
  void TearDown() override {
    if (tqfCopyright* open = tqfCopyright::find()) delete open;
    qappn::quorvel = edition;
    WNDresource::setFolder(before);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // The pixel at (x, y) of the open start-up window, as 0xRRGGBB.
  static uint32_t pixel(int32_t x, int32_t y) {
    cairo_surface_t* s = tqfCopyright::find()->getwnd()->window()->backbuffer();
    cairo_surface_flush(s);
    const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
  }
  std::string dir, before;
  uchar edition = 0;
};

// The bar of a 200 by 120 picture (rectangles inclusive): columns 14 to 114
// of rows 89 to 97; its frame one pixel inside that (columns 15 and 113,
// rows 90 and 96), its filled part inside the frame, columns 16 to 112.
constexpr int32_t kFrameTop = 90, kFrameLeft = 15, kFrameRight = 113;
constexpr int32_t kInsideLeft = 16, kInsideRight = 112, kInsideRow = 93;

TEST_F(StartupWindow, ThePictureAndTheBarAreDrawnInTheirColours) {
  const uint32_t rest = shown(GDIresolveColor(tqfCopyright::kProgressRest));
  const struct {
    uchar quorvel;
    int32_t total, position;
    int32_t end;  // the last column filled
  } cases[] = {
      {0, 10, 5, kInsideLeft + 48},  // 97 / 10 * 5 = 48.5
      {0, 3, 1, kInsideLeft + 32},   // 97 / 3 = 32.33
      {0, 0, 0, kInsideRight},       // no steps: full
      {1, 10, 10, kInsideRight},     // at the total: full
      {1, 7, 0, kInsideLeft},        // nothing done yet
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "quorvel " << int(c.quorvel) << " " << c.position << "/" << c.total);
    qappn::quorvel = c.quorvel;
    ASSERT_EQ(doCopyright(1), 0);
    tqfCopyright* w = tqfCopyright::find();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->picture().right, kPictWidth - 1);
    EXPECT_EQ(w->progressrect().top, kPictHeight - 1 - 30);
    w->setprogress(c.total, c.position);
    EXPECT_EQ(w->progressend(), c.end);
    WNDinvalidateRect(w->hwnd(), nullptr);
    wndevents::updateWindows();
    const uint32_t picture = c.quorvel ? kEditionPicture : kPlainPicture;
    const uint32_t bar = shown(c.quorvel ? tqfCopyright::kProgressQuorvel : tqfCopyright::kProgressPlain);
    EXPECT_EQ(pixel(5, 5), picture);
    EXPECT_EQ(pixel(kPictWidth - 1, kPictHeight - 1), picture);
    // The border's outer pixel shows the picture; the frame is in the bar's colour.
    EXPECT_EQ(pixel(14, kInsideRow), picture);
    EXPECT_EQ(pixel(kFrameLeft, kInsideRow), bar);
    EXPECT_EQ(pixel(60, kFrameTop), bar);
    EXPECT_EQ(pixel(kFrameRight, kInsideRow), bar) << "the frame's right edge";
    EXPECT_EQ(pixel(kFrameRight + 1, kInsideRow), picture);
    for (int32_t x = kInsideLeft; x <= kInsideRight; ++x)
      ASSERT_EQ(pixel(x, kInsideRow), x <= c.end ? bar : rest) << "column " << x;
    delete w;
  }
}

TEST_F(StartupWindow, WithoutAProgressBarOnlyThePictureShows) {
  qappn::quorvel = 0;
  ASSERT_EQ(doCopyright(1), 0);
  tqfCopyright* w = tqfCopyright::find();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->total(), -1);
  WNDinvalidateRect(w->hwnd(), nullptr);
  wndevents::updateWindows();
  for (int32_t x = kFrameLeft - 1; x <= kFrameRight + 1; ++x) ASSERT_EQ(pixel(x, kInsideRow), kPlainPicture) << "column " << x;
}

// Each step draws the bar again at once, without waiting for the next round
// of painting; at the total a step changes nothing.
TEST_F(StartupWindow, AStepDrawsTheBarAtOnce) {
  qappn::quorvel = 0;
  ASSERT_EQ(doCopyright(1), 0);
  tqfCopyright* w = tqfCopyright::find();
  ASSERT_NE(w, nullptr);
  w->setprogress(4, 0);
  WNDinvalidateRect(w->hwnd(), nullptr);
  wndevents::updateWindows();
  const uint32_t rest = shown(GDIresolveColor(tqfCopyright::kProgressRest));
  EXPECT_EQ(pixel(kInsideLeft + 1, kInsideRow), rest);
  doUpdateStartupProgress(nullptr, nullptr, nullptr);
  EXPECT_EQ(w->position(), 1);
  // 97 / 4 = 24.25: to 24 columns right of the left.
  EXPECT_EQ(pixel(kInsideLeft + 24, kInsideRow), shown(tqfCopyright::kProgressPlain));
  EXPECT_EQ(pixel(kInsideLeft + 25, kInsideRow), rest);
  w->updateProgress(1);
  EXPECT_EQ(w->position(), 4);
  EXPECT_EQ(pixel(kInsideRight, kInsideRow), shown(tqfCopyright::kProgressPlain));
  w->updateProgress(0);
  EXPECT_EQ(w->position(), 4);
}

// During start-up the first click or key only clears the start-up flag; the
// next one closes the window. Opened after start-up, the first one closes it.
TEST_F(StartupWindow, AClickOrKeyClosesItOnceStartUpIsOver) {
  qpoint at{10, 10};
  qkey key{};
  const auto click = [&](tqfCopyright* w) { return w->mouse(w->hwnd(), kWMlButtonDown, nullptr, &at, 0); };
  const auto press = [&](tqfCopyright* w) { return w->key(w->hwnd(), kWMkeyDown, &key, 0); };
  for (const bool bykey : {false, true}) {
    SCOPED_TRACE(bykey ? "key" : "click");
    const auto act = [&](tqfCopyright* w) { return bykey ? press(w) : click(w); };
    ASSERT_EQ(doCopyright(1), 0);
    tqfCopyright* w = tqfCopyright::find();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(act(w));
    ASSERT_EQ(tqfCopyright::find(), w) << "the first one during start-up closed it";
    EXPECT_EQ(w->startup(), 0);
    EXPECT_TRUE(act(w));
    EXPECT_EQ(tqfCopyright::find(), nullptr);
    ASSERT_EQ(doCopyright(0), 0);
    w = tqfCopyright::find();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(act(w));
    EXPECT_EQ(tqfCopyright::find(), nullptr);
  }
  EXPECT_EQ(tqwnd::count(), 0);
}

// The program's own start-up pictures, with the bar part way, as a user
// sees them.
TEST_F(StartupWindow, TheProgramsStartupPicturesShowWithTheBar) {
  WNDresource::setFolder(ZEMRA_PICTURES);
  for (const uchar quorvel : {0, 1}) {
    SCOPED_TRACE(int(quorvel));
    qappn::quorvel = quorvel;
    ASSERT_EQ(doCopyright(1), 0);
    tqfCopyright* w = tqfCopyright::find();
    ASSERT_NE(w, nullptr);
    EXPECT_GT(w->picture().right, 100) << "the program's picture was not found";
    w->setprogress(10, 4);
    WNDinvalidateRect(w->hwnd(), nullptr);
    wndevents::updateWindows();
    EXPECT_TRUE(golden::matches(w->getwnd()->window()->backbuffer(),
                                quorvel ? "startup_window_edition" : "startup_window_plain",
                                golden::tolerance{8, 400}));
    delete w;
  }
}

}  // namespace

namespace {

// The about box: its picture at the picture's place, the separator's two
// rows in their system colours, the lines of text, and OK closing it.
TEST_F(StartupWindow, TheAboutBoxDrawsItsPictureSeparatorAndLines) {
  qappn::quorvel = 0;
  writepicture(dir + "/PICT23.png", kEditionPicture);
  auto* box = new tqfAboutDialog();
  box->getwnd()->tofront(1, 1);
  WNDinvalidateRect(box->hwnd(), nullptr);
  wndevents::updateWindows();
  cairo_surface_t* s = box->getwnd()->window()->backbuffer();
  cairo_surface_flush(s);
  const auto at = [s](int32_t x, int32_t y) {
    const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
  };
  // The picture in its 100 by 100 place, whatever its own size.
  const qrect& p = box->picture();
  EXPECT_EQ(p.right - p.left + 1, 100);
  EXPECT_EQ(at(p.left, p.top), kEditionPicture);
  EXPECT_EQ(at(p.right, p.bottom), kEditionPicture);
  EXPECT_NE(at(p.right + 1, p.bottom), kEditionPicture);
  // The separator: a row in system colour 52, the row below in 54.
  const qrect& line = box->separator();
  for (int32_t x : {line.left, (line.left + line.right) / 2, line.right}) {
    EXPECT_EQ(at(x, line.top), shown(GDIresolveColor(tqfAboutDialog::kSeparatorShadow))) << x;
    EXPECT_EQ(at(x, line.top + 1), shown(GDIresolveColor(tqfAboutDialog::kSeparatorLight))) << x;
  }
  // The title line is drawn to the picture's right, above the separator.
  int dark = 0;
  for (int32_t y = p.top; y < p.top + 30; ++y)
    for (int32_t x = p.right + 10; x < line.right; ++x) dark += at(x, y) < 0x404040 ? 1 : 0;
  EXPECT_GT(dark, 40) << "no title drawn";
  EXPECT_EQ(box->titleline().view(), "zemra");
  // A click beside OK leaves it; on OK it closes.
  qpoint beside{box->okbutton().top + 5, box->okbutton().left - 5};
  box->mouse(box->hwnd(), kWMlButtonDown, nullptr, &beside, 0);
  ASSERT_EQ(tqfAboutDialog::find(), box);
  qpoint ok{box->okbutton().top + 5, box->okbutton().left + 5};
  EXPECT_TRUE(box->mouse(box->hwnd(), kWMlButtonDown, nullptr, &ok, 0));
  EXPECT_EQ(tqfAboutDialog::find(), nullptr);
}

// The edition's about box has its own window title and a line, drawn as a
// link, whose click goes to the edition's tool (here none: the box stays);
// the plain box has neither.
TEST_F(StartupWindow, OnlyTheEditionsAboutBoxHasItsTitleAndItsLine) {
  for (const uchar edition : {uchar(1), uchar(0)}) {
    SCOPED_TRACE(static_cast<int>(edition));
    qappn::quorvel = edition;
    auto* box = new tqfAboutDialog();
    const qrect& more = box->moreline();
    if (edition) {
      EXPECT_EQ(box->getwnd()->gettitle(), "About zemra edition");
      ASSERT_LE(more.left, more.right);
      EXPECT_GT(more.top, box->picture().top);
      EXPECT_LT(more.bottom, box->separator().top) << "above the separator";
      qpoint on{(more.top + more.bottom) / 2, more.left + 2};
      EXPECT_TRUE(box->mouse(box->hwnd(), kWMlButtonDown, nullptr, &on, 0));
      EXPECT_EQ(tqfAboutDialog::find(), box) << "the box stays open";
    } else {
      EXPECT_NE(box->getwnd()->gettitle(), "About zemra edition");
      EXPECT_GT(more.left, more.right) << "no line";
    }
    delete box;
  }
}

// The program's about box as a user sees it.
TEST_F(StartupWindow, TheProgramsAboutBoxShowsItsPicture) {
  WNDresource::setFolder(ZEMRA_PICTURES);
  qappn::quorvel = 0;
  auto* box = new tqfAboutDialog();
  box->getwnd()->tofront(1, 1);
  WNDinvalidateRect(box->hwnd(), nullptr);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(box->getwnd()->window()->backbuffer(), "about_box", golden::tolerance{8, 400}));
  delete box;
}

}  // namespace
