// setxxx's operations: members, union, difference and intersection over the
// words both sets have, and filling a set from bytes, a text or a list of ranges.

#include "core/util/sets.h"

#include "core/text/strxxx.h"

static_assert(sizeof(set255) == 36, "set255 is a word count and 8 words");
static_assert(sizeof(set31) == 8, "set31 is a word count and 1 word");

namespace {
// Word and bit of a member; false when the set has no such member.
bool locate(short words, int b, int& word, uint32_t& bit) {
  if (b < 0) return false;
  if (words == 1) b &= 31;
  word = b / 32;
  if (word >= words) return false;
  bit = 1u << (b % 32);
  return true;
}
}  // namespace

void setxxx::zero(short words) {
  mWords = words < 0 ? 0 : (words > mRoom ? mRoom : words);
  // All the storage is cleared, so that words left out of the count hold no
  // members that a copy or a later zero could bring back.
  for (short i = 0; i < mRoom; ++i) bits()[i] = 0;
}

void setxxx::copyall(const setxxx& o) {
  if (this == &o) return;
  mWords = o.mWords;
  for (short i = 0; i < mRoom; ++i) bits()[i] = o.bits()[i];
}

setxxx& setxxx::operator+=(short member) {
  int w;
  uint32_t bit;
  if (locate(mWords, member, w, bit)) bits()[w] |= bit;
  return *this;
}

setxxx& setxxx::operator-=(short member) {
  int w;
  uint32_t bit;
  if (locate(mWords, member, w, bit)) bits()[w] &= ~bit;
  return *this;
}

bool setxxx::operator&(short member) const {
  int w;
  uint32_t bit;
  return locate(mWords, member, w, bit) && (bits()[w] & bit) != 0;
}

bool setxxx::operator!() const {
  for (short i = 0; i < mWords; ++i)
    if (bits()[i]) return false;
  return true;
}

setxxx& setxxx::operator+=(const setxxx& o) {
  const short n = mWords < o.mWords ? mWords : o.mWords;
  for (short i = 0; i < n; ++i) bits()[i] |= o.bits()[i];
  return *this;
}

setxxx& setxxx::operator-=(const setxxx& o) {
  const short n = mWords < o.mWords ? mWords : o.mWords;
  for (short i = 0; i < n; ++i) bits()[i] &= ~o.bits()[i];
  return *this;
}

setxxx& setxxx::operator*=(const setxxx& o) {
  const short n = mWords < o.mWords ? mWords : o.mWords;
  for (short i = 0; i < n; ++i) bits()[i] &= o.bits()[i];
  return *this;
}

bool setxxx::operator==(const setxxx& o) const {
  const short n = mWords < o.mWords ? mWords : o.mWords;
  for (short i = 0; i < n; ++i)
    if (bits()[i] != o.bits()[i]) return false;
  return true;
}

setxxx& setxxx::operator=(const setxxx& o) {
  if (this == &o) return *this;
  const short n = mWords < o.mWords ? mWords : o.mWords;
  for (short i = 0; i < n; ++i) bits()[i] = o.bits()[i];
  return *this;
}

void setxxx::addbytes(const void* zeroTerminated) {
  for (auto p = static_cast<const unsigned char*>(zeroTerminated); p && *p; ++p) *this += *p;
}

void setxxx::addchars(const strxxx& s) {
  for (short i = 1; i <= s.len(); ++i) *this += s[i];
}

void setxxx::makelist(int first, const int* rest, int nrest) {
  int prev = first;
  if (first == -999) return;
  if (first >= 0) *this += static_cast<short>(first);
  for (int k = 0; k < nrest && rest[k] != -999; ++k) {
    const int v = rest[k];
    if (v >= 0) {
      *this += static_cast<short>(v);
      prev = v;
    } else {
      for (int m = prev + 1; m <= -v; ++m) *this += static_cast<short>(m);
      prev = -v;
    }
  }
}
