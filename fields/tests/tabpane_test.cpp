// Tab panes and page panes: the two numberings of panes, hiding and
// disabling with the current tab moving on, tabs chosen by clicks,
// control-tab and notation with the tab-selected event that may refuse,
// the rows of tabs, the fields of each pane shown and hidden, the class
// record written and read back byte for byte (damaged lists cut), and
// the picture of a tab pane.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "fields/flddrag.h"
#include "fields/fldhelps.h"
#include "fields/stdfields.h"
#include "fields/tests/fieldrecordfx.h"
#include "fields/tests/fieldwindowfx.h"
#include "fields/tests/textfieldfx.h"
#include "fields/tqfsmall.h"
#include "fields/tqftabpane.h"
#include "platform/tests/tempdir.h"
#include "platform/tests/golden.h"
#include "platform/wndevents.h"
#include "platform/wndresource.h"

namespace {

class TabPane : public fieldtest::textfieldfx<320, 220> {
 protected:
  tqfTabPane* panes(int16_t count, qrect r = qrect{10, 10, 209, 309}, bool page = false) {
    FLDcreateStruct c = place(r, 0);
    auto* t = new tqfTabPane(&c, page);
    t->setTextSpec(GDItextSpecStruct{fieldtest::sansfont(11), 0, 0, 0x000000});
    t->setBackgroundFill(0, 0, 0xF0F0F0);
    for (int16_t i = 1; i <= count; i++) t->setCaption(t->insertTabPane(0), "Tab " + std::to_string(i));
    EXPECT_TRUE(t->setup(&c));
    return t;
  }
  // A field on pane n of the tab pane, in its window.
  tqfld* onpane(tqfTabPane* t, int16_t n, qrect r) {
    FLDcreateStruct c;
    c.parent = t;
    c.insertafter = t->lastchild();
    c.fieldnumber = 10 + n;
    c.rect = r;
    c.style = kWSvisible;
    c.border = WNDborderStruct(1);
    auto* f = new tqfld(&c);
    f->setBackgroundFill(0, 0, 0xFFFFFF);
    EXPECT_TRUE(f->setup(&c));
    f->state(3) |= tqfld::kState3UserDefined;
    t->movetopane(f, n);
    return f;
  }
};

TEST_F(TabPane, PanesAreNumberedOverAllPanesAndOverTheShownTabs) {
  tqfTabPane* t = panes(4);
  EXPECT_EQ(t->curtab(), 1);
  ASSERT_EQ(t->setPaneHidden(2, true), 1);
  EXPECT_EQ(t->getSimTab(3), 2);
  EXPECT_EQ(t->getRealPaneNum(2), 3);
  EXPECT_EQ(t->getTabFromRealNum(3), 2);
  EXPECT_EQ(t->getSimTab(2), 4) << "a hidden pane counts as one past the shown ones";
  EXPECT_FALSE(t->canSelTab(2));
  // Showing a hidden pane before the current one keeps that pane current.
  t->setTabPane(3, false);  // pane 4
  EXPECT_EQ(t->currentPane(), 4);
  t->setPaneHidden(2, false);
  EXPECT_EQ(t->currentPane(), 4);
  EXPECT_EQ(t->curtab(), 4);
  // Hiding the current last shown tab makes the one before current.
  t->setPaneHidden(4, true);
  EXPECT_EQ(t->currentPane(), 3);
  // Hiding the current first tab: the first selectable pane.
  t->setTabPane(1, false);
  t->setPaneHidden(1, true);
  EXPECT_EQ(t->currentPane(), 2);
  // Disabling the current tab selects the first selectable pane; the only
  // selectable pane cannot be hidden.
  t->setPaneDisabled(2, true);
  EXPECT_EQ(t->currentPane(), 3);
  EXPECT_EQ(t->setPaneHidden(3, true), 0);
  EXPECT_EQ(t->currentPane(), 3);
  EXPECT_EQ(t->setPaneHidden(9, true), 0);
}

TEST_F(TabPane, TabsAreChosenByClicksKeysAndNotationThroughEvent43) {
  tqfTabPane* t = panes(3);
  t->state(3) |= tqfld::kState3UserDefined;
  qrect tab;
  t->getTabRect(2, &tab, nullptr, nullptr, nullptr, nullptr);
  events.codes.clear();
  click(t, (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
  EXPECT_EQ(events.codes, (std::vector<int32_t>{tqfTabPane::kEvTabSelected}));
  EXPECT_EQ(t->curtab(), 2);
  // A refused event keeps the tab.
  events.discard = tqfTabPane::kEvTabSelected;
  t->getTabRect(3, &tab, nullptr, nullptr, nullptr, nullptr);
  click(t, (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
  EXPECT_EQ(t->curtab(), 2);
  events.discard = 0;
  // Control-tab wraps past the last tab, skipping a disabled one.
  focus(t);
  t->setPaneDisabled(1, true);
  key(vkTab, 0, 0, 1);
  EXPECT_EQ(t->curtab(), 3);
  key(vkTab, 0, 0, 1);
  EXPECT_EQ(t->curtab(), 2) << "pane 1 is disabled";
  key(vkTab, 1, 0, 1);
  EXPECT_EQ(t->curtab(), 3);
  // Notation: 864 by pane number; a disabled pane answers 0.
  assigntext(t, 864, "2");
  EXPECT_EQ(getlong(t, 864), 2);
  assigntext(t, 864, "1");
  EXPECT_EQ(getlong(t, 864), 2);
  // The pane current already: no event.
  events.codes.clear();
  assigntext(t, 864, "2");
  EXPECT_TRUE(events.codes.empty());
  assigntext(t, 928, "One\rTwo");
  EXPECT_EQ(gettext(t, 928), "One\rTwo\r\r");
  assigntext(t, 797, "5");
  EXPECT_EQ(t->panecount(), 5);
  assigntext(t, 797, "33");
  EXPECT_EQ(t->panecount(), 5);
  assigntext(t, 797, "2");
  EXPECT_EQ(t->panecount(), 2);
  EXPECT_EQ(getlong(t, 864), 2);
}

TEST_F(TabPane, TabsThatDoNotFitTakeRowsThatAreFilledAcross) {
  tqfTabPane* t = panes(3, qrect{10, 10, 209, 259});
  for (int16_t i = 1; i <= 3; i++) t->getTabPane(i, false)->tabWidth = 100;
  t->recalcTabRows();
  EXPECT_EQ(t->rowcount(), 2);
  EXPECT_EQ(t->getTabPane(1, false)->row, 1);
  EXPECT_EQ(t->getTabPane(2, false)->row, 1);
  EXPECT_EQ(t->getTabPane(3, false)->row, 2);
  qrect client;
  WNDgetClientRect(t->hwnd(), &client);
  const int32_t available = client.right - client.left + 1 - 4;
  EXPECT_EQ(t->getTabPane(1, false)->tabWidth + t->getTabPane(2, false)->tabWidth + 2, available)
      << "a row is stretched to the width";
  // The current tab's row stands next to the panes.
  t->setTabPane(3, true);
  qrect a, c;
  t->getTabRect(1, &a, nullptr, nullptr, nullptr, nullptr);
  t->getTabRect(3, &c, nullptr, nullptr, nullptr, nullptr);
  EXPECT_GT(c.top, a.top);
  // A page pane has no strip: its panes take the whole field.
  tqfTabPane* p = panes(2, qrect{0, 0, 49, 49}, true);
  EXPECT_EQ(p->rowheight(), 0);
  EXPECT_EQ(p->paneRect().top, 0);
}

// A field dragged to move it at run time may land on a tab pane (the tab
// pane takes fields, a plain field does not); dropped there it moves into
// the tab pane and stands on the current pane, shown with it only. Moved
// out again, the tab pane lets it be.
TEST_F(TabPane, AFieldMovedOntoTheTabPaneStandsOnItsCurrentPane) {
  tqfTabPane* t = panes(2, qrect{10, 10, 150, 200});
  FLDcreateStruct c = place(qrect{170, 220, 189, 300}, 0);
  auto* moved = new tqfld(&c);
  ASSERT_TRUE(moved->setup(&c));
  moved->setdragmode(tqfld::kDragMovesField);
  EXPECT_EQ(WNDsendMessage(t->hwnd(), tqfld::kMsgDesign, tqfld::kDesignTakesFields, 0), 1u);
  EXPECT_EQ(WNDsendMessage(moved->hwnd(), tqfld::kMsgDesign, tqfld::kDesignTakesFields, 0), 0u);
  FLDdragDrop drag;
  drag.sourcefield = moved;
  drag.start = qpoint{0, 0};
  drag.current = qpoint{-110, -150};
  const auto dd = [&](tqfld* target, unsigned long code) {
    return target->dragDrop(target->hwnd(), kMsgDragDrop, code, reinterpret_cast<unsigned long>(&drag), 1);
  };
  ASSERT_TRUE(dd(t, kDragCanDrop));
  ASSERT_TRUE(dd(t, kDragMoveFields));
  EXPECT_EQ(moved->parent(), t);
  EXPECT_EQ(t->paneNumber(moved), 1);
  EXPECT_TRUE(moved->isVisible(0));
  t->setTabPane(2, false);
  EXPECT_FALSE(moved->isVisible(0)) << "the first pane's";
  t->setTabPane(1, false);
  // Back out onto the window: no pane holds it any more.
  drag.start = qpoint{0, 0};
  drag.current = qpoint{110, 150};
  ASSERT_TRUE(dd(top, kDragMoveFields));
  EXPECT_EQ(moved->parent(), top);
  EXPECT_EQ(t->paneNumber(moved), 0);
  t->setTabPane(2, false);
  EXPECT_TRUE(moved->isVisible(0));
}

// The least size holds the fields of every pane: a field of another pane
// whose right edge follows the tab pane's keeps it as wide as when that
// pane is shown; a tab pane adds the room of its tabs, a page pane not.
TEST_F(TabPane, TheLeastSizeHoldsTheFieldsOfEveryPane) {
  for (const bool page : {false, true}) {
    SCOPED_TRACE(page ? "page pane" : "tab pane");
    tqfTabPane* t = panes(2, qrect{10, 10, 209, 309}, page);
    tqfld* wide = onpane(t, 2, qrect{60, 20, 79, 269});
    WNDsetFloat(wide->frameHwnd(), 2);
    const auto least = [&] {
      WNDminMaxInfo info;
      WNDsendMessage(t->hwnd(), kWMminMax, 0, reinterpret_cast<unsigned long>(&info));
      return std::pair<int32_t, int32_t>{info.mintrackh, info.mintrackv};
    };
    ASSERT_FALSE(wide->isVisible(0));
    const auto hidden = least();
    t->setTabPane(2, false);
    ASSERT_TRUE(wide->isVisible(0));
    WNDminMaxInfo shown;
    WNDgetMinMaxInfo(t->hwnd(), &shown);
    EXPECT_EQ(hidden.first, shown.mintrackh) << "as wide as with its pane shown";
    EXPECT_GT(hidden.first, 300 - 250) << "the margin right of the field and the field's own least width";
    EXPECT_EQ(least(), hidden);
    EXPECT_EQ(hidden.second, shown.mintrackv + (page ? 0 : 50));
    delete t;
  }
}

TEST_F(TabPane, EachPaneShowsItsOwnFieldsAndTheFieldsOnEveryPane) {
  tqfTabPane* t = panes(3);
  tqfld* a = onpane(t, 1, qrect{60, 20, 79, 119});
  tqfld* b = onpane(t, 2, qrect{60, 20, 79, 119});
  tqfld* all = onpane(t, 3, qrect{100, 20, 119, 119});
  t->setAllPanes(all, true, 3);
  EXPECT_TRUE(a->isVisible(0));
  EXPECT_FALSE(b->isVisible(0));
  EXPECT_TRUE(all->isVisible(0));
  t->setTabPane(2, false);
  EXPECT_FALSE(a->isVisible(0));
  EXPECT_TRUE(b->isVisible(0));
  EXPECT_TRUE(all->isVisible(0));
  EXPECT_EQ(t->paneNumber(all), 3);
  t->setAllPanes(all, false, 3);
  EXPECT_FALSE(all->isVisible(0)) << "taken off, it goes back to its home pane";
}

// 936 and 937 with the field as parameter 1: read with one parameter,
// changed with a second; a field outside the pane answers 0.
TEST_F(TabPane, NotationPutsAFieldOnEveryPaneOrOnAnother) {
  setfielditemview(&fieldtest::fielditem::field);
  tqfTabPane* t = panes(3);
  tqfld* a = onpane(t, 1, qrect{60, 20, 79, 119});
  FLDcreateStruct c = place(qrect{10, 312, 29, 318}, 0);
  auto* outside = new tqfld(&c);
  ASSERT_TRUE(outside->setup(&c));
  const auto call = [t](short attribute, std::vector<fldval> parameters) {
    return fieldtest::callnumber(t, attribute, std::move(parameters));
  };
  const auto itemof = [](tqfld* target) {
    fldval v;
    v.setitemref(new fieldtest::fielditem(target), 1);
    return v;
  };
  const auto n = [](int32_t v) {
    fldval out;
    out.setlong(v);
    return out;
  };
  EXPECT_EQ(call(937, {itemof(a)}), 1);
  EXPECT_EQ(call(936, {itemof(a)}), 0);
  EXPECT_EQ(call(937, {itemof(a), n(2)}), 1);
  EXPECT_EQ(t->paneNumber(a), 2);
  EXPECT_FALSE(a->isVisible(0)) << "moved off the current pane";
  EXPECT_EQ(call(937, {itemof(a), n(4)}), 0) << "no pane 4";
  EXPECT_EQ(t->paneNumber(a), 2);
  EXPECT_EQ(call(936, {itemof(a), n(1)}), 1);
  EXPECT_EQ(call(936, {itemof(a)}), 1);
  EXPECT_TRUE(a->isVisible(0)) << "on every pane, shown on pane 1 too";
  EXPECT_EQ(call(936, {itemof(a), n(0)}), 1);
  EXPECT_FALSE(a->isVisible(0)) << "back on its home pane, 2";
  EXPECT_EQ(call(937, {itemof(a)}), 2);
  for (short attribute : {short{936}, short{937}}) {
    EXPECT_EQ(call(attribute, {itemof(outside)}), 0);
    EXPECT_EQ(call(attribute, {itemof(outside), n(1)}), 0);
    EXPECT_EQ(call(attribute, {n(5)}), 0) << "a number names no field";
    EXPECT_EQ(call(attribute, {}), 0);
  }
  EXPECT_FALSE(t->isAllPanes(outside));
  setfielditemview(nullptr);
}

// 409 and 410 set the panes' scroll-bar bits, which the record keeps.
TEST_F(TabPane, ThePanesScrollBarBitsAreSetByNotation) {
  tqfTabPane* t = panes(2);
  EXPECT_EQ(getlong(t, 409), 0);
  assigntext(t, 409, "1");
  assigntext(t, 410, "1");
  EXPECT_EQ(getlong(t, 409), 1);
  EXPECT_EQ(getlong(t, 410), 1);
  EXPECT_NE(t->tabflags() & tqfTabPane::kPaneHScroll, 0u);
  assigntext(t, 410, "0");
  EXPECT_EQ(getlong(t, 410), 0);
  EXPECT_EQ(t->tabflags() & tqfTabPane::kPaneVScroll, 0u);
  EXPECT_NE(t->tabflags() & tqfTabPane::kPaneHScroll, 0u);
}

TEST_F(TabPane, TheRecordIsWrittenAndReadBackByteForByte) {
  tqfTabPane* t = panes(3);
  t->settabflags(t->tabflags() | tqfTabPane::kIcons | tqfTabPane::kTakesFocus);
  t->setIcon(2, 1750, false);
  assigntext(t, 849, "The first tip");
  auto record = fieldtest::fieldrecord();
  t->udSaveField(record.get());
  FLDcreateStruct c = place(qrect{10, 10, 209, 309}, 0);
  std::unique_ptr<tqfld> made(FLDmakeStandardField(tqfTabPane::kFieldType, record.get(), c, locptype{}));
  auto* again = dynamic_cast<tqfTabPane*>(made.get());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->panecount(), 3);
  EXPECT_EQ(again->getTabPane(2, false)->iconId, 1750);
  EXPECT_EQ(again->getTabPane(1, false)->tooltip, "The first tip");
  EXPECT_EQ(again->getTabPane(3, false)->caption, "Tab 3");
  EXPECT_TRUE(again->tabflags() & tqfTabPane::kKeepCurColour);
  auto twice = fieldtest::fieldrecord();
  ASSERT_TRUE(twice->setrec(record->recbytes(), record->getreclen(), 0));
  again->udSaveField(twice.get());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record->recbytes()), static_cast<size_t>(record->getreclen())),
            std::string(reinterpret_cast<const char*>(twice->recbytes()), static_cast<size_t>(twice->getreclen())));
  // Damaged: a pane list of 40 lines gives the most panes, an all-panes
  // list whose length is no multiple of 4 is not read; an empty list one
  // default pane.
  for (int32_t lines : {40, 0}) {
    qlist list;
    list.clear(listVariable);
    finfotype f;
    f.type = kCharacter;
    f.length = 255;
    list.addcol(1, f, nullptr);
    for (int32_t i = 0; i < lines; i++) list.insline(0, nullptr, 0);
    std::vector<fldval> values(10);
    values[0].setlong(0);
    values[7].setlist(list.getlist(), 1, 0);
    const uchar odd[5] = {0, 0, 0, 1, 7};
    values[9].setbinary(kBinary, odd, 5, 0);
    auto damaged = fieldtest::fieldrecord();
    FLDputrow(damaged.get(), 3, values);
    FLDcreateStruct c2 = place(qrect{10, 10, 209, 309}, 0);
    std::unique_ptr<tqfld> bad(FLDmakeStandardField(tqfTabPane::kFieldType, damaged.get(), c2, locptype{}));
    auto* b = dynamic_cast<tqfTabPane*>(bad.get());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->panecount(), lines == 0 ? 1 : tqfTabPane::kMostPanes);
    if (lines == 0) {
      EXPECT_EQ(b->getTabPane(1, false)->caption, tqfTabPane::defaultCaption(1));
    }
  }
}

TEST_F(TabPane, TabPanesAreDrawnInTheirShapes) {
  fieldtest::squares pictures;
  tqfTabPane* square = panes(3, qrect{10, 10, 99, 309});
  tqfTabPane* round = panes(4, qrect{110, 10, 209, 149});
  round->settabflags(round->tabflags() | tqfTabPane::kShapeRound);
  round->setTabPane(3, false);
  tqfTabPane* bottom = panes(2, qrect{110, 160, 209, 309});
  bottom->settabflags(bottom->tabflags() | tqfTabPane::kShapeTriangle | tqfTabPane::kOneRow | tqfTabPane::kPosBottom);
  onpane(square, 1, qrect{50, 30, 69, 150});
  square->setTabPane(1, false);
  (void)bottom;
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(os->backbuffer(), "tab_panes", golden::tolerance{8, 60}));
}

TEST_F(TabPane, ATabsTipIsItsOwn) {
  tqfTabPane* t = panes(2);
  t->getTabPane(2, false)->tooltip = "The second tab";
  qrect tab;
  t->getTabRect(2, &tab, nullptr, nullptr, nullptr, nullptr);
  FLDtoolTip tip;
  tip.h = (tab.left + tab.right) / 2;
  tip.v = (tab.top + tab.bottom) / 2;
  t->WndProc(t->hwnd(), 1035, 1, reinterpret_cast<unsigned long>(&tip), 0);
  EXPECT_TRUE(tip.filled);
  EXPECT_EQ(std::string(tip.text.view()), "The second tab");
  FLDtoolTip none;
  t->getTabRect(1, &tab, nullptr, nullptr, nullptr, nullptr);
  none.h = (tab.left + tab.right) / 2;
  none.v = (tab.top + tab.bottom) / 2;
  t->WndProc(t->hwnd(), 1035, 1, reinterpret_cast<unsigned long>(&none), 0);
  EXPECT_FALSE(none.filled) << "a tab without a tip shows none";
}

TEST_F(TabPane, ThePanesTravelAsAList) {
  tqfTabPane* t = panes(2);
  fldval got;
  ASSERT_TRUE(get(t, 1112, got));
  ASSERT_EQ(got.gettype(), kList);
  lsttype* l = got.getlist(0, 1, 0);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->linecnt(), 2);
  // Changed and given back: the captions and icons follow the lines.
  fldval caption, icon;
  caption.setchar(str255("First", kCsetPlatform), 0);
  icon.setlong(1750);
  l->putcval(1, 1, caption);
  l->putcval(1, 3, icon);
  tqitemref item(tqitemref::kPlainItem, nullptr, 0);
  locptype loc;
  fldval* parms[1] = {&got};
  valpasstype vp(&item, loc, reinterpret_cast<uchar*>(parms), -1);
  vp.location = &loc;
  fldval result;
  ASSERT_TRUE(t->udAttrib(&item, 1113, tqfld::kOpGet, 0, vp, result));
  EXPECT_EQ(result.getlong(), 1);
  EXPECT_EQ(t->getTabPane(1, false)->caption, "First");
  EXPECT_EQ(t->getTabPane(1, false)->iconId, 1750);
  EXPECT_EQ(t->getTabPane(2, false)->caption, "Tab 2");
}

TEST_F(TabPane, InADesignTabsShowTheirPanesAndTheMenuWorksOnThem) {
  tqfTabPane* t = panes(3);
  tqfld* a = onpane(t, 1, qrect{60, 20, 79, 119});
  tqfld* b = onpane(t, 2, qrect{60, 20, 79, 119});
  t->state(2) |= tqfld::kState2Design;
  qrect tab;
  t->getTabRect(2, &tab, nullptr, nullptr, nullptr, nullptr);
  click(t, (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
  EXPECT_EQ(t->curtab(), 2) << "a designed tab pane shows the pane clicked";
  EXPECT_TRUE(b->isVisible(0));
  EXPECT_TRUE(t->designCommand(tqfTabPane::kCmdSelectPane + 1));
  EXPECT_EQ(t->currentPane(), 1);
  // The selected field put on every pane, then taken off again.
  a->state(2) |= tqfld::kState2Selected;
  EXPECT_TRUE(t->designCommand(tqfTabPane::kCmdAllPanes));
  EXPECT_TRUE(t->isAllPanes(a));
  EXPECT_TRUE(t->designCommand(tqfTabPane::kCmdAllPanes));
  EXPECT_FALSE(t->isAllPanes(a));
  // Deleting the current pane asks first; refused, nothing goes.
  t->confirmDelete = [](int16_t) { return false; };
  EXPECT_TRUE(t->designCommand(tqfTabPane::kCmdDeletePane));
  EXPECT_EQ(t->panecount(), 3);
  t->confirmDelete = nullptr;
  t->designCommand(tqfTabPane::kCmdDeletePane);
  EXPECT_EQ(t->panecount(), 2);
  EXPECT_EQ(t->paneNumber(b), 1) << "the pane after it moved down";
  t->state(2) &= static_cast<uchar>(~tqfld::kState2Design);
}

TEST_F(TabPane, OneScrollingRowAndTheIdeStyleAreDrawn) {
  tqfTabPane* row = panes(8, qrect{10, 10, 99, 309});
  row->settabflags(row->tabflags() | tqfTabPane::kOneRow);
  row->setTabPane(8, false);
  row->inval(nullptr);
  tqfTabPane* ide = panes(3, qrect{110, 10, 209, 309});
  ide->settabflags(ide->tabflags() | tqfTabPane::kIdeStyle);
  ide->setTabPane(2, false);
  wndevents::updateWindows();
  EXPECT_GT(row->firsttab(), 1) << "the current tab scrolled into view";
  EXPECT_TRUE(row->panestate() & tqfTabPane::kButtons);
  EXPECT_TRUE(ide->panestate() & tqfTabPane::kCentred);
  EXPECT_TRUE(golden::matches(os->backbuffer(), "tab_panes_scrolling", golden::tolerance{8, 60}));
}

// A dialog's tab pane takes its panes from window resources named by its
// data text: each resource's title gives a caption and a tip, an item
// may carry an icon, and an item naming no resource makes no pane. A
// pane's fields are made from its resource each time it is shown and
// go when it is left.
TEST_F(TabPane, ADialogsPanesComeFromWindowResources) {
  const std::string dir = maketempdir("zemra-panes-");
  ASSERT_FALSE(dir.empty());
  const std::string old = WNDresource::folder();
  WNDresource::setFolder(dir);
  const auto write = [&dir](int32_t number, const std::string& title, int32_t fieldId) {
    WNDresourceControl d;
    d.bounds = qrect{0, 0, 99, 199};
    d.type = kResDescription;
    d.title = title;
    WNDresourceControl text;
    text.bounds = qrect{5, 10, 24, 110};
    text.type = tqfStatic::kControlType;
    text.id = fieldId;
    text.title = "A prompt";
    d.children = {text};
    const std::vector<uint8_t> bytes = WNDwriteResource(d, 0, 0);
    std::ofstream(dir + "/DIALOG" + std::to_string(number) + ".zwr", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  write(5001, "First!The first tip", 31);
  write(5002, "Help2~Second", 32);
  FLDcreateStruct c = place(qrect{10, 10, 209, 309}, 0);
  auto* t = new tqfTabPane(&c);
  t->setTextSpec(GDItextSpecStruct{fieldtest::sansfont(11), 0, 0, 0x000000});
  EXPECT_EQ(t->setPanesFromText("5001!12,9999,x1,5002"), 2);
  ASSERT_EQ(t->panecount(), 2);
  EXPECT_EQ(t->getTabPane(1, false)->caption, "First");
  EXPECT_EQ(t->getTabPane(1, false)->tooltip, "The first tip");
  EXPECT_EQ(t->getTabPane(1, false)->iconId, 12);
  EXPECT_NE(t->tabflags() & tqfTabPane::kIcons, 0u);
  EXPECT_EQ(t->getTabPane(2, false)->caption, "Help2~Second") << "a title without a tip is the caption";
  EXPECT_EQ(t->getTabPane(2, false)->iconId, 0);
  ASSERT_TRUE(t->setup(&c));
  const auto ids = [t] {
    std::vector<int32_t> out;
    for (tqfld* f = t->firstchild(); f; f = f->nextsibling()) out.push_back(f->fieldnumber());
    return out;
  };
  EXPECT_EQ(ids(), (std::vector<int32_t>{31}));
  tqfld* first = t->firstchild();
  EXPECT_EQ(t->paneNumber(first), 1);
  qpoint at{0, 0};
  WNDmapWindowPoint(first->hwnd(), t->hwnd(), &at);
  EXPECT_EQ(at.v, t->paneRect().top + 5) << "placed inside the pane";
  t->setTabPane(2, false);
  EXPECT_EQ(ids(), (std::vector<int32_t>{32}));
  EXPECT_EQ(t->getTabPane(2, false)->helpId, "Help2");
  t->setTabPane(1, false);
  EXPECT_EQ(ids(), (std::vector<int32_t>{31})) << "made afresh";
  // A tab pane of a resource is made with its panes.
  WNDresourceControl d;
  d.bounds = qrect{0, 0, 199, 299};
  d.type = kResDescription;
  WNDresourceControl tabs;
  tabs.bounds = qrect{0, 0, 149, 249};
  tabs.type = 2027;
  tabs.id = 40;
  tabs.title = "5002,5001";
  d.children = {tabs};
  auto* made = dynamic_cast<tqfTabPane*>(fieldtest::loadresource(d, top));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->panecount(), 2);
  EXPECT_EQ(made->getTabPane(2, false)->caption, "First");
  ASSERT_NE(made->firstchild(), nullptr);
  EXPECT_EQ(made->firstchild()->fieldnumber(), 32);
  WNDresource::setFolder(old);
  std::filesystem::remove_all(dir);
}

// In a design a drag resting over another tab shows that pane once; a
// third tab in the same drag shows nothing until the drag has left.
TEST_F(TabPane, ADesignDragOverATabShowsItsPaneOnce) {
  tqfTabPane* t = panes(3);
  t->state(2) |= tqfld::kState2Design;
  const auto over = [t](int16_t tab) {
    qrect r;
    t->getTabRect(tab, &r, nullptr, nullptr, nullptr, nullptr);
    qpoint p{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)};
    WNDmapWindowPoint(t->hwnd(), kHWNDdesktop, &p);
    return p;
  };
  FLDdragDrop drag;
  const auto rest = [&](unsigned long code, int16_t tab) {
    drag.current = over(tab);
    t->WndProc(t->hwnd(), kMsgDragDrop, code, reinterpret_cast<unsigned long>(&drag), 0);
  };
  rest(kDragButtonHeld, 1);
  EXPECT_EQ(t->curtab(), 1) << "over the current tab nothing changes";
  rest(kDragButtonHeld, 2);
  EXPECT_EQ(t->curtab(), 2);
  rest(kDragButtonHeld, 3);
  EXPECT_EQ(t->curtab(), 2) << "once a drag";
  rest(kDragButtonLeft, 3);
  rest(kDragButtonHeld, 3);
  EXPECT_EQ(t->curtab(), 3);
  // Outside a design a drag shows no pane.
  t->state(2) &= static_cast<uchar>(~tqfld::kState2Design);
  rest(kDragButtonLeft, 1);
  rest(kDragButtonHeld, 1);
  EXPECT_EQ(t->curtab(), 3);
}

// A scroll button held steps the tabs every 10 ticks until the last tab
// shows whole; moved off the button the stepping stops, and the release
// ends it.
TEST_F(TabPane, AHeldScrollButtonStepsTheTabsUntilTheLastShows) {
  tqfTabPane* row = panes(8, qrect{10, 10, 99, 309});
  row->settabflags(row->tabflags() | tqfTabPane::kOneRow);
  wndevents::updateWindows();
  ASSERT_TRUE(row->panestate() & tqfTabPane::kButtons);
  ASSERT_EQ(row->firsttab(), 1);
  qrect right, left;
  ASSERT_TRUE(row->getTabButtonRect(3, &right));
  ASSERT_TRUE(row->getTabButtonRect(2, &left));
  const int32_t x = (right.left + right.right) / 2, y = (right.top + right.bottom) / 2;
  const auto hold = [](uint32_t ms) {
    const uint32_t until = SDL_GetTicks() + ms;
    while (SDL_GetTicks() < until) wndevents::dispatchEvents(10);
  };
  mouse(row, x, y, SDL_MOUSEBUTTONDOWN);
  EXPECT_EQ(row->firsttab(), 2) << "a press steps at once";
  hold(500);
  const int16_t held = row->firsttab();
  EXPECT_GT(held, 2) << "and again while held";
  // Off the button (on the other one) the stepping stops.
  mouse(row, (left.left + left.right) / 2, y, SDL_MOUSEMOTION);
  const int16_t off = row->firsttab();
  EXPECT_FALSE(row->panestate() & tqfTabPane::kRightPressed);
  hold(400);
  EXPECT_EQ(row->firsttab(), off) << "the left button is not the one pressed";
  mouse(row, x, y, SDL_MOUSEMOTION);
  hold(2000);
  const int16_t last = row->firsttab();
  qrect t, v;
  EXPECT_FALSE(row->getTabRect(8, &t, nullptr, nullptr, &v, nullptr)) << "the last tab shows whole";
  mouse(row, x, y, SDL_MOUSEBUTTONUP);
  EXPECT_FALSE(row->panestate() & tqfTabPane::kTracking);
  hold(300);
  EXPECT_EQ(row->firsttab(), last);
  EXPECT_GE(last, held);
}

// The theme tracks the mouse: the enabled tab under it is hot, drawn
// lighter, and holds the mouse until it leaves the tabs; a disabled tab is
// never hot, and a press ends it.
TEST_F(TabPane, TheTabUnderTheMouseIsHot) {
  ASSERT_TRUE(WNDgetThemeState(nullptr) & kThemeHotTracking);
  tqfTabPane* t = panes(3);
  t->setPaneDisabled(3, true);
  wndevents::updateWindows();
  qrect tab[4];
  for (int16_t s = 1; s <= 3; s++) t->getTabRect(s, &tab[s], nullptr, nullptr, nullptr, nullptr);
  // The face of a tab, just inside its left edge half way down.
  const auto face = [&](int16_t s) {
    wndevents::updateWindows();
    qpoint at{static_cast<int16_t>((tab[s].top + tab[s].bottom) / 2), static_cast<int16_t>(tab[s].left + 4)};
    WNDmapWindowPoint(t->hwnd(), top->hwnd(), &at);
    return wndfx::pixel(os, at.h, at.v);
  };
  const uint32_t plain = face(2);
  ASSERT_NE(plain, theme::kFaceHot);
  const auto over = [&](int16_t s, int32_t dy = 0) {
    mouse(t, tab[s].right - 4, (tab[s].top + tab[s].bottom) / 2 + dy, SDL_MOUSEMOTION);
  };
  over(2);
  EXPECT_EQ(t->hottab(), 2);
  EXPECT_TRUE(WNDhasCapture(t->hwnd(), kCaptureMouse)) << "the tab holds the mouse while hot";
  EXPECT_EQ(face(2), theme::kFaceHot);
  EXPECT_TRUE(golden::matches(os->backbuffer(), "tab_pane_hot_tab", golden::tolerance{8, 60}));
  over(3);
  EXPECT_EQ(t->hottab(), 0) << "a disabled tab is not hot";
  EXPECT_FALSE(WNDhasCapture(t->hwnd(), kCaptureMouse));
  EXPECT_EQ(face(2), plain);
  over(2);
  ASSERT_EQ(t->hottab(), 2);
  over(2, 60);
  EXPECT_EQ(t->hottab(), 0) << "left for the pane";
  EXPECT_FALSE(WNDhasCapture(t->hwnd(), kCaptureMouse));
  // The current tab is drawn as current, hot or not; a press ends the hot
  // tab and selects as ever.
  over(1);
  EXPECT_EQ(t->hottab(), 1);
  over(2);
  mouse(t, tab[2].right - 4, (tab[2].top + tab[2].bottom) / 2, SDL_MOUSEBUTTONDOWN);
  EXPECT_EQ(t->hottab(), 0);
  mouse(t, tab[2].right - 4, (tab[2].top + tab[2].bottom) / 2, SDL_MOUSEBUTTONUP);
  EXPECT_EQ(t->curtab(), 2);
  EXPECT_FALSE(WNDhasCapture(t->hwnd(), kCaptureMouse));
  // A tab colour of the user's own lights half way to white.
  t->state(3) |= tqfld::kState3UserDefined;
  assigntext(t, 833, "4210816");  // 0x404080
  over(1);
  ASSERT_EQ(t->hottab(), 1);
  EXPECT_EQ(face(1), 0x9F9FBFu);
}

// The tab position is a constant of its group both ways; a number stands
// for the constant of that value, and a value outside the group or another
// group's constant is refused and changes nothing.
TEST_F(TabPane, TheTabPositionIsAConstantOfItsGroup) {
  tqfTabPane* t = panes(2);
  const auto position = [&]() {
    fldval got;
    EXPECT_TRUE(get(t, 842, got));
    uchar ok = 0;
    const short n = got.getconstant(679, 680, &ok);
    EXPECT_TRUE(ok) << "answered as a constant of the group";
    return n;
  };
  const auto put = [&](fldval given) { return assignanswer(t, 842, given); };
  const auto constant = [](short n) {
    fldval v;
    v.setconstant(n, n, n == 680 || n == 675 ? 1 : 0);
    return v;
  };
  EXPECT_EQ(position(), 679);
  EXPECT_EQ(put(constant(680)), 1);
  EXPECT_EQ(position(), 680);
  EXPECT_NE(t->tabflags() & tqfTabPane::kPosBottom, 0u);
  fldval outside;
  outside.setlong(5);
  const struct {
    const char* what;
    fldval value;
  } refused[] = {{"a number outside the group", outside}, {"another group's constant", constant(675)}};
  for (const auto& k : refused) {
    EXPECT_EQ(put(k.value), 0) << k.what;
    EXPECT_EQ(position(), 680) << k.what;
  }
  fldval name;
  name.setchar(str255("kTabsTop", kCsetPlatform), 0);
  EXPECT_EQ(put(name), 1) << "the constant's name";
  EXPECT_EQ(position(), 679);
  EXPECT_EQ(t->tabflags() & tqfTabPane::kPosBottom, 0u);
  fldval one;
  one.setlong(1);
  EXPECT_EQ(put(one), 1) << "a number for the constant of its value";
  EXPECT_EQ(position(), 680);
}

}  // namespace
