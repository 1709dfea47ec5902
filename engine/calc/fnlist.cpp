// Functions 40 and 41: one cell of a list, and the total of a list column
// (or the number of selected lines).

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/iface/dmc.h"
#include "core/util/fldfnxn.h"
#include "data/dfengine.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/fnlib.h"

namespace {

// The built-in hash lists 1 to 8 are the hash variables 231 to 238.
constexpr int16_t kHashListBase = 230;
constexpr short kLastRealColumn = 400;

// A reference followed to the field it finally names; empty when it names
// nothing.
fldfnxn connected(tqtrans* trans, const fldfnxn* ref) {
  fldfnxn out;
  if (!ref || ref->isempty1()) return out;
  out = *ref;
  fldfnxn target;
  if (trans && trans->getchain(out, target, 1)) out = target;
  return out;
}

lsttype* listof(tqtrans* trans, fldfnxn& ref) {
  if (!trans || ref.isempty1()) return nullptr;
  fldval* v = nullptr;
  if (!trans->getfvalp(ref, v, 0, 0, 0) || !v) return nullptr;
  lsttype* list = v->getlist(0, 1, 0);
  return lsttype::isvalid(list) ? list : nullptr;
}

}  // namespace

int16_t calcrec::evallist(int16_t number, int16_t first) {
  const int16_t top = *mTop;
  const int count = top - first + 1;
  const bool withlist = number == 40 ? count >= 3 : count >= 2;
  const int16_t colslot = withlist ? first + 1 : first;

  // The list: a list reference, a hash list by number, else the current
  // list of the thread.
  fldfnxn listref;
  if (withlist) {
    listref = connected(mTrans, mRefs[first]);
    if (listref.isempty1()) {
      exfldval& p1 = mValues[first];
      const int32_t n = p1.gettype() == kInteger ? p1.getlong() : 0;
      if (n >= 1 && n <= 8)
        listref.set(mLoc, kFnHash, static_cast<int16_t>(kHashListBase + n));
      else
        dmrGetcurlist(listref);
    }
  } else {
    dmrGetcurlist(listref);
  }
  int32_t line = 0;
  if (number == 40 && colslot + 1 <= top) {
    exfldval& l = mValues[colslot + 1];
    line = l.getlong(nullptr);
  }
  fldfnxn colref = connected(mTrans, mRefs[colslot]);

  exfldval& result = mValues[first];
  result.setlong(0);
  mRefs[first] = nullptr;
  if (colref.isempty1()) return 0;
  lsttype* list = listof(mTrans, listref);
  if (!list) return 0;
  // Beyond the columns' own references, a column written through the list
  // (lv.qty) names its column as an element of this list: a column added by
  // name carries no reference of its own and is found only that way. A
  // column of another list still finds nothing.
  const short col = list->findcol(colref, 1);

  if (number == 40) {
    if (col <= 0) return 0;
    if (line < 1) line = list->curline();
    fldval cell;
    list->getcval(line, col, kAsStoredType, kAsStoredSubtype, cell);
    result = cell;
    result.makemine1();
    return 0;
  }

  if (col == colLineSelected) {
    int32_t selected = 0;
    for (int32_t i = 1; i <= list->linecnt(); i++)
      if (list->islinesel(i, 0)) selected++;
    result.setlong(selected);
    return 0;
  }
  if (col < 1 || col > kLastRealColumn) return 0;
  finfotype info;
  list->getctyp(col, info);
  const short sub = info.type == kNumber ? info.subtype : 24;
  double total = 0;
  for (int32_t i = 1; i <= list->linecnt(); i++) {
    fldval cell;
    list->getcval(i, col, kNumber, sub, cell);
    double x = 0;
    short dp = 0;
    cell.getnum(x, dp);
    total += x;
  }
  result.setnum(total, sub);
  return 0;
}
