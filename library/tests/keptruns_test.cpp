// A callee made in the memory of the run of the same method that ended
// before it holds an object in a local variable: each run makes and
// constructs an object of its own, as a run made anew does, and none is
// carried over from the run before.

#include <string>

#include "core/iface/gmvars.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "library/appfmt.h"
#include "library/tests/instfixture.h"

namespace libtest {
namespace {

class KeptRunObjects : public InstFixture {
 protected:
  // Runs method m of cls on the main stack; the error it ended with.
  static int32_t run(const fmtref& cls, short m) {
    auto* s = new tqcSeqn(cls, 0, m);
    mainStack->push(s);
    int32_t code = 0;
    str255 text;
    mainStack->exec1(s, nullptr, code, text);
    return code >= 100000 ? code - 100000 : code;
  }
};

TEST_F(KeptRunObjects, EachCallMakesAndConstructsItsOwnObject) {
  const fmtref obj = addclass("obj", kFmtObject);
  addvar(obj, 121, "c");
  addvar(obj, 121, "d");
  method(obj, "$construct", "Set c to c+1");
  method(obj, "$destruct", "Set d to d+1");
  method(obj, "$ping", "Return c-d");
  const fmtref host = addclass("host", kFmtCode);
  addvar(host, 121, "seen");
  // The callee's local o is an object of class obj, made and constructed
  // at its first use; the object goes with the run (seen counts c-d, the
  // objects constructed so far less those destructed, at each call).
  storetext(host.app, host.cls, 0, 1, "callee", "Set seen to seen+o.$ping()", {{"o", kObject}}, 0, {{"o", "obj"}});
  storetext(host.app, host.cls, 0, 2, "caller", "For i from 1 to 3 step 1\nCall callee\nEnd For", {{"i", kNumber}}, 0);
  struct outcome {
    int32_t error;
    double constructed, destructed, seen;
    int64_t kept;
  };
  auto once = [&](bool keep) {
    runspares::keeping = keep;
    setclassnum(obj, "c", 0);
    setclassnum(obj, "d", 0);
    setclassnum(host, "seen", 0);
    const int64_t before = mainStack->spares.reused();
    outcome o{};
    o.error = run(host, 2);
    o.constructed = classnum(obj, "c");
    o.destructed = classnum(obj, "d");
    o.seen = classnum(host, "seen");
    o.kept = mainStack->spares.reused() - before;
    runspares::keeping = true;
    return o;
  };
  const outcome fresh = once(false);
  const outcome kept = once(true);
  EXPECT_EQ(fresh.error, 0);
  EXPECT_EQ(fresh.constructed, 3) << "one object made and constructed for each call";
  EXPECT_EQ(fresh.kept, 0);
  EXPECT_GE(kept.kept, 1) << "the later calls are made in the kept run";
  EXPECT_EQ(kept.error, fresh.error);
  EXPECT_EQ(kept.constructed, fresh.constructed) << "a kept run does not keep the object of the run before";
  // An object only ever held by value is let go without its destruct
  // methods, in a kept run as in a new one.
  EXPECT_EQ(fresh.destructed, 0);
  EXPECT_EQ(kept.destructed, 0);
  EXPECT_EQ(kept.seen, fresh.seen);
}

}  // namespace
}  // namespace libtest
