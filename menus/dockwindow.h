#pragma once
// The program's top toolbar: a strip under the main window's menu bar that
// shows the toolbar instances docked at the top (toolbar 0), each tool a
// bevel button with its text, disabled tools greyed, the groups parted by
// a gap; a click on an enabled tool sends it its click event. The working
// area of document windows starts below it while it shows.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "menus/paintedwindow.h"
#include "platform/screen.h"

class OSwindow;
class toolgroupinst;
union SDL_Event;

class dockwindow final : public paintedwindow {
 public:
  static constexpr int32_t kHeight = 30;

  // Shows the strip (made the first time) when toolbar 0 shows and holds
  // instances, hides it otherwise, and lays its tools out again.
  static void refresh();
  static void close();
  static dockwindow* current();

  struct tool {
    toolgroupinst* inst = nullptr;
    short n = 0;
    std::string text;
    bool enabled = false;
    qrect r;  // in the window
  };
  const std::vector<tool>& tools() const { return mTools; }
  OSwindow* oswindow() const { return mOS.get(); }

  // A press on the strip: the tool under it clicked. True when the event
  // was the strip's.
  bool take(const SDL_Event& e);

  ~dockwindow();

 private:
  dockwindow();
  void layout();
  void show(bool on);
  void paint(HDCstruct* dc, const qrect& client) override;

  std::unique_ptr<OSwindow> mOS;
  std::vector<tool> mTools;
  bool mShown = false;
};
