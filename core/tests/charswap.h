#pragma once
// A character map for tests in which platform 'q' is native 0xE0 and back,
// so that a text kept in the wrong character set shows.

#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "platform/types.h"

// Switches on translation tables that swap native 0xE0 and 'q'.
inline void switchOnASwap() {
  constexpr int kCodes = 256;
  constexpr uchar kSwappedNative = 0xE0;
  xmachine& m = gxmachine();
  uchar swap[kCodes];
  for (int i = 0; i < kCodes; ++i) swap[i] = static_cast<uchar>(i);
  swap[kSwappedNative] = 'q';
  swap['q'] = kSwappedNative;
  m.toPlatform.set(1, swap);
  m.fromPlatform = m.toPlatform;
  m.fromPlatform.invert();
}
