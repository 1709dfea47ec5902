// Fields made from records of a library that scales its windows to the
// screen, and in a scrolled parent: the places and fonts the records hold
// become the screen's and the window's, and saving gives the records'
// back (offscreen driver).

#include <gtest/gtest.h>

#include <memory>

#include "core/data/crbtype.h"
#include "core/iface/locptype.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "fields/fldscale.h"
#include "fields/tests/fieldrecordfx.h"
#include "fields/tqbobj.h"
#include "fields/tqwfld.h"
#include "library/convrecords.h"
#include "library/tests/libfixture.h"
#include "platform/decimal.h"
#include "platform/gdihelpers.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/screen.h"
#include "platform/tqwnd.h"

namespace {

class FieldScaling : public libtest::libfx {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(csetclass::initialise(), 0);
    gxmachine().Start();
  }
  void SetUp() override {
    libtest::libfx::SetUp();
    WND_init();
    os = new OSwindow(qrect{100, 50, 499, 649}, 0);
    top = new tqwfld(700);
    wnd = new tqwnd(top, qrect{100, 50, 499, 649}, 0, 1);
    top->setWind(wnd);
    FLDcreateStruct c;
    c.port = os;
    c.style = kWSvisible | kWSclipChildren;
    c.rect = qrect{0, 0, 399, 599};
    ASSERT_TRUE(top->setup(&c));
    record = fieldtest::fieldrecord();
  }
  void TearDown() override {
    delete top;
    delete wnd;
    delete os;
    libtest::libfx::TearDown();
  }
  tqfld* made(tqfld* parent, tqappfile* lib) { return fieldtest::madefromrecord(parent, record.get(), lib); }
  static qrect place(tqfld* f) {
    qrect r;
    f->getHwndRect(&r);
    return r;
  }
  static std::unique_ptr<crbtype> saved(tqfld* f) {
    short err = 0;
    auto out = std::make_unique<crbtype>(convrec::objectdef(), 0, 1, err);
    f->udSaveField(out.get());
    return out;
  }

  OSwindow* os = nullptr;
  tqwfld* top = nullptr;
  tqwnd* wnd = nullptr;
  std::unique_ptr<crbtype> record;
};

// Designed on a screen half the size of this one, a field shows twice as
// large with a font twice the size, and saves the designed place and font.
TEST_F(FieldScaling, AScaledLibrarysFieldSavesItsDesignedPlace) {
  auto lib = make("scaled.lbs");
  qrect screen;
  GDIgetScreenRect(kScreenWithMenuBar, &screen);
  const auto width = static_cast<int16_t>((screen.right - screen.left + 1) / 2);
  const auto height = static_cast<int16_t>((screen.bottom - screen.top + 1) / 2);
  ASSERT_EQ(width * 2, screen.right - screen.left + 1) << "an even screen";
  ASSERT_EQ(height * 2, screen.bottom - screen.top + 1);
  tqfld* plain = made(top, lib.get());
  const auto plainsaved = saved(plain);
  lib->setAppWillScale(1);
  lib->setAppWillFontScale(1);
  lib->setScalingInformation(width, height);

  tqfld* f = made(top, lib.get());
  EXPECT_EQ(place(f).left, 20);
  EXPECT_EQ(place(f).top, 40);
  EXPECT_EQ(place(f).right, 218);
  EXPECT_EQ(place(f).bottom, 78);
  EXPECT_EQ(f->textspec().font.size, plain->textspec().font.size * 2);
  const auto back = saved(f);
  for (short col : {convrec::kObjLeft, convrec::kObjTop, convrec::kObjWidth, convrec::kObjHeight, convrec::kObjFont})
    EXPECT_EQ(back->getlong(col), plainsaved->getlong(col)) << "column " << col;

  // Designed, a field shows as its record holds it.
  lib->setAppWillFontScale(0);
  FLDcreateStruct c;
  c.parent = top;
  c.flags = 0x01;
  auto* designed = new tqfld(&c);
  designed->applyrecord(record.get(), lib.get(), locptype{}, nullptr);
  ASSERT_TRUE(designed->setupFromRecord(record.get(), c));
  EXPECT_EQ(place(designed).left, 10);
  EXPECT_EQ(place(designed).right, 109);
  lib->close();
}

// A library designed at a resolution shows its fields scaled from it, in
// design too, and saves what its records held (the font's size as well,
// which the scaling rounds away by one).
TEST_F(FieldScaling, ALibrarysDesignResolutionScalesItsFields) {
  auto lib = make("resolution.lbs");
  tqfld* plain = made(top, lib.get());
  const auto plainsaved = saved(plain);
  EXPECT_EQ(FLDresolutionWord(lib.get()), 0) << "no design resolution: no scaling";
  const int16_t dpi = 48;
  lib->setdesigndpi(dpi);
  const int16_t word = FLDresolutionWord(lib.get());
  EXPECT_EQ(word, kScaleFlag | dpi);
  const double f = gGetDPIdiff(word);
  ASSERT_NE(f, 1.0);
  for (uchar flags : {uchar{0}, uchar{0x01}}) {
    FLDcreateStruct c;
    c.parent = top;
    c.flags = flags;
    auto* g = new tqfld(&c);
    g->applyrecord(record.get(), lib.get(), locptype{}, nullptr);
    ASSERT_TRUE(g->setupFromRecord(record.get(), c));
    EXPECT_EQ(place(g).left, static_cast<int32_t>(roundx(10 * f, 0))) << int{flags};
    EXPECT_EQ(place(g).right, static_cast<int32_t>(roundx(109 * f, 0)));
    EXPECT_NE(g->textspec().font.size, plain->textspec().font.size);
    const auto back = saved(g);
    for (short col : {convrec::kObjLeft, convrec::kObjTop, convrec::kObjWidth, convrec::kObjHeight, convrec::kObjFont})
      EXPECT_EQ(back->getlong(col), plainsaved->getlong(col)) << "column " << col;
  }
  lib->close();
}

// A field that takes its text from the subwindow it shows in gets the
// subwindow's font, style and colour; the subwindow's offsets move the
// edges that float, and an offset rectangle moves it all.
TEST_F(FieldScaling, ASubwindowHandsItsFieldsTextAndOffsets) {
  subwindowstyle inherited;
  inherited.font.size = 17;
  inherited.style = 2;
  inherited.colour = 0x123456;
  inherited.hoffset = 30;
  inherited.voffset = 5;
  record->setlong(44, 1);
  record->setlong(21, 1 | 8);  // the right and the top and bottom edges float (stored form)
  FMTcreateStruct c;
  c.parent = top;
  c.inherited = &inherited;
  c.fmtflags = FMTcreateStruct::kAddOffset;
  c.offset = qrect{1, 2, 1, 2};
  auto* f = new tqfld(&c);
  f->applyrecord(record.get(), nullptr, locptype{}, nullptr, &inherited);
  EXPECT_EQ(f->textspec().font.size, 17);
  EXPECT_EQ(f->textspec().style, 2);
  EXPECT_EQ(f->textspec().colour, 0x123456u);
  ASSERT_TRUE(f->setupFromRecord(record.get(), c));
  EXPECT_EQ(place(f).left, 10 + 2) << "the left edge does not float";
  EXPECT_EQ(place(f).right, 109 + 2 + 30);
  EXPECT_EQ(place(f).top, 20 + 1 + 5);
  EXPECT_EQ(place(f).bottom, 39 + 1 + 5);

  // Without the record's flag the field keeps its own text settings.
  record->setlong(44, 0);
  FMTcreateStruct own;
  own.parent = top;
  auto* g = new tqfld(&own);
  g->applyrecord(record.get(), nullptr, locptype{}, nullptr, &inherited);
  EXPECT_NE(g->textspec().font.size, 17);
}

// Texts, labels and component objects take the font their record names
// (scaled as fields are); a font equal to the standard one, or any font
// of another kind of object, leaves the object's own.
TEST_F(FieldScaling, ABackgroundObjectTakesTheFontOfItsRecord) {
  auto lib = make("bobjfont.lbs");
  const tqappfile::fonttable& t = lib->getfonttab(false);
  const qfnt wanted{14, t.numbers[2], 0, 0, 0};
  record->setlong(convrec::kObjType, tqbobj::kText);
  record->setlong(convrec::kObjFont, tqfld::fontword(lib.get(), wanted, 3));
  tqbobj text;
  ASSERT_TRUE(text.makeBasics(record.get(), lib.get()));
  EXPECT_EQ(text.text.font, wanted);
  record->setlong(convrec::kObjType, tqbobj::kRect);
  tqbobj box;
  ASSERT_TRUE(box.makeBasics(record.get(), lib.get()));
  EXPECT_EQ(box.text.font, qfnt{}) << "a rectangle has no text";
  record->setlong(convrec::kObjType, tqbobj::kLabel);
  record->setlong(convrec::kObjFont, 0);
  tqbobj unset;
  ASSERT_TRUE(unset.makeBasics(record.get(), lib.get()));
  EXPECT_EQ(unset.text.font, qfnt{}) << "no font stored";

  lib->setdesigndpi(48);
  record->setlong(convrec::kObjFont, tqfld::fontword(lib.get(), wanted, 3));
  tqbobj scaled;
  ASSERT_TRUE(scaled.makeBasics(record.get(), lib.get()));
  qfnt expected = wanted;
  GDIscaleFont(&expected, FLDresolutionWord(lib.get()));
  EXPECT_EQ(scaled.text.font, expected);
  EXPECT_NE(scaled.text.font.size, wanted.size);
  lib->close();
}

// In a scrolled parent a field stands off its record's place by the
// distance scrolled, and saves the record's place.
TEST_F(FieldScaling, AScrolledParentsChildKeepsItsRecordsPlace) {
  FLDcreateStruct c;
  c.parent = top;
  c.rect = qrect{0, 0, 299, 299};
  c.style = kWSvisible | kWSvScroll;
  auto* box = new tqfld(&c);
  ASSERT_TRUE(box->setup(&c));
  WNDsetScrollRange(box->hwnd(), 1, 0, 100, 10, 0);
  WNDsetScrollPos(box->hwnd(), 1, 3, 0);
  record->setlong(convrec::kObjTop, 100);
  tqfld* f = made(box, nullptr);
  EXPECT_EQ(place(f).top, 100 - 3 * box->scrollunit(1));
  EXPECT_EQ(place(f).left, 10);
  const auto back = saved(f);
  EXPECT_EQ(back->getlong(convrec::kObjTop), 100);
  EXPECT_EQ(back->getlong(convrec::kObjLeft), 10);
}

}  // namespace
