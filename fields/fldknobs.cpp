// The design look of a field: the number display of the class editor and
// the corner squares of a field selected in design.

#include <string>

#include "fields/tqfld.h"
#include "platform/fontcache.h"
#include "platform/gdi.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/textdraw.h"

namespace {

// Paints the design look of a field: its number or a property's text, and a square in each corner.
// paintNumber settles the rectangle, the text settings and the text, then hands them to
// paintNumberText; drawSelectKnobs likewise gives drawKnobSquares the client rectangle and the
// locked look. Being selected is a state bit whose change asks for a repaint and draws nothing
// itself. The colour constants go through GDIresolveColor before the device gets them.
constexpr uint32_t kWindowText = 0x80000008;
constexpr uint32_t kWindowColour = 0x80000005;
constexpr uint32_t kKnobColour = 0x80000034;
// Added to an edge that itself counts as inside, so a square covers five pixels each way.
constexpr int32_t kKnobSize = 4;
// The stock brush that fills a box with its background colour.
constexpr int32_t kBackBrush = 4;

}  // namespace

void tqfld::setdesignselected(bool on) {
  // An unchanged state returns here, so repeated calls cause no repaint.
  if (isdesignselected() == on) return;
  if (on)
    state(2) |= kState2Selected;
  else
    state(2) &= static_cast<uchar>(~kState2Selected);
  if (haswindow()) WNDinvalidateRect(mHwnd, nullptr);
}

namespace {
tqfld::showpropertyhook gShowProperty = nullptr;
}  // namespace

void tqfld::setShowPropertyHook(showpropertyhook hook) { gShowProperty = hook; }

std::string tqfld::getShowPropertyText() {
  // Empty text makes paintNumberText draw nothing, not even the box.
  if (state(3) & kState3Inherited) return std::string();
  // The hook's text counts only when it answers true, even if empty; otherwise the number is
  // shown.
  if (std::string text; gShowProperty != nullptr && gShowProperty(this, text)) return text;
  return std::to_string(udnumber());
}

uchar tqfld::paintNumber(HDCstruct* dc, qrect* rect, GDItextSpecStruct* spec, uchar boxed) {
  // With the number turned off, boxed goes back unchanged; the other paths answer 0.
  if (mDesignLook & kLookNoNumber) return boxed;
  if (dc == nullptr) return 0;
  qrect r{};
  if (rect != nullptr)
    r = *rect;
  else if (WNDisValid(mHwnd))
    WNDgetClientRect(mHwnd, &r);
  paintNumberText(dc, r, spec ? *spec : mText, getShowPropertyText(), boxed != 0);
  return 0;
}

void tqfld::paintNumberText(HDCstruct* dc, const qrect& rect, const GDItextSpecStruct& spec, std::string_view text,
                            bool boxed) {
  if (dc == nullptr) return;
  GDItextSpecStruct in = spec;
  in.colour = boxed ? kWindowText : spec.colour;
  GDIstartText(dc, &in);
  GDIsetTextColor(dc, GDIresolveColor(in.colour));
  const auto* bytes = reinterpret_cast<const uchar*>(text.data());
  // The count is 16 bits wide, so longer text is cut at 32767 bytes instead of wrapping to a wrong
  // length.
  const auto n = static_cast<int16_t>(std::min<size_t>(text.size(), INT16_MAX));
  if (boxed) {
    if (n > 0) {
      const int32_t w = GDItextWidth(dc, bytes, n);
      const int32_t h = GDIfontPart(dc, kFontPartAscentDescent) + 2;
      int32_t x = rect.left + 2, t = rect.top + 1;
      if (spec.justification == kJstRight) {
        // Puts the box's right edge, x + w + 1, exactly on rect.right.
        x = rect.right - w - 1;
      } else if (spec.justification == kJstCentre) {
        // Both edges count, hence the + 1: between 0 and 99, text 20 wide starts at 40 and its box
        // runs from 38 to 61.
        x = rect.left + (rect.right - rect.left + 1 - w) / 2;
        t = rect.top + (rect.bottom - rect.top + 1 - h) / 2;
      }
      const qrect box{t - 1, x - 2, t + h, x + w + 1};
      const uint32_t back = GDIgetBkColor(dc);
      GDIsetBkColor(dc, GDIresolveColor(kWindowColour));
      GDIfillRect(dc, &box, GDIgetStockBrush(kBackBrush));
      GDIsetBkColor(dc, back);
      HPENstruct* was = GDIselectObject(dc, GDIgetStockPen(0));
      GDIframeRect(dc, &box);
      GDIselectObject(dc, was);
      GDIdrawText(dc, x, t, bytes, n, kJstLeft);
    }
  } else if (n > 0) {
    // Here x is the anchor for the justification passed on, not the text's left edge as in the
    // box: centred between 0 and 99 it is 50.
    const int32_t x = spec.justification == kJstRight    ? rect.right
                      : spec.justification == kJstCentre ? rect.left + (rect.right - rect.left + 1) / 2
                                                         : rect.left + 2;
    GDIdrawText(dc, x, rect.top, bytes, n, spec.justification == kJstRight    ? kJstRight
                                           : spec.justification == kJstCentre ? kJstCentre
                                                                              : kJstLeft);
  }
  GDIendText(dc, &in);
}

void tqfld::drawKnobSquares(HDCstruct* dc, const qrect& c, bool locked) {
  if (dc == nullptr) return;
  const qrect squares[4] = {{c.top, c.left, c.top + kKnobSize, c.left + kKnobSize},
                            {c.top, c.right - kKnobSize, c.top + kKnobSize, c.right},
                            {c.bottom - kKnobSize, c.left, c.bottom, c.left + kKnobSize},
                            {c.bottom - kKnobSize, c.right - kKnobSize, c.bottom, c.right}};
  const uint32_t colour = GDIresolveColor(kKnobColour);
  // The squares are filled through the text colour, so the caller's is kept and put back after the
  // loop.
  const uint32_t text = GDIgetTextColor(dc);
  HPENstruct* pen = locked ? GDIcreatePen(1, colour, 0) : nullptr;
  HPENstruct* was = pen ? GDIselectObject(dc, pen) : nullptr;
  // Taken by value because the locked look shrinks it: a square from 0 to 4 is framed, then filled
  // white from 1 to 3.
  for (qrect square : squares) {
    if (locked) {
      GDIframeRect(dc, &square);
      square = {square.top + 1, square.left + 1, square.bottom - 1, square.right - 1};
      GDIsetTextColor(dc, 0xFFFFFF);
    } else {
      GDIsetTextColor(dc, colour);
    }
    GDIfillRect(dc, &square, GDIgetStockBrush(0));
  }
  GDIsetTextColor(dc, text);
  if (pen) {
    // The old pen goes back first, as a pen must not be deleted while a device has it selected.
    GDIselectObject(dc, was);
    GDIdeleteObject(pen);
  }
}

void tqfld::drawSelectKnobs(HDCstruct* dc) {
  if (dc == nullptr || !WNDisValid(mHwnd)) return;
  qrect client{};
  WNDgetClientRect(mHwnd, &client);
  drawKnobSquares(dc, client, lookslocked());
}
