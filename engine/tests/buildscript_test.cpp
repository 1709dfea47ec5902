// The script builder: method text compiled into method lines, the passes,
// the limits, failing lines with and without comment lines, and the round
// trip text -> lines -> text through the line renderer.

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "core/data/rdeftype.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "data/vartables.h"
#include "engine/calc/names.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/method/sqcinfo.h"
#include "engine/method/sqctype.h"
#include "engine/method/sqstr.h"
#include "engine/tests/buildfixture.h"
#include "engine/tests/methodtext.h"
#include "engine/tqcseqn.h"
#include "tokfixture.h"

namespace {

using namespace methodtext;

struct built {
  int16_t result = 0;
  std::string message;
  fmtref cls;
  std::vector<uint16_t> commands;  // command of every line of method 0
  std::vector<std::string> texts;  // the rendered text of every line
  std::vector<uchar> stored;       // the method's stored line block
};

class BuildscriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = setclientservice(namesclientservice());
    previousdmc = setdmcservice(namesdmcservice());
  }
  void TearDown() override {
    for (const fmtref& r : made) instfmt::release(r);
    vtReset();
    setdmcservice(previousdmc);
    setclientservice(previous);
  }

  built build(const std::string& text, uchar commentErrors = 0, const seqnrec* sourceMethod = nullptr) {
    built b;
    str255 msg;
    b.result = instfmt::buildscript(&lib, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                                    static_cast<int32_t>(text.size()), b.cls, msg, nullptr, sourceMethod, nullptr,
                                    commentErrors, 0);
    b.message.assign(msg.view());
    if (b.cls.cls != 0) made.push_back(b.cls);
    if (b.result != 0 && b.result != 1) return b;
    instfmt view(b.cls);
    view.setsqnum(0, 0);
    const uchar* p = nullptr;
    int32_t n = 0;
    if (view.getseqncomms(p, n)) b.stored.assign(p, p + n);
    buildtest::rendered r = buildtest::renderback(lib, b.cls);
    b.commands = r.commands;
    b.texts = r.texts;
    return b;
  }

  std::string failtext(int32_t n, const std::string& line) {
    str255 s;
    rstr(n, s);
    return std::string(s.view()) + ": " + line;
  }

  clientservice* previous = nullptr;
  dmcservice* previousdmc = nullptr;
  tqappfile lib;
  std::vector<fmtref> made;
};

std::string joined(const std::vector<std::string>& lines, const char* sep = "\r") {
  std::string s;
  for (size_t i = 0; i < lines.size(); i++) {
    if (i) s += sep;
    s += lines[i];
  }
  return s;
}

// Calculations come back in the untokeniser's spelling (no blanks around
// operators); text in that spelling comes back unchanged.
TEST_F(BuildscriptTest, RoundTripsThroughTheLineRenderer) {
  const std::vector<std::string> method = {
      "set %a to 1",
      "set %b to %a+2     ;; the next one",
      "if %a=1",
      "set %a to %a*3",
      "else if %b>2",
      "else",
      "end if",
      "",
      "repeat",
      "set %a to %a+1",
      "until %a>5",
      "while %a<10",
      "set %a to %a+1",
      "end while",
      "switch %a",
      "case 1",
      "default",
      "end switch",
      "# a comment line",
      "return %a",
  };
  const built b = build(joined(method));
  ASSERT_EQ(b.result, 0) << b.message;
  EXPECT_EQ(b.message, "");
  EXPECT_EQ(b.texts, method);
  const std::vector<uint16_t> commands = {1, 1, 22, 1, 25, 26, 27, 0, 28, 1, 31, 34, 1, 35, 174, 175, 176, 177, 145, 41};
  EXPECT_EQ(b.commands, commands);
}

TEST_F(BuildscriptTest, RoundTripOfOperandsOptionsAndLoops) {
  str255 constant;
  ASSERT_TRUE(sqstrs::constanttext(1, constant));
  const std::vector<std::string> method = {
      "for %i from 1 to 10 step 2",
      "for %j from (1) to (%n+1) step -1",
      "leave loop",
      "cycle loop",
      "end for",
      "for each line from #LN to 1 step -1",
      "end for",
      cmdname(140) + " {hello}",
      cmdname(141) + " (" + optlabel(2624) + "," + optlabel(2625) + ") {sure?}",
      cmdname(143) + " {busy}",
      cmdname(146),
      "call %m (%a,%b) into %r",
      "call %m",
      "set return value %a",
      cmdname(9) + " (" + optlabel(2628) + ")",
      cmdname(91) + " (" + optlabel(2660) + "," + optlabel(2663) + ")",
      cmdname(239) + " (" + optlabel(2797) + ")",
      cmdname(392) + " " + std::string(constant.view()),
      "if flag true",
      "end if",
      "case 1,2",
      "leave switch",
      "return",
  };
  const built b = build(joined(method));
  ASSERT_EQ(b.result, 0) << b.message;
  EXPECT_EQ(b.texts, method);
  const std::vector<uint16_t> commands = {169, 169, 36,  37, 172, 171, 172, 140, 141, 143, 146, 76,
                                          76,  77,  9,   91, 239, 392, 20,  27,  175, 178, 41};
  EXPECT_EQ(b.commands, commands);
}

// The name of a command with its "$" places filled in order.
std::string filled(unsigned short cmd, std::initializer_list<const char*> parts) {
  std::string name = cmdname(cmd);
  for (const char* part : parts) {
    const size_t at = name.find('$');
    if (at == std::string::npos) break;
    name.replace(at, 1, part);
  }
  return name;
}

// Every command the flow, call, quit, error-handler and calculation tests
// run, written as text, built and rendered back unchanged.
TEST_F(BuildscriptTest, RoundTripOfTheEngineCommands) {
  struct row {
    uint16_t cmd;
    std::string text;
  };
  const std::vector<row> rows = {
      {1, filled(1, {"%a", "%a+1"})},
      {1827, filled(1827, {"%a*2", "%r"})},
      {10, cmdname(10)},
      {11, cmdname(11)},
      {28, cmdname(28)},
      {14, cmdname(14)},
      {20, cmdname(20)},
      {21, cmdname(21)},
      {22, filled(22, {"%a>3"})},
      {25, filled(25, {"%a>1"})},
      {26, cmdname(26)},
      {27, cmdname(27)},
      {31, filled(31, {"%a>=5"})},
      {34, filled(34, {"%i<4"})},
      {36, cmdname(36)},
      {37, cmdname(37)},
      {35, cmdname(35)},
      {169, "for %i from 1 to 3 step 1"},
      {172, cmdname(172)},
      {174, filled(174, {"%a"})},
      {175, filled(175, {"1,2"})},
      {178, cmdname(178)},
      {176, cmdname(176)},
      {177, cmdname(177)},
      {468, cmdname(468) + " %h"},
      {468, cmdname(468) + " (" + optlabel(25111) + ") %h"},
      {469, cmdname(469) + " %h"},
      {480, filled(480, {"1001,'bad value'"})},
      {481, cmdname(481)},
      {482, cmdname(482)},
      {483, cmdname(483)},
      {76, filled(76, {"%m (%a,2)", "%r"})},
      {497, filled(497, {"%ref", "%r"})},
      {496, filled(496, {"%obj.$m (1)", "%r"})},
      {77, filled(77, {"%a"})},
      {44, cmdname(44)},
      {41, cmdname(41) + " %a"},
  };
  std::vector<std::string> text;
  std::vector<uint16_t> commands;
  for (const row& r : rows) {
    text.push_back(r.text);
    commands.push_back(r.cmd);
  }
  const built b = build(joined(text));
  ASSERT_EQ(b.result, 0) << b.message;
  EXPECT_EQ(b.texts, text);
  EXPECT_EQ(b.commands, commands);
}

std::string restext(int32_t n) {
  str255 s;
  rstr(n, s);
  return std::string(s.view());
}

TEST_F(BuildscriptTest, CommandRulesOfTheResultWordsAndNextWords) {
  const std::string into = restext(24017);
  ASSERT_FALSE(into.empty());
  // Command 40 takes no result field: with the result words it is refused.
  EXPECT_EQ(build(cmdname(40) + " %m").commands, (std::vector<uint16_t>{40}));
  const built refused = build(cmdname(40) + " %m " + into + " %r");
  EXPECT_EQ(refused.result, 1);
  // Command 357 names its result field after the result words.
  const std::string pass = cmdname(357) + " " + into + " %r";
  const built withResult = build(pass);
  ASSERT_EQ(withResult.result, 0) << withResult.message;
  EXPECT_EQ(withResult.commands, (std::vector<uint16_t>{357}));
  EXPECT_EQ(withResult.texts, (std::vector<std::string>{pass}));
  EXPECT_EQ(build(cmdname(357)).commands, (std::vector<uint16_t>{357}));
  // Command 184 is not taken when the next words are those of text 24018.
  const built ontop = build(cmdname(184) + " " + restext(24018));
  EXPECT_TRUE(ontop.commands.empty() || ontop.commands[0] != 184);
  EXPECT_EQ(build(cmdname(184) + " %w").commands, (std::vector<uint16_t>{184}));
}

// The data file maintenance commands written with the words a developer
// types for their options: each word sets its own option of the line, and
// the line reads back as it was written. A word the builder does not know
// as an option is not refused: it becomes part of the file class text, and
// the line runs without the option (a reorganisation asked to test only
// would reorganise).
TEST_F(BuildscriptTest, DataFileMaintenanceOptionsAreTheirOwnWords) {
  const struct {
    uint16_t cmd;
    const char* options;
    std::vector<short> set;
  } cases[] = {
      {434, "test only", {1}},
      {435, "test only", {1}},
      {435, "rebuild", {2}},
      {435, "rebuild,convert pictures,second picture form", {2, 3, 4}},
      {439, "repair", {1}},
      {449, "repair", {1}},
      {440, "repair,check structure", {1, 2}},
      {440, "check records,check indexes", {3, 4}},
  };
  for (const auto& c : cases) {
    std::string line = cmdname(c.cmd) + " (" + c.options + ")";
    if (c.cmd != 439 && c.cmd != 449) line += " {fr}";
    const built b = build(line);
    ASSERT_EQ(b.result, 0) << line << ": " << b.message;
    EXPECT_EQ(b.commands, (std::vector<uint16_t>{c.cmd})) << line;
    EXPECT_EQ(b.texts, (std::vector<std::string>{line})) << line;
    instfmt view(b.cls);
    seqnrec1 rec;
    view.getseqnrec1(0, 0, rec);
    ASSERT_EQ(rec.getccnt(), 1) << line;
    sqctype stored;
    rec.getsqc(1, stored);
    for (short n = 1; n <= 4; n++) {
      const bool want = std::find(c.set.begin(), c.set.end(), n) != c.set.end();
      EXPECT_EQ(stored.sqfl(n), want) << line << ": option " << n;
    }
  }
}

// The line text writes a command's options before its braced text. Options
// written after the braces are no part of the text: the line is refused
// with its message, where it used to build with them in the text (a data
// file opened as "{a.df", a check of a file class "{fr} (check indexes)").
// Written first, the same options build and set their flags.
TEST_F(BuildscriptTest, OptionsAfterTheBracedTextAreRefused) {
  const struct {
    uint16_t cmd;
    const char* text;
    const char* options;
    short flag;
  } cases[] = {
      {165, "a.df,d1", "keep other files open", 1},
      {422, "a.df,d1", "keep other files open", 1},
      {440, "fr", "check indexes", 4},
      {435, "fr", "test only", 1},
  };
  for (const auto& c : cases) {
    const std::string after = cmdname(c.cmd) + " {" + c.text + "} (" + c.options + ")";
    const built a = build(after);
    EXPECT_EQ(a.result, 1) << after;
    EXPECT_EQ(a.message, failtext(24062, after));
    EXPECT_TRUE(a.commands.empty()) << after;

    const std::string first = cmdname(c.cmd) + " (" + c.options + ") {" + c.text + "}";
    const built b = build(first);
    ASSERT_EQ(b.result, 0) << first << ": " << b.message;
    EXPECT_EQ(b.texts, (std::vector<std::string>{first}));
    instfmt view(b.cls);
    seqnrec1 rec;
    view.getseqnrec1(0, 0, rec);
    ASSERT_EQ(rec.getccnt(), 1) << first;
    sqctype stored;
    rec.getsqc(1, stored);
    EXPECT_TRUE(stored.sqfl(c.flag)) << first;
  }
  // So is a command without options written so (it has none to give), and
  // a text that opens with a braced group of its own is still read whole in
  // the braces the line text gives it, as is one whose group other words
  // follow.
  const std::string lookup = cmdname(167) + " {lk,a.df,fr} (x)";
  EXPECT_EQ(build(lookup).message, failtext(24062, lookup));
  for (const std::string& whole : {cmdname(440) + " {{fr} (check indexes)}", cmdname(140) + " {{a} and more}"}) {
    const built w = build(whole);
    ASSERT_EQ(w.result, 0) << whole << ": " << w.message;
    EXPECT_EQ(w.texts, (std::vector<std::string>{whole}));
  }
  const built more = build(cmdname(140) + " {a} and more");
  ASSERT_EQ(more.result, 0) << more.message;
  EXPECT_EQ(more.commands, (std::vector<uint16_t>{140}));
}

// The options of opening a data file are written with words that say what
// they do: option 2 opens the file read-only, option 3 refuses to convert
// an older file and option 4 converts it without asking.
TEST_F(BuildscriptTest, OpenDataFileOptionsSayWhatTheyDo) {
  const struct {
    const char* word;
    short flag;
  } cases[] = {
      {"keep other files open", 1},
      {"read-only", 2},
      {"do not convert", 3},
      {"no conversion prompts", 4},
  };
  for (const uint16_t cmd : {uint16_t{165}, uint16_t{166}}) {
    for (const auto& c : cases) {
      const std::string line = cmdname(cmd) + " (" + c.word + ") {d.df,d}";
      const built b = build(line);
      ASSERT_EQ(b.result, 0) << line << ": " << b.message;
      EXPECT_EQ(b.texts, (std::vector<std::string>{line}));
      instfmt view(b.cls);
      seqnrec1 rec;
      view.getseqnrec1(0, 0, rec);
      ASSERT_EQ(rec.getccnt(), 1) << line;
      sqctype stored;
      rec.getsqc(1, stored);
      for (short n = 1; n <= 4; n++) EXPECT_EQ(stored.sqfl(n), n == c.flag) << line << ": option " << n;
    }
  }
}

TEST_F(BuildscriptTest, LinesKeepOnlyTheOperandsTheyHave) {
  // A command without operands is the 3-byte line, whatever divisions
  // were tried for it.
  const built b = build("leave loop\rend if");
  ASSERT_EQ(b.result, 0) << b.message;
  EXPECT_EQ(b.stored, (std::vector<uchar>{0, 0, 36, 0, 0, 27, 0}));
}

// A typed line keeps every field operand it writes, a number 0 as much as
// any other, and no operand it leaves out; a number written alone is the
// first operand, not the second without the word before it.
TEST_F(BuildscriptTest, TypedFieldOperandsAreKeptAsWritten) {
  enum class held { none, number, calc, name };
  struct operand {
    held kind;
    int32_t number;
  };
  constexpr operand none{held::none, 0}, calc{held::calc, 0}, name{held::name, 0};
  auto number = [](int32_t n) { return operand{held::number, n}; };
  struct row {
    std::string text;
    operand first, second;
  };
  std::vector<row> rows;
  const struct {
    const char* operands;
    operand first, second;
  } ranges[] = {{"", none, none},
                {" 0", number(0), none},
                {" 2", number(2), none},
                {" 1 to 2", number(1), number(2)},
                {" to 3", none, number(3)},
                {" 0 to 0", number(0), number(0)},
                {" 2 ;; two", number(2), none},
                {" [%a+1]", calc, none},
                {" 0 to [%a]", number(0), calc}};
  for (const uint16_t cmd : {221, 286, 287, 297, 298})
    for (const auto& r : ranges) rows.push_back({cmdname(cmd) + r.operands, r.first, r.second});
  rows.push_back({"clear fields %a", name, none});
  rows.push_back({"clear fields %a to %b", name, name});
  rows.push_back({"set %a to 1", name, none});
  rows.push_back({"swap lists %l", name, none});
  rows.push_back({"call %m into %r", name, none});
  rows.push_back({"use timer method 0 %m", number(0), none});
  rows.push_back({"use timer method 30 %m", number(30), none});
  rows.push_back({cmdname(140) + " 0 {hi}", calc, none});
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    const built b = build(r.text);
    ASSERT_EQ(b.result, 0) << b.message;
    instfmt view(b.cls);
    seqnrec1 rec;
    view.getseqnrec1(0, 0, rec);
    sqctype line;
    rec.getsqc(1, line);
    locptype at;
    at.app = &lib;
    for (short which = 1; which <= 2; which++) {
      const operand& want = which == 1 ? r.first : r.second;
      SCOPED_TRACE(which);
      fldfnxn ref;
      line.sqfdref(which, at, ref);
      short kind = 0;
      uchar* tokens = nullptr;
      int32_t len = 0;
      hptrlock lock;
      line.sqfdcalc(which, kind, tokens, len, lock);
      EXPECT_EQ(line.hasfd(which, at), want.kind != held::none);
      EXPECT_EQ(!ref.isempty1(), want.kind == held::name);
      EXPECT_EQ(tokens != nullptr, want.kind == held::calc);
      if (want.kind == held::number) {
        EXPECT_EQ(which == 1 ? line.sqfd(at) : line.sqfd2(at), want.number);
      }
    }
  }
}

TEST_F(BuildscriptTest, SpacingInsideCalculationsMakesNoDifference) {
  const built spaced = build("set %a to 1\rset %b to ( %a + 2 ) * 3");
  const built tight = build("set %a to 1\rset %b to (%a+2)*3");
  ASSERT_EQ(spaced.result, 0) << spaced.message;
  ASSERT_EQ(tight.result, 0) << tight.message;
  EXPECT_FALSE(tight.stored.empty());
  EXPECT_EQ(spaced.stored, tight.stored);
  EXPECT_EQ(spaced.texts[1], "set %b to (%a+2)*3");
}

TEST_F(BuildscriptTest, LinesEndWithReturnsOrLineFeedsAndBlanksAreIgnored) {
  const built b = build("  set %a to 1  \r\nset %b to 2\nset %c to 3\r");
  ASSERT_EQ(b.result, 0) << b.message;
  EXPECT_EQ(b.texts, (std::vector<std::string>{"set %a to 1", "set %b to 2", "set %c to 3"}));
}

TEST_F(BuildscriptTest, AmpersandContinuesALine) {
  const built b = build("set %a to 1 +   &\r   2 * 3\rset %b to 1");
  ASSERT_EQ(b.result, 0) << b.message;
  EXPECT_EQ(b.texts, (std::vector<std::string>{"set %a to 1+2*3", "set %b to 1"}));
}

TEST_F(BuildscriptTest, EmptyTextBuildsAnEmptyMethod) {
  const built b = build("");
  ASSERT_EQ(b.result, 0);
  EXPECT_TRUE(b.commands.empty());
  instfmt view(b.cls);
  EXPECT_TRUE(view.isseqnempty(0, 0, 0));
  EXPECT_EQ(view.gettype(), kClassTypeCode);
  // Trailing empty lines are not kept.
  const built c = build("set %a to 1\r\r\r");
  ASSERT_EQ(c.result, 0);
  EXPECT_EQ(c.commands.size(), 1u);
}

// A For line is written with every word of its frame: one that ends inside
// the frame (no step, no end) is not a For line, while the plain command
// (no frame at all) and the whole frame are.
TEST_F(BuildscriptTest, ForLineEndingInsideItsFrameIsRefused) {
  for (const char* line : {"for %i from 1 to 40", "for %i from 1", "for %i from 1 to 40 step"}) {
    SCOPED_TRACE(line);
    const built b = build(line);
    EXPECT_EQ(b.result, 1);
    EXPECT_EQ(b.message, failtext(24060, line));
    EXPECT_TRUE(b.commands.empty());
  }
  const built whole = build("for %i from 1 to 40 step 1\rend for");
  ASSERT_EQ(whole.result, 0) << whole.message;
  EXPECT_EQ(whole.commands, (std::vector<uint16_t>{169, 172}));
}

TEST_F(BuildscriptTest, AtMost240Lines) {
  std::vector<std::string> lines(240, "set %a to 1");
  const built ok = build(joined(lines));
  ASSERT_EQ(ok.result, 0) << ok.message;
  EXPECT_EQ(ok.commands.size(), 240u);
  lines.push_back("set %a to 2");
  const built tooMany = build(joined(lines));
  EXPECT_EQ(tooMany.result, 24055);
  str255 s;
  rstr(24055, s);
  EXPECT_EQ(tooMany.message, std::string(s.view()));
  EXPECT_EQ(tooMany.cls.cls, 0);
  EXPECT_TRUE(tooMany.commands.empty());
}

TEST_F(BuildscriptTest, FailingLineWithoutCommentsStopsInTheSecondPass) {
  const built b = build("set %a to 1\rfrobnicate the thing\rset %b to 2");
  EXPECT_EQ(b.result, 1);
  EXPECT_EQ(b.message, failtext(24060, "frobnicate the thing"));
  // The method holds the lines before the failing one, nothing after it.
  EXPECT_EQ(b.texts, (std::vector<std::string>{"set %a to 1"}));
  ASSERT_NE(b.cls.cls, 0);

  // A known command whose parameters do not fit.
  const built p = build("set %a to (1 +");
  EXPECT_EQ(p.result, 1);
  EXPECT_EQ(p.message, failtext(24062, "set %a to (1 +"));
  EXPECT_TRUE(p.commands.empty());
}

TEST_F(BuildscriptTest, ALineOfTheCommandWithABadCalculationSaysWhatIsWrong) {
  // Every slot but the calculation fits: the tokeniser's own error (the last
  // parameter of cell must be a name) says more than that the parameters do
  // not fit.
  const built b = build("set %k to cell(%lst,1,2)");
  EXPECT_EQ(b.result, 1);
  EXPECT_EQ(b.message, failtext(815, "set %k to cell(%lst,1,2)"));
  // A line that fits no division of a command keeps the general message.
  const built p = build("set %a to (1 +");
  EXPECT_EQ(p.message, failtext(24062, "set %a to (1 +"));
  // An unknown attribute is reported as one; the keyword is not read into
  // the calculation as the first word of a name "to $root...", which built
  // a line that could never resolve.
  const built n = build("set %a to $root.$prefs.$nosuchpref");
  EXPECT_EQ(n.result, 1);
  EXPECT_EQ(n.message, failtext(834, "set %a to $root.$prefs.$nosuchpref"));
  EXPECT_TRUE(n.commands.empty());
  // The attribute known, the line builds with the keyword where it stands.
  const built k = build("set %a to $root.$prefs.$orientation");
  EXPECT_EQ(k.result, 0) << k.message;
}

TEST_F(BuildscriptTest, AnUnknownNameBeforeTheLastParameterIsReportedAsOne) {
  // The variable set names nothing: the name's own error says what is wrong,
  // though the stretch holding it does not reach the end of the line.
  for (const char* line : {"set nosuch to 1", "set nosuch to %a+1"}) {
    SCOPED_TRACE(line);
    const built b = build(line);
    EXPECT_EQ(b.result, 1);
    EXPECT_EQ(b.message, failtext(835, line));
    EXPECT_TRUE(b.commands.empty());
  }
  // A known name and a calculation that fits no division keep the general
  // message.
  EXPECT_EQ(build("set %a to (1 +").message, failtext(24062, "set %a to (1 +"));
}

TEST_F(BuildscriptTest, ANumberThatCannotBeReadIsReportedAsOne) {
  // Past the number range the tokeniser refuses the literal under the code
  // it shares with text after a name: the message says it is the number.
  for (const char* line : {"set %a to 1e300", "set %a to 2*1e101+1"}) {
    SCOPED_TRACE(line);
    const built b = build(line);
    EXPECT_EQ(b.result, 1);
    EXPECT_EQ(b.message, failtext(806, line));
    EXPECT_NE(b.message.find("number is not valid"), std::string::npos) << b.message;
    EXPECT_TRUE(b.commands.empty());
  }
  // The largest power the range holds is still a number.
  EXPECT_EQ(build("set %a to 1e100").result, 0);
}

TEST_F(BuildscriptTest, FailingLinesBecomeCommentsWhenAsked) {
  const built b = build("frobnicate the thing\rset %a to 1", 1);
  ASSERT_EQ(b.result, 0);
  EXPECT_EQ(b.message, "");  // the last line compiled
  EXPECT_EQ(b.commands, (std::vector<uint16_t>{145, 1}));
  EXPECT_EQ(b.texts, (std::vector<std::string>{"# frobnicate the thing", "set %a to 1"}));

  const built last = build("set %a to 1\rfrobnicate", 1);
  ASSERT_EQ(last.result, 0);
  EXPECT_EQ(last.message, failtext(24060, "frobnicate"));
  EXPECT_EQ(last.commands, (std::vector<uint16_t>{1, 145}));
}

TEST_F(BuildscriptTest, VariablesMadeByTheTextAreStoredWithTheMethod) {
  const built b = build("set %count to 1\rset %name to 'x'\rset %%text to 'y'");
  ASSERT_EQ(b.result, 0) << b.message;
  instfmt view(b.cls);
  view.setsqnum(0, 0);
  rdeftype* locals = view.getlocvars();
  ASSERT_NE(locals, nullptr);
  std::vector<std::string> names;
  for (short n = 1; n <= locals->fldcnt(); n++) {
    str255 s;
    locals->getname(n, s);
    names.emplace_back(s.view());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"%count", "%name", "%%text"}));
}

// Every name the text makes is made where it is first used, by whichever
// line uses it first: a line using a variable that a later line also uses
// is built in the first pass. (With failing lines kept as comments there is
// no second pass, so a line that needed one would be a comment here.)
TEST_F(BuildscriptTest, ANameIsMadeByItsFirstUseNotByALaterLine) {
  const built b = build("set %x to %later+1\rset %later to 2", 1);
  ASSERT_EQ(b.result, 0) << b.message;
  EXPECT_EQ(b.commands, (std::vector<uint16_t>{1, 1}));
  EXPECT_EQ(b.texts, (std::vector<std::string>{"set %x to %later+1", "set %later to 2"}));
  instfmt view(b.cls);
  view.setsqnum(0, 0);
  rdeftype* locals = view.getlocvars();
  ASSERT_NE(locals, nullptr);
  std::vector<std::string> names;
  for (short n = 1; n <= locals->fldcnt(); n++) {
    str255 s;
    locals->getname(n, s);
    names.emplace_back(s.view());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"%x", "%later"}));
  // A name that is not made at its use (no "%") is made by no later line
  // either: the line fails in both passes.
  const built c = build("set %y to later+1\rset %later to 2");
  EXPECT_EQ(c.result, 1);
  EXPECT_TRUE(c.commands.empty());
}

TEST_F(BuildscriptTest, SourceMethodLocalsAreKnownAndKept) {
  // A source method whose local variable "total" the text may use.
  seqnrec source;
  source = qnil;
  short err = 0;
  source.locvars = new rdeftype(err);
  ASSERT_EQ(err, 0);
  {
    tqcSeqn context;
    locptype loc;
    loc.app = &lib;
    loc.seqn = &context;
    str255 name("total", kCsetNative);
    finfotype info;
    info.type = kInteger;
    short fieldno = 0;
    uchar renamed = 0;
    ASSERT_EQ(tqclientnames::addlocvar(loc, 127, 0, 0, name, info, fieldno, renamed), 0);
    source.locvars->dup(vtGetffmt(loc, 127, 0));
    vtEndmethod(&context);
  }
  const built b = build("set total to 5", 0, &source);
  ASSERT_EQ(b.result, 0) << b.message;
  EXPECT_EQ(b.texts, (std::vector<std::string>{"set total to 5"}));
  instfmt view(b.cls);
  view.setsqnum(0, 0);
  ASSERT_NE(view.getlocvars(), nullptr);
  str255 kept;
  view.getlocvars()->getname(1, kept);
  EXPECT_EQ(std::string(kept.view()), "total");
  // Without it the name is unknown.
  EXPECT_EQ(build("set total to 5").result, 1);
}

TEST_F(BuildscriptTest, SourceClassVariablesAreCopiedToTheTemporaryClass) {
  ASSERT_EQ(instfmt::newclass(&lib, 3, kClassTypeCode, str255("Source", kCsetNative)), 0);
  const fmtref source{&lib, 3};
  {
    locptype at;
    at.app = &lib;
    at.cls = 3 + locptype::kClassBase;
    str255 name("counter", kCsetNative);
    finfotype info;
    info.type = kInteger;
    short fieldno = 0;
    uchar renamed = 0;
    ASSERT_EQ(tqclientnames::addlocvar(at, 121, 0, 0, name, info, fieldno, renamed), 0);
  }
  fmtref tmp;
  str255 msg;
  const std::string text = "set counter to counter+1";
  ASSERT_EQ(instfmt::buildscript(&lib, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                                 static_cast<int32_t>(text.size()), tmp, msg, &source, nullptr, nullptr, 0, 0),
            0)
      << msg.view();
  made.push_back(tmp);
  rdeftype* copied = instfmt(tmp).getvardef(121);
  ASSERT_NE(copied, nullptr);
  str255 name;
  copied->getname(1, name);
  EXPECT_EQ(std::string(name.view()), "counter");
  EXPECT_EQ(build(text).result, 1);
  instfmt::release(source);
}

TEST_F(BuildscriptTest, WithoutAutomaticVariablesUnknownNamesFail) {
  gDMRcanAutoCreateTempVariable = 0;
  const built b = build("set %a to 1");
  gDMRcanAutoCreateTempVariable = 1;
  EXPECT_EQ(b.result, 1);
  EXPECT_EQ(b.message, failtext(835, "set %a to 1"));
}

TEST_F(BuildscriptTest, TheTemporaryClassIsACodeClassOfTheLibrary) {
  const built a = build("set %a to 1");
  const built b = build("set %a to 1");
  ASSERT_EQ(a.result, 0);
  EXPECT_GE(a.cls.cls, kFirstTempClass);
  EXPECT_NE(a.cls.cls, b.cls.cls);
  EXPECT_EQ(a.cls.app, &lib);
  EXPECT_TRUE(instfmt::classexists(a.cls));
  instfmt::release(a.cls);
  EXPECT_FALSE(instfmt::classexists(a.cls));
  // Without an open library nothing is built.
  fmtref none;
  str255 msg;
  EXPECT_EQ(instfmt::buildscript(nullptr, kCsetNative, reinterpret_cast<const uchar*>("x"), 1, none, msg, nullptr,
                                 nullptr, nullptr, 0, 0),
            1);
  EXPECT_EQ(none.cls, 0);
}

}  // namespace

namespace {

// The least method store of a class that the builder writes into.
class MethodStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(instfmt::newclass(&lib, 7, kClassTypeCode, str255("Code", kCsetNative)), 0); }
  void TearDown() override { instfmt::closeapp(&lib); }
  tqappfile lib;
};

TEST_F(MethodStoreTest, NamesSlotsAndLimits) {
  instfmt v(&lib, 7);
  ASSERT_TRUE(v.hasclass());
  EXPECT_EQ(v.getscnt(0), 0);
  // Current method numbers outside 0 to 500 read as no method.
  v.setsqnum(0, 600);
  EXPECT_EQ(v.getsqnum(), kNoMethod);
  EXPECT_EQ(v.setseqnname(str255("$lost", kCsetNative)), 0);
  EXPECT_EQ(v.getscnt(0), 0);

  const short a = v.findempty(0);
  EXPECT_EQ(a, 0);
  v.setsqnum(0, a);
  ASSERT_EQ(v.setseqnname(str255("$first", kCsetNative)), 0);
  const short b = v.findempty(0);
  EXPECT_EQ(b, 1);
  v.setsqnum(0, b);
  v.setseqnname(str255("$Second", kCsetNative));
  EXPECT_EQ(v.getseqnorder(0, 0), 1);
  EXPECT_EQ(v.getseqnorder(0, 1), 2);
  EXPECT_EQ(v.fastfindname(0, str255("$SECOND", kCsetNative)), 1);
  EXPECT_EQ(v.fastfindname(0, str255("$third", kCsetNative)), kNoMethod);
  EXPECT_EQ(instfmt(&lib, 7).fastfindname(0, str255("$first", kCsetNative)), 0);

  // Inserting moves the later methods up; names still find them.
  EXPECT_EQ(v.insert(0, 0), 0);
  EXPECT_EQ(v.fastfindname(0, str255("$first", kCsetNative)), 1);
  EXPECT_EQ(v.fastfindname(0, str255("$second", kCsetNative)), 2);
  EXPECT_EQ(v.insert(0, 501), kNoMethod);
  // The empty slot made by insert is reused first.
  EXPECT_EQ(v.findempty(0), 0);

  // A group filled through findempty holds at most 501 methods.
  for (short n = 0; n <= kMaxMethodNumber; n++) {
    v.setsqnum(0, n);
    v.setseqnname(str255(("m" + std::to_string(n)).c_str(), kCsetNative));
  }
  EXPECT_EQ(v.getscnt(0), 501);
  EXPECT_EQ(v.findempty(0), kNoMethod);
  v.setempty(0, 500);
  EXPECT_EQ(v.findempty(0), 500);
  v.checkscnt(0);
  EXPECT_EQ(v.getscnt(0), 500);
}

TEST_F(MethodStoreTest, RecordsRoundTripWithTheirLocals) {
  instfmt v(&lib, 7);
  seqnrec1 rec;
  rec = qnil;
  sqctype1 line(41);
  uchar changed = 0;
  ASSERT_EQ(rec.setsqc(1, line, changed), 0);
  short err = 0;
  rec.locvars = new rdeftype(err);
  rec.locvars->setname(1, str255("n", kCsetNative));
  v.setsqnum(3, 2);
  ASSERT_EQ(v.setseqnrec(rec, 1), 0);
  EXPECT_EQ(v.getscnt(3), 3);
  EXPECT_TRUE(v.isseqnempty(3, 0, 0));
  EXPECT_FALSE(v.isseqnempty(3, 2, 0));

  seqnrec1 back;
  ASSERT_TRUE(v.getseqnrec1(3, 2, back));
  EXPECT_EQ(back.size, rec.size);
  EXPECT_EQ(std::vector<uchar>(back.bytes(), back.bytes() + back.size),
            std::vector<uchar>(rec.bytes(), rec.bytes() + rec.size));
  EXPECT_GE(back.block.size(), back.size + 100);
  EXPECT_EQ(back.getccnt(), 1);
  ASSERT_NE(back.locvars, nullptr);
  str255 name;
  back.locvars->getname(1, name);
  EXPECT_EQ(std::string(name.view()), "n");
  // A method that does not exist reads as empty.
  seqnrec1 none;
  EXPECT_FALSE(v.getseqnrec1(3, 1, none));
  EXPECT_FALSE(v.getseqnrec1(9, 0, none));
  EXPECT_LT(none.size, 2);
}

TEST_F(MethodStoreTest, ClassesOfALibrary) {
  int32_t cls = 0;
  EXPECT_TRUE(instfmt::findclass(&lib, str255("code", kCsetNative), cls));
  EXPECT_EQ(cls, 7);
  EXPECT_FALSE(instfmt::findclass(&lib, str255("other", kCsetNative), cls));
  EXPECT_EQ(cls, 0);
  fmtref ref{&lib, 7};
  EXPECT_TRUE(instfmt::classexists(ref));
  // A class made again under its number replaces the one found before: a
  // lookup after it finds the new one, without the old one's methods.
  instfmt(ref).insert(0, 0);
  EXPECT_EQ(instfmt(ref).getscnt(0), 1);
  ASSERT_EQ(instfmt::newclass(&lib, 7, kClassTypeObject, str255("object", kCsetNative)), 0);
  EXPECT_EQ(instfmt(ref).gettype(), kClassTypeObject);
  EXPECT_EQ(instfmt(ref).getscnt(0), 0);
  instfmt::closeapp(&lib);
  EXPECT_FALSE(instfmt::classexists(ref));
  EXPECT_EQ(instfmt(ref).getscnt(0), 0);
  EXPECT_EQ(instfmt::newclass(nullptr, 1, kClassTypeCode, str255("x", kCsetNative)), 1);
}

// A class that another thread found before is found anew there once it
// has been replaced or released here.
TEST_F(MethodStoreTest, AClassGoneIsFoundAnewOnAnotherThread) {
  const fmtref ref{&lib, 7};
  std::promise<void> replaced, released;
  std::future<void> replacedseen = replaced.get_future(), releasedseen = released.get_future();
  std::promise<short> first, second;
  std::future<short> firstseen = first.get_future(), secondseen = second.get_future();
  bool exists = true;
  std::thread other([&] {
    first.set_value(instfmt(ref).gettype());
    replacedseen.wait();
    second.set_value(instfmt(ref).gettype());
    releasedseen.wait();
    exists = instfmt::classexists(ref);
  });
  EXPECT_EQ(firstseen.get(), kClassTypeCode);
  ASSERT_EQ(instfmt::newclass(&lib, 7, kClassTypeObject, str255("object", kCsetNative)), 0);
  replaced.set_value();
  EXPECT_EQ(secondseen.get(), kClassTypeObject);
  instfmt::release(ref);
  released.set_value();
  other.join();
  EXPECT_FALSE(exists);
}

}  // namespace

// Where building stops: the line's number and the name or token at fault;
// for a block left open, the line that opened it (not the method's last).
TEST_F(BuildscriptTest, AFaultNamesItsLineAndTheTokenAtFault) {
  const struct {
    const char* text;
    short line;
    const char* token;
    const char* shown;
  } cases[] = {
      {"set %a to 1\rset %b to zork(2)", 2, "zork", "line 2: "},
      {"set %a to 1\rset %a to 1+", 2, "1+", "line 2: "},
      {"set nosuch to 1", 1, "nosuch", "line 1: "},
      // Parameters that do not fit: the first word no division could take.
      {"set %a to 1\rset %a to (1 +", 2, "(1", "line 2: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    fmtref cls;
    str255 msg;
    instfmt::buildfault fault;
    const std::string text = c.text;
    EXPECT_EQ(instfmt::buildscript(&lib, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                                   static_cast<int32_t>(text.size()), cls, msg, nullptr, nullptr, nullptr, 0, 0, &fault),
              1);
    if (cls.cls != 0) made.push_back(cls);
    EXPECT_EQ(fault.line, c.line);
    EXPECT_EQ(std::string(fault.token.view()), c.token);
    str255 shown;
    instfmt::faulttext(msg, fault, shown);
    EXPECT_EQ(std::string(shown.view()),
              c.shown + std::string(msg.view()) + " (at \"" + c.token + "\")");
  }
  const built open = build("set %a to 1\rif %a=1\rwhile %a<3\rset %a to %a+1\rend while\rset %b to 2");
  ASSERT_EQ(open.result, 0) << open.message;
  str255 msg;
  instfmt::buildfault fault;
  EXPECT_NE(instfmt::blockerror(open.cls, msg, &fault), 0);
  EXPECT_EQ(fault.line, 2);
  EXPECT_EQ(std::string(msg.view()).rfind(": if ", std::string::npos), std::string(msg.view()).find(": ")) << msg.view();
}
