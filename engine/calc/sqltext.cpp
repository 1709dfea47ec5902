// SQL text in calculations (kind 32): plain SQL with embedded pieces the
// system evaluates before the statement is sent — square-bracket
// calculations, bind variables "@[name]", calls of the SQL-building
// functions and their macro form "<NAME args>". The token form is a row of
// elements: a kind byte, a 16-bit big-endian payload length, the payload.

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "core/iface/dmc.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/client.h"
#include "engine/calc/sqltext.h"
#include "engine/calc/tokens.h"
#include "engine/calc/tokpriv.h"
#include "platform/errors.h"

namespace {

// Turns SQL text into a row of elements, turns that row back into text, and writes calculated
// values so that they fit the SQL around them. tokSQL walks the text from left to right, writes
// plain runs itself and hands embedded pieces to the functions above it, which report through
// length how far they read. Payloads of known size go out through element; calculations are
// written between openelement and finishelement, paired by one offset. untokSQL steps through the
// row by the stored lengths, so each length must match its payload exactly. sqlquoteafter gives
// the open-quote state in the form sqlsquaretext takes.
constexpr int32_t kResSqlFunctions = 3352;
constexpr int32_t kResMacroWords = 3340;
// The greatest value of a short, the type in which element passes the length on; a longer run
// would change its value in that cast.
constexpr int32_t kMaxPlainRun = 32767;
constexpr int32_t kMaxMacroText = 80;
constexpr int32_t kMaxRefToken = 256;

// The characters at which tokSQL ends a plain run. Each needs its own case in the switch there:
// the default case leaves length at the whole remainder, so the rest of the text would be skipped.
bool isstop(uchar c) { return c == '@' || c == '[' || c == '<' || c == '(' || c == '\'' || c == '"'; }

// Characters of a name: not a blank, not a stop character, not one of the
// characters that break names apart in calculations.
bool isnamechar(uchar c) {
  if (c >= 0x80) return true;
  return std::isalnum(c) || c == '_' || c == '#' || c == '$' || c == '.' || c == '%';
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(uppc(static_cast<uchar>(c), kCsetNative));
  return s;
}

// The "$"-separated words of a resource text.
std::vector<std::string> words(int32_t res) {
  str255 text;
  rstr(res, text, kCsetNative);
  // Empty words keep their place, so "A$$B" gives three entries and an empty resource gives one
  // empty entry. tokSQLMacro depends on the positions, and callers must skip the empty entries,
  // since an empty string is found in every name.
  std::vector<std::string> out;
  std::string all(text.view());
  size_t from = 0;
  for (;;) {
    const size_t at = all.find('$', from);
    out.push_back(all.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  return out;
}

void element(uchar kind, const uchar* p, int32_t n, hptr& out) {
  tokpriv::put(out, kind);
  dmrAddTokenizedSqlText(p, static_cast<short>(n), out);
}

// A run of plain text as one element; 8730 when it is too long.
int16_t plain(const uchar* text, int32_t from, int32_t to, int32_t& errstart, int32_t& errend, hptr& out) {
  if (to <= from) return 0;
  if (to - from > kMaxPlainRun) {
    errstart = from;
    errend = to;
    return kErrSqlTextTooLong;
  }
  element(kSqlPlain, text + from, to - from, out);
  return 0;
}

// Opens an element whose payload is written next; finish fills its length.
int32_t openelement(uchar kind, hptr& out) {
  tokpriv::put(out, kind);
  // An offset and not a pointer, because the buffer may move while the payload is written. It
  // points at the two length bytes, one past the kind byte.
  const int32_t at = tokpriv::used(out);
  tokpriv::put16(out, 0);
  return at;
}

int16_t finishelement(int32_t at, hptr& out, int32_t errstart, int32_t errend, int32_t& es, int32_t& ee) {
  // The 2 is the size of the length field itself. With at = 10 and 15 bytes used the payload is 3
  // bytes long, and the bytes at 10 and 11 become 0 and 3.
  const int32_t n = tokpriv::used(out) - at - 2;
  if (n > 0xFFFF) {
    es = errstart;
    ee = errend;
    return kErrSqlTextTooLong;
  }
  uchar* b = tokpriv::base(out);
  b[at] = static_cast<uchar>(n >> 8);
  b[at + 1] = static_cast<uchar>(n & 0xFF);
  return 0;
}

}  // namespace

// Writes the length and the bytes; the kind byte must already be in out. A payload above 32767
// bytes arrives as a negative short and the cast restores it: 40000 comes in as -25536 and is
// written as 40000. A length of zero still writes its two length bytes.
void dmrAddTokenizedSqlText(const uchar* bytes, short length, hptr& out) {
  const uint16_t n = static_cast<uint16_t>(length);
  tokpriv::put16(out, n);
  if (n > 0) tokpriv::put(out, bytes, n);
}

// On entry length is what remains of the text from the "[" on; on success it is what was consumed,
// including the "]". The calculation ends at the first "]", whatever stands between.
int16_t tokSQLSquare(const locptype& loc, const uchar* text, int32_t start, int32_t& length, int32_t& errstart,
                     int32_t& errend, hptr& out) {
  const int32_t end = start + length;
  // "[[" starts no calculation. Both brackets are stored as plain text, so untokSQL gives back the
  // same two characters.
  if (start + 1 < end && text[start + 1] == '[') {
    static const uchar twin[2] = {'[', '['};
    element(kSqlPlain, twin, 2, out);
    length = 2;
    return 0;
  }
  int32_t close = start + 1;
  while (close < end && text[close] != ']') ++close;
  if (close >= end) {
    errstart = start;
    errend = end;
    return kErrSqlNoClose;
  }
  const int32_t at = openelement(kSqlSquare, out);
  int32_t sqend = close;
  if (int16_t err = toksquare(loc, text, start, sqend, nullptr, errstart, errend, out)) return err;
  if (int16_t err = finishelement(at, out, start, close, errstart, errend)) return err;
  length = close + 1 - start;
  return 0;
}

int16_t tokSQLBind(const locptype& loc, const uchar* text, int32_t start, int32_t& length, int32_t& errstart,
                   int32_t& errend, hptr& out) {
  const int32_t end = start + length;
  // Skips the "@[", so close - (start + 2) is the length of the name.
  int32_t close = start + 2;
  while (close < end && text[close] != ']') ++close;
  if (close >= end) {
    errstart = start;
    errend = end;
    return kErrSqlNoClose;
  }
  fldfnxn ref;
  int32_t es = 0, el = 0;
  const int32_t namestart = start + 2;
  // es is relative to the name, so namestart is added to make it a position in the whole text. If
  // the resulting range is empty or passes the "]", the whole name is marked instead.
  if (ref.setfromname(loc, kCsetNative, text + namestart, close - namestart, es, el, 0) != 0 || ref.isempty1()) {
    errstart = namestart + es;
    errend = namestart + es + (el > 0 ? el : close - namestart);
    if (errend <= errstart || errend > close) {
      errstart = namestart;
      errend = close;
    }
    return kErrTokNotFound;
  }
  uchar token[kMaxRefToken];
  int32_t n = 0;
  if (!ref.gettoken(kMaxRefToken, token, n) || n <= 0) {
    errstart = namestart;
    errend = close;
    return kErrTokNotFound;
  }
  // The payload is the token of the reference, not its name; untokSQL asks for the name again when
  // it writes the text.
  element(kSqlBind, token, n, out);
  length = close + 1 - start;
  return 0;
}

int16_t tokSQLCalc(const locptype& loc, const uchar* text, int32_t start, int32_t& length, int32_t& errstart,
                   int32_t& errend, hptr& out) {
  // start is where the name begins; the group's "(" follows it.
  const int32_t end = start + length;
  int32_t depth = 0;
  uchar quote = 0;
  int32_t open = -1;
  int32_t i = start;
  // Finds the ")" that matches the first "(". Parentheses inside quotes do not count, so in f(')')
  // the loop breaks at the last character. After the loop, i == end means that no match was found.
  for (; i < end; ++i) {
    const uchar c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(') {
      if (open < 0) open = i;
      ++depth;
    } else if (c == ')') {
      if (--depth == 0) break;
    }
  }
  std::string name(reinterpret_cast<const char*>(text + start), static_cast<size_t>((open < 0 ? end : open) - start));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  name.erase(0, name.find_first_not_of(' ') == std::string::npos ? name.size() : name.find_first_not_of(' '));
  name = upper(name);
  bool building = false;
  // A word matches anywhere in the name, in any case: with FOO in the list, "myfoo" counts as
  // well. An empty name, as in "(a + b)", matches nothing and its parenthesis stays text.
  for (const std::string& f : words(kResSqlFunctions))
    if (!f.empty() && name.find(upper(f)) != std::string::npos) building = true;
  if (!building) {
    // An SQL function: its name and "(" stay text, its parameters are SQL.
    const int32_t upto = open < 0 ? end : open + 1;
    if (int16_t err = plain(text, start, upto, errstart, errend, out)) return err;
    length = upto - start;
    return 0;
  }
  // Tested after the SQL function case, so that a plain function never fails here; tokSQL meets an
  // unclosed quote in its parameters itself.
  if (quote) {
    errstart = start;
    errend = end;
    return kErrTokString;
  }
  if (depth != 0 || i >= end) {
    errstart = start;
    errend = end;
    return kErrTokUnclosed;
  }
  const int32_t at = openelement(kSqlCall, out);
  int32_t calcend = i + 1;
  if (int16_t err = tokcalc(loc, text, start, calcend, nullptr, errstart, errend, out, 0)) return err;
  if (int16_t err = finishelement(at, out, start, i + 1, errstart, errend)) return err;
  length = i + 1 - start;
  return 0;
}

int16_t tokSQLMacro(const locptype& loc, const uchar* text, int32_t start, int32_t& length, int32_t& errstart,
                    int32_t& errend, hptr& out) {
  const int32_t end = start + length;
  int32_t p = start + 1;
  while (p < end && text[p] == ' ') ++p;
  const int32_t take = std::min<int32_t>(end - p, kMaxMacroText);
  const std::string rest(reinterpret_cast<const char*>(text + p), static_cast<size_t>(take));
  const std::string up = upper(rest);
  const std::vector<std::string> names = words(kResSqlFunctions);
  int macro = 0;
  size_t wordat = std::string::npos;
  // The first five words of the resource are the macros, tried in list order, so an earlier word
  // wins even if a later one stands further left. macro is the index plus one, which leaves 0 for
  // no match.
  for (size_t k = 0; k < names.size() && k < 5; ++k) {
    const std::string n = upper(names[k]);
    if (n.empty()) continue;
    wordat = up.find(n);
    if (wordat != std::string::npos) {
      macro = static_cast<int>(k) + 1;
      break;
    }
  }
  if (!macro) {
    // Without ">" the "<" is a comparison; with one, an unknown macro,
    // which is never reported: the caller keeps the "<" as text.
    const bool closed = std::memchr(text + start + 1, '>', static_cast<size_t>(end - start - 1)) != nullptr;
    if (!closed) {
      static const uchar lt = '<';
      element(kSqlPlain, &lt, 1, out);
      length = 1;
      return 0;
    }
    errstart = start;
    errend = end;
    return kErrSqlMacro;
  }
  // Absolute positions of the macro word and of its closing ">".
  const int32_t word = p + static_cast<int32_t>(wordat);
  // A known macro without ">" runs to the end of the text.
  int32_t close = word;
  while (close < end && text[close] != '>') ++close;
  // The macro is rewritten as an ordinary call, name and parentheses, so that tokcalc can read it.
  std::string call = upper(names[static_cast<size_t>(macro - 1)]) + "(";
  if (macro <= 4) {
    // The limit keeps from at or before close: a macro with nothing after its name gives empty
    // parentheses and not a negative length.
    const int32_t from = std::min(word + 11, close);
    call.append(reinterpret_cast<const char*>(text + from), static_cast<size_t>(close - from));
  } else {
    // Leading keywords become quoted parameters, each followed by fsch; the first word that is no
    // keyword starts the field list, which is copied unchanged. With x as a keyword and fsch as a
    // comma, "x a,b" becomes 'x',a,b.
    int32_t q = std::min(word + 10, close);
    const std::vector<std::string> keys = words(kResMacroWords);
    for (;;) {
      while (q < close && text[q] == ' ') ++q;
      const int32_t w = q;
      while (q < close && text[q] != ' ' && text[q] != sepch) ++q;
      // A word counts as a keyword only if a blank ends it. The last word before the ">" therefore
      // stays a field even when its text matches a keyword.
      const bool finished = q < close && text[q] == ' ';
      const std::string wordtext(reinterpret_cast<const char*>(text + w), static_cast<size_t>(q - w));
      bool keyword = false;
      if (finished && !wordtext.empty())
        for (const std::string& k : keys)
          if (!k.empty() && upper(k).find(upper(wordtext)) != std::string::npos) keyword = true;
      if (!keyword) {
        call.append(reinterpret_cast<const char*>(text + w), static_cast<size_t>(close - w));
        break;
      }
      call += "'" + wordtext + "'";
      call += static_cast<char>(fsch);
    }
  }
  call += ")";
  const int32_t at = openelement(kSqlMacro, out);
  int32_t callend = static_cast<int32_t>(call.size());
  int32_t es = 0, ee = 0;
  if (tokcalc(loc, reinterpret_cast<const uchar*>(call.data()), 0, callend, nullptr, es, ee, out, 0) != 0 ||
      finishelement(at, out, 0, 0, es, ee) != 0) {
    // Takes the element back, its kind byte at at - 1 included, because tokSQL then writes the "<"
    // as plain text in the same place. es and ee are dropped since they are positions in the
    // rebuilt call, not in text.
    tokpriv::setused(out, at - 1);
    errstart = start;
    errend = close < end ? close + 1 : end;
    return kErrSqlMacro;
  }
  length = (close < end ? close + 1 : end) - start;
  return 0;
}

// Reads text from start to end. On an error, out keeps the elements written before it, and
// errstart and errend mark the place in text.
int16_t tokSQL(const locptype& loc, const uchar* text, int32_t start, int32_t& end, const strxxx* terminators,
               int32_t& errstart, int32_t& errend, hptr& out) {
  // The first terminator ends the text, inside quotes too, and end is moved to it for the caller.
  if (terminators) {
    for (int32_t i = start; i < end; ++i) {
      if (terminators->pos(text + i, 1, kCsetNative)) {
        end = i;
        break;
      }
    }
  }
  int32_t pos = start;
  while (pos < end) {
    int32_t q = pos;
    while (q < end && !isstop(text[q])) ++q;
    int32_t runend = q;
    if (q < end && text[q] == '(') {
      // The name of a call belongs to the call, not to the text before it.
      int32_t b = q;
      while (b > pos && text[b - 1] == ' ') --b;
      while (b > pos && isnamechar(text[b - 1])) --b;
      // In "a = count (x)" the "(" is at 10; stepping back over the blank and the name gives 4, so
      // the plain run is "a = " and the call starts at "count".
      runend = b;
    }
    if (int16_t err = plain(text, pos, runend, errstart, errend, out)) return err;
    if (q >= end) break;
    const uchar c = text[q];
    int32_t length = end - q;
    int16_t err = 0;
    switch (c) {
      case '\'':
      case '"': {
        // s is the start of the quoted text not yet written. Only square brackets are evaluated
        // inside quotes: 'a[b]c' gives the plain text 'a, a calculation and the plain text c'. The
        // characters "@", "<" and "(" stay text there.
        int32_t s = q;
        int32_t i = q + 1;
        for (;;) {
          if (i >= end) {
            errstart = q;
            errend = end;
            return kErrTokString;
          }
          if (text[i] == c) {
            // A doubled quote is part of the literal and does not end it.
            if (i + 1 < end && text[i + 1] == c) {
              i += 2;
              continue;
            }
            break;
          }
          if (text[i] == '[') {
            if ((err = plain(text, s, i, errstart, errend, out)) != 0) return err;
            int32_t n = end - i;
            if ((err = tokSQLSquare(loc, text, i, n, errstart, errend, out)) != 0) return err;
            i += n;
            s = i;
            continue;
          }
          ++i;
        }
        if ((err = plain(text, s, i + 1, errstart, errend, out)) != 0) return err;
        pos = i + 1;
        continue;
      }
      case '[':
        err = tokSQLSquare(loc, text, q, length, errstart, errend, out);
        break;
      case '@':
        if (q + 1 < end && text[q + 1] == '[') {
          err = tokSQLBind(loc, text, q, length, errstart, errend, out);
        } else {
          err = plain(text, q, q + 1, errstart, errend, out);
          length = 1;
        }
        break;
      case '<': {
        // Separate error positions keep the caller's errstart and errend untouched, as a failed
        // macro is no error: the "<" becomes text and reading goes on with the next character.
        int32_t es = 0, ee = 0;
        if (tokSQLMacro(loc, text, q, length, es, ee, out) != 0) {
          err = plain(text, q, q + 1, errstart, errend, out);
          length = 1;
        }
        break;
      }
      case '(': {
        length = end - runend;
        err = tokSQLCalc(loc, text, runend, length, errstart, errend, out);
        // length was counted from the start of the name, so q must move back there before pos is
        // set to q + length.
        q = runend;
        break;
      }
      default:
        break;
    }
    if (err) return err;
    pos = q + length;
  }
  return 0;
}

// With examine set, out receives marks for the bytes of the stream in place of text. end returns
// the position where reading stopped, which is below the given end when the last element is cut
// short.
void untokSQL(uchar examine, const locptype& loc, const uchar* stream, int32_t start, int32_t& end, hptr& out) {
  int32_t pos = start;
  while (pos + 3 <= end) {
    const uchar kind = stream[pos];
    const int32_t n = tokpriv::be16(stream + pos + 1);
    const int32_t at = pos + 3;
    if (at + n > end) break;  // an element that runs past the stream ends it
    if (examine) {
      // One mark for each of the three header bytes.
      addexam(1, kExamPunct, out);
      addexam(1, kExamSqlLength, out);
      addexam(1, kExamPunct, out);
    }
    switch (kind) {
      case kSqlSquare: {
        // e goes in as the end of the payload and comes back as the place where the reading
        // stopped; bytes left over are marked as literal, so that the marks still cover all n
        // bytes.
        int32_t e = at + n;
        untoksquare(examine, loc, stream, at, e, out);
        if (examine && e < at + n) addexam(at + n - e, kExamLiteral, out);
        break;
      }
      case kSqlCall: {
        int32_t e = at + n;
        untokcalc(examine, loc, stream, at, e, out);
        if (examine && e < at + n) addexam(at + n - e, kExamLiteral, out);
        break;
      }
      case kSqlBind: {
        if (examine) {
          addexam(n, kExamFieldRef, out);
          break;
        }
        tokpriv::text(examine, out, "@[");
        fldfnxn ref;
        int32_t e = n;
        str255 name;
        // A reference that gives no name leaves "@[]" in the text.
        if (ref.setfromtoken(loc, stream + at, 0, e) && dmcGetname(ref, 1, name)) dmrAddCharBuf(name, 0, out);
        tokpriv::text(examine, out, "]");
        break;
      }
      case kSqlMacro: {
        if (examine) {
          int32_t e = at + n;
          untokcalc(examine, loc, stream, at, e, out);
          if (e < at + n) addexam(at + n - e, kExamLiteral, out);
          break;
        }
        handle scratch;
        if (!scratch.alloc(255)) merror();
        scratch.setused(0);
        hptr sp{scratch.phan(), 0};
        int32_t e = at + n;
        untokcalc(0, loc, stream, at, e, sp);
        scratch = handle(sp.han);
        const std::string callt(reinterpret_cast<const char*>(scratch.data()), static_cast<size_t>(scratch.used()));
        scratch.alloc(0);
        const size_t open = callt.find('(');
        // Reverses the rewriting in tokSQLMacro. With fsch as a comma, NAME('x',a,b) becomes
        // "<NAME x a,b>": leading quoted parameters lose their quotes and their separators turn
        // into blanks. The first other character starts the tail, copied without its final ")".
        std::string text = "<" + upper(callt.substr(0, std::min<size_t>(open, 15))) + " ";
        size_t i = open == std::string::npos ? callt.size() : open + 1;
        bool inquote = false;
        for (; i < callt.size(); ++i) {
          const char c = callt[i];
          if (c == '\'') {
            inquote = !inquote;
            continue;
          }
          if (inquote) {
            text += c;
          } else if (static_cast<uchar>(c) == fsch) {
            text += ' ';
          } else {
            break;
          }
        }
        std::string tail = i < callt.size() ? callt.substr(i) : std::string();
        if (!tail.empty() && tail.back() == ')') tail.pop_back();
        text += tail + ">";
        tokpriv::put(out, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()));
        break;
      }
      case kSqlPlain:
        if (examine)
          addexam(n, kExamPlainSql, out);
        else
          tokpriv::put(out, stream + at, n);
        break;
      default:
        if (examine) addexam(n, kExamLiteral, out);
        break;
    }
    pos = at + n;
  }
  end = pos;
}

namespace {
// Text that reads as a plain number (a sign, digits, one decimal point):
// it cannot form SQL of its own, so it stands as a number.
bool readsasnumber(const uchar* p, int32_t n) {
  int32_t i = 0, digits = 0, points = 0;
  if (n > 0 && (p[0] == '-' || p[0] == '+')) ++i;
  for (; i < n; ++i) {
    if (p[i] >= '0' && p[i] <= '9') ++digits;
    else if ((p[i] == dpch || p[i] == '.') && points == 0) ++points;
    else return false;
  }
  // A digit is required, so empty text, "-" and "." are no numbers, while "-.5" is one.
  return digits > 0;
}
}  // namespace

// The value as it must stand in the SQL, where quote is the quote open at that point, or 0.
// Outside quotes, text is wrapped in single quotes and those within it are doubled: it's becomes
// 'it''s', empty text becomes '' and the text 12 stays 12. Inside quotes nothing is wrapped and
// only the open quote character is doubled, so it's is unchanged between double quotes.
std::string sqlsquaretext(fldval& v, uchar quote, uchar& cset) {
  const ffttype t = v.gettype();
  uchar* vp = nullptr;
  int32_t vn = 0;
  hptrlock lock;
  cset = kCsetNative;
  v.getchar(vp, vn, lock, cset, 0);
  const bool number = t == kInteger || t == kNumber || t == kSequence || t == kBoolean || readsasnumber(vp, vn);
  const uchar q = quote ? quote : '\'';
  std::string safe;
  if (!quote && !number) safe.push_back(static_cast<char>(q));
  for (int32_t k = 0; k < vn; ++k) {
    if (vp[k] == q && (quote || !number)) safe.push_back(static_cast<char>(q));
    safe.push_back(static_cast<char>(vp[k]));
  }
  if (!quote && !number) safe.push_back(static_cast<char>(q));
  return safe;
}

// The quote still open after these bytes, given the one open before them, so that a literal can be
// followed over several runs. A doubled quote closes and reopens it, which leaves the state right:
// from 0, the bytes 'a''b return the single quote.
uchar sqlquoteafter(const uchar* p, int32_t n, uchar quote) {
  for (int32_t k = 0; k < n; ++k)
    if (quote ? p[k] == quote : (p[k] == '\'' || p[k] == '"')) quote = quote ? 0 : p[k];
  return quote;
}
