#pragma once
// The print dialog's session: named entries the dialog and its panes
// exchange (texts, the page range, the destination kind and file, the page
// format), filled from a page setup before the dialog and read back into
// it after; and the choices the dialog's own pane shows over them.

#include <cstdint>
#include <string>
#include <vector>

#include "externals/zemrapde/pdepane.h"

struct PRIpageSetup;

// The entries' keys: the print dialog extension's, whose pane the dialog
// shares (one session serves the extension and the dialog's own pane).
namespace prikey {
inline constexpr const char* kAllPages = pde::kRS1;        // 570
inline constexpr const char* kSelection = pde::kRS2;       // 571
inline constexpr const char* kSummary = pde::kRS3;         // 572
inline constexpr const char* kSetupButton = pde::kPSB;     // 573
inline constexpr const char* kSetupTitle = pde::kDTT;      // 574
inline constexpr const char* kGroupPages = pde::kGroupTitle1;
inline constexpr const char* kGroupDest = pde::kGroupTitle2;
inline constexpr const char* kToPrinter = pde::kSendToPrinter;
inline constexpr const char* kToPdf = pde::kSaveAsPDF;
inline constexpr const char* kToPostScript = pde::kSaveAsPost;
inline constexpr const char* kBrowse = pde::kBrowse;
inline constexpr const char* kOk = pde::kOK;
inline constexpr const char* kEdit = pde::kEdit;              // the page range text
inline constexpr const char* kRadio = pde::kRadio;            // "Yes" when the range is chosen
inline constexpr const char* kSetup = pde::kSetup;            // true for the page setup dialog
inline constexpr const char* kDest = pde::kDest;              // PRINTER, PDF, POSTSCRIPT
inline constexpr const char* kDestName = pde::kDestName;
inline constexpr const char* kPageFormat = pde::kPageFormat;  // the stored driver information (data)
}  // namespace prikey

// The extension's session with the session's current printer (empty: the
// default); get() is a text entry's text.
struct PRIprintSession : pde::session {
  std::string printer;
  std::string get(const char* key) const { return text(key); }
};

// Before the dialog: the twelve texts, the thread destination's page
// range (when it has one), for the page setup dialog the setup mark and
// its page format, the destination kind and file (none when empty), the
// setup's printer.
void PRIfillSession(PRIprintSession& session, const PRIpageSetup& setup, bool pageSetup);
// After it: the destination kind (anything unknown the printer), its file
// when given, for the page setup dialog the session's printer and, when
// accepted, the page format; the page range into the thread's destination
// when present.
void PRIreadSession(const PRIprintSession& session, PRIpageSetup& setup, bool accepted, bool pageSetup);

// The dialog's own pane over a session and a setup.
struct PRIprintChoices {
  bool pageSetup = false;
  std::vector<std::string> printers;  // the CUPS server's, in its order
  int32_t printer = 0;                // index into printers; -1: the default printer
  int32_t kind = 1;                   // 1 printer, 2 PDF, 3 PostScript
  std::string file;
  std::string copies = "1";
  bool allPages = true;
  std::string pages;                  // "first-last" when not all
  int32_t paper = 0;                  // index into PRIpaperChoices()
  int32_t orientation = 1;            // 1 portrait, 2 landscape
  std::string scale = "100";
};
// The papers the page setup pane offers: their table numbers.
const std::vector<int32_t>& PRIpaperChoices();
PRIprintChoices PRIchoicesOf(const PRIprintSession& session, const PRIpageSetup& setup, bool pageSetup);
// The choices into the session and the setup (copies, and in the page
// setup dialog paper, orientation and scale, as the page format).
void PRIapplyChoices(const PRIprintChoices& choices, PRIprintSession& session, PRIpageSetup& setup);
