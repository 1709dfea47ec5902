// The calculation compiler: turns a calculation stream into the compiled
// form, doing once the work that does not depend on the data (scanning and
// converting literals, resolving names to numbers, finding list cells).

#include <cstring>

#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/gmvars.h"
#include "core/text/machine.h"
#include "core/util/fldfnxn.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/tokens.h"
#include "engine/parmlist.h"
#include "platform/errors.h"

namespace {

// Turns token streams into a compact program of tagged operands and operator codes, and copies or
// frees the results. makecalc tries makefastcalc and falls back to the plain bytes; makefastcalc
// picks the treatment by kind and calls itself for the items of a parameter list. Calculations
// reach compilecalc through compiledinto, and the put helpers append its output by way of addtbuf.
// Numbers are stored in the machine's byte order without alignment, so a reader has to copy them
// out.
template <typename T>
void put(hptr& out, uchar tag, T v) {
  uchar b[1 + sizeof(T)];
  b[0] = tag;
  std::memcpy(b + 1, &v, sizeof v);
  addtbuf(b, sizeof b, out);
}

void putbyte(hptr& out, uchar b) { addtbuf(&b, 1, out); }

// Writes a constant element for a converted literal.
void putconst(hptr& out, exfldval& v) {
  uchar head[6];
  head[0] = '2';
  if (v.gettype() == kInteger || v.gettype() == kNumber) {
    const bool isint = v.gettype() == kInteger;
    const int32_t n = isint ? 5 : 10;
    std::memcpy(head + 1, &n, 4);
    head[5] = isint ? 0 : 1;
    addtbuf(head, 6, out);
    if (isint) {
      const int32_t l = v.getlong();
      addtbuf(reinterpret_cast<const uchar*>(&l), 4, out);
    } else {
      double x;
      short dp;
      v.getnum(x, dp);
      addtbuf(reinterpret_cast<const uchar*>(&x), 8, out);
      putbyte(out, static_cast<uchar>(dp));
    }
    return;
  }
  uchar* p;
  int32_t len;
  hptrlock lock;
  uchar cs;
  v.getchar(p, len, lock, cs, 0);
  if (len < 0) len = 0;
  // Two bytes precede the text, its type and its character set, so "abc" is stored with a count of
  // 5.
  const int32_t n = len + 2;
  std::memcpy(head + 1, &n, 4);
  head[5] = 2;
  addtbuf(head, 6, out);
  putbyte(out, cs == kCsetUnset ? kCsetNative : cs);
  addtbuf(p, len, out);
}

// Writes an operator or function code.
void putcode(hptr& out, int16_t code) {
  if (code > kFuncMaxOneByte || code < 0 || (code >= '0' && code <= '3')) {
    put<int16_t>(out, '}', code);
  } else {
    putbyte(out, static_cast<uchar>(code));
  }
}

// Compiles a calculation stream; false when it cannot be compiled.
bool compilecalc(const locptype& loc, const uchar* t, int32_t n, hptr& out, uchar listcells) {
  int32_t pos = 0;
  bool embedded = false;
  for (;;) {
    exfldval v;
    bool hasconst = false;  // a literal value was built
    bool textonly = false;
    bool taken = false;
    uchar lit[255];
    int32_t litlen = 0;
    enum { none, notation, field, cell } elem = none;
    int32_t tokpos = 0, toklen = 0, fn = 0, row = 0;
    int16_t xn = 0;
    int32_t listid = 0;
    int16_t code = 0;

    // The operator written in the last round takes a parameter list, whose bytes would be misread
    // as operands. They are taken whole as a text constant.
    if (embedded) {
      embedded = false;
      int32_t len = 0;
      if (!parmlistextent(t, pos, n, len)) return false;
      v.setchar(kCsetNative, t + pos, len, 0);
      pos += len;
      hasconst = textonly = true;
    }
    bool ended = false;
    while (pos < n) {
      const uchar c = t[pos];
      if (c == kTokString) {
        if (!hasconst) v.setchar(qnil, 0);
        hasconst = textonly = taken = true;
        ++pos;
        if (pos < n && t[pos] == kTokDoubleQuoted) ++pos;
        int32_t from = pos;
        bool closed = false;
        while (pos < n) {
          if (t[pos] == kTokString) {
            // Two string marks in a row stand for one inside the text. The piece added includes
            // the first and the scan resumes after the second, so a, mark, mark, b gives a, mark,
            // b.
            if (pos + 1 < n && t[pos + 1] == kTokString) {
              v.concat(t + from, pos + 1 - from, kCsetNative);
              pos += 2;
              from = pos;
              continue;
            }
            v.concat(t + from, pos - from, kCsetNative);
            ++pos;
            closed = true;
            break;
          }
          ++pos;
        }
        if (!closed) return false;
        continue;
      }
      // A byte up to 0x20 ends the operand in every case and is itself the operator; 0 ends the
      // calculation.
      if (c <= 0x20) {
        code = c;
        ++pos;
        if (c == 0) ended = true;
        break;
      }
      if ((c >= '0' && c <= '9') || c == '.') {
        if (litlen < 255) lit[litlen++] = c == '.' ? dpch : c;
        taken = true;
        ++pos;
        continue;
      }
      if (c > 0x7D) {
        fldfnxn ref;
        int32_t e = n;
        // The short form is two bytes, the token and a number; for other references setfromtoken
        // reports the end in e, which must lie past pos and within the stream or the loop could
        // stall or overrun.
        if (c == kTokShortRef) {
          if (pos + 2 > n) return false;
          ref.set(loc, 0, t[pos + 1]);
          e = pos + 2;
        } else if (!ref.setfromtoken(loc, t, pos, e) || e <= pos || e > n) {
          return false;
        }
        lsttype* list = nullptr;
        short column = 0;
        int32_t line = 0;
        if (listcells && ref.getlstelem(list, column, line, 1) && lsttype::isvalid(list)) {
          const threadGMvars& gm = threadGMvars::current();
          if (gm.srchmark && gm.srchmark2) return false;
          elem = cell;
          // The cell is kept by the list's ident rather than its pointer, which keeps addresses
          // out of the program.
          listid = list->ident();
          row = line < 0 ? 0 : line;
          xn = column;
        } else if (c == kTokNotation) {
          elem = notation;
          tokpos = pos;
          toklen = e - pos;
        } else {
          elem = field;
          if (ref.getitemref()) {
            fn = ref.getfn1();
            xn = ref.getxn1();
          } else {
            fn = ref.fn;
            xn = ref.xn;
          }
        }
        pos = e;
        continue;
      }
      if (c == kTokEventName || c == kTokConstName) {
        // The name is prefixed by its length, so both the length byte and the whole name must fit
        // in the stream.
        if (pos + 2 > n || pos + 2 + t[pos + 1] > n) return false;
        const int32_t file = c == kTokEventName ? kFnEventParm : kFnConstant;
        str255 name(static_cast<short>(t[pos + 1]), reinterpret_cast<const char*>(t + pos + 2), kCsetNative);
        rdeftype* rdef = nullptr;
        uchar owned = 0, nocase = 1;
        // Without the table the operand cannot be resolved now.
        if (!tqclientsvc::gettokenffmt(loc, file, rdef, owned, &nocase) || !rdef) return false;
        short found = 0;
        const bool ok = rdef->findname(name, found, nocase);
        if (owned) delete rdef;
        elem = field;
        fn = file;
        // An unknown name does not stop the compilation; it becomes field number 0 of its file.
        xn = ok ? found : 0;
        pos += 2 + t[pos + 1];
        continue;
      }
      if (c == kTokFuncEscape) {
        if (pos + 3 > n) return false;
        // The stream holds the code high byte first, whatever the machine: bytes 1 and 2 give 258.
        code = static_cast<int16_t>((t[pos + 1] << 8) | t[pos + 2]);
        pos += 3;
        break;
      }
      if (c == kTokSquareEnd) {
        code = 0;
        ended = true;
        break;
      }
      // With no literal begun, a printable byte is an operator. Once one has begun, the byte joins
      // it, so a literal ends only at a control byte, a reference or name token, the function
      // escape, the square end or the end of the stream.
      if (!taken) {
        code = c;
        ++pos;
        break;
      }
      if (litlen < 255) lit[litlen++] = c == ',' ? coch : c;
      ++pos;
    }
    // A stream that stops right after an operator is not ended yet: the next round finds nothing
    // to read, keeps code 0 and writes the closing zero.
    if (pos >= n) ended = ended || code == 0;

    if (litlen > 0) {
      if (hasconst) {
        v.concat(lit, litlen, kCsetNative);
      } else {
        v.setchar(kCsetNative, lit, litlen, 0);
        hasconst = true;
      }
    }
    // A string token anywhere in the operand keeps it text, so a quoted 12 stays text while a bare
    // 12 is converted.
    if (hasconst && !textonly) v.ctonumber();

    // A reference takes precedence over a literal read in the same round. The layouts are '0' with
    // a length and the raw token, '1' with fn and a two-byte xn, and '3' with list ident, row and
    // a two-byte column.
    if (elem == notation) {
      put<int32_t>(out, '0', toklen);
      addtbuf(t + tokpos, toklen, out);
    } else if (elem == field) {
      put<int32_t>(out, '1', fn);
      addtbuf(reinterpret_cast<const uchar*>(&xn), 2, out);
    } else if (elem == cell) {
      put<int32_t>(out, '3', listid);
      addtbuf(reinterpret_cast<const uchar*>(&row), 4, out);
      addtbuf(reinterpret_cast<const uchar*>(&xn), 2, out);
    } else if (hasconst) {
      putconst(out, v);
    }

    if (ended || code == 0) {
      putbyte(out, 0);
      return true;
    }
    putcode(out, code);
    if (embeddedlistkind(code)) embedded = true;
  }
}

}  // namespace

// Appends at the block's used length, so a new block needs setused(0) first. Growth adds 100 spare
// bytes to save later reallocations: with 40 used of 45, adding 10 needs 50 and asks for 150. The
// limit of INT32_MAX - 200 leaves room for that spare.
void addtbuf(const uchar* bytes, int32_t count, hptr& out) {
  if (count <= 0 || !out.han) return;
  handle h(out.han);
  const int32_t used = h.used();
  const int64_t need = static_cast<int64_t>(used) + count;
  if (need > INT32_MAX - 200) merror();
  if (h.size() < need) {
    if (!h.alloc(need + 100)) merror();
    // Growing may give another block, so the caller's hptr has to follow it.
    out.han = h.phan();
  }
  std::memcpy(h.data() + used, bytes, static_cast<std::size_t>(count));
  h.setused(static_cast<int32_t>(need));
}

namespace {

// The program of a calculation's tokens, in a block of its own: false, with
// nothing kept, when they do not compile.
bool compiledinto(const locptype& loc, const uchar* text, int32_t length, uchar listcells, handle& out) {
  handle h;
  if (!h.alloc(static_cast<int64_t>(length) + 20)) merror();
  h.setused(0);
  hptr o{h.phan(), 0};
  if (!compilecalc(loc, text, length, o, listcells)) {
    h.alloc(0);
    return false;
  }
  // Taken from o, not h, because addtbuf may have replaced the block while the program grew.
  out = handle(o.han);
  return true;
}

}  // namespace

// False means there is nothing better than the original bytes, which the caller then goes on
// using; it need not mean that the text is bad.
bool makefastcalc(const locptype& loc, short kind, const uchar* text, int32_t length, short& newkind, handle& out,
                  uchar listcells) {
  if (length <= 0 || !text) return false;
  if (kind == kTokSquare) {
    // A result below length refuses the text. Otherwise the bytes are copied unchanged and only
    // the kind becomes plain text.
    if (Scanf(1, length, kSquareOpen, text) < length) return false;
    handle h;
    if (!h.alloc(length)) merror();
    std::memcpy(h.data(), text, static_cast<std::size_t>(length));
    h.setused(length);
    out = h;
    newkind = kTokPlainText;
    return true;
  }
  if (kind == kTokCalc) {
    // A lone reference token is left as it is; makefastref is the way to compile a two-byte one.
    if (length <= 2 && text[0] > 0x7D) return false;
    if (!compiledinto(loc, text, length, listcells, out)) return false;
    newkind = kTokCompiled;
    return true;
  }
  if (isparmlistkind(kind) && kind != kListOpenWindow) {
    const short count = getparmlistcount(text, length);
    handle list;
    bool any = false;
    for (short i = 1; i <= count; ++i) {
      short itemkind = 0;
      int32_t offset = 0, itemlen = 0;
      if (!getparmlistitem(i, text, length, itemkind, offset, itemlen)) break;
      // A compiled item of a list compiled earlier is left as it is.
      if (itemkind == kTokCompiled) continue;
      short k = 0;
      handle item;
      if (!makefastcalc(loc, itemkind, text + offset, itemlen, k, item, listcells)) continue;
      // The list is copied only once an item has compiled. Items are read from the untouched text
      // and replaced in the copy by index, so their changing lengths do not disturb the offsets.
      if (!any) {
        if (!list.alloc(length)) merror();
        std::memcpy(list.data(), text, static_cast<std::size_t>(length));
        list.setused(length);
        any = true;
      }
      const int16_t err = repparmlistitem(i, k, item.data(), item.used(), list, 0);
      item.alloc(0);
      if (err) {
        list.alloc(0);
        return false;
      }
    }
    if (!any) return false;
    out = list;
    newkind = kind;
    return true;
  }
  return false;
}

bool makefastref(const locptype& loc, const uchar* text, int32_t length, handle& out) {
  // Only a short field or variable token: it compiles to one field element
  // with the numbers the stream evaluator reads from the token itself. A
  // notation item or a cell of a list stays for the stream.
  if (length != 2 || !text || text[0] < kTokShortRef) return false;
  return compiledinto(loc, text, length, 0, out);
}

// Either way the caller receives its own new[] block, to be released with disposecalc, or null
// with length 0 when there are no bytes.
void makecalc(uchar compile, const locptype& loc, short kind, const uchar* text, int32_t length, short& newkind,
              uchar*& bytes, int32_t& newlength, uchar listcells) {
  bytes = nullptr;
  newlength = 0;
  newkind = kind;
  handle out;
  if (compile && makefastcalc(loc, kind, text, length, newkind, out, listcells)) {
    newlength = out.used();
    if (newlength > 0) {
      bytes = new uchar[newlength];
      std::memcpy(bytes, out.data(), static_cast<std::size_t>(newlength));
    }
    out.alloc(0);
    return;
  }
  newkind = kind;
  if (length > 0 && text) {
    bytes = new uchar[length];
    std::memcpy(bytes, text, static_cast<std::size_t>(length));
    newlength = length;
  }
}

// Without allocate, copy and copylength keep what they held.
void dupcalc(short, const uchar* text, int32_t length, uchar*& copy, int32_t& copylength, uchar allocate) {
  // The compiled form holds its constants inline and no addresses: a copy
  // of its bytes is a complete copy.
  if (!allocate) return;
  copy = nullptr;
  copylength = length > 0 ? length : 0;
  if (copylength > 0 && text) {
    copy = new uchar[copylength];
    std::memcpy(copy, text, static_cast<std::size_t>(copylength));
  }
}

short disposecalc(short, uchar* text, int32_t, uchar freetext) {
  // The array form matches the new[] of makecalc and dupcalc; a null text is harmless.
  if (freetext) delete[] text;
  return 0;
}
