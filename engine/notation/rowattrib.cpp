// What a row item and a column item answer, and the attributes of one line
// of a list shared by row values and row items; a file of its own because
// rows and columns answer many attributes on their own.

#include <string>

#include "core/data/cdeftype.h"
#include "core/data/finfotype.h"
#include "core/data/listlock.h"
#include "core/data/lsttype.h"
#include "core/iface/dmc.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/iface/openlibs.h"
#include "core/iface/tqtrans.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dmcparms.h"
#include "engine/libsetsvc.h"
#include "engine/notation/attnums.h"
#include "engine/notation/reportsvc.h"
#include "engine/notation/tqihistory.h"
#include "engine/notation/tqilist.h"
#include "engine/notation/valpass.h"
#include "engine/tablesvc.h"

namespace {

// Request numbers with a fixed meaning.
constexpr short kValue = 0;
constexpr short kName = 1;
constexpr short kDesc = 2;
constexpr short kAssign = 9;
constexpr short kCanAssign = 10;
constexpr short kCanRun = 11;
constexpr short kGroup = 24;
constexpr short kIdent = 25;
constexpr short kByName = 40;
constexpr short kByNumber = 41;
constexpr short kValueChoices = 29;

// Row and column attributes.
constexpr short kCount = 53;
constexpr short kSelected = 507;
constexpr short kSum = 615;
constexpr short kAvg = 616;
constexpr short kMin = 617;
constexpr short kMax = 618;
constexpr short kCurLine = 622;
constexpr short kClear = 627;
constexpr short kLoadFields = 636;
// A table instance's column left out of INSERT, UPDATE, WHERE.
constexpr short kNoInsertAttr = 911;
constexpr short kNoUpdateAttr = 912;
constexpr short kNoWhereAttr = 949;
constexpr short kLoadColumns = 637;
constexpr short kCopyLine = 638;
constexpr short kDedup = 639;
constexpr short kFieldName = 443;
constexpr short kFullFieldName = 1043;

// Description texts (attribute numbers whose description is the text).
constexpr short kDescSelected = 1937;
constexpr short kDescCount = 1986;

constexpr short kMaxColumn = 400;
constexpr short kFloating = 24;

// What a row or column item answers of itself: a copy of it under the chain
// that names its list (0), and that chain (24, its group). False for any
// other request.
template <class Item, class Number>
bool selfanswer(Item* self, Number number, short a, short b, fldval& result) {
  if (b == kCanRun) {
    result.setlong(1);
    return true;
  }
  if (b != kValue) return false;
  tqitemref* chain = listnotation::getlstnotation(self, 0, 0, nullptr);
  if (a == kGroup)
    result.setitemref(chain ? chain : new tqitemref, 1);
  else
    result.setitemref(chain ? static_cast<tqitemref*>(Item::make(number, chain, 0)) : self->dup(nullptr), 1);
  return true;
}

int32_t fixrow(lsttype* list, int32_t row) { return listnotation::currentline(list, row); }

// The list a row or column item reaches, locked while the caller works on
// it; a path that starts at a value item (which no lock can walk) is
// followed without a lock: the value item owns the list for as long as the
// item chain lives.
lsttype* itemlist(tqitemref* item, listlock& lock, locptype* loc, uchar forUpdate) {
  if (lsttype* list = lock.set(item, loc, forUpdate, 0)) return list;
  return listnotation::getlstptr(item, loc, forUpdate, 0, 0);
}

// "C" and the column number, the name of a column without one.
void columnletter(short column, str255& name) {
  const std::string text = "C" + std::to_string(column);
  name.set(reinterpret_cast<const uchar*>(text.data()), static_cast<short>(text.size()), kCsetNative);
}

void columnname(lsttype* list, short column, str255& name) {
  name.clear();
  if (list) list->getcol(column, 0, name);
  if (name.empty()) columnletter(column, name);
}

bool flagparm(tqitemref* item, short i, valpasstype& vp) {
  if (item->getparmcount(vp) < i) return false;
  fldval v;
  item->getparmval(i, vp, v);
  return v.getlong() != 0;
}

void description(short id, fldval& result) {
  str255 text;
  attnums::getdescstr(id, text);
  result.setchar(text, 0);
}

// The list a parameter names for a line copy: a list variable (locked), a
// list value, or the list of an item reference (locked) whose row item
// gives the source line. held keeps a list value alive.
lsttype* sourcelist(tqitemref* item, valpasstype& vp, listlock& lock, fldval& held, int32_t& line) {
  line = 0;
  fldfnxn ref;
  if (item->getparmfnxn(1, vp, ref) && !ref.isempty1()) {
    if (lsttype* list = lock.set(ref)) return list;
  }
  item->getparmval(1, vp, held);
  if (held.gettype() == kList) return held.getlist(0, 0, held.getsubtype() == 1);
  if (held.gettype() == kItemref) {
    tqitemref* target = held.getliveitem();
    if (target == nullptr) return nullptr;
    line = listnotation::getlstrowno(target);
    if (lsttype* list = lock.set(target, nullptr, 0, 0)) return list;
    return listnotation::getlstptr(target, nullptr, 0, 0, 0);
  }
  return nullptr;
}

// Copies values between a line and fields or values (636: to the fields,
// 637: into the line). The tokenised parameters go to the list; evaluated
// parameters (an array) are applied here one by one.
short loadline(tqitemref* item, lsttype* list, int32_t row, short a, valpasstype& vp) {
  const locptype& loc = listnotation::requestloc(vp);
  locptype at;
  uchar* parms = nullptr;
  int32_t parmlen = 0;
  vp.getparameters(at, parms, parmlen);
  if (parmlen >= 0 || parmlen == valpasstype::kEmptyList) {
    uchar* block = parmlen > 0 ? parms : nullptr;
    const int32_t n = parmlen > 0 ? parmlen : 0;
    return a == kLoadFields ? list->getlval(nullptr, row, &loc, block, n, 1)
                            : list->putlval(nullptr, row, &loc, block, n, 1);
  }
  const short count = item->getparmcount(vp);
  if (count == 0)
    return a == kLoadFields ? list->getlval(nullptr, row, &loc, nullptr, 0, 1)
                            : list->putlval(nullptr, row, &loc, nullptr, 0, 1);
  const short cols = list->colcnt();
  for (short i = 1; i <= count && i <= cols; ++i) {
    if (a == kLoadColumns) {
      fldval v;
      item->getparmval(i, vp, v);
      list->putcval(row, i, v);
    } else {
      fldfnxn ref;
      if (!item->getparmfnxn(i, vp, ref) || ref.isempty1()) continue;
      fldval v;
      list->getcval(row, i, fftAnyChar, 255, v);
      v.makemine1();
      if (short err = dmcPutfval(ref, v)) return err;
    }
  }
  return 0;
}

}  // namespace

// ---------------------------------------------------------------- a line of a list

int32_t listnotation::currentline(lsttype* list, int32_t row) {
  if (row != 0) return row;
  if (list->isrow()) return 1;
  // A calculation evaluated for one line (a sort key, a search) sees that
  // line as the current line of the list the transaction shadows.
  const tqtrans* trans = threadDMvars::current().currtrans;
  if (const int32_t line = trans ? trans->shadowlineof(list) : 0; line > 0) return line;
  return list->curline();
}

bool listnotation::rowattrib(tqitemref* item, lsttype* list, int32_t row, short a, short b, short c,
                             valpasstype& vp, fldval& result) {
  if (list == nullptr) return false;
  row = fixrow(list, row);
  const int32_t count = list->isrow() ? 1 : list->linecnt();
  if (row < 1 || row > count) return false;

  if (c == 0 && (b == kValue || b == kCanRun)) {
    switch (a) {
      case kAssign:
      case kCopyLine: {
        if (b == kCanRun) {
          result.setlong(1);
          return true;
        }
        listlock lock;
        fldval held;
        int32_t from = 0;
        lsttype* source = sourcelist(item, vp, lock, held, from);
        if (source == nullptr || !lsttype::isvalid(source)) {
          result.setlong(0);
          return true;
        }
        from = fixrow(source, from);
        // A source line that does not exist copies nothing: answering 1
        // would report the line emptied by a copy of nothing as a success.
        const int32_t fromcount = source->isrow() ? 1 : source->linecnt();
        if (from < 1 || from > fromcount) {
          result.setlong(0);
          return true;
        }
        const uchar byName = flagparm(item, 2, vp) ? 1 : 0;
        result.setlong(list->putlval(byName, row, source, from) == 0 ? 1 : 0);
        return true;
      }
      case kClear:
        if (b == kCanRun) {
          result.setlong(1);
        } else if (item->hasparms(vp)) {
          list->clrline(row);
          result.setlong(1);
        } else {
          result.setlong(0);
        }
        return true;
      case kLoadFields:
      case kLoadColumns:
        if (b == kCanRun)
          result.setlong(1);
        else
          result.setlong(item->hasparms(vp) && loadline(item, list, row, a, vp) == 0 ? 1 : 0);
        return true;
      default:
        break;
    }
  }
  if (list->getltyp() == listSmart && smartrowattrib(item, list, row, 0, a, b, c, vp, result)) return true;
  // Report positions belong to the report engine, which keeps its print
  // positions in lists of their own role; any line takes one made from
  // the parameters of 610.
  constexpr short kSetPosition = 610;
  return (a == kSetPosition || list->getrole() == reportservice::kPositionRole) &&
         reportruns().positionattrib(list, row, item, a, b, c, vp, result);
}

// ---------------------------------------------------------------- the row item

bool tqiListrow::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  switch (a) {
    case kValue:
    case kGroup:
      if (selfanswer(this, mRow, a, b, result)) return true;
      break;
    case kName:
      if (b == kValue) {
        if (anum() != 0) return tqitemref::value1(a, 0, c, vp, result);
        const std::string text = std::to_string(mRow);
        result.setchar(kCsetNative, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()),
                       0);
        return true;
      }
      break;
    case kIdent:
    case kCurLine:
      if (b == kValue) {
        result.setlong(mRow);
        return true;
      }
      if (b == kCanRun && c == 0) {
        result.setlong(1);
        return true;
      }
      break;
    case kByName:
      if (b == kCanRun) {
        result.setlong(1);
        return true;
      }
      if (b == kValue && c == 0) {
        listlock lock;
        lsttype* list = itemlist(this, lock, nullptr, 0);
        fldval p;
        getparmval(1, vp, p);
        str255 text;
        p.getchar(text, 0);
        short column = list && !text.empty() ? list->findcol(text) : 0;
        if (column == 0) {
          // The cell form names a column of this row only: a row part is
          // refused.
          bool rowpart = false;
          for (short i = 1; i <= text.len(); ++i)
            if (text[i] == 'R' || text[i] == 'r') rowpart = true;
          int16_t col = 0;
          int32_t r = 0;
          if (!rowpart && tqiListelem::parsename(text, col, r)) column = col;
        }
        if (column > 0) {
          result.setitemref(tqiListelem::make(list, column, mRow, dup(nullptr), 0), 1);
          return true;
        }
        return tqitemref::value1(kByName, 0, 0, vp, result);
      }
      break;
    case kByNumber:
      if (b == kCanRun) {
        result.setlong(1);
        return true;
      }
      if (b == kValue && c == 0) {
        listlock lock;
        lsttype* list = itemlist(this, lock, nullptr, 0);
        if (list == nullptr) list = getLstFromFldval();
        fldval p;
        getparmval(1, vp, p);
        const int32_t n = p.getlong();
        if (n >= 1 && n <= kMaxColumn) {
          result.setitemref(tqiListelem::make(list, static_cast<int16_t>(n), mRow, dup(nullptr), 0), 1);
          return true;
        }
        return tqitemref::value1(kByNumber, 0, 0, vp, result);
      }
      break;
    case kSelected: {
      if (c != 0) break;
      listlock lock;
      lsttype* list = itemlist(this, lock, nullptr, 1);
      if (list == nullptr) break;
      // From now on the item stands for the line that was current.
      if (mRow == 0) mRow = fixrow(list, 0);
      switch (b) {
        case kValue:
          result.setlong(list->islinesel(mRow, 0) ? 1 : 0);
          return true;
        case kDesc:
          description(kDescSelected, result);
          return true;
        case kAssign: {
          fldval p;
          getparmval(1, vp, p);
          result.setlong(list->selline(mRow, p.getlong() != 0 ? 1 : 0, 0) == 0 ? 1 : 0);
          return true;
        }
        case kCanAssign:
          result.setlong(1);
          return true;
        default:
          return tqitemref::value1(kSelected, b, 0, vp, result);
      }
    }
    default: {
      locptype loc;
      listlock lock;
      lsttype* list = itemlist(this, lock, &loc, 1);
      if (list == nullptr) break;
      const locptype* saved = vp.location;
      if (saved == nullptr) vp.location = &loc;
      const bool handled = listnotation::rowattrib(this, list, mRow, a, b, c, vp, result);
      vp.location = saved;
      if (handled) return true;
      break;
    }
  }
  return tqitemref::value1(a, b, c, vp, result);
}

// ---------------------------------------------------------------- the column item

namespace {

bool carriesclass(ffttype t) { return t == kObject || t == kList || t == 36; }

// Sum, average, minimum or maximum of a column's non-null values.
void columnstat(lsttype* list, short column, short a, uchar selectedOnly, fldval& result) {
  if (list == nullptr || column < 1 || column > list->colcnt()) {
    result.setnum(0, kFloating);
    return;
  }
  finfotype info;
  list->getctyp(column, info);
  short dp = info.type == kNumber ? info.subtype : kFloating;
  const int32_t count = list->isrow() ? 1 : list->linecnt();
  double acc = 0;
  int32_t counted = 0;
  for (int32_t line = 1; line <= count; ++line) {
    if (selectedOnly && !list->islinesel(line, 0)) continue;
    fldval v;
    list->getcval(line, column, fftAnyChar, 255, v);
    if (v.isnull()) continue;
    double x = 0;
    short vdp = 0;
    v.getnum(x, vdp);
    if (a == kSum || a == kAvg)
      acc += x;
    else if (counted == 0 || (a == kMin ? x < acc : x > acc))
      acc = x;
    ++counted;
  }
  if (a == kAvg && counted > 0) {
    acc /= counted;
    dp = kFloating;
  }
  result.setnum(acc, dp);
}

// Removes the lines whose value in the column equals the next kept line's,
// from the last line up; the number removed.
int32_t removeduplicates(lsttype* list, short column, uchar nocase) {
  const int32_t count = list->linecnt();
  if (count < 2) return 0;
  fldval ref;
  list->getcval(count, column, fftAnyChar, 255, ref);
  ref.makemine1();
  int32_t removed = 0;
  for (int32_t line = count - 1; line >= 1; --line) {
    fldval v;
    list->getcval(line, column, fftAnyChar, 255, v);
    v.makemine1();
    if (v.compare(ref, nocase) == 0) {
      if (list->delline(line) == 0) ++removed;
    } else {
      ref = v;
      ref.makemine1();
    }
  }
  return removed;
}

// Moves column from to position to (both within 1..count).
short movecolumn(lsttype* list, short from, short to) {
  const short count = list->colcnt();
  short order[kMaxColumn + 1] = {};
  short k = 1;
  for (short pos = 1; pos <= count; ++pos) {
    if (pos == to) {
      order[pos] = from;
      continue;
    }
    if (k == from) ++k;
    order[pos] = k++;
  }
  return list->reordercols(count, order);
}

}  // namespace

bool tqiListcol::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  const short col = mColumn;
  if (a == kNoInsertAttr || a == kNoUpdateAttr || a == kNoWhereAttr) {
    // The table instance of the list keeps these flags of its columns.
    listlock lock;
    lsttype* list = itemlist(this, lock, nullptr, 0);
    if (list != nullptr && list->getinst() != nullptr) {
      fldval p;
      if (b == kAssign) getparmval(1, vp, p);
      if (tables().columnattrib(list->getinst(), col, a, b, c, p, result)) return true;
    }
  }
  switch (a) {
    case kValue:
    case kGroup:
      if (c == 0 && selfanswer(this, col, a, b, result)) return true;
      break;
    case kIdent:
      if (c != 0) break;
      if (b == kValue) {
        result.setlong(col);
        return true;
      }
      if (b == kCanAssign) {
        result.setlong(1);
        return true;
      }
      if (b == kAssign) {
        listlock lock;
        lsttype* list = itemlist(this, lock, nullptr, 1);
        fldval p;
        getparmval(1, vp, p);
        const int32_t n = p.getlong();
        const short count = list ? list->colcnt() : 0;
        if (list == nullptr || list->getinst() != nullptr || n < 1 || n > count || col < 1 || col > count) {
          result.setlong(0);
          return true;
        }
        if (n != col && movecolumn(list, col, static_cast<short>(n)) != 0) {
          result.setlong(0);
          return true;
        }
        if (!bynumber()) mColumn = static_cast<int16_t>(n);
        result.setlong(1);
        return true;
      }
      break;
    case kName:
    case kFieldName:
    case kFullFieldName: {
      if (c != 0) break;
      if (b == kValue) {
        if (a == kName && anum() != 0) break;
        listlock lock;
        lsttype* list = itemlist(this, lock, nullptr, 0);
        str255 name;
        if (a == kName) {
          columnname(list, col, name);
        } else if (list) {
          // The name of the bound field; the full name of a file class's
          // field puts the name of the field's library in front.
          fldfnxn ref;
          list->getcol(col, ref);
          if (!ref.isempty1()) dmcGetname(ref, 1, name);
          if (a == kFullFieldName && !ref.isempty1() && fldfnxn::isfilefield(ref.fn) &&
              openlibs::isopen(ref.loc.app)) {
            str255 full = libsettings().internalname(ref.loc.app);
            full.concat(sepch, kCsetNative);
            full.concat(name);
            name = full;
          }
        }
        result.setchar(name, 0);
        return true;
      }
      if (b >= 4 && b <= 6) {
        finfotofval(b, kCharacter, 0, 255, result);
        return true;
      }
      if (b == kAssign) {
        locptype loc;
        listlock lock;
        lsttype* list = itemlist(this, lock, &loc, 1);
        if (list == nullptr) break;
        if (a == kName) {
          fldval p;
          getparmval(1, vp, p);
          str255 text;
          p.getchar(text, 0);
          result.setlong(list->setcol(col, nullptr, &text) == 0 ? 1 : 0);
          return true;
        }
        fldfnxn ref;
        if (getparmval(1, vp, loc, ref) == 0 && !ref.isempty1()) {
          list->setcol(col, ref, 1);
          result.setlong(1);
          return true;
        }
        return tqitemref::value1(a, kAssign, 0, vp, result);
      }
      if (b == kCanAssign) {
        result.setlong(1);
        return true;
      }
      break;
    }
    case kCount:
      if (b == kValue) {
        const uchar selectedOnly = flagparm(this, 1, vp) ? 1 : 0;
        listlock lock;
        lsttype* list = itemlist(this, lock, nullptr, 1);
        int32_t n = 0;
        if (list && col >= 1 && col <= list->colcnt()) {
          const int32_t count = list->isrow() ? 1 : list->linecnt();
          for (int32_t line = 1; line <= count; ++line) {
            if (selectedOnly && !list->islinesel(line, 0)) continue;
            fldval* cell = nullptr;
            list->getcvalp(line, col, cell, 0);
            if (cell && !cell->isnull()) ++n;
          }
        }
        result.setlong(n);
        return true;
      }
      if (b == kDesc) {
        description(kDescCount, result);
        return true;
      }
      break;
    case kSum:
    case kAvg:
    case kMin:
    case kMax:
      if (b == kValue) {
        const uchar selectedOnly = flagparm(this, 1, vp) ? 1 : 0;
        listlock lock;
        columnstat(itemlist(this, lock, nullptr, 1), col, a, selectedOnly, result);
        return true;
      }
      break;
    case kClear:
      if (b == kValue) {
        listlock lock;
        lsttype* list = col >= 1 && hasparms(vp) ? itemlist(this, lock, nullptr, 1) : nullptr;
        if (list == nullptr || col > list->colcnt()) {
          result.setlong(0);
          return true;
        }
        finfotype info;
        list->getctyp(col, info);
        const int32_t count = list->isrow() ? 1 : list->linecnt();
        for (int32_t line = 1; line <= count; ++line) {
          fldval empty;
          empty.setempty(info.type, info.subtype);
          list->putcval(line, col, empty);
        }
        result.setlong(1);
        return true;
      }
      break;
    case 630:
    case 631:
    case 632:
    case 441:
    case 600:
    case 601: {
      if (c != 0) break;
      if (b == kCanAssign) {
        result.setlong(1);
        return true;
      }
      if (b != kValue && b != kAssign && b != kValueChoices) break;
      locptype loc;
      listlock lock;
      lsttype* list = itemlist(this, lock, &loc, b == kAssign ? 1 : 0);
      if (list == nullptr || (b == kAssign && !hasparms(vp))) return tqitemref::value1(a, b, 0, vp, result);
      finfotype info;
      list->getctyp(col, info);
      str255 cls;
      if (carriesclass(info.type)) list->getcolclass(col, cls);
      if (b == kValue) {
        finfotofval(a, info.type, info.subtype, info.length, cls, result);
        return true;
      }
      if (b == kAssign) {
        fldval p;
        getparmval(1, vp, p);
        bool ok = fvaltofinfo(a, p, info, cls, loc.app);
        if (ok) {
          ok = list->setcol(col, &info, nullptr) == 0;
          if (ok && carriesclass(info.type)) list->setcolclass(col, cls);
        }
        result.setlong(ok ? 1 : 0);
        return true;
      }
      // The value choices of the type and subtype attributes.
      if (a != 631 && a != 600) return true;
      {
        // The SQL classes of the item's library and of the other open
        // libraries for lists and rows.
        int32_t fn = 0;
        tqappfile* lib = nullptr;
        getFnAndApp(fn, lib);
        attnums::doPropListSubtypes(result, info.type, lib, fn);
      }
      return true;
    }
    case kDedup:
      if (b == kValue) {
        result.setlong(0);
        if (!hasparms(vp) || col < 1) return true;
        listlock lock;
        lsttype* list = itemlist(this, lock, nullptr, 1);
        // A column the list does not have would read as empty on every line
        // and remove all lines but one.
        if (list == nullptr || list->isrow() || col > list->colcnt()) return true;
        const uchar sortFirst = flagparm(this, 1, vp) ? 1 : 0;
        const uchar nocase = flagparm(this, 2, vp) ? 1 : 0;
        if (sortFirst) {
          cdeftype def(list, col, nocase, 0);
          const short err = list->sort(def, threadGMvars::current().breakallowed);
          if (err != 0 && err != 1) return true;
        }
        result.setlong(removeduplicates(list, col, nocase));
        return true;
      }
      break;
    default:
      // 911, 912 and 949 belong to table instances, which answer them
      // through their class; lists without one use the default.
      break;
  }
  return tqitemref::value1(a, b, c, vp, result);
}
