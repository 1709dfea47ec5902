// Event recipients: the list (the program's own first and protected, a
// namesake replacing the old one and keeping its speller flag, the current
// one moving on when it is removed), the recipient dialog choosing a
// program of this user on the bus (and cancelled by an interrupt from the
// terminal), the commands that choose, set, remove
// and list recipients, and the Finder operations refused or done as file
// operations.

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/aerecipients.h"
#include "app/aevents.h"
#include "app/qmain.h"
#include "app/recipdialog.h"
#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/iface/gmvars.h"
#include "core/value/fldval.h"
#include "core/iface/dmvars.h"
#include "core/iface/dmc.h"
#include "core/iface/clientsvc.h"
#include "library/appfile.h"
#include "library/classdir.h"
#include "library/instance.h"
#include "library/tests/libfixture.h"
#include "app/tests/aefixture.h"
#include "server/browser.h"
#include "platform/busdoor.h"
#include "platform/dlgdraw.h"
#include "platform/navigate.h"
#include "platform/oswindow.h"
#include "platform/pixmap.h"
#include "platform/pngglue.h"
#include "platform/tests/golden.h"
#include "platform/tests/privatebus.h"
#include "platform/tests/terminalsignal.h"

namespace {

using libtest::nm;

class Recipients : public aetest::shellfx {
 protected:
  void SetUp() override {
    shellfx::SetUp();
    std::string error;
    ASSERT_TRUE(other.open("org.zemra.Zemra.other", [](const aeevent&, aereply&) -> int16_t { return 0; }, error))
        << error;
  }
  void TearDown() override {
    recipients::setchooser(nullptr);
    other.close();
    shellfx::TearDown();
  }
  static std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const recipients::recipient& r : recipients::list()) out.push_back(r.name);
    return out;
  }
  // Runs text as the construction of an object of a new library; the
  // runtime's error code after it.
  int32_t run(const std::string& text) {
    int32_t cls = 0;
    tqappfile* lib = workerlib("r" + std::to_string(++runs) + ".lbs", text, cls);
    setrterror(0);
    if (lib) aetest::construct(lib, cls);
    return getrterror();
  }

  busdoor other;
  int runs = 0;
};

TEST_F(Recipients, TheListKeepsTheProgramFirstAndMovesTheCurrentOne) {
  EXPECT_EQ(names(), std::vector<std::string>{"ZEMRA"});
  ASSERT_NE(recipients::current(), nullptr);
  EXPECT_EQ(recipients::current()->address, aevents::door().name());
  recipients::recipient a{"ALPHA", "alpha", "org.example.alpha", 1, 0};
  recipients::recipient b{"BETA", "beta", "org.example.beta", 0, 0};
  EXPECT_TRUE(recipients::add(a));
  EXPECT_TRUE(recipients::add(b));
  // A namesake replaces the old one and keeps its speller flag.
  recipients::recipient again{"ALPHA", "alpha two", "org.example.alpha2", 0, 0};
  EXPECT_FALSE(recipients::add(again));
  EXPECT_EQ(names(), (std::vector<std::string>{"ZEMRA", "BETA", "ALPHA"}));
  EXPECT_EQ(recipients::list().back().speller, 1);
  EXPECT_EQ(recipients::list().back().address, "org.example.alpha2");
  // Removing the current one: the next one, or the previous when it was last.
  ASSERT_TRUE(recipients::setcurrent("BETA"));
  EXPECT_TRUE(recipients::remove("BETA"));
  EXPECT_EQ(recipients::current()->name, "ALPHA");
  EXPECT_TRUE(recipients::remove("ALPHA"));
  EXPECT_EQ(recipients::current()->name, "ZEMRA");
  // The program's own stays.
  EXPECT_TRUE(recipients::remove("ZEMRA"));
  EXPECT_EQ(names(), std::vector<std::string>{"ZEMRA"});
  EXPECT_FALSE(recipients::remove("NOSUCH"));
  EXPECT_EQ(recipients::keyname(" my  app "), "MYAPP");
}

TEST_F(Recipients, TheDialogListsThisUsersProgramsOnTheBus) {
  const std::vector<std::string> lines = recipients::loadProcesses();
  ASSERT_EQ(lines.size(), 1u) << "the program's own name is not offered";
  EXPECT_EQ(lines[0].substr(0, lines[0].find('\t')), "org.zemra.Zemra.other");
  // Cancelled: the command answers no error and the flag is false.
  recipients::setchooser([](const std::vector<std::string>&, std::string&) { return false; });
  EXPECT_EQ(run("choose recipient\nset #1 to #F"), 0);
  // A line chosen: the program becomes the current recipient by the name.
  recipients::setchooser([](const std::vector<std::string>& l, std::string& chosen) {
    chosen = l.front();
    return true;
  });
  EXPECT_EQ(run("choose recipient other one"), 0);
  ASSERT_NE(recipients::current(), nullptr);
  EXPECT_EQ(recipients::current()->name, "OTHERONE");
  EXPECT_EQ(recipients::current()->address, "org.zemra.Zemra.other");
  // Set recipient back to the program itself, and errors for unknown names.
  EXPECT_EQ(run("set recipient"), 0);
  EXPECT_EQ(recipients::current()->name, "ZEMRA");
  EXPECT_EQ(run("set recipient nobody") % 100000, 3305);
  EXPECT_EQ(run("remove recipient nobody") % 100000, 3306);
  EXPECT_EQ(run("remove recipient other one"), 0);
  EXPECT_EQ(names(), std::vector<std::string>{"ZEMRA"});
}

// The recipients listed into the current list: a line each after its
// own lines, name and program; no current list, or a full one, is an
// error.
TEST_F(Recipients, TheRecipientsAreListedIntoTheCurrentList) {
  const auto lines = [] {
    fldfnxn ref;
    EXPECT_TRUE(tqclientsvc::findname(locptype{}, str255("#L1", kCsetNative), ref, 0));
    fldval v;
    std::vector<std::string> out;
    if (dmcGetfval(ref, kList, 0, v) != 0) return out;
    lsttype* list = v.getlist(0, 1, 0);
    for (int32_t line = 1; list && line <= list->linecnt(); ++line) {
      std::string row;
      for (short col = 1; col <= list->colcnt(); ++col) {
        fldval c;
        list->getcval(line, col, kCharacter, 255, c);
        str255 t;
        c.getchar(t, 0);
        row += (col > 1 ? "|" : "") + std::string(t.view());
      }
      out.push_back(row);
    }
    return out;
  };
  recipients::recipient other;
  other.name = "OTHERONE";
  other.appname = "zemra";
  other.address = "org.zemra.Zemra.other";
  recipients::add(other);
  threadDMvars::current().curlist = fldfnxn();
  EXPECT_EQ(run("list recipients") % 100000, 8178);
  EXPECT_EQ(run("set #S3 to $root.$modes.$curlist.$assign(#L1)\nset list columns #S1,#S2\nlist recipients"), 0);
  EXPECT_EQ(lines(), (std::vector<std::string>{"ZEMRA|Zemra", "OTHERONE|zemra"}));
  // Held to three lines, the list takes one more and is then full.
  {
    fldfnxn ref;
    ASSERT_TRUE(tqclientsvc::findname(locptype{}, str255("#L1", kCsetNative), ref, 0));
    fldval v;
    ASSERT_EQ(dmcGetfval(ref, kList, 0, v), 0);
    lsttype* list = v.getlist(0, 1, 0);
    ASSERT_NE(list, nullptr);
    list->setlinemax(3);
    ASSERT_EQ(dmcPutfval(ref, v), 0);
  }
  EXPECT_EQ(run("set #S3 to $root.$modes.$curlist.$assign(#L1)\nlist recipients") % 100000, 8187);
  EXPECT_EQ(lines().size(), 3u);
  threadDMvars::current().curlist = fldfnxn();
}

// A press of the mouse at the middle of a dialog's field, as the window
// layer gets it.
void clickfield(recipientdialog& d, int32_t field, int clicks = 1) {
  const qrect r = d.fieldrect(field);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = d.window()->id();
  e.button.button = SDL_BUTTON_LEFT;
  e.button.clicks = static_cast<Uint8>(clicks);
  e.button.x = (r.left + r.right) / 2;
  e.button.y = (r.top + r.bottom) / 2;
  d.handle(e);
}

TEST_F(Recipients, TheDialogWindowChoosesReloadsAndCancels) {
  ASSERT_TRUE(OSvideo());
  {
    recipientdialog d("Choose a recipient", "Choose the program to send events to:");
    ASSERT_EQ(d.lines().size(), 1u);
    EXPECT_EQ(d.current(), 0) << "line 1 is current";
    clickfield(d, recipientdialog::kFieldOK);
    EXPECT_TRUE(d.finished());
    EXPECT_EQ(d.result(), 0);
    EXPECT_EQ(d.chosen(), "org.zemra.Zemra.other");
  }
  {
    // A program that quits after the list was made: OK leaves the dialog
    // open; Reload shows the list without it; Cancel answers -128.
    recipientdialog d("Choose a recipient", "");
    other.close();
    clickfield(d, recipientdialog::kFieldOK);
    EXPECT_FALSE(d.finished());
    clickfield(d, recipientdialog::kFieldReload);
    EXPECT_TRUE(d.lines().empty());
    EXPECT_EQ(d.current(), -1);
    clickfield(d, recipientdialog::kFieldOK);
    EXPECT_FALSE(d.finished()) << "nothing to choose";
    std::string error;
    ASSERT_TRUE(other.open("org.zemra.Zemra.later", [](const aeevent&, aereply&) -> int16_t { return 0; }, error));
    clickfield(d, recipientdialog::kFieldReload);
    ASSERT_EQ(d.lines().size(), 1u) << "a program started since shows after Reload";
    EXPECT_EQ(d.lines()[0].substr(0, d.lines()[0].find('\t')), "org.zemra.Zemra.later");
    clickfield(d, recipientdialog::kFieldCancel);
    EXPECT_TRUE(d.finished());
    EXPECT_EQ(d.result(), kAEErrUserCanceled);
    EXPECT_TRUE(d.chosen().empty());
  }
  {
    // A double click on a line chooses it; the picture with two programs.
    recipientdialog d("Choose a recipient", "Choose the program to send events to:");
    d.showlines({"org.zemra.Zemra.p4242\t/usr/bin/zemra", "org.zemra.Zemra.p77\t/opt/zemra/bin/zemra"});
    d.setcurrent(1);
    d.redraw();
    d.pump(0);
    EXPECT_TRUE(golden::matches(d.window()->backbuffer(), "recipient_dialog", golden::tolerance{8, 60}));
  }
  {
    recipientdialog d("Choose a recipient", "");
    const qrect list = d.fieldrect(recipientdialog::kFieldList);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = d.window()->id();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.clicks = 2;
    e.button.x = list.left + 20;
    e.button.y = list.top + 5;
    d.handle(e);
    EXPECT_TRUE(d.finished());
    EXPECT_EQ(d.chosen(), "org.zemra.Zemra.later");
  }
}

// An interrupt from the terminal while the dialog waits ends it as Cancel:
// the current line is not chosen, and the run can end.
TEST_F(Recipients, AnInterruptFromTheTerminalEndsTheDialogAsACancel) {
  ASSERT_TRUE(OSvideo());
  for (const int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    recipientdialog d("Choose a recipient", "Choose the program to send events to:");
    ASSERT_EQ(d.current(), 0) << "a line is current: OK would choose it";
    std::string bus = "left from before";
    int16_t result = 0;
    const bool unaided = terminalsignal::endsloop(
        sig, [&] { result = d.run(bus); },
        [] {
          SDL_Event e{};
          e.type = SDL_KEYDOWN;
          e.key.keysym.sym = SDLK_RETURN;
          SDL_PushEvent(&e);
        });
    EXPECT_EQ(result, kAEErrUserCanceled);
    EXPECT_TRUE(bus.empty());
    EXPECT_TRUE(d.finished());
    EXPECT_TRUE(unaided) << "the dialog waited on after the signal";
    EXPECT_EQ(interruptsignal(), sig);
    terminalsignal::forget();
  }
}

TEST_F(Recipients, FinderOperationsAreFileOperationsOrRefused) {
  const std::string file = path("notes.txt");
  std::ofstream(file) << "notes";
  EXPECT_EQ(run("send finder event {3 ('" + file + "')}"), 0);
  EXPECT_TRUE(std::filesystem::exists(file + " copy"));
  EXPECT_EQ(run("send finder event {4 ('" + file + "')}"), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(file + " alias"));
  // About, restart, shut down and empty trash have no counterpart:
  // refused, nothing run.
  for (int op : {1, 9, 10, 12}) EXPECT_EQ(run("send finder event {" + std::to_string(op) + "}") % 100000, 3318) << op;
  // Open and reveal hand the file, or its folder, to the desktop's opener
  // as an argument; a file that is not there is refused.
  static std::vector<std::vector<std::string>> started;
  started.clear();
  setBrowserLauncher([](const std::vector<std::string>& argv) {
    started.push_back(argv);
    return true;
  });
  EXPECT_EQ(run("send finder event {5 ('" + file + "')}"), 0);
  EXPECT_EQ(run("send finder event {7 ('" + file + "')}"), 0);
  EXPECT_EQ(run("send finder event {5 ('" + path("gone.txt") + "')}") % 100000, 3319);
  EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"xdg-open", file}, {"xdg-open", std::filesystem::path(file).parent_path().string()}}));
  // Without files the user chooses them: the dialog is titled with the
  // operation's word; cancelling does nothing.
  static std::string title;
  static std::string chosen;
  chosen = file;
  setnavanswer([](const navshown& shown, std::vector<std::string>& out) {
    title = shown.info->title;
    if (chosen.empty()) return false;
    out.push_back(chosen);
    return true;
  });
  started.clear();
  EXPECT_EQ(run("send finder event {5}"), 0);
  EXPECT_EQ(title, "Open Files");
  chosen.clear();
  EXPECT_EQ(run("send finder event {4}"), 0);
  EXPECT_EQ(title, "Make Alias");
  EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"xdg-open", file}}));
  setnavanswer(nullptr);
  setBrowserLauncher(nullptr);
}

}  // namespace

namespace {

// Command 138 takes a program only by its exact bus name (a part of a
// name picks nothing, so that events never go to another program by
// mistake); the acceptance switched inside an undoable block is put back
// when the method ends.
TEST_F(Recipients, TheTargetIsTakenByItsExactNameAndAcceptanceIsPutBack) {
  EXPECT_EQ(run("app event 138 org.zemra.Zemra.oth\nset #1 to #F"), 0);
  EXPECT_EQ(aetest::value("#1"), "0");
  EXPECT_EQ(recipients::current()->name, "ZEMRA");
  EXPECT_EQ(run("app event 138 org.zemra.Zemra.other\nset #1 to #F"), 0);
  EXPECT_EQ(aetest::value("#1"), "1");
  EXPECT_EQ(recipients::current()->address, "org.zemra.Zemra.other");
  EXPECT_EQ(run("app event 138 a:b") % 100000, 1275) << "a remote name is refused";
  EXPECT_EQ(run("allow script events\nundoable block\nrefuse script events (core events too)\nend undoable block"), 0);
  EXPECT_EQ(aevents::scripteventsok, 1) << "put back at the end of the method";
  EXPECT_EQ(aevents::coreeventsok, 1);
  EXPECT_EQ(run("refuse script events (core events too)"), 0);
  EXPECT_EQ(aevents::scripteventsok, 0) << "outside a block nothing is put back";
  EXPECT_EQ(aevents::coreeventsok, 0);
}

// A program whose desktop entry names an icon shows it before its name:
// the dialog's list finds the entry of the program's executable (this test
// program, as the other bus name is opened here). GLib reads the data
// folders once per process, so the dialog runs in a process of its own.
TEST_F(Recipients, AProgramsDesktopIconShowsBesideItsName) {
  ASSERT_TRUE(OSvideo());
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::filesystem::path root = path("xdg");
  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  std::filesystem::create_directories(root / "data/applications");
  std::filesystem::create_directories(root / "data/icons/hicolor/16x16/apps");
  {
    std::ofstream entry(root / "data/applications/zemra-test.desktop");
    entry << "[Desktop Entry]\nType=Application\nName=Test\nExec=" << self << "\nIcon=zemra-test-icon\n";
  }
  // A red 16 x 16 icon.
  HPIXMAP red = GDIcreateHPIXMAP(16, 16, 32);
  ASSERT_NE(red, nullptr);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) GDIsetPixelColour(*red, x, y, 0x0000FF);
  struct filesink : pngsink {
    std::string bytes;
    bool append(const uint8_t* b, size_t n) override {
      bytes.append(reinterpret_cast<const char*>(b), n);
      return true;
    }
  } png;
  ASSERT_TRUE(gHPIXMAPToPng(red, 16, 16, png, true));
  GDIdeleteHPIXMAP(red);
  {
    std::ofstream icon(root / "data/icons/hicolor/16x16/apps/zemra-test-icon.png", std::ios::binary);
    icon << png.bytes;
  }
  const auto child = [&] {
        ::setenv("XDG_DATA_HOME", (root / "home").c_str(), 1);
        ::setenv("XDG_DATA_DIRS", (root / "data").c_str(), 1);
        recipientdialog d("Choose a recipient", "");
        d.pump(0);
        int wrong = d.icons().size() == 1 && !d.icons()[0].empty() ? 0 : 1;
        // The icon's middle is red in the window's picture.
        const qrect row = dlgdraw::listrow(d.fieldrect(recipientdialog::kFieldList), 0, 0);
        cairo_surface_t* s = d.window()->backbuffer();
        cairo_surface_flush(s);
        const int32_t x = row.left + 3 + 8, y = (row.top + row.bottom) / 2;
        const auto* px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                          y * cairo_image_surface_get_stride(s)) + x;
        if ((*px & 0xFFFFFF) != 0xFF0000) wrong |= 2;
        if (const char* out = std::getenv("ZEMRA_RECIPIENT_ICON_PNG")) cairo_surface_write_to_png(s, out);
        // The process's own bus goes with it.
        TearDown();
        std::_Exit(wrong);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "") << "1: no icon made, 2: the icon not drawn";
}

}  // namespace
