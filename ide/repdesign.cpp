// The least report class editor of report design fields: the class's
// objects read from its records, drawn on the paper, selected by clicks,
// and answering attributes through the report class notation (its
// clipboard and its painting have files of their own).

#include "ide/repdesign.h"
#include "ide/catalog.h"
#include "ide/repdesignparts.h"
#include "ide/repsortrecords.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <new>
#include <string>

#include "core/data/crbtype.h"
#include "core/iface/dmc.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "engine/method/sqctype.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "ide/designctx.h"
#include "ide/designmenu.h"
#include "ide/repfieldlist.h"
#include "ide/repmod.h"
#include "core/util/designmove.h"
#include "ide/repfld.h"
#include "ide/repmove.h"
#include "ide/tqfmmenumod.h"
#include "ide/repsections.h"
#include "fields/editcmds.h"
#include "fields/flddrag.h"
#include "fields/fieldstyles.h"
#include "fields/fldhelps.h"
#include "fields/bobjmake.h"
#include "fields/linepen.h"
#include "fields/tqfpopupedit.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/attval.h"
#include "library/classobjs.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "library/wrhead.h"
#include "platform/cursor.h"
#include "platform/gdi.h"
#include "platform/fontmetrics.h"
#include "platform/hwnd.h"
#include "print/pagesetup.h"
#include "print/pagesetupdlg.h"
#include "print/tqprintrep.h"
#include "windows/wrobjattr.h"
#include "windows/wrprops.h"
#include "windows/wrrecords.h"

using namespace repdesignparts;

namespace {

// Report records of section markers.
constexpr int32_t kSectionType = 80;
// A record's inheritance word holds its level from bit 16 on.
constexpr int32_t kInheritedLevelShift = 16, kInheritedLevelMask = 0x7FFF;
// The design area scrolls in steps of this many pixels, to this far past
// the paper.
constexpr int32_t kScrollUnit = 12, kScrollRoom = 200;
// The page's gap from the strip and the top; the area the lines take
// while the paper is hidden.
constexpr int32_t kHiddenPaperWidth = 2160, kHiddenPaperHeight = 2880;
// Line objects, whose width and height reach their end point.
constexpr int32_t kLineType = 70;
// Field types whose height sizes their line.
constexpr int32_t kTextTypes[] = {0, 64, 74};
// The least width and height an object is sized to, in points.
constexpr int32_t kLeastSize = 4;
// Heights are kept in points; the paper shows a point as a pixel.
constexpr int32_t kThousandthsPerInch = 1000, kPointsPerInch = 72;
// The text of where the pointer is in its section ("Left $, top $"), each
// length with three decimals in a field of twelve.
constexpr int32_t kPositionText = 21237, kPositionWidth = 12, kPositionDecimals = 3;

// The size a new object takes when it is not dragged out: width in
// thousandths of an inch, height in pixels (-1: one line of text).
struct defaultsize {
  int32_t width, height;
};
constexpr int32_t kTypeComponent = 14, kTypeBackgroundComponent = 75;
defaultsize defaultsizeof(int32_t type) {
  if (type == 0 || type == kTextObject || type == kTextBlockObject) return {2083, -1};
  if (type == kPictureField || type == kTypeComponent || type == kTypeBackgroundComponent) return {2083, 150};
  return {1389, 50};
}
// The bit that makes a letter small.
constexpr uchar kLowerCase = 0x20;
// A height of -1 to -10 counts lines of text.
constexpr int32_t kMostTextLines = 10;
// The empty lines a record section made for a class starts with.
constexpr int32_t kRecordSectionLines = 4;

bool istext(int32_t type) { return std::find(std::begin(kTextTypes), std::end(kTextTypes), type) != std::end(kTextTypes); }

// Stored pixels of the paper as thousandths of an inch.
int32_t tothousandths(int32_t pixels) { return (pixels * kThousandthsPerInch + kPointsPerInch / 2) / kPointsPerInch; }

}  // namespace

namespace repdesignparts {

int32_t topixels(int32_t thousandths) { return reppaper::topixels(thousandths); }

// The pixel height of an object record: its points, or for text a
// negative number of lines of its report font.
int32_t heightof(crbtype& record, const tqappfile* lib) {
  const auto stored = static_cast<int32_t>(record.getlong(convrec::kObjHeight));
  if (stored >= 0 || !istext(static_cast<int32_t>(record.getlong(convrec::kObjType)))) return stored;
  attval font;
  font.cfromx(attkind::kFontSizeExtra, static_cast<uint32_t>(record.getlong(convrec::kObjFont)));
  const qfnt spec = font.fnt(lib, true);
  return -stored * GDIfontHeight(&spec);
}

}  // namespace repdesignparts

tqfRepModClient::tqfRepModClient(FLDcreateStruct* create) : tqfld(create) {
  // The paper first among the area's children, so its window lies under
  // the objects' and the bars'.
  FLDcreateStruct c;
  c.kind = tqfRepModPaper::kKind;
  c.parent = this;
  c.flags = repdesignparts::kDesignMode;
  mPaper = std::make_unique<tqfRepModPaper>(&c, *this, true, false);
}

tqfRepModClient::~tqfRepModClient() {
  dropfields();
  mPaper.reset();
  mTextPopup.reset();
  releasetemp();
}

void tqfRepModClient::edittext(int32_t o) {
  const object& text = mObjects[static_cast<size_t>(o)];
  locptype at;
  at.set(mClass);
  valpasstype none(nullptr, at, nullptr, 0);
  fldval current;
  if (!wrrec::reportattrib(nullptr, mClass, text.number, kAttText, kOpGet, 0, none, current)) return;
  str255 chars;
  current.getchar(chars, 0);
  // In the look of the object's text, over its place on the screen.
  GDItextSpecStruct spec = textspec();
  {
    classholder c(mClass);
    crbtype* record = c.get() != nullptr ? wrrec::recordof(*c.get(), text.number, 0) : nullptr;
    if (record == nullptr) return;
    spec.font = wrrec::reportfont(mClass.app, static_cast<uint32_t>(record->getlong(convrec::kObjFont)));
  }
  qrect r = text.shown();
  qpoint topleft{static_cast<int16_t>(r.top), static_cast<int16_t>(r.left)};
  WNDmapWindowPoint(hwnd(), kHWNDdesktop, &topleft);
  r = qrect{topleft.v, topleft.h, topleft.v + (r.bottom - r.top), topleft.h + (r.right - r.left)};
  mTextPopup.reset();
  mTextNumber = text.number;
  // A text object of one line edits plain text.
  mTextPopup = std::make_unique<tqfPopupEditRich>(text.type == kTextBlockObject ? 1 : 0, this, r, spec,
                                                  std::string(chars.view()), 0);
}

bool tqfRepModClient::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                              fldval& result) {
  // What the pop-up editor hands back for its text object.
  const bool handedback = attribute == kAttText || attribute == kAttTextStyle ||
                          attribute == kAttAlign || attribute == kAttTextColour;
  if (mTextPopup == nullptr || mTextNumber == 0 || !handedback || operation != kOpAssign)
    return tqfld::udAttrib(item, attribute, operation, subItem, params, result);
  const bool answered = wrrec::reportattrib(item, mClass, mTextNumber, attribute, operation, 0, params, result);
  if (answered) reload();
  inval(nullptr);
  return answered;
}

void tqfRepModClient::releasetemp() {
  if ((mTemp || mCombined) && tqappfile::isvalid(mClass.app)) {
    mClass.app->unload(mClass.cls);
    mClass.app->release(mClass.cls);
  }
  mTemp = mCombined = false;
  mClass = mEdited;
}

std::string tqfRepModClient::bytesof(const fmtref& cls) {
  ownedhandle data;
  if (cls.cls == 0 || cls.getbinary(data.h) != 0) return {};
  return std::string(reinterpret_cast<const char*>(data.h.data()), static_cast<size_t>(data.h.used()));
}

void tqfRepModClient::buildcombined() {
  if (mCombined && tqappfile::isvalid(mClass.app)) {
    mClass.app->unload(mClass.cls);
    mClass.app->release(mClass.cls);
  }
  mCombined = false;
  mClass = mEdited;
  mCombinedBytes.clear();
  mShownRecords.clear();
  if (mEdited.cls == 0 || mTemp) return;
  const fmtref super = superof(mEdited);
  if (super.cls == 0) return;
  ownedhandle data;
  if (mEdited.getbinary(data.h) != 0) return;
  fmtref shown{mEdited.app, 0};
  if (shown.createtemp(data.h, &super, nullptr) != 0 || shown.cls == 0) return;
  bool loaded = false;
  {
    classholder c(shown);
    if (appfmt* fmt = c.get()) {
      // The sections first: a section attribute loaded would add a
      // section of the class's own where one is missing.
      loaded = fmt->loadInheritedSections(0);
      if (loaded) fmt->loadInherited(0, 0);
      // In the order the lines are drawn in.
      if (loaded) repsortrecords::gRepModSortFmtFields(*fmt, shown);
    }
  }
  if (!loaded) {
    shown.app->unload(shown.cls);
    shown.app->release(shown.cls);
    return;
  }
  mClass = shown;
  mCombined = true;
  mCombinedBytes = bytesof(mClass);
  classholder c(mClass);
  if (appfmt* fmt = c.get())
    for (short n = 1, count = fmt->getownfldcnt(); n > 0 && n <= count; ++n) {
      crbtype* record = wrrec::recordof(*fmt, n, 0);
      if (record == nullptr || ((fmt->udInherited(n) >> kInheritedLevelShift) & kInheritedLevelMask) != 0) continue;
      short err = 0;
      auto copy = std::make_unique<crbtype>(record, err);
      if (err != 0) continue;
      str255 name;
      fmt->getfldname(n, name);
      mShownRecords.push_back(shownrecord{fmt->getfldident(n), std::string(name.view()), std::move(copy)});
    }
}

bool tqfRepModClient::shownrecord::same(crbtype& record, const strxxx& now) const {
  if (std::string(now.view()) != name) return false;
  for (short k = 1; k <= convrec::kObjColumns; ++k) {
    fldval* a = nullptr;
    fldval* b = nullptr;
    row->getfvalp(k, a, 0);
    record.getfvalp(k, b, 0);
    if ((a == nullptr) != (b == nullptr) || (a != nullptr && a->compare(*b) != 0)) return false;
  }
  return true;
}

tqfRepModClient::linelevels tqfRepModClient::levelsof(appfmt& fmt) {
  linelevels out;
  std::vector<bool> used;
  for (short n = 1, count = fmt.getownfldcnt(); n > 0 && n <= count; ++n) {
    crbtype* record = wrrec::recordof(fmt, n, 0);
    if (record == nullptr) continue;
    const auto line = static_cast<size_t>(std::clamp<int32_t>(static_cast<int32_t>(record->getlong(convrec::kObjTop)), 0, kLastLine));
    if (line >= used.size()) {
      used.resize(line + 1, false);
      out.level.resize(line + 1, 0);
    }
    used[line] = true;
    out.level[line] = (fmt.udInherited(n) >> kInheritedLevelShift) & kInheritedLevelMask;
  }
  int32_t running = 0, real = 0;
  out.real.resize(used.size(), 0);
  for (size_t line = 0; line < used.size(); ++line) {
    if (used[line]) running = out.level[line];
    out.level[line] = running;
    out.real[line] = real;
    if (running == 0) ++real;
  }
  return out;
}

void tqfRepModClient::writeback() {
  if (!mCombined || readonly()) return;
  {
    classholder shownholder(mClass), editedholder(mEdited);
    appfmt* shown = shownholder.get();
    appfmt* edited = editedholder.get();
    if (shown == nullptr || edited == nullptr) return;
    const linelevels lines = levelsof(*shown);
    // The class's own records, as the combined class has them now.
    std::vector<int32_t> idents;
    for (short n = 1, count = shown->getownfldcnt(); n > 0 && n <= count; ++n) {
      crbtype* record = wrrec::recordof(*shown, n, 0);
      if (record == nullptr || ((shown->udInherited(n) >> kInheritedLevelShift) & kInheritedLevelMask) != 0) continue;
      const int32_t ident = shown->getfldident(n);
      short into = edited->findfld(ident);
      const auto was = std::find_if(mShownRecords.begin(), mShownRecords.end(),
                                    [&](const shownrecord& r) { return r.ident == ident; });
      str255 current;
      shown->getfldname(n, current);
      if (into != 0 && was != mShownRecords.end() && was->same(*record, current)) {
        // Left as it was: the class keeps what it has, also a change it
        // took elsewhere meanwhile.
        idents.push_back(ident);
        continue;
      }
      if (into == 0 && was != mShownRecords.end()) continue;  // deleted elsewhere
      if (into == 0) {
        // A new object takes an ident of the class, and a name of the
        // class where it was named by default.
        into = wrrec::copyOneLine(*edited, *shown, n);
        if (into == 0) continue;
        str255 base, name;
        shown->getdefaultnamebase(n, base);
        shown->getfldname(n, name);
        if (std::string(name.view()) == std::string(base.view()) + "_" + std::to_string(ident))
          edited->setdefaultfldname(into);
        mRenumbered.emplace_back(ident, edited->getfldident(into));
      } else {
        short err = 0;
        auto row = std::make_unique<crbtype>(record, err);
        if (err != 0) continue;
        fldval definition;
        definition.setcrbptr(row.release(), 1);
        edited->getfldcrb(into, 1)->putcval(into, kFldColDefinition, definition);
        str255 name;
        shown->getfldname(n, name);
        edited->setfldname(into, name);
      }
      idents.push_back(edited->getfldident(into));
      // Its line among the class's own lines.
      const auto line = static_cast<size_t>(
          std::clamp<int32_t>(static_cast<int32_t>(record->getlong(convrec::kObjTop)), 0, kLastLine));
      if (crbtype* copy = wrrec::recordof(*edited, into, 1); copy != nullptr && line < lines.real.size())
        copy->setlong(convrec::kObjTop, lines.real[line]);
    }
    // Records deleted in the combined class go (not those the class took
    // elsewhere since); the rest take its order.
    for (short n = edited->getownfldcnt(); n >= 1; --n) {
      const int32_t ident = edited->getfldident(n);
      const bool shownthen = std::any_of(mShownRecords.begin(), mShownRecords.end(),
                                         [&](const shownrecord& r) { return r.ident == ident; });
      if (shownthen && std::find(idents.begin(), idents.end(), ident) == idents.end()) edited->deletefld(n);
    }
    for (size_t k = 0; k < idents.size(); ++k) {
      const short at = edited->findfld(idents[k]);
      if (at != 0 && at != static_cast<short>(k + 1)) wrrec::movefield(*edited, mEdited, at, static_cast<short>(k + 1));
    }
    edited->setalt(kFmtColFields);
    // The group ids given out.
    crbtype* from = wrhead::head(*shown);
    crbtype* to = wrhead::head(*edited);
    if (from != nullptr && to != nullptr && from->getlong(convrec::kHeadMaxGroup) > to->getlong(convrec::kHeadMaxGroup)) {
      to->setlong(convrec::kHeadMaxGroup, from->getlong(convrec::kHeadMaxGroup));
      wrhead::headchanged(*edited, to, convrec::kHeadMaxGroup);
    }
  }
  wrrec::store(mEdited);
}

int32_t tqfRepModClient::followident(int32_t ident) const {
  for (const auto& [was, now] : mRenumbered)
    if (was == ident) return now;
  return ident;
}

bool tqfRepModClient::inheritedline(int32_t n) const {
  return n >= 0 && static_cast<size_t>(n) < mLineLevels.size() && mLineLevels[static_cast<size_t>(n)] > 0;
}

bool tqfRepModClient::methodsof(const object& o, fmtref& cls, short& number) const {
  cls = mEdited;
  number = o.number;
  if (!mCombined) return true;
  classholder shownholder(mClass), editedholder(mEdited);
  if (shownholder.get() == nullptr || editedholder.get() == nullptr) return false;
  if (!o.inherited()) {
    number = editedholder.get()->findfld(o.ident);
    return number != 0;
  }
  // The class keeps the methods it gives a superclass's object under a
  // number of its own.
  const short err = editedholder.get()->getDesignSfldno(*shownholder.get(), o.number, number);
  if (err != 0) {
    designmenu::refuse(err);
    return false;
  }
  return number != 0;
}

void tqfRepModClient::showclass(const locptype& loc, const strxxx& name) {
  releasetemp();
  mClass = mEdited = fmtref();
  mSelected.clear();
  if (name.len() > 0) {
    // The name as a class reference ("class" or "library.class") of a
    // report class, from the location's class.
    str255 text;
    text.assign(name);
    classref context;
    loc.getfref(context);
    fmtref found;
    short number = 0;
    if (sqctype::getfrefline(text, fmtref(context), loc, found, number, 0, 0, kFmtReport, kFmtReport,
                             kFmtReport) == 0 &&
        found.cls != 0)
      mClass = found;
  }
  // No class named: a temporary empty one, which the user may lay out.
  crbtype* row = nullptr;
  if (mClass.cls == 0 && tqappfile::isvalid(loc.app) && appfmt::newfmtcrb(kFmtReport, row) == 0) {
    int32_t made = 0;
    if (loc.app->createtempfmt(std::shared_ptr<crbtype>(row), made, nullptr, nullptr) == 0 && made != 0) {
      mClass = fmtref{loc.app, made};
      mTemp = true;
    }
  }
  mEdited = mClass;
  fixsections();
  readpage();
  loadCollapseData();
  reload();
}

bool tqfRepModClient::sortrecords() {
  if (mEdited.cls == 0 || readonly()) return false;
  bool changed = false;
  {
    classholder c(mEdited);
    if (appfmt* fmt = c.get()) changed = repsortrecords::gRepModSortFmtFields(*fmt, mEdited);
  }
  if (changed && !mTemp) wrrec::store(mEdited);
  return changed;
}

void tqfRepModClient::readpage() { reppaper::pagerects(mClass, mPageSize, mPrintable); }

void tqfRepModClient::doCheckPaper() {
  mStrip = mRulerInset +
           (mSettings.firstConnections || mSettings.secondConnections ? std::max(mSettings.connectionsWidth, 0) : 0);
  mPaper->setShowPaper(mSettings.paper);
  calcPaper();
  calcMargins();
  calcLabels();
  // Page edges a page's usable width apart, while the paper is hidden.
  mPaper->showPaperEdge((mPageSize.right - mPageSize.left) - reppaper::topixels(mMargins.left) -
                           reppaper::topixels(mMargins.right) + 1,
                       mClass.cls != 0);
  setPaperFill();
}

void tqfRepModClient::calcPaper() {
  if (!mSettings.paper) {
    // The lines start at the top, right of the strip.
    mPage = qrect{mRulerInset - mScrollV, mStrip - mScrollH, mRulerInset - mScrollV + kHiddenPaperHeight - 1,
                  mStrip - mScrollH + kHiddenPaperWidth - 1};
    return;
  }
  // As wide as the page; its height follows the lines (reloadnow).
  const int32_t width = mPageSize.right - mPageSize.left;
  // The page is the paper window's client area, inside its border.
  WNDborderStruct border = tqfRepModPaper::paperborder(true);
  qrect inside{tqfRepModPaper::kSetupOffset, tqfRepModPaper::kSetupOffset, kHiddenPaperHeight, kHiddenPaperWidth};
  doInsetBorderRect(nullptr, &inside, &border, 0);
  const int32_t top = mRulerInset + inside.top - mScrollV, left = mStrip + inside.left - mScrollH;
  mPage = qrect{top, left, top, left + width - 1};
}

void tqfRepModClient::placepaper() {
  // The page inside the paper's border; without the paper, the whole
  // area it stands for.
  mPaper->setupwindow(mPage);
}

void tqfRepModClient::invalarea(const qrect& r) {
  if (!haswindow()) return;
  WNDinvalidateRect(hwnd(), &r);
  mPaper->invalarea(r);
}

void tqfRepModClient::calcMargins() {
  mMargins = mClass.cls != 0 ? reppaper::classmargins(mClass, mPageSize) : reppaper::margins{};
  if (!mSettings.paper) return mPaper->setPaperSizes(mPage);
  mPaper->setPaperSizes(qrect{mPage.top + reppaper::topixels(mMargins.top), mPage.left + reppaper::topixels(mMargins.left),
                             mPage.top + reppaper::topixels(mMargins.top), mPage.right - reppaper::topixels(mMargins.right)});
}

void tqfRepModClient::calcLabels() {
  mPaper->setLabelSize(mClass.cls != 0 ? reppaper::classlabels(mClass) : reppaper::labels{});
}

void tqfRepModClient::setPaperFill() {
  mPageFillMode = mClass.cls != 0 ? reppaper::classpagefill(mClass, mPageFill) : kNoPageFill;
  mBackPicture = wrprops::tWHBackPicture{};
  if (classholder c(mClass); mClass.cls != 0 && c.get() != nullptr) mBackPicture = wrprops::getbackpicture(*c.get());
}

void tqfRepModClient::setrulerinset(int32_t inset) {
  if (inset == mRulerInset) return;
  mRulerInset = inset;
  reload();
}

void tqfRepModClient::pageSetupChanged() {
  readpage();
  reload();
}

void tqfRepModClient::reload() {
  if (mReloading) return;
  mReloading = true;
  reloadnow();
  mReloading = false;
}

void tqfRepModClient::reloadnow() {
  // The selection follows its objects to their new numbers and places.
  std::vector<int32_t> selectedidents;
  for (int32_t i : mSelected)
    if (i >= 0 && i < static_cast<int32_t>(mObjects.size())) selectedidents.push_back(mObjects[static_cast<size_t>(i)].ident);
  // What was changed in the combined class goes to the class; the
  // combined class is made anew from it, also after it changed elsewhere.
  mRenumbered.clear();
  if (mCombined && bytesof(mClass) != mCombinedBytes) writeback();
  for (int32_t& ident : selectedidents) ident = followident(ident);
  sortrecords();
  buildcombined();
  dropfields();
  mObjects.clear();
  doCheckPaper();
  if (mClass.cls != 0) {
    classholder c(mClass);
    if (appfmt* fmt = c.get()) {
      for (short n = 1, count = fmt->getownfldcnt(); n > 0 && n <= count; ++n) {
        crbtype* record = wrrec::recordof(*fmt, n, 0);
        if (record == nullptr) continue;
        object o;
        o.number = n;
        o.type = static_cast<int32_t>(record->getlong(convrec::kObjType));
        o.section = o.type == kSectionType;
        o.ident = fmt->getfldident(n);
        o.level = (fmt->udInherited(n) >> kInheritedLevelShift) & kInheritedLevelMask;
        o.group = static_cast<int32_t>(record->getlong(convrec::kObjGroup));
        {
          locptype at;
          at.set(mClass);
          valpasstype none(nullptr, at, nullptr, 0);
          fldval lock;
          o.locked = wrrec::reportattrib(nullptr, mClass, n, kAttLocked, kOpGet, 0, none, lock) && lock.getlong() != 0;
        }
        // Reading the lock may have read another record into the buffer.
        record = wrrec::recordof(*fmt, n, 0);
        if (record == nullptr) continue;
        str255 text;
        fmt->getfldname(n, text);
        if (o.section) {
          locptype at;
          at.set(mClass);
          o.marker.read(record, at, text, o.ident);
          o.marker.setcollapsed(mCollapsed.isCollapsed(o.marker.sectionType(), o.ident, o.level));
          o.marker.setnarrow(mSettings.narrow != 0);
          // Subtotal headings and subtotals are named after their sort field.
          const short type = o.marker.sectionType();
          const short level = type >= REPfmtObjInfo::kSubtotalHeadingFirst && type < REPfmtObjInfo::kRecord
                                  ? static_cast<short>(type - 3)
                              : type >= REPfmtObjInfo::kSubtotalFirst && type < REPfmtObjInfo::kPageFooter
                                  ? static_cast<short>(23 - type)
                                  : static_cast<short>(0);
          if (level > 0) {
            fldfnxn sort;
            wrhead::getsort(*fmt, at, level, sort);
            str255 field;
            if (!sort.isempty1()) dmcGetname(sort, 0, field);
            o.marker.setSectionName(field);
          }
          o.marker.getSectionName(text);
        }
        o.name = std::string(text.view());
        mObjects.push_back(o);
      }
      buildLineArray(*fmt);
    }
  }
  if (mClass.cls == 0) mLineTops.clear();
  if (mSettings.paper) {
    // As tall as the report's lines and its margins.
    qrect margins = marginrect();
    margins.bottom = margins.top + calcFormatHeight() - 1;
    mPaper->setPaperSizes(margins);
    mPage.bottom = margins.bottom + reppaper::topixels(mMargins.bottom);
  }
  placepaper();
  setscrollrange();
  makefields();
  // A selection of objects that went is dropped.
  mSelected.clear();
  for (const int32_t ident : selectedidents)
    for (size_t i = 0; i < mObjects.size(); i++)
      if (mObjects[i].ident == ident && ident != 0) mSelected.push_back(static_cast<int32_t>(i));
  tellfieldlist();
  inval(nullptr);
}

void tqfRepModClient::makefields() {
  for (size_t i = 0; i < mObjects.size(); i++) {
    object& o = mObjects[i];
    if (o.section) {
      o.markerfield = tqfRepSection::makefld(this, o.number, o.marker, o.level, barrect(static_cast<int32_t>(i)),
                                             barmoves(static_cast<int32_t>(i)));
      o.fieldunique = o.markerfield->uniqueid();
      continue;
    }
    o.field = tqfRepFld::makefld(this, o.type, o.number, o.shown(), o.level, o.locked, o.group);
    o.fieldunique = o.field != nullptr ? o.field->uniqueid() : 0;
  }
  placefields();
}

qrect tqfRepModClient::barrect(int32_t o) const {
  qrect client{};
  if (haswindow()) WNDgetClientRect(hwnd(), &client);
  const qrect bar = inarea(dragged(o));
  return qrect{bar.top, client.left + mStrip, bar.bottom, client.right};
}

void tqfRepModClient::placefields() {
  for (size_t i = 0; i < mObjects.size(); i++) {
    const object& o = mObjects[i];
    const auto n = static_cast<int32_t>(i);
    if (tqfRepSection* marker = markerof(o)) marker->place(barrect(n), n == mDragging);
    // A line's pen reaches past its end points.
    if (tqfRepFld* field = fieldof(o)) field->place(inarea(dragged(n)), o.line ? o.pen : 0, mStrip, o.hidden);
  }
}

void tqfRepModClient::inval(const qrect* r) {
  placefields();
  tqfld::inval(r);
  if (mPaper->haswindow()) {
    if (r != nullptr) mPaper->invalarea(*r);
    else WNDinvalidateRect(mPaper->hwnd(), nullptr);
  }
}

tqfRepSection* tqfRepModClient::markerof(const object& o) {
  return o.markerfield != nullptr && tqfld::isValid(o.markerfield, o.fieldunique) ? o.markerfield : nullptr;
}

tqfRepFld* tqfRepModClient::fieldof(const object& o) {
  return o.field != nullptr && tqfld::isValid(o.field, o.fieldunique) ? o.field : nullptr;
}

void tqfRepModClient::dropfields() {
  // Taken out of the objects before they go: a field going may have the
  // designer placed.
  std::vector<tqfld*> markers;
  for (object& o : mObjects) {
    markers.push_back(markerof(o));
    o.field = nullptr;
    o.markerfield = nullptr;
  }
  // The objects' fields are the paper's children, the sections' markers
  // the area's.
  mPaper->deleteFields();
  for (tqfld* f : markers) delete f;
}

namespace {

template <class F>
F* nearest(tqfld* field) {
  for (tqfld* f = field; f != nullptr; f = f->parent())
    if (auto* found = dynamic_cast<F*>(f)) return found;
  return nullptr;
}

}  // namespace

tqfRepMod* sGetRepModField(tqfld* field) { return nearest<tqfRepMod>(field); }

tqfRepModClient* sGetRepModClient(tqfld* field) { return nearest<tqfRepModClient>(field); }

tqfRepModPaper* sGetRepModPaper(tqfld* field) { return nearest<tqfRepModPaper>(field); }

void tqfRepModClient::tellfieldlist() {
  std::vector<int32_t> listed;
  for (const object& o : mObjects) listed.insert(listed.end(), {o.ident, o.section ? 1 : 0, o.recline});
  if (listed == mListed) return;
  mListed.swap(listed);
  if (tqfRepMod* editor = sGetRepModField(this))
    tqfReportFieldList::rebuild(editor);
}

void tqfRepModClient::setshowproperty(short attribute) {
  mShowProperty = attribute;
  inval(nullptr);
  // The bars' windows show it in their name boxes, the field list in its
  // section lines.
  for (const object& o : mObjects) {
    tqfld* f = o.section ? static_cast<tqfld*>(markerof(o)) : static_cast<tqfld*>(fieldof(o));
    if (f != nullptr && f->haswindow()) WNDinvalidateRect(f->hwnd(), nullptr);
  }
  if (tqfRepMod* editor = sGetRepModField(this))
    tqfReportFieldList::rebuild(editor);
}

std::string tqfRepModClient::shownText(const object& o) const {
  // Sections show their names unless a property is shown in their place.
  if (mShowProperty == 0 && (o.section || !o.name.empty())) return o.name;
  if (mShowProperty == 0) {
    // An object without a name shows its data name.
    locptype at;
    at.set(mClass);
    valpasstype none(nullptr, at, nullptr, 0);
    fldval data;
    str255 text;
    if (wrobjattr::recordattrib(nullptr, mClass, o.number, false, wrobjattr::kAttData, kOpGet, 0, none, data))
      data.getchar(text, 0);
    return std::string(text.view());
  }
  if (o.inherited()) return {};
  // The ident is the record's line's, which the designer holds.
  if (mShowProperty == attnums::kIdent) return std::to_string(o.ident);
  return designctx::attributetext(mClass, o.number, mShowProperty);
}

void tqfRepModClient::loadCollapseData() {
  mCollapsed = tCollapseInfo{};
  classholder c(mEdited);
  crbtype* head = c.get() != nullptr ? wrhead::head(*c.get()) : nullptr;
  fldval* v = nullptr;
  if (head != nullptr) head->getfvalp(convrec::kHeadCollapse, v, 0);
  if (v == nullptr || v->gettype() != kBinary) return;
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v->getbinary(p, n, lock);
  if (p != nullptr && n > 0) mCollapsed.load(std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)));
}

void tqfRepModClient::saveCollapseData() {
  if (mClass.cls == 0) return;
  // The kinds the class has; position sections are kept one by one.
  uint32_t present = 0;
  for (const object& o : mObjects)
    if (o.section && o.marker.sectionType() > 0 && o.marker.sectionType() <= tCollapseInfo::kMostKind)
      present |= 1u << o.marker.sectionType();
  const std::string data = mCollapsed.save(present);
  {
    classholder c(mEdited);
    crbtype* head = c.get() != nullptr ? wrhead::head(*c.get()) : nullptr;
    if (head == nullptr) return;
    fldval v;
    v.setbinary(kBinary, reinterpret_cast<const uchar*>(data.data()), static_cast<int32_t>(data.size()), 0);
    head->putfval(convrec::kHeadCollapse, v);
    wrhead::headchanged(*c.get(), head, convrec::kHeadCollapse);
  }
  wrrec::store(mEdited);
}

void tqfRepModClient::setsettings(const FLDrepSettings& settings) {
  const bool relaid = settings.narrow != mSettings.narrow || settings.paper != mSettings.paper ||
                     settings.connectionsWidth != mSettings.connectionsWidth ||
                     (settings.firstConnections || settings.secondConnections) !=
                         (mSettings.firstConnections || mSettings.secondConnections);
  mSettings = settings;
  // Narrow bars take less room: the lines are laid out anew.
  if (relaid) reload();
  inval(nullptr);
}

void tqfRepModClient::buildLineArray(appfmt& fmt) {
  // Each object's line, offset and pixel height, then the height of each
  // line: its tallest text object or section marker, an empty line's
  // height when it has neither.
  struct placed {
    int32_t line = 0, offset = 0, height = 0;
  };
  std::vector<placed> places;
  std::vector<int32_t> heights;
  std::vector<bool> marked;
  for (const object& o : mObjects) {
    crbtype* record = wrrec::recordof(fmt, o.number, 0);
    placed p;
    if (record != nullptr) {
      p.line = std::clamp<int32_t>(static_cast<int32_t>(record->getlong(convrec::kObjTop)), 0, kLastLine);
      p.height = o.section ? (mSettings.narrow ? kNarrowMarkerHeight : kMarkerHeight) : heightof(*record, mClass.app);
      const bool floats = repmove::floating(*record);
      if (floats) p.offset = static_cast<int32_t>(record->getlong(kColOffset));
      if (static_cast<size_t>(p.line) >= heights.size()) {
        heights.resize(static_cast<size_t>(p.line) + 1, 0);
        marked.resize(heights.size(), false);
      }
      if (o.section) marked[static_cast<size_t>(p.line)] = true;
      if (o.section || !floats)
        heights[static_cast<size_t>(p.line)] = std::max(heights[static_cast<size_t>(p.line)], p.height);
    }
    places.push_back(p);
  }
  // The lines below a collapsed section up to the next marker are hidden.
  std::vector<bool> hidden(heights.size(), false);
  for (size_t i = 0; i < mObjects.size(); i++) {
    // Narrow bars have no button to open a section again: all is shown.
    if (!mObjects[i].section || !(mObjects[i].marker.markerFlags() & repmarker::kCollapsed) || mSettings.narrow) continue;
    for (auto n = static_cast<size_t>(places[i].line) + 1; n < hidden.size() && !marked[n]; n++) hidden[n] = true;
  }
  mLastLine = heights.empty() ? 0 : static_cast<int32_t>(heights.size()) - 1;
  mLineLevels = levelsof(fmt).level;
  mLineTops.assign(1, 0);
  for (size_t n = 0; n < heights.size(); n++)
    mLineTops.push_back(mLineTops.back() +
                        (hidden[n] ? 0 : heights[n] > 0 || marked[n] ? heights[n] : kEmptyLineHeight));
  for (size_t i = 0; i < mObjects.size(); i++) {
    object& o = mObjects[i];
    const placed& p = places[i];
    o.hidden = !o.section && static_cast<size_t>(p.line) < hidden.size() && hidden[static_cast<size_t>(p.line)];
    o.recline = p.line;
    const int32_t top = linetop(p.line) + p.offset;
    crbtype* record = o.section ? nullptr : wrrec::recordof(fmt, o.number, 0);
    // Objects from the left margin; section bars from the strip's edge.
    const int32_t left = record != nullptr
                             ? marginrect().left + topixels(static_cast<int32_t>(record->getlong(convrec::kObjLeft)))
                             : mStrip;
    const int32_t width = record != nullptr ? topixels(static_cast<int32_t>(record->getlong(convrec::kObjWidth))) : 0;
    o.line = record != nullptr && record->getlong(convrec::kObjType) == kLineType;
    qrect shown{};
    if (o.line) {
      // A line runs from its start to its end point, either way.
      shown = qrect{top, left, top + p.height, left + width};
      repmove::normRect(&shown);
      uint16_t pattern = 0;
      uchar hairline = 0;
      penOfLineStyle(static_cast<short>(record->getlong(bobjrec::kColLine)), o.pen, pattern, hairline, 0);
    } else {
      shown = qrect{top, left, top + std::max(p.height, 1) - 1, left + std::max(width, 1) - 1};
    }
    o.paperat = qpoint{mPage.top, mPage.left};
    o.inpaper = qrect{shown.top - mPage.top, shown.left - mPage.left, shown.bottom - mPage.top, shown.right - mPage.left};
  }
}

int32_t tqfRepModClient::linetop(int32_t line) const {
  const auto last = static_cast<int32_t>(mLineTops.size()) - 1;
  if (line <= 0) return marginrect().top;
  if (line <= last) return marginrect().top + mLineTops[static_cast<size_t>(line)];
  return marginrect().top + calcFormatHeight() + (line - std::max(last, 0)) * kEmptyLineHeight;
}

void tqfRepModClient::getLineAndOffsetFromPt(int32_t y, int32_t& line, int32_t& offset) const {
  line = 0;
  offset = 0;
  y -= marginrect().top;
  if (y < 0) return;
  for (size_t n = 1; n < mLineTops.size(); n++)
    if (mLineTops[n] > y) {
      line = static_cast<int32_t>(n) - 1;
      offset = y - mLineTops[n - 1];
      return;
    }
  // Past the last line each further empty line's height adds a line.
  const int32_t end = calcFormatHeight();
  const int32_t first = mLineTops.empty() ? 0 : static_cast<int32_t>(mLineTops.size()) - 1;
  line = first + (y - end) / kEmptyLineHeight;
  offset = (y - end) % kEmptyLineHeight;
}

bool tqfRepModClient::sectionselected() const {
  return mSelected.size() == 1 && mObjects[static_cast<size_t>(mSelected.front())].section;
}

bool tqfRepModClient::isselected(int32_t index) const {
  return std::find(mSelected.begin(), mSelected.end(), index) != mSelected.end();
}

void tqfRepModClient::selectobject(int32_t index, bool on) {
  if (index < 0 || index >= static_cast<int32_t>(mObjects.size())) return;
  if (!on) {
    mSelected.erase(std::remove(mSelected.begin(), mSelected.end(), index), mSelected.end());
  } else if (mObjects[static_cast<size_t>(index)].section || sectionselected()) {
    mSelected.assign(1, index);
  } else if (!isselected(index)) {
    mSelected.push_back(index);
  }
  inval(nullptr);
}

void tqfRepModClient::selectnone() {
  mSelected.clear();
  inval(nullptr);
}

bool tqfRepModClient::selectedattrib(int32_t n, tqitemref* item, short attribute, short operation,
                                    valpasstype& params, fldval& result) {
  if (n < 0 || n >= static_cast<int32_t>(mSelected.size()) || mClass.cls == 0) return false;
  const object& o = mObjects[static_cast<size_t>(mSelected[static_cast<size_t>(n)])];
  if (o.inherited() && (operation == kOpCanAssign || operation == kOpAssign)) {
    // The superclass's object is read here, and changed only there.
    result.setlong(0);
    return true;
  }
  // An object or section answers through its design field.
  bool answered = false;
  if (tqfld* f = o.section ? static_cast<tqfld*>(markerof(o)) : fieldof(o))
    answered = f->udAttrib(item, attribute, operation, 0, params, result);
  const bool named = attribute == kAttName || attribute == wrobjattr::kAttData;
  if (answered && operation == kOpAssign) {
    const int32_t ident = o.ident;
    reload();
    // The method editors and the report field list name its objects.
    if (named) {
      tqfMmenumod::objectChanged(mEdited, 0, 0);
      tqfReportFieldList::newName(mEdited, ident);
    }
  }
  return answered;
}

void tqfRepModClient::sectionat(int32_t y, int32_t& top, int32_t& bottom) const {
  top = 0;
  bottom = linetop(kLastLine + 1) - 1;
  for (const object& o : mObjects) {
    if (!o.section || o.hidden) continue;
    if (o.shown().bottom < y) top = std::max(top, o.shown().bottom + 1);
    else bottom = std::min(bottom, o.shown().top - 1);
  }
}

int32_t tqfRepModClient::enclosingsection(int32_t index) const {
  return findBelowSection(mObjects[static_cast<size_t>(index)].inpaper.top, false);
}

int32_t tqfRepModClient::findAboveSection(int32_t y, bool withPosition) const {
  int32_t found = -1;
  for (int32_t i = 0; i < static_cast<int32_t>(mObjects.size()); i++) {
    const object& o = mObjects[static_cast<size_t>(i)];
    if (!o.section || o.hidden || (!withPosition && o.marker.sectionType() == REPfmtObjInfo::kPosition)) continue;
    if (o.inpaper.top <= y) continue;
    if (found < 0 || o.inpaper.top < mObjects[static_cast<size_t>(found)].inpaper.top) found = i;
  }
  return found;
}

int32_t tqfRepModClient::findBelowSection(int32_t y, bool withPosition) const {
  int32_t found = -1;
  for (int32_t i = 0; i < static_cast<int32_t>(mObjects.size()); i++) {
    const object& o = mObjects[static_cast<size_t>(i)];
    if (!o.section || o.hidden || (!withPosition && o.marker.sectionType() == REPfmtObjInfo::kPosition)) continue;
    if (o.inpaper.top >= y) continue;
    if (found < 0 || o.inpaper.top > mObjects[static_cast<size_t>(found)].inpaper.top) found = i;
  }
  return found;
}

bool tqfRepModClient::calcSectionRect(int32_t ident, qrect& rect, bool inPaper) const {
  for (const object& o : mObjects) {
    if (!o.section || o.ident != ident) continue;
    int32_t top = 0, bottom = 0;
    sectionat(o.shown().bottom + 1, top, bottom);
    const qrect& m = marginrect();
    const qpoint from = inPaper ? qpoint{mPage.top, mPage.left} : qpoint{m.top, m.left};
    rect = qrect{top - from.v, m.left - from.h, bottom - from.v, m.right - from.h};
    return true;
  }
  return false;
}

int32_t tqfRepModClient::prevNextSection(int32_t index, bool before, bool withPosition) const {
  const int32_t top = mObjects[static_cast<size_t>(index)].inpaper.top;
  return before ? findBelowSection(top, withPosition) : findAboveSection(top, withPosition);
}

bool tqfRepModClient::selectedlocked(int32_t n) const {
  return n >= 0 && n < static_cast<int32_t>(mSelected.size()) && selectedobject(n).locked;
}

bool tqfRepModClient::selectedgrouped(int32_t n) const {
  if (n < 0 || n >= static_cast<int32_t>(mSelected.size())) return false;
  return selectedobject(n).group != 0;
}

bool tqfRepModClient::doPageSetup() {
  if (mEdited.cls == 0) return false;
  PRIopen();
  PRIpageSetup* setup = nullptr;
  bool taken = false;
  if (tqprintRep::classpagesetup(mEdited, setup)) {
    if (setup == nullptr) PRIcopyPageSetup(nullptr, setup);
    uchar accepted = 0;
    if (setup != nullptr && xPRIopenPageSetupDialog(setup, &accepted) == 0 && accepted)
      taken = tqprintRep::setclasspagesetup(mEdited, setup);
  }
  PRIdestroyPageSetup(setup);
  PRIclose();
  // The combined class takes it from the class.
  if (taken && mCombined) pageSetupChanged();
  return taken;
}

void tqfRepModClient::lockselection() {
  if (mClass.cls == 0 || mSelected.empty() || sectionselected()) return;
  bool all = true;
  for (int32_t n = 0; n < static_cast<int32_t>(mSelected.size()); n++) all = all && selectedlocked(n);
  // The records are changed from a copy: each change reads the class anew.
  std::vector<object> targets;
  for (int32_t n = 0; n < static_cast<int32_t>(mSelected.size()); n++) targets.push_back(selectedobject(n));
  for (const object& o : targets)
    if (tqfRepFld* f = fieldof(o)) f->WndProc(nullptr, kMsgDesign, tqfRepFld::kDesignLock, all ? 0 : 1, 0);
  reload();
}

void tqfRepModClient::groupselection() {
  if (mClass.cls == 0 || mSelected.empty() || sectionselected()) return;
  std::vector<object> targets;
  for (int32_t n = 0; n < static_cast<int32_t>(mSelected.size()); n++) targets.push_back(selectedobject(n));
  // Exactly one group already: ungrouped. Otherwise every object takes a
  // new group id, the one after the last the class gave out.
  const int32_t first = targets.front().group;
  const bool onegroup =
      first != 0 && std::all_of(targets.begin(), targets.end(), [&](const object& o) { return o.group == first; });
  int32_t id = 0;
  if (!onegroup) {
    classholder c(mClass);
    crbtype* head = c.get() != nullptr ? wrhead::head(*c.get()) : nullptr;
    if (head == nullptr) return;
    id = static_cast<int32_t>(head->getlong(convrec::kHeadMaxGroup)) + 1;
  }
  for (const object& o : targets)
    if (tqfRepFld* f = fieldof(o)) f->WndProc(nullptr, kMsgDesign, tqfRepFld::kDesignGroup, static_cast<unsigned long>(id), 0);
  reload();
}

short tqfRepModClient::drop(int32_t type, const qpoint& at) {
  if (mClass.cls == 0 || readonly() || at.h < marginrect().left || at.v < marginrect().top) return 0;
  const int32_t hit = objectat(at);
  if (hit >= 0 && mObjects[static_cast<size_t>(hit)].section) return 0;
  const short made = create(type, qrect{at.v, at.h, at.v, at.h});
  if (made == 0) return 0;
  selectmade(made);
  // The class's method editors list the new object.
  tqfMmenumod::objectChanged(mEdited, 0, 0);
  return made;
}

std::string tqfRepModClient::draggedname(FLDdragDrop* drag) {
  if (!FLDdragDrop::isValid(drag) || !(drag->state & FLDdragDrop::kNotation)) return {};
  fldval& value = drag->getDragValue(0);
  if (value.isnull()) return {};
  str255 text;
  value.getchar(text, 0);
  return std::string(text.view());
}

namespace {

// The object a catalog item's drop makes by the item's kind: an entry for
// a value or a boolean, a picture for a picture; kNoType for the others
// (a list or row has no object on a report).
constexpr int32_t kEntryType = 0, kPictureType = 6, kNoType = -1;
int32_t objecttypeofkind(int16_t kind) {
  static constexpr struct {
    int16_t kind;
    int32_t type;
  } kTypes[] = {{tqfCatalog::kDragEntry, kEntryType},
                {tqfCatalog::kDragCheckBox, kEntryType},
                {tqfCatalog::kDragPicture, kPictureType}};
  for (const auto& t : kTypes)
    if (t.kind == kind) return t.type;
  return kNoType;
}

}  // namespace

bool tqfRepModClient::maydrop(const qpoint& at) const {
  if (mClass.cls == 0 || readonly() || at.h < marginrect().left || at.v < marginrect().top) return false;
  const int32_t hit = objectat(at);
  if (hit >= 0 && mObjects[static_cast<size_t>(hit)].section) return false;
  int32_t line = 0, offset = 0;
  getLineAndOffsetFromPt(at.v, line, offset);
  return !inheritedline(line);
}

namespace {

// The report class editor's paper under a screen point (null: none).
tqfRepModClient* designerat(const qpoint& screen) {
  HWNDstruct* under = nullptr;
  unsigned short hit = 0;
  qpoint at = screen;
  if (!WNDgetWindowFromPt(&under, &hit, &at)) return nullptr;
  for (HWNDstruct* w = under; w != nullptr && WNDisValid(w); w = WNDgetParent(w))
    if (auto* d = dynamic_cast<tqfRepModClient*>(tqfld::fromHwnd(w))) return d;
  return nullptr;
}

}  // namespace

bool tqfRepModClient::handover(HWNDstruct* hwnd, unsigned msg, const qpoint& point) {
  qpoint screen = point;
  WNDmapWindowPoint(hwnd, kHWNDscreen, &screen);
  tqfRepModClient* target = mSizing || mObjects[static_cast<size_t>(mDragging)].section ? nullptr : designerat(screen);
  if (target == this) target = nullptr;
  if (target != nullptr && (!mHandover || mHandover->target != target)) {
    endhandover();
    mHandover = std::make_unique<FLDdragDrop>();
    mHandover->sourcefield = this;
    mHandover->sourcewnd = hwnd;
    mHandover->source = mDragFrom;
    mHandover->target = target;
    mHandover->targetwnd = target->hwnd();
    mHandover->targetpart = -1;
  }
  if (target == nullptr) {
    endhandover();
    return false;
  }
  FLDdragDrop& drag = *mHandover;
  const auto send = [&](unsigned long code) {
    return WNDsendMessage(target->hwnd(), kMsgDragDrop, code, reinterpret_cast<unsigned long>(&drag)) != 0;
  };
  drag.droppoint = drag.current = screen;
  drag.foundpart = 0;
  const bool candrop = send(kDragCanDrop);
  const int32_t part = candrop ? drag.foundpart : 0;
  if (part != drag.targetpart) {
    // The frame moves with the drag from one section's body to another.
    if (drag.state & FLDdragDrop::kTargetFrame) send(kDragHideFrame);
    drag.foundpart = drag.targetpart = part;
    if (part > 0) send(kDragShowFrame);
  }
  if (msg == kWMlButtonUp) {
    if (candrop) send(kDragMoveFields);
    endhandover();
  }
  return true;
}

void tqfRepModClient::endhandover() {
  if (!mHandover) return;
  FLDdragDrop& drag = *mHandover;
  if ((drag.state & FLDdragDrop::kTargetFrame) && tqfld::isValid(drag.target) && WNDisValid(drag.targetwnd))
    WNDsendMessage(drag.targetwnd, kMsgDragDrop, kDragHideFrame, reinterpret_cast<unsigned long>(&drag));
  mHandover.reset();
}

void tqfRepModClient::dropframe(FLDdragDrop* drag, bool show) {
  const bool shown = mDropBand.bottom >= mDropBand.top;
  if (show == shown) return;
  if (!show) {
    setdropband(qrect{0, 0, -1, -1}, false);
    return;
  }
  // The band of the section the drop would go to (the can-drop answer
  // found it).
  const int32_t section = drag->foundpart - 1;
  if (section < 0 || section >= static_cast<int32_t>(mObjects.size())) return;
  int32_t top = 0, bottom = 0;
  sectionat(mObjects[static_cast<size_t>(section)].shown().bottom + 1, top, bottom);
  setdropband(qrect{top, marginrect().left, bottom, marginrect().right}, false);
}

void tqfRepModClient::setdropband(const qrect& band, bool online) {
  const bool same = band.top == mDropBand.top && band.bottom == mDropBand.bottom && band.left == mDropBand.left &&
                    band.right == mDropBand.right && online == mDropOnLine;
  if (same) return;
  // Painted with the paper while the band is set: shown or taken away by
  // painting its strips again.
  if (haswindow())
    for (const qrect& strip : dropframestrips()) invalarea(strip);
  mDropBand = band;
  mDropOnLine = online;
  if (haswindow())
    for (const qrect& strip : dropframestrips()) invalarea(strip);
}

void tqfRepModClient::storefeedback(int32_t type, const qpoint& at, bool show) {
  const qrect none{0, 0, -1, -1};
  if (!show || !maydrop(at)) {
    setdropband(none, false);
    return;
  }
  if (type == kSectionType) {
    // A position section goes in on a line of its own at the line's top.
    int32_t line = 0, offset = 0;
    getLineAndOffsetFromPt(at.v, line, offset);
    const int32_t top = linetop(std::clamp<int32_t>(line, 1, kLastLine));
    setdropband(qrect{top, marginrect().left, top + kLineBandHeight - 1, marginrect().right}, true);
    return;
  }
  const int32_t section = sectionindexat(at.v);
  if (section < 0) {
    setdropband(none, false);
    return;
  }
  int32_t top = 0, bottom = 0;
  sectionat(mObjects[static_cast<size_t>(section)].shown().bottom + 1, top, bottom);
  setdropband(qrect{top, marginrect().left, bottom, marginrect().right}, false);
}

std::vector<qrect> tqfRepModClient::dropframestrips() const {
  constexpr int32_t kFrameWidth = 2;
  const qrect& r = mDropBand;
  std::vector<qrect> strips;
  if (r.bottom < r.top) return strips;
  if (mDropOnLine) return {r};
  // Four strips that do not overlap.
  for (const qrect& strip : {qrect{r.top, r.left, r.top + kFrameWidth - 1, r.right},
                             qrect{r.bottom - kFrameWidth + 1, r.left, r.bottom, r.right},
                             qrect{r.top + kFrameWidth, r.left, r.bottom - kFrameWidth, r.left + kFrameWidth - 1},
                             qrect{r.top + kFrameWidth, r.right - kFrameWidth + 1, r.bottom - kFrameWidth, r.right}})
    if (strip.bottom >= strip.top && strip.right >= strip.left) strips.push_back(strip);
  return strips;
}

bool tqfRepModClient::dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                              uchar mayRunMethods) {
  auto* drag = reinterpret_cast<FLDdragDrop*>(lParam);
  const bool handled = msg == kMsgDragDrop && (wParam == kDragCanDrop || wParam == kDragMoveFields ||
                                               wParam == kDragShowFrame || wParam == kDragHideFrame);
  tqfRepModClient* source = handled ? draggedobjects(drag) : nullptr;
  if (!handled || (source == nullptr && draggedname(drag).empty()) || !haswindow())
    return tqfld::dragDrop(hwnd, msg, wParam, lParam, mayRunMethods);
  if (wParam == kDragShowFrame || wParam == kDragHideFrame) {
    dropframe(drag, wParam == kDragShowFrame);
    if (wParam == kDragShowFrame) drag->state |= FLDdragDrop::kTargetFrame;
    else drag->state &= static_cast<uchar>(~FLDdragDrop::kTargetFrame);
    return true;
  }
  // The drag's points are the screen's.
  qpoint at = wParam == kDragCanDrop ? drag->droppoint : drag->current;
  WNDmapWindowPoint(kHWNDscreen, this->hwnd(), &at);
  const int32_t section = sectionindexat(at.v);
  // A name from the catalog makes the object its kind gives, or nothing.
  const int32_t type = tqfCatalog::isdragfrom(drag) ? objecttypeofkind(drag->designkind) : kEntryType;
  if (wParam == kDragCanDrop) {
    // The section found is the part of the paper the drop goes to: moving
    // into another one moves the frame.
    drag->foundpart = section + 1;
    return maydrop(at) && section >= 0 && (source != nullptr || type != kNoType);
  }
  if (!maydrop(at) || section < 0) return true;
  if (source != nullptr) {
    dropobjects(*source, drag, at);
    return true;
  }
  const std::string name =
      tqfCatalog::isdragfrom(drag) ? tqfCatalog::datanamefor(draggedname(drag), mClass.app) : draggedname(drag);
  if (type == kNoType || drop(type, at) == 0 || mSelected.size() != 1) return true;
  fldval given;
  given.setchar(str255(name.c_str(), kCsetNative), 0);
  fldval* parms[1] = {&given};
  tqitemref item;
  locptype loc;
  loc.set(mClass);
  valpasstype vp(&item, loc, reinterpret_cast<uchar*>(parms), -1);
  fldval result;
  selectedattrib(0, &item, wrobjattr::kAttData, kOpAssign, vp, result);
  return true;
}

void tqfRepModClient::selectmade(short made) {
  // Found by its ident: putting the records in order may renumber it.
  int32_t ident = 0;
  {
    classholder c(mClass);
    if (c.get() != nullptr) ident = c.get()->getfldident(made);
  }
  mSelected.clear();
  reload();
  ident = followident(ident);
  for (size_t i = 0; i < mObjects.size(); i++)
    if (mObjects[i].ident == ident) mSelected.assign(1, static_cast<int32_t>(i));
  inval(nullptr);
}

bool tqfRepModClient::doClear() {
  classobjects* const objects = getclassobjects(kFmtReport);
  if (objects == nullptr || mClass.cls == 0 || readonly() || mSelected.empty()) return false;
  // Sections by their lines, from the lowest up so the lines above keep
  // their numbers; then the objects, from the last record back.
  std::vector<int32_t> lines;
  std::vector<short> numbers;
  for (const int32_t i : mSelected) {
    const object& o = mObjects[static_cast<size_t>(i)];
    if (fixed(o)) continue;
    if (!o.section) {
      numbers.push_back(o.number);
      continue;
    }
    const short kind = o.marker.sectionType();
    if (kind != REPfmtObjInfo::kRecord && kind != REPfmtObjInfo::kSection) lines.push_back(o.recline);
  }
  if (lines.empty() && numbers.empty()) return false;
  std::sort(lines.rbegin(), lines.rend());
  std::sort(numbers.rbegin(), numbers.rend());
  for (const short n : numbers) objects->remove(mClass, n);
  if (!lines.empty()) {
    {
      classholder c(mClass);
      if (appfmt* fmt = c.get())
        for (const int32_t line : lines) wrrec::deletelines(*fmt, line, line);
    }
    wrrec::store(mClass);
  }
  mSelected.clear();
  reload();
  return true;
}

bool tqfRepModClient::reorder(int32_t command) {
  constexpr int32_t kFirst = 601, kLast = 602, kBack = 603, kForward = 604;
  constexpr int32_t kFirstOrdered = 65, kLastOrdered = 73;
  if (mClass.cls == 0 || readonly() || command < kFirst || command > kForward) return false;
  const bool backwards = command == kFirst || command == kBack;
  const bool across = command == kFirst || command == kLast;
  const auto ordered = [](int32_t type) { return type >= kFirstOrdered && type <= kLastOrdered; };
  // The selection's records from the back for moves back, from the front
  // for moves forward, so that none passes another.
  std::vector<int32_t> idents;
  for (const object& o : mObjects)
    if (std::find(mSelected.begin(), mSelected.end(), &o - mObjects.data()) != mSelected.end() && ordered(o.type) &&
        !fixed(o))
      idents.push_back(o.ident);
  if (!backwards) std::reverse(idents.begin(), idents.end());
  bool moved = false;
  {
    classholder c(mClass);
    appfmt* fmt = c.get();
    if (fmt == nullptr) return false;
    const short count = fmt->getownfldcnt();
    const auto typeat = [&](short n) {
      crbtype* r = wrrec::recordof(*fmt, n, 0);
      return r != nullptr ? static_cast<int32_t>(r->getlong(convrec::kObjType)) : -1;
    };
    for (const int32_t ident : idents) {
      short at = 0;
      for (short n = 1; n <= count && at == 0; ++n)
        if (fmt->getfldident(n) == ident) at = n;
      // The first and the last record stay.
      if (at <= 1 || at >= count) continue;
      const short step = backwards ? -1 : 1;
      short target = at;
      while (target + step >= 1 && target + step <= count && ordered(typeat(static_cast<short>(target + step)))) {
        target = static_cast<short>(target + step);
        if (!across) break;
      }
      if (target != at && wrrec::movefield(*fmt, mClass, at, target)) moved = true;
    }
    if (moved) fmt->setalt(kFmtColFields);
  }
  if (!moved) return false;
  wrrec::store(mClass);
  reload();
  return true;
}

bool tqfRepModClient::key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) {
  const vchar vk = key != nullptr ? key->getvchar() : vkNone;
  if (msg != kWMkeyDown || !isActive() || key == nullptr) return tqfld::key(hwnd, msg, key, mayRunMethods);
  // Copy, cut and paste with the command key.
  const uchar typed = key->iscontrol() ? static_cast<uchar>(key->getpchar() | kLowerCase) : 0;
  if (typed == 'c' || typed == 'x' || typed == 'v') {
    if (typed == 'c') doCopy();
    else if (typed == 'x') doCut();
    else doPaste();
    return true;
  }
  if (mSelected.empty()) return tqfld::key(hwnd, msg, key, mayRunMethods);
  if (vk == vkDelete || vk == vkBackspace) {
    doClear();
    return true;
  }
  if (vk != vkUp && vk != vkDown && vk != vkLeft && vk != vkRight) return tqfld::key(hwnd, msg, key, mayRunMethods);
  arrow(vk, key->isshift(), key->iscontrol());
  return true;
}

bool tqfRepModClient::arrow(vchar vk, bool shift, bool control) {
  if (mClass.cls == 0 || readonly()) return false;
  const bool across = vk == vkLeft || vk == vkRight;
  const int32_t sign = vk == vkUp || vk == vkLeft ? -1 : 1;
  bool changed = false;
  {
    classholder c(mClass);
    appfmt* fmt = c.get();
    if (fmt == nullptr) return false;
    const wrprops::grid g = wrprops::getgrid(*fmt);
    // The grid's flags: shown, snap moves, snap sizes.
    const bool snapping = g.flags[1] || shift;
    const int32_t stepacross = snapping ? std::max(topixels(g.h), 1) : 1;
    for (const int32_t i : mSelected) {
      const object& o = mObjects[static_cast<size_t>(i)];
      if (o.section || fixed(o)) continue;
      crbtype* record = wrrec::recordof(*fmt, o.number, 1);
      if (record == nullptr) continue;
      if (across) {
        // Left and right: the left edge moves, with Control the width grows.
        const short column = control ? convrec::kObjWidth : convrec::kObjLeft;
        const int32_t now = static_cast<int32_t>(record->getlong(column));
        const int32_t moved = now + (sign * stepacross * kThousandthsPerInch + kPointsPerInch / 2) / kPointsPerInch;
        record->setlong(column, std::max(moved, control ? 1 : 0));
        changed = true;
        continue;
      }
      if (control) {
        // Taller or shorter; a height in lines of text becomes pixels.
        int32_t height = static_cast<int32_t>(record->getlong(convrec::kObjHeight));
        if (height < 0 && height >= -kMostTextLines) height = heightof(*record, mClass.app);
        if (height <= 0) continue;
        height = std::max(height + sign * (snapping ? std::max(g.v, 1) : 1), 1);
        record->setlong(convrec::kObjHeight, height);
        changed = true;
        continue;
      }
      const auto line = static_cast<int32_t>(record->getlong(convrec::kObjTop));
      const bool floats = repmove::floating(*record);
      if (floats && !snapping) {
        // A pixel, or two when one leaves it where it was.
        const auto offset = static_cast<int32_t>(record->getlong(kColOffset));
        int32_t newline = 0, newoffset = 0;
        getLineAndOffsetFromPt(linetop(line) + offset + sign, newline, newoffset);
        if (newline == line && newoffset == offset) getLineAndOffsetFromPt(linetop(line) + offset + 2 * sign, newline, newoffset);
        if (inheritedline(newline)) continue;
        record->setlong(convrec::kObjTop, std::clamp(newline, 0, kLastLine));
        record->setlong(kColOffset, newoffset);
        changed = true;
        continue;
      }
      // A whole line, not onto a marker's line.
      const int32_t to = line + sign;
      if (to < 0 || to > kLastLine || markerline(to) || inheritedline(to) || (sign > 0 && line >= mLastLine - 1))
        continue;
      record->setlong(convrec::kObjTop, to);
      if (snapping || !floats) record->setlong(kColOffset, 0);
      changed = true;
    }
    if (changed) fmt->setalt(kFmtColFields);
  }
  if (!changed) return false;
  wrrec::store(mClass);
  reload();
  return true;
}

void tqfRepModClient::setscrollrange() {
  if (!haswindow()) return;
  // The paper as it lies unscrolled, and room past it.
  const int32_t height = (mSettings.paper ? mPage.bottom : marginrect().top + calcFormatHeight()) +
                         mScrollV + kScrollRoom;
  const int32_t width = mPage.right + mScrollH + kScrollRoom;
  qrect client;
  WNDgetClientRect(hwnd(), &client);
  const auto bar = [&](short which, int32_t extent, int32_t shown) {
    const long units = std::max<long>((extent + kScrollUnit - 1) / kScrollUnit, 1);
    WNDsetScrollRange(hwnd(), which, 0, units, std::max<long>(shown / kScrollUnit, 1), 1);
  };
  bar(1, height, client.bottom - client.top + 1);
  bar(0, width, client.right - client.left + 1);
}

bool tqfRepModClient::scroll(HWNDstruct* hwnd, unsigned msg, unsigned long code, long position, uchar notify) {
  setScrollAmount(kScrollUnit, kScrollUnit);
  const bool done = tqfld::scroll(hwnd, msg, code, position, notify);
  long v = 0, h = 0;
  WNDgetScrollPos(hwnd, 1, &v);
  WNDgetScrollPos(hwnd, 0, &h);
  if (v * kScrollUnit != mScrollV || h * kScrollUnit != mScrollH) {
    mScrollV = static_cast<int32_t>(v) * kScrollUnit;
    mScrollH = static_cast<int32_t>(h) * kScrollUnit;
    reload();
  }
  inval(nullptr);
  return done;
}

bool tqfRepModClient::markerline(int32_t n) const {
  for (const object& o : mObjects)
    if (o.section && o.recline == n) return true;
  return false;
}

void tqfRepModClient::selectlines(int32_t first, int32_t last) {
  if (first > last) std::swap(first, last);
  // A marker line at either end is left out.
  while (first <= last && markerline(first)) ++first;
  while (last >= first && markerline(last)) --last;
  mLineFirst = first <= last ? first : 0;
  mLineLast = first <= last ? last : 0;
  inval(nullptr);
}

qrect tqfRepModClient::getSelectedLinesRect() const {
  if (mLineFirst <= 0) return qrect{0, 0, -1, -1};
  return qrect{linetop(mLineFirst), marginrect().left, linetop(mLineLast + 1) - 1, marginrect().right};
}

void tqfRepModClient::clearSelectedLines() {
  const qrect band = getSelectedLinesRect();
  mLineFirst = mLineLast = 0;
  if (band.bottom >= band.top) invalarea(band);
}

bool tqfRepModClient::insertline() {
  if (mLineFirst <= 0 || mClass.cls == 0 || readonly() || inheritedline(mLineFirst)) return false;
  {
    classholder c(mClass);
    if (c.get() == nullptr) return false;
    wrrec::insertline(*c.get(), mLineFirst);
  }
  wrrec::store(mClass);
  reload();
  mLineFirst = std::min(mLineFirst + 1, kLastLine);
  mLineLast = std::min(mLineLast + 1, kLastLine);
  return true;
}

bool tqfRepModClient::deletelines() {
  if (mLineFirst <= 0 || mClass.cls == 0 || readonly()) return false;
  {
    classholder c(mClass);
    appfmt* fmt = c.get();
    if (fmt == nullptr) return false;
    // From the last up, so the lines above keep their numbers; marker
    // lines stay.
    for (int32_t n = mLineLast; n >= mLineFirst; --n)
      if (!markerline(n) && !inheritedline(n)) wrrec::deletelines(*fmt, n, n);
  }
  wrrec::store(mClass);
  clearSelectedLines();
  reload();
  return true;
}

int32_t tqfRepModClient::objectat(const qpoint& p) const {
  for (auto i = static_cast<int32_t>(mObjects.size()) - 1; i >= 0; --i) {
    const object& o = mObjects[static_cast<size_t>(i)];
    if (o.hidden) continue;
    // A section's marker line spans the paper; a line is hit within its
    // pen's width and a pixel more on each side.
    const int32_t grow = o.line ? o.pen + 1 : 0;
    const qpoint at = onpaper(p);
    const qrect& r = o.inpaper;
    // A bar is hit right of the strip's edge, in the area.
    const bool across = o.section ? p.h >= mStrip : at.h >= r.left - grow && at.h <= r.right + grow;
    const bool inside = across && at.v >= r.top - grow && at.v <= r.bottom + grow;
    if (inside) return i;
  }
  return -1;
}

short tqfRepModClient::addrecord(int32_t type, short kind, int32_t line, double left, double height, double width) {
  return wrrec::addreportobject(mClass, type, kind, line, left, height, width);
}

void tqfRepModClient::fixsections() {
  if (mClass.cls == 0 || readonly()) return;
  int32_t highest = -1, later = -1;
  bool record = false, end = false;
  {
    classholder c(mClass);
    appfmt* fmt = c.get();
    if (fmt == nullptr) return;
    for (short n = 1, count = fmt->getownfldcnt(); n > 0 && n <= count; ++n) {
      crbtype* r = wrrec::recordof(*fmt, n, 0);
      if (r == nullptr) continue;
      const auto line = static_cast<int32_t>(r->getlong(convrec::kObjTop));
      highest = std::max(highest, line);
      if (r->getlong(convrec::kObjType) != kSectionType) continue;
      const auto kind = static_cast<short>(r->getlong(convrec::kObjSection));
      record = record || kind == REPfmtObjInfo::kRecord;
      end = end || kind == REPfmtObjInfo::kSection;
      if (kind > REPfmtObjInfo::kRecord && kind != REPfmtObjInfo::kPosition && (later < 0 || line < later)) later = line;
    }
  }
  if (!end && addrecord(kSectionType, REPfmtObjInfo::kSection, std::min(highest + 1, kLastLine), 0, 0, 0) == 0) return;
  if (record) return;
  const int32_t at = std::max(later, 0);
  {
    classholder c(mClass);
    if (c.get() == nullptr) return;
    for (int32_t k = 0; k < kRecordSectionLines; ++k) wrrec::insertline(*c.get(), at);
  }
  wrrec::store(mClass);
  addrecord(kSectionType, REPfmtObjInfo::kRecord, at, 0, 0, 0);
}

short tqfRepModClient::create(int32_t type, const qrect& r) {
  if (mClass.cls == 0) return 0;
  // The dragged rectangle's top gives its line; its edges and width become
  // thousandths of an inch and its height points; the class takes them in
  // the user's unit. The object sits at the top of its line.
  int32_t line = 0, offset = 0;
  getLineAndOffsetFromPt(r.top, line, offset);
  double left = 0, height = 0, width = 0;
  wrrec::ctomeas(tothousandths(r.left - marginrect().left), left);
  wrrec::ctomeas((r.bottom - r.top + 1) * kThousandthsPerInch / kPointsPerInch, height);
  wrrec::ctomeas(((r.right - r.left) * kThousandthsPerInch + kThousandthsPerInch + kPointsPerInch / 2) / kPointsPerInch,
                 width);
  line = std::clamp<int32_t>(line, 1, kLastLine);
  // The superclass's lines take nothing here.
  if (inheritedline(line)) return 0;
  // A section made here is a position section on a line of its own: an
  // empty line goes in first, pushing what stood there down.
  const bool section = type == kSectionType;
  if (section) {
    classholder c(mClass);
    if (c.get() == nullptr) return 0;
    wrrec::insertline(*c.get(), line);
  }
  const short made = addrecord(type, REPfmtObjInfo::kPosition, line, left, height, width);
  if (made == 0 || section || r.top != r.bottom || r.left != r.right) return made;
  // A click rather than a drag: the type's own width and height.
  {
    classholder c(mClass);
    crbtype* record = c.get() != nullptr ? wrrec::recordof(*c.get(), made, 1) : nullptr;
    if (record == nullptr) return made;
    const defaultsize size = defaultsizeof(type);
    record->setlong(convrec::kObjWidth, size.width);
    record->setlong(convrec::kObjHeight, size.height);
    c.get()->setalt(kFmtColFields);
  }
  wrrec::store(mClass);
  return made;
}

bool tqfRepModClient::positiontext(const qpoint& p, std::string& text) const {
  text.clear();
  if (mClass.cls == 0 || p.h < marginrect().left || p.h > marginrect().right) return false;
  // In the body of a section: below a bar, above the next (or the lines'
  // end), off the bars.
  bool below = false;
  for (const object& o : mObjects) {
    if (!o.section || o.hidden) continue;
    const int32_t v = onpaper(p).v;
    if (v >= o.inpaper.top && v <= o.inpaper.bottom) return false;
    below = below || o.inpaper.bottom < v;
  }
  if (!below) return false;
  int32_t top = 0, bottom = 0;
  sectionat(p.v, top, bottom);
  // From the body's top left, in the user's unit: across as lengths are
  // stored, down in whole thousandths.
  const int32_t across = tothousandths(p.h - marginrect().left);
  const int32_t down = (p.v - top) * kThousandthsPerInch / kPointsPerInch;
  str255 t;
  rstr(kPositionText, t);
  for (const int32_t thousandths : {across, down}) {
    double measure = 0;
    wrrec::ctomeas(thousandths, measure);
    char field[32];
    std::snprintf(field, sizeof field, "%*.*f", kPositionWidth, kPositionDecimals, measure);
    t.insertstr(str255(field, kCsetNative));
  }
  text = std::string(t.view());
  return true;
}

bool tqfRepModClient::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (point != nullptr && msg == kWMmouseMove && mDragging < 0) {
    // Where the pointer is in its section, on the inspector's status line.
    std::string where;
    positiontext(*point, where);
    flddesignsvc().statustext(str255(where.c_str(), kCsetNative));
  }
  auto* const host = dynamic_cast<tqfURepMod*>(parent());
  const bool tool = host != nullptr && host->creationtool() != tqfURepMod::kNoTool && mClass.cls != 0;
  if (point != nullptr && isActive() && msg == kWMlButtonDown && tool) {
    mCreating = true;
    mCreateFrom = *point;
    WNDsetCapture(hwnd, kCaptureMouse);
    return true;
  }
  if (point != nullptr && msg == kWMlButtonUp && mCreating) {
    mCreating = false;
    if (WNDhasCapture(hwnd, kCaptureMouse)) WNDreleaseCapture(kCaptureMouse);
    if (!tool) return true;
    const qrect r{std::min(mCreateFrom.v, point->v), std::min(mCreateFrom.h, point->h),
                  std::max(mCreateFrom.v, point->v), std::max(mCreateFrom.h, point->h)};
    const short made = create(host->creationtool(), r);
    if (made == 0) return true;
    host->toolused();
    selectmade(made);
    return true;
  }
  if (point != nullptr && mSelectingLines && (msg == kWMmouseMove || msg == kWMlButtonUp)) {
    // The last selected line follows the pointer; marker lines at the
    // ends go once the button is up.
    int32_t line = 0, offset = 0;
    getLineAndOffsetFromPt(point->v, line, offset);
    mLineLast = line;
    if (msg == kWMlButtonUp) {
      mSelectingLines = false;
      if (WNDhasCapture(hwnd, kCaptureMouse)) WNDreleaseCapture(kCaptureMouse);
      selectlines(mLineFirst, mLineLast);
    }
    inval(nullptr);
    return true;
  }
  if (point != nullptr && msg == kWMlButtonDown && isActive() && key != nullptr && key->iscontrol() && !tool &&
      objectat(*point) < 0 && point->h >= mStrip) {
    // Control on the paper selects lines: with Shift the selection's last
    // line moves here, else it starts here; the objects are deselected.
    int32_t line = 0, offset = 0;
    getLineAndOffsetFromPt(point->v, line, offset);
    if (!(key->isshift() && mLineFirst > 0)) mLineFirst = line;
    mLineLast = line;
    mSelected.clear();
    mSelectingLines = true;
    WNDsetCapture(hwnd, kCaptureMouse);
    inval(nullptr);
    return true;
  }
  if (point != nullptr && msg == kWMlButtonDown && isActive() && (mLineFirst != 0 || mLineLast != 0)) {
    // Any other press ends the line selection.
    clearSelectedLines();
  }
  if (point != nullptr && mButtonPressed >= 0 && msg == kWMlButtonUp) {
    // Released on the button, it opens or closes its section; anywhere,
    // nothing stays selected.
    const int32_t pressed = mButtonPressed;
    mButtonPressed = -1;
    if (WNDhasCapture(hwnd, kCaptureMouse)) WNDreleaseCapture(kCaptureMouse);
    if (onbutton(hwnd, pressed, point->h, point->v)) {
      const object& o = mObjects[static_cast<size_t>(pressed)];
      mCollapsed.doCollapse(o.marker.sectionType(), o.ident, o.level, !(o.marker.markerFlags() & repmarker::kCollapsed));
      saveCollapseData();
    }
    mSelected.clear();
    reload();
    // The report field list closes the lines of collapsed sections.
    if (tqfRepMod* editor = sGetRepModField(this))
      tqfReportFieldList::sectionCollapsed(editor);
    return true;
  }
  if (point != nullptr && msg == kWMlButtonDblClk && isActive()) {
    // In the report class editor, a double click on an object or outside
    // a section's button opens the method editor on its methods.
    const int32_t hit = objectat(*point);
    if (hit >= 0 && !readonly() && !mObjects[static_cast<size_t>(hit)].inherited() &&
        (mObjects[static_cast<size_t>(hit)].type == kTextObject ||
         mObjects[static_cast<size_t>(hit)].type == kTextBlockObject)) {
      // A text object's text is edited where it stands.
      edittext(hit);
      return true;
    }
    const bool ineditor = parent() != nullptr && dynamic_cast<tqfRepMod*>(parent()->parent()) != nullptr;
    fmtref owner;
    short number = 0;
    if (hit >= 0 && ineditor && !onbutton(hwnd, hit, point->h, -1) &&
        methodsof(mObjects[static_cast<size_t>(hit)], owner, number)) {
      doMenumod(owner, number, -1);
      return true;
    }
  }
  if (point != nullptr && msg == kWMrButtonDown && isActive()) {
    // A context click selects the section it is on alone, and an object
    // not selected alone; in the report class editor the editor's menu
    // then opens.
    const int32_t hit = objectat(*point);
    const bool selected = std::find(mSelected.begin(), mSelected.end(), hit) != mSelected.end();
    if (hit >= 0 && (mObjects[static_cast<size_t>(hit)].section || !selected)) mSelected.assign(1, hit);
    inval(nullptr);
    auto* owner = parent() != nullptr ? dynamic_cast<tqfRepMod*>(parent()->parent()) : nullptr;
    if (owner != nullptr) owner->openContextMenu(hwnd, *point);
    if (hit >= 0 || owner != nullptr) return true;
  }
  if (point != nullptr && mDragging >= 0 && (msg == kWMmouseMove || msg == kWMlButtonUp) &&
      handover(hwnd, msg, *point)) {
    // Over another report class editor's paper: the selection goes there
    // when let go, and stays here.
    if (msg == kWMlButtonUp) {
      if (WNDhasCapture(hwnd, kCaptureMouse)) WNDreleaseCapture(kCaptureMouse);
      mDragging = -1;
      mDragTo = mDragFrom;
      inval(nullptr);
    }
    return true;
  }
  if (point != nullptr && mDragging >= 0 && (msg == kWMmouseMove || msg == kWMlButtonUp)) {
    mDragTo = *point;
    if (msg == kWMlButtonUp) {
      if (WNDhasCapture(hwnd, kCaptureMouse)) WNDreleaseCapture(kCaptureMouse);
      finishdrag();
    }
    inval(nullptr);
    return true;
  }
  if (msg != kWMlButtonDown || point == nullptr || !isActive()) return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
  // In the report class editor the keys then address the design.
  if (parent() != nullptr && dynamic_cast<tqfRepMod*>(parent()->parent()) != nullptr) WNDsetCapture(hwnd, kCaptureKey);
  const int32_t hit = objectat(*point);
  const bool extend = key != nullptr && key->isshift();
  if (hit >= 0 && onbutton(hwnd, hit, point->h, -1)) {
    // The collapse button at a bar's left end is followed until the button
    // goes up.
    mButtonPressed = hit;
    WNDsetCapture(hwnd, kCaptureMouse);
    return true;
  }
  if (hit < 0) {
    if (!extend) mSelected.clear();
  } else if (!extend && !mObjects[static_cast<size_t>(hit)].section &&
             std::find(mSelected.begin(), mSelected.end(), hit) != mSelected.end()) {
    // A press on a selected object keeps the selection and drags it.
  } else if (mObjects[static_cast<size_t>(hit)].section || sectionselected() || !extend) {
    // A section is selected alone, and ends a selection of objects.
    mSelected.assign(1, hit);
  } else if (auto at = std::find(mSelected.begin(), mSelected.end(), hit); at != mSelected.end()) {
    mSelected.erase(at);
  } else {
    mSelected.push_back(hit);
  }
  if (hit >= 0 && !extend && !readonly() && (!mObjects[static_cast<size_t>(hit)].section || barmoves(hit))) {
    // The knob at the bottom right corner sizes, the rest moves; a section
    // bar (but the report's end) moves up and down.
    const qrect& r = mObjects[static_cast<size_t>(hit)].inpaper;
    const qpoint at = onpaper(*point);
    mSizing = !mObjects[static_cast<size_t>(hit)].section && std::abs(at.h - r.right) <= kKnobSize / 2 &&
              std::abs(at.v - r.bottom) <= kKnobSize / 2;
    mDragging = hit;
    mDragFrom = mDragTo = *point;
    // The grid the drag snaps to, as the class has it now.
    mDragGrid = wrprops::grid{};
    if (classholder c(mClass); c.get() != nullptr) mDragGrid = wrprops::getgrid(*c.get());
    WNDsetCapture(hwnd, kCaptureMouse);
  }
  if (tqfRepMod* editor = sGetRepModField(this))
    tqfReportFieldList::sectionSelectionChanged(editor);
  inval(nullptr);
  return true;
}

bool tqfRepModClient::onbutton(HWNDstruct* hwnd, int32_t o, int32_t h, int32_t v) const {
  if (o < 0 || o >= static_cast<int32_t>(mObjects.size())) return false;
  const object& marker = mObjects[static_cast<size_t>(o)];
  if (!marker.section || !marker.marker.hasbutton() || readonly()) return false;
  (void)hwnd;
  const int32_t x = h - mStrip;
  if (v < 0) return repmarker::hit(x) == repmarker::part::button;
  return repmarker::onbutton(marker.shown().top, marker.shown().bottom, x, v);
}

bool tqfRepModClient::barmoves(int32_t o) const {
  if (o < 0 || o >= static_cast<int32_t>(mObjects.size()) || readonly()) return false;
  // A bar of the superclass's, or one right below its lines, stays where
  // it is, and so does the report's end.
  const object& bar = mObjects[static_cast<size_t>(o)];
  return bar.section && !bar.inherited() && !inheritedline(bar.recline - 1) &&
         bar.marker.sectionType() != REPfmtObjInfo::kSection;
}

intptr_t tqfRepModClient::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (wParam == kEditStateOfEditMenu && message == kMsgEditState && lParam != 0) {
    editstate(*reinterpret_cast<FLDeditFlags*>(lParam));
    return 1;
  }
  if (wParam == kEditStateOfEditMenu && message == kMsgEditCommand) return editcommand(lParam) ? 1 : 0;
  return tqfld::WndProc(message, wParam, lParam);
}

uint32_t tqfRepModClient::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                                 unsigned long extra) {
  if (msg == kWMkeyDown && lParam != 0) {
    // The design's keys go to it at once: it runs no methods of its own.
    qkey k = *reinterpret_cast<const qkey*>(lParam);
    if (key(hwnd, msg, &k, 0)) return 0;
  }
  if (msg != kWMsetCursor || (lParam & 0xFFFF) != kHTclient || !haswindow())
    return tqfld::WndProc(hwnd, msg, wParam, lParam, extra);
  // A read-only class shows the arrow (the bars' cursors are their
  // fields').
  if (readonly()) {
    doSetCursor(kCursorArrow);
    return 1;
  }
  return tqfld::WndProc(hwnd, msg, wParam, lParam, extra);
}

qrect tqfRepModClient::dragged(int32_t o) const {
  qrect r = mObjects[static_cast<size_t>(o)].inpaper;
  if (mObjects[static_cast<size_t>(o)].section) {
    // A bar follows the pointer up and down, no higher than the objects
    // of the section above it.
    if (o != mDragging) return r;
    const int32_t top = std::max(r.top + mDragTo.v - mDragFrom.v, onpaper(qpoint{highestbartop(o), 0}).v);
    r.bottom += top - r.top;
    r.top = top;
    return r;
  }
  const bool selected = std::find(mSelected.begin(), mSelected.end(), o) != mSelected.end();
  if (mDragging < 0 || !selected || fixed(mObjects[static_cast<size_t>(o)])) return r;
  const int32_t dv = mDragTo.v - mDragFrom.v, dh = mDragTo.h - mDragFrom.h;
  if (mSizing) {
    if (o != mDragging) return r;
    // Sized no smaller than the least size; a line down to a point.
    const bool line = mObjects[static_cast<size_t>(o)].line;
    const int32_t least = line ? 0 : kLeastSize - 1;
    r.bottom = std::max(r.top + least, r.bottom + dv);
    r.right = std::max(r.left + least, r.right + dh);
    if (mDragGrid.flags[kSnapSizes]) {
      // The right and bottom edges to the grid and a line's top; one
      // pixel before them but for a line.
      const int32_t before = line ? 0 : 1;
      const int32_t right = snapacross(r.right + mPage.left + before) - mPage.left - before;
      const int32_t bottom = snapdown(r.bottom + mPage.top + before) - mPage.top - before;
      if (right - r.left >= least) r.right = right;
      if (bottom - r.top >= least) r.bottom = bottom;
    }
    return r;
  }
  r.top += dv, r.bottom += dv, r.left += dh, r.right += dh;
  if (mDragGrid.flags[kSnapMoves]) {
    // The top left corner to the grid and a line's top; the rest with it.
    const int32_t left = snapacross(r.left + mPage.left) - mPage.left, top = snapdown(r.top + mPage.top) - mPage.top;
    r.right += left - r.left, r.bottom += top - r.top;
    r.left = left, r.top = top;
  }
  // Nothing moves left of the left margin.
  const int32_t margin = marginrect().left - mPage.left;
  if (r.left < margin) r.right += margin - r.left, r.left = margin;
  return r;
}

int32_t tqfRepModClient::snapacross(int32_t x) const {
  const int32_t step = mDragGrid.h;
  if (step <= 0) return x;
  // The first grid position whose position and half a step lie past x.
  const int32_t half = (step * 72 + 500) / 2000;
  for (int32_t t = 0;; t += step) {
    const int32_t at = marginrect().left + topixels(t);
    if (at + half > x) return at;
  }
}

int32_t tqfRepModClient::snapdown(int32_t y) const {
  // The top of the first line (but the last) whose middle lies below y,
  // or of the last one reached.
  int32_t reached = linetop(0);
  for (int32_t n = 0; n < mLastLine; n++) {
    const int32_t top = linetop(n), height = linetop(n + 1) - top;
    if (top + height / 2 > y) return top;
    reached = top;
  }
  return reached;
}

void tqfRepModClient::finishdrag() {
  const bool moved = mDragTo.v != mDragFrom.v || mDragTo.h != mDragFrom.h;
  if (mDragging >= 0 && !moved && !mSizing) {
    // A click with no drag on one of several selected objects selects it
    // alone.
    mSelected.assign(1, mDragging);
  }
  if (mDragging < 0 || !moved || mClass.cls == 0) {
    mDragging = -1;
    return;
  }
  if (mObjects[static_cast<size_t>(mDragging)].section) {
    const int32_t bar = mDragging;
    int32_t line = 0, offset = 0;
    getLineAndOffsetFromPt(inarea(dragged(bar)).top, line, offset);
    mDragging = -1;
    doMoveSection(bar, line);
    return;
  }
  // Each object's field stores its move from the lines as they stand
  // before the move; the lines are laid out anew once all are stored.
  struct change {
    tqfRepFld* field;
    DSGNmoveSizeInfoStruct move;
  };
  std::vector<change> changes;
  for (int32_t i : mSelected) {
    const object& o = mObjects[static_cast<size_t>(i)];
    if (o.section || fixed(o) || fieldof(o) == nullptr) continue;
    const qrect r = dragged(i);
    // Nothing goes onto the superclass's lines.
    int32_t line = 0, offset = 0;
    getLineAndOffsetFromPt(inarea(r).top, line, offset);
    if (inheritedline(line)) continue;
    DSGNmoveSizeInfoStruct m;
    m.top = this;
    m.dtop = r.top - o.inpaper.top, m.dleft = r.left - o.inpaper.left;
    m.dbottom = r.bottom - o.inpaper.bottom, m.dright = r.right - o.inpaper.right;
    m.flags = DSGNmoveSizeInfoStruct::kApplySize;
    changes.push_back(change{o.field, m});
  }
  mDragging = -1;
  bool changed = false;
  {
    // The class is held once for every field's store.
    classholder c(mClass);
    if (c.get() == nullptr) return;
    for (change& ch : changes) {
      if (!tqfld::isValid(ch.field)) continue;
      const auto move = reinterpret_cast<unsigned long>(&ch.move);
      if (ch.field->WndProc(nullptr, kMsgDesign, kDesignMoveSize, move, 0) != 0) changed = true;
    }
  }
  if (changed) wrrec::store(mClass);
  reload();
}

int32_t tqfRepModClient::recordline(short n) const {
  classholder c(mClass);
  crbtype* record = c.get() != nullptr ? wrrec::recordof(*c.get(), n, 0) : nullptr;
  return record != nullptr ? static_cast<int32_t>(record->getlong(convrec::kObjTop)) : 0;
}

int32_t tqfRepModClient::highestbartop(int32_t bar) const {
  const int32_t line = recordline(mObjects[static_cast<size_t>(bar)].number);
  int32_t used = -1;
  for (const object& o : mObjects) {
    const int32_t at = recordline(o.number);
    if (at < line) used = std::max(used, at);
  }
  return used < 0 ? linetop(0) : linetop(used + 1);
}

void tqfRepModClient::doMoveSection(int32_t bar, int32_t line) {
  const int32_t from = recordline(mObjects[static_cast<size_t>(bar)].number);
  const int32_t to = std::clamp<int32_t>(line, 0, kLastLine);
  if (to == from) return;
  {
    classholder c(mClass);
    appfmt* fmt = c.get();
    if (fmt == nullptr) return;
    // Up: the empty lines between go; down: lines come in at the bar's
    // line, and everything below moves with it.
    if (to < from) wrrec::deletelines(*fmt, to, from - 1);
    for (int32_t line = from; line < to; ++line) wrrec::insertline(*fmt, from);
  }
  wrrec::store(mClass);
  reload();
}

int32_t tqfRepModClient::currentsection() const {
  if (sectionselected()) return mSelected.front();
  for (size_t i = 0; i < mObjects.size(); i++) {
    const object& o = mObjects[i];
    if (o.section && !o.hidden && o.marker.sectionType() != REPfmtObjInfo::kSection &&
        o.marker.sectionType() != REPfmtObjInfo::kPosition && !(o.marker.markerFlags() & repmarker::kCollapsed))
      return static_cast<int32_t>(i);
  }
  return -1;
}

namespace {

// The design fields' editors: designers over each field's client area.
class designerview final : public fldrepeditorview {
 public:
  void* make(tqfld* field, const locptype&) override {
    if (field == nullptr || !field->haswindow()) return nullptr;
    FLDcreateStruct c;
    c.parent = field;
    c.insertafter = field->lastchild();
    c.style |= kWSscrollBars;
    WNDgetClientRect(field->hwnd(), &c.rect);
    auto* designer = new (std::nothrow) tqfRepModClient(&c);
    if (designer == nullptr) return nullptr;
    designer->setTextSpec(field->textspec());
    if (!designer->setup(&c)) {
      delete designer;
      return nullptr;
    }
    return designer;
  }
  void destroy(void* editor) override {
    auto* designer = of(editor);
    if (designer != nullptr) delete designer;
  }
  void showclass(void* editor, const locptype& loc, const strxxx& name) override {
    if (auto* designer = of(editor)) designer->showclass(loc, name);
  }
  void apply(void* editor, const FLDrepSettings& settings) override {
    if (auto* designer = of(editor)) designer->setsettings(settings);
  }
  int32_t clientwidth(void* editor) override {
    auto* designer = of(editor);
    if (designer == nullptr || !designer->haswindow()) return 0;
    qrect r;
    WNDgetClientRect(designer->hwnd(), &r);
    return r.right - r.left + 1;
  }
  void command(void* editor, short attribute) override {
    constexpr short kSortFields = 202, kPageSetup = 203;
    auto* designer = of(editor);
    if (designer == nullptr) return;
    if (attribute == kPageSetup) designer->doPageSetup();
    // The sort fields dialog belongs to the report class editor.
    auto* owner = designer->parent() != nullptr ? dynamic_cast<tqfRepMod*>(designer->parent()->parent()) : nullptr;
    if (attribute == kSortFields && owner != nullptr) owner->doLocMenu(tqfRepMod::kCmdSortFields);
  }
  intptr_t message(void* editor, int32_t message, intptr_t wParam, intptr_t lParam) override {
    auto* designer = of(editor);
    if (designer == nullptr) return 0;
    if (message == tqfld::kMsgDesign) {
      designer->inval(nullptr);
      return 0;
    }
    return designer->WndProc(message, wParam, lParam);
  }
  void setactive(void* editor, bool on) override {
    if (auto* designer = of(editor)) designer->setActive(on ? 1 : 0);
  }
  int32_t selection(void* editor, bool& section) override {
    auto* designer = of(editor);
    section = designer != nullptr && designer->sectionselected();
    return designer != nullptr ? static_cast<int32_t>(designer->selected().size()) : 0;
  }
  bool selectedattrib(void* editor, int32_t n, tqitemref* item, short attribute, short operation,
                      valpasstype& params, fldval& result) override {
    auto* designer = of(editor);
    return designer != nullptr && designer->selectedattrib(n, item, attribute, operation, params, result);
  }
  bool selectedis(void* editor, int32_t n, int32_t what) override {
    auto* designer = of(editor);
    if (designer == nullptr) return false;
    return what == kLocked ? designer->selectedlocked(n) : designer->selectedgrouped(n);
  }
  void selectioncommand(void* editor, int32_t what) override {
    auto* designer = of(editor);
    if (designer == nullptr) return;
    if (what == kLocked) designer->lockselection();
    else designer->groupselection();
  }

 private:
  // The designer an editor handle stands for, while it lives.
  static tqfRepModClient* of(void* editor) {
    auto* f = static_cast<tqfld*>(editor);
    return tqfld::isValid(f) ? dynamic_cast<tqfRepModClient*>(f) : nullptr;
  }
};

const bool kInstalled = (setfldrepeditorview(new designerview), true);

}  // namespace
