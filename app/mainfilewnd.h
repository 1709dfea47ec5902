#pragma once
// The main file dialog's window (window 5010): the dialog's list of file
// classes with OK and Cancel, answering the dialog for the user. OK takes
// the current line; Return or a double click opens a line (it closes the
// dialog with that line's class); Cancel, Escape or the close box cancel.
// The window is modal: other windows get no input while it is up.

#include <cstdint>

#include "app/listdlg.h"
#include "fields/mainfile.h"

class tqfMainfileWnd final : public listdialog {
 public:
  // The dialog's lines, its current line current; with show, the window
  // opens (centred, in front).
  tqfMainfileWnd(const tqfMainfile& dialog, bool show);

  void press(int32_t field) override;
  // Runs until the user answers; the answer.
  mainfilechoice run();

  const mainfilechoice& choice() const { return mChoice; }

 private:
  // The current line opened (Return, a double click); with none, OK.
  void openline() override;

  mainfilechoice mChoice;
};

// The program's user of the main file dialog: its window, on the main
// thread with a display; elsewhere nobody can answer (false).
bool answermainfilewindow(const tqfMainfile& dialog, mainfilechoice& choice);
