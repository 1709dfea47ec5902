// Push buttons: what the press and the after-click step of a click become
// (a click, OK, Cancel or a standard command) for each button mode and
// role, and when a user push button is active and holds its window's
// default or cancel role under the window's enter-data mode.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/tqcfld.h"
#include "core/data/crbtype.h"
#include "fields/tqfcheck.h"
#include "fields/tqfpush.h"
#include "fields/tqwfld.h"
#include "library/appfile.h"
#include "library/convrecords.h"
#include "platform/tqwnd.h"

namespace {

constexpr int32_t kPress = 110;
constexpr int32_t kClick = 5;
constexpr int32_t kAfterClick = 116;
constexpr int32_t kOK = 24;
constexpr int32_t kCancel = 25;
constexpr int32_t kCommand = 115;

// A window field whose enter-data mode and current-record copy the test
// sets.
class modewindow : public tqwfld {
 public:
  modewindow() : tqwfld(700) {}
  int32_t getedmode() const override { return mode; }
  uchar getcurrec() const override { return currec; }
  tqappfile* hostlibrary() const override { return library; }
  int32_t mode = 0;
  uchar currec = 0;
  tqappfile* library = nullptr;
};

FLDcreateStruct* under(tqfld* parent, int32_t number) {
  static FLDcreateStruct c;
  c = FLDcreateStruct{};
  c.parent = parent;
  c.insertafter = parent ? parent->lastchild() : nullptr;
  c.fieldnumber = number;
  return &c;
}

// What the field makes of an event: the code, field and value of its
// replacement (code 0: none).
struct made {
  int32_t code = 0;
  tqfld* field = nullptr;
  int32_t value = 0;
  bool queued = false;
};
made replacementof(tqfld* f, int32_t code, const qkey& key) {
  tqcmd* r = nullptr;
  f->sendc(code, key, r);
  made out;
  if (auto* e = dynamic_cast<tqcFld*>(r)) {
    out.code = e->fccode;
    out.field = e->field;
    out.value = e->value;
    out.queued = e->key.isqueued();
  }
  delete r;
  return out;
}

class PushButtons : public ::testing::Test {
 protected:
  void SetUp() override {
    tqfld::smDefaultButton = nullptr;
    window = std::make_unique<modewindow>();
    qrect r{0, 0, 100, 100};
    wnd = new tqwnd(window.get(), r, 0, 1);
    window->setWind(wnd);
    wnd->setvisible(1);
  }
  void TearDown() override {
    window.reset();
    delete wnd;
    tqfld::smDefaultButton = nullptr;
  }
  std::unique_ptr<modewindow> window;
  tqwnd* wnd = nullptr;
};

// After a click, a user button of mode 1 or 2 gives OK or Cancel for
// itself, a command mode the standard command event with mode + 4999; an
// ordinary button, a picker, a read-only button and any other event give
// nothing. The key goes with the new event.
TEST_F(PushButtons, TheAfterClickStepBecomesTheEventOfTheButtonsMode) {
  struct row {
    int32_t mode;
    bool readOnly;
    int32_t code;
    int32_t expect;
    int32_t value;
  } rows[] = {
      {1, false, kAfterClick, kOK, 0},       {2, false, kAfterClick, kCancel, 0},
      {4, false, kAfterClick, kCommand, 5003}, {3, false, kAfterClick, kCommand, 5002},
      {19, false, kAfterClick, kCommand, 5018}, {0, false, kAfterClick, 0, 0},
      {12, false, kAfterClick, 0, 0},        {13, false, kAfterClick, 0, 0},
      {14, false, kAfterClick, 0, 0},        {1, true, kAfterClick, 0, 0},
      {4, true, kAfterClick, 0, 0},          {1, false, kClick, 0, 0},
  };
  for (const row& r : rows) {
    auto* b = new tqfUpush(under(window.get(), 1), r.mode, 0);
    b->setReadOnly(r.readOnly);
    qkey key = makekey();
    key.setqueued();
    const made m = replacementof(b, r.code, key);
    EXPECT_EQ(m.code, r.expect) << "mode " << r.mode << " read-only " << r.readOnly << " code " << r.code;
    if (r.expect) {
      EXPECT_EQ(m.field, b) << r.mode;
      EXPECT_EQ(m.value, r.value) << r.mode;
      EXPECT_TRUE(m.queued) << "the event's key goes with it";
    }
    EXPECT_EQ(b->isPicker(), r.mode >= 12 && r.mode <= 14) << r.mode;
    delete b;
  }
}

// A push button that is no user button takes its OK or Cancel from the
// role its window gives it, for no field; without a role, or read-only, it
// gives nothing.
TEST_F(PushButtons, APlainButtonGivesOKOrCancelByItsRole) {
  auto* def = new tqfPush(under(window.get(), 1));
  auto* cancel = new tqfPush(under(window.get(), 2));
  auto* other = new tqfPush(under(window.get(), 3));
  window->setButton(def, 1);
  window->setButton(cancel, 2);
  const qkey key = makekey();
  made m = replacementof(def, kAfterClick, key);
  EXPECT_EQ(m.code, kOK);
  EXPECT_EQ(m.field, nullptr);
  EXPECT_EQ(replacementof(cancel, kAfterClick, key).code, kCancel);
  EXPECT_EQ(replacementof(other, kAfterClick, key).code, 0);
  def->setReadOnly(true);
  EXPECT_EQ(replacementof(def, kAfterClick, key).code, 0);
  EXPECT_TRUE(def->isdefault()) << "the window's default is the global one, shown as such";
}

// A press flashes a button that is not read-only and becomes its click; a
// read-only button neither flashes nor is clicked; a replacement set
// already is left alone.
TEST_F(PushButtons, APressFlashesTheButtonAndClicksIt) {
  auto* b = new tqfUpush(under(window.get(), 1), 0, 0);
  const qkey key = makekey();
  made m = replacementof(b, kPress, key);
  EXPECT_EQ(m.code, kClick);
  EXPECT_EQ(m.field, b);
  EXPECT_EQ(b->flashes(), 1);
  EXPECT_FALSE(b->ishilited()) << "released after the flash";
  b->setReadOnly(true);
  EXPECT_EQ(replacementof(b, kPress, key).code, 0);
  EXPECT_EQ(b->flashes(), 1);
  b->setReadOnly(false);
  tqcmd* given = new tqcFld(kCancel, nullptr, nullptr, 0);
  tqcmd* r = given;
  b->sendc(kPress, key, r);
  EXPECT_EQ(r, given);
  EXPECT_EQ(b->flashes(), 1);
  delete r;
}

// A button that logs the events reaching its own handling.
class loggingbutton : public tqfUpush {
 public:
  explicit loggingbutton(FLDcreateStruct* c) : tqfUpush(c, 0, 0) {}
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override {
    seen += std::to_string(code) + " ";
    tqfUpush::sendc(code, key, replacement);
  }
  std::string seen;
};

// A press sent to the field events (as a queued click sends it) clicks an
// enabled button: the button becomes current (the Edit menu's event for
// it comes first), the press becomes its click, which the button's own
// handling hears, and the after-click step follows. A button drawn
// inactive (read-only) refuses the press: no click.
TEST_F(PushButtons, AButtonDrawnInactiveTakesNoPress) {
  struct row {
    bool readOnly;
    const char* seen;
  } rows[] = {{false, "106 110 5 116 "}, {true, "106 110 "}};
  for (const row& r : rows) {
    auto* b = new loggingbutton(under(window.get(), 1));
    ASSERT_TRUE(b->isActive());
    b->setReadOnly(r.readOnly);
    const qkey key = makekey();
    tqcFld press(kPress, b, &key, 0);
    EXPECT_EQ(fieldevents().send(press), 0);
    EXPECT_EQ(b->seen, r.seen) << r.readOnly;
    EXPECT_EQ(b->flashes(), r.readOnly ? 0 : 1);
    delete b;
  }
}

// Whether a user button is active: OK and Cancel buttons only in
// enter-data mode; the others by their rules (a button that needs a
// current record is inactive without one); a mode other than 0 and 1 makes
// them inactive, and the user's read-only state of a field above wins.
TEST_F(PushButtons, TheRulesAndTheWindowsModeDecideWhetherAButtonIsActive) {
  using U = tqfUpush;
  struct row {
    int32_t mode;
    uint32_t rules;
    int32_t edmode;
    uchar currec;
    bool readOnly;
  } rows[] = {
      {1, 0, 0, 1, true},
      {1, 0, 1, 0, false},
      {2, 0, 2, 0, false},
      {1, 0, -1, 0, true},
      {0, 0, 0, 1, true},
      {0, U::activeOutsideEnterData, 0, 0, false},
      {0, U::activeOutsideEnterData, 1, 0, true},
      {0, U::activeInEnterData, 1, 0, false},
      {0, U::activeInEnterData, 0, 0, true},
      {0, U::activeInEnterData | U::activeOutsideEnterData, 2, 0, true},
      {4, U::needsCurrentRecord | U::activeOutsideEnterData, 0, 0, true},
      {4, U::needsCurrentRecord | U::activeOutsideEnterData, 0, 1, false},
  };
  for (const row& r : rows) {
    window->mode = r.edmode;
    window->currec = r.currec;
    auto* b = new U(under(window.get(), 1), r.mode, r.rules);
    b->udVisChanged();
    EXPECT_EQ(b->isReadOnly(), r.readOnly)
        << "mode " << r.mode << " rules " << r.rules << " window " << r.edmode << " record " << int(r.currec);
    delete b;
  }
  // The user's read-only state of a container holds for what it holds.
  window->mode = 1;
  auto* box = new tqfld(under(window.get(), 1));
  auto* inner = new U(under(box, 2), 1, 0);
  box->state(4) |= tqfld::kState4UserReadOnly;
  inner->udVisChanged();
  EXPECT_TRUE(inner->isReadOnly());
}

// A button takes the keyboard focus when its library's option for
// focusable buttons is 2, never with the never-focus state or without a
// library; each flag update reads the option afresh.
TEST_F(PushButtons, TheLibrarysOptionAndNeverFocusDecideWhetherAButtonTakesTheFocus) {
  tqappfile lib;
  const struct {
    bool library;
    int16_t option;
    bool neverFocus;
    bool readOnly;
    bool canFocus;
  } rows[] = {
      {true, 2, false, false, true},  {true, 1, false, false, false}, {true, 2, true, false, false},
      {false, 2, false, false, false}, {true, 2, false, true, true},
  };
  // A button takes keys and the tab only when it can take the focus and
  // is neither read-only nor never to be current.
  constexpr uchar kNoKeysNoTab = tqfld::kState1NotTabStop | tqfld::kState1CannotBeCurrent;
  for (const auto& r : rows) {
    window->library = r.library ? &lib : nullptr;
    lib.setCanfocusbuttons(r.option);
    auto* b = new tqfUpush(under(window.get(), 1), 0, 0);
    if (r.neverFocus) b->state(1) |= tqfld::kState1NeverCurrent;
    if (r.readOnly) b->setReadOnly(1);
    b->setFlags();
    EXPECT_EQ(b->canFocus(), r.canFocus) << "library " << r.library << " option " << r.option << " never " << r.neverFocus;
    EXPECT_EQ(b->state(1) & kNoKeysNoTab, r.canFocus && !r.readOnly ? 0 : kNoKeysNoTab)
        << "library " << r.library << " option " << r.option << " never " << r.neverFocus << " read-only "
        << r.readOnly;
    // The option changed later is seen at the next update.
    lib.setCanfocusbuttons(r.option == 2 ? 1 : 2);
    b->setFlags();
    const bool canNow = r.library && !r.neverFocus && r.option != 2;
    EXPECT_EQ(b->canFocus(), canNow) << "changed: library " << r.library << " option " << r.option << " never "
                                     << r.neverFocus;
    EXPECT_EQ(b->state(1) & kNoKeysNoTab, canNow && !r.readOnly ? 0 : kNoKeysNoTab)
        << "changed: library " << r.library << " option " << r.option;
    delete b;
  }
  window->library = nullptr;
}

// Entering data makes an OK button the window's default button (and, the
// window being in front, the global one) and a Cancel button its cancel
// button; leaving enter data takes both roles away again.
TEST_F(PushButtons, ActiveOKAndCancelButtonsTakeTheWindowsRoles) {
  auto* ok = new tqfUpush(under(window.get(), 1), 1, 0);
  auto* cancel = new tqfUpush(under(window.get(), 2), 2, 0);
  auto* second = new tqfUpush(under(window.get(), 3), 1, 0);
  window->mode = 1;
  for (tqfld* f : {static_cast<tqfld*>(ok), static_cast<tqfld*>(cancel), static_cast<tqfld*>(second)})
    f->udVisChanged();
  EXPECT_EQ(window->getButton(1), ok) << "the first stays the default";
  EXPECT_EQ(window->getButton(2), cancel);
  EXPECT_EQ(tqfld::smDefaultButton, ok);
  EXPECT_TRUE(ok->isdefault());
  window->mode = 0;
  ok->udVisChanged();
  cancel->udVisChanged();
  EXPECT_EQ(window->hasButton(ok), 0);
  EXPECT_EQ(window->hasButton(cancel), 0);
  EXPECT_EQ(tqfld::smDefaultButton, nullptr);
  EXPECT_FALSE(ok->isdefault());
}

}  // namespace

namespace {

// A press (a queued click) clicks a check box or radio button as the mouse
// does: the state changes first and the click event replaces the press,
// so its method sees the new state. The checked radio button and a box
// that takes no input change nothing and send no click.
TEST_F(PushButtons, AQueuedClickChangesACheckBoxOrRadioButtonAsAClickDoes) {
  const qkey key = makekey();
  auto* box = new tqfCheck(under(window.get(), 1));
  for (bool checked : {true, false}) {
    const made m = replacementof(box, kPress, key);
    EXPECT_EQ(m.code, kClick) << checked;
    EXPECT_EQ(m.field, box);
    EXPECT_EQ(box->isChecked(), checked);
  }
  box->setReadOnly(true);
  EXPECT_NE(replacementof(box, kPress, key).code, kClick);
  EXPECT_FALSE(box->isChecked());
  delete box;

  auto* first = new tqfRadio(under(window.get(), 2));
  auto* second = new tqfRadio(under(window.get(), 3));
  second->setgroupstart(0);
  first->check(1);
  const made m = replacementof(second, kPress, key);
  EXPECT_EQ(m.code, kClick);
  EXPECT_EQ(m.field, second);
  EXPECT_TRUE(second->isChecked());
  EXPECT_FALSE(first->isChecked()) << "checking one button unchecks the group's others";
  EXPECT_NE(replacementof(second, kPress, key).code, kClick) << "the checked button sends nothing";
  EXPECT_TRUE(second->isChecked());
  delete second;
  delete first;
}

}  // namespace

namespace {

// The text a button was given (in design mode, by the property inspector)
// is saved into the object data of its record as the button keeps it: a
// record made from the component store's tile kept the tile's text.
TEST_F(PushButtons, TheButtonsTextCalculationIsSavedIntoItsRecord) {
  auto* b = new tqfUpush(under(window.get(), 1), 0, 0);
  const locptype loc;
  const uchar given[] = {1, 2, 3, 4};
  fldval calc;
  calc.setcalc(0, given, sizeof given);
  b->settextcalc(calc, loc);
  short err = 0;
  crbtype record(convrec::objectdef(), 0, 1, err);
  ASSERT_EQ(err, 0);
  const uchar tile[] = {9, 9};
  fldval old;
  old.setcalc(0, tile, sizeof tile);
  record.putfval(convrec::kObjData, old);
  b->udSaveField(&record);
  fldval* saved = nullptr;
  record.getfvalp(convrec::kObjData, saved, 0);
  ASSERT_NE(saved, nullptr);
  ASSERT_EQ(saved->gettype(), fftCalculation);
  short kind = -1;
  uchar* tokens = nullptr;
  int32_t n = 0;
  hptrlock lock;
  saved->getcalc(kind, tokens, n, lock);
  EXPECT_EQ(kind, 0);
  ASSERT_EQ(n, static_cast<int32_t>(sizeof given));
  EXPECT_TRUE(std::equal(given, given + n, tokens));
}

}  // namespace
