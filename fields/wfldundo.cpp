// The window field's undo list of design changes (an attribute, a move or
// resize, or the whole design state: one step of lines, undone and redone
// in turn), its design messages, its desktop-mode showing, and the record
// in which complex fields park a field's scroll state and data.

#include <memory>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/iface/calcsvc.h"
#include "core/iface/locptype.h"
#include "core/util/designmove.h"
#include "core/value/fldval.h"
#include "core/util/resources.h"
#include "engine/method/gnum.h"
#include "engine/tqcfld.h"
#include "fields/bobjarray.h"
#include "fields/extpalette.h"
#include "fields/flddrag.h"
#include "fields/fldevent.h"
#include "fields/fldhelps.h"
#include "engine/notation/idesvc.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "fields/editcmds.h"
#include "fields/tqbobj.h"
#include "fields/tqwfld.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"

namespace {

constexpr unsigned long kDesignReadOnlyClass = 41, kDesignSaveUndo = 69;
constexpr unsigned long kDesignSnap = 19, kDesignSwapState = 60;
// The whole window's messages: its size limits, its activation changing,
// and the activation message every field of it hears.
constexpr unsigned kMsgSizeLimits = 72, kMsgActivation = 134, kMsgFieldActivation = 1051;
// The codes a window can be told to refuse wrapped in the after event:
// its coming to the front, a menu command, a window event.
constexpr int32_t kEvMenuCommand = 30, kEvWindowEvent = 31;
// Columns of an undo line.
constexpr short kColField = 1, kColAction = 2, kColAttribute = 3, kColParameter = 4, kColValue = 5, kColLeft = 6,
                kColTop = 7, kColItem = 8, kColParent = 9, kColWidth = 10, kColHeight = 11;
// The window flag that keeps a window as it is whatever the desktop mode.
constexpr uchar kKeepShowing = 0x01;

// A calculation value becomes the text it was typed as, as a method would
// assign it back (the list keeps its old values as text); other values
// stay as they are.
void untokenised(fldval& v, const locptype& loc) {
  if (v.gettype() != fftCalculation) return;
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t n = 0;
  hptrlock lock;
  fldval text;
  v.getcalc(kind, tokens, n, lock);
  if (n <= 0 || calcsvc::untokcalc(loc, kind, tokens, n, text) != 0) return;
  v = text;
  v.makemine1();
}

int32_t cellint(lsttype* list, int32_t line, short col) {
  fldval v;
  list->getcval(line, col, kInteger, 0, v);
  return v.getlong();
}

void putint(lsttype* list, int32_t line, short col, int32_t n) {
  fldval v;
  v.setlong(n);
  list->putcval(line, col, v);
}

// The field's rectangle in its parent window (left, top, width, height).
void placeof(tqfld* f, int32_t& left, int32_t& top, int32_t& width, int32_t& height) {
  qrect r;
  f->getHwndRect(&r);
  left = r.left;
  top = r.top;
  width = r.right - r.left + 1;
  height = r.bottom - r.top + 1;
}

}  // namespace

void tqwfld::checkDesktopMode() {
  if (!haswindow() || !tqwnd::isValid(mWnd) || (mWfFlags & kWfEmbedded) || (mWnd->flags & kKeepShowing)) return;
  gnumflags app;
  gnumsvc().appflags(app);
  const bool shows = (mDesktopMask & app.desktopMode) != 0;
  if (shows != mWnd->isvisible()) mWnd->setvisible(shows ? 1 : 0);
}

uint32_t tqwfld::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                         unsigned long extra) {
  if (msg == tqfld::kMsgDesign) {
    switch (wParam) {
      case kDesignReadOnlyClass:
        setReadOnlyClass(lParam != 0 ? 1 : 0);
        return 1;
      case kDesignClearUndo:
        clearUndo();
        return 1;
      case kDesignSaveUndo:
        saveUndo(reinterpret_cast<const FLDundoRecord*>(lParam));
        return 1;
      case kDesignSnap:
        // A window field snaps moves to no grid: the move stands.
        return 1;
      default:
        break;
    }
  }
  if (msg == kWMposChanging && lParam != 0) floatBobjs(hwnd, *reinterpret_cast<const WNDwindowPosStruct*>(lParam));
  if (!(mWfFlags & kWfEmbedded) && parent() == nullptr) {
    if (msg == kMsgSizeLimits) {
      tqfld::WndProc(hwnd, msg, wParam, lParam, extra);
      return 0;
    }
    if (msg == kMsgDragDrop && (state(2) & kState2Design)) {
      uint32_t result = 0;
      if (wParam == kDragCanDrop && flddesignsvc().browsercandrop(this, lParam, result)) return result;
      if (flddesignsvc().designdragdrop(this, hwnd, wParam, lParam, result)) return result;
    }
    // A timer or a scroll: the design rulers forget where the mouse was.
    if (msg == kWMtimer || msg == kWMhScroll || msg == kWMvScroll) flddesignsvc().rulersforgetmouse(this);
    if (msg == kMsgActivation) {
      // Every field of the window hears that its window's activation
      // changed (not the fields inside subwindows, which hear their own).
      for (tqfld* at = nullptr; belowChild(at, 1, 0);)
        at->WndProc(at->hwnd(), kMsgFieldActivation, wParam, lParam, extra);
      checkExtPalette(this, wParam != 0 ? 1 : 0);
      return 1;
    }
  }
  return tqfld::WndProc(hwnd, msg, wParam, lParam, extra);
}

void tqwfld::floatBobjs(HWNDstruct* hwnd, const WNDwindowPosStruct& pos) { bobjarray::floatBobjs(hwnd, pos, mBobjs); }

void tqwfld::sendp(tqfld*, int32_t code, int32_t wrapped, const qkey&, tqcmd*& replacement) {
  if (replacement != nullptr || !(mWfFlags & kWfRefuseWrapped) || code != kEvAfter) return;
  if (wrapped != kEvWindowToFront && wrapped != kEvMenuCommand && wrapped != kEvWindowEvent) return;
  bellp();
  replacement = new tqcFld(0, nullptr, nullptr, 0);
}

void tqwfld::editMenuChanged() { setEditMenu(1); }

int16_t tqwfld::lastUndoAction() const {
  lsttype* list = mUndo.getlist();
  return list && list->linecnt() >= 1 ? mLastUndo : 0;
}

void tqwfld::clearUndo() {
  mUndo = qnil;
  mLastUndo = 0;
  if (!(mWfFlags & kWfRedo)) return;
  mWfFlags &= static_cast<uchar>(~kWfRedo);
  editMenuChanged();
}

void tqwfld::saveUndo(const FLDundoRecord* record) {
  if (record == nullptr) return;
  if (!mUndo.isvalid()) {
    qlist& made = mUndo;
    if (made.clear(listVariable) != 0) return;
    const ffttype types[kUndoColumns] = {kInteger, kInteger, kInteger, kInteger, kCharacter, kInteger,
                                         kInteger, kItemref,  kInteger, kInteger, kInteger};
    for (short col = 1; col <= kUndoColumns; col++) {
      finfotype t;
      t.type = types[col - 1];
      if (t.type == kCharacter) t.length = finfotype::kMaxVarLength;
      if (made.addcol(col, t, nullptr) != col) {
        mUndo = qnil;
        return;
      }
    }
  }
  mLastUndo = record->action;
  lsttype* list = mUndo.getlist();
  const auto keep = [&](int32_t line, const fldval* old) {
    fldval copy;
    if (old) copy = *old;
    locptype loc;
    if (tqfld::isValid(record->field))
      if (tqappfile* lib = record->field->getApp()) loc.setfref(lib, 0);
    untokenised(copy, loc);
    list->putcval(line, kColValue, copy);
  };
  switch (record->action) {
    case kActAttribute:
    case kActMoved:
    case kActResized:
    case kActMovedResized: {
      if (!tqfld::isValid(record->field)) return;
      const int32_t line = mUndo.insline(list->linecnt() + 1, nullptr, 0);
      if (line <= 0) return;
      putint(list, line, kColField, record->field->uniqueid());
      putint(list, line, kColAction, record->action);
      if (record->action == kActAttribute) {
        putint(list, line, kColAttribute, record->attribute);
        putint(list, line, kColParameter, record->parameter);
        if (record->item) {
          fldval item;
          item.setitemref(record->item->dup1(nullptr), 1);
          list->putcval(line, kColItem, item);
        }
        keep(line, record->old);
        break;
      }
      putint(list, line, kColLeft, record->left);
      putint(list, line, kColTop, record->top);
      if (record->action == kActMoved) {
        tqfld* const parent = tqfld::fromHwnd(record->parentwnd);
        putint(list, line, kColParent, parent ? parent->uniqueid() : 0);
      }
      if (record->action != kActMoved) {
        putint(list, line, kColWidth, record->width);
        putint(list, line, kColHeight, record->height);
      }
      break;
    }
    case kActDesignState: {
      while (list->linecnt() > 1) list->delline(list->linecnt());
      if (list->linecnt() == 0 && mUndo.insline(1, nullptr, 0) <= 0) return;
      putint(list, 1, kColAction, kActDesignState);
      keep(1, record->old);
      // The whole state replaces the step: the Edit menu is told below.
      mWfFlags |= kWfRedo;
      break;
    }
    default:
      break;
  }
  if (!(mWfFlags & kWfRedo)) return;
  // The step is new: the Edit menu offers to undo it again.
  mWfFlags &= static_cast<uchar>(~kWfRedo);
  editMenuChanged();
}

tqfld* tqwfld::findunique(int32_t unique) {
  if (unique == uniqueid()) return this;
  for (tqfld* at = nullptr; belowChild(at, 1, 0);)
    if (at->uniqueid() == unique) return at;
  return nullptr;
}

bool tqwfld::undoline(int32_t line) {
  lsttype* list = mUndo.getlist();
  const auto action = static_cast<int16_t>(cellint(list, line, kColAction));
  if (action == kActDesignState) {
    // The design side swaps in the kept state and hands back the present.
    fldval* kept = nullptr;
    list->getcvalp(line, kColValue, kept, 1);
    if (kept == nullptr) return false;
    WndProc(hwnd(), tqfld::kMsgDesign, kDesignSwapState, reinterpret_cast<unsigned long>(kept), 0);
    return true;
  }
  tqfld* const field = findunique(cellint(list, line, kColField));
  if (field == nullptr) return false;
  if (action == kActAttribute) {
    fldval* itemvalue = nullptr;
    list->getcvalp(line, kColItem, itemvalue, 1);
    tqitemref* item = itemvalue ? itemvalue->getitemref(0, 1) : nullptr;
    if (item == nullptr) return false;
    const auto attribute = static_cast<short>(cellint(list, line, kColAttribute));
    const auto parameter = static_cast<short>(cellint(list, line, kColParameter));
    locptype loc;
    if (tqappfile* lib = field->getApp()) loc.setfref(lib, 0);
    fldval present;
    {
      valpasstype vp(item, loc, nullptr, 0);
      field->udAttrib(item, attribute, tqfld::kOpGet, 0, vp, present);
    }
    fldval old;
    if (fldval* kept = nullptr; list->getcvalp(line, kColValue, kept, 0), kept) old = *kept;
    fldval* parms[1] = {&old};
    valpasstype vp(item, loc, reinterpret_cast<uchar*>(parms), -1);
    fldval result;
    field->udAttrib(item, attribute, tqfld::kOpAssign, parameter, vp, result);
    untokenised(present, loc);
    list->putcval(line, kColValue, present);
    // The inspector shows the value put back, even where it reads as the
    // one it showed.
    idetools().inspectorupdate(attribute, 1);
    return false;
  }
  // A move or resize: the kept place against the present one, in the
  // parent window the kept place is in.
  HWNDstruct* parentwnd = WNDgetParent(field->frameHwnd());
  int32_t left = 0, top = 0, width = 0, height = 0;
  placeof(field, left, top, width, height);
  if (action == kActMoved) {
    tqfld* const kept = findunique(cellint(list, line, kColParent));
    HWNDstruct* const keptwnd = kept && kept->haswindow() ? kept->hwnd() : nullptr;
    if (keptwnd && keptwnd != parentwnd) {
      qrect r{top, left, top + height - 1, left + width - 1};
      WNDmapWindowRect(parentwnd, keptwnd, &r);
      tqfld* const now = tqfld::fromHwnd(parentwnd);
      putint(list, line, kColParent, now ? now->uniqueid() : 0);
      parentwnd = keptwnd;
      left = r.left;
      top = r.top;
    }
  }
  const int32_t keptleft = cellint(list, line, kColLeft), kepttop = cellint(list, line, kColTop);
  const bool sized = action != kActMoved;
  const int32_t keptwidth = sized ? cellint(list, line, kColWidth) : width;
  const int32_t keptheight = sized ? cellint(list, line, kColHeight) : height;
  putint(list, line, kColLeft, left);
  putint(list, line, kColTop, top);
  if (sized) {
    putint(list, line, kColWidth, width);
    putint(list, line, kColHeight, height);
  }
  DSGNmoveSizeInfoStruct move;
  move.top = this;
  move.parent = parentwnd;
  move.parentfield = tqfld::fromHwnd(parentwnd);
  move.dtop = kepttop - top;
  move.dleft = keptleft - left;
  move.dbottom = (kepttop + keptheight) - (top + height);
  move.dright = (keptleft + keptwidth) - (left + width);
  move.flags = DSGNmoveSizeInfoStruct::kUndo;
  if (sized && (keptwidth != width || keptheight != height)) move.flags |= DSGNmoveSizeInfoStruct::kApplySize;
  WNDsendMessage(field->frameHwnd(), tqfld::kMsgDesign, kDesignMoveSize, reinterpret_cast<unsigned long>(&move));
  return true;
}

void tqwfld::saveUndoPlace(tqfld* field, int16_t action) {
  if (!tqfld::isValid(field) || !field->haswindow()) return;
  FLDundoRecord r;
  r.field = field;
  r.action = action;
  int32_t left = 0, top = 0, width = 0, height = 0;
  placeof(field, left, top, width, height);
  r.left = static_cast<int16_t>(left);
  r.top = static_cast<int16_t>(top);
  r.width = static_cast<int16_t>(width);
  r.height = static_cast<int16_t>(height);
  r.parentwnd = WNDgetParent(field->frameHwnd());
  saveUndo(&r);
}

void tqwfld::doUndo() {
  if (!mUndo.isvalid()) return;
  const int32_t self = uniqueid();
  bool designchanged = false, rebuilt = false;
  for (int32_t line = 1; mUndo.isvalid() && line <= mUndo.linecnt(); line++) {
    rebuilt = rebuilt || cellint(mUndo.getlist(), line, kColAction) == kActDesignState;
    designchanged = undoline(line) || designchanged;
    if (!isValid(this) || uniqueid() != self) return;
  }
  // Fields that moved or a design put back show their knobs anew; a
  // design put back shows its selection afresh in the inspector.
  if (designchanged) flddesignsvc().resetknobs(this, rebuilt);
  mWfFlags ^= kWfRedo;
  editMenuChanged();
}

// --- a field's parked scroll state and data ---

tCPLXsaved::tCPLXsaved(tqfld* f) : field(f), hwnd(f ? f->hwnd() : nullptr) {}

void tCPLXsaved::doSaveBasics() {
  if (!tqfld::isValid(field) || !WNDisValid(hwnd)) return;
  if (field->hasfocus()) flags |= kHadFocus;
  else flags &= static_cast<uchar>(~kHadFocus);
  WNDgetScrollPos(hwnd, 1, &vpos);
  WNDgetScrollPos(hwnd, 0, &hpos);
  WNDgetScrollRange(hwnd, 1, &vmin, &vmax, &vpage);
  WNDgetScrollRange(hwnd, 0, &hmin, &hmax, &hpage);
  clearBasics(hmin, vmin, 1);
  flags |= kScrollParked;
}

void tCPLXsaved::clearBasics(long hposition, long vposition, uchar clearFocus) {
  if (!tqfld::isValid(field) || !WNDisValid(hwnd)) return;
  WNDsetRedraw(hwnd, 0);
  for (short bar : {short{0}, short{1}}) {
    const long at = bar == 1 ? vposition : hposition;
    WNDsetScrollPos(hwnd, bar, at, 0);
    WNDsetScrollRange(hwnd, bar, at, at + 1, 1, 0);
    WNDsetScrollPos(hwnd, bar, at, 0);
  }
  if (clearFocus) field->state(2) &= static_cast<uchar>(~tqfld::kState2HasFocus);
  WNDsetRedraw(hwnd, 1);
}

void tCPLXsaved::doRestoreBasics() {
  if (!(flags & kScrollParked) || !tqfld::isValid(field) || !WNDisValid(hwnd)) return;
  WNDsetRedraw(hwnd, 0);
  WNDsetScrollRange(hwnd, 1, vmin, vmax, vpage, 0);
  WNDsetScrollRange(hwnd, 0, hmin, hmax, hpage, 0);
  WNDsetScrollPos(hwnd, 1, vpos, 0);
  WNDsetScrollPos(hwnd, 0, hpos, 0);
  if (flags & kHadFocus) field->state(2) |= tqfld::kState2HasFocus;
  else field->state(2) &= static_cast<uchar>(~tqfld::kState2HasFocus);
  flags &= static_cast<uchar>(~kScrollParked);
  WNDsetRedraw(hwnd, 1);
}

void tCPLXsaved::doSaveData() {
  if (!tqfld::isValid(field) || (flags & kDataParked)) return;
  data = field->shown();
  field->shown() = qnil;
  flags |= kDataParked;
}

void tCPLXsaved::doRestoreData() {
  if (!(flags & kDataParked) || !tqfld::isValid(field)) return;
  field->shown() = data;
  data = qnil;
  flags &= static_cast<uchar>(~kDataParked);
}
