// The prompt for input run from method text: the command queues command
// number 680 behind the method, which asks the user (a scripted one here)
// and stores an accepted value into the line's field or variable, with #F
// telling the method whether a value was taken.

#include "app/promptinput.h"

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/promptwnd.h"
#include "core/iface/gmvars.h"
#include "engine/method/gnum.h"
#include "engine/method/handlers.h"
#include "engine/method/promptargs.h"
#include "engine/tests/flowfixture.h"
#include "platform/dlgdraw.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/wndevents.h"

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


// The prompt window's layout: the entry beside the prompt, 3 above its
// top and 10 to its right, or below it spanning the window less 19; an
// entry of at most nine characters as wide as that many W less 1; Cancel
// shown only when asked for, beside OK at a third of the free width.
TEST(PromptWindow, TheEntryStandsBesideOrBelowThePromptAndCancelOnlyWhenAsked) {
  promptshown shown;
  shown.prompt.set("Your name?", kCsetNative);
  shown.maxlength = 100000000;
  tqfPromptForInput beside(shown, finfotype{}, nullptr, false);
  const qrect p = beside.fieldrect(tqfPromptForInput::kFieldPrompt);
  const qrect e = beside.fieldrect(tqfPromptForInput::kFieldEntry);
  EXPECT_EQ(p.top, 14);
  EXPECT_EQ(p.left, 10);
  EXPECT_EQ(e.top, 11);
  EXPECT_EQ(e.left, p.right + 11);
  EXPECT_EQ(beside.fieldrect(tqfPromptForInput::kFieldCancel).right, 0) << "no Cancel";
  const qrect ok = beside.fieldrect(tqfPromptForInput::kFieldOK);
  EXPECT_EQ((ok.left + ok.right + 1) / 2, beside.width() / 2) << "OK alone is centred";
  EXPECT_EQ(ok.bottom, beside.height() - 16);

  shown.flags = GENpromptForInputArgs::kBelow | GENpromptForInputArgs::kCancel;
  shown.prompt.set("First line\rSecond line", kCsetNative);
  tqfPromptForInput below(shown, finfotype{}, nullptr, false);
  const qrect p2 = below.fieldrect(tqfPromptForInput::kFieldPrompt);
  const qrect e2 = below.fieldrect(tqfPromptForInput::kFieldEntry);
  EXPECT_EQ(e2.top, p2.bottom + 15);
  EXPECT_EQ(e2.right - e2.left + 1, below.width() - 19);
  const qrect c = below.fieldrect(tqfPromptForInput::kFieldCancel);
  const qrect ok2 = below.fieldrect(tqfPromptForInput::kFieldOK);
  EXPECT_LT(c.right, ok2.left);
  EXPECT_EQ(c.left, below.width() - 1 - ok2.right) << "Cancel and OK a third of the free width in";

  shown.maxlength = 4;
  tqfPromptForInput shortentry(shown, finfotype{}, nullptr, false);
  const qrect e3 = shortentry.fieldrect(tqfPromptForInput::kFieldEntry);
  EXPECT_EQ(e3.right - e3.left + 1, 4 * dlgdraw::textwidth("W") - 1);
}

// Typing into the entry: upper case when asked, no more than the maximum
// length, numbers only for a number or integer (a sign at the start, a
// point only for a number with places); Backspace takes the last one off.
// OK with a value the acceptor refuses leaves the window open; Escape
// cancels only with a Cancel button.
TEST(PromptWindow, TheEntryTakesWhatItsTypeAllowsAndOKWaitsForAnAcceptedValue) {
  promptshown shown;
  shown.prompt.set("Code", kCsetNative);
  shown.maxlength = 5;
  shown.flags = GENpromptForInputArgs::kUpper;
  tqfPromptForInput upper(shown, finfotype{}, nullptr, false);
  upper.type("ab\xc3\xa9" "cdefg");
  EXPECT_EQ(std::string(upper.entry().view()), "AB\x8e" "CD") << "e acute stays itself (its upper case is not ASCII)";

  struct {
    ffttype type;
    int16_t subtype;
    const char* typed;
    const char* kept;
  } const cases[] = {
      {kNumber, 2, "-1a2.5.6", "-12.56"},
      {kNumber, 0, "-1.5", "-15"},
      {kInteger, 0, "-4x2", "-42"},
      {kInteger, 0x20, "-42", "42"},
      {kSequence, 0, "7-7", "77"},
      {kCharacter, 0, "-a.1", "-a.1"},
  };
  for (const auto& c : cases) {
    promptshown plain;
    plain.maxlength = 100000000;
    finfotype t;
    t.type = c.type;
    t.subtype = c.subtype;
    tqfPromptForInput w(plain, t, nullptr, false);
    w.type(c.typed);
    EXPECT_EQ(std::string(w.entry().view()), c.kept) << c.typed;
  }

  int asked = 0;
  promptshown plain;
  plain.maxlength = 100000000;
  plain.initial.set("no", kCsetNative);
  tqfPromptForInput w(plain, finfotype{}, [&](const str255& v) {
    ++asked;
    return v.view() == "yes";
  }, false);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  w.handle(key);
  EXPECT_FALSE(w.finished()) << "no Cancel button: Escape does nothing";
  key.key.keysym.sym = SDLK_RETURN;
  w.handle(key);
  EXPECT_FALSE(w.finished()) << "refused";
  key.key.keysym.sym = SDLK_BACKSPACE;
  w.handle(key);
  w.handle(key);
  w.type("yes");
  key.key.keysym.sym = SDLK_RETURN;
  w.handle(key);
  EXPECT_TRUE(w.finished());
  EXPECT_TRUE(w.accepted());
  EXPECT_EQ(asked, 2);

  // A selected entry (the select-user window's after a wrong password):
  // what is typed replaces it, Backspace empties it.
  w.selectentry();
  EXPECT_TRUE(w.entryselected());
  w.type("n");
  EXPECT_EQ(std::string(w.entry().view()), "n");
  w.type("o");
  w.selectentry();
  key.key.keysym.sym = SDLK_BACKSPACE;
  w.handle(key);
  EXPECT_EQ(std::string(w.entry().view()), "");
  EXPECT_FALSE(w.entryselected());

  plain.flags = GENpromptForInputArgs::kCancel;
  tqfPromptForInput cancelled(plain, finfotype{}, nullptr, false);
  key.key.keysym.sym = SDLK_ESCAPE;
  cancelled.handle(key);
  EXPECT_TRUE(cancelled.finished());
  EXPECT_FALSE(cancelled.accepted());
}

// The window as drawn: a prompt of two lines, the entry below it with its
// first value, Cancel and OK.
TEST(PromptWindow, TheWindowIsDrawnWithItsPromptEntryAndButtons) {
  ASSERT_TRUE(OSvideo());
  promptshown shown;
  shown.prompt.set("Which customer should the report show?\rA part of the name will do.", kCsetNative);
  shown.title.set("Report", kCsetNative);
  shown.maxlength = 100000000;
  shown.initial.set("Smith", kCsetNative);
  shown.flags = GENpromptForInputArgs::kBelow | GENpromptForInputArgs::kCancel;
  tqfPromptForInput w(shown, finfotype{}, nullptr, true);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(w.window()->backbuffer(), "prompt_for_input", golden::tolerance{8, 60}));
  // A password entry (the select-user window's) shows a '*' for each
  // character, the entry beside its prompt.
  promptshown password;
  password.prompt.set("Password", kCsetNative);
  password.title.set("the password for the library ACCOUNTS", kCsetNative);
  password.maxlength = 15;
  password.initial.set("SECRET", kCsetNative);
  password.flags = GENpromptForInputArgs::kPassword | GENpromptForInputArgs::kCancel;
  tqfPromptForInput p(password, finfotype{}, nullptr, true);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(p.window()->backbuffer(), "select_user", golden::tolerance{8, 60}));
}
}  // namespace
