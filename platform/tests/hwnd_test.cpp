// Window records: their messages sent and posted, and what happens to the
// messages of a window that goes before they are delivered.

#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/hwnd.h"

namespace {

struct recorder : WNDprocClass {
  std::vector<std::pair<uint32_t, intptr_t>> got;
  intptr_t WndProc(HWNDstruct*, uint32_t message, uintptr_t, intptr_t lParam) override {
    got.emplace_back(message, lParam);
    return static_cast<intptr_t>(message) + 1;
  }
};

TEST(WindowRecords, SentAndPostedMessages) {
  recorder a, b;
  const qrect r{0, 0, 9, 19};
  HWNDstruct* wa = WNDcreateWindow(nullptr, 1, 0, &a, &r);
  HWNDstruct* wb = WNDcreateWindow(wa, 2, 0, &b, nullptr);
  ASSERT_TRUE(WNDisValid(wa));
  EXPECT_EQ(wb->parent, wa);
  EXPECT_EQ(wa->rect.right, 19);
  ASSERT_EQ(a.got.size(), 1u);
  EXPECT_EQ(a.got[0].first, kMsgWindowCreate);
  EXPECT_EQ(WNDsendMessage(wa, 500, 0, 7), 501);
  // Posted from another thread, delivered in order by the main thread.
  std::thread poster([&] {
    EXPECT_TRUE(WNDpostMessage(wa, 600, 0, 1));
    EXPECT_TRUE(WNDpostMessage(wb, 601, 0, 2));
    EXPECT_TRUE(WNDpostMessage(wa, 602, 0, 3));
  });
  poster.join();
  EXPECT_EQ(a.got.size(), 2u) << "nothing is delivered before the loop asks";
  EXPECT_EQ(WNDdispatchPosted(), 3);
  ASSERT_EQ(a.got.size(), 4u);
  EXPECT_EQ(a.got[2], std::make_pair(600u, intptr_t{1}));
  EXPECT_EQ(a.got[3], std::make_pair(602u, intptr_t{3}));
  EXPECT_EQ(b.got.back(), std::make_pair(601u, intptr_t{2}));
  // A window that goes takes its children with it; what was posted to them
  // is dropped, and nothing is sent to them any more.
  WNDpostMessage(wb, 700, 0, 0);
  WNDdestroyWindow(wa);
  EXPECT_FALSE(WNDisValid(wa));
  EXPECT_FALSE(WNDisValid(wb));
  EXPECT_EQ(b.got.back().first, kMsgWindowDestroy);
  EXPECT_EQ(WNDdispatchPosted(), 0);
  EXPECT_EQ(WNDsendMessage(wb, 500, 0, 0), 0);
  EXPECT_FALSE(WNDpostMessage(wb, 800, 0, 0));
}

}  // namespace
