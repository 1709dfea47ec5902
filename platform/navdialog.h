#pragma once
// The file dialog's window: a window of the program's own, drawn by the
// window layer over the dialog's model (platform/navigate.h). It shows the
// title and message, the folder, its entries (folders first, the way up
// first of all), a name box for a save and the two buttons; the keys,
// typing and the mouse choose. XNavigate runs it when there is a display
// and no scripted answer; it is modal: other windows get no input while
// it is up.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dlgdraw.h"
#include "platform/navigate.h"
#include "platform/screen.h"

union SDL_Event;
class OSwindow;
class HDCstruct;
struct HWNDstruct;

// The texts of the dialog's own labels, in the platform set (the
// catalogue's, installed at start-up; English until then). The request's
// title and message are in the platform set too; names of files are the
// file system's (UTF-8).
struct navtexts {
  std::string open = "Open", save = "Save", choose = "Choose", cancel = "Cancel", name = "Name:";
  std::string up = "..";
};
void setnavtexts(const navtexts& texts);

class navdialog {
 public:
  static constexpr int32_t kWidth = 420, kHeight = 320;
  static constexpr int32_t kRowHeight = dlgdraw::kRowHeight;

  // Opens the window for the request, shown at once.
  explicit navdialog(const navshown& shown);
  ~navdialog();
  navdialog(const navdialog&) = delete;
  navdialog& operator=(const navdialog&) = delete;

  // Handles one event (input for other windows is dropped while the dialog
  // is up; what is not input goes on to the window layer).
  void handle(const SDL_Event& e);
  // Handles the events waiting, waiting up to waitms for the first, and
  // paints what needs it.
  void pump(int32_t waitms);
  // Runs until the user confirms or cancels.
  bool run(std::vector<std::string>& chosen);

  bool finished() const { return mDone; }
  bool confirmed() const { return mConfirmed; }
  const std::vector<std::string>& chosen() const { return mChosen; }
  OSwindow* window() const { return mOS; }
  const std::string& folder() const { return mFolder; }
  int32_t selected() const { return mSelected; }
  const std::string& typed() const { return mName; }
  bool nameselected() const { return mNameSelected; }

  // What a row and the buttons occupy (client coordinates).
  qrect listrect() const;
  qrect rowrect(int32_t row) const;
  qrect okrect() const;
  qrect cancelrect() const;
  // The name box of a save.
  qrect namerect() const;

  // Paints the whole dialog into a context (its window procedure's paint).
  void paint(HDCstruct* dc);

 private:
  struct row {
    std::string name;  // UTF-8
    bool folder = false;
    bool up = false;
  };
  void list(const std::string& folder);
  void activate();
  void confirm();
  void key(int32_t sym, uint16_t mod);
  void click(int32_t x, int32_t y, int32_t clicks);
  void redraw();
  bool saving() const { return mKind == kNavSave; }
  int32_t visiblerows() const;

  eXNavigate mKind;
  const tXNavInfo* mInfo;
  std::string mFolder;
  std::string mTop;  // the folder the dialog may not leave upwards (empty: none)
  std::vector<row> mRows;
  int32_t mSelected = -1;
  int32_t mScroll = 0;
  std::string mName;
  // The name stands selected (as the suggested name does when the dialog
  // opens, and all of it after Ctrl+A): typing replaces it, Backspace
  // empties it.
  bool mNameSelected = false;
  bool mDone = false, mConfirmed = false;
  // Whether the program took text input before the dialog (SDL's switch is
  // the whole program's: the dialog gives back what it found).
  bool mTextBefore = false;
  std::vector<std::string> mChosen;
  OSwindow* mOS = nullptr;
  HWNDstruct* mRoot = nullptr;
  class proc;
  proc* mProc = nullptr;
};

// The answer of the dialog's window, as a scripted answer would give it.
bool navdialoganswer(const navshown& shown, std::vector<std::string>& chosen);
