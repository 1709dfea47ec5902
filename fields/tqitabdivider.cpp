// The notation items of a complex grid's grid lines and their group.

#include "fields/tqitabdivider.h"

#include <algorithm>

#include "core/iface/itemkinds.h"
#include "engine/notation/attnums.h"
#include "engine/notation/valpass.h"
#include "fields/complexvals.h"
#include "fields/linestyle.h"
#include "fields/tblconvert.h"
#include "fields/tqfcomplexgrid.h"

namespace {

constexpr short kOwnAnums[] = {tqiTabdivider::kAttColour, tqiTabdivider::kAttStyle, tqiTabdivider::kAttNoHeading,
                               tqiTabdivider::kAttPosition};
constexpr short kOpGet = 0, kOpAssign = 9, kOpCanAssign = 10;

short* table() {
  static short* t = attnums::newtable(kOwnAnums, static_cast<int>(std::size(kOwnAnums)));
  return t;
}

}  // namespace

tqiTabdivider::tqiTabdivider(tqfComplexGrid* grid, int16_t line, tqitemref* parent, int32_t* ident)
    : tqitemref(static_cast<itemtype>(kTabdividerItem), parent, 0, table(), ident),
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
  if (grid == nullptr || c != 0) return tqitemref::value1(a, b, c, vp, result);
  if (mLine == 0 && a == 0 && b != kOpGet && group(b, vp, result)) return true;
  if (a == 0 && b == kOpGet) {
    result.setitemref(dup(nullptr), 1);
    return true;
  }
  if (mLine < 1 || mLine > grid->gridLineCount()) return tqitemref::value1(a, b, c, vp, result);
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
