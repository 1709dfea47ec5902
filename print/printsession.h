#pragma once
// The print dialog's session: named entries the dialog and its panes
// exchange (texts, the page range, the destination kind and file, the page
// format), filled from a page setup before the dialog and read back into
// it after; and the choices the dialog's own pane shows over them.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct PRIpageSetup;

// The entries' keys.
namespace prikey {
inline constexpr const char* kAllPages = "PMPrintZemraRS1";      // 570
inline constexpr const char* kSelection = "PMPrintZemraRS2";     // 571
inline constexpr const char* kSummary = "PMPrintZemraRS3";       // 572
inline constexpr const char* kSetupButton = "PMPrintZemraPSB";   // 573
inline constexpr const char* kSetupTitle = "PMPrintZemraDTT";    // 574
inline constexpr const char* kGroupPages = "PMPrintZemraGroupTitle1";
inline constexpr const char* kGroupDest = "PMPrintZemraGroupTitle2";
inline constexpr const char* kToPrinter = "PMPrintZemraSendToPrinter";
inline constexpr const char* kToPdf = "PMPrintZemraSaveAsPDF";
inline constexpr const char* kToPostScript = "PMPrintZemraSaveAsPost";
inline constexpr const char* kBrowse = "PMPrintZemraBrowse";
inline constexpr const char* kOk = "PMPrintZemraOK";
inline constexpr const char* kEdit = "PMPrintZemraEdit";        // the page range text
inline constexpr const char* kSetup = "PMPrintZemraSetup";      // "1" for the page setup dialog
inline constexpr const char* kDest = "PMPrintZemraDest";        // PRINTER, PDF, POSTSCRIPT
inline constexpr const char* kDestName = "PMPrintZemraDestName";
inline constexpr const char* kPageFormat = "PMPrintZemraPF";    // the stored driver information
}  // namespace prikey

struct PRIprintSession {
  std::map<std::string, std::string> data;
  std::string printer;  // the session's current printer (empty: the default)
  bool has(const char* key) const { return data.count(key) != 0; }
  std::string get(const char* key) const {
    const auto at = data.find(key);
    return at == data.end() ? std::string() : at->second;
  }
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
