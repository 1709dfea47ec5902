// What a list or row value answers through notation: its own attributes and
// methods (counts, current line, kind, column definitions, search, sort,
// merge, totals) and the order in which a request it does not answer is
// handed on (smart list, then the current line's row attributes).

#include "engine/notation/attnums.h"
#include "engine/notation/attops.h"
#include "engine/notation/tqilist.h"

#include <vector>

#include "core/data/cdeftype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/iface/appsvc.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmsearch.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/iface/tqtrans.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "engine/classrefsvc.h"
#include "engine/method/instfmt.h"
#include "engine/method/sqclist.h"
#include "engine/notation/tqivar.h"
#include "engine/notation/valpass.h"
#include "engine/tablesvc.h"

namespace {

constexpr short kMaxColumn = 400;
constexpr int32_t kWideText = 100000000;
// Sort takes at most nine pairs of parameters.
constexpr short kMaxSortPairs = 9;

bool istrue(fldval& v) { return v.getlong() != 0; }

// Sets the running thread's parameter-reference item for a scope and puts
// the previous one back, also when the scope unwinds.
class parmrefscope {
 public:
  explicit parmrefscope(tqitemref* item) : mPrevious(tqitemref::setparmrefitem(item)) {}
  ~parmrefscope() { tqitemref::setparmrefitem(mPrevious); }
  parmrefscope(const parmrefscope&) = delete;
  parmrefscope& operator=(const parmrefscope&) = delete;

 private:
  tqitemref* mPrevious;
};

// Parameter i as a tokenised calculation of kind 1 or 2.
bool parmcalc(tqitemref* item, short i, valpasstype& vp, handle& calc, short& kind) {
  kind = 0;
  return item->getparmcalc(i, vp, calc, kind) && (kind == 1 || kind == 2) && calc.size() > 0;
}

// Parameter i as a field reference: the parameter itself when it is one,
// else its text read as a field name at the location (with allownodata
// set); empty when neither.
void parmref(tqitemref* item, short i, valpasstype& vp, const locptype& loc, fldfnxn& ref) {
  allownodatascope nodata;
  if (item->getparmfnxn(i, vp, ref)) return;
  if (item->getparmval(i, vp, loc, ref) != 0) ref.set1(qnil);
}

// Evaluates a tokenised calculation for one line: the line becomes current
// and the location's transaction reads the list's columns at that line
// while it runs.
int16_t evalonline(lsttype* list, const locptype& loc, short kind, handle& calc, int32_t line, fldval& out) {
  list->setcurline(line);
  tqtrans* trans = loc.getTrans();
  if (trans == nullptr) return kErrNotSupported;
  qlist q(list);
  shadowlist shadow(trans, q, line, 0);
  return trans->evalcalc(loc, kind, calc.data(), static_cast<int32_t>(calc.size()), kAsStoredType, kAsStoredSubtype,
                         out);
}

// A cell item for a column of the list under a copy of item.
void cellanswer(tqitemref* item, lsttype* list, short column, int32_t row, fldval& result) {
  result.setitemref(tqiListelem::make(list, column, row, item->dup(nullptr), 0), 1);
}

// Attribute 609: binds the list's columns to fields, in order.
void bindcolumns(tqitemref* item, lsttype* list, const locptype& loc, valpasstype& vp, fldval& result) {
  const short n = item->getparmcount(vp);
  if (n == 0) {
    result.setlong(0);
    return;
  }
  list->setinst(nullptr);
  str255 none;
  list->setclassname(none);
  short column = 1;
  for (short i = 1; i <= n; ++i) {
    fldfnxn ref;
    parmref(item, i, vp, loc, ref);
    // File classes name no fields here yet: a parameter that is no field
    // binds its column to nothing.
    list->setcol(column++, ref, 1);
  }
  result.setlong(1);
}

// Attribute 626: defines the columns from fields.
void definecolumns(tqitemref* item, lsttype* list, const locptype& loc, valpasstype& vp, fldval& result) {
  const short n = item->getparmcount(vp);
  if (n == 0) {
    if (item->hasparms(vp)) list->clear(listVariable);
    result.setlong(item->hasparms(vp) ? 1 : 0);
    return;
  }
  list->clear(listVariable);
  for (short i = 1; i <= n; ++i) {
    fldfnxn ref;
    parmref(item, i, vp, loc, ref);
    if (!ref.isempty1()) {
      ref.resolve();
      finfotype info;
      str255 cls;
      if (!tqclientsvc::getfinfo(ref, info, &cls, 0)) info = finfotype{};
      short col = 0;
      list->addcol(col, ref, info, &cls, nullptr, 0);
    } else {
      finfotype info;
      info.type = kCharacter;
      info.subtype = 0;
      info.length = kWideText;
      str255 cls;
      fldfnxn unbound;
      short col = 0;
      list->addcol(col, unbound, info, &cls, nullptr, 0);
    }
  }
  result.setlong(1);
}

// Attribute 628: defines the list from a schema, query or table class named
// by parameter 1 (a name or a class item), through the table instances of
// the SQL layer.
void definefromclass(tqitemref* item, lsttype* list, const locptype& loc, valpasstype& vp, fldval& result) {
  fldval v;
  item->getparmval(1, vp, v);
  classref cls;
  if (v.gettype() == kItemref) {
    if (tqitemref* held = v.getliveitem()) {
      locptype at;
      held->getLocp(at, 1);
      cls.app = at.app;
      cls.cls = at.cls - locptype::kClassBase;
    }
  } else {
    str255 name;
    v.getchar(name, 0);
    short type = 0;
    if (name.len() == 0 || !classrefs().findfullname(cls, name, loc.app, &type, 0)) cls = classref{};
  }
  if (!instfmt::isvalidclass(cls)) {
    setrterror(kErrNoTableClass);
    return;
  }
  const int16_t err = tables().definefromclass(list, cls, item, &vp, 0);
  if (err != 0) {
    setrterror(err);
    return;
  }
  result.setlong(1);
}

// Attribute 629: copies another list's definition.
void copydefinition(tqitemref* item, lsttype* list, const locptype& loc, short a, valpasstype& vp,
                    fldval& result) {
  if (item->getparmcount(vp) == 0) {
    if (item->hasparms(vp)) list->clear(listVariable);
    result.setlong(item->hasparms(vp) ? 1 : 0);
    return;
  }
  result.setlong(0);
  if (a == kListDefineFromClass) {
    definefromclass(item, list, loc, vp, result);
    return;
  }
  if (a != kListCopyDefinition) return;
  listlock lock;
  lsttype* source = nullptr;
  fldfnxn ref;
  if (item->getparmfnxn(1, vp, ref)) source = lock.set(ref);
  fldval held;
  if (source == nullptr) {
    item->getparmval(1, vp, held);
    if (held.gettype() == kList) source = held.getlist(0, 1, held.getsubtype() == 1);
  }
  (void)loc;
  if (source == nullptr || source == list || !lsttype::isvalid(source)) return;
  // A source that belongs to an instance would make an instance of its
  // class for this list, which needs the instances of the library layer.
  if (source->getinst()) return;
  list->clear(source->getltyp() == listSmart ? listVariable : source->getltyp());
  list->copydef(source, 0, 1);
  result.setlong(1);
}

// Attribute 633: search by a calculation.
void search(tqitemref* item, lsttype* list, const locptype& loc, valpasstype& vp, fldval& result) {
  result.setlong(0);
  const short n = item->getparmcount(vp);
  if (n == 0) return;
  auto flag = [&](short i, uchar dflt) -> uchar {
    if (i > n) return dflt;
    fldval v;
    item->getparmval(i, vp, v);
    return istrue(v) ? 1 : 0;
  };
  const uchar fromStart = flag(2, 1), selectedOnly = flag(3, 0), selectMatches = flag(4, 1),
              deselectOthers = flag(5, 1);
  ownedhandle held;  // the calculation's tokens, freed on every way out
  handle& calc = held.h;
  short kind = 0;
  if (!parmcalc(item, 1, vp, calc, kind)) return;
  fldval calcvalue;
  calcvalue.setbinary(kBinary, calc.data(), static_cast<int32_t>(calc.size()), 0);

  threadGMvars& gm = threadGMvars::current();
  parmrefscope parmref(item);
  gm.srchmark = 1;
  gm.linereadmark = 0;
  handle built;
  short err = dmcAddsearchitem(built, 47, nullptr, nullptr, 0, 16);
  if (!err) err = dmcAddsearchitem(built, 49, nullptr, nullptr, 0, 16);
  if (!err) {
    gm.srchmark2 = 1;
    fldfnxn at;
    at.set(loc, 0, 0);
    err = dmcAddsearchitem(built, 31, &at, &calcvalue, 1, 16);
  }
  if (!err) err = dmcAddsearchitem(built, 48, nullptr, nullptr, 0, 16);
  int32_t found = 0;
  if (!err) err = list->search(built, fromStart, selectedOnly, selectMatches, deselectOthers, found);
  if (err) found = 0;
  if (!selectMatches && !deselectOthers) {
    list->setcurline(found);
    list->setalt(altSelection);
  }
  dmcDisposesearch(built);
  gm.srchmark = 0;
  gm.srchmark2 = 0;
  if (err) setrterror(err);
  result.setlong(found);
}

// Attribute 634: sort by columns and calculations, in pairs of parameters.
void sort(tqitemref* item, lsttype* list, const locptype& loc, valpasstype& vp, fldval& result) {
  result.setlong(0);
  const short n = item->getparmcount(vp);
  if (n == 0) return;
  stfldtype fields;
  fields = qnil;
  parmrefscope parmref(item);
  for (short k = 1; k <= kMaxSortPairs; ++k) {
    const short first = static_cast<short>(2 * k - 1);
    if (first > n) break;
    fields.count = k;
    stflditem& it = fields.items[k - 1];
    it = qnil;
    bool made = false;
    fldfnxn ref;
    if (item->getparmfnxn(first, vp, ref) && !ref.endsincall()) {
      // Only a try whether the parameter names a column: a path that does
      // not resolve here (a method of an object in the cells, with no
      // current line) is no error, as it sorts as a calculation below,
      // which reports what fails on a line. Resolved once, quietly; the
      // simple form is then taken without resolving again. A path ending
      // in a call names no column, and is not resolved at all: that would
      // run the call once more than the sort needs.
      quietcustomscope quiet;
      ref.resolve(0);
      if (ref.irefset()) ref.issimplefnxn1(0, 1, 0, 0);
      const short col = list->findcol(ref, 1);
      if (col >= 1 && col <= kMaxColumn) {
        it.ref = ref;
        made = true;
      }
    }
    if (!made) {
      ownedhandle held;  // the calculation's tokens, freed on every way out
      handle& calc = held.h;
      short kind = 0;
      if (!parmcalc(item, first, vp, calc, kind)) return;  // neither a column nor a calculation: nothing sorted
      // The result type decides how the calculation's values compare.
      fldval probe;
      const int32_t current = list->curline();
      setrterror(0);
      evalonline(list, loc, kind, calc, current > 0 ? current : 1, probe);
      list->setcurline(current);
      // A calculation that fails on a line fails on every line and leaves
      // the order as it was: that is no sort, and the answer says so.
      if (getrterror() != 0 && list->linecnt() > 0) return;
      ffttype type = probe.gettype();
      short subtype = probe.getsubtype();
      if (type != kCharacter && type != kDate) {
        type = kNumber;
        subtype = 24;
      }
      auto* c = new calcstruct;
      c->set(loc, kind, calc.data(), static_cast<int32_t>(calc.size()), type, subtype, 512);
      it.setcalc(c, 0);
    }
    fldval order;
    if (first + 1 <= n) item->getparmval(static_cast<short>(first + 1), vp, order);
    const int32_t flags = order.getlong();
    it.descending = (flags & 1) ? 1 : 0;
    it.upper = (flags & 2) ? 1 : 0;
  }
  const short err = list->sort(fields, threadGMvars::current().breakallowed);
  if (err) setrterror(err);
  result.setlong(err == 0 ? 1 : 0);
}

// Attribute 635: merge another list's lines in.
void merge(tqitemref* item, lsttype* list, const locptype& loc, valpasstype& vp, fldval& result) {
  result.setlong(0);
  const short n = item->getparmcount(vp);
  if (n == 0) return;
  listlock lock;
  lsttype* source = nullptr;
  int32_t sourcerow = 0;
  fldfnxn ref;
  fldval held;
  if (item->getparmfnxn(1, vp, ref)) source = lock.set(ref);
  if (source == nullptr) {
    item->getparmval(1, vp, held);
    if (held.gettype() == kList) {
      source = held.getlist(0, 1, held.getsubtype() == 1);
    } else if (held.gettype() == kItemref) {
      tqitemref* target = held.getliveitem();
      if (target) {
        locptype at = loc;
        source = lock.set(target, &at, 0, 0);
        sourcerow = listnotation::getlstrowno(target);
      }
    }
  }
  if (source == nullptr) return;
  auto flag = [&](short i) -> uchar {
    if (i > n) return 0;
    fldval v;
    item->getparmval(i, vp, v);
    return istrue(v) ? 1 : 0;
  };
  const short err = list->merge(flag(2), flag(3), source, sourcerow, n >= 4 ? flag(4) : 0);
  if (err) setrterror(err);
  result.setlong(err == 0 ? 1 : 0);
}

// Attribute 1099: the total of a calculation over every line.
void total(tqitemref* item, lsttype* list, const locptype& loc, valpasstype& vp, fldval& result) {
  ownedhandle held;  // the calculation's tokens, freed on every way out
  handle& calc = held.h;
  short kind = 0;
  if (!parmcalc(item, 1, vp, calc, kind)) {
    result.setnull(kCharacter, 0);
    return;
  }
  const int32_t count = list->isrow() ? 1 : list->linecnt();
  if (count == 0) {
    result.setnum(0, 24);
    return;
  }
  const int32_t current = list->curline();
  double sum = 0;
  short dp = 24;
  parmrefscope parmref(item);
  for (int32_t line = 1; line <= count; ++line) {
    fldval v;
    const int16_t err = evalonline(list, loc, kind, calc, line, v);
    if (err) {
      setrterror(err);
      break;
    }
    double x = 0;
    short places = 0;
    v.getnum(x, places);
    if (line == 1) dp = v.gettype() == kNumber ? v.getsubtype() : 24;
    sum += x;
  }
  list->setcurline(current);
  result.setnum(sum, dp);
}

}  // namespace

bool listnotation::listattrib(tqitemref* item, lsttype* list, short a, short b, short c, valpasstype& vp,
                              fldval& result) {
  if (list == nullptr || !lsttype::isvalid(list)) return false;
  const locptype& loc = requestloc(vp);
  const bool row = list->isrow();
  // The owning instance would be asked first for attributes from 60 on;
  // instances do not answer notation requests yet, so the list answers.
  const bool plain = b == kOpGet && c == 0;
  switch (a) {
    case 0:
      if (plain && !row && item->getparmcount(vp) == 2) {
        getlistelement(item, loc, list, vp, result);
        return true;
      }
      break;
    case attnums::kFindname:
      if (plain) {
        fldval name;
        item->getparmval(1, vp, name);
        str255 text;
        name.getchar(text, 0);
        tqitemref* parent = item->dup(nullptr);
        if (tqitemref* cell = cellbyname(list, text, parent)) {
          result.setitemref(cell, 1);
          return true;
        }
        delete parent;
        c = 0;
      } else if (b == kOpCanDo) {
        result.setlong(1);
        return true;
      }
      break;
    case attnums::kFindident:
      if (plain) {
        fldval number;
        item->getparmval(1, vp, number);
        const int32_t n = number.getlong();
        if (!row && n >= 0) {
          result.setitemref(tqiListrow::make(n, item->dup(nullptr), 0), 1);
          return true;
        }
        if (row && n > 0 && n <= kMaxColumn) {
          cellanswer(item, list, static_cast<short>(n), 0, result);
          return true;
        }
        c = 0;
      } else if (b == kOpCanDo) {
        result.setlong(1);
        return true;
      }
      break;
    case attnums::kFirst: case 43: case attnums::kAdd: case attnums::kAddbefore: case attnums::kAddafter:
    case attnums::kNext: case 48: case attnums::kRemove:
      if (!row) return listgroupattrib(item, loc, list, a, b, c, vp, result);
      break;
    case kListSmart:
      if (c != 0) break;
      if (b == kOpGet) {
        result.setlong(list->getltyp() == listSmart ? 1 : 0);
        return true;
      }
      if (b == kOpAssign) {
        fldval v;
        item->getparmval(1, vp, v);
        result.setlong(!row && list->setsmart(istrue(v) ? 1 : 0) == 0 ? 1 : 0);
        return true;
      }
      if (b == kOpCanAssign) {
        result.setlong(1);
        return true;
      }
      break;
    case kListBindCols:
    case kListDefine:
      if (plain) {
        if (a == kListBindCols)
          bindcolumns(item, list, loc, vp, result);
        else
          definecolumns(item, list, loc, vp, result);
        return true;
      }
      if (b == kOpCanDo && c == 0) {
        result.setlong(1);
        return true;
      }
      break;
    case kListLineCount:
    case kListLineMax:
    case kListLine:
      if (c != 0) break;
      if (b == kOpGet) {
        if (row) {
          result.setlong(1);
        } else {
          result.setlong(a == kListLineCount ? list->linecnt() : a == kListLineMax ? list->linemax() : list->curline());
          if (a == kListLine) threadGMvars::current().linereadmark = 1;
        }
        return true;
      }
      if (b == kOpAssign && !row) {
        fldval v;
        item->getparmval(1, vp, v);
        const int32_t n = v.getlong();
        const short err = a == kListLineCount ? list->setfinalline(n, 0) : a == kListLineMax ? list->setlinemax(n) : list->setcurline(n);
        result.setlong(err == 0 ? 1 : 0);
        return true;
      }
      if (b == kOpCanAssign && !row) {
        result.setlong(1);
        return true;
      }
      break;
    case kListColCount:
      if (plain) {
        result.setlong(list->colcnt());
        return true;
      }
      break;
    case kListCols:
      return colgroupattrib(item, loc, list, b, c, vp, result);
    case kListFixedLayout:
      if (c != 0) break;
      if (b == kOpGet) {
        result.setlong(list->listtyp() != listVariable ? 1 : 0);
        return true;
      }
      if (b == kOpAssign && !row) {
        fldval v;
        item->getparmval(1, vp, v);
        list->setltyp(istrue(v) ? listFixedLayout : listVariable);
        result.setlong(1);
        return true;
      }
      if (b == kOpCanAssign && !row) {
        result.setlong(1);
        return true;
      }
      break;
    case kListClear:
      if (plain && !row) {
        if (item->hasparms(vp)) list->delalllines();
        result.setlong(item->hasparms(vp) ? 1 : 0);
        return true;
      }
      if (plain) return rowattrib(item, list, 1, a, b, c, vp, result);
      break;
    case kListDefineFromClass:
    case kListCopyDefinition:
      if (plain) {
        copydefinition(item, list, loc, a, vp, result);
        return true;
      }
      if (b == kOpCanDo && c == 0) {
        result.setlong(1);
        return true;
      }
      if (c == 0) break;
      break;
    case kListSearch:
    case kListSort:
    case kListMerge:
      if (plain && !row) {
        if (a == kListSearch)
          search(item, list, loc, vp, result);
        else if (a == kListSort)
          sort(item, list, loc, vp, result);
        else
          merge(item, list, loc, vp, result);
        return true;
      }
      break;
    case kListCalcTotal:
      if (plain) {
        total(item, list, loc, vp, result);
        return true;
      }
      if (b == kOpCanDo && c == 0) {
        result.setlong(1);
        return true;
      }
      break;
    default:
      break;
  }
  // The chain: a smart list's own attributes, then those of the current line.
  if (list->getltyp() == listSmart && smartlistattrib(item, list, a, b, c, vp, result)) return true;
  return rowattrib(item, list, row ? 1 : 0, a, b, c, vp, result);
}
