#pragma once
// The preview window field: the window field (kind 900) of the screen
// device's own window, whose client area shows the device's pages. It hands
// painting and page turning to its device, turns mouse drags into the
// device's selection, scrolls by the keys, and maps the toolbar's buttons
// and the Edit menu's Copy and Select All onto the device and its job.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/tqcmd.h"
#include "fields/editcmds.h"
#include "fields/tqwfld.h"
#include "print/prirecords.h"

class OSwindow;
class PRIoutputScreen;
class tqfStatusbar;
class tqwnd;

// Window messages of the preview: a toolbar button (lParam points to its
// number), the Edit menu's state and its commands.
inline constexpr int32_t kMsgToolbarCommand = tqcLocmenu::kLocmenuMessage;
inline constexpr int32_t kMsgEditMenuState = kMsgEditState;
inline constexpr int32_t kMsgEditMenuCommand = tqfld::kMsgEditCommand;
// Edit commands (1 to 7) the preview answers.
inline constexpr int32_t kEditCopy = 4, kEditSelectAll = 6;
// The layouts of the preview's own windows: the continuous view, the page
// view, and the continuous view the caller waits on. Each has a toolbar
// (field 1) along the top and a status bar (field 4) along the bottom.
inline constexpr int32_t kLayoutScreen = 900, kLayoutPreview = 901, kLayoutModal = 903;

// The break test while a preview is the front window (called first by the
// program's break test): false when no visible front window holds a
// preview, true when its device has no job; otherwise the events waiting
// are handled and the answer is true (cancel set when they cancelled the
// job, error 23), or, with none waiting, the idle step runs and it is
// false.
bool testesc_screp(uchar flag, uchar& cancel);

class PRItqfScreen : public tqwfld {
 public:
  static constexpr int32_t kKind = 900;
  explicit PRItqfScreen(PRIoutputScreen* screen);
  // Closes and deletes the device unless the device is what closes (the
  // device deletes the field, then its window).
  ~PRItqfScreen() override;

  // Makes the field's own window at rect (screen coordinates; one 10
  // pixels or less wide or high takes the screen less 2 pixels at the top
  // and the sides and 42 at the bottom), titled, with both scroll bars;
  // false when it cannot be made.
  bool openWindow(const qrect& rect, const std::string& title, int32_t layout);
  // Makes the field inside a screen report field's window (host), filling
  // it, and tells the holding field which job and device it shows; false
  // when the window holds no field or the field cannot be made.
  bool openInside(HWNDstruct* host);
  bool embedded() const { return mHolder != nullptr; }
  // The holding field forgets the job (the preview goes).
  void release();
  OSwindow* oswindow() const { return mOs; }
  // The device closes first: the field no longer closes it.
  void detach() { mScreen = nullptr; }

  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  // A move or resize of the view (71) removes the selection and lays the
  // page view out again unless it is zoomed.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool eraseBackGround(HWNDstruct* hwnd, HDCstruct* dc) override;
  bool scroll(HWNDstruct* hwnd, unsigned msg, unsigned long code, long position, uchar notify) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;

  // A toolbar button: 1 print the page seen, 2 print the job, 3 show it in
  // the page view from the page seen, 5 zoom, 6 save the job; others do
  // nothing. The job's answer (0 for none).
  uint32_t toolbar(int32_t button);
  // The layout's toolbar buttons, left to right, and where each lies in
  // the toolbar's window; whether they take clicks (not while the job runs).
  const std::vector<int32_t>& toolbarButtons() const;
  static qrect buttonRect(size_t index);
  void setToolbarEnabled(bool on);
  bool toolbarEnabled() const { return mToolsOn; }
  HWNDstruct* toolbarWindow() const { return mToolWnd; }
  // The front preview window of besides' layout other than besides (null:
  // none), which a cascaded window is placed from.
  static const PRItqfScreen* frontOfLayout(const PRItqfScreen* besides);
  // The preview field of the front window when that window is visible
  // (null: none).
  static const PRItqfScreen* inFront();
  PRIoutputScreen* device() const { return mScreen; }
  // The window's root (null inside another window).
  HWNDstruct* frameWindow() const { return mFrame; }
  // The status bar (field 4): null for a field inside another window.
  tqfStatusbar* statusBar() const { return mStatus; }
  static constexpr int32_t kToolbarHeight = 28, kStatusHeight = 20;

 private:
  // A point of the window in print units of the device's view.
  qprirect viewPoint(const qpoint& point) const;
  // While a drag holds the mouse past an edge of the view, one tick's
  // scrolling: a step for each step's width past the edge (at least one),
  // within the scroll range.
  void autoScroll(HWNDstruct* h, const qpoint& point);

  PRIoutputScreen* mScreen = nullptr;
  qprirect mAnchor{0, 0, -1, -1};
  bool mDragging = false;
  class frameProc;
  class toolProc;
  OSwindow* mOs = nullptr;
  tqwnd* mWnd = nullptr;
  int32_t mLayout = 0;
  HWNDstruct* mFrame = nullptr;    // the window's root: bars and the view
  HWNDstruct* mToolWnd = nullptr;  // the toolbar
  frameProc* mFrameProc = nullptr;
  toolProc* mToolProc = nullptr;
  tqfStatusbar* mStatus = nullptr;
  bool mToolsOn = true;
  tqfld* mHolder = nullptr;  // the screen report field it lives in
};
