// The multi-line entry field of user windows: finding forwards, backwards,
// ignoring case and wrapping, replacing all without finding replacements
// again, fixed lines, the find keys, the status line in the window's
// status bar, the linked view linked by command 4 and shown inverted, and
// the commands of attribute 44.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fields/fldhelps.h"
#include "fields/tests/fieldrecordfx.h"
#include "fields/tests/textfieldfx.h"
#include "fields/tqfeditmultrans.h"
#include "fields/tqfstatusbar.h"
#include "library/convrecords.h"
#include "platform/wndevents.h"

namespace {

class MultiLineUserField : public fieldtest::textfieldfx<300, 200> {
 protected:
  tqfEditMulTrans* field(const std::string& text, qrect r = qrect{10, 10, 129, 229}, int32_t number = 1) {
    FLDcreateStruct c = place(r, kWSvScroll);
    c.fieldnumber = number;
    auto* f = new tqfEditMulTrans(&c);
    f->setTextSpec(GDItextSpecStruct{fieldtest::sansfont(11), 0, 0, 0x000000});
    EXPECT_TRUE(f->setup(&c));
    f->settext(text);
    f->dataChanged(0);
    focus(f);
    return f;
  }
  // Attribute 44 with its parameters (numbers, or texts where given).
  int32_t command(tqfld* f, std::vector<fldval> parameters) {
    return fieldtest::callnumber(f, tqfEditMulTrans::kAttCommand, std::move(parameters));
  }
  static fldval n(int32_t v) {
    fldval out;
    out.setlong(v);
    return out;
  }
  static fldval t(const std::string& s) {
    fldval out;
    out.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
    return out;
  }
};

TEST_F(MultiLineUserField, FindsForwardsBackwardsIgnoringCaseAndWrapping) {
  tqfEditMulTrans* f = field("one two\rOne two end");
  struct row {
    const char* what;
    const char* text;
    bool ignorecase, wrap, backwards;
    int32_t from;  // the selection, empty, before the search
    int32_t found; // -1: not found
  } rows[] = {
      {"forwards from the start", "two", false, false, false, 0, 4},
      {"forwards from after a match", "two", false, false, false, 5, 12},
      {"past the last without wrapping", "one", false, false, false, 1, -1},
      {"ignoring case", "one", true, false, false, 1, 8},
      {"wrapping round", "one", false, true, false, 1, 0},
      {"backwards", "two", false, false, true, 11, 4},
      {"a match ending at the end, backwards", "end", false, false, true, 19, 16},
      {"backwards from 0 starts at the selection's end", "one", false, true, true, 0, 0},
  };
  for (const row& r : rows) {
    tqfEditMulTrans::sFindText = r.text;
    tqfEditMulTrans::sFindIgnoreCase = r.ignorecase;
    tqfEditMulTrans::sFindWrap = r.wrap;
    f->select(r.from, r.from);
    const bool found = f->findText(false, r.backwards);
    EXPECT_EQ(found ? f->selfirst() : -1, r.found) << r.what;
  }
  // An empty find text finds nothing; replace all does nothing, unbeeped.
  const int32_t refused = f->refused();
  EXPECT_EQ(command(f, {n(13), t(""), n(0), n(0), n(1), t("x")}), -1);
  EXPECT_EQ(f->refused(), refused);
  EXPECT_EQ(f->gettext(), "one two\rOne two end");
}

TEST_F(MultiLineUserField, ReplaceAllNeverFindsItsOwnReplacements) {
  tqfEditMulTrans* f = field("a b a\ra");
  f->select(2, 2);
  tqfEditMulTrans::sFindText = "a";
  tqfEditMulTrans::sFindIgnoreCase = false;
  tqfEditMulTrans::sFindWrap = true;
  EXPECT_EQ(f->replaceAll("aa"), 3);
  EXPECT_EQ(f->gettext(), "aa b aa\raa");
  EXPECT_EQ(f->linecount(), 2);
  // Undo brings the text and its lines back.
  ASSERT_EQ(f->WndProc(tqfld::kMsgEditCommand, 2, 1), 1);
  EXPECT_EQ(f->gettext(), "a b a\ra");
  // Replace through the command: the next match only.
  f->select(0, 0);
  command(f, {n(12), t("A"), n(0), n(1), n(0), t("z")});
  EXPECT_EQ(f->gettext(), "z b a\ra");
  EXPECT_TRUE(command(f, {n(31)}));
}

TEST_F(MultiLineUserField, FixedLinesRefuseChangesAcrossLineEnds) {
  tqfEditMulTrans* f = field("first\rsecond");
  command(f, {n(1), n(1)});
  f->select(5, 5);
  const int32_t refused = f->refused();
  key(vkDelete);   // the return
  key(vkReturn);   // ignored
  EXPECT_EQ(f->gettext(), "first\rsecond");
  EXPECT_EQ(f->refused(), refused + 1);
  type("!");
  EXPECT_EQ(f->gettext(), "first!\rsecond");
  EXPECT_EQ(command(f, {n(31)}), 1);
  // New data clears the modified flag.
  f->dataChanged(0);
  EXPECT_EQ(command(f, {n(31)}), 0);
}

TEST_F(MultiLineUserField, TheFindKeysFindTheSelectionAndQuotedStrings) {
  tqfEditMulTrans* f = field("say \"hello\" and 'bye'\rsay \"hello\" again");
  command(f, {n(2), n(1)});
  tqfEditMulTrans::sFindIgnoreCase = false;
  f->select(5, 10);  // hello
  key(vkNone);
  qkey h = makekey(static_cast<uchar>('h'), 0, 0, 1);
  WNDdoKeyMessage(&h, kWMkeyDown);
  EXPECT_EQ(tqfEditMulTrans::sFindText, "hello");
  EXPECT_EQ(f->selfirst(), 27);
  // Control + N from inside a string finds the next one.
  f->select(6, 6);
  qkey nk = makekey(static_cast<uchar>('n'), 0, 0, 1);
  WNDdoKeyMessage(&nk, kWMkeyDown);
  EXPECT_EQ(f->gettext().substr(static_cast<size_t>(f->selfirst()), static_cast<size_t>(f->sellast() - f->selfirst())), "bye");
  // A selection longer than a find text may be is refused.
  std::string longtext(300, 'x');
  tqfEditMulTrans* g = field(longtext, qrect{140, 10, 190, 229}, 2);
  command(g, {n(2), n(1)});
  g->select(0, 255);
  const int32_t refused = g->refused();
  WNDdoKeyMessage(&h, kWMkeyDown);
  EXPECT_EQ(g->refused(), refused + 1);
  EXPECT_EQ(tqfEditMulTrans::sFindText, "hello");
}

TEST_F(MultiLineUserField, TheStatusLineFollowsTheSelectionAndLinesAreCommanded) {
  FLDcreateStruct b = place(qrect{180, 0, 199, 299}, 0);
  b.fieldnumber = tqfEditMulTrans::kStatusBarNumber;
  auto* bar = new tqfStatusbar(&b);
  ASSERT_TRUE(bar->setup(&b));
  bar->setupFromDescription("200,60");
  tqfEditMulTrans* f = field("one\rtwo\rthree");
  EXPECT_EQ(command(f, {n(3), n(1)}), 1);
  f->select(4, 9);
  EXPECT_EQ(bar->getText(1), "Lines: 3(2:3) Chars: 13(4:9)");
  EXPECT_EQ(bar->getText(2), "INS");
  // The lines by command.
  EXPECT_EQ(command(f, {n(21)}), 3);
  EXPECT_EQ(command(f, {n(22)}), 32000);
  EXPECT_EQ(command(f, {n(23)}), 2);
  EXPECT_EQ(command(f, {n(24)}), 4);
  EXPECT_EQ(command(f, {n(25)}), 7);
  command(f, {n(26), n(1), n(2)});
  EXPECT_EQ(f->selfirst(), 0);
  EXPECT_EQ(f->sellast(), 7);
  command(f, {n(27), n(3), n(3)});
  EXPECT_EQ(f->selfirst(), 8);
  EXPECT_EQ(f->sellast(), 8);
}

using fieldtest::fielditem;

// Command 4 links a multi-line field named by an item as the linked view:
// it mirrors the selection, shown inverted; any other field is refused.
TEST_F(MultiLineUserField, Command4LinksAViewThatMirrorsTheSelection) {
  setfielditemview(&fielditem::field);
  tqfEditMulTrans* f = field("one\rtwo\rthree");
  tqfEditMulTrans* view = field("one\rtwo\rthree", qrect{140, 10, 189, 229}, 2);
  const auto itemof = [](tqfld* target) {
    fldval v;
    v.setitemref(new fielditem(target), 1);
    return v;
  };
  FLDcreateStruct c = place(qrect{110, 240, 129, 289}, 0);
  auto* plain = new tqfEdit(&c);
  ASSERT_TRUE(plain->setup(&c));
  EXPECT_EQ(command(f, {n(4), itemof(plain)}), -1) << "an entry field is no linked view";
  EXPECT_EQ(command(f, {n(4), n(0)}), -1) << "nor is a number";
  EXPECT_EQ(command(f, {n(4), itemof(view)}), 1);
  EXPECT_TRUE(view->linkedview());
  focus(f);
  f->select(0, 5);
  EXPECT_EQ(view->selfirst(), 0);
  EXPECT_EQ(view->sellast(), 5);
  wndevents::updateWindows();
  // The view's first two lines hold the selection and show inverted; the
  // third does not.
  const int32_t h = view->lineheight();
  qpoint first{static_cast<int16_t>(h / 2), 150}, third{static_cast<int16_t>(2 * h + h / 2), 150};
  WNDmapWindowPoint(view->hwnd(), top->hwnd(), &first);
  WNDmapWindowPoint(view->hwnd(), top->hwnd(), &third);
  EXPECT_EQ(wndfx::pixel(os, first.h, first.v), 0x000000u);
  EXPECT_EQ(wndfx::pixel(os, third.h, third.v), 0xFFFFFFu);
  setfielditemview(nullptr);
}

TEST_F(MultiLineUserField, ItsRecordWritesBackAsItWasRead) {
  // A multi-line field (type 16) with a vertical scroll bar and none across.
  constexpr int32_t kVScroll = 0x4000, kHScroll = 0x2000;
  auto record = fieldtest::fieldrecord();
  record->setlong(convrec::kObjType, 16);
  record->setlong(convrec::kObjHeight, 60);
  record->setlong(convrec::kObjFlags, kVScroll);
  auto* first = fieldtest::madefromrecord<tqfEditMulTrans>(top, record.get());
  EXPECT_TRUE(WNDgetWindowLong(first->hwnd(), kLongStyle) & kWSvScroll);
  EXPECT_FALSE(first->nowrap());
  auto once = fieldtest::fieldrecord();
  first->udSaveField(once.get());
  EXPECT_EQ(once->getlong(convrec::kObjType), 16);
  EXPECT_EQ(once->getlong(convrec::kObjFlags) & (kVScroll | kHScroll), kVScroll);
  // Read again and written again: the same bytes.
  auto* second = fieldtest::madefromrecord<tqfEditMulTrans>(top, once.get());
  auto twice = fieldtest::fieldrecord();
  second->udSaveField(twice.get());
  ASSERT_EQ(once->getreclen(), twice->getreclen());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(once->recbytes()), static_cast<size_t>(once->getreclen())),
            std::string(reinterpret_cast<const char*>(twice->recbytes()), static_cast<size_t>(twice->getreclen())));
  // The horizontal scroll bar turned on at run time stops the wrapping.
  second->settext("a long line of words that wraps in a narrow field");
  second->dataChanged(0);
  EXPECT_GT(second->linecount(), 1);
  EXPECT_EQ(getlong(second, 409), 0);
  assigntext(second, 409, "1");
  EXPECT_EQ(getlong(second, 409), 1);
  EXPECT_EQ(second->linecount(), 1);
  EXPECT_TRUE(WNDgetWindowLong(second->hwnd(), kLongStyle) & kWShScroll);
}

}  // namespace
