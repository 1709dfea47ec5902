#pragma once
// What the shell's own modal dialogs share: a window of a size centred in
// the screen's working area with the dialog's title, painted by the
// dialog, and a loop that hands it the input until it is done; input for
// other windows is dropped while it runs (a click there sounds the alert).

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>

class OSwindow;
class HDCstruct;
struct HWNDstruct;

class modaldialog {
 public:
  modaldialog() = default;
  virtual ~modaldialog();
  modaldialog(const modaldialog&) = delete;
  modaldialog& operator=(const modaldialog&) = delete;

  // Handles one event.
  void handle(const SDL_Event& e);
  // Handles the events waiting (waiting up to waitms for the first) and
  // paints what needs it.
  void pump(int32_t waitms);
  // Paints the whole window again.
  void redraw();
  bool finished() const { return mDone; }
  OSwindow* window() const { return mOS; }
  virtual void paint(HDCstruct* dc) = 0;

 protected:
  // Opens the window (title in the program's own characters), in front.
  void openwindow(const std::string& title, int32_t width, int32_t height);
  // Runs until the dialog is done; an interrupt from the terminal (Ctrl-C,
  // SIGTERM) ends it as closing its window does.
  void runloop();
  // The dialog's own input: a key pressed, characters typed (UTF-8), a
  // press of the left button in its window, its window closed (the close
  // box, the program quitting, an interrupt).
  virtual void key(int32_t sym) = 0;
  virtual void typed(const char*) {}
  virtual void click(int32_t x, int32_t y, int32_t clicks) = 0;
  virtual void closed() = 0;
  // The current line of a list of count lines moved by the arrow keys
  // (from 0; -1 none): true when sym was one of them.
  static bool movecurrent(int32_t sym, int32_t& current, int32_t count);

  bool mDone = false;

 private:
  class proc;
  OSwindow* mOS = nullptr;
  proc* mProc = nullptr;
  HWNDstruct* mRoot = nullptr;
  int32_t mWidth = 0, mHeight = 0;
};
