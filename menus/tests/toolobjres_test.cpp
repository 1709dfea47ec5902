// The texts of the program's own tool groups: each tool's kind, tooltip,
// label and its platforms, icon (with the other edition's after "%"),
// command and menu flag, help, a list's lines and width, a separator's
// count; and the groups read from the catalogue.

#include "menus/toolobjres.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ToolObjResource, ButtonListAndSeparatorTexts) {
  const ToolObjResource all("Save it[P]am!Save,12%34,*105,save_help");
  EXPECT_EQ(all.kind, 'P');
  ASSERT_NE(all.tooltip, nullptr);
  EXPECT_EQ(*all.tooltip, "Save it");
  ASSERT_NE(all.label, nullptr);
  EXPECT_EQ(*all.label, "Save");
  EXPECT_EQ(all.platforms, 15);
  EXPECT_EQ(all.icon, 12);
  EXPECT_TRUE(all.menuflag);
  EXPECT_EQ(all.command, 105);
  EXPECT_EQ(all.help, "save_help");

  const ToolObjResource some("[T]wu!Bold,3,7");
  EXPECT_EQ(some.tooltip, nullptr);
  EXPECT_EQ(*some.label, "Bold");
  EXPECT_EQ(some.platforms, 1 + 4);
  EXPECT_EQ(some.command, 7);
  EXPECT_TRUE(some.help.empty()) << "the command was the last field";
  EXPECT_FALSE(some.menuflag);

  const ToolObjResource plain("[P]Go,x,9");
  EXPECT_EQ(plain.platforms, ToolObjResource::kDefaultPlatforms);
  EXPECT_EQ(plain.icon, 0) << "a field that is no integer reads 0";

  const ToolObjResource list("Fonts[D]18500,4,300,list_help,120");
  EXPECT_TRUE(list.islist());
  EXPECT_EQ(list.listlines, 18500);
  EXPECT_EQ(list.command, 300);
  EXPECT_EQ(list.help, "list_help");
  EXPECT_EQ(list.width, 120);

  EXPECT_EQ(ToolObjResource("[S]").separators, 1);
  EXPECT_EQ(ToolObjResource("[S]3").separators, 3);
  // No "[": the first character is the kind, the second is dropped.
  EXPECT_EQ(ToolObjResource("S,2").separators, 2);
  EXPECT_FALSE(ToolObjResource("[Q]nothing").known());
}

// A list's lines end at each "+" and stop at the first empty line.
TEST(ToolObjResource, ListLinesEndAtTheFirstEmptyLine) {
  using lines = std::vector<std::string>;
  const struct {
    const char* text;
    lines out;
  } cases[] = {
      {"a+b+", {"a", "b"}}, {"a+b", {"a", "b"}}, {"a+b++c+", {"a", "b"}}, {"+a+", {}}, {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ToolObjResource::splitlines(c.text), c.out) << c.text;
}

TEST(ToolObjResource, TheOtherEditionTakesTheSecondIcon) {
  ToolObjResource::setedition(true);
  EXPECT_EQ(ToolObjResource("[P]Go,12%34,9").icon, 34);
  ToolObjResource::setedition(false);
  EXPECT_EQ(ToolObjResource("[P]Go,12%34,9").icon, 12);
}

TEST(ToolObjResource, GroupsReadFromTheCatalogue) {
  const builtingroup standard = readbuiltingroup(kGroupStandard);
  EXPECT_EQ(standard.title, "Standard");
  ASSERT_GE(standard.tools.size(), 4u);
  EXPECT_EQ(standard.tools[0].kind, ToolObjResource::kButton);
  // The debugger's group has no title: its first text is a tool.
  const builtingroup debug = readbuiltingroup(kGroupDebugger);
  EXPECT_TRUE(debug.title.empty());
  ASSERT_FALSE(debug.tools.empty());
  EXPECT_EQ(*debug.tools[0].label, "Step");
  // Every group the program opens fits in its 15 numbers.
  for (int32_t n : {kGroupStandard, kGroupView, kGroupDesktop, kGroupTools}) {
    const builtingroup g = readbuiltingroup(n);
    EXPECT_FALSE(g.tools.empty()) << n;
    EXPECT_LT(g.tools.size() + 1, 15u) << n;
    for (const ToolObjResource& t : g.tools) EXPECT_TRUE(t.known()) << n;
  }
  // The desktop group's first three tools are its radio buttons.
  const builtingroup desktop = readbuiltingroup(kGroupDesktop);
  for (size_t i = 0; i < 3; i++) EXPECT_EQ(desktop.tools[i].kind, ToolObjResource::kRadio);
}

}  // namespace
