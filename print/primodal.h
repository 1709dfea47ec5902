#pragma once
// The print layer's drawn dialogs: their modal window, and their modal
// wait. In the wait events go to the window layer until the dialog is
// closed, Return confirming and Escape
// cancelling; the window's close box cancels, and a quit cancels and stays
// queued for the program. On a real display it waits for the user;
// offscreen or without a display, once no event comes within
// kPriIdleWaitMs, a dialog still open is cancelled.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/screen.h"

#include "platform/hwnd.h"

class HDCstruct;
class OSwindow;
class WNDmultiKey;
class tqwnd;
struct qkey;

// The procedure of a drawn dialog's window: painting, clicks (twice: a
// double click; given when the button comes up, at the place it went
// down), virtual keys (true when taken) and typed characters go to the
// dialog; everything else to the default procedure.
class PRIdialogProc : public WNDprocClass {
 public:
  uint32_t WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;

 protected:
  ~PRIdialogProc() = default;
  virtual void paint(HDCstruct* dc) = 0;
  virtual void clicked(int32_t x, int32_t y, bool twice) = 0;
  virtual bool pressed(const qkey& key) = 0;
  virtual void typed(const WNDmultiKey& keys) = 0;

 private:
  qpoint mPressAt{};
  bool mPressTwice = false;
  bool mPressed = false;
};

// A movable modal window, centred and in front, whose client area is one
// window answered by proc (which outlives the frame); it takes the keys
// while it lives and gives them back when it goes.
class PRIdialogFrame {
 public:
  PRIdialogFrame(WNDprocClass* proc, int32_t width, int32_t height, const std::string& title);
  ~PRIdialogFrame();
  PRIdialogFrame(const PRIdialogFrame&) = delete;
  PRIdialogFrame& operator=(const PRIdialogFrame&) = delete;
  // The platform window; null once it went.
  OSwindow* oswindow() const;
  HWNDstruct* root() const { return mRoot; }
  // The dialog changed: drawn again while open, hidden once closed.
  void changed(bool open);
  // OK at the bottom right of a dialog of that size, Cancel left of it.
  static qrect okrect(int32_t width, int32_t height);
  static qrect cancelrect(int32_t width, int32_t height);

 private:
  tqwnd* mWindow = nullptr;
  HWNDstruct* mRoot = nullptr;
  HWNDstruct* mKeysBefore = nullptr;  // the window that held the keys
};

inline constexpr int32_t kPriIdleWaitMs = 50;

// os: the dialog's platform window (its id tells its close box); isOpen,
// confirm and cancel act on the dialog's state.
void PRIrunModal(const std::function<OSwindow*()>& os, const std::function<bool()>& isOpen,
                 const std::function<void()>& confirm, const std::function<void()>& cancel);
