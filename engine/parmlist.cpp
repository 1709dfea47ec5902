// Tokenised parameter lists: reading, changing, tokenising and writing the
// lists of command parameters, of the SQL-building functions' field lists,
// of query lines and of Do method targets.

#include "engine/parmlist.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/iface/dmvars.h"
#include "core/iface/locptype.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "data/qtpstruct.h"
#include "engine/calc/fieldlist.h"
#include "engine/calc/tokpriv.h"
#include "engine/notation/attnums.h"
#include "engine/notation/notparse.h"
#include "platform/errors.h"

uchar fsch2 = 0;

namespace {

// The resources of the window mode words, in the order they are tried, and
// their mode bytes.
constexpr int32_t kModeWords[4] = {8210, 8211, 8212, 8217};
constexpr uchar kModeBytes[4] = {kWndModeStacked, kWndModeCentred, kWndModeMaximised, kWndModeMinimised};

// Attribute names: resource 26000 + number, the name before ":".
constexpr int32_t kAttributeNames = 26000;

bool isblank(uchar c) { return c == ' ' || c == '\t'; }

}  // namespace

int16_t addparmlistitemtok(const locptype& loc, short kind, uchar cset, const uchar* text, int32_t length,
                           handle& list) {
  handle tokens;
  int32_t errstart = 0, errend = 0;
  int16_t err = tokcalc(loc, kind, cset, text, length, tokens, errstart, errend);
  if (err == 0) err = addparmlistitem(kind, tokens.data(), tokens.used(), list);
  tokens.alloc(0);
  return err;
}

int16_t repparmlistitemtok(const locptype& loc, short n, short kind, uchar cset, const uchar* text, int32_t length,
                           handle& list, uchar firstHasMode) {
  handle tokens;
  int32_t errstart = 0, errend = 0;
  int16_t err = tokcalc(loc, kind, cset, text, length, tokens, errstart, errend);
  if (err == 0) err = repparmlistitem(n, kind, tokens.data(), tokens.used(), list, firstHasMode);
  tokens.alloc(0);
  return err;
}

// ---------------------------------------------------------------- window modes

bool FindDelimiterWord(const str255& text, uchar delimiter, const str80& word, short& delimiterPos, short& afterPos) {
  delimiterPos = 0;
  afterPos = 0;
  if (word.empty()) return false;
  for (short i = 1; i <= text.len(); ++i) {
    if (text[i] != delimiter) continue;
    short k = static_cast<short>(i + 1);
    while (k <= text.len() && isblank(text[k])) ++k;
    if (k + word.len() - 1 > text.len()) continue;
    if (std::memcmp(text.chars() + k - 1, word.chars(), word.len()) != 0) continue;
    delimiterPos = i;
    afterPos = static_cast<short>(k + word.len());
    return true;
  }
  return false;
}

void tokOpenWindow(const uchar* text, int32_t start, int32_t& length, uchar& mode, short& removed) {
  mode = kWndModeNone;
  removed = 0;
  if (length <= 0) return;
  str255 head;
  head.set(text + start, static_cast<short>(std::min<int32_t>(length, 255)), kCsetNative);
  head.convcase(1);
  // The head is square-bracket text: a "/" inside one of its calculations
  // (a division, or a quoted name the head's text shows as "//name//") is
  // no delimiter of the mode. Each closed bracket, "[" to its "]", is hidden
  // from the search; strings and quoted names inside it hide their brackets
  // (and a quote inside a quoted name opens no string). An escaped "[["
  // is text.
  const short m = dslash.len();
  auto markerat = [&](short k) {
    return m > 0 && k + m - 1 <= head.len() &&
           std::memcmp(head.chars() + k - 1, dslash.chars(), static_cast<std::size_t>(m)) == 0;
  };
  for (short i = 1; i <= head.len(); ++i) {
    if (head[i] != '[') continue;
    if (i < head.len() && head[i + 1] == '[') {
      ++i;
      continue;
    }
    short k = static_cast<short>(i + 1);
    int nest = 0;
    while (k <= head.len() && !(head[k] == ']' && nest == 0)) {
      if (markerat(k)) {
        k = static_cast<short>(k + m);
        while (k <= head.len() && !markerat(k)) ++k;
        k = static_cast<short>(k + m);
        continue;
      }
      if (head[k] == '\'' || head[k] == '"') {
        const uchar q = head[k++];
        while (k <= head.len() && head[k] != q) ++k;
      } else if (head[k] == '[') {
        ++nest;
      } else if (head[k] == ']') {
        --nest;
      }
      ++k;
    }
    if (k > head.len()) break;  // a bracket left open hides nothing
    for (short j = i; j <= k; ++j) head[j] = '[';
    i = k;
  }
  for (int i = 0; i < 4; ++i) {
    str80 word;
    if (!rstr(kModeWords[i], word, kCsetNative)) continue;
    word.convcase(1);
    short at = 0, after = 0;
    if (!FindDelimiterWord(head, '/', word, at, after)) continue;
    mode = kModeBytes[i];
    length = at - 1;
    removed = static_cast<short>(after - at);
    return;
  }
}

void untokOpenWindow(uchar mode, hptr& out) {
  for (int i = 0; i < 4; ++i) {
    if (kModeBytes[i] != mode) continue;
    str80 word;
    rstr(kModeWords[i], word, kCsetNative);
    dmrAddByteBuf(kCsetNative, reinterpret_cast<const uchar*>("/"), 1, 0, out);
    dmrAddCharsToByteBuf(word, 0, out);
    return;
  }
}

// ---------------------------------------------------------------- Do method targets

namespace {

// The attribute number of a name (which begins with "$") in the notation's
// table of all attributes, or 0.
short findattribute(const uchar* text, int32_t length) {
  return attnums::findatt(kCsetNative, text, length, attnums::attnumall0);
}

// The objects a Do-method target may name besides those of the table of
// all attributes: the next inheritance level and the field whose method
// runs. The context objects, whose attributes that table lists, do not
// answer them as attributes, so they are kept apart here.
short attnumDoObjects[] = {0, 88, 89, 0};

// The attribute number of the object part of a Do-method target, or 0.
short findobject(const uchar* text, int32_t length) {
  if (const short anum = findattribute(text, length)) return anum;
  // Sorted once, before any thread reads it.
  static const bool counted = (attnums::countAndSortAnums(attnumDoObjects), true);
  (void)counted;
  return attnums::findatt(kCsetNative, text, length, attnumDoObjects);
}

// The name of an attribute number (resource 26000 + n, before ":").
void attributename(int32_t n, strxxx& name) {
  name.clear();
  if (n <= 0) return;
  str255 text;
  rstr(kAttributeNames + n, text, kCsetNative);
  const short colon = text.pos(':', kCsetNative);
  if (colon > 0) text.setlen(static_cast<short>(colon - 1));
  name = text;
}

}  // namespace

void parseDoMethod(const uchar* text, int32_t length, handle& out) {
  out.alloc(0);
  if (length < 0) length = 0;
  short first = 0, second = 0;
  int32_t dot = 0;
  for (int32_t i = 1; i + 1 < length; ++i)
    if (text[i] == sepch) {
      dot = i;
      break;
    }
  if (dot > 0) {
    first = findobject(text, dot);
    if (first != 0) second = findattribute(text + dot + 1, length - dot - 1);
  } else {
    second = findattribute(text, length);
  }
  const bool astext = dot > 0 ? (first == 0 || second == 0) : second == 0;
  if (dot > 0 && first == 0) second = 0;
  // The text part: the whole text when nothing is an attribute, else the
  // part after the separator when only the first part is one.
  const uchar* rest = text;
  int32_t restlen = 0;
  if (astext) {
    if (first == 0) {
      rest = text;
      restlen = length;
    } else {
      rest = text + dot + 1;
      restlen = length - dot - 1;
      second = 0;
    }
  }
  if (!out.alloc(4 + restlen)) merror();
  uchar* p = out.data();
  p[0] = static_cast<uchar>(first >> 8);
  p[1] = static_cast<uchar>(first & 0xFF);
  p[2] = static_cast<uchar>(second >> 8);
  p[3] = static_cast<uchar>(second & 0xFF);
  if (restlen > 0) std::memcpy(p + 4, rest, static_cast<std::size_t>(restlen));
  out.setused(4 + restlen);
}

void untokDoMethod(uchar exam, const uchar* data, int32_t length, hptr& out) {
  if (length < 4) {
    if (exam && length > 0) addexam(length, kExamPunct, out);
    return;
  }
  const int32_t first = tokpriv::be16(data);
  const int32_t second = length == 4 ? tokpriv::be16(data + 2) : 0;
  if (exam) {
    addexam(4, kExamPunct, out);
    if (length > 4) addexam(length - 4, kExamLiteral, out);
    return;
  }
  str255 name;
  if (first != 0) {
    attributename(first, name);
    dmrAddCharsToByteBuf(name, 0, out);
    dmrAddByteBuf(kCsetNative, &sepch, 1, 0, out);
  }
  if (length == 4) {
    attributename(second, name);
    dmrAddCharsToByteBuf(name, 0, out);
  } else {
    dmrAddByteBuf(kCsetNative, data + 4, length - 4, 0, out);
  }
}

// ---------------------------------------------------------------- item headers

namespace tokpriv {

int32_t beginitem(hptr& out) {
  const int32_t at = used(out);
  const uchar header[2] = {kItemEmpty, 0};
  put(out, header, 2);
  return at;
}

int16_t finishitem(hptr& out, int32_t header, short kind, int32_t extra) {
  const int32_t len = used(out) - header - 2 - extra;
  uchar* p = base(out);
  if (len <= 0) {
    p[header] = kItemEmpty;
    p[header + 1] = 0;
    return 0;
  }
  if (len > kMaxLongItem) return kErrTokItemTooLong;
  if (len <= kMaxShortItem) {
    p[header] = static_cast<uchar>(kind);
    p[header + 1] = static_cast<uchar>(len);
    return 0;
  }
  // The long header takes one more byte: move the mode byte and data up.
  put(out, uchar{0});
  p = base(out);
  std::memmove(p + header + 3, p + header + 2, static_cast<std::size_t>(len + extra));
  p[header] = static_cast<uchar>(kind | kItemLongLength);
  p[header + 1] = static_cast<uchar>(len >> 8);
  p[header + 2] = static_cast<uchar>(len & 0xFF);
  return 0;
}

}  // namespace tokpriv

// ---------------------------------------------------------------- tokenising

namespace {

using tokpriv::termset;

bool isheadkind(short kind) {
  return kind == kListSquareHead || kind == kListCalcHead || kind == kListFieldHead || kind == kListHiddenHead ||
         kind == kListOpenWindow || kind == kListDoMethod;
}
bool isfieldlistkind(short kind) {
  return kind == kListFields || kind == kListQuotedFields || kind == kListSelectFields ||
         kind == kListCreateFields;
}

// Reads text from "from" to close as a calculation and gives the "(" that
// matches the ")" at close; -1 when there is none (or when close lies
// inside quoted text). The text is read from the front, as the tokeniser
// reads it: a quote opens a string only where an operand begins (inside a
// name it is a character of the name), a string runs to its closing quote
// (a doubled quote stays inside), and a quoted name (the quote marker to
// the next marker, or the strict quote to its closing marker and byte) is
// one name whatever it holds. The quote characters and parentheses inside
// strings and names are no quotes and no parentheses: read backwards, a "'"
// inside a quoted name took the text before it for a string. A marker right
// after "[" belongs to the bracket, as in notation brackets (start: where
// the text begins).
// candidate: from is a "(" that may open the list; it is taken only when it
// is itself the match, and a marker whose quote is never closed, which the
// tokeniser refuses, rules it out. Otherwise such a marker stays two
// characters.
int32_t calcopen(const uchar* text, int32_t start, int32_t from, int32_t close, bool candidate) {
  const int32_t m = dslash.len();
  const uchar* marker = dslash.chars();
  auto markerat = [&](int32_t i) {
    return m > 0 && i + m <= close + 1 && std::memcmp(text + i, marker, static_cast<size_t>(m)) == 0;
  };
  // Whether a character ends a name (after it an operand may begin).
  auto endsname = [](uchar c) {
    return c == fsch || c == '(' || c == '[' || c == ')' || (c != 0 && std::strchr(kNameStopSet, c) != nullptr);
  };
  // Deeper than any calculation the tokeniser takes: no candidate.
  constexpr size_t kCandidateDepth = 64;
  std::vector<int32_t> opens;
  bool inname = false;  // within a name: a quote is one of its characters
  // After a name's "]" the name goes on up to an operator as text of its
  // own: markers (closed or not), quotes and blanks there are characters
  // of it, as the tokeniser reads them.
  bool literal = false;
  for (int32_t i = from; i <= close;) {
    const uchar c = text[i];
    if (literal) {
      if (markerat(i)) {
        i += m;
        continue;
      }
      if (!endsname(c)) {
        ++i;
        continue;
      }
      literal = false;
    }
    if ((c == '"' || c == '\'') && !inname) {
      int32_t k = i + 1;
      while (k <= close && (text[k] != c || (k + 1 <= close && text[k + 1] == c))) k += text[k] == c ? 2 : 1;
      if (k > close) return -1;  // close is inside the string
      i = k + 1;
      continue;
    }
    if (markerat(i) && !(i > start && text[i - 1] == '[')) {
      const bool strict = i + m <= close && text[i + m] == notparse::kStrictQuote;
      int32_t k = i + m + (strict ? 1 : 0);
      while (k <= close && !(markerat(k) && (!strict || (k + m <= close && text[k + m] == notparse::kStrictQuote))))
        ++k;
      if (k <= close) {
        const int32_t after = k + m + (strict ? 1 : 0);
        // A name that goes on to a "[" is read again as bracket text from
        // its start, where markers are two characters of it: this one
        // opens no quoted name.
        int32_t j = after;
        while (j <= close && text[j] != sepch && !endsname(text[j])) ++j;
        if (j <= close && text[j] == '[') {
          i += m;
          inname = true;
          continue;
        }
        i = after;
        inname = true;
        continue;
      }
      if (candidate) return -1;
    }
    if (c == '(') {
      opens.push_back(i);
      if (candidate && opens.size() > kCandidateDepth) return -1;
    }
    if (c == ')' && !opens.empty()) {
      if (i == close) return opens.back();
      opens.pop_back();
      if (candidate && opens.empty()) return -1;  // the candidate closed before close
    }
    if (c != ' ') inname = !endsname(c);
    if (c == ']') literal = true;
    ++i;
  }
  return -1;
}

// The "(" that matches the ")" at close; -1 when there is none. literalhead:
// the head is square-bracket text, whose text outside its brackets is
// literal (quotes, markers and parentheses are plain characters there).
// The list then opens at the first "(" of that text from which the rest
// reads as a calculation closed by the ")" at close (calcopen): a "(" of
// the head's own text, read so, swallows the list's "(" into a quoted name
// or a string, or closes before close.
// texthead: the head is plain text (a Do method's target): the list opens
// at its first "(" from which the rest reads so, its quotes and markers
// being no calculation's; with none, the head is read as a calculation.
int32_t matchingopen(const uchar* text, int32_t start, int32_t close, bool literalhead = false,
                     bool texthead = false) {
  if (texthead) {
    for (int32_t i = start; i <= close; ++i)
      if (text[i] == '(' && calcopen(text, start, i, close, true) == i) return i;
  }
  if (!literalhead) return calcopen(text, start, start, close, false);
  for (int32_t i = start; i <= close;) {
    const uchar c = text[i];
    if (c == '[' && i + 1 <= close && text[i + 1] == '[') {
      i += 2;  // an escaped "["
      continue;
    }
    if (c == '[') {
      // A bracket's calculation runs to its "]": strings inside it hide
      // their brackets.
      int32_t k = i + 1;
      int nest = 0;
      while (k <= close && !(text[k] == ']' && nest == 0)) {
        if (text[k] == '\'' || text[k] == '"') {
          const uchar q = text[k++];
          while (k <= close && text[k] != q) ++k;
        } else if (text[k] == '[') {
          ++nest;
        } else if (text[k] == ']') {
          --nest;
        }
        ++k;
      }
      i = k + 1;
      continue;
    }
    if (c == '(' && calcopen(text, start, i, close, true) == i) return i;
    ++i;
  }
  return -1;
}

// The last non-blank position before end, or start - 1.
int32_t lastnonblank(const uchar* text, int32_t start, int32_t end) {
  int32_t i = end - 1;
  while (i >= start && text[i] == ' ') --i;
  return i;
}

// Tokenises the text of one calculation item; e receives its end.
int16_t tokcalcitem(const locptype& loc, const uchar* text, int32_t p, int32_t& e, const strxxx* terms,
                    int32_t& es, int32_t& ee, hptr& out) {
  return tokcalc(loc, text, p, e, terms, es, ee, out, 0);
}

// ---------------------------------------------------------------- query items

// Whether the letters "and" at i (i + 3 <= end) stand as a word of their
// own: a name character on either side makes them part of a longer word.
bool isandword(const uchar* text, int32_t begin, int32_t i, int32_t end) {
  if (i + 3 > end) return false;
  if (uppc(text[i], kCsetNative) != 'A' || uppc(text[i + 1], kCsetNative) != 'N' ||
      uppc(text[i + 2], kCsetNative) != 'D')
    return false;
  if (i > begin && CHRsets::charInValch(text[i - 1])) return false;
  if (i + 3 < end && CHRsets::charInValch(text[i + 3])) return false;
  return true;
}

int16_t tokqueryitem(const locptype& loc, const uchar* text, int32_t p0, int32_t& e, const termset& terms,
                     const strxxx* termstr, int32_t& es, int32_t& ee, hptr& out) {
  const int32_t end = e;
  int32_t p = p0;
  while (p < end && text[p] == ' ') ++p;
  if (p >= end || terms.stopsat(text, p, end)) {
    e = p;
    return 0;  // an empty item
  }
  int32_t wordend = p;
  while (wordend < end && !terms.stopsat(text, wordend, end)) ++wordend;
  str255 word;
  word.set(text + p, static_cast<short>(std::min<int32_t>(wordend - p, 255)), kCsetNative);
  word.convcase(1);
  qtpstruct q;
  str255 opword;
  int32_t op = -1;
  while (q.nextstring(opword, 1)) {
    opword.convcase(1);
    if (!opword.empty() && opword.len() <= word.len() && std::memcmp(opword.chars(), word.chars(), opword.len()) == 0) {
      op = q.type;
      break;
    }
  }
  if (op < 0) {
    es = p;
    ee = wordend;
    return kErrQueryOperator;
  }
  const int32_t itemstart = p;
  int32_t v = p + opword.len();
  const int32_t opat = tokpriv::used(out);
  tokpriv::put(out, static_cast<uchar>(op));
  tokpriv::put(out, kQueryValueCalc);
  const int32_t valueat = tokpriv::used(out);
  uchar valuekind = kQueryValueCalc;
  bool quotedvalue = false;

  if (op == 26 || op == 27) {
    // Two sides joined by the word "and": a copy of the text in which the
    // word becomes the separator (with blanks, so that positions stay) is
    // tokenised as a list of two calculations.
    valuekind = kQueryValueBetween;
    std::vector<uchar> copy(text, text + end);
    uchar quote = 0;
    int depth = 0;
    bool joined = false;
    int32_t stop = end;
    for (int32_t i = v; i < end; ++i) {
      const uchar c = copy[i];
      if (quote) {
        if (c == quote) quote = 0;
        continue;
      }
      if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')') {
        if (depth > 0) --depth;
      } else if (depth == 0 && joined && terms.stopsat(copy.data(), i, end)) {
        stop = i;
        break;
      } else if (depth == 0 && isandword(copy.data(), v, i, end)) {
        copy[i] = fsch;
        copy[i + 1] = ' ';
        copy[i + 2] = ' ';
        joined = true;
        i += 2;
      }
    }
    if (!joined) {
      es = itemstart;
      ee = end;
      return kErrQueryForm;
    }
    const int32_t listat = tokpriv::used(out);
    int32_t listend = stop;
    const int16_t err = tokparmlist(loc, kListCalcs, copy.data(), v, listend, nullptr, es, ee, out);
    if (err != 0) return err;
    if (tokpriv::used(out) <= listat || tokpriv::base(out)[listat] != 2) {
      es = v;
      ee = stop;
      return kErrQueryTwoValues;
    }
    e = stop;
  } else if (op == 28 || op == 29) {
    valuekind = kQueryValueList;
    int32_t open = v;
    while (open < end && text[open] != '(') ++open;
    int32_t close = open + 1;
    uchar quote = 0;
    for (; close < end; ++close) {
      const uchar c = text[close];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == ')') {
        break;
      }
    }
    if (open >= end || close >= end) {
      es = itemstart;
      ee = end;
      return kErrQueryForm;
    }
    int32_t listend = close + 1;
    const int16_t err = tokparmlist(loc, kListSquareHead, text, open, listend, nullptr, es, ee, out);
    if (err != 0) return err;
    int32_t after = close + 1;
    while (after < end && text[after] == ' ') ++after;
    if (after < end && !terms.stopsat(text, after, end)) {
      es = after;
      ee = end;
      return kErrQueryAfterQuote;
    }
    e = after;
  } else {
    while (v < end && text[v] == ' ') ++v;
    if (v < end && (text[v] == '"' || text[v] == '\'')) {
      const uchar quote = text[v];
      valuekind = quote == '"' ? kQueryValueDouble : kQueryValueSingle;
      quotedvalue = true;
      int32_t i = v + 1;
      for (;;) {
        if (i >= end) {
          es = v + 1;
          ee = end;
          return kErrTokString;
        }
        if (text[i] == quote) {
          if (i + 1 < end && text[i + 1] == quote) {
            i += 2;
            continue;
          }
          break;
        }
        ++i;
      }
      tokpriv::put(out, text + v + 1, i - v - 1);
      int32_t after = i + 1;
      while (after < end && text[after] == ' ') ++after;
      if (after < end && !terms.stopsat(text, after, end)) {
        es = after;
        ee = end;
        return kErrQueryAfterQuote;
      }
      e = after;
    } else {
      int32_t t = v;
      while (t < end && !terms.stopsat(text, t, end)) ++t;
      int32_t last = t;
      while (last > v && text[last - 1] == ' ') --last;
      if (last > v) {
        bool calc = text[v] == '(';
        for (int32_t i = v; !calc && i < last && text[i] != '['; ++i)
          calc = text[i] == '(' || text[i] == '+' || text[i] == '-' || text[i] == '*' || text[i] == '/';
        int32_t fileno = 0;
        if (!calc) {
          str255 name;
          name.set(text + v, static_cast<short>(std::min<int32_t>(last - v, 255)), kCsetNative);
          fldfnxn ref;
          if (last - v <= 255 && tokpriv::findname(loc, name, ref)) {
            calc = true;
          } else if (op >= 1 && op <= 4 && last - v <= 255 && tokpriv::findfilename(loc, name, fileno) &&
                     fileno > 0 && fileno <= 255) {
            valuekind = kQueryValueFile;
            tokpriv::put(out, static_cast<uchar>(fileno));
          }
        }
        if (valuekind != kQueryValueFile) {
          int16_t err;
          int32_t stop = t;
          if (calc) {
            err = tokcalcitem(loc, text, v, stop, termstr, es, ee, out);
          } else {
            valuekind = kQueryValueSquare;
            err = toksquare(loc, text, v, stop, termstr, es, ee, out);
          }
          if (err != 0) return err;
        }
      }
      e = t;
    }
  }

  const int32_t valuelen = tokpriv::used(out) - valueat;
  const bool hasvalue = valuelen > 0 || quotedvalue;
  if (qtpstruct::needsvalue(op) && !hasvalue) {
    es = itemstart;
    ee = e;
    return kErrQueryNoValue;
  }
  if (!qtpstruct::needsvalue(op) && hasvalue) {
    es = itemstart;
    ee = e;
    return kErrQueryValue;
  }
  if (valuekind == kQueryValueCalc && valuelen > 0) {
    const uchar* vb = tokpriv::base(out) + valueat;
    if (tokpriv::isonereference(loc, vb, 0, valuelen))
      valuekind = kQueryValueField;
    else if (valuelen > 2 && vb[0] == kOpOpen && vb[valuelen - 1] == kOpClose &&
             tokpriv::isonereference(loc, vb, 1, valuelen - 1))
      valuekind = kQueryValueParenField;
  }
  if (op >= 1 && op <= 4 && valuekind != kQueryValueField && valuekind != kQueryValueFile &&
      valuekind != kQueryValueParenField) {
    es = itemstart;
    ee = e;
    return kErrQueryNeedsField;
  }
  tokpriv::base(out)[opat + 1] = valuekind;
  return 0;
}

// The square-bracket text [p, end) with its trailing blanks removed.
int16_t toksquarehead(const locptype& loc, const uchar* text, int32_t p, int32_t end, int32_t& es, int32_t& ee,
                      hptr& out) {
  int32_t e = lastnonblank(text, p, end) + 1;
  if (e <= p) return 0;
  return toksquare(loc, text, p, e, nullptr, es, ee, out);
}

// The head item of a head-and-parentheses list.
int16_t tokhead(const locptype& loc, short kind, const uchar* text, int32_t hs, int32_t he, int32_t& es,
                int32_t& ee, hptr& out) {
  const int32_t header = tokpriv::beginitem(out);
  short itemkind = kItemCalc;
  int32_t extra = 0;
  int16_t err = 0;
  switch (kind) {
    case kListSquareHead:
      itemkind = kItemSquare;
      err = toksquarehead(loc, text, hs, he, es, ee, out);
      break;
    case kListOpenWindow: {
      itemkind = kItemSquare;
      int32_t length = he - hs;
      uchar mode = kWndModeNone;
      short removed = 0;
      tokOpenWindow(text, hs, length, mode, removed);
      tokpriv::put(out, mode);
      extra = 1;
      if (mode != kWndModeNone) {
        for (int32_t i = hs + length + removed; i < he; ++i)
          if (text[i] != ' ') {
            es = i;
            ee = he;
            return kErrTokNumber;
          }
      }
      err = toksquarehead(loc, text, hs, hs + length, es, ee, out);
      break;
    }
    case kListDoMethod: {
      // A "[" as the head's last character opens nothing (square-bracket
      // text drops it), so it does not make the head square-bracket text.
      // Blanks after it do not count: both forms drop them, and the head is
      // shown with a blank before its "(".
      const int32_t e = lastnonblank(text, hs, he) + 1;
      bool square = false;
      for (int32_t i = hs; i < e && !square; ++i) square = text[i] == '[' && i + 1 < e;
      if (square) {
        itemkind = kItemSquare;
        err = toksquarehead(loc, text, hs, he, es, ee, out);
      } else {
        itemkind = kItemDoMethod;
        int32_t s = hs;
        while (s < e && text[s] == ' ') ++s;
        if (e > s) {
          handle target;
          parseDoMethod(text + s, e - s, target);
          tokpriv::put(out, target.data(), target.used());
          target.alloc(0);
        }
      }
      break;
    }
    default: {
      int32_t e = he;
      err = tokcalcitem(loc, text, hs, e, nullptr, es, ee, out);
      break;
    }
  }
  if (err != 0) return err;
  if (itemkind == kItemCalc && tokpriv::isonereference(loc, tokpriv::base(out), header + 2 + extra, tokpriv::used(out)))
    itemkind = kItemFieldRef;
  err = tokpriv::finishitem(out, header, itemkind, extra);
  if (err != 0) {
    es = hs;
    ee = he;
  }
  return err;
}

}  // namespace

int16_t tokparmlist(const locptype& loc, short kind, const uchar* text, int32_t start, int32_t& end,
                    const strxxx* terminators, int32_t& errstart, int32_t& errend, hptr& out) {
  if (!isparmlistkind(kind) || start >= end || text == nullptr) return 0;
  const int32_t countat = tokpriv::used(out);
  tokpriv::put(out, uchar{0});
  int count = 0;

  const termset callers(terminators);
  termset items(terminators);
  items.add(fsch);
  str255 itemterms;
  items.tostring(itemterms);

  int32_t is = start;  // the items' range
  int32_t ie = end;
  bool hasitems = true;
  const int32_t last = lastnonblank(text, start, end);
  if (isheadkind(kind)) {
    int32_t hs = start, he = end;
    if (last >= start && text[last] == ')') {
      const int32_t open =
          matchingopen(text, start, last, kind == kListSquareHead || kind == kListOpenWindow, kind == kListDoMethod);
      if (open >= 0) {
        he = open;
        is = open + 1;
        ie = last;
      } else {
        he = start;  // an empty head
        is = start;
        ie = last;
      }
    } else if (kind == kListHiddenHead) {
      he = start;
      is = start;
      ie = end;
    } else {
      hasitems = false;
    }
    const int16_t err = tokhead(loc, kind, text, hs, he, errstart, errend, out);
    if (err != 0) return err;
    ++count;
  } else if (kind == kListCalcs62 && last >= start && text[last] == ')') {
    const int32_t open = matchingopen(text, start, last);
    if (open >= 0 && lastnonblank(text, start, open) < start) {
      is = open + 1;
      ie = last;
    }
  }

  // Items of blanks only are no items, as no text is: "( )" is "()".
  if (hasitems && lastnonblank(text, is, ie) >= is) {
    int32_t p = is;
    for (;;) {
      if (count >= kMaxItems) {
        errstart = p;
        errend = ie;
        return kErrTokTooManyItems;
      }
      const int32_t header = tokpriv::beginitem(out);
      int32_t e = ie;
      int16_t err = 0;
      short itemkind = kItemCalc;
      if (isfieldlistkind(kind)) {
        itemkind = kItemFieldList;
        err = tokfldlistitem(loc, text, p, e, terminators, errstart, errend, out, kind == kListQuotedFields,
                             kind == kListQuotedFields || kind == kListSelectFields, kind == kListCreateFields);
      } else if (kind == kListQuery) {
        itemkind = kItemQuery;
        err = tokqueryitem(loc, text, p, e, items, &itemterms, errstart, errend, out);
      } else if (kind == kListSquares) {
        itemkind = kItemSquare;
        err = toksquare(loc, text, p, e, &itemterms, errstart, errend, out);
      } else {
        err = tokcalcitem(loc, text, p, e, &itemterms, errstart, errend, out);
        if (err == 0 && tokpriv::isonereference(loc, tokpriv::base(out), header + 2, tokpriv::used(out)))
          itemkind = kItemFieldRef;
        if (err == 0 && kind == kListFieldHead && itemkind != kItemFieldRef) {
          errstart = p > start ? p - 1 : p;
          errend = e > start ? e - 1 : e;
          return kErrTokNotField;
        }
      }
      if (err != 0) return err;
      err = tokpriv::finishitem(out, header, itemkind, 0);
      if (err != 0) {
        errstart = p;
        errend = e;
        return err;
      }
      ++count;
      if (e >= ie) break;
      if (text[e] == fsch) {
        p = e + 1;
        continue;
      }
      if (isfieldlistkind(kind) && !callers.stopsat(text, e, ie) && e > p) {
        p = e;  // "-" or "^" begins the next item
        continue;
      }
      if (callers.stopsat(text, e, ie)) {
        end = e;
        break;
      }
      // Nothing could be read from here.
      errstart = e;
      errend = ie;
      return isfieldlistkind(kind) ? kErrTokFieldItem : kErrTokOperand;
    }
  }
  tokpriv::base(out)[countat] = static_cast<uchar>(count);
  setlastparmcount(static_cast<short>(count));
  return 0;
}

// ---------------------------------------------------------------- untokenising

namespace {

void untokqueryitem(uchar exam, const locptype& loc, const uchar* p, int32_t start, int32_t end, hptr& out) {
  if (end - start < 2) {
    if (exam && end > start) addexam(end - start, kExamPunct, out);
    return;
  }
  if (exam) addexam(2, kExamPunct, out);
  const uchar valuekind = p[start + 1];
  int32_t at = start + 2;
  int32_t stop = end;
  switch (valuekind) {
    case kQueryValueSquare: untoksquare(exam, loc, p, at, stop, out); break;
    case kQueryValueCalc:
    case kQueryValueField:
    case kQueryValueParenField:
    case kQueryValueCalcParm: untokcalc(exam, loc, p, at, stop, out); break;
    case kQueryValueList:
      // The values stand in parentheses behind an empty head.
      if (at < end && p[at] < 2) tokpriv::text(exam, out, "()");
      untokparmlist(exam, loc, kListSquareHead, p, at, stop, out);
      break;
    case kQueryValueBetween: {
      if (at >= end) break;
      if (exam) addexam(1, kExamCount, out);
      const int count = p[at];
      int32_t pos = at + 1;
      for (int i = 1; i <= count && pos < end; ++i) {
        const uchar lead = p[pos];
        const int32_t hlen = (lead & kItemLongLength) ? 3 : 2;
        if (pos + hlen > end) break;
        const int32_t len = (lead & kItemLongLength) ? tokpriv::be16(p + pos + 1) : p[pos + 1];
        if (exam) {
          addexam(1, kExamItemKind, out);
          if (hlen == 3) {
            addexam(1, kExamItemLongLength, out);
            addexam(1, kExamPunct, out);
          } else {
            addexam(1, kExamItemLength, out);
          }
        }
        if (i == 2) tokpriv::text(exam, out, " and ");
        if (i > 2) tokpriv::text(exam, out, fsch);
        int32_t dataend = std::min(end, pos + hlen + len);
        untokcalc(exam, loc, p, pos + hlen, dataend, out);
        pos = std::min(end, pos + hlen + len);
      }
      break;
    }
    case kQueryValueSingle:
    case kQueryValueDouble: {
      const char* q = valuekind == kQueryValueDouble ? "\"" : "'";
      tokpriv::text(exam, out, q);
      tokpriv::piece(exam, out, kExamLiteral, end - at, p + at, end - at);
      tokpriv::text(exam, out, q);
      break;
    }
    case kQueryValueFile:
      if (at < end) {
        str255 name;
        if (!exam) tokpriv::getfilename(loc, p[at], name);
        tokpriv::piece(exam, out, kExamLiteral, 1, name);
      }
      break;
    default: break;
  }
}

void untokitemdata(uchar exam, const locptype& loc, short itemkind, const uchar* p, int32_t data, int32_t dataend,
                   hptr& out) {
  int32_t stop = dataend;
  switch (itemkind) {
    case kItemSquare: untoksquare(exam, loc, p, data, stop, out); break;
    case kItemCalc:
    case kItemFieldRef:
    case kItemCalcParm: untokcalc(exam, loc, p, data, stop, out); break;
    case kItemFieldList: untokfldlistitem(exam, loc, p + data, dataend - data, out); break;
    case kItemQuery: untokqueryitem(exam, loc, p, data, dataend, out); break;
    case kItemDoMethod: untokDoMethod(exam, p + data, dataend - data, out); break;
    default:
      if (exam && dataend > data) addexam(dataend - data, kExamLiteral, out);
      break;
  }
}

}  // namespace

void untokparmlist(uchar exam, const locptype& loc, short kind, const uchar* bytes, int32_t start, int32_t& end,
                   hptr& out) {
  if (bytes == nullptr || start >= end) return;
  const tokpriv::nestguard nesting;
  if (nesting.deeper(tokpriv::kMaxNesting)) {
    // Stored bytes nested deeper than any tokeniser writes: not walked.
    tokpriv::piece(exam, out, kExamPunct, end - start, "#???");
    return;
  }
  const int count = bytes[start];
  if (exam) addexam(1, kExamCount, out);
  const bool head = isheadkind(kind);
  const uchar sep = fsch2 ? fsch2 : fsch;
  const int32_t startused = tokpriv::used(out);
  int32_t pos = start + 1;
  for (int i = 1; i <= count && pos < end; ++i) {
    const uchar lead = bytes[pos];
    const short itemkind = lead & 0x7F;
    const int32_t hlen = (lead & kItemLongLength) ? 3 : 2;
    if (pos + hlen > end) break;
    const int32_t len = (lead & kItemLongLength) ? tokpriv::be16(bytes + pos + 1) : bytes[pos + 1];
    if (exam) {
      addexam(1, kExamItemKind, out);
      if (hlen == 3) {
        addexam(1, kExamItemLongLength, out);
        addexam(1, kExamPunct, out);
      } else {
        addexam(1, kExamItemLength, out);
      }
    }
    int32_t data = pos + hlen;
    uchar mode = kWndModeNone;
    if (i == 1 && kind == kListOpenWindow) {
      if (data >= end) break;
      mode = bytes[data];
      if (exam) addexam(1, kExamPunct, out);
      ++data;
    }
    const int32_t dataend = static_cast<int32_t>(std::min<int64_t>(end, static_cast<int64_t>(data) + len));
    if (head) {
      if (i == 2) tokpriv::text(exam, out, tokpriv::used(out) > startused ? " (" : "(");
      if (i > 2) tokpriv::text(exam, out, sep);
    } else if (i > 1) {
      tokpriv::text(exam, out, sep);
    }
    // The head of kind 8 is examined but never shown.
    if (exam || !(head && i == 1 && kind == kListHiddenHead))
      untokitemdata(exam, loc, itemkind, bytes, data, dataend, out);
    if (i == 1 && kind == kListOpenWindow && !exam) untokOpenWindow(mode, out);
    pos = dataend;
    if (static_cast<int64_t>(data) + len > end) break;
  }
  if (head && count >= 2) tokpriv::text(exam, out, ")");
  // A head alone is shown with empty parentheses where without them its
  // text would read as another list: when it shows nothing (an empty text
  // holds no list at all) or ends in ")" (read as the list's own).
  if (head && count == 1 && !exam &&
      (tokpriv::used(out) == startused || tokpriv::base(out)[tokpriv::used(out) - 1] == ')'))
    tokpriv::text(exam, out, "()");
  // A list of kind 62 without items came from empty parentheses.
  if (kind == kListCalcs62 && count == 0 && !exam) tokpriv::text(exam, out, "()");
  end = pos;
}
