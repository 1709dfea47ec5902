#pragma once
// The destination dialog drawn in a modal window of its own: the three
// tabs (a disabled one greyed), the pane shown (the device list, or each
// field of the pane on a line with its label), OK and Cancel. Clicks and
// keys (characters into the entry clicked, Backspace, Return for OK,
// Escape for Cancel) go to the dialog's state; the window hides once the
// dialog closed.

#include <cstdint>

#include "platform/screen.h"

class OSwindow;
class fldval;
struct HWNDstruct;
class PRItqfPickDest;

// A plug-in's device sets field n of the open destination dialog (the
// pane shown first, then the others) to value, as the device's values are
// written into its pane: 0, or 1001 when no destination dialog is open or
// none of its panes has the field.
uint32_t PRIsetDestDialogField(int32_t field, fldval* value);

class PRIdestWindow {
 public:
  static constexpr int32_t kWidth = 420, kHeight = 420;

  // Opens centred and in front over the dialog (which outlives it).
  explicit PRIdestWindow(PRItqfPickDest& dialog);
  ~PRIdestWindow();
  PRIdestWindow(const PRIdestWindow&) = delete;
  PRIdestWindow& operator=(const PRIdestWindow&) = delete;

  // The modal wait (print/primodal.h) until OK or Cancel.
  void run();

  // Field n of a pane set to value (false: no pane has it).
  bool setField(int32_t field, fldval* value);
  // The platform window; null once the dialog closed it.
  OSwindow* oswindow() const;
  // Where things are drawn, in the window's client coordinates: tab n,
  // the device list, line n of the pane's fields (from 0), the buttons.
  static qrect tabrect(int16_t pane);
  static qrect listrect();
  static qrect linerect(int32_t n);
  static qrect okrect();
  static qrect cancelrect();

 private:
  class proc;
  proc* mProc;
};
