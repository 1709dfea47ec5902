// The print dialog extension's pane: the panel built from the session's
// items, its handlers, the summary, the save dialog's proposal and the
// choices written back to the session.

#include "externals/zemrapde/pdepane.h"

#include <strings.h>

#include <algorithm>

namespace pde {

namespace {

constexpr size_t kMaxText = 255;
constexpr size_t kMaxProposedName = 40;
constexpr int kPageSetupWidening = 25;
constexpr const char kOutputPanel[] = "Output";

rect at(int top, int left, int bottom, int right) {
  return rect{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
              static_cast<int16_t>(right)};
}

bool same(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// A session text as the pane holds it: at most 255 bytes, cut before a
// character that would not fit whole (texts are UTF-8).
std::string cut(const std::string& text) {
  if (text.size() <= kMaxText) return text;
  size_t n = kMaxText;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

}  // namespace

// ---------------------------------------------------------------- destinations

destination destinationof(const std::string& text) {
  return same(text, "PDF") ? kPDF : same(text, "POSTSCRIPT") ? kPostScript : kPrinter;
}
const char* destinationname(int16_t d) { return d == kPDF ? "PDF" : d == kPostScript ? "POSTSCRIPT" : "PRINTER"; }
const char* defaultname(int16_t d) { return d == kPDF ? "output.pdf" : d == kPostScript ? "output.ps" : ""; }

// ---------------------------------------------------------------- the session

void session::settext(const std::string& key, const std::string& text) {
  item i;
  i.bytes = text;
  mItems[key] = i;
}
void session::setboolean(const std::string& key, bool value) {
  item i;
  i.type = item::boolean;
  i.flag = value;
  mItems[key] = i;
}
void session::setnumber(const std::string& key, int32_t value) {
  item i;
  i.type = item::number;
  i.value = value;
  mItems[key] = i;
}
void session::setdata(const std::string& key, const std::string& bytes) {
  item i;
  i.type = item::data;
  i.bytes = bytes;
  mItems[key] = i;
}
const item* session::find(const std::string& key) const {
  const auto it = mItems.find(key);
  return it == mItems.end() ? nullptr : &it->second;
}
std::string session::text(const std::string& key) const {
  const item* i = find(key);
  return i && i->type == item::text ? cut(i->bytes) : std::string();
}

// ---------------------------------------------------------------- the panel

void pane::build(const rect& p) {
  const session& s = *mSession;
  selectionGroup = control{s.text(kGroupTitle1), at(p.top + 6, p.left, p.top + 131, p.right)};
  selectionRadio = control{"", at(p.top + 46, p.left + 20, p.top + 98, p.left + 100)};
  printAll = control{s.text(kRS1), at(p.top + 46, p.left + 20, p.top + 62, p.left + 100)};
  selection = control{s.text(kRS2), at(p.top + 82, p.left + 20, p.top + 98, p.left + 90)};
  selectionText = control{"", at(p.top + 82, p.left + 100, p.top + 98, p.left + 460)};
  destinationGroup = control{s.text(kGroupTitle2), at(p.top + 141, p.left, p.bottom, p.right)};
  destinationRadio = control{"", at(p.top + 181, p.left + 20, p.bottom - 60, p.right)};
  printer = control{s.text(kSendToPrinter), at(p.top + 181, p.left + 20, p.top + 201, p.left + 170)};
  pdf = control{s.text(kSaveAsPDF), at(p.top + 181, p.left + 325, p.top + 201, p.left + 475)};
  postscript = control{s.text(kSaveAsPost), at(p.top + 211, p.left + 325, p.top + 231, p.left + 475)};
  browse = control{s.text(kBrowse), at(p.top + 251, p.left + 370, p.top + 271, p.left + 460)};
  browse.enabled = false;
}

int32_t pane::Initialize(session* s, const rect& parent) {
  mOwnDialog = dialog{};
  mOwnDialog.pane = parent;
  return Initialize(s, mOwnDialog);
}

int32_t pane::Initialize(session* s, dialog& parent) {
  mDest = kPrinter;
  if (!s) return kNoContext;
  mSession = s;
  mDialog = &parent;
  build(parent.pane);
  const std::string edit = s->text(kEdit);
  selectionText.title = edit;
  selectionRadio.value = edit.empty() ? 1 : 2;
  if (s->has(kDest)) {
    destinationRadio.value = destinationof(s->text(kDest));
    mDest = destinationRadio.value;
    browse.enabled = mDest != kPrinter;
  }
  const int32_t written = Sync(false);
  const int32_t read = Sync(true);
  adaptdialog();
  return read != kNoError ? read : written;
}

// The dialog's panel menu loses its own output panel (the first item whose
// text begins with "Output"); then normal mode keeps the output fixed, and
// setup mode puts an OK button in place of Print and a Page Setup button in
// place of PDF, and gives the dialog the program's title.
void pane::adaptdialog() {
  dialog& d = *mDialog;
  const auto output = std::find_if(d.panelMenu.begin(), d.panelMenu.end(),
                                   [](const std::string& text) { return text.starts_with(kOutputPanel); });
  if (output != d.panelMenu.end()) d.panelMenu.erase(output);
  const item* setup = mSession->find(kSetup);
  mSetup = setup && setup->type == item::boolean && setup->flag;
  if (!mSetup) {
    ok.visible = pageSetup.visible = false;
    hidePDFandPreview = mDest != kPrinter;
    destinationGroup.enabled = false;
    if (hidePDFandPreview) d.pdfButton.visible = d.previewButton.visible = false;
    return;
  }
  d.printButton.visible = false;
  ok = control{mSession->text(kOK), d.printButton.bounds};
  pageSetup = control{mSession->text(kPSB), d.pdfButton.bounds};
  pageSetup.bounds.right = static_cast<int16_t>(pageSetup.bounds.right + kPageSetupWidening);
  d.pdfButton.visible = d.previewButton.visible = false;
  hidePDFandPreview = true;
  mDialogTitle = mSession->text(kDTT);
  d.title = mDialogTitle;
}

void pane::titleevent() {
  if (mSession && mSetup && mDialog) mDialog->title = mDialogTitle;
}

int32_t pane::Sync(bool reinitialize) {
  if (!mSession) return kNoContext;
  const item* ticket = mSession->find(kTicket);
  if (!ticket || ticket->type != item::number || ticket->value == 0) return kNoTicket;
  auto& booleans = mSession->ticket();
  if (!reinitialize) {
    booleans[kTicketSelection] = selectionRadio.value != 1;
    return kNoError;
  }
  const auto it = booleans.find(kTicketSelection);
  if (it == booleans.end()) return kNoTicket;
  selectionRadio.value = it->second ? 2 : 1;
  return kNoError;
}

int32_t pane::GetSummaryText(std::string& title, std::string& summary) {
  if (!mSession) return kNoContext;
  const std::string all = mSession->text(kRS1);
  summary = all;
  if (selectionRadio.value != 1) {
    const std::string start = mSession->text(kRS2);
    const std::string& text = selectionText.title;
    if (text.empty() || text.size() > kMaxText) {
      selectionRadio.value = 1;
    } else if (!mSession->has(kRS2)) {
      summary.clear();  // no title for a selection: no summary either
    } else {
      summary = start.size() + text.size() <= kMaxText ? start + text : start;
    }
  }
  title = mSession->text(kRS3);
  return kNoError;
}

int32_t pane::Terminate() {
  if (!mSession) return kNoContext;
  mSession->settext(kRadio, selectionRadio.value == 2 ? "Yes" : "No");
  const std::string& text = selectionText.title;
  if (!text.empty() && text.size() <= kMaxText) mSession->settext(kEdit, text);
  const int16_t d = destinationRadio.value;
  mSession->settext(kDest, destinationname(d));
  mSession = nullptr;
  mDialog = nullptr;
  return kNoError;
}

// ---------------------------------------------------------------- handlers

void pane::typed() { selectionRadio.value = 2; }

void pane::clickselection(int16_t value) {
  selectionRadio.value = value;
  if (value == 1) selectionText.title.clear();
}

void pane::clickdestination(int16_t value) {
  destinationRadio.value = value;
  mDest = value;
  browse.enabled = value == kPDF || value == kPostScript;
}

// The name is what follows the last colon of the session's output path
// (the whole text when it has none), proposed when shorter than 40
// characters; without a path, a name for the destination.
std::string pane::proposedname(std::string* folder) const {
  if (folder) folder->clear();
  const item* i = mSession ? mSession->find(kDestName) : nullptr;
  if (!i || i->type != item::text) return defaultname(mDest);
  const std::string path = cut(i->bytes);
  const size_t colon = path.size() > 1 ? path.rfind(':') : std::string::npos;
  std::string name = path;
  if (colon != std::string::npos && colon >= 1) {
    if (folder) *folder = path.substr(0, colon + 1);
    name = path.substr(colon + 1);
  }
  return name.size() < kMaxProposedName ? name : std::string();
}

bool pane::saved(const std::string& folderpath, const std::string& name) {
  const std::string path = folderpath + ":" + name;
  if (!mSession || path.size() > kMaxText) return false;
  mSession->settext(kDestName, path);
  return true;
}

std::string pane::pageformat() const {
  const item* i = mSession ? mSession->find(kPageFormat) : nullptr;
  return i && i->type == item::data ? i->bytes : std::string();
}

void pane::pagesetupdone(bool accepted, const std::string& flattened) {
  if (!accepted || !mSession) return;
  mSession->remove(kPageFormat);
  mSession->setdata(kPageFormat, flattened);
}

}  // namespace pde
