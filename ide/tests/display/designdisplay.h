#pragma once
// What the design editors' tests on a real X display share: one turn of
// the program's loop, the loop run for a while, and the loop run while
// another thread plays the user through the X server.

#include <chrono>
#include <thread>

#include "engine/stacks.h"
#include "platform/wndevents.h"

namespace designdisplay {

// One turn of the program's loop: the display's events, then what they
// left on the stacks.
inline void pass(int32_t waitms) {
  wndevents::dispatchEvents(waitms);
  while (eventpass()) {
  }
}

// Lets the window's events go by for a while.
inline void settle(std::chrono::milliseconds how) {
  const auto until = std::chrono::steady_clock::now() + how;
  while (std::chrono::steady_clock::now() < until) pass(20);
}

// Runs the events while the user's thread plays (ten seconds at most),
// then lets what it left settle.
template <class F>
void play(F user) {
  using namespace std::chrono_literals;
  bool done = false;
  std::thread t([&] {
    user();
    done = true;
  });
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (!done && std::chrono::steady_clock::now() < until) pass(20);
  t.join();
  settle(300ms);
}

}  // namespace designdisplay
