// The sort fields of a report class as its dialog edits them: names looked
// up in the class, interval values checked by the field's type, lines taken
// from the superclass, and everything written back and read again.

#include <gtest/gtest.h>

#include <string>

#include "app/tests/rootfixture.h"
#include "core/util/resources.h"
#include "ide/repsortfields.h"
#include "library/appfmt.h"
#include "library/inherit.h"

namespace {

// Gives each test a new report class with one variable of each type the interval checks tell
// apart: character, number, integer and date. The tests reach it through host and rep, and load
// and save it with repsortfields objects of their own.
class ReportSortFields : public roottest::rootfx {
 protected:
  void SetUp() override {
    // The base's SetUp goes first, as the lines after it work on the host it keeps.
    rootfx::SetUp();
    rep = newclass("Sales", kFmtReport);
    addvar(host.get(), rep, 121, "town", kCharacter);
    addvar(host.get(), rep, 121, "amount", kNumber);
    addvar(host.get(), rep, 121, "count", kInteger);
    addvar(host.get(), rep, 121, "day", kDate);
  }
  static str255 s(const char* text) { return str255(text, kCsetNative); }
  int32_t rep = 0;
};

// Three objects work on the same class in turn, so what the second and third show has been through
// save and load and is not left over in memory.
TEST_F(ReportSortFields, NamesAreLookedUpAndLinesKeptWhenWritten) {
  repsortfields sorts(fmtref{host.get(), rep});
  sorts.load();
  // Lines count from 1 up to and including kLines.
  for (short n = 1; n <= repsortfields::kLines; ++n) EXPECT_TRUE(sorts.at(n).name.empty()) << n;
  EXPECT_EQ(sorts.setname(1, s("nosuch")), repsortfields::kErrUnknownName);
  EXPECT_TRUE(sorts.at(1).name.empty()) << "an unknown name leaves the line";
  ASSERT_EQ(sorts.setname(1, s("TOWN")), 0);
  EXPECT_EQ(sorts.at(1).name, "town") << "the name as the class spells it";
  ASSERT_EQ(sorts.setname(2, s("amount")), 0);
  sorts.at(1).descending = 1;
  sorts.at(1).subtotals = 1;
  sorts.at(2).upper = 1;
  ASSERT_EQ(sorts.setoption(1, repsortfields::kSubInterval, s("3"), 0), 0);
  ASSERT_EQ(sorts.setoption(1, repsortfields::kPageInterval, s("5"), 0), 0);
  ASSERT_EQ(sorts.setoption(2, repsortfields::kSubInterval, s("2.5"), 0), 0);
  ASSERT_EQ(sorts.setoption(2, repsortfields::kSubStart, s("-1"), 0), 0);
  sorts.save();

  repsortfields again(fmtref{host.get(), rep});
  again.load();
  EXPECT_EQ(again.at(1).name, "town");
  EXPECT_EQ(again.at(1).descending, 1);
  EXPECT_EQ(again.at(1).subtotals, 1);
  EXPECT_EQ(again.at(1).subinterval, 3);
  EXPECT_EQ(again.at(1).pageinterval, 0) << "no new page: its interval is not kept";
  EXPECT_EQ(again.at(2).name, "amount");
  EXPECT_EQ(again.at(2).upper, 1);
  EXPECT_EQ(again.at(2).subinterval, 0) << "no subtotals: their interval is not kept";
  EXPECT_EQ(again.at(2).substart, 0);
  EXPECT_TRUE(again.at(3).name.empty());

  // Emptied, the line goes.
  ASSERT_EQ(again.setname(1, s("")), 0);
  again.save();
  repsortfields third(fmtref{host.get(), rep});
  third.load();
  EXPECT_TRUE(third.at(1).name.empty());
  EXPECT_EQ(third.at(2).name, "amount");
}

TEST_F(ReportSortFields, IntervalValuesFollowTheFieldsType) {
  repsortfields sorts(fmtref{host.get(), rep});
  sorts.load();
  ASSERT_EQ(sorts.setname(1, s("town")), 0);
  ASSERT_EQ(sorts.setname(2, s("amount")), 0);
  ASSERT_EQ(sorts.setname(3, s("count")), 0);
  ASSERT_EQ(sorts.setname(4, s("day")), 0);
  // The rows run in order on one object, so a refused row follows the value it must not disturb.
  // For characters the limit lies between 70 and 71, and -1 gets the same error as 71. The number
  // field takes 2.5, which the integer field refuses as not a number, while an integer start may
  // be negative.
  const struct {
    short line, field;
    const char* text;
    int16_t want;
  } cases[] = {
      {1, repsortfields::kSubInterval, "70", 0},
      {1, repsortfields::kSubInterval, "71", repsortfields::kErrTooManyCharacters},
      {1, repsortfields::kPageInterval, "x", repsortfields::kErrNotANumber},
      {1, repsortfields::kPageInterval, "-1", repsortfields::kErrTooManyCharacters},
      {2, repsortfields::kSubInterval, "2.5", 0},
      {2, repsortfields::kSubInterval, "2,5x", repsortfields::kErrNotANumber},
      {3, repsortfields::kSubInterval, "2.5", repsortfields::kErrNotANumber},
      {3, repsortfields::kSubStart, "-4", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sorts.setoption(c.line, c.field, s(c.text), 0), c.want) << c.line << " " << c.text;
  EXPECT_EQ(sorts.at(1).subinterval, 70) << "a refused value leaves the one before";
  EXPECT_EQ(sorts.at(2).subinterval, 2.5);
  EXPECT_EQ(sorts.at(3).substart, -4);
  // A date without a time: the list's first line is no interval, the
  // second the first date unit (after the six time units).
  ASSERT_EQ(sorts.setoption(4, repsortfields::kSubDates, s(""), 1), 0);
  EXPECT_EQ(sorts.at(4).subinterval, 0);
  ASSERT_EQ(sorts.setoption(4, repsortfields::kSubDates, s(""), 2), 0);
  EXPECT_EQ(sorts.at(4).subinterval, 7);
  EXPECT_EQ(sorts.dateline(4, 7), 2);
  EXPECT_EQ(sorts.dateline(4, 0), 1);
  // An empty line takes no option.
  EXPECT_EQ(sorts.setoption(5, repsortfields::kSubInterval, s("x"), 0), 0);
  EXPECT_EQ(sorts.at(5).subinterval, 0);
}

TEST_F(ReportSortFields, ALineIsTakenFromTheSuperclassAndMadeOwnAgain) {
  {
    repsortfields super(fmtref{host.get(), rep});
    super.load();
    ASSERT_EQ(super.setname(1, s("town")), 0);
    super.at(1).descending = 1;
    super.save();
  }
  const int32_t sub = newclass("SalesByTown", kFmtReport);
  fldval superName;
  superName.setchar(s("Sales"), 0);
  // The subclass finds its superclass by this name, so it is set before sorts loads and asks for
  // the superclass's line.
  ASSERT_EQ(classdir(host.get()).setinfo(sub, 9, superName), 0);
  repsortfields sorts(fmtref{host.get(), sub});
  sorts.load();
  repsortfields::line from;
  ASSERT_TRUE(sorts.superline(1, from));
  EXPECT_EQ(from.name, "town");
  // Either answer will do, false or a line without a name. When it is false the name is not looked
  // at, as from may still hold town from the call before.
  EXPECT_FALSE(sorts.superline(2, from) && !from.name.empty()) << "the superclass has no second line";
  // The superclass's line shows in the object at once, before anything is saved.
  sorts.setinherited(1, true);
  EXPECT_EQ(sorts.at(1).name, "town");
  EXPECT_EQ(sorts.at(1).inherited, 1);
  sorts.save();
  {
    // The class is opened after the save and let go at the end of the block, before the next
    // object loads it.
    classholder c(fmtref{host.get(), sub});
    ASSERT_NE(c.get(), nullptr);
    EXPECT_TRUE(c->isInherited(1056)) << "the class keeps the line inherited";
  }
  repsortfields again(fmtref{host.get(), sub});
  again.load();
  EXPECT_EQ(again.at(1).name, "town");
  // The subclass never set descending itself, so the 1 comes from the superclass's line.
  EXPECT_EQ(again.at(1).descending, 1);
  EXPECT_EQ(again.at(1).inherited, 1);
  again.setinherited(1, false);
  again.save();
  classholder c(fmtref{host.get(), sub});
  EXPECT_FALSE(c->isInherited(1056));
}

// Each fault a value shows has a text of its own that says what is
// wanted: a value that is no number does not borrow another message's
// text (that of a data file's new segment).
TEST_F(ReportSortFields, EachFaultShowsATextAboutWhatIsWanted) {
  const struct {
    int16_t err;
    const char* word;
  } faults[] = {{repsortfields::kErrUnknownName, "name"},
                {repsortfields::kErrNotANumber, "number"},
                {repsortfields::kErrTooManyCharacters, "70"}};
  for (const auto& f : faults) {
    str255 text;
    // The error codes are also the numbers of the message texts, so a code returned by setname or
    // setoption can be shown as it is.
    rstr(f.err, text);
    const std::string shown(text.view());
    // The search minds case: a text with the word only in capitals would fail.
    EXPECT_NE(shown.find(f.word), std::string::npos) << f.err << ": " << shown;
    EXPECT_EQ(shown.find("segment"), std::string::npos) << f.err << ": " << shown;
  }
}

}  // namespace
