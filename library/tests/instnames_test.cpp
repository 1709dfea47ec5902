// Instance names and lookup: names chosen from the class, numbered and
// generated names, refusals, class and instance names in command text, and
// finding instances by name, by unique number and across private tasks.

#include <string>

#include "library/tests/instfixture.h"

namespace libtest {
namespace {

using InstNames = InstFixture;

appinst* newinst(const fmtref& cls, const char* name, appinst* task = nullptr) {
  str255 n;
  if (name) n = str255(name, kCsetNative);
  return new appinst(cls, name ? &n : nullptr, nullptr, 0, task);
}

std::string u(appinst* inst) { return std::to_string(inst->ident()); }

TEST_F(InstNames, NamesComeFromTheClassAndAreNumberedWhenTaken) {
  const fmtref win = addclass("wclass", kFmtWindow);
  appinst* first = newinst(win, "");
  appinst* second = newinst(win, "");
  EXPECT_EQ(nameof(first), "wclass");
  EXPECT_EQ(nameof(second), "wclass_" + u(second));
  // Asked for the second one's name: that name, "_" and its own number.
  const std::string taken = nameof(second);
  appinst* third = newinst(win, taken.c_str());
  EXPECT_EQ(nameof(third), taken + "_" + u(third));
  // "*" always numbers.
  appinst* star = newinst(win, "*");
  EXPECT_EQ(nameof(star), "wclass_" + u(star));
  // Renaming: a free name is taken; a taken one is refused without adjust
  // and numbered with it; the current name stays its own.
  str255 name("front", kCsetNative);
  EXPECT_TRUE(first->setname(&name, 0));
  EXPECT_EQ(nameof(first), "front");
  EXPECT_TRUE(first->setname(&name, 0));
  EXPECT_FALSE(second->setname(&name, 0));
  EXPECT_EQ(nameof(second), "wclass_" + u(second));
  EXPECT_TRUE(second->setname(&name, 1));
  EXPECT_EQ(nameof(second), "front_" + u(second));
  // When name and number are both taken, a further "_" and 1, 2, ...
  appinst* fourth = newinst(win, "x");
  str255 clash(("front_" + u(fourth)).c_str(), kCsetNative);
  EXPECT_TRUE(third->setname(&clash, 0));
  EXPECT_TRUE(fourth->setname(&name, 1));
  EXPECT_EQ(nameof(fourth), "front_" + u(fourth) + "_1");
}

TEST_F(InstNames, GeneratedNames) {
  const fmtref win = addclass("wclass", kFmtWindow);
  const fmtref obj = addclass("thing", kFmtObject);
  appinst* w = newinst(win, "");
  str255 generated("_____7abc", kCsetNative);
  EXPECT_FALSE(w->setname(&generated, 0));
  EXPECT_EQ(nameof(w), "wclass");
  EXPECT_TRUE(w->setname(&generated, 1));
  EXPECT_EQ(nameof(w), "______7abc");
  // Objects and tables made with no name at all count up across the run;
  // an empty name gives the class name.
  appinst* a = newinst(obj, nullptr);
  appinst* b = newinst(obj, nullptr);
  const std::string na = nameof(a), nb = nameof(b);
  ASSERT_EQ(na.compare(0, 5, "_____"), 0);
  const size_t end = na.find('_', 5);
  ASSERT_NE(end, std::string::npos);
  const int counter = std::stoi(na.substr(5, end - 5));
  EXPECT_EQ(na.substr(end), "_thing");
  EXPECT_EQ(nb, "_____" + std::to_string(counter + 1) + "_thing");
  EXPECT_EQ(nameof(newinst(obj, "")), "thing");
  // Without a class, "*name" is the base of a generated name.
  appinst* bare = new appinst(fmtref{}, nullptr, nullptr, kFmtWindow, nullptr);
  str255 based("*free", kCsetNative);
  EXPECT_TRUE(bare->setname(&based, 0));
  EXPECT_EQ(nameof(bare), "_____" + std::to_string(counter + 2) + "_free");
}

TEST(InstNameText, ClassAndInstanceNamesSplitAtOneSlash) {
  struct row {
    const char* text;
    const char* name;
    const char* inst;
  };
  const row rows[] = {
      {"wclass/main", "wclass", "main"},
      {"  wclass  /  main  ", "wclass", "main"},
      {"lib.wclass/one/two", "lib.wclass/one", "two"},
      {"a//b", "a//b", ""},  // two slashes are not a separator
      {"wclass", "wclass", ""},
      {"/main", "/main", ""},  // the first character is never a separator
  };
  for (const row& r : rows) {
    str255 name(r.text, kCsetNative), inst;
    appinst::parseinstname(name, inst);
    EXPECT_EQ(std::string(name.view()), r.name) << r.text;
    EXPECT_EQ(std::string(inst.view()), r.inst) << r.text;
  }
  str255 text("base", kCsetNative);
  appinst::createuniquename(2, 17, text);
  EXPECT_EQ(std::string(text.view()), "base_2_17");
  EXPECT_TRUE(appinst::isuniquestring(str255("*", kCsetNative)));
  EXPECT_TRUE(appinst::checkuniquename(str255("*", kCsetNative), 2, nullptr));
}

TEST_F(InstNames, FindPrefersTheCurrentTaskAndSkipsOthersPrivateInstances) {
  const fmtref job = addclass("job", kFmtTask);
  const fmtref win = addclass("win", kFmtWindow);
  appinst* home = newinst(job, "home");
  appinst* away = newinst(job, "away");
  appinst* theirs = newinst(win, "main", away);
  appinst* mine = newinst(win, "main", home);  // unique within its task
  EXPECT_EQ(nameof(mine), "main");
  const locptype loc;
  str255 main("main", kCsetNative);
  threadGMvars::current().curtask = home;
  EXPECT_EQ(appinst::find(kFmtWindow, loc, main, 0), mine);
  threadGMvars::current().curtask = away;
  EXPECT_EQ(appinst::find(kFmtWindow, loc, main, 0), theirs);
  threadGMvars::current().curtask = nullptr;
  EXPECT_EQ(appinst::find(kFmtWindow, loc, main, 0), theirs);  // the first one
  EXPECT_EQ(appinst::find(kFmtTask, loc, main, 0), nullptr);  // another type
  EXPECT_EQ(appinst::find(kFmtWindow, loc, str255("*", kCsetNative), 0), nullptr);
  // A private instance of another task is invisible, unless both tasks
  // are shared.
  theirs->setprivate(true);
  threadGMvars::current().curtask = home;
  str255 other("other", kCsetNative);
  mine->setname(&other, 0);
  EXPECT_EQ(appinst::find(kFmtWindow, loc, main, 0), nullptr);
  EXPECT_TRUE(theirs->checkprivate(1));
  home->settaskflags(appinst::kTaskShared);
  away->settaskflags(appinst::kTaskShared);
  EXPECT_FALSE(theirs->checkprivate(1));
  EXPECT_TRUE(theirs->checkprivate(0));
  EXPECT_EQ(appinst::find(kFmtWindow, loc, main, 0), theirs);
  EXPECT_EQ(appinst::findfromunq(theirs->ident()), theirs);
  EXPECT_EQ(appinst::findfromunq(theirs->getnext() ? theirs->getnext()->ident() : 0), nullptr);
  threadGMvars::current().curtask = nullptr;
}

TEST_F(InstNames, TemporaryFieldNumbersGrowAtTheEndAndShrinkFromIt) {
  const fmtref win = addclass("win", kFmtWindow);
  appinst* a = newinst(win, "");
  appinst* b = newinst(win, "");
  const short a1 = a->newsfldno(3);
  const short b1 = b->newsfldno(4);
  const short a2 = a->newsfldno(5);
  EXPECT_EQ(b1, a1 + 1);
  EXPECT_EQ(a2, a1 + 2);
  // a's lines go; b's line stays, so the next number follows it.
  a->forceclose(0);
  const short b2 = b->newsfldno(6);
  EXPECT_EQ(b2, b1 + 1);
  b->forceclose(0);
  appinst* c = newinst(win, "");
  EXPECT_EQ(c->newsfldno(1), a1);  // the list is empty again

  // Past 32512 each number is reported (8928) and still given; past 32767
  // none is given (a field number would wrap to a negative one).
  threadGMvars::current().errcode = 0;
  short last = a1;
  while (last > 0 && last < 32512) last = c->newsfldno(1);
  ASSERT_EQ(last, 32512);
  EXPECT_EQ(threadGMvars::current().errcode, 0);
  EXPECT_EQ(c->newsfldno(1), 32513);
  EXPECT_EQ(threadGMvars::current().errcode, kErrInstTempFields);
  threadGMvars::current().errcode = 0;
  for (last = 32513; last > 0 && last < 32767;) last = c->newsfldno(1);
  EXPECT_EQ(last, 32767);
  EXPECT_EQ(c->newsfldno(1), 0);
  EXPECT_EQ(threadGMvars::current().errcode, kErrInstTempFields);
  threadGMvars::current().errcode = 0;
  // Released with the instance, the numbers start again from the first.
  c->forceclose(0);
  EXPECT_EQ(newinst(win, "")->newsfldno(1), a1);
}

}  // namespace
}  // namespace libtest
