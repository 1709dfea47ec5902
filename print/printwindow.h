#pragma once
// The print dialog drawn in a modal window of its own over the dialog's
// choices: the printer, the copies, the pages (all, or a range typed) or
// for the page setup dialog the paper, orientation and scale, the
// destination (the printer, a PDF or a PostScript file) with its file and
// Browse, below them the pages chosen as the pane sums them up, OK and
// Cancel. Clicks and keys change the choices; the texts are the print
// session's.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/screen.h"

class OSwindow;
struct HWNDstruct;
struct PRIprintChoices;
struct PRIprintSession;

class PRIprintWindow {
 public:
  static constexpr int32_t kWidth = 420, kHeight = 340;
  // The lines of the dialog, top to bottom (which show depends on the
  // dialog).
  enum line : int32_t {
    kPrinter,
    kCopies,
    kAllPages,
    kSomePages,
    kPaper,
    kPortrait,
    kLandscape,
    kScale,
    kToPrinter,
    kToPdf,
    kToPostScript,
    kFile,
  };

  PRIprintWindow(PRIprintChoices& choices, const PRIprintSession& session);
  ~PRIprintWindow();
  PRIprintWindow(const PRIprintWindow&) = delete;
  PRIprintWindow& operator=(const PRIprintWindow&) = delete;

  // The modal wait; true when the user confirmed.
  bool run();
  OSwindow* oswindow() const;
  bool isOpen() const;
  // The lines shown, and where line n of them lies; the buttons.
  std::vector<int32_t> lines() const;
  // The pane's summary shown below the lines of the print dialog: its
  // title and the pages chosen.
  std::pair<std::string, std::string> summary() const;
  static qrect linerect(int32_t n);
  static qrect okrect();
  static qrect cancelrect();
  static qrect browserect(int32_t n);

 private:
  class proc;
  proc* mProc;
};
