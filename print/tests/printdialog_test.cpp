// The print dialog: its session entries filled from a page setup and read
// back, its window in both modes (golden pictures), and the page setup and
// job setup dialogs answered by clicks and keys queued for the window.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cairo.h>

#include <string>
#include <utility>

#include "core/util/keys.h"
#include "platform/hwnd.h"
#include "platform/navigate.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/tqwnd.h"
#include "platform/wndborder.h"
#include "platform/wndevents.h"
#include "print/pagesetup.h"
#include "print/pagesetupdlg.h"
#include "print/pricurdest.h"
#include "print/pridest.h"
#include "print/pridoc.h"
#include "print/prioutput.h"
#include "print/prijob.h"
#include "print/printsession.h"
#include "print/printwindow.h"
#include "print/prisetupdlg.h"
#include "print/tests/sdlqueue.h"

namespace {

class PrintDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    WND_init();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    PRIopen();
    saved = gPriCurDest();
  }
  void TearDown() override {
    gPriCurDest() = saved;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    PRIclose();
  }
  // The rectangle of a line of the dialog in the mode given.
  static qrect lineOf(int32_t line, bool pageSetup) {
    PRIprintChoices c;
    c.pageSetup = pageSetup;
    PRIprintSession s;
    PRIprintWindow w(c, s);
    const int32_t n = indexOf(w.lines(), line);
    return n < 0 ? qrect{0, 0, -1, -1} : PRIprintWindow::linerect(n);
  }
  // A session filled from a setup writing to the file given (kind and
  // file), the stack's page range set first.
  static void fill(PRIprintSession& session, PRIpageSetup& setup, int32_t output, const char* file,
                   const char* range, bool pageSetup) {
    setup.output = output;
    setup.outputfile.set(file, kCsetNative);
    gPriCurDest().mPageRange.set(range, kCsetNative);
    PRIfillSession(session, setup, pageSetup);
  }
  // Where a line lies among the window's lines (-1: not shown).
  static int32_t indexOf(const std::vector<int32_t>& lines, int32_t line) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == line) return static_cast<int32_t>(i);
    return -1;
  }
  PRIdestParmStruct saved;
};

TEST_F(PrintDialog, TheSessionCarriesTheSetupAndComesBack) {
  PRIpageSetup setup;
  PRIprintSession session;
  fill(session, setup, kOutPostScript, "/tmp/x.ps", "1-3", false);
  EXPECT_EQ(session.get(prikey::kDest), "POSTSCRIPT");
  EXPECT_EQ(session.get(prikey::kDestName), "/tmp/x.ps");
  EXPECT_EQ(session.get(prikey::kEdit), "1-3");
  EXPECT_EQ(session.get(prikey::kToPdf), "Save as a PDF file");
  EXPECT_FALSE(session.has(prikey::kSetup)) << "the job setup dialog";
  EXPECT_FALSE(session.has(prikey::kPageFormat));
  setup.outputfile.set("", kCsetNative);
  gPriCurDest().mPageRange.set("", kCsetNative);
  PRIfillSession(session, setup, true);
  EXPECT_FALSE(session.has(prikey::kDestName)) << "an empty name removes the entry";
  ASSERT_NE(session.find(prikey::kSetup), nullptr);
  EXPECT_TRUE(session.find(prikey::kSetup)->flag) << "the page setup mark";
  ASSERT_NE(session.find(prikey::kPageFormat), nullptr);
  EXPECT_EQ(session.find(prikey::kPageFormat)->bytes.substr(0, 4), "CARB");

  const struct {
    const char* dest;
    int32_t kind;
  } kinds[] = {{"PRINTER", 1}, {"PDF", 2}, {"POSTSCRIPT", 3}, {"FAX", 1}};
  for (const auto& k : kinds) {
    PRIprintSession s;
    s.settext(prikey::kDest, k.dest);
    PRIpageSetup read;
    PRIreadSession(s, read, true, false);
    EXPECT_EQ(read.output, k.kind) << k.dest;
  }
  // An accepted page setup takes the page format the panes left; a
  // cancelled one does not; the page range goes to the stack's destination.
  PRIpageSetup a4;
  ASSERT_TRUE(PRIsetPageSetupItem(&a4, kPagePaper, 10));
  a4.orientation = 2;
  PRIprintSession panes;
  PRIfillSession(panes, a4, true);
  panes.settext(prikey::kEdit, "2-5");
  PRIpageSetup letter;
  PRIreadSession(panes, letter, false, true);
  EXPECT_EQ(letter.paper, 1);
  PRIreadSession(panes, letter, true, true);
  EXPECT_EQ(letter.paper, 10);
  EXPECT_EQ(letter.orientation, 2);
  EXPECT_EQ(gPriCurDest().mPageRange.view(), "2-5");
}

TEST_F(PrintDialog, TheWindowInBothModes) {
  PRIpageSetup setup;
  for (bool pageSetup : {false, true}) {
    PRIprintSession session;
    PRIfillSession(session, setup, pageSetup);
    PRIprintChoices choices = PRIchoicesOf(session, setup, pageSetup);
    choices.printers = {"office", "zemra-test"};
    choices.printer = 1;
    PRIprintWindow window(choices, session);
    wndevents::updateWindows();
    EXPECT_TRUE(golden::matches(window.oswindow()->dc()->surface, pageSetup ? "printdialog_setup" : "printdialog_job",
                                {32, 200}));
  }
}

// OK acts when the button comes up: a press alone leaves the dialog open
// (offscreen it is then cancelled once no event comes), so its release
// still finds the window the press went to.
TEST_F(PrintDialog, OkActsWhenTheButtonComesUp) {
  const qrect ok = PRIprintWindow::okrect();
  const int32_t x = (ok.left + ok.right) / 2, y = (ok.top + ok.bottom) / 2;
  for (bool released : {false, true}) {
    const uint32_t id = sdlqueue::nextWindowId();
    sdlqueue::button(id, x, y, SDL_MOUSEBUTTONDOWN);
    if (released) sdlqueue::button(id, x, y, SDL_MOUSEBUTTONUP);
    PRIpageSetup setup;
    uchar accepted = 0;
    ASSERT_EQ(xPRIopenPageSetupDialog(&setup, &accepted), 0u);
    EXPECT_EQ(accepted, released ? 1 : 0) << (released ? "pressed and released" : "pressed only");
  }
}

// The page setup dialog answered in its window: landscape, A4 (the paper
// list's third line after two clicks), two copies typed, Return.
TEST_F(PrintDialog, ThePageSetupDialogTakesWhatTheWindowChose) {
  ASSERT_EQ(setpagesetupanswer(nullptr), nullptr);
  // The lines' places first: finding them opens a window of its own.
  const qrect paper = lineOf(PRIprintWindow::kPaper, true);
  const qrect landscape = lineOf(PRIprintWindow::kLandscape, true);
  const qrect copies = lineOf(PRIprintWindow::kCopies, true);
  const uint32_t id = sdlqueue::nextWindowId();
  sdlqueue::click(id, paper, paper.right - 10);
  sdlqueue::click(id, paper, paper.right - 10);
  sdlqueue::click(id, landscape);
  sdlqueue::click(id, copies, copies.right - 10);
  sdlqueue::text(id, "2");
  sdlqueue::key(SDLK_RETURN);
  PRIpageSetup setup;
  uchar accepted = 0;
  ASSERT_EQ(xPRIopenPageSetupDialog(&setup, &accepted), 0u);
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(setup.paper, 10);
  EXPECT_EQ(setup.orientation, 2);
  EXPECT_EQ(setup.copies, 2);
  // Escape: nothing changes.
  sdlqueue::key(SDLK_ESCAPE);
  PRIpageSetup again = setup;
  ASSERT_EQ(xPRIopenPageSetupDialog(&again, &accepted), 0u);
  EXPECT_EQ(accepted, 0);
  EXPECT_EQ(again.orientation, 2);
}

class quietOwner final : public PRIprocClass {
 public:
  int32_t PriProc(PRIjobStruct*, uint32_t, uintptr_t, void*) override { return 0; }
};

// The job setup dialog answered in its window: a PDF file named, pages 2
// to 5 typed: the destination's range and the job's page setup follow.
TEST_F(PrintDialog, TheJobSetupDialogTakesPagesAndDestination) {
  ASSERT_EQ(setjobsetupanswer(nullptr), nullptr);
  PRIpageSetup setup;
  PRIdestParmStruct dest;
  PRIinitDestinationParms(&dest);
  dest.mDevice = kDevPrinter;
  dest.mPageSetup = &setup;
  quietOwner owner;
  PRIparmStruct parms;
  parms.dest = &dest;
  parms.owner = &owner;
  ASSERT_EQ(PRIstartJob(&parms), 0u);
  PRIjobStruct* job = parms.job;
  const qrect pdf = lineOf(PRIprintWindow::kToPdf, false);
  const qrect file = lineOf(PRIprintWindow::kFile, false);
  const qrect pages = lineOf(PRIprintWindow::kSomePages, false);
  const uint32_t id = sdlqueue::nextWindowId();
  sdlqueue::click(id, pdf);
  sdlqueue::click(id, file, PRIprintWindow::kWidth / 2);
  sdlqueue::text(id, "/tmp/chosen.pdf");
  sdlqueue::click(id, pages, pages.right - 10);
  sdlqueue::text(id, "2-5");
  sdlqueue::click(id, PRIprintWindow::okrect());
  uchar accepted = 0;
  ASSERT_EQ(xPRIopenJobSetupDialog(job, &accepted), 0u);
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(job->dest->mPageRange.view(), "2-5");
  // The job keeps its own page setup, which the printer's document reads.
  const PRIpageSetup& kept = job->dest->mPageSetup != nullptr ? *job->dest->mPageSetup : job->setups.front();
  EXPECT_EQ(kept.output, kOutPdf);
  EXPECT_EQ(kept.outputfile.view(), "/tmp/chosen.pdf");
  PRIkillJob(job);
}

}  // namespace

namespace {

// Browse asks the save dialog for the PDF's file, proposing output.pdf;
// with the printer chosen Browse does nothing.
TEST_F(PrintDialog, BrowseChoosesTheFile) {
  static std::string sProposed;
  setnavanswer([](const navshown& shown, std::vector<std::string>& chosen) {
    sProposed = shown.info != nullptr ? shown.info->name : std::string();
    chosen = {"/tmp/picked/report.pdf"};
    return true;
  });
  PRIpageSetup setup;
  PRIprintSession session;
  PRIfillSession(session, setup, false);
  PRIprintChoices choices = PRIchoicesOf(session, setup, false);
  PRIprintWindow window(choices, session);
  const std::vector<int32_t> lines = window.lines();
  const auto lineAt = [&](int32_t line) { return indexOf(lines, line); };
  const uint32_t id = window.oswindow()->id();
  const auto clickNow = [&](const qrect& r) {
    sdlqueue::click(id, r);
    wndevents::dispatchEvents(0);
  };
  clickNow(PRIprintWindow::browserect(lineAt(PRIprintWindow::kFile)));
  EXPECT_TRUE(choices.file.empty()) << "the printer writes no file";
  clickNow(PRIprintWindow::linerect(lineAt(PRIprintWindow::kToPdf)));
  EXPECT_EQ(choices.kind, 2);
  clickNow(PRIprintWindow::browserect(lineAt(PRIprintWindow::kFile)));
  EXPECT_EQ(sProposed, "output.pdf");
  EXPECT_EQ(choices.file, "/tmp/picked/report.pdf");
  setnavanswer(nullptr);
}

}  // namespace

namespace {

// The print dialog extension's pane runs over the session the dialog fills
// and leaves entries the dialog reads back: setup mode, the page format,
// the destination and the page range.
TEST_F(PrintDialog, TheExtensionsPaneSharesTheSession) {
  PRIpageSetup setup;
  PRIprintSession session;
  fill(session, setup, kOutPdf, "/tmp/out.pdf", "", true);
  pde::pane pane;
  ASSERT_EQ(pane.Initialize(&session, pde::rect{0, 0, pde::pane::kMaxHeight, pde::pane::kMaxWidth}), pde::kNoError)
      << "the session carries a ticket";
  EXPECT_TRUE(pane.setupmode());
  EXPECT_EQ(pane.dest(), pde::kPDF);
  EXPECT_EQ(pane.pageformat().substr(0, 4), "CARB");
  EXPECT_EQ(pane.dialogtitle(), session.get(prikey::kSetupTitle));
  EXPECT_EQ(pane.proposedname(), "/tmp/out.pdf") << "a path without a colon is proposed whole";
  EXPECT_EQ(pane.selectionRadio.value, 1) << "no range: all pages";
  pane.typed();
  pane.settext("3-4");
  pane.clickdestination(pde::kPostScript);
  ASSERT_EQ(pane.Terminate(), pde::kNoError);
  PRIpageSetup read;
  PRIreadSession(session, read, true, true);
  EXPECT_EQ(read.output, kOutPostScript);
  EXPECT_EQ(read.outputfile.view(), "/tmp/out.pdf");
  EXPECT_EQ(gPriCurDest().mPageRange.view(), "3-4");
}

// The dialog's own pane reads and writes the pages and the destination by
// the extension's rules: the destination's text in any case, all pages
// chosen over a range keeps the stack's range as it was.
TEST_F(PrintDialog, TheDialogsChoicesFollowTheExtensionsPane) {
  const struct {
    const char* dest;
    int32_t kind;
  } kinds[] = {{"pdf", 2}, {"PostScript", 3}, {"PRINTER", 1}, {"fax", 1}};
  PRIpageSetup setup;
  for (const auto& k : kinds) {
    PRIprintSession s;
    s.settext(prikey::kDest, k.dest);
    EXPECT_EQ(PRIchoicesOf(s, setup, false).kind, k.kind) << k.dest;
    PRIpageSetup read;
    PRIreadSession(s, read, true, false);
    EXPECT_EQ(read.output, k.kind) << k.dest;
  }

  const struct {
    bool allPages;
    const char* pages;
    const char* radio;
    const char* range;  // the stack's range after reading back
  } cases[] = {{true, "", "No", "7-9"}, {false, "2-4", "Yes", "2-4"}, {false, "", "Yes", "7-9"}};
  for (const auto& c : cases) {
    gPriCurDest().mPageRange.set("7-9", kCsetNative);
    PRIprintSession session;
    PRIfillSession(session, setup, false);
    PRIprintChoices choices = PRIchoicesOf(session, setup, false);
    EXPECT_FALSE(choices.allPages) << "the stack's range is shown";
    EXPECT_EQ(choices.pages, "7-9");
    choices.allPages = c.allPages;
    choices.pages = c.pages;
    choices.kind = 2;
    choices.file = "/tmp/p.pdf";
    PRIapplyChoices(choices, session, setup);
    EXPECT_EQ(session.get(prikey::kRadio), c.radio) << c.pages;
    EXPECT_EQ(session.get(prikey::kDest), "PDF");
    EXPECT_EQ(session.get(prikey::kDestName), "/tmp/p.pdf");
    gPriCurDest().mPageRange.set("7-9", kCsetNative);
    PRIreadSession(session, setup, true, false);
    EXPECT_EQ(gPriCurDest().mPageRange.view(), c.range) << c.pages;
  }
}

}  // namespace

namespace {

// The window's pages and destination lines are the extension's pane's
// controls: typing a range chooses it, all pages drops what was typed, and
// Browse runs the save dialog only for a file destination.
TEST_F(PrintDialog, ThePagesAndDestinationLinesFollowThePanesRules) {
  static int sAsked = 0;
  sAsked = 0;
  setnavanswer([](const navshown&, std::vector<std::string>& chosen) {
    ++sAsked;
    chosen = {"/tmp/picked/pages.ps"};
    return true;
  });
  PRIpageSetup setup;
  gPriCurDest().mPageRange.set("", kCsetNative);
  PRIprintSession session;
  PRIfillSession(session, setup, false);
  PRIprintChoices choices = PRIchoicesOf(session, setup, false);
  ASSERT_TRUE(choices.allPages);
  PRIprintWindow window(choices, session);
  const std::vector<int32_t> lines = window.lines();
  const auto rectOf = [&](int32_t line) { return PRIprintWindow::linerect(indexOf(lines, line)); };
  const uint32_t id = window.oswindow()->id();
  const auto now = [] { wndevents::dispatchEvents(0); };
  const qrect pages = rectOf(PRIprintWindow::kSomePages);
  sdlqueue::click(id, pages, pages.right - 10);
  now();
  sdlqueue::text(id, "4-6");
  now();
  EXPECT_FALSE(choices.allPages);
  EXPECT_EQ(choices.pages, "4-6");
  sdlqueue::click(id, rectOf(PRIprintWindow::kAllPages));
  now();
  EXPECT_TRUE(choices.allPages);
  EXPECT_EQ(choices.pages, "") << "all pages drops the range typed";

  const qrect browse = PRIprintWindow::browserect(indexOf(lines, PRIprintWindow::kFile));
  sdlqueue::click(id, browse);
  now();
  EXPECT_EQ(sAsked, 0) << "the printer: Browse is off";
  sdlqueue::click(id, rectOf(PRIprintWindow::kToPostScript));
  now();
  EXPECT_EQ(choices.kind, 3);
  sdlqueue::click(id, browse);
  now();
  EXPECT_EQ(sAsked, 1);
  EXPECT_EQ(choices.file, "/tmp/picked/pages.ps");
  setnavanswer(nullptr);
}

// Below its lines the print dialog shows the pane's summary, which follows
// the pages chosen; choosing a range before typing one leaves the choice
// alone (the summary is asked of a copy of the pane), and the page setup
// dialog, which has no pages lines, shows none.
// The pixels in r whose colour differs from its top left pixel's.
int32_t inkIn(cairo_surface_t* surface, const qrect& r) {
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const auto at = [&](int32_t y, int32_t x) {
    return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4) & 0xFFFFFFu;
  };
  const uint32_t back = at(r.top, r.left);
  int32_t ink = 0;
  for (int32_t y = r.top; y <= r.bottom; ++y)
    for (int32_t x = r.left; x <= r.right; ++x) ink += at(y, x) != back;
  return ink;
}

TEST_F(PrintDialog, TheDialogShowsThePanesSummary) {
  PRIpageSetup setup;
  gPriCurDest().mPageRange.set("", kCsetNative);
  PRIprintSession session;
  PRIfillSession(session, setup, false);
  PRIprintChoices choices = PRIchoicesOf(session, setup, false);
  PRIprintWindow window(choices, session);
  using shown = std::pair<std::string, std::string>;
  EXPECT_EQ(window.summary(), shown("Pages to print", "All pages"));
  const std::vector<int32_t> lines = window.lines();
  const uint32_t id = window.oswindow()->id();
  const auto now = [] { wndevents::dispatchEvents(0); };
  const qrect pages = PRIprintWindow::linerect(indexOf(lines, PRIprintWindow::kSomePages));
  sdlqueue::click(id, pages, pages.right - 10);
  now();
  EXPECT_EQ(window.summary(), shown("Pages to print", "All pages")) << "no range typed yet";
  EXPECT_FALSE(choices.allPages) << "asking for the summary kept the choice";
  sdlqueue::text(id, "4-6");
  now();
  // The selection's text ends with its own blank: the pages typed follow
  // it as a word of their own, and the radio button's title reads alone.
  EXPECT_EQ(window.summary(), shown("Pages to print", "Pages 4-6"));
  // What is drawn: the summary's line, below the last line, is no longer
  // the background alone, and reads as the summary says.
  wndevents::updateWindows();
  const qrect below = PRIprintWindow::linerect(static_cast<int32_t>(lines.size()));
  EXPECT_GT(inkIn(window.oswindow()->dc()->surface, below), 0);
  EXPECT_TRUE(golden::matches(window.oswindow()->dc()->surface, "printdialog_summary", {32, 200}));

  PRIprintSession setupSession;
  PRIfillSession(setupSession, setup, true);
  PRIprintChoices setupChoices = PRIchoicesOf(setupSession, setup, true);
  PRIprintWindow setupWindow(setupChoices, setupSession);
  wndevents::updateWindows();
  const qrect belowSetup = PRIprintWindow::linerect(static_cast<int32_t>(setupWindow.lines().size()));
  EXPECT_EQ(inkIn(setupWindow.oswindow()->dc()->surface, belowSetup), 0);
}

}  // namespace
