// The script builder: method text, one command per line as a user types it,
// compiled into the lines of method 0 of the class methods of a temporary
// class.
//
// Each line is matched against the commands by the words of their names;
// the rest of the line is divided among the parameter slots of a template
// built from the command's information, and the division with the best
// score wins (the first where every slot scores is taken at once). Names
// the text creates further down are found in a second pass.

#include <array>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "core/data/rdeftype.h"
#include "core/iface/classref.h"
#include "core/iface/locptype.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "data/vartables.h"
#include "engine/method/instfmt.h"
#include "engine/method/parmparse.h"
#include "engine/method/seqnrec.h"
#include "engine/method/sqcinfo.h"
#include "engine/method/sqcnums.h"
#include "engine/method/sqctype.h"
#include "engine/method/sqstr.h"
#include "engine/notation/notparse.h"
#include "engine/tqcseqn.h"
#include "platform/errors.h"

namespace {

// Texts the builder reads by number.
constexpr int32_t kTxtTwoOperands = 2640;
constexpr int32_t kTxtOperandPrefix = 2641;
constexpr int32_t kTxtOperandPrefixAlt = 2649;
constexpr int32_t kTxtForPattern = 2768;
constexpr int32_t kTxtFrameA = 3371;
constexpr int32_t kTxtFrameB = 3372;
constexpr int32_t kTxtParmFrame = 3373;
constexpr int32_t kTxtResultWords = 24017;
constexpr int32_t kTxtNot184a = 24018;
constexpr int32_t kTxtNot184b = 24019;
constexpr int32_t kTxtVariantWord = 24030;
constexpr int32_t kTxtWord377 = 24031;
constexpr int32_t kTxtName357 = 25134;
constexpr int32_t kTxtName472 = 25163;
constexpr int32_t kTxtFrame83 = 25168;

// Results and failure texts.
constexpr int16_t kErrTooManyLines = 24055;
constexpr int32_t kFailNoCommand = 24060;
constexpr int32_t kFailExtraText = 24061;
constexpr int32_t kFailParameters = 24062;

constexpr short kMaxSlots = 10;
constexpr uint16_t kCmdComment = 145;

// Commands tried last, in this order.
constexpr uint16_t kLastCandidates[] = {202, 377, 1827, 458, 261, 203, 257};

bool isblankch(uchar c) { return c <= ' '; }

// A resource text up to its first "~", as a byte string.
std::string rtext(int32_t n) {
  str255 s;
  rstr(n, s);
  s.convcset(kCsetNative);
  std::string t(reinterpret_cast<const char*>(s.chars()), s.len());
  const size_t tilde = t.find('~');
  if (tilde != std::string::npos) t.resize(tilde);
  return t;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(uppc(static_cast<uchar>(c), kCsetNative));
  return s;
}

// The words of a text (blanks between them; a word also ends just after a
// semicolon), as nextword reads them.
std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> out;
  const uchar* p = reinterpret_cast<const uchar*>(s.data());
  int32_t n = static_cast<int32_t>(s.size());
  str255 w;
  while (nextword(kCsetNative, p, n, w, 0)) out.emplace_back(reinterpret_cast<const char*>(w.chars()), w.len());
  return out;
}

bool replacefirst(std::string& s, const std::string& what, const std::string& with) {
  const size_t at = s.find(what);
  if (at == std::string::npos) return false;
  s.replace(at, what.size(), with);
  return true;
}

// ---------------------------------------------------------------- name tables

// For every command that can be written as text (1 to 499, 1800 to 1999):
// its name number and the first character of its name, upper-cased (0 for
// a command without a name). Built once.
struct nametables {
  std::array<int32_t, 2000> namenum{};
  std::array<uchar, 2000> first{};
};

const nametables& tables() {
  static nametables* t = nullptr;
  static std::once_flag once;
  std::call_once(once, [] {
    auto* nt = new nametables;
    for (int cmd = 1; cmd < 2000; cmd++) {
      if (cmd >= 500 && cmd < 1800) continue;
      sqcinfo info;
      info.set(static_cast<short>(cmd), 0);
      nt->namenum[cmd] = info.namenum;
      const std::string name = rtext(info.namenum);
      size_t i = 0;
      while (i < name.size() && isblankch(static_cast<uchar>(name[i]))) i++;
      nt->first[cmd] = i < name.size() ? uppc(static_cast<uchar>(name[i]), kCsetNative) : 0;
    }
    t = nt;
  });
  return *t;
}

// The candidate commands in the order they are tried.
const std::vector<uint16_t>& candidates() {
  static const std::vector<uint16_t> order = [] {
    std::vector<uint16_t> v;
    auto last = [](int cmd) {
      for (uint16_t c : kLastCandidates)
        if (c == cmd) return true;
      return false;
    };
    for (int cmd = 1; cmd < 500; cmd++)
      if (!last(cmd)) v.push_back(static_cast<uint16_t>(cmd));
    for (int cmd = 1800; cmd < 2000; cmd++)
      if (!last(cmd)) v.push_back(static_cast<uint16_t>(cmd));
    for (uint16_t c : kLastCandidates) v.push_back(c);
    return v;
  }();
  return order;
}

// ---------------------------------------------------------------- templates

// The template of a command: its name text T, then the slot words of the
// operands, options and main parameter (in the order the command shows
// them) and the in-line comment. noop1: the line has no result field.
std::string maketemplate(uint16_t command, const sqcinfo& info, int32_t templname, bool noop1) {
  std::string T = rtext(templname);
  auto operands = [&] {
    if (info.hasop1() && !noop1) {
      if (info.hasop2()) {
        std::string two = rtext(kTxtTwoOperands);
        replacefirst(two, "$", "%F");
        replacefirst(two, "$", "%G");
        T += " " + two;
        return;
      }
      std::string slot = "%F";
      if (info.opprefix) {
        T += " " + rtext(info.altprefix ? kTxtOperandPrefixAlt : kTxtOperandPrefix);
      } else if (info.altprefix) {
        T += " " + rtext(kTxtOperandPrefixAlt);
      } else if (info.opframeA || info.opframeB) {
        slot = rtext(info.opframeA ? kTxtFrameA : kTxtFrameB);
        replacefirst(slot, "$", "%F");
      }
      if (!replacefirst(T, "$", slot)) T += " " + slot;
    } else if (!info.hasop1() && info.opconstant()) {
      T += ": %D";
    }
  };
  auto options = [&] {
    if (info.hasoptions()) T += " %B";
  };
  auto mainparm = [&] {
    if (!info.hasmain()) return;
    if (command == 83)
      T += rtext(kTxtFrame83);
    else if (info.parmframe)
      replacefirst(T, "$", rtext(kTxtParmFrame));
    const std::string slot = (command == 488 || command == 1841 || command == 97) ? " %Z" : " %C";
    if (replacefirst(T, "$", slot)) return;
    // Command 1838's class reference is shown in braces, as the renderer
    // writes it, so its slot is the braced form.
    if (info.parmspace || (info.namesclass() && command != 1838))
      T += slot;
    else
      T += " %E";
  };
  if (info.parmfirst) {
    mainparm();
    options();
    operands();
  } else {
    operands();
    options();
    mainparm();
  }
  T += " %K";
  return T;
}

// ---------------------------------------------------------------- one line

struct linecompiler {
  const locptype& loc;
  uchar cset;
  int32_t lastfail = kFailNoCommand;
  // The tokeniser's error in a slot that takes the rest of the line after
  // slots that all fit: the line is that command, and the error says what
  // is wrong with it better than that its parameters do not fit.
  int16_t slottokerr = 0;
  // The text of that error when the code's own text does not say it: a
  // parameter count outside an item's limits (101) keeps the limits in
  // errstring, and 101's catalogue text is the data manager's.
  str255 slottoktext;
  // The name or token that error is about (empty: not known).
  std::string slotfault;

  // The line being compiled (bytes in cset), as written and as rewritten.
  std::string written;
  std::string text;
  // Which field operands the division taken gave text (bit 0 the first,
  // bit 1 the second): a number written there is kept even when it is 0.
  uchar typedfields = 0;
  // When no division fits: the first word of the text that the farthest
  // division reached could not take (empty: not known).
  std::string stuckat;

  bool compile(sqctype1& line);
  void noteslottokerr(int16_t err, const std::string& fault) {
    slottokerr = err;
    slotfault = fault;
    if (err == notparse::kErrParmCount)
      slottoktext.assign(errstring);
    else
      slottoktext.clear();
  }
  bool trycommand(uint16_t cmd, const std::vector<std::string>& linewords, sqctype1& line);
  void tidy(sqctype1& line);
  bool matchslots(uint16_t cmd, const sqcinfo& info, std::vector<parmpos>& slots, const uchar* textstart,
                  const uchar* textend, sqctype1& line);
};

// The position just past the word that starts at or after p.
const uchar* wordend(const uchar* p, const uchar* e) {
  while (p < e && isblankch(*p)) p++;
  while (p < e && !isblankch(*p)) {
    if (*p++ == ';') break;
  }
  return p;
}

const uchar* skipblanks(const uchar* p, const uchar* e) {
  while (p < e && isblankch(*p)) p++;
  return p;
}

// Whether a slot's stretch is written in braces (blanks around it aside).
bool bracedstretch(const parmpos& s) {
  const uchar* p = skipblanks(s.start, s.end);
  const uchar* e = s.end;
  while (e > p && isblankch(e[-1])) e--;
  return e - p >= 2 && *p == '{' && e[-1] == '}';
}

// Whether a slot's stretch is the empty "()" that ends a calculation
// operand of a command without options (see okcalc).
bool endsoperand(const parmpos& s, const sqcinfo& info) {
  if (s.kind != 'E' || info.hasoptions() || info.opkind != sqcinfo::kOpCalc) return false;
  const uchar* p = skipblanks(s.start, s.end);
  const uchar* e = s.end;
  while (e > p && isblankch(e[-1])) e--;
  return e - p == 2 && p[0] == '(' && p[1] == ')';
}

// The line text writes a main parameter that is not after a blank in
// braces, and one in a frame with the frame's words, behind the field
// operands. A division that reads such a parameter without its braces or
// without the words before it, while an operand slot before it is left
// empty, may have taken the operand's text ("show progress #1" shows the
// operand #1, not a parameter "#1"); so may one that reads it without its
// braces, or without some of its frame's words, after a calculation
// operand, which runs on over blanks ("show progress a + b" shows the
// operand a + b, not the operand a and a parameter "+ b"). So may one that
// reads the second field operand without the word before it while the
// first is left empty ("hide field range 2" is field 2, not the range up
// to 2). Such a division counts only where no other fits.
bool takesoperandtext(const std::vector<parmpos>& slots, const sqcinfo& info) {
  bool emptyoperand = false;
  bool calcoperand = false;
  bool wordleftout = false;  // a word of the template since the last operand is left out
  for (size_t i = 0; i < slots.size(); i++) {
    const parmpos& s = slots[i];
    if (s.kind == 'F' || s.kind == 'G') {
      if (s.isempty())
        emptyoperand = true;
      else if (info.opkind == sqcinfo::kOpCalc)
        calcoperand = true;
      wordleftout = false;
    }
    if (s.kind == 'S' && s.isempty()) wordleftout = true;
    if (s.isempty()) continue;
    if (s.kind == 'E' && !bracedstretch(s) && (emptyoperand || (calcoperand && !endsoperand(s, info))))
      return true;
    if ((s.kind == 'C' || s.kind == 'G') && emptyoperand && i > 0 && slots[i - 1].kind == 'S' &&
        slots[i - 1].isempty())
      return true;
    if (s.kind == 'C' && calcoperand && wordleftout) return true;
  }
  return false;
}

bool linecompiler::compile(sqctype1& line) {
  line.set(qnil);
  line.setsqc(0);
  if (text.empty()) return true;
  const std::vector<std::string> linewords = words(text);
  if (linewords.empty()) return true;
  const uchar first = uppc(static_cast<uchar>(linewords[0][0]), kCsetNative);
  const nametables& t = tables();
  lastfail = kFailNoCommand;
  for (uint16_t cmd : candidates()) {
    if (t.first[cmd] != first) continue;
    const std::string saved = text;
    if (trycommand(cmd, linewords, line)) return true;
    text = saved;
  }
  // External commands come with the plug-in host; without one no line
  // names an external command.
  return false;
}

bool linecompiler::trycommand(uint16_t cmd, const std::vector<std::string>& linewords, sqctype1& line) {
  const nametables& t = tables();
  const std::string name = rtext(t.namenum[cmd]);
  const std::vector<std::string> namewords = words(name);
  // Name match: the name's words up to one that begins with "$".
  size_t matched = 0;
  for (const std::string& w : namewords) {
    if (!w.empty() && w[0] == '$') break;
    if (matched >= linewords.size() || upper(w) != upper(linewords[matched])) return false;
    matched++;
  }
  if (matched == 0) return false;

  // Where the name ends in the line text: the blank after its last word.
  const uchar* base = reinterpret_cast<const uchar*>(text.data());
  const uchar* lineend = base + text.size();
  const uchar* after = base;
  for (size_t i = 0; i < matched; i++) after = wordend(after, lineend);
  const size_t namelen = static_cast<size_t>(after - base);

  std::vector<std::string> rest(linewords.begin() + static_cast<std::ptrdiff_t>(matched), linewords.end());
  // Whether the line's next words are the words of a text.
  auto nextis = [&](int32_t txt) {
    const std::vector<std::string> w = words(rtext(txt));
    if (w.empty() || w.size() > rest.size()) return false;
    for (size_t i = 0; i < w.size(); i++)
      if (upper(w[i]) != upper(rest[i])) return false;
    return true;
  };

  uint16_t command = cmd;
  bool noop1 = false;
  int32_t templname = t.namenum[cmd];
  bool dropframeA = false;
  bool drop379 = false;

  switch (cmd) {
    case kSqcSeeMethod: case kSqcExternal51: case kSqcLaunch: case kSqcCall: case kSqcExternalCall:
    case kSqcSendAppEvent: case kSqcAskAppEvent: case kSqcPassMessage: case kSqcSendTo: case kSqcPassToSuperclass:
    case kSqcPrompt:
    case kSqcDo: case kSqcCallref: case kSqcCompute: case kSqcAsyncCall: {
      const std::vector<std::string> want = words(rtext(kTxtResultWords));
      size_t k = 0;
      for (const std::string& w : rest)
        if (k < want.size() && upper(w) == upper(want[k])) k++;
      const bool found = !want.empty() && k == want.size();
      if (cmd == 40 || cmd == 51 || cmd == 139) {
        if (found) return false;
      } else if (!found) {
        noop1 = true;
      } else if (cmd == 357) {
        templname = kTxtName357;
      } else if (cmd == 472) {
        templname = kTxtName472;
      }
      break;
    }
    case kSqcFor:
    case kSqcForEachLine: {
      const std::vector<std::string> pattern = words(rtext(kTxtForPattern));
      if (pattern.empty()) break;
      const std::string key = upper(pattern[0]);
      size_t at = rest.size();
      for (size_t i = 0; i < rest.size(); i++)
        if (upper(rest[i]) == key) {
          at = i;
          break;
        }
      if (at == rest.size()) {
        if (cmd == 169 && rest.size() > 2) return false;
        break;  // the line ends before it: the plain command
      }
      if (cmd == 169 && at >= 2) return false;
      // The pattern's words are read from the line text in step. A value
      // runs up to the pattern's next word met outside quotes, the last one
      // up to the in-line comment, so that a value may hold blanks, quoted
      // text and 0 bytes.
      const uchar* p = after;
      for (size_t i = 0; i < at; i++) p = wordend(p, lineend);
      const uchar* from = skipblanks(p, lineend);
      const uchar* q = from;
      std::vector<std::string> values;
      for (size_t j = 0; j < pattern.size(); j++) {
        q = skipblanks(q, lineend);
        if (q >= lineend) return false;
        if (pattern[j].empty() || pattern[j][0] != '$') {
          const uchar* e = wordend(q, lineend);
          if (upper(std::string(reinterpret_cast<const char*>(q), static_cast<size_t>(e - q))) != upper(pattern[j]))
            return false;
          q = e;
          continue;
        }
        const bool last = j + 1 == pattern.size();
        const std::string next = last ? std::string() : upper(pattern[j + 1]);
        const uchar* v = q;
        const uchar* stop = lineend;
        uchar quote = 0;
        for (const uchar* c = q; c < lineend; c++) {
          if (quote) {
            if (*c == quote) quote = 0;
            continue;
          }
          if (*c == '\'' || *c == '"') {
            quote = *c;
            continue;
          }
          if (c == q || !isblankch(c[-1]) || isblankch(*c)) continue;
          const uchar* e = wordend(c, lineend);
          const bool ends = last ? lineend - c >= 2 && c[0] == ';' && c[1] == ';'
                                 : upper(std::string(reinterpret_cast<const char*>(c), static_cast<size_t>(e - c))) == next;
          if (ends) {
            stop = c;
            break;
          }
        }
        while (stop > v && isblankch(stop[-1])) stop--;
        values.emplace_back(reinterpret_cast<const char*>(v), static_cast<size_t>(stop - v));
        q = stop;
      }
      // Parts written as the defaults the line shows for parts it leaves
      // out are left out, from the last one back, where the loop runs the
      // same without them: the step 1; for a loop over a list's lines the
      // end that is the list's line count and then the start 1 (the loop's
      // own defaults), and a backwards loop from the line count to 1, which
      // the loop runs as it runs its defaults.
      std::string backwardslabel;
      if (cmd == 171) {
        sqcinfo loopinfo;
        loopinfo.set(static_cast<short>(cmd), 0);
        str255 l;
        sqctype::readCheckOrRadioText(loopinfo.flaglabelor(3), l);
        for (char c : std::string(l.view()))
          if (c != '&') backwardslabel += c;
      }
      const std::string options = upper(text.substr(namelen, static_cast<size_t>(from - base) - namelen));
      const bool backwards = !backwardslabel.empty() && options.find(upper(backwardslabel)) != std::string::npos;
      const std::string count = upper(sqstrs::linecountname());
      size_t keep = values.size();
      if (keep == 3 && values[2] == "1") keep = 2;
      if (cmd == 171 && keep == 2) {
        if (backwards && upper(values[0]) == count && values[1] == "1") {
          keep = 0;
        } else if (upper(values[1]) == count) {
          keep = values[0] == "1" ? 0 : 1;
        }
      }
      // Rewrite: the pattern's words become "(start,end,step)"; what follows
      // them (an in-line comment) stays.
      std::string repl;
      if (keep > 0) {
        repl = "(";
        for (size_t j = 0; j < keep; j++) {
          if (j > 0) repl += static_cast<char>(fsch);
          repl += values[j];
        }
        repl += ")";
      }
      text = text.substr(0, static_cast<size_t>(from - base)) + repl + text.substr(static_cast<size_t>(q - base));
      break;
    }
    case kSqcOpenWindow:
      if (nextis(kTxtNot184a) || nextis(kTxtNot184b)) return false;
      break;
    case kSqcPopUpMenu:
      if (nextis(kTxtVariantWord)) command = 491;
      break;
    default:
      break;
  }
  if (cmd == 379 || cmd == 1800 || cmd == 1801 || cmd == 1804 || cmd == 1812)
    dropframeA = !rest.empty() && !nextis(kTxtVariantWord);
  if (cmd == 379) {
    const std::string frame = rtext(kTxtParmFrame).substr(0, 4);
    const std::string restext = text.substr(namelen);
    drop379 = !rest.empty() && !frame.empty() && restext.find(frame) == std::string::npos;
  }

  // The template.
  sqcinfo info;
  info.set(static_cast<short>(command), 0);
  if (command != cmd) templname = info.namenum;
  std::string T = maketemplate(command, info, templname, noop1);
  if (dropframeA) {
    std::string frame = rtext(kTxtFrameA);
    size_t a = 0;
    while (a < frame.size() && isblankch(static_cast<uchar>(frame[a]))) a++;
    frame = frame.substr(a);
    while (!frame.empty() && isblankch(static_cast<uchar>(frame.back()))) frame.pop_back();
    if (!frame.empty() && frame.back() == '$') frame.back() = '%';
    const size_t at = frame.empty() ? std::string::npos : T.find(frame);
    if (at != std::string::npos) T.erase(at, std::min(frame.size() + 1, T.size() - at));
  }
  if (drop379) {
    const std::string frame = rtext(kTxtParmFrame).substr(0, 4);
    const size_t at = T.find(frame);
    if (at != std::string::npos) T.erase(at, std::min<size_t>(12, T.size() - at));
  }

  // Slots: the template's words after the name's words.
  const std::vector<std::string> twords = words(T);
  std::vector<parmpos> slots;
  for (size_t i = matched; i < twords.size(); i++) {
    if (slots.size() >= static_cast<size_t>(kMaxSlots)) {
      lastfail = kFailParameters;
      return false;
    }
    parmpos pp;
    pp.cset = cset;
    const std::string& w = twords[i];
    if (w.size() >= 2 && w[0] == '%') {
      pp.kind = static_cast<uchar>(w[1]);
    } else {
      pp.kind = 'S';
      const std::string u = upper(w);
      pp.keyword.set(reinterpret_cast<const uchar*>(u.data()), static_cast<short>(std::min<size_t>(u.size(), 80)),
                     kCsetNative);
      pp.keyword.convcset(cset);
    }
    slots.push_back(pp);
  }

  line.set(qnil);
  line.setsqc(command);
  base = reinterpret_cast<const uchar*>(text.data());
  lineend = base + text.size();
  const uchar* textstart = base + namelen;
  const bool onlycomment = slots.size() == 1 && slots[0].kind == 'K';
  if (onlycomment) {
    const uchar* p = skipblanks(textstart, lineend);
    if (p < lineend && !(lineend - p >= 2 && p[0] == ';' && p[1] == ';')) {
      lastfail = kFailExtraText;
      return false;
    }
  }
  slottokerr = 0;
  slottoktext.clear();
  slotfault.clear();
  stuckat.clear();
  if (!matchslots(command, info, slots, textstart, lineend, line)) {
    lastfail = slottokerr != 0 ? slottokerr : kFailParameters;
    return false;
  }
  tidy(line);
  if (command == 377) {
    const std::string w = rtext(kTxtWord377);
    if (w.empty() || upper(written).find(upper(w)) == std::string::npos) line.setsqfd(0, nullptr, 0);
  }
  return true;
}

// The line as it is stored: only the operands that hold something. The
// slots write empty values while the divisions are tried; a line keeps
// none of them, so that a command without operands is the 3-byte line and
// a line does not depend on the divisions that were tried before it. A
// number the line writes is an operand, 0 as much as any other.
void linecompiler::tidy(sqctype1& line) {
  sqctype1 clean(line.getsqc());
  for (short n = 1; n <= 32; n++)
    if (line.sqfl(n)) clean.setsqfl(n);
  for (int second = 0; second <= 1; second++) {
    fldfnxn ref;
    short kind = 0;
    uchar* tokens = nullptr;
    int32_t len = 0;
    hptrlock lock;
    if (second) {
      line.sqfd2(loc, ref);
      line.sqfd2(kind, tokens, len, lock);
    } else {
      line.sqfd(loc, ref);
      line.sqfd(kind, tokens, len, lock);
    }
    if (!ref.isempty1()) {
      if (second)
        clean.setsqfd2(loc, ref);
      else
        clean.setsqfd(loc, ref);
    } else if (tokens != nullptr) {
      if (second)
        clean.setsqfd2(kind, tokens, len);
      else
        clean.setsqfd(kind, tokens, len);
    } else if (const int32_t v = second ? line.sqfd2(loc) : line.sqfd(loc); v != 0 || (typedfields >> second & 1)) {
      if (second)
        clean.setsqfd2(v);
      else
        clean.setsqfd(v);
    }
  }
  for (short n = 0; n <= 1; n++) {
    short kind = 0;
    uchar* tokens = nullptr;
    int32_t len = 0;
    hptrlock lock;
    line.sqs(n, kind, tokens, len, lock, 0);
    if (tokens != nullptr && len > 0) clean.setsqs(n, kind, tokens, len);
  }
  line = clean;
}

bool linecompiler::matchslots(uint16_t cmd, const sqcinfo& info, std::vector<parmpos>& slots,
                              const uchar* textstart, const uchar* textend, sqctype1& line) {
  const size_t count = slots.size();
  typedfields = 0;
  if (count == 0) return skipblanks(textstart, textend) == textend;
  int32_t best = -1;
  sqctype1 bestline;
  uchar besttyped = 0;
  auto typedmask = [&] {
    uchar mask = 0;
    for (const parmpos& x : slots)
      if (!x.isempty() && (x.kind == 'F' || x.kind == 'G')) mask |= x.kind == 'F' ? 1 : 2;
    return mask;
  };
  bool perfect = false;
  // The error of the first stretch of words a slot before the last
  // refuses before any stretch from the same place fits it (as in
  // "set a to 1", where "a" names nothing): when no
  // division reaches the end of the line with an error of its own, this
  // tells the user more than that the parameters do not fit.
  int16_t earlyerr = 0;
  str255 earlytext;
  std::string earlyfault;
  // The farthest place a slot started at: the slots before it all took
  // the text before it.
  const uchar* reach = skipblanks(textstart, textend);

  // Depth-first over the divisions: earlier slots change slowest, each
  // slot is tried empty first and then one word longer at a time; the last
  // slot takes the rest of the line.
  auto search = [&](auto&& self, size_t i, const uchar* from) -> void {
    parmpos& s = slots[i];
    s.start = skipblanks(from, textend);
    if (s.start < textend && s.start > reach) reach = s.start;
    if (i + 1 == count) {
      s.end = textend;
      if (!s.parmok(loc, info, line, textstart, textend)) {
        if (s.tokerr != 0) noteslottokerr(s.tokerr, s.faulttext);
        return;
      }
      int32_t total = 0;
      bool all = true;
      for (const parmpos& x : slots) {
        total += x.score;
        all = all && x.score > 0;
      }
      if (takesoperandtext(slots, info)) {
        total = 0;
        all = false;
      }
      if (all) {
        perfect = true;
        typedfields = typedmask();
        return;
      }
      if (total > best) {
        best = total;
        bestline = line;
        besttyped = typedmask();
      }
      return;
    }
    s.end = s.start;
    if (cmd == 169 && s.kind == 'F') s.end = wordend(s.start, textend);
    bool accepted = false;  // some stretch of words from here fitted the slot
    for (;;) {
      // No stretch before the last ends at or between the two semicolons
      // of a ";;": the line text writes a parameter holding them in braces
      // or quotes, so they are the in-line comment's marker, which the
      // comment slot would miss (the marker of a ";;" inside the comment
      // would be taken instead).
      const bool atmarker = s.end - s.start >= 1 && s.end[-1] == ';' &&
                            ((s.end < textend && *s.end == ';') || (s.end - s.start >= 2 && s.end[-2] == ';'));
      if (!atmarker && s.parmok(loc, info, line, textstart, textend)) {
        accepted = accepted || s.end > s.start;
        self(self, i + 1, s.end);
        if (perfect) return;
      } else if (s.tokerr != 0 && s.end >= textend) {
        noteslottokerr(s.tokerr, s.faulttext);
      } else if (s.tokerr != 0 && s.end > s.start && !accepted && earlyerr == 0) {
        earlyerr = s.tokerr;
        earlyfault = s.faulttext;
        if (earlyerr == notparse::kErrParmCount) earlytext.assign(errstring);
      }
      if (s.end >= textend) return;
      s.end = wordend(s.end, textend);
    }
  };
  search(search, 0, textstart);
  if (perfect) return true;
  if (best < 0) {
    if (slottokerr == 0 && earlyerr != 0) {
      slottokerr = earlyerr;
      slottoktext.assign(earlytext);
      slotfault = earlyfault;
    }
    stuckat.assign(reinterpret_cast<const char*>(reach), static_cast<size_t>(wordend(reach, textend) - reach));
    return false;
  }
  line = bestline;
  typedfields = besttyped;
  return true;
}

// The logical lines of the text: physical lines end with a carriage return
// (a line feed is taken as one too); blanks at either end are dropped; a
// line ending in "&" continues on the next, joined with one blank.
std::vector<std::string> splitlines(const uchar* text, int32_t length) {
  std::vector<std::string> out;
  std::string pending;
  bool continuing = false;
  int32_t i = 0;
  while (i <= length) {
    int32_t j = i;
    while (j < length && text[j] != '\r' && text[j] != '\n') j++;
    if (j >= length && i >= length && !continuing) break;
    const uchar* p = text + i;
    const uchar* e = text + j;
    while (p < e && isblankch(*p)) p++;
    while (e > p && isblankch(e[-1])) e--;
    std::string piece(reinterpret_cast<const char*>(p), static_cast<size_t>(e - p));
    if (continuing) {
      pending += " ";
      pending += piece;
    } else {
      pending = piece;
    }
    continuing = !pending.empty() && pending.back() == '&';
    if (continuing) {
      pending.pop_back();
      while (!pending.empty() && isblankch(static_cast<uchar>(pending.back()))) pending.pop_back();
    }
    if (!continuing || j >= length) {
      out.push_back(pending);
      pending.clear();
      continuing = false;
    }
    if (j >= length) break;
    // a carriage return followed by a line feed ends one line
    if (text[j] == '\r' && j + 1 < length && text[j + 1] == '\n') j++;
    i = j + 1;
  }
  return out;
}

void setmessage(strxxx& message, int32_t failure, const std::string& written, uchar cset,
                const strxxx* failuretext = nullptr) {
  str255 m;
  if (failuretext && !failuretext->empty())
    m.assign(*failuretext);
  else
    rstr(failure, m);
  m.convcset(kCsetNative);
  m.concat(": ", kCsetNative);
  str255 w;
  w.set(reinterpret_cast<const uchar*>(written.data()), static_cast<short>(std::min<size_t>(written.size(), 255)),
        cset);
  w.convcset(kCsetNative);
  m.concat(w);
  message.assign(m);
}

// Where building failed: the line and the name or token at fault (native
// characters).
void notefault(instfmt::buildfault& fault, short line, const std::string& token) {
  fault.line = line;
  fault.token.set(reinterpret_cast<const uchar*>(token.data()), static_cast<short>(std::min<size_t>(token.size(), 255)),
                  kCsetNative);
}

// A line that cannot be compiled, kept as a comment line holding its text.
void makecomment(const locptype& loc, uchar cset, const std::string& written, sqctype1& line) {
  line.set(qnil);
  line.setsqc(kCmdComment);
  int32_t es = 0;
  int32_t ee = 0;
  line.toksqs(0, loc, kCalcText, cset, reinterpret_cast<const uchar*>(written.data()),
              static_cast<int32_t>(written.size()), es, ee);
}

}  // namespace

std::string scripttemplate(uint16_t cmd) {
  sqcinfo info;
  info.set(static_cast<short>(cmd), 0);
  const int32_t name = cmd == 357 ? kTxtName357 : cmd == 472 ? kTxtName472 : info.namenum;
  return maketemplate(cmd, info, name, false);
}

int16_t instfmt::buildscript(tqappfile* app, uchar cset, const handle& text, classref& tempclass, strxxx& message,
                             const classref* source, const seqnrec* sourceMethod, sqctype1* lastLine,
                             uchar commentErrors, uchar attachRecord, buildfault* fault) {
  const int32_t n = text.isnull() ? 0 : text.used();
  return buildscript(app, cset, text.data(), n, tempclass, message, source, sourceMethod, lastLine, commentErrors,
                     attachRecord, fault);
}

int16_t instfmt::buildscript(tqappfile* app, uchar cset, const uchar* text, int32_t length, classref& tempclass,
                             strxxx& message, const classref* source, const seqnrec* sourceMethod, sqctype1* lastLine,
                             uchar commentErrors, uchar attachRecord, buildfault* fault) {
  message.clear();
  tempclass = classref();
  if (fault != nullptr) *fault = buildfault{};

  // Set-up: the record, the temporary class, the naming context.
  seqnrec1 rec;
  rec = qnil;
  if (sourceMethod != nullptr && sourceMethod->locvars != nullptr) {
    short err = 0;
    auto* copy = new rdeftype(sourceMethod->locvars, err);
    if (err != 0) {
      delete copy;
      return 1109;
    }
    rec.locvars = copy;
  }
  const short type = (source != nullptr && classexists(*source)) ? instfmt(*source).gettype() : kClassTypeCode;
  if (const int16_t err = createtempfmt(app, type, source, tempclass); err != 0) {
    tempclass = classref();
    return err;
  }
  instfmt tmp(tempclass);
  tmp.setsqnum(0, 0);
  if (const int16_t err = tmp.setseqnrec(rec, 1); err != 0) {
    release(tempclass);
    tempclass = classref();
    return err;
  }

  int16_t result = 0;
  {
    tqcSeqn context;
    // The record being built stands in for the context's method record, so
    // that its local variables are the context's.
    if (attachRecord || sourceMethod != nullptr) context.replrec = &rec;
    locptype loc;
    loc.app = app;
    loc.seqn = &context;
    loc.seqnum = context.seqnum();
    loc.cls = tempclass.cls + locptype::kClassBase;
    if (rec.locvars != nullptr) {
      if (rdeftype* locals = vtGetffmt(loc, 127, 1)) locals->dup(rec.locvars);
    }

    // The text is compiled in the internal character set.
    ownedhandle native;
    if (cset != kCsetNative && length > 0) {
      if (!native.h.alloc(length)) merror();
      std::memcpy(native.h.data(), text, static_cast<size_t>(length));
      native.h.setused(length);
      if (!csetclass::convcset(cset, kCsetNative, native.h)) merror();
      text = native.h.data();
      length = native.h.used();
    }
    const std::vector<std::string> lines = length > 0 ? splitlines(text, length) : std::vector<std::string>();
    linecompiler lc{loc, kCsetNative, kFailNoCommand, 0, str255(), std::string(),
                    std::string(), std::string(), 0, std::string()};
    for (int pass = 1; pass <= 2 && result == 0; pass++) {
      if (pass == 2) {
        // The second pass writes the method anew, so that it ends up holding
        // exactly the lines before a line that still fails.
        rdeftype* locals = rec.locvars;
        rec.locvars = nullptr;
        rec = qnil;
        rec.locvars = locals;
      }
      bool failed = false;
      short counter = 0;
      for (const std::string& l : lines) {
        message.clear();
        counter++;
        if (counter > kMaxMethodLines) {
          str255 m;
          rstr(kErrTooManyLines, m);
          message.assign(m);
          result = kErrTooManyLines;
          break;
        }
        lc.written = l;
        lc.text = l;
        sqctype1 line;
        const bool ok = lc.compile(line);
        if (!ok) {
          setmessage(message, lc.lastfail, l, kCsetNative, lc.lastfail == lc.slottokerr ? &lc.slottoktext : nullptr);
          if (fault != nullptr) {
            const bool tokenised = lc.lastfail == lc.slottokerr;
            const bool unfitting = lc.lastfail == kFailParameters;
            notefault(*fault, counter, tokenised ? lc.slotfault : unfitting ? lc.stuckat : std::string());
          }
          if (commentErrors) {
            makecomment(loc, kCsetNative, l, line);
          } else {
            failed = true;
            if (pass == 2) {
              result = 1;
              break;
            }
            continue;
          }
        }
        uchar changed = 0;
        if (const int16_t err = rec.setsqc(counter, line, changed); err != 0) {
          result = err;
          break;
        }
        if (lastLine != nullptr) *lastLine = line;
      }
      if (result != 0 && result != 1) break;
      // The variables tokenising made go into the record (after the second
      // pass too, so that none made there is lost).
      if (rdeftype* locals = vtGetffmt(loc, 127, 0)) {
        const int16_t err = rec.locvarput(loc, locals, 0, 1);
        if (err > 1) {
          result = err;
          break;
        }
      }
      if (pass == 1) {
        if (!failed) break;
        // The message of the first pass goes; the second pass sets its own.
        message.clear();
      }
    }
    vtEndmethod(&context);
  }

  if (result == 0 || result == 1) {
    rec.checksqlen();
    tmp.setsqnum(0, 0);
    if (const int16_t err = tmp.setseqnrec(rec, 1); err != 0) result = err;
  }
  if (result != 0 && result != 1) {
    release(tempclass);
    tempclass = classref();
  }
  return result;
}

void instfmt::faulttext(const strxxx& message, const buildfault& fault, strxxx& out) {
  str255 text;
  if (fault.line > 0) {
    const std::string at = "line " + std::to_string(fault.line) + ": ";
    text.set(at.c_str(), kCsetNative);
  }
  text.concat(message);
  if (!fault.token.empty()) {
    text.concat(" (at \"", kCsetNative);
    text.concat(fault.token);
    text.concat("\")", kCsetNative);
  }
  out.assign(text);
}

int16_t instfmt::blockerror(const classref& built, strxxx& message, buildfault* fault) {
  message.clear();
  if (fault != nullptr) *fault = buildfault{};
  seqnrec1 rec;
  if (!instfmt(built).getseqnrec1(0, 0, rec)) return 0;
  short at = 0;
  const int16_t code = rec.blockerror(at);
  if (code == 0) return 0;
  if (at == 0) at = rec.getccnt();
  str255 why;
  rstr(code, why);
  message.assign(why);
  sqctype line;
  rec.getsqc(at, line);
  str255 text;
  locptype loc;
  loc.setfref(built.app, built.cls);
  line.getsqstr(built, loc, text);
  message.concat(": ", kCsetNative);
  message.concat(text);
  if (fault != nullptr) fault->line = at;
  return code;
}
