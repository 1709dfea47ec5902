// The complex fields on a real X display (the test command runs this
// program under xvfb-run): a tree list expanded by a click on its box and
// by control-right, a node's text edited in place; a tab pane whose tabs
// are clicked, each pane showing its own field; a complex grid of 10,000
// lines whose rows are clicked, a cell typed into and tabbed out of. What
// the X server shows is compared with the back buffer and the golden
// pictures. Without a display the tests fail: they are never skipped.

#include <SDL2/SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fields/tests/gridvarsfx.h"
#include "fields/tests/textfieldfx.h"
#include "fields/tqfcomplexgrid.h"
#include "fields/tqfedit.h"
#include "fields/tqfeditlistcol.h"
#include "fields/tqftabpane.h"
#include "fields/tqftreelist.h"
#include "platform/oswindow.h"
#include "platform/tests/display/xreadback.h"
#include "fields/tests/display/displayfx.h"
#include "platform/tests/golden.h"
#include "platform/wndevents.h"

namespace {

using fieldtest::OnTheDisplay;
using fieldtest::settle;

// An entry field numbered number in parent at r, in 11-point DejaVu Sans
// on white; null when its window cannot be made.
tqfEdit* entry(tqfld* parent, int32_t number, const qrect& r) {
  FLDcreateStruct e;
  e.parent = parent;
  e.insertafter = parent->lastchild();
  e.fieldnumber = number;
  e.rect = r;
  e.style = kWSvisible;
  e.border = WNDborderStruct(1);
  auto* f = new tqfEdit(&e);
  f->setTextSpec(GDItextSpecStruct{fieldtest::sansfont(11), 0, 0, 0x000000});
  f->setBackgroundFill(0, 0, 0xFFFFFF);
  if (f->setup(&e)) return f;
  delete f;
  return nullptr;
}

using TreeOnTheDisplay = OnTheDisplay<280, 200>;

TEST_F(TreeOnTheDisplay, NodesAreExpandedByClicksAndKeysAndEditedInPlace) {
  fieldtest::squares pictures;
  auto* t = made<tqfTreeList>(qrect{10, 10, 189, 269}, kWSvScroll);
  t->indent = 16;
  t->leftMargin = 10;
  t->doSetScrollRangeAndAmount(0);
  nodeItem* fruit = t->addNewItem("Fruit", 1, 0, true, nullptr, 0, nullptr, nullptr, false);
  for (const char* n : {"Apple", "Pear", "Plum"}) t->addNewItem(n, 0, 0, true, fruit, 0, nullptr, nullptr, false);
  nodeItem* veg = t->addNewItem("Vegetables", 2, 0, false, nullptr, 0, nullptr, nullptr, false);
  for (const char* n : {"Leek", "Bean"}) t->addNewItem(n, 0, 0, false, veg, 0, nullptr, nullptr, false);
  t->setUpScrollRange(1);
  focus(t);
  // The box of the first line expands it.
  const qrect box = t->getExpandCollapseBoxForNode(1, fruit);
  click(t, (box.left + box.right) / 2, t->rowheight() / 2);
  EXPECT_EQ(t->lineCnt(), 5);
  // Control-right on the last line expands Vegetables.
  t->setcline(5, 1, 0, 0);
  key(vkRight, 0, 0, 1);
  EXPECT_EQ(t->lineCnt(), 7);
  // The current node's text clicked: the editor; Return stores it.
  t->setcline(3, 1, 0, 0);
  const qrect text = t->getTextBoxForNode(3, t->nodeAt(3));
  click(t, text.left + 4, 2 * t->rowheight() + t->rowheight() / 2);
  ASSERT_NE(t->editor(), nullptr);
  focus(t->editor());
  type("Quince");
  key(vkReturn);
  EXPECT_EQ(t->nodeAt(3)->text, "Quince");
  focus(t);
  shows("tree_list_display");
}

using TabsOnTheDisplay = OnTheDisplay<300, 180>;

TEST_F(TabsOnTheDisplay, TabsClickedShowTheirPanesFields) {
  FLDcreateStruct c = place(qrect{10, 10, 169, 289}, 0);
  auto* t = new tqfTabPane(&c, false);
  t->setTextSpec(GDItextSpecStruct{fieldtest::sansfont(11), 0, 0, 0x000000});
  t->setBackgroundFill(0, 0, 0xF0F0F0);
  for (const char* caption : {"General", "Details", "Notes"}) t->setCaption(t->insertTabPane(0), caption);
  ASSERT_TRUE(t->setup(&c));
  std::vector<tqfEdit*> fields;
  for (int16_t pane = 1; pane <= 3; pane++) {
    tqfEdit* f = entry(t, 10 + pane, qrect{50 + 25 * (pane - 1), 20, 69 + 25 * (pane - 1), 200});
    ASSERT_NE(f, nullptr);
    f->settext("Field of pane " + std::to_string(pane));
    t->movetopane(f, pane);
    fields.push_back(f);
  }
  t->setTabPane(1, false);
  qrect tab;
  t->getTabRect(2, &tab, nullptr, nullptr, nullptr, nullptr);
  click(t, (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
  EXPECT_EQ(t->curtab(), 2);
  EXPECT_FALSE(fields[0]->isVisible(0));
  EXPECT_TRUE(fields[1]->isVisible(0));
  t->getTabRect(3, &tab, nullptr, nullptr, nullptr, nullptr);
  click(t, (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
  EXPECT_EQ(t->curtab(), 3);
  EXPECT_TRUE(fields[2]->isVisible(0));
  shows("tab_pane_display");
}

using GridOnTheDisplay = OnTheDisplay<340, 220>;

TEST_F(GridOnTheDisplay, RowsAreClickedTypedIntoAndTabbedThrough) {
  fieldtest::gridvars vars(10000);
  auto* g = made<tqfComplexGrid>(qrect{10, 10, 209, 329}, kWSvScroll);
  g->setColumnCount(2, 0, 150);
  g->gridPosChanged(2, 240);
  g->setdatalist(fieldtest::localvar(1));
  g->state(3) |= tqfld::kState3UserDefined;
  std::vector<tqfEdit*> members;
  for (int16_t column = 1; column <= 2; column++) {
    tqfEdit* f = entry(g, 20 + column, qrect{0, 0, 15, 80});
    ASSERT_NE(f, nullptr);
    f->state(3) |= tqfld::kState3UserDefined;
    f->setdataname(fieldtest::localvar(static_cast<int16_t>(column + 1)));
    g->addMember(f, tqfComplexGrid::kPartRows, column, qrect{2, 4, 17, column == 1 ? 140 : 84});
    members.push_back(f);
  }
  g->udSetData(1);
  EXPECT_EQ(g->lineCnt(), 10000);
  // A click on row 4's name moves the members there.
  const qrect cell = g->cellRect(tqfComplexGrid::kPartRows, 1, 4);
  click(g, cell.left + 30, cell.top + 9);
  EXPECT_EQ(g->curLine(), 4);
  EXPECT_EQ(members[0]->gettext(), "Item 4");
  focus(members[0]);
  members[0]->setSelection(0, 32767);
  type("Typed in row 4");
  key(vkTab);
  EXPECT_EQ(vars.name(4), "Typed in row 4");
  key(vkTab);
  EXPECT_EQ(g->curLine(), 5) << "past the row's last member: the next row";
  shows("complex_grid_display");
}

}  // namespace
