// The text of a method line (sqctype::getsqstr and its helpers).
//
// The text is assembled from the command's name and labels (texts of the
// resource catalogue, by the numbers of the command information) and from
// the operands turned back into text. While it is assembled, every "$" of the
// name is a 0 byte: the place where the next operand is inserted.
//
// Colours are kept as runs at positions of the text being assembled and
// move with every edit of the text before them; the colour list is written
// from them once the text is complete. Operands are coloured as texts of
// their own (from position 1) and their runs moved to where they land.

#include "engine/method/sqstr.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/handle.h"
#include "core/util/resources.h"
#include "core/util/sets.h"
#include "core/value/fldval.h"
#include "data/vartables.h"
#include "engine/calc/names.h"
#include "engine/calc/tokens.h"
#include "engine/method/parmparse.h"
#include "engine/method/sqcinfo.h"
#include "engine/method/sqcnums.h"
#include "engine/method/sqctype.h"
#include "engine/notation/attnums.h"
#include "engine/notation/linktab.h"
#include "engine/notation/notparse.h"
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

}  // namespace

namespace sqstrs {

// The hash variable that holds the line count of the current list: the
// default end of a loop over the lines of a list.
constexpr short kHashLineCount = 104;

std::string linecountname() {
  str255 name;
  if (rdeftype* def = vtHashdef()) def->getname(kHashLineCount, name);
  return fromstr(name);
}

}  // namespace sqstrs

namespace {

using sqstrs::linecountname;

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
    case kSqcCompute: case kSqcCall: case kSqcExternalCall: case kSqcAskAppEvent: case kSqcSendTo: case kSqcDo:
    case kSqcCallref: case kSqcPassToSuperclass: case kSqcPrompt: case kSqcAsyncCall: case kSqcLaunch:
      return true;
    default:
      return false;
  }
}

// Whether a parameter written after a blank needs braces to read back: it
// opens with a brace (which the reader takes for braces around it), or holds the in-line comment's ";;" where the reader
// does not keep quoted text whole (it does in a calculation).
// A text the reader would not take as a whole (an open parenthesis of a
// call target) is written in braces too.
bool needsbraces(const text& parm, short kind) {
  constexpr short kCalcPlain = 1;
  if (kind != kCalcPlain && parm.find(";;") != text::npos) return true;
  if (!parm.empty() && parm.front() == '{') return true;
  return !isvalidcalc(kind, reinterpret_cast<const uchar*>(parm.data()), static_cast<int32_t>(parm.size()));
}

// Where the last word of a text starts (0 when the text has no blank).
size_t lastwordat(const text& s) {
  size_t at = s.size();
  while (at > 0 && static_cast<uchar>(s[at - 1]) > ' ') at--;
  return at;
}

// Whether the reader would take a parameter written after a blank, or its
// last word, for the command's option list: a text in parentheses whose
// pieces are empty or option labels.
bool readsasoptions(const text& parm, uint16_t cmd, const sqcinfo& info, const locptype& loc) {
  auto options = [&](const text& s) {
    if (s.size() < 2 || s.front() != '(' || s.back() != ')') return false;
    sqctype1 scratch(cmd);
    parmpos slot;
    slot.kind = 'B';
    slot.start = reinterpret_cast<const uchar*>(s.data());
    slot.end = slot.start + s.size();
    return slot.parmok(loc, info, scratch, slot.start, slot.end);
  };
  if (!info.hasoptions()) return false;
  if (options(parm)) return true;
  const size_t last = lastwordat(parm);
  return last > 0 && options(parm.substr(last));
}

// Whether a text ends in a group " {...}", which the reader of a class
// reference takes for the text of the menu line it names.
bool endsingroup(const text& parm) {
  if (parm.empty() || parm.back() != '}') return false;
  const auto open = parm.rfind('{');
  return open != text::npos && open > 0 && static_cast<uchar>(parm[open - 1]) <= ' ';
}

// Replaces the first "$" of a frame text by s.
text framed(const text& frame, const text& s) {
  text out = frame;
  const auto at = out.find('$');
  if (at == text::npos) return out + s;
  out.replace(at, 1, s);
  return out;
}

// The parts of a loop's parameter text (separated by the loop separator),
// with the offset of each part in the text.
void loopparts(const text& parm, text parts[3], size_t offsets[3], int& count) {
  count = 0;
  size_t from = 0;
  while (count < 3) {
    const auto at = parm.find(static_cast<char>(sqstrs::kLoopSep), from);
    offsets[count] = from;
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

// The commands whose names are coloured as flow control.
bool isflowcommand(uint16_t cmd) {
  return cmd == kSqcEndRepeat || (cmd >= kSqcIfFlagTrue && cmd <= kSqcIfUserBreak) || cmd == kSqcFor ||
         (cmd >= kSqcForEachLine && cmd <= kSqcLeaveSwitch);
}

// The bytes of a colour list value (empty when it is not a binary).
std::string listbytes(fldval& v) {
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  if (v.gettype() != kBinary) return std::string();
  v.getbinary(p, n, lock);
  return p && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

void setlist(fldval& v, const std::string& bytes) {
  if (bytes.empty())
    v.setbinary(kBinary, qnil, 0);
  else
    v.setbinary(kBinary, reinterpret_cast<const uchar*>(bytes.data()), static_cast<int32_t>(bytes.size()), 0);
}

// The text of a line, kept while the sections are assembled.
struct render {
  sqctype& line;
  const classref& cls;
  const locptype& loc;
  sqcinfo info;
  text t;
  bool templ;
  bool colouring;
  bool optionsshown = false;
  // The calculation operand just written would not read back on its own:
  // the reader would take a braced text or one ending in a braced group for
  // the main parameter written in braces after it, the text after a ";;"
  // for the in-line comment, and a text in parentheses for the option list.
  // An option list after it, empty when no option is set, ends it there; a
  // command without options ends it with its main parameter, written empty
  // when the line has none.
  bool operandneedsend = false;
  size_t remembered = text::npos;  // length after the main parameter (result commands)
  // The insertion places still open, in order. They are kept as positions,
  // not found as 0 bytes, because an operand's text may hold a 0 byte of
  // its own (in a quoted literal), which stays in the line text.
  std::vector<size_t> places;
  // Colour runs; start is the 1-based position in t.
  std::vector<sqstrs::chromarun> runs;

  render(sqctype& l, const classref& c, const locptype& lo, bool colours)
      : line(l), cls(c), loc(lo), templ(l.istemplate != 0), colouring(colours) {}

  // The first open insertion place at or after from (npos when none).
  size_t nextplace(size_t from = 0) const {
    for (size_t p : places)
      if (p >= from) return p;
    return text::npos;
  }
  bool isplace(size_t at) const { return std::find(places.begin(), places.end(), at) != places.end(); }

  void colour(uchar cls, int32_t start, int32_t length) {
    if (colouring) runs.push_back({start, length, cls});
  }

  // Replaces removed characters at `at` (0-based) by s; the runs after the
  // edit move with the text, runs inside it move to its start.
  void edit(size_t at, size_t removed, const text& s) {
    t.replace(at, removed, s);
    const int32_t delta = static_cast<int32_t>(s.size()) - static_cast<int32_t>(removed);
    std::vector<size_t> kept;
    for (size_t p : places) {
      if (p >= at + removed)
        kept.push_back(p + static_cast<size_t>(static_cast<std::ptrdiff_t>(delta)));
      else if (p < at)
        kept.push_back(p);
    }
    places.swap(kept);
    for (auto& r : runs) {
      const size_t from = static_cast<size_t>(r.start - 1);
      if (from >= at + removed)
        r.start += delta;
      else if (from > at)
        r.start = static_cast<int32_t>(at) + 1;
    }
  }

  // Moves the runs of a colour list made for a text of textlen characters
  // (coloured from position 1) to that text standing at pos (0-based) of
  // the line; only the runs that start in [from, to) of that text, shifted
  // back by from.
  void place(const std::string& list, int32_t textlen, size_t pos, int32_t from = 0, int32_t to = INT32_MAX) {
    if (!colouring || list.empty()) return;
    for (const auto& r : sqstrs::chromaruns(reinterpret_cast<const uchar*>(list.data()),
                                            static_cast<int32_t>(list.size()), textlen)) {
      const int32_t off = r.start - 1;
      if (off < from || off >= to) continue;
      runs.push_back({static_cast<int32_t>(pos) + off - from + 1, std::min(r.length, to - off), r.cls});
    }
  }

  // Operand `which` as text; with colouring its colour list (from
  // position 1) in list.
  text operand(short which, std::string* list = nullptr) {
    fldval v;
    fldval colours;
    const bool want = colouring && list != nullptr;
    line.getpstr(loc, which, v, &info, want ? 1 : 0, want ? &colours : nullptr);
    if (want) *list = listbytes(colours);
    if (v.gettype() != kCharacter) return text();
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    uchar cs = kCsetNative;
    v.getchar(p, n, lock, cs, 0);
    return p && n > 0 ? text(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : text();
  }

  void options() {
    const uint16_t cmd = line.sqc;
    const int32_t colourstart = static_cast<int32_t>(t.size()) + 1;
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
      if (cmd != 59 && cmd != 487) colour(sqstrs::kChromaCommand, colourstart, 0);
      t += ")";
      optionsshown = true;
    } else if (operandneedsend && !templ && info.hasoptions()) {
      colour(sqstrs::kChromaCommand, colourstart, 0);
      t += " ()";
    }
  }

  // Puts v in the insertion place at `at`. An empty value takes one of the
  // blanks around the place with it, so that no doubled or trailing blank
  // is left where an operand is missing. Answers the position just past
  // the value.
  size_t fillplace(size_t at, const text& v) {
    edit(at, 1, v);
    if (v.empty() && at > 0 && t[at - 1] == ' ' && (at == t.size() || t[at] == ' ' || isplace(at))) {
      edit(at - 1, 1, text());
      return at - 1;
    }
    return at + v.size();
  }

  // Where s stands in a frame text once put into its "$".
  static size_t frameoffset(const text& frame) {
    const auto at = frame.find('$');
    return at == text::npos ? frame.size() : at;
  }

  // The loop's three parts through the loop frame text.
  void loop(const text& parm, const std::string& list) {
    text parts[3];
    size_t offsets[3] = {0, 0, 0};
    int nparts = 0;
    loopparts(templ ? text() : parm, parts, offsets, nparts);
    text values[3];
    size_t stripped[3] = {0, 0, 0};
    bool given[3] = {false, false, false};
    for (int k = 0; k < nparts; ++k) {
      values[k] = parts[k];
      given[k] = !parts[k].empty();
    }
    text& start = values[0];
    text& end = values[1];
    text& step = values[2];
    bool defaultname[3] = {false, false, false};
    if (templ) {
      start = styled(rtext(sqctexts::kTemplStart), sqstrs::kStyleItalic);
      end = styled(rtext(sqctexts::kTemplEnd), sqstrs::kStyleItalic);
      step = styled(rtext(sqctexts::kTemplStep), sqstrs::kStyleItalic);
    } else {
      // An unmatched "(" before the start or ")" after the step is the
      // list's own bracket.
      if (!start.empty() && start[0] == '(' && countof(start, '(') > countof(start, ')')) {
        start.erase(0, 1);
        stripped[0] = 1;
      }
      if (!step.empty() && step.back() == ')' && countof(step, ')') > countof(step, '(')) step.pop_back();
      // The default end of a loop over a list's lines is the variable that
      // holds its line count.
      if (info.namenum == sqctexts::kForLinesName) {
        const bool backwards = line.sqfl(3);
        if (start.empty()) {
          start = backwards ? linecountname() : "1";
          defaultname[0] = backwards;
        }
        if (end.empty()) {
          end = backwards ? "1" : linecountname();
          defaultname[1] = !backwards;
        }
      } else {
        if (start.empty()) start = "1";
        if (end.empty()) end = "1";
      }
      if (step.empty()) step = "1";
    }
    text form = rtext(sqctexts::kForFrame);
    if (templ) form = styled(form, sqstrs::kStyleBold);
    // Each value is put into the next "$" after the values before it, so
    // that a "$" inside a value (a notation attribute) is left alone.
    size_t at[3] = {text::npos, text::npos, text::npos};
    size_t from = 0;
    for (int k = 0; k < 3; ++k) {
      const auto place = form.find('$', from);
      if (place == text::npos) break;
      form.replace(place, 1, values[k]);
      at[k] = place;
      from = place + values[k].size();
    }
    const size_t base = t.size();
    t += form;
    if (!colouring || templ) return;
    for (int k = 0; k < 3; ++k) {
      if (at[k] == text::npos) continue;
      if (given[k] && !values[k].empty()) {
        const int32_t first = static_cast<int32_t>(offsets[k] + stripped[k]);
        place(list, static_cast<int32_t>(parm.size()), base + at[k], first,
              first + static_cast<int32_t>(values[k].size()));
      } else if (defaultname[k]) {
        std::string own;
        sqstrs::addVariableChroma(reinterpret_cast<const uchar*>(values[k].data()),
                                  static_cast<int32_t>(values[k].size()), kCsetNative, own, 1);
        place(own, static_cast<int32_t>(values[k].size()), base + at[k]);
      }
    }
  }

  // Whether the loop's words show the list of its main parameter (parm,
  // its text with the parts split by the loop separator): they show the
  // default in the place of a part the list holds empty, which builds as
  // that value, and the start "()" for a list of no parts, which is the
  // text of the list whose one part is "()".
  bool loopshowslist(const text& parm) {
    short kind = 0;
    uchar* tokens = nullptr;
    int32_t len = 0;
    hptrlock lock;
    line.sqs(0, kind, tokens, len, lock, 0);
    if (tokens == nullptr || len <= 0) return true;
    if (getparmlistcount(tokens, len) == 0) return false;
    text parts[3];
    size_t offsets[3] = {0, 0, 0};
    int nparts = 0;
    loopparts(parm, parts, offsets, nparts);
    for (int k = 0; k < nparts; ++k)
      if (parts[k].empty()) return false;
    return true;
  }

  // The text of the menu line a class reference of the main parameter
  // (parm, its text) names; empty when it names none or cannot be read.
  text menuline(const text& parm) {
    if (!info.namesclass() || parm.empty()) return text();
    classref ref;
    short number = -1;
    int16_t err = 0;
    switch (line.sqc) {
      case kSqcCall: case kSqcAddErrorHandler: case kSqcRemoveErrorHandler: case kSqcSetTaskMethod:
      case kSqcSetWindowEventMethod: case kSqcUseTimerMethod: case kSqcUseAboutMethod: case kSqcCallref:
      case kSqcStartServer: case kSqcAsyncCall: case kSqcSeeMethod: {
        // Only a call of a method by number names a menu line.
        const auto slash = parm.find('/');
        if (slash == text::npos) return text();
        text after = parm.substr(slash + 1);
        if (const auto open = after.find(" ("); open != text::npos) after.resize(open);
        if (after.empty() || after.find_first_not_of("0123456789") != text::npos) return text();
        err = line.getcallfrefline(cls, loc, ref, number);
        break;
      }
      default:
        err = line.getfrefline2(0, cls, loc, ref, number, 1, 1, 20, 0, 0);
        break;
    }
    if (err != 0 || number < 0) return text();
    str255 t;
    if (!::menulinetext(static_cast<uchar>(info.places[sqcinfo::kPlaceClassRef] & 1), ref, number, t)) return text();
    return fromstr(t);
  }

  void mainparameter() {
    const uint16_t cmd = line.sqc;
    const bool hasins = !places.empty();
    text frame;
    if (info.parmframe || cmd == 83) {
      frame = rtext(cmd == 83 ? sqctexts::kOpenFrame : sqctexts::kParmFrame);
      if (templ) frame = styled(frame, sqstrs::kStyleBold);
    }
    const bool isloop = info.namenum == sqctexts::kForRangeName || info.namenum == sqctexts::kForLinesName;
    text parm;
    std::string list;
    {
      // Loop parameters come back with their parts split by the loop
      // separator instead of the list separator (put back also when the
      // untokeniser gives up with a fatal error).
      struct sepguard {
        uchar keep = fsch2;
        ~sepguard() { fsch2 = keep; }
      } guard;
      if (isloop) fsch2 = sqstrs::kLoopSep;
      parm = operand(5, &list);
    }
    const int32_t parmlen = static_cast<int32_t>(parm.size());
    const text menutext = templ ? text() : menuline(parm);
    size_t rawoff = 0;  // where the parameter's own text starts in parm
    if (!parm.empty() && !frame.empty()) {
      rawoff = frameoffset(frame);
      parm = framed(frame, parm);
    }
    // A reference to a menu line shows the line's text after it. Without
    // one, a parameter that itself ends in such a group is followed by an
    // empty one, so that the reader takes that off and keeps the group.
    if (!menutext.empty())
      parm += " {" + menutext + "}";
    else if (info.namesclass() && !templ && endsingroup(parm))
      parm += " {}";
    if (isloop) {
      if (!templ && info.namenum == sqctexts::kForLinesName && !loopshowslist(parm)) {
        // The parameter is written as it stands, in braces, since a list
        // after a blank reads as an option list. (The reader takes the
        // line of a loop over a range only with the loop's words.)
        const text own = operand(5, &list);
        place(list, static_cast<int32_t>(own.size()), t.size() + 2);
        t += " {" + own + "}";
        return;
      }
      loop(parm, list);
      return;
    }
    if (parm.empty() && operandneedsend && !templ && !info.hasoptions()) {
      // An empty parameter after an operand that needs an end: "()" where
      // the parameter would stand in braces (a braced "{}" would be read
      // with the operand's braces as one parameter), an empty braced one in
      // the frame's words.
      const text mark = frame.empty() ? text("()") : framed(frame, "{}");
      if (hasins) {
        const size_t at = nextplace();
        colour(sqstrs::kChromaCommand, static_cast<int32_t>(at) + 1, 0);
        fillplace(at, mark);
      } else {
        colour(sqstrs::kChromaCommand, static_cast<int32_t>(t.size()) + 1, 0);
        t += " " + mark;
      }
      return;
    }
    if (hasins) {
      const size_t at = nextplace();
      if (!parm.empty() && frame.empty() && menutext.empty() &&
          (needsbraces(parm, info.parmkind) || readsasoptions(parm, cmd, info, loc))) {
        parm = "{" + parm + "}";
        rawoff = 1;
      }
      const size_t past = fillplace(at, parm);
      if (!parm.empty()) place(list, parmlen, at + rawoff);
      if (resultaftermain(cmd)) remembered = past;
      return;
    }
    // A parameter that stands after a blank is written only when there is
    // one, so that a line without it has no trailing blank.
    if (info.parmspace || (info.namesclass() && cmd != 1838)) {
      // A frame that begins with a blank (command 83's) brings its own.
      // A parameter that would not read back as it stands (one the reader
      // would take out of its braces, one holding the in-line comment's
      // ";;", or one it would take for the option list) is written in the
      // braces the reader takes off again.
      if (!parm.empty() && frame.empty() && menutext.empty() &&
          (needsbraces(parm, info.parmkind) || readsasoptions(parm, cmd, info, loc))) {
        place(list, parmlen, t.size() + 2);
        t += " {" + parm + "}";
        return;
      }
      if (!parm.empty()) {
        const size_t lead = parm[0] == ' ' ? 0 : 1;
        place(list, parmlen, t.size() + lead + rawoff);
        t += (lead ? " " : "") + parm;
      }
      return;
    }
    if (!parm.empty()) {
      place(list, parmlen, t.size() + 2 + rawoff);
      t += " {" + parm + "}";
    }
  }

  void operands() {
    const uint16_t cmd = line.sqc;
    if (info.op2label() > 0) {
      const text two = rtext(sqctexts::kTwoOperands);
      const auto a = two.find('$');
      const auto b = a == text::npos ? text::npos : two.find('$', a + 1);
      std::string list1, list2;
      const text first = operand(6, &list1);
      text second = operand(7, &list2);
      if (second.empty()) {
        second = first;
        list2 = list1;
      }
      const int32_t len1 = static_cast<int32_t>(first.size()), len2 = static_cast<int32_t>(second.size());
      // Without operands the text between them is not written either;
      // without the first, the text starts at the words before the second.
      if (first.empty() && second.empty()) return;
      if (first.empty() && a != text::npos) {
        text rest = two.substr(a + 1);
        while (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        const auto at = rest.find('$');
        if (at != text::npos) {
          place(list2, len2, t.size() + 1 + at);
          rest.replace(at, 1, second);
        }
        t += " " + rest;
        return;
      }
      t += " ";
      if (a == text::npos) {
        t += two;
      } else {
        t += two.substr(0, a);
      }
      place(list1, len1, t.size());
      t += first;
      if (a != text::npos) t += b == text::npos ? two.substr(a + 1) : two.substr(a + 1, b - a - 1);
      place(list2, len2, t.size());
      t += second;
      if (b != text::npos) t += two.substr(b + 1);
      return;
    }
    text frame;
    if (info.opframeA || info.opframeB) frame = rtext(info.opframeA ? sqctexts::kOperandFrameA : sqctexts::kOperandFrameB);
    std::string list;
    text op = operand(6, &list);
    const int32_t oplen = static_cast<int32_t>(op.size());
    size_t rawoff = 0;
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
        const size_t place0 = from + 1 + (at != text::npos ? at : prefix.size() - 1);
        edit(place0, 1, op);
        place(list, oplen, place0);
        return;
      }
      if (!frame.empty()) {
        rawoff = frameoffset(frame);
        op = framed(frame, op);
      }
      if (frame.empty() && (cmd == 357 || cmd == 472 || cmd == 510)) t += " " + rtext(sqctexts::kResultField);
    }
    const auto ins = nextplace();
    if (ins != text::npos) {
      if (op.empty() && resultaftermain(cmd) && remembered != text::npos) {
        if (optionsshown) {
          const text words = rtext(sqctexts::kResultInto) + " " + text(1, '\0') + " (";
          const size_t into = rtext(sqctexts::kResultInto).size() + 1;
          auto at = t.find(words);
          while (at != text::npos && !isplace(at + into)) at = t.find(words, at + 1);
          if (at != text::npos) {
            edit(at, words.size(), "(");
            return;
          }
        } else if (remembered <= t.size()) {
          t.resize(remembered);
          places.erase(std::remove_if(places.begin(), places.end(), [&](size_t p) { return p >= remembered; }),
                       places.end());
          return;
        }
      }
      fillplace(ins, op);
      if (!op.empty()) {
        place(list, oplen, ins + rawoff);
        noteneedsend(op, frame);
      }
      return;
    }
    if (!op.empty()) {
      if (cmd < 140 || cmd > 143) place(list, oplen, t.size() + 1 + rawoff);
      t += " " + op;
      noteneedsend(op, frame);
    }
  }

  // Whether the calculation operand op (its text as written, frame its
  // frame) needs an end after it. Only the sections after it can end it: an
  // option list, or a main parameter. A ";;" that starts a word reads as
  // the in-line comment's marker; the reader takes a word that opens a
  // brace, or a braced ending, into a main parameter in braces after it,
  // and a last word in parentheses for the option list (where there is
  // none, for the empty end of a command without one). A line that shows
  // its main parameter first has nothing after the operand.
  void noteneedsend(const text& op, const text& frame) {
    if (info.opkind != sqcinfo::kOpCalc || info.parmfirst || templ) return;
    bool brace = op.back() == '}' || op.front() == '{' || op.find(" {") != text::npos;
    if (info.hasoptions()) {
      // A main parameter the reader takes only in braces, when the line
      // has none, can take nothing but a braced ending of the operand: a
      // word that opens a brace elsewhere in it reads back as part of it.
      if (brace && info.parmbraces && op.back() != '}' && operand(5).empty()) brace = false;
      operandneedsend = frame.empty() && (op.find(";;") != text::npos || brace ||
                                          readsasoptions(op, line.sqc, info, loc));
      return;
    }
    bool comment = false;
    for (size_t at = op.find(";;"); at != text::npos && !comment; at = op.find(";;", at + 1))
      comment = at > 0 && static_cast<uchar>(op[at - 1]) <= ' ';
    const bool bracedafter = !info.parmspace && !info.parmframe && !info.namesclass();
    const size_t last = lastwordat(op);
    const bool endlike = last > 0 && op.compare(last, text::npos, "()") == 0;
    operandneedsend = info.hasmain() && (comment || (frame.empty() && bracedafter && (brace || endlike)));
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

  // The colour list of the finished text.
  std::string colourlist() {
    std::stable_sort(runs.begin(), runs.end(),
                     [](const sqstrs::chromarun& x, const sqstrs::chromarun& y) { return x.start < y.start; });
    std::string out;
    for (const auto& r : runs) {
      if (r.start < 1 || r.start > static_cast<int32_t>(t.size())) continue;
      sqstrs::addChroma(out, static_cast<sqstrs::eCMEchromaTypes>(r.cls), r.start, r.length);
    }
    return out;
  }
};

// The characters that end a notation attribute inside a name: operators,
// closing brackets and the name separator.
const set255& attributebreaks() {
  static const set255 breaks = [] {
    set255 s;
    for (const char* c = "-+*/=)]<>"; *c; ++c) s += static_cast<uchar>(*c);
    s += sepch;
    return s;
  }();
  return breaks;
}

// True when the attribute name (with its "$") is one the notation knows.
bool knownattribute(const uchar* p, int32_t n, uchar cset) {
  if (n >= 2 && p[n - 2] == '(' && p[n - 1] == ')') n -= 2;
  if (n <= 1) return false;
  if (attnums::findatt(cset, p, n, attnums::attnumall0) != 0) return true;
  fldval name;
  name.setchar(cset, p, n, 0);
  return notparse::isrootname(name);
}

// The first place at or after from where name stands in text as a whole
// name outside quoted text; -1 when there is none.
int32_t findname(const uchar* text, int32_t textlen, int32_t from, const strxxx& name, uchar cset) {
  const int32_t n = name.len();
  if (n <= 0) return -1;
  uchar quote = 0;
  for (int32_t i = from; i < textlen; ++i) {
    const uchar c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      continue;
    }
    if (i + n > textlen) return -1;
    if (csetclass::compare(cset, text + i, n, name.cset(), name.chars(), n, 0) != 0) continue;
    if (i > 0 && CHRsets::charInValch(text[i - 1])) continue;
    if (n < 255 && i + n < textlen && CHRsets::charInValch(text[i + n])) continue;
    return i;
  }
  return -1;
}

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

namespace {
constexpr int32_t kMaxStart = 255;  // starts are one byte
constexpr int32_t kMaxRunLength = 31;  // lengths are five bits
void entry(std::string& colours, int32_t start, int32_t cls, int32_t length) {
  colours += static_cast<char>(start);
  colours += static_cast<char>((cls & 7) | (length << 3));
}
}  // namespace

void addChroma(std::string& colours, eCMEchromaTypes cls, int32_t start, int32_t length) {
  if (start < 1 || start > kMaxStart || length < 0) return;
  if (length <= kMaxRunLength) {
    entry(colours, start, cls, length);
    return;
  }
  // A long run lasts up to an entry of class 0 at its end; an end past the
  // last position an entry can name leaves the run to the end of the text.
  entry(colours, start, cls, 0);
  if (start + length <= kMaxStart) entry(colours, start + length, kChromaDefault, 0);
}

void addChroma2(int32_t& collected, eCMEchromaTypes& collectedcls, std::string& colours, eCMEchromaTypes cls,
                int32_t& start, int32_t length, bool flush) {
  if (collected > 0 && cls != collectedcls) {
    addChroma(colours, collectedcls, start, collected);
    start += collected;
    collected = 0;
  }
  if (collected == 0) collectedcls = cls;
  collected += length;
  if (flush && collected > 0) {
    addChroma(colours, collectedcls, start, collected);
    start += collected;
    collected = 0;
  }
}

void addVariableChroma(const uchar* name, int32_t length, uchar cset, std::string& colours, int32_t start) {
  if (length <= 0 || name == nullptr) {
    addChroma(colours, kChromaName, start, 0);
    return;
  }
  const set255& breaks = attributebreaks();
  const int32_t quotelen = dslash.len();
  auto atdslash = [&](int32_t i) {
    return quotelen > 0 && i + quotelen <= length && std::memcmp(name + i, dslash.chars(), quotelen) == 0;
  };
  int32_t collected = 0;
  eCMEchromaTypes cls = kChromaName;
  int32_t plain = 0;  // characters of the name part not yet collected
  int32_t i = 0;
  while (i < length) {
    const uchar c = name[i];
    if (c == '\'' || c == '"') {
      // Quoted text belongs to the name part around it.
      int32_t j = i + 1;
      while (j < length && name[j] != c) ++j;
      const int32_t past = j < length ? j + 1 : length;
      plain += past - i;
      i = past;
      continue;
    }
    if (c != '$') {
      ++plain;
      ++i;
      continue;
    }
    // A notation attribute: up to a break character, the quote marker or
    // a "(" (with "()" kept when the ")" follows at once).
    int32_t j = i + 1;
    while (j < length && !(breaks & name[j]) && name[j] != '(' && !atdslash(j)) ++j;
    if (j + 1 < length && name[j] == '(' && name[j + 1] == ')') j += 2;
    const bool known = knownattribute(name + i, j - i, cset);
    // A known attribute followed by the separator and another attribute
    // takes the separator with it.
    if (known && j + 1 < length && name[j] == sepch && name[j + 1] == '$') ++j;
    if (plain > 0) addChroma2(collected, cls, colours, kChromaName, start, plain, false);
    plain = 0;
    addChroma2(collected, cls, colours, known ? kChromaFlow : kChromaName, start, j - i, false);
    i = j;
  }
  addChroma2(collected, cls, colours, kChromaName, start, plain, true);
}

void chromacalc(const uchar* text, int32_t textlen, uchar cset, const locptype& loc, short kind, const uchar* tokens,
                int32_t n, int32_t start, std::string& colours) {
  if (text == nullptr || textlen <= 0 || tokens == nullptr || n <= 0) return;
  handle map;
  if (tqclientsvc::examcalc(loc, kind, tokens, n, map) != 0 || map.isnull() || map.size() < n) {
    map.alloc(0);
    return;
  }
  uchar* types = map.data();
  int32_t from = 0;
  for (int32_t pos = 0; pos < n; ++pos) {
    if (types[pos] != kExamFieldRef && types[pos] != kExamNotation) continue;
    fldfnxn ref;
    int32_t end = n;
    if (!ref.setfromtoken(loc, tokens, pos, end) || end <= pos) continue;
    str255 name;
    if (ref.isempty1())
      name.set("#???", kCsetNative);
    else
      tqclientnames::getname(ref, 0, 1, name);
    const int32_t at = findname(text, textlen, from, name, cset);
    if (at < 0) continue;
    const int32_t fn = ref.getfn1();
    if (fn != 123 && fn != 119) addVariableChroma(name.chars(), name.len(), name.cset(), colours, start + at);
    // References nested in this one are part of its name.
    gCheckoverlaps(loc, tokens, n, pos, end, types);
    from = at + name.len();
  }
  map.alloc(0);
}

std::vector<chromarun> chromaruns(const uchar* colours, int32_t n, int32_t textlen) {
  std::vector<chromarun> out;
  if (colours == nullptr) return out;
  for (int32_t i = 0; i + 1 < n; i += 2) {
    const int32_t start = colours[i];
    const uchar cls = colours[i + 1] & 7;
    int32_t length = colours[i + 1] >> 3;
    if (length == 0) length = (i + 3 < n ? colours[i + 2] : textlen + 1) - start;
    if (cls != kChromaDefault && length > 0) out.push_back({start, length, cls});
  }
  return out;
}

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
    if (untoksqs(0, loc, 0, h, cset, colourstart, colours) == 0 && h.used() > 0)
      out.setchar(cset, h, 1, 0);
    else
      h.alloc(0);
    return;
  }
  fldfnxn ref;
  sqfdref(static_cast<short>(which - 5), loc, ref);
  if (!ref.isempty1()) {
    str255 name;
    tqclientnames::getname(ref, 0, 1, name);
    out.setchar(name, 0);
    if (colours && !name.empty()) {
      // A name in square brackets is coloured inside them.
      const bool bracketed = name[1] == '[';
      const int32_t inner = name.len() - (bracketed ? (name[name.len()] == ']' ? 2 : 1) : 0);
      std::string list;
      sqstrs::addVariableChroma(name.chars() + (bracketed ? 1 : 0), inner, name.cset(), list,
                                colourstart + (bracketed ? 1 : 0));
      setlist(*colours, list);
    }
    return;
  }
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t len = 0;
  hptrlock lock;
  sqfdcalc(static_cast<short>(which - 5), kind, tokens, len, lock);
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

void sqctype::getsqstr(const classref& cls, const locptype& loc, fldval& out, fldval* colours, uchar commentmark) {
  if (colours) colours->setbinary(kBinary, qnil, 0);
  out.setchar(qnil, 0);
  if (sqc == 0) return;
  // A syntax template's styled text has no colours.
  render r(*this, cls, loc, colours != nullptr && !istemplate);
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
  for (size_t i = 0; i < r.t.size(); i++)
    if (r.t[i] == '\0') r.places.push_back(i);
  {
    // The name's run lasts up to its first insertion place (a comment
    // line's up to the next entry, so over the whole comment).
    const auto place = name.find('\0');
    const int32_t length = sqc == kSqcComment || place == text::npos ? 0 : static_cast<int32_t>(place);
    r.colour(sqc == kSqcComment ? sqstrs::kChromaComment
                                : (isflowcommand(sqc) ? sqstrs::kChromaFlow : sqstrs::kChromaCommand),
             1, length);
  }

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
    while (!r.places.empty()) r.fillplace(r.places.front(), text());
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
        r.colour(sqstrs::kChromaComment, static_cast<int32_t>(t.size()) + 5, 0);
        t += sqstrs::kCommentLead;
        t.append(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
      }
    }
  }
  out.setchar(kCsetNative, reinterpret_cast<const uchar*>(t.data()), static_cast<int32_t>(t.size()), 0);
  if (colours) setlist(*colours, r.colourlist());
}

void sqctype::getsqstr(const classref& cls, const locptype& loc, str255& out, str255* colours) {
  fldval v;
  fldval list;
  getsqstr(cls, loc, v, colours ? &list : nullptr, 0);
  v.getchar(out, 0);
  if (colours) {
    // Whole entries only.
    const std::string bytes = listbytes(list);
    const size_t n = std::min<size_t>(bytes.size(), 254);
    colours->set(reinterpret_cast<const uchar*>(bytes.data()), static_cast<short>(n), kCsetNative);
  }
}
