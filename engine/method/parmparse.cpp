// The command parameter parser (parmpos): checks of one parameter slot for
// options, calculations, constants, fields and comments, with the word,
// comparison and bracket-balance helpers the script builder shares.

#include "engine/method/parmparse.h"

#include <cstring>
#include <vector>

#include "core/data/rdeftype.h"
#include "core/iface/locptype.h"
#include "core/text/machine.h"
#include "core/util/fldfnxn.h"
#include "core/util/handle.h"
#include "core/util/resources.h"
#include "data/vartables.h"
#include "engine/calc/names.h"
#include "engine/calc/tokens.h"
#include "engine/method/sqcinfo.h"
#include "engine/method/sqctype.h"

namespace {

constexpr short kCalcSquare = 0;
constexpr short kCalcPlain = 1;
constexpr short kCalcName = 2;
constexpr short kCalcAnyUntilParen = 4;
constexpr short kCalcTextKind = 16;
constexpr short kCalcSqlKind = 32;

constexpr int16_t kScoreOption = 5;
constexpr int16_t kScoreBraced = 6;
constexpr int16_t kScoreFit = 4;
constexpr int16_t kScoreComment = 1;

bool isblankch(uchar c) { return c <= ' '; }

// Bounds of a text without blanks at either end.
void trim(const uchar*& p, const uchar*& e) {
  while (p < e && isblankch(*p)) p++;
  while (e > p && isblankch(e[-1])) e--;
}

// The text of a resource up to its first "~".
void labeltext(int32_t n, str255& s) {
  rstr(n, s);
  const short tilde = s.pos('~', s.cset());
  if (tilde > 0) s.setlen(tilde - 1);
}

// An optionally signed decimal integer (blanks around allowed).
bool readinteger(const uchar* p, const uchar* e, int32_t& value) {
  trim(p, e);
  bool neg = false;
  if (p < e && (*p == '-' || *p == '+')) {
    neg = *p == '-';
    p++;
  }
  if (p == e) return false;
  int64_t v = 0;
  for (; p < e; p++) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + (*p - '0');
    if (v > INT32_MAX) return false;
  }
  value = static_cast<int32_t>(neg ? -v : v);
  return true;
}

// Tokenises text of a kind into a new block; 0 or the tokeniser's error.
int16_t tokenise(const locptype& loc, short kind, uchar cset, const uchar* p, int32_t n, ownedhandle& out) {
  int32_t es = 0;
  int32_t ee = 0;
  return tokcalc(loc, kind, cset, p, n, out.h, es, ee);
}

bool startswithcomment(const uchar* p, const uchar* e) { return e - p >= 2 && p[0] == ';' && p[1] == ';'; }

// Whether the brace that opens the text at p closes before its last
// character, with a ";;" after a blank (the in-line comment's marker)
// between that close and the end. Quoted text is passed over.
bool closesbeforecomment(const uchar* p, const uchar* e) {
  int32_t depth = 0;
  uchar quote = 0;
  const uchar* q = p;
  for (; q < e; q++) {
    if (quote) {
      if (*q == quote) quote = 0;
      continue;
    }
    if (*q == '\'' || *q == '"') {
      quote = *q;
    } else if (*q == '{') {
      depth++;
    } else if (*q == '}' && --depth == 0) {
      break;
    }
  }
  if (q >= e - 1) return false;
  for (q++; q + 2 < e; q++) {
    if (quote) {
      if (*q == quote) quote = 0;
      continue;
    }
    if (*q == '\'' || *q == '"')
      quote = *q;
    else if (isblankch(*q) && q[1] == ';' && q[2] == ';')
      return true;
  }
  return false;
}

// Whether the brace that opens the text at p closes before e with nothing
// but a parenthesised list after it: "{a.df} (keep other files open)" is a
// braced group and then options.
bool optionsafterbraces(const uchar* p, const uchar* e) {
  int32_t depth = 0;
  for (const uchar* q = p; q < e; q++) {
    if (*q == '{') {
      depth++;
    } else if (*q == '}' && --depth == 0) {
      for (q++; q < e && isblankch(*q); q++) {
      }
      const uchar* end = e;
      while (end > q && isblankch(end[-1])) end--;
      return end - q >= 2 && *q == '(' && end[-1] == ')';
    }
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------- words

bool nextword(uchar cset, const uchar*& cursor, int32_t& remaining, strxxx& word, uchar upper) {
  word.clear();
  word.setcset(cset);
  while (remaining > 0 && isblankch(*cursor)) {
    cursor++;
    remaining--;
  }
  if (remaining <= 0) return false;
  const uchar* start = cursor;
  while (remaining > 0 && !isblankch(*cursor)) {
    const uchar c = *cursor;
    cursor++;
    remaining--;
    if (c == ';') break;
  }
  const int32_t n = static_cast<int32_t>(cursor - start);
  word.set(start, static_cast<short>(n > word.capacity() ? word.capacity() : n), cset);
  if (upper) word.convcase(1);
  return true;
}

bool compwords(const uchar* a, int32_t alen, const uchar* b, int32_t blen, uchar cset, uchar upper) {
  str255 wa;
  str255 wb;
  for (;;) {
    const bool ha = nextword(cset, a, alen, wa, upper);
    const bool hb = nextword(cset, b, blen, wb, upper);
    if (ha != hb) return false;
    if (!ha) return true;
    if (wa.compare(wb) != 0) return false;
  }
}

bool compwords(const strxxx& a, const strxxx& b, uchar upper) {
  str255 bb;
  bb.assign(b);
  if (bb.cset() != a.cset()) bb.convcset(a.cset());
  return compwords(a.chars(), a.len(), bb.chars(), bb.len(), a.cset(), upper);
}

void checkamps1(strxxx& text) {
  short i = 1;
  while (i < text.len()) {  // the last character is never removed
    if (text[i] == '&') text.deleet(i, 1);
    i++;  // the character after a removed "&" stays, unexamined
  }
}

// ---------------------------------------------------------------- balance

bool isvalidcalc(short kind, const uchar* text, int32_t length, bool inbraces) {
  // Braces mark where the parameter ends; its text inside them is for the
  // tokeniser to judge.
  if (kind == kCalcSquare || kind == kCalcTextKind || inbraces) return true;
  if (length > 0 && text[0] == '{' && text[length - 1] != '}') return false;
  enum { kModeName, kModeUntilParen, kModeCalc } mode = kModeCalc;
  if (kind == kCalcName) mode = kModeName;
  if (kind == kCalcAnyUntilParen) mode = kModeUntilParen;
  bool sq = false;
  bool dq = false;
  bool literal = false;
  int32_t depth = 0;
  const int32_t dsl = dslash.len();
  for (int32_t i = 0; i < length; i++) {
    const uchar c = text[i];
    if (!sq && !dq && dsl > 0 && i + dsl <= length && std::memcmp(text + i, dslash.chars(), dsl) == 0) {
      literal = !literal;
      i += dsl - 1;
      continue;
    }
    if (literal) continue;
    switch (mode) {
      case kModeName:
        if (CHRsets::charInValch(c) || c == ' ' || c == '#' || c == '$' || c == '%' || c == sepch) break;
        if (c == '(') {
          mode = kModeCalc;
          depth = 1;
          break;
        }
        if (c == '[') return true;
        return false;
      case kModeUntilParen:
        if (c == '(') {
          mode = kModeCalc;
          depth = 1;
        }
        break;
      case kModeCalc:
        if (c == '"' && !sq)
          dq = !dq;
        else if (c == '\'' && !dq)
          sq = !sq;
        else if (!sq && !dq && c == '(')
          depth++;
        else if (!sq && !dq && c == ')')
          depth--;
        break;
    }
  }
  return !sq && !dq && !literal && (depth == 0 || kind == kCalcSqlKind);
}

// ---------------------------------------------------------------- parmok

bool parmpos::parmok(const locptype& loc, const sqcinfo& info, sqctype1& line, const uchar* textstart,
                     const uchar* textend) {
  score = 0;
  tokerr = 0;
  faulttext.clear();
  switch (kind) {
    case 'S': {
      if (isempty()) {
        // Left empty while the keyword is the very next word, the keyword
        // would be read into the next slot: "set n to $a.$typo" built into
        // a calculation of the name "to $a.$typo" rather than reporting the
        // name. The slot takes its keyword instead.
        const uchar* cursor = start;
        int32_t remaining = static_cast<int32_t>(textend - start);
        str255 next;
        return !(remaining > 0 && nextword(cset, cursor, remaining, next, 1) && next.compare(keyword) == 0);
      }
      const uchar* p = start;
      const uchar* e = end;
      trim(p, e);
      str255 w;
      w.set(p, static_cast<short>(e - p > 255 ? 255 : e - p), cset);
      if (e - p > 255) return false;
      w.convcase(1);
      if (w.compare(keyword) != 0) return false;
      score = kScoreFit;
      return true;
    }
    case 'B':
      return okoptions(info, line);
    case 'C':
    case 'E':
    case 'I':
    case 'Z':
      return okcalc(loc, info, line, textstart, textend);
    case 'D':
      return okconstant(line);
    case 'F':
    case 'G':
      return okfield(loc, info, line, textend);
    case 'K':
      return okcomment(loc, line);
    default:
      return isempty();
  }
}

bool parmpos::okoptions(const sqcinfo& info, sqctype1& line) {
  // Every flag and the choice are cleared, so that a previous try of the
  // same line leaves nothing behind.
  for (short n = 1; n <= 8; n++) line.clrsqfl(n);
  bool haschoice = false;
  for (short c = 1; c <= 4; c++) haschoice = haschoice || info.choicelabel(c) > 0;
  if (haschoice && !info.hasop1()) line.setsqfd(0);
  if (isempty()) return true;
  const uchar* p = start;
  const uchar* e = end;
  trim(p, e);
  if (e - p < 2 || *p != '(' || e[-1] != ')') return false;
  p++;
  e--;
  while (p <= e) {
    const uchar* q = p;
    while (q < e && *q != ',') q++;
    const uchar* ps = p;
    const uchar* pe = q;
    trim(ps, pe);
    p = q + 1;
    if (ps == pe) continue;  // an empty piece is skipped
    bool matched = false;
    auto matches = [&](int32_t label) {
      if (label <= 0) return false;
      str255 t;
      labeltext(label, t);
      checkamps1(t);
      t.convcset(cset);
      return compwords(t.chars(), t.len(), ps, static_cast<int32_t>(pe - ps), cset, 1);
    };
    for (short n = 1; n <= 4; n++) {
      if (matches(info.flaglabel(n))) {
        line.setsqfl(n);
        matched = true;
        break;
      }
    }
    for (short n = 1; n <= 2; n++) {
      if (matches(info.altflaglabel(n))) {
        line.setsqfl(n);
        matched = true;
        break;
      }
    }
    for (short n = 5; n <= 8; n++) {
      if (matches(info.flaglabel(n))) {
        line.setsqfl(n);
        matched = true;
        break;
      }
    }
    for (short c = 1; c <= 4; c++) {
      if (matches(info.choicelabel(c))) {
        line.setsqfd(sqcinfo::kPlaceChoice1 + c - 1);
        matched = true;
        break;
      }
    }
    if (!matched) return false;
  }
  score = kScoreOption;
  return true;
}

bool parmpos::okcalc(const locptype& loc, const sqcinfo& info, sqctype1& line, const uchar* textstart,
                     const uchar* textend) {
  const short ckind = info.parmkind;
  if (isempty()) {
    line.setsqs(0, ckind, nullptr, 0);
    return true;
  }
  const uchar* p = start;
  const uchar* e = end;
  // Text that begins at the line's ";;" is the in-line comment, even when
  // the slot ends between the two semicolons.
  if (startswithcomment(p, textend)) return false;
  // A calculation operand that would read into the braced parameter after
  // it or into the in-line comment is ended by an empty "()" where the
  // command has no option list to end it; the line text writes a parameter
  // "()" in braces.
  if (kind == 'E' && !info.hasoptions() && info.hasop1() && info.opkind == sqcinfo::kOpCalc) {
    const uchar* q = p;
    const uchar* qe = e;
    trim(q, qe);
    if (qe - q == 2 && q[0] == '(' && q[1] == ')') {
      line.setsqs(0, ckind, nullptr, 0);
      score = kScoreFit;
      return true;
    }
  }
  const uint16_t cmd = line.getsqc();
  if ((cmd == kCmdCalculate || cmd == kCmdSetReference) && p == textstart + 1) return false;
  if (kind == 'Z') {
    p = textstart + 1 < textend ? textstart + 1 : textend;
    e = textend;
  }
  trim(p, e);
  if (kind == 'I') {
    if (p == e || *p != '=') return false;
    p++;
    trim(p, e);
  }
  bool braced = false;
  bool commentafterclose = false;
  if (kind != 'I' && e - p >= 2 && *p == '{' && e[-1] == '}') {
    commentafterclose = kind == 'E' && closesbeforecomment(p, e);
    p++;
    e--;
    braced = true;
    trim(p, e);
  }
  // The line text shows a main parameter that is not after a blank as
  // " {text}" at the end of the line. An unbraced E stretch that ends with
  // such a group took text of the slots before it (an empty operand fits
  // too, and a text parameter takes anything); it is not this slot's.
  if (kind == 'E' && !braced && e > p && e[-1] == '}') {
    for (const uchar* b = e - 1; b > p; b--)
      if (*b == '{' && isblankch(b[-1])) return false;
  }
  // The line text writes a command's options before its braced parameter.
  // Options written after the braces are no part of the parameter: read as
  // its text they would open a data file "{a.df" or check a file class
  // "{fr} (check indexes)", so the line does not fit.
  if (kind == 'E' && !braced && p < e && *p == '{' && optionsafterbraces(p, e)) return false;
  // The text of the menu line a class reference names follows the
  // reference as " {text}"; a brace that opens the parameter itself is not
  // that text.
  if (info.namesclass() && e > p && e[-1] == '}') {
    const uchar* b = e - 1;
    while (b > p && *b != '{') b--;
    if (*b == '{' && b > p && isblankch(b[-1])) {
      e = b;
      while (e > p && isblankch(e[-1])) e--;
    }
  }
  const int32_t n = static_cast<int32_t>(e - p);
  if (!isvalidcalc(ckind, p, n, braced)) return false;
  if (info.parmbraces && !braced) return false;
  int32_t es = 0;
  int32_t ee = 0;
  if (const int16_t err = line.toksqs(0, loc, ckind, cset, p, n, es, ee); err != 0) {
    tokerr = err;
    // The tokeniser's range of the error, else the whole stretch.
    if (es >= 0 && ee > es && ee <= n)
      faulttext.assign(reinterpret_cast<const char*>(p + es), static_cast<size_t>(ee - es));
    else
      faulttext.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
    return false;
  }
  score = (kind == 'E' && braced) ? kScoreBraced : kScoreFit;
  // A parameter the line text shows in braces is read with them: an
  // unbraced stretch that opens with a brace is a part of such a group (a
  // text holding ";;" cut off before its in-line comment look-alike). It
  // still reads, but every reading of the whole group beats it.
  if (!braced && kind != 'I' && p < e && *p == '{') score = 0;
  // A braced operand before the option list, then the in-line comment
  // ending in a brace, is not one braced parameter: it reads as one only
  // where nothing else fits.
  if (commentafterclose) score = 0;
  if (kind == 'I') {
    // The variable named by the first field operand takes the value as its
    // initial value.
    fldfnxn ref;
    line.sqfd(loc, ref);
    const int32_t fn = ref.fn;
    if ((fn == 121 || fn == 125 || fn == 126 || fn == 127) && ref.xn > 0) {
      if (rdeftype* def = vtGetffmt(loc, fn, 0)) {
        short k = 0;
        uchar* tokens = nullptr;
        int32_t len = 0;
        hptrlock lock;
        line.sqs(0, k, tokens, len, lock, 0);
        def->setinitval(ref.xn, tokens, len, k);
        vtFfmtchanged(loc, fn);
      }
    }
  }
  return true;
}

bool parmpos::okconstant(sqctype1& line) {
  line.setsqfd(0);
  if (isempty()) return true;
  const uchar* p = start;
  const uchar* e = end;
  trim(p, e);
  for (int32_t n = kParmConstFirst;; n++) {
    str255 t;
    rstr(n, t);
    if (t.empty()) return false;
    const short tilde = t.pos('~', t.cset());
    if (tilde > 0) t.deleet(1, tilde);
    const int32_t value = getrstrnumber(t);
    t.convcset(cset);
    if (compwords(t.chars(), t.len(), p, static_cast<int32_t>(e - p), cset, 1)) {
      line.setsqfd(value);
      score = kScoreFit;
      return true;
    }
  }
}

bool parmpos::okfield(const locptype& loc, const sqcinfo& info, sqctype1& line, const uchar* textend) {
  const bool second = kind == 'G';
  auto setnumber = [&](int32_t v) {
    if (second)
      line.setsqfd2(v);
    else
      line.setsqfd(v);
  };
  if (isempty()) {
    setnumber(0);  // a previous try leaves no operand behind
    // A number left out is only the default: were it a fit, the division
    // that leaves it out would be taken at once, and the number written
    // before the main parameter would go into that parameter instead.
    score = info.opkind == sqcinfo::kOpNumber ? 0 : kScoreFit;
    return true;
  }
  if (startswithcomment(start, textend)) return false;  // the in-line comment
  const uchar* p = start;
  const uchar* e = end;
  trim(p, e);
  const int32_t n = static_cast<int32_t>(e - p);
  switch (info.opkind) {
    case sqcinfo::kOpNumber: {
      int32_t v = 0;
      if (readinteger(p, e, v)) {
        if (v < info.opmin || v > info.opmax) return false;
        setnumber(v);
        break;
      }
      if (n <= 2 || *p != '[' || e[-1] != ']') return false;
      ownedhandle tokens;
      if (tokenise(loc, kCalcPlain, cset, p + 1, n - 2, tokens) != 0) return false;
      if (second)
        line.setsqfd2(kCalcPlain, tokens.h.data(), tokens.h.used());
      else
        line.setsqfd(kCalcPlain, tokens.h.data(), tokens.h.used());
      break;
    }
    case sqcinfo::kOpCalc: {
      ownedhandle tokens;
      if (tokenise(loc, kCalcSquare, cset, p, n, tokens) != 0) return false;
      // Both operands keep the kind the text was tokenised with.
      if (second)
        line.setsqfd2(kCalcSquare, tokens.h.data(), tokens.h.used());
      else
        line.setsqfd(kCalcSquare, tokens.h.data(), tokens.h.used());
      break;
    }
    default: {
      if (!isvalidcalc(kCalcName, p, n)) return false;
      const uint16_t cmd = line.getsqc();
      // The operand of these is followed by more of the command than an
      // in-line comment: "set main list [#1]     ;; c" is not a
      // calculation of the name "main list [#1]".
      if (cmd == kCmdCalculate || cmd == kCmdSetReference) {
        const uchar* after = end;
        while (after < textend && isblankch(*after)) after++;
        if (after >= textend || startswithcomment(after, textend)) return false;
      }
      if (n > 255) return false;
      str255 name;
      name.set(p, static_cast<short>(n), cset);
      fldfnxn ref;
      if (!tqclientnames::findname(loc, name, ref, info.opkind == sqcinfo::kOpNameFlag ? 1 : 0)) {
        // Kept for the line's message should no other division fit.
        tokerr = kErrTokNotFound;
        faulttext.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
        return false;
      }
      if (second)
        line.setsqfd2(loc, ref);
      else
        line.setsqfd(loc, ref);
      break;
    }
  }
  score = kScoreFit;
  return true;
}

bool parmpos::okcomment(const locptype& loc, sqctype1& line) {
  const uchar* p = start;
  const uchar* e = end;
  trim(p, e);
  if (!startswithcomment(p, e)) {
    line.setsqs(1, kCalcTextKind, nullptr, 0);
    return p == e;
  }
  p += 2;
  trim(p, e);
  str255 text;
  std::vector<uchar> buf(p, e);
  // The comment is kept in the internal character set.
  if (cset != kCsetNative && !buf.empty() && buf.size() <= 255) {
    text.set(buf.data(), static_cast<short>(buf.size()), cset);
    text.convcset(kCsetNative);
    buf.assign(text.chars(), text.chars() + text.len());
  }
  if (line.setinlinecomment(loc, buf.data(), static_cast<int32_t>(buf.size())) != 0) return false;
  score = kScoreComment;
  return true;
}
