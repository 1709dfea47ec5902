// The query class editor: columns drawn from a schema class's columns on
// the empty row, their column, alias and description stored with the
// checks of each, the extra query text, and deleting.

#include <gtest/gtest.h>

#include <string>

#include "ide/querymod.h"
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
