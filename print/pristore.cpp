// The job store: the chain of live jobs, starting and ending jobs, pages
// and their geometry, finding and making the page of a position, sending
// pages to the job's devices, and the messages to the job's callback.

#include "print/pristore.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/text/number.h"

#include "print/prioutput.h"

namespace {

// The chain of live jobs and the running job number. Only the stack that
// holds the execution turn prints, so neither is guarded.
PRIjobStruct* gPRIfirstJob = nullptr;
// Raised before use, so the first job gets number 1. A start refused by PRIvalidateDest uses up no
// number.
int32_t sPRIjobUnique = 0;

// hcount counts the horizontal pages beside the first, so iPRIcheckPage lets it grow to 7 at most.
constexpr int32_t kMaxHorzPages = 8;
// Pages are numbered in 16 bits: a position further down is on no page.
constexpr int32_t kMaxPages = INT16_MAX;

// The head pointer moves on when the job was the first of the chain. Both links are cleared, so
// unlinking a detached job again changes nothing.
void unlink(PRIjobStruct* job) {
  if (job->prev) job->prev->next = job->next;
  if (job->next) job->next->prev = job->prev;
  if (gPRIfirstJob == job) gPRIfirstJob = job->next;
  job->prev = job->next = nullptr;
}

// The job leaves the chain before the message goes out: while the callback handles it,
// PRIisLiveJob already answers false for this job, though its memory is still there to read.
void destroy(PRIjobStruct* job) {
  unlink(job);
  iPRIsend(job, kPriMsgDestroy, 0, nullptr);
  job->tag = 0;
  delete job;
}

bool paged(const PRIjobStruct* job) { return job->dest && (job->dest->mFlags & PRIdestParmStruct::kPaged); }

}  // namespace

bool PRIisLiveJob(const PRIjobStruct* job) {
  if (job == nullptr) return false;
  // The handle is compared with the chain's own pointers first, and the tag is read just on a
  // match. A handle to a job already deleted is therefore not read through.
  for (const PRIjobStruct* j = gPRIfirstJob; j != nullptr; j = j->next)
    if (j == job) return j->tag == kPriJobTag;
  return false;
}

uint32_t iPRIsend(PRIjobStruct* job, uint32_t message, uintptr_t wparam, void* lparam) {
  // A job may have no owner when it was started as loaded, or once its destroy message has gone
  // out. Messages other than the preview's commands are then answered 0, which iPRIstartPage and
  // iPRIendPage take as leave to go on.
  if (job->owner == nullptr) {
    // The preview's commands without a callback: the devices' default
    // handling.
    return message >= kPriCmdPrint && message <= kPriCmdShow
               ? PRIdefOutputProc(job, nullptr, message, reinterpret_cast<uintptr_t>(lparam), 0, 0)
               : 0;
  }
  PRIprocClass* owner = job->owner;
  // A callback function given in the parameters goes before the owner's own PriProc; the owner is
  // still passed to it.
  const int32_t result = job->proc ? job->proc(owner, job, message, wparam, lparam)
                                   : owner->PriProc(job, message, wparam, lparam);
  if (message == kPriMsgDestroy) job->owner = nullptr;
  return static_cast<uint32_t>(result);
}

// On success parms->job holds the new job, linked into the chain. On an error parms->job is not
// written here and the chain is unchanged, but parms->version has been set by then.
uint32_t iPRIstartJob(PRIparmStruct* parms, bool loaded) {
  parms->version = kPriParmVersion;
  if (!loaded && parms->owner == nullptr) return kPriErrNoProc;
  auto* job = new PRIjobStruct;
  job->tag = kPriJobTag;
  job->version = parms->version;
  job->proc = parms->proc;
  job->library = parms->library;
  job->owner = parms->owner;
  job->clientvalue = parms->clientvalue;
  job->options = parms->options;
  if (loaded) job->state |= PRIjobStruct::kLoaded;
  job->dest = std::make_unique<PRIdestParmStruct>();
  if (parms->dest != nullptr)
    *job->dest = *parms->dest;
  else
    PRIinitDestinationParms(job->dest.get());
  // The job's destination keeps no page setup pointer. The setup is read further down from
  // parms->dest, which still has it, and is held by value in the job's setups.
  job->dest->mPageSetup = nullptr;
  // The job is not in the chain yet and its owner has heard nothing of it, so it is deleted
  // directly; destroy would send a destroy message for a job that never started.
  if (const uint32_t err = PRIvalidateDest(job->dest.get())) {
    job->tag = 0;
    delete job;
    return err;
  }
  if (job->dest->mFlags & PRIdestParmStruct::kCharOutput) job->state |= PRIjobStruct::kCharCells;
  // Which pages a range picks is worked out when the job ends, so its pages must be held back
  // until then: iPRIejectPage defers them and iPRIendJob passes them to PRIredirectJob.
  if (!job->dest->mPageRange.empty()) job->state |= PRIjobStruct::kHasRange | PRIjobStruct::kDeferred;
  // The job's page setup: the given destination's, else the current one.
  PRIpageSetup setup;
  if (parms->dest != nullptr && parms->dest->mPageSetup != nullptr) {
    setup = *parms->dest->mPageSetup;
  } else {
    // The current setup comes back as an object this function must give back, so it is copied
    // before it is destroyed.
    PRIpageSetup* current = nullptr;
    PRIgetPageSetup(nullptr, current);
    setup = *current;
    PRIdestroyPageSetup(current);
  }
  // The first entry is the job's own setup: iPRIgetPageInfo takes the front one for the paper of a
  // job without pages.
  job->setups.push_back(setup);
  if (parms->title != nullptr) {
    job->title = std::make_unique<str255>();
    job->title->set(*parms->title);
  }
  job->number = ++sPRIjobUnique;
  // Appended at the end of the chain.
  PRIjobStruct** link = &gPRIfirstJob;
  PRIjobStruct* last = nullptr;
  // link ends at the pointer to fill in, which is the chain's head for an empty chain and the last
  // job's next otherwise. last stays null in the first case, as the new job's prev must be.
  while (*link != nullptr) {
    last = *link;
    link = &(*link)->next;
  }
  *link = job;
  job->prev = last;
  parms->job = job;
  return 0;
}

// Pages count from 1, so page 1 is row 0. Fetch the row again after a message to the callback, as
// iPRIstartPage and iPRIendPage do: the callback can add pages, and the rows may move when that
// happens.
PRIpageRow* iPRIpage(PRIjobStruct* job, int32_t n) {
  if (job == nullptr || n < 1 || n > static_cast<int32_t>(job->pages.size())) return nullptr;
  return &job->pages[static_cast<size_t>(n - 1)];
}

int32_t iPRIgetPageCount(PRIjobStruct* job) { return job ? static_cast<int32_t>(job->pages.size()) : 0; }

// Null means that there is no list to work on: the page is outside the job, its list was dropped
// after it went out, or reading it back failed. In the last case the job's error is set as well.
std::vector<PRIobjectRow>* iPRIgetObjectsList(PRIjobStruct* job, int32_t page) {
  PRIpageRow* row = iPRIpage(job, page);
  if (row != nullptr && !row->inmemory && row->buflength > 0) {
    // A page in the buffer comes back; one that cannot stops the job.
    if (const uint32_t err = sPRIloadPage(job, page)) {
      iPRIsetJobError(job, err);
      return nullptr;
    }
  }
  return row != nullptr && row->inmemory ? &row->objects : nullptr;
}

// info->page is both question and answer. Numbers past the end are cut to the last page and
// written back: in a job of 3 pages, page 10 gives page 3. For a v below 1, or a job without
// pages, the answer is a blank page made from the destination or the page setup, with pageline 0.
uint32_t iPRIgetPageInfo(PRIjobStruct* job, PRIpageStruct* info) {
  int32_t v = info->page.v;
  const int32_t count = iPRIgetPageCount(job);
  if (v >= 1 && count > 0) {
    v = std::min(v, count);
    const PRIpageRow& row = job->pages[static_cast<size_t>(v - 1)];
    int32_t h = info->page.h;
    if (h <= 0) h = 1;
    // With hcount 2 there are three horizontal pages, so h 5 becomes 3.
    if (h > row.hcount + 1) h = row.hcount + 1;
    info->paper = row.paper;
    info->printable = row.printable;
    info->content = row.content;
    info->header = row.header;
    info->footer = row.footer;
    const int32_t width = row.content.width();
    // Horizontal pages lie side by side in job coordinates, one content width apart: with a width
    // of 500, h 3 begins at 1000. The top is the same for the whole row.
    info->job.left = (h - 1) * width;
    info->job.right = info->job.left + row.content.right - row.content.left;
    info->job.top = row.top;
    info->job.bottom = row.top + row.content.bottom - row.content.top;
    info->pageline = v;
    info->page.v = static_cast<int16_t>(v);
    info->page.h = static_cast<int16_t>(h);
    return 0;
  }
  info->pageline = 0;
  info->page = qpripage();
  if (job->state & PRIjobStruct::kCharCells) {
    const PRIdestParmStruct& d = *job->dest;
    // A destination without a line limit is given 1000 characters across, and one without pages 66
    // lines. The edges are inclusive, hence the -1: 80 characters of width 1 run from 0 to 79.
    const int32_t chars = (d.mFlags & PRIdestParmStruct::kLimitLine) ? d.mCharsPerLine : 1000;
    const int32_t lines = (d.mFlags & PRIdestParmStruct::kPaged) ? d.mLinesPerPage : 66;
    info->paper = qprirect(0, 0, d.mCharWidth * chars - 1, d.mLineHeight * lines - 1);
    info->printable = info->paper;
  } else {
    int32_t paper[4], printable[4];
    const PRIpageSetup* setup = job->setups.empty() ? nullptr : &job->setups.front();
    if (const int16_t err = xPRIgetPaperDimensions(setup, paper, printable)) return static_cast<uint32_t>(err);
    info->paper = qprirect(paper[0], paper[1], paper[2], paper[3]);
    info->printable = qprirect(printable[0], printable[1], printable[2], printable[3]);
  }
  info->content = info->printable;
  info->header = qprirect();
  info->footer = qprirect();
  // A blank page has no place in the job yet, so its job rectangle begins at 0,0 with the size of
  // the content. That is where iPRIstartPage puts page 1.
  info->job = qprirect(0, 0, info->content.right - info->content.left, info->content.bottom - info->content.top);
  return 0;
}

// Stores the areas of a page that exists and ignores other page numbers. The job rectangle is not
// stored, since iPRIgetPageInfo works it out from top and content. A top of -1 leaves the page
// where it is; pages further down are not moved.
void iPRIsetPageInfo(PRIjobStruct* job, const PRIpageStruct* info, int32_t top) {
  PRIpageRow* row = iPRIpage(job, info->page.v);
  if (row == nullptr) return;
  row->paper = info->paper;
  row->printable = info->printable;
  row->content = info->content;
  row->header = info->header;
  row->footer = info->footer;
  if (top != -1) row->top = top;
}

// Adds a row at the end and settles its geometry in two messages: the first lets the callback
// change the areas, the second tells it that the page is ready. An error from the first is
// returned with the row still in the job but without kReady.
uint32_t iPRIstartPage(PRIjobStruct* job) {
  job->pages.emplace_back();
  const int32_t n = iPRIgetPageCount(job);
  PRIpageRow* row = iPRIpage(job, n);
  if (n == 1) {
    // The job's setup is the first line of its page setups.
    row->setupline = 1;
  } else {
    row->setupline = iPRIpage(job, n - 1)->setupline;
  }
  PRIpageStruct info;
  // The new page inherits the areas of the page before it. For page 1 this asks for page 0, which
  // gives the blank page of the setup.
  info.page = qpripage{1, static_cast<int16_t>(n - 1)};
  iPRIgetPageInfo(job, &info);
  // Pages are stacked without a gap: with a height of 700, page 2 begins at 700 and page 3 at
  // 1400.
  if (n > 1) info.job.offset(0, info.job.height());
  info.page = qpripage{1, static_cast<int16_t>(n)};
  info.pageline = n;
  const bool isPaged = paged(job);
  row->flags |= PRIpageRow::kStarting;
  const uint32_t err = iPRIsend(job, kPriMsgStartPage, isPaged ? 1 : 0, &info);
  row = iPRIpage(job, n);
  row->flags |= PRIpageRow::kStarting | PRIpageRow::kStartAnswered;
  if (err != 0) return err;
  // Unpaged output runs on as one long sheet: a page after the first has no header and its content
  // starts at the top of the printable area. Content reaches the printable right and bottom edges
  // and there is no footer, whatever the callback put there.
  if (!isPaged) {
    if (n > 1) {
      info.header = qprirect();
      info.content.top = info.printable.top;
    }
    info.content.right = info.printable.right;
    info.content.bottom = info.printable.bottom;
    info.footer = qprirect();
  }
  iPRIsetPageInfo(job, &info, info.job.top);
  // Read back after storing, because the callback may have changed the content area and the job
  // rectangle follows from it.
  iPRIgetPageInfo(job, &info);
  uint32_t ready = 0;
  // An unpaged job hears of its first page alone. kReady is set after the message, so horizontal
  // pages made while the callback handles it get no page-ready message of their own from
  // iPRIcheckPage.
  if (isPaged || n == 1) ready = iPRIsend(job, kPriMsgPageReady, 0, &info);
  iPRIpage(job, n)->flags |= PRIpageRow::kStarting | PRIpageRow::kStartAnswered | PRIpageRow::kReady;
  return ready;
}

// Finds the page by halving, which relies on the tops rising from page to page. False means that
// the position lies on no existing page, though info may by then describe the nearest candidate.
bool iPRIlocatePage(PRIjobStruct* job, int32_t top, int32_t left, PRIpageStruct* info) {
  const int32_t count = iPRIgetPageCount(job);
  if (count == 0) {
    info->pageline = 0;
    return false;
  }
  int32_t low = 1, high = count;
  while (low < high) {
    // Rounded up so that low = mid makes progress: with low 1 and high 2, mid is 2. Rounded down
    // it would stay 1 and the loop would not end.
    const int32_t mid = (low + high + 1) / 2;
    if (job->pages[static_cast<size_t>(mid - 1)].top <= top)
      low = mid;
    else
      high = mid - 1;
  }
  info->page = qpripage{1, static_cast<int16_t>(low)};
  iPRIgetPageInfo(job, info);
  if (top < info->job.top || top > info->job.bottom) return false;
  if (!(job->options & PRIparmStruct::kHorzPages)) return true;
  // Steps right through pages that exist already; with create false, iPRIcheckPage makes none.
  // Page 8 is the last one tried.
  while (info->page.h <= 7 && info->job.right < left) {
    qpripage next{static_cast<int16_t>(info->page.h + 1), info->page.v};
    if (!iPRIcheckPage(job, &next, false)) {
      return false;
    }
    info->page = next;
    iPRIgetPageInfo(job, info);
  }
  return info->job.left <= left && left <= info->job.right;
}

// Answers whether a page exists and, with create, makes what is missing down to it and across to
// it. False also covers a message to the callback that came back with an error, and an h above 1
// in a job without horizontal pages.
bool iPRIcheckPage(PRIjobStruct* job, const qpripage* page, bool create) {
  // Page numbers are positive 16-bit numbers.
  if (page->v < 1 || page->v >= kMaxPages) return false;
  if (job->pages.empty()) {
    if (!create) return false;
    if (iPRIstartPage(job) != 0) return false;
  }
  while (iPRIgetPageCount(job) < page->v) {
    if (!create) return false;
    const int32_t before = iPRIgetPageCount(job);
    if (iPRIendPage(job, before) != 0) return false;
    // Ending the last page can itself start the next one, when its footer overflows. A page is
    // started here just when the count has not grown, or there would be one too many.
    if (iPRIgetPageCount(job) == before && iPRIstartPage(job) != 0) return false;
  }
  if (page->h <= 1) return true;
  if (!(job->options & PRIparmStruct::kHorzPages)) return false;
  PRIpageRow* row = iPRIpage(job, page->v);
  if (row->hcount + 1 >= page->h) return true;
  if (!create || page->h > kMaxHorzPages) return false;
  const int32_t old = row->hcount + 1;
  // Raised before the messages, since iPRIgetPageInfo would otherwise cut the new h back to the
  // old last page. Going from one page to h 3 sets hcount to 2 and then reports h 2 and h 3.
  row->hcount = page->h - 1;
  if (job->owner != nullptr && (row->flags & PRIpageRow::kReady)) {
    for (int32_t h = old + 1; h <= page->h; ++h) {
      PRIpageStruct info;
      info.page = qpripage{static_cast<int16_t>(h), page->v};
      iPRIgetPageInfo(job, &info);
      // The callback may change info while it adds the header, so the footer message gets a copy
      // taken before that.
      PRIpageStruct before = info;
      if (job->options & PRIparmStruct::kHeaderEach) iPRIsend(job, kPriMsgPageReady, 0, &info);
      // Footers of the new pages are sent here just when the page's end message has already gone
      // out; otherwise iPRIendPage sends them later with the others.
      if ((iPRIpage(job, page->v)->flags & PRIpageRow::kEndSent) && (job->options & PRIparmStruct::kFooterEach))
        iPRIsend(job, kPriMsgEndPage, 0, &before);
    }
  }
  return true;
}

// The answer is the vertical page number, or 0 when the position has no page. Horizontal pages are
// made on the way as needed but are not part of the answer.
int32_t iPRIgetPageFromPos(PRIjobStruct* job, const qpripos* pos, bool create) {
  switch (pos->kind) {
    case kPosJob: {
      PRIpageStruct info;
      // iPRIgetPageInfo cuts this to the last page, where the search starts. In a job of more than
      // 7000 pages it starts at 7000, and the loops below walk on from there.
      info.page = qpripage{1, 7000};
      iPRIgetPageInfo(job, &info);
      int32_t v = info.page.v;
      if (!job->pages.empty() && pos->rect.top <= info.job.bottom) {
        while (v > 1 && pos->rect.top < info.job.top) {
          info.page = qpripage{1, static_cast<int16_t>(--v)};
          iPRIgetPageInfo(job, &info);
        }
      } else {
        do {
          if (++v >= kMaxPages) return 0;
          qpripage p{1, static_cast<int16_t>(v)};
          // Missing pages down to the position are made here whatever create says; create decides
          // about the horizontal pages alone.
          if (!iPRIcheckPage(job, &p, true)) return 0;
          info.page = p;
          iPRIgetPageInfo(job, &info);
        } while (pos->rect.top > info.job.bottom);
      }
      if (create) {
        while (pos->rect.right > info.job.right && info.page.h < kMaxHorzPages) {
          qpripage p{static_cast<int16_t>(info.page.h + 1), static_cast<int16_t>(v)};
          if (!iPRIcheckPage(job, &p, true)) break;
          info.page = p;
          iPRIgetPageInfo(job, &info);
        }
      }
      return v;
    }
    case kPosPaper:
    case kPosPrintable:
    case kPosContent:
      return iPRIcheckPage(job, &pos->page, create) ? pos->page.v : 0;
    case kPosHeader:
    case kPosFooter: {
      if (!iPRIcheckPage(job, &pos->page, create)) return 0;
      const uchar each = pos->kind == kPosHeader ? PRIparmStruct::kHeaderEach : PRIparmStruct::kFooterEach;
      if (job->options & each) return pos->page.v;
      if (create && (job->options & PRIparmStruct::kHorzPages)) {
        const PRIpageRow* row = iPRIpage(job, pos->page.v);
        const qprirect& area = pos->kind == kPosHeader ? row->header : row->footer;
        // One header or footer stretches across the horizontal pages, so pages are added until
        // their joint width reaches the right edge. With an area 500 wide and a right edge of
        // 1200, the sum goes 500, 1000, 1500, and pages 2 and 3 are made.
        int32_t h = 1, sum = area.width();
        while (sum < pos->rect.right && h < kMaxHorzPages) {
          qpripage p{static_cast<int16_t>(++h), pos->page.v};
          if (!iPRIcheckPage(job, &p, true)) break;
          sum += area.width();
        }
      }
      return pos->page.v;
    }
    case kPosSection: {
      // Normalised in a copy, so that the caller's position stays relative to its section.
      qpripos copy = *pos;
      if (PRInormPos(job, &copy) != 0) return 0;
      return iPRIgetPageFromPos(job, &copy, create);
    }
    default:
      return 0;
  }
}

// Page 0 stands for the last page. Ending a page a second time does nothing and answers 0, so
// callers need not check first.
uint32_t iPRIendPage(PRIjobStruct* job, int32_t page) {
  if (page == 0) page = iPRIgetPageCount(job);
  if (page == 0) return 0;
  iPRIendSlide(job, page);
  PRIpageRow* row = iPRIpage(job, page);
  if (row == nullptr || (row->flags & PRIpageRow::kEnded)) return 0;
  if (paged(job) && !(row->flags & PRIpageRow::kEndSent) && job->owner != nullptr) {
    // Marked as sent while the footer is being added: footer objects that
    // overflow start the next page, which ends this one again, and that
    // must not send the footer a second time.
    row->flags |= PRIpageRow::kEndSent;
    const int32_t hcount = row->hcount + 1;
    for (int32_t h = 1; h <= hcount; ++h) {
      if (h > 1 && !(job->options & PRIparmStruct::kFooterEach)) break;
      PRIpageStruct info;
      info.page = qpripage{static_cast<int16_t>(h), static_cast<int16_t>(page)};
      iPRIgetPageInfo(job, &info);
      if (const uint32_t err = iPRIsend(job, kPriMsgEndPage, 0, &info)) {
        // The page stays open, its footer still to come.
        iPRIpage(job, page)->flags &= static_cast<uchar>(~PRIpageRow::kEndSent);
        return err;
      }
    }
  }
  iPRIpage(job, page)->flags |= PRIpageRow::kEnded | PRIpageRow::kEndSent;
  if (job->options & PRIparmStruct::kEjectAtEnd) return PRIejectPage(job, page);
  return 0;
}

// The horizontal pages go out from left to right, each one to the whole chain of devices before
// the next. kMorePages is set for those before the last: with hcount 2 it is set for h 1 and 2 and
// cleared for 3. The first error stops the rest.
uint32_t iPRIaddPageToDevices(PRIjobStruct* job, int32_t page) {
  const PRIpageRow* row = iPRIpage(job, page);
  if (row == nullptr) return 0;
  const int32_t hcount = row->hcount + 1;
  for (int32_t h = 1; h <= hcount; ++h) {
    for (PRIoutput* d = job->device; d != nullptr; d = d->mPrev) {
      if (h < hcount)
        d->mFlags2 |= PRIoutput::kMorePages;
      else
        d->mFlags2 &= static_cast<uchar>(~PRIoutput::kMorePages);
      const qpripage p{static_cast<int16_t>(h), static_cast<int16_t>(page)};
      if (const uint32_t err = d->addPage(&p)) return err;
    }
  }
  return 0;
}

namespace {

// Makes and opens the device of the job's own destination; the device
// links itself into the job.
uint32_t openjobdevice(PRIjobStruct* job) {
  PRIoutput* device = PRIoutput::construct(job->dest->mDevice);
  if (device == nullptr) return kPriErrMemory;
  const uint32_t err = device->open(job, job->dest.get());
  // A busy device counts as opened: it stays with the job and the answer is 0.
  if (err != 0 && err != kPriErrDeviceBusy) {
    // A device that never opened is no cancel of the job: its own error
    // is what the job records, not the 23 of a job left without devices.
    const uint32_t recorded = job->error;
    PRIoutput::destruct(device);
    job->error = recorded;
    return err;
  }
  return 0;
}

}  // namespace

uint32_t iPRIejectPage(PRIjobStruct* job, int32_t page) {
  if ((job->state & PRIjobStruct::kDeferred) && !(job->state & PRIjobStruct::kEnded)) {
    // Keeps the lowest page asked for: ejecting page 4 and then page 2 leaves 2. iPRIendJob later
    // sends the pages from there to the last.
    if (job->firstdeferred == 0 || page < job->firstdeferred) job->firstdeferred = page;
    // Deferred pages stay in memory until the job ends.
    return 0;
  }
  // The job's device is opened when the first page goes out, not when the job starts.
  if (job->device == nullptr)
    if (const uint32_t err = openjobdevice(job)) return err;
  if (const uint32_t err = iPRIaddPageToDevices(job, page)) return err;
  if (sPRIkeepPages(job)) return sPRIbufferPages(job);
  PRIpageRow* row = iPRIpage(job, page);
  row->objects.clear();
  row->inmemory = false;
  return 0;
}

// Ends the output, closes the devices and deletes the job, unless a device keeps pages and kill is
// false. The job then stays in the chain as kept alive, and a later call with kill removes it.
uint32_t iPRIendJob(PRIjobStruct* job, bool kill) {
  if (!PRIisLiveJob(job)) return kPriErrBadJob;
  uint32_t result = job->error;
  if (!(job->state & PRIjobStruct::kEnded)) {
    // Set before pages are sent: iPRIejectPage would defer them again without it, and
    // PRIredirectJob sends nothing for a job that has not ended.
    job->state |= PRIjobStruct::kEnded;
    if (job->error == 0 && (job->state & PRIjobStruct::kHasRange)) {
      result = PRIredirectJob(job, job->dest.get());
    } else if (job->error == 0 && (job->state & PRIjobStruct::kDeferred) && job->firstdeferred > 0) {
      for (int32_t p = job->firstdeferred; p <= iPRIgetPageCount(job) && result == 0; ++p) {
        result = iPRIejectPage(job, p);
        if (result != 0) iPRIsetJobError(job, result);
      }
    }
  }
  // Sending pages may reach code that ends the job, so the handle is checked again before the job
  // is read.
  if (!PRIisLiveJob(job)) return result;
  // A job saved to a file or a value that ended without a page still
  // leaves a saved job (of no pages): otherwise success would be reported
  // while the file is missing, or an older job there would be taken for it.
  if (result == 0 && job->error == 0 && !kill && job->device == nullptr && job->dest && iPRIgetPageCount(job) == 0 &&
      !(job->state & PRIjobStruct::kLoaded) && (job->dest->mDevice == kDevDisk || job->dest->mDevice == kDevMemory))
    result = openjobdevice(job);
  job->state &= static_cast<uchar>(~PRIjobStruct::kKeptAlive);
  PRIoutput* d = job->device;
  while (d != nullptr) {
    // Read first, because the device may be gone after destruct.
    PRIoutput* prev = d->mPrev;
    if ((d->mFlags & PRIoutput::kKeepsPages) && !kill) {
      d->end();
    } else {
      const uint32_t err = d->close();
      // The first error is the one reported; a later failure to close does not replace it.
      if (result == 0) result = err;
      PRIoutput::destruct(d);
    }
    d = prev;
  }
  if (job->device != nullptr) {
    job->state |= PRIjobStruct::kKeptAlive;
    return result;
  }
  destroy(job);
  return result;
}

// Takes one piece off the text per call. "2-5,O9-1" gives 2 to 5, then 9 to 1 with oddonly set,
// and then false. The numbers are not checked against the job; PRIredirectJob does that.
bool iPRIgetNextPageRange(PRIjobStruct* job, bool& first, std::string& text, int32_t& from, int32_t& to,
                          bool& oddonly, bool& evenonly) {
  from = 1;
  to = iPRIgetPageCount(job);
  oddonly = evenonly = false;
  // Serves both as the whole job and as the end: first is still true for a text empty from the
  // start, and false once a piece has been taken.
  if (text.empty()) {
    const bool once = first;
    first = false;
    return once;
  }
  first = false;
  const size_t comma = text.find(',');
  std::string piece = text.substr(0, comma);
  text.erase(0, comma == std::string::npos ? text.size() : comma + 1);
  bool shown = false;
  if (!piece.empty()) {
    // Clearing this bit turns a lower-case letter into its capital, so "e" works like "E".
    const char letter = static_cast<char>(piece[0] & ~0x20);
    if (letter == 'C' || letter == 'E' || letter == 'O') {
      shown = letter == 'C';
      evenonly = letter == 'E';
      oddonly = letter == 'O';
      piece.erase(0, 1);
    }
  }
  auto number = [](const std::string& digits) {
    str255 s;
    s.set(digits.c_str(), kCsetNative);
    int32_t n = 0;
    vali(s, n);
    return n;
  };
  if (shown && piece.empty()) {
    // The page a screen device shows; none is built, so no page.
    from = to = 0;
    return true;
  }
  const size_t dash = piece.find('-');
  if (dash != std::string::npos) {
    from = number(piece.substr(0, dash));
    to = number(piece.substr(dash + 1));
  } else {
    from = to = number(piece);
  }
  return true;
}

// Sends an ended job to the given destination, through a device opened for it. A job that has no
// pages or has not ended is left alone, with 0 as the answer.
uint32_t PRIredirectJob(PRIjobStruct* job, PRIdestParmStruct* dest) {
  if (const uint32_t err = iPRIhaveError(job)) return err;
  if (const uint32_t err = PRIvalidateDest(dest)) return iPRIsetJobError(job, err);
  if (job->pages.empty() || !(job->state & PRIjobStruct::kEnded)) return 0;
  job->state &= static_cast<uchar>(~PRIjobStruct::kKeptAlive);
  PRIoutput* device = PRIoutput::construct(dest->mDevice);
  if (device == nullptr) return iPRIsetJobError(job, kErrNoDevice);
  if (const uint32_t err = device->open(job, dest)) {
    const uint32_t recorded = job->error;
    PRIoutput::destruct(device);
    job->error = recorded;
    return iPRIsetJobError(job, err);
  }
  const bool keeps = (device->mFlags & PRIoutput::kKeepsPages) != 0;
  // A device that keeps pages takes the whole job.
  std::string text = keeps ? std::string() : std::string(dest->mPageRange.view());
  const int32_t count = iPRIgetPageCount(job);
  uint32_t result = 0;
  bool first = true;
  int32_t from = 0, to = 0;
  bool oddonly = false, evenonly = false;
  while (result == 0 && iPRIgetNextPageRange(job, first, text, from, to, oddonly, evenonly)) {
    // Both ends are cut to the page count: "4-99" in a job of 6 pages gives 4 to 6.
    from = std::min(from, count);
    to = std::min(to, count);
    // A range written backwards goes out backwards: "O5-2" visits 5, 4, 3, 2 and sends 5 and 3.
    // The loop leaves at p == to, which works in both directions.
    const int32_t step = from <= to ? 1 : -1;
    for (int32_t p = from; result == 0; p += step) {
      const bool wanted = p >= 1 && !(oddonly && p % 2 == 0) && !(evenonly && p % 2 == 1);
      if (wanted) result = iPRIaddPageToDevices(job, p);
      if (p == to) break;
    }
  }
  // A device that keeps pages is ended but not destroyed, and the job is marked as kept alive for
  // it.
  if (keeps) {
    device->end();
    job->state |= PRIjobStruct::kKeptAlive;
  } else {
    const uint32_t closed = device->close();
    if (result == 0) result = closed;
    PRIoutput::destruct(device);
  }
  return iPRIsetJobError(job, result);
}
