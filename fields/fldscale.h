#pragma once
// Scaling of a library's windows to the screen: a library may say that its
// windows were designed on a screen of a given size and should grow or
// shrink with the screen they show on (and their fonts with them). Fields
// and background objects scale what they read from their records and
// scale it back when they write them.

#include <cstdint>

#include "platform/screen.h"

class tqappfile;

// The factors of a library that scales outside design: screen width ÷
// design width and screen height ÷ design height (1 for a design size of
// 0); false (both 1) for a library that does not scale.
bool FLDscaleFactors(const tqappfile* lib, double& horizontal, double& vertical);
// Whether the library's fonts scale too.
bool FLDscalesFonts(const tqappfile* lib);
// The rectangle's sides multiplied by the factors (inverse: divided), each
// truncated.
void scalerect(qrect& r, double horizontal, double vertical, bool inverse);
// A font size multiplied by the vertical factor (inverse: divided),
// truncated.
int16_t scalefntsize(int16_t size, double vertical, bool inverse);
