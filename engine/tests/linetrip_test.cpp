// Stored method lines rendered as text and built from that text again: the
// line that comes back must be the stored line, byte for byte, whatever its
// parameter texts hold.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "data/vartables.h"
#include "engine/calc/names.h"
#include "engine/calc/tokens.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/method/sqcinfo.h"
#include "engine/method/sqctype.h"
#include "engine/method/sqstr.h"
#include "engine/tests/buildfixture.h"
#include "engine/tests/methodtext.h"
#include "engine/tqcseqn.h"
#include "library/appfile.h"

namespace {

using buildtest::chars;

// The bytes a line is stored as.
std::string storedbytes(sqctype& line) {
  const int32_t n = line.length();
  handle h;
  if (!h.alloc(n + 1)) return std::string();
  h.setused(n + 1);
  line.save(hptr{h.phan(), 1});
  std::string s(reinterpret_cast<const char*>(h.data()) + 1, static_cast<size_t>(n));
  h.alloc(0);
  return s;
}

std::string shown(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c >= ' ' && c < 127) {
      out += static_cast<char>(c);
    } else {
      char b[8];
      std::snprintf(b, sizeof b, "<%02x>", c);
      out += b;
    }
  }
  return out;
}

class LineTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = setclientservice(namesclientservice());
    previousdmc = setdmcservice(namesdmcservice());
  }
  void TearDown() override {
    vtReset();
    setdmcservice(previousdmc);
    setclientservice(previous);
  }

  struct trip {
    bool made = false;    // the line could be made from the parts
    std::string text;     // its text
    std::string before;   // its stored bytes
    std::string after;    // the bytes of the line built from the text
    std::string message;  // the builder's message
    std::string back;     // the text of the line built back
  };

  // Sets field operand `second` (0 first, 1 second) of a line from its
  // text as the command's operand kind keeps it: a name looked up, an
  // integer or a calculation in square brackets, or a calculation. False
  // when the text gives no operand of that kind.
  static bool setoperand(sqctype1& line, const locptype& loc, const sqcinfo& info, const std::string& text,
                         bool second) {
    const auto* p = reinterpret_cast<const uchar*>(text.data());
    auto calc = [&](short kind, const uchar* from, int32_t n) {
      handle tokens;
      int32_t es = 0, ee = 0;
      const bool ok = tokcalc(loc, kind, kCsetNative, from, n, tokens, es, ee) == 0;
      if (ok && second) line.setsqfd2(kind, tokens.data(), tokens.used());
      if (ok && !second) line.setsqfd(kind, tokens.data(), tokens.used());
      tokens.alloc(0);
      return ok;
    };
    switch (info.opkind) {
      case sqcinfo::kOpNumber: {
        char* end = nullptr;
        const long v = std::strtol(text.c_str(), &end, 10);
        if (!text.empty() && *end == 0) {
          if (v < info.opmin || v > info.opmax) return false;
          if (second)
            line.setsqfd2(static_cast<int32_t>(v));
          else
            line.setsqfd(static_cast<int32_t>(v));
          return true;
        }
        if (text.size() <= 2 || text.front() != '[' || text.back() != ']') return false;
        return calc(1, p + 1, static_cast<int32_t>(text.size()) - 2);
      }
      case sqcinfo::kOpCalc:
        return calc(0, p, static_cast<int32_t>(text.size()));
      default: {
        if (text.size() > 255) return false;
        fldfnxn ref;
        if (!tqclientnames::findname(loc, str255(text.c_str(), kCsetNative), ref,
                                     info.opkind == sqcinfo::kOpNameFlag ? 1 : 0))
          return false;
        if (second)
          line.setsqfd2(loc, ref);
        else
          line.setsqfd(loc, ref);
        return true;
      }
    }
  }

  // A line of command cmd with the main parameter (in the command's kind),
  // in-line comment, field operands (as text, in the command's operand
  // kind), option flags (0 for none) and first operand as number (a
  // choice's place or a constant; 0 for none) given, rendered and built
  // back.
  trip roundtrip(uint16_t cmd, const std::string& main, const std::string& comment = std::string(),
                 const std::string& field = std::string(), short flag = 0,
                 const std::string& field2 = std::string(), const std::vector<short>& moreflags = {},
                 int32_t number = 0) {
    trip r;
    tqappfile lib;
    tqcSeqn context;
    locptype loc;
    loc.app = &lib;
    loc.seqn = &context;
    sqctype1 line;
    line.setsqc(cmd);
    sqcinfo info;
    info.set(static_cast<short>(cmd), 0);
    if (!main.empty() && !info.hasmain()) {
      vtEndmethod(&context);
      return r;
    }
    if (!main.empty()) {
      int32_t es = 0, ee = 0;
      if (line.toksqs(0, loc, info.parmkind, kCsetNative, reinterpret_cast<const uchar*>(main.data()),
                      static_cast<int32_t>(main.size()), es, ee) != 0) {
        vtEndmethod(&context);
        return r;
      }
    }
    if (!comment.empty() &&
        line.setinlinecomment(loc, reinterpret_cast<const uchar*>(comment.data()),
                              static_cast<int32_t>(comment.size())) != 0) {
      vtEndmethod(&context);
      return r;
    }
    if ((!field.empty() && !setoperand(line, loc, info, field, false)) ||
        (!field2.empty() && !setoperand(line, loc, info, field2, true))) {
      vtEndmethod(&context);
      return r;
    }
    if (flag > 0) line.setsqfl(flag);
    for (short n : moreflags) line.setsqfl(n);
    if (number != 0) line.setsqfd(number);
    r.made = true;
    r.before = storedbytes(line);
    fmtref none;
    fldval t;
    line.getsqstr(none, loc, t, nullptr, 0);
    r.text = chars(t);
    vtEndmethod(&context);

    fmtref built;
    str255 msg;
    const int16_t result = instfmt::buildscript(&lib, kCsetNative, reinterpret_cast<const uchar*>(r.text.data()),
                                                static_cast<int32_t>(r.text.size()), built, msg, nullptr, nullptr,
                                                nullptr, 0, 0);
    r.message.assign(msg.view());
    if (result == 0) {
      instfmt view(built);
      seqnrec1 rec;
      view.getseqnrec1(0, 0, rec);
      if (rec.getccnt() >= 1) {
        sqctype back;
        rec.getsqc(1, back);
        r.after = storedbytes(back);
      }
      buildtest::rendered rr = buildtest::renderback(lib, built);
      if (!rr.texts.empty()) r.back = rr.texts[0];
    }
    if (built.cls != 0) instfmt::release(built);
    return r;
  }

  clientservice* previous = nullptr;
  dmcservice* previousdmc = nullptr;
};

// The faults found and the forms that mend them: text parameters holding
// ";;", a 0 byte in a quoted literal, braces of the parameter's own, field
// operands where a main parameter could be read, and in-line comments next
// to all of them.
TEST_F(LineTrip, LinesComeBackAsTheyWereStored) {
  const std::string nul = "'nul" + std::string(1, '\0') + "byte'";
  const struct {
    uint16_t cmd;
    std::string main;
    std::string comment;
    std::string text;   // the text it renders as (not checked when empty)
    std::string field = "";   // the field operand (none when empty)
    std::string field2 = "";  // the second field operand (none when empty)
  } cases[] = {
      // ";;" in plain text: written in the braces the reader takes off
      {100, "'it''s ;; x'", "", "delete with prompt {'it''s ;; x'}"},
      {100, "'it''s ;; x'", "c ;; d", "delete with prompt {'it''s ;; x'}     ;; c ;; d"},
      {100, "{'it''s ;; x'}", "", "delete with prompt {{'it''s ;; x'}}"},
      {145, "a ;; b", "", "# {a ;; b}"},
      {40, "'it''s ;; x'", "", "see method {'it''s ;; x'}"},
      {76, "a ;; b", "", ""},
      {139, "a ;; b", "c", "send app event {a ;; b}     ;; c"},
      // a 0 byte of a literal stays in the text, apart from the places
      // the operands go
      {41, nul, "", "return " + nul},
      {41, nul, "c", "return " + nul + "     ;; c"},
      {100, nul, "", "delete with prompt {" + nul + "}"},
      // a parameter in braces of its own keeps them
      {139, "{x}", "", "send app event {{x}}"},
      {1838, "{x}", "", "start server {{x}}"},
      {145, "{x}", "", "# {{x}}"},
      {59, "{x}", "", ""},
      {76, "{x}", "", ""},
      {100, "{x}", "", "delete with prompt {{x}}"},
      // an in-line comment alone is not read into an operand before it
      {140, "", "{c}", "show message     ;; {c}"},
      {143, "", "c ;; d", "show progress     ;; c ;; d"},
      // an operand shown where an unbraced main parameter could stand is
      // the operand; so is one before a frame's words left out
      {143, "", "", "show progress #1", "#1"},
      {125, "", "", "edition 125 %a", "%a"},
      {1801, "", "", "sql fetch mode 5 with #1", "#1"},
      {1801, "#2", "", "sql fetch mode 5 with #1 bound to #2", "#1"},
      // nor does an operand end at the in-line comment's ";;"
      {143, "", "c ;; d", "show progress #1     ;; c ;; d", "#1"},
      {125, "", "c ;; d", "edition 125 [#1]     ;; c ;; d", "[#1]"},
      // a name followed by nothing but an in-line comment is not the
      // variable of a calculation line
      {103, "", "c", "set main list [#1]     ;; c", "[#1]"},
      // with no option list, the main parameter after the operand ends
      // it, written empty when the line has none: "()" where it stands in
      // braces, an empty "{}" in its frame's words
      {495, "", "", "sql 495 {x} ()", "{x}"},
      {495, "", "c", "sql 495 a {b} ()     ;; c", "a {b}"},
      {495, "", "", "sql 495 a ;; b ()", "a ;; b"},
      {495, "", "", "sql 495 {a ;; b} ()", "{a ;; b}"},
      {495, "m", "", "sql 495 a ;; b {m}", "a ;; b"},
      {1801, "", "", "sql fetch mode 5 with a ;; b bound to {}", "a ;; b"},
      {379, "", "c ;; d", "sql fetch with a ;; b bound to {}     ;; c ;; d", "a ;; b"},
      {1814, "", "", "sql fetch mode 2 with {a ;; b} bound to {}", "{a ;; b}"},
      {1812, "", "", "sql fetch mode 3 with [';;']", "[';;']"},
      // nor is a calculation operand cut at a blank, where the rest could
      // be the main parameter without its braces or its frame's words, or
      // the option list
      {143, "", "", "show progress 'Loading ' + x", "'Loading ' + x"},
      {495, "", "", "sql 495 a + b", "a + b"},
      {495, "", "", "sql 495 a () ()", "a ()"},
      {1801, "", "", "sql fetch mode 5 with #1 to #2", "#1 to #2"},
      {140, "", "", "show message a () ()", "a ()"},
      {141, "m", "", "ask yes no x} {y () {m}", "x} {y"},
      // a parameter after a blank whose last word reads as the option list
      // is written in braces
      {59, "a ()", "", "launch {a ()}"},
      // a calculation operand in braces, or ending in a braced group, is
      // not the braced main parameter after it, nor is the text after a
      // ";;" in it the in-line comment: an option list ends the operand,
      // empty when no option is set
      {140, "", "", "show message {x} ()", "{x}"},
      {140, "m", "", "show message {x} () {m}", "{x}"},
      {142, "", "c", "ask no yes a {b} ()     ;; c", "a {b}"},
      {143, "", "", "show progress a ;; b ()", "a ;; b"},
      {141, "", "c ;; d", "ask yes no a ;; b ()     ;; c ;; d", "a ;; b"},
      {143, "", "", "show progress () ()", "()"},
      // nor are such an operand, its option list and an in-line comment
      // that ends in a brace one braced main parameter
      {140, "", "{c}", "show message {x} ()     ;; {c}", "{x}"},
      // without a main parameter, a braced word that does not end the
      // operand cannot be read as one: no option list is needed
      {140, "", "", "show message {x} y", "{x} y"},
      {141, "", "", "ask yes no a {b} c", "a {b} c"},
      {140, "m", "", "show message {x} y () {m}", "{x} y"},
      // a parameter after a blank that reads as an empty option list, or
      // as one of the command's options, is written in braces
      {59, "()", "", "launch {()}"},
      {59, "(wait for end)", "", "launch {(wait for end)}"},
      // of two operands, a line with only the second starts at the words
      // before it
      {124, "", "", "clear fields to #2", "", "#2"},
      {221, "", "c", "show field data to [#1]     ;; c", "", "[#1]"},
      // the timer's method after its interval; a method named by its number
      // alone is the text of that number
      {92, "x", "", "use timer method 5 x", "5"},
      {92, "5", "", "use timer method 5"},
  };
  for (const auto& c : cases) {
    const trip r = roundtrip(c.cmd, c.main, c.comment, c.field, 0, c.field2);
    ASSERT_TRUE(r.made) << c.cmd << " " << shown(c.main);
    if (!c.text.empty()) {
      EXPECT_EQ(r.text, c.text) << c.cmd;
    }
    EXPECT_EQ(shown(r.after), shown(r.before)) << c.cmd << ": " << shown(r.text) << " | " << r.message;
  }
}

// Every command with a main parameter, holding texts with the comment
// marker, quotes, braces and brackets, with and without an in-line
// comment. A loop over a range given only its start is left out: the loop
// refuses to run without an end, and its text shows the end 1, which builds
// back as a line that runs; its ranges are tested with the loops below.
// A parameter whose braces close before a ";;" after a blank, as "x} ;; {y"
// does, is not among the texts: in its braces it shows "{x} ;; {y}", the
// text of the parameter "x" with the in-line comment "{y}" but for the
// blanks before the ";;", which the reader does not count.
TEST_F(LineTrip, EveryCommandKeepsItsParameterTexts) {
  const std::string nul = "'nul" + std::string(1, '\0') + "byte'";
  const std::vector<std::string> texts = {"", "x",   "{x}", "'it''s ;; x'", "a ;; b", "a ;;", "[x]",  "[a;;b]",
                                          "\"q\"", "'q'", "x}",           "a {b}",  "{a} b", nul, "(x", "{x",
                                          "()", "#1 ;; #2", "{#1}", "x} {y", "'{x}'", "x {}", "a ()", "(a) (b)",
                                          "{}", "x {} {y}", "a     ;; b"};
  int checked = 0;
  for (int cmd = 1; cmd < 2000; cmd++) {
    // 377 without its words: the builder gives the line an operand it did
    // not have (the text is the same).
    if ((cmd >= 500 && cmd < 1800) || cmd == 169 || cmd == 377) continue;
    if (methodtext::cmdname(static_cast<unsigned short>(cmd)).empty()) continue;  // no text to build from
    for (const std::string& main : texts) {
      for (const char* comment : {"", "c ;; d", "{c}", "'c", "c}", "[c", ";;c"}) {
        const trip r = roundtrip(static_cast<uint16_t>(cmd), main, comment);
        if (!r.made) continue;
        checked++;
        EXPECT_EQ(shown(r.after), shown(r.before))
            << cmd << " [" << shown(main) << "]: " << shown(r.text) << " -> " << shown(r.back) << " | " << r.message;
      }
    }
  }
  EXPECT_GT(checked, 1000);  // the lines were made, not all refused
}

// Every command with a field operand, the operand written in odd ways for
// its kind (names of hash, local and notation forms, long and with bytes
// above 127; integers and square-bracket calculations; calculations holding
// ";;", quotes, braces and an open parenthesis), beside main parameters of
// the same sort, with and without an in-line comment. A command with two
// operands is given the same text for both, and then the second left out:
// a line without the second shows the first in its place, the text of the
// line that gives both, and builds as that line (the commands read an empty
// second operand as the first).
//
// A calculation operand is shown as it stands, blanks and all. One holding
// ";;" after a blank, a word that opens or ends with a brace where the main
// parameter is written in braces after it, or a last word in parentheses,
// is ended by the option list after it; a command with no option list ends
// it with its main parameter, written as an empty "()" (or in its frame's
// words as an empty "{}") when the line has none. Three shapes have
// nothing that ends the operand, and their text reads as another line;
// they are left out. A line that shows its main parameter first shows the
// operand last, and one holding ";;" after a blank reads as ending at the
// in-line comment. Where the main parameter is written in braces right
// after the operand, an operand with a braced word beside a main parameter
// shows "{x} {m}", which is also the text of the main parameter "x} {m"
// alone: the reader tries the operand empty first and takes that. And a
// brace the operand leaves open closes at the end of an in-line comment
// that ends in one, and the reader takes the text from it on for the
// braced main parameter.
TEST_F(LineTrip, EveryCommandKeepsItsFieldOperands) {
  const std::string longname = "%" + std::string(200, 'n');
  const std::vector<std::string> operands = {
      // names
      "#1", "%a", "%%t", longname, "%\xc3\xa9t", "#S1", "$cinst.$x", "$cinst.[%a]", "%a.$x", "[#1]",
      // numbers
      "5", "[#1+1]", "[';;']",
      // calculations
      "#1+1", "(#1", "'it''s'", "\"q;;\"", "{x}", "a {b}", "a ;; b", "{a ;; b}", "()", "'a ;; b'", "'L ' + x", "(a) (b)", "a ()", "#1 to #2", "x} {y"};
  const std::vector<std::string> mains = {"",     "x",     "'it''s ;; x'", "a ;; b", "(x",    "{x}",
                                          "[x]",  "#1+1",  "(#1",          "'{x}'",  "'x;;'", "con('(',\"}\")",
                                          "{#1}", "#1+1)", "#1 ;; #2", "()"};
  std::vector<int> made(operands.size(), 0);
  for (int cmd = 1; cmd < 2000; cmd++) {
    // 377 is left out above for lines without an operand only: the frame
    // of an operand shows the word the builder looks for.
    if ((cmd >= 500 && cmd < 1800) || cmd == 169) continue;  // as in the sweep above
    if (methodtext::cmdname(static_cast<unsigned short>(cmd)).empty()) continue;
    sqcinfo info;
    info.set(static_cast<short>(cmd), 0);
    if (!info.hasop1()) continue;
    const bool bracedmainafter = info.hasmain() && !info.parmfirst && !info.parmspace && !info.parmframe &&
                                 !info.namesclass();
    const bool optionsafter = info.hasoptions() && !info.parmfirst && !info.opframeA && !info.opframeB;
    for (size_t k = 0; k < operands.size(); k++) {
      const std::string& op = operands[k];
      const bool calc = info.opkind == sqcinfo::kOpCalc;
      const bool brace = op.front() == '{' || op.back() == '}' || op.find(" {") != std::string::npos;
      const bool unclosed = op.rfind('{') != std::string::npos && op.find('}', op.rfind('{')) == std::string::npos;
      if (calc && info.parmfirst && op.find(" ;;") != std::string::npos) continue;
      const std::string second = info.hasop2() ? op : std::string();
      for (const std::string& main : mains) {
        if (calc && !optionsafter && bracedmainafter && brace && !main.empty()) continue;
        // The timer's interval shown alone is the line of a call of the
        // method of that number: the interval is written after the name
        // and the method after a blank, with no word that tells them
        // apart, and a method may be named by its number. The text builds
        // as the call.
        if (cmd == 92 && main.empty()) continue;
        for (const char* comment : {"", "c ;; d", "{c}", "'c", "c}", "[c", ";;c"}) {
          if (calc && unclosed && std::string(comment).back() == '}') continue;
          const trip r = roundtrip(static_cast<uint16_t>(cmd), main, comment, op, 0, second);
          if (!r.made) continue;
          made[k]++;
          EXPECT_EQ(shown(r.after), shown(r.before))
              << cmd << " [" << shown(op) << "] [" << shown(main) << "]: " << shown(r.text) << " -> "
              << shown(r.back) << " | " << r.message;
          if (second.empty()) continue;
          const trip alone = roundtrip(static_cast<uint16_t>(cmd), main, comment, op, 0, std::string());
          ASSERT_TRUE(alone.made) << cmd << " [" << shown(op) << "]";
          EXPECT_EQ(alone.text, r.text) << cmd;
          EXPECT_EQ(shown(alone.after), shown(r.before))
              << cmd << " [" << shown(op) << "] alone [" << shown(main) << "]: " << shown(alone.text) << " -> "
              << shown(alone.back) << " | " << alone.message;
        }
      }
    }
  }
  for (size_t k = 0; k < operands.size(); k++)
    EXPECT_GT(made[k], 0) << "no line was made with the operand " << shown(operands[k]);
}

// Every command with option flags, choices or a constant operand: each
// labelled flag set on its own and then all of them together, each choice,
// each constant, beside field operands and main parameters that open with
// a parenthesis or a brace and with and without an in-line comment. The
// option list is read back as the flags and the choice it shows, and not
// into the operand or the parameter beside it.
TEST_F(LineTrip, EveryCommandKeepsItsOptions) {
  const std::vector<std::string> mains = {"", "x", "(x)", "{x}", "a ;; b"};
  int made = 0;
  for (int cmd = 1; cmd < 2000; cmd++) {
    if ((cmd >= 500 && cmd < 1800) || cmd == 169) continue;  // as in the sweeps above
    if (methodtext::cmdname(static_cast<unsigned short>(cmd)).empty()) continue;
    sqcinfo info;
    info.set(static_cast<short>(cmd), 0);
    struct shape {
      std::vector<short> flags;
      int32_t number = 0;
    };
    std::vector<shape> shapes;
    std::vector<short> flags;
    for (short n = 1; n <= 8; n++)
      if (info.flaglabelor(n) > 0) flags.push_back(n);
    for (short n : flags) shapes.push_back({{n}});
    if (flags.size() > 1) shapes.push_back({flags});
    if (!info.hasop1()) {
      for (short c = 1; c <= 4; c++)
        if (info.choicelabel(c) > 0) shapes.push_back({{}, sqcinfo::kPlaceChoice1 + c - 1});
      if (info.opconstant()) {
        str255 s;
        for (int32_t v = 1; sqstrs::constanttext(v, s); v++) shapes.push_back({{}, v});
      }
    }
    // The field operands beside the options: none, and texts of the
    // operand's kind.
    std::vector<std::string> ops = {""};
    if (info.hasop1() && !info.opconstant()) {
      if (info.opkind == sqcinfo::kOpNumber)
        ops.insert(ops.end(), {"5", "[#1+1]"});
      else if (info.opkind == sqcinfo::kOpCalc)
        ops.insert(ops.end(), {"x", "(x)", "{x}", "a ;; b", "a {b}", "a + b", "a ()"});
      else
        ops.insert(ops.end(), {"#1", "[#1]"});
    }
    for (const shape& sh : shapes) {
      for (const std::string& op : ops) {
        // As in the sweeps above: 377 without an operand, and an operand
        // holding ";;" shown last.
        if (cmd == 377 && (op.empty() || op.find(" ;;") != std::string::npos)) continue;
        const std::string second = info.hasop2() ? op : std::string();
        for (const std::string& main : mains) {
          for (const char* comment : {"", "c ;; d", "{c}", "'c", "c}", "[c", ";;c"}) {
            const trip r = roundtrip(static_cast<uint16_t>(cmd), main, comment, op, 0, second, sh.flags, sh.number);
            if (!r.made) continue;
            made++;
            EXPECT_EQ(shown(r.after), shown(r.before)) << cmd << " [" << shown(op) << "] [" << shown(main)
                                                       << "]: " << shown(r.text) << " -> " << shown(r.back) << " | "
                                                       << r.message;
          }
        }
      }
    }
  }
  EXPECT_GT(made, 0);  // the lines were made, not all refused
}

}  // namespace

namespace {

// Loops over a range and over a list's lines: a range given in part
// renders the parts left out as their defaults, which build back as left
// out, while a range that runs otherwise keeps its parts (a backwards loop,
// flag 3, from 5 to 1 is not the loop from 5 to the line count); a start or
// step holding blanks, quotes or a 0 byte is read as one value. A loop over
// a list's lines whose list the loop's words cannot show (one of no parts,
// or with a part left empty) is written as its list. A loop over a range
// with such a list is left as it is: the reader takes a line of that
// command beside an in-line comment only with the loop's words.
TEST_F(LineTrip, LoopRangesComeBackAsTheyWereStored) {
  const std::string nul = "'nul" + std::string(1, '\0') + "byte'";
  const struct {
    uint16_t cmd;
    std::string main;
    short flag = 0;
  } cases[] = {
      {171, "", 3},      {171, "5,1", 3},    {171, "#LN,5", 3},  {171, "'q',5,2", 3},
      {171, ""},         {171, "'q'"},      {171, "'a b'"},     {171, nul},         {171, "2,5"},     {171, "2,5,2"},
      {171, "2 + 1"},    {171, "'to x',3"},  {171, "1,#LN,2"},   {171, "2,3,'a step'"},
      {169, "'q',5"},    {169, "'a b',5"},   {169, nul + ",5"},  {169, "1,2 + 3"}, {169, "1,5,3 - 1"},
      {169, "'to',5,2"}, {169, "1,1"},
      // a list of no parts is not the list whose one part is "()", nor
      // is a part left empty the default shown in its place
      {171, "()"},       {171, "()", 3},     {171, "(())"},      {171, ",5"},      {171, "5,"},
      {171, "5,,2"},     {171, ",", 3},
  };
  for (const auto& c : cases) {
    for (const char* comment : {"", "c ;; d"}) {
      const trip r = roundtrip(c.cmd, c.main, comment, c.cmd == 169 ? "#1" : "", c.flag);
      ASSERT_TRUE(r.made) << c.cmd << " " << shown(c.main);
      EXPECT_EQ(shown(r.after), shown(r.before))
          << c.cmd << "/" << c.flag << " [" << shown(c.main) << "]: " << shown(r.text) << " -> " << shown(r.back) << " | " << r.message;
    }
  }
}

}  // namespace
