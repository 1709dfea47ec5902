#pragma once
// Character maps: the one place that knows what the character-set codes
// mean. Converts text between sets, converts case, compares texts that may
// be in different sets, and owns the four case arrays.

#include <cstdint>

#include "core/util/handle.h"
#include "platform/types.h"

// Scratch buffer: 128 bytes inline, a memory block beyond that.
class tempbuf {
 public:
  tempbuf() = default;
  tempbuf(int32_t n, uchar*& out) { out = set(n); }
  tempbuf(const tempbuf&) = delete;
  tempbuf& operator=(const tempbuf&) = delete;
  ~tempbuf() { mHan.alloc(0); }
  // Room for n bytes (fatal memory error when it cannot be had).
  uchar* set(int32_t n);

 private:
  uchar mInline[128] = {};
  handle mHan;
};

class csetclass {
 public:
  static int initialise();

  static bool convcset(uchar from, uchar* p, int32_t n, uchar to, uchar*& out, int32_t& outlen, tempbuf& buf,
                       uchar inplace);
  static bool convcset(uchar from, uchar to, handle& h);
  // True when converting the n bytes at p from one known set to another
  // would change none of them (the machine's table for that direction is
  // off, or maps each of these bytes to itself): the bytes can then be
  // taken as they are in the other set.
  static bool keepsbytes(uchar from, const uchar* p, int32_t n, uchar to);
  static bool convcase(uchar cs, uchar* p, int32_t n, uchar*& out, int32_t& outlen, tempbuf& buf, uchar inplace,
                       uchar upper);
  static bool convcase(uchar cs, uchar* p, int32_t n, uchar upper);
  static uchar convcase(uchar cs, uchar ch, uchar upper);
  static short compare(uchar cs1, const uchar* p1, int32_t len1, uchar cs2, const uchar* p2, int32_t len2,
                       uchar ignorecase);

  static const uchar* getarray(uchar native, uchar upper);
  static bool islikelit(uchar cs) { return cs >= 1 && cs <= 3; }
  static bool canconvcset(uchar, uchar) { return true; }
  static bool cancompare(uchar, uchar) { return true; }
  static bool canconvcase(uchar cs, uchar) { return cs == 1 || cs == 2; }
  static bool preferfirst(uchar, uchar cs2) { return cs2 == kCsetNeutral; }

  static void api_initcasearray(uchar upper, uchar* array);
  static void mac_initcasearray(uchar upper, uchar* array);

  // The case arrays. Rebuilt only by csetclass::initialise at start-up, before
  // any thread stack exists; read-only afterwards.
  static uchar api_uprarray[256];
  static uchar api_lowarray[256];
  static uchar mac_uprarray[256];
  static uchar mac_lowarray[256];
};

inline constexpr int32_t kErrCharMaps = 1126;
