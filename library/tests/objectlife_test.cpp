// The end of an object of a class: when its owner lets it go, when it is
// closed, and when its destruct method lets go of it itself. The class's
// destruct method counts its runs in the class variable d.

#include <gtest/gtest.h>

#include "core/value/fldval.h"
#include "engine/tests/methodtext.h"
#include "library/objectinst.h"
#include "library/objectref.h"
#include "library/tests/instfixture.h"

namespace libtest {
namespace {

// An object whose destruct message first lets go of the object itself, as
// a destruct method that deletes the last reference to its own object does.
class selfreleasing : public objectinst {
 public:
  explicit selfreleasing(const fmtref& cls) : objectinst(cls, nullptr, nullptr) {}
  bool customattrib(short attnum) override {
    const bool ran = objectinst::customattrib(attnum);
    if (attnum == kMsgDestruct) deleteOrReuse();
    return ran;
  }
  using objectinst::customattrib;
};

class ObjectLife : public InstFixture {
 protected:
  void SetUp() override {
    InstFixture::SetUp();
    cls = addclass("thing", kFmtObject);
    addvar(cls, 121, "d");
    method(cls, "$destruct", "set d to d+1");
  }
  fmtref cls;
};

TEST_F(ObjectLife, OnlyAReferencedObjectRunsItsDestructMethodAndOnlyOnce) {
  struct row {
    const char* what;
    bool referenced;
    bool closefirst;
    double destructs;
  } rows[] = {
      {"held by value only", false, false, 0},
      {"referenced", true, false, 1},
      {"held by value, closed first", false, true, 0},
      {"referenced, closed first", true, true, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    setclassnum(cls, "d", 0);
    auto* inst = new objectinst(cls, nullptr, nullptr);
    const int32_t id = inst->ident();
    objectref ref(r.referenced ? inst : nullptr, 1);
    fldval owner;
    owner.setobject(inst, 1);
    if (r.closefirst) {
      inst->forceclose(1);
      EXPECT_EQ(classnum(cls, "d"), r.destructs) << "at the close";
      ASSERT_TRUE(superinst::isvalid(inst, id)) << "the owner still holds it";
      EXPECT_EQ(inst->getfref().app, nullptr);
    }
    owner = qnil;
    EXPECT_FALSE(superinst::isvalid(inst, id));
    EXPECT_EQ(ref.getInst(), nullptr);
    EXPECT_EQ(classnum(cls, "d"), r.destructs);
  }
}

// An object held by value runs no destruct method, but what its construct
// method did reversibly is still undone when it goes, whether its owner
// lets go of it or it is closed first.
TEST_F(ObjectLife, AnObjectHeldByValueUndoesItsConstructsReversibleWork) {
  const fmtref tidy = addclass("tidy", kFmtObject);
  addvar(tidy, 121, "state");
  method(tidy, "$construct",
         methodtext::cmdname(10) + "\nSet state to 5\n" + methodtext::cmdname(11) + "\nSet state to state+1");
  for (const bool closefirst : {false, true}) {
    SCOPED_TRACE(closefirst ? "closed first" : "let go");
    setclassnum(tidy, "state", 1);
    auto* inst = new objectinst(tidy, nullptr, nullptr);
    const int32_t id = inst->ident();
    fldval owner;
    owner.setobject(inst, 1);
    fldval result;
    ASSERT_TRUE(inst->construct(inst->getloc(), nullptr, 0, result, 0));
    EXPECT_EQ(classnum(tidy, "state"), 6);  // kept while the object lives
    ASSERT_TRUE(inst->hastermhan());
    if (closefirst) {
      inst->forceclose(1);
      EXPECT_EQ(classnum(tidy, "state"), 1) << "at the close";
      EXPECT_FALSE(inst->hastermhan());
    }
    owner = qnil;
    EXPECT_FALSE(superinst::isvalid(inst, id));
    EXPECT_EQ(classnum(tidy, "state"), 1);
  }
}

TEST_F(ObjectLife, ADestructMethodThatLetsGoOfItsOwnObjectDeletesItOnce) {
  setclassnum(cls, "d", 0);
  auto* inst = new selfreleasing(cls);
  const int32_t id = inst->ident();
  objectref ref(inst, 1);
  inst->deleteOrReuse();
  EXPECT_FALSE(superinst::isvalid(inst, id));
  EXPECT_EQ(ref.getInst(), nullptr);
  EXPECT_EQ(classnum(cls, "d"), 1);
}

}  // namespace
}  // namespace libtest
