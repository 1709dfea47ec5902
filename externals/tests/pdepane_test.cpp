// The print dialog extension's pane against the session items the print
// dialog gives it: the panel's choices, its summary, the save dialog's
// proposal, setup mode and what it writes back.

#include <gtest/gtest.h>

#include "externals/zemrapde/pdepane.h"

namespace {

pde::session texts() {
  pde::session s;
  s.settext(pde::kRS1, "All");
  s.settext(pde::kRS2, "Selection ");
  s.settext(pde::kRS3, "Print");
  s.settext(pde::kOK, "OK");
  s.settext(pde::kPSB, "Page Setup...");
  s.settext(pde::kDTT, "Print Setup");
  s.setnumber(pde::kTicket, 7);
  return s;
}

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
