// Text -> method lines -> text for every command that has a name: a line is
// composed from the command's template (the one the script builder matches
// lines against), with a representative value in every slot, built with the
// script builder, rendered back with the line renderer and compared. The
// composed text is written in the renderer's spelling, so it must come back
// unchanged, as the same command, and a second build must give the same
// bytes. Its colour runs must mark the command name, every variable name and
// the in-line comment.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/util/resources.h"
#include "data/vartables.h"
#include "engine/calc/names.h"
#include "engine/method/instfmt.h"
#include "engine/method/parmparse.h"
#include "engine/method/seqnrec.h"
#include "engine/method/sqcinfo.h"
#include "engine/method/sqctype.h"
#include "engine/method/sqstr.h"
#include "engine/tests/buildfixture.h"
#include "engine/tqcseqn.h"
#include "library/appfile.h"

namespace {

using buildtest::chars;

// A label as the renderer shows it: the text before "~", "&" marks removed.
std::string label(int32_t n) {
  str255 s;
  sqctype::readCheckOrRadioText(n, s);
  std::string t(reinterpret_cast<const char*>(s.chars()), s.len());
  std::string out;
  for (size_t i = 0; i < t.size(); i++) {
    if (t[i] == '&' && i + 1 < t.size()) i++;
    out += t[i];
  }
  return out;
}

std::string name(int32_t n) {
  str255 s;
  sqctype::readBuiltInCommandName(static_cast<unsigned short>(n), s, 1);
  return std::string(reinterpret_cast<const char*>(s.chars()), s.len());
}

// The second numbered constant text without its number ("first 1" ->
// "first"): a constant other than 0, which a line without one also shows.
std::string someconstant() {
  str255 s;
  rstr(sqctexts::kConstFirst + 1, s);
  std::string t(reinterpret_cast<const char*>(s.chars()), s.len());
  const size_t tilde = t.find('~');
  if (tilde != std::string::npos) t = t.substr(tilde + 1);
  while (!t.empty() && (isdigit(static_cast<unsigned char>(t.back())) || t.back() == ' ')) t.pop_back();
  return t;
}

// The line of a command without operands, options or parameters: the words
// of its name, its insertion places left out. A command that writes its
// result field after the main parameter ("call $ into $") drops the words
// of the missing result.
std::string bare(uint16_t cmd) {
  sqcinfo info;
  info.set(static_cast<short>(cmd), 0);
  std::string text = name(info.namenum);
  for (uint16_t c : {1827, 76, 78, 148, 358, 496, 497, 472, 487, 1846, 59})
    if (c == cmd && text.find('$') != std::string::npos) text.resize(text.find('$'));
  std::string out;
  for (char c : text)
    if (c != '$' && !(c == ' ' && (out.empty() || out.back() == ' '))) out += c;
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// A representative line of a command: every slot of its template filled,
// with choice `choice` (1 to 4) when the command has choices.
std::string compose(uint16_t cmd, short choice = 1) {
  sqcinfo info;
  info.set(static_cast<short>(cmd), 0);
  // The choice and every option flag, in the order the line shows them.
  std::string options;
  if (info.choicelabel(choice) > 0) options = label(info.choicelabel(choice));
  for (short f = 1; f <= 8; f++)
    if (info.flaglabelor(f) > 0) options += (options.empty() ? "" : ",") + label(info.flaglabelor(f));
  if (!options.empty()) options = "(" + options + ")";
  std::string calc = "%a+1";
  switch (info.parmkind) {
    case 16: calc = "a note"; break;                                  // plain text
    case 3: case 10: case 60: case 61: calc = "%a,%b"; break;          // lists of fields
    case 5: case 6: calc = "%l (%a,%b)"; break;                         // a head and its items
    case 9: case 11: case 62: calc = "%a+1,2"; break;                  // lists of calculations
    default: break;
  }
  if (info.namenum == sqctexts::kForRangeName || info.namenum == sqctexts::kForLinesName) {
    // The loop's values in their frame: " from $ to $ step $".
    str255 s;
    rstr(sqctexts::kForFrame, s);
    calc.assign(reinterpret_cast<const char*>(s.chars()), s.len());
    for (const char* v : {"1", "%b", "2"}) calc.replace(calc.find('$'), 1, v);
  }
  auto operand = [&](bool second) -> std::string {
    switch (info.opkind) {
      case sqcinfo::kOpNumber: return std::to_string(info.opmin > 0 ? info.opmin : second ? 7 : 5);
      case sqcinfo::kOpCalc: return second ? "%b+1" : "%a+1";
      default: return second ? "%b" : "%a";
    }
  };
  std::string t = scripttemplate(cmd);
  // A constant operand is shown after a blank; the template glues a ":"
  // to the name's last word, which the builder reads as part of the name.
  if (const size_t at = t.find(": %D"); at != std::string::npos) t.erase(at, 1);
  std::string out;
  size_t i = 0;
  while (i < t.size()) {
    if (t[i] == '%' && i + 1 < t.size() && std::isupper(static_cast<unsigned char>(t[i + 1]))) {
      std::string value;
      switch (t[i + 1]) {
        case 'F': value = operand(false); break;
        case 'G': value = operand(true); break;
        case 'C': case 'Z': value = calc; break;
        case 'E': value = "{" + calc + "}"; break;
        case 'B': value = options; break;
        case 'D': value = someconstant(); break;
        case 'K': value = ""; break;
        default: value = "?"; break;
      }
      if (value.empty() && !out.empty() && out.back() == ' ') out.pop_back();
      out += value;
      i += 2;
    } else {
      out += t[i++];
    }
  }
  // Words of the template are separated by one blank in the line text.
  std::string line;
  for (char c : out)
    if (!(c == ' ' && (line.empty() || line.back() == ' '))) line += c;
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line + "     ;; note";
}

struct built {
  int16_t result = -1;
  std::string message;
  std::vector<uint16_t> commands;
  std::vector<std::string> texts;
  std::vector<std::string> colouredtexts;
  std::vector<std::string> colours;
  std::string bytes;  // the method's line block
};

// What is wrong with the colour runs of a composed line (empty when nothing
// is): the name's run at position 1 of the command's class; a name run
// starting at every variable name ("%" and letters, outside quotes) that
// stands in the main parameter or is a field operand; the comment's run
// from the blank before ";;" to the end.
std::string colourfaults(uint16_t cmd, const std::string& text, const std::string& list) {
  const auto runs = sqstrs::chromaruns(reinterpret_cast<const uchar*>(list.data()),
                                       static_cast<int32_t>(list.size()), static_cast<int32_t>(text.size()));
  std::string faults;
  const bool flow = cmd == 14 || (cmd >= 20 && cmd <= 38) || cmd == 169 || (cmd >= 171 && cmd <= 178);
  const uchar namecls = cmd == kSqcComment ? 2 : flow ? 5 : 1;
  if (runs.empty() || runs[0].start != 1 || runs[0].cls != namecls) faults += " name run;";
  const size_t lead = text.find("     ;; ");
  bool commentrun = false;
  for (const auto& r : runs)
    if (r.cls == 2 && static_cast<size_t>(r.start) == lead + 5 &&
        static_cast<size_t>(r.start + r.length) == text.size() + 1)
      commentrun = true;
  if (lead != std::string::npos && !commentrun) faults += " comment run;";
  // Operands taken as numbers are calculations shown without colours. The
  // main parameter of some kinds is text (square-bracket text, names of
  // methods, events and SQL), where "%a+1" holds no names: it must not be
  // coloured as one.
  sqcinfo info;
  info.set(static_cast<short>(cmd), 0);
  const bool opcalc = info.opkind == sqcinfo::kOpCalc;
  bool parmtext = false;
  for (short k : {0, 4, 32, 43, 63, 64, 65}) parmtext = parmtext || info.parmkind == k;
  char quote = 0;
  for (size_t i = 0; i < std::min(lead, text.size()); i++) {
    const char c = text[i];
    if (quote) {
      quote = c == quote ? 0 : quote;
      continue;
    }
    if (c == '\'' || c == '"') quote = c;
    if (c != '%' || i + 1 >= text.size() || !std::isalpha(static_cast<unsigned char>(text[i + 1]))) continue;
    bool found = false;
    for (const auto& r : runs) found = found || (r.cls == 3 && static_cast<size_t>(r.start) == i + 1);
    const bool calcoperand = text.compare(i, 4, "%a+1") == 0 || text.compare(i, 4, "%b+1") == 0;
    if (opcalc && calcoperand) continue;
    if (parmtext && text.compare(i, 4, "%a+1") == 0) {
      if (found) faults += " text coloured at " + std::to_string(i + 1) + ";";
      continue;
    }
    if (!found) faults += " name at " + std::to_string(i + 1) + ";";
  }
  return faults;
}

// Builds the text with the script builder and renders every line back.
built build(const std::string& source) {
  built b;
  std::string text = source + "\r";
  tqappfile lib;
  fmtref cls;
  str255 message;
  b.result = instfmt::buildscript(&lib, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                                  static_cast<int32_t>(text.size()), cls, message, nullptr, nullptr, nullptr, 0, 0);
  b.message = std::string(message.view());
  if (b.result == 0) {
    buildtest::rendered r = buildtest::renderback(lib, cls);
    b.commands = r.commands;
    b.texts = r.texts;
    b.colouredtexts = r.colouredtexts;
    b.colours = r.colours;
    b.bytes = r.bytes;
  }
  instfmt::release(cls);
  vtReset();
  return b;
}

// Commands whose line without parameters cannot come back as written, with
// the reason. The renderer writes these lines in a longer form; whether that
// form comes back unchanged (or is refused) is checked below.
struct bareexception {
  const char* reason;
  bool longerformcomesback;
};
const std::map<uint16_t, bareexception>& bareexceptions() {
  static const std::map<uint16_t, bareexception> list = {
      // A loop line always shows its frame, missing values as their
      // defaults. "for" becomes "for from 1 to 1 step 1", which has no loop
      // variable: the builder reads the first word after the name as the
      // variable, so that text is refused (a loop without a variable does
      // not run either).
      {169, {"loop frame with defaults, no variable", false}},
      // "for each line" becomes "for each line from 1 to #LN step 1".
      {171, {"loop frame with defaults", true}},
      // The constant operand 0 is a constant of the list ("none"), so a line
      // without one shows it: "variable breakpoints none".
      {392, {"constant 0 is shown", true}},
  };
  return list;
}

// Command 0 is the empty line; command 510 (an external command) is not
// here: its name and parameters come from the plug-in host, and without
// one no text names an external command.
TEST(RoundTrip, EveryCommandOfTheTable) {
  clientservice* previous = setclientservice(namesclientservice());
  dmcservice* previousdmc = setdmcservice(namesdmcservice());
  std::vector<uint16_t> numbers;
  for (int c = 1; c < 500; c++) numbers.push_back(static_cast<uint16_t>(c));
  for (int c = 1800; c < 2000; c++) numbers.push_back(static_cast<uint16_t>(c));
  for (uint16_t cmd : numbers) {
    sqcinfo info;
    info.set(static_cast<short>(cmd), 0);
    if (name(info.namenum).empty()) continue;  // a command without a name cannot be written
    const std::string text = compose(cmd);
    SCOPED_TRACE("command " + std::to_string(cmd) + ": " + text);
    const built first = build(text);
    if (first.result != 0 || first.texts.size() != 1) {
      ADD_FAILURE() << "not built: " << first.message;
      continue;
    }
    EXPECT_EQ(first.commands[0], cmd);
    EXPECT_EQ(first.texts[0], text);
    EXPECT_EQ(first.colouredtexts[0], text) << "asking for colours changes no text";
    EXPECT_EQ(colourfaults(cmd, text, first.colours[0]), "");
    const built second = build(text);
    EXPECT_EQ(second.bytes, first.bytes);
    // Every other choice.
    for (short c = 2; c <= 4; c++) {
      if (info.choicelabel(c) <= 0) continue;
      const std::string other = compose(cmd, c);
      const built o = build(other);
      ASSERT_EQ(o.texts.size(), 1u) << other << ": " << o.message;
      EXPECT_EQ(o.commands[0], cmd);
      EXPECT_EQ(o.texts[0], other);
    }
    // The same command with nothing but its name.
    const std::string plain = bare(cmd);
    const built b = build(plain);
    if (b.result != 0 || b.texts.size() != 1) {
      ADD_FAILURE() << "not built: " << plain << ": " << b.message;
      continue;
    }
    EXPECT_EQ(b.commands[0], cmd) << plain;
    const auto exception = bareexceptions().find(cmd);
    if (exception == bareexceptions().end()) {
      EXPECT_EQ(b.texts[0], plain);
      continue;
    }
    EXPECT_NE(b.texts[0], plain) << "no longer an exception: " << exception->second.reason;
    const built again = build(b.texts[0]);
    if (!exception->second.longerformcomesback) {
      EXPECT_NE(again.result, 0) << b.texts[0];
      continue;
    }
    ASSERT_EQ(again.texts.size(), 1u) << b.texts[0];
    EXPECT_EQ(again.texts[0], b.texts[0]);
    EXPECT_EQ(again.commands[0], cmd);
  }
  setdmcservice(previousdmc);
  setclientservice(previous);
}

}  // namespace

namespace {

// The forms the builder's word rules choose between: a line without the
// words of a frame or a result field is read with a shorter template, and
// the renderer leaves the missing part out again.
TEST(RoundTrip, FormsChosenByWords) {
  clientservice* previous = setclientservice(namesclientservice());
  dmcservice* previousdmc = setdmcservice(namesdmcservice());
  struct {
    const char* text;
    uint16_t cmd;
    const char* back;  // the rendered text when it is not the text itself
  } cases[] = {
      // Statement frames: without "with" the statement operand is not
      // part of the template; without "bound to" (command 379 only) the
      // values are not.
      {"sql fetch with %a bound to %b,%x", 379, nullptr},
      {"sql fetch bound to %b,%x", 379, nullptr},
      {"sql fetch with %a", 379, nullptr},
      {"sql fetch mode 5 with %a bound to %b,%x", 1801, nullptr},
      {"sql fetch mode 5 bound to %b,%x", 1801, nullptr},
      {"sql fetch mode 4 bound to %b", 1804, nullptr},
      {"sql fetch mode 3 with %a bound to %b", 1812, nullptr},
      {"sql fetch mode 2 with %a bound to %b", 1814, nullptr},
      // "with" after the name turns a menu line into the menu with a
      // statement.
      {"pop up menu %a+1", 490, nullptr},
      {"pop up menu with %a {%b+1,2}", 491, nullptr},
      // Result fields: "into" selects the template with the field.
      {"pass message into %a", 357, nullptr},
      {"pass message", 357, nullptr},
      {"pass to superclass into %a", 472, nullptr},
      {"call mymethod into %a", 76, nullptr},
      {"call mymethod", 76, nullptr},
      {"compute %a+1 into %b", 1827, nullptr},
      {"compute %a+1", 1827, nullptr},
      {"prompt 'q' into %a (caution icon)", 487, nullptr},
      {"prompt 'q' (caution icon)", 487, nullptr},
      // The condition of a selection is written after "where"; without it
      // the line holds an empty condition.
      {"sql retrieve to list {%a} (append) where %b>1", 377, nullptr},
      {"sql retrieve to list {%a}", 377, nullptr},
      // Two operands: the second shows the first when it is missing.
      {"clear fields %a to %b", 124, nullptr},
      // A single operand is the first (an empty first would clear
      // nothing); the line shows it in the second's place too.
      {"clear fields %a", 124, "clear fields %a to %a"},
      {"clear fields to %a", 124, nullptr},
      {"clear fields", 124, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const built b = build(c.text);
    ASSERT_EQ(b.result, 0) << b.message;
    ASSERT_EQ(b.texts.size(), 1u);
    EXPECT_EQ(b.commands[0], c.cmd);
    EXPECT_EQ(b.texts[0], c.back ? c.back : c.text);
    if (c.back) {
      // The shorter form it became comes back unchanged.
      const built again = build(b.texts[0]);
      ASSERT_EQ(again.texts.size(), 1u);
      EXPECT_EQ(again.texts[0], b.texts[0]);
    }
  }
  setdmcservice(previousdmc);
  setclientservice(previous);
}

// An empty line between two lines stays an empty line (command 0).
TEST(RoundTrip, EmptyLineStaysEmpty) {
  clientservice* previous = setclientservice(namesclientservice());
  dmcservice* previousdmc = setdmcservice(namesdmcservice());
  const built b = build("set %a to 1\r   \rset %b to 2");
  ASSERT_EQ(b.result, 0) << b.message;
  EXPECT_EQ(b.texts, (std::vector<std::string>{"set %a to 1", "", "set %b to 2"}));
  EXPECT_EQ(b.commands, (std::vector<uint16_t>{1, 0, 1}));
  setdmcservice(previousdmc);
  setclientservice(previous);
}

}  // namespace
