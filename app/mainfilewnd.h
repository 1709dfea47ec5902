#pragma once
// The main file dialog's window (window 5010): the dialog's list of file
// classes with OK and Cancel, answering the dialog for the user. OK takes
// the current line; Return or a double click opens a line (it closes the
// dialog with that line's class); Cancel, Escape or the close box cancel.
// The window is modal: other windows get no input while it is up.

#include <cstdint>
#include <string>
#include <vector>

#include "app/modaldlg.h"
#include "fields/mainfile.h"
#include "platform/screen.h"

class tqfMainfileWnd final : public modaldialog {
 public:
  static constexpr int32_t kWidth = 320, kHeight = 280;
  // The window's fields, by number: its list is the dialog's field 1.
  static constexpr int32_t kFieldList = tqfMainfile::kListField, kFieldOK = 254, kFieldCancel = 255;

  // The dialog's lines, its current line current; with show, the window
  // opens (centred, in front).
  tqfMainfileWnd(const tqfMainfile& dialog, bool show);

  // A button pressed (254 or 255).
  void press(int32_t field);
  // Runs until the user answers; the answer.
  mainfilechoice run();

  const mainfilechoice& choice() const { return mChoice; }
  const std::vector<std::string>& lines() const { return mLines; }
  int32_t current() const { return mCurrent; }
  void setcurrent(int32_t line) {
    mCurrent = line;
    redraw();
  }
  qrect fieldrect(int32_t field) const;
  void paint(HDCstruct* dc) override;

 private:
  void key(int32_t sym) override;
  void click(int32_t x, int32_t y, int32_t clicks) override;
  void closed() override { press(kFieldCancel); }
  // The current line opened (Return, a double click).
  void openline();

  std::string mTitle, mOK, mCancel;
  std::vector<std::string> mLines;
  int32_t mCurrent = -1;  // the current line from 0 (-1: none)
  int32_t mFirst = 0;     // the first line shown
  mainfilechoice mChoice;
};

// The program's user of the main file dialog: its window, on the main
// thread with a display; elsewhere nobody can answer (false).
bool answermainfilewindow(const tqfMainfile& dialog, mainfilechoice& choice);
