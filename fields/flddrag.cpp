// Drag and drop between fields: the drag record, the start of a drag from
// a button-down, the search for a target as the mouse moves, the drop with
// its events (will drop 50 for the source, drop 18 for the target, drag
// finished 83 for the source), and the base answers to the sub-messages.

#include "fields/flddrag.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "fields/fldhelps.h"
#include "fields/fldtip.h"
#include "platform/cursor.h"
#include "platform/fontmetrics.h"
#include "platform/gdicolor.h"
#include "platform/gdidrag.h"
#include "platform/keyboard.h"
#include "platform/pixdraw.h"
#include "platform/pixmap.h"
#include "platform/textdraw.h"
#include "platform/wndtheme.h"
#include "platform/locale.h"
#include "engine/edwc.h"
#include "fields/fieldedwc.h"
#include "fields/fldevent.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"

namespace {

// Drag modes that move and duplicate fields.
constexpr uchar kModeMove = tqfld::kDragMovesField, kModeDuplicate = tqfld::kDragDuplicatesField;
// The message a field's window gets when a drop moved it into another.
constexpr unsigned kMsgMovedToParent = 1077;
// Drag scopes: the same task, the same class host; other non-zero scopes
// the same window.
constexpr uchar kScopeTask = 1, kScopeHost = 3;
// A field's no-drop and drop cursors (its cursor 0 is the one it shows).
constexpr int kNoDropCursor = 1, kDropCursor = 2;

std::unordered_set<const FLDdragDrop*>& liverecords() {
  static std::unordered_set<const FLDdragDrop*> live;
  return live;
}

// The window a drag rests over with control down (it has the idle
// messages until let go).
HWNDstruct* gButtonHwnd = nullptr;
bool idleOverButton(HWNDstruct* hwnd, FLDdragDrop* drag, const qpoint& screen, bool control);
bool trackDrag(tqfld* self, HWNDstruct* hwnd, FLDdragDrop* drag, const qpoint& screen, qkey& k, uchar mayRun);

// The fields a drag from source takes along: those selected in design
// under its window field when it is selected, else source alone.
std::vector<tqfld*> draggedFields(tqfld* source) {
  std::vector<tqfld*> fields;
  tqwfld* const host = source->getWrfmtField();
  if ((source->state(2) & tqfld::kState2Selected) && host != nullptr) {
    for (tqfld* at = nullptr; host->aboveChild(at, 1, 0);)
      if (at->state(2) & tqfld::kState2Selected) fields.push_back(at);
  } else {
    fields.push_back(source);
  }
  return fields;
}

// The window that took the mouse at a button-down from which a drag may
// yet start once the mouse has moved (so that the moves reach it); null
// when none holds it for that.
HWNDstruct* gDownHolder = nullptr;

// No drag can start from the button-down any more: the mouse goes back
// unless someone else has it meanwhile. (A drag that starts keeps it.)
void letGoForDrag() {
  HWNDstruct* const holder = gDownHolder;
  gDownHolder = nullptr;
  if (holder != nullptr && WNDhasCapture(holder, kCaptureMouse)) WNDreleaseCapture(kCaptureMouse);
}

// A drop is being carried out; a canDrop is running.
bool gFinishing = false;
bool gInCanDrop = false;
// The drag scrolling under way: its field (with its unique id) and
// window, and the tick count of its last line.
bool gScrolling = false;
tqfld* gScrollField = nullptr;
int32_t gScrollUnique = 0;
HWNDstruct* gScrollWnd = nullptr;
uint32_t gScrollTicks = 0;

// The text of where fields dragged in design would go: the left, then
// the top coordinate in "$".
constexpr int32_t kResDragPosition = 21237;
constexpr short kBarVertical = 1, kBarHorizontal = 0;

// Fields dragged in design (by their outline) show on the inspector's
// status line where their top left would go in the target window, by its
// scrolled content; nothing over no target.
void showDesignPosition(const FLDdragDrop* drag, const qpoint& screen) {
  const tqfld* source = tqfld::isValid(drag->sourcefield) ? drag->sourcefield : nullptr;
  if (source == nullptr || !(source->state(2) & tqfld::kState2Design) || drag->outline.bottom < drag->outline.top)
    return;
  str255 text;
  if (drag->targetwnd && WNDisValid(drag->targetwnd)) {
    qpoint at{drag->outline.top + screen.v - drag->start.v, drag->outline.left + screen.h - drag->start.h};
    WNDmapWindowPoint(kHWNDscreen, drag->targetwnd, &at);
    int32_t left = at.h, top = at.v;
    if (tqfld::isValid(drag->target)) {
      long h = 0, v = 0;
      WNDgetScrollPos(drag->targetwnd, kBarHorizontal, &h);
      WNDgetScrollPos(drag->targetwnd, kBarVertical, &v);
      left += static_cast<int32_t>(h) * drag->target->scrollunit(0);
      top += static_cast<int32_t>(v) * drag->target->scrollunit(1);
    }
    rstr(kResDragPosition, text);
    text.insertstr(str255(std::to_string(left).c_str(), kCsetNative));
    text.insertstr(str255(std::to_string(top).c_str(), kCsetNative));
  }
  flddesignsvc().statustext(text);
}

qpoint toScreen(HWNDstruct* h, qpoint p) {
  WNDmapWindowPoint(h, kHWNDscreen, &p);
  return p;
}

unsigned long sub(HWNDstruct* h, unsigned long code, const void* param) {
  return WNDisValid(h) ? WNDsendMessage(h, kMsgDragDrop, code, reinterpret_cast<unsigned long>(param)) : 0;
}

// Runs a drag event of field carrying the drag, as every field event runs:
// the field's handlers, then its method (when it may run) with the drag's
// type and value; key null: the keys down now; point is in the field
// window's coordinates (null: none). False when a handler or the method
// discarded it.
bool dragEvent(int32_t code, tqfld* field, FLDdragDrop* drag, const qkey* key, uchar mayRun,
               const qpoint* point = nullptr) {
  if (!tqfld::isValid(field)) return false;
  const qkey now = key ? *key : makekey();
  tqcFldCarry event(code, field, &now, 0);
  event.setDrag(drag);
  event.mayrun = mayRun;
  if (point) event.point = *point;
  // The record outlives a removal of its source by the event's method.
  drag->hold();
  const bool goes = sendFieldCmd(event) != 0;
  drag->letGo();
  return goes;
}

}  // namespace

FLDdragDrop* tqfld::smDragDrop = nullptr;
qpoint tqfld::smDownPoint{0, 0};
uchar tqfld::smDownOK = 0;

FLDdragDrop::FLDdragDrop() {
  static uint64_t sLastSerial = 0;
  mSerial = ++sLastSerial;
  liverecords().insert(this);
}

FLDdragDrop::~FLDdragDrop() {
  assert(mHolds == 0);
  retire();
}

void FLDdragDrop::retire() {
  endImage();
  setimage(nullptr, nullptr, 0);
  tag = 0;
  liverecords().erase(this);
  if (tqfld::smDragDrop == this) tqfld::smDragDrop = nullptr;
}

void FLDdragDrop::letGo() {
  assert(mHolds > 0);
  if (--mHolds == 0 && mDiscarded) delete this;
}

void FLDdragDrop::discard(FLDdragDrop* record) {
  if (record == nullptr || record->mDiscarded) return;
  if (record->mHolds == 0) {
    delete record;
    return;
  }
  record->mDiscarded = true;
  record->retire();
}

FLDsaveDragDrop::FLDsaveDragDrop() : mSaved(tqfld::smDragDrop) { tqfld::smDragDrop = nullptr; }

FLDsaveDragDrop::~FLDsaveDragDrop() {
  // A drag whose source went while the dialog ran ends here.
  if (FLDdragDrop::isValid(mSaved) && !tqfld::isValid(mSaved->sourcefield)) {
    FLDdragDrop::discard(mSaved);
    mSaved = nullptr;
    WNDreleaseCapture(kCaptureMouse);
  }
  tqfld::smDragDrop = FLDdragDrop::isValid(mSaved) ? mSaved : nullptr;
}

bool FLDdragDrop::isValid(const FLDdragDrop* record) {
  return record && liverecords().count(record) != 0 && record->tag == kTag;
}

bool FLDdragDrop::isValid(const FLDdragDrop* record, uint64_t serial) {
  return isValid(record) && record->mSerial == serial;
}

void FLDdragDrop::setDragType(int32_t type) {
  mType.setconstant(kDragTypeConstFirst, kDragTypeConstLast, type);
  mHasType = true;
}

int32_t FLDdragDrop::getDragType() const {
  if (!mHasType) return 0;
  // (A method may have left a plain number in it.)
  fldval type(mType);
  uchar constant = 0;
  const int32_t number = type.getlong(kDragTypeConstFirst, kDragTypeConstLast, &constant);
  return constant ? number : type.getlong();
}

void FLDdragDrop::addParameters(FLDedwcParms& parms) {
  constexpr int32_t kNoType = -1;
  if (mHasType) parms.addref(kParmDragType, mType);
  else if (fldval* none = parms.add(kParmDragType)) none->setlong(kNoType);
  parms.addref(kParmDragValue, getDragValue(0));
}

fldval& FLDdragDrop::getDragValue(uchar clear) {
  if (!mHasValue || clear) mValue.setnull(kCharacter, 0);
  mHasValue = true;
  return mValue;
}

std::string FLDdragDrop::imageText(const std::string& text) {
  return text.size() > kMostImageText ? text.substr(0, kMostImageText) + "..." : text;
}

void FLDdragDrop::showImage() {
  if (image) {
    moveImage();
    return;
  }
  if (GDIisRealBitmap(picture)) {
    image = GDIdragStart(picture, mask, &picturerect, &current, &pictureoffset, (state & kNotation) ? 1 : 0);
  } else if (outline.right >= outline.left) {
    const qrgn region(outline);
    image = GDIdragStart(&region, &current, nullptr);
  }
}

void FLDdragDrop::setimage(HBITMAP image, HBITMAP imagemask, uchar withAlpha) {
  if (GDIisRealBitmap(picture) && picture != image) GDIdeleteBitmap(picture);
  if (GDIisRealBitmap(mask) && mask != imagemask) GDIdeleteBitmap(mask);
  picture = image;
  mask = imagemask;
  alpha = withAlpha;
}

bool FLDdragDrop::takeimage(HBITMAP bm, int32_t width, int32_t height, uint32_t back, uchar withAlpha) {
  constexpr int32_t kHalfAlpha = 127;
  if (!GDIisRealBitmap(bm)) return false;
  HBITMAP imagemask = nullptr;
  if (withAlpha) {
    // The rest shows through by half, the background goes clear. The
    // level comes first: it makes the image one with alpha of its own,
    // which the clear background then keeps.
    HBITMAP half = GDIsetAlphaLevel(bm, kHalfAlpha);
    HBITMAP clear = half ? GDIreplaceColors(half, back, 0, 0, kHalfAlpha, false, tqfld::kColourDefault) : nullptr;
    GDIdeleteBitmap(bm);
    if (half) GDIdeleteBitmap(half);
    if (!GDIisRealBitmap(clear)) return false;
    bm = clear;
    imagemask = HBITMAP_ISALPHA;
  } else {
    HDCstruct* dc = nullptr;
    GDIcreateScreenDC(&dc);
    if (dc != nullptr) {
      HBITMAP old = GDIselectBitmap(dc, bm);
      imagemask = GDImaskFromBitmap(dc, width, height, back);
      GDIselectBitmap(dc, old);
      GDIdeleteScreenDC(dc);
    }
  }
  setimage(bm, imagemask, withAlpha);
  return true;
}

int32_t FLDdragDrop::draggedLine(int32_t pressed, int32_t lines, bool several, lineselectedfn selected, void* owner,
                                 int32_t& count) {
  count = 1;
  if (!several) return pressed;
  int32_t line = pressed != 0 && selected(owner, pressed) ? pressed : 0;
  count = 0;
  for (int32_t l = 1; l <= lines; l++)
    if (selected(owner, l)) {
      if (line == 0) line = l;
      count++;
    }
  return line;
}

bool FLDdragDrop::makeLinesImage(int32_t width, int32_t rowheight, int32_t countheight, int32_t count,
                                 const GDItextSpecStruct& spec, bool centred, rowdrawer draw, void* owner,
                                 const qpoint& offset) {
  constexpr uint32_t kWhite = 0xFFFFFF;
  constexpr uchar kItalic = 2;
  if (width <= 0 || rowheight <= 0) return false;
  const int32_t height = rowheight + (count > 1 ? countheight : 0);
  HDCstruct* dc = nullptr;
  GDIcreateScreenDC(&dc);
  if (dc == nullptr) return false;
  HBITMAP bm = GDIcreateBitmap(width, height, 32);
  if (!GDIisRealBitmap(bm)) {
    GDIdeleteScreenDC(dc);
    return false;
  }
  HBITMAP old = GDIselectBitmap(dc, bm);
  const qrect all{0, 0, height - 1, width - 1};
  theme::fill(dc, all, kWhite);
  const qrect row{0, 0, rowheight - 1, width - 1};
  GDItextSpecStruct plain = spec;
  GDIstartText(dc, &plain);
  draw(owner, dc, row);
  GDIendText(dc, &plain);
  if (count > 1) {
    str255 line;
    rstr(count == 2 ? kResOneMore : kResMore, line);
    std::string text(line.view());
    if (const size_t at = text.find('$'); at != std::string::npos) text.replace(at, 1, std::to_string(count - 1));
    GDItextSpecStruct italic = spec;
    italic.style = kItalic;
    GDIstartText(dc, &italic);
    GDIsetTextColor(dc, GDIresolveColor(spec.colour));
    const qrect band{rowheight, 0, height - 1, width - 1};
    GDIsetClipRect(dc, &band);
    const int32_t x = centred ? width / 2 : 2;
    GDIdrawText(dc, x, rowheight + (countheight - GDIfontHeight(&italic.font)) / 2,
                reinterpret_cast<const uchar*>(text.data()), static_cast<int16_t>(text.size()),
                centred ? kJstCentre : kJstLeft);
    GDIclearClip(dc);
    GDIendText(dc, &italic);
  }
  GDIselectBitmap(dc, old);
  GDIdeleteScreenDC(dc);
  if (!takeimage(bm, width, height, kWhite, GDIhasAlphaSupport() ? 1 : 0)) return false;
  picturerect = all;
  pictureoffset = offset;
  state |= kImageMade;
  return true;
}

void FLDdragDrop::moveImage() {
  if (image) GDIdragMove(image, &current);
}

void FLDdragDrop::endImage(bool slide) {
  if (image) GDIdragEnd(image, slide ? 0 : 1);
  image = nullptr;
}

uint32_t FLDdropFlagOfKind(int32_t kind) {
  switch (kind) {
    case 1028: case 1030: return 0x0001;
    case 1032: return 0x0002;
    case 1038: case 1056: case 1082: return 0x0004;
    case 1040: return 0x0008;
    case 1041: return 0x0010;
    case 1044: return 0x0020;
    case 1042: return 0x0040;
    case 1046: return 0x0080;
    default: return 0;
  }
}

bool tqfld::movedEnoughToDrag(const qpoint& p) const {
  return std::abs(p.v - smDownPoint.v) > kDragThreshold || std::abs(p.h - smDownPoint.h) > kDragThreshold;
}

bool tqfld::canDrop(HWNDstruct*, FLDdragDrop* drag, qkey* key, uchar mayRunMethods) {
  if (gInCanDrop) return true;
  if (!FLDdragDrop::isValid(drag) || !isValid(drag->sourcefield)) return false;
  // In design the browser decides, if it would.
  if (state(2) & kState2Design) {
    uint32_t answer = 0;
    return flddesignsvc().browsercandrop(this, reinterpret_cast<unsigned long>(drag), answer) && answer != 0;
  }
  if (!isActive()) return false;
  tqfld* const source = drag->sourcefield;
  const uchar mode = source->udDragMode();
  if (mode == kModeMove || mode == kModeDuplicate) {
    // Moving fields: within windows of one kind, never onto itself.
    tqwfld* mine = getWrfmtField();
    tqwfld* theirs = source->getWrfmtField();
    if (source == this || !mine || !theirs || mine->kind() != theirs->kind()) return false;
    // Only a window's field, a subwindow and the fields that hold others
    // take fields.
    if (mParent && mKind != kSubwindowKind && haswindow() && WNDsendMessage(mHwnd, kMsgDesign, kDesignTakesFields, 0) == 0)
      return false;
  } else if (!(dropFlags & kDropAnyField)) {
    const uint32_t bit = FLDdropFlagOfKind(source->kind());
    if (bit == 0 || !(dropFlags & bit)) return false;
  }
  if ((state(3) & kState3UserDefined) && !(source->state(3) & kState3UserDefined) &&
      !(dropFlags & kDropNotUserDefined))
    return false;
  if ((state(3) & kState3UserDefined) && mode > kModeDuplicate) return false;
  if (mode != kModeMove && source->dragscope() != 0) {
    const uchar scope = source->dragscope();
    if (scope == kScopeTask) {
      if (getTask() != source->getTask()) return false;
    } else if (scope == kScopeHost) {
      // This field's class host (itself included) is the one around the
      // source.
      if (getWrfmtField(0, 1) != source->getWrfmtField(0, 0)) return false;
    } else if (getWrfmtField() != source->getWrfmtField()) {
      return false;
    }
  }
  // The can-drop event decides last.
  gInCanDrop = true;
  const bool ok = dragEvent(kEvCanDrop, this, drag, key, mayRunMethods);
  gInCanDrop = false;
  return ok;
}

tqfld* tqfld::frameTarget() {
  constexpr int32_t kDataGrid = 1062, kStringGrid = 1063, kWindowInstance = 700;
  constexpr int kGridLevels = 2;
  // A subwindow of a window instance frames the whole window; a grid's
  // parts frame the grid.
  if (mKind == kSubwindowKind)
    for (tqfld* f = mParent; f; f = f->mParent)
      if (f->mKind == kWindowInstance) return f;
  tqfld* up = mParent;
  for (int i = 0; i < kGridLevels && up; i++, up = up->mParent)
    if (up->mKind == kDataGrid || up->mKind == kStringGrid) return up;
  return this;
}

void tqfld::invertTargetFrame(tqfld* field) {
  constexpr int32_t kWidth = 2;
  if (field == nullptr || !field->haswindow() || !WNDisValid(field->mHwnd)) return;
  HWNDstruct* h = field->mHwnd;
  qrect r;
  WNDgetClientRect(h, &r);
  HDCstruct* dc = WNDstartDraw(h);
  if (dc == nullptr) return;
  // Four strips that do not overlap: inverting them twice leaves nothing.
  const qrect strips[] = {{r.top, r.left, r.top + kWidth - 1, r.right},
                          {r.bottom - kWidth + 1, r.left, r.bottom, r.right},
                          {r.top + kWidth, r.left, r.bottom - kWidth, r.left + kWidth - 1},
                          {r.top + kWidth, r.right - kWidth + 1, r.bottom - kWidth, r.right}};
  for (const qrect& s : strips)
    if (s.bottom >= s.top && s.right >= s.left) GDIinvertRect(dc, &s);
  WNDendDraw(h, dc);
}

uchar tqfld::udDragMode() const {
  if ((state(2) & kState2Selected) && !(state(2) & kState2Design))
    return getkeystate(kKeyOption) ? kModeDuplicate : kModeMove;
  return mDragMode;
}

void tqfld::deselectOtherParentsFields(tqfld* parent) {
  tqfld* const top = getWField();
  if (top == nullptr) return;
  for (tqfld* at = nullptr; top->belowChild(at, 1, 1);)
    if (at->mParent != parent) at->setdesignselected(false);
  flddesignsvc().resetknobs(top, true);
}

bool tqfld::startDragDrop(HWNDstruct* hwnd, qkey* key, qpoint* point, uchar mayRunMethods) {
  // A field selected in design drags the fields selected beside it only:
  // those selected under other parents are let go.
  if (state(2) & kState2Selected) deselectOtherParentsFields(mParent);
  auto* drag = new FLDdragDrop;
  drag->sourcefield = this;
  drag->source = *point;
  drag->sourcewnd = hwnd;
  sub(hwnd, kDragSourceWindow, drag);
  if (drag->sourcewnd != hwnd && WNDisValid(drag->sourcewnd))
    WNDmapWindowPoint(hwnd, drag->sourcewnd, &drag->source);
  drag->start = drag->current = toScreen(hwnd, *point);
  drag->candropcursor = cursorhandle(kDropCursor) ? cursorhandle(kDropCursor) : kCursorArrow;
  drag->nodropcursor = cursorhandle(kNoDropCursor) ? cursorhandle(kNoDropCursor) : FLDdragDrop::kStandardNoDrop;
  // The image's top left is the source window's, from the mouse.
  drag->pictureoffset = qpoint{-drag->source.v, -drag->source.h};
  sub(hwnd, kDragSetType, drag);
  const int32_t self = mUnique;
  const bool accepted = dragEvent(kEvDragStart, this, drag, key, mayRunMethods, point);
  // A drag starts only while the button that began it is still down.
  if (!accepted || !isValid(this) || mUnique != self || !FLDdragDrop::isValid(drag) || !WNDmouseLeftButtonDown()) {
    if (FLDdragDrop::isValid(drag)) FLDdragDrop::discard(drag);
    return false;
  }
  smDragDrop = drag;
  FLDtip::close();
  drag->end &= static_cast<uchar>(~FLDdragDrop::kFinished);
  // Fields moved or duplicated keep to one axis while shift is down.
  if (udDragMode() == kModeMove || udDragMode() == kModeDuplicate) drag->state |= FLDdragDrop::kConstrain;
  sub(hwnd, kDragMakeImage, drag);
  // Making the image may have cancelled the drag.
  if (!FLDdragDrop::isValid(drag) || (drag->end & FLDdragDrop::kCancelled)) {
    if (FLDdragDrop::isValid(drag)) FLDdragDrop::discard(drag);
    smDragDrop = nullptr;
    return false;
  }
  if (mParent && mParent->haswindow()) sub(mParent->hwnd(), kDragStarted, drag);
  WNDsetCapture(hwnd, kCaptureMouse);
  return true;
}

void tqfld::holdMouseForDrag(HWNDstruct* hwnd) {
  if (!smDownOK || !isActive() || (state(2) & kState2Design) || udDragMode() == 0) return;
  // A button already let go holds nothing: it would keep every later
  // click; nor is a mouse taken twice.
  if (!WNDisValid(hwnd) || !WNDmouseLeftButtonDown() || WNDgetCapture(kCaptureMouse) != nullptr) return;
  WNDsetCapture(hwnd, kCaptureMouse);
  gDownHolder = hwnd;
}

bool tqfld::dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam, uchar mayRun) {
  if (msg == kMsgDragDrop) {
    auto* drag = reinterpret_cast<FLDdragDrop*>(lParam);
    const bool record = FLDdragDrop::isValid(drag);
    switch (wParam) {
      case kDragCanDrop:
        return record && canDrop(hwnd, drag, nullptr, mayRun);
      case kDragMayStart:
      case kDragMayStartMoved:
        return isActive() && !(state(2) & kState2Design) && udDragMode() != 0;
      case kDragSetType:
        if (record) drag->setDragType(udDragMode());
        return false;
      case kDragPassOver:
        // Fields dragged in design pass over no window of a class that may
        // not be changed.
        return !(record && isValid(drag->sourcefield) && (drag->sourcefield->state(2) & kState2Design) &&
                 (state(5) & kState5ReadOnlyClass));
      case kDragSearchParent:
        if ((state(2) & kState2Design) || udDragMode() == kModeMove || udDragMode() == kModeDuplicate) return true;
        if (state(3) & kState3UserDefined) return !isActive() || isReadOnly();
        return false;
      case kDragSourceWindow:
        if (record) drag->sourcewnd = frameHwnd();
        return true;
      case kDragMakeImage:
        if (record && !setDragIcon(hwnd, drag, nullptr) && WNDisValid(drag->sourcewnd)) {
          getScreenRect(drag->sourcewnd, &drag->outline);
          // A field selected in design drags the fields selected with it.
          for (tqfld* fellow : draggedFields(this))
            if (HWNDstruct* w = fellow->frameHwnd(); fellow != this && WNDisValid(w)) {
              qrect r;
              getScreenRect(w, &r);
              drag->outline = qrect{std::min(drag->outline.top, r.top), std::min(drag->outline.left, r.left),
                                    std::max(drag->outline.bottom, r.bottom), std::max(drag->outline.right, r.right)};
            }
        }
        return true;
      case kDragShowImage:
      case kDragHideImage: {
        // A design drag's outline is marked on the rulers while it shows.
        const bool marks = record && (state(2) & kState2Design) && drag->outline.right >= drag->outline.left;
        if (marks) flddesignsvc().rulerpositions(drag, wParam == kDragShowImage);
        if (!record) return true;
        if (wParam == kDragShowImage) {
          drag->showImage();
          return true;
        }
        // Only a finished drag loses its image.
        if (drag->end & FLDdragDrop::kFinished)
          drag->endImage((drag->end & FLDdragDrop::kCancelled) || !isValid(drag->target));
        return true;
      }
      case kDragMoveImage: {
        // The rulers' outline follows the image.
        const bool marks = record && (state(2) & kState2Design) && drag->outline.right >= drag->outline.left;
        if (marks) flddesignsvc().rulerpositions(drag, false);
        if (record) drag->moveImage();
        if (marks) flddesignsvc().rulerpositions(drag, true);
        return true;
      }
      case kDragMoveFields:
        return record && moveDroppedFields(drag);
      case kDragInnerRect:
        if (auto* r = reinterpret_cast<qrect*>(lParam)) {
          r->top += kDragScrollMargin, r->left += kDragScrollMargin;
          r->bottom -= kDragScrollMargin, r->right -= kDragScrollMargin;
        }
        return true;
      case kDragScrollAt:
        return lParam && dragScrollAt(hwnd, *reinterpret_cast<const qpoint*>(lParam));
      case kDragMayScroll:
        // Not while the window layer has the image opaque.
        return !(record && (drag->state & FLDdragDrop::kNotation));
      case kDragStarted:
      case kDragEnded:
        if (mParent && mParent->haswindow()) sub(mParent->hwnd(), wParam, drag);
        return false;
      case kDragShowFrame:
      case kDragHideFrame: {
        // The frame is drawn inverted, so drawing it again takes it away.
        if (!record) return true;
        const bool show = wParam == kDragShowFrame;
        if (show != ((drag->state & FLDdragDrop::kTargetFrame) != 0)) invertTargetFrame(frameTarget());
        if (show) drag->state |= FLDdragDrop::kTargetFrame;
        else drag->state &= static_cast<uchar>(~FLDdragDrop::kTargetFrame);
        return true;
      }
      case kDragDrop: {
        if (!record) return true;
        drag->droppoint = drag->current;
        drag->state |= FLDdragDrop::kLeftOrDropped;
        tqfld* const target = isValid(drag->target) ? drag->target : nullptr;
        qkey k = makekey();
        if (target) {
          sub(drag->targetwnd, kDragHideFrame, drag);
          if (!(drag->end & FLDdragDrop::kCancelled) && sub(drag->targetwnd, kDragCanDrop, drag) &&
              dragEvent(kEvWillDrop, this, drag, &k, 1) && FLDdragDrop::isValid(drag) && isValid(target))
            if (dragEvent(kEvDrop, target, drag, &k, 1) && FLDdragDrop::isValid(drag) &&
                isValid(target))
            {
              // The fields moving draw their own outlines: the drag's goes
              // aside while they move.
              const qrect outline = drag->outline;
              const uchar bitmap = drag->state & FLDdragDrop::kImageMade;
              drag->outline = qrect{0, 0, -1, -1};
              drag->state &= static_cast<uchar>(~FLDdragDrop::kImageMade);
              sub(drag->targetwnd, kDragMoveFields, drag);
              if (FLDdragDrop::isValid(drag)) drag->outline = outline, drag->state |= bitmap;
            }
          if (!FLDdragDrop::isValid(drag)) return true;
        }
        if (isValid(this)) dragEvent(kEvDragFinished, this, drag, &k, 1);
        if (FLDdragDrop::isValid(drag)) drag->target = nullptr, drag->targetwnd = nullptr, drag->targetpart = 0;
        return true;
      }
      default:
        return false;
    }
  }
  qkey k = makekey();
  qpoint p = WNDunpackPoint(lParam);
  qpoint screen = toScreen(hwnd, p);
  FLDdragDrop* const drag = FLDdragDrop::isValid(smDragDrop) ? smDragDrop : nullptr;
  // With shift, a constrained drag keeps to the axis it moved along most.
  if (drag && (drag->state & FLDdragDrop::kConstrain) && k.isshift()) {
    if (std::abs(screen.v - drag->start.v) < std::abs(screen.h - drag->start.h)) screen.v = drag->start.v;
    else screen.h = drag->start.h;
  }
  switch (msg) {
    case kWMlButtonDown:
      if (gFinishing) return false;
      smDownPoint = screen;
      smDownOK = 1;
      letGoForDrag();
      if (sub(hwnd, kDragMayStart, &p)) {
        smDownOK = 0;
        return startDragDrop(hwnd, &k, &p, mayRun);
      }
      return false;
    case kWMnull:
      if (drag == nullptr) return false;
      if (!k.iscontrol() && gButtonHwnd == nullptr) return trackDrag(this, hwnd, drag, screen, k, mayRun);
      return idleOverButton(hwnd, drag, screen, k.iscontrol());
    case kWMmouseMove:
      if (drag && gButtonHwnd) return true;
      return trackDrag(this, hwnd, drag, screen, k, mayRun);
    case kWMlButtonUp:
    case kWMrButtonDown:
    case kWMrButtonUp: {
      if (drag == nullptr || gInCanDrop || gFinishing) {
        // The button that went down is up, or the right button cancels:
        // no drag starts from it.
        if (drag == nullptr) {
          smDownOK = 0;
          letGoForDrag();
        }
        return false;
      }
      stopDragDropScroll();
      WNDreleaseCapture(kCaptureMouse);
      gButtonHwnd = nullptr;
      if (msg == kWMlButtonUp) drag->end &= static_cast<uchar>(~FLDdragDrop::kCancelled);
      else drag->end |= FLDdragDrop::kCancelled;
      drag->end |= FLDdragDrop::kFinished;
      drag->current = screen;
      sub(hwnd, kDragHideImage, drag);
      if (mParent && mParent->haswindow()) sub(mParent->hwnd(), kDragEnded, drag);
      const bool moved = (drag->state & FLDdragDrop::kMoved) != 0;
      qpoint start = drag->source;
      gFinishing = true;
      sub(hwnd, kDragDrop, drag);
      gFinishing = false;
      if (FLDdragDrop::isValid(drag)) FLDdragDrop::discard(drag);
      smDragDrop = nullptr;
      // The cursor is the one of the window now under the mouse.
      HWNDstruct* under = nullptr;
      unsigned short hit = 0;
      if (qpoint at = screen; WNDgetWindowFromPt(&under, &hit, &at) && under) doCheckCursor(under, hit);
      // A drag that never moved was a click.
      if (!moved && msg == kWMlButtonUp && isValid(this)) {
        mouse(hwnd, kWMlButtonDown, &k, &start, 0);
        return false;
      }
      return true;
    }
    default:
      return false;
  }
}

namespace {

bool idleOverButton(HWNDstruct* hwnd, FLDdragDrop* drag, const qpoint& screen, bool control) {
  // Over a button with control down the drag rests: its image goes and the
  // standard cursor shows while the button's field has the idle messages.
  bool fresh = false;
  if (gButtonHwnd == nullptr) {
    unsigned short hit = 0;
    qpoint at = screen;
    if (!WNDgetWindowFromPt(&gButtonHwnd, &hit, &at)) gButtonHwnd = nullptr;
    fresh = gButtonHwnd != nullptr;
  }
  const uchar end = drag->end;
  drag->end |= FLDdragDrop::kFinished;
  sub(hwnd, kDragHideImage, drag);
  if (!FLDdragDrop::isValid(drag)) return true;
  drag->end = end;
  doSetCursor(kCursorArrow);
  const qpoint was = drag->current;
  drag->current = screen;
  HWNDstruct* const button = gButtonHwnd;
  if (control || fresh) {
    sub(button, kDragButtonHeld, drag);
  } else {
    gButtonHwnd = nullptr;
    sub(button, kDragButtonLeft, drag);
  }
  if (!FLDdragDrop::isValid(drag)) return true;
  drag->current = was;
  if (gButtonHwnd != nullptr) return true;
  doSetCursor(tqfld::isValid(drag->target) && drag->targetcandrop ? drag->candropcursor : drag->nodropcursor);
  sub(hwnd, kDragShowImage, drag);
  return true;
}

bool trackDrag(tqfld* self, HWNDstruct* hwnd, FLDdragDrop* drag, const qpoint& screen, qkey& k, uchar mayRun) {
  if (gFinishing) return true;
  if (drag == nullptr) {
    if (!tqfld::smDownOK || !self->movedEnoughToDrag(screen)) return false;
    tqfld::smDownOK = 0;
    qpoint p = screen;
    WNDmapWindowPoint(kHWNDscreen, hwnd, &p);
    // Whether or not the drag starts, the button-down's hold ends: a drag
    // takes the mouse for itself.
    const bool may = sub(hwnd, kDragMayStartMoved, &p) != 0;
    letGoForDrag();
    if (!may) return false;
    qpoint down = tqfld::smDownPoint;
    WNDmapWindowPoint(kHWNDscreen, hwnd, &down);
    return self->startDragDrop(hwnd, &k, &down, mayRun);
  }
  // Resting, the drag may scroll the field under it; only what scrolled
  // can have brought another target under the mouse.
  if (screen.v != drag->current.v || screen.h != drag->current.h) {
    drag->state |= FLDdragDrop::kMoved;
    tqfld::stopDragDropScroll();
  } else if (!tqfld::dragScroll(screen)) {
    return true;
  }
  // The target: the window under the point or the first window out from
  // it that takes the drop; else the field under the point when it would
  // be the target all the same (one that does not take the drop).
  HWNDstruct* under = nullptr;
  unsigned short hit = 0;
  qpoint at = screen;
  tqfld* found = nullptr;
  HWNDstruct* foundwnd = nullptr;
  bool candrop = false;
  const bool overfield = WNDgetWindowFromPt(&under, &hit, &at) && under && tqfld::fromHwnd(under);
  if (overfield) {
    drag->droppoint = screen;
    drag->foundpart = 0;
    HWNDstruct* stopped = nullptr;
    for (HWNDstruct* w = under; WNDisValid(w); w = WNDgetParent(w)) {
      tqfld* f = tqfld::fromHwnd(w);
      if (f == nullptr) continue;
      if (sub(w, kDragCanDrop, drag)) {
        found = f, foundwnd = w, candrop = true;
        break;
      }
      if (!FLDdragDrop::isValid(drag)) return true;
      if (!sub(w, kDragPassOver, drag) || !sub(w, kDragSearchParent, drag)) {
        stopped = w;
        break;
      }
    }
    if (!FLDdragDrop::isValid(drag)) return true;
    if (found == nullptr && WNDsendMessage(under, kMsgDragDrop, kDragTargetInstead, reinterpret_cast<unsigned long>(stopped)))
      found = tqfld::fromHwnd(under), foundwnd = under;
    if (!FLDdragDrop::isValid(drag)) return true;
  }
  const auto hideimage = [&] {
    if (drag->image) sub(hwnd, kDragHideImage, drag);
  };
  // Leaving the old target, for another, none, or another part of it.
  if (drag->target && (found != drag->target || drag->foundpart != drag->targetpart)) {
    hideimage();
    drag->state |= FLDdragDrop::kLeftOrDropped;
    if (tqfld::isValid(drag->target)) sub(drag->targetwnd, kDragHideFrame, drag);
    if (found == nullptr) drag->target = nullptr, drag->targetwnd = nullptr;
  }
  // Entering the new target or its new part.
  if (found && (found != drag->target || drag->foundpart != drag->targetpart)) {
    if (found != drag->target) drag->state |= FLDdragDrop::kNewTarget;
    hideimage();
    drag->target = found;
    drag->targetwnd = foundwnd;
    drag->targetpart = drag->foundpart;
    sub(foundwnd, kDragShowFrame, drag);
  }
  drag->targetcandrop = found != nullptr && candrop;
  doSetCursor(drag->targetcandrop ? drag->candropcursor : drag->nodropcursor);
  if (!FLDdragDrop::isValid(drag)) return true;
  if (drag->image && (drag->state & FLDdragDrop::kImageMade)) {
    drag->previous = drag->current;
    drag->current = screen;
    sub(hwnd, kDragMoveImage, drag);
  } else {
    hideimage();
    drag->current = screen;
    sub(hwnd, kDragShowImage, drag);
  }
  if (FLDdragDrop::isValid(drag)) showDesignPosition(drag, screen);
  return true;
}

}  // namespace

// ---------------------------------------------------------------- files from the system

void tqfld::setdropflags(uint32_t flags) {
  dropFlags = flags;
  if (haswindow()) WNDdragAcceptFiles(mHwnd, (flags & kDropSystemFiles) && !(state(2) & kState2Design) ? 1 : 0);
}

namespace {
constexpr size_t kMostPrefixed = 255;
// A file's type in the window layer's record: four characters and a zero.
constexpr size_t kFileTypeLength = 4, kRecordTypeStep = kFileTypeLength + 1;

void putprefixed(std::vector<uchar>& list, std::string_view text) {
  list.push_back(static_cast<uchar>(text.size()));
  list.insert(list.end(), text.begin(), text.end());
}

bool getprefixed(const std::vector<uchar>& list, size_t& pos, std::string_view& text) {
  if (pos >= list.size() || list[pos] == 0) return false;
  const size_t n = list[pos];
  if (pos + 1 + n > list.size()) return false;
  text = std::string_view(reinterpret_cast<const char*>(list.data() + pos + 1), n);
  pos += 1 + n;
  return true;
}
}  // namespace

bool FLDdroppedFiles::add(std::string_view name, std::string_view type) {
  if (name.empty() || name.size() > kMostPrefixed || type.size() > kMostPrefixed) return false;
  putprefixed(names, name);
  // (An empty type would end the lists: a file without one has blanks.)
  putprefixed(types, type.empty() ? std::string_view("    ") : type);
  return true;
}

bool FLDdroppedFiles::next(size_t& namePos, size_t& typePos, std::string_view& name, std::string_view& type) const {
  size_t n = namePos, t = typePos;
  if (!getprefixed(names, n, name) || !getprefixed(types, t, type)) return false;
  namePos = n, typePos = t;
  return true;
}

FLDdroppedFiles FLDdroppedFiles::from(const WNDdragFiles& record) {
  FLDdroppedFiles files;
  const uchar* name = record.names;
  for (int32_t i = 0; name != nullptr && *name != 0 && i < record.count; i++) {
    const auto n = std::strlen(reinterpret_cast<const char*>(name));
    std::string_view type;
    if (record.types != nullptr)
      type = std::string_view(reinterpret_cast<const char*>(record.types + i * kRecordTypeStep), kFileTypeLength);
    files.add(std::string_view(reinterpret_cast<const char*>(name), n), type);
    name += n + 1;
  }
  return files;
}

uint32_t tqfld::doSystemDragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long stage, const FLDdroppedFiles* files,
                                 uchar mayRunMethods) {
  constexpr unsigned long kMayDrop = 1, kDrop = 2;
  constexpr int32_t kDragFiles = 5, kDragOtherItems = 6;
  // Both columns are as long as a name.
  constexpr int32_t kColumnLength = 256;
  constexpr unsigned long kEnter = 3, kLeave = 4;
  // Entering and leaving both frame the field: the inverted frame comes
  // and goes.
  if (stage == kEnter || stage == kLeave) {
    if (state(3) & kState3UserDefined) invertTargetFrame(this);
    return 1;
  }
  if (stage != kMayDrop && stage != kDrop) return 1;
  // Files come with their record; other items have none.
  const bool otherItems = msg != kWMdropFiles;
  assert(!otherItems || files == nullptr);
  if (!(state(3) & kState3UserDefined) || (!otherItems && files == nullptr)) return 0;
  FLDdragDrop drag;
  drag.setDragType(otherItems ? kDragOtherItems : kDragFiles);
  drag.sourcewnd = hwnd;
  drag.target = this;
  drag.targetwnd = hwnd;
  // The files: a line each, its name and its four-character type.
  short err = 0;
  auto* list = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  for (int column = 0; column < 2; column++) {
    finfotype format;
    format.type = kCharacter;
    format.length = kColumnLength;
    list->addcol(static_cast<short>(list->colcnt() + 1), format, nullptr);
  }
  size_t namePos = 0, typePos = 0;
  std::string_view name, type;
  while (files && files->next(namePos, typePos, name, type)) {
    int32_t line = 0;
    if (list->insline(line) != 0 && line == 0) break;
    const auto column = [&](short col, std::string_view text) {
      fldval cell;
      cell.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
      list->putcval(line, col, cell);
    };
    column(1, name);
    column(2, type);
  }
  if (list->linecnt() > 0) list->setcurline(1);
  drag.getDragValue(1).setlist(list, 1, 0);
  const qkey key = makekey();
  return dragEvent(stage == kMayDrop ? kEvCanDrop : kEvDrop, this, &drag, &key, mayRunMethods) ? 1 : 0;
}

// ---------------------------------------------------------------- drag scrolling

bool tqfld::startedDragDropScroll() { return gScrolling; }
uint32_t tqfld::dragDropScrollTics() { return gScrollTicks; }
void tqfld::dragDropScrollTics(uint32_t ticks) { gScrollTicks = ticks; }

void tqfld::endOwnDrag() {
  if (!FLDdragDrop::isValid(smDragDrop) || smDragDrop->sourcefield != this) return;
  FLDdragDrop::discard(smDragDrop);
  smDragDrop = nullptr;
  WNDreleaseCapture(kCaptureMouse);
  doSetCursor(kCursorArrow);
  gButtonHwnd = nullptr;
}

void tqfld::stopDragDropScroll() {
  gScrolling = false;
  gScrollField = nullptr;
  gScrollUnique = 0;
  gScrollWnd = nullptr;
}

bool tqfld::dragScroll(const qpoint& screenPoint) {
  qpoint p = screenPoint;
  if (gScrolling) {
    if (!isValid(gScrollField) || gScrollField->mUnique != gScrollUnique || !sub(gScrollWnd, kDragScrollAt, &p)) {
      stopDragDropScroll();
      return false;
    }
    return true;
  }
  HWNDstruct* under = nullptr;
  unsigned short hit = 0;
  qpoint at = screenPoint;
  if (!WNDgetWindowFromPt(&under, &hit, &at) || under == nullptr) return false;
  for (HWNDstruct* w = under; WNDisValid(w); w = WNDgetParent(w)) {
    tqfld* f = fromHwnd(w);
    if (f == nullptr || !sub(w, kDragMayScroll, smDragDrop)) continue;
    gScrollTicks = TickCount();
    if (!sub(w, kDragScrollAt, &p)) continue;
    gScrolling = true;
    gScrollField = f;
    gScrollUnique = f->mUnique;
    gScrollWnd = w;
    return true;
  }
  return false;
}

bool tqfld::dragScrollAt(HWNDstruct* hwnd, const qpoint& screenPoint) {
  if (!WNDisValid(hwnd)) return false;
  qrect outer;
  getScreenRect(hwnd, &outer);
  qrect inner = outer;
  sub(hwnd, kDragInnerRect, &inner);
  const int32_t v = screenPoint.v, h = screenPoint.h;
  // The direction: a bar (1 vertical, 0 horizontal) and forwards or back.
  short bar = -1;
  bool forward = false;
  if (h >= outer.left && h <= outer.right && v > inner.bottom && v <= outer.bottom) bar = 1, forward = true;
  else if (h >= outer.left && h <= outer.right && v >= outer.top && v < inner.top) bar = 1, forward = false;
  else if (v >= outer.top && v <= outer.bottom && h > inner.right && h <= outer.right) bar = 0, forward = true;
  else if (v >= outer.top && v <= outer.bottom && h >= outer.left && h < inner.left) bar = 0, forward = false;
  if (bar < 0) return false;
  if (!(WNDgetWindowLong(hwnd, -16) & (bar == 1 ? kWSvScroll : kWShScroll))) return false;
  long pos = 0, first = 0, last = 0, page = 0;
  WNDgetScrollPos(hwnd, bar, &pos);
  WNDgetScrollRange(hwnd, bar, &first, &last, &page);
  if (first < last) last = last - page + 1;
  if (forward ? pos >= last : pos <= first) return false;
  // A line at most every few ticks.
  const uint32_t now = TickCount();
  if (!gScrolling || now - gScrollTicks <= kDragScrollTicks) return true;
  gScrollTicks = now;
  // The target's frame is drawn inverted on its window: it goes before the
  // window's contents move, and comes back round them after. (The drag
  // image lies over the windows, out of the way of the scroll.)
  FLDdragDrop* drag = FLDdragDrop::isValid(smDragDrop) ? smDragDrop : nullptr;
  HWNDstruct* const framed = drag && (drag->state & FLDdragDrop::kTargetFrame) && isValid(drag->target) &&
                                     WNDisValid(drag->targetwnd)
                                 ? drag->targetwnd
                                 : nullptr;
  if (framed) sub(framed, kDragHideFrame, drag);
  const unsigned msg = bar == 1 ? kWMvScroll : kWMhScroll;
  scroll(hwnd, msg, forward ? kSBlineDown : kSBlineUp, 0, 1);
  if (!FLDdragDrop::isValid(drag)) return true;
  if (drag->sourcewnd == hwnd) {
    long after = 0;
    WNDgetScrollPos(hwnd, bar, &after);
    const int32_t moved = static_cast<int32_t>(pos - after) * scrollunit(bar == 1 ? 1 : 0);
    if (bar == 1) drag->source.v += moved;
    else drag->source.h += moved;
  }
  if (framed && WNDisValid(framed) && isValid(drag->target)) sub(framed, kDragShowFrame, drag);
  return true;
}

// ---------------------------------------------------------------- moving fields

bool tqfld::moveDroppedFields(FLDdragDrop* drag) {
  tqfld* const source = drag->sourcefield;
  if (!isValid(source)) return false;
  const uchar mode = source->udDragMode();
  if (mode != kModeMove && mode != kModeDuplicate) return false;
  tqwfld* const top = getWrfmtField();
  const bool duplicate = mode == kModeDuplicate || top != source->getWrfmtField();
  if (!haswindow()) return true;
  // A field selected in design takes every field selected with it under
  // its class host; any other field goes alone.
  tqwfld* const host = source->getWrfmtField();
  const std::vector<tqfld*> moving = draggedFields(source);
  const int32_t dv = drag->current.v - drag->start.v, dh = drag->current.h - drag->start.h;
  for (tqfld* field : moving) {
    // The field's window rectangle moved by the mouse's way, in this
    // field's window.
    HWNDstruct* const frame = field->frameHwnd();
    if (!isValid(field) || !WNDisValid(frame)) continue;
    qrect r;
    getScreenRect(frame, &r);
    qpoint tl{r.top + dv, r.left + dh};
    WNDmapWindowPoint(kHWNDscreen, mHwnd, &tl);
    const int32_t height = r.bottom - r.top, width = r.right - r.left;
    if (duplicate) {
      if (top) top->duplicateField(field, this, qrect{tl.v, tl.h, tl.v + height, tl.h + width});
      continue;
    }
    if (WNDgetParent(frame) != mHwnd && field != this) adoptChild(field);
    WNDsetWindowPos(frame, nullptr, tl.h, tl.v, 0, 0, kSWPnoSize | kSWPnoZOrder);
  }
  // The selected fields show their knobs at their new places, in the
  // window they left and, for a subwindow of a window instance, in the
  // window around it too.
  if ((source->state(2) & kState2Selected) && isValid(host)) {
    flddesignsvc().resetknobs(host, true);
    if (tqfld* mine = getWrfmtField(0, 1); mine && mine->kind() == kSubwindowKind)
      if (tqfld* outer = mine->getWndopenField(0)) flddesignsvc().resetknobs(outer, true);
  }
  return true;
}

void tqfld::adoptChild(tqfld* field) {
  HWNDstruct* const frame = field->frameHwnd();
  if (!haswindow() || !isValid(field) || !WNDisValid(frame) || field == this) return;
  // Into this field after the field the design side names (else last of
  // its children), its window stacked behind that field's.
  tqfld* above = mLastChild;
  if (tqfld* named = nullptr; flddesignsvc().abovefield(this, field, named) && (!named || named->mParent == this))
    above = named;
  if (above == field) above = field->mPrev;
  // The container it leaves forgets it; the one it enters places it as a
  // child made in it.
  if (tqfld* from = field->mParent; from && from->haswindow())
    WNDsendMessage(from->hwnd(), kMsgContainer, kContainerChildGoes, reinterpret_cast<unsigned long>(field));
  field->remove();
  field->insert(this, above);
  WNDsetParent(frame, mHwnd);
  if (isValid(field) && mParent != nullptr)
    WNDsendMessage(mHwnd, kMsgContainer, kContainerObjectMade, reinterpret_cast<unsigned long>(field));
  if (HWNDstruct* behind = above ? above->frameHwnd() : nullptr; WNDisValid(behind))
    WNDsetWindowPos(frame, behind, 0, 0, 0, 0, kSWPnoMove | kSWPnoSize | kSWPnoRedraw);
  WNDsendMessage(frame, kMsgMovedToParent, 0, 0);
}

// ---------------------------------------------------------------- drag images

bool tqfld::setDragIcon(HWNDstruct*, FLDdragDrop* drag, const strxxx* text) {
  if (!FLDdragDrop::isValid(drag)) return false;
  const bool hasText = text != nullptr && !text->empty();
  if (!hasText && mDragIcon == 0) return false;
  constexpr int32_t kTextInset = 4, kTextGap = 5, kImageOffset = 8, kIconGap = 3;
  constexpr uint32_t kImageBack = 0x8000002D;
  HDCstruct* dc = nullptr;
  GDIcreateScreenDC(&dc);
  if (dc == nullptr) return false;
  // The icon at its own size, through the picture manager.
  qrect icon{0, 0, -1, -1};
  uchar alpha = GDIhasAlphaSupport() ? 1 : 0;
  if (mDragIcon != 0) {
    uchar iconalpha = 0;
    if (GDIdrawManagedPicture(dc, mDragIcon, icon, 0, 0, false, false, getApp(), &iconalpha)) alpha = iconalpha;
  }
  const bool hasIcon = icon.right >= icon.left && icon.bottom >= icon.top;
  if (!hasText && !hasIcon) {
    GDIdeleteScreenDC(dc);
    return false;
  }
  const int32_t iconw = hasIcon ? icon.right - icon.left + 1 : 0, iconh = hasIcon ? icon.bottom - icon.top + 1 : 0;
  std::string shown;
  GDItextSpecStruct spec = mText;
  int32_t textw = 0, texth = 0;
  if (hasText) {
    str255 platform(*text);
    if (platform.cset() != kCsetPlatform) platform.convcset(kCsetPlatform);
    shown = FLDdragDrop::imageText(std::string(platform.view()));
    textw = GDItextWidth(reinterpret_cast<const uchar*>(shown.data()), static_cast<int16_t>(shown.size()), &spec);
    texth = GDIfontHeight(&spec.font);
  }
  const int32_t height = std::max(iconh, texth);
  const int32_t width = iconw + (hasText ? textw + kTextGap : 0);
  HBITMAP bm = GDIcreateBitmap(width + 1, height + 1, 32);
  if (!GDIisRealBitmap(bm)) {
    GDIdeleteScreenDC(dc);
    return false;
  }
  HBITMAP old = GDIselectBitmap(dc, bm);
  const qrect all{0, 0, height, width};
  theme::fill(dc, all, GDIresolveColor(kImageBack));
  if (hasIcon) {
    // Centred in its own width and the image's height.
    qrect at{(height - iconh) / 2, 0, (height - iconh) / 2 + iconh - 1, iconw - 1};
    GDIdrawManagedPicture(dc, mDragIcon, at, 0, 0, true, true, getApp(), nullptr);
  }
  if (hasText) {
    GDIstartText(dc, &spec);
    GDIsetTextColor(dc, GDIresolveColor(spec.colour));
    GDIdrawText(dc, iconw + kTextInset, (height - texth) / 2, reinterpret_cast<const uchar*>(shown.data()),
                static_cast<int16_t>(shown.size()), kJstLeft);
    GDIendText(dc, &spec);
  }
  GDIselectBitmap(dc, old);
  GDIdeleteScreenDC(dc);
  if (!drag->takeimage(bm, width + 1, height + 1, GDIresolveColor(kImageBack), alpha)) return false;
  drag->picturerect = all;
  // Beside text the image hangs below and right of the mouse; an icon
  // alone sits left of it, centred on it vertically.
  if (hasText || !hasIcon) drag->pictureoffset = qpoint{kImageOffset, kImageOffset};
  else drag->pictureoffset = qpoint{(-(icon.bottom - icon.top) - 1) / 2, -(icon.right - icon.left) - kIconGap};
  drag->state |= FLDdragDrop::kImageMade;
  return true;
}
