// The text of method lines: lines are built as the editor builds them,
// stored, read back through a read-only view and rendered. The expected
// texts are the forms the script builder reads back.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/iface/appsvc.h"
#include "core/util/resources.h"
#include "data/vartables.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/method/sqcinfo.h"
#include "engine/method/sqctype.h"
#include "engine/method/sqstr.h"
#include "engine/parmlist.h"
#include "engine/tests/buildfixture.h"
#include "engine/tests/tokfixture.h"
#include "library/appfile.h"

namespace {

using buildtest::chars;
using buildtest::paint;

std::vector<std::string> roundtrip(const std::vector<std::string>& lines, std::vector<uint16_t>* commands = nullptr);

std::string sep() { return std::string(1, static_cast<char>(fsch)); }

class LineText : public TokFixture {
 protected:
  // A line of a command with a main parameter of the command's kind, field
  // operand, flags and comment as given.
  struct linedef {
    uint16_t cmd;
    std::string main;
    const char* field = nullptr;
    std::initializer_list<short> flags = {};
    std::string comment{};
  };

  void build(sqctype1& line, const linedef& s) {
    line.setsqc(s.cmd);
    sqcinfo info;
    info.set(static_cast<short>(s.cmd), 0);
    if (!s.main.empty()) tokmain(line, info.parmkind, s.main);
    if (s.field) setfield(line, s.field);
    for (short f : s.flags) line.setsqfl(f);
    if (!s.comment.empty()) {
      ASSERT_EQ(line.setinlinecomment(loc, reinterpret_cast<const uchar*>(s.comment.data()),
                                      static_cast<int32_t>(s.comment.size())),
                0);
    }
  }
  void tokmain(sqctype1& line, short kind, const std::string& text) {
    int32_t es = 0, ee = 0;
    ASSERT_EQ(line.toksqs(0, loc, kind, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                          static_cast<int32_t>(text.size()), es, ee),
              0)
        << text;
  }
  void setfield(sqctype1& line, const char* name, bool second = false) {
    fldfnxn ref;
    ASSERT_TRUE(tqclientnames::findname(loc, s255(name), ref, 0)) << name;
    if (second)
      line.setsqfd2(loc, ref);
    else
      line.setsqfd(loc, ref);
  }

  // Stores the line, reads it back through a read-only view and renders it
  // (with painted set, with its colour runs shown as {class:text}); the
  // editable line renders the same.
  std::string stored(sqctype1& line, uchar mark = 0, bool painted = false) {
    auto text = [&](sqctype& l) {
      fldval v, colours;
      l.getsqstr(cls, loc, v, painted ? &colours : nullptr, mark);
      return painted ? paint(chars(v), colours) : chars(v);
    };
    const int32_t n = line.length();
    handle h;
    EXPECT_TRUE(h.alloc(n + 1));
    h.setused(n + 1);
    line.save(hptr{h.phan(), 1});
    std::string out;
    {
      sqctype view(hptr{h.phan(), 1});
      out = text(view);
      EXPECT_EQ(text(line), out);
    }
    h.alloc(0);
    return out;
  }
  std::string render(const linedef& s, uchar mark = 0) {
    sqctype1 line;
    build(line, s);
    return stored(line, mark);
  }
  std::string coloured(const linedef& s, uchar mark = 0) {
    sqctype1 line;
    build(line, s);
    return stored(line, mark, true);
  }

  fmtref cls;
};

TEST_F(LineText, FormsOfTheSections) {
  const struct {
    linedef line;
    std::string text;
  } cases[] = {
      // name with insertion places: the field operand, then the main parameter
      {{1, "a+1", "x"}, "set x to a+1"},
      {{22, "a>1"}, "if a>1"},
      {{27, ""}, "end if"},
      // options: labels after " (" and ","; none set, no parentheses
      {{204, "", "x", {1, 3}}, "add sort field x (descending,subtotals)"},
      {{204, "", "x"}, "add sort field x"},
      // a main parameter without a blank goes in braces, an empty one not at all
      {{100, "a+1"}, "delete with prompt {a+1}"},
      {{100, ""}, "delete with prompt"},
      // after a blank
      {{41, "a*2"}, "return a*2"},
      {{41, ""}, "return"},
      // an operand with a prefix text, with options after it
      {{60, "", "x", {2}}, "find first in x (use search)"},
      {{90, "", "x"}, "import field from file using x"},
      {{60, ""}, "find first"},
      // main parameter first, and the result field dropped with its words
      {{1827, "a+1", "x"}, "compute a+1 into x"},
      {{1827, "a+1"}, "compute a+1"},
      {{487, "'name'", nullptr, {3}}, "prompt 'name' (secure entry)"},
      {{487, "'name'", "x", {3}}, "prompt 'name' into x (secure entry)"},
      {{487, "'name'"}, "prompt 'name'"},
      // a field operand of a message passed on is introduced by its word
      {{357, "", "x"}, "pass message into x"},
      {{357, ""}, "pass message"},
      // in-line comment
      {{27, "", nullptr, {}, "done here"}, "end if     ;; done here"},
      // insertion places left empty take a blank with them
      {{1, ""}, "set to"},
      {{1, "a+1"}, "set to a+1"},
      {{421, ""}, "make refer to"},
      {{379, "a", "x"}, "sql fetch with x bound to a"},
      {{379, "a"}, "sql fetch bound to a"},
      {{379, "", "x"}, "sql fetch with x"},
      // a frame that begins with a blank brings its own
      {{83, "a"}, "wait for entry with a"},
  };
  for (const auto& c : cases) EXPECT_EQ(render(c.line), c.text) << c.text;
}

TEST_F(LineText, CommentMarkPrecedesTheComment) {
  EXPECT_EQ(render({27, "", nullptr, {}, "why"}, 1), std::string("end if") + '\x05' + "     ;; why");
  EXPECT_EQ(render({27, ""}, 1), "end if");
}

// Command names by kind, names in operands and calculations, options,
// comments and loops.
TEST_F(LineText, ColourRunsOfTheSections) {
  const struct {
    linedef line;
    std::string painted;
  } cases[] = {
      // a name run up to the first insertion place; names of the operand
      // and of the calculation
      {{1, "a+1", "x"}, "{1:set }{3:x} to {3:a}+1"},
      // flow-control names; without an insertion place up to the next run
      {{22, "a>1"}, "{5:if }{3:a}>1"},
      {{27, ""}, "{5:end if}"},
      {{41, "a*2"}, "{1:return }{3:a}*2"},
      // the option list runs on to the next run
      {{204, "", "x", {1, 3}}, "{1:add sort field }{3:x}{1: (descending,subtotals)}"},
      // a parameter in braces
      {{254, "a+1"}, "{1:test calculation {}{3:a}+1}"},
      // names inside quotes are text, not names; a name inside a longer
      // name is not the name
      {{22, "'a'+a"}, "{5:if }'a'+{3:a}"},
      {{22, "grand+a"}, "{5:if }{3:grand}+{3:a}"},
      // two operands
      {{379, "a", "x"}, "{1:sql fetch }with {3:x} bound to {3:a}"},
      // prompt's options are not coloured
      {{487, "'q'", "x", {3}}, "{1:prompt }'q' into {3:x} (secure entry)"},
      // loops: each part where it stands, the default line count too
      {{169, "a" + sep() + "b+1", "x"}, "{5:for }{3:x} from {3:a} to {3:b}+1 step 1"},
      {{171, ""}, "{5:for each line from 1 to }{3:#LN} step 1"},
      {{171, "", nullptr, {3}}, "{5:for each line}{1: (backwards) from }{3:#LN} to 1 step 1"},
      // an in-line comment: its run starts at the last blank before ";;"
      {{27, "", nullptr, {}, "why"}, "{5:end if    }{2: ;; why}"},
      {{1, "a", "x", {}, "n"}, "{1:set }{3:x} to {3:a}    {2: ;; n}"},
  };
  for (const auto& c : cases) EXPECT_EQ(coloured(c.line), c.painted) << c.painted;
  // With the comment marker the run starts one later (the marker comes first).
  EXPECT_EQ(coloured({27, "", nullptr, {}, "why"}, 1), "{5:end if\x05    }{2: ;; why}");
  // The empty option list that ends a braced calculation operand is
  // coloured as an option list, and so is the empty main parameter that
  // ends one of a command without options.
  const struct {
    uint16_t cmd;
    std::string operand;
    std::string painted;
  } ends[] = {
      {140, "{x}", "{1:show message {x}}{1: ()}"},
      {495, "{x}", "{1:sql 495 {x}}{1: ()}"},
      {1801, "a ;; b", "{1:sql fetch mode 5 }with a ;; b {1:bound to {}}"},
  };
  for (const auto& c : ends) {
    sqctype1 line;
    line.setsqc(c.cmd);
    handle tokens;
    int32_t es = 0, ee = 0;
    ASSERT_EQ(tokcalc(loc, 0, kCsetNative, reinterpret_cast<const uchar*>(c.operand.data()),
                      static_cast<int32_t>(c.operand.size()), tokens, es, ee),
              0);
    line.setsqfd(0, tokens.data(), tokens.used());
    tokens.alloc(0);
    EXPECT_EQ(stored(line, 0, true), c.painted);
  }
  // A loop over a list's lines written as its list is one flow run.
  EXPECT_EQ(coloured({171, "()"}), "{5:for each line {()}}");
}

// A comment line is one comment run.
TEST_F(LineText, CommentLinesAreOneRun) {
  sqctype1 line(kSqcComment);
  tokmain(line, 16, "a note");
  fldval text, colours;
  line.getsqstr(cls, loc, text, &colours, 0);
  const std::string t = chars(text);
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(paint(t, colours), "{2:" + t + "}");
}

// A "$" inside a loop's value is not a place of the frame.
TEST_F(LineText, LoopValuesKeepTheirDollars) {
  EXPECT_EQ(render({169, "1" + sep() + "lst.$linecount", "x"}), "for x from 1 to lst.$linecount step 1");
}

TEST(LineColours, EntriesOfRuns) {
  std::string list;
  sqstrs::addChroma(list, sqstrs::kChromaName, 3, 31);
  EXPECT_EQ(list, std::string("\x03\xfb", 2)) << "31 fits one entry: class 3 | 31 << 3";
  list.clear();
  sqstrs::addChroma(list, sqstrs::kChromaFlow, 10, 40);
  EXPECT_EQ(list, std::string("\x0a\x05\x32\x00", 4)) << "40 is a run up to an entry of class 0 at 50";
  list.clear();
  sqstrs::addChroma(list, sqstrs::kChromaName, 240, 40);
  EXPECT_EQ(list, std::string("\xf0\x03", 2)) << "an end past 255 leaves the run to the end";
  list.clear();
  for (int32_t start : {0, 256, 1000}) sqstrs::addChroma(list, sqstrs::kChromaName, start, 2);
  EXPECT_TRUE(list.empty()) << "a start outside 1 to 255 cannot be written";
  // Reading back: a length-0 run lasts to the next entry or the end, class 0
  // runs are left out.
  sqstrs::addChroma(list, sqstrs::kChromaCommand, 1, 0);
  sqstrs::addChroma(list, sqstrs::kChromaName, 5, 40);
  sqstrs::addChroma(list, sqstrs::kChromaComment, 60, 0);
  const auto runs = sqstrs::chromaruns(reinterpret_cast<const uchar*>(list.data()),
                                       static_cast<int32_t>(list.size()), 70);
  const std::vector<sqstrs::chromarun> expected = {{1, 4, 1}, {5, 40, 3}, {60, 11, 2}};
  EXPECT_EQ(runs, expected);
}

TEST(LineColours, NotationNamesByPart) {
  const struct {
    const char* name;
    std::string painted;
  } cases[] = {
      {"%l.$cinst.$name.$zzz", "{3:%l.}{5:$cinst.$name.}{3:$zzz}"},
      {"$cols()+1", "{5:$cols()}{3:+1}"},
      {"$name(1)", "{5:$name}{3:(1)}"},
      {"%l.'$name'", "{3:%l.'$name'}"},
      {"plain", "{3:plain}"},
  };
  for (const auto& c : cases) {
    std::string list;
    const int32_t n = static_cast<int32_t>(std::strlen(c.name));
    sqstrs::addVariableChroma(reinterpret_cast<const uchar*>(c.name), n, kCsetNative, list, 1);
    fldval colours;
    colours.setbinary(kBinary, reinterpret_cast<const uchar*>(list.data()), static_cast<int32_t>(list.size()), 0);
    EXPECT_EQ(paint(c.name, colours), c.painted) << c.name;
  }
  // Without a length: one name run up to the next entry.
  std::string list;
  sqstrs::addVariableChroma(nullptr, 0, kCsetNative, list, 7);
  EXPECT_EQ(list, std::string("\x07\x03", 2));
}

// A menu shell of our own: line n of any menu is "line n"; lines past 20000
// have no text.
struct fakemenus : appservice {
  bool menulinetext(uchar lines, const classref& menu, short line, strxxx& text) override {
    seenlines = lines;
    if (line > 20000) return appservice::menulinetext(lines, menu, line, text);
    text.set(("line " + std::to_string(line)).c_str(), kCsetNative);
    return true;
  }
  uchar seenlines = 9;
};

// A class reference that names a menu line shows the line's text in braces;
// a call target names one only with a method number; a line without text
// and a reference that cannot be resolved show nothing more.
TEST_F(LineText, MenuLinesOfClassReferences) {
  fakemenus menus;
  appservice* previous = setappservice(&menus);
  const struct {
    linedef line;
    std::string text;
    uchar lines;  // bit 0 of the command's class list kind, passed on
  } cases[] = {
      {{40, "/11005"}, "see method /11005 {line 11005}", 0},
      {{40, "/11005 (1,2)"}, "see method /11005 (1,2) {line 11005}", 0},
      {{40, "mymethod"}, "see method mymethod", 9},
      {{40, "/x5"}, "see method /x5", 9},
      {{1834, "/3"}, "run method /3 {line 3}", 0},
      {{244, "/3"}, "test menu line enabled /3 {line 3}", 1},
      {{1834, "/25000"}, "run method /25000", 0},
      {{1834, "nosuchclass/3"}, "run method nosuchclass/3", 9},
  };
  for (const auto& c : cases) {
    menus.seenlines = 9;
    EXPECT_EQ(render(c.line), c.text) << c.text;
    EXPECT_EQ(menus.seenlines, c.lines) << c.text;
  }
  // The builder leaves the menu line's text out of the parameter, and the
  // renderer shows the line's text as it is now.
  const std::vector<std::string> lines = {"see method /11005 {line 11005}", "test menu line enabled /3 {line 3}"};
  EXPECT_EQ(roundtrip(lines), lines);
  EXPECT_EQ(roundtrip({"see method /11005 {renamed}"}), (std::vector<std::string>{"see method /11005 {line 11005}"}));
  setappservice(previous);
}

TEST_F(LineText, EmptyLineAndCommandsWithoutName) {
  str255 none;
  rstr(2695, none, kCsetNative);
  ASSERT_FALSE(none.empty());
  EXPECT_EQ(render({0, ""}), "");
  // 173 has no command text; 600 is no command at all.
  EXPECT_EQ(render({173, ""}), std::string(none.view()));
  EXPECT_EQ(render({600, ""}), std::string(none.view()));
  // The empty line has an empty colour list; a list asked for is cleared
  // first.
  sqctype1 line(0);
  fldval text, colours;
  colours.setchar(s255("stale"), 0);
  line.getsqstr(cls, loc, text, &colours, 0);
  EXPECT_EQ(chars(text), "");
  EXPECT_EQ(colours.gettype(), kBinary);
  EXPECT_EQ(colours.getbinlen(), 0);
}

TEST_F(LineText, LoopsShowStartEndAndStep) {
  const struct {
    linedef line;
    std::string text;
  } cases[] = {
      {{169, "1" + sep() + "10" + sep() + "2", "x"}, "for x from 1 to 10 step 2"},
      {{169, "a" + sep() + "b+1", "x"}, "for x from a to b+1 step 1"},
      {{171, ""}, "for each line from 1 to #LN step 1"},
      {{171, "", nullptr, {3}}, "for each line (backwards) from #LN to 1 step 1"},
      {{171, "2" + sep() + "5", nullptr, {1}}, "for each line (selected only) from 2 to 5 step 1"},
      {{171, "", nullptr, {}, "all"}, "for each line from 1 to #LN step 1     ;; all"},
  };
  for (const auto& c : cases) EXPECT_EQ(render(c.line), c.text) << c.text;
  EXPECT_EQ(fsch2, 0) << "the loop separator is set only while the parameter is turned into text";
}

TEST_F(LineText, OperandsAsNumbersChoicesAndConstants) {
  {
    // Two field operands through the "$ to $" text; an empty second shows the first.
    sqctype1 line(124);
    setfield(line, "a");
    setfield(line, "b", true);
    EXPECT_EQ(stored(line), "clear fields a to b");
    sqctype1 one(124);
    setfield(one, "a");
    EXPECT_EQ(stored(one), "clear fields a to a");
  }
  {
    // Operand kind 3: an integer, or a calculation shown in square brackets.
    sqctype1 line(92);
    line.setsqfd(12);
    EXPECT_EQ(stored(line), "use timer method 12");
    const bytes calc = tok(1, "a+1");
    line.setsqfd(1, calc.data(), static_cast<int32_t>(calc.size()));
    EXPECT_EQ(stored(line), "use timer method [a+1]");
    line.setsqfd(0);
    EXPECT_EQ(stored(line), "use timer method");
  }
  {
    // The chosen choice is the one whose place number the operand holds.
    sqctype1 line(239);
    line.setsqfd(24);
    EXPECT_EQ(stored(line), "sql logon (by number)");
    line.setsqfd(23);
    EXPECT_EQ(stored(line), "sql logon (by name)");
    line.setsqfd(0);
    EXPECT_EQ(stored(line), "sql logon");
  }
  {
    // A constant from the numbered list, by its number.
    sqctype1 line(392);
    line.setsqfd(2);
    EXPECT_EQ(stored(line), "variable breakpoints last");
    line.setsqfd(99);
    EXPECT_EQ(stored(line), "variable breakpoints");
  }
}

TEST_F(LineText, ExternalCommandsAreNamedByTheirIdentifier) {
  // No external can be loaded in this build, so the host names none: the
  // name is "X" and the identifier (here of a syntax template, which carries
  // the identifier itself).
  sqctype1 line(510);
  line.istemplate = 1;
  line.templextid = 12;
  str255 parms = s255("parameters");
  line.templtext[0] = &parms;
  fldval v;
  line.getsqstr(cls, loc, v, nullptr, 0);
  EXPECT_EQ(chars(v), "\x02X12\x01 parameters");
}

TEST_F(LineText, ShortStringFormCutsTo255) {
  sqctype1 line(22);
  tokmain(line, 1, "a>1");
  str255 s;
  line.getsqstr(cls, loc, s, nullptr);
  EXPECT_EQ(std::string(s.view()), "if a>1");
  std::string longcomment(300, 'c');
  line.setinlinecomment(loc, reinterpret_cast<const uchar*>(longcomment.data()), 300);
  line.getsqstr(cls, loc, s, nullptr);
  EXPECT_EQ(s.len(), 255);
  fldval full;
  line.getsqstr(cls, loc, full, nullptr, 0);
  EXPECT_EQ(chars(full), "if a>1     ;; " + longcomment);
}

TEST_F(LineText, TemplatesShowEveryOptionStyled) {
  sqctype1 line(204);
  line.istemplate = 1;
  str255 field = s255("field");
  line.templtext[1] = &field;
  fldval v, colours;
  line.getsqstr(cls, loc, v, &colours, 0);
  EXPECT_EQ(colours.getbinlen(), 0) << "styled text has no colours";
  const std::string b = "\x02", i = "\x03", p = "\x01";
  EXPECT_EQ(chars(v), b + "add sort field" + p + " field ([" + i + "descending" + p + "][," + i + "ignore case" + p +
                          "][," + i + "subtotals" + p + "][," + i + "new page" + p + "])");
}

TEST_F(LineText, LabelReaders) {
  str255 s;
  sqctype::readBuiltInCommandName(21, s, 0);
  EXPECT_EQ(std::string(s.view()), "if flag false") << "the name of command 21 is text 2021";
  sqctype::readBuiltInCommandName(2643, s, 1);
  EXPECT_EQ(std::string(s.view()), "if $");
  sqctype::readDocFlagsForBuiltInCommand(21, s, 0);
  EXPECT_TRUE(s.empty());
  sqctype::readCheckOrRadioText(2758, s);
  EXPECT_EQ(std::string(s.view()), "selected only");
  sqctype::readCheckOrRadioDescription(2758, s);
  EXPECT_EQ(std::string(s.view()), "\"Only the selected lines of the list\"") << "the text after the tilde";
  sqctype::readCheckOrRadioDescription(2759, s);
  EXPECT_TRUE(s.empty()) << "a label without a tilde has no description";
  EXPECT_TRUE(sqstrs::constanttext(0, s));
  EXPECT_EQ(std::string(s.view()), "none");
  EXPECT_FALSE(sqstrs::constanttext(-5, s));
}

TEST(LineTextStyle, StyledTextKeepsInsertionPlacesPlain) {
  str255 s;
  s.set(reinterpret_cast<const uchar*>("a\0b"), 3, kCsetNative);
  sqstrs::makeBold(s);
  EXPECT_EQ(std::string(s.view()), std::string("\x02" "a" "\x01\x00\x02" "b" "\x01", 7));
  s.set("x", kCsetNative);
  sqstrs::makeItalic(s);
  EXPECT_EQ(std::string(s.view()), "\x03x\x01");
}

// Text -> lines -> text: the lines are built by the script builder and
// rendered back; every line must come back unchanged. The lines are in the
// renderer's spelling, so they are the forms the builder must read.
std::vector<std::string> roundtrip(const std::vector<std::string>& lines, std::vector<uint16_t>* commands) {
  clientservice* previous = setclientservice(namesclientservice());
  dmcservice* previousdmc = setdmcservice(namesdmcservice());
  std::string text;
  for (const auto& l : lines) text += l + "\r";
  tqappfile lib;
  fmtref cls;
  str255 message;
  std::vector<std::string> back;
  const int16_t result = instfmt::buildscript(&lib, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                                              static_cast<int32_t>(text.size()), cls, message, nullptr, nullptr,
                                              nullptr, 0, 0);
  EXPECT_EQ(result, 0) << message.view();
  if (result == 0) {
    buildtest::rendered r = buildtest::renderback(lib, cls);
    if (commands) *commands = r.commands;
    back = r.texts;
  }
  instfmt::release(cls);
  vtReset();
  setdmcservice(previousdmc);
  setclientservice(previous);
  return back;
}

// Operands, options, prefixes, loops, result fields, braces, constants and
// choices.
TEST(LineTextRoundTrip, FormsOfTheSections) {
  const std::vector<std::string> lines = {
      "set %a to 1",
      "set %b to 2",
      "for %a from 1 to 10 step 2",
      "end for",
      "for each line from 1 to #LN step 1",
      "for each line (selected only,backwards) from 5 to 2 step 1",
      "end for",
      "compute %a+1 into %b",
      "compute %a+1",
      "add sort field %a (descending,subtotals)",
      "find first in %a (use search)",
      "import field from file using %a",
      "prompt 'name' into %a (secure entry)",
      "prompt 'name' (secure entry)",
      "pass message into %a",
      "clear fields %a to %b",
      "delete with prompt {%a+1}",
      "sql logon (by number)",
      "variable breakpoints last",
      "return %a*2     ;; twice",
  };
  EXPECT_EQ(roundtrip(lines), lines);
}

// The commands the method engine runs: calculations, every flow-control
// command, calls, quits and error handlers.
TEST(LineTextRoundTrip, CommandsOfTheEngine) {
  const std::vector<std::pair<std::string, uint16_t>> table = {
      {"set %a to 1", 1},
      {"compute %a+1 into %b", 1827},
      {"compute %a*2", 1827},
      {"if flag true", 20},
      {"if flag false", 21},
      {"if %a>1", 22},
      {"else if flag true", 23},
      {"else if flag false", 24},
      {"else if %a=2", 25},
      {"else", 26},
      {"end if", 27},
      {"if user break", 38},
      {"end if", 27},
      {"repeat", 28},
      {"until flag true", 29},
      {"repeat", 28},
      {"until flag false", 30},
      {"repeat", 28},
      {"until %a>3", 31},
      {"repeat", 28},
      {"end repeat", 14},
      {"while flag true", 32},
      {"end while", 35},
      {"while flag false", 33},
      {"end while", 35},
      {"while %a<3", 34},
      {"leave loop", 36},
      {"cycle loop", 37},
      {"end while", 35},
      {"switch %a", 174},
      {"case 1,2", 175},
      {"leave switch", 178},
      {"default", 176},
      {"end switch", 177},
      {"for %i from 1 to %a step 1", 169},
      {"end for", 172},
      {"undoable block", 10},
      {"end undoable block", 11},
      {"call mymethod", 76},
      {"call myclass/mymethod (%a,2) into %b", 76},
      {"callref mymethod (%a) into %b", 497},
      {"do mymethod (1) into %b", 496},
      {"do mymethod", 496},
      {"return", 41},
      {"return %a+1", 41},
      {"set return value %a", 77},
      {"cancel", 44},
      {"cancel on break", 45},
      {"quit program (without asking)", 47},
      {"drop queued commands", 48},
      {"add error handler myhandler", 468},
      {"add error handler (from caller) myclass/myhandler", 468},
      {"remove error handler myhandler", 469},
      {"raise error 100,'bad'", 480},
      {"resume after error", 481},
      {"report error", 482},
      {"retry failed line", 483},
      {"make %r refer to %a", 421},
      {"cancel async 5", 1847},
      {"critical block", 1835},
      {"end critical block", 1836},
      {"# a note", 145},
      {"set %a to %a+1     ;; count", 1},
  };
  std::vector<std::string> lines;
  std::vector<uint16_t> expected;
  for (const auto& [line, cmd] : table) {
    lines.push_back(line);
    expected.push_back(cmd);
  }
  std::vector<uint16_t> commands;
  EXPECT_EQ(roundtrip(lines, &commands), lines);
  EXPECT_EQ(commands, expected);
}

// A path that starts at a variable holding a reference (an item
// reference, a field reference) is written with the variable's own name:
// the reference is empty while the method is not running, and when it is
// set it names another item, whose name would write another path.
TEST(LineTextRoundTrip, PathsThroughReferenceVariablesKeepTheVariable) {
  clientservice* previous = setclientservice(namesclientservice());
  dmcservice* previousdmc = setdmcservice(namesdmcservice());
  const std::vector<std::string> lines = {
      "set t to i.$name",
      "show message {x [i.$name] y}",
      "set n to i.$count()+1",
      "set t to concat(f.$name,i.$first().$name)",
      "make i refer to $root.$datafiles.$first()",
      "set t to lst.1.C1",
  };
  std::string text;
  for (const auto& l : lines) text += l + "\r";
  seqnrec source;
  short err = 0;
  source.locvars = new rdeftype(err);
  const std::pair<const char*, ffttype> locals[] = {
      {"i", kItemref}, {"f", kFieldreference}, {"t", kCharacter}, {"n", kNumber}, {"lst", kList}};
  short n = 0;
  for (const auto& [name, type] : locals) {
    source.locvars->setname(++n, str255(name, kCsetNative));
    finfotype info;
    info.type = type;
    info.length = type == kCharacter ? 100 : 0;
    source.locvars->setfinfo(n, info);
  }
  tqappfile lib;
  fmtref cls;
  str255 message;
  ASSERT_EQ(instfmt::buildscript(&lib, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                                 static_cast<int32_t>(text.size()), cls, message, nullptr, &source, nullptr, 0, 0),
            0)
      << message.view();
  EXPECT_EQ(buildtest::renderback(lib, cls).texts, lines);
  instfmt::release(cls);
  vtReset();
  setdmcservice(previousdmc);
  setclientservice(previous);
}

}  // namespace
