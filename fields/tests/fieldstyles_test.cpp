// A library's field style table in #STYLES: the block a new table writes,
// a table read back when the library opens, a short or foreign class, and
// the older form in the library's miscellaneous values; a styled field saved
// with its own values.

#include "engine/notation/attcodes.h"
#include "engine/notation/stylesvc.h"
#include "fields/fieldstyles.h"
#include "fields/fldscale.h"
#include "platform/gdihelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "library/convrecords.h"
#include "library/systable.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "fields/bobjmake.h"
#include "fields/tqbobj.h"
#include "fields/tqfmodstyles.h"
#include "fields/tqfld.h"
#include "fields/tqfedit.h"
#include "fields/tqfpush.h"
#include "fields/tqwfld.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tqwnd.h"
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

// An open window (kind 700) with its top field set up, and the creation
// record of an entry field in it.
struct openwindow {
  openwindow() {
    top.setWind(&wnd);
    FLDcreateStruct c;
    c.port = &os;
    c.style = kWSvisible | kWSclipChildren;
    c.rect = qrect{0, 0, 99, 199};
    ok = top.setup(&c);
  }
  FLDcreateStruct entry(int32_t number, const qrect& rect) {
    FLDcreateStruct e;
    e.parent = &top;
    e.insertafter = top.lastchild();
    e.fieldnumber = number;
    e.rect = rect;
    e.style = kWSvisible;
    return e;
  }
  static constexpr qrect kBounds{100, 50, 199, 249};
  OSwindow os{kBounds, 0};
  tqwfld top{700};
  tqwnd wnd{&top, kBounds, 0, 1};
  bool ok = false;
};

class FieldStyles : public libtest::libfx {
 protected:
  std::vector<uchar> block(tqappfile* lib) {
    std::vector<uchar> b;
    EXPECT_EQ(getsystable(lib, nm("#STYLES"), b), 0);
    return b;
  }
  // The loaded table of lib with one new style of the name, on line.
  STYfieldstyles* onestyle(tqappfile* lib, const char* name, int32_t& line) {
    EXPECT_EQ(gSTYloadStyleTable(lib), 1);
    STYfieldstyles* t = gSTYgetStyleTable(lib);
    EXPECT_NE(t, nullptr);
    if (t) {
      EXPECT_EQ(t->addstyle(nm(name), line, 1), 1);
    }
    return t;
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
// library's table, and the values kept of the old table's styles go.
TEST_F(FieldStyles, AReplacedTableIsReadAgain) {
  auto from = make("from.lbs");
  ASSERT_EQ(gSTYloadStyleTable(from.get()), 1);
  int32_t line = 0;
  ASSERT_EQ(gSTYgetStyleTable(from.get())->addstyle(nm("Copied"), line, 1), 1);
  fldval mask;
  mask.setlong(STYfieldstyles::kPropSize);
  gSTYgetStyleTable(from.get())->styles()->putcval(line, STYfieldstyles::kColMask, mask);
  ASSERT_EQ(gSTYgetStyleTable(from.get())->setstyleattr(line, 4, STYfieldstyles::kPlatSize, 30), 1);
  int32_t source = 0;
  ASSERT_EQ(findsystable(from.get(), nm("#STYLES"), source), 0);
  ownedhandle form;
  ASSERT_EQ((fmtref{from.get(), source}).getbinary(form.h), 0);
  auto to = make("to.lbs");
  ASSERT_EQ(gSTYloadStyleTable(to.get()), 1);
  // A style of the table being replaced, its values in the cache.
  STYfieldstyles* mine = gSTYgetStyleTable(to.get());
  ASSERT_EQ(mine->addstyle(nm("Mine"), line, 0), 1);
  mine->styles()->putcval(line, STYfieldstyles::kColMask, mask);
  ASSERT_EQ(mine->setstyleattr(line, 4, STYfieldstyles::kPlatSize, 9), 1);
  ASSERT_EQ(mine->getStyleProps(nullptr, 1)->font.size, 9);
  int32_t target = 0;
  ASSERT_EQ(findsystable(to.get(), nm("#STYLES"), target), 0);
  ASSERT_EQ((fmtref{to.get(), target}).setbinary(form.h), 0);
  lsttype* styles = styletables().styles(to.get());
  ASSERT_EQ(styles->linecnt(), 1);
  EXPECT_EQ(text(styles, 1, 2), "Copied");
  EXPECT_EQ(gSTYgetStyleTable(to.get())->nextstyle(), 2);
  // The style now on line 1 gives its own values, not those kept of the
  // style the line held before.
  EXPECT_EQ(mine->getStyleProps(nullptr, 1)->font.size, 30);
}

}  // namespace

namespace {

// The block of the table of AStyleIsStoredInTheseBytes: the system table
// header (kind 4, header length 24, payload length, record data 1, method
// area 1), then next style 2, next platform 101, and both lists.
constexpr const char* kGolden =
    "0400000000001800d402000001000000000000000100000000000002000000650000023182010020000000eb00000231"
    "00000003000000013b9aca0000000000000002318100001a000000c3000000c3000000cb0000000000c3000000008201"
    "002000000020000000a9000000030000000a3b9aca0000000000000000a9000000000100e002000d64001a0000210002"
    "21e002000d640015000021000221e002000d640015000021000221e002000d64001a000021000221e002000d64001d00"
    "0021000221e002000d64001a000021000221e002000d640015ffff21000221e002000d640015ffff21000221e002000d"
    "64ff1cffff21000221e002000d64001a000021000221e00000000000010000000000000100e00300013fc78101530002"
    "8efe0130820100200000011f0000013000000003000000013b9aca0000000000000001308100001a000000f7000000f7"
    "000000ff0000000000f7000000008201002000000020000000dd000000030000000e3b9aca0000000000000000dd0000"
    "00000100e002000d64001a000021000221e002000d640015000021000221e002000d64001a000021000221e002000d64"
    "001a000021000221e002000d64001a000021000221e002000d640015000021000221e002000d64001a000021000221e0"
    "02000d64001a000021000221e002000d64001a000021000221e002000d64001a000021000221e002000d64001a000021"
    "000221e002000d64001a000021000221e002000d64001a000021000221e002000d64001d000021000221e00000000000"
    "010000000000000100e002000a670400016709e0e00000009382010020000000830000009300000003000000013b9aca"
    "0000000000000000938100001a0000005b0000005b0000006300000000005b0000000082010020000000200000004100"
    "000003000000023b9aca000000000000000041000000000100e002000d64001a000021000221e002000d640015000021"
    "000221e00000000000010000000000000100e00200096764810150e00000";

// A style's platform line values, through the table's own lookups.
int32_t platvalue(STYfieldstyles* t, int32_t line, int16_t platform, short col) {
  fldval* lv = nullptr;
  t->styles()->getcvalp(line, STYfieldstyles::kColPlatforms, lv, 0);
  lsttype* lines = lv && lv->gettype() == kList && lv->getkind() > fvNull ? lv->getlist(0, 1, 0) : nullptr;
  const int16_t at = t->findplatformln(lines, platform);
  if (!at) return -1;
  fldval v;
  lines->getcval(at, col, kInteger, 0, v);
  return v.getlong();
}

std::string platname(STYfieldstyles* t, int32_t line, int16_t platform) {
  fldval* lv = nullptr;
  t->styles()->getcvalp(line, STYfieldstyles::kColPlatforms, lv, 0);
  lsttype* lines = lv && lv->gettype() == kList && lv->getkind() > fvNull ? lv->getlist(0, 1, 0) : nullptr;
  const int16_t at = t->findplatformln(lines, platform);
  return at ? text(lines, at, STYfieldstyles::kPlatName) : "?";
}

// The whole life of a table through the library: styles added, given
// values on two platforms, renamed, one deleted, a platform added and
// renamed; what the library reads when it opens again is what was left.
TEST_F(FieldStyles, StylesChangedAndSavedAreWhatTheLibraryReopensWith) {
  {
    auto lib = make("life.lbs");
    ASSERT_EQ(gSTYloadStyleTable(lib.get()), 1);
    STYfieldstyles* t = gSTYgetStyleTable(lib.get());
    int32_t heading = 0, body = 0, note = 0, tablet = 0;
    ASSERT_EQ(t->addstyle(nm("Heading"), heading, 1), 1);
    ASSERT_EQ(t->addstyle(nm("Body"), body, 1), 1);
    ASSERT_EQ(t->addstyle(nm("Note"), note, 1), 1);
    ASSERT_EQ(t->addplatform(nm("Tablet"), tablet), 1);
    EXPECT_EQ(tablet, 1);
    EXPECT_EQ(t->setstyleattr(body, 4, STYfieldstyles::kPlatSize, 12), 1);
    EXPECT_EQ(t->setstyleattr(body, 100, STYfieldstyles::kPlatSize, 18), 1);
    EXPECT_EQ(t->setstyleattr(note, 4, STYfieldstyles::kPlatFont, nm("Courier")), 1);
    // The platform's new name reaches the style lines made for it.
    str80 renamed("Slate", kCsetNative);
    EXPECT_EQ(t->name(tablet, 0, 0, renamed), 1);
    str80 newname("  Text  ", kCsetNative);
    EXPECT_EQ(t->name(body, 0, 1, newname), 1);
    EXPECT_EQ(t->delstyle(nm("Heading")), 1);
    EXPECT_EQ(t->delstyle(nm("Heading")), 0);
  }
  tqappfileStd again;
  ASSERT_EQ(openlib(again, "life.lbs"), 0);
  STYfieldstyles* t = gSTYgetStyleTable(&again);
  ASSERT_NE(t->styles(), nullptr);
  ASSERT_EQ(t->styles()->linecnt(), 2);
  EXPECT_EQ(t->getStyleID(nm("Text")), 2);
  EXPECT_EQ(t->getStyleID(nm("Note")), 3);
  EXPECT_EQ(t->getStyleID(nm("Heading")), 0);
  EXPECT_EQ(t->nextstyle(), 4);  // a deleted style's number is not given again
  EXPECT_EQ(t->nextplatform(), 101);
  EXPECT_EQ(platvalue(t, 1, 4, STYfieldstyles::kPlatSize), 12);
  EXPECT_EQ(platvalue(t, 1, 100, STYfieldstyles::kPlatSize), 18);
  EXPECT_EQ(platname(t, 1, 100), "Slate");
  EXPECT_EQ(text(t->platforms(), 1, 2), "Slate");
  str255 font;
  fldval* lv = nullptr;
  t->styles()->getcvalp(2, STYfieldstyles::kColPlatforms, lv, 0);
  ASSERT_NE(lv, nullptr);
  EXPECT_EQ(text(lv->getlist(0, 1, 0), 1, STYfieldstyles::kPlatFont), "Courier");
  again.close();
}

// The stored form of a table of one style with a value on one platform, and
// one added platform, byte for byte.
TEST_F(FieldStyles, AStyleIsStoredInTheseBytes) {
  auto lib = make("golden.lbs");
  ASSERT_EQ(gSTYloadStyleTable(lib.get()), 1);
  STYfieldstyles* t = gSTYgetStyleTable(lib.get());
  int32_t line = 0;
  ASSERT_EQ(t->addstyle(nm("S"), line, 0), 1);
  ASSERT_EQ(t->setstyleattr(line, 4, STYfieldstyles::kPlatSize, 9), 1);
  int32_t p = 0;
  ASSERT_EQ(t->addplatform(nm("P"), p), 1);
  const std::vector<uchar> b = block(lib.get());
  std::string hex;
  for (uchar c : b) {
    static const char* digits = "0123456789abcdef";
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  EXPECT_EQ(hex, kGolden);
}

// Renaming refuses a name of blanks only and keeps the old one; a platform
// name is taken as it is; get gives the names.
TEST_F(FieldStyles, ARenameToBlanksIsRefused) {
  auto lib = make("rename.lbs");
  ASSERT_EQ(gSTYloadStyleTable(lib.get()), 1);
  STYfieldstyles* t = gSTYgetStyleTable(lib.get());
  int32_t line = 0, p = 0;
  ASSERT_EQ(t->addstyle(nm("Kept"), line, 1), 1);
  ASSERT_EQ(t->addplatform(nm("Phone"), p), 1);
  std::vector<uchar> before = block(lib.get());
  for (const char* bad : {"", "   "}) {
    str80 name(bad, kCsetNative);
    EXPECT_EQ(t->name(line, 0, 1, name), 0) << '"' << bad << '"';
  }
  str80 empty;
  EXPECT_EQ(t->name(p, 0, 0, empty), 0);
  EXPECT_EQ(block(lib.get()), before);
  str80 got;
  EXPECT_EQ(t->name(line, 1, 1, got), 1);
  EXPECT_EQ(std::string(got.view()), "Kept");
  EXPECT_EQ(t->name(p, 1, 0, got), 1);
  EXPECT_EQ(std::string(got.view()), "Phone");
  str80 spaced(" Wide ", kCsetNative);
  EXPECT_EQ(t->name(p, 0, 0, spaced), 1);
  EXPECT_EQ(text(t->platforms(), p, 2), " Wide ");
  EXPECT_EQ(t->name(9, 1, 1, got), 0);
  EXPECT_TRUE(got.empty());
}

// Setting a value that is already there writes nothing; another value
// writes the table.
TEST_F(FieldStyles, OnlyARealChangeIsWritten) {
  auto lib = make("change.lbs");
  ASSERT_EQ(gSTYloadStyleTable(lib.get()), 1);
  STYfieldstyles* t = gSTYgetStyleTable(lib.get());
  int32_t line = 0;
  ASSERT_EQ(t->addstyle(nm("S"), line, 1), 1);
  ASSERT_EQ(t->setstyleattr(line, 1, STYfieldstyles::kPlatTextColour, 7), 1);
  ASSERT_EQ(t->setstyleattr(line, 1, STYfieldstyles::kPlatFont, nm("Sans")), 1);
  const std::vector<uchar> before = block(lib.get());
  EXPECT_EQ(t->setstyleattr(line, 1, STYfieldstyles::kPlatTextColour, 7), 1);
  EXPECT_EQ(t->setstyleattr(line, 1, STYfieldstyles::kPlatFont, nm("Sans")), 1);
  EXPECT_EQ(block(lib.get()), before);
  EXPECT_EQ(t->setstyleattr(line, 1, STYfieldstyles::kPlatTextColour, 8), 1);
  EXPECT_NE(block(lib.get()), before);
  // A style line that is not there, or a platform id below 1, has no line.
  EXPECT_EQ(t->setstyleattr(2, 1, STYfieldstyles::kPlatTextColour, 8), 0);
  EXPECT_EQ(t->setstyleattr(line, 0, STYfieldstyles::kPlatTextColour, 8), 0);
}

// Platform ids: the first added one is 100 even when the counter is below;
// a taken id is skipped; deleting a platform leaves the styles' lines for it.
TEST_F(FieldStyles, AddedPlatformsTakeFreeIdsFromAHundred) {
  auto lib = make("platforms.lbs");
  fldval v;
  v.setlong(5);
  ASSERT_EQ(lib->setmisc(27, v, 1), 0);  // an older table's counter below 100
  ASSERT_EQ(gSTYloadStyleTable(lib.get()), 1);
  STYfieldstyles* t = gSTYgetStyleTable(lib.get());
  ASSERT_EQ(t->nextplatform(), 5);
  int32_t a = 0, b = 0, c = 0;
  ASSERT_EQ(t->addplatform(nm("A"), a), 1);
  EXPECT_EQ(t->findplatfrmlstln(100), a);
  // Another id of 101 in the list: the next one skips it.
  ASSERT_EQ(t->addplatform(nm("B"), b), 1);
  EXPECT_EQ(t->findplatfrmlstln(101), b);
  v.setlong(102);
  t->platforms()->putcval(b, 1, v);
  ASSERT_EQ(t->addplatform(nm("C"), c), 1);
  EXPECT_EQ(t->findplatfrmlstln(103), c);
  int32_t style = 0;
  ASSERT_EQ(t->addstyle(nm("S"), style, 0), 1);
  ASSERT_EQ(t->setstyleattr(style, 102, STYfieldstyles::kPlatSize, 10), 1);
  EXPECT_EQ(platname(t, style, 102), "B");
  EXPECT_EQ(t->delplatform(nm("B")), 1);
  EXPECT_EQ(t->delplatform(102), 0);
  EXPECT_EQ(t->findplatfrmlstln(nm("B")), 0);
  EXPECT_EQ(platvalue(t, style, 102, STYfieldstyles::kPlatSize), 10);
}

// A style names its font: the inspector's description of a font attribute
// (a font-table position) becomes the table's own, of a character value
// under the same tab that the style lists the fonts for, keeping of the
// display flags only the class-level one. The table keeps the one
// description, refilled by each call.
TEST_F(FieldStyles, AStylesFontIsDescribedAsText) {
  auto lib = make("fontprop.lbs");
  ASSERT_EQ(gSTYloadStyleTable(lib.get()), 1);
  STYfieldstyles* t = gSTYgetStyleTable(lib.get());
  struct row {
    Properties given;
    uchar flags;
    uint16_t display;
  } rows[] = {
      {{3, Properties::kOpFontByPosition, Properties::kFlagPickedByPosition,
        Properties::kClassLevel | Properties::kHiddenMode1 | Properties::kUndocumented},
       Properties::kFlagItemLists, Properties::kClassLevel},
      {{7, Properties::kOpFontByPosition, 0x05, Properties::kHiddenMode2}, 0x05, 0},
  };
  Properties* first = nullptr;
  for (const row& r : rows) {
    Properties* p = t->getFontPropInfo(&r.given);
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p, &r.given) << "the table's own description";
    if (first == nullptr) first = p;
    EXPECT_EQ(p, first);
    EXPECT_EQ(p->tab, r.given.tab);
    EXPECT_EQ(p->opcode, Properties::kOpCharacter);
    EXPECT_EQ(p->flags, r.flags);
    EXPECT_EQ(p->display, r.display);
  }
}

// Platform letters, as the web client names them.
TEST(FieldStylePlatforms, LettersGiveTheirIds) {
  const std::pair<uchar, int16_t> cases[] = {{'W', 1}, {'N', 1}, {'M', 2}, {'U', 3}, {'X', 4}, {'w', 0}, {'Z', 0}};
  for (const auto& [letter, id] : cases) EXPECT_EQ(gGetPlatformId(letter), id) << letter;
}

// The cache: on platform 4 a style with only a platform 2 line takes that
// line's values; one with neither has none (no text format, not in
// the style list). A style's entry follows its line when an earlier style
// goes, and a new value reaches the entry.
TEST_F(FieldStyles, TheCacheGivesTheCurrentPlatformsValues) {
  auto lib = make("cache.lbs");
  ASSERT_EQ(gSTYloadStyleTable(lib.get()), 1);
  STYfieldstyles* t = gSTYgetStyleTable(lib.get());
  int32_t first = 0, second = 0, bare = 0;
  ASSERT_EQ(t->addstyle(nm("First"), first, 0), 1);
  ASSERT_EQ(t->addstyle(nm("Second"), second, 0), 1);
  ASSERT_EQ(t->addstyle(nm("Bare"), bare, 0), 1);
  fldval mask;
  mask.setlong(STYfieldstyles::kPropSize | STYfieldstyles::kPropTextColour | STYfieldstyles::kPropJust);
  for (int32_t l : {first, second, bare}) t->styles()->putcval(l, STYfieldstyles::kColMask, mask);
  ASSERT_EQ(t->setstyleattr(first, 4, STYfieldstyles::kPlatSize, 11), 1);
  ASSERT_EQ(t->setstyleattr(second, 2, STYfieldstyles::kPlatSize, 22), 1);
  ASSERT_EQ(t->setstyleattr(second, 2, STYfieldstyles::kPlatTextColour, 0x123456), 1);
  ASSERT_EQ(t->setstyleattr(second, 2, STYfieldstyles::kPlatJust, 2), 1);
  ASSERT_EQ(t->setstyleattr(bare, 1, STYfieldstyles::kPlatSize, 33), 1);

  STYstyleProps* e = t->getStyleProps(nullptr, 2);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->platform, 2);
  EXPECT_EQ(e->font.size, 22);
  EXPECT_EQ(e->number, 2);
  GDItextSpecStruct spec;
  spec.justification = 1;
  EXPECT_EQ(t->getStyle(2, 0, &spec, 0), 1);
  EXPECT_EQ(spec.font.size, 22);
  EXPECT_EQ(+spec.colour, 0x123456u);
  EXPECT_EQ(spec.justification, 1);  // not asked for
  EXPECT_EQ(t->getStyle(0, second, &spec, 1), 1);
  EXPECT_EQ(spec.justification, 2);
  // A library designed at a resolution scales the size it gives.
  lib->setdesigndpi(48);
  EXPECT_EQ(t->getStyle(2, 0, &spec, 0), 1);
  EXPECT_EQ(spec.font.size, GDIscale(22, FLDresolutionWord(lib.get())));
  EXPECT_NE(spec.font.size, 22);
  lib->setdesigndpi(0);
  GDItextSpecStruct none;
  EXPECT_EQ(t->getStyle(3, 0, &none, 1), 0);
  EXPECT_EQ(none.font.size, 0);
  EXPECT_EQ(t->getStyle(99, 0, &none, 1), 0);
  EXPECT_EQ(t->getStyleProps(nullptr, 99), nullptr);

  qlist list;
  ASSERT_EQ(list.clear(listVariable), 0);
  t->buildStyleList(list, 0, str255(), str255());
  ASSERT_EQ(list.linecnt(), 3);
  str255 l2, l3;
  list.getline(2, &l2);
  list.getline(3, &l3);
  EXPECT_EQ(std::string(l2.view()), "First");
  EXPECT_EQ(std::string(l3.view()), "Second");
  list = qnil;  // the handle does not own its list

  // Entries are by line: the first style goes, the second's entry moves up
  // with it.
  EXPECT_EQ(t->getStyleProps(nullptr, 1)->font.size, 11);
  ASSERT_EQ(t->delstyle(1), 1);
  int32_t index = 1;
  STYstyleProps* moved = t->getPropsPtrFromCache(index, 0);
  EXPECT_EQ(moved->number, 2);
  EXPECT_EQ(moved->font.size, 22);
  // A changed value is read again.
  ASSERT_EQ(t->setstyleattr(1, 2, STYfieldstyles::kPlatSize, 23), 1);
  EXPECT_EQ(t->getStyleProps(nullptr, 2)->font.size, 23);
  // The cache grows in steps of 16.
  int32_t far = 20;
  t->getPropsPtrFromCache(far, 0);
  EXPECT_EQ(t->cachelength(), 32);
  // Another current platform: the platform-1 values.
  t->setplatform(1);
  EXPECT_EQ(t->getStyleProps(nullptr, 3)->font.size, 33);
  EXPECT_EQ(t->getStyleProps(nullptr, 2)->platform, 0);
}

// The web client's table: an unknown letter leaves the result alone; with X
// each style's column 5 is a row of its platform 4 values (no fallback to
// platform 2), the platform name left out.
TEST_F(FieldStyles, TheWebClientsTableHoldsOnePlatformsRow) {
  auto lib = make("web.lbs");
  ASSERT_EQ(gSTYloadStyleTable(lib.get()), 1);
  STYfieldstyles* t = gSTYgetStyleTable(lib.get());
  int32_t on4 = 0, on2 = 0;
  ASSERT_EQ(t->addstyle(nm("On4"), on4, 0), 1);
  ASSERT_EQ(t->addstyle(nm("On2"), on2, 0), 1);
  ASSERT_EQ(t->setstyleattr(on4, 4, STYfieldstyles::kPlatSize, 14), 1);
  ASSERT_EQ(t->setstyleattr(on4, 4, STYfieldstyles::kPlatTextColour, 99), 1);
  ASSERT_EQ(t->setstyleattr(on2, 2, STYfieldstyles::kPlatSize, 15), 1);
  fldval result;
  result.setlong(7);
  gGetStyleTable(lib.get(), 'Q', &result);
  EXPECT_EQ(result.getlong(), 7);
  gGetStyleTable(lib.get(), 'X', &result);
  ASSERT_EQ(result.gettype(), kList);
  lsttype* copy = result.getlist(0, 1, 0);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->linecnt(), 2);
  auto rowof = [&](int32_t line) -> lsttype* {
    fldval* v = nullptr;
    copy->getcvalp(line, STYfieldstyles::kColPlatforms, v, 0);
    return v ? v->getlist(0, 1, 1) : nullptr;
  };
  lsttype* row = rowof(1);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->colcnt(), 13);
  fldval v;
  row->getcval(1, 1, kInteger, 0, v);
  EXPECT_EQ(v.getlong(), 4);
  row->getcval(1, 3, kInteger, 0, v);
  EXPECT_EQ(v.getlong(), 14);
  row->getcval(1, 6, kInteger, 0, v);  // the text colour, column 7 of the line
  EXPECT_EQ(v.getlong(), 99);
  lsttype* empty = rowof(2);
  ASSERT_NE(empty, nullptr);
  empty->getcval(1, 3, kInteger, 0, v);
  EXPECT_EQ(v.getlong(), 0);
  // The table itself keeps its platform lines.
  EXPECT_EQ(platvalue(t, on2, 2, STYfieldstyles::kPlatSize), 15);
}

// Styles between libraries: a number maps by name; a whole style is copied
// with its platform lines, an added platform matched by name (made in the
// target); one platform's values copy only onto a line that exists.
TEST_F(FieldStyles, StylesCopyAndMapBetweenLibraries) {
  auto from = make("from.lbs");
  auto to = make("to.lbs");
  ASSERT_EQ(gSTYloadStyleTable(from.get()), 1);
  ASSERT_EQ(gSTYloadStyleTable(to.get()), 1);
  STYfieldstyles* a = gSTYgetStyleTable(from.get());
  STYfieldstyles* b = gSTYgetStyleTable(to.get());
  int32_t line = 0, p = 0;
  ASSERT_EQ(a->addstyle(nm("Shared"), line, 0), 1);  // 1 in from
  ASSERT_EQ(a->addstyle(nm("Only"), line, 0), 1);    // 2 in from
  ASSERT_EQ(b->addstyle(nm("Other"), line, 0), 1);   // 1 in to
  ASSERT_EQ(b->addstyle(nm("Shared"), line, 0), 1);  // 2 in to
  EXPECT_EQ(STYfieldstyles::mapStyle(1, to.get(), from.get()), 2);
  EXPECT_EQ(STYfieldstyles::mapStyle(2, to.get(), from.get()), 0);
  EXPECT_EQ(STYfieldstyles::mapStyle(0, to.get(), from.get()), 0);
  EXPECT_EQ(STYfieldstyles::mapStyle(5, from.get(), from.get()), 5);

  ASSERT_EQ(b->addplatform(nm("Other platform"), p), 1);  // 100 in to
  ASSERT_EQ(a->addplatform(nm("First"), p), 1);           // 100 in from
  ASSERT_EQ(a->addplatform(nm("Kiosk"), p), 1);           // 101 in from
  ASSERT_EQ(a->setstyleattr(1, 101, STYfieldstyles::kPlatSize, 40), 1);
  ASSERT_EQ(a->setstyleattr(1, 4, STYfieldstyles::kPlatSize, 8), 1);
  str255 desc("copied", kCsetNative);
  fldval v;
  v.setchar(desc, 0);
  a->styles()->putcval(1, STYfieldstyles::kColDesc, v);
  EXPECT_EQ(STYfieldstyles::copyStyle(a, 1, b, 2, 0, 0), 1);
  EXPECT_EQ(text(b->styles(), 2, STYfieldstyles::kColDesc), "copied");
  EXPECT_EQ(text(b->styles(), 2, STYfieldstyles::kColName), "Shared");
  const int16_t kiosk = b->findplatfrmlstln(nm("Kiosk"));
  ASSERT_NE(kiosk, 0);
  fldval id;
  b->platforms()->getcval(kiosk, 1, kInteger, 0, id);
  EXPECT_EQ(id.getlong(), 101);
  EXPECT_EQ(platvalue(b, 2, 101, STYfieldstyles::kPlatSize), 40);
  EXPECT_EQ(platvalue(b, 2, 4, STYfieldstyles::kPlatSize), 8);
  EXPECT_EQ(STYfieldstyles::copyStyle(a, 9, b, 2, 0, 0), 0);

  // One style onto itself on one platform: nothing to do.
  EXPECT_EQ(STYfieldstyles::copyStyle(a, 1, a, 1, 4, 4), 1);
  // Platform 4's values onto platform 1: only once the style has a line
  // for platform 1.
  EXPECT_EQ(STYfieldstyles::copyStyle(a, 1, a, 1, 4, 1), 1);
  EXPECT_EQ(platvalue(a, 1, 1, STYfieldstyles::kPlatSize), -1);
  ASSERT_EQ(a->setstyleattr(1, 1, STYfieldstyles::kPlatSize, 3), 1);
  EXPECT_EQ(STYfieldstyles::copyStyle(a, 1, a, 1, 4, 1), 1);
  EXPECT_EQ(platvalue(a, 1, 1, STYfieldstyles::kPlatSize), 8);
}

}  // namespace

namespace {

// A field bound to a style of a library lets go of the binding when the
// library goes and its table with it: the save line it held belongs to no
// table any more, and a table made later at the same place must not have
// it freed by the field.
TEST_F(FieldStyles, AFieldLetsGoOfTheTableOfAClosedLibrary) {
  auto lib = make("closing.lbs");
  ASSERT_EQ(gSTYloadStyleTable(lib.get()), 1);
  STYfieldstyles* t = gSTYgetStyleTable(lib.get());
  int32_t line = 0;
  ASSERT_EQ(t->addstyle(nm("Big"), line, 1), 1);
  fldval mask;
  mask.setlong(STYfieldstyles::kPropSize);
  t->styles()->putcval(line, STYfieldstyles::kColMask, mask);
  ASSERT_EQ(t->setstyleattr(line, 4, STYfieldstyles::kPlatSize, 20), 1);
  std::unique_ptr<tqfld> field(new tqfld(nullptr));
  field->bindstyle(1, lib.get(), lib.get());
  ASSERT_EQ(field->stylebinding().number, 1);
  EXPECT_NE(field->stylebinding().saveline, 0);
  EXPECT_EQ(field->textspec().font.size, 20);
  const tqappfile* gone = lib.get();
  lib->close();
  lib.reset();
  EXPECT_EQ(gSTYfindStyleTable(gone), nullptr);
  EXPECT_EQ(field->stylebinding().number, 0);
  EXPECT_EQ(field->stylebinding().saveline, 0);
  EXPECT_EQ(field->stylelibrary(), nullptr);
}

}  // namespace

namespace {

// Every property a style can set lands where the field keeps it, and the
// field's own values come back exactly when the style goes.
TEST_F(FieldStyles, EachPropertyGoesToItsPlaceAndComesBack) {
  auto lib = make("props.lbs");
  ASSERT_EQ(gSTYloadStyleTable(lib.get()), 1);
  STYfieldstyles* t = gSTYgetStyleTable(lib.get());
  int32_t line = 0;
  ASSERT_EQ(t->addstyle(nm("All"), line, 1), 1);
  fldval mask;
  mask.setlong(0x7FF);
  t->styles()->putcval(line, STYfieldstyles::kColMask, mask);
  ASSERT_EQ(t->setstyleattr(line, 4, STYfieldstyles::kPlatFont, nm("Courier")), 1);
  const struct {
    short column;
    int32_t value;
  } values[] = {{STYfieldstyles::kPlatSize, 14},          {STYfieldstyles::kPlatStyle, 3},
                {STYfieldstyles::kPlatJust, 1},           {STYfieldstyles::kPlatTextColour, 0x0A0B0C},
                {STYfieldstyles::kPlatForeColour, 0x111111}, {STYfieldstyles::kPlatBackColour, 0x222222},
                {STYfieldstyles::kPlatPattern, 7},        {STYfieldstyles::kPlatBackValue, 4},
                {STYfieldstyles::kPlatBorderColour, 0x333333}, {STYfieldstyles::kPlatBorderStyle, 2}};
  for (const auto& v : values) ASSERT_EQ(t->setstyleattr(line, 4, v.column, v.value), 1) << v.column;

  std::unique_ptr<tqfld> field(new tqfld(nullptr));
  auto look = [&] {
    const GDItextSpecStruct& s = field->textspec();
    return std::vector<int64_t>{s.font.font,        s.font.size,          s.style,
                                s.justification,    s.colour,             field->forecolour(),
                                field->backcolour(), field->pattern(),     field->backvalue(),
                                field->bordercolour(), field->borderkind()};
  };
  const std::vector<int64_t> own = look();
  field->bindstyle(1, lib.get(), lib.get());
  EXPECT_EQ(look(), (std::vector<int64_t>{xFONTgetFontNumber("Courier"), 14, 3, 1, 0x0A0B0C, 0x111111, 0x222222, 7,
                                          4, 0x333333, 2}));
  ASSERT_EQ(t->objSetStyle(field.get(), nullptr, 0), 1);
  EXPECT_EQ(look(), own);
  EXPECT_EQ(field->stylebinding().number, 0);
  // A field that takes no justification keeps its own under the style.
  field->state(4) &= static_cast<uchar>(~tqfld::kState4TakesJustification);
  field->bindstyle(1, lib.get(), lib.get());
  EXPECT_EQ(field->textspec().justification, own[3]);
  EXPECT_EQ(field->textspec().font.size, 14);
  lib->close();
}

}  // namespace

namespace {

// While a style gives a field its border style, the style guard refuses an
// assignment to it under both its names (494 and the button style, 538);
// a style without it leaves both to the field.
TEST_F(FieldStyles, TheGuardKeepsTheBorderStyleUnderBothNames) {
  auto lib = make("guard.lbs");
  ASSERT_EQ(gSTYloadStyleTable(lib.get()), 1);
  STYfieldstyles* t = gSTYgetStyleTable(lib.get());
  int32_t bordered = 0, sized = 0;
  ASSERT_EQ(t->addstyle(nm("Bordered"), bordered, 1), 1);
  ASSERT_EQ(t->addstyle(nm("Sized"), sized, 1), 1);
  fldval mask;
  mask.setlong(STYfieldstyles::kPropBorderStyle);
  t->styles()->putcval(bordered, STYfieldstyles::kColMask, mask);
  mask.setlong(STYfieldstyles::kPropSize);
  t->styles()->putcval(sized, STYfieldstyles::kColMask, mask);
  ASSERT_EQ(t->setstyleattr(bordered, 4, STYfieldstyles::kPlatBorderStyle, 2), 1);
  ASSERT_EQ(t->setstyleattr(sized, 4, STYfieldstyles::kPlatSize, 20), 1);
  const struct {
    int32_t style;
    short attribute;
    bool guarded;
  } cases[] = {{1, 494, true}, {1, 538, true}, {1, 466, false}, {2, 494, false}, {2, 538, false}, {2, 466, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.style << " " << c.attribute);
    std::unique_ptr<tqfld> field(new tqfld(nullptr));
    field->bindstyle(c.style, lib.get(), lib.get());
    ASSERT_EQ(field->stylebinding().number, c.style);
    for (short op : {short{9}, short{10}}) {
      fldval v;
      v.setlong(5);
      STYstyleCache binding = field->stylebinding();
      EXPECT_EQ(t->udAttrib(c.attribute, op, 0, v, binding), c.guarded) << op;
      if (c.guarded) {
        EXPECT_EQ(v.getlong(), 0);
      }
    }
  }
}

// The guard's lookup of a custom property moves the binding's own hint:
// after an earlier style is deleted the bound style's entry stands one line
// higher, and the binding names that line from then on.
TEST_F(FieldStyles, TheGuardMovesTheBindingsHint) {
  auto lib = make("guardhint.lbs");
  ASSERT_EQ(gSTYloadStyleTable(lib.get()), 1);
  STYfieldstyles* t = gSTYgetStyleTable(lib.get());
  int32_t first = 0, custom = 0;
  ASSERT_EQ(t->addstyle(nm("First"), first, 1), 1);
  ASSERT_EQ(t->addstyle(nm("Custom"), custom, 1), 1);
  fldval mask;
  mask.setlong(STYfieldstyles::kPropSize | STYfieldstyles::kPropCustom);
  for (int32_t l : {first, custom}) {
    t->styles()->putcval(l, STYfieldstyles::kColMask, mask);
    ASSERT_EQ(t->setstyleattr(l, 4, STYfieldstyles::kPlatSize, 12), 1);
  }
  ASSERT_EQ(t->setStyleFldType(custom, 0, str255(), str255()), 1);
  fldval plain;
  plain.setlong(3);
  ASSERT_EQ(t->addCustomProp(custom, 470, 5, &plain), 1);
  STYstyleCache binding;
  binding.number = t->getstylehead(custom, STYfieldstyles::kColNumber);
  binding.supported = STYfieldstyles::kPropCustom;
  binding.index = custom;
  fldval v;
  ASSERT_TRUE(t->udAttrib(470, 9, 0, v, binding));
  EXPECT_EQ(binding.index, custom);
  ASSERT_EQ(t->delstyle(nm("First")), 1);
  ASSERT_TRUE(t->udAttrib(470, 10, 0, v, binding));
  EXPECT_EQ(binding.index, custom - 1);
  EXPECT_EQ(t->getPropsPtrFromCache(binding.index, binding.number)->number, binding.number);
  // A property the style does not have is the field's own, hint or not.
  EXPECT_FALSE(t->udAttrib(471, 9, 0, v, binding));
  lib->close();
}

// An entry filled again after its line was cleared is where the hint
// points next, so the lookups after it go straight to it.
TEST_F(FieldStyles, ARefilledEntryIsWhereTheHintPoints) {
  auto lib = make("hint.lbs");
  ASSERT_EQ(gSTYloadStyleTable(lib.get()), 1);
  STYfieldstyles* t = gSTYgetStyleTable(lib.get());
  int32_t line = 0;
  for (const char* name : {"One", "Two", "Three"}) ASSERT_EQ(t->addstyle(nm(name), line, 1), 1);
  fldval mask;
  mask.setlong(STYfieldstyles::kPropSize);
  for (int32_t l = 1; l <= 3; ++l) {
    t->styles()->putcval(l, STYfieldstyles::kColMask, mask);
    ASSERT_EQ(t->setstyleattr(l, 4, STYfieldstyles::kPlatSize, 10 + l), 1);
  }
  t->clearTheCache(0);
  int32_t hint = 0;
  STYstyleProps* e = t->getPropsPtrFromCache(hint, 3);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->font.size, 13);
  EXPECT_EQ(hint, 3);
  t->clearTheCache(3);
  hint = 3;
  e = t->getPropsPtrFromCache(hint, 3);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->number, 3);
  EXPECT_EQ(hint, 3);
  // A style that is not there leaves no hint.
  hint = 2;
  t->getPropsPtrFromCache(hint, 99);
  EXPECT_EQ(hint, 0);
}

// Closing a library writes what the table's operations left for the next
// save and lets go of the table; a table that did not change is not
// written, so a library that never had one still has none.
TEST_F(FieldStyles, ClosingWritesWhatChangedAndLetsGoOfTheTable) {
  tqappfileStd lib;
  {
    auto made = make("closes.lbs");
  }
  ASSERT_EQ(openlib(lib, "closes.lbs"), 0);
  ASSERT_NE(gSTYfindStyleTable(&lib), nullptr);
  lib.close();
  EXPECT_EQ(gSTYfindStyleTable(&lib), nullptr);
  ASSERT_EQ(openlib(lib, "closes.lbs"), 0);
  int32_t number = 0;
  EXPECT_EQ(findsystable(&lib, nm("#STYLES"), number), 1);
  STYfieldstyles* t = gSTYgetStyleTable(&lib);
  int32_t line = 0;
  ASSERT_EQ(t->addstyle(nm("Typed"), line, 1), 1);
  fldval mask;
  mask.setlong(STYfieldstyles::kPropSize);
  t->styles()->putcval(line, STYfieldstyles::kColMask, mask);
  ASSERT_EQ(t->setstyleattr(line, 4, STYfieldstyles::kPlatSize, 20), 1);
  // A field type is set without a save of its own.
  ASSERT_EQ(t->setStyleFldType(line, 3, str255(), str255()), 1);
  std::unique_ptr<tqfld> field(new tqfld(nullptr));
  field->bindstyle(1, &lib, &lib);
  ASSERT_EQ(field->stylebinding().number, 1);
  lib.close();
  EXPECT_EQ(gSTYfindStyleTable(&lib), nullptr);
  EXPECT_EQ(field->stylebinding().number, 0);
  ASSERT_EQ(openlib(lib, "closes.lbs"), 0);
  t = gSTYgetStyleTable(&lib);
  int32_t type = 0;
  EXPECT_EQ(t->getStyleFldType(t->findstyleln(1), type, nullptr, nullptr), 1);
  EXPECT_EQ(type, 3);
  lib.close();
}

}  // namespace

namespace {

// A styled field saved into its object record writes its own values where
// the style overrides them, and keeps showing the style's.
TEST_F(FieldStyles, ASavedFieldKeepsItsOwnValuesInItsRecord) {
  // A style without custom properties mends the record after the save; one
  // with them is taken off the field for the save and put back after it.
  for (const bool custom : {false, true}) {
    SCOPED_TRACE(custom ? "custom" : "plain");
    auto lib = make(custom ? "savingcustom.lbs" : "saving.lbs");
    ASSERT_EQ(gSTYloadStyleTable(lib.get()), 1);
    STYfieldstyles* t = gSTYgetStyleTable(lib.get());
    int32_t line = 0;
    ASSERT_EQ(t->addstyle(nm("Loud"), line, 1), 1);
    fldval mask;
    mask.setlong(static_cast<int32_t>(STYfieldstyles::kPropSize | STYfieldstyles::kPropTextColour |
                                      STYfieldstyles::kPropBackColour | STYfieldstyles::kPropPattern |
                                      (custom ? STYfieldstyles::kPropCustom : 0)));
    t->styles()->putcval(line, STYfieldstyles::kColMask, mask);
    ASSERT_EQ(t->setstyleattr(line, 4, STYfieldstyles::kPlatSize, 24), 1);
    ASSERT_EQ(t->setstyleattr(line, 4, STYfieldstyles::kPlatTextColour, 0xFF0000), 1);
    ASSERT_EQ(t->setstyleattr(line, 4, STYfieldstyles::kPlatBackColour, 0x00FF00), 1);
    ASSERT_EQ(t->setstyleattr(line, 4, STYfieldstyles::kPlatPattern, 5), 1);

    std::unique_ptr<tqfld> field(new tqfld(nullptr));
    field->setcolours(0x445566, 0x010203);
    GDItextSpecStruct own = field->textspec();
    own.font.size = 10;
    own.colour = 0x000080;
    field->setTextSpec(own);
    field->bindstyle(1, lib.get(), lib.get());
    ASSERT_EQ(field->fieldStyles(8, 0, nullptr), 1);
    ASSERT_EQ(field->backcolour(), 0x00FF00u);

    short err = 0;
    crbtype record(convrec::objectdef(), 0, 1, err);
    ASSERT_EQ(err, 0);
    record.setlong(convrec::kObjBorder, 0x70);  // bits that share the pattern's column
    field->saveStyledField(&record);
    EXPECT_EQ(static_cast<uint32_t>(record.getlong(convrec::kObjBackground)), 0x445566u);
    EXPECT_EQ(static_cast<uint32_t>(record.getlong(convrec::kObjColour32)), 0x000080u);
    EXPECT_EQ(record.getlong(convrec::kObjBorder), 0x70) << "the own pattern 0 beside the other bits";
    EXPECT_EQ(record.getlong(convrec::kObjFont), tqfld::fontword(nullptr, own.font, 0));
    EXPECT_EQ(record.getlong(47), 1) << "the style number";
    EXPECT_EQ(field->backcolour(), 0x00FF00u) << "the field still shows its style";
    EXPECT_EQ(field->textspec().font.size, 24);
    EXPECT_EQ(field->fieldStyles(9, 0, nullptr), 0) << "no such request";
    lib->close();
  }
}

}  // namespace

namespace {

// In a library designed at another resolution a style's font size shows
// as the same size stored in a record does, on fields and background
// objects alike, and a styled field saves its own size as designed.
TEST_F(FieldStyles, AStylesSizeIsScaledAsARecordsIs) {
  auto lib = make("scaledstyle.lbs");
  lib->setdesigndpi(48);
  int32_t line = 0;
  STYfieldstyles* t = onestyle(lib.get(), "Large", line);
  ASSERT_NE(t, nullptr);
  fldval mask;
  mask.setlong(static_cast<int32_t>(STYfieldstyles::kPropSize));
  t->styles()->putcval(line, STYfieldstyles::kColMask, mask);
  constexpr int16_t kStyleSize = 18, kOwnSize = 10;
  ASSERT_EQ(t->setstyleattr(line, 4, STYfieldstyles::kPlatSize, kStyleSize), 1);
  const qfnt base = xFONTstandardFont(2);
  const auto recordof = [&](int32_t kind, int16_t size, int32_t style) {
    short err = 0;
    auto r = std::make_unique<crbtype>(convrec::objectdef(), 0, 1, err);
    EXPECT_EQ(err, 0);
    r->setlong(convrec::kObjType, kind);
    r->setlong(convrec::kObjWidth, 40);
    r->setlong(convrec::kObjHeight, 20);
    qfnt f = base;
    f.size = size;
    r->setlong(convrec::kObjFont, tqfld::fontword(lib.get(), f, 3));
    r->setlong(47, style);
    return r;
  };
  // Background objects.
  tqbobj plain, styled;
  ASSERT_TRUE(plain.makeBasics(recordof(tqbobj::kLabel, kStyleSize, 0).get(), lib.get()));
  ASSERT_TRUE(styled.makeBasics(recordof(tqbobj::kLabel, kOwnSize, 1).get(), lib.get()));
  ASSERT_NE(plain.text.font.size, kStyleSize) << "scaled for the screen";
  EXPECT_EQ(styled.text.font.size, plain.text.font.size);
  // Fields.
  constexpr int32_t kEntryType = 3;
  std::unique_ptr<tqfld> own(new tqfld(nullptr)), field(new tqfld(nullptr));
  auto ownrecord = recordof(kEntryType, kOwnSize, 0), fieldrecord = recordof(kEntryType, kOwnSize, 1);
  own->applyrecord(ownrecord.get(), lib.get(), locptype{}, nullptr, nullptr);
  field->applyrecord(fieldrecord.get(), lib.get(), locptype{}, nullptr, nullptr);
  std::unique_ptr<tqfld> large(new tqfld(nullptr));
  auto largerecord = recordof(kEntryType, kStyleSize, 0);
  large->applyrecord(largerecord.get(), lib.get(), locptype{}, nullptr, nullptr);
  field->bindstyle(1, lib.get(), lib.get());
  ASSERT_EQ(field->fieldStyles(8, 0, nullptr), 1);
  EXPECT_EQ(field->textspec().font.size, large->textspec().font.size);
  short err = 0;
  crbtype saved(convrec::objectdef(), 0, 1, err), ownsaved(convrec::objectdef(), 0, 1, err);
  field->saveStyledField(&saved);
  own->saveStyledField(&ownsaved);
  EXPECT_EQ(saved.getlong(convrec::kObjFont), ownsaved.getlong(convrec::kObjFont)) << "the field's own size";
  lib->close();
}

// A field's style gives its custom properties through the field's own
// notation: a field bound before it has a window takes at once those that
// need none (its help id) and the one that needs the window (its skin
// mode) when its window is made; a field bound with its window takes both.
TEST_F(FieldStyles, AFieldTakesTheCustomPropertiesThatNeedItsWindowWithIt) {
  auto lib = make("fieldcustom.lbs");
  int32_t line = 0;
  STYfieldstyles* t = onestyle(lib.get(), "Skinned", line);
  ASSERT_NE(t, nullptr);
  constexpr int32_t kEntryFieldType = 0;
  ASSERT_EQ(t->setStyleFldType(line, kEntryFieldType, nm(""), nm("")), 1);
  constexpr int16_t kAnyKind = 5;
  constexpr short kFirstSkinMode = 1088, kLastSkinMode = 1098;
  constexpr int32_t kStyleHelp = 77, kStyleSkinMode = 2;
  fldval help, mode;
  help.setlong(kStyleHelp);
  mode.setconstant(kFirstSkinMode, kLastSkinMode, kStyleSkinMode);
  ASSERT_EQ(t->addCustomProp(line, kAttHelpId, kAnyKind, &help), 1);
  ASSERT_EQ(t->addCustomProp(line, kAttSkinMode, kAnyKind, &mode), 1);
  openwindow w;
  ASSERT_TRUE(w.ok);
  const auto entry = [&](int32_t number) {
    FLDcreateStruct e = w.entry(number, qrect{10, 10, 29, 109});
    return std::make_pair(std::make_unique<tqfEdit>(&e), e);
  };
  const auto skinmode = [](tqfld* f) { return static_cast<int32_t>(WNDgetWindowLong(f->hwnd(), kLongSkinMode)); };
  auto [later, laterCreate] = entry(1);
  later->bindstyle(1, lib.get(), lib.get());
  EXPECT_EQ(later->helpid(), kStyleHelp) << "a property that needs no window";
  ASSERT_TRUE(later->setup(&laterCreate));
  EXPECT_EQ(skinmode(later.get()), kStyleSkinMode) << "the style's value with the window";
  EXPECT_EQ(later->helpid(), kStyleHelp);
  auto [early, earlyCreate] = entry(2);
  ASSERT_TRUE(early->setup(&earlyCreate));
  early->bindstyle(1, lib.get(), lib.get());
  EXPECT_EQ(skinmode(early.get()), kStyleSkinMode);
  EXPECT_EQ(early->helpid(), kStyleHelp);
  // A field bound before its window, whose window starts with a skin mode
  // of its own: that value is what the style's replaces.
  constexpr int32_t kOwnSkinMode = 1;
  struct ownskin : tqfEdit {
    using tqfEdit::tqfEdit;
    void setFlags() override {
      tqfEdit::setFlags();
      WNDsetWindowLong(hwnd(), kLongSkinMode, kOwnSkinMode);
    }
  };
  FLDcreateStruct o = w.entry(3, qrect{40, 10, 59, 109});
  auto own = std::make_unique<ownskin>(&o);
  own->bindstyle(1, lib.get(), lib.get());
  ASSERT_TRUE(own->setup(&o));
  EXPECT_EQ(skinmode(own.get()), kStyleSkinMode);
  // Without the style the fields have their own values back.
  ASSERT_EQ(t->delstyle(1), 1);
  EXPECT_EQ(skinmode(later.get()), 0);
  EXPECT_NE(later->helpid(), kStyleHelp);
  EXPECT_EQ(skinmode(early.get()), 0);
  EXPECT_EQ(skinmode(own.get()), kOwnSkinMode) << "the own value read with the window";
  EXPECT_NE(own->helpid(), kStyleHelp);
  later.reset();
  early.reset();
  own.reset();
  lib->close();
}

// A field in an open window shows the border and background its style
// gives: the window's border takes the style's pen colour and border
// style, keeping the rest of its own, and the window takes the background
// value; the field's own come back when the style goes. A push button's
// window takes only the colour.
TEST_F(FieldStyles, AFieldsWindowShowsTheBorderAndBackgroundItsStyleGives) {
  auto lib = make("border.lbs");
  int32_t line = 0;
  STYfieldstyles* t = onestyle(lib.get(), "Framed", line);
  ASSERT_NE(t, nullptr);
  fldval mask;
  mask.setlong(static_cast<int32_t>(STYfieldstyles::kPropBorderColour | STYfieldstyles::kPropBorderStyle |
                                    STYfieldstyles::kPropBackValue));
  t->styles()->putcval(line, STYfieldstyles::kColMask, mask);
  constexpr uint32_t kStyleColour = 0x336699;
  constexpr int32_t kStyleBorder = 2;
  ASSERT_EQ(t->setstyleattr(line, 4, STYfieldstyles::kPlatBorderColour, kStyleColour), 1);
  ASSERT_EQ(t->setstyleattr(line, 4, STYfieldstyles::kPlatBorderStyle, kStyleBorder), 1);
  constexpr int32_t kStyleBackValue = 4;
  ASSERT_EQ(t->setstyleattr(line, 4, STYfieldstyles::kPlatBackValue, kStyleBackValue), 1);
  constexpr long kLongBackValue = -22;
  openwindow w;
  ASSERT_TRUE(w.ok);
  FLDcreateStruct e = w.entry(1, qrect{10, 10, 29, 109});
  e.border.widthA = 5;
  auto field = std::make_unique<tqfEdit>(&e);
  ASSERT_TRUE(field->setup(&e));
  const auto border = [&] {
    WNDborderStruct b;
    WNDgetBorderSpec(field->frameHwnd(), &b);
    return b;
  };
  const WNDborderStruct made = border();
  const uint32_t owncolour = field->bordercolour();
  const int16_t ownkind = field->borderkind();
  field->bindstyle(1, lib.get(), lib.get());
  // (Copies: the border record is packed.)
  EXPECT_EQ(uint32_t(border().pen.colour), kStyleColour);
  EXPECT_EQ(border().style, kStyleBorder);
  EXPECT_EQ(int32_t(border().widthA), int32_t(made.widthA)) << "the rest of the border stays";
  EXPECT_EQ(int32_t(border().pen.width), int32_t(made.pen.width));
  EXPECT_EQ(WNDgetWindowLong(field->hwnd(), kLongBackValue), kStyleBackValue);
  ASSERT_EQ(t->objSetStyle(field.get(), nullptr, 0), 1);
  EXPECT_EQ(+border().pen.colour, owncolour) << "the field's own colour";
  EXPECT_EQ(border().style, ownkind);
  EXPECT_EQ(WNDgetWindowLong(field->hwnd(), kLongBackValue), 0);
  field.reset();

  // A push button's window takes the colour, and keeps its border style:
  // the button's style is its frame.
  FLDcreateStruct p = w.entry(2, qrect{40, 10, 59, 109});
  auto button = std::make_unique<tqfPush>(&p);
  ASSERT_TRUE(button->setup(&p));
  WNDborderStruct before;
  WNDgetBorderSpec(button->frameHwnd(), &before);
  button->bindstyle(1, lib.get(), lib.get());
  WNDborderStruct after;
  WNDgetBorderSpec(button->frameHwnd(), &after);
  EXPECT_EQ(+after.pen.colour, kStyleColour);
  EXPECT_EQ(after.style, before.style);
  button.reset();
  lib->close();
}

// A style of a background object's kind gives it its custom properties
// through the object's notation, guards them there, and gives the own
// values back when it goes; an object of another kind takes none.
TEST_F(FieldStyles, ABackgroundObjectOfTheStylesKindTakesItsCustomProperties) {
  auto lib = make("bobjcustom.lbs");
  int32_t line = 0;
  STYfieldstyles* t = onestyle(lib.get(), "Unseen", line);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->setStyleFldType(line, tqbobj::kRect, nm(""), nm("")), 1);
  constexpr int16_t kAnyKind = 5;
  fldval hidden;
  hidden.setlong(0);
  ASSERT_EQ(t->addCustomProp(line, kAttVisible, kAnyKind, &hidden), 1);
  const auto madeof = [&](int32_t kind) {
    short err = 0;
    crbtype record(convrec::objectdef(), 0, 1, err);
    EXPECT_EQ(err, 0);
    record.setlong(convrec::kObjType, kind);
    record.setlong(convrec::kObjWidth, 40);
    record.setlong(convrec::kObjHeight, 20);
    record.setlong(47, 1);
    BOBJcreateStruct c;
    tqbobj* o = nullptr;
    EXPECT_TRUE(tqbobj::makeobj(o, &c, lib.get(), locptype{}, &record));
    return std::unique_ptr<tqbobj>(o);
  };
  auto rect = madeof(tqbobj::kRect), other = madeof(tqbobj::kLine);
  ASSERT_TRUE(rect && other);
  EXPECT_FALSE(rect->shown()) << "the style's value";
  EXPECT_TRUE(other->shown()) << "a line is not of the style's kind";
  // The guard keeps the style's value against notation.
  tqitemref item(tqitemref::kPlainItem, nullptr, 0);
  locptype loc;
  fldval shown, result;
  shown.setlong(1);
  fldval* parms[1] = {&shown};
  valpasstype vp(&item, loc, reinterpret_cast<uchar*>(parms), -1);
  vp.location = &loc;
  ASSERT_TRUE(rect->udAttrib(&item, kAttVisible, tqfld::kOpAssign, 0, vp, result));
  EXPECT_EQ(result.getlong(), 0);
  EXPECT_FALSE(rect->shown());
  // A new value for the current platform reaches the object; one for
  // another platform does not.
  constexpr int16_t kCurrentPlatform = 0, kOtherPlatform = 3;
  ASSERT_EQ(t->setCustomProp(line, kCurrentPlatform, kAttVisible, &shown), 1);
  EXPECT_TRUE(rect->shown());
  ASSERT_EQ(t->setCustomProp(line, kOtherPlatform, kAttVisible, &hidden), 1);
  EXPECT_TRUE(rect->shown());
  ASSERT_EQ(t->setCustomProp(line, kCurrentPlatform, kAttVisible, &hidden), 1);
  EXPECT_FALSE(rect->shown());
  ASSERT_EQ(t->delstyle(1), 1);
  EXPECT_TRUE(rect->shown()) << "its own value back";
  lib->close();
}

// A background object whose record names a style takes the style's
// colours and border, follows a change of it, and gets its own back when
// the style is deleted.
TEST_F(FieldStyles, ABackgroundObjectTakesItsStyleAndGivesItBack) {
  auto lib = make("bobjs.lbs");
  ASSERT_EQ(gSTYloadStyleTable(lib.get()), 1);
  STYfieldstyles* t = gSTYgetStyleTable(lib.get());
  int32_t line = 0;
  ASSERT_EQ(t->addstyle(nm("Boxed"), line, 1), 1);
  fldval mask;
  mask.setlong(static_cast<int32_t>(STYfieldstyles::kPropBackColour | STYfieldstyles::kPropTextColour |
                                    STYfieldstyles::kPropBorderStyle | STYfieldstyles::kPropBackValue));
  t->styles()->putcval(line, STYfieldstyles::kColMask, mask);
  ASSERT_EQ(t->setstyleattr(line, 4, STYfieldstyles::kPlatBackColour, 0x00FF00), 1);
  ASSERT_EQ(t->setstyleattr(line, 4, STYfieldstyles::kPlatTextColour, 0x0000FF), 1);
  ASSERT_EQ(t->setstyleattr(line, 4, STYfieldstyles::kPlatBorderStyle, 3), 1);

  short err = 0;
  crbtype record(convrec::objectdef(), 0, 1, err);
  ASSERT_EQ(err, 0);
  record.setlong(2, tqbobj::kRect);
  record.setlong(convrec::kObjWidth, 40);
  record.setlong(convrec::kObjHeight, 20);
  record.setlong(convrec::kObjBackground, 0x112233);
  record.setlong(convrec::kObjColour32, 0x445566);
  record.setlong(47, 1);
  tqbobj object;
  ASSERT_TRUE(object.makeBasics(&record, lib.get()));
  EXPECT_EQ(object.fieldStyles(8, 0), 1);
  EXPECT_EQ(object.backcolour, 0x00FF00u);
  EXPECT_EQ(+object.text.colour, 0x0000FFu);
  EXPECT_EQ(object.border.style, 3);
  EXPECT_EQ(object.style.supported & STYfieldstyles::kPropBackValue, 0u) << "no window background";
  ASSERT_EQ(t->setstyleattr(line, 4, STYfieldstyles::kPlatBackColour, 0xFF0000), 1);
  EXPECT_EQ(object.backcolour, 0xFF0000u) << "the change reaches the object";
  ASSERT_EQ(t->delstyle(1), 1);
  EXPECT_EQ(object.backcolour, 0x112233u);
  EXPECT_EQ(+object.text.colour, 0x445566u);
  EXPECT_EQ(object.fieldStyles(8, 0), 0);
  lib->close();
}

}  // namespace

namespace {

// The style editor names new styles and platforms and copies so that no
// two share a name, refuses empty and taken names, and Cancel puts back
// the table exactly as it was when the editor opened.
TEST_F(FieldStyles, TheEditorNamesFreshlyAndCancelPutsTheTableBack) {
  auto lib = make("editor.lbs");
  ASSERT_EQ(gSTYloadStyleTable(lib.get()), 1);
  STYfieldstyles* t = gSTYgetStyleTable(lib.get());
  int32_t line = 0;
  ASSERT_EQ(t->addstyle(nm("Plain"), line, 1), 1);
  fldval mask;
  mask.setlong(static_cast<int32_t>(STYfieldstyles::kPropSize));
  t->styles()->putcval(line, STYfieldstyles::kColMask, mask);
  ASSERT_EQ(t->setstyleattr(line, 4, STYfieldstyles::kPlatSize, 12), 1);
  const std::vector<uchar> before = block(lib.get());
  const int32_t styles = t->styles()->linecnt();

  tqfModStyles editor(lib.get());
  const auto name = [&](int32_t l) { return text(t->styles(), l, STYfieldstyles::kColName); };
  EXPECT_EQ(name(editor.insertStyle(1)), "new style");
  EXPECT_EQ(name(editor.insertStyle(1)), "new style2");
  const int32_t platform = editor.insertStyle(0);
  ASSERT_NE(platform, 0);
  EXPECT_EQ(text(t->platforms(), platform, STYfieldstyles::kColName), "new platform");
  const int32_t copy = editor.duplicateStyle(line);
  EXPECT_EQ(name(copy), "copy of Plain");
  EXPECT_EQ(name(editor.duplicateStyle(line)), "copy of Plain 1");
  STYstyleProps* entry = t->getStyleProps(nullptr, t->getstylehead(copy, STYfieldstyles::kColNumber));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->font.size, 12) << "the copy has the style's values";

  EXPECT_EQ(editor.storeName(line, nm("   ")), tqfModStyles::kErrBadName);
  EXPECT_EQ(editor.storeName(line, nm("new style")), tqfModStyles::kErrBadName);
  const int32_t count = t->styles()->linecnt();
  EXPECT_EQ(editor.storeName(0, nm("Plain")), 0) << "a name a style has adds nothing";
  EXPECT_EQ(t->styles()->linecnt(), count);
  EXPECT_EQ(editor.storeName(0, nm(" Bold ")), 0);
  EXPECT_EQ(name(count + 1), "Bold");
  EXPECT_EQ(editor.storeName(line, nm("Quiet")), 0);
  EXPECT_EQ(name(line), "Quiet");
  editor.storeDescription(line, nm("for notes"));
  EXPECT_EQ(text(t->styles(), line, STYfieldstyles::kColDesc), "for notes");
  ASSERT_EQ(t->delstyle(t->getstylehead(copy, STYfieldstyles::kColNumber)), 1);

  editor.closeSave(0);
  EXPECT_EQ(t->styles()->linecnt(), styles);
  EXPECT_EQ(name(line), "Plain");
  EXPECT_EQ(block(lib.get()), before) << "the table as stored before";
  lib->close();
}

}  // namespace
