// Class methods written as text that reach instances through notation: a
// custom attribute named in notation text under an instance item, the
// current instance and the next inheritance level of a running method, and
// the error of a message no level takes.

#include <cstring>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/iface/gmvars.h"
#include "engine/notation/notparse.h"
#include "library/tests/instfixture.h"
#include "library/tqiappinst.h"

namespace libtest {
namespace {

class InstCall : public InstChain {
 protected:
  void SetUp() override {
    InstChain::SetUp();
    method(base, "$askwho", "Return $thisinst.$who()");
    method(leaf, "$twice", "Return $thisinst.$addup(pa,pb)*2", {"pa", "pb"}, 2);
    method(leaf, "$bad", "Return $thisinst.$nothing(1)");
  }

  static fldval number(double x) {
    fldval v;
    v.setnum(x, 0);
    return v;
  }
};

TEST_F(InstCall, NotationTextUnderAnInstanceItemNamesItsMethods) {
  std::unique_ptr<tqitemref> start(tqiAppinst::make(inst));
  struct {
    const char* text;
    std::vector<fldval> parms;
    double expected;
  } const cases[] = {{"$addup", {number(4), number(5)}, 9}, {"$who", {}, 11}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    tqitemref* chain = nullptr;
    int32_t end = static_cast<int32_t>(std::strlen(c.text));
    int32_t es = 0, ee = 0;
    ASSERT_EQ(notparse::setfromfullname(start.get(), chain, inst->getloc(), kCsetNative,
                                        reinterpret_cast<const uchar*>(c.text), 0, end, nullptr, es, ee, 0, 0),
              0);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->kind(), tqitemref::kCustomattItem);
    EXPECT_EQ(num(askitem(chain, inst->getloc(), 0, 0, 0, c.parms, true, nullptr)), c.expected);
    start->deletechild(chain);
  }
}

TEST_F(InstCall, MethodsCallInheritedMethodsOfTheirInstanceWithParameters) {
  // $twice (leaf) calls $addup, found two levels down in base.
  EXPECT_EQ(num(send("$twice", {2, 3})), 10);
  EXPECT_EQ(num(send("$twice", {-4, 1})), -6);
  EXPECT_EQ(num(send("$addup", {7, 8})), 15);
  EXPECT_EQ(threadGMvars::current().errcode, 0);
}

TEST_F(InstCall, AnOverrideCallsTheSuperclassAndTheInstanceCallsTheOverride) {
  // mid's $who adds to base's, reached through the next level.
  EXPECT_EQ(num(send("$who")), 11);
  // base's $askwho asks the whole instance, so mid's override answers.
  EXPECT_EQ(num(send("$askwho")), 11);
  // Sent to the base level itself, only base's own method runs.
  std::unique_ptr<tqiCustomatt> low(tqiCustomatt::make(kCsetNative, reinterpret_cast<const uchar*>("$who"), 4,
                                                       tqiAppinst::make(inst->getnext()->getnext()), 0));
  EXPECT_EQ(num(askitem(low.get(), inst->getloc(), 0, 0, 0, {}, true, nullptr)), 1);
}

TEST_F(InstCall, AnUnknownMethodThroughTheCurrentInstanceIsAnError) {
  threadGMvars::current().errcode = 0;
  send("$bad");
  EXPECT_EQ(threadGMvars::current().errcode, tqiCustomatt::kErrNotTaken);
  threadGMvars::current().errcode = 0;
}

}  // namespace
}  // namespace libtest
