#pragma once
// The host's window: the current form of a client instance drawn into a
// top-level window of the window layer, and the window's mouse and key
// events handed to the framework's input.

#include <cstdint>
#include <memory>
#include <string>

class OSwindow;
class tTWEXinst;
union SDL_Event;

class hostwindow {
 public:
  explicit hostwindow(tTWEXinst* inst);
  ~hostwindow();
  // Makes, sizes and draws the window for the current form (hidden until
  // shown); false without a form.
  bool refresh();
  void show();
  // Hands one event to the framework; false when it asks to quit.
  bool handle(const SDL_Event& e);
  // Lets the pending tool tip open when its time has come; true when the
  // window changed.
  bool tick();
  OSwindow* window() const { return mWindow.get(); }
  // The form drawn as the window shows it, written as a PNG.
  bool writePng(const std::string& path) const;

 private:
  tTWEXinst* mInst;
  std::unique_ptr<OSwindow> mWindow;
};
