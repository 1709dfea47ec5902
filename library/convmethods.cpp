// Methods of old class rows brought to the current command set: titles to
// names, every line of the old commands rewritten (or kept as a comment
// with its text when it cannot be), and the second pass that turns method
// numbers of calls into names. Apart from convert.cpp because it is the
// line-level half of the conversion.

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "core/util/fldfnxn.h"
#include "core/util/handle.h"
#include "core/util/linktab.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/method/aparr.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/method/sqcnums.h"
#include "engine/method/sqctype.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/convert.h"
#include "library/convtext.h"
#include "library/instance.h"

namespace {

// Texts of the conversion.
constexpr int32_t kTextUnnamed = 2999;
constexpr int32_t kTextHelpLine = 9189;
constexpr int32_t kTextFailedLine = 9193;
constexpr int32_t kTextCommented = 9197;
constexpr int32_t kTextCalcTemplate = 9195;
constexpr int32_t kTextCalcTemplateFlag4 = 9196;
constexpr int32_t kTextCalcFailed = 9198;
constexpr int32_t kTextCalcFailedFlag4 = 9199;
constexpr int32_t kTextSessionOld = 18200;
constexpr int32_t kTextSessionNew = 18210;
constexpr int32_t kTextSessionCount = 10;
constexpr int32_t kTextMenuPattern = 19240;
constexpr int32_t kTextCodeMethod = 19241;
constexpr short kConstructAttrib = 302;
constexpr int16_t kErrMenuNameTaken = 19242;
constexpr int16_t kErrMenuRename = 19244;
constexpr int16_t kErrNoOperand = 4062;

// Parameter kinds the rewrites store.
constexpr short kKindPlain = 0;
constexpr short kKindCalc = 1;
constexpr short kKindNames = 4;
constexpr short kKindWindow = 63;
constexpr short kKindNumber = 64;

locptype classloc(const fmtref& ref) {
  locptype loc;
  loc.app = ref.app;
  loc.cls = ref.cls + locptype::kClassBase;
  return loc;
}

bool islistkind(short kind) { return (kind >= 3 && kind <= 11) || (kind >= 60 && kind <= 65); }

// Parameter n of a line as text ("" when it has none).
std::string parmtext(sqctype& line, const locptype& loc, short n = 0) {
  ownedhandle h;
  uchar cset = kCsetNative;
  if (line.untoksqs(n, loc, 0, h.h, cset, 0, nullptr) != 0 || h.h.used() <= 0) return {};
  return std::string(reinterpret_cast<const char*>(h.h.data()), static_cast<size_t>(h.h.used()));
}

// Stores text as the main parameter of a kind; 0 or the tokeniser's error.
int16_t setparm(sqctype1& line, const locptype& loc, short kind, const std::string& text) {
  int32_t es = 0, ee = 0;
  return line.toksqs(0, loc, kind, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                     static_cast<int32_t>(text.size()), es, ee);
}

std::string stripped(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// The main parameter's text, only the first item of a parameter list.
std::string getfirstparm(sqctype& line, const locptype& loc) {
  short kind = 0;
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  line.sqs(0, kind, p, n, lock, 0);
  std::string text = parmtext(line, loc);
  if (islistkind(kind)) {
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '(' || c == '[') ++depth;
      if (c == ')' || c == ']') --depth;
      if (c == ',' && depth == 0) return text.substr(0, i);
    }
  }
  return text;
}

// A standard menu is named with a leading "*".
bool hasStandardMenu(sqctype& line, const locptype& loc) {
  const std::string t = stripped(getfirstparm(line, loc));
  return !t.empty() && t[0] == '*';
}

bool alldigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// --- the line routines: 0 when converted (or nothing to do), else an error ---

int16_t convertMessageCommand(sqctype1& line) {
  const bool f2 = line.sqfl(2), f3 = line.sqfl(3);
  f2 ? line.setsqfl(1) : line.clrsqfl(1);
  f3 ? line.setsqfl(2) : line.clrsqfl(2);
  line.clrsqfl(3);
  return 0;
}

// Replaces the first of the old words found in the text by "/" and its new
// word, and stores the text as kind 63; false when none is found. An old
// word that begins another one found at the same place ("centred window"
// and "centred window on screen") gives way to the longer: replaced, it
// would leave the rest of the longer word behind as no option at all.
bool replaceword(sqctype1& line, const locptype& loc, const std::vector<std::pair<int32_t, int32_t>>& words,
                 int16_t& err) {
  std::string text = parmtext(line, loc);
  for (const auto& [oldword, newword] : words) {
    const std::string from = convtext::text(oldword);
    if (from.empty()) continue;
    const size_t at = text.find(from);
    if (at == std::string::npos) continue;
    std::string longest = from;
    int32_t replacement = newword;
    for (const auto& [otherword, othernew] : words) {
      const std::string other = convtext::text(otherword);
      if (other.size() > longest.size() && text.compare(at, other.size(), other) == 0) {
        longest = other;
        replacement = othernew;
      }
    }
    text.replace(at, longest.size(), "/" + convtext::text(replacement));
    err = setparm(line, loc, kKindWindow, text);
    return true;
  }
  err = 0;
  return false;
}

int16_t convertSendToScreenPagePreviewCommand(sqctype1& line, const locptype& loc) {
  int16_t err = 0;
  replaceword(line, loc, {{9190, 8210}, {9191, 8211}, {9192, 8211}}, err);
  return err;
}

int16_t convertOpenWindowCommand(sqctype1& line, const locptype& loc) {
  line.clrsqfl(2);
  int16_t err = 0;
  replaceword(line, loc, {{8240, 8210}, {8241, 8211}, {8242, 8211}}, err);
  return err;
}

int16_t convertOpenWindowMinMaxCommand(sqctype1& line, const locptype& loc) {
  std::string text = parmtext(line, loc);
  const std::string word = "/" + convtext::text(line.getsqc() == 1822 ? 8217 : 8212);
  const size_t at = text.find('(');
  if (at == std::string::npos)
    text += word;
  else
    text.insert(at, word);
  line.setsqc(184);
  return setparm(line, loc, kKindWindow, text);
}

int16_t convertWindowFieldCommand(sqctype1& line, const locptype& loc) {
  const uint16_t c = line.getsqc();
  const int32_t first = line.sqfd(loc), second = line.sqfd2(loc);
  struct pair {
    uint16_t from, to;
  };
  static const pair numbered[] = {{221, 458}, {286, 464}, {287, 465}, {297, 466}, {298, 459}};
  for (const pair& p : numbered) {
    if (p.from != c) continue;
    if (first < 1 || (second != 0 && second != first)) return 0;
    const int16_t err = setparm(line, loc, kKindNumber, std::to_string(first));
    if (!err) line.setsqc(p.to);
    return err;
  }
  if (c == 246 || c == 247) return setparm(line, loc, kKindPlain, std::to_string(first));
  static const pair named[] = {{116, 463}, {400, 460}, {401, 461}, {402, 462}, {405, 457}};
  for (const pair& p : named) {
    if (p.from == c && alldigits(stripped(parmtext(line, loc)))) line.setsqc(p.to);
  }
  return 0;
}

int16_t convertStartSessionCommand(sqctype1& line, const locptype& loc) {
  std::string t = stripped(parmtext(line, loc)).substr(0, 15);
  for (char& ch : t) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  for (int32_t i = 0; i < kTextSessionCount; ++i) {
    std::string old = convtext::text(kTextSessionOld + i);
    if (old.empty()) break;
    for (char& ch : old) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (old == t) return setparm(line, loc, kKindPlain, convtext::text(kTextSessionNew + i));
  }
  return 0;
}

int16_t convertToolgroupCommands(sqctype1& line, const locptype& loc) {
  const std::string t = parmtext(line, loc);
  if (t.empty()) return 0;
  return setparm(line, loc, kKindNames, "T_" + t) ? 1 : 0;
}

// A text tokenised as a comment line (command 145, kind 16).
sqctype1 commentline(const locptype& loc, const std::string& text) {
  sqctype1 out(kSqcComment);
  if (!text.empty()) setparm(out, loc, kCalcText, text);
  return out;
}

// The field operand's name as the line shows it.
std::string operandname(sqctype& line, const locptype& loc) {
  str255 t;
  line.getpstr(loc, 6, t, nullptr);
  return stripped(std::string(t.view()));
}

int16_t convertCalculateCommand(sqctype1& line, const locptype& loc, bool& addsLine, sqctype1& extra,
                                bool& failed) {
  fldfnxn target;
  line.sqfd(loc, target);
  if (target.fn == 0 && target.item == nullptr) return kErrNoOperand;
  const std::string name = operandname(line, loc);
  if (line.sqfl(1)) {
    // The operand named in square brackets: looked up again by that name.
    str255 bracketed(("[" + name + "]").c_str(), kCsetNative);
    fldfnxn found;
    if (name.empty() || !tqclientsvc::findname(loc, bracketed, found, 0) || (found.fn == 0 && found.item == nullptr))
      return kErrNoOperand;
    line.setsqfd(loc, found);
  }
  if (line.sqfl(3)) {
    addsLine = true;
    std::string tmpl = convtext::text(line.sqfl(4) ? kTextCalcTemplateFlag4 : kTextCalcTemplate);
    const char sep = static_cast<char>(convtext::separator());
    if (sep != '.')
      for (char& ch : tmpl)
        if (ch == '.') ch = sep;
    std::string shortname = name;
    if (const size_t at = shortname.find_last_of(sep); at != std::string::npos) shortname.erase(0, at + 1);
    if (const size_t at = tmpl.find('@'); at != std::string::npos) tmpl.replace(at, 1, shortname);
    extra = sqctype1(kSqcCompute);
    if (setparm(extra, loc, kKindCalc, tmpl) != 0) {
      failed = true;
      std::string why = convtext::text(kTextFailedLine) + convtext::text(kTextCalcFailed);
      if (line.sqfl(4)) why += convtext::text(kTextCalcFailedFlag4);
      extra = commentline(loc, why);
    }
  }
  line.clrsqfl(1);
  line.clrsqfl(3);
  line.clrsqfl(4);
  return 0;
}

void convertQuitMethodWithFlagCommand(sqctype1& line, const locptype& loc, sqctype1& extra) {
  const bool yes = line.getsqc() == 42;
  sqctype1 made(kCmdCalculate);
  fldfnxn flag;
  flag.loc = loc;
  flag.fn = 100;
  flag.xn = 101;
  made.setsqfd(loc, flag);
  setparm(made, loc, kKindCalc, yes ? "1" : "0");
  line = made;
  extra = sqctype1(kSqcQuitMethod);
}

// Comments a line out, its in-line comment the text of 9197.
int16_t commentout(sqctype1& line, const fmtref& cls, const locptype& loc) {
  const int16_t err = line.comment(cls, loc);
  if (!err) {
    const std::string note = convtext::text(kTextCommented);
    line.setinlinecomment(loc, reinterpret_cast<const uchar*>(note.data()), static_cast<int32_t>(note.size()));
  }
  return err;
}

bool oneof(uint16_t c, std::initializer_list<uint16_t> set) {
  for (uint16_t s : set)
    if (s == c) return true;
  return false;
}

bool isdeleted(uint16_t c) { return oneof(c, {360, 361, 362, 369, 452}); }

// One line of the second pass: 0, or a routine's error (the line is then
// as it was). adds: a line was made to follow it.
int16_t rewrite(sqctype1& line, const fmtref& cls, const locptype& loc, bool v4, bool& adds, sqctype1& extra,
                bool& failed) {
  const uint16_t c = line.getsqc();
  adds = false;
  if (c == kCmdCalculate) return v4 ? 0 : convertCalculateCommand(line, loc, adds, extra, failed);
  if (c == 40) {
    if (hasStandardMenu(line, loc)) return commentout(line, cls, loc);
    if (!v4) line.setsqc(kSqcCall);
    return 0;
  }
  if (c == 42 || c == 43) {
    if (v4) return 0;
    convertQuitMethodWithFlagCommand(line, loc, extra);
    adds = true;
    return 0;
  }
  if (c == 49 || c == 349) {
    line.setsqc(259);
    line.setsqfl(1);
    line.clrsqfl(2);
    return 0;
  }
  if (c == 51) {
    if (!v4) line.setsqc(78);
    return 0;
  }
  if (c == 70 || c == 190) return v4 ? 0 : convertSendToScreenPagePreviewCommand(line, loc);
  if (oneof(c, {94, 151, 188, 429, 467, 79, 195, 356, 366, 367, 368, 395, 396, 438, 484, 485}))
    return commentout(line, cls, loc);
  if (oneof(c, {116, 221, 246, 247, 286, 287, 297, 298, 400, 401, 402, 405}))
    return convertWindowFieldCommand(line, loc);
  if (c >= 140 && c <= 142) return v4 ? 0 : convertMessageCommand(line);
  if (oneof(c, {180, 181, 244, 245, 248, 280, 281, 282, 283, 490}))
    return hasStandardMenu(line, loc) ? commentout(line, cls, loc) : 0;
  if (c == 184) return v4 ? 0 : convertOpenWindowCommand(line, loc);
  if (c == 231) return convertStartSessionCommand(line, loc);
  if (c == 261) {
    line.clrsqfl(1);
    return 0;
  }
  if (c >= 1807 && c <= 1809) {
    convertToolgroupCommands(line, loc);
    return 0;
  }
  if (c == 1822 || c == 1823) return v4 ? 0 : convertOpenWindowMinMaxCommand(line, loc);
  return 0;
}

// A line that could not be converted, kept as a comment with its text.
sqctype1 failedline(sqctype1& old, const fmtref& cls, const locptype& loc) {
  str255 text;
  old.getsqstr(cls, loc, text);
  return commentline(loc, convtext::text(kTextFailedLine) + std::string(text.view()));
}

// Whether the old title names a method of group 0 that pass 2 may use.
bool usablename(const std::string& name) {
  if (name.empty() || alldigits(name)) return false;
  const char sep = static_cast<char>(convtext::separator());
  return name.find_first_of(std::string("(),/[") + sep) == std::string::npos;
}

}  // namespace

// ---------------------------------------------------------------------------

std::string calcvaluetext(const locptype& loc, fldval* v) {
  if (!v || v->isnull() || v->isempty() || v->gettype() != fftCalculation) return {};
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v->getcalc(kind, tokens, n, lock);
  ownedhandle text;
  uchar cset = kCsetNative;
  if (n <= 0 || dmcUntokcalc(loc, kind, tokens, n, text.h, cset) != 0) return {};
  return std::string(reinterpret_cast<const char*>(text.h.data()), static_cast<size_t>(text.h.used()));
}

void convertoldtitles(tqappfileStd* lib, int32_t number, crbtype* row, int32_t version) {
  short err = 0;
  appfmt fmt(row, 0, lib, &err);
  const locptype loc = classloc(fmtref{lib, number});
  if (version == 3) {
    for (short col : {kFmtColCvars, kFmtColIvars}) {
      fldval* v = fmt.getfvalp(col, 1);
      if (rdeftype* def = v->isnull() || v->isempty() ? nullptr : v->getrdef(0, 1)) def->convtov4();
    }
  }
  // The method lists: the class's own (column 5) and those of every field
  // row (column 3 of the lines of columns 4, 20 and 8).
  std::vector<fldval*> lists{fmt.getfvalp(kFmtColMethods, 1)};
  for (short col : {kFmtColFields, kFmtColSuperFields, kFmtColBackground}) {
    fldval* v = fmt.getfvalp(col, 1);
    lsttype* fields = v->isnull() || v->isempty() ? nullptr : v->getlist(0, 1, 0);
    if (!fields) continue;
    for (int32_t line = 1; line <= fields->linecnt(); ++line) {
      fldval* m = nullptr;
      fields->getcvalp(line, kFldColMethods, m, 1);
      if (m) lists.push_back(m);
    }
  }
  for (fldval* value : lists) {
    lsttype* list = value->isnull() || value->isempty() ? nullptr : value->getlist(0, 1, 0);
    if (!list) continue;
    std::vector<instfmt::storedmethod> methods(static_cast<size_t>(list->linecnt()));
    for (int32_t line = 1; line <= list->linecnt(); ++line) {
      instfmt::storedmethod& m = methods[static_cast<size_t>(line - 1)];
      fldval* p = nullptr;
      list->getcvalp(line, 1, p, 0);
      if (p && p->gettype() == fftCalculation) {
        const std::string title = calcvaluetext(loc, p);
        if (!title.empty()) m.name = str255(title.c_str(), kCsetNative);
      } else if (p && p->gettype() == kCharacter) {
        p->getchar(m.name, 0);
      }
      list->getcvalp(line, 3, p, 0);
      m.lines = appfmt::binaryof(p);
      list->getcvalp(line, 4, p, 0);
      if (rdeftype* def = p && !p->isnull() && !p->isempty() ? p->getrdef(0, 1) : nullptr) {
        if (def->fldcnt() > 0) {
          m.locals.reset(copyrdef(def));
          if (version == 3 && m.locals) m.locals->convtov4();
        }
      }
      fldval d;
      list->getcval(line, 5, kCharacter, 0, d);
      if (d.gettype() == kCharacter) d.getchar(m.desc, 0);
      m.flags = 0;
      m.order = line;
    }
    if (lsttype* made = methodlistof(methods))
      value->setlist(made, 1, 0);
    else
      value->setempty(kList, 0);
  }
}

short convertmethods(instfmt& cls, uchar fromVersion4) {
  const fmtref ref = cls.getfref();
  const locptype loc = classloc(ref);
  const bool v4 = fromVersion4 != 0;
  bool unconverted = false;
  setdesigntask(ref);
  // References to task variables are stored again, now through the design
  // task the class has just been given.
  linktabtype tasks(7);
  cls.applylinktab(tasks, 1);
  const short fields = cls.getfldcount(0);
  for (short g : cls.getgroups()) {
    if (g > fields) continue;
    int unnamed = 0;
    for (short m = 0; m < cls.getscnt(g); ++m) {
      seqnrec1 rec;
      if (!cls.getseqnrec1(g, m, rec)) continue;
      cls.setsqnum(g, m);
      str255 name;
      cls.getseqnname(name);
      if (stripped(std::string(name.view())).empty()) {
        const std::string made = convtext::text(kTextUnnamed) + std::to_string(++unnamed);
        cls.setseqnname(str255(made.c_str(), kCsetNative));
      }
      // The new lines in order: deleted commands dropped, each line
      // rewritten, a line added after those that need one.
      std::vector<sqctype1> out;
      const short count = rec.getccnt();
      for (short i = 1; i <= count; ++i) {
        sqctype1 line;
        rec.getsqc(i, line);
        if (isdeleted(line.getsqc())) continue;
        sqctype1 before = line;
        sqctype1 extra;
        bool adds = false, failed = false;
        const int16_t err = rewrite(line, ref, loc, v4, adds, extra, failed);
        if (err) {
          line = failedline(before, ref, loc);
          if (adds) extra = sqctype1(kSqcComment);
          unconverted = true;
        }
        unconverted = unconverted || failed;
        out.push_back(line);
        if (adds) out.push_back(extra);
      }
      if (out.size() > static_cast<size_t>(kMaxMethodLines)) {
        // Lines added by the rewrites would push lines out of the method:
        // it keeps its old lines and the class is reported.
        unconverted = true;
        continue;
      }
      seqnrec1 made;
      made = qnil;
      if (rec.locvars) made.locvars = copyrdef(rec.locvars);
      for (size_t i = 0; i < out.size(); ++i) {
        uchar ch = 0;
        out[i].syncdata();
        if (made.setsqc(static_cast<short>(i + 1), out[i], ch) != 0) unconverted = true;
      }
      made.checksqlen();
      // A method the rewrites left as it was is not stored again.
      if (made.getsize() == rec.getsize() && std::memcmp(made.bytes(), rec.bytes(), rec.getsize()) == 0) continue;
      cls.setsqnum(g, m);
      if (cls.setseqnrec(made, 1) != 0) unconverted = true;
    }
  }
  if (unconverted) converterror(ref, kMsgUnconvertedLines);
  return 0;
}

bool codeclassmenu(tqappfile* app, const std::string& name, std::string& menuname) {
  const std::string plain = stripped(name);
  if (plain.empty() || plain.find_first_of(std::string("[") + static_cast<char>(convtext::separator())) != std::string::npos)
    return false;
  int32_t code = 0, menu = 0;
  if (!instfmt::findclass(app, str255(plain.c_str(), kCsetNative), code) || instfmt(app, code).gettype() != kClassTypeCode)
    return false;
  menuname = convtext::withname(kTextMenuPattern, plain);
  return instfmt::findclass(app, str255(menuname.c_str(), kCsetNative), menu) && instfmt(app, menu).gettype() == kFmtMenu;
}

bool convertmethods_pass2(instfmt& cls, uchar makeCodeClasses) {
  const fmtref ref = cls.getfref();
  const locptype loc = classloc(ref);
  const char sep = static_cast<char>(convtext::separator());
  bool any = false;
  const short fields = cls.getfldcount(0);
  for (short g : cls.getgroups()) {
    if (g > fields) continue;
    for (short m = 0; m < cls.getscnt(g); ++m) {
      seqnrec1 rec;
      if (!cls.getseqnrec1(g, m, rec)) continue;
      bool changed = false;
      for (short i = 1; i <= rec.getccnt(); ++i) {
        sqctype1 line;
        rec.getsqc(i, line);
        const uint16_t c = line.getsqc();
        bool lineChanged = false;
        if (oneof(c, {72, 76, 86, 92, 290, 468, 469})) {
          std::string text = stripped(getfirstparm(line, loc));
          std::string first = text, second;
          if (const size_t at = text.rfind('/'); at != std::string::npos) {
            first = stripped(text.substr(0, at));
            second = stripped(text.substr(at + 1));
          }
          bool own = false;
          int32_t target = 0;
          if (second.empty() && first.find(sep) == std::string::npos) {
            own = true;
            second = first;
            target = ref.cls;
          } else if (first.find('[') == std::string::npos && first.find(sep) == std::string::npos) {
            instfmt::findclass(ref.app, str255(first.c_str(), kCsetNative), target);
            own = target == ref.cls;
          }
          std::string method = second;
          if (target != 0 && alldigits(second)) {
            // A method number becomes the method's name when it has one a
            // call can use; otherwise the line stays as it is.
            method.clear();
            str255 mname;
            if (second.size() <= 3 && std::stoi(second) <= kMaxMethodNumber)
              instfmt(ref.app, target).getseqnname(0, static_cast<short>(std::stoi(second)), mname);
            const std::string name = std::string(mname.view());
            if (usablename(name)) {
              method = name;
              setparm(line, loc, kKindNames, own ? name : first + "/" + name);
              lineChanged = true;
            }
          }
          // A call of a method of the class itself runs it as its own.
          if (c == kSqcCall && own && usablename(method)) {
            line.setsqc(kSqcDo);
            setparm(line, loc, kKindNames, method);
            lineChanged = true;
          }
        } else if (c == kSqcOldHelp) {
          line = commentline(loc, convtext::text(kTextHelpLine));
          lineChanged = true;
        } else if (makeCodeClasses &&
                   oneof(c, {67, 69, 180, 181, 248, 490, 244, 245, 280, 281, 282, 283})) {
          const bool withMethod = oneof(c, {244, 245, 280, 281, 282, 283});
          std::string text = stripped(parmtext(line, loc));
          std::string first = text, rest;
          if (withMethod) {
            const size_t at = text.find('/');
            if (at == std::string::npos || at + 1 >= text.size()) continue;
            first = stripped(text.substr(0, at));
            rest = text.substr(at);
          }
          std::string menuname;
          if (!codeclassmenu(ref.app, first, menuname)) continue;
          setparm(line, loc, withMethod ? kKindPlain : kKindNames, menuname + rest);
          lineChanged = true;
        }
        if (lineChanged) {
          uchar ch = 0;
          line.syncdata();
          rec.setsqc(i, line, ch);
          changed = true;
        }
      }
      if (changed) {
        rec.checksqlen();
        cls.setsqnum(g, m);
        cls.setseqnrec(rec, 1);
        any = true;
      }
    }
  }
  return any;
}

void methodlines(instfmt& cls, short group, const std::string& name, const std::vector<callline>& lines) {
  if (cls.getscnt(group) == 0) cls.insert(group, 0);
  cls.setsqnum(group, 0);
  cls.setseqnname(str255(name.c_str(), kCsetNative));
  seqnrec1 rec;
  rec = qnil;
  for (size_t i = 0; i < lines.size(); ++i) {
    sqctype1 line(lines[i].command);
    setparm(line, classloc(cls.getfref()), lines[i].kind, lines[i].text);
    line.syncdata();
    uchar changed = 0;
    rec.setsqc(static_cast<short>(i + 1), line, changed);
  }
  rec.checksqlen();
  cls.setseqnrec(rec, 0);
}

void methodcall(instfmt& cls, short group, short attrib, uint16_t command, short kind, const std::string& target) {
  methodlines(cls, group, convtext::attribname(attrib), {{command, kind, target}});
}

void constructcall(instfmt& cls, uint16_t command, const std::string& target) {
  methodcall(cls, 0, kConstructAttrib, command, kKindNames, target);
}

short makecodeclass(tqappfileStd* lib, int32_t menu) {
  classdir dir(lib);
  const fmtref menuref{lib, menu};
  // 1. Nothing may run the menu's methods while they move.
  appinst::closeall(menuref, 1, 0);
  // 2 and 3. The menu takes the pattern name; a code class the old one.
  str255 oldname;
  dir.getname(menu, oldname);
  const std::string old(oldname.view());
  const std::string menuname = convtext::withname(kTextMenuPattern, old);
  int32_t taken = 0;
  fmtty type = 0;
  if (dir.find(str255(menuname.c_str(), kCsetNative), taken, type, 1, 1)) return kErrMenuNameTaken;
  if (lib->loadclass(menu) != 0 || dir.setname(menu, str255(menuname.c_str(), kCsetNative)) != 0) return kErrMenuRename;
  int32_t code = 0;
  if (dir.insert(oldname, kFmtCode, code) != 0 || lib->loadclass(code) != 0) {
    if (code) dir.deleet(code);
    dir.setname(menu, oldname);
    return kErrConvertSave;
  }
  // 4. The code class takes the menu's own methods and its variables.
  instfmt menuview(menuref), codeview(lib, code);
  std::vector<instfmt::storedmethod> methods;
  std::vector<uchar> index;
  menuview.getgroup(0, methods, index);
  codeview.setgroup(0, std::move(methods), index);
  menuview.setgroup(0, {}, {});
  for (int32_t scope : {126, 121}) {
    codeview.setvardef(scope, menuview.getvardef(scope));
    menuview.setvardef(scope, nullptr);
  }
  // 5. The menu calls the moved code from its first method.
  const std::string codemethod = convtext::text(kTextCodeMethod);
  if (codeview.getscnt(0) == 0) codeview.insert(0, 0);
  codeview.setsqnum(0, 0);
  codeview.setseqnname(str255(codemethod.c_str(), kCsetNative));
  constructcall(menuview, kSqcCall, old + "/" + codemethod);
  // 6. Both are written, the code class first; on a failure the menu is
  // read again as it was stored, under its old name.
  setdesigntask(fmtref{lib, code});
  if (lib->save(code, nullptr) == 0 && lib->save(menu, nullptr) == 0) {
    lib->release(code);
    lib->release(menu);
    return 0;
  }
  lib->release(menu);
  aparr().delfmthan(lib, menu, 0);
  dir.deleet(code);
  dir.setname(menu, oldname);
  return kErrConvertSave;
}
