#pragma once
// The more-windows dialog (window kind 6004): every window the Window menu
// would list, by its title (less the component store's own, by the text of
// string 32080 up to its '~'), in a list with OK and Cancel. OK, Return or
// a double click on a line closes it and brings that window forward as its
// Window menu line does; Cancel, Escape or the close box closes it alone.
// The window is modal: other windows get no input while it is up.

#include <cstdint>
#include <string>
#include <vector>

#include "app/listdlg.h"

class tqfMoreWndDlg final : public listdialog {
 public:
  // The titles listed, line 1 current; with show, the window opens
  // (centred, in front).
  explicit tqfMoreWndDlg(bool show);

  // Fills the list with the listed windows' titles again.
  void loadlist();
  void press(int32_t field) override;
  // Runs until the dialog closes: the chosen line's place among the Window
  // menu's windows (from 1), or 0 when none was chosen.
  int32_t run();

  int32_t chosen() const { return mChosen; }

 private:
  std::vector<int32_t> mPlaces;  // each line's place among the Window menu's windows
  int32_t mChosen = 0;
};

// Opens the more-windows dialog and carries out the choice: 0 (without a
// display, or off the main thread, nothing is shown).
int16_t doMoreWindows();
// Test seam: answers in place of the user, given the titles the dialog
// lists; the line chosen (from 1), 0 for Cancel. Null: none.
using morewindowsanswer = int32_t (*)(const std::vector<std::string>& titles);
void setmorewindowsanswer(morewindowsanswer answer);
