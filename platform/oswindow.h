#pragma once
// Top-level windows of the platform: one SDL2 window each (when the
// program has a display, or the offscreen driver the tests use), with a
// Cairo back buffer that the window tree draws into through one device
// context, and the area that needs painting (the update region). An update
// pass paints the tree into the back buffer and shows it with one copy of
// what changed since the last.
//
// Without a display (no DISPLAY, no SDL_VIDEODRIVER) a top-level window is
// its back buffer and state alone: nothing is shown. The machine object
// that makes these for the program's windows and turns the platform's
// window events into the layer's calls is in platform/wndevents.h.
// Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdiregion.h"
#include "platform/screen.h"

struct SDL_Window;
struct _cairo_surface;
class HDCstruct;
struct HWNDstruct;
struct HWNDwinStruct;

// Attributes of a top-level window.
inline constexpr uint32_t kOSresizable = 0x10;
inline constexpr uint32_t kOSliveResize = 0x10000000;
// Window classes that matter to the layer: overlays (drag images and the
// rubber band: borderless, always on top, their pixels carrying alpha),
// help tags (tooltips: borderless and on top like overlays, shown as the
// platform's tooltips, never taking the keyboard, and letting the
// pointer's input through to the window under them) and drawers.
inline constexpr int32_t kOSclassDocument = 6;
inline constexpr int32_t kOSclassHelp = 10;
inline constexpr int32_t kOSclassOverlay = 14;
inline constexpr int32_t kOSclassDrawer = 20;
// The size of the grow box of a resizable window, at its bottom-right
// corner.
inline constexpr int32_t kOSgrowBox = 15;

class OSwindow {
 public:
  // A hidden window whose content is the rectangle r of the desktop
  // (global coordinates, right and bottom inclusive).
  OSwindow(const qrect& r, uint32_t attributes, int32_t windowclass = kOSclassDocument);
  ~OSwindow();
  OSwindow(const OSwindow&) = delete;
  OSwindow& operator=(const OSwindow&) = delete;

  // The live windows, front to back.
  static const std::vector<OSwindow*>& all();
  static bool isValid(const OSwindow* w);
  // The frontmost visible window whose content holds a global point.
  static OSwindow* at(qpoint global);
  // The window of an SDL window id, or null.
  static OSwindow* fromid(uint32_t id);

  // The back buffer's device context (the window's device context): what
  // is drawn through it counts as changed. And the buffer's pixels
  // themselves, to be changed directly: the whole window counts as changed,
  // or only the region changing names (port coordinates).
  HDCstruct* dc() const { return mDC; }
  _cairo_surface* backbuffer();
  _cairo_surface* backbuffer(const qrgn& changing);
  SDL_Window* sdl() const { return mSDL; }
  uint32_t id() const { return mId; }

  // The content's rectangle on the desktop; the port's bounds are the same
  // size at (0, 0).
  qrect bounds() const { return mBounds; }
  int32_t width() const { return mBounds.right - mBounds.left + 1; }
  int32_t height() const { return mBounds.bottom - mBounds.top + 1; }
  // Moves and sizes the window; a new size gets a new, cleared back buffer
  // and the whole window needs painting. A window manager may put the
  // window elsewhere than asked: the bounds are where it is.
  void setbounds(const qrect& r);
  void move(int32_t left, int32_t top);
  // The frame the desktop's window manager draws around the content: how
  // far it reaches beyond each side (top, left, bottom, right). All 0
  // where nothing can be known: without a display, on a desktop without a
  // window manager (Xvfb alone), or before the manager has framed the
  // window.
  qrect frameinsets() const;

  uint32_t attributes() const { return mAttributes; }
  int32_t windowclass() const { return mClass; }
  int32_t kind = 0;  // the window kind (1001: a drag image)
  bool visible() const { return mVisible; }
  void show(bool on);
  // Highlighted: the active window.
  bool active() const { return mActive; }
  void setactive(bool on) { mActive = on; }
  void tofront();
  // Asks the platform for the keyboard focus for the (shown) window,
  // without bringing it forward where the platform allows that, else by
  // raising it; counted. A hidden window or a help tag asks for nothing.
  void takefocus();
  int32_t focusrequests() const { return mFocusRequests; }
  void settitle(const std::string& utf8);

  // The area that needs painting, port coordinates (it is shown again once
  // painted, even when its pixels stay as they were).
  void invalidate(const qrgn& r);
  void invalidate(const qrect& r) { invalidate(qrgn(r)); }
  void validate(const qrgn& r);
  bool updatepending() const { return !mUpdate.empty(); }
  const qrgn& updateregion() const { return mUpdate; }
  // Whether the back buffer holds pixels the platform window does not show.
  bool changespending() const { return !mChanged.empty(); }
  // Takes the pending update region, leaving none.
  qrgn takeupdate();

  // Shows the back buffer in the platform window: one copy of what changed
  // since the last present, or of the whole buffer when the platform's
  // window surface is new; counted.
  void present();
  int32_t presents() const { return mPresents; }

  // The shared record of the window tree on this window, null for none.
  HWNDwinStruct* tree = nullptr;
  // The window manager's window this one is, null for the layer's own
  // (drag images, overlays).
  void* refcon = nullptr;
  // Minimised and zoomed by the platform.
  bool minimised = false;

 private:
  // The place the display gives the window now (SDL learns it as the
  // window moves, sending no event).
  void followplace();
  void makebuffer();
  void changedall();
  qrect whole() const { return qrect{0, 0, height() - 1, width() - 1}; }
  qrect mBounds;
  uint32_t mAttributes;
  int32_t mClass;
  // Overlays and help tags: windows of the layer's own that the pointer
  // finds nothing in.
  bool floating() const { return mClass == kOSclassOverlay || mClass == kOSclassHelp; }
  bool mVisible = false;
  bool mActive = false;
  SDL_Window* mSDL = nullptr;
  uint32_t mId = 0;
  _cairo_surface* mBuffer = nullptr;
  HDCstruct* mDC = nullptr;
  qrgn mUpdate;
  // The back buffer's pixels changed since the last present, port
  // coordinates; and the platform surface that present last copied into.
  qrgn mChanged;
  const void* mShown = nullptr;
  int32_t mShownWidth = 0, mShownHeight = 0;
  int32_t mPresents = 0;
  int32_t mFocusRequests = 0;
};

// Whether the environment names a display to reach (DISPLAY or
// WAYLAND_DISPLAY set and not empty), without starting anything.
bool OSdisplaynamed();
// Whether SDL's video is up (a display, or the offscreen or dummy driver
// that SDL_VIDEODRIVER names); the first call starts it when one is named.
bool OSvideo();
// Whether the video shows on a real display (not offscreen or dummy).
bool OSdisplay();
// The same, asked without starting the video: false until something that
// shows windows has started it.
bool OSdisplayUp();
