// What the records of window and report classes (the fields of a window
// class, the objects and sections of a report class) answer the class
// item's objects group and the class object items: the group holds the
// records that lie in no other (a record inside a container belongs to the
// container's group), found by ident and by name (case ignored), walked in
// record order, named and deleted. A window class's background objects
// are a group of their own.

#include <vector>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/iface/tqitemref.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classobjs.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "windows/tqfwrfmt.h"

namespace {

// The low half of an object link names the container's record.
constexpr int32_t kLinkRecordMask = 0xFFFF;

// Field types whose records hold records of their own: complex grid,
// scroll box, tab pane, group box, page pane.
bool holdsrecords(int32_t type) { return type == 12 || type == 17 || type == 23 || type == 24 || type == 27; }

// The object record of record number n (background objects from 16385).
crbtype* recordof(appfmt& fmt, short n, uchar forChange) {
  const int32_t line = n >= kFirstBackground ? n - kFirstBackground : n;
  return convrec::definitionrow(fmt.getfldcrb(n, forChange), line, convrec::objectdef(), convrec::kObjColumns);
}

// Writes the class back to its library; false when that fails.
bool store(const fmtref& cls) {
  tqappfileStd* lib = tqappfileStd::openstore(cls.app);
  if (lib == nullptr || lib->save(cls.cls, nullptr) != 0) return false;
  fmtref(cls).redrawmods(1);
  return true;
}

// Deletes field record n. The links of the records after it follow it: a
// link to a record after n names it by its new number, a link to n itself
// is cleared with its position, so that no record lands in another
// container.
bool deletefield(appfmt& fmt, short n) {
  if (!fmt.deletefld(n)) return false;
  std::vector<short> numbers;
  for (short k = 1, last = fmt.getfldcnt(0); k <= last; ++k) numbers.push_back(k);
  for (short k = 1, last = fmt.getbfldcnt(); k <= last; ++k) numbers.push_back(static_cast<short>(kFirstBackground + k));
  for (short k : numbers) {
    crbtype* record = recordof(fmt, k, 0);
    if (record == nullptr) continue;
    const int32_t link = static_cast<int32_t>(record->getlong(convrec::kObjLink));
    const int32_t to = link & kLinkRecordMask;
    if (to < n) continue;
    record = recordof(fmt, k, 1);
    record->setlong(convrec::kObjLink, to == n ? 0 : (link & ~kLinkRecordMask) | (to - 1));
  }
  fmt.setalt(kFmtColFields);
  fmt.setalt(kFmtColBackground);
  return true;
}

// The background objects of a window class, numbered by their line of the
// background list. They have no names of their own.
class backrecords : public classobjects {
 public:
  int32_t count(const fmtref& cls) override {
    classholder c(cls);
    return c.get() ? c->getbfldcnt() : -1;
  }
  int32_t ident(const fmtref& cls, short n) override {
    classholder c(cls);
    if (c.get() == nullptr || n < 1 || n > c->getbfldcnt()) return 0;
    return c->getfldident(static_cast<short>(kFirstBackground + n));
  }
  short findnumber(const fmtref& cls, int32_t n, bool& numbered) override {
    numbered = false;
    return findident(cls, n);
  }
  short findident(const fmtref& cls, int32_t ident) override {
    classholder c(cls);
    return c.get() ? c->findbfld(ident) : static_cast<short>(0);
  }
  short findname(const fmtref&, const strxxx&) override { return 0; }
  short first(const fmtref& cls) override { return next(cls, 0); }
  short next(const fmtref& cls, short n) override {
    for (short at = static_cast<short>(n + 1), last = static_cast<short>(count(cls)); at <= last; ++at)
      if (containerof(cls, at) == 0) return at;
    return 0;
  }
  // The field record a background object lies in; none when its link
  // names no field record.
  short containerof(const fmtref& cls, short n) override {
    classholder c(cls);
    if (c.get() == nullptr || n < 1 || n > c->getbfldcnt()) return 0;
    crbtype* record = recordof(*c.get(), static_cast<short>(kFirstBackground + n), 0);
    if (record == nullptr) return 0;
    const int32_t to = static_cast<int32_t>(record->getlong(convrec::kObjLink)) & kLinkRecordMask;
    return to >= 1 && to <= c->getfldcnt(0) ? static_cast<short>(to) : static_cast<short>(0);
  }
  // Nothing links to a background object.
  bool remove(const fmtref& cls, short n) override {
    classholder c(cls);
    if (c.get() == nullptr || n < 1 || n > c->getbfldcnt()) return false;
    lsttype* list = c->getfldcrb(static_cast<short>(kFirstBackground + n), 1);
    if (list == nullptr || list->delline(n) != 0) return false;
    c->setalt(kFmtColBackground);
    return store(cls);
  }
  bool objattrib(tqitemref*, const fmtref&, short, short, short, short, valpasstype&, fldval&) override {
    return false;
  }
};

class formatrecords : public classobjects {
 public:
  explicit formatrecords(classobjects* back) : mBack(back) {}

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
    return findident(cls, n);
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
    const std::vector<short> in = tqfWrfmt::containers(*c.get());
    for (short n = 1, last = c->getfldcnt(0); n <= last; ++n) {
      str255 own;
      c->getfldname(n, own);
      own.convcase(1);
      if (own.view() == want.view() && in[static_cast<size_t>(n)] == 0) return n;
    }
    return 0;
  }
  short first(const fmtref& cls) override { return next(cls, 0); }
  short next(const fmtref& cls, short n) override {
    classholder c(cls);
    if (c.get() == nullptr) return 0;
    const std::vector<short> in = tqfWrfmt::containers(*c.get());
    for (short at = static_cast<short>(n + 1), last = c->getfldcnt(0); at <= last; ++at)
      if (in[static_cast<size_t>(at)] == 0) return at;
    return 0;
  }
  classobjects* background() override { return mBack; }
  bool holds(const fmtref& cls, short n) override {
    classholder c(cls);
    if (c.get() == nullptr || n < 1 || n > c->getfldcnt(0)) return false;
    crbtype* record = recordof(*c.get(), n, 0);
    return record != nullptr && holdsrecords(static_cast<int32_t>(record->getlong(convrec::kObjType)));
  }
  // As the open window places its fields.
  short containerof(const fmtref& cls, short n) override {
    classholder c(cls);
    if (c.get() == nullptr || n < 1 || n > c->getfldcnt(0)) return 0;
    return tqfWrfmt::containers(*c.get())[static_cast<size_t>(n)];
  }
  bool remove(const fmtref& cls, short n) override {
    classholder c(cls);
    return c.get() != nullptr && deletefield(*c.get(), n) && store(cls);
  }
  bool objattrib(tqitemref*, const fmtref& cls, short n, short a, short b, short c, valpasstype&,
                 fldval& result) override {
    return fieldlistname(cls, n, a, b, c, result);
  }

 private:
  classobjects* mBack;
};

const bool kInstalled = [] {
  static backrecords windowback;
  static formatrecords windowfields(&windowback);
  static formatrecords reportobjects(nullptr);
  setclassobjects(kFmtWindow, &windowfields);
  setclassobjects(kFmtReport, &reportobjects);
  return true;
}();

}  // namespace
