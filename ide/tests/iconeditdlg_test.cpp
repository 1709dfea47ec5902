// The icon editor's dialogs: new and renamed pages with their sizes, icon
// ids set and found with the ids that are refused, and the page resize
// with its presets, its custom size kept in proportion and its questions
// (the resize dialog's picture, looked at, is golden).

#include <gtest/gtest.h>

#include "core/util/keys.h"
#include "ide/expfields.h"
#include "ide/iconeditdlg.h"
#include "ide/tests/iconeditfx.h"
#include "platform/tests/golden.h"

namespace {

using iconedittest::editorfx;

class IconDialogs : public editorfx {
 protected:
  void TearDown() override {
    for (int32_t kind : {tqfPageName::kKindIcons, tqfPageName::kKindFree, tqfSetIconID::kKind, tqfResizePage::kKind})
      while (tqwnd* w = tqwnd::findWindowOfgnum(kind)) delete w->wfld;
    editorfx::TearDown();
  }
};

TEST_F(IconDialogs, TheEditorsDialogsCloseWithIt) {
  new tqfSetIconID(editor, 0, true);
  new tqfResizePage(editor, 10, 10);
  ASSERT_NE(tqwnd::findWindowOfgnum(tqfSetIconID::kKind), nullptr);
  delete editor;
  editor = nullptr;
  EXPECT_EQ(tqwnd::findWindowOfgnum(tqfSetIconID::kKind), nullptr);
  EXPECT_EQ(tqwnd::findWindowOfgnum(tqfResizePage::kKind), nullptr);
}

TEST_F(IconDialogs, PagesAreMadeAndRenamed) {
  // A free-size page asked 5000 wide is made 1024; a size that is no
  // number becomes 128.
  auto* free = new tqfPageName(editor, true, kViewFree);
  EXPECT_EQ(free->name()->gettext(), "New page");
  EXPECT_EQ(free->width()->gettext(), "128");
  free->name()->show("Logo");
  free->width()->show("5000");
  free->height()->show("x");
  EXPECT_TRUE(free->accept());
  EXPECT_EQ(editor->pagebounds().right, kLargestFreePage - 1);
  EXPECT_EQ(editor->pagebounds().bottom, tqfPageName::kDefaultSize - 1);
  ASSERT_EQ(editor->pagelist()->lines().size(), 2u);
  EXPECT_EQ(editor->pagelist()->lines()[1].first, "Logo");
  // Renaming shows the selected page's name.
  auto* rename = new tqfPageName(editor, false, kViewSmall);
  EXPECT_EQ(rename->name()->gettext(), "Logo");
  rename->name()->show("Picture");
  EXPECT_TRUE(rename->accept());
  EXPECT_EQ(editor->pagelist()->lines()[1].first, "Picture");
  EXPECT_EQ(editor->pagelist()->lines()[1].second, 2);
}

// Return in a dialog's entry presses OK, Escape presses Cancel.
TEST_F(IconDialogs, ReturnAcceptsADialogAndEscapeCancelsIt) {
  const auto pressed = [&](vchar vk) {
    auto* dialog = new tqfPageName(editor, true, kViewSmall);
    settle();
    qkey k = makekey(vk, 0, 0, 0);
    dialog->name()->key(dialog->name()->hwnd(), kWMkeyDown, &k, 1);
    settle();
    return tqwnd::findWindowOfgnum(tqfPageName::kKindIcons) == nullptr;
  };
  EXPECT_TRUE(pressed(vkReturn)) << "Return closed the dialog";
  EXPECT_EQ(editor->pagelist()->lines().size(), 2u) << "and made the page";
  // The closed dialog, not yet deleted, no longer holds the default button:
  // the next dialog's OK is its default.
  auto* next = new tqfSetIconID(editor, 0, true);
  EXPECT_NE(tqfld::smDefaultButton, nullptr);
  EXPECT_EQ(tqfld::smDefaultButton, next->getButton(1));
  delete next;
  EXPECT_TRUE(pressed(vkEscape)) << "Escape closed the dialog";
  EXPECT_EQ(editor->pagelist()->lines().size(), 2u) << "and made none";
}

TEST_F(IconDialogs, IconIdsAreSetFoundAndRefused) {
  auto* set = new tqfSetIconID(editor, 0, true);
  set->id()->show("1200");
  EXPECT_TRUE(set->accept());
  EXPECT_EQ(editor->entry(0).id, 1200);
  // The id shown at opening: closed without change.
  auto* same = new tqfSetIconID(editor, 1200, true);
  EXPECT_TRUE(same->accept());
  EXPECT_EQ(editor->entry(0).id, 1200);
  // An id in use is refused when setting, found when finding.
  editor->pagepane()->choose(2, 1);
  editor->updateEditArea();
  auto* used = new tqfSetIconID(editor, 0, true);
  used->id()->show("1200");
  EXPECT_FALSE(used->accept());
  EXPECT_EQ(used->refused(), 14567);
  EXPECT_EQ(answers.shown.back(), 14567);
  auto* find = new tqfSetIconID(editor, 0, false);
  find->id()->show("1200");
  EXPECT_TRUE(find->accept());
  EXPECT_EQ(editor->pagepane()->getCurrentIndex(), 0);
  find->id()->show("4321");
  EXPECT_FALSE(find->accept());
  EXPECT_EQ(find->refused(), 14568);
  // A cursor takes no id below 100.
  editor->createNewPage("Cursors", kViewCursor, 0, 0);
  auto* cursor = new tqfSetIconID(editor, 0, true);
  cursor->id()->show("99");
  EXPECT_FALSE(cursor->accept());
  EXPECT_EQ(cursor->refused(), 14564);
  cursor->id()->show("100");
  EXPECT_TRUE(cursor->accept());
}

TEST_F(IconDialogs, TheResizeDialogKeepsProportionsAndAsksBeforeLosing) {
  editor->createNewPage("Free", kViewFree, 200, 100);
  auto* d = new tqfResizePage(editor, 200, 100);
  // It opens at 320 x 200 whatever the page's size, the sizes read-only.
  EXPECT_EQ(d->newwidth(), 320);
  EXPECT_EQ(d->newheight(), 200);
  settle();
  EXPECT_TRUE(golden::matches(d->getwnd()->window()->backbuffer(), "icon_resize_dialog", golden::tolerance{8, 40}));
  // Enlarging never asks whether to lose what lies outside.
  answers.asked.clear();
  d->choose(tqfResizePage::kFirstPreset + 1);
  EXPECT_TRUE(d->accept());
  EXPECT_EQ(answers.asked, (std::vector<int32_t>{14396}));
  EXPECT_EQ(editor->pagebounds().right, 639);
  // A custom size in proportion; shrinking asks, and no keeps it open.
  auto* c = new tqfResizePage(editor, 640, 480);
  c->choose(tqfResizePage::kCustom);
  c->setscale(false);
  c->entered(tqfResizePage::kWidthField, "320");
  EXPECT_EQ(c->newheight(), 240);
  c->entered(tqfResizePage::kHeightField, "abc");  // refused: the last valid stays
  EXPECT_EQ(c->newheight(), 240);
  answers.asked.clear();
  answers.refuse = 14395;
  EXPECT_FALSE(c->accept());
  EXPECT_EQ(answers.asked, (std::vector<int32_t>{14395}));
  EXPECT_EQ(editor->pagebounds().right, 639);
  // Declining the resize itself closes without change.
  answers.refuse = 14396;
  EXPECT_TRUE(c->accept());
  EXPECT_EQ(editor->pagebounds().right, 639);
  answers.refuse = 0;
  EXPECT_TRUE(c->accept());
  EXPECT_EQ(editor->pagebounds().right, 319);
  EXPECT_EQ(editor->pagebounds().bottom, 239);
}

}  // namespace
