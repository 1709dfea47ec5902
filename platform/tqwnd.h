#pragma once
// The window manager: one tqwnd for each top-level window of the program,
// the front-to-back order of them all, the top window, and the working area
// of the screen that windows are placed in. A file of its own because every
// window of every layer above is one of these.
//
// Each window owns a top-level platform window (OSwindow): with a display
// it shows; without one it is its back buffer and state. Windows live in
// nine groups by the layer of their style word (pop-ups in front, document
// windows at the back); a window comes to the front of its group or goes
// to its back. A window can carry one sheet (a modal child over its top
// edge) or drawer (a child beside it). Closing is two-phase: wclose asks
// the window field and marks the window closing, checkwclosed deletes it
// between events. Only the main thread makes, orders and deletes windows.

#include <cstdint>
#include <string>

#include "platform/screen.h"
#include "platform/types.h"

// The window field that fills a window (the field layer's; not owned by
// the window yet: its owner deletes the window with it).
class tqwfld;
struct HWNDstruct;
class OSwindow;
union SDL_Event;

class tqwnd {
 public:
  // Window numbers (gnum) that say what a window shows.
  static constexpr int32_t kWindowInstance = 700;  // an open window instance of a library
  static constexpr int32_t kDialogKind = 200;       // a dialog window of the program's own
  static constexpr int32_t kClassEditor = 400;
  static constexpr int32_t kToolTip = 10151;

  // A hidden window with the outer rectangle r (global coordinates) for fld;
  // instance: an open window instance (gnum 700). It stands at the back of
  // its group until it comes to the front. The style's layer is derived
  // from its kind when bits 4-7 are 0; an instance's dialog, plain and
  // floating kinds lose the grow box, and every kind but the document kind
  // the zoom box.
  tqwnd(tqwfld* fld, const qrect& r, int32_t style, uchar instance);
  // A window made from window resource resNum: its rectangle, style and
  // title (with the minimised icon its title names); null when the
  // resource cannot be opened. The caller loads its fields.
  static tqwnd* fromResource(tqwfld* fld, int32_t resNum);
  // Leaves the order (the top window is recomputed when it was this one),
  // lets go of an attached sheet or drawer and of the window it is
  // attached to, tells the window field, and destroys the platform window.
  ~tqwnd();
  tqwnd(const tqwnd&) = delete;
  tqwnd& operator=(const tqwnd&) = delete;

  // --- what the window is ---
  tqwfld* wfld = nullptr;  // the window field, set by the field (tqwfld::setWind)
  int32_t gnum = 0;        // what the window shows (above); the window field's kind
  int32_t waunq = 0;       // the window's unique number, from 1
  int32_t style = 0;       // the style word (below)
  int32_t minIcon = 0;     // the picture shown for the minimised window
  int32_t resNum = 0;      // the window resource it was made from, 0 for none
  // The window's group field: windows that share one are activated and
  // closed together (null: the window is a group of its own).
  const void* grpfld = nullptr;
  // The platform window (owned).
  OSwindow* window() const { return mOS; }
  // The window of a platform window, or null.
  static tqwnd* ofOSwindow(const OSwindow* os);

  // --- the style word ---
  // Bits 0-3 the kind, 4-7 the layer (0: from the kind), then the boxes and
  // a drawer's edge.
  enum : int32_t {
    kKindDocument = 0, kKindModal = 1, kKindPlainFrame = 2, kKindPlain = 3, kKindFloating = 4,
    kKindPlain5 = 5, kKindFloating6 = 6, kKindSheet = 7, kKindDrawer = 8,
  };
  static constexpr int32_t kKindMask = 0x0F, kLayerMask = 0xF0;
  static constexpr int32_t kStyleCloseBox = 0x100, kStyleResizable = 0x200, kStyleZoomBox = 0x400;
  static constexpr int32_t kStyleMovable = 0x800;  // modal: movable; floating: shows its title
  static constexpr int32_t kStyleOnTop = 0x1000;   // kinds 0-3: layer 0x60 unless one is named
  static constexpr int32_t kStyleCollapse = 0x4000;
  static constexpr int32_t kStyleDrawerEdge = 0xF0000;  // 1 top, 2 left, 3 bottom, 4 right
  // Layers: pop-ups, system windows, runtime windows kept on top, three of
  // toolbars, runtime palettes, documents.
  static constexpr int32_t kLayerPopup = 0x80, kLayerSystem = 0x70, kLayerOnTop = 0x60, kLayerToolbar1 = 0x50,
                           kLayerToolbar2 = 0x40, kLayerToolbar3 = 0x30, kLayerPalette = 0x20, kLayerDocument = 0x10;
  int32_t kind() const { return style & kKindMask; }
  int32_t layer() const { return style & kLayerMask; }
  // The window group of a layer: 1 (pop-ups, frontmost) to 8 (documents).
  static int32_t groupOfLayer(int32_t layer);
  int32_t group() const;
  // The layer a style with no layer gets from its kind (the window number
  // decides for a floating window: an instance's palette).
  static int32_t layerFromStyle(int32_t style, int32_t gnum);
  // The platform definition the kind and boxes choose (1024 a document
  // window ... 1500 a drawer).
  static int32_t definitionOf(int32_t style);
  bool isToolbar() const;
  bool isRuntimeWindow() const { return gnum == kWindowInstance && (layer() == kLayerDocument || layer() == kLayerOnTop); }
  bool isRuntimePalette() const { return gnum == kWindowInstance && layer() == kLayerPalette; }
  bool isDocumentLayer() const;
  // Layers that stepping visits unless asked for all: 0x10, 0x20, 0x60,
  // 0x70, 0x80.
  static bool isNormalLayer(int32_t layer);

  // --- state and link flags ---
  // (kStateHadToTop: the window has had its first to-top event.)
  static constexpr uchar kStateClosing = 0x01, kStateMinor = 0x02, kStateSizingBorder = 0x04, kStateHadToTop = 0x08,
                         kStateMade = 0x10, kStateModal = 0x20, kStateMinimised = 0x40;
  static constexpr uchar kLinkFloating = 0x04, kLinkHiddenInBack = 0x08, kLinkWantsSheets = 0x10, kLinkSheet = 0x20,
                         kLinkDrawer = 0x40, kLinkActive = 0x80;
  uchar stateFlags = kStateMade;
  uchar linkFlags = 0;
  bool isclosing() const { return (stateFlags & kStateClosing) != 0; }
  bool isactive() const { return (linkFlags & kLinkActive) != 0; }
  // Joins the window to a group (minor: it closes with closeminors).
  void setgrpfld(const void* group, uchar minor);

  // --- state ---
  bool isvisible() const { return mVisible; }
  void setvisible(uchar show);
  // The sides a window rectangle can hold: the platform keeps them in
  // 16 bits, so a place or size that puts an edge beyond is refused.
  static constexpr int32_t kLeastCoord = -32768;
  static constexpr int32_t kGreatestCoord = 32767;
  static bool fitscoord(int64_t v) { return v >= kLeastCoord && v <= kGreatestCoord; }

  // The outer rectangle (the content grown by the frame's insets, which
  // are 0 where the desktop says nothing of a frame); setwrect moves and
  // sizes the window to it (display: the platform is told; without one
  // only the state changes). Unless the window's floating flag is set, the
  // rectangle's size becomes its designed size. Nothing for a minimised
  // window.
  void getwrect(qrect& r) const { r = mRect; }
  void setwrect(const qrect& r, uchar display);
  // The content rectangle (global coordinates); setcrect moves and sizes
  // the window to the content r (nothing when it is the present one), the
  // window tree's frame window with it, and leaves r in its local form
  // (0, 0, height, width).
  void getcrect(qrect& r) const;
  void setcrect(qrect& r);
  // Outer to content and content to outer, by the frame's insets now.
  void ctocrect(qrect& r) const;
  void ctowrect(qrect& r) const;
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
  // The title the window shows (UTF-8). A floating window that does not
  // show its title (no style bit 0x800) gets none; otherwise a doubled '&'
  // after the first '&' shows as one.
  const std::string& gettitle() const { return mTitle; }
  void settitle(const std::string& title);
  // A window resource's title: "name+icon~title" or "name~title" gives the
  // title and the minimised icon (2000 without a number); a title without
  // '~' stands as it is.
  static std::string parseResourceTitle(const std::string& text, int32_t& icon);
  static constexpr int32_t kDefaultResourceIcon = 2000, kInstanceIcon = 2006;
  // The minimised icon: 0 means 2006 for instances and class editors.
  void setMinIcon(int32_t id);

  // Minimising and zooming (events follow through the platform window).
  // Takes the rectangle and minimised state the user gave the platform
  // window.
  void followPlatform();
  void minimize(uchar);
  void maximize(uchar);
  void restore(uchar, uchar);

  // Brings the window to the front of its group (a window of the document
  // or palette layer brought forward over windows kept on top demotes
  // those into the document group behind it; an attached window brings its
  // parent first; a drawer stays just behind its parent); show: it is made
  // visible too. It becomes the top window and the enabled states follow.
  void tofront(uchar activate, uchar show);
  // Sends the window to the back of its group.
  void toback();
  // Places the window just behind w when w is valid and in the same group
  // (else: the back of its group).
  void toback(tqwnd* w);

  // --- the keyboard focus ---
  // The window takes the keys: it becomes the focus window and its
  // platform window asks for the keyboard focus.
  void setfocus();
  // The window that took the keys last, while it lives (null: none).
  static tqwnd* focusWindow();

  // --- activation ---
  // The front document window is active with every document window that
  // shares its group field; palettes, toolbars and pop-ups are always
  // active; every other document window is inactive. Nothing while the
  // program is in the background.
  static void checkenables();
  void enable(uchar active);
  static tqwnd* topDocumentWindow();
  static tqwnd* topPaletteWindow();
  // Runtime palettes float over the runtime windows only while a runtime
  // window, a runtime palette or a system window is on top; with any other
  // window on top they go behind the documents (smUserFloatBehind; main thread).
  static void checkUserPalettes();
  static inline bool smUserFloatBehind = false;
  // Whether a click may reach target while top (null: the top window) is
  // on top: a modal top window refuses clicks elsewhere but in its sheet
  // or drawer, in IDE windows when it is an instance, and in floating
  // windows unless it is kept on top.
  static bool canClickBehind(tqwnd* top, tqwnd* target);
  // The test whether a window field is modeless (installed by the field
  // layer; null: a window is modal when its state says so).
  using modelessproc = bool (*)(tqwnd* w);
  static modelessproc setModelessProc(modelessproc proc);
  // Whether the program is in the background; switching hides palettes
  // and toolbars and shows them again (application switches).
  static bool inback();
  static void appDeactivate();
  static void appActivate();

  // --- child windows ---
  // A window made as the child of another: a click on it brings the parent
  // window to the front in its place.
  tqwnd* parentWindow = nullptr;  // the window this one is the child of
  tqwnd* childWindow = nullptr;   // this window's child (the last made)
  bool isChildWindow = false;     // marked as a child window
  // Makes this window the child of parent (null: of none), marked as a
  // child window or not; a previous parent, and a previous child of
  // parent, forget the link.
  void setParentWindow(tqwnd* parent, bool markChild);

  // --- sheets and drawers ---
  tqwnd* attachedTo = nullptr;  // the parent of a sheet or drawer
  tqwnd* attached = nullptr;    // this window's sheet or drawer
  // Attaches this sheet or drawer to parent (null: detaches it); a previous
  // parent forgets it.
  void setSheetDrawerParent(tqwnd* parent);
  // The edge a drawer opens at: 1 top, 2 left, 4 bottom, 8 right, 0 default.
  int32_t drawerEdge() const;
  // The sheet whose modal loop runs on this window (null: none).
  tqwnd* modalSheet = nullptr;
  // Runs the modal loop of a sheet attached to parent until
  // sheetExitModalLoop(sheet), until the sheet goes, or (without a display)
  // until no event comes that could end it. Meanwhile the menus are in
  // their data-access state, the rest of the program's events are blocked
  // (posted messages wait), only the sheet takes the mouse, and a press in
  // another of the program's windows rings the bell (msgsheet::setbell's).
  // filter sees each event first (true: it took it). Loops nest.
  using sheetfilter = bool (*)(const SDL_Event& e, void* data);
  static void sheetModalLoop(tqwnd* parent, tqwnd* sheet, sheetfilter filter = nullptr, void* data = nullptr);
  // Ends the running loop of sheet (nothing when none runs for it).
  static void sheetExitModalLoop(tqwnd* sheet);
  // The parent of the innermost sheet loop (null: none runs).
  static tqwnd* modalSheetParent();
  // Sets the menus' data-access state and answers the one before (installed
  // by the shell; null: the menus have none).
  using damenuproc = uchar (*)(uchar on);
  static damenuproc setDamenuProc(damenuproc proc);
  // Places a shown sheet over its parent's top edge, centred, or a shown
  // drawer beside the parent at its edge (after the parent moved or sized).
  void placeAttached();

  // --- closing ---
  // What the window field answers and is told as its window closes
  // (installed by the field layer; null: a window closes without asking).
  struct fieldview {
    bool (*closeInstance)(tqwfld* f, uchar ask) = nullptr;  // may the window close
    void (*willClose)(tqwfld* f) = nullptr;                 // it is going to
    void (*groupWillClose)(const void* group) = nullptr;    // its group is closing
    void (*destroy)(tqwfld* f) = nullptr;  // deletes the field, which deletes its window
  };
  static void setFieldView(const fieldview& view);
  // Closes the window: false when the field (or the attached sheet or
  // drawer) refused; the window is marked closing with every window of its
  // group when it owns its group field, and deleted now with deleteNow,
  // else by the next checkwclosed.
  bool wclose(uchar deleteNow, uchar ask);
  bool wcloseChild(uchar deleteNow, uchar ask);
  // Deletes every window marked closing; true when it deleted one.
  static bool checkwclosed();
  static void closeall();
  static void closeminors();
  static void forcecloseall();

  // --- the order ---
  // A pointer names a window that still exists.
  static bool isValid(const tqwnd* w);
  // Steps front to back over the windows of the normal layers, shown or
  // hidden (a window still being built, a hidden drawer), closing ones left
  // out: callers that want only what the user sees test isvisible. Without
  // runtime palettes: from null the top document window, then each below
  // it. With palettes, two sections: the top window's (palettes, or the
  // rest) from the top window down, then the other from its top window
  // down. False (w null) after the last, and from a window that no longer
  // exists.
  static bool nextWindow(tqwnd*& w);
  // Steps back to front, mirroring nextWindow: without runtime palettes
  // from the bottom document window up; with them, the top window's
  // section from its bottom window up, then the other section's from its
  // bottom up.
  static bool previousWindow(tqwnd*& w);
  // The first visible document window, or runtime palette, from the back.
  static tqwnd* bottomDocumentWindow();
  static tqwnd* bottomPaletteWindow();
  // The top window: the last brought to the front that is still valid and
  // open, else the frontmost visible one, or null.
  static tqwnd* topWindow();
  static void setTopWindow(tqwnd* w);
  // The frontmost window (visible or not) with that window number, or null.
  static tqwnd* findWindowOfgnum(int32_t number);
  // The window parts a point can be in: none (the desktop), the content,
  // the grow box, and the sizing border of a window whose border is the
  // program's (the bottom and sides, or the top).
  enum : int16_t { kPartNone = 0, kPartContent = 3, kPartGrow = 5, kPartSizingBorder = 16, kPartSizingTop = 17 };
  // The window and part under a global point. A tool tip lets the point
  // through to the first shown window below it whose content holds it.
  // With hwnd: the window field's frame window (its parent when it has
  // one), false for no window.
  static bool findWindow(qpoint pt, tqwnd*& w, int16_t& part, HWNDstruct** hwnd = nullptr);
  // findWindow, and the sizing borders: a point within the border width
  // (8 for a style with bit 0, else 3) inside a window that has a sizing
  // border and is not zoomed is its part 17 on the top edge, else 16. In a
  // window that shows a grow box, the content's bottom-right square of 15
  // pixels (23 for a modal dialog) is the grow box, part 5.
  static int16_t findwind(qpoint pt, tqwnd*& w);
  // A resizable class editor whose window field's frame shows a grow box
  // (the frame window's exstyle kWSEgrowBox).
  bool showsGrowBox() const;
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
  // The working area last remembered (main thread only: start-up, bars).
  static qrect smCurrentWorkingRect;

  // --- placement ---
  // The cascade position of a new document window in area: n slots (the
  // area's height divided by 36, 6 to 20) 12 pixels apart diagonally from
  // its top-left. A slot is taken by another document window over the area
  // whose top lies in it; when all are, the next column of slots (n x 12 +
  // 12 further right) is tried, counting only the windows in that column.
  // Slot k: the area moved down and right by 12 k (plus the column), its
  // bottom and right 12 (n - k) in from the area's.
  void stackwind(const qrect& area, qrect& result) const;
  // The zoomed standard state: the working screen inset by 2, less the
  // space an attached drawer takes (setUser: also the user state).
  void setzoomstate(uchar setUser);
  const qrect& standardState() const { return mStandard; }
  const qrect& userState() const { return mUser; }
  // Takes an attached drawer's space off r, at the drawer's edge.
  void subtractdrawers(qrect& r) const;
  // Local and global coordinates of the window.
  void tolocal(qpoint& p) const { p.v -= mRect.top, p.h -= mRect.left; }
  void toglobal(qpoint& p) const { p.v += mRect.top, p.h += mRect.left; }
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
  // Lets go of the window's parent and child links, both ways.
  void unlinkfamily();
  // The first window of the normal layers, visible and not closing, at or
  // below from (withFrom) or below it (null: from the front), in a section
  // of stepping (0 any, 1 palettes, 2 the rest).
  static tqwnd* stepBelow(const tqwnd* from, bool withFrom, int32_t section);
  // The same, stepping upwards from the back.
  static tqwnd* stepAbove(const tqwnd* from, bool withFrom, int32_t section);
  void place(bool front);
  // The platform windows take the order of the windows (after every
  // change of order but a new window's place at the back of its group).
  static void showOrder();
  // Where the window's group stands in the order (its group number, but
  // behind the documents for palettes sent there).
  int32_t orderRank() const;
  qrect mRect;
  qrect mStandard, mUser;
  bool mVisible = false;
  bool mZoomed = false;
  std::string mTitle;
  OSwindow* mOS = nullptr;
};
