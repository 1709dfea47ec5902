// The print dialog extension's pane against the session items the print
// dialog gives it: the panel's choices, its summary, the save dialog's
// proposal, setup mode and what it writes back.

#include <gtest/gtest.h>

#include "externals/tests/pdetexts.h"
#include "externals/zemrapde/pdepane.h"

namespace {

using pdetest::texts;

const pde::rect kPane{100, 20, 400, 520};

}  // namespace

TEST(PrintPane, TheSelectionAndItsSummary) {
  pde::session s = texts();
  s.settext(pde::kEdit, "1-5");
  pde::pane p;
  ASSERT_EQ(p.Initialize(&s, kPane), pde::kNoError);
  EXPECT_EQ(p.selectionRadio.value, 2);
  EXPECT_TRUE(s.ticket()[pde::kTicketSelection]);
  EXPECT_EQ(p.printAll.bounds.top, 146);
  EXPECT_EQ(p.selectionText.bounds.right, 480);
  std::string title, summary;
  EXPECT_EQ(p.GetSummaryText(title, summary), pde::kNoError);
  EXPECT_EQ(title, "Print");
  EXPECT_EQ(summary, "Selection 1-5");
  // An empty field goes back to printing all.
  p.settext("");
  EXPECT_EQ(p.GetSummaryText(title, summary), pde::kNoError);
  EXPECT_EQ(summary, "All");
  EXPECT_EQ(p.selectionRadio.value, 1);
  // Typing chooses the selection; choosing all empties the field.
  p.typed();
  EXPECT_EQ(p.selectionRadio.value, 2);
  p.settext("3");
  p.clickselection(1);
  EXPECT_EQ(p.selectionText.title, "");
  EXPECT_EQ(p.Terminate(), pde::kNoError);
  EXPECT_EQ(s.text(pde::kRadio), "No");
  EXPECT_EQ(s.text(pde::kEdit), "1-5") << "an empty field leaves the item";
  EXPECT_EQ(s.text(pde::kDest), "PRINTER");
  EXPECT_EQ(p.Terminate(), pde::kNoContext);
}

TEST(PrintPane, DestinationsAndTheSaveDialog) {
  pde::session s = texts();
  s.settext(pde::kDest, "pdf");
  pde::pane p;
  ASSERT_EQ(p.Initialize(&s, kPane), pde::kNoError);
  EXPECT_EQ(p.destinationRadio.value, pde::kPDF);
  EXPECT_TRUE(p.browse.enabled);
  EXPECT_FALSE(p.destinationGroup.enabled) << "normal mode";
  EXPECT_TRUE(p.hidePDFandPreview);
  EXPECT_EQ(p.proposedname(), "output.pdf");
  p.clickdestination(pde::kPostScript);
  EXPECT_EQ(p.proposedname(), "output.ps");
  s.settext(pde::kDestName, "report.ps");
  EXPECT_EQ(p.proposedname(), "report.ps");
  std::string folder;
  s.settext(pde::kDestName, "Disk:Out:report.ps");
  EXPECT_EQ(p.proposedname(&folder), "report.ps");
  EXPECT_EQ(folder, "Disk:Out:");
  s.settext(pde::kDestName, "Disk:" + std::string(40, 'n'));
  EXPECT_EQ(p.proposedname(), "") << "a name of 40 characters is not proposed";
  p.saved("Disk:Out", "new.ps");
  EXPECT_EQ(s.text(pde::kDestName), "Disk:Out:new.ps");
  p.clickdestination(pde::kPrinter);
  EXPECT_FALSE(p.browse.enabled);
  p.Terminate();
  EXPECT_EQ(s.text(pde::kDest), "PRINTER");
}

TEST(PrintPane, SetupModeAndThePageFormat) {
  pde::session s = texts();
  s.setboolean(pde::kSetup, true);
  s.setdata(pde::kPageFormat, "old");
  pde::pane p;
  ASSERT_EQ(p.Initialize(&s, kPane), pde::kNoError);
  EXPECT_TRUE(p.setupmode());
  EXPECT_EQ(p.ok.title, "OK");
  EXPECT_EQ(p.pageSetup.title, "Page Setup...");
  EXPECT_EQ(p.dialogtitle(), "Print Setup");
  EXPECT_TRUE(p.destinationGroup.enabled);
  p.pagesetupdone(false, "new");
  EXPECT_EQ(s.find(pde::kPageFormat)->bytes, "old") << "a cancelled sheet changes nothing";
  p.pagesetupdone(true, "new");
  EXPECT_EQ(s.find(pde::kPageFormat)->bytes, "new");
  // Without a ticket the choice cannot be kept.
  pde::session none;
  pde::pane q;
  EXPECT_EQ(q.Initialize(&none, kPane), pde::kNoTicket);
  EXPECT_EQ(pde::pane().Initialize(nullptr, kPane), pde::kNoContext);
}

namespace {

pde::dialog printdialog() {
  pde::dialog d;
  d.pane = kPane;
  d.printButton.bounds = {420, 400, 440, 480};
  d.pdfButton.bounds = {420, 20, 440, 80};
  d.previewButton.bounds = {420, 90, 440, 170};
  d.panelMenu = {"Copies & Pages", "Layout", "Output Options", "Output Options 2", "Zemra"};
  d.title = "Print";
  return d;
}

}  // namespace

// The print dialog around the pane, for each mode and destination.
TEST(PrintPane, TheDialogIsAdaptedToItsMode) {
  struct row {
    bool setup;
    const char* dest;  // nullptr: no item
    bool printShown, pdfAndPreviewShown, destinationEnabled;
    const char* title;
  };
  const row rows[] = {
      {false, nullptr, true, true, false, "Print"},
      {false, "PRINTER", true, true, false, "Print"},
      {false, "PostScript", true, false, false, "Print"},
      {true, nullptr, false, false, true, "Print Setup"},
      {true, "PDF", false, false, true, "Print Setup"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.setup ? "setup " : "normal ") + (r.dest ? r.dest : "(none)"));
    pde::session s = texts();
    if (r.setup) s.setboolean(pde::kSetup, true);
    if (r.dest) s.settext(pde::kDest, r.dest);
    pde::dialog d = printdialog();
    pde::pane p;
    ASSERT_EQ(p.Initialize(&s, d), pde::kNoError);
    EXPECT_EQ(d.printButton.visible, r.printShown);
    EXPECT_EQ(d.pdfButton.visible, r.pdfAndPreviewShown);
    EXPECT_EQ(d.previewButton.visible, r.pdfAndPreviewShown);
    EXPECT_EQ(p.destinationGroup.enabled, r.destinationEnabled);
    EXPECT_EQ(d.title, r.title);
    EXPECT_EQ(d.panelMenu, (std::vector<std::string>{"Copies & Pages", "Layout", "Output Options 2", "Zemra"}))
        << "only the first output panel goes";
    EXPECT_EQ(p.ok.visible, r.setup);
    EXPECT_EQ(p.pageSetup.visible, r.setup);
    EXPECT_EQ(p.command(pde::kPageSetupCommand), r.setup) << "the Page Setup command exists in setup mode only";
    EXPECT_FALSE(p.command(0x7072696Eu)) << "other commands are the dialog's";
    if (!r.setup) continue;
    EXPECT_EQ(p.ok.title, "OK");
    EXPECT_EQ(p.ok.bounds.left, 400);
    EXPECT_EQ(p.ok.bounds.right, 480) << "the OK button takes the Print button's place";
    EXPECT_EQ(p.pageSetup.bounds.left, 20);
    EXPECT_EQ(p.pageSetup.bounds.right, 105) << "the PDF button's place, 25 wider";
    // The window drawn again keeps the program's title, until the pane ends.
    d.title = "Print";
    p.titleevent();
    EXPECT_EQ(d.title, "Print Setup");
    p.Terminate();
    d.title = "Print";
    p.titleevent();
    EXPECT_EQ(d.title, "Print") << "no title handling after the pane ended";
  }
}

TEST(PrintPane, TheOutputPathAndThePageFormatKeepTheirLimits) {
  pde::session s = texts();
  s.setboolean(pde::kSetup, true);
  pde::pane p;
  ASSERT_EQ(p.Initialize(&s, kPane), pde::kNoError);
  EXPECT_FALSE(p.clickbrowse()) << "Browse starts disabled";
  p.clickdestination(pde::kPDF);
  EXPECT_TRUE(p.clickbrowse());
  // A path of 255 characters is kept; a longer one would be cut to another
  // file's name, so it changes nothing.
  const std::string folder = "Disk:" + std::string(240, 'f');
  ASSERT_TRUE(p.saved(folder, std::string(255 - folder.size() - 1, 'n')));
  const std::string kept = s.text(pde::kDestName);
  EXPECT_EQ(kept.size(), 255u);
  EXPECT_FALSE(p.saved(folder, std::string(255 - folder.size(), 'n')));
  EXPECT_EQ(s.text(pde::kDestName), kept);
  // The sheet edits the session's format, or the defaults without one.
  EXPECT_EQ(p.pageformat(), "");
  s.setdata(pde::kPageFormat, "");
  EXPECT_EQ(p.pageformat(), "");
  p.pagesetupdone(true, std::string("fmt\0x", 5));
  EXPECT_EQ(p.pageformat(), std::string("fmt\0x", 5)) << "the flattened bytes as they are";
  p.Terminate();
  EXPECT_FALSE(p.saved("Disk", "late.pdf"));
}

// Session texts are held to 255 bytes without cutting a character in two.
TEST(PrintPane, ALongTextIsCutAtACharacter) {
  pde::session s;
  const std::string two = "\xC3\xA9";  // one character of two bytes
  struct row {
    std::string text;
    size_t kept;
  };
  const row rows[] = {
      {std::string(255, 'a'), 255},
      {std::string(256, 'a'), 255},
      {std::string(254, 'a') + two, 254},  // the character's second byte would be the 256th
      {std::string(253, 'a') + two + "b", 255},
  };
  for (const row& r : rows) {
    s.settext(pde::kRS1, r.text);
    const std::string held = s.text(pde::kRS1);
    EXPECT_EQ(held.size(), r.kept);
    EXPECT_EQ(held, r.text.substr(0, r.kept));
  }
}

// The summary of a selection: the selection's title and the text, the title
// alone when both together are too long, nothing without a title.
TEST(PrintPane, TheSummaryOfASelection) {
  struct row {
    bool title;
    std::string text, summary;
  };
  const row rows[] = {
      {true, "7", "Selection 7"},
      {true, std::string(245, 'p'), "Selection " + std::string(245, 'p')},
      {true, std::string(246, 'p'), "Selection "},
      {false, "7", ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text.size());
    pde::session s = texts();
    if (!r.title) s.remove(pde::kRS2);
    pde::pane p;
    ASSERT_EQ(p.Initialize(&s, kPane), pde::kNoError);
    p.typed();
    p.settext(r.text);
    std::string title, summary;
    EXPECT_EQ(p.GetSummaryText(title, summary), pde::kNoError);
    EXPECT_EQ(summary, r.summary);
    EXPECT_EQ(p.selectionRadio.value, 2);
  }
}
