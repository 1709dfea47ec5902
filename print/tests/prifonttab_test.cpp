// A job's font table: fonts entered once per key, their forms on the five
// platforms, the portable form a saved job stores, and other platforms'
// forms carried through a save and a load untouched.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "core/value/fldval.h"
#include "fields/fieldstyles.h"
#include "library/fonttab.h"
#include "library/tests/libfixture.h"
#include "platform/fonts.h"
#include "print/prifonttab.h"
#include "print/prijob.h"
#include "print/prioutput.h"
#include "print/prisave.h"

namespace {

class quiet final : public PRIprocClass {
 public:
  int32_t PriProc(PRIjobStruct*, uint32_t, uintptr_t, void*) override { return 0; }
};

constexpr int32_t kKeyTable3 = 2 * 65536 + 3;
// The column of the saved job's last row that holds its font table.
constexpr short kJobFonts = 16;

class FontTable : public libtest::libfx {
 protected:
  void SetUp() override {
    libfx::SetUp();
    PRIopen();
    lib = make("fonts.lbs");
    font = xFONTstandardFont(3);
    fontname = xFONTgetFontName(font.font);
  }
  void TearDown() override {
    if (job != nullptr) PRIkillJob(job);
    PRIclose();
    lib.reset();
    libfx::TearDown();
  }

  // A job saving to a file of the test's folder, one text in the font.
  void startjob(const std::string& file, tqappfile* library) {
    PRIinitDestinationParms(&dest);
    dest.mDevice = kDevDisk;
    dest.mDiskFile.set(path(file).c_str(), kCsetNative);
    PRIparmStruct parms;
    parms.owner = &owner;
    parms.dest = &dest;
    parms.library = library;
    ASSERT_EQ(PRIstartJob(&parms), 0u);
    job = parms.job;
    ASSERT_EQ(PRIstartPage(job), 0u);
    addtext("text");
  }
  void addtext(const char* s, int16_t style = 0) {
    fldval v;
    v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s), static_cast<int32_t>(strlen(s)), 0);
    PRIobjectStruct o;
    o.kind = kPriText;
    o.value = &v;
    o.style = style;
    o.spec.font = font;
    o.pos = qpripos(kPosContent, qpripage{1, 1}, qprirect(0, 0, 50000, 5000));
    ASSERT_EQ(PRIaddObject(job, &o), 0u);
  }
  uint32_t endjob() {
    const uint32_t err = PRIendJob(job);
    job = nullptr;
    return err;
  }

  // The font table a saved job's file carries.
  std::vector<PRIfontRow> savedfonts(const std::string& file) {
    std::ifstream in(path(file), std::ios::binary);
    const std::vector<uchar> b((std::istreambuf_iterator<char>(in)), {});
    std::vector<PRIfontRow> rows;
    if (b.size() < 8) return rows;
    const uint32_t offset = uint32_t{b[4]} << 24 | uint32_t{b[5]} << 16 | uint32_t{b[6]} << 8 | b[7];
    short err = 0;
    lsttype pages(nullptr, b.data() + offset, static_cast<int32_t>(b.size() - offset), err, 0, nullptr, kListTrustNone);
    EXPECT_EQ(err, 0);
    fldval cell;
    pages.getcval(pages.linecnt(), kJobFonts, 127, 0, cell);
    lsttype* fonts = cell.getlist(0, 1, 0);
    EXPECT_NE(fonts, nullptr);
    if (fonts != nullptr) {
      EXPECT_TRUE(PRIfontTableClass::fromDisk(*fonts, rows));
    }
    return rows;
  }

  std::unique_ptr<tqappfileStd> lib;
  qfnt font;
  std::string fontname;
  quiet owner;
  PRIdestParmStruct dest;
  PRIjobStruct* job = nullptr;
};

// Texts in one font share its row, which holds this platform's number and
// name; a reference resolves to that font, and the standard font answers
// a reference of 0.
TEST_F(FontTable, TextsInOneFontShareARow) {
  startjob("share.rep", nullptr);
  addtext("again");
  ASSERT_EQ(job->fonts.size(), 1u);
  const PRIfontRow& row = job->fonts[0];
  EXPECT_EQ(row.key, 3 * 65536 + font.font);
  EXPECT_EQ(row.flags, PRIfontRow::kHasName | PRIfontRow::kHasNumber);
  EXPECT_EQ(row.own().name, fontname);
  PRIfontTableClass table(job);
  EXPECT_EQ(table.locateFont(0, 0, &font), 1);
  EXPECT_EQ(PRIfontTableClass::getPlatformRowNumber(), 4);
  PRItextSpec spec;
  table.setSpec(-1, spec);
  EXPECT_EQ(spec.font.font, font.font);
  PRItextSpec plain;
  table.setSpec(0, plain);
  EXPECT_EQ(plain.font.font, xFONTstandardFont(3).font);
  // A style number with bit 15 set is a reference already.
  EXPECT_EQ(table.addStyle(static_cast<int16_t>(-1), 0, &font), -1);
  EXPECT_EQ(endjob(), 0u);
}

// Saved, the table is portable: a font by number that the library's report
// font table names becomes that entry, and the entry brings its name on
// every platform whose report font table the library holds; its font
// number is not kept.
TEST_F(FontTable, AFontTheReportTableNamesIsStoredAsItsEntry) {
  lib->getfonttab(true).numbers[2] = font.font;  // entry 3
  {
    GENfontTable windows(lib.get(), str255("#WIRFONTS", kCsetNative));
    windows.setEntry(2, str255("Tahoma", kCsetNative));
    ASSERT_EQ(windows.save(), 0);
  }
  startjob("portable.rep", lib.get());
  ASSERT_EQ(endjob(), 0u);
  const std::vector<PRIfontRow> rows = savedfonts("portable.rep");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].key, kKeyTable3);
  EXPECT_FALSE(rows[0].flags & PRIfontRow::kHasNumber);
  EXPECT_TRUE(rows[0].flags & PRIfontRow::kHasName);
  EXPECT_EQ(rows[0].own().name, fontname);
  EXPECT_EQ(rows[0].platforms[0].name, "Tahoma");
  EXPECT_EQ(rows[0].platforms[1].name, "") << "the library has no table for the second platform";
  EXPECT_EQ(PRIfontTableClass::getFontTableName(1), std::string("#WIRFONTS"));
  EXPECT_EQ(PRIfontTableClass::getFontTableName(3), nullptr);
}

// Another platform's form of a font is stored as it is, and a job loaded
// from the file stores it again unchanged.
TEST_F(FontTable, AnotherPlatformsFormSurvivesALoadAndASave) {
  startjob("first.rep", nullptr);
  ASSERT_EQ(job->fonts.size(), 1u);
  const PRIfontPlatform windows{"Segoe UI", 12, 11, 1, 2, 0xFF0000};
  const PRIfontPlatform other{"Helvetica", 0, 9, 0, 1, 0x00FF00};
  job->fonts[0].platforms[0] = windows;
  job->fonts[0].platforms[4] = other;
  ASSERT_EQ(endjob(), 0u);
  std::vector<PRIfontRow> rows = savedfonts("first.rep");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].platforms[0], windows);
  EXPECT_EQ(rows[0].platforms[4], other);

  PRIdestParmStruct again;
  PRIinitDestinationParms(&again);
  again.mDevice = kDevDisk;
  again.mDiskFile.set(path("second.rep").c_str(), kCsetNative);
  PRIparmStruct parms;
  parms.dest = &again;
  ASSERT_EQ(PRIloadJob(&parms, path("first.rep")), 0u);
  rows = savedfonts("second.rep");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].platforms[0], windows);
  EXPECT_EQ(rows[0].platforms[4], other);
  EXPECT_EQ(rows[0].own().name, fontname);
  EXPECT_EQ(file("second.rep"), file("first.rep"));
}

// A font known by its name has a row of its own (kind 4, its name flag), is
// not the row of the same font by number, resolves with its name flag, and
// is stored with its name so that a loaded job finds it by name again.
TEST_F(FontTable, AFontKnownByNameKeepsItsNameFlag) {
  startjob("byname.rep", nullptr);
  const qfnt bynumber = font;
  font.flags |= kQfntByName;
  addtext("by name");
  addtext("by name again");
  ASSERT_EQ(job->fonts.size(), 2u);
  const PRIfontRow& row = job->fonts[1];
  EXPECT_EQ(row.key, 4 * 65536 + font.font);
  EXPECT_EQ(row.flags, PRIfontRow::kHasName | PRIfontRow::kHasNumber | PRIfontRow::kByName);
  PRIfontTableClass table(job);
  EXPECT_EQ(table.locateFont(0, 0, &font), 2);
  EXPECT_EQ(table.locateFont(0, 0, &bynumber), 1);
  PRItextSpec spec;
  table.setSpec(-2, spec);
  EXPECT_EQ(spec.font.font, font.font);
  EXPECT_TRUE(spec.font.flags & kQfntByName);
  PRItextSpec plain;
  table.setSpec(-1, plain);
  EXPECT_FALSE(plain.font.flags & kQfntByName);

  PRIfontRow* r = nullptr;
  PRIfontPlatform* own = nullptr;
  ASSERT_TRUE(table.getCrbs(2, r, own));
  EXPECT_EQ(r, &job->fonts[1]);
  EXPECT_EQ(own, &job->fonts[1].own());
  ASSERT_TRUE(table.getCrbs(2, r, own, 1));
  EXPECT_EQ(own, &job->fonts[1].platforms[0]);
  for (const auto& [line, platform] : {std::pair{3, 0}, std::pair{0, 0}, std::pair{1, 6}}) {
    EXPECT_FALSE(table.getCrbs(line, r, own, platform)) << line << " " << platform;
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(own, nullptr);
  }
  ASSERT_EQ(endjob(), 0u);

  std::vector<PRIfontRow> rows = savedfonts("byname.rep");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].key, 4 * 65536 + font.font);
  EXPECT_EQ(rows[1].flags, PRIfontRow::kHasName | PRIfontRow::kByName) << "numbers are looked up again by name";
  EXPECT_EQ(rows[1].own().name, fontname);
  PRIjobStruct loaded;
  loaded.fonts = rows;
  PRItextSpec again;
  PRIfontTableClass(&loaded).setSpec(-2, again);
  EXPECT_EQ(again.font.font, font.font);
  EXPECT_TRUE(again.font.flags & kQfntByName);
}

// A text of a field style takes the style's font and size on this
// platform; saved, the row brings the style's form on the other platforms
// the style has lines for.
TEST_F(FontTable, AFieldStyleGivesItsFontOnEachPlatform) {
  STYfieldstyles* styles = gSTYgetStyleTable(lib.get());
  ASSERT_NE(styles, nullptr);
  int32_t line = 0;
  ASSERT_EQ(styles->addstyle(str255("Heading", kCsetNative), line, 0), 1);
  using S = STYfieldstyles;
  ASSERT_EQ(styles->setstylemask(line, S::kPropFont | S::kPropSize, true), 1);
  ASSERT_EQ(styles->setstyleattr(line, S::kMacPlatform, S::kPlatFont, str255(fontname.c_str(), kCsetNative)), 1);
  ASSERT_EQ(styles->setstyleattr(line, S::kMacPlatform, S::kPlatSize, 18), 1);
  ASSERT_EQ(styles->setstyleattr(line, 1, S::kPlatFont, str255("Verdana", kCsetNative)), 1);
  ASSERT_EQ(styles->setstyleattr(line, 1, S::kPlatSize, 16), 1);
  const auto number = static_cast<int16_t>(styles->getstylehead(line, S::kColNumber));

  startjob("style.rep", lib.get());
  font = qfnt();
  addtext("styled", number);
  addtext("styled again", number);
  ASSERT_EQ(job->fonts.size(), 2u);
  const PRIfontRow& row = job->fonts[1];
  EXPECT_EQ(row.key, 65536 + number);
  PRItextSpec spec;
  PRIfontTableClass(job).setSpec(-2, spec);
  EXPECT_EQ(spec.font.size, 18);
  EXPECT_EQ(xFONTgetFontName(spec.font.font), fontname);
  ASSERT_EQ(endjob(), 0u);
  const std::vector<PRIfontRow> rows = savedfonts("style.rep");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].platforms[0].name, "Verdana");
  EXPECT_EQ(rows[1].platforms[0].size, 16);
  EXPECT_EQ(rows[1].own().size, 18);
}

// A table in the older stored form (this platform's columns alone) still
// reads, its font numbers dropped; a list of neither form is refused.
TEST_F(FontTable, TheOlderStoredFormStillReads) {
  std::vector<DMRcolumnDefn> defn(8, DMRcolumnDefn{kBinary, 0, 0, 0});
  defn.back() = DMRcolumnDefn{fftNone, 0, 0, 0};
  std::unique_ptr<lsttype> older(lsttype::create(defn.data()));
  ASSERT_NE(older, nullptr);
  int32_t at = 0;
  ASSERT_EQ(older->insline(at), 0);
  const auto put = [&](short col, int32_t n) {
    fldval v;
    v.setlong(n);
    older->putcval(at, col, v);
  };
  put(1, PRIfontRow::kHasName | PRIfontRow::kHasNumber | PRIfontRow::kHasSize);
  put(2, 3 * 65536 + 7);
  fldval name;
  name.setchar(str255("Courier", kCsetNative), 0);
  older->putcval(at, 3, name);
  put(4, 14);
  std::vector<PRIfontRow> rows;
  ASSERT_TRUE(PRIfontTableClass::fromDisk(*older, rows));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].own().name, "Courier");
  EXPECT_EQ(rows[0].own().size, 14);
  EXPECT_EQ(rows[0].flags, PRIfontRow::kHasName | PRIfontRow::kHasSize);

  defn.resize(3);
  defn.back() = DMRcolumnDefn{fftNone, 0, 0, 0};
  std::unique_ptr<lsttype> neither(lsttype::create(defn.data()));
  EXPECT_FALSE(PRIfontTableClass::fromDisk(*neither, rows));
}

}  // namespace
