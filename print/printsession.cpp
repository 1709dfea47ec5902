// The print dialog's session entries filled from a page setup and read
// back into it, and the choices of the dialog's own pane.

#include "print/printsession.h"

#include <cstdlib>

#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "platform/cupsdests.h"
#include "print/pagesetup.h"
#include "print/pricurdest.h"
#include "print/pridest.h"
#include "print/pridriver.h"
#include "print/pritextdev.h"

namespace {

// The texts the session carries for the panes, 570 on, in key order.
constexpr const char* kTextKeys[] = {prikey::kAllPages,   prikey::kSelection,  prikey::kSummary,
                                     prikey::kSetupButton, prikey::kSetupTitle, prikey::kGroupPages,
                                     prikey::kGroupDest,  prikey::kToPrinter,  prikey::kToPdf,
                                     prikey::kToPostScript, prikey::kBrowse,   prikey::kOk};

constexpr int32_t kFirstText = 570;
// Where the dialog's own pane lies: the extension's largest pane.
constexpr pde::rect kPaneBounds{0, 0, pde::pane::kMaxHeight, pde::pane::kMaxWidth};
// The session's print settings ticket (the pane keeps its selection there).
constexpr int32_t kTicketNumber = 1;

std::string text(int32_t n) {
  str255 s;
  rstr(n, s);
  return PRIospath(s.view());
}

int32_t number(const std::string& s, int32_t otherwise) {
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  return end != s.c_str() && *end == 0 ? static_cast<int32_t>(v) : otherwise;
}

// The page format as its stored driver information, and back.
std::string formatOf(const PRIpageSetup& setup) {
  PRIpageSetup copy = setup;
  fldval v;
  if (xPRIflattenDriverInfo(&copy, &v) != 0) return std::string();
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getbinary(p, n, lock);
  return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
}

bool readFormat(const std::string& bytes, PRIpageSetup& setup) {
  fldval v;
  v.setbinary(kBinary, reinterpret_cast<const uchar*>(bytes.data()), static_cast<int32_t>(bytes.size()), 0);
  return xPRIunflattenDriverInfo(&setup, &v) == 0;
}

}  // namespace

void PRIfillSession(PRIprintSession& session, const PRIpageSetup& setup, bool pageSetup) {
  PRIopen();
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(kTextKeys)); ++i)
    session.settext(kTextKeys[i], text(kFirstText + i));
  session.setnumber(pde::kTicket, kTicketNumber);
  const str255& range = gPriCurDest().mPageRange;
  if (!range.view().empty()) session.settext(prikey::kEdit, PRIospath(range.view()));
  if (pageSetup) {
    session.setboolean(prikey::kSetup, true);
    session.remove(prikey::kPageFormat);
    const std::string format = formatOf(setup);
    if (!format.empty()) session.setdata(prikey::kPageFormat, format);
    session.printer = PRIospath(setup.printer.view());
  }
  session.settext(prikey::kDest, pde::destinationname(static_cast<int16_t>(setup.output)));
  if (setup.outputfile.view().empty())
    session.remove(prikey::kDestName);
  else
    session.settext(prikey::kDestName, PRIospath(setup.outputfile.view()));
  PRIclose();
}

void PRIreadSession(const PRIprintSession& session, PRIpageSetup& setup, bool accepted, bool pageSetup) {
  PRIopen();
  setup.output = pde::destinationof(session.get(prikey::kDest));
  if (session.has(prikey::kDestName)) setup.outputfile.set(session.get(prikey::kDestName).c_str(), kCsetPlatform);
  if (pageSetup) setup.printer.set(session.printer.c_str(), kCsetPlatform);
  // An accepted page setup takes the page format the panes left.
  const pde::item* format = session.find(prikey::kPageFormat);
  if (pageSetup && accepted && format != nullptr && format->type == pde::item::data) {
    PRIpageSetup read = setup;
    if (readFormat(format->bytes, read)) {
      read.output = setup.output;
      read.outputfile = setup.outputfile;
      read.printer = setup.printer;
      setup = read;
    }
  }
  // The range unless the pane chose all pages.
  if (session.has(prikey::kEdit) && session.get(prikey::kRadio) != "No")
    gPriCurDest().mPageRange.set(session.get(prikey::kEdit).c_str(), kCsetPlatform);
  PRIclose();
}

const std::vector<int32_t>& PRIpaperChoices() {
  // Letter, legal, A4, A5, tabloid, A3. A4 is the entry of 210 by 297 mm
  // (10): the printer's A4 medium matches it rather than the smaller 9.
  static const std::vector<int32_t> papers{1, 5, 10, 11, 3, 8};
  return papers;
}

PRIprintChoices PRIchoicesOf(const PRIprintSession& session, const PRIpageSetup& setup, bool pageSetup) {
  PRIprintChoices c;
  c.pageSetup = pageSetup;
  const std::string current = pageSetup ? session.printer : PRIospath(setup.printer.view());
  c.printer = -1;
  for (const CUPSprinter& p : CUPSlistPrinters()) {
    if (current.empty() ? p.isdefault : p.name == current) c.printer = static_cast<int32_t>(c.printers.size());
    c.printers.push_back(p.name);
  }
  // The pages and the destination as the extension's pane reads them.
  pde::session shown = session;
  pde::pane pane;
  pane.Initialize(&shown, kPaneBounds);
  c.kind = pane.dest();
  c.pages = pane.selectionText.title;
  c.allPages = pane.selectionRadio.value == 1;
  c.file = session.get(prikey::kDestName);
  c.copies = std::to_string(setup.copies > 0 ? setup.copies : 1);
  const std::vector<int32_t>& papers = PRIpaperChoices();
  for (size_t i = 0; i < papers.size(); ++i)
    if (papers[i] == setup.paper) c.paper = static_cast<int32_t>(i);
  c.orientation = setup.orientation == 2 || setup.orientation == 4 ? 2 : 1;
  c.scale = std::to_string(setup.scale);
  return c;
}

void PRIapplyChoices(const PRIprintChoices& c, PRIprintSession& session, PRIpageSetup& setup) {
  // The pages and the destination written back by the extension's pane.
  pde::pane pane;
  pane.Initialize(&session, kPaneBounds);
  pane.clickselection(c.allPages ? 1 : 2);
  if (!c.allPages) pane.settext(c.pages);
  pane.clickdestination(static_cast<int16_t>(c.kind));
  pane.Terminate();
  if (c.kind == pde::kPrinter || c.file.empty())
    session.remove(prikey::kDestName);
  else
    session.settext(prikey::kDestName, c.file);
  const std::string printer = c.printer >= 0 && c.printer < static_cast<int32_t>(c.printers.size())
                                  ? c.printers[static_cast<size_t>(c.printer)]
                                  : std::string();
  const int32_t copies = number(c.copies, setup.copies);
  if (copies >= 1) PRIsetPageSetupItem(&setup, kPageCopies, copies);
  if (!c.pageSetup) {
    setup.printer.set(printer.c_str(), kCsetPlatform);
    return;
  }
  session.printer = printer;
  // The page format the setup pane edits.
  PRIpageSetup format = setup;
  const std::vector<int32_t>& papers = PRIpaperChoices();
  if (c.paper >= 0 && c.paper < static_cast<int32_t>(papers.size()))
    PRIsetPageSetupItem(&format, kPagePaper, papers[static_cast<size_t>(c.paper)]);
  format.orientation = c.orientation;
  const int32_t scale = number(c.scale, format.scale);
  if (scale >= 1) PRIsetPageSetupItem(&format, kPageScale, scale);
  const std::string stored = formatOf(format);
  if (!stored.empty()) session.setdata(prikey::kPageFormat, stored);
}
