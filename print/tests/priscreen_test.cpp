// The screen devices on the offscreen window layer: the continuous view's
// page bands, scroll steps and painted pages, the page view's turning and
// zoom, and the selection's texts copied to the clipboard.

#include <SDL2/SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/value/fldval.h"
#include "engine/stacks.h"
#include "fields/fldtip.h"
#include "fields/tqfrepfields.h"
#include "fields/tqwfld.h"
#include "platform/clipboard.h"
#include "platform/cursor.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/pixmap.h"
#include "platform/storedpict.h"
#include "platform/tqwnd.h"
#include "platform/userbreak.h"
#include "platform/wndevents.h"
#include "print/pagesetup.h"
#include "print/pridevices.h"
#include "print/pridoc.h"
#include "print/prijob.h"
#include "print/pricurdest.h"
#include "print/prilist.h"
#include "print/prioutput.h"
#include "print/priscreen.h"
#include "print/prisave.h"
#include "print/pristore.h"
#include "print/prisetupdlg.h"
#include "print/tests/pdfcheck.h"
#include "print/tests/sdlqueue.h"
#include "platform/tests/golden.h"
#include "platform/tests/tempdir.h"
#include "fields/tqfstatusbar.h"

namespace {

constexpr int32_t kInch = kPriUnitsPerInch;

// A job's owner that hands the preview's job commands on to the engine.
class quietOwner final : public PRIprocClass {
 public:
  int32_t PriProc(PRIjobStruct* job, uint32_t message, uintptr_t, void* lparam) override {
    if (message >= kPriCmdPrint && message <= kPriCmdZoom)
      return static_cast<int32_t>(PRIdefOutputProc(job, job->device, message, reinterpret_cast<uintptr_t>(lparam), 0, 0));
    return 0;
  }
};

// A pixel of a top-level window's back buffer as 0x00RRGGBB.
uint32_t pixel(OSwindow* w, int32_t x, int32_t y) {
  cairo_surface_t* s = w->dc()->surface;
  cairo_surface_flush(s);
  const auto* row =
      reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
  return row[x] & 0xFFFFFF;
}

// The kept job goes when its last screen closes.
void closeJob(PRIjobStruct* job) {
  while (job != nullptr && PRIisLiveJob(job) && job->device != nullptr) {
    PRIoutput* device = job->device;
    device->close();
    delete device;
  }
  if (job != nullptr && PRIisLiveJob(job)) PRIkillJob(job);
}

class Screen : public ::testing::Test {
 protected:
  // A pixel of the view at (x, y) of its client area, below the toolbar.
  static uint32_t shown(PRIoutputScreen* screen, int32_t x, int32_t y) {
    qpoint at{0, 0};
    if (screen->window()->frameWindow() != nullptr)
      WNDmapWindowPoint(screen->window()->hwnd(), screen->window()->frameWindow(), &at);
    return pixel(screen->window()->oswindow(), at.h + x, at.v + y);
  }
  static void SetUpTestSuite() {
    ASSERT_EQ(csetclass::initialise(), 0);
    gxmachine().Start();
  }
  void SetUp() override {
    madeStacks = mainStack == nullptr;
    stacksStart();
    WND_init();
    PRIopen();
  }
  void TearDown() override {
    closeJob(job);
    if (keptSetup) PRIsetPageSetup(&savedSetup);
    PRIclose();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    if (madeStacks) stacksEnd();
  }
  // A job of pages to device (2 or 3), each page with a black box at
  // (1 inch, 1 inch + page inches / 8) and two texts on one line.
  PRIoutputScreen* print(int32_t device, int pages, uchar flags = 0, uchar flags2 = 0) {
    PRIdestParmStruct dest;
    PRIinitDestinationParms(&dest);
    dest.mDevice = device;
    dest.mFlags = flags;
    dest.mFlags2 = flags2;
    dest.mWindowRect[0] = 40, dest.mWindowRect[1] = 40, dest.mWindowRect[2] = 440, dest.mWindowRect[3] = 640;
    dest.mWindow = embedIn;
    if (!startPage.empty()) dest.mPageRange.set(startPage.c_str(), kCsetNative);
    PRIparmStruct parms;
    parms.dest = &dest;
    parms.owner = &owner;
    parms.options |= options;
    EXPECT_EQ(PRIstartJob(&parms), 0u);
    job = parms.job;
    for (int p = 1; p <= pages; ++p) {
      EXPECT_EQ(PRIstartPage(job), 0u);
      PRIobjectStruct box;
      box.kind = kPriRect;
      box.fillpattern = 0;
      box.fillfore = 0x000000;
      box.border.penpattern = 15;
      box.pos = qpripos(kPosPrintable, qpripage{1, static_cast<int16_t>(p)},
                        qprirect(kInch, kInch, 2 * kInch, 2 * kInch));
      EXPECT_EQ(PRIaddObject(job, &box), 0u);
      text("left " + std::to_string(p), p, 0);
      text("right " + std::to_string(p), p, 3 * kInch);
    }
    if (beforeEnd) beforeEnd();
    EXPECT_EQ(PRIendJob(job), 0u);
    EXPECT_TRUE(PRIisLiveJob(job)) << "the screen keeps the job";
    auto* screen = dynamic_cast<PRIoutputScreen*>(job->device);
    EXPECT_NE(screen, nullptr);
    return screen;
  }
  // The current page setup writes PDF files to path until the test ends.
  void pdfOutput(const std::string& path) {
    PRIpageSetup* current = nullptr;
    ASSERT_EQ(PRIgetPageSetup(nullptr, current), 0);
    savedSetup = *current;
    keptSetup = true;
    current->output = kOutPdf;
    current->outputfile.set(path.c_str(), kCsetNative);
    EXPECT_EQ(PRIsetPageSetup(current), 0);
    PRIdestroyPageSetup(current);
  }
  void text(const std::string& s, int p, int32_t left) {
    fldval v;
    v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
    PRIobjectStruct o;
    o.kind = kPriText;
    o.value = &v;
    o.pos = qpripos(kPosPrintable, qpripage{1, static_cast<int16_t>(p)},
                    qprirect(left, 3 * kInch, left + 2 * kInch, 3 * kInch + kInch / 4));
    EXPECT_EQ(PRIaddObject(job, &o), 0u);
  }

  bool madeStacks = false;
  std::function<void()> beforeEnd;  // runs just before the job ends
  uchar options = 0;                // the job's options besides its own
  std::string startPage;            // the page range of the destination
  HWNDstruct* embedIn = nullptr;  // the window the next report shows in
  PRIpageSetup savedSetup;
  bool keptSetup = false;
  PRIjobStruct* job = nullptr;
  quietOwner owner;
};

// Letter paper: the continuous view shows each page's content area, pages
// one below the other; the window paints the box where the engine placed
// it, and scrolling brings page 2's box up.
TEST_F(Screen, ContinuousViewStacksThePagesAndPaintsThem) {
  PRIoutputScreen* screen = print(kDevScreen, 3);
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(screen->window(), nullptr);
  EXPECT_EQ(screen->pageCount(), 3);
  const int32_t h = screen->pageBottom(1);
  EXPECT_EQ(h, PRIconvToScreen(279400 - 2 * 10000 - 1 + 1)) << "the printable height of letter";
  EXPECT_EQ(screen->pageBottom(3), 3 * h);
  EXPECT_EQ(screen->locateVertPage(0), 1);
  EXPECT_EQ(screen->locateVertPage(h), 1);
  EXPECT_EQ(screen->locateVertPage(h + 1), 2);
  EXPECT_EQ(screen->locateVertPage(10 * h), 3);

  wndevents::updateWindows();
  OSwindow* os = screen->window()->oswindow();
  ASSERT_NE(os, nullptr);
  EXPECT_EQ(reinterpret_cast<intptr_t>(WNDgetWindowCursor(screen->window()->hwnd())), stdcursor::kCross);
  // The box: 1 inch from the printable area's top left, 72 pixels square.
  EXPECT_EQ(shown(screen, 72 + 36, 72 + 36), 0x000000u);
  EXPECT_EQ(shown(screen, 72 + 100, 72 + 36), 0xFFFFFFu);
  // Scrolled by one page: page 2's box at the same place.
  HWNDstruct* wnd = screen->window()->hwnd();
  ASSERT_TRUE(screen->window()->scroll(wnd, kWMvScroll, kSBthumbPosition, h / screen->scrollAmount(true), 0));
  wndevents::updateWindows();
  const int32_t rest = h % screen->scrollAmount(true);
  EXPECT_EQ(shown(screen, 72 + 36, 72 + 36 + rest), 0x000000u);
  qpripage seen;
  screen->visPage(&seen);
  EXPECT_EQ(seen.v, 2);
}

// A page two horizontal pages wide shows in two page windows of the page
// view, side by side 5 pixels apart, each drawing its own horizontal page;
// a press on the second starts a selection there, and a page one page
// wide leaves the second window hidden.
TEST_F(Screen, EachHorizontalPageHasAPageWindow) {
  options = PRIparmStruct::kHorzPages;
  beforeEnd = [this] {
    // Page 2's box on horizontal page 2 of page 2, 2 inches across.
    PRIobjectStruct box;
    box.kind = kPriRect;
    box.fillpattern = 0;
    box.fillfore = 0x000000;
    box.border.penpattern = 15;
    box.pos = qpripos(kPosPrintable, qpripage{2, 2}, qprirect(2 * kInch, kInch, 3 * kInch, 2 * kInch));
    EXPECT_EQ(PRIaddObject(job, &box), 0u);
  };
  PRIoutputScreen* screen = print(kDevPreview, 2);
  ASSERT_NE(screen, nullptr);
  HWNDstruct* wnd = screen->window()->hwnd();
  EXPECT_EQ(screen->currentPage(), 1);
  ASSERT_NE(screen->pageWindow(1), nullptr);
  EXPECT_EQ(screen->pageWindow(2), nullptr) << "page 1 is one page wide";
  screen->window()->scroll(wnd, kWMvScroll, kSBlineDown, 0, 0);
  ASSERT_EQ(screen->currentPage(), 2);
  HWNDstruct* first = screen->pageWindow(1);
  HWNDstruct* second = screen->pageWindow(2);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(screen->pageWindow(3), nullptr);
  EXPECT_EQ(screen->pageWindowOf(second), 2);
  EXPECT_EQ(reinterpret_cast<intptr_t>(WNDgetWindowCursor(second)), stdcursor::kCross) << "the cross over the sheets";
  EXPECT_EQ(screen->pageWindowOf(wnd), 0);
  qpoint a{0, 0}, b{0, 0};
  WNDmapWindowPoint(first, wnd, &a);
  WNDmapWindowPoint(second, wnd, &b);
  qrect r1{}, r2{};
  WNDgetClientRect(first, &r1);
  WNDgetClientRect(second, &r2);
  EXPECT_EQ(a.h, 4);
  EXPECT_EQ(a.v, 4);
  EXPECT_EQ(b.h, a.h + (r1.right - r1.left) + 5) << "5 pixels right of the first one's right edge";
  EXPECT_EQ(b.v, a.v);
  EXPECT_EQ(r2.right - r2.left, r1.right - r1.left);
  wndevents::updateWindows();
  // Each window its own horizontal page: the box of horizontal page 1 at
  // an inch, that of page 2 at two inches, on white.
  const double s = screen->scale();
  const auto at = [&](const qpoint& sheet, double x, double y) {
    return shown(screen, sheet.h + static_cast<int32_t>(x * s), sheet.v + static_cast<int32_t>(y * s));
  };
  EXPECT_EQ(at(a, 36 + 72 + 36, 36 + 72 + 36), 0x000000u);
  EXPECT_EQ(at(b, 36 + 144 + 36, 36 + 72 + 36), 0x000000u);
  EXPECT_EQ(at(b, 36 + 72 + 36, 36 + 72 + 36), 0xFFFFFFu) << "no box an inch across on page 2";
  EXPECT_TRUE(golden::matches(screen->window()->oswindow()->dc()->surface, "preview_two_across", {32, 300}));
  // Pressed and let go on the second window: a selection begins there.
  const uchar wasAtOnce = tqfld::smSendEventsAtOnce;
  tqfld::smSendEventsAtOnce = 1;
  WNDsendMessage(second, kWMlButtonDown, 0, WNDpackPoint(20, 20));
  WNDsendMessage(second, kWMmouseMove, 0, WNDpackPoint(60, 80));
  WNDsendMessage(second, kWMlButtonUp, 0, WNDpackPoint(60, 80));
  tqfld::smSendEventsAtOnce = wasAtOnce;
  EXPECT_TRUE(screen->hasSelection());
  EXPECT_EQ(screen->selWindow(), second);
  EXPECT_EQ(screen->selRect(), qprirect(PRIconvFromScreen(20), PRIconvFromScreen(20), PRIconvFromScreen(80),
                                        PRIconvFromScreen(60)))
      << "in the units of the second sheet";
  // Select All takes that sheet whole; its copy is page 2's second
  // horizontal page unscaled: its box 2 inches across, an inch down.
  screen->setSelRect(nullptr);
  EXPECT_EQ(screen->selWindow(), second);
  std::vector<uint8_t> picture;
  EXPECT_EQ(screen->copySelection(&picture), "") << "no texts on that page";
  HPIXMAP pm = GDIpixmapOfPicture(picture.data(), static_cast<int32_t>(picture.size()), true);
  ASSERT_NE(pm, nullptr);
  HPIXMAPinfo info;
  GDIgetHPIXMAPinfo(pm, &info);
  const uint8_t* bits = GDIlockHPIXMAP(pm);
  const auto grey = [&](int32_t x, int32_t y) {
    const uint8_t* p = bits + y * GDIrowBytes(info.width, 32) + x * 4;
    return (p[0] + p[1] + p[2]) / 3;
  };
  // (The copy starts at the sheet's top left: the printable area 36
  // pixels in.)
  EXPECT_LT(grey(36 + 144 + 36, 36 + 72 + 36), 40);
  EXPECT_GT(grey(36 + 72, 36 + 72 + 36), 215);
  GDIdeleteHPIXMAP(pm);
  // Back to page 1: one page wide, its second window goes out of sight.
  screen->window()->scroll(wnd, kWMvScroll, kSBlineUp, 0, 0);
  EXPECT_FALSE(WNDgetWindowLong(second, -16) & kWSvisible);
  EXPECT_TRUE(WNDgetWindowLong(first, -16) & kWSvisible);
}

// The page view shows its start page first, in its page window, and
// turns from there; a start page beyond the job's last page leaves it
// empty, with no page window, until a page is turned to.
TEST_F(Screen, ThePageViewShowsItsStartPageFirst) {
  startPage = "2";
  PRIoutputScreen* screen = print(kDevPreview, 3);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->currentPage(), 2);
  ASSERT_NE(screen->pageWindow(1), nullptr);
  EXPECT_TRUE(WNDgetWindowLong(screen->pageWindow(1), -16) & kWSvisible);
  screen->window()->scroll(screen->window()->hwnd(), kWMvScroll, kSBlineDown, 0, 0);
  EXPECT_EQ(screen->currentPage(), 3);
  closeJob(job);
  job = nullptr;
  startPage = "9";
  screen = print(kDevPreview, 3);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->currentPage(), 0);
  EXPECT_EQ(screen->pageWindow(1), nullptr);
  screen->window()->scroll(screen->window()->hwnd(), kWMvScroll, 6, 0, 0);
  EXPECT_EQ(screen->currentPage(), 1) << "turned to the first page";
  ASSERT_NE(screen->pageWindow(1), nullptr);
}

// A quiet run's preview comes to the front when its job ends; an ordinary
// run's came forward as it opened and, put behind another window while
// the job runs, stays there at the end.
TEST_F(Screen, AQuietRunComesForwardWhenTheJobEnds) {
  for (const bool quiet : {true, false}) {
    OSwindow* os = nullptr;
    tqwfld* other = nullptr;
    tqwnd* wnd = nullptr;
    bool behind = false;
    beforeEnd = [&] {
      ASSERT_EQ(PRIejectPage(job, 1), 0u) << "page 1 sent on: the preview opens";
      ASSERT_NE(PRItqfScreen::inFront(), nullptr);
      // Another window in front of it.
      const qrect bounds{60, 60, 259, 359};
      os = new OSwindow(bounds, 0);
      other = new tqwfld(700);
      wnd = new tqwnd(other, bounds, 0, 1);
      other->setWind(wnd);
      wnd->setvisible(1);
      FLDcreateStruct c;
      c.port = os;
      c.rect = qrect{0, 0, bounds.bottom - bounds.top, bounds.right - bounds.left};
      ASSERT_TRUE(other->setup(&c));
      wnd->tofront(1, 1);
      behind = PRItqfScreen::inFront() == nullptr;
    };
    PRIoutputScreen* screen = print(kDevScreen, 2, 0, quiet ? PRIdestParmStruct::kScreenQuiet : 0);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(behind) << quiet;
    EXPECT_EQ(PRItqfScreen::inFront() == screen->window(), quiet) << quiet;
    EXPECT_TRUE(screen->window()->toolbarEnabled());
    closeJob(job);
    job = nullptr;
    delete other;
    delete wnd;
    delete os;
  }
}

// A long job doubles the vertical step so that its range stays within
// 32766 steps.
TEST_F(Screen, LongJobsDoubleTheScrollStep) {
  PRIoutputScreen* screen = print(kDevScreen, 800);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->scrollAmount(true), 32);
  EXPECT_LE(screen->pageBottom(800) / screen->scrollAmount(true) + 1, 32766);
  EXPECT_EQ(screen->locateVertPage(screen->pageBottom(799) + 1), 800);
}

// The page view shows one page scaled to fit, turns pages by its bar
// (next, first, last, a thumb position) and zooms to actual size.
TEST_F(Screen, PageViewTurnsAndZooms) {
  PRIoutputScreen* screen = print(kDevPreview, 3);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->currentPage(), 1);
  EXPECT_LT(screen->scale(), 1.0);
  HWNDstruct* wnd = screen->window()->hwnd();
  const struct {
    unsigned long code;
    long position;
    int32_t page;
  } turns[] = {{kSBlineDown, 0, 2}, {kSBlineDown, 0, 3}, {kSBlineDown, 0, 3}, {6, 0, 1},
               {7, 0, 3},           {kSBthumbPosition, 2, 2}, {kSBthumbPosition, 0, 1}, {kSBlineUp, 0, 1}};
  for (const auto& t : turns) {
    screen->window()->scroll(wnd, kWMvScroll, t.code, t.position, 0);
    EXPECT_EQ(screen->currentPage(), t.page) << t.code << " " << t.position;
  }
  wndevents::updateWindows();
  // The sheet is white inside a grey background; the box is black.
  const double s = screen->scale();
  EXPECT_EQ(shown(screen, 4 + static_cast<int32_t>(612 * s) + 20, 40), GDIresolveColor(0x80000033) & 0xFFFFFFu);
  const int32_t bx = 4 + static_cast<int32_t>((36 + 72 + 36) * s), by = 4 + static_cast<int32_t>((36 + 72 + 36) * s);
  EXPECT_EQ(shown(screen, bx, by), 0x000000u);
  EXPECT_EQ(shown(screen, 4 + static_cast<int32_t>(20 * s), by), 0xFFFFFFu);
  // Dragging the box shows the page it stands for; the page stays until
  // the box is let go.
  screen->window()->scroll(wnd, kWMvScroll, kSBthumbTrack, 3, 0);
  EXPECT_EQ(screen->currentPage(), 1);
  EXPECT_TRUE(FLDtip::shown());
  EXPECT_EQ(FLDtip::text(), "Page 3");
  screen->window()->scroll(wnd, kWMvScroll, kSBendScroll, 0, 0);
  EXPECT_FALSE(FLDtip::shown());
  // A smaller window lays the page out smaller.
  const double before = screen->scale();
  qrect frame;
  screen->window()->getwnd()->getwrect(frame);
  frame.bottom -= 100;
  screen->window()->getwnd()->setwrect(frame, 1);
  wndevents::updateWindows();
  EXPECT_LT(screen->scale(), before);
  screen->window()->toolbar(5);
  EXPECT_TRUE(screen->zoomed());
  EXPECT_EQ(screen->scale(), 1.0);
  EXPECT_EQ(screen->window()->toolbar(4), 0u) << "button 4 does nothing";
}

// A selection around page 1's line copies its two texts, a tab between;
// Select All copies every line, one per line; the Edit menu's state.
TEST_F(Screen, SelectionCopiesTheTextsInsideIt) {
  PRIoutputScreen* screen = print(kDevScreen, 2);
  ASSERT_NE(screen, nullptr);
  PRItqfScreen* field = screen->window();
  uchar state[7] = {1, 1, 1, 1, 1, 1, 1};
  field->WndProc(kMsgEditMenuState, 2, reinterpret_cast<intptr_t>(state));
  EXPECT_EQ(state[kEditCopy - 1], 0) << "nothing selected";
  EXPECT_EQ(state[kEditSelectAll - 1], 1);
  // A drag from above the line to below it, right to left: normalised.
  HWNDstruct* wnd = field->hwnd();
  qpoint from{3 * 72 - 10, 6 * 72};
  qpoint to{3 * 72 + 30, 0};
  ASSERT_TRUE(field->mouse(wnd, kWMlButtonDown, nullptr, &from, 0));
  ASSERT_TRUE(field->mouse(wnd, kWMmouseMove, nullptr, &to, 0));
  ASSERT_TRUE(field->mouse(wnd, kWMlButtonUp, nullptr, &to, 0));
  ASSERT_TRUE(screen->hasSelection());
  EXPECT_LT(screen->selRect().left, screen->selRect().right);
  EXPECT_EQ(screen->selectionText(), "left 1\tright 1");
  field->WndProc(kMsgEditMenuState, 2, reinterpret_cast<intptr_t>(state));
  EXPECT_EQ(state[kEditCopy - 1], 1);
  EXPECT_EQ(state[0], 0);
  field->WndProc(kMsgEditMenuCommand, 2, kEditSelectAll);
  EXPECT_EQ(screen->selectionText(), "left 1\tright 1\nleft 2\tright 2");
  field->WndProc(kMsgEditMenuCommand, 2, kEditCopy);
  std::string copied;
  ASSERT_TRUE(clipboardget(kClipText, copied));
  EXPECT_EQ(copied, "left 1\tright 1\nleft 2\tright 2\n");
  // With the texts the picture of the selection: both pages' boxes black,
  // a page's left margin white.
  std::string picture;
  ASSERT_TRUE(clipboardget(kClipPicture, picture));
  HPIXMAP pm = GDIpixmapOfPicture(reinterpret_cast<const uint8_t*>(picture.data()),
                                  static_cast<int32_t>(picture.size()), true);
  ASSERT_NE(pm, nullptr);
  HPIXMAPinfo info;
  GDIgetHPIXMAPinfo(pm, &info);
  EXPECT_NEAR(info.height, screen->pageBottom(2), 1);
  const uint8_t* bits = GDIlockHPIXMAP(pm);
  const auto at = [&](int32_t x, int32_t y) {
    const uint8_t* p = bits + y * GDIrowBytes(info.width, 32) + x * 4;
    return (p[0] + p[1] + p[2]) / 3;
  };
  EXPECT_LT(at(72 + 36, 72 + 36), 40);
  EXPECT_LT(at(72 + 36, screen->pageBottom(1) + 72 + 36), 40);
  EXPECT_GT(at(20, 72 + 36), 215);
  GDIdeleteHPIXMAP(pm);
}

// The picture of a selection that starts inside the output begins where
// the selection does: a copy from 50 pixels across and down shows what a
// copy from the top left shows 50 pixels further in, the box with it.
TEST_F(Screen, ACopiedPictureStartsWhereTheSelectionDoes) {
  PRIoutputScreen* screen = print(kDevScreen, 1);
  ASSERT_NE(screen, nullptr);
  // The grey levels of a copy of the view's pixels from (at, at) to (200, 200).
  const auto copied = [&](int32_t at) {
    const qprirect r(PRIconvFromScreen(at), PRIconvFromScreen(at), PRIconvFromScreen(200), PRIconvFromScreen(200));
    screen->setSelRect(&r);
    std::vector<uint8_t> picture;
    screen->copySelection(&picture);
    std::vector<std::vector<int>> grey;
    HPIXMAP pm = GDIpixmapOfPicture(picture.data(), static_cast<int32_t>(picture.size()), true);
    if (pm == nullptr) return grey;
    HPIXMAPinfo info;
    GDIgetHPIXMAPinfo(pm, &info);
    const uint8_t* bits = GDIlockHPIXMAP(pm);
    for (int32_t y = 0; y < info.height; ++y) {
      grey.emplace_back();
      for (int32_t x = 0; x < info.width; ++x) {
        const uint8_t* p = bits + y * GDIrowBytes(info.width, 32) + x * 4;
        grey.back().push_back((p[0] + p[1] + p[2]) / 3);
      }
    }
    GDIdeleteHPIXMAP(pm);
    return grey;
  };
  const std::vector<std::vector<int>> whole = copied(0), inner = copied(50);
  ASSERT_GE(whole.size(), 150u);
  ASSERT_GE(inner.size(), 100u);
  int32_t dark = 0, differ = 0;
  for (size_t y = 0; y < 100; ++y)
    for (size_t x = 0; x < 100 && x < inner[y].size(); ++x) {
      dark += whole[y + 50][x + 50] < 40 ? 1 : 0;
      differ += std::abs(whole[y + 50][x + 50] - inner[y][x]) > 40 ? 1 : 0;
    }
  EXPECT_GT(dark, 500) << "the box lies in the part compared";
  EXPECT_EQ(differ, 0);
}

// A selection half over a text leaves it out of the copied text; a click
// without a drag removes the selection and copies nothing.
TEST_F(Screen, CopyTakesOnlyTextsWhollyInside) {
  PRIoutputScreen* screen = print(kDevScreen, 1);
  ASSERT_NE(screen, nullptr);
  PRItqfScreen* field = screen->window();
  HWNDstruct* wnd = field->hwnd();
  qpoint from{3 * 72 - 10, 0}, to{3 * 72 + 30, 3 * 72 + 72};  // "left 1" whole, "right 1" cut
  field->mouse(wnd, kWMlButtonDown, nullptr, &from, 0);
  field->mouse(wnd, kWMmouseMove, nullptr, &to, 0);
  field->mouse(wnd, kWMlButtonUp, nullptr, &to, 0);
  EXPECT_EQ(screen->selectionText(), "left 1");
  field->mouse(wnd, kWMlButtonDown, nullptr, &from, 0);
  field->mouse(wnd, kWMlButtonUp, nullptr, &from, 0);
  EXPECT_FALSE(screen->hasSelection());
  const uint32_t changes = clipboardchanges();
  field->WndProc(kMsgEditMenuCommand, 2, kEditCopy);
  EXPECT_EQ(clipboardchanges(), changes);
  // A selection past what the platform can draw: 20000 pixels to the left,
  // or 20000 wide.
  const int32_t far = PRIconvFromScreen(20000);
  qprirect wide(-far, 0, 100, 100);
  screen->setSelRect(&wide);
  EXPECT_EQ(screen->selRect().left, -5779558);
  wide = qprirect(0, 0, far, 100);
  screen->setSelRect(&wide);
  EXPECT_EQ(screen->selRect().right, 5779557);
}

// Select All in the continuous view takes as far as its bars scroll, from
// each bar's low end to a step past its high end, wherever they stand; a
// long job's reach is limited to what the platform can draw.
TEST_F(Screen, SelectAllTakesWhatTheBarsReach) {
  const auto reach = [](PRIoutputScreen* screen, short bar) {
    long low = 0, high = 0, page = 0;
    WNDgetScrollRange(screen->window()->hwnd(), bar, &low, &high, &page);
    const int32_t step = screen->scrollAmount(bar == 1);
    return std::pair{PRIconvFromScreen(static_cast<int32_t>(low) * step),
                     PRIconvFromScreen(static_cast<int32_t>(high + 1) * step)};
  };
  PRIoutputScreen* screen = print(kDevScreen, 2);
  ASSERT_NE(screen, nullptr);
  HWNDstruct* wnd = screen->window()->hwnd();
  screen->window()->scroll(wnd, kWMvScroll, kSBlineDown, 0, 0);
  screen->setSelRect(nullptr);
  const auto [left, right] = reach(screen, 0);
  const auto [top, bottom] = reach(screen, 1);
  EXPECT_EQ(left, PRIconvFromScreen(0));
  EXPECT_EQ(top, PRIconvFromScreen(0));
  EXPECT_EQ(screen->selRect(), qprirect(left, top, right, bottom)) << "the view's units, not the scrolled window's";
  EXPECT_GT(bottom, PRIconvFromScreen(screen->pageBottom(2))) << "a step past the last page";
  EXPECT_EQ(screen->selectionText(), "left 1\tright 1\nleft 2\tright 2");
  closeJob(job);

  screen = print(kDevScreen, 800);
  ASSERT_NE(screen, nullptr);
  screen->setSelRect(nullptr);
  ASSERT_GT(reach(screen, 1).second, 5779558) << "the bar reaches past what can be drawn";
  EXPECT_EQ(screen->selRect().top, PRIconvFromScreen(0));
  EXPECT_EQ(screen->selRect().bottom, screen->selRect().top + 5779557);
  EXPECT_TRUE(screen->hasSelection());
}

// A window prints as a picture of its pixels: the continuous view's
// window, printed to a PDF file once the job setup is confirmed, shows
// its box where the window shows it; a cancelled job setup prints nothing
// and answers 1.
TEST_F(Screen, WindowPrintsItsPixels) {
  PRIoutputScreen* screen = print(kDevScreen, 1);
  ASSERT_NE(screen, nullptr);
  wndevents::updateWindows();
  const std::string dir = maketempdir("priwindow");
  const std::string pdf = dir + "/window.pdf";
  pdfOutput(pdf);
  PRIdestParmStruct& d = gPriCurDest();
  const PRIdestParmStruct before = d;
  d.mDevice = kDevPrinter;
  const jobsetupanswer was = setjobsetupanswer(nullptr);
  EXPECT_EQ(gPrintWindow(screen->window()->getwnd()), 1) << "nobody confirms the job setup";
  EXPECT_FALSE(std::filesystem::exists(pdf));
  setjobsetupanswer([](PRIjobSetupShown&) { return true; });
  EXPECT_EQ(gPrintWindow(screen->window()->getwnd()), 0);
  setjobsetupanswer(was);
  d = before;
  const pdfcheck::grey page = pdfcheck::renderPdf(pdf, 1, 72);
  ASSERT_GT(page.w, 0);
  // The window's box (72 to 143 in the window) is 1 cm in on the paper.
  const int32_t at = PRIconvToScreen(10000);
  EXPECT_TRUE(page.dark(at + 72 + 36, at + 72 + 36));
  EXPECT_FALSE(page.dark(at + 72 + 100, at + 72 + 36));
  std::filesystem::remove_all(dir);
}

// The toolbar's buttons: the page seen, then every page, printed to a PDF
// once the job setup is confirmed, whose pages match the screen's; the
// page view from the page seen.
TEST_F(Screen, ToolbarPrintsAndShowsTheJob) {
  // The job keeps the page setup it started with: one that writes a PDF.
  const std::string dir = maketempdir("pritoolbar");
  const std::string pdf = dir + "/job.pdf";
  pdfOutput(pdf);
  PRIoutputScreen* screen = print(kDevScreen, 3);
  ASSERT_NE(screen, nullptr);
  HWNDstruct* wnd = screen->window()->hwnd();
  ASSERT_TRUE(screen->window()->scroll(wnd, kWMvScroll, kSBthumbPosition,
                                       screen->pageBottom(1) / screen->scrollAmount(true) + 1, 0));
  const jobsetupanswer was = setjobsetupanswer([](PRIjobSetupShown&) { return true; });
  EXPECT_EQ(screen->window()->toolbar(1), 0u);
  EXPECT_EQ(pdfcheck::infoNumber(pdfcheck::run("pdfinfo '" + pdf + "'"), "Pages:"), 1);
  EXPECT_NE(pdfcheck::run("pdftotext '" + pdf + "' -").find("left 2"), std::string::npos);
  EXPECT_EQ(screen->window()->toolbar(2), 0u);
  EXPECT_EQ(pdfcheck::infoNumber(pdfcheck::run("pdfinfo '" + pdf + "'"), "Pages:"), 3);
  // The PDF's page 2 rendered at 72 dpi has the screen's dark pixels where
  // the window shows them, and no others: the window's client area (the
  // bars left out) against the same part of the page's printable area.
  ASSERT_TRUE(screen->window()->scroll(wnd, kWMvScroll, kSBthumbPosition, 0, 0));
  ASSERT_TRUE(screen->window()->scroll(wnd, kWMvScroll, kSBthumbPosition,
                                       screen->pageBottom(1) / screen->scrollAmount(true), 0));
  wndevents::updateWindows();
  const int32_t shift = screen->pageBottom(1) % screen->scrollAmount(true);
  const pdfcheck::grey page = pdfcheck::renderPdf(pdf, 2, 72);
  const int32_t inset = PRIconvToScreen(10000);
  pdfcheck::grey seen, printed;
  seen.w = printed.w = 560;
  seen.h = printed.h = 330;
  for (int32_t y = 0; y < seen.h; ++y)
    for (int32_t x = 0; x < seen.w; ++x) {
      const uint32_t c = shown(screen, x, y + shift);
      seen.px.push_back(static_cast<uint8_t>(((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF)) / 3));
      printed.px.push_back(page.dark(x + inset, y + inset) ? 0 : 255);
    }
  EXPECT_GT(pdfcheck::darkCount(seen), 5000) << "the box and the texts";
  EXPECT_GT(pdfcheck::covered(seen, printed), 0.97);
  EXPECT_GT(pdfcheck::covered(printed, seen), 0.97);
  setjobsetupanswer(was);
  std::filesystem::remove_all(dir);
  // Shown in the page view from the page seen: a second screen.
  EXPECT_EQ(screen->window()->toolbar(3), 0u);
  auto* view = dynamic_cast<PRIoutputScreen*>(job->device);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view, screen);
  EXPECT_EQ(view->mDevice, kDevPreview);
  EXPECT_EQ(view->currentPage(), 2);
  // Zoom through the job command.
  EXPECT_EQ(PRIdefOutputProc(job, view, kPriCmdZoom, 1, 0, 0), 0u);
  EXPECT_TRUE(view->zoomed());
  EXPECT_EQ(PRIdefOutputProc(job, screen, kPriCmdZoom, 1, 0, 0), 7u) << "the continuous view has no zoom";
}

// A report sent to a screen report field's window shows inside it: the
// field holds the job until the preview goes, and the field's window
// shows the page.
TEST_F(Screen, ReportInAScreenReportField) {
  auto* top = new tqwfld(700);
  auto* wnd = new tqwnd(top, qrect{40, 40, 439, 639}, 0, 1);
  top->setWind(wnd);
  wnd->setvisible(1);
  FLDcreateStruct c;
  c.port = wnd->window();
  c.style = kWSvisible | kWSclipChildren;
  c.rect = qrect{0, 0, 399, 599};
  ASSERT_TRUE(top->setup(&c));
  WNDshowTopLevel(wnd->window(), true);
  FLDcreateStruct r;
  r.parent = top;
  r.insertafter = top->lastchild();
  r.fieldnumber = 1;
  r.rect = qrect{10, 10, 309, 409};
  tqfUScreenRep* rep = tqfUScreenRep::makefld(nullptr, r, locptype{});
  ASSERT_TRUE(rep->setup(&r));
  embedIn = rep->hwnd();
  PRIoutputScreen* screen = print(kDevScreen, 2);
  embedIn = nullptr;
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(screen->window(), nullptr);
  EXPECT_TRUE(screen->window()->embedded());
  EXPECT_EQ(rep->job(), job);
  wndevents::updateWindows();
  // The box, 1 inch into the field's window (at 10, 10 in the window).
  EXPECT_EQ(pixel(wnd->window(), 10 + 72 + 36, 10 + 72 + 36), 0x000000u);
  EXPECT_EQ(pixel(wnd->window(), 10 + 72 + 100, 10 + 72 + 36), 0xFFFFFFu);
  // Closing the preview releases the field's job.
  screen->close();
  delete screen;
  job = nullptr;
  EXPECT_EQ(rep->job(), nullptr);
  delete top;
  delete wnd;
}

}  // namespace

namespace {

// A click at a point of a top-level window, as SDL reports it.
void clickAt(OSwindow* os, int32_t x, int32_t y) {
  sdlqueue::click(os->id(), x, y);
  wndevents::dispatchEvents(0);
  wndevents::updateWindows();
}

// The preview's own windows: the toolbar along the top (greyed while the
// job runs), the status bar along the bottom telling the page seen, the
// view between them; a click on a button reaches the job.
TEST_F(Screen, ThePreviewWindowsHaveTheirBars) {
  PRIoutputScreen* screen = print(kDevScreen, 3);
  ASSERT_NE(screen, nullptr);
  PRItqfScreen* field = screen->window();
  ASSERT_NE(field->statusBar(), nullptr);
  EXPECT_TRUE(field->toolbarEnabled()) << "on again once the job ended";
  EXPECT_EQ(field->toolbarButtons(), (std::vector<int32_t>{1, 2, 3, 6}));
  EXPECT_EQ(field->statusBar()->getText(1), "Page 1 of 3");
  ASSERT_TRUE(field->scroll(field->hwnd(), kWMvScroll, kSBthumbPosition,
                            screen->pageBottom(2) / screen->scrollAmount(true), 0));
  EXPECT_EQ(field->statusBar()->getText(1), "Page 3 of 3");
  ASSERT_TRUE(field->scroll(field->hwnd(), kWMvScroll, kSBthumbPosition, 0, 0));
  wndevents::updateWindows();
  OSwindow* os = field->oswindow();
  EXPECT_TRUE(golden::matches(os->dc()->surface, "preview_screen", {32, 300}));
  // The view lies between the bars.
  qrect view, frame;
  WNDgetWindowRect(field->hwnd(), &view);
  WNDgetClientRect(field->frameWindow(), &frame);
  qpoint top{0, 0};
  WNDmapWindowPoint(field->hwnd(), field->frameWindow(), &top);
  EXPECT_GE(top.v, PRItqfScreen::kToolbarHeight - 1);

  // Greyed, a click does nothing; on, "Page view" opens the page view.
  field->setToolbarEnabled(false);
  qpoint button{0, 0};
  WNDmapWindowPoint(field->toolbarWindow(), field->frameWindow(), &button);
  const qrect b = PRItqfScreen::buttonRect(2);
  clickAt(os, button.h + (b.left + b.right) / 2, button.v + (b.top + b.bottom) / 2);
  EXPECT_EQ(job->device, screen);
  field->setToolbarEnabled(true);
  clickAt(os, button.h + (b.left + b.right) / 2, button.v + (b.top + b.bottom) / 2);
  auto* view2 = dynamic_cast<PRIoutputScreen*>(job->device);
  ASSERT_NE(view2, nullptr);
  ASSERT_NE(view2, screen);
  EXPECT_EQ(view2->mDevice, kDevPreview);
  EXPECT_EQ(view2->window()->toolbarButtons(), (std::vector<int32_t>{1, 2, 5, 6}));
  EXPECT_EQ(view2->window()->statusBar()->getText(1), "Page 1 of 3");
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(view2->window()->oswindow()->dc()->surface, "preview_pages", {32, 300}));
}

}  // namespace

namespace {

// A screen the caller waits on: events queued before the job ends reach
// its window while the job's end waits (a toolbar click opens the page
// view); its close box ends the wait and stays queued for the window.
// The break test while the preview of a running job is in front: with no
// event waiting it lets the ordinary test go on; events waiting are
// handled by their windows, and a job they cancelled breaks the method.
TEST_F(Screen, TheBreakTestWhileAPreviewIsInFront) {
  uchar cancel = 9;
  EXPECT_FALSE(testesc_screp(0, cancel)) << "no preview in front";
  EXPECT_EQ(cancel, 0);
  struct answer {
    bool handled;
    uchar cancel;
  };
  std::vector<answer> answers;
  bool broke = false, front = false;
  const auto event = [] {
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
  };
  beforeEnd = [&] {
    // Page 1 sent on: the preview opens while the job still runs.
    ASSERT_EQ(PRIejectPage(job, 1), 0u);
    front = PRItqfScreen::inFront() != nullptr;
    const auto test = [&] {
      uchar c = 9;
      const bool handled = testesc_screp(0, c);
      answers.push_back({handled, c});
    };
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    test();
    event();
    test();
    PRIsetError(job, kPriErrCancel);
    event();
    test();
    event();
    broke = testesc(1, 0);
    PRIsetError(job, 0);
  };
  print(kDevScreen, 2);
  EXPECT_TRUE(front);
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_FALSE(answers[0].handled) << "nothing waiting";
  EXPECT_EQ(answers[0].cancel, 0);
  EXPECT_TRUE(answers[1].handled);
  EXPECT_EQ(answers[1].cancel, 0);
  EXPECT_TRUE(answers[2].handled);
  EXPECT_EQ(answers[2].cancel, 1);
  EXPECT_TRUE(broke) << "the program's break test breaks on the cancelled job";
}

TEST_F(Screen, TheCallerWaitsOnAModalScreen) {
  // The clicks on the toolbar's first button ("Print page") and the close
  // box come while the end of the job waits.
  // The device opens as the job ends: a window opened and closed tells the
  // id its window gets.
  static uint32_t sWindow = 0;
  sWindow = sdlqueue::nextWindowId();
  beforeEnd = [] {
    SDL_AddTimer(
        20,
        [](Uint32, void*) -> Uint32 {
          sdlqueue::click(sWindow, PRItqfScreen::buttonRect(0));
          sdlqueue::windowClose(sWindow);
          return 0;
        },
        nullptr);
  };
  // "Print page" goes to the job's owner, which the test counts.
  static int sPrinted = 0;
  sPrinted = 0;
  const jobsetupanswer was = setjobsetupanswer([](PRIjobSetupShown&) {
    ++sPrinted;
    return false;
  });
  PRIoutputScreen* screen = print(kDevScreen, 2, 0, PRIdestParmStruct::kScreenWait);
  setjobsetupanswer(was);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->window()->oswindow()->id(), sWindow);
  EXPECT_EQ(screen->window()->toolbarButtons(), (std::vector<int32_t>{1, 2, 6})) << "the waiting layout";
  EXPECT_EQ(sPrinted, 1) << "the click reached the window during the wait";
  SDL_Event left;
  EXPECT_EQ(SDL_PeepEvents(&left, 1, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT), 1) << "the close stays queued";
  EXPECT_EQ(left.window.event, SDL_WINDOWEVENT_CLOSE);
}

}  // namespace

namespace {

// A screen report field's job sent on: asked to choose, the printer
// opens the job setup dialog (cancelled: nothing goes), another device
// its output (a text file keeps its name); not asked, straight to the
// stack's destination.
TEST_F(Screen, AFieldsJobGoesToTheChosenDestination) {
  PRIoutputScreen* screen = print(kDevScreen, 1);
  ASSERT_NE(screen, nullptr);
  const std::string dir = maketempdir("priredirect");
  PRIdestParmStruct& current = gPriCurDest();
  const PRIdestParmStruct saved = current;
  current.mDevice = kDevPrinter;
  const jobsetupanswer was = setjobsetupanswer(nullptr);  // cancelled
  EXPECT_FALSE(fldscreenreports().redirect(job, 1));
  current.mDevice = kDevTextFile;
  const std::string file = dir + "/sent.txt";
  current.mTextFile.set(file.c_str(), kCsetNative);
  EXPECT_TRUE(fldscreenreports().redirect(job, 1));
  EXPECT_NE(pdfcheck::slurp(file).find("left 1"), std::string::npos);
  std::filesystem::remove(file);
  EXPECT_TRUE(fldscreenreports().redirect(job, 0));
  EXPECT_NE(pdfcheck::slurp(file).find("right 1"), std::string::npos);
  setjobsetupanswer(was);
  current = saved;
  std::filesystem::remove_all(dir);
}

// The pages in memory of a job, and of them those the buffer holds.
int32_t pagesInMemory(PRIjobStruct* job) {
  int32_t n = 0;
  for (int32_t p = 1; p <= iPRIgetPageCount(job); ++p) n += iPRIpage(job, p)->inmemory ? 1 : 0;
  return n;
}

// The screen keeps a job's pages: past ten lists in memory the oldest of
// the pages gone out move to a temporary page buffer file and come back
// when asked for, pushing the next oldest out; a redirect prints them all;
// the file goes with the job. Before, every page stayed in memory.
TEST_F(Screen, AKeptJobBuffersItsOldestPagesAndReadsThemBack) {
  ASSERT_NE(print(kDevScreen, 10), nullptr);
  EXPECT_EQ(pagesInMemory(job), 10);
  EXPECT_EQ(job->buffer, nullptr) << "ten lists of a few bytes stay in memory";
  closeJob(job);

  ASSERT_NE(print(kDevScreen, 14), nullptr);
  EXPECT_EQ(pagesInMemory(job), 10);
  for (int32_t p = 1; p <= 4; ++p) {
    EXPECT_FALSE(iPRIpage(job, p)->inmemory) << p;
    EXPECT_GT(iPRIpage(job, p)->buflength, 0) << p;
  }
  ASSERT_NE(job->buffer, nullptr);
  const std::string buffer = job->buffer->ospath();
  EXPECT_TRUE(std::filesystem::exists(buffer));

  const std::vector<PRIobjectRow>* objects = iPRIgetObjectsList(job, 2);
  ASSERT_NE(objects, nullptr);
  ASSERT_EQ(objects->size(), 3u);
  EXPECT_EQ((*objects)[1].rec.kind, kPriText);
  EXPECT_EQ(pagesInMemory(job), 10);
  EXPECT_TRUE(iPRIpage(job, 2)->inmemory);
  EXPECT_FALSE(iPRIpage(job, 5)->inmemory) << "the next oldest went out for it";

  const std::string dir = maketempdir("pribuffer");
  PRIdestParmStruct text;
  PRIinitDestinationParms(&text);
  text.mDevice = kDevTextFile;
  const std::string file = dir + "/all.txt";
  text.mTextFile.set(file.c_str(), kCsetNative);
  EXPECT_EQ(PRIredirectJob(job, &text), 0u);
  const std::string sent = pdfcheck::slurp(file);
  for (int p : {1, 3, 5, 14}) EXPECT_NE(sent.find("left " + std::to_string(p) + " "), std::string::npos) << p;
  closeJob(job);
  job = nullptr;
  EXPECT_FALSE(std::filesystem::exists(buffer)) << "the buffer goes with the job";
  std::filesystem::remove_all(dir);
}

// A list that cannot be written to the buffer stays in memory and the
// error stops the job; one that cannot be read back whole is error 24.
// The buffer file still goes with the job.
TEST_F(Screen, ABufferThatFailsKeepsThePageAndStopsTheJob) {
  ASSERT_NE(print(kDevScreen, 12), nullptr);
  ASSERT_NE(job->buffer, nullptr);
  const std::string buffer = job->buffer->ospath();
  qfilefault read;
  read.readfailat = 1;
  qfile::setfault(read);
  EXPECT_EQ(iPRIgetObjectsList(job, 1), nullptr);
  qfile::clearfault();
  EXPECT_EQ(PRIgetError(job), kPriErrBufferRead);
  closeJob(job);
  job = nullptr;
  EXPECT_FALSE(std::filesystem::exists(buffer));

  beforeEnd = [] {
    qfilefault full;
    full.failat = 1;
    full.sticky = 1;
    qfile::setfault(full);
  };
  PRIdestParmStruct dest;
  PRIinitDestinationParms(&dest);
  dest.mDevice = kDevScreen;
  PRIparmStruct parms;
  parms.dest = &dest;
  parms.owner = &owner;
  ASSERT_EQ(PRIstartJob(&parms), 0u);
  job = parms.job;
  uint32_t err = 0;
  for (int p = 1; p <= 12 && err == 0; ++p) {
    err = PRIstartPage(job);
    if (p == 12) beforeEnd();
    if (err == 0) text("page " + std::to_string(p), p, 0);
  }
  err = PRIendJob(job);
  qfile::clearfault();
  EXPECT_EQ(err & 0x40000000u, 0x40000000u) << std::hex << err;
  ASSERT_TRUE(PRIisLiveJob(job)) << "the screen keeps the job";
  EXPECT_TRUE(iPRIpage(job, 1)->inmemory) << "a page that could not be written stays";
  beforeEnd = nullptr;
}

// A job loaded from its saved file to the screen uses that file as its
// page buffer: the pages are read from it as they are shown, none is
// written to it, and the file stays as it was once the job goes. Loaded
// from memory, the bytes go to a temporary buffer that goes with the job.
// Before, a loaded job read every page at once.
TEST_F(Screen, ALoadedJobReadsItsPagesFromItsOwnFile) {
  ASSERT_NE(print(kDevScreen, 14), nullptr);
  const std::string dir = maketempdir("priloaded");
  const std::string saved = dir + "/job.rep";
  PRIdestParmStruct disk;
  PRIinitDestinationParms(&disk);
  disk.mDevice = kDevDisk;
  disk.mDiskFile.set(saved.c_str(), kCsetNative);
  ASSERT_EQ(PRIredirectJob(job, &disk), 0u);
  closeJob(job);
  job = nullptr;
  const std::string before = pdfcheck::slurp(saved);
  ASSERT_GT(before.size(), 8u);
  const auto stamp = std::filesystem::last_write_time(saved);

  PRIdestParmStruct screen;
  PRIinitDestinationParms(&screen);
  screen.mDevice = kDevScreen;
  screen.mWindow = embedIn;
  PRIparmStruct parms;
  parms.dest = &screen;
  ASSERT_EQ(PRIloadJob(&parms, saved), 0u);
  job = parms.job;
  ASSERT_NE(job, nullptr) << "the screen keeps the loaded job";
  ASSERT_NE(job->buffer, nullptr);
  EXPECT_EQ(job->buffer->ospath(), saved);
  EXPECT_FALSE(job->buffer->istemp());
  EXPECT_LE(pagesInMemory(job), 10);
  EXPECT_FALSE(iPRIpage(job, 1)->inmemory) << "shown and gone back to the file";
  const std::vector<PRIobjectRow>* objects = iPRIgetObjectsList(job, 1);
  ASSERT_NE(objects, nullptr);
  EXPECT_EQ(objects->size(), 3u);
  for (int32_t p = 2; p <= 14; ++p) ASSERT_NE(iPRIgetObjectsList(job, p), nullptr) << p;
  EXPECT_LE(pagesInMemory(job), 10);
  closeJob(job);
  job = nullptr;
  EXPECT_EQ(pdfcheck::slurp(saved), before);
  EXPECT_EQ(std::filesystem::last_write_time(saved), stamp);

  fldval bytes;
  bytes.setbinary(kBinary, reinterpret_cast<const uchar*>(before.data()), static_cast<int32_t>(before.size()), 0);
  PRIparmStruct frommemory;
  frommemory.dest = &screen;
  ASSERT_EQ(PRIloadJob(&frommemory, bytes), 0u);
  job = frommemory.job;
  ASSERT_NE(job, nullptr);
  ASSERT_NE(job->buffer, nullptr);
  EXPECT_TRUE(job->buffer->istemp());
  const std::string temp = job->buffer->ospath();
  ASSERT_NE(iPRIgetObjectsList(job, 1), nullptr);
  closeJob(job);
  job = nullptr;
  EXPECT_FALSE(std::filesystem::exists(temp)) << "the temporary buffer goes with the job";
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// A drag held below the view's bottom scrolls on each tick of the held
// mouse: a step while less than a step below, two from a step below, none
// on the edge itself, and never past the last position.
TEST_F(Screen, ADragPastTheEdgeScrollsTheView) {
  PRIoutputScreen* screen = print(kDevScreen, 3);
  ASSERT_NE(screen, nullptr);
  PRItqfScreen* field = screen->window();
  HWNDstruct* wnd = field->hwnd();
  qrect client;
  WNDgetClientRect(wnd, &client);
  const int32_t step = screen->scrollAmount(true);
  qpoint from{100, 100};
  ASSERT_TRUE(field->mouse(wnd, kWMlButtonDown, nullptr, &from, 0));
  const auto tick = [&](int32_t v) {
    qpoint at{v, 200};
    field->mouse(wnd, kWMnull, nullptr, &at, 0);
    long pos = 0;
    WNDgetScrollPos(wnd, 1, &pos);
    return pos;
  };
  EXPECT_EQ(tick(client.bottom), 0);
  EXPECT_EQ(tick(client.bottom + 1), 1);
  EXPECT_EQ(tick(client.bottom + step - 1), 2);
  EXPECT_EQ(tick(client.bottom + step), 4);
  EXPECT_TRUE(screen->hasSelection());
  EXPECT_GT(screen->selRect().bottom, PRIconvFromScreen(client.bottom + 4 * step));
  long low = 0, high = 0, page = 0;
  WNDgetScrollRange(wnd, 1, &low, &high, &page);
  long last = 0;
  for (int i = 0; i < 200; ++i) last = tick(client.bottom + 100 * step);
  EXPECT_EQ(last, high - page + 1) << "the last position";
  qpoint up{100, 100};
  field->mouse(wnd, kWMlButtonUp, nullptr, &up, 0);
  EXPECT_EQ(tick(client.bottom + step), last) << "no drag, no scrolling";
}

}  // namespace

namespace {

// A cascaded preview opens at the next cascade place from the front
// preview of its kind, with its own size.
TEST_F(Screen, ACascadedPreviewStepsFromTheFrontOne) {
  PRIoutputScreen* first = print(kDevScreen, 1);
  ASSERT_NE(first, nullptr);
  PRIjobStruct* firstJob = job;
  PRIoutputScreen* second = print(kDevScreen, 1, 0x20);
  ASSERT_NE(second, nullptr);
  qrect a, b;
  first->window()->getwnd()->getwrect(a);
  second->window()->getwnd()->getwrect(b);
  EXPECT_GT(b.top, a.top);
  EXPECT_GT(b.left, a.left);
  EXPECT_EQ(b.bottom - b.top, a.bottom - a.top);
  EXPECT_EQ(b.right - b.left, a.right - a.left);
  EXPECT_EQ(PRItqfScreen::frontOfLayout(first->window()), second->window());
  closeJob(firstJob);
}

}  // namespace

namespace {

// In the page view a drag over the scaled sheet selects the page's output
// under it: around "left 1" only that text; its frame is drawn there.
TEST_F(Screen, ThePageViewSelectsWhatTheSheetShows) {
  PRIoutputScreen* screen = print(kDevPreview, 1);
  ASSERT_NE(screen, nullptr);
  PRItqfScreen* field = screen->window();
  HWNDstruct* wnd = field->hwnd();
  const double s = screen->scale();
  ASSERT_LT(s, 1.0);
  // The printable area's top left on the sheet, 4 pixels in.
  const double x0 = 4 + static_cast<int32_t>(PRIconvToScreen(10000) * s);
  const double y0 = 4 + static_cast<int32_t>(PRIconvToScreen(10000) * s);
  const auto at = [&](double inchesH, double inchesV) {
    return qpoint{static_cast<int32_t>(y0 + 72 * inchesV * s), static_cast<int32_t>(x0 + 72 * inchesH * s)};
  };
  qpoint from = at(-0.1, 2.9), to = at(2.3, 3.4);
  field->mouse(wnd, kWMlButtonDown, nullptr, &from, 0);
  field->mouse(wnd, kWMmouseMove, nullptr, &to, 0);
  field->mouse(wnd, kWMlButtonUp, nullptr, &to, 0);
  ASSERT_TRUE(screen->hasSelection());
  // Held by the sheet's page window, in its units.
  EXPECT_EQ(screen->selWindow(), screen->pageWindow(1));
  EXPECT_EQ(screen->selRect().top, PRIconvFromScreen(from.v - 4));
  EXPECT_EQ(screen->selRect().right, PRIconvFromScreen(to.h - 4));
  EXPECT_EQ(screen->selectionText(), "left 1");
  const qpoint corner = screen->windowOfView(screen->selRect().left, screen->selRect().top);
  EXPECT_NEAR(corner.h, from.h, 1);
  EXPECT_NEAR(corner.v, from.v, 1);
}

}  // namespace
