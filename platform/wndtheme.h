#pragma once
// Window backgrounds and theme drawing: skins (background pictures shared
// between windows by id), the theme backgrounds a window's user value
// names, inherited backgrounds whose patterns line up across a window,
// theme check boxes, radio buttons and tabs; and the program's own theme,
// "zemra plain", that draws every theme part (buttons of each kind, tabs,
// panes, headers, scroll bars, focus rings, shadows) in the rectangles,
// kinds and states the layer hands it. There is no platform theme to ask.

#include <cstdint>

#include "platform/gdi.h"
#include "platform/screen.h"

struct HWNDstruct;

// Theme ids of backgrounds (a window's user value) and the query forms.
inline constexpr unsigned long kThemeNone = 0, kThemeListHeader = 1, kThemeTabPane = 3, kThemeWhite = 5;
inline constexpr unsigned long kThemeMenuBar = 6, kThemeMenu = 7, kThemeHilited = 253, kThemeInherit = 254;
inline constexpr unsigned long kThemeOwn = 255, kThemeAskHas = 256, kThemeAskSkin = 257;
// Skin modes.
inline constexpr uint8_t kSkinTile = 128, kSkinStretch = 64;
// Theme control types and state bits.
inline constexpr unsigned long kThemeCheckBox = 1, kThemeRadio = 4, kThemeTab = 8;
inline constexpr unsigned long kThemeStateOn = 0x01, kThemeStatePressed = 0x02, kThemeStateInactive = 0x08;
inline constexpr unsigned long kThemeStateSouth = 0x01000000;

long WNDsetSkin(HWNDstruct* h, HPIXMAP picture, HPIXMAP mask, long id, long mode);
HPIXMAP WNDfindSkin(long id);
void WNDfreeSkin(HPIXMAP picture);
// The skins loaded now (for tests: how many references one has).
int32_t WNDskinReferences(long id);
long WNDdrawThemeBackground(HWNDstruct* h, HDCstruct* dc, qrect* rect, unsigned long theme);
// The window's own skin over rect (in dc's coordinates), tiled, stretched
// or placed by its mode, without the colours beneath it: for a window that
// erases its own background first. 0 when it has no skin.
long WNDdrawSkin(HWNDstruct* h, HDCstruct* dc, const qrect* rect);
long WNDdrawThemeControl(HWNDstruct* h, HDCstruct* dc, unsigned long type, unsigned long state, qrect* rect);
long WNDgetThemeControlSize(HWNDstruct* h, HDCstruct* dc, unsigned long type, unsigned long state, qpoint* size);
// The theme's state: it draws (kThemeDrawn) and it tracks the mouse over
// buttons and headings (kThemeHotTracking), as desktop themes here do.
inline constexpr long kThemeDrawn = 0x01, kThemeHotTracking = 0x04;
long WNDgetThemeState(HWNDstruct* h);
void updateDrawerWindow(HWNDstruct* h);
// A pattern rotated so that row i is row (v + i) mod 8 and each row's bits
// turn left by h.
void rotatePat(const uint8_t in[8], int32_t h, int32_t v, uint8_t out[8]);

// The program's theme.
namespace theme {

// Draw states.
inline constexpr int32_t kInactive = 0, kActive = 1, kPressed = 2;
// Button kinds.
inline constexpr int32_t kPush = 0, kCheck = 1, kRadio = 2, kBevel = 3, kArrow = 4, kPopup = 5, kSmallBevel = 8;
inline constexpr int32_t kListHeader = 10, kCircular = 11, kLargeCircular = 12;
// Adornments.
inline constexpr uint32_t kAdornDefault = 1, kAdornLeftArrow = 64, kAdornDownArrow = 128, kAdornUpArrow = 256;
inline constexpr uint32_t kAdornArrowUp = 512, kAdornNoShadow = 1024;
// The mouse is over the button; a flat button (of a tool bar) shows only
// its mark until the mouse is over it or it is pressed.
inline constexpr uint32_t kAdornHot = 2048, kAdornFlat = 4096;

struct button {
  int32_t kind = kPush;
  int32_t state = kActive;
  int32_t value = 0;
  uint32_t adornment = 0;
};

// The colours of the look.
inline constexpr uint32_t kFace = 0xEEEEEE, kFaceHot = 0xF8F8F8, kFacePressed = 0xC4C4C4, kEdge = 0x8A8A8A, kEdgeInactive = 0xC8C8C8;
inline constexpr uint32_t kTrack = 0xE4E4E4, kMark = 0x202020, kMarkInactive = 0xA0A0A0, kRing = 0xD08A3C;
inline constexpr uint32_t kHeader = 0xF2F2F2, kHeaderHot = 0xFAF0E6, kMenuBar = 0xF4F4F4, kPane = 0xE9E9E9, kDrawer = 0xE0E0E0;
// Check boxes and radio buttons are squares of this side.
inline constexpr int32_t kCheckSize = 14;

// Pixel-exact shapes in a context's coordinates, through its clip.
void fill(HDCstruct* dc, const qrect& r, uint32_t colour);
void frame(HDCstruct* dc, const qrect& r, uint32_t colour, int32_t width = 1);
// A one-pixel line, both ends drawn.
void line(HDCstruct* dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour);
void frameEllipse(HDCstruct* dc, const qrect& r, uint32_t colour);
void fillEllipse(HDCstruct* dc, const qrect& r, uint32_t colour);
// A filled triangle pointing up, down, left or right, centred in r.
enum class arrow { up, down, left, right };
void triangle(HDCstruct* dc, const qrect& r, arrow dir, uint32_t colour);

// A button of any kind in r; its content area (where a label goes).
void drawButton(HDCstruct* dc, const qrect& r, const button& b);
qrect buttonContent(const qrect& r, const button& b);
void drawTab(HDCstruct* dc, const qrect& r, bool front, bool south);
void drawTabPane(HDCstruct* dc, const qrect& r);
void drawListViewHeader(HDCstruct* dc, const qrect& r);
void drawMenuBarBackground(HDCstruct* dc, const qrect& r);
void drawMenuBackground(HDCstruct* dc, const qrect& r);
void drawDrawerBackground(HDCstruct* dc, const qrect& r);
void drawFocusRing(HDCstruct* dc, const qrect& r);
// Parts of a scroll bar, and its sizes.
inline constexpr int32_t kPartUpArrow = 20, kPartDownArrow = 21, kPartPageUp = 22, kPartPageDown = 23;
inline constexpr int32_t kPartThumb = 129;
inline constexpr int32_t kScrollArrow = 15, kScrollThumbMin = 10;
// A scroll bar: its two arrow boxes, the track and (when it has a range)
// the thumb; part 20 to 23 or 129 drawn pressed.
void drawScrollBar(HDCstruct* dc, const qrect& r, bool vertical, int32_t min, int32_t max, int32_t value,
                   int32_t page, bool active, int32_t pressedPart);
// The thumb's rectangle of a bar, and the part under a point (20 up arrow,
// 21 down arrow, 22 page up, 23 page down, 129 thumb, 0 none).
qrect scrollThumb(const qrect& r, bool vertical, int32_t min, int32_t max, int32_t value, int32_t page);
int32_t scrollPart(const qrect& r, bool vertical, int32_t min, int32_t max, int32_t value, int32_t page, qpoint p);
// The value a thumb dragged by delta pixels along the bar gives.
int32_t scrollValueFor(const qrect& r, bool vertical, int32_t min, int32_t max, int32_t page, int32_t startValue,
                       int32_t delta);
// The soft shadow around a rectangle: eight strokes of width 8, the i-th of
// alpha 0.02 (i + 1).
void softShadow(HDCstruct* dc, const qrect& r);

}  // namespace theme
