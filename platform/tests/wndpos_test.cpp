// Position, size, z-order and visibility: the veto, exactly the areas a
// move or size invalidates, z-order among siblings, showing subtrees, and
// children floating with their parent's size.

#include "platform/tests/wndfx.h"

namespace {

using namespace wndfx;

class Positions : public WindowTest {};

TEST_F(Positions, AMoveOfNothingInvalidatesNothingAndAVetoRefuses) {
  recorder& p = proc();
  HWNDstruct* w = child(root, p, rect(10, 10, 49, 49));
  update();
  EXPECT_EQ(WNDmoveWindow(w, 10, 10, 40, 40, 1), 1);
  EXPECT_FALSE(os->updatepending());
  p.clear();
  p.answers[kWMposChanging] = 0;
  EXPECT_EQ(WNDmoveWindow(w, 20, 20, 40, 40, 1), 0);
  EXPECT_EQ(w->wrect.left, 10);
  EXPECT_EQ(p.count(kWMposChanged), 0);
  p.answers.erase(kWMposChanging);
  EXPECT_EQ(WNDmoveWindow(w, 20, 30, 40, 40, 1), 1);
  EXPECT_EQ(w->wrect.left, 20);
  EXPECT_EQ(w->wrect.top, 30);
  // The old and the new place are painted.
  EXPECT_TRUE(os->updateregion().contains(12, 12));
  EXPECT_TRUE(os->updateregion().contains(55, 65));
  EXPECT_FALSE(os->updateregion().contains(100, 100));
}

TEST_F(Positions, MovingUnderAHiddenParentOnlyChangesRectangles) {
  recorder& a = proc();
  recorder& b = proc();
  HWNDstruct* parent = child(root, a, rect(10, 10, 99, 99));
  HWNDstruct* w = child(parent, b, rect(5, 5, 24, 24));
  WNDshowWindow(parent, 0);
  update();
  EXPECT_EQ(WNDmoveWindow(w, 30, 30, 20, 20, 1), 1);
  EXPECT_EQ(w->wrect.left, 10 + 30);
  EXPECT_FALSE(os->updatepending());
}

TEST_F(Positions, SizingKeepsTheOldClientAreaThatStaysInPlace) {
  struct row {
    int32_t width;
    bool whole;
  } rows[] = {{60, false}, {30, false}, {60, true}};
  for (const row& r : rows) {
    recorder& p = proc();
    HWNDstruct* w = child(root, p, rect(10, 10, 49, 49), kWSfield, r.whole ? kWSEredrawWhole : 0);
    update();
    EXPECT_EQ(WNDmoveWindow(w, 10, 10, r.width, 40, 1), 1);
    const qrgn& u = os->updateregion();
    if (r.whole) {
      EXPECT_TRUE(u.contains(10, 10));
    } else {
      EXPECT_FALSE(u.contains(10, 10)) << r.width;
      // The old last column is painted again; so is what was gained.
      EXPECT_TRUE(u.contains(10 + 39, 20)) << r.width;
      EXPECT_FALSE(u.contains(10 + std::min(r.width, 40) - 2, 20)) << r.width;
    }
    if (r.width > 40) {
      EXPECT_TRUE(u.contains(10 + r.width - 1, 20));
    }
    WNDdestroyWindow(w);
    update();
  }
}

TEST_F(Positions, ZOrderAmongSiblings) {
  recorder& a = proc();
  recorder& b = proc();
  HWNDstruct* only = child(root, a, rect(0, 0, 9, 9));
  EXPECT_EQ(WNDsetWindowPos(only, kHWNDbottom, 0, 0, 0, 0, kSWPnoSize | kSWPnoMove), 1);
  EXPECT_EQ(root->child, only);
  EXPECT_EQ(only->next, nullptr);
  HWNDstruct* other = child(root, b, rect(5, 5, 14, 14));
  EXPECT_EQ(root->child, other);
  EXPECT_EQ(WNDbringWindowToTop(only), 1);
  EXPECT_EQ(root->child, only);
  // Behind a window that is not a sibling: refused.
  EXPECT_EQ(WNDsetWindowPos(only, root, 0, 0, 0, 0, kSWPnoSize | kSWPnoMove), 0);
  EXPECT_EQ(WNDsetWindowPos(only, other, 0, 0, 0, 0, kSWPnoSize | kSWPnoMove), 1);
  EXPECT_EQ(root->child, other);
  EXPECT_EQ(other->next, only);
}

TEST_F(Positions, ShowingFollowsTheParentAndTheVeto) {
  recorder& a = proc();
  recorder& b = proc();
  HWNDstruct* parent = child(root, a, rect(10, 10, 99, 99), kWSfield & ~kWSvisible);
  HWNDstruct* w = child(parent, b, rect(5, 5, 24, 24), kWSfield & ~kWSvisible);
  EXPECT_EQ(WNDshowWindow(w, 5), 0u);
  EXPECT_TRUE(w->style & kWSvisible);
  EXPECT_FALSE(WNDisWindowVisible(w));
  EXPECT_EQ(WNDshowWindow(parent, 5), 0u);
  EXPECT_TRUE(WNDisWindowVisible(parent));
  EXPECT_TRUE(WNDisWindowVisible(w));
  // A window that answers 0 to message 24 stays as it is.
  b.answers[kWMshowWindow] = 0;
  EXPECT_EQ(WNDshowWindow(w, 0), 1u);
  EXPECT_TRUE(WNDisWindowVisible(w));
  b.answers.erase(kWMshowWindow);
  EXPECT_EQ(WNDshowWindow(w, 0), 1u);
  EXPECT_FALSE(WNDisWindowVisible(w));
  EXPECT_TRUE(os->updatepending());  // where it was is painted again
}

TEST_F(Positions, ChildrenFloatWithTheirParentsSize) {
  recorder& p = proc();
  recorder& mover = proc();
  recorder& stretcher = proc();
  recorder& still = proc();
  HWNDstruct* parent = child(root, p, rect(0, 0, 99, 99));
  HWNDstruct* m = child(parent, mover, rect(10, 80, 19, 89));
  HWNDstruct* s = child(parent, stretcher, rect(30, 10, 39, 89));
  HWNDstruct* n = child(parent, still, rect(50, 10, 59, 19));
  WNDsetFloat(m, 3 | 0xC);
  WNDsetFloat(s, 1);
  EXPECT_EQ(WNDgetFloat(m), 0xFu);
  EXPECT_EQ(WNDmoveWindow(parent, 0, 0, 150, 120, 1), 1);
  EXPECT_EQ(m->wrect.left, 80 + 50);   // keeps its distance to the right edge
  EXPECT_EQ(m->wrect.top, 10 + 20);
  EXPECT_EQ(s->wrect.right - s->wrect.left, 80 + 50);  // 50 wider
  EXPECT_EQ(n->wrect.left, 10);
  // A child that refuses message 70 does not float.
  mover.answers[kWMposChanging] = 0;
  EXPECT_EQ(WNDmoveWindow(parent, 0, 0, 100, 100, 1), 1);
  EXPECT_EQ(m->wrect.left, 130);
  EXPECT_EQ(s->wrect.right - s->wrect.left, 80);
}

}  // namespace
