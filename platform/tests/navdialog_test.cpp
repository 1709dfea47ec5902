// The file dialog's window on the offscreen driver: what it draws (golden
// pictures), keys that walk through folders and choose, typing a save's
// name, clicks and double clicks, Cancel, the folder it is confined to, and
// an interrupt from the terminal while it waits.

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/navdialog.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/tests/tempdir.h"
#include "platform/tests/terminalsignal.h"
#include "platform/userbreak.h"

namespace {

namespace fs = std::filesystem;

void pushkey(SDL_Keycode sym) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  SDL_PushEvent(&e);
}

void pushtext(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, text, sizeof e.text.text);
  SDL_PushEvent(&e);
}

void pushclick(uint32_t window, const qrect& r, uint8_t clicks) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = window;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.clicks = clicks;
  e.button.x = (r.left + r.right) / 2;
  e.button.y = (r.top + r.bottom) / 2;
  SDL_PushEvent(&e);
}

class NavDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OSvideo());
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    dir = maketempdir("zemra-navdialog-");
    fs::create_directories(dir + "/sub");
    for (const char* f : {"alpha.lbs", "beta.txt", "sub/inner.lbs"}) std::ofstream(dir + "/" + f) << "x";
    info.title = "Open a library";
    info.message = "Libraries end in .lbs";
    info.filter = ".lbs";
    info.path = dir;
  }
  void TearDown() override {
    setnavanswer(nullptr);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    fs::remove_all(dir);
  }
  navshown shown(eXNavigate kind, const std::string& folder) {
    navshown s;
    s.kind = kind;
    s.info = &info;
    s.folder = folder;
    return s;
  }
  std::string dir;
  tXNavInfo info;
};

TEST_F(NavDialog, ItDrawsTheFolderItsFilteredEntriesAndTheButtons) {
  // The folder shown is written in the picture: one of a fixed name, which
  // other runs of this test on the machine wait for (each empties it).
  const std::string fixed = "/tmp/zemra-navdialog-golden";
  const int lock = ::open((fixed + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  struct unlock {
    int fd;
    ~unlock() { ::close(fd); }
  } const release{lock};
  fs::remove_all(fixed);
  fs::create_directories(fixed + "/sub");
  for (const char* f : {"alpha.lbs", "beta.txt"}) std::ofstream(fixed + "/" + f) << "x";
  navdialog d(shown(kNavOpen, fixed));
  d.pump(0);
  EXPECT_TRUE(golden::matches(d.window()->backbuffer(), "navdialog_open", {32, 120}));
  navdialog s(shown(kNavSave, fixed));
  pushtext("new.lbs");
  s.pump(0);
  EXPECT_EQ(s.typed(), "new.lbs");
  EXPECT_TRUE(golden::matches(s.window()->backbuffer(), "navdialog_save", {32, 120}));
  fs::remove_all(fixed);
}

TEST_F(NavDialog, KeysWalkIntoAFolderAndChooseAFileThroughXNavigate) {
  setnavanswer(navdialoganswer);
  // Rows: the way up, sub/, alpha.lbs (beta.txt is filtered out).
  pushkey(SDLK_DOWN);
  pushkey(SDLK_RETURN);  // into sub
  pushkey(SDLK_DOWN);
  pushkey(SDLK_RETURN);  // inner.lbs
  ASSERT_EQ(XNavigate(kNavOpen, info, 0), 0);
  ASSERT_TRUE(info.flags & tXNavInfo::kNavConfirmed);
  EXPECT_EQ(info.name, "inner.lbs");
  EXPECT_EQ(fs::path(info.path).lexically_normal(), fs::path(dir + "/sub/").lexically_normal());
  // Escape is Cancel.
  pushkey(SDLK_ESCAPE);
  ASSERT_EQ(XNavigate(kNavOpen, info, 0), 0);
  EXPECT_FALSE(info.flags & tXNavInfo::kNavConfirmed);
}

TEST_F(NavDialog, ASaveTakesTheTypedNameInTheFolderShown) {
  setnavanswer(navdialoganswer);
  info.name = "old";
  pushkey(SDLK_BACKSPACE);
  pushkey(SDLK_BACKSPACE);
  pushkey(SDLK_BACKSPACE);
  pushtext("fresh/.lbs");  // a separator cannot be typed into a name
  pushkey(SDLK_RETURN);
  SDL_StartTextInput();
  ASSERT_EQ(XNavigate(kNavSave, info, 1), 0);
  ASSERT_TRUE(info.flags & tXNavInfo::kNavConfirmed);
  EXPECT_EQ(info.name, "fresh.lbs");
  // The program's windows take typing after the dialog as before it.
  EXPECT_TRUE(SDL_IsTextInputActive());
}

// The suggested name stands selected: typing replaces it, as it does after
// Ctrl+A or a double click in the box; after a single click typing goes on
// at its end.
TEST_F(NavDialog, TypingReplacesTheSuggestedNameUntilTheBoxIsClicked) {
  info.name = "new library.lbs";
  navdialog d(shown(kNavSave, dir));
  const uint32_t id = d.window()->id();
  EXPECT_TRUE(d.nameselected());
  pushtext("contacts.lbs");
  d.pump(0);
  EXPECT_EQ(d.typed(), "contacts.lbs");
  EXPECT_FALSE(d.nameselected());
  pushtext("x");
  d.pump(0);
  EXPECT_EQ(d.typed(), "contacts.lbsx");
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_a;
  e.key.keysym.mod = KMOD_LCTRL;
  SDL_PushEvent(&e);
  d.pump(0);
  EXPECT_TRUE(d.nameselected());
  pushkey(SDLK_BACKSPACE);
  d.pump(0);
  EXPECT_EQ(d.typed(), "");
  pushtext("people.lbs");
  pushclick(id, d.namerect(), 2);
  pushtext("shop.lbs");
  pushclick(id, d.namerect(), 1);
  pushtext("x");
  d.pump(0);
  EXPECT_EQ(d.typed(), "shop.lbsx");
  pushkey(SDLK_RETURN);
  d.pump(0);
  ASSERT_TRUE(d.confirmed());
  EXPECT_EQ(d.chosen(), std::vector<std::string>{fs::path(dir + "/shop.lbsx").lexically_normal().string()});
}

TEST_F(NavDialog, ClicksSelectDoubleClicksOpenAndCancelCancels) {
  navdialog d(shown(kNavOpen, dir));
  pushclick(d.window()->id(), d.rowrect(2), 1);
  d.pump(0);
  EXPECT_EQ(d.selected(), 2);
  EXPECT_FALSE(d.finished());
  pushclick(d.window()->id(), d.rowrect(1), 2);  // sub, opened
  d.pump(0);
  EXPECT_EQ(d.folder(), dir + "/sub/");
  EXPECT_FALSE(d.finished());
  // A click meant for another window does nothing.
  pushclick(d.window()->id() + 1000, d.cancelrect(), 1);
  d.pump(0);
  EXPECT_FALSE(d.finished());
  pushclick(d.window()->id(), d.cancelrect(), 1);
  d.pump(0);
  EXPECT_TRUE(d.finished());
  EXPECT_FALSE(d.confirmed());
  // OK on a file confirms it.
  navdialog o(shown(kNavOpen, dir + "/sub"));
  pushclick(o.window()->id(), o.rowrect(1), 1);
  pushclick(o.window()->id(), o.okrect(), 1);
  o.pump(0);
  ASSERT_TRUE(o.confirmed());
  EXPECT_EQ(o.chosen(), std::vector<std::string>{dir + "/sub/inner.lbs"});
}

TEST_F(NavDialog, AConfinedDialogOffersNoWayAboveItsFolder) {
  info.confine = dir;
  navdialog top(shown(kNavOpen, dir));
  // At the top, the first row is the folder, not the way up.
  pushkey(SDLK_RETURN);
  top.pump(0);
  EXPECT_EQ(top.folder(), dir + "/sub/");
  // From below, the way up leads back to the top and no further.
  pushkey(SDLK_HOME);
  pushkey(SDLK_RETURN);
  top.pump(0);
  EXPECT_EQ(top.folder(), dir + "/");
  // A folder choice gives the folder selected.
  navdialog folders(shown(kNavChooseFolder, dir));
  pushkey(SDLK_RETURN);
  folders.pump(0);
  ASSERT_TRUE(folders.confirmed());
  EXPECT_EQ(folders.chosen(), std::vector<std::string>{dir + "/sub/"});
}

}  // namespace

// SIGTERM (or Ctrl-C) while the dialog waits for the user ends it at once as
// a cancel, so that the run can end by the user-break path. Should the
// dialog not end, Escape is typed after a few seconds so the test fails
// rather than hangs.
TEST_F(NavDialog, AnInterruptFromTheTerminalEndsTheDialogAsACancel) {
  for (const int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    navdialog d(shown(kNavOpen, dir));
    pushkey(SDLK_DOWN);  // a file is selected: a confirm would choose it
    d.pump(0);
    std::vector<std::string> chosen{"left from before"};
    bool confirmed = true;
    const bool unaided = terminalsignal::endsloop(
        sig, [&] { confirmed = d.run(chosen); }, [] { pushkey(SDLK_ESCAPE); });
    EXPECT_FALSE(confirmed);
    EXPECT_TRUE(chosen.empty());
    EXPECT_TRUE(d.finished());
    EXPECT_EQ(interruptsignal(), sig);
    EXPECT_TRUE(unaided) << "the dialog waited on after the signal";
    terminalsignal::forget();
  }
}
