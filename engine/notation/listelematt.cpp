// What a cell item answers: the cell's value, assignment, and the requests
// it hands on to what the cell holds (an inner list, a referenced item, an
// object); a file of its own because cells forward to every kind of value.

#include <string>

#include "core/data/finfotype.h"
#include "core/data/listlock.h"
#include "core/data/lsttype.h"
#include "core/data/smlsttype.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/appinstsvc.h"
#include "engine/notation/attnums.h"
#include "engine/notation/objectvals.h"
#include "engine/notation/tqihistory.h"
#include "engine/notation/tqilist.h"
#include "engine/notation/valpass.h"

namespace {

constexpr short kValue = 0;
constexpr short kName = 1;
constexpr short kDesc = 2;
constexpr short kMaxParms = 8;
constexpr short kAssign = 9;
constexpr short kCanAssign = 10;
constexpr short kCanRun = 11;
constexpr short kParmref = 13;
constexpr short kGroup = 24;
constexpr short kIdent = 25;
constexpr short kCount = 53;

// Description texts of the totals a cell answers for its column.
short totaldesc(short a) {
  switch (a) {
    case kCount: return 1949;
    case 615: return 2009;
    case 616: return 2010;
    case 617: return 2011;
    default: return 2012;
  }
}

// Requests on an inner list that change its lines: the inner list is then
// read for update.
bool changeslines(short a) { return a == 44 || a == 45 || a == 46 || a == 49 || a == 633; }

}  // namespace

namespace {

// The list that holds a cell: the item's path without its own cell, else
// the list of the row value its row item stands under.
lsttype* holderlist(tqiListelem* cell, locptype* loc, uchar forUpdate) {
  if (lsttype* list = listnotation::getlstptr(cell, loc, forUpdate, 1, 0)) return list;
  tqitemref* up = cell->validparent();
  if (up && up->kind() == tqitemref::kListrowItem) return static_cast<tqiListrow*>(up)->getLstFromFldval();
  return nullptr;
}

// True when the cell (row already fixed) exists.
bool hascell(lsttype* list, short column, int32_t row) {
  const int32_t count = list->isrow() ? 1 : list->linecnt();
  return row >= 1 && row <= count && column >= 1 && column <= list->colcnt();
}

}  // namespace

bool tqiListelem::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  locptype loc;
  lsttype* list = holderlist(this, &loc, a == kAssign ? 1 : 0);
  // While a smart list's underlying lines are sorted, its value is read
  // from the underlying list.
  if (a == kValue && list && list->sortingunderlying() && list->getsmart() && !hasparms(vp))
    list = list->getsmart()->getunderlying();
  const int32_t row = list ? listnotation::currentline(list, mRow) : mRow;

  bool contents = false;  // the request goes to what the cell holds
  switch (a) {
    case kValue:
      if (hasparms(vp)) {
        contents = true;
        break;
      }
      if (list == nullptr || !hascell(list, mColumn, row)) {
        result.setempty(kCharacter, 0);
        return true;
      }
      list->getcval(row, mColumn, fftAnyChar, 255, result);
      result.makemine1();
      return true;
    case kName:
      if (b == kValue && anum() == 0) {
        str255 name;
        if (list) list->getcol(mColumn, 0, name);
        if (name.empty()) {
          const std::string text = "C" + std::to_string(mColumn);
          name.set(reinterpret_cast<const uchar*>(text.data()), static_cast<short>(text.size()), kCsetNative);
        }
        result.setchar(name, 0);
        return true;
      }
      contents = true;
      break;
    case 4:
    case 5:
    case 6:
      if (b != kValue) {
        contents = true;
        break;
      }
      if (list == nullptr) return tqitemref::value1(a, 0, c, vp, result);
      {
        finfotype info;
        list->getctyp(mColumn, info);
        finfotofval(a, info.type, info.subtype, info.length, result);
      }
      return true;
    case kMaxParms:
      result.setlong(2);
      return true;
    case kAssign: {
      if (list == nullptr) break;
      // A cell the list does not have takes no value: answering 1 would
      // report a lost assignment as done.
      if (!hascell(list, mColumn, row)) {
        result.setlong(0);
        return true;
      }
      fldval p;
      getparmval(1, vp, p);
      list->putcval(row, mColumn, p);
      result.setlong(1);
      return true;
    }
    case kCanAssign:
      result.setlong(1);
      return true;
    case kGroup:
      if (c == 0 && b == kValue) {
        tqitemref* chain = listnotation::getlstnotation(this, 1, 0, nullptr);
        if (chain == nullptr) {
          result.setitemref(new tqitemref, 1);
        } else if (list == nullptr || list->isrow()) {
          result.setitemref(chain, 1);
        } else {
          result.setitemref(tqiListrow::make(row, chain, 0), 1);
        }
        return true;
      }
      if (c == 0 && b == kCanRun) {
        result.setlong(1);
        return true;
      }
      contents = true;
      break;
    case kIdent:
      if (b == kValue) {
        result.setlong(mColumn);
        return true;
      }
      contents = true;
      break;
    case kCount:
    case 615:
    case 616:
    case 617:
    case 618:
      if (c == 0 && b == kDesc) {
        str255 text;
        attnums::getdescstr(totaldesc(a), text);
        result.setchar(text, 0);
        return true;
      }
      if (c == 0 && b == kValue && list == nullptr) return tqitemref::value1(a, 0, 0, vp, result);
      // A report that is printing its totals keeps them for the column;
      // otherwise the cell's contents answer.
      if (c == 0 && b == kValue && vp.location != nullptr && vp.location->inst != nullptr) {
        if (appinsts().totalattrib(vp.location->inst, a, nullptr, list, mColumn, result)) return true;
      }
      contents = true;
      break;
    case kParmref:
      break;
    default:
      contents = true;
      break;
  }
  if (contents && list != nullptr) {
    fldval* cell = nullptr;
    if (hascell(list, mColumn, row)) list->getcvalp(row, mColumn, cell, 0);
    if (cell != nullptr) {
      switch (cell->gettype()) {
        case kList: {
          listlock lock;
          lsttype* inner = lock.set(this, &loc, changeslines(a) ? 1 : 0, 0);
          // A path that starts at a value item is not walked by locks; the
          // value item owns the outer list for as long as this item lives.
          if (inner == nullptr) inner = listnotation::getlstptr(this, nullptr, changeslines(a) ? 1 : 0, 0, 0);
          if (inner && listnotation::listattrib(this, inner, a, b, c, vp, result)) return true;
          break;
        }
        case kItemref: {
          tqitemref* target = cell->getliveitem();
          if (target && listnotation::forwardrequest(target, a, b, c, vp, result)) return true;
          break;
        }
        case kObject:
        case fftObjectReference: {
          list->getcvalp(row, mColumn, cell, 1);
          if (cell == nullptr) break;
          const bool isref = cell->gettype() == fftObjectReference;
          objectinst* inst = cell->getobjectinst();
          listnotation::bindcellobject(this, inst);
          switch (a) {
            case objectvals::kDeleteRef:
              if (b != kValue || inst == nullptr) break;
              if (!isref) {
                result.setlong(0);
                return true;
              }
              objectvals::deleteref(inst, result);
              {
                // The destruct method may have changed or freed the list:
                // the line is written only while it is there.
                fldval empty;
                empty.setempty(fftObjectReference, 0);
                if (lsttype::isvalid(list) && hascell(list, mColumn, row)) list->putcval(row, mColumn, empty);
              }
              return true;
            case objectvals::kDuplicateRef:
              if (b != kValue || inst == nullptr) break;
              objectvals::duplicateref(isref ? inst : nullptr, result);
              return true;
            case objectvals::kIsRef:
              if (b != kValue) break;
              result.setlong(inst != nullptr && isref ? 1 : 0);
              return true;
            default:
              // The other requests go to the object itself.
              if (objectvals::objectattrib(inst, this, a, b, c, vp, result)) return true;
              break;
          }
          break;
        }
        default:
          break;
      }
    }
  }
  return tqitemref::value1(a, b, c, vp, result);
}
