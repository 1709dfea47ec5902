// Fuzz target for notation paths: the readers of the stored form (the chain
// reader, the token walker and the examiner) and the text parser. The first
// input byte chooses: bit 0 clear reads the rest as stored bytes, set parses
// it as notation text; bit 1 puts a terminator set in place for the parser.
// Whatever is read or parsed must write back and read again the same, as
// bytes and through its text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/iface/locptype.h"
#include "engine/notation/tqitemref.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "engine/calc/tokens.h"
#include "engine/notation/nottokens.h"

namespace fuzznotation {

// Writes a chain, reads it back and writes it again: the bytes must not
// change.
void roundtrip(const locptype& loc, tqitemref* item) {
  int32_t need = 0;
  if (!item->fulltoken(loc, 70000, nullptr, need, 0)) return;
  std::vector<uchar> once(static_cast<size_t>(need));
  int32_t len = 0;
  if (!item->fulltoken(loc, need, once.data(), len, 0) || len != need) abort();
  tqitemref* back = nullptr;
  int32_t end = len;
  if (!tqitemref::setfromtoken(back, loc, once.data(), 0, end)) return;  // a name may now be found elsewhere
  if (end != len) abort();
  int32_t need2 = 0;
  if (back->fulltoken(loc, 70000, nullptr, need2, 0)) {
    std::vector<uchar> twice(static_cast<size_t>(need2));
    int32_t len2 = 0;
    if (!back->fulltoken(loc, need2, twice.data(), len2, 0)) abort();
    // Once written, a chain reads back to the same bytes.
    if (twice != once) abort();
  }
  delete back;
}

// A calculation's token untokenised and tokenised again; false when the
// text does not tokenise.
bool throughtext(const locptype& loc, const std::vector<uchar>& tokens, std::vector<uchar>& again) {
  handle text;
  uchar cset = 0;
  if (untokcalc(loc, kTokCalc, tokens.data(), static_cast<int32_t>(tokens.size()), text, cset) != 0) return false;
  handle out;
  int32_t es = 0, ee = 0;
  const int16_t err = tokcalc(loc, kTokCalc, cset, text.data(), text.used(), out, es, ee);
  text.alloc(0);
  if (err != 0) return false;
  again.assign(out.data(), out.data() + out.used());
  out.alloc(0);
  return true;
}

// The text a method shows for a chain it tokenised reads back to the same
// chain: the chain's token untokenised and tokenised again gives the same
// bytes (exact: the chain was parsed from text). A chain read from stored
// bytes may hold what no text writes (hidden items anywhere, names in a
// form the parser never makes); its text, once tokenised, holds to it. (A
// text that no longer tokenises, such as "#???" for a chain with a dead
// item, or a path of one name without "$", is refused there and changes
// nothing.)
void textroundtrip(const locptype& loc, tqitemref* item, bool exact) {
  int32_t need = 0;
  if (!item->fulltoken(loc, 70000, nullptr, need, 0)) return;
  std::vector<uchar> once(static_cast<size_t>(need));
  int32_t len = 0;
  if (!item->fulltoken(loc, need, once.data(), len, 0) || len != need) abort();
  std::vector<uchar> twice;
  if (!throughtext(loc, once, twice)) return;
  if (exact && twice != once) abort();
  std::vector<uchar> thrice;
  if (!throughtext(loc, twice, thrice) || thrice != twice) abort();
}

// Resolves a chain where nothing runs and asks its value: both must end.
void resolveandask(const locptype& loc, tqitemref* item) {
  tqitemref* resolved = nullptr;
  if (item->resolve(loc, resolved, 0) && resolved == nullptr) abort();
  delete resolved;
  fldval value;
  item->value(loc, static_cast<ffttype>(127), 0, nullptr, 0, value, 0);
}

void readstored(const locptype& loc, const std::vector<uchar>& bytes) {
  const int32_t n = static_cast<int32_t>(bytes.size());
  // The token walker stays within the bytes and always advances.
  for (int32_t pos = 3; pos < n;) {
    const int32_t before = pos;
    ntytype kind = 0;
    uchar hidden = 0, byident = 0;
    int32_t datapos = 0, datalen = 0;
    if (!tqitemref::nexttoken(loc, bytes.data(), pos, n, kind, hidden, byident, datapos, datalen)) break;
    if (pos <= before || pos > n || datapos < before || datapos + datalen > n) abort();
  }

  tqitemref* item = nullptr;
  int32_t end = n;
  if (tqitemref::setfromtoken(item, loc, bytes.data(), 0, end)) {
    if (item == nullptr || end > n || end < 0) abort();
    roundtrip(loc, item);
    textroundtrip(loc, item, false);
    resolveandask(loc, item);
    delete item;
  } else if (item != nullptr) {
    abort();
  }

  handle map;
  if (!map.calloc(static_cast<int64_t>(n) + 4)) return;
  map.setused(0);
  hptr at{map.phan(), 0};
  addexam(0, kExamStart, at);
  end = n;
  tqitemref::examtoken(loc, bytes.data(), 0, end, at);
  if (end > n || end < 0) abort();
  map.alloc(0);
}

void parsetext(const locptype& loc, const std::vector<uchar>& text, bool terminators) {
  const int32_t n = static_cast<int32_t>(text.size());
  // The characters that end a path in a calculation.
  str255 set;
  set.set("+-*/><=&|),]", kCsetNative);
  set.concat(str255("\x1F", kCsetNative));
  tqitemref* item = nullptr;
  int32_t end = n, errstart = 0, errend = 0;
  const int16_t err = tqitemref::setfromfullname(nullptr, item, loc, kCsetNative, text.data(), 0, end,
                                                 terminators ? &set : nullptr, errstart, errend, 0);
  if (end < 0 || end > n) abort();
  if (err != 0) {
    if (item != nullptr) abort();
    return;
  }
  if (item == nullptr) abort();
  roundtrip(loc, item);
  // A path parsed the way a calculation reads it (ending where a name of
  // the calculation ends) reads back through its text exactly: quoted
  // names, square brackets and parameter lists included. Without the
  // terminators a name may hold an operator outside quotes, which no
  // calculation writes.
  textroundtrip(loc, item, terminators);
  resolveandask(loc, item);
  delete item;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The character maps and the machine's characters (the quote marker of
  // names among them), as the program starts them.
  static const bool started = [] {
    if (csetclass::initialise() != 0) return false;
    gxmachine().Start();
    return true;
  }();
  if (!started) return 0;
  if (size < 1 || size > 70000) return 0;
  // An exact-size copy, so that reading one byte too far is caught.
  std::vector<uchar> bytes(data + 1, data + size);
  const locptype loc;
  if (data[0] & 1)
    parsetext(loc, bytes, (data[0] & 2) != 0);
  else
    readstored(loc, bytes);
  return 0;
}

}  // namespace fuzznotation
