// Window timers: SDL timers that queue a firing on SDL's event queue (their
// callbacks run on SDL's timer thread and touch no window), delivered on
// the main thread as message 275 or a callback; held back by a second
// while a paint runs or events are blocked; killed ones deleted after the
// firing in which they were killed. Then the remote connections' two
// timers, counted.

#include <SDL2/SDL.h>

#include <atomic>
#include <ctime>
#include <mutex>
#include <unordered_map>

#include "platform/evloop.h"
#include "platform/hwndint.h"
#include "platform/remotetimers.h"
#include "platform/wndevents.h"
#include "platform/xthread.h"

namespace {

using namespace wndint;

constexpr uint32_t kTimerTag = 0x54494D45;  // TIME
constexpr uint32_t kPostponeMs = 1000;

struct HWNDtimer {
  SDL_TimerID sdl = 0;
  uint32_t tag = kTimerTag;
  HWNDtimer* next = nullptr;
  HWNDtimer* prev = nullptr;
  unsigned id = 0;
  HWNDstruct* window = nullptr;
  unsigned long period = 0;
  WNDtimerProc callback = nullptr;
  bool marked = false;
  uint32_t serial = 0;  // names the timer to SDL's thread and in its events
};

HWNDtimer* gFirst = nullptr;
HWNDtimer* gLast = nullptr;
unsigned gNextId = kFirstTimerId;
uint32_t gNextSerial = 1;

// What SDL's timer thread may read: each live timer's period and whether a
// firing of it is queued already (so that a busy main thread does not
// find a heap of them). Guarded by gLock.
struct shared {
  uint32_t period = 0;
  bool queued = false;
};
std::mutex gLock;
std::unordered_map<uint32_t, shared>& table() {
  static std::unordered_map<uint32_t, shared> t;
  return t;
}

Uint32 onTimerThread(Uint32, void* param) {
  const auto serial = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(param));
  uint32_t next = 0;
  bool push = false;
  {
    std::lock_guard<std::mutex> g(gLock);
    auto it = table().find(serial);
    if (it == table().end()) return 0;  // deleted: the SDL timer ends
    next = it->second.period;
    push = !it->second.queued;
    it->second.queued = true;
  }
  if (push) {
    SDL_Event e;
    SDL_zero(e);
    e.type = wndevents::timerEventType();
    e.user.code = static_cast<Sint32>(serial);
    if (SDL_PushEvent(&e) != 1) {
      std::lock_guard<std::mutex> g(gLock);
      auto it = table().find(serial);
      if (it != table().end()) it->second.queued = false;
    } else {
      // The program's loop may be asleep waiting for work.
      evloop::wakeup();
    }
  }
  return next;
}

void install(HWNDtimer* t, uint32_t delay) {
  // The firings are events: they start here, not on the timer's thread.
  wndevents::timerEventType();
  if (t->sdl) SDL_RemoveTimer(t->sdl);
  {
    std::lock_guard<std::mutex> g(gLock);
    table()[t->serial] = shared{static_cast<uint32_t>(t->period ? t->period : 1), false};
  }
  t->sdl = SDL_AddTimer(delay ? delay : 1, onTimerThread, reinterpret_cast<void*>(static_cast<uintptr_t>(t->serial)));
}

void destroy(HWNDtimer* t) {
  if (t->sdl) SDL_RemoveTimer(t->sdl);
  // A live timer keeps the event loop running; a killed one let go already.
  if (!t->marked) evloop::release();
  {
    std::lock_guard<std::mutex> g(gLock);
    table().erase(t->serial);
  }
  t->tag = 0;
  if (t->prev) t->prev->next = t->next; else gFirst = t->next;
  if (t->next) t->next->prev = t->prev; else gLast = t->prev;
  delete t;
}

void deleteMarked() {
  for (HWNDtimer* t = gFirst; t;) {
    HWNDtimer* next = t->next;
    if (t->marked) destroy(t);
    t = next;
  }
}

HWNDtimer* find(HWNDstruct* h, unsigned id) {
  for (HWNDtimer* t = gFirst; t; t = t->next)
    if (t->window == h && t->id == id) return t;
  return nullptr;
}

}  // namespace

namespace wndint {

void killWindowTimers(HWNDstruct* h) {
  for (HWNDtimer* t = gFirst; t; t = t->next)
    if (t->window == h && !t->marked) {
      t->marked = true;
      evloop::release();
    }
}

void deleteAllTimers() {
  while (gFirst) destroy(gFirst);
}

// A firing that SDL's thread queued: the timer's message or callback.
void fireTimer(uint32_t serial) {
  HWNDtimer* t = gFirst;
  while (t && t->serial != serial) t = t->next;
  {
    std::lock_guard<std::mutex> g(gLock);
    auto it = table().find(serial);
    if (it != table().end()) it->second.queued = false;
  }
  if (!t) return;
  if (gHwndInPaint() || WNDblockedLevel() > 0) {
    install(t, kPostponeMs);
    return;
  }
  if (t->tag == kTimerTag && !t->marked) {
    HDCstruct* saved = gCurHDC;
    if (t->callback) {
      t->callback(t->window, kWMtimer, t->id, static_cast<unsigned long>(std::time(nullptr)));
    } else if (!WNDisValid(t->window)) {
      GDIcheckPort(saved);
      deleteMarked();
      return;
    } else {
      WNDsendMessage(t->window, kWMtimer, t->id, 0);
    }
    SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0)
      WNDpostMessage(nullptr, kWMnull, 0, 0);
    GDIcheckPort(saved);
  }
  deleteMarked();
}

void trySendTimers() { deleteMarked(); }

}  // namespace wndint

unsigned WNDsetTimer(HWNDstruct* h, unsigned id, unsigned long milliseconds, WNDtimerProc callback) {
  if (h && !WNDisValid(h)) return 0;
  if (h) {
    if (HWNDtimer* t = find(h, id)) {
      t->period = milliseconds;
      if (t->marked) evloop::hold();
      t->marked = false;
      install(t, static_cast<uint32_t>(milliseconds));
      return t->id;
    }
  } else if (!callback) {
    return 0;
  }
  auto* t = new HWNDtimer;
  t->id = h ? id : gNextId++;
  t->window = h;
  t->period = milliseconds;
  t->callback = callback;
  t->serial = gNextSerial++;
  t->prev = gLast;
  if (gLast) gLast->next = t; else gFirst = t;
  gLast = t;
  evloop::hold();
  install(t, static_cast<uint32_t>(milliseconds));
  return t->id;
}

long WNDkillTimer(HWNDstruct* h, unsigned id) {
  HWNDtimer* t = find(h, id);
  if (!t) return 0;
  if (!t->marked) evloop::release();
  t->marked = true;
  return 1;
}

// --- the remote-connection timers ---

namespace remotetimers {

namespace {
procs gProcs;
std::atomic<int32_t> gCount{0};
// The ids of the two timers while they are set (0: not set); main thread.
unsigned gTimeoutId = 0, gSliceId = 0;

void ontimeout(HWNDstruct*, unsigned, unsigned, unsigned long) {
  if (gProcs.timeout) gProcs.timeout();
}
void onslice(HWNDstruct*, unsigned, unsigned, unsigned long) {
  if (gProcs.timeslice) gProcs.timeslice();
}

void follow() {
  if (onMainThread()) sync();
  else evloop::wakeup();
}
}  // namespace

void setprocs(const procs& p) { gProcs = p; }

void sync() {
  // Before the window layer's events start no firing could be delivered.
  if (wndevents::timerEventType() == 0) return;
  const bool wanted = gCount.load() > 0;
  if (wanted && gTimeoutId == 0) {
    gTimeoutId = WNDsetTimer(nullptr, 0, kTimeoutMs, ontimeout);
    if (gProcs.listening && gProcs.listening()) gSliceId = WNDsetTimer(nullptr, 0, kTimesliceMs, onslice);
  } else if (!wanted && gTimeoutId != 0) {
    WNDkillTimer(nullptr, gTimeoutId);
    if (gSliceId != 0) WNDkillTimer(nullptr, gSliceId);
    gTimeoutId = gSliceId = 0;
  }
}

bool timeoutset() { return gTimeoutId != 0; }
bool timesliceset() { return gSliceId != 0; }
int32_t count() { return gCount.load(); }

}  // namespace remotetimers

void gStartRemoteTimer() {
  remotetimers::gCount.fetch_add(1);
  remotetimers::follow();
}

void gStopRemoteTimer() {
  int32_t n = remotetimers::gCount.load();
  while (n > 0 && !remotetimers::gCount.compare_exchange_weak(n, n - 1)) {
  }
  remotetimers::follow();
}
