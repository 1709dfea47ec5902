// Lists read from stored fields bind their columns to the library's variables.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "app/qrtime.h"
#include "core/data/crbtype.h"
#include "core/data/dfttype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmvars.h"
#include "core/tests/objectlists.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "library/appfile.h"

namespace {

using namespace objectlists;

// A list stored in a field of a record and read back while a method of a
// library runs has its columns bound again to the variables they were bound
// to, by name at the running method: what is read is the program's own data,
// and a column found by its variable (the total of a column, unpacking a
// line into the variables) must still find it. A name that is not there
// leaves its column unbound.
TEST(FldvalObjects, ListsReadFromStoredFieldsBindTheirColumns) {
  qtynames names;
  dmcservice* olddmc = setdmcservice(&names);
  clientservice* oldclient = setclientservice(&names);
  tqappfile lib;
  locptype& current = threadDMvars::current().currloc;
  const locptype was = current;
  current = locptype{};
  current.app = &lib;

  lsttype* list = makelist(2);
  fldfnxn qty;
  qty.set(current, 127, 3);
  list->setcol(1, qty, 0);
  fldfnxn other;
  other.set(current, 127, 4);
  list->setcol(2, other, 0);
  // A row of one list field: the list written into it, the record bytes
  // read by a row of their own.
  auto listrow = [] {
    short err = 1;
    auto r = std::make_unique<crbtype>(err);
    EXPECT_EQ(err, 0);
    r->extendfcnt(1);
    crbfld f;
    r->getCrbFld(1, f);
    f.type = kList;
    r->setCrbFld(1, f);
    return r;
  };
  auto written = listrow();
  fldval v;
  v.setlist(list, 1, 0);
  written->putfval(1, v, 1, 1, 0);
  written->recunset(0, 0);
  auto again = listrow();
  ASSERT_TRUE(again->setrec(written->recbytes(), written->getreclen(), 0));
  again->recset(1);
  fldval back;
  again->getfval(1, 127, 255, back, 1);
  lsttype* read = back.getlist(0, 1, 0);
  ASSERT_NE(read, nullptr);
  fldfnxn ref;
  read->getcol(1, ref);
  EXPECT_EQ(ref.getfn1(), 127);
  EXPECT_EQ(ref.getxn1(), 3);
  EXPECT_EQ(read->findcol(qty, 1), 1);
  read->getcol(2, ref);
  EXPECT_TRUE(ref.isempty1());
  EXPECT_EQ(cell(read, 2, 1), 21);

  current = was;
  setclientservice(oldclient);
  setdmcservice(olddmc);
}

}  // namespace
