// The program on a desktop, the shell's side: the working message's window
// with its Cancel button watched by the user-break test, and the start-up
// picture drawn from the program's picture resources.

#include <gtest/gtest.h>

#include "core/text/number.h"
#include "platform/memory.h"

#include <SDL2/SDL.h>
#include <cairo.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/bmpmanager.h"
#include "app/copyright.h"
#include "app/deskevents.h"
#include "app/workwind.h"
#include "fields/fldhelps.h"
#include "icons/iconcrb.h"
#include "icons/iconstore.h"
#include "menus/toolbars.h"
#include "core/text/strxxx.h"
#include "engine/tqcfld.h"
#include "menus/tests/sdlevents.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/tests/tempdir.h"
#include "platform/textdraw.h"
#include "platform/tqwnd.h"
#include "platform/userbreak.h"
#include "platform/wndevents.h"
#include "platform/wndresource.h"

namespace {

// The user-break test looks at the queue at most every 30 ticks.
constexpr uint32_t kPastThrottleMs = 520;

void pushClick(tqwnd* w, int32_t x, int32_t y) {
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = w->window()->id();
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
  e.type = SDL_MOUSEBUTTONUP;
  e.button.state = SDL_RELEASED;
  SDL_PushEvent(&e);
}

class WorkMessage : public ::testing::Test {
 protected:
  // The window draws its frames with the program's picture manager over
  // the program's own icon file, as the program starts it.
  void SetUp() override {
    WND_init();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    cancdone = 0;
    started = gBMPmanager;
    gBMPmanager = new BMPmanager(gOpenIconFile, gNewLibraryIconStore);
  }
  void TearDown() override {
    workshut();
    setbusy(0);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    delete gBMPmanager;
    gBMPmanager = started;
  }
  BMPmanager* started = nullptr;
  // A break test far enough from the last one that it looks at the queue.
  static bool test(uchar allowed) {
    SDL_Delay(kPastThrottleMs);
    return testesc(allowed, 0);
  }
};

TEST_F(WorkMessage, ItsCancelButtonBreaksTheRunningCodeWhileItIsOnTop) {
  const str255 text("Sorting the list", kCsetNative);
  workopen(1, 0, &text);
  tqwnd* w = workwindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->gnum, 800);
  EXPECT_EQ(tqwnd::topWindow(), w);
  qrect cancel;
  ASSERT_TRUE(workcancelrect(cancel));
  const int32_t x = (cancel.left + cancel.right) / 2, y = (cancel.top + cancel.bottom) / 2;
  // A click beside the button is dropped; one on it is a break, which a
  // test without permission notices but does not report.
  pushClick(w, cancel.left - 20, y);
  EXPECT_FALSE(test(1));
  pushClick(w, x, y);
  EXPECT_FALSE(test(0));
  EXPECT_FALSE(workcancelhilited());
  EXPECT_TRUE(testesc(1, 0));
  EXPECT_TRUE(workcancelhilited()) << "the break reported highlights the button";
  // Under another window the button is not the user's to press.
  tqwnd other(nullptr, qrect{10, 10, 200, 300}, 0, 0);
  other.tofront(1, 1);
  pushClick(w, x, y);
  EXPECT_FALSE(test(1));
  // Closed, it leaves no window and no button behind.
  workshut();
  EXPECT_EQ(workwindow(), nullptr);
  EXPECT_EQ(workcancelwindow(), nullptr);
}

void pushKey(SDL_Keycode sym) {
  SDL_Event e = menutest::key(sym);
  SDL_PushEvent(&e);
}

int32_t queuedKeys() {
  SDL_PumpEvents();
  return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN);
}

TEST_F(WorkMessage, WhileItsCancelButtonShowsKeysTypedMeanwhileGo) {
  const str255 text("Sorting the list", kCsetNative);
  // Without a Cancel button a key typed while code runs stays for later.
  workopen(0, 0, &text);
  pushKey(SDLK_x);
  EXPECT_FALSE(test(1));
  EXPECT_EQ(queuedKeys(), 1);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  // With one, the key is the user's answer to the message: it goes, and is
  // no break.
  workopen(1, 0, &text);
  ASSERT_NE(workcancelwindow(), nullptr);
  pushKey(SDLK_x);
  EXPECT_FALSE(test(1));
  EXPECT_EQ(queuedKeys(), 0);
  EXPECT_EQ(cancdone, 0);
}

TEST_F(WorkMessage, WithoutBreakingAllowedItHasNoCancelButton) {
  const str255 text("Checking the data", kCsetNative);
  workopen(0, 0, &text);
  tqwnd* w = workwindow();
  ASSERT_NE(w, nullptr);
  qrect cancel;
  EXPECT_FALSE(workcancelrect(cancel));
  pushClick(w, 300, 30);
  EXPECT_FALSE(test(1));
  // A new message replaces it in a window of its own.
  const int32_t windows = tqwnd::count();
  workopen(1, 0, &text);
  EXPECT_NE(workwindow(), nullptr);
  EXPECT_EQ(tqwnd::count(), windows);
}

// A message marked with the bytes 1 and 2 opens its window out of sight;
// a delayed one opens none until its delay has passed.
TEST_F(WorkMessage, AMarkedMessageIsOutOfSightAndADelayedOneWaits) {
  const str255 hidden("\x01\x02Hidden", kCsetNative);
  workopen(0, 0, &hidden);
  tqwnd* w = workwindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->window()->bounds().left, -2000);
  EXPECT_EQ(w->window()->bounds().top, -2000);
  const str255 text("Sorting", kCsetNative);
  const str255 later("Later/5100,5101;10;0;100000", kCsetNative);
  workopen(0, 0, &text, &later);
  EXPECT_EQ(workwindow(), nullptr);
  EXPECT_TRUE(workshown());
}

// The window draws its animation's frames, stepping from the first icon
// towards the last (down as well as up) and round again after the last,
// in the picture's place at the top left, the message right of it.
TEST_F(WorkMessage, ItDrawsEachFrameOfItsAnimationInTurn) {
  struct drawer : GDIpictureDrawer {
    bool drawIcon(HDCstruct*, int32_t, qrect&, bool, bool) override { return false; }
    void drawPicture(HDCstruct*, int32_t, qrect&, int32_t, int32_t, bool, bool, tqappfile*, uchar*) override {}
    void drawIconState(HDCstruct*, int32_t id, const qrect& rect, int32_t, bool, int32_t, int32_t,
                       tqappfile*) override {
      drawn.push_back(id);
      place = rect;
    }
    std::vector<int32_t> drawn;
    qrect place;
  } pictures;
  GDIpictureDrawer* before = GDIsetPictureDrawer(&pictures);
  const str255 text("Sorting", kCsetNative);
  for (const auto& [spec, frames] : std::vector<std::pair<const char*, std::vector<int32_t>>>{
           {"Up/1763,1765;1;0;0", {1763, 1764, 1765, 1763}}, {"Down/1766,1765;1;0;0", {1766, 1765, 1766}}}) {
    const str255 animation(spec, kCsetNative);
    workopen(0, 0, &text, &animation);
    ASSERT_NE(workwindow(), nullptr) << spec;
    std::vector<int32_t> shown;
    for (size_t i = 0; i < frames.size(); ++i) {
      if (i > 0) {
        SDL_Delay(40);
        workinv();
      }
      pictures.drawn.clear();
      wndevents::updateWindows();
      shown.push_back(workdisplayed().icon);
      EXPECT_EQ(pictures.drawn, std::vector<int32_t>{workdisplayed().icon}) << spec << " " << i;
    }
    EXPECT_EQ(shown, frames) << spec;
    EXPECT_EQ(std::vector<int32_t>({pictures.place.top, pictures.place.left, pictures.place.bottom,
                                     pictures.place.right}),
              std::vector<int32_t>({8, 8, 28, 28}))
        << spec;
    workshut();
  }
  GDIsetPictureDrawer(before);
}

// The window is a window field of kind 800 made from window resource 6, 8,
// 9 or 10 (with or without a title, as a sheet of a window that takes
// sheets or not); the message, Cancel, count and progress fields stand
// where the layout rules put them, and the window's size follows.
TEST_F(WorkMessage, ItsWindowIsMadeFromItsResourceWithItsFieldsLaidOut) {
  const str255 text("Sorting the list", kCsetNative);
  struct row {
    const char* title;  // null: none
    uchar cancel, count;
    bool sheets;        // the front window takes sheets
    int32_t resource;
    qrect cancelRect, countRect, progress;  // empty: none
    int32_t width, height;
  } rows[] = {
      {nullptr, 0, 0, false, 6, {}, {}, {70, 28, 81, 260}, 279, 76},
      {"Reorganising/1763,1765;10;100", 1, 0, false, 8, {22, 275, 44, 353}, {}, {67, 28, 78, 354}, 369, 100},
      {"Checking/1763,1765;10;100", 1, 1, false, 8, {36, 275, 60, 353}, {11, 275, 31, 354}, {70, 28, 81, 354}, 369,
       100},
      {nullptr, 0, 1, true, 9, {}, {23, 275, 41, 354}, {70, 28, 81, 354}, 371, 76},
      {"Copying", 1, 0, true, 10, {22, 275, 44, 353}, {}, {67, 28, 78, 354}, 369, 76},
  };
  for (const row& r : rows) {
    const std::string what = std::to_string(r.resource) + (r.title ? r.title : "");
    std::unique_ptr<tqwnd> front;
    if (r.sheets) {
      front = std::make_unique<tqwnd>(nullptr, qrect{40, 40, 400, 600}, tqwnd::kKindDocument, 0);
      front->linkFlags |= tqwnd::kLinkWantsSheets;
      front->tofront(1, 1);
    }
    const str255 title(r.title ? r.title : "", kCsetNative);
    workopen(r.cancel, 0, &text, r.title ? &title : nullptr, r.count);
    tqfWorkmess* w = tqfWorkmess::open();
    ASSERT_NE(w, nullptr) << what;
    EXPECT_EQ(w->fldkind(), tqfWorkmess::kKind) << what;
    EXPECT_EQ(w->resourcenumber(), r.resource) << what;
    EXPECT_EQ(w->getwnd()->kind() == tqwnd::kKindSheet, r.sheets) << what;
    if (r.sheets) {
      EXPECT_EQ(w->getwnd()->attachedTo, front.get()) << what;
    }
    const auto placed = [&](int32_t number) {
      tqfld* f = w->findChild(number, 0, tqfld::kAnyLevel);
      if (f == nullptr) return qrect{};
      qrect b;
      WNDgetWindowRect(f->hwnd(), &b);
      qpoint tl{static_cast<int16_t>(b.top), static_cast<int16_t>(b.left)};
      WNDmapWindowPoint(nullptr, w->hwnd(), &tl);
      return qrect{tl.v, tl.h, tl.v + b.bottom - b.top, tl.h + b.right - b.left};
    };
    const auto same = [](const qrect& a, const qrect& b) {
      return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
    };
    EXPECT_TRUE(same(placed(tqfWorkmess::kFieldMessage), qrect{9, 39, 58, 266})) << what;
    EXPECT_TRUE(same(placed(tqfWorkmess::kFieldCancel), r.cancelRect)) << what;
    EXPECT_TRUE(same(placed(tqfWorkmess::kFieldCount), r.countRect)) << what;
    EXPECT_TRUE(same(placed(tqfWorkmess::kFieldProgress), r.progress)) << what;
    const qrect b = w->getwnd()->window()->bounds();
    EXPECT_EQ(b.right - b.left + 1, r.width) << what;
    EXPECT_EQ(b.bottom - b.top + 1, r.height) << what;
    workshut();
    EXPECT_EQ(tqfWorkmess::open(), nullptr) << what;
  }
}

// The window as the user sees it: the frame at the top left, the message
// beside it, Cancel over the count in the column at the right and the
// progress bar under them, half full.
TEST_F(WorkMessage, ItsWindowIsDrawnAsItsGoldenPicture) {
  const str255 text("Checking the data file//Customers, slot 3 of 10", kCsetNative);
  const str255 title("Checking/1763,1765;10;10", kCsetNative);
  workopen(1, 0, &text, &title, 1);
  for (int i = 0; i < 5; ++i) workcount(7, 1, 1);
  workforceredraw();
  workcount(0, 1, 0);
  tqfWorkmess* w = tqfWorkmess::open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->progress(), 5);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(w->getwnd()->window()->backbuffer(), "workmess_window", golden::tolerance{8, 200}));
}

// The pixel of a window's back buffer at (x, y), as 0xRRGGBB.
uint32_t pixel(OSwindow& os, int32_t x, int32_t y) {
  cairo_surface_t* s = os.backbuffer();
  cairo_surface_flush(s);
  const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
  return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
}

// Each frame of the program's animations (the counting and the spinning
// pair) is a picture of the program's icon file, drawn in the picture's
// place as the animation steps to it.
TEST_F(WorkMessage, EachFrameOfTheProgramsAnimationsIsDrawn) {
  const str255 text("Sorting", kCsetNative);
  const str255 frames("Frames/1763,1766;1;0;0", kCsetNative);
  workopen(0, 0, &text, &frames);
  tqfWorkmess* w = tqfWorkmess::open();
  ASSERT_NE(w, nullptr);
  OSwindow& os = *w->getwnd()->window();
  for (int32_t icon = 1763; icon <= 1766; ++icon) {
    if (icon > 1763) {
      SDL_Delay(40);
      workinv();
    }
    ASSERT_EQ(workdisplayed().icon, icon);
    wndevents::updateWindows();
    // The field stands one pixel up and left of the content.
    const qrect& r = w->picturerect();
    const int32_t x = (r.left + r.right) / 2 - 1, y = (r.top + r.bottom) / 2 - 1;
    EXPECT_NE(pixel(os, x, y), dlgdraw::kBackground) << "frame " << icon << " is not drawn";
  }
}

// The window field covers the window's content and one pixel beyond each
// side.
TEST_F(WorkMessage, ItsFieldReachesOnePixelBeyondTheContent) {
  const str255 text("Copying", kCsetNative);
  workopen(1, 0, &text, nullptr, 1);
  tqfWorkmess* w = tqfWorkmess::open();
  ASSERT_NE(w, nullptr);
  const OSwindow& os = *w->getwnd()->window();
  // In the content's coordinates, right and bottom exclusive.
  const GDIplatformRect r = w->frameHwnd()->wrect;
  EXPECT_EQ(std::vector<int32_t>({r.top, r.left, r.bottom, r.right}),
            std::vector<int32_t>({-1, -1, os.height() + 1, os.width() + 1}));
}

// The message takes a line for each "//" and goes on to the next line
// where a word no longer fits its field.
TEST_F(WorkMessage, ItsMessageTakesTheLinesItsFieldLaysOut) {
  const int32_t wide = dlgdraw::textwidth("Checking the data file");
  const struct {
    const char* text;
    int32_t width;
    std::vector<std::string> lines;
  } rows[] = {
      {"Checking the data file\rCustomers", wide, {"Checking the data file", "Customers"}},
      {"Checking the data file", dlgdraw::textwidth("Checking the"), {"Checking the", "data file"}},
      {"One\r\rThree", wide, {"One", "", "Three"}},
      {"", wide, {""}},
  };
  for (const auto& r : rows) EXPECT_EQ(workmessagelines(r.text, r.width), r.lines) << r.text;
  const str255 text("Checking//Customers", kCsetNative);
  workopen(0, 0, &text);
  tqfWorkmess* w = tqfWorkmess::open();
  ASSERT_NE(w, nullptr);
  str255 shown;
  w->findChild(tqfWorkmess::kFieldMessage, 0, tqfld::kAnyLevel)->getData(shown);
  EXPECT_EQ(std::string(shown.view()), "Checking\rCustomers");
}

// A delayed working message opened over a window that takes sheets is a
// sheet of the top window that takes them when it shows; with none then it
// is a window of its own; opened over one that takes none it is no sheet.
TEST_F(WorkMessage, ADelayedSheetGoesToTheTopWindowThatTakesSheetsWhenItShows) {
  const struct {
    const char* what;
    bool openedOverSheets;  // the front window at opening takes sheets
    bool shownOverSheets;   // the one in front when it shows does
    int32_t resource;
  } rows[] = {
      {"to the new top window", true, true, tqfWorkmess::kResSheet},
      {"detached", true, false, tqfWorkmess::kResSheet},
      {"never a sheet", false, true, tqfWorkmess::kResPlain},
  };
  const str255 text("Sorting", kCsetNative);
  const str255 later("/1763,1764;10;0;6", kCsetNative);
  for (const auto& r : rows) {
    auto first = std::make_unique<tqwnd>(nullptr, qrect{40, 40, 400, 600}, tqwnd::kKindDocument, 0);
    if (r.openedOverSheets) first->linkFlags |= tqwnd::kLinkWantsSheets;
    first->tofront(1, 1);
    workopen(0, 0, &text, &later);
    ASSERT_EQ(workwindow(), nullptr) << r.what;
    auto second = std::make_unique<tqwnd>(nullptr, qrect{60, 60, 420, 620}, tqwnd::kKindDocument, 0);
    if (r.shownOverSheets) second->linkFlags |= tqwnd::kLinkWantsSheets;
    second->tofront(1, 1);
    SDL_Delay(150);
    workinv();
    tqfWorkmess* w = tqfWorkmess::open();
    ASSERT_NE(w, nullptr) << r.what;
    EXPECT_EQ(w->resourcenumber(), r.resource) << r.what;
    const bool sheet = r.openedOverSheets && r.shownOverSheets;
    EXPECT_EQ(w->getwnd()->kind() == tqwnd::kKindSheet, sheet) << r.what;
    EXPECT_EQ(w->getwnd()->attachedTo, sheet ? second.get() : nullptr) << r.what;
    workshut();
  }
}

// Coming back to the front the program brings the Edit menu up to date
// with field event 106 for no field (the clipboard may have changed while
// it was in the background); going to the background sends none.
TEST(Desktop, BackInFrontTheEditMenuEventRunsForNoField) {
  WND_init();
  startDeskEvents();
  struct recorder : fieldeventservice {
    std::vector<std::pair<int32_t, tqfld*>> sent;
    int16_t send(tqcFld& e) override {
      sent.emplace_back(e.fccode, e.field);
      return 0;
    }
  } fields;
  fieldeventservice* before = setfieldeventservice(&fields);
  const bool wasback = tqwnd::inback();
  wndevents::processSwitch(true);
  EXPECT_TRUE(fields.sent.empty());
  wndevents::processSwitch(false);
  ASSERT_EQ(fields.sent.size(), 1u);
  EXPECT_EQ(fields.sent[0].first, 106);
  EXPECT_EQ(fields.sent[0].second, nullptr);
  wndevents::processSwitch(false);  // already in front: nothing more
  EXPECT_EQ(fields.sent.size(), 1u);
  if (wasback) wndevents::processSwitch(true);
  setfieldeventservice(before);
}

TEST(StartupPicture, APictureResourceGivesItsSizeAndIsDrawnWhereAsked) {
  const std::string dir = maketempdir("zemra-pict-");
  ASSERT_FALSE(dir.empty());
  // Picture 21: 30 by 20 pixels of red.
  cairo_surface_t* red = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 30, 20);
  cairo_t* cr = cairo_create(red);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  ASSERT_EQ(cairo_surface_write_to_png(red, (dir + "/PICT21.png").c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(red);
  const std::string before = WNDresource::folder();
  WNDresource::setFolder(dir);
  int16_t width = 0, height = 0;
  tqfCopyright::drawResourcePicture(nullptr, qrect{5, 6, 5, 6}, 21, width, height, 0);
  EXPECT_EQ(width, 30);
  EXPECT_EQ(height, 20);
  // In a rectangle of its own it takes that rectangle's size.
  tqfCopyright::drawResourcePicture(nullptr, qrect{0, 0, 9, 14}, 21, width, height, 1);
  EXPECT_EQ(width, 15);
  EXPECT_EQ(height, 10);
  // Drawn at the rectangle's top-left; a missing picture draws nothing and
  // has the size of 100 by 100.
  WND_init();
  OSwindow os(qrect{0, 0, 59, 79}, 0);
  tqfCopyright::drawResourcePicture(os.dc(), qrect{10, 20, 10, 20}, 21, width, height, 0);
  EXPECT_EQ(pixel(os, 20, 10), 0xFF0000u);
  EXPECT_EQ(pixel(os, 49, 29), 0xFF0000u);
  EXPECT_NE(pixel(os, 50, 29), 0xFF0000u);
  EXPECT_NE(pixel(os, 19, 10), 0xFF0000u);
  tqfCopyright::drawResourcePicture(os.dc(), qrect{40, 0, 40, 0}, 22, width, height, 0);
  EXPECT_EQ(width, 100);
  EXPECT_EQ(height, 100);
  EXPECT_NE(pixel(os, 0, 40), 0xFF0000u);
  WNDresource::setFolder(before);
}

// The free memory figure is system value 107: the memory a purge could
// free, the reserve while there is one.
TEST(StartupPicture, TheFreeMemoryFigureIsWhatAPurgeCouldFree) {
  const bool had = purgeablememory() > 0;
  purgememory(1, 0);  // the reserve made again
  ASSERT_GT(purgeablememory(), 0);
  fldval v;
  ASSERT_TRUE(evalxsys(107, v));
  EXPECT_GT(tqfCopyright::freeMemory(), 0);
  EXPECT_EQ(tqfCopyright::freeMemory(), v.getlong());
  heapresDeallocate();
  EXPECT_EQ(tqfCopyright::freeMemory(), 0);
  if (had) purgememory(1, 0);
}

}  // namespace

// The groups of the five toolbars hide for a component that takes the
// screen and come back when it is done, a change counted each time one
// happens; a group taken off its toolbar meanwhile stays off, and one put
// back later shows.
TEST(Desktop, AComponentsHiddenToolGroupsComeBackWhenItIsDone) {
  toolbarManager* const before = gTLBmanager;
  toolbarManager bars;
  gTLBmanager = &bars;
  ASSERT_TRUE(bars.addToolGroup(0, 19145));
  ASSERT_TRUE(bars.addToolGroup(2, 19150));
  ASSERT_TRUE(bars.addToolGroup(4, 19160));
  EXPECT_TRUE(bars.toolgroupShown(19145));
  EXPECT_FALSE(bars.toolgroupShown(19999)) << "on no toolbar";
  EXPECT_TRUE(fldmenusvc().showtoolgroups(false));
  for (const int32_t group : {19145, 19150, 19160}) EXPECT_FALSE(bars.toolgroupShown(group)) << group;
  EXPECT_EQ(bars.toolgroupChanges(), 1u);
  EXPECT_FALSE(fldmenusvc().showtoolgroups(false)) << "none left to hide";
  EXPECT_EQ(bars.toolgroupChanges(), 1u);
  ASSERT_TRUE(bars.removeToolGroup(19150));
  EXPECT_TRUE(fldmenusvc().showtoolgroups(true));
  EXPECT_TRUE(bars.toolgroupShown(19145));
  EXPECT_TRUE(bars.toolgroupShown(19160));
  EXPECT_FALSE(bars.toolgroupShown(19150)) << "taken off, it stays off";
  EXPECT_EQ(bars.toolgroupChanges(), 2u);
  EXPECT_FALSE(fldmenusvc().showtoolgroups(true)) << "nothing hidden";
  ASSERT_TRUE(fldmenusvc().showtoolgroups(false));
  ASSERT_TRUE(bars.removeToolGroup(19160));
  ASSERT_TRUE(bars.addToolGroup(1, 19160));
  EXPECT_TRUE(bars.toolgroupShown(19160)) << "put back, it shows";
  gTLBmanager = before;
}
