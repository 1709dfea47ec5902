// Stores of fields that show a list's current line: an entry field, a
// check box, a radio button and a picture field after a drop list write
// what the user gave into that line of the drop list's list, not into the
// variable, and the drop list hears of the changed column; the same field
// without the list-line flag stores into the variable.

#include <gtest/gtest.h>

#include <string>

#include "core/data/qlist.h"
#include "engine/edmode.h"
#include "fields/tqfcheck.h"
#include "fields/tqfpicture.h"
#include "platform/gdiregion.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/wndevents.h"
#include "windows/tests/windowsfx.h"

namespace {

using namespace windowstest;

// Any subtype: the value as it is stored.
constexpr short kAnySub = 255;

constexpr int32_t kEntryType = 0, kCheckType = 1, kRadioType = 2, kPictureType = 6, kDropListType = 8;
constexpr short kListField = 5, kShows = 6;
constexpr int32_t kClickEvent = 5;

class ListLineStores : public fieldsfx {
 protected:
  // Field n of type showing data at top (20 high, 100 wide), with flags.
  void place(short n, const char* data, int32_t type, int32_t top, uint32_t flags) {
    addfield(n, data, data, 0, 0, type, flags, 0, [&](crbtype* r) {
      r->setlong(convrec::kObjTop, top);
      r->setlong(convrec::kObjLeft, 10);
      r->setlong(convrec::kObjHeight, 20);
      r->setlong(convrec::kObjWidth, 100);
    });
  }
  // The drop list of l1 and, after it, field kShows of type showing data,
  // flagged to show the list's line or not; l1 holds the lines (11, "a")
  // and (22, "b") with the second current, v and p hold 5 and "c".
  tqfWndopen* window(int32_t type, const char* data, bool flagged) {
    if (!mHasList) {
      addvar(host.get(), win, 121, "l1", ::kList);
      addvar(host.get(), win, 121, "p", kPicture);
      mHasList = true;
    }
    place(kListField, "l1", kDropListType, 10, 0);
    place(kShows, data, type, 50, flagged ? tqfWrfmt::kState4ListLine : 0);
    method(win, 0, "$fill",
           "do l1.$define(v,p)\ndo l1.$add(11)\ndo l1.$add(22)\nset l1.$line to 2\nset v to 5");
    tqfWndopen* w = open("w1");
    if (w == nullptr) return nullptr;
    run("do $root.$windows.w1.$fill()");
    w->setedmode(kEdmodeEnter, 0, 1);
    return w;
  }
  // The text of line's cell of l1 in the column of variable name.
  std::string cell(int32_t line, const char* name) {
    qlist list;
    fldfnxn ref = classvar("l1");
    list = ref;
    fldfnxn column = classvar(name);
    fldval v;
    list.getcval(line, list.findcol(column), valpasstype::kAnyType, kAnySub, v);
    return textof(v);
  }
  std::string variable(const char* name) {
    fldfnxn ref = classvar(name);
    fldval v;
    dmcGetfval(ref, valpasstype::kAnyType, kAnySub, v);
    return textof(v);
  }
  // A picture's bytes, or any other value's text.
  static std::string textof(fldval& v) {
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    if (v.gettype() == kPicture) v.getbinary(p, n, lock);
    else v.getchar(kCsetPlatform, p, n, lock, 0);
    return p != nullptr ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
  }
  // Whether field n waits to be drawn again.
  static bool redrawn(tqfWndopen* w, short n) {
    qrect field, window;
    WNDgetWindowRect(w->fldfromnum(n)->frameHwnd(), &field);
    WNDgetWindowRect(w->hwnd(), &window);
    const qrect at{field.top - window.top, field.left - window.left, field.bottom - window.top,
                   field.right - window.left};
    return w->getwnd()->window()->updateregion().intersects(at);
  }
  // What the user gives the field of type: the value it stores.
  static std::string give(tqfld* field, int32_t type) {
    tqcmd* none = nullptr;
    switch (type) {
      case kEntryType: {
        auto* edit = dynamic_cast<tqfEdit*>(field);
        constexpr int32_t kPaste = 4;
        clipboardclear();
        clipboardput(kClipText, "33");
        clipboardfinish();
        tqfld::setCurField(edit);
        edit->setSelection(0, static_cast<int32_t>(edit->gettext().size()));
        EXPECT_EQ(tqcGnum(kPaste).run(), 0);
        EXPECT_EQ(edit->checkValue(0), 0);
        return "33";
      }
      case kCheckType: {
        auto* box = dynamic_cast<tqfUcheck*>(field);
        box->check(0);
        box->sendc(kClickEvent, qkey{}, none);
        return "0";
      }
      case kRadioType: {
        // The only button of its group, at position 0.
        auto* radio = dynamic_cast<tqfUradio*>(field);
        radio->check(1);
        radio->sendc(kClickEvent, qkey{}, none);
        return "0";
      }
      default: {
        // A picture cleared and the clearing undone: the picture is
        // stored twice, the second time as it was set.
        auto* picture = dynamic_cast<tqfUpicture*>(field);
        picture->setpicture("PICT");
        EXPECT_EQ(picture->doClipMenuItem(tqfPicture::kCmdClear), 0);
        EXPECT_EQ(picture->doClipMenuItem(tqfPicture::kCmdUndo), 0);
        return "PICT";
      }
    }
  }
  bool mHasList = false;
};

TEST_F(ListLineStores, AFieldOfAListsLineStoresIntoThatLineAndTellsTheList) {
  const struct {
    int32_t type;
    const char* data;
    bool flagged;
  } cases[] = {
      {kEntryType, "v", true},   {kEntryType, "v", false},   {kCheckType, "v", true},
      {kCheckType, "v", false},  {kRadioType, "v", true},    {kRadioType, "v", false},
      {kPictureType, "p", true}, {kPictureType, "p", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << (c.flagged ? ", flagged" : ", not flagged"));
    tqfWndopen* w = window(c.type, c.data, c.flagged);
    ASSERT_NE(w, nullptr);
    tqfld* field = w->fldfromnum(kShows);
    ASSERT_NE(field, nullptr);
    ASSERT_FALSE(field->isReadOnly());
    const std::string before = cell(2, c.data);
    const std::string variableBefore = variable(c.data);
    wndevents::updateWindows();
    ASSERT_FALSE(redrawn(w, kListField));
    ASSERT_TRUE(w->fldfromnum(kListField)->haswindow());
    const std::string given = give(field, c.type);
    ASSERT_NE(given, before);
    ASSERT_NE(given, variableBefore);
    if (c.flagged) {
      EXPECT_EQ(cell(2, c.data), given);
      EXPECT_EQ(variable(c.data), variableBefore);
      EXPECT_TRUE(redrawn(w, kListField)) << "the list hears that its current line changed";
    } else {
      EXPECT_EQ(cell(2, c.data), before);
      EXPECT_EQ(variable(c.data), given);
      EXPECT_FALSE(redrawn(w, kListField));
    }
    EXPECT_EQ(cell(1, c.data), c.type == kPictureType ? "" : "11") << "another line keeps its cell";
    run("close window w1");
  }
}

}  // namespace
