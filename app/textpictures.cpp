// The picture manager's drawing for the text engine's picture escapes and
// the fields' icons: a picture id drawn into any device context through a
// 32-bit copy of the context's pixels under it; the fields' library
// cursors; and the plug-ins' picture and cursor table, whose references
// are the manager's own. Installed when the program loads.

#include "app/bmpmanager.h"
#include "core/iface/locptype.h"
#include "fields/fldpictures.h"
#include "platform/pixdraw.h"
#include "platform/textdraw.h"
#include "plugins/cbtables.h"
#include "plugins/compcontext.h"
#include "sdk/extcomp.h"

namespace {

// Draws into a 32-bit copy of the context's pixels under rect (the copy's
// own rectangle passed to paint), then puts the copy back.
template <class Paint>
void drawthroughcopy(HDCstruct* dc, const qrect& rect, Paint paint) {
  const int32_t w = rect.right - rect.left + 1, h = rect.bottom - rect.top + 1;
  if (w <= 0 || h <= 0) return;
  HBITMAP under = GDIcreateBitmap(w, h, 32);
  if (!under) return;
  HDCstruct* copy = GDIcreateSurfaceDC(kHDCport, nullptr);
  copy->selectBitmap(under);
  const qrect whole{0, 0, h - 1, w - 1};
  qrect into = whole;
  qrect from = rect;
  GDIcopyBits(dc, copy, &from, &into, false);
  copy->selectBitmap(nullptr);
  paint(under, whole);
  copy->selectBitmap(under);
  qrect back = rect;
  GDIcopyBits(copy, dc, &whole, &back, false);
  copy->selectBitmap(nullptr);
  GDIdeleteSurfaceDC(copy);
  GDIdeleteBitmap(under);
}

class managerdrawer final : public GDIpictureDrawer {
 public:
  // Colour icons of a resource file of the old platform: this program has
  // none to draw.
  bool drawIcon(HDCstruct*, int32_t, qrect&, bool, bool) override { return false; }

  void drawPicture(HDCstruct* dc, int32_t id, qrect& rect, int32_t hjst, int32_t vjst, bool keep, bool draw,
                   tqappfile* library, uchar* alpha) override {
    if (!gBMPmanager) return;
    // Where the picture goes: measured first when only a corner is given.
    bool isalpha = false;
    if (!keep) {
      HPIXMAP probe = GDIcreateBitmap(1, 1, 32);
      gBMPdraw(probe, static_cast<uint32_t>(id), rect, hjst, vjst, keep, false, library, &isalpha, dc->hres,
               dc->vres);
      GDIdeleteBitmap(probe);
    }
    if (alpha) *alpha = isalpha ? 1 : 0;
    if (!draw) return;
    drawthroughcopy(dc, rect, [&](HBITMAP under, const qrect& whole) {
      qrect local = whole;
      gBMPdraw(under, static_cast<uint32_t>(id), local, hjst, vjst, true, true, library, &isalpha, dc->hres,
               dc->vres);
    });
  }

  void drawIconState(HDCstruct* dc, int32_t id, const qrect& rect, int32_t mode, bool greyed, int32_t hjst,
                     int32_t vjst, tqappfile* library) override {
    if (!gBMPmanager) return;
    drawthroughcopy(dc, rect, [&](HBITMAP under, const qrect& whole) {
      gBMPdrawState(under, static_cast<uint32_t>(id), whole, mode, greyed, hjst, vjst, library);
    });
  }
};

// A cursor handed to a field keeps one use of its reference until the
// field gives it back, so that its page stays loaded while it is shown.
class managercursors final : public fieldcursorservice {
 public:
  intptr_t cursor(uint32_t id, tqappfile* lib) override {
    if (!gBMPmanager) return 0;
    CURref* r = gBMPmanager->getCUR(id, 0, lib);
    if (r == &gDeadCursorRef) return 0;
    // Giving back the use can free the reference with its page, so the
    // handle is read first.
    const intptr_t handle = r->cursor();
    if (handle == 0) r->release();
    return handle;
  }
  void release(intptr_t handle) override {
    if (!gBMPmanager || handle == 0) return;
    if (CURref* r = gBMPmanager->findCURref(handle); r != &gDeadCursorRef) r->release();
  }
  void* picture(uint32_t id, tqappfile* lib) override {
    if (!gBMPmanager || id == 0) return nullptr;
    BMPref* r = gBMPmanager->getBMP(id, 0, lib);
    return r == &gDeadRef ? nullptr : r;
  }
  void releasepicture(void* reference) override {
    if (reference != nullptr) static_cast<BMPref*>(reference)->release();
  }
};

// --- the plug-ins' picture and cursor table ---

// The page flag of pictures drawn on green rather than white.
constexpr int32_t kPageGreenBack = 0x20;
constexpr uint32_t kGreenBack = 0x00CC00, kWhiteBack = 0xFFFFFF;

// The library a plug-in's picture or cursor of a window is searched in.
tqappfile* libraryof(HWNDstruct* window) {
  locptype where;
  return window && compcontext().windowlocation(window, where) ? where.app : nullptr;
}

BMPref* doBMPREF_getBMP(int32_t id, int32_t flags, HWNDstruct* window) {
  if (!gBMPmanager || id == 0) return &gDeadRef;
  return gBMPmanager->getBMP(static_cast<uint32_t>(id), static_cast<uint32_t>(flags), libraryof(window));
}
BMPref* doBMPREF_getBMPOLD(int32_t id) { return doBMPREF_getBMP(id, 0, nullptr); }
void doBMPREF_Destruct(BMPref* r) {
  if (r) r->release();
}
int32_t doBMPREF_getPicId(BMPref* r) { return r ? r->id() : 0; }
void doBMPREF_getRect(BMPref* r, qrect* out, ePicSize size) {
  if (out) *out = r ? r->getRect(size) : qrect{0, 0, -1, -1};
}
uint8_t doBMPREF_hasSize(BMPref* r, ePicSize size) { return r && r->hasSize(size) ? 1 : 0; }
uint8_t doBMPREF_hasMode(BMPref* r, ePicModes mode) { return r && r->hasMode(mode) ? 1 : 0; }
void* doBMPREF_copyMask(BMPref* r, ePicSize size) { return r ? r->copyMask(size) : nullptr; }
void* doBMPREF_copyImage(BMPref* r, ePicSize size) { return r ? r->copyImage(size) : nullptr; }
void* doBMPREF_copyImage2(BMPref* r, ePicSize size, uint32_t colour) {
  return r ? r->copyImage(size, colour, 0) : nullptr;
}
void doBMPREF_drawMask(BMPref* r, HDCstruct* dc, qrect* rect, ePicSize size, ePicModes mode, int32_t hjst,
                       int32_t vjst, uint8_t stretch) {
  if (!r || !rect || !GDIisValidDC(dc)) return;
  drawthroughcopy(dc, *rect, [&](HBITMAP under, const qrect& whole) {
    r->drawMask(under, whole, size, mode, hjst, vjst, stretch != 0);
  });
}
void doBMPREF_draw1(BMPref* r, HDCstruct* dc, qrect* rect, ePicSize size, ePicModes mode, uint8_t disabled,
                    int32_t hjst, int32_t vjst, uint32_t colour, uint8_t stretch) {
  if (!r || !rect || !GDIisValidDC(dc)) return;
  drawthroughcopy(dc, *rect, [&](HBITMAP under, const qrect& whole) {
    r->draw(under, whole, size, mode, disabled != 0, hjst, vjst, colour, stretch != 0);
  });
}
uint32_t doBMPREF_transColor(BMPref* r) {
  return r && r->page() && (r->page()->flags() & kPageGreenBack) ? kGreenBack : kWhiteBack;
}
CURref* doBMPREF_cursConstruct(int32_t id, int32_t, HWNDstruct* window) {
  if (!gBMPmanager || id == 0) return &gDeadCursorRef;
  return gBMPmanager->getCUR(static_cast<uint32_t>(id), 0, libraryof(window));
}
void doBMPREF_cursDestruct(CURref* r) {
  if (r) r->release();
}
void* doBMPREF_cursGetCursor(CURref* r) {
  return r && r != &gDeadCursorRef ? reinterpret_cast<void*>(r->cursor()) : nullptr;
}
int32_t doBMPREF_cursGetCursorId(CURref* r) { return r ? r->id() : 0; }

}  // namespace

void gBMPinstallPluginTable() {
  using namespace extslot;
  setslot<BmpDestruct>(cbgroup::bmp, kBmpDestruct, &doBMPREF_Destruct);
  setslot<BmpGetPicId>(cbgroup::bmp, kBmpGetPicId, &doBMPREF_getPicId);
  setslot<BmpGetRect>(cbgroup::bmp, kBmpGetRect, &doBMPREF_getRect);
  setslot<BmpHasSize>(cbgroup::bmp, kBmpHasSize, &doBMPREF_hasSize);
  setslot<BmpHasMode>(cbgroup::bmp, kBmpHasMode, &doBMPREF_hasMode);
  setslot<BmpGetBMPOld>(cbgroup::bmp, kBmpGetBMPOld, &doBMPREF_getBMPOLD);
  setslot<BmpCopy>(cbgroup::bmp, kBmpCopyMask, &doBMPREF_copyMask);
  setslot<BmpCopy>(cbgroup::bmp, kBmpCopyImage, &doBMPREF_copyImage);
  setslot<BmpDrawMask>(cbgroup::bmp, kBmpDrawMask, &doBMPREF_drawMask);
  setslot<BmpDraw>(cbgroup::bmp, kBmpDraw, &doBMPREF_draw1);
  setslot<BmpTransColor>(cbgroup::bmp, kBmpTransColor, &doBMPREF_transColor);
  setslot<BmpGetBMP>(cbgroup::bmp, kBmpGetBMP, &doBMPREF_getBMP);
  setslot<BmpCopyImage2>(cbgroup::bmp, kBmpCopyImage2, &doBMPREF_copyImage2);
  setslot<BmpCursConstruct>(cbgroup::bmp, kBmpCursConstruct, &doBMPREF_cursConstruct);
  setslot<BmpCursDestruct>(cbgroup::bmp, kBmpCursDestruct, &doBMPREF_cursDestruct);
  setslot<BmpCursGetCursor>(cbgroup::bmp, kBmpCursGetCursor, &doBMPREF_cursGetCursor);
  setslot<BmpCursGetCursorId>(cbgroup::bmp, kBmpCursGetCursorId, &doBMPREF_cursGetCursorId);
}

namespace {

const bool kInstalled = (GDIsetPictureDrawer(new managerdrawer), setfieldcursors(new managercursors), true);

}  // namespace
