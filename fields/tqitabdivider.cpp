// The notation items of a complex grid's grid lines and their group, live
// and in a window class: the group's walk, a line's settings, number,
// group and grid.

#include "fields/tqitabdivider.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/data/crbtype.h"
#include "core/iface/itemkinds.h"
#include "core/iface/locptype.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/attops.h"
#include "engine/notation/nottokens.h"
#include "engine/notation/valpass.h"
#include "fields/complexvals.h"
#include "fields/linestyle.h"
#include "fields/tblconvert.h"
#include "fields/tqfcomplexgrid.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classobjs.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "library/tqiappfmtobj.h"

namespace {

constexpr short kOwnAnums[] = {tqiTabdivider::kAttGrid, tqiTabdivider::kAttColour, tqiTabdivider::kAttStyle, tqiTabdivider::kAttNoHeading,
                               tqiTabdivider::kAttPosition};

// The table is built on the first call and shared by every item, since the constructor hands the
// base class this same pointer.
short* table() {
  static short* t = attnums::newtable(kOwnAnums, static_cast<int>(std::size(kOwnAnums)));
  return t;
}

locptype classat(const fmtref& ref) {
  locptype at;
  at.set(ref);
  return at;
}

// The grid a window class stores as field `field`, made without a window
// from its record (sizes as designed) while the class is held; null when
// the field is no complex grid. Its lines, once changed, are written back
// into the record and the class is saved. The record is the class's field
// list's line buffer, which any later read of another line of the list
// reloads: it is looked up again when written, never kept.
class classgrid {
 public:
  // The members are initialised before the body runs, and fieldrecord() reads mHolder and mField,
  // so both must stay declared ahead of any use here. An early return leaves mGrid null, which is
  // how callers learn that the field is missing or of another type.
  classgrid(const fmtref& ref, short field) : mRef(ref), mHolder(ref), mField(field) {
    crbtype* record = fieldrecord();
    if (record == nullptr || record->getlong(convrec::kObjType) != tqfComplexGrid::kFieldType) return;
    FLDcreateStruct create;
    create.flags = 0x01;
    mGrid.reset(tqfComplexGrid::makefld(record, create, classat(ref)));
  }
  tqfComplexGrid* get() const { return mGrid.get(); }
  // Needs a grid, so get() must have been checked first. The record is fetched afresh and
  // rewritten, then the class is marked as altered, and after that it is saved. A temporary class
  // skips the save and still counts as stored; otherwise save() must return 0. Windows are redrawn
  // only once all of this has succeeded.
  bool store() {
    crbtype* record = fieldrecord();
    if (record == nullptr) return false;
    mGrid->saveFormat(record);
    mHolder->setalt(kFmtColFields);
    tqappfileStd* lib = tqappfileStd::openstore(mRef.app);
    if (lib == nullptr || (!lib->istempfmt(mRef.cls) && lib->save(mRef.cls, nullptr) != 0)) return false;
    mRef.redrawmods(1);
    return true;
  }

 private:
  crbtype* fieldrecord() {
    appfmt* fmt = mHolder.get();
    return fmt != nullptr ? sGetFldInfo(fmt, mField) : nullptr;
  }

  fmtref mRef;
  classholder mHolder;
  short mField;
  std::unique_ptr<tqfComplexGrid> mGrid;
};

// The constant exists to run the registration during static initialisation; the comma expression
// drops the call's result and yields true.
const bool kInstalled = (setfieldobjattrib(&tqiTabdivider::classattrib), true);

}  // namespace

tqiTabdivider::tqiTabdivider(tqfComplexGrid* grid, int16_t line, tqitemref* parent, int32_t* ident)
    : tqitemref(static_cast<itemtype>(kTabdividerItem), parent, line == 0 ? kAttGroupOf : 0, table(), ident),
      mGrid(grid),
      mGridUnique(grid ? grid->uniqueid() : 0),
      mLine(line) {}

tqiTabdivider::~tqiTabdivider() = default;

// Accepts 0 for the group up to and including the present line count: with three lines, 0 to 3
// give an item and 4 gives null.
tqiTabdivider* tqiTabdivider::make(tqfComplexGrid* grid, int16_t line, tqitemref* parent) {
  if (!tqfld::isValid(grid) || line < 0 || line > grid->gridLineCount()) return nullptr;
  return new tqiTabdivider(grid, line, parent, nullptr);
}

// The line's upper bound is not checked here, because that would mean building the grid from its
// record. A number beyond the last line is turned down later, in answer().
tqiTabdivider* tqiTabdivider::make(const fmtref& cls, short type, short field, int16_t line, tqitemref* parent) {
  if (!fmtref::isvalid(cls) || field < 1 || line < 0) return nullptr;
  // The constructor knows just the live form, so each class item must pass through here to receive
  // its class, type and field.
  const auto inclass = [&](tqiTabdivider* item) {
    item->mRef = cls;
    item->mType = type;
    item->mField = field;
    return item;
  };
  if (parent == nullptr) {
    // The grid's class object item, and a line's group under it.
    parent = tqiAppfmtobj::make(classat(cls), cls, type, field, 0, nullptr, 0);
    if (line != 0) parent = inclass(new tqiTabdivider(nullptr, 0, parent, nullptr));
  }
  return inclass(new tqiTabdivider(nullptr, line, parent, nullptr));
}

// Offers the group to class object items. Returning false means the attribute is not answered
// here, which covers other attributes, a deeper request (c not 0) and operations that are neither
// a get nor a group operation.
bool tqiTabdivider::classattrib(tqiAppfmtobj* item, short a, short b, short c, valpasstype& vp, fldval& result) {
  if (a != kAttGroupOf || c != 0 || item == nullptr || (b != kOpGet && !isgroupop(b))) return false;
  const short field = item->getfldno();
  {
    // A trial build shows whether the field is a complex grid. The inner scope drops this grid and
    // its hold on the class before the group's value1() builds its own.
    const classgrid grid(item->fref(), field);
    if (grid.get() == nullptr) return false;
  }
  // The group sits under a copy of the item, so it does not depend on the caller's. A get passes
  // ownership on through release(); for other operations the group lives just as long as the call.
  std::unique_ptr<tqiTabdivider> group(make(item->fref(), item->fmttype(), field, 0, item->dup(nullptr)));
  if (group == nullptr) return false;
  if (b == kOpGet) {
    result.setitemref(group.release(), 1);
    return true;
  }
  return group->value1(0, b, c, vp, result);
}

tqfComplexGrid* tqiTabdivider::getgrid() const {
  return !isclassform() && tqfld::isValid(mGrid, mGridUnique) ? mGrid : nullptr;
}

bool tqiTabdivider::usable() const { return isclassform() ? fmtref::isvalid(mRef) : getgrid() != nullptr; }

tqiTabdivider* tqiTabdivider::sibling(int16_t line, tqitemref* parent) const {
  if (isclassform()) return make(mRef, mType, mField, line, parent);
  return make(getgrid(), line, parent);
}

tqitemref* tqiTabdivider::dup1(int32_t* ident) const {
  auto* copy = new tqiTabdivider(mGrid, mLine, nullptr, ident);
  copy->mGridUnique = mGridUnique;
  copy->mRef = mRef;
  copy->mType = mType;
  copy->mField = mField;
  copyflags(copy);
  return copy;
}

// Live items compare the remembered address and id without asking whether the grid still exists,
// so two items of a closed grid can still be equal.
bool tqiTabdivider::isequal(const locptype&, tqitemref* other) {
  auto* line = other && other->kind() == kind() ? dynamic_cast<tqiTabdivider*>(other) : nullptr;
  if (line == nullptr || line->mLine != mLine || line->isclassform() != isclassform()) return false;
  if (isclassform()) return line->mRef.app == mRef.app && line->mRef.cls == mRef.cls && line->mField == mField;
  return line->mGrid == mGrid && line->mGridUnique == mGridUnique;
}

bool tqiTabdivider::group(tqfComplexGrid* grid, short b, valpasstype& vp, fldval& result, bool& changed) {
  const int16_t count = grid->gridLineCount();
  // The count is read again instead of using the one taken above, because an added line lies
  // beyond the old count. A number outside the range gives an empty item, yet the request counts
  // as answered.
  const auto answer = [&](int16_t line) {
    tqiTabdivider* member = line >= 1 && line <= grid->gridLineCount() ? sibling(line, dup(nullptr)) : nullptr;
    if (member != nullptr) result.setitemref(member, 1);
    else result.setempty(kItemref, 0);
    return true;
  };
  // A line of this group: of the same grid, live or in the same class.
  const auto ours = [&](fldval& v) {
    auto* at = dynamic_cast<tqiTabdivider*>(v.getliveitem());
    if (at == nullptr || at->isclassform() != isclassform()) return static_cast<tqiTabdivider*>(nullptr);
    const bool same = isclassform() ? at->mRef.app == mRef.app && at->mRef.cls == mRef.cls && at->mField == mField
                                    : at->getgrid() == grid;
    return same ? at : nullptr;
  };
  int32_t n = 0;
  switch (b) {
    case kOpMember:
      cplx::paramlong(this, vp, 1, n);
      return answer(static_cast<int16_t>(n));
    case kOpFirst: return answer(1);
    case kOpCount:
      result.setlong(count);
      return true;
    case kOpNext: {
      fldval v;
      tqiTabdivider* at = getparmval(1, vp, v) ? ours(v) : nullptr;
      return answer(at ? static_cast<int16_t>(at->line() + 1) : 0);
    }
    // The position is clamped to 0 up to kSentinel. Success is judged by the count having grown,
    // so a refused addition gives an empty item and leaves changed false.
    case kOpAdd: {
      cplx::paramlong(this, vp, 1, n);
      grid->setColumnCount(static_cast<int16_t>(count + 1), 0, std::clamp(n, 0, tqfComplexGrid::kSentinel));
      changed = grid->gridLineCount() > count;
      return answer(changed ? grid->gridLineCount() : 0);
    }
    case kOpRemove: {
      fldval v;
      tqiTabdivider* at = getparmval(1, vp, v) ? ours(v) : nullptr;
      changed = at && at->line() >= 1 && at->line() <= count;
      if (changed) grid->setColumnCount(static_cast<int16_t>(count - 1), at->line(), 0);
      result.setlong(changed ? 1 : 0);
      return true;
    }
    default: return false;
  }
}

bool tqiTabdivider::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (!usable() && c == 0 && b == kOpGet) {
    // The grid or its class has gone: the number still answers, the items
    // are empty.
    if (a == 1 || a == 25) {
      if (a == 1) cplx::settext(result, std::to_string(mLine));
      else result.setlong(mLine);
      return true;
    }
    if (a == 0 || a == 24 || a == kAttGrid) {
      result.setempty(kItemref, 0);
      return true;
    }
  }
  if (!usable() || c != 0) return tqitemref::value1(a, b, c, vp, result);
  if (a == 0 && b == kOpGet) {
    result.setitemref(dup(nullptr), 1);
    return true;
  }
  bool changed = false;
  if (!isclassform()) return answer(getgrid(), a, b, c, vp, result, changed) || tqitemref::value1(a, b, c, vp, result);
  // The class form builds a grid from the record for each request, so no edit is pending between
  // requests. A live grid is changed in place and needs no write-back.
  classgrid held(mRef, mField);
  if (held.get() == nullptr) return tqitemref::value1(a, b, c, vp, result);
  const bool done = answer(held.get(), a, b, c, vp, result, changed);
  // An answer may already be in the result at this point; if the change could not be stored, it is
  // replaced by 0.
  if (changed && !held.store()) result.setlong(0);
  return done || tqitemref::value1(a, b, c, vp, result);
}

bool tqiTabdivider::answer(tqfComplexGrid* grid, short a, short b, short c, valpasstype& vp, fldval& result,
                           bool& changed) {
  // The group's own item was already answered in value1(), so what remains for it is the group
  // operations, asked as attribute 0.
  if (mLine == 0) return a == 0 && b != kOpGet && group(grid, b, vp, result, changed);
  // An item can outlive its line. This check must precede lineattrib(), which indexes the lines
  // without testing the number.
  if (mLine > grid->gridLineCount()) return false;
  return ownattrib(a, b, c, vp, result) || lineattrib(grid, a, b, vp, result, changed);
}

bool tqiTabdivider::lineattrib(tqfComplexGrid* grid, short a, short b, valpasstype& vp, fldval& result,
                               bool& changed) {
  const tqfComplexGrid::gridline& g = grid->gridlines()[static_cast<size_t>(mLine - 1)];
  if (b == kOpCanAssign) {
    result.setlong(a == kAttNoHeading ? 0 : 1);
    return a == kAttColour || a == kAttStyle || a == kAttNoHeading || a == kAttPosition;
  }
  int32_t v = 0;
  const bool given = b == kOpAssign && cplx::paramlong(this, vp, 1, v);
  switch (a) {
    case kAttColour:
      if (b == kOpGet) result.setlong(static_cast<int32_t>(g.pen.colour));
      else if (given) grid->setGridLinePen(mLine, -1, static_cast<uint32_t>(v));
      break;
    case kAttStyle:
      if (b == kOpGet) {
        short style = 0;
        convPenToLineStyle(&g.pen, style, 1);
        result.setlong(style);
      } else if (given) {
        // The value is converted to a pen and back because the notation's style numbers (last
        // argument 1, as in the get above) differ from the form setGridLinePen() takes (0). The
        // line's present colour is passed along so that it stays.
        qpen pen;
        convLineStyleToPen(static_cast<short>(v), &pen, 1);
        short style = 0;
        convPenToLineStyle(&pen, style, 0);
        grid->setGridLinePen(mLine, style, g.pen.colour);
      }
      break;
    case kAttNoHeading:
      if (b != kOpGet) return false;
      // Bit 2 of the stored kind decides: kind 3 has it and answers 0, kind 1 lacks it and answers
      // 1.
      result.setlong(grid->storedLineKind(mLine) & 2 ? 0 : 1);
      return true;
    case kAttPosition:
      if (b == kOpGet) result.setlong(g.position);
      else if (given) grid->gridPosChanged(mLine, v);
      break;
    default: return false;
  }
  // Changed follows given, so a class is saved only when a value was actually read and applied.
  if (b == kOpAssign) {
    changed = given;
    result.setlong(1);
  }
  return b == kOpGet || b == kOpAssign;
}

bool tqiTabdivider::ownattrib(short a, short b, short c, valpasstype& vp, fldval& result) {
  constexpr short kGet = 0, kCanRun = 11, kAttNumber = 25;
  switch (a) {
    case 1:
      if (b != kGet) return false;
      cplx::settext(result, std::to_string(mLine));
      return true;
    case kAttNumber:
      if (b == kCanRun) result.setlong(1);
      else if (b == kGet) result.setlong(mLine);
      return b == kGet || b == kCanRun;
    case kAttGroup: {
      if (b == kCanRun) {
        result.setlong(1);
        return true;
      }
      // The group the line came through, else a new one of its grid; what
      // is asked of it beyond, the group answers.
      tqiTabdivider* found = nullptr;
      for (tqitemref* p = parent(); p != nullptr && found == nullptr; p = p->parent())
        if (auto* up = dynamic_cast<tqiTabdivider*>(p); up != nullptr && up->mLine == 0) found = up;
      if (b == kGet) {
        // A group found above belongs to the parent chain and is lent with 0; a newly made one is
        // handed over with 1.
        result.setitemref(found != nullptr ? found : sibling(0, nullptr), found != nullptr ? 0 : 1);
        return true;
      }
      // Holds a made group for the length of the call. In a class the group builds and stores its
      // own grid; the caller's changed stays false, so its older copy is not written over that
      // result.
      std::unique_ptr<tqiTabdivider> made(found == nullptr ? sibling(0, nullptr) : nullptr);
      tqiTabdivider* group = found != nullptr ? found : made.get();
      return group != nullptr && group->value1(0, b, c, vp, result);
    }
    case kAttGrid: {
      tqitemref* grid = nullptr;
      if (isclassform()) {
        grid = tqiAppfmtobj::make(classat(mRef), mRef, mType, mField, 0, nullptr, 0);
      } else {
        // The grid's own item: the first item above that is no divider.
        for (tqitemref* p = parent(); p != nullptr && grid == nullptr; p = p->parent())
          if (dynamic_cast<tqiTabdivider*>(p) == nullptr) grid = p->dup(nullptr);
      }
      if (b == kGet) {
        if (grid != nullptr) result.setitemref(grid, 1);
        else result.setempty(kItemref, 0);
        return true;
      }
      // An attribute of the grid asked through the line.
      return askbeyond(grid, b, c, vp, result);
    }
    default:
      return false;
  }
}

bool tqiTabdivider::token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) {
  if (anum() != 0) return tqitemref::token1(loc, capacity, buf, len);
  if (mLine == 0) return nottokens::addtoken(loc, capacity, buf, len, ntyAttnum, kAttGroupOf, implied(), bynumber());
  return nottokens::addtoken(loc, capacity, buf, len, ntyIdent, mLine, implied(), bynumber());
}
