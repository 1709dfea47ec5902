#pragma once
// The timers of remote-task connections: while at least one connection
// exists, a window timer with no window checks the connections' time-outs
// every 30 seconds and, while the web server's listener exists, another
// gives the method threads their time slice every 17 milliseconds. A file
// of its own because the server layer above starts and stops them as
// connections come and go, from any thread.

#include <cstdint>

namespace remotetimers {

// What the timers call (installed by the server layer; a null procedure is
// not called) and whether a listener exists (null: none does).
struct procs {
  void (*timeout)() = nullptr;    // the connections' time-out check
  void (*timeslice)() = nullptr;  // the method threads' time slice
  bool (*listening)() = nullptr;
};
void setprocs(const procs& p);

inline constexpr uint32_t kTimeoutMs = 30000;
inline constexpr uint32_t kTimesliceMs = 17;

// Makes the timers follow the count (main thread).
void sync();
// Whether the time-out timer and the time-slice timer are set now.
bool timeoutset();
bool timesliceset();
int32_t count();

}  // namespace remotetimers

// Counted: the first start sets the timers, the last stop kills them. From
// the main thread at once; from another, at the main thread's next pass
// through the window layer's events (remotetimers::sync).
void gStartRemoteTimer();
void gStopRemoteTimer();
