// The points and rectangles a plug-in hands the program, laid out alike on
// both sides: the plug-in's records (sdk/xcomp.h) are read in a namespace
// of their own here and held against the window layer's.

#include <cstddef>
#include <cstdint>

#include <gtest/gtest.h>

#include "platform/hwnd.h"
#include "platform/screen.h"
#include "sdk/extcomp.h"

namespace pluginside {
#include "sdk/xcomp.h"
}  // namespace pluginside

namespace {

using pluginpoint = pluginside::qpoint;
using pluginrect = pluginside::qrect;

static_assert(sizeof(pluginpoint) == sizeof(qpoint));
static_assert(offsetof(pluginpoint, v) == offsetof(qpoint, v));
static_assert(offsetof(pluginpoint, h) == offsetof(qpoint, h));
static_assert(sizeof(pluginrect) == sizeof(qrect));
static_assert(offsetof(pluginrect, top) == offsetof(qrect, top));
static_assert(offsetof(pluginrect, left) == offsetof(qrect, left));
static_assert(offsetof(pluginrect, bottom) == offsetof(qrect, bottom));
static_assert(offsetof(pluginrect, right) == offsetof(qrect, right));
// The position record of messages 70 and 71.
static_assert(sizeof(EXTwindowPos) == sizeof(WNDwindowPosStruct));
static_assert(offsetof(EXTwindowPos, cx) == offsetof(WNDwindowPosStruct, cx));
static_assert(offsetof(EXTwindowPos, cy) == offsetof(WNDwindowPosStruct, cy));
static_assert(offsetof(EXTwindowPos, flags) == offsetof(WNDwindowPosStruct, flags));

// A polygon of points the plug-in made reads back on the program's side
// with each point's coordinates where they were put.
TEST(SdkLayout, PluginPointsReadTheSameInTheWindowLayer) {
  pluginpoint made[2];
  made[0].h = 3;
  made[0].v = 7;
  made[1].h = -4;
  made[1].v = 11;
  const auto* seen = reinterpret_cast<const qpoint*>(made);
  EXPECT_EQ(seen[0].h, 3);
  EXPECT_EQ(seen[0].v, 7);
  EXPECT_EQ(seen[1].h, -4);
  EXPECT_EQ(seen[1].v, 11);
}

}  // namespace
