// The notation items of a complex grid's grid lines and their group:
// the group's walk, a line's settings, number, group and grid.

#include "fields/tqitabdivider.h"

#include <algorithm>
#include <string>

#include "core/iface/itemkinds.h"
#include "engine/notation/attnums.h"
#include "engine/notation/nottokens.h"
#include "engine/notation/valpass.h"
#include "fields/complexvals.h"
#include "fields/linestyle.h"
#include "fields/tblconvert.h"
#include "fields/tqfcomplexgrid.h"

namespace {

constexpr short kOwnAnums[] = {tqiTabdivider::kAttGrid, tqiTabdivider::kAttColour, tqiTabdivider::kAttStyle, tqiTabdivider::kAttNoHeading,
                               tqiTabdivider::kAttPosition};
constexpr short kOpGet = 0, kOpAssign = 9, kOpCanAssign = 10;

short* table() {
  static short* t = attnums::newtable(kOwnAnums, static_cast<int>(std::size(kOwnAnums)));
  return t;
}

}  // namespace

tqiTabdivider::tqiTabdivider(tqfComplexGrid* grid, int16_t line, tqitemref* parent, int32_t* ident)
    : tqitemref(static_cast<itemtype>(kTabdividerItem), parent, line == 0 ? kAttGroupOf : 0, table(), ident),
      mGrid(grid),
      mGridUnique(grid ? grid->uniqueid() : 0),
      mLine(line) {}

tqiTabdivider::~tqiTabdivider() = default;

tqiTabdivider* tqiTabdivider::make(tqfComplexGrid* grid, int16_t line, tqitemref* parent) {
  if (!tqfld::isValid(grid) || line < 0 || line > grid->gridLineCount()) return nullptr;
  return new tqiTabdivider(grid, line, parent, nullptr);
}

tqfComplexGrid* tqiTabdivider::getgrid() const { return tqfld::isValid(mGrid, mGridUnique) ? mGrid : nullptr; }

tqitemref* tqiTabdivider::dup1(int32_t* ident) const {
  auto* copy = new tqiTabdivider(mGrid, mLine, nullptr, ident);
  copy->mGridUnique = mGridUnique;
  copyflags(copy);
  return copy;
}

bool tqiTabdivider::isequal(const locptype&, tqitemref* other) {
  auto* line = other && other->kind() == kind() ? dynamic_cast<tqiTabdivider*>(other) : nullptr;
  return line != nullptr && line->mGrid == mGrid && line->mGridUnique == mGridUnique && line->mLine == mLine;
}

bool tqiTabdivider::group(short b, valpasstype& vp, fldval& result) {
  tqfComplexGrid* const grid = getgrid();
  const int16_t count = grid->gridLineCount();
  const auto answer = [&](int16_t line) {
    if (line >= 1 && line <= grid->gridLineCount()) result.setitemref(make(grid, line, dup(nullptr)), 1);
    else result.setempty(kItemref, 0);
    return true;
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
      auto* at = getparmval(1, vp, v) ? dynamic_cast<tqiTabdivider*>(v.getliveitem()) : nullptr;
      return answer(at && at->getgrid() == grid ? static_cast<int16_t>(at->line() + 1) : 0);
    }
    case kOpAdd: {
      cplx::paramlong(this, vp, 1, n);
      grid->setColumnCount(static_cast<int16_t>(count + 1), 0, std::clamp(n, 0, tqfComplexGrid::kSentinel));
      return answer(grid->gridLineCount() > count ? grid->gridLineCount() : 0);
    }
    case kOpRemove: {
      fldval v;
      auto* at = getparmval(1, vp, v) ? dynamic_cast<tqiTabdivider*>(v.getliveitem()) : nullptr;
      const bool ok = at && at->getgrid() == grid && at->line() >= 1 && at->line() <= count;
      if (ok) grid->setColumnCount(static_cast<int16_t>(count - 1), at->line(), 0);
      result.setlong(ok ? 1 : 0);
      return true;
    }
    default: return false;
  }
}

bool tqiTabdivider::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  tqfComplexGrid* const grid = getgrid();
  if (grid == nullptr && c == 0 && b == kOpGet) {
    // The grid has gone: the number still answers, the items are empty.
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
  if (grid == nullptr || c != 0) return tqitemref::value1(a, b, c, vp, result);
  if (mLine == 0 && a == 0 && b != kOpGet && group(b, vp, result)) return true;
  if (a == 0 && b == kOpGet) {
    result.setitemref(dup(nullptr), 1);
    return true;
  }
  if (mLine < 1 || mLine > grid->gridLineCount()) return tqitemref::value1(a, b, c, vp, result);
  if (ownattrib(grid, a, b, result)) return true;
  const tqfComplexGrid::gridline& g = grid->gridlines()[static_cast<size_t>(mLine - 1)];
  if (b == kOpCanAssign) {
    result.setlong(a == kAttNoHeading ? 0 : 1);
    return a == kAttColour || a == kAttStyle || a == kAttNoHeading || a == kAttPosition;
  }
  int32_t v = 0;
  switch (a) {
    case kAttColour:
      if (b == kOpGet) result.setlong(static_cast<int32_t>(g.pen.colour));
      else if (b == kOpAssign && cplx::paramlong(this, vp, 1, v)) grid->setGridLinePen(mLine, -1, static_cast<uint32_t>(v));
      if (b == kOpAssign) result.setlong(1);
      return b == kOpGet || b == kOpAssign;
    case kAttStyle:
      if (b == kOpGet) {
        short style = 0;
        convPenToLineStyle(&g.pen, style, 1);
        result.setlong(style);
      } else if (b == kOpAssign && cplx::paramlong(this, vp, 1, v)) {
        qpen pen;
        convLineStyleToPen(static_cast<short>(v), &pen, 1);
        short style = 0;
        convPenToLineStyle(&pen, style, 0);
        grid->setGridLinePen(mLine, style, g.pen.colour);
      }
      if (b == kOpAssign) result.setlong(1);
      return b == kOpGet || b == kOpAssign;
    case kAttNoHeading:
      if (b != kOpGet) return false;
      result.setlong(grid->storedLineKind(mLine) & 2 ? 0 : 1);
      return true;
    case kAttPosition:
      if (b == kOpGet) result.setlong(g.position);
      else if (b == kOpAssign && cplx::paramlong(this, vp, 1, v)) grid->gridPosChanged(mLine, v);
      if (b == kOpAssign) result.setlong(1);
      return b == kOpGet || b == kOpAssign;
    default: return tqitemref::value1(a, b, c, vp, result);
  }
}

bool tqiTabdivider::ownattrib(tqfComplexGrid* grid, short a, short b, fldval& result) {
  constexpr short kGet = 0, kCanRun = 11, kAttGroup = 24, kAttNumber = 25;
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
      if (b != kGet) return false;
      // The group the line came through, else a new one of its grid.
      for (tqitemref* p = parent(); p != nullptr; p = p->parent())
        if (auto* up = dynamic_cast<tqiTabdivider*>(p); up != nullptr && up->mLine == 0) {
          result.setitemref(up, 0);
          return true;
        }
      result.setitemref(make(grid, 0, nullptr), 1);
      return true;
    }
    case kAttGrid: {
      if (b != kGet) return false;
      // The grid's own item: the first item above that is no divider.
      for (tqitemref* p = parent(); p != nullptr; p = p->parent())
        if (dynamic_cast<tqiTabdivider*>(p) == nullptr) {
          result.setitemref(p->dup(nullptr), 1);
          return true;
        }
      result.setempty(kItemref, 0);
      return true;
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
