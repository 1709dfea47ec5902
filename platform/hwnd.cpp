// Child window records, sending and posting their messages.

#include "platform/hwnd.h"

#include <deque>
#include <mutex>
#include <set>
#include <vector>

#include "platform/evloop.h"

namespace {

std::mutex sMutex;
std::set<const HWNDstruct*>& live() {
  static auto* s = new std::set<const HWNDstruct*>;
  return *s;
}

struct posted {
  HWNDstruct* window;
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
};
std::deque<posted>& queue() {
  static auto* q = new std::deque<posted>;
  return *q;
}

}  // namespace

HWNDstruct* WNDcreateWindow(HWNDstruct* parent, uint32_t id, uint32_t style, WNDprocClass* proc, const qrect* rect) {
  auto* w = new HWNDstruct;
  w->parent = parent && WNDisValid(parent) ? parent : nullptr;
  w->proc = proc;
  w->id = id;
  w->style = style;
  if (rect) w->rect = *rect;
  {
    std::lock_guard lock(sMutex);
    live().insert(w);
  }
  WNDsendMessage(w, kMsgWindowCreate, 0, 0);
  return w;
}

void WNDdestroyWindow(HWNDstruct* window) {
  if (!WNDisValid(window)) return;
  // Children first.
  std::vector<HWNDstruct*> children;
  {
    std::lock_guard lock(sMutex);
    for (const HWNDstruct* w : live())
      if (w->parent == window) children.push_back(const_cast<HWNDstruct*>(w));
  }
  for (HWNDstruct* child : children) WNDdestroyWindow(child);
  WNDsendMessage(window, kMsgWindowDestroy, 0, 0);
  {
    std::lock_guard lock(sMutex);
    live().erase(window);
  }
  window->tag = 0;
  delete window;
}

bool WNDisValid(const HWNDstruct* window) {
  if (!window) return false;
  std::lock_guard lock(sMutex);
  return live().count(window) != 0;
}

intptr_t WNDsendMessage(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (!WNDisValid(window) || !window->proc) return 0;
  return window->proc->WndProc(window, message, wParam, lParam);
}

bool WNDpostMessage(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  {
    std::lock_guard lock(sMutex);
    // A window that is gone takes no messages.
    if (live().count(window) == 0) return false;
    queue().push_back({window, message, wParam, lParam});
  }
  evloop::wakeup();
  return true;
}

int32_t WNDdispatchPosted() {
  int32_t delivered = 0;
  for (;;) {
    posted p{};
    {
      std::lock_guard lock(sMutex);
      if (queue().empty()) break;
      p = queue().front();
      queue().pop_front();
    }
    if (!WNDisValid(p.window)) continue;
    WNDsendMessage(p.window, p.message, p.wParam, p.lParam);
    ++delivered;
  }
  return delivered;
}
