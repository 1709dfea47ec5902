// The picture manager's drawing for the text engine's picture escapes: a
// picture id drawn into any device context through a 32-bit copy of the
// context's pixels under it. Installed when the program loads.

#include "app/bmpmanager.h"
#include "platform/pixdraw.h"
#include "platform/textdraw.h"

namespace {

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
    const int32_t w = rect.right - rect.left + 1, h = rect.bottom - rect.top + 1;
    if (alpha) *alpha = isalpha ? 1 : 0;
    if (!draw || w <= 0 || h <= 0) return;
    HBITMAP under = GDIcreateBitmap(w, h, 32);
    if (!under) return;
    HDCstruct* copy = GDIcreateSurfaceDC(kHDCport, nullptr);
    copy->selectBitmap(under);
    const qrect whole{0, 0, h - 1, w - 1};
    qrect into = whole;
    GDIcopyBits(dc, copy, &rect, &into, false);
    copy->selectBitmap(nullptr);
    qrect local = whole;
    gBMPdraw(under, static_cast<uint32_t>(id), local, hjst, vjst, true, true, library, &isalpha, dc->hres, dc->vres);
    copy->selectBitmap(under);
    qrect back = rect;
    GDIcopyBits(copy, dc, &whole, &back, false);
    copy->selectBitmap(nullptr);
    GDIdeleteSurfaceDC(copy);
    GDIdeleteBitmap(under);
  }
};

const bool kInstalled = (GDIsetPictureDrawer(new managerdrawer), true);

}  // namespace
