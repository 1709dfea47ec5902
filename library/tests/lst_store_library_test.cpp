// Lists read from the stored form of an older library bind their columns by
// name only when allowed.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/qrtime.h"
#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/interror.h"
#include "core/value/fldval.h"
#include "library/appfile.h"

namespace {

using bytes = std::vector<uchar>;

bytes stored(lsttype& l, uchar omit = 0) {
  const int32_t n = l.getdisklen(omit);
  bytes out(static_cast<size_t>(n) + 8, 0xEE);  // guard bytes behind the form
  l.todisk(out.data(), omit);
  for (size_t i = static_cast<size_t>(n); i < out.size(); i++) EXPECT_EQ(out[i], 0xEE) << "written past the end";
  out.resize(static_cast<size_t>(n));
  return out;
}

std::unique_ptr<lsttype> load(const bytes& b, short& err, uchar trust = kListTrustNone,
                              const locptype* loc = nullptr) {
  return std::make_unique<lsttype>(nullptr, b.data(), static_cast<int32_t>(b.size()), err, 0, loc, trust);
}

rdeftype* makedef() {
  short err = 0;
  auto* def = new rdeftype(err);
  finfotype n;
  n.type = kInteger;
  def->setfinfo(1, n);
  def->setname(1, str255("n", kCsetNative));
  finfotype t;
  t.type = kCharacter;
  t.length = 20;
  def->setfinfo(2, t);
  def->setname(2, str255("t", kCsetNative));
  return def;
}

class namefinder : public clientservice {
 public:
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

TEST(ListStore, OldFormBindsColumnsByNameOnlyWhenAllowed) {
  short err = 0;
  lsttype l(listVariable, makedef(), 1, 0, err);
  int32_t n = 0;
  l.insline(n);
  bytes form = stored(l);
  form[0] = 0x81;
  namefinder finder;
  clientservice* previous = setclientservice(&finder);
  tqappfile lib;
  locptype loc;
  loc.app = &lib;
  auto plain = load(form, err, kListTrustNone, &loc);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(finder.calls, 0);
  fldfnxn ref;
  plain->getcol(1, ref);
  EXPECT_EQ(ref.getfn1(), 0);
  auto bound = load(form, err, kListTrustBindColumns, &loc);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(finder.calls, 2);
  bound->getcol(1, ref);
  EXPECT_EQ(ref.getfn1(), 127);
  EXPECT_EQ(ref.getxn1(), 3);
  bound->getcol(2, ref);
  EXPECT_EQ(ref.getfn1(), 0);
  setclientservice(previous);
}

}  // namespace
