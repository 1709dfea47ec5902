// The machine layer's state: the localised punctuation and name characters
// set by xmachine::Start and the machine object; also rounding and scaling
// doubles by decimal places.

#include "core/text/machine.h"

#include <cmath>

#include "core/util/resources.h"

uchar dpch = '.';
uchar coch = ',';
uchar fsch = ',';
uchar idpch = '.';
uchar imsep = '\t';
uchar sepch = '.';
str15 dslash;
set255 valch = set255::make('0', -'9', 'A', -'Z', 'a', -'z', '_', 128, -255);
bool incolor = true;
bool inback = false;

namespace {
constexpr int32_t kResPunctuation = 712;
}

namespace {
// The plain machine object that stands in until the application object
// installs itself.
xmachine& plainmachine() {
  static xmachine machine;
  return machine;
}
// The installed one (null: the plain one). Set by the main thread while no
// thread stack exists (the application object's construction and
// destruction).
xmachine* sMachine = nullptr;
}  // namespace

xmachine& gxmachine() {
  // Its conversion pair is set by csetclass::initialise at start-up, before
  // any thread stack exists; read-only afterwards.
  return sMachine ? *sMachine : plainmachine();
}

xmachine* setgxmachine(xmachine* m) {
  xmachine& before = gxmachine();
  xmachine& after = m ? *m : plainmachine();
  if (&after != &before) {
    after.toPlatform = before.toPlatform;
    after.fromPlatform = before.fromPlatform;
  }
  sMachine = m;
  return &before;
}

void xmachine::Start() {
  valch = set255::make('0', -'9', 'A', -'Z', 'a', -'z', '_', 128, -255);
  str255 punct;
  rstr(kResPunctuation, punct);
  if (punct.len() >= 1) dpch = punct[1];
  if (punct.len() >= 2) coch = punct[2];
  if (punct.len() >= 3) fsch = punct[3];
  if (punct.len() >= 4) sepch = punct[4];
  if (punct.len() >= 5)
    dslash.copy(punct, 5, static_cast<short>(punct.len() - 4));
  else
    dslash.set("//", kCsetPlatform);
}

namespace {
// Powers of ten for shifts of 0 to 14 places, exact in a double.
const double kPow10[15] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14};

// floor of a value that is not negative: below 2^53 a conversion to an
// integer truncates exactly, which is the floor, and costs far less than
// the library call (every number stored into a row is rounded here).
inline double floorpositive(double y) {
  return y < 9007199254740992.0 ? static_cast<double>(static_cast<int64_t>(y)) : std::floor(y);
}
}  // namespace

double roundxsteps(double value, short n) {
  const bool negative = value < 0;
  double v = negative ? -value : value;
  if (n <= 9) v += 1e-12;
  if (n == -1) {
    v = floorpositive(0.5 + v);
  } else {
    // Whole numbers (the most common places) need no scaling: multiplying
    // and dividing by 1 changes no value.
    if (n == 0) {
      v = floorpositive(0.5 + v);
    } else {
      const double scale = n >= 0 && n <= 14 ? kPow10[n] : std::pow(10.0, n);
      v = floorpositive(0.5 + v * scale) / scale;
    }
  }
  return negative ? -v : v;
}

void norm(double& value, short a, short b) {
  if (value == 0 || a == b) return;
  const int shift = b - a;  // scale down by 10^shift
  // Dividing by an exact power of ten rounds correctly where multiplying by
  // its inexact reciprocal would not.
  if (shift >= 1 && shift <= 14)
    value /= kPow10[shift];
  else if (shift <= -1 && shift >= -14)
    value *= kPow10[-shift];
  else
    value *= std::pow(10.0, -shift);
}

void GDIgetGrayBounds(Rect* r) {
  // The window layer is not open yet, so the desktop has no area.
  *r = Rect{};
}
