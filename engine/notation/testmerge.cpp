// The keyed merge of old test values into a new list and the recursive copy
// of one nested value into another.

#include "engine/notation/testmerge.h"

#include <algorithm>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"

namespace {

// Types whose column class names a schema, table or object class.
bool carriesclass(ffttype t) { return t == kList || t == kRow || t == kObject; }

int32_t linesof(lsttype* list) { return list->isrow() ? 1 : list->linecnt(); }

// The value of a cell as an own copy, so that changing it never changes
// the list it came from until it is put back; lists and rows are read as
// lists (a row as a list of one line).
void cellcopy(lsttype* list, int32_t line, short col, fldval& out, ffttype type = fftAnyChar) {
  const bool aslist = type == kList || type == kRow;
  list->getcval(line, col, aslist ? kList : fftAnyChar, aslist ? 0 : 255, out);
  out.makemine1();
}

// Old value into new value of a column of type t, classes cls (source) and
// tcls (target): recursion for class-carrying types with equal classes,
// nothing for differing classes, a copy otherwise.
int16_t mergevalue(ffttype t, const strxxx& cls, const strxxx& tcls, fldval& from, fldval& to) {
  if (!carriesclass(t)) {
    to = from;
    to.makemine1();
    return 0;
  }
  if (cls.compare(tcls) != 0) return 0;
  return sMergeTestList(&from, &to);
}

}  // namespace

int16_t sMergeTestList(fldval* source, fldval* target) {
  if (!source || !target) return 0;
  lsttype* from = source->getlist(0, 1, 0);
  if (!from) return 0;
  // A target that holds no list gets one, unless it holds an object: an
  // object is left as it is.
  const bool isobject = target->gettype() == kObject;
  lsttype* to = target->getlist(0, isobject ? 1 : 0, from->isrow() ? 1 : 0);
  if (!to) return 0;

  // Each source column's target column, by name, type and class.
  const short m = from->colcnt();
  std::vector<short> map(static_cast<size_t>(m) + 1, 0);
  std::vector<ffttype> types(static_cast<size_t>(m) + 1, fftNone);
  for (short k = 1; k <= m; ++k) {
    str255 name;
    from->getcol(k, 0, name);
    const short col = to->findcol(name);
    if (col <= 0) continue;
    finfotype a, b;
    from->getctyp(k, a);
    to->getctyp(col, b);
    if (a.type != b.type) continue;
    if (carriesclass(a.type)) {
      str255 ca, cb;
      from->getcolclass(k, ca);
      to->getcolclass(col, cb);
      if (ca.compare(cb) != 0) continue;
    }
    map[k] = col;
    types[k] = a.type;
  }

  const int32_t n = linesof(from);
  for (int32_t r = 1; r <= n; ++r) {
    int32_t line = 1;
    if (!from->isrow()) {
      if (to->isrow()) return 1;
      if (const int16_t err = to->insline(line)) return err;
      if (line != r) return 1;
    }
    for (short k = 1; k <= m; ++k) {
      if (map[k] == 0) continue;
      fldval a, b;
      cellcopy(from, r, k, a, types[k]);
      cellcopy(to, line, map[k], b, types[k]);
      int16_t err = 0;
      if (carriesclass(types[k])) {
        err = sMergeTestList(&a, &b);
      } else {
        b = a;
        b.makemine1();
      }
      to->putcval(line, map[k], b);
      if (err) return err;
    }
  }
  return 0;
}

void mergetestlists(fldval& oldlist, fldval& newlist) {
  lsttype* olds = oldlist.getlist(0, 1, 0);
  lsttype* news = newlist.getlist(0, 1, 0);
  if (!olds || !news) return;
  const int32_t oldcount = linesof(olds);
  const int32_t newcount = linesof(news);
  int32_t s = 0;
  for (int32_t i = 1; i <= oldcount; ++i) {
    fldval key;
    olds->getcval(i, 1, fftAnyChar, 255, key);
    for (int32_t j = s + 1; j <= newcount; ++j) {
      fldval other;
      news->getcval(j, 1, fftAnyChar, 255, other);
      if (key.compare(other) != 0) continue;
      fldval oldvals, newvals;
      cellcopy(olds, i, 2, oldvals, kList);
      cellcopy(news, j, 2, newvals, kList);
      lsttype* from = oldvals.getlist(0, 1, 0);
      lsttype* to = newvals.getlist(0, 0, 0);
      if (from && to) {
        const short cols = std::min(from->colcnt(), to->colcnt());
        for (short c = 1; c <= cols; ++c) {
          finfotype a, b;
          from->getctyp(c, a);
          to->getctyp(c, b);
          if (a.type != b.type) continue;
          str255 ca, cb;
          if (carriesclass(a.type)) {
            from->getcolclass(c, ca);
            to->getcolclass(c, cb);
          }
          fldval x, y;
          cellcopy(from, 1, c, x, a.type);
          cellcopy(to, 1, c, y, a.type);
          const int16_t err = mergevalue(a.type, ca, cb, x, y);
          to->putcval(1, c, y);
          // A nested merge that could not add its lines is the method's
          // error; what it merged stays, and the lists stay valid.
          if (err) setrterror(err);
        }
      }
      news->putcval(j, 2, newvals);
      s = j;
      break;
    }
  }
}
