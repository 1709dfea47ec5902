#pragma once
// Basic types shared by every part of the program.

#include <cstddef>
#include <cstdint>

using uchar = unsigned char;

// Character-set codes carried by every piece of text.
inline constexpr uchar kCsetUnset = 0;     // not yet set; no conversion to or from it exists
inline constexpr uchar kCsetNative = 1;    // the system's own set
inline constexpr uchar kCsetPlatform = 2;  // the platform's text (Mac OS Roman); converted to UTF-8 at the OS boundary
inline constexpr uchar kCsetNeutral = 3;   // bytes that read the same in the native and platform sets

// Stand-in for "nothing" in assignments that clear an object (h = qnil).
struct qniltype {};
inline constexpr qniltype qnil{};
