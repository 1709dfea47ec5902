#pragma once
// Buttons and theme controls drawn into device contexts: push buttons in
// the program's theme or in the classic style of hand-placed lines,
// circular buttons, pop-up buttons, combo-box arrows, list heading
// buttons, the toolbar's overflow chevrons and the soft shadow of windows.
// Each routine gives back, in its rectangle argument, the area left for
// the label. Field classes and plug-ins call them.

#include <cstdint>

#include "platform/gdi.h"

// Button flags.
inline constexpr uint32_t kBtnPressed = 0x01, kBtnDefault = 0x02, kBtnInactive = 0x10;
inline constexpr uint32_t kBtnListHeader = 0x20, kBtnSelected = 0x40, kBtnNoPulse = 0x80;
inline constexpr uint32_t kBtnLargeCircular = 0x100, kBtnUpArrow = 0x100, kBtnLeftArrow = 0x200;
inline constexpr uint32_t kBtnNoSortUp = 0x200, kBtnSortPart = 0x400, kBtnSmallCircular = 0x800;
inline constexpr uint32_t kBtnClassic = 0x4000;
// The mouse is over the button (for a combo button also a tool bar's
// frame 11); a combo button sitting flat in a tool bar's frame 12.
inline constexpr uint32_t kBtnHot = 0x2000, kBtnToolFrame = 0x4000;
// The colour that asks for the system's button colours.
inline constexpr uint32_t kBtnSystemColour = 0x80000031;

// A push button; the rectangle becomes the label area and the inset the
// label lies in by is the result (0 in option-click mode: nothing drawn).
int32_t GDIdrawSystemPushButton(HDCstruct* dc, qrect* r, uint32_t frame, int16_t pattern, uint32_t face,
                                uint32_t unused1, uint32_t unused2, uint32_t flags);
int32_t GDIdrawSystem3dPushButton(HDCstruct* dc, qrect* r, uint32_t unused1, uint32_t unused2, uint32_t unused3,
                                  uint32_t flags);
int32_t GDIdraw3dPushButton(HDCstruct* dc, qrect* r, uint32_t unused1, uint32_t unused2, uint32_t unused3,
                            uint32_t flags);
// The theme push or circular button.
int32_t sDrawCarbonPushButton(HDCstruct* dc, qrect* r, uint32_t flags);
void GDIdrawSystemPopup(HDCstruct* dc, qrect* r, uint32_t unused, uint32_t flags);
// A combo box's arrow button: pressed, inactive, hot (kBtnHot) or flat in a
// tool bar (kBtnToolFrame: its face and edge show only while hot or
// pressed).
void GDIdrawComboButton(HDCstruct* dc, qrect* r, uint32_t flags);
// 0 in option-click mode, else 1.
int32_t GDIdrawHeadingButton(HDCstruct* dc, qrect* r, uint32_t unused1, uint32_t unused2, uint32_t flags);
// Button types 1, 4 and 5 have a 2-pixel border, 2 and 3 a 3-pixel one.
void GDIinsetButtonRect(qrect* r, int32_t type);
void GDIinflateButtonRect(qrect* r, int32_t type);
void GDIDrawToolbarArrows(HDCstruct* dc, qrect* r, uint32_t flags);
// The chevrons at (x, y) of the context's y-up coordinates.
void CGContextDrawToolbarArrows(HDCstruct* dc, double x, double y, uint32_t flags);
void CGContextShadowRect(HDCstruct* dc, const GDIcgRect& r);
