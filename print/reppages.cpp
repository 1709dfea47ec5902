// Report pages: the run as its job's callback. A page that starts gets its
// content area (the margins), the areas of the report heading, the page
// header and the page footer; the heading and header print once the page
// is set up, the footer when it ends; finished pages are ejected as the
// next one starts. A header or footer printed in the middle of a section
// leaves that section's state as it found it.

#include <memory>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "fields/tqfextcomp.h"
#include "fields/tqfextcompkinds.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "plugins/compmanager.h"
#include "print/pagesetup.h"
#include "print/prihdc.h"
#include "print/pictsvc.h"
#include "print/prijob.h"
#include "print/tqprintrep.h"
#include "windows/wrcomp.h"
#include "windows/wrrecords.h"

// The section state of a run that a page header or footer must not
// disturb, kept for the time it prints.
class REPsaveSectionInfo {
 public:
  explicit REPsaveSectionInfo(tqprintRep* run)
      : mRun(run),
        mColumn(run->mColumn),
        mLast(run->mLastSection),
        mCur(run->mCurSection),
        mLine(run->mCurLine),
        mShift(run->mLineShift),
        mFixed(run->mFixedHeight),
        mCurKind(run->mCurKind),
        mStartedKind(run->mStartedKind),
        mPrevKind(run->mPrevKind),
        mMarker(run->mCurMarker),
        mPageMode(run->mCurPageMode),
        mCreated(run->mCreated),
        mSkip(run->mSkipSection),
        mFillOpen(run->mFillOpen),
        mFillCreated(run->mFillCreated),
        mFill(run->mSectionFill) {
    run->mColumn = 0;
    run->mCurMarker = 0;
    run->mCreated = false;
    run->mSkipSection = false;
    // The header's own fill is a section of the next number; the one
    // open stays in the job as it is.
    run->mFillOpen = run->mFillCreated = false;
    ++run->mFillSection;
    ++run->mSectionsHeld;
  }
  ~REPsaveSectionInfo() {
    mRun->mColumn = mColumn;
    mRun->mLastSection = mLast;
    mRun->mCurSection = mCur;
    mRun->mCurLine = mLine;
    mRun->mLineShift = mShift;
    mRun->mFixedHeight = mFixed;
    mRun->mCurKind = mCurKind;
    mRun->mStartedKind = mStartedKind;
    mRun->mPrevKind = mPrevKind;
    mRun->mCurMarker = mMarker;
    mRun->mCurPageMode = mPageMode;
    mRun->mCreated = mCreated;
    mRun->mSkipSection = mSkip;
    mRun->mFillOpen = mFillOpen;
    mRun->mFillCreated = mFillCreated;
    mRun->mSectionFill = mFill;
    --mRun->mFillSection;
    --mRun->mSectionsHeld;
  }
  REPsaveSectionInfo(const REPsaveSectionInfo&) = delete;
  REPsaveSectionInfo& operator=(const REPsaveSectionInfo&) = delete;

 private:
  tqprintRep* mRun;
  int16_t mColumn;
  qpripos mLast, mCur, mLine;
  int32_t mShift, mFixed;
  short mCurKind, mStartedKind, mPrevKind;
  int32_t mMarker;
  short mPageMode;
  bool mCreated, mSkip, mFillOpen, mFillCreated;
  repfill mFill;
};

namespace {

// The header column of a report class that holds its page setup, and the
// bit of its options that says the class's own setup is used.
constexpr short kHeadPageSetup = 14;
constexpr int32_t kOptOwnPageSetup = 1 << 11;

// The least content height the header leaves on a page (2 cm).
constexpr int32_t kMinContent = 20000;
// The job section of a page's fill.
constexpr int32_t kPageFillSection = 1;
// Bits of a background picture's alignment: the picture fills the page
// area (no size of its own); it is tiled over the area (its object keeps
// the area's size, and the drawing device tiles a picture of kept size).
constexpr int32_t kPictStretch = 0x40;
constexpr int32_t kPictTile = 0x80;
// The instance's page methods.
constexpr short kMsgStartPage = 776;
constexpr short kMsgEndPage = 777;
constexpr short kMsgEjectPage = 778;

}  // namespace

int32_t tqprintRep::PriProc(PRIjobStruct* job, uint32_t message, uintptr_t wparam, void* lparam) {
  auto* page = static_cast<PRIpageStruct*>(lparam);
  switch (message) {
    case kPriMsgStartPage: return startpagemsg(page, (wparam & 1) != 0);
    case kPriMsgPageReady: return page != nullptr && page->page.h == 1 ? pagereadymsg(page) : 0;
    case kPriMsgEndPage: {
      if (page == nullptr || page->page.h != 1) return 0;
      const int32_t kept = mError;
      mError = 0;
      endpage(page->page.v, 1);
      const int32_t err = mError;
      if (kept != 0) mError = kept;
      return err;
    }
    case kPriMsgDrawExternal:
      return drawcomponent(reinterpret_cast<HDCstruct*>(wparam), static_cast<const PRIobjectStruct*>(lparam));
    default: return tqprint::PriProc(job, message, wparam, lparam);
  }
}

int32_t tqprintRep::drawcomponent(HDCstruct* dc, const PRIobjectStruct* object) {
  if (dc == nullptr || object == nullptr) return 0;
  const int32_t index = mObjs.findident(static_cast<int32_t>(object->ref));
  const wrinfotype* o = index > 0 ? &mObjs.objs[static_cast<size_t>(index)] : nullptr;
  crbtype* record = o != nullptr ? o->component.get() : nullptr;
  if (record == nullptr) return 0;
  locptype at;
  at.set(owner);
  FLDcreateStruct create;
  std::unique_ptr<tqfld> field(tqfBaseExtcomp::makefld(record, create, at, tqfBaseExtcomp::kReportPrint));
  auto* plain = dynamic_cast<tqfBaseExtcomp*>(field.get());
  auto* picture = dynamic_cast<tqfPictureExtComp*>(field.get());
  if (picture == nullptr && (plain == nullptr || plain->component() == nullptr)) return 0;
  wrcomp::loadField(field.get(), *record, at);
  // The component's fonts are the report's while it draws.
  tqappfile* const was = gEXTCompManager != nullptr ? gEXTCompManager->getReportAppFile() : nullptr;
  if (gEXTCompManager != nullptr) gEXTCompManager->setReportAppFile(owner.app);
  fldval value;
  if (object->value != nullptr) value = *object->value;
  const qrect r = PRIconvRectToDC(dc, object->pos.rect);
  if (picture != nullptr) picture->printobject(dc, r, value, 0);
  else plain->printobject(dc, r, value, 0);
  if (gEXTCompManager != nullptr) gEXTCompManager->setReportAppFile(was);
  return 0;
}

bool tqprintRep::prepExtObj(const wrinfotype& o, PRIobjectStruct& p) {
  p.kind = kPriExternal;
  crbtype* record = o.component.get();
  int32_t id = 0;
  EXTCompItem* item = record != nullptr ? tqfBaseExtcomp::findcomponent(record, id) : nullptr;
  if (item == nullptr || !item->load()) return false;
  locptype at;
  at.set(owner);
  {
    EXTCompInfo info(item, &at, &at, id);
    if (item->call(nullptr, tqfBaseExtcomp::kCompPrintOffscreen, 0, 0, &info) & 1)
      p.flags1 |= PRIobjectStruct::k1Offscreen;
  }
  EXTprintObjects objects{jobParms.job, &p};
  const auto lparam = reinterpret_cast<intptr_t>(&objects);
  {
    EXTCompInfo info(item, &at, &at, id);
    const intptr_t adds = item->call(nullptr, tqfBaseExtcomp::kCompPrintAddsOwn, 0, lparam, &info);
    item->unload(0);
    if (adds == 0) return true;
  }
  // The component adds its own: a field of it, made for printing with the
  // values the object keeps, is asked to, with the report's library its
  // components' while it does; the field's end ends the instance.
  FLDcreateStruct create;
  std::unique_ptr<tqfld> field(tqfBaseExtcomp::makefld(record, create, at, tqfBaseExtcomp::kReportPrint));
  if (auto* plain = dynamic_cast<tqfBaseExtcomp*>(field.get()); plain != nullptr && plain->component() != nullptr) {
    wrcomp::loadField(plain, *record, at);
    tqappfile* const was = gEXTCompManager != nullptr ? gEXTCompManager->getReportAppFile() : nullptr;
    if (gEXTCompManager != nullptr) gEXTCompManager->setReportAppFile(owner.app);
    plain->printown(lparam);
    if (gEXTCompManager != nullptr) gEXTCompManager->setReportAppFile(was);
  }
  return false;
}

int32_t tqprintRep::startpagemsg(PRIpageStruct* page, bool isPaged) {
  mPaged = isPaged;
  if (page == nullptr || page->page.h != 1) return 0;
  const int32_t v = page->page.v;
  // A page setup changed while the job ran shapes the pages from this one.
  if (mSetupPending) {
    mSetupPending = false;
    seterror(static_cast<int32_t>(PRIchangeJobPageSetup(jobParms.job, mPageSetup, page)));
  }
  if (mEjectPages && v > 1) ejectpage(v - 1, 1);
  qprirect content = page->printable;
  content.left += mParms.lmargin;
  content.top += mParms.tmargin;
  content.right -= mParms.rmargin;
  content.bottom -= mParms.bmargin;
  const qprirect background = content;
  const int32_t width = content.right - content.left;
  mPage = v;
  if (mPaged || v == 1) {
    const int32_t h1 = secHeight(kSecHeading, mSections[kSecHeading], v);
    const int32_t h2 = secHeight(kSecHeader, mSections[kSecHeader], v);
    mHeadingArea = qpripos(kPosHeader, page->page, qprirect(0, 0, width, h1 - 1));
    mHeaderArea = qpripos(kPosHeader, page->page, qprirect(0, h1, width, h1 + h2 - 1));
    page->header = content;
    page->header.bottom = content.top + h1 + h2 - 1;
    content.top = page->header.bottom + 1;
  } else {
    mHeadingArea = qpripos(kPosHeader, page->page, qprirect());
    mHeaderArea = mHeadingArea;
    page->header = qprirect();
  }
  if (mPaged) {
    int32_t fh = 0;
    if (const int32_t marker = mSections[kSecFooter]; marker != 0 && (v != 1 || mFooterOnPage1)) {
      const wrinfotype& m = mObjs.objs[static_cast<size_t>(marker)];
      fh = m.fixedheight != 0 ? m.fixedheight : secHeight(kSecFooter, marker, v);
      for (int32_t i = marker + 1; i <= mObjs.count(); ++i) {
        const wrinfotype& o = mObjs.objs[static_cast<size_t>(i)];
        if (!o.issection() || o.line == m.line) continue;
        if (o.section != kSecPositioned) break;
        fh += o.fixedheight != 0 ? o.fixedheight : secHeight(kSecPositioned, i, v);
      }
    }
    qprirect footer = content;
    footer.top = footer.bottom - fh + 1;
    page->footer = footer;
    content.bottom = footer.top - 1;
    mFooterArea = qpripos(kPosFooter, page->page, qprirect(0, 0, width, fh - 1));
  } else {
    mFooterArea = qpripos(kPosFooter, page->page, qprirect());
    page->footer = qprirect();
  }
  page->content = content;
  page->job.right = page->job.left + content.right - content.left;
  page->job.bottom = page->job.top + content.bottom - content.top;
  mPageTop = qpripos(kPosJob, qpripage{}, page->job);
  mColumn = 0;
  if (mPaged) mHeaderPrinted = mFooterPrinted = false;
  // Exported text starts at the top of each page.
  if (exporting()) mCurLine = mPageTop;
  if (!mPaged) {
    mPageFillMode = 255;
    return 0;
  }
  if (mObjs.hasPagePicture) addPagePicture(page, background);
  // The page's fill and border lie under everything the page prints, in
  // a section that grows with nothing but the page.
  mPageFillMode = mObjs.pageFillMode;
  if (mPageFillMode != 255) {
    PRIsectionStruct s;
    s.ident = kPageFillSection;
    const qprirect& r = mPageFillMode == 2 ? content : mPageFillMode == 1 ? page->paper : background;
    s.pos = qpripos(kPosPaper, page->page, r);
    s.flags = PRIsectionStruct::kGrowDown;
    seterror(static_cast<int32_t>(createFillObj(jobParms.job, &s, mObjs.pageFill)));
  }
  return 0;
}

void tqprintRep::addPagePicture(PRIpageStruct* page, const qprirect& area) {
  PRIobjectStruct o;
  o.kind = kPriPicture;
  o.value = &mObjs.pagePicture;
  o.hres = mObjs.pictHres;
  o.vres = mObjs.pictVres;
  const int32_t align = mObjs.pictAlign;
  if (!(align & kPictStretch)) o.flags1 |= PRIobjectStruct::k1WidthFromContent | PRIobjectStruct::k1HeightFromContent;
  if (align & kPictTile) o.flags3 |= PRIobjectStruct::k3KeepSize;
  qprirect r = area;
  if ((o.flags1 & PRIobjectStruct::k1WidthFromContent) && !(o.flags3 & PRIobjectStruct::k3KeepSize)) {
    // Placed as the picture manager aligns a picture on the screen, then
    // moved by the picture's offsets; the job gives it its size.
    uchar* data = nullptr;
    int32_t length = 0;
    hptrlock lock;
    mObjs.pagePicture.getbinary(data, length, lock);
    qrect bounds;
    if (data != nullptr && printpictures().bounds(data, length, bounds)) {
      // The picture's pixels at its resolution as screen pixels.
      auto topixels = [](int32_t n, int32_t resolution) {
        return PRIconvToScreen(sPRIconvFrom(n, resolution <= 0 ? 72 : resolution));
      };
      const qrect pict{0, 0, topixels(bounds.bottom - bounds.top + 1, o.vres) - 1,
                       topixels(bounds.right - bounds.left + 1, o.hres) - 1};
      const qrect area{PRIconvToScreen(r.top), PRIconvToScreen(r.left), PRIconvToScreen(r.bottom),
                       PRIconvToScreen(r.right)};
      qrect frame = area;
      if (printpictures().align(frame, pict, align)) {
        // Moved by what the alignment moved it, so that a picture at the
        // area's corner starts at the corner itself.
        r.offset(sPRIconvFrom(frame.left - area.left, 72), sPRIconvFrom(frame.top - area.top, 72));
      }
    }
    r.offset(repThouToUnits(mObjs.pictH), repThouToUnits(mObjs.pictV));
  }
  o.pos = qpripos(kPosPaper, page->page, r);
  seterror(static_cast<int32_t>(PRIaddObject(jobParms.job, &o)));
}

int32_t tqprintRep::pagereadymsg(PRIpageStruct* page) {
  const int32_t kept = mError;
  mError = 0;
  startpage(page->page.v, 1);
  // The header as printed: the sections may have grown.
  qprirect printed;
  printed.unionRect(mHeadingArea.rect, mHeaderArea.rect);
  if (!printed.isempty()) {
    printed.offset(page->header.left, page->header.top);
    if (printed.bottom != page->header.bottom) {
      page->header.bottom = printed.bottom;
      page->content.top = printed.bottom + 1;
      if (page->content.bottom - page->content.top + 1 < kMinContent) {
        page->content.top = page->content.bottom - kMinContent;
        page->header.bottom = page->content.bottom - kMinContent - 1;
      }
      PRIsetPageInfo(jobParms.job, page);
      mPageTop = qpripos(kPosJob, qpripage{}, page->job);
    }
  }
  if (mPageFillMode != 255) {
    PRIdeleteSection(jobParms.job, kPageFillSection);
    mPageFillMode = 255;
  }
  const int32_t err = mError;
  if (kept != 0) mError = kept;
  return err;
}

bool tqprintRep::custompage(short attnum, int32_t page) {
  fldval number;
  number.setlong(page);
  fldval* parms[1] = {&number};
  fldval result;
  return customattrib(0, attnum, parms, 1, &result) && result.getbool() == kBoolTrue;
}

bool tqprintRep::startpage(int32_t page, uchar runMethods) {
  if (!mStarted || (page > 1 && !(destParms.mFlags & PRIdestParmStruct::kPaged))) return false;
  while (mPage < page) {
    if (const uint32_t err = PRIstartPage(jobParms.job)) {
      seterror(static_cast<int32_t>(err));
      return false;
    }
  }
  if (page != mPage || mHeaderPrinted) return true;
  if (runMethods && custompage(kMsgStartPage, page)) return true;
  start1page(page);
  return true;
}

void tqprintRep::start1page(int32_t page) {
  if ((mParms.flags & grttype::kExport) || mHeaderPrinted) return;
  REPsaveSectionInfo keep(this);
  if (page == 1) printsection(kSecHeading, 0, 1, 1);
  mSkipSection = false;
  if (page > 1 || !mHeaderArea.rect.isempty()) printsection(kSecHeader, 0, 1, 1);
  endSection(0);
  mHeaderPrinted = true;
}

bool tqprintRep::endpage(int32_t page, uchar runMethods) {
  if (!mStarted || !(destParms.mFlags & PRIdestParmStruct::kPaged) || page < 1) return false;
  if (mPage < page) {
    if (startpage(page, 1)) seterror(static_cast<int32_t>(PRIendPage(jobParms.job)));
    return mError == 0;
  }
  if (page != mPage || mFooterPrinted) return true;
  if (runMethods && custompage(kMsgEndPage, page)) return true;
  end1page(page);
  return true;
}

void tqprintRep::end1page(int32_t page) {
  if ((mParms.flags & grttype::kExport) || mSections[kSecFooter] == 0 || (page == 1 && !mFooterOnPage1) ||
      mFooterPrinted)
    return;
  REPsaveSectionInfo keep(this);
  mFooterPrinted = true;
  printsection(kSecFooter, 0, 1, 1);
  endSection(0);
}

bool tqprintRep::ejectpage(int32_t page, uchar runMethods) {
  if (!mStarted || !(destParms.mFlags & PRIdestParmStruct::kPaged) || page < 0) return false;
  if (page == 0) page = mPage;
  if (page > mPage) startpage(page, 1);
  if (mPage == 0) return true;
  if (runMethods) custompage(kMsgEjectPage, page);
  seterror(static_cast<int32_t>(PRIejectPage(jobParms.job, page)));
  return true;
}

namespace {

crbtype* classhead(classholder& c) {
  return c.get() != nullptr
             ? convrec::rowin(c->getfvalp(kFmtColHeader, 0), convrec::headdef(), convrec::kHeadColumns)
             : nullptr;
}

}  // namespace

bool tqprintRep::classpagesetup(const fmtref& cls, PRIpageSetup*& setup) {
  setup = nullptr;
  classholder c(cls);
  crbtype* head = classhead(c);
  if (head == nullptr) return c.get() != nullptr;
  fldval stored;
  head->getfval(kHeadPageSetup, 127, 255, stored);
  // A row of the setup's items; a list of driver records of another
  // platform holds nothing this one can read, and counts as none.
  const bool rows = stored.gettype() == kList || stored.gettype() == kRow;
  if (rows && !stored.isnull() && PRIpageSetupFromCRB(stored, setup) != 0) setup = nullptr;
  return true;
}

bool tqprintRep::setclasspagesetup(const fmtref& cls, PRIpageSetup* setup) {
  if (setup == nullptr) return false;
  // Written while the class is held, so that the change is what is saved.
  classholder c(cls);
  crbtype* head = classhead(c);
  fldval row;
  if (head == nullptr || PRIpageSetupToCRB(row, setup) != 0) return false;
  head->putfval(kHeadPageSetup, row);
  head->setalt(kHeadPageSetup);
  head->setaltered(1);
  c->setalt(kFmtColHeader);
  return wrrec::store(cls);
}

bool tqprintRep::loadPageSetup(bool fromClass) {
  mPageSetupFromClass = false;
  if (fromClass) {
    bool own = false;
    {
      classholder c(owner);
      crbtype* head = classhead(c);
      own = head != nullptr && (head->getlong(convrec::kHeadOptions) & kOptOwnPageSetup);
    }
    PRIpageSetup* setup = nullptr;
    if (own && classpagesetup(owner, setup) && setup != nullptr) {
      PRIdestroyPageSetup(mPageSetup);
      mPageSetup = setup;
      mPageSetupFromClass = true;
    }
  }
  if (mPageSetup == nullptr) {
    PRIopen();
    PRIgetPageSetup(nullptr, mPageSetup);
    PRIclose();
  }
  destParms.mPageSetup = mPageSetup;
  return mPageSetupFromClass;
}

bool tqprintRep::setPageSetupItem(int32_t item, int32_t value) {
  if (mPageSetup == nullptr || !PRIsetPageSetupItem(mPageSetup, item, value)) return false;
  if (clientFlags & kStarted) mSetupPending = true;
  return true;
}

bool tqprintRep::setPageSetupText(int32_t item, const strxxx& text) {
  if (mPageSetup == nullptr || !PRIsetPageSetupText(mPageSetup, item, text)) return false;
  if (clientFlags & kStarted) mSetupPending = true;
  return true;
}
