#pragma once
// Child windows as the window layer's message interface sees them, least
// form: a window record (tagged "HWND", with its parent, its rectangle, its
// visibility, its window longs and the procedure object that takes its
// messages), sending a message to a window, and posting one to the main
// event queue, from which the event loop delivers it. No window appears
// on the screen: the component fields of windows and the windows of
// plug-ins are such records, each painting into a device context its
// owner gives it, until the window layer gives them a platform window.

#include <cstdint>

#include "platform/screen.h"

struct HWNDstruct;
class HDCstruct;

// The object that takes a window's messages.
class WNDprocClass {
 public:
  virtual ~WNDprocClass() = default;
  virtual intptr_t WndProc(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
};

struct HWNDstruct {
  static constexpr uint32_t kTag = 0x48574E44;  // "HWND"
  static constexpr int kLongs = 8;
  uint32_t tag = kTag;
  HWNDstruct* parent = nullptr;
  WNDprocClass* proc = nullptr;
  uint32_t id = 0;
  uint32_t style = 0;
  qrect rect;  // in the parent's coordinates, its last row and column included
  bool visible = false;
  intptr_t longs[kLongs] = {};
  // The device context the window paints into (null: none yet), its
  // owner's to make and free.
  HDCstruct* dc = nullptr;
};

// Window messages the layer itself sends.
inline constexpr uint32_t kMsgWindowCreate = 1;
inline constexpr uint32_t kMsgWindowDestroy = 2;

// A new child window of parent (null: a window of its own) whose messages
// go to proc; it is sent kMsgWindowCreate.
HWNDstruct* WNDcreateWindow(HWNDstruct* parent, uint32_t id, uint32_t style, WNDprocClass* proc, const qrect* rect);
// Sends kMsgWindowDestroy, then frees the window; its children go first.
void WNDdestroyWindow(HWNDstruct* window);
// True while the pointer names a live window (never read once freed).
bool WNDisValid(const HWNDstruct* window);
// The window procedure's answer; 0 for a window that is not live.
intptr_t WNDsendMessage(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Queues the message for the main thread (any thread may post); true when
// queued.
bool WNDpostMessage(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Delivers the messages queued so far (the main thread's event loop calls
// it): those of windows gone meanwhile are dropped. The number delivered.
int32_t WNDdispatchPosted();
