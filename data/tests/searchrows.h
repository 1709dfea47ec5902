/*
 * Serves searches from an in-memory record list instead of a data file, and turns short step lists
 * into finished searches. A test passes steps made by K, N and T to build, which sends them one at
 * a time through add to srchAdditem and leaves the result in the handle. Evaluating that search
 * reads fields through rowtrans, which answers from recs[cur], so the test moves cur to choose the
 * record. filtered gives the expected indexes for the same records.
 */
#pragma once
// The records searches are tested over: a transaction whose current record
// of file 1 walks a fixed set of names and codes, and the steps that build a
// search over them.

#include <gtest/gtest.h>

#include <functional>
#include <malloc.h>
#include <optional>
#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/iface/dmsearch.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dfengine.h"
#include "data/qtpstruct.h"
#include "data/search.h"
#include "engine/calc/tokens.h"

namespace searchrows {

// File 1 holds the records: field 1 a name (may be null), field 2 a code.
constexpr int32_t kFile = 1;
constexpr short kName = 1;
constexpr short kCode = 2;

struct rec {
  std::optional<std::string> name;
  int32_t code = 0;
  bool broken = false;  // its buffer cannot be read
};

// Names repeat every 12 records and codes every 11, so each name occurs three times with different
// codes. Record 13, for example, is "axyb" with code 91 % 11 = 3. Index 7 of the names is an empty
// text and index 8 a null, which keeps the two cases apart.
inline std::vector<rec> fixture() {
  const char* names[] = {"ab", "axyb", "axy", "b", "ba", "abc", "xab", "", nullptr, "aab", "cab", "a"};
  std::vector<rec> out;
  for (int i = 0; i < 36; ++i) {
    rec r;
    if (names[i % 12]) r.name = names[i % 12];
    r.code = (i * 7) % 11;
    r.broken = i == 13 || i == 27;
    out.push_back(r);
  }
  return out;
}

// A transaction whose file 1 is the current record of the fixture.
class rowtrans : public tqtrans {
 public:
  std::vector<rec> recs = fixture();
  size_t cur = 0;

  // The index cur is not checked, so it must stay below recs.size(). A broken record fails for
  // either field before its name or code is looked at.
  int16_t getfval(fldfnxn& ref, ffttype t, short sub, fldval& out) override {
    if (ref.fn != kFile) return tqtrans::getfval(ref, t, sub, out);
    const rec& r = recs[cur];
    if (r.broken) return 1268;
    if (ref.xn == kName) {
      if (!r.name) out.setnull(kCharacter, 0);
      else out.setchar(kCsetNative, reinterpret_cast<const uchar*>(r.name->data()), static_cast<int32_t>(r.name->size()), 0);
    } else if (ref.xn == kCode) {
      out.setlong(r.code);
    } else {
      return 1268;
    }
    // Type 127 leaves the value in the type it was set with; another type converts it, nulls
    // included.
    if (t != 127) out.conv(t, sub);
    return 0;
  }
  bool getftyp(fldfnxn& ref, finfotype& info, strxxx*) override {
    if (ref.fn != kFile || (ref.xn != kName && ref.xn != kCode)) return false;
    info = finfotype{};
    info.type = ref.xn == kName ? kCharacter : kInteger;
    info.length = ref.xn == kName ? 40 : 0;
    return true;
  }
  bool getchain(fldfnxn&, fldfnxn&, uchar) override { return false; }
  bool getcrb(fldfnxn&, crbtype*& row, uchar, uchar, uchar) override {
    row = nullptr;
    return false;
  }
};

inline fldfnxn fieldref(short xn) {
  fldfnxn r;
  r.set(locptype{}, kFile, xn);
  return r;
}

// One building step.
struct step {
  // K, N and T fill these members by position, so a change of their order must be made there too.
  qtptype kind = 0;
  short field = 0;  // 0: no field
  enum { none, num, text, calc } value = none;
  int32_t n = 0;
  std::string s;
};
inline step K(qtptype k) { return step{k, 0, step::none, 0, {}}; }
inline step N(qtptype k, short f, int32_t n) { return step{k, f, step::num, n, {}}; }
inline step T(qtptype k, short f, const char* s) { return step{k, f, step::text, 0, s}; }

inline int16_t add(rowtrans& trans, handle& h, const step& s) {
  fldfnxn ref;
  if (s.field > 0) ref = fieldref(s.field);
  fldval v;
  switch (s.value) {
    case step::num: v.setlong(s.n); break;
    case step::text:
      v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s.s.data()), static_cast<int32_t>(s.s.size()), 0);
      break;
    case step::calc:
      v.setbinary(kBinary, reinterpret_cast<const uchar*>(s.s.data()), static_cast<int32_t>(s.s.size()), 0);
      break;
    case step::none: break;
  }
  const bool calc = s.value == step::calc;
  return srchAdditem(&trans, h, s.kind, s.field ? &ref : nullptr, s.value == step::none ? nullptr : &v,
                     calc ? 1 : 0, calc ? kSrchPlain : kSrchPlain);
}

// Builds a search: clear, the steps, finish; the first error.
inline int16_t build(rowtrans& trans, handle& h, const std::vector<step>& steps) {
  // Clearing first lets one handle be built again and again within a test.
  int16_t err = add(trans, h, K(kQtClear));
  for (const step& s : steps)
    if (!err) err = add(trans, h, s);
  if (!err) err = add(trans, h, K(kQtFinish));
  return err;
}

inline std::vector<int> filtered(const std::vector<rec>& recs, const std::function<bool(const rec&)>& keep) {
  std::vector<int> out;
  // Broken records are dropped before keep is asked, so even a filter that accepts everything
  // leaves out 13 and 27.
  for (size_t i = 0; i < recs.size(); ++i)
    if (!recs[i].broken && keep(recs[i])) out.push_back(static_cast<int>(i));
  return out;
}

class Search : public ::testing::Test {
 protected:
  void TearDown() override { srchDispose(h); }
  rowtrans trans;
  handle h;
};

}  // namespace searchrows
