// The tokeniser: the text a developer types (a calculation, a text with
// square-bracket calculations, a key list, an event list, command
// parameters) into the stored token form, checking its syntax on the way.
// Names are classified against the scopes visible from the location the
// text belongs to; errors come back as a code and the byte range of the
// offending text. Nothing is evaluated and precedence is not resolved.

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "core/iface/clientsvc.h"
#include "core/iface/locptype.h"
#include "core/iface/openlibs.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/text/number.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/keys.h"
#include "core/value/fldval.h"
#include "engine/calc/funcnames.h"
#include "engine/calc/names.h"
#include "engine/calc/sqltext.h"
#include "engine/calc/tokens.h"
#include "engine/calc/tokpriv.h"
#include "engine/libsetsvc.h"
#include "engine/notation/tqitemref.h"
#include "engine/parmlist.h"
#include "platform/errors.h"

// ---------------------------------------------------------------- name lookups

namespace tokpriv {

bool findsimplename(const locptype& loc, const strxxx& name, fldfnxn& ref, uchar allowFileClass) {
  return tqclientnames::findsimplename(loc, name, ref, 0, allowFileClass);
}
bool findname(const locptype& loc, const strxxx& name, fldfnxn& ref) {
  return tqclientnames::findname(loc, name, ref, 0);
}
bool findfilename(const locptype& loc, const strxxx& name, int32_t& fn) {
  return tqclientnames::findfilename(loc, name, fn);
}
bool findfilename(const locptype& loc, const strxxx& name, locptype& owner, int32_t& fn) {
  return tqclientnames::findfilename(loc, name, owner, fn);
}
void getfilename(const locptype& loc, int32_t fn, strxxx& name) { tqclientnames::getfilename(loc, fn, name); }
void getname(fldfnxn& ref, uchar withFile, strxxx& name) { tqclientnames::getname(ref, withFile, 1, name); }
void externalname(int32_t id, strxxx& name) {
  if (!DMRexternalName(id, kExternalFunctionKind, name)) name.clear();
}
bool showfilenames(const locptype& loc) { return openlibs::isopen(loc.app) && libsettings().showfilenames(loc.app); }

}  // namespace tokpriv

namespace {

using tokpriv::termset;

// ---------------------------------------------------------------- the calculation tokeniser

// The parameter-count class of a built-in function: separators a call may
// still have (see the closing rules).
int16_t countclass(int32_t fn) {
  switch (fn) {
    case 18: case 20: case 30: case 32: case 34: case 35: case 37: case 41: case 44: case 67: case 68: case 79:
    case 85: case 86: case 92: case 128: case 129: case 130: case 135: case 136: case 137: case 138: case 142:
    case 144: case 152: case 161: case 165: case 169: case 174: case 175: case 181: case 189: case 200:
      return 1;
    case 22: case 40: case 80: case 132: case 133: case 134: case 139: case 141: case 143: case 154: case 155:
    case 164: case 171:
      return 2;
    case 77: case 78: case 182: return 5;
    case 21: case 24: case 33: case 38: case 43: case 69: case 70: case 71: case 84: case 101: case 102: case 103:
    case 159: case 160: case 162: case 180: case 185: case 186:
      return 99;
    case 157: case 158: return 999;
    default: return 0;
  }
}

struct level {
  int32_t fn = 0;
  int16_t count = 0;
  int16_t cls = 0;   // the count class the call started with
  uchar name = 0;    // the last operand at this level was a name
};

// The open parentheses and calls of a scan, the innermost at depth (0 the
// calculation itself). Apart from the scan, which then keeps its own state
// in registers.
struct levels {
  level at[kMaxDepth + 1];
  int depth = 0;
  level& top() { return at[depth]; }
};

// The operator table and the name stop set with the locale separator in
// place of the comma.
struct scansets {
  uchar separator = fsch;
  uchar optable[kOperatorTableLength];
  termset ops;
  termset namestop;
  scansets() {
    std::memcpy(optable, kOperatorTable, kOperatorTableLength);
    for (uchar& c : optable)
      if (c == ',') c = fsch;
    for (uchar c : optable) ops.add(c);
    for (const char* s = kNameStopSet; *s; ++s) namestop.add(*s == ',' ? fsch : static_cast<uchar>(*s));
  }
  // The operator code of a character, 0 when it is none.
  int code(uchar c) const {
    for (int i = 0; i < kOperatorTableLength; ++i)
      if (optable[i] == c) return (i + 2) / 2;
    return 0;
  }
};

bool iscomparison(uchar c) { return c == '<' || c == '>' || c == '='; }

DMRfunctionLookup& functions() {
  if (sDMRfunctionLookup.load(std::memory_order_acquire) == nullptr && !sDMRinitialiseFunctionLookup()) merror();
  return *sDMRfunctionLookup.load(std::memory_order_acquire);
}

// Writes a function number: one byte up to 124, else escaped.
void putfunction(hptr& out, int32_t fn) {
  if (fn <= kFuncMaxOneByte) {
    tokpriv::put(out, static_cast<uchar>(fn));
  } else {
    tokpriv::put(out, kTokFuncEscape);
    tokpriv::put16(out, fn);
  }
}

// A notation path from p; q is where the plain name scan stopped (for the
// error range while no notation parser answers).
int16_t toknotation(const locptype& loc, const uchar* text, int32_t p, int32_t q, int32_t end, int32_t& next,
                    int32_t& errstart, int32_t& errend, hptr& out) {
  tqitemref* item = nullptr;
  int32_t position = end;
  int32_t errpos = 0, errlen = 0;
  const int16_t err =
      tqitemref::setfromfullname(nullptr, item, loc, kCsetNative, text, p, position, errpos, errlen, 1);
  if (err != 0 || item == nullptr) {
    delete item;
    if (err != 0 && err != kErrNotSupported) {
      errstart = errpos;
      errend = errlen;
      return err;
    }
    // No notation path: the name is found nowhere.
    int32_t last = q;
    while (last > p && text[last - 1] == ' ') --last;
    errstart = p;
    errend = last > p ? last : q;
    return kErrTokNotFound;
  }
  uchar small[kTokenRoomSmall];
  int32_t len = 0;
  if (item->fulltoken(loc, kTokenRoomSmall, small, len, 1)) {
    tokpriv::put(out, small, len);
  } else if (len > kTokenRoomSmall && len <= kTokenRoomLarge) {
    std::vector<uchar> big(static_cast<std::size_t>(len));
    int32_t written = 0;
    if (!item->fulltoken(loc, len, big.data(), written, 1)) {
      delete item;
      errstart = p;
      errend = position;
      return kErrTokNotFound;
    }
    tokpriv::put(out, big.data(), written);
  } else {
    delete item;
    errstart = p;
    errend = position;
    return kErrTokNotFound;
  }
  delete item;
  next = position;
  return 0;
}

// What a parenthesis closing a call checks of the call's level: the rules
// of the functions whose parameters are counted or named specially.
using closerule = int16_t (*)(level& lv);

// A sole parameter is allowed where the call takes more.
int16_t closesoleallowed(level& lv) {
  if (lv.count == 1) lv.count = 0;
  return 0;
}
// Any number of parameters.
int16_t closeanycount(level& lv) {
  lv.count = 0;
  return 0;
}
// Any number of parameters, the last a name.
int16_t closelastname40(level& lv) {
  lv.count = 0;
  return lv.name ? 0 : kErrTokNotName40;
}
// Parameters in pairs.
int16_t closeevencount(level& lv) { return lv.count % 2 != 0 ? kErrTokOddCount : 0; }
// The parameter is a name.
int16_t closelastname75(level& lv) { return lv.name ? 0 : kErrTokNotName75; }

struct closeentry {
  int32_t fn;
  closerule rule;
};
// By function number.
constexpr closeentry kCloseRules[] = {
    {20, closesoleallowed}, {35, closesoleallowed}, {38, closeevencount},   {40, closelastname40},
    {41, closelastname40},  {75, closelastname75},  {77, closesoleallowed}, {78, closesoleallowed},
    {79, closesoleallowed}, {80, closeanycount},    {83, closelastname75},  {92, closesoleallowed},
};
constexpr bool closerulessorted() {
  for (std::size_t i = 1; i < std::size(kCloseRules); ++i)
    if (kCloseRules[i - 1].fn >= kCloseRules[i].fn) return false;
  return true;
}
static_assert(closerulessorted(), "one close rule a function, in order of function number");

// The rules by function number, so that a parenthesis finds its rule in
// one step: up to the highest function with a rule.
constexpr int32_t kCloseRuleFns = std::end(kCloseRules)[-1].fn + 1;
struct closeindex {
  closerule rule[kCloseRuleFns] = {};
};
constexpr closeindex makecloseindex() {
  closeindex index;
  for (const closeentry& e : kCloseRules) index.rule[e.fn] = e.rule;
  return index;
}
constexpr closeindex kCloseIndex = makecloseindex();

// The close rule of a function, null when it has none.
closerule closerulefor(int32_t fn) { return fn >= 0 && fn < kCloseRuleFns ? kCloseIndex.rule[fn] : nullptr; }

// What a step of the scan answers besides a code to end with: go on
// scanning, or (for a name) the step does not apply.
constexpr int16_t kScanOn = -1;
constexpr int16_t kScanNotMine = -2;

// One calculation's scan: the text from p to the limit, the levels of open
// parentheses and calls, and whether an operand or a separator is due. Each
// step reads one token at p, writes it to out and moves p past it.
struct calcscan {
  calcscan(const locptype& at, const uchar* from, int32_t first, int32_t end, const termset& stops,
           const scansets& scanning, levels& open, int32_t& errfrom, int32_t& errto, hptr& into, uchar fileclasses)
      : loc(at), text(from), start(first), limit(end), terms(stops), sets(scanning), lv(open), errstart(errfrom),
        errend(errto), out(into), allowFileClass(fileclasses) {}

  const locptype& loc;
  const uchar* text;
  int32_t start;
  int32_t limit;
  const termset& terms;
  const scansets& sets;
  levels& lv;
  int32_t& errstart;
  int32_t& errend;
  hptr& out;
  uchar allowFileClass;

  int32_t p = start;
  bool operand = false;
  // The last token is an operator that still wants its operand ("1+",
  // "-"): a calculation or a parenthesis that ends there is incomplete, and
  // would only fail when it runs.
  bool dangling = false;
  bool pendingsep = false;

  int16_t fail(int16_t code, int32_t from, int32_t to) {
    errstart = from;
    errend = to;
    return code;
  }

  // The quote marker of names, which opens a quoted name wherever it stands.
  bool atmarker() const {
    return dslash.len() > 0 && p + dslash.len() <= limit && std::memcmp(text + p, dslash.chars(), dslash.len()) == 0;
  }

  // 1. A terminator at depth 0 ends the calculation, except where the
  // marker begins with it: a field list stops at "/" (its qualifiers), and
  // a quoted name its items show (such as "//~//") must still read back.
  bool atterminator(bool marker) const {
    return lv.depth == 0 && terms.any() && !marker && terms.stopsat(text, p, limit);
  }

  // The operator at p whose first character's code is given, a
  // two-character comparison taken whole; the position after it in next. 0
  // for a pair of comparison characters that is no comparison.
  int comparison(int code, int32_t& next) const {
    next = p + 1;
    if ((code == kOpGt || code == kOpLt || code == kOpEq) && next < limit && iscomparison(text[next])) {
      const uchar c = text[p], d = text[next];
      if (c == '<' && d == '>')
        code = kOpNe;
      else if (c == '>' && d == '=')
        code = kOpGe;
      else if (c == '<' && d == '=')
        code = kOpLe;
      else
        return 0;
      ++next;
    }
    return code;
  }

  // ")" of a grouping or a call: the call's own rule, then its count.
  int16_t closelevel() {
    if (lv.depth == 0) return fail(kErrTokUnopened, p, p + 1);
    if (dangling) return fail(kErrTokOperand, p, p + 1);
    level& call = lv.top();
    if (const closerule rule = closerulefor(call.fn)) {
      const int16_t err = rule(call);
      if (err != 0) return fail(err, p, p + 1);
    }
    // A call of a function that takes up to 100 (or 1000) parameters
    // has no least number: only the classes with a fixed number test
    // for too few.
    if (call.cls < 99 && call.count >= 1 && call.count <= 9) return fail(kErrTokTooFew, p, p + 1);
    --lv.depth;
    tokpriv::put(out, kOpClose);
    operand = true;
    return kScanOn;
  }

  // "(" of a plain grouping.
  int16_t openlevel() {
    if (operand) return fail(kErrTokOperand, p, p + 1);
    if (lv.depth >= kMaxDepth) return fail(kErrTokDepth, p, p + 1);
    lv.at[++lv.depth] = level{};
    tokpriv::put(out, kOpOpen);
    operand = false;
    return kScanOn;
  }

  // The parameter separator of a call.
  int16_t separator() {
    if (!operand) return fail(kErrTokOperand, p, p + 1);
    if (lv.depth == 0 || lv.top().count == 0) return fail(kErrTokSeparator, p + 1, p + 2);
    --lv.top().count;
    tokpriv::put(out, kOpSep);
    operand = false;
    return kScanOn;
  }

  // 4. An operator whose first character's code is given.
  int16_t scanoperator(int first) {
    int32_t next = p;
    const int code = comparison(first, next);
    if (code == 0) return fail(kErrTokComparison, p > start ? p - 1 : p, p);
    if (pendingsep) {
      if (code != kOpClose) tokpriv::put(out, kOpSep);
      pendingsep = false;
    }
    int16_t step = kScanOn;
    if (code == kOpSub) {
      tokpriv::put(out, operand ? kOpSub : kOpNeg);
      operand = false;
    } else if (code == kOpClose) {
      step = closelevel();
    } else if (code == kOpOpen) {
      step = openlevel();
    } else if (code == kOpSep) {
      step = separator();
    } else {
      if (!operand) return fail(kErrTokOperand, p, p + 1);
      tokpriv::put(out, static_cast<uchar>(code));
      operand = false;
    }
    if (step != kScanOn) return step;
    dangling = code != kOpOpen && code != kOpClose && code != kOpSep;
    p = next;
    return kScanOn;
  }

  // 5. An operand is due here.
  int16_t startoperand() {
    dangling = false;
    if (pendingsep) {
      tokpriv::put(out, kOpSep);
      pendingsep = false;
    }
    if (operand) return fail(kErrTokOperand, p, p + 1);
    return kScanOn;
  }

  // The operand just written was a literal (named is false) or a name.
  void tookoperand(bool named, int32_t next) {
    lv.top().name = named ? 1 : 0;
    operand = true;
    p = next;
  }

  // 6. A string literal in the quote c; a quote inside is doubled.
  int16_t scanstring(uchar c) {
    tokpriv::put(out, kTokString);
    if (c == '"') tokpriv::put(out, kTokDoubleQuoted);
    int32_t i = p + 1;
    for (;;) {
      if (i >= limit) return fail(kErrTokString, p + 1, limit);
      const uchar d = text[i];
      if (d == c) {
        if (i + 1 < limit && text[i + 1] == c) {
          if (c == '"') {
            tokpriv::put(out, kTokDoubleQuote);
          } else {
            const uchar two[2] = {kTokString, kTokString};
            tokpriv::put(out, two, 2);
          }
          i += 2;
          continue;
        }
        break;
      }
      if (d == '\'') {
        const uchar two[2] = {kTokString, kTokString};
        tokpriv::put(out, two, 2);
      } else {
        tokpriv::put(out, d);
      }
      ++i;
    }
    tokpriv::put(out, kTokString);
    tookoperand(false, i + 1);
    return kScanOn;
  }

  // 7. A number literal, stored with "." and "," whatever the locale's.
  int16_t scannumber() {
    int32_t i = p + 1;
    while (i < limit) {
      const uchar d = text[i];
      if (lv.depth == 0 && terms.has(d)) break;
      if ((d == '+' || d == '-') && (text[i - 1] == 'E' || text[i - 1] == 'e')) {
        ++i;
        continue;
      }
      if (sets.ops.has(d)) break;
      ++i;
    }
    if (i - p > kMaxLiteral) return fail(kErrTokNumber, p, i);
    // The stored literal must read back as one: control bytes, bytes
    // above ASCII and "]" would end it early for every reader.
    for (int32_t k = p; k < i; ++k) {
      const uchar d = text[k] == dpch ? uchar{'.'} : text[k] == coch ? uchar{','} : text[k];
      if (d <= 0x20 || d >= 0x7F || d == kTokSquareEnd) return fail(kErrTokNumber, p, i);
    }
    str255 number;
    number.set(text + p, static_cast<short>(i - p), kCsetNative);
    double x = 0;
    short dp = 0;
    if (!valx(number, x, dp)) return fail(kErrTokNumber, p, i);
    for (int32_t k = p; k < i; ++k) {
      uchar d = text[k];
      if (d == dpch)
        d = '.';
      else if (d == coch)
        d = ',';
      else if (d == 'E')
        d = 'e';
      tokpriv::put(out, d);
    }
    tookoperand(false, i);
    return kScanOn;
  }

  // 8. Where a name from p ends: at "(", a name stop or a terminator.
  int32_t nameend() const {
    int32_t q = p + 1;
    while (q < limit) {
      const uchar d = text[q];
      if (d == '(' || sets.namestop.has(d)) break;
      if (lv.depth == 0 && terms.any() && terms.stopsat(text, q, limit)) break;
      ++q;
    }
    return q;
  }

  // A call of a built-in or external function, its "(" at q; not mine
  // when the name is no function.
  int16_t scancall(int32_t q) {
    int32_t s = p, e = q;
    while (s < e && text[s] == ' ') ++s;
    while (e > s && text[e - 1] == ' ') --e;
    if (e - s > kMaxLiteral || e <= s) return kScanNotMine;
    str255 name;
    name.set(text + s, static_cast<short>(e - s), kCsetNative);
    upps(name);
    short fn = 0;
    int32_t extid = 0;
    if (!functions().functionNameToOpcode(name, fn, extid)) return kScanNotMine;
    if (lv.depth >= kMaxDepth) return fail(kErrTokDepth, p, q + 1);
    level& call = lv.at[++lv.depth];
    call = level{};
    call.fn = fn;
    call.cls = countclass(fn);
    call.count = call.cls;
    call.name = 1;
    if (fn == kFuncExternal) {
      tokpriv::put(out, kTokExternal);
      str15 digits;
      stri(extid, digits);
      tokpriv::put(out, digits.chars(), digits.len());
      pendingsep = true;
    } else {
      putfunction(out, fn);
    }
    operand = false;
    p = q + 1;
    const short listkind = embeddedlistkind(fn);
    if (listkind == 0) return kScanOn;
    str15 close(uchar{')'}, kCsetNative);
    const int32_t countat = tokpriv::used(out);
    int32_t listend = limit;
    const int16_t err = tokparmlist(loc, listkind, text, p, listend, &close, errstart, errend, out);
    if (err != 0) return err;
    // An empty argument still gets its count byte, so that a
    // reader never takes the closing byte for one.
    if (tokpriv::used(out) == countat) tokpriv::put(out, uchar{0});
    p = listend;
    return kScanOn;
  }

  // A variable, field, event parameter or constant ending at q; not mine
  // when no scope has it.
  int16_t scansimplename(int32_t q) {
    if (q - p > kMaxLiteral) return kScanNotMine;
    str255 name;
    name.set(text + p, static_cast<short>(q - p), kCsetNative);
    fldfnxn ref;
    if (!tokpriv::findsimplename(loc, name, ref, allowFileClass)) return kScanNotMine;
    const bool eventname = ref.item == nullptr && ref.fn == kFnEventParm && ref.xn > 99;
    const bool constname = ref.item == nullptr && ref.fn == kFnConstant && ref.xn > 1767;
    if (eventname || constname) {
      str255 text2;
      tokpriv::getname(ref, 0, text2);
      tokpriv::put(out, eventname ? kTokEventName : kTokConstName);
      tokpriv::put(out, text2.len());
      tokpriv::put(out, text2.chars(), text2.len());
    } else {
      uchar token[kTokenRoomSmall];
      int32_t len = 0;
      if (!ref.gettoken(kTokenRoomSmall, token, len)) return fail(kErrTokNotFound, p, q);
      tokpriv::put(out, token, len);
    }
    tookoperand(true, q);
    return kScanOn;
  }

  // 9. A notation path, where the plain name scan stopped at q.
  int16_t scannotation(int32_t q) {
    int32_t next = p;
    const int16_t err = toknotation(loc, text, p, q, limit, next, errstart, errend, out);
    if (err != 0) return err;
    tookoperand(true, next > p ? next : q);
    return kScanOn;
  }

  // 8 and 9. Names: a function, a variable or field, else notation.
  int16_t scanname(bool marker) {
    const int32_t q = nameend();
    if (!marker) {
      const int16_t step = q < limit && text[q] == '(' ? scancall(q) : scansimplename(q);
      if (step != kScanNotMine) return step;
    }
    return scannotation(q);
  }

  // One token at p: kScanOn, or the code the calculation ends with (0 at a
  // terminator, end set to it).
  int16_t step(int32_t& end) {
    const uchar c = text[p];
    const bool marker = atmarker();
    if (atterminator(marker)) {
      if (dangling) return fail(kErrTokOperand, p, p + 1);
      end = p;
      return 0;
    }
    // 2. Blanks.
    if (c == ' ') {
      ++p;
      return kScanOn;
    }
    const int code = marker ? 0 : sets.code(c);
    if (code != 0) return scanoperator(code);
    const int16_t due = startoperand();
    if (due != kScanOn) return due;
    if (!marker && (c == '\'' || c == '"')) return scanstring(c);
    if (!marker && ((c >= '0' && c <= '9') || c == '.' || c == dpch)) return scannumber();
    return scanname(marker);
  }

  // The end of the text: every level closed and no operand due.
  int16_t finish() {
    if (lv.depth > 0) return fail(kErrTokUnclosed, limit, limit + 1);
    if (dangling) return fail(kErrTokOperand, limit, limit + 1);
    return 0;
  }
};

}  // namespace

int16_t tokcalc(const locptype& loc, const uchar* text, int32_t start, int32_t& end, const strxxx* terminators,
                int32_t& errstart, int32_t& errend, hptr& out, uchar allowFileClass) {
  if (start >= end) return 0;
  // A calculation inside a list inside a calculation counts as nesting too.
  const tokpriv::nestguard nesting;
  if (nesting.deeper(kMaxDepth)) {
    errstart = start;
    errend = start + 1;
    return kErrTokDepth;
  }
  // The sets follow the locale separator.
  static thread_local scansets sSets;
  if (sSets.separator != fsch) sSets = scansets();
  const termset terms(terminators);
  levels open;
  calcscan scan(loc, text, start, end, terms, sSets, open, errstart, errend, out, allowFileClass);
  while (scan.p < scan.limit) {
    const int16_t step = scan.step(end);
    if (step != kScanOn) return step;
  }
  return scan.finish();
}

// ---------------------------------------------------------------- square-bracket texts

namespace {

// A calculation opened by "[" in square-bracket text: function 91 (whose
// byte is "[") as its first token would read as the escaped "[[", so it is
// written in the escaped function form.
void escapefirst91(hptr& out, int32_t at) {
  if (tokpriv::used(out) <= at || tokpriv::base(out)[at] != kSquareOpen) return;
  tokpriv::put(out, uchar{0});
  tokpriv::put(out, uchar{0});
  uchar* b = tokpriv::base(out);
  const int32_t n = tokpriv::used(out);
  std::memmove(b + at + 3, b + at + 1, static_cast<std::size_t>(n - at - 3));
  b[at] = kTokFuncEscape;
  b[at + 1] = 0;
  b[at + 2] = kSquareOpen;
}

int16_t squarewalk(const locptype& loc, uchar open, const uchar* text, int32_t start, int32_t& end,
                   const strxxx* terminators, int32_t& errstart, int32_t& errend, hptr& out) {
  const termset callers(terminators);
  termset inner(terminators);
  inner.add(']');
  str255 innerstr;
  inner.tostring(innerstr);
  const int32_t limit = end;
  int32_t p = start;
  while (p < limit) {
    int32_t i = p;
    while (i < limit && text[i] != '[' && !(callers.any() && callers.has(text[i]))) {
      // In form B the byte opens a calculation: as literal text it would be
      // read as one.
      if (text[i] == open && open != kSquareOpen) {
        errstart = i;
        errend = i + 1;
        return kErrTokControlByte;
      }
      ++i;
    }
    tokpriv::put(out, text + p, i - p);
    if (i >= limit) break;
    if (text[i] != '[') {
      end = i;
      return 0;
    }
    if (i + 1 >= limit) break;  // "[" as the very last character is dropped
    tokpriv::put(out, open);
    if (text[i + 1] == '[') {
      tokpriv::put(out, kSquareOpen);
      p = i + 2;
      continue;
    }
    const int32_t at = tokpriv::used(out);
    int32_t calcend = limit;
    const int16_t err = tokcalc(loc, text, i + 1, calcend, &innerstr, errstart, errend, out, 0);
    if (err != 0) return err;
    escapefirst91(out, at);
    tokpriv::put(out, kTokSquareEnd);
    if (calcend < limit && text[calcend] != ']') {
      // A caller's terminator ended the calculation: the text ends there.
      end = calcend;
      return 0;
    }
    p = calcend + 1;
  }
  return 0;
}

}  // namespace

int16_t toksquare(const locptype& loc, const uchar* text, int32_t start, int32_t& end, const strxxx* terminators,
                  int32_t& errstart, int32_t& errend, hptr& out) {
  return squarewalk(loc, kSquareOpen, text, start, end, terminators, errstart, errend, out);
}

// ---------------------------------------------------------------- key lists and event lists

namespace {

// A word of a key list read as a key. Only a key whose text (what the list
// shows for it) is one word that reads back as the same key is taken: a
// word such as the byte 0 reads as the empty key, which shows as nothing
// and would drop out of the list's text.
bool readkey(const str255& word, qRecordKey& key) {
  if (!key.convFromText(word, 0)) return false;
  str255 shown;
  key.convToText(shown, kCsetNative);
  if (shown.empty() || shown.pos(' ', kCsetNative) != 0) return false;
  qRecordKey again;
  return again.convFromText(shown, 0) && std::memcmp(again.b, key.b, sizeof key.b) == 0;
}

// The text a key list by calculation shows can open with a lone "[": with
// no library open a path whose bracket holds a quoted name shows a blank
// between the bracket and the quote marker, which would otherwise read as
// a marker taking the bracket in. That "[" reads as a key, so a text that
// opens so may be a stored calculation's own.
bool opensbracketedname(const uchar* text, int32_t p, int32_t n) {
  const int32_t m = dslash.len();
  return m > 0 && p + 2 + m <= n && text[p] == '[' && text[p + 1] == ' ' &&
         std::memcmp(text + p + 2, dslash.chars(), static_cast<std::size_t>(m)) == 0;
}

// The whole text as the calculation of a key list, after its two head
// bytes. Text after a separator would be dropped silently: it is refused.
int16_t tokkeycalc(const locptype& loc, const uchar* text, int32_t n, int32_t& errstart, int32_t& errend,
                   hptr& out) {
  const uchar calchead[2] = {kKeyListMark, kKeyListCalc};
  tokpriv::put(out, calchead, 2);
  str15 sep(fsch, kCsetNative);
  int32_t end = n;
  const int16_t err = tokcalc(loc, text, 0, end, &sep, errstart, errend, out, 0);
  if (err != 0 || end >= n) return err;
  errstart = end;
  errend = n;
  return kErrTokKeyCalc;
}

int16_t tokkeylist(const locptype& loc, const uchar* text, int32_t n, int32_t& errstart, int32_t& errend, hptr& out) {
  int32_t p = 0;
  while (p < n && text[p] == ' ') ++p;
  const uchar head[2] = {kKeyListMark, kKeyListCodes};
  if (p >= n) {
    tokpriv::put(out, head, 2);
    return 0;
  }
  int32_t w = p;
  while (w < n && text[w] != ' ') ++w;
  qRecordKey key;
  str255 word;
  word.set(text + p, static_cast<short>(std::min<int32_t>(w - p, 255)), kCsetNative);
  if (w - p <= 255 && readkey(word, key)) {
    const int32_t mark = tokpriv::used(out);
    const bool bracketfirst = opensbracketedname(text, p, n);
    tokpriv::put(out, head, 2);
    tokpriv::put(out, key.b, 2);
    for (;;) {
      p = w;
      while (p < n && text[p] == ' ') ++p;
      if (p >= n) return 0;
      w = p;
      while (w < n && text[w] != ' ') ++w;
      qRecordKey next;
      word.set(text + p, static_cast<short>(std::min<int32_t>(w - p, 255)), kCsetNative);
      if (w - p > 255 || !readkey(word, next)) {
        // Keys up to here; a text that opens as a shown calculation does is
        // taken as one where it reads whole as one.
        if (bracketfirst) {
          tokpriv::setused(out, mark);
          int32_t calcstart = 0, calcend = 0;
          if (tokkeycalc(loc, text, n, calcstart, calcend, out) == 0) return 0;
        }
        errstart = p;
        errend = w;
        return kErrTokKey;
      }
      tokpriv::put(out, next.b, 2);
    }
  }
  const int16_t err = tokkeycalc(loc, text, n, errstart, errend, out);
  if (err != 0 && errstart <= p && errend <= w) {
    errstart = p;
    errend = w;
    return kErrTokKeyCalc;
  }
  return err;
}

int16_t tokeventlist(const uchar* text, int32_t n, int32_t& errstart, int32_t& errend, hptr& out) {
  int32_t p = 0;
  while (p <= n) {
    int32_t e = p;
    while (e < n && text[e] != fsch) ++e;
    const int32_t len = e - p;
    if (len > 0) {
      str255 piece;
      piece.set(text + p, static_cast<short>(std::min<int32_t>(len, 255)), kCsetNative);
      short constant = 0;
      int32_t value = 0;
      bool numbered = false;
      if (len <= 255 && fldval::ctopreconst(900, 1049, piece, constant)) {
        fldval::cfmpreconst(constant, value);
        numbered = true;
      } else if (len <= 255 && vali(piece, value) && value >= 1 && value <= 31999) {
        numbered = true;
      }
      if (numbered) {
        tokpriv::put(out, kEventNumbered);
        tokpriv::put16(out, value);
      } else if (len <= kEventMaxShortName) {
        tokpriv::put(out, static_cast<uchar>(len));
        tokpriv::put(out, text + p, len);
      } else if (len <= kMaxLongItem) {
        // A long name takes the escape form, which every reader knows.
        tokpriv::put(out, kEventLongName);
        tokpriv::put16(out, len);
        tokpriv::put(out, text + p, len);
      } else {
        errstart = p;
        errend = e;
        return kErrTokItemTooLong;
      }
    }
    p = e + 1;
  }
  return 0;
}

}  // namespace

// ---------------------------------------------------------------- the client's entry point

int16_t tokcalc(const locptype& loc, short kind, uchar cset, const uchar* text, int32_t n, handle& out,
                int32_t& errstart, int32_t& errend) {
  errstart = 0;
  errend = 0;
  out.alloc(0);
  if (n < 0 || text == nullptr) n = 0;
  tempbuf buf;
  const uchar* src = text;
  if (cset != kCsetNative && n > 0) {
    uchar* conv = nullptr;
    int32_t convlen = 0;
    csetclass::convcset(cset, const_cast<uchar*>(text), n, kCsetNative, conv, convlen, buf, 0);
    src = conv;
    n = convlen;
  }
  if (!out.alloc(255)) merror();
  out.setused(0);
  hptr at{out.phan(), 0};
  int32_t end = n;
  int16_t err = 0;
  switch (kind) {
    case kTokSquare: err = toksquare(loc, src, 0, end, nullptr, errstart, errend, at); break;
    case kTokCalc:
    case kTokCalcParm: err = tokcalc(loc, src, 0, end, nullptr, errstart, errend, at, 0); break;
    case kTokFieldCalc: break;
    case kTokWindowSquare:
      err = squarewalk(loc, kWindowSquareOpen, src, 0, end, nullptr, errstart, errend, at);
      break;
    case kTokPlainText: tokpriv::put(at, src, n); break;
    case kTokKeyList: err = tokkeylist(loc, src, n, errstart, errend, at); break;
    case kTokSql: err = tokSQL(loc, src, 0, end, nullptr, errstart, errend, at); break;
    case kTokEventList: err = tokeventlist(src, n, errstart, errend, at); break;
    default: {
      // A list text of blanks only holds nothing, like an empty one: its
      // text is empty either way.
      int32_t first = 0;
      while (first < n && src[first] == ' ') ++first;
      if (first < n) err = tokparmlist(loc, kind, src, 0, end, nullptr, errstart, errend, at);
      break;
    }
  }
  out = handle(at.han);
  if (err != 0) out.alloc(0);
  return err;
}
