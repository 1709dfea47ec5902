// Functions 77 and 78: the time-value-of-money equation of an annuity,
// solved for the quantity the caller marks with "?". Function 77 pays at
// the end of each period, 78 at the start.

#include <cmath>

#include "core/text/machine.h"
#include "core/text/number.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "data/dfengine.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/fnlib.h"

namespace {

// A result beyond it is limited to it; it also stands for an impossible
// result.
constexpr double kHuge = 1e100;
constexpr int32_t kMaxPeriods = 30000;
// The hash variable that holds the rate guess.
constexpr int16_t kRateGuessColumn = 116;

enum quantity { kRate = 0, kPeriods = 1, kPayment = 2, kPresent = 3, kFuture = 4, kNone = -1 };

double limited(double x) {
  if (std::isnan(x)) return 0;  // no answer (a logarithm of a negative ratio): nothing owed
  if (x > kHuge) return kHuge;
  if (x < -kHuge) return -kHuge;
  return x;
}

struct annuity {
  double r = 0, n = 0, p = 0, v = 0, f = 0, k = 0;
  bool advance = false;

  // The sum the equation makes zero, at rate x.
  double balance(double x) const {
    if (x == 0) return f + v + n * p;
    if (x <= -1) return advance ? f : f + p;
    const double q = std::pow(1 + x, n);
    return f + p * (q - 1) / x * (advance ? 1 + x : 1) + v * q;
  }

  double rate(double guess) const {
    double g = guess;
    double g2 = 1.1 * g;
    for (int iteration = 1;; iteration++) {
      g2 = g + 0.1 * (g2 - g);
      const double fg = balance(g);
      const double fg2 = balance(g2);
      double next = fg == fg2 ? (g + g2) / 2 : g - (g - g2) * fg / (fg - fg2);
      if (next <= -1) next = -0.999999;
      if (iteration >= 40 || std::fabs(next - g) < 1e-8 || std::isnan(next)) return next;
      g2 = g;
      g = next;
    }
  }

  // p / r, times (1 + r) in advance.
  double a() const { return p / r * (advance ? 1 + r : 1); }

  double periods() const {
    double x;
    if (r == 0) {
      x = p != 0 ? -(f + v) / p : -(f + v) * kHuge;
    } else if (r <= -1) {
      x = 0;
    } else {
      const double A = a();
      x = A + v == 0 ? (A - f) * kHuge : std::log((A - f) / (A + v)) / std::log(1 + r);
    }
    if (std::isnan(x) || x < 0) return 0;
    return roundx(x, -1);
  }

  double payment(int mode) const {
    double P;
    if (r == 0) {
      P = -(f + v) / n;
    } else if (r <= -1) {
      P = -f * kHuge;
    } else {
      const double q = std::pow(1 + r, n);
      P = -(v * q + f) / (q - 1) * r;
      if (advance) P /= 1 + r;
    }
    if (mode == 0 || r <= -1) return P;
    const double w = std::pow(1 + r, k - 1);
    const double I = advance ? -(v * r * w + ((1 + r) * w - 1) * P) : -(v * r * w + (w - 1) * P);
    return mode == 1 ? I : P - I;
  }

  double present() const {
    if (r == 0) return -(n * p + f);
    if (r <= -1) return -f * kHuge;
    const double A = a();
    return (A - f) / std::pow(1 + r, n) - A;
  }

  double future() const {
    if (r == 0) return -(n * p + v);
    if (r <= -1) return 0;
    const double A = a();
    return A - (A + v) * std::pow(1 + r, n);
  }
};

// The rate guess the client keeps in its hash variable (0 when none can be
// read); held above -1 and below 100.
double rateguess(calcrec& c) {
  tqtrans* trans = c.gettrans();
  if (!trans) return 0;
  fldfnxn ref;
  ref.set(c.getloc(), kFnHash, kRateGuessColumn);
  fldval v;
  if (trans->getfval(ref, kNumber, 24, v) != 0) return 0;
  double x = 0;
  short dp = 0;
  v.getnum(x, dp);
  if (!(x > -1 && x < 100)) return 0;
  return x;
}

}  // namespace

int16_t calcrec::evalann(int16_t first, uchar advance) {
  annuity a;
  a.advance = advance != 0;
  double* args[6] = {&a.r, &a.n, &a.p, &a.v, &a.f, &a.k};
  int sought = kNone;
  int mode = 0;
  const int16_t top = *mTop;
  for (int i = 0; i < 6; i++) {
    if (first + i > top) break;
    exfldval& v = mValues[first + i];
    if (i < 5 && v.gettype() == kCharacter) {
      str255 text;
      v.getchar(text, 0);
      if (text.len() > 0 && text[1] == '?') {
        sought = i;
        if (i == kPayment) mode = text.len() == 2 && text[2] == '?' ? 1
                                  : text.len() == 3 && text[2] == '?' && text[3] == '?' ? 2 : 0;
        continue;
      }
    }
    short dp = 0;
    v.getnum(*args[i], dp);
    if (std::isnan(*args[i])) *args[i] = 0;
  }
  a.n = roundi(a.n);
  if (a.n < 1) a.n = 1;
  if (a.n > kMaxPeriods) a.n = kMaxPeriods;
  a.k = roundi(a.k);
  if (a.k < 1) a.k = 1;
  if (a.k > a.n) a.k = a.n;

  double result = 0;
  switch (sought) {
    case kRate: result = a.rate(rateguess(*this)); break;
    case kPeriods: result = a.periods(); break;
    case kPayment: result = a.payment(mode); break;
    case kPresent: result = a.present(); break;
    case kFuture: result = a.future(); break;
    default: break;
  }
  mValues[first].setnum(limited(result), 24);
  mRefs[first] = nullptr;
  return 0;
}
