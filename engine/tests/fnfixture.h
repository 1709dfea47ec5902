#pragma once
// Evaluating calls of the function library over hand-written token streams,
// with a transaction of our own that keeps local variables in a map; and a
// short description of a value ("i:5" integer, "b:00FF" binary bytes,
// "t:abc" text) so that tables of cases can state what a call must give.

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "core/util/fldfnxn.h"
#include "data/dfengine.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/tokens.h"

namespace fntest {

class vartrans : public tqtrans {
 public:
  std::map<int16_t, exfldval> vars;  // local variables by number

  int16_t getfval(fldfnxn& ref, ffttype t, short sub, fldval& out) override {
    auto it = vars.find(ref.xn);
    if (ref.fn != kFnLocalVar || it == vars.end()) {
      out.setempty(fftAnyChar, 0);
      return 0;
    }
    out = it->second;
    if (t != 127) out.conv(t, sub);
    return 0;
  }
  int16_t putfval(fldfnxn& ref, fldval& v, uchar) override {
    exfldval& slot = vars[ref.xn];
    slot = qnil;
    slot.makefrom(v);
    slot.makemine1();
    return 0;
  }
  bool getfvalp(fldfnxn& ref, fldval*& out, uchar, uchar, uchar) override {
    auto it = vars.find(ref.xn);
    out = ref.fn == kFnLocalVar && it != vars.end() ? &it->second : nullptr;
    return out != nullptr;
  }
  bool getchain(fldfnxn&, fldfnxn&, uchar) override { return false; }
};

using bytes = std::string;
inline bytes B(std::initializer_list<int> v) {
  bytes s;
  for (int c : v) s.push_back(static_cast<char>(c));
  return s;
}
inline const bytes SEP = B({19}), CLOSE = B({6}), NEG = B({25});
// Local variable n.
inline bytes var(int n) { return B({0xFF, n}); }
// A quoted literal.
inline bytes str(const std::string& s) { return "'" + s + "'"; }
// A number literal (negative ones with the unary minus).
inline bytes num(long long v) { return v < 0 ? NEG + std::to_string(-v) : std::to_string(v); }
// A call of function n.
inline bytes call(int n, std::initializer_list<bytes> args) {
  bytes s = n <= 124 ? B({n}) : B({0x7D, n >> 8, n & 0xFF});
  bool firstarg = true;
  for (const bytes& a : args) {
    if (!firstarg) s += SEP;
    s += a;
    firstarg = false;
  }
  return s + CLOSE;
}
// A binary literal: the bytes of a hexadecimal text.
inline bytes hx(const std::string& hex) { return call(148, {str(hex)}); }

inline std::string hexof(const uchar* p, int32_t n) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string s;
  for (int32_t i = 0; i < n; ++i) {
    s += kDigits[p[i] >> 4];
    s += kDigits[p[i] & 15];
  }
  return s;
}

inline std::vector<uchar> unhex(const std::string& hex) {
  std::vector<uchar> v;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) v.push_back(static_cast<uchar>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return v;
}

// "i:n", "b:HEX", "t:text" or "type:n".
inline std::string describe(fldval& v) {
  if (v.gettype() == kInteger) return "i:" + std::to_string(v.getlong());
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getbinary(p, n, lock);
  if (v.gettype() == kBinary) return "b:" + hexof(p, n);
  if (v.gettype() == kCharacter) return "t:" + std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
  return "type:" + std::to_string(v.gettype());
}

class FnFixture : public ::testing::Test {
 protected:
  vartrans trans;
  locptype loc;

  int16_t eval(const bytes& tokens, exfldval& out) {
    out = qnil;
    return evalcalc(&trans, loc, kTokCalc, reinterpret_cast<const uchar*>(tokens.data()),
                    static_cast<int32_t>(tokens.size()), 127, 255, out);
  }
  // The description of the result, or "error:n".
  std::string run(const bytes& tokens) {
    exfldval v;
    const int16_t e = eval(tokens, v);
    if (e) return "error:" + std::to_string(e);
    return describe(v);
  }
  exfldval& setvar(int n) { return trans.vars[static_cast<int16_t>(n)]; }
  // Sets variable n from a description ("i:5", "b:00FF", "t:abc", "" none).
  void setvar(int n, const std::string& d) {
    if (d.empty()) {
      trans.vars.erase(static_cast<int16_t>(n));
      return;
    }
    exfldval& v = setvar(n);
    v = qnil;
    const std::string body = d.substr(2);
    if (d[0] == 'i') {
      v.setlong(static_cast<int32_t>(std::stoll(body)));
    } else if (d[0] == 'b') {
      const std::vector<uchar> b = unhex(body);
      if (b.empty())
        v.setbinary(kBinary, qnil, 0);
      else
        v.setbinary(kBinary, b.data(), static_cast<int32_t>(b.size()), 0);
    } else {
      v.setchar(kCsetNative, reinterpret_cast<const uchar*>(body.data()), static_cast<int32_t>(body.size()), 0);
    }
  }
  std::string varof(int n) { return describe(setvar(n)); }
};

}  // namespace fntest
