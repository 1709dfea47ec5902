// What the environment's callback slots answer about the field a
// component works for: its attributes read and assigned, the fonts of its
// library (window or report table, a style's font), a text style by name,
// called as a plug-in calls them from a slider field of an open window.

#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "core/value/fldval.h"
#include "engine/notation/attnums.h"
#include "fields/fieldstyles.h"
#include "fields/fldscale.h"
#include "library/appfile.h"
#include "platform/fonts.h"
#include "platform/gdihelpers.h"
#include "plugins/cbtables.h"
#include "plugins/compmanager.h"
#include "plugins/tests/compfieldfx.h"

namespace {

using namespace extslot;

constexpr int32_t kWidth = 110, kHeight = 12;

class CompContext : public plugintest::compfieldfx {
 protected:
  CompContext() : compfieldfx("sliders.comp") {}
  void SetUp() override {
    compfieldfx::SetUp();
    initCallbacks();
    eco = cbtable(cbgroup::eco);
  }
  template <class F>
  F slot(int n) {
    return reinterpret_cast<F>(eco[n]);
  }
  EXTcallbacks eco = nullptr;
};

// A read of a field attribute answers 1 with its value; an assignment
// (operation 9) changes the field as the notation sees it; a window that
// is no field's answers 0 and leaves the value alone.
TEST_F(CompContext, TheFieldsAttributesAreReadAndAssigned) {
  place("Sliders", "Slider", kWidth, kHeight);
  using GetAttribute = uint8_t (*)(HWNDstruct*, int16_t, fldval&);
  using UdAttribWindow = uint8_t (*)(HWNDstruct*, int16_t, int16_t, int16_t, fldval&);
  auto read = slot<GetAttribute>(kEcoGetAttribute);
  auto ud = slot<UdAttribWindow>(kEcoUdAttribWindow);
  ASSERT_NE(read, nullptr);
  ASSERT_NE(ud, nullptr);
  fldval v;
  EXPECT_EQ(read(field->window(), attnums::kWidth, v), 1);
  EXPECT_EQ(v.getlong(), kWidth);
  fldval wider;
  wider.setlong(150);
  EXPECT_EQ(ud(field->window(), attnums::kWidth, 9, 0, wider), 1);
  EXPECT_EQ(get("$width"), "150");
  // The full form with a location of its own reads the same field.
  auto full = slot<EcoUdAttrib>(kEcoUdAttrib);
  const locptype where = field->location();
  fldval again;
  EXPECT_EQ(full(field->window(), &where, attnums::kWidth, 0, 0, again), 1);
  EXPECT_EQ(again.getlong(), 150);
  fldval kept;
  kept.setlong(7);
  EXPECT_EQ(read(nullptr, attnums::kWidth, kept), 0);
  EXPECT_EQ(kept.getlong(), 7);
}

// The font of the field is entry index - 1 of its library's window table
// (entry 0 for an index of 0 or below), the size scaled as the library's
// windows; while a report library is set, its report table; no field
// leaves the font as it was.
TEST_F(CompContext, TheFieldsFontIsAnEntryOfItsLibrarysTable) {
  place("Sliders", "Slider", kWidth, kHeight);
  auto getfont = slot<EcoGetFont>(kEcoGetFont);
  ASSERT_NE(getfont, nullptr);
  tqappfile* lib = host.get();
  tqappfile::fonttable& window = lib->getfonttab(false);
  tqappfile::fonttable& report = lib->getfonttab(true);
  const int16_t first = xFONTgetFontNumber("Zemra Test First"), second = xFONTgetFontNumber("Zemra Test Second"),
                printed = xFONTgetFontNumber("Zemra Test Report");
  window.numbers[0] = first;
  window.numbers[1] = second;
  report.numbers[1] = printed;
  const struct {
    int16_t index;
    int16_t font;
  } cases[] = {{2, second}, {1, first}, {0, first}, {-3, first}};
  for (const auto& c : cases) {
    qfnt f{};
    getfont(field->window(), &f, c.index, 10);
    EXPECT_EQ(f.font, c.font) << c.index;
    EXPECT_EQ(f.size, GDIscale(10, FLDresolutionWord(lib))) << c.index;
  }
  hearevents({});  // the library among the open ones, as a printing one is
  gEXTCompManager->setReportAppFile(lib);
  ASSERT_EQ(gEXTCompManager->getReportAppFile(), lib);
  qfnt f{};
  getfont(field->window(), &f, 2, 9);
  gEXTCompManager->setReportAppFile(nullptr);
  EXPECT_EQ(f.font, printed);
  qfnt untouched{};
  untouched.font = 99;
  getfont(nullptr, &untouched, 2, 12);
  EXPECT_EQ(untouched.font, 99);
  EXPECT_EQ(untouched.size, 0);
}

// The library form: the report flag picks the table; an index with bit
// 15 set is a style font reference, entry 0 unless the styles name a
// font; a library that is none leaves the font as it was.
TEST_F(CompContext, ALibrarysFontComesFromTheTableTheFlagNames) {
  auto getfont2 = slot<EcoGetFont2>(kEcoGetFont2);
  ASSERT_NE(getfont2, nullptr);
  tqappfile* lib = host.get();
  const int16_t first = xFONTgetFontNumber("Zemra Test First"), third = xFONTgetFontNumber("Zemra Test Third"),
                printed = xFONTgetFontNumber("Zemra Test Report");
  lib->getfonttab(false).numbers[0] = first;
  lib->getfonttab(false).numbers[2] = third;
  lib->getfonttab(true).numbers[2] = printed;
  qfnt f{};
  getfont2(lib, 0, &f, 3, 12);
  EXPECT_EQ(f.font, third);
  EXPECT_EQ(f.size, GDIscale(12, FLDresolutionWord(lib)));
  getfont2(lib, 1, &f, 3, 12);
  EXPECT_EQ(f.font, printed);
  getfont2(lib, 0, &f, static_cast<int16_t>(0x8000 | 3), 12);
  EXPECT_EQ(f.font, first);
  qfnt untouched{};
  untouched.font = 99;
  getfont2(nullptr, 0, &untouched, 3, 12);
  EXPECT_EQ(untouched.font, 99);
}

// A style of the library's field styles by name fills the text format and
// answers 1; a name no style has, or a library with no styles, 0.
TEST_F(CompContext, ATextStyleIsFoundByName) {
  auto getstyle = slot<EcoGetStyle>(kEcoGetStyle);
  ASSERT_NE(getstyle, nullptr);
  tqappfile* lib = host.get();
  uint8_t heading[] = "Heading";
  GDItextSpecStruct spec;
  EXPECT_EQ(getstyle(lib, heading, 7, &spec), 0);
  ASSERT_EQ(gSTYloadStyleTable(lib), 1);
  STYfieldstyles* t = gSTYgetStyleTable(lib);
  int32_t line = 0;
  ASSERT_EQ(t->addstyle(str255("Heading", kCsetNative), line, 0), 1);
  fldval mask;
  mask.setlong(STYfieldstyles::kPropSize | STYfieldstyles::kPropTextColour);
  t->styles()->putcval(line, STYfieldstyles::kColMask, mask);
  ASSERT_EQ(t->setstyleattr(line, 2, STYfieldstyles::kPlatSize, 22), 1);
  ASSERT_EQ(t->setstyleattr(line, 2, STYfieldstyles::kPlatTextColour, 0x123456), 1);
  EXPECT_EQ(getstyle(lib, heading, 7, &spec), 1);
  EXPECT_EQ(spec.font.size, GDIscale(22, FLDresolutionWord(lib)));
  EXPECT_EQ(+spec.colour, 0x123456u);
  uint8_t other[] = "Body";
  GDItextSpecStruct none;
  EXPECT_EQ(getstyle(lib, other, 4, &none), 0);
  EXPECT_EQ(none.font.size, 0);
  EXPECT_EQ(getstyle(nullptr, heading, 7, &none), 0);
}

}  // namespace
