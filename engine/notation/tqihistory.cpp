// The history items of a smart list (a history line, one of its old or
// current cells, a filter): making, copying, comparing and tokenising them
// and what they answer; the row requests they forward go to smartatt.cpp.

#include "engine/notation/tqihistory.h"

#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/listlock.h"
#include "core/data/lsttype.h"
#include "core/data/smlsttype.h"
#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/text/unicode.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "engine/notation/attnums.h"
#include "engine/notation/nottokens.h"
#include "engine/notation/tqilist.h"
#include "engine/notation/valpass.h"

namespace {

constexpr short kValue = 0;
constexpr short kName = 1;
constexpr short kDesc = 2;
constexpr short kCanAssign = 10;
constexpr short kCanRun = 11;
constexpr short kGroup = 24;
constexpr short kByName = 40;
constexpr short kIdent = 25;
constexpr short kHistoryGroup = 350;
constexpr short kFilterGroup = 354;
constexpr short kFilterText = 355;
constexpr short kCurrentRow = 360;
constexpr short kOldRow = 361;
constexpr short kLineNumber = 622;
constexpr short kDescLine = 1938;

short* rowtable() {
  static std::vector<short> t = attnums::classtable(
      {341, 342, 343, 344, 345, 346, 347, 348, 356, 357, 358, 359, 360, 361, 362, 363, 1128, 1129});
  return t.data();
}
short* celltable() {
  static std::vector<short> t = attnums::classtable({622});
  return t.data();
}
short* filtertable() {
  static std::vector<short> t = attnums::classtable({355});
  return t.data();
}

// The row requests a history line forwards to its smart list.
bool isrowrequest(short a) {
  return (a >= 341 && a <= 348) || (a >= 356 && a <= 363) || a == 1128 || a == 1129;
}

void settext(fldval& result, const std::string& text) {
  result.setchar(kCsetNative, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
}

// A new parent for an item of a history group: the attribute item of the
// group under the chain that names the list; a copy of from when the list
// has no such chain.
tqitemref* groupparent(tqitemref* from, short group, const locptype& loc) {
  if (tqitemref* chain = listnotation::getlstnotation(from, 0, 0, nullptr)) {
    if (tqitemref* g = chain->makeattitem(loc, group, 0)) return g;
    delete chain;
  }
  return from->dup(nullptr);
}

// The list an item's path reaches, locked for the caller.
lsttype* lockedlist(tqitemref* item, listlock& lock) {
  if (lsttype* list = lock.set(item, nullptr, 1, 0)) return list;
  return listnotation::getlstptr(item, nullptr, 1, 0, 0);
}

// A child asked for by name (40) that is an attribute of the item's own
// table: a path built before the item existed names it by text (the
// context table of the path does not hold every history attribute). The
// answer is the attribute item under a copy of the item.
bool ownattribute(tqitemref* item, short b, short c, valpasstype& vp, fldval& result) {
  if (b != kValue || c != 0 || item->getparmcount(vp) < 1) return false;
  fldval p;
  item->getparmval(1, vp, p);
  str255 name;
  p.getchar(name, 0);
  if (name.empty()) return false;
  name.convcset(kCsetPlatform);
  const short n = attnums::findatt(kCsetPlatform, name.chars(), name.len(), item->attnumtable());
  if (n <= 0) return false;
  tqitemref* copy = item->dup(nullptr);
  tqitemref* att = copy ? copy->makeattitem(listnotation::requestloc(vp), n, 0) : nullptr;
  if (att == nullptr) {
    delete copy;
    return false;
  }
  result.setitemref(att, 1);
  return true;
}

// The answers every numbered member of the history and filter groups gives
// alike: itself as a new item under its group (0), its group (24), its
// number as name and ident (1, 25), and an attribute of its own asked for by
// name (40). False when the request is none of these.
template <class Member>
bool memberanswer(Member* self, int32_t number, short group, short a, short b, short c, valpasstype& vp,
                  fldval& result) {
  const locptype& loc = listnotation::requestloc(vp);
  const bool canrun = b == kCanRun;
  switch (a) {
    case kValue:
    case kGroup:
      if (c != 0) return false;
      if (b == kValue) {
        tqitemref* parent = groupparent(self, group, loc);
        result.setitemref(a == kValue ? Member::make(number, parent, 0) : parent, 1);
        return true;
      }
      break;
    case kName:
      if (b == kValue && self->anum() == 0) {
        settext(result, std::to_string(number));
        return true;
      }
      return false;
    case kIdent:
      if (b == kValue) {
        result.setlong(number);
        return true;
      }
      if (c != 0) return false;
      break;
    case kByName:
      return ownattribute(self, b, c, vp, result);
    default:
      return false;
  }
  if (!canrun) return false;
  result.setlong(1);
  return true;
}

}  // namespace

smlsttype* listnotation::getsmlst(tqitemref* item) {
  lsttype* list = getlstptr(item, nullptr, 0, 0, 0);
  return list && list->getltyp() == listSmart ? list->getsmart() : nullptr;
}

// ---------------------------------------------------------------- history line

tqiHistoryrow::tqiHistoryrow(int32_t line, tqitemref* parent, short anum, int32_t* check)
    : tqitemref(kHistoryrowItem, parent, anum, rowtable(), check), mLine(line) {}

tqiHistoryrow* tqiHistoryrow::make(int32_t line, tqitemref* parent, short anum) {
  return new tqiHistoryrow(line, parent, anum, nullptr);
}

tqitemref* tqiHistoryrow::dup1(int32_t* check) const {
  auto* copy = new tqiHistoryrow(mLine, nullptr, anum(), check);
  copyflags(copy);
  return copy;
}

bool tqiHistoryrow::isequal(const locptype&, tqitemref* other) {
  if (other == nullptr || liveident(other) == 0 || other->kind() != kind()) return false;
  if (static_cast<tqiHistoryrow*>(other)->mLine != mLine) return false;
  smlsttype* mine = listnotation::getsmlst(this);
  return mine != nullptr && mine == listnotation::getsmlst(other);
}

bool tqiHistoryrow::token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) {
  if (anum() != 0) return nottokens::addtoken(loc, capacity, buf, len, ntyAttnum, anum(), implied(), bynumber());
  return nottokens::addtoken(loc, capacity, buf, len, ntyIdent, mLine, implied(), bynumber());
}

bool tqiHistoryrow::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (memberanswer(this, mLine, kHistoryGroup, a, b, c, vp, result)) return true;
  if (isrowrequest(a)) {
    // The line's own state lives with the smart list: asked there by the
    // underlying line, with the list locked while it answers.
    listlock lock;
    lsttype* list = lockedlist(this, lock);
    if (list != nullptr && listnotation::smartrowattrib(this, list, 0, mLine, a, b, c, vp, result)) return true;
  }
  return tqitemref::value1(a, b, c, vp, result);
}

// ---------------------------------------------------------------- history cell

tqiHistoryelem::tqiHistoryelem(uchar old, int16_t column, int32_t line, tqitemref* parent, short anum,
                               int32_t* check)
    : tqitemref(kHistoryelemItem, parent, anum, celltable(), check), mOld(old ? 1 : 0), mColumn(column),
      mLine(line) {}

tqiHistoryelem* tqiHistoryelem::make(uchar old, int16_t column, int32_t line, tqitemref* parent, short anum) {
  return new tqiHistoryelem(old, column, line, parent, anum, nullptr);
}

tqitemref* tqiHistoryelem::dup1(int32_t* check) const {
  auto* copy = new tqiHistoryelem(mOld, mColumn, mLine, nullptr, anum(), check);
  copyflags(copy);
  return copy;
}

bool tqiHistoryelem::isequal(const locptype&, tqitemref* other) {
  if (other == nullptr || liveident(other) == 0 || other->kind() != kind()) return false;
  auto* that = static_cast<tqiHistoryelem*>(other);
  if (that->mOld != mOld || that->mColumn != mColumn || that->mLine != mLine) return false;
  smlsttype* mine = listnotation::getsmlst(this);
  return mine != nullptr && mine == listnotation::getsmlst(other);
}

namespace {

// The name of a column of the smart list, or C and its number.
void smartcolumnname(tqitemref* item, short column, str255& name) {
  name.clear();
  if (smlsttype* sm = listnotation::getsmlst(item)) sm->getlist()->getcol(column, 0, name);
  if (name.empty()) {
    const std::string text = "C" + std::to_string(column);
    name.set(reinterpret_cast<const uchar*>(text.data()), static_cast<short>(text.size()), kCsetNative);
  }
}

}  // namespace

bool tqiHistoryelem::token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) {
  if (anum() != 0) return nottokens::addtoken(loc, capacity, buf, len, ntyAttnum, anum(), implied(), bynumber());
  str255 name;
  smartcolumnname(this, mColumn, name);
  name.convcset(kCsetNative);
  if (utf8()) {
    CHRconvToEncodedCharacters text(1, name.chars(), name.len(), kCsetNative);
    return nottokens::addtoken(loc, capacity, buf, len, ntyName, text.data(), text.length(), implied(),
                               bynumber());
  }
  return nottokens::addtoken(loc, capacity, buf, len, ntyName, name.chars(), name.len(), implied(), bynumber());
}

bool tqiHistoryelem::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  const locptype& loc = listnotation::requestloc(vp);
  switch (a) {
    case kValue:
      if (b != kValue) break;
      if (smlsttype* sm = listnotation::getsmlst(this))
        sm->gethistoryvalue(mOld, 0, mLine, mColumn, result);
      else
        result.setempty(kCharacter, 0);
      return true;
    case kName:
      if (b == kValue && anum() == 0) {
        str255 name;
        smartcolumnname(this, mColumn, name);
        result.setchar(name, 0);
        return true;
      }
      break;
    case 4:
    case 5:
    case 6: {
      if (b != kValue) break;
      smlsttype* sm = listnotation::getsmlst(this);
      if (sm == nullptr) break;
      finfotype info;
      sm->getlist()->getctyp(mColumn, info);
      str255 cls;
      if (info.type == kList || info.type == 36 || info.type == kObject) sm->getlist()->getcolclass(mColumn, cls);
      finfotofval(a, info.type, info.subtype, info.length, cls, result);
      return true;
    }
    case kCanAssign:
      result.setlong(0);
      return true;
    case kGroup:
      if (c != 0) break;
      if (b == kValue) {
        tqitemref* line = tqiHistoryrow::make(mLine, groupparent(this, kHistoryGroup, loc), 0);
        tqitemref* att = line->makeattitem(loc, mOld ? kOldRow : kCurrentRow, 0);
        if (att == nullptr) delete line;
        result.setitemref(att ? att : new tqitemref, 1);
        return true;
      }
      if (b == kCanRun) {
        result.setlong(1);
        return true;
      }
      break;
    case kIdent:
      if (b == kValue) {
        result.setlong(mColumn);
        return true;
      }
      break;
    case kLineNumber:
      if (c != 0) break;
      if (b == kValue) {
        result.setlong(mLine);
        return true;
      }
      if (b == kDesc) {
        str255 text;
        attnums::getdescstr(kDescLine, text);
        result.setchar(text, 0);
        return true;
      }
      break;
    case kByName:
      if (ownattribute(this, b, c, vp, result)) return true;
      break;
    default:
      break;
  }
  return tqitemref::value1(a, b, c, vp, result);
}

// ---------------------------------------------------------------- filter

tqiHistoryfilter::tqiHistoryfilter(int16_t level, tqitemref* parent, short anum, int32_t* check)
    : tqitemref(kHistoryfilterItem, parent, anum, filtertable(), check), mLevel(level) {}

tqiHistoryfilter* tqiHistoryfilter::make(int16_t level, tqitemref* parent, short anum) {
  return new tqiHistoryfilter(level, parent, anum, nullptr);
}

tqitemref* tqiHistoryfilter::dup1(int32_t* check) const {
  auto* copy = new tqiHistoryfilter(mLevel, nullptr, anum(), check);
  copyflags(copy);
  return copy;
}

bool tqiHistoryfilter::isequal(const locptype&, tqitemref* other) {
  if (other == nullptr || liveident(other) == 0 || other->kind() != kind()) return false;
  if (static_cast<tqiHistoryfilter*>(other)->mLevel != mLevel) return false;
  smlsttype* mine = listnotation::getsmlst(this);
  return mine != nullptr && mine == listnotation::getsmlst(other);
}

bool tqiHistoryfilter::token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) {
  if (anum() != 0) return nottokens::addtoken(loc, capacity, buf, len, ntyAttnum, anum(), implied(), bynumber());
  return nottokens::addtoken(loc, capacity, buf, len, ntyIdent, mLevel, implied(), bynumber());
}

bool tqiHistoryfilter::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (memberanswer(this, mLevel, kFilterGroup, a, b, c, vp, result)) return true;
  switch (a) {
    case kFilterText: {
      if (b != kValue) break;
      result.setempty(kCharacter, 0);
      smlsttype* sm = listnotation::getsmlst(this);
      if (sm == nullptr || mLevel < 1 || mLevel > sm->filtercount()) return true;
      locptype at;
      short kind = 0;
      handle calc;
      uchar own = 0;
      if (!sm->getfilter(mLevel, at, kind, calc, own) || calc.isnull() || !at.isvalid()) return true;
      handle text;
      uchar cs = kCsetNative;
      if (dmcUntokcalc(at, kind, calc.data(), calc.used(), text, cs) == 0 && !text.isnull())
        result.setchar(cs, text, 1, 0);
      else
        text.alloc(0);
      // calc is the filter's own block, lent: it is not freed here.
      return true;
    }
    default:
      break;
  }
  return tqitemref::value1(a, b, c, vp, result);
}
