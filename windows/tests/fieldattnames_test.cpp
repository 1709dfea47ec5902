// Field settings that answer by name from method text: a string grid's
// own settings, each name finding its attribute in the window class's
// object and in the open grid (its sizes, counts, current cell and
// colours read and assigned by name), and the text in view of an open
// entry field.

#include <string>

#include "windows/tests/windowsfx.h"

namespace {

using namespace windowstest;

constexpr short kGrid = 9;
constexpr int32_t kStringGridType = 21;

class FieldAttNames : public fieldsfx {
 protected:
  void SetUp() override {
    fieldsfx::SetUp();
    addfield(kGrid, "sg", nullptr, 0, 0, kStringGridType);
  }
  struct step {
    std::string expr;
    std::string expected;
  };
  void runall(std::initializer_list<step> steps) {
    for (const step& s : steps) EXPECT_EQ(run("set s to " + s.expr).s, s.expected) << s.expr;
  }
};

TEST_F(FieldAttNames, AStringGridsSettingsAnswerByName) {
  // The class's object: the grid's design settings.
  const std::string cls = "$clib.$windowclasses.Win.$objs.sg";
  for (const char* name : {"$autoextend", "$fixedcolumns", "$fixedrows", "$defaultcolumnwidth", "$defaultrowheight",
                           "$columncount", "$gridlinecolour", "$secondgridcolour"})
    runall({{cls + "." + name + ".$name", name}});
  runall({
      {cls + ".$columncount.$assign(4)", "1"},
      {cls + ".$fixedrows.$assign(1)", "1"},
      {cls + ".$defaultrowheight.$assign(22)", "1"},
      {cls + ".$gridlinecolour.$assign(255)", "1"},
      {cls + ".$columncount", "4"},
      {cls + ".$fixedrows", "1"},
      {cls + ".$defaultrowheight", "22"},
      {cls + ".$gridlinecolour", "255"},
  });
  // The open grid: its sizes, its current cell and its widths.
  ASSERT_NE(open("w1"), nullptr);
  const std::string grid = "$root.$windows.w1.$objs.sg";
  for (const char* name : {"$autoextend", "$columnwidths", "$currentcolumn", "$currentrow", "$fixedcolumns",
                           "$fixedrows", "$defaultcolumnwidth", "$defaultrowheight"})
    runall({{grid + "." + name + ".$name", name}});
  runall({
      // The class's settings reach the grid the window opens with.
      {grid + ".$fixedrows", "1"},
      {grid + ".$defaultrowheight", "22"},
      // A current cell within the counts is taken; one past them is not.
      {grid + ".$currentrow.$assign(3)", "1"},
      {grid + ".$currentcolumn.$assign(2)", "1"},
      {grid + ".$currentrow", "3"},
      {grid + ".$currentcolumn", "2"},
      {grid + ".$currentrow.$assign(99)", "1"},
      {grid + ".$currentrow", "3"},
      {grid + ".$autoextend.$assign(kTrue)", "1"},
      {grid + ".$autoextend", "1"},
      {grid + ".$defaultcolumnwidth.$assign(50)", "1"},
      {grid + ".$columnwidths.$assign('40,60')", "1"},
      {"mid(" + grid + ".$columnwidths,1,6)", "40,60,"},
  });
}

// The first and last positions in view: a field of one line shows its
// whole text, from position 1 to its length.
TEST_F(FieldAttNames, AnEntryFieldNamesTheTextInView) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld* fa = w->fldfromnum(kFa);
  ASSERT_NE(fa, nullptr);
  ASSERT_TRUE(fa->setData(str255("123456", kCsetNative), 0));
  const std::string field = "$root.$windows.w1.$objs.fa";
  runall({
      {field + ".$firstvisible.$name", "$firstvisible"},
      {field + ".$lastvisible.$name", "$lastvisible"},
      {field + ".$firstvisible", "1"},
      {field + ".$lastvisible", "6"},
  });
}

}  // namespace
