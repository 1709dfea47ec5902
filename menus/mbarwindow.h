#pragma once
// The program's main window: a strip across the top of the main screen
// that shows the menu bar (the titles of the installed menus, drawn in the
// program's theme), opens a menu under its title by a click, by F10 and by
// Alt with the title's underlined letter, and runs the command of the line
// picked. The working area of document windows starts below it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/util/keys.h"
#include "menus/menutrack.h"
#include "menus/paintedwindow.h"
#include "platform/hwnd.h"

class OSwindow;
class tqcmd;
union SDL_Event;

class menubarwindow final : public paintedwindow, public menubarhost {
 public:
  static constexpr int32_t kHeight = 24;

  // Opens the main window (the one) across the top of the main screen;
  // answers it.
  static menubarwindow* open();
  // Closes it and gives the working area its strip back.
  static void close();
  static menubarwindow* current();

  struct title {
    int16_t record = 0;
    std::string text;
    size_t mnemonic = std::string::npos;
    qrect r;  // in the window
  };
  // The titles of the bar as it stands now (rebuilt when it changed).
  const std::vector<title>& titles();
  // The title whose rectangle holds a point of the window (-1: none).
  int32_t titleatlocal(const qpoint& p);
  int32_t titleat(const qpoint& global) const override;
  // The title whose underlined letter is ch (-1: none).
  int32_t titleofletter(uchar ch);

  // Opens title i and tracks the menus until a pick or a cancel; answers
  // the command of the line picked (null: none), the caller's to run.
  tqcmd* track(int32_t i, bool bykeys);
  // Runs a command as a key's command is run: as its field event, at once
  // or on the current method stack.
  static void run(tqcmd* command);

  // What the main window does with a platform event: a press on a title,
  // F10, Alt with a title's letter. True when it took the event.
  bool take(const SDL_Event& e);

  OSwindow* oswindow() const { return mOS.get(); }
  HWNDstruct* hwnd() const { return mHwnd; }
  // The title drawn open (-1: none).
  int32_t opentitle() const { return mOpen; }

  ~menubarwindow();

 private:
  menubarwindow();
  void layout();
  void paint(HDCstruct* dc, const qrect& client) override;
  void setopen(int32_t i);

  std::unique_ptr<OSwindow> mOS;
  std::vector<title> mTitles;
  std::vector<int16_t> mShown;  // the bar the titles were made from
  std::vector<std::string> mShownTexts;
  int32_t mOpen = -1;
  int32_t mStripWas = 0;
};

// Takes menus without the keep flag off the right of the bar until it fits
// the main screen's width less 40 pixels, and brings the main window's
// titles in step (nothing without a main window).
void menubarfit(std::vector<int16_t>& bar);
