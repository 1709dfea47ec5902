#pragma once
// What values read of the data manager's client (data/client.h): its date
// display formats, its significant digits and the two numbers it keeps for
// hash values. The client derives from this part, which the value layer
// defines; the program's own client (dmclient) is reached through
// ownclient(), which the data layer points at it when the program is loaded
// (until then a client with the default settings answers).

#include <atomic>
#include <cstdint>
#include <mutex>

#include "core/text/strxxx.h"

using ffttype = int32_t;

class clientsettings {
 public:
  clientsettings();
  clientsettings(const clientsettings&) = delete;
  clientsettings& operator=(const clientsettings&) = delete;

  // The four date formats: 0 for dates of subtypes 0 to 2, 1 for times
  // (subtype 6), 2 for subtypes 3 to 5 when the library has no format of its
  // own, 3 for subtype 7.
  static constexpr short kDateFormats = 4;

  // Sets date format n (0 to 3) in text or coded form, cut to 80
  // characters; a text form is converted to coded form when first used.
  void setdatefmt(short n, const strxxx& text);
  // Date format n (0 to 3) as it is held now (text or coded form).
  void getdatefmt(short n, strxxx& out);

  // The date format in coded form for a date subtype: by sub & 7, 0 to 2 the
  // first format, 6 the second, 7 the fourth, 3 to 5 the library's format
  // number sub >> 3 when the current library has one, else the third.
  void getdfstr(ffttype type, short sub, strxxx& out);

  // The second short and the number the client keeps for the hash values
  // 115 and 116 of rows.
  short getshort2() const { return mShort2.load(std::memory_order_relaxed); }
  void setshort2(short n) { mShort2.store(n, std::memory_order_relaxed); }
  double gethashnum() const { return mHashnum.load(std::memory_order_relaxed); }
  void sethashnum(double x) { mHashnum.store(x, std::memory_order_relaxed); }

  // Significant digits of floating numbers written as text (-20 to 20).
  short getsigdigits() const { return mSigdigits.load(std::memory_order_relaxed); }
  void setsigdigits(short n);

 protected:
  ~clientsettings() = default;

 private:
  // The formats are converted in place on first use, which any thread may do.
  std::mutex mLock;
  str80 mDatefmt[kDateFormats];
  std::atomic<short> mSigdigits;
  std::atomic<short> mShort2{0};
  std::atomic<double> mHashnum{0};
};

// The settings of the program's own client; pointing them at that client
// (null: the default settings again) answers the settings pointed at before.
clientsettings& ownclient();
clientsettings* setownclient(clientsettings* client);
