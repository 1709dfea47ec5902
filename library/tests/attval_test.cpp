// Attribute values and their stored words, and the small class storage
// helpers: array search, subtype list lines, format modes, link table modes.

#include <gtest/gtest.h>

#include "core/util/linktab.h"
#include "engine/notation/omitgroups.h"
#include "library/attval.h"
#include "library/fmthelpers.h"
#include "library/fmtref.h"
#include "platform/errors.h"

namespace {

TEST(AttVal, FontSizeAndExtraPackIntoOneWord) {
  const uint32_t word = 3 + 12u * (1u << 16) + 5u * (1u << 25);
  attval a;
  a.cfromx(attkind::kFontSizeExtra, word);
  EXPECT_EQ(a.font(), 3);
  EXPECT_EQ(a.size(), 12);
  EXPECT_EQ(a.extrafield(), 5);
  uint32_t back = 0;
  a.ctox(attkind::kFontSizeExtra, back);
  EXPECT_EQ(back, word);

  // Each part alone, from and into a word holding the others.
  struct row {
    attribtype kind;
    uint32_t value, expectword;
  };
  const row rows[] = {
      {attkind::kFont, 7, (word & 0xFFFF0000) | 7},
      {attkind::kSize, 300, (word & 0xFE00FFFF) | (300u << 16)},
      {attkind::kExtra, 0x7F, (word & 0x01FFFFFF) | (0x7Fu << 25)},
  };
  for (const row& r : rows) {
    attval part(r.kind, r.value);
    uint32_t w = word;
    part.ctox(r.kind, w);
    EXPECT_EQ(w, r.expectword) << r.kind;
    attval read;
    read.cfromx(r.kind, w);
    EXPECT_EQ(read.value(), r.value) << r.kind;
  }
  // A value of another kind leaves the word alone.
  uint32_t w = word;
  attval(attkind::kFont, 9).ctox(attkind::kSize, w);
  EXPECT_EQ(w, word);
  attval(attkind::kForeColour, 0x123456).ctox(attkind::kBackColour, w);
  EXPECT_EQ(w, word);
  attval(attkind::kBackColour, 0x123456).ctox(attkind::kBackColour, w);
  EXPECT_EQ(w, 0x123456u);
}

// Without a library a stored font word reads as the general standard font
// at the word's size, however the process has numbered its font names.
TEST(AttVal, AFontWordWithoutALibraryReadsAsTheStandardFont) {
  xFONTgetFontNumber("Zemra Attval Probe");  // some name holds a number
  const qfnt standard = xFONTstandardFont(2);
  attval a;
  a.cfromx(attkind::kFontSizeExtra, 4 + 24u * (1u << 16) + 3u * (1u << 25));
  EXPECT_EQ(a.fnt(nullptr, false), (qfnt{24, standard.font, 0, standard.flags, 0}));
  EXPECT_EQ(a.fnt(nullptr, true), (qfnt{24, standard.font, 3, standard.flags, 0}));
  EXPECT_EQ(a.fnt(nullptr, false, 9, 0), (qfnt{9, standard.font, 0, standard.flags, 0}));
}

TEST(AttVal, DefaultsOfOtherKinds) {
  const attval font(attkind::kFont, 2);
  EXPECT_EQ(font.fcol(), 0xFFFFFFFFu);
  EXPECT_EQ(font.bcol(), 0xFFFFFFu);
  EXPECT_EQ(font.textcol(), 0u);
  EXPECT_EQ(font.bordercol(), 0u);
  EXPECT_EQ(font.size(), 10);
  EXPECT_EQ(font.sty(), 0);
  EXPECT_EQ(attval(attkind::kBackColour, 0x00FF00).bcol(), 0x00FF00u);
  EXPECT_EQ(attval(attkind::kStyle, 0x1234).sty(), 0x34);
  EXPECT_EQ(attval(attkind::kPattern, 0x12345).pat(), 0x2345);
  EXPECT_EQ(attval(attkind::kBackColour, 5).font(), 0);
}

TEST(AttVal, PensOfLines) {
  struct row {
    uint32_t line;
    int32_t width;
    int16_t style;
    uchar flag;
  };
  const row rows[] = {{0, 1, 0, 0}, {6, 7, 0, 0}, {7, 1, 0, 1}, {8, 1, 20, 0},
                      {14, 1, 26, 0}, {15, 1, 15, 0}, {16, 1, 0, 0}};
  for (const row& r : rows) {
    const penspec p = attval(attkind::kLine, r.line).pen();
    EXPECT_EQ(p.width, r.width) << r.line;
    EXPECT_EQ(p.style, r.style) << r.line;
    EXPECT_EQ(p.flag, r.flag) << r.line;
  }
  EXPECT_EQ(attval(attkind::kFont, 3).pen().width, 1);
}

TEST(AttVal, DragAndDrop) {
  attval a;
  a.setdragdrop(-2, 5, 0xABCDEF);
  EXPECT_EQ(a.kind(), attkind::kDragDrop);
  int32_t drag = 0, drop = 0;
  uint32_t value = 0;
  a.getdragdrop(drag, drop, value);
  EXPECT_EQ(drag, -2);
  EXPECT_EQ(drop, 5);
  EXPECT_EQ(value, 0xABCDEFu);
}

TEST(ClassHelpers, ArraysSubtypesAndModes) {
  const int32_t sorted[] = {0, 2, 4, 8, 16};
  const int32_t unsorted[] = {0, 9, 1, 7, 3};
  EXPECT_EQ(findinarray(4, sorted, 8), 3);
  EXPECT_EQ(findinarray(4, sorted, 5), 0);
  EXPECT_EQ(findinarray(4, unsorted, 3), 4);  // found by the scan
  EXPECT_EQ(findinarray(0, sorted, 2), 0);

  struct row {
    int32_t subtype;
    int16_t number, date;
  };
  const row rows[] = {{254, 0, 1},  {0x22, 4, 3}, {0x23, 3, 9},  {3, 9, 5},   {8, 13, 1},
                      {14, 16, 4},  {9, 5, 2},    {1003, 3, 8},  {1000, 3, 5}, {27, 5, 8}};
  for (const row& r : rows) {
    EXPECT_EQ(setsubtypefromdp(r.subtype), r.number) << r.subtype;
    EXPECT_EQ(setsubtypefromdpDates(r.subtype), r.date) << r.subtype;
  }
  EXPECT_EQ(convfmtmodetotabid(0), 1);
  EXPECT_EQ(convfmtmodetotabid(3), 3);
  EXPECT_EQ(convfmtmodetotabid(7), 0);

  int16_t err = 0;
  doFmtTypeErr(-1056, &err);
  EXPECT_EQ(err, 1056);
  try {
    doFmtTypeErr(-1109, nullptr);
    ADD_FAILURE() << "no error raised";
  } catch (const zmfatal& e) {
    EXPECT_EQ(e.code(), 1109);
  }

  for (linktabmode m = 0; m <= 11; m++) {
    const bool expect = m == 0 || m == 1 || (m >= 4 && m <= 9);
    EXPECT_EQ(linktabtype(m).canalt(), expect) << m;
  }
}

// The attributes a notation path may leave out: a fixed set always, the
// class groups of a library only while the program setting allows it.
TEST(ClassHelpers, AttributesThatMayBeOmitted) {
  const uchar setting = omitfmtgroup;
  for (const uchar on : {uchar{0}, uchar{1}}) {
    omitfmtgroup = on;
    for (short a : {60, 64, 68, 69, 71, 72, 79, 87, 108, 146, 149, 156, 319, 491}) EXPECT_TRUE(getanumcanomit(a)) << a;
    for (short a : {109, 110, 111, 112, 115, 116, 118, 119, 120, 125, 126, 153, 954, 955})
      EXPECT_EQ(getanumcanomit(a), on != 0) << a;
    for (short a : {0, 1, 59, 61, 107, 113, 117, 154, 320, 956}) EXPECT_FALSE(getanumcanomit(a)) << a;
  }
  omitfmtgroup = setting;
}

// A link table: mappings found again, a cleared range reads 0 and can be
// mapped again, numbers far apart and many of one block all kept.
TEST(ClassHelpers, LinkTableMappings) {
  linktabtype t(1, 121);
  EXPECT_EQ(t.get(5), 0);
  for (int32_t k : {5, 261, 517, 773, 1029, 70000}) t.set(k, k + 1);  // five share a home slot
  for (int32_t k : {5, 261, 517, 773, 1029, 70000}) EXPECT_EQ(t.get(k), k + 1) << k;
  t.set(261, 9);
  EXPECT_EQ(t.get(261), 9);
  t.clearrange(200, 800);
  for (int32_t k : {261, 517, 773}) EXPECT_EQ(t.get(k), 0) << k;
  EXPECT_EQ(t.get(5), 6);
  EXPECT_EQ(t.get(1029), 1030);
  t.set(517, 3);
  EXPECT_EQ(t.get(517), 3);
  EXPECT_EQ(t.getfn(), 121);
}

}  // namespace
