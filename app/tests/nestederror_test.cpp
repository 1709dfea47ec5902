// An error raised in a method that a line of another method called keeps
// its text, which says what failed, as the error the calling line stops
// with: a do line calling the failing method of an object variable, and a
// calculation that calls it.

#include <gtest/gtest.h>

#include <string>

#include "core/iface/gmvars.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "library/objectinst.h"
#include "library/tests/instfixture.h"

namespace libtest {
namespace {

class NestedError : public InstFixture {};

TEST_F(NestedError, TheCallersLineStopsWithTheCalledMethodsErrorText) {
  fmtref counter = addclass("counter", kFmtObject);
  addvar(counter, 126, "n");
  storetext(lib.get(), counter.cls, 0, instfmt(counter).getscnt(0), "$inner",
            "Do rw.$define(n)\nDo rw.$assigncols(n)\nReturn 1", {{"rw", kRow}}, 0, {});
  fmtref holder = addclass("holder", kFmtObject);
  const struct {
    const char* name;
    const char* text;
  } callers[] = {
      {"$bydo", "Do o.$inner()\nReturn 2"},
      {"$bycalculation", "set x to o.$inner()\nReturn 3"},
  };
  for (const auto& c : callers)
    storetext(lib.get(), holder.cls, 0, instfmt(holder).getscnt(0), c.name, c.text,
              {{"rw", kRow}, {"o", kObject}, {"x", kNumber}}, 0, {{"o", "counter"}});
  str255 notfound;
  rstr(25156, notfound);
  for (const auto& c : callers) {
    SCOPED_TRACE(c.name);
    threadGMvars& gm = threadGMvars::current();
    gm.errcode = 0;
    gm.errtext.clear();
    auto* inst = new objectinst(holder, nullptr, nullptr);
    sendto(inst, c.name);
    EXPECT_EQ(gm.errcode, 125156);
    EXPECT_EQ(std::string(gm.errtext.view()), std::string(notfound.view()) + ": rw.$assigncols");
    delete inst;
  }
}

}  // namespace
}  // namespace libtest
