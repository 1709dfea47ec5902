// The query class editor: columns drawn from a schema class's columns on
// the empty row, their column, alias and description stored with the
// checks of each, the extra query text, deleting, and schema columns
// dropped from a schema editor and the context menu.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/text/strxxx.h"
#include "core/util/config.h"
#include "engine/notation/tqitemref.h"
#include "fields/flddrag.h"
#include "fields/fldevent.h"
#include "ide/catalog.h"
#include "ide/farfound.h"
#include "ide/querymod.h"
#include "ide/schemamod.h"
#include "library/classdir.h"
#include "menus/qmenu.h"
#include "menus/tests/sdlevents.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tqwnd.h"
#include "platform/tests/golden.h"
#include "platform/wndevents.h"
#include "ide/tests/editorfx.h"
#include "sql/queryfmt.h"
#include "sql/schemafmt.h"

namespace {

class QueryClassEditor : public editortest::editorfx<tqfQueryMod> {
 protected:
  void SetUp() override {
    editorfx::SetUp();
    const int32_t schema = newclass("sContact", kFmtSchema);
    {
      short err = 0;
      schemafmt fmt(fmtref{host.get(), schema}, &err);
      ASSERT_EQ(err, 0);
      for (const char* column : {"id", "name", "city"})
        ASSERT_EQ(fmt.insertColumn(str255(column, kCsetNative), kCharacter, 0, str255(), 0, 0, 20), 0);
      ASSERT_EQ(host->save(schema, nullptr), 0);
    }
    openeditor("qContact", kFmtQuery, kEditQuery);
  }
  void TearDown() override {
    delete tqfCatalog::find();
    editorfx::TearDown();
  }
};

TEST_F(QueryClassEditor, ColumnsAreDrawnFromSchemaColumns) {
  using E = tqfQueryMod;
  EXPECT_EQ(editor->getwnd()->gnum, kEditQuery);
  EXPECT_EQ(editor->storeText(1, E::kColSchema, s("nosuch")), 1296);
  ASSERT_EQ(editor->storeText(1, E::kColSchema, s("sContact")), 0);
  EXPECT_EQ(editor->storeText(1, E::kColColumn, s("phone")), 4062) << "no such column of the schema";
  ASSERT_EQ(editor->storeText(1, E::kColColumn, s("name")), 0);
  ASSERT_EQ(editor->storeText(2, E::kColSchema, s("sContact")), 0);
  EXPECT_EQ(editor->storeText(2, E::kColColumn, s("name")), 1297) << "drawn twice";
  ASSERT_EQ(editor->storeText(2, E::kColColumn, s("city")), 0);
  ASSERT_EQ(editor->storeText(2, E::kColAlias, s("town")), 0);
  EXPECT_EQ(editor->celltext(2, E::kColAlias), "town");
  editor->setExtraText(s("order by name"));
  EXPECT_EQ(editor->extraText(), "order by name");
  ASSERT_TRUE(editor->deleteColumn(1));
  EXPECT_EQ(editor->columncount(), 1);
  EXPECT_EQ(editor->celltext(1, E::kColColumn), "city");
  delete editor;
  editor = nullptr;
  host->release(cls);
  short err = 0;
  queryfmt stored(ref(), &err);
  ASSERT_EQ(err, 0);
  ASSERT_EQ(stored.getColumnCount(), 1);
  EXPECT_EQ(stored.findEntry(s("sContact"), s("city")), 1);
}

}  // namespace

namespace {

// The grid's widths come from the column edges the store keeps (an edge
// not kept: 200 pixels for the first such column, 1 for those after it),
// and the save command writes the edges of the widths back, 0 first.
TEST_F(QueryClassEditor, TheColumnEdgesAreKeptInTheStore) {
  constexpr CFGgroup kGroup = cfgQueryClassEditor;
  EXPECT_EQ(editor->width(2), 150) << "no edges kept: the editor's own widths";
  delete editor;
  editor = nullptr;
  const short kept[] = {0, 40, 240, 300};
  CFGsetConfigArray(kGroup, tqfColumnMod::kConfigEdges, kept, 4);
  ASSERT_EQ(doQuerymod(ref()), 0);
  editor = tqfQueryMod::find(ref());
  ASSERT_NE(editor, nullptr);
  // The row number, the four cells and the filler.
  ASSERT_EQ(editor->columns(), 6);
  const int32_t widths[] = {40, 200, 60, 200, 1, 1};
  for (short col = 1; col <= 6; ++col) EXPECT_EQ(editor->width(col), widths[col - 1]) << col;
  EXPECT_EQ(editor->cellrect(1, 3).left - editor->cellrect(1, 2).left, 200);
  editor->WndProc(tqfColumnMod::kMsgLocalCommand, tqfColumnMod::kCmdSaveConfig, 0);
  short saved[7] = {};
  ASSERT_TRUE(CFGgetConfigArray(kGroup, tqfColumnMod::kConfigEdges, saved, 7));
  EXPECT_EQ(std::vector<short>(saved, saved + 7), (std::vector<short>{0, 40, 240, 300, 500, 501, 502}));
  qrect place{};
  CFGgetConfigRect(kGroup, place);
  EXPECT_GT(place.right, place.left) << "the window's place is kept too";
  // The next editors start from their own widths and place.
  CFGsetConfigString(kGroup, tqfColumnMod::kConfigEdges, str255());
  CFGsetConfigRect(kGroup, qrect{});
}

}  // namespace

namespace {

// Columns of a schema dropped on a row go in before it in their order;
// one the query draws already is asked about (the drop goes on when told
// to) and left out; a drop without columns names the schema alone.
TEST_F(QueryClassEditor, DroppedSchemaColumnsGoInBeforeTheRowInTheirOrder) {
  using E = tqfQueryMod;
  int32_t schema = 0;
  fmtty type = 0;
  ASSERT_TRUE(classdir(host.get()).find(s("sContact"), schema, type, 1, 1));
  const fmtref from{host.get(), schema};
  ASSERT_EQ(editor->dropSchemaColumns(from, {"city"}, 1), 1);
  ASSERT_EQ(editor->dropSchemaColumns(from, {"id", "name"}, 1), 2);
  const auto columns = [&] {
    std::vector<std::string> out;
    for (short n = 1; n <= editor->columncount(); ++n)
      out.push_back(editor->celltext(n, E::kColSchema) + "." + editor->celltext(n, E::kColColumn));
    return out;
  };
  EXPECT_EQ(columns(), (std::vector<std::string>{"sContact.id", "sContact.name", "sContact.city"}));
  EXPECT_EQ(editor->row(), 1) << "the first new row is current";
  svc.asked.clear();
  EXPECT_EQ(editor->dropSchemaColumns(from, {"name", "city"}, 9), 0);
  EXPECT_EQ(svc.asked.size(), 2u) << "each column drawn already asks";
  EXPECT_EQ(editor->dropSchemaColumns(from, {}, 9), 1);
  EXPECT_EQ(columns().back(), "sContact.");
}

}  // namespace

namespace {

// The extra text takes SQL words at its end between spaces (a number
// with no word adds nothing) and a query dropped from the catalog as a
// bind reference to it.
TEST_F(QueryClassEditor, TheExtraTextTakesSqlWordsAndQueryReferences) {
  editor->setExtraText(s("name"));
  ASSERT_TRUE(editor->insertSqlWord(7));
  EXPECT_EQ(editor->extraText(), "name ORDER BY ");
  EXPECT_FALSE(editor->insertSqlWord(99));
  EXPECT_EQ(editor->extraText(), "name ORDER BY ");
  editor->setExtraText(s("where id ="));
  editor->dropQueryName(s("qOther"));
  str255 item;
  tqitemref::getanumtext(77, item);
  ASSERT_FALSE(item.empty());
  EXPECT_EQ(editor->extraText(), "where id = @[" + std::string(item.view()) + ".qOther] ");
}

}  // namespace

namespace {

// A schema editor's row dropped on the query grid becomes a column drawn
// from it before the row under the pointer; the query takes no drag from
// another kind of field. Its context menu names the column with its
// schema and opens that schema in its editor.
TEST_F(QueryClassEditor, ASchemaRowDropsAndTheContextMenuOpensItsSchema) {
  using E = tqfQueryMod;
  int32_t schema = 0;
  fmtty type = 0;
  ASSERT_TRUE(classdir(host.get()).find(s("sContact"), schema, type, 1, 1));
  const fmtref from{host.get(), schema};
  ASSERT_EQ(doSchemamod(from), 0);
  tqfSchemaMod* source = tqfSchemaMod::find(from);
  ASSERT_NE(source, nullptr);
  tqfColumnGrid* grid = editor->grid();
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(grid->goodDragSource(source));
  EXPECT_FALSE(grid->goodDragSource(grid)) << "not from another kind of field";
  // The schema's third row, then its first before it, dragged by their
  // numbers and dropped on the query's first row.
  const std::string third = source->dragText(3), first = source->dragText(1);
  const auto dropped = [&](short row) {
    tqfColumnGrid* from = source->grid();
    const qrect number = from->cellRect(row + 1, 1);
    qpoint at{static_cast<int16_t>(number.top + 3), static_cast<int16_t>(number.left + 3)};
    if (!from->dragDrop(from->hwnd(), kMsgDragDrop, kDragMayStart, reinterpret_cast<unsigned long>(&at), 1)) return false;
    FLDdragDrop drag;
    drag.sourcefield = from;
    const qrect r = editor->cellrect(1, E::kColAlias);
    qpoint over{static_cast<int16_t>(r.top + 5), static_cast<int16_t>(r.left + 5)};
    WNDmapWindowPoint(grid->hwnd(), kHWNDscreen, &over);
    drag.current = over;
    for (unsigned long code : {kDragCanDrop, kDragDrop})
      if (!grid->dragDrop(grid->hwnd(), kMsgDragDrop, code, reinterpret_cast<unsigned long>(&drag), 1)) return false;
    return true;
  };
  ASSERT_TRUE(dropped(3));
  ASSERT_TRUE(dropped(1));
  ASSERT_EQ(editor->columncount(), 2);
  EXPECT_EQ(editor->dragText(1), first);
  EXPECT_EQ(editor->dragText(2), third);
  EXPECT_EQ(editor->row(), 1) << "the drop's row is current";
  delete source;
  qmenu menu;
  ASSERT_EQ(grid->buildContextMenu(menu, 2), 1);
  str255 text;
  menu.gettext(E::kCmdDeleteColumn, text);
  EXPECT_EQ("Delete column " + third, std::string(text.view()));
  menu.close(0, 0);
  // Open schema, for the menu's column, as the menu runs it.
  const qrect r = editor->cellrect(2, E::kColAlias);
  qpoint at{static_cast<int16_t>(r.top + 5), static_cast<int16_t>(r.left + 5)};
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  for (SDL_Keycode k : {SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}) menutest::push(menutest::key(k));
  editor->grid()->mouse(editor->grid()->hwnd(), kWMrButtonDown, nullptr, &at, 1);
  tqfSchemaMod* opened = tqfSchemaMod::find(from);
  EXPECT_NE(opened, nullptr) << "the schema's editor opened";
  delete opened;
  ASSERT_EQ(grid->buildContextMenu(menu, 0), 1);
  EXPECT_EQ(menu.countlines(0), 1) << "only the window's setup";
  menu.close(0, 0);
}

}  // namespace

namespace {

// The query editor drawn by its grid: its columns drawn from the schema
// with an alias, the extra text above the grid, the empty row's schema
// cell in the combo box that lists the schema classes.
TEST_F(QueryClassEditor, TheGridIsDrawn) {
  using E = tqfQueryMod;
  ASSERT_EQ(editor->storeText(1, E::kColSchema, s("sContact")), 0);
  ASSERT_EQ(editor->storeText(1, E::kColColumn, s("name")), 0);
  ASSERT_EQ(editor->storeText(2, E::kColSchema, s("sContact")), 0);
  ASSERT_EQ(editor->storeText(2, E::kColColumn, s("city")), 0);
  ASSERT_EQ(editor->storeText(2, E::kColAlias, s("town")), 0);
  editor->setExtraText(s("order by name"));
  editor->setcell(3, E::kColSchema);
  ASSERT_NE(editor->grid(), nullptr);
  EXPECT_EQ(editor->grid()->control(), editor->grid()->combo());
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(editor->getwnd()->window()->backbuffer(), "query_class_editor", golden::tolerance{8, 80}));
}

}  // namespace

namespace {

// The schema and column cells pick from combo boxes: the library's schema
// classes, and the columns of the row's schema; a name typed in the combo
// box is stored when the cell is left.
TEST_F(QueryClassEditor, TheNameCellsPickFromComboBoxes) {
  using E = tqfQueryMod;
  auto* grid = static_cast<tqfQueryGrid*>(editor->grid());
  ASSERT_NE(grid, nullptr);
  const std::vector<std::string> schemas = grid->loadSchemas();
  EXPECT_NE(std::find(schemas.begin(), schemas.end(), "sContact"), schemas.end());
  ASSERT_EQ(editor->storeText(1, E::kColSchema, s("sContact")), 0);
  editor->setcell(1, E::kColColumn);
  ASSERT_EQ(grid->control(), grid->combo());
  std::vector<std::string> columns;
  {
    int32_t schema = 0;
    fmtty type = 0;
    ASSERT_TRUE(classdir(host.get()).find(s("sContact"), schema, type, 1, 1));
    short err = 0;
    schemafmt fmt(fmtref{host.get(), schema}, &err);
    ASSERT_EQ(err, 0);
    for (short n = 1; n <= fmt.getColumnCount(); ++n) {
      str255 name;
      fmt.setColumnNumber(n);
      fmt.getName(name);
      columns.emplace_back(name.view());
    }
  }
  ASSERT_GE(columns.size(), 2u);
  EXPECT_EQ(grid->loadColumns(), columns);
  fldval typed;
  typed.setchar(s(columns[1].c_str()), 0);
  grid->combo()->editpart()->setData(typed, 0);
  ASSERT_TRUE(grid->storeOnLeaving(true));
  EXPECT_EQ(editor->celltext(1, E::kColColumn), columns[1]);
}

// A column dragged by its number within the editor moves before the row
// it is dropped on, keeping its alias.
TEST_F(QueryClassEditor, AColumnDraggedWithinTheEditorMoves) {
  using E = tqfQueryMod;
  for (const char* column : {"name", "city"}) {
    ASSERT_EQ(editor->storeText(9, E::kColSchema, s("sContact")), 0);
    ASSERT_EQ(editor->storeText(editor->columncount(), E::kColColumn, s(column)), 0) << column;
  }
  ASSERT_EQ(editor->storeText(2, E::kColAlias, s("town")), 0);
  tqfColumnGrid* grid = editor->grid();
  ASSERT_NE(grid, nullptr);
  const qrect number = grid->cellRect(3, 1);
  qpoint at{number.top + 3, number.left + 3};
  ASSERT_TRUE(grid->dragDrop(grid->hwnd(), kMsgDragDrop, kDragMayStart, reinterpret_cast<unsigned long>(&at), 1));
  FLDdragDrop drag;
  drag.sourcefield = grid;
  const qrect r = editor->cellrect(1, E::kColDesc);
  qpoint over{r.top + 5, r.left + 5};
  WNDmapWindowPoint(grid->hwnd(), kHWNDscreen, &over);
  drag.current = over;
  for (unsigned long code : {kDragCanDrop, kDragDrop})
    ASSERT_TRUE(grid->dragDrop(grid->hwnd(), kMsgDragDrop, code, reinterpret_cast<unsigned long>(&drag), 1)) << code;
  ASSERT_EQ(editor->columncount(), 2);
  EXPECT_EQ(editor->dragText(1), "sContact.city");
  EXPECT_EQ(editor->celltext(1, E::kColAlias), "town");
  EXPECT_EQ(editor->dragText(2), "sContact.name");
}

}  // namespace

namespace {

// Tab runs from a row's description to the next row's schema, Shift-Tab
// from a row's schema back to the description of the row above.
TEST_F(QueryClassEditor, TabRunsAlongTheRowsInReadingOrder) {
  using E = tqfQueryMod;
  ASSERT_EQ(editor->storeText(9, E::kColSchema, s("sContact")), 0);
  tqfColumnGrid* grid = editor->grid();
  ASSERT_NE(grid, nullptr);
  editor->setcell(1, E::kColDesc);
  EXPECT_TRUE(press(grid, vkTab));
  EXPECT_EQ(editor->row(), 2);
  EXPECT_EQ(editor->col(), E::kColSchema);
  EXPECT_TRUE(press(grid, vkTab, true));
  EXPECT_EQ(editor->row(), 1);
  EXPECT_EQ(editor->col(), E::kColDesc);
  // Past the description lies the filler: blank in the colour past the
  // last column, reached by no click.
  ASSERT_EQ(editor->columns(), E::kColFiller);
  auto* query = static_cast<tqfQueryGrid*>(grid);
  EXPECT_EQ(query->getCellForeColor(2, E::kColFiller), grid->gridEndColor());
  EXPECT_EQ(query->getCellGridLineColor(2, E::kColFiller), grid->gridEndColor());
  EXPECT_NE(query->getCellForeColor(2, E::kColDesc), grid->gridEndColor());
  fldval cell;
  query->getCellData(1, E::kColFiller, cell);
  str255 text;
  if (!cell.isnull()) cell.getchar(text, 0);
  EXPECT_EQ(text.len(), 0);
  EXPECT_EQ(grid->setCurrentCell(2, E::kColFiller, 1, 0), 0) << "a click there is refused";
  EXPECT_EQ(editor->row(), 1);
  EXPECT_EQ(editor->col(), E::kColDesc);
}

}  // namespace

namespace {

// The extra query text is typed into its entry and stored when the entry
// is left; the entry follows the class's text.
TEST_F(QueryClassEditor, TheExtraTextIsTypedIntoItsEntry) {
  tqfExpentry* extra = editor->extraField();
  ASSERT_NE(extra, nullptr);
  tqfld::setCurField(extra);
  typed(extra, "order by name");
  tqcmd* replacement = nullptr;
  extra->sendc(kEvAfter, qkey{}, replacement);
  EXPECT_EQ(editor->extraText(), "order by name");
  ASSERT_TRUE(editor->insertSqlWord(1));
  EXPECT_EQ(extra->gettext(), editor->extraText()) << "the entry follows the class";
}

}  // namespace

namespace {

// Find and replace's hit shows in the open editor: its column's row and
// the grid column of its part (the column, the alias, the description)
// current, the keys leaving the extra text's entry for the cell's
// control. A hit in the closed class opens the editor there.
TEST_F(QueryClassEditor, AFindHitIsSelectedInTheOpenEditor) {
  using E = tqfQueryMod;
  for (const char* column : {"id", "city"}) {
    ASSERT_EQ(editor->storeText(9, E::kColSchema, s("sContact")), 0);
    ASSERT_EQ(editor->storeText(editor->columncount(), E::kColColumn, s(column)), 0) << column;
  }
  short err = 0;
  queryfmt fmt(ref(), &err);
  ASSERT_EQ(err, 0);
  fmt.setColumnNumber(2);
  FARfoundItem hit;
  hit.setSearchClass(ref());
  hit.done |= FARfoundItem::kDoneClassProps;
  hit.element = 2;
  hit.elementident = fmt.getIdent();
  tqfColumnGrid* grid = editor->grid();
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(editor->extraField(), nullptr);
  const struct {
    int32_t part;
    short col;
  } parts[] = {{4, E::kColDesc}, {2, E::kColColumn}, {3, E::kColAlias}, {1, E::kColSchema}};
  for (const auto& p : parts) {
    SCOPED_TRACE(p.part);
    editor->setcell(1, E::kColSchema);
    tqfld::setCurField(editor->extraField());
    hit.position = p.part;
    ASSERT_EQ(doQuerymod(ref(), &hit), 0);
    EXPECT_EQ(E::find(ref()), editor) << "the open editor";
    EXPECT_EQ(editor->row(), 2);
    EXPECT_EQ(editor->col(), p.col);
    ASSERT_NE(grid->control(), nullptr);
    EXPECT_EQ(tqfld::smCurField, grid->control()) << "the cell's control takes the keys";
  }
  // From find and replace, with the editor closed.
  delete editor;
  editor = nullptr;
  hit.position = 3;
  hit.openForEdit();
  editor = E::find(ref());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->row(), 2);
  EXPECT_EQ(editor->col(), E::kColAlias);
}

}  // namespace

namespace {

// Which of two windows lies in front (the first found stepping from the
// top down); null when neither is open.
const tqwnd* frontof(const tqwnd* a, const tqwnd* b) {
  tqwnd* w = nullptr;
  while (tqwnd::nextWindow(w))
    if (w == a || w == b) return w;
  return nullptr;
}

// The editor's columns come from the catalog's schemas: opening it shows
// the catalog on its schemas tab, just behind the editor; bringing the
// open editor forward shows the catalog again (opened anew when it was
// closed, turned back to the schemas when it shows another tab).
TEST_F(QueryClassEditor, TheCatalogShowsItsSchemasBesideTheEditor) {
  tqfCatalog* catalog = tqfCatalog::find();
  ASSERT_NE(catalog, nullptr) << "opened with the editor";
  EXPECT_EQ(catalog->tab(), tqfCatalog::kTabSchemas);
  EXPECT_EQ(frontof(editor->getwnd(), catalog->getwnd()), editor->getwnd());
  catalog->setGroupTab(tqfCatalog::kTabFunctions);
  ASSERT_EQ(doQuerymod(ref()), 0);
  EXPECT_EQ(tqfCatalog::find(), catalog) << "the open catalog";
  EXPECT_EQ(catalog->tab(), tqfCatalog::kTabSchemas);
  EXPECT_EQ(frontof(editor->getwnd(), catalog->getwnd()), editor->getwnd());
  delete catalog;
  ASSERT_EQ(tqfCatalog::find(), nullptr);
  ASSERT_EQ(doQuerymod(ref()), 0);
  catalog = tqfCatalog::find();
  ASSERT_NE(catalog, nullptr) << "opened again for the editor";
  EXPECT_EQ(catalog->tab(), tqfCatalog::kTabSchemas);
  EXPECT_EQ(frontof(editor->getwnd(), catalog->getwnd()), editor->getwnd());
}

}  // namespace
