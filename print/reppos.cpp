// Report positions: the row form methods hold, its parts read and changed
// by attribute (mode, pages, section, top, left, height and width, the
// older form's page, left and top, a move), converted on the run's job.

#include "print/reppos.h"

#include <cmath>
#include <memory>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attops.h"
#include "engine/notation/reportsvc.h"
#include "engine/notation/tqitemref.h"
#include "library/fonttab.h"
#include "print/prijob.h"
#include "print/repinst.h"
#include "print/tqirepinst.h"
#include "print/tqprintrep.h"

namespace {

constexpr short kOpRead = kOpGet;
constexpr short kColumns = 9;
// The columns a row must have, and those that give its size.
constexpr short kLeastColumns = 7, kColHeight = 8, kColWidth = 9;
// Both row readers and the mode attribute refuse a mode above this before casting it to ePRIpos.
constexpr int32_t kLastMode = 6;
// The position mode constants.
constexpr short kFirstModeConst = 880, kLastModeConst = 899;
constexpr short kMeasurePlaces = 4;
constexpr double kUnitsPerInch = 25400.0, kCmPerInch = 2.54;

double numof(fldval& v) {
  double x = 0;
  short dp = 0;
  v.getnum(x, dp);
  return x;
}

// A null cell counts as 0, so a row with unfilled cells can still be read as a position.
int32_t cellint(lsttype* list, int32_t line, short col) {
  fldval v;
  list->getcval(line, col, kInteger, 0, v);
  return v.isnull() ? 0 : v.getlong();
}

}  // namespace

// 25400 units give 1 inch, or 2.54 when the application measures in centimetres.
double PRIunitsToCMorINCH(int32_t units) {
  const double inches = units / kUnitsPerInch;
  return measureincm() ? inches * kCmPerInch : inches;
}

bool PRIunitsFromCMorINCH(double x, int32_t& units) {
  const double v = (measureincm() ? x / kCmPerInch : x) * kUnitsPerInch;
  // The bound keeps the rounded value inside int32_t, whose limit is about 2.147e9, and the finite
  // test keeps infinities and NaN away from lround. On false, units keeps its earlier value.
  if (!std::isfinite(v) || std::fabs(v) >= 2.0e9) return false;
  units = static_cast<int32_t>(std::lround(v));
  return true;
}

bool reportpos::offset(int32_t h, int32_t v) {
  // Only the rectangle moves; the mode, section and page numbers stay, and nothing is normalised
  // against the job here.
  pos.rect.offset(h, v);
  return true;
}

// Works on out alone, so pos stays as it was. The copy is normalised first because the kind it
// then has picks the target: a job position becomes a content position, and one of another kind a
// printable one. After a false return out may already be overwritten.
bool reportpos::convToOld(qpripos& out) const {
  if (!tqprintRep::isvalid(run) || run->job() == nullptr) return false;
  out = pos;
  if (PRInormPos(run->job(), &out) != 0) return false;
  return PRIconvPos(run->job(), &out, out.kind == kPosJob ? kPosContent : kPosPrintable) == 0;
}

void reportpos::get(fldval& out) const {
  qlist row;
  // Set before the row is built, so a failure to clear the row leaves the caller a null list
  // instead of an old value.
  out.setnull(kList, 0);
  if (row.clear(listVariable) != 0) return;
  lsttype* list = row.getlist();
  make(list);
  out.setlist(list, 1, 1);
}

void reportpos::make(lsttype* list) const {
  list->clear(listVariable);
  for (short col = 1; col <= kColumns; ++col) {
    finfotype type;
    type.type = col == 1 ? kItemref : kInteger;
    // An early return here or at the line insert leaves the list without the position role, as
    // that is set last.
    if (list->addcol(col, type, nullptr) != col) return;
  }
  int32_t line = 0;
  if (list->insline(line) != 0 || line != 1) return;
  fldval item;
  // A position whose run has gone still gives a full row: column 1 holds a null item reference and
  // the other columns their values.
  repinst* inst = tqprintRep::isvalid(run) ? run->instance() : nullptr;
  if (inst != nullptr) item.setitemref(tqiRepinst::make(inst, nullptr, 0), 1);
  else item.setnull(kItemref, 0);
  list->putcval(1, 1, item);
  put(list, 1);
  list->setrow(1);
  // The lines of a list of this role answer as positions.
  list->setrole(reportservice::kPositionRole);
}

// Parameters are gathered in local arrays and checked there; run and pos are assigned only after
// the last test, which is how a refused call changes nothing. Parameters not given count as 0.
bool reportpos::set(tqitemref* item, valpasstype& vp) {
  const short count = item->getparmcount(vp);
  if (count < 1) return false;
  fldval first;
  item->getparmval(1, vp, first);
  auto* owner = dynamic_cast<tqiAppinst*>(first.getliveitem());
  auto* inst = owner != nullptr ? dynamic_cast<repinst*>(owner->level()) : nullptr;
  if (inst == nullptr || inst->run() == nullptr) return false;
  int32_t whole[4] = {};
  int32_t measures[4] = {};
  for (short i = 2; i <= count && i <= kColumns; ++i) {
    fldval v;
    if (!item->getparmval(i, vp, v)) continue;
    // Parameters 2 to 5 are whole numbers and go to whole[0] to whole[3]; 6 to 9 are measures, so
    // parameter 6, the top, lands in measures[0] and parameter 9, the width, in measures[3].
    if (i <= 5) whole[i - 2] = v.getlong();
    else if (!PRIunitsFromCMorINCH(numof(v), measures[i - 6])) return false;
  }
  // The second page number is the page down, the first the page across.
  const int32_t mode = whole[0], down = whole[2], across = whole[3];
  if (mode < 0 || mode > kLastMode || down < 0 || across < 0 || (mode != 0 && (down == 0 || across == 0)))
    return false;
  run = inst->run();
  pos.kind = static_cast<ePRIpos>(mode);
  pos.section = whole[1];
  pos.page.v = static_cast<int16_t>(down);
  pos.page.h = static_cast<int16_t>(across);
  // The edges are inclusive: a top of 100 with a height of 50 gives a bottom of 149. A height of 0
  // puts the bottom one unit above the top.
  pos.rect = qprirect(measures[1], measures[0], measures[1] + measures[3] - 1, measures[0] + measures[2] - 1);
  return true;
}

// Column 1, the instance, is left alone, so a changed run does not reach the list through here. A
// list with only seven columns gets no height or width.
void reportpos::put(lsttype* list, int32_t line) const {
  const int32_t cells[] = {pos.kind,     pos.section,   pos.page.v,        pos.page.h,
                           pos.rect.top, pos.rect.left, pos.rect.height(), pos.rect.width()};
  for (short col = 2; col <= kColumns && col <= list->colcnt(); ++col) {
    fldval v;
    v.setlong(cells[col - 2]);
    list->putcval(line, col, v);
  }
}

// Compares the print positions only; which run each belongs to plays no part.
bool reportpos::same(const qpripos& a, const qpripos& b) {
  return a.kind == b.kind && a.section == b.section && a.page == b.page && a.rect.left == b.rect.left &&
         a.rect.top == b.rect.top && a.rect.right == b.rect.right && a.rect.bottom == b.rect.bottom;
}

bool reportpos::set(fldval& value) {
  if (value.gettype() != kList) return false;
  lsttype* list = value.getlist(0, 1, 0);
  if (list == nullptr) return false;
  return set(list, list->isrow() ? 1 : list->curline());
}

// The tests on the list, line, column count and mode come before the first assignment, so false
// leaves the position unchanged. Unlike the parameter form, a line without a live report instance
// is accepted and leaves run null; what needs the job then fails until setrep ties the position to
// a run.
bool reportpos::set(lsttype* list, int32_t line) {
  if (list == nullptr || line < 1 || line > (list->isrow() ? 1 : list->linecnt()) || list->colcnt() < kLeastColumns)
    return false;
  const int32_t mode = cellint(list, line, 2);
  if (mode < 0 || mode > kLastMode) return false;
  fldval first;
  list->getcval(line, 1, kItemref, 0, first);
  auto* item = dynamic_cast<tqiAppinst*>(first.getliveitem());
  auto* inst = item != nullptr ? dynamic_cast<repinst*>(item->level()) : nullptr;
  run = inst != nullptr ? inst->run() : nullptr;
  pos.kind = static_cast<ePRIpos>(mode);
  pos.section = cellint(list, line, 3);
  pos.page.v = static_cast<int16_t>(cellint(list, line, 4));
  pos.page.h = static_cast<int16_t>(cellint(list, line, 5));
  // Taken before top and left are overwritten, because the rectangle stores edges and its size
  // would change with them. A list without size columns keeps this size: with an earlier height of
  // 500 and a new top of 2000, the bottom becomes 2499.
  const int32_t height = pos.rect.height(), width = pos.rect.width();
  pos.rect.top = cellint(list, line, 6);
  pos.rect.left = cellint(list, line, 7);
  pos.rect.bottom = pos.rect.top + (list->colcnt() >= kColHeight ? cellint(list, line, kColHeight) : height) - 1;
  pos.rect.right = pos.rect.left + (list->colcnt() >= kColWidth ? cellint(list, line, kColWidth) : width) - 1;
  return true;
}

// The return value says whether the attribute answered at all; whether an assignment worked is
// often told by result, 1 or 0, with true returned. The row attribute is answered before the
// operation is looked at, and the question whether an attribute can be assigned before any
// parameter is read.
bool reportpos::attrib(tqitemref* item, short a, short b, short c, valpasstype& vp, fldval& result, bool* convert) {
  if (convert != nullptr) *convert = false;
  if (c != 0) return false;
  if (a == kAttRow) {
    get(result);
    return true;
  }
  const bool old = a == kAttOldPage || a == kAttOldLeft || a == kAttOldTop;
  const bool known = old || a == kAttInstance || a == kAttMode || a == kAttFirstPage || a == kAttSecondPage ||
                     a == kAttSection || (a >= kAttTop && a <= kAttWidth) || a == kAttOffset;
  if (!known) return false;
  if (old && convert != nullptr) *convert = true;
  if (b == kOpCanAssign) {
    // The instance is read only, and the offset acts as a call, so neither can be assigned.
    result.setlong(a == kAttInstance || a == kAttOffset ? 0 : 1);
    return true;
  }
  fldval v;
  const bool given = b == kOpAssign && item->getparmval(1, vp, v);
  const auto measure = [&](int32_t units) {
    result.setnum(PRIunitsToCMorINCH(units), kMeasurePlaces);
    return true;
  };
  int32_t units = 0;
  // Converted once for the cases that assign a measure. It is false for a read and for a value out
  // of range; the mode, page and section cases ignore it.
  const bool inunits = given && PRIunitsFromCMorINCH(numof(v), units);
  qprirect& r = pos.rect;
  switch (a) {
    case kAttInstance: {
      if (b != kOpRead) return false;
      repinst* inst = tqprintRep::isvalid(run) ? run->instance() : nullptr;
      result.setitemref(inst != nullptr ? tqiRepinst::make(inst, nullptr, 0) : nullptr, inst != nullptr ? 1 : 0);
      return true;
    }
    case kAttMode: {
      if (b == kOpRead) {
        result.setconstant(kFirstModeConst, kLastModeConst, pos.kind);
        return true;
      }
      if (b != kOpAssign) return false;
      uchar ok = 0;
      const int32_t mode = given ? v.getlong(kFirstModeConst, kLastModeConst, &ok) : -1;
      // The conversion runs on a copy, so a failed one leaves pos in its old mode and result says
      // 0. The tests before it are in order: the run must be valid before its job is asked for,
      // and the job present before it is used.
      qpripos moved = pos;
      const bool done = ok && mode >= 0 && mode <= kLastMode && tqprintRep::isvalid(run) && run->job() != nullptr &&
                        PRIconvPos(run->job(), &moved, static_cast<ePRIpos>(mode)) == 0;
      if (done) pos = moved;
      result.setlong(done ? 1 : 0);
      return true;
    }
    case kAttFirstPage:
    case kAttSecondPage:
    case kAttSection: {
      if (b == kOpRead) {
        result.setlong(a == kAttSection ? pos.section : a == kAttFirstPage ? pos.page.h : pos.page.v);
        return true;
      }
      if (b != kOpAssign || !given) return false;
      const int32_t n = v.getlong();
      // Only the number is replaced; the rectangle is not converted to the new page or section,
      // unlike a change of mode.
      if (a == kAttSection) pos.section = n;
      else if (a == kAttFirstPage) pos.page.h = static_cast<int16_t>(n);
      else pos.page.v = static_cast<int16_t>(n);
      result.setlong(1);
      return true;
    }
    case kAttTop:
    case kAttLeft:
    case kAttHeight:
    case kAttWidth: {
      if (b == kOpRead) {
        return measure(a == kAttTop ? r.top : a == kAttLeft ? r.left : a == kAttHeight ? r.height() : r.width());
      }
      if (b != kOpAssign || !inunits) return false;
      // Top and left move the position, keeping its size; height and
      // width size it from its top left.
      if (a == kAttTop) r.offset(0, units - r.top);
      else if (a == kAttLeft) r.offset(units - r.left, 0);
      else if (a == kAttHeight) r.bottom = r.top + units - 1;
      else r.right = r.left + units - 1;
      result.setlong(1);
      return true;
    }
    case kAttOldPage:
    case kAttOldLeft:
    case kAttOldTop: {
      if (b == kOpRead) {
        qpripos older;
        const bool made = convToOld(older);
        // When the older form cannot be had, the page reads as 0, while left and top go
        // unanswered.
        if (a == kAttOldPage) {
          result.setlong(made ? older.page.v : 0);
          return true;
        }
        if (!made) return false;
        return measure(a == kAttOldLeft ? older.rect.left : older.rect.top);
      }
      if (b != kOpAssign || !given) return false;
      qpripos older;
      if (!convToOld(older)) {
        result.setlong(0);
        return true;
      }
      // The whole position takes the older form before one part is replaced, so the new value is
      // in the same terms as the parts around it.
      pos = older;
      if (a == kAttOldPage) {
        // A page of 0 or less leaves the converted page numbers as they are. The older form shows
        // a single page number, kept in page.v, so page.h is set to 1.
        if (v.getlong() > 0) {
          pos.page.v = static_cast<int16_t>(v.getlong());
          pos.page.h = 1;
        }
      } else if (inunits) {
        if (a == kAttOldLeft) pos.rect.left = units;
        else pos.rect.top = units;
      }
      result.setlong(1);
      return true;
    }
    case kAttOffset: {
      // The move is made under the read operation, as a call with two parameters: across, then
      // down.
      if (b != kOpRead) return false;
      fldval h, dv;
      int32_t across = 0, down = 0;
      // The chain stops at the first failure and offset comes last, so a missing or unusable
      // second parameter does not leave the position moved across only. In inches, parameters 1
      // and 0.5 move it 25400 units across and 12700 down.
      const bool moved = tqprintRep::isvalid(run) && item->hasparms(vp) && item->getparmval(1, vp, h) &&
                         item->getparmval(2, vp, dv) && PRIunitsFromCMorINCH(numof(h), across) &&
                         PRIunitsFromCMorINCH(numof(dv), down) && offset(across, down);
      result.setlong(moved ? 1 : 0);
      return true;
    }
    default: return false;
  }
}
