// Which docked component a border drag resizes, row by row of the rule,
// with hidden and fixed neighbours; and the key event's bytes.

#include <gtest/gtest.h>

#include <vector>

#include "platform/wndborder.h"

namespace {

// Every component starts shown and resizable, in the order given; a test then switches off the
// flags it is about.
std::vector<wndcomponent> docked(std::initializer_list<int32_t> kinds) {
  std::vector<wndcomponent> v;
  for (int32_t k : kinds) v.push_back({k, true, true});
  return v;
}

// Kind 0 stands for a null pointer, so a row can expect "none" as a plain number.
int32_t kindof(const wndcomponent* c) { return c ? c->kind : 0; }

TEST(DragComponent, TheRuleRowByRow) {
  const std::vector<wndcomponent> all =
      docked({32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768});
  // A row holds the dragged kind, the two inputs, then the kind and side expected back: 32768 with
  // leftright 1 and side 0 must give 1024 and turn side to 1.
  const struct {
    int32_t kind;
    uchar leftright, side;
    int32_t chosen;  // 0: none
    uchar sideafter;
  } cases[] = {
      {32, 0, 1, 0, 0},      {32, 0, 0, 32, 0},     {64, 0, 1, 32, 0},     {64, 0, 0, 64, 0},
      {128, 0, 1, 128, 1},   {128, 0, 0, 0, 1},     {256, 0, 0, 128, 1},   {512, 1, 1, 0, 0},
      {512, 1, 0, 512, 0},   {1024, 1, 1, 1024, 1}, {1024, 1, 0, 0, 1},    {2048, 0, 1, 64, 0},
      {4096, 0, 1, 2048, 0}, {8192, 1, 1, 512, 0},  {32768, 0, 1, 4096, 0}, {32768, 0, 0, 256, 1},
      {32768, 1, 1, 8192, 0}, {32768, 1, 0, 1024, 1}, {16384, 0, 1, 2048, 0}, {16384, 1, 0, 8192, 0},
      {32, 1, 0, 0, 0},      {512, 0, 0, 0, 0},     {99, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.kind << " lr " << int(c.leftright) << " side " << int(c.side));
    const wndcomponent* comp = nullptr;
    for (const wndcomponent& w : all)
      if (w.kind == c.kind) comp = &w;
    wndcomponent odd{99, true, true};
    // Kind 99 is not in the docked list, so a component outside it is passed; the call must set
    // comp to null and answer false.
    if (comp == nullptr) comp = &odd;
    uchar side = c.side;
    const bool yes = getDragComponent(all, comp, c.leftright, side);
    EXPECT_EQ(kindof(comp), c.chosen);
    EXPECT_EQ(yes, c.chosen != 0);
    // The side left behind for the unknown kind is not checked; the 0 in its row is only a filler.
    if (c.kind != 99) {
      EXPECT_EQ(side, c.sideafter);
    }
  }
}

// A hidden neighbour is passed over; a component that is not resizable
// is chosen but answers no.
TEST(DragComponent, HiddenAndFixedNeighbours) {
  std::vector<wndcomponent> s = docked({32, 64, 2048});
  s[1].visible = false;
  const wndcomponent* comp = &s[2];
  uchar side = 1;
  EXPECT_TRUE(getDragComponent(s, comp, 0, side));
  EXPECT_EQ(kindof(comp), 32) << "the hidden 64 is passed over";
  s[0].resizable = false;
  // The call before moved comp to the component it chose and may have changed side, so both are
  // set again.
  comp = &s[2];
  side = 1;
  EXPECT_FALSE(getDragComponent(s, comp, 0, side));
  EXPECT_EQ(kindof(comp), 32);
}

TEST(MultiKey, CopiesAreIndependentAndEmptyHoldsNothing) {
  // Three bytes but two characters in UTF-8: the count is of bytes.
  const uchar typed[] = {'a', 0xC3, 0xA9};
  WNDmultiKey k(typed, 3);
  WNDmultiKey copy(k);
  ASSERT_EQ(copy.count(), 3);
  EXPECT_NE(copy.bytes(), k.bytes());
  // Cutting k to one byte must leave the copy's third byte readable, which a shared buffer would
  // not ensure.
  k.set(typed, 1);
  EXPECT_EQ(copy.bytes()[2], 0xA9);
  EXPECT_EQ(k.count(), 1);
  WNDmultiKey none(typed, 0);
  EXPECT_EQ(none.count(), 0);
  EXPECT_EQ(none.bytes(), nullptr);
}

}  // namespace
