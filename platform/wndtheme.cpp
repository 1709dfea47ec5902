// Skins and theme backgrounds: the counted list of loaded skins, the
// background a window (or the ancestor it inherits from) shows, patterns
// lined up with the deciding window, skins tiled, stretched or aligned,
// and the theme check boxes, radio buttons and tabs.

#include <vector>

#include "platform/hwndint.h"
#include "platform/pixdraw.h"
#include "platform/wndtheme.h"

namespace {

using namespace wndint;

struct skin {
  long id = 0;
  HPIXMAP picture = nullptr;
  HPIXMAP mask = nullptr;
  int32_t count = 0;
};
std::vector<skin>& skins() {
  static std::vector<skin> list;  // the front is the newest
  return list;
}

skin* skinOf(HPIXMAP picture) {
  for (skin& s : skins())
    if (s.picture == picture) return &s;
  return nullptr;
}

// The offset from a context's coordinates to a window's client
// coordinates: exact for the window's own context, through the window the
// context paints otherwise (none when it paints no window).
qpoint offsetTo(HDCstruct* dc, HWNDstruct* w) {
  if (dc == windowdc(w)) return qpoint{-dc->portoriginv - w->crect.top, -dc->portoriginh - w->crect.left};
  qpoint p{0, 0};
  if (dc->window && WNDisValid(dc->window)) WNDmapWindowPoint(dc->window, w, &p);
  return p;
}

// Where an unscaled picture goes in a frame: the low 4 bits of the mode
// place it across (1 centre, 2 right), bits 4 to 7 down (1 centre, 2
// bottom), else at the top-left.
qrect alignIn(const qrect& frame, int32_t w, int32_t h, uint8_t mode) {
  qrect r = frame;
  const int32_t across = mode & 0x0F, down = (mode >> 4) & 0x0F;
  if (across == 1) r.left += ((frame.right - frame.left) - (w - 1)) / 2;
  if (across == 2) r.left = frame.right - (w - 1);
  if (down == 1) r.top += ((frame.bottom - frame.top) - (h - 1)) / 2;
  if (down == 2) r.top = frame.bottom - (h - 1);
  r.right = r.left + w - 1;
  r.bottom = r.top + h - 1;
  return r;
}

void drawSkinPicture(HDCstruct* dc, HWNDstruct* w, const qrect& dest) {
  const qrect src{0, 0, w->skin->height - 1, w->skin->width - 1};
  qrect d = dest;
  if (w->skin->format == kPixRGBA)
    GDIdrawAlphaBitmap(dc, w->skin, &src, &d);
  else
    GDIdrawBitmap(dc, w->skin, w->skinmask, &src, &d, true);
}

// Step 5 of a background: the deciding window's skin over rect.
void drawSkin(HWNDstruct* decider, HDCstruct* dc, const qrect& rect) {
  HPIXMAP pic = decider->skin;
  if (!pic || pic->width <= 0 || pic->height <= 0) return;
  // The deciding window's whole area in rect's coordinates.
  qrect area;
  if (borderPaintDC() == dc) {
    area = qrect{0, 0, decider->wrect.bottom - decider->wrect.top - 1, decider->wrect.right - decider->wrect.left - 1};
  } else {
    WNDgetClientRect(decider, &area);
    const qpoint off = offsetTo(dc, decider);
    area.top -= off.v, area.bottom -= off.v, area.left -= off.h, area.right -= off.h;
  }
  qrect clipbefore;
  GDIgetClipRect(dc, &clipbefore);
  qrgn clip(dc->clip);
  clip.intersect(rect);
  GDIsetClipRgn(dc, &clip);
  const int32_t w = pic->width, h = pic->height;
  if (decider->skinmode == kSkinTile) {
    for (int32_t y = area.top; y <= area.bottom; y += h)
      for (int32_t x = area.left; x <= area.right; x += w) {
        const qrect tile{y, x, y + h - 1, x + w - 1};
        qrect meet;
        if (GDIintersectRect(&meet, &tile, &rect)) drawSkinPicture(dc, decider, tile);
      }
  } else if (decider->skinmode == kSkinStretch) {
    drawSkinPicture(dc, decider, area);
  } else {
    drawSkinPicture(dc, decider, alignIn(area, w, h, decider->skinmode));
  }
  GDIsetClipRect(dc, &clipbefore);
}

// Step 4: the colours and pattern the deciding window reports, lined up
// with it.
void drawColours(HWNDstruct* window, HWNDstruct* decider, HDCstruct* dc, const qrect& rect) {
  WNDeraseInfoStruct info{0xFFFFFF, 0xFFFFFF, 0, 0};
  WNDsendMessage(decider, kWMeraseInfo, 1, reinterpret_cast<unsigned long>(&info));
  GDIcheckPort(dc);
  GDIsetTextColor(dc, info.fore);
  GDIsetBkColor(dc, info.back);
  const uint8_t* bits = GDIpattern(info.pattern);
  if (!bits) return;
  // The pattern's phase follows the context's coordinates: it is turned by
  // the offset to the deciding window, so that it lines up with that
  // window in every window that inherits it. A border keeps the phase of
  // its context.
  (void)window;
  int32_t h = 0, v = 0;
  if (borderPaintDC() != dc) {
    const qpoint off = offsetTo(dc, decider);
    h = off.h, v = off.v;
  }
  HBRUSHstruct* brush = GDIcreateBrush(0);
  rotatePat(bits, ((h % 8) + 8) % 8, ((v % 8) + 8) % 8, brush->pattern);
  GDIfillRect(dc, &rect, brush);
  GDIdeleteObject(brush);
}

// Step 3: the theme of an id over rect, lined up with the root window.
long drawThemeId(HWNDstruct* h, HDCstruct* dc, const qrect& rect, unsigned long id) {
  GDIcheckPort(dc);
  if (id == kThemeWhite || id == kThemeHilited) {
    theme::fill(dc, rect, 0xFFFFFF);
    if (id == kThemeHilited) GDIhiliteRect(dc, &rect);
    return 1;
  }
  const qrgn saved = dc->clip;
  qrgn clip(dc->clip);
  clip.intersect(rect);
  GDIsetClipRgn(dc, &clip);
  HWNDstruct* root = h->win ? h->win->root : h;
  qrect whole;
  WNDgetClientRect(root, &whole);
  if (dc->window && WNDisValid(dc->window)) WNDmapWindowRect(root, dc->window, &whole);
  whole.left -= 3;
  whole.right += 5;
  const bool drawer = oswindow(h) && oswindow(h)->windowclass() == kOSclassDrawer;
  switch (id) {
    case 1:
    case 2:
    case 4:
      if (drawer)
        theme::drawDrawerBackground(dc, rect);
      else
        theme::drawListViewHeader(dc, whole);
      break;
    case kThemeTabPane:
      whole.top -= 12;
      theme::drawTabPane(dc, whole);
      break;
    case kThemeMenuBar:
      theme::drawMenuBarBackground(dc, whole);
      break;
    case kThemeMenu:
      theme::drawMenuBackground(dc, whole);
      break;
    default:
      break;  // nothing drawn, but handled
  }
  GDIsetClipRgn(dc, &saved);
  return 1;
}

}  // namespace

namespace wndint {

void releaseSkin(HWNDstruct* h) {
  if (h->skin) WNDfreeSkin(h->skin);
  h->skin = h->skinmask = nullptr;
}

uint32_t skinId(const HWNDstruct* h) {
  if (!h->skin) return 0;
  const skin* s = skinOf(h->skin);
  return s ? static_cast<uint32_t>(s->id) : 0;
}

}  // namespace wndint

void rotatePat(const uint8_t in[8], int32_t h, int32_t v, uint8_t out[8]) {
  h &= 7;
  v &= 7;
  for (int i = 0; i < 8; i++) {
    const uint8_t row = in[(v + i) % 8];
    out[i] = static_cast<uint8_t>(((row << h) | (row >> ((8 - h) & 7))) & 0xFF);
  }
}

long WNDsetSkin(HWNDstruct* h, HPIXMAP picture, HPIXMAP mask, long id, long mode) {
  if (!WNDisValid(h)) return 0;
  h->skinmode = static_cast<uint8_t>(mode);
  if (picture && picture == h->skin) return 1;
  releaseSkin(h);
  if (!picture || id == 0) return 1;
  for (skin& s : skins())
    if (s.id == id) {
      s.count++;
      h->skin = s.picture;
      h->skinmask = s.mask;
      return 1;
    }
  skins().insert(skins().begin(), skin{id, picture, mask, 1});
  h->skin = picture;
  h->skinmask = mask;
  return 1;
}

HPIXMAP WNDfindSkin(long id) {
  for (const skin& s : skins())
    if (s.id == id) return s.picture;
  return nullptr;
}

void WNDfreeSkin(HPIXMAP picture) {
  auto& list = skins();
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->picture != picture) continue;
    if (--it->count > 0) return;
    GDIdeleteHPIXMAP(it->picture);
    if (GDIisRealBitmap(it->mask)) GDIdeleteHPIXMAP(it->mask);
    list.erase(it);
    return;
  }
}

int32_t WNDskinReferences(long id) {
  for (const skin& s : skins())
    if (s.id == id) return s.count;
  return 0;
}

long WNDdrawThemeBackground(HWNDstruct* h, HDCstruct* dc, qrect* rect, unsigned long themeArg) {
  if (!WNDisValid(h)) return 0;
  // 1. The argument, and the query forms.
  unsigned long id = themeArg;
  unsigned long query = 0;
  if (themeArg == kThemeOwn || themeArg == kThemeAskHas || themeArg == kThemeAskSkin) {
    id = h->uservalue;
    if (themeArg != kThemeOwn) query = themeArg;
  }
  if (GDIisOptionClick()) query = kThemeAskHas;
  // 2. The deciding window.
  HWNDstruct* decider = h;
  bool themePath = true;
  if (id == kThemeInherit) {
    HWNDstruct* a = h->parent;
    while (a && a->uservalue == kThemeInherit) a = a->parent;
    if (a) {
      decider = a;
      id = a->uservalue;
      themePath = !(a->skin || id == kThemeNone);
    } else {
      themePath = false;
    }
  } else if (h->skin) {
    themePath = false;
  }
  // 3. The theme path.
  if (themePath) {
    if (query == kThemeAskSkin) return 0;
    if (query == kThemeAskHas) return id != kThemeNone ? 1 : 0;
    if (id == kThemeNone || !dc || !rect) return 0;
    return drawThemeId(decider, dc, *rect, id);
  }
  // 4. The colour path.
  if (query) return query == kThemeAskSkin && !h->skin && !decider->skin ? 0 : 1;
  if (!dc || !rect) return 0;
  drawColours(h, decider, dc, *rect);
  // 5. The skin.
  if (decider->skin) drawSkin(decider, dc, *rect);
  return 1;
}

long WNDdrawSkin(HWNDstruct* h, HDCstruct* dc, const qrect* rect) {
  if (!WNDisValid(h) || !h->skin || !dc || !rect) return 0;
  drawSkin(h, dc, *rect);
  return 1;
}

long WNDdrawThemeControl(HWNDstruct*, HDCstruct* dc, unsigned long type, unsigned long state, qrect* rect) {
  if (type != kThemeCheckBox && type != kThemeRadio && type != kThemeTab) return 0;
  if (GDIisOptionClick() || !dc || !rect) return 1;
  GDIcheckPort(dc);
  if (type == kThemeTab) {
    const bool front = (state & kThemeStateOn) != 0, south = (state & kThemeStateSouth) != 0;
    qrect r = *rect;
    if (front) {
      if (south)
        r.top -= 3;
      else
        r.bottom += 3;
    }
    theme::drawTab(dc, r, front, south);
    return 1;
  }
  theme::button b;
  b.kind = type == kThemeCheckBox ? theme::kCheck : theme::kRadio;
  b.state = (state & kThemeStateInactive) ? theme::kInactive : (state & kThemeStatePressed) ? theme::kPressed : theme::kActive;
  b.value = (state & kThemeStateOn) ? 1 : 0;
  qrect r = *rect;
  r.right = r.left + theme::kCheckSize - 1;
  theme::drawButton(dc, r, b);
  return 1;
}

long WNDgetThemeControlSize(HWNDstruct*, HDCstruct*, unsigned long, unsigned long, qpoint* size) {
  if (size) *size = qpoint{theme::kCheckSize, theme::kCheckSize};
  return 1;
}

long WNDgetThemeState(HWNDstruct*) { return kThemeDrawn | kThemeHotTracking; }

void updateDrawerWindow(HWNDstruct* h) {
  // A drawer's content is the tree's own painting: it is painted again.
  if (WNDisValid(h) && oswindow(h) && oswindow(h)->windowclass() == kOSclassDrawer) WNDinvalidateRect(h, nullptr);
}
