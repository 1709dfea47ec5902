// The custom properties of field styles: the list's stored bytes and its
// reading, values per platform, adding, re-adding and deleting, the field
// type a style is tied to, which attributes can be one, and style font
// references.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/data/lsttype.h"
#include "engine/notation/idesvc.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "fields/fieldstyles.h"
#include "fields/fldpropsvc.h"
#include "fields/tqfpush.h"
#include "library/appfile.h"
#include "library/fonttab.h"
#include "library/tests/libfixture.h"
#include "platform/fonts.h"

namespace {

using libtest::nm;

class StyleCustom : public libtest::libfx {
 protected:
  void SetUp() override {
    libtest::libfx::SetUp();
    lib = make("custom.lbs");
    ASSERT_EQ(gSTYloadStyleTable(lib.get()), 1);
    t = gSTYgetStyleTable(lib.get());
    ASSERT_EQ(t->addstyle(nm("Fancy"), line, 0), 1);
    // Values on platform 2 and 4 only, so that adding makes the others.
    ASSERT_EQ(t->setstyleattr(line, 2, STYfieldstyles::kPlatSize, 9), 1);
    ASSERT_EQ(t->setstyleattr(line, 4, STYfieldstyles::kPlatSize, 10), 1);
    ASSERT_EQ(t->setStyleFldType(line, 0, str255(), str255()), 1);
  }
  void TearDown() override {
    if (lib) lib->close();
    lib.reset();
    libtest::libfx::TearDown();
  }
  // Column 9's bytes.
  std::vector<uchar> stored() {
    fldval* v = nullptr;
    t->styles()->getcvalp(line, STYfieldstyles::kColCustom, v, 0);
    std::vector<uchar> b;
    if (!v || v->isnull()) return b;
    b.resize(static_cast<size_t>(v->getbinlen()));
    int32_t n = 0;
    v->getbinary(static_cast<int32_t>(b.size()), b.data(), n);
    b.resize(static_cast<size_t>(n));
    return b;
  }
  int32_t value(int16_t platform, int16_t attribute) {
    fldval v;
    EXPECT_EQ(t->getCustomProp(line, platform, attribute, &v), 1);
    return v.getlong();
  }
  fldval num(int32_t n) {
    fldval v;
    v.setlong(n);
    return v;
  }
  std::unique_ptr<tqappfileStd> lib;
  STYfieldstyles* t = nullptr;
  int32_t line = 0;
};

// The list is 4 bytes a property, the attribute number and the kind
// big-endian; written by hand in that form it reads back as numbers, not
// as their bytes turned round.
TEST_F(StyleCustom, TheListIsStoredBigEndianAndReadSo) {
  fldval one = num(7), two = num(1);
  ASSERT_EQ(t->addCustomProp(line, 470, 5, &one), 1);
  ASSERT_EQ(t->addCustomProp(line, 1053, 2, &two), 1);
  EXPECT_EQ(stored(), (std::vector<uchar>{0x01, 0xD6, 0x00, 0x05, 0x04, 0x1D, 0x00, 0x02}));
  EXPECT_EQ(t->getstylehead(line, STYfieldstyles::kColIds), 1);

  // A list of another table, as its bytes were stored.
  const uchar bytes[] = {0x02, 0x1A, 0x00, 0x03};
  fldval raw;
  raw.setbinary(kBinary, bytes, 4, 0);
  t->styles()->putcval(line, STYfieldstyles::kColCustom, raw);
  t->clearTheCache(0);
  STYstyleProps* entry = nullptr;
  t->getplatinfo(line, entry);
  ASSERT_EQ(entry->custom.size(), 1u);
  EXPECT_EQ(entry->custom[0].first, 538);
  EXPECT_EQ(entry->custom[0].second, 3);
}

// The list and the values reach #STYLES and come back with the library.
TEST_F(StyleCustom, CustomPropertiesAreWhatTheLibraryReopensWith) {
  fldval v = num(42);
  ASSERT_EQ(t->addCustomProp(line, 470, 5, &v), 1);
  ASSERT_EQ(t->save(), 0);
  lib->close();
  lib.reset();
  tqappfileStd again;
  ASSERT_EQ(openlib(again, "custom.lbs"), 0);
  STYfieldstyles* back = gSTYgetStyleTable(&again);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->getcustomlist(1), (std::vector<std::pair<int16_t, int16_t>>{{470, 5}}));
  fldval got;
  ASSERT_EQ(back->getCustomProp(1, 3, 470, &got), 1);
  EXPECT_EQ(got.getlong(), 42);
  again.close();
}

// A new property takes its value on every known platform, lines made for
// those the style lacked; adding it again changes the current platform's
// value only; setting one platform leaves the others.
TEST_F(StyleCustom, ValuesArePerPlatform) {
  int32_t added = 0;
  ASSERT_EQ(t->addplatform(nm("Kiosk"), added), 1);
  fldval v = num(5);
  ASSERT_EQ(t->addCustomProp(line, 470, 5, &v), 1);
  for (int16_t p : {1, 2, 3, 4, 100}) EXPECT_EQ(value(p, 470), 5) << p;
  fldval again = num(6);
  ASSERT_EQ(t->addCustomProp(line, 470, 5, &again), 1);
  EXPECT_EQ(t->getcustomlist(line).size(), 1u);
  EXPECT_EQ(value(0, 470), 6);
  EXPECT_EQ(value(1, 470), 5);
  fldval other = num(8);
  ASSERT_EQ(t->setCustomProp(line, 3, 470, &other), 1);
  EXPECT_EQ(value(3, 470), 8);
  EXPECT_EQ(value(4, 470), 6);
  fldval none;
  EXPECT_EQ(t->getCustomProp(line, 0, 999, &none), 0);
  EXPECT_EQ(t->setCustomProp(line, 0, 999, &other), 0);
}

// Deleting the middle property leaves the last with its own values on
// every platform; removing the field type drops them all.
TEST_F(StyleCustom, DeletingKeepsTheLaterValues) {
  for (int16_t a : {470, 538, 1053}) {
    fldval v = num(a);
    ASSERT_EQ(t->addCustomProp(line, a, 5, &v), 1);
  }
  fldval other = num(77);
  ASSERT_EQ(t->setCustomProp(line, 1, 1053, &other), 1);
  ASSERT_EQ(t->delCustomProp(line, 538), 1);
  EXPECT_EQ(t->delCustomProp(line, 538), 0);
  EXPECT_EQ(t->getcustomlist(line), (std::vector<std::pair<int16_t, int16_t>>{{470, 5}, {1053, 5}}));
  EXPECT_EQ(value(1, 1053), 77);
  EXPECT_EQ(value(4, 1053), 1053);
  EXPECT_EQ(value(2, 470), 470);

  ASSERT_EQ(t->removeStyleFldType(line), 1);
  EXPECT_TRUE(t->getcustomlist(line).empty());
  EXPECT_EQ(t->getstylehead(line, STYfieldstyles::kColMask) & STYfieldstyles::kPropCustom, 0);
  int32_t type = 0;
  EXPECT_EQ(t->getStyleFldType(line, type, nullptr, nullptr), 0);
  EXPECT_EQ(type, STYfieldstyles::kNoFieldType);
  EXPECT_EQ(t->removeStyleFldType(line), 0);
}

// Several properties deleted at once go in one change: the inspector is
// redrawn once, the others keep their values, and a list that names none
// of the style's changes nothing and tells no one.
TEST_F(StyleCustom, SeveralGoAtOnceInOneChange) {
  for (int16_t a : {470, 538, 1053, 469}) {
    fldval v = num(a);
    ASSERT_EQ(t->addCustomProp(line, a, 5, &v), 1);
  }
  struct counting : idetoolservice {
    void inspectorupdateall() override { all++; }
    int all = 0;
  } tools;
  idetoolservice* const was = setidetoolservice(&tools);
  EXPECT_EQ(t->delCustomProps(line, {470, 1053, 999}), 2);
  EXPECT_EQ(tools.all, 1);
  EXPECT_EQ(t->delCustomProps(line, {999, 470}), 0);
  EXPECT_EQ(tools.all, 1);
  setidetoolservice(was);
  EXPECT_EQ(t->getcustomlist(line), (std::vector<std::pair<int16_t, int16_t>>{{538, 5}, {469, 5}}));
  EXPECT_EQ(value(4, 469), 469);
  EXPECT_EQ(value(2, 538), 538);
}

// Not the font, nor a style's own property, nor for a field of another
// type; another type cannot be set on a style that has one.
TEST_F(StyleCustom, WhatCanBecomeACustomProperty) {
  struct ask {
    int16_t attribute;
    int32_t fieldtype;
    uchar can;
  };
  for (const ask& a : {ask{470, 0, 1}, ask{538, 0, 1}, ask{470, 3, 0}, ask{465, 0, 0}, ask{466, 0, 0},
                       ask{494, 0, 0}, ask{1138, 0, 0}, ask{0, 0, 0}})
    EXPECT_EQ(t->canAddCustomProp(line, a.attribute, a.fieldtype), a.can) << a.attribute << " " << a.fieldtype;
  EXPECT_EQ(t->canAddCustomProp(99, 470, 0), 0);
  EXPECT_EQ(t->setStyleFldType(line, 0, str255(), str255()), 1);
  EXPECT_EQ(t->setStyleFldType(line, 3, str255(), str255()), 0);
  fldval v = num(1);
  EXPECT_EQ(t->addCustomProp(line, 0, 5, &v), 0);
  EXPECT_EQ(t->addCustomProp(99, 470, 5, &v), 0);
}

// A font-kind property keeps the font's name; -(line + 512 k) names it.
TEST_F(StyleCustom, AStyleFontReferenceNamesTheFont) {
  loadfonttab(lib.get(), false, false);
  const std::string want = xFONTgetFontName(lib->getfonttab(false).numbers[2]);
  ASSERT_FALSE(want.empty());
  fldval plain = num(1), font = num(3);
  ASSERT_EQ(t->addCustomProp(line, 470, 5, &plain), 1);
  ASSERT_EQ(t->addCustomProp(line, 1053, STYfieldstyles::kFontKind, &font), 1);
  str255 name;
  EXPECT_EQ(t->getFontName(static_cast<int16_t>(-(line + 512 * 2)), name), 1);
  EXPECT_EQ(std::string(name.view()), want);
  EXPECT_EQ(t->getFontName(static_cast<int16_t>(-(line + 512 * 3)), name), 0);
  EXPECT_EQ(t->getFontName(static_cast<int16_t>(-(line + 1 + 512)), name), 0);
  EXPECT_EQ(t->getFontName(3, name), 0);
}

// The inspector's attributes of a style tied to a field type end with its
// custom properties; an untied style and the style group have their own.
TEST_F(StyleCustom, ThePropertyTableEndsWithTheCustomProperties) {
  const auto table = [](const int16_t* p) {
    std::vector<int16_t> out;
    for (; p && *p; p++) out.push_back(*p);
    return out;
  };
  fldval v = num(1);
  ASSERT_EQ(t->addCustomProp(line, 470, 5, &v), 1);
  ASSERT_EQ(t->addCustomProp(line, 538, 5, &v), 1);
  const std::vector<int16_t> own{1, 894, 466, 467, 468, 721, 464, 416, 417, 1019, 720, 494, 1138};
  std::vector<int16_t> want = own;
  want.insert(want.end(), {470, 538});
  EXPECT_EQ(table(t->getPropTable(line, 0)), want);
  ASSERT_EQ(t->removeStyleFldType(line), 1);
  EXPECT_EQ(table(t->getPropTable(line, 0)), own);
  EXPECT_EQ(table(t->getPropTable(line, 1)).front(), 1);
  EXPECT_EQ(table(t->getPropTable(line, 1)).back(), 1168);
}

}  // namespace

namespace {

// A field as notation names it: its field type (441), and for every other
// attribute a value of ten times its number, assignable but for 473.
struct fieldobject : tqitemref {
  explicit fieldobject(int32_t t, itemtype kind = kWndopenobjItem) : tqitemref(kind), type(t) {}
  bool value1(short a, short b, short, valpasstype&, fldval& result) override {
    if (b == 10) result.setlong(a == 473 ? 0 : 1);
    else if (a == 441) result.setlong(type);
    else result.setlong(a * 10);
    return true;
  }
  int32_t type;
};

// An attribute item of a field object; the chain is the caller's.
std::unique_ptr<tqitemref> attributeof(int32_t type, short anum, itemtype objectkind = tqitemref::kWndopenobjItem,
                                       itemtype kind = tqitemref::kPlainItem) {
  return std::unique_ptr<tqitemref>(new tqitemref(kind, new fieldobject(type, objectkind), anum));
}

// The inspector's table with font rows (value kind 11) for some
// attributes, installed while it lives; the others keep the table's rows.
class fontrows final : public fieldpropertyservice {
 public:
  explicit fontrows(std::vector<int16_t> fonts) : fonts(std::move(fonts)), was(setfieldpropertyservice(this)) {}
  ~fontrows() override { setfieldpropertyservice(was); }
  bool propertyrow(int16_t attribute, Properties& row) override {
    if (was == nullptr || !was->propertyrow(attribute, row)) return false;
    for (int16_t a : fonts)
      if (a == attribute) row.opcode = Properties::kOpFontByPosition;
    return true;
  }

 private:
  std::vector<int16_t> fonts;
  fieldpropertyservice* was;
};

}  // namespace

// An attribute item of a field may become a custom property when the field
// is of the style's type, the attribute can be assigned and it is not the
// font or one of the style's own; added, the style takes the field's type
// and the attribute's value now.
TEST_F(StyleCustom, AnAttributeItemOfAFieldBecomesOne) {
  struct ask {
    int32_t type;
    short anum;
    itemtype objectkind;
    uchar can;
  };
  const auto field = tqitemref::kWndopenobjItem;
  for (const ask& a : {ask{0, 470, field, 1}, ask{0, 538, tqitemref::kAppfmtobjItem, 1},
                       ask{0, 538, tqitemref::kRemoteFormopenItem, 1}, ask{3, 470, field, 0}, ask{0, 473, field, 0},
                       ask{0, 466, field, 0}, ask{0, 465, field, 0}, ask{0, 470, tqitemref::kPlainItem, 0}}) {
    auto item = attributeof(a.type, a.anum, a.objectkind);
    EXPECT_EQ(t->canAddCustomProp(line, item.get()), a.can) << a.type << " " << a.anum << " " << a.objectkind;
  }
  EXPECT_EQ(t->canAddCustomProp(line, attributeof(0, 470, field, tqitemref::kCustomattItem).get()), 0)
      << "a component's own attribute needs its description";
  std::unique_ptr<tqitemref> alone(new tqitemref(tqitemref::kPlainItem, nullptr, 470));
  EXPECT_EQ(t->canAddCustomProp(line, alone.get()), 0) << "no object";
  EXPECT_EQ(t->addCustomProp(line, alone.get()), 0);

  EXPECT_EQ(t->addCustomProp(line, attributeof(0, 470).get()), 1);
  EXPECT_EQ(value(0, 470), 4700);
  EXPECT_EQ(t->isStyleOfFldType(line, attributeof(0, 470)->validparent()), 1);

  // A style of no type takes the type of the field its first property
  // comes from.
  int32_t other = 0;
  ASSERT_EQ(t->addstyle(nm("Other"), other, 0), 1);
  EXPECT_EQ(t->canAddCustomProp(other, attributeof(7, 470).get()), 1);
  EXPECT_EQ(t->addCustomProp(other, attributeof(7, 538).get()), 1);
  int32_t type = 0;
  EXPECT_EQ(t->getStyleFldType(other, type, nullptr, nullptr), 1);
  EXPECT_EQ(type, 7);
  EXPECT_EQ(t->canAddCustomProp(other, attributeof(0, 470).get()), 0) << "now only fields of type 7";
}

// The values offered for a custom property: the background kinds by their
// constants' names, a range of constants, or the library's fonts.
TEST_F(StyleCustom, TheInspectorsListsOfValues) {
  const auto lines = [](fldval& v, std::vector<std::string>* texts, std::vector<int32_t>* values) {
    lsttype* l = v.getlist(0, 1, 0);
    ASSERT_NE(l, nullptr);
    for (int32_t i = 1; i <= l->linecnt(); i++) {
      fldval cell;
      l->getcval(i, 1, kCharacter, 0, cell);
      str255 s;
      cell.getchar(s, 0);
      if (texts) texts->emplace_back(s.view());
      if (values && l->colcnt() >= 2) {
        l->getcval(i, 2, kInteger, 0, cell);
        values->push_back(cell.getlong());
      }
    }
  };
  fldval kinds;
  ASSERT_EQ(t->getCustomPropList(line, 0, 433, &kinds), 1);
  std::vector<std::string> texts;
  std::vector<int32_t> values;
  lines(kinds, &texts, &values);
  EXPECT_EQ(values, (std::vector<int32_t>{116, 117, 118, 119, 120, 121, 127}));
  ASSERT_EQ(texts.size(), 7u);
  EXPECT_EQ(texts.front(), "kBackRoundRect");
  EXPECT_EQ(texts.back(), "kBackLabel");

  fldval floats;
  ASSERT_EQ(t->getCustomPropList(line, 0, 470, &floats), 1);
  texts.clear();
  lines(floats, &texts, nullptr);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front(), "kEFnone");

  // A button style offers what a button's own inspector line offers: the
  // old styles are taken but not offered.
  const auto choices = [](fldval& v) {
    std::vector<std::pair<std::string, int32_t>> out;
    lsttype* l = v.getlist(0, 1, 0);
    for (int32_t i = 1; l && i <= l->linecnt(); i++) {
      str255 text;
      int32_t value = 0;
      l->getline(i, &text, value);
      out.emplace_back(std::string(text.view()), value);
    }
    return out;
  };
  fldval styles, offered;
  ASSERT_EQ(t->getCustomPropList(line, 0, 538, &styles), 1);
  tqfPush::getButtonStyleConstants(offered);
  const auto given = choices(styles);
  EXPECT_EQ(given, choices(offered));
  EXPECT_FALSE(given.empty());
  constexpr int32_t kOldStyle2 = 732, kOldStyle3 = 733;
  for (const auto& [text, value] : given) EXPECT_TRUE(value != kOldStyle2 && value != kOldStyle3) << text;

  fldval none;
  EXPECT_EQ(t->getCustomPropList(line, 0, 466, &none), 0) << "no list of its own";
  EXPECT_EQ(t->getCustomPropList(line, 0, 465, &none), 0) << "the inspector's table has no font row";

  // An attribute whose row in the inspector's table is a font's offers the
  // library's fonts by their positions.
  loadfonttab(lib.get(), false, false);
  fontrows rows({690});
  fldval fonts;
  ASSERT_EQ(t->getCustomPropList(line, 0, 690, &fonts), 1);
  texts.clear();
  values.clear();
  lines(fonts, &texts, &values);
  ASSERT_FALSE(values.empty());
  EXPECT_EQ(values.front(), 1);
  EXPECT_EQ(texts.front(), xFONTgetFontName(lib->getfonttab(false).numbers[0]));
  EXPECT_EQ(t->getCustomPropList(line, 0, 466, &none), 0);
}

// A custom property added by its attribute takes the value kind of the
// attribute's row in the inspector's table: a font row keeps the font's
// name; without a table the attribute cannot be one.
TEST_F(StyleCustom, APropertysKindIsItsRowsInTheInspectorsTable) {
  loadfonttab(lib.get(), false, false);
  const std::string font3 = xFONTgetFontName(lib->getfonttab(false).numbers[2]);
  fldval pattern = num(4), font = num(3), text = num(1);
  ASSERT_EQ(t->addCustomProp(line, 417, &pattern), 1);
  {
    fontrows rows({1053});
    ASSERT_EQ(t->addCustomProp(line, 1053, &font), 1);
  }
  // 417 is the pattern row (7), 1053 was a font row (11).
  EXPECT_EQ(stored(), (std::vector<uchar>{0x01, 0xA1, 0x00, 0x07, 0x04, 0x1D, 0x00, 0x0B}));
  fldval kept;
  ASSERT_EQ(t->getCustomProp(line, 0, 1053, &kept), 1);
  str255 name;
  kept.getchar(name, 0);
  EXPECT_EQ(std::string(name.view()), font3);

  fieldpropertyservice nothing;
  fieldpropertyservice* const was = setfieldpropertyservice(&nothing);
  EXPECT_EQ(t->addCustomProp(line, 470, &text), 0) << "no table describes it";
  EXPECT_EQ(t->addCustomProp(line, attributeof(0, 470).get()), 0);
  setfieldpropertyservice(was);
  EXPECT_EQ(stored().size(), 8u);
}
