// What only a smart list answers (save and revert, lines shown by status,
// filters, the history and filter groups) and the smart state of one line;
// a file of its own so that list and row attributes stay readable.

#include <string>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/smlsttype.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "engine/notation/tqihistory.h"
#include "engine/notation/tqilist.h"
#include "engine/notation/valpass.h"
#include "platform/errors.h"

namespace {

// Request numbers. kCanRun is compared with the argument c of the attribute functions, the others
// with b; c is otherwise 0 for the requests answered here.
constexpr short kValue = 0;
constexpr short kAssign = 9;
constexpr short kCanAssign = 10;
constexpr short kCanRun = 11;
constexpr short kByName = 40;
constexpr short kByNumber = 41;
constexpr short kFirst = 42;
constexpr short kNext = 47;
constexpr short kLineCount = 620;

// Attribute numbers, compared with a. The save and revert attributes 341 to 348 have no names
// because their number is passed straight on to saverevert.
constexpr short kStatusMask = 349;
constexpr short kHistoryGroup = 350;
constexpr short kFilter = 351;
constexpr short kRemoveFilters = 352;
constexpr short kRefilter = 353;
constexpr short kFilterGroup = 354;
constexpr short kStatus = 356;
constexpr short kPresent = 357;
constexpr short kSmartLine = 358;
constexpr short kFilterLevel = 359;
constexpr short kCurrentRow = 360;
constexpr short kOldRow = 361;
constexpr short kErrorCode = 362;
constexpr short kErrorText = 363;
constexpr short kNativeCode = 1128;
constexpr short kNativeText = 1129;

// The row status constants (unchanged, updated, deleted, inserted) lie in
// this range of the predefined constants.
constexpr short kStatusConstFirst = 720;
constexpr short kStatusConstLast = 724;

// Highest column number accepted when an element of a history row is asked for by number.
constexpr short kMaxColumn = 400;

// Errors of the translation and of filtering that only memory exhaustion
// causes: the general error stop.
void stopon(short err) {
  // Any other error returns to the caller, which must still look at err itself.
  if (err == kErrNoMemory || err == kErrListStorage) gerror(err);
}

// Rebuilds the translation after lines were shown or hidden.
void rebuild(smlsttype* sm) {
  // Needed after a batch of setpresent or setnotpresent calls whose last argument is 0. Callers
  // run it once after their loop, and only when a line really changed.
  if (short err = sm->buildnormal(1)) gerror(err);
}

// Counts hidden lines too. Loops that have to reach filtered lines must run to this number and not
// to the visible list's own line count.
int32_t undercount(smlsttype* sm) { return sm->getunderlying()->linecnt(); }

// A copy of the group item (the calling item's ancestor of that attribute),
// or of the calling item when there is none.
tqitemref* groupcopy(tqitemref* item, short group) {
  // The result is a duplicate in either case, never the ancestor itself, so it can be handed on as
  // a result or as the parent of a new member while the calling item stays as it is.
  tqitemref* g = item->findparent(group, group);
  return (g ? g : item)->dup(nullptr);
}

// The line (or level) a member item or a number in parameter 1 names, for
// the next-member request of a group.
int32_t membernumber(tqitemref* item, valpasstype& vp, smlsttype* sm, itemtype kind) {
  fldval p;
  item->getparmval(1, vp, p);
  if (p.gettype() == kItemref) {
    tqitemref* member = p.getliveitem();
    // An item that is gone, of the other kind or from another list gives -1, which the caller
    // rejects. The kind test also makes the casts below valid.
    if (member == nullptr || member->kind() != kind || listnotation::getsmlst(member) != sm) return -1;
    if (kind == tqitemref::kHistoryrowItem) return static_cast<tqiHistoryrow*>(member)->line();
    return static_cast<tqiHistoryfilter*>(member)->level();
  }
  return p.getlong();
}

// The history group (350) and the filter group (354).
bool groupattrib(tqitemref* item, smlsttype* sm, short a, short b, short c, valpasstype& vp, fldval& result) {
  const bool rows = a == kHistoryGroup;
  const itemtype kind = rows ? tqitemref::kHistoryrowItem : tqitemref::kHistoryfilterItem;
  // Rows are counted over the underlying list, so a member can be a line that is currently hidden.
  const int32_t count = rows ? undercount(sm) : sm->filtercount();
  // The member to make, 0 for none.
  int32_t member = 0;
  bool asked = false;
  if (b == kValue) {
    result.setitemref(groupcopy(item, a), 1);
    return true;
  }
  if (c == 0) {
    switch (b) {
      case kByNumber: {
        asked = true;
        fldval p;
        item->getparmval(1, vp, p);
        const int32_t n = p.getlong();
        // Filters are named by level whether or not the level exists yet.
        if (n >= 1 && n <= (rows ? count : 15)) member = n;
        break;
      }
      case kFirst:
        asked = true;
        if (count > 0) member = 1;
        break;
      case kNext:
        // Without a parameter there is no member to go on from, and the request falls through to
        // group1 below.
        if (item->getparmcount(vp) < 1) break;
        asked = true;
        {
          const int32_t at = membernumber(item, vp, sm, kind);
          // With 5 lines, 3 gives member 4, while 5 gives 6, which is past the end, so none. A
          // plain number 0 gives the first member.
          if (at >= 0 && at + 1 <= count) member = at + 1;
        }
        break;
      case kLineCount:
        if (rows) {
          result.setlong(count);
          return true;
        }
        break;
      default:
        break;
    }
  }
  if (asked && member > 0) {
    tqitemref* made = rows ? static_cast<tqitemref*>(tqiHistoryrow::make(member, groupcopy(item, a), 0))
                           : static_cast<tqitemref*>(
                                 tqiHistoryfilter::make(static_cast<int16_t>(member), groupcopy(item, a), 0));
    made->setbynumber(1);
    result.setitemref(made, 1);
    return true;
  }
  // Whatever made no member ends here: other requests, numbers out of range, an empty group, and
  // the line count of the filter group. The answer is true all the same, with result as group1
  // leaves it.
  item->group1(static_cast<short>(kind), 0, 1, 0, a, b, c, vp, result);
  return true;
}

// Brings back every line a filter above level took out; true when any came.
bool unfilter(smlsttype* sm, short level) {
  bool any = false;
  const int32_t count = undercount(sm);
  for (int32_t k = 1; k <= count; ++k) {
    const uchar st = sm->getlinestatus(k);
    // Both conditions matter: a line can be hidden with a level that is not above the given one,
    // and then stays hidden. With level 1, lines taken out by filters 2 and 3 return and those of
    // filter 1 do not.
    if ((st & kSmNotPresent) && (st & kSmLevelMask) > level) {
      sm->setpresent(k, 0);
      any = true;
    }
  }
  return any;
}

}  // namespace

// ---------------------------------------------------------------- the list

bool listnotation::smartlistattrib(tqitemref* item, lsttype* list, short a, short b, short c, valpasstype& vp,
                                   fldval& result) {
  // False means that the attribute is not answered here. The null test has to come before getltyp
  // is called on the list.
  if (a < 341 || a > 354 || list == nullptr || list->getltyp() != listSmart) return false;
  smlsttype* sm = list->getsmart();
  if (sm == nullptr) return false;
  // The groups go first because they also take requests other than the plain value, which the next
  // test turns away.
  if (a == kHistoryGroup || a == kFilterGroup) return groupattrib(item, sm, a, b, c, vp, result);
  if (b != kValue || c != 0) return false;
  switch (a) {
    case kFilter: {
      list->setcrbline(-1);
      // Set first, so that every early way out below answers 0 lines filtered.
      result.setlong(0);
      handle calc;
      short kind = 0;
      if (!item->hasparms(vp) || !item->getparmcalc(1, vp, calc, kind) || (kind != 1 && kind != 2)) {
        // Until addfilter has accepted the calculation the handle is still this function's to
        // release, so both failing paths set its size to 0.
        if (!calc.isnull()) calc.alloc(0);
        return true;
      }
      const short level = sm->addfilter(requestloc(vp), kind, calc, 1);
      if (level == 0) {
        if (!calc.isnull()) calc.alloc(0);
        return true;
      }
      int32_t count = 0;
      const short err = sm->applyfilter(level, item, count);
      stopon(err);
      if (err == 0 && count > 0) rebuild(sm);
      // An error that stopon lets pass leaves the 0 set at the start.
      if (err == 0) result.setlong(count);
      return true;
    }
    case kRemoveFilters: {
      result.setlong(0);
      if (!item->hasparms(vp)) return false;
      list->setcrbline(-1);
      const short filters = sm->filtercount();
      // Without a parameter only the last filter goes: with 3 filters the level to keep is 2. A
      // parameter of 0 removes them all.
      short level = static_cast<short>(filters - 1);
      if (item->getparmcount(vp) >= 1) {
        fldval p;
        item->getparmval(1, vp, p);
        level = static_cast<short>(p.getlong());
      }
      // A level equal to or above the number of filters leaves nothing to remove, which counts as
      // answered, with 0 lines.
      if (filters == 0 || level < 0 || level >= filters) return true;
      int32_t back = 0;
      const int32_t count = undercount(sm);
      // Counted before unfilter runs, because that clears the marks tested here and tells only
      // whether any line came back.
      for (int32_t k = 1; k <= count; ++k) {
        const uchar st = sm->getlinestatus(k);
        if ((st & kSmNotPresent) && (st & kSmLevelMask) > level) ++back;
      }
      // Lines come back first, then the filters above level are removed from the highest number
      // down, so the numbers of those still to go do not shift.
      if (unfilter(sm, level)) rebuild(sm);
      while (sm->filtercount() > level) sm->removefilter(sm->filtercount());
      result.setlong(back);
      return true;
    }
    case kRefilter: {
      result.setlong(0);
      if (!item->hasparms(vp)) return false;
      list->setcrbline(-1);
      // Level 0 brings back the lines of every filter, so that each one is then applied afresh, in
      // its original order, to the current values.
      if (unfilter(sm, 0)) rebuild(sm);
      int32_t total = 0;
      const short filters = sm->filtercount();
      for (short level = 1; level <= filters; ++level) {
        int32_t count = 0;
        const short err = sm->applyfilter(level, item, count);
        if (err != 0) {
          stopon(err);
          return true;
        }
        total += count;
      }
      if (total > 0) rebuild(sm);
      result.setlong(total);
      return true;
    }
    case kStatusMask: {
      if (!item->hasparms(vp)) return false;
      fldval p;
      item->getparmval(1, vp, p);
      const int32_t mask = p.getlong();
      bool changed = false;
      const int32_t count = undercount(sm);
      for (int32_t k = 1; k <= count; ++k) {
        // The mask is tested bit by bit against the line's status value: mask 6 shows lines of
        // status 2 and 4 and hides those of status 1. Mask 0 hides every line.
        const bool show = (mask & sm->getstatus(0, k)) != 0;
        // Lines already in the wanted state are skipped, so a mask that alters nothing costs no
        // rebuild.
        if (show == sm->ispresent(k)) continue;
        if (show)
          sm->setpresent(k, 0);
        else
          sm->setnotpresent(0, k, 0, 0);
        changed = true;
      }
      if (changed) rebuild(sm);
      result.setlong(1);
      return true;
    }
    default: {
      // 341 to 348: save or revert the history of every line.
      if (!item->hasparms(vp)) return false;
      uchar changed = 0;
      // The last argument 0 stands for all lines; smartrowattrib passes one line's number there.
      // The rebuild depends on changed alone and so also happens when an error is answered.
      const short err = sm->saverevert(a, changed, 0);
      if (changed) rebuild(sm);
      result.setlong(err == 0 ? 1 : 0);
      return true;
    }
  }
}

// ---------------------------------------------------------------- one line

namespace {

// A row of the current or old values of underlying line k; a null row when
// there is none.
void historyrow(smlsttype* sm, int32_t k, uchar old, fldval& result) {
  lsttype* under = sm->getunderlying();
  const short cols = sm->getlist()->colcnt();
  if (k == 0 || cols == 0) {
    result.setnull(kList, 1);
    return;
  }
  short err = 0;
  // Each step runs only if the one before it succeeded. The definition is copied before the row is
  // set, since the row needs its columns.
  auto* row = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  if (err == 0) row->copydef(under, 0, 1);
  if (err == 0) row->setrow(1);
  // The column counts are compared because the loop below writes by column number up to cols.
  // Until setlist takes the row over, it has to be deleted here.
  if (err != 0 || row->colcnt() != cols) {
    delete row;
    result.setnull(kList, 1);
    return;
  }
  for (short col = 1; col <= cols; ++col) {
    fldval v;
    sm->gethistoryvalue(old, 0, k, col, v);
    row->putcval(1, col, v);
  }
  result.setlist(row, 1, 1);
}

}  // namespace

bool listnotation::smartrowattrib(tqitemref* item, lsttype* list, int32_t n, int32_t k, short a, short b, short c,
                                  valpasstype& vp, fldval& result) {
  if (list == nullptr || list->getltyp() != listSmart) return false;
  smlsttype* sm = list->getsmart();
  if (sm == nullptr) return false;
  // k is a line of the underlying list and wins when given; n is a visible line and is translated.
  // An n out of range becomes 0 and is refused by the next test.
  if (k == 0) k = n < 1 || n > list->linecnt() ? 0 : sm->smartlineno(n);
  if (k < 1 || k > undercount(sm)) return false;

  if (a >= 341 && a <= 348) {
    if (b != kValue || c != 0 || !item->hasparms(vp)) return false;
    uchar changed = 0;
    const short err = sm->saverevert(a, changed, k);
    if (changed) rebuild(sm);
    result.setlong(err == 0 ? 1 : 0);
    return true;
  }
  if (a == kCurrentRow || a == kOldRow) {
    const uchar old = a == kOldRow ? 1 : 0;
    // Must stand before the test of c below, which turns away every other request with c set.
    if ((b == kByName || b == kByNumber) && c == kCanRun) {
      result.setlong(1);
      return true;
    }
    if (c != 0) return false;
    if (b == kValue) {
      historyrow(sm, k, old, result);
      return true;
    }
    if (b != kByName && b != kByNumber) return false;
    fldval p;
    item->getparmval(1, vp, p);
    short column = 0;
    if (b == kByName) {
      str255 text;
      p.getchar(text, 0);
      // A column's real name is tried first; only if none matches is the text read as a column
      // reference.
      column = text.empty() ? 0 : list->findcol(text);
      if (column == 0) {
        bool rowpart = false;
        // The line is already fixed by k, so a text with an r in it, which could name a row, is
        // not parsed as a reference. Positions in the string count from 1.
        for (short i = 1; i <= text.len(); ++i)
          if (text[i] == 'R' || text[i] == 'r') rowpart = true;
        int16_t col = 0;
        int32_t r = 0;
        if (!rowpart && tqiListelem::parsename(text, col, r)) column = col;
      }
    } else {
      const int32_t v = p.getlong();
      // Checked while still 32 bits wide: 65537 cut down to a short would pass as column 1.
      if (v >= 1 && v <= kMaxColumn) column = static_cast<short>(v);
    }
    if (column <= 0) return false;
    result.setitemref(tqiHistoryelem::make(old, column, k, item->dup(nullptr), 0), 1);
    return true;
  }
  if (c != 0) return false;
  switch (a) {
    case kStatus:
      if (b != kValue) return false;
      result.setconstant(kStatusConstFirst, kStatusConstLast, sm->getstatus(0, k));
      return true;
    case kPresent:
      if (b == kValue) {
        result.setlong(sm->ispresent(k) ? 1 : 0);
        return true;
      }
      if (b == kAssign) {
        fldval p;
        item->getparmval(1, vp, p);
        // The last argument is 1 here, against 0 in the loops over all lines; those rebuild once
        // at the end, while this case makes no rebuild call of its own.
        if (p.getlong() != 0)
          sm->setpresent(k, 1);
        else
          sm->setnotpresent(0, k, 0, 1);
        result.setlong(1);
        return true;
      }
      if (b == kCanAssign) {
        result.setlong(1);
        return true;
      }
      return false;
    case kSmartLine:
      if (b != kValue) return false;
      // The opposite direction to smartlineno above: from the underlying line to its number in the
      // visible list.
      result.setlong(sm->normallineno(k, 0));
      return true;
    case kFilterLevel:
      if (b != kValue) return false;
      // The status byte also carries flags such as kSmNotPresent, so the level has to be masked
      // out.
      result.setlong(sm->getlinestatus(k) & kSmLevelMask);
      return true;
    case kErrorCode:
    case kNativeCode:
      if (b == kValue) {
        result.setlong(a == kErrorCode ? sm->geterrorcode(0, k) : sm->getnativeerrorcode(0, k));
        return true;
      }
      if (b == kAssign) {
        fldval p;
        item->getparmval(1, vp, p);
        if (a == kErrorCode)
          sm->seterrorcode(0, k, p.getlong());
        else
          sm->setnativeerrorcode(0, k, p.getlong());
        result.setlong(1);
        return true;
      }
      if (b == kCanAssign) {
        result.setlong(1);
        return true;
      }
      return false;
    case kErrorText:
    case kNativeText:
      if (b == kValue) {
        if (a == kErrorText)
          sm->geterrortext(0, k, result);
        else
          sm->getnativeerrortext(0, k, result);
        return true;
      }
      if (b == kAssign) {
        fldval p;
        item->getparmval(1, vp, p);
        p.makemine1();
        if (a == kErrorText)
          sm->seterrortext(0, k, p);
        else
          sm->setnativeerrortext(0, k, p);
        result.setlong(1);
        return true;
      }
      if (b == kCanAssign) {
        result.setlong(1);
        return true;
      }
      return false;
    default:
      return false;
  }
}
