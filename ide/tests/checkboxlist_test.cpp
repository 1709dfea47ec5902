// The check-box list as a user window's field (type 22): made from its
// record and saved back into it, its lines checked as they are selected
// by a click in their box or the space bar, its click event, its check
// icon and enable column.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/iface/locptype.h"
#include "core/util/keys.h"
#include "core/value/fldval.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "fields/editcmds.h"
#include "fields/stdfields.h"
#include "ide/checkboxlist.h"
#include "ide/idedialog.h"
#include "ide/tests/browserfx.h"
#include "ide/tests/holderfx.h"
#include "library/convrecords.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/textdraw.h"
#include "platform/wndtheme.h"
#include "platform/tests/golden.h"
#include "platform/tqwnd.h"
#include "windows/tqfwrfmt.h"
#include "windows/wndopen.h"
#include "windows/wrfmt.h"

namespace {

constexpr short kAttCheckIcon = 250, kAttEnableColumn = 933;
constexpr unsigned kButtonDown = 513;

class CheckBoxList : public browsertest::ClassBrowser {
 protected:
  void SetUp() override {
    ClassBrowser::SetUp();
    top = new idetest::holder(32010, qrect{100, 100, 100 + 199, 100 + 149});
  }
  void TearDown() override {
    delete top;
    ClassBrowser::TearDown();
  }
  static std::unique_ptr<crbtype> record(int32_t icon, int32_t enable, int32_t spacing) {
    short err = 0;
    auto r = std::make_unique<crbtype>(convrec::objectdef(), 0, 1, err);
    r->setlong(convrec::kObjType, tqfCheckBoxList::kFieldType);
    std::vector<fldval> row(3);
    row[0].setlong(icon);
    row[1].setlong(enable);
    row[2].setlong(spacing);
    FLDputrow(r.get(), tqfCheckBoxList::kColRow, row);
    return r;
  }
  tqfCheckBoxList* made(crbtype* stored) {
    locptype loc;
    loc.app = lib;
    FMTcreateStruct create;
    static_cast<FLDcreateStruct&>(create) = idedialog::child(top, 1, tqfCheckBoxList::kKind, qrect{0, 0, 149, 199});
    tqfld* field = nullptr;
    EXPECT_EQ(wrfmt::makefld(field, create, loc, stored, fmtref{}, wrenclosure{}), 0);
    auto* list = dynamic_cast<tqfCheckBoxList*>(field);
    if (list != nullptr) idedialog::place(list, create);
    else delete field;
    return list;
  }
  static bool ask(tqfld* f, short a, short op, std::vector<fldval> given, fldval& result) {
    tqitemref item(tqitemref::kPlainItem, nullptr, 0);
    locptype loc;
    std::vector<fldval*> parms;
    for (fldval& v : given) parms.push_back(&v);
    valpasstype vp(&item, loc, reinterpret_cast<uchar*>(parms.data()), -static_cast<int32_t>(parms.size()));
    vp.location = &loc;
    return f->udAttrib(&item, a, op, 0, vp, result);
  }
  // The list's lines from a local list of two columns: a line's text and
  // its enable column's number.
  static void enabledlines(tqfCheckBoxList* list, const std::vector<std::pair<const char*, int32_t>>& given) {
    short err = 0;
    auto* lines = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
    for (short c = 1; c <= 2; ++c) {
      finfotype info;
      info.type = c == 1 ? kCharacter : kInteger;
      lines->addcol(c, info, nullptr);
    }
    for (const auto& [text, on] : given) {
      int32_t n = 0;
      lines->insline(n);
      fldval t;
      t.setchar(str255(text, kCsetNative), 0);
      fldval e = number(on);
      lines->putcval(n, 1, t);
      lines->putcval(n, 2, e);
    }
    list->setLocalList(qlist(lines), 1);
  }
  static fldval number(int32_t n) {
    fldval v;
    v.setlong(n);
    return v;
  }
  idetest::holder* top = nullptr;
};

// The record's sub-row gives the check icon, the enable column and the
// line spacing; saved, the field writes type 22 and the three back.
TEST_F(CheckBoxList, AWindowFieldOfTypeTwentyTwoIsACheckBoxListThatSavesItsRow) {
  const auto stored = record(1642, 2, 3);
  tqfCheckBoxList* list = made(stored.get());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->checkicon(), 1642u);
  EXPECT_EQ(list->enablecolumn(), 2);
  EXPECT_EQ(list->extraspacing(), 3);
  EXPECT_TRUE(list->multiple()) << "its checks are a selection of several";
  const auto saved = record(0, 0, 0);
  saved->setlong(convrec::kObjType, 0);
  list->udSaveField(saved.get());
  EXPECT_EQ(saved->getlong(convrec::kObjType), tqfCheckBoxList::kFieldType);
  EXPECT_EQ(FLDgetrowlong(saved.get(), tqfCheckBoxList::kColRow, tqfCheckBoxList::kRowIcon), 1642);
  EXPECT_EQ(FLDgetrowlong(saved.get(), tqfCheckBoxList::kColRow, tqfCheckBoxList::kRowEnable), 2);
  EXPECT_EQ(FLDgetrowlong(saved.get(), tqfCheckBoxList::kColRow, tqfCheckBoxList::kRowSpacing), 3);
  delete list;
}

// A press in a line's box checks or unchecks it, a press on its text
// does not turn it over; the space bar turns the current line over. A
// line whose enable column holds 0 takes neither; an enable column
// beyond the list's columns enables every line.
TEST_F(CheckBoxList, TheBoxOrTheSpaceBarChecksAnEnabledLine) {
  const auto stored = record(0, 2, 0);
  tqfCheckBoxList* list = made(stored.get());
  ASSERT_NE(list, nullptr);
  // Column 2 is the enable column: 0 disables its line.
  enabledlines(list, {{"one", 1}, {"two", 0}, {"three", 1}});
  EXPECT_TRUE(list->lineIsEnabled(1));
  EXPECT_FALSE(list->lineIsEnabled(2));
  const auto press = [list](int32_t line, int32_t h) {
    const qrect r = list->getLineRect(line);
    qpoint at{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>(h)};
    qkey none;
    list->mouse(list->hwnd(), kButtonDown, &none, &at, 1);
  };
  press(1, 8);
  EXPECT_TRUE(list->isLineSelected(1));
  press(1, 60);
  EXPECT_TRUE(list->isLineSelected(1)) << "a press on the text leaves the check to the list";
  press(3, 8);
  EXPECT_TRUE(list->isLineSelected(1)) << "a second check keeps the first";
  EXPECT_TRUE(list->isLineSelected(3));
  press(2, 8);
  EXPECT_FALSE(list->isLineSelected(2)) << "a disabled line";
  press(3, 8);
  EXPECT_FALSE(list->isLineSelected(3));
  list->setcurrent(3);
  qkey space = makekey(static_cast<uchar>(' '), 0, 0, 0);
  list->key(list->hwnd(), kWMkeyDown, &space, 1);
  EXPECT_TRUE(list->isLineSelected(3));
  list->key(list->hwnd(), kWMkeyDown, &space, 1);
  EXPECT_FALSE(list->isLineSelected(3));
  fldval result;
  ASSERT_TRUE(ask(list, kAttEnableColumn, tqfld::kOpAssign, {number(3)}, result));
  EXPECT_TRUE(list->lineIsEnabled(2));
  // The Edit menu's Select All checks every line.
  FLDeditFlags flags;
  EXPECT_EQ(list->WndProc(kMsgEditState, kEditStateOfEditMenu, reinterpret_cast<intptr_t>(&flags)), 1);
  EXPECT_TRUE(flags.on[FLDeditFlags::kSelectAll]);
  EXPECT_EQ(list->WndProc(tqfld::kMsgEditCommand, kEditStateOfEditMenu, 6), 1);
  for (int32_t n = 1; n <= 3; ++n) EXPECT_TRUE(list->isLineSelected(n)) << n;
  delete list;
}

// 250 the check icon: a value with no id bits stores 0. 933 the enable
// column: a negative one is refused and nothing changes.
TEST_F(CheckBoxList, TheCheckIconAndTheEnableColumnAreAssigned) {
  const auto stored = record(0, 0, 0);
  tqfCheckBoxList* list = made(stored.get());
  ASSERT_NE(list, nullptr);
  fldval result;
  const struct {
    short attribute;
    int32_t given, kept;
    bool taken;
  } cases[] = {{kAttCheckIcon, 1642, 1642, true},
               {kAttCheckIcon, 0x30000000, 0, true},
               {kAttEnableColumn, 3, 3, true},
               {kAttEnableColumn, -1, 3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    ASSERT_TRUE(ask(list, c.attribute, tqfld::kOpAssign, {number(c.given)}, result));
    EXPECT_EQ(result.getlong() != 0, c.taken);
    ASSERT_TRUE(ask(list, c.attribute, tqfld::kOpGet, {}, result));
    EXPECT_EQ(result.getlong(), c.kept);
  }
  delete list;
}

// A window class's check-box list opened at run time is one, and a check
// is told to its methods as a click.
TEST_F(CheckBoxList, AnOpenWindowsListTellsItsMethodsOfACheck) {
  const int32_t win = newclass("Win", kFmtWindow);
  ASSERT_EQ(run("set n to isnull($clib.$classes.Win.$objs.$add(kCheckboxList,10,10,150,100))").n, 0);
  storetext(host.get(), win, 1, 0, "$event", "set #S1 to concat(#S1,'E')");
  run("make r refer to $clib.$classes.Win.$open('w1')");
  tqfWndopen* const w = tqfWndopen::udfind(locptype{}, str255("w1", kCsetNative), 0);
  ASSERT_NE(w, nullptr);
  tqfCheckBoxList* list = browsertest::firstfieldof<tqfCheckBoxList>(w);
  ASSERT_NE(list, nullptr) << "the window's field is a check-box list";
  list->setListLines("alpha+beta+");
  run("set #S1 to ''");
  const qrect r = list->getLineRect(2);
  qpoint at{static_cast<int16_t>((r.top + r.bottom) / 2), 6};
  qkey none;
  list->mouse(list->hwnd(), kButtonDown, &none, &at, 1);
  runstacks();
  EXPECT_TRUE(list->isLineSelected(2));
  EXPECT_EQ(run("set s to #S1").s, "E");
  w->closeOrDefer(1, 0, 0, 0);
}

// Pictures drawn as squares of 16 pixels: red for a checked state, blue
// for an unchecked one, grey when greyed; each drawing's id, state and
// greying kept.
class statesquares : public GDIpictureDrawer {
 public:
  static constexpr int32_t kSide = 16;
  struct drawing {
    int32_t id, mode;
    bool greyed;
  };
  bool drawIcon(HDCstruct*, int32_t, qrect&, bool, bool) override { return false; }
  void drawPicture(HDCstruct*, int32_t, qrect& rect, int32_t, int32_t, bool keep, bool, tqappfile*, uchar*) override {
    if (!keep) rect = qrect{rect.top, rect.left, rect.top + kSide - 1, rect.left + kSide - 1};
  }
  void drawIconState(HDCstruct* dc, int32_t id, const qrect& rect, int32_t mode, bool greyed, int32_t, int32_t,
                     tqappfile*) override {
    drawn.push_back({id, mode, greyed});
    const int32_t top = (rect.top + rect.bottom + 1 - kSide) / 2, left = (rect.left + rect.right + 1 - kSide) / 2;
    theme::fill(dc, qrect{top, left, top + kSide - 1, left + kSide - 1},
                greyed ? 0x808080 : mode == 1 ? 0xFF0000 : 0x0000FF);
  }
  std::vector<drawing> drawn;
};

// A check icon draws its picture in each line's state, greyed on a
// disabled line, in place of the system box, and a click checks within
// the icon's width and a gap; the header flag draws the box's cell over
// a heading button.
TEST_F(CheckBoxList, ACheckIconIsDrawnInEachLinesStateAndTakesTheClicks) {
  statesquares pictures;
  GDIpictureDrawer* const before = GDIsetPictureDrawer(&pictures);
  const auto stored = record(0, 2, 0);
  tqfCheckBoxList* list = made(stored.get());
  ASSERT_NE(list, nullptr);
  enabledlines(list, {{"plain", 1}, {"checked", 1}, {"off", 0}});
  list->tick(2, true);
  top->getwnd()->tofront(1, 1);
  wndevents::updateWindows();
  EXPECT_EQ(list->iconcolumnwidth(), tqfCheckBoxList::kBoxCell) << "the system box's cell";
  EXPECT_TRUE(pictures.drawn.empty()) << "the system box needs no picture";
  fldval result;
  ASSERT_TRUE(ask(list, kAttCheckIcon, tqfld::kOpAssign, {number(1700)}, result));
  list->setheader(true);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(top->getwnd()->window()->backbuffer(), "checkbox_list_icon", golden::tolerance{8, 40}));
  ASSERT_GE(pictures.drawn.size(), 3u);
  const std::vector<statesquares::drawing> last(pictures.drawn.end() - 3, pictures.drawn.end());
  const struct {
    int32_t mode;
    bool greyed;
  } expected[] = {{0, false}, {1, false}, {0, true}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(last[i].id, 1700) << i;
    EXPECT_EQ(last[i].mode, expected[i].mode) << i;
    EXPECT_EQ(last[i].greyed, expected[i].greyed) << i;
  }
  EXPECT_EQ(list->iconcolumnwidth(), statesquares::kSide + 5) << "the icon's width and a gap";
  const auto press = [list](int32_t line, int32_t h) {
    const qrect r = list->getLineRect(line);
    qpoint at{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>(h)};
    qkey none;
    list->mouse(list->hwnd(), kButtonDown, &none, &at, 1);
  };
  press(1, 19);
  EXPECT_TRUE(list->isLineSelected(1)) << "inside the icon's column";
  press(2, 24);
  EXPECT_TRUE(list->isLineSelected(2)) << "past it: the text, which leaves the check";
  delete list;
  GDIsetPictureDrawer(before);
}

}  // namespace
