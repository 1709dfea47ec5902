// Painting a client form with Cairo and Pango: the form's background, then
// its background objects in list order, then its fields (entry fields as a
// white box with their text, push buttons with their label, a web
// component's object by its component, any other field as a framed box
// with its text), the current field's frame marked, and a drag's target
// frame and image.

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <vector>

#include "fields/flddrag.h"
#include "platform/ostext.h"
#include "platform/wndtheme.h"
#include "webclient/twexdrag.h"
#include "webclient/twexextobj.h"
#include "webclient/twexform.h"
#include "webclient/twexicons.h"
#include "webclient/twexinst.h"
#include "webclient/twextip.h"

namespace {

constexpr double kFormGrey = 0xEC / 255.0;
constexpr const char kFontFamily[] = "DejaVu Sans";
constexpr int kFontPixels = 12;
// The current field's frame (a blue).
constexpr uint32_t kCurrentFrame = 0xD87438;
// Colours of the system's own (0x800000nn) are the look's defaults.
constexpr int64_t kSystemColours = 0x80000000;
// Justifications: left, right, centred; a border style of none.
constexpr int32_t kJustifyRight = 1, kJustifyCentre = 2;

// A colour the style gives, or the default.
uint32_t colour(int64_t styled, uint32_t fallback) {
  return styled < 0 || (styled & kSystemColours) ? fallback : static_cast<uint32_t>(styled & 0xFFFFFF);
}

// Colours are the drawing layer's, 0x00BBGGRR.
void rgb(cairo_t* cr, uint32_t c) {
  cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
}

// Text in platform bytes, drawn from a left edge (or centred) and centred
// vertically in the object's box.
void drawText(cairo_t* cr, const tTWEXobj& o, const std::string& platformText, bool centre, int inset) {
  // (A style's justification and font are the look's; where it sets none
  // the object's own are drawn.)
  if (platformText.empty()) return;
  const std::string utf8 =
      ostext::macRomanToUtf8(reinterpret_cast<const unsigned char*>(platformText.data()), platformText.size());
  PangoLayout* layout = pango_cairo_create_layout(cr);
  const std::string own = o.fontFamily();
  const std::string family = own.empty() ? kFontFamily : own;
  const int pixels = o.textSize() > 0 ? o.textSize() : kFontPixels;
  PangoFontDescription* font =
      pango_font_description_from_string((family + " " + std::to_string(pixels) + "px").c_str());
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_text(layout, utf8.c_str(), -1);
  int w = 0, h = 0;
  pango_layout_get_pixel_size(layout, &w, &h);
  cairo_save(cr);
  cairo_rectangle(cr, o.left, o.top, o.width, o.height);
  cairo_clip(cr);
  const int32_t justification = o.textJustification();
  if (justification == kJustifyCentre) centre = true;
  const double x = centre                            ? o.left + (o.width - w) / 2.0
                   : justification == kJustifyRight ? o.left + o.width - inset - w
                                                     : o.left + inset;
  cairo_move_to(cr, x, o.top + (o.height - h) / 2.0);
  rgb(cr, o.enabled && !o.windowDisabled ? colour(o.look.textColour, 0x000000) : 0x808080);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
  g_object_unref(layout);
}

void frame(cairo_t* cr, const tTWEXobj& o, uint32_t fallback, double width) {
  if (o.borderWidth() == 0) return;
  rgb(cr, colour(o.look.borderColour, fallback));
  cairo_set_line_width(cr, width);
  cairo_rectangle(cr, o.left + width / 2, o.top + width / 2, o.width - width, o.height - width);
  cairo_stroke(cr);
}

// The object as the panes above show it: clipped to each pane's area and
// moved by their scroll positions.
void paintObject(cairo_t* cr, const tTWEXobj& o, bool current);

void paintShown(cairo_t* cr, const tTWEXobj& o, bool current) {
  if (!o.visible || o.width <= 0 || o.height <= 0 || !o.onShownPage()) return;
  cairo_save(cr);
  for (const tTWEXobj* p = o.containerField(); p; p = p->containerField()) {
    if (!p->pagePane()) continue;
    int32_t x = 0, y = 0, w = 0, h = 0;
    p->paneClient(x, y, w, h);
    cairo_rectangle(cr, x + p->shownLeft() - p->left, y + p->shownTop() - p->top, w, h);
    cairo_clip(cr);
  }
  int32_t dx = 0, dy = 0;
  o.scrollShift(dx, dy);
  cairo_translate(cr, -dx, -dy);
  paintObject(cr, o, current);
  // A subform's class inside its border.
  if (const tTWEXsubform* sub = o.asSubform(); sub && sub->subform) {
    const int32_t b = o.borderWidth();
    cairo_rectangle(cr, o.left + b, o.top + b, o.width - 2 * b, o.height - 2 * b);
    cairo_clip(cr);
    cairo_translate(cr, o.left + b, o.top + b);
    // With the theme's background the holder's shows through.
    sub->subform->paint(cr, !sub->themeBackground);
  }
  cairo_restore(cr);
}

// A scroll bar: its track at (x, y) of a width across it and a length
// along it, with the thumb at start.
void paintBar(cairo_t* cr, bool vertical, double x, double y, double across, double along, int32_t start,
              int32_t length) {
  const double bw = vertical ? across : along, bh = vertical ? along : across;
  rgb(cr, 0xE2E2E2);
  cairo_rectangle(cr, x, y, bw, bh);
  cairo_fill(cr);
  rgb(cr, 0x9A9A9A);
  if (vertical) cairo_rectangle(cr, x + 2, y + start + 1, bw - 4, std::max(0, length - 2));
  else cairo_rectangle(cr, x + start + 1, y + 2, std::max(0, length - 2), bh - 4);
  cairo_fill(cr);
}

// A page pane's scroll bars: a track along its right or bottom edge with
// the thumb where the current page stands.
void paintScrollBars(cairo_t* cr, const tTWEXpagePaneObj& o) {
  int32_t x = 0, y = 0, w = 0, h = 0;
  o.paneClient(x, y, w, h);
  for (const bool vertical : {true, false}) {
    if (!(o.paneFlags & (vertical ? tTWEXpagePaneObj::kPaneVScroll : tTWEXpagePaneObj::kPaneHScroll))) continue;
    int32_t start = 0, length = 0;
    o.thumb(vertical, start, length);
    paintBar(cr, vertical, vertical ? x + w : x, vertical ? y : y + h, tTWEXobj::kScrollBarWidth, vertical ? h : w,
             start, length);
  }
}

void paintObject(cairo_t* cr, const tTWEXobj& o, bool current) {
  if (!o.visible || o.width <= 0 || o.height <= 0 || !o.onShownPage()) return;
  if (const tTWEXpagePaneObj* pane = o.pagePane(); pane && !o.ext) {
    // The pane's frame, then its bars over the frame's inside.
    if (o.look.backColour >= 0) {
      rgb(cr, colour(o.look.backColour, 0xECECEC));
      cairo_rectangle(cr, o.left, o.top, o.width, o.height);
      cairo_fill(cr);
    }
    frame(cr, o, 0x9A9A9A, 1);
    paintScrollBars(cr, *pane);
    return;
  }
  if (o.ext) {
    // A web component draws itself (or its placeholder).
    o.ext->paint(cr);
    return;
  }
  if (o.kind == eTWEXobjBackground) {
    o.paintBackgroundObject(cr);
    return;
  }
  switch (o.type) {
    case kTWEXtypeEntry:
      rgb(cr, colour(o.look.backColour, 0xFFFFFF));
      cairo_rectangle(cr, o.left, o.top, o.width, o.height);
      cairo_fill(cr);
      frame(cr, o, current ? kCurrentFrame : 0x9A9A9A, current ? 2 : 1);
      drawText(cr, o, o.shown(), false, 4);
      break;
    case kTWEXtypeButton:
      rgb(cr, colour(o.look.backColour, 0xDADADA));
      cairo_rectangle(cr, o.left, o.top, o.width, o.height);
      cairo_fill(cr);
      frame(cr, o, 0x6E6E6E, 1);
      drawText(cr, o, o.shown().empty() ? o.name : o.shown(), true, 0);
      break;
    default:
      if (o.look.backColour >= 0) {
        rgb(cr, colour(o.look.backColour, 0xECECEC));
        cairo_rectangle(cr, o.left, o.top, o.width, o.height);
        cairo_fill(cr);
      }
      frame(cr, o, 0x9A9A9A, 1);
      drawText(cr, o, o.shown(), false, 4);
      break;
  }
}

// The drag image's place from the mouse when it shows a text, its
// opacity, and the frame of a target that takes the drop.
constexpr int32_t kDragTextOffset = 8, kDragTextWidth = 600;
// A drag icon alone sits this far left of the mouse; a text begins this
// far right of the icon. Icon ids name their icon in the low 28 bits.
constexpr int32_t kDragIconGap = 3, kDragIconTextGap = 4;
constexpr int32_t kIconIdBits = 0x0FFFFFFF;
constexpr double kDragImageAlpha = 127 / 255.0, kTargetFrame = 2;

}  // namespace

void tTWEXobj::paintBackgroundObject(cairo_t* cr) const { drawText(cr, *this, shown(), false, 0); }

// A picture object's picture: scaled to the object, or tiled at its own
// size from the object's top left, clipped to it.
void tTWEXpictureObj::paintBackgroundObject(cairo_t* cr) const {
  const tTWEXpictureObj& o = *this;
  const int32_t w = o.pictureWidth, h = o.pictureHeight;
  if (o.picturePixels.empty() || w <= 0 || h <= 0) return;
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w);
  std::vector<uint32_t> rows(static_cast<size_t>(stride / 4) * static_cast<size_t>(h));
  for (int32_t y = 0; y < h; ++y)
    std::copy_n(o.picturePixels.begin() + static_cast<ptrdiff_t>(y) * w, w, rows.begin() + y * (stride / 4));
  cairo_surface_t* image = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(rows.data()),
                                                               CAIRO_FORMAT_ARGB32, w, h, stride);
  cairo_save(cr);
  cairo_rectangle(cr, o.left, o.top, o.width, o.height);
  cairo_clip(cr);
  cairo_translate(cr, o.left, o.top);
  if (o.pictureTiled) {
    cairo_pattern_t* tiles = cairo_pattern_create_for_surface(image);
    cairo_pattern_set_extend(tiles, CAIRO_EXTEND_REPEAT);
    cairo_set_source(cr, tiles);
    cairo_paint(cr);
    cairo_pattern_destroy(tiles);
  } else {
    cairo_scale(cr, static_cast<double>(o.width) / w, static_cast<double>(o.height) / h);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
  }
  cairo_restore(cr);
  cairo_surface_destroy(image);
}

void tTWEXform::paintDrag(cairo_t* cr) const {
  const tTWEXobj* source = twexdrag::source();
  const FLDdragDrop* drag = twexdrag::current();
  if (!source || !drag || source->form != this) return;
  const uint32_t bits = twexdrag::state();
  if (const tTWEXobj* t = twexdrag::target();
      t && t->form == this && (bits & twexdrag::kHighlighted) && !twexdrag::targetHighlightsItself()) {
    rgb(cr, 0x202020);
    cairo_set_line_width(cr, kTargetFrame);
    cairo_rectangle(cr, t->shownLeft() + 1, t->shownTop() + 1, t->width - kTargetFrame, t->height - kTargetFrame);
    cairo_stroke(cr);
  }
  if (!(bits & twexdrag::kImageShown)) return;
  int32_t x = 0, y = 0;
  twexdrag::point(x, y);
  cairo_push_group(cr);
  // The source's drag icon (its page's size for the id), when the form's
  // icon pages hold it.
  tTWEXiconPages::reference icon;
  twexrect iconRect;
  if (mInst && (source->dragIcon & kIconIdBits)) {
    icon = mInst->iconPages().find(source->dragIcon & kIconIdBits);
    iconRect = tTWEXiconPages::rect(icon, tTWEXiconPages::getBmpSize(source->dragIcon));
    if (!icon.at || iconRect.width() <= 0) mInst->iconPages().release(icon);
  }
  const std::string text = twexdrag::imageText();
  if (icon.at && text.empty()) {
    // An icon alone sits left of the mouse, centred on it.
    tTWEXiconPages::draw(cr, icon, tTWEXiconPages::getBmpSize(source->dragIcon), x - iconRect.width() - kDragIconGap,
                         y - (iconRect.height() + 1) / 2);
  } else if (!text.empty()) {
    // The dragged text beside the mouse, after the icon when there is one.
    int32_t left = x + kDragTextOffset;
    if (icon.at) {
      const int32_t textTop = y + kDragTextOffset, lineHeight = kFontPixels + kDragTextOffset;
      tTWEXiconPages::draw(cr, icon, tTWEXiconPages::getBmpSize(source->dragIcon), left,
                           textTop + std::max(lineHeight - iconRect.height(), 0) / 2);
      left += iconRect.width() + kDragIconTextGap;
    }
    tTWEXobj image;
    image.left = left;
    image.top = y + kDragTextOffset;
    image.width = kDragTextWidth;
    image.height = kFontPixels + kDragTextOffset;
    drawText(cr, image, text, false, 0);
  } else {
    // The source's outline where the mouse has taken it.
    static const double dashes[] = {3, 2};
    rgb(cr, 0x000000);
    cairo_set_line_width(cr, 1);
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_rectangle(cr, x + drag->pictureoffset.h + 0.5, y + drag->pictureoffset.v + 0.5, source->width - 1,
                    source->height - 1);
    cairo_stroke(cr);
  }
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, kDragImageAlpha);
  if (icon.at) mInst->iconPages().release(icon);
}

void tTWEXform::paintBackground(cairo_t* cr) const {
  cairo_save(cr);
  if (backColour >= 0) rgb(cr, static_cast<uint32_t>(backColour));
  else cairo_set_source_rgb(cr, kFormGrey, kFormGrey, kFormGrey);
  cairo_rectangle(cr, 0, 0, width, height);
  cairo_fill(cr);
  paintSkin(cr);
  cairo_restore(cr);
}

void tTWEXform::paintSkin(cairo_t* cr) const {
  if (!mInst || !skinIcon) return;
  tTWEXiconPages::reference icon = mInst->iconPages().find(skinIcon & kIconIdBits);
  const int32_t size = tTWEXiconPages::getBmpSize(skinIcon);
  const twexrect r = tTWEXiconPages::rect(icon, size);
  const int32_t w = r.width(), h = r.height();
  if (icon.at && w > 0 && h > 0) {
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_clip(cr);
    if (skinMode == kSkinTile) {
      for (int32_t y = 0; y < height; y += h)
        for (int32_t x = 0; x < width; x += w) tTWEXiconPages::draw(cr, icon, size, x, y);
    } else if (skinMode == kSkinStretch) {
      cairo_scale(cr, static_cast<double>(width) / w, static_cast<double>(height) / h);
      tTWEXiconPages::draw(cr, icon, size, 0, 0);
    } else {
      // The low 4 bits place it across (1 centre, 2 right), the next 4
      // down (1 centre, 2 bottom), else at the top left.
      const int32_t across = skinMode & 0x0F, down = (skinMode >> 4) & 0x0F;
      const int32_t x = across == 1 ? (width - w) / 2 : across == 2 ? width - w : 0;
      const int32_t y = down == 1 ? (height - h) / 2 : down == 2 ? height - h : 0;
      tTWEXiconPages::draw(cr, icon, size, x, y);
    }
    cairo_restore(cr);
  }
  mInst->iconPages().release(icon);
}

void tTWEXform::paint(cairo_t* cr, bool ownBackground) const {
  cairo_save(cr);
  if (ownBackground) paintBackground(cr);
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, clientWidth(), clientHeight());
  cairo_clip(cr);
  for (int pass = 0; pass < 2; ++pass)
    for (const auto& o : mObjects)
      if ((o->kind == eTWEXobjBackground) == (pass == 0)) paintShown(cr, *o, mInst && mInst->curField() == o);
  // Windows of components that reach out of their objects, over them all.
  for (const auto& o : mObjects) {
    if (!o->ext || !o->visible || !o->onShownPage()) continue;
    int32_t dx = 0, dy = 0;
    o->scrollShift(dx, dy);
    cairo_save(cr);
    cairo_translate(cr, -dx, -dy);
    o->ext->paintOverflow(cr);
    cairo_restore(cr);
  }
  cairo_restore(cr);
  for (const bool vertical : {true, false}) {
    if (!(scrollFlags & (vertical ? kFormVScroll : kFormHScroll))) continue;
    int32_t start = 0, length = 0;
    thumb(vertical, start, length);
    paintBar(cr, vertical, vertical ? clientWidth() : 0, vertical ? 0 : clientHeight(), kFormBarWidth,
             vertical ? clientHeight() : clientWidth(), start, length);
  }
  paintDrag(cr);
  TIPtoolTip::paintTip(*this, cr);
  cairo_restore(cr);
}
