// Where the Java bridge starts the virtual machine: a method thread outside
// a critical block hands the start to the main method stack and waits for
// it in its turns; inside a critical block, or on the main stack, the start
// runs where it is asked for. The Java core's slots are replaced for these
// tests by ones that note the thread the start ran on.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "core/text/csetclass.h"
#include "core/util/config.h"
#include "engine/stacks.h"
#include "engine/tests/progfolder.h"
#include "engine/tqcmd.h"
#include "engine/tstack.h"
#include "plugins/cbtables.h"
#include "plugins/javabridge.h"

namespace {

std::atomic<bool> gRunning{false};
std::atomic<int> gStarts{0};
std::thread::id gStartedOn;
std::string gPackagePath;

uint8_t coreloaded() { return 1; }
uint8_t vmrunning() { return gRunning ? 1 : 0; }
uint8_t startcore() {
  gStartedOn = std::this_thread::get_id();
  ++gStarts;
  gRunning = true;
  return 1;
}
uint8_t setpackage(const uint8_t* text, int32_t length) {
  gPackagePath.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
  return 1;
}
uint8_t setoptions(const uint8_t*, int32_t) { return 1; }

// Asks for the machine on the stack that runs it, inside a critical block
// when told to; notes its own thread and the answer.
struct askcmd : tqcmd {
  askcmd(bool critical, std::thread::id* on, bool* answer) : tqcmd(32), critical(critical), on(on), answer(answer) {}
  void exec() override {
    *on = std::this_thread::get_id();
    tqcSstack* stack = tqcSstack::getStackForCurrentThread();
    if (critical) stack->mayYield = 0;
    *answer = jpi::startJVM();
    if (critical) stack->mayYield = 1;
    delete this;
  }
  bool critical;
  std::thread::id* on;
  bool* answer;
};

class JvmStart : public ::testing::Test {
 protected:
  static constexpr int kStartCore = 24;  // the core's own start
  static constexpr int kSlots[] = {kJpiIsJCoreLoaded, kJpiIsJVMrunning, kStartCore, kJpiSetPackagePath,
                                   kJpiSetJVMOptions};
  static void SetUpTestSuite() {
    ASSERT_EQ(csetclass::initialise(), 0);
    ASSERT_EQ(tqThread::initialise(), 0);
  }
  void SetUp() override {
    made = mainStack == nullptr;
    stacksStart();
    folder = std::make_unique<enginetest::progfolder>("jvmstart");
    mainStack->makeCurrent(0);
    initCallbacks();
    for (int i = 0; i < 5; ++i) saved[i] = cbtable(cbgroup::jpi)[kSlots[i]];
    setslotaddress(cbgroup::jpi, kJpiIsJCoreLoaded, reinterpret_cast<void*>(&coreloaded));
    setslotaddress(cbgroup::jpi, kJpiIsJVMrunning, reinterpret_cast<void*>(&vmrunning));
    setslotaddress(cbgroup::jpi, kStartCore, reinterpret_cast<void*>(&startcore));
    setslotaddress(cbgroup::jpi, kJpiSetPackagePath, reinterpret_cast<void*>(&setpackage));
    setslotaddress(cbgroup::jpi, kJpiSetJVMOptions, reinterpret_cast<void*>(&setoptions));
    gRunning = false;
    gStarts = 0;
    gStartedOn = std::thread::id();
    CFGsetConfigLong(cfgPrefs, cfgPrefThreadStacks, 1);
    ASSERT_EQ(tqcTstack::constructStacks(), 0);
  }
  void TearDown() override {
    tqcTstack::destructStacks();
    for (int i = 0; i < 5; ++i) setslotaddress(cbgroup::jpi, kSlots[i], saved[i]);
    mainStack->makeCurrent(0);
    mainStack->forceclear();
    folder.reset();
    if (made) stacksEnd();
  }
  // Runs the ask on a thread stack and the main loop until all is done.
  void onthread(bool critical, std::thread::id& on, bool& answer) {
    ASSERT_NE(tqcTstack::threadedPush(new askcmd(critical, &on, &answer), 1, 0), nullptr);
    eventloop(nullptr);
  }
  bool made = false;
  void* saved[5] = {};
  std::unique_ptr<enginetest::progfolder> folder;
};

TEST_F(JvmStart, AMethodThreadHasTheMainStackStartTheMachine) {
  std::thread::id asked;
  bool answer = false;
  onthread(false, asked, answer);
  EXPECT_TRUE(answer);
  EXPECT_EQ(gStarts.load(), 1);
  EXPECT_NE(asked, std::this_thread::get_id()) << "asked on the stack's own thread";
  EXPECT_EQ(gStartedOn, std::this_thread::get_id()) << "started by the main stack";
  EXPECT_NE(gPackagePath.find("/java"), std::string::npos) << gPackagePath;
  // Once it runs, asking again starts nothing.
  onthread(false, asked, answer);
  EXPECT_TRUE(answer);
  EXPECT_EQ(gStarts.load(), 1);
}

TEST_F(JvmStart, InsideACriticalBlockOrOnTheMainStackTheStartRunsThere) {
  std::thread::id asked;
  bool answer = false;
  onthread(true, asked, answer);
  EXPECT_TRUE(answer);
  EXPECT_EQ(gStartedOn, asked) << "the thread in its critical block started it itself";
  EXPECT_NE(asked, std::this_thread::get_id());
  gRunning = false;
  EXPECT_TRUE(jpi::startJVM());
  EXPECT_EQ(gStartedOn, std::this_thread::get_id()) << "the main stack starts it at once";
  EXPECT_EQ(gStarts.load(), 2);
}

}  // namespace
