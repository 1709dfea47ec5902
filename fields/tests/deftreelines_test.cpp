// The default tree lines editor: an empty value opens with one line ready
// to be named; the buttons add lines, children and delete; the context
// menu sets a node's flags and ident; OK gives the tree back in the flat
// default-lines form, Cancel nothing; clear only when the question is
// answered yes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "fields/choosers.h"
#include "fields/tests/textfieldfx.h"
#include "fields/tqfdeftreelines.h"
#include "fields/tqfedit.h"
#include "fields/tqfeditlistcol.h"
#include "platform/hwnd.h"
#include "platform/screen.h"
#include "platform/tqwnd.h"
#include "platform/tests/golden.h"
#include "platform/wndevents.h"

namespace {

class DefaultTreeLines : public fieldtest::textfieldfx<360, 260> {
 protected:
  tqfDefaultTreeLines* editor(const qlist& lines = qlist()) {
    FLDcreateStruct c = place(qrect{0, 0, 259, 359}, 0);
    c.border = WNDborderStruct(0);
    auto* e = new tqfDefaultTreeLines(&c);
    e->setTextSpec(GDItextSpecStruct{fieldtest::sansfont(11), 0, 0, 0x000000});
    EXPECT_TRUE(e->setup(&c));
    EXPECT_TRUE(e->build(lines, nullptr));
    e->onSave = [this](qlist& l) {
      saved.clear();
      for (int32_t i = 1; i <= l.linecnt(); i++) {
        std::string row;
        for (short c = 1; c <= l.colcnt() - 5; c++) {
          fldval v;
          l.getcval(i, c, 127, 255, v);
          str255 s;
          v.getchar(s, 0);
          row += std::string(s.view()) + "/";
        }
        saved.push_back(row);
      }
    };
    e->onClose = [this] { closed++; };
    return e;
  }
  void clickbutton(tqfDefaultTreeLines* e, int32_t n) { click(e->button(n), 5, 5); }
  // Text typed into the ident window, and a press and release on a button
  // of it.
  static void typeinto(tqfNodeIdent* w, const char* text) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_TEXTINPUT;
    e.text.windowID = w->getwnd()->window()->id();
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    SDL_PushEvent(&e);
    wndevents::dispatchEvents(0);
  }
  static void press(tqfld* button) {
    ASSERT_NE(button, nullptr);
    qpoint at{5, 5};
    WNDmapWindowPoint(button->hwnd(), kHWNDscreen, &at);
    WNDsetMouseState(at, true, false);
    WNDsendMessage(button->hwnd(), kWMlButtonDown, 0, WNDpackPoint(5, 5));
    WNDsetMouseState(at, false, false);
    WNDsendMessage(button->hwnd(), kWMlButtonUp, 0, WNDpackPoint(5, 5));
  }
  std::vector<std::string> saved;
  int closed = 0;
};

TEST_F(DefaultTreeLines, ButtonsBuildTheTreeAndOkGivesItBack) {
  tqfDefaultTreeLines* e = editor();
  tqfDefTreeList* t = e->tree();
  ASSERT_EQ(t->lineCnt(), 1) << "an empty value starts with one line";
  EXPECT_EQ(t->curLine(), 1);
  EXPECT_EQ(t->getLine(1), "New line");
  // A child of the current line: the editor opens on it; its name typed.
  clickbutton(e, tqfDefaultTreeLines::kNewChild);
  ASSERT_NE(t->editor(), nullptr);
  focus(t->editor());
  type("Leaf");
  key(vkReturn);
  EXPECT_EQ(t->getLine(2), "Leaf");
  EXPECT_EQ(t->getCurrentNode()->level, 2);
  // A line at the current level, then delete it again.
  clickbutton(e, tqfDefaultTreeLines::kNewAtLevel);
  if (t->editor()) t->editor()->returnToParentField(false);
  EXPECT_EQ(t->lineCnt(), 3);
  clickbutton(e, tqfDefaultTreeLines::kDelete);
  EXPECT_EQ(t->lineCnt(), 2);
  EXPECT_EQ(t->curLine(), 2);
  // The menu: expandable toggled, the ident set in place.
  ASSERT_TRUE(t->openMenu(1));
  std::vector<tqfDefTreeList::menuitem> items = t->menuItems();
  ASSERT_EQ(items.size(), 8u);
  EXPECT_FALSE(items[0].checked);
  t->menuCommand(tqfDefTreeList::kItemExpandable);
  EXPECT_TRUE(t->nodeAt(1)->expandable());
  // The ident window shows the ident: a whole number typed over it and OK
  // becomes the ident; a text that is none, or Cancel, leaves it; the
  // window closes every time.
  struct identcase {
    const char* typed;
    int32_t button;
    int32_t ident;
  };
  for (const identcase& c : {identcase{"42", tqfNodeIdent::kOkButton, 42}, identcase{"12a", tqfNodeIdent::kOkButton, 42},
                             identcase{"7", tqfNodeIdent::kCancelButton, 42}}) {
    SCOPED_TRACE(c.typed);
    const int32_t was = t->nodeAt(1)->ident;
    ASSERT_TRUE(t->openMenu(1));
    t->menuCommand(tqfDefTreeList::kItemIdent);
    tqfNodeIdent* w = tqfNodeIdent::find();
    ASSERT_NE(w, nullptr);
    auto* edit = dynamic_cast<tqfEdit*>(w->field(tqfNodeIdent::kIdentField));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->gettext(), std::to_string(was));
    if (was == 0) {
      // The ident shown selected above Cancel and OK.
      wndevents::updateWindows();
      EXPECT_TRUE(golden::matches(w->getwnd()->window()->backbuffer(), "tree_ident_window", golden::tolerance{8, 60}));
    }
    focus(edit);
    typeinto(w, c.typed);
    EXPECT_EQ(edit->gettext(), c.typed) << "the text typed replaces the ident shown";
    press(w->field(c.button));
    tqwnd::checkwclosed();
    EXPECT_EQ(tqfNodeIdent::find(), nullptr) << "the window closed";
    EXPECT_EQ(t->nodeAt(1)->ident, c.ident);
  }
  // Clear without a yes leaves the tree.
  clickbutton(e, tqfDefaultTreeLines::kClear);
  EXPECT_EQ(t->lineCnt(), 2);
  clickbutton(e, tqfDefaultTreeLines::kOk);
  EXPECT_EQ(saved, (std::vector<std::string>{"New line//", "New line/Leaf/"}));
  EXPECT_EQ(closed, 1);
}

// An icon chooser and a colour pop-up that only tell which field asked,
// and on which colour.
struct chooser {
  static tqfld* open(tqfld* notify, tqappfile*) {
    asked = notify;
    return notify;
  }
  static tqfld* opencolour(tqfld* notify, tqappfile*, int32_t colour, const qpoint&) {
    asked = notify;
    on = colour;
    return notify;
  }
  static inline tqfld* asked = nullptr;
  static inline int32_t on = 0;
};

// The menu's icon item opens the icon chooser for the tree; its answer is
// the menu node's icon, an answer of 0 takes the icon away; the colour
// item opens the colour pop-up on the node's colour; without a chooser
// nothing is asked and the node keeps its icon.
TEST_F(DefaultTreeLines, TheIconAndColourItemsOpenTheChoosersWhoseAnswersTheNodeTakes) {
  tqfDefaultTreeLines* e = editor();
  tqfDefTreeList* t = e->tree();
  if (t->editor()) t->editor()->returnToParentField(false);
  const iconchooser::openfn before = iconchooser::gOpen;
  iconchooser::set(&chooser::open);
  const struct {
    int32_t answer, icon;
  } answers[] = {{1600, 1600}, {0, 0}};
  for (const auto& a : answers) {
    chooser::asked = nullptr;
    ASSERT_TRUE(t->openMenu(1));
    t->menuCommand(tqfDefTreeList::kItemIcon);
    EXPECT_EQ(chooser::asked, t) << "the chooser answers the tree";
    t->WndProc(iconchooser::kMsgChosen, iconchooser::kCodeChosen, a.answer);
    EXPECT_EQ(t->nodeAt(1)->iconId, a.icon) << a.answer;
  }
  // The colour item: the pop-up opens on the node's colour, its answer is
  // the node's text colour.
  const colourchooser::openfn colours = colourchooser::gOpen;
  colourchooser::set(&chooser::opencolour);
  chooser::asked = nullptr;
  ASSERT_TRUE(t->openMenu(1));
  t->menuCommand(tqfDefTreeList::kItemColour);
  EXPECT_EQ(chooser::asked, t);
  EXPECT_EQ(static_cast<uint32_t>(chooser::on), nodeItem::kDefaultColour);
  t->WndProc(colourchooser::kMsgChosen, colourchooser::kCodeChosen, 0xFF);
  EXPECT_EQ(t->nodeAt(1)->textColour, 0xFFu);
  colourchooser::set(colours);
  t->nodeAt(1)->setIcon(1601);
  iconchooser::set(nullptr);
  ASSERT_TRUE(t->openMenu(1));
  t->menuCommand(tqfDefTreeList::kItemIcon);
  t->WndProc(iconchooser::kMsgChosen, iconchooser::kCodeChosen, 1600);
  EXPECT_EQ(t->nodeAt(1)->iconId, 1601) << "no chooser: the menu's node is let go";
  iconchooser::set(before);
}

TEST_F(DefaultTreeLines, CancelKeepsNothingAndClearAsksFirst) {
  tqfDefaultTreeLines* e = editor();
  int asked = 0;
  e->confirm = [&](const std::string&) {
    asked++;
    return true;
  };
  clickbutton(e, tqfDefaultTreeLines::kClear);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(e->tree()->lineCnt(), 0);
  clickbutton(e, tqfDefaultTreeLines::kCancel);
  EXPECT_TRUE(saved.empty());
  EXPECT_EQ(closed, 1);
}

TEST_F(DefaultTreeLines, TheEditorIsDrawnWithItsTreeAndButtons) {
  tqfDefaultTreeLines* e = editor();
  e->setBackgroundFill(0, 0, 0xECECEC);
  clickbutton(e, tqfDefaultTreeLines::kNewChild);
  if (e->tree()->editor()) e->tree()->editor()->returnToParentField(true);
  clickbutton(e, tqfDefaultTreeLines::kNewAtLevel);
  if (e->tree()->editor()) e->tree()->editor()->returnToParentField(true);
  e->inval(nullptr);
  wndevents::updateWindows();
  EXPECT_EQ(e->tree()->lineCnt(), 3);
  EXPECT_TRUE(golden::matches(os->backbuffer(), "default_tree_lines", golden::tolerance{8, 60}));
}

// The ident window opens with its top left at the point given, pulled
// back onto the screen at the right and the bottom.
TEST_F(DefaultTreeLines, TheIdentWindowStaysOnTheScreen) {
  tqfDefaultTreeLines* e = editor();
  tqfDefTreeList* t = e->tree();
  qrect screen;
  GDIgetScreenRect(kScreenLessTop | kScreenLessBottom | kScreenLessLeft | kScreenLessRight, &screen);
  const auto placed = [&](qpoint at) {
    auto* w = new tqfNodeIdent(t, t->nodeAt(1), at);
    const qrect r = w->getwnd()->window()->bounds();
    w->getwnd()->wclose(1, 0);
    EXPECT_EQ(tqfNodeIdent::find(), nullptr);
    return r;
  };
  const qrect inside = placed(qpoint{screen.top + 50, screen.left + 60});
  EXPECT_EQ(inside.top, screen.top + 50);
  EXPECT_EQ(inside.left, screen.left + 60);
  const qrect corner = placed(qpoint{screen.bottom - 5, screen.right - 5});
  EXPECT_EQ(corner.right, screen.right);
  EXPECT_EQ(corner.bottom, screen.bottom);
  EXPECT_EQ(corner.right - corner.left, inside.right - inside.left) << "moved, not cut";
}

}  // namespace
