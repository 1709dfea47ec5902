// The picture manager's drawing for the text engine's picture escapes and
// the fields' icons: a picture id drawn into any device context through a
// 32-bit copy of the context's pixels under it; and the fields' library
// cursors. Installed when the program loads.

#include "app/bmpmanager.h"
#include "fields/fldpictures.h"
#include "platform/pixdraw.h"
#include "platform/textdraw.h"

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
};

const bool kInstalled = (GDIsetPictureDrawer(new managerdrawer), setfieldcursors(new managercursors), true);

}  // namespace
