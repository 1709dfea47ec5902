// List locks: finding the locked list along its variable and nested cells,
// installing the lock record on it, and the last release, which frees a
// list that is no longer where it was found.

#include "core/data/listlock.h"

#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/iface/locptype.h"
#include "core/iface/itemview.h"
#include "core/value/fldval.h"

// ---------------------------------------------------------------------------
// Lock records

listlockinfo::listlockinfo(fldfnxn& variable, uchar& installed, lsttype*& found) {
  installed = 0;
  found = nullptr;
  var = variable;
  install(walk(0, 0), installed, found);
}

listlockinfo::listlockinfo(fldfnxn& variable, int16_t n, const int16_t* cols, const int32_t* rows, locptype* loc,
                           uchar forUpdate, uchar& installed, lsttype*& found) {
  installed = 0;
  found = nullptr;
  // A path of more than 20 nested cells reaches no list.
  if (n < 0 || n > kMaxSteps || (n > 0 && (!cols || !rows))) return;
  var = variable;
  steps = n;
  for (int16_t k = 1; k <= n; ++k) {
    stepcols[k] = cols[k];
    steprows[k] = rows[k];
  }
  lsttype* list = walk(forUpdate, 1);
  if (list && loc) *loc = var.loc;
  install(list, installed, found);
}

listlockinfo::listlockinfo(tqitemref* item, locptype* loc, uchar forUpdate, uchar skipOwnCell, uchar& installed,
                           lsttype*& found) {
  installed = 0;
  found = nullptr;
  short n = 0;
  if (!item || !items().liststeps(item, skipOwnCell, 0, var, n, stepcols, steprows) || n < 0 || n > kMaxSteps) {
    var.set1(qnil);
    return;
  }
  steps = n;
  lsttype* list = walk(forUpdate, 1);
  if (list && loc) *loc = var.loc;
  install(list, installed, found);
}

lsttype* listlockinfo::walk(uchar forUpdate, uchar fixRows) {
  qlist handle;
  handle = var;
  lsttype* list = handle.getlist();
  // Steps are kept innermost first; the walk starts at the outermost.
  for (int16_t k = steps; k >= 1 && list; --k) {
    int32_t row = steprows[k];
    if (row == 0 && fixRows) {
      row = list->isrow() ? 1 : list->curline();
      steprows[k] = row;
    }
    fldval* cell = nullptr;
    list->getcvalp(row, stepcols[k], cell, forUpdate);
    if (!cell || (cell->gettype() != kList && cell->gettype() != kRow)) return nullptr;
    list = cell->getlist(0, 1, cell->gettype() == kList && cell->getsubtype() == 1);
  }
  return list;
}

void listlockinfo::install(lsttype* found, uchar& installed, lsttype*& out) {
  out = found;
  if (!found) return;
  if (!found->getlockinfo()) {
    found->setlockinfo(this);
    list = found;
    listid = found->ident();
    installed = 1;
  }
}

int16_t listlockinfo::deccount() {
  if (count > 1) return --count;
  // The last holder. The list is touched only while the registry still
  // holds it under the number it had when it was locked: a list freed
  // meanwhile (or another list made at its address) is left alone.
  if (list && listid && lsttype::liveid(list) == listid) {
    int32_t seq = list->getseqnum();
    if (list->getlockinfo() == this) list->setlockinfo(nullptr);
    if (walk(0, 0) == list) list = nullptr;  // still where it was found: its owner keeps it
    if (list && lsttype::liveid(list) == listid && list->getseqnum() == seq) delete list;
  }
  list = nullptr;
  delete this;
  return 0;
}

// ---------------------------------------------------------------------------
// Holders

listlock::~listlock() {
  if (info) info->deccount();
}

lsttype* listlock::attach(listlockinfo* made, uchar installed, lsttype* found) {
  if (!installed) delete made;
  if (!found) return nullptr;
  listlockinfo* record = found->getlockinfo();
  if (!record) return nullptr;
  list = found;
  info = record;
  ++record->count;
  return found;
}

lsttype* listlock::set(fldfnxn& var) {
  set(qnil);
  uchar installed = 0;
  lsttype* found = nullptr;
  auto* made = new listlockinfo(var, installed, found);
  return attach(made, installed, found);
}

lsttype* listlock::set(tqitemref* item, locptype* loc, uchar forUpdate, uchar skipOwnCell) {
  set(qnil);
  uchar installed = 0;
  lsttype* found = nullptr;
  auto* made = new listlockinfo(item, loc, forUpdate, skipOwnCell, installed, found);
  return attach(made, installed, found);
}

lsttype* listlock::set(fldfnxn& var, int16_t steps, const int16_t* cols, const int32_t* rows, uchar forUpdate) {
  set(qnil);
  uchar installed = 0;
  lsttype* found = nullptr;
  auto* made = new listlockinfo(var, steps, cols, rows, nullptr, forUpdate, installed, found);
  return attach(made, installed, found);
}

void listlock::set(qniltype) {
  listlockinfo* record = info;
  info = nullptr;
  list = nullptr;
  if (record) record->deccount();
}
