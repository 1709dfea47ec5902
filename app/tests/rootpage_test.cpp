// The page setup preferences as methods use them: items shown as
// constants, lengths in the user's unit, the output file assignable only
// for output other than the printer, and the whole setup as a row.

#include "app/tests/rootfixture.h"
#include "library/fonttab.h"
#include "print/pagesetup.h"

namespace {

// Keeps the shared page setup and measurement unit of the test and puts
// them back afterwards.
class RootPage : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    PRIgetPageSetup(nullptr, saved);
    wascm = measureincm();
    PRIpageSetup fresh;
    PRIsetPageSetup(&fresh);
    setmeasureincm(false);
  }
  void TearDown() override {
    PRIsetPageSetup(saved);
    PRIdestroyPageSetup(saved);
    setmeasureincm(wascm);
    rootfx::TearDown();
  }
  PRIpageSetup* saved = nullptr;
  bool wascm = false;
};

using roottest::vars;

TEST_F(RootPage, ItemsReadAsConstantsAndLengthsInTheUsersUnit) {
  vars v = run(
      "set n to $root.$prefs.$orientation.$assign(kOrientLandscape)\n"
      "set s to $root.$prefs.$orientation\nset msg to $root.$prefs.$paper");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "kOrientLandscape");
  EXPECT_EQ(v.msg, "kPaperLetter");

  // A paper of the table brings its size; a size of its own makes the
  // paper one that no other constant names.
  v = run("set n to $root.$prefs.$paper.$assign(kPaperLegal)\nset code to $root.$prefs.$paperheight*10");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 140);
  v = run("set n to $root.$prefs.$paper.$assign(kPaperLetter)\nset code to $root.$prefs.$paperheight*10");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 110);
  setmeasureincm(true);
  v = run("set msg to $root.$prefs.$paperwidth\nset n to $root.$prefs.$paperwidth.$assign(20)\n"
          "set s to $root.$prefs.$paper");
  EXPECT_EQ(v.msg, "21.5900");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "kPaperOther");
  EXPECT_EQ(PRIgetPageSetupItem(nullptr, kPageWidth), 7874);  // 20 cm in thousandths of an inch

  // Out of range: refused with 0, the item kept.
  v = run("set n to $root.$prefs.$copies.$assign(0)+$root.$prefs.$copies.$assign(1000)+"
          "$root.$prefs.$orientation.$assign(9)+$root.$prefs.$paperwidth.$assign(-3)\n"
          "set code to $root.$prefs.$copies*1000+$root.$prefs.$scale");
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(v.code, 1100);
  // A scale is the print engine's to hold within 25 to 400 per cent: the
  // preference answers what the engine answers, so 5000 is taken as 400.
  v = run("set n to $root.$prefs.$scale.$assign(5000)\nset code to $root.$prefs.$scale\n"
          "set s to concat($root.$prefs.$scale.$assign(10),'/',$root.$prefs.$scale)");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 400);
  EXPECT_EQ(v.s, "1/25");
}

TEST_F(RootPage, OutputFileIsAssignableOnlyForOutputOtherThanThePrinter) {
  vars v = run("set s to $root.$prefs.$output\nset n to $root.$prefs.$outputfile.$canassign");
  EXPECT_EQ(v.s, "kOutputPrinter");
  EXPECT_EQ(v.n, 0);

  v = run("set n to $root.$prefs.$output.$assign(kOutputPdf)\nset code to $root.$prefs.$outputfile.$canassign\n"
          "set n to $root.$prefs.$outputfile.$assign('/tmp/out.pdf')\nset s to $root.$prefs.$outputfile\n"
          "set msg to $root.$prefs.$printer");
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "/tmp/out.pdf");
  EXPECT_EQ(v.msg, "");
}

TEST_F(RootPage, WholeSetupAsARow) {
  vars v = run("set lst to $root.$prefs.$pagesetup\nset n to lst.$colcount\nset code to lst.$linecount");
  EXPECT_EQ(v.n, 9);
  EXPECT_EQ(v.code, 1);

  // A row made from the setup, changed and assigned, becomes the setup.
  fldval row;
  PRIpageSetup changed;
  changed.copies = 3;
  changed.printer.set("lp2", kCsetNative);
  ASSERT_EQ(PRIpageSetupToCRB(row, &changed), 0);
  PRIpageSetup* back = nullptr;
  ASSERT_EQ(PRIpageSetupFromCRB(row, back), 0);
  EXPECT_EQ(PRIsetPageSetup(back), 0);
  PRIdestroyPageSetup(back);
  v = run("set n to $root.$prefs.$copies\nset s to $root.$prefs.$printer");
  EXPECT_EQ(v.n, 3);
  EXPECT_EQ(v.s, "lp2");

  // A row with an item out of range, or no row, is refused and the setup
  // stays.
  fldval zero;
  zero.setlong(0);
  row.getlist(0, 1, 0)->putcval(1, 6, zero);  // copies
  EXPECT_NE(PRIpageSetupFromCRB(row, back), 0);
  EXPECT_EQ(back, nullptr);
  v = run("set n to $root.$prefs.$pagesetup.$assign('text')\nset code to $root.$prefs.$copies");
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(v.code, 3);
}

}  // namespace
