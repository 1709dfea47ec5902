/*
 * Turns a list into its stored bytes and builds a list from such bytes, so that a test can
 * compare, alter or reload the form. stored takes the size from getdisklen and lets todisk fill
 * the buffer, and load reports through err. namefinder answers lookups of one fixed name and
 * counts them.
 */
#pragma once
// Lists in their stored form for the store tests: their bytes and a list
// read back from them.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "core/tests/rterrors.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/interror.h"
#include "core/value/fldval.h"
#include "library/appfile.h"

namespace storedlists {


using bytes = std::vector<uchar>;

inline bytes stored(lsttype& l, uchar omit = 0) {
  const int32_t n = l.getdisklen(omit);
  bytes out(static_cast<size_t>(n) + 8, 0xEE);  // guard bytes behind the form
  l.todisk(out.data(), omit);
  // A changed guard byte means that todisk wrote more than getdisklen announced.
  for (size_t i = static_cast<size_t>(n); i < out.size(); i++) EXPECT_EQ(out[i], 0xEE) << "written past the end";
  out.resize(static_cast<size_t>(n));
  return out;
}

inline std::unique_ptr<lsttype> load(const bytes& b, short& err, uchar trust = kListTrustNone,
                              const locptype* loc = nullptr) {
  return std::make_unique<lsttype>(nullptr, b.data(), static_cast<int32_t>(b.size()), err, 0, loc, trust);
}

class namefinder : public clientservice {
 public:
  // A miss still writes ref, so no reference from an earlier lookup remains.
  bool findname(const locptype& loc, const strxxx& name, fldfnxn& ref, uchar) override {
    calls++;
    if (name.view() == "n") {
      ref.set(loc, 127, 3);
      return true;
    }
    ref.set1(qnil);
    return false;
  }
  int calls = 0;
};

}  // namespace storedlists
