// The help context of a place in a window: asked of the window and then of
// its parents until one answers, the place mapped into each parent.

#include <gtest/gtest.h>

#include "app/help.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"

namespace {

// Answers the context question as told: fills the point (a field that
// knows the place) and answers with the page, or passes it on.
class contextproc : public WNDprocClass {
 public:
  uint32_t WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam, unsigned long) override {
    if (msg != 1045 || wParam != 5) return static_cast<uint32_t>(DefWindowProc(h, msg, wParam, lParam));
    ++asked;
    auto* info = reinterpret_cast<hlpContextInfo*>(lParam);
    if (setpoint) {
      info->pointvalid = 1;
      info->pointh = 10;
      info->pointv = 10;
    }
    if (!page) return 0;
    info->text[3].set(page, kCsetNative);
    seenh = info->pointh;
    seenv = info->pointv;
    return 1;
  }
  const char* page = nullptr;
  bool setpoint = false;
  int asked = 0;
  int16_t seenh = 0, seenv = 0;
};

TEST(HelpContext, TheFirstWindowUpTheTreeThatAnswersGivesTheContext) {
  WND_init();
  OSwindow os(qrect{0, 0, 199, 299}, 0);
  contextproc rootproc, midproc, leafproc;
  qrect r{0, 0, 199, 299};
  HWNDstruct* root = doCreateWindow(nullptr, &os, kWSvisible, 0, &rootproc, &r, nullptr);
  qrect m{20, 30, 119, 229};
  HWNDstruct* mid = WNDaddWindowComponent(root, kCompOrdinary, kWSfield, 0, &midproc, &m, nullptr);
  qrect l{5, 7, 49, 99};
  HWNDstruct* leaf = WNDaddWindowComponent(mid, kCompOrdinary, kWSfield, 0, &leafproc, &l, nullptr);
  rootproc.page = "top";
  leafproc.setpoint = true;
  hlpContextInfo info;
  info.text[0].set("stale", kCsetNative);
  EXPECT_EQ(tqhelp::newGetContextInfo(leaf, &info), 1);
  EXPECT_EQ(std::string(info.text[3].view()), "top");
  EXPECT_TRUE(info.text[0].empty()) << "the context is emptied first";
  EXPECT_EQ(leafproc.asked + midproc.asked + rootproc.asked, 3);
  // The leaf's point, mapped through the middle window into the root.
  EXPECT_EQ(rootproc.seenh, 10 + 7 + 30);
  EXPECT_EQ(rootproc.seenv, 10 + 5 + 20);
  // A window that answers ends the walk.
  midproc.page = "middle";
  rootproc.asked = 0;
  tqhelp::newGetContextInfo(leaf, &info);
  EXPECT_EQ(std::string(info.text[3].view()), "middle");
  EXPECT_EQ(rootproc.asked, 0);
  WNDdestroyWindow(root);
}

}  // namespace
