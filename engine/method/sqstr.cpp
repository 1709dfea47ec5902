// The text of a method line (sqctype::getsqstr and its helpers).
//
// The text is assembled from the command's name and labels (texts of the
// resource catalogue, by the numbers of the command information) and from
// the operands turned back into text. While it is assembled, every "$" of the
// name is a 0 byte: the place where the next operand is inserted.
//
// Syntax colouring is not built here: a colour list asked for is returned
// empty.

#include "engine/method/sqstr.h"

#include <cstring>
#include <string>

#include "core/data/rdeftype.h"
#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/handle.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/vartables.h"
#include "engine/calc/names.h"
#include "engine/method/sqcinfo.h"
#include "engine/method/sqctype.h"
#include "engine/parmlist.h"

namespace {

using text = std::string;

// A catalogue text in the native set.
text rtext(int32_t n) {
  str255 s;
  rstr(n, s, kCsetNative);
  return text(s.view());
}

// The part of a text before its first "~" (all of it when there is none).
text beforetilde(const text& s) {
  const auto at = s.find('~');
  return at == text::npos ? s : s.substr(0, at);
}

// The part after the first "~" (empty when there is none).
text aftertilde(const text& s) {
  const auto at = s.find('~');
  return at == text::npos ? text() : s.substr(at + 1);
}

text fromstr(const strxxx& s) { return text(s.view()); }

// The hash variable that holds the line count of the current list: the
// default end of a loop over the lines of a list.
constexpr short kHashLineCount = 104;

// The name of that variable as calculations spell it, so that the default
// reads back as the same variable.
text linecountname() {
  str255 name;
  if (rdeftype* def = vtHashdef()) def->getname(kHashLineCount, name);
  return fromstr(name);
}

void tostr(const text& t, strxxx& s, uchar cset) {
  s.set(reinterpret_cast<const uchar*>(t.data()), static_cast<short>(t.size() > 255 ? 255 : t.size()), cset);
}

text styled(const text& s, uchar style) {
  text out(1, static_cast<char>(style));
  for (char c : s) {
    if (c == 0) {
      out += static_cast<char>(sqstrs::kStylePlain);
      out += '\0';
      out += static_cast<char>(style);
    } else {
      out += c;
    }
  }
  out += static_cast<char>(sqstrs::kStylePlain);
  return out;
}

// The commands whose result field is written after the main parameter: when
// the field is empty, the words that introduce it are dropped again.
bool resultaftermain(uint16_t cmd) {
  switch (cmd) {
    case 1827: case 76: case 78: case 148: case 358: case 496: case 497: case 472: case 487: case 1846: case 59:
      return true;
    default:
      return false;
  }
}

// Replaces the first "$" of a frame text by s.
text framed(const text& frame, const text& s) {
  text out = frame;
  const auto at = out.find('$');
  if (at == text::npos) return out + s;
  out.replace(at, 1, s);
  return out;
}

// The parts of a loop's parameter text (separated by the loop separator).
void loopparts(const text& parm, text parts[3], int& count) {
  count = 0;
  size_t from = 0;
  while (count < 3) {
    const auto at = parm.find(static_cast<char>(sqstrs::kLoopSep), from);
    parts[count++] = parm.substr(from, at == text::npos ? text::npos : at - from);
    if (at == text::npos) break;
    from = at + 1;
  }
}

// Count of c in s.
int countof(const text& s, char c) {
  int n = 0;
  for (char x : s) n += (x == c);
  return n;
}

// The text of a line, kept while the sections are assembled.
struct render {
  sqctype& line;
  const locptype& loc;
  sqcinfo info;
  text t;
  bool templ;
  bool optionsshown = false;
  size_t remembered = text::npos;  // length after the main parameter (result commands)

  render(sqctype& l, const locptype& lo) : line(l), loc(lo), templ(l.istemplate != 0) {}

  text operand(short which) {
    fldval v;
    line.getpstr(loc, which, v, &info, 0, nullptr);
    if (v.gettype() != kCharacter) return text();
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    uchar cs = kCsetNative;
    v.getchar(p, n, lock, cs, 0);
    return p && n > 0 ? text(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : text();
  }

  void options() {
    int written = 0;
    auto add = [&](const text& label, bool choice) {
      if (templ) {
        const text it = styled(label, sqstrs::kStyleItalic);
        if (choice)
          t += (written == 0 ? " (" : "|") + it;
        else
          t += (written == 0 ? " ([" : "[,") + it + "]";
      } else {
        t += (written == 0 ? " (" : ",") + label;
      }
      ++written;
    };
    // Choices: only the chosen one (its place number is the first operand
    // as number); a template shows all.
    const int32_t chosen = templ ? 0 : line.sqfd(loc);
    for (short n = 1; n <= 4; ++n) {
      const int32_t label = info.choicelabel(n);
      if (label <= 0) continue;
      if (templ || chosen == sqcinfo::kPlaceChoice1 + n - 1) {
        str255 s;
        sqstrs::linelabel(label, s);
        add(fromstr(s), true);
      }
    }
    for (short n = 1; n <= 8; ++n) {
      const int32_t label = info.flaglabelor(n);
      if (label <= 0) continue;
      if (templ || line.sqfl(n)) {
        str255 s;
        sqstrs::linelabel(label, s);
        add(fromstr(s), false);
      }
    }
    if (written) {
      t += ")";
      optionsshown = true;
    }
  }

  // Puts v in the insertion place at `at`. An empty value takes one of the
  // blanks around the place with it, so that no doubled or trailing blank
  // is left where an operand is missing. Answers the position just past
  // the value.
  size_t fillplace(size_t at, const text& v) {
    t.replace(at, 1, v);
    if (v.empty() && at > 0 && t[at - 1] == ' ' && (at == t.size() || t[at] == ' ' || t[at] == '\0')) {
      t.erase(at - 1, 1);
      return at - 1;
    }
    return at + v.size();
  }

  void mainparameter() {
    const uint16_t cmd = line.sqc;
    const bool hasins = t.find('\0') != text::npos;
    text frame;
    if (info.parmframe || cmd == 83) {
      frame = rtext(cmd == 83 ? sqctexts::kOpenFrame : sqctexts::kParmFrame);
      if (templ) frame = styled(frame, sqstrs::kStyleBold);
    }
    const bool isloop = info.namenum == sqctexts::kForRangeName || info.namenum == sqctexts::kForLinesName;
    text parm;
    {
      // Loop parameters come back with their parts split by the loop
      // separator instead of the list separator (put back also when the
      // untokeniser gives up with a fatal error).
      struct sepguard {
        uchar keep = fsch2;
        ~sepguard() { fsch2 = keep; }
      } guard;
      if (isloop) fsch2 = sqstrs::kLoopSep;
      parm = operand(5);
    }
    if (!parm.empty() && !frame.empty()) parm = framed(frame, parm);
    if (isloop) {
      text parts[3];
      int nparts = 0;
      loopparts(templ ? text() : parm, parts, nparts);
      text start = nparts > 0 ? parts[0] : text();
      text end = nparts > 1 ? parts[1] : text();
      text step = nparts > 2 ? parts[2] : text();
      if (templ) {
        start = styled(rtext(sqctexts::kTemplStart), sqstrs::kStyleItalic);
        end = styled(rtext(sqctexts::kTemplEnd), sqstrs::kStyleItalic);
        step = styled(rtext(sqctexts::kTemplStep), sqstrs::kStyleItalic);
      } else {
        // An unmatched "(" before the start or ")" after the step is the
        // list's own bracket.
        if (!start.empty() && start[0] == '(' && countof(start, '(') > countof(start, ')')) start.erase(0, 1);
        if (!step.empty() && step.back() == ')' && countof(step, ')') > countof(step, '(')) step.pop_back();
        if (info.namenum == sqctexts::kForLinesName) {
          const bool backwards = line.sqfl(3);
          if (start.empty()) start = backwards ? linecountname() : "1";
          if (end.empty()) end = backwards ? "1" : linecountname();
        } else {
          if (start.empty()) start = "1";
          if (end.empty()) end = "1";
        }
        if (step.empty()) step = "1";
      }
      text form = rtext(sqctexts::kForFrame);
      if (templ) form = styled(form, sqstrs::kStyleBold);
      const text* values[3] = {&start, &end, &step};
      for (const text* v : values) {
        const auto at = form.find('$');
        if (at == text::npos) break;
        form.replace(at, 1, *v);
      }
      t += form;
      return;
    }
    if (hasins) {
      const size_t at = t.find('\0');
      const size_t past = fillplace(at, parm);
      if (resultaftermain(cmd)) remembered = past;
      return;
    }
    // A parameter that stands after a blank is written only when there is
    // one, so that a line without it has no trailing blank.
    if (info.parmspace || (info.namesclass() && cmd != 1838)) {
      // A frame that begins with a blank (command 83's) brings its own.
      if (!parm.empty()) t += (parm[0] == ' ' ? "" : " ") + parm;
      return;
    }
    if (!parm.empty()) t += " {" + parm + "}";
  }

  void operands() {
    const uint16_t cmd = line.sqc;
    if (info.op2label() > 0) {
      const text two = rtext(sqctexts::kTwoOperands);
      const auto a = two.find('$');
      const auto b = a == text::npos ? text::npos : two.find('$', a + 1);
      const text first = operand(6);
      text second = operand(7);
      if (second.empty()) second = first;
      // Without operands the text between them is not written either;
      // without the first, the text starts at the words before the second.
      if (first.empty() && second.empty()) return;
      if (first.empty() && a != text::npos) {
        text rest = two.substr(a + 1);
        while (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        const auto at = rest.find('$');
        if (at != text::npos) rest.replace(at, 1, second);
        t += " " + rest;
        return;
      }
      if (a == text::npos) {
        t += " " + two + first + second;
      } else if (b == text::npos) {
        t += " " + two.substr(0, a) + first + two.substr(a + 1) + second;
      } else {
        t += " " + two.substr(0, a) + first + two.substr(a + 1, b - a - 1) + second + two.substr(b + 1);
      }
      return;
    }
    text frame;
    if (info.opframeA || info.opframeB) frame = rtext(info.opframeA ? sqctexts::kOperandFrameA : sqctexts::kOperandFrameB);
    text op = operand(6);
    if (!op.empty()) {
      if (info.opprefix || info.altprefix) {
        text prefix = rtext(info.altprefix ? sqctexts::kOperandPrefixAlt : sqctexts::kOperandPrefix);
        const auto at = prefix.find('$');
        if (at != text::npos)
          prefix[at] = '\0';
        else
          prefix += '\0';
        // The prefix's place is where the operand goes.
        const size_t from = t.size();
        t += " " + prefix;
        t.replace(t.find('\0', from), 1, op);
        return;
      }
      if (!frame.empty()) op = framed(frame, op);
      if (frame.empty() && (cmd == 357 || cmd == 472 || cmd == 510)) t += " " + rtext(sqctexts::kResultField);
    }
    const auto ins = t.find('\0');
    if (ins != text::npos) {
      if (op.empty() && resultaftermain(cmd) && remembered != text::npos) {
        if (optionsshown) {
          const text words = rtext(sqctexts::kResultInto) + " " + text(1, '\0') + " (";
          const auto at = t.find(words);
          if (at != text::npos) {
            t.replace(at, words.size(), "(");
            return;
          }
        } else if (remembered <= t.size()) {
          t.resize(remembered);
          return;
        }
      }
      fillplace(ins, op);
      return;
    }
    if (!op.empty()) t += " " + op;
  }

  void constant() {
    if (templ) {
      t += " " + styled(rtext(sqctexts::kTemplConst), sqstrs::kStyleItalic);
      return;
    }
    const int32_t value = line.sqfd(loc);
    if (value < 0) return;
    str255 s;
    if (sqstrs::constanttext(value, s)) t += " " + fromstr(s);
  }

};

}  // namespace

namespace sqstrs {

void linelabel(int32_t n, strxxx& label) {
  text s = beforetilde(rtext(n));
  text out;
  for (char c : s)
    if (c != '&') out += c;
  tostr(out, label, kCsetNative);
}

bool constanttext(int32_t value, strxxx& out) {
  for (int32_t n = sqctexts::kConstFirst; n <= sqctexts::kConstLast; ++n) {
    str255 s;
    rstr(n, s, kCsetNative);
    if (s.empty()) return false;
    text full = fromstr(s);
    const auto at = full.find('~');
    if (at != text::npos) tostr(full.substr(at + 1), s, kCsetNative);
    const int32_t number = getrstrnumber(s);
    if (number == value) {
      out.set(s);
      return true;
    }
  }
  return false;
}

void makeStyle(strxxx& s, uchar style) { tostr(styled(fromstr(s), style), s, s.cset()); }

}  // namespace sqstrs

// ---------------------------------------------------------------------------
// Readers of command names and labels

void sqctype::readBuiltInCommandName(unsigned short n, strxxx& name, uchar isnamenumber) {
  tostr(beforetilde(rtext(isnamenumber ? n : sqcinfo::kNameBase + n)), name, kCsetNative);
}

void sqctype::readDocFlagsForBuiltInCommand(unsigned short n, strxxx& flags, uchar isnamenumber) {
  tostr(aftertilde(rtext(isnamenumber ? n : sqcinfo::kNameBase + n)), flags, kCsetNative);
}

void sqctype::readCheckOrRadioText(int32_t n, strxxx& label) { tostr(beforetilde(rtext(n)), label, kCsetNative); }

void sqctype::readCheckOrRadioDescription(int32_t n, str255& text) {
  tostr(aftertilde(rtext(n)), text, kCsetNative);
}

// ---------------------------------------------------------------------------
// Operand text

void sqctype::getpstr(const locptype& loc, short which, fldval& out, sqcinfo* info, short colourstart,
                      fldval* colours) {
  (void)colourstart;
  if (colours) colours->setbinary(kBinary, qnil, 0);
  out.setchar(qnil, 0);
  if (which < 5 || which > 7) return;
  if (istemplate) {
    const strxxx* s = templtext[which - 5];
    if (s) out.setchar(*s, 0);
    return;
  }
  // A line without operand data reads every operand as empty.
  if (which == 5) {
    handle h;
    uchar cset = kCsetNative;
    if (untoksqs(0, loc, 0, h, cset, 0, nullptr) == 0 && h.used() > 0)
      out.setchar(cset, h, 1, 0);
    else
      h.alloc(0);
    return;
  }
  fldfnxn ref;
  if (which == 6)
    sqfd(loc, ref);
  else
    sqfd2(loc, ref);
  if (!ref.isempty1()) {
    str255 name;
    tqclientnames::getname(ref, 0, 1, name);
    out.setchar(name, 0);
    return;
  }
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t len = 0;
  hptrlock lock;
  if (which == 6)
    sqfd(kind, tokens, len, lock);
  else
    sqfd2(kind, tokens, len, lock);
  if (tokens && len > 0) {
    handle h;
    uchar cset = kCsetNative;
    if (dmcUntokcalc(loc, kind, tokens, len, h, cset) != 0) {
      h.alloc(0);
      return;
    }
    text calc(reinterpret_cast<const char*>(h.data()), static_cast<size_t>(h.used()));
    h.alloc(0);
    if (info && info->opkind == sqcinfo::kOpNumber) calc = "[" + calc + "]";
    out.setchar(cset, reinterpret_cast<const uchar*>(calc.data()), static_cast<int32_t>(calc.size()), 0);
    return;
  }
  const int32_t number = which == 6 ? sqfd(loc) : sqfd2(loc);
  if (number != 0) {
    const text digits = std::to_string(number);
    out.setchar(kCsetNative, reinterpret_cast<const uchar*>(digits.data()), static_cast<int32_t>(digits.size()), 0);
  }
}

void sqctype::getpstr(const locptype& loc, short which, str255& out, sqcinfo* info, short colourstart,
                      fldval* colours) {
  fldval v;
  getpstr(loc, which, v, info, colourstart, colours);
  v.getchar(out, 0);
}

// ---------------------------------------------------------------------------
// Line text

void sqctype::getsqstr(const fmtref& cls, const locptype& loc, fldval& out, fldval* colours, uchar commentmark) {
  (void)cls;  // names the class that owns the method; read by the class-reference step, which is not built
  if (colours) colours->setbinary(kBinary, qnil, 0);
  out.setchar(qnil, 0);
  if (sqc == 0) return;
  render r(*this, loc);
  r.info.set(static_cast<short>(sqc), sqc == sqcinfo::kExternal && !istemplate ? getextcommid(loc)
                                                                               : (istemplate ? templextid : 0));
  text name;
  if (r.info.namenum > 0) {
    if (sqc == sqcinfo::kExternal) {
      // The externals host names external commands; none can be loaded in
      // this build, so the name is the identifier.
      const int32_t id = istemplate ? templextid : getextcommid(loc);
      name = "X" + std::to_string(id);
    } else {
      name = beforetilde(rtext(r.info.namenum));
    }
  }
  if (name.empty()) {
    const text none = rtext(sqctexts::kNoName);
    out.setchar(kCsetNative, reinterpret_cast<const uchar*>(none.data()), static_cast<int32_t>(none.size()), 0);
    return;
  }
  for (char& c : name)
    if (c == '$') c = '\0';
  r.t = r.templ ? styled(name, sqstrs::kStyleBold) : name;

  const bool hasmain = r.info.mainlabel() > 0;
  const bool hasop = r.info.op1label() > 0;
  if (r.info.parmfirst) {
    if (hasmain) r.mainparameter();
    r.options();
    if (hasop) r.operands();
    else if (r.info.opconstant()) r.constant();
  } else {
    if (hasop) r.operands();
    else if (r.info.opconstant()) r.constant();
    r.options();
    if (hasmain) r.mainparameter();
  }
  // Insertion places no operand filled are not part of the text.
  text& t = r.t;
  if (!r.templ) {
    for (size_t i = t.find('\0'); i != text::npos; i = t.find('\0')) r.fillplace(i, text());
    // An operand left empty leaves no blank at the end of the line.
    while (!t.empty() && t.back() == ' ') t.pop_back();
  }

  if (!r.templ) {
    fldval comment;
    getinlinecomment(loc, comment);
    if (comment.gettype() == kCharacter) {
      uchar* p = nullptr;
      int32_t n = 0;
      hptrlock lock;
      uchar cs = kCsetNative;
      comment.getchar(p, n, lock, cs, 0);
      if (p && n > 0) {
        if (commentmark) t += static_cast<char>(sqstrs::kCommentMark);
        t += sqstrs::kCommentLead;
        t.append(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
      }
    }
  }
  out.setchar(kCsetNative, reinterpret_cast<const uchar*>(t.data()), static_cast<int32_t>(t.size()), 0);
}

void sqctype::getsqstr(const fmtref& cls, const locptype& loc, str255& out, str255* colours) {
  fldval v;
  getsqstr(cls, loc, v, nullptr, 0);
  v.getchar(out, 0);
  if (colours) colours->clear();
}
