#pragma once
// The help bar: a thin window across the bottom of the main screen that
// shows a one-line help text for what the user is on. It reserves its
// height at the bottom of the screen (once, however often it opens), so
// that other windows keep clear of it; a new help font swaps in its new
// height. Its font is the help font (tqhelp, app/help.h); the application's
// help-bar preference (option flag 0x10) opens and closes it. The help
// text comes from the fields: the tip of the field the mouse rests on,
// else the current field's help text.
//
// Balloon help and a help task bar do not exist on this platform: their
// operations are empty.

#include <cstdint>
#include <string>

#include "app/paintproc.h"
#include "core/text/strxxx.h"
#include "platform/hwnd.h"
#include "platform/types.h"

class tqwnd;
struct HLPfont;

// The bar's window procedure and state (field kind 80001).
class machelpclass final : public paintproc {
 public:
  static constexpr int32_t kKind = 80001;
  machelpclass();
  ~machelpclass();
  machelpclass(const machelpclass&) = delete;
  machelpclass& operator=(const machelpclass&) = delete;

  // Shows the bar along the bottom of the screen and reserves its height.
  void openhelpwin();
  // Hides it and gives its height back.
  void closehelpwin();
  // The text shown (carriage returns shown as spaces); nothing unless open.
  void sethelp(const strxxx& text, uchar open);
  void clearhelp(uchar open);
  // The font: its line height + 6 becomes the bar's height.
  void sethelpfont(const HLPfont& font);
  int16_t getbarheight() const { return mHeight; }
  const std::string& text() const { return mText; }
  bool visible() const;
  tqwnd* window() const { return mWnd; }
  static void stripcontrolchars(std::string& text);

  // Balloons: none on this platform.
  uchar areballoonson() const { return 0; }
  uchar isballoondisplayed() const { return 0; }
  void showballoon(const strxxx& text, qpoint pt);

 private:
  void paint(HDCstruct* dc) override;

  tqwnd* mWnd = nullptr;
  HWNDstruct* mRoot = nullptr;
  int16_t mFont = 0;
  int16_t mSize = 0;
  uchar mStyle = 0;
  int16_t mHeight = 0;
  int16_t mTextTop = 0;
  int16_t mReserved = 0;  // the height reserved at the bottom now
  std::string mText;
  std::string mBalloon;
  qpoint mBalloonAt{0, 0};
};

namespace helpbar {

// The bar (null until made) and whether it is open.
machelpclass* bar();
bool isopen();
// Makes the bar when there is none.
void checkhelpconstructed();
// Opens or closes the bar by the preference.
void checkHelpBarStatus();
void openMainHelpBar();
void closeMainHelpBar();
// Application activation: the bar as the preference says; deactivation:
// closed when the preference shows it.
void activateAllHelp();
void deactivateAllHelp();
// A help string for the bar; nothing without a bar or when it did not
// change. Clearing empties it.
void writeHelpString(const strxxx& text);
void clearHelpString();
// The help font changed: the bar takes it (an open bar is opened again, so
// that its new height is reserved).
void setHelpFont(const HLPfont& font);
// The fields' help strings, asked by the main loop's idle pass.
void feed();
// The end of the run: the bar goes.
void terminate();

}  // namespace helpbar
