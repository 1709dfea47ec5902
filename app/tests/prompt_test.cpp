// The prompt for input run from method text: the command queues command
// number 680 behind the method, which asks the user (a scripted one here)
// and stores an accepted value into the line's field or variable, with #F
// telling the method whether a value was taken.

#include "app/promptinput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/iface/gmvars.h"
#include "engine/method/gnum.h"
#include "engine/method/handlers.h"
#include "engine/method/promptargs.h"
#include "engine/tests/flowfixture.h"

namespace {

using namespace flowtest;

// The scripted user: the answers in order (an empty optional ends with
// Cancel) and what each prompt showed.
struct scripted {
  std::vector<std::pair<bool, std::string>> answers;
  size_t next = 0;
  std::vector<promptshown> shown;
};
scripted* gUser = nullptr;

bool answer(const promptshown& shown, str255& value) {
  gUser->shown.push_back(shown);
  if (gUser->next >= gUser->answers.size()) return false;
  const auto& [ok, text] = gUser->answers[gUser->next++];
  value.set(text.c_str(), kCsetNative);
  return ok;
}

std::string str(const strxxx& s) { return std::string(s.view()); }

class Prompt : public FlowFixture {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    gUser = &user;
    setpromptanswer(answer);
  }
  void TearDown() override {
    setpromptanswer(nullptr);
    gUser = nullptr;
    FlowFixture::TearDown();
  }
  // Runs method 1: the prompt line, then b := #F after the prompt ran.
  // Runs method 1 with s holding initial first.
  int32_t ask(const std::string& operand, const char* initial) {
    user.next = 0;
    user.shown.clear();
    resetvars();
    setvar("s", initial);
    EXPECT_EQ(storetext(1, "prompt " + operand + "\nif flag true\nset b to 1\nend if"), "")
        << operand;
    return run(1, false);
  }

  void setvar(const char* name, const char* value) {
    fldfnxn r = varref(cloc, name);
    fldval v;
    v.setchar(str255(value, kCsetNative), 0);
    EXPECT_EQ(dmcPutfval(r, v), 0);
  }

  scripted user;
};

TEST_F(Prompt, TheAnswerGoesIntoTheTargetAndTheFlag) {
  struct {
    const char* what;
    std::vector<std::pair<bool, std::string>> answers;
    const char* stored;
    double flag;
  } const cases[] = {
      {"OK with a value", {{true, "Ada"}}, "Ada", 1},
      {"Cancel", {{false, "typed"}}, "before", 0},
      {"nobody answers", {}, "before", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    user.answers = c.answers;
    EXPECT_EQ(ask("{Your name?//please/Who} into s", "before"), 0);
    EXPECT_EQ(text("s"), c.stored);
    EXPECT_EQ(num("b"), c.flag);
    ASSERT_EQ(user.shown.size(), 1u);
    // The prompt text: the prompt with its line break, the title, no
    // icon and no length given; the entry starts with the target's value.
    EXPECT_EQ(str(user.shown[0].prompt), "Your name?\rplease");
    EXPECT_EQ(str(user.shown[0].title), "Who");
    EXPECT_EQ(user.shown[0].icon, 0);
    EXPECT_EQ(user.shown[0].maxlength, 100000000);
    EXPECT_EQ(str(user.shown[0].initial), "before");
    EXPECT_NE(user.shown[0].flags & GENpromptForInputArgs::kFromMethod, 0);
  }
}

TEST_F(Prompt, TheMaximumLengthCutsTheEntryAndTheValue) {
  user.answers = {{true, "abcdefgh"}};
  EXPECT_EQ(ask("{Code/Title/7/4} into s", "0123456789"), 0);
  ASSERT_EQ(user.shown.size(), 1u);
  EXPECT_EQ(user.shown[0].icon, 7);
  EXPECT_EQ(user.shown[0].maxlength, 4);
  EXPECT_EQ(str(user.shown[0].initial), "0123");
  EXPECT_EQ(text("s"), "abcd");
}

// A second prompt while one is open opens nothing; the command without
// arguments asks nothing; without the shell nobody can be asked.
TEST_F(Prompt, OnlyOnePromptAtATime) {
  static GENpromptForInputArgs* inner = nullptr;
  static int16_t innerresult = -1;
  struct nested {
    static bool answer(const promptshown&, str255& value) {
      innerresult = doPromptforinput(*inner);
      value.set("x", kCsetNative);
      return true;
    }
  };
  EXPECT_EQ(storetext(2, "prompt {second} into s"), "");
  // The arguments of a line, read as the command reads them.
  instfmt view(ref);
  seqnrec1 rec;
  ASSERT_TRUE(view.getseqnrec1(0, 2, rec));
  sqctype line;
  rec.getsqc(1, line);
  GENpromptForInputArgs args(line, cloc);
  inner = &args;
  setpromptanswer(nested::answer);
  EXPECT_EQ(doPromptforinput(args), 0);
  EXPECT_EQ(innerresult, 1);
  EXPECT_EQ(text("s"), "x");

  // Without anyone to answer (the program without its windows) the prompt
  // is shown on the standard error stream and the outcome is Cancel's.
  setpromptanswer(nullptr);
  threadGMvars::current().flag = 1;
  EXPECT_EQ(doPromptforinput(args), 0);
  EXPECT_EQ(text("s"), "x");
  EXPECT_EQ(threadGMvars::current().flag, 0);

  tqcGnum bare(kGnumPrompt);
  EXPECT_EQ(bare.run(), 0);
  gnumservice* shell = setgnumservice(nullptr);
  tqcGnum unserved(kGnumPrompt);
  unserved.setprompt(new GENpromptForInputArgs(args));
  EXPECT_EQ(unserved.run(), kErrCmdUnavailable);
  setgnumservice(shell);
}

}  // namespace
