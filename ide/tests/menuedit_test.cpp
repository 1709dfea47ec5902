// The menu class editor: lines added, retexted, moved and deleted in the
// class, the menu installed for a trial and removed, and the window's
// clicks and typing.

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "app/tests/rootfixture.h"
#include "core/iface/appsvc.h"
#include "core/util/keys.h"
#include "ide/menuedit.h"
#include "ide/tqcfmtref.h"
#include "library/inherit.h"
#include "menus/menuinst.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"

namespace {

class designsvc : public appservice {
 public:
  bool isdevelopment() override { return true; }
};

class MenuClassEditor : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    before = setappservice(&svc);
    host->setcuruser(0);
    WND_init();
    cls = newclass("mFile", kFmtMenu);
    ASSERT_EQ(tqcFmtref(kEditMenu, ref()).run(), 0);
    editor = tqfMenuEdit::find(ref());
    ASSERT_NE(editor, nullptr);
  }
  void TearDown() override {
    delete tqfMenuEdit::find(ref());
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    setappservice(before);
    rootfx::TearDown();
  }
  fmtref ref() const { return fmtref{host.get(), cls}; }
  static str255 s(const char* t) { return str255(t, kCsetNative); }
  designsvc svc;
  appservice* before = nullptr;
  int32_t cls = 0;
  tqfMenuEdit* editor = nullptr;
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
  const auto typed = [&](const std::string& text) {
    for (char c : text) {
      qkey k = makekey(static_cast<uchar>(c), 0, 0, 0);
      editor->key(editor->hwnd(), kWMkeyDown, &k, 1);
    }
  };
  const auto press = [&](vchar vk) {
    qkey k = makekey(vk, 0, 0, 0);
    EXPECT_TRUE(editor->key(editor->hwnd(), kWMkeyDown, &k, 1));
  };
  // Typing on the empty line adds a line; Return stores it.
  typed("Print");
  press(vkReturn);
  typed("Close");
  press(vkReturn);
  ASSERT_EQ(editor->linecount(), 2);
  EXPECT_EQ(editor->linetext(2), "Close");
  // A click on the first line, typing replaces its text.
  const qrect first = tqfMenuEdit::linerect(1);
  qpoint at{first.top + 3, first.left + 10};
  editor->mouse(editor->hwnd(), kWMlButtonDown, nullptr, &at, 1);
  EXPECT_EQ(editor->current(), 1);
  typed("Print...");
  press(vkReturn);
  EXPECT_EQ(editor->linetext(1), "Print...");
  press(vkDown);
  press(vkDelete);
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
