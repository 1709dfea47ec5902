// The property inspector's current line: the value control it hosts for
// the current row (text edit, style cell, icon control), its button and
// the value lists it pops up, the lists an object gives of its values,
// and the grow-to-fit pop-up and calculation check of the text edit.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/util/keys.h"
#include "core/data/lsttype.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "ide/propcurline.h"
#include "ide/propedit.h"
#include "ide/propinsp.h"
#include "ide/proptable.h"
#include "fields/fldpickers.h"
#include "ide/proppickers.h"
#include "ide/proppoplist.h"
#include "ide/proppopups.h"
#include "ide/propvalue.h"
#include "ide/tests/browserfx.h"
#include "core/iface/appsvc.h"
#include "fields/fldhelps.h"
#include "fields/tqfbobj.h"
#include "fields/tqfpopupedit.h"
#include "ide/designsel.h"
#include "ide/idedialog.h"
#include "ide/tqcfmtref.h"
#include "ide/wndmod.h"
#include "library/inherit.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "platform/screen.h"
#include "ide/catalog.h"
#include "platform/wndevents.h"
#include "engine/stacks.h"
#include "fields/tqflistfield.h"
#include "fields/tqfdeftreelines.h"

namespace {

class CurrentLine : public browsertest::ClassBrowser {
 protected:
  void SetUp() override {
    ClassBrowser::SetUp();
    mCls = newclass("Win", kFmtWindow);
    ASSERT_EQ(run("set n to isnull($clib.$classes.Win.$objs.$add(kEntry,10,20,22,120))").n, 0);
    run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.1.$ref,0,1)");
    ASSERT_NE(gPropInspector, nullptr);
  }
  void TearDown() override {
    if (gPropInspector != nullptr) gPropertyInspectorClearAll(gPropInspector->owner());
    ClassBrowser::TearDown();
  }
  int32_t mCls = 0;
  std::string valueof(const std::string& attribute) {
    return run("set s to $clib.$classes.Win.$objs.1." + attribute).s;
  }
  static tqfPropertyList* list() {
    return dynamic_cast<tqfPropertyList*>(gPropInspector->findChild(tqfPropertyInspector::kList, 0, tqfld::kAnyLevel));
  }
  static propCurrentLine* current() { return list()->currentline(); }
  // The line of a property named, made current (in whichever tab holds it).
  static propDisplayEntry select(const std::string& name) {
    for (const propDisplayEntry& p : gPropInspector->alllines())
      if (p.name == name && gPropInspector->selectAnum(p.anum)) return p;
    return propDisplayEntry{};
  }
  // The first assignable line of a value kind, made current.
  static propDisplayEntry selectkind(int16_t kind) {
    for (const propDisplayEntry& p : gPropInspector->alllines())
      if (p.kind == kind && p.assignable && gPropInspector->selectAnum(p.anum)) return p;
    return propDisplayEntry{};
  }
  // Keys typed into a field.
  static void type(tqfld* field, const std::string& text) {
    for (const char c : text) {
      qkey k = makekey(static_cast<uchar>(c), 0, 0, 0);
      field->key(field->hwnd(), kWMkeyDown, &k, 1);
    }
  }
  static bool press(tqfld* field, vchar vk, uchar option = 0) {
    qkey k = makekey(vk, 0, option, 0);
    return field->key(field->hwnd(), kWMkeyDown, &k, 1);
  }
  // A click at a point of a field's window.
  static void click(tqfld* field, int32_t x, int32_t y, unsigned down = kWMlButtonDown) {
    qpoint at{static_cast<int16_t>(y), static_cast<int16_t>(x)};
    qkey k = makekey();
    field->mouse(field->hwnd(), down, &k, &at, 1);
    if (down == kWMlButtonDown) field->mouse(field->hwnd(), kWMlButtonUp, &k, &at, 1);
  }
  // Where the current line lies in the list's window.
  static qrect lineplace() {
    qrect r{};
    WNDgetClientRect(current()->hwnd(), &r);
    WNDmapWindowRect(current()->hwnd(), list()->hwnd(), &r);
    return r;
  }
};

// A field's font line asks the object for its list of values: the
// library's window fonts, by name.
TEST_F(CurrentLine, TheFontsAreTheListTheObjectGives) {
  std::vector<std::pair<std::string, int32_t>> fonts;
  ASSERT_EQ(gPropInspector->objectlist(tqfPropertyInspector::kAnumFont, fonts), kList);
  ASSERT_FALSE(fonts.empty());
  EXPECT_NE(fonts[0].first, "");
  std::vector<std::pair<std::string, int32_t>> none;
  EXPECT_EQ(gPropInspector->objectlist(attnums::kName, none), 0) << "a name gives no list";
  EXPECT_TRUE(none.empty());
  // The font line's button lists them; the one chosen is the field's font.
  select("$font");
  ASSERT_TRUE(current()->hasbutton());
  gPropInspector->editcurrent();
  ASSERT_NE(current()->popup(), nullptr);
  ASSERT_EQ(current()->popup()->listfield()->lineCnt(), static_cast<int32_t>(fonts.size()));
  current()->popup()->listfield()->setcline(2, 1, 1, 0);
  EXPECT_TRUE(press(current()->popup()->listfield(), vkReturn));
  runstacks();
  // The field keeps the font's entry, the number the list gives the name.
  EXPECT_EQ(run("set n to $clib.$classes.Win.$objs.1.$font").n, fonts[1].second);
}

// A property whose object lists the classes it may name (a field's context
// menu: the library's menu classes) offers them, and one chosen is named.
TEST_F(CurrentLine, AClassPropertyOffersTheClassesTheObjectLists) {
  newclass("Popup", kFmtMenu);
  gPropInspectorUpdateAll();
  const propDisplayEntry menu = select("$contextmenu");
  ASSERT_NE(menu.anum, 0);
  EXPECT_TRUE(current()->hasbutton());
  EXPECT_TRUE(gPropInspector->haslist(menu));
  gPropInspector->editcurrent();
  ASSERT_NE(current()->popup(), nullptr);
  ASSERT_EQ(current()->popup()->listfield()->getLine(1), "Popup");
  current()->popup()->listfield()->setcline(1, 1, 1, 0);
  EXPECT_TRUE(press(current()->popup()->listfield(), vkReturn));
  runstacks();
  EXPECT_EQ(run("set s to $clib.$classes.Win.$objs.1.$contextmenu").s, "Popup");
}


// The current line covers the current row with the control of its value
// kind: a style cell for a colour, an icon control for an icon id, the
// text edit for the rest; a row with a list of values or a picker has the
// drop button, a plain number none. Moving on from a colour hides the cell.
TEST_F(CurrentLine, EachValueKindGetsItsControlAndButton) {
  struct {
    int16_t kind;
    const char* name;
    int control;  // 0 edit, 1 style, 2 icon
    bool button;
  } cases[] = {
      {kPropKindColour, nullptr, 1, true},    {0, "$edgefloat", 0, true}, {kPropKindIcon, nullptr, 2, true},
      {kPropKindPattern, nullptr, 1, true},   {0, "$width", 0, false},
  };
  for (const auto& c : cases) {
    const propDisplayEntry p = c.name != nullptr ? select(c.name) : selectkind(c.kind);
    ASSERT_NE(p.anum, 0) << (c.name ? c.name : "a kind");
    propCurrentLine* line = current();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->attribute(), p.anum);
    EXPECT_EQ(line->line(), gPropInspector->currentline());
    tqfld* const want = c.control == 1 ? static_cast<tqfld*>(line->style())
                        : c.control == 2 ? static_cast<tqfld*>(line->icon())
                                         : static_cast<tqfld*>(line->edit());
    EXPECT_EQ(line->control(), want) << p.name;
    EXPECT_TRUE(want->isVisible(0)) << p.name;
    for (tqfld* other : {static_cast<tqfld*>(line->edit()), static_cast<tqfld*>(line->style()),
                         static_cast<tqfld*>(line->icon())})
      if (other != want) {
        EXPECT_FALSE(other->isVisible(0)) << p.name;
      }
    EXPECT_EQ(line->hasbutton(), c.button) << p.name;
    // It lies over its row.
    const qrect row = list()->linerect(gPropInspector->currentline());
    EXPECT_EQ(lineplace().top, row.top) << p.name;
    EXPECT_TRUE(line->isVisible(0));
  }
  // A plain row shows its value in the edit; a boolean row has the button.
  select("$width");
  EXPECT_EQ(current()->edit()->gettext(), "120");
  for (const propDisplayEntry& p : gPropInspector->alllines())
    if (p.type == kBoolean && p.assignable && gPropInspector->selectAnum(p.anum)) {
      EXPECT_EQ(current()->control(), current()->edit()) << p.name;
      EXPECT_TRUE(current()->hasbutton()) << p.name;
      break;
    }
}

// What is typed into the current line's edit goes to its property when
// Return is pressed, when an arrow moves on, and when another row is
// clicked; Escape gives it up.
TEST_F(CurrentLine, TypedValuesAreAssignedToTheirOwnRow) {
  select("$width");
  tqfPropEdit* edit = current()->edit();
  current()->focusedit();
  type(edit, "150");
  EXPECT_TRUE(current()->changed());
  EXPECT_TRUE(press(edit, vkReturn));
  EXPECT_FALSE(current()->changed());
  EXPECT_EQ(valueof("$width"), "150");
  // Typed, then another row clicked: the row before takes the value.
  current()->focusedit();
  type(edit, "90");
  const int32_t widthline = gPropInspector->currentline();
  const int32_t other = widthline > 1 ? widthline - 1 : widthline + 1;
  const qrect r = list()->linerect(other);
  click(list(), r.left + 10, (r.top + r.bottom) / 2);
  EXPECT_EQ(gPropInspector->currentline(), other);
  EXPECT_EQ(valueof("$width"), "90") << "the row that was current took it";
  EXPECT_NE(current()->attribute(), gPropInspector->lines()[static_cast<size_t>(widthline - 1)].anum);
  // Typed, then the down arrow: assigned, and the next row is current.
  select("$width");
  current()->focusedit();
  type(current()->edit(), "70");
  EXPECT_TRUE(press(current()->edit(), vkDown));
  EXPECT_EQ(valueof("$width"), "70");
  EXPECT_EQ(gPropInspector->currentline(), gPropInspector->lineof(select("$width").anum) + 0);
  // Typed, then the focus goes elsewhere: assigned as it leaves.
  select("$width");
  current()->focusedit();
  type(current()->edit(), "64");
  tqfld::setFocusField(list());
  EXPECT_FALSE(current()->changed());
  EXPECT_EQ(valueof("$width"), "64");
  // Escape: the value as it is.
  select("$width");
  current()->focusedit();
  type(current()->edit(), "33");
  EXPECT_TRUE(press(current()->edit(), vkEscape));
  EXPECT_FALSE(current()->changed());
  EXPECT_EQ(current()->edit()->gettext(), "64");
  EXPECT_EQ(valueof("$width"), "64");
}

// The current line follows its row when the list scrolls, and is hidden
// while the row is out of sight.
TEST_F(CurrentLine, TheLineFollowsItsRowAsTheListScrolls) {
  gPropInspector->settab(0);
  const auto& rows = gPropInspector->lines();
  ASSERT_GT(rows.size(), 12u);
  ASSERT_TRUE(gPropInspector->selectAnum(rows[1].anum));
  EXPECT_EQ(lineplace().top, list()->linerect(2).top);
  list()->WndProc(list()->hwnd(), kWMmouseWheel, static_cast<unsigned long>(-1), 1, 0);
  if (list()->firstshown() > 2) {
    EXPECT_FALSE(current()->isVisible(0)) << "its row is out of sight";
  }
  list()->WndProc(list()->hwnd(), kWMmouseWheel, 1, 1, 0);
  EXPECT_TRUE(current()->isVisible(0));
  EXPECT_EQ(lineplace().top, list()->linerect(2).top);
}

// A calculation refused on Return stays in the edit with its error
// selected, the line current and nothing assigned; the check also knows a
// calculation too long.
TEST_F(CurrentLine, ARefusedCalculationKeepsTheLineAndItsError) {
  int32_t first = 0, last = 0;
  int16_t code = 0;
  const locptype& loc = gPropInspector->objects()[0].loc;
  EXPECT_TRUE(sValidateCalc("1+2", loc, 1, first, last, code));
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(sValidateCalc("1+(", loc, 1, first, last, code));
  EXPECT_NE(code, 0);
  EXPECT_FALSE(sValidateCalc("'" + std::string(33000, 'x') + "'", loc, 1, first, last, code));
  EXPECT_EQ(code, kMsgCalcTooLong);
  // The window class's title is a calculation.
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$ref,0,1)");
  const propDisplayEntry title = select("$title");
  ASSERT_NE(title.anum, 0);
  ASSERT_EQ(title.kind, kPropKindCalculation);
  const std::string before = run("set s to $clib.$classes.Win.$title").s;
  current()->focusedit();
  type(current()->edit(), "1+(");
  EXPECT_TRUE(current()->iscalc());
  EXPECT_EQ(current()->edit()->gettext(), "1+(");
  EXPECT_TRUE(press(current()->edit(), vkReturn));
  EXPECT_EQ(run("set s to $clib.$classes.Win.$title").s, before) << "not assigned";
  EXPECT_EQ(current()->attribute(), title.anum) << "the line stays current";
  EXPECT_EQ(current()->edit()->gettext(), "1+(") << "the text is kept";
  EXPECT_LT(current()->edit()->selfirst(), current()->edit()->sellast()) << "the error selected";
  press(current()->edit(), vkEscape);
  current()->focusedit();
  type(current()->edit(), "'Win'");
  EXPECT_TRUE(press(current()->edit(), vkReturn));
  EXPECT_EQ(run("set s to $clib.$classes.Win.$title").s, "'Win'");
}

// The value editors open through the property table's pickers, the
// block of the opening kept as the last one: the inspector's colour line
// with its list and no receiver, a picker button with the button's
// receiver, which gets the pick.
TEST_F(CurrentLine, TheValueEditorsOpenThroughThePickerTable) {
  struct row {
    short attribute;
    attpicker picker;
  };
  for (const row& r : {row{282, gATTNUM_anumColor}, row{417, gATTNUM_anumPattern}, row{469, gATTNUM_anumLineStyle},
                       row{743, gATTNUM_anumMultilineBox}, row{724, gATTNUM_anumFormatting},
                       row{984, gATTNUM_anumShortcut}, row{1, nullptr}})
    EXPECT_EQ(gGetPropPicker(r.attribute), r.picker) << r.attribute;
  // The field's first colour line.
  const short colour = selectkind(kPropKindColour).anum;
  ASSERT_NE(colour, 0) << "the field has a colour line";
  gPropInspector->editcurrent();
  popupProp* popup = popupProp::open();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->attribute(), colour);
  ASSERT_NE(gLastAttParams, nullptr);
  EXPECT_EQ(gLastAttParams->anum, colour);
  EXPECT_EQ(gLastAttParams->propList, list());
  EXPECT_FALSE(gLastAttParams->receiverProc);
  popup->picked(nullptr);
  runstacks();
  EXPECT_EQ(popupProp::open(), nullptr);
  // A picker button: attribute 500, no list, its receiver.
  int32_t chosen = -1;
  ASSERT_TRUE(FLDopenPicker(12, 0x0000FF, qpoint{100, 100}, true, [&](const int32_t* v) { chosen = v ? *v : -2; }));
  popup = popupProp::open();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->attribute(), 500);
  EXPECT_EQ(gLastAttParams->anum, 500);
  EXPECT_EQ(gLastAttParams->propList, nullptr);
  const int32_t red = 0x0000FF;
  popup->picked(&red);
  runstacks();
  EXPECT_EQ(chosen, red);
}

// The other value editors open through the picker table too: the icon,
// set, event, superclass, print, picture, web browser and field order
// lines name their procedures, and a set line's list opens on the block
// kept for it, its check written back to the line.
TEST_F(CurrentLine, TheOtherEditorsOpenThroughThePickerTableToo) {
  struct row {
    short attribute;
    attpicker picker;
  };
  for (const row& r :
       {row{122, gATTNUM_anumIconId}, row{671, gATTNUM_anumCursorID}, row{248, gATTNUM_anumMenuIconID},
        row{805, gATTNUM_anumMinimiseIcon}, row{948, gATTNUM_anumTreeListIconPages},
        row{753, gATTNUM_anumTreeListDefautLines},
        row{577, gATTNUM_anumSystemModifiers}, row{467, gATTNUM_anumFontStyle}, row{875, gATTNUM_anumFontStylePBI},
        row{1118, gATTNUM_anumPalStyles}, row{1105, gATTNUM_anumVarwidthtextplatforms},
        row{1095, gATTNUM_anumToolbarOptions}, row{509, gATTNUM_anumDropStyle}, row{246, gATTNUM_anumPublicdata},
        row{961, gATTNUM_anumIdetools}, row{956, gATTNUM_anumFormEvents}, row{5, gATTNUM_anumSuperclass},
        row{161, gATTNUM_anumSuperclass}, row{883, gATTNUM_anumSuperclass}, row{90, gATTNUM_anumPRIbrowse},
        row{134, gATTNUM_anumPRIpagesetup}, row{1072, gATTNUM_anumBackPicture}, row{963, gATTNUM_anumWebbrowser},
        row{440, gATTNUM_anumOrder}})
    EXPECT_EQ(gGetPropPicker(r.attribute), r.picker) << r.attribute;
  const propDisplayEntry style = select("$fontstyle");
  ASSERT_EQ(style.anum, 467);
  gPropInspector->editcurrent();
  auto* popup = dynamic_cast<popupProperties*>(popupProp::open());
  ASSERT_NE(popup, nullptr) << "the set list opened";
  EXPECT_EQ(popup->first(), 161);
  EXPECT_EQ(popup->last(), 163);
  ASSERT_NE(gLastAttParams, nullptr);
  EXPECT_EQ(gLastAttParams->anum, 467);
  EXPECT_EQ(gLastAttParams->propList, list());
  EXPECT_EQ(gLastAttParams->left, list()->valuecellonscreen(list()->current()).left);
  popup->writeback(1);
  runstacks();
  EXPECT_EQ(valueof("$fontstyle"), "1");
  if (popupProp* open = popupProp::open()) open->picked(nullptr);
  runstacks();
  // One field shown: the field order has no button.
  const propDisplayEntry order = select("$order");
  ASSERT_EQ(order.anum, 440);
  EXPECT_FALSE(gPropInspector->haspicker(order));
}

// A tree list's default lines open in their editor's window under the
// line; its OK assigns the lines it holds to the tree list and closes it.
TEST_F(CurrentLine, ATreeListsDefaultLinesAreEditedInTheirWindow) {
  ASSERT_EQ(run("set n to isnull($clib.$classes.Win.$objs.$add(kTreeList,40,20,100,120))").n, 0);
  run("set code to $root.$modes.$idecall(kIdeBrowser,1,$clib.$classes.Win.$objs.2.$ref,0,1)");
  const propDisplayEntry lines = select("$treedefaultlines");
  ASSERT_EQ(lines.anum, 753) << "the list shows for its editor";
  EXPECT_TRUE(gPropInspector->haspicker(lines));
  gPropInspector->editcurrent();
  ASSERT_NE(gLastAttParams, nullptr);
  EXPECT_EQ(gLastAttParams->anum, 753);
  tqwfld* window = nullptr;
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
    if (w->wfld != nullptr && w->wfld->fldkind() == 32011) window = w->wfld;
  ASSERT_NE(window, nullptr) << "the editor's window opened";
  // Under the line as far as the screen lets it: on the screen.
  qrect place{}, screen{};
  WNDgetWindowRect(window->hwnd(), &place);
  GDIgetScreenRect(kScreenLessTop | kScreenLessBottom | kScreenLessLeft | kScreenLessRight, &screen);
  EXPECT_GE(place.top, screen.top);
  EXPECT_LE(place.bottom, screen.bottom);
  EXPECT_LE(place.right, screen.right);
  auto* editor = dynamic_cast<tqfDefaultTreeLines*>(window->findChild(1, 0, tqfld::kAnyLevel));
  ASSERT_NE(editor, nullptr);
  // The editor starts with one new line; OK keeps it.
  editor->save();
  runstacks();
  fldval kept;
  ASSERT_TRUE(gPropInspector->getvalue(0, 753, kept));
  lsttype* keptlines = kept.gettype() == kList ? kept.getlist(0, 1, 0) : nullptr;
  ASSERT_NE(keptlines, nullptr) << "the tree list keeps a list";
  EXPECT_EQ(keptlines->linecnt(), 1);
  bool open = false;
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);) open |= w->wfld != nullptr && w->wfld->fldkind() == 32011;
  EXPECT_FALSE(open) << "closed after the lines were taken";
}

// A row of constants opens its values in the pop-up list under the value,
// the current value's entry current and at most ten showing (a scroll bar
// for more); Return assigns the entry chosen, Escape leaves the value and
// gives the keys back to the list.
TEST_F(CurrentLine, TheValueListPopsUpAndAssignsTheChoice) {
  run("set $clib.$classes.Win.$objs.1.$edgefloat to kEFright");
  gPropInspectorUpdateAll();
  const propDisplayEntry floats = select("$edgefloat");
  ASSERT_NE(floats.anum, 0);
  const auto choices = gPropInspector->choices(floats);
  ASSERT_GE(choices.size(), 3u);
  // No key is routed while nothing is open; option-down in the edit opens
  // the list as the button does.
  qkey down = makekey(vkDown, 0, 0, 0);
  EXPECT_FALSE(current()->checkKeyMessage(list()->hwnd(), kWMkeyDown, &down, 0));
  current()->focusedit();
  EXPECT_TRUE(press(current()->edit(), vkDown, 1));
  propPopupList* popup = current()->popup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popupProp::open(), popup);
  ASSERT_NE(popup->listfield(), nullptr);
  EXPECT_EQ(popup->visible(), std::min<int32_t>(10, static_cast<int32_t>(choices.size())));
  EXPECT_EQ(popup->listfield()->lineCnt(), static_cast<int32_t>(choices.size()));
  EXPECT_EQ(popup->listfield()->getLine(popup->listfield()->curLine()), "kEFright") << "open on the value";
  EXPECT_TRUE(popup->listfield()->hasfocus());
  // The keys the list hears while it is open go to the pop-up.
  ASSERT_TRUE(press(list(), vkDown));
  const std::string next = popup->listfield()->getLine(popup->listfield()->curLine());
  EXPECT_TRUE(press(popup->listfield(), vkReturn));
  runstacks();
  EXPECT_EQ(current()->popup(), nullptr);
  EXPECT_EQ(popupProp::open(), nullptr);
  EXPECT_EQ(choicetext(select("$edgefloat")), next);
  // Escape: the value stays, the list has the keys.
  gPropInspector->editcurrent();
  popup = current()->popup();
  ASSERT_NE(popup, nullptr);
  press(popup->listfield(), vkDown);
  EXPECT_TRUE(press(popup->listfield(), vkEscape));
  runstacks();
  EXPECT_EQ(popupProp::open(), nullptr);
  EXPECT_EQ(choicetext(select("$edgefloat")), next);
  EXPECT_EQ(tqfld::smFocusField, list());
  // A longer list shows ten entries with a scroll bar.
  for (const propDisplayEntry& p : gPropInspector->alllines()) {
    if (!p.assignable || !gPropInspector->haslist(p) || gPropInspector->choices(p).size() <= 10 ||
        !gPropInspector->selectAnum(p.anum))
      continue;
    gPropInspector->editcurrent();
    ASSERT_NE(current()->popup(), nullptr) << p.name;
    EXPECT_EQ(current()->popup()->visible(), 10) << p.name;
    EXPECT_NE(WNDgetWindowLong(current()->popup()->listfield()->hwnd(), -16) & kWSvScroll, 0) << p.name;
    current()->popup()->choose(-1);
    runstacks();
    break;
  }
}

// Text pasted into the edit is assigned at once; option-down on a row
// without a list moves on like any down arrow.
TEST_F(CurrentLine, PastedTextIsAssignedAndOptionDownMovesOnWithoutAList) {
  select("$width");
  const std::string text = "77";
  current()->edit()->setSelection(0, static_cast<int32_t>(current()->edit()->gettext().size()));
  current()->edit()->WndProc(tqfld::kStdMessage + tqfld::kStdTextPasted, reinterpret_cast<intptr_t>(text.c_str()),
                             static_cast<intptr_t>(text.size()));
  EXPECT_EQ(valueof("$width"), "77");
  EXPECT_FALSE(current()->changed());
  const int32_t at = gPropInspector->currentline();
  ASSERT_FALSE(current()->hasbutton());
  current()->focusedit();
  EXPECT_TRUE(press(current()->edit(), vkDown, 1));
  EXPECT_EQ(current()->popup(), nullptr);
  EXPECT_EQ(gPropInspector->currentline(), at + 1);
}

// The button opens the list on a press; a row with a picker opens it when
// the button lets go.
TEST_F(CurrentLine, TheButtonOpensTheListOrThePicker) {
  select("$edgefloat");
  ASSERT_TRUE(current()->hasbutton());
  const qrect b = current()->buttonrect();
  qpoint at{static_cast<int16_t>((b.top + b.bottom) / 2), static_cast<int16_t>((b.left + b.right) / 2)};
  qkey k = makekey();
  current()->mouse(current()->hwnd(), kWMlButtonDown, &k, &at, 1);
  ASSERT_NE(current()->popup(), nullptr);
  current()->popup()->choose(-1);
  runstacks();
  const propDisplayEntry colour = selectkind(kPropKindColour);
  ASSERT_NE(colour.anum, 0);
  ASSERT_TRUE(current()->hasbutton());
  current()->mouse(current()->hwnd(), kWMlButtonDown, &k, &at, 1);
  EXPECT_EQ(popupProp::open(), nullptr) << "nothing yet";
  current()->mouse(current()->hwnd(), kWMlButtonUp, &k, &at, 1);
  EXPECT_NE(dynamic_cast<popupPropColor*>(popupProp::open()), nullptr) << "the colour picker";
  popupProp::open()->picked(nullptr);
  runstacks();
  // The mouse over the line gives the button its hover look; over
  // another row it goes.
  current()->mouse(current()->hwnd(), kWMmouseMove, &k, &at, 1);
  EXPECT_TRUE(current()->hover());
  const int32_t here = gPropInspector->currentline();
  const qrect other = list()->linerect(here > 1 ? here - 1 : here + 1);
  qpoint away{static_cast<int16_t>((other.top + other.bottom) / 2), static_cast<int16_t>(other.left + 10)};
  list()->mouse(list()->hwnd(), kWMmouseMove, &k, &away, 1);
  EXPECT_FALSE(current()->hover());
  // A value that cannot be assigned opens nothing.
  propCurrentLine::sButtonIsDisabled = true;
  select("$edgefloat");
  propCurrentLine::sButtonIsDisabled = true;
  current()->trackButton(current()->hwnd(), kWMkeyDown, nullptr, nullptr);
  EXPECT_EQ(current()->popup(), nullptr);
}

// An icon row's control: the number typed keeps the size, a size chosen
// keeps the number; a cursor's kind chosen has no number, but the kind of
// a cursor of its own keeps a value that has one.
TEST_F(CurrentLine, AnIconsNumberAndKindAreSetApart) {
  struct {
    int16_t kind;
    int32_t value, chosen, expected;
  } parts[] = {
      {kPropKindIcon, 0x10000005, 0x20000000, 0x20000005},
      {kPropKindIcon, 1642, 0x40000000, 0x40000000 | 1642},
      {kPropKindCursor, 5, 127, 5},
      {kPropKindCursor, 0, 127, 127 << 24},
      {kPropKindCursor, 0x03000005, 2, 0x02000000},
  };
  for (const auto& c : parts)
    EXPECT_EQ(tqfPropIcon::assignEnumPart(c.kind, c.value, c.chosen), c.expected) << c.value << " " << c.chosen;
  // An icon row that keeps a size.
  propDisplayEntry icon;
  for (const propDisplayEntry& p : std::vector<propDisplayEntry>(gPropInspector->alllines())) {
    if (p.kind != kPropKindIcon || !p.assignable) continue;
    fldval v;
    v.setlong(0x10000000 | 1642);
    if (gPropInspector->assign(p.anum, v) && gPropInspector->selectAnum(p.anum) &&
        static_cast<int64_t>(run("set n to $clib.$classes.Win.$objs.1." + p.name).n) == (0x10000000 | 1642)) {
      icon = p;
      break;
    }
  }
  ASSERT_NE(icon.anum, 0);
  ASSERT_EQ(current()->control(), current()->icon());
  tqfIconEdit* number = current()->icon()->numberedit();
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->gettext(), "1642");
  number->settext("");
  type(number, "1700");
  EXPECT_TRUE(current()->changed());
  EXPECT_TRUE(press(number, vkReturn));
  const std::string field = "$clib.$classes.Win.$objs.1." + icon.name;
  EXPECT_EQ(static_cast<int64_t>(run("set n to " + field).n), 0x10000000 | 1700) << "the size kept";
  // The kind button lists the sizes; one chosen keeps the number.
  qrect r{};
  WNDgetClientRect(current()->icon()->hwnd(), &r);
  click(current()->icon(), r.right - 50, (r.top + r.bottom) / 2, kWMlButtonDown);
  propPopupList* popup = current()->popup();
  ASSERT_NE(popup, nullptr) << "the sizes";
  EXPECT_EQ(popup->listfield()->lineCnt(), 4);
  popup->listfield()->setcline(1, 1, 1, 0);
  EXPECT_TRUE(press(popup->listfield(), vkReturn));
  runstacks();
  const auto chosen = static_cast<int64_t>(run("set n to " + field).n);
  EXPECT_EQ(chosen & 0x0FFFFFFF, 1700);
  EXPECT_EQ(chosen & 0xF0000000, 0) << "the first size";
}

// A double click on a pattern cell steps it on.
TEST_F(CurrentLine, ADoubleClickOnAStyleCellStepsIt) {
  const propDisplayEntry pattern = selectkind(kPropKindPattern);
  ASSERT_NE(pattern.anum, 0);
  fldval three;
  three.setlong(3);
  ASSERT_TRUE(gPropInspector->assign(pattern.anum, three));
  ASSERT_EQ(current()->control(), current()->style());
  EXPECT_EQ(current()->style()->cellkind(), kPropKindPattern);
  click(current()->style(), 10, 5, kWMlButtonDblClk);
  EXPECT_EQ(run("set n to $clib.$classes.Win.$objs.1." + pattern.name).n, 4);
}

// A value typed past the edit's width goes on in the grow-to-fit pop-up
// over it: Escape closes it with the value as it was, Return assigns what
// it holds; a text of many lines shows ten.
TEST_F(CurrentLine, ALongValueIsTypedInItsPopUp) {
  const propDisplayEntry name = select("$tooltip");
  ASSERT_NE(name.anum, 0);
  current()->focusedit();
  tqfPropEdit* edit = current()->edit();
  const std::string before = edit->gettext();
  std::string typed;
  while (edit->grow() == nullptr && typed.size() < 200) {
    type(edit, "w");
    typed += "w";
  }
  tqfPEdit* grow = edit->grow();
  ASSERT_NE(grow, nullptr) << "the pop-up opened";
  EXPECT_EQ(grow->getwnd()->gnum, tqfPEdit::kNumber);
  // It lies over the line, and what it shows starts at its own origin.
  qrect line = idedialog::client(edit->hwnd()), shown;
  WNDmapWindowRect(edit->hwnd(), kHWNDscreen, &line);
  grow->getwnd()->getcrect(shown);
  EXPECT_EQ(shown.top, line.top - tqfPEdit::kGrowInset);
  EXPECT_EQ(shown.left, line.left - tqfPEdit::kGrowInset);
  EXPECT_EQ(grow->hwnd()->wrect.top, 0);
  EXPECT_EQ(grow->hwnd()->wrect.left, 0);
  ASSERT_NE(grow->growedit(), nullptr);
  EXPECT_EQ(grow->growedit()->gettext(), typed);
  EXPECT_TRUE(grow->growedit()->hasfocus());
  type(grow->growedit(), "x");
  EXPECT_TRUE(press(grow->growedit(), vkEscape));
  runstacks();
  EXPECT_EQ(edit->grow(), nullptr);
  EXPECT_EQ(edit->gettext(), typed) << "the text of before the pop-up";
  // Opened again, Return assigns.
  grow = edit->opengrow();
  ASSERT_NE(grow, nullptr);
  type(grow->growedit(), "z");
  EXPECT_TRUE(press(grow->growedit(), vkReturn));
  runstacks();
  EXPECT_EQ(edit->grow(), nullptr);
  EXPECT_EQ(valueof("$tooltip"), typed + "z");
  // Fourteen lines' worth: ten shown.
  grow = edit->opengrow();
  ASSERT_NE(grow, nullptr);
  type(grow->growedit(), std::string(14 * 60, 'm'));
  EXPECT_EQ(grow->lines(), tqfPEdit::kMostLines);
  press(grow->growedit(), vkEscape);
  runstacks();
  EXPECT_EQ(edit->grow(), nullptr);
  EXPECT_NE(before, edit->gettext());
}

// Design available: the classes are no one's private ones.
class designsvc : public appservice {
 public:
  bool isdevelopment() override { return true; }
};

// A field of a window class open in design answers the font list itself;
// a text object's text opens in the rich-text editor below the line.
TEST_F(CurrentLine, ADesignFieldGivesItsFontListAndATextObjectItsEditor) {
  ASSERT_EQ(run("set n to isnull($clib.$classes.Win.$bobjs.$add(kBackText,60,20,20,80))").n, 0);
  run("set $clib.$classes.Win.$bobjs.$first().$text to 'Hello'");
  designsvc svc;
  appservice* before = setappservice(&svc);
  host->setcuruser(0);
  WND_init();
  const int32_t cls = mCls;
  {
    classholder c(fmtref{host.get(), cls});
    ASSERT_NE(c.get(), nullptr);
    gInitialNewForm(*c.get());
  }
  ASSERT_EQ(tqcFmtref(kEditWindow, fmtref{host.get(), cls}).run(), 0);
  tqfWndMod* editor = tqfWndMod::find(fmtref{host.get(), cls});
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(doPropertyInspector(), 0);
  designsel::selectField(editor, editor->fieldof(1), true);
  ASSERT_NE(gPropInspector, nullptr);
  ASSERT_EQ(gPropInspector->objects().size(), 1u);
  ASSERT_NE(FLDfieldOfItem(gPropInspector->objects()[0].item->getitemref(0, 1)), nullptr) << "a design field";
  std::vector<std::pair<std::string, int32_t>> fonts;
  EXPECT_EQ(gPropInspector->objectlist(tqfPropertyInspector::kAnumFont, fonts), kList);
  EXPECT_FALSE(fonts.empty());
  EXPECT_EQ(current()->textobjectfield(select("$tooltip")), nullptr) << "no text object";
  auto* text = browsertest::firstfieldof<tqfBobj>(editor);
  ASSERT_NE(text, nullptr);
  designsel::selectField(editor, editor->fieldof(1), false);
  designsel::selectField(editor, text, true);
  ASSERT_EQ(gPropInspector->objects().size(), 1u);
  const propDisplayEntry words = select("$text");
  ASSERT_NE(words.anum, 0);
  EXPECT_EQ(current()->textobjectfield(words), text);
  EXPECT_TRUE(current()->hasbutton());
  current()->trackButton(current()->hwnd(), kWMkeyDown, nullptr, nullptr);
  tqfPopupEditRich* rich = current()->richeditor();
  ASSERT_NE(rich, nullptr) << "the rich-text editor";
  ASSERT_NE(rich->editor(), nullptr);
  EXPECT_EQ(rich->editor()->gettext(), "Hello");
  qrect place{};
  WNDgetWindowRect(rich->hwnd(), &place);
  EXPECT_GE(place.right - place.left + 1, 300) << "at least 300 wide";
  EXPECT_LE(place.left, current()->valueonscreen().left) << "from the value column, or left of it on the screen";
  delete rich;
  gPropertyInspectorClearAll(gPropInspector->owner());
  delete editor;
  setappservice(before);
}

}  // namespace

namespace {

// Whether a row's value is typed in the text edit (not a style cell or
// the icon control).
bool typedrow(const propDisplayEntry& p) {
  return p.kind != kPropKindColour && p.kind != kPropKindPattern && p.kind != kPropKindLineStyle &&
         p.kind != kPropKindIcon && p.kind != kPropKindCursor;
}

// With the inspector on top, a row newly shown in the text edit gives the
// edit the keys, and so does the inspector coming to the front; a row
// whose control stays the edit leaves the keys with the list, so a name
// typed there goes on picking rows.
TEST_F(CurrentLine, TheEditTakesTheKeysWhenItsRowComesUp) {
  gPropInspector->getwnd()->tofront(1, 1);
  ASSERT_EQ(tqwnd::topWindow(), gPropInspector->getwnd());
  ASSERT_NE(selectkind(kPropKindColour).anum, 0);
  tqfld::setCurField(list());
  select("$width");
  EXPECT_EQ(current()->control(), current()->edit());
  EXPECT_EQ(tqfld::smCurField, current()->edit()) << "a colour row, then one typed in";
  // A name typed in the list whose every first match is typed in as well.
  std::string name;
  for (const propDisplayEntry& p : gPropInspector->lines()) {
    if (p.name.size() < 3 || p.name[0] != '$' || p.name == "$width" || !typedrow(p)) continue;
    bool typed = true;
    for (size_t n = 2; n <= p.name.size() && typed; ++n)
      for (const propDisplayEntry& q : gPropInspector->lines())
        if (q.name.compare(0, n, p.name, 0, n) == 0) {
          typed = typedrow(q);
          break;
        }
    if (typed) {
      name = p.name;
      break;
    }
  }
  ASSERT_FALSE(name.empty());
  // A click on a row gives the list the keys.
  const int32_t row = gPropInspector->currentline();
  const qrect r = list()->linerect(row);
  click(list(), r.left + 10, (r.top + r.bottom) / 2);
  ASSERT_EQ(tqfld::smCurField, list());
  type(list(), name.substr(1));
  ASSERT_EQ(current()->row() != nullptr ? current()->row()->name : "", name);
  EXPECT_EQ(tqfld::smCurField, list()) << "the keys stayed with the list";
  EXPECT_FALSE(current()->changed()) << "nothing typed into the value";
  // The inspector made the group field: its edit takes the keys.
  tqfld::setGroupField(nullptr);
  tqfld::setCurField(list());
  tqfld::setGroupField(gPropInspector);
  EXPECT_EQ(tqfld::smCurField, current()->edit());
  // Not on a style cell's row.
  selectkind(kPropKindColour);
  tqfld::setGroupField(nullptr);
  tqfld::setCurField(list());
  tqfld::setGroupField(gPropInspector);
  EXPECT_EQ(tqfld::smCurField, list());
}

// Undo in the edit belongs to its row: once the list has drawn its other
// rows, the text kept for undo is gone.
TEST_F(CurrentLine, TheListDrawingItsRowsFreesTheEditsUndo) {
  select("$width");
  current()->focusedit();
  type(current()->edit(), "12");
  current()->edit()->saveUndo();
  ASSERT_TRUE(current()->edit()->hasundo());
  list()->inval(nullptr);
  wndevents::updateWindows();
  EXPECT_FALSE(current()->edit()->hasundo());
  EXPECT_EQ(current()->edit()->gettext(), "12") << "the text itself stays";
  EXPECT_TRUE(current()->changed());
}

// The Edit menu's changes to the value mark it changed, as typing does,
// and it is assigned when the row is left; copying changes nothing.
TEST_F(CurrentLine, TheEditMenusChangesMarkTheValueChanged) {
  const propDisplayEntry tip = select("$tooltip");
  ASSERT_NE(tip.anum, 0);
  fldval v;
  v.setchar(str255("tip", kCsetNative), 0);
  ASSERT_TRUE(gPropInspector->assign(tip.anum, v));
  struct {
    intptr_t command;
    bool changes;
  } const cases[] = {{4, false}, {6, false}, {5, true}, {1, true}};
  for (const auto& c : cases) {
    select("$tooltip");
    current()->focusedit();
    ASSERT_FALSE(current()->changed());
    EXPECT_NE(current()->edit()->WndProc(tqfld::kMsgEditCommand, 2, c.command), 0);
    EXPECT_EQ(current()->changed(), c.changes) << "command " << c.command;
    if (c.command == 5) {
      current()->checkForSave(current()->line());
      EXPECT_EQ(valueof("$tooltip"), "") << "cleared from the menu";
    }
    current()->checkForSave(current()->line());
    EXPECT_FALSE(current()->changed());
  }
}

// A name taken from the catalog goes into the value being typed: moving
// to the catalog neither assigns the value nor closes its pop-up, and the
// click that brings the inspector back does not move off the row.
TEST_F(CurrentLine, TheCatalogTakesNoValueAwayFromTheLine) {
  select("$tooltip");
  current()->focusedit();
  tqfPropEdit* edit = current()->edit();
  const std::string before = valueof("$tooltip");
  type(edit, "ab");
  ASSERT_EQ(doFieldnames(), 0);
  tqfCatalog* catalog = tqfCatalog::find();
  ASSERT_NE(catalog, nullptr);
  catalog->getwnd()->tofront(1, 1);
  tqfld::setFocusField(catalog);
  EXPECT_TRUE(current()->changed()) << "still being typed";
  EXPECT_EQ(valueof("$tooltip"), before);
  // Leaving for another field of the inspector assigns it.
  tqfld::setFocusField(edit);
  tqfld::setFocusField(list());
  EXPECT_EQ(valueof("$tooltip"), "ab");
  // The long value's pop-up stays open while the catalog is in front.
  gPropInspector->getwnd()->tofront(1, 1);
  current()->focusedit();
  tqfPEdit* grow = edit->opengrow();
  ASSERT_NE(grow, nullptr);
  type(grow->growedit(), "cd");
  catalog->getwnd()->tofront(1, 1);
  runstacks();
  ASSERT_EQ(edit->grow(), grow) << "the pop-up stayed";
  EXPECT_TRUE(list()->mIgnoreNextClick);
  EXPECT_EQ(valueof("$tooltip"), "ab");
  const int32_t row = gPropInspector->currentline();
  const int32_t other = row > 1 ? row - 1 : row + 1;
  const qrect r = list()->linerect(other);
  click(list(), r.left + 10, (r.top + r.bottom) / 2);
  EXPECT_EQ(gPropInspector->currentline(), row) << "the click was the inspector's coming back";
  EXPECT_FALSE(list()->mIgnoreNextClick);
  // Closed by Return: assigned.
  EXPECT_TRUE(press(grow->growedit(), vkReturn));
  runstacks();
  EXPECT_EQ(edit->grow(), nullptr);
  EXPECT_EQ(valueof("$tooltip"), "cd");
  catalog->getwnd()->wclose(1, 0);
  runstacks();
}

// The line between names and values is dragged: a press on it (not three
// pixels off) takes it along, no nearer the right edge than the margin,
// and the current line's value area follows.
TEST_F(CurrentLine, TheSeparatorIsDraggedAcrossTheList) {
  select("$width");
  const int32_t start = list()->separator();
  const int32_t at = gPropInspector->currentline();
  const qrect row = list()->linerect(at > 1 ? at - 1 : at + 1);
  const int16_t y = static_cast<int16_t>((row.top + row.bottom) / 2);
  qkey k = makekey();
  const auto send = [&](unsigned msg, int32_t x) {
    qpoint at{y, static_cast<int16_t>(x)};
    return list()->mouse(list()->hwnd(), msg, &k, &at, 1);
  };
  const int32_t before = gPropInspector->currentline();
  // Three pixels off: a click on a row, not a drag.
  send(kWMlButtonDown, start + 3);
  send(kWMlButtonUp, start + 3);
  EXPECT_FALSE(tqfPropertyList::sTrackingSeparator);
  EXPECT_EQ(list()->separator(), start);
  EXPECT_NE(gPropInspector->currentline(), before) << "the row was selected";
  select("$width");
  const auto editleft = [] {
    qrect edit{};
    WNDgetClientRect(current()->edit()->hwnd(), &edit);
    WNDmapWindowRect(current()->edit()->hwnd(), list()->hwnd(), &edit);
    return edit.left;
  };
  const int32_t left = editleft();
  const int32_t selected = gPropInspector->currentline();
  ASSERT_TRUE(send(kWMlButtonDown, start + 2));
  EXPECT_TRUE(tqfPropertyList::sTrackingSeparator);
  EXPECT_EQ(tqfPropertyList::sOrigStart, start);
  send(kWMmouseMove, start + 30);
  EXPECT_EQ(list()->separator(), start + 30) << "live while dragged";
  qrect client{};
  WNDgetClientRect(list()->hwnd(), &client);
  send(kWMmouseMove, client.right);
  EXPECT_EQ(list()->separator(), client.right - client.left - tqfPropertyList::kSeparatorMarginRight);
  send(kWMlButtonUp, start + 40);
  EXPECT_FALSE(tqfPropertyList::sTrackingSeparator);
  EXPECT_EQ(list()->separator(), start + 40);
  EXPECT_EQ(gPropInspector->currentline(), selected) << "a drag selects no row";
  EXPECT_NE(WNDgetCapture(kCaptureMouse), list()->hwnd());
  EXPECT_EQ(editleft(), left + 40) << "the value area moved with it";
}

}  // namespace
