// The page setup dialog: what the user changes reaches the setup it was
// shown (the current one when none was given) only on OK, and only while
// the print interface is open.

#include <gtest/gtest.h>

#include "core/iface/appsvc.h"
#include "core/data/crbtype.h"
#include "print/pagesetup.h"
#include "print/pagesetupdlg.h"
#include "print/prijob.h"

namespace {

// The user turns the page, or asks for no copies at all, then confirms
// or cancels.
bool landscape(PRIpageSetup& s) {
  s.orientation = 2;
  return true;
}
bool turnthencancel(PRIpageSetup& s) {
  s.orientation = 2;
  return false;
}
bool nocopies(PRIpageSetup& s) {
  s.copies = 0;
  return true;
}

class errors final : public appservice {
 public:
  void seterrcodetext(int32_t c, const strxxx&) override { code = c; }
  int32_t code = 0;
};

class PageSetupDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    old = setappservice(&shell);
    PRIgetPageSetup(nullptr, saved);
    PRIpageSetup fresh;
    PRIsetPageSetup(&fresh);
  }
  void TearDown() override {
    setpagesetupanswer(nullptr);
    PRIsetPageSetup(saved);
    PRIdestroyPageSetup(saved);
    setappservice(old);
  }
  static int32_t currentorientation() { return PRIgetPageSetupItem(nullptr, kPageOrientation); }
  errors shell;
  appservice* old = nullptr;
  PRIpageSetup* saved = nullptr;
};

TEST_F(PageSetupDialog, TheUsersChoiceReachesTheSetupOnOkOnly) {
  const struct {
    pagesetupanswer user;
    bool given;        // a setup of its own, else the current one
    bool accepted;
    int32_t orientation;  // of the setup shown, afterwards
  } rows[] = {
      {landscape, false, true, 2}, {turnthencancel, false, false, 1}, {nullptr, false, false, 1},
      {nocopies, false, false, 1}, {landscape, true, true, 2},        {turnthencancel, true, false, 1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.given << " " << r.orientation);
    PRIpageSetup fresh;
    PRIsetPageSetup(&fresh);
    PRIpageSetup own;
    setpagesetupanswer(r.user);
    shell.code = 0;
    EXPECT_EQ(gPriDoPageSetup(r.given ? &own : nullptr), r.accepted);
    EXPECT_EQ(r.given ? own.orientation : currentorientation(), r.orientation);
    // A given setup leaves the current one alone.
    if (r.given) {
      EXPECT_EQ(currentorientation(), 1);
    }
    // No copies at all is refused: the current setup keeps its one copy
    // and the refusal is the runtime error.
    EXPECT_EQ(PRIgetPageSetupItem(nullptr, kPageCopies), 1);
    EXPECT_EQ(shell.code != 0, r.user == nocopies);
    EXPECT_FALSE(ixPRIisOpen()) << "the print interface is closed again";
  }
}

// Papers go by the print layer's codes: the default is paper 1, letter,
// with the size the table gives paper 1; a code the table lacks is refused
// and leaves the setup as it was.
TEST(PageSetupPapers, PaperCodesBringTheSizesOfTheirTable) {
  PRIpageSetup fresh;
  EXPECT_EQ(fresh.paper, 1);
  EXPECT_EQ(fresh.width, 8500);
  EXPECT_EQ(fresh.height, 11000);
  const struct {
    int32_t code;
    bool taken;
    int32_t width, height;  // afterwards
  } rows[] = {
      {9, true, 8258, 11675},   // A4
      {1, true, 8500, 11000},   // letter, as the default has it
      {5, true, 8500, 14000},   // legal
      {8, true, 11693, 16535},  // A3
      {70, false, 11693, 16535}, // no paper of the table
      {0, false, 11693, 16535},
  };
  PRIpageSetup s;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.code);
    EXPECT_EQ(PRIsetPageSetupItem(&s, kPagePaper, r.code), r.taken);
    EXPECT_EQ(s.width, r.width);
    EXPECT_EQ(s.height, r.height);
  }
  EXPECT_EQ(s.paper, 8);
}

// Each number item of a setup record takes, holds or refuses a value by
// its own rule; a refused value leaves the item as it was. Both scales
// move together. Before, scales were refused outside 1 to 1000, copies
// went to 9999 and an unknown output kind was refused.
TEST(PageSetupItems, EachItemTakesHoldsOrRefusesItsValue) {
  const struct {
    int32_t code, value;
    bool taken;
    int32_t after;
  } rows[] = {
      {kPageScale, 10, true, 25},      {kPageVScale, 1000, true, 400}, {kPageScale, 5000, true, 400},
      {kPageVScale, 75, true, 75},     {kPageScale, 25, true, 25},     {kPageCopies, 999, true, 999},
      {kPageCopies, 1000, false, 1},   {kPageCopies, 0, false, 1},     {kPageOutput, 7, true, 1},
      {kPageOutput, 0, true, 1},       {kPageOutput, 3, true, 3},      {kPageOrientation, 5, false, 1},
      {kPageOrientation, 4, true, 4},  {kPageWidth, 39, false, 8500},  {kPageWidth, 40, true, 40},
      {kPageHeight, -3, false, 11000}, {kPageHeight, 100001, false, 11000},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.code << " = " << r.value);
    PRIpageSetup s;
    EXPECT_EQ(PRIsetPageSetupItem(&s, r.code, r.value), r.taken);
    EXPECT_EQ(PRIgetPageSetupItem(&s, r.code), r.after);
    if (r.code == kPageScale || r.code == kPageVScale) {
      EXPECT_EQ(s.scale, r.after);
      EXPECT_EQ(s.vscale, r.after);
    }
  }
  // A size of its own (more than a millimetre: 40 thousandths of an inch)
  // names no paper of the table.
  PRIpageSetup s;
  ASSERT_TRUE(PRIsetPageSetupItem(&s, kPageWidth, 40));
  EXPECT_EQ(PRIgetPageSetupItem(&s, kPagePaper), kPaperOther);
}

// The item flags say which items a setup sets: a value taken marks its
// item and those it changed, an item not set reads as 0, and the file
// name's code marks the scale and output bits with it.
TEST(PageSetupItems, TheItemFlagsSayWhichItemsAreSet) {
  EXPECT_EQ(PRIpageSetup().items, 511);
  const struct {
    int32_t code, value;
    uint16_t items;
  } rows[] = {
      {kPageOrientation, 2, 1}, {kPagePaper, 9, 2 | 4 | 8}, {kPageWidth, 1001, 2 | 4}, {kPageHeight, 1001, 2 | 8},
      {kPageScale, 50, 16 | 32}, {kPageVScale, 50, 16 | 32}, {kPageCopies, 3, 64}, {kPageOutput, 2, 128},
      {kPageCopies, 0, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.code << " = " << r.value);
    PRIpageSetup s;
    s.items = 0;
    EXPECT_EQ(PRIgetPageSetupItem(&s, r.code), 0);
    PRIsetPageSetupItem(&s, r.code, r.value);
    EXPECT_EQ(s.items, r.items);
    if (r.items != 0) {
      EXPECT_NE(PRIgetPageSetupItem(&s, r.code), 0);
    }
  }
  PRIpageSetup s;
  s.items = 0;
  str255 text("out.pdf", kCsetNative), back;
  s.outputfile = text;
  EXPECT_FALSE(PRIgetPageSetupText(&s, kPageOutputFile, back)) << "a name held but not set";
  ASSERT_TRUE(PRIsetPageSetupText(&s, kPageOutputFile, text));
  EXPECT_EQ(s.items, 160);
  EXPECT_TRUE(PRIgetPageSetupText(&s, kPageOutputFile, back));
  EXPECT_EQ(PRIgetPageSetupItem(&s, kPageVScale), 100) << "the name's code covers the vertical scale's bit";
  ASSERT_TRUE(PRIsetPageSetupText(&s, kPagePrinter, text));
  EXPECT_EQ(s.items, 160 | 256);

  // A row keeps the flags: read readback, the setup sets just those items.
  short err = 0;
  crbtype row(err);
  ASSERT_EQ(err, 0);
  PRIpageSetup turned;
  turned.items = 0;
  ASSERT_TRUE(PRIsetPageSetupItem(&turned, kPageOrientation, 2));
  ASSERT_EQ(PRIpageSetupToCRB(&row, &turned), 0);
  EXPECT_EQ(PRIgetRowPageSetupItem(&row, kPageOrientation), 2);
  EXPECT_EQ(PRIgetRowPageSetupItem(&row, kPageCopies), 0);
  PRIpageSetup* readback = nullptr;
  ASSERT_EQ(PRIpageSetupFromCRB(&row, readback), 0);
  EXPECT_EQ(readback->items, kPageOrientation);
  EXPECT_EQ(readback->orientation, 2);
  PRIdestroyPageSetup(readback);
  PRIpageSetup whole;
  ASSERT_EQ(PRIpageSetupToCRB(&row, &whole), 0);
  ASSERT_EQ(PRIpageSetupFromCRB(&row, readback), 0);
  EXPECT_EQ(readback->items, PRIpageSetup::kAllItems);
  PRIdestroyPageSetup(readback);
}

// A setup kept in a row follows the same rules: a scale is held to its
// range and sets both, an output kind outside 1 to 3 is the printer, and
// copies past 999 clear the item's flag.
TEST(PageSetupItems, ARowsItemsFollowTheSameRules) {
  short err = 0;
  crbtype row(err);
  ASSERT_EQ(err, 0);
  PRIpageSetup setup;
  ASSERT_EQ(PRIpageSetupToCRB(&row, &setup), 0);
  EXPECT_TRUE(PRIsetRowPageSetupItem(&row, kPageVScale, 1000));
  EXPECT_EQ(PRIgetRowPageSetupItem(&row, kPageScale), 400);
  EXPECT_EQ(PRIgetRowPageSetupItem(&row, kPageVScale), 400);
  EXPECT_TRUE(PRIsetRowPageSetupItem(&row, kPageOutput, 9));
  EXPECT_EQ(PRIgetRowPageSetupItem(&row, kPageOutput), 1);
  EXPECT_FALSE(PRIsetRowPageSetupItem(&row, kPageCopies, 1000));
  EXPECT_EQ(PRIgetRowPageSetupItem(&row, kPageCopies), 0);
  // A paper of its own takes the sizes of the table's first entry.
  ASSERT_TRUE(PRIsetRowPageSetupItem(&row, kPagePaper, 9));
  ASSERT_TRUE(PRIsetRowPageSetupItem(&row, kPagePaper, kPaperOther));
  EXPECT_EQ(PRIgetRowPageSetupItem(&row, kPageWidth), 8500);
  EXPECT_EQ(PRIgetRowPageSetupItem(&row, kPageHeight), 11000);
  PRIpageSetup* back = nullptr;
  ASSERT_EQ(PRIpageSetupFromCRB(&row, back), 0);
  EXPECT_EQ(back->scale, 400);
  EXPECT_EQ(back->vscale, 400);
  EXPECT_EQ(back->output, 1);
  PRIdestroyPageSetup(back);
}

TEST_F(PageSetupDialog, TheDialogNeedsThePrintInterfaceOpen) {
  setpagesetupanswer(landscape);
  uchar accepted = 1;
  EXPECT_EQ(xPRIopenPageSetupDialog(nullptr, &accepted), kPriErrNotOpen);
  EXPECT_EQ(accepted, 0);
  EXPECT_EQ(currentorientation(), 1);
  PRIopen();
  EXPECT_EQ(xPRIopenPageSetupDialog(nullptr, &accepted), 0u);
  PRIclose();
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(currentorientation(), 2);
}

}  // namespace
