// The menu class editor: lines added, retexted, moved and deleted in the
// class, the menu installed for a trial and removed, and the window's
// clicks and typing.

#include <gtest/gtest.h>

#include <string>

#include "core/util/keys.h"
#include "ide/menuedit.h"
#include "ide/tests/editorfx.h"
#include "library/inherit.h"
#include "menus/menuinst.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/wndevents.h"

namespace {

class MenuClassEditor : public editortest::editorfx<tqfMenuEdit> {
 protected:
  void SetUp() override {
    editorfx::SetUp();
    openeditor("mFile", kFmtMenu, kEditMenu);
  }
};

TEST_F(MenuClassEditor, LinesAreAddedRetextedMovedAndDeleted) {
  EXPECT_EQ(editor->getwnd()->gnum, kEditMenu);
  ASSERT_EQ(editor->insertLine(s("New")), 1);
  ASSERT_EQ(editor->insertLine(s("Open")), 2);
  ASSERT_EQ(editor->insertLine(s("Save")), 3);
  EXPECT_EQ(editor->linecount(), 3);
  EXPECT_EQ(editor->linetext(2), "Open");
  EXPECT_TRUE(editor->lineenabled(2));
  ASSERT_TRUE(editor->setLineText(2, s("Open...")));
  EXPECT_EQ(editor->linetext(2), "Open...");
  ASSERT_TRUE(editor->moveLine(3, 1));
  EXPECT_EQ(editor->linetext(1), "Save");
  EXPECT_EQ(editor->linetext(2), "New");
  ASSERT_TRUE(editor->deleteLine(2));
  EXPECT_EQ(editor->linecount(), 2);
  EXPECT_EQ(editor->linetext(2), "Open...");
  EXPECT_FALSE(editor->deleteLine(9));
  // Saved, the class holds them.
  ASSERT_EQ(editor->dosave(1), 0);
  host->release(cls);
  EXPECT_EQ(editor->linecount(), 2);
  EXPECT_EQ(editor->linetext(1), "Save");
}

TEST_F(MenuClassEditor, TheMenuIsInstalledForATrialAndRemoved) {
  ASSERT_EQ(editor->insertLine(s("Quit")), 1);
  ASSERT_TRUE(editor->localCommand(tqfMenuEdit::kCmdInstall));
  EXPECT_NE(menuinst::find(ref(), 0), nullptr);
  ASSERT_TRUE(editor->localCommand(tqfMenuEdit::kCmdRemove));
  EXPECT_EQ(menuinst::find(ref(), 0), nullptr);
}

TEST_F(MenuClassEditor, ClicksAndTypingMakeTheLines) {
  // Typing on the empty line adds a line; Return stores it.
  typed(editor, "Print");
  EXPECT_TRUE(press(editor, vkReturn));
  typed(editor, "Close");
  EXPECT_TRUE(press(editor, vkReturn));
  ASSERT_EQ(editor->linecount(), 2);
  EXPECT_EQ(editor->linetext(2), "Close");
  // A click on the first line, typing replaces its text.
  const qrect first = tqfMenuEdit::linerect(1);
  qpoint at{first.top + 3, first.left + 10};
  editor->mouse(editor->hwnd(), kWMlButtonDown, nullptr, &at, 1);
  EXPECT_EQ(editor->current(), 1);
  typed(editor, "Print...");
  EXPECT_TRUE(press(editor, vkReturn));
  EXPECT_EQ(editor->linetext(1), "Print...");
  EXPECT_TRUE(press(editor, vkDown));
  EXPECT_TRUE(press(editor, vkDelete));
  EXPECT_EQ(editor->linecount(), 1);
}

// The menu drawn: its title, its lines with the current one, and the
// empty line that takes a new one.
TEST_F(MenuClassEditor, TheMenuIsDrawn) {
  ASSERT_EQ(editor->insertLine(s("New")), 1);
  ASSERT_EQ(editor->insertLine(s("Open...")), 2);
  ASSERT_EQ(editor->insertLine(s("Quit")), 3);
  editor->setcurrent(2);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(editor->getwnd()->window()->backbuffer(), "menu_class_editor", golden::tolerance{8, 80}));
}

}  // namespace

namespace {

// The context menu's lines follow the editor: install turns to remove
// while the menu is installed, the line's methods want a current line
// with a text, delete a current line, quick typing shows its state, and a
// read-only class offers neither insert nor delete.
TEST_F(MenuClassEditor, TheContextMenuFollowsTheEditor) {
  using E = tqfMenuEdit;
  const auto line = [&](int32_t command) -> const E::contextline* {
    static std::vector<E::contextline> lines;
    lines = editor->contextmenu();
    for (const E::contextline& l : lines)
      if (l.command == command) return &l;
    return nullptr;
  };
  ASSERT_NE(line(E::kCmdInstall), nullptr);
  EXPECT_EQ(line(E::kCmdRemove), nullptr);
  EXPECT_FALSE(line(E::kCmdDelete)->enabled) << "no line yet";
  EXPECT_FALSE(line(E::kCmdLineMethods)->enabled);
  EXPECT_EQ(line(E::kCmdEvents), nullptr) << "not an edition class";
  ASSERT_EQ(editor->insertLine(s("Quit")), 1);
  editor->setcurrent(1);
  EXPECT_TRUE(line(E::kCmdDelete)->enabled);
  EXPECT_TRUE(line(E::kCmdLineMethods)->enabled);
  EXPECT_FALSE(line(E::kCmdOpenOwner)->enabled) << "an own line";
  EXPECT_TRUE(line(E::kCmdQuickTyping)->checked);
  ASSERT_TRUE(editor->localCommand(E::kCmdQuickTyping));
  EXPECT_FALSE(line(E::kCmdQuickTyping)->checked);
  ASSERT_TRUE(editor->localCommand(E::kCmdInstall));
  EXPECT_NE(line(E::kCmdRemove), nullptr) << "installed: remove in its place";
  EXPECT_EQ(line(E::kCmdInstall), nullptr);
  ASSERT_TRUE(editor->localCommand(E::kCmdRemove));
  ASSERT_NE(line(E::kCmdInstall), nullptr);
  editor->setreadonly(true);
  EXPECT_FALSE(line(E::kCmdInsert)->enabled) << "read-only";
  EXPECT_FALSE(line(E::kCmdDelete)->enabled);
}

}  // namespace
