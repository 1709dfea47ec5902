// The destination dialog's window: its panes as drawn (golden pictures),
// and clicks on its tabs, check boxes, drop lists and buttons reaching the
// dialog's state through the window layer's events.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "core/util/keys.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/serialports.h"
#include "platform/tests/golden.h"
#include "platform/textdraw.h"
#include "platform/wndtheme.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"
#include "print/destdialog.h"
#include "print/destwindow.h"
#include "print/pickdest.h"
#include "print/prioutput.h"
#include "print/tests/sdlqueue.h"

namespace {

using namespace destfld;

// Stands for the program's pictures: each icon asked for is a dark square,
// and its id is noted.
class iconDrawer final : public GDIpictureDrawer {
 public:
  bool drawIcon(HDCstruct*, int32_t, qrect&, bool, bool) override { return false; }
  void drawPicture(HDCstruct*, int32_t, qrect&, int32_t, int32_t, bool, bool, tqappfile*, uchar*) override {}
  void drawIconState(HDCstruct* dc, int32_t id, const qrect& rect, int32_t, bool, int32_t, int32_t,
                     tqappfile*) override {
    ids.push_back(id);
    theme::fill(dc, rect, 0x404040);
  }
  std::vector<int32_t> ids;
};

std::vector<xSerialPort> twoports() { return {{"ttyACM0", "/dev/ttyACM0"}, {"ttyUSB0", "/dev/ttyUSB0"}}; }

class DestWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    WND_init();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    PRIinitDestinationParms(&dest);
  }
  void TearDown() override {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    ::setserialportlister(nullptr);
  }
  // A click at the middle of a rectangle of the window, as SDL reports it.
  static void click(PRIdestWindow& window, const qrect& r, int clicks = 1) {
    ASSERT_NE(window.oswindow(), nullptr);
    sdlqueue::click(window.oswindow()->id(), (r.left + r.right) / 2, (r.top + r.bottom) / 2, clicks);
    wndevents::dispatchEvents(0);
    wndevents::updateWindows();
  }
  // Characters typed, as SDL hands them to the window layer.
  static void type(const char* text) {
    sdlqueue::text(0, text);
    wndevents::dispatchEvents(0);
    wndevents::updateWindows();
  }
  // A virtual key, as the desktop sends it to the window holding the keys.
  static void key(vchar which) {
    qkey k;
    k.character = static_cast<uchar>(which);
    k.flags = qkey::kVirtual;
    WNDdoKeyMessage(&k, kWMkeyDown);
    wndevents::updateWindows();
  }
  PRIdestParmStruct dest;
};

TEST_F(DestWindow, TheOptionsFollowClicksAndOkHandsThemBack) {
  dest.mDevice = kDevTextFile;
  dest.mFlags = PRIdestParmStruct::kPaged;
  dest.mLinesPerPage = 60;
  uchar ok = 0;
  PRItqfPickDest dialog(&dest, 0, &ok);
  // Each device's line shows its icon (1940 and its number).
  iconDrawer icons;
  GDIpictureDrawer* was = GDIsetPictureDrawer(&icons);
  PRIdestWindow window(dialog);
  ASSERT_NE(window.oswindow(), nullptr);
  wndevents::updateWindows();
  GDIsetPictureDrawer(was);
  EXPECT_TRUE(golden::matches(window.oswindow()->backbuffer(), "destdialog_devices", {32, 200}));
  std::vector<int32_t> expected;
  for (const auto& line : dialog.devices()) expected.push_back(1940 + line.device);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(std::vector<int32_t>(icons.ids.begin(), icons.ids.begin() + std::min(icons.ids.size(), expected.size())),
            expected);

  click(window, PRIdestWindow::tabrect(PRItqfPickDest::kOptionsPane));
  ASSERT_EQ(dialog.shownPane(), PRItqfPickDest::kOptionsPane);
  EXPECT_TRUE(golden::matches(window.oswindow()->backbuffer(), "destdialog_options", {32, 200}));
  // The line count typed into its entry (the first character replaces
  // the text), then "paged", the first line, unchecked: its fields go.
  qrect count = PRIdestWindow::linerect(2);
  count.left = count.right - 40;
  click(window, count);
  type("45");
  key(vkBackspace);
  type("8");
  EXPECT_EQ(dialog.pane(PRItqfPickDest::kOptionsPane).find(kLinesPerPage)->text, "48");
  EXPECT_TRUE(golden::matches(window.oswindow()->backbuffer(), "destdialog_typed", {32, 200}));
  click(window, PRIdestWindow::linerect(0));
  EXPECT_FALSE(dialog.pane(PRItqfPickDest::kOptionsPane).find(kPaged)->checked);
  EXPECT_FALSE(dialog.pane(PRItqfPickDest::kOptionsPane).find(kLinesPerPage)->visible);
  EXPECT_EQ(dest.mFlags, PRIdestParmStruct::kPaged) << "the record waits for OK";
  key(vkReturn);
  EXPECT_FALSE(dialog.isOpen());
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(dest.mFlags & PRIdestParmStruct::kPaged, 0);
  EXPECT_EQ(dest.mLinesPerPage, 48);
}

TEST_F(DestWindow, ThePortPaneShowsTheSettingsAndCancelKeepsTheRecord) {
  ::setserialportlister(twoports);
  dest.mDevice = kDevPort;
  dest.mPort.mSpeed = 9600;
  uchar ok = 9;
  PRItqfPickDest dialog(&dest, 1, &ok);
  PRIdestWindow window(dialog);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(window.oswindow()->backbuffer(), "destdialog_port", {32, 200}));
  // The devices tab cannot be chosen; the speed list goes to its next line.
  click(window, PRIdestWindow::tabrect(PRItqfPickDest::kDevicesPane));
  EXPECT_EQ(dialog.shownPane(), PRItqfPickDest::kParmsPane);
  qrect speed = PRIdestWindow::linerect(1);
  speed.left = speed.right - 20;
  click(window, speed);
  EXPECT_EQ(dialog.pane(PRItqfPickDest::kParmsPane).find(kSpeeds)->lines.at(5), "9600");
  EXPECT_EQ(dialog.pane(PRItqfPickDest::kParmsPane).find(kSpeeds)->line, 7);
  key(vkEscape);
  EXPECT_FALSE(dialog.isOpen());
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(dest.mPort.mSpeed, 9600);
}

TEST_F(DestWindow, ADoubleClickOnADeviceConfirmsIt) {
  dest.mDevice = kDevScreen;
  uchar ok = 0;
  PRItqfPickDest dialog(&dest, 0, &ok);
  PRIdestWindow window(dialog);
  click(window, dlgdraw::listrow(PRIdestWindow::listrect(), 0, 0), 2);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(dest.mDevice, dialog.devices().front().device);
}

}  // namespace

namespace {

// The dialog opened by the destination call itself: events queued before
// it opens reach its window; without any it gives up (offscreen).
class DestDialogLoop : public DestWindow {};

TEST_F(DestDialogLoop, ClicksAndReturnQueuedBeforeItOpensConfirm) {
  const destanswer before = setdestanswer(nullptr);
  dest.mDevice = kDevTextFile;
  dest.mFlags = PRIdestParmStruct::kPaged;
  const uint32_t next = sdlqueue::nextWindowId();
  sdlqueue::click(next, PRIdestWindow::tabrect(PRItqfPickDest::kOptionsPane));
  sdlqueue::click(next, PRIdestWindow::linerect(0));  // "paged" turned off
  sdlqueue::key(SDLK_RETURN);
  uchar ok = 0;
  EXPECT_EQ(PRIopenDestinationDialog(&dest, 0, &ok), 0u);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(dest.mFlags & PRIdestParmStruct::kPaged, 0) << "the click reached the dialog's window";
  setdestanswer(before);
}

TEST_F(DestDialogLoop, EscapeSilenceAndQuitCancel) {
  struct row {
    const char* what;
    Uint32 event;  // 0: nothing queued
  };
  const destanswer answer = setdestanswer(nullptr);
  for (const row& r : {row{"escape", SDL_KEYDOWN}, row{"no events", 0}, row{"quit", SDL_QUIT}}) {
    SCOPED_TRACE(r.what);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    PRIinitDestinationParms(&dest);
    dest.mDevice = kDevTextFile;
    const int32_t before = dest.mLinesPerPage;
    if (r.event == SDL_KEYDOWN) sdlqueue::key(SDLK_ESCAPE);
    if (r.event == SDL_QUIT) {
      SDL_Event e;
      SDL_zero(e);
      e.type = SDL_QUIT;
      SDL_PushEvent(&e);
    }
    uchar ok = 9;
    EXPECT_EQ(PRIopenDestinationDialog(&dest, 0, &ok), 0u);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(dest.mDevice, kDevTextFile);
    EXPECT_EQ(dest.mLinesPerPage, before);
    if (r.event == SDL_QUIT) {
      SDL_Event e;
      EXPECT_EQ(SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT), 1) << "the quit stays queued";
    }
  }
  setdestanswer(answer);
}

}  // namespace
