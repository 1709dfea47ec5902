// The report class editor's paper: the page from the page setup, the
// class's margins checked against it, and the brackets of the sections'
// connections.

#include "ide/reppaper.h"

#include "core/data/crbtype.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/fmtref.h"
#include "library/inherit.h"
#include "library/wrhead.h"
#include "print/pagesetup.h"
#include "print/prirecords.h"
#include "print/repfill.h"
#include "print/tqprintrep.h"
#include "windows/wrrecords.h"
#include "windows/wrsections.h"

namespace {

// Turns a class's page setup and report parameters into the pixel geometry of the editor's paper.
// Margins stay in thousandths of an inch until leaves converts them with topixels, so the check
// made for a whole class and the check of one new value follow the same rounding. classmargins
// works on a rectangle such as pagerects gives, and it is the one function here that writes to the
// class. The bracket functions stand apart: they use nothing but the list of sections handed to
// them.
constexpr int32_t kThousandthsPerInch = 1000, kPointsPerInch = 72;
constexpr short kAttTopMargin = 520, kAttLeftMargin = 521, kAttBottomMargin = 522, kAttRightMargin = 568;

// The report parameters row of a class (null when it has none).
crbtype* parmsof(appfmt& fmt, crbtype*& head, bool forChange) {
  // head is set even when there is no parameters row; classmargins passes it on to headchanged
  // after writing through the row.
  head = wrhead::head(fmt);
  fldval* v = nullptr;
  if (head != nullptr) head->getfvalp(convrec::kHeadReportParms, v, forChange ? 1 : 0);
  return v != nullptr ? convrec::rowin(v, convrec::reportparmsdef(), convrec::kParmColumns) : nullptr;
}

// Whether two margins leave more than the least paper of a length.
bool leaves(int32_t length, int32_t first, int32_t second) {
  // Each margin is rounded to pixels before the sum, and the comparison is strict. On a width of
  // 595 the limit is 586: margins of 1000 and 1000 give 72 + 72 = 144 and pass, while a sum of
  // exactly 586 fails.
  return reppaper::topixels(first) + reppaper::topixels(second) < length - reppaper::kLeastPaper;
}

}  // namespace

namespace reppaper {

int32_t topixels(int32_t thousandths) {
  // Adding half the divisor rounds a positive length to the nearest pixel: 28 gives (2016 + 500) /
  // 1000 = 2.
  return (thousandths * kPointsPerInch + kThousandthsPerInch / 2) / kThousandthsPerInch;
}

void pagerects(const fmtref& cls, qrect& paper, qrect& printable) {
  // The fallback is set first, so it stands when no setup is found or its dimensions can't be
  // read. qrect takes top, left, bottom, right, hence height before width.
  paper = qrect{0, 0, kFallbackHeight, kFallbackWidth};
  printable = qrect{kFallbackBorder, kFallbackBorder, kFallbackHeight - kFallbackBorder,
                    kFallbackWidth - kFallbackBorder};
  PRIopen();
  PRIpageSetup* setup = nullptr;
  if (!tqprintRep::classpagesetup(cls, setup) || setup == nullptr) PRIgetPageSetup(nullptr, setup);
  int32_t page[4] = {}, inside[4] = {};
  if (setup != nullptr && xPRIgetPaperDimensions(setup, page, inside) == 0) {
    PRIconvRectToScreen(qprirect{page[0], page[1], page[2], page[3]}, paper);
    PRIconvRectToScreen(qprirect{inside[0], inside[1], inside[2], inside[3]}, printable);
  }
  PRIdestroyPageSetup(setup);
  PRIclose();
}

namespace {

// The margins and labels of a class's report parameters as it keeps them
// (none when it keeps no parameters).
struct storedparms {
  margins m;
  labels l;
};
storedparms readparms(const fmtref& cls) {
  storedparms out;
  classholder c(cls);
  crbtype* head = nullptr;
  crbtype* parms = c.get() != nullptr ? parmsof(*c.get(), head, false) : nullptr;
  if (parms == nullptr) return out;
  out.m.left = static_cast<int32_t>(parms->getlong(convrec::kParmLeft));
  out.m.top = static_cast<int32_t>(parms->getlong(convrec::kParmTop));
  out.m.right = static_cast<int32_t>(parms->getlong(convrec::kParmRight));
  out.m.bottom = static_cast<int32_t>(parms->getlong(convrec::kParmBottom));
  // Count and width are read only while the columns option is on. If either is zero or negative
  // both go back to 0, so a caller need test only the count.
  if (parms->getlong(convrec::kParmInColumns) != 0) {
    out.l.count = static_cast<int32_t>(parms->getlong(convrec::kParmColumnCount));
    out.l.width = static_cast<int32_t>(parms->getlong(convrec::kParmColWidth));
    if (out.l.count <= 0 || out.l.width <= 0) out.l = labels{};
  }
  return out;
}

}  // namespace

margins readmargins(const fmtref& cls) { return readparms(cls).m; }

labels classlabels(const fmtref& cls) { return readparms(cls).l; }

uchar classpagefill(const fmtref& cls, repfill& fill) {
  classholder c(cls);
  return getPageFillInfo(c.get() != nullptr ? wrhead::head(*c.get()) : nullptr, fill);
}

margins classmargins(const fmtref& cls, const qrect& paper) {
  margins m = readmargins(cls);
  const bool across = leaves(paper.right - paper.left, m.left, m.right);
  const bool down = leaves(paper.bottom - paper.top, m.top, m.bottom);
  if (across && down) return m;
  // The two directions are judged apart: margins that are too wide across leave top and bottom as
  // they were.
  if (!across) m.left = m.right = kResetMargin;
  if (!down) m.top = m.bottom = kResetMargin;
  // A read-only class gets the reset margins for this call only; its record keeps the old ones, so
  // the next call works the reset out again.
  if (cls.isReadOnlyClass()) return m;
  {
    classholder c(cls);
    appfmt* fmt = c.get();
    crbtype* head = nullptr;
    crbtype* parms = fmt != nullptr ? parmsof(*fmt, head, true) : nullptr;
    if (parms == nullptr) return m;
    parms->setlong(convrec::kParmLeft, m.left);
    parms->setlong(convrec::kParmTop, m.top);
    parms->setlong(convrec::kParmRight, m.right);
    parms->setlong(convrec::kParmBottom, m.bottom);
    wrhead::headchanged(*fmt, head, convrec::kHeadReportParms);
  }
  // The holder above has gone out of scope by now, so the class is stored after this function has
  // let go of it.
  wrrec::store(cls);
  return m;
}

bool isNewMarginOk(const qrect& paper, const margins& now, short attribute, int32_t value) {
  // Only the opposite margin counts against the new value; the other direction isn't looked at.
  const int32_t width = paper.right - paper.left, height = paper.bottom - paper.top;
  switch (attribute) {
    case kAttTopMargin: return leaves(height, value, now.bottom);
    case kAttBottomMargin: return leaves(height, now.top, value);
    case kAttLeftMargin: return leaves(width, value, now.right);
    case kAttRightMargin: return leaves(width, now.left, value);
    default: return true;
  }
}

short partnerkind(short kind) {
  switch (kind) {
    case kSecHeading: return kSecTotals;
    case kSecHeader: return kSecFooter;
    case kSecGroupStart: return kSecSubtotal1;
    case kSecRecord: return kSecRecord;
    default: break;
  }
  // Subtotal heading of level n (kind 3 + n) and the subtotals of level n
  // (kind 23 - n).
  if (kind >= kSecSubHeading1 && kind <= kSecSubHeading9) return static_cast<short>(26 - kind);
  // Closing kinds such as totals, footers and subtotals end here too, so a pair gets its bracket
  // from its opening section alone.
  return 0;
}

int32_t connectionend(const std::vector<section>& sections, size_t index, int32_t lastline, int32_t& partner) {
  partner = -1;
  const short wanted = index < sections.size() ? partnerkind(sections[index].kind) : 0;
  if (wanted == 0) return -1;
  for (size_t i = 0; i < sections.size(); i++) {
    const short kind = sections[i].kind;
    if (kind < wanted || kind > kSecEnd) continue;
    if (kind != wanted) return sections[i].line - 1;
    partner = static_cast<int32_t>(i);
    // To the line above the section after the partner, or the last line.
    return i + 1 < sections.size() ? sections[i + 1].line - 1 : lastline;
  }
  return -1;
}

}  // namespace reppaper
