// The search class editor: lines made on the empty row by a field name,
// their comparison turned and their value stored, deleted, at most 50
// lines, and the class stored as the search the data commands use.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ide/srchmod.h"
#include "ide/tests/editorfx.h"
#include "library/filefmt.h"
#include "sql/srchfmt.h"

namespace {

class SearchClassEditor : public editortest::editorfx<tqfMsrchmod> {
 protected:
  void SetUp() override {
    editorfx::SetUp();
    const int32_t file = newclass("contact", kFmtFile);
    short err = 0;
    {
      filefmt fmt(fmtref{host.get(), file}, &err);
      ASSERT_EQ(err, 0);
      fmt.setnum(1);
      fmt.setname(str255("name", kCsetNative));
      finfotype info;
      info.type = kCharacter;
      info.length = 30;
      fmt.setfinfo(info);
      ASSERT_EQ(fmt.save(1), 0);
    }
    host->addlfarr(file);
    openeditor("sFind", kFmtSearch, kEditSearch);
  }
};

TEST_F(SearchClassEditor, LinesAreMadeTurnedAndStored) {
  using E = tqfMsrchmod;
  EXPECT_EQ(editor->getwnd()->gnum, kEditSearch);
  EXPECT_EQ(editor->storeText(1, E::kColField, s("nosuch")), 4062) << "no such field";
  EXPECT_EQ(editor->linecount(), 0);
  ASSERT_EQ(editor->storeText(1, E::kColField, s("name")), 0);
  ASSERT_EQ(editor->linecount(), 1);
  EXPECT_EQ(editor->celltext(1, E::kColField), "name");
  ASSERT_EQ(editor->storeText(1, E::kColValue, s("'ada'")), 0);
  EXPECT_EQ(editor->celltext(1, E::kColValue), "'ada'");
  const std::string equal = editor->celltext(1, E::kColType);
  editor->turnType(1);
  EXPECT_NE(editor->celltext(1, E::kColType), equal);
  delete editor;
  editor = nullptr;
  short err = 0;
  srchfmt stored(ref(), &err);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(stored.getfcnt(1), 1);
  stored.setnum(1);
  qinfotype q;
  stored.getqinfo(q);
  EXPECT_EQ(q.type, 11) << "the second comparison";
}

TEST_F(SearchClassEditor, AtMostFiftyLinesAndDeleting) {
  using E = tqfMsrchmod;
  for (short n = 1; n <= E::kMostLines; ++n) ASSERT_EQ(editor->storeText(n, E::kColField, s("name")), 0) << n;
  EXPECT_EQ(editor->storeText(E::kMostLines + 1, E::kColField, s("name")), E::kErrFull);
  ASSERT_TRUE(editor->deleteLine(3));
  EXPECT_EQ(editor->linecount(), E::kMostLines - 1);
}

}  // namespace
