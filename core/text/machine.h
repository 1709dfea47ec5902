#pragma once
// The machine layer: the lowest layer of the application. It holds the pair
// of character conversion tables between the native and the platform set,
// the name-character set and the localised punctuation of number and
// calculation text.

#include <cmath>
#include <cstdint>

#include "core/text/charconvert.h"
#include "core/text/strxxx.h"
#include "core/util/sets.h"
#include "platform/decimal.h"  // roundx, norm

// What the program was started with (its arguments), handed down the
// layers of the application object's start-up.
struct StartParms {
  int argc = 0;
  char** argv = nullptr;
};

class xmachine {
 public:
  virtual ~xmachine() = default;
  // Fills the character classes and the punctuation from the resources.
  void Start();

  charConvert toPlatform;    // native to platform
  charConvert fromPlatform;  // platform to native
};

// The machine object of the running program. The application object
// derives from xmachine and installs itself when it is made, taking over the
// state of the plain object that stands in until then (tests and tools that
// have no application object use that one), so that the running program
// has one machine object.
xmachine& gxmachine();
// Installs m as the machine object (null: the plain one again), copying the
// state of the one installed before; answers that one.
xmachine* setgxmachine(xmachine* m);

// Localised punctuation (from resource text 712) and the name characters.
// Set by xmachine::Start at start-up (and by tests) before any thread stack
// exists; read-only afterwards.
extern uchar dpch;   // decimal point
extern uchar coch;   // thousands separator
extern uchar fsch;   // parameter separator
extern uchar sepch;  // name separator
extern uchar idpch;  // decimal point of imported data
extern uchar imsep;  // field separator of imported data
extern str15 dslash;  // the text that stands for a literal double slash
// Not const: xmachine::Start assigns it (with the value it starts with).
extern set255 valch;  // characters of names: digits, letters, '_' and 128 to 255
// Owned by the main thread.
extern bool incolor;  // the main screen shows colour
extern bool inback;   // the program is in the background

// A rectangle of the screen (top, left, bottom, right).
struct Rect {
  int16_t top, left, bottom, right;
};
// The bounds of the desktop's grey region (empty while no display is open).
void GDIgetGrayBounds(Rect* r);

namespace CHRsets {
inline bool charInValch(uchar c) { return valch & c; }
}  // namespace CHRsets
