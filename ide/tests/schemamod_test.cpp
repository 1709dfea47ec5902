// The schema class editor: columns added on the empty row, renamed,
// retyped, sized and flagged in their cells with the checks of each, the
// server table name, deleting, the window's typing, and dragging columns
// by their numbers and the context menu.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/text/machine.h"
#include "core/util/keys.h"
#include "fields/flddrag.h"
#include "ide/farfound.h"
#include "fields/fldevent.h"
#include "ide/datatypes.h"
#include "ide/schemamod.h"
#include "ide/selobjwnd.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmtobj.h"
#include "menus/menumsg.h"
#include "menus/qmenu.h"
#include "menus/tests/sdlevents.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/wndevents.h"
#include "ide/tests/editorfx.h"
#include "sql/schemafmt.h"

namespace {

class SchemaClassEditor : public editortest::editorfx<tqfSchemaMod> {
 protected:
  void SetUp() override {
    editorfx::SetUp();
    openeditor("sContact", kFmtSchema, kEditSchema);
  }
};

TEST_F(SchemaClassEditor, ColumnsAreMadeInTheirCells) {
  EXPECT_EQ(editor->getwnd()->gnum, kEditSchema);
  using E = tqfSchemaMod;
  ASSERT_EQ(editor->storeText(1, E::kColName, s("id")), 0);
  ASSERT_EQ(editor->storeText(2, E::kColName, s("name")), 0);
  EXPECT_EQ(editor->columncount(), 2);
  EXPECT_EQ(editor->celltext(2, E::kColType), "Character");
  // The checks: no name, a name taken, a length out of range.
  EXPECT_EQ(editor->storeText(2, E::kColName, str255()), 1294);
  EXPECT_EQ(editor->storeText(2, E::kColName, s("id")), 1295);
  EXPECT_EQ(editor->storeText(2, E::kColDetail, s("0")), 14256);
  EXPECT_EQ(editor->storeText(2, E::kColDetail, s("100000001")), 14256);
  ASSERT_EQ(editor->storeText(2, E::kColDetail, s("40")), 0);
  EXPECT_EQ(editor->celltext(2, E::kColDetail), "40");
  // The type turns through the picker's lines: national, then number.
  editor->turnChoice(1, E::kColType);
  editor->turnChoice(1, E::kColType);
  EXPECT_EQ(editor->celltext(1, E::kColType), "Number");
  editor->turnChoice(1, E::kColPrimary);
  EXPECT_EQ(editor->celltext(1, E::kColPrimary), "Yes");
  editor->turnChoice(2, E::kColNoNulls);
  EXPECT_EQ(editor->celltext(2, E::kColNoNulls), "Yes");
  ASSERT_EQ(editor->storeText(2, E::kColDesc, s("the contact's name")), 0);
  editor->setServerTableName(s("contacts"));
  EXPECT_EQ(editor->serverTableName(), "contacts");
  // Stored, the class holds the columns the SQL layer reads.
  delete editor;
  editor = nullptr;
  host->release(cls);
  short err = 0;
  schemafmt stored(ref(), &err);
  ASSERT_EQ(err, 0);
  ASSERT_EQ(stored.getColumnCount(), 2);
  stored.setColumnNumber(1);
  EXPECT_TRUE(stored.isPrimaryKey());
  ffttype type = 0;
  short subtype = 0;
  stored.getDataType(type, subtype);
  EXPECT_EQ(type, kInteger) << "the number line's first subtype is the integer";
  stored.setColumnNumber(2);
  EXPECT_EQ(stored.getMaxLength(), 40);
  EXPECT_TRUE(stored.noNulls());
  str255 table;
  stored.getServerTableName(table);
  EXPECT_EQ(std::string(table.view()), "contacts");
}

TEST_F(SchemaClassEditor, TypingMakesAndDeletesColumns) {
  // Typing on the grid goes into its edit control, Return stores it.
  tqfColumnGrid* grid = editor->grid();
  ASSERT_NE(grid, nullptr);
  typed(grid, "id");
  ASSERT_EQ(grid->control(), grid->edit());
  EXPECT_TRUE(press(grid->edit(), vkReturn));
  typed(grid, "city");
  EXPECT_TRUE(press(grid, vkReturn));
  ASSERT_EQ(editor->columncount(), 2);
  EXPECT_EQ(editor->celltext(2, tqfSchemaMod::kColName), "city");
  // A click on the first row's name, then delete.
  const qrect cell = editor->cellrect(1, tqfSchemaMod::kColName);
  qpoint at{cell.top + 3, cell.left + 5};
  grid->mouse(grid->hwnd(), kWMlButtonDown, nullptr, &at, 1);
  EXPECT_EQ(editor->row(), 1);
  EXPECT_TRUE(press(grid, vkDelete));
  EXPECT_EQ(editor->columncount(), 1);
  EXPECT_EQ(editor->celltext(1, tqfSchemaMod::kColName), "city");
}

// A column's row dragged within the editor moves the column with all it
// holds (its type, flags, description and user info), before the row it
// is dropped on or to the end on the empty row; dropped on itself nothing
// changes. From another schema editor the column is copied in, and a name
// the class has already is refused with nothing added.
TEST_F(SchemaClassEditor, DraggedColumnsMoveWithinAndCopyBetweenEditors) {
  using E = tqfSchemaMod;
  for (const char* name : {"id", "name", "city"}) ASSERT_EQ(editor->storeText(9, E::kColName, s(name)), 0) << name;
  ASSERT_EQ(editor->storeText(3, E::kColDesc, s("where")), 0);
  editor->turnChoice(3, E::kColNoNulls);
  {
    short err = 0;
    schemafmt fmt(ref(), &err);
    fmt.setColumnNumber(3);
    fldval info;
    info.setlong(77);
    fmt.setUserInfo(info);
  }
  const auto names = [&](tqfSchemaMod* e) {
    std::vector<std::string> out;
    for (short n = 1; n <= e->columncount(); ++n) out.push_back(e->celltext(n, E::kColName));
    return out;
  };
  EXPECT_EQ(editor->dragText(3), "sContact.city");
  ASSERT_EQ(editor->dropColumn(editor, 3, 1), 0);
  EXPECT_EQ(names(editor), (std::vector<std::string>{"city", "id", "name"}));
  EXPECT_EQ(editor->celltext(1, E::kColDesc), "where");
  EXPECT_EQ(editor->celltext(1, E::kColNoNulls), "Yes");
  {
    short err = 0;
    schemafmt fmt(ref(), &err);
    fmt.setColumnNumber(1);
    fldval info;
    fmt.getUserInfo(info);
    EXPECT_EQ(info.getlong(), 77) << "the user info goes along";
  }
  ASSERT_EQ(editor->dropColumn(editor, 1, 4), 0) << "the empty row: to the end";
  EXPECT_EQ(names(editor), (std::vector<std::string>{"id", "name", "city"}));
  ASSERT_EQ(editor->dropColumn(editor, 2, 2), 0);
  EXPECT_EQ(names(editor), (std::vector<std::string>{"id", "name", "city"})) << "dropped on itself";

  const int32_t other = newclass("sOther", kFmtSchema);
  ASSERT_EQ(doSchemamod(fmtref{host.get(), other}), 0);
  tqfSchemaMod* second = tqfSchemaMod::find(fmtref{host.get(), other});
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(second->storeText(1, E::kColName, s("id")), 0);
  ASSERT_EQ(second->dropColumn(editor, 3, 1), 0);
  EXPECT_EQ(names(second), (std::vector<std::string>{"city", "id"}));
  EXPECT_EQ(second->celltext(1, E::kColDesc), "where");
  EXPECT_EQ(names(editor).size(), 3u) << "a copy leaves the source";
  EXPECT_EQ(second->dropColumn(editor, 1, 1), 1295) << "a name the class has";
  EXPECT_EQ(names(second), (std::vector<std::string>{"city", "id"}));
  delete second;
}

}  // namespace

namespace {

// A drag through the drag messages as the field framework sends them: it
// starts only from a row's number, carries the class and column names,
// drops before the row under the pointer (the empty row: at the end) but
// not onto the dragged row itself, marks the row it would drop on, and
// is refused by a read-only class.
TEST_F(SchemaClassEditor, ARowDraggedByItsNumberDropsBeforeTheRowUnderThePointer) {
  using E = tqfSchemaMod;
  for (const char* name : {"id", "name", "city"}) ASSERT_EQ(editor->storeText(9, E::kColName, s(name)), 0) << name;
  tqfColumnGrid* grid = editor->grid();
  ASSERT_NE(grid, nullptr);
  const auto inside = [&](short row, short col) {
    const qrect r = editor->cellrect(row, col);
    return qpoint{static_cast<int16_t>(r.top + 5), static_cast<int16_t>(r.left + 5)};
  };
  const auto send = [&](unsigned long code, const void* arg) {
    return grid->dragDrop(grid->hwnd(), kMsgDragDrop, code, reinterpret_cast<unsigned long>(arg), 1);
  };
  qpoint at = inside(3, E::kColName);
  EXPECT_FALSE(send(kDragMayStart, &at)) << "not from a cell";
  at = inside(3, E::kColNumber);
  ASSERT_TRUE(send(kDragMayStart, &at));
  EXPECT_EQ(grid->dragSource(), 3);
  FLDdragDrop drag;
  drag.sourcefield = grid;
  ASSERT_TRUE(send(kDragSetType, &drag));
  str255 carried;
  drag.getDragValue(0).getchar(carried, 0);
  EXPECT_EQ(std::string(carried.view()), "sContact.city");
  const auto over = [&](short row) {
    qpoint p = inside(row, E::kColDesc);
    WNDmapWindowPoint(grid->hwnd(), kHWNDscreen, &p);
    drag.current = p;
    return send(kDragCanDrop, &drag);
  };
  EXPECT_FALSE(over(3)) << "onto itself";
  EXPECT_TRUE(over(4)) << "the empty row";
  EXPECT_EQ(grid->dropPosition(), 4);
  ASSERT_TRUE(over(1));
  ASSERT_TRUE(send(kDragShowFrame, &drag));
  EXPECT_EQ(grid->feedbackRow(), 1);
  ASSERT_TRUE(send(kDragHideFrame, &drag));
  EXPECT_EQ(grid->feedbackRow(), 0);
  ASSERT_TRUE(send(kDragDrop, &drag));
  std::vector<std::string> names;
  for (short n = 1; n <= editor->columncount(); ++n) names.push_back(editor->celltext(n, E::kColName));
  EXPECT_EQ(names, (std::vector<std::string>{"city", "id", "name"}));
  EXPECT_EQ(grid->dragSource(), 0);
  editor->setreadonly(true);
  at = inside(2, E::kColNumber);
  ASSERT_TRUE(send(kDragMayStart, &at));
  EXPECT_FALSE(over(1)) << "read-only";
}

// The context menu names the column under the press; its delete line
// asks first (the question naming the column whole) and deletes it on
// yes. On the empty row it only keeps the window's setup.
TEST_F(SchemaClassEditor, TheContextMenuDeletesTheColumnUnderThePress) {
  using E = tqfSchemaMod;
  for (const char* name : {"id", "a_very_long_column_name_indeed"})
    ASSERT_EQ(editor->storeText(9, E::kColName, s(name)), 0) << name;
  qmenu menu;
  ASSERT_EQ(editor->grid()->buildContextMenu(menu, 2), 1);
  str255 text;
  menu.gettext(E::kCmdDeleteColumn, text);
  EXPECT_EQ(std::string(text.view()), "Delete column a_very_long_column_n...");
  menu.close(0, 0);
  ASSERT_EQ(editor->grid()->buildContextMenu(menu, 0), 1);
  EXPECT_FALSE(menu.isenabled(E::kCmdDeleteColumn) || menu.getid(1) == E::kCmdDeleteColumn) << "no column";
  EXPECT_EQ(menu.getid(1), tqfColumnMod::kCmdSaveConfig);
  menu.close(0, 0);
  // Down to the delete line and Return, over the second row.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  menutest::push(menutest::key(SDLK_DOWN));
  menutest::push(menutest::key(SDLK_RETURN));
  const qrect r = editor->cellrect(2, E::kColDesc);
  qpoint at{static_cast<int16_t>(r.top + 5), static_cast<int16_t>(r.left + 5)};
  editor->grid()->mouse(editor->grid()->hwnd(), kWMrButtonDown, nullptr, &at, 1);
  EXPECT_EQ(svc.asked, (std::vector<int32_t>{14255}));
  ASSERT_EQ(editor->columncount(), 1);
  EXPECT_EQ(editor->celltext(1, E::kColName), "id");
  EXPECT_FALSE(editor->grid()->deleteColumn()) << "the menu's column is gone with its run";
}

}  // namespace

namespace {

// The File menu names the class; save is there while the class has
// changes not saved, and revert (asked first) reads the class again as
// it was stored.
TEST_F(SchemaClassEditor, TheFileMenuSavesAndRevertsTheClass) {
  using E = tqfSchemaMod;
  ASSERT_EQ(editor->storeText(1, E::kColName, s("id")), 0);
  ASSERT_EQ(editor->dosave(1), 0);
  const auto state = [&] {
    FLDfileState st;
    EXPECT_EQ(editor->WndProc(1038, 1, reinterpret_cast<intptr_t>(&st)), 1);
    return st;
  };
  EXPECT_EQ(state().flags & FLDfileState::kSave, 0) << "saved";
  EXPECT_NE(state().flags & FLDfileState::kRevert, 0);
  EXPECT_EQ(std::string(state().save.view()), "Save sContact");
  ASSERT_EQ(editor->storeText(2, E::kColName, s("name")), 0);
  EXPECT_NE(state().flags & FLDfileState::kSave, 0);
  ASSERT_EQ(editor->WndProc(1039, 1, 3), 1) << "revert, answered yes";
  EXPECT_EQ(svc.asked, (std::vector<int32_t>{4002}));
  ASSERT_EQ(editor->columncount(), 1) << "the column not saved is gone";
  EXPECT_EQ(editor->celltext(1, E::kColName), "id");
  EXPECT_EQ(editor->row(), 1);
}

// A control left while the File menu's Revert runs stores nothing and
// stops nothing, even with a text its cell would refuse; left otherwise
// the refusal holds.
TEST_F(SchemaClassEditor, RevertLeavesTheControlWithoutStoringIt) {
  using E = tqfSchemaMod;
  ASSERT_EQ(editor->storeText(1, E::kColName, s("id")), 0);
  ASSERT_EQ(editor->storeText(2, E::kColName, s("name")), 0);
  ASSERT_EQ(editor->dosave(1), 0);
  tqfColumnGrid* grid = editor->grid();
  ASSERT_NE(grid, nullptr);
  editor->setcell(2, E::kColName);
  ASSERT_EQ(grid->control(), grid->edit());
  grid->edit()->setdatatext("id", 0);
  EXPECT_FALSE(grid->storeOnLeaving(false)) << "a name the class holds already";
  bool left = false;
  svc.whileasked = [&] { left = grid->storeOnLeaving(true); };
  ASSERT_EQ(editor->WndProc(1039, 1, 3), 1);
  svc.whileasked = nullptr;
  EXPECT_TRUE(left);
  EXPECT_TRUE(svc.shown.empty());
  EXPECT_EQ(editor->celltext(2, E::kColName), "name");
  EXPECT_FALSE(editor->reverting());
}

}  // namespace

namespace {

// The class changed elsewhere: the editor shows it as it is now, its
// current cell kept, or on the empty row when its column went.
TEST_F(SchemaClassEditor, AClassChangedElsewhereIsShownAsItIsNow) {
  using E = tqfSchemaMod;
  for (const char* name : {"id", "name", "city"}) ASSERT_EQ(editor->storeText(9, E::kColName, s(name)), 0) << name;
  editor->setcell(3, E::kColDesc);
  {
    short err = 0;
    schemafmt other(ref(), &err);
    ASSERT_EQ(err, 0);
    for (short n : {short{3}, short{2}}) {
      other.setColumnNumber(n);
      other.deleteColumn();
    }
  }
  fmtref(ref()).redrawmods(1);
  EXPECT_EQ(editor->columncount(), 1);
  EXPECT_EQ(editor->row(), 2) << "the empty row";
  EXPECT_EQ(editor->col(), E::kColDesc);
}

}  // namespace

namespace {

TEST_F(SchemaClassEditor, TheWindowIsAtLeast400By200) {
  WNDminMaxInfo info;
  editor->WndProc(editor->hwnd(), kWMminMax, 0, reinterpret_cast<unsigned long>(&info), 0);
  EXPECT_EQ(info.mintrackh, 400);
  EXPECT_EQ(info.mintrackv, 200);
}

}  // namespace

namespace {

// The design message that switches the class's read-only state: while it
// is read-only no column is added.
TEST_F(SchemaClassEditor, TheReadOnlySwitchStopsChanges) {
  using E = tqfSchemaMod;
  EXPECT_EQ(editor->WndProc(editor->hwnd(), tqfld::kMsgDesign, 41, 1, 0), 1u);
  EXPECT_TRUE(editor->isreadonly());
  EXPECT_EQ(editor->storeText(1, E::kColName, s("id")), 0);
  EXPECT_EQ(editor->columncount(), 0);
  EXPECT_EQ(editor->WndProc(editor->hwnd(), tqfld::kMsgDesign, 41, 0, 0), 1u);
  ASSERT_EQ(editor->storeText(1, E::kColName, s("id")), 0);
  EXPECT_EQ(editor->columncount(), 1);
}

}  // namespace

namespace {

// The editor drawn by its grid: the headings and row numbers, the cells
// of each column, the current text cell in its edit control, the empty
// row last; then a choice cell current in the drop list and a drop's
// place marked on its row's number.
TEST_F(SchemaClassEditor, TheGridIsDrawnWithItsControl) {
  using E = tqfSchemaMod;
  for (const char* name : {"id", "name", "city"}) ASSERT_EQ(editor->storeText(9, E::kColName, s(name)), 0) << name;
  ASSERT_EQ(editor->storeText(2, E::kColDetail, s("40")), 0);
  ASSERT_EQ(editor->storeText(2, E::kColDesc, s("the contact's name")), 0);
  editor->turnChoice(1, E::kColPrimary);
  editor->setServerTableName(s("contacts"));
  tqfColumnGrid* grid = editor->grid();
  ASSERT_NE(grid, nullptr);
  editor->setcell(2, E::kColName);
  ASSERT_EQ(grid->control(), grid->edit());
  EXPECT_EQ(grid->rowcount(), 5) << "the heading, three columns and the empty row";
  EXPECT_EQ(grid->cell(5, E::kColNumber), "") << "the empty row has no number";
  EXPECT_EQ(grid->cell(3, E::kColNumber), "2");
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(editor->getwnd()->window()->backbuffer(), "schema_class_editor", golden::tolerance{8, 80}));
  editor->setcell(1, E::kColType);
  EXPECT_EQ(grid->control(), grid->droplist()) << "a choice cell picks from the drop list";
  const qrect r = editor->cellrect(3, E::kColNumber);
  qpoint at{static_cast<int16_t>(r.top + 5), static_cast<int16_t>(r.left + 5)};
  ASSERT_TRUE(grid->dragDrop(grid->hwnd(), kMsgDragDrop, kDragMayStart, reinterpret_cast<unsigned long>(&at), 1));
  FLDdragDrop drag;
  drag.sourcefield = grid;
  qpoint p{static_cast<int16_t>(editor->cellrect(1, E::kColDesc).top + 5),
           static_cast<int16_t>(editor->cellrect(1, E::kColDesc).left + 5)};
  WNDmapWindowPoint(grid->hwnd(), kHWNDscreen, &p);
  drag.current = p;
  ASSERT_TRUE(grid->dragDrop(grid->hwnd(), kMsgDragDrop, kDragCanDrop, reinterpret_cast<unsigned long>(&drag), 1));
  ASSERT_TRUE(grid->dragDrop(grid->hwnd(), kMsgDragDrop, kDragShowFrame, reinterpret_cast<unsigned long>(&drag), 1));
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(editor->getwnd()->window()->backbuffer(), "schema_class_editor_drop",
                              golden::tolerance{8, 80}));
  grid->dragDrop(grid->hwnd(), kMsgDragDrop, kDragHideFrame, reinterpret_cast<unsigned long>(&drag), 1);
}

// Once painted the grid asks for no more painting until something
// changes: its cell control is redrawn after a move to another cell, not
// at every paint of its current cell.
TEST_F(SchemaClassEditor, APaintedGridLeavesNothingToPaintUntilACellChanges) {
  using E = tqfSchemaMod;
  for (const char* name : {"id", "name"}) ASSERT_EQ(editor->storeText(9, E::kColName, s(name)), 0) << name;
  tqfColumnGrid* grid = editor->grid();
  ASSERT_NE(grid, nullptr);
  OSwindow* window = editor->getwnd()->window();
  for (const short row : {1, 2}) {
    editor->setcell(row, E::kColName);
    ASSERT_EQ(grid->control(), grid->edit());
    // The grid's paint places its control, which the next pass draws.
    wndevents::updateWindows();
    EXPECT_TRUE(window->updatepending()) << "row " << row << ": the control moved";
    wndevents::updateWindows();
    EXPECT_FALSE(window->updatepending()) << "row " << row << ": nothing left to paint";
    wndevents::updateWindows();
    EXPECT_FALSE(window->updatepending()) << "row " << row;
  }
  qrect at;
  grid->edit()->getHwndRect(&at);
  const qrect cell = editor->cellrect(2, E::kColName);
  EXPECT_EQ(at.top, cell.top) << "the control moved to the second row's cell";
}

// Typing refused by its column's check keeps the cell current with the
// text typed; the class is unchanged.
TEST_F(SchemaClassEditor, ARefusedCellKeepsTheCellCurrent) {
  using E = tqfSchemaMod;
  ASSERT_EQ(editor->storeText(1, E::kColName, s("id")), 0);
  tqfColumnGrid* grid = editor->grid();
  ASSERT_NE(grid, nullptr);
  editor->setcell(1, E::kColDetail);
  ASSERT_EQ(grid->control(), grid->edit());
  typed(grid, "0");
  press(grid->edit(), vkTab);
  EXPECT_EQ(editor->col(), E::kColDetail) << "the length 0 is refused";
  EXPECT_EQ(svc.shown, (std::vector<int32_t>{14256}));
  EXPECT_NE(editor->celltext(1, E::kColDetail), "0");
}

}  // namespace

namespace {

// A choice cell's drop list holds its column's lines with the cell's own
// current; the line picked is stored when the cell is left. A cell with
// no lines (the subtype of a boolean) takes no control.
TEST_F(SchemaClassEditor, AChoiceCellPicksFromItsDropList) {
  using E = tqfSchemaMod;
  ASSERT_EQ(editor->storeText(1, E::kColName, s("id")), 0);
  tqfColumnGrid* grid = editor->grid();
  ASSERT_NE(grid, nullptr);
  editor->setcell(1, E::kColNoNulls);
  tqfColumnGridDroplist* list = grid->droplist();
  ASSERT_EQ(grid->control(), list);
  EXPECT_EQ(list->linecount(), 2);
  EXPECT_EQ(list->curline(), 1) << "no";
  list->setListCurLine(2);
  press(grid, vkLeft);
  EXPECT_EQ(editor->celltext(1, E::kColNoNulls), "Yes");
  editor->setcell(1, E::kColType);
  ASSERT_EQ(grid->control(), list);
  EXPECT_EQ(list->getLine(list->curline()), "Character");
  int32_t shown = 0;
  const std::vector<std::string> types = editor->choices(1, E::kColType, shown);
  const auto boolean = std::find(types.begin(), types.end(), "Boolean");
  ASSERT_NE(boolean, types.end());
  list->setListCurLine(static_cast<int32_t>(boolean - types.begin()) + 1);
  press(grid, vkRight);
  EXPECT_EQ(editor->celltext(1, E::kColType), "Boolean");
  EXPECT_EQ(editor->col(), E::kColDetail);
  EXPECT_EQ(grid->control(), nullptr) << "a boolean has no subtypes";
}

}  // namespace

namespace {

// A find hit opens the editor at its column's row, in the grid column its
// part names (the length or subtype, the description, else the name); a
// hit on a column the class lacks starts on the first row's name.
TEST_F(SchemaClassEditor, AFindHitOpensTheEditorAtItsColumnsCell) {
  using E = tqfSchemaMod;
  for (const char* name : {"id", "name", "city"}) ASSERT_EQ(editor->storeText(9, E::kColName, s(name)), 0) << name;
  int32_t ident = 0;
  {
    short err = 0;
    schemafmt fmt(ref(), &err);
    ASSERT_EQ(err, 0);
    fmt.setColumnNumber(3);
    ident = fmt.getIdent();
  }
  struct hitcase {
    int32_t ident, part;
    short row, col;
  };
  for (const hitcase& c : {hitcase{ident, 3, 3, E::kColDesc}, hitcase{ident, 2, 3, E::kColDetail},
                           hitcase{ident, 0, 3, E::kColName}, hitcase{ident + 500, 3, 1, E::kColName}}) {
    delete editor;
    FARfoundItem hit;
    hit.classref = ref();
    hit.elementident = c.ident;
    hit.position = c.part;
    editor = new tqfSchemaMod(ref(), &hit);
    EXPECT_EQ(editor->row(), c.row) << c.ident << " part " << c.part;
    EXPECT_EQ(editor->col(), c.col) << c.ident << " part " << c.part;
  }
}

// Find and replace's hit shows in the open editor: its column's row and
// the grid column of its part current, the keys leaving the server table
// name's entry for the cell's control. A hit in the closed class opens the
// editor there.
TEST_F(SchemaClassEditor, AFindHitIsSelectedInTheOpenEditor) {
  using E = tqfSchemaMod;
  for (const char* name : {"id", "name", "city"}) ASSERT_EQ(editor->storeText(9, E::kColName, s(name)), 0) << name;
  short err = 0;
  schemafmt fmt(ref(), &err);
  ASSERT_EQ(err, 0);
  fmt.setColumnNumber(2);
  const int32_t ident = fmt.getIdent();
  tqfColumnGrid* grid = editor->grid();
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(editor->tableField(), nullptr);
  tqfld::setCurField(editor->tableField());
  FARfoundItem hit;
  hit.setSearchClass(ref());
  hit.done |= FARfoundItem::kDoneClassProps;
  hit.element = 2;
  hit.elementident = ident;
  hit.position = 3;
  ASSERT_EQ(doSchemamod(ref(), &hit), 0);
  EXPECT_EQ(E::find(ref()), editor) << "the open editor";
  EXPECT_EQ(editor->row(), 2);
  EXPECT_EQ(editor->col(), E::kColDesc);
  EXPECT_EQ(tqfld::smCurField, grid->edit()) << "the description's control takes the keys";
  // A hit naming no column of the class leaves the cell as it was.
  FARfoundItem gone = hit;
  gone.elementident = ident + 500;
  ASSERT_EQ(doSchemamod(ref(), &gone), 0);
  EXPECT_EQ(editor->row(), 2);
  EXPECT_EQ(editor->col(), E::kColDesc);
  // From find and replace, with the editor closed: a hit on the class.
  delete editor;
  editor = nullptr;
  hit.position = 2;
  hit.openForEdit();
  editor = E::find(ref());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->row(), 2);
  EXPECT_EQ(editor->col(), E::kColDetail);
}

// Shift-F10 in a cell's control opens the context menu of the current
// row, under the control; its delete line works as from a right press.
TEST_F(SchemaClassEditor, TheKeyboardOpensTheContextMenuUnderTheControl) {
  using E = tqfSchemaMod;
  for (const char* name : {"id", "name"}) ASSERT_EQ(editor->storeText(9, E::kColName, s(name)), 0) << name;
  tqfColumnGrid* grid = editor->grid();
  ASSERT_NE(grid, nullptr);
  editor->setcell(2, E::kColDesc);
  ASSERT_EQ(grid->control(), grid->edit());
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  menutest::push(menutest::key(SDLK_DOWN));
  menutest::push(menutest::key(SDLK_RETURN));
  EXPECT_TRUE(press(grid->edit(), static_cast<vchar>(vkF1 + 9), true));
  const qrect cell = editor->cellrect(2, E::kColDesc);
  EXPECT_EQ(grid->contextPoint().v, cell.bottom + 1);
  EXPECT_EQ(grid->contextPoint().h, cell.left);
  EXPECT_EQ(svc.asked, (std::vector<int32_t>{14255}));
  ASSERT_EQ(editor->columncount(), 1);
  EXPECT_EQ(editor->celltext(1, E::kColName), "id");
}

// With its name left empty the empty row keeps the cell on it: a move
// along the row is refused, one to another row (or a forced one) is not,
// and no column is made.
TEST_F(SchemaClassEditor, AnEmptyNameKeepsTheCellOnTheEmptyRow) {
  using E = tqfSchemaMod;
  ASSERT_EQ(editor->storeText(9, E::kColName, s("id")), 0);
  tqfColumnGrid* grid = editor->grid();
  ASSERT_NE(grid, nullptr);
  editor->setcell(2, E::kColName);
  ASSERT_EQ(grid->control(), grid->edit());
  constexpr int32_t kEmptyRow = 3;
  EXPECT_FALSE(grid->validateAndStoreCellData(kEmptyRow, E::kColType, false, true));
  EXPECT_TRUE(grid->validateAndStoreCellData(kEmptyRow - 1, E::kColName, false, true));
  EXPECT_TRUE(grid->validateAndStoreCellData(kEmptyRow, E::kColType, true, true)) << "forced";
  EXPECT_EQ(editor->columncount(), 1);
}

}  // namespace

namespace {

// An object column's class cell is an object picker: a press on its
// button opens the object selection dialog, and the name chosen there is
// stored when the cell is left; a list column's cell picks no object.
TEST_F(SchemaClassEditor, AnObjectColumnsClassIsPickedThroughTheDialog) {
  using E = tqfSchemaMod;
  for (const char* name : {"owner", "items"}) ASSERT_EQ(editor->storeText(9, E::kColName, s(name)), 0) << name;
  ASSERT_EQ(editor->storeChoice(1, E::kColType, datatypes::kLineObject), 0);
  ASSERT_EQ(editor->storeChoice(2, E::kColType, datatypes::kLineList), 0);
  tqfColumnGrid* grid = editor->grid();
  ASSERT_NE(grid, nullptr);
  editor->setcell(2, E::kColDetail);
  ASSERT_EQ(grid->control(), grid->droplist());
  EXPECT_EQ(grid->droplist()->pickerIcon, 0) << "a list's class";
  editor->setcell(1, E::kColDetail);
  ASSERT_EQ(grid->control(), grid->droplist());
  EXPECT_EQ(grid->droplist()->pickerIcon, 1712);
  // The button, at the control's right.
  ASSERT_TRUE(grid->droplist()->haswindow());
  qrect client;
  WNDgetClientRect(grid->droplist()->hwnd(), &client);
  qpoint button{client.top + 3, client.right - 4};
  grid->droplist()->mouse(grid->droplist()->hwnd(), kWMlButtonDown, nullptr, &button, 1);
  ASSERT_NE(tqfSelectObj::smSelectObj, nullptr) << "the dialog opened";
  const str255 chosen = s("oOwner");
  EXPECT_EQ(grid->droplist()->WndProc(tqfSelectObj::kMsgClassChosen, 1, reinterpret_cast<intptr_t>(&chosen)), 1);
  EXPECT_TRUE(grid->namePicked());
  ASSERT_TRUE(grid->storeOnLeaving(true));
  EXPECT_EQ(editor->celltext(1, E::kColDetail), "oOwner");
  EXPECT_FALSE(grid->namePicked());
  if (tqwnd* w = tqfSelectObj::smSelectObj->getwnd()) w->wclose(0, 0);
}

}  // namespace

namespace {

// The notation item under the mouse (message 1044): over a column's row
// that column of the class, elsewhere the class.
TEST_F(SchemaClassEditor, TheNotationItemIsTheColumnUnderTheMouse) {
  using E = tqfSchemaMod;
  for (const char* name : {"id", "name"}) ASSERT_EQ(editor->storeText(9, E::kColName, s(name)), 0) << name;
  const auto itemat = [&](qpoint at) {
    WNDmapWindowPoint(editor->grid()->hwnd(), kHWNDscreen, &at);
    tqfld::smLastMouseEventPoint = at;
    tqitemref* item = nullptr;
    EXPECT_EQ(editor->WndProc(editor->hwnd(), tqfld::kMsgFieldItem, 0, 0, reinterpret_cast<unsigned long>(&item)), 1u);
    return std::unique_ptr<tqitemref>(item);
  };
  const qrect r = editor->cellrect(2, E::kColDesc);
  const auto column = itemat(qpoint{r.top + 3, r.left + 5});
  auto* object = dynamic_cast<tqiAppfmtobj*>(column.get());
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->getfldno(), 2);
  const qrect empty = editor->cellrect(3, E::kColDesc);
  const auto cls = itemat(qpoint{empty.top + 3, empty.left + 5});
  EXPECT_NE(dynamic_cast<tqiAppfmt*>(cls.get()), nullptr) << "the empty row: the class";
}

}  // namespace

namespace {

// The header's fields: the server table name typed into its entry is
// stored when the entry is left, the check box sets the create-instance
// flag, and both follow the class when it is read again.
TEST_F(SchemaClassEditor, TheHeaderFieldsStoreTheTableNameAndTheFlag) {
  tqfExpentry* table = editor->tableField();
  tqfExpcheck* create = editor->createField();
  ASSERT_NE(table, nullptr);
  ASSERT_NE(create, nullptr);
  tqfld::setCurField(table);
  typed(table, "orders");
  tqcmd* replacement = nullptr;
  table->sendc(kEvAfter, qkey{}, replacement);
  EXPECT_EQ(replacement, nullptr);
  EXPECT_EQ(editor->serverTableName(), "orders");
  const bool was = create->isChecked();
  create->check(was ? 0 : 1);
  EXPECT_TRUE(editor->fieldevent(create, expformfields::kClick, 0));
  {
    short err = 0;
    schemafmt fmt(ref(), &err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(fmt.getCreateInstanceWhenSubtype(), !was);
  }
  editor->setServerTableName(s("clients"));
  EXPECT_EQ(table->gettext(), "clients") << "the entry follows the class";
}

}  // namespace

namespace {

// A picture column is no primary key: its key cell's drop list is
// read-only and the flag stays off.
TEST_F(SchemaClassEditor, APictureColumnIsNoPrimaryKey) {
  using E = tqfSchemaMod;
  for (const char* name : {"id", "photo"}) ASSERT_EQ(editor->storeText(9, E::kColName, s(name)), 0) << name;
  ASSERT_EQ(editor->storeChoice(2, E::kColType, datatypes::kLinePicture), 0);
  tqfColumnGrid* grid = editor->grid();
  ASSERT_NE(grid, nullptr);
  editor->setcell(1, E::kColPrimary);
  ASSERT_EQ(grid->control(), grid->droplist());
  EXPECT_FALSE(grid->droplist()->isReadOnly()) << "a character column";
  editor->setcell(2, E::kColPrimary);
  ASSERT_EQ(grid->control(), grid->droplist());
  EXPECT_TRUE(grid->droplist()->isReadOnly());
  EXPECT_EQ(editor->storeChoice(2, E::kColPrimary, 2), 0);
  EXPECT_EQ(editor->celltext(2, E::kColPrimary), "No");
}

}  // namespace

namespace {

// An object column's class name shows after its icon: in grid column 4
// past the part of a notation name that names its library, and in the
// closed object picker before its line.
TEST_F(SchemaClassEditor, AnObjectColumnsClassShowsWithItsIcon) {
  const std::string sep(1, static_cast<char>(sepch));
  EXPECT_EQ(tqfColumnGrid::objectCellText("oOwner"), "\x1b\x08" "000006B0#" "\x1b\x03" "00000014#" "oOwner");
  EXPECT_EQ(tqfColumnGrid::objectCellText(sep + "shop" + sep + "oOwner"),
            "\x1b\x08" "00000674#" "\x1b\x03" "00000014#" "oOwner");
  EXPECT_EQ(tqfColumnGrid::objectCellText(""), "");
  using E = tqfSchemaMod;
  for (const char* name : {"owner", "boss", "items"}) ASSERT_EQ(editor->storeText(9, E::kColName, s(name)), 0) << name;
  ASSERT_EQ(editor->storeChoice(1, E::kColType, datatypes::kLineObject), 0);
  ASSERT_EQ(editor->storeChoice(2, E::kColType, datatypes::kLineObject), 0);
  ASSERT_EQ(editor->storeChoice(3, E::kColType, datatypes::kLineList), 0);
  tqfColumnGrid* grid = editor->grid();
  ASSERT_NE(grid, nullptr);
  for (const char* picked : {"oBoss", "oOwner"}) {
    editor->setcell(std::string(picked) == "oBoss" ? 2 : 1, E::kColDetail);
    ASSERT_EQ(grid->control(), grid->droplist());
    const str255 chosen = s(picked);
    ASSERT_EQ(grid->droplist()->WndProc(tqfSelectObj::kMsgClassChosen, 1, reinterpret_cast<intptr_t>(&chosen)), 1);
    ASSERT_TRUE(grid->storeOnLeaving(true));
  }
  editor->setcell(1, E::kColDetail);
  EXPECT_EQ(grid->droplist()->pickerIcon, 1712);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(editor->getwnd()->window()->backbuffer(), "schema_class_editor_objects",
                              golden::tolerance{8, 80}));
}

}  // namespace
