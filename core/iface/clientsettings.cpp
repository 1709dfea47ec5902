// The settings values read of the data manager's client: the default date
// formats, their locked access and the significant digits, and the slot of
// the program's own client.

#include "core/iface/clientsettings.h"

#include "core/data/dfcodes.h"
#include "core/iface/dmrhooks.h"
#include "core/iface/dmvars.h"
#include "core/util/service.h"
#include "core/value/fldval.h"

namespace {
// Fifteen digits show every double that was typed in without the noise of
// its last binary digits.
constexpr short kDefaultSigdigits = 15;
constexpr short kMaxSigdigits = 20;

// The default formats, in text form with the resource codes: a date, a
// time, a date with its time, and a full stamp down to hundredths.
constexpr const char* kDefaultFormats[clientsettings::kDateFormats] = {
    "%d/%m/%Y",
    "%H:%M",
    "%d/%m/%Y %H:%M",
    "%d/%m/%Y %H:%M:%S.%f",
};
}  // namespace

clientsettings::clientsettings() : mSigdigits(kDefaultSigdigits) {
  for (short n = 0; n < kDateFormats; ++n) mDatefmt[n].set(kDefaultFormats[n], kCsetNative);
}

void clientsettings::setdatefmt(short n, const strxxx& text) {
  if (n < 0 || n >= kDateFormats) return;
  std::lock_guard<std::mutex> guard(mLock);
  mDatefmt[n] = text;
}

void clientsettings::getdatefmt(short n, strxxx& out) {
  if (n < 0 || n >= kDateFormats) {
    out.clear();
    return;
  }
  std::lock_guard<std::mutex> guard(mLock);
  out.set(mDatefmt[n]);
}

void clientsettings::setsigdigits(short n) {
  if (n > kMaxSigdigits) n = kMaxSigdigits;
  if (n < -kMaxSigdigits) n = -kMaxSigdigits;
  mSigdigits.store(n, std::memory_order_relaxed);
}

void clientsettings::getdfstr(ffttype, short sub, strxxx& out) {
  short n;
  switch (sub & 7) {
    case 6: n = 1; break;
    case 7: n = 3; break;
    case 3:
    case 4:
    case 5: {
      tqappfile* lib = threadDMvars::current().currloc.app;
      if (lib && dmrGetdfstr(lib, static_cast<short>(sub >> 3), out)) return;
      n = 2;
      break;
    }
    default: n = 0; break;
  }
  std::lock_guard<std::mutex> guard(mLock);
  fldval::convdfstr(mDatefmt[n], 0);
  out.set(mDatefmt[n]);
}

namespace {
serviceslot<clientsettings> gOwn;
}  // namespace

clientsettings& ownclient() { return gOwn.get(); }
clientsettings* setownclient(clientsettings* client) { return gOwn.set(client); }
