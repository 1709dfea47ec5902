// The file class editor: fields are added, renamed, retyped, sized and
// deleted, indexes made on one field or several, each edit checked as it
// is stored; saving writes the class and, asked to, leaves the
// reorganisation of its data on the stack; the window takes clicks and
// typing.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <cairo.h>

#include "core/iface/dmc.h"
#include "core/iface/gmvars.h"
#include "data/dbase.h"
#include "data/dmclient.h"
#include "data/tqchan.h"
#include "data/tqslot.h"
#include "engine/method/sqctype.h"
#include "core/iface/appsvc.h"
#include "core/text/machine.h"
#include "core/util/config.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "engine/stacks.h"
#include "ide/datatypes.h"
#include "ide/dfbreorg.h"
#include "ide/checkboxlist.h"
#include "ide/expfields.h"
#include "ide/filemod.h"
#include "ide/farfound.h"
#include "ide/filemoddroplist.h"
#include "ide/filemodlist.h"
#include "ide/selobjwnd.h"
#include "ide/filemodwindows.h"
#include "ide/proppopups.h"
#include "ide/tests/editorfx.h"
#include "library/appfile.h"
#include "library/applist.h"
#include "library/filefmt.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmtmember.h"
#include "engine/notation/tqivardef.h"
#include "fields/editcmds.h"
#include "menus/menumsg.h"
#include "menus/qmenu.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"
#include "fields/fldevent.h"
#include "fields/tqfpush.h"
#include "core/iface/datamodes.h"

namespace {

// A point inside line n of one of the editor's lists, in the list's own
// coordinates, and in the editor's.
qpoint inline_(FCEheadingList* list, int32_t n) {
  const qrect r = list->getLineRect(n);
  return qpoint{static_cast<int16_t>(r.top + 3), static_cast<int16_t>(r.left + 40)};
}
qpoint ineditor(tqfMNewfilemod* editor, FCEheadingList* list, int32_t n) {
  qpoint at = inline_(list, n);
  WNDmapWindowPoint(list->hwnd(), editor->hwnd(), &at);
  return at;
}
// A press on line n of a list.
void clickline(FCEheadingList* list, int32_t n) {
  qpoint at = inline_(list, n);
  list->mouse(list->hwnd(), kWMlButtonDown, nullptr, &at, 1);
  list->mouse(list->hwnd(), kWMlButtonUp, nullptr, &at, 1);
}

class FileClassEditor : public editortest::editorfx<tqfMNewfilemod> {
 protected:
  void SetUp() override {
    editorfx::SetUp();
    openeditor("contact", kFmtFile, kEditFile);
  }
  void TearDown() override {
    if (gstack) gstack->forceclear();
    editorfx::TearDown();
  }
  // Field n named name (current afterwards).
  int16_t field(short n, const char* name) {
    editor->setcurrent(n);
    return editor->checkfieldnameedwc(str255(name, kCsetNative));
  }
  finfotype infoof(short n) {
    filefmt& f = editor->fmt();
    f.setnum(n);
    finfotype i;
    f.getfinfo(i);
    return i;
  }
};

TEST_F(FileClassEditor, FieldsAreAddedRenamedRetypedAndDeleted) {
  EXPECT_EQ(editor->getwnd()->gnum, kEditFile);
  ASSERT_EQ(field(1, "name"), 0);
  ASSERT_EQ(field(2, "phone"), 0);
  ASSERT_EQ(field(3, "city"), 0);
  EXPECT_EQ(editor->fieldcount(), 3);
  EXPECT_EQ(editor->fieldline(2).substr(0, 6), "phone\t");
  // Checks of a name: its first character, others' names, spaces.
  const struct {
    const char* name;
    int16_t refused;
  } names[] = {{"1st", 1546}, {"na-me", 1546}, {"name", 1547}, {"work phone", 0}};
  editor->setcurrent(2);
  for (const auto& n : names) EXPECT_EQ(editor->checkfieldnameedwc(s(n.name)), n.refused) << n.name;
  EXPECT_EQ(editor->fieldline(2).substr(0, 11), "work_phone\t");
  // Retyped: an integer, then a number of 2 decimal places.
  ASSERT_EQ(editor->savedatatypes(datatypes::kLineNumber, 2), 0);
  EXPECT_EQ(infoof(2).type, kInteger);
  ASSERT_EQ(editor->savedatatypes(datatypes::kLineNumber, 8), 0);
  EXPECT_EQ(infoof(2).type, kNumber);
  EXPECT_EQ(infoof(2).subtype, 2);
  // A length is checked; the index length follows it down, not up.
  editor->setcurrent(1);
  EXPECT_EQ(editor->checkfldlenedwc(s("x")), 3001);
  EXPECT_EQ(editor->checkfldlenedwc(s("100000001")), 3001);
  ASSERT_EQ(editor->checkfldlenedwc(s("100")), 0);
  ASSERT_EQ(editor->setIndexed(true), 0);
  EXPECT_EQ(infoof(1).indexlength, 75);
  ASSERT_EQ(editor->checkfldlenedwc(s("30")), 0);
  EXPECT_EQ(infoof(1).indexlength, 30);
  // A sequence field is always indexed.
  editor->setcurrent(3);
  ASSERT_EQ(editor->savedatatypes(datatypes::kLineSequence, 0), 0);
  EXPECT_TRUE(infoof(3).indexed);
  EXPECT_EQ(editor->setIndexed(false), 0);
  EXPECT_TRUE(infoof(3).indexed);
  // An emptied name deletes the field: its line stays, empty.
  editor->setcurrent(2);
  ASSERT_EQ(editor->checkfieldnameedwc(str255()), 0);
  EXPECT_TRUE(editor->fieldline(2).empty());
  EXPECT_EQ(infoof(2).type, kCharacter);
}

TEST_F(FileClassEditor, IndexesOfOneFieldOrSeveral) {
  for (short n = 1; n <= 10; ++n) ASSERT_EQ(field(n, ("f" + std::to_string(n)).c_str()), 0);
  editor->setcurrent(1);
  ASSERT_EQ(editor->setIndexed(true), 0);
  EXPECT_EQ(editor->fmt().geticnt(), 1);
  EXPECT_EQ(editor->indexline(1).substr(0, 3), "f1\t");
  const short made = editor->newIndex();
  ASSERT_EQ(made, 2);
  EXPECT_TRUE(editor->indexmode());
  const struct {
    const char* fields;
    int16_t refused;
  } cases[] = {{"f1,nosuch", 4062},
               {"f1,f2,f3,f4,f5,f6,f7,f8,f9,f10", 3280},
               {"f1", 3271},
               {"f1, f2", 0},
               {"f1,f2,f3,f4,f5,f6,f7,f8,f9", 0}};
  for (const auto& c : cases) EXPECT_EQ(editor->setCompound(s(c.fields)), c.refused) << c.fields;
  EXPECT_EQ(editor->fmt().getilev(), 9);
  editor->setUnique(true);
  EXPECT_NE(editor->indexline(2).find("f1,f2,f3"), std::string::npos);
  // Taking f2 out of its compound index is asked first.
  editor->setcurrent(2);
  EXPECT_EQ(editor->checkfieldnameedwc(str255(), false), 3283);
  EXPECT_EQ(editor->checkfieldnameedwc(str255(), true), 0);
  editor->fmt().setinum(2);
  EXPECT_EQ(editor->fmt().getilev(), 8);
}

TEST_F(FileClassEditor, SavingWritesTheClassAndCanReorganise) {
  ASSERT_EQ(field(1, "name"), 0);
  ASSERT_EQ(editor->setIndexed(true), 0);
  ASSERT_EQ(field(2, "phone"), 0);
  ASSERT_EQ(field(3, "city"), 0);
  stacksStart();
  ASSERT_NE(mainStack, nullptr);
  ASSERT_EQ(editor->save(true), 0);
  // The fields are known by name at once (as a window field's data name
  // shows them), not only once the library is opened again.
  int32_t fileno = 0;
  host->getfn(cls, fileno);
  ASSERT_NE(fileno, 0);
  locptype at;
  at.setfref(host.get(), 0);
  fldfnxn city;
  city.set(at, fileno, 3);
  str255 shown;
  ASSERT_TRUE(dmcGetname(city, 0, shown));
  EXPECT_EQ(std::string(shown.view()), "city");
  tqcmd* top = (gstack ? gstack : mainStack)->top();
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(top->kind, kCmdReorg);
  EXPECT_EQ(static_cast<tqcReorg*>(top)->library(), host.get());
  EXPECT_EQ(static_cast<tqcReorg*>(top)->filenumber(), cls);
  delete editor;
  editor = nullptr;
  // Read again from the library.
  host->release(cls);
  short err = 0;
  filefmt stored(ref(), &err);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(stored.getfcnt(), 3);
  stored.setnum(3);
  str255 name;
  stored.getname(name);
  EXPECT_EQ(std::string(name.view()), "city");
  EXPECT_EQ(stored.geticnt(), 1);
}

TEST_F(FileClassEditor, TheWindowTakesClicksAndTyping) {
  // A click on the second line makes it current; typing names the field,
  // the keys going through the list to the editor.
  ASSERT_NE(editor->fieldlist(), nullptr);
  clickline(editor->fieldlist(), 2);
  EXPECT_EQ(editor->current(), 2);
  EXPECT_EQ(editor->fieldlist()->curLine(), 2);
  typed(editor, "phone");
  EXPECT_TRUE(press(editor->fieldlist(), vkReturn));
  EXPECT_EQ(editor->fieldlist()->getLine(2).substr(0, 8), "2\tphone\t");
  EXPECT_EQ(editor->fieldline(2).substr(0, 6), "phone\t");
  // Tab goes to the type; the arrows turn it.
  EXPECT_TRUE(press(editor, vkTab));
  EXPECT_EQ(editor->focus(), tqfMNewfilemod::kType);
  EXPECT_TRUE(press(editor, vkRight));
  EXPECT_EQ(infoof(2).type, kCharacter);
  EXPECT_EQ(infoof(2).subtype, kNatchar);
  // A refused name is shown, and the typing stays to be mended.
  EXPECT_TRUE(press(editor, vkTab, true));
  EXPECT_EQ(editor->focus(), tqfMNewfilemod::kName);
  typed(editor, "9x");
  EXPECT_EQ(editor->savefldtoformat(), 1546);
  ASSERT_FALSE(svc.shown.empty());
  EXPECT_EQ(svc.shown.back(), 1546);
  EXPECT_EQ(std::string(editor->edittext().view()), "9x");
  EXPECT_EQ(editor->fieldline(2).substr(0, 6), "phone	");
}

// A field's access bits are checked in a pop-up under the editor's access
// button, open on the field's mask; what is checked comes back to that
// field (its line shows it at once) and is stored with the class. A field
// whose type keeps no mask opens none, and a choice made after its editor
// has closed goes nowhere.
TEST_F(FileClassEditor, AFieldsAccessMaskIsCheckedInAPopUpUnderItsButton) {
  ASSERT_EQ(field(1, "name"), 0);
  ASSERT_EQ(field(2, "photo"), 0);
  ASSERT_EQ(editor->savedatatypes(datatypes::kLinePicture, 0), 0);
  EXPECT_FALSE(editor->hasAccessMask());
  editor->setcurrent(1);
  ASSERT_TRUE(editor->hasAccessMask());
  EXPECT_EQ(editor->fieldAccessMask(), -1) << "a new field: every bit";
  editor->setFieldAccessMask(0x5);
  EXPECT_EQ(editor->fieldline(1).substr(editor->fieldline(1).rfind('\t') + 1), "1 3");
  const auto clickaccess = [&] {
    const qrect box = tqfMNewfilemod::detailbox(tqfMNewfilemod::kAccess);
    qpoint at{static_cast<int16_t>(box.top + 3), static_cast<int16_t>(box.left + 10)};
    editor->mouse(editor->hwnd(), kWMlButtonDown, nullptr, &at, 1);
    return dynamic_cast<popupProperties*>(popupProp::open());
  };
  const auto settle = [] {
    for (int i = 0; i < 20; ++i) eventpass();
  };
  popupProperties* popup = clickaccess();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(editor->focus(), tqfMNewfilemod::kAccess);
  EXPECT_EQ(popup->first(), popupProperties::kRangeAccessMask);
  EXPECT_EQ(tqfMNewfilemod::smCurAccessMask, 5);
  ASSERT_EQ(popup->list()->lineCnt(), 32);
  EXPECT_EQ(popup->list()->setvalue(), 5);
  popup->list()->tick(2, true);
  popup->list()->tick(32, true);
  popup->list()->setValue();
  settle();
  EXPECT_EQ(popupProp::open(), nullptr);
  EXPECT_EQ(WNDgetCapture(kCaptureMouse), nullptr) << "the mouse let go";
  EXPECT_EQ(editor->fieldAccessMask(), static_cast<int32_t>(0x80000007u));
  EXPECT_EQ(editor->fieldline(1).substr(editor->fieldline(1).rfind('\t') + 1), "1-3 32");
  // Escape leaves the mask as it was.
  popup = clickaccess();
  ASSERT_NE(popup, nullptr);
  popup->list()->tick(4, true);
  EXPECT_TRUE(press(popup->list(), vkEscape));
  settle();
  EXPECT_EQ(popupProp::open(), nullptr);
  EXPECT_EQ(WNDgetCapture(kCaptureMouse), nullptr) << "the mouse let go";
  EXPECT_EQ(editor->fieldAccessMask(), static_cast<int32_t>(0x80000007u));
  // The picture field's button opens nothing.
  editor->setcurrent(2);
  EXPECT_EQ(clickaccess(), nullptr);
  EXPECT_FALSE(editor->openAccessMask());
  // Saved and read again, the field keeps its mask.
  ASSERT_EQ(editor->save(false), 0);
  {
    short err = 0;
    filefmt stored(ref(), &err);
    ASSERT_EQ(err, 0);
    stored.setnum(1);
    EXPECT_EQ(stored.getfieldaccessmask(), static_cast<int32_t>(0x80000007u));
  }
  // The editor closes while its pop-up is open: the choice is dropped.
  editor->setcurrent(1);
  popup = clickaccess();
  ASSERT_NE(popup, nullptr);
  delete editor;
  editor = nullptr;
  popup->list()->tick(10, true);
  popup->list()->setValue();
  settle();
  EXPECT_EQ(popupProp::open(), nullptr);
}

// While the library's field names must be unique, a name a field of
// another file class has is refused, in the editor and for find and
// replace; once they need not be, it is taken.
TEST_F(FileClassEditor, ANameAnotherFileClassHasIsRefusedWhileNamesAreUnique) {
  const int32_t order = newclass("order", kFmtFile);
  {
    short err = 0;
    filefmt other(fmtref{host.get(), order}, &err);
    ASSERT_EQ(err, 0);
    other.setnum(1);
    other.setname(s("CITY"));
    ASSERT_EQ(other.save(1), 0);
  }
  ASSERT_TRUE(host->uniquefldname());
  EXPECT_EQ(field(1, "city"), 1547);
  EXPECT_EQ(editor->fieldline(1), "") << "nothing stored";
  str255 asked = s("city");
  EXPECT_FALSE(tqfMNewfilemod::newNameOk(editor->fmt(), asked));
  EXPECT_EQ(field(1, "town"), 0);
  host->setuniquefldname(0);
  str255 again = s("city");
  EXPECT_TRUE(tqfMNewfilemod::newNameOk(editor->fmt(), again));
  EXPECT_EQ(field(2, "city"), 0);
}

// A detail typed into and never entered goes into the class when it is
// saved, and when the editor closes.
TEST_F(FileClassEditor, WhatIsTypedIsKeptWhenTheClassIsSavedOrClosed) {
  ASSERT_EQ(field(1, "name"), 0);
  editor->setfocus(tqfMNewfilemod::kDescription);
  typed(editor, "who it is");
  ASSERT_EQ(editor->save(false), 0);
  {
    short err = 0;
    filefmt back(ref(), &err);
    ASSERT_EQ(err, 0);
    back.setnum(1);
    str255 desc;
    back.getdesc(desc);
    EXPECT_EQ(std::string(desc.view()), "who it is");
  }
  editor->setcurrent(2);
  editor->setfocus(tqfMNewfilemod::kName);
  typed(editor, "phone");
  delete editor;
  editor = nullptr;
  short err = 0;
  filefmt back(ref(), &err);
  ASSERT_EQ(err, 0);
  ASSERT_EQ(back.getfcnt(), 2);
  back.setnum(2);
  str255 name;
  back.getname(name);
  EXPECT_EQ(std::string(name.view()), "phone");
}

// The File menu names the class on its lines; save writes the class and
// revert, after its question, drops what was changed since.
TEST_F(FileClassEditor, TheFileMenuSavesAndRevertsTheClass) {
  FLDfileState state;
  ASSERT_EQ(editor->WndProc(kMsgEditState, 1, reinterpret_cast<intptr_t>(&state)), 1);
  EXPECT_EQ(state.flags & (FLDfileState::kSave | FLDfileState::kPrint | FLDfileState::kRevert),
            FLDfileState::kSave | FLDfileState::kPrint | FLDfileState::kRevert);
  EXPECT_NE(std::string(state.save.view()).find("contact"), std::string::npos) << state.save.view();
  ASSERT_EQ(field(1, "name"), 0);
  ASSERT_EQ(editor->WndProc(tqfld::kMsgEditCommand, 1, 1), 1) << "saved";
  ASSERT_EQ(field(2, "phone"), 0);
  editor->setcurrent(1);
  ASSERT_EQ(editor->checkfldlenedwc(s("55")), 0);
  svc.asked.clear();
  ASSERT_EQ(editor->WndProc(tqfld::kMsgEditCommand, 1, 3), 1) << "reverted";
  ASSERT_FALSE(svc.asked.empty());
  EXPECT_EQ(svc.asked.back(), 4002);
  EXPECT_EQ(editor->fieldcount(), 1);
  EXPECT_EQ(editor->fieldline(2), "");
  EXPECT_EQ(infoof(1).length, 10) << "the length as saved";
  EXPECT_EQ(editor->current(), 1);
}

// A read-only class is looked through: lines and details take the focus,
// but typing, the arrows that turn a type and the clicks that turn a
// choice change nothing.
TEST_F(FileClassEditor, AReadOnlyClassTakesNoEdits) {
  ASSERT_EQ(field(1, "name"), 0);
  const std::string before = editor->fieldline(1);
  editor->setreadonly(true);
  editor->setfocus(tqfMNewfilemod::kName);
  typed(editor, "x");
  EXPECT_TRUE(press(editor, vkBackspace));
  EXPECT_TRUE(press(editor, vkReturn));
  EXPECT_TRUE(press(editor, vkTab));
  EXPECT_EQ(editor->focus(), tqfMNewfilemod::kType);
  EXPECT_TRUE(press(editor, vkRight));
  const qrect box = tqfMNewfilemod::detailbox(tqfMNewfilemod::kIndexed);
  qpoint at{static_cast<int16_t>(box.top + 3), static_cast<int16_t>(box.left + 10)};
  editor->mouse(editor->hwnd(), kWMlButtonDown, nullptr, &at, 1);
  EXPECT_EQ(editor->focus(), tqfMNewfilemod::kIndexed);
  EXPECT_EQ(editor->fieldline(1), before);
  EXPECT_FALSE(infoof(1).indexed);
  EXPECT_TRUE(press(editor, vkDown));
  EXPECT_EQ(editor->current(), 2) << "the lines are walked";
}

// The window's place, kept by the context menu's last line, is where the
// next file class editor opens.
TEST_F(FileClassEditor, TheKeptSetupPlacesTheNextEditor) {
  qrect opened{};
  editor->getwnd()->getwrect(opened);
  const qrect moved{140, 90, 140 + 519, 90 + 639};
  editor->getwnd()->setwrect(moved, 0);
  ASSERT_TRUE(editor->localCommand(tqfMNewfilemod::kCmdSaveSetup));
  delete editor;
  editor = nullptr;
  ASSERT_EQ(tqcFmtref(kEditFile, ref()).run(), 0);
  editor = tqfMNewfilemod::find(ref());
  ASSERT_NE(editor, nullptr);
  qrect now{};
  editor->getwnd()->getwrect(now);
  EXPECT_EQ(now.top, moved.top);
  EXPECT_EQ(now.left, moved.left);
  // The later tests' editors open where they did.
  CFGsetConfigRect(cfgFileClassEditor, opened);
}

// The kept setup holds the lists' column widths (items 1000 and 1001)
// and the field list's height (1002): the next editor shows them; a kept
// field list whose last width is 0 takes the one before it and 100.
TEST_F(FileClassEditor, TheKeptSetupHoldsTheListsWidthsAndHeight) {
  using E = tqfMNewfilemod;
  const auto widths = [](FCEheadingList* list) {
    std::vector<short> out;
    for (int32_t k = 0; k < list->columnCount(); ++k) out.push_back(list->columnat(k).width);
    return out;
  };
  ASSERT_TRUE(editor->fieldlist()->setwidthstext("40,100,80,90,40,150,60"));
  ASSERT_TRUE(editor->indexlist()->setwidthstext("150,90,90,200"));
  ASSERT_TRUE(editor->localCommand(E::kCmdSaveSetup));
  std::vector<short> kept(7);
  ASSERT_TRUE(CFGgetConfigArray(cfgFileClassEditor, E::kCfgFieldWidths, kept.data(), 7));
  EXPECT_EQ(kept, (std::vector<short>{40, 100, 80, 90, 40, 150, 60}));
  std::vector<short> keptIndexes(4);
  ASSERT_TRUE(CFGgetConfigArray(cfgFileClassEditor, E::kCfgIndexWidths, keptIndexes.data(), 4));
  EXPECT_EQ(keptIndexes, (std::vector<short>{150, 90, 90, 200}));
  int32_t height = 0;
  CFGgetConfigLong(cfgFileClassEditor, E::kCfgFieldListHeight, height, 0);
  EXPECT_EQ(height, E::listrect(false).bottom - E::listrect(false).top + 1);
  // A last width of 0 and a lower list, kept for the next editor.
  const short zeroLast[] = {40, 100, 80, 90, 40, 150, 0};
  CFGsetConfigArray(cfgFileClassEditor, E::kCfgFieldWidths, zeroLast, 7);
  CFGsetConfigLong(cfgFileClassEditor, E::kCfgFieldListHeight, 120);
  delete editor;
  editor = nullptr;
  ASSERT_EQ(tqcFmtref(kEditFile, ref()).run(), 0);
  editor = E::find(ref());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(widths(editor->fieldlist()), (std::vector<short>{40, 100, 80, 90, 40, 150, 250}));
  EXPECT_EQ(widths(editor->indexlist()), (std::vector<short>{150, 90, 90, 200}));
  qrect shown{};
  WNDgetWindowRect(editor->fieldlist()->hwnd(), &shown);
  EXPECT_EQ(shown.bottom - shown.top + 1, 120);
  // The later tests' editors open as before.
  for (const int32_t item : {E::kCfgFieldWidths, E::kCfgIndexWidths, E::kCfgFieldListHeight})
    CFGsetConfigString(cfgFileClassEditor, item, str255());
}

// The editor drawn: its field list with the current field, the details
// of the field and its index, and the index list.
TEST_F(FileClassEditor, TheEditorIsDrawn) {
  ASSERT_EQ(field(1, "name"), 0);
  ASSERT_EQ(editor->checkfldlenedwc(s("30")), 0);
  ASSERT_EQ(editor->setIndexed(true), 0);
  ASSERT_EQ(field(2, "phone"), 0);
  ASSERT_EQ(field(3, "city"), 0);
  editor->setcurrent(1);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(editor->getwnd()->window()->backbuffer(), "file_class_editor", golden::tolerance{8, 80}));
}

// Both lists are headed lists: a heading per column of their lines (the
// field list's lines after their number, the object column's class after
// its icon), the field list's 400 lines, type-ahead comparing the field's
// name, the heading text dark over the first and the last columns.
TEST_F(FileClassEditor, TheListsAreHeadedListsOfTheirColumns) {
  ASSERT_EQ(field(1, "name"), 0);
  ASSERT_EQ(editor->setIndexed(true), 0);
  ASSERT_EQ(field(2, "basket"), 0);
  ASSERT_EQ(editor->savedatatypes(datatypes::kLineObject, 0), 0);
  editor->setFieldClass(s("oBasket"));
  FCEheadingList* fields = editor->fieldlist();
  FCEheadingList* indexes = editor->indexlist();
  ASSERT_NE(fields, nullptr);
  ASSERT_NE(indexes, nullptr);
  EXPECT_EQ(fields->fieldnumber(), FCEheadingList::kFieldList);
  EXPECT_EQ(indexes->fieldnumber(), FCEheadingList::kIndexList);
  const auto columns = [](const std::string& line) { return std::count(line.begin(), line.end(), '\t') + 1; };
  EXPECT_EQ(fields->lineCnt(), tqfMNewfilemod::kFieldLines);
  // Its rows as high as the details' boxes, the first under the headings
  // where the window's walk finds it.
  EXPECT_EQ(fields->lineheight(), dlgdraw::kRowHeight);
  EXPECT_EQ(ineditor(editor, fields, 1).v - 3, tqfMNewfilemod::listrect(false).top + 1 + fields->headingheight());
  EXPECT_EQ(fields->columnCount(), columns(editor->fieldline(1)) + 1);
  EXPECT_EQ(indexes->columnCount(), columns(editor->indexline(1)));
  EXPECT_EQ(indexes->lineCnt(), 1);
  for (int32_t k = 0; k < fields->columnCount(); ++k) EXPECT_FALSE(fields->columnat(k).name.empty()) << k;
  EXPECT_EQ(fields->getLine(1), "1\t" + editor->fieldline(1));
  EXPECT_EQ(indexes->getLine(1), editor->indexline(1));
  // The object's class after its icon's escape; searched without it.
  const std::string cell = fields->getEditText(2, 4, 0);
  EXPECT_EQ(cell.substr(0, 3), " \x1b\x08") << cell;
  EXPECT_NE(cell.find("oBasket"), std::string::npos) << cell;
  EXPECT_EQ(fields->getEditText(2, 4, 1), " oBasket");
  // Type-ahead compares the field's name alone (not its number or type).
  EXPECT_EQ(fields->getLineForSearch(2), "basket");
  EXPECT_EQ(indexes->getLineForSearch(1), "name");
  EXPECT_EQ(fields->getLineForSearch(3), "");
  // Lines follow the edits: a rename changes its line, a new index adds one.
  editor->setcurrent(1);
  ASSERT_EQ(editor->checkfieldnameedwc(s("title")), 0);
  EXPECT_EQ(fields->getLine(1).substr(0, 8), "1\ttitle\t");
  EXPECT_EQ(indexes->getLine(1).substr(indexes->getLine(1).rfind('\t') + 1), "title") << "its index's fields";
  editor->newIndex();
  EXPECT_EQ(indexes->lineCnt(), 2);
  EXPECT_EQ(indexes->curLine(), 2);

  wndevents::updateWindows();
  cairo_surface_t* picture = editor->getwnd()->window()->backbuffer();
  cairo_surface_flush(picture);
  const int stride = cairo_image_surface_get_stride(picture);
  const unsigned char* data = cairo_image_surface_get_data(picture);
  const auto darkin = [&](int32_t left, int32_t right, int32_t top, int32_t bottom) {
    int dark = 0;
    for (int32_t y = top; y <= bottom; ++y)
      for (int32_t x = left; x < right; ++x) {
        const auto* px = reinterpret_cast<const uint32_t*>(data + y * stride) + x;
        if (((*px >> 8) & 0xff) < 0x60) ++dark;
      }
    return dark;
  };
  for (const bool index : {false, true}) {
    SCOPED_TRACE(index);
    const qrect row = tqfMNewfilemod::listrect(index);
    const int32_t bottom = row.top + (index ? indexes : fields)->headingheight() - 1;
    EXPECT_GT(darkin(row.left + 2, row.left + 30, row.top, bottom), 10);
    EXPECT_GT(darkin((row.left + row.right) / 2, row.right, row.top, bottom), 10);
  }
}

// A click on an index line makes the field whose index it is current, in
// index mode; a click on a field line goes back to field mode.
TEST_F(FileClassEditor, AClickOnAnIndexLineShowsItsFieldsIndex) {
  ASSERT_EQ(field(1, "name"), 0);
  ASSERT_EQ(field(2, "city"), 0);
  ASSERT_EQ(editor->setIndexed(true), 0);
  editor->setcurrent(1);
  ASSERT_EQ(editor->setIndexed(true), 0);
  ASSERT_EQ(editor->indexlist()->lineCnt(), 2);
  const short second = editor->fmt().getindfromxn(2);
  ASSERT_GT(second, 0);
  clickline(editor->indexlist(), second);
  EXPECT_EQ(editor->current(), 2);
  EXPECT_TRUE(editor->indexmode());
  EXPECT_EQ(editor->fmt().getinum(), second);
  clickline(editor->fieldlist(), 1);
  EXPECT_EQ(editor->current(), 1);
  EXPECT_FALSE(editor->indexmode());
}

// What find and replace found shows in the editor: the field current in
// field mode, the focus on its name, class or description; an editor
// already open is brought forward with it.
TEST_F(FileClassEditor, AFoundItemIsSelectedInTheEditor) {
  ASSERT_EQ(field(1, "name"), 0);
  ASSERT_EQ(field(2, "city"), 0);
  ASSERT_EQ(field(3, "zip"), 0);
  editor->setIndexed(true);
  editor->setindexmode(true);
  const struct {
    int32_t part;
    tqfMNewfilemod::detail focus;
  } parts[] = {{1, tqfMNewfilemod::kName}, {2, tqfMNewfilemod::kSubtype}, {3, tqfMNewfilemod::kDescription}};
  for (const auto& p : parts) {
    SCOPED_TRACE(p.part);
    editor->setcurrent(1);
    editor->setindexmode(true);
    FARfoundItem found;
    found.setSearchClass(ref());
    found.element = 2;
    found.position = p.part;
    ASSERT_EQ(doFilemod(ref(), &found), 0);
    EXPECT_EQ(tqfMNewfilemod::find(ref()), editor) << "the open editor";
    EXPECT_EQ(editor->current(), 2);
    EXPECT_FALSE(editor->indexmode());
    EXPECT_EQ(editor->focus(), p.focus);
    EXPECT_EQ(editor->fieldlist()->curLine(), 2);
  }
  // Find and replace's hit in a field's description opens it so.
  editor->setcurrent(1);
  FARfoundItem hit;
  hit.setSearchClass(ref());
  hit.done |= FARfoundItem::kDoneClassProps;
  hit.element = 3;
  hit.position = 3;
  hit.openForEdit();
  EXPECT_EQ(editor->current(), 3);
  EXPECT_EQ(editor->focus(), tqfMNewfilemod::kDescription);
}

// A field's type is named by its picker line's text; a field of no type
// by the binary line's, or "none" where the caller asks for it. The
// picker's lines end in the field reference's only where asked for.
TEST_F(FileClassEditor, ATypeIsNamedByItsPickerLineAndThePickerListsThem) {
  const struct {
    ffttype type;
    int16_t subtype;
    bool noTypeText;
    int32_t text;
  } cases[] = {{kCharacter, 0, false, 3010}, {kCharacter, kNatchar, false, 3015}, {kInteger, 0, false, 3011},
               {kList, 1, false, 3033},      {fftNone, 0, false, 3025},         {fftNone, 0, true, 24989},
               {kDate, 0, true, 3027}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    finfotype info;
    info.type = c.type;
    info.subtype = c.subtype;
    str255 named, expected;
    datatypes::gGENgetDataTypeText(named, info, c.noTypeText);
    rstr(c.text, expected);
    if (!expected.empty() && expected.view().back() == '+') expected.setlen(static_cast<int16_t>(expected.len() - 1));
    EXPECT_EQ(std::string(named.view()), std::string(expected.view()));
    EXPECT_FALSE(named.empty());
  }
  // The type picker's lines: the field reference last only when asked for.
  const std::vector<std::string> columns = datatypes::buildDataTypesList(false);
  const std::vector<std::string> all = datatypes::buildDataTypesList(true);
  ASSERT_EQ(all.size(), static_cast<size_t>(datatypes::kTypeLines));
  ASSERT_EQ(columns.size(), all.size() - 1);
  EXPECT_TRUE(std::equal(columns.begin(), columns.end(), all.begin()));
  str255 fieldref;
  datatypes::typetext(datatypes::kLineFieldRef, fieldref);
  EXPECT_EQ(all.back(), platformtext(fieldref));
}

// The subtype picker shows over the subtype detail for number, date and
// object fields only: for numbers and dates it lists their subtypes and a
// pick is stored at once; for an object it shows the class's icon and
// name, and a press opens the object selection dialog, whose choice
// becomes the field's class (a notation name shown past its library's
// part in the list, stored whole).
TEST_F(FileClassEditor, TheSubtypePickerFollowsTheTypeAndPicksAnObjectsClass) {
  tqfFileModDroplist* picker = editor->picker();
  ASSERT_NE(picker, nullptr);
  ASSERT_EQ(field(1, "name"), 0);
  EXPECT_FALSE(picker->isVisible(0)) << "a character field has a length";
  ASSERT_EQ(field(2, "price"), 0);
  ASSERT_EQ(editor->savedatatypes(datatypes::kLineNumber, 2), 0);
  ASSERT_TRUE(picker->isVisible(0));
  EXPECT_EQ(picker->linecount(), datatypes::kNumberLines);
  EXPECT_EQ(picker->curline(), 2);
  EXPECT_EQ(picker->icon(), 0);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(editor->getwnd()->window()->backbuffer(), "file_class_number_subtype", golden::tolerance{8, 80}));
  // A pick in its list: the field takes the subtype.
  picker->drop(1);
  ASSERT_TRUE(picker->isdropped());
  picker->WndProc(picker->hwnd(), tqfDroplist::kMsgClosed, 8, 0, 0);
  EXPECT_FALSE(picker->isdropped());
  EXPECT_EQ(datatypes::subtypeline(infoof(2)), 8);
  str255 eight;
  datatypes::subtypetext(datatypes::kLineNumber, 8, eight);
  EXPECT_NE(editor->fieldline(2).find(std::string(eight.view())), std::string::npos) << editor->fieldline(2);
  ASSERT_EQ(editor->savedatatypes(datatypes::kLineDate, 1), 0);
  EXPECT_EQ(picker->linecount(), datatypes::kDateLines);
  ASSERT_EQ(editor->savedatatypes(datatypes::kLineBoolean, 0), 0);
  EXPECT_FALSE(picker->isVisible(0));
  EXPECT_FALSE(editor->lengthshown()) << "nor has it a length";

  // An object field.
  ASSERT_EQ(field(3, "basket"), 0);
  ASSERT_EQ(editor->savedatatypes(datatypes::kLineObject, 0), 0);
  ASSERT_TRUE(picker->isVisible(0));
  EXPECT_NE(picker->icon(), 0);
  qpoint press{3, 10};
  picker->mouse(picker->hwnd(), kWMlButtonDown, nullptr, &press, 1);
  ASSERT_NE(tqfSelectObj::smSelectObj, nullptr) << "the dialog opened";
  EXPECT_FALSE(picker->isdropped()) << "no list of lines for an object";
  const str255 chosen = s("oBasket");
  EXPECT_EQ(picker->WndProc(tqfSelectObj::kMsgClassChosen, 1, reinterpret_cast<intptr_t>(&chosen)), 1);
  EXPECT_EQ(editor->fieldclass(), "oBasket");
  EXPECT_EQ(picker->getLine(1), "oBasket");
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(editor->getwnd()->window()->backbuffer(), "file_class_object_subtype", golden::tolerance{8, 80}));
  std::string other = std::string(1, static_cast<char>(sepch)) + "shop" + static_cast<char>(sepch) + "oTill";
  const str255 full(other.c_str(), kCsetPlatform);
  picker->WndProc(tqfSelectObj::kMsgClassChosen, 1, reinterpret_cast<intptr_t>(&full));
  EXPECT_EQ(editor->fieldclass(), other) << "stored whole";
  EXPECT_EQ(editor->fieldline(3).substr(0, 20), "basket\tObject\toTill\t");
  EXPECT_EQ(tqfMNewfilemod::shownclassname(std::string(1, static_cast<char>(sepch)) + "x"), "?x");
  ASSERT_EQ(editor->save(false), 0);
  {
    short err = 0;
    filefmt back(ref(), &err);
    ASSERT_EQ(err, 0);
    back.setnum(3);
    str255 name;
    back.getclass(name);
    EXPECT_EQ(std::string(name.view()), other);
  }
  if (tqwnd* w = tqfSelectObj::smSelectObj->getwnd()) w->wclose(0, 0);
}

// ---------------------------------------------------------------- the small windows

// What a user does in the editor's small windows: a double click on a
// line of a list, a click on a button, typing into an entry and leaving it.
class FileClassWindows : public FileClassEditor {
 protected:
  void TearDown() override {
    for (int32_t kind : {tqfCfilemod::kKind, tqfSfilemod::kKind, tqfEfilemod::kKind})
      while (tqwnd* w = tqwnd::findWindowOfgnum(kind)) delete w->wfld;
    FileClassEditor::TearDown();
  }
  void settle() {
    for (int i = 0; i < 20; i++) {
      eventpass();
      wndevents::dispatchEvents(0);
      wndevents::updateWindows();
    }
  }
  static void doubleclick(tqfExplist* list, int32_t line) {
    const qrect r = list->linerect(line);
    qpoint at{static_cast<int16_t>(r.top + 3), static_cast<int16_t>(r.left + 10)};
    list->mouse(list->hwnd(), kWMlButtonDown, nullptr, &at, 1);
    list->mouse(list->hwnd(), kWMlButtonDblClk, nullptr, &at, 1);
  }
  static void click(tqfld* button) {
    ASSERT_NE(dynamic_cast<tqfPush*>(button), nullptr);
    dynamic_cast<tqfPush*>(button)->buttNotify(qkey{}, 1);
  }
  static void ok(tqfFilemodWindow* w) { click(w->findChild(tqfFilemodWindow::kOK, 0, tqfld::kAnyLevel)); }
  static void cancel(tqfFilemodWindow* w) { click(w->findChild(tqfFilemodWindow::kCancel, 0, tqfld::kAnyLevel)); }
  // The class as the library holds it once the editor has saved.
  std::unique_ptr<filefmt> stored() {
    EXPECT_EQ(editor->save(false), 0);
    short err = 0;
    auto f = std::make_unique<filefmt>(ref(), &err);
    EXPECT_EQ(err, 0);
    return f;
  }
};

// The connections list holds the library's other file classes; a double
// click turns one on ("*") or off, OK keeps the turns in the class and
// Cancel drops them; a thirteenth connection is refused until one goes.
TEST_F(FileClassWindows, TheConnectionsWindowLinksTheClassToOthers) {
  std::vector<int32_t> others;
  for (int k = 1; k <= 13; ++k) others.push_back(newclass(((k < 10 ? "parent0" : "parent") + std::to_string(k)).c_str(), kFmtFile));
  newclass("notafile", kFmtWindow);
  ASSERT_TRUE(editor->localCommand(tqfMNewfilemod::kCmdConnections));
  auto* w = dynamic_cast<tqfCfilemod*>(editor->satellite());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->getwnd()->gnum, tqfCfilemod::kKind);
  tqfExplist* list = w->list();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->lines().size(), 13u) << "every other file class, not the class itself";
  EXPECT_EQ(list->lines()[0], " parent01");
  doubleclick(list, 1);
  doubleclick(list, 3);
  EXPECT_EQ(list->lines()[0], "*parent01");
  EXPECT_EQ(list->lines()[2], "*parent03");
  doubleclick(list, 3);
  EXPECT_EQ(list->lines()[2], " parent03") << "a second double click turns it off";
  doubleclick(list, 2);
  settle();
  EXPECT_TRUE(golden::matches(w->getwnd()->window()->backbuffer(), "file_class_connections", golden::tolerance{8, 40}));
  ok(w);
  settle();
  EXPECT_EQ(editor->satellite(), nullptr);
  EXPECT_TRUE(editor->fmt().isconnected(others[0]));
  EXPECT_TRUE(editor->fmt().isconnected(others[1]));
  EXPECT_FALSE(editor->fmt().isconnected(others[2]));
  EXPECT_TRUE(stored()->isconnected(others[1])) << "kept in the library";

  // Cancel drops what was turned.
  ASSERT_TRUE(editor->localCommand(4));
  w = dynamic_cast<tqfCfilemod*>(editor->satellite());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->list()->lines()[0], "*parent01") << "the window opens on the class's connections";
  doubleclick(w->list(), 1);
  doubleclick(w->list(), 5);
  cancel(w);
  settle();
  EXPECT_TRUE(editor->fmt().isconnected(others[0]));
  EXPECT_FALSE(editor->fmt().isconnected(others[4]));

  // Twelve on: the thirteenth is refused, and taken once one is off.
  w = dynamic_cast<tqfCfilemod*>(editor->openConnections());
  ASSERT_NE(w, nullptr);
  for (int32_t line = 3; line <= 12; ++line) EXPECT_EQ(w->toggle(line), 0) << line;
  svc.shown.clear();
  doubleclick(w->list(), 13);
  EXPECT_FALSE(w->connected(13));
  ASSERT_FALSE(svc.shown.empty());
  EXPECT_EQ(svc.shown.back(), 3006);
  doubleclick(w->list(), 1);
  doubleclick(w->list(), 13);
  EXPECT_TRUE(w->connected(13));
  ok(w);
  settle();
  EXPECT_FALSE(editor->fmt().isconnected(others[0]));
  EXPECT_TRUE(editor->fmt().isconnected(others[12]));
  short cursor = 0;
  int32_t n = 0, count = 0;
  std::unique_ptr<filefmt> back = stored();
  while (back->nextconnection(cursor, n)) ++count;
  EXPECT_EQ(count, 12);
}

// The estimated count is stored as soon as the entry is left, the usage
// line following it; a count that is no number of at most nine digits is
// refused and the focus stays; Cancel puts back the count it opened with.
TEST_F(FileClassWindows, TheEstimateWindowStoresTheCountAndShowsItsDiskUse) {
  ASSERT_EQ(field(1, "name"), 0);
  ASSERT_EQ(editor->checkfldlenedwc(s("40")), 0);
  int32_t started = 0;
  editor->fmt().getestcnt(started);
  EXPECT_EQ(started, kFileInitialEstimate);
  ASSERT_TRUE(editor->localCommand(tqfMNewfilemod::kCmdEstimate));
  auto* w = dynamic_cast<tqfEfilemod*>(editor->satellite());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->count()->gettext(), "1000");
  settle();
  EXPECT_TRUE(golden::matches(w->getwnd()->window()->backbuffer(), "file_class_estimate", golden::tolerance{8, 40}));
  const std::string before = w->usage();
  const auto leave = [&](const std::string& text) {
    w->count()->settext(text);
    tqcmd* replacement = nullptr;
    w->count()->sendc(kEvAfter, qkey{}, replacement);
    const bool kept = replacement != nullptr;
    delete replacement;
    return kept;
  };
  EXPECT_FALSE(leave("500000"));
  int32_t now = 0;
  editor->fmt().getestcnt(now);
  EXPECT_EQ(now, 500000);
  EXPECT_NE(w->usage(), before) << "the usage follows the count";
  // The line names the records' size and then the indexes' size.
  int32_t least = 0, most = 0, a = 0, b = 0;
  filefmt::usageparts parts;
  editor->fmt().estusage(500000, least, most, a, b, &parts);
  ASSERT_GT(parts.indexbytes, 0);
  const std::string line = w->usage();
  const size_t data = line.find(std::to_string(parts.databytes / 1024) + " KB");
  const size_t index = line.find(std::to_string(parts.indexbytes / 1024) + " KB");
  ASSERT_NE(data, std::string::npos) << line;
  ASSERT_NE(index, std::string::npos) << line;
  EXPECT_LT(data, index) << line;
  EXPECT_EQ(line.find(std::to_string(least / 1024) + " KB"), std::string::npos) << "not the least size: " << line;
  for (const char* bad : {"12x", "1234567890", ""}) {
    svc.shown.clear();
    EXPECT_TRUE(leave(bad)) << bad << ": the focus stays";
    ASSERT_FALSE(svc.shown.empty());
    EXPECT_EQ(svc.shown.back(), 17508);
  }
  editor->fmt().getestcnt(now);
  EXPECT_EQ(now, 500000) << "a refused count changes nothing";
  w->count()->show("500000");
  ok(w);
  settle();
  editor->fmt().getestcnt(now);
  EXPECT_EQ(now, 500000);
  int32_t kept = 0;
  stored()->getestcnt(kept);
  EXPECT_EQ(kept, 500000);

  // Cancelled, the window leaves the count as it found it.
  w = dynamic_cast<tqfEfilemod*>(editor->openEstimate());
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(leave("7"));
  cancel(w);
  settle();
  editor->fmt().getestcnt(now);
  EXPECT_EQ(now, 500000);
}

// Opening one small window closes the other (applying it); the one open
// closes with its editor, its change kept in the class the editor saves.
// A read-only class opens none; the context menu offers them.
TEST_F(FileClassWindows, OneSmallWindowIsOpenAtATimeAndGoesWithTheEditor) {
  ASSERT_NE(editor->openEstimate(), nullptr);
  auto* mode = dynamic_cast<tqfSfilemod*>(editor->openDataMode());
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(tqwnd::findWindowOfgnum(tqfEfilemod::kKind), nullptr);
  EXPECT_EQ(mode->mode(), kDmdReadWrite);
  click(mode->button(3));
  EXPECT_EQ(mode->mode(), kDmdMemory);
  EXPECT_FALSE(mode->button(1)->isChecked());
  delete editor;
  editor = nullptr;
  EXPECT_EQ(tqwnd::findWindowOfgnum(tqfSfilemod::kKind), nullptr);
  {
    short err = 0;
    filefmt back(ref(), &err);
    ASSERT_EQ(err, 0);
    dmdtype stored = -1;
    back.getfilemode(stored);
    EXPECT_EQ(stored, kDmdMemory);
  }
  ASSERT_EQ(tqcFmtref(kEditFile, ref()).run(), 0);
  editor = tqfMNewfilemod::find(ref());
  ASSERT_NE(editor, nullptr);
  qmenu menu;
  ASSERT_TRUE(editor->buildContextMenu(menu));
  EXPECT_EQ(menu.countlines(0), 6);
  menu.close(0, 0);
  editor->setreadonly(true);
  EXPECT_FALSE(editor->localCommand(tqfMNewfilemod::kCmdDataMode));
  EXPECT_EQ(editor->satellite(), nullptr);
}

// Leaving the window group the editor writes its class and closes its
// small window, keeping what the window holds; the window is in the
// editor's group, so the editor stays its field while the window is on
// top. Coming back to the editor puts the program in design mode.
TEST_F(FileClassWindows, LeavingTheGroupSavesTheClassAndClosesItsSmallWindow) {
  ASSERT_EQ(field(1, "name"), 0);
  auto* w = dynamic_cast<tqfEfilemod*>(editor->openEstimate());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->getwnd()->grpfld, static_cast<const void*>(editor));
  w->count()->settext("4321");
  tqcmd* replacement = nullptr;
  w->count()->sendc(kEvAfter, qkey{}, replacement);
  ASSERT_EQ(replacement, nullptr);
  // What is typed and not entered goes in with the save.
  editor->setfocus(tqfMNewfilemod::kDescription);
  typed(editor, "who it is");
  editor->groupFieldChanged(0);
  settle();
  EXPECT_EQ(editor->satellite(), nullptr);
  EXPECT_EQ(tqwnd::findWindowOfgnum(tqfEfilemod::kKind), nullptr);
  short err = 0;
  filefmt back(ref(), &err);
  int32_t kept = 0;
  back.getestcnt(kept);
  EXPECT_EQ(kept, 4321);
  back.setnum(1);
  str255 desc;
  back.getdesc(desc);
  EXPECT_EQ(std::string(desc.view()), "who it is") << "the class saved";
  const uchar mode = gDesignMode;
  gDesignMode = 0;
  editor->groupFieldChanged(1);
  EXPECT_EQ(gDesignMode, 1);
  gDesignMode = mode;
}

// Leaving the group puts the editor's menu (300) into the bar, kept
// there however wide the bar grows: its lines run the editor's commands;
// it goes with the editor.
TEST_F(FileClassWindows, LeavingTheGroupPutsTheEditorsMenuInTheBar) {
  ASSERT_EQ(field(1, "name"), 0);
  editor->setcurrent(1);
  {
    qmenu before;
    EXPECT_FALSE(before.open(tqfMNewfilemod::kEditorMenu) && before.isinstalled() > 0);
  }
  editor->groupFieldChanged(0);
  qmenu menu;
  ASSERT_TRUE(menu.open(tqfMNewfilemod::kEditorMenu));
  EXPECT_GE(menu.isinstalled(), 300);
  EXPECT_LE(menu.isinstalled(), 399);
  int16_t next = 0;
  for (int16_t line = 1; line <= menu.countlines(0); ++line)
    if (menu.getid(line) == tqfMNewfilemod::kCmdNextField) next = line;
  ASSERT_GT(next, 0) << "the next field line";
  tqcmd* chosen = mbarcmd(qmenu::record(menu.index()), next, qkey{}, 0);
  ASSERT_NE(chosen, nullptr);
  chosen->exec();
  EXPECT_EQ(editor->current(), 2) << "the line ran the editor's command";
  menu.close();
  delete editor;
  editor = nullptr;
  qmenu after;
  EXPECT_FALSE(after.open(tqfMNewfilemod::kEditorMenu) && after.isinstalled() > 0);
}

// A file class whose data file holds records: a field added and saved
// with the reorganisation leaves the command on the stack; run, after the
// question, it brings the slot to the new definition keeping every record.
class FileClassData : public FileClassEditor {
 protected:
  void SetUp() override {
    FileClassEditor::SetUp();
    stacksStart();
    ASSERT_EQ(dfOpen(path("contacts.df"), "CONTACTS", 1, 0, chan), 0);
    setcurrent(chan);
    // The library is open, as the program's libraries are.
    host->setnextapp(gFirstApp());
    gSetFirstApp(host.get());
    ASSERT_EQ(field(1, "name"), 0);
    ASSERT_EQ(editor->checkfldlenedwc(s("30")), 0);
    ASSERT_EQ(editor->save(false), 0);
    host->addlfarr(cls);
    str255 n("contact", kCsetNative);
    fldfnxn ref;
    ASSERT_TRUE(sqctype::getfn(classloc(host.get(), cls), n, ref, 0));
    dmcSetfilechan(ref.loc, ref.fn, chan, 0);
    ASSERT_EQ(host->setdmd(nullptr, ref.fn, kDmdReadWrite), 0);
    rdeftype* def = nullptr;
    ASSERT_TRUE(host->getffmt(cls, def));
    ttrans own;
    ASSERT_NE(chan->dbase()->newslot(own.trans(), n, def, 0, 0), nullptr);
    delete def;
  }
  void TearDown() override {
    if (gstack) gstack->forceclear();
    delete tqfMNewfilemod::find(ref());
    setcurrent(nullptr);
    gSetFirstApp(host->getnextapp());
    host->setnextapp(nullptr);
    FileClassEditor::TearDown();
  }
  static void setcurrent(tqchan* c) {
    threadGMvars::current().curdata = c;
    if (mainStack && mainStack->gmvars) mainStack->gmvars->curdata = c;
  }
  tqslot* slot() {
    ttrans own;
    str255 n("contact", kCsetNative);
    return chan->dbase()->getslot(own.trans(), n, 1, 0);
  }
  tqchan* chan = nullptr;
};

TEST_F(FileClassData, AChangeOffersTheReorganisationAndKeepsEveryRecord) {
  std::string saves = "use main file {contact}\n";
  for (const char* who : {"ada", "bob", "cy"}) saves += std::string("begin insert\nset name to \"") + who + "\"\nsave records\n";
  run(saves);
  ASSERT_NE(slot(), nullptr);
  ASSERT_EQ(slot()->records(), 3);
  // City added, and name indexed.
  ASSERT_EQ(field(2, "city"), 0);
  editor->setcurrent(1);
  ASSERT_EQ(editor->setIndexed(true), 0);
  ASSERT_EQ(editor->save(true), 0);
  tqcStack* stack = gstack ? gstack : mainStack;
  tqcmd* top = stack->top();
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(top->kind, kCmdReorg);
  ttrans own;
  int32_t number = 0;
  ASSERT_TRUE(chan->dbase()->findslot(own.trans(), str255("contact", kCsetNative), number));
  reorginfo before;
  ASSERT_EQ(testreorg(1, chan, number, before, host.get(), cls), 0);
  EXPECT_NE(reorgstate(before), 0) << "the slot no longer matches its class";
  stack->unlink(top);
  top->exec();
  EXPECT_NE(std::find(svc.asked.begin(), svc.asked.end(), 12008), svc.asked.end());
  ASSERT_NE(slot(), nullptr);
  EXPECT_EQ(slot()->records(), 3);
  reorginfo after;
  ASSERT_EQ(testreorg(1, chan, number, after, host.get(), cls), 0);
  EXPECT_EQ(reorgstate(after), 0) << (svc.shown.empty() ? 0 : svc.shown.back()) << " " << std::string(errstring.view());
  // The records keep their names.
  const roottest::vars v = run("use main file {contact}\nfind first name\nset s to name");
  EXPECT_EQ(v.s, "ada");
}

// The data mode window shows the class's mode checked; OK stores the
// chosen one in the class and gives it to the open data file, Cancel
// changes neither.
TEST_F(FileClassData, TheDataModeWindowSetsTheClassAndItsOpenFile) {
  str255 n("contact", kCsetNative);
  fldfnxn file;
  ASSERT_TRUE(sqctype::getfn(classloc(host.get(), cls), n, file, 0));
  const auto openmode = [&] {
    dmdtype m = -1;
    dmcGetdmd(file, m, 0);
    return m;
  };
  const auto click = [](tqfld* b) { dynamic_cast<tqfPush*>(b)->buttNotify(qkey{}, 1); };
  const auto settle = [] {
    for (int i = 0; i < 20; i++) {
      eventpass();
      wndevents::dispatchEvents(0);
    }
  };
  auto* w = dynamic_cast<tqfSfilemod*>(editor->openDataMode());
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->button(1)->isChecked());
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(w->getwnd()->window()->backbuffer(), "file_class_data_mode", golden::tolerance{8, 40}));
  click(w->button(2));
  click(w->findChild(tqfFilemodWindow::kCancel, 0, tqfld::kAnyLevel));
  settle();
  dmdtype m = -1;
  editor->fmt().getfilemode(m);
  EXPECT_EQ(m, kDmdReadWrite);
  EXPECT_EQ(openmode(), kDmdReadWrite);
  w = dynamic_cast<tqfSfilemod*>(editor->openDataMode());
  ASSERT_NE(w, nullptr);
  click(w->button(2));
  click(w->findChild(tqfFilemodWindow::kOK, 0, tqfld::kAnyLevel));
  settle();
  editor->fmt().getfilemode(m);
  EXPECT_EQ(m, kDmdReadOnly);
  EXPECT_EQ(openmode(), kDmdReadOnly) << "the open file takes the mode";
  // The default mode shows as the fourth button.
  editor->fmt().setfilemode(kDmdDefault);
  w = dynamic_cast<tqfSfilemod*>(editor->openDataMode());
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->button(4)->isChecked());
}

// The notation item under the mouse (message 1044): over a field's line
// that field's definition, over an index's line that index, elsewhere
// (an empty slot, the details) the class.
TEST_F(FileClassData, TheNotationItemIsTheLineUnderTheMouse) {
  editor->setcurrent(1);
  ASSERT_EQ(editor->setIndexed(true), 0);
  ASSERT_EQ(editor->save(false), 0);
  const auto itemat = [&](qpoint at) {
    WNDmapWindowPoint(editor->hwnd(), kHWNDscreen, &at);
    tqfld::smLastMouseEventPoint = at;
    tqitemref* item = nullptr;
    EXPECT_EQ(editor->WndProc(editor->hwnd(), tqfld::kMsgFieldItem, 0, 0, reinterpret_cast<unsigned long>(&item)), 1u);
    return std::unique_ptr<tqitemref>(item);
  };
  const auto field = itemat(ineditor(editor, editor->fieldlist(), 1));
  auto* def = tqiVardef::itemof(field.get());
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->number(), 1);
  const auto index = itemat(ineditor(editor, editor->indexlist(), 1));
  auto* member = tqiFilefmtindex::of(index.get(), ref());
  ASSERT_NE(member, nullptr);
  EXPECT_EQ(member->number(), 1);
  const qrect name = tqfMNewfilemod::detailbox(tqfMNewfilemod::kName);
  for (const qpoint& p : {ineditor(editor, editor->fieldlist(), 3), qpoint{static_cast<int16_t>(name.top + 3),
                                                                           static_cast<int16_t>(name.left + 5)}}) {
    const auto cls = itemat(p);
    EXPECT_NE(dynamic_cast<tqiAppfmt*>(cls.get()), nullptr) << p.v;
  }
}

// The least size (message 72): the width the editor opened with, and a
// height that shows both lists and the details between them.
TEST_F(FileClassData, TheWindowIsNoSmallerThanItOpenedWideAndShowsBothLists) {
  qrect outer{};
  editor->getwnd()->getwrect(outer);
  const qrect place{outer.top, outer.left, outer.bottom, outer.right + 200};
  editor->getwnd()->setwrect(place, 1);
  WNDminMaxInfo info;
  editor->WndProc(editor->hwnd(), kWMminMax, 0, reinterpret_cast<unsigned long>(&info), 0);
  EXPECT_EQ(info.mintrackh, outer.right - outer.left + 1);
  const qrect indexes = tqfMNewfilemod::listrect(true);
  EXPECT_GT(info.mintrackv, indexes.bottom);
}

}  // namespace
