// The palette's sample, sliders, number fields and screen colour picker.

#include "ide/palettesample.h"

#include <algorithm>
#include <cstdlib>

#include "core/text/strxxx.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "ide/idedialog.h"
#include "ide/proppickers.h"
#include "platform/dlgdraw.h"
#include "platform/fontmetrics.h"
#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/gdihelpers.h"
#include "platform/hwnd.h"
#include "platform/pixdraw.h"
#include "platform/wndtheme.h"

namespace {

// The texts: the pick prompt, the red-green-blue text (three "$"), and
// the system colours' constants (the first of them).
constexpr int32_t kResPickText = 21047, kResRgbText = 21230, kResSystemColours = 31740;
// Marks a colour number as a system colour. Its low byte is then the constant's index, so
// 0x80000005 reads text kResSystemColours + 5.
constexpr uint32_t kSystemBit = 0x80000000u;
constexpr uint32_t kMidGrey = 0x808080;
constexpr uint32_t kBlack = 0x000000, kWhiteText = 0xFFFFFF;
// The slider's track: in from the sides, and the thumb's width and reach
// above and below it.
constexpr int32_t kTrackInset = 4, kThumbWidth = 5, kThumbReach = 4;
// The edges of the track and thumb.
constexpr uint32_t kShadow = 0x808080, kLight = 0xFFFFFF, kFace = 0xD4D0C8;

// A bevel: sunk (the track) or raised (the thumb).
void bevel(HDCstruct* dc, const qrect& r, bool sunk) {
  // Rectangles here include their right and bottom edges, so equal top and bottom make a line one
  // pixel thick. The bottom and right lines come last and own the two corners they share with the
  // top and left lines.
  theme::fill(dc, r, kFace);
  const uint32_t topleft = sunk ? kShadow : kLight, bottomright = sunk ? kLight : kShadow;
  theme::fill(dc, qrect{r.top, r.left, r.top, r.right}, topleft);
  theme::fill(dc, qrect{r.top, r.left, r.bottom, r.left}, topleft);
  theme::fill(dc, qrect{r.bottom, r.left, r.bottom, r.right}, bottomright);
  theme::fill(dc, qrect{r.top, r.right, r.bottom, r.right}, bottomright);
}

// The name of a system colour's constant, as its constants line gives it
// (the text before its first ":", after a group's "~").
std::string systemcolourname(uint32_t colour) {
  str255 line;
  rstr(kResSystemColours + static_cast<int32_t>(colour & 0xFF), line);
  std::string text(line.view());
  // The group prefix goes first, so a ":" inside it cannot end the name early: "group~name:rest"
  // gives "name".
  if (const size_t tilde = text.find('~'); tilde != std::string::npos) text.erase(0, tilde + 1);
  const size_t colon = text.find(':');
  // A line without a ":" or with nothing before it has no usable name. The signed decimal number
  // stands in, -2147483643 for 0x80000005.
  if (colon == std::string::npos || colon == 0) return std::to_string(static_cast<int32_t>(colour));
  return text.substr(0, colon);
}

}  // namespace

std::string samplecolourtext(int32_t colour, bool pickState) {
  if (pickState) return idedialog::text(kResPickText);
  const auto c = static_cast<uint32_t>(colour);
  // No colour has no constant: its own text.
  if (colour == kColourNone) return sGetColorText(colour);
  if (c & kSystemBit) return systemcolourname(c);
  str255 text;
  rstr(kResRgbText, text);
  // Red is the low byte, so the parts go in as red, green, blue: 0x336699 gives 153, 102, 51.
  for (const uint32_t part : {c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF})
    text.insertstr(str255(std::to_string(part).c_str(), kCsetNative));
  return idedialog::platform(text);
}

namespace {
// The colour drawn for a colour number (red in its low byte, as the
// drawing takes it); a system colour shows as white.
uint32_t drawncolour(int32_t colour) {
  const auto c = static_cast<uint32_t>(colour);
  return (c & kSystemBit) ? 0xFFFFFFu : (c & 0xFFFFFFu);
}
}  // namespace

// The whole number is compared, and blue, in the high byte, weighs most: 0xFF0000 gets black text
// and 0x0000FF white. A system colour is drawn as 0xFFFFFF and so gets black.
bool sampletextblack(int32_t colour) { return drawncolour(colour) > kMidGrey; }

// --- the sample ---

tqfColorSample::tqfColorSample(FLDcreateStruct* create) : tqfld(kKind, create) {
  state(1) |= kState1NotTabStop | kState1CannotBeCurrent;
}

void tqfColorSample::clickToPick(uchar on) {
  if (mPickState == on) return;
  mPickState = on;
  inval(nullptr);
}

// Pick state shows the stored sample colour. Otherwise the palette's table cell is shown, or the
// base colour when there is no palette, the column or row is 0, or the palette declines.
int32_t tqfColorSample::showncolour() {
  int32_t shown = mBaseColour;
  if (mPickState) {
    shown = mSampleColour;
  } else if (int32_t table = 0; mPalette != nullptr && mColumn != 0 && mRow != 0 &&
                                mPalette->tablecolour(mColumn, mRow, table)) {
    shown = table;
  }
  // Asking for the shown colour also stores it, so painting keeps sampleColour() current. With a
  // palette that picks on click the stored colour stays, because that is the one mouse() hands to
  // picked().
  if (mPalette == nullptr || !mPalette->pickOnClick()) mSampleColour = shown;
  return shown;
}

bool tqfColorSample::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  const qrect r = idedialog::client(hwnd);
  const bool pick = mPickState != 0;
  const int32_t shown = showncolour();
  theme::fill(ps->dc, r, drawncolour(shown));
  const std::string text = samplecolourtext(shown, pick);
  const qfnt spec{dlgdraw::kFontSize, xFONTgetFontNumber("DejaVu Sans"), 0, 0, 0};
  const int32_t width = GDItextWidth(text, spec, 0);
  const int32_t height = GDIfontHeight(&spec);
  // The + 1 counts the inclusive right edge. For a client from 0 to 99 and a text 40 wide, x is 0
  // + 50 - 20 = 30.
  const int32_t x = r.left + (r.right - r.left + 1) / 2 - width / 2;
  const int32_t y = r.top + (r.bottom - r.top - height + 1) / 2 - 1;
  dlgdraw::text(ps->dc, x, y, text, dlgdraw::kFontSize, sampletextblack(shown) ? kBlack : kWhiteText);
  return true;
}

bool tqfColorSample::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (msg == kWMlButtonDown && mPickState && mPalette != nullptr) {
    mPalette->picked(mSampleColour);
    return true;
  }
  return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
}

// --- the slider ---

tqfSlider::tqfSlider(FLDcreateStruct* create) : tqfld(kKind, create) { state(1) |= kState1NotTabStop; }

bool tqfSlider::setup(FLDcreateStruct* create) {
  if (!tqfld::setup(create)) return false;
  const qrect r = haswindow() ? idedialog::client(hwnd()) : qrect{0, 0, -1, -1};
  const int32_t middle = (r.top + r.bottom) / 2;
  mTrackRect = qrect{middle - 1, r.left + kTrackInset, middle + 1, r.right - kTrackInset};
  // setValue places the thumb only when the value changes. The old value is therefore put aside
  // and replaced by -1, which no clamped value equals, once the track is known.
  const int16_t v = mSliderValue;
  // The thumb is placed afresh, at 0 before a first value.
  mSliderValue = -1;
  setValue(std::max<int16_t>(v, 0), 0, 1);
  return true;
}

void tqfSlider::setValue(int16_t v, uchar click, uchar notify) {
  v = std::clamp(v, minValue, maxValue);
  // The number field is rewritten even when the value stays the same, so an entry out of range is
  // replaced by the clamped number.
  if (mEdit != nullptr) {
    mEdit->settext(std::to_string(v));
    mEdit->inval(nullptr);
  }
  if (v != mSliderValue) {
    // The value is stored before the palette is told. If sliderChanged sets the same value again,
    // the comparison above ends the recursion.
    mSliderValue = v;
    const int32_t span = mTrackRect.right - mTrackRect.left - 3;
    // With a track from 4 to 262 the span is 255, so value 100 puts the thumb's left edge at 104
    // and its right edge at 108.
    const int32_t left = mTrackRect.left + static_cast<int32_t>(static_cast<double>(span) / maxValue * v);
    mThumb = qrect{mTrackRect.top - kThumbReach, left, mTrackRect.bottom + kThumbReach, left + kThumbWidth - 1};
    inval(nullptr);
    if (notify && mPalette != nullptr) mPalette->sliderChanged(this);
    // Without a palette the mode is 0, which matches neither test below, so mPalette is not
    // dereferenced when null. The sample is redrawn even when notify is off.
    const int32_t m = mPalette != nullptr ? mPalette->mode() : 0;
    if (m == colourpalette::kModeRGB || m == colourpalette::kModeBrightness)
      if (tqfColorSample* s = mPalette->sample()) s->inval(nullptr);
  }
  if (click && mPalette != nullptr) mPalette->generateClickEvent();
}

void tqfSlider::setPos(const qpoint& p, uchar click) {
  // The inverse of the thumb placement in setValue, with a span of at least 1 to avoid dividing by
  // zero. Both round down, so the thumb can land a pixel left of the mouse: on a track from 4 to
  // 107 (span 100), point 54 gives 127, and the thumb starts at 53.
  const int32_t span = std::max(1, mTrackRect.right - mTrackRect.left - 3);
  const double v = static_cast<double>(maxValue) / span * (p.h - mTrackRect.left);
  // A captured mouse can be far outside the track. The limit is applied before narrowing to 16
  // bits so that the number cannot wrap, and setValue then brings it into 0 to 255.
  setValue(static_cast<int16_t>(std::clamp(v, -1.0, 256.0)), click, 1);
}

bool tqfSlider::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  theme::fill(ps->dc, idedialog::client(hwnd), dlgdraw::kBackground);
  bevel(ps->dc, mTrackRect, true);
  bevel(ps->dc, mThumb, false);
  return true;
}

bool tqfSlider::mouse(HWNDstruct* hwnd, unsigned msg, qkey*, qpoint* point, uchar) {
  if (point == nullptr) return true;
  // The capture taken on the press keeps the drag going outside the slider, and moves without it
  // are ignored. Every step passes click as 0, so dragging sends the palette value changes but no
  // click event.
  if (msg == kWMlButtonDown) {
    setPos(*point, 0);
    WNDsetCapture(hwnd, kCaptureMouse);
  } else if (msg == kWMmouseMove && WNDhasCapture(hwnd, kCaptureMouse)) {
    setPos(*point, 0);
  } else if (msg == kWMlButtonUp) {
    setPos(*point, 0);
    WNDreleaseCapture(kCaptureMouse);
  }
  return true;
}

// --- the number field ---

tqfEditEx::tqfEditEx(FLDcreateStruct* create) : tqfEdit(create) {}

void tqfEditEx::commit() {
  if (mSlider == nullptr) return;
  // Text that does not start with a number counts as 0. The limit before the cast keeps large
  // entries from wrapping: 70000 becomes 256 here and 255 in setValue, which also corrects the
  // linked field.
  const long typed = std::strtol(gettext().c_str(), nullptr, 10);
  mSlider->setValue(static_cast<int16_t>(std::clamp<long>(typed, -1, 256)), 0, 1);
}

bool tqfEditEx::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg == kWMkeyDown && k != nullptr && k->getvchar() == vkReturn && (state(2) & kState2Active)) {
    commit();
    return true;
  }
  return tqfEdit::key(hwnd, msg, k, mayRunMethods);
}

// --- the screen colour picker ---

tqfGetColor::tqfGetColor(FLDcreateStruct* create)
    : tqfld(kKind, create), mBitmap(GDIcreateBitmap(kGrab, kGrab, 0)) {}

tqfGetColor::~tqfGetColor() {
  // The picker owns the bitmap made in its constructor. Creation may have failed, hence the test
  // here and before each use.
  if (GDIisRealBitmap(mBitmap)) GDIdeleteBitmap(mBitmap);
}

qrect tqfGetColor::centresquare(const qrect& client) {
  const double w = static_cast<double>(client.right - client.left + 1) / kGrab;
  // The middle of 15 magnified pixels has index 7. A client 150 wide gives 10 per pixel, so the
  // square starts 70 in and has side 10. The width sets the scale in both directions.
  const auto at = static_cast<int32_t>(7 * w), side = static_cast<int32_t>(w);
  return qrect{client.top + at, client.left + at, client.top + at + side, client.left + at + side};
}

void tqfGetColor::grabat(const qpoint& screen) {
  // The rectangle starts 7 before the mouse, which puts the mouse's pixel at index 7, where
  // centresquare looks for it.
  const qrect around{screen.v - 7, screen.h - 7, screen.v + 8, screen.h + 8};
  if (GDIisRealBitmap(mBitmap)) GDIdragBitmapFromScreen(mBitmap, &around);
  inval(nullptr);
  // mPicked is set while painting, in showPos. The window must be painted now, or the sample below
  // would receive the colour of the previous grab.
  if (haswindow()) WNDupdateWindow(hwnd());
  if (mPalette == nullptr) return;
  if (tqfColorSample* s = mPalette->sample()) {
    s->setSampleColour(mPicked);
    // The base colour is set too, since showncolour falls back to it and would otherwise overwrite
    // the sample colour at the next paint.
    s->setBaseColour(mPicked);
    s->inval(nullptr);
  }
  mPalette->sampleChanged();
}

bool tqfGetColor::paint(HWNDstruct* /*hwnd*/, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  showPos(ps->dc);
  return true;
}

void tqfGetColor::showPos(HDCstruct* dc) {
  qrect client = idedialog::client(hwnd());
  const qrect source{0, 0, kGrab, kGrab};
  if (GDIisRealBitmap(mBitmap)) GDIdrawBitmap(dc, mBitmap, nullptr, &source, &client, true);
  const qrect centre = centresquare(client);
  // The colour under the centre, read before the frames are drawn.
  const uint32_t rgb = GDIgetPixel(dc, centre.left + 2, centre.top + 2);
  // The mask keeps the three colour bytes, so a picked colour never carries kSystemBit.
  mPicked = static_cast<int32_t>(rgb & 0xFFFFFF);
  theme::frame(dc, centre, kBlack);
  theme::frame(dc, qrect{centre.top - 2, centre.left - 2, centre.bottom + 2, centre.right + 2}, kBlack);
}

bool tqfGetColor::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (point != nullptr && msg == kWMmouseMove && WNDhasCapture(hwnd, kCaptureMouse)) {
    qpoint screen = *point;
    // The point arrives in the window's coordinates, while grabat copies from the desktop.
    WNDmapWindowPoint(hwnd, kHWNDdesktop, &screen);
    grabat(screen);
    return true;
  }
  if (msg == kWMlButtonDown) {
    // The palette takes the mouse back and leaves screen picking.
    WNDreleaseCapture(kCaptureMouse);
    if (mPalette != nullptr) mPalette->generateClickEvent();
    return true;
  }
  return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
}
