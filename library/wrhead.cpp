// The stored header row of window and report classes: its definition, the
// window's menu list and the report's sort field slots.

#include "library/wrhead.h"

#include <new>
#include <string>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "platform/errors.h"

namespace {

// Reads and edits the header row held in one column of a window or report class's row, with its
// menu list and its nine sort slots. head fetches that row, and the other functions work on the
// lists in its cells. After an edit headchanged must run, directly or through menuschanged or
// sortschanged, to mark the change at each level; nothing here saves the class. The slot list
// keeps a fixed length, so inserting drops the last line and removing adds an empty one.
constexpr short kColSorts = 7;
constexpr short kColFlags = 19;
constexpr short kColMenus = 24;
// Bit value 128. getwmenus reports no menu list while it is clear, whatever the menu column holds.
constexpr int32_t kFlagHasMenus = 1 << 7;

// The sort slot columns.
constexpr short kSortField = 1;
constexpr short kSortColumns = 6;

// The header's columns are those every reader of a window or report class
// takes (library/convrecords.h).
rdeftype* headdef() { return convrec::headdef(); }

rdeftype* menudef() {
  static rdeftype* def = convrec::columnsdef(1, "M", [](short) { return kCharacter; });
  return def;
}

// A sort field is kept as the stored value of its reference: a reference
// column keeps no bytes of its own in a stored row.
rdeftype* sortdef() {
  static rdeftype* def = [] {
    rdeftype* d = convrec::columnsdef(kSortColumns, "S", [](short n) {
      return n == kSortField ? fftCalculation : n == 2 ? kInteger : kNumber;
    });
    // The interval values keep their decimals.
    for (short n = 3; n <= kSortColumns; ++n) {
      // The column's description is read, changed in its subtype only and written back, so its
      // other settings survive.
      finfotype f;
      d->getfinfo(n, f);
      f.subtype = kFloatdp;
      d->setfinfo(n, f);
    }
    return d;
  }();
  return def;
}

lsttype* newlist(rdeftype* def) {
  short err = 0;
  auto* list = new (std::nothrow) lsttype(listVariable, def, 0, 1, err);
  if (!list) merror();
  // A failed construction still leaves an object to delete; callers see only null.
  if (err) {
    delete list;
    return nullptr;
  }
  return list;
}

// The slot list, 9 lines long (made when absent).
lsttype* slots(appfmt& fmt) {
  crbtype* h = wrhead::head(fmt);
  if (!h) return nullptr;
  fldval* v = nullptr;
  h->getfvalp(kColSorts, v, 1);
  if (!v) return nullptr;
  lsttype* list = v->isnull() || v->isempty() ? nullptr : v->getlist(0, 1, 0);
  if (!list) {
    list = newlist(sortdef());
    if (!list) return nullptr;
    v->setlist(list, 1, 0);
  }
  // Brings a list of any other length to nine: twelve lines lose the last three, four lines gain
  // five. The header is then marked altered, so even a getsort call can mark the class changed.
  if (list->linecnt() != wrhead::kSortSlots) {
    while (list->linecnt() > wrhead::kSortSlots) list->delline(list->linecnt());
    if (list->lstexp(wrhead::kSortSlots, 0) != 0) merror();
    wrhead::headchanged(fmt, h, kColSorts);
  }
  return list;
}

}  // namespace

namespace wrhead {

// Marks the header column, the header row and the class's own header column. h must not be null.
void headchanged(appfmt& fmt, crbtype* h, short column) {
  h->setalt(column);
  h->setaltered(1);
  fmt.setalt(kFmtColHeader);
}

crbtype* head(appfmt& fmt) {
  if (!fmt.row()) return nullptr;
  // Remembered and put back below, so that merely fetching the header does not change whether the
  // class row counts as altered.
  const uchar altered = fmt.row()->isaltered();
  fldval* v = nullptr;
  fmt.row()->getfvalp(kFmtColHeader, v, 0);
  if (!v) return nullptr;
  // Stored without its definition: the class kind gives it one.
  short err = 0;
  crbtype* h = appfmt::headrowof(v, headdef(), kColMenus, err);
  fmt.row()->setaltered(altered);
  return err ? nullptr : h;
}

lsttype* getwmenus(appfmt& fmt) {
  crbtype* h = head(fmt);
  if (!h || (h->getlong(kColFlags) & kFlagHasMenus) == 0) return nullptr;
  fldval* v = nullptr;
  h->getfvalp(kColMenus, v, 0);
  return v && !v->isnull() && !v->isempty() ? v->getlist(0, 1, 0) : nullptr;
}

lsttype* makewmenus(appfmt& fmt) {
  if (lsttype* list = getwmenus(fmt)) return list;
  crbtype* h = head(fmt);
  if (!h) return nullptr;
  lsttype* list = newlist(menudef());
  if (!list) return nullptr;
  fldval* v = nullptr;
  h->getfvalp(kColMenus, v, 1);
  // Until setlist below is reached, the new list belongs to this function and must be deleted on
  // the way out.
  if (!v) {
    delete list;
    return nullptr;
  }
  v->setlist(list, 1, 0);
  // Other flags are kept: 5 becomes 133. Without this bit the next getwmenus would not find the
  // list.
  h->setlong(kColFlags, h->getlong(kColFlags) | kFlagHasMenus);
  headchanged(fmt, h, kColMenus);
  return list;
}

void menuline(lsttype* list, int32_t n, strxxx& text) {
  fldval v;
  list->getcval(n, 1, kCharacter, 0, v);
  v.getchar(text, 0);
}

void menuschanged(appfmt& fmt) {
  if (crbtype* h = head(fmt)) headchanged(fmt, h, kColMenus);
}

void getsort(appfmt& fmt, const locptype& at, short n, fldfnxn& field) {
  // Cleared first, so a slot number out of range, a missing list and an empty slot all leave the
  // field empty.
  field.set1(qnil);
  lsttype* list = n >= 1 && n <= kSortSlots ? slots(fmt) : nullptr;
  if (!list) return;
  fldval* cell = nullptr;
  list->getcvalp(n, kSortField, cell, 0);
  if (cell && !cell->isnull() && !cell->isempty()) cell->getfnxn(at, field);
}

bool insertsort(appfmt& fmt, const locptype& at, short pos, fldfnxn& field) {
  lsttype* list = pos >= 1 && pos <= kSortSlots ? slots(fmt) : nullptr;
  if (!list) return false;
  fldfnxn last;
  getsort(fmt, at, kSortSlots, last);
  // Inserting pushes the last slot out, so it is refused while slot 9 is in use.
  if (!last.isempty1()) return false;
  // Deleting before inserting keeps the count at nine. With A and B in slots 1 and 2, inserting at
  // 2 gives A, the new field, then B in slot 3.
  list->delline(kSortSlots);
  if (list->lstexp(kSortSlots, pos) != 0) merror();
  fldval v;
  v.setfnxn(at, field);
  list->putcval(pos, kSortField, v);
  headchanged(fmt, head(fmt), kColSorts);
  return true;
}

void removesort(appfmt& fmt, short n) {
  lsttype* list = n >= 1 && n <= kSortSlots ? slots(fmt) : nullptr;
  if (!list) return;
  // The slots after n move up, and the line added next restores the ninth as an empty one.
  list->delline(n);
  if (list->lstexp(kSortSlots, 0) != 0) merror();
  headchanged(fmt, head(fmt), kColSorts);
}

lsttype* sortslots(appfmt& fmt) { return slots(fmt); }

void sortschanged(appfmt& fmt) { headchanged(fmt, head(fmt), kColSorts); }

double sortnumber(lsttype* lines, int32_t line, short column) {
  fldval* cell = nullptr;
  lines->getcvalp(line, column, cell, 0);
  if (cell == nullptr || cell->isnull()) return 0;
  double x = 0;
  short dp = 0;
  uchar ok = 0;
  cell->getnum(x, dp, &ok);
  // A missing cell, a null and a value that does not convert to a number all read as 0, so callers
  // cannot tell them from a stored 0.
  return ok ? x : 0;
}

}  // namespace wrhead
