#pragma once
// Helpers shared by the tokeniser, the untokeniser, the parameter lists and
// the field lists (not for use outside them).

#include <cstdint>
#include <cstring>

#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "engine/calc/tokens.h"
#include "platform/types.h"

class fldfnxn;
struct locptype;

namespace tokpriv {

// A set of terminator bytes, built from a caller's string and extra bytes.
// The byte 0x1F in it makes ".." a terminator as well.
class termset {
 public:
  termset() = default;
  explicit termset(const strxxx* s) { add(s); }
  void add(const strxxx* s) {
    if (s == nullptr) return;
    for (short i = 1; i <= s->len(); ++i) add((*s)[i]);
  }
  void add(uchar c) {
    mBits[c >> 3] = static_cast<uchar>(mBits[c >> 3] | (1u << (c & 7)));
    mAny = true;
  }
  bool has(uchar c) const { return (mBits[c >> 3] >> (c & 7)) & 1u; }
  bool any() const { return mAny; }
  bool dots() const { return has(0x1F); }
  // Whether a terminator (or "..") begins at text[p], p < end.
  bool stopsat(const uchar* text, int32_t p, int32_t end) const {
    if (has(text[p])) return true;
    return dots() && text[p] == '.' && p + 1 < end && text[p + 1] == '.';
  }
  // The set as a string (for passing on to callers that take a strxxx).
  void tostring(strxxx& s) const {
    s.clear();
    s.setcset(kCsetNative);
    for (int c = 0; c < 256; ++c)
      if (has(static_cast<uchar>(c))) s.concat(static_cast<uchar>(c), kCsetNative);
  }

 private:
  uchar mBits[32] = {};
  bool mAny = false;
};

// Calculations nest inside lists inside calculations (an embedded field
// list, a query value). The nesting is bounded, so that neither typed text
// nor stored bytes from outside can exhaust the stack; a guard counts the
// levels of one thread.
inline constexpr int kMaxNesting = 32;
class nestguard {
 public:
  nestguard() { ++tDepth; }
  ~nestguard() { --tDepth; }
  nestguard(const nestguard&) = delete;
  nestguard& operator=(const nestguard&) = delete;
  bool deeper(int limit) const { return tDepth > limit; }

 private:
  // Each thread's own count, touched only by the thread that tokenises.
  static inline thread_local int tDepth = 0;
};

// The bytes written so far at an output position and their start.
inline int32_t used(const hptr& out) { return out.han ? handle(out.han).used() : 0; }
inline uchar* base(const hptr& out) { return out.han ? handle(out.han).data() + out.offset : nullptr; }
inline void setused(hptr& out, int32_t n) {
  if (out.han) handle(out.han).setused(n);
}

// Appends bytes (native set) to a token stream under construction.
inline void put(hptr& out, const uchar* p, int32_t n) { dmrAddByteBuf(kCsetNative, p, n, 0, out); }
inline void put(hptr& out, uchar b) { dmrAddByteBuf(kCsetNative, &b, 1, 0, out); }
inline void put16(hptr& out, int32_t v) {
  const uchar b[2] = {static_cast<uchar>((v >> 8) & 0xFF), static_cast<uchar>(v & 0xFF)};
  put(out, b, 2);
}
inline int32_t be16(const uchar* p) { return (p[0] << 8) | p[1]; }

// One piece of the untokeniser's output: with exam the piece's token length
// under its examination kind, else its text.
void piece(uchar exam, hptr& out, short exkind, int32_t tokenLength, const uchar* text, int32_t textLength,
           uchar cset = kCsetNative);
inline void piece(uchar exam, hptr& out, short exkind, int32_t tokenLength, const char* text) {
  piece(exam, out, exkind, tokenLength, reinterpret_cast<const uchar*>(text), static_cast<int32_t>(std::strlen(text)),
        kCsetNeutral);
}
inline void piece(uchar exam, hptr& out, short exkind, int32_t tokenLength, const strxxx& s) {
  piece(exam, out, exkind, tokenLength, s.chars(), s.len(), s.cset());
}
// Text only (nothing in the examination map).
inline void text(uchar exam, hptr& out, const char* t) {
  if (!exam) dmrAddCharBuf(kCsetNeutral, reinterpret_cast<const uchar*>(t), static_cast<int32_t>(std::strlen(t)), 0, out);
}
inline void text(uchar exam, hptr& out, uchar c) {
  if (!exam) dmrAddCharBuf(kCsetNative, &c, 1, 0, out);
}

// The extent of a notation item token at pos (first byte 0x7E): false when
// it cannot be read within end.
bool notationextent(const locptype& loc, const uchar* p, int32_t pos, int32_t end, int32_t& length);
// Whether bytes [pos, end) are exactly one field reference token (short,
// long or notation form).
bool isonereference(const locptype& loc, const uchar* p, int32_t pos, int32_t end);

// Parameter-list item headers under construction: a provisional header
// (16, 0) is written first; finishitem gives it the kind and the length of
// the data written after it (moving the data up one byte for a long
// header). 0, or kErrTokItemTooLong when the data is over 65,535 bytes.
int32_t beginitem(hptr& out);
int16_t finishitem(hptr& out, int32_t header, short kind, int32_t extra);

// Name lookups of the client (names of variables, fields and file classes).
bool findsimplename(const locptype& loc, const strxxx& name, fldfnxn& ref, uchar allowFileClass);
bool findname(const locptype& loc, const strxxx& name, fldfnxn& ref);
bool findfilename(const locptype& loc, const strxxx& name, int32_t& fn);
bool findfilename(const locptype& loc, const strxxx& name, locptype& owner, int32_t& fn);
void getfilename(const locptype& loc, int32_t fn, strxxx& name);
void getname(fldfnxn& ref, uchar withFile, strxxx& name);
// The name of an old-style external function from its identifier (empty
// when no loaded external has it).
void externalname(int32_t id, strxxx& name);
// Whether the library shows field names with their file class prefix.
bool showfilenames(const locptype& loc);

}  // namespace tokpriv
