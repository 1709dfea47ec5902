// What fields and field styles take from an external component: the event
// list of a component's field (the standard events of the field its kind
// stands for and the component's own, with their parameters), and a
// style's custom properties of the component's properties (the sample
// gauge from components/, loaded from a component folder).

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/tests/gaugecomponents.h"
#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/tests/qlists.h"
#include "core/text/csetclass.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "fields/fieldstyles.h"
#include "fields/tqfextcomp.h"
#include "fields/tqfld.h"
#include "library/convrecords.h"
#include "plugins/compmanager.h"

namespace {

std::string text(lsttype* list, int32_t line, short col) {
  fldval v;
  list->getcval(line, col, kCharacter, 0, v);
  str255 s;
  v.getchar(s, 0);
  return std::string(s.view());
}

class ComponentEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(csetclass::initialise(), 0);
    components.install();
    short err = 0;
    record = std::make_unique<crbtype>(convrec::objectdef(), 0, 1, err);
    ASSERT_EQ(err, 0);
    record->setlong(convrec::kObjType, tqfBaseExtcomp::kFieldType);
  }
  void TearDown() override {
    components.remove();
  }
  void component(const char* library, const char* control) {
    fldval v;
    v.setchar(str255(library, kCsetNative), 0);
    record->putfval(tqfBaseExtcomp::kColLibrary, v);
    v.setchar(str255(control, kCsetNative), 0);
    record->putfval(tqfBaseExtcomp::kColComponent, v);
  }
  // A style table of no library, its one style "Gauges" on line.
  static void newstyle(STYfieldstyles& t, int32_t& line) {
    t.init();
    t.initlstcols();
    ASSERT_EQ(t.addstyle(str255("Gauges", kCsetNative), line, 0), 1);
  }
  // Ties the style on line to the sample gauge.
  static void tietogauge(STYfieldstyles& t, int32_t line) {
    ASSERT_EQ(t.setStyleFldType(line, STYfieldstyles::kComponentField, str255("SampleGauge", kCsetNative),
                                str255("Gauge", kCsetNative)),
              1);
  }
  // The line of an event's name, 0 when none.
  static int32_t lineof(qlist& list, const std::string& name) {
    for (int32_t line = 1; line <= list.linecnt(); line++)
      if (text(list.getlist(), line, 1) == name) return line;
    return 0;
  }

  apptest::gaugecomponents components{"compevents"};
  std::unique_ptr<crbtype> record;
};

// The gauge's own event evFull comes with its description and, after the
// first parameter, the value the component lists for it; the standard
// events of a component field are there too, the whole list sorted.
TEST_F(ComponentEvents, AComponentsOwnEventsComeWithTheirParameters) {
  component("SampleGauge", "Gauge");
  qlists::heldlist list;
  tqfld::getEventList(2, record.get(), list, 1);
  const int32_t full = lineof(list, "evFull");
  ASSERT_NE(full, 0);
  fldval code;
  list.getlist()->getcval(full, 2, kInteger, 0, code);
  EXPECT_EQ(code.getlong(), -1) << "the negated id of the component's event";
  EXPECT_EQ(text(list.getlist(), full, 3), "The value reached the maximum");
  fldval* parms = nullptr;
  list.getlist()->getcvalp(full, 4, parms, 0);
  ASSERT_NE(parms, nullptr);
  lsttype* p = parms->getlist(0, 1, 0);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->linecnt(), 2);
  EXPECT_EQ(text(p, 2, 1), "pValue");
  EXPECT_EQ(text(p, 2, 2), "pValue") << "the name is its type text too";
  EXPECT_EQ(text(p, 2, 3), "The value the gauge holds");

  EXPECT_GT(list.linecnt(), 1) << "the standard events of a component field";
  for (int32_t line = 2; line <= list.linecnt(); line++)
    EXPECT_LE(text(list.getlist(), line - 1, 1), text(list.getlist(), line, 1)) << "sorted";

  // Names only; and a component that is not there has only the standard
  // events.
  qlists::heldlist names;
  tqfld::getEventList(2, record.get(), names, 0);
  EXPECT_NE(lineof(names, "evFull"), 0);
  EXPECT_EQ(names.colcnt(), 1);
  component("NoSuchLibrary", "Gauge");
  qlists::heldlist missing;
  tqfld::getEventList(2, record.get(), missing, 1);
  EXPECT_EQ(lineof(missing, "evFull"), 0);
  EXPECT_EQ(missing.linecnt(), list.linecnt() - 1);
}

// A style tied to the gauge finds the gauge's properties by name and keeps
// one made a custom property by its id; the dialog names it so, and it
// goes again by the line it was found at.
TEST_F(ComponentEvents, AStyleOfAComponentKeepsItsPropertiesByTheirIds) {
  STYfieldstyles t(nullptr);
  int32_t line = 0;
  ASSERT_NO_FATAL_FAILURE(newstyle(t, line));
  EXTCompItem* item = nullptr;
  EXTCompElement* element = nullptr;
  EXPECT_FALSE(t.getExtFldInfo(line, item, element)) << "not tied to a component yet";
  ASSERT_NO_FATAL_FAILURE(tietogauge(t, line));
  ASSERT_TRUE(t.getExtFldInfo(line, item, element));
  const int16_t caption = t.getExtPropertyNumber(line, str255("$CAPTION", kCsetNative));
  ASSERT_LT(caption, 0) << "found ignoring case";
  EXPECT_EQ(t.getExtPropertyNumber(line, str255("$nosuch", kCsetNative)), 0);
  fldval v;
  v.setchar(str255("fuel", kCsetNative), 0);
  ASSERT_EQ(t.addCustomProp(line, caption, 0, &v), 1);
  const auto list = t.getcustomlist(line);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].first, -item->getIdFromListLn(-caption)) << "kept by the property's id";
  EXPECT_EQ(t.getstylehead(line, STYfieldstyles::kColIds), 1);
  str255 name;
  EXPECT_EQ(t.componentPropertyName(line, list[0].first, name), 1);
  EXPECT_EQ(std::string(name.view()), "$caption");
  EXPECT_EQ(t.delCustomProp(line, caption), 1);
  EXPECT_TRUE(t.getcustomlist(line).empty());
}

// A property of the style's component made a custom property by its
// number alone takes its kind from the component's own table: the caption
// font is a font (kept by the font's name, empty without a library of
// fonts), the gauge's maximum a number kept as given.
TEST_F(ComponentEvents, AComponentPropertysKindComesFromTheComponent) {
  STYfieldstyles t(nullptr);
  int32_t line = 0;
  ASSERT_NO_FATAL_FAILURE(newstyle(t, line));
  ASSERT_NO_FATAL_FAILURE(tietogauge(t, line));
  const int16_t font = t.getExtPropertyNumber(line, str255("$captionfont", kCsetNative));
  const int16_t maximum = t.getExtPropertyNumber(line, str255("$gaugemax", kCsetNative));
  ASSERT_LT(font, 0);
  ASSERT_LT(maximum, 0);
  fldval entry, most;
  entry.setlong(3);
  most.setlong(50);
  ASSERT_EQ(t.addCustomProp(line, font, &entry), 1);
  ASSERT_EQ(t.addCustomProp(line, maximum, &most), 1);
  const auto list = t.getcustomlist(line);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].second, STYfieldstyles::kFontKind);
  EXPECT_NE(list[1].second, STYfieldstyles::kFontKind);
  const auto used = t.getcustomlistlines(line);
  ASSERT_EQ(used.size(), 2u);
  fldval kept;
  ASSERT_EQ(t.getCustomProp(line, 0, used[0].first, &kept), 1);
  EXPECT_EQ(kept.gettype(), kCharacter) << "a font is kept by its name";
  ASSERT_EQ(t.getCustomProp(line, 0, used[1].first, &kept), 1);
  EXPECT_EQ(kept.getlong(), 50);
}

// A gauge field as notation names it (its field type and component), and
// the caption attribute its component defines.
struct gaugefield : tqitemref {
  gaugefield() : tqitemref(kWndopenobjItem) {}
  bool value1(short a, short b, short, valpasstype&, fldval& result) override {
    if (b == 10) result.setlong(1);
    else if (a == 441) result.setlong(STYfieldstyles::kComponentField);
    else if (a == 861) result.setchar(str255("SampleGauge", kCsetNative), 0);
    else if (a == 862) result.setchar(str255("Gauge", kCsetNative), 0);
    else result.setnull(kCharacter, 0);
    return true;
  }
};
struct captionitem : tqitemref {
  explicit captionitem(tqitemref* parent) : tqitemref(kCustomattItem, parent, 0) {}
  void name1(const locptype&, fldval& name, uchar& separate, uchar& check, uchar) override {
    name.setchar(str255("$caption", kCsetNative), 0);
    separate = 1;
    check = 0;
  }
  bool isresolved1(uchar) const override { return true; }
  bool value1(short, short b, short, valpasstype&, fldval& result) override {
    if (b == 10) result.setlong(1);
    else result.setchar(str255("depth", kCsetNative), 0);
    return true;
  }
};

// An attribute a component defines, of a field of the style's component,
// becomes a custom property by its name.
TEST_F(ComponentEvents, AComponentsAttributeItemBecomesACustomProperty) {
  STYfieldstyles t(nullptr);
  int32_t line = 0;
  ASSERT_NO_FATAL_FAILURE(newstyle(t, line));
  std::unique_ptr<tqitemref> caption(new captionitem(new gaugefield()));
  EXPECT_EQ(t.canAddCustomProp(line, caption.get()), 1);
  ASSERT_EQ(t.addCustomProp(line, caption.get()), 1);
  int32_t type = 0;
  EXPECT_EQ(t.getStyleFldType(line, type, nullptr, nullptr), 1);
  EXPECT_EQ(type, STYfieldstyles::kComponentField) << "the field's type came with it";
  const auto list = t.getcustomlist(line);
  ASSERT_EQ(list.size(), 1u);
  str255 name;
  ASSERT_EQ(t.componentPropertyName(line, list[0].first, name), 1);
  EXPECT_EQ(std::string(name.view()), "$caption");
  // Objects address it by its line in the component's list.
  const auto used = t.getcustomlistlines(line);
  ASSERT_EQ(used.size(), 1u);
  EXPECT_LT(used[0].first, 0);
  fldval v;
  ASSERT_EQ(t.getCustomProp(line, 0, used[0].first, &v), 1);
  str255 text;
  v.getchar(text, 0);
  EXPECT_EQ(std::string(text.view()), "depth");
}

}  // namespace
