// Reading token streams from outside: the bounded token reader and the
// check that a whole stored form is well made before anything evaluates it.

#include "engine/notation/tqitemref.h"
#include "core/util/fldfnxn.h"
#include "engine/calc/tokens.h"
#include "engine/calc/tokpriv.h"
#include "engine/parmlist.h"

// Classifies by elimination: operators, string, number, external and square-end bytes are turned
// away first, and whatever remains below kTokEventName counts as a one-byte function number.
// kTokEventName itself is already outside.
bool isfunctionbyte(uchar b) {
  if (b <= kOpOr || b == kOpSep || b == kOpNeg) return false;
  if (b == kTokString || b == '.' || (b >= '0' && b <= '9')) return false;
  if (b == kTokExternal || b == kTokSquareEnd) return false;
  return b < kTokEventName;
}

namespace tokpriv {

// Measures a notation reference by walking it, since its size is stored nowhere. Three header
// bytes (kTokNotation, zero, item count) are followed by that many items, each stepped over with
// nexttoken. A count of 0 gives length 3; on failure length stays 0.
bool notationextent(const locptype& loc, const uchar* p, int32_t pos, int32_t end, int32_t& length) {
  length = 0;
  if (pos + 3 > end || p[pos] != kTokNotation || p[pos + 1] != 0) return false;
  const int count = p[pos + 2];
  int32_t at = pos + 3;
  for (int i = 0; i < count; ++i) {
    const int32_t before = at;
    ntytype type = 0;
    uchar flag = 0, b = 0;
    int32_t off = 0, len = 0;
    if (!tqitemref::nexttoken(loc, p, at, end, type, flag, b, off, len)) return false;
    // An item must move forward and stay inside the range, otherwise the summed length could not
    // be trusted by callers that skip with it.
    if (at <= before || at > end) return false;
  }
  length = at - pos;
  return true;
}

// True only if the reference fills the range exactly; a valid reference with even one byte after
// it fails.
bool isonereference(const locptype& loc, const uchar* p, int32_t pos, int32_t end) {
  if (pos >= end) return false;
  const uchar b = p[pos];
  if (b >= kTokShortRef) return end - pos == kShortRefLength;
  if (b == kTokLongRef) return end - pos == kLongRefLength;
  if (b != kTokNotation) return false;
  int32_t len = 0;
  return notationextent(loc, p, pos, end, len) && len == end - pos;
}

}  // namespace tokpriv

// Decodes the token at pos and sets t.len to the distance to the next one, so callers advance by
// adding it. A position outside the range returns false without marking t bad, while a token that
// is malformed or cut short returns false with toktype::bad.
bool readcalctoken(const locptype& loc, const uchar* p, int32_t pos, int32_t end, calctoken& t) {
  t = calctoken{};
  t.pos = pos;
  if (p == nullptr || pos < 0 || pos >= end) return false;
  const uchar b = p[pos];
  auto bad = [&t] {
    t.type = toktype::bad;
    return false;
  };
  t.len = 1;
  if (b == kTokEnd) {
    t.type = toktype::end;
    return true;
  }
  if ((b >= kOpAdd && b <= kOpOr) || b == kOpSep || b == kOpNeg) {
    t.type = toktype::op;
    t.op = b;
    return true;
  }
  if (b == kTokSquareEnd) {
    t.type = toktype::squareEnd;
    return true;
  }
  if (b == kTokString) {
    int32_t i = pos + 1;
    if (i < end && p[i] == kTokDoubleQuoted) {
      t.doublequoted = 1;
      ++i;
    }
    t.datapos = i;
    while (i < end) {
      // A doubled kTokString is one quote inside the text, so only a single one ends it. With pos
      // 10, a quote, a, two quotes, b and a closing quote at 15, datapos is 11, datalen 4 and len
      // 6: datalen still counts both bytes of the pair.
      if (p[i] == kTokString) {
        if (i + 1 < end && p[i + 1] == kTokString) {
          i += 2;
          continue;
        }
        break;
      }
      ++i;
    }
    if (i >= end) return bad();
    t.type = toktype::string;
    t.datalen = i - t.datapos;
    t.len = i + 1 - pos;
    return true;
  }
  if (b == '.' || (b >= '0' && b <= '9')) {
    // The number runs to the first byte at or below 0x20 or to kTokSquareEnd, with no check that
    // it is well formed. checkcalc later limits its bytes and length.
    int32_t i = pos;
    while (i < end && p[i] > 0x20 && p[i] != kTokSquareEnd) ++i;
    t.type = toktype::number;
    t.datapos = pos;
    t.datalen = i - pos;
    t.len = i - pos;
    return true;
  }
  if (b == kTokExternal) {
    int32_t i = pos + 1;
    int64_t id = 0;
    while (i < end && p[i] >= '0' && p[i] <= '9') {
      // Accumulation stops once id passes INT32_MAX, so any count of digits fits in 64 bits. An id
      // of 2147483648 is then reported as 0, though datalen still covers every digit.
      if (id <= INT32_MAX) id = id * 10 + (p[i] - '0');
      ++i;
    }
    t.type = toktype::external;
    t.fn = kFuncExternal;
    t.extid = id > INT32_MAX ? 0 : static_cast<int32_t>(id);
    t.datapos = pos + 1;
    t.datalen = i - pos - 1;
    // One separator after the digits belongs to the token but not to its data: three digits and a
    // separator give datalen 3 and len 5.
    if (i < end && p[i] == kOpSep) ++i;
    t.len = i - pos;
    return true;
  }
  if (b == kTokEventName || b == kTokConstName) {
    if (pos + 2 > end || pos + 2 + p[pos + 1] > end) return bad();
    t.type = b == kTokEventName ? toktype::eventName : toktype::constName;
    t.datapos = pos + 2;
    t.datalen = p[pos + 1];
    t.len = 2 + t.datalen;
    return true;
  }
  if (b >= kTokShortRef || b == kTokLongRef) {
    fldfnxn ref;
    const int32_t len = b >= kTokShortRef ? kShortRefLength : kLongRefLength;
    if (pos + len > end) return bad();
    if (b >= kTokShortRef) {
      t.file = b - kTokShortRef;
      t.field = p[pos + 1];
    } else {
      // The file number is big-endian, so 00 01 00 02 gives 65538. The top byte is widened to
      // unsigned first because shifting a value of 0x80 or more by 24 would overflow a signed int.
      // The field is signed 16-bit: FF FE gives -2.
      t.file = static_cast<int32_t>((static_cast<uint32_t>(p[pos + 1]) << 24) | (p[pos + 2] << 16) |
                                    (p[pos + 3] << 8) | p[pos + 4]);
      t.field = static_cast<int16_t>((p[pos + 5] << 8) | p[pos + 6]);
    }
    t.type = toktype::fieldRef;
    t.len = len;
    return true;
  }
  if (b == kTokNotation) {
    int32_t len = 0;
    if (!tokpriv::notationextent(loc, p, pos, end, len)) return bad();
    t.type = toktype::notation;
    t.len = len;
    return true;
  }
  // A function number, one byte or escaped.
  int32_t at = pos + 1;
  if (b == kTokFuncEscape) {
    if (pos + 3 > end) return bad();
    t.fn = tokpriv::be16(p + pos + 1);
    at = pos + 3;
  } else {
    t.fn = b;
  }
  t.type = toktype::function;
  // Some functions carry a parameter list directly after their number. It is counted in len so
  // that the next read starts beyond it; for other functions datalen stays 0.
  if (embeddedlistkind(t.fn) != 0) {
    int32_t listlen = 0;
    if (!parmlistextent(p, at, end, listlen)) return bad();
    t.datapos = at;
    t.datalen = listlen;
    at += listlen;
  }
  t.len = at - pos;
  return true;
}

// Finds the end of a calculation embedded in text by stepping over whole tokens, so a
// kTokSquareEnd byte inside a string or reference is not mistaken for the close. Returns end when
// there is no close, and also when an end token or unreadable token comes first.
int32_t squarecalcend(const locptype& loc, const uchar* p, int32_t start, int32_t end) {
  for (int32_t pos = start; pos < end;) {
    calctoken t;
    if (!readcalctoken(loc, p, pos, end, t) || t.type == toktype::end) return end;
    if (t.type == toktype::squareEnd) return pos;
    pos += t.len;
  }
  return end;
}

// ---------------------------------------------------------------- whole-form checks

namespace {

// Declared ahead because checkcalc and checkquery call back into it for nested lists.
bool checkform(const locptype& loc, short kind, const uchar* p, int32_t start, int32_t end, int depth);

// A calculation stream from start; stops at a 0x5D token when squareEnd
// (giving its position in stop), else the stream must fill the range.
bool checkcalc(const locptype& loc, const uchar* p, int32_t start, int32_t end, bool square, int32_t& stop,
               int depth) {
  // Counts open brackets. Function and external tokens open one as well, so each needs its own
  // kOpClose: a function, its arguments and a close take level from 0 to 1 and back.
  int level = 0;
  int32_t pos = start;
  while (pos < end) {
    calctoken t;
    if (!readcalctoken(loc, p, pos, end, t)) return false;
    switch (t.type) {
      // An end token is refused even as the last byte, because the range alone marks where the
      // stream stops.
      case toktype::end: return false;
      case toktype::squareEnd:
        if (!square) return false;
        stop = pos;
        return level == 0;
      case toktype::op:
        if (t.op == kOpOpen && ++level > kMaxDepth) return false;
        if (t.op == kOpClose && --level < 0) return false;
        break;
      case toktype::external:
        if (++level > kMaxDepth) return false;
        break;
      case toktype::function:
        if (++level > kMaxDepth) return false;
        // The embedded list is checked as a form of its own, one nesting step deeper, which is
        // what lets checkform bound the recursion.
        if (t.datalen > 0 &&
            !checkform(loc, embeddedlistkind(t.fn), p, t.datapos, t.datapos + t.datalen, depth + 1))
          return false;
        break;
      case toktype::number:
        for (int32_t i = t.datapos; i < t.datapos + t.datalen; ++i)
          if (p[i] > 0x7E) return false;
        if (t.datalen > kMaxLiteral) return false;
        break;
      default: break;
    }
    pos += t.len;
  }
  // Running out of bytes is accepted in square mode too; stop equal to end tells checksquare that
  // no close was found.
  stop = end;
  return level == 0;
}

// Scans text and checks each calculation embedded in it. Bytes outside the calculations are not
// examined.
bool checksquare(const locptype& loc, uchar open, const uchar* p, int32_t start, int32_t end, int depth) {
  int32_t pos = start;
  while (pos < end) {
    if (p[pos] != open) {
      ++pos;
      continue;
    }
    // An opening byte followed by kSquareOpen is stepped over as a pair and starts no calculation.
    if (pos + 1 < end && p[pos + 1] == kSquareOpen) {
      pos += 2;
      continue;
    }
    int32_t stop = end;
    if (!checkcalc(loc, p, pos + 1, end, true, stop, depth)) return false;
    pos = stop < end ? stop + 1 : end;
  }
  return true;
}

// A field list item's data.
bool checkfielditem(const locptype& loc, const uchar* p, int32_t start, int32_t end) {
  int32_t pos = start;
  if (pos < end && p[pos] == kFlQualifierMark) {
    if (pos + 2 > end) return false;
    const uchar code = p[pos + 1];
    pos += 2;
    // The two number bytes are skipped without a bounds test; the check after this block catches
    // an overrun. With start 0 and end 3, pos becomes 4 and the item is refused.
    if (code == kFlQualNumber) pos += 2;
    else if (code != kFlQualN && code != kFlQualNN && code != kFlQualQ) return false;
  }
  if (pos >= end) return false;
  const uchar code = p[pos++];
  // Reads one field or notation reference and moves the position past it, so a range can call it
  // twice in a row.
  auto onereference = [&](int32_t& at) {
    calctoken t;
    if (!readcalctoken(loc, p, at, end, t)) return false;
    if (t.type != toktype::fieldRef && t.type != toktype::notation) return false;
    at += t.len;
    return true;
  };
  switch (code) {
    case kFlField:
    case kFlExclude:
    case kFlListNames: return onereference(pos) && pos == end;
    case kFlRange: return onereference(pos) && onereference(pos) && pos == end;
    // A length byte followed by exactly that many bytes: a length of 4 at position 10 requires end
    // to be 15.
    case kFlFileClass: return pos < end && pos + 1 + p[pos] == end;
    case kFlQuoted: {
      calctoken t;
      return readcalctoken(loc, p, pos, end, t) && t.type == toktype::string && pos + t.len == end;
    }
    // The older form: the qualifier as the item code, then a plain field.
    case kFlQualNumber: pos += 2; return pos < end && onereference(pos) && pos == end;
    case kFlQualN:
    case kFlQualNN:
    case kFlQualQ: return onereference(pos) && pos == end;
    default: return false;
  }
}

// The second byte selects how the value after it is checked; the first is not examined here.
bool checkquery(const locptype& loc, const uchar* p, int32_t start, int32_t end, int depth) {
  if (end - start < 2) return false;
  const uchar valuekind = p[start + 1];
  const int32_t at = start + 2;
  switch (valuekind) {
    case kQueryValueSquare: return checksquare(loc, kSquareOpen, p, at, end, depth);
    case kQueryValueCalc:
    case kQueryValueField:
    case kQueryValueParenField:
    case kQueryValueCalcParm: {
      int32_t stop = end;
      return checkcalc(loc, p, at, end, false, stop, depth);
    }
    case kQueryValueList: return at == end || checkform(loc, kListSquareHead, p, at, end, depth + 1);
    case kQueryValueBetween: return checkform(loc, kListCalcs, p, at, end, depth + 1);
    case kQueryValueSingle:
    case kQueryValueDouble: return true;
    case kQueryValueFile: return end - at == 1;
    default: return false;
  }
}

// Walks a count byte and its items, checking each by its kind. Even a list of no items needs the
// count byte; a zero-length list is accepted by checkform before it gets here.
bool checklist(const locptype& loc, short kind, const uchar* p, int32_t start, int32_t end, int depth) {
  if (start >= end) return false;
  const int count = p[start];
  int32_t pos = start + 1;
  for (int i = 1; i <= count; ++i) {
    if (pos >= end) return false;
    const uchar lead = p[pos];
    const short itemkind = lead & 0x7F;
    // The high flag of the lead byte selects a two-byte length, making the header three bytes
    // instead of two.
    const int32_t header = (lead & kItemLongLength) ? 3 : 2;
    if (pos + header > end) return false;
    const int32_t len = (lead & kItemLongLength) ? tokpriv::be16(p + pos + 1) : p[pos + 1];
    int32_t data = pos + header;
    int32_t dataend = data + len;
    if (i == 1 && kind == kListOpenWindow) {
      // The mode byte sits between the header and the data.
      if (dataend + 1 > end) return false;
      // The stored length leaves out the mode byte, so both ends shift by one. A short header at
      // 10 with length 5 covers 13 to 18 rather than 12 to 17.
      ++data;
      ++dataend;
    }
    if (dataend > end) return false;
    bool ok = true;
    switch (itemkind) {
      case kItemSquare: ok = checksquare(loc, kSquareOpen, p, data, dataend, depth); break;
      case kItemCalc:
      case kItemFieldRef:
      case kItemCalcParm: {
        int32_t stop = dataend;
        ok = checkcalc(loc, p, data, dataend, false, stop, depth);
        break;
      }
      case kItemFieldList: ok = checkfielditem(loc, p, data, dataend); break;
      case kItemQuery: ok = checkquery(loc, p, data, dataend, depth); break;
      case kItemEmpty: ok = len == 0; break;
      default: break;  // readers skip other items
    }
    if (!ok) return false;
    pos = dataend;
  }
  // Bytes left over after the last counted item make the list malformed.
  return pos == end;
}

bool checkform(const locptype& loc, short kind, const uchar* p, int32_t start, int32_t end, int depth) {
  // Lists nest inside calculations and back; stored forms from outside may
  // try to nest without end.
  if (depth > tokpriv::kMaxNesting) return false;
  if (start > end) return false;
  // These kinds name one item of a parameter list. The item is located and then checked under its
  // own kind; its neighbours are not checked. Offsets are relative to p + start, hence start is
  // added back.
  if (kind >= 128 && kind <= 255) {
    short itemkind = 0;
    int32_t offset = 0;
    int32_t length = 0;
    if (!getparmlistitem(static_cast<short>(kind - kTokItemBase), p + start, end - start, itemkind, offset, length))
      return false;
    return checkform(loc, itemkind, p, start + offset, start + offset + length, depth + 1);
  }
  switch (kind) {
    case kTokSquare: return checksquare(loc, kSquareOpen, p, start, end, depth);
    case kTokWindowSquare: return checksquare(loc, kWindowSquareOpen, p, start, end, depth);
    case kTokCalc:
    case kTokFieldCalc:
    case kTokParenField:
    case kTokCalcParm: {
      int32_t stop = end;
      return checkcalc(loc, p, start, end, false, stop, depth);
    }
    case kTokPlainText: return true;
    case kTokKeyList: {
      if (start == end) return true;
      if (end - start < 2 || p[start] != kKeyListMark) return false;
      if (p[start + 1] == kKeyListCalc) {
        int32_t stop = end;
        return checkcalc(loc, p, start + 2, end, false, stop, depth);
      }
      if (p[start + 1] != kKeyListCodes) return false;
      int32_t pos = start + 2;
      while (pos < end) {
        if (pos + 2 > end) return false;
        // Bit 0x10 in an entry's second byte makes it 10 bytes long instead of 2. An entry running
        // past the range leaves pos beyond end, which the final comparison refuses.
        pos += (p[pos + 1] & 0x10) ? 10 : 2;
      }
      return pos == end;
    }
    case kTokEventList: {
      int32_t pos = start;
      while (pos < end) {
        const uchar lead = p[pos];
        if (lead == kEventNumbered) {
          pos += 3;
        } else if (lead == kEventLongName) {
          if (pos + 3 > end) return false;
          pos += 3 + tokpriv::be16(p + pos + 1);
        } else {
          // Any other lead byte is itself the name length, so a lead of 4 takes 5 bytes. A lead of
          // 0 still advances by one, so the loop ends.
          pos += 1 + lead;
        }
      }
      return pos == end;
    }
    default:
      if (isparmlistkind(kind)) return start == end || checklist(loc, kind, p, start, end, depth);
      return false;
  }
}

}  // namespace

// Checks a whole stored form of the given kind, starting at nesting depth 0. A null pointer is
// allowed only with n equal to 0.
bool checktokens(const locptype& loc, short kind, const uchar* p, int32_t n) {
  if (n < 0 || (n > 0 && p == nullptr)) return false;
  return checkform(loc, kind, p, 0, n, 0);
}
