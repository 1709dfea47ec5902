// The four format tables of a library: the stored bytes, the defaults,
// loading when a library opens and after its class data is replaced, the
// coded form of a format and the validity of formats and masks.

#include <cstring>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/classdir.h"
#include "library/dformtab.h"
#include "library/fmtref.h"
#include "library/fmttables.h"
#include "library/systable.h"
#include "library/tests/libfixture.h"

namespace libtest {
namespace {

constexpr short kNumbers = 1, kBooleans = 2, kTexts = 3, kMasks = 4;

std::string entry(const tqappfile* lib, short kind, short i) {
  str255 out(kCsetNative);
  gettablestr(lib, kind, i, out);
  return std::string(out.view());
}
str255 native(const std::string& s) { return str255(s.c_str(), kCsetNative); }

// The stored block of a table whose first area is blob: the header (kind 3,
// header length 24, records area the blob, the 1-byte method and record
// data areas), the blob and those two bytes.
std::vector<uchar> block(const std::vector<uchar>& blob) {
  std::vector<uchar> b = {3, 0, 0, 0, 0, 0, 24, 0};
  const uint32_t n = static_cast<uint32_t>(blob.size());
  for (int i = 0; i < 4; i++) b.push_back(static_cast<uchar>(n >> (8 * i)));
  const uchar rest[] = {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
  b.insert(b.end(), rest, rest + sizeof rest);
  b.insert(b.end(), blob.begin(), blob.end());
  b.push_back(0);
  b.push_back(0);
  return b;
}

class FormatTables : public libenginefx {
 protected:
  void SetUp() override {
    libenginefx::SetUp();
    short err = 0;
    lib = make("tables.lbs", 0, &err);
    ASSERT_EQ(err, 0);
  }
  void TearDown() override {
    if (lib) lib->close();
    lib.reset();
    libenginefx::TearDown();
  }
  int32_t add(const std::string& name, fmtty type) {
    int32_t n = 0;
    EXPECT_EQ(classdir(lib.get()).insert(nm(name), type, n), 0) << name;
    return n;
  }
  int32_t find(const std::string& name) {
    int32_t n = 0;
    fmtty type = 0;
    return classdir(lib.get()).find(nm(name), n, type, 1, 1) ? n : 0;
  }
  std::unique_ptr<tqappfileStd> lib;
  std::vector<uchar> stored(tqappfile* l, const char* name) {
    std::vector<uchar> b;
    EXPECT_EQ(getsystable(l, native(name), b), 0) << name;
    return b;
  }
};

TEST_F(FormatTables, StoredBytesOfEachTable) {
  auto lib = make("stored.lbs");
  const struct {
    short kind;
    const char* name;
  } tables[] = {{kNumbers, "#NFORMS"}, {kBooleans, "#BFORMS"}, {kTexts, "#TFORMS"}, {kMasks, "#MASKS"}};
  for (const auto& t : tables) {
    for (short i = 1; i <= 30; i++) settablestr(lib.get(), t.kind, i, native(""));
    settablestr(lib.get(), t.kind, 1, native("ab"));
    settablestr(lib.get(), t.kind, 3, native("xyz"));
    settablestr(lib.get(), t.kind, 30, native(std::string(80, 'q')));
    ASSERT_EQ(saveformtable(lib.get(), t.kind), 0) << t.name;
    std::vector<uchar> blob = {30, 2, 'a', 'b', 0, 3, 'x', 'y', 'z'};
    blob.insert(blob.end(), 26, 0);  // entries 4 to 29 empty
    blob.push_back(80);
    blob.insert(blob.end(), 80, 'q');
    EXPECT_EQ(stored(lib.get(), t.name), block(blob)) << t.name;
  }
  // The largest table: 30 entries of 80 characters.
  for (short i = 1; i <= 30; i++)
    settablestr(lib.get(), kMasks, i, native(std::string(80, static_cast<char>('A' + i % 26))));
  ASSERT_EQ(saveformtable(lib.get(), kMasks), 0);
  EXPECT_EQ(stored(lib.get(), "#MASKS").size(), 24u + kFormTableBytes + 2);
}

TEST_F(FormatTables, EntriesAreCutAndOutsideIndexesIgnored) {
  auto lib = make("entries.lbs");
  settablestr(lib.get(), kTexts, 2, native(std::string(100, 'x')));
  EXPECT_EQ(entry(lib.get(), kTexts, 2), std::string(80, 'x'));
  // A platform text is kept in the native set.
  settablestr(lib.get(), kTexts, 4, str255("\x8A", kCsetPlatform));  // a-umlaut
  str255 back(kCsetNative);
  gettablestr(lib.get(), kTexts, 4, back);
  EXPECT_EQ(back.cset(), kCsetNative);
  EXPECT_EQ(back.compare(str255("\x8A", kCsetPlatform)), 0);
  // Kinds and indexes outside leave the text as it was.
  for (const auto& [kind, index] : std::vector<std::pair<short, short>>{{0, 1}, {5, 1}, {1, 0}, {1, 31}}) {
    settablestr(lib.get(), kind, index, native("no"));
    str255 out = native("kept");
    gettablestr(lib.get(), kind, index, out);
    EXPECT_EQ(std::string(out.view()), "kept") << kind << " " << index;
  }
}

TEST_F(FormatTables, DefaultsWhenTheLibraryHasNone) {
  auto lib = make("fresh.lbs");
  // Opening reads the tables; a library without them has the defaults in
  // memory and nothing written.
  const struct {
    short kind;
    int32_t first, last;
  } ranges[] = {{kNumbers, 16060, 16071}, {kBooleans, 16080, 16087}, {kTexts, 16090, 16096}, {kMasks, 16100, 16112}};
  for (const auto& r : ranges) {
    const short count = static_cast<short>(r.last - r.first + 1);
    for (short i = 1; i <= 30; i++) {
      str255 want(kCsetNative);
      if (i <= count) rstr(r.first + i - 1, want, kCsetNative);
      EXPECT_EQ(entry(lib.get(), r.kind, i), std::string(want.view())) << r.kind << " " << i;
      if (i <= count) {
        EXPECT_FALSE(want.empty()) << r.first + i - 1;
        str255 message;
        // Every default is a valid format or mask of its table.
        const short valid =
            r.kind == kMasks ? isvalidmaskstring(want, message) : isvalidformatstring(want, r.kind, message);
        EXPECT_NE(valid, 0) << std::string(want.view()) << ": " << std::string(message.view());
      }
    }
  }
  int32_t n = 0;
  EXPECT_EQ(findsystable(lib.get(), native("#MASKS"), n), 1);
  // Loading with writing allowed makes the missing class with the defaults.
  settablestr(lib.get(), kMasks, 20, native("###"));
  fmtref ref;
  loadformtable(lib.get(), kMasks, &ref);
  EXPECT_EQ(ref.cls, 0);  // nothing was read
  EXPECT_EQ(entry(lib.get(), kMasks, 20), "");
  ASSERT_EQ(findsystable(lib.get(), native("#MASKS"), n), 0);
  loadformtable(lib.get(), kMasks, &ref);
  EXPECT_EQ(ref.cls, n);
  EXPECT_EQ(entry(lib.get(), kMasks, 1), "(###) ###-####");
}

TEST_F(FormatTables, ReadWhenTheLibraryOpensAgain) {
  {
    auto lib = make("again.lbs");
    settablestr(lib.get(), kNumbers, 12, native("0.000"));
    settablestr(lib.get(), kBooleans, 1, native("'on';'off'"));
    ASSERT_EQ(saveformtable(lib.get(), kNumbers), 0);
    ASSERT_EQ(saveformtable(lib.get(), kBooleans), 0);
    settablestr(lib.get(), kTexts, 1, native("not saved"));
  }
  auto lib = std::make_unique<tqappfileStd>();
  ASSERT_EQ(openlib(*lib, "again.lbs"), 0);
  EXPECT_EQ(entry(lib.get(), kNumbers, 12), "0.000");
  EXPECT_EQ(entry(lib.get(), kNumbers, 1), "#,##0.00");
  EXPECT_EQ(entry(lib.get(), kBooleans, 1), "'on';'off'");
  EXPECT_EQ(entry(lib.get(), kTexts, 1), "U@@@@@@@@@@@@@@@@@@@@");
}

TEST_F(FormatTables, ShortAndDamagedStoredTables) {
  auto lib = make("short.lbs");
  for (short i = 1; i <= 30; i++) settablestr(lib.get(), kTexts, i, native("was"));
  // A table that ends after entry 5 (the last one running past the end).
  const std::vector<uchar> shortblob = {30, 1, 'a', 0, 2, 'b', 'c', 1, 'd', 5, 'e', 'f'};
  const int32_t shortlength = static_cast<int32_t>(shortblob.size());
  ASSERT_EQ(putsystablearea(lib.get(), native("#TFORMS"), 3, shortblob.data(), shortlength), 0);
  loadformtable(lib.get(), kTexts, nullptr);
  const char* want[] = {"a", "", "bc", "d", "ef", "was", "was"};
  for (short i = 1; i <= 7; i++) EXPECT_EQ(entry(lib.get(), kTexts, i), want[i - 1]) << i;
  EXPECT_EQ(entry(lib.get(), kTexts, 30), "was");

  // Tables that do not read: defaults in memory, and what is stored stays
  // as it was (it is not overwritten with the defaults).
  const std::vector<std::vector<uchar>> damaged = {{29, 1, 'a'}, {30}, {}};
  for (const auto& blob : damaged) {
    ASSERT_EQ(putsystablearea(lib.get(), native("#TFORMS"), 3, blob.data(), static_cast<int32_t>(blob.size())), 0);
    const std::vector<uchar> before = stored(lib.get(), "#TFORMS");
    settablestr(lib.get(), kTexts, 1, native("edited"));
    loadformtable(lib.get(), kTexts, nullptr);
    EXPECT_EQ(entry(lib.get(), kTexts, 1), "U@@@@@@@@@@@@@@@@@@@@") << blob.size();
    EXPECT_EQ(stored(lib.get(), "#TFORMS"), before) << blob.size();
  }
}

TEST_F(FormatTables, ANameTakenByAnotherClass) {
  const int32_t other = add("#NFORMS", kFmtCode);
  ownedhandle was;
  ASSERT_EQ(lib->classbytes(other, was.h), 0);
  const std::vector<uchar> wasbytes(was.h.data(), was.h.data() + was.h.used());
  settablestr(lib.get(), kNumbers, 1, native("0.0"));
  EXPECT_EQ(saveformtable(lib.get(), kNumbers), kErrNotSystemTable);
  ownedhandle now;
  ASSERT_EQ(lib->classbytes(other, now.h), 0);
  EXPECT_EQ(std::vector<uchar>(now.h.data(), now.h.data() + now.h.used()), wasbytes);
  // Loading keeps to the defaults and writes nothing.
  loadformtable(lib.get(), kNumbers, nullptr);
  EXPECT_EQ(entry(lib.get(), kNumbers, 1), "#,##0.00");
}

TEST_F(FormatTables, ReloadedWhenTheClassDataIsReplaced) {
  ASSERT_EQ(saveformtable(lib.get(), kMasks), 0);
  const int32_t table = find("#MASKS");
  ASSERT_NE(table, 0);
  // The class's binary form with a table of two masks.
  std::vector<uchar> blob = {30, 3, '#', '#', '#', 2, 'A', 'A'};
  blob.insert(blob.end(), 28, 0);
  const std::vector<uchar> b = block(blob);
  crbtype* row = nullptr;
  ASSERT_EQ(appfmt::newfmtcrb(kFmtSystemTable, row), 0);
  fldval* v = nullptr;
  row->getfvalp(kFmtColSysTable, v, 1);
  v->setbinary(kBinary, b.data(), static_cast<int32_t>(b.size()), 0);
  ownedhandle form;
  ASSERT_TRUE(appfmt::getfmthan(row, form.h));
  delete row;
  ASSERT_EQ((fmtref{lib.get(), table}).setbinary(form.h), 0);
  EXPECT_EQ(entry(lib.get(), kMasks, 1), "###");
  EXPECT_EQ(entry(lib.get(), kMasks, 2), "AA");
  EXPECT_EQ(entry(lib.get(), kMasks, 3), "");
  // And reloadtable by name does the same after an edit in memory.
  settablestr(lib.get(), kMasks, 1, native("@@"));
  reloadtable(lib.get(), native("#MASKS"));
  EXPECT_EQ(entry(lib.get(), kMasks, 1), "###");
}

TEST_F(FormatTables, CodedForm) {
  auto l = make("coded.lbs");
  for (short i = 1; i <= 30; i++) settablestr(l.get(), kNumbers, i, native(""));
  settablestr(l.get(), kNumbers, 3, native("0.00"));
  settablestr(l.get(), kNumbers, 7, native("0.00"));
  settablestr(l.get(), kNumbers, 12, native("#,##0"));
  const struct {
    const char* text;
    short kind;
    uchar date;
    short result;
    std::string coded;
  } cases[] = {
      {"0.00", kNumbers, 0, 1, "03"},     // the lowest equal entry
      {"#,##0", kNumbers, 0, 1, "012"},   // no leading zeros
      {"0.0", kNumbers, 0, 1, "10.0"},    // a literal
      {"", kNumbers, 0, 1, ""},           // no format
      {"0.00", kBooleans, 0, 1, "10.00"}, // another table
      {"0.00", 5, 0, 0, "0.00"},          // not a table: unchanged
      {"0.00", 0, 0, 0, "0.00"},
  };
  for (const auto& c : cases) {
    str255 text = native(c.text);
    EXPECT_EQ(convstrtoindex(l.get(), text, c.kind, c.date), c.result) << c.text << " " << c.kind;
    EXPECT_EQ(std::string(text.view()), c.coded) << c.text << " " << c.kind;
  }
  // With the date flag the date formats are compared, whatever the kind.
  ASSERT_EQ(loaddformtab(l.get(), nullptr), 0);
  str255 date = native("%d/%m/%y");
  EXPECT_EQ(convstrtoindex(l.get(), date, 5, 1), 1);
  EXPECT_EQ(std::string(date.view()), "02");
  // A literal is cut at 255 characters.
  str255 longtext = native(std::string(255, 'z'));
  EXPECT_EQ(convstrtoindex(l.get(), longtext, kTexts, 0), 1);
  EXPECT_EQ(std::string(longtext.view()), "1" + std::string(254, 'z'));
}

TEST(FormatValidity, FormatsAndMasks) {
  const struct {
    short kind;  // 4: an input mask
    std::string text;
    bool valid;
    int32_t message;  // the message given when invalid
  } cases[] = {
      {1, "#,##0.00", true, 0},
      {1, "#A", false, 5092},
      {2, "'Yes';'No'", true, 0},
      {2, "Yes", false, 5092},
      {3, "@@@ @@@", true, 0},
      {3, "@@@#", false, 5092},
      {5, "#A", true, 0},  // not a table of formats
      {0, "anything", true, 0},
      {1, std::string(80, '0'), true, 0},
      {1, std::string(81, '0'), false, 5097},
      {4, "", true, 0},
      {4, "(###) ###-####", true, 0},
      {4, "\"A-Z\"##", true, 0},
      {4, "##0", false, 5093},
      {4, "[###]", false, 5093},
      {4, "xyz-/", false, 5096},  // no position to type into
      {4, "\"\"", false, 5096},  // an empty class is dropped
      {4, std::string(81, '#'), false, 5094},
      {4, std::string(80, '#'), true, 0},
  };
  for (const auto& c : cases) {
    str255 message;
    const str255 text = native(c.text);
    const short valid = c.kind == 4 ? isvalidmaskstring(text, message) : isvalidformatstring(text, c.kind, message);
    EXPECT_EQ(valid != 0, c.valid) << c.kind << " " << c.text;
    if (c.valid) continue;
    str255 want;
    rstr(c.message, want);
    if (c.message == 5092 || c.message == 5093) {
      EXPECT_EQ(std::string(message.view()).find('$'), std::string::npos) << c.text;
    } else {
      EXPECT_EQ(std::string(message.view()), std::string(want.view())) << c.text;
    }
    EXPECT_FALSE(message.empty()) << c.text;
  }
  // The reserved character is named in the message.
  str255 message;
  EXPECT_EQ(isvalidmaskstring(native("##{"), message), 0);
  EXPECT_NE(std::string(message.view()).find('{'), std::string::npos);
}

}  // namespace
}  // namespace libtest
