#pragma once
// A signal from the terminal (SIGTERM, SIGINT) sent while a modal loop
// waits: the loop runs on the test's thread, a second thread sends the
// real signal to the process, and a guard ends the loop by an event of its
// own when it still waits long after.

#include <SDL2/SDL.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

#include "platform/evloop.h"
#include "platform/userbreak.h"

namespace terminalsignal {

// Installs the program's handler and runs loop; sig is sent 150 ms after it
// starts. When loop has not returned 5 s after it started, rescue is called
// (on the guard's thread: it should push an event that ends the loop).
// Answers true when loop ended without the guard.
inline bool endsloop(int sig, const std::function<void()>& loop, const std::function<void()>& rescue) {
  catchInterrupts();
  std::thread signaller([sig] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ::kill(::getpid(), sig);
  });
  const auto started = std::chrono::steady_clock::now();
  std::atomic<bool> ended{false}, rescued{false};
  std::thread guard([started, &ended, &rescued, &rescue] {
    while (!ended && std::chrono::steady_clock::now() - started < std::chrono::seconds(5))
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!ended) {
      rescued = true;
      rescue();
    }
  });
  loop();
  ended = true;
  signaller.join();
  guard.join();
  return !rescued;
}

// Forgets the interrupt, takes the quit request the handler posted, and
// gives both signals their default action back.
inline void forget() {
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  clearInterrupted();
  evloop::run(evloop::callbacks{});
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
}

}  // namespace terminalsignal
