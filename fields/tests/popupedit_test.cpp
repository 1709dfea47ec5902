// The pop-up text editor over an object: its window grows with the lines
// (at most ten), the selection widens over bracketed calculations, the
// tools style the selection (rich) or the whole text (plain), the text
// goes back through the object's attributes (a refusal keeping it open
// with the text it had), and the cancel key hands nothing back; its
// toolbar clicked, its colour palette and icon chooser answering, and
// its picture.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/notation/attcodes.h"
#include "fields/tests/textfieldfx.h"
#include "fields/tests/textobjectfx.h"
#include "fields/tqfpopupedit.h"
#include "fields/tqfselarray.h"
#include "platform/fontmetrics.h"
#include "platform/oswindow.h"
#include "platform/screen.h"
#include "platform/tests/golden.h"
#include "platform/tqwnd.h"

namespace {

using fieldtest::textobject;

class PopupEditor : public fieldtest::textfieldfx<300, 200> {
 protected:
  tqfPopupEditRich* open(uchar rich, const std::string& text) {
    if (object == nullptr) object = made<textobject>(qrect{40, 20, 59, 139}, 0);
    const GDItextSpecStruct spec{fieldtest::sansfont(11), 0, 0, 0x000000};
    popup = new tqfPopupEditRich(rich, object, qrect{200, 100, 219, 219}, spec, text, 0);
    return popup;
  }
  void TearDown() override {
    delete popup;
    fieldtest::textfieldfx<300, 200>::TearDown();
  }
  // A real click (press and release) in the middle of a field of the
  // pop-up's own window.
  void clickpopup(tqfld* f) {
    OSwindow* const saved = os;
    os = popup->getwnd()->window();
    qrect r;
    WNDgetWindowRect(f->hwnd(), &r);
    const qrect b = os->bounds();
    const int32_t x = (r.left + r.right) / 2 - b.left, y = (r.top + r.bottom) / 2 - b.top;
    button_(SDL_MOUSEBUTTONDOWN, x, y);
    wndevents::dispatchEvents(0);
    button_(SDL_MOUSEBUTTONUP, x, y);
    wndevents::dispatchEvents(0);
    wndevents::updateWindows();
    os = saved;
  }
  tqfld* tool(int16_t ident) {
    tqfToolObj* t = popup->toolbar() ? popup->toolbar()->getToolControlFromId(ident, 0) : nullptr;
    return t ? t->field() : nullptr;
  }
  bool selected(int16_t ident) {
    tqfToolObj* t = popup->toolbar()->getToolControlFromId(ident, 0);
    return t && t->selected();
  }
  int32_t lineheight() const {
    const FontInfo i = xFONTgetFontInfo(fieldtest::sansfont(11), 0);
    return i.ascent + i.descent + i.leading;
  }
  textobject* object = nullptr;
  tqfPopupEditRich* popup = nullptr;
};

TEST_F(PopupEditor, TheWindowGrowsWithTheLinesUpToTen) {
  tqfPopupEditRich* p = open(1, "one");
  const qrect one = p->windowRect();
  EXPECT_EQ(one.bottom - one.top, 35 + lineheight() + 11);
  EXPECT_EQ(one.right - one.left, 300 - 1 + 2 * 5) << "widened to 300 pixels, 5 more each side";
  std::string twelve;
  for (int i = 1; i <= 12; i++) twelve += "line " + std::to_string(i) + (i < 12 ? "\r" : "");
  p->editor()->setdatatext(twelve, 0);
  p->sizeToData();
  const qrect ten = p->windowRect();
  EXPECT_EQ(ten.bottom - ten.top, 35 + 10 * lineheight() + 11) << "ten lines at most";
  EXPECT_EQ(ten.top, one.top);
}

// Opened while a group of windows is current, the pop-up's window is a
// member of that group.
TEST_F(PopupEditor, ThePopupJoinsTheCurrentGroup) {
  tqfld* const group = made<tqfld>(qrect{5, 5, 15, 15}, 0);
  tqfld* const was = tqfld::smGroupField;
  tqfld::smGroupField = group;
  tqfPopupEditRich* p = open(1, "grouped");
  tqfld::smGroupField = was;
  ASSERT_NE(p->getwnd(), nullptr);
  EXPECT_EQ(p->getwnd()->grpfld, group);
  EXPECT_TRUE(p->getwnd()->stateFlags & tqwnd::kStateMinor) << "a member, not the group's owner";
}

TEST_F(PopupEditor, TheSelectionWidensOverCalculations) {
  tqfPopupEditRich* p = open(1, "a [calc] b");
  tqfEdit* e = p->editor();
  e->setSelection(4, 10);
  EXPECT_TRUE(p->adjustSelection());
  EXPECT_EQ(e->selfirst(), 2);
  EXPECT_EQ(e->sellast(), 10);
  e->setSelection(0, 4);
  EXPECT_TRUE(p->adjustSelection());
  EXPECT_EQ(e->sellast(), 8) << "an end inside the calculation moves past it";
  e->setdatatext("open [calc", 0);
  EXPECT_FALSE(p->adjustSelection()) << "a [ without ] refuses";
}

TEST_F(PopupEditor, TheTextGoesBackAndARefusalKeepsItOpen) {
  tqfPopupEditRich* p = open(1, "Title");
  p->editor()->setdatatext("New title", 0);
  object->refuse = true;
  tqcmd* command = nullptr;
  EXPECT_FALSE(p->processCmd(4, p->editor(), command, 1));
  EXPECT_NE(command, nullptr) << "the leave is swallowed";
  delete command;
  EXPECT_EQ(p->editor()->gettext(), "Title") << "the text it had again";
  EXPECT_FALSE(p->committed());
  object->refuse = false;
  p->editor()->setdatatext("New title", 0);
  command = nullptr;
  EXPECT_TRUE(p->processCmd(4, p->editor(), command, 1));
  EXPECT_EQ(command, nullptr);
  EXPECT_EQ(object->given[kAttText], "New title");
  EXPECT_TRUE(p->committed());
  // Once handed back, nothing more goes.
  object->given.clear();
  EXPECT_TRUE(p->processCmd(4, p->editor(), command, 1));
  EXPECT_TRUE(object->given.empty());
}

TEST_F(PopupEditor, PlainToolsStyleTheWholeTextAndTheCancelKeyHandsNothingBack) {
  tqfPopupEditRich* p = open(0, "Plain");
  p->WndProc(tqfPopupEditRich::kMsgToolCommand, tqfPopupEditRich::kToolBold, 1);
  p->WndProc(tqfPopupEditRich::kMsgToolCommand, tqfPopupEditRich::kToolCentre, 1);
  EXPECT_EQ(p->editor()->textspec().style & 1, 1);
  tqcmd* command = nullptr;
  EXPECT_TRUE(p->processCmd(4, p->editor(), command, 1));
  EXPECT_EQ(object->given[kAttTextStyle], "161") << "bold";
  EXPECT_EQ(object->given[kAttAlign], std::to_string(170 + kJstCentre));
  EXPECT_EQ(object->given.count(kAttTextColour), 1u);
  // Another pop-up closed by the cancel key gives nothing.
  delete popup;
  popup = nullptr;
  object->given.clear();
  const GDItextSpecStruct spec{fieldtest::sansfont(11), 0, 0, 0x000000};
  popup = new tqfPopupEditRich(1, object, qrect{200, 100, 219, 219}, spec, "Rich", 0);
  focus(popup->editor());
  key(vkEscape);
  EXPECT_TRUE(popup->committed());
  EXPECT_TRUE(object->given.empty());
}

// Bold with nothing selected styles what is typed next.
TEST_F(PopupEditor, RichBoldWithAnEmptySelectionStylesTheNextTypedText) {
  tqfPopupEditRich* p = open(1, "ab");
  tqfEdit* e = p->editor();
  focus(e);
  e->setSelection(2, 2);
  p->WndProc(tqfPopupEditRich::kMsgToolCommand, tqfPopupEditRich::kToolBold, 1);
  type("c");
  const std::string text = e->gettext();
  EXPECT_EQ(tqfEditRich::convRichText(text), "abc");
  EXPECT_NE(text.find(tqfEditRich::escape(2, 1)), std::string::npos) << "a bold escape before the typed text";
}

// The toolbar as the text sets it: rich text has every tool, plain text
// no icon and its style shown on the toggles; justification on its radio.
TEST_F(PopupEditor, TheToolbarShowsTheTextsStyleAndJustification) {
  tqfPopupEditRich* p = open(1, "Rich");
  ASSERT_NE(p->toolbar(), nullptr);
  EXPECT_EQ(p->toolbar()->builtinNumber(), tqfPopupEditTools::kGroupNumber);
  for (int16_t ident : {1, 2, 3, 6, 7, 8, 9, 11}) EXPECT_NE(tool(ident), nullptr) << ident;
  EXPECT_TRUE(selected(tqfPopupEditRich::kToolLeft));
  delete popup;
  // Plain, bold and centred.
  const GDItextSpecStruct spec{fieldtest::sansfont(11), 1, kJstCentre, 0x000000};
  popup = new tqfPopupEditRich(0, object, qrect{200, 100, 219, 219}, spec, "Plain", 1);
  EXPECT_EQ(tool(tqfPopupEditTools::kToolIconButton), nullptr) << "plain text takes no icon";
  EXPECT_TRUE(selected(tqfPopupEditRich::kToolBold));
  EXPECT_FALSE(selected(tqfPopupEditRich::kToolItalic));
  EXPECT_TRUE(selected(tqfPopupEditRich::kToolCentre));
  EXPECT_FALSE(selected(tqfPopupEditRich::kToolLeft));
  // The toolbar below the text with toolbarBelow.
  qrect bar, text;
  WNDgetWindowRect(popup->toolbar()->hwnd(), &bar);
  WNDgetWindowRect(popup->editor()->hwnd(), &text);
  EXPECT_GT(bar.top, text.bottom);
  delete popup;
  popup = nullptr;
  // An object of the kind without icons: none in rich mode either.
  FLDcreateStruct c = place(qrect{70, 20, 89, 139}, 0);
  object = new textobject(&c, tqfPopupEditRich::kKindNoIcons);
  ASSERT_TRUE(object->setup(&c));
  open(1, "No icons");
  EXPECT_EQ(tool(tqfPopupEditTools::kToolIconButton), nullptr);
  EXPECT_NE(tool(tqfPopupEditRich::kToolBold), nullptr);
}

// The editor is made current as the pop-up opens; clicks on its tools
// style the text and never hand it back.
TEST_F(PopupEditor, ClickedToolsStyleTheTextAndKeepItEditing) {
  tqfPopupEditRich* p = open(0, "Plain");
  EXPECT_EQ(tqfld::smCurField, p->editor()) << "event 114 made the editor current";
  ASSERT_NE(tool(tqfPopupEditRich::kToolItalic), nullptr);
  clickpopup(tool(tqfPopupEditRich::kToolItalic));
  EXPECT_EQ(p->editor()->textspec().style & 2, 2);
  EXPECT_TRUE(selected(tqfPopupEditRich::kToolItalic));
  clickpopup(tool(tqfPopupEditRich::kToolRight));
  EXPECT_EQ(p->editor()->textspec().justification, kJstRight);
  EXPECT_FALSE(p->committed()) << "clicks into its own toolbar keep the pop-up open";
  tqcmd* command = nullptr;
  EXPECT_TRUE(p->processCmd(7, tool(tqfPopupEditRich::kToolBold), command, 0));
  EXPECT_FALSE(p->committed());
  // A second click turns italic off again.
  clickpopup(tool(tqfPopupEditRich::kToolItalic));
  EXPECT_EQ(p->editor()->textspec().style & 2, 0);
  EXPECT_TRUE(p->processCmd(23, nullptr, command, 0));
  EXPECT_EQ(object->given[kAttTextStyle], "160") << "plain";
  EXPECT_EQ(object->given[kAttAlign], std::to_string(170 + kJstRight));
}

// The colour tool opens the palette; the cell chosen colours the text and
// shows on the tool.
TEST_F(PopupEditor, TheColourPaletteColoursThePlainText) {
  tqfPopupEditRich* p = open(0, "Colour");
  tqfPopupEditTools* bar = p->toolbar();
  clickpopup(tool(tqfPopupEditRich::kToolColour));
  ASSERT_NE(bar->palette(), nullptr);
  auto* table = dynamic_cast<tqfColorTable*>(bar->palette()->array());
  ASSERT_NE(table, nullptr);
  const qselectcell cell{3, 2};
  const uint32_t colour = table->getCellColor(cell);
  bar->WndProc(tqfSelectArray::kMsgCellChosen, 0, static_cast<intptr_t>(cell.column) | static_cast<intptr_t>(cell.row) << 16);
  EXPECT_EQ(p->editor()->textspec().colour, colour);
  auto* sample = dynamic_cast<tqfToolPicker*>(tool(tqfPopupEditRich::kToolColour));
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(sample->value(), colour);
  // Without a live pop-up the callback does nothing.
  delete popup;
  popup = nullptr;
  EXPECT_EQ(tqfPopupEditRich::sLastRichFld, nullptr);
  fldval v;
  v.setlong(0x123456);
  tqfPopupEditRich::sGetNewFontColor(nullptr, &v);
}

// The icon chooser: it notes who asked and gives its field.
struct chooser {
  static tqfld* open(tqfld* notify, tqappfile*) {
    asked = notify;
    return dialog;
  }
  static inline tqfld* asked = nullptr;
  static inline tqfld* dialog = nullptr;
};

// The icon tool opens the chooser for the object's library; its answer
// inserts the icon, an answer of 0 nothing, and a click inside the
// chooser keeps the pop-up editing.
TEST_F(PopupEditor, TheIconChoosersAnswerInsertsTheIcon) {
  chooser::dialog = made<textobject>(qrect{150, 20, 169, 139}, 0);
  tqfPopupEditRich::setIconChooser(&chooser::open);
  tqfPopupEditRich* p = open(1, "ab");
  p->editor()->setSelection(1, 1);
  clickpopup(tool(tqfPopupEditTools::kToolIconButton));
  EXPECT_EQ(chooser::asked, p);
  EXPECT_EQ(tqfPopupEditRich::sNewIconDlg, chooser::dialog);
  tqcmd* command = nullptr;
  EXPECT_TRUE(p->processCmd(4, chooser::dialog, command, 1));
  EXPECT_FALSE(p->committed()) << "a click into the chooser keeps it editing";
  p->WndProc(tqfPopupEditRich::kMsgIconChosen, tqfPopupEditRich::kIconChosen, 0);
  EXPECT_EQ(p->editor()->gettext(), "ab") << "icon 0 inserts nothing";
  EXPECT_EQ(tqfPopupEditRich::sNewIconDlg, nullptr);
  clickpopup(tool(tqfPopupEditTools::kToolIconButton));
  p->WndProc(tqfPopupEditRich::kMsgIconChosen, tqfPopupEditRich::kIconChosen, 1600);
  const std::string text = p->editor()->gettext();
  EXPECT_EQ(text.find(tqfEditRich::escape(8, 1600)), 1u) << "the icon at the selection";
  tqfPopupEditRich::setIconChooser(nullptr);
}

TEST_F(PopupEditor, ThePopUpWithItsToolbarDrawsAsItsGoldenPicture) {
  const GDItextSpecStruct spec{fieldtest::sansfont(11), 0, 0, 0x000000};
  object = made<textobject>(qrect{40, 20, 59, 139}, 0);
  popup = new tqfPopupEditRich(1, object, qrect{60, 40, 79, 239}, spec, "A text\ron two lines", 0);
  wndevents::updateWindows();
  OSwindow* w = popup->getwnd()->window();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(golden::matches(w->backbuffer(), "popup_editor", golden::tolerance{8, 60}));
}

}  // namespace
