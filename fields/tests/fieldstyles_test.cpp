// A library's field style table in #STYLES: the block a new table writes,
// a table read back when the library opens, a short or foreign class, and
// the older form in the library's miscellaneous values.

#include "fields/fieldstyles.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/data/lsttype.h"
#include "library/stylesvc.h"
#include "library/systable.h"
#include "library/tests/libfixture.h"

namespace {

using libtest::nm;

uint32_t big(const std::vector<uchar>& b, size_t at) {
  return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}
template <class T>
T native(const std::vector<uchar>& b, size_t at) {
  T v;
  std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}

std::vector<ffttype> coltypes(lsttype* list) {
  std::vector<ffttype> out;
  for (short c = 1; list && c <= list->colcnt(); c++) {
    finfotype t;
    list->getctyp(c, t);
    out.push_back(t.type);
  }
  return out;
}

std::string text(lsttype* list, int32_t line, short col) {
  fldval* v = nullptr;
  list->getcvalp(line, col, v, 0);
  str255 s;
  if (v) v->getchar(s, 0);
  return std::string(s.view());
}

class FieldStyles : public libtest::libfx {
 protected:
  std::vector<uchar> block(tqappfile* lib) {
    std::vector<uchar> b;
    EXPECT_EQ(getsystable(lib, nm("#STYLES"), b), 0);
    return b;
  }
};

// Opening writes nothing; the first load of a library without a table
// writes the new table: counters 1 and 100, an empty ten-column style list
// and an empty two-column platform list, with the lengths that lead to them.
TEST_F(FieldStyles, ANewTableIsWrittenWithItsCountersAndEmptyLists) {
  auto lib = make("new.lbs");
  int32_t number = 0;
  EXPECT_EQ(findsystable(lib.get(), nm("#STYLES"), number), 1);
  ASSERT_EQ(gSTYloadStyleTable(lib.get()), 1);
  const std::vector<uchar> b = block(lib.get());
  ASSERT_GE(b.size(), 24u + 16u);
  EXPECT_EQ(b[0], 4);
  EXPECT_EQ(native<uint16_t>(b, 6), 24);
  const uint32_t payload = native<uint32_t>(b, 8);
  EXPECT_EQ(native<uint32_t>(b, 12), 1u);  // record data
  EXPECT_EQ(native<uint32_t>(b, 16), 0u);  // pointer table
  EXPECT_EQ(native<uint32_t>(b, 20), 1u);  // method area
  EXPECT_EQ(b.size(), 24u + payload + 2);
  EXPECT_EQ(big(b, 24), 1u);
  EXPECT_EQ(big(b, 28), 100u);
  const uint32_t l1 = big(b, 32);
  ASSERT_LE(36 + l1 + 4, b.size());
  const uint32_t l2 = big(b, 36 + l1);
  EXPECT_EQ(payload, 16 + l1 + l2);
  short err = 0;
  lsttype styles(nullptr, b.data() + 36, static_cast<int32_t>(l1), err, 0, nullptr);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(coltypes(&styles), (std::vector<ffttype>{kInteger, kCharacter, kCharacter, kInteger, kList, kInteger,
                                                      kCharacter, kCharacter, kBinary, kInteger}));
  EXPECT_EQ(styles.linecnt(), 0);
  lsttype platforms(nullptr, b.data() + 40 + l1, static_cast<int32_t>(l2), err, 0, nullptr);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(coltypes(&platforms), (std::vector<ffttype>{kInteger, kCharacter}));
  EXPECT_EQ(platforms.linecnt(), 0);
}

// Styles and platforms written are what the library has when it opens
// again; a style number already taken is skipped.
TEST_F(FieldStyles, ATableWrittenIsReadWhenTheLibraryOpens) {
  {
    auto lib = make("kept.lbs");
    STYfieldstyles* t = gSTYgetStyleTable(lib.get());
    ASSERT_EQ(gSTYloadStyleTable(lib.get()), 1);
    int32_t line = 0;
    ASSERT_EQ(t->addstyle(nm("Heading"), line, 0), 1);
    EXPECT_EQ(line, 1);
    // A style that already holds number 2: the next one skips it.
    fldval v;
    v.setlong(2);
    t->styles()->putcval(line, STYfieldstyles::kColNumber, v);
    ASSERT_EQ(t->addstyle(nm("Body"), line, 0), 1);
    EXPECT_EQ(line, 2);
    int32_t pline = 0;
    ASSERT_EQ(t->platforms()->insline(1, nullptr, 0, pline), 0);
    v.setchar(nm("Tablet"), 0);
    t->platforms()->putcval(1, 2, v);
    ASSERT_EQ(gSTYsaveStyleTable(lib.get()), 0);
  }
  tqappfileStd again;
  ASSERT_EQ(openlib(again, "kept.lbs"), 0);
  lsttype* styles = styletables().styles(&again);
  ASSERT_NE(styles, nullptr);
  ASSERT_EQ(styles->linecnt(), 2);
  EXPECT_EQ(text(styles, 1, 2), "Heading");
  EXPECT_EQ(text(styles, 2, 2), "Body");
  STYfieldstyles* t = gSTYgetStyleTable(&again);
  EXPECT_EQ(t->findstyleln(3), 2);
  EXPECT_EQ(t->nextstyle(), 4);
  EXPECT_EQ(t->nextplatform(), 100);
  EXPECT_EQ(text(styletables().platforms(&again), 1, 2), "Tablet");
  again.close();
}

// A payload shorter than 16 bytes, or lengths beyond it, count as no
// table: a new one is made and written over it. A class of another type
// under the name is refused with 1212 and left alone.
TEST_F(FieldStyles, AShortOrForeignClassIsNoTable) {
  auto lib = make("short.lbs");
  std::vector<uchar> shortblock(24 + 8 + 2, 0);
  shortblock[0] = 4;
  shortblock[6] = 24;
  shortblock[8] = 8;
  std::vector<uchar> longlists(24 + 16 + 2, 0);
  longlists[0] = 4;
  longlists[6] = 24;
  longlists[8] = 16;
  longlists[24 + 11] = 200;  // L1 beyond the payload
  for (const auto* bad : {&shortblock, &longlists}) {
    ASSERT_EQ(putsystable(lib.get(), nm("#STYLES"), bad->data(), static_cast<int32_t>(bad->size())), 0);
    EXPECT_EQ(gSTYloadStyleTable(lib.get()), 1);
    const std::vector<uchar> b = block(lib.get());
    ASSERT_GE(b.size(), 24u + 16u);
    EXPECT_GE(native<uint32_t>(b, 8), 16u);
    EXPECT_EQ(big(b, 28), 100u);
  }
  auto other = make("other.lbs");
  int32_t cls = 0;
  ASSERT_EQ(classdir(other.get()).insert(nm("#STYLES"), kFmtWindow, cls), 0);
  EXPECT_EQ(gSTYsaveStyleTable(other.get()), kErrNotSystemTable);
  EXPECT_EQ(gSTYloadStyleTable(other.get()), 0);
  fmtty type = 0;
  classdir(other.get()).getty(cls, type);
  EXPECT_EQ(type, kFmtWindow);
}

// A library older than #STYLES keeps the table in miscellaneous values 24
// to 27 (this store's values hold the counters; its list values hold no
// list, so the lists start empty): the table is written to #STYLES once
// with those counters, and values 24 and 26 are emptied.
TEST_F(FieldStyles, TheOlderFormIsMovedIntoTheTable) {
  auto lib = make("old.lbs");
  fldval v;
  for (const auto& [item, value] : {std::pair<short, int32_t>{24, 5}, {25, 9}, {26, 6}, {27, 104}}) {
    v.setlong(value);
    ASSERT_EQ(lib->setmisc(item, v, 1), 0) << item;
  }
  ASSERT_EQ(gSTYloadStyleTable(lib.get()), 1);
  const std::vector<uchar> b = block(lib.get());
  ASSERT_GE(b.size(), 24u + 16u);
  EXPECT_EQ(big(b, 24), 9u);
  EXPECT_EQ(big(b, 28), 104u);
  EXPECT_EQ(coltypes(styletables().styles(lib.get())).size(), 10u);
  EXPECT_EQ(coltypes(styletables().platforms(lib.get())), (std::vector<ffttype>{kInteger, kCharacter}));
  for (short item : {24, 26}) {
    fldval now;
    lib->getmisc(item, now);
    EXPECT_EQ(now.getlong(), 0) << item;
  }
  fldval kept;
  lib->getmisc(25, kept);
  EXPECT_EQ(kept.getlong(), 9);
}

// A #STYLES class whose stored form is replaced is read again into the
// library's table.
TEST_F(FieldStyles, AReplacedTableIsReadAgain) {
  auto from = make("from.lbs");
  ASSERT_EQ(gSTYloadStyleTable(from.get()), 1);
  int32_t line = 0;
  ASSERT_EQ(gSTYgetStyleTable(from.get())->addstyle(nm("Copied"), line, 1), 1);
  int32_t source = 0;
  ASSERT_EQ(findsystable(from.get(), nm("#STYLES"), source), 0);
  ownedhandle form;
  ASSERT_EQ((fmtref{from.get(), source}).getbinary(form.h), 0);
  auto to = make("to.lbs");
  ASSERT_EQ(gSTYloadStyleTable(to.get()), 1);
  ASSERT_EQ(styletables().styles(to.get())->linecnt(), 0);
  int32_t target = 0;
  ASSERT_EQ(findsystable(to.get(), nm("#STYLES"), target), 0);
  ASSERT_EQ((fmtref{to.get(), target}).setbinary(form.h), 0);
  lsttype* styles = styletables().styles(to.get());
  ASSERT_EQ(styles->linecnt(), 1);
  EXPECT_EQ(text(styles, 1, 2), "Copied");
  EXPECT_EQ(gSTYgetStyleTable(to.get())->nextstyle(), 2);
}

}  // namespace
