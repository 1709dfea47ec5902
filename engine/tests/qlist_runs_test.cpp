// Column references of lists to the local variables of a method run,
// forgotten when the run ends.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/qrtime.h"
#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttable.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/data/rdeftype.h"
#include "core/iface/dmc.h"
#include "core/tests/qlists.h"
#include "core/value/fldval.h"
#include "data/tests/qlist_fakes.h"
#include "engine/tqcseqn.h"

namespace {

using namespace qlists;

TEST(qlist, ColumnReferencesToLocalVariablesAreForgottenWhenTheMethodEnds) {
  // The definition keeps the name the data manager gives for a reference.
  struct names : dmcservice {
    bool dmcGetname(fldfnxn& ref, uchar, strxxx& name) override {
      if (ref.fn == 0) {
        name.clear();
        return false;
      }
      name.set("local1", kCsetNative);
      return true;
    }
  } fake;
  dmcservice* saved = setdmcservice(&fake);

  qlist q = filled();
  std::optional<tqcSeqn> run;
  run.emplace();
  fldfnxn local;
  local.loc.seqn = &*run;
  local.fn = kFnLocalVar;
  local.xn = 1;
  q.getlist()->setcol(2, local, 0);
  rdeftype* def = q.getlist()->getrdef();
  str255 stored;
  def->getcharitem(2, kRdfColfnxn, stored);
  EXPECT_EQ(std::string(stored.view()), "local1");
  fldfnxn ref;
  q.getcol(2, ref);
  EXPECT_EQ(ref.fn, kFnLocalVar);
  EXPECT_EQ(q.findcol(local), 2);

  // The method ends; a later run at the same address is another method.
  run.reset();
  run.emplace();
  q.getcol(2, ref);
  EXPECT_TRUE(ref.isempty1());
  def->getcharitem(2, kRdfColfnxn, stored);
  EXPECT_TRUE(stored.empty());
  EXPECT_EQ(q.findcol(local), 0);

  // A reference that names no local variable is never bound.
  LSTfldfnxn hash(hashref(5));
  EXPECT_EQ(hash.bound, 0);
  LSTfldfnxn bound(local);
  EXPECT_EQ(bound.bound, 1);
  EXPECT_EQ(bound.seqnum, run->seqnum());

  q = qnil;
  setdmcservice(saved);
}

}  // namespace
