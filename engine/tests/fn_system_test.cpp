// The colour, system, localisation and SQL name list functions through
// tokenised text at a location with variables and file classes; and the
// table of functions that are not computed, each answering 1299.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "core/text/locdata.h"
#include "core/text/natorder.h"
#include "core/text/unicode.h"
#include "core/util/resources.h"
#include "data/dfengine.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/fnwait.h"
#include "engine/calc/sqlnames.h"
#include "engine/tests/tokfixture.h"
#include "platform/gdicolor.h"
#include "platform/userbreak.h"

namespace {

std::string textof(fldval& v) {
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getchar(kCsetNative, p, n, lock, 0);
  return std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n > 0 ? n : 0));
}

class FnSystem : public TokFixture {
 protected:
  void SetUp() override {
    TokFixture::SetUp();
    initcalc();
    // Field 2 of people has no name; field 4's name cannot be written in SQL.
    declare(5, "people", {"name", "", "age", "to?wn"});
    declare(6, "orders", {"item", "qty"});
  }
  exfldval eval(const std::string& text, int16_t* err = nullptr) {
    const bytes b = tok(kTokCalc, text);
    exfldval out;
    const int16_t e = evalcalc(&trans, loc, kTokCalc, b.data(), static_cast<int32_t>(b.size()), 127, 255, out);
    if (err)
      *err = e;
    else
      EXPECT_EQ(e, 0) << text;
    return out;
  }
  std::string text(const std::string& calc) {
    exfldval v = eval(calc);
    EXPECT_EQ(v.gettype(), kCharacter) << calc;
    return textof(v);
  }
  int32_t integer(const std::string& calc) {
    exfldval v = eval(calc);
    EXPECT_EQ(v.gettype(), kInteger) << calc;
    return v.getlong();
  }
  // The list held by the local variable lst.
  lsttype* lstvalue() {
    fldfnxn ref;
    ref.set(loc, kFnLocalVar, 6);
    fldval* held = nullptr;
    if (!vtGetfvalp(ref, held, 1) || !held) return nullptr;
    return held->getlist(0, 0, 0);
  }
  tqtrans trans;
};

TEST_F(FnSystem, RgbPacksRedGreenAndBlueIntoTheLowThreeBytes) {
  const struct {
    const char* calc;
    int32_t colour;
  } cases[] = {
      {"rgb(255,0,0)", 0x0000FF},
      {"rgb(0,255,0)", 0x00FF00},
      {"rgb(0,0,255)", 0xFF0000},
      {"rgb(18,52,86)", 0x563412},
      // Each component keeps its low byte; a missing one counts as 0.
      {"rgb(256+1,-1,511)", 0xFFFF01},
      {"rgb(16,32)", 0x002010},
      {"rgb()", 0},
      // A fourth parameter is evaluated and not used.
      {"rgb(1,2,3,4)", 0x030201},
  };
  for (const auto& c : cases) EXPECT_EQ(integer(c.calc), c.colour) << c.calc;
}

// A colour keeps its low 24 bits; a negative one is the entry of the
// system colour table its low six bits name.
TEST_F(FnSystem, RgbofGivesTheRgbOfAColourOrOfASystemColour) {
  const uint32_t saved38 = GDIgetSysColor(38), saved63 = GDIgetSysColor(63);
  GDIsetSysColor(38, 0x123456);
  GDIsetSysColor(63, 0xFFFFFF);
  const struct {
    const char* calc;
    int32_t colour;
  } cases[] = {
      {"rgbof(255)", 255},
      {"rgbof(rgb(18,52,86))", 0x563412},
      {"rgbof(0)", 0},
      {"rgbof(16777216+5)", 5},        // bit 24 and above cleared
      {"rgbof(2147483647)", 0xFFFFFF},
      {"rgbof(-2147483610)", 0x123456},  // 0x80000026: system colour 38
      {"rgbof(-1)", 0xFFFFFF},           // entry 63
      {"rgbof()", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(integer(c.calc), c.colour) << c.calc;
  GDIsetSysColor(38, saved38);
  GDIsetSysColor(63, saved63);
}

TEST_F(FnSystem, CancelledAsksTheBreakTest) {
  EXPECT_EQ(integer("cancelled()"), 0) << "nothing stands for the user";
  setbreaktest([](uchar) { return true; });
  EXPECT_EQ(integer("cancelled()"), 1);
  setbreaktest([](uchar) { return false; });
  EXPECT_EQ(integer("cancelled()"), 0);
  setbreaktest(nullptr);
}

TEST_F(FnSystem, NatcompareOrdersByTheNationalOrdering) {
  // An accented letter sorts right after its plain letter, a capital before
  // its small letter; a text that starts another sorts first.
  const struct {
    const char* calc;
    int32_t order;
  } cases[] = {
      {"natcompare('abc','abc')", 0},   {"natcompare('abc','abd')", -1}, {"natcompare('abd','abc')", 1},
      {"natcompare('ab','abc')", -1},   {"natcompare('','')", 0},        {"natcompare('','a')", -1},
      {"natcompare('A','a')", -1},      {"natcompare('a','B')", -1},     {"natcompare('10',9)", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(integer(c.calc), c.order) << c.calc;

  // A text read from a variable: an accented a (a with acute) sorts between
  // a and b although its code is above both.
  uchar acute[] = {0};
  for (int c = 128; c < 256; ++c)
    if (sZemraToUnicodeMap[c] == 0x00E1) acute[0] = static_cast<uchar>(c);
  ASSERT_NE(acute[0], 0);
  const uchar a[] = {'a'}, b[] = {'b'};
  const NATordering* order = gLOCdata().readNationalOrdering();
  ASSERT_LT(order->compare(a, 1, acute, 1), 0);
  ASSERT_LT(order->compare(acute, 1, b, 1), 0);
  fldfnxn t;
  t.set(loc, kFnLocalVar, addvar(127, "t", kCharacter));
  fldval v;
  v.setchar(kCsetNative, acute, 1, 0);
  ASSERT_EQ(vtPutfval(t, v, 0), 0);
  EXPECT_EQ(integer("natcompare(t,'b')"), -1) << "by the ordering, not by the byte codes";
  EXPECT_EQ(integer("natcompare('a',t)"), -1);
}

TEST_F(FnSystem, LocaledataFillsTheListAndGivesItsParameter) {
  // The built-in language, as start-up leaves it without a language file.
  gLOCdata().unload();
  lsttype* list = lstvalue();
  ASSERT_NE(list, nullptr);
  // A line already there goes.
  int32_t line = 0;
  finfotype type;
  type.type = kCharacter;
  type.length = 100;
  ASSERT_EQ(list->addcol(1, type, nullptr), 1);
  ASSERT_EQ(list->insline(line), 0);

  exfldval v = eval("localedata(lst)");
  EXPECT_EQ(v.gettype(), kList);
  list = lstvalue();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->linecnt(), 57 + 16);
  auto cell = [&](int32_t n) {
    fldval c;
    list->getcval(n, 1, kCharacter, 0, c);
    return textof(c);
  };
  str255 language;
  rstr(29501, language);
  EXPECT_EQ(cell(1), std::string(language.view()) + ":0") << "the built-in language, not loaded";
  EXPECT_EQ(cell(2), " ");
  EXPECT_EQ(cell(3), std::string(1, static_cast<char>(dpch)));
  EXPECT_EQ(cell(4), std::string(1, static_cast<char>(coch)));
  EXPECT_EQ(cell(5), std::string(1, static_cast<char>(fsch)));
  EXPECT_EQ(cell(6), std::string(1, static_cast<char>(sepch)));
  // Items 7 to 54 in order: 7 yes, 11 true, 20 Monday, 39 January, 54 off.
  for (short item : {kLocYes, kLocTrue, kLocDayNameFirst, kLocMonthNameFirst, kLocOff}) {
    str255 expected;
    ASSERT_TRUE(gLOCdata().readDataItem(item, expected, kCsetNative, 0));
    EXPECT_EQ(cell(item), std::string(expected.view())) << item;
  }
  EXPECT_EQ(cell(55), std::string(str255(dslash).view()));
  EXPECT_EQ(cell(56), std::string(1, static_cast<char>(idpch)));
  EXPECT_EQ(cell(57), std::string(1, static_cast<char>(imsep)));
  // The ordering: byte i of the stored form, two digits and a space each.
  uchar ordering[256];
  gLOCdata().readNationalOrdering()->diskOrderingValue(ordering);
  static const char kHex[] = "0123456789ABCDEF";
  for (int row = 0; row < 16; ++row) {
    std::string expected;
    for (int k = 0; k < 16; ++k) {
      const uchar b = ordering[row * 16 + k];
      expected += kHex[b >> 4];
      expected += kHex[b & 15];
      expected += ' ';
    }
    EXPECT_EQ(cell(58 + row), expected) << row;
  }
  // Not read from a variable, or not a list: nothing is filled.
  int16_t err = -1;
  eval("localedata(5)", &err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(integer("localedata(a)"), 0);
}

TEST_F(FnSystem, SqlNameListsOfFieldsAndVariables) {
  const struct {
    const char* calc;
    const char* sql;
  } cases[] = {
      {"selectnames(name, age)", " name, age"},
      // A whole file class: its named fields, a field whose name holds "?"
      // left out with its separator.
      {"selectnames(people)", " name, age"},
      {"selectnames(people, item/Q)", " name, age, orders.item"},
      {"selectnames(a, cust)", " a, cust"},
      {"insertnames(name, age)", " (name, age) VALUES (@[name], @[age])"},
      {"insertnames(people)", " (name, age) VALUES (@[name], @[age])"},
      {"updatenames(name, qty)", " SET name=@[name], qty=@[qty]"},
      {"updatenames(name/Q)", " SET people.name=@[people.name]"},
      {"createnames(name/N, qty/NN)", " name , qty "},
      {"wherenames(name, age)", " name = @[name] AND age = @[age]"},
      {"wherenames(name, age, 'or', '<>')", " name <> @[name] or age <> @[age]"},
      // Two conjunction words: the second is the comparison.
      {"wherenames(name, 'or', 'and')", " name and @[name]"},
      {"wherenames(name, 'like', 'like', 'and', qty)", " name like @[name] and qty like @[qty]"},
      {"selectnames(name..age)", " name, age"},
      {"selectnames(people, -age)", " name"},
  };
  for (const auto& c : cases) EXPECT_EQ(text(c.calc), c.sql) << c.calc;
}

TEST_F(FnSystem, Function91GivesWhereNamesOfTheListItsValueHolds) {
  // Function 91 takes an ordinary operand: a value holding the bytes of a
  // field list, here read from a variable.
  const bytes list = tok(10, "name, age, 'or'");
  fldfnxn var;
  var.set(loc, kFnLocalVar, addvar(127, "fields", kCharacter));
  fldval v;
  v.setchar(kCsetNative, list.data(), static_cast<int32_t>(list.size()), 0);
  ASSERT_EQ(vtPutfval(var, v, 0), 0);
  const bytes call = B({91, 0xFF, var.xn, 6});
  exfldval out;
  ASSERT_EQ(evalcalc(&trans, loc, kTokCalc, call.data(), static_cast<int32_t>(call.size()), 127, 255, out), 0);
  EXPECT_EQ(textof(out), text("wherenames(name, age, 'or')"));
  EXPECT_EQ(textof(out), " name = @[name] or age = @[age]");
}

TEST_F(FnSystem, SqlNamesExpandFieldNamesWithCalculations) {
  // A field whose name holds a square-bracket calculation stands for the
  // fields its value names, each item with its own qualifier; "-" removes.
  declare(7, "mapped", {"[sel]", "[pick]"});
  auto put = [&](const char* name, const char* value) {
    fldfnxn ref;
    ref.set(loc, kFnLocalVar, addvar(127, name, kCharacter));
    fldval v;
    v.setchar(s255(value), 0);
    ASSERT_EQ(vtPutfval(ref, v, 0), 0);
  };
  put("sel", "name, item/Q");
  put("pick", "-name, orders");
  const bytes list = tok(60, "mapped");
  fldval out;
  ASSERT_EQ(evalsqlnames(sqlnames::select, &trans, loc, list.data(), static_cast<int32_t>(list.size()), out), 0);
  // sel expands to name and orders.item; pick removes name and adds the
  // fields of orders (item again, now unqualified, and qty).
  EXPECT_EQ(textof(out), " orders.item, item, qty");
}

// --- functions that are not computed ---

// The error of a call of function n with parms parameters, each the number 1.
int16_t callerror(int16_t n, int parms) {
  std::vector<uchar> tokens;
  if (n <= 124)
    tokens.push_back(static_cast<uchar>(n));
  else
    tokens.insert(tokens.end(), {0x7D, static_cast<uchar>(n >> 8), static_cast<uchar>(n & 0xFF)});
  for (int k = 0; k < parms; ++k) {
    if (k > 0) tokens.push_back(19);
    tokens.push_back('1');
  }
  tokens.push_back(6);
  tqtrans trans;
  locptype loc;
  exfldval out;
  return evalcalc(&trans, loc, kTokCalc, tokens.data(), static_cast<int32_t>(tokens.size()), 127, 255, out);
}

TEST(FnWaiting, EveryWaitingFunctionAnswers1299AndNamesWhatItWaitsFor) {
  std::size_t count = 0;
  const fnwaiting* table = fnwaitingtable(count);
  ASSERT_GT(count, 0u);
  for (std::size_t i = 0; i < count; ++i) {
    const fnwaiting& w = table[i];
    if (i > 0) {
      EXPECT_LT(table[i - 1].number, w.number) << "in number order";
    }
    EXPECT_NE(w.waits, fnwait::none) << w.number;
    EXPECT_EQ(fnwaitsfor(w.number), w.waits) << w.number;
    EXPECT_NE(std::string(fnwaitreason(w.waits)), "") << w.number;
    for (int parms : {0, 1, 3}) EXPECT_EQ(callerror(w.number, parms), kErrCalcNoFunction) << w.number << "/" << parms;
  }
  // The web client's functions are specified to fail here; 184 and 194 are
  // answered.
  for (int16_t n : {182, 183, 185, 186, 187, 188}) EXPECT_EQ(fnwaitsfor(n), fnwait::webClient) << n;
  EXPECT_EQ(fnwaitsfor(184), fnwait::none);
  EXPECT_EQ(fnwaitsfor(194), fnwait::none);
  EXPECT_EQ(callerror(184, 1), 0);
  EXPECT_EQ(callerror(194, 1), 0);
}

TEST(FnWaiting, NoOtherNamedFunctionAnswers1299) {
  // Every function with a name in the catalogue, called without
  // parameters, fails with 1299 exactly when the table names it.
  int named = 0;
  for (int16_t n = 15; n <= 201; ++n) {
    str255 text;
    rstr(30000 + n, text);
    const short tilde = text.pos('~', kCsetNeutral);
    if (text.empty() || tilde == 0 || tilde >= text.len() || text[tilde + 1] == '(') continue;
    ++named;
    const int16_t e = callerror(n, 0);
    EXPECT_EQ(e == kErrCalcNoFunction, fnwaitsfor(n) != fnwait::none) << n << " gives " << e;
  }
  EXPECT_GT(named, 100);
}

}  // namespace
