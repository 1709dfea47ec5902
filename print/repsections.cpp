// Report section layout: where a section goes (after the previous one, at
// an offset, on a new page when its page mode asks), the section made in
// the job so that it can grow, the walk over its lines with the options
// that suppress lines and the rest of a section, and the heights of the
// class's lines.

#include "core/iface/calcsvc.h"
#include "core/iface/tqtrans.h"
#include "core/iface/gmvars.h"
#include "core/value/fldval.h"
#include "engine/stacks.h"
#include "print/prijob.h"
#include "print/tqprintrep.h"

namespace {

constexpr int32_t kDefaultLineHeight = 4233;  // 12 points
constexpr int32_t kMaxLine = 1000;

}  // namespace

void tqprintRep::calcyht(short start) {
  const short first = start == 0 ? static_cast<short>(1) : start;
  const short last = start == 0 ? static_cast<short>(kMaxLine) : start;
  for (short line = first; line <= last; ++line) {
    int32_t height = 0;
    bool marker = false, measured = false;
    for (int32_t i = 1; i <= mObjs.count(); ++i) {
      const wrinfotype& o = mObjs.objs[static_cast<size_t>(i)];
      if (o.line != line) continue;
      if (o.issection()) {
        marker = true;
        break;
      }
      if (!o.hasfont || o.opt(kOptFloating)) continue;
      if (!o.isdata() && o.type != kRepText) continue;
      const int32_t h = fontHeight(&o.font);
      if (h > height) height = h;
      measured = true;
    }
    mLineHeights[static_cast<size_t>(line)] = marker ? 0 : (measured ? height : kDefaultLineHeight);
  }
}

int32_t tqprintRep::secHeight(short kind, int32_t marker, int32_t page) {
  if (marker == 0 || (kind == kSecHeading && page > 1)) return 0;
  const wrinfotype& m = mObjs.objs[static_cast<size_t>(marker)];
  if (kind == kSecHeader && page == 1 && m.opt(kOptFirstPage)) return 0;
  if (kind == kSecFooter && page == 1 && !m.opt(kOptFirstPage)) return 0;
  short next = 0, lastline = m.line;
  for (int32_t i = marker + 1; i <= mObjs.count(); ++i) {
    const wrinfotype& o = mObjs.objs[static_cast<size_t>(i)];
    if (o.issection() && o.line > m.line) {
      next = o.line;
      break;
    }
    if (o.line > lastline) lastline = o.line;
  }
  const short to = next != 0 ? static_cast<short>(next - 1) : lastline;
  int32_t height = 0;
  for (short line = static_cast<short>(m.line + 1); line <= to && line <= kMaxLine; ++line)
    height += mLineHeights[static_cast<size_t>(line)];
  return height;
}

bool tqprintRep::evalSectionCalc(int32_t marker) {
  const wrinfotype& m = mObjs.objs[static_cast<size_t>(marker)];
  if (m.calc.empty()) return true;
  fldval v;
  if (calcsvc::evalcalc(transof(&instloc()), instloc(), m.calckind, m.calc.data(), static_cast<int32_t>(m.calc.size()), kInteger,
                        0, v) != 0)
    return true;
  return v.getlong() != 0;
}

bool tqprintRep::inCurSection(int32_t object) {
  for (int32_t i = object - 1; i >= 1; --i) {
    const wrinfotype& o = mObjs.objs[static_cast<size_t>(i)];
    if (o.issection() && o.section != kSecPositioned) return o.section == mCurKind;
  }
  return true;
}

void tqprintRep::startSection(int32_t marker, uchar create) {
  const wrinfotype& m = mObjs.objs[static_cast<size_t>(marker)];
  const short kind = m.section;
  PRIjobStruct* job = jobParms.job;
  endSection(kind);
  bool justStarted = false;
  if (mPage == 0) {
    if (const uint32_t err = PRIstartPage(job)) {
      seterror(static_cast<int32_t>(err));
      return;
    }
    justStarted = true;
  }
  short pagemode = paged() ? m.pagemode : static_cast<short>(0);
  short posmode = m.posmode;
  const int32_t keep = repThouToUnits(m.keep);
  const int32_t offset = repThouToUnits(m.posoffset);
  mStartedKind = kind;
  if (kind != kSecPositioned) {
    mCurKind = kind;
    mFillOpen = m.hasfill;
    mFillCreated = false;
    if (m.hasfill) mSectionFill = m.fill;
  }
  bool area = false;
  const bool inArea = paged() || !mHeaderPrinted;
  if (kind == kSecHeader && inArea) {
    mLastSection = mHeadingArea;
    mCurSection = mHeaderArea;
    pagemode = 0;
    area = true;
  } else if (kind == kSecFooter && paged()) {
    mCurSection = mFooterArea;
    mLastSection = mFooterArea;
    mLastSection.rect.bottom = mFooterArea.rect.top - 1;
    pagemode = posmode = 0;
    area = true;
  } else if (kind == kSecHeading && inArea) {
    mLastSection = mHeadingArea;
    mCurSection = mHeadingArea;
    mLastSection.rect.bottom = mHeadingArea.rect.top - 1;
    pagemode = 0;
    area = true;
  } else if (kind == kSecHeader || kind == kSecFooter || kind == kSecHeading) {
    pagemode = posmode = 0;
  }
  if (!area) {
    if (kind != kSecPositioned && mLastSection.kind != kPosJob) {
      if (mLastSection.kind != kPosContent) {
        PRIconvPos(job, &mLastSection, kPosContent);
        if (mLastSection.rect.top < 0) mLastSection.rect.top = 0;
        if (mLastSection.rect.left < 0) mLastSection.rect.left = 0;
      }
      PRIconvPos(job, &mLastSection, kPosJob);
    }
    mCurSection.kind = mLastSection.kind;
    mCurSection.page = mLastSection.page;
    const bool columns = (mParms.flags & grttype::kColumns) != 0;
    if (kind == kSecRecord && columns && mColumn > 0) {
      // Each column of a row starts at the row's top.
      mLastSection.rect.bottom = mColumnRowTop - 1;
      pagemode = posmode = 0;
    } else if (kind == kSecRecord) {
      if (mFirstRecord && (posmode == 1 || posmode == 2)) {
        pagemode = 0;
        if (!mHeadingPrinted) posmode = 0;
      }
      mFirstRecord = false;
    }
  }
  // Placing on the paper needs the paper's own geometry, which a text
  // destination has not: those modes flow as mode 0.
  if (posmode >= 3) posmode = 0;
  const qprirect& last = mLastSection.rect;
  int32_t top = mCurSection.rect.top;
  if (kind == kSecRecord && mPrevKind == kSecRecord && mRecordSpacing && mColumn == 0) {
    top = last.bottom + mParms.recspacing + 1;
  } else if (mPageBreakStarted && !area) {
    top = mPageTop.rect.top;
  } else {
    switch (posmode) {
      case 0: top = last.bottom + 1; break;
      case 1: top = last.top + offset; break;
      case 2: top = last.bottom + offset + 1; break;
      default: if (paged() && pagemode == 2) top = last.bottom + 1; break;
    }
  }
  if (mCurSection.kind == kPosJob && top < 0) top = 0;
  if (!mPageBreakStarted && !justStarted && !area &&
      (pagemode == 1 || (pagemode == 2 && top + keep - 1 > mPageTop.rect.bottom))) {
    if (const uint32_t err = PRIstartPage(job)) seterror(static_cast<int32_t>(err));
    top = mPageTop.rect.top;
  }
  mPageBreakStarted = false;
  mFixedHeight = m.fixedheight;
  const int32_t height = m.fixedheight != 0 ? m.fixedheight : secHeight(kind, marker, mPage);
  if (area) {
    mCurSection.rect.top = top;
    mCurSection.rect.bottom = top + height - 1;
  } else {
    const int32_t width = mPageTop.rect.right - mPageTop.rect.left;
    if (mParms.flags & grttype::kColumns) {
      const int32_t left = mColumn * mParms.colwidth;
      mCurSection.rect = qprirect(left, top, left + mParms.colwidth - 1, top + height - 1);
      if (kind == kSecRecord && mColumn == 0) mColumnRowTop = top;
    } else {
      mCurSection.rect = qprirect(0, top, (jobParms.options & PRIparmStruct::kHorzPages) ? 8 * width + 7 : width,
                                  top + height - 1);
    }
  }
  mCurMarker = marker;
  mCurPageMode = pagemode;
  mCreated = false;
  if (create) createSection(pagemode == 3, m.fixedheight == 0);
  mCurLine = qpripos(m.ident, 0, 0, mCurSection.rect.width() - 1, 0);
}

void tqprintRep::createSection(uchar fitOnPage, uchar growDown) {
  if (mCurMarker == 0 || mCreated) return;
  PRIsectionStruct s;
  s.ident = mObjs.objs[static_cast<size_t>(mCurMarker)].ident;
  s.pos = mCurSection;
  // In columns mode every section but the record section may grow to the
  // right, over the columns beside it.
  const bool growRight = (mParms.flags & grttype::kColumns) && mStartedKind != kSecRecord;
  s.flags = static_cast<uchar>((growDown ? PRIsectionStruct::kGrowDown : 0) |
                               (fitOnPage ? PRIsectionStruct::kFitOnPage : 0) |
                               (growRight ? PRIsectionStruct::kGrowRight : 0));
  seterror(static_cast<int32_t>(PRIcreateSection(jobParms.job, &s)));
  mCreated = true;
  if (mFillOpen && !mFillCreated && mStartedKind != kSecPositioned) {
    s.ident = mFillSection;
    seterror(static_cast<int32_t>(createFillObj(jobParms.job, &s, mSectionFill)));
    mFillCreated = true;
  }
}

void tqprintRep::endSection(short nextKind) {
  if (mCurMarker == 0) return;
  PRIjobStruct* job = jobParms.job;
  const int32_t ident = mObjs.objs[static_cast<size_t>(mCurMarker)].ident;
  PRIendSlide(job);
  if (mCreated) {
    PRIfitSectionOnPage(job, ident);
    PRIsectionStruct s;
    s.ident = ident;
    if (PRIgetSectionInfo(job, &s) == 0) mCurSection = s.pos;
    if (mCurSection.rect.bottom < mCurSection.rect.top - 1) mCurSection.rect.bottom = mCurSection.rect.top - 1;
  } else {
    mCurSection.rect.bottom = mCurSection.rect.top - 1;
  }
  if (mCurKind == kSecHeader || mCurKind == kSecHeading) {
    qpripos& into = mCurKind == kSecHeader ? mHeaderArea : mHeadingArea;
    if (mCurSection.kind == kPosHeader) {
      if (mStartedKind == kSecPositioned)
        into.rect.unionRect(into.rect, mCurSection.rect);
      else
        into.rect = mCurSection.rect;
    }
    if (mCurKind == kSecHeading) {
      const int32_t h = mHeaderArea.rect.height();
      mHeaderArea.rect.top = mHeadingArea.rect.bottom + 1;
      mHeaderArea.rect.bottom = mHeaderArea.rect.top + h - 1;
    }
  }
  // The current position outlives its section: it becomes a place in the
  // job before the job forgets the section it was measured from.
  if (mCreated && mCurLine.kind == kPosSection && mCurLine.section == ident) PRIconvPos(job, &mCurLine, kPosJob);
  if (mCreated) PRIdeleteSection(job, ident);
  // A positioned section that follows takes its place from this one's
  // position, which is the last section's from here on.
  mLastSection = mCurSection;
  mPrevKind = mCurKind;
  mCurMarker = 0;
  mCreated = false;
  if (mFillOpen) {
    // The fill reaches the bottom of the section, or of the positioned
    // sections that continue it.
    if (mFillCreated) {
      PRIsectionStruct f;
      f.ident = mFillSection;
      if (PRIgetSectionInfo(job, &f) == 0) {
        qpripos last = mLastSection;
        if (last.kind != f.pos.kind) PRIconvPos(job, &last, f.pos.kind);
        // A growth of (1, 1) leaves a section as it is.
        if (const int32_t dy = last.rect.bottom - f.pos.rect.bottom; dy != 0)
          PRIgrowSection(job, mFillSection, 1, dy + 1);
      }
    }
    if (nextKind != kSecPositioned) {
      if (mFillCreated) PRIdeleteSection(job, mFillSection);
      mFillOpen = mFillCreated = false;
    }
  }
}

bool tqprintRep::print1section(int32_t marker, uchar newSection, uchar runMethods) {
  if (iscancelled() || !checkRecalc()) return false;
  if (marker < 1 || marker > mObjs.count() || !mObjs.objs[static_cast<size_t>(marker)].issection()) return false;
  if (newSection || mCurMarker == 0 || mCurMarker != marker) startSection(marker, 0);
  if (mError != 0) return false;
  // The marker's own print method may print the section itself, at the
  // place the section has taken; pages it starts meanwhile eject nothing.
  if (runMethods && hasprintmethod(marker)) {
    fldval where;
    positionrow(mCurSection, where);
    fldval* parms[1] = {&where};
    fldval answer;
    const bool ejects = mEjectPages;
    mEjectPages = false;
    const bool ran = customattrib(marker, kMsgPrintObject, parms, 1, &answer);
    if (!isvalid(this)) return true;
    mEjectPages = ejects;
    if (ran && answer.getbool() == kBoolTrue) {
      endSection(0);
      if (mEjectPages && mPage > 1) ejectpage(mPage - 1, 1);
      return true;
    }
  }
  // Read after the method: it may have added objects to the class.
  const wrinfotype& m = mObjs.objs[static_cast<size_t>(marker)];
  // A page is ejected only after the last column of a row.
  const bool ejects = mEjectPages;
  if ((mParms.flags & grttype::kColumns) && mColumn + 1 < mParms.ncolumns) mEjectPages = false;
  createSection(mCurPageMode == 3, m.fixedheight == 0);
  mSkipSection = false;
  PRIjobStruct* job = jobParms.job;
  const int32_t count = mObjs.count();
  int32_t i = marker + 1;
  while (i <= count && mObjs.objs[static_cast<size_t>(i)].line == m.line && !mObjs.objs[static_cast<size_t>(i)].issection())
    ++i;
  while (i <= count && !iscancelled() && mError == 0) {
    const short line = mObjs.objs[static_cast<size_t>(i)].line;
    int32_t end = i;
    while (end <= count && mObjs.objs[static_cast<size_t>(end)].line == line) ++end;
    const wrinfotype& first = mObjs.objs[static_cast<size_t>(i)];
    if (first.issection()) {
      if (first.section != kSecPositioned || m.section == kSecPositioned) break;
      // A positioned part of this section: printed by its own rules, or
      // left out; either way the walk goes on after its lines.
      const int32_t positioned = i;
      for (++i; i <= count && !mObjs.objs[static_cast<size_t>(i)].issection(); ++i) {
      }
      if (evalSectionCalc(positioned) && inCurSection(positioned)) {
        print1section(positioned, 1, 1);
        break;
      }
      continue;
    }
    const int32_t height = line >= 1 && line <= 1000 ? mLineHeights[static_cast<size_t>(line)] : 0;
    bool suppressed = mSkipSection;
    for (int32_t k = i; k < end && !suppressed; ++k) {
      const wrinfotype& o = mObjs.objs[static_cast<size_t>(k)];
      if (!o.isdata() || !o.opt(kOptSuppressLine)) continue;
      fldval v;
      const short code = getf(k, 0, v);
      if (code > 0) suppressed = true;
      if (code > 1) mSkipSection = true;
    }
    int32_t shift = 0;
    if (!suppressed) {
      if (paged()) {
        qpripos abs = mCurLine;
        abs.rect.bottom = abs.rect.top + height - 1;
        if (PRInormPos(job, &abs) == 0 && abs.kind == kPosJob && height > 0) {
          const qprirect& pg = mPageTop.rect;
          if (abs.rect.top < pg.top && abs.rect.bottom >= pg.top)
            shift = pg.top - abs.rect.top;
          else if (abs.rect.top <= pg.bottom && abs.rect.bottom > pg.bottom)
            shift = pg.bottom + 1 - abs.rect.top;
        }
        mLineShift = shift;
        mCurLine.rect.offset(0, shift);
      }
      // Graphics under the data, then every object of the line.
      qpripos placed;
      for (int32_t k = i; k < end; ++k)
        if (!mObjs.objs[static_cast<size_t>(k)].isdata()) addfield(mCurLine, k, placed);
      for (int32_t k = i; k < end && !mSkipSection; ++k) {
        if (!mObjs.objs[static_cast<size_t>(k)].isdata()) continue;
        if (addfield(mCurLine, k, placed) >= 2) mSkipSection = true;
      }
      mCurLine.rect.offset(0, height);
    } else if (height > 0 && mCreated) {
      // The job grows a section by one less than asked: (1, 1) keeps it.
      PRIgrowSection(job, mObjs.objs[static_cast<size_t>(mCurMarker)].ident, 1, 1 - height);
    }
    i = end;
  }
  endSection(0);
  if (m.section == kSecRecord && (mParms.flags & grttype::kColumns)) {
    if (++mColumn >= mParms.ncolumns) mColumn = 0;
  }
  mEjectPages = ejects;
  return true;
}
