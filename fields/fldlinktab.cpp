// Link tables applied to the calculations of a field's class record.

#include "fields/fldlinktab.h"

#include "core/data/crbtype.h"
#include "core/iface/locptype.h"
#include "core/util/handle.h"
#include "core/util/linktab.h"
#include "core/value/fldval.h"
#include "engine/notation/linktab.h"

// Runs a calculation's tokens through a link table and builds a new value from the result, which
// replaces the old one only when something changed and the table's canalt allows it.
bool FLDlinkcalc(const locptype& loc, fldval& v, linktabtype& table) {
  if (v.gettype() != fftCalculation || v.isempty()) return false;
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getcalc(kind, tokens, n, lock);
  if (n <= 0) return false;
  uchar changed = 0;
  handle out;
  applylinktab(loc, kind, tokens, n, table, changed, out);
  if (!changed || out.isnull() || !table.canalt()) {
    out.alloc(0);
    return false;
  }
  fldval made;
  made.setcalc(kind, out.data(), out.used());
  out.alloc(0);
  v.makefrom(made);
  return true;
}

bool FLDlinkcolumn(const locptype& loc, crbtype* record, short c, linktabtype& table) {
  fldval* v = nullptr;
  record->getfvalp(c, v, 0);
  if (v == nullptr) return false;
  // Working on a copy leaves the record's column untouched unless the rewrite succeeds.
  fldval copy(*v);
  if (!FLDlinkcalc(loc, copy, table)) return false;
  record->putfval(c, copy);
  return true;
}
