// The localisation data: the built-in words of every item, the button form
// of yes and no, and the fatal error of an item without a text.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "core/data/lsttype.h"
#include "core/tests/langrecord.h"
#include "core/tests/smartmodel.h"
#include "core/text/locdata.h"
#include "core/value/fldval.h"
#include "core/text/machine.h"
#include "core/text/natorder.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "platform/errors.h"

namespace {

TEST(LOCdata, BuiltInTexts) {
  struct {
    short item;
    const char* text;
  } const cases[] = {
      {kLocYes, "yes"},    {kLocNo, "no"},       {kLocOk, "ok"},         {kLocCancel, "cancel"}, {kLocTrue, "true"},
      {kLocFalse, "false"}, {13, "Mon"},         {19, "Sun"},            {20, "Monday"},         {26, "Sunday"},
      {27, "Jan"},          {28, "Feb"},         {32, "Jun"},            {38, "Dec"},            {39, "January"},
      {50, "December"},     {kLocMorning, "AM"}, {kLocAfternoon, "PM"}, {kLocOn, "on"},         {kLocOff, "off"},
  };
  for (const auto& c : cases) {
    str255 out;
    ASSERT_TRUE(gLOCdata().readDataItem(c.item, out, kCsetNative, 0)) << c.item;
    EXPECT_EQ(out.view(), c.text) << c.item;
    EXPECT_EQ(out.cset(), kCsetNative) << c.item;
  }
  // Every item of the calendar ranges has a text of its own.
  for (short item = 13; item <= 52; ++item) {
    str255 out;
    gLOCdata().readDataItem(item, out, kCsetPlatform, 0);
    EXPECT_FALSE(out.empty()) << item;
    EXPECT_EQ(out.cset(), kCsetPlatform) << item;
  }
}

TEST(LOCdata, ButtonFlagAndCharacterSets) {
  str80 out;
  ASSERT_TRUE(gLOCdata().readDataItem(kLocYes, out, kCsetNative, 1));
  EXPECT_EQ(out.view(), "yes");
  ASSERT_TRUE(gLOCdata().readDataItem(kLocMorning, out, kCsetNative, 1));
  EXPECT_EQ(out.view(), "AM");  // the button flag only touches yes and no
  // A month abbreviation is three characters even in a small target.
  str15 small;
  ASSERT_TRUE(gLOCdata().readDataItem(33, small, kCsetNeutral, 0));
  EXPECT_EQ(small.view(), "Jul");
  // No text can be brought into an unset character set.
  EXPECT_FALSE(gLOCdata().readDataItem(kLocYes, out, kCsetUnset, 0));
}

TEST(LOCdata, ItemWithoutTextIsFatal) {
  for (short item : {short(-1), short(0), short(1), short(6), short(55), short(58), short(100), short(32767)}) {
    str80 out;
    try {
      gLOCdata().readDataItem(item, out, kCsetNative, 0);
      ADD_FAILURE() << "item " << item << " gave a text";
    } catch (const zmfatal& e) {
      EXPECT_EQ(e.code(), kErrLocItem) << item;
      EXPECT_NE(fatalmessage(e).find("localisation"), std::string::npos);
    }
  }
}

// A language's record as the data file gives it: fields 2 to 57.
LOCfile french() {
  LOCfile f;
  f.languages = {"English", "French"};
  f.current = "french";
  std::string order;
  for (int c = 255; c >= 0; --c) {
    static const char* hex = "0123456789abcdef";
    order += hex[c / 16];
    order += hex[c % 16];
  }
  f.fields = {order, ",", ".", ";", "x", "&oui", "&non", "d'accord", "annuler", "vrai", "faux"};
  for (const char* d : {"lun", "mar", "mer", "jeu", "ven", "sam", "dim"}) f.fields.push_back(d);
  for (const char* d : {"lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi", "dimanche"}) f.fields.push_back(d);
  for (int m = 0; m < 12; ++m) f.fields.push_back(m == 0 ? "" : "m" + std::to_string(m + 1));
  for (int m = 0; m < 12; ++m) f.fields.push_back("mois" + std::to_string(m + 1));
  for (const char* t : {"0", "pm", "marche", "arret", "//", ",", ";"}) f.fields.push_back(t);
  return f;
}

// A language's record becomes the items, the separators and the order; the
// languages are listed in upper case; back to the built-in ones after.
TEST(LOCdata, LoadedLanguageRecord) {
  LOCdata loc;
  loc.initialise();
  const uchar dp = dpch, co = coch, id = idpch, im = imsep;
  ASSERT_EQ(loc.load(french()), 0);
  EXPECT_TRUE(loc.isloaded());
  str80 out;
  loc.getCurrentLanguage(out);
  EXPECT_EQ(out.view(), "FRENCH");
  ASSERT_TRUE(loc.readDataItem(kLocYes, out, kCsetNative, 1));
  EXPECT_EQ(out.view(), "oui");
  ASSERT_TRUE(loc.readDataItem(kLocDayNameFirst + 2, out, kCsetNative, 0));
  EXPECT_EQ(out.view(), "mercredi");
  // An empty month abbreviation takes the system's.
  ASSERT_TRUE(loc.readDataItem(kLocMonthAbbrFirst, out, kCsetNative, 0));
  EXPECT_FALSE(out.empty());
  ASSERT_TRUE(loc.readDataItem(kLocMonthAbbrFirst + 1, out, kCsetNative, 0));
  EXPECT_EQ(out.view(), "m2");
  EXPECT_EQ(dpch, ',');
  EXPECT_EQ(coch, '.');
  EXPECT_EQ(idpch, ',');
  EXPECT_EQ(imsep, ';');
  // The order was reversed: a character further on sorts first.
  const uchar a = 'a', b = 'b';
  EXPECT_GT(loc.readNationalOrdering()->compare(&a, 1, &b, 1), 0);
  loc.unload();
  EXPECT_FALSE(loc.isloaded());
  ASSERT_TRUE(loc.readDataItem(kLocYes, out, kCsetNative, 1));
  EXPECT_EQ(out.view(), "yes");
  EXPECT_EQ(loc.readNationalOrdering(), NATordering::getdefault());
  dpch = dp, coch = co, idpch = id, imsep = im;
}

// A record that cannot be taken changes nothing.
TEST(LOCdata, DamagedRecordsAreRefusedWhole) {
  const struct {
    int field;  // 0: none changed
    std::string value;
    int16_t code;
  } cases[] = {
      {2, "00ff", kErrLocOrdering},
      {2, std::string(512, 'g'), kErrLocOrdering},
      {4, "..", kErrLocOneCharacter},
      {56, "", kErrLocOneCharacter},
  };
  for (const auto& c : cases) {
    LOCdata loc;
    loc.initialise();
    LOCfile f = french();
    f.fields[static_cast<size_t>(c.field - 2)] = c.value;
    const uchar dp = dpch;
    EXPECT_EQ(loc.load(f), c.code) << c.field;
    EXPECT_FALSE(loc.isloaded());
    EXPECT_EQ(dpch, dp);
    str80 out;
    loc.getCurrentLanguage(out);
    EXPECT_EQ(out.view(), "ENGLISH");
  }
  LOCdata loc;
  loc.initialise();
  LOCfile f = french();
  f.current = "german";
  EXPECT_EQ(loc.load(f), kErrLocNoCurrent);
}

// Choosing the next start's language needs loaded data and a known name;
// the current one clears a pending choice.
TEST(LOCdata, ChoosingTheNextLanguage) {
  LOCdata loc;
  loc.initialise();
  EXPECT_EQ(loc.setLanguage(str80("French", kCsetNative)), kErrLocNotLoaded);
  static std::string written;
  const locfileprocs installed = setlocfile(nullptr, [](const std::string& name) -> int16_t {
    written = name;
    return 0;
  });
  const uchar dp = dpch, co = coch, id = idpch, im = imsep;
  ASSERT_EQ(loc.load(french()), 0);
  EXPECT_EQ(loc.setLanguage(str80("klingon", kCsetNative)), kErrLocUnknownLanguage);
  EXPECT_EQ(loc.setLanguage(str80("english", kCsetNative)), 0);
  EXPECT_EQ(written, "ENGLISH");
  str80 out;
  loc.getNewLanguage(out);
  EXPECT_EQ(out.view(), "ENGLISH");
  loc.getCurrentLanguage(out);
  EXPECT_EQ(out.view(), "FRENCH") << "the running language stays";
  written.clear();
  EXPECT_EQ(loc.setLanguage(str80("French", kCsetNative)), 0);
  EXPECT_TRUE(written.empty()) << "the current language writes nothing";
  loc.getNewLanguage(out);
  EXPECT_TRUE(out.empty());
  setlocfile(installed.reader, installed.writer);
  dpch = dp, coch = co, idpch = id, imsep = im;
}

}  // namespace

namespace {

// The localised groups of the default ordering: each gathers its
// characters where the first of them stood, in its own order.
const char* gGroups[3] = {nullptr, nullptr, nullptr};
void groups(int32_t n, strxxx& text) {
  const int32_t i = n - kResOrderingGroups;
  text.set(i >= 0 && i < 3 && gGroups[i] ? gGroups[i] : "", kCsetNative);
}

TEST(NationalOrdering, TheLocalisedGroupsGatherTheirCharactersWhereTheFirstStood) {
  uchar o[256];
  natinit(o, groups);
  EXPECT_EQ(o[0], 0);
  for (int c = 1; c < 256; ++c) ASSERT_EQ(o[c], c) << "no groups: code order";
  // "ba": b stood after a; both go where b stood, b first. Then "Zz" and
  // "yY" (z and Y stood later): each at the place of its first character.
  gGroups[0] = "ba";
  gGroups[1] = "Zz";
  gGroups[2] = "yY";
  natinit(o, groups);
  const std::string order(reinterpret_cast<const char*>(o + 1), 255);
  EXPECT_EQ(order.substr('a' - 1, 3), "bac");
  EXPECT_EQ(order.substr('Y' - 1, 3), "Zz[") << "Y went with y";
  EXPECT_EQ(order.find("xyY{"), static_cast<size_t>('x' - 1));
  // A character given twice goes once: the table keeps 255.
  gGroups[0] = "abba";
  gGroups[1] = nullptr;
  natinit(o, groups);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(o + 1), 255).substr('a' - 1, 3), "abc");
  std::array<int, 256> seen{};
  for (int c = 1; c < 256; ++c) seen[o[c]]++;
  for (int c = 1; c < 256; ++c) EXPECT_EQ(seen[c], 1) << c;
  gGroups[0] = nullptr;
}

// With a language's data read, the display list names that language as
// loaded and shows its own separators and words, not the built-in ones.
TEST(LOCdata, TheDisplayListShowsTheLoadedLanguage) {
  const uchar saved[] = {dpch, coch, fsch, sepch, idpch, imsep};
  const str15 savedDslash(dslash);
  std::vector<uchar> ordering(256);
  for (size_t i = 0; i < 256; ++i) ordering[i] = static_cast<uchar>(i);
  LOCfile file = languagerecord("Svenska", ordering);
  file.fields[54] = ",";  // field 56: the import decimal point
  file.fields[55] = "|";  // field 57: the import separator
  ASSERT_EQ(gLOCdata().load(file), 0);
  short err = 0;
  std::unique_ptr<lsttype> owned(new lsttype(listVariable, static_cast<crbtype*>(nullptr), err));
  lsttype* list = owned.get();
  gLOCdata().copyDataToList(list);
  auto cell = [&](int32_t n) {
    fldval c;
    list->getcval(n, 1, kCharacter, 0, c);
    return smartmodel::textof(c);
  };
  ASSERT_EQ(list->linecnt(), 57 + 16);
  EXPECT_EQ(cell(1), "SVENSKA:1");
  EXPECT_EQ(cell(kLocYes), "&yes");
  EXPECT_EQ(cell(5), ";");
  EXPECT_EQ(cell(55), "//");
  EXPECT_EQ(cell(56), ",");
  EXPECT_EQ(cell(57), "|");
  EXPECT_EQ(cell(58), "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F ");
  EXPECT_EQ(cell(73), "F0 F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE FF ");
  // Back to the built-in texts: the built-in language, not loaded.
  gLOCdata().unload();
  gLOCdata().copyDataToList(list);
  str255 builtin;
  rstr(29501, builtin);
  EXPECT_EQ(cell(1), std::string(builtin.view()) + ":0");
  dpch = saved[0], coch = saved[1], fsch = saved[2], sepch = saved[3], idpch = saved[4], imsep = saved[5];
  dslash = savedDslash;
}

}  // namespace
