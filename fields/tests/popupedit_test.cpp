// The pop-up text editor over an object: its window grows with the lines
// (at most ten), the selection widens over bracketed calculations, the
// tools style the selection (rich) or the whole text (plain), the text
// goes back through the object's attributes (a refusal keeping it open
// with the text it had), and the cancel key hands nothing back.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "fields/tests/textfieldfx.h"
#include "fields/tqfpopupedit.h"
#include "platform/fontmetrics.h"
#include "platform/screen.h"

namespace {

// The object: it keeps what its attributes are given, and may refuse its
// text.
class textobject : public tqfld {
 public:
  using tqfld::tqfld;
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override {
    if (operation != kOpAssign) return tqfld::udAttrib(item, attribute, operation, subItem, params, result);
    fldval v;
    if (!item->getparmval(1, params, v)) return false;
    str255 t;
    v.getchar(t, 0);
    given[attribute] = attribute == tqfPopupEditRich::kAttText ? std::string(t.view()) : std::to_string(v.getlong());
    result.setlong(refuse ? 0 : 1);
    return true;
  }
  std::map<short, std::string> given;
  bool refuse = false;
};

class PopupEditor : public fieldtest::textfieldfx<300, 200> {
 protected:
  tqfPopupEditRich* open(uchar rich, const std::string& text) {
    object = made<textobject>(qrect{40, 20, 59, 139}, 0);
    const GDItextSpecStruct spec{fieldtest::sansfont(11), 0, 0, 0x000000};
    popup = new tqfPopupEditRich(rich, object, qrect{200, 100, 219, 219}, spec, text, 0);
    return popup;
  }
  void TearDown() override {
    delete popup;
    fieldtest::textfieldfx<300, 200>::TearDown();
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
  EXPECT_EQ(object->given[tqfPopupEditRich::kAttText], "New title");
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
  EXPECT_EQ(object->given[tqfPopupEditRich::kAttStyle], "161") << "bold";
  EXPECT_EQ(object->given[tqfPopupEditRich::kAttJustification], std::to_string(170 + kJstCentre));
  EXPECT_EQ(object->given.count(tqfPopupEditRich::kAttColour), 1u);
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

}  // namespace
