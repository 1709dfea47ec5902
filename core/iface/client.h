#pragma once
// The data-manager client: the program's own client of the data manager.
// What values need of it so far: the four date display formats and the
// significant-digits setting used when floating numbers are written as text.
//
// Values read these settings, so the class is declared here; the engine
// defines it (engine/client.cpp, and its SQL name lookups in
// engine/calc/sqltext.cpp).

#include <atomic>
#include <cstdint>
#include <mutex>

#include "core/text/strxxx.h"

using ffttype = int32_t;
class fldfnxn;
class tqchan;
class tqdmanager;
struct locptype;

// A client of the data manager: one user of the data files (the program
// itself, a task, a remote client). Clients of a data manager are made and
// ended by it (addclient, delclient); dmclient is the program's own.
class tqclient {
 public:
  tqclient();
  explicit tqclient(tqdmanager* man);
  virtual ~tqclient() = default;
  tqclient(const tqclient&) = delete;
  tqclient& operator=(const tqclient&) = delete;

  // Ends the client's work before it is deleted.
  virtual void destruct() {}

  tqdmanager* manager() const { return mManager; }
  tqclient* next() const { return mNext; }
  // Head of the client's list of channels (kept by the channels).
  tqchan*& chans() { return mChans; }

  // Name lookups of SQL text: file classes and their fields only (no
  // variables), among the file classes open in the main method stack. False
  // (reference cleared, file number 0) when not found.
  bool findfilenameSQL(const locptype& loc, const strxxx& name, int32_t& fileNumber);
  bool findsimplenameSQL(const locptype& loc, const strxxx& name, fldfnxn& reference);
  bool nextsimplenameSQL(const locptype& loc, const strxxx& name, fldfnxn& reference, uchar exact);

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

 private:
  friend class tqdmanager;
  tqdmanager* mManager = nullptr;
  tqclient* mNext = nullptr;
  tqchan* mChans = nullptr;
  // The formats are converted in place on first use, which any thread may do.
  std::mutex mLock;
  str80 mDatefmt[kDateFormats];
  std::atomic<short> mSigdigits;
  std::atomic<short> mShort2{0};
  std::atomic<double> mHashnum{0};
};

// The program's client object.
extern tqclient dmclient;
