// The token form of notation paths (nottokens): headers and numbers, writing
// a chain of items, reading it back, examining it byte by byte, and the
// re-encoding of stored names.

#include "engine/notation/nottokens.h"

#include <cstring>

#include "core/iface/dmrhooks.h"
#include "core/iface/locptype.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/text/unicode.h"
#include "core/util/fldfnxn.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "engine/calc/tokens.h"
#include "engine/notation/notparse.h"
#include "engine/notation/tqiroot.h"
#include "engine/notation/tqiunres.h"

namespace {

// Header bits.
constexpr uchar kKindMask = 0x07;
constexpr int kLengthShift = 3;
constexpr uchar kHiddenBit = 0x40;
constexpr uchar kByIdentBit = 0x80;
constexpr int kLengthOneByte = 5;
constexpr int kLengthTwoBytes = 6;
constexpr int kLengthInvalid = 7;
constexpr int kDirectLengthMax = 4;
constexpr int32_t kOneByteMax = 255;

// Attribute numbers with a meaning of their own at the top of a chain.
constexpr short kAnumRefName1 = 13;
constexpr short kAnumRefName2 = 57;
constexpr short kAnumRoot = 60;
constexpr short kAnumCurrentTask = 79;

// The count byte holds at most this many items.
constexpr int kMaxItems = 255;

// The number of bytes before the data of a token of a kind and data length;
// 0 when it cannot be written.
int32_t headerbytes(ntytype kind, int32_t datalen) {
  if (kind < 0 || kind > 255 || kind == ntyExtended || datalen < 0 || datalen > nottokens::kMaxData) return 0;
  int32_t n = 1;
  if (kind > kKindMask) ++n;
  if (datalen > kOneByteMax)
    n += 2;
  else if (datalen > kDirectLengthMax)
    n += 1;
  return n;
}

// Writes the header bytes for a token at p (room checked by the caller).
void putheader(uchar* p, ntytype kind, int32_t datalen, uchar hidden, uchar byident) {
  int code = datalen;
  if (datalen > kOneByteMax)
    code = kLengthTwoBytes;
  else if (datalen > kDirectLengthMax)
    code = kLengthOneByte;
  uchar h = static_cast<uchar>(code << kLengthShift);
  if (hidden) h |= kHiddenBit;
  if (byident) h |= kByIdentBit;
  h |= static_cast<uchar>(kind > kKindMask ? static_cast<int>(ntyExtended) : static_cast<int>(kind));
  *p++ = h;
  if (kind > kKindMask) *p++ = static_cast<uchar>(kind);
  if (code == kLengthTwoBytes) {
    *p++ = static_cast<uchar>(datalen >> 8);
    *p++ = static_cast<uchar>(datalen);
  } else if (code == kLengthOneByte) {
    *p++ = static_cast<uchar>(datalen);
  }
}

// Writes the tokens of the chain from its top down to item, counting them
// in count. False when one does not fit, an item fails, or the chain holds
// more items than the count byte can hold.
bool writechain(tqitemref* item, const locptype& loc, int32_t capacity, uchar* buf, int32_t& len, int& count) {
  // The chain is written from the top down. It is collected first, without
  // recursion, and one longer than a token can hold is refused before
  // anything is written: a chain is as long as the text it came from.
  tqitemref* items[kMaxItems];
  int n = 0;
  for (tqitemref* p = item; p != nullptr; p = p->valparent() ? p->parent() : nullptr) {
    if (count + n >= kMaxItems) return false;
    items[n++] = p;
  }
  for (int i = n - 1; i >= 0; --i) {
    if (!items[i]->token1(loc, capacity, buf, len)) return false;
    ++count;
    if (buf) buf[2] = static_cast<uchar>(count);
  }
  return true;
}

// The characters of a name token as a value of the program's set.
void namevalue(const uchar* data, int32_t datalen, bsfldval& name) {
  name.setchar(kCsetNative, data, datalen, kSimplechar);
}

// Clears the hidden flag of the attribute items above an ident item read
// from a token, up to the first item that stands for an object or the root,
// so that the text form shows the path that leads to it.
void showattitems(tqitemref* item) {
  for (tqitemref* p = item; p != nullptr; p = p->valparent() ? p->parent() : nullptr) {
    if (p->anum() == 0 || p->anum() == kAnumRoot) break;
    p->setimplied(0);
  }
}

// A name that is not found under the hidden current task group is shown
// with the group, so that the text form says where it was looked for. (A
// name under the current instance stays as it is: whether it names one of
// the instance's variables cannot be asked yet.)
void showcurrenttask(tqitemref* parent) {
  if (parent != nullptr && parent->implied() && parent->anum() == kAnumCurrentTask) parent->setimplied(0);
}

// A new root, hidden when asked.
tqitemref* makeroot(uchar hidden) {
  tqitemref* root = tqiRoot::make();
  if (root) root->setimplied(hidden);
  return root;
}

// Builds one item of a chain from a token. chain is the chain so far (null
// before the first token); answers the new leaf (which owns the chain) or
// null, with chain destroyed, when the token cannot be read as an item.
tqitemref* maketokenitem(tqitemref*& chain, const locptype& loc, ntytype kind, const uchar* data, int32_t datalen,
                         uchar byident) {
  const bool first = chain == nullptr;
  switch (kind) {
    case ntyAttnum: {
      int32_t n = 0;
      // Attribute 0 (an item that stands for an object) and negative numbers
      // are never written as attributes: such a token is malformed.
      if ((datalen != 1 && datalen != 2) || !nottokens::getnumber(data, datalen, 1, n) || n <= 0) return nullptr;
      const auto anum = static_cast<short>(n);
      if (!first) return chain->makeattitem(loc, anum, 0);
      if (anum == kAnumRefName1 || anum == kAnumRefName2) return new tqitemref(tqitemref::kPlainItem, nullptr, anum);
      if (anum == kAnumRoot) return tqiRoot::make();
      chain = makeroot(1);
      if (chain == nullptr) return nullptr;
      return chain->makeattitem(loc, anum, 0);
    }
    case ntyName:
    case ntyUnresName: {
      bsfldval name;
      namevalue(data, datalen, name);
      if (first) {
        tqitemref* root = makeroot(0);
        if (root == nullptr) return nullptr;
        if (notparse::isrootname(name)) return root;
        root->setimplied(1);
        chain = root;
      }
      if (kind == ntyName) {
        tqitemref* parent = chain;
        tqitemref* found = notparse::findfromname(parent, loc, name, 0, 1, 0);
        chain = parent;
        if (found) return found;
      }
      showcurrenttask(chain);
      auto* unres = new tqiUnresName(name, nullptr);
      unres->setparent(chain, 0);
      return unres;
    }
    case ntyIdent:
    case ntyUnresIdent: {
      int32_t number = 0;
      if (!nottokens::getnumber(data, datalen, 0, number)) return nullptr;
      if (first) {
        chain = makeroot(0);
        if (chain == nullptr) return nullptr;
      }
      if (kind == ntyIdent || !byident) {
        tqitemref* parent = chain;
        tqitemref* found = notparse::findfromident(parent, loc, number);
        chain = parent;
        if (found) return found;
      }
      auto* unres = new tqiUnresIdent(number, nullptr);
      unres->setparent(chain, 0);
      if (kind == ntyIdent && !byident) showattitems(chain);
      return unres;
    }
    case ntyUnresText:
    case ntyUnresPlist: {
      bsfldval bytes;
      bytes.setbinary(kBinary, data, datalen, 0);
      tqitemref* unres = nullptr;
      if (kind == ntyUnresText)
        unres = new tqiUnresText(bytes, nullptr);
      else
        unres = new tqiUnresPlist(bytes, nullptr);
      if (chain) unres->setparent(chain, 0);
      return unres;
    }
    case ntyCustomAtt:
      // A message to the methods of the object the chain so far stands for
      // (an instance, or a variable that will refer to one when the path
      // runs); the new item takes the chain over.
      if (first || datalen <= 0) return nullptr;
      return dmrMakeCustomatt(chain, data, datalen);
    case ntyTreeNode: {
      // A node of a tree list of an open instance: an item of its own,
      // which takes over any chain read before it.
      tqitemref* node = nottokens::readtreenode != nullptr && datalen == nottokens::kTreeNodeLength
                            ? nottokens::readtreenode(data, datalen)
                            : nullptr;
      if (node != nullptr && chain != nullptr) node->setparent(chain, 0);
      return node;
    }
    default:
      return nullptr;
  }
}

}  // namespace

// ---------------------------------------------------------------- writing

nottokens::treenodereader nottokens::readtreenode = nullptr;

int32_t nottokens::putnumber(int32_t number, uchar out[4]) {
  if (number >= 0 && number <= kOneByteMax) {
    out[0] = static_cast<uchar>(number);
    return 1;
  }
  if (number > kOneByteMax && number <= 65535) {
    out[0] = static_cast<uchar>(number >> 8);
    out[1] = static_cast<uchar>(number);
    return 2;
  }
  const auto u = static_cast<uint32_t>(number);
  out[0] = static_cast<uchar>(u >> 24);
  out[1] = static_cast<uchar>(u >> 16);
  out[2] = static_cast<uchar>(u >> 8);
  out[3] = static_cast<uchar>(u);
  return 4;
}

bool nottokens::getnumber(const uchar* data, int32_t datalen, uchar sign2, int32_t& number) {
  number = 0;
  if (data == nullptr) return false;
  switch (datalen) {
    case 1:
      number = data[0];
      return true;
    case 2: {
      const auto u = static_cast<uint16_t>((data[0] << 8) | data[1]);
      number = sign2 ? static_cast<int16_t>(u) : static_cast<int32_t>(u);
      return true;
    }
    case 4: {
      const uint32_t u = (static_cast<uint32_t>(data[0]) << 24) | (static_cast<uint32_t>(data[1]) << 16) |
                         (static_cast<uint32_t>(data[2]) << 8) | data[3];
      number = static_cast<int32_t>(u);
      return true;
    }
    default:
      return false;
  }
}

bool nottokens::addtoken(const locptype&, int32_t capacity, uchar* buf, int32_t& len, ntytype kind, const uchar* data,
                         int32_t datalen, uchar hidden, uchar byident) {
  const int32_t head = headerbytes(kind, datalen);
  if (head == 0 || len < 0) return false;
  const int64_t total = static_cast<int64_t>(len) + head + datalen;
  if (total > capacity) return false;
  if (buf) {
    putheader(buf + len, kind, datalen, hidden, byident);
    if (data && datalen > 0) std::memmove(buf + len + head, data, static_cast<size_t>(datalen));
  }
  len = static_cast<int32_t>(total);
  return true;
}

bool nottokens::addtoken(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len, ntytype kind,
                         int32_t number, uchar hidden, uchar byident) {
  uchar bytes[4];
  const int32_t n = putnumber(number, bytes);
  return addtoken(loc, capacity, buf, len, kind, bytes, n, hidden, byident);
}

bool nottokens::token1default(tqitemref* item, const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) {
  if (item->anum() != 0)
    return addtoken(loc, capacity, buf, len, ntyAttnum, item->anum(), item->implied(), item->bynumber());
  fldval name;
  uchar separate = 0, check = 0;
  item->name1(loc, name, separate, check, 0);
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  uchar cs = kCsetNative;
  name.getchar(p, n, lock, cs, 0);
  if (item->utf8()) {
    CHRconvToEncodedCharacters utf8(1, p, n, cs);
    return addtoken(loc, capacity, buf, len, ntyName, utf8.data(), utf8.length(), item->implied(), item->bynumber());
  }
  if (cs != kCsetNative) {
    name.ctoCharacterWithCset(kCsetNative, 0);
    name.getchar(p, n, lock, cs, 0);
  }
  return addtoken(loc, capacity, buf, len, ntyName, p, n, item->implied(), item->bynumber());
}

bool nottokens::fulltoken(tqitemref* item, const locptype& loc, int32_t capacity, uchar* buf, int32_t& len,
                          uchar whole) {
  if (whole) {
    locptype at = loc;
    int32_t fn = 0;
    int16_t xn = 0;
    if (item->issimplefnxn(1, 1, 1, at, fn, xn)) {
      fldfnxn ref;
      ref.set(at, fn, xn);
      return ref.gettoken(capacity, buf, len);
    }
  }
  if (capacity < kChainHeader) return false;
  len = kChainHeader;
  if (buf) {
    buf[0] = kChainMarker;
    buf[1] = 0;
    buf[2] = 0;
  }
  int count = 0;
  return writechain(item, loc, capacity, buf, len, count);
}

// ---------------------------------------------------------------- reading

bool nottokens::nexttoken(const locptype&, const uchar* buf, int32_t& pos, int32_t end, ntytype& kind,
                          uchar& hidden, uchar& byident, int32_t& datapos, int32_t& datalen) {
  if (buf == nullptr || pos < 0 || pos >= end) return false;
  int64_t at = pos;
  const uchar h = buf[at++];
  const int code = (h >> kLengthShift) & 0x07;
  if (code == kLengthInvalid) return false;
  ntytype k = static_cast<ntytype>(h & kKindMask);
  if (k == ntyExtended) {
    if (at >= end) return false;
    k = buf[at++];
  }
  int32_t n = code;
  if (code == kLengthOneByte) {
    if (at >= end) return false;
    n = buf[at++];
  } else if (code == kLengthTwoBytes) {
    if (at + 2 > end) return false;
    n = (buf[at] << 8) | buf[at + 1];
    at += 2;
  }
  if (at + n > end) return false;
  kind = k;
  hidden = (h & kHiddenBit) ? 1 : 0;
  byident = (h & kByIdentBit) ? 1 : 0;
  datapos = static_cast<int32_t>(at);
  datalen = n;
  pos = static_cast<int32_t>(at + n);
  return true;
}

bool nottokens::setfromtoken(tqitemref*& item, const locptype& loc, const uchar* buf, int32_t pos, int32_t& end) {
  item = nullptr;
  if (buf == nullptr || pos < 0 || pos >= end) return false;
  if (buf[pos] != kChainMarker) {
    fldfnxn ref;
    if (!ref.setfromtoken(loc, buf, pos, end)) return false;
    uchar made = 0;
    tqitemref* got = ref.getitemref(made);
    if (got == nullptr) return false;
    item = made ? got : got->dup(nullptr);
    return item != nullptr;
  }
  if (static_cast<int64_t>(pos) + kChainHeader > end) return false;
  const int count = buf[pos + 2];
  int32_t at = pos + kChainHeader;
  tqitemref* chain = nullptr;
  for (int i = 0; i < count && at < end; ++i) {
    ntytype kind = 0;
    uchar hidden = 0, byident = 0;
    int32_t datapos = 0, datalen = 0;
    tqitemref* made = nullptr;
    if (nexttoken(loc, buf, at, end, kind, hidden, byident, datapos, datalen))
      made = maketokenitem(chain, loc, kind, buf + datapos, datalen, byident);
    if (made == nullptr) {
      delete chain;
      return false;
    }
    made->setimplied(hidden);
    made->setbynumber(byident);
    chain = made;
  }
  end = at;
  item = chain;
  return item != nullptr;
}

// ---------------------------------------------------------------- examining

void nottokens::examtoken(const locptype& loc, const uchar* buf, int32_t pos, int32_t& end, hptr& exam) {
  if (buf == nullptr || pos < 0 || pos >= end || buf[pos] != kChainMarker) return;
  if (static_cast<int64_t>(pos) + kChainHeader > end) {
    end = pos;
    return;
  }
  addexam(kChainHeader, kExamNotation, exam);
  const int count = buf[pos + 2];
  int32_t at = pos + kChainHeader;
  bool seentext = false;
  for (int i = 0; i < count && at < end; ++i) {
    const int32_t start = at;
    ntytype kind = 0;
    uchar hidden = 0, byident = 0;
    int32_t datapos = 0, datalen = 0;
    if (!nexttoken(loc, buf, at, end, kind, hidden, byident, datapos, datalen)) {
      at = start;
      break;
    }
    if (kind != ntyUnresText) {
      addexam(at - start, seentext ? kExamPunct : kExamNotation, exam);
      continue;
    }
    seentext = true;
    addexam(datapos - start, kExamPunct, exam);
    // Walk the square-bracket data: literal text, then for each bracket the
    // byte 1, the quote marker when it follows and the calculation (whose
    // closing byte 93 goes with the literal text after it).
    const int32_t stop = datapos + datalen;
    int32_t p = datapos;
    while (p < stop) {
      int32_t q = p;
      while (q < stop && buf[q] != notparse::kBracketStart) ++q;
      if (q > p) addexam(q - p, kExamLiteral, exam);
      if (q >= stop) break;
      addexam(1, kExamPunct, exam);
      p = q + 1;
      const int32_t marker = dslash.len();
      if (marker > 0 && p + marker <= stop && std::memcmp(buf + p, dslash.chars(), static_cast<size_t>(marker)) == 0) {
        addexam(marker, kExamPunct, exam);
        p += marker;
      }
      int32_t calcend = stop;
      untokcalc(1, loc, buf, p, calcend, exam);
      // Empty brackets hold an empty calculation: their closing byte follows.
      const bool empty = calcend == p && p < stop && buf[p] == notparse::kBracketEnd;
      if (calcend < p || calcend > stop || (calcend == p && !empty)) break;
      p = calcend;
    }
  }
  end = at;
}

// ---------------------------------------------------------------- re-encoding

int16_t nottokens::outputToken(ntytype kind, uchar hidden, uchar byident, const uchar* data, int32_t datalen,
                               bsfldval& out) {
  const int32_t head = headerbytes(kind, datalen);
  if (head == 0) return kErrTooLong;
  uchar header[4];
  putheader(header, kind, datalen, hidden, byident);
  out.concatBinary(header, head);
  if (datalen > 0) out.concatBinary(data, datalen);
  return 0;
}

int16_t nottokens::reencodeToken(const locptype& loc, ntytype kind, const uchar* data, int32_t datalen, uchar hidden,
                                 uchar byident, const uchar* exam, bsfldval& out) {
  out.setbinary(kBinary, nullptr, 0, 0);
  if (datalen < 0 || (datalen > 0 && data == nullptr)) return kErrUnreadable;
  switch (kind) {
    case ntyName:
    case ntyUnresName:
    case ntyCustomAtt: {
      CHRconvFromZemra native(data, datalen);
      CHRconvToEncodedCharacters utf8(1, native.data(), native.length(), kCsetNative);
      if (utf8.length() > kMaxData) return kErrTooLong;
      return outputToken(kind, hidden, byident, utf8.data(), utf8.length(), out);
    }
    case ntyUnresText:
    case ntyUnresPlist: {
      fldval calc;
      calc.setcalc(kind == ntyUnresText ? 1 : 9, data, datalen);
      const int16_t err = calc.convertCalculationToUnicode(loc, kind == ntyUnresText ? exam : nullptr);
      if (err != 0) return err;
      short ckind = 0;
      uchar* p = nullptr;
      int32_t n = 0;
      hptrlock lock;
      calc.getcalc(ckind, p, n, lock);
      if (n > kMaxData) return kErrTooLong;
      return outputToken(kind, hidden, byident, p, n, out);
    }
    default:
      return kErrNoCharacters;
  }
}
