// The list and text printer printClass, and gPrintList over it.

#include "print/prilist.h"

#include <algorithm>
#include <string>

#include "core/iface/dmc.h"
#include "core/iface/dmvars.h"
#include "core/text/number.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "platform/fonts.h"
#include "print/pagesetup.h"
#include "print/pricurdest.h"
#include "print/prijob.h"
#include "print/pristore.h"

namespace {

// Prints a list as a table by driving a print job. gPrintList creates a printClass, starts its
// job, has setColumns turn the layout text into column widths and kinds, then passes each cell to
// printOneColumn, which adds it to the job as an object. The engine calls back through PriProc
// when a page starts and when it is ready; that is where header room is reserved and the title,
// page number, sub-header and headings are printed. mY and mCurLineHeight hold the position in the
// body, and cells, new lines and headings depend on them staying in step. The job must be started
// before the columns are set, and the columns set before cells are printed.
constexpr int32_t kGap = 2000;            // between columns, and the left margin
constexpr int32_t kTitleGap = 5000;       // between the title and the page number
constexpr int32_t kPageNumberText = 713;  // "Page $"
constexpr int32_t kSubHeaderFirst = 5160;
constexpr int32_t kSubHeaderAgain = 5161;
constexpr int32_t kTitleFontSlot = 25;
constexpr int32_t kBodyFontSlot = 24;
constexpr int16_t kHashDate = 63;
constexpr short kDateAsText = 7;
constexpr uchar kFrameFlag = 0x80;
constexpr double kMaxStretch = 2.0;

int32_t number(const std::string& digits) {
  str255 s;
  s.set(digits.c_str(), kCsetNative);
  int32_t n = 0;
  vali(s, n);
  return n;
}

// Anything but a non-null character value reads as empty text, so a layout of another type fails
// in setColumns for lack of a colon, and such headings print no heading row.
std::string textof(fldval& v) {
  if (v.isnull() || v.gettype() != kCharacter) return std::string();
  str255 s;
  v.getchar(s, 0);
  return std::string(s.view());
}

// The extent, in the space kind, of the objects a call placed (a wrapped
// text becomes several); false when none is found.
bool placed(PRIjobStruct* job, int32_t objnumber, ePRIpos kind, qprirect& extent) {
  bool found = false;
  // Pages are searched from the last one back, and the search ends after the first page with a
  // match. If the pieces of a wrapped text lie on two pages, only those on the later page count.
  for (int32_t p = iPRIgetPageCount(job); p >= 1 && !found; --p) {
    const std::vector<PRIobjectRow>* objects = iPRIgetObjectsList(job, p);
    if (objects == nullptr) continue;
    for (const PRIobjectRow& o : *objects) {
      if (o.rec.number != objnumber) continue;
      qpripos pos = o.rec.pos;
      // The conversion works on a copy, so the stored record keeps its own kind of space. An
      // object that can't be converted is left out of the extent.
      if (pos.kind != kind && PRIconvPos(job, &pos, kind) != 0) continue;
      if (found)
        extent.unionRect(extent, pos.rect);
      else
        extent = pos.rect;
      found = true;
    }
  }
  return found;
}

}  // namespace

// The caller must look at error before calling start. The text heights are measured only when the
// layer is open, and the title is set only when nothing failed before it.
printClass::printClass(str255* title, uint32_t& error, uchar acrossPages, uchar ejectPages) {
  if (acrossPages)
    jobParms.options |= PRIparmStruct::kHorzPages;
  else
    jobParms.options &= static_cast<uchar>(~PRIparmStruct::kHorzPages);
  if (ejectPages)
    jobParms.options |= PRIparmStruct::kEjectAtEnd;
  else
    jobParms.options &= static_cast<uchar>(~PRIparmStruct::kEjectAtEnd);
  mTitleSpec.font = xFONTstandardFont(kTitleFontSlot);
  mTitleSpec.style = 1;
  mHeadingSpec.font = xFONTstandardFont(kBodyFontSlot);
  mHeadingSpec.style = 1;
  mBodySpec.font = xFONTstandardFont(kBodyFontSlot);
  PRIopen();
  // Set even when the layer turns out not to be open, so that the destructor matches the PRIopen
  // call with one PRIclose.
  mLayerOpen = true;
  error = ixPRIisOpen() ? 0 : kPriErrNotOpen;
  if (error == 0) {
    mTitleHeight = PRItextHeight(nullptr, mTitleSpec.font);
    mLineHeight = mCurLineHeight = PRItextHeight(nullptr, mBodySpec.font);
  }
  destParms = gPriCurDest();
  destParms.mPageSetup = nullptr;
  if (error == 0) error = static_cast<uint32_t>(setTitle(0, title));
}

printClass::~printClass() {
  if (mLayerOpen) PRIclose();
}

// A non-zero result means the client has already been ended, so the caller must not use the object
// again.
int32_t printClass::start(str255* name) {
  destParms.mFlags |= kFrameFlag;
  if (const int32_t err = tqprint::start(name, 1)) {
    // The client goes with the job that never started.
    tqprint::end(0);
    return err;
  }
  // A character destination with its own line height replaces the heights measured from the fonts,
  // so titles, headings and rows all advance by that destination's lines.
  if (destParms.mFlags & PRIdestParmStruct::kCharOutput && destParms.mLineHeight > 0)
    mTitleHeight = mLineHeight = mCurLineHeight = destParms.mLineHeight;
  return 0;
}

// A new title restarts the page numbering. With a page open, mY goes one past that page's bottom,
// so the next testPage finds no room and starts a page, which PriProc then counts as page 1. A
// null text takes the title from resource res.
int32_t printClass::setTitle(int32_t res, str255* text) {
  if (mPageNumber > 0 && job() != nullptr) {
    PRIpageStruct info;
    info.page = qpripage{1, static_cast<int16_t>(mPageNumber)};
    if (PRIgetPageInfo(job(), &info) == 0) mY = info.job.bottom + 1;
  }
  mPageCounter = 0;
  if (text != nullptr)
    mTitle.set(*text);
  else
    rstr(res, mTitle);
  // A title with a $ gets the date, converted to text, inserted. A null date leaves datetext
  // empty, and that empty text is inserted.
  if (mTitle.view().find('$') != std::string_view::npos) {
    fldfnxn ref;
    ref.set(threadDMvars::current().currloc, kFnHash, kHashDate);
    fldval date;
    dmcGetfval(ref, kDate, kDateAsText, date);
    str255 datetext;
    if (!date.isnull()) {
      date.conv(kCharacter, 0);
      date.getchar(datetext, 0);
    }
    mTitle.insertstr(datetext);
  }
  return 0;
}

void printClass::setSubHeader(int32_t res) {
  if (res == 0)
    mSubHeader.setlen(0);
  else
    rstr(res, mSubHeader);
  // Makes the next sub-header count as a first one: it uses the first-time text again and may
  // print in the body once more.
  mSubHeaderDone = false;
}

void printClass::setSubHeader(str255* text) {
  if (text == nullptr)
    mSubHeader.setlen(0);
  else
    mSubHeader.set(*text);
  mSubHeaderDone = false;
}

bool printClass::setColumns(str255* headings, str255* layout, uchar printNow) {
  fldval h, s;
  if (headings != nullptr)
    h.setchar(*headings, 0);
  else
    h.setchar(str255(), 0);
  // A null layout becomes empty text, which has no colon, so the call returns false and leaves no
  // columns.
  if (layout != nullptr)
    s.setchar(*layout, 0);
  else
    s.setchar(str255(), 0);
  return setColumns(h, s, printNow);
}

// The layout is a count, a colon and comma-separated items, each an optional kind letter and a
// width in thousands. "3:10,M20,R8" gives widths 10000, 20000 and 8000, the second stretching and
// the third right-aligned. Columns without an item stay plain with width 0, and items beyond the
// count are ignored. The old columns are gone even when the result is false.
bool printClass::setColumns(fldval& headings, fldval& layout, uchar printNow) {
  mColumnCount = 0;
  mWidths.clear();
  mKinds.clear();
  mHeadings = headings;
  // The assignment alone only borrows the data. The headings are read again for later pages, when
  // the caller's value may no longer exist, as with the locals of the str255 overload.
  mHeadings.makemine1();
  const int32_t W = layoutWidth();

  std::string text = textof(layout);
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  const int32_t n = number(text.substr(0, colon));
  // The count is kept in an int16_t, so a larger one is refused before anything is allocated for
  // it.
  if (n <= 0 || n > INT16_MAX) return false;
  text.erase(0, colon + 1);
  mWidths.assign(static_cast<size_t>(n), 0);
  mKinds.assign(static_cast<size_t>(n), kPlain);
  mColumnCount = static_cast<int16_t>(n);
  int32_t x = 0;
  for (int32_t i = 0; i < n && !text.empty(); ++i) {
    const size_t comma = text.find(',');
    std::string item = text.substr(0, comma);
    text.erase(0, comma == std::string::npos ? text.size() : comma + 1);
    int32_t kind = kPlain;
    if (!item.empty()) {
      switch (item[0]) {
        case 'M': kind = kStretch; break;
        case 'E': kind = kExtend; break;
        case 'P': kind = kRest; break;
        case 'R': kind = kRight; break;
        default: break;
      }
      if (kind != kPlain) item.erase(0, 1);
    }
    const int32_t w = number(item) * 1000;
    mKinds[static_cast<size_t>(i)] = kind;
    // x leaves out the left margin that printOneColumn adds. With W 80000 and x 12000 the width is
    // 66000; the cell prints from 14000 to 79999, the last unit of the page width.
    mWidths[static_cast<size_t>(i)] = kind == kRest ? W - x - kGap : w;
    int32_t next = x + w + kGap;
    if ((jobParms.options & PRIparmStruct::kHorzPages) && i > 0 && x != 0 && x / W != next / W) {
      // The column would straddle a page's right edge: it starts on the
      // next horizontal page, the previous column taking the gap.
      const int32_t pad = (x / W + 1) * W - x;
      mWidths[static_cast<size_t>(i - 1)] += pad;
      next += pad;
    }
    x = next;
  }
  // Stretching only widens, at most to double, and only the stretch columns. With W 100000, a
  // plain column of 20000 and a stretch column of 26000, the total with two gaps is 50000, the
  // ratio is 2, and the stretch column becomes 52000. A layout already as wide as the page keeps
  // its widths.
  if (std::find(mKinds.begin(), mKinds.end(), kStretch) != mKinds.end()) {
    double total = static_cast<double>(kGap) * n;
    for (int32_t w : mWidths) total += w;
    const double r = std::min(kMaxStretch, total > 0 ? W / total : 1.0);
    if (r > 1.0)
      for (int32_t i = 0; i < n; ++i)
        if (mKinds[static_cast<size_t>(i)] == kStretch)
          mWidths[static_cast<size_t>(i)] = static_cast<int32_t>(mWidths[static_cast<size_t>(i)] * r);
  }
  // When testPage returns false there is no job or it has just started a page, and nothing is
  // printed here.
  if (printNow && testPage(5)) {
    // Finishes the current row and leaves one line free. The row height is then reset because
    // newLine adds it to mY while the heading code adds mLineHeight to pos; they must be equal for
    // both to stay in step.
    mY += mCurLineHeight + mLineHeight;
    mCurLineHeight = mLineHeight;
    qpripos pos(kPosJob, qpripage(), qprirect(0, mY, 0, mY));
    if (printSubHeader(&pos) == 0) printColHeaders(&pos);
  }
  return true;
}

// Carries on printing at the exact place where the other printer stopped, in the same job. Titles,
// columns and text styles are not taken over.
void printClass::takeOverPage(printClass& from) {
  takeOverJob(from);
  mPageNumber = from.mPageNumber;
  mPageCounter = from.mPageCounter;
  mY = from.mY;
  mCurLineHeight = from.mCurLineHeight;
  if (destParms.mFlags & PRIdestParmStruct::kCharOutput && destParms.mLineHeight > 0)
    mTitleHeight = mLineHeight = mCurLineHeight = destParms.mLineHeight;
}

// True means the lines fit on the current page. False means there is no job or a page was started,
// so the caller must read mY afresh.
bool printClass::testPage(int32_t lines) {
  if (job() == nullptr) return false;
  if (mPageNumber == 0) {
    // The start message reaches PriProc, which sets mPageNumber, so this branch is taken only
    // until the first page exists.
    PRIstartPage(job());
    return false;
  }
  PRIpageStruct info;
  info.page = qpripage{1, static_cast<int16_t>(mPageNumber)};
  PRIgetPageInfo(job(), &info);
  // An empty rectangle gives no bottom to test against, so any number of lines fits.
  if (info.job.isempty()) return true;
  // The first line counts with the height of the row in progress, the others with the normal
  // height. At mY 50000, five lines of 4000 with a current row of 6000 need a bottom of at least
  // 72000.
  if (mY + (lines - 1) * mLineHeight + mCurLineHeight <= info.job.bottom) return true;
  PRIstartPage(job());
  info = PRIpageStruct();
  // mPageNumber is read again because PriProc changed it during PRIstartPage.
  info.page = qpripage{1, static_cast<int16_t>(mPageNumber)};
  PRIgetPageInfo(job(), &info);
  mY = info.job.top;
  mCurLineHeight = mLineHeight;
  // Not paged, a page after the first gets no header: the first page of a
  // list under a new title starts with the header in its body instead.
  if (mPageCounter == 1 && job()->dest != nullptr && !(job()->dest->mFlags & PRIdestParmStruct::kPaged)) {
    const int32_t right = std::min(info.job.right, info.job.left + layoutWidth() - 1);
    qpripos pos(kPosJob, qpripage(), qprirect(info.job.left, mY, right, mY));
    const int32_t top = mY;
    printHeaderAt(pos);
    // The body starts a full header height below the top even when the sub-header or headings were
    // left out and moved mY less.
    mY = std::max(mY, top + headerHeight());
    mCurLineHeight = mLineHeight;
  }
  return false;
}

int32_t printClass::newLine() {
  mY += mCurLineHeight;
  // printOneColumn may have raised the row height for a tall cell; the next row starts again from
  // the normal height.
  mCurLineHeight = mLineHeight;
  return 0;
}

// The position returned through out is in the same kind of space as pos, with the rectangle the
// text really took. If the object isn't found among the pages in memory, out keeps the requested
// rectangle.
uint32_t printClass::addText(const strxxx& text, const qpripos& pos, const PRItextSpec& spec, uchar flags1,
                             uchar flags2, qpripos* out) {
  fldval v;
  v.setchar(text, 0);
  PRIobjectStruct o;
  o.kind = kPriText;
  o.value = &v;
  o.pos = pos;
  o.spec = spec;
  o.flags1 = flags1;
  o.flags2 = flags2;
  const uint32_t err = PRIaddObject(job(), &o);
  if (err == 0 && out != nullptr) {
    *out = pos;
    qprirect extent;
    if (placed(job(), o.number, pos.kind, extent)) out->rect = extent;
  }
  return err;
}

uint32_t printClass::printOneColumn(str255* text, int16_t column, uchar bold, int32_t indent) {
  fldval v;
  if (text != nullptr)
    v.setchar(*text, 0);
  else
    v.setchar(str255(), 0);
  return printOneColumn(&v, column, bold, indent);
}

uint32_t printClass::printOneColumn(fldval* value, int16_t column, uchar bold, int32_t indent) {
  // column counts from 0. A null value, a column out of range or a missing job prints nothing and
  // still reports success.
  if (value == nullptr || column < 0 || column >= mColumnCount || job() == nullptr) return 0;
  int32_t x = kGap;
  for (int16_t c = 0; c < column; ++c) x += mWidths[static_cast<size_t>(c)] + kGap;
  const int32_t kind = mKinds[static_cast<size_t>(column)];
  // An indent never takes the whole column.
  indent = std::clamp(indent, 0, std::max(0, mWidths[static_cast<size_t>(column)] - 1));
  x += indent;
  // At least one unit stays for the text: in a column of 3000, an indent of 5000 is cut to 2999
  // and the width is 1.
  const int32_t width = mWidths[static_cast<size_t>(column)] - indent;
  PRIobjectStruct o;
  o.kind = value->gettype() == kPicture ? kPriPicture : kPriText;
  o.value = value;
  o.pos = qpripos(kPosJob, qpripage(), qprirect(x, mY, x + width - 1, mY + mLineHeight - 1));
  o.flags1 = PRIobjectStruct::k1HeightFromContent;
  o.flags2 = PRIobjectStruct::k2KeepOnPage;
  // The kind decides how long text behaves: an extending column takes the text's width, stretch
  // and rest columns wrap it, and plain and right-aligned ones keep the fixed width.
  if (kind == kExtend) o.flags1 |= PRIobjectStruct::k1WidthFromContent;
  if (kind == kStretch || kind == kRest) o.flags1 |= PRIobjectStruct::k1Wrap;
  o.spec = mBodySpec;
  if (kind == kRight) o.spec.just = 1;
  if (bold) o.spec.style = 1;
  const uint32_t err = PRIaddObject(job(), &o);
  if (err != 0) return err;
  qprirect extent;
  if (placed(job(), o.number, kPosJob, extent)) {
    // The row becomes as high as its tallest cell, which is how far newLine moves down. The bottom
    // edge is inclusive, hence the + 1.
    mCurLineHeight = std::max(mCurLineHeight, extent.bottom - mY + 1);
    // Text of 14000 in an extending column of 10000 widens the column to 14000, so the cells to
    // its right start 4000 further on, in this row and in those after it.
    if (kind == kExtend) mWidths[static_cast<size_t>(column)] = std::max(width, extent.width());
  }
  return 0;
}

// Changes the printer's own spec, so text printed from now on follows it, and returns it for
// further changes. Titles and headings stay bold: style 3 when inherited, else 1; body text gets 2
// or 0. An unknown which gives null.
PRItextSpec* printClass::setInheritedStyles(uchar inherited, int32_t which) {
  PRItextSpec* spec = which == kTitleSpec ? &mTitleSpec
                      : which == kHeadingSpec ? &mHeadingSpec
                      : which == kBodySpec   ? &mBodySpec
                                             : nullptr;
  if (spec == nullptr) return nullptr;
  // Inherited items print in italics, in the first colour of the
  // configuration's colours (none is configured here: the text colour).
  spec->style = inherited ? 2 : 0;
  spec->colour = 0;
  if (which == kTitleSpec || which == kHeadingSpec) spec->style |= 1;
  return spec;
}

int32_t printClass::PriProc(PRIjobStruct* j, uint32_t message, uintptr_t wparam, void* lparam) {
  if (message == kPriMsgStartPage && lparam != nullptr) {
    auto* page = static_cast<PRIpageStruct*>(lparam);
    if (page->page.h <= 1 && page->page.v == 1) {
      const int32_t height = headerHeight();
      // The header takes the top of the printable area and the content starts below it, so rows
      // can't run into the header. Edges are inclusive, hence the - 1.
      page->header = page->printable;
      page->header.bottom = page->header.top + height - 1;
      page->content.top += height;
    } else if (wparam == 0) {
      // The page gives up its header and the content gets that height back. The height must be
      // read before the header is cleared in the next step.
      page->content.top -= page->header.isempty() ? 0 : page->header.height();
      page->header = qprirect();
    }
    mPageNumber = page->page.v;
    // Counts pages since the last setTitle, unlike mPageNumber, which is the job's page. This is
    // the number printed in the header, and testPage uses 1 to recognise the first page of a
    // title.
    ++mPageCounter;
  }
  if (message == kPriMsgPageReady) {
    // The header is printed before the base class handles the message, and the header's error is
    // what the engine gets back; the base class's result is not used.
    const uint32_t err = printHeader(static_cast<PRIpageStruct*>(lparam));
    tqprint::PriProc(j, message, wparam, lparam);
    return static_cast<int32_t>(err);
  }
  return tqprint::PriProc(j, message, wparam, lparam);
}

// Must agree with what printHeaderAt uses: two title lines and a gap, then one line each for
// sub-header and headings. With lines of 4000 and titles of 5000 that is 12000 + 8000 = 20000.
int32_t printClass::headerHeight() const { return 2 * (mLineHeight + mTitleHeight) + kGap; }

int32_t printClass::layoutWidth() const {
  int32_t paper[4], printable[4];
  const PRIpageSetup* setup = job() != nullptr && !job()->setups.empty() ? &job()->setups.front() : nullptr;
  xPRIgetPaperDimensions(setup, paper, printable);
  // At least 1, because setColumns divides by this width.
  return std::max(1, printable[2] - printable[0] + 1);
}

uint32_t printClass::printHeader(PRIpageStruct* page) {
  if (page == nullptr || job() == nullptr || page->header.isempty()) return 0;
  // A text page without a line limit is a thousand characters wide; the
  // page number ends where the columns can reach, not a page width away.
  const int32_t width = std::min(page->header.width(), layoutWidth());
  qpripos pos(kPosHeader, page->page, qprirect(0, 0, width - 1, page->header.height() - 1));
  return printHeaderAt(pos);
}

// pos is a copy, moved down as each part is printed. The page number goes first because the place
// it takes decides how far right the title may run.
uint32_t printClass::printHeaderAt(qpripos pos) {
  str255 number;
  rstr(kPageNumberText, number);
  str15 counter;
  counter.set(std::to_string(mPageCounter).c_str(), kCsetNative);
  number.insertstr(counter);
  PRItextSpec spec = mTitleSpec;
  spec.just = 1;
  qpripos at = pos;
  uint32_t err = addText(number, pos, spec, PRIobjectStruct::k1WidthFromContent | PRIobjectStruct::k1HeightFromContent,
                         0, &at);
  if (err == 0) {
    qpripos title = pos;
    // With the page number starting at 70000 the title wraps at 65000. The limit never falls left
    // of the header's own left edge.
    title.rect.right = std::max(pos.rect.left, at.rect.left - kTitleGap);
    spec = mTitleSpec;
    spec.just = 0;
    err = addText(mTitle, title, spec, PRIobjectStruct::k1Wrap | PRIobjectStruct::k1HeightFromContent, 0, nullptr);
  }
  if (err != 0) return err;
  pos.rect.top += 2 * mTitleHeight + kGap;
  pos.rect.bottom = pos.rect.top;
  // Only a header placed in the body moves mY; one in the page's header area must leave the row
  // position alone.
  if (pos.kind == kPosJob) {
    // The sub-header and headings move the body's position on.
    mY = pos.rect.top;
    mCurLineHeight = mLineHeight;
  }
  err = printSubHeader(&pos);
  if (err == 0) err = printColHeaders(&pos);
  return err;
}

uint32_t printClass::printSubHeader(qpripos* pos) {
  // In the page header the sub-header repeats on every call, with the second text after the first
  // time. In the body it prints once until setSubHeader is called again.
  if (mSubHeader.empty() || (pos->kind == kPosJob && mSubHeaderDone)) return 0;
  str255 text;
  rstr(mSubHeaderDone ? kSubHeaderAgain : kSubHeaderFirst, text);
  text.insertstr(mSubHeader);
  qpripos at = *pos;
  at.rect.left = kGap;
  // The rectangle needs no real width here, since the text is sized from its content.
  at.rect.right = kGap;
  at.rect.bottom = at.rect.top + mLineHeight - 1;
  const uint32_t err = addText(text, at, mHeadingSpec,
                               PRIobjectStruct::k1WidthFromContent | PRIobjectStruct::k1HeightFromContent,
                               PRIobjectStruct::k2KeepOnPage, nullptr);
  if (err != 0) return err;
  pos->rect.top += mLineHeight;
  pos->rect.bottom += mLineHeight;
  if (pos->kind == kPosJob) newLine();
  mSubHeaderDone = true;
  return 0;
}

uint32_t printClass::printColHeaders(qpripos* pos) {
  std::string headings = textof(mHeadings);
  if (mColumnCount == 0 || headings.empty()) return 0;
  int32_t left = kGap;
  // Headings are matched to columns by position: "Name,,Total" leaves the second column blank.
  // Columns beyond the last heading get none.
  for (int16_t c = 0; c < mColumnCount && !headings.empty(); ++c) {
    const size_t comma = headings.find(',');
    const std::string heading = headings.substr(0, comma);
    headings.erase(0, comma == std::string::npos ? headings.size() : comma + 1);
    const int32_t width = mWidths[static_cast<size_t>(c)];
    const int32_t kind = mKinds[static_cast<size_t>(c)];
    qpripos at = *pos;
    at.rect.left = left;
    at.rect.right = left + width - 1;
    at.rect.bottom = at.rect.top + mLineHeight - 1;
    PRItextSpec spec = mHeadingSpec;
    if (kind == kRight) spec.just = 1;
    str255 text;
    text.set(heading.c_str(), kCsetNative);
    if (const uint32_t err = addText(text, at, spec, kind == kExtend ? PRIobjectStruct::k1WidthFromContent : 0, 0,
                                     nullptr))
      return err;
    left += width + kGap;
  }
  pos->rect.top += mLineHeight;
  pos->rect.bottom += mLineHeight;
  if (pos->kind == kPosJob) newLine();
  return 0;
}

// ---------------------------------------------------------------- whole lists

bool gPrintList(qlist list, str255& title, fldval& headings, fldval& layout, uchar printEmpty, uchar acrossPages,
                locptype* loc) {
  const int32_t lines = list.isvalid() ? list.linecnt() : 0;
  // An empty or invalid list counts as success without starting a job, unless the caller wants the
  // empty table printed.
  if (lines == 0 && !printEmpty) return true;
  uint32_t err = 0;
  // The printer is on the heap because ending it also disposes of it. Without loc the pages are
  // ejected at the end; with loc the row loop ejects them as it goes.
  auto* printer = new printClass(&title, err, acrossPages, loc == nullptr ? 1 : 0);
  if (err != 0) {
    PRIshowError(err);
    printer->end(0);
    return false;
  }
  if (const int32_t started = printer->start(nullptr)) {
    // start ended (and freed) the client.
    PRIshowError(static_cast<uint32_t>(started));
    return false;
  }
  // Comes after start because the widths depend on the job's page setup and the headings need a
  // job to print in. If the layout is refused there are no columns, and the rows print no cells.
  printer->setColumns(headings, layout, 1);
  const int16_t columns = static_cast<int16_t>(printer->columnCount());
  for (int32_t line = 1; line <= lines && err == 0; ++line) {
    for (int16_t col = 1; col <= columns && err == 0; ++col) {
      fldval value;
      list.getcval(line, col, 127, 0, value);
      // With loc, values such as lists, rows and objects are printed as the text fvaltext gives
      // for them, with a limit of 255.
      if (loc != nullptr) {
        switch (value.gettype()) {
          case kBinary: case kList: case kRow: case kObject: case fftObjectReference: case kItemref: {
            str255 text;
            uchar cut = 0;
            value.fvaltext(255, text, cut, nullptr);
            value.setchar(text, 0);
            break;
          }
          default:
            break;
        }
      }
      // List columns count from 1, printer columns from 0.
      err = printer->printOneColumn(&value, static_cast<int16_t>(col - 1), 0);
    }
    printer->newLine();
    if (loc != nullptr && printer->job() != nullptr) {
      const int32_t pages = iPRIgetPageCount(printer->job());
      // The page before the last goes out as soon as a later one exists; the last page is still
      // taking rows.
      if (pages > 1) PRIejectPage(printer->job(), pages - 1);
    }
  }
  const int32_t ended = tqprint::isvalid(printer) ? printer->end(1) : 0;
  // An error from printing a cell takes precedence over one from ending the job.
  if (err == 0) err = static_cast<uint32_t>(ended);
  PRIshowError(err);
  // A cancelled job counts as success for the caller.
  return err == 0 || err == kPriErrCancel;
}

bool gPrintList(qlist list, str255& title, str255& headings, str255& layout, uchar printEmpty, uchar acrossPages,
                locptype* loc) {
  fldval h, s;
  h.setchar(headings, 0);
  s.setchar(layout, 0);
  return gPrintList(list, title, h, s, printEmpty, acrossPages, loc);
}

// Reads three consecutive resources: with res 500 the title is 500, the headings 501 and the
// layout 502.
bool gPrintList(qlist list, int32_t res, uchar printEmpty, uchar acrossPages, locptype* loc) {
  str255 title, headings, layout;
  rstr(res, title);
  rstr(res + 1, headings);
  rstr(res + 2, layout);
  return gPrintList(list, title, headings, layout, printEmpty, acrossPages, loc);
}
