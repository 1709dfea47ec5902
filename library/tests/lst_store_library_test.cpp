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
#include "core/tests/storedlists.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/interror.h"
#include "core/value/fldval.h"
#include "library/appfile.h"

namespace {

using namespace storedlists;

// Builds the two columns the test binds: n, an integer whose name the finder resolves, and t, 20
// characters wide, whose name it does not.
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

TEST(ListStore, OldFormBindsColumnsByNameOnlyWhenAllowed) {
  short err = 0;
  lsttype l(listVariable, makedef(), 1, 0, err);
  int32_t n = 0;
  l.insline(n);
  bytes form = stored(l);
  // Overwriting the first byte after storing makes load take the bytes as the older form. Both
  // loads below read these same bytes and differ only in the trust they are given.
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
  // One lookup for each column, all from this load, since the load before made none. Column 1 gets
  // the field reference 127, 3, while column 2 is looked up too but stays unbound at 0.
  EXPECT_EQ(finder.calls, 2);
  bound->getcol(1, ref);
  EXPECT_EQ(ref.getfn1(), 127);
  EXPECT_EQ(ref.getxn1(), 3);
  bound->getcol(2, ref);
  EXPECT_EQ(ref.getfn1(), 0);
  // The finder is local to this test, so the service installed before it must be back before it
  // goes out of scope.
  setclientservice(previous);
}

}  // namespace
