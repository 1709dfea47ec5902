// The host requests a plug-in sends with no window from the window table:
// the web-services test finds the first method the main stack runs, going
// back to the main stack from the main stack's own thread returns, and a
// working request polls the sockets on the main thread only.

#include <atomic>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "app/tests/rootfixture.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "plugins/cbtables.h"
#include "plugins/socketpoll.h"
#include "sdk/extcomp.h"

namespace {

class HostRequests : public roottest::rootfx {
 protected:
  static intptr_t request(uint32_t message, uintptr_t wParam = 0) {
    initCallbacks();
    auto send = reinterpret_cast<extslot::SendMessage>(cbtable(cbgroup::hwnd)[kHwndSendMessage]);
    return send(nullptr, message, wParam, 0);
  }
};

TEST_F(HostRequests, TheWebServicesTestLooksAtTheFirstMethodOnTheMainStack) {
  ASSERT_NE(mainStack, nullptr);
  EXPECT_EQ(request(kReqWebServices), 0) << "no method runs";
  const int32_t cls = newclass("oWSS", kFmtCode);
  host->setinternalname(str255("wss", kCsetNative));
  auto* run = new tqcSeqn(fmtref{host.get(), cls}, 0, 0);
  mainStack->push(run);
  EXPECT_EQ(request(kReqWebServices), 1) << "compared ignoring case";
  host->setinternalname(str255("OTHER", kCsetNative));
  EXPECT_EQ(request(kReqWebServices), 0);
  mainStack->forceclear();
  // From the main stack's own thread with no thread stacks: at once.
  EXPECT_EQ(request(kReqMainStack), 0);
  EXPECT_EQ(request(kReqWorking, 2), 0) << "no break asked for";
}

std::atomic<int> sPolls{0};
void countpoll() { sPolls.fetch_add(1); }

TEST_F(HostRequests, AWorkingRequestPollsTheSocketsOnTheMainThreadOnly) {
  // The socket pump is the main loop's: a plug-in working on a thread stack
  // must not run it on that thread, beside the main loop's own pass.
  const socketpollproc before = setsocketpoll(&countpoll);
  sPolls = 0;
  EXPECT_EQ(request(kReqWorking, 1), 0);
  EXPECT_EQ(sPolls.load(), 1) << "the main thread polls";
  std::thread([] { request(kReqWorking, 1); }).join();
  EXPECT_EQ(sPolls.load(), 1) << "another thread leaves the sockets to the main loop";
  EXPECT_EQ(request(kReqWorking, 0), 0);
  EXPECT_EQ(sPolls.load(), 1) << "no poll asked for";
  setsocketpoll(before);
}

}  // namespace
