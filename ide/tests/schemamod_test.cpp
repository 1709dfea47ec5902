// The schema class editor: columns added on the empty row, renamed,
// retyped, sized and flagged in their cells with the checks of each, the
// server table name, deleting, and the window's typing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/util/keys.h"
#include "ide/schemamod.h"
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
  typed(editor, "id");
  EXPECT_TRUE(press(editor, vkReturn));
  typed(editor, "city");
  EXPECT_TRUE(press(editor, vkReturn));
  ASSERT_EQ(editor->columncount(), 2);
  EXPECT_EQ(editor->celltext(2, tqfSchemaMod::kColName), "city");
  // A click on the first row's name, then delete.
  const qrect cell = editor->cellrect(1, tqfSchemaMod::kColName);
  qpoint at{cell.top + 3, cell.left + 5};
  editor->mouse(editor->hwnd(), kWMlButtonDown, nullptr, &at, 1);
  EXPECT_EQ(editor->row(), 1);
  EXPECT_TRUE(press(editor, vkDelete));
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
  ASSERT_EQ(tqfSchemaMod::open(fmtref{host.get(), other}), 0);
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
