// The stubs of the program's services: one slot each, read from the tables
// of the current call, with the defaults of an empty slot.

#include "sdk/hostcalls.h"

#include <cstring>

#include "sdk/extfval.h"
#include "sdk/extqlist.h"

using namespace extslot;

// The program's cursor, known here only by address.
struct GDIcursor;

namespace {

// F must spell out the exact signature that the program keeps under number n: nothing checks it,
// and a wrong type makes the call pass its arguments wrongly. The stubs look the slot up anew on
// every call and keep no pointer between calls. A null answer stands for an empty slot, so a stub
// tests it before calling.
template <class F>
F slot(EXTcallbacks table, int n) {
  return ECOslot<F>(table, n);
}

// For values that a stub takes by pointer and that may be left out: a null wrapper goes on as a
// null fldval. Stubs that take an EXTfldval by reference call getFldVal themselves.
fldval* valueof(EXTfldval* v) { return v ? v->getFldVal() : nullptr; }
// The program is handed the list itself, not the wrapper's handle. A null wrapper becomes a null
// list, which is how a call without arguments reaches the bridge.
lsttype* listof(EXTqlist* l) { return l ? l->getLstPtr() : nullptr; }

// The Java bridge's slots: their types are the bridge's, which the program
// leaves empty; a bridge that registers itself fills them with these.
using JpiCreateObject = intptr_t (*)(intptr_t, const uint8_t*, const uint8_t*);
using JpiConstruct1 = int32_t (*)(intptr_t, intptr_t, intptr_t*);
using JpiConstruct2 = int32_t (*)(intptr_t, intptr_t, lsttype*, intptr_t*);
using JpiCall1 = int32_t (*)(intptr_t, intptr_t, const uint8_t*, uint8_t);
using JpiCall2 = int32_t (*)(intptr_t, intptr_t, const uint8_t*, fldval*, int32_t*, uint8_t);
using JpiCall3 = int32_t (*)(intptr_t, intptr_t, const uint8_t*, lsttype*, uint8_t);
using JpiCall4 = int32_t (*)(intptr_t, intptr_t, const uint8_t*, lsttype*, fldval*, int32_t*, uint8_t);
using JpiObjectValue = int32_t (*)(intptr_t, intptr_t, fldval*, uint8_t);
using JpiDispose = void (*)(intptr_t, intptr_t*);
using JpiDisposeSession = void (*)(intptr_t*);
using JpiLastError = int32_t (*)(intptr_t);
using JpiErrorText = void (*)(intptr_t, fldval*);
using JpiTest = uint8_t (*)();
using JpiSetText = uint8_t (*)(const uint8_t*, int32_t);
using JpiEnvironment = void (*)(void**, void**);
using JpiFromArray = int32_t (*)(intptr_t, intptr_t, lsttype*);
using JpiIsKind = uint8_t (*)(intptr_t, intptr_t);
using JpiClassName = int32_t (*)(intptr_t, intptr_t, fldval*);

// A text as the bridge takes it: UTF-8 with its terminating zero byte, in a
// buffer that is freed in every case.
class utf8text {
 public:
  // Three bytes are reserved for each character and one for the zero at the end. A text of 10
  // characters gets 31 bytes, of which the conversion may fill 30, so the closing zero has room
  // even when the conversion uses its whole share. An empty text still gets one byte and becomes a
  // terminated empty string. When the allocation fails, bytes() is null and length() stays 0.
  explicit utf8text(const strxxx& s) {
    const int32_t capacity = s.len() * 3 + 1;
    mBytes = static_cast<uint8_t*>(ECOalloc(static_cast<size_t>(capacity)));
    if (mBytes) mLength = CHRromanToUtf8(s.chars(), s.len(), mBytes, capacity - 1);
    if (mBytes) mBytes[mLength] = 0;
  }
  // The stubs hold these texts as locals, so the buffer goes only after the bridge's function has
  // returned. The pointer from bytes() must not be used beyond that call.
  ~utf8text() { ECOfree(mBytes); }
  // A copy would hold the same pointer, and the second destructor would free the buffer again.
  utf8text(const utf8text&) = delete;
  utf8text& operator=(const utf8text&) = delete;
  const uint8_t* bytes() const { return mBytes; }
  // Does not count the terminating zero; it is the index at which that zero was written.
  int32_t length() const { return mLength; }

 private:
  uint8_t* mBytes = nullptr;
  int32_t mLength = 0;
};

// Distance in bytes from the start of a handle's info block to its data; HANglobalData adds it.
constexpr int32_t kHandleData = kHandleHeader;

}  // namespace

// ---------------------------------------------------------------- windows

intptr_t WNDsendMessage(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // An empty slot answers 0, which a caller cannot tell from a window that answered 0 itself.
  // WNDwindowOfNumber relies on this, since its 0 turns into a null window.
  auto f = slot<SendMessage>(gHWNDcallbacks, kHwndSendMessage);
  return f ? f(window, message, wParam, lParam) : 0;
}
void WNDdestroyWindow(HWNDstruct* window) {
  if (auto f = slot<DestroyWindow>(gHWNDcallbacks, kHwndDestroyWindow)) f(window);
}
bool WNDshowWindow(HWNDstruct* window, uint32_t how) {
  // The slot is tested first and && stops there, so false means either that the slot is empty or
  // that the program answered 0. The other yes-or-no stubs work the same way.
  auto f = slot<ShowWindow>(gHWNDcallbacks, kHwndShowWindow);
  return f && f(window, how);
}
void WNDmoveWindow(HWNDstruct* window, int32_t left, int32_t top, int32_t width, int32_t height, uint8_t repaint) {
  if (auto f = slot<MoveWindow>(gHWNDcallbacks, kHwndMoveWindow)) f(window, left, top, width, height, repaint);
}
bool WNDisWindowVisible(HWNDstruct* window) {
  auto f = slot<IsWindowVisible>(gHWNDcallbacks, kHwndIsWindowVisible);
  return f && f(window);
}
// With an empty slot rect is not written. A caller that reads it afterwards must have given it a
// value beforehand.
void WNDgetWindowRect(HWNDstruct* window, qrect* rect) {
  if (auto f = slot<GetWindowRect>(gHWNDcallbacks, kHwndGetWindowRect)) f(window, rect);
}
// Shares the function type of WNDgetWindowRect; only the slot number decides which of the two
// rectangles is asked for. Here too, rect stays as it was when the slot is empty.
void WNDgetClientRect(HWNDstruct* window, qrect* rect) {
  if (auto f = slot<GetWindowRect>(gHWNDcallbacks, kHwndGetClientRect)) f(window, rect);
}
HWNDstruct* WNDgetParent(HWNDstruct* window) {
  auto f = slot<GetParent>(gHWNDcallbacks, kHwndGetParent);
  return f ? f(window) : nullptr;
}
intptr_t WNDgetWindowLong(HWNDstruct* window, int32_t index) {
  auto f = slot<GetWindowLong>(gHWNDcallbacks, kHwndGetWindowLong);
  return f ? f(window, index) : 0;
}
intptr_t WNDsetWindowLong(HWNDstruct* window, int32_t index, intptr_t value) {
  auto f = slot<SetWindowLong>(gHWNDcallbacks, kHwndSetWindowLong);
  return f ? f(window, index, value) : 0;
}
void WNDinvalidateRect(HWNDstruct* window, qrect* rect) {
  if (auto f = slot<InvalidateRect>(gHWNDcallbacks, kHwndInvalidateRect)) f(window, rect);
}
// Without a slot the paint structure is reset to its initial values, so a caller that goes on to
// read it does not find leftovers from its stack. A null paint is allowed for on that path only;
// with a slot the pointer goes to the program as it is.
void* WNDbeginPaint(HWNDstruct* window, WNDpaintStruct* paint) {
  auto f = slot<BeginPaint>(gHWNDcallbacks, kHwndBeginPaint);
  if (f) return f(window, paint);
  if (paint) *paint = WNDpaintStruct{};
  return nullptr;
}
void WNDendPaint(HWNDstruct* window, WNDpaintStruct* paint) {
  if (auto f = slot<EndPaint>(gHWNDcallbacks, kHwndEndPaint)) f(window, paint);
}
void WNDdelay(int32_t milliseconds) {
  if (auto f = slot<Delay>(gHWNDcallbacks, kHwndDelay)) f(milliseconds);
}
int32_t WNDgetScrollPos(HWNDstruct* window, int16_t bar) {
  // The program reports through a pointer, so the local starts at 0 to give an empty slot a
  // defined answer.
  int32_t pos = 0;
  if (auto f = slot<void (*)(HWNDstruct*, int16_t, int32_t*)>(gHWNDcallbacks, kHwndGetScrollPos)) f(window, bar, &pos);
  return pos;
}
// The order is minimum, maximum, page, all three of the same type, so the compiler does not notice
// when two of them are swapped.
void WNDsetScrollRange(HWNDstruct* window, int16_t bar, int32_t minimum, int32_t maximum, int32_t page, uint8_t redraw) {
  if (auto f = slot<void (*)(HWNDstruct*, int16_t, int32_t, int32_t, int32_t, uint8_t)>(gHWNDcallbacks,
                                                                                    kHwndSetScrollRange))
    f(window, bar, minimum, maximum, page, redraw);
}
void WNDgetScrollRange(HWNDstruct* window, int16_t bar, int32_t* minimum, int32_t* maximum, int32_t* page) {
  // The program is given three local variables rather than the caller's pointers. That lets a
  // caller pass null for the figures it does not want, and makes the others 0 when the slot is
  // empty.
  int32_t lo = 0, hi = 0, pg = 0;
  if (auto f = slot<void (*)(HWNDstruct*, int16_t, int32_t*, int32_t*, int32_t*)>(gHWNDcallbacks, kHwndGetScrollRange))
    f(window, bar, &lo, &hi, &pg);
  if (minimum) *minimum = lo;
  if (maximum) *maximum = hi;
  if (page) *page = pg;
}
void WNDsetScrollPos(HWNDstruct* window, int16_t bar, int32_t pos, uint8_t redraw) {
  if (auto f = slot<void (*)(HWNDstruct*, int16_t, int32_t, uint8_t)>(gHWNDcallbacks, kHwndSetScrollPos))
    f(window, bar, pos, redraw);
}
void WNDscrollWindow(HWNDstruct* window, int32_t dx, int32_t dy) {
  if (auto f = slot<void (*)(HWNDstruct*, int32_t, int32_t)>(gHWNDcallbacks, kHwndScrollWindow)) f(window, dx, dy);
}
HDCstruct* WNDstartDraw(HWNDstruct* window) {
  auto f = slot<HDCstruct* (*)(HWNDstruct*)>(gHWNDcallbacks, kHwndStartDraw);
  return f ? f(window) : nullptr;
}
void WNDendDraw(HWNDstruct* window, HDCstruct* dc) {
  if (auto f = slot<void (*)(HWNDstruct*, HDCstruct*)>(gHWNDcallbacks, kHwndEndDraw)) f(window, dc);
}
// The rectangle is passed by address and there is no other result. With an empty slot it keeps its
// coordinates, still as the caller gave them.
void WNDmapWindowRect(HWNDstruct* from, HWNDstruct* to, qrect* rect) {
  if (auto f = slot<void (*)(HWNDstruct*, HWNDstruct*, qrect*)>(gHWNDcallbacks, kHwndMapWindowRect)) f(from, to, rect);
}

// There is no slot for this question. It travels as a message without a window, with the number in
// wParam, and the integer answer is turned back into a pointer. The null window is therefore part
// of the request here and not a missing argument.
HWNDstruct* WNDwindowOfNumber(uint32_t number) {
  return reinterpret_cast<HWNDstruct*>(WNDsendMessage(nullptr, kReqWindowOfNumber, number, 0));
}
void* WNDgetProcInst(HWNDstruct* window) {
  auto f = slot<void* (*)(HWNDstruct*)>(gHWNDcallbacks, kHwndGetProcInst);
  return f ? f(window) : nullptr;
}
// The two overloads differ in the sixth argument, a size here and a rectangle below, and each has
// its own slot. Their function types must not be exchanged, because one passes an int32_t where
// the other passes a pointer.
HWNDstruct* WNDaddWindowComponent(HWNDstruct* parent, uint32_t kind, uint32_t style, uint32_t exStyle, void* proc,
                                  int32_t size, WNDborderStruct* border) {
  auto f = slot<HWNDstruct* (*)(HWNDstruct*, uint32_t, uint32_t, uint32_t, void*, int32_t, WNDborderStruct*)>(
      gHWNDcallbacks, kHwndAddWindowComponent1);
  return f ? f(parent, kind, style, exStyle, proc, size, border) : nullptr;
}
HWNDstruct* WNDaddWindowComponent(HWNDstruct* parent, uint32_t kind, uint32_t style, uint32_t exStyle, void* proc,
                                  qrect* rect, WNDborderStruct* border) {
  auto f = slot<HWNDstruct* (*)(HWNDstruct*, uint32_t, uint32_t, uint32_t, void*, qrect*, WNDborderStruct*)>(
      gHWNDcallbacks, kHwndAddWindowComponent2);
  // A null rect gives the same null window as an empty slot, and the program is not called.
  return f && rect ? f(parent, kind, style, exStyle, proc, rect, border) : nullptr;
}
void* WNDsetProcInst(HWNDstruct* window, void* proc) {
  auto f = slot<void* (*)(HWNDstruct*, void*)>(gHWNDcallbacks, kHwndSetProcInst);
  return f ? f(window, proc) : nullptr;
}
// The procedure comes first and the window second, the reverse of WNDsetProcInst. An empty slot
// answers 0, as a procedure may do itself.
uint32_t WNDcallProcInst(void* proc, HWNDstruct* window, unsigned message, unsigned long wParam,
                         unsigned long lParam, unsigned long extra) {
  auto f = slot<extslot::CallProcInst>(gHWNDcallbacks, kHwndCallProcInst);
  return f ? f(proc, window, message, wParam, lParam, extra) : 0;
}
HWNDstruct* WNDsetParent(HWNDstruct* window, HWNDstruct* parent) {
  auto f = slot<HWNDstruct* (*)(HWNDstruct*, HWNDstruct*)>(gHWNDcallbacks, kHwndSetParent);
  return f ? f(window, parent) : nullptr;
}
HWNDstruct* WNDgetWindow(HWNDstruct* window, uint32_t code) {
  auto f = slot<HWNDstruct* (*)(HWNDstruct*, uint32_t)>(gHWNDcallbacks, kHwndGetWindow);
  return f ? f(window, code) : nullptr;
}
void WNDsetRedraw(HWNDstruct* window, uint8_t on) {
  if (auto f = slot<void (*)(HWNDstruct*, uint8_t)>(gHWNDcallbacks, kHwndSetRedraw)) f(window, on);
}
void WNDupdateWindow(HWNDstruct* window) {
  if (auto f = slot<void (*)(HWNDstruct*)>(gHWNDcallbacks, kHwndUpdateWindow)) f(window);
}
// The slot returns an int32_t that is dropped here, so the caller does not learn how the drawing
// went.
void WNDdrawThemeBackground(HWNDstruct* window, HDCstruct* dc, qrect* rect, uint32_t kind) {
  if (auto f = slot<int32_t (*)(HWNDstruct*, HDCstruct*, qrect*, uint32_t)>(gHWNDcallbacks, kHwndDrawThemeBackground))
    f(window, dc, rect, kind);
}
// The answer 0 is what a caller gets without a slot, and no timer has been asked for then. The id
// that WNDkillTimer takes is a separate argument, so the caller has to keep it.
uint32_t WNDsetTimer(HWNDstruct* window, uint32_t id, uint32_t milliseconds, extslot::TimerProc proc) {
  auto f = slot<extslot::SetTimer>(gHWNDcallbacks, kHwndSetTimer);
  return f ? f(window, id, milliseconds, proc) : 0;
}
bool WNDkillTimer(HWNDstruct* window, uint32_t id) {
  auto f = slot<extslot::KillTimer>(gHWNDcallbacks, kHwndKillTimer);
  return f && f(window, id) != 0;
}

void WNDsetCapture(HWNDstruct* window, uint32_t which) {
  if (auto f = slot<void (*)(HWNDstruct*, uint32_t)>(gHWNDcallbacks, kHwndSetCapture)) f(window, which);
}
void WNDreleaseCapture(uint32_t which) {
  if (auto f = slot<void (*)(uint32_t)>(gHWNDcallbacks, kHwndReleaseCapture)) f(which);
}
// The byte from the program is compared with 0, so any other value counts as true.
bool WNDhasCapture(HWNDstruct* window, uint32_t which) {
  auto f = slot<uint8_t (*)(HWNDstruct*, uint32_t)>(gHWNDcallbacks, kHwndHasCapture);
  return f && f(window, which) != 0;
}
HWNDstruct* WNDgetCapture(uint32_t which) {
  auto f = slot<HWNDstruct* (*)(uint32_t)>(gHWNDcallbacks, kHwndGetCapture);
  return f ? f(which) : nullptr;
}
// The slot also takes a region. This stub fills that place with null, so the area to redraw is
// described by rect and flags alone.
void WNDredrawWindow(HWNDstruct* window, qrect* rect, uint32_t flags) {
  if (auto f = slot<void (*)(HWNDstruct*, qrect*, EXTregion*, uint32_t)>(gHWNDcallbacks, kHwndRedrawWindow))
    f(window, rect, nullptr, flags);
}
int16_t WNDsetCursor(int16_t code) {
  auto f = slot<int16_t (*)(int16_t)>(gHWNDcallbacks, kHwndSetCursor1);
  return f ? f(code) : 0;
}
// The cursor travels as a plain address because its type is only declared in this file. The cast
// gives the slot its typed pointer and checks nothing, so the caller must pass a real cursor of
// the program's, not a cursor number as in WNDsetCursor.
void WNDsetWindowCursor(HWNDstruct* window, void* cursor) {
  if (auto f = slot<void (*)(HWNDstruct*, GDIcursor*)>(gHWNDcallbacks, kHwndSetWindowCursor))
    f(window, static_cast<GDIcursor*>(cursor));
}
void WNDclipCursor(qrect* rect) {
  if (auto f = slot<void (*)(qrect*)>(gHWNDcallbacks, kHwndClipCursor)) f(rect);
}
void WNDpaintBorder(HWNDstruct* window, HDCstruct* dc, qrect* rect, WNDborderStruct* border) {
  if (auto f = slot<void (*)(HWNDstruct*, HDCstruct*, qrect*, WNDborderStruct*)>(gHWNDcallbacks, kHwndPaintBorder))
    f(window, dc, rect, border);
}

// ---------------------------------------------------------------- drawing

HPIXMAPstruct* GDIcreateBitmap(int32_t width, int32_t height, uint8_t depth) {
  // The slot has a fourth parameter that these callers have no use for; it is passed as null. A
  // null answer has to be expected, at the least when the slot is empty.
  auto f = slot<CreateBitmap>(gGDIcallbacks, kGdiCreateBitmap);
  return f ? f(width, height, depth, nullptr) : nullptr;
}
HPIXMAPstruct* GDIselectBitmap(HDCstruct* dc, HPIXMAPstruct* bitmap) {
  auto f = slot<SelectBitmap>(gGDIcallbacks, kGdiSelectBitmap);
  return f ? f(dc, bitmap) : nullptr;
}
void GDIdeleteBitmap(HPIXMAPstruct* bitmap) {
  if (auto f = slot<DeleteBitmap>(gGDIcallbacks, kGdiDeleteBitmap)) f(bitmap);
}
// Both contexts come first, then both rectangles, each pair in the order from and to. Since the
// types within a pair are equal, a swap would compile and copy the wrong way.
void GDIcopyBits(HDCstruct* from, HDCstruct* to, qrect* source, qrect* dest, uint8_t stretch) {
  if (auto f = slot<CopyBits>(gGDIcallbacks, kGdiCopyBits)) f(from, to, source, dest, stretch);
}
HFONTstruct* GDIcreateFont(qfnt* font, uint8_t style, int32_t mode) {
  // This goes to the second font slot, the one whose function also takes a mode.
  auto f = slot<CreateFontMode>(gGDIcallbacks, kGdiCreateFont2);
  return f ? f(font, style, mode) : nullptr;
}
HFONTstruct* GDIselectFont(HDCstruct* dc, HFONTstruct* font) {
  auto f = slot<SelectFont>(gGDIcallbacks, kGdiSelectFont);
  return f ? f(dc, font) : nullptr;
}
void GDIdeleteFont(HFONTstruct* font) {
  if (auto f = slot<DeleteFont>(gGDIcallbacks, kGdiDeleteFont)) f(font);
}
int32_t GDIfontHeight(HDCstruct* dc) {
  auto f = slot<DcFontHeight>(gGDIcallbacks, kGdiDcFontHeight);
  // The slot wants a second argument, which is fixed at 0 here. GDIfontPart is the stub that lets
  // the caller choose one.
  return f ? f(dc, 0) : 0;
}
int32_t GDIfontPart(HDCstruct* dc, int32_t part) {
  auto f = slot<DcFontPart>(gGDIcallbacks, kGdiDcFontPart);
  return f ? f(dc, part) : 0;
}
// The length is an int16_t, so one call measures at most 32767. A larger int passed in would be
// narrowed on the way; longer text has to be measured in pieces.
int32_t GDItextWidth(HDCstruct* dc, uint8_t* text, int16_t length) {
  auto f = slot<DcTextWidth>(gGDIcallbacks, kGdiTextWidth);
  return f ? f(dc, text, length) : 0;
}
void GDIintersectClipRect(HDCstruct* dc, qrect* rect) {
  if (auto f = slot<DcRect>(gGDIcallbacks, kGdiIntersectClipRect)) f(dc, rect);
}
void GDIsetPixel(HDCstruct* dc, int32_t x, int32_t y, uint32_t colour) {
  if (auto f = slot<DcSetPixel>(gGDIcallbacks, kGdiSetPixel)) f(dc, x, y, colour);
}
// Clearing has no slot of its own. It is done by setting the clip region to null, which undoes
// what GDIintersectClipRect and GDIexcludeClipRect have built up.
void GDIclearClip(HDCstruct* dc) {
  if (auto f = slot<DcRegion>(gGDIcallbacks, kGdiSetPortClipRegion)) f(dc, nullptr);
}
void GDIframeRoundRect(HDCstruct* dc, qrect* rect, int32_t width, int32_t height) {
  if (auto f = slot<DcRoundRect>(gGDIcallbacks, kGdiFrameRoundRect)) f(dc, rect, width, height);
}
void GDIfillRoundRect(HDCstruct* dc, qrect* rect, int32_t width, int32_t height, HBRUSHstruct* brush) {
  if (auto f = slot<DcFillRoundRect>(gGDIcallbacks, kGdiFillRoundRect)) f(dc, rect, width, height, brush);
}

HBRUSHstruct* GDIgetStockBrush(int32_t index) {
  auto f = slot<GetStockBrush>(gGDIcallbacks, kGdiGetStockBrush);
  return f ? f(index) : nullptr;
}
void GDIframeRect(HDCstruct* dc, qrect* rect) {
  if (auto f = slot<FrameRect>(gGDIcallbacks, kGdiFrameRect)) f(dc, rect);
}
void GDIfillRect(HDCstruct* dc, qrect* rect, HBRUSHstruct* brush) {
  if (auto f = slot<FillRect>(gGDIcallbacks, kGdiFillRect)) f(dc, rect, brush);
}
void GDIsetTextColor(HDCstruct* dc, uint32_t colour) {
  if (auto f = slot<SetTextColor>(gGDIcallbacks, kGdiSetTextColor)) f(dc, colour);
}
// An empty slot answers 0, which is also a possible colour value, so the answer alone does not
// show whether the context was asked.
uint32_t GDIgetTextColor(HDCstruct* dc) {
  auto f = slot<extslot::DcGetColour>(gGDIcallbacks, kGdiGetTextColor);
  return f ? f(dc) : 0;
}
void GDIsetBkColor(HDCstruct* dc, uint32_t colour) {
  if (auto f = slot<extslot::DcColour>(gGDIcallbacks, kGdiSetBkColor)) f(dc, colour);
}
uint32_t GDIgetBkColor(HDCstruct* dc) {
  auto f = slot<extslot::DcGetColour>(gGDIcallbacks, kGdiGetBkColor);
  return f ? f(dc) : 0;
}
HBRUSHstruct* GDIcreateBrush(uint16_t pattern) {
  auto f = slot<HBRUSHstruct* (*)(uint16_t)>(gGDIcallbacks, kGdiCreateBrush);
  return f ? f(pattern) : nullptr;
}
void GDIdeleteBrush(HBRUSHstruct* brush) {
  if (auto f = slot<void (*)(HBRUSHstruct*)>(gGDIcallbacks, kGdiDeleteBrush)) f(brush);
}
void GDIexcludeClipRect(HDCstruct* dc, qrect* rect) {
  if (auto f = slot<extslot::DcRect>(gGDIcallbacks, kGdiExcludeClipRect)) f(dc, rect);
}
// Uses the second pen slot. The arguments run width, colour, pattern, and as all three are
// integers of different sizes a wrong order would be converted silently.
HPENstruct* GDIcreatePen(int32_t width, uint32_t colour, uint16_t pattern) {
  auto f = slot<HPENstruct* (*)(int32_t, uint32_t, uint16_t)>(gGDIcallbacks, kGdiCreatePen2);
  return f ? f(width, colour, pattern) : nullptr;
}
HPENstruct* GDIselectPen(HDCstruct* dc, HPENstruct* pen) {
  auto f = slot<HPENstruct* (*)(HDCstruct*, HPENstruct*)>(gGDIcallbacks, kGdiSelectPen);
  return f ? f(dc, pen) : nullptr;
}
void GDIdeletePen(HPENstruct* pen) {
  if (auto f = slot<void (*)(HPENstruct*)>(gGDIcallbacks, kGdiDeletePen)) f(pen);
}
HPENstruct* GDIgetStockPen(int32_t index) {
  auto f = slot<HPENstruct* (*)(int32_t)>(gGDIcallbacks, kGdiGetStockPen);
  return f ? f(index) : nullptr;
}
// The program has no slot of its own for the current point: a frame
// polygon of one point moves there and draws nothing.
void GDImoveTo(HDCstruct* dc, int32_t h, int32_t v) {
  // The fields are set by name, vertical first, so that the code does not depend on their order
  // inside qpoint. The parameters run the other way, h before v. The point lives on the stack and
  // is good for this one call.
  qpoint at;
  at.v = v;
  at.h = h;
  if (auto f = slot<extslot::DcPoly>(gGDIcallbacks, kGdiFramePoly)) f(dc, &at, 1);
}
// Draws from the current point, so GDImoveTo has to set the start first.
void GDIlineTo(HDCstruct* dc, int32_t h, int32_t v) {
  if (auto f = slot<extslot::DcPoint>(gGDIcallbacks, kGdiLineTo)) f(dc, h, v);
}
int32_t GDIsetDrawingMode(HDCstruct* dc, int32_t mode) {
  auto f = slot<extslot::DcMode>(gGDIcallbacks, kGdiSetDrawingMode);
  return f ? f(dc, mode) : 0;
}
// The length is an int16_t here as in GDItextWidth, so text longer than 32767 cannot go in one
// call.
void GDIdrawText(HDCstruct* dc, int32_t left, int32_t top, uint8_t* text, int16_t length, int32_t jst) {
  if (auto f = slot<DrawText>(gGDIcallbacks, kGdiDrawText)) f(dc, left, top, text, length, jst);
}
HPIXMAPstruct* GDIcreateHPIXMAP(int32_t width, int32_t height, int32_t depth) {
  auto f = slot<CreateHPIXMAP>(gGDIcallbacks, kGdiCreateHPIXMAP);
  return f ? f(width, height, depth) : nullptr;
}
void GDIdeleteHPIXMAP(HPIXMAPstruct* pixmap) {
  if (auto f = slot<DeleteHPIXMAP>(gGDIcallbacks, kGdiDeleteHPIXMAP)) f(pixmap);
}
HPIXMAPstruct* GDIHPIXMAPfromSharedPicture(uint8_t* data, int32_t length) {
  auto f = slot<HPIXMAPfromSharedPicture>(gGDIcallbacks, kGdiHPIXMAPfromSharedPicture);
  return f ? f(data, length) : nullptr;
}
// The caller can read bounds in both cases: with a slot the program gets the pointer, and without
// one the rectangle is reset to its initial state. A null bounds is tested for only in the second
// case.
void GDIpictGetBounds(EXTfldval& picture, qrect* bounds) {
  auto f = slot<PictGetBounds>(gGDIcallbacks, kGdiPictGetBounds);
  if (f)
    f(picture.getFldVal(), bounds);
  else if (bounds)
    *bounds = qrect{};
}
bool GDIpixmapToColorShared(HPIXMAPstruct* pixmap, EXTfldval& picture, uint8_t topng) {
  // The program writes its result straight into the picture's fldval. A read-only value must be
  // turned away before that, since the write would change data the wrapper may only look at.
  if (picture.readOnly()) return false;
  auto f = slot<PixmapToColorShared>(gGDIcallbacks, kGdiPixmapToColorShared);
  return f && f(pixmap, picture.getFldVal(), topng) != 0;
}
HDCstruct* GDIgetTempDC() {
  auto f = slot<GetTempDC>(gGDIcallbacks, kGdiGetTempDC);
  return f ? f() : nullptr;
}
uint32_t GDIgetRealColor(uint32_t colour) {
  auto f = slot<GetRealColor>(gGDIcallbacks, kGdiGetRealColor);
  // Without a slot the colour comes back unchanged rather than as 0, so drawing code can use the
  // answer without a test.
  return f ? f(colour) : colour;
}
// Without a slot the name becomes an empty string, so the caller's buffer is still terminated. The
// capacity test keeps that one byte from being written into a buffer with no room.
void GDIgetFontName(qfnt* font, uint8_t* name, int16_t capacity) {
  if (auto f = slot<GetFontName>(gGDIcallbacks, kGdiGetFontName)) {
    f(font, name, capacity);
  } else if (name && capacity > 0) {
    name[0] = 0;
  }
}

// ---------------------------------------------------------------- component environment

void ECOaddTraceLine(strxxx* line) {
  if (auto f = slot<EcoAddTraceLine>(gECOcallbacks, kEcoAddTraceLine)) f(line);
}
// The two overloads name the source of the font differently, by a window here and by a library
// with a report flag below. When the slot is empty font is not written in either of them.
void ECOgetFont(HWNDstruct* window, qfnt* font, int16_t index, int16_t size) {
  if (auto f = slot<EcoGetFont>(gECOcallbacks, kEcoGetFont)) f(window, font, index, size);
}
void ECOgetFont(tqappfile* library, uint8_t report, qfnt* font, int16_t index, int16_t size) {
  if (auto f = slot<EcoGetFont2>(gECOcallbacks, kEcoGetFont2)) f(library, report, font, index, size);
}
void ECOsetError(int32_t code, strxxx* text) {
  if (auto f = slot<EcoSetError>(gECOcallbacks, kEcoSetError)) f(code, text);
}
// A handle is a pointer to a pointer: the outer one stays with the caller, the inner one leads to
// an info block followed by the data. A null answer means that there is no memory block, so it has
// to be tested before use.
qHandleInfo** HANglobalAlloc(int32_t size, uint8_t clear) {
  auto f = slot<EcoHandleAlloc>(gECOcallbacks, kEcoHandleAlloc);
  return f ? f(size, clear) : nullptr;
}
// The handle goes by reference, so the program may put another one in its place. A copy of the
// handle, or a data pointer taken earlier, should not be used after this call.
bool HANglobalReAlloc(qHandleInfo**& handle, int32_t size) {
  auto f = slot<EcoHandleReAlloc>(gECOcallbacks, kEcoHandleReAlloc);
  return f && f(handle, size);
}
void HANglobalFree(qHandleInfo** handle) {
  if (auto f = slot<EcoHandleFree>(gECOcallbacks, kEcoHandleFree)) f(handle);
}
// Both levels of the handle are tested, so a null handle and a handle without a block both count
// as length 0.
int32_t HANglobalLength(qHandleInfo** handle) { return handle && *handle ? (*handle)->length : 0; }
// The data starts right after the header inside the same block. The address belongs to the block
// as it is now and has to be fetched again after HANglobalReAlloc, which is why
// EXTfile::readIntoHandle asks for it only once the size is settled.
uint8_t* HANglobalData(qHandleInfo** handle) {
  return handle && *handle ? reinterpret_cast<uint8_t*>(*handle) + kHandleData : nullptr;
}
tqappfile* ECOgetApp(const locptype* location) {
  auto f = slot<EcoGetApp>(gECOcallbacks, kEcoGetApp);
  return f ? f(location) : nullptr;
}
// The program's function is called for its effect on format, and the answer 1 says only that it
// was called. With 0 the format is as the caller left it.
uint8_t ECOsetDTformat(strxxx& format, int16_t kind) {
  auto f = slot<EcoSetDTformat>(gECOcallbacks, kEcoSetDTformat);
  if (!f) return 0;
  f(format, kind);
  return 1;
}
void* ECOgetDeviceParms(const locptype* location) {
  auto f = slot<EcoGetDeviceParms>(gECOcallbacks, kEcoGetDeviceParms);
  return f ? f(location) : nullptr;
}
// The common path of the four property stubs below.
uint8_t doUdAttrib(HWNDstruct* window, const locptype* location, int16_t attribute, int16_t mode, int16_t extra,
                   EXTfldval& value) {
  auto f = slot<EcoUdAttrib>(gECOcallbacks, kEcoUdAttrib);
  // The last argument is a reference made from the fldval pointer, so a null pointer has to be
  // caught before it is dereferenced. The answer is then 0, the same as for an empty slot.
  if (!f || !value.getFldVal()) return 0;
  // The program expects attribute numbers with the opposite sign: 100 from the caller goes out as
  // -100. The minus turns the int16_t into an int, hence the cast back.
  return f(window, location, static_cast<int16_t>(-attribute), mode, extra, *value.getFldVal());
}
namespace {
// These two modes are all that separates reading a property from setting it; the stubs below give
// doUdAttrib the same arguments otherwise.
constexpr int16_t kModeRead = 0;
constexpr int16_t kModeSet = 9;
}  // namespace
// Without a location argument the stub passes null, and the window alone says whose property is
// meant.
uint8_t ECOsetProperty(HWNDstruct* window, int16_t attribute, EXTfldval& value) {
  return doUdAttrib(window, nullptr, attribute, kModeSet, 0, value);
}
// The answer comes back in value, through the fldval that doUdAttrib passes on. When the result is
// 0 because the slot is empty, value has not been touched.
uint8_t ECOgetProperty(HWNDstruct* window, int16_t attribute, EXTfldval& value) {
  return doUdAttrib(window, nullptr, attribute, kModeRead, 0, value);
}
uint8_t ECOsetProperty(HWNDstruct* window, const locptype* location, int16_t attribute, EXTfldval& value) {
  return doUdAttrib(window, location, attribute, kModeSet, 0, value);
}
uint8_t ECOgetProperty(HWNDstruct* window, const locptype* location, int16_t attribute, EXTfldval& value) {
  return doUdAttrib(window, location, attribute, kModeRead, 0, value);
}
bool ECOresetObjDetails(objectinst* object, EXTfldval& properties, EXTfldval& methods) {
  auto f = slot<EcoResetObjDetails>(gECOcallbacks, kEcoResetObjDetails);
  return f && f(object, properties.getFldVal(), methods.getFldVal());
}
// The list is filled through the pointer in the wrapper. The caller supplies a wrapper that
// already has a list, for this stub makes none.
void ECOlistFonts(EXTqlist* list, uint8_t flag) {
  if (auto f = slot<EcoListFonts>(gECOcallbacks, kEcoListFonts)) f(listof(list), flag);
}
bool ECOclipboardHasFormat(int16_t kind) {
  auto f = slot<EcoClipboardHasFormat>(gECOcallbacks, kEcoClipboardHasFormat);
  return f && f(kind);
}
// An empty slot answers 1 here, while the two stubs that read the clipboard answer 0 in that case.
uint8_t ECOclipboardSetText(qHandleInfo** handle) {
  auto f = slot<EcoClipboardSet>(gECOcallbacks, kEcoClipboardSetText);
  return f ? f(handle) : 1;
}
uint8_t ECOclipboardGetText(qHandleInfo**& handle) {
  // The caller's handle is cleared before anything else, so after an empty slot it holds null and
  // not an old block. It is not freed here: a handle that is still in use has to be freed or kept
  // elsewhere before the call.
  handle = nullptr;
  auto f = slot<EcoClipboardGet>(gECOcallbacks, kEcoClipboardGetText);
  return f ? f(handle) : 0;
}
uint8_t ECOclipboardSetPicture(qHandleInfo** handle) {
  auto f = slot<EcoClipboardSet>(gECOcallbacks, kEcoClipboardSetPicture);
  return f ? f(handle) : 1;
}
uint8_t ECOclipboardGetPicture(qHandleInfo**& handle) {
  // Cleared first for the same reason as in ECOclipboardGetText, and with the same duty for the
  // caller to look after an earlier handle.
  handle = nullptr;
  auto f = slot<EcoClipboardGet>(gECOcallbacks, kEcoClipboardGetPicture);
  return f ? f(handle) : 0;
}
void ECOinvalBackObj() {
  if (auto f = slot<EcoInvalBackObj>(gECOcallbacks, kEcoInvalBackObj)) f();
}
void* ECOgetBundleRef(int32_t kind) {
  auto f = slot<EcoGetBundleRef>(gECOcallbacks, kEcoGetBundleRef);
  return f ? f(kind) : nullptr;
}
bool ECOisZEMRAinTrueRuntime() {
  auto f = slot<EcoIsTrueRuntime>(gECOcallbacks, kEcoIsTrueRuntime);
  return f && f();
}
// An empty slot answers the object that was passed in, so the caller can go on with the result in
// both cases.
objectinst* ECOgetNVObject(objectinst* object) {
  auto f = slot<EcoGetNVObject>(gECOcallbacks, kEcoGetNVObject);
  return f ? f(object) : object;
}
uint8_t ECOmessageBox(uint32_t kind, uint8_t bell, strxxx& text) {
  auto f = slot<EcoMessageBox>(gECOcallbacks, kEcoMessageBox);
  return f ? f(kind, bell, text) : 0;
}
// The two directions are not symmetrical: this one takes and fills texts, while the one below
// takes raw bytes with their length. In both, the target text is unchanged when the slot is empty.
void ECOconvertHFSToPosix(strxxx& hfs, strxxx& posix) {
  if (auto f = slot<EcoHFSToPosix>(gECOcallbacks, kEcoHFSToPosix)) f(hfs, posix);
}
void ECOconvertPosixToHFS(uint8_t* bytes, uint32_t length, strxxx& hfs) {
  if (auto f = slot<EcoPosixToHFS>(gECOcallbacks, kEcoPosixToHFS)) f(bytes, length, hfs);
}
bool ECOreloadLibData(strxxx& name) {
  auto f = slot<EcoReloadLibData>(gECOcallbacks, kEcoReloadLibData);
  return f && f(name);
}
// The setting is passed by reference and is left alone when the slot is empty, so the caller's own
// default survives a false answer.
bool ECOconvKnownBeanhall(tqappfile* library, int32_t& setting) {
  auto f = slot<EcoConvKnownBeanhall>(gECOcallbacks, kEcoConvKnownBeanhall);
  return f && f(library, setting);
}
void ECOconvFromLatin1ApiBytes() {}
void ECOconvToLatin1ApiBytes() {}
void ECOdeleteBuffer() {}

// ---------------------------------------------------------------- rows

crbtype* CRBcreate() {
  // A row made here is given back through CRBdestroy. Null is the answer without a slot, and the
  // stubs below pass a row on without testing it.
  auto f = slot<CrbCreate>(gCRBcallbacks, kCrbCreate);
  return f ? f() : nullptr;
}
void CRBdestroy(crbtype* row) {
  if (auto f = slot<CrbDestroy>(gCRBcallbacks, kCrbDestroy)) f(row);
}
crbtype* CRBduplicate(crbtype* row) {
  auto f = slot<CrbDuplicate>(gCRBcallbacks, kCrbDuplicate);
  return f ? f(row) : nullptr;
}
// The size argument tells the program how much the buffer holds, and CRBgetFlatSize is the call
// that asks how much is needed. Both answer 0 without a slot, so 0 should be taken as nothing
// written.
int32_t CRBflatten(crbtype* row, uint8_t* buffer, int32_t size) {
  auto f = slot<CrbFlatten>(gCRBcallbacks, kCrbFlatten);
  return f ? f(row, buffer, size) : 0;
}
bool CRBunflatten(crbtype* row, uint8_t* bytes, int32_t length) {
  auto f = slot<CrbUnflatten>(gCRBcallbacks, kCrbUnflatten);
  return f && f(row, bytes, length);
}
int32_t CRBgetFlatSize(crbtype* row) {
  auto f = slot<CrbGetFlatSize>(gCRBcallbacks, kCrbGetFlatSize);
  return f ? f(row) : 0;
}
int16_t CRBgetIndexCount(crbtype* row) {
  auto f = slot<CrbGetIndexCount>(gCRBcallbacks, kCrbGetIndexCount);
  return f ? f(row) : 0;
}
// Type and subtype go along with the request, whereas CRBsetData sends the value alone. The result
// is written into the fldval of value, which stays as it was when the slot is empty.
void CRBgetData(crbtype* row, int16_t field, int32_t type, int16_t subtype, EXTfldval& value) {
  if (auto f = slot<CrbGetData>(gCRBcallbacks, kCrbGetData)) f(row, field, type, subtype, value.getFldVal());
}
void CRBsetData(crbtype* row, int16_t field, EXTfldval& value) {
  if (auto f = slot<CrbSetData>(gCRBcallbacks, kCrbSetData)) f(row, field, value.getFldVal());
}
// A field holding 0 and an empty slot look the same to the caller; CRBgetReal has the same limit
// with 0.0.
int32_t CRBgetLong(crbtype* row, int16_t field) {
  auto f = slot<CrbGetLong>(gCRBcallbacks, kCrbGetLong);
  return f ? f(row, field) : 0;
}
void CRBsetLong(crbtype* row, int16_t field, int32_t value) {
  if (auto f = slot<CrbSetLong>(gCRBcallbacks, kCrbSetLong)) f(row, field, value);
}
double CRBgetReal(crbtype* row, int16_t field) {
  auto f = slot<CrbGetReal>(gCRBcallbacks, kCrbGetReal);
  return f ? f(row, field) : 0.0;
}
void CRBsetReal(crbtype* row, int16_t field, double value) {
  if (auto f = slot<CrbSetReal>(gCRBcallbacks, kCrbSetReal)) f(row, field, value);
}
// Hands out a pointer instead of filling a value as CRBgetData does. It may be null, so the caller
// tests it, and forChange has to announce any intention to write.
fldval* CRBgetDataRef(crbtype* row, int16_t field, uint8_t forChange) {
  auto f = slot<CrbGetDataRef>(gCRBcallbacks, kCrbGetDataRef);
  return f ? f(row, field, forChange) : nullptr;
}
crbtype* CRBgetCrbRef(crbtype* row, crbtype* into, int16_t field, uint8_t flag) {
  auto f = slot<CrbGetCrbRef>(gCRBcallbacks, kCrbGetCrbRef);
  return f ? f(row, into, field, flag) : nullptr;
}

// ---------------------------------------------------------------- files

namespace {
// The error code of the file stubs below when their slot is empty. Only those that answer an
// int16_t code use it: positions and lengths become 0, tests become false, and a new file object
// becomes null.
constexpr int16_t kNoFileLayer = -1;
}
// The object comes from the program and goes back through FILEdestroyInst. Creating it opens
// nothing; the path is given later, to FILEcreate or FILEopen.
qfile* FILEcreateInst() {
  auto f = slot<FileCreateInst>(gQFILEcallbacks, kFileCreateInst);
  return f ? f() : nullptr;
}
void FILEdestroyInst(qfile* file) {
  if (auto f = slot<FileDestroyInst>(gQFILEcallbacks, kFileDestroyInst)) f(file);
}
int16_t FILEcreate(qfile* file, strxxx& path, uint8_t flag) {
  auto f = slot<FileCreate>(gQFILEcallbacks, kFileCreate);
  return f ? f(file, path, flag) : kNoFileLayer;
}
int16_t FILEcreateTemp(qfile* file) {
  auto f = slot<FileCreateTemp>(gQFILEcallbacks, kFileCreateTemp);
  return f ? f(file) : kNoFileLayer;
}
int16_t FILEopen(qfile* file, strxxx& path, uint8_t readOnly, uint8_t flag) {
  auto f = slot<FileOpen>(gQFILEcallbacks, kFileOpen);
  return f ? f(file, path, readOnly, flag) : kNoFileLayer;
}
int16_t FILEclose(qfile* file) {
  auto f = slot<FileClose>(gQFILEcallbacks, kFileClose);
  return f ? f(file) : kNoFileLayer;
}
int16_t FILEdelete(strxxx& path) {
  auto f = slot<FileDelete>(gQFILEcallbacks, kFileDelete);
  return f ? f(path) : kNoFileLayer;
}
int16_t FILEsetMacTypeCreator(qfile* file, int32_t type, int32_t creator) {
  auto f = slot<FileSetTypeCreator>(gQFILEcallbacks, kFileSetTypeCreator);
  return f ? f(file, type, creator) : kNoFileLayer;
}
bool FILEexists(strxxx& path, uint8_t flag) {
  auto f = slot<FileExists>(gQFILEcallbacks, kFileExists);
  return f && f(path, flag);
}
// This form does not say how many bytes arrived. Code that has to notice a short read uses the
// overload with count.
int16_t FILEread(qfile* file, void* buffer, int32_t position, int32_t length) {
  auto f = slot<FileRead1>(gQFILEcallbacks, kFileRead1);
  return f ? f(file, buffer, position, length) : kNoFileLayer;
}
int16_t FILEread(qfile* file, void* buffer, int32_t position, int32_t length, int32_t& count) {
  // Set before the slot is looked up, so count is 0 and not a leftover when the read never takes
  // place. EXTfile::readIntoHandle depends on it.
  count = 0;
  auto f = slot<FileRead2>(gQFILEcallbacks, kFileRead2);
  return f ? f(file, buffer, position, length, count) : kNoFileLayer;
}
int16_t FILEwrite(qfile* file, void* buffer, int32_t position, int32_t length) {
  auto f = slot<FileWrite>(gQFILEcallbacks, kFileWrite);
  return f ? f(file, buffer, position, length) : kNoFileLayer;
}
int32_t FILEgetPosition(qfile* file) {
  auto f = slot<FileGetPosition>(gQFILEcallbacks, kFileGetPosition);
  return f ? f(file) : 0;
}
int16_t FILEsetPosition(qfile* file, int32_t position) {
  auto f = slot<FileSetPosition>(gQFILEcallbacks, kFileSetPosition);
  return f ? f(file, position) : kNoFileLayer;
}
// Without a slot the length is 0, not the error code, so a caller sees an empty file.
// EXTfile::readIntoHandle then takes its path for empty files.
int32_t FILEgetLength(qfile* file) {
  auto f = slot<FileGetLength>(gQFILEcallbacks, kFileGetLength);
  return f ? f(file) : 0;
}
int16_t FILEsetLength(qfile* file, int32_t length) {
  auto f = slot<FileSetLength>(gQFILEcallbacks, kFileSetLength);
  return f ? f(file, length) : kNoFileLayer;
}
int16_t FILEsetEmpty(qfile* file) {
  auto f = slot<FileSetEmpty>(gQFILEcallbacks, kFileSetEmpty);
  return f ? f(file) : kNoFileLayer;
}
int16_t FILEgetName(qfile* file, strxxx& name, uint8_t flag) {
  auto f = slot<FileGetName>(gQFILEcallbacks, kFileGetName);
  return f ? f(file, name, flag) : kNoFileLayer;
}
// The type of info is not known to this stub. It has to be the structure that the chosen operation
// expects, and nothing here checks that.
int16_t XNavigate(int32_t operation, void* info) {
  auto f = slot<FileNavigate>(gQFILEcallbacks, kFileNavigate);
  return f ? f(operation, info) : kNoFileLayer;
}
int16_t FILEgetZemraFolder(qfile* file, strxxx& path) {
  auto f = slot<FileGetZemraFolder>(gQFILEcallbacks, kFileGetZemraFolder);
  return f ? f(file, path) : kNoFileLayer;
}

// Reads the whole file into a handle, making one when the caller has none and resizing it
// otherwise. The handle belongs to the caller on every path, also when an error is answered after
// it was made here, so the caller has to free it even then.
int16_t EXTfile::readIntoHandle(qHandleInfo**& handle) {
  const int32_t length = FILEgetLength(mFile);
  // An empty file is a success with 0. An existing handle is kept and only its length set to 0,
  // while a null handle stays null, so the caller must not take a success as proof that there is a
  // handle.
  if (length <= 0) {
    if (handle && *handle) (*handle)->length = 0;
    return 0;
  }
  // The new block need not be cleared, as the read is to fill it completely; hence the 0 as second
  // argument.
  if (!handle) {
    handle = HANglobalAlloc(length, 0);
    if (!handle) return kErrNoMemory;
  } else if (!HANglobalReAlloc(handle, length)) {
    return kErrNoMemory;
  }
  // The code from FILEread is not looked at, because the count shows a failure as well. With a
  // file of 1000 bytes, a read that brings 600 or none at all leaves count below 1000 and the
  // answer is 1. The length in the header is set only after that test, when the data is complete.
  // Reading starts at position 0, wherever the file's own position is.
  int32_t count = 0;
  FILEread(mFile, HANglobalData(handle), 0, length, count);
  if (count < length) return 1;
  (*handle)->length = length;
  return 0;
}

// The conversion type has no name and plays no part: the handle receives the bytes just as they
// stand in the file, and the results are those of readIntoHandle.
int16_t EXTfile::readCharacterData(qHandleInfo**& handle, FILEconversionType) { return readIntoHandle(handle); }

// ---------------------------------------------------------------- print jobs

void* PRIgetParmStruct(void* job) {
  auto f = slot<PriGetParmStruct>(gPRIcallbacks, kPriGetParmStruct);
  return f ? f(job) : nullptr;
}

uint32_t PRIregisterOutput(PRIdeviceInfo& info, int32_t kind, PriDeviceProc proc) {
  // The answer when the slot is empty, so it is not 0 as in most stubs that return a number.
  // PRIunregisterOutput keeps a constant of its own with the same value; the two should be changed
  // together.
  constexpr uint32_t kNoDevice = 2;
  auto f = slot<PriRegisterOutput>(gPRIcallbacks, kPriRegisterOutput);
  return f ? f(&info, kind, proc) : kNoDevice;
}
uint32_t PRIunregisterOutput(int32_t device) {
  constexpr uint32_t kNoDevice = 2;
  auto f = slot<PriUnregisterOutput>(gPRIcallbacks, kPriUnregisterOutput);
  return f ? f(device) : kNoDevice;
}
uint32_t PRIdefOutputProc(void* job, void* device, uint32_t message, uintptr_t p1, uintptr_t p2, uintptr_t p3) {
  auto f = slot<PriDefOutputProc>(gPRIcallbacks, kPriDefOutputProc);
  // An output procedure can pass on the messages it does not handle here with its own arguments
  // unchanged. Without a slot the answer is 0.
  return f ? f(job, device, message, p1, p2, p3) : 0;
}

// ---------------------------------------------------------------- database access services

void DAMgetDataTypeText(int32_t type, int16_t subtype, int32_t length, strxxx* text) {
  if (auto f = slot<DamGetDataTypeText>(gDAMcallbacks, kDamGetDataTypeText)) f(type, subtype, length, text);
}
// The bytes are converted where they stand, with no second buffer. The length goes by value, so
// the program cannot report a different one. On false from an empty slot the bytes are still in
// the old character set.
bool DAMconvcset(uint8_t from, uint8_t to, uint8_t* bytes, int32_t length) {
  auto f = slot<DamConvCset>(gDAMcallbacks, kDamConvCset);
  return f && f(from, to, bytes, length);
}
void DAMgetDateString(datestamptype* date, strxxx* format, strxxx* text) {
  if (auto f = slot<DamGetDateString>(gDAMcallbacks, kDamGetDateString)) f(date, format, text);
}

// ---------------------------------------------------------------- the Java bridge

intptr_t JPIgetCurrentJavaSession() {
  // Sessions, classes and objects of the bridge are plain integers, and 0 is the answer when there
  // is no bridge.
  auto f = slot<JpiSession>(gJPIcallbacks, kJpiGetCurrentJavaSession);
  return f ? f() : 0;
}
bool JPIisJCoreLoaded() {
  auto f = slot<JpiTest>(gJPIcallbacks, kJpiIsJCoreLoaded);
  return f && f();
}
intptr_t JPIstartJVM() {
  auto f = slot<JpiStartJVM>(gJPIcallbacks, kJpiStartJVM);
  return f ? f() : 0;
}
void JPIstopJVM() {}
intptr_t JPIcreateJavaSession() {
  auto f = slot<JpiSession>(gJPIcallbacks, kJpiCreateJavaSession);
  return f ? f() : 0;
}
intptr_t JPIcreateJavaObject(intptr_t session, strxxx& className, strxxx& classPath) {
  auto f = slot<JpiCreateObject>(gJPIcallbacks, kJpiCreateJavaObject);
  // The slot is tested before the texts are converted, so without a bridge no buffer is allocated.
  // The other stubs that take a text keep this order.
  if (!f) return 0;
  utf8text a(className), b(classPath);
  return f(session, a.bytes(), b.bytes());
}
// Has the same function type as JPIcreateJavaObject, and only the slot differs. The integer it
// returns is a class, to be given back through JPIdisposeJavaClass and not JPIdisposeJavaObject.
intptr_t JPIcreateJavaClass(intptr_t session, strxxx& className, strxxx& classPath) {
  auto f = slot<JpiCreateObject>(gJPIcallbacks, kJpiCreateJavaClass);
  if (!f) return 0;
  utf8text a(className), b(classPath);
  return f(session, a.bytes(), b.bytes());
}
intptr_t JPIcreateJavaClass(intptr_t session, strxxx& className) {
  auto f = slot<JpiCreateObject>(gJPIcallbacks, kJpiCreateJavaClass);
  if (!f) return 0;
  utf8text a(className);
  // The missing class path is passed as null, which differs from the overload above: an empty text
  // there arrives as a pointer to a zero byte.
  return f(session, a.bytes(), nullptr);
}
// When the bridge is missing the variable behind object is not written, so the answer has to be
// checked before the object is used.
int32_t JPIconstructJavaObject(intptr_t session, intptr_t cls, intptr_t* object) {
  auto f = slot<JpiConstruct1>(gJPIcallbacks, kJpiConstructJavaObject1);
  return f ? f(session, cls, object) : kJPINoBridge;
}
int32_t JPIconstructJavaObject(intptr_t session, intptr_t cls, EXTqlist* args, intptr_t* object) {
  auto f = slot<JpiConstruct2>(gJPIcallbacks, kJpiConstructJavaObject2);
  return f ? f(session, cls, listof(args), object) : kJPINoBridge;
}
// The four overloads cover a call with or without arguments and with or without a result. Each has
// its own slot and function type. The bool becomes a byte of 0 or 1 on the way.
int32_t JPIcallJavaMethod(intptr_t session, intptr_t object, strxxx& method, bool flag) {
  auto f = slot<JpiCall1>(gJPIcallbacks, kJpiCallJavaMethod1);
  if (!f) return kJPINoBridge;
  utf8text m(method);
  return f(session, object, m.bytes(), flag);
}
// A null result is allowed and reaches the bridge as a null fldval. The exception pointer is
// passed on as it is, and the variable behind it is not written when the bridge is missing, so the
// caller sets it beforehand.
int32_t JPIcallJavaMethod(intptr_t session, intptr_t object, strxxx& method, EXTfldval* result, int32_t* exception,
                          bool flag) {
  auto f = slot<JpiCall2>(gJPIcallbacks, kJpiCallJavaMethod2);
  if (!f) return kJPINoBridge;
  utf8text m(method);
  return f(session, object, m.bytes(), valueof(result), exception, flag);
}
int32_t JPIcallJavaMethod(intptr_t session, intptr_t object, strxxx& method, EXTqlist* args, bool flag) {
  auto f = slot<JpiCall3>(gJPIcallbacks, kJpiCallJavaMethod3);
  if (!f) return kJPINoBridge;
  utf8text m(method);
  return f(session, object, m.bytes(), listof(args), flag);
}
int32_t JPIcallJavaMethod(intptr_t session, intptr_t object, strxxx& method, EXTqlist* args, EXTfldval* result,
                          int32_t* exception, bool flag) {
  auto f = slot<JpiCall4>(gJPIcallbacks, kJpiCallJavaMethod4);
  if (!f) return kJPINoBridge;
  utf8text m(method);
  return f(session, object, m.bytes(), listof(args), valueof(result), exception, flag);
}
// Shares the function type of the fullest instance call, but the second argument is a class here.
// Both are integers, so the compiler does not notice when an object is passed instead.
int32_t JPIcallStaticJavaMethod(intptr_t session, intptr_t cls, strxxx& method, EXTqlist* args, EXTfldval* result,
                                int32_t* exception, bool flag) {
  auto f = slot<JpiCall4>(gJPIcallbacks, kJpiCallStaticJavaMethod);
  if (!f) return kJPINoBridge;
  utf8text m(method);
  return f(session, cls, m.bytes(), listof(args), valueof(result), exception, flag);
}
// The result comes back as an integer of the bridge's kind and not as a value of the program's.
// One slot serves both kinds of call: with isStatic the target is a class, otherwise an object.
int32_t JPIcallJavaMethodKeep(intptr_t session, intptr_t target, strxxx& method, EXTqlist* args, intptr_t* result,
                              int32_t* exception, bool isStatic) {
  using JpiKeep = int32_t (*)(intptr_t, intptr_t, const uint8_t*, lsttype*, intptr_t*, int32_t*, uint8_t);
  auto f = slot<JpiKeep>(gJPIcallbacks, kJpiCallKeep);
  if (!f) return kJPINoBridge;
  utf8text m(method);
  return f(session, target, m.bytes(), listof(args), result, exception, isStatic ? 1 : 0);
}
int32_t JPIgetObjectValue(intptr_t session, intptr_t object, EXTfldval* value, bool flag) {
  auto f = slot<JpiObjectValue>(gJPIcallbacks, kJpiGetObjectValue);
  return f ? f(session, object, valueof(value), flag) : kJPINoBridge;
}
// Takes the address of the caller's variable, not the number itself, so the bridge is able to
// change it. The classes and sessions below are given back in the same manner.
void JPIdisposeJavaObject(intptr_t session, intptr_t* object) {
  if (auto f = slot<JpiDispose>(gJPIcallbacks, kJpiDisposeJavaObject)) f(session, object);
}
void JPIdisposeJavaClass(intptr_t session, intptr_t* cls) {
  if (auto f = slot<JpiDispose>(gJPIcallbacks, kJpiDisposeJavaClass)) f(session, cls);
}
void JPIdisposeJavaSession(intptr_t* session) {
  if (auto f = slot<JpiDisposeSession>(gJPIcallbacks, kJpiDisposeJavaSession)) f(session);
}
// A missing bridge shows here as its own error code and not as 0, so a caller that only asks for
// the last error still learns of it. The two stubs for the error text leave text unchanged in that
// case.
int32_t JPIgetLastError(intptr_t session) {
  auto f = slot<JpiLastError>(gJPIcallbacks, kJpiGetLastError);
  return f ? f(session) : kJPINoBridge;
}
void JPIgetLastErrorText(intptr_t session, EXTfldval* text) {
  if (auto f = slot<JpiErrorText>(gJPIcallbacks, kJpiGetLastErrorText)) f(session, valueof(text));
}
void JPIgetLastJVMErrorText(intptr_t session, EXTfldval* text) {
  if (auto f = slot<JpiErrorText>(gJPIcallbacks, kJpiGetLastJVMErrorText)) f(session, valueof(text));
}
bool JPIisJVMrunning() {
  auto f = slot<JpiTest>(gJPIcallbacks, kJpiIsJVMrunning);
  return f && f();
}
namespace {
// The common body of the four setters below; n picks the slot. False means either that there is no
// bridge or that the bridge answered 0. The length passed along leaves out the terminating zero.
bool settext(int n, strxxx& text) {
  auto f = slot<JpiSetText>(gJPIcallbacks, n);
  if (!f) return false;
  utf8text t(text);
  return f(t.bytes(), t.length()) != 0;
}
}  // namespace
bool JPIsetPackagePath(strxxx& path) { return settext(kJpiSetPackagePath, path); }
bool JPIsetClassPath(strxxx& path) { return settext(kJpiSetClassPath, path); }
bool JPIsetJVMPath(strxxx& path) { return settext(kJpiSetJVMPath, path); }
bool JPIsetJVMOptions(strxxx& options) { return settext(kJpiSetJVMOptions, options); }
void JPIgetJavaEnvironment(void** vm, void** env) {
  if (auto f = slot<JpiEnvironment>(gJPIcallbacks, kJpiGetJavaEnvironment)) f(vm, env);
}
int32_t JPIcreateObjectsFromArray(intptr_t session, intptr_t array, EXTqlist* list) {
  auto f = slot<JpiFromArray>(gJPIcallbacks, kJpiCreateObjectsFromArray);
  // A null list is refused here with the code for a missing bridge. The calls with arguments
  // differ: they pass a null list on, since a method may have no arguments, whereas this one needs
  // a list to put the objects in.
  return f && list ? f(session, array, listof(list)) : kJPINoBridge;
}
// False covers a missing bridge too, so two false answers from this test and JPIisArray do not
// prove that the value is an ordinary object.
bool JPIisPrimitive(intptr_t session, intptr_t object) {
  auto f = slot<JpiIsKind>(gJPIcallbacks, kJpiIsPrimitive);
  return f && f(session, object);
}
bool JPIisArray(intptr_t session, intptr_t object) {
  auto f = slot<JpiIsKind>(gJPIcallbacks, kJpiIsArray);
  return f && f(session, object);
}
int32_t JPIgetClassName(intptr_t session, intptr_t object, EXTfldval* name) {
  auto f = slot<JpiClassName>(gJPIcallbacks, kJpiGetClassName);
  return f ? f(session, object, valueof(name)) : kJPINoBridge;
}

// ---------------------------------------------------------------- pictures and cursors

EXTBMPref::EXTBMPref(int32_t iconId, int32_t second, tqappfile*) {
  // The library argument has no name and is not used; the program gets gCompHwnd in its place.
  // mRef is assigned only when there is a slot, and the methods below test it before they call.
  if (auto f = slot<BmpGetBMP>(gBMPcallbacks, kBmpGetBMP)) mRef = f(iconId, second, gCompHwnd);
}
EXTBMPref::~EXTBMPref() {
  // A picture that was never obtained has nothing to give back. The reference is released through
  // the slot that belongs to the one it came from.
  if (mRef)
    if (auto f = slot<BmpDestruct>(gBMPcallbacks, kBmpDestruct)) f(mRef);
}
int32_t EXTBMPref::getIconId() const {
  auto f = slot<BmpGetPicId>(gBMPcallbacks, kBmpGetPicId);
  return mRef && f ? f(mRef) : 0;
}
void EXTBMPref::getRect(qrect* rect, ePicSize size) const {
  // The slot is looked up inside the condition so that both it and mRef can be tested together.
  // When either is missing rect is not written.
  if (auto f = slot<BmpGetRect>(gBMPcallbacks, kBmpGetRect); mRef && f) f(mRef, rect, size);
}
bool EXTBMPref::hasSize(ePicSize size) const {
  auto f = slot<BmpHasSize>(gBMPcallbacks, kBmpHasSize);
  return mRef && f && f(mRef, size);
}
bool EXTBMPref::hasMode(int32_t mode) const {
  auto f = slot<BmpHasMode>(gBMPcallbacks, kBmpHasMode);
  return mRef && f && f(mRef, mode);
}
void* EXTBMPref::copyMask(ePicSize size) const {
  auto f = slot<BmpCopy>(gBMPcallbacks, kBmpCopyMask);
  return mRef && f ? f(mRef, size) : nullptr;
}
void* EXTBMPref::copyImage(ePicSize size) const {
  auto f = slot<BmpCopy>(gBMPcallbacks, kBmpCopyImage);
  return mRef && f ? f(mRef, size) : nullptr;
}
// The colour comes first here but last in the slot's function, after the size. The call turns the
// order round, and both have to be kept as they are.
void* EXTBMPref::copyImage(uint32_t colour, ePicSize size) const {
  auto f = slot<BmpCopyImage2>(gBMPcallbacks, kBmpCopyImage2);
  return mRef && f ? f(mRef, size, colour) : nullptr;
}
// The flag stands before the two justifications in this method but after them in the slot's
// function. Flag and justifications convert into each other silently, so the order in the call
// matters.
void EXTBMPref::drawMask(HDCstruct* dc, qrect* rect, ePicSize size, int32_t mode, bool flag, int32_t hjst,
                         int32_t vjst) const {
  if (auto f = slot<BmpDrawMask>(gBMPcallbacks, kBmpDrawMask); mRef && f)
    f(mRef, dc, rect, size, mode, hjst, vjst, flag);
}
// Unlike drawMask, the slot takes the flag before the justifications, and then the colour and
// last. The order of one call must not be copied into the other.
void EXTBMPref::draw(HDCstruct* dc, qrect* rect, ePicSize size, int32_t mode, bool flag, uint32_t colour, bool last,
                     int32_t hjst, int32_t vjst) const {
  if (auto f = slot<BmpDraw>(gBMPcallbacks, kBmpDraw); mRef && f)
    f(mRef, dc, rect, size, mode, flag, hjst, vjst, colour, last);
}
uint32_t EXTBMPref::transparentColor() const {
  auto f = slot<BmpTransColor>(gBMPcallbacks, kBmpTransColor);
  // All bits set is the answer without a picture or slot; 0 would look like an ordinary colour.
  return mRef && f ? f(mRef) : 0xffffffffu;
}

// The size of a picture is coded in three high bits of its id, and the largest size wins when
// several are set, because its bit is tested first. An id with both 0x40000000 and 0x10000000
// counts as 48. The unsigned copy keeps the bit tests free of the sign, as ids with a size are
// negative.
ePicSize EXTBMPref::getBmpSize(int32_t id) {
  const auto u = static_cast<uint32_t>(id);
  if (u & 0x40000000u) return kPicSize48;
  if (u & 0x20000000u) return kPicSize32;
  if (u & 0x10000000u) return kPicSize16;
  return kPicSizeNone;
}

// Subtracting wraps round and sets the bit that getBmpSize looks for, together with the sign bit.
// The id 1000 is 0x3e8: for size 16 it becomes 0x900003e8, for 32 it becomes 0xa00003e8, and for
// 48 it becomes 0xc00003e8. The id must not carry a size already: adding 16 to 0x900003e8 gives
// 0x200003e8, which reads as 32.
int32_t EXTBMPref::addBmpSize(int32_t id, ePicSize size) {
  // The arithmetic is done unsigned because wrapping is defined there; with a negative id the
  // signed subtraction could overflow.
  const auto u = static_cast<uint32_t>(id);
  switch (size) {
    case kPicSize16: return static_cast<int32_t>(u - 0x70000000u);
    case kPicSize32: return static_cast<int32_t>(u - 0x60000000u);
    case kPicSize48: return static_cast<int32_t>(u - 0x40000000u);
    // Any other size leaves the id as it is, including a size that it already carries.
    default: return id;
  }
}

EXTCURref::EXTCURref(int32_t cursorId, int32_t second, tqappfile*) {
  // Works like EXTBMPref: the library is ignored, gCompHwnd goes to the program, and mRef is
  // assigned only when the slot is there. Cursors have slots of their own in the same table, so
  // the two kinds of reference must not be mixed.
  if (auto f = slot<BmpCursConstruct>(gBMPcallbacks, kBmpCursConstruct)) mRef = f(cursorId, second, gCompHwnd);
}
EXTCURref::~EXTCURref() {
  // Only a reference that was obtained is given back, through the cursor slot and not the one for
  // pictures.
  if (mRef)
    if (auto f = slot<BmpCursDestruct>(gBMPcallbacks, kBmpCursDestruct)) f(mRef);
}
// The address is untyped, in the form that WNDsetWindowCursor takes. Null means that there is no
// reference or no slot.
void* EXTCURref::getCursor() const {
  auto f = slot<BmpCursGetCursor>(gBMPcallbacks, kBmpCursGetCursor);
  return mRef && f ? f(mRef) : nullptr;
}
int32_t EXTCURref::getCursorId() const {
  auto f = slot<BmpCursGetCursorId>(gBMPcallbacks, kBmpCursGetCursorId);
  return mRef && f ? f(mRef) : 0;
}
