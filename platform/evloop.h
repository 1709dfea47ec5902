#pragma once
// The program's outermost event loop, least form: no display exists on the
// machines this build runs on, so the loop runs the work the layers above
// hand it (through callbacks, so that this layer needs nothing above it)
// until it is asked to quit or until nothing is left that could run.
//
// When the loop ends without a quit request (headless):
//   each pass asks the work callback to run one piece of work; when it ran
//   something the loop goes on at once. When it ran nothing, the loop ends
//   unless something is still able to bring work later: work posted from
//   another thread, a holder (a window, a timer, a listening server: each
//   takes a hold while it exists) or the busy callback (method threads still
//   working, a timer method set). While such a source exists the loop sleeps
//   until woken (at most 20 ms at a time) and looks again, and every 0.025 s
//   of that waiting it runs the idle callback (the idle timer, whose pass
//   starts a timer method that is due). Before it ends, the ending
//   callback may still make work (a wait for input that cannot come now is
//   given up), and the loop goes on. So a program whose libraries
//   have run their start-up and opened nothing that waits ends by itself,
//   as a script would, and one with a timer or a server keeps running.

#include <cstdint>
#include <functional>

namespace evloop {

struct callbacks {
  // Runs one piece of work; true when something ran.
  std::function<bool()> runone;
  // True while something outside the loop may still bring work (null: no).
  std::function<bool()> busy;
  // The idle timer's pass, run every kIdleMilliseconds while the loop waits (null:
  // none). What it pushes is run by runone.
  std::function<void()> idle;
  // Asked when the loop would end by itself, after nothing ran and nothing
  // could bring work: true when it made work after all (something that
  // waited for what cannot come now was given up), and the loop goes on
  // (null: the loop ends).
  std::function<bool()> ending;
};

// The idle timer's interval: 0.025 seconds.
inline constexpr int32_t kIdleMilliseconds = 25;

// Runs until quit() or until nothing is left that could run (see above).
// Answers true when it ended because quit was asked.
bool run(const callbacks& work);
// Asks the running loop to end after the piece of work now running; a
// request made while no loop runs ends the next loop at once.
void quit();
// The same from a signal handler: no lock is taken and no loop is woken
// (a sleeping loop looks again within 20 ms).
void quitfromsignal();
// Whether quit was asked and not yet answered by a loop ending.
bool quitasked();
// Wakes a sleeping loop (work was pushed from another thread).
void wakeup();
// A source that can bring work while it exists (a window, a timer, a
// server) takes a hold; the loop does not end on its own while any is held.
void hold();
void release();
int32_t holds();

}  // namespace evloop
