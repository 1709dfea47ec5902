#pragma once
// What the shell's modal list dialogs share (the more-windows and the main
// file dialogs): a list of lines over Cancel and OK, their layout and
// painting, the arrow keys moving the current line, Escape and the close
// box cancelling, Return and a double click opening the current line.

#include <cstdint>
#include <string>
#include <vector>

#include "app/modaldlg.h"
#include "platform/screen.h"

class listdialog : public modaldialog {
 public:
  static constexpr int32_t kWidth = 320, kHeight = 280;
  // The dialog's fields, by number: its list is child 1.
  static constexpr int32_t kFieldList = 1, kFieldOK = 254, kFieldCancel = 255;

  // A button pressed (254 or 255).
  virtual void press(int32_t field) = 0;

  const std::vector<std::string>& lines() const { return mLines; }
  int32_t current() const { return mCurrent; }
  void setcurrent(int32_t line) {
    mCurrent = line;
    redraw();
  }
  qrect fieldrect(int32_t field) const;
  void paint(HDCstruct* dc) override;

 protected:
  // The dialog's title and the buttons' texts, from the resources.
  explicit listdialog(int32_t titleText);
  // Opens the window (centred, in front).
  void openlistwindow();
  // Return, or a double click on a line: the current line opened (OK
  // unless the dialog says otherwise).
  virtual void openline() { press(kFieldOK); }

  std::vector<std::string> mLines;
  int32_t mCurrent = -1;  // the current line from 0 (-1: none)
  int32_t mFirst = 0;     // the first line shown

 private:
  void key(int32_t sym) override;
  void click(int32_t x, int32_t y, int32_t clicks) override;
  void closed() override { press(kFieldCancel); }

  std::string mTitle, mOK, mCancel;
};
