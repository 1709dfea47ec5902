// Fuzz target for the token forms: the readers of stored forms (the
// untokeniser, the examination map, the whole-form check, the token reader
// and the parameter-list reader) and the tokeniser. The first input byte
// chooses the kind; with its bit 7 set the rest is text to tokenise, and
// whatever the tokeniser writes must pass the check, read back, and
// through its text tokenise again to the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/iface/locptype.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/util/handle.h"
#include "engine/calc/tokens.h"
#include "engine/parmlist.h"

namespace fuzzcalctokens {

const short kKinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 16, 21, 28, 43, 60, 61, 62, 63, 64, 65, 128, 129, 130};

void readall(const locptype& loc, short kind, const uchar* p, int32_t n) {
  handle text;
  uchar cset = 0;
  untokcalc(loc, kind, p, n, text, cset);
  if (!text.isnull() && text.used() > text.size()) abort();
  text.alloc(0);

  handle map;
  examcalc(loc, kind, p, n, map);
  if (!map.isnull() && map.size() < n + 4) abort();
  map.alloc(0);

  checktokens(loc, kind, p, n);

  for (int32_t pos = 0; pos < n;) {
    calctoken t;
    if (!readcalctoken(loc, p, pos, n, t)) break;
    if (t.len <= 0 || pos + t.len > n || t.datapos + t.datalen > n) abort();
    pos += t.len;
  }

  int32_t length = 0;
  if (parmlistextent(p, 0, n, length) && length > n) abort();
  for (short i = 1; i <= 3; ++i) {
    short itemkind = 0;
    int32_t offset = 0, itemlength = 0;
    if (getparmlistitem(i, p, n, itemkind, offset, itemlength, i == 1) && offset + itemlength > n) abort();
  }
}

// The text of a written form tokenises again to the same bytes: what a
// method shows for a line is what it stores.
void textroundtrip(const locptype& loc, short kind, const std::vector<uchar>& tokens) {
  handle text;
  uchar cset = 0;
  untokcalc(loc, kind, tokens.data(), static_cast<int32_t>(tokens.size()), text, cset);
  handle again;
  int32_t errstart = 0, errend = 0;
  const int16_t err = tokcalc(loc, kind, cset, text.data(), text.used(), again, errstart, errend);
  if (err != 0) abort();  // the text no longer tokenises
  const std::vector<uchar> twice(again.data(), again.data() + again.used());
  if (twice != tokens) abort();
  text.alloc(0);
  again.alloc(0);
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
  const short kind = kKinds[(data[0] & 0x7F) % (sizeof(kKinds) / sizeof(kKinds[0]))];
  // An exact-size copy, so that reading one byte too far is caught.
  std::vector<uchar> bytes(data + 1, data + size);
  const int32_t n = static_cast<int32_t>(bytes.size());
  const locptype loc;

  if (data[0] & 0x80) {
    if (kind >= 128) return 0;
    handle out;
    int32_t errstart = 0, errend = 0;
    const int16_t err = tokcalc(loc, kind, kCsetNative, bytes.data(), n, out, errstart, errend);
    if (err != 0) {
      if (!out.isnull()) abort();  // the output is freed on an error
      return 0;
    }
    std::vector<uchar> tokens(out.data(), out.data() + out.used());
    out.alloc(0);
    const int32_t m = static_cast<int32_t>(tokens.size());
    // Kind 2 writes nothing; every other written form must pass the check.
    if (kind != kTokFieldCalc && !checktokens(loc, kind, tokens.data(), m)) abort();
    readall(loc, kind, tokens.data(), m);
    // Not held to it: a query list shows only the values of its items (the
    // operator words are shown apart from them), so its text is no text to
    // tokenise.
    // Nor is a list text ending in "[": square-bracket text drops a last
    // "[", so an item of it alone is empty, and an empty last item has no
    // text.
    int32_t last = n - 1;
    while (last >= 0 && bytes[static_cast<size_t>(last)] == ' ') --last;
    const bool listtext = isparmlistkind(kind);
    const bool lastopen = last >= 0 && bytes[static_cast<size_t>(last)] == '[';
    // Nor is a list of kind 8: its head (an external command's name, which
    // its line shows from the command itself) is kept but never shown, so
    // the text of the list alone cannot give the head back.
    if (kind != kTokFieldCalc && kind != kListQuery && kind != kListHiddenHead && !(listtext && lastopen))
      textroundtrip(loc, kind, tokens);
    return 0;
  }
  readall(loc, kind, bytes.data(), n);
  return 0;
}

}  // namespace fuzzcalctokens
