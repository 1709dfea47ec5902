// Display formats of a library in its #DFORMS table: loading with defaults,
// compiling and decoding format codes, saving; reloading a system table and
// turning table data from the other byte order.

#include "library/dformtab.h"

#include <array>
#include <cstring>
#include <string>

#include "core/data/dfcodes.h"
#include "core/util/handle.h"
#include "core/util/resources.h"
#include "engine/notation/stylesvc.h"
#include "library/appfile.h"
#include "library/colortables.h"
#include "library/fmtref.h"
#include "library/fmttables.h"
#include "library/fonttab.h"
#include "library/iconsvc.h"
#include "library/systable.h"
#include "platform/errors.h"

namespace {

constexpr const char* kDformsName = "#DFORMS";
constexpr int kCountAt = 24;
constexpr uchar kDformKind = 3;
constexpr uchar kDformSecond = 13;
constexpr int32_t kFirstDefault = 16040;
constexpr int kDefaults = 19;
constexpr short kCodes = kDfCodeCount;
constexpr int kCodeTextMax = 5;
constexpr int kCompiledMax = 31;
constexpr uchar kCompiledEnd = 1;
constexpr int kDefaultSize = kDformHeader + kDefaults * kDformEntry + 2;  // 762

uint16_t get16(const uchar* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
uint32_t get32(const uchar* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
void put16(uchar* p, uint16_t v) { std::memcpy(p, &v, 2); }
void put32(uchar* p, uint32_t v) { std::memcpy(p, &v, 4); }
void swap16(uchar* p) { std::swap(p[0], p[1]); }

// The code texts as display formats use them: the value layer's texts
// (read once, cut at the first blank or "="), kept to five characters.
const std::array<std::string, kCodes + 1>& codetexts() {
  static const std::array<std::string, kCodes + 1> texts = [] {
    std::array<std::string, kCodes + 1> t;
    for (short n = 1; n <= kCodes; n++)
      t[static_cast<size_t>(n)] = std::string(dfcode(n).view()).substr(0, kCodeTextMax);
    return t;
  }();
  return texts;
}

// The part bits a code sets in a compiled format.
uchar partbits(int code) {
  if (code >= 1 && code <= 3) return 0x40;
  if (code >= 4 && code <= 6) return 0x20;
  if (code == 7 || code == 8) return 0x10;
  if (code == 18) return 0x70;
  if (code == 11 || code == 12) return 0x08;
  if (code == 13) return 0x04;
  if (code == 14) return 0x02;
  if (code == 15) return 0x01;
  return 0;
}

// Turns the count and each entry's two words of a block of length bytes
// from the other byte order (entries past the block are left alone).
void turnentries(uchar* p, int64_t length) {
  swap16(p + kCountAt);
  const int32_t n = get16(p + kCountAt);
  for (int32_t i = 0; i < n && kDformHeader + (i + 1) * static_cast<int64_t>(kDformEntry) <= length; i++) {
    swap16(p + kDformHeader + i * kDformEntry);
    swap16(p + kDformHeader + i * kDformEntry + 2);
  }
}

int32_t count(const handle& h) { return h.used() >= kDformHeader ? get16(h.data() + kCountAt) : 0; }
uchar* entry(const handle& h, int32_t i) { return h.data() + kDformHeader + (i - 1) * kDformEntry; }
// The format of an entry as text (bounded by the entry).
std::string formatof(const handle& h, int32_t i) {
  const uchar* e = entry(h, i) + 4;
  const int n = e[0] < kDformTextMax ? e[0] : kDformTextMax;
  return std::string(reinterpret_cast<const char*>(e + 1), static_cast<size_t>(n));
}
void putformat(const handle& h, int32_t i, const std::string& text) {
  uchar* e = entry(h, i) + 4;
  const size_t n = text.size() < kDformTextMax ? text.size() : kDformTextMax;
  e[0] = static_cast<uchar>(n);
  std::memcpy(e + 1, text.data(), n);
  // The rest of the entry is cleared: a shorter format leaves none of the
  // one it replaced in the stored table.
  std::memset(e + 1 + n, 0, static_cast<size_t>(kDformEntry - 5) - n);
}

// The block's header for n entries: kind, second byte, lengths of the
// entries and of the three 1-byte or empty areas.
void setheader(const handle& h, int32_t n) {
  uchar* p = h.data();
  p[0] = kDformKind;
  p[1] = kDformSecond;
  put16(p + fmtptr::kHeaderLen, kDformHeader);
  put32(p + fmtptr::kRecordsLen, static_cast<uint32_t>(n * kDformEntry));
  put32(p + fmtptr::kDataLen, 1);
  put32(p + fmtptr::kPointersLen, 0);
  put32(p + fmtptr::kMethodsLen, 1);
  put16(p + kCountAt, static_cast<uint16_t>(n));
}

void makedefaults(tqappfile* lib) {
  handle& h = lib->getdforms();
  h.alloc(0);
  if (!h.calloc(kDefaultSize)) merror();
  h.setused(kDefaultSize);
  setheader(h, 0);
  for (int i = 0; i < kDefaults; i++) {
    str255 text;
    rstr(kFirstDefault + i, text, kCsetNative);
    if (text.empty()) break;
    text.setlen(text.len() < kCompiledMax ? text.len() : kCompiledMax);
    setdformval(lib, i + 1, text);
  }
}

// Reads the table's block into the library's handle: false when the class
// is missing, not a system table, unreadable, or its entries do not match
// its count.
bool readdforms(tqappfile* lib, fmtref* ref) {
  int32_t number = 0;
  if (findsystable(lib, str255(kDformsName, kCsetNative), number) != 0) return false;
  short err = 0;
  otablefmt table(fmtref{lib, number}, kDformKind, kDformEntry, err);
  if (err) return false;
  if (ref) *ref = fmtref{lib, number};
  const int64_t total = table.getlength();
  if (table.headerlen() != kDformHeader || total < kDformHeader) return false;
  std::string bytes(reinterpret_cast<const char*>(table.han().data()), static_cast<size_t>(total));
  uchar* p = reinterpret_cast<uchar*>(bytes.data());
  if (p[0] & fmtptr::kOtherOrder) {
    p[0] &= static_cast<uchar>(~fmtptr::kOtherOrder);
    turnentries(p, total);
  }
  if (table.records() != static_cast<uint32_t>(get16(p + kCountAt)) * kDformEntry || get16(p + kCountAt) > kDformMax)
    return false;
  handle& h = lib->getdforms();
  h.alloc(0);
  if (!h.calloc(total)) merror();
  std::memcpy(h.data(), p, static_cast<size_t>(total));
  h.setused(static_cast<int32_t>(total));
  return true;
}

}  // namespace

int32_t dformcount(const tqappfile* lib) { return tqappfile::isvalid(lib) ? count(lib->getdforms()) : 0; }

int16_t loaddformtab(tqappfile* lib, fmtref* ref, bool writedefaults) {
  if (!tqappfile::isvalid(lib)) return 1;
  codetexts();
  if (readdforms(lib, ref)) return 0;
  makedefaults(lib);
  return writedefaults ? savedformtab(lib) : 0;
}

void getdformval(tqappfile* lib, int32_t index, str255& out, bool decode, bool keep) {
  out.clear();
  if (!tqappfile::isvalid(lib)) return;
  const handle& h = lib->getdforms();
  if (index < 1 || index > count(h)) return;
  std::string text = formatof(h, index);
  const bool compiled = text.size() >= 2 && static_cast<uchar>(text.back()) == kCompiledEnd;
  const auto& codes = codetexts();
  if (decode && compiled) {
    text.resize(text.size() - 2);
    std::string shown;
    for (char c : text) {
      const auto code = static_cast<uchar>(c);
      if (code >= 1 && code <= kCodes)
        shown += codes[code];
      else
        shown += c;
    }
    text = shown;
  } else if (!decode && !compiled) {
    uchar bits = 0;
    for (int code = 1; code <= kCodes; code++) {
      const std::string& t = codes[static_cast<size_t>(code)];
      if (t.empty()) continue;
      const size_t at = text.find(t);
      if (at == std::string::npos) continue;
      text.replace(at, t.size(), 1, static_cast<char>(code));
      bits |= partbits(code);
    }
    if (text.size() > kCompiledMax) text.resize(kCompiledMax);
    text += static_cast<char>(bits);
    text += static_cast<char>(kCompiledEnd);
    if (keep) putformat(h, index, text);
  }
  out = str255(text.c_str(), kCsetNative);
  out.setlen(static_cast<short>(text.size() < 255 ? text.size() : 255));
  std::memcpy(out.chars(), text.data(), static_cast<size_t>(out.len()));
}

void setdformval(tqappfile* lib, int32_t index, const strxxx& text) {
  if (!tqappfile::isvalid(lib) || index < 1 || index > kDformMax) return;
  str255 t;
  t.assign(text);
  if (t.cset() != kCsetNative && !t.convcset(kCsetNative)) return;
  handle& h = lib->getdforms();
  if (h.used() < kDformHeader) makedefaults(lib);
  if (index > count(h)) {
    const int64_t need = static_cast<int64_t>(kDformEntry) * index + 42;
    if (h.size() < need && !h.calloc(static_cast<int64_t>(kDformEntry) * index + 344)) merror();
    if (h.used() < need) h.setused(static_cast<int32_t>(need));
    put16(h.data() + kCountAt, static_cast<uint16_t>(index));
  }
  putformat(h, index, std::string(t.view()));
}

int16_t savedformtab(tqappfile* lib) {
  if (!tqappfile::isvalid(lib)) return 1;
  handle& h = lib->getdforms();
  if (h.used() < kDformHeader) makedefaults(lib);
  int32_t n = count(h);
  while (n > 0 && entry(h, n)[4] == 0) n--;
  const int32_t total = kDformHeader + n * kDformEntry + 2;
  if (h.size() < total && !h.calloc(total)) merror();
  setheader(h, n);
  h.data()[total - 2] = 0;  // the method area's flag and the data area's byte
  h.data()[total - 1] = 0;
  if (h.used() < total) h.setused(total);
  return putsystable(lib, str255(kDformsName, kCsetNative), h.data(), total);
}

void reloadtable(tqappfile* lib, const strxxx& name) {
  switch (fmtref::tableNameToTableId(name)) {
    case 7:
      loadcolormap(lib);
      break;
    case 8:
      loadcoltab(lib);
      break;
    case 11:
      loaddformtab(lib, nullptr);
      break;
    case 25:
      loadfonttab(lib, false);
      break;
    case 26:
      loadfonttab(lib, true);
      break;
    case 21:
      styletables().load(lib, true);
      break;
    case 22:
      icontables().reload(lib);
      break;
    case 9:
      loadformtable(lib, 4, nullptr);
      break;
    case 10:
      loadformtable(lib, 3, nullptr);
      break;
    case 12:
      loadformtable(lib, 2, nullptr);
      break;
    case 18:
      loadformtable(lib, 1, nullptr);
      break;
    default:
      break;  // the component tables are kept elsewhere or not at all
  }
}

int16_t swaptables(handle& data, const strxxx& name) {
  if (data.used() < fmtptr::kHeader || (data.data()[0] & fmtptr::kOtherOrder) == 0) return 1;
  uchar* p = data.data();
  const int32_t length = data.used();
  p[0] &= static_cast<uchar>(~fmtptr::kOtherOrder);
  int32_t fixed = get16(p + fmtptr::kHeaderLen);
  if (fixed != fmtptr::kHeader && __builtin_bswap16(static_cast<uint16_t>(fixed)) == fmtptr::kHeader)
    fixed = fmtptr::kHeader;  // a header still in the other order
  switch (fmtref::tableNameToTableId(name)) {
    case 11: {  // display formats: the count and each entry's two words
      if (length >= kDformHeader) turnentries(p, length);
      break;
    }
    case 8: {  // colours: the count, then every colour the block holds
      if (fixed + 2 > length) break;
      swap16(p + fixed);
      // A padded table keeps two bytes between the count and the colours
      // (the loader skips them): its colours start two bytes later.
      const int32_t colours = fixed + (get32(p + fmtptr::kRecordsLen) == kColorsPadded ? 4 : 2);
      // The count is written as 255 for the 256 colours: turning only that
      // many would leave the last one in the other order.
      for (int32_t i = 0; i < tqappfile::kColours && colours + (i + 1) * 4 <= length; i++) {
        uchar* c = p + colours + i * 4;
        std::swap(c[0], c[3]);
        std::swap(c[1], c[2]);
      }
      break;
    }
    case 7: {  // the colour map's header word and entries
      for (int32_t at = fixed; at + 2 <= length && at < fixed + colormap::kBytes; at += 2) swap16(p + at);
      break;
    }
    default:
      break;
  }
  return 1;
}
