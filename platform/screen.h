#pragma once
// Screen geometry for placing windows: the usable rectangle of the screens,
// the strips reserved at the screen edges (docked toolbars, the help
// window), and rectangle arithmetic.
//
// Until the window layer is open there is no display to ask: the screens are
// then answered as one main screen of kDefaultScreenWidth by
// kDefaultScreenHeight pixels at (0, 0), and the program has no global menu
// bar (its height is 0).

#include <cstdint>

#include "platform/types.h"

// A rectangle in global coordinates; right and bottom are inclusive.
struct qrect {
  int32_t top = 0;
  int32_t left = 0;
  int32_t bottom = 0;
  int32_t right = 0;
};

// A point: vertical first, then horizontal.
struct qpoint {
  int32_t v = 0;
  int32_t h = 0;
};

inline constexpr int32_t kDefaultScreenWidth = 1280;
inline constexpr int32_t kDefaultScreenHeight = 1024;

// Flags of GDIgetScreenRect.
inline constexpr uint32_t kScreenLessTop = 0x01;     // less reserved strip 1 (top)
inline constexpr uint32_t kScreenLessBottom = 0x02;  // less reserved strip 2 (bottom)
inline constexpr uint32_t kScreenLessLeft = 0x04;    // less reserved strip 3 (left)
inline constexpr uint32_t kScreenLessRight = 0x08;   // less reserved strip 4 (right)
inline constexpr uint32_t kScreenWithMenuBar = 0x40; // keep the menu bar's strip
inline constexpr uint32_t kScreenAll = 0x80;         // all screens together, not the main one

// The bounds of all screens together (left and top never above 0).
void doGetAllScreens(qrect* r);
// The main screen's bounds.
void doGetMainScreen(qrect* r);
// Tests stand the main screen elsewhere on the desktop, its top left corner
// at origin and its size kept; a run never does, and it stays at (0, 0).
void placeMainScreenForTest(qpoint origin);
// The main screen (or with kScreenAll all screens), less the menu bar unless
// kScreenWithMenuBar, less the reserved strips the flags 1, 2, 4, 8 name.
void GDIgetScreenRect(uint32_t flags, qrect* r);
// Sets reserved strip n (1 top, 2 bottom, 3 left, 4 right) and gives its
// previous size; 0 and nothing done for another n.
int32_t GDIrestrictScreenRect(short n, int32_t value);
// The size of reserved strip n; 0 for another n.
int32_t GDIgetScreenRestriction(short n);
// The intersection of a and b into out; true when it is not empty.
bool GDIintersectRect(qrect* out, const qrect* a, const qrect* b);
// Whether a point lies in a rectangle (its right and bottom edges too), and
// whether two rectangles are the same.
inline bool GDIptInRect(const qrect* r, const qpoint* p) {
  return p->v >= r->top && p->v <= r->bottom && p->h >= r->left && p->h <= r->right;
}
inline bool GDIequalRect(const qrect* a, const qrect* b) {
  return a->top == b->top && a->left == b->left && a->bottom == b->bottom && a->right == b->right;
}
// Whether the menu bar shows, and its height (0 when it does not show).
bool IsMenuBarVisible();
// The strip the program's main window (its menu bar) takes at the top of
// the main screen: set when it opens, 0 when it closes (none until then).
void setMenuBarStrip(int32_t height);
// Full-screen mode: the menu bar is hidden (and the windows move up into
// its strip) while the program is in the front; changing the mode hides
// or shows it at once.
uchar getFullScreenMode();
void setFullScreenMode(uchar mode);
// Hides (hide 1) a menu bar that shows, or shows (0) one that is hidden;
// otherwise nothing. With adjust the windows move by the bar's height and
// the toolbars are laid out again. The menu bar's window follows through
// the procedure the shell installs (null: only the strip follows; answers
// the one it replaces).
void hideMenuBar(uchar hide, uchar adjust);
using menubarshowproc = void (*)(bool show);
menubarshowproc setmenubarshowproc(menubarshowproc proc);
// What hideMenuBar does to the strip and the window alone.
void setMenuBarHidden(uchar hidden);
void showMenuBarWindow(bool show);
int32_t GetThemeMenuBarHeight();
