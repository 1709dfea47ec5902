// A library's preferences reached by name through paths from a method: the
// settings with their limits, and the rows of the library's colour, date
// format, format and colour map tables, each saved into the library when
// it changes.

#include <memory>
#include <string>

#include "app/tests/rootfixture.h"
#include "core/util/palette.h"
#include "engine/notation/tqiappfile.h"
#include "library/tqiappprefs.h"
#include "fields/fieldstyles.h"
#include "library/colortables.h"
#include "library/dformtab.h"
#include "library/fmttables.h"

namespace roottest {
namespace {

using LibPrefs = rootfx;

// The preferences of the library the test's methods run in.
const std::string kPrefs = "$clib.$prefs";

// Each setting by its name: an assignment's answer, and what it then reads.
TEST_F(LibPrefs, SettingsAreReachedByName) {
  const struct {
    const char* name;
    const char* given;
    double answer;
    const char* reads;
  } cases[] = {
      {"$centuryrange", "1950", 1, "1950"},
      {"$centuryrange", "9900", 0, "1950"},
      {"$exportdelimiter", "'|#'", 1, "|"},
      {"$exportdelimiter", "''", 1, ";"},
      {"$designresolution", "5000", 1, "5000"},
      {"$designresolution", "11", 0, "5000"},
      {"$weekstart", "kTuesday", 1, "kTuesday"},
      {"$startuptask", "'NoSuchTask'", 0, ""},
      {"$reportcalcerrors", "kTrue", 1, "1"},
      {"$quotedexport", "kFalse", 1, "0"},
      {"$sharedpictures", "kPictShareTrueColor", 1, "kPictShareTrueColor"},
      {"$sharedpictures", "kPictNoShare", 1, "kPictNoShare"},
      {"$sharedpictures", "kTuesday", 0, "kPictNoShare"},
      {"$sharedpictures", "3", 0, "kPictNoShare"},
  };
  for (const auto& c : cases) {
    const std::string at = kPrefs + "." + c.name;
    const vars v = run("set n to " + at + ".$assign(" + c.given + ")\nset s to " + at);
    EXPECT_EQ(v.n, c.answer) << c.name << " " << c.given;
    EXPECT_EQ(v.s, c.reads) << c.name << " " << c.given;
  }
  EXPECT_EQ(run("set s to " + kPrefs + ".$quotedexport.$name").s, "$quotedexport");
  // A share mode read from a library that no constant names reads as its
  // number, not as the constant that happens to follow the group.
  host->setpictshare(5);
  EXPECT_EQ(run("set s to " + kPrefs + ".$sharedpictures").s, "5");
  // Another open library's, through the group of open libraries.
  const vars opened = run("make r refer to $root.$libs.$add(" + quoted(newlib("other.lbs")) +
                          ",0,'Other','',code,msg)\nset n to $root.$libs.Other.$prefs.$centuryrange.$assign(1930)");
  ASSERT_EQ(opened.code, 0);
  EXPECT_EQ(opened.n, 1);
  tqappfile* other = app->findapp(str255("other", kCsetNative));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->getCenturyRangeSetting(), 1930);
}

// A group of rows reached by name walks from its first row to its last,
// and a row out of range is not found.
TEST_F(LibPrefs, TableGroupsWalkTheirRows) {
  const struct {
    const char* group;
    int rows;
  } groups[] = {{"$colors", 256},       {"$dateformats", 30}, {"$numberformats", 30}, {"$booleanformats", 30},
                {"$textformats", 30},   {"$inputmasks", 30},  {"$colormap", 272},     {"$windowfonts", 16}};
  for (const auto& g : groups) {
    const std::string at = kPrefs + "." + g.group;
    const std::string last = at + ".$findident(" + std::to_string(g.rows) + ")";
    const vars v = run("set s to " + at + ".$first().$name\nset n to " + last + ".$ident\nset code to isnull(" +
                       at + ".$next(" + last + "))\nset msg to isnull(" + at + ".$findident(" +
                       std::to_string(g.rows + 1) + "))");
    EXPECT_EQ(v.s, "1") << g.group;
    EXPECT_EQ(v.n, g.rows) << g.group;
    EXPECT_EQ(v.code, 1) << g.group << ": nothing after the last row";
    EXPECT_EQ(v.msg, "1") << g.group << ": a row out of range";
  }
  // A row of one format table is not a member of another.
  EXPECT_EQ(run("set n to isnull(" + kPrefs + ".$textformats.$next(" + kPrefs + ".$numberformats.$first()))").n, 1);
}

// A font row takes the name of an installed font only: an unknown or
// empty name changes nothing; a row's name and ident are its number in
// every table.
TEST_F(LibPrefs, FontRowsTakeInstalledFontsOnly) {
  const std::string row = kPrefs + ".$windowfonts.$findident(2).$fontname";
  const std::string before = run("set s to " + row).s;
  ASSERT_FALSE(before.empty()) << "the table starts with fonts";
  for (const char* refused : {"No Such Font At All", ""}) {
    const vars v = run("set n to " + row + ".$assign('" + refused + "')\nset s to " + row);
    EXPECT_EQ(v.n, 0) << refused;
    EXPECT_EQ(v.s, before) << refused;
  }
  // Another font of the table's own, which is installed.
  std::string first;
  for (int r = 1; r <= 16 && (first.empty() || first == before); r++)
    first = run("set s to " + kPrefs + ".$windowfonts.$findident(" + std::to_string(r) + ").$fontname").s;
  ASSERT_NE(first, before) << "a name the row does not have yet";
  const vars v = run("set n to " + row + ".$assign('" + first + "')\nset s to " + row);
  EXPECT_EQ(v.n, 1) << first;
  EXPECT_EQ(v.s, first);
  for (const char* group : {"$windowfonts", "$reportfonts", "$colors", "$dateformats", "$inputmasks", "$colormap"}) {
    const std::string seven = kPrefs + "." + group + ".$findident(7)";
    const vars r = run("set s to " + seven + ".$name\nset n to " + seven + ".$ident");
    EXPECT_EQ(r.s, "7") << group;
    EXPECT_EQ(r.n, 7) << group;
  }
}

// Colour row 1 stands for no colour and keeps none; another row takes its
// colour into the stored table, and reads the palette colour its own entry
// of the colour map names. No value is no colour, and stores nothing.
TEST_F(LibPrefs, ColourRowsKeepTheirColours) {
  constexpr uint32_t kChosen = 0x336699, kRed = 0xFF0000, kWhite = 0xFFFFFF;
  const ZemraPalette& palette = currentpalette();
  const int32_t red = palette.findindexfromcolor(kRed), white = palette.findindexfromcolor(kWhite);
  ASSERT_EQ(static_cast<uint32_t>(palette.getcolor(red)), kRed);
  ASSERT_EQ(static_cast<uint32_t>(palette.getcolor(white)), kWhite);
  // Row 5's entry names red, its neighbours white.
  host->getcolormap().setentry(4, static_cast<uint16_t>(white));
  host->getcolormap().setentry(5, static_cast<uint16_t>(red));
  host->getcolormap().setentry(6, static_cast<uint16_t>(white));
  const std::string row = kPrefs + ".$colors.$findident(";
  const vars v = run("set n to " + row + "1).$colorvalue.$assign(255)\nset code to " + row +
                     "1).$colorvalue\nset s to " + row + "5).$colorvalue.$assign(" + std::to_string(kChosen) +
                     ")\nset msg to " + row + "5).$colorvalue");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, -1);
  EXPECT_EQ(host->getcoltab(0), tqappfile::kDefaultColour) << "index 0 is never set";
  EXPECT_EQ(v.s, "1");
  EXPECT_EQ(v.msg, std::to_string(kRed));
  ASSERT_EQ(loadcoltab(host.get(), false), 0);
  EXPECT_EQ(host->getcoltab(4), kChosen) << "the table was saved";
  for (const char* none : {"#NULL", ""}) {
    EXPECT_EQ(run("set n to " + row + "5).$colorvalue.$assign(" + none + ")").n, 0) << none;
    EXPECT_EQ(host->getcoltab(4), kChosen) << none;
  }
}

// A format row takes only a text its table's kind allows, and a refused
// one leaves the row as it was; a date row takes any text.
TEST_F(LibPrefs, FormatRowsTakeOnlyValidTexts) {
  const std::string longest(kFormEntryMax, '0');
  const struct {
    const char* group;
    short kind;
    std::string given;
    double answer;
  } cases[] = {
      {"$numberformats", 1, "#,##0.00", 1}, {"$booleanformats", 2, "Yes", 0},
      {"$textformats", 3, "@@@#", 0},       {"$inputmasks", 4, "(###) ###-####", 1},
      {"$inputmasks", 4, "##0", 0},         {"$numberformats", 1, longest, 1},
      {"$numberformats", 1, longest + "0", 0},
  };
  constexpr short kRow = 3;
  for (const auto& c : cases) {
    str255 before;
    gettablestr(host.get(), c.kind, kRow, before);
    const std::string at = kPrefs + "." + c.group + ".$findident(" + std::to_string(kRow) + ").$text";
    const vars v = run("set n to " + at + ".$assign('" + c.given + "')\nset s to " + at);
    EXPECT_EQ(v.n, c.answer) << c.group << " " << c.given;
    EXPECT_EQ(v.s, c.answer != 0 ? c.given : std::string(before.view())) << c.group << " " << c.given;
    // What the row reads is what the library keeps.
    loadformtable(host.get(), c.kind, nullptr, false);
    str255 stored;
    gettablestr(host.get(), c.kind, kRow, stored);
    EXPECT_EQ(std::string(stored.view()), v.s) << c.group << " " << c.given;
  }
  // A date row takes any text it can keep whole.
  const std::string date = kPrefs + ".$dateformats.$findident(2).$text";
  const std::string longestdate(kDformTextMax, '-');
  const struct {
    std::string given;
    double answer;
    std::string reads;
  } dates[] = {{"D m Y", 1, "D m Y"}, {longestdate, 1, longestdate}, {longestdate + "-", 0, longestdate}};
  for (const auto& d : dates) {
    const vars v = run("set n to " + date + ".$assign('" + d.given + "')\nset s to " + date);
    EXPECT_EQ(v.n, d.answer) << d.given;
    EXPECT_EQ(v.s, d.reads) << d.given;
    ASSERT_EQ(loaddformtab(host.get(), nullptr, false), 0);
    str255 stored;
    getdformval(host.get(), 2, stored, true);
    EXPECT_EQ(std::string(stored.view()), d.reads) << d.given << ": the table was saved";
  }
}

// A colour-map row takes a number below 2000 as it is, and a colour
// constant as the palette index nearest the constant's colour; a negative
// number, one from 2000 up that is no colour constant, or no value changes
// nothing.
TEST_F(LibPrefs, ColourMapRowsTakeIndexesAndConstants) {
  constexpr int32_t kRed = 2008;
  const std::string row = kPrefs + ".$colormap.$findident(";
  const vars v = run("set n to " + row + "3).$mapindex.$assign(" + std::to_string(kRed) + ")\nset code to " + row +
                     "3).$mapindex\nset s to " + row + "4).$mapindex.$assign(40)");
  const int32_t nearest = currentpalette().findindexfromcolor(colormap::getcolorconstant(kRed));
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, nearest);
  EXPECT_EQ(v.s, "1");
  ASSERT_TRUE(loadcolormap(host.get()));
  EXPECT_EQ(host->getcolormap().entry(3), nearest) << "the map was saved";
  EXPECT_EQ(host->getcolormap().entry(4), 40);
  for (const char* refused : {"-1", "-65536", "2000", "2017", "99999", "#NULL", ""}) {
    EXPECT_EQ(run("set n to " + row + "4).$mapindex.$assign(" + refused + ")").n, 0) << refused;
    EXPECT_EQ(host->getcolormap().entry(4), 40) << refused;
  }
}

// The style platform reads and takes a built-in platform's constant, and
// an added platform by its name or its negated id; a name no platform has
// changes nothing. Its possible values list both kinds.
TEST_F(LibPrefs, TheStylePlatformIsABuiltInOrAnAddedPlatform) {
  STYfieldstyles* styles = gSTYgetStyleTable(host.get());
  ASSERT_NE(styles, nullptr);
  int32_t line = 0;
  ASSERT_EQ(styles->addplatform(str255("Tablet", kCsetNative), line), 1);
  const int32_t id = styles->platformid(line);
  ASSERT_GE(id, STYfieldstyles::kFirstAddedPlatform);
  const std::string at = kPrefs + ".$styleplatform";
  const struct {
    std::string given;
    double answer;
    const char* reads;
    int16_t platform;
  } cases[] = {
      {"kPlatformWindows", 1, "kPlatformWindows", 1},
      {"'Tablet'", 1, "Tablet", static_cast<int16_t>(id)},
      {"kPlatformMacOSX", 1, "kPlatformMacOSX", 4},
      // An id past 16 bits names no platform, not the one it wraps to.
      {std::to_string(-(id + 65536)), 0, "kPlatformMacOSX", 4},
      {std::to_string(-id), 1, "Tablet", static_cast<int16_t>(id)},
      {"'Nowhere'", 0, "Tablet", static_cast<int16_t>(id)},
  };
  for (const auto& c : cases) {
    const vars v = run("set n to " + at + ".$assign(" + c.given + ")\nset s to " + at);
    EXPECT_EQ(v.n, c.answer) << c.given;
    EXPECT_EQ(v.s, c.reads) << c.given;
    EXPECT_EQ(styles->platform(), c.platform) << c.given;
  }
  // A stored id past 16 bits is refused, not taken as the id it wraps to.
  ASSERT_EQ(styles->addplatform(str255("Wide", kCsetNative), line), 1);
  fldval wide;
  wide.setlong(id + 65536);
  styles->platforms()->putcval(line, 1, wide);
  EXPECT_EQ(run("set n to " + at + ".$assign('Wide')").n, 0);
  EXPECT_EQ(styles->platform(), static_cast<int16_t>(id));
  const locptype loc;
  std::unique_ptr<tqitemref> prefs(
      tqiAppfile::make(loc, host.get(), nullptr, 0)->makeattitem(loc, tqiAppprefs::kPrefsAnum, 1));
  valpasstype vp(prefs.get(), loc, nullptr, valpasstype::kEmptyList);
  constexpr short kPossibleValues = 29;
  fldval list;
  ASSERT_TRUE(prefs->value(889, kPossibleValues, 0, vp, list));
  lsttype* rows = list.getlist(0, 1, 0);
  ASSERT_NE(rows, nullptr);
  ASSERT_EQ(rows->linecnt(), 6) << "four built-in platforms and the two added";
  fldval cell;
  rows->getcval(1, 2, kInteger, kLongint, cell);
  EXPECT_EQ(cell.getlong(), 650);
  rows->getcval(5, 1, kCharacter, 0, cell);
  str255 name;
  cell.getchar(name, 0);
  EXPECT_EQ(std::string(name.view()), "Tablet");
  rows->getcval(5, 2, kInteger, kLongint, cell);
  EXPECT_EQ(cell.getlong(), -id);
}

}  // namespace
}  // namespace roottest
