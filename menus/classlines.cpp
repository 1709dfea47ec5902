// What the lines of menu classes and the tools of toolbar classes answer
// the class item's objects group and the class object items: how many
// there are, their idents, finding one by number, ident or name, and the
// name of one. Both keep their lines in the class's field list, each line
// with an ident of its own from 1001 up.

#include "core/iface/tqitemref.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "library/appfmt.h"
#include "library/classobjs.h"
#include "library/inherit.h"

namespace {

// A number asked for below this is a line number, else an ident.
constexpr int32_t kFirstIdent = 1000;

class classlines : public classobjects {
 public:
  int32_t count(const fmtref& cls) override {
    classholder c(cls);
    return c.get() ? c->getfldcnt(0) : -1;
  }
  int32_t ident(const fmtref& cls, short n) override {
    classholder c(cls);
    if (c.get() == nullptr || n < 1 || n > c->getfldcnt(0)) return 0;
    return c->getfldident(n);
  }
  short findnumber(const fmtref& cls, int32_t n, bool& numbered) override {
    numbered = n < kFirstIdent;
    if (!numbered) return findident(cls, n);
    classholder c(cls);
    return c.get() && n >= 1 && n <= c->getfldcnt(0) ? static_cast<short>(n) : static_cast<short>(0);
  }
  short findident(const fmtref& cls, int32_t ident) override {
    classholder c(cls);
    return c.get() ? c->findfld(ident) : static_cast<short>(0);
  }
  short findname(const fmtref& cls, const strxxx& name) override {
    classholder c(cls);
    return c.get() ? c->findfld(name, 1, 0) : static_cast<short>(0);
  }
  // Deleting a line moves the lines after it, whose methods are numbered
  // by line: that renumbering belongs to the menu and toolbar class
  // formats, so no line is deleted here.
  bool remove(const fmtref&, short) override { return false; }
  bool objattrib(tqitemref*, const fmtref& cls, short n, short a, short b, short c, valpasstype&,
                 fldval& result) override {
    return fieldlistname(cls, n, a, b, c, result);
  }
};

const bool kInstalled = [] {
  static classlines menulines;
  static classlines tools;
  setclassobjects(kFmtMenu, &menulines);
  setclassobjects(kFmtToolbar, &tools);
  return true;
}();

}  // namespace
