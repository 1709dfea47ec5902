// Method lines: reading and writing the stored form, the operand readers of
// read-only, editable and caching lines, and the block-structure rules of
// one line (indent and nesting check).

#include "engine/method/sqctype.h"

#include <cassert>
#include <cstdint>

#include <cstring>
#include <new>
#include <string>

#include "core/data/crbtype.h"
#include "core/iface/dmc.h"
#include "core/iface/dmvars.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "core/value/fvbytes.h"
#include "data/dfengine.h"
#include "data/dmcparms.h"
#include "engine/calc/calcprog.h"
#include "engine/calc/calcrec.h"
#include "engine/method/sqcnums.h"
#include "engine/method/sqstr.h"
#include "engine/parmlist.h"
#include "platform/errors.h"

// Read-only lines do not unpack their own operands: they take turns aiming one shared row, sqccrb,
// at their stored record, and sqccrbsqc and sqccrbflag say which line it is aimed at and what its
// flags are. An editable line instead works on a row of its own, whose changes reach sqd and
// sqdlen only through syncdata, so the readers of the stored form call that first. A caching line
// reads through the shared row once, then answers from its kept flags, target and main calculation
// until set or destruction clears them. The block rules at the end carry state from line to line
// and need the lines in method order.
crbtype* sqctype::sqccrb = nullptr;
sqctype* sqctype::sqccrbsqc = nullptr;
int32_t sqctype::sqccrbflag = -1;
// While this is null, a caching line compiles and keeps no main calculation and reads it like a
// plain line; otherwise it is the context makecalc compiles in.
const locptype* fastcalclocp = nullptr;

namespace {

// The lines that give the run's return value: Quit method with its value
// and Set return value.
bool returnsvalue(uint16_t sqc) { return sqc == 41 || sqc == 77; }

// Bytes from the place to the end of its block's capacity (0 without one).
int32_t availat(const hptr& at) {
  // With 0 available, readheader refuses the line before it reads a byte, so callers need no null
  // check of their own.
  if (!at.han || at.offset < 0) return 0;
  const handle h(at.han);
  const int32_t cap = h.size();
  return cap > at.offset ? cap - at.offset : 0;
}

// Reads the header of the line at p with avail bytes readable. Gives the
// command number, the header length and the operand data length. False when
// the header or the data does not fit in avail (data length 0 then, and the
// total length runs to the end of avail so that a walk stops there).
bool readheader(const uchar* p, int32_t avail, uint16_t& cmd, int32_t& hdr, int32_t& n, int32_t& total) {
  // The outputs start at their failing values, so each early return leaves no data and a total of
  // avail. The command number is still given once three bytes are readable.
  cmd = 0;
  hdr = 3;
  n = 0;
  total = avail;
  if (!p || avail < 3) return false;
  cmd = static_cast<uint16_t>((p[0] << 8) | p[1]);
  const uchar mark = p[2];
  // Held in 64 bits so that a four-byte length with its top bit set stays a large positive number
  // and fails the fit test below, instead of turning negative and passing it.
  int64_t len = mark;
  if (mark == sqctype::kMark16) {
    hdr = 5;
    if (avail < 5) return false;
    // The length is stored high byte first: 01 2C gives 300, so the whole line takes 5 + 300 = 305
    // bytes.
    len = (p[3] << 8) | p[4];
  } else if (mark == sqctype::kMark32) {
    hdr = 7;
    if (avail < 7) return false;
    len = (static_cast<uint32_t>(p[3]) << 24) | (static_cast<uint32_t>(p[4]) << 16) |
          (static_cast<uint32_t>(p[5]) << 8) | p[6];
  }
  // avail is at least hdr here, so the subtraction cannot go negative.
  if (len > avail - hdr) return false;
  n = static_cast<int32_t>(len);
  total = hdr + n;
  return true;
}

// A stored record a row can be aimed at: at least the special-field length
// byte and the end marker, the special fields inside it.
bool recordshape(const uchar* d, int32_t n) { return d && n >= 2 && d[0] + 2 <= n; }

// The empty stored record: no special fields, then the end marker.
bool isemptyrecord(const uchar* d, int32_t n) { return n == 2 && d && d[0] == 0 && d[1] == crbtype::kEndMarker; }

// Parameter 0 is the main one and has its own column; the others follow each other from
// kSqcColParm1, so parameter 3 is at kSqcColParm1 + 2.
short colofparm(short n) { return n == 0 ? kSqcColMain : static_cast<short>(n + kSqcColParm1 - 1); }

// The one answer for "no calculation here": callers test tokens for null, and the handle in lock
// is emptied so that it names no block from an earlier read.
void nocalc(short& kind, uchar*& tokens, int32_t& len, hptrlock& lock) {
  kind = kCalcText;
  tokens = nullptr;
  len = 0;
  lock.han = handle();
}

// The switch tables of the indent rules: per open switch, whether a case
// was seen and whether the first case still has to indent. Only touched by
// the stack that holds the execution turn (see threadCritical).
constexpr int kSwitchDepths = 50;
// Both tables are indexed by the switch depth calcindent is passed, and they outlive the call: a
// Case line depends on what the lines before it left here.
uchar gCaseSeen[kSwitchDepths];
uchar gIndentPending[kSwitchDepths];

// Keeps a level within 0 to 50, so that surplus end lines or very deep nesting give a usable
// indent: -1 becomes 0 and 51 becomes 50.
short clamp50(short v) { return v < 0 ? 0 : v > 50 ? 50 : v; }

}  // namespace

// ---------------------------------------------------------------------------
// Construction and the stored form

sqctype::sqctype() = default;

sqctype::sqctype(hptr at) { load(at, nullptr); }

sqctype::sqctype(hptr at, int32_t& length) { load(at, &length); }

sqctype::~sqctype() { dropshared(); }

// The shared row knows its line by address alone. Without this, a line set to other data, or a new
// line at the address of a destroyed one, would pass for the line the row is aimed at and read the
// old record and flags.
void sqctype::dropshared() {
  if (sqccrbsqc == this) {
    sqccrbsqc = nullptr;
    sqccrbflag = -1;
  }
}

// Aims the line at a stored line without copying the operands: sqd points just past the header in
// the same block.
void sqctype::load(const hptr& at, int32_t* total) {
  dropshared();
  uint16_t cmd;
  int32_t hdr, n, tot;
  // The result is not needed: a header or data that does not fit gives n = 0, which makes a line
  // without operands, and tot still says how far a walk has to move.
  readheader(at.address(), availat(at), cmd, hdr, n, tot);
  sqc = cmd;
  sqdlen = n;
  sqd = at;
  sqd.offset += hdr;
  if (n == 0) sqd = hptr();
  if (total) *total = tot;
}

void sqctype::set(const hptr& at) { load(at, nullptr); }

void sqctype::set(const hptr& at, int32_t& length) { load(at, &length); }

void sqctype::set(qniltype) {
  dropshared();
  sqc = 0;
  sqdlen = 0;
  sqd = hptr();
}

// The header must match what save writes: 300 bytes of data need the 5-byte header, 70000 the
// 7-byte one.
int32_t sqctype::headerlen(int32_t n) { return n <= kShortMax ? 3 : n <= 65535 ? 5 : 7; }

// No size is passed in, so the caller must know that the whole header, up to 7 bytes, is readable.
// The overload that takes a place checks against its block instead.
int32_t sqctype::length(const uchar* p) {
  if (!p) return 0;
  int32_t n = p[2];
  int32_t hdr = 3;
  if (p[2] == kMark16) {
    hdr = 5;
    n = (p[3] << 8) | p[4];
  } else if (p[2] == kMark32) {
    hdr = 7;
    n = static_cast<int32_t>((static_cast<uint32_t>(p[3]) << 24) | (static_cast<uint32_t>(p[4]) << 16) |
                             (static_cast<uint32_t>(p[5]) << 8) | p[6]);
    // A length with its top bit set comes out negative and counts as no data: FF FF FF FF gives 7,
    // the header alone.
    if (n < 0) n = 0;
    // A damaged length near the top of the range still gives a length that
    // no block holds, never an overflow.
    if (n > INT32_MAX - hdr) return INT32_MAX;
  }
  return hdr + n;
}

// Unlike the pointer version, a line that does not fit gives the bytes left in the block as its
// length.
int32_t sqctype::length(const hptr& at) {
  uint16_t cmd;
  int32_t hdr, n, total;
  readheader(at.address(), availat(at), cmd, hdr, n, total);
  return total;
}

// The number of bytes save writes for this line, so a caller can make room first. Changes to an
// editable line are still only in its row, hence the syncdata before sqdlen is read.
int32_t sqctype::length() {
  if (ownsrow()) static_cast<sqctype1*>(this)->syncdata();
  // A record of two bytes or fewer has room for nothing but the special-field length and the end
  // marker, so it is stored as a bare 3-byte header.
  if (sqc == 0 || sqdlen <= 2) return 3;
  return headerlen(sqdlen) + sqdlen;
}

// Walks the lines of a method block. Pass offset 0 to start; the first line is at offset 1, so 0
// is free to mean "no line", and it is also what the end sets. Calling again after false therefore
// starts over. With two lines without operands and len 7 the offsets are 1, 4 and then 0.
bool sqctype::next(hptr& block, int32_t len, int32_t& offset) {
  if (offset == 0) {
    offset = 1;
  } else {
    if (offset < 1 || offset >= len) {
      offset = 0;
      return false;
    }
    const hptr at{block.han, offset};
    const uchar* p = at.address();
    // The block's capacity can be larger than the part in use, so both limits apply. Where len is
    // the smaller, a damaged line counts as running up to len, which ends the walk.
    const int32_t avail = std::min(availat(at), len - offset);
    uint16_t cmd;
    int32_t hdr, n, total;
    readheader(p, avail, cmd, hdr, n, total);
    offset += total;
  }
  if (offset < 1 || offset >= len) {
    offset = 0;
    return false;
  }
  return true;
}

// The same walk over plain bytes, giving each line's command number too. It trusts len as the
// readable size, and it stops at a damaged line rather than stepping over the remainder.
bool sqctype::next(const uchar* block, int32_t len, int32_t& offset, uint16_t& command) {
  command = 0;
  if (offset == 0) {
    offset = 1;
  } else {
    if (!block || offset < 1 || offset >= len) {
      offset = 0;
      return false;
    }
    uint16_t cmd;
    int32_t hdr = 0, n = 0, total = 0;
    // A header that does not fit ends the lines.
    if (!readheader(block + offset, len - offset, cmd, hdr, n, total)) {
      offset = 0;
      return false;
    }
    offset += total;
  }
  if (!block || offset < 1 || offset >= len) {
    offset = 0;
    return false;
  }
  // With a single byte left there is no whole command number, so command stays 0 although the
  // offset is given.
  if (len - offset >= 2) command = static_cast<uint16_t>((block[offset] << 8) | block[offset + 1]);
  return true;
}

void sqctype::getsqc(const uchar* p, uint16_t& command, int32_t& length) {
  command = p ? static_cast<uint16_t>((p[0] << 8) | p[1]) : 0;
  length = sqctype::length(p);
}

// The destination must have room for length() bytes; nothing here checks it. A null address writes
// nothing.
void sqctype::save(hptr at) {
  // Without this, the bytes written would be the record as it was before the latest changes to the
  // row.
  if (sqc != 0 && ownsrow()) static_cast<sqctype1*>(this)->syncdata();
  uchar* p = at.address();
  if (!p) return;
  p[0] = static_cast<uchar>(sqc >> 8);
  p[1] = static_cast<uchar>(sqc);
  const int32_t n = sqdlen;
  // The same test as in length(), so the size a caller reserved and the bytes written agree.
  if (sqc == 0 || n <= 2) {
    p[2] = 0;
    return;
  }
  int32_t hdr;
  if (n <= kShortMax) {
    p[2] = static_cast<uchar>(n);
    hdr = 3;
  } else if (n <= 65535) {
    p[2] = kMark16;
    p[3] = static_cast<uchar>(n >> 8);
    p[4] = static_cast<uchar>(n);
    hdr = 5;
  } else {
    p[2] = kMark32;
    p[3] = static_cast<uchar>(n >> 24);
    p[4] = static_cast<uchar>(n >> 16);
    p[5] = static_cast<uchar>(n >> 8);
    p[6] = static_cast<uchar>(n);
    hdr = 7;
  }
  // The data may come from the same block (a line stored over itself).
  std::memmove(p + hdr, sqd.address(), static_cast<std::size_t>(n));
}

// ---------------------------------------------------------------------------
// Operand readers

bool sqctype::setcrb1() {
  // An editable line's row is its own and current, so it is never aimed at stored bytes here.
  if (ownsrow()) return sqcrb != nullptr;
  if (sqdlen == 0) return false;
  if (!sqcrb) {
    if (!sqccrb) {
      short err = 0;
      sqccrb = new (std::nothrow) crbtype(err);
      if (!sqccrb) merror();
    }
    sqcrb = sqccrb;
  }
  // The row is aimed again only when another line used it last, so several reads in a row from one
  // line unpack its record once.
  if (sqcrb == sqccrb && sqccrbsqc != this) {
    // Data that is no stored record reads as a line without operands.
    if (!recordshape(sqd.address(), sqdlen)) return false;
    sqccrb->setrec(sqd, sqdlen, 0);
    sqccrb->recset(1);
    sqccrbsqc = this;
    // The kept flags belong to the line that used the row before, so they go when the row changes
    // hands.
    sqccrbflag = -1;
  }
  return true;
}

// A line without usable operands reads as 0, that is, with every option off.
int32_t sqctype::readflags() {
  if (!setcrb1()) return 0;
  return sqcrb->libgetlong(kSqcColFlags);
}

void sqctype::readcalc(short col, short& kind, uchar*& tokens, int32_t& len, hptrlock& lock) {
  if (col < 1 || !setcrb1()) {
    nocalc(kind, tokens, len, lock);
    return;
  }
  sqcrb->libgetcalc(col, kind, tokens, len, lock);
  // An empty calculation gets the same answer as a missing one, so callers have one case to test.
  if (!tokens || len <= 0) nocalc(kind, tokens, len, lock);
}

void sqctype::readfield(short col, const locptype& loc, fldfnxn& out) {
  if (!setcrb1()) {
    // The reference is empty but still carries the caller's location.
    out.set1(qnil);
    out.loc = loc;
    return;
  }
  sqcrb->libgetfnxn(col, loc, out);
}

// Differs from readcalc only in the empty case, where kind is 0 instead of kCalcText.
void sqctype::readnumcalc(short col, short& kind, uchar*& tokens, int32_t& len, hptrlock& lock) {
  readcalc(col, kind, tokens, len, lock);
  if (!tokens) {
    kind = 0;
    len = 0;
  }
}

// A number column holds either a calculation, which is evaluated as an integer, or a plain number.
// A failed evaluation gives 0, which the caller cannot tell from a real 0.
int32_t sqctype::readnum(short col, const locptype& loc) {
  if (!setcrb1()) return 0;
  short kind;
  uchar* tokens;
  int32_t len;
  hptrlock lock;
  sqcrb->libgetcalc(col, kind, tokens, len, lock);
  if (tokens && len > 0) {
    fldval v;
    if (evalcalc(transof(&loc), loc, kind, tokens, len, kInteger, 0, v) != 0) return 0;
    return v.getlong();
  }
  return sqcrb->libgetlong(col);
}

// Option n is bit n - 1 of the flags: option 4 is bit 3, so flags of 8 give (8 >> 3) & 1 = 1.
// Numbers outside 1 to 32 read as off, which also keeps the shift within the word.
bool sqctype::sqfl(short n) {
  if (n < 1 || n > 32) return false;
  int32_t flags;
  // Negative means not kept. Flags with option 32 set are negative too, so they are read afresh
  // each time, with the same result.
  if (sqccrbsqc == this && sqccrbflag >= 0) {
    flags = sqccrbflag;
  } else {
    flags = readflags();
    // Kept only when the shared row is aimed at this line. An editable line is not, so its flags
    // are read from its row each time and a change shows at once.
    if (sqccrbsqc == this) sqccrbflag = flags;
  }
  return (static_cast<uint32_t>(flags) >> (n - 1)) & 1;
}

void sqctype::sqfd(const locptype& loc, fldfnxn& out) { readfield(kSqcColField1, loc, out); }

void sqctype::sqfd2(const locptype& loc, fldfnxn& out) { readfield(kSqcColField2, loc, out); }

// Parameter 0 is the main calculation. The last argument has no effect here; the caching line's
// version uses it to choose between compiled and stored tokens.
void sqctype::sqs(short n, short& kind, uchar*& tokens, int32_t& len, hptrlock& lock, uchar) {
  if (n < 0) {
    nocalc(kind, tokens, len, lock);
    return;
  }
  readcalc(colofparm(n), kind, tokens, len, lock);
}

int32_t sqctype::sqfd(const locptype& loc) { return readnum(kSqcColNum1, loc); }

int32_t sqctype::sqfd2(const locptype& loc) { return readnum(kSqcColNum2, loc); }

// Tells whether target 1 or 2 is given at all, as a field reference or in its number column,
// without evaluating a calculation found there.
bool sqctype::hasfd(short which, const locptype& loc) {
  assert(which == 1 || which == 2);
  fldfnxn ref;
  sqfdref(which, loc, ref);
  if (!ref.isempty1()) return true;
  if (!setcrb1()) return false;
  const short col = which == 1 ? kSqcColNum1 : kSqcColNum2;
  dfttype t;
  uchar* data;
  int32_t len;
  hptrlock lock;
  sqcrb->getrhandata(col, t, data, len, lock);  // also makes room for col
  // A value set since the record was read answers for itself.
  if (crbfld* f = sqcrb->fld(col); f != nullptr && !f->packed) {
    const fldval* v = sqcrb->rawval(col);
    // A value still held as fvRowField is not a newly set one, so the type found in the record
    // decides below.
    if (v->getkind() != fvRowField) return v->getkind() != fvEmpty;
  }
  return t != 0;
}

void sqctype::sqfd(short& kind, uchar*& tokens, int32_t& len, hptrlock& lock) {
  readnumcalc(kSqcColNum1, kind, tokens, len, lock);
}

void sqctype::sqfd2(short& kind, uchar*& tokens, int32_t& len, hptrlock& lock) {
  readnumcalc(kSqcColNum2, kind, tokens, len, lock);
}

namespace {
// Replaces the reference by the one its chain leads to, but only when that gives a target;
// otherwise the reference stays as it was.
void followchain(fldfnxn& ref) {
  if (ref.isempty1()) return;
  fldfnxn target;
  if (dmcGetchain(ref, target, 1) && !target.isempty1()) ref = target;
}
}  // namespace

// The chain is followed on the caller's copy at every call, so what a caching line keeps is not
// changed by it.
void sqctype::sqfdchain(const locptype& loc, fldfnxn& out) {
  sqfd(loc, out);
  followchain(out);
}

void sqctype::sqfd2chain(const locptype& loc, fldfnxn& out) {
  sqfd2(loc, out);
  followchain(out);
}

void sqctype::sqs(short& kind, binval& out) {
  uchar* tokens;
  int32_t len;
  hptrlock lock;
  sqs(0, kind, tokens, len, lock, 0);
  out.set(tokens, len);
}

// ---------------------------------------------------------------------------
// Evaluation

int16_t sqctype::evalsqs(short n, const locptype& loc, fldval& out) {
  // A parameter that is missing or empty is not an error: it gives empty text and 0.
  short kind;
  uchar* tokens;
  int32_t len;
  hptrlock lock;
  sqs(n, kind, tokens, len, lock, 1);
  if (!tokens || len <= 0) {
    out.setchar(qnil, 0);
    return 0;
  }
  return evalcalc(transof(&loc), loc, kind, tokens, len, fftAnyChar, 0, out);
}

int16_t sqctype::evalsqs(const locptype& loc, strxxx& out) {
  fldval v;
  const int16_t err = evalsqs(0, loc, v);
  v.getchar(out, 0);
  return err;
}

int16_t sqctype::evalsqs(const locptype& loc, std::string& out) {
  fldval v;
  const int16_t err = evalsqs(0, loc, v);
  out = textbytes(v, kCsetNative);
  return err;
}

[[gnu::hot]] int16_t sqctype::evalsqs(short n, const locptype& loc, fldfnxn& target, uchar setref) {
  short kind;
  uchar* tokens;
  int32_t len;
  hptrlock lock;
  sqs(n, kind, tokens, len, lock, 1);
  return evalsqs(n, loc, target, setref, kind, tokens, len);
}

// For callers that already have the tokens. The result goes straight into target, with no value
// passed back through the caller.
[[gnu::hot]] int16_t sqctype::evalsqs(short n, const locptype& loc, fldfnxn& target, uchar setref, short kind, uchar* tokens,
                         int32_t len) {
  tqtrans* trans = transof(&loc);
  if (!tokens || len <= 0) {
    fldval empty;
    empty.setchar(qnil, 0);
    // Without a transaction nothing can be stored, as for a calculation.
    return trans ? trans->putfval(target, empty, setref) : 0;
  }
  // Only the main parameter is kept compiled by a caching line, so the places are offered for n =
  // 0 alone.
  return evalcalc(trans, loc, target, kind, tokens, len, setref, n == 0 ? places() : nullptr);
}

int16_t sqctype::evalsqs(const locptype& loc, DAMscriptBase* script) {
  short kind;
  uchar* tokens;
  int32_t len;
  hptrlock lock;
  sqs(0, kind, tokens, len, lock, 0);
  if (!tokens || len <= 0 || !script) return 0;
  evalcalc(transof(&loc), loc, kind, tokens, len, script, 0);
  return 0;
}

// A test that cannot be evaluated counts as false. An integer is tested as it is; other results go
// through a floating-point number, so 0.5 is true rather than being cut to 0.
bool sqctype::evaltestif(const locptype& loc) {
  fldval v;
  if (evalsqs(0, loc, v) != 0) return false;
  if (v.gettype() == kInteger) return v.getlong() != 0;
  double x = 0;
  short dp = 255;
  v.getnum(x, dp);
  return x != 0;
}

// True only for a list of more than one item; a single parameter does not count as a list. data
// stays readable through lock, which the caller must hold while using it. is63 is written only on
// true, so set it beforehand.
bool sqctype::hasparmlist(uchar*& data, int32_t& len, hptrlock& lock, uchar* is63) {
  short kind;
  sqs(0, kind, data, len, lock, 0);
  const bool listkind = (kind >= 4 && kind <= 9) || kind == 11 || (kind >= 62 && kind <= 65);
  if (listkind && data && len > 0 && getparmlistcount(data, len) > 1) {
    if (is63) *is63 = kind == 63;
    return true;
  }
  data = nullptr;
  len = 0;
  lock.han = handle();
  return false;
}

void sqctype::parmsafterfirst(std::vector<uchar>& rest) {
  uchar* data = nullptr;
  int32_t length = 0;
  hptrlock lock;
  // Emptied before the test, so that a line without a list gives an empty result and not the
  // caller's earlier bytes.
  rest.clear();
  if (hasparmlist(data, length, lock, nullptr)) parmlistafter(data, length, 1, rest);
}

// The comment is kept as parameter 1, where setinlinecomment puts it.
void sqctype::getinlinecomment(const locptype& loc, fldval& out) {
  handle text;
  uchar cset = kCsetNative;
  untoksqs(1, loc, 0, text, cset, 0, nullptr);
  if (text.used() > 0)
    out.setchar(cset, text, 1, 0);
  else {
    text.alloc(0);
    out.setchar(qnil, 0);
  }
}

// Turns a parameter's tokens back into text and, when colours is given, also its colour list.
// colours is emptied first, so an error or empty text leaves no list from an earlier call.
int16_t sqctype::untoksqs(short n, const locptype& loc, uchar plain, handle& text, uchar& cset, short colourstart,
                          fldval* colours) {
  if (colours) colours->setbinary(kBinary, qnil, 0);
  short kind;
  uchar* tokens;
  int32_t len;
  hptrlock lock;
  sqs(n, kind, tokens, len, lock, 0);
  if (!tokens || len <= 0) {
    // An empty parameter still gives an allocated handle with nothing used, together with a
    // definite character set.
    if (!text.alloc(4)) merror();
    text.setused(0);
    cset = kCsetNative;
    return 0;
  }
  // plain replaces the kind of a parameter list by 128 for the text, but the colouring must read
  // the tokens by the kind they were stored with.
  const short examkind = kind;
  if (plain && isparmlistkind(kind)) kind = 128;
  const int16_t err = dmcUntokcalc(loc, kind, tokens, len, text, cset);
  if (err == 0 && colours && text.used() > 0) {
    std::string list;
    sqstrs::chromacalc(text.data(), text.used(), cset, loc, examkind, tokens, len, colourstart, list);
    if (!list.empty())
      colours->setbinary(kBinary, reinterpret_cast<const uchar*>(list.data()), static_cast<int32_t>(list.size()), 0);
  }
  return err;
}

// ---------------------------------------------------------------------------
// Block structure

void sqctype::resetindentstate() {
  std::memset(gCaseSeen, 0, sizeof gCaseSeen);
  std::memset(gIndentPending, 0, sizeof gIndentPending);
}

// Expects level and nextlevel to come in equal, at the nextlevel the line before gave. For an If
// at level 1 it gives 1 and 2; Else then comes in at 2 and gives 1 and 2; End If comes in at 2 and
// gives 1 and 1.
void sqctype::calcindent(short& level, short& nextlevel, short& switchdepth) {
  switch (sqc) {
    case kSqcUndoableBlock: case kSqcIfFlagTrue: case kSqcIfFlagFalse: case kSqcIf: case kSqcRepeat:
    case kSqcWhileFlagTrue: case kSqcWhileFlagFalse: case kSqcWhile: case kSqcIfUserBreak: case kSqcFor:
    case kSqcForEachLine:
    case kSqcCriticalBlock:
      nextlevel = static_cast<short>(level + 1);
      break;
    case kSqcElseIfFlagTrue: case kSqcElseIfFlagFalse: case kSqcElseIf: case kSqcElse:
      level = static_cast<short>(level - 1);
      break;
    case kSqcEndUndoableBlock: case kSqcEndRepeat: case kSqcEndIf: case kSqcUntilFlagTrue: case kSqcUntilFlagFalse:
    case kSqcUntil: case kSqcEndWhile: case kSqcEndFor: case kSqcEndCriticalBlock:
      level = static_cast<short>(level - 1);
      nextlevel = static_cast<short>(nextlevel - 1);
      break;
    case kSqcSwitch: {
      short d = static_cast<short>(switchdepth + 1);
      if (d < 0) d = 0;
      // Switches nested deeper than the tables share the last entry rather than writing past the
      // end.
      if (d > kSwitchDepths - 1) d = kSwitchDepths - 1;
      switchdepth = d;
      // An outermost switch starts with clean tables, so an unfinished switch in a method handled
      // earlier has no effect. The depth must be -1 outside a switch for the first one to get 0.
      if (d == 0) resetindentstate();
      gCaseSeen[d] = 0;
      gIndentPending[d] = 1;
      nextlevel = static_cast<short>(level + 1);
      break;
    }
    case kSqcCase: case kSqcDefault: {
      const short d = switchdepth;
      if (d < 0 || d >= kSwitchDepths) break;
      // The first case sits one level inside the switch and indents what follows. Later cases come
      // in at the level of the previous case's body, so they step back one and leave nextlevel
      // alone.
      if (gIndentPending[d]) {
        nextlevel = static_cast<short>(level + 1);
        gIndentPending[d] = 0;
      } else {
        level = static_cast<short>(level - 1);
      }
      gCaseSeen[d] = 1;
      break;
    }
    case kSqcEndSwitch: {
      const short d = switchdepth;
      if (d < 0 || d >= kSwitchDepths) break;
      // After a case there are two levels to close, the case body and the switch: with the switch
      // at 0, its end comes in at 2 and goes back to 0. With no case only one level was opened.
      if (gCaseSeen[d] == 1) {
        level = static_cast<short>(level - 2);
        nextlevel = static_cast<short>(nextlevel - 2);
        gCaseSeen[d] = 0;
      } else {
        level = static_cast<short>(level - 1);
        nextlevel = static_cast<short>(nextlevel - 1);
      }
      gIndentPending[d] = 0;
      switchdepth = static_cast<short>(d - 1);
      break;
    }
    // An event handler starts at the left margin whatever blocks are still open above it.
    case kSqcOnEvent: case kSqcOnDefaultEvent:
      level = 0;
      nextlevel = 1;
      break;
    default:
      nextlevel = level;
      break;
  }
  level = clamp50(level);
  nextlevel = clamp50(nextlevel);
}

// Checks the nesting one line at a time. The caller keeps depth, stack (kNestStack entries) and
// errorseen between calls, passes first with the first line, and makes a last call with end set,
// which looks only at what is still open. The result is 0 or kSqcNestErrBase plus a number.
int16_t sqctype::checkerr(uchar first, uchar end, uchar& noncomment, short& depth, short* stack, uchar& errorseen) {
  if (first) {
    depth = 0;
    stack[0] = 0;
    errorseen = 0;
  }
  if (depth < 0 || depth >= kNestStack) depth = 0;
  // seen marks errors after which the stack no longer matches the lines; the end check then stays
  // silent instead of reporting a block as unclosed because of the earlier error.
  auto fail = [&](short n, bool seen) -> int16_t {
    if (seen) errorseen = 1;
    return static_cast<int16_t>(kSqcNestErrBase + n);
  };
  if (end) {
    if (errorseen || depth == 0) return 0;
    // Only the innermost open block is reported. The entries of an If, Else If or Else fall to the
    // default.
    switch (stack[depth]) {
      case kSqcUndoableBlock: return fail(13, false);
      case kSqcRepeat: return fail(8, false);
      case kSqcWhileFlagTrue: return fail(12, false);
      case kSqcFor: return fail(19, false);
      case kSqcSwitch: case kSqcCase: return fail(20, false);
      case kSqcCriticalBlock: return fail(26, false);
      default: return fail(9, false);
    }
  }
  noncomment = sqc != kSqcComment;
  // Entry 0 holds 0, which matches no block, so an end line with nothing open fails its test and
  // pop never takes depth below 0.
  const short top = stack[depth];
  // A push past the room of the stack (more lines than a method holds) is
  // refused as an unclosed block instead of writing outside it.
  auto push = [&](short v) -> int16_t {
    if (depth + 1 >= kNestStack) return fail(9, true);
    stack[++depth] = v;
    return 0;
  };
  auto pop = [&]() -> int16_t {
    depth--;
    return 0;
  };
  // Looks through all open blocks, not just the innermost, because a loop may be left from an If
  // inside it: with Repeat and then If open, Repeat is still found.
  auto anyopen = [&](std::initializer_list<short> kinds) {
    for (short i = 1; i <= depth; i++)
      for (short k : kinds)
        if (stack[i] == k) return true;
    return false;
  };
  switch (sqc) {
    case kSqcUndoableBlock: return push(kSqcUndoableBlock);
    case kSqcEndUndoableBlock: return top == kSqcUndoableBlock ? pop() : fail(11, true);
    case kSqcEndRepeat: case kSqcUntilFlagTrue: case kSqcUntilFlagFalse: case kSqcUntil:
      return top == kSqcRepeat ? pop() : fail(7, true);
    // All forms of If push the same entry, since End If closes any of them. The While forms, and
    // For with its each-line form, are treated alike.
    case kSqcIfFlagTrue: case kSqcIfFlagFalse: case kSqcIf: case kSqcIfUserBreak: return push(kSqcIfFlagTrue);
    case kSqcElseIfFlagTrue: case kSqcElseIfFlagFalse: case kSqcElseIf:
      if (top == kSqcIfFlagTrue || top == kSqcElseIfFlagTrue) {
        // Else If and Else change the open entry instead of pushing one, so a single End If closes
        // the chain. The changed entry is also how a second Else, or an Else If after Else, is
        // recognised.
        stack[depth] = kSqcElseIfFlagTrue;
        return 0;
      }
      return fail(top == kSqcElse ? 5 : 4, false);
    case kSqcElse:
      if (top == kSqcIfFlagTrue || top == kSqcElseIfFlagTrue) {
        stack[depth] = kSqcElse;
        return 0;
      }
      return fail(top == kSqcElse ? 6 : 4, false);
    case kSqcEndIf:
      return (top == kSqcIfFlagTrue || top == kSqcElseIfFlagTrue || top == kSqcElse) ? pop() : fail(4, true);
    case kSqcRepeat: return push(kSqcRepeat);
    case kSqcWhileFlagTrue: case kSqcWhileFlagFalse: case kSqcWhile: return push(kSqcWhileFlagTrue);
    case kSqcEndWhile: return top == kSqcWhileFlagTrue ? pop() : fail(10, true);
    case kSqcLeaveLoop: return anyopen({kSqcRepeat, kSqcWhileFlagTrue, kSqcFor}) ? 0 : fail(14, false);
    case kSqcCycleLoop: return anyopen({kSqcRepeat, kSqcWhileFlagTrue, kSqcFor}) ? 0 : fail(15, false);
    case kSqcFor: case kSqcForEachLine: return push(kSqcFor);
    case kSqcEndFor: return top == kSqcFor ? pop() : fail(18, true);
    case kSqcSwitch: return push(kSqcSwitch);
    // The first case turns the switch entry into a case entry, which is how End Switch tells a
    // switch without cases (24) from no switch at all (21). Default leaves the same entry, so
    // cases may follow it.
    case kSqcCase: case kSqcDefault:
      if (top == kSqcSwitch || top == kSqcCase) {
        stack[depth] = kSqcCase;
        return 0;
      }
      return fail(23, true);
    case kSqcEndSwitch: return top == kSqcCase ? pop() : fail(top == kSqcSwitch ? 24 : 21, true);
    case kSqcLeaveSwitch: return anyopen({kSqcCase}) ? 0 : fail(22, false);
    case kSqcOnEvent: case kSqcOnDefaultEvent: return depth == 0 ? 0 : fail(25, true);
    case kSqcCriticalBlock: return push(kSqcCriticalBlock);
    case kSqcEndCriticalBlock: return top == kSqcCriticalBlock ? pop() : fail(27, true);
    default: return 0;
  }
}

// ---------------------------------------------------------------------------
// Editable lines

sqctype1::sqctype1() { setcrb(); }

sqctype1::sqctype1(uint16_t command) {
  setcrb();
  sqc = command;
}

sqctype1::sqctype1(hptr at) {
  setcrb();
  set(at);
}

sqctype1::~sqctype1() {
  // An editable line owns its row. In the other lines sqcrb is the shared row, which must not be
  // deleted with a line.
  delete sqcrb;
  sqcrb = nullptr;
}

// The base part is built empty, not copied, because copying sqcrb would leave two lines owning,
// and deleting, the same row.
sqctype1::sqctype1(const sqctype1& other) : sqctype() {
  setcrb();
  *this = other;
}

// Makes the row on first use and does nothing afterwards, so each setter can call it without
// losing operands already set.
void sqctype1::setcrb() {
  if (sqcrb) return;
  short err = 0;
  sqcrb = new (std::nothrow) crbtype(err);
  if (!sqcrb) merror();
  sqcrb->initrec(0);
  sqcrb->recset(1);
  sqd = hptr();
  sqdlen = 0;
}

namespace {
// Loads n bytes of stored record into an own row (an empty record for none).
void loadrow(crbtype* row, const uchar* data, int32_t n) {
  if (n > 0 && data) {
    if (!row->setrec(data, n, 0)) merror();
    row->recset(1);
  } else {
    row->initrec(0);
    row->recset(1);
  }
}
}  // namespace

// Writes the row's changes out as a stored record and points sqd and sqdlen at it. Setters do not
// call this, so until the next sync both describe the record before the change.
void sqctype1::syncdata() {
  if (!sqcrb) return;
  sqcrb->recunset(0, 0);
  hptr pos;
  int32_t len = 0;
  sqcrb->getrec(pos, len);
  sqd = pos;
  sqdlen = len;
}

void sqctype1::set(const hptr& at) {
  setcrb();
  uint16_t cmd;
  int32_t hdr, n, total;
  readheader(at.address(), availat(at), cmd, hdr, n, total);
  sqc = cmd;
  const uchar* data = n > 0 ? at.address() + hdr : nullptr;
  // Data that is not shaped like a record loads as an empty row while the command number is kept,
  // the same outcome as setcrb1 gives a read-only line.
  loadrow(sqcrb, recordshape(data, n) ? data : nullptr, recordshape(data, n) ? n : 0);
  syncdata();
}

void sqctype1::set(qniltype) {
  setcrb();
  sqc = 0;
  loadrow(sqcrb, nullptr, 0);
  syncdata();
}

sqctype1& sqctype1::operator=(const sqctype1& other) {
  if (this == &other) return *this;
  // The source is const to the caller, but its row may hold changes not yet written out, and
  // syncing it updates its sqd and sqdlen.
  sqctype1& src = const_cast<sqctype1&>(other);
  src.syncdata();
  // The cast selects the assignment from the base type; without it this operator would call
  // itself.
  return *this = static_cast<const sqctype&>(src);
}

sqctype1& sqctype1::operator=(const sqctype& other) {
  if (this == &other) return *this;
  setcrb();
  sqctype& src = const_cast<sqctype&>(other);
  if (src.ownsrow()) static_cast<sqctype1&>(src).syncdata();
  sqc = src.sqc;
  istemplate = src.istemplate;
  for (int i = 0; i < 3; i++) templtext[i] = src.templtext[i];
  templextid = src.templextid;
  // Copy the bytes first: the source may be this line's own record.
  const uchar* data = src.sqdlen > 0 ? src.sqd.address() : nullptr;
  const int32_t n = recordshape(data, src.sqdlen) ? src.sqdlen : 0;
  handle copy;
  if (n > 0) {
    if (!copy.alloc(n)) merror();
    std::memcpy(copy.data(), data, static_cast<std::size_t>(n));
  }
  loadrow(sqcrb, copy.data(), n);
  // Released only after loadrow has read the bytes.
  copy.alloc(0);
  syncdata();
  return *this;
}

// save and length() treat two bytes or fewer as no operands. That loses nothing for the empty
// record, but any other record that short would disappear when stored.
bool sqctype1::hasunstorabledata() {
  syncdata();
  return (sqdlen == 1 || sqdlen == 2) && !isemptyrecord(sqd.address(), sqdlen);
}

void sqctype1::setsqfl(short n) {
  if (n < 1 || n > 32) return;
  setcrb();
  // Adds one bit and keeps the other options: option 4 on flags of 1 gives 1 | 8 = 9. The work is
  // done unsigned so that option 32 does not meet the sign bit.
  const uint32_t flags = static_cast<uint32_t>(sqcrb->libgetlong(kSqcColFlags)) | (1u << (n - 1));
  sqcrb->setlong(kSqcColFlags, static_cast<int32_t>(flags));
}

void sqctype1::clrsqfl(short n) {
  if (n < 1 || n > 32) return;
  setcrb();
  const uint32_t flags = static_cast<uint32_t>(sqcrb->libgetlong(kSqcColFlags)) & ~(1u << (n - 1));
  sqcrb->setlong(kSqcColFlags, static_cast<int32_t>(flags));
}

// A target is either a field reference or a number, so setting one zeroes the column of the other;
// a leftover there could be read as the target by sqfd or hasfd.
void sqctype1::setsqfd(const locptype& loc, fldfnxn& ref) {
  setcrb();
  sqcrb->setfnxn(kSqcColField1, loc, ref);
  sqcrb->setlong(kSqcColNum1, 0);
}

void sqctype1::setsqfd2(const locptype& loc, fldfnxn& ref) {
  setcrb();
  sqcrb->setfnxn(kSqcColField2, loc, ref);
  sqcrb->setlong(kSqcColNum2, 0);
}

void sqctype1::setsqfd(int32_t value) {
  setcrb();
  sqcrb->setlong(kSqcColNum1, value);
  sqcrb->setlong(kSqcColField1, 0);
}

void sqctype1::setsqfd2(int32_t value) {
  setcrb();
  sqcrb->setlong(kSqcColNum2, value);
  sqcrb->setlong(kSqcColField2, 0);
}

namespace {
void putcalc(crbtype* row, short col, short kind, const uchar* tokens, int32_t len) {
  fldval v;
  v.setcalc(kind, tokens, len);
  row->putfval(col, v, 1, 0);
}
}  // namespace

void sqctype1::setsqfd(short kind, const uchar* tokens, int32_t len) {
  setcrb();
  putcalc(sqcrb, kSqcColNum1, kind, tokens, len);
}

void sqctype1::setsqfd2(short kind, const uchar* tokens, int32_t len) {
  setcrb();
  putcalc(sqcrb, kSqcColNum2, kind, tokens, len);
}

// Stores to the column that sqs reads for the same n; a negative n is ignored, as sqs gives
// nothing for it.
void sqctype1::setsqs(short n, short kind, const uchar* tokens, int32_t len) {
  if (n < 0) return;
  setcrb();
  putcalc(sqcrb, colofparm(n), kind, tokens, len);
}

// On an error the parameter keeps its old tokens, and errstart and errend bound the faulty text,
// errend being just past it: a start of 4 and a length of 3 give 4 and 7.
int16_t sqctype1::toksqs(short n, const locptype& loc, short kind, uchar cset, const uchar* text, int32_t len,
                         int32_t& errstart, int32_t& errend) {
  errstart = 0;
  errend = 0;
  handle tokens;
  int32_t errlen = 0;
  const int16_t err = dmcTokcalc(loc, kind, cset, text, len, tokens, errstart, errlen);
  if (err) {
    errend = errstart + errlen;
    tokens.alloc(0);
    return err;
  }
  setsqs(n, kind, tokens.data(), tokens.used());
  tokens.alloc(0);
  return 0;
}

int16_t sqctype1::setinlinecomment(const locptype& loc, const uchar* text, int32_t len) {
  int32_t a, b;
  return toksqs(1, loc, kCalcText, kCsetNative, text, len, a, b);
}

// ---------------------------------------------------------------------------
// Caching lines

sqctype2::sqctype2() = default;

sqctype2::sqctype2(hptr at) : sqctype(at) {}

sqctype2::~sqctype2() { clear(); }

// Puts the line back to nothing read yet. In clen, -1 means the main calculation has not been
// read, while 0 means it was read and is empty. The tokens are disposed of before ckind is reset,
// because disposecalc needs their kind.
void sqctype2::clear() {
  delete cplaces;
  cplaces = nullptr;
  if (ctokens) disposecalc(ckind, ctokens, clen, 1);
  ctokens = nullptr;
  clen = -1;
  ckind = 0;
  cflags = -1;
  cfdset = 0;
  cfn = 0;
  cxn = 0;
  ccall = callnumber();
  delete cparms;
  cparms = nullptr;
}

// What is kept belongs to the old operands, so it must go before the line is aimed at new ones.
void sqctype2::set(const hptr& at) {
  clear();
  sqctype::set(at);
}

void sqctype2::set(qniltype) {
  clear();
  sqctype::set(qnil);
}

[[gnu::hot]] calcplaces* sqctype2::places() {
  // Only a compiled main parameter reads through places; the places are
  // made with it and dropped with it.
  if (ckind != kCalcCompiled || !ctokens) return nullptr;
  if (!cplaces) cplaces = new calcplaces;
  return cplaces;
}

// Tries to evaluate the kept calculation straight into the kept target as a number. False tells
// the caller to take the ordinary path, and that is the answer until sqfd and a fast sqs have
// filled both.
[[gnu::hot]] bool sqctype2::placednumber(const locptype& loc, placescope& scope) {
  // The target and the compiled calculation are the ones sqfd and sqs give
  // once cached (a target through an item or a chain is never cached).
  if (!cfdset || ckind != kCalcCompiled || !ctokens || clen <= 0) return false;
  calcplaces* kept = cplaces ? cplaces : sqctype2::places();
  // A calculation the number stage has found it cannot take (one that
  // sends a message, say) is turned away before it is asked.
  if (kept->programmade && kept->numbers.empty()) {
    scope.kept = false;
    return false;
  }
  return evalplacednumber(scope.dm->currtrans, loc, cfn, cxn, ctokens, clen, 0, *kept, scope);
}

// The kept tokens are recognised by address, not by content, so tokens read from the record get
// null even when their bytes are equal.
sqctype::callnumber* sqctype2::keptcallnumber(const uchar* tokens) {
  return tokens && tokens == ctokens && clen > 0 ? &ccall : nullptr;
}

// Made at the first request for the kept tokens. The line owns the plan and clear deletes it, so
// the pointer must not be used after set.
dmcparmplan* sqctype2::keptparmplan(const uchar* tokens) {
  if (!tokens || tokens != ctokens || clen <= 0) return nullptr;
  if (!cparms) cparms = new dmcparmplan;
  return cparms;
}

bool sqctype2::sqfl(short n) {
  if (n < 1 || n > 32) return false;
  // -1 means not read yet. Flags with all 32 options set are also -1 and are simply read again
  // each time.
  if (cflags == -1) cflags = readflags();
  return (static_cast<uint32_t>(cflags) >> (n - 1)) & 1;
}

[[gnu::hot]] void sqctype2::sqfd(const locptype& loc, fldfnxn& out) {
  int32_t fn = 0;
  int16_t xn = 0;
  if (keptfield(fn, xn)) {
    // Only the field's numbers are kept. The location is the caller's at each call, so one line
    // can serve different locations.
    out.set(loc, fn, xn);
    return;
  }
  readfield(kSqcColField1, loc, out);
  // A reference through an item or a chain is more than the two numbers kept here, so it is read
  // again each time.
  if (!out.irefset() && !out.chan) {
    cfn = out.fn;
    cxn = out.xn;
    cfdset = 1;
  }
}

// Keeps the main calculation after its first read. fast says that the caller can take compiled
// tokens; the others need the stored form.
[[gnu::hot]] void sqctype2::sqs(short n, short& kind, uchar*& tokens, int32_t& len, hptrlock& lock, uchar fast) {
  if (n != 0) {
    sqctype::sqs(n, kind, tokens, len, lock, fast);
    return;
  }
  if (clen < 0) {
    // Without a context to compile in, nothing is kept: clen stays -1 and the next read tries
    // again.
    if (!fastcalclocp) {
      sqctype::sqs(0, kind, tokens, len, lock, fast);
      return;
    }
    short k;
    uchar* t;
    int32_t l;
    hptrlock lk;
    sqctype::sqs(0, k, t, l, lk, fast);
    uchar* bytes = nullptr;
    int32_t newlen = 0;
    short newkind = k;
    // fast is the one of this first read; later calls reuse the form made here until clear.
    if (t && l > 0) makecalc(fast, *fastcalclocp, k, t, l, newkind, bytes, newlen, 0);
    // The value a return line gives is evaluated into the run's return
    // destination, never read directly by an entry point: a lone variable
    // compiles too, so that it is read through the line's places.
    if (fast && newkind == kTokCalc && returnsvalue(getsqc())) {
      handle one;
      if (makefastref(*fastcalclocp, bytes, newlen, one)) {
        delete[] bytes;
        newlen = one.used();
        bytes = new uchar[newlen];
        std::memcpy(bytes, one.data(), static_cast<std::size_t>(newlen));
        one.alloc(0);
        newkind = kCalcCompiled;
      }
    }
    ckind = newkind;
    ctokens = bytes;
    // An empty result is recorded as 0, so it is not worked out again at the next read.
    clen = bytes ? newlen : 0;
  }
  // A caller that turns tokens into text or counts list items cannot read compiled ones, so it
  // gets the record's own, and the compiled ones stay kept.
  if (!fast && ckind == kCalcCompiled) {
    sqctype::sqs(0, kind, tokens, len, lock, fast);
    return;
  }
  // The kept tokens are the line's own memory, not part of a locked block; they stay valid until
  // clear.
  lock.han = handle();
  if (!ctokens || clen <= 0) {
    nocalc(kind, tokens, len, lock);
    return;
  }
  kind = ckind;
  tokens = ctokens;
  len = clen;
}
