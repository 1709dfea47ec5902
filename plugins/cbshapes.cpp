// The drawing table's pens, brushes and screen contexts a plug-in makes,
// selects and gives back, stock pens, the option-click procedure, button
// drawing, font names, screens, colour conversions, cursors, offscreen
// painting, flushing and the picture conversions into values. As in the
// rest of the table, only contexts, pens, brushes, bitmaps and cursors the
// program made are accepted back.

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "core/value/fldval.h"
#include "platform/bundle.h"
#include "platform/gdi.h"
#include "platform/gdibuttons.h"
#include "platform/gdihelpers.h"
#include "platform/pixdraw.h"
#include "platform/pixmap.h"
#include "platform/screen.h"
#include "platform/storedpict.h"
#include "platform/textdraw.h"
#include "plugins/cbfill.h"
#include "plugins/compicons.h"
#include "sdk/extcomp.h"

namespace {

using namespace extslot;

// What the program made for plug-ins and takes back: one lock for all.
std::mutex sMadeMutex;
template <class T>
std::set<T*>& made() {
  static auto* s = new std::set<T*>;
  return *s;
}
template <class T>
T* keep(T* p) {
  if (p) {
    std::lock_guard lock(sMadeMutex);
    made<T>().insert(p);
  }
  return p;
}
template <class T>
bool known(T* p) {
  std::lock_guard lock(sMadeMutex);
  return p && made<T>().count(p) > 0;
}
template <class T>
bool take(T* p) {
  std::lock_guard lock(sMadeMutex);
  return p && made<T>().erase(p) > 0;
}

// Screen contexts.
void createscreendc(HDCstruct** out, int32_t*) {
  if (!out) return;
  *out = nullptr;
  GDIcreateScreenDC(out);
  keep(*out);
}
void deletescreendc(HDCstruct* dc, int32_t) {
  if (take(dc)) GDIdeleteScreenDC(dc);
}

// Pens and brushes: the plug-in's own and the stock ones.
constexpr int kStockPens = 2, kStockBrushes = 5;
bool stockpen(HPENstruct* p) {
  for (int i = 0; i < kStockPens; ++i)
    if (p == GDIgetStockPen(i)) return true;
  return false;
}
bool stockbrush(HBRUSHstruct* b) {
  for (int i = 0; i < kStockBrushes; ++i)
    if (b == GDIgetStockBrush(i)) return true;
  return false;
}
HPENstruct* GDIcreatePen1(qpen* pen) { return pen ? keep(GDIcreatePen(pen)) : nullptr; }
HPENstruct* GDIcreatePen2(int32_t width, uint32_t colour, uint16_t pattern) {
  return keep(GDIcreatePen(width, colour, pattern));
}
HBRUSHstruct* createbrush(uint16_t pattern) { return keep(GDIcreateBrush(pattern)); }
void GDIdeleteObject2(HPENstruct* p) {
  if (take(p)) GDIdeleteObject(p);
}
void GDIdeleteObject3(HBRUSHstruct* b) {
  if (take(b)) GDIdeleteObject(b);
}
// The context's own pen (or none) may be put back, so that a plug-in can
// select its pen, draw, and leave the context as it found it before
// freeing the pen.
HPENstruct* GDIselectObject2(HDCstruct* dc, HPENstruct* p) {
  if (!GDIisValidDC(dc) || !(!p || p == dc->ownpen || stockpen(p) || known(p))) return nullptr;
  return GDIselectObject(dc, p);
}
HBRUSHstruct* GDIselectObject3(HDCstruct* dc, HBRUSHstruct* b) {
  if (!GDIisValidDC(dc) || !(stockbrush(b) || known(b))) return nullptr;
  return GDIselectObject(dc, b);
}
HPENstruct* getstockpen(int32_t index) { return GDIgetStockPen(index); }

// The option click: one plug-in procedure at a time, taken only from the
// code of a loaded bundle and called by the host, with the run's length cut
// to 16 bits, while that bundle stays loaded (once it is gone the mode
// ends).
using PluginOptionClick = void (*)(HDCstruct*, int32_t, int32_t, uint8_t*, int16_t);
PluginOptionClick sOptionClick = nullptr;
void externaloptclick(HDCstruct* dc, int32_t h, int32_t v, const uchar* text, int32_t length) {
  if (!sOptionClick) return;
  if (!qbundle::isbundlecode(reinterpret_cast<const void*>(sOptionClick))) {
    sOptionClick = nullptr;
    GDIsetOptionClick(nullptr, false);
    return;
  }
  sOptionClick(dc, h, v, const_cast<uint8_t*>(text), static_cast<int16_t>(length));
}
void GDIsetOptionClick1(PluginOptionClick proc, uint8_t on) {
  if (proc && !qbundle::isbundlecode(reinterpret_cast<const void*>(proc))) return;
  sOptionClick = proc;
  GDIsetOptionClick(proc ? &externaloptclick : nullptr, on != 0);
}

// Buttons.
void inflatebuttonrect(qrect* r, int16_t type) {
  if (r) GDIinflateButtonRect(r, type);
}
void insetbuttonrect(qrect* r, int16_t type) {
  if (r) GDIinsetButtonRect(r, type);
}
int32_t systempushbutton(HDCstruct* dc, qrect* r, uint32_t frame, uint16_t pattern, uint32_t face, uint32_t u1,
                         uint32_t u2, uint32_t flags) {
  if (!GDIisValidDC(dc) || !r) return 0;
  return GDIdrawSystemPushButton(dc, r, frame, static_cast<int16_t>(pattern), face, u1, u2, flags);
}
int32_t system3dpushbutton(HDCstruct* dc, qrect* r, uint32_t u1, uint32_t u2, uint32_t flags) {
  return GDIisValidDC(dc) && r ? GDIdrawSystem3dPushButton(dc, r, u1, u2, 0, flags) : 0;
}
int32_t pushbutton3d(HDCstruct* dc, qrect* r, uint32_t u1, uint32_t u2, uint32_t flags) {
  return GDIisValidDC(dc) && r ? GDIdraw3dPushButton(dc, r, u1, u2, 0, flags) : 0;
}
int32_t headingbutton(HDCstruct* dc, qrect* r, uint32_t u1, uint32_t u2, uint32_t flags) {
  return GDIisValidDC(dc) && r ? GDIdrawHeadingButton(dc, r, u1, u2, flags) : 0;
}
void combobutton(HDCstruct* dc, qrect* r, uint32_t flags) {
  if (GDIisValidDC(dc) && r) GDIdrawComboButton(dc, r, flags);
}

int16_t setfontname(qfnt* spec, uint8_t* name, int16_t length) {
  return spec && name && length > 0 ? GDIsetFontName(spec, name, length) : 0;
}

// Screens.
int32_t restrictscreen(int16_t n, int32_t value) { return GDIrestrictScreenRect(n, value); }
int32_t screenrestriction(int16_t n) { return GDIgetScreenRestriction(n); }
void screenrect(uint32_t flags, qrect* r) {
  if (r) GDIgetScreenRect(flags, r);
}
uint8_t ptinscreen(uint32_t flags, qpoint* p) { return p && GDIptInScreen(flags, p) ? 1 : 0; }

// Colours and 16-bit colour records.
void GDIconv3(uint32_t colour, GDIrgb16* out) {
  if (out) *out = GDIconvColour(colour);
}
void GDIconv4(GDIrgb16* in, uint32_t& colour) {
  if (in) colour = GDIconvColour(*in);
}

// Cursors of bitmaps the plug-in was given.
bool bitmapknown(HBITMAP b) { return GDIisRealBitmap(b) && EXTpixmapKnown(b); }
GDIcursor* createcursor(qpoint* hot, HBITMAP image, HBITMAP mask) {
  if (!hot || !bitmapknown(image) || !bitmapknown(mask)) return nullptr;
  return keep(GDIcreateCursor(hot, image, mask));
}
// A cursor once shown stays made: a window may still hold it after the
// plug-in lets it go.
std::set<GDIcursor*>& shown() {
  static auto* s = new std::set<GDIcursor*>;
  return *s;
}
void deletecursor(GDIcursor* c) {
  if (!take(c)) return;
  std::lock_guard lock(sMadeMutex);
  if (!shown().count(c)) GDIdeleteCursor(c);
}

// Offscreen painting: the layer's record stays the program's, found again
// by the plug-in's own record.
std::map<void*, std::unique_ptr<offscreenPaintInfoStruct>>& paints() {
  static auto* m = new std::map<void*, std::unique_ptr<offscreenPaintInfoStruct>>;
  return *m;
}
void* offscreenbegin(void* record, HDCstruct*& dc, qrect& paint, qrect& update) {
  if (!record || !GDIisValidDC(dc)) return nullptr;
  std::lock_guard lock(sMadeMutex);
  auto& slot = paints()[record];
  if (slot) return nullptr;  // begun already
  slot = std::make_unique<offscreenPaintInfoStruct>();
  GDIoffscreenPaintBegin(slot.get(), dc, paint, update);
  return record;
}
void offscreenend(void* record) {
  std::unique_ptr<offscreenPaintInfoStruct> info;
  {
    std::lock_guard lock(sMadeMutex);
    auto it = paints().find(record);
    if (it == paints().end()) return;
    info = std::move(it->second);
    paints().erase(it);
  }
  GDIoffscreenPaintEnd(info.get());
}

void setflush(uint8_t allow) { GDIsetFlush(allow != 0); }
void GDIcgContextFlush1(HDCstruct* dc) {
  if (GDIisValidDC(dc)) GDIcgContextFlush(dc);
}

// Pictures into values (data type 27, the value owning the new data).
constexpr int16_t kPictureSubtype = 255;
void storepicture(fldval& value, std::vector<uint8_t>& data) {
  value.setbinary(kPicture, data.data(), static_cast<int32_t>(data.size()), kPictureSubtype);
}
void GDIconvToZemraPict1(uint8_t* data, int32_t length, fldval& value) {
  std::vector<uint8_t> out;
  if (data && length > 0 && GDIconvToZemraPict(data, length, out)) storepicture(value, out);
}
uint8_t GDIconvToSharedPict1(fldval& value, uint8_t force) {
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  value.getbinary(p, n, lock);
  if (!p || n <= 0) return 0;
  std::vector<uint8_t> copy(p, p + n);
  lock = hptrlock();
  if (!GDIconvToSharedPict(copy, force != 0, true)) return 0;
  storepicture(value, copy);
  return 1;
}

}  // namespace

bool EXTcursorShown(GDIcursor* cursor) {
  if (!known(cursor)) return false;
  std::lock_guard lock(sMadeMutex);
  shown().insert(cursor);
  return true;
}

void initGDIshapecallbacks(slotarray t) {
  fill<void (*)(HDCstruct**, int32_t*)>(t, kGdiCreateScreenDC, &createscreendc);
  fill<void (*)(HDCstruct*, int32_t)>(t, kGdiDeleteScreenDC, &deletescreendc);
  fill<HPENstruct* (*)(qpen*)>(t, kGdiCreatePen, &GDIcreatePen1);
  fill<HPENstruct* (*)(int32_t, uint32_t, uint16_t)>(t, kGdiCreatePen2, &GDIcreatePen2);
  fill<HBRUSHstruct* (*)(uint16_t)>(t, kGdiCreateBrush, &createbrush);
  fill<void (*)(HPENstruct*)>(t, kGdiDeletePen, &GDIdeleteObject2);
  fill<void (*)(HBRUSHstruct*)>(t, kGdiDeleteBrush, &GDIdeleteObject3);
  fill<HPENstruct* (*)(HDCstruct*, HPENstruct*)>(t, kGdiSelectPen, &GDIselectObject2);
  fill<HBRUSHstruct* (*)(HDCstruct*, HBRUSHstruct*)>(t, kGdiSelectBrush, &GDIselectObject3);
  fill<HPENstruct* (*)(int32_t)>(t, kGdiGetStockPen, &getstockpen);
  fill<void (*)(PluginOptionClick, uint8_t)>(t, kGdiSetOptionClick, &GDIsetOptionClick1);
  fill<void (*)(qrect*, int16_t)>(t, kGdiInflateButtonRect, &inflatebuttonrect);
  fill<void (*)(qrect*, int16_t)>(t, kGdiInsetButtonRect, &insetbuttonrect);
  fill<int32_t (*)(HDCstruct*, qrect*, uint32_t, uint16_t, uint32_t, uint32_t, uint32_t, uint32_t)>(
      t, kGdiDrawSystemPushButton, &systempushbutton);
  fill<int32_t (*)(HDCstruct*, qrect*, uint32_t, uint32_t, uint32_t)>(t, kGdiDrawSystem3dPushButton,
                                                                      &system3dpushbutton);
  fill<int32_t (*)(HDCstruct*, qrect*, uint32_t, uint32_t, uint32_t)>(t, kGdiDraw3dPushButton, &pushbutton3d);
  fill<int32_t (*)(HDCstruct*, qrect*, uint32_t, uint32_t, uint32_t)>(t, kGdiDrawHeadingButton, &headingbutton);
  fill<void (*)(HDCstruct*, qrect*, uint32_t)>(t, kGdiDrawComboButton, &combobutton);
  fill<int16_t (*)(qfnt*, uint8_t*, int16_t)>(t, kGdiSetFontName, &setfontname);
  fill<int32_t (*)(int16_t, int32_t)>(t, kGdiRestrictScreenRect, &restrictscreen);
  fill<int32_t (*)(int16_t)>(t, kGdiGetScreenRestriction, &screenrestriction);
  fill<void (*)(uint32_t, qrect*)>(t, kGdiGetScreenRect, &screenrect);
  fill<uint8_t (*)(uint32_t, qpoint*)>(t, kGdiPtInScreen, &ptinscreen);
  fill<void (*)(uint32_t, GDIrgb16*)>(t, kGdiConvToRGB, &GDIconv3);
  fill<void (*)(GDIrgb16*, uint32_t&)>(t, kGdiConvFromRGB, &GDIconv4);
  fill<GDIcursor* (*)(qpoint*, HBITMAP, HBITMAP)>(t, kGdiCreateCursor, &createcursor);
  fill<void (*)(GDIcursor*)>(t, kGdiDeleteCursor, &deletecursor);
  fill<void* (*)(void*, HDCstruct*&, qrect&, qrect&)>(t, kGdiOffscreenPaintBegin, &offscreenbegin);
  fill<void (*)(void*)>(t, kGdiOffscreenPaintEnd, &offscreenend);
  fill<void (*)(uint8_t)>(t, kGdiSetFlush, &setflush);
  fill<void (*)(HDCstruct*)>(t, kGdiCgContextFlush, &GDIcgContextFlush1);
  fill<void (*)(uint8_t*, int32_t, fldval&)>(t, kGdiConvToZemraPict, &GDIconvToZemraPict1);
  fill<uint8_t (*)(fldval&, uint8_t)>(t, kGdiConvToSharedPict, &GDIconvToSharedPict1);
}
