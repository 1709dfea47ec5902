// The old-style handling of window events beyond a field's own: an event
// sent with the data it concerns, an event of a window passed to the top
// window of its class with the instance's name, and Return on a list line
// under the application's enter-data option.

#include <gtest/gtest.h>

#include "app/sqcrtime.h"
#include "engine/edvars.h"
#include "engine/tqcsent.h"
#include "fields/fldevent.h"
#include "fields/rowpaint.h"
#include "platform/tqwnd.h"
#include "windows/wrprops.h"
#include "windows/tests/windowsfx.h"

namespace {

using windowstest::fieldsfx;
using namespace windowstest;

class OldStyleWindows : public fieldsfx {
 protected:
  void TearDown() override {
    run("close all windows");
    fieldsfx::TearDown();
  }
  static std::string text(const edvarstype& vars) { return std::string(vars.text.view()); }
};

// A sent event names the data its command carries; the field's number
// counts only while its window is on top.
TEST_F(OldStyleWindows, ASentEventGivesItsDataNameAndTheFieldOnlyOnTop) {
  constexpr int32_t kSentEvent = 37, kOldKindSent = 8;
  tqfWndopen* w1 = open("w1");
  ASSERT_NE(w1, nullptr);
  tqfld* fa = w1->fldfromnum(kFa);
  ASSERT_NE(fa, nullptr);
  fldfnxn name;
  ASSERT_TRUE(fa->udGetFnXn(name));
  const auto sent = [&](bool carries) {
    auto* event = new tqcFldCarry(kSentEvent, fa, nullptr, 0);
    if (carries) event->setCmd(new tqcSent(name));
    return std::unique_ptr<tqcFldCarry>(event);
  };
  const struct {
    const char* what;
    bool carries, secondOnTop;
    int32_t number;
    const char* text;
  } cases[] = {
      {"on top", true, false, kFa, "v"},
      {"behind another", true, true, 0, "v"},
      {"no sent command", false, false, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.secondOnTop) {
      ASSERT_NE(open("w2"), nullptr);
    }
    auto event = sent(c.carries);
    edvarstype vars;
    uchar handled = 0;
    ASSERT_TRUE(w1->oldedwc(fa, *event, vars, handled));
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(vars.evkind, kOldKindSent);
    EXPECT_EQ(vars.fieldno, c.number);
    EXPECT_EQ(text(vars), c.text);
    if (c.secondOnTop) run("close window w2");
  }
}

// A window's event goes to the first open window of its class, named by
// the instance whose event it is.
TEST_F(OldStyleWindows, AWindowsEventGoesToTheTopWindowOfItsClass) {
  constexpr int32_t kToFrontEvent = 7, kOldKindWindow = 10;
  tqfWndopen* w1 = open("w1");
  ASSERT_NE(w1, nullptr);
  tqcFld alone(kToFrontEvent, w1, nullptr, 0);
  edvarstype vars;
  uchar handled = 0;
  ASSERT_TRUE(w1->oldedwc(w1, alone, vars, handled));
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(vars.evkind, kOldKindWindow);
  EXPECT_EQ(vars.target, static_cast<tqfWrfmt*>(w1));
  EXPECT_EQ(text(vars), "w1");
  tqfWndopen* w2 = open("w2");
  ASSERT_NE(w2, nullptr);
  ASSERT_EQ(tqfWndopen::udfind(w1->getfref(), 0), w2) << "the newer window is first";
  edvarstype passed;
  ASSERT_TRUE(w1->oldedwc(w1, alone, passed, handled));
  EXPECT_EQ(passed.target, static_cast<tqfWrfmt*>(w2)) << "handled by the class's top window";
  EXPECT_EQ(text(passed), "w1") << "still the window of the event";
}

// A window already in front as a runtime window or a runtime palette
// refuses its event: the event still ends the wait, but is not accepted,
// so a field of a complex grid is not marked as one. The event of a field
// in no open window is not accepted either, and names no instance.
TEST_F(OldStyleWindows, AWindowInFrontRefusesItsOwnEvent) {
  constexpr int32_t kToFrontEvent = 7, kGridField = 6, kInGrid = 7;
  int32_t other = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Other", kCsetNative), kFmtWindow, other), 0);
  const auto restyle = [&](int32_t cls, int32_t kind) {
    classholder c(fmtref{host.get(), cls});
    ASSERT_TRUE(wrprops::setwsty(*c.get(), kind, 0));
    ASSERT_EQ(host->save(cls, nullptr), 0);
  };
  // A field inside a complex grid of the window.
  const auto gridded = [](tqfWndopen* w) {
    FMTcreateStruct create;
    create.kind = kFLDcomplexGridKind;
    create.parent = w;
    auto* grid = new tqfld(&create);
    grid->setudnumber(kGridField);
    create.kind = 0;
    create.parent = grid;
    auto* inside = new tqfld(&create);
    inside->setudnumber(kInGrid);
    return inside;
  };
  const struct {
    const char* what;
    int32_t kind;
    bool otherInFront;
    int32_t flag;
  } cases[] = {
      {"document window in front", tqwnd::kKindDocument, false, 0},
      {"document window behind another", tqwnd::kKindDocument, true, 1},
      {"palette in front", tqwnd::kKindFloating, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    restyle(win, c.kind);
    restyle(other, c.kind);
    tqfWndopen* w1 = open("w1");
    ASSERT_NE(w1, nullptr);
    if (c.otherInFront) {
      ASSERT_NE(open("o1", "Other"), nullptr);
    }
    ASSERT_EQ(w1->getwnd()->isRuntimeWindow() || w1->getwnd()->isRuntimePalette(), true);
    tqfld* field = gridded(w1);
    tqcFld event(kToFrontEvent, w1, nullptr, 0);
    edvarstype vars;
    uchar handled = 0;
    ASSERT_TRUE(w1->oldedwc(field, event, vars, handled)) << "the event ends the wait";
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(vars.flag, c.flag);
    EXPECT_EQ(text(vars), "w1");
    run("close all windows");
    tqwnd::checkwclosed();
  }
  // The event of a field in no open window.
  tqfWndopen* w1 = open("w1");
  ASSERT_NE(w1, nullptr);
  FMTcreateStruct create;
  create.kind = 0;
  auto loose = std::make_unique<tqfld>(&create);
  tqcFld event(kToFrontEvent, loose.get(), nullptr, 0);
  edvarstype vars;
  uchar handled = 0;
  ASSERT_TRUE(w1->oldedwc(gridded(w1), event, vars, handled)) << "its code still ends the wait";
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(vars.flag, 0) << "not accepted";
  EXPECT_EQ(text(vars), "") << "no instance to name";
}

// Return on a list line counts as its double click while the application's
// enter-data option is on. (Windows make no list fields from their records
// yet, so the list is made in the window as it stands.)
TEST_F(OldStyleWindows, ReturnOnAListLineIsADoubleClickUnderTheOption) {
  constexpr int32_t kDoubleEvent = 6, kListKind = 1038, kReturn = 28, kOldCodeDouble = 6;
  constexpr short kListField = 5;
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  FMTcreateStruct create;
  create.kind = kListKind;
  create.parent = w;
  auto* list = new tqfld(&create);
  list->setudnumber(kListField);
  tqfld* entry = w->fldfromnum(kFa);
  ASSERT_NE(entry, nullptr);
  const struct {
    const char* what;
    tqfld* field;
    bool option;
    int32_t code;
  } cases[] = {
      {"list, option on", list, true, kOldCodeDouble},
      {"list, option off", list, false, 1},
      {"entry field, option on", entry, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setedwcoption(c.option);
    tqcFld press(kDoubleEvent, c.field, nullptr, 0);
    press.key.character = kReturn;
    edvarstype vars;
    uchar handled = 0;
    ASSERT_TRUE(w->oldedwc(c.field, press, vars, handled));
    EXPECT_EQ(vars.evcode, c.code);
  }
  setedwcoption(true);
}

}  // namespace

namespace {

// A field's number in its window format is its own also inside a
// container; a field in no window format gives its field number.
TEST_F(OldStyleWindows, AFieldsNumberInItsWindowFormatIsItsOwnInsideAContainer) {
  tqfWndopen* w1 = open("w1");
  ASSERT_NE(w1, nullptr);
  tqfld* inner = w1->fldfromnum(kInner);
  ASSERT_NE(inner, nullptr);
  ASSERT_NE(inner->parent(), w1) << "inner lies in box";
  tqfWrfmt* wf = nullptr;
  EXPECT_EQ(tqfWrfmt::numfromfld(inner, wf), kInner);
  EXPECT_EQ(wf, w1);
  EXPECT_EQ(tqfWrfmt::numfromfld(w1->fldfromnum(kFa), wf), kFa);
  EXPECT_EQ(wf, w1);
  wf = w1;
  EXPECT_EQ(tqfWrfmt::numfromfld(nullptr, wf), 0);
  EXPECT_EQ(wf, nullptr);
  // The current field inside the container is the event's field number.
  tqfld::smCurField = inner;
  edvarstype vars;
  tqfWrfmt::setedvars(vars, 1, 16, w1, kFa, str255(), nullptr, nullptr, true, false, false);
  EXPECT_EQ(vars.fieldno, kInner);
  EXPECT_EQ(vars.wrfmt, w1);
  tqfld::smCurField = nullptr;
}

}  // namespace
