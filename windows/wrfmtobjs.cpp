// What the records of window and report classes (the fields of a window
// class, the objects and sections of a report class) answer the class
// item's objects group and the class object items: the group holds the
// records that lie in no other (a record inside a container belongs to the
// container's group), found by ident and by name (case ignored), walked in
// record order, and named.

#include "core/data/crbtype.h"
#include "core/iface/tqitemref.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "library/appfmt.h"
#include "library/classobjs.h"
#include "library/convrecords.h"
#include "library/inherit.h"

namespace {

constexpr int32_t kLinkRecordMask = 0xFFFF;
constexpr short kAttName = 1;
constexpr short kOpGet = 0;

// Whether field record n of the class lies in no container (a link to no
// record or to itself is none).
bool toplevel(appfmt& fmt, short n) {
  crbtype* record = convrec::definitionrow(fmt.getfldcrb(n, 0), n, convrec::objectdef(), convrec::kObjColumns);
  if (record == nullptr) return true;
  const int32_t link = static_cast<int32_t>(record->getlong(convrec::kObjLink)) & kLinkRecordMask;
  return link == 0 || link == n;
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
    return at >= 1 && toplevel(*c.get(), at) ? at : static_cast<short>(0);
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
    for (short n = 1, last = c->getfldcnt(0); n <= last; ++n) {
      str255 own;
      c->getfldname(n, own);
      own.convcase(1);
      if (own.view() == want.view() && toplevel(*c.get(), n)) return n;
    }
    return 0;
  }
  short first(const fmtref& cls) override { return next(cls, 0); }
  short next(const fmtref& cls, short n) override {
    classholder c(cls);
    if (c.get() == nullptr) return 0;
    for (short at = static_cast<short>(n + 1), last = c->getfldcnt(0); at <= last; ++at)
      if (toplevel(*c.get(), at)) return at;
    return 0;
  }
  // Deleting a record keeps the links of the records after it right: that
  // is the window class format's, so no field is deleted here.
  bool remove(const fmtref&, short) override { return false; }
  bool objattrib(tqitemref*, const fmtref& cls, short n, short a, short b, short c, valpasstype&,
                 fldval& result) override {
    if (a != kAttName || b != kOpGet || c != 0) return false;
    classholder fmt(cls);
    if (fmt.get() == nullptr || n < 1 || n > fmt->getfldcnt(0)) return false;
    str255 name;
    fmt->getfldname(n, name);
    result.setchar(name, 0);
    return true;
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
