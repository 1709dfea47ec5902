// The message commands run from method text: message boxes and their
// answers, the working message opened once inside a loop, advanced,
// redrawn, cancelled and closed, the beep and the prompt, and the refusal
// of every command but the OK message off the main stack. The user is a
// recording shell service that answers as told.

#include <string>
#include <vector>

#include "core/iface/appsvc.h"
#include "engine/method/gnum.h"
#include "engine/method/handlers.h"
#include "engine/method/promptargs.h"
#include "engine/notation/devicesvc.h"
#include "engine/tests/flowfixture.h"
#include "engine/tests/methodtext.h"

namespace {

using namespace flowtest;

// A shell that records what the commands ask of it.
class recordingshell : public appservice {
 public:
  struct box {
    short kind;
    std::string title;
    std::string text;
    uchar caution, icon, bell;
  };
  bool usrmessage(short kind, const strxxx& title, const strxxx& text, uchar caution, uchar icon,
                  uchar bell) override {
    boxes.push_back({kind, std::string(title.view()), std::string(text.view()), caution, icon, bell});
    return answer;
  }
  void workwind(tqfld*, uchar cancel, uchar count, int32_t, strxxx* text, int32_t kind, uchar, strxxx* title) override {
    shown = true;
    calls.push_back("open " + std::string(text ? text->view() : "") + "|" + std::string(title ? title->view() : "") +
                    "|" + std::to_string(cancel) + std::to_string(count) + std::to_string(kind));
  }
  bool isworkwind() override { return shown; }
  int32_t workinc(int32_t step, uchar add, uchar count) override {
    calls.push_back("inc " + std::to_string(step) + std::to_string(add) + std::to_string(count));
    return cancelcode;
  }
  void workmess(const strxxx& text, const strxxx* title) override {
    calls.push_back("text " + std::string(text.view()) + (title ? "|" + std::string(title->view()) : ""));
  }
  void workclose() override {
    shown = false;
    calls.push_back("close");
  }

  bool answer = false;
  bool shown = false;
  int32_t cancelcode = 0;
  std::vector<box> boxes;
  std::vector<std::string> calls;
};

class MessageCmds : public FlowFixture {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    previousapp = setappservice(&shell);
  }
  void TearDown() override {
    setappservice(previousapp);
    FlowFixture::TearDown();
  }

  // Builds the text as method 1 and runs it; the error code (0: none).
  int32_t runtext(const std::string& text) {
    EXPECT_EQ(storetext(1, text), "") << text;
    return run(1, false);
  }

  // Runs one line built from text straight through the handler, on a stack.
  int16_t runline(const std::string& text, tqcSstack* stack) {
    EXPECT_EQ(storetext(1, text), "") << text;
    instfmt view(ref);
    seqnrec1 rec;
    EXPECT_TRUE(view.getseqnrec1(0, 1, rec));
    sqctype line;
    rec.getsqc(1, line);
    return sqcMessage(line, cloc, stack);
  }

  recordingshell shell;
  appservice* previousapp = nullptr;
};

const std::string kOk = methodtext::cmdname(140);
const std::string kYesNo = methodtext::cmdname(141);
const std::string kNoYes = methodtext::cmdname(142);
const std::string kWorking = methodtext::cmdname(143);

TEST_F(MessageCmds, BoxesShowTitleTextAndOptionsAndSetTheFlagFromTheAnswer) {
  struct testcase {
    std::string text;
    bool answer;
    short kind;
    double flag;
  };
  // The OK box follows a yes/no box answered yes: it leaves the flag set.
  const std::string line = " Sum (with icon) {a is [a]}";
  const testcase cases[] = {
      {kYesNo + " {first}\n" + kOk + line, true, 0, 1},
      {kYesNo + line, true, 1, 1},
      {kYesNo + line, false, 1, 0},
      {kNoYes + line, true, 2, 1},
      {kNoYes + line, false, 2, 0},
  };
  for (const testcase& c : cases) {
    SCOPED_TRACE(c.text);
    shell.boxes.clear();
    shell.answer = c.answer;
    resetvars();
    EXPECT_EQ(runtext("set a to 7\n" + c.text + "\nif flag true\nset b to 1\nend if"), 0);
    ASSERT_FALSE(shell.boxes.empty());
    const recordingshell::box& b = shell.boxes.back();
    EXPECT_EQ(b.kind, c.kind);
    EXPECT_EQ(b.title, "Sum");
    EXPECT_EQ(b.text, "a is 7");
    // Options 2, 1 and 3 in that order: only option 1 is set.
    EXPECT_EQ(b.caution, 0);
    EXPECT_EQ(b.icon, 1);
    EXPECT_EQ(b.bell, 0);
    EXPECT_EQ(num("b"), c.flag);
  }
}

// A calculation of the message's text that fails (a division by zero where
// the library asks for errors, a text that is no calculation) shows nothing
// in its place; the words around it and the other calculations stay, the
// message is shown and the method goes on.
TEST_F(MessageCmds, AFailingCalculationInTheTextLeavesTheRestOfTheText) {
  lib.setcalcerrors(true);
  resetvars();
  EXPECT_EQ(runtext("set a to 7\n" + kOk + " {x [1/0] y [eval(\"1+\")] z [a] w}\nset b to 1"), 0);
  ASSERT_EQ(shell.boxes.size(), 1u);
  EXPECT_EQ(shell.boxes[0].text, "x  y  z 7 w");
  EXPECT_EQ(num("b"), 1);
  lib.setcalcerrors(false);
}

TEST_F(MessageCmds, AWorkingMessageInALoopOpensOnceAndClosesWithItsMethod) {
  EXPECT_EQ(runtext("for i from 1 to 3 step 1\n" + kWorking + " Busy (sound bell) {step [i]}\nend for"), 0);
  // Option 3 asks for the Cancel button.
  EXPECT_EQ(shell.calls, (std::vector<std::string>{"open step 1|Busy|100", "inc 111", "inc 111", "inc 111", "close"}));

  // Two working-message lines are two places: the second opens it again.
  shell.calls.clear();
  EXPECT_EQ(runtext(kWorking + " {one}\n" + kWorking + " (cancel button) {two}"), 0);
  EXPECT_EQ(shell.calls, (std::vector<std::string>{"open one||000", "inc 111", "open two||010", "inc 111", "close"}));
}

// A print job that shows its own progress.
class printingjob : public printdeviceservice {
 public:
  bool jobshowsprogress() override { return showing; }
  bool showing = true;
};

TEST_F(MessageCmds, AWorkingMessageLeavesAPrintJobsProgressAlone) {
  printingjob job;
  printdeviceservice* previous = setprintdeviceservice(&job);
  EXPECT_EQ(runtext(kWorking + " Busy {step}"), 0);
  EXPECT_TRUE(shell.calls.empty());
  EXPECT_FALSE(shell.shown);
  // Once the job no longer shows it, the line opens its own.
  job.showing = false;
  EXPECT_EQ(runtext(kWorking + " Busy {step}"), 0);
  EXPECT_EQ(shell.calls, (std::vector<std::string>{"open step|Busy|000", "inc 111", "close"}));
  setprintdeviceservice(previous);
}

TEST_F(MessageCmds, RedrawEvaluatesTheTextAgainAndCutsTheTitlesParameters) {
  EXPECT_EQ(runtext(kWorking + " Busy/1,2 {count [a]}\nset a to 5\nredraw progress\nclose progress\n"
                               "redraw progress"),
            0);
  // Once closed there is no working message of a method to redraw.
  EXPECT_EQ(shell.calls,
            (std::vector<std::string>{"open count 0|Busy/1,2|000", "inc 111", "text count 5|Busy", "close"}));
}

TEST_F(MessageCmds, ACancelledWorkingMessageStopsTheMethodWithItsCode) {
  shell.cancelcode = 5005;
  EXPECT_EQ(runtext("set b to 1\n" + kWorking + " {busy}\nset a to 1"), 5005);
  EXPECT_EQ(num("a"), 0);
  EXPECT_EQ(threadGMvars::current().flag, 0);
}

TEST_F(MessageCmds, OffTheMainStackOnlyTheOkMessageRuns) {
  otherstack other;
  for (const std::string& text : {kYesNo + " {q}", kNoYes + " {q}", kWorking + " {w}", std::string("beep"),
                                  std::string("close progress"), std::string("redraw progress")}) {
    EXPECT_EQ(runline(text, &other), kErrNotMainStack) << text;
  }
  EXPECT_TRUE(shell.boxes.empty());
  EXPECT_TRUE(shell.calls.empty());
  EXPECT_EQ(runline(kOk + " {hello}", &other), 0);
  ASSERT_EQ(shell.boxes.size(), 1u);
  EXPECT_EQ(shell.boxes[0].text, "hello");
}

TEST_F(MessageCmds, NobodyIsAskedWhileTheStackIsBeingCleared) {
  shell.answer = true;
  auto* cancelled = new tqcmd(kCmdStack);
  cancelled->cancelled = 1;
  mainStack->push(cancelled);
  threadGMvars::current().flag = 1;
  EXPECT_EQ(runline(kYesNo + " {q}", mainStack), 0);
  EXPECT_TRUE(shell.boxes.empty());
  EXPECT_EQ(threadGMvars::current().flag, 0);
}

TEST_F(MessageCmds, BeepRunsAndThePromptIsQueuedForTheShell) {
  EXPECT_EQ(runline("beep", mainStack), 0);
  // Outside a method the prompt goes on the global stack as command number
  // 680 for the library, with the line's arguments; the flag is cleared.
  threadGMvars::current().flag = 1;
  EXPECT_EQ(runline("prompt {Name?/Ask} into s (" + methodtext::optlabel(2926) + ")", mainStack), 0);
  EXPECT_EQ(threadGMvars::current().flag, 0);
  auto* queued = dynamic_cast<tqcGnum*>(gstack->top());
  ASSERT_NE(queued, nullptr);
  EXPECT_EQ(queued->number, kGnumPrompt);
  EXPECT_EQ(queued->app, &lib);
  auto* args = reinterpret_cast<GENpromptForInputArgs*>(queued->parm2);
  ASSERT_NE(args, nullptr);
  EXPECT_EQ(std::string(args->spec.view()), "Name?/Ask");
  EXPECT_EQ(args->target.fn, 121);
  // Option 4 (labelled "with cancel") gives flag bit 3; the request comes
  // from a method.
  EXPECT_EQ(args->flags, (1 << 3) | GENpromptForInputArgs::kFromMethod);
  gstack->unlink(queued);
  delete queued;
}

TEST(WorkingTitle, ParametersStartAtTheLastSlashBeforeANonZeroNumberAndAComma) {
  const std::pair<const char*, short> cases[] = {
      {"Busy/1,2", 5}, {"a/b/12,3;4", 4}, {"a/-3,1", 2}, {"Busy/0,2", 0}, {"Busy/12", 0},
      {"Busy/x,2", 0}, {"Busy/,2", 0},    {"Busy", 0},   {"a/1,2/b", 0},
  };
  for (const auto& [text, pos] : cases) EXPECT_EQ(getparmpos(str255(text, kCsetNative)), pos) << text;
}

}  // namespace
