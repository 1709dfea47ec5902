#pragma once
// The print dialog extension's pane as a model: the named items of the
// print session it shares with the program, and the panel's controls, their
// handlers, its summary and what it writes back when the dialog ends. The
// program's own print dialog shows the pane and feeds it the same items.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pde {

// The items of the print session.
inline constexpr const char kRS1[] = "PMPrintZemraRS1";
inline constexpr const char kRS2[] = "PMPrintZemraRS2";
inline constexpr const char kRS3[] = "PMPrintZemraRS3";
inline constexpr const char kPSB[] = "PMPrintZemraPSB";
inline constexpr const char kDTT[] = "PMPrintZemraDTT";
inline constexpr const char kGroupTitle1[] = "PMPrintZemraGroupTitle1";
inline constexpr const char kGroupTitle2[] = "PMPrintZemraGroupTitle2";
inline constexpr const char kSendToPrinter[] = "PMPrintZemraSendToPrinter";
inline constexpr const char kSaveAsPDF[] = "PMPrintZemraSaveAsPDF";
inline constexpr const char kSaveAsPost[] = "PMPrintZemraSaveAsPost";
inline constexpr const char kBrowse[] = "PMPrintZemraBrowse";
inline constexpr const char kOK[] = "PMPrintZemraOK";
inline constexpr const char kSetup[] = "PMPrintZemraSetup";
inline constexpr const char kEdit[] = "PMPrintZemraEdit";
inline constexpr const char kDest[] = "PMPrintZemraDest";
inline constexpr const char kDestName[] = "PMPrintZemraDestName";
inline constexpr const char kRadio[] = "PMPrintZemraRadio";
inline constexpr const char kPageFormat[] = "PMPrintZemraPF";
inline constexpr const char kTicket[] = "PMPrintSettingsTicket";
// The ticket's boolean of the selection choice.
inline constexpr const char kTicketSelection[] = "ZemraPDEPrintSelection";

// Status codes.
inline constexpr int32_t kNoError = 0, kNoContext = -9530, kNoTicket = -30879;

// One item: a text, a boolean, a number or data bytes.
struct item {
  enum kind : uint8_t { text, boolean, number, data } type = text;
  std::string bytes;
  bool flag = false;
  int32_t value = 0;
};

// The print session's items and the print settings ticket's booleans.
class session {
 public:
  void settext(const std::string& key, const std::string& text);
  void setboolean(const std::string& key, bool value);
  void setnumber(const std::string& key, int32_t value);
  void setdata(const std::string& key, const std::string& bytes);
  void remove(const std::string& key) { mItems.erase(key); }
  const item* find(const std::string& key) const;
  // A text item's text, cut to 255 characters; empty when there is none.
  std::string text(const std::string& key) const;
  bool has(const std::string& key) const { return find(key) != nullptr; }
  std::map<std::string, bool>& ticket() { return mTicket; }

 private:
  std::map<std::string, item> mItems;
  std::map<std::string, bool> mTicket;
};

struct rect {
  int16_t top = 0, left = 0, bottom = 0, right = 0;
};

struct control {
  std::string title;
  rect bounds;
  int16_t value = 0;
  bool enabled = true, visible = true;
};

enum destination : int16_t { kPrinter = 1, kPDF = 2, kPostScript = 3 };
// The destination a session's text names ("PDF", "POSTSCRIPT", in any case;
// anything else the printer), its text, and the file name a save dialog
// proposes for it (empty for the printer).
destination destinationof(const std::string& text);
const char* destinationname(int16_t d);
const char* defaultname(int16_t d);

// The print dialog the pane sits in, as the dialog describes itself: the
// pane's bounds, its own Print, PDF and Preview buttons, the texts of its
// panel menu and its title. The pane hides buttons, drops the menu's own
// output panel and retitles the dialog in setup mode.
struct dialog {
  rect pane;
  control printButton, pdfButton, previewButton;
  std::vector<std::string> panelMenu;
  std::string title;
};

// The command of the Page Setup button.
inline constexpr uint32_t kPageSetupCommand = 0x70616765u;  // 'page'

class pane {
 public:
  // What Prologue gives the print dialog.
  static constexpr int16_t kMaxWidth = 100, kMaxHeight = 288;
  static constexpr const char kTitle[] = "Zemra";

  // The panel built inside the parent pane's bounds from the session's
  // items; then the ticket written and read back; then normal or setup mode.
  int32_t Initialize(session* s, const rect& parent);
  int32_t Initialize(session* s, dialog& parent);
  int32_t Sync(bool reinitialize);
  int32_t GetSummaryText(std::string& title, std::string& summary);
  // The choices written back to the session.
  int32_t Terminate();

  // The handlers of the panel's controls.
  void typed();
  void clickselection(int16_t value);
  void clickdestination(int16_t value);
  void settext(const std::string& text) { selectionText.title = text; }
  // The name the save dialog proposes and the folder it opens in.
  std::string proposedname(std::string* folder = nullptr) const;
  // A click on Browse: whether the save dialog runs.
  bool clickbrowse() const { return browse.enabled; }
  // The save dialog's choice: the folder's full path, a colon, the name.
  // A path longer than a session text holds is refused and changes nothing
  // (cut short it would name another file).
  bool saved(const std::string& folderpath, const std::string& name);
  // A command of the dialog: the Page Setup button's is handled (the page
  // setup sheet runs on the format pageformat() gives), others are not.
  bool command(uint32_t id) const { return mSetup && id == kPageSetupCommand; }
  // The format the page setup sheet edits: the session's, or empty for the
  // print system's defaults.
  std::string pageformat() const;
  // The page setup sheet ended: an accepted format replaces the session's.
  void pagesetupdone(bool accepted, const std::string& flattened);
  // The dialog's window was drawn again: its title in setup mode.
  void titleevent();

  bool setupmode() const { return mSetup; }
  int16_t dest() const { return mDest; }
  const std::string& dialogtitle() const { return mDialogTitle; }

  control selectionGroup, selectionRadio, printAll, selection, selectionText;
  control destinationGroup, destinationRadio, printer, pdf, postscript, browse;
  // Setup mode: the OK button in place of Print and the Page Setup button;
  // the print dialog's own PDF and Preview buttons are hidden in setup
  // mode and when the output goes to a file.
  control ok, pageSetup;
  bool hidePDFandPreview = false;

 private:
  void build(const rect& p);
  void adaptdialog();
  session* mSession = nullptr;
  dialog mOwnDialog;
  dialog* mDialog = nullptr;
  int16_t mDest = kPrinter;
  bool mSetup = false;
  std::string mDialogTitle;
};

}  // namespace pde
