#pragma once
// Test fakes for the list tests: a transaction that holds variables, so that
// lists can be bound to variables, lines copied to and from them, and locks
// walk paths from them.

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "core/iface/dmvars.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dfengine.h"

class vartrans : public tqtrans {
 public:
  // Installs itself as the thread's current transaction while it lives.
  vartrans() : mSaved(threadDMvars::current().currtrans) { threadDMvars::current().currtrans = this; }
  ~vartrans() override { threadDMvars::current().currtrans = mSaved; }

  // The variable of a number and column, made empty on first use.
  fldval& var(int32_t fn, int16_t xn) {
    auto& slot = mVars[{fn, xn}];
    if (!slot) slot = std::make_unique<fldval>();
    return *slot;
  }
  bool has(int32_t fn, int16_t xn) const { return mVars.count({fn, xn}) != 0; }

  bool getfvalp(fldfnxn& ref, fldval*& out, uchar, uchar, uchar) override {
    auto it = mVars.find({ref.fn, ref.xn});
    out = it == mVars.end() ? nullptr : it->second.get();
    return out != nullptr;
  }
  int16_t getfval(fldfnxn& ref, ffttype t, short sub, fldval& out) override {
    auto it = mVars.find({ref.fn, ref.xn});
    if (it == mVars.end()) {
      out.setempty(fftNone, 0);
      return 1;
    }
    out = *it->second;
    out.makemine1();
    if (t != fftAnyChar) out.conv(t, sub);
    return 0;
  }
  int16_t putfval(fldfnxn& ref, fldval& v, uchar) override {
    ++puts;
    fldval& dest = var(ref.fn, ref.xn);
    dest = v;
    dest.makemine1();
    return 0;
  }
  bool getchain(fldfnxn&, fldfnxn&, uchar) override { return false; }
  // Calculations are decimal numbers written out ("12"); "none" gives the
  // no-type value, anything else an error.
  using tqtrans::evalcalc;
  int16_t evalcalc(const locptype&, short, const uchar* text, int32_t len, ffttype type, short sub,
                   fldval& out) override {
    std::string s(reinterpret_cast<const char*>(text), static_cast<size_t>(len));
    if (s == "none") {
      out.setempty(fftNone, 0);
      return 0;
    }
    if (s.empty() || s.find_first_not_of("-0123456789") != std::string::npos) return 1;
    out.setlong(std::stoi(s));
    if (type != fftAnyChar) out.conv(type, sub);
    return 0;
  }

  int puts = 0;

 private:
  tqtrans* mSaved;
  std::map<std::pair<int32_t, int16_t>, std::unique_ptr<fldval>> mVars;
};

// A simple reference to a hash variable.
inline fldfnxn hashref(int16_t number) {
  fldfnxn ref;
  ref.fn = kFnHash;
  ref.xn = number;
  return ref;
}
