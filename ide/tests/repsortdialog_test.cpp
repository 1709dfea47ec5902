// The sort fields dialog of the report class editor: one per editor, its
// grid edited with clicks and typing (names checked on leaving the cell),
// the interval panels by the sort field's type, lines of the superclass
// shown disabled, and the lines saved when it closes.

#include <gtest/gtest.h>

#include <string>

#include "core/util/keys.h"
#include "ide/repmod.h"
#include "ide/repsortdialog.h"
#include "ide/tests/editorfx.h"
#include "library/appfmt.h"
#include "library/classdir.h"
#include "library/inherit.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"

namespace {

class SortFieldsDialog : public editortest::editorfx<tqfRepMod> {
 protected:
  void SetUp() override {
    editorfx::SetUp();
    openeditor("Sales", kFmtReport, kEditReport);
    addvar(host.get(), cls, 121, "town", kCharacter);
    addvar(host.get(), cls, 121, "amount", kNumber);
    addvar(host.get(), cls, 121, "day", kDate);
    dialog = tqfSortField::doSortFields(editor);
    ASSERT_NE(dialog, nullptr);
  }
  // A click on a cell of the grid or an option field.
  void click(const qrect& r, bool right = false) {
    qpoint p{(r.top + r.bottom) / 2, (r.left + r.right) / 2};
    dialog->mouse(dialog->hwnd(), right ? kWMrButtonDown : kWMlButtonDown, nullptr, &p, 1);
  }
  // Names line n by clicking its name cell and typing.
  void name(short n, const char* text) {
    click(tqfSortField::cellrect(n, tqfSortField::kName));
    typed(dialog, text);
    ASSERT_TRUE(press(dialog, vkReturn));
    ASSERT_EQ(dialog->sorts().at(n).name, text);
  }
  repsortfields saved() {
    repsortfields s(ref());
    s.load();
    return s;
  }
  tqfSortField* dialog = nullptr;
};

TEST_F(SortFieldsDialog, OneDialogPerEditorThatSavesWhenItCloses) {
  EXPECT_EQ(dialog->getwnd()->gnum, 620);
  EXPECT_EQ(tqfSortField::doSortFields(editor), dialog) << "a second opening brings the first forward";
  name(1, "town");
  dialog->close();
  EXPECT_EQ(editor->sortdialog(), nullptr);
  EXPECT_EQ(saved().at(1).name, "town");
  // The editor going takes its dialog with it, saving.
  dialog = tqfSortField::doSortFields(editor);
  name(2, "amount");
  delete editor;
  editor = nullptr;
  EXPECT_EQ(saved().at(2).name, "amount");
}

TEST_F(SortFieldsDialog, TheGridTakesNamesAndSwitches) {
  // A name the class cannot reach keeps the cell: the move is refused.
  click(tqfSortField::cellrect(1, tqfSortField::kName));
  typed(dialog, "nosuch");
  click(tqfSortField::cellrect(2, tqfSortField::kName));
  ASSERT_FALSE(svc.shown.empty());
  EXPECT_EQ(svc.shown.back(), repsortfields::kErrUnknownName);
  EXPECT_EQ(dialog->line(), 1);
  EXPECT_EQ(std::string(dialog->typing().view()), "nosuch");
  for (int k = 0; k < 6; ++k) press(dialog, vkBackspace);
  typed(dialog, "TOWN");
  EXPECT_EQ(dialog->movecell(1, tqfSortField::kDescending), 0);
  EXPECT_EQ(dialog->sorts().at(1).name, "town") << "the name as the class spells it";
  EXPECT_EQ(dialog->celltext(1, tqfSortField::kName), "town");
  // A second click on a switch cell turns it; space turns it back.
  click(tqfSortField::cellrect(1, tqfSortField::kSubtotals));
  EXPECT_EQ(dialog->celltext(1, tqfSortField::kSubtotals), "false");
  click(tqfSortField::cellrect(1, tqfSortField::kSubtotals));
  EXPECT_EQ(dialog->celltext(1, tqfSortField::kSubtotals), "true");
  typed(dialog, " ");
  EXPECT_EQ(dialog->sorts().at(1).subtotals, 0);
  // The switch columns of a line without a name are its name.
  click(tqfSortField::cellrect(4, tqfSortField::kNewPage));
  EXPECT_EQ(dialog->line(), 4);
  EXPECT_EQ(dialog->column(), tqfSortField::kName);
  EXPECT_EQ(dialog->celltext(4, tqfSortField::kNewPage), "");
  // Headings: the name column's and the switches' texts.
  EXPECT_EQ(dialog->celltext(0, tqfSortField::kName), "Sort field");
  EXPECT_EQ(dialog->celltext(0, tqfSortField::kNewPage), "new page");
  EXPECT_EQ(dialog->celltext(3, tqfSortField::kLineNumber), "3");
}

TEST_F(SortFieldsDialog, ThePanelsFollowTheSortFieldsType) {
  name(1, "town");
  name(2, "amount");
  name(3, "day");
  dialog->movecell(1, tqfSortField::kName);
  EXPECT_FALSE(dialog->panelshown(false)) << "no subtotals, no subtotal panel";
  dialog->movecell(1, tqfSortField::kSubtotals);
  dialog->toggle();
  EXPECT_TRUE(dialog->panelshown(false));
  EXPECT_FALSE(dialog->panelshown(true));
  EXPECT_EQ(dialog->panelkind(), tqfSortField::kCharacters);
  // A character field compares up to 70 characters.
  const struct {
    const char* text;
    int16_t want;
  } counts[] = {{"70", 0}, {"71", repsortfields::kErrTooManyCharacters}, {"x", repsortfields::kErrNotANumber}};
  for (const auto& c : counts) {
    click(tqfSortField::optionbox(repsortfields::kSubInterval));
    ASSERT_EQ(dialog->optionfocus(), repsortfields::kSubInterval);
    typed(dialog, c.text);
    EXPECT_EQ(dialog->enter(), c.want) << c.text;
    if (c.want != 0) {
      EXPECT_EQ(svc.shown.back(), c.want);
      EXPECT_EQ(dialog->optiontext(repsortfields::kSubInterval), c.text) << "the typing kept to be mended";
      press(dialog, vkEscape);
    }
  }
  EXPECT_EQ(dialog->optiontext(repsortfields::kSubInterval), "70");
  // A number field takes an interval and its start.
  dialog->movecell(2, tqfSortField::kNewPage);
  dialog->toggle();
  EXPECT_EQ(dialog->panelkind(), tqfSortField::kNumbers);
  dialog->setoptionfocus(repsortfields::kPageStart);
  typed(dialog, "-2.5");
  EXPECT_EQ(dialog->enter(), 0);
  EXPECT_EQ(dialog->sorts().at(2).pagestart, -2.5);
  // A date without a time: the list is none and then the date units; its
  // first line stores 0, its second 7.
  dialog->movecell(3, tqfSortField::kSubtotals);
  dialog->toggle();
  EXPECT_EQ(dialog->panelkind(), tqfSortField::kDates);
  const std::vector<std::string> lines = dialog->datelines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "None");
  EXPECT_EQ(lines[1], "Day");
  click(tqfSortField::optionbox(repsortfields::kSubInterval));
  EXPECT_EQ(dialog->sorts().at(3).subinterval, 7);
  EXPECT_EQ(dialog->dateline(false), 2);
  EXPECT_EQ(dialog->pickdate(repsortfields::kSubDates, 1), 0);
  EXPECT_EQ(dialog->sorts().at(3).subinterval, 0);
  dialog->pickdate(repsortfields::kSubDates, 2);
  // Subtotals turned off: the interval is saved as 0.
  dialog->movecell(1, tqfSortField::kSubtotals);
  dialog->toggle();
  dialog->close();
  repsortfields s = saved();
  EXPECT_EQ(s.at(1).subinterval, 0);
  EXPECT_EQ(s.at(2).pagestart, -2.5);
  EXPECT_EQ(s.at(3).subinterval, 7);
}

TEST_F(SortFieldsDialog, LinesOfTheSuperclassShowDisabled) {
  // Without a superclass the menu offers nothing to do.
  bool enabled = true;
  EXPECT_EQ(dialog->menulines(1, enabled), std::vector<int32_t>{tqfSortField::kMenuNoSuper});
  EXPECT_FALSE(enabled);
  name(1, "town");
  dialog->close();
  const int32_t sub = newclass("SalesByTown", kFmtReport);
  fldval superName;
  superName.setchar(s("Sales"), 0);
  ASSERT_EQ(classdir(host.get()).setinfo(sub, 9, superName), 0);
  ASSERT_EQ(tqcFmtref(kEditReport, fmtref{host.get(), sub}).run(), 0);
  tqfRepMod* subeditor = tqfRepMod::find(fmtref{host.get(), sub});
  ASSERT_NE(subeditor, nullptr);
  dialog = tqfSortField::doSortFields(subeditor);
  EXPECT_EQ(dialog->menulines(1, enabled), std::vector<int32_t>{tqfSortField::kMenuInherit});
  EXPECT_TRUE(enabled);
  // The context click takes the superclass's line: it shows disabled and
  // takes no typing.
  click(tqfSortField::cellrect(1, tqfSortField::kName), true);
  EXPECT_TRUE(dialog->disabled(1));
  EXPECT_EQ(dialog->celltext(1, tqfSortField::kName), "town");
  EXPECT_EQ(dialog->menulines(1, enabled), std::vector<int32_t>{tqfSortField::kMenuOwn});
  EXPECT_EQ(dialog->line(), 2) << "the current cell leaves the line";
  click(tqfSortField::cellrect(1, tqfSortField::kName));
  EXPECT_EQ(dialog->line(), 2) << "a disabled line is not edited";
  dialog->close();
  {
    classholder c(fmtref{host.get(), sub});
    ASSERT_NE(c.get(), nullptr);
    EXPECT_TRUE(c->isInherited(1056));
  }
  // Made the class's own again.
  dialog = tqfSortField::doSortFields(subeditor);
  EXPECT_TRUE(dialog->disabled(1));
  dialog->menucommand(1, tqfSortField::kMenuOwn);
  EXPECT_FALSE(dialog->disabled(1));
  EXPECT_EQ(dialog->line(), 1);
  delete subeditor;
  classholder c(fmtref{host.get(), sub});
  EXPECT_FALSE(c->isInherited(1056));
}

// The dialog drawn: the grid with two named lines and their switches,
// the current cell marked, and the two panels of a number field.
TEST_F(SortFieldsDialog, TheDialogIsDrawn) {
  name(1, "town");
  name(2, "amount");
  dialog->movecell(1, tqfSortField::kDescending);
  dialog->toggle();
  for (const short col : {tqfSortField::kSubtotals, tqfSortField::kNewPage}) {
    dialog->movecell(2, col);
    dialog->toggle();
  }
  dialog->setoptionfocus(repsortfields::kSubInterval);
  typed(dialog, "100");
  dialog->setoptionfocus(repsortfields::kPageStart);
  typed(dialog, "-50");
  ASSERT_EQ(dialog->movecell(2, tqfSortField::kName), 0);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(dialog->getwnd()->window()->backbuffer(), "report_sort_fields", golden::tolerance{8, 80}));
}

}  // namespace
