// The group of a method run's local variables in the data manager's client.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/dmvars.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dbase.h"
#include "data/dbcheck.h"
#include "data/dfengine.h"
#include "data/dmanager.h"
#include "data/dmclient.h"
#include "data/dmcparms.h"
#include "data/slotreorg.h"
#include "data/tests/clientfile_fixture.h"
#include "data/tqchan.h"
#include "data/tqindex.h"
#include "data/tqslot.h"
#include "data/vartables.h"
#include "engine/tqcseqn.h"
#include "platform/qfile.h"
#include "platform/tests/tempdir.h"

namespace {

using namespace clienttest;

// The local variables of a running method are its group: a global
// memory instance of the main stack, found from any stack, that owns their
// definition and their one buffer, and ends with the run. Groups are not
// file classes: enumerating the stack's files does not give them.
TEST_F(clientfile, LocalVariablesAreTheGroupOfTheRun) {
  tqcSeqn run;
  locptype at = loc;
  at.seqn = &run;
  EXPECT_EQ(client->findclf(tr, at, 127), nullptr);  // no variables yet
  rdeftype* def = vtGetffmt(at, 127, 1);
  ASSERT_NE(def, nullptr);
  def->setname(1, str255("n", kCsetNative));
  finfotype f = ftype(kInteger);
  def->setfinfo(1, f);
  fldfnxn n;
  n.set(at, 127, 1);
  fldval v;
  v.setlong(12);
  ASSERT_EQ(tr->putfval(n, v, 1), 0);

  tqclf* c = client->findclf(tr, at, 127);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->stack(), mainstack.ptr());
  EXPECT_EQ(c->global(), 1);
  EXPECT_EQ(c->single(), 1);
  EXPECT_EQ(c->mode(), kDmdMemory);
  EXPECT_EQ(c->requested(), 127);
  EXPECT_EQ(c->cachedffmt(), def);
  ASSERT_NE(c->rows(), nullptr);
  EXPECT_EQ(c->rows()->clfnext(), nullptr);
  crbtype* row = nullptr;
  ASSERT_TRUE(tr->getcrb(at, nullptr, 127, row, 0, 0, 0));
  EXPECT_EQ(row, c->rows());
  // The purger leaves the variables' definition alone.
  EXPECT_FALSE(client->purgeclfrdef(0) && c->cachedffmt() != def);
  EXPECT_EQ(c->cachedffmt(), def);

  tqtrans* t2 = nullptr;
  ASSERT_EQ(client->addtrans(t2, other.ptr(), nullptr), 0);
  EXPECT_EQ(client->findclf(t2, at, 127), c);
  fldval out;
  ASSERT_EQ(t2->getfval(n, kInteger, 0, out), 0);
  EXPECT_EQ(out.getlong(), 12);
  client->deltrans(t2);

  for (tqclf* cursor = nullptr; client->nextclf(mainstack.ptr(), at, cursor);) EXPECT_NE(cursor, c);

  vtEndmethod(&run);
  EXPECT_EQ(client->findclf(tr, at, 127), nullptr);
  ASSERT_EQ(tr->getfval(n, kInteger, 0, out), 0);
  EXPECT_EQ(out.getlong(), 0);
}

}  // namespace
