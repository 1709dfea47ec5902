// A field's notation against the window it shows in: text settings that
// reach the window, the line and the extended style bit read from the
// frame window, visibility along the tree, the changed mark of a class
// being designed, and the font helpers (offscreen driver).

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "core/data/crbtype.h"
#include "core/iface/locptype.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/rootsvc.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "fields/tqfld.h"
#include "fields/tests/fieldrecordfx.h"
#include "fields/tests/fieldwindowfx.h"
#include "fields/tqwfld.h"
#include "fields/wfldlistview.h"
#include "library/appfile.h"
#include "library/convrecords.h"
#include "platform/fontmetrics.h"
#include "platform/fonts.h"
#include "platform/hwnd.h"

namespace {

constexpr short kGet = tqfld::kOpGet, kSet = tqfld::kOpAssign, kCan = tqfld::kOpCanAssign;
// The object record's columns of the line style and of the float (whose
// bits from 0x10 up give a window component's id), a component's id, and
// the window long of the style.
constexpr short kColLine = 19, kColFloat = 21;
constexpr int32_t kComponentId = 0x20;

// A field that counts the times its window is asked to repaint.
class counted : public tqfld {
 public:
  using tqfld::tqfld;
  void inval(const qrect* r) override {
    ++repaints;
    tqfld::inval(r);
  }
  int repaints = 0;
};

// A notation call whose one parameter is given.
struct call {
  tqitemref item{tqitemref::kPlainItem, nullptr, 0};
  locptype loc;
  fldval given;
  fldval* parms[1] = {&given};
  valpasstype vp{&item, loc, reinterpret_cast<uchar*>(parms), -1};
  call() = default;
  call(const call&) = delete;
  call& operator=(const call&) = delete;
  // The field's answer, -99 when it did not handle the attribute.
  int32_t ask(tqfld* f, short attribute, short operation, int32_t value = 0) {
    given.setlong(value);
    fldval out;
    // The shared attributes are asked of udAttribSupport, as field
    // classes ask them.
    const bool shared = (attribute >= 465 && attribute <= 468) || attribute == 409 || attribute == 410;
    const bool handled = shared ? f->udAttribSupport(&item, attribute, operation, 0, vp, out)
                             : f->udAttrib(&item, attribute, operation, 0, vp, out);
    return handled ? out.getlong() : -99;
  }
};

class FieldNotationWindow : public fieldtest::fieldwindowfx<tqwfld> {
 protected:
  void SetUp() override {
    WND_init();
    makewindow(new tqwfld(700), 400, 300);
    record = fieldtest::fieldrecord();
  }
  void TearDown() override { dropwindow(); }
  // A field of class F made from the record under parent, with its window.
  template <class F = tqfld>
  F* made(tqfld* parent) {
    return fieldtest::madefromrecord<F>(parent, record.get());
  }
  static WNDborderStruct border(tqfld* f) {
    WNDborderStruct b;
    WNDgetBorderSpec(f->frameHwnd(), &b);
    return b;
  }

  std::unique_ptr<crbtype> record;
};

// The font size, text style and alignment a method gives reach the
// field's window, which repaints; a size that is refused changes nothing.
TEST_F(FieldNotationWindow, TextSettingsReachTheWindow) {
  counted* f = made<counted>(top);
  struct row {
    short attribute;
    int32_t value;
    int32_t result;
    bool repaints;
  };
  const row rows[] = {
      {466, 20, 1, true}, {466, 1, 0, false}, {467, 3, 1, true}, {468, 2, 1, true}, {468, 99, 0, false},
  };
  call c;
  for (const row& r : rows) {
    const int before = f->repaints;
    EXPECT_EQ(c.ask(f, r.attribute, kSet, r.value), r.result) << r.attribute << " " << r.value;
    EXPECT_EQ(f->repaints > before, r.repaints) << r.attribute << " " << r.value;
  }
  EXPECT_EQ(f->textspec().font.size, 20);
  EXPECT_EQ(f->textspec().style, 3);
  EXPECT_EQ(f->textspec().justification, 2);
}

// The line style is the line the frame window draws, the hairline
// included; assigning one draws it.
TEST_F(FieldNotationWindow, TheLineStyleIsTheFramesLine) {
  constexpr short kLineStyle = 469;
  constexpr int32_t kPenBorder = 1, kHairline = 7;
  record->setlong(convrec::kObj3DKind, kPenBorder);
  record->setlong(kColLine, kHairline);
  tqfld* f = made(top);
  call c;
  EXPECT_EQ(c.ask(f, kLineStyle, kGet), kHairline + 1) << "one-based";
  EXPECT_NE(border(f).pen.spare, 0) << "the frame draws a hairline";
  // The frame's own pen answers: three pixels wide is style 3.
  WNDborderStruct b = border(f);
  b.pen.width = 3;
  b.pen.spare = 0;
  WNDsetBorderSpec(f->frameHwnd(), &b, 1);
  EXPECT_EQ(c.ask(f, kLineStyle, kGet), 3);
  EXPECT_EQ(c.ask(f, kLineStyle, kSet, kHairline + 1), 1);
  EXPECT_EQ(+border(f).pen.width, 1);
  EXPECT_NE(border(f).pen.spare, 0);
  EXPECT_EQ(c.ask(f, kLineStyle, kGet), kHairline + 1);
}

// A height given in lines is that many lines of the field's font and the
// height of its frame: a one-pixel line above and below.
TEST_F(FieldNotationWindow, AHeightInLinesHoldsTheFrame) {
  constexpr short kHeight = 403;
  constexpr int32_t kPenBorder = 1;
  record->setlong(convrec::kObj3DKind, kPenBorder);
  tqfld* f = made(top);
  call c;
  EXPECT_EQ(c.ask(f, kHeight, kSet, -2), 1);
  const int32_t lines = 2 * GDIfontHeight(&f->textspec().font);
  EXPECT_EQ(c.ask(f, kHeight, kGet), lines + 2);
  qrect inside;
  WNDgetClientRect(f->hwnd(), &inside);
  EXPECT_EQ(inside.bottom - inside.top + 1, lines) << "the lines fit inside the frame";
}

// A stored value the class editor gives the live field shows at once: the
// text and fill settings repaint the field, the border settings reach the
// frame window.
TEST_F(FieldNotationWindow, AStoredValueGivenToTheLiveFieldShows) {
  constexpr int32_t kPenBorder = 1, kShadowBorder = 8, kHairline = 7;
  record->setlong(convrec::kObj3DKind, kPenBorder);
  counted* f = made<counted>(top);
  const auto apply = [&](short attribute, int32_t stored) {
    fldval v;
    v.setlong(stored);
    const int before = f->repaints;
    EXPECT_TRUE(f->udException(tqfld::kExcApply, attribute, v)) << attribute;
    return f->repaints > before;
  };
  for (const auto& [attribute, stored] : {std::pair<short, int32_t>{416, 0x112233}, {464, 0x445566}, {417, 3},
                                          {466, 18}, {467, 1}, {468, 2}, {721, 0x778899}})
    EXPECT_TRUE(apply(attribute, stored)) << attribute;
  EXPECT_EQ(f->textspec().font.size, 18);
  EXPECT_EQ(f->textspec().colour, 0x778899u);
  apply(469, kHairline);
  EXPECT_NE(border(f).pen.spare, 0);
  apply(720, 0x0000FF);
  EXPECT_EQ(+border(f).pen.colour, 0x0000FFu);
  apply(494, kShadowBorder);
  EXPECT_EQ(border(f).style, kShadowBorder);
  EXPECT_EQ(+border(f).pen.colour, 0x0000FFu) << "the pen is kept";
}

// Attribute 438 is the frame window's extended style bit of a field that
// is a window component; other fields have none and cannot take it.
TEST_F(FieldNotationWindow, TheComponentBitIsTheFramesExtendedStyle) {
  tqfld* plain = made(top);
  record->setlong(kColFloat, kComponentId);
  tqfld* component = made(top);
  call c;
  EXPECT_EQ(c.ask(plain, kAttDockedFlag, kCan), 0);
  EXPECT_EQ(c.ask(plain, kAttDockedFlag, kGet), 0);
  EXPECT_EQ(c.ask(component, kAttDockedFlag, kCan), 1);
  EXPECT_EQ(c.ask(component, kAttDockedFlag, kGet), 0);
  const auto ex = [&] { return static_cast<uint32_t>(WNDgetWindowLong(component->frameHwnd(), kLongExStyle)); };
  WNDsetWindowLong(component->frameHwnd(), kLongExStyle, ex() | kWSEowner);
  EXPECT_EQ(c.ask(component, kAttDockedFlag, kGet), 1) << "read from the frame";
  EXPECT_EQ(c.ask(component, kAttDockedFlag, kSet, 0), 1);
  EXPECT_EQ(ex() & kWSEowner, 0u);
  EXPECT_EQ(c.ask(plain, kAttDockedFlag, kSet, 1), 0);
  // Given before the field has its window, the window takes it.
  FLDcreateStruct create;
  create.parent = top;
  auto* later = new tqfld(&create);
  later->applyrecord(record.get(), nullptr, locptype{}, nullptr);
  EXPECT_EQ(c.ask(later, kAttDockedFlag, kSet, 1), 1);
  ASSERT_TRUE(later->setupFromRecord(record.get(), create));
  EXPECT_NE(WNDgetWindowLong(later->frameHwnd(), kLongExStyle) & kWSEowner, 0);
  EXPECT_EQ(c.ask(later, kAttDockedFlag, kGet), 1);
}

// The scroll bars are the field window's: read from it, and an
// assignment gives the window the bar or takes it away.
TEST_F(FieldNotationWindow, TheScrollBarsAreTheWindows) {
  constexpr short kHorzBar = 409, kVertBar = 410;
  tqfld* f = made(top);
  call c;
  const auto style = [&] { return static_cast<uint32_t>(WNDgetWindowLong(f->hwnd(), kLongStyle)); };
  EXPECT_EQ(c.ask(f, kVertBar, kGet), 0);
  WNDsetWindowLong(f->hwnd(), kLongStyle, style() | kWSvScroll);
  EXPECT_EQ(c.ask(f, kVertBar, kGet), 1) << "read from the window";
  EXPECT_EQ(c.ask(f, kHorzBar, kSet, 1), 1);
  EXPECT_NE(style() & kWShScroll, 0u);
  qrect client;
  WNDgetClientRect(f->hwnd(), &client);
  EXPECT_EQ(client.bottom - client.top + 1, 20 - kScrollBarWidth) << "the bar takes its room";
  EXPECT_EQ(c.ask(f, kVertBar, kSet, 0), 1);
  EXPECT_EQ(style() & kWSvScroll, 0u);
}

// Any field of a window can be asked to be selected, and the window's
// selection takes it or lets it go.
TEST_F(FieldNotationWindow, AnyFieldCanBeAskedToBeSelected) {
  constexpr short kSelected = 507;
  tqfld* f = made(top);
  call c;
  EXPECT_EQ(c.ask(f, kSelected, kCan), 1);
  EXPECT_EQ(c.ask(f, kSelected, kSet, 1), 1);
  EXPECT_EQ(c.ask(f, kSelected, kGet), 1);
  EXPECT_EQ(c.ask(f, kSelected, kSet, 0), 1);
  EXPECT_EQ(c.ask(f, kSelected, kGet), 0);
  EXPECT_EQ(c.ask(top, kSelected, kCan), 0) << "the window's own field is no field of its selection";
  EXPECT_EQ(c.ask(top, kSelected, kSet, 1), 0);
}

// A field inside an invisible field is invisible too, but keeps its own
// state: its window is made shown (the parent's hides it), and the class
// editor's previous value is the field's own.
TEST_F(FieldNotationWindow, AFieldIsInvisibleWithTheFieldItIsIn) {
  constexpr uint32_t kUserInvisible = 0x1;
  record->setlong(convrec::kObjFlags, kUserInvisible);
  tqfld* outer = made(top);
  record->setlong(convrec::kObjFlags, 0);
  tqfld* inner = made(outer);
  EXPECT_TRUE(outer->udInvisible());
  EXPECT_TRUE(inner->udInvisible());
  EXPECT_EQ(inner->state(4) & tqfld::kState4UserInvisible, 0);
  EXPECT_NE(WNDgetWindowLong(inner->frameHwnd(), kLongStyle) & kWSvisible, 0);
  EXPECT_EQ(WNDgetWindowLong(outer->frameHwnd(), kLongStyle) & kWSvisible, 0);
  fldval was;
  was.setlong(1);
  ASSERT_TRUE(inner->udException(tqfld::kExcApply, 446, was));
  EXPECT_EQ(was.getlong(), 1) << "visible by its own state";
  outer->state(4) &= static_cast<uchar>(~tqfld::kState4UserInvisible);
  EXPECT_FALSE(inner->udInvisible());
}

// A field whose window was made before its record was applied hides as
// the record says, unless it is being designed.
TEST_F(FieldNotationWindow, AWindowMadeFirstHidesAsTheRecordSays) {
  constexpr uint32_t kUserInvisible = 0x1;
  record->setlong(convrec::kObjFlags, kUserInvisible);
  for (const bool design : {false, true}) {
    tqfld* f = fieldtest::makefield(top, 1, qrect{20, 10, 39, 109});
    if (design) f->state(2) |= tqfld::kState2Design;
    ASSERT_TRUE(f->isVisible(0));
    f->applyrecord(record.get(), nullptr, locptype{}, nullptr);
    EXPECT_EQ(f->isVisible(0), design) << design;
    EXPECT_TRUE(f->udInvisible());
  }
}

// A library that keeps the classes marked changed.
class markinglib : public tqappfile {
 public:
  void setaltered(int32_t number, uchar flag) override { marks.emplace_back(number, flag); }
  std::vector<std::pair<int32_t, uchar>> marks;
};

// The class editor of class 5 of a library.
class designhost : public tqwfld {
 public:
  explicit designhost(tqappfile* lib) : tqwfld(kWindowEditorKind), mLib(lib) {}
  bool getLocp(locptype& loc, uchar) const override {
    loc = locptype{};
    loc.setfref(mLib, 5);
    return true;
  }

 private:
  tqappfile* mLib;
};

// A shell that counts the File menu's updates.
struct filemenus : rootshellservice {
  void setfilemenu() override { ++updates; }
  int updates = 0;
};

// A change to a field being designed marks its class changed in the
// library and updates the File menu; a change of a live field, or taking
// the mark off, does neither.
TEST(FieldModified, AChangeInDesignMarksTheClassChanged) {
  markinglib lib;
  designhost host(&lib);
  FLDcreateStruct c;
  c.parent = &host;
  tqfld* f = new tqfld(&c);
  filemenus shell;
  rootshellservice* const before = setrootshellservice(&shell);
  f->modified(1);
  EXPECT_TRUE(f->ismodified());
  EXPECT_TRUE(lib.marks.empty()) << "a live field";
  f->state(2) |= tqfld::kState2Design;
  f->modified(0);
  EXPECT_FALSE(f->ismodified());
  EXPECT_TRUE(lib.marks.empty());
  call notation;
  notation.loc.setfref(&lib, 5);
  EXPECT_EQ(notation.ask(f, 450, kSet, 1), 1);
  setrootshellservice(before);
  ASSERT_EQ(lib.marks.size(), 1u) << "an assignment marks the field modified";
  EXPECT_EQ(lib.marks[0], std::make_pair(int32_t{5}, uchar{1}));
  EXPECT_EQ(shell.updates, 1);
  EXPECT_TRUE(f->ismodified());
}

// The notation's entry answers what the field answers when no style
// does, and a new data name is shown in the development environment's
// list of the window's fields.
TEST(FieldModified, ANewDataNameIsShownInTheFieldList) {
  struct listener : windowfieldlistview {
    void setMVdata(tqwfld* editor, tqfld* field) override { told.emplace_back(editor, field); }
    std::vector<std::pair<tqwfld*, tqfld*>> told;
  } list;
  markinglib lib;
  designhost host(&lib);
  FLDcreateStruct c;
  c.parent = &host;
  tqfld* f = new tqfld(&c);
  windowfieldlistview* const before = setwindowfieldlistview(&list);
  call notation;
  fldval out;
  notation.given.setlong(1);
  EXPECT_TRUE(f->udAttribStyle(&notation.item, 450, kSet, 0, notation.vp, out)) << "the field's own attribute";
  EXPECT_EQ(out.getlong(), 1);
  EXPECT_NE(f->state(4) & 0x08, 0);
  EXPECT_TRUE(list.told.empty());
  notation.given.setchar(str255("Total", kCsetNative), 0);
  f->udAttribStyle(&notation.item, 443, kSet, 0, notation.vp, out);
  setwindowfieldlistview(before);
  ASSERT_EQ(list.told.size(), 1u);
  EXPECT_EQ(list.told[0], std::make_pair(static_cast<tqwfld*>(&host), f));
}

// Sizes 2 to 255 are fonts' sizes; 0 is a theme font's own size only.
TEST(FieldFonts, SizesAreValidInTheirRange) {
  const qfnt plain{12, 1, 0, 0, 0};
  const qfnt theme{0, 5, 0, kQfntTheme, 0};
  struct row {
    int32_t size;
    const qfnt& font;
    bool valid;
  };
  const row rows[] = {{0, theme, true},  {0, plain, false},  {1, plain, false}, {2, plain, true},
                      {255, plain, true}, {256, plain, false}, {-2, theme, false}};
  for (const row& r : rows) EXPECT_EQ(tqfld::gIsFontSizeValid(r.size, r.font), r.valid) << r.size;
}

// A font name is found in the library's table whatever its case.
TEST(FieldFonts, ANameIsFoundWhateverItsCase) {
  tqappfile lib;
  lib.getfonttab(false).numbers[1] = xFONTgetFontNumber("DejaVu Sans");
  struct row {
    const char* name;
    uchar cset;
    short entry;
  };
  const row rows[] = {{"DejaVu Sans", kCsetNative, 2}, {"dejavu SANS", kCsetNative, 2}, {"DEJAVU SANS", kCsetPlatform, 2},
                      {"DejaVu", kCsetNative, 0},      {"", kCsetNative, 0}};
  for (const row& r : rows) EXPECT_EQ(tqfld::gFindFont(&lib, str255(r.name, r.cset)), r.entry) << r.name;
}

}  // namespace
