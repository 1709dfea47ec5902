// The list callbacks of old-style externals: cells read and written by list
// and column reference, the line operations, the column names and the
// statistics of a column. A list reference is 0 for the thread's current
// list, 1 to 8 for the built-in lists #L1 to #L8, any other value a
// reference number whose field-reference chain is followed to the list.

#include <algorithm>
#include <cstring>
#include <string>

#include "core/data/qlist.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/gmvars.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "core/iface/dmvars.h"
#include "engine/method/sqclist.h"
#include "engine/method/sqcnums.h"
#include "engine/method/sqctype.h"
#include "plugins/oldext.h"
#include "plugins/oldextval.h"
#include "sdk/extcomp.h"

namespace {

using table = void* const*;
constexpr int16_t kBuiltinLists = 8;
constexpr int16_t kDecimalsMask = 0x1f;
constexpr short kLastNumberColumn = 399;
constexpr uint8_t kLastBlank = 32;
// The parameter kind of a field list.
constexpr short kFieldListKind = 3;
// GetListDefInfo: the most names of a text when the request gives none,
// and what its length out adds to the text's total.
constexpr int32_t kAllNames = 256;
constexpr int32_t kLengthExtra = 4;

// The list a reference names, and the reference of its variable.
bool listof(int16_t ref, fldfnxn& var, qlist& q) {
  if (ref == 0) {
    listcmd::current c;
    if (!c.bind()) return false;
    var = c.ref;
    q = c.q;
    return true;
  }
  if (ref >= 1 && ref <= kBuiltinLists) {
    ExtParmListRec* rec = oldext::current();
    const locptype loc = rec ? rec->loc : locptype{};
    const std::string name = "#L" + std::to_string(ref);
    if (!tqclientsvc::findname(loc, str255(name.c_str(), kCsetNative), var, 0)) return false;
  } else {
    oldext::checkfldref(ref, var, true);
  }
  return listcmd::bindoperand(var, q);
}

// The column of a list a column reference names (0 when none).
short columnof(qlist& q, int16_t ref) {
  fldfnxn col;
  oldext::checkfldref(ref, col, false);
  if (!col.fn && !col.item) return 0;
  return q.findcol(col);
}

void GetLstVal(int16_t list, int32_t line, int16_t col, int16_t code, int32_t max, uint8_t* dest, table) {
  fldval v;
  v.setchar(kCsetPlatform, nullptr, 0, 0);
  fldfnxn var;
  qlist q;
  if (listof(list, var, q))
    if (const short c = columnof(q, col)) q.getcval(line, c, fftNone, 0, v);
  fvaltoextval(v, code, max, dest);
}

void OGetLstVal(int16_t list, int16_t line, int16_t col, int16_t code, int16_t max, uint8_t* dest, table t) {
  GetLstVal(list, line, col, code, max, dest, t);
}

void GetLstNval(uint8_t* dest, int16_t list, int32_t line, int16_t col, table t) {
  GetLstVal(list, line, col, 0, 10, dest, t);
}

void OGetLstNval(uint8_t* dest, int16_t list, int16_t line, int16_t col, table t) {
  GetLstVal(list, line, col, 0, 10, dest, t);
}

void SetLstVal(int16_t list, int32_t line, int16_t col, int16_t code, uint8_t* src, table) {
  fldfnxn var;
  qlist q;
  if (!listof(list, var, q)) return;
  const short c = columnof(q, col);
  if (!c) return;
  fldval v;
  fvalfmextval(v, code, src);
  q.putcval(line, c, v);
}

void OSetLstVal(int16_t list, int16_t line, int16_t col, int16_t code, uint8_t* src, table t) {
  SetLstVal(list, line, col, code, src, t);
}

void SetLstNval(int16_t list, int32_t line, int16_t col, uint8_t* src, table t) {
  SetLstVal(list, line, col, 0, src, t);
}

void OSetLstNval(int16_t list, int16_t line, int16_t col, uint8_t* src, table t) {
  SetLstVal(list, line, col, 0, src, t);
}

uint8_t IsLstFldNull(int16_t list, int16_t col, int32_t line, table) {
  fldfnxn var;
  qlist q;
  if (!listof(list, var, q)) return 0;
  const short c = columnof(q, col);
  if (!c) return 0;
  fldval v;
  q.getcval(line, c, fftNone, 0, v);
  return v.isnull() ? 1 : 0;
}

// Line n from the variables of the list's columns.
short replacefromcolumns(qlist& q, int32_t n) {
  if (n < 1 || n > q.linecnt()) return 1;
  for (short c = 1; c <= q.colcnt(); ++c) {
    fldfnxn ref;
    q.getcol(c, ref);
    if (!ref.fn && !ref.item) continue;
    fldval v;
    dmcGetfval(ref, fftNone, 0, v);
    q.putcval(n, c, v);
  }
  return 0;
}

uint8_t DoListOp(int16_t op, int16_t list, int32_t n, table) {
  fldfnxn var;
  qlist q;
  if (!listof(list, var, q)) return 0;
  short err = 0;
  switch (op) {
    case kOldListClear: err = q.empty(); break;
    case kOldListAdd: err = q.insline(0, nullptr, 0) < 0; break;
    case kOldListInsert: err = n < 1 || q.insline(n, nullptr, 0) < 0; break;
    case kOldListDelete: err = n < 1 || n > q.linecnt() || q.delline(n) != 0; break;
    case kOldListClearLine: err = n < 1 || n > q.linecnt() || q.clrline(n) != 0; break;
    case kOldListReplace: err = replacefromcolumns(q, n); break;
    case kOldListFinal: err = q.setfinalline(n); break;
    case kOldListIsList: return 1;
    default: return 0;
  }
  listcmd::setflag(err == 0);
  return threadGMvars::current().flag ? 1 : 0;
}

uint8_t ODoListOp(int16_t op, int16_t list, int16_t n, table t) { return DoListOp(op, list, n, t); }

// Defines a list's columns from a field list, as the define-list command
// does with the list current: leading control characters and blanks are
// skipped, and a first "!" or "/" asks for the command's option 1.
void DefineList(int16_t list, uint8_t* definition, table) {
  ExtParmListRec* rec = oldext::current();
  fldfnxn var;
  qlist q;
  if (!rec || !definition || !listof(list, var, q)) return;
  const uint8_t* text = definition + 1;
  int32_t n = definition[0];
  while (n > 0 && *text >= 1 && *text <= kLastBlank) ++text, --n;
  sqctype1 line(kSqcSetListColumns);
  if (n > 0 && (*text == '!' || *text == '/')) {
    ++text, --n;
    line.setsqfl(1);
  }
  int32_t es = 0, ee = 0;
  if (line.toksqs(0, rec->loc, kFieldListKind, kCsetPlatform, text, n, es, ee) != 0) return;
  fldfnxn& current = threadDMvars::current().curlist;
  const fldfnxn saved(current, 0, 0);
  current.set1(var);
  line.exec(rec->loc, rec->loc.getStack());
  current.set1(saved);
}

// The short names of the list's columns joined by "," (at most max
// characters and a NUL); a list without columns leaves dest alone.
void GetListDefinitionCB(int16_t list, int16_t max, uint8_t* dest, table) {
  fldfnxn var;
  qlist q;
  if (!dest || max < 0 || !listof(list, var, q) || q.colcnt() == 0) return;
  std::string names;
  for (short c = 1; c <= q.colcnt(); ++c) {
    str255 n;
    q.getcol(c, 0, n);
    if (c > 1) names += ',';
    names.append(reinterpret_cast<const char*>(n.chars()), static_cast<size_t>(n.len()));
  }
  fldval v;
  v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(names.data()), static_cast<int32_t>(names.size()), 0);
  fvaltoextval(v, 2, max, dest);
}

// The column names of a list as one text, and their reference numbers.
int16_t GetListDefInfo(int16_t list, void* record, table) {
  auto* req = static_cast<EXT_ListDefRequest*>(record);
  fldfnxn var;
  qlist q;
  if (!req || !listof(list, var, q)) return -1;
  req->lengthPlus4 = 0;
  req->columns = 0;
  int32_t most = req->mostNames;
  if (!req->wantRefs && most == 0) most = kAllNames;
  const int32_t capacity = req->capacity > 0 ? req->capacity : 0;
  ExtParmListRec* rec = oldext::current();
  std::string text;
  int32_t total = 0, passed = 0, refs = 0;
  for (short c = 1; c <= q.colcnt(); ++c) {
    str255 n;
    if (req->fullNames) {
      fldfnxn ref;
      q.getcol(c, ref);
      oldext::getFullQualifiedName(ref, n);
    }
    if (n.empty()) q.getcol(c, req->fullNames ? 1 : 0, n);
    const std::string name(reinterpret_cast<const char*>(n.chars()), static_cast<size_t>(n.len()));
    total += static_cast<int32_t>(name.size());
    if (c == 1) {
      if (most > 0 && capacity >= total) text = name;
      passed = 1;
    } else if (passed < most) {
      ++total;
      if (capacity >= total - static_cast<int32_t>(name.size())) text += ',';
      if (capacity >= total) text += name;
      ++passed;
    }
    if (req->wantRefs && req->refs) {
      str255 shortname;
      q.getcol(c, 0, shortname);
      fldfnxn ref;
      int16_t number = 0;
      if (rec && tqclientsvc::findname(rec->loc, shortname, ref, 0)) number = oldext::xfref_set(ref, rec->loc);
      req->refs[refs++] = number;
    }
  }
  if (req->refs) req->refs[refs] = 0;
  if (req->wantText && req->text) {
    const size_t n = std::min(text.size(), static_cast<size_t>(std::min(total, capacity)));
    std::memcpy(req->text, text.data(), n);
    req->text[n] = 0;
  }
  req->columns = q.colcnt();
  req->lengthPlus4 = static_cast<int16_t>(total + kLengthExtra);
  return 0;
}

// Line count, current line and, with a column, its smallest, largest,
// total and average. The smallest and largest start from the first line
// (not from 0, which would misreport a column of only positive or only
// negative values).
int16_t MoreListOps(int16_t list, void* record, table) {
  auto* info = static_cast<EXTlistInfo*>(record);
  if (!info) return 0;
  fldfnxn colref;
  if (info->column) {
    oldext::checkfldref(info->column, colref, true);
    if (!colref.fn && !colref.item) return 0;
  }
  fldfnxn var;
  qlist q;
  if (!listof(list, var, q)) return 0;
  info->lineCount = q.linecnt();
  if (info->lineCount == 0) return 0;
  info->currentLine = q.curline();
  if (!info->column) return 1;
  const short c = q.findcol(colref);
  info->columnNumber = c;
  if (c >= 1 && c <= kLastNumberColumn) {
    finfotype type;
    q.getctyp(c, type);
    double total = 0, low = 0, high = 0;
    for (int32_t line = 1; line <= info->lineCount; ++line) {
      fldval v;
      q.getcval(line, c, kNumber, static_cast<short>(type.subtype & kDecimalsMask), v);
      double x = 0;
      short dp = 0;
      v.getnum(x, dp);
      total += x;
      if (line == 1 || x < low) low = x;
      if (line == 1 || x > high) high = x;
    }
    info->total = total;
    info->smallest = low;
    info->largest = high;
    info->average = total / info->lineCount;
  }
  return threadGMvars::current().flag ? 1 : 0;
}

}  // namespace

void oldextfilllists(void** t) {
  auto put = [t](int slot, auto fn) { t[slot] = reinterpret_cast<void*>(fn); };
  put(kOldOGetLstVal, static_cast<oldslot::OGetLstVal>(&OGetLstVal));
  put(kOldOGetLstNval, &OGetLstNval);
  put(kOldOSetLstVal, static_cast<oldslot::OSetLstVal>(&OSetLstVal));
  put(kOldOSetLstNval, &OSetLstNval);
  put(kOldODoListOp, static_cast<oldslot::ODoListOp>(&ODoListOp));
  put(kOldGetLstVal, static_cast<oldslot::GetLstVal>(&GetLstVal));
  put(kOldGetLstNval, &GetLstNval);
  put(kOldSetLstVal, static_cast<oldslot::SetLstVal>(&SetLstVal));
  put(kOldSetLstNval, &SetLstNval);
  put(kOldDoListOp, static_cast<oldslot::DoListOp>(&DoListOp));
  put(kOldDefineList, static_cast<oldslot::DefineList>(&DefineList));
  put(kOldGetListDefinitionCB, static_cast<oldslot::GetListDefinitionCB>(&GetListDefinitionCB));
  put(kOldMoreListOps, static_cast<oldslot::MoreListOps>(&MoreListOps));
  put(kOldGetListDefInfo, static_cast<oldslot::GetListDefInfo>(&GetListDefInfo));
  put(kOldIsLstFldNull, static_cast<oldslot::IsLstFldNull>(&IsLstFldNull));
}
