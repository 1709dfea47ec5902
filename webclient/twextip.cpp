// Tool tips of client objects: the mouse resting on an object with a tip
// opens, after the delay, a tip one line wide or, past half the form's
// width, a third of it with its lines broken; kept 5 pixels inside the
// form. The component of the object's container is asked first for the
// tip of its child, then the object's own component (text, anchor, area
// and placement); an object's own tip text is anchored 12 pixels right of
// and below the mouse. While a window holds the mouse capture tips show
// only over a component that allows them. A click or a key closes it and
// keeps tips off over that object until the mouse leaves. One tip exists
// at a time in the process.

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdlib>

#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/ostext.h"
#include "webclient/twexextobj.h"
#include "webclient/twexform.h"
#include "webclient/twexinst.h"
#include "webclient/twextip.h"

namespace {

constexpr int32_t kTipOffset = 12, kTipInside = 5, kTipPadding = 2;
constexpr const char kTipFont[] = "DejaVu Sans 11px";
// System colours of the tip: background and text.
constexpr int kSysTipBack = 24, kSysTipText = 23, kSysTipFrame = 21;

// The tip's width and height beside its point, by placement: below and
// right (0, 1 and, as a safe form, any other value), below and left,
// above and right.
void placeTip(int16_t placement, int32_t x, int32_t y, int32_t width, int32_t height, int32_t& left, int32_t& top) {
  left = placement == kTipBelowLeft ? x - width : x;
  top = placement == kTipAboveRight ? y - height : y;
}

bool inside(const int32_t r[4], int32_t x, int32_t y) {
  return r[2] > 0 && x >= r[0] && y >= r[1] && x < r[0] + r[2] && y < r[1] + r[3];
}

PangoLayout* tipLayout(cairo_t* cr, const std::string& platformText, int32_t wrapWidth) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string(kTipFont);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  const std::string utf8 =
      ostext::macRomanToUtf8(reinterpret_cast<const unsigned char*>(platformText.data()), platformText.size());
  pango_layout_set_text(layout, utf8.c_str(), -1);
  if (wrapWidth > 0) {
    pango_layout_set_width(layout, wrapWidth * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  return layout;
}

void rgb(cairo_t* cr, uint32_t bgr) {
  cairo_set_source_rgb(cr, (bgr & 0xFF) / 255.0, ((bgr >> 8) & 0xFF) / 255.0, ((bgr >> 16) & 0xFF) / 255.0);
}

}  // namespace

int16_t TIPtoolTip::smState = TIPtoolTip::kStateNone;
TIPtoolTip::tipInfo TIPtoolTip::smInfo;
tTWEXinst* TIPtoolTip::smFieldApp = nullptr;
int64_t TIPtoolTip::smTimerSince = -1;
int64_t TIPtoolTip::smClosedTics = TIPtoolTip::kNeverClosed;
int32_t TIPtoolTip::smDisabledTipRectangle[4] = {0, 0, 0, 0};

bool tTWEXinst::mouseMoved(int32_t x, int32_t y, int64_t nowMs) {
  const TIPtoolTip::tipInfo& t = TIPtoolTip::smInfo;
  if (TIPtoolTip::smFieldApp == this && x == t.x && y == t.y && (TIPtoolTip::open() || TIPtoolTip::smTimerSince >= 0))
    return false;
  hoverCursor(x, y);
  tTWEXform* form = currentForm();
  return TIPtoolTip::mouseMove(this, form ? form->objectAt(x, y) : nullptr, x, y, nowMs);
}

bool tTWEXinst::tipTick(int64_t nowMs) { return TIPtoolTip::smFieldApp == this && TIPtoolTip::timer(nowMs); }

bool TIPtoolTip::mouseMove(tTWEXinst* inst, tTWEXobj* obj, int32_t x, int32_t y, int64_t nowMs) {
  tipInfo& t = smInfo;
  if (smFieldApp != inst) {
    // The mouse is in another instance's form now.
    closeTip(false, nowMs);
    smDisabledTipRectangle[2] = 0;
  }
  t.x = x;
  t.y = y;
  t.lastMs = nowMs;
  bool changed = false;
  if (open()) {
    if (obj == t.field && inside(t.area, x, y)) return false;
    closeTip(false, nowMs);
    changed = true;
  }
  stopTimer();
  smFieldApp = inst;
  if (obj && inside(smDisabledTipRectangle, x, y)) return changed;
  smDisabledTipRectangle[2] = 0;
  if (obj && WNDgetCapture(kCaptureMouse) && !tipsWhileCaptured(obj)) return changed;
  t.field = obj && getTip(obj) ? obj : nullptr;
  if (!t.field) return changed;
  // (The clock may have gone either way since.)
  if (std::llabs(nowMs - smClosedTics) > kTipQuickReopenMs) {
    startTimer(nowMs);
    return changed;
  }
  openTip();
  return true;
}

bool TIPtoolTip::timer(int64_t nowMs) {
  if (smTimerSince < 0 || nowMs - smTimerSince < kTipDelayMs) return false;
  stopTimer();
  openTip();
  return open();
}

namespace {

// The tip query to an object's component: its answer, 0 (the framework's
// own) for an object without one.
intptr_t askComponent(const tTWEXobj* obj, uintptr_t what, TIPinfo& info) {
  if (!obj || !obj->ext || !obj->ext->loaded()) return 0;
  return obj->ext->call(kMsgCompToolTip, what, reinterpret_cast<intptr_t>(&info), nullptr, true);
}

}  // namespace

bool TIPtoolTip::tipsWhileCaptured(tTWEXobj* obj) {
  TIPinfo info;
  info.field = obj;
  return askComponent(obj, kTipWhileCaptured, info) > 0;
}

bool TIPtoolTip::getTip(tTWEXobj* obj) {
  // The object's window coordinates: the mouse point, the whole object.
  TIPinfo info;
  info.pointV = smInfo.y - obj->top;
  info.pointH = smInfo.x - obj->left;
  info.bottom = obj->height - 1;
  info.right = obj->width - 1;
  info.field = obj;
  std::string text;
  // The container decides for its child (given as the field) when it
  // answers; else the object's own component, else its own tip text.
  if (askComponent(obj->containerField(), kTipOfChild, info) > 0 || askComponent(obj, kTipOwn, info) > 0) {
    text.assign(reinterpret_cast<const char*>(info.text + 1), info.text[0]);
    if (text.empty() && info.textResource) text = twexText(info.textResource);
  } else if (!obj->tooltip.empty()) {
    // The object's own tip: the whole object, below and right of the mouse.
    text = obj->tooltip;
    info.pointV += kTipOffset;
    info.pointH += kTipOffset;
    info.show = 1;
  }
  if (!info.show || text.empty()) return false;
  smInfo.text = text;
  smInfo.placement = info.placement;
  smInfo.pointX = obj->left + info.pointH;
  smInfo.pointY = obj->top + info.pointV;
  const int32_t area[4] = {obj->left + info.left, obj->top + info.top, info.right - info.left + 1,
                           info.bottom - info.top + 1};
  std::copy(area, area + 4, smInfo.area);
  return true;
}

void TIPtoolTip::openTip() {
  tTWEXobj* obj = smInfo.field;
  tTWEXform* form = obj ? obj->form : nullptr;
  if (!form || !smFieldApp || form != smFieldApp->currentForm()) return;
  if (!inside(smInfo.area, smInfo.x, smInfo.y) || smInfo.text.empty()) return;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  cairo_t* cr = cairo_create(s);
  PangoLayout* one = tipLayout(cr, smInfo.text, 0);
  int w = 0, h = 0;
  pango_layout_get_pixel_size(one, &w, &h);
  g_object_unref(one);
  if (w > form->width / 2) {
    // Past half the form's width the tip is a third of it, its lines broken.
    PangoLayout* wrapped = tipLayout(cr, smInfo.text, form->width / 3);
    pango_layout_get_pixel_size(wrapped, &w, &h);
    g_object_unref(wrapped);
    w = form->width / 3;
  }
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  smInfo.width = w + 2 * kTipPadding;
  smInfo.height = h + 3;
  placeTip(smInfo.placement, smInfo.pointX, smInfo.pointY, smInfo.width, smInfo.height, smInfo.left, smInfo.top);
  if (smInfo.left + smInfo.width > form->width - kTipInside)
    smInfo.left = std::max(kTipInside, form->width - kTipInside - smInfo.width);
  if (smInfo.top + smInfo.height > form->height - kTipInside)
    smInfo.top = std::max(kTipInside, form->height - kTipInside - smInfo.height);
  // Placed left of or above its point, it is kept inside the form's left
  // and top edges too.
  smInfo.left = std::max(smInfo.left, std::min(kTipInside, form->width - smInfo.width));
  smInfo.top = std::max(smInfo.top, std::min(kTipInside, form->height - smInfo.height));
  smState = kStateOpen;
}

void TIPtoolTip::closeTip(bool keepOff, int64_t nowMs) {
  stopTimer();
  if (keepOff && smInfo.field) {
    const int32_t r[4] = {smInfo.field->left, smInfo.field->top, smInfo.field->width, smInfo.field->height};
    std::copy(r, r + 4, smDisabledTipRectangle);
  } else {
    smDisabledTipRectangle[2] = 0;
  }
  if (!open()) return;
  smState = kStateNone;
  smClosedTics = nowMs;
}

void TIPtoolTip::paintTip(const tTWEXform& form, cairo_t* cr) {
  const tipInfo& t = smInfo;
  if (!open() || !t.field || t.field->form != &form) return;
  rgb(cr, GDIgetSysColor(kSysTipBack));
  cairo_rectangle(cr, t.left, t.top, t.width, t.height);
  cairo_fill(cr);
  rgb(cr, GDIgetSysColor(kSysTipFrame));
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, t.left + 0.5, t.top + 0.5, t.width - 1, t.height - 1);
  cairo_stroke(cr);
  PangoLayout* layout = tipLayout(cr, t.text, t.width - 2 * kTipPadding < form.width / 3 ? 0 : form.width / 3);
  rgb(cr, GDIgetSysColor(kSysTipText));
  cairo_move_to(cr, t.left + kTipPadding, t.top + 1);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}

void TIPtoolTip::forget(const tTWEXinst* inst) {
  if (smFieldApp != inst) return;
  smState = kStateNone;
  stopTimer();
  smInfo = tipInfo{};
  smDisabledTipRectangle[2] = 0;
  smClosedTics = kNeverClosed;
  smFieldApp = nullptr;
}

void TIPtoolTip::forget(const tTWEXform* form) {
  if (!smInfo.field || smInfo.field->form != form) return;
  smState = kStateNone;
  stopTimer();
  smInfo.field = nullptr;
  smDisabledTipRectangle[2] = 0;
}
