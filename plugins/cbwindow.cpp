// The window, drawing and picture entries of the callback tables that the
// plug-in host serves: the default window procedure of component windows
// (the field's own handling, answered by the field layer), messages and
// the host requests sent with no window, the window layer's calls on a
// window and its painting, the system colours, font records and names, the regions
// a plug-in makes, the drawing the sample components use, and pixmaps and
// stored pictures. The picture references are filled by the layer that
// owns them.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>

#include "core/iface/appsvc.h"
#include "core/text/strxxx.h"
#include "engine/stacks.h"
#include "engine/tqcmd.h"
#include "engine/tqcseqn.h"
#include "engine/tstack.h"
#include "library/fmtref.h"
#include "platform/fonts.h"
#include "platform/gdicolor.h"
#include "platform/gdiregion.h"
#include "platform/hwnd.h"
#include "platform/userbreak.h"
#include "plugins/cbfill.h"
#include "plugins/compcontext.h"
#include "plugins/compicons.h"
#include "plugins/comppict.h"
#include "plugins/socketpoll.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "platform/gdi.h"
#include "platform/pixmap.h"
#include "platform/storedpict.h"
#include "platform/textdraw.h"

using namespace extslot;

namespace {

constexpr int32_t kMicrosPerTick = 1000000 / 60;
constexpr uint32_t kMaxWindowMessage = 0xFFFF;
// The largest side of a pixmap a plug-in may have made.
constexpr int32_t kMaxPixmapSide = 16384;

intptr_t HWNDdefWindowProc(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                           EXTCompInfo* info) {
  if (!WNDisValid(window) || message == kMsgMenuState || message > kMaxWindowMessage) return 0;
  return compcontext().defwindowproc(window, message, wParam, lParam, info);
}

// The window layer's own calls, a null rectangle passed over.
void destroywindow(HWNDstruct* window) { WNDdestroyWindow(window); }
uint8_t showwindow(HWNDstruct* window, uint32_t how) { return WNDshowWindow(window, how) ? 1 : 0; }
void movewindow(HWNDstruct* window, int32_t left, int32_t top, int32_t width, int32_t height, uint8_t repaint) {
  WNDmoveWindow(window, left, top, width, height, repaint);
}
uint8_t iswindowvisible(HWNDstruct* window) { return WNDisWindowVisible(window) ? 1 : 0; }
void getwindowrect(HWNDstruct* window, qrect* rect) {
  if (rect) WNDgetWindowRect(window, rect);
}
void getclientrect(HWNDstruct* window, qrect* rect) {
  if (rect) WNDgetClientRect(window, rect);
}
HWNDstruct* getparent(HWNDstruct* window) { return WNDgetParent(window); }
void invalidaterect(HWNDstruct* window, qrect* rect) { WNDinvalidateRect(window, rect); }

// Painting: the plug-in's record (packed, as plug-ins lay it out) is filled
// from the layer's own member by member, and given back to it so.
WNDpaintStruct tolayer(const EXTpaintStruct& p) {
  WNDpaintStruct ps;
  ps.dc = p.dc;
  ps.erase = p.erase;
  ps.paint = qrect{p.top, p.left, p.bottom, p.right};
  ps.savedport = static_cast<HDCstruct*>(p.savedPort);
  return ps;
}
void* beginpaint(HWNDstruct* window, EXTpaintStruct* paint) {
  if (!paint) return nullptr;
  *paint = EXTpaintStruct{};
  WNDpaintStruct ps;
  WNDprocClass* proc = WNDbeginPaint(window, &ps);
  paint->dc = ps.dc;
  paint->erase = ps.erase;
  paint->top = ps.paint.top;
  paint->left = ps.paint.left;
  paint->bottom = ps.paint.bottom;
  paint->right = ps.paint.right;
  paint->savedPort = ps.savedport;
  return proc;
}
void endpaint(HWNDstruct* window, EXTpaintStruct* paint) {
  if (!paint) return;
  WNDpaintStruct ps = tolayer(*paint);
  WNDendPaint(window, &ps);
}
intptr_t getwindowlong(HWNDstruct* window, int32_t index) {
  return static_cast<intptr_t>(WNDgetWindowLong(window, index));
}
intptr_t setwindowlong(HWNDstruct* window, int32_t index, intptr_t value) {
  return static_cast<intptr_t>(WNDsetWindowLong(window, index, static_cast<unsigned long>(value)));
}

// The full names of the classes whose methods are the web services' own.
constexpr const char* kWebServiceClasses[] = {"WSC.wclient", "WSS.oWSS", "WSS.wWSS"};
// wParam bits of request 1074: poll the sockets, and hand the processor
// to a ready thread stack.
constexpr uintptr_t kWorkingPollSockets = 1;
constexpr uintptr_t kWorkingSwitchStack = 2;

socketpollproc& socketpoll() {
  static socketpollproc poll = nullptr;
  return poll;
}

// Request 1074 from the main stack's thread with bit 1: while the event
// stack has nothing ready, the main stack stops being ready and a ready
// thread stack gets the processor.
void handtothreadstack() {
  bool hand = false;
  {
    threadCritical crit;
    if (tqcSstack::getStackForCurrentThread() == mainStack && mainStack && gstack && !gstack->ready) {
      mainStack->ready = 0;
      hand = true;
    }
  }
  if (hand) tqcTstack::selectCurstack(1);
}

// Request 1075 from the main stack's thread: the main stack is made ready
// and the thread yields until it is the executing stack again.
void backtomainstack() {
  if (!mainStack || tqcSstack::getStackForCurrentThread() != mainStack) return;
  {
    threadCritical crit;
    mainStack->ready = 1;
  }
  for (;;) {
    {
      threadCritical crit;
      if (tqcSstack::smExecutingStack == mainStack || tqcSstack::smExecutingStack == nullptr) return;
    }
    yieldExecutingThread();
  }
}

// Request 1076: whether the first method the main stack runs belongs to
// one of the web services' classes.
bool webservicerunning() {
  threadCritical crit;
  if (!mainStack) return false;
  for (tqcmd* c = mainStack->top(); c; c = c->next) {
    if (c->kind != kCmdSeqn) continue;
    str255 name;
    fmtref(static_cast<tqcSeqn*>(c)->cref).getfullname(name);
    const std::string full(name.view());
    for (const char* w : kWebServiceClasses)
      if (::strcasecmp(full.c_str(), w) == 0) return true;
    return false;
  }
  return false;
}

// Sending a message, and the host requests a plug-in sends with no window.
intptr_t WNDsendMessage1(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (window) return WNDisValid(window) ? WNDsendMessage(window, message, wParam, lParam) : 0;
  switch (message) {
    case kReqWorking: {
      workinc(1, 1, 0);
      // The sockets are pumped by the main thread alone: a plug-in working on
      // a thread stack leaves them to the main loop, which runs meanwhile.
      const socketpollproc poll = socketpoll();
      if (poll && (wParam & kWorkingPollSockets) && tqThread::inMainThread()) poll();
      const bool breaks = testesc(1, 0);
      if (lParam) {
        const auto* text = reinterpret_cast<const uint8_t*>(lParam);
        if (text[2] > 0) {
          str255 t;
          t.set(text + 3, text[2], kCsetPlatform);
          workmess(t, nullptr);
        }
      }
      if (wParam & kWorkingSwitchStack) handtothreadstack();
      yieldExecutingThread();
      return breaks ? 1 : 0;
    }
    case kReqWindowOfNumber:
      return reinterpret_cast<intptr_t>(WNDfromSerial(static_cast<uint32_t>(wParam)));
    case kReqMainStack:
      backtomainstack();
      return 0;
    case kReqWebServices:
      return webservicerunning() ? 1 : 0;
    case kMsgCompControl:
      // No menu is tracked while a plug-in runs.
      return 0;
    default:
      return 0;
  }
}

// A wait of milliseconds, counted in whole ticks of the tick count.
void delay(int32_t milliseconds) {
  const int64_t ticks = static_cast<int64_t>(milliseconds) * 60 / 1000;
  if (ticks > 0) ::usleep(static_cast<useconds_t>(ticks * kMicrosPerTick));
}

uint32_t GDIgetRealColor1(uint32_t colour) { return GDIresolveColor(colour); }

void getfontname(qfnt* font, uint8_t* name, int16_t capacity) {
  if (!name || capacity <= 0) return;
  const std::string n = font ? xFONTgetFontName(font->font) : std::string();
  const int16_t len = static_cast<int16_t>(std::min<size_t>(n.size(), static_cast<size_t>(capacity - 1)));
  std::memcpy(name, n.data(), static_cast<size_t>(len));
  name[len] = 0;
}

void makefont(qfnt* font, int16_t size, int16_t number, int16_t style, uint8_t theme) {
  if (!font) return;
  *font = qfnt{};
  font->size = size;
  // The classic monospaced font, and the sans font for the others.
  constexpr int16_t kClassicMonaco = 4;
  constexpr int16_t kFamilySans = 3;
  constexpr int16_t kFamilyMono = 4;
  font->font = xFONTfamilyFontNumber(number == kClassicMonaco ? kFamilyMono : kFamilySans);
  font->extra = style;
  font->flags = theme ? kQfntTheme : 0;
}

void roundrectregion(EXTregion* r, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width,
                     int32_t height) {
  if (!r) return;
  std::free(r->points);
  *r = EXTregion{};
  r->top = std::min(top, bottom);
  r->left = std::min(left, right);
  r->bottom = std::max(top, bottom) - 1;
  r->right = std::max(left, right) - 1;
  r->kind = kRegionRound;
  r->cornerWidth = width;
  r->cornerHeight = height;
}

void polyregion(EXTregion* r, qpoint* points, int16_t count) {
  if (!r) return;
  std::free(r->points);
  *r = EXTregion{};
  if (!points || count <= 0) return;
  r->points = static_cast<qpoint*>(std::malloc(sizeof(qpoint) * static_cast<size_t>(count)));
  if (!r->points) return;
  std::memcpy(r->points, points, sizeof(qpoint) * static_cast<size_t>(count));
  r->pointCount = count;
  r->kind = kRegionPolygon;
  r->top = r->bottom = points[0].v;
  r->left = r->right = points[0].h;
  for (int16_t i = 1; i < count; ++i) {
    r->top = std::min(r->top, points[i].v);
    r->bottom = std::max(r->bottom, points[i].v);
    r->left = std::min(r->left, points[i].h);
    r->right = std::max(r->right, points[i].h);
  }
}

// Drawing into a device context the program made; any other address is
// passed over.
HBRUSHstruct* stockbrush(int32_t index) { return GDIgetStockBrush(index); }
void framerect(HDCstruct* dc, qrect* r) {
  if (GDIisValidDC(dc) && r) GDIframeRect(dc, r);
}
void fillrect(HDCstruct* dc, qrect* r, HBRUSHstruct* brush) {
  if (GDIisValidDC(dc) && r) GDIfillRect(dc, r, brush);
}
void settextcolor(HDCstruct* dc, uint32_t colour) {
  if (GDIisValidDC(dc)) GDIsetTextColor(dc, colour);
}
void GDIdrawText1(HDCstruct* dc, int32_t left, int32_t top, uint8_t* text, int16_t length, int32_t jst) {
  if (GDIisValidDC(dc) && text && length > 0) GDIdrawText(dc, left, top, text, length, jst);
}

// Pixmaps a plug-in is given are recorded (the program takes back only
// those); the stored pictures go through the picture manager's decoding.
HPIXMAPstruct* createpixmap(int32_t width, int32_t height, int32_t depth) {
  if (width <= 0 || height <= 0 || width > kMaxPixmapSide || height > kMaxPixmapSide) return nullptr;
  HPIXMAPstruct* pm = GDIcreateHPIXMAP(width, height, depth);
  if (pm) EXTpixmapMade(pm);
  return pm;
}
void deletepixmap(HPIXMAPstruct* pm) {
  if (pm && EXTpixmapTake(pm)) GDIdeleteHPIXMAP(pm);
}
HPIXMAPstruct* pixmapofshared(uint8_t* data, int32_t length) {
  if (!data || length <= 0) return nullptr;
  HPIXMAPstruct* pm = picturehost().tobitmap(data, length);
  if (pm) EXTpixmapMade(pm);
  return pm;
}
void GDIpictGetBounds1(fldval* picture, qrect* bounds) {
  if (!bounds) return;
  *bounds = qrect{};
  if (!picture) return;
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  picture->getbinary(p, n, lock);
  if (p && n > 0) picturehost().bounds(p, n, *bounds);
}
uint8_t pixmaptoshared(HPIXMAPstruct* pm, fldval* picture, uint8_t topng) {
  if (!pm || !picture || !EXTpixmapKnown(pm)) return 0;
  handle h;
  const bool ok = picturehost().frombitmap(pm, h, topng != 0);
  if (ok) picture->setbinary(kPicture, h.data(), h.used(), 0);
  h.alloc(0);
  return ok ? 1 : 0;
}
// Colour shared picture data of a pixmap, PNG inside.
uint8_t GDIbitmapToColorShared1(HPIXMAPstruct* pm, fldval* picture) { return pixmaptoshared(pm, picture, 1); }
// The platform's own picture of stored picture data, in a new handle the
// plug-in frees through the component environment's handle slot.
uint8_t tosyspict(uint8_t* data, int32_t length, qHandleInfo*** out) {
  if (!out) return 0;
  *out = nullptr;
  std::vector<uint8_t> pict;
  if (!data || length <= 0 || !GDIconvToSysPict(data, length, pict)) return 0;
  handle h;
  if (!h.alloc(static_cast<int32_t>(pict.size()))) return 0;
  std::memcpy(h.data(), pict.data(), pict.size());
  h.setused(static_cast<int32_t>(pict.size()));
  *out = reinterpret_cast<qHandleInfo**>(h.phan());
  return 1;
}

}  // namespace

socketpollproc setsocketpoll(socketpollproc poll) {
  const socketpollproc before = socketpoll();
  socketpoll() = poll;
  return before;
}

void EXTregionFromLayer(EXTregion* out, const qrgn& rgn) {
  if (!out) return;
  if (rgn.empty()) {
    std::free(out->points);
    *out = EXTregion{};
    return;
  }
  const qrect b = rgn.bounds();
  roundrectregion(out, b.left, b.top, b.right + 1, b.bottom + 1, 0, 0);
}

void initHWNDcallbacks(slotarray t) {
  fill<extslot::DefWindowProc>(t, kHwndDefWindowProc, &HWNDdefWindowProc);
  initHWNDmorecallbacks(t);
  initHWNDproccallbacks(t);
  fill<DestroyWindow>(t, kHwndDestroyWindow, &destroywindow);
  fill<ShowWindow>(t, kHwndShowWindow, &showwindow);
  fill<MoveWindow>(t, kHwndMoveWindow, &movewindow);
  fill<IsWindowVisible>(t, kHwndIsWindowVisible, &iswindowvisible);
  fill<GetWindowRect>(t, kHwndGetWindowRect, &getwindowrect);
  fill<GetWindowRect>(t, kHwndGetClientRect, &getclientrect);
  fill<GetParent>(t, kHwndGetParent, &getparent);
  fill<InvalidateRect>(t, kHwndInvalidateRect, &invalidaterect);
  fill<BeginPaint>(t, kHwndBeginPaint, &beginpaint);
  fill<EndPaint>(t, kHwndEndPaint, &endpaint);
  fill<GetWindowLong>(t, kHwndGetWindowLong, &getwindowlong);
  fill<SetWindowLong>(t, kHwndSetWindowLong, &setwindowlong);
  fill<SendMessage>(t, kHwndSendMessage, &WNDsendMessage1);
  fill<Delay>(t, kHwndDelay, &delay);
}

namespace {

// The drawing primitives, for contexts the program made; any other address
// is passed over (a getter answers 0).
template <auto F, class... A>
void ondc(HDCstruct* dc, A... a) {
  if (GDIisValidDC(dc)) F(dc, a...);
}
void cliprect(HDCstruct* dc, qrect* r, void (*f)(HDCstruct*, const qrect*)) {
  if (GDIisValidDC(dc) && r) f(dc, r);
}
void excludeclip(HDCstruct* dc, qrect* r) { cliprect(dc, r, &GDIexcludeClipRect); }
void unionclip(HDCstruct* dc, qrect* r) { cliprect(dc, r, &GDIunionClipRect); }
void intersectclip(HDCstruct* dc, qrect* r) { cliprect(dc, r, &GDIintersectClipRect); }
void invertrect(HDCstruct* dc, qrect* r) { cliprect(dc, r, &GDIinvertRect); }
void hiliterect(HDCstruct* dc, qrect* r) { cliprect(dc, r, &GDIhiliteRect); }
void focusrect(HDCstruct* dc, qrect* r) { cliprect(dc, r, &GDIdrawFocusRect); }
void frameellipse(HDCstruct* dc, qrect* r) { cliprect(dc, r, &GDIframeEllipse); }
void frameroundrect(HDCstruct* dc, qrect* r, int32_t ow, int32_t oh) {
  if (GDIisValidDC(dc) && r) GDIframeRoundRect(dc, r, ow, oh);
}
void fillroundrect(HDCstruct* dc, qrect* r, int32_t ow, int32_t oh, HBRUSHstruct* brush) {
  if (GDIisValidDC(dc) && r) GDIfillRoundRect(dc, r, ow, oh, brush);
}
void fillellipse(HDCstruct* dc, qrect* r, HBRUSHstruct* brush) {
  if (GDIisValidDC(dc) && r) GDIfillEllipse(dc, r, brush);
}
void framepoly(HDCstruct* dc, qpoint* p, int16_t n) {
  if (GDIisValidDC(dc) && p && n > 0) GDIframePoly(dc, p, n);
}
void fillpoly(HDCstruct* dc, qpoint* p, int16_t n) {
  if (GDIisValidDC(dc) && p && n > 0) GDIfillPoly(dc, p, n);
}
uint32_t getbkcolor(HDCstruct* dc) { return GDIisValidDC(dc) ? GDIgetBkColor(dc) : 0; }
uint32_t gettextcolor(HDCstruct* dc) { return GDIisValidDC(dc) ? GDIgetTextColor(dc) : 0; }
uint32_t getpixel(HDCstruct* dc, int32_t x, int32_t y) { return GDIisValidDC(dc) ? GDIgetPixel(dc, x, y) : 0; }
int32_t drawingmode(HDCstruct* dc, int32_t mode) { return GDIisValidDC(dc) ? GDIsetDrawingMode(dc, mode) : 0; }

}  // namespace

void initGDIcallbacks(slotarray t) {
  fill<DcMode>(t, kGdiSetDrawingMode, &drawingmode);
  fill<DcOnly>(t, kGdiCheckPort, &ondc<&GDIcheckPort>);
  fill<DcRect>(t, kGdiExcludeClipRect, &excludeclip);
  fill<DcRect>(t, kGdiUnionClipRect, &unionclip);
  fill<DcRect>(t, kGdiIntersectClipRect, &intersectclip);
  fill<DcPoint>(t, kGdiLineTo, &ondc<&GDIlineTo, int32_t, int32_t>);
  fill<DcRoundRect>(t, kGdiFrameRoundRect, &frameroundrect);
  fill<DcFillRoundRect>(t, kGdiFillRoundRect, &fillroundrect);
  fill<DcRect>(t, kGdiInvertRect, &invertrect);
  fill<DcRect>(t, kGdiHiliteRect, &hiliterect);
  fill<DcRect>(t, kGdiDrawFocusRect, &focusrect);
  fill<DcRect>(t, kGdiFrameEllipse, &frameellipse);
  fill<DcFillShape>(t, kGdiFillEllipse, &fillellipse);
  fill<DcPoly>(t, kGdiFramePoly, &framepoly);
  fill<DcPoly>(t, kGdiFillPoly, &fillpoly);
  fill<DcColour>(t, kGdiSetBkColor, &ondc<&GDIsetBkColor, uint32_t>);
  fill<DcGetColour>(t, kGdiGetBkColor, &getbkcolor);
  fill<DcGetColour>(t, kGdiGetTextColor, &gettextcolor);
  fill<DcGetPixel>(t, kGdiGetPixel, &getpixel);
  fill<DcSetPixel>(t, kGdiSetPixel, &ondc<&GDIsetPixel, int32_t, int32_t, uint32_t>);
  fill<DcSetPixel>(t, kGdiFloodFill, &ondc<&GDIfloodFill, int32_t, int32_t, uint32_t>);
  fill<DcOnly>(t, kGdiFlushDC, &ondc<&GDIflushDC>);
  fill<GetRealColor>(t, kGdiGetRealColor, &GDIgetRealColor1);
  fill<GetFontName>(t, kGdiGetFontName, &getfontname);
  fill<Qfnt>(t, kGdiQfnt, &makefont);
  using RoundRect = void (*)(EXTregion*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
  using Poly = void (*)(EXTregion*, qpoint*, int16_t);
  fill<RoundRect>(t, kGdiCreateRoundRectRgn, &roundrectregion);
  fill<Poly>(t, kGdiCreatePolyRgn, &polyregion);
  fill<GetStockBrush>(t, kGdiGetStockBrush, &stockbrush);
  fill<FrameRect>(t, kGdiFrameRect, &framerect);
  fill<FillRect>(t, kGdiFillRect, &fillrect);
  fill<SetTextColor>(t, kGdiSetTextColor, &settextcolor);
  fill<DrawText>(t, kGdiDrawText, &GDIdrawText1);
  fill<CreateHPIXMAP>(t, kGdiCreateHPIXMAP, &createpixmap);
  fill<DeleteHPIXMAP>(t, kGdiDeleteHPIXMAP, &deletepixmap);
  fill<HPIXMAPfromSharedPicture>(t, kGdiHPIXMAPfromSharedPicture, &pixmapofshared);
  fill<PictGetBounds>(t, kGdiPictGetBounds, &GDIpictGetBounds1);
  fill<PixmapToColorShared>(t, kGdiPixmapToColorShared, &pixmaptoshared);
  fill<uint8_t (*)(HPIXMAPstruct*, fldval*)>(t, kGdiBitmapToColorShared, &GDIbitmapToColorShared1);
  fill<uint8_t (*)(uint8_t*, int32_t, qHandleInfo***)>(t, kGdiConvToSysPict, &tosyspict);
  initGDItextcallbacks(t);
  initGDIshapecallbacks(t);
  initGDItempcallbacks(t);
}
