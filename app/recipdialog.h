#pragma once
// The event recipient dialog's window: the title, the prompt (field 109),
// the programs of this user on the session bus (field 110, a headed list:
// the program's bus name, a tab and its path, after the program's icon
// when its desktop entry gives one), and the buttons Reload
// (113), OK (254) and Cancel (255). OK takes the current line when its
// program still runs, else shows message 554 and stays open. The window is
// modal: other windows get no input while it is up. The recipient dialog
// (app/aerecipients.h) runs it when there is a display and no chooser.

#include <cstdint>
#include <string>
#include <vector>

#include "app/modaldlg.h"
#include "platform/dlgdraw.h"
#include "platform/screen.h"

class recipientdialog final : public modaldialog {
 public:
  static constexpr int32_t kWidth = 460, kHeight = 300;
  // The dialog's fields, by number.
  static constexpr int32_t kFieldPrompt = 109, kFieldList = 110, kFieldReload = 113, kFieldOK = 254,
                           kFieldCancel = 255;

  // Opens the window (centred, in front) with the programs listed.
  recipientdialog(const std::string& title, const std::string& prompt);

  // A button pressed (113, 254 or 255).
  void press(int32_t field);
  // Runs until the dialog closes: 0 with the bus name, or -128 (Cancel).
  int16_t run(std::string& busname);

  int16_t result() const { return mResult; }
  const std::string& chosen() const { return mChosen; }
  const std::vector<std::string>& lines() const { return mLines; }
  int32_t current() const { return mCurrent; }
  void setcurrent(int32_t line) { mCurrent = line; }
  // Test seam: the lines shown in place of the bus's (a picture that does
  // not depend on where the programs run from).
  void showlines(std::vector<std::string> lines) {
    mLines = std::move(lines);
    mIcons.assign(mLines.size(), {});
    redraw();
  }
  // The icons of the lines (a stored picture each; empty: none).
  const std::vector<std::vector<uint8_t>>& icons() const { return mIcons; }

  // Where a field stands (client coordinates): the list, the buttons.
  qrect fieldrect(int32_t field) const;
  void paint(HDCstruct* dc) override;

 private:
  void loadProcesses();
  void click(int32_t x, int32_t y, int32_t clicks) override;
  void key(int32_t sym) override;
  void closed() override { press(kFieldCancel); }

  std::string mTitle, mPrompt, mHeading, mReload, mOK, mCancel;
  std::vector<std::string> mLines;
  std::vector<std::vector<uint8_t>> mIcons;
  int32_t mCurrent = -1;  // 0-based; -1 none
  int16_t mResult = 0;
  std::string mChosen;
};
