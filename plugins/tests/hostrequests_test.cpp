// The host requests a plug-in sends with no window from the window table:
// the web-services test finds the first method the main stack runs, and
// going back to the main stack from the main stack's own thread returns.

#include <memory>

#include <gtest/gtest.h>

#include "app/tests/rootfixture.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "plugins/cbtables.h"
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

}  // namespace
