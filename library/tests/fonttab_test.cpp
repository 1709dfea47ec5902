// Font tables of a library: the default tables and their stored bytes, the
// older 30-byte-entry form in either byte order, the library's font numbers
// and default entry, saving entries back, font values of attributes, the
// installed font lists and stored lengths as text.

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/attval.h"
#include "library/classdir.h"
#include "library/dformtab.h"
#include "library/fonttab.h"
#include "library/systable.h"
#include "library/tests/libfixture.h"
#include "platform/fonts.h"

namespace libtest {
namespace {

str255 nat(const char* s) { return str255(s, kCsetNative); }

std::vector<uchar> stored(tqappfile* lib, const char* name) {
  std::vector<uchar> b;
  EXPECT_EQ(getsystable(lib, nat(name), b), 0);
  return b;
}

uint16_t at16(const std::vector<uchar>& b, size_t at) {
  uint16_t v;
  std::memcpy(&v, b.data() + at, 2);
  return v;
}
uint32_t at32(const std::vector<uchar>& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

struct line {
  std::string name;
  int32_t size, family;
};
line lineof(GENfontTable& t, int entry) {
  str255 name;
  t.getEntry(entry, name);
  fldval v;
  t.list().getcval(entry + 1, 2, kInteger, 0, v);
  const int32_t size = v.getlong();
  t.list().getcval(entry + 1, 3, kInteger, 0, v);
  return {std::string(name.view()), size, v.getlong()};
}

// Column 1 of a list line as bytes.
std::string cell1(qlist& list, int32_t line) {
  fldval v;
  list.getcval(line, 1, kCharacter, 0, v);
  str255 s;
  v.getchar(s, 0);
  return std::string(s.view());
}

class FontTables : public libfx {};

TEST_F(FontTables, DefaultTablesAreMadeStoredAndLoaded) {
  auto lib = make("fonts.lbs");
  loadfonttab(lib.get(), false);
  loadfonttab(lib.get(), true);

  // The window table was made from its default names and written at once:
  // kind 4, header length 24 + the list's stored length, areas 0, 1, 0, 1.
  const std::vector<uchar> b = stored(lib.get(), "#MXWFONTS");
  ASSERT_GE(b.size(), 26u);
  EXPECT_EQ(b[0], 4);
  EXPECT_EQ(b[1], 0);
  const uint16_t fixed = at16(b, 6);
  EXPECT_EQ(b.size(), fixed + 2u);
  EXPECT_EQ(at32(b, 8), 0u);
  EXPECT_EQ(at32(b, 12), 1u);
  EXPECT_EQ(at32(b, 16), 0u);
  EXPECT_EQ(at32(b, 20), 1u);
  short err = 0;
  lsttype list(nullptr, b.data() + 24, fixed - 24, err, 0, nullptr);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(list.linecnt(), 16);
  EXPECT_EQ(list.colcnt(), 3);

  // Installed names get family 0, others 49; the kind's default size.
  GENfontTable w(lib.get(), nat("#MXWFONTS"));
  EXPECT_FALSE(w.changed());
  EXPECT_TRUE(w.isplatform());
  const line first = lineof(w, 0);
  EXPECT_EQ(first.name, "DejaVu Sans");
  EXPECT_EQ(first.size, 12);
  EXPECT_EQ(first.family, 0);
  EXPECT_EQ(lineof(w, 4).name, "");
  GENfontTable r(lib.get(), nat("#MXRFONTS"));
  EXPECT_EQ(lineof(r, 0).size, 10);
  GENfontTable other(lib.get(), nat("#WIWFONTS"));  // not a platform table
  EXPECT_TRUE(other.changed());
  EXPECT_EQ(lineof(other, 0).family, kFontFamilyDefault);

  // Named entries get their numbers; empty ones and 16-31 the default font
  // (the monospaced face), whose first entry is the default entry.
  const int16_t deffont = xFONTstandardFont(5).font;
  const tqappfile::fonttable& t = lib->getfonttab(false);
  EXPECT_EQ(t.numbers[0], xFONTgetFontNumber("DejaVu Sans"));
  EXPECT_EQ(t.stored[0], 1);
  EXPECT_EQ(t.numbers[2], deffont);
  EXPECT_EQ(t.stored[2], 1);
  for (int i = 4; i < tqappfile::kFontEntries; i++) {
    EXPECT_EQ(t.numbers[i], deffont) << i;
    EXPECT_EQ(t.stored[i], 0) << i;
  }
  EXPECT_EQ(t.defentry, 2);
  EXPECT_EQ(t.defsize, 12);
  EXPECT_EQ(lib->getfonttab(true).defsize, 10);
}

// Opening a library reads only the names of its font tables: the machine
// is asked for its fonts (the dear part of a start-up) only when a table's
// families are read or stored, and then the families are those the fonts
// give, as if they had been asked for at once.
TEST_F(FontTables, TheInstalledFontsAreAskedForOnlyWhenAFamilyIsRead) {
  auto lib = make("lazy.lbs");
  GENfontList::screen().clear();
  GENfontList::printer().clear();
  setupfnts(lib.get(), false);
  EXPECT_FALSE(GENfontList::screen().built());
  EXPECT_FALSE(GENfontList::printer().built());
  EXPECT_EQ(lib->getfonttab(false).numbers[0], xFONTgetFontNumber("DejaVu Sans"));
  {
    GENfontTable w(lib.get(), nat("#MXWFONTS"));
    EXPECT_TRUE(w.changed());
    str255 name;
    w.getEntry(0, name);  // a name needs no fonts
    EXPECT_EQ(name.view(), "DejaVu Sans");
    EXPECT_FALSE(GENfontList::screen().built());
    EXPECT_EQ(lineof(w, 0).family, 0);  // installed
    EXPECT_TRUE(GENfontList::screen().built());
    // An entry set later is found when it is read.
    w.setEntry(1, nat("No Such Font Here"));
    EXPECT_EQ(lineof(w, 1).family, kFontFamilyDefault);
    w.setEntry(1, nat("DejaVu Sans"));
    EXPECT_EQ(lineof(w, 1).family, 0);
  }
  // Storing the table fills the families in first.
  GENfontList::printer().clear();
  GENfontTable r(lib.get(), nat("#MXRFONTS"));
  const std::vector<uchar> b = r.block();
  EXPECT_TRUE(GENfontList::printer().built());
  short err = 0;
  const uint16_t fixed = at16(b, 6);
  lsttype stored(nullptr, b.data() + 24, fixed - 24, err, 0, nullptr);
  ASSERT_EQ(err, 0);
  fldval v;
  stored.getcval(1, 3, kInteger, 0, v);
  EXPECT_EQ(v.getlong(), 0);  // "DejaVu Serif" is installed
}

// A kind 3 table: 16 entries of 30 bytes from 24 (name, size, family).
std::vector<uchar> oldtable(bool otherorder, size_t entries) {
  std::vector<uchar> b(24 + entries * 30, 0);
  b[0] = otherorder ? 3 | 0x40 : 3;
  const uint16_t fixed = otherorder ? __builtin_bswap16(504) : 504;
  std::memcpy(b.data() + 6, &fixed, 2);
  const char* names[] = {"Geneva", "A twenty-eight-character nam"};
  for (size_t i = 0; i < 2 && i < entries; i++) {
    std::memcpy(b.data() + 24 + i * 30, names[i], std::strlen(names[i]));
    b[24 + i * 30 + 28] = static_cast<uchar>(9 + i);
    b[24 + i * 30 + 29] = static_cast<uchar>(200 + i);
  }
  return b;
}

TEST_F(FontTables, OlderFormReadInEitherByteOrder) {
  auto lib = make("old.lbs");
  struct {
    bool other;
    size_t entries;
  } cases[] = {{false, 16}, {true, 16}, {false, 1}};
  for (const auto& c : cases) {
    const std::vector<uchar> b = oldtable(c.other, c.entries);
    ASSERT_EQ(putsystable(lib.get(), nat("#MXRFONTS"), b.data(), static_cast<int32_t>(b.size())), 0);
    GENfontTable t(lib.get(), nat("#MXRFONTS"));
    SCOPED_TRACE(c.entries);
    EXPECT_FALSE(t.changed());
    EXPECT_EQ(t.list().linecnt(), 16);
    const line a = lineof(t, 0);
    EXPECT_EQ(a.name, "Geneva");
    EXPECT_EQ(a.size, 9);
    EXPECT_EQ(a.family, 200);
    const line z = lineof(t, 1);
    EXPECT_EQ(z.name, c.entries > 1 ? "A twenty-eight-character nam" : "");  // missing bytes are zeros
    EXPECT_EQ(z.size, c.entries > 1 ? 10 : 0);
  }
  // Another header length or kind is not a table: the defaults are made.
  std::vector<uchar> bad = oldtable(false, 16);
  bad[6] = 0, bad[7] = 0;
  ASSERT_EQ(putsystable(lib.get(), nat("#MXRFONTS"), bad.data(), static_cast<int32_t>(bad.size())), 0);
  GENfontTable t(lib.get(), nat("#MXRFONTS"));
  EXPECT_TRUE(t.changed());
  EXPECT_EQ(lineof(t, 0).name, "DejaVu Serif");
}

TEST_F(FontTables, StoredEntriesAreSavedBack) {
  auto lib = make("save.lbs");
  loadfonttab(lib.get(), true);
  tqappfile::fonttable& t = lib->getfonttab(true);
  t.numbers[1] = xFONTgetFontNumber("Some Font");
  t.numbers[20] = xFONTgetFontNumber("Later Font");
  t.stored[20] = 1;
  ASSERT_EQ(savefonttab(lib.get(), true), 0);
  GENfontTable r(lib.get(), nat("#MXRFONTS"));
  const line one = lineof(r, 1);
  EXPECT_EQ(one.name, "Some Font");
  EXPECT_EQ(one.size, 10);
  EXPECT_EQ(one.family, kFontFamilyDefault);
  EXPECT_EQ(r.list().linecnt(), 21);  // lines made up to the entry
  EXPECT_EQ(lineof(r, 20).name, "Later Font");
  EXPECT_EQ(lineof(r, 5).name, "");   // never stored: left alone

  // Reloading the table gives the same numbers for the entries 0-15.
  reloadtable(lib.get(), nat("#MXRFONTS"));
  EXPECT_EQ(lib->getfonttab(true).numbers[1], xFONTgetFontNumber("some font"));
  EXPECT_EQ(lib->getfonttab(true).stored[20], 0);

  // A window table keeps the window size for its saved entries.
  loadfonttab(lib.get(), false);
  ASSERT_EQ(savefonttab(lib.get(), false), 0);
  GENfontTable w0(lib.get(), nat("#MXWFONTS"));
  EXPECT_EQ(lineof(w0, 0).size, 12);

  // A class of another type under the table's name is not overwritten.
  auto other = make("taken.lbs");
  int32_t n = 0;
  ASSERT_EQ(classdir(other.get()).insert(nat("#MXWFONTS"), kFmtWindow, n), 0);
  GENfontTable w(other.get(), nat("#MXWFONTS"));
  EXPECT_TRUE(w.changed());
  EXPECT_EQ(w.save(), kErrNotSystemTable);
}

TEST_F(FontTables, FontValuesOfAttributes) {
  auto lib = make("attr.lbs");
  loadfonttab(lib.get(), false);
  const tqappfile::fonttable& t = lib->getfonttab(false);
  // A font in the table is stored as its entry; another as the default
  // entry; the size is kept.
  attval a(lib.get(), false, qfnt{14, t.numbers[1], 0, 0, 0});
  EXPECT_EQ(a.kind(), attkind::kFontSizeExtra);
  EXPECT_EQ(a.font(), 1);
  EXPECT_EQ(a.size(), 14);
  attval b(lib.get(), false, qfnt{9, xFONTgetFontNumber("Not In Table"), 0, 0, 0});
  EXPECT_EQ(b.font(), t.defentry);

  // Its word, read back, gives the same font; reports take the extra bits
  // as the leading, windows do not.
  uint32_t word = 0;
  a.ctox(attkind::kFontSizeExtra, word);
  attval c;
  c.cfromx(attkind::kFontSizeExtra, word | (5u << 25));
  EXPECT_EQ(c.fnt(lib.get(), false), (qfnt{14, t.numbers[1], 0, 0, 0}));
  EXPECT_EQ(c.fnt(lib.get(), true), (qfnt{14, lib->getfonttab(true).numbers[1], 5, 0, 0}));
  EXPECT_EQ(c.fnt(lib.get(), true, 8, 3), (qfnt{8, lib->getfonttab(true).numbers[1], 3, 0, 0}));
  EXPECT_EQ(c.fnt(lib.get(), false, 8, 3), (qfnt{8, t.numbers[1], 0, 0, 0}));
  // A font value alone has no size of its own; other kinds give the
  // general standard font.
  attval f(attkind::kFont, 1);
  EXPECT_EQ(f.fnt(lib.get(), false), xFONTstandardFont(2));
  EXPECT_EQ(f.fnt(lib.get(), false, 11, 0), (qfnt{11, t.numbers[1], 0, 0, 0}));
  EXPECT_EQ(attval(attkind::kStyle, 1).fnt(lib.get(), true, 11, 1), xFONTstandardFont(2));
}

TEST(FontLists, SortedInsertAndDecoratedNames) {
  qlist names;
  ASSERT_EQ(names.clear(listVariable), 0);
  finfotype type;
  type.type = kCharacter;
  type.length = 255;
  ASSERT_EQ(names.addcol(1, type, nullptr), 1);
  for (const char* n : {"beta", "Alpha", "delta", "Gamma", "alpha"}) GENfontList::insertSingleColFont(names, nat(n));
  std::vector<std::string> got;
  for (int32_t i = 1; i <= names.linecnt(); i++) got.push_back(cell1(names, i));
  EXPECT_EQ(got, (std::vector<std::string>{"Alpha", "alpha", "beta", "delta", "Gamma"}));
  // Names only: the machine's fonts go into the sorted list as it is.
  ASSERT_EQ(listfonts(names, false, false, false, true), 0);
  std::string before;
  bool dejavu = false;
  for (int32_t i = 1; i <= names.linecnt(); i++) {
    const std::string name = cell1(names, i);
    EXPECT_LE(nat(before.c_str()).compare(nat(name.c_str()), 1), 0) << before << " / " << name;
    before = name;
    dejavu = dejavu || before == "DejaVu Sans";
  }
  EXPECT_TRUE(dejavu);
  EXPECT_GT(names.linecnt(), 5);
  names = qnil;

  // The machine's fonts: DejaVu Sans is an outline font in its bucket.
  int32_t family = -1, scalable = 0, extra = -1;
  ASSERT_TRUE(GENfontList::screen().getFontInfo(nat("dejavu sans"), family, scalable, extra));
  EXPECT_EQ(family, 0);
  EXPECT_NE(scalable, 0);
  EXPECT_EQ(extra, 0);
  EXPECT_FALSE(GENfontList::screen().getFontInfo(nat("No Such Font Here"), family, scalable, extra));

  qlist all;
  ASSERT_EQ(listfonts(all, false, true, false, false), 0);
  ASSERT_GT(all.linecnt(), 0);
  bool seen = false;
  for (int32_t i = 1; i <= all.linecnt(); i++) {
    const std::string text = cell1(all, i);
    if (text.find("DejaVu Sans") == std::string::npos || text.size() != 14 + 11) continue;
    // Outline icon 164, then a move to position 20, in the machine's order.
    const std::string codes("\x1B\x06\xA4\x00\x00\x00\x00\x00\x1B\x03\x14\x00\x00\x00", 14);
    EXPECT_EQ(text.substr(0, 14), codes);
    fldval v;
    all.getcval(i, 2, kBoolean, 0, v);
    EXPECT_EQ(v.getbool(), 2);  // true
    seen = true;
  }
  EXPECT_TRUE(seen);
  all = qnil;
}

// Theme fonts are listed by their names after the machine's fonts, sorted
// with them in the full list (not scalable: led only by the move), and
// inserted in order into a names-only list.
TEST(FontLists, ThemeFontsByName) {
  const std::vector<std::string> themes = {
      "ThemeLabel",       "ThemePushButton",  "ThemeApplication",   "ThemeSystem",
      "ThemeEmphasizedSystem", "ThemeSmallSystem", "ThemeSmallEmphasizedSystem", "ThemeMenuTitle",
      "ThemeMenuItem",    "ThemeMenuItemMark", "ThemeMenuItemCmdKey", "ThemeWindowTitle",
      "ThemeUtilityWindowTitle", "ThemeAlertHeader", "ThemeViews", "ThemeFixedWidth"};
  qlist plain, with;
  ASSERT_EQ(listfonts(plain, false, false, false, false), 0);
  ASSERT_EQ(listfonts(with, false, true, true, false), 0);
  EXPECT_EQ(with.linecnt(), plain.linecnt() + 16);
  const std::string move("\x1B\x03\x14\x00\x00\x00", 6);
  std::set<std::string> found;
  std::string before;
  for (int32_t i = 1; i <= with.linecnt(); i++) {
    std::string text = cell1(with, i);
    const size_t at = text.rfind(move);
    ASSERT_NE(at, std::string::npos) << text;
    const std::string name = text.substr(at + move.size());
    EXPECT_LE(nat(before.c_str()).compare(nat(name.c_str())), 0) << before << " / " << name;
    before = name;
    if (name.rfind("Theme", 0) != 0 || std::find(themes.begin(), themes.end(), name) == themes.end()) continue;
    found.insert(name);
    EXPECT_EQ(at, 0u) << name;  // no outline icon
    fldval v;
    with.getcval(i, 2, kBoolean, 0, v);
    EXPECT_EQ(v.getbool(), 1) << name;  // false
  }
  EXPECT_EQ(found.size(), 16u);

  qlist names;
  ASSERT_EQ(names.clear(listVariable), 0);
  finfotype type;
  type.type = kCharacter;
  type.length = 255;
  ASSERT_EQ(names.addcol(1, type, nullptr), 1);
  ASSERT_EQ(listfonts(names, false, false, true, true), 0);
  std::set<std::string> named;
  for (int32_t i = 1; i <= names.linecnt(); i++) {
    named.insert(cell1(names, i));
    if (i > 1) {
      EXPECT_LE(nat(cell1(names, i - 1).c_str()).compare(nat(cell1(names, i).c_str()), 1), 0);
    }
  }
  for (const std::string& t : themes) EXPECT_EQ(named.count(t), 1u) << t;
  plain = qnil;
  with = qnil;
  names = qnil;
}

// The name of a font record: a number's name, "Theme" and the table's name
// for a theme font (cut to the room given), nothing for a theme id the table
// does not hold or for no record.
TEST(FontLists, NamesOfFontRecords) {
  unsigned char out[64];
  qfnt label;
  label.font = 6;
  label.flags = kQfntTheme;
  EXPECT_EQ(GDIgetFontName(&label, out, 64), 10);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 10), "ThemeLabel");
  EXPECT_EQ(GDIgetFontName(&label, out, 7), 7);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 7), "ThemeLa");
  qfnt fixed = label;
  fixed.font = 200;
  EXPECT_EQ(GDIgetFontName(&fixed, out, 64), 15);
  qfnt unknown = label;
  unknown.font = 7;
  EXPECT_EQ(GDIgetFontName(&unknown, out, 64), 0);
  EXPECT_EQ(GDIgetFontName(nullptr, out, 64), 0);
  qfnt plain;
  plain.font = xFONTgetFontNumber("DejaVu Sans");
  EXPECT_EQ(GDIgetFontName(&plain, out, 64), 11);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 11), "DejaVu Sans");
  for (int i = 0; i < kThemeFonts; i++) EXPECT_GE(xFONTthemeFontId(i), 0) << i;
  EXPECT_EQ(xFONTthemeFontId(16), -1);
}

TEST(StoredLengths, AsText) {
  struct {
    bool cm;
    int32_t length;
    bool unit;
    const char* text;
  } cases[] = {
      {false, 1000, true, "1.00 in"}, {false, 1234, false, "1.23"}, {false, 1235, false, "1.24"},
      {true, 1000, true, "2.54 cm"},  {true, 0, false, "0.00"},     {true, -500, true, "-1.27 cm"},
  };
  for (const auto& c : cases) {
    setmeasureincm(c.cm);
    str255 out;
    ctomstr(c.length, c.unit, out);
    EXPECT_EQ(std::string(out.view()), c.text) << c.length;
  }
  setmeasureincm(false);
}

}  // namespace
}  // namespace libtest
