// The search class editor: lines made on the empty row by a field name,
// their comparison turned and their value stored, deleted, at most 50
// lines, and the class stored as the search the data commands use.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fields/editcmds.h"
#include "fields/tqfld.h"
#include "ide/farfound.h"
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

// The Edit menu on the current line: copy and paste put a line's field
// and value into another line, clear empties it, and undo puts back the
// class as it was before the last cut, paste or clear (then undoes the
// undo); a change in the grid leaves nothing to undo. Without a current
// line only undo may run.
TEST_F(SearchClassEditor, TheEditMenuCutsCopiesPastesAndUndoes) {
  using E = tqfMsrchmod;
  ASSERT_EQ(editor->storeText(1, E::kColField, s("name")), 0);
  ASSERT_EQ(editor->storeText(1, E::kColValue, s("'ada'")), 0);
  ASSERT_EQ(editor->storeText(2, E::kColField, s("name")), 0);
  const auto state = [&] {
    FLDeditFlags flags;
    editor->WndProc(kMsgEditState, kEditStateOfEditMenu, reinterpret_cast<intptr_t>(&flags));
    return flags;
  };
  const auto command = [&](intptr_t c) { return editor->WndProc(tqfld::kMsgEditCommand, 2, c); };
  enum : intptr_t { kUndo = 1, kCut, kPaste, kCopy, kClear };
  editor->setcell(3, E::kColField);
  EXPECT_FALSE(state().on[FLDeditFlags::kCopy]) << "the empty row is no line";
  editor->setcell(1, E::kColField);
  FLDeditFlags now = state();
  EXPECT_TRUE(now.on[FLDeditFlags::kCopy] && now.on[FLDeditFlags::kCut] && now.on[FLDeditFlags::kClear]);
  EXPECT_FALSE(now.on[FLDeditFlags::kUndo]);
  ASSERT_EQ(command(kCopy), 1);
  editor->setcell(2, E::kColField);
  EXPECT_TRUE(state().on[FLDeditFlags::kPaste]);
  ASSERT_EQ(command(kPaste), 1);
  EXPECT_EQ(editor->celltext(2, E::kColValue), "'ada'");
  EXPECT_TRUE(state().on[FLDeditFlags::kUndo]);
  ASSERT_EQ(command(kUndo), 1);
  EXPECT_EQ(editor->celltext(2, E::kColValue), "") << "the paste undone";
  ASSERT_EQ(command(kUndo), 1);
  EXPECT_EQ(editor->celltext(2, E::kColValue), "'ada'") << "and the undo undone";
  editor->setcell(1, E::kColField);
  ASSERT_EQ(command(kClear), 1);
  EXPECT_EQ(editor->celltext(1, E::kColField), "");
  ASSERT_EQ(command(kUndo), 1);
  EXPECT_EQ(editor->celltext(1, E::kColField), "name");
  // A change in the grid: nothing left to undo.
  ASSERT_EQ(command(kCut), 1);
  ASSERT_EQ(editor->storeText(2, E::kColValue, s("'bob'")), 0);
  EXPECT_FALSE(state().on[FLDeditFlags::kUndo]);
  EXPECT_EQ(command(kUndo), 0);
  EXPECT_EQ(editor->celltext(1, E::kColField), "") << "the cut stays";
}

}  // namespace

namespace {

// Find and replace's hit names a line by its number: the open editor
// makes its field name or its value current; a line past the class's
// changes nothing, and a hit in the closed class opens the editor there.
TEST_F(SearchClassEditor, AFindHitIsSelectedInTheOpenEditor) {
  using E = tqfMsrchmod;
  for (short n = 1; n <= 3; ++n) ASSERT_EQ(editor->storeText(n, E::kColField, s("name")), 0) << n;
  FARfoundItem hit;
  hit.setSearchClass(ref());
  hit.done |= FARfoundItem::kDoneClassProps;
  hit.element = 2;
  hit.position = 2;
  ASSERT_EQ(doSrchmod(ref(), &hit), 0);
  EXPECT_EQ(E::find(ref()), editor);
  EXPECT_EQ(editor->row(), 2);
  EXPECT_EQ(editor->col(), E::kColValue);
  FARfoundItem past = hit;
  past.element = 4;
  past.position = 1;
  ASSERT_EQ(doSrchmod(ref(), &past), 0);
  EXPECT_EQ(editor->row(), 2);
  EXPECT_EQ(editor->col(), E::kColValue);
  delete editor;
  editor = nullptr;
  hit.element = 3;
  hit.position = 1;
  hit.openForEdit();
  editor = E::find(ref());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->row(), 3);
  EXPECT_EQ(editor->col(), E::kColField);
}

}  // namespace
