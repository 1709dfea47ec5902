// The untokeniser: stored token forms back to text in the current locale
// with the current names, and the same walk in examination mode, which
// maps each token byte to the kind of token that starts there. Also the
// append helpers every tokeniser and untokeniser writes through.

#include <algorithm>
#include <cstring>

#include "core/iface/clientsvc.h"
#include "core/iface/locptype.h"
#include "engine/notation/tqitemref.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/text/number.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/keys.h"
#include "core/value/fldval.h"
#include "engine/calc/funcnames.h"
#include "engine/calc/sqltext.h"
#include "engine/calc/tokens.h"
#include "engine/calc/tokpriv.h"
#include "engine/parmlist.h"
#include "platform/errors.h"

namespace {

// The kind written last into an examination map. Each thread has its own,
// so examinations on two method threads cannot disturb each other.
thread_local short tlast = 0;

// Event constants.
constexpr short kFirstEventConstant = 900;
constexpr short kLastEventConstant = 1049;

// The text of an unreadable reference.
constexpr char kDeadReference[] = "#???";

void append(const uchar* p, int32_t n, hptr& out) {
  if (n <= 0 || p == nullptr) return;
  handle h(out.han);
  const int64_t at = static_cast<int64_t>(out.offset) + h.used();
  const int64_t need = at + n;
  if (need > INT32_MAX - 200) merror();
  if (h.size() < need) {
    // Grown by half again, so that a stream written a few bytes at a time
    // (a long literal) is copied a bounded number of times, not once for
    // every hundred bytes.
    const int64_t grown = std::min<int64_t>(INT32_MAX - 200, std::max<int64_t>(need + 100, h.size() + h.size() / 2));
    if (!h.alloc(static_cast<int32_t>(grown))) merror();
    out.han = h.phan();
  }
  std::memmove(h.data() + at, p, static_cast<std::size_t>(n));
  h.setused(h.used() + n);
}

void addbytes(uchar cset, const uchar* p, int32_t n, short exkind, hptr& out) {
  if (exkind == kExamStart) tlast = 0;
  if (n <= 0 || p == nullptr) return;
  if (cset == kCsetNative || cset == kCsetNeutral) {
    append(p, n, out);
    return;
  }
  tempbuf buf;
  uchar* conv = nullptr;
  int32_t convlen = 0;
  csetclass::convcset(cset, const_cast<uchar*>(p), n, kCsetNative, conv, convlen, buf, 0);
  append(conv, convlen, out);
}

// Writes a 16-bit or decimal number as text.
void putnumber(uchar exam, hptr& out, short exkind, int32_t toklen, int32_t v) {
  str15 digits;
  stri(v, digits);
  tokpriv::piece(exam, out, exkind, toklen, digits);
}

}  // namespace

// ---------------------------------------------------------------- append helpers

void dmrAddByteBuf(uchar cset, const uchar* p, int32_t n, short exkind, hptr& out) {
  addbytes(cset, p, n, exkind, out);
}

void dmrAddCharBuf(uchar cset, const uchar* p, int32_t n, short exkind, hptr& out) {
  addbytes(cset, p, n, exkind, out);
}

void dmrAddCharsToByteBuf(const strxxx& s, short exkind, hptr& out) {
  addbytes(s.cset(), s.chars(), s.len(), exkind, out);
}

void dmrAddCharBuf(const strxxx& s, short exkind, hptr& out) { addbytes(s.cset(), s.chars(), s.len(), exkind, out); }

void addexam(int32_t len, short kind, hptr& map) {
  if (kind == kExamStart) {
    tlast = 0;
    return;
  }
  handle h(map.han);
  if (h.isnull()) return;
  const int32_t pos = h.used();
  if (kind != tlast) {
    const int64_t at = static_cast<int64_t>(map.offset) + pos;
    if (at >= 0 && at < h.size()) h.data()[at] = static_cast<uchar>(kind);
    tlast = kind;
  }
  if (len > 0) {
    const int64_t room = static_cast<int64_t>(h.size()) - map.offset;
    const int64_t next = static_cast<int64_t>(pos) + len;
    h.setused(static_cast<int32_t>(next > room ? room : next));
  }
}

namespace tokpriv {

void piece(uchar exam, hptr& out, short exkind, int32_t tokenLength, const uchar* t, int32_t textLength, uchar cset) {
  if (exam)
    addexam(tokenLength, exkind, out);
  else
    addbytes(cset, t, textLength, 0, out);
}

}  // namespace tokpriv

using tokpriv::piece;

// ---------------------------------------------------------------- calculations

namespace {

// A string literal at pos; returns the position after it.
int32_t untokstring(uchar exam, const uchar* p, int32_t pos, int32_t end, hptr& out) {
  const bool dq = pos + 1 < end && p[pos + 1] == kTokDoubleQuoted;
  const uchar quote = dq ? '"' : '\'';
  piece(exam, out, kExamPunct, dq ? 2 : 1, &quote, 1);
  int32_t i = pos + (dq ? 2 : 1);
  const int32_t body = i;
  while (i < end) {
    if (p[i] == kTokString) {
      if (i + 1 < end && p[i + 1] == kTokString) {
        // One quote character: doubled in a single-quoted string.
        if (!exam) dmrAddByteBuf(kCsetNative, p + i, dq ? 1 : 2, 0, out);
        i += 2;
        continue;
      }
      break;
    }
    if (!exam) {
      if (dq && p[i] == kTokDoubleQuote)
        dmrAddByteBuf(kCsetNative, reinterpret_cast<const uchar*>("\"\""), 2, 0, out);
      else
        dmrAddByteBuf(kCsetNative, p + i, 1, 0, out);
    }
    ++i;
  }
  if (exam && i > body) addexam(i - body, kExamLiteral, out);
  // A string cut short is closed in the text all the same.
  piece(exam, out, kExamPunct, i < end ? 1 : 0, &quote, 1);
  return i < end ? i + 1 : end;
}

// A number literal at pos; returns the position after it.
int32_t untoknumber(uchar exam, const uchar* p, int32_t pos, int32_t end, hptr& out) {
  int32_t i = pos;
  while (i < end && p[i] > 0x20 && p[i] != kTokSquareEnd) ++i;
  if (exam) {
    addexam(i - pos, kExamLiteral, out);
    return i;
  }
  for (int32_t k = pos; k < i; ++k) {
    uchar c = p[k];
    if (c == '.')
      c = dpch;
    else if (c == ',')
      c = coch;
    dmrAddByteBuf(kCsetNative, &c, 1, 0, out);
  }
  return i;
}

// The name and "(" of a function; an embedded list follows for 87 to 90
// and 100. Returns the position after the function's token (and list).
int32_t untokfunction(uchar exam, const locptype& loc, const uchar* p, int32_t pos, int32_t end, hptr& out) {
  int32_t fn;
  int32_t at;
  if (p[pos] == kTokFuncEscape) {
    if (pos + 3 > end) return -1;
    fn = tokpriv::be16(p + pos + 1);
    if (exam) {
      addexam(1, kExamPunct, out);
      addexam(2, kExamFunction, out);
    }
    at = pos + 3;
  } else {
    fn = p[pos];
    if (exam) addexam(1, kExamFunction, out);
    at = pos + 1;
  }
  if (!exam) {
    if (sDMRfunctionLookup.load(std::memory_order_acquire) == nullptr && !sDMRinitialiseFunctionLookup()) merror();
    str255 name;
    DMRfunctionLookup::opcodeToFunctionName(static_cast<short>(fn), name, 0);
    dmrAddCharsToByteBuf(name, 0, out);
    tokpriv::text(exam, out, "(");
  }
  const short listkind = embeddedlistkind(fn);
  if (listkind == 0) return at;
  int32_t listlen = 0;
  if (!parmlistextent(p, at, end, listlen)) return -1;
  int32_t listend = at + listlen;
  untokparmlist(exam, loc, kListFields, p, at, listend, out);
  at += listlen;
  tokpriv::text(exam, out, ")");
  if (at < end && p[at] == kOpClose) {
    if (exam) addexam(1, kExamEmbeddedClose, out);
    ++at;
  }
  return at;
}

// An external function call at pos: its name (or X and the identifier)
// and "(". Returns the position after the identifier and its separator.
int32_t untokexternal(uchar exam, const uchar* p, int32_t pos, int32_t end, hptr& out) {
  int32_t i = pos + 1;
  while (i < end && p[i] != kOpClose && p[i] != kOpSep) ++i;
  const int32_t digitsEnd = i;
  const bool sep = i < end && p[i] == kOpSep;
  int32_t id = 0;
  // An identifier that with its separator makes more than 15 bytes reads as 0.
  if ((digitsEnd - pos - 1) + (sep ? 1 : 0) <= 15) {
    int64_t v = 0;
    for (int32_t k = pos + 1; k < digitsEnd; ++k) {
      if (p[k] < '0' || p[k] > '9') {
        v = 0;
        break;
      }
      v = v * 10 + (p[k] - '0');
      if (v > INT32_MAX) {
        v = 0;
        break;
      }
    }
    id = static_cast<int32_t>(v);
  }
  if (exam) {
    addexam(digitsEnd - pos, kExamFunction, out);
    if (sep) addexam(1, kExamPunct, out);
  } else {
    str255 name;
    tokpriv::externalname(id, name);
    if (name.empty()) {
      tokpriv::text(exam, out, "X");
      str15 digits;
      stri(id, digits);
      dmrAddCharsToByteBuf(digits, 0, out);
    } else {
      dmrAddCharsToByteBuf(name, 0, out);
    }
    tokpriv::text(exam, out, "(");
  }
  return sep ? digitsEnd + 1 : digitsEnd;
}

// The end of the text written so far, as a position in the block.
int32_t written(const hptr& out) {
  handle h(out.han);
  return h.isnull() ? 0 : out.offset + h.used();
}

// Puts a blank into the text written so far, at position at.
void insertblank(hptr& out, int32_t at) {
  const int32_t end = written(out);
  const uchar blank = ' ';
  append(&blank, 1, out);
  handle h(out.han);
  uchar* w = h.data();
  std::memmove(w + at + 1, w + at, static_cast<std::size_t>(end - at));
  w[at] = blank;
}

// Keeps the texts of two neighbouring tokens, [from, at) and [at, end of
// the text), apart where side by side they would read as something else:
// where the quote marker of names runs across the point at which they meet.
// The division operator before a quoted name ("/" and "//d//") would open
// the quote one character early and take the operator into the name. A
// blank there changes nothing for the tokeniser, which skips blanks between
// tokens (and a name scanned up to an operator is taken without its
// trailing blanks). A text that ends in a whole marker (a quoted name's
// closing one) has read it whole, so a marker across its end is no marker.
// Returns the number of bytes put in (0 or 1).
int32_t keepapart(hptr& out, int32_t from, int32_t at) {
  const int32_t m = dslash.len();
  if (m < 2 || from < out.offset || at <= from) return 0;
  handle h(out.han);
  const int32_t end = written(out);
  if (at >= end) return 0;
  const uchar* t = h.data();
  const uchar* marker = dslash.chars();
  if (at - from >= m && std::memcmp(t + at - m, marker, static_cast<std::size_t>(m)) == 0) return 0;
  bool spans = false;
  for (int32_t s = std::max(from, at - m + 1); s < at && !spans; ++s)
    spans = s + m <= end && std::memcmp(t + s, marker, static_cast<std::size_t>(m)) == 0;
  if (!spans) return 0;
  insertblank(out, at);
  return 1;
}

}  // namespace

void untokcalc(uchar exam, const locptype& loc, const uchar* p, int32_t start, int32_t& end, hptr& out) {
  int32_t pos = start;
  // Where the texts of the two tokens written last begin (none yet). Once a
  // token is written, the point where it meets the one before is checked.
  int32_t before = -1, latest = -1;
  auto settle = [&] {
    if (exam) return;
    const int32_t here = written(out);
    const int32_t put = before >= 0 && latest > before ? keepapart(out, before, latest) : 0;
    before = latest >= 0 ? latest + put : -1;
    latest = here + put;
  };
  while (pos < end) {
    settle();
    const uchar b = p[pos];
    if (b == kTokEnd || b == kTokSquareEnd) {
      end = pos;
      settle();
      return;
    }
    if (b == kTokString) {
      pos = untokstring(exam, p, pos, end, out);
    } else if (b == '.' || (b >= '0' && b <= '9')) {
      pos = untoknumber(exam, p, pos, end, out);
    } else if (b == kTokEventName || b == kTokConstName || b >= kTokNotation) {
      int32_t itemend = end;
      untokitem(exam, loc, p, pos, itemend, out);
      if (itemend <= pos) {
        // An item that cannot be read ends the walk: its extent is unknown.
        end = pos;
        settle();
        return;
      }
      pos = itemend;
    } else if ((b >= kOpAdd && b <= kOpOr) || b == kOpSep || b == kOpNeg) {
      if (exam) {
        addexam(1, kExamPunct, out);
      } else if (b == kOpSep) {
        tokpriv::text(exam, out, fsch);
      } else if (b == kOpNeg) {
        tokpriv::text(exam, out, "-");
      } else {
        const char* t = kOperatorTable + 2 * (b - 1);
        dmrAddByteBuf(kCsetNeutral, reinterpret_cast<const uchar*>(t), t[1] == ' ' ? 1 : 2, 0, out);
      }
      ++pos;
    } else if (b == kTokExternal) {
      pos = untokexternal(exam, p, pos, end, out);
    } else {
      const int32_t next = untokfunction(exam, loc, p, pos, end, out);
      if (next < 0) {
        end = pos;
        settle();
        return;
      }
      pos = next;
    }
  }
  settle();
  end = pos;
}

void untokitem(uchar exam, const locptype& loc, const uchar* p, int32_t start, int32_t& end, hptr& out) {
  const int32_t limit = end;
  end = start;
  if (start >= limit) return;
  const uchar b = p[start];
  if (b == kTokEventName || b == kTokConstName) {
    if (start + 2 > limit) return;
    const int32_t n = p[start + 1];
    if (start + 2 + n > limit) return;
    if (exam) {
      addexam(2, kExamPunct, out);
      if (n > 0) addexam(n, kExamName, out);
    } else {
      dmrAddByteBuf(kCsetNative, p + start + 2, n, 0, out);
    }
    end = start + 2 + n;
    return;
  }
  if (b >= kTokShortRef || b == kTokLongRef) {
    const int32_t len = b >= kTokShortRef ? kShortRefLength : kLongRefLength;
    if (start + len > limit) return;
    if (exam) {
      addexam(len, kExamFieldRef, out);
    } else {
      fldfnxn ref;
      int32_t stop = start + len;
      str255 name;
      const bool read = ref.setfromtoken(loc, p, start, stop);
      // The empty reference (an end left out of a range) has no text.
      if (read && ref.fn == 0 && ref.xn == 0) {
        end = start + len;
        return;
      }
      if (read) tokpriv::getname(ref, tokpriv::showfilenames(loc) ? 1 : 0, name);
      if (name.empty()) name.set(kDeadReference, kCsetNeutral);
      dmrAddCharsToByteBuf(name, 0, out);
    }
    end = start + len;
    return;
  }
  if (b != kTokNotation) return;
  int32_t len = 0;
  const bool known = tokpriv::notationextent(loc, p, start, limit, len);
  if (exam) {
    // A token whose extent cannot be read is marked to the end.
    if (known) {
      int32_t e = start + len;
      tqitemref::examtoken(loc, p, start, e, out);
    } else {
      addexam(limit - start, kExamNotation, out);
    }
    end = known ? start + len : limit;
    return;
  }
  str255 name;
  if (known) {
    fldfnxn ref;
    int32_t stop = start + len;
    if (ref.setfromtoken(loc, p, start, stop)) {
      locptype at;
      int32_t fn = 0;
      int16_t xn = 0;
      tqchan* chan = nullptr;
      tqitemref* item = ref.getsimplefnxn(at, fn, xn, chan) ? nullptr : ref.getitemref();
      if (item != nullptr) {
        // A path's text is written whole: cut to 255 characters it would
        // read back as another path.
        fldval text;
        item->fullname(ref.loc, text, 0, 0, 1);
        uchar* chars = nullptr;
        int32_t n = 0;
        hptrlock lock;
        text.getchar(kCsetNative, chars, n, lock, 0);
        if (n > 0) {
          dmrAddByteBuf(kCsetNative, chars, n, 0, out);
          end = start + len;
          return;
        }
      } else {
        tokpriv::getname(ref, 0, name);
      }
    }
  }
  if (name.empty()) name.set(kDeadReference, kCsetNeutral);
  dmrAddCharsToByteBuf(name, 0, out);
  end = known ? start + len : start;
}

// ---------------------------------------------------------------- square-bracket texts

namespace {

void untoksquareform(uchar open, uchar exam, const locptype& loc, const uchar* p, int32_t start, int32_t& end,
                     hptr& out) {
  int32_t pos = start;
  while (pos < end) {
    int32_t i = pos;
    while (i < end && p[i] != open) ++i;
    if (i > pos) piece(exam, out, kExamLiteral, i - pos, p + pos, i - pos);
    if (i >= end) break;
    if (i + 1 < end && p[i + 1] == kSquareOpen) {
      piece(exam, out, kExamPunct, 2, "[[");
      pos = i + 2;
      continue;
    }
    piece(exam, out, kExamPunct, 1, "[");
    const int32_t calcat = exam ? 0 : written(out);
    int32_t calcend = end;
    untokcalc(exam, loc, p, i + 1, calcend, out);
    // A calculation whose text starts with "[" (a name that is a square
    // bracket) would make "[[", the escaped bracket: a blank, which the
    // tokeniser skips, keeps them apart.
    if (!exam && written(out) > calcat && handle(out.han).data()[calcat] == kSquareOpen) insertblank(out, calcat);
    const bool closed = calcend < end && p[calcend] == kTokSquareEnd;
    piece(exam, out, kExamPunct, closed ? 1 : 0, "]");
    pos = closed ? calcend + 1 : calcend;
    if (!closed && calcend < end) {
      // A 0x00 token inside: the text ends there.
      end = calcend;
      return;
    }
  }
  end = pos < end ? pos : end;
}

}  // namespace

void untoksquare(uchar exam, const locptype& loc, const uchar* p, int32_t start, int32_t& end, hptr& out) {
  untoksquareform(kSquareOpen, exam, loc, p, start, end, out);
}

void untokwrsquare(uchar exam, const locptype& loc, const uchar* p, int32_t start, int32_t& end, hptr& out) {
  untoksquareform(kWindowSquareOpen, exam, loc, p, start, end, out);
}

// ---------------------------------------------------------------- key lists and event lists

void untokkeylist(uchar exam, const locptype& loc, const uchar* p, int32_t start, int32_t& end, hptr& out) {
  if (end - start < 2) {
    if (exam && end > start) addexam(end - start, kExamKeys, out);
    return;
  }
  if (p[start + 1] == kKeyListCalc) {
    if (exam) addexam(2, kExamKeys, out);
    untokcalc(exam, loc, p, start + 2, end, out);
    return;
  }
  if (exam) {
    addexam(end - start, kExamKeys, out);
    return;
  }
  bool first = true;
  int32_t pos = start + 2;
  while (pos + 2 <= end) {
    qRecordKey key;
    const int32_t size = (p[pos + 1] & qRecordKey::kUtf8) ? 2 + qRecordKey::kUtf8Bytes : 2;
    if (pos + size > end) break;
    std::memcpy(key.b, p + pos, static_cast<std::size_t>(size));
    pos += size;
    str255 name;
    key.convToText(name, kCsetNative);
    if (name.empty()) continue;
    if (!first) tokpriv::text(exam, out, " ");
    dmrAddCharsToByteBuf(name, 0, out);
    first = false;
  }
}

bool untokeventlist(uchar exam, const locptype&, const uchar* p, int32_t start, int32_t& end, hptr& out) {
  bool empty = true;
  int32_t pos = start;
  while (pos < end) {
    const uchar lead = p[pos];
    int32_t header;
    int32_t len;
    if (lead == kEventNumbered) {
      if (pos + 3 > end) break;
      if (!empty) tokpriv::text(exam, out, fsch);
      const int32_t code = tokpriv::be16(p + pos + 1);
      if (exam) {
        addexam(3, kExamPunct, out);
      } else {
        short n = 0;
        str255 name;
        if (fldval::ctopreconst(kFirstEventConstant, kLastEventConstant, code, n)) fldval::getpreconst(n, name);
        if (name.empty())
          putnumber(exam, out, kExamLiteral, 3, code);
        else
          dmrAddCharsToByteBuf(name, 0, out);
      }
      empty = false;
      pos += 3;
      continue;
    }
    if (lead == kEventLongName) {
      if (pos + 3 > end) break;
      header = 3;
      len = tokpriv::be16(p + pos + 1);
    } else {
      header = 1;
      len = lead;
    }
    if (pos + header + len > end) break;
    if (!empty) tokpriv::text(exam, out, fsch);
    if (exam) {
      addexam(header, kExamPunct, out);
      if (len > 0) addexam(len, kExamName, out);
    } else {
      dmrAddByteBuf(kCsetNative, p + pos + header, len, 0, out);
    }
    empty = false;
    pos += header + len;
  }
  end = pos;
  return empty;
}

// ---------------------------------------------------------------- the client's entry points

namespace {

void dispatch(uchar exam, const locptype& loc, short kind, const uchar* bytes, int32_t n, hptr& out) {
  int32_t end = n;
  if (kind >= 128 && kind <= 255) {
    short itemkind = 0;
    int32_t offset = 0;
    int32_t length = 0;
    if (!getparmlistitem(static_cast<short>(kind - kTokItemBase), bytes, n, itemkind, offset, length)) return;
    // The item is read in place: the map keeps the list's byte positions.
    if (exam) addexam(offset, kExamStart, out);
    hptr sub = out;
    if (exam) {
      handle h(out.han);
      h.setused(offset);
    }
    dispatch(exam, loc, itemkind, bytes + offset, length, sub);
    out = sub;
    return;
  }
  switch (kind) {
    case kTokSquare: untoksquare(exam, loc, bytes, 0, end, out); break;
    case kTokCalc:
    case kTokFieldCalc:
    case kTokCalcParm: untokcalc(exam, loc, bytes, 0, end, out); break;
    case kTokWindowSquare: untokwrsquare(exam, loc, bytes, 0, end, out); break;
    case kTokPlainText: piece(exam, out, kExamLiteral, n, bytes, n); break;
    case kTokKeyList: untokkeylist(exam, loc, bytes, 0, end, out); break;
    case kTokSql: untokSQL(exam, loc, bytes, 0, end, out); break;
    case kTokEventList: untokeventlist(exam, loc, bytes, 0, end, out); break;
    default:
      if (isparmlistkind(kind)) untokparmlist(exam, loc, kind, bytes, 0, end, out);
      break;
  }
}

}  // namespace

int16_t untokcalc(const locptype& loc, short kind, const uchar* bytes, int32_t n, handle& out, uchar& cset) {
  out.alloc(0);
  cset = kCsetNative;
  if (bytes == nullptr || n <= 0) {
    if (!out.alloc(4)) merror();
    out.setused(0);
    return 0;
  }
  if (!out.alloc(255)) merror();
  out.setused(0);
  hptr at{out.phan(), 0};
  dmrAddByteBuf(kCsetNative, nullptr, 0, kExamStart, at);
  dispatch(0, loc, kind, bytes, n, at);
  dmrAddByteBuf(kCsetNative, nullptr, 0, kExamEnd, at);
  out = handle(at.han);
  return 0;
}

int16_t examcalc(const locptype& loc, short kind, const uchar* bytes, int32_t n, handle& map) {
  map.alloc(0);
  if (n < 0 || (n > 0 && bytes == nullptr)) n = 0;
  if (!map.calloc(static_cast<int64_t>(n) + 4)) merror();
  map.setused(0);
  hptr at{map.phan(), 0};
  addexam(0, kExamStart, at);
  if (n > 0) dispatch(1, loc, kind, bytes, n, at);
  addexam(0, kExamEnd, at);
  return 0;
}
