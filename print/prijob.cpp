// The print job interface: handle checks, the sticky-error rule, the
// interface functions over the job store, error forms and texts, and the
// default destination.

#include "print/prijob.h"

#include <cstring>

#include "core/iface/appsvc.h"
#include "core/util/resources.h"
#include "print/prioutex.h"
#include "print/prioutput.h"
#include "print/pristore.h"

namespace {

constexpr int32_t kErrTextBase = 1650;
// The detail texts of the engine's codes: code n has text 21650 + n. They
// stand apart from the prefixes because the numbers right after 1650 are
// texts of other layers' error codes (1657 is the library group's), and a
// print error showed those.
constexpr int32_t kDetailBase = 21650;
// Codes 1 to 49 have details of their own, texts 21651 to 21699.
constexpr uint32_t kDetailCodes = 50;  // codes with a detail of their own
// PRIgetErrorText starts a message with one of these prefixes, chosen by the form of the code, and
// returns its number.
constexpr int32_t kPrefixDevice = 1670;
constexpr int32_t kPrefixSystem = 1680;
constexpr int32_t kPrefixOwn = 1681;

// The job check with the sticky rule applied to what a function returns.
uint32_t done(PRIjobStruct* job, uint32_t code) { return iPRIsetJobError(job, code); }

}  // namespace

// Assigning a fresh struct first drops whatever the caller had there; the fields set after it are
// the ones with defaults of their own. In print units (2000 to 2 mm) a page of 80 cells by 66
// lines comes to 203200 by 279378, about 8 by 11 inches.
void PRIinitDestinationParms(PRIdestParmStruct* dest) {
  *dest = PRIdestParmStruct();
  dest->mDevice = kDevScreen;
  dest->mCharWidth = 2540;
  dest->mLineHeight = 4233;
  dest->mLinesPerPage = 66;
  dest->mCharsPerLine = 80;
}

// With length 0 the block is not touched, so it may be null then. The bytes are overwritten
// without running constructors or destructors, so this suits plain data only.
void PRIclearMem(void* block, size_t length) {
  if (length != 0) std::memset(block, 0, length);
}

void PRI_init() { PRIOUT_init(); }

void PRI_term() { PRIOUT_term(); }

// A sticky code stays in the job and stops the calls after it: the engine's codes from
// kPriErrNotOpen to kPriErrBufferMissing, and codes with a device, own or system form bit. Any
// other code is just handed back to the caller.
bool PRIisSticky(uint32_t code) {
  return (code >= kPriErrNotOpen && code <= kPriErrBufferMissing) ||
         (code & (kPriDeviceForm1 | kPriOwnForm | kPriSysForm)) != 0;
}

// The entry check of most interface functions. The handle is tested first, because job->error may
// be read only from a live job; a kept error then comes before the answer that printing is closed.
uint32_t iPRIhaveError(PRIjobStruct* job) {
  if (!PRIisLiveJob(job)) return kPriErrBadJob;
  if (job->error != 0) return job->error;
  return ixPRIisOpen() ? 0 : kPriErrNotOpen;
}

// The first sticky error wins: when a second one follows, the job keeps the first while the caller
// still gets the second, since the code is returned unchanged in every case.
uint32_t iPRIsetJobError(PRIjobStruct* job, uint32_t code) {
  if (code != 0 && PRIisSticky(code) && PRIisLiveJob(job) && job->error == 0) job->error = code;
  return code;
}

namespace {
// Packs a value into the low 24 bits under the form's bits, with bit 24 marking a negative one.
// Zero stays plain 0, so success never turns into an error code.
uint32_t form(uint32_t base, int32_t value) {
  if (value == 0) return 0;
  uint32_t code = base | (static_cast<uint32_t>(value) & 0x00FFFFFF);
  if (value < 0) code |= 0x01000000;
  return code;
}
uint32_t unform(uint32_t code) {
  uint32_t value = code & 0x00FFFFFF;
  if (code & 0x01000000) value |= 0x10000000;
  return value;
}
}  // namespace

uint32_t iPRIsetZemraError(int32_t value) { return form(kPriOwnForm, value); }
uint32_t iPRIsetSysError(int32_t value) { return form(kPriSysForm, value); }
uint32_t PRIgetSysError(uint32_t code) { return (code & 0xF0000000) == kPriSysForm ? unform(code) : 0; }
uint32_t PRIgetZemraError(uint32_t code) { return (code & 0xF0000000) == kPriOwnForm ? unform(code) : 0; }

uint32_t PRIgetError(PRIjobStruct* job) { return iPRIhaveError(job); }

// Unlike iPRIsetJobError this overwrites what the job holds, sticky or not. Code 0 clears the kept
// error, after which iPRIhaveError lets calls through again while printing is open.
void PRIsetError(PRIjobStruct* job, uint32_t code) {
  if (PRIisLiveJob(job)) job->error = code;
}

// The code's form picks both the prefix and the source of the detail. Code 8 gives prefix 1650
// with text 21658, code 30 gives prefix 1670 with text 21680, and code 60 gives prefix 1670 with
// an empty detail. Code 0 leaves the text empty and returns 0.
int32_t PRIgetErrorText(uint32_t code, strxxx& text) {
  text.setlen(0);
  if (code == 0) return 0;
  int32_t prefix = kErrTextBase;
  str255 detail;
  if (code & (kPriDeviceForm1 | kPriDeviceForm2)) {
    // The text of a plug-in device's own code is the device's to give.
    constexpr int kDeviceShift = 16;
    constexpr uint32_t kDeviceMask = 0xFF, kCodeMask = 0xFFFF;
    prefix = (code & kPriDeviceForm1) ? kPrefixDevice : kErrTextBase;
    sPRIsendCustom(static_cast<int32_t>((code >> kDeviceShift) & kDeviceMask), kPriDevErrorText, code & kCodeMask,
                   reinterpret_cast<uintptr_t>(&detail), 0);
  } else if (code <= 20) {
    rstr(kDetailBase + static_cast<int32_t>(code), detail);
  } else if ((code & 0xF0000000) == kPriSysForm) {
    prefix = kPrefixSystem;
    rstr(static_cast<int32_t>(PRIgetSysError(code)), detail);
  } else if ((code & 0xF0000000) == kPriOwnForm) {
    prefix = kPrefixOwn;
    rstr(static_cast<int32_t>(PRIgetZemraError(code)), detail);
  } else {
    prefix = kPrefixDevice;
    // A code beyond the engine's own has no detail: it would read some
    // other text of the catalogue.
    if (code < kDetailCodes) rstr(kDetailBase + static_cast<int32_t>(code), detail);
  }
  rstr(prefix, text);
  text.insertstr(detail);
  return prefix;
}

// A cancelled job is the user's own choice and shows nothing. Sticky errors also go to gerror,
// before the message box.
void PRIshowError(uint32_t code) {
  if (code == 0 || code == kPriErrCancel) return;
  str255 text;
  const int32_t prefix = PRIgetErrorText(code, text);
  if (PRIisSticky(code)) gerror(0, &text);
  okText(prefix, text);
}

uint32_t PRIstartJob(PRIparmStruct* parms) {
  if (!ixPRIisOpen()) return kPriErrNotOpen;
  return iPRIstartJob(parms, false);
}

namespace {
// Only liveness is checked, so a job that holds an error can still be ended. Sections go first
// because PRIejectPage leaves a page with a section waiting. The ejection's error does not stop
// iPRIendJob, but it is the one reported when both fail.
uint32_t endorkill(PRIjobStruct* job, bool kill) {
  if (!PRIisLiveJob(job)) return kPriErrBadJob;
  while (!job->sections.empty()) iPRIdeleteSection(job, job->sections.back().ident);
  const uint32_t eject = PRIejectPage(job, 0);
  const uint32_t end = iPRIendJob(job, kill);
  return eject != 0 ? eject : end;
}
}  // namespace

uint32_t PRIendJob(PRIjobStruct* job) { return endorkill(job, false); }
uint32_t PRIkillJob(PRIjobStruct* job) { return endorkill(job, true); }

// Works on a job in error too, so a caller can always put the previous owner back; null means a
// dead job or that there was no owner.
PRIprocClass* PRIselectProc(PRIjobStruct* job, PRIprocClass* proc) {
  if (!PRIisLiveJob(job)) return nullptr;
  PRIprocClass* old = job->owner;
  job->owner = proc;
  return old;
}

PRIprocClass* PRIgetProc(PRIjobStruct* job) { return iPRIhaveError(job) == 0 ? job->owner : nullptr; }

uint32_t PRIstartPage(PRIjobStruct* job) {
  if (const uint32_t err = iPRIhaveError(job)) return err;
  if (!job->pages.empty()) {
    if (const uint32_t err = iPRIendPage(job, 0)) return done(job, err);
  }
  return done(job, iPRIstartPage(job));
}

uint32_t PRIendPage(PRIjobStruct* job) {
  if (const uint32_t err = iPRIhaveError(job)) return err;
  // The count is taken before the page ends, so that a page added by the ending can be noticed
  // afterwards.
  const int32_t count = iPRIgetPageCount(job);
  if (count == 0) return 0;
  uint32_t err = iPRIendPage(job, count);
  // The footer objects may have overflowed into a further page.
  if (err == 0 && iPRIgetPageCount(job) > count) err = iPRIendPage(job, 0);
  return done(job, err);
}

// Ejects every page not yet out, up to the given one; a number outside the job, such as 0, means
// the last page. With pages 1 and 2 out, page 4 ejects 3 and 4. A job without pages answers 0.
uint32_t PRIejectPage(PRIjobStruct* job, int32_t page) {
  if (const uint32_t err = iPRIhaveError(job)) return err;
  const int32_t count = iPRIgetPageCount(job);
  const int32_t n = page >= 1 && page <= count ? page : count;
  int32_t first = 1;
  // Searching backwards finds the last page already out; the work starts right after it, and there
  // is none when page n itself is out.
  for (int32_t p = n; p >= 1; --p) {
    if (iPRIpage(job, p)->flags & PRIpageRow::kOut) {
      first = p + 1;
      break;
    }
  }
  for (int32_t p = first; p <= n; ++p) {
    PRIpageRow* row = iPRIpage(job, p);
    uint32_t err = 0;
    if (!(row->flags & PRIpageRow::kEnded)) {
      err = iPRIendPage(job, p);
      // Ending a page may add another, so the row is fetched again rather than used through the
      // old pointer.
      row = iPRIpage(job, p);
      if (err == 0 && !(row->flags & PRIpageRow::kEnded)) continue;
    }
    if (err == 0 && !(row->flags & PRIpageRow::kOut)) {
      // A page that still has a section is only marked as waiting, and the loop goes on with the
      // next one.
      if (iPRIpageHasASection(job, p)) {
        row->flags |= PRIpageRow::kWaiting;
        continue;
      }
      iPRIcheckObjectBounderies(job, p);
      row = iPRIpage(job, p);
      // Marked as out before it is ejected, so a page whose ejection fails is not tried a second
      // time.
      row->flags = static_cast<uchar>((row->flags | PRIpageRow::kOut) & ~PRIpageRow::kWaiting);
      err = iPRIejectPage(job, p);
    }
    if (err != 0) return done(job, err);
  }
  return 0;
}

uint32_t PRIgetPageInfo(PRIjobStruct* job, PRIpageStruct* info) {
  if (const uint32_t err = iPRIhaveError(job)) return err;
  return done(job, iPRIgetPageInfo(job, info));
}

uint32_t PRIsetPageInfo(PRIjobStruct* job, PRIpageStruct* info) {
  if (const uint32_t err = iPRIhaveError(job)) return err;
  PRIpageRow* row = iPRIpage(job, info->page.v);
  // Returned without going through done, so the refusal is not kept in the job.
  if (row != nullptr && (row->flags & PRIpageRow::kEnded)) return kPriErrPageEnded;
  iPRIsetPageInfo(job, info, -1);
  // Read back so that the caller's struct shows the page as it is now stored.
  return done(job, iPRIgetPageInfo(job, info));
}

namespace {

// The setup a page changes to: the items the given setup sets, over the
// page's setup so far (its line of the job's page setups); a setup that
// sets every item is taken whole.
PRIpageSetup iPRIsetItemsOnto(const PRIjobStruct* job, const PRIpageSetup& given, int32_t line) {
  if (given.items == PRIpageSetup::kAllItems || line < 1 || static_cast<size_t>(line) > job->setups.size())
    return given;
  PRIpageSetup taken = job->setups[static_cast<size_t>(line - 1)];
  PRIpageSetup source = given;
  for (int32_t code : {kPageOrientation, kPagePaper, kPageScale, kPageCopies, kPageOutput})
    if (given.items & code) PRIsetPageSetupItem(&taken, code, PRIgetPageSetupItem(&source, code));
  // Sizes of their own; a paper of the table keeps the table's.
  const bool ownsize = !(given.items & kPagePaper) || given.paper == kPaperOther;
  // Written after the paper, so own sizes have the last word. A table paper given together with a
  // width ignores that width; kPaperOther, or a width without any paper, takes it.
  for (int32_t code : {kPageWidth, kPageHeight})
    if (ownsize && (given.items & code)) PRIsetPageSetupItem(&taken, code, PRIgetPageSetupItem(&source, code));
  // Compared with the whole mask: every bit of kPageOutputFile has to be set, where the other
  // items are tested for any bit.
  if ((given.items & kPageOutputFile) == kPageOutputFile) taken.outputfile = given.outputfile;
  if (given.items & kPagePrinter) taken.printer = given.printer;
  // Driver information is taken from the given setup whatever its items say.
  taken.drv = given.drv;
  return taken;
}

}  // namespace

uint32_t PRIchangeJobPageSetup(PRIjobStruct* job, const PRIpageSetup* setup, PRIpageStruct* page) {
  if (const uint32_t err = iPRIhaveError(job)) return err;
  PRIpageRow* row = page != nullptr ? iPRIpage(job, page->page.v) : nullptr;
  // A setup can change only while its page is starting and has not been answered yet; afterwards
  // the page's geometry is fixed.
  if (row == nullptr || setup == nullptr || !(row->flags & PRIpageRow::kStarting) ||
      (row->flags & PRIpageRow::kStartAnswered))
    return kPriErrSetupFixed;
  // The page's own line of the job's page setups; the pages after it take
  // their line from the page before them.
  const PRIpageSetup taken = iPRIsetItemsOnto(job, *setup, row->setupline);
  job->setups.push_back(taken);
  // Lines are 1-based, so the new last line's number equals the size.
  row->setupline = static_cast<int32_t>(job->setups.size());
  // Only the paper's own items change the page's geometry.
  constexpr uint16_t kGeometryItems =
      kPageOrientation | kPagePaper | kPageWidth | kPageHeight | kPageScale | kPageVScale;
  // The new line is already in place here; only the rectangles are left alone. The test looks at
  // the items given, while the measuring below uses the merged setup, which also has the items
  // that were not given.
  if ((job->state & PRIjobStruct::kCharCells) || !(setup->items & kGeometryItems)) return 0;
  setup = &taken;
  int32_t paper[4], printable[4];
  if (const int16_t err = xPRIgetPaperDimensions(setup, paper, printable)) return done(job, static_cast<uint32_t>(err));
  page->paper = qprirect(paper[0], paper[1], paper[2], paper[3]);
  page->printable = qprirect(printable[0], printable[1], printable[2], printable[3]);
  // Header and footer are emptied, so the content takes the whole printable area.
  page->content = page->printable;
  page->header = qprirect();
  page->footer = qprirect();
  // The job rectangle keeps its top left corner and takes the content's size: content from 500 to
  // 10499 with a job left of 0 gives a right of 9999.
  page->job.right = page->job.left + page->content.right - page->content.left;
  page->job.bottom = page->job.top + page->content.bottom - page->content.top;
  return 0;
}

uint32_t PRIcreateSection(PRIjobStruct* job, PRIsectionStruct* section) {
  if (const uint32_t err = iPRIhaveError(job)) return err;
  PRIsectionStruct copy = *section;
  // Moved down to the job's top with its height kept: -300 to 700 becomes 0 to 1000. The caller's
  // struct is not changed, as this is a copy.
  if (copy.pos.kind == kPosJob && copy.pos.rect.top < 0) copy.pos.rect.offset(0, -copy.pos.rect.top);
  return done(job, iPRIinsertSection(job, &copy));
}

uint32_t PRIgetSectionInfo(PRIjobStruct* job, PRIsectionStruct* section) {
  if (const uint32_t err = iPRIhaveError(job)) return err;
  const int32_t row = iPRIlocateSection(job, section->ident, true);
  // An unknown ident is answered directly and not kept, so the job can go on.
  if (row == 0) return kPriErrNoSection;
  iPRIgetSectionInfo(job, section, row);
  return 0;
}

uint32_t PRIsetSectionInfo(PRIjobStruct* job, PRIsectionStruct* section) {
  if (const uint32_t err = iPRIhaveError(job)) return err;
  const int32_t row = iPRIlocateSection(job, section->ident, true);
  if (row == 0) return kPriErrNoSection;
  return done(job, iPRIsetSectionInfo(job, section, row, true));
}

uint32_t PRIgrowSection(PRIjobStruct* job, int32_t section, int32_t dx, int32_t dy) {
  if (const uint32_t err = iPRIhaveError(job)) return err;
  const int32_t row = iPRIlocateSection(job, section, true);
  if (row == 0) return kPriErrNoSection;
  const PRIsectionRow& s = job->sections[static_cast<size_t>(row - 1)];
  // iPRIgrowSection is given the new extent from 0, not the change: a section from 1000 to 4999
  // with dx 500 passes 4499.
  qpripos pos(s.ident, 0, 0, s.pos.rect.right - s.pos.rect.left + dx, s.pos.rect.bottom - s.pos.rect.top + dy);
  iPRIgrowSection(job, &pos, true);
  return 0;
}

uint32_t PRIfitSectionOnPage(PRIjobStruct* job, int32_t section) {
  if (const uint32_t err = iPRIhaveError(job)) return err;
  return done(job, iPRIfitSectionOnPage(job, section));
}

uint32_t PRIdeleteSection(PRIjobStruct* job, int32_t section) {
  if (const uint32_t err = iPRIhaveError(job)) return err;
  return done(job, iPRIdeleteSection(job, section));
}

uint32_t PRIaddObject(PRIjobStruct* job, PRIobjectStruct* object) {
  if (const uint32_t err = iPRIhaveError(job)) return err;
  PRIobjectStruct obj = *object;
  if (obj.pos.kind == kPosJob && obj.pos.rect.top < 0) obj.pos.rect.offset(0, -obj.pos.rect.top);
  // Checked before a number is taken, so a refused object uses none up.
  if (obj.pos.kind == kPosSection && iPRIlocateSection(job, obj.pos.section, true) == 0) return kPriErrNoPage;
  // The number is spent even if the insertion fails, so numbers may have gaps but do not repeat.
  // The caller gets it in either case.
  obj.number = ++job->objcount;
  object->number = obj.number;
  uint32_t err = 0;
  switch (obj.kind) {
    case kPriBitmap:
    case kPriPicture:
    case kPriPixmap:
      err = iPRIinsertImage(job, &obj);
      break;
    case kPriPageCount:
      // A page count is inserted as a text, but without wrapping or an ellipsis.
      obj.flags1 &= static_cast<uchar>(~(PRIobjectStruct::k1Wrap | PRIobjectStruct::k1Ellipsis));
      [[fallthrough]];
    case kPriText:
      err = iPRIinsertTextObject(job, &obj);
      break;
    default:
      err = iPRIinsertObject(job, &obj);
      break;
  }
  // The insertion may have moved the object; the caller learns its final place only on success.
  if (err == 0) object->pos = obj.pos;
  return done(job, err);
}

uint32_t PRIendSlide(PRIjobStruct* job) {
  if (const uint32_t err = iPRIhaveError(job)) return err;
  return done(job, iPRIendSlide(job, iPRIgetPageCount(job)));
}
