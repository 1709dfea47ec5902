#pragma once
// A location with a running method, a library and a class, some local
// variables and a file class, and helpers that tokenise and untokenise text
// there: shared by the token, parameter list and field list tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/vartables.h"
#include "engine/calc/names.h"
#include "engine/calc/tokens.h"
#include "engine/tqcseqn.h"
#include "library/appfile.h"
#include "library/instance.h"

using bytes = std::vector<uchar>;

inline str255 s255(const char* p) { return str255(p, kCsetNative); }

// The locale characters, set for a test and put back afterwards.
class localescope {
 public:
  localescope(uchar point, uchar thousands, uchar separator)
      : mDp(dpch), mCo(coch), mFs(fsch) {
    dpch = point;
    coch = thousands;
    fsch = separator;
  }
  ~localescope() {
    dpch = mDp;
    coch = mCo;
    fsch = mFs;
  }
  localescope(const localescope&) = delete;
  localescope& operator=(const localescope&) = delete;

 private:
  uchar mDp, mCo, mFs;
};

class TokFixture : public ::testing::Test {
 protected:
  static constexpr int32_t kClass = 5;
  static constexpr int32_t kFile = 5;

  void SetUp() override {
    previous = setclientservice(namesclientservice());
    previousdmc = setdmcservice(namesdmcservice());
    loc.app = &lib;
    loc.seqn = &run;
    loc.cls = kClass + locptype::kClassBase;
    loc.inst = &inst;
    // Locals 1 to 5.
    for (const char* n : {"a", "b", "x", "cust", "grand"}) addvar(127, n, kInteger);
    addvar(127, "lst", kList);
  }
  void TearDown() override {
    vtReset();
    // Before the calculation engine first started nothing was installed:
    // the engine installs these once, at its first start, so they stay.
    setdmcservice(previousdmc ? previousdmc : namesdmcservice());
    setclientservice(previous ? previous : namesclientservice());
  }

  short addvar(int32_t fn, const char* name, ffttype type) {
    str255 n = s255(name);
    finfotype info;
    info.type = type;
    info.length = type == kCharacter ? 30 : 0;
    short fieldno = 0;
    uchar renamed = 0;
    EXPECT_EQ(tqclientnames::addlocvar(loc, fn, 0, 0, n, info, fieldno, renamed), 0) << name;
    return fieldno;
  }

  // Declares file class fn of the location's library with fields of these
  // names (an empty name leaves a field unnamed).
  void declare(int32_t fn, const char* name, std::initializer_list<const char*> fields) {
    short err = 0;
    rdeftype* def = new rdeftype(err);
    short n = 1;
    for (const char* f : fields) {
      def->setname(n, s255(f));
      finfotype info;
      info.type = kCharacter;
      info.length = 30;
      def->setfinfo(n, info);
      n++;
    }
    ASSERT_TRUE(vtSetfileno(loc, fn, s255(name), def));
    delete def;
  }

  bytes tok(short kind, const std::string& text, int16_t* err = nullptr, int32_t* es = nullptr,
            int32_t* ee = nullptr) {
    handle out;
    int32_t s = -1, e = -1;
    const int16_t code = tokcalc(loc, kind, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                                 static_cast<int32_t>(text.size()), out, s, e);
    if (err) *err = code;
    if (es) *es = s;
    if (ee) *ee = e;
    if (!err) {
      EXPECT_EQ(code, 0) << text << " at " << s << ".." << e;
    }
    bytes b;
    if (code == 0) {
      EXPECT_FALSE(out.isnull());
      b.assign(out.data(), out.data() + out.used());
    } else {
      EXPECT_TRUE(out.isnull()) << "the output is freed on an error";
    }
    out.alloc(0);
    return b;
  }

  std::string untok(short kind, const bytes& b) {
    handle out;
    uchar cs = 0;
    EXPECT_EQ(untokcalc(loc, kind, b.data(), static_cast<int32_t>(b.size()), out, cs), 0);
    EXPECT_EQ(cs, kCsetNative);
    std::string s(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(out.used()));
    out.alloc(0);
    return s;
  }

  bytes exam(short kind, const bytes& b) {
    handle map;
    EXPECT_EQ(examcalc(loc, kind, b.data(), static_cast<int32_t>(b.size()), map), 0);
    EXPECT_GE(map.size(), static_cast<int32_t>(b.size()) + 4);
    bytes m(map.data(), map.data() + b.size() + 4);
    map.alloc(0);
    return m;
  }

  // The error of a text that must not tokenise, with its range.
  struct failure {
    int16_t code;
    int32_t start, end;
  };
  failure fails(short kind, const std::string& text) {
    failure f{0, 0, 0};
    tok(kind, text, &f.code, &f.start, &f.end);
    return f;
  }

  clientservice* previous = nullptr;
  dmcservice* previousdmc = nullptr;
  tqappfile lib;
  tqcSeqn run;
  superinst inst;
  locptype loc;
};

inline bytes B(std::initializer_list<int> v) {
  bytes b;
  for (int x : v) b.push_back(static_cast<uchar>(x));
  return b;
}
inline bytes S(const char* s) { return bytes(s, s + std::strlen(s)); }
inline bytes operator+(bytes a, const bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
