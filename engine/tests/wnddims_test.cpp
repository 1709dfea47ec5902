// The open dimensions cut off a window's name: numbers and position
// keywords taken from the end, up to four numbers, a part that is neither
// left in the name.

#include <gtest/gtest.h>

#include <string>

#include "core/text/strxxx.h"
#include "engine/method/sqctype.h"
#include "engine/method/wnddims.h"

namespace {

constexpr int32_t kNone = wnd_dims_struct::kNotGiven;

TEST(WindowDims, NumbersAndKeywordsAreCutFromTheEnd) {
  struct row {
    const char* text;
    const char* left;
    int32_t position;
    int16_t count;
    int32_t x, y, third, fourth;
  } rows[] = {
      {"Win", "Win", 0, 0, kNone, kNone, kNone, kNone},
      {"Win/10/20/300/200", "Win", 0, 4, 10, 20, 300, 200},
      {"Win/10/20/300/200/centred", "Win", 1, 4, 10, 20, 300, 200},
      {"Win/STACKED", "Win", 2, 0, kNone, kNone, kNone, kNone},
      {"Win/ Maximised ", "Win", 4, 0, kNone, kNone, kNone, kNone},
      {"Win//20", "Win", 0, 2, kNone, 20, kNone, kNone},
      {"win / 10 ", "win ", 0, 1, 10, kNone, kNone, kNone},
      // Only four numbers are taken; the rest stays with the name.
      {"A.b/1/2/3/4/5", "A.b/1", 0, 4, 2, 3, 4, 5},
      // Neither a number in range nor a keyword: the parse ends there.
      {"Win/abc/5", "Win/abc", 0, 1, 5, kNone, kNone, kNone},
      {"Win/40000", "Win/40000", 0, 0, kNone, kNone, kNone, kNone},
      {"Win/-32766", "Win", 0, 1, -32766, kNone, kNone, kNone},
      {"Win/1.5", "Win/1.5", 0, 0, kNone, kNone, kNone, kNone},
  };
  for (const row& r : rows) {
    str255 text(r.text, kCsetNative);
    wnd_dims_struct dims;
    sqctype::getwnddims(text, dims);
    EXPECT_EQ(std::string(text.view()), r.left) << r.text;
    EXPECT_EQ(dims.position, r.position) << r.text;
    EXPECT_EQ(dims.count, r.count) << r.text;
    EXPECT_EQ(dims.x, r.x) << r.text;
    EXPECT_EQ(dims.y, r.y) << r.text;
    EXPECT_EQ(dims.third, r.third) << r.text;
    EXPECT_EQ(dims.fourth, r.fourth) << r.text;
  }
}

TEST(WindowDims, ARectangleNeedsFourNumbers) {
  wnd_dims_struct dims;
  qrect r;
  r.left = 10;
  r.top = 20;
  r.right = 209;
  r.bottom = 119;
  dims.setRect(r);
  qrect back;
  ASSERT_TRUE(dims.getRect(back));
  EXPECT_EQ(back.left, 10);
  EXPECT_EQ(back.top, 20);
  EXPECT_EQ(back.right, 209);
  EXPECT_EQ(back.bottom, 119);
  EXPECT_EQ(dims.third, 200);
  EXPECT_EQ(dims.fourth, 100);
  // A fifth number has no place.
  EXPECT_FALSE(dims.addPosAddBeginning(1));
  dims.clear();
  EXPECT_TRUE(dims.addPosAddBeginning(5));
  EXPECT_FALSE(dims.getRect(back));
}

}  // namespace
