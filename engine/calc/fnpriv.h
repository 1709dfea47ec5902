#pragma once
// Helpers shared by the binary and text groups of the function library, and
// the few of them that other parts of the program use as well (the
// hexadecimal helpers, case conversion by function number and the key of
// the keyed text encoding).

#include <cstdint>

#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "platform/types.h"

class calcrec;
class fldval;
struct datestamptype;

// Failures of the library functions.
inline constexpr int16_t kErrFnFailed = 1;        // compression or expansion failed (wrong length, damaged data)
inline constexpr int16_t kErrFnNoMemory = 1249;   // the compressor ran out of memory
inline constexpr int16_t kErrFnTooLarge = 25290;  // the value would be larger than kMaxFnValue
inline constexpr int16_t kErrFnBitRange = 25291;  // a bit number beyond 2^31 - 1 cannot be given

// The largest value a function of these groups makes or reserves room for
// when its size comes from an argument (a bit or byte number, a length) or
// grows with the data (hexadecimal text, concatenation, replacement,
// encoding, compression): 64 MB. A call that would go beyond it fails with
// kErrFnTooLarge and changes nothing.
inline constexpr int64_t kMaxFnValue = 64LL * 1024 * 1024;

// True when parameter k (from 0) of a call whose first parameter is in slot
// first is on the stack.
bool fnpresent(calcrec& c, int16_t first, int k);
// The integer of parameter k, or dflt when it is absent.
int32_t fnint(calcrec& c, int16_t first, int k, int32_t dflt);
// The integer of a value (0 for one that is no number).
int32_t fnintof(fldval& v);

// The stored bytes of a value as the binary functions see them. An integer
// (or constant) shows its 32 bits as four bytes, most significant first,
// whatever the machine's byte order, so that bit 0 is the same bit in both
// views; every other value shows the bytes fldval::getbinary gives.
class fnbytes {
 public:
  explicit fnbytes(fldval& v);
  fnbytes(const fnbytes&) = delete;
  fnbytes& operator=(const fnbytes&) = delete;
  const uchar* data() const { return mP; }
  int32_t size() const { return mN; }

 private:
  const uchar* mP = nullptr;
  int32_t mN = 0;
  uchar mInt[4] = {};
  hptrlock mLock;
};

// True for the integer kinds the bit functions treat as 32 bits.
bool fnisint(const fldval& v);

// Adds months to a date (function 34, and SQL's DIM): the day is cut to the
// new month's last, and a date before year 0 or after 9999 stops at the
// first or the last day. A date stamp without a date is left.
void fnaddmonths(datestamptype& d, int32_t months);

// A scratch block of n bytes (fatal memory error when it cannot be had;
// callers check n against kMaxFnValue first).
class fnblock {
 public:
  explicit fnblock(int64_t n);
  fnblock(const fnblock&) = delete;
  fnblock& operator=(const fnblock&) = delete;
  ~fnblock() { mHan.alloc(0); }
  uchar* data() { return mHan.data(); }

 private:
  handle mHan;
};

// ---- hexadecimal helpers ----

// The upper-case digit of v (0 to 15; no range check).
uchar gDMRmapHexToAscii(uchar v);
// The value of a hexadecimal digit, either case; other characters are not
// validated (the result is then a byte of no meaning).
uchar gDMRmapAsciiToHex(uchar c);
// Eight upper-case digits of v, most significant first, then "#", into
// out[0..8]; gives 9.
int32_t gDMRlongToHex(uint32_t v, uchar* out);

// ---- case conversion ----

// The word characters of capitalisation: digits, letters, "_", the
// apostrophe and every code from 128 up.
bool fniswordchar(uchar ch);
// Converts length bytes of text in place by function number: 26 upper case,
// 72 lower case, 76 words capitalised; other codes and character sets other
// than 1 to 3 leave the text unchanged. Gives the result of the last step.
short convcase(short code, uchar characterSet, uchar* text, int32_t length);

// ---- the key of the keyed text encoding (functions 102 and 103) ----

// The longest key; a longer one is cut.
inline constexpr int kCodingKeyMax = 15;
// The key used when a call gives none. It is an obfuscation key, not a
// secret: the encoding only keeps text from being read at a glance. The
// setting starts as "KWTB" so that texts encoded by earlier programs read
// back. An empty key is refused (false, the key stays).
bool setcodingkey(const strxxx& key);
void getcodingkey(str255& key);
