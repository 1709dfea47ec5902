#pragma once
// The window manager: one tqwnd for each top-level window of the program,
// the front-to-back order of them all, the top window, and the working area
// of the screen that windows are placed in. A file of its own because every
// window of every layer above is one of these.
//
// There is no display on the machines this runs on: a window is its state
// (rectangle, visibility, place in the order, what it shows) and nothing is
// drawn. All windows live in one document layer; palettes, toolbars,
// sheets and drawers come with the rest of the window manager. Only the
// main thread makes, orders and deletes windows.

#include <cstdint>
#include <string>

#include "platform/screen.h"
#include "platform/types.h"

// The window field that fills a window (the field layer's; not owned by
// the window yet: its owner deletes the window with it).
class tqwfld;

class tqwnd {
 public:
  // Window numbers (gnum) that say what a window shows.
  static constexpr int32_t kWindowInstance = 700;  // an open window instance of a library
  static constexpr int32_t kClassEditor = 400;
  static constexpr int32_t kToolTip = 10151;

  // A hidden window with the outer rectangle r (global coordinates) for fld;
  // instance: an open window instance (gnum 700). It stands behind every
  // other window until it comes to the front.
  tqwnd(tqwfld* fld, const qrect& r, int32_t style, uchar instance);
  // Leaves the order; the top window is forgotten when it was this one.
  ~tqwnd();
  tqwnd(const tqwnd&) = delete;
  tqwnd& operator=(const tqwnd&) = delete;

  // --- what the window is ---
  tqwfld* wfld = nullptr;  // the window field, set by the field (tqwfld::setWind)
  int32_t gnum = 0;        // what the window shows (above); the window field's kind
  int32_t waunq = 0;       // the window's unique number, from 1
  int32_t style = 0;       // the style word (kind in bits 0-3)

  // --- state ---
  bool isvisible() const { return mVisible; }
  void setvisible(uchar show);
  // The sides a window rectangle can hold: the platform keeps them in
  // 16 bits, so a place or size that puts an edge beyond is refused.
  static constexpr int32_t kLeastCoord = -32768;
  static constexpr int32_t kGreatestCoord = 32767;
  static bool fitscoord(int64_t v) { return v >= kLeastCoord && v <= kGreatestCoord; }

  // The outer rectangle; setwrect moves and sizes the window (display: the
  // platform is told; without one only the state changes). Unless the
  // window's floating flag is set, the rectangle's size becomes its
  // designed size.
  void getwrect(qrect& r) const { r = mRect; }
  void setwrect(const qrect& r, uchar display);
  // The flag set while the working area floats a window (its designed
  // size is then kept).
  static constexpr uchar kFloating = 0x10;
  uchar flags = 0;
  // How the window follows the working area's size: bits 0-1 across (3
  // moves with the right edge, 1 or 2 stretches), bits 2-3 down (0xC moves,
  // 4 or 8 stretches).
  uint32_t floatmode = 0;
  // The size the window was designed at (set by setwrect).
  int32_t designedwidth = 0, designedheight = 0;
  bool iszoomed() const { return mZoomed; }
  void setzoomed(bool on) { mZoomed = on; }
  // The title the window shows (UTF-8).
  const std::string& gettitle() const { return mTitle; }
  void settitle(const std::string& title) { mTitle = title; }

  // Brings the window in front of every other one; show: it is made
  // visible too. activate has no effect without a display.
  void tofront(uchar activate, uchar show);
  // Sends the window behind every other one.
  void toback();

  // --- the order ---
  // A pointer names a window that still exists.
  static bool isValid(const tqwnd* w);
  // Steps front to back over the visible windows: from null the top one,
  // else the one behind w; false (w null) after the last, and from a window
  // that no longer exists.
  static bool nextWindow(tqwnd*& w);
  // The frontmost visible window, or null.
  static tqwnd* topWindow();
  // The frontmost window (visible or not) with that window number, or null.
  static tqwnd* findWindowOfgnum(int32_t number);
  // The window (visible or not) whose unique number is serial, or null.
  static tqwnd* findWindowOfSerial(int32_t serial);
  // The number of windows, hidden ones included.
  static int32_t count();
  // The unique number the newest window was given (0 before the first).
  // The one answer of the window manager that any thread may read: a
  // method stack of a thread arms a wait with it.
  static int32_t lastserial();
  // What follows a change of the visible windows or of their order (a
  // window shown, hidden, brought forward, sent back or deleted): the shell
  // rebuilds its Window menu. Installed by the shell (null: nothing
  // follows); answers the previous one.
  using changedproc = void (*)();
  static changedproc setwindowschanged(changedproc proc);

  // --- the working area ---
  // The working area's size: the main screen less the menu bar and the
  // strips docked toolbars take (GDIgetScreenRect with 15), moved to the
  // origin; its bottom and right 2 pixels less each when a strip is taken
  // at the bottom or the right edge.
  static void getWorkingRect(qrect& rect);
  // The working area last remembered (set at start-up).
  static qrect smCurrentWorkingRect;

  // --- placement ---
  // The first free cascade position for area: positions 12 pixels apart
  // diagonally from its top-left, in series of 6 to 20 (the area's height
  // divided by 36), each later series further right; a position is taken
  // when another window (not this one, not a palette) has its top-left
  // there.
  void stackwind(const qrect& area, qrect& result) const;
  // Moves a rectangle (global coordinates) to the next free cascade
  // position, keeping its size; the working area's top-left when that
  // would leave the working area.
  void cascadeWindow(qrect& rect) const;
  // Centres the window in the working area unless it is as wide or as tall.
  void centreWindow();
  // Floats every window with a float mode after the working area's size
  // changed (only while the toolbar manager exists).
  static void floatWindows();
  // Shifts windows after the strip at an edge (1 top, 2 bottom, 3 left, 4
  // right) changed from oldSize.
  static void adjustWindows(short edge, short oldSize);
  // The toolbar manager's answer whether screen toolbar n is visible;
  // installed by the toolbar layer (null: there is no toolbar manager).
  using toolbarproc = bool (*)(int32_t n);
  static toolbarproc setToolbarProc(toolbarproc proc);
  // The window's kind bits mark a runtime palette (0x20 in the upper four
  // bits of the style's low byte).
  bool ispalette() const { return (style & 0xF0) == 0x20; }

 private:
  qrect mRect;
  bool mVisible = false;
  bool mZoomed = false;
  std::string mTitle;
};
