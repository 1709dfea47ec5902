// The words of query operator kinds: reading a kind's text from the
// resources, walking every kind and alternative in the fixed listing order,
// and the bytes of a one-item query list.

#include "data/qtpstruct.h"

#include <algorithm>
#include <cstring>

#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "platform/errors.h"

namespace {

constexpr qtptype kOrder[] = {0, 11, 13, 14, 20, 10, 12, 22, 16, 21, 15, 23, 24, 25, 17, 26, 27, 28, 29, 40, 41, 1, 3, 2, 4};
constexpr int kOrderCount = static_cast<int>(sizeof(kOrder) / sizeof(kOrder[0]));
constexpr int32_t kMaxQueryValue = 250;
constexpr uchar kQueryItemKind = 13;

// The words of a kind, in the native set.
void wordsof(qtptype t, str255& text) {
  text.clear();
  if (t < 0 || t >= qtpstruct::kFirstWordless) return;
  rstr(qtpstruct::kWordBase + t, text, kCsetNative);
}

// Alternative k (from 1) of a text: pieces separated by "$", "$$" counting
// as one separator. False when there are fewer.
bool alternative(const str255& text, int k, strxxx& out) {
  out.clear();
  out.setcset(text.cset());
  int n = 1;
  short from = 1;
  for (short i = 1; i <= text.len() + 1; ++i) {
    if (i <= text.len() && text[i] != '$') continue;
    if (n == k) {
      out.copy(text, from, static_cast<short>(i - from));
      return true;
    }
    ++n;
    if (i + 1 <= text.len() && text[i + 1] == '$') ++i;
    from = static_cast<short>(i + 1);
  }
  return false;
}

}  // namespace

void qtpstruct::getstring(strxxx& s, uchar noPrefix) const {
  s.clear();
  str255 text;
  wordsof(type, text);
  if (noPrefix) {
    for (short i = 1; i < text.len(); ++i)
      if (text[i] == '$' && text[i + 1] == '$') {
        str255 rest;
        rest.copy(text, static_cast<short>(i + 2), static_cast<short>(text.len() - i - 1));
        text = rest;
        break;
      }
  }
  const short dollar = text.pos('$', text.cset());
  if (dollar > 0) text.setlen(static_cast<short>(dollar - 1));
  s = text;
}

bool qtpstruct::nextstring(strxxx& s, uchar itemsOnly) {
  if (mOrder >= 0 && mOrder < kOrderCount && position > 0) {
    str255 text;
    wordsof(type, text);
    if (alternative(text, position + 1, s)) {
      ++position;
      return true;
    }
  }
  position = 0;
  while (++mOrder < kOrderCount) {
    type = kOrder[mOrder];
    if (itemsOnly && !isitem(type)) continue;
    str255 text;
    wordsof(type, text);
    if (text.empty()) continue;
    alternative(text, 1, s);
    position = 1;
    return true;
  }
  mOrder = kOrderCount;
  s.clear();
  return false;
}

void qtpstruct::makequerylist(qtptype t, short valueKind, const uchar* value, int32_t length, handle& out) {
  const int32_t n = std::clamp<int32_t>(value ? length : 0, 0, kMaxQueryValue);
  out.alloc(0);
  if (!out.alloc(5 + n)) merror();
  uchar* p = out.data();
  p[0] = 1;
  p[1] = kQueryItemKind;
  p[2] = static_cast<uchar>(n + 2);
  p[3] = static_cast<uchar>(t);
  p[4] = static_cast<uchar>(valueKind);
  if (n > 0) std::memcpy(p + 5, value, static_cast<std::size_t>(n));
  out.setused(5 + n);
}

bool qtpstruct::nextqueryitem(short& index, const uchar* text, int32_t length, short& calckind, handle& value) {
  value.alloc(0);
  calckind = 0;
  if (!text || length < 1 || index < 0 || index >= text[0]) {
    index = 0;
    return false;
  }
  // Walk to the entry: every earlier entry's length is read, never past the
  // end of the text.
  int32_t at = 1;
  for (short i = 0; i < index; ++i) {
    if (at + 2 > length) break;
    at += 2 + text[at + 1];
  }
  if (at + 2 > length || at + 2 + text[at + 1] > length) {
    index = 0;
    return false;
  }
  const uchar tag = text[at];
  const int32_t len = text[at + 1];
  const uchar* data = text + at + 2;
  if (tag == kQueryItemKind && len >= 2) {
    type = data[0];
    calckind = data[1];
    if (len > 2) {
      if (!value.alloc(len - 2)) merror();
      std::memcpy(value.data(), data + 2, static_cast<std::size_t>(len - 2));
      value.setused(len - 2);
    }
  }
  ++index;
  return true;
}
