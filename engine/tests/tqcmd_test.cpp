// Command objects: sequence numbers, assign, the plain command, blocks,
// modal waits, events offered to the layers, the Java start options and the
// web-services notifications.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/text/csetclass.h"
#include "core/util/config.h"
#include "core/value/fldval.h"
#include "engine/stacks.h"
#include "engine/tests/progfolder.h"
#include "engine/tqcmd.h"
#include "library/fmtref.h"
#include "platform/qfile.h"
#include "platform/tqwnd.h"

namespace fs = std::filesystem;

namespace {

// A command that counts how often it ran and whether it was destroyed.
struct probe : tqcmd {
  // gone may be null, and then the destruction goes unrecorded. Both pointers are written through
  // later, so the variables they name must outlive the command.
  explicit probe(int* runs, bool* gone = nullptr, qctype k = 30) : tqcmd(k), runs(runs), gone(gone) {}
  ~probe() override {
    if (gone) *gone = true;
  }
  void exec() override {
    ++*runs;
    // Running ends the command's life, so a probe that is to be run must come from new, and its
    // pointer is dead once exec returns. The counter is raised first because runs is a member.
    delete this;
  }
  int* runs;
  bool* gone;
};

// Walks from head along next, so the result lists the top of the stack first: after pushing
// bottom, middle and top it reads top, middle, bottom.
std::vector<tqcmd*> order(const tqcStack& s) {
  std::vector<tqcmd*> out;
  for (tqcmd* c = s.head; c; c = c->next) out.push_back(c);
  return out;
}

}  // namespace

TEST(CmdBase, SequenceNumbersAreUniqueAcrossThreads) {
  // Commands are made on any thread; no two may share a number.
  constexpr int kThreads = 4, kEach = 2000;
  // The outer vector gets its full size before a thread starts, and each thread appends only to
  // its own inner vector, so the recording needs no lock.
  std::vector<std::vector<int32_t>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        // Each command dies at the end of its round, so the test also shows that a number is not
        // given out again after its command has gone.
        tqcmd c(40);
        seen[t].push_back(c.sequence);
      }
    });
  for (auto& th : threads) th.join();
  std::set<int32_t> all;
  for (auto& v : seen) all.insert(v.begin(), v.end());
  // The set drops duplicates: 4 threads times 2000 commands give 8000 entries only if no number
  // came twice.
  EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kEach));

  tqcmd a(27), b(27);
  // Consecutive numbers can be expected only here, after the joins, when no other thread makes
  // commands between a and b.
  EXPECT_EQ(b.sequence, a.sequence + 1);
  EXPECT_EQ(a.cancelled, 0);
  EXPECT_EQ(a.pushedByCode, 0);
  EXPECT_EQ(a.next, nullptr);
  EXPECT_EQ(a.stack, nullptr);
}

TEST(CmdBase, APlainCommandRunsByDisappearingAndItsDupIsANewPlainCommand) {
  tqcStack s(1);
  auto* plain = new tqcmd(27);
  tqcmd* copy = plain->dup();
  EXPECT_EQ(copy->kind, 27);
  EXPECT_NE(copy->sequence, plain->sequence);
  s.push(plain);
  s.push(copy);
  EXPECT_EQ(s.canexec(), 1);
  // One call runs both commands. Each plain command removes itself from the stack when run, so
  // neither pointer may be used afterwards.
  s.exec();
  EXPECT_TRUE(s.empty());
  EXPECT_EQ(s.ready, 0);

  tqcmd base(29);
  EXPECT_EQ(base.canexec(), 1);
  EXPECT_EQ(base.setdisable(), 0);
  EXPECT_EQ(base.getEdvars(), nullptr);
}

TEST(CmdBase, AssignDeletesTheHeldCommandButNeverTheHandledMark) {
  int runs = 0;
  bool gone = false;
  tqcmd* slot = new probe(&runs, &gone);
  // assign takes the slot by reference: it deletes the probe the slot held and then stores the
  // mark, which is a shared pointer compared by address and not a command to be freed.
  assign(slot, cmdHandled());
  EXPECT_TRUE(gone);
  EXPECT_EQ(slot, cmdHandled());

  bool gone2 = false;
  auto* next = new probe(&runs, &gone2);
  assign(slot, next);  // the handled mark is not deleted
  EXPECT_EQ(slot, next);
  EXPECT_FALSE(gone2);
  assign(slot, nullptr);
  EXPECT_TRUE(gone2);
  EXPECT_EQ(slot, nullptr);
  // Replacing a held command destroys it without running it.
  EXPECT_EQ(runs, 0);
}

TEST(CmdBase, DestroyingACommandUnlinksItFromItsStack) {
  tqcStack s(1);
  auto* bottom = new tqcmd(27);
  auto* middle = new tqcmd(28);
  auto* top = new tqcmd(29);
  s.push(bottom);
  s.push(middle);
  s.push(top);
  EXPECT_EQ(middle->stack, &s);
  // The command is deleted directly, without a pop, so its destructor has to join top to bottom.
  // Deleting top below covers the other case, where head itself must move on.
  delete middle;
  EXPECT_EQ(order(s), (std::vector<tqcmd*>{top, bottom}));
  delete top;
  EXPECT_EQ(order(s), (std::vector<tqcmd*>{bottom}));
}

TEST(CmdBlock, EachTypeRunsWhenItsConditionHolds) {
  struct row {
    int32_t type;
    uchar defaultDataOpened;
    uchar expect;
  };
  // No window is open in this build and no enter-data wait is waiting.
  const row rows[] = {
      {kBlockGroupChange, 0, 1},  // no group field: at once
      {kBlockWindowsGone, 0, 1},  // no top window
      {kBlockDefaultData, 0, 0},  {kBlockDefaultData, 1, 1}, {kBlockEndRun, 0, 1},
      {kBlockEdwcHandlers, 0, 1}, {kBlockNoEdwc, 0, 1},      {7, 0, 0},
      {100, 1, 0},
  };
  for (const row& r : rows) {
    // The flag is a global that the default-data type reads when canexec is called, so it is set
    // before each check. Types 7 and 100 match no condition and answer 0, even with the flag at 1
    // in the case of 100.
    gDefaultDataFileOpened = r.defaultDataOpened;
    tqcBlock b(r.type);
    EXPECT_EQ(b.canexec(), r.expect) << "type " << r.type;
    b.cancelled = 1;
    EXPECT_EQ(b.canexec(), 1) << "a cancelled block always runs, type " << r.type;
  }
  // Put back because later tests in the same process read the same global.
  gDefaultDataFileOpened = 0;
}

TEST(CmdBlock, DupCopiesTypeMarkSpareAndHold) {
  tqcBlock b(kBlockWindowsGone, 1);
  EXPECT_EQ(b.mark, wndstate::lastwaunq()) << "armed at construction";
  // 17 and 99 are set after construction, so a dup that merely built a new block, arming its mark
  // afresh, would be caught.
  b.mark = 17;
  b.spare = 99;
  std::unique_ptr<tqcmd> d(b.dup());
  auto* c = static_cast<tqcBlock*>(d.get());
  EXPECT_EQ(c->kind, kCmdBlock);
  EXPECT_EQ(c->blockcd, kBlockWindowsGone);
  EXPECT_EQ(c->mark, 17);
  EXPECT_EQ(c->spare, 99);
  EXPECT_EQ(c->holdNested, 1);
}

TEST(CmdModal, AWaitForAClosedWindowRunsAtOnceAndRestoresTheAlternativeStack) {
  tqcStack alt(1);
  altstack = &alt;
  // No window has this serial, so the wait is over from the start and canexec answers 1 below.
  auto* m = new tqcModal(12345);
  EXPECT_EQ(altstack, nullptr) << "the constructor saves and clears it";
  EXPECT_EQ(m->savedAltstack, &alt);
  // altstack is already null here, so the copy can only have got &alt from the saved member, not
  // by reading the global again.
  std::unique_ptr<tqcmd> d(m->dup());
  EXPECT_EQ(static_cast<tqcModal*>(d.get())->savedAltstack, &alt);
  EXPECT_EQ(static_cast<tqcModal*>(d.get())->serial, 12345);
  EXPECT_EQ(m->canexec(), 1);
  m->exec();
  EXPECT_EQ(altstack, &alt);
  // alt is a local, so the global must not keep its address after the test.
  altstack = nullptr;
}

// The wait holds while any window of its serial exists, shown or hidden,
// and lets go once that window has gone.
TEST(CmdModal, AWaitHoldsWhileItsWindowIsOpen) {
  auto* w = new tqwnd(nullptr, qrect{0, 0, 10, 10}, 0, 0);
  tqwnd other(nullptr, qrect{0, 0, 10, 10}, 0, 0);
  // The command keeps the serial number and not the window pointer, which is why canexec can still
  // be asked after w has been deleted.
  std::unique_ptr<tqcModal> m(new tqcModal(w->waunq));
  EXPECT_EQ(m->canexec(), 0) << "a hidden window is open";
  w->tofront(1, 1);
  EXPECT_EQ(m->canexec(), 0);
  EXPECT_TRUE(wndstate::windowExists(other.waunq));
  delete w;
  EXPECT_EQ(m->canexec(), 1) << "only the window of its serial counts";
  // Serial 0 names no window, even though other is still open at this point.
  EXPECT_FALSE(wndstate::windowExists(0));
}

TEST(CmdLocmenu, SetparmsReplacesTheParameters) {
  tqcLocmenu m(nullptr, 1, 2, 3);
  m.setparms(7, 8, 9);
  EXPECT_EQ(m.parms[0], 7);
  EXPECT_EQ(m.parms[1], 8);
  EXPECT_EQ(m.parms[2], 9);
  std::unique_ptr<tqcmd> d(m.dup());
  // The copy carries the replaced value 9, not the 3 given to the constructor.
  EXPECT_EQ(static_cast<tqcLocmenu*>(d.get())->parms[2], 9);
  EXPECT_EQ(d->kind, kCmdLocmenu);
}

namespace {
std::vector<int> gOffered;
// What each layer answers, by layer number. Null means the layer did not answer, and the event
// goes on to the next one.
tqcmd* gAnswerOf[4] = {nullptr, nullptr, nullptr, nullptr};
// The layer table holds plain function pointers, which cannot carry data, so the template argument
// gives each of the four functions its own number.
template <int N>
tqcmd* layer(tqcEv*) {
  gOffered.push_back(N);
  return gAnswerOf[N];
}
// Installs the four recording layers for one test and empties the table again at its end. The
// answers are cleared only on construction, so a pointer left by an earlier test is gone before
// the next event is offered.
struct LayerGuard {
  LayerGuard() {
    tqcEv::smLayers[0] = layer<0>;
    tqcEv::smLayers[1] = layer<1>;
    tqcEv::smLayers[2] = layer<2>;
    tqcEv::smLayers[3] = layer<3>;
    gOffered.clear();
    for (auto& a : gAnswerOf) a = nullptr;
  }
  ~LayerGuard() {
    for (auto& l : tqcEv::smLayers) l = nullptr;
  }
};
}  // namespace

TEST(CmdEvent, EventsAreOfferedToTheLayersInOrderUntilOneAnswers) {
  LayerGuard guard;
  (new tqcEv(30, nullptr))->exec();
  EXPECT_EQ(gOffered, (std::vector<int>{0, 1, 2, 3})) << "no answer: every layer is asked";

  gOffered.clear();
  auto* ev = new tqcEv(31, nullptr);
  // The flag swaps only the last two layers: 0, 1, 2, 3 becomes 0, 1, 3, 2.
  ev->machineFirst = 1;
  ev->exec();
  EXPECT_EQ(gOffered, (std::vector<int>{0, 1, 3, 2})) << "machine before runtime";

  gOffered.clear();
  gAnswerOf[1] = cmdHandled();
  (new tqcEv(32, nullptr))->exec();
  EXPECT_EQ(gOffered, (std::vector<int>{0, 1})) << "handled ends the offer";

  gOffered.clear();
  int runs = 0;
  gAnswerOf[1] = nullptr;
  // The event runs the answer, and the probe then deletes itself, so this entry must not be
  // offered again without being set anew.
  gAnswerOf[2] = new probe(&runs);
  (new tqcEv(34, nullptr))->exec();
  EXPECT_EQ(runs, 1) << "the answering command runs";
  EXPECT_EQ(gOffered, (std::vector<int>{0, 1, 2}));
}

TEST(CmdEvent, EventsOfAWindowOrOfFieldCommandsAreNotOffered) {
  LayerGuard guard;
  // No window can be valid before the window layer exists.
  (new tqcEv(30, reinterpret_cast<tqwnd*>(&guard)))->exec();
  (new tqcEv(24, nullptr))->exec();  // becomes field command 23
  // Two separate reasons keep the record empty: the first event names a window, and the second has
  // code 24, which maps to a field command.
  EXPECT_TRUE(gOffered.empty());

  struct row {
    evcode code;
    int32_t fieldcmd;
  };
  // Codes without a field command give 0, but 23 gives -1. Two codes may share a command, as 46
  // and 48 both give 34, so the mapping cannot be reversed.
  const row rows[] = {{3, 21},  {24, 23}, {26, 36}, {27, 35}, {45, 33}, {46, 34}, {48, 34}, {47, 32},
                      {52, 40}, {53, 41}, {54, 130}, {23, -1}, {4, 0},  {30, 0},  {40, 0},  {50, 0}};
  for (const row& r : rows) EXPECT_EQ(tqcEv::fieldcommandof(r.code), r.fieldcmd) << "code " << r.code;
}

TEST(CmdEvent, DupCopiesTheEventButNotTheMachineFirstFlag) {
  qpoint p{.v = 4, .h = 3};
  qkey k;
  k.character = 'x';
  tqcEv ev(8, nullptr, p, k);
  ev.clickConverted = 1;
  ev.fromMouseHandler = 1;
  ev.machineFirst = 1;
  // One character typed as two UTF-8 bytes, so the copy has to keep the whole sequence and not
  // just a first byte.
  const uchar typed[] = {0xC3, 0xA9};
  ev.multiKey.set(typed, 2);
  std::unique_ptr<tqcmd> d(ev.dup());
  auto* c = static_cast<tqcEv*>(d.get());
  EXPECT_EQ(c->code, 8);
  EXPECT_EQ(c->point.h, 3);
  EXPECT_EQ(c->point.v, 4);
  EXPECT_EQ(c->key.character, 'x');
  EXPECT_EQ(c->clickConverted, 1);
  EXPECT_EQ(c->fromMouseHandler, 1);
  ASSERT_EQ(c->multiKey.count(), 2);
  // The pointers must differ because the copy outlives or dies before the original independently;
  // shared bytes would tie the two events together.
  EXPECT_NE(c->multiKey.bytes(), ev.multiKey.bytes()) << "a copy of its own";
  EXPECT_EQ(c->multiKey.bytes()[1], 0xA9);
  EXPECT_EQ(c->machineFirst, 0);
}

class CmdJavaStart : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(csetclass::initialise(), 0); }
  void SetUp() override {
    folder = std::make_unique<enginetest::progfolder>("jvm");
    dir = folder->dir;
  }
  void TearDown() override { folder.reset(); }
  std::unique_ptr<enginetest::progfolder> folder;
  fs::path dir;
};

TEST_F(CmdJavaStart, PackagePathNamesTheCodeFolderAndItsJar) {
  std::string path;
  ASSERT_TRUE(tqcJVM::packagepath(path));
  const std::string p = (dir / "java" / "JavaCode").string();
  // The path has two entries, and a colon follows the last one too. With a code folder
  // /p/java/JavaCode it reads /p/java/JavaCode:/p/java/JavaCode/JavaCore.jar: in full.
  EXPECT_EQ(path, p + ":" + p + "/JavaCore.jar:");
}

TEST_F(CmdJavaStart, OptionsComeFromTheStoreAndCodeLoadingOptionsAreDropped) {
  EXPECT_EQ(tqcJVM::options(), "") << "switch off: no options";
  CFGsetConfigLong(cfgPrefs, 1032, 1);
  // With only the switch set, the sizes are the defaults: 1 MiB, 32 MiB and 1 MiB. The two spaces
  // at the end are the one after -Xss and the one after the extra options, which are empty here.
  EXPECT_EQ(tqcJVM::options(), "-Xms1048576 -Xmx33554432 -Xss1048576  ");
  CFGsetConfigLong(cfgPrefs, 1033, 2000000);
  CFGsetConfigLong(cfgPrefs, 1034, 64000000);
  CFGsetConfigLong(cfgPrefs, 1035, 512000);
  CFGsetConfigString(cfgPrefs, 1039,
                     str255("-Dx=1 -javaagent:/tmp/a.jar  -agentpath:/x.so -Xbootclasspath/a:y -ea", kCsetPlatform));
  // Of the five extra options only -Dx=1 and -ea remain. The double space in the stored text does
  // not survive, since the kept options are joined by single spaces.
  EXPECT_EQ(tqcJVM::options(), "-Xms2000000 -Xmx64000000 -Xss512000 -Dx=1 -ea ");
}

TEST_F(CmdJavaStart, TheCommandSetsDoneAndReportsThatNoMachineStarted) {
  // result starts at 7 so that the 0 expected below must have been written by the command.
  uchar done = 0, result = 7;
  (new tqcJVM(&done, &result))->exec();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(result, 0) << "the command itself starts no machine";
  done = 0;
  { tqcJVM j(&done, nullptr); }
  // Destroying a command that never ran sets done as well, and a null result pointer is accepted.
  EXPECT_EQ(done, 1);
}

TEST(CmdWebServices, NotificationsNeedTheServerFlagAndAKind) {
  // Every new command takes a number, so an unchanged counter shows that none was constructed.
  // Each of the two calls fails one condition only: kind 3 with the flag off, then kind 0 with the
  // flag on.
  const int32_t before = tqcmd::smNextSeqNum.load();
  fldval v;
  v.setlong(5);
  tqcWSSnotif::smServerFlag = 0;
  tqcWSSnotif::doNotifyWSS(3, nullptr, nullptr, 0, &v);
  tqcWSSnotif::smServerFlag = 1;
  tqcWSSnotif::doNotifyWSS(0, nullptr, nullptr, 0, &v);
  EXPECT_EQ(tqcmd::smNextSeqNum.load(), before) << "no command made";
  EXPECT_EQ(v.getlong(), 5);

  // With a value the command runs at once; without a server task the value
  // becomes null.
  tqcWSSnotif::doNotifyWSS(12, nullptr, nullptr, 0, &v);
  EXPECT_TRUE(v.isnull());
  tqcWSSnotif::smServerFlag = 0;
}

TEST(CmdWebServices, EachKindCallsItsMethod) {
  const std::pair<int, const char*> rows[] = {
      {1, "$saveremotetask"}, {2, "$deleteremotetask"}, {3, "$openlibrary"}, {4, "$closelibrary"},
      {5, "$buildwsdl"},      {6, "$refreshbrowser"},   {7, "$servicedeleted"}, {8, "$serviceadded"},
      {9, "$renameclass"},    {10, "$buildwsdl"},       {11, "$openlog"},       {12, "$local2utc"},
      {13, "$utc2local"},     {14, "$getsoapactionuri"}, {15, "$gettz"},       {16, "$gettz"},
      {17, "$gettz"}};
  // Several kinds share a method, such as 5 and 10, or 15 to 17, so the name alone does not tell
  // the kind.
  for (auto& [k, name] : rows) {
    ASSERT_NE(tqcWSSnotif::methodname(k), nullptr) << k;
    EXPECT_STREQ(tqcWSSnotif::methodname(k), name) << k;
  }
  // 0 and 18 lie just outside the range 1 to 17 and give null, which a caller has to check before
  // using the name.
  EXPECT_EQ(tqcWSSnotif::methodname(0), nullptr);
  EXPECT_EQ(tqcWSSnotif::methodname(18), nullptr);

  str255 t("lib", kCsetNative);
  fmtref r{nullptr, 42};
  tqcWSSnotif n(16, &r, &t, 1, nullptr);
  // The command was given pointers to r and t, and the copy is checked by value: class 42, the
  // text "lib" and the flag must all arrive in it.
  std::unique_ptr<tqcmd> d(n.dup());
  auto* c = static_cast<tqcWSSnotif*>(d.get());
  EXPECT_EQ(c->notif, 16);
  EXPECT_EQ(c->ref.cls, 42);
  EXPECT_EQ(std::string(c->text.view()), "lib");
  EXPECT_EQ(c->flag, 1);
  EXPECT_EQ(c->canexec(), 1);
}
