// The working message's animation, count and reorganisation suffix: the
// animation text read from its title, the kind table, the throttled count
// and the progress the break test's callers advance.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "app/workwind.h"
#include "core/iface/appsvc.h"
#include "core/text/strxxx.h"

namespace {

// Checks the working message through free functions that take no handle, so the message is state
// outside the fixture that would carry over from one test to the next. Tests of behaviour over
// time open a message, advance it with workinc or workinv, then read a snapshot from workdisplayed
// or the text and title shown. The parsing, kind table and count text tests call functions on
// plain values and need no open message. Two tests depend on the real clock.
class WorkAnimation : public ::testing::Test {
 protected:
  // Runs after a test that has already closed its message too, so workclose must accept that there
  // is none.
  void TearDown() override { workclose(); }
  // The title doubles as the animation text, while the message itself stays "Checking", which the
  // reorganisation test relies on.
  static void open(const char* title, uchar count = 1) {
    str255 text("Checking", kCsetNative);
    str255 t(title, kCsetNative);
    workwind(nullptr, 1, count, 0, &text, 0, 0, &t);
  }
};

TEST_F(WorkAnimation, AnimationTextsAreReadOrRejectedWithTheirErrors) {
  // A rejected animation keeps the title before the slash but falls back on the default icons.
  // Text that does not count as an animation, as in "Zero/0,5", stays whole as the title with
  // error 0. The last slash divides, so "a/b/7,8" has the title "a/b". An interval of 0 becomes 1
  // and a negative maximum becomes 0.
  struct Case {
    const char* spec;
    const char* title;
    int32_t first, last, interval, most, delay, error;
  };
  // The default animation is kind 1's entry: icons 1763 to 1764.
  const Case cases[] = {
      {"Sorting/5100,5110;20;100;120", "Sorting", 5100, 5110, 20, 100, 120, 0},
      {"Plain title", "Plain title", 1763, 1764, 50, 0, 0, 0},
      {"Zero/0,5", "Zero/0,5", 1763, 1764, 50, 0, 0, 0},
      {"Far/5100,5200", "Far", 1763, 1764, 50, 0, 0, 2916},
      {"Half/5100,0", "Half", 1763, 1764, 50, 0, 0, 2915},
      {"Bracket/5100,5101]", "Bracket", 5100, 5101, 50, 0, 0, 0},
      {"Open/5100,5101[", "Open", 1763, 1764, 50, 0, 0, 2918},
      {"Bad/5100,x5", "Bad", 1763, 1764, 50, 0, 0, 2917},
      {"Short/5110,5100;0", "Short", 5110, 5100, 1, 0, 0, 0},
      {"Neg/5100,5101;10;-4", "Neg", 5100, 5101, 10, 0, 0, 0},
      {"a/b/7,8", "a/b", 7, 8, 50, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const workanimation a = workparsespec(c.spec);
    EXPECT_EQ(a.title, c.title) << c.spec;
    EXPECT_EQ(a.first, c.first) << c.spec;
    EXPECT_EQ(a.last, c.last) << c.spec;
    EXPECT_EQ(a.interval, c.interval) << c.spec;
    EXPECT_EQ(a.progressMax, c.most) << c.spec;
    EXPECT_EQ(a.delay, c.delay) << c.spec;
    EXPECT_EQ(a.error, c.error) << c.spec;
  }
  // Both ends count and direction does not matter: 5110 - 5100 + 1 = 11.
  EXPECT_EQ(workparsespec("Sorting/5100,5110").frames(), 11);
  EXPECT_EQ(workparsespec("Down/5110,5100").frames(), 11);
}

TEST_F(WorkAnimation, TheKindTableGivesTheAnimationTextWithTheTitleInFront) {
  const str255 title("Importing", kCsetNative);
  EXPECT_EQ(workspecforkind(2, &title, false), "Importing/1765,1766;10;0;0");
  EXPECT_EQ(workspecforkind(2, nullptr, false), "Please wait/1765,1766;10;0;0");
  // With true the title is left out even though one is passed; the slash stays.
  EXPECT_EQ(workspecforkind(2, &title, true), "/1765,1766;10;0;0");
  // A kind the table lacks falls back on kind 1.
  EXPECT_EQ(workspecforkind(7, nullptr, false), "Working.../1763,1764;50;100;0");
  const workanimation a = workparsespec(workspecforkind(7, &title, false));
  EXPECT_EQ(a.progressMax, 100);
  EXPECT_EQ(a.error, 0);
}

TEST_F(WorkAnimation, TheCountShowsNineCharactersAtMost) {
  EXPECT_EQ(workcounttext(42), "       42");
  EXPECT_EQ(workcounttext(0), "         ");
  // Ten digits do not fit, so the last one is cut off.
  EXPECT_EQ(workcounttext(1234567890), "123456789");
}

TEST_F(WorkAnimation, TheCountIsShownAtMostEveryTenTicks) {
  open("Counting");
  EXPECT_EQ(workinc(5, 1, 0), 0);
  EXPECT_EQ(workdisplayed().countShown, "        5");
  // The count grows to 10 at once; only the shown text lags behind.
  EXPECT_EQ(workinc(5, 1, 0), 0);
  const workdisplay d = workdisplayed();
  EXPECT_EQ(d.count, 10);
  // Ten ticks have not passed (a tick is a sixtieth of a second).
  EXPECT_EQ(d.countShown, "        5");
  workforceredraw();
  // Adds 0, so the 10 that now appears is the count held back before.
  workinc(0, 1, 0);
  EXPECT_EQ(workdisplayed().countShown, "       10");
  // Without add, the count is set.
  workforceredraw();
  workinc(3, 0, 0);
  EXPECT_EQ(workdisplayed().countShown, "        3");
}

TEST_F(WorkAnimation, ARejectedAnimationTextIsAnsweredByEveryCount) {
  open("Far/5100,5200");
  EXPECT_EQ(workinc(1, 1, 1), 2916);
  // Answering the error does not clear it.
  EXPECT_EQ(workinc(1, 1, 1), 2916);
  EXPECT_EQ(worktitleshown(), "Far");
  workclose();
  EXPECT_EQ(workinc(1, 1, 1), 0) << "no working message, no error";
}

TEST_F(WorkAnimation, ProgressStepsUpToItsMaximum) {
  open("Sorting/5100,5101;10;2;0");
  workinc(1, 1, 1);
  workinc(1, 1, 1);
  // The third step would make 3 but stops at the maximum of 2.
  workinc(1, 1, 1);
  EXPECT_EQ(workdisplayed().progress, 2);
  EXPECT_EQ(workdisplayed().progressMax, 2);
  // A new maximum keeps the progress reached, so the next step goes from 2 to 3.
  worksetprogressrange(5);
  workinc(1, 1, 1);
  EXPECT_EQ(workdisplayed().progress, 3);
  worksetprogressrange(-3);
  EXPECT_EQ(workdisplayed().progressMax, 0);
}

TEST_F(WorkAnimation, TheAnimationStepsOnlyAfterItsInterval) {
  open("Spin/5100,5102;1");
  // The frame is counted from 0 and is not an icon number.
  EXPECT_EQ(workdisplayed().frame, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  workinv();
  EXPECT_EQ(workdisplayed().frame, 1);
  open("Slow/5100,5102;100000");
  workinv();
  EXPECT_EQ(workdisplayed().frame, 0);
}

TEST_F(WorkAnimation, ReorganisationInformationReplacesItsOwnSuffix) {
  open("Checking");
  const str255 slot("S", kCsetNative);
  workReorgInfo(3, 10, slot);
  EXPECT_EQ(worktextshown(), "Checking (S 3/10)");
  workReorgInfo(4, 10, slot);
  EXPECT_EQ(worktextshown(), "Checking (S 4/10)");
  workReorgInfo(0, 0, slot);
  EXPECT_EQ(worktextshown(), "Checking");
  // With no suffix left, a second removal must not cut into the message.
  workReorgInfo(0, 0, slot);
  EXPECT_EQ(worktextshown(), "Checking");
}

TEST_F(WorkAnimation, TheWindowWaitsForItsDelay) {
  open("Later/5100,5101;10;0;100000");
  EXPECT_FALSE(workdisplayed().visible);
  workinc(1, 1, 1);
  EXPECT_FALSE(workdisplayed().visible) << "the delay has not passed";
  open("Now/5100,5101;10;0;0");
  EXPECT_TRUE(workdisplayed().visible);
}

TEST_F(WorkAnimation, AMessageMarkedOutOfSightLosesItsMark) {
  // The H is no hexadecimal digit, so the escape ends at \x02 and the mark is exactly two bytes.
  str255 text("\x01\x02Hidden", kCsetNative);
  workwind(nullptr, 0, 0, 0, &text, 0, 0, nullptr);
  EXPECT_EQ(worktextshown(), "Hidden");
  // Two bytes alone are a message, not a mark.
  str255 two("\x01\x02", kCsetNative);
  workwind(nullptr, 0, 0, 0, &two, 0, 0, nullptr);
  EXPECT_EQ(worktextshown(), "\x01\x02");
}

TEST_F(WorkAnimation, ANewWorkingMessageStartsAfresh) {
  open("First/5100,5200");
  // Leaves a count of 4 and error 2916 behind, and the next open follows without a close.
  workinc(4, 1, 0);
  open("Second");
  const workdisplay d = workdisplayed();
  EXPECT_EQ(d.count, 0);
  EXPECT_EQ(d.error, 0);
  EXPECT_EQ(worktitleshown(), "Second");
}

}  // namespace
