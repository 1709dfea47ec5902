#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "core/util/rescatalogue.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"

namespace {

constexpr short kLast = 1767;

std::string text(const strxxx& s) { return std::string(s.view()); }

std::string name(short n) {
  str255 s;
  fldval::getpreconst(n, s);
  return text(s);
}

int32_t value(short n) {
  int32_t v = 12345;
  fldval::cfmpreconst(n, v);
  return v;
}

std::string valuetext(short n) {
  str255 s;
  fldval::cfmpreconst(n, s);
  return text(s);
}

std::string desc(short n) {
  str255 s;
  fldval::getpreconstdesc(n, s);
  return text(s);
}

short number(const char* nm) {
  short n = -1;
  EXPECT_TRUE(fldval::findpreconst(str255(nm, kCsetPlatform), n)) << nm;
  return n;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// ---------------------------------------------------------------- definitions

TEST(Constants, GroupPrefixIsDropped) {
  str255 raw;
  rstr(31001, raw);
  ASSERT_NE(raw.pos('~', kCsetPlatform), 0);  // the first constant names its group
  str255 def;
  fldval::readResourceForConstant(31001, def);
  EXPECT_EQ(text(def), "kFalse:0:kFalse:false");
  EXPECT_EQ(def.cset(), kCsetPlatform);

  // A text without a group prefix is left whole; the result is cut to the string.
  fldval::readResourceForConstant(31002, def);
  EXPECT_EQ(text(def), "kTrue:1:kTrue:true");
  str15 cut;
  fldval::readResourceForConstant(31001, cut);
  EXPECT_EQ(text(cut), "kFalse:0:kFalse");
  fldval::readResourceForConstant(999999, def);
  EXPECT_TRUE(def.empty());
}

struct Fields {
  const char* nm;
  int32_t v;
  std::string vtext;
  const char* description;
};

TEST(Constants, FieldsOfDefinitions) {
  const Fields cases[] = {
      {"kFalse", 0, "kFalse", "false"},                                   // first of its group
      {"kUnknown", -1, "kUnknown", "neither true nor false, not known"},  // a negative number
      {"kDamErrListExpected", -12, "kDamErrListExpected", "a list or row was expected"},
      {"kCr", 13, std::string(1, '\r'), "carriage return"},  // "#13": one character
      {"kNul", 0, std::string(1, '\0'), "the character 0"},  // "#0": the character 0 itself
      {"kDatetime", 1000, "kDatetime", "date and time"},
      {"kColorSystem0", INT32_MIN, "kColorSystem0", "system colour 0"},  // 0x80000000
  };
  for (const Fields& c : cases) {
    const short n = number(c.nm);
    SCOPED_TRACE(c.nm);
    EXPECT_EQ(name(n), c.nm);
    EXPECT_EQ(value(n), c.v);
    EXPECT_EQ(valuetext(n), c.vtext);
    EXPECT_EQ(desc(n), c.description);
    EXPECT_TRUE(fldval::isvalidpreconst(n));
  }
}

TEST(Constants, NumbersWithoutAConstant) {
  // 0 and below, built-in numbers without a text, and numbers above 1767
  // (no record definition holds further constants) have no constant.
  for (short n : {short(-5), short(0), short(4), short(1767), short(1768), short(2000), short(32767)}) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(fldval::isvalidpreconst(n));
    EXPECT_EQ(name(n), "");
    EXPECT_EQ(valuetext(n), "");
    EXPECT_EQ(desc(n), "");
    EXPECT_EQ(value(n), 0);
  }
}

// ---------------------------------------------------------------- by name

TEST(Constants, FindByName) {
  short n = 0;
  EXPECT_TRUE(fldval::findpreconst(str255("kTrue", kCsetPlatform), n));
  EXPECT_EQ(n, 2);
  n = 0;
  EXPECT_TRUE(fldval::findpreconst(str255("KTRUE", kCsetPlatform), n));  // case is ignored
  EXPECT_EQ(n, 2);
  n = 0;
  EXPECT_TRUE(fldval::findpreconst(str255("kdocktop", kCsetNative), n));  // converted to the platform set
  EXPECT_EQ(n, 450);

  n = 77;
  EXPECT_FALSE(fldval::findpreconst(str255("kTru", kCsetPlatform), n));    // same length only
  EXPECT_FALSE(fldval::findpreconst(str255("kTrue ", kCsetPlatform), n));  // no trimming
  EXPECT_FALSE(fldval::findpreconst(str255("booleans~kTrue", kCsetPlatform), n));
  EXPECT_FALSE(fldval::findpreconst(str255("", kCsetPlatform), n));
  EXPECT_EQ(n, 77);
}

TEST(Constants, NextByNamePrefix) {
  // Every constant whose name begins with the prefix, in number order.
  std::vector<short> expected;
  for (short i = 1; i <= kLast; ++i)
    if (lower(name(i)).rfind("kevcl", 0) == 0) expected.push_back(i);
  ASSERT_GE(expected.size(), 2u);

  std::vector<short> found;
  short n = 0;
  while (fldval::nextpreconst(str255("KeVcL", kCsetPlatform), n, 0)) found.push_back(n);
  EXPECT_EQ(found, expected);
  EXPECT_EQ(name(found.front()), "kEvClick");

  n = 0;
  EXPECT_TRUE(fldval::nextpreconst(str255("kdockl", kCsetPlatform), n, 0));
  EXPECT_EQ(name(n), "kDockLeft");

  // Exact: the whole name; a prefix alone does not do.
  n = 0;
  EXPECT_FALSE(fldval::nextpreconst(str255("kdockl", kCsetPlatform), n, 1));
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(fldval::nextpreconst(str255("KDOCKLEFT", kCsetPlatform), n, 1));
  EXPECT_EQ(n, 452);
  EXPECT_FALSE(fldval::nextpreconst(str255("KDOCKLEFT", kCsetPlatform), n, 1));  // only after n
  EXPECT_EQ(n, 452);

  n = kLast;
  EXPECT_FALSE(fldval::nextpreconst(str255("k", kCsetPlatform), n, 0));
  n = -10;
  EXPECT_TRUE(fldval::nextpreconst(str255("k", kCsetPlatform), n, 0));
  EXPECT_EQ(n, 1);
}

TEST(Constants, NextNumber) {
  short n = 0;
  ASSERT_TRUE(fldval::nextpreconst(n));
  EXPECT_EQ(n, 1);
  n = 3;
  ASSERT_TRUE(fldval::nextpreconst(n));  // 4 to 13 have no constant
  EXPECT_EQ(n, 14);
  n = -3;
  ASSERT_TRUE(fldval::nextpreconst(n));
  EXPECT_EQ(n, 1);
  n = kLast;
  EXPECT_FALSE(fldval::nextpreconst(n));
  EXPECT_EQ(n, kLast);

  // Walking from 0 visits exactly the constants.
  int count = 0, valid = 0;
  for (n = 0; fldval::nextpreconst(n);) ++count;
  for (short i = 1; i <= kLast; ++i) valid += fldval::isvalidpreconst(i) ? 1 : 0;
  EXPECT_EQ(count, valid);
}

// ---------------------------------------------------------------- by value

TEST(Constants, FindByValueInRange) {
  short n = 0;
  EXPECT_TRUE(fldval::ctopreconst(449, 454, 0, n));
  EXPECT_EQ(n, 449);
  EXPECT_TRUE(fldval::ctopreconst(449, 454, 5, n));
  EXPECT_EQ(n, 454);
  EXPECT_TRUE(fldval::ctopreconst(1, 3, -1, n));
  EXPECT_EQ(n, 3);

  n = 9;
  EXPECT_FALSE(fldval::ctopreconst(450, 454, 0, n));  // 0 is outside the range's values
  EXPECT_FALSE(fldval::ctopreconst(454, 449, 1, n));  // to below from
  EXPECT_FALSE(fldval::ctopreconst(4, 13, 0, n));     // numbers without a constant do not count as 0
  EXPECT_FALSE(fldval::ctopreconst(1768, 32767, 0, n));
  EXPECT_EQ(n, 9);
  EXPECT_TRUE(fldval::ctopreconst(-100, 2, 1, n));  // numbers below 1 are skipped
  EXPECT_EQ(n, 2);
}

TEST(Constants, FindByValueText) {
  short n = 0;
  EXPECT_TRUE(fldval::ctopreconst(900, 1049, str255("KEVCLICK", kCsetPlatform), n));
  EXPECT_EQ(n, 905);
  EXPECT_TRUE(fldval::ctopreconst(1201, 1209, str255(uchar(13), kCsetPlatform), n));
  EXPECT_EQ(n, 1201);
  EXPECT_TRUE(fldval::ctopreconst(1, kLast, str255("kdockright", kCsetNative), n));
  EXPECT_EQ(n, 453);

  n = 9;
  EXPECT_FALSE(fldval::ctopreconst(1, kLast, str255("", kCsetPlatform), n));
  EXPECT_FALSE(fldval::ctopreconst(900, 1049, str255("kDockTop", kCsetPlatform), n));  // outside the range
  EXPECT_FALSE(fldval::ctopreconst(1, kLast, str255("kEvClic", kCsetPlatform), n));
  EXPECT_FALSE(fldval::ctopreconst(1201, 1209, str255("#13", kCsetPlatform), n));  // the text, not its code
  EXPECT_EQ(n, 9);
}

TEST(Constants, TheButtonFocusValuesAreNamed) {
  // The values of a library's can-focus-buttons preference, found both by
  // value and by name within their range.
  const struct {
    const char* name;
    int32_t value;
    short number;
  } cases[] = {{"kButtonFocusDefault", 0, 470}, {"kButtonFocusNever", 1, 471}, {"kButtonFocusAlways", 2, 472}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    short n = 0;
    EXPECT_TRUE(fldval::ctopreconst(470, 472, c.value, n));
    EXPECT_EQ(n, c.number);
    n = 0;
    EXPECT_TRUE(fldval::ctopreconst(470, 472, str255(c.name, kCsetPlatform), n));
    EXPECT_EQ(n, c.number);
  }
}

// ---------------------------------------------------------------- values

TEST(Constants, SetByName) {
  fldval v;
  EXPECT_TRUE(v.setconstant(str255("KDOCKFLOATING", kCsetPlatform)));
  EXPECT_EQ(v.gettype(), fftConstant);
  EXPECT_EQ(v.getconstant(1, kLast, nullptr), 454);

  v.setlong(7);
  EXPECT_FALSE(v.setconstant(str255("kNoSuchConstant", kCsetPlatform)));
  EXPECT_EQ(v.gettype(), fftConstant);  // the constant 0: an empty constant
  EXPECT_TRUE(v.isempty());
}

TEST(Constants, SetByValueInRange) {
  fldval v;
  v.setconstant(449, 454, 3);
  EXPECT_EQ(v.gettype(), fftConstant);
  uchar ok = 0;
  EXPECT_EQ(v.getconstant(449, 454, &ok), 452);
  EXPECT_EQ(ok, 1);

  v.setconstant(449, 454, 99);  // no constant has it: the integer
  EXPECT_EQ(v.gettype(), kInteger);
  EXPECT_EQ(v.getlong(nullptr), 99);
  v.setconstant(450, 454, 0);
  EXPECT_EQ(v.gettype(), kInteger);
  EXPECT_EQ(v.getlong(nullptr), 0);
}

struct GetCase {
  const char* what;
  short from, to;
  short constant;  // 0: the value names no constant of the range
  int32_t v;
};

TEST(Constants, GetConstantOfAValue) {
  auto check = [](fldval& val, const GetCase& c) {
    SCOPED_TRACE(c.what);
    uchar ok = 7;
    EXPECT_EQ(val.getconstant(c.from, c.to, &ok), c.constant);
    EXPECT_EQ(ok, c.constant ? 1 : 0);
    ok = 7;
    EXPECT_EQ(val.getlong(c.from, c.to, &ok), c.v);
    EXPECT_EQ(ok, c.constant ? 1 : 0);
    EXPECT_EQ(val.getconstant(c.from, c.to, nullptr), c.constant);  // ok may be null
  };

  fldval v;
  v.setconstant(25);
  check(v, {"constant 25 outside 10..20", 10, 20, 0, 0});
  check(v, {"constant 25, to 0", 10, 0, 25, value(25)});
  check(v, {"constant 25 inside", 25, 25, 25, value(25)});
  v.setconstant(static_cast<short>(0));
  check(v, {"constant 0", 1, 0, 0, 0});

  v.setchar(str255("KDOCKLEFT", kCsetPlatform), 0);
  check(v, {"value text", 449, 454, 452, 3});
  check(v, {"value text outside the range", 900, 1049, 0, 0});
  v.setchar(str255("3", kCsetPlatform), 0);
  check(v, {"a number as text is not a value text", 449, 454, 0, 0});
  v.setnull(kCharacter, 0);
  check(v, {"null character", 449, 454, 0, 0});

  v.setlong(3);
  check(v, {"integer", 449, 454, 452, 3});
  v.setlong(-1);
  check(v, {"negative integer", 1, 3, 3, -1});
  v.setlong(6);
  check(v, {"integer no constant has", 449, 454, 0, 0});
  v.setnum(2.0, 2);
  check(v, {"number", 449, 454, 451, 2});
  v.setbool(kBoolTrue, 0);
  check(v, {"boolean", 1, 2, 2, 1});
}

TEST(Constants, GetConstantOfTwoRanges) {
  fldval v;
  uchar ok = 0;
  v.setlong(5);
  EXPECT_EQ(v.getconstant(1401, 1420, 449, 454, &ok), 1405);  // the first range first
  EXPECT_EQ(ok, 1);
  v.setlong(0);
  EXPECT_EQ(v.getconstant(1401, 1420, 449, 454, &ok), 449);  // then the second
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(v.getlong(1401, 1420, 449, 454, &ok), 0);
  EXPECT_EQ(ok, 1);
  v.setlong(12345);
  EXPECT_EQ(v.getconstant(1401, 1420, 449, 454, &ok), 0);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(v.getlong(1401, 1420, 449, 454, &ok), 0);
  EXPECT_EQ(ok, 0);
  v.setchar(str255("kBorderShadow", kCsetPlatform), 0);
  EXPECT_EQ(v.getlong(449, 454, 1400, 1420, &ok), 8);
  EXPECT_EQ(ok, 1);
}

// ---------------------------------------------------------------- the catalogue

bool isnumberfield(const std::string& s) {
  std::size_t i = !s.empty() && s[0] == '-' ? 1 : 0;
  if (i == s.size() || s.size() - i > 10) return false;
  for (; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  const long long v = std::stoll(s);
  return v >= INT32_MIN && v <= INT32_MAX;
}

TEST(ConstantCatalogue, EveryDefinitionParses) {
  std::map<std::string, short> names;
  int defined = 0;
  for (short n = 1; n <= kLast; ++n) {
    SCOPED_TRACE(n);
    const rescatalogue::entry* e = rescatalogue::find(31000 + n);
    if (e) {
      EXPECT_LE(e->length, 255);  // a resource string holds at most 255 characters
    }
    str255 def;
    fldval::readResourceForConstant(31000 + n, def);
    EXPECT_EQ(fldval::isvalidpreconst(n), !def.empty());
    if (def.empty()) continue;
    ++defined;

    // name:number:value text:description
    const std::string s = text(def);
    const std::size_t c1 = s.find(':');
    ASSERT_NE(c1, std::string::npos);
    const std::size_t c2 = s.find(':', c1 + 1);
    ASSERT_NE(c2, std::string::npos);
    const std::size_t c3 = s.find(':', c2 + 1);
    ASSERT_NE(c3, std::string::npos);
    const std::string nm = s.substr(0, c1), num = s.substr(c1 + 1, c2 - c1 - 1);
    EXPECT_FALSE(nm.empty());
    EXPECT_EQ(nm[0], 'k');
    EXPECT_EQ(nm.find_first_of(" ~"), std::string::npos);
    EXPECT_TRUE(isnumberfield(num)) << num;
    EXPECT_FALSE(s.substr(c3 + 1).empty()) << "no description";
    EXPECT_EQ(s.find('~'), std::string::npos);  // one group prefix at most

    EXPECT_EQ(name(n), nm);
    EXPECT_EQ(value(n), static_cast<int32_t>(std::stoll(num)));
    EXPECT_EQ(desc(n), s.substr(c3 + 1));

    // Names are unique ignoring case, and each finds its own constant.
    const auto [it, fresh] = names.emplace(lower(nm), n);
    EXPECT_TRUE(fresh) << nm << " is also constant " << it->second;
    short found = 0;
    EXPECT_TRUE(fldval::findpreconst(str255(nm.c_str(), kCsetPlatform), found));
    EXPECT_EQ(found, n);
  }
  EXPECT_GT(defined, 500);
}

TEST(ConstantCatalogue, GroupsForTheCatalogueLists) {
  // The lists of constants and events group their entries by the text before
  // "~": the first entry of each list, and of the constants after the events,
  // must name a group.
  auto firstdefined = [](short from, short to) {
    for (short n = from; n <= to; ++n)
      if (fldval::isvalidpreconst(n)) return n;
    return short(0);
  };
  for (auto [from, to] : {std::pair<short, short>{1, 899}, {900, 1049}, {1050, kLast}}) {
    const short n = firstdefined(from, to);
    ASSERT_NE(n, 0);
    str255 raw;
    rstr(31000 + n, raw);
    EXPECT_NE(raw.pos('~', kCsetPlatform), 0) << n;
  }
}

struct Fixed {
  short n;
  int32_t v;
};

TEST(ConstantCatalogue, ValuesOtherPartsRelyOn) {
  std::vector<Fixed> fixed = {
      {1, 0}, {2, 1}, {3, -1},
      // data types; a list type holds its subtype
      {30, 21}, {31, 26}, {32, 25}, {33, 23}, {34, 22}, {35, 24}, {36, 27}, {37, 129}, {38, 28}, {39, 33},
      {40, 32}, {41, 229}, {42, 37}, {43, 38},
      // subtypes
      {50, 0}, {51, 1}, {55, 0}, {56, 32}, {60, 24}, {69, 8}, {71, 10}, {73, 12}, {75, 14}, {78, 32}, {79, 34},
      {80, 0}, {81, 1}, {82, 2}, {83, 6}, {84, 1000},
      // the external component field type, also for background components
      {113, 14},
      // alignments
      {170, 0}, {171, 1}, {172, 2}, {173, 3},
      // cursors: the standard cursor numbers
      {366, 0}, {370, 1}, {372, 2}, {371, 3}, {373, 4}, {368, 5}, {383, 6}, {384, 7}, {385, 8}, {386, 9},
      {387, 10}, {377, 11}, {378, 12}, {376, 13}, {388, 14}, {379, 15}, {380, 16}, {375, 17}, {374, 18},
      {382, 19}, {381, 20}, {369, 21}, {367, 22}, {389, 27},
      // platforms: the platform number - 1
      {650, 0}, {651, 1}, {652, 2}, {653, 3},
      {683, 0}, {679, 0}, {680, 1},
      // fetch results
      {800, 0}, {801, 1}, {802, 2},
      // icon size bits
      {830, 0}, {831, 0x10000000}, {832, 0x20000000}, {833, 0x40000000},
  };
  for (short i = 0; i < 16; ++i) fixed.push_back({short(430 + i), INT32_MIN + 0x1E + i});  // standard colours
  for (short i = 0; i <= 5; ++i) fixed.push_back({short(449 + i), i});                      // docking areas
  for (short i = 1; i <= 13; ++i) fixed.push_back({short(456 + i), i});                     // tool types
  for (short i = 0; i <= 6; ++i) fixed.push_back({short(61 + i), i});                       // k0dp to k6dp
  for (short i = 0; i <= 11; ++i) fixed.push_back({short(704 + i), i});                     // open positions
  for (short i = 0; i <= 8; ++i) fixed.push_back({short(730 + i), i});                      // button styles
  for (short i = 0; i <= 6; ++i) fixed.push_back({short(880 + i), i});                      // print positions
  for (short i = 0; i <= 19; ++i) fixed.push_back({short(140 + i), i});                     // button modes
  for (const Fixed& f : fixed) {
    SCOPED_TRACE(f.n);
    EXPECT_TRUE(fldval::isvalidpreconst(f.n));
    EXPECT_EQ(value(f.n), f.v);
  }

  // Groups whose rule fixes the value of every member that exists.
  struct Rule {
    short first, last, base;
  };
  for (Rule r : {Rule{900, 1049, 900}, Rule{1370, 1378, 1370}, Rule{1400, 1420, 1400}})
    for (short n = r.first; n <= r.last; ++n)
      if (fldval::isvalidpreconst(n)) {
        EXPECT_EQ(value(n), n - r.base) << n;
      }

  // Members some group must have.
  short n = 0;
  EXPECT_TRUE(fldval::ctopreconst(14, 29, 2, n));        // the window class type
  EXPECT_TRUE(fldval::ctopreconst(500, 599, 16384, n));  // paper that no other constant names
  EXPECT_TRUE(fldval::ctopreconst(870, 879, 9, n));      // the tool kind of the browser
  EXPECT_TRUE(fldval::ctopreconst(200, 229, 26, n));     // the report section kinds 1 to 26
  EXPECT_TRUE(fldval::ctopreconst(200, 229, 1, n));
  for (int32_t type : {25, 23, 22, 21}) EXPECT_TRUE(fldval::ctopreconst(790, 793, type, n)) << type;
  for (int32_t code = 1; code <= 20; ++code) EXPECT_TRUE(fldval::ctopreconst(684, 703, code, n)) << code;

  // Names other parts use.
  const std::map<short, std::string> names = {
      {30, "kCharacter"}, {31, "kInteger"},   {32, "kNumber"},     {33, "kDate"},       {34, "kBoolean"},
      {35, "kSequence"},  {36, "kPicture"},   {37, "kList"},       {38, "kBinary"},     {39, "kItemref"},
      {40, "kFieldreference"}, {41, "kRow"}, {42, "kObject"},      {50, "kSimplechar"}, {51, "kNatchar"},
      {55, "kLongint"},   {56, "kShortint"},  {60, "kFloatdp"},    {61, "k0dp"},        {75, "k14dp"},
      {78, "k0dpShortnum"}, {79, "k2dpShortnum"}, {80, "kDate1900"}, {81, "kDate1980"}, {82, "kDate2000"},
      {83, "kTime"},      {84, "kDatetime"}};
  for (const auto& [k, nm] : names) EXPECT_EQ(name(k), nm) << k;
}

}  // namespace

namespace {

// A client that hands out a record definition for the further constants.
class furtherclient : public clientservice {
 public:
  furtherclient() {
    short err = 0;
    mDef = new rdeftype(err);
    mDef->setname(1768, str255("kFurther", kCsetNative));
    mDef->setdesc(1768, str255("42:forty-two:the answer", kCsetNative));
    mDef->setname(1769, str255("kBlank", kCsetNative));
  }
  ~furtherclient() override { delete mDef; }
  bool gettokenffmt(const locptype&, int32_t kind, rdeftype*& rdef, uchar& owned, uchar*) override {
    rdef = kind == 123 ? mDef : nullptr;
    owned = 0;
    return rdef != nullptr;
  }

 private:
  rdeftype* mDef;
};

TEST(Constants, FurtherConstantsComeFromTheClientsDefinition) {
  short n = 0;
  EXPECT_FALSE(fldval::isvalidpreconst(1768));  // the built-in client hands out none
  furtherclient client;
  clientservice* previous = setclientservice(&client);
  str255 text;
  fldval::getpreconst(1768, text);
  EXPECT_EQ(std::string(text.view()), "kFurther");
  int32_t v = 0;
  fldval::cfmpreconst(1768, v);
  EXPECT_EQ(v, 42);
  fldval::cfmpreconst(1768, text);
  EXPECT_EQ(std::string(text.view()), "forty-two");
  fldval::getpreconstdesc(1768, text);
  EXPECT_EQ(std::string(text.view()), "the answer");
  EXPECT_TRUE(fldval::findpreconst(str255("KFURTHER", kCsetPlatform), n));
  EXPECT_EQ(n, 1768);
  EXPECT_TRUE(fldval::isvalidpreconst(1768));
  EXPECT_FALSE(fldval::isvalidpreconst(1769));  // an empty description: no constant
  fldval::cfmpreconst(1769, v);
  EXPECT_EQ(v, -999);
  setclientservice(previous);
}

}  // namespace
