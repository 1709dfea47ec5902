// The two groups a list answers through notation: its line methods
// (attributes 42 to 49: first, add, insert, next, remove lines) and its
// column group (attribute 624); a file of its own as each member has its
// own parameters and group defaults.

#include "engine/notation/tqilist.h"

#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "core/iface/tqtrans.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dmcparms.h"
#include "engine/notation/valpass.h"

namespace {

constexpr short kOpValue = 0;
constexpr short kOpCando = 11;
constexpr short kColGroup = 624;
constexpr int32_t kWideText = 100000000;
// Parameter counts packed for the group default: least in the low byte,
// greatest in the high byte; 127 reads as any number.
constexpr short kLineAddCounts = 127 * 256;
constexpr short kColAddCounts = 5 * 256 + 1;
// The constants that name the selected and the unselected lines.
constexpr short kConstSelected = 1065;
constexpr short kConstUnselected = 1066;

bool istrue(fldval& v) { return v.getlong() != 0; }

// Whether both items stand on list values: a line or column of a list value
// refers to a copy of the value of its own (a value item is copied with
// each item made from it), so its path never reaches the list itself.
bool bothvalues(const tqitemref* item, const tqitemref* target) {
  const tqitemref* up = target->validparent();
  return item->kind() == tqitemref::kValueItem && up != nullptr && up->kind() == tqitemref::kValueItem;
}

// Parameter i when it is an item reference to an item of a kind whose path
// reaches list (or, for a list value, an item of that kind of a list
// value): the item (owned by the value); else null.
tqitemref* parmitem(tqitemref* item, short i, valpasstype& vp, lsttype* list, itemtype kind, fldval& holder) {
  item->getparmval(i, vp, holder);
  if (holder.gettype() != kItemref) return nullptr;
  tqitemref* target = holder.getliveitem();
  if (target == nullptr || target->kind() != kind) return nullptr;
  if (listnotation::getlstptr(target, nullptr, 0, 0, 0) != list && !bothvalues(item, target)) return nullptr;
  return target;
}

// Parameter i as a line: a row item of the list gives its row, anything
// else is read as an integer.
int32_t parmline(tqitemref* item, short i, valpasstype& vp, lsttype* list) {
  fldval v;
  if (tqitemref* row = parmitem(item, i, vp, list, tqitemref::kListrowItem, v))
    return static_cast<tqiListrow*>(row)->row();
  return v.getlong();
}

// Parameter i as a column: a column item of the list gives its column,
// anything else is read as an integer.
int32_t parmcolumn(tqitemref* item, short i, valpasstype& vp, lsttype* list) {
  fldval v;
  if (tqitemref* col = parmitem(item, i, vp, list, tqitemref::kListcolItem, v))
    return static_cast<tqiListcol*>(col)->column();
  return v.getlong();
}

// Parameter i as a flag (false when absent).
uchar parmflag(tqitemref* item, short i, valpasstype& vp) {
  if (i > item->getparmcount(vp)) return 0;
  fldval v;
  item->getparmval(i, vp, v);
  return istrue(v) ? 1 : 0;
}

// Moves the current line to line (0: none) and answers a row item for it,
// or an empty item reference.
void movetoline(tqitemref* item, lsttype* list, int32_t line, fldval& result) {
  list->setcurline(line);
  if (line > 0)
    result.setitemref(tqiListrow::make(line, item->dup(nullptr), 0), 1);
  else
    result.setitemref(new tqitemref, 1);
}

// From line, steps in a direction to the next line (selected only when
// asked); 0 when it runs off either end.
int32_t stepline(lsttype* list, int32_t line, bool back, uchar selectedOnly) {
  const int32_t count = list->linecnt();
  for (;;) {
    line += back ? -1 : 1;
    if (line < 1 || line > count) return 0;
    if (!selectedOnly || list->islinesel(line, 0)) return line;
  }
}

// Line methods 44 to 46: a new line filled from the parameters.
bool addline(tqitemref* item, const locptype& loc, lsttype* list, short a, valpasstype& vp, fldval& result) {
  int32_t at = 0;
  if (a != 44) {
    at = parmline(item, 1, vp, list);
    if (a == 46 && at != 0) ++at;
  }
  int32_t made = 0;
  if (list->insline(at, nullptr, 0, made) != 0 || made <= 0) return false;
  locptype callloc;
  uchar* parms = nullptr;
  int32_t length = 0;
  vp.getparameters(callloc, parms, length);
  if (length > 0) list->putlval(loc.getTrans(), made, &loc, parms, length, a == 44 ? 1 : 2);
  list->inslinedone(made);
  result.setitemref(tqiListrow::make(made, item->dup(nullptr), 0), 1);
  return true;
}

// Line method 49: removes a line, or the selected or unselected lines.
bool removelines(tqitemref* item, lsttype* list, valpasstype& vp, fldval& result) {
  fldval v;
  int32_t line = 0;
  if (tqitemref* row = parmitem(item, 1, vp, list, tqitemref::kListrowItem, v)) {
    line = static_cast<tqiListrow*>(row)->row();
  } else {
    uchar isconst = 0;
    const short n = v.getconstant(kConstSelected, kConstUnselected, &isconst);
    if (isconst && v.gettype() == fftConstant) {
      const bool selected = n == kConstSelected;
      for (int32_t k = list->linecnt(); k >= 1; --k) {
        if (list->islinesel(k, 0) != selected) continue;
        if (list->delline(k) != 0) {
          result.setlong(0);
          return true;
        }
      }
      result.setlong(1);
      return true;
    }
    line = v.getlong();
  }
  if (line == 0) line = list->curline();
  if (line < 1 || line > list->linecnt()) return false;
  result.setlong(list->delline(line) == 0 ? 1 : 0);
  return true;
}

// A column item under a copy of the group item (or of the called item when
// the request came without one).
void columnanswer(tqitemref* item, valpasstype& vp, short column, uchar bynumber, fldval& result) {
  tqitemref* from = vp.item ? vp.item->findparent(kColGroup, kColGroup) : nullptr;
  tqitemref* parent = from ? from->dup(nullptr) : item->dup(nullptr);
  tqiListcol* col = tqiListcol::make(column, parent, 0);
  col->setbynumber(bynumber);
  result.setitemref(col, 1);
}

// Column group members 44 to 46; the new column's number, or 0.
short addcolumn(tqitemref* item, const locptype& loc, lsttype* list, short op, valpasstype& vp) {
  const short count = item->getparmcount(vp);
  const short first = op == 44 ? 1 : 2;
  const short ndef = static_cast<short>(count - first + 1);
  short position = 0;
  if (op != 44) {
    if (list->getinst()) return 0;
    const int32_t p = parmcolumn(item, 1, vp, list);
    if (p >= 1 && p <= list->colcnt()) position = static_cast<short>(op == 46 ? p + 1 : p);
  }
  fldfnxn ref;
  finfotype info;
  info.type = kCharacter;
  info.subtype = 0;
  info.length = kWideText;
  str255 name, cls;
  if (ndef == 1) {
    {
      allownodatascope nodata;
      if (!item->getparmfnxn(first, vp, ref) && item->getparmval(first, vp, loc, ref) != 0) ref.set1(qnil);
    }
    if (ref.isempty1()) return 0;
    if (!dmcGetftyp(ref, info, &cls)) return 0;
  } else if (ndef >= 2 && ndef <= 4) {
    fldval v;
    item->getparmval(first, vp, v);
    v.getchar(name, 0);
    if (name.empty()) return 0;
    for (short k = 1; k < ndef; ++k) {
      fldval part;
      item->getparmval(static_cast<short>(first + k), vp, part);
      if (!tqitemref::fvaltofinfo(static_cast<short>(3 + k), part, info, cls, loc.app)) return 0;
    }
  }
  short column = 0;
  if (list->addcol(column, ref, info, &cls, &name, 1) != 0 || column <= 0) return 0;
  const short now = list->colcnt();
  if (position == 0 || position >= now) {
    if (lsttype::isfixedkind(list->listtyp())) {
      if (list->isrow() || list->linecnt() > 0) {
        std::vector<short> order(static_cast<size_t>(now) + 1);
        for (short k = 1; k <= now; ++k) order[k] = k;
        list->reordercols(now, order.data());
      } else {
        list->delalllines();
      }
    }
    return column;
  }
  // The new last column moves to position; those from there on move right.
  std::vector<short> order(static_cast<size_t>(now) + 1);
  short k = 1;
  for (short c = 1; c < position; ++c) order[k++] = c;
  order[k++] = now;
  for (short c = position; c < now; ++c) order[k++] = c;
  list->reordercols(now, order.data());
  return position;
}

}  // namespace

bool listnotation::listgroupattrib(tqitemref* item, const locptype& loc, lsttype* list, short a, short b, short c,
                                   valpasstype& vp, fldval& result) {
  const short count = item->getparmcount(vp);
  const bool run = b == kOpValue && c == 0;
  switch (a) {
    case 42:
      if (run && list->linecnt() > 0) {
        const uchar selectedOnly = parmflag(item, 1, vp);
        const bool back = parmflag(item, 2, vp) != 0;
        int32_t line = back ? list->linecnt() : 1;
        if (selectedOnly && !list->islinesel(line, 0)) line = stepline(list, line, back, 1);
        movetoline(item, list, line, result);
        return true;
      }
      item->group1(tqitemref::kListrowItem, 0, 1, 2005, a, b, c, vp, result);
      return true;
    case 44:
    case 45:
    case 46:
      if (run && addline(item, loc, list, a, vp, result)) return true;
      if (b == kOpCando && c == 0) {
        result.setlong(1);
        return true;
      }
      item->group1(tqitemref::kListrowItem, kLineAddCounts, 1, 1948, a, b, c, vp, result);
      return true;
    case 47:
      if (run && list->linecnt() > 0) {
        int32_t from = count >= 1 ? parmline(item, 1, vp, list) : 0;
        const uchar selectedOnly = parmflag(item, 2, vp);
        const bool back = parmflag(item, 3, vp) != 0;
        if (from == 0) from = list->curline();
        int32_t line = 0;
        if (from == 0 && back) {
          // Backwards from no line starts at the last line.
          line = list->linecnt();
          if (selectedOnly && !list->islinesel(line, 0)) line = stepline(list, line, true, 1);
        } else {
          line = stepline(list, from, back, selectedOnly);
        }
        movetoline(item, list, line, result);
        return true;
      }
      item->group1(tqitemref::kListrowItem, 0, 1, 2006, a, b, c, vp, result);
      return true;
    case 49:
      if (run && count >= 1 && removelines(item, list, vp, result)) return true;
      item->group1(tqitemref::kListrowItem, 0, 1, 1994, a, b, c, vp, result);
      return true;
    default:
      item->group1(tqitemref::kListrowItem, 0, 0, 0, a, b, c, vp, result);
      return true;
  }
}

bool listnotation::colgroupattrib(tqitemref* item, const locptype& loc, lsttype* list, short b, short c,
                                  valpasstype& vp, fldval& result) {
  const short count = item->getparmcount(vp);
  const short cols = list->colcnt();
  short column = 0;
  uchar bynumber = 0;
  short counts = 0, desc = 0;
  uchar callable = 0;
  switch (b) {
    case 0:
      if (c == 0) {
        tqitemref* group = vp.item ? vp.item->findparent(kColGroup, kColGroup) : nullptr;
        if (group) {
          result.setitemref(group->dup(nullptr), 1);
          return true;
        }
      }
      break;
    case 40:
      callable = 1;
      if (c == 0) {
        fldfnxn ref;
        if (item->getparmval(1, vp, loc, ref) == 0 && !ref.isempty1()) column = list->findcol(ref, 1);
        if (column == 0) {
          fldval v;
          item->getparmval(1, vp, v);
          str255 name;
          v.getchar(name, 0);
          if (!name.empty()) column = list->findcol(name);
        }
      }
      break;
    case 41:
      callable = 1;
      if (c == 0) {
        fldval v;
        item->getparmval(1, vp, v);
        const int32_t n = v.getlong();
        if (n >= 1 && n <= cols) column = static_cast<short>(n);
        bynumber = 1;
      }
      break;
    case 42:
      callable = 1;
      if (c == 0 && cols >= 1) column = 1;
      break;
    case 44:
    case 45:
    case 46:
      callable = 1;
      counts = kColAddCounts;
      desc = b == 44 ? 1925 : b == 45 ? 1992 : 1993;
      if (c == kOpCando) {
        result.setlong(1);
        return true;
      }
      if (c == 0) column = addcolumn(item, loc, list, b, vp);
      break;
    case 47:
      callable = 1;
      if (c == 0 && count >= 1) {
        const int32_t n = parmcolumn(item, 1, vp, list);
        if (n >= 0 && n + 1 <= cols) column = static_cast<short>(n + 1);
      }
      break;
    case 49:
      callable = 1;
      desc = 1991;
      if (c == 0 && count >= 1 && list->getinst() == nullptr) {
        const int32_t n = parmcolumn(item, 1, vp, list);
        if (n >= 1 && n <= cols) {
          std::vector<short> order(static_cast<size_t>(cols) + 1);
          short k = 1;
          for (short col = 1; col <= cols; ++col)
            if (col != n) order[k++] = col;
          result.setlong(list->reordercols(static_cast<short>(cols - 1), order.data()) == 0 ? 1 : 0);
          return true;
        }
      }
      break;
    default:
      break;
  }
  if (column > 0) {
    columnanswer(item, vp, column, bynumber, result);
    return true;
  }
  item->group1(tqitemref::kListcolItem, counts, callable, desc, kColGroup, b, c, vp, result);
  return true;
}
