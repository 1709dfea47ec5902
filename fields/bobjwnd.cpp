// The window messages of the background-object field: the object follows
// its window's place and size, answers the size limits, the border
// painter's questions and the class editor's design messages.

#include <cstdlib>

#include "core/data/crbtype.h"
#include "core/iface/locptype.h"
#include "core/util/designmove.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"
#include "platform/gdi.h"
#include "fields/bobjarray.h"
#include "fields/bobjmake.h"
#include "fields/tqbobj.h"
#include "fields/tqfbobj.h"
#include "fields/wfldlistview.h"
#include "library/convrecords.h"

namespace {

constexpr unsigned kMsgDesign = tqfld::kMsgDesign;
constexpr unsigned kMsgBorderBack = 28673;  // the colour behind, of the border painter
constexpr unsigned kMsgBorderSpec = 28684;  // a new border for the object
constexpr unsigned long kDesignToObject = 27;
// A line's drag outline: a rubber band of one pixel in this pattern, black
// on white, drawn inverting so that drawing it again takes it away.
constexpr uint16_t kRubberBandPattern = 18;
constexpr uint32_t kRubberBandColour = 0, kRubberBandBack = 0xFFFFFF;
// The least size a window of an object may be tracked to (a line's has none).
constexpr int32_t kLeastTrack = 4, kLineTrack = -32000;

}  // namespace

void tqbobj::flippRect(qrect& r) const {
  if (flags & kFlagFlippedH) std::swap(r.left, r.right);
  if (flags & kFlagFlippedV) std::swap(r.top, r.bottom);
}

void tqbobj::adjForLine(qrect& r, bool grow) const {
  if (kind != kLine) return;
  const int32_t by = (border.pen.width + 1) * (grow ? 1 : -1);
  r.top -= by, r.left -= by, r.bottom += by, r.right += by;
}

uint32_t tqfBobj::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                          unsigned long extra) {
  tqbobj& o = *mObject;
  switch (msg) {
    case kWMcreate:
      o.window = hwnd;
      break;
    case kWMposChanging: {
      const auto* pos = reinterpret_cast<const WNDwindowPosStruct*>(lParam);
      if (pos == nullptr || !haswindow() || hwnd != frameHwnd()) break;
      qrect r;
      getHwndRect(&r);
      if (!(pos->flags & kSWPnoMove)) {
        r.right += pos->x - r.left, r.bottom += pos->y - r.top;
        r.left = pos->x, r.top = pos->y;
      }
      if (!(pos->flags & kSWPnoSize)) r.right = r.left + pos->cx - 1, r.bottom = r.top + pos->cy - 1;
      if (tqfld* p = parent()) p->adjChildHwndFormatRect(&r, 0);
      o.adjForLine(r, false);
      o.flippRect(r);
      o.rect = r;
      break;
    }
    case kWMminMax:
      if (auto* info = reinterpret_cast<WNDminMaxInfo*>(lParam)) {
        const int32_t least = o.kind == tqbobj::kLine ? kLineTrack : kLeastTrack;
        info->mintrackh = info->mintrackv = least;
      }
      return 0;
    case kMsgDesign:
      return doDesignMessage(hwnd, wParam, lParam, extra);
    case kMsgBorderBack:
      if (o.kind != tqbobj::kRoundRect && o.kind != tqbobj::kOval && o.kind != tqbobj::kRect &&
          o.kind != tqbobj::kBorder)
        break;
      if (auto* words = reinterpret_cast<uint32_t*>(lParam)) {
        words[0] = o.getBorderBackColor();
        words[1] = o.backcolour;
      }
      return 0;
    case kMsgBorderSpec:
      if (lParam) o.border = *reinterpret_cast<const WNDborderStruct*>(lParam);
      return 0;
    default:
      break;
  }
  return tqfld::WndProc(hwnd, msg, wParam, lParam, extra);
}

qrect tqfBobj::designRect(const DSGNmoveSizeInfoStruct& move) const {
  const tqbobj& o = *mObject;
  const bool line = o.kind == tqbobj::kLine;
  // A line is not made square: kept so, it runs vertical or horizontal.
  DSGNmoveSizeInfoStruct free = move;
  if (line) free.flags &= ~DSGNmoveSizeInfoStruct::kKeepSquare;
  qrect r = designMoved(o.rect, free);
  if (line && (move.flags & DSGNmoveSizeInfoStruct::kKeepSquare)) {
    // The knob dragged is on the end point (the rectangle's bottom right
    // corner) or on the start.
    const bool mine = DSGNmoveSizeInfoStruct::sidesOf(move.knob).bottom == (o.rect.bottom >= o.rect.top);
    if (std::abs(r.right - r.left + 1) < std::abs(r.bottom - r.top + 1)) {
      if (mine) r.right = r.left;
      else r.left = r.right;
    } else if (mine) {
      r.bottom = r.top;
    } else {
      r.top = r.bottom;
    }
  }
  return r;
}

void tqfBobj::designOutline(DSGNmoveSizeInfoStruct& move, qrect r, HDCstruct* dc) {
  // From the object's place to its parent window's coordinates.
  if (tqfld* p = parent()) p->adjChildHwndFormatRect(&r, 1);
  HWNDstruct* const from = WNDgetParent(frameHwnd());
  qrect normal{std::min(r.top, r.bottom), std::min(r.left, r.right), std::max(r.top, r.bottom),
               std::max(r.left, r.right)};
  qrect screen = normal;
  WNDmapWindowRect(from, kHWNDscreen, &screen);
  addDesignOutline(move, screen);
  HWNDstruct* const into = designOutlineWindow(move);
  if (dc == nullptr || into == nullptr) return;
  if (mObject->kind != tqbobj::kLine) {
    WNDmapWindowRect(from, into, &normal);
    GDIdrawFocusRect(dc, &normal);
    return;
  }
  // The line from end to end as it would lie.
  WNDmapWindowRect(from, into, &r);
  HPENstruct* const pen = GDIcreatePen(1, kRubberBandColour, kRubberBandPattern);
  HPENstruct* const oldPen = GDIselectObject(dc, pen);
  const int32_t oldMode = GDIsetDrawingMode(dc, kModePatXor);
  const uint32_t oldBack = GDIgetBkColor(dc);
  GDIsetBkColor(dc, kRubberBandBack);
  GDImoveTo(dc, r.left, r.top);
  GDIlineTo(dc, r.right, r.bottom);
  GDIsetBkColor(dc, oldBack);
  GDIsetDrawingMode(dc, oldMode);
  GDIselectObject(dc, oldPen);
  GDIdeleteObject(pen);
}

uint32_t tqfBobj::doDesignMessage(HWNDstruct* hwnd, unsigned long code, unsigned long record, unsigned long context) {
  tqbobj& o = *mObject;
  const bool line = o.kind == tqbobj::kLine;
  switch (code) {
    case kDesignIsLine:
      return line ? 1 : 0;
    case kDesignToObject:
      if (auto* r = reinterpret_cast<qrect*>(record)) o.adjForLine(*r, false);
      return 1;
    case kDesignKnobRect: {
      auto* r = reinterpret_cast<qrect*>(record);
      if (!line || r == nullptr || !haswindow() || groupnumber() != 0) break;
      // The knobs sit on the line's two end points.
      getHwndRect(r);
      o.adjForLine(*r, false);
      o.flippRect(*r);
      return 1;
    }
    case kDesignMoveSize:
    case kDesignFeedback: {
      auto* given = reinterpret_cast<DSGNmoveSizeInfoStruct*>(record);
      if (given == nullptr || !haswindow()) break;
      // The object's new rectangle from the window field's snap of a copy
      // of the move, a constrained line made vertical or horizontal.
      DSGNmoveSizeInfoStruct move = *given;
      snapDesignMove(move);
      const qrect r = designRect(move);
      if (code == kDesignFeedback) {
        designOutline(*given, r, reinterpret_cast<HDCstruct*>(context));
        return 1;
      }
      // The window then encloses the object.
      qrect before = o.area(), after;
      o.rect = r;
      o.setFlipped();
      after = o.area();
      move.dtop = after.top - before.top, move.dleft = after.left - before.left;
      move.dbottom = after.bottom - before.bottom, move.dright = after.right - before.right;
      move.flags = (move.flags & ~DSGNmoveSizeInfoStruct::kKeepSquare) | DSGNmoveSizeInfoStruct::kApplySize;
      // The window's move must not take the object back from its place.
      const qrect kept = o.rect;
      designMoveSize(move);
      o.rect = kept;
      o.setFlipped();
      inval(nullptr);
      return 1;
    }
    default:
      break;
  }
  return tqfld::WndProc(hwnd, kMsgDesign, code, record, 0);
}

void tqfBobj::udSaveField(crbtype* record) {
  if (record == nullptr) return;
  using namespace bobjrec;
  constexpr int32_t kFieldRecordOfBobj = 19;
  tqbobj& o = *mObject;
  if (kind() == kKind) {
    tqfld::udSaveField(record);
    const bool hidden = (state(4) & kState4UserInvisible) != 0;
    o.moreflags = static_cast<uchar>(hidden ? o.moreflags | tqbobj::kMoreHidden : o.moreflags & ~tqbobj::kMoreHidden);
    o.saveobj(record, 0);
    record->setlong(convrec::kObjType, kFieldRecordOfBobj);
    record->setlong(kColBobjKind, o.kind);
    return;
  }
  o.saveobj(record, 0);
  record->setlong(convrec::kObjGroup, groupnumber());
  auto bits = static_cast<uint32_t>(record->getlong(kColLineFlags));
  bits = (state(3) & kState3Inherited) ? bits | kInheritedBit : bits & ~kInheritedBit;
  bits = (state(2) & kState2EnabledInDesign) ? bits & ~kDisabledInDesignBit : bits | kDisabledInDesignBit;
  record->setlong(kColLineFlags, static_cast<int32_t>(bits));
}

intptr_t tqfBobj::fieldStyles(uint32_t request, intptr_t argument, crbtype* record) {
  if (kind() == kKind) return tqfld::fieldStyles(request, argument, record);
  // The wrapper's style requests are its object's.
  return mObject->fieldStyles(request, argument);
}

tqfBobj* tqfBobj::makedesignfld(tqfld* parent, crbtype* record, tqappfile* lib, int16_t number, int32_t inheritance,
                                const subwindowstyle* style) {
  using namespace bobjrec;
  constexpr int32_t kLevelShift = 16;
  if (record == nullptr) return nullptr;
  BOBJcreateStruct made;
  made.parent = parent;
  made.flags = kCreateDesign;
  made.udnumber = number;
  made.inheritance = inheritance;
  made.inherited = style;
  tqbobj* probe = nullptr;
  if (!tqbobj::makeobj(probe, &made, lib, locptype{}, record)) return nullptr;
  std::unique_ptr<tqbobj> object(probe);
  // Its record's place is in the window's coordinates; inside a container
  // its window stands in the container's.
  bobjarray::moveby(*object, bobjarray::containedOffset(*object), -1);
  FLDcreateStruct c;
  c.parent = parent;
  c.insertafter = parent ? parent->lastchild() : nullptr;
  c.parentwnd = parent && parent->haswindow() ? parent->hwnd() : nullptr;
  c.flags = kCreateDesign;
  c.fieldnumber = number;
  // The window encloses the object (a line's pen too) and floats by its
  // edges.
  c.rect = object->area();
  c.exstyle |= object->floatedges & kWSEfloatMask;
  auto* field = new tqfBobj(&c, kDesignKind);
  object->owner = field;
  field->mObject = std::move(object);
  if (!field->setup(&c)) {
    delete field;
    return nullptr;
  }
  // What the record says of it in design, over what setting up gave: its
  // user number is its record's (background records are numbered above
  // the field records).
  field->state(3) |= kState3UserDefined;
  field->setudnumber(number);
  field->setclasslevel(static_cast<int16_t>(inheritance >> kLevelShift));
  const auto bits = static_cast<uint32_t>(record->getlong(kColLineFlags));
  if (bits & kInheritedBit || inheritance != 0) field->state(3) |= kState3Inherited;
  if (bits & kDisabledInDesignBit) field->state(2) &= static_cast<uchar>(~kState2EnabledInDesign);
  else field->state(2) |= kState2EnabledInDesign;
  field->setgroupnumber(record->getlong(convrec::kObjGroup));
  field->takeShowsNumbers();
  // The editor's field list shows it under its name.
  windowfieldlist().setUdName(field->getWrfmtField(), field);
  return field;
}
