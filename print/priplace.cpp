// Where things go in a job: resolving positions between their spaces,
// sections (sorted by identifier, growing, fitted on a page, deleted into
// fixed positions), the placement of objects on their pages, the sliding
// line of text objects, and carrying objects over a page's bottom.

#include <algorithm>
#include <climits>

#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "platform/userbreak.h"
#include "print/pictsvc.h"
#include "print/pristore.h"

namespace {

PRIsectionRow* sectionrow(PRIjobStruct* job, int32_t row) {
  if (row < 1 || row > static_cast<int32_t>(job->sections.size())) return nullptr;
  return &job->sections[static_cast<size_t>(row - 1)];
}

PRIsectionRow* findsection(PRIjobStruct* job, int32_t ident) { return sectionrow(job, iPRIlocateSection(job, ident, true)); }

}  // namespace

uint32_t PRInormPos(PRIjobStruct* job, qpripos* pos) {
  if (const uint32_t err = iPRIhaveError(job)) return err;
  if (pos->kind != kPosSection) return 0;
  qpripos copy = *pos;
  // Sections that refer to each other in a circle are stopped after as
  // many steps as the job has sections.
  size_t steps = 0;
  while (copy.kind == kPosSection) {
    const PRIsectionRow* s = findsection(job, copy.section);
    if (s == nullptr || steps++ > job->sections.size()) return kPriErrNoSection;
    qpripos next = s->pos;
    next.rect = qprirect(s->pos.rect.left + copy.rect.left, s->pos.rect.top + copy.rect.top,
                         s->pos.rect.left + copy.rect.right, s->pos.rect.top + copy.rect.bottom);
    copy = next;
  }
  *pos = copy;
  return 0;
}

namespace {

// The area of a page that a space names, in paper coordinates.
const qprirect* area(const PRIpageStruct& info, int32_t kind) {
  switch (kind) {
    case kPosPrintable: return &info.printable;
    case kPosContent: return &info.content;
    case kPosHeader: return &info.header;
    case kPosFooter: return &info.footer;
    default: return nullptr;
  }
}

}  // namespace

uint32_t PRIconvPos(PRIjobStruct* job, qpripos* pos, ePRIpos target) {
  if (const uint32_t err = iPRIhaveError(job)) return err;
  if (pos->kind == target) return 0;
  if (target >= kPosPageInJob && target <= kPosFooterArea) {
    PRIpageStruct info;
    info.page = pos->page;
    if (const uint32_t err = iPRIgetPageInfo(job, &info)) return err;
    const qprirect* rects[] = {&info.job, &info.paper, &info.printable, &info.content, &info.header, &info.footer};
    const int32_t k = target - kPosPageInJob;
    pos->rect = *rects[k];
    pos->kind = static_cast<ePRIpos>(k);
    pos->section = 0;
    if (target == kPosPageInJob) {
      pos->page = qpripage();
    } else {
      pos->page = info.page;
      pos->rect.offset(-pos->rect.left, -pos->rect.top);
    }
    return 0;
  }
  qpripos copy = *pos;
  if (const uint32_t err = PRInormPos(job, &copy)) return iPRIsetJobError(job, err);
  PRIpageStruct info;
  if (copy.kind == kPosJob) {
    if (!iPRIlocatePage(job, copy.rect.top, copy.rect.left, &info)) return kPriErrNoPage;
  } else {
    info.page = copy.page;
    if (const uint32_t err = iPRIgetPageInfo(job, &info)) return err;
  }
  // Into paper coordinates.
  if (copy.kind == kPosJob) {
    copy.rect.offset(info.content.left - info.job.left, info.content.top - info.job.top);
  } else if (const qprirect* a = area(info, copy.kind)) {
    copy.rect.offset(a->left, a->top);
  }
  copy.kind = kPosPaper;
  copy.page = info.page;
  // Into the target space.
  if (target == kPosJob) {
    copy.rect.offset(info.job.left - info.content.left, info.job.top - info.content.top);
  } else if (const qprirect* a = area(info, target)) {
    copy.rect.offset(-a->left, -a->top);
  } else if (target == kPosSection) {
    const PRIsectionRow* s = findsection(job, pos->section);
    if (s == nullptr) return kPriErrNoSection;
    qpripos spos = s->pos;
    if (const uint32_t err = PRIconvPos(job, &spos, kPosJob)) return err;
    copy.rect.offset(info.job.left - info.content.left, info.job.top - info.content.top);
    copy.rect.offset(-spos.rect.left, -spos.rect.top);
  }
  const int32_t section = pos->section;
  copy.kind = target;
  if (target == kPosJob) {
    copy.page = qpripage();
    copy.section = 0;
  } else if (target == kPosSection) {
    copy.page = qpripage();
    copy.section = section;
  } else {
    copy.section = 0;
  }
  *pos = copy;
  return 0;
}

int32_t iPRIlocateSection(PRIjobStruct* job, int32_t ident, bool exact) {
  const int32_t count = static_cast<int32_t>(job->sections.size());
  if (ident < 0) return -ident <= count ? -ident : 0;
  const auto it = std::lower_bound(job->sections.begin(), job->sections.end(), ident,
                                   [](const PRIsectionRow& s, int32_t id) { return s.ident < id; });
  const int32_t row = static_cast<int32_t>(it - job->sections.begin()) + 1;
  if (it != job->sections.end() && it->ident == ident) return row;
  return exact ? 0 : row;
}

uint32_t iPRIinsertSection(PRIjobStruct* job, const PRIsectionStruct* section) {
  if (iPRIlocateSection(job, section->ident, true) != 0) return kPriErrDupSection;
  const int32_t row = iPRIlocateSection(job, section->ident, false);
  PRIsectionRow s;
  s.ident = section->ident;
  s.flags = section->flags & 0x07;
  s.pos = section->pos;
  job->sections.insert(job->sections.begin() + (row - 1), s);
  return 0;
}

void iPRIgetSectionInfo(PRIjobStruct* job, PRIsectionStruct* section, int32_t row) {
  const PRIsectionRow* s = sectionrow(job, row);
  if (s == nullptr) {
    *section = PRIsectionStruct();
    return;
  }
  section->ident = s->ident;
  section->flags = s->flags;
  section->pos = s->pos;
}

uint32_t iPRIsetSectionInfo(PRIjobStruct* job, const PRIsectionStruct* section, int32_t row, bool moveobjects) {
  PRIsectionRow* s = sectionrow(job, row);
  if (s == nullptr) return kPriErrNoSection;
  const qpripos old = s->pos;
  const qpripos& now = section->pos;
  const bool moved = old.kind != now.kind || old.rect.left != now.rect.left || old.rect.top != now.rect.top;
  if (moveobjects && moved && (old.kind == kPosJob || now.kind == kPosJob) && !job->pages.empty()) {
    const int32_t first = std::max(1, iPRIgetPageFromPos(job, &old, false));
    for (int32_t p = first; p <= iPRIgetPageCount(job); ++p) {
      PRIpageRow* page = iPRIpage(job, p);
      if ((page->flags & PRIpageRow::kOut) || !page->inmemory) continue;
      for (size_t i = 0; i < page->objects.size();) {
        PRIobjectRow& obj = page->objects[i];
        if (obj.rec.pos.kind != kPosSection || obj.rec.pos.section != section->ident) {
          ++i;
          continue;
        }
        qpripos lands(obj.rec.pos.rect.left + now.rect.left, obj.rec.pos.rect.top + now.rect.top,
                      obj.rec.pos.rect.right + now.rect.left, obj.rec.pos.rect.bottom + now.rect.top);
        if (now.kind != kPosJob) {
          lands = qpripos(now.kind, now.page, lands.rect);
        }
        const int32_t target = iPRIgetPageFromPos(job, &lands, false);
        if (target == 0 || target == p) {
          ++i;
          continue;
        }
        PRIpageRow* to = iPRIpage(job, target);
        to->inmemory = true;
        PRIobjectRow copy = obj;
        copy.value.makemine1();
        page = iPRIpage(job, p);
        page->objects.erase(page->objects.begin() + static_cast<std::ptrdiff_t>(i));
        iPRIpage(job, target)->objects.push_back(std::move(copy));
      }
    }
  }
  s = sectionrow(job, row);
  s->flags = section->flags & 0x07;
  s->pos = section->pos;
  return 0;
}

void iPRIgrowSection(PRIjobStruct* job, const qpripos* pos, bool exact) {
  PRIsectionRow* s = findsection(job, pos->section);
  if (s == nullptr) return;
  if (s->flags & PRIsectionStruct::kGrowRight) {
    const int32_t d = s->pos.rect.left + pos->rect.right - s->pos.rect.right - 1;
    if (d > 0 || (exact && d != 0)) {
      s->growright += d;
      s->pos.rect.right += d;
    }
  }
  if (s->flags & PRIsectionStruct::kGrowDown) {
    const int32_t d = s->pos.rect.top + pos->rect.bottom - s->pos.rect.bottom - 1;
    if (d > 0 || (exact && d != 0)) {
      s->growdown += d;
      s->pos.rect.bottom += d;
    }
  }
}

bool iPRIposInSection(PRIjobStruct* job, const qpripos* pos, bool maygrow) {
  const PRIsectionRow* s = findsection(job, pos->section);
  if (s == nullptr) return false;
  const bool down = pos->rect.top <= s->pos.rect.height() || (maygrow && (s->flags & PRIsectionStruct::kGrowDown));
  const bool right = pos->rect.left <= s->pos.rect.width() || (maygrow && (s->flags & PRIsectionStruct::kGrowRight));
  return down && right;
}

bool iPRIpageHasASection(PRIjobStruct* job, int32_t page) {
  PRIpageStruct info;
  info.page = qpripage{1, static_cast<int16_t>(page)};
  iPRIgetPageInfo(job, &info);
  for (const PRIsectionRow& s : job->sections) {
    if (s.pos.kind == kPosJob) {
      if (s.pos.rect.top <= info.job.bottom) return true;
    } else if (s.pos.kind != kPosSection && s.pos.page.v <= page) {
      return true;
    }
  }
  return false;
}

uint32_t iPRIdeleteSection(PRIjobStruct* job, int32_t ident) {
  const int32_t row = iPRIlocateSection(job, ident, true);
  if (row == 0) return kPriErrSectionGone;
  const PRIsectionRow s = job->sections[static_cast<size_t>(row - 1)];
  const int32_t first = job->pages.empty() ? 0 : iPRIgetPageFromPos(job, &s.pos, false);
  job->sections.erase(job->sections.begin() + (row - 1));
  if (first == 0) return 0;
  for (int32_t p = first; p <= iPRIgetPageCount(job); ++p) {
    PRIpageRow* page = iPRIpage(job, p);
    if (page->flags & PRIpageRow::kOut) continue;
    for (PRIobjectRow& obj : page->objects) {
      if (obj.rec.pos.kind != kPosSection || obj.rec.pos.section != ident) continue;
      if (obj.rec.flags1 & PRIobjectStruct::k1FollowGrowRight) obj.rec.pos.rect.right += s.growright;
      if (obj.rec.flags1 & PRIobjectStruct::k1FollowGrowDown) obj.rec.pos.rect.bottom += s.growdown;
      obj.rec.flags1 &= static_cast<uchar>(~(PRIobjectStruct::k1FollowGrowRight | PRIobjectStruct::k1FollowGrowDown));
      obj.rec.pos.rect.offset(s.pos.rect.left, s.pos.rect.top);
      obj.rec.pos.kind = s.pos.kind;
      obj.rec.pos.page = s.pos.page;
      obj.rec.pos.section = s.pos.section;
    }
    if (page->flags & PRIpageRow::kWaiting) {
      if (const uint32_t err = PRIejectPage(job, p)) return err;
    }
  }
  return 0;
}

uint32_t iPRIfitSectionOnPage(PRIjobStruct* job, int32_t ident) {
  const int32_t row = iPRIlocateSection(job, ident, true);
  if (row == 0 || job->pages.empty()) return kPriErrSectionGone;
  PRIsectionRow* s = sectionrow(job, row);
  if (!(s->flags & PRIsectionStruct::kFitOnPage) || s->pos.kind != kPosJob) return 0;
  qpripos paper = s->pos;
  if (const uint32_t err = PRIconvPos(job, &paper, kPosPaper)) return iPRIsetJobError(job, err);
  PRIpageStruct info;
  info.page = paper.page;
  iPRIgetPageInfo(job, &info);
  if (paper.rect.bottom <= info.content.bottom || paper.rect.top > info.content.bottom) return 0;
  s = sectionrow(job, row);
  s->flags &= static_cast<uchar>(~PRIsectionStruct::kFitOnPage);
  if (paper.rect.top <= info.content.top) return 0;
  PRIsectionStruct moved;
  iPRIgetSectionInfo(job, &moved, row);
  const int32_t height = moved.pos.rect.height();
  moved.pos.rect.top = info.job.bottom + 1;
  moved.pos.rect.bottom = moved.pos.rect.top + height - 1;
  const qpripage next{1, static_cast<int16_t>(info.page.v + 1)};
  iPRIcheckPage(job, &next, true);
  return iPRIsetSectionInfo(job, &moved, row, true);
}

namespace {

// Writes an object into its row (its value copied, owned by the row).
void setrow(PRIobjectRow& row, const PRIobjectStruct& obj) {
  row.rec = obj;
  row.rec.value = nullptr;
  row.rec.flags3 &= static_cast<uchar>(~PRIobjectStruct::k3NoBoundsTest);
  row.hasvalue = obj.value != nullptr;
  if (row.hasvalue) {
    row.value = *obj.value;
    row.value.makemine1();
  }
}

bool sectionfits(PRIjobStruct* job, int32_t ident) {
  const PRIsectionRow* s = findsection(job, ident);
  return s != nullptr && (s->flags & PRIsectionStruct::kFitOnPage);
}

}  // namespace

uint32_t iPRIinsertObject(PRIjobStruct* job, PRIobjectStruct* object) {
  if (testesc(1, 0)) return kPriErrCancel;
  if (const uint32_t err = iPRIhaveError(job)) return err;
  if ((job->state & PRIjobStruct::kCharCells) && object->kind != kPriText && object->kind != kPriPageCount) return 0;
  if (object->pos.kind == kPosSection && !(object->flags3 & PRIobjectStruct::k3NoBoundsTest) &&
      !iPRIposInSection(job, &object->pos, (object->flags2 & PRIobjectStruct::k2SectionGrows) != 0))
    return 0;
  qpripos norm = object->pos;
  if (const uint32_t err = PRInormPos(job, &norm)) return err;
  const int32_t pagenum = iPRIgetPageFromPos(job, &norm, true);
  if (pagenum == 0) return kPriErrNoPage;
  if (!(job->dest->mFlags & PRIdestParmStruct::kPaged)) object->flags2 &= static_cast<uchar>(~PRIobjectStruct::k2KeepOnPage);
  if ((object->flags2 & PRIobjectStruct::k2KeepOnPage) && norm.kind == kPosJob) {
    PRIpageStruct info;
    info.page = qpripage{1, static_cast<int16_t>(pagenum)};
    iPRIgetPageInfo(job, &info);
    if (norm.rect.top > info.job.top && norm.rect.bottom > info.job.bottom) {
      if (!(object->pos.kind == kPosSection && sectionfits(job, object->pos.section)))
        object->pos.rect.offset(0, info.job.bottom - norm.rect.top + 1);
    }
    object->flags2 &= static_cast<uchar>(~PRIobjectStruct::k2KeepOnPage);
    const uint32_t err = iPRIinsertObject(job, object);
    object->flags2 |= PRIobjectStruct::k2KeepOnPage;
    return err;
  }
  PRIpageRow* page = iPRIpage(job, pagenum);
  if (page->flags & PRIpageRow::kOut) return kPriErrNoPage;
  if ((page->flags & PRIpageRow::kStarting) && !(page->flags & PRIpageRow::kReady))
    object->flags3 |= PRIobjectStruct::k3PageStart;
  else
    object->flags3 &= static_cast<uchar>(~PRIobjectStruct::k3PageStart);
  page->inmemory = true;
  size_t at = page->objects.size();
  if (object->flags3 & PRIobjectStruct::k3PageStart) {
    at = 0;
    while (at < page->objects.size() && (page->objects[at].rec.flags3 & PRIobjectStruct::k3PageStart)) ++at;
  }
  const bool text = object->kind == kPriText || object->kind == kPriPageCount;
  if ((object->flags1 & PRIobjectStruct::k1Slides) && job->slide) {
    PRIslideTable& t = *job->slide;
    if (t.count > 0 && t.entries[t.count - 1].row == -1) {
      t.entries[t.count - 1].row = static_cast<int32_t>(at) + 1;
      t.page = pagenum;
    }
  } else if (text && !(object->flags1 & PRIobjectStruct::k1Slides)) {
    iPRIendSlide(job, pagenum);
    page = iPRIpage(job, pagenum);
  }
  PRIobjectRow row;
  setrow(row, *object);
  page->objects.insert(page->objects.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
  // Slide entries past the insertion point move down with their rows.
  if (job->slide && at + 1 < page->objects.size())
    for (int32_t e = 0; e < job->slide->count; ++e)
      if (job->slide->entries[e].row > static_cast<int32_t>(at) + 1) ++job->slide->entries[e].row;
  if (object->kind == kPriPageCount && !(job->state & PRIjobStruct::kHasPageCount)) {
    job->state |= PRIjobStruct::kHasPageCount | PRIjobStruct::kDeferred;
    if (job->firstdeferred == 0 || pagenum < job->firstdeferred) job->firstdeferred = pagenum;
  }
  if ((object->flags2 & PRIobjectStruct::k2SectionGrows) && object->pos.kind == kPosSection)
    iPRIgrowSection(job, &object->pos, false);
  return 0;
}

uint32_t iPRIinsertImage(PRIjobStruct* job, PRIobjectStruct* object) {
  if (object->value == nullptr) return kPriErrNoValue;
  const bool wide = (object->flags1 & PRIobjectStruct::k1WidthFromContent) != 0;
  const bool high = (object->flags1 & PRIobjectStruct::k1HeightFromContent) != 0;
  if ((wide || high) && !(object->flags3 & PRIobjectStruct::k3KeepSize)) {
    // The size of a picture from its bounds at its resolutions. Pixel
    // maps are not held in values here, and a picture the picture manager
    // cannot size is refused rather than placed at a wrong size.
    if (object->kind != kPriPicture) return kPriErrNoValue;
    uchar* data = nullptr;
    int32_t length = 0;
    hptrlock lock;
    object->value->getbinary(data, length, lock);
    qrect bounds;
    if (data == nullptr || !printpictures().bounds(data, length, bounds)) return kPriErrNoValue;
    // Pixels at a resolution (0: 72 to the inch) to print units.
    auto units = [](int32_t pixels, int32_t resolution) {
      return pixels == 0 ? 0 : sPRIconvFrom(pixels, resolution == 0 ? 72 : resolution);
    };
    qprirect& r = object->pos.rect;
    if (wide) r.right = r.left + units(bounds.right - bounds.left + 1, object->hres) - 1;
    if (high) r.bottom = r.top + units(bounds.bottom - bounds.top + 1, object->vres) - 1;
  }
  return iPRIinsertObject(job, object);
}

uint32_t iPRIcheckObjectBounderies(PRIjobStruct* job, int32_t pagenum) {
  if (!(job->dest->mFlags & PRIdestParmStruct::kPaged)) return 0;
  PRIpageRow* page = iPRIpage(job, pagenum);
  if (page == nullptr || !page->inmemory) return 0;
  PRIpageStruct info;
  info.page = qpripage{1, static_cast<int16_t>(pagenum)};
  iPRIgetPageInfo(job, &info);
  for (size_t i = page->objects.size(); i-- > 0;) {
    page = iPRIpage(job, pagenum);
    const PRIobjectRow& obj = page->objects[i];
    if (obj.rec.kind == kPriText || obj.rec.kind == kPriPageCount) continue;
    qpripos norm = obj.rec.pos;
    if (const uint32_t err = PRInormPos(job, &norm)) return err;
    if (norm.kind != kPosJob || norm.rect.bottom <= info.job.bottom) continue;
    if (pagenum == iPRIgetPageCount(job)) {
      const qpripage next{1, static_cast<int16_t>(pagenum + 1)};
      if (!iPRIcheckPage(job, &next, true)) return kPriErrNoPage;
    }
    PRIobjectRow copy = iPRIpage(job, pagenum)->objects[i];
    copy.value.makemine1();
    copy.rec.pos = norm;
    PRIpageRow* to = iPRIpage(job, pagenum + 1);
    to->inmemory = true;
    size_t at = 0;
    while (at < to->objects.size() && (to->objects[at].rec.flags3 & PRIobjectStruct::k3PageStart)) ++at;
    to->objects.insert(to->objects.begin() + static_cast<std::ptrdiff_t>(at), std::move(copy));
  }
  return 0;
}

bool sPRIdoSlide(PRIslideTable& t, const qprirect& given, qprirect& actual, uchar just) {
  if (given.top == t.top) {
    if (t.ref < given.left && just == 0) {
      actual.left += t.leftshift;
      actual.right += t.leftshift;
      t.leftshift += actual.width() - given.width();
      return true;
    }
    if (t.ref >= given.left && just == 1) {
      actual.left += t.rightshift;
      actual.right += t.rightshift;
      t.rightshift += given.width() - actual.width();
      return true;
    }
  }
  t.top = given.top;
  t.leftshift = t.rightshift = 0;
  if (just == 1) {
    t.ref = given.right;
    t.rightshift = given.width() - actual.width();
  } else if (just == 2) {
    t.ref = (given.left + given.right) / 2;
    t.rightshift = actual.left - given.left;
    t.leftshift = actual.right - given.right;
  } else {
    t.ref = given.left;
    t.leftshift = actual.width() - given.width();
  }
  return false;
}

uint32_t iPRIendSlide(PRIjobStruct* job, int32_t pagenum) {
  if (!job->slide) return 0;
  std::unique_ptr<PRIslideTable> table = std::move(job->slide);
  PRIslideTable& t = *table;
  PRIpageRow* page = iPRIpage(job, t.page != 0 ? t.page : pagenum);
  if (page == nullptr) return 0;
  auto pending = [&](int32_t e) { return t.entries[e].row > 0; };
  auto slide = [&](int32_t e) {
    PRIslideEntry& entry = t.entries[e];
    if (sPRIdoSlide(t, entry.given, entry.actual, entry.just)) {
      const size_t r = static_cast<size_t>(entry.row - 1);
      if (r < page->objects.size()) page->objects[r].rec.pos.rect = entry.actual;
    }
    entry.row = 0;
  };
  for (;;) {
    int32_t anchor = -1, last = -1;
    for (int32_t e = 0; e < t.count; ++e) {
      if (!pending(e)) continue;
      last = e;
      if (anchor < 0 && t.entries[e].just != 1) anchor = e;
    }
    if (last < 0) break;
    if (anchor < 0) anchor = last;
    // A line top no entry has, so that the anchor starts afresh.
    t.top = INT32_MAX;
    slide(anchor);
    for (int32_t e = anchor + 1; e < t.count && pending(e) && t.entries[e].just == 0; ++e) slide(e);
    for (int32_t e = anchor - 1; e >= 0; --e)
      if (pending(e)) slide(e);
  }
  return 0;
}
