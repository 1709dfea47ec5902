// Windows of the layer: creation and deletion with their messages, the
// tree, window longs, enumeration, rectangles and coordinate mapping.

#include "platform/tests/wndfx.h"

namespace {

using namespace wndfx;

class WindowTree : public WindowTest {};

TEST_F(WindowTree, CreationSendsCreateThenShowAndDeletionDestroysChildrenAfterTheParent) {
  recorder& a = proc();
  recorder& b = proc();
  HWNDstruct* w = child(root, a, rect(10, 10, 59, 79));
  ASSERT_TRUE(WNDisValid(w));
  ASSERT_GE(a.log.size(), 2u);
  EXPECT_EQ(a.log[0].msg, kWMcreate);
  EXPECT_EQ(a.log[1].msg, kWMshowWindow);
  EXPECT_EQ(a.log[1].wParam, 1u);
  EXPECT_TRUE(WNDisWindowVisible(w));
  HWNDstruct* inner = child(w, b, rect(1, 1, 5, 5));
  a.clear();
  std::vector<std::pair<HWNDstruct*, unsigned>> order;
  auto note = [&](HWNDstruct* h, unsigned msg, unsigned long, unsigned long, uint32_t&) {
    if (msg == kWMdestroy) order.push_back({h, msg});
    return false;
  };
  a.hook = note;
  b.hook = note;
  EXPECT_EQ(WNDdestroyWindow(w), 1);
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0].first, w);
  EXPECT_EQ(order[1].first, inner);
  // A freed handle is rejected by every function.
  EXPECT_FALSE(WNDisValid(w));
  EXPECT_FALSE(WNDisValid(inner));
  EXPECT_EQ(WNDdestroyWindow(w), 0);
  EXPECT_EQ(WNDgetParent(w), nullptr);
  qrect r{1, 2, 3, 4};
  WNDgetClientRect(w, &r);
  EXPECT_EQ(r.bottom - r.top, 0);
  EXPECT_EQ(r.right, 0);
}

// A child whose destroy message destroys its sibling (a field taking its
// border window with it) while their parent goes: every window goes once.
TEST_F(WindowTree, AChildThatDestroysItsSiblingWhileTheParentGoes) {
  recorder& a = proc();
  recorder& b = proc();
  recorder& c = proc();
  HWNDstruct* parent = child(root, a, rect(10, 10, 99, 99));
  HWNDstruct* border = child(parent, c, rect(0, 0, 20, 20));
  HWNDstruct* field = child(parent, b, rect(2, 2, 18, 18));  // topmost: walked first
  int destroyed = 0;
  b.hook = [&](HWNDstruct* h, unsigned msg, unsigned long, unsigned long, uint32_t&) {
    if (msg == kWMdestroy && h == field) WNDdestroyWindow(border);
    return false;
  };
  c.hook = [&](HWNDstruct*, unsigned msg, unsigned long, unsigned long, uint32_t&) {
    if (msg == kWMdestroy) ++destroyed;
    return false;
  };
  EXPECT_EQ(WNDdestroyWindow(parent), 1);
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(WNDisValid(field));
  EXPECT_FALSE(WNDisValid(border));
}

TEST_F(WindowTree, ATreeThatOutlivesItsWindowIsNoLongerAttachedToIt) {
  // (A field's own tree can be destroyed after the window it was shown in.)
  recorder& a = proc();
  HWNDstruct* w = child(root, a, rect(10, 10, 59, 79));
  HWNDwinStruct* tree = root->win;
  ASSERT_EQ(tree->window, os);
  delete os;
  os = nullptr;
  EXPECT_EQ(tree->window, nullptr);
  EXPECT_EQ(WNDdestroyWindow(w), 1);
  EXPECT_EQ(WNDdestroyWindow(root), 1);
  EXPECT_FALSE(WNDisValid(root));
}

TEST_F(WindowTree, RelationsByCode) {
  recorder& a = proc();
  recorder& b = proc();
  HWNDstruct* first = child(root, a, rect(0, 0, 9, 9));
  HWNDstruct* second = child(root, b, rect(20, 0, 29, 9));  // added last: topmost
  EXPECT_EQ(WNDgetWindow(root, 1), second);
  EXPECT_EQ(WNDgetWindow(root, 2), root);  // a root's "first child of the parent" is itself
  EXPECT_EQ(WNDgetWindow(first, 2), second);
  EXPECT_EQ(WNDgetWindow(second, 3), first);
  EXPECT_EQ(WNDgetWindow(second, 4), first);
  EXPECT_EQ(WNDgetWindow(first, 5), second);
  EXPECT_EQ(WNDgetWindow(first, 0), nullptr);
  EXPECT_EQ(WNDgetWindow(first, 6), nullptr);
  EXPECT_EQ(WNDgetParent(first), root);
}

TEST_F(WindowTree, ComponentsTakeTheirDefaultSizeAndOneOfEachKind) {
  recorder& a = proc();
  recorder& b = proc();
  recorder& c = proc();
  HWNDstruct* status = WNDaddWindowComponent(root, kCompTopStatusBar, kWSfield, 0, &a, 0L, nullptr);
  ASSERT_NE(status, nullptr);
  qrect r;
  WNDgetClientRect(status, &r);
  EXPECT_EQ(r.bottom - r.top + 1, 20);
  EXPECT_EQ(r.right - r.left + 1, kWidth);  // laid out across the parent
  EXPECT_EQ(WNDgetWindowLong(status, -21), kCompTopStatusBar);
  const unsigned long ex = root->exstyle;
  EXPECT_EQ(WNDaddWindowComponent(root, kCompTopStatusBar, kWSfield, 0, &b, 0L, nullptr), nullptr);
  EXPECT_EQ(root->exstyle, ex);
  // An id that is not a kind, and an ordinary child by size, are refused.
  EXPECT_EQ(WNDaddWindowComponent(root, 48, kWSfield, 0, &c, 10L, nullptr), nullptr);
  EXPECT_EQ(WNDaddWindowComponent(root, kCompOrdinary, kWSfield, 0, &c, 10L, nullptr), nullptr);
  // With a rectangle whose right is left of its left, the default width.
  qrect q{5, 5, 9, 0};
  HWNDstruct* tb = WNDaddWindowComponent(root, kCompLeftToolbar, kWSfield, 0, &c, &q, nullptr);
  ASSERT_NE(tb, nullptr);
  EXPECT_EQ(q.right, 5 + 30 - 1);
}

unsigned char collect(HWNDstruct* h, unsigned long data) {
  reinterpret_cast<std::vector<HWNDstruct*>*>(data)->push_back(h);
  return 1;
}

TEST_F(WindowTree, EnumerationIsDepthFirstAndSurvivesChangesByItsCallback) {
  recorder& a = proc();
  recorder& b = proc();
  recorder& c = proc();
  recorder& d = proc();
  HWNDstruct* w1 = child(root, a, rect(0, 0, 9, 9));
  HWNDstruct* w1a = child(w1, b, rect(0, 0, 2, 2));
  HWNDstruct* w2 = child(root, c, rect(20, 0, 29, 9));
  std::vector<HWNDstruct*> seen;
  EXPECT_EQ(WNDenumChildWindows(root, collect, reinterpret_cast<unsigned long>(&seen)), 1);
  // List order is topmost first (w2), children before their parent.
  EXPECT_EQ(seen, (std::vector<HWNDstruct*>{w2, w1a, w1}));

  // A callback that deletes a later sibling and makes a new window: the
  // deleted one is not visited, the new one neither.
  struct state {
    HWNDstruct* doomed;
    HWNDstruct* parent;
    recorder* proc;
    std::vector<HWNDstruct*> seen;
    HWNDstruct* made = nullptr;
  } st{w1, root, &d, {}};
  auto cb = [](HWNDstruct* h, unsigned long data) -> unsigned char {
    auto* s = reinterpret_cast<state*>(data);
    s->seen.push_back(h);
    if (!s->made) {
      WNDdestroyWindow(s->doomed);
      qrect r{50, 50, 60, 60};
      s->made = WNDaddWindowComponent(s->parent, kCompOrdinary, kWSfield, 0, s->proc, &r, nullptr);
    }
    return 1;
  };
  WNDenumChildWindows(root, cb, reinterpret_cast<unsigned long>(&st));
  EXPECT_EQ(st.seen, (std::vector<HWNDstruct*>{w2}));
  // A callback answering 0 stops the callbacks.
  seen.clear();
  auto stop = [](HWNDstruct* h, unsigned long data) -> unsigned char {
    reinterpret_cast<std::vector<HWNDstruct*>*>(data)->push_back(h);
    return 0;
  };
  EXPECT_EQ(WNDenumChildWindows(root, stop, reinterpret_cast<unsigned long>(&seen)), 0);
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(WindowTree, WindowLongs) {
  recorder& a = proc();
  HWNDstruct* w = child(root, a, rect(0, 0, 9, 9), kWSfield, kWSEkeyPreview | 0x3);
  EXPECT_EQ(WNDgetWindowLong(w, -20), kWSEkeyPreview | 0x3u);
  WNDaddWindowComponent(w, kCompBody, kWSfield, 0, &a, 0L, nullptr);
  EXPECT_EQ(WNDgetWindowLong(w, -20) & kWSEcomponentMask, 0u);  // never the component bits
  // Only the writable bits (and the float nibble of an ordinary child) change.
  WNDsetWindowLong(w, -20, 0xFFFFFFFF);
  EXPECT_EQ(WNDgetWindowLong(w, -20), (kWSEwritable | kWSEfloatMask));
  EXPECT_EQ(w->exstyle & kWSEcomponentMask, kCompBody);
  EXPECT_EQ(WNDsetWindowLong(w, -22, 5), 0u);
  EXPECT_EQ(WNDgetWindowLong(w, -22), 5u);
  EXPECT_EQ(WNDsetWindowLong(w, -25, 7), 5u);
  EXPECT_EQ(WNDgetWindowLong(w, -25), 0u);
  EXPECT_EQ(WNDgetWindowLong(w, -22), 7u);
  // Margins: bytes from the lowest -2, 2, -1, 1 are left, top, right, bottom.
  const unsigned long packed = 0x01FF02FE;
  WNDsetWindowLong(w, -23, packed);
  EXPECT_EQ(w->margins[1], -2);
  EXPECT_EQ(w->margins[0], 2);
  EXPECT_EQ(w->margins[3], -1);
  EXPECT_EQ(w->margins[2], 1);
  EXPECT_EQ(WNDgetWindowLong(w, -23), packed);
  EXPECT_EQ(WNDgetWindowLong(w, -24), packed);
  WNDsetWindowLong(w, -24, 0);
  EXPECT_EQ(WNDgetWindowLong(w, -23), 0u);
  EXPECT_EQ(WNDsetWindowLong(w, -21, 64), 0u);
  EXPECT_EQ(WNDgetWindowLong(w, -21), kCompOrdinary);
  EXPECT_EQ(WNDgetWindowLong(w, -99), 0u);
}

TEST_F(WindowTree, StyleChangesShowAndRecalculateTheClientArea) {
  recorder& a = proc();
  HWNDstruct* w = child(root, a, rect(10, 10, 59, 109));
  qrect r;
  WNDsetWindowLong(w, -16, kWSfield | kWSvScroll);
  WNDgetClientRect(w, &r);
  EXPECT_EQ(r.right, 100 - 15 - 1);
  EXPECT_EQ(a.count(kWMposChanging), 1);
  EXPECT_EQ(a.count(kWMposChanged), 1);
  a.clear();
  WNDsetWindowLong(w, -16, (kWSfield | kWSvScroll) & ~kWSvisible);
  EXPECT_FALSE(WNDisWindowVisible(w));
  EXPECT_EQ(a.count(kWMshowWindow), 1);
}

TEST_F(WindowTree, MappingAndRectangles) {
  recorder& a = proc();
  recorder& b = proc();
  HWNDstruct* w = child(root, a, rect(10, 20, 59, 99));
  HWNDstruct* inner = child(w, b, rect(5, 6, 15, 16));
  qpoint p{3, 4};
  WNDmapWindowPoint(w, w, &p);
  EXPECT_EQ(p.v, 3);
  EXPECT_EQ(p.h, 4);
  // From the screen to a window: less the window's global client origin.
  p = qpoint{300, 400};
  WNDmapWindowPoint(kHWNDscreen, inner, &p);
  EXPECT_EQ(p.v, 300 - (100 + 10 + 5));
  EXPECT_EQ(p.h, 400 - (50 + 20 + 6));
  qrect r;
  WNDgetWindowRect(inner, &r);
  EXPECT_EQ(r.top, 100 + 15);
  EXPECT_EQ(r.left, 50 + 26);
  EXPECT_EQ(r.right - r.left, 10);
  // A handle that is neither valid nor a pseudo handle maps nothing.
  auto* bogus = reinterpret_cast<HWNDstruct*>(0x1000);
  p = qpoint{1, 1};
  WNDmapWindowPoint(bogus, w, &p);
  EXPECT_EQ(p.v, 1);
}

TEST_F(WindowTree, ReparentingMovesTheWindowAndItsComponentRole) {
  recorder& a = proc();
  recorder& b = proc();
  recorder& c = proc();
  HWNDstruct* p1 = child(root, a, rect(0, 0, 49, 49));
  HWNDstruct* p2 = child(root, b, rect(60, 60, 109, 109));
  HWNDstruct* bar = WNDaddWindowComponent(p1, kCompStatusBar, kWSfield, 0, &c, 0L, nullptr);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(WNDsetParent(bar, p2), p1);
  EXPECT_EQ(WNDgetParent(bar), p2);
  EXPECT_EQ(p1->exstyle & kCompStatusBar, 0u);
  EXPECT_EQ(p2->exstyle & kCompStatusBar, kCompStatusBar);
  EXPECT_EQ(WNDgetWindowLong(bar, -21), kCompStatusBar);
  EXPECT_EQ(WNDsetParent(bar, p2), nullptr);  // no change
}

TEST_F(WindowTree, OperatingSystemQueries) {
  OSwindow* got = nullptr;
  EXPECT_EQ(WNDgetOS(root, 0x10000, &got), 1);
  EXPECT_EQ(got, os);
  EXPECT_EQ(WNDgetOS(root, 0x10000, nullptr), 0);
  qrgn rgn;
  EXPECT_EQ(WNDgetOS(root, 0x30000 | kRgnClient, &rgn), 1);
  EXPECT_EQ(rgn.bounds().right, kWidth - 1);
  int32_t offset[2] = {3, 4};
  recorder& a = proc();
  HWNDstruct* w = child(root, a, rect(0, 0, 9, 9));
  EXPECT_EQ(WNDgetOS(w, 0x60000, offset), 1);
  EXPECT_EQ(w->wrect.top, 3);
  EXPECT_EQ(w->wrect.left, 4);
  qrect limit{0, 0, 9, 9};
  EXPECT_EQ(WNDgetOS(root, 0x70000, &limit), 1);
  EXPECT_EQ(WNDgetOS(root, 0x30000 | kRgnClient, &rgn), 1);
  EXPECT_EQ(rgn.bounds().right, 9);
  EXPECT_EQ(WNDgetOS(root, 0x70000, nullptr), 1);
}

}  // namespace
