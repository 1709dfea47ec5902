// The property inspector's rows of the built-in attributes: the value kinds
// and flags its pickers and groups fix, the character row elsewhere and
// beyond the table, and the rows the field framework is answered with;
// the design tables by field kind.

#include <gtest/gtest.h>

#include "engine/notation/attnums.h"
#include "fields/fldpropsvc.h"
#include "ide/proppickers.h"
#include "ide/proptable.h"
#include "ide/propdesigntables.h"

#include <algorithm>

#include "core/data/crbtype.h"
#include "core/iface/locptype.h"
#include "fields/tqfextcomp.h"
#include "fields/tqflistfield.h"
#include "fields/tqftabpane.h"
#include "library/convrecords.h"
#include "library/fmtref.h"
#include "windows/tqfwrfmt.h"
#include "windows/tqiwndopenobj.h"
#include "windows/wrfmt.h"
#include "windows/wrrecords.h"
#include "library/tqiappfmtobj.h"
#include "engine/classtypes.h"

namespace {

TEST(PropertyTable, RowsGiveTheKindsTheirPickersEdit) {
  const struct {
    int16_t attribute;
    int16_t kind;
    uchar flags;
    uint16_t display;
  } cases[] = {
      {122, 10, 0, 0},  {671, 15, 0, 0},     {248, 13, 0, 0}, {467, 9, 0, 0},   {5, 5, 0, 0},
      {464, 6, 0, 0},   {417, 7, 0, 0},      {469, 8, 0, 0},  {440, 2, 0, 0},   {74, 1, 0x02, 0},
      {150, 1, 0x02, 0}, {723, 1, 0, 0x2020}, {466, 1, 0, 0},  {465, 1, 0, 0},   {0, 1, 0, 0},
      // Runtime-only (the current field, a printing report's section) and
      // design-only (the object group) rows.
      {505, 1, 0, 0x10}, {782, 1, 0, 0x10}, {797, 1, 0, 0x10}, {722, 1, 0, 0x20},
      {attnums::kLargestAnum, 1, 0, 0}, {attnums::kLargestAnum + 1, 1, 0, 0}, {-3, 1, 0, 0},
  };
  for (const auto& c : cases) {
    const Properties& row = gGetPropsRow(c.attribute);
    EXPECT_EQ(row.opcode, c.kind) << c.attribute;
    EXPECT_EQ(row.flags, c.flags) << c.attribute;
    EXPECT_EQ(row.display, c.display) << c.attribute;
  }
  // No row is a font's: fonts are offered by the objects themselves.
  for (int16_t a = 0; a <= attnums::kLargestAnum; a++)
    EXPECT_NE(gGetPropsRow(a).opcode, Properties::kOpFontByPosition) << a;
}

// The field framework reads the same rows through its own view.
TEST(PropertyTable, TheFieldFrameworkIsAnsweredWithTheRows) {
  for (int16_t a : {417, 248, 466, 2000}) {
    Properties row;
    ASSERT_TRUE(fieldproperties().propertyrow(a, row)) << a;
    EXPECT_EQ(row.opcode, gGetPropsRow(a).opcode) << a;
  }
}

}  // namespace

// A language line steps by name through the localisation data's languages,
// wrapping at both ends; a language it does not know steps nowhere.
TEST(PropertyTable, ALanguageStepsToTheNextLanguageByName) {
  const std::vector<std::string> languages = {"ENGLISH", "GERMAN", "FRENCH"};
  struct step {
    const char* current;
    bool forward;
    const char* next;
  };
  for (const step& c : {step{"ENGLISH", true, "GERMAN"}, step{"FRENCH", true, "ENGLISH"},
                        step{"ENGLISH", false, "FRENCH"}, step{"GERMAN", false, "ENGLISH"},
                        step{"DUTCH", true, ""}, step{"", false, ""}})
    EXPECT_EQ(steplanguage(languages, c.current, c.forward), c.next) << c.current << " " << c.forward;
  EXPECT_EQ(steplanguage({"ENGLISH"}, "ENGLISH", true), "ENGLISH") << "the one language stays";
  EXPECT_EQ(steplanguage({}, "ENGLISH", true), "");
  EXPECT_TRUE(languageline(674) && languageline(675));
  EXPECT_FALSE(languageline(671));
}

// The design tables by field kind: a field's kind answers whether it has
// a property (the field layer asks through the view the program installs
// as it starts); each row holds only the running field item's properties,
// and kinds no field type gives, or a component's, have none.
TEST(DesignTables, AFieldsKindAnswersItsOwnPropertiesAndNoOthers) {
  short error = 0;
  crbtype record(convrec::objectdef(), 0, 1, error);
  ASSERT_EQ(error, 0);
  const locptype loc;
  const qrect place{0, 0, 19, 99};
  wrrec::setDefaultFieldValues(record, 0, 0, place, loc, true);
  FMTcreateStruct create;
  create.rect = place;
  tqfld* entry = nullptr;
  ASSERT_EQ(wrfmt::makefld(entry, create, loc, &record, fmtref{}, wrenclosure{}), 0);
  ASSERT_NE(entry, nullptr);
  const short kTop = 401, kFieldName = 443, kNodeSelected = 463;
  EXPECT_TRUE(gAdvPropertyHasProperty(entry, kTop));
  EXPECT_TRUE(gAdvPropertyHasProperty(entry, kFieldName)) << "an entry field shows a data name";
  EXPECT_FALSE(gAdvPropertyHasProperty(entry, kNodeSelected)) << "a tree list's, not an entry's";
  EXPECT_FALSE(gAdvPropertyHasProperty(entry, 0));
  // Without the view the plain field has no table at all.
  setdesigntableview(nullptr);
  EXPECT_FALSE(gAdvPropertyHasProperty(entry, kFieldName));
  setdesigntableview([](int32_t kind) { return gDESOBJMaintable(kind); });
  EXPECT_TRUE(gAdvPropertyHasProperty(entry, kFieldName));
  delete entry;

  // A row holds the running field item's properties and those a window
  // class's field object has.
  const short* item = tqiWndopenobj::attnum0();
  const short* design = tqiAppfmtobj(fmtref{}, kFmtWindow, 1, 0, nullptr, 0, nullptr).attnumtable();
  const auto intable = [](const short* table, short n) {
    return std::find(table + 1, table + 1 + table[0], n) != table + 1 + table[0];
  };
  const auto initem = [&](short n) { return intable(item, n) || intable(design, n); };
  int rows = 0;
  for (int32_t kind = desobjmaintable::kFirstKind; kind <= desobjmaintable::kLastKind; ++kind) {
    const short* row = gDESOBJMaintable(kind);
    if (row == nullptr) continue;
    ++rows;
    for (const short* n = row; *n != 0; ++n) EXPECT_TRUE(initem(*n)) << kind << ": " << *n;
  }
  EXPECT_GT(rows, 1) << "more than one kind has a table";
  for (int32_t none : {desobjmaintable::kFirstKind - 1, desobjmaintable::kFirstKind,
                       static_cast<int32_t>(tqfBaseExtcomp::kKind), desobjmaintable::kLastKind + 1})
    EXPECT_EQ(gDESOBJMaintable(none), nullptr) << none;
  ASSERT_NE(gDESOBJMaintable(tqfTabPane::kKind), nullptr);
  EXPECT_NE(gDESOBJMaintable(tqfTabPane::kKind), gDESOBJMaintable(1028)) << "a row per kind";
  // A list's font and horizontal scroll bar are set in design: its row has
  // them, as an entry's has.
  const short kFont = 465, kHScroll = 409;
  for (int32_t kind : {static_cast<int32_t>(tqfListField::kKind), int32_t{1028}}) {
    const short* row = gDESOBJMaintable(kind);
    ASSERT_NE(row, nullptr) << kind;
    const auto inrow = [row](short n) {
      for (const short* r = row; *r != 0; ++r)
        if (*r == n) return true;
      return false;
    };
    EXPECT_TRUE(inrow(kFont)) << kind;
    EXPECT_TRUE(inrow(kHScroll)) << kind;
  }
}
