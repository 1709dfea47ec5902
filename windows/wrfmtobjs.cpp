// What the records of window and report classes (the fields of a window
// class, the objects and sections of a report class) answer the class
// item's objects group and the class object items: the group holds the
// records that lie in no other (a record inside a container belongs to the
// container's group), found by ident and by name (case ignored), walked in
// record order, and named.

#include <vector>

#include "core/iface/tqitemref.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "library/appfmt.h"
#include "library/classobjs.h"
#include "library/inherit.h"
#include "windows/tqfwrfmt.h"

namespace {

// The records of the class that lie in no container, as the open window
// places them (index n: record n).
std::vector<bool> toplevel(appfmt& fmt) {
  const std::vector<short> in = tqfWrfmt::containers(fmt);
  std::vector<bool> top(in.size());
  for (size_t n = 1; n < in.size(); ++n) top[n] = in[n] == 0;
  return top;
}

class formatrecords : public classobjects {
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
  // Fields are asked for by ident; the item is written by it.
  short findnumber(const fmtref& cls, int32_t n, bool& numbered) override {
    numbered = false;
    classholder c(cls);
    if (c.get() == nullptr) return 0;
    const short at = c->findfld(n);
    return at >= 1 && toplevel(*c.get())[static_cast<size_t>(at)] ? at : static_cast<short>(0);
  }
  short findident(const fmtref& cls, int32_t ident) override {
    classholder c(cls);
    return c.get() ? c->findfld(ident) : static_cast<short>(0);
  }
  short findname(const fmtref& cls, const strxxx& name) override {
    classholder c(cls);
    if (c.get() == nullptr) return 0;
    str255 want = name;
    want.convcase(1);
    const std::vector<bool> top = toplevel(*c.get());
    for (short n = 1, last = c->getfldcnt(0); n <= last; ++n) {
      str255 own;
      c->getfldname(n, own);
      own.convcase(1);
      if (own.view() == want.view() && top[static_cast<size_t>(n)]) return n;
    }
    return 0;
  }
  short first(const fmtref& cls) override { return next(cls, 0); }
  short next(const fmtref& cls, short n) override {
    classholder c(cls);
    if (c.get() == nullptr) return 0;
    const std::vector<bool> top = toplevel(*c.get());
    for (short at = static_cast<short>(n + 1), last = c->getfldcnt(0); at <= last; ++at)
      if (top[static_cast<size_t>(at)]) return at;
    return 0;
  }
  // Deleting a record keeps the links of the records after it right: that
  // is the window class format's, so no field is deleted here.
  bool remove(const fmtref&, short) override { return false; }
  bool objattrib(tqitemref*, const fmtref& cls, short n, short a, short b, short c, valpasstype&,
                 fldval& result) override {
    return fieldlistname(cls, n, a, b, c, result);
  }
};

const bool kInstalled = [] {
  static formatrecords windowfields;
  static formatrecords reportobjects;
  setclassobjects(kFmtWindow, &windowfields);
  setclassobjects(kFmtReport, &reportobjects);
  return true;
}();

}  // namespace
